/*
 * Keeps the player's progress, props, records and counters in memory and mirrors them to the
 * key-value store behind gx::Prefs. The constructor reads the store through LoadInit, limiting or
 * dropping values out of range, and the getters then answer from memory. Many setters write their
 * key at once, but grades, records, rivals and stamina wait for SaveDeferredData, which
 * SetStrength calls and which the destructor reaches through SaveAllData. A record or grade that
 * grows, or a changed plane mask, calls the achievement or mission manager back after the field
 * has its new value.
 */
#include "Manager/GSaveManager.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "Common/Common.h"
#include "Common/GHostBridge.h"
#include "Common/GUsageReport.h"
#include "Data/GPlayerLimit.h"
#include "Manager/GAchievementManager.h"
#include "Manager/GMissionManager.h"
#include "gx/data.h"

// Indexed by the VIDEO_ constants, so the order must follow them. The strings are the names in the
// player's store; changing one makes the stored count unreachable.
const char* const GSaveManager::kVideoKeys[VIDEO_COUNT] = {
    "videoNumGem",        "videoNumPlane02",      "videoNumPlane03",       "videoNumPlane04",
    "videoNumAtk",        "videoNumEnergy",       "videoNumEruption",      "videoNumBlast",
    "videoNumFriendLv",   "videoNumGemLv",        "videoNumPlaneHelp",     "videoNumWipeUp",
    "videoNumReward",     "videoNumPropLife",     "videoNumPropPlaneHelp", "videoNumPropBlast",
    "videoNumPropEnergy", "videoNumPropStrength", "videoNumPropRelive",
};

const char* const GSaveManager::kStrongKeys[7] = {"SL_atk",   "SL_blast",    "SL_friendLv", "SL_energy",
                                                  "SL_gemLv", "SL_eruption", "SL_planeHelp"};

const char* const GSaveManager::kPropKeys[ITEM_NUM_COUNT] = {"PN_gem", "PN_life", "PN_planeHelp", "PN_blast",
                                                             "PN_energy"};

namespace {

// What an absent key reads as. LoadInit and SaveAllData must use the same numbers, because the
// latter skips writing a value equal to the default when the key is absent.
constexpr int kPropDefaults[ITEM_NUM_COUNT] = {0, 1, 3, 3, 5};

// Record keys by type 2 … 11 (index type − 2); type 9 has no key.
const char* const kAchRecordKeys[GSaveManager::kRecordSlots] = {
    "ach_desEnemyNum", "ach_useLifeNum", "ach_useEneryNum", "ach_usePlaneHelpNum", "ach_useBlastNum",
    "ach_gemMaxNum",   "ach_strongNum",  nullptr,           "ach_endlessTimes",    "ach_pkTimes"};
// The slot without a key is skipped on load and save, so its record lives in memory only.
const char* const kMisRecordKeys[GSaveManager::kRecordSlots] = {
    "mis_desEnemyNum", "mis_useLifeNum", "mis_useEneryNum", "mis_usePlaneHelpNum", "mis_useBlastNum",
    "mis_gemMaxNum",   "mis_strongNum",  nullptr,           "mis_endlessTimes",    "mis_pkTimes"};
const char* const kSelectedKeys[DAILY_MISSION_COUNT] = {"mis_scted_01", "mis_scted_02", "mis_scted_03",
                                                        "mis_scted_04", "mis_scted_05"};

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Adds in 64 bits and stops at the int limits: 2147483000 + 1000 gives 2147483647 and does not
// wrap to a negative count.
int AddSaturating(int a, int b) {
    long long s = static_cast<long long>(a) + b;
    if (s > INT32_MAX) return INT32_MAX;
    if (s < INT32_MIN) return INT32_MIN;
    return static_cast<int>(s);
}

bool Contains(const std::vector<int>& v, int id) {
    for (int x : v)
        if (x == id) return true;
    return false;
}

// Adds the id unless it is there already; whether it was added.
bool AppendUnique(std::vector<int>& v, int id) {
    if (Contains(v, id)) return false;
    v.push_back(id);
    return true;
}

bool RemoveFirst(std::vector<int>& v, int id) {
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (*it == id) {
            v.erase(it);
            return true;
        }
    }
    return false;
}

// The achievement set and the daily-mission set each keep a grade grid (stage 1 … kStages by grade
// 1 … kGrades) and a record row (type 2 … 11); these serve both.
using GradeGrid = int[GSaveManager::kStages][GSaveManager::kGrades];
using RecordRow = int[GSaveManager::kRecordSlots];

// A changed record or grade can complete an achievement or a daily mission.
void AchievementsChanged() {
    GSingleton<GAchievementManager>::Instance()->UpdateAllAchievementSate();
}
void MissionsChanged() {
    GSingleton<GMissionManager>::Instance()->UpdateAllDailyMissionSate();
}

bool OnGrid(int stage, int grade) {
    return stage >= 1 && stage <= GSaveManager::kStages && grade >= 1 && grade <= GSaveManager::kGrades;
}

