// The whole game on the headless rig with the generated content: a new registry, the fixed clock of the
// recorded runs, the tutorial done.
#pragma once

#include <memory>

#include "Common/Common.h"
#include "Common/GGameApp.h"
#include "Common/GSingleton.h"
#include "gx/rig.h"

namespace bench {

inline std::unique_ptr<gx::TestRig> NewGameRig() {
    GSingletonRegistry::ResetForTests();
    Common::SetFixedClock(1767000000);
    gx::RigOptions o;
    o.assetRoot = SKYBOLT_ASSETS;
    o.searchPaths = GGameApp::SearchPaths();
    auto rig = std::make_unique<gx::TestRig>(o);
    rig->Store().SetInt("game_guide", 63);
    return rig;
}

}  // namespace bench
