// The whole game on the headless rig with the generated content, played by the autoplay pilot.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Common/Common.h"
#include "GAutoPilot.h"
#include "Common/GDevSwitches.h"
#include "Common/GGameApp.h"
#include "GReplay.h"
#include "Manager/GSceneManager.h"
#include "gx/rig.h"
#include "support/world.h"

namespace pilot_run {

inline bool HaveContent() {
    namespace fs = std::filesystem;
    return fs::exists(fs::path(SKYBOLT_ASSETS) / "Scene/scene_cover.json") &&
           fs::exists(fs::path(SKYBOLT_ASSETS) / "Config/CheckPoints_data.csv");
}

class PilotRun : public test_support::World {
  protected:
    PilotRun() : World(Options()) {}
    // The generated content with the clock fixed at 2025-12-29 09:20 UTC.
    static test_support::WorldOptions Options() {
        test_support::WorldOptions o = test_support::WorldOptions::Content();
        o.clock = 1767000000;
        return o;
    }
    void SetUp() override {
        if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
        Fresh();
    }
    void TearDown() override {
        GAutoPilot::Get().Stop();
        GReplay::Get().Stop();
        Common::SetSeedHook(nullptr);
        World::TearDown();
    }
    // A new director, registry and in-memory save; the tutorial done, the clock fixed.
    void Fresh() {
        GAutoPilot::Get().Stop();
        World::TearDown();
        World::SetUp();
        rig->Store().SetInt("game_guide", 63);
    }
    // The pilot started for one battle through the cover's mode button, the plane invulnerable until
    // the test lets it fall.
    static GAutoPilot& StartOneBattle(int coverMode, bool useProps = true) {
        GDevSwitches::Get().invulnerable = true;
        GAutoPilot::Options o;
        o.coverMode = coverMode;
        o.battles = 1;
        o.useProps = useProps;
        GAutoPilot& pilot = GAutoPilot::Get();
        pilot.Start(o);
        return pilot;
    }
    int Tag() const {
        GSceneManager* sm = GSingleton<GSceneManager>::Peek();
        return sm ? sm->Get_CurMainLayerTag() : -1;
    }
    // Launches and lets the pilot play until it is done (or `frames` frames passed); whether it finished.
    bool PlayUntilDone(int frames) {
        bool done = false;
        GAutoPilot::Get().onDone = [&done] { done = true; };
        rig->Launch(GGameApp::Get());
        for (int i = 0; i < frames && !done; ++i) rig->Step();
        GAutoPilot::Get().onDone = nullptr;
        return done;
    }
};

// Long runs are left to the optimised build: the sanitizer build plays one stage of each kind.
inline bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

}  // namespace pilot_run
