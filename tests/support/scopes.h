// Scopes for the program-wide state a test changes. Each puts the state back when it ends, however the
// test ends (a failed ASSERT included), so that nothing reaches the tests after it in the same program.
// The engine's asset root and search paths: support/assets_scope.h.
#pragma once

#include <cstdint>
#include <vector>

#include "Manager/GSceneManager.h"

namespace test_support {

// The game's wall clock fixed at a moment (or left as it is); the system clocks (wall and boot) again at
// the end.
class ClockScope {
  public:
    ClockScope() = default;
    explicit ClockScope(int64_t unixSeconds, int64_t micros = 0);
    ~ClockScope();
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;
    void MoveTo(int64_t unixSeconds, int64_t micros = 0);
};

// The game's random numbers seeded (or left as they are); no seed hook left behind at the end.
class SeedScope {
  public:
    SeedScope() = default;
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

// The player limits read again when the scope ends (a test may have read a table of its own); declare it
// before the scope that sets the asset root, so that the limits are read from the root that comes back.
class PlayerLimitScope {
  public:
    PlayerLimitScope() = default;
    ~PlayerLimitScope();
    PlayerLimitScope(const PlayerLimitScope&) = delete;
    PlayerLimitScope& operator=(const PlayerLimitScope&) = delete;
};

}  // namespace test_support
