// Shared helpers of the engine core tests: a clean director per test and frame stepping.
#pragma once

#include <gtest/gtest.h>

#include "gx/assets.h"
#include "gx/puppet.h"
#include "gx/runner.h"

namespace coretest {

inline void Frames(int n) {
    for (int i = 0; i < n; ++i) gx::Runner::Get().Frame(1.0 / 60);
}

inline int Frame() {
    return static_cast<int>(gx::Runner::Get().FrameCount());
}

// Each test starts from a fresh director with one running stage (entered on the first frame).
class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gx::Runner::ResetForTests();
        stage = gx::Stage::Create();
        gx::Runner::Get().Start(stage);
        Frames(1);
    }
    void TearDown() override {
        gx::Runner::ResetForTests();
        gx::Runner::Get().Clock().SetTimeScale(1);
        gx::PuppetStore::Purge();
        gx::Assets::ClearVirtual();
    }
    gx::Stage* stage = nullptr;
};

}  // namespace coretest
