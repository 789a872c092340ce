#include "Manager/GDailyRewardManager.h"

#include "Common/Common.h"
#include "Common/GameDefine.h"
#include "Layer/GScreenHelper.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GMissionManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GWipeUpManager.h"
#include "gx/data.h"

namespace {

GSaveManager* Save() {
    return GSingleton<GSaveManager>::Instance();
}

}  // namespace

GDailyRewardManager::GDailyRewardManager() {
    Init();
}

bool GDailyRewardManager::Init(const std::string& table) {
    // The result reports only the load: a table that loads with no rows is logged but still
    // returns true.
    const bool ok = rewardTable.Load(table);
    if (!ok || rewardTable.GetNumRows() == 0)
        gx::Log("######## GDailyRewardManager::Init %s gave no rows ##########", table.c_str());
    return ok;
}

const sDailyRewardData* GDailyRewardManager::GetRowByDay(int day) const {
    if (day < 1 || day > kMaxDay) return nullptr;
    for (const sDailyRewardData& row : rewardTable)
        if (row.day == day) return &row;
    return nullptr;
}

void GDailyRewardManager::ReceviedReward(int day, int factor) {
    if (day < 1 || day > kMaxDay) return;
    // A day without a row passes null on, which the other overload ignores.
    ReceviedReward(GetRowByDay(day), factor);
}

void GDailyRewardManager::ReceviedReward(const sDailyRewardData* row, int factor) {
    if (!row || factor <= 0) return;
    const auto scaled = [factor](int n) {
        const long long v = static_cast<long long>(n) * factor;
        return v > INT32_MAX ? INT32_MAX : static_cast<int>(v);
    };
    if (row->type1 != 0 && row->num1 > 0) GiveDailyReward(row->type1, scaled(row->num1));
    if (row->type2 != 0 && row->num2 > 0) GiveDailyReward(row->type2, scaled(row->num2));
    if (factor == 1 && row->text1 && row->text1[0])
        GScreenHelper::Prompt(row->text1, GScreenHelper::kCoverTextY);
}

void GDailyRewardManager::GiveDailyReward(int rewardType, int amount) {
    if (amount < 1) return;
    // The -1 never reaches the item manager, because unknown types return from the switch.
    int stock = -1;
    switch (rewardType) {
        case REWARD_GEM:
            stock = ITEM_NUM_GEM;
            break;
        case REWARD_LIFE:
            stock = ITEM_NUM_LIFE;
            break;
        case REWARD_BLAST:
            stock = ITEM_NUM_BLAST;
            break;
        case REWARD_PLANE_HELP:
            stock = ITEM_NUM_PLANE_HELP;
            break;
        case REWARD_ENERGY:
            stock = ITEM_NUM_ENERGY;
            break;
        default:
            return;
    }
    GSingleton<GItemManager>::Instance()->AddItemNum(stock, amount, true);
    if (rewardType == REWARD_GEM) GSingleton<GGameManager>::Instance()->Updata_Information(eUpdateInfoGem);
}

constexpr int64_t kDaySeconds = 86400;

int64_t GDailyRewardManager::DailyNow() const {
    GSaveManager* s = Save();
    const int64_t wall = Common::GetCurTimeBySecond();
    if (s->conRewardTime == 0 || s->conClaimBoot.empty()) return wall;
    GBootClock boot = Common::BootNow();
    if (boot.id != s->conClaimBoot || boot.seconds < s->conClaimBootSeconds) return wall;
    return s->conRewardTime + (boot.seconds - s->conClaimBootSeconds);
}

int GDailyRewardManager::ComputeConLandingDay() {
    GSaveManager* s = Save();
    const int streak = s->conLandingDay < 0 ? 0 : (s->conLandingDay > kMaxDay ? kMaxDay : s->conLandingDay);
    const int next = streak < kMaxDay ? streak + 1 : kMaxDay;
    if (s->conRewardTime == 0) return next;  // never claimed
    const int64_t now = DailyNow();
    if (now < s->conRewardTime) {
        // Only in another boot (within one, the real time since the claim is known). A step back of less
        // than a day is still the day of the claim; further back, the clock was most likely far ahead
        // at the claim and has been put right: the streak restarts and "now" becomes the last claim, so
        // the next calendar day is a normal new day instead of a wait without end.
        if (s->conRewardTime - now < kDaySeconds) return 0;
        gx::PrefsBatch batch;
        s->SetConLandingDay(0);
        s->SaveConLandingDay();
        s->SaveRecConLandingRedTm(now);
        return 0;
    }
    // The day of the latest claim ever is claimed, wherever the last claim moved to since.
    if (Common::IsInTheSameDay(s->conRewardTimeMax, now)) return 0;
    if (Common::BeContinuousLanding(s->conRewardTime, now)) return next;
    if (Common::IsInTheSameDay(s->conRewardTime, now)) return 0;  // already claimed today
    return 1;                                                     // a day or more was skipped
}

bool GDailyRewardManager::ClaimDailyReward(int factor) {
    const int day = ComputeConLandingDay();
    if (day == 0) return false;
    GSaveManager* s = Save();
    const int64_t now = DailyNow();
    gx::PrefsBatch batch;  // the reward, the rollover and the claim reach the save together
    ReceviedReward(day, factor);
    if (!Common::IsInTheSameDay(s->conRewardTime, now)) RollOverDay();
    s->SetConLandingDay(day);
    s->SaveConLandingDay();
    s->SaveRecConLandingRedTm(now);
    s->SaveDeferredData();
    return true;
}

void GDailyRewardManager::RollOverDay() {
    GSaveManager* s = Save();
    gx::PrefsBatch batch;
    GSingleton<GWipeUpManager>::Instance()->ResetDailyWipeUpTimes();
    s->SetFreeRewardTms(0);
    s->SetMisRefTms(0);
    GMissionManager* missions = GSingleton<GMissionManager>::Instance();
    missions->ClearAllDataDailyMission();
    for (int k = 0; k < DAILY_MISSION_COUNT; ++k) missions->RandomMissionByIndex(k);
    s->ClearVideoGemTimes();
    s->ClearVideoWipeUpTimes();
    s->ClearVideoRewardTimes();
    s->ClearVideoStrengthTimes();
    s->ClearVideoReliveTimes();
    s->SaveDeferredData();
    // The cover's mission mark follows the new day's missions.
    GSingleton<GMissionManager>::Instance()->UpdateAllDailyMissionSate();
}
