// Shared set-up of the countdown, tutorial, help and wipe-up tests: the generated content, a fresh
// save in memory, a fixed clock, and every link and hook the real game fills at start-up.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Common/Common.h"
#include "Common/GGameApp.h"
#include "Common/GPromptText.h"
#include "Data/GPlayerLimit.h"
#include "Layer/GGuideLayer.h"
#include "Layer/GHelpLayer.h"
#include "Layer/GMainLayer.h"
#include "Layer/GPauseLayer.h"
#include "Layer/GScreenHelper.h"
#include "Layer/GStrongLayer.h"
#include "Layer/GWipeUpLayer.h"
#include "Manager/GDropManager.h"
#include "Manager/GEffectManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GRefreshManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "Manager/GWipeUpManager.h"
#include "Object/GFriendPlane.h"
#include "Object/GSelfPlaneWeapon.h"
#include "gx/gx.h"
#include "gx/rig.h"
#include "support/screen_world.h"

namespace menu_world {

// In seconds: a refill due at kNow + 100 reads "01:40" on the level select while the clock still
// stands at kNow.
constexpr int64_t kNow = 1767000000;

inline bool HaveContent() {
    namespace fs = std::filesystem;
    return fs::exists(fs::path(SKYBOLT_ASSETS) / "Scene/scene_sweeping.json") &&
           fs::exists(fs::path(SKYBOLT_ASSETS) / "Scene/Layer_guide_1.ExportJson");
}

using test_support::FindKid;
using test_support::FindPrompt;

class Fixture : public test_support::ScreenWorld {
  protected:
    Fixture() : ScreenWorld(test_support::WorldOptions::Screens(kNow, 250000), AllLoadSteps()) {}
    void SetUp() override {
        // GTEST_SKIP returns from SetUp here, so the base set-up is not run and the test body is
        // skipped.
        if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
        ScreenWorld::SetUp();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a skipped SetUp; without a rig there is nothing to
        // take down.
        if (!rig) return;
        ScreenWorld::TearDown();
        gx::Prefs::Get().UseMemory();
    }

    static GWipeUpManager* WipeUp() { return GSingleton<GWipeUpManager>::Instance(); }
    static int Stock(int index) { return GScreenHelper::GetItemNum(index); }
    // True means only that the control exists and a touch was sent to its position, not that it
    // reacted: tapping a tab that is already selected also returns true. Null gives false, so
    // ASSERT_TRUE stops the test. The single step afterwards lets the game run once before the
    // caller checks the result.
    bool TapOn(gx::Control* c) {
        if (!c) return false;
        rig->Tap(c->WorldPos());
        rig->Step(1);
        return true;
    }
    int ButtonSounds() const {
        int n = 0;
        // The comparison adds 1 for an exact match and 0 otherwise. The count covers the whole
        // recorded list, so call ClearCalls first to count from a given point.
        for (const auto& c : rig->Audio().Calls()) n += c == "PlayCue Eft_button.ogg";
        return n;
    }
    // The daily limit as the player-limits table gives it.
    void SetDailyLimit(int limit) {
        // The limit lands in the fifth column: SetDailyLimit(2) gives the row 100,0,0,0,2,1,3,
        // with one free draw and three mission refreshes.
        gx::Assets::PutVirtual(
            "Config/PlayerLimit_data.csv",
            "INT,INT,INT,INT,INT,INT,INT\n"
            "id,selector,extraScorePercent,extraGemPercent,wipeUpDailyLimit,freeDrawDailyLimit,"
            "missionRefreshDailyLimit\n"
            "100,0,0,0," +
                std::to_string(limit) + ",1,3\n");
        // Must follow PutVirtual, so that the reload finds the new table.
        GPlayerLimit::Reload();
    }
};

}  // namespace menu_world
