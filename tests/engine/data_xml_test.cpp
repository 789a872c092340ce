// The event-driven XML reader: what the sink sees, and that broken input produces nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "gx/data.h"

namespace {

// Records what the XML reader reports as a flat list of strings, so a test can compare a whole
// parse with one expected list. Opening tags, closing tags and text each get their own form, and
// text is also counted to show how many pieces it came in. The tests run the reader on strings and
// on a file. They expect the full sequence for a good document and an empty list for a bad one,
// not the events up to the error.
struct Trace : gx::XmlSink {
    std::vector<std::string> calls;
    int texts = 0;
    void OnOpen(const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& attrs) override {
        std::string s = "<" + name;
        // Attributes are appended in the order they arrive and without quotes, so x=\"1\"
        // y=\"two\" is recorded as x=1 y=two.
        for (auto& a : attrs) s += " " + a.first + "=" + a.second;
        calls.push_back(s + ">");
    }
    void OnClose(const std::string& name) override { calls.push_back("</" + name + ">"); }
    void OnText(const char* chars, int len) override {
        ++texts;
        // Copies by length, since the parser's text need not end in a zero byte.
        calls.push_back("T[" + std::string(chars, static_cast<size_t>(len)) + "]");
    }
};

struct BadCase {
    const char* what;
    std::string text;
};

// The sink must stay untouched even when the fault is the last character, as in the case with a
// stray < after a complete root. Events therefore cannot be passed on while the rest of the
// document is still unread.
TEST(XmlStream, BrokenOrEmptyDocumentsGiveFalseAndNoCalls) {
    const std::vector<BadCase> cases = {
        {"empty", ""},
        {"whitespace only", "  \n\t "},
        {"text only", "just words"},
        {"unclosed", "<plist><dict><key>a</key>"},
        {"mismatched close", "<a><b></a></b>"},
        {"two roots", "<a/><b/>"},
        {"unknown entity", "<a>&nope;</a>"},
        {"broken at the very end", "<a><b>one</b><b>two</b></a><"},
        {"bad attribute", "<a x=1/>"},
    };
    for (const auto& c : cases) {
        Trace t;
        EXPECT_FALSE(gx::XmlStream::ParseText(c.text, t)) << c.what;
        EXPECT_TRUE(t.calls.empty()) << c.what;
    }
}

struct GoodCase {
    const char* what;
    std::string text;
    std::vector<std::string> calls;
};

// Text is joined until the next tag, so entities, CDATA and comments do not split it. An XML
// parser turns \\r\\n into \\n, and the reference &#x4e2d; arrives as the three UTF-8 bytes e4 b8
// ad. An element such as <b/> gives both an opening and a closing call.
TEST(XmlStream, EventsInDocumentOrderWithTextUntrimmedAndWhole) {
    const std::vector<GoodCase> cases = {
        {"attributes in order", "<a x=\"1\" y=\"two\"><b/></a>", {"<a x=1 y=two>", "<b>", "</b>", "</a>"}},
        {"text split across lines is one run",
         "<name>gem_1\n  second line\r\nthird</name>",
         {"<name>", "T[gem_1\n  second line\nthird]", "</name>"}},
        {"entities and character references join the run",
         "<n>a &amp; b &#x4e2d;&lt;c</n>",
         {"<n>", "T[a & b \xe4\xb8\xad<c]", "</n>"}},
        {"CDATA joins the surrounding text", "<n>x<![CDATA[<y>]]>z</n>", {"<n>", "T[x<y>z]", "</n>"}},
        {"a comment does not split a run", "<n>ab<!-- c -->cd</n>", {"<n>", "T[abcd]", "</n>"}},
        {"whitespace between tags is delivered",
         "<a>\n  <b>v</b>\n</a>",
         {"<a>", "T[\n  ]", "<b>", "T[v]", "</b>", "T[\n]", "</a>"}},
        {"spaces are kept", "<n>  padded  </n>", {"<n>", "T[  padded  ]", "</n>"}},
    };
    for (const auto& c : cases) {
        Trace t;
        ASSERT_TRUE(gx::XmlStream::ParseText(c.text, t)) << c.what;
        EXPECT_EQ(t.calls, c.calls) << c.what;
    }
}

TEST(XmlStream, LongTextRunsArriveInOneCall) {
    // Expat hands long runs over in pieces (its buffers, every line); the sink must see one.
    std::string body;
    for (int i = 0; i < 20000; ++i) body += "frame_" + std::to_string(i) + ".png\n";
    Trace t;
    ASSERT_TRUE(gx::XmlStream::ParseText("<spriteFrame>" + body + "</spriteFrame>", t));
    EXPECT_EQ(t.texts, 1);
    // Opening tag, one text and closing tag; asserted first because the next line indexes the
    // list.
    ASSERT_EQ(t.calls.size(), 3u);
    EXPECT_EQ(t.calls[1], "T[" + body + "]");
}

TEST(XmlStream, ParseFileReadsAFullPathAndRefusesAMissingOne) {
    std::string path = ::testing::TempDir() + "xmlstream_pack.xml";
    {
        std::ofstream f(path, std::ios::binary);
        f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist><name>gem_1</name></plist>";
    }
    Trace t;
    ASSERT_TRUE(gx::XmlStream::ParseFile(path, t));
    EXPECT_EQ(t.calls, (std::vector<std::string>{"<plist>", "<name>", "T[gem_1]", "</name>", "</plist>"}));
    // Deleting the file turns the path that just worked into the missing one, so nothing but its
    // absence explains the second result.
    std::remove(path.c_str());

    Trace none;
    EXPECT_FALSE(gx::XmlStream::ParseFile(path, none));
    EXPECT_TRUE(none.calls.empty());
}

}  // namespace
