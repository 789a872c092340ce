// Scopes for the program-wide state a test changes. Each puts the state back when it ends, however the
// test ends (a failed ASSERT included), so that nothing reaches the tests after it in the same program.
// The engine's asset root and search paths: support/assets_scope.h.
#pragma once

#include <cstdint>
#include <vector>

#include "Manager/GSceneManager.h"

namespace test_support {

// The game's wall clock fixed at a moment; the system clock again at the end.
class ClockScope {
  public:
    explicit ClockScope(int64_t unixSeconds, int64_t micros = 0);
    ~ClockScope();
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;
    void MoveTo(int64_t unixSeconds, int64_t micros = 0);
};

// The game's random numbers seeded; no seed hook left behind at the end.
class SeedScope {
  public:
    explicit SeedScope(long seed);
    ~SeedScope();
    SeedScope(const SeedScope&) = delete;
    SeedScope& operator=(const SeedScope&) = delete;
};

// The developer switches (invulnerable, hits taken) at their defaults at the start and at the end.
class DevSwitchesScope {
  public:
    DevSwitchesScope();
    ~DevSwitchesScope();
    DevSwitchesScope(const DevSwitchesScope&) = delete;
    DevSwitchesScope& operator=(const DevSwitchesScope&) = delete;
};

// No manager alive at the start, none left at the end (every singleton destroyed).
class SingletonsScope {
  public:
    SingletonsScope();
    ~SingletonsScope();
    SingletonsScope(const SingletonsScope&) = delete;
    SingletonsScope& operator=(const SingletonsScope&) = delete;
};

// The screen factories by tag as they were at the start (a test may register its own stand-ins).
class ScreenFactoriesScope {
  public:
    ScreenFactoriesScope();
    ~ScreenFactoriesScope();
    ScreenFactoriesScope(const ScreenFactoriesScope&) = delete;
    ScreenFactoriesScope& operator=(const ScreenFactoriesScope&) = delete;

  private:
    std::vector<GSceneManager::LayerFactory> saved;
};

// The engine's content stores (cells, puppets, flipbooks, images, parsed scene and layout files) and the
// in-memory files emptied at the end.
class EngineStoresScope {
  public:
    EngineStoresScope() = default;
    ~EngineStoresScope();
    EngineStoresScope(const EngineStoresScope&) = delete;
    EngineStoresScope& operator=(const EngineStoresScope&) = delete;
};

}  // namespace test_support
