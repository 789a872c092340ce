/*
 * Fills a fixed set of slots with missions drawn from a table, follows each from open to claimable
 * to claimed, and pays its reward. LoadMissionData must run before InitDailyMissionScted, which
 * looks the saved ids up in the table. The save store's prompted and received lists decide a
 * slot's state, and GAchievementManager supplies the progress rules. Completion puts an id on the
 * prompted list, and a claim made from a screen moves it to the received one. RefreshDailyMission
 * swaps a slot's mission for gems, within a daily limit.
 */
#include "Manager/GMissionManager.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include "Common/Common.h"
#include "Common/GUsageReport.h"
#include "Data/GPlayerLimit.h"
#include "Manager/GAchievementManager.h"
#include "Layer/GBaseLayer.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"

namespace {

GSaveManager* Save() {
    return GSingleton<GSaveManager>::Instance();
}

const char kWrongIndex[] =
    "\xbb\xf1\xc8\xa1\xc8\xd5\xb3\xa3\xc8\xce\xce\xf1\xb4\xed\xce\xf3\xd0\xf2\xba\xc5";  // 获取日常任务错误序号
const char kRefreshItem[] = "\xc8\xce\xce\xf1\xcb\xa2\xd0\xc2";                          // 任务刷新

bool ValidSlot(int index) {
    return index >= 0 && index < DAILY_MISSION_COUNT;
}

// Peek avoids creating the item manager just to read a count. When it exists it must be asked,
// because its stock includes gems not saved yet.
int GemCount() {
    if (GItemManager* items = GSingleton<GItemManager>::Peek()) return items->GetItemNum(ITEM_NUM_GEM);
    return Save()->GetPropNum(ITEM_NUM_GEM);
}

// Takes the same route as GemCount, so the price comes off the amount that was checked. Without an
// item manager the result is held between 0 and INT_MAX.
void AddGems(int delta) {
    if (GItemManager* items = GSingleton<GItemManager>::Peek()) {
        items->AddItemNum(ITEM_NUM_GEM, delta, true);
        return;
    }
    GSaveManager* s = Save();
    long long n = static_cast<long long>(s->GetPropNum(ITEM_NUM_GEM)) + delta;
    s->SavePropNum(ITEM_NUM_GEM, static_cast<int>(n > INT_MAX ? INT_MAX : (n < 0 ? 0 : n)));
}

// A null mission would count as complete, since both numbers are then 0, so callers check the
// slot's mission first.
bool Complete(const GMissionManager& m, const sMissionData* mission) {
    return m.GetLeftNumByData(mission) >= m.GetRightNumByData(mission);
}

}  // namespace

GMissionManager::GMissionManager() = default;

GMissionManager::~GMissionManager() = default;

void GMissionManager::Tick(float) {}

// ---------------------------------------------------------------- table and slots

void GMissionManager::LoadMissionData() {
    // Slots point at table rows, so they are emptied before the table is loaded again.
    for (auto& s : slots) s = sMisAndRewardData{};
    table.Load(kMissionTable);
}

void GMissionManager::FillSlot(int index, const sMissionData* mission) {
    sMisAndRewardData& slot = slots[index];
    slot.mission = mission;
    slot.reward = GSingleton<GAchievementManager>::Instance()->GetAchRewardData(mission->rewardId);
    slot.state = 0;
    // Needs slot.mission to be set already. A mission whose condition is already met goes straight
    // to state 1 here, without a banner.
    UpdataDailyMissionState(index);
}

void GMissionManager::InitDailyMissionScted() {
    GSaveManager* s = Save();
    for (int k = 0; k < DAILY_MISSION_COUNT; ++k) {
        slots[k] = sMisAndRewardData{};
        const int id = s->GetDailyMissionScted(k);
        // ClearAllDataDailyMission writes 0 for an empty slot. An id that the table does not have
        // also leaves the slot empty.
        if (id <= 0) continue;
        if (const sMissionData* m = table.LookupEntry(static_cast<uint32_t>(id))) FillSlot(k, m);
    }
}

bool GMissionManager::HeldBySlot(int id) const {
    for (const auto& s : slots)
        if (s.mission && s.mission->id == id) return true;
    return false;
}

