/*
 * Counts steps towards a prize for each video button and hands the prize out when the count
 * reaches its maximum. StartOnlineVideo checks the daily limit, remembers the asking screen and
 * completes the step in the same call through OnlineVideoSuccess. AddNumValueByIndex stores the
 * progress, DoneVideoByIndex passes the prize to the pay, save or upgrade code, and RefreshOwner
 * tells the asking screen. Progress and day counts live in the save; the pending index and screen
 * are set only for the length of one step.
 */
#include "Manager/GVideoManager.h"

#include <cstdio>

#include "Layer/GBaseLayer.h"
#include "Manager/GGameManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "Manager/GStrongManager.h"

namespace {

// Steps needed per counter, in the order of the video indices; a new index needs its entry at the
// same position.
const int kMax[VIDEO_COUNT] = {10, 20, 40, 60, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 2, 1, 5, 3};

GSaveManager* Save() {
    return GSingleton<GSaveManager>::Instance();
}

// Without a scene manager there is no battle either, so a null Peek counts as no.
bool OnBattleScreen() {
    GSceneManager* sm = GSingleton<GSceneManager>::Peek();
    return sm && sm->Get_CurMainLayerTag() == eSceneTagMain;
}

}  // namespace

GVideoManager::GVideoManager() = default;
GVideoManager::~GVideoManager() = default;

void GVideoManager::Tick(float) {}

int GVideoManager::OwnerTagOf(int index) {
    if (index >= VIDEO_PLANE_2 && index <= VIDEO_PLANE_4) return eSceneTagCover;
    if (index >= VIDEO_ATK && index <= VIDEO_PLANE_HELP) return 9;  // the upgrade pop-up
    if (index == VIDEO_WIPE_UP) return eSceneTagSelectCheckPoints;
    if (index == VIDEO_REWARD) return 8;                                    // the lottery pop-up
    if (index >= VIDEO_PROP_LIFE && index <= VIDEO_PROP_RELIVE) return 16;  // the goods prompt
    return -1;
}

// ---------------------------------------------------------------- limits

bool GVideoManager::CanAddGemByVideo() const {
    return Save()->videoGemTimes < GetAddGemByVideoMax();
}
bool GVideoManager::CanWipeUpByVideo() const {
    return Save()->videoWipeUpTimes < GetWipeUpByVideoMax();
}
bool GVideoManager::CanRewardByVideo() const {
    return Save()->videoRewardTimes < GetRewardByVideoMax();
}
bool GVideoManager::CanAddStrengthByVideo() const {
    return Save()->videoStrengthTimes < GetAddStrengthByVideoMax();
}
bool GVideoManager::CanReliveByVideo() const {
    return Save()->videoReliveTimes < GetReliveByVideoMax();
}

// The gem limit counts single steps, because AddNumValueByIndex records one each time, while the
// other limits count finished rounds recorded in DoneVideoByIndex.
bool GVideoManager::CanStepToday(int index) const {
    switch (index) {
        case VIDEO_GEM:
            return CanAddGemByVideo();
        case VIDEO_WIPE_UP:
            return CanWipeUpByVideo();
        case VIDEO_REWARD:
            return CanRewardByVideo();
        case VIDEO_PROP_STRENGTH:
            return CanAddStrengthByVideo();
        case VIDEO_PROP_RELIVE:
            return CanReliveByVideo();
        default:
            return ValidIndex(index);
    }
}

int GVideoManager::GetMaxNumByIndex(int index) {
    return ValidIndex(index) ? kMax[index] : 0;
}

int GVideoManager::GetCurNumByIndex(int index) const {
    return ValidIndex(index) ? Save()->GetCurVideoNum(index) : 0;
}

// ---------------------------------------------------------------- one step

void GVideoManager::StartOnlineVideo(GBaseLayer* screen, int index) {
    // A pending index means a step is still running, so a call made from inside a screen's refresh
    // is turned away instead of overwriting the pending pair.
    if (!screen || !ValidIndex(index) || pendingIndex != -1) return;
    // The screens hide their buttons at the daily limit; a step that slips through changes nothing.
    if (!CanStepToday(index)) return;
    pendingIndex = index;
    pendingScreen = screen;
    OnlineVideoSuccess();
}

void GVideoManager::OnlineVideoSuccess() {
    const int index = pendingIndex;
    if (index == -1) return;
    AddNumValueByIndex(index, 1);
    // Cleared only after the step is booked, because RefreshOwner needs pendingScreen while
    // AddNumValueByIndex runs. Left set, the index would block every later step.
    pendingIndex = -1;
    pendingScreen = nullptr;
    GPayManager::Floating("\xb9\xdb\xbf\xb4\xb3\xc9\xb9\xa6", 100);  // 观看成功
}

