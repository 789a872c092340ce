// Achievements: permanent goals read from "Config/Achievement_data.csv", judged against the
// achievement records of the save store, announced with the banner the moment they are reached,
// and claimed on the achievements pop-up for up to three rewards of "Config/Reward_data.csv".
//
// The manager also owns the reward table (daily missions look their rewards up here) and the
// condition rules shared with the daily missions: progress and target of a (type, P1, P2, P3)
// condition, judged against either the achievement set or the daily set of the save store.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/GSingleton.h"
#include "Common/GameDefine.h"
#include "Data/DBCStorage.h"
#include "Data/DBCStructure.h"
#include "gx/core.h"

namespace gx {
class Visual;
}

// One entry of the achievement list.
struct sAchAndRewardData {
    int32_t id = 0;                                 // the achievement id
    const sAchievementData* achievement = nullptr;  // its row
    const sRewardData* reward = nullptr;            // null when the reward row is missing
    int32_t state = -1;                             // -1 new, 0 in progress, 1 claimable, 2 claimed
};

// Which set of records a condition is judged against.
enum eRecordSet {
    eRecordSetAchievement = 0,
    eRecordSetDailyMission = 1,
};

class GAchievementManager : public gx::Counted {
  public:
    static constexpr int kTeardownOrder = eTeardownAchievementManager;
    static constexpr const char* kAchievementTable = "Config/Achievement_data.csv";
    static constexpr const char* kRewardTable = "Config/Reward_data.csv";
    static constexpr int kKeyModulus = 10000;

    GAchievementManager();

    // ---- tables and the list
    void LoadData();
    void AddToAchievementDataList(const sAchievementData* row);
    const sRewardData* GetAchRewardData(int id) const;
    const std::map<int, sAchAndRewardData*>& GetAchDataList() const { return achList; }
    const std::vector<sAchAndRewardData*>& GetAchDataVector() const { return achVector; }
    void UpdataAchDataVector();  // claimable entries first, then the rest, each group in key order
    sAchAndRewardData* GetAchDataByKey(int key) const;
    const DBCStorage<sAchievementData>& AchievementTable() const { return achTable; }
    const DBCStorage<sRewardData>& RewardTable() const { return rewardTable; }

    // ---- progress
    int GetLeftNumByData(const sAchievementData* row) const;
    int GetRightNumByData(const sAchievementData* row) const;
    bool BefinishedAchievement(const sAchAndRewardData* entry) const;
    void UpdateAchievementState(sAchAndRewardData* entry);
    void UpdateAllAchievementSate();
    void AddAchRecordNums(int type, int amount);
    bool CanReceiveAchievement() const;

    // ---- announcing and claiming
    void OpenAchPrompt(gx::Visual* screen);
    void UpdataInterfaceRemind();
    std::string GiveReward(int type, int amount);  // GBK text; "" when nothing was granted
    void ReceivedReward(sAchAndRewardData* entry, gx::Visual* screen);

    void Init() {}
    void Reset() {}
    virtual void Tick(float dt);
    // Deletes every entry and empties both lists (the tables stay).
    void Release();

    // ---- the condition rules (also used by the daily missions)
    static int ConditionProgress(eRecordSet set, int type, int p1, int p2, int p3);
    static int ConditionTarget(int type, int p1, int p2, int p3);
    // Grants one reward pair and returns its text (GBK); nothing and "" for an amount ≤ 0 or a type
    // outside 1 … 5.
    static std::string GrantReward(int type, int amount);
    // The three pairs of a reward row, granted in order and joined with "," (GBK).
    static std::string GrantRewardRow(const sRewardData& reward);
    // Shows a GBK text as floating text on the current screen.
    static void ShowRewardText(const std::string& gbkText);
    // Refreshes the cover's reminder marks when the cover is the current screen.
    static void RefreshCoverReminders();

  protected:
    ~GAchievementManager() override;

  private:
    DBCStorage<sAchievementData> achTable;
    DBCStorage<sRewardData> rewardTable;
    std::map<int, sAchAndRewardData*> achList;  // key = id mod 10000; owns the entries
    std::vector<sAchAndRewardData*> achVector;  // the same entries in display order
};
