// The reward counters: buttons on several screens that count one step per tap and grant their prize
// (a good, an upgrade level, a revive, or a day count) when they reach their maximum; the gem counter
// grants gems on every step. Progress and the day counts live in the save store.
#pragma once

#include <functional>

#include "Common/GSingleton.h"
#include "Common/GameDefine.h"
#include "gx/core.h"

class GBaseLayer;

class GVideoManager : public gx::Counted {
  public:
    static constexpr int kTeardownOrder = eTeardownVideoManager;
    static constexpr int kLastIndex = VIDEO_PROP_RELIVE;  // 18

    GVideoManager();
    virtual void Tick(float dt);
    void Reset() {}
    void Release() {}

    static bool ValidIndex(int i) { return i >= 0 && i <= kLastIndex; }
    // The screen tag whose button drives a counter (cover, upgrade pop-up, level select, lottery, goods
    // prompt); -1 for the gem counter, whose gem shop never opens.
    // A step reaches the screen that asked for it only while that screen is the counter's owner
    // (GBaseLayer::RefreshAfterVideo).
    static int OwnerTagOf(int index);

    // ---- one step
    void StartOnlineVideo(GBaseLayer* screen, int index);
    void OnlineVideoSuccess();
    void OnlineVideoFail() {}
    void AddNumValueByIndex(int index, int steps);
    void DoneVideoByIndex(int index);
    void GiveGemByTimes(int progress);
    void UpdataInterface(int index);
    void UpdataInterfaceAfterDone(int index);

    // ---- counters
    static int GetMaxNumByIndex(int index);
    int GetCurNumByIndex(int index) const;
    int GetPendingIndex() const { return pendingIndex; }

    // ---- daily limits
    bool CanAddGemByVideo() const;
    bool CanWipeUpByVideo() const;
    bool CanRewardByVideo() const;
    bool CanAddStrengthByVideo() const;
    bool CanReliveByVideo() const;
    // Whether today's limit still lets this counter step (counters without a limit: always).
    bool CanStepToday(int index) const;

    static int GetWipeUpByVideoMax() { return 6; }
    static int GetRewardByVideoMax() { return 6; }
    static int GetAddStrengthByVideoMax() { return 2; }
    static int GetReliveByVideoMax() { return 10; }
    static int GetAddGemByVideoMax() { return 10; }
    static int GetAddGemNumByVideo() { return 1000; }
    static int GetStrongByVideoMax() { return 6; }

  protected:
    ~GVideoManager() override;

  private:
    void RefreshOwner(int index, bool done);

    int pendingIndex = -1;
    GBaseLayer* pendingScreen = nullptr;  // not owned; set only during one step
};
