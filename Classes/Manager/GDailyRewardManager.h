// The consecutive-login reward and the start of a new game day.
//
// The game day changes when the day's login reward is taken (there is no midnight timer): the claim
// grants the reward of the streak day and, on the first claim of a calendar day, runs the rollover
// that starts every daily counter afresh (wipe-ups, free draws, mission refreshes, the daily missions
// and the reward counters). The streak grows by one per consecutive day up to 7 and stays there; a
// skipped day starts it again at 1.
//
// The clock can be moved by the player. Within the boot of the last claim the game measures the time
// since that claim on the boot clock, which the player cannot set, so moving the wall clock back and
// forth neither pays again nor rolls the day over again. In a later boot only the wall clock is known:
// a step back of less than a day behind the last claim is still that claim's day; a clock found
// further behind (most likely one that was far ahead at the claim and has been put right) restarts the
// streak and makes the present moment the last claim, so the next calendar day is an ordinary new day
// (nobody is locked out for more than a day). The calendar day of the latest claim ever is never paid
// twice.
#pragma once

#include <functional>
#include <string>

#include "Common/GSingleton.h"
#include "Data/DBCStorage.h"
#include "Data/DBCStructure.h"
#include "gx/core.h"

class GDailyRewardManager : public gx::Counted {
  public:
    static constexpr int kTeardownOrder = eTeardownDailyRewardManager;
    static constexpr const char* kTable = "Config/DailyReward_data.csv";
    static constexpr int kMaxDay = 7;

    GDailyRewardManager();
    virtual void Tick(float) {}
    void Reset() {}
    void Release() {}

    bool Init(const std::string& table = kTable);
    const DBCStorage<sDailyRewardData>& GetTable() const { return rewardTable; }
    // The first row for a streak day 1 … 7 (null otherwise or when the table has none).
    const sDailyRewardData* GetRowByDay(int day) const;

    // Grants the row of a streak day (days outside 1 … 7 grant nothing).
    void ReceviedReward(int day, int factor);
    // Each reward pair × factor; with factor 1 the row's text floats over the current screen.
    void ReceviedReward(const sDailyRewardData* row, int factor);
    // Gems, lives, bombs, wingman help or energy, saved at once; other types nothing.
    static void GiveDailyReward(int rewardType, int amount);

    // The streak day to reward now, or 0 when nothing is due. Asking twice gives the same answer:
    // the saved streak only moves at the claim. A clock found behind the last claim re-bases (see top).
    int ComputeConLandingDay();
    // "Now" for the daily login: within the boot of the last claim, that claim's time plus the real time
    // since (the boot clock, which moving the wall clock does not change); otherwise the wall clock.
    int64_t DailyNow() const;
    // The claim of the login screen: the reward of the due day × factor, the rollover on the first
    // claim of a calendar day, then the streak and the claim time, all in one write of the save.
    // False (nothing happens) when no reward is due.
    bool ClaimDailyReward(int factor);
    // Every daily counter back to zero and five new daily missions (written at once).
    void RollOverDay();

  protected:
    ~GDailyRewardManager() override = default;

  private:
    DBCStorage<sDailyRewardData> rewardTable;
};