// Steps may be negative, and progress then stops at 0. Plane counters keep their value after the
// prize, with OpenPlane preventing a second grant, whereas the other counters restart from 0.
void GVideoManager::AddNumValueByIndex(int index, int steps) {
    if (steps == 0 || !ValidIndex(index)) return;
    GSaveManager* save = Save();
    if (index >= VIDEO_PLANE_2 && index <= VIDEO_PLANE_4) {
        // The three plane counters advance together; a plane already open is skipped.
        for (int k = VIDEO_PLANE_2; k <= VIDEO_PLANE_4; ++k) {
            long long v = static_cast<long long>(save->GetCurVideoNum(k)) + steps;
            save->SetCurVideoNum(
                k, v > GSaveManager::kCap ? GSaveManager::kCap : static_cast<int>(v < 0 ? 0 : v), true);
        }
        for (int k = VIDEO_PLANE_2; k <= VIDEO_PLANE_4; ++k)
            if (save->GetCurVideoNum(k) >= kMax[k] && !save->OpenPlane(k + 1)) DoneVideoByIndex(k);
    } else {
        long long v = static_cast<long long>(save->GetCurVideoNum(index)) + steps;
        if (v < 0) v = 0;
        // With a maximum of 2 and a stored 1, one more step gives 2, grants the prize and stores
        // 0. Steps beyond the maximum are not carried over.
        if (v >= kMax[index]) {  // a stored progress above the maximum also restarts
            DoneVideoByIndex(index);
            v = 0;
        }
        save->SetCurVideoNum(index, static_cast<int>(v), true);
    }
    // The refresh inside DoneVideoByIndex runs while the save still holds the old progress of a
    // restarting counter; this one follows the write, so the screen ends up with the stored value.
    UpdataInterface(index);
    if (index == VIDEO_GEM) {
        // Reads the progress back after the write, so a completed cycle arrives as 0.
        GiveGemByTimes(save->GetCurVideoNum(VIDEO_GEM));
        save->AddVidewGemTimes();
    }
}

void GVideoManager::DoneVideoByIndex(int index) {
    if (!ValidIndex(index)) return;
    GPayManager* pay = GSingleton<GPayManager>::Instance();
    GSaveManager* save = Save();
    switch (index) {
        // Nothing to grant here, since gems are paid on each step by GiveGemByTimes.
        case VIDEO_GEM:
            break;
        case VIDEO_PLANE_2:
        case VIDEO_PLANE_3:
        case VIDEO_PLANE_4:
            // Turns the position among the plane counters into a pay tag, which requires both
            // enums to list the planes in the same order. The goods below rely on the same rule.
            pay->BuySuccessful(TAG_PLANE_2 + (index - VIDEO_PLANE_2), 0);
            break;
        case VIDEO_WIPE_UP:
            save->AddVidewWipeUpTimes();
            break;
        case VIDEO_REWARD:
            save->AddVideoRewardTimes();
            break;
        case VIDEO_PROP_LIFE:
        case VIDEO_PROP_PLANE_HELP:
        case VIDEO_PROP_BLAST:
        case VIDEO_PROP_ENERGY:
            pay->BuySuccessful(TAG_LIFE + (index - VIDEO_PROP_LIFE), 0);
            break;
        case VIDEO_PROP_STRENGTH:
            save->AddVideoStrengthTimes();
            pay->BuySuccessful(TAG_STRENGTH, 0);
            break;
        case VIDEO_PROP_RELIVE:
            save->AddVideoReliveTimes();
            pay->BuySuccessfulForRelive02(false);
            pay->ClosePromptPayLayerForce();
            break;
        default:  // the seven upgrade lines, in their order
            // ValidIndex has ruled out everything else, so the distance from VIDEO_ATK is the
            // upgrade kind that GStrongManager expects.
            GSingleton<GStrongManager>::Instance()->LevelUpStrongLvFromVideo(index - VIDEO_ATK);
            break;
    }
    UpdataInterfaceAfterDone(index);
}

void GVideoManager::GiveGemByTimes(int progress) {
    int gems = GetAddGemNumByVideo();
    // An ordinary step pays 1000. A finished cycle was stored as 0, and 0 % 10 is 0, so that step
    // pays 6000.
    if (progress % 10 == 0) gems += 5000;  // the tenth step of a cycle
    GPayManager::AddItemNum(ITEM_NUM_GEM, gems, true);
    // During a battle the same amount is also booked through AddTmpItemNum, besides the normal
    // stock.
    if (OnBattleScreen()) GPayManager::AddTmpItemNum(ITEM_NUM_GEM, gems);
    GSingleton<GGameManager>::Instance()->Updata_Information(eUpdateInfoGem);
    char text[64];
    std::snprintf(text, sizeof text, "\xbb\xf1\xb5\xc3\xb1\xa6\xca\xafX%d", gems);  // 获得宝石X%d
    GPayManager::Floating(text, 200);
}

void GVideoManager::UpdataInterface(int index) {
    RefreshOwner(index, false);
}

void GVideoManager::UpdataInterfaceAfterDone(int index) {
    RefreshOwner(index, true);
}

void GVideoManager::RefreshOwner(int index, bool done) {
    const int owner = OwnerTagOf(index);
    // Steps added without StartOnlineVideo have no pending screen and refresh nothing; a screen
    // with another tag is not told either.
    if (owner < 0 || !pendingScreen || pendingScreen->Tag() != owner) return;
    pendingScreen->RefreshAfterVideo(index, done);
}
