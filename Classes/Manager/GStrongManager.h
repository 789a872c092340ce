// The seven upgrade lines: levels 0 … 10, gem costs, effect values and the upgrade screen's texts.
#pragma once

#include <string>
#include <utility>

#include "Common/GSingleton.h"

// The values index levels[], so they run from 0 without gaps and STRONG_COUNT stays last as the
// array size. GVideoManager reaches a line by subtracting VIDEO_ATK from a counter index, so this
// order must also match the order of its upgrade counters.
enum eStrongLv {
    STRONG_ATK = 0,
    STRONG_ENERGY = 1,
    STRONG_ERUPTION = 2,
    STRONG_BLAST = 3,
    STRONG_FRIEND = 4,
    STRONG_GEM = 5,
    STRONG_PLANE_HELP = 6,
    STRONG_COUNT = 7,
};

class GStrongManager {
  public:
    static constexpr int kTeardownOrder = eTeardownStrongManager;
    static constexpr int kMaxLevel = 10;

    GStrongManager();
    virtual ~GStrongManager();
    virtual void Tick(float dt);

    void Init();
    void Reset() {}
    void Release() {}

    // Accepts 0 to 6. STRONG_COUNT itself is refused, because it is one past the end of levels[].
    static bool ValidKind(int kind) { return kind >= 0 && kind < STRONG_COUNT; }
    static const char* ItemName(int kind);  // GBK; "" outside the kinds
    static const char* ReportId(int kind);  // "21" …; "" outside the kinds

    int GetLvByStrongLv(int kind) const;
    bool CanStrongLvLvUp(int kind) const;
    bool WasStrongLvEverLvUp(int kind) const;
    int GetCostByStrongLv(int kind) const;
    int GetMaxCostByStrongLv(int kind) const;
    bool CanStrongAny() const;
    bool CanLvUpStrongLvFromVideo(int kind) const;

    int GetAtkByStrong() const;
    float GetEruptionByStrong() const;
    std::pair<int, int> GetBlastByStrong() const;
    std::pair<int, int> GetFriendLvByStrong() const;
    int GetGemLvByStrong() const;
    float GetPlaneHelpByStrong() const;
    std::pair<int, int> GetEnergyByStrong() const { return {0, 0}; }

    std::string GetStrongCurLvString(int kind) const;   // GBK
    std::string GetStrongNextLvString(int kind) const;  // GBK

    bool StartLevelUpStrongLv(int kind);
    void LevelUpStrongLvByIndex(int kind);
    bool LevelUpStrongLvFromVideo(int kind);

  private:
    std::string LevelText(int kind, int row, bool next) const;
    // One level per line, indexed by eStrongLv, so a kind has to pass ValidKind before it is used
    // here. A new manager starts with all lines at level 0.
    int levels[STRONG_COUNT] = {0, 0, 0, 0, 0, 0, 0};
};
