// Stamina: 5 points per stage start or wipe-up, one point back every 360 seconds of wall-clock time up
// to 100 (also while the game is closed), refills of 50 that may go above 100.
//
// Every change is written to the save at once. A clock set back before the next recovery time
// re-bases the wait to at most one period from now instead of freezing recovery.
#pragma once

#include <cstdint>

#include "Common/GSingleton.h"
#include "gx/core.h"

class GStrengthManager : public gx::Counted {
  public:
    static constexpr int kTeardownOrder = eTeardownStrengthManager;
    static constexpr int kCeiling = 100;
    static constexpr int kPeriod = 360;  // seconds per point
    static constexpr int kRefill = 50;
    static constexpr int kStageCost = 5;

    GStrengthManager();
    virtual void Tick(float dt) {}

    void Init();
    void Reset() {}
    void Release() {}

    int GetStrengthValue() const { return value; }
    int64_t GetNextStrengthTime() const { return nextTime; }
    void AddStrengthValue(int amount, bool cap);
    void SetNextStrengthTime(int64_t second);
    void UpdataStrength(bool cap);
    // The level select's spend: 5 points, and the countdown starts when the value first drops below 100.
    void SpendStrength(int amount);
    void BuyStrength();
    void Listen_UpdataCallBack();

  protected:
    ~GStrengthManager() override;

  private:
    void Mirror();
    int value = kCeiling;
    int64_t nextTime = 0;
};
