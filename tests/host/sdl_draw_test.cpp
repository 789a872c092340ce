// The SDL drawing backend off-screen: culling, and textures coming back after the graphics context
// is rebuilt. (What the pictures look like is checked on screenshots of the sample scene.)
#include <gtest/gtest.h>

#if SKYBOLT_HAVE_SDL
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gx/gx.h"
#include "gx/rig.h"
#if SKYBOLT_HAVE_GLES
#include "gx/gles.h"
#endif
#include "gx/sdl.h"
#include "sample_scene.h"
#include "support/assets_scope.h"
#include "support/engine_scopes.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class SdlDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        gx::ImageStore::Purge();  // pictures another test decoded would come back without this test's files
        gx::CellBook::Purge();
        gx::sdl::PlatformOptions po;
        po.offscreen = true;
        po.sound = false;
        platform = gx::sdl::Platform::Open(po);
        ASSERT_NE(platform, nullptr);
        sample::InstallSampleAssets();
        gx::CellBook::AddSheet("sample/sample_sheet.plist");
    }
    void TearDown() override {
        platform.reset();
        gx::Runner::Get().SetBackend(nullptr);
        gx::CellBook::Purge();
        gx::ImageStore::Purge();
        gx::Assets::ClearVirtual();
    }
    std::string Shot(const char* name) {
        std::string file = (std::filesystem::temp_directory_path() / name).string();
        EXPECT_TRUE(platform->SaveScreenshot(file));
        std::string bytes = Slurp(file);
        std::remove(file.c_str());
        return bytes;
    }
    AssetsScope assets{"", {}};  // the sample's files are virtual, under no root
    gx::TestRig rig;             // a fresh director; the platform installs its backend after it
    std::unique_ptr<gx::sdl::Platform> platform;
};

TEST_F(SdlDraw, PicturesOutsideTheScreenAreNotDrawn) {
    OneStage app;
    app.build = [](gx::Stage* s) {
        struct Place {
            float x, y;
        };
        // Inside, then beyond each edge (pictures are 64 × 64, centred on their position).
        const Place places[] = {{240, 400}, {-40, 400},   {520, 400}, {240, -40},
                                {240, 840}, {2000, 2000}, {30, 30}};
        for (const auto& p : places) {
            gx::Picture* pic = gx::Picture::FromCell("sample_ship.png");
            ASSERT_NE(pic, nullptr);
            pic->SetPos(gx::Pt{p.x, p.y});
            s->Attach(pic);
        }
    };
    rig.Launch(app);
    rig.Step(2);
    gx::sdl::DrawStats st = platform->LastFrameStats();
    EXPECT_EQ(st.drawn, 2);
    EXPECT_EQ(st.culled, 5);
}

// A phone that comes back to the foreground may or may not have kept its GL context: a kept one costs
// nothing, a lost one is rebuilt from the decoded pictures held in memory (no file is read again).
#if SKYBOLT_HAVE_GLES
TEST_F(SdlDraw, ALostContextIsRebuiltFromThePicturesInMemory) {
    if (!platform->DrawsWithGles()) GTEST_SKIP() << "no OpenGL ES context here";
    rig.Launch(*sample::CreateSampleApp());
    gx::Runner::Get().Clock().SetTimeScale(0);  // the same picture every frame
    rig.Step(1);
    std::string before = Shot("skybolt_lost_a.png");
    gx::Runner::Get().ContextRestored();  // the context is still there
    rig.Step(1);
    EXPECT_TRUE(Shot("skybolt_lost_b.png") == before) << "the picture differs";
    auto* gl = dynamic_cast<gx::gles::Renderer*>(gx::Runner::Get().GetBackend());
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(gl->Rebuilds(), 0);

    // The sample's picture files are spoiled: only memory can bring the pictures back.
    for (const char* f : {"sample/sample_sheet.png", "sample/sample_spark.png", "sample/sample_digits.png"})
        gx::Assets::PutVirtual(f, "spoiled");
    ASSERT_TRUE(platform->RecreateContext());
    rig.Step(1);
    EXPECT_EQ(gl->Rebuilds(), 1);
    EXPECT_TRUE(Shot("skybolt_lost_c.png") == before) << "the picture differs after the rebuild";
}
#endif

TEST_F(SdlDraw, TexturesComeBackAfterTheContextIsRebuilt) {
    rig.Launch(*sample::CreateSampleApp());
    gx::Runner::Get().Clock().SetTimeScale(0);  // the same picture every frame
    rig.Step(1);
    std::string before = Shot("skybolt_ctx_a.png");
    gx::Runner::Get().ContextRestored();
    rig.Step(1);
    std::string after = Shot("skybolt_ctx_b.png");
    EXPECT_GT(before.size(), 10000u);
    EXPECT_EQ(before, after);
}

}  // namespace
#endif
