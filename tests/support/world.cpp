/*
 * Turns a set of options into a ready test environment and takes it apart again. The option
 * factories build on one another, so Screens is ContentAt plus two flags, and ContentAt is Content
 * plus a clock. Build puts the scope objects in place before it creates the rig, then runs the
 * steps that need both. Clear empties the same members in its own order, singletons first and
 * player limits last.
 */
#include "support/world.h"

#include <filesystem>

#include "Common/Common.h"
#include "Common/GGameApp.h"
#include "Common/GSingleton.h"
#include "Common/GameDefine.h"
#include "Data/GPlayerLimit.h"
#include "Manager/GGameManager.h"
#include "Manager/GSaveManager.h"

namespace test_support {

WorldOptions WorldOptions::Fixtures(const std::string& folder) {
    WorldOptions o;
    o.assetRoot = std::string(SKYBOLT_FIXTURES) + "/" + folder;
    return o;
}

WorldOptions WorldOptions::Content() {
    WorldOptions o;
    o.assetRoot = SKYBOLT_ASSETS;
    o.gameSearchPaths = true;
    return o;
}

WorldOptions WorldOptions::ContentAt(int64_t clock, int64_t clockMicros) {
    WorldOptions o = Content();
    o.clock = clock;
    o.clockMicros = clockMicros;
    return o;
}

WorldOptions WorldOptions::Screens(int64_t clock, int64_t clockMicros) {
    WorldOptions o = ContentAt(clock, clockMicros);
    o.playerLimits = true;
    o.loginTaken = true;
    return o;
}

bool HaveContent(std::initializer_list<const char*> files) {
    namespace fs = std::filesystem;
    // Stops at the first missing file; an empty list counts as present.
    for (const char* f : files)
        if (!fs::exists(fs::path(SKYBOLT_ASSETS) / f)) return false;
    return true;
}

void World::Build() {
    // Set before any work, so Clear also undoes a Build that stopped halfway; resetting a scope
    // that was never filled does nothing.
    built = true;
    if (options.playerLimits)
        playerLimits.emplace();  // first in, last out: read from the root that comes back
    singletons.emplace();
    devSwitches.emplace();
    screenFactories.emplace();
    assets.emplace();
    stores.emplace();
    // Tests whether a time was given, not its value: a clock of 0 is still fixed at 0.
    if (options.clock)
        clock.emplace(*options.clock, options.clockMicros);
    else
        clock.emplace();  // a test that fixes the clock itself gets the system clock back
    if (options.seed)
        seed.emplace(*options.seed);
    else
        seed.emplace();
    gx::RigOptions r;
    r.assetRoot = options.assetRoot;
    if (options.gameSearchPaths) r.searchPaths = GGameApp::SearchPaths();
    r.captureLog = options.captureLog;
    rig = std::make_unique<gx::TestRig>(r);
    if (options.playerLimits) GPlayerLimit::Reload();  // not what an earlier test cached
    // Must follow the clock scope, since the reward is stamped with the game's current time.
    if (options.loginTaken)
        GSingleton<GSaveManager>::Instance()->conRewardTime = Common::GetCurTimeBySecond();
    for (int step : options.loadSteps) GSingleton<GGameManager>::Instance()->Game_Init(step);
    if (options.tutorialDone) GSingleton<GSaveManager>::Instance()->AddGuideByIndex(eGuideIndexAll);
    if (options.stage) {
        gx::Runner::Get().SetDesign(gx::Extent{480, 800});
        stage = gx::Stage::Create();
        gx::Runner::Get().Start(stage);
        rig->Step(1);
        root = new gx::Visual();
        stage->Attach(root, 0);
        // Drops the creator's reference; the stage keeps the node, so root is a borrowed pointer
        // that Clear only nulls.
        root->Release();
    }
}

void World::Clear() {
    if (!built) return;
    built = false;
    singletons.reset();  // the managers first, while the rig still holds the stage
    stage = nullptr;
    root = nullptr;
    rig.reset();
    stores.reset();
    seed.reset();
    clock.reset();
    assets.reset();
    screenFactories.reset();
    devSwitches.reset();
    playerLimits.reset();
}

}  // namespace test_support
