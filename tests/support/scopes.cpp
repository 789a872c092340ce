/*
 * Implements scopes that set or save program-wide state on construction and reset or restore it in
 * their destructors. Nothing is counted or stacked: apart from the screen factories, each
 * destructor goes to a fixed state and not to what an outer scope had set. Two nested scopes of
 * one kind therefore undo each other early.
 */
#include "support/scopes.h"

#include <cstdlib>

#include "Common/Common.h"
#include "Common/GDevSwitches.h"
#include "Common/GSingleton.h"
#include "Data/GPlayerLimit.h"
#include "gx/assets.h"
#include "gx/draw.h"
#include "gx/puppet.h"
#include "gx/ui.h"

namespace test_support {

namespace {
constexpr int kScreenTags = 7;  // eSceneTagLogo … eSceneTagMain and the rest of the scene tags
}

ClockScope::ClockScope(int64_t unixSeconds, int64_t micros) {
    MoveTo(unixSeconds, micros);
}

ClockScope::~ClockScope() {
    Common::UseSystemClock();
}

void ClockScope::MoveTo(int64_t unixSeconds, int64_t micros) {
    Common::SetFixedClock(unixSeconds, micros);
}

SeedScope::SeedScope(long seed) {
    Common::SetSeedHook(nullptr);
    srand48(seed);
}

SeedScope::~SeedScope() {
    // Only the hook is cleared; the srand48 sequence continues from where the test left it.
    Common::SetSeedHook(nullptr);
}

DevSwitchesScope::DevSwitchesScope() {
    GDevSwitches::Get() = GDevSwitches{};
}

DevSwitchesScope::~DevSwitchesScope() {
    GDevSwitches::Get() = GDevSwitches{};
}

SingletonsScope::SingletonsScope() {
    // Manager pointers obtained before this point are stale afterwards.
    GSingletonRegistry::ResetForTests();
}

SingletonsScope::~SingletonsScope() {
    GSingletonRegistry::ResetForTests();
}

ScreenFactoriesScope::ScreenFactoriesScope() {
    for (int t = 0; t < kScreenTags; ++t) saved.push_back(GSceneManager::GetLayerFactory(t));
}

ScreenFactoriesScope::~ScreenFactoriesScope() {
    // The index in saved is the tag, so both loops must cover the same range; a tag that had no
    // factory gets its empty one back.
    for (int t = 0; t < kScreenTags; ++t) GSceneManager::RegisterLayer(t, saved[t]);
}

EngineStoresScope::~EngineStoresScope() {
    gx::Assets::ClearVirtual();
    gx::CellBook::Purge();
    gx::PuppetStore::Purge();
    gx::FlipbookStore::Purge();
    gx::ImageStore::Purge();
    gx::SceneLoader::Purge();
    gx::LayoutLoader::Purge();
}

PlayerLimitScope::~PlayerLimitScope() {
    GPlayerLimit::Reload();
}

}  // namespace test_support
