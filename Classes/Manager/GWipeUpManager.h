// The wipe-up: a stage cleared once can be cleared at once from the level select for 5 stamina,
// a few times a day, and yields a random selection of that stage's loot ("Config/WipeUp_data.csv").
//
// The level select owns the flow and its messages (limit, stamina, grade-5 pass, the result pop-up);
// this manager decides whether a stage may be wiped up, rolls the loot and grants it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Common/GSingleton.h"
#include "Data/DBCStorage.h"
#include "Data/DBCStructure.h"
#include "gx/core.h"

// One loot entry of a row: a view of its three columns.
struct sWipeUpElementData {
    int32_t chance = 0;
    int32_t type = 0;  // eRewardType: 1 gems, 2 lives, 3 bombs, 4 wingman help, 5 energy
    int32_t num = 0;
};

class GWipeUpManager : public gx::Counted {
  public:
    static constexpr int kTeardownOrder = eTeardownWipeUpManager;
    static constexpr int kStages = 45;
    static constexpr int kEntries = 5;
    static constexpr const char* kTableFile = "Config/WipeUp_data.csv";

    GWipeUpManager();

    bool Init(const std::string& path);
    virtual void Tick(float) {}
    void Reset() {}
    void Release() {}

    // Today's count below the daily limit, and the stage (1 … 45) passed.
    bool CanWipeUp(int stage) const;
    // Today's count + n (the save store refuses a count above the limit); the new count.
    int AddWipeUpTmsByValue(int n);
    // Rolls the stage's five entries, grants every dropped one and returns them in order. Empty for a
    // stage outside 1 … 45 or without a row.
    std::vector<sWipeUpElementData> StartWipeUpForCheckPointIndex(int stage);
    // Gems, lives, bombs, wingman help or energy for types 1 … 5 and an amount above 0; else nothing.
    static void GiveReward(const sWipeUpElementData& entry);
    // The day changed (the daily rollover): today's count goes back to 0.
    void ResetDailyWipeUpTimes();

    static sWipeUpElementData Entry(const sWipeUpData& row, int k);  // k = 0 … 4
    const DBCStorage<sWipeUpData>& Table() const { return table; }
    // Tests lay a table over the content.
    bool LoadFromText(const std::string& csv) { return table.LoadFromText(csv, kTableFile); }

  protected:
    ~GWipeUpManager() override;

  private:
    DBCStorage<sWipeUpData> table;
};
