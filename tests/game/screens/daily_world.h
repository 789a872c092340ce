// Shared set-up of the daily login and lottery tests: the generated content, a save in memory, a fixed
// clock placed on local calendar days, and the real cover when a screen is needed.
#pragma once

#include <ctime>

#include "Layer/GCoverLayer.h"
#include "Layer/GScreenHelper.h"
#include "Manager/GDailyRewardManager.h"
#include "Manager/GItemManager.h"
#include "game/screens/progress_world.h"

namespace daily_world {

// Seconds of a local date and time.
inline int64_t LocalTime(int year, int month, int day, int hour = 12, int minute = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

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
