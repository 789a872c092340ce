// The six face-down cards of the results screen: amounts that always add up to 250000, of which the
// player always gets one of the three small cards, whichever card was touched.
#pragma once

#include "Common/GSingleton.h"
#include "gx/core.h"

struct sPokerCard {
    int gems = 0;
    int cardState = -1;  // -1 face down, 1 taken by the player, 0 revealed
};

class GPokerManager : public gx::Counted {
  public:
    static constexpr int kTeardownOrder = eTeardownPokerManager;
    static constexpr int kCards = 6;
    static constexpr int kTotal = 250000;
    static constexpr int kCardMin[5] = {100, 200, 300, 10000, 50000};
    static constexpr int kCardMax[5] = {200, 400, 600, 20000, 100000};

    GPokerManager() = default;
    virtual void Tick(float) {}
    void Init() {}
    void Release() {}

    void Reset();
    void RandomGemNumByIndex(int card);
    int ComputeLastGemNum();
    void RandomAllGemNum();
    int GetCurGemNumAll() const;
    // The player's card: granted and saved, the gem displays refreshed, "宝石X【n】" shown.
    int RecevieRandomGem();
    // One face-down card with gems, chosen at random, is revealed; its amount (0 when none is left).
    int GetSurplusGem();
    void RecevieAllGem();

    const sPokerCard& GetCard(int i) const { return cards[i < 0 || i >= kCards ? 0 : i]; }

  protected:
    ~GPokerManager() override = default;

  private:
    sPokerCard cards[kCards];
};