bool GMissionManager::HasUnusedMission() const {
    for (const sMissionData& row : table)
        if (!HeldBySlot(row.id)) return true;
    return false;
}

bool GMissionManager::RandomMissionByIndex(int index) {
    if (!ValidSlot(index)) return false;
    const uint32_t n = table.GetNumRows();
    if (n == 0) return false;  // no table: the slot stays as it is
    Common::SetSrand();
    // lrand48 is never negative, so the remainder is a valid row index: 29 with 12 rows gives row
    // 5.
    const long r = lrand48() % static_cast<long>(n);
    const sMissionData* pick = table.GetRow(static_cast<uint32_t>(r));
    if (!pick) {
        gx::Log("%s=[ %d ]", Common::a2u(kWrongIndex).c_str(), static_cast<int>(r));
        return false;
    }
    // This includes the slot's own mission, so a refresh never draws the same one again.
    if (HeldBySlot(pick->id)) {
        // Already offered: choose among the rows no slot holds, from the same seed.
        std::vector<const sMissionData*> unused;
        for (const sMissionData& row : table)
            if (!HeldBySlot(row.id)) unused.push_back(&row);
        if (unused.empty()) return false;
        pick = unused[static_cast<size_t>(lrand48() % static_cast<long>(unused.size()))];
    }
    FillSlot(index, pick);
    Save()->SetDailyMissionScted(pick->id, index);
    return true;
}

void GMissionManager::ClearAllDataDailyMission() {
    GSaveManager* s = Save();
    for (int k = 0; k < DAILY_MISSION_COUNT; ++k) {
        slots[k] = sMisAndRewardData{};
        s->SetDailyMissionScted(0, k);
    }
    s->ClearAllMissionPrompted();
    s->ClearAllMissionReceived();
    s->ClearDailyMissionAllData();
    s->SaveDeferredData();  // a new day must not come back with yesterday's lists after a kill
}

sMisAndRewardData* GMissionManager::GetMisAndRwdDataByIndex(int index) {
    return ValidSlot(index) ? &slots[index] : nullptr;
}

bool GMissionManager::IsExistingDailyMission(int id) const {
    return HeldBySlot(id);
}

// ---------------------------------------------------------------- progress

int GMissionManager::GetLeftNumByData(const sMissionData* mission) const {
    if (!mission) return 0;
    return GAchievementManager::ConditionProgress(eRecordSetDailyMission, mission->type, mission->param1,
                                                  mission->param2, mission->param3);
}

int GMissionManager::GetRightNumByData(const sMissionData* mission) const {
    if (!mission) return 0;
    return GAchievementManager::ConditionTarget(mission->type, mission->param1, mission->param2,
                                                mission->param3);
}

// Only answers and records nothing. Being on either list counts as finished whatever the progress
// now reads.
bool GMissionManager::BefinishedDailyMission(int index) {
    if (!ValidSlot(index) || !slots[index].mission) return false;
    const int id = slots[index].mission->id;
    GSaveManager* s = Save();
    return s->BeReceivedDailyMission(id) || s->BePromptedDailyMission(id) ||
           Complete(*this, slots[index].mission);
}

// The states are 0 for open, 1 for complete and claimable, 2 for claimed. Received is tested
// before prompted, so a claimed mission cannot go back to claimable.
void GMissionManager::UpdataDailyMissionState(int index) {
    if (!ValidSlot(index) || !slots[index].mission) return;
    sMisAndRewardData& slot = slots[index];
    const int id = slot.mission->id;
    GSaveManager* s = Save();
    if (s->BeReceivedDailyMission(id)) {
        slot.state = 2;
    } else if (s->BePromptedDailyMission(id)) {
        slot.state = 1;
    } else if (Complete(*this, slot.mission)) {
        // Recording the id makes later calls take the branch above, so the reminders are refreshed
        // here once per completion.
        s->AddDailyMissionPrompted(id);
        slot.state = 1;
        UpdataInterfaceRemind();
    } else {
        slot.state = 0;
    }
}

