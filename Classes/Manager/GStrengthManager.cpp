/*
 * Tracks stamina and the moment the next point falls due, working out recovery from the wall clock
 * instead of counting ticks. Changes pass through AddStrengthValue and SetNextStrengthTime, which
 * clamp their input and mirror both fields into the save.
 */
#include "Manager/GStrengthManager.h"

#include <algorithm>
#include <climits>

#include "Common/Common.h"
#include "Layer/GSelectChkPitsLayer.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"

namespace {
GSelectChkPitsLayer* LevelSelect() {
    GSceneManager* sm = GSingleton<GSceneManager>::Peek();
    return sm ? dynamic_cast<GSelectChkPitsLayer*>(sm->Get_CurMainLayer()) : nullptr;
}
}  // namespace

GStrengthManager::GStrengthManager() {
    Init();
}

GStrengthManager::~GStrengthManager() = default;

void GStrengthManager::Init() {
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    value = std::max(0, save->strengthValue);
    nextTime = std::max<int64_t>(0, save->strengthNextTime);
}

void GStrengthManager::Mirror() {
    if (GSaveManager* save = GSingleton<GSaveManager>::Peek()) save->SetStrength(value, nextTime);
}

void GStrengthManager::AddStrengthValue(int amount, bool cap) {
    int64_t v = static_cast<int64_t>(value) + amount;
    if (cap) v = std::min<int64_t>(v, kCeiling);
    value = static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX));
    Mirror();
}

void GStrengthManager::SetNextStrengthTime(int64_t second) {
    nextTime = std::max<int64_t>(0, second);
    Mirror();
}

void GStrengthManager::UpdataStrength(bool cap) {
    // Leaving early protects bought points: at 130, a capped add of 1 would pull the value down to
    // 100.
    if (cap && value >= kCeiling) return;
    const int64_t now = Common::GetCurTimeBySecond();
    if (nextTime > now + kPeriod) {
        // The clock went back (or the save came from a clock far ahead): wait one period from now.
        SetNextStrengthTime(now + kPeriod);
        return;
    }
    if (now < nextTime) return;
    const int64_t elapsed = now - nextTime;
    // The +1 is the point due at nextTime itself. Due at 1000 and now 1800: elapsed is 800, so 3
    // points are added and the next falls due at 1800 - 80 + 360 = 2080, keeping the part period
    // already waited.
    const int64_t points = elapsed / kPeriod + 1;
    AddStrengthValue(static_cast<int>(std::min<int64_t>(points, INT_MAX)), cap);
    SetNextStrengthTime(now - elapsed % kPeriod + kPeriod);
}

void GStrengthManager::SpendStrength(int amount) {
    const int before = value;
    AddStrengthValue(-amount, false);
    if (value >= kCeiling) return;
    // While stamina is full nextTime is left to go stale, so it must restart before UpdataStrength
    // runs, or the time spent full would be paid out as points.
    if (before >= kCeiling) SetNextStrengthTime(Common::GetCurTimeBySecond() + kPeriod);
    UpdataStrength(true);
}

void GStrengthManager::BuyStrength() {
    AddStrengthValue(kRefill, false);
    if (GSelectChkPitsLayer* l = LevelSelect()) {
        l->UpdateStrengthValue();
        l->RefreshCountdown();
    }
}

void GStrengthManager::Listen_UpdataCallBack() {
    UpdataStrength(true);
    if (GSelectChkPitsLayer* l = LevelSelect()) l->UpdateStrengthValue();
}
