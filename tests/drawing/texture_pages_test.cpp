// Pictures drawn from shared texture pages with premultiplied colours, off-screen: a scene of sprites of
// several pictures, normal and additive, faded and tinted, comes out as the straight-alpha formula says
// (and again after the context is lost) in one draw call; filtering at a picture's edge never reads its
// neighbour in the page; pictures let go give their room in the page back.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gx/draw.h"
#include "gx/gles.h"
#include "gx/rig.h"
#include "offscreen_drawing.h"
#include "support/engine_scopes.h"

namespace {

struct Rgba {
    int r, g, b, a;
};

// An RGBA PNG in memory of one colour.
std::string FlatPng(int w, int h, Rgba c) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(w) * 4);
    for (int x = 0; x < w; ++x) {
        row[x * 4] = static_cast<png_byte>(c.r);
        row[x * 4 + 1] = static_cast<png_byte>(c.g);
        row[x * 4 + 2] = static_cast<png_byte>(c.b);
        row[x * 4 + 3] = static_cast<png_byte>(c.a);
    }
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What GL blending of straight-alpha colours gives: the picture's texel times the node's tint and
// alpha, over the destination (additive: added to it).
struct Layer {
    Rgba texel;
    gx::Rgb tint;
    int alpha;
    bool additive;
};
void BlendOnto(double dst[3], const Layer& l) {
    double a = l.texel.a / 255.0 * l.alpha / 255.0;
    const int tint[3] = {l.tint.r, l.tint.g, l.tint.b}, tex[3] = {l.texel.r, l.texel.g, l.texel.b};
    for (int c = 0; c < 3; ++c) {
        double src = tex[c] * tint[c] / 255.0 * a;
        dst[c] = std::min(255.0, l.additive ? dst[c] + src : dst[c] * (1 - a) + src);
    }
}

class TexturePages : public OffscreenDrawing {
  protected:
    // Pictures another test left alive would take room in the pages these tests look at.
    void BeforeRig() override {
        gx::CellBook::Purge();
        gx::ImageStore::Purge();
    }
    // A picture of the file at a design point, its pixels scaled by `scale`.
    static gx::Picture* Sprite(gx::Visual* parent, const std::string& file, gx::Pt at, float scale = 1) {
        gx::Picture* p = gx::Picture::FromImage(file);
        if (!p) return nullptr;
        p->SetPos(at);
        p->SetScale(scale);
        parent->Attach(p);
        return p;
    }
    // The output pixel under a design point (the design area is the whole 480 × 800 target).
    const uint8_t* At(const gx::gles::Pixels& px, float x, float y) const {
        int ix = static_cast<int>(x), iy = 799 - static_cast<int>(y);
        return &px.rgba[(static_cast<size_t>(iy) * px.w + ix) * 4];
    }
};

TEST_F(TexturePages, SpritesOfSeveralPicturesAndBothBlendModesMatchStraightAlphaInOneDrawCall) {
    const gx::Rgb kGround{30, 60, 90};
    const Rgba kRed{200, 40, 40, 255}, kGlass{40, 200, 120, 128}, kGlow{250, 220, 60, 160};
    gx::Assets::PutVirtual("pages_red.png", FlatPng(16, 16, kRed));
    gx::Assets::PutVirtual("pages_glass.png", FlatPng(24, 12, kGlass));
    gx::Assets::PutVirtual("pages_glow.png", FlatPng(10, 30, kGlow));
    struct Case {
        const char* file;
        Rgba texel;
        gx::Pt at;
        gx::Rgb tint;
        int alpha;
        bool additive;
    };
    // Each drawn 3 × its size; the last two overlap the first two (an additive glow over red, glass
    // over a tinted red).
    const Case cases[] = {
        {"pages_red.png", kRed, {60, 700}, {255, 255, 255}, 255, false},
        {"pages_red.png", kRed, {160, 700}, {128, 255, 64}, 200, false},
        {"pages_glass.png", kGlass, {260, 700}, {255, 255, 255}, 255, false},
        {"pages_glass.png", kGlass, {360, 700}, {255, 255, 255}, 255, true},
        {"pages_glow.png", kGlow, {60, 500}, {255, 128, 200}, 100, true},
        {"pages_glow.png", kGlow, {160, 500}, {255, 255, 255}, 60, false},
        {"pages_red.png", kRed, {260, 500}, {255, 255, 255}, 140, true},
        {"pages_glow.png", kGlow, {60, 700}, {255, 255, 255}, 255, true},
        {"pages_glass.png", kGlass, {160, 700}, {90, 90, 255}, 180, false},
    };
    gx::Stage* stage = nullptr;
    OneStage app;
    app.build = [&](gx::Stage* s) {
        stage = s;
        s->Attach(gx::ColorFill::Create(kGround, 255, gx::Extent{480, 800}));
        for (const Case& c : cases) {
            gx::Picture* p = Sprite(s, c.file, c.at, 3);
            ASSERT_NE(p, nullptr) << c.file;
            p->SetTint(c.tint);
            p->SetAlpha(static_cast<uint8_t>(c.alpha));
            p->SetAdditive(c.additive);
        }
    };
    rig->Launch(app);
    rig->Step(2);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(renderer->LastFrame().drawn, 10);
    EXPECT_EQ(renderer->LastFrame().drawCalls, 1) << "the pictures' quads, both blend modes and the fill";

    // Each sprite's centre: the ground, then every sprite over that point in drawing order, then the
    // screen's fade (a plain colour over everything, drawn the same way).
    const gx::Rgb kFade{255, 255, 255};
    const int kFadeAlpha = 90;
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        gx::gles::Pixels px;
        ASSERT_TRUE(renderer->ReadPixels(px));
        for (const Case& probe : cases) {
            double want[3] = {static_cast<double>(kGround.r), static_cast<double>(kGround.g),
                              static_cast<double>(kGround.b)};
            for (const Case& c : cases)
                if (c.at.x == probe.at.x && c.at.y == probe.at.y)
                    BlendOnto(want, Layer{c.texel, c.tint, c.alpha, c.additive});
            BlendOnto(want, Layer{Rgba{255, 255, 255, 255}, kFade, kFadeAlpha, false});
            const uint8_t* got = At(px, probe.at.x, probe.at.y);
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(got[ch], want[ch], 2.0)
                    << probe.file << " at " << probe.at.x << "," << probe.at.y << " channel " << ch;
        }
    };
    renderer->Draw(stage, kFadeAlpha, kFade);
    EXPECT_EQ(renderer->LastFrame().drawCalls, 1) << "the fade joins the pictures' run";
    check("drawn");

    // A phone back from the background with a new context: the pages come back from memory alone.
    for (const char* f : {"pages_red.png", "pages_glass.png", "pages_glow.png"})
        gx::Assets::PutVirtual(f, "spoiled");
    ASSERT_TRUE(target->Recreate());
    gx::Runner::Get().ContextRestored();
    EXPECT_EQ(renderer->Rebuilds(), 1);
    renderer->Draw(stage, kFadeAlpha, kFade);
    check("after the context was lost");
}

