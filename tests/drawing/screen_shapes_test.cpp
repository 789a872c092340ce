// The OpenGL ES backend off-screen on every screen shape: the game's screens (start, cover, level
// select, a battle with bullets, a pop-up, the results) and the engine sample drawn at 480×800 and
// again, on the same frame, at 1080×2340 and 1536×2048. Elsewhere the picture must be the 480×800
// one scaled uniformly and centred (compared region by region), the margins one dark colour with
// nothing drawn into them, and text rasterised at the screen's scale (sharper than the small picture
// enlarged).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/Common.h"
#include "Common/GGameApp.h"
#include "Layer/GLogoLayer.h"
#include "Layer/GSelectChkPitsLayer.h"
#include "Manager/GDailyRewardManager.h"
#include "Manager/GSceneManager.h"
#include "gx/gles.h"
#include "gx/rig.h"
#include "sample_scene.h"

namespace {

struct Shape {
    int w, h;
};
constexpr Shape kDesign{480, 800};
constexpr Shape kOthers[] = {{1080, 2340}, {1536, 2048}};
constexpr uint8_t kMargin[3] = {14, 15, 22};

struct Shot {
    gx::gles::Pixels px;
    const uint8_t* At(int x, int y) const { return &px.rgba[(static_cast<size_t>(y) * px.w + x) * 4]; }
};

// The picture's place on a screen, worked out here on its own (uniform scale, centred).
struct Place {
    double x, y, s;
};
Place PlaceOn(int w, int h) {
    double s = std::min(w / 480.0, h / 800.0);
    return {(w - 480 * s) / 2, (h - 800 * s) / 2, s};
}

double Luma(const uint8_t* p) {
    return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
}

// Mean colour of a design box (y up) on a shot.
void Mean(const Shot& s, const Place& pl, gx::Box b, double out[3]) {
    int x0 = static_cast<int>(std::lround(pl.x + b.x * pl.s)),
        x1 = static_cast<int>(std::lround(pl.x + (b.x + b.w) * pl.s));
    int y0 = static_cast<int>(std::lround(pl.y + (800 - b.y - b.h) * pl.s));
    int y1 = static_cast<int>(std::lround(pl.y + (800 - b.y) * pl.s));
    double sum[3] = {0, 0, 0};
    long n = 0;
    for (int y = std::max(0, y0); y < std::min(s.px.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(s.px.w, x1); ++x, ++n)
            for (int c = 0; c < 3; ++c) sum[c] += s.At(x, y)[c];
    for (int c = 0; c < 3; ++c) out[c] = n ? sum[c] / n : 0;
}

// Squared differences of neighbouring pixels over a design box: high where edges are one pixel wide.
double EdgeEnergy(const Shot& s, const Place& pl, gx::Box b) {
    int x0 = static_cast<int>(pl.x + b.x * pl.s), x1 = static_cast<int>(pl.x + (b.x + b.w) * pl.s);
    int y0 = static_cast<int>(pl.y + (800 - b.y - b.h) * pl.s),
        y1 = static_cast<int>(pl.y + (800 - b.y) * pl.s);
    double e = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x + 1 < x1; ++x) {
            double d = Luma(s.At(x + 1, y)) - Luma(s.At(x, y));
            e += d * d;
        }
    return e;
}

// The 480×800 shot enlarged to another shape bilinearly: what text rasterised at the design size and
// stretched looks like.
Shot Enlarged(const Shot& small, Shape to) {
    Shot big;
    big.px.w = to.w;
    big.px.h = to.h;
    big.px.rgba.assign(static_cast<size_t>(to.w) * to.h * 4, 0);
    Place pl = PlaceOn(to.w, to.h);
    for (int y = 0; y < to.h; ++y)
        for (int x = 0; x < to.w; ++x) {
            double sx = (x + 0.5 - pl.x) / pl.s - 0.5, sy = (y + 0.5 - pl.y) / pl.s - 0.5;
            if (sx < 0 || sy < 0 || sx > 479 || sy > 799) continue;
            int ix = std::min(478, static_cast<int>(sx)), iy = std::min(798, static_cast<int>(sy));
            double fx = sx - ix, fy = sy - iy;
            uint8_t* o = &big.px.rgba[(static_cast<size_t>(y) * to.w + x) * 4];
            for (int c = 0; c < 3; ++c) {
                double v = small.At(ix, iy)[c] * (1 - fx) * (1 - fy) +
                           small.At(ix + 1, iy)[c] * fx * (1 - fy) + small.At(ix, iy + 1)[c] * (1 - fx) * fy +
                           small.At(ix + 1, iy + 1)[c] * fx * fy;
                o[c] = static_cast<uint8_t>(std::lround(v));
            }
        }
    return big;
}

class ScreenShapes : public ::testing::Test {
  protected:
    void SetUp() override {
        target = gx::gles::Offscreen::Open(kDesign.w, kDesign.h);
        if (!target) GTEST_SKIP() << "no off-screen OpenGL ES context here";
    }
    void TearDown() override {
        gx::Runner::Get().SetBackend(nullptr);
        renderer.reset();
        rig.reset();
        GSingletonRegistry::ResetForTests();
        Common::UseSystemClock();
        target.reset();
    }
    // After the rig (which resets the director): the renderer draws the frames from here on.
    void StartDrawing() {
        renderer = gx::gles::Renderer::Create();
        ASSERT_NE(renderer, nullptr);
        renderer->SetOutputSize(kDesign.w, kDesign.h);
        gx::Runner::Get().SetBackend(renderer.get());
        renderer->SetEnabled(false);  // frames between shots are not drawn
    }
    Shot DrawAt(Shape shape) {
        EXPECT_TRUE(target->Resize(shape.w, shape.h));
        renderer->SetOutputSize(shape.w, shape.h);
        gx::Runner::Get().SetFrameSize(gx::Extent{static_cast<float>(shape.w), static_cast<float>(shape.h)});
        renderer->SetEnabled(true);
        gx::Runner::Get().Redraw();
        renderer->SetEnabled(false);
        Shot s;
        EXPECT_TRUE(renderer->ReadPixels(s.px));
        if (const char* dir = std::getenv("SKYBOLT_SHOT_DIR"))  // to look at them
            gx::gles::WritePng(std::string(dir) + "/" + name + "_" + std::to_string(shape.w) + "x" +
                                   std::to_string(shape.h) + ".png",
                               s.px);
        return s;
    }
    // The current frame at every shape, checked. Returns the 480×800 shot.
    Shot CheckShapes(const std::string& screen) {
        name = screen;
        SCOPED_TRACE(screen);
        Shot base = DrawAt(kDesign);
        std::set<uint32_t> colours;
        for (size_t i = 0; i < base.px.rgba.size(); i += 4 * 7)
            colours.insert((base.px.rgba[i] << 16) | (base.px.rgba[i + 1] << 8) | base.px.rgba[i + 2]);
        EXPECT_GE(colours.size(), 40u) << "the screen is not drawn";
        for (Shape shape : kOthers) {
            SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
            Shot big = DrawAt(shape);
            Place pl = PlaceOn(shape.w, shape.h);
            // Margins: one dark colour, nothing drawn into them (a pixel row/column of slack at the edge).
            long wrong = 0, margin = 0;
            for (int y = 0; y < shape.h; ++y)
                for (int x = 0; x < shape.w; ++x) {
                    bool inside = x >= pl.x - 1 && x < pl.x + 480 * pl.s + 1 && y >= pl.y - 1 &&
                                  y < pl.y + 800 * pl.s + 1;
                    if (inside) continue;
                    ++margin;
                    const uint8_t* p = big.At(x, y);
                    wrong += std::abs(p[0] - kMargin[0]) + std::abs(p[1] - kMargin[1]) +
                                 std::abs(p[2] - kMargin[2]) >
                             3;
                }
            EXPECT_GT(margin, 0);
            EXPECT_EQ(wrong, 0) << "pixels drawn into the margins";
            // Region by region, the picture is the 480×800 one scaled: 60 regions of 80×80 points.
            int off = 0;
            double worst = 0;
            for (int ry = 0; ry < 10; ++ry)
                for (int rx = 0; rx < 6; ++rx) {
                    gx::Box b{rx * 80.0f, ry * 80.0f, 80, 80};
                    double a[3], c[3];
                    Mean(base, PlaceOn(kDesign.w, kDesign.h), b, a);
                    Mean(big, pl, b, c);
                    double d =
                        std::max({std::abs(a[0] - c[0]), std::abs(a[1] - c[1]), std::abs(a[2] - c[2])});
                    worst = std::max(worst, d);
                    off += d > 10;
                }
            EXPECT_EQ(off, 0) << "regions unlike the 480x800 picture (worst mean difference " << worst << ")";
        }
        return base;
    }
    std::unique_ptr<gx::gles::Offscreen> target;
    std::unique_ptr<gx::gles::Renderer> renderer;
    std::unique_ptr<gx::TestRig> rig;
    std::string name;
};

bool HaveContent() {
    namespace fs = std::filesystem;
    return fs::exists(fs::path(SKYBOLT_ASSETS) / "Scene/scene_cover.json") &&
           fs::exists(fs::path(SKYBOLT_ASSETS) / "Config/CheckPoints_data.csv");
}

TEST_F(ScreenShapes, TheGameScreensKeepTheirShapeOnEveryScreen) {
    if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
    GSingletonRegistry::ResetForTests();
    Common::SetFixedClock(1767000000);
    gx::RigOptions o;
    o.assetRoot = SKYBOLT_ASSETS;
    o.searchPaths = GGameApp::SearchPaths();
    rig = std::make_unique<gx::TestRig>(o);
    StartDrawing();
    rig->Store().SetInt("passCheckPoints", 2);
    rig->Store().SetInt("game_guide", 63);
    rig->Store().SetInt("PN_energy", 999);
    rig->Store().SetText("con_recReawrdTime", "1767000000");  // today's login reward is taken
    auto tag = [&] { return rig->Current() ? rig->Current()->Tag() : -1; };
    auto stepUntil = [&](int want, int frames) {
        for (int i = 0; i < frames && tag() != want; ++i) rig->Step();
        rig->Step();
        return tag() == want;
    };
    auto* scenes = GSingleton<GSceneManager>::Instance();
    rig->Launch(GGameApp::Get());
    rig->Step();
    for (int i = 0; i < 600; ++i) {
        auto* logo = dynamic_cast<GLogoLayer*>(scenes->Get_CurMainLayer());
        if (!logo || logo->GetLogoState() == GLogoLayer::eLogoStateWaitTap) break;
        rig->Step();
    }
    CheckShapes("start");
    rig->Tap({240, 400});
    ASSERT_TRUE(stepUntil(eSceneTagCover, 10));
    rig->Step(60);
    CheckShapes("cover");
    ASSERT_TRUE(rig->TapControl("layer_cover/bottom/normalBattle"));
    ASSERT_TRUE(stepUntil(eSceneTagSelectCheckPoints, 10));
    for (int i = 0; i < 120; ++i) {
        auto* select = dynamic_cast<GSelectChkPitsLayer*>(scenes->Get_CurMainLayer());
        if (!select || select->IsRevealDone()) break;
        rig->Step();
    }
    CheckShapes("level_select");
    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/bottom2/battle"));
    ASSERT_TRUE(stepUntil(eSceneTagMain, 10));
    rig->Step(60 * 12);
    CheckShapes("battle");
    EXPECT_GE(renderer->LastFrame().drawn, 40);      // the plane, enemies, bullets, the panel
    EXPECT_LE(renderer->LastFrame().drawCalls, 99);  // batched: tens, not one per sprite
    rig->Back();                                     // the pause pop-up
    rig->Step(40);
    CheckShapes("popup");
    ASSERT_TRUE(rig->TapControl("return") || rig->TapControl("close"));  // and back to the battle
    rig->Step(40);
    ASSERT_TRUE(stepUntil(eSceneTagWin, 60 * 60 * 8)) << "the stage did not end";
    rig->Step(60);
    CheckShapes("results");
}

// The sample scene on the tall phone: its title is Chinese text, rasterised at 2.25 pixels a point.
TEST_F(ScreenShapes, TextIsRasterisedAtTheScreensScale) {
    gx::TestRig sampleRig;
    StartDrawing();
    sample::InstallSampleAssets();
    gx::CellBook::AddSheet("sample/sample_sheet.plist");
    sampleRig.Launch(*sample::CreateSampleApp());
    gx::Runner::Get().Clock().SetTimeScale(0);
    sampleRig.Step(1);
    Shot small = CheckShapes("sample");
    gx::Box title{};
    for (const auto& r : sample::SampleRegions())
        if (std::string(r.name) == "title") title = r.box;
    ASSERT_GT(title.w, 0);
    Shape tall = kOthers[0];
    Shot native = DrawAt(tall);
    Shot stretched = Enlarged(small, tall);
    Place pl = PlaceOn(tall.w, tall.h);
    double sharp = EdgeEnergy(native, pl, title), soft = EdgeEnergy(stretched, pl, title);
    RecordProperty("edge_energy_ratio", std::to_string(sharp / soft));
    EXPECT_GT(sharp, 1.6 * soft) << "edge energy " << sharp << " against " << soft << " enlarged";
    gx::Runner::Get().Clock().SetTimeScale(1);
    gx::Assets::ClearVirtual();
    gx::CellBook::Purge();
}

}  // namespace
