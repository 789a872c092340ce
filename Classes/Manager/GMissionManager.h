// Daily missions: five missions a day drawn from "Config/Mission_data.csv", judged against the
// daily records of the save store (wiped at the daily rollover), announced with the banner, claimed
// on the missions pop-up, and redrawn one slot at a time for gems a few times a day.
//
// Draws never loop: a draw picks a row at random and, when that mission is already offered, picks
// among the rows that no slot holds. With no such row the slot keeps what it had (empty after the
// rollover), and a refresh is refused before anything is charged.
#pragma once

#include <cstdint>
#include <string>

#include "Common/GSingleton.h"
#include "Common/GameDefine.h"
#include "Data/DBCStorage.h"
#include "Data/DBCStructure.h"

namespace gx {
class Visual;
}

// One daily slot.
struct sMisAndRewardData {
    const sMissionData* mission = nullptr;  // null when empty
    const sRewardData* reward = nullptr;    // may be null
    int32_t state = -1;                     // -1 empty, 0 in progress, 1 claimable, 2 claimed
};

class GMissionManager {
  public:
    static constexpr int kTeardownOrder = eTeardownMissionManager;
    static constexpr const char* kMissionTable = "Config/Mission_data.csv";
    static constexpr int kRefreshCost = 5000;

    GMissionManager();
    virtual ~GMissionManager();

    // ---- table and slots
    void LoadMissionData();
    void InitDailyMissionScted();
    // Draws a new mission for slot i; true when the slot got one. Ignored outside 0 … 4.
    bool RandomMissionByIndex(int index);
    void ClearAllDataDailyMission();
    sMisAndRewardData* GetMisAndRwdDataByIndex(int index);
    bool IsExistingDailyMission(int id) const;
    // True when some row's mission is in no slot (a draw for a filled slot can replace it).
    bool HasUnusedMission() const;
    const DBCStorage<sMissionData>& Table() const { return table; }

    // ---- progress
    int GetLeftNumByData(const sMissionData* mission) const;
    int GetRightNumByData(const sMissionData* mission) const;
    bool BefinishedDailyMission(int index);
    void UpdataDailyMissionState(int index);
    void UpdateAllDailyMissionSate();
    void AddDailyMisRecordNums(int type, int amount);
    bool CanReceiveDailyMission() const;

    // ---- refreshes
    int GetSurplusMisRefreshTimes() const;
    void AddMisRefreshTimes(int n);
    // The whole paid refresh of slot i: refused (nothing changes) without 5000 gems, without a
    // refresh left today, or when no other mission could be drawn; otherwise counts the refresh,
    // takes the gems, draws and reports. True when the slot was redrawn.
    bool RefreshDailyMission(int index);

    // ---- claiming
    std::string GiveReward(int type, int amount);  // GBK text; "" when nothing was granted
    void ReceivedReward(sMisAndRewardData* slot, gx::Visual* screen);
    void UpdataInterfaceRemind();

    virtual void Tick(float dt);
    void Reset() {}
    void Release() {}

  private:
    void FillSlot(int index, const sMissionData* mission);
    bool HeldBySlot(int id) const;

    DBCStorage<sMissionData> table;
    sMisAndRewardData slots[DAILY_MISSION_COUNT];
};
