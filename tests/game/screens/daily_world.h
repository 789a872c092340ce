// Shared set-up of the daily login and lottery tests: the generated content, a save in memory, a fixed
// clock placed on local calendar days, and the real cover when a screen is needed.
#pragma once

#include "Layer/GCoverLayer.h"
#include "Layer/GScreenHelper.h"
#include "Manager/GDailyRewardManager.h"
#include "Manager/GItemManager.h"
#include "game/screens/progress_world.h"
#include "support/local_time.h"

namespace daily_world {

using test_support::LocalTime;

class Fixture : public progress_world::Fixture {
  protected:
    void SetUp() override {
        progress_world::Fixture::SetUp();
        if (!rig) return;
        savedCover = GSceneManager::GetLayerFactory(eSceneTagCover);
        LoadTables();
        GSingleton<GGameManager>::Instance()->Game_Init(eLoadStepTables);
    }
    void At(int64_t t) { clock->MoveTo(t, 250000); }
    static GDailyRewardManager* Daily() { return GSingleton<GDailyRewardManager>::Instance(); }
    static int Stock(int index) { return GSingleton<GItemManager>::Instance()->GetItemNum(index); }
    static void SetStock(int index, int n) {
        GSingleton<GItemManager>::Instance()->AddItemNum(index, n - Stock(index), true);
    }
    // The real cover after the loading steps it needs; the opening animations are left to run.
    GCoverLayer* OpenCover() {
        GSceneManager::RegisterLayer(eSceneTagCover, savedCover);
        GGameManager* g = GSingleton<GGameManager>::Instance();
        for (int step : {eLoadStepCommon, eLoadStepPlanes, eLoadStepSceneAnimations}) g->Game_Init(step);
        GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagCover, eChangeSceneEffectNone);
        rig->Step(2);
        return dynamic_cast<GCoverLayer*>(GSingleton<GSceneManager>::Instance()->Get_CurMainLayer());
    }

    GSceneManager::LayerFactory savedCover = nullptr;
};

}  // namespace daily_world
