/*
 * Deals six card amounts, grants the player one of them, reveals others and pays out the rest, all
 * through the shared cards array. RandomAllGemNum has to run first, because the paying methods
 * simply read the amounts it leaves there.
 */
#include "Manager/GPokerManager.h"

#include <cstdlib>

#include "Layer/GScreenHelper.h"
#include "Manager/GGameManager.h"

namespace {
const char kGemText[] = "\xb1\xa6\xca\xafX\xa1\xbe%d\xa1\xbf";  // 宝石X【%d】
}

void GPokerManager::Reset() {
    for (auto& c : cards) c = sPokerCard{0, -1};
}

void GPokerManager::RandomGemNumByIndex(int card) {
    if (card >= 0 && card < 5) {
        cards[card].cardState = -1;
        // The remainder excludes the upper bound, so card 0 gets 100 to 199.
        cards[card].gems = kCardMin[card] + static_cast<int>(lrand48() % (kCardMax[card] - kCardMin[card]));
    } else if (card == 5) {
        ComputeLastGemNum();
    }
}

int GPokerManager::ComputeLastGemNum() {
    long long sum = 0;
    for (int i = 0; i < 5; ++i)
        if (cards[i].gems > 0) sum += cards[i].gems;
    // The first five must be dealt already. They sum to between 60600 and 121195, so this card
    // gets 128805 to 189400.
    cards[5].gems = static_cast<int>(kTotal - sum);
    cards[5].cardState = -1;
    return cards[5].gems;
}

void GPokerManager::RandomAllGemNum() {
    for (int i = 0; i < kCards; ++i) RandomGemNumByIndex(i);
}

int GPokerManager::GetCurGemNumAll() const {
    long long sum = 0;
    for (const auto& c : cards)
        if (c.gems > 0) sum += c.gems;
    return static_cast<int>(sum);
}

int GPokerManager::RecevieRandomGem() {
    const int k = static_cast<int>(lrand48() % 3);
    const int gems = cards[k].gems;
    GScreenHelper::AddItemNum(0, gems, true);
    GSingleton<GGameManager>::Instance()->Updata_Information(1);
    GScreenHelper::Prompt(GScreenHelper::Format(kGemText, gems).c_str(), GScreenHelper::kResultsTextY);
    cards[k].cardState = 1;
    return gems;
}

int GPokerManager::GetSurplusGem() {
    int eligible[kCards];
    int n = 0;
    for (int i = 0; i < kCards; ++i)
        if (cards[i].cardState == -1 && cards[i].gems > 0) eligible[n++] = i;
    if (n == 0) return 0;
    const int pick = eligible[lrand48() % n];
    // State 0 takes the card out of the next draw.
    cards[pick].cardState = 0;
    return cards[pick].gems;
}

void GPokerManager::RecevieAllGem() {
    long long sum = 0;
    for (const auto& c : cards)
        if (c.cardState != 1 && c.gems > 0) sum += c.gems;
    if (sum > 0) GScreenHelper::AddItemNum(0, static_cast<int>(sum), true);
    // Zeroed amounts make a second call pay nothing.
    Reset();
}
