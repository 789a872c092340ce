// Sprite sheets: property-list XML as common sheet packers write it (format 2).
#include "core/sheet_plist.h"

#include "core/cellbook_internal.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gx/data.h"

namespace gx::sheet {
namespace {

// A property-list value: dict, array, or a scalar kept as text.
struct PValue {
    std::string type;  // "dict", "array", "string", "integer", "real", "true", "false", "data", "date"
    std::string text;
    // A dict as two parallel lists (a pair holding the still incomplete PValue does not build with
    // every standard library).
    std::vector<std::string> keys;
    // keys[i] names dict[i]. OnOpen appends to both lists together, so an index found in one is
    // good in the other.
    std::vector<PValue> dict;
    std::vector<PValue> array;

    // Searches in file order, so the first of two equal keys wins. Gives null for an absent key,
    // and for any value that is not a dict, as its key list stays empty.
    const PValue* Get(const std::string& key) const {
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key) return &dict[i];
        return nullptr;
    }
};

// Builds the value tree from the parser's events. stack_ holds the path of open values, innermost
// last. The first error stays: later opens and closes then change neither tree nor stack, and
// ParsePlist reads root and error once the parse is over.
class PlistSink : public XmlSink {
  public:
    std::unique_ptr<PValue> root;
    std::string error;

    void OnOpen(const std::string& name, const std::vector<std::pair<std::string, std::string>>&) override {
        text_.clear();
        if (!error.empty()) return;
        if (name == "plist") {
            // depth_ is 0 only while no element is open, so a plist element is accepted as the
            // outermost one and nowhere deeper.
            if (depth_++ != 0) error = "nested <plist>";
            return;
        }
        ++depth_;
        if (name == "key") {
            if (stack_.empty() || stack_.back()->type != "dict") error = "<key> outside a dict";
            return;
        }
        static const char* kinds[] = {"dict", "array", "string", "integer", "real",
                                      "true", "false", "data",   "date"};
        bool known = false;
        for (const char* k : kinds) known = known || name == k;
        if (!known) {
            error = "unknown element <" + name + ">";
            return;
        }
        PValue* slot = nullptr;
        if (stack_.empty()) {
            if (root) {
                error = "more than one top-level value";
                return;
            }
            root = std::make_unique<PValue>();
            slot = root.get();
        } else if (stack_.back()->type == "dict") {
            // A key serves one value: closing the key sets haveKey_, and the value that takes it
            // clears it again.
            if (!haveKey_) {
                error = "a dict value without a <key>";
                return;
            }
            stack_.back()->keys.push_back(key_);
            stack_.back()->dict.emplace_back();
            slot = &stack_.back()->dict.back();
            haveKey_ = false;
        } else if (stack_.back()->type == "array") {
            stack_.back()->array.emplace_back();
            slot = &stack_.back()->array.back();
        } else {
            error = "a value inside <" + stack_.back()->type + ">";
            return;
        }
        slot->type = name;
        stack_.push_back(slot);
    }

    void OnClose(const std::string& name) override {
        --depth_;
        // After an error OnOpen pushes nothing more, so a pop here would remove a value that
        // belongs to another element. A plist element never had a stack entry either.
        if (!error.empty() || name == "plist") return;
        if (name == "key") {
            key_ = text_;
            haveKey_ = true;
        } else if (!stack_.empty()) {
            PValue* v = stack_.back();
            // Text directly inside a container is only the layout between its children and is
            // dropped. For true and false the type alone carries the value.
            if (v->type != "dict" && v->type != "array") v->text = text_;
            stack_.pop_back();
        }
        text_.clear();
    }

    // Appends, so text that arrives in several pieces is joined until the element closes.
    void OnText(const char* chars, int len) override { text_.append(chars, static_cast<size_t>(len)); }

  private:
    // Pointers into vectors stay valid: a container only grows while it is the innermost open one.
    std::vector<PValue*> stack_;
    std::string key_, text_;
    bool haveKey_ = false;
    int depth_ = 0;
};

// Reads the numbers of "{{x,y},{w,h}}" or "{x,y}"; false unless there are exactly `want` of them.
bool Numbers(const std::string& s, int want, float* out) {
    // Separators are skipped wherever they stand: "{{2,4},{30,40}}" with want 4 gives 2, 4, 30,
    // 40.
    int got = 0;
    const char* p = s.c_str();
    while (*p) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
            ++p;
            continue;
        }
        // strtod leaves end at p when no number starts there. The test of got against want comes
        // before the store, so a surplus number fails instead of being written past out: "{1,2,3}"
        // with want 2 fails at the 3.
        char* end = nullptr;
        double v = std::strtod(p, &end);
        if (end == p || !std::isfinite(v) || std::fabs(v) > 1e7 || got == want) return false;
        out[got++] = static_cast<float>(v);
        p = end;
    }
    return got == want;
}

}  // namespace

