// Sprite sheets: property-list cells into the cell book, their texture, and broken sheets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gx/assets.h"
#include "support/assets_scope.h"
#include "support/engine_scopes.h"
#include "gx/core.h"

namespace {

// The first 24 bytes of a PNG are enough for the headless image store: signature and IHDR size.
std::string Png(uint32_t w, uint32_t h) {
    // The explicit length of 16 keeps the embedded zero bytes; without it the string would end
    // after the 8 signature bytes. The rest is the chunk length, 13, and the chunk's name.
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Width, then height, highest byte first as PNG stores them: 256 becomes 00 00 01 00. These 8
    // bytes bring the string to 24.
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xff));
    // The remaining five IHDR bytes: 8 bits a channel, colour type 6 (RGBA), then three zeros, so
    // a length is needed here too. No checksum or pixel data follows.
    s += std::string("\x08\x06\0\0\0", 5);
    return s;
}

// One key and dict pair for the frames dictionary. `rect` and `extra` go in as they are, unescaped
// and unchecked, so a test can pass malformed text or further XML keys.
std::string Frame(const std::string& name, const std::string& rect, const std::string& extra = "") {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string>" + extra + "</dict>\n";
}

// Wraps joined Frame() pairs in a whole property list. An empty `texture` leaves the
// textureFileName key out altogether rather than writing an empty one.
std::string Sheet(const std::string& frames, const std::string& texture = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict><key>frames</key><dict>\n" +
           frames + "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>" +
           (texture.empty() ? "" : "<key>textureFileName</key><string>" + texture + "</string>") +
           "<key>size</key><string>{256,256}</string></dict></dict></plist>\n";
}

class Sheets : public ::testing::Test {
  protected:
    VirtualAssetsScope assets_{"/virtual_sheets",
                               {"Bullet", "Scene"}};  // in-memory files under a root of their own
    // The book is reached through static calls and outlives a fixture, so it is emptied on both
    // sides of each test: cells left by one must not satisfy a lookup in another.
    void SetUp() override { gx::CellBook::Purge(); }
    void TearDown() override { gx::CellBook::Purge(); }
    LogCapture log_;  // every line the engine logs during the test
};

TEST_F(Sheets, CellsComeWithRectRotationOffsetSourceAndTexture) {
    gx::Assets::PutVirtual("Bullet/Bullet_Node_1.png", Png(256, 128));
    // Three shapes of cell: all keys given, a rotated one with blanks in its rect and a fractional
    // offset, and one with nothing but its frame.
    gx::Assets::PutVirtual(
        "Bullet/bullets.plist",
        Sheet(Frame("Bullet_01.png", "{{0,0},{16,32}}",
                    "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                    "<key>sourceColorRect</key><string>{{0,0},{16,32}}</string>"
                    "<key>sourceSize</key><string>{16,32}</string>") +
                  Frame("Bullet_02.png", "{{20, 4}, {10, 40}}",
                        "<key>offset</key><string>{-1.5,2}</string><key>rotated</key><true/>"
                        "<key>sourceSize</key><string>{12,44}</string>") +
                  Frame("Bullet_03.png", "{{40,0},{8,8}}"),
              "Bullet_Node_1.png"));
    ASSERT_TRUE(gx::CellBook::AddSheet("bullets.plist"));  // found through the search paths
    EXPECT_TRUE(gx::CellBook::HasSheet("bullets.plist"));

    const gx::Cell* a = gx::CellBook::Find("Bullet_01.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->rect.w, 16);
    EXPECT_EQ(a->rect.h, 32);
    EXPECT_FALSE(a->rotated);
    ASSERT_TRUE(a->image);
    EXPECT_EQ(a->image->Key(), "/virtual_sheets/Bullet/Bullet_Node_1.png");
    // The size comes from the two numbers Png() wrote into the header; there are no pixels to
    // measure.
    EXPECT_EQ(a->image->PixelSize(), (gx::Extent{256, 128}));

    const gx::Cell* b = gx::CellBook::Find("Bullet_02.png");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->rect.x, 20);
    EXPECT_EQ(b->rect.y, 4);
    EXPECT_EQ(b->rect.w, 10);  // the upright size, also for a rotated cell
    EXPECT_EQ(b->rect.h, 40);
    EXPECT_TRUE(b->rotated);
    EXPECT_EQ(b->offset, (gx::Pt{-1.5f, 2}));
    // Differs from the 10 by 40 frame on purpose, so falling back to the frame's size would fail
    // here.
    EXPECT_EQ(b->source, (gx::Extent{12, 44}));

    const gx::Cell* c = gx::CellBook::Find("Bullet_03.png");  // no sourceSize: the frame's size
    ASSERT_TRUE(c);
    EXPECT_EQ(c->source, (gx::Extent{8, 8}));
    EXPECT_EQ(c->offset, (gx::Pt{0, 0}));
    EXPECT_TRUE(log_.lines.empty());

    gx::CellBook::RemoveSheet("bullets.plist");
    EXPECT_EQ(gx::CellBook::Find("Bullet_01.png"), nullptr);
}