// Pictures of different colours packed side by side, each drawn 16 × enlarged, so linear filtering
// reaches past their edges: the outermost pixels of every sprite are still its own colour.
TEST_F(TexturePages, FilteringAtAPicturesEdgeNeverReadsItsNeighbour) {
    const Rgba colours[] = {{255, 0, 0, 255},     {0, 255, 0, 255}, {0, 0, 255, 255},
                            {255, 255, 255, 255}, {0, 0, 0, 255},   {255, 0, 255, 255}};
    std::vector<std::string> files;
    for (size_t i = 0; i < std::size(colours); ++i) {
        files.push_back("pages_edge_" + std::to_string(i) + ".png");
        gx::Assets::PutVirtual(files.back(), FlatPng(6, 4, colours[i]));
    }
    OneStage app;
    app.build = [&](gx::Stage* s) {
        s->Attach(gx::ColorFill::Create(gx::Rgb{128, 128, 128}, 255, gx::Extent{480, 800}));
        for (size_t i = 0; i < files.size(); ++i)
            ASSERT_NE(Sprite(s, files[i], gx::Pt{120.0f + 240.0f * (i % 2), 100.0f + 120.0f * (i / 2)}, 16),
                      nullptr);
    };
    rig->Launch(app);
    rig->Step(2);
    EXPECT_EQ(renderer->LastFrame().drawCalls, 1);
    gx::gles::Pixels px;
    ASSERT_TRUE(renderer->ReadPixels(px));
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        // The sprite covers 96 × 64 pixels around its centre: its outermost rows and columns.
        float cx = 120.0f + 240.0f * (i % 2), cy = 100.0f + 120.0f * (i / 2);
        int worst = 0;
        for (float t = -47.5f; t <= 47.5f; t += 1) {
            for (float edgeY : {cy - 31.5f, cy + 31.5f}) {
                const uint8_t* p = At(px, cx + t, edgeY);
                worst = std::max({worst, std::abs(p[0] - colours[i].r), std::abs(p[1] - colours[i].g),
                                  std::abs(p[2] - colours[i].b)});
            }
        }
        for (float t = -31.5f; t <= 31.5f; t += 1) {
            for (float edgeX : {cx - 47.5f, cx + 47.5f}) {
                const uint8_t* p = At(px, edgeX, cy + t);
                worst = std::max({worst, std::abs(p[0] - colours[i].r), std::abs(p[1] - colours[i].g),
                                  std::abs(p[2] - colours[i].b)});
            }
        }
        EXPECT_LE(worst, 2);
    }
}

// Stages come and go and drop their pictures: their room in the page is taken again, so a long session
// does not pile up pages (each 16 MiB of GPU memory). Four 1000-pixel pictures fill a page.
TEST_F(TexturePages, PicturesLetGoGiveTheirRoomInThePageBack) {
    auto file = [](int i) { return "pages_big_" + std::to_string(i) + ".png"; };
    for (int i = 0; i < 12; ++i)
        gx::Assets::PutVirtual(file(i), FlatPng(1000, 1000, Rgba{20 * i, 255 - 20 * i, 90, 255}));
    gx::Stage* stage = nullptr;
    OneStage app;
    app.build = [&](gx::Stage* s) { stage = s; };
    rig->Launch(app);
    auto show = [&](int first, int count) {
        for (int i = first; i < first + count; ++i)
            ASSERT_NE(Sprite(stage, file(i), gx::Pt{240, 400}, 0.1f), nullptr);
        rig->Step(2);
    };
    auto dropAll = [&](int first, int count) {
        for (int i = first; i < first + count; ++i) gx::ImageStore::Drop(file(i));
    };
    show(0, 4);
    EXPECT_EQ(renderer->LastFrame().pages, 1);
    // Another stage's four pictures in place of the first four.
    stage->DetachAll();
    dropAll(0, 4);
    show(4, 4);
    EXPECT_EQ(renderer->LastFrame().pages, 1);
    // One picture stays on: the other three places are taken again.
    auto kids = stage->Kids();
    for (size_t k = 1; k < kids.size(); ++k) stage->DetachKid(kids[k]);
    dropAll(5, 3);
    show(8, 3);
    EXPECT_EQ(renderer->LastFrame().pages, 1);
    EXPECT_EQ(renderer->LastFrame().drawn, 4);
}

}  // namespace
