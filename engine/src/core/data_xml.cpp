// Event-driven XML over expat. The whole document is parsed into a list of events first and only
// replayed to the sink when it turned out well-formed, so a broken file produces no calls at all.
// Character data that expat hands over in pieces (line breaks, buffer edges, entities, CDATA) is
// joined into one run, and each run reaches the sink in one OnText call, exactly as written.
#include <expat.h>

#include <string>
#include <vector>

#include "gx/assets.h"
#include "gx/data.h"

namespace gx {
namespace {

struct XmlEvent {
    enum Kind { Open, Close, Text } kind;
    std::string name;  // element name, or the text of a run
    std::vector<std::pair<std::string, std::string>> attrs;
};

// Limits no real document comes near (maps and sheets nest a few levels and hold some thousands of
// elements); past them a document is refused, so hostile input costs bounded time and memory.
constexpr int kMaxDepth = 100;
constexpr size_t kMaxElements = 100000;

struct Recorder {
    XML_Parser parser = nullptr;
    std::vector<XmlEvent> events;
    bool lastWasText = false;
    int depth = 0;
    size_t elements = 0;
    const char* refused = nullptr;  // why the document was stopped
};

void XMLCALL OnStart(void* user, const XML_Char* name, const XML_Char** atts) {
    auto* r = static_cast<Recorder*>(user);
    if (r->refused) return;
    if (++r->depth > kMaxDepth || ++r->elements > kMaxElements) {
        r->refused = r->depth > kMaxDepth ? "nests elements deeper than" : "has more elements than";
        XML_StopParser(r->parser, XML_FALSE);
        return;
    }
    XmlEvent e{XmlEvent::Open, name, {}};
    for (int i = 0; atts && atts[i] && atts[i + 1]; i += 2) e.attrs.emplace_back(atts[i], atts[i + 1]);
    r->events.push_back(std::move(e));
    r->lastWasText = false;
}

void XMLCALL OnEnd(void* user, const XML_Char* name) {
    auto* r = static_cast<Recorder*>(user);
    if (r->refused) return;
    --r->depth;
    r->events.push_back({XmlEvent::Close, name, {}});
    r->lastWasText = false;
}

void XMLCALL OnChars(void* user, const XML_Char* s, int len) {
    auto* r = static_cast<Recorder*>(user);
    if (len <= 0 || r->refused) return;
    if (r->lastWasText) {
        r->events.back().name.append(s, static_cast<size_t>(len));
    } else {
        r->events.push_back({XmlEvent::Text, std::string(s, static_cast<size_t>(len)), {}});
        r->lastWasText = true;
    }
}

bool Run(std::string_view text, XmlSink& sink, const char* encoding, const std::string& what) {
    XML_Parser p = XML_ParserCreate(encoding);
    if (!p) {
        Log("XmlStream: cannot create a parser for %s", what.c_str());
        return false;
    }
    Recorder rec;
    rec.parser = p;
    XML_SetUserData(p, &rec);
    XML_SetElementHandler(p, OnStart, OnEnd);
    XML_SetCharacterDataHandler(p, OnChars);
    // Feed in slices so that documents of any size fit expat's int lengths.
    constexpr size_t kSlice = 1u << 20;
    bool ok = true;
    size_t at = 0;
    do {
        size_t n = std::min(kSlice, text.size() - at);
        bool last = at + n == text.size();
        if (XML_Parse(p, text.data() + at, static_cast<int>(n), last ? 1 : 0) == XML_STATUS_ERROR) {
            if (rec.refused)
                Log("XmlStream: %s %s %zu (line %lu); refused", what.c_str(), rec.refused,
                    rec.depth > kMaxDepth ? static_cast<size_t>(kMaxDepth) : kMaxElements,
                    static_cast<unsigned long>(XML_GetCurrentLineNumber(p)));
            else
                Log("XmlStream: %s is not well-formed XML (line %lu: %s)", what.c_str(),
                    static_cast<unsigned long>(XML_GetCurrentLineNumber(p)),
                    XML_ErrorString(XML_GetErrorCode(p)));
            ok = false;
            break;
        }
        at += n;
    } while (at < text.size());
    XML_ParserFree(p);
    if (!ok) return false;
    for (const XmlEvent& e : rec.events) {
        switch (e.kind) {
            case XmlEvent::Open:
                sink.OnOpen(e.name, e.attrs);
                break;
            case XmlEvent::Close:
                sink.OnClose(e.name);
                break;
            case XmlEvent::Text:
                sink.OnText(e.name.data(), static_cast<int>(e.name.size()));
                break;
        }
    }
    return true;
}

}  // namespace

bool XmlStream::ParseFile(const std::string& fullPath, XmlSink& sink, const char* encoding) {
    std::optional<std::string> bytes = Assets::Read(fullPath);
    if (!bytes) {
        Log("XmlStream: cannot read %s", fullPath.c_str());
        return false;
    }
    return Run(*bytes, sink, encoding, fullPath);
}

bool XmlStream::ParseText(std::string_view text, XmlSink& sink) {
    return Run(text, sink, "UTF-8", "text");
}

}  // namespace gx
