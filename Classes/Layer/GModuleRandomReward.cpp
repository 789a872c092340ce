/*
 * Draws lottery prizes by roll ranges, spins a highlight over the prize places, and holds the
 * rules for paying and granting. A single draw picks the place first, then starts a spin that has
 * to end there; a per-frame tick moves the highlight until it reaches the target and then calls
 * the listener. Two numberings are in use: currentIndex and targetIndex are slots in places, while
 * the draws return prize numbers. Places must be added before drawing.
 */
#include "Layer/GModuleRandomReward.h"

#include <cstdio>
#include <cstdlib>

#include "Common/GUsageReport.h"
#include "Data/GPlayerLimit.h"
#include "Layer/GScreenHelper.h"
#include "Manager/GGameManager.h"
#include "Manager/GSaveManager.h"

GModuleRandomReward::~GModuleRandomReward() {
    StopTicks();
}

void GModuleRandomReward::AddChild(const sRandomReward& place) {
    if (placeCount >= kMaxPlaces) return;
    places[placeCount++] = place;
}

int GModuleRandomReward::PlaceOfPrize(int id) const {
    for (int i = 0; i < placeCount; ++i)
        if (places[i].id == id) return i;
    return -1;
}

// Ranges include rangeMin and exclude rangeMax: with 0 to 100 and 100 to 300, roll 100 falls in
// the second. The first match wins if ranges overlap, and a gap gives -1.
int GModuleRandomReward::PlaceForRoll(int roll) const {
    for (int i = 0; i < placeCount; ++i)
        if (places[i].rangeMin <= roll && roll < places[i].rangeMax) return i;
    return -1;
}

void GModuleRandomReward::SetCurIndex(int index, bool jump) {
    targetIndex = index;
    if (!jump) return;
    const int at = PlaceOfPrize(index + 1);
    if (at < 0) return;
    currentIndex = at;
    if (places[at].node) SetSctEffectPosition(places[at].node->WorldPos());
}

gx::Pt GModuleRandomReward::GetNextChildPosition() {
    if (placeCount <= 0) return {};
    // Each call advances the slot, wrapping after the last; from the initial -1 it goes to slot 0.
    currentIndex = (currentIndex + 1) % placeCount;
    if (currentIndex < 0) currentIndex = 0;
    gx::Visual* node = places[currentIndex].node;
    return node ? node->WorldPos() : gx::Pt{};
}

void GModuleRandomReward::SetSctEffectPosition(gx::Pt world) {
    if (!highlight) return;
    gx::Visual* parent = highlight->Parent();
    highlight->SetPos(parent ? parent->ToLocal(world) : world);
}

void GModuleRandomReward::KeepMarkerOnCurrent() {
    if (spinning || currentIndex < 0 || currentIndex >= placeCount || !places[currentIndex].node) return;
    SetSctEffectPosition(places[currentIndex].node->WorldPos());
}

void GModuleRandomReward::MoveToNext() {
    SetSctEffectPosition(GetNextChildPosition());
}

void GModuleRandomReward::StartAction() {
    spinning = true;
    framesLeft = 250;
    stepFrames = 8;
    // A spin may be started over a running one; stopping the old tick keeps two from counting
    // framesLeft down together.
    if (tickId) StopTick(tickId);
    tickId = Every([this](float dt) { Tick(dt); });
}

void GModuleRandomReward::Tick(float) {
    if (!spinning) return;
    --framesLeft;
    // Frames 249 to 120 speed up. A step is taken when framesLeft divides by stepFrames, which
    // shrinks from 8 to 2: the first steps fall at 248, 245, 240, 235, 232 and 231.
    if (framesLeft > 119) {
        if (framesLeft % stepFrames == 0) {
            MoveToNext();
            if (stepFrames > 2) --stepFrames;
        }
    } else if (framesLeft >= 60) {
        // Frames 119 to 60 slow down again, the interval growing by one per step up to 8.
        if (framesLeft % stepFrames == 0) {
            MoveToNext();
            if (stepFrames < 8) ++stepFrames;
        }
    } else {
        if (framesLeft % stepFrames == 0) MoveToNext();
        // The last phase repeats until the highlight is on the target, so the spin has no fixed
        // length and the target must be a slot below placeCount.
        if (framesLeft <= 0) framesLeft = 59;
        if (currentIndex == targetIndex) EndAction();
    }
}

void GModuleRandomReward::EndAction() {
    spinning = false;
    framesLeft = 0;
    if (tickId) {
        StopTick(tickId);
        tickId = 0;
    }
    // Called last, with the spin fully cleared, so that the listener can start another one.
    if (endListener) endListener();
}