// Each failure sets why and leaves out empty. True means that a frames dict was found, even if
// every cell in it was skipped. Lines are appended to skipped, which is not cleared here.
bool ParsePlist(const std::string& bytes, SheetData& out, std::string& why,
                std::vector<std::string>& skipped) {
    out = {};
    PlistSink sink;
    if (!XmlStream::ParseText(bytes, sink)) {
        why = "not well-formed XML";
        return false;
    }
    if (!sink.error.empty()) {
        why = "not a property list: " + sink.error;
        return false;
    }
    if (!sink.root || sink.root->type != "dict") {
        why = "the top level is not a dict";
        return false;
    }
    const PValue* frames = sink.root->Get("frames");
    if (!frames || frames->type != "dict") {
        why = "no frames dict";
        return false;
    }
    // The texture name is optional; when it stays empty, AddSheet falls back to the sheet's own
    // file name.
    if (const PValue* meta = sink.root->Get("metadata"); meta && meta->type == "dict") {
        if (const PValue* t = meta->Get("textureFileName"); t && t->type == "string") out.texture = t->text;
    }
    for (size_t i = 0; i < frames->dict.size(); ++i) {
        const std::string& name = frames->keys[i];
        const PValue& f = frames->dict[i];
        if (f.type != "dict") {
            skipped.push_back(name + ": not a dict");
            continue;
        }
        SheetCell c;
        c.name = name;
        float r[4];
        const PValue* frame = f.Get("frame");
        // Numbers has to come before the sign tests, as r is sure to be filled only when it
        // succeeds.
        if (!frame || frame->type != "string" || !Numbers(frame->text, 4, r) || r[2] < 0 || r[3] < 0) {
            skipped.push_back(name + ": no usable frame rectangle");
            continue;
        }
        c.rect = {r[0], r[1], r[2], r[3]};
        // The frame size serves as the source size unless a sourceSize entry replaces it below.
        c.source = {r[2], r[3]};
        if (const PValue* rot = f.Get("rotated")) c.rotated = rot->type == "true";
        // An absent offset keeps the default, but one that is present and unreadable drops the
        // whole cell. The same goes for sourceSize.
        if (const PValue* off = f.Get("offset")) {
            float o[2];
            if (off->type != "string" || !Numbers(off->text, 2, o)) {
                skipped.push_back(name + ": bad offset");
                continue;
            }
            c.offset = {o[0], o[1]};
        }
        if (const PValue* src = f.Get("sourceSize")) {
            float s[2];
            if (src->type != "string" || !Numbers(src->text, 2, s) || s[0] < 0 || s[1] < 0) {
                skipped.push_back(name + ": bad sourceSize");
                continue;
            }
            c.source = {s[0], s[1]};
        }
        out.cells.push_back(std::move(c));
    }
    return true;
}

}  // namespace gx::sheet

namespace gx {

// Registers the cells only once both the description and the texture have loaded, so a failure
// before that point logs, returns false and leaves the registry as it was.
bool CellBook::AddSheet(const std::string& sheet, const std::string& image) {
    try {
        std::string full = Assets::Resolve(sheet);
        std::optional<std::string> bytes = full.empty() ? std::nullopt : Assets::Read(full);
        if (!bytes) {
            Log("CellBook: cannot read the sheet %s", sheet.c_str());
            return false;
        }
        sheet::SheetData data;
        std::string why;
        std::vector<std::string> skipped;
        if (!sheet::ParsePlist(*bytes, data, why, skipped)) {
            Log("CellBook: %s is not a usable sheet: %s", sheet.c_str(), why.c_str());
            return false;
        }
        for (const std::string& s : skipped) Log("CellBook: %s: cell %s; skipped", sheet.c_str(), s.c_str());
        // The texture: the caller's, else the one the sheet names, else the sheet's stem with ".png",
        // looked for beside the sheet first.
        std::string texture = image;
        std::string texFull;
        if (!texture.empty()) {
            texFull = Assets::Resolve(texture);
        } else {
            if (data.texture.empty()) {
                // "ui.v2/cards.plist" gives "cards.png". The directory is cut off first, so that a
                // dot in its name is not taken for the start of the extension.
                size_t slash = full.find_last_of('/');
                std::string base = slash == std::string::npos ? full : full.substr(slash + 1);
                size_t dot = base.find_last_of('.');
                data.texture = (dot == std::string::npos ? base : base.substr(0, dot)) + ".png";
            }
            texture = data.texture;
            texFull = Assets::ResolveBeside(texture, full);
        }
        Image* img = texFull.empty() ? nullptr : ImageStore::Load(texFull);
        if (!img) {
            Log("CellBook: the texture %s of the sheet %s is missing or unreadable", texture.c_str(),
                sheet.c_str());
            return false;
        }
        std::vector<Cell> cells;
        cells.reserve(data.cells.size());
        // Taken by non-const reference so that the names can be moved out; data is not used after
        // this loop.
        for (sheet::SheetCell& sc : data.cells) {
            Cell c;
            c.image = img;
            c.rect = sc.rect;
            c.rotated = sc.rotated;
            c.offset = sc.offset;
            c.source = sc.source;
            c.name = std::move(sc.name);
            cells.push_back(std::move(c));
        }
        // The key is made from the path as the caller passed it, not from the resolved one.
        cellbook::RegisterSheet(cellbook::SheetKey(sheet), std::move(cells));
        return true;
    } catch (const std::exception& e) {
        Log("CellBook: %s: %s", sheet.c_str(), e.what());
        return false;
    }
}

}  // namespace gx
