// The lottery wheel: up to 20 prize places, one draw out of 10000 with a spinning highlight that
// speeds up, slows down and stops on the prize drawn; ten draws at once do not spin.
//
// GLotteryRules are the costs and grants of the lottery screen: the free draws of the day, one draw
// for 5000 gems, ten for 40000, and what each prize type gives.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gx/node.h"

enum eRandomRewardType {
    RAND_REWARD_GEM = 1,
    RAND_REWARD_LIFE = 2,
    RAND_REWARD_BLAST = 3,
    RAND_REWARD_PLANE_HELP = 4,
    RAND_REWARD_ENERGY = 5,
    RAND_REWARD_NOTHING = 6,
};

enum eGetRandRewardType {
    RAND_FREE = 0,
    RAND_ONE = 1,
    RAND_TEN = 2,
};

struct sRandomReward {
    gx::Visual* node = nullptr;  // the place's node on the lottery screen (not owned)
    int id = 0;                  // prize number
    int rangeMin = 0;
    int rangeMax = 0;
};

class GModuleRandomReward : public gx::Visual {
  public:
    static constexpr int kMaxPlaces = 20;
    static constexpr int kRolls = 10000;

    static GModuleRandomReward* create() { return gx::Make<GModuleRandomReward>(); }

    void AddChild(const sRandomReward& place);
    void SetHighlight(gx::Visual* node) { highlight = node; }
    gx::Visual* GetHighlight() const { return highlight; }
    void SetCurIndex(int index, bool jump);
    gx::Pt GetNextChildPosition();
    void SetSctEffectPosition(gx::Pt world);
    void StartAction();
    void Tick(float dt);
    void EndAction();
    void addCallBackListener(std::function<void()> listener) { endListener = std::move(listener); }

    // One draw with a spin: the prize number, or −1 when no place's range holds the roll (no spin).
    int GetOneRandomRewardIndex();
    // Ten draws, no spin: each matching roll appends its prize number.
    void GetTenRandomRewardIndex(std::vector<int>& out);
    // Prize 1 is never granted: the spin is sent to the place of prize 2. False (and no spin) when
    // the wheel has no place for prize 2.
    bool RetargetToPrizeTwo();
    // The place holding a roll of 0 … 9999, or −1.
    int PlaceForRoll(int roll) const;
    int PlaceOfPrize(int id) const;

    int GetPlaceCount() const { return placeCount; }
    const sRandomReward& GetPlace(int i) const { return places[i < 0 || i >= kMaxPlaces ? 0 : i]; }
    int GetTargetIndex() const { return targetIndex; }
    int GetCurrentIndex() const { return currentIndex; }
    bool IsSpinning() const { return spinning; }
    // Between spins the marker stays on the current slot while the panel moves or scales (its
    // opening animation), instead of where the slot was when it was placed.
    void KeepMarkerOnCurrent();
    int GetFramesLeft() const { return framesLeft; }

  protected:
    ~GModuleRandomReward() override;

  private:
    void MoveToNext();

    sRandomReward places[kMaxPlaces];
    int placeCount = 0;
    gx::Visual* highlight = nullptr;  // not owned
    int targetIndex = -1;
    bool spinning = false;
    int currentIndex = -1;
    int framesLeft = 0;
    int stepFrames = 8;
    int tickId = 0;
    std::function<void()> endListener;
};

namespace GLotteryRules {
constexpr int kOneCost = 5000;
constexpr int kTenCost = 40000;
// Grants a prize (props and gems saved); the GBK text to show, empty for "nothing" or amount ≤ 0.
std::string GiveReward(int prizeType, int amount);
int FreeDrawsLeft();
// Takes the cost of a draw; false (nothing taken) when refused.
bool PayForDraw(int drawType);
inline int FixPrize(int prize) {
    return prize == 1 ? 2 : prize;
}
// "恭喜尾号dddd获得50元话费" with four random digits (GBK).
std::string TickerText();
}  // namespace GLotteryRules