// Counts stop at 99 because EncodeGrid packs them into two decimal digits. The callback runs after
// the change so that it sees the new count, and also runs when the count is already at 99; a
// position off the grid does neither.
void BumpGrade(GradeGrid& grid, int stage, int grade, void (*changed)()) {
    if (!OnGrid(stage, grade)) return;
    int& c = grid[stage - 1][grade - 1];
    if (c < 99) ++c;
    changed();
}

int GradeOf(const GradeGrid& grid, int stage, int grade) {
    return OnGrid(stage, grade) ? grid[stage - 1][grade - 1] : 0;
}

void SetGrade(GradeGrid& grid, int stage, int grade, int value) {
    if (OnGrid(stage, grade)) grid[stage - 1][grade - 1] = Clamp(value, 0, 99);
}

// Type 5 lands in slot 3. Amounts below 1 are refused, so a record can only grow here; the sum is
// stored before the callback so that the manager reads the new value.
bool AddRecord(RecordRow& row, int type, int amount, void (*changed)()) {
    if (type < 2 || type > 11 || amount < 1) return false;
    row[type - 2] = AddSaturating(row[type - 2], amount);
    changed();
    return true;
}

int RecordOf(const RecordRow& row, int type) {
    return type >= 2 && type <= 11 ? row[type - 2] : 0;
}

// Chains the three texts through an FNV-1a style hash. The 0xff mixed in after each text marks its
// end, so "1" with "23" and "12" with "3" hash different byte sequences. The top bit is cleared
// because the result is stored as an int and compared after being parsed back as one.
uint32_t GuardMix(const std::string& valueText, const std::string& secret, const std::string& key) {
    uint32_t h = 2166136261u;
    auto feed = [&h](const std::string& s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 16777619u;
        }
        h ^= 0xff;
        h *= 16777619u;
    };
    feed(valueText);
    feed(secret);
    feed(key);
    return h & 0x7fffffffu;
}

std::string InspectKey(const std::string& key) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s_inspect", key.c_str());
    return buf;
}

void LogTampered(const std::string& key) {
    gx::Log("##########修改存档【%s】##########", key.c_str());
}

std::string TimeText(int64_t t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%" PRId64, t);
    return buf;
}

std::string IntText(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", v);
    return buf;
}

std::string RivalKey(int slot) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "pk_otherData_%d", slot + 1);
    return buf;
}

void EmptyRival(sUIRankingData& r) {
    r = sUIRankingData{};
}

}  // namespace

// ---------------------------------------------------------------- parsing and encodings

