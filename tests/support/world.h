// One configurable world for the game's tests: the headless rig and, as the options ask, the content (none,
// a fixture folder or the generated content), a fixed clock, a seed, a save past the tutorial, loading
// steps and a running stage with a root node. Every piece of global state it sets goes back in TearDown
// (and when the world is destroyed), in reverse order, whatever the test did meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gx/gx.h"
#include "gx/rig.h"
#include "support/assets_scope.h"
#include "support/scopes.h"

namespace test_support {

struct WorldOptions {
    std::string assetRoot;         // empty: none (the previous root still comes back at the end)
    bool gameSearchPaths = false;  // the game's search paths below the root
    bool captureLog = true;
    std::optional<int64_t> clock;  // the game's wall clock fixed there (seconds, and clockMicros)
    int64_t clockMicros = 0;
    std::optional<long> seed;    // the game's random numbers seeded
    bool tutorialDone = false;   // a save with every tutorial step done
    std::vector<int> loadSteps;  // loading steps of the game manager run at set-up, in this order
    bool stage = false;          // a running stage with a root node (`root`) for battle nodes
    bool playerLimits = false;   // the player limits read from this content, and again at the end
    bool loginTaken = false;     // today's login reward taken, so no login pop-up covers the screens

    // The rig alone; a folder of tests/fixtures; the generated content with the game's search paths.
    static WorldOptions Bare() { return {}; }
    static WorldOptions Fixtures(const std::string& folder);
    static WorldOptions Content();
    static WorldOptions ContentAt(int64_t clock, int64_t clockMicros = 0);  // with the clock fixed there
    // The generated content for the screen tests: the clock fixed there, the player limits read from
    // the content and today's login reward taken.
    static WorldOptions Screens(int64_t clock, int64_t clockMicros = 0);
};

// Whether the generated content holds every one of these files (tests skip without it).
bool HaveContent(std::initializer_list<const char*> files);

class World : public ::testing::Test {
  protected:
    explicit World(WorldOptions o = {}) : options(std::move(o)) {}
    ~World() override { Clear(); }
    void SetUp() override { Build(); }
    void TearDown() override { Clear(); }

    // What SetUp and TearDown do, for fixtures that add their own steps around them. Clear may run
    // more than once; only the first call does anything.
    void Build();
    void Clear();

    WorldOptions options;
    std::unique_ptr<gx::TestRig> rig;
    gx::Stage* stage = nullptr;
    gx::Visual* root = nullptr;       // with `options.stage`: a node at the stage's z 0
    std::optional<ClockScope> clock;  // always there once built: MoveTo moves the fixed clock

  private:
    std::optional<PlayerLimitScope> playerLimits;
    std::optional<SingletonsScope> singletons;
    std::optional<DevSwitchesScope> devSwitches;
    std::optional<ScreenFactoriesScope> screenFactories;
    std::optional<AssetsScope> assets;
    std::optional<EngineStoresScope> stores;
    std::optional<SeedScope> seed;
    bool built = false;
};

}  // namespace test_support
