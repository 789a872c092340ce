// The world of the reliability tests that play battles in-process: the shared pieces of rel_world.h on the
// test-support world fixture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "rel_world.h"
#include "support/world.h"

namespace rel {

// The generated content on the headless rig with every loading step run and the tutorial done (the
// world the battles of these tests are played in). A test that loops over cases starts each one afresh
// with `Restart`: a new registry, rig and in-memory save, at a fixed clock when it is given one.
class ContentWorld : public test_support::World {
  protected:
    explicit ContentWorld(bool loaded = true)
        : World(test_support::WorldOptions::Content()), loaded_(loaded) {}
    void SetUp() override {
        if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
        Start();
    }
    void Restart(std::optional<int64_t> clock = std::nullopt, int64_t clockMicros = 0) {
        Clear();
        options.clock = clock;
        options.clockMicros = clockMicros;
        Start();
    }

  private:
    void Start() {
        Build();
        if (!loaded_) return;
        LoadEverything();
        SkipTutorial();
    }
    bool loaded_;
};

}  // namespace rel
