/*
 * Keeps the achievement list, judges it against the saved records and pays out claims. LoadData
 * joins each achievement row with its reward row into an entry and works out its state.
 * UpdateAllAchievementSate later announces goals that have been reached and marks them as prompted
 * in the save store, and ReceivedReward turns that mark into a received one and grants the reward.
 * The save store holds the lasting marks, while an entry's state is a copy for display. The static
 * condition and reward functions use no list, so they also work for the daily record set.
 */
#include "Manager/GAchievementManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "Common/Common.h"
#include "Layer/GBaseLayer.h"
#include "Layer/GCoverLayer.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "gx/runner.h"

namespace {

GSaveManager* Save() {
    return GSingleton<GSaveManager>::Instance();
}

// Reward texts (GBK): gems, lives, bombs, wingman help, energy, each "×【n】".
const char* const kRewardFormats[6] = {
    nullptr,
    "\xb1\xa6\xca\xaf"
    "X\xa1\xbe%d\xa1\xbf",  // 宝石X【%d】
    "\xc9\xfa\xc3\xfc"
    "X\xa1\xbe%d\xa1\xbf",  // 生命X【%d】
    "\xb1\xac\xc6\xc6"
    "X\xa1\xbe%d\xa1\xbf",  // 爆破X【%d】
    "\xd4\xae\xd6\xfa"
    "X\xa1\xbe%d\xa1\xbf",  // 援助X【%d】
    "\xc4\xdc\xc1\xbf"
    "X\xa1\xbe%d\xa1\xbf",  // 能量X【%d】
};

// Reward type → stock index.
const int kRewardStock[6] = {
    -1, ITEM_NUM_GEM, ITEM_NUM_LIFE, ITEM_NUM_BLAST, ITEM_NUM_PLANE_HELP, ITEM_NUM_ENERGY};

// Goes through the item manager when one exists; Peek does not create it. Otherwise the saved
// stock is changed directly, held between 0 and its cap.
void AddItem(int index, int delta) {
    if (GItemManager* items = GSingleton<GItemManager>::Peek()) {
        items->AddItemNum(index, delta, true);
        return;
    }
    GSaveManager* s = Save();
    const long long cap = index == ITEM_NUM_GEM ? INT_MAX : GSaveManager::kPropCap;
    // Added in 64 bits, so a stock near INT_MAX is cut to the cap instead of overflowing.
    long long n = static_cast<long long>(s->GetPropNum(index)) + delta;
    s->SavePropNum(index, static_cast<int>(n > cap ? cap : (n < 0 ? 0 : n)));
}

// Adds up the clears of a stage over a range of grades, both ends included. Grade 1 is the best,
// so 1 to 2 means "grade 2 or better".
int ClearsOf(eRecordSet set, int stage, int bestGrade, int worstGrade) {
    GSaveManager* s = Save();
    int sum = 0;
    for (int g = bestGrade; g <= worstGrade; ++g)
        sum += set == eRecordSetAchievement ? s->GetPsChPtsEvaNum(stage, g)
                                            : s->GetDailyMissionPsChPtsEvaNum(stage, g);
    return sum;
}

int RecordOf(eRecordSet set, int type) {
    GSaveManager* s = Save();
    return set == eRecordSetAchievement ? s->GetAchRecord(type) : s->GetDailyMissionRecord(type);
}

bool StageOk(int stage) {
    return stage >= 1 && stage <= GSaveManager::kStages;
}

bool GradeOk(int grade) {
    return grade >= 1 && grade <= GSaveManager::kGrades;
}

// Condition types 3 … 9 count one of the records 2 … 8 up to their first parameter.
bool CountsARecord(int type) {
    return type >= 3 && type <= 9;
}

}  // namespace

GAchievementManager::GAchievementManager() = default;

GAchievementManager::~GAchievementManager() {
    Release();
}

void GAchievementManager::Tick(float) {}

// ---------------------------------------------------------------- the condition rules

int GAchievementManager::ConditionProgress(eRecordSet set, int type, int p1, int p2, int) {
    // The record number is one below the condition type: type 5 reads record 4.
    if (CountsARecord(type)) return RecordOf(set, type - 1);
    switch (type) {
        case 1:
        case 2:
            // Any grade counts here. A stage outside the table gives no progress rather than a
            // lookup with a bad index.
            return StageOk(p1) ? ClearsOf(set, p1, 1, GSaveManager::kGrades) : 0;
        case 10:
        case 13:
            // The second parameter is the worst grade that still counts: with p2 = 3, clears of
            // grades 1, 2 and 3 are added.
            return StageOk(p1) && GradeOk(p2) ? ClearsOf(set, p1, 1, p2) : 0;
        case 11:
            return Save()->OpenPlane(p1) ? 1 : 0;
        case 14:
            return RecordOf(set, SAT_ENDLESS_TIMES);
        case 15:
            return RecordOf(set, SAT_PK_TIMES);
        default:
            return 0;
    }
}

