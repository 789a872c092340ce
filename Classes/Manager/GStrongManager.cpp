/*
 * Keeps one upgrade level per line in levels, read from the save and clamped, and turns it into
 * prices, battle bonuses and GBK texts through fixed tables. A gem purchase runs through
 * StartLevelUpStrongLv, which checks kind, level and gems, raises the level and then takes the
 * price. A finished video counter comes in through LevelUpStrongLvFromVideo, which costs nothing
 * but stops at a lower level. Both share LevelUpStrongLvByIndex, the one place that raises a
 * level, saves it and counts it for achievements and daily missions.
 */
#include "Manager/GStrongManager.h"

#include <cstdio>

#include "Common/Common.h"
#include "Common/GUsageReport.h"
#include "Manager/GAchievementManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GMissionManager.h"
#include "Manager/GVideoManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "Layer/GBaseLayer.h"
#include "gx/runner.h"

namespace {

// One row per line, indexed by the current level, so each entry is the price of the next level: in
// the first row 800 goes from level 0 to 1 and 80000 from level 9 to 10. The effect tables below
// are indexed by level minus one instead, so the two must not be mixed up.
const int kCost[STRONG_COUNT][10] = {
    {800, 2500, 5000, 7500, 15000, 20000, 33700, 45000, 68000, 80000},
    {3000, 4000, 9000, 20000, 38000, 60000, 68000, 72000, 85000, 90000},
    {3000, 5000, 5500, 6500, 18000, 35000, 47700, 60000, 65000, 70000},
    {5000, 9000, 15000, 38000, 55000, 70000, 85000, 90000, 95000, 100000},
    {800, 1500, 2500, 4000, 8000, 15000, 26000, 39000, 62000, 70000},
    {1000, 3000, 5000, 8000, 10000, 25000, 37000, 40000, 48000, 60000},
    {3000, 5000, 12000, 20000, 35000, 50000, 65000, 70000, 80000, 90000},
};

// Effect rows for levels 1 … 10 (row = level − 1).
const int kAtk[10] = {20, 40, 60, 80, 100, 120, 140, 160, 180, 200};
// Used only for the description text; the upgrade itself hands out energy in
// LevelUpStrongLvByIndex.
const int kEnergyPair[10][2] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1},
                                {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
const float kEruption[10] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 6.0f};
// Damage percent first, then the percent added to gems from blasting, as LevelText prints them.
const int kBlast[10][2] = {{100, 100}, {200, 200}, {300, 300}, {400, 400}, {500, 500},
                           {600, 600}, {700, 700}, {800, 800}, {900, 900}, {1000, 1000}};
// Number of wingmen first, then their attack bonus in percent; the number grows only at levels 4
// and 8.
const int kFriend[10][2] = {{2, 10},  {2, 30},  {2, 50},  {4, 50},  {4, 80},
                            {4, 110}, {4, 140}, {6, 140}, {6, 170}, {6, 200}};
const int kGem[10] = {5, 7, 10, 20, 30, 40, 50, 60, 70, 80};
const float kPlaneHelp[10] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 6.0f};

// GBK texts.
const char* const kItemNames[STRONG_COUNT] = {
    "\xce\xe4\xc6\xf7\xcd\xfe\xc1\xa6\xc9\xfd\xbc\xb6",  // 武器威力升级
    "\xc1\xbf\xd7\xd3\xbb\xa4\xb6\xdc\xc9\xfd\xbc\xb6",  // 量子护盾升级
    "\xbb\xfa\xbc\xd7\xb1\xe4\xbb\xaf\xc9\xfd\xbc\xb6",  // 机甲变化升级
    "\xc0\xeb\xd7\xd3\xb9\xe2\xc5\xda\xc9\xfd\xbc\xb6",  // 离子光炮升级
    "\xc1\xc5\xbb\xfa\xbd\xf8\xbd\xd7\xc9\xfd\xbc\xb6",  // 僚机进阶升级
    "\xb1\xa6\xca\xaf\xd7\xaa\xbb\xaf\xc9\xfd\xbc\xb6",  // 宝石转化升级
    "\xd4\xae\xbb\xa4\xd0\xf8\xba\xbd\xc9\xfd\xbc\xb6",  // 援护续航升级
};
const char* const kReportIds[STRONG_COUNT] = {"21", "24", "26", "22", "23", "25", "27"};

