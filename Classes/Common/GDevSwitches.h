// What a developer run may change in the game, and what it may watch. Off and empty by default, never
// saved: the game plays the same when nothing sets them (the shipped library has nothing that does).
#pragma once

// Sees each battle as it starts (a replay records it, or checks it against the recording).
class GBattleWatcher {
  public:
    virtual void BattleStarts(int stage, int mode, int plane) = 0;

  protected:
    ~GBattleWatcher() = default;
};

struct GDevSwitches {
    static GDevSwitches& Get() {
        static GDevSwitches s;
        return s;
    }
    bool invulnerable = false;  // hits on the player are counted but do no harm
    int hitsTaken = 0;          // hits on the player plane since the battle started (counted always)
    // Installed by the developer tools while they watch; kept when the switches are reset.
    static inline GBattleWatcher* watcher = nullptr;
};