int GModuleRandomReward::GetOneRandomRewardIndex() {
    const int roll = static_cast<int>(lrand48() % kRolls);
    const int at = PlaceForRoll(roll);
    if (at < 0) return -1;
    // The spin sets off from the previous target; if that is still -1, the first step lands on
    // slot 0.
    currentIndex = targetIndex;
    targetIndex = at;  // the place that matched, whatever prize numbers are missing
    StartAction();
    return places[at].id;
}

void GModuleRandomReward::GetTenRandomRewardIndex(std::vector<int>& out) {
    for (int i = 0; i < 10; ++i) {
        const int at = PlaceForRoll(static_cast<int>(lrand48() % kRolls));
        // A roll in no range adds nothing, so out can grow by fewer than ten; what it held before
        // stays.
        if (at >= 0) out.push_back(places[at].id);
    }
}

bool GModuleRandomReward::RetargetToPrizeTwo() {
    const int at = PlaceOfPrize(2);
    // Stops a running spin without calling endListener, unlike EndAction.
    if (at < 0) {
        spinning = false;
        framesLeft = 0;
        if (tickId) {
            StopTick(tickId);
            tickId = 0;
        }
        return false;
    }
    targetIndex = at;
    StartAction();
    return true;
}

namespace GLotteryRules {

std::string GiveReward(int prizeType, int amount) {
    static const char* const kTexts[6] = {
        "\xb1\xa6\xca\xafX\xa1\xbe%d\xa1\xbf",  // 宝石X【%d】
        "\xc9\xfa\xc3\xfcX\xa1\xbe%d\xa1\xbf",  // 生命X【%d】
        "\xb1\xac\xc6\xc6X\xa1\xbe%d\xa1\xbf",  // 爆破X【%d】
        "\xd4\xae\xd6\xfaX\xa1\xbe%d\xa1\xbf",  // 援助X【%d】
        "\xc4\xdc\xc1\xbfX\xa1\xbe%d\xa1\xbf",  // 能量X【%d】
        "",
    };
    static const int kItem[5] = {ITEM_NUM_GEM, ITEM_NUM_LIFE, ITEM_NUM_BLAST, ITEM_NUM_PLANE_HELP,
                                 ITEM_NUM_ENERGY};
    // Also guards the lookups by prizeType - 1: types 1 to 5 pass and read items 0 to 4.
    if (amount <= 0 || prizeType < RAND_REWARD_GEM || prizeType >= RAND_REWARD_NOTHING) return "";
    GScreenHelper::AddItemNum(kItem[prizeType - 1], amount, true);
    if (prizeType == RAND_REWARD_GEM) GSingleton<GGameManager>::Instance()->Updata_Information(1);
    return GScreenHelper::Format(kTexts[prizeType - 1], amount);
}

int FreeDrawsLeft() {
    const int left =
        GPlayerLimit::Get().freeDrawDailyLimit - GSingleton<GSaveManager>::Instance()->freeRewardTimes;
    return left > 0 ? left : 0;
}

bool PayForDraw(int drawType) {
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    if (drawType == RAND_FREE) {
        if (FreeDrawsLeft() <= 0) return false;
        save->SetFreeRewardTms(save->freeRewardTimes + 1);
        return true;
    }
    // An unknown draw type gets cost -1 and is refused. The balance is checked before gems are
    // taken: 4999 do not buy the single draw at 5000.
    int cost = drawType == RAND_ONE ? kOneCost : (drawType == RAND_TEN ? kTenCost : -1);
    if (cost < 0 || GScreenHelper::GetItemNum(ITEM_NUM_GEM) < cost) return false;
    GScreenHelper::AddItemNum(ITEM_NUM_GEM, -cost, true);
    GSingleton<GGameManager>::Instance()->Updata_Information(1);
    return true;
}

std::string TickerText() {
    char buf[96];
    // Four separate digits rather than one number keep leading zeros, as in 0042.
    const int d[4] = {static_cast<int>(lrand48() % 10), static_cast<int>(lrand48() % 10),
                      static_cast<int>(lrand48() % 10), static_cast<int>(lrand48() % 10)};
    // 恭喜尾号%d%d%d%d获得50元话费
    std::snprintf(buf, sizeof buf,
                  "\xb9\xa7\xcf\xb2\xce\xb2\xba\xc5%d%d%d%d\xbb\xf1\xb5\xc3"
                  "50\xd4\xaa\xbb\xb0\xb7\xd1",
                  d[0], d[1], d[2], d[3]);
    return buf;
}

}  // namespace GLotteryRules