// Peek can return null when there is no item manager, and then the gem count comes straight from
// the save. AddItem makes the same choice, so the check and the payment use the same source.
int GemCount() {
    if (GItemManager* items = GSingleton<GItemManager>::Peek()) return items->GetItemNum(0);
    return GSingleton<GSaveManager>::Instance()->GetPropNum(0);
}

void AddItem(int index, int delta) {
    if (GItemManager* items = GSingleton<GItemManager>::Peek()) {
        items->AddItemNum(index, delta, true);
        return;
    }
    GSaveManager* s = GSingleton<GSaveManager>::Instance();
    // The sum is made in 64 bits so that it cannot overflow before it is clamped: 2147483600 plus
    // 100 is stored as 2147483647, and a result below zero is stored as 0.
    long long n = static_cast<long long>(s->GetPropNum(index)) + delta;
    s->SavePropNum(index, n > INT32_MAX ? INT32_MAX : (n < 0 ? 0 : static_cast<int>(n)));
}

}  // namespace

GStrongManager::GStrongManager() {
    Init();
}

GStrongManager::~GStrongManager() = default;

void GStrongManager::Tick(float) {}

void GStrongManager::Init() {
    GSaveManager* s = GSingleton<GSaveManager>::Instance();
    for (int k = 0; k < STRONG_COUNT; ++k) {
        int lv = s->GetStrongLv(k);
        // A saved level outside the range would index past the tables, so a stored -1 becomes 0
        // and a stored 12 becomes the maximum.
        levels[k] = lv < 0 ? 0 : (lv > kMaxLevel ? kMaxLevel : lv);
    }
}

const char* GStrongManager::ItemName(int kind) {
    return ValidKind(kind) ? kItemNames[kind] : "";
}

const char* GStrongManager::ReportId(int kind) {
    return ValidKind(kind) ? kReportIds[kind] : "";
}

// An unknown kind also gives 0, the same as a line never upgraded, so callers that must tell the
// two apart test ValidKind as well.
int GStrongManager::GetLvByStrongLv(int kind) const {
    if (!ValidKind(kind)) return 0;
    int lv = levels[kind];
    return lv < 0 ? 0 : (lv > kMaxLevel ? kMaxLevel : lv);
}

bool GStrongManager::CanStrongLvLvUp(int kind) const {
    return ValidKind(kind) && GetLvByStrongLv(kind) < kMaxLevel;
}

bool GStrongManager::WasStrongLvEverLvUp(int kind) const {
    int lv = GetLvByStrongLv(kind);
    return ValidKind(kind) && lv >= 1 && lv <= kMaxLevel;
}

// Returns 0 both for an unknown kind and at the top level, so 0 means nothing to buy rather than a
// free upgrade. A line of the first row at level 3 costs kCost[0][3], 7500.
int GStrongManager::GetCostByStrongLv(int kind) const {
    if (!ValidKind(kind)) return 0;
    int lv = GetLvByStrongLv(kind);
    return lv < kMaxLevel ? kCost[kind][lv] : 0;
}

int GStrongManager::GetMaxCostByStrongLv(int kind) const {
    return ValidKind(kind) ? kCost[kind][9] : 0;
}

bool GStrongManager::CanStrongAny() const {
    int gems = GemCount();
    // The level is tested before the price because a line at the top reports a price of 0, which
    // any gem count would cover.
    for (int k = 0; k < STRONG_COUNT; ++k)
        if (GetLvByStrongLv(k) < kMaxLevel && GetCostByStrongLv(k) <= gems) return true;
    return false;
}

// The video ceiling is 6: a line at level 5 can still rise to 6, one at level 6 is refused and can
// then grow only through gems.
bool GStrongManager::CanLvUpStrongLvFromVideo(int kind) const {
    if (!ValidKind(kind)) return false;
    int max = GVideoManager::GetStrongByVideoMax();
    return GetLvByStrongLv(kind) < max;
}