// Gives the number ConditionProgress has to reach. Which parameter holds it depends on the type,
// so a change to one function needs the matching change in the other.
int GAchievementManager::ConditionTarget(int type, int p1, int p2, int p3) {
    if (CountsARecord(type)) return p1;
    switch (type) {
        case 1:
        case 10:
        case 11:
            return 1;
        // The stage takes the first parameter, so the count moves to the second: p1 = 3, p2 = 5
        // asks for five clears of stage 3.
        case 2:
            return p2;
        // Stage and grade take the first two parameters, which leaves the third for the count.
        case 13:
            return p3;
        case 12:
        case 14:
        case 15:
            return p1;
        default:
            return 0;
    }
}

std::string GAchievementManager::GrantReward(int type, int amount) {
    // Checked before the type is used as an index into the stock and text tables.
    if (amount <= 0 || type < REWARD_GEM || type > REWARD_ENERGY) return "";
    AddItem(kRewardStock[type], amount);
    if (type == REWARD_GEM) GSingleton<GGameManager>::Instance()->Updata_Information(eUpdateInfoGem);
    char buf[64];
    std::snprintf(buf, sizeof buf, kRewardFormats[type], amount);
    return buf;
}

std::string GAchievementManager::GrantRewardRow(const sRewardData& reward) {
    const int pairs[3][2] = {
        {reward.type1, reward.num1}, {reward.type2, reward.num2}, {reward.type3, reward.num3}};
    std::string joined;
    for (const auto& p : pairs) {
        // Unused pairs of the row are passed over, so a row may fill one, two or three of them.
        if (p[0] == 0 || p[1] <= 0) continue;
        std::string t = GrantReward(p[0], p[1]);
        // A refused reward adds no text and so no stray comma either.
        if (t.empty()) continue;
        if (!joined.empty()) joined += ",";
        joined += t;
    }
    return joined;
}

// Texts stay GBK until this point and are converted once, after joining.
void GAchievementManager::ShowRewardText(const std::string& gbkText) {
    if (gbkText.empty()) return;
    gx::Visual* screen = GSingleton<GSceneManager>::Instance()->Get_CurMainLayer();
    const float w = gx::Runner::Get().VisibleSize().w;
    GSingleton<GGameManager>::Instance()->CreatePromptText(screen, {w / 2, 200}, Common::a2u(gbkText));
}

// Does nothing when there is no scene manager yet or another screen is showing, so it may be
// called after any change of state.
void GAchievementManager::RefreshCoverReminders() {
    GSceneManager* sm = GSingleton<GSceneManager>::Peek();
    if (!sm || sm->Get_CurMainLayerTag() != eSceneTagCover) return;
    if (auto* cover = dynamic_cast<GCoverLayer*>(sm->Get_CurMainLayer())) cover->ShowRedRemind();
}

// ---------------------------------------------------------------- tables and the list

void GAchievementManager::LoadData() {
    // The entries point at table rows, so they go before the tables are loaded again.
    Release();
    achTable.Load(kAchievementTable);
    rewardTable.Load(kRewardTable);
    // Both tables must be loaded by now, since each entry looks up its reward row as it is made.
    for (const sAchievementData& row : achTable) AddToAchievementDataList(&row);
    UpdataAchDataVector();
}

void GAchievementManager::AddToAchievementDataList(const sAchievementData* row) {
    if (!row) return;
    // Ids that differ by a multiple of 10000 share a key: 12 and 10012 both give 12.
    const int key = row->id % kKeyModulus;
    if (achList.count(key)) return;  // the earlier row with this key stays
    auto* entry = new sAchAndRewardData;
    entry->id = row->id;
    entry->achievement = row;
    entry->reward = GetAchRewardData(row->rewardId);
    // The entry is still listed without its reward; ReceivedReward refuses to claim it.
    if (!entry->reward)
        gx::Log(
            "###########  GAchievementManager::AddToAchievementDataList reward data NULL !!!  ###########");
    UpdateAchievementState(entry);
    achList[key] = entry;
}

const sRewardData* GAchievementManager::GetAchRewardData(int id) const {
    // A negative id would turn into a huge unsigned one in the cast below.
    if (id < 0) return nullptr;
    return rewardTable.LookupEntry(static_cast<uint32_t>(id));
}

sAchAndRewardData* GAchievementManager::GetAchDataByKey(int key) const {
    auto it = achList.find(key);
    return it == achList.end() ? nullptr : it->second;
}

