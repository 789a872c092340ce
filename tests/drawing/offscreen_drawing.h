// A 480 × 800 off-screen OpenGL ES target with the renderer drawing the engine's test rig into it; a
// test using it is skipped where no off-screen context can be made.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "gx/draw.h"
#include "gx/gles.h"
#include "gx/rig.h"

class OffscreenDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        target = gx::gles::Offscreen::Open(480, 800);
        if (!target) GTEST_SKIP() << "no off-screen OpenGL ES context here";
        BeforeRig();
        rig = std::make_unique<gx::TestRig>();
        renderer = gx::gles::Renderer::Create();
        ASSERT_NE(renderer, nullptr);
        renderer->SetOutputSize(480, 800);
        gx::Runner::Get().SetFrameSize(gx::Extent{480, 800});
        gx::Runner::Get().SetBackend(renderer.get());
    }
    void TearDown() override {
        gx::Runner::Get().SetBackend(nullptr);
        renderer.reset();
        rig.reset();
        gx::ImageStore::Purge();
        gx::Assets::ClearVirtual();
        target.reset();
    }
    virtual void BeforeRig() {}
    std::unique_ptr<gx::gles::Offscreen> target;
    std::unique_ptr<gx::TestRig> rig;
    std::unique_ptr<gx::gles::Renderer> renderer;
};