TEST_F(Sheets, WithoutATextureNameTheStemPngBesideTheSheetIsUsed) {
    gx::Assets::PutVirtual("Scene/layer_logo0.plist", Sheet(Frame("logo_bg.png", "{{0,0},{480,800}}")));
    gx::Assets::PutVirtual("Scene/layer_logo0.png", Png(512, 1024));
    // Only the folder in the key checked below tells the two images apart.
    gx::Assets::PutVirtual("layer_logo0.png", Png(1, 1));  // a same-named file elsewhere is not it
    ASSERT_TRUE(gx::CellBook::AddSheet("Scene/layer_logo0.plist"));
    const gx::Cell* c = gx::CellBook::Find("logo_bg.png");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->image->Key(), "/virtual_sheets/Scene/layer_logo0.png");
}

TEST_F(Sheets, BrokenSheetsGiveFalseAndALogLineAndAddNothing) {
    // A texture that does exist, so the torn sheet naming it cannot fail merely for want of its
    // image.
    gx::Assets::PutVirtual("Scene/t.png", Png(64, 64));
    struct Case {
        const char* what;
        std::string bytes;
        const char* log;
    };
    // The torn sheet's 200 characters end just inside the first cell's key, after "x.", so the
    // tags before it are left open. The last case is well formed throughout and fails on its image
    // alone.
    const std::vector<Case> cases = {
        {"empty file", "", "not a usable sheet"},
        {"torn XML", Sheet(Frame("x.png", "{{0,0},{1,1}}"), "t.png").substr(0, 200), "not a usable sheet"},
        {"JSON instead of XML", "{\"frames\": {}}", "not a usable sheet"},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>", "no frames"},
        {"frames is an array", "<plist><dict><key>frames</key><array/></dict></plist>", "no frames"},
        {"a value without a key", "<plist><dict><string>x</string></dict></plist>", "not a property list"},
        {"unknown element", "<plist><dict><key>frames</key><dict><bogus/></dict></dict></plist>",
         "not a property list"},
        {"missing texture", Sheet(Frame("x.png", "{{0,0},{1,1}}"), "nowhere.png"), "nowhere.png"},
    };
    for (const auto& c : cases) {
        // Otherwise a line logged for an earlier case could satisfy this one, as several expect
        // the same text.
        log_.lines.clear();
        gx::Assets::PutVirtual("Scene/bad.plist", c.bytes);
        EXPECT_FALSE(gx::CellBook::AddSheet("Scene/bad.plist")) << c.what;
        EXPECT_TRUE(log_.Has(c.log)) << c.what;
        EXPECT_FALSE(gx::CellBook::HasSheet("Scene/bad.plist")) << c.what;
        // Matters most for the missing texture: its cell x.png is valid, yet must not stay behind
        // when the sheet is refused.
        EXPECT_EQ(gx::CellBook::Find("x.png"), nullptr) << c.what;
    }
    log_.lines.clear();
    EXPECT_FALSE(gx::CellBook::AddSheet("Scene/absent.plist"));
    EXPECT_TRUE(log_.Has("cannot read the sheet Scene/absent.plist"));
}

TEST_F(Sheets, BadCellsAreSkippedAndTheRestLoads) {
    gx::Assets::PutVirtual("Scene/t.png", Png(64, 64));
    // Each bad cell has one fault: a missing height, letters for numbers, a negative width, a
    // width beyond float range, an offset of one number beside a good rect, and a string where a
    // dict belongs.
    gx::Assets::PutVirtual(
        "Scene/mixed.plist",
        Sheet(Frame("good.png", "{{0,0},{8,8}}") + Frame("short.png", "{{0,0},{8}}") +
                  Frame("words.png", "{{a,b},{c,d}}") + Frame("negative.png", "{{0,0},{-8,8}}") +
                  Frame("huge.png", "{{0,0},{1e300,8}}") +
                  Frame("badOffset.png", "{{0,0},{8,8}}", "<key>offset</key><string>{1}</string>") +
                  "<key>notADict.png</key><string>x</string>",
              "t.png"));
    // Still true with six of the seven cells dropped; a bad cell costs only itself, while a fault
    // in the sheet as a whole refuses it.
    ASSERT_TRUE(gx::CellBook::AddSheet("Scene/mixed.plist"));
    EXPECT_TRUE(gx::CellBook::Find("good.png"));
    for (const char* bad :
         {"short.png", "words.png", "negative.png", "huge.png", "badOffset.png", "notADict.png"}) {
        EXPECT_EQ(gx::CellBook::Find(bad), nullptr) << bad;
        EXPECT_TRUE(log_.Has(std::string("cell ") + bad)) << bad;
    }
}

}  // namespace