// Checks every slot as UpdataDailyMissionState does, but announces a new completion with the
// banner. Missions already on a list are skipped and keep their slot state, so the banner does not
// open for them again.
void GMissionManager::UpdateAllDailyMissionSate() {
    GSaveManager* s = Save();
    for (auto& slot : slots) {
        if (!slot.mission) continue;
        const int id = slot.mission->id;
        if (s->BeReceivedDailyMission(id) || s->BePromptedDailyMission(id)) continue;
        if (!Complete(*this, slot.mission)) continue;
        GSingleton<GGameManager>::Instance()->OpenGamePrompt(
            eGamePromptMission, GSingleton<GSceneManager>::Instance()->Get_CurMainLayer());
        s->AddDailyMissionPrompted(id);
        slot.state = 1;
        UpdataInterfaceRemind();
    }
}

// Only stores the amount; a slot's state follows when one of the update methods next runs.
void GMissionManager::AddDailyMisRecordNums(int type, int amount) {
    Save()->AddDailyMissionRecord(type, amount);
}

bool GMissionManager::CanReceiveDailyMission() const {
    return Save()->CanReceiveAnyDailyMission();
}

// ---------------------------------------------------------------- refreshes

int GMissionManager::GetSurplusMisRefreshTimes() const {
    const int left = GPlayerLimit::Get().missionRefreshDailyLimit - Save()->missionRefreshTimes;
    // A limit of 5 with 7 used gives 0, not -2.
    return left > 0 ? left : 0;
}

void GMissionManager::AddMisRefreshTimes(int n) {
    GSaveManager* s = Save();
    const long long count = static_cast<long long>(s->missionRefreshTimes) + n;
    s->SetMisRefTms(static_cast<int>(count > INT_MAX ? INT_MAX : (count < 0 ? 0 : count)));
}

bool GMissionManager::RefreshDailyMission(int index) {
    // These refusals all come before the first change, so failing one costs neither gems nor a
    // refresh.
    if (!ValidSlot(index)) return false;
    if (GemCount() < kRefreshCost || GetSurplusMisRefreshTimes() <= 0) return false;
    if (!HasUnusedMission()) return false;  // nothing else to offer: nothing is charged
    AddMisRefreshTimes(1);
    AddGems(-kRefreshCost);
    GSingleton<GGameManager>::Instance()->Updata_Information(eUpdateInfoGem);
    const bool drawn = RandomMissionByIndex(index);
    const std::string item = Common::a2u(kRefreshItem);
    GUsageReport::GoodsGranted(item, item, 1, kRefreshCost);
    Save()->SaveDeferredData();
    return drawn;
}

// ---------------------------------------------------------------- claiming

std::string GMissionManager::GiveReward(int type, int amount) {
    return GAchievementManager::GrantReward(type, amount);
}

void GMissionManager::ReceivedReward(sMisAndRewardData* slot, gx::Visual* screen) {
    if (!slot || !slot->mission || !slot->reward) {
        gx::Log("########### GMissionManager::ReceivedReward error!!!!!  ###########");
        return;
    }
    const int id = slot->mission->id;
    GSaveManager* s = Save();
    // Goes by the saved lists, not by slot->state: a second claim finds the id received and
    // returns, and a completed mission cannot be claimed until an update method has put it on the
    // prompted list.
    if (s->BeReceivedDailyMission(id) || !s->BePromptedDailyMission(id)) return;
    if (!screen) {
        GAchievementManager::ShowRewardText(GAchievementManager::GrantRewardRow(*slot->reward));
        return;
    }
    // Claimed and saved before it pays: a process killed in between never leaves it claimable again.
    s->AddDailyMissionReceived(id);
    s->RemoveDailyMissionPrompted(id);
    slot->state = 2;
    s->SaveDeferredData();
    GAchievementManager::ShowRewardText(GAchievementManager::GrantRewardRow(*slot->reward));
    UpdataInterfaceRemind();
    // The earlier save covers the claim; this one covers what the reward changed.
    s->SaveDeferredData();
}

void GMissionManager::UpdataInterfaceRemind() {
    GAchievementManager::RefreshCoverReminders();
}