int GSaveManager::ParseIntSaturating(const char* text) {
    // "12abc" reads as 12, text without a leading number as 0, and "3000000000" as 2147483647.
    // Values beyond long long are already held at its limits by strtoll, so the two range tests
    // catch them as well.
    if (!text) return 0;
    errno = 0;
    long long v = std::strtoll(text, nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

int64_t GSaveManager::ParseTimeSaturating(const char* text) {
    if (!text) return 0;
    errno = 0;
    long long v = std::strtoll(text, nullptr, 10);  // saturates at the long long range
    return static_cast<int64_t>(v);
}

std::string GSaveManager::EncodeList(const std::vector<int>& ids) {
    std::string s;
    for (int id : ids) {
        s += IntText(id);
        s += ',';
    }
    return s;
}

// Empty pieces, ids of 0 or less and duplicates are dropped: "3,7,,3," gives {3, 7}. The final
// comma leaves an empty last piece, which is skipped the same way.
std::vector<int> GSaveManager::DecodeList(const std::string& text) {
    std::vector<int> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        size_t end = comma == std::string::npos ? text.size() : comma;
        if (end > start) {
            int v = ParseIntSaturating(text.substr(start, end - start).c_str());
            if (v > 0) AppendUnique(out, v);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// Each non-zero cell becomes one number, stage times 10000 plus grade times 100 plus count, so
// stage 2, grade 1, count 5 is written as 20105. Cells left out read back as zero only if the
// target grid was zero before.
std::string GSaveManager::EncodeGrid(const int grid[kStages][kGrades]) {
    std::string s;
    for (int st = 1; st <= kStages; ++st) {
        for (int g = 1; g <= kGrades; ++g) {
            int c = grid[st - 1][g - 1];
            if (c == 0) continue;
            if (c > 99) c = 99;
            s += IntText(st * 10000 + g * 100 + c);
            s += ',';
        }
    }
    return s;
}

// Splits 20105 into stage 2 (20105 / 10000), grade 1 (105 / 100) and count 5 (20105 % 100).
// Entries off the grid are ignored, cells not named keep their value, and of two entries for one
// cell the later wins.
void GSaveManager::DecodeGrid(const std::string& text, int grid[kStages][kGrades]) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        size_t end = comma == std::string::npos ? text.size() : comma;
        if (end > start) {
            int v = ParseIntSaturating(text.substr(start, end - start).c_str());
            int stage = v / 10000;
            int grade = (v % 10000) / 100;
            int count = v % 100;
            if (stage >= 1 && stage <= kStages && grade >= 1 && grade <= kGrades && count >= 0)
                grid[stage - 1][grade - 1] = count;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

// Writes "rank,badge,name,score,". The name is not escaped, so it must hold no comma; in GBK the
// second byte of a character starts at 0x40 and so cannot be mistaken for one. The state is not
// stored.
std::string GSaveManager::EncodeRival(const sUIRankingData& r) {
    return IntText(r.rankIndex) + "," + IntText(r.badgeLevel) + "," + r.name + "," + IntText(r.score) + ",";
}

// Returns false only for empty text. Short text fills the leading fields and leaves the others
// empty: "812,2" sets the rank and badge level alone.
bool GSaveManager::DecodeRival(const std::string& text, sUIRankingData& out) {
    EmptyRival(out);
    if (text.empty()) return false;
    std::string tokens[4];
    int n = 0;
    size_t start = 0;
    while (n < 4 && start < text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            tokens[n++] = text.substr(start);
            break;
        }
        tokens[n++] = text.substr(start, comma - start);
        start = comma + 1;
    }
    if (n > 0) out.rankIndex = ParseIntSaturating(tokens[0].c_str());
    if (n > 1) out.badgeLevel = ParseIntSaturating(tokens[1].c_str());
    if (n > 2) out.name = tokens[2];
    if (n > 3) out.score = ParseIntSaturating(tokens[3].c_str());
    out.state = 0;
    return true;
}

// ---------------------------------------------------------------- typed accessors

void GSaveManager::SaveInt(const std::string& key, int value, bool guarded, const std::string& guardText) {
    // A check value is written under the inspect key only when guarded is set and guardText is not
    // empty. It is computed from the decimal text, and LoadInt must rebuild exactly that text to
    // compare.
    gx::Prefs& p = gx::Prefs::Get();
    p.SetInt(key, value);
    if (guarded && !guardText.empty())
        p.SetInt(InspectKey(key), static_cast<int>(GuardMix(IntText(value), guardText, key)));
}

void GSaveManager::SaveBool(const std::string& key, bool value, bool guarded, const std::string& guardText) {
    gx::Prefs& p = gx::Prefs::Get();
    p.SetBool(key, value);
    if (guarded && !guardText.empty())
        p.SetInt(InspectKey(key), static_cast<int>(GuardMix(value ? "1" : "0", guardText, key)));
}

void GSaveManager::SaveString(const std::string& key, const std::string& value, bool guarded,
                              const std::string& guardText) {
    gx::Prefs& p = gx::Prefs::Get();
    p.SetText(key, value);
    // Empty text gets no check value, and LoadString does not ask for one.
    if (guarded && !guardText.empty() && !value.empty())
        p.SetInt(InspectKey(key), static_cast<int>(GuardMix(value, guardText, key)));
}

// Reads the stored text and saturates it. On a mismatch the key is overwritten with 0 and 0 is
// returned; because 0 is accepted without a check, the next load finds nothing to object to.
int GSaveManager::LoadInt(const std::string& key, bool guarded, const std::string& guardText, int def) {
    gx::Prefs& p = gx::Prefs::Get();
    int v = p.Has(key) ? ParseIntSaturating(p.GetText(key).c_str()) : def;
    if (guarded && !guardText.empty() && v != 0) {
        int stored = p.Has(InspectKey(key)) ? ParseIntSaturating(p.GetText(InspectKey(key)).c_str()) : 0;
        if (stored != static_cast<int>(GuardMix(IntText(v), guardText, key))) {
            LogTampered(key);
            p.SetInt(key, 0);
            return 0;
        }
    }
    return v;
}

bool GSaveManager::LoadBool(const std::string& key, bool guarded, const std::string& guardText) {
    gx::Prefs& p = gx::Prefs::Get();
    bool v = p.Has(key) && ParseIntSaturating(p.GetText(key).c_str()) != 0;
    if (guarded && !guardText.empty()) {
        int stored = p.Has(InspectKey(key)) ? ParseIntSaturating(p.GetText(InspectKey(key)).c_str()) : 0;
        if (stored != 0 && stored != static_cast<int>(GuardMix(v ? "1" : "0", guardText, key))) {
            LogTampered(key);
            p.SetBool(key, false);
            return false;
        }
    }
    return v;
}

std::string GSaveManager::LoadString(const std::string& key, bool guarded, const std::string& guardText) {
    gx::Prefs& p = gx::Prefs::Get();
    std::string v = p.GetText(key);
    if (guarded && !guardText.empty() && !v.empty()) {
        int stored = p.Has(InspectKey(key)) ? ParseIntSaturating(p.GetText(InspectKey(key)).c_str()) : 0;
        if (stored != static_cast<int>(GuardMix(v, guardText, key))) {
            LogTampered(key);
            p.SetText(key, "");
            return "";
        }
    }
    return v;
}

int64_t GSaveManager::LoadTime(const std::string& key) {
    return ParseTimeSaturating(gx::Prefs::Get().GetText(key).c_str());
}

// Kept as text, since a 64-bit time need not fit an int.
void GSaveManager::SaveTime(const std::string& key, int64_t seconds) {
    gx::Prefs::Get().SetText(key, TimeText(seconds));
}

// A key that is absent reads as its default, so writing the default there changes nothing.
void GSaveManager::WriteIfChanged(const std::string& key, const std::string& text,
                                  const char* absentReadsAs) {
    gx::Prefs& p = gx::Prefs::Get();
    if (p.Has(key) ? p.GetText(key) == text : text == absentReadsAs) return;
    p.SetText(key, text);
}

void GSaveManager::WriteIntIfChanged(const std::string& key, int value, int absentReadsAs) {
    gx::Prefs& p = gx::Prefs::Get();
    // Stamina of 100 with no key is not written, as absent reads as 100. Stamina of 0 with no key
    // must be written, or it would come back as 100.
    if (p.Has(key) ? p.GetText(key) == IntText(value) : value == absentReadsAs) return;
    p.SetInt(key, value);
}

// ---------------------------------------------------------------- life cycle

GSaveManager::GSaveManager() {
    // The slots must be empty before LoadInit, because LoadRivals looks for free ones by rankIndex
    // 0.
    for (auto& r : pkOthers) EmptyRival(r);
    LoadInit();
}

GSaveManager::~GSaveManager() {
    SaveAllData();
}

void GSaveManager::LoadUnMusic() {
    // A platform value of 1 means music on and any other non-zero value means off; 0 leaves the
    // choice to the stored flag.
    int pref = sg_C_GetMusicEnable();
    if (pref != 0)
        unMusic = pref != 1;
    else
        unMusic = LoadBool("unMusic");
}

// Fields are assigned directly and not through the setters, so loading runs no achievement or
// mission callback. pkRankingIndex has to be read before LoadRivals, and conRewardTime before
// conRewardTimeMax, since the later ones are checked against them.
void GSaveManager::LoadInit() {
    // 1. music
    LoadUnMusic();
    // 2. progress, props, upgrades, planes
    passCheckPoints = Clamp(LoadInt("passCheckPoints"), 0, kStages);
    for (int i = 0; i < ITEM_NUM_COUNT; ++i)
        propNum[i] =
            Clamp(LoadInt(kPropKeys[i], false, "", kPropDefaults[i]), 0, i == 0 ? INT32_MAX : kPropCap);
    for (int i = 0; i < 7; ++i) strongLv[i] = Clamp(LoadInt(kStrongKeys[i]), 0, 10);
    // Keeps three bits, which OpenPlane reads for types 2, 3 and 4.
    planePay = LoadInt("planePay") & 7;
    // 3. achievement records and lists
    DecodeGrid(LoadString("ach_psChkPitEvaNum"), achGradeGrid);
    for (int i = 0; i < kRecordSlots; ++i)
        if (kAchRecordKeys[i]) achRecord[i] = std::max(0, LoadInt(kAchRecordKeys[i]));
    achPrompted = DecodeList(LoadString("ach_prompted"));
    achReceived = DecodeList(LoadString("ach_received"));
    // 4. guide, login, day counters
    guideMask = LoadInt("game_guide") & eGuideIndexAll;
    conLandingDay = Clamp(LoadInt("con_landingDay"), 0, 7);
    conRewardTime = std::max<int64_t>(0, LoadTime("con_recReawrdTime"));
    conRewardTimeMax = std::max<int64_t>(conRewardTime, LoadTime("con_maxRewardTime"));
    {
        // Stored as the boot id, a space and the seconds, so the id must not contain a space. Text
        // without a space gives an empty id and 0 seconds.
        std::string clock = LoadString("con_claimClock");
        size_t space = clock.find(' ');
        conClaimBoot = space == std::string::npos ? "" : clock.substr(0, space);
        conClaimBootSeconds = conClaimBoot.empty() ? 0 : ParseTimeSaturating(clock.c_str() + space + 1);
    }
    wipeUpTimes = std::max(0, LoadInt("value_wipeUp"));
    freeRewardTimes = std::max(0, LoadInt("value_freeRewardTms"));
    missionRefreshTimes = std::max(0, LoadInt("value_misRefTms"));
    // 5. daily-mission records, lists, selection
    DecodeGrid(LoadString("mis_psChkPitEvaNum"), misGradeGrid);
    for (int i = 0; i < kRecordSlots; ++i)
        if (kMisRecordKeys[i]) misRecord[i] = std::max(0, LoadInt(kMisRecordKeys[i]));
    misPrompted = DecodeList(LoadString("mis_prompted"));
    misReceived = DecodeList(LoadString("mis_received"));
    for (int i = 0; i < DAILY_MISSION_COUNT; ++i) misSelected[i] = std::max(0, LoadInt(kSelectedKeys[i]));
    // 6. challenge
    pkName = LoadString("pk_name");
    pkScore = Clamp(LoadInt("pk_score"), 0, kCap);
    pkRankingIndex = LoadInt("pk_rankingIndex");
    if (pkRankingIndex < 0) pkRankingIndex = 0;  // 0: the ladder places the player from the score
    LoadRivals();
    bestEndlessScore = Clamp(LoadInt("endless_score"), 0, kCap);
    // 7. stamina
    strengthValue = std::max(0, LoadInt("strengthValue", false, "", 100));
    strengthNextTime = std::max<int64_t>(0, LoadTime("strengthRcvNxtTm"));
    // 8. reward counters
    for (int i = 0; i < VIDEO_COUNT; ++i) videoNum[i] = std::max(0, LoadInt(kVideoKeys[i]));
    videoGemTimes = std::max(0, LoadInt("videoGemTms"));
    videoWipeUpTimes = std::max(0, LoadInt("videoWipeUpTms"));
    videoRewardTimes = std::max(0, LoadInt("videoRewardTms"));
    videoStrengthTimes = std::max(0, LoadInt("videoStrengthTms"));
    videoReliveTimes = std::max(0, LoadInt("videoReliveTms"));
}

void GSaveManager::LoadRivals() {
    for (int k = 0; k < kRivals; ++k) {
        std::string text = LoadString(RivalKey(k));
        if (text.empty()) continue;
        sUIRankingData r;
        DecodeRival(text, r);
        // A rank of 0 or less, a rank already taken, or the player's own rank would collide in the ladder.
        if (r.rankIndex <= 0 || GetPkOthersRankingData(r.rankIndex) ||
            (pkRankingIndex > 0 && r.rankIndex == pkRankingIndex))
            continue;
        // Accepted rivals fill the slots from the front, so numbers can shift: if pk_otherData_1
        // is dropped, the second rival moves to slot 0. The next SaveDeferredData writes it under
        // the first key and removes the keys of slots left empty.
        sUIRankingData* slot = GetEmptyOtherRankingData();
        if (!slot) break;
        *slot = r;
    }
}

void GSaveManager::WriteLists(bool achievements, bool missions) {
    if (achievements) {
        WriteIfChanged("ach_prompted", EncodeList(achPrompted));
        WriteIfChanged("ach_received", EncodeList(achReceived));
    }
    if (missions) {
        WriteIfChanged("mis_prompted", EncodeList(misPrompted));
        WriteIfChanged("mis_received", EncodeList(misReceived));
    }
}

// Writes what other methods change only in memory, such as grades, records, rivals and stamina.
// The values are compared with the store first, so an unchanged record costs a read and no write.
void GSaveManager::SaveDeferredData() {
    WriteIfChanged("ach_psChkPitEvaNum", EncodeGrid(achGradeGrid));
    for (int i = 0; i < kRecordSlots; ++i)
        if (kAchRecordKeys[i]) WriteIntIfChanged(kAchRecordKeys[i], achRecord[i]);
    WriteLists(true, false);
    WriteIfChanged("mis_psChkPitEvaNum", EncodeGrid(misGradeGrid));
    for (int i = 0; i < kRecordSlots; ++i)
        if (kMisRecordKeys[i]) WriteIntIfChanged(kMisRecordKeys[i], misRecord[i]);
    WriteLists(false, true);
    gx::Prefs& p = gx::Prefs::Get();
    for (int k = 0; k < kRivals; ++k) {
        if (pkOthers[k].rankIndex != 0)
            WriteIfChanged(RivalKey(k), EncodeRival(pkOthers[k]));
        else if (p.Has(RivalKey(k)))
            p.Remove(RivalKey(k));  // an emptied slot must not come back after a restart
    }
    WriteIntIfChanged("strengthValue", strengthValue, 100);
    WriteIfChanged("strengthRcvNxtTm", TimeText(strengthNextTime), "0");
}

// Adds the prop counts to the deferred data. Login day, day counters, scores and video counts are
// not written here; they depend on their own save calls.
void GSaveManager::SaveAllData() {
    // Raw keys only: nothing here reaches another manager (they are gone at shutdown).
    for (int i = 0; i < ITEM_NUM_COUNT; ++i) WriteIntIfChanged(kPropKeys[i], propNum[i], kPropDefaults[i]);
    SaveDeferredData();
}

// ---------------------------------------------------------------- scalar getters

int GSaveManager::GetPropNum(int index) const {
    return index >= 0 && index < ITEM_NUM_COUNT ? propNum[index] : 0;
}

int GSaveManager::GetStrongLv(int kind) const {
    return kind >= 0 && kind < 7 ? strongLv[kind] : 0;
}

int GSaveManager::GetCurVideoNum(int index) const {
    return index >= 0 && index < VIDEO_COUNT ? videoNum[index] : 0;
}

// Each bit of the argument must be set: with a mask of 6, guide 2 is finished, but 12 is not, as
// bit 8 is missing. An argument of 0 counts as unfinished.
bool GSaveManager::IsFinishedGuide(int guideBit) const {
    return guideBit != 0 && (guideMask & guideBit) == guideBit;
}

bool GSaveManager::OpenPlane(int planeType) const {
    if (planeType < 2) return true;
    // Type 3 tests bit 1. The shift is held at 31 because shifting a 32-bit value by 32 or more is
    // undefined.
    int shift = planeType - 2;
    if (shift > 31) shift = 31;
    return (static_cast<uint32_t>(planePay) >> shift & 1u) != 0;
}

// ---------------------------------------------------------------- scalar setters

void GSaveManager::SaveUnMusic(bool off) {
    if (off == unMusic) return;
    unMusic = off;
    SaveBool("unMusic", off);
}

// Progress only rises: after stage 8, finishing stage 5 again changes and writes nothing.
void GSaveManager::SavePassCheckPoints(int stage) {
    if (stage <= passCheckPoints) return;
    passCheckPoints = std::min(stage, kStages);
    SaveInt("passCheckPoints", passCheckPoints);
}

// Takes the new total, not a difference, and ignores an unchanged one.
void GSaveManager::SavePropNum(int index, int count) {
    if (index < 0 || index >= ITEM_NUM_COUNT) return;
    count = Clamp(count, 0, index == 0 ? INT32_MAX : kPropCap);
    int current = propNum[index];
    if (count == current) return;
    if (index == ITEM_NUM_GEM) {
        if (count > current) {
            // The gem record holds the largest count seen, but AddAchRecord only adds. With a
            // record of 500 and a new count of 620, adding 120 brings it to 620. The same is done
            // for the daily record.
            int best = GetAchRecord(SAT_GEM_MAX);
            if (count > best) AddAchRecord(SAT_GEM_MAX, count - best);
            int today = GetDailyMissionRecord(SAT_GEM_MAX);
            if (count > today) AddDailyMissionRecord(SAT_GEM_MAX, count - today);
        } else {
            GUsageReport::GemsSpent(current - count, "");
        }
    }
    // Stored after the records, so a callback run by them still reads the old count.
    propNum[index] = count;
    SaveInt(kPropKeys[index], count);
}

void GSaveManager::SaveStrongLv(int kind, int level) {
    if (kind < 0 || kind >= 7) return;
    level = Clamp(level, 0, 10);
    if (level == strongLv[kind]) return;
    strongLv[kind] = level;
    SaveInt(kStrongKeys[kind], level);
}

// Replaces the whole mask, so to unlock a plane the caller passes the old bits too. Field and key
// are set before the two callbacks so that the managers see the new plane.
void GSaveManager::SavePlanePayInfo(int mask) {
    if (mask == planePay) return;
    planePay = mask;
    SaveInt("planePay", mask);
    // Unlocking a plane can complete an achievement or a daily mission.
    AchievementsChanged();
    MissionsChanged();
}

// Changes memory only and stops at 7. The new day reaches the store through SaveConLandingDay,
// which SaveAllData does not call.
void GSaveManager::AddConLandingDay() {
    if (conLandingDay < 7) ++conLandingDay;
}

void GSaveManager::SaveConLandingDay() {
    SaveInt("con_landingDay", conLandingDay);
}

void GSaveManager::SaveRecConLandingRedTm() {
    SaveRecConLandingRedTm(Common::GetCurTimeBySecond());
}

void GSaveManager::SaveRecConLandingRedTm(int64_t at) {
    gx::PrefsBatch batch;
    conRewardTime = at;
    SaveTime("con_recReawrdTime", conRewardTime);
    // Moves forward only. A claim at 1000 followed by one at 800, after the clock was set back,
    // leaves 800 as the last time and 1000 as the highest.
    if (at > conRewardTimeMax) {
        conRewardTimeMax = at;
        SaveTime("con_maxRewardTime", conRewardTimeMax);
    }
    // The clock the user cannot set, to measure the real time to the next claim within this boot.
    GBootClock boot = Common::BootNow();
    conClaimBoot = boot.id;
    conClaimBootSeconds = boot.seconds;
    SaveString("con_claimClock", boot.id.empty() ? "" : boot.id + " " + TimeText(boot.seconds));
}

namespace {
// Above the limit nothing is stored and the limit is returned, so the result can differ from the
// field. With a limit of 5, a count of 5 is kept, while 6 returns 5 and leaves the field as it
// was.
int SetDayCounter(GSaveManager& s, int& field, const char* key, int limit, int count) {
    if (count > limit) return limit;
    field = Clamp(count, 0, GSaveManager::kCap);
    s.SaveInt(key, field);
    return field;
}
}  // namespace

int GSaveManager::SetWipeUpTms(int count) {
    return SetDayCounter(*this, wipeUpTimes, "value_wipeUp", GPlayerLimit::Get().wipeUpDailyLimit, count);
}

int GSaveManager::SetFreeRewardTms(int count) {
    return SetDayCounter(*this, freeRewardTimes, "value_freeRewardTms",
                         GPlayerLimit::Get().freeDrawDailyLimit, count);
}

int GSaveManager::SetMisRefTms(int count) {
    return SetDayCounter(*this, missionRefreshTimes, "value_misRefTms",
                         GPlayerLimit::Get().missionRefreshDailyLimit, count);
}

void GSaveManager::SetPkName(const std::string& gbkName) {
    pkName = gbkName;
    SaveString("pk_name", pkName);
}

// Takes a lower score as well, unlike SetEndlessScore, which keeps the best.
void GSaveManager::SetPkScore(int score) {
    pkScore = Clamp(score, 0, kCap);
    SaveInt("pk_score", pkScore);
}

void GSaveManager::SetPkRankingIndex(int index) {
    pkRankingIndex = index;
    SaveInt("pk_rankingIndex", index);
}

void GSaveManager::SetEndlessScore(int score) {
    if (score <= bestEndlessScore) return;
    bestEndlessScore = std::min(score, kCap);
    SaveInt("endless_score", bestEndlessScore);
}

// With write false the value stays in memory, and SaveAllData does not store it either; a later
// call with write true is needed to keep it.
void GSaveManager::SetCurVideoNum(int index, int value, bool write) {
    if (index < 0 || index >= VIDEO_COUNT) return;
    videoNum[index] = value;
    if (write) SaveInt(kVideoKeys[index], value);
}

void GSaveManager::AddVidewGemTimes() {
    videoGemTimes = AddSaturating(videoGemTimes, 1);
    SaveInt("videoGemTms", videoGemTimes);
}
void GSaveManager::AddVidewWipeUpTimes() {
    videoWipeUpTimes = AddSaturating(videoWipeUpTimes, 1);
    SaveInt("videoWipeUpTms", videoWipeUpTimes);
}
void GSaveManager::AddVideoRewardTimes() {
    videoRewardTimes = AddSaturating(videoRewardTimes, 1);
    SaveInt("videoRewardTms", videoRewardTimes);
}
void GSaveManager::AddVideoStrengthTimes() {
    videoStrengthTimes = AddSaturating(videoStrengthTimes, 1);
    SaveInt("videoStrengthTms", videoStrengthTimes);
}
void GSaveManager::AddVideoReliveTimes() {
    videoReliveTimes = AddSaturating(videoReliveTimes, 1);
    SaveInt("videoReliveTms", videoReliveTimes);
}
// Unlike the other clear methods, this one also zeroes the matching entry of videoNum, in memory
// and store.
void GSaveManager::ClearVideoGemTimes() {
    videoGemTimes = 0;
    SaveInt("videoGemTms", 0);
    videoNum[VIDEO_GEM] = 0;
    SaveInt(kVideoKeys[VIDEO_GEM], 0);
}
void GSaveManager::ClearVideoWipeUpTimes() {
    videoWipeUpTimes = 0;
    SaveInt("videoWipeUpTms", 0);
}
void GSaveManager::ClearVideoRewardTimes() {
    videoRewardTimes = 0;
    SaveInt("videoRewardTms", 0);
}
void GSaveManager::ClearVideoStrengthTimes() {
    videoStrengthTimes = 0;
    SaveInt("videoStrengthTms", 0);
}
void GSaveManager::ClearVideoReliveTimes() {
    videoReliveTimes = 0;
    SaveInt("videoReliveTms", 0);
}

// Bits outside eGuideIndexAll are dropped, and nothing is written when the remaining ones are set
// already.
void GSaveManager::AddGuideByIndex(int guideBit) {
    int bit = guideBit & eGuideIndexAll;
    if (bit == 0 || (guideMask & bit) == bit) return;
    guideMask |= bit;
    SaveInt("game_guide", guideMask);
}

void GSaveManager::SetStrength(int value, int64_t nextTime) {
    strengthValue = std::max(0, value);
    strengthNextTime = std::max<int64_t>(0, nextTime);
    // Stamina is spent with something to record (a stage started, a wipe-up's clear): the deferred
    // records go out with it (they end with the two stamina keys).
    SaveDeferredData();
}

// ---------------------------------------------------------------- achievement set

void GSaveManager::AddPsChPtsEvaNum(int stage, int grade) {
    // Changes memory and runs the achievement check; the grid reaches the store with the next
    // SaveDeferredData.
    BumpGrade(achGradeGrid, stage, grade, &AchievementsChanged);
}

bool GSaveManager::AddAchRecord(int type, int amount) {
    return AddRecord(achRecord, type, amount, &AchievementsChanged);
}

int GSaveManager::GetAchRecord(int type) const {
    return RecordOf(achRecord, type);
}

int GSaveManager::GetPsChPtsEvaNum(int stage, int grade) const {
    return GradeOf(achGradeGrid, stage, grade);
}

void GSaveManager::InitPsCkPtsEvaNum(int stage, int grade, int value) {
    SetGrade(achGradeGrid, stage, grade, value);
}

void GSaveManager::AddAchievementPrompted(int id) {
    // AppendUnique reports whether the id is new, so a repeated call writes nothing.
    if (AppendUnique(achPrompted, id)) WriteLists(true, false);
}

void GSaveManager::AddAchievementReceived(int id) {
    if (AppendUnique(achReceived, id)) WriteLists(true, false);
}

void GSaveManager::RemoveAchievementPrompted(int id) {
    if (RemoveFirst(achPrompted, id)) WriteLists(true, false);
}

bool GSaveManager::BePromptedAchievement(int id) const {
    return Contains(achPrompted, id);
}

bool GSaveManager::BeReceivedAchievement(int id) const {
    return Contains(achReceived, id);
}

// ---------------------------------------------------------------- daily-mission set

void GSaveManager::AddDailyMissionPsChPtsEvaNum(int stage, int grade) {
    BumpGrade(misGradeGrid, stage, grade, &MissionsChanged);
}

bool GSaveManager::AddDailyMissionRecord(int type, int amount) {
    return AddRecord(misRecord, type, amount, &MissionsChanged);
}

int GSaveManager::GetDailyMissionRecord(int type) const {
    return RecordOf(misRecord, type);
}

int GSaveManager::GetDailyMissionPsChPtsEvaNum(int stage, int grade) const {
    return GradeOf(misGradeGrid, stage, grade);
}

void GSaveManager::InitDailyMissionPsCkPtsEvaNum(int stage, int grade, int value) {
    SetGrade(misGradeGrid, stage, grade, value);
}

void GSaveManager::AddDailyMissionPrompted(int id) {
    if (AppendUnique(misPrompted, id)) WriteLists(false, true);
}

void GSaveManager::AddDailyMissionReceived(int id) {
    if (AppendUnique(misReceived, id)) WriteLists(false, true);
}

void GSaveManager::RemoveDailyMissionPrompted(int id) {
    if (RemoveFirst(misPrompted, id)) WriteLists(false, true);
}

bool GSaveManager::BePromptedDailyMission(int id) const {
    return Contains(misPrompted, id);
}

bool GSaveManager::BeReceivedDailyMission(int id) const {
    return Contains(misReceived, id);
}

// Empties the list in memory; the stored text follows with the next mission write by WriteLists or
// SaveDeferredData.
void GSaveManager::ClearAllMissionPrompted() {
    misPrompted.clear();
}

void GSaveManager::ClearAllMissionReceived() {
    misReceived.clear();
}

// Zeroes grades and records without calling MissionsChanged. The prompted, received and selected
// entries are kept and have their own methods.
void GSaveManager::ClearDailyMissionAllData() {
    for (auto& row : misGradeGrid)
        for (int& c : row) c = 0;
    for (int& r : misRecord) r = 0;
}

int GSaveManager::GetDailyMissionScted(int slot) const {
    return slot >= 0 && slot < DAILY_MISSION_COUNT ? misSelected[slot] : 0;
}

void GSaveManager::SetDailyMissionScted(int id, int slot) {
    if (slot < 0 || slot >= DAILY_MISSION_COUNT) return;
    misSelected[slot] = id;
    SaveInt(kSelectedKeys[slot], id);
}

// ---------------------------------------------------------------- rivals

sUIRankingData* GSaveManager::GetPkOthersRankingData(int rankIndex) {
    // Rank 0 marks a free slot, so a search for it must not return one.
    if (rankIndex == 0) return nullptr;
    for (auto& r : pkOthers)
        if (r.rankIndex == rankIndex) return &r;
    return nullptr;
}

sUIRankingData* GSaveManager::GetEmptyOtherRankingData() {
    for (auto& r : pkOthers)
        if (r.rankIndex == 0) return &r;
    return nullptr;
}

void GSaveManager::ClearAllPkOthersRankingData() {
    for (auto& r : pkOthers) EmptyRival(r);
}

void GSaveManager::SetPkOthersRankingData(const sUIRankingData& record) {
    // An entry with the same rank is overwritten, so no rank occurs twice; otherwise the first
    // free slot is used. With neither, the record is logged and dropped.
    sUIRankingData* slot = GetPkOthersRankingData(record.rankIndex);
    if (!slot) slot = GetEmptyOtherRankingData();
    if (!slot) {
        gx::Log("%s %s%d", "【 ####### GSaveManager::SetPkOthersRankingData error!! ###### 】",
                "index = ", record.rankIndex);
        return;
    }
    slot->rankIndex = record.rankIndex;
    slot->badgeLevel = record.badgeLevel;
    slot->name = record.name;
    slot->score = record.score;
    slot->state = record.state;
}

void GSaveManager::SetPkOthersRankingData(const std::map<int, sUIRankingData*>& records) {
    // Clearing first removes rivals that have left the ladder. The records must therefore not
    // point into pkOthers, or they would be emptied before being copied.
    ClearAllPkOthersRankingData();
    // The map runs from the lowest rank number up, so if the slots run out, the highest numbers
    // are the ones dropped. Entries with state 1 are left out; rivals read by DecodeRival have
    // state 0.
    for (const auto& [rank, r] : records) {
        (void)rank;
        if (r && r->state != 1) SetPkOthersRankingData(*r);
    }
}
