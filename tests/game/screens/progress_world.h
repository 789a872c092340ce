// Shared set-up of the achievement and daily-mission tests: the generated content (or small tables
// laid over it), a fresh save store in memory, a fixed clock and a current screen to announce on.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Common/Common.h"
#include "Common/GGameApp.h"
#include "Common/GPromptText.h"
#include "Data/GPlayerLimit.h"
#include "Layer/GBaseLayer.h"
#include "Manager/GAchievementManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GMissionManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "gx/assets.h"
#include "gx/data.h"
#include "gx/puppet.h"
#include "gx/rig.h"
#include "support/world.h"

namespace progress_world {

// A bare main screen that records the shared-display updates it receives.
class HostScreen : public GBaseLayer {
  public:
    bool EnterNextScene() override { return true; }
    bool BackPreviousScene() override { return true; }
    void UpdateInformation(int bits) override { info |= bits; }
    int info = 0;
};

inline GBaseLayer* MakeHostScreen() {
    return gx::Make<HostScreen>();
}

inline bool HaveContent() {
    return gx::Assets::Exists(std::string(SKYBOLT_ASSETS) + "/Config/Achievement_data.csv");
}

class Fixture : public test_support::World {
  protected:
    // The generated content, a save in memory, the clock at 2025-12-29 09:20 UTC.
    Fixture() : World(Options()) {}
    static test_support::WorldOptions Options() {
        test_support::WorldOptions o = test_support::WorldOptions::ContentAt(1767000000, 250000);
        o.playerLimits = true;
        return o;
    }
    void SetUp() override {
        if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
        World::SetUp();
    }
    void TearDown() override {
        if (!rig) return;
        World::TearDown();
        gx::Prefs::Get().UseMemory();
    }

    // Loads the three tables as load step 0 does and restores the daily slots from the save.
    void LoadTables() {
        Ach()->LoadData();
        Mis()->LoadMissionData();
        Mis()->InitDailyMissionScted();
    }
    // A running main screen (tag = the cover's) that the banner and floating texts go to.
    HostScreen* ShowHost() {
        gx::PuppetStore::AddFile("Scene/ani_Prompt.ExportJson");
        GSceneManager::RegisterLayer(kHostTag, &MakeHostScreen);
        GSingleton<GSceneManager>::Instance()->Enter_Scene(static_cast<eSceneTag>(kHostTag));
        rig->Step();
        return dynamic_cast<HostScreen*>(GSingleton<GSceneManager>::Instance()->Get_CurMainLayer());
    }
    // The banner's clip index while it shows, else -1.
    static int BannerShowing() {
        gx::Puppet* p = GSingleton<GGameManager>::Instance()->GetPromptArmature();
        return p && p->Shown() ? p->ClipIndex() : -1;
    }

    static GAchievementManager* Ach() { return GSingleton<GAchievementManager>::Instance(); }
    static GMissionManager* Mis() { return GSingleton<GMissionManager>::Instance(); }
    static GSaveManager* Save() { return GSingleton<GSaveManager>::Instance(); }
    // The gem balance as the game sees it: the item manager's when it runs, else the save store's.
    static int Gems() {
        if (GItemManager* items = GSingleton<GItemManager>::Peek()) return items->GetItemNum(ITEM_NUM_GEM);
        return Save()->GetPropNum(ITEM_NUM_GEM);
    }
    static void SetGems(int n) {
        if (GItemManager* items = GSingleton<GItemManager>::Peek())
            items->AddItemNum(ITEM_NUM_GEM, n - Gems(), true);
        else
            Save()->SavePropNum(ITEM_NUM_GEM, n);
    }

    static constexpr int kHostTag = eSceneTagCover;
};

}  // namespace progress_world