// Level 0 has no row in the effect tables and means no bonus, which is why every getter of this
// group tests the level before subtracting one. Level 4 reads kAtk[3], 80 percent.
int GStrongManager::GetAtkByStrong() const {
    int lv = GetLvByStrongLv(STRONG_ATK);
    return lv > 0 ? kAtk[lv - 1] : 0;
}

float GStrongManager::GetEruptionByStrong() const {
    int lv = GetLvByStrongLv(STRONG_ERUPTION);
    return lv > 0 ? kEruption[lv - 1] : 0.0f;
}

std::pair<int, int> GStrongManager::GetBlastByStrong() const {
    int lv = GetLvByStrongLv(STRONG_BLAST);
    return lv > 0 ? std::pair<int, int>{kBlast[lv - 1][0], kBlast[lv - 1][1]} : std::pair<int, int>{0, 0};
}

// At level 4 the result is {4, 50}: four wingmen with 50 percent more attack. Without an upgrade
// both parts are 0.
std::pair<int, int> GStrongManager::GetFriendLvByStrong() const {
    int lv = GetLvByStrongLv(STRONG_FRIEND);
    return lv > 0 ? std::pair<int, int>{kFriend[lv - 1][0], kFriend[lv - 1][1]} : std::pair<int, int>{0, 0};
}

int GStrongManager::GetGemLvByStrong() const {
    int lv = GetLvByStrongLv(STRONG_GEM);
    return lv > 0 ? kGem[lv - 1] : 0;
}

float GStrongManager::GetPlaneHelpByStrong() const {
    int lv = GetLvByStrongLv(STRONG_PLANE_HELP);
    return lv > 0 ? kPlaneHelp[lv - 1] : 0.0f;
}

// The row d is used unchecked, so callers must pass 0 to 9. The result is GBK bytes, which need
// converting before they go to anything that expects Unicode.
std::string GStrongManager::LevelText(int kind, int d, bool next) const {
    char buf[256];
    // Keeps the result an empty string when no case matches the kind.
    buf[0] = '\0';
    switch (kind) {
        case STRONG_ATK:  // 主机攻击力+%d%%
            std::snprintf(buf, sizeof buf, "\xd6\xf7\xbb\xfa\xb9\xa5\xbb\xf7\xc1\xa6+%d%%", kAtk[d]);
            break;
        case STRONG_ENERGY: {  // 新战机能量+%d,当前能量+%d
            int a = kEnergyPair[d][0], b = kEnergyPair[d][1];
            std::snprintf(buf, sizeof buf,
                          "\xd0\xc2\xd5\xbd\xbb\xfa\xc4\xdc\xc1\xbf+%d,\xb5\xb1\xc7\xb0\xc4\xdc\xc1\xbf+%d",
                          next ? d * a + 1 : d * a, b);
            break;
        }
        case STRONG_ERUPTION:  // 变身攻击时间+%.1f秒
            std::snprintf(buf, sizeof buf, "\xb1\xe4\xc9\xed\xb9\xa5\xbb\xf7\xca\xb1\xbc\xe4+%.1f\xc3\xeb",
                          static_cast<double>(kEruption[d]));
            break;
        case STRONG_BLAST:  // 爆破伤害+%d%%,爆破宝石收益+%d%%
            std::snprintf(
                buf, sizeof buf,
                "\xb1\xac\xc6\xc6\xc9\xcb\xba\xa6+%d%%,\xb1\xac\xc6\xc6\xb1\xa6\xca\xaf\xca\xd5\xd2\xe6+%d%%",
                kBlast[d][0], kBlast[d][1]);
            break;
        case STRONG_FRIEND:  // 拥有僚机数量%d,僚机攻击力+%d%%
            std::snprintf(buf, sizeof buf,
                          "\xd3\xb5\xd3\xd0\xc1\xc5\xbb\xfa\xca\xfd\xc1\xbf%d,"
                          "\xc1\xc5\xbb\xfa\xb9\xa5\xbb\xf7\xc1\xa6+%d%%",
                          kFriend[d][0], kFriend[d][1]);
            break;
        case STRONG_GEM:  // 过关宝石收益+%d%%
            std::snprintf(buf, sizeof buf, "\xb9\xfd\xb9\xd8\xb1\xa6\xca\xaf\xca\xd5\xd2\xe6+%d%%", kGem[d]);
            break;
        case STRONG_PLANE_HELP:  // 援军停留时间+%.1f秒
            std::snprintf(buf, sizeof buf, "\xd4\xae\xbe\xfc\xcd\xa3\xc1\xf4\xca\xb1\xbc\xe4+%.1f\xc3\xeb",
                          static_cast<double>(kPlaneHelp[d]));
            break;
        default:
            break;
    }
    return buf;
}