// Two passes over the map keep key order inside each group. The order is a snapshot: a later
// change of state moves nothing until this runs again.
void GAchievementManager::UpdataAchDataVector() {
    achVector.clear();
    for (const auto& [key, e] : achList)
        if (e->state == 1) achVector.push_back(e);
    for (const auto& [key, e] : achList)
        if (e->state != 1) achVector.push_back(e);
}

// The map owns the entries and the vector only borrows them, so both are emptied together.
// Pointers handed out earlier are invalid afterwards.
void GAchievementManager::Release() {
    for (auto& [key, e] : achList) delete e;
    achList.clear();
    achVector.clear();
}

// ---------------------------------------------------------------- progress

int GAchievementManager::GetLeftNumByData(const sAchievementData* row) const {
    if (!row) return 0;
    return ConditionProgress(eRecordSetAchievement, row->type, row->param1, row->param2, row->param3);
}

int GAchievementManager::GetRightNumByData(const sAchievementData* row) const {
    if (!row) return 0;
    return ConditionTarget(row->type, row->param1, row->param2, row->param3);
}

bool GAchievementManager::BefinishedAchievement(const sAchAndRewardData* entry) const {
    if (!entry || !entry->achievement) return false;
    GSaveManager* s = Save();
    // A saved mark settles it, whatever the records say now.
    if (s->BeReceivedAchievement(entry->id) || s->BePromptedAchievement(entry->id)) return true;
    return GetLeftNumByData(entry->achievement) >= GetRightNumByData(entry->achievement);
}

void GAchievementManager::UpdateAchievementState(sAchAndRewardData* entry) {
    if (!entry || !entry->achievement) return;
    GSaveManager* s = Save();
    int state;
    // The received mark is asked first because it outranks the prompted one.
    if (s->BeReceivedAchievement(entry->id))
        state = 2;
    else if (s->BePromptedAchievement(entry->id))
        state = 1;
    else
        state = GetLeftNumByData(entry->achievement) >= GetRightNumByData(entry->achievement) ? 1 : 0;
    entry->state = std::max(entry->state, state);  // a state never moves back
}

void GAchievementManager::UpdateAllAchievementSate() {
    GSaveManager* s = Save();
    for (auto& [key, e] : achList) {
        if (!e->achievement) continue;
        // The prompted mark makes the banner open once per achievement, also after a restart if
        // the mark was saved.
        if (s->BeReceivedAchievement(e->id) || s->BePromptedAchievement(e->id)) continue;
        if (GetLeftNumByData(e->achievement) < GetRightNumByData(e->achievement)) continue;
        OpenAchPrompt(GSingleton<GSceneManager>::Instance()->Get_CurMainLayer());
        s->AddAchievementPrompted(e->id);
        // A new entry at -1 or one in progress at 0 becomes claimable; a higher state is kept.
        e->state = std::max(e->state, 1);
        UpdataInterfaceRemind();
    }
}

// Changes the record alone. The list is judged again when UpdateAllAchievementSate runs.
void GAchievementManager::AddAchRecordNums(int type, int amount) {
    Save()->AddAchRecord(type, amount);
}

bool GAchievementManager::CanReceiveAchievement() const {
    return Save()->CanReceiveAnyAchievement();
}

// ---------------------------------------------------------------- announcing and claiming

void GAchievementManager::OpenAchPrompt(gx::Visual* screen) {
    GSingleton<GGameManager>::Instance()->OpenGamePrompt(eGamePromptAchievement, screen);
}

void GAchievementManager::UpdataInterfaceRemind() {
    RefreshCoverReminders();
}

std::string GAchievementManager::GiveReward(int type, int amount) {
    return GrantReward(type, amount);
}

void GAchievementManager::ReceivedReward(sAchAndRewardData* entry, gx::Visual* screen) {
    if (!entry || !entry->reward) {
        gx::Log("########### GAchievementManager::ReceivedReward error!!!!!  ###########");
        return;
    }
    GSaveManager* s = Save();
    // The saved marks decide, not the entry's state. UpdateAchievementState can set state 1 from
    // progress alone, and such an entry cannot be claimed until UpdateAllAchievementSate has
    // marked it as prompted.
    if (s->BeReceivedAchievement(entry->id) || !s->BePromptedAchievement(entry->id)) return;
    if (!screen) {
        ShowRewardText(GrantRewardRow(*entry->reward));
        return;
    }
    // Claimed and saved before it pays: a process killed in between never leaves it claimable again.
    s->AddAchievementReceived(entry->id);
    s->RemoveAchievementPrompted(entry->id);
    entry->state = 2;
    s->SaveDeferredData();
    ShowRewardText(GrantRewardRow(*entry->reward));
    UpdataInterfaceRemind();
    // The second save covers the reward itself, which was granted after the first one.
    s->SaveDeferredData();
}
