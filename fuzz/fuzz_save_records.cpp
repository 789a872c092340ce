// The saved record strings: the list, grid, rival and number parsers on raw bytes, then a whole
// save made of the input (one line per key) loaded, written back at shutdown and loaded again; the
// second load must see exactly what the first one did.
#include <cstring>

#include "Common/GSingleton.h"
#include "Manager/GSaveManager.h"
#include "fuzz_common.h"
#include "gx/data.h"

namespace {

// Position matters: line i of the input becomes the value of kKeys[i], so reordering or inserting
// entries changes what an existing input means.
const char* const kKeys[] = {
    "ach_psChkPitEvaNum", "mis_psChkPitEvaNum",
    "ach_prompted",       "ach_received",
    "mis_prompted",       "mis_received",
    "pk_otherData_1",     "pk_otherData_2",
    "pk_otherData_3",     "pk_otherData_4",
    "pk_otherData_5",     "pk_name",
    "pk_rankingIndex",    "pk_score",
    "con_recReawrdTime",  "strengthRcvNxtTm",
    "strengthValue",      "con_landingDay",
    "passCheckPoints",    "PN_gem",
    "PN_blast",           "SL_atk",
    "planePay",           "game_guide",
    "ach_gemMaxNum",      "mis_gemMaxNum",
    "mis_scted_01",       "videoNumGem",
    "endless_score",      "value_wipeUp",
};

// Trapping aborts the process, which is how the fuzzer learns that the current input broke a rule.
void Trap(bool bad) {
    if (bad) __builtin_trap();
}

// Compares two loaded managers field by field and traps on the first difference. The grids and
// records are compared as raw memory over the whole array, so every element counts.
void SameSave(const GSaveManager& a, const GSaveManager& b) {
    Trap(std::memcmp(a.achGradeGrid, b.achGradeGrid, sizeof a.achGradeGrid) != 0);
    Trap(std::memcmp(a.misGradeGrid, b.misGradeGrid, sizeof a.misGradeGrid) != 0);
    Trap(std::memcmp(a.achRecord, b.achRecord, sizeof a.achRecord) != 0);
    Trap(std::memcmp(a.misRecord, b.misRecord, sizeof a.misRecord) != 0);
    Trap(a.achPrompted != b.achPrompted || a.achReceived != b.achReceived);
    Trap(a.misPrompted != b.misPrompted || a.misReceived != b.misReceived);
    for (int k = 0; k < GSaveManager::kRivals; ++k) {
        const sUIRankingData &x = a.GetPkOthersSlot(k), &y = b.GetPkOthersSlot(k);
        Trap(x.rankIndex != y.rankIndex || x.badgeLevel != y.badgeLevel || x.name != y.name ||
             x.score != y.score || x.state != y.state);
    }
    Trap(a.pkName != b.pkName || a.pkScore != b.pkScore || a.pkRankingIndex != b.pkRankingIndex);
    Trap(a.strengthValue != b.strengthValue || a.strengthNextTime != b.strengthNextTime);
    Trap(a.conRewardTime != b.conRewardTime || a.conLandingDay != b.conLandingDay);
    Trap(a.passCheckPoints != b.passCheckPoints || a.planePay != b.planePay || a.guideMask != b.guideMask);
    for (int i = 0; i < ITEM_NUM_COUNT; ++i) Trap(a.GetPropNum(i) != b.GetPropNum(i));
    for (int i = 0; i < 7; ++i) Trap(a.GetStrongLv(i) != b.GetStrongLv(i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::string text = fuzz::Bytes(data, size);

    // The parsers on their own.
    (void)GSaveManager::DecodeList(text);
    int grid[GSaveManager::kStages][GSaveManager::kGrades];
    GSaveManager::DecodeGrid(text, grid);
    sUIRankingData r;
    // Input that decodes must survive encoding and decoding with the same rank index, name and
    // score. Input that is refused is simply passed over.
    if (GSaveManager::DecodeRival(text, r)) {
        sUIRankingData again;
        Trap(!GSaveManager::DecodeRival(GSaveManager::EncodeRival(r), again));
        Trap(again.rankIndex != r.rankIndex || again.name != r.name || again.score != r.score);
    }
    (void)GSaveManager::ParseIntSaturating(text.c_str());
    (void)GSaveManager::ParseTimeSaturating(text.c_str());

    // A whole save from the input.
    gx::Prefs& store = gx::Prefs::Get();
    store.UseMemory();
    size_t key = 0, at = 0;
    // Splits at newlines, keeping empty lines: "5\n\n7" sets the first key to "5", the second to
    // "" and the third to "7". Empty input still sets the first key to "". Lines beyond the last
    // key are dropped, and keys without a line are not set here.
    while (at <= text.size() && key < sizeof kKeys / sizeof *kKeys) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        store.SetText(kKeys[key++], text.substr(at, nl - at));
        at = nl + 1;
    }
    // Any manager left over goes first, so the Instance call below has to build a new one after
    // the store has been filled.
    GSingletonRegistry::ResetForTests();
    GSaveManager* first = GSingleton<GSaveManager>::Instance();
    GSaveManager copy;  // a second reader of the same store, for the comparison after shutdown
    GSingletonRegistry::ResetForTests();  // shutdown: SaveAllData
    GSaveManager* second = GSingleton<GSaveManager>::Instance();
    (void)first;
    // The copy stands in for the first manager, which the reset has already ended; its pointer
    // must not be followed any more.
    SameSave(copy, *second);
    // The second manager is shut down before the store is switched again, so its write-back comes
    // before the switch and not after it.
    GSingletonRegistry::ResetForTests();
    store.UseMemory();
    return 0;
}
