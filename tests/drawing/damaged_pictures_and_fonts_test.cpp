// Damaged or hostile pictures and fonts on the GL ES backend: each gives one log line naming the
// file and draws as a blank sprite or outlined boxes; nothing crashes and no picture takes more
// memory than the limits allow.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gx/draw.h"
#include "gx/gles.h"
#include "gx/rig.h"
#include "offscreen_drawing.h"
#include "support/engine_scopes.h"

namespace {

// A real PNG of any size, written row by row (1-bit grey compresses to almost nothing).
std::string PngOf(int w, int h) {
    // One file per process: two tests (or two checkouts) writing the same name at once read each
    // other's half-written pictures.
    std::string path =
        (std::filesystem::temp_directory_path() / ("skybolt_png_" + std::to_string(getpid()) + "_" +
                                                   std::to_string(w) + "x" + std::to_string(h) + ".png"))
            .string();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "";
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 1, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(w + 7) / 8, 0xAA);
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    std::string bytes;
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) bytes.append(buf, n);
    std::fclose(in);
    std::remove(path.c_str());
    return bytes;
}

// Header fields of a PNG rewritten (the CRC no longer matches: only the size check may refuse it first).
std::string WithSize(std::string png, uint32_t w, uint32_t h) {
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(w >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(h >> (24 - 8 * i));
    }
    return png;
}

TEST(PictureDecoding, HostileAndBrokenFilesAreRefusedWithAReason) {
    const std::string good = PngOf(64, 32);
    gx::gles::Pixels px;
    std::string why;
    ASSERT_TRUE(gx::gles::DecodePng(good, px, why)) << why;
    EXPECT_EQ(px.w, 64);
    EXPECT_EQ(px.h, 32);
    EXPECT_EQ(px.rgba.size(), 64u * 32 * 4);
    EXPECT_EQ(px.rgba[3], 255);  // grey without transparency comes out opaque

    struct Case {
        const char* name;
        std::string bytes;
        size_t budget;
        const char* reason;  // part of the explanation
    };
    const Case cases[] = {
        {"a valid 16384 x 16384 picture", PngOf(16384, 16384), gx::gles::kMaxTextureBytes,
         "larger than 4096"},
        {"a header claiming 100000 x 100000", WithSize(good, 100000, 100000), gx::gles::kMaxTextureBytes,
         "larger than 4096"},
        {"a header claiming 4096 x 4096 on a tiny file", WithSize(good, 4096, 4096),
         gx::gles::kMaxTextureBytes, ""},
        {"more pixels than the memory left for pictures", good, 1000, "exceed the picture memory"},
        {"the file cut short", good.substr(0, good.size() / 2), gx::gles::kMaxTextureBytes, ""},
        {"the signature alone", good.substr(0, 8), gx::gles::kMaxTextureBytes, ""},
        {"not a PNG", std::string("GIF89a........"), gx::gles::kMaxTextureBytes, "not a PNG"},
        {"empty", std::string(), gx::gles::kMaxTextureBytes, "not a PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        why.clear();
        EXPECT_FALSE(gx::gles::DecodePng(c.bytes, px, why, c.budget));
        EXPECT_FALSE(why.empty());
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_TRUE(px.rgba.empty());
    }
}

class DamagedAssets : public OffscreenDrawing {
  protected:
    void SetUp() override {
        OffscreenDrawing::SetUp();
        gx::SetLogSink([this](const std::string& l) { log.push_back(l); });
    }
    void TearDown() override {
        gx::SetLogSink(nullptr);
        OffscreenDrawing::TearDown();
    }
    int LinesWith(const std::string& a, const std::string& b) const {
        int n = 0;
        for (const auto& l : log) n += l.find(a) != std::string::npos && l.find(b) != std::string::npos;
        return n;
    }
    std::vector<std::string> log;
};

// On screen: the hostile picture is one log line naming it and a blank sprite, frame after frame,
// while the good one beside it draws.
TEST_F(DamagedAssets, AHugePictureIsABlankSpriteAndOneLogLine) {
    gx::Assets::PutVirtual("huge.png", PngOf(16384, 16384));
    gx::Assets::PutVirtual("good.png", PngOf(64, 64));
    OneStage app;
    app.build = [](gx::Stage* s) {
        for (const char* file : {"huge.png", "good.png"}) {
            gx::Picture* p = gx::Picture::FromImage(file);
            ASSERT_NE(p, nullptr) << file;  // the header is readable: the node exists
            p->SetPos({240, 400});
            s->Attach(p);
        }
    };
    rig->Launch(app);
    rig->Step(3);
    EXPECT_EQ(LinesWith("huge.png", "larger than 4096"), 1);
    EXPECT_EQ(renderer->LastFrame().drawn, 1);  // the good picture only
}

// A font that does not parse: one log line naming it, and each character an outlined box.
TEST_F(DamagedAssets, AFontThatDoesNotParseDrawsBoxes) {
    gx::Assets::PutVirtual("broken.ttf", std::string(4096, 'x'));
    OneStage app;
    app.build = [](gx::Stage* s) {
        gx::Caption* c = gx::Caption::Create("AB", "broken.ttf", 24);
        ASSERT_NE(c, nullptr);
        c->SetPos({240, 400});
        s->Attach(c);
    };
    rig->Launch(app);
    rig->Step(3);
    EXPECT_EQ(LinesWith("broken.ttf", "cannot read the font"), 1);
    EXPECT_EQ(renderer->LastFrame().drawn, 8);  // two boxes of four edges
}

}  // namespace

namespace {

// More large glyphs than the atlas pages hold: the frame still has every glyph, and the atlas starts
// over on the next frame (which fills it again) without failing.
TEST_F(DamagedAssets, MoreGlyphsThanTheAtlasHoldsStillDraw) {
    std::string text;
    for (char32_t cp = 0x4E00; cp < 0x4E00 + 90; ++cp) {  // 90 distinct CJK characters, three bytes each
        text += static_cast<char>(0xE0 | (cp >> 12));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    }
    OneStage app;
    app.build = [&](gx::Stage* s) {
        gx::Caption* c = gx::Caption::Create(text, "Arial", 300);  // 300 pixels a glyph: 9 to a page
        ASSERT_NE(c, nullptr);
        c->SetPos({240, 400});
        s->Attach(c);
    };
    rig->Launch(app);
    for (int frame = 0; frame < 3; ++frame) {
        rig->Step(1);
        gx::gles::FrameStats f = renderer->LastFrame();
        EXPECT_EQ(f.drawn + f.culled, 90) << "frame " << frame;
    }
}

}  // namespace