std::string GStrongManager::GetStrongCurLvString(int kind) const {
    if (!ValidKind(kind)) return "";
    int lv = GetLvByStrongLv(kind);
    if (lv <= 0) return "\xd4\xdd\xce\xb4\xc7\xbf\xbb\xaf";  // 暂未强化
    // Level n is described by row n - 1, so level 3 of the attack line reads row 2 and shows 60
    // percent.
    int d = lv - 1 < 9 ? lv - 1 : 9;
    return LevelText(kind, d, false);
}

std::string GStrongManager::GetStrongNextLvString(int kind) const {
    if (!ValidKind(kind)) return "";
    int lv = GetLvByStrongLv(kind);
    // The current level doubles as the row of the next one: attack at level 3 reads row 3 and
    // shows 80 percent. At level 10 there is no next row, so the last one is shown again.
    int d = lv < 9 ? lv : 9;
    return LevelText(kind, d, true);
}

bool GStrongManager::StartLevelUpStrongLv(int kind) {
    if (!ValidKind(kind)) return false;
    if (!CanStrongLvLvUp(kind)) return false;  // level 10: nothing to buy
    // Read before the level rises, since the price follows the level: a line of the first row at
    // level 2 costs 5000, but would be charged 7500 if asked afterwards.
    int cost = GetCostByStrongLv(kind);
    if (GemCount() < cost) return false;
    // The level is saved before the gems are taken: a process killed between the two writes leaves
    // the player a level ahead, never gems short.
    LevelUpStrongLvByIndex(kind);
    AddItem(0, -cost);
    // Comes after the gems are taken so that the display picks up the reduced count.
    GSingleton<GGameManager>::Instance()->Updata_Information(eUpdateInfoGem);
    GSingleton<GMusicManager>::Instance()->Play_MusicEft(GMICEFFECT_STRONG_SUCCESS);
    GUsageReport::GoodsGranted(ReportId(kind), ItemName(kind), 1, cost);
    return true;
}

// Raises a line by one level without looking at gems or the video ceiling; those checks belong to
// the callers. It returns nothing, so a refusal at the top level is silent and callers have to
// test beforehand if they need to know.
void GStrongManager::LevelUpStrongLvByIndex(int kind) {
    if (!ValidKind(kind) || GetLvByStrongLv(kind) >= kMaxLevel) return;
    levels[kind] = GetLvByStrongLv(kind) + 1;
    GSingleton<GSaveManager>::Instance()->SaveStrongLv(kind, levels[kind]);
    GSingleton<GAchievementManager>::Instance()->AddAchRecordNums(SAT_STRONG, 1);
    GSingleton<GMissionManager>::Instance()->AddDailyMisRecordNums(SAT_STRONG, 1);
    // The energy line pays out on the spot: each level gained adds one energy item to the stock.
    if (kind == STRONG_ENERGY) AddItem(ITEM_NUM_ENERGY, 1);
    GBaseLayer* screen = GSingleton<GSceneManager>::Instance()->Get_CurMainLayer();
    // The success text needs a screen to hang on; without one the level still counts and only the
    // message is left out.
    if (screen) {
        gx::Extent vis = gx::Runner::Get().VisibleSize();
        // 升级成功
        GSingleton<GGameManager>::Instance()->CreatePromptText(
            screen, {vis.w / 2, 200}, Common::a2u("\xc9\xfd\xbc\xb6\xb3\xc9\xb9\xa6"));
    }
}

// Returns false and plays no sound when the line is already at or above the video ceiling.
bool GStrongManager::LevelUpStrongLvFromVideo(int kind) {
    if (!CanLvUpStrongLvFromVideo(kind)) return false;
    LevelUpStrongLvByIndex(kind);
    GSingleton<GMusicManager>::Instance()->Play_MusicEft(GMICEFFECT_STRONG_SUCCESS);
    return true;
}
