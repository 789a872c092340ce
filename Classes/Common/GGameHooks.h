// Calls from the application frame into managers and screens that live in other folders.
//
// The frame cannot include those classes, so each owner plugs its function in here at start-up
// (a file-scope `static GAutoRegister reg([] { GameHooks().x = …; });` in its own .cpp; the game
// library is linked whole, so such registrations always run). An empty slot keeps the fallback
// written beside it.
#pragma once

#include <functional>

namespace gx {
class Visual;
}
class GBaseLayer;

struct GGameHooks {
    // ---- progression, load step 0 (empty: nothing)
    std::function<void()> achievementLoadData;           // GAchievementManager::LoadData
    std::function<void()> missionLoadMissionData;        // GMissionManager::LoadMissionData
    std::function<void()> missionInitDailyMissionScted;  // GMissionManager::InitDailyMissionScted
    // ---- progression, record changes in the save store (empty: nothing)
    std::function<void()> achievementUpdateAllState;  // GAchievementManager::UpdateAllAchievementSate
    std::function<void()> missionUpdateAllState;      // GMissionManager::UpdateAllDailyMissionSate
    std::function<void(int type, int amount)>
        achievementAddRecordNums;                                    // GAchievementManager::AddAchRecordNums
    std::function<void(int type, int amount)> missionAddRecordNums;  // GMissionManager::AddDailyMisRecordNums
    // ---- battle
    std::function<void()> dropStartInit;  // GDropManager::StartInit, load step 7 (empty: nothing)
    // GItemManager stocks (empty: the save store's counts are used and written directly)
    std::function<int(int index)> itemGetNum;
    std::function<void(int index, int delta, bool save)> itemAddNum;
    // ePropState of the player plane, or -1 when there is no player plane (empty: -1)
    std::function<int()> playerPropState;
    // GVideoManager::GetStrongByVideoMax (empty: 6)
    std::function<int()> strongByVideoMax;
};

GGameHooks& GameHooks();

struct GAutoRegister {
    explicit GAutoRegister(void (*fn)()) { fn(); }
};
