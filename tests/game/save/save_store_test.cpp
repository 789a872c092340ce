// The save store: defaults, caps, writers, bounded reads, records, encodings, and what survives a
// restart (orderly, or killed after entering the background).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "Common/GGameApp.h"
#include "support/child_process.h"
#include "support/assets_scope.h"
#include "Common/GHostBridge.h"
#include "Data/GPlayerLimit.h"
#include "Manager/GSaveManager.h"
#include "gx/assets.h"
#include "gx/data.h"
#include "support/scopes.h"

namespace {

// Exercises the save manager over a key-value store that can live in memory or in a file,
// comparing the manager's fields with the raw keys beneath. Some values reach the store as soon as
// they change, while progress records wait for SaveDeferredData, entry into the background or the
// manager's teardown. Values are bounded as they are read, so tests plant raw text first and only
// then let Save() build the manager. Later tests run a session in a child process, so that the
// file alone carries state to the parent.
class SaveStore : public ::testing::Test {
  protected:
    void SetUp() override {
        GSingletonRegistry::ResetForTests();
        gx::Prefs::Get().UseMemory();
    }
    void TearDown() override {
        // Managers go first because their teardown writes to the current store; switching to
        // memory then detaches any file a test used. The host port is cleared because a test may
        // have pointed it at a local object.
        GSingletonRegistry::ResetForTests();
        gx::Prefs::Get().UseMemory();
        SetHostPort(nullptr);
    }
    static GSaveManager* Save() { return GSingleton<GSaveManager>::Instance(); }
    // A fresh object reading what the store holds now ("the next start").
    static GSaveManager* Restart() {
        // The reset is an orderly shutdown, not just a discard: the old manager writes its
        // deferred records here, and the new one reads them back.
        GSingletonRegistry::ResetForTests();
        return Save();
    }
    static gx::Prefs& Store() { return gx::Prefs::Get(); }
};

TEST_F(SaveStore, FreshInstallDefaults) {
    // Counted before the first Save(), so that any write made while building the manager would
    // show up in the final comparison.
    size_t writes = Store().Writes();
    GSaveManager* s = Save();
    EXPECT_EQ(s->GetPropNum(ITEM_NUM_GEM), 0);
    EXPECT_EQ(s->GetPropNum(ITEM_NUM_LIFE), 1);
    EXPECT_EQ(s->GetPropNum(ITEM_NUM_PLANE_HELP), 3);
    EXPECT_EQ(s->GetPropNum(ITEM_NUM_BLAST), 3);
    EXPECT_EQ(s->GetPropNum(ITEM_NUM_ENERGY), 5);
    EXPECT_EQ(s->strengthValue, 100);
    EXPECT_EQ(s->strengthNextTime, 0);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(s->GetStrongLv(k), 0);
    EXPECT_TRUE(s->OpenPlane(0));
    EXPECT_TRUE(s->OpenPlane(1));
    for (int p = 2; p <= 4; ++p) EXPECT_FALSE(s->OpenPlane(p));
    EXPECT_FALSE(s->GetUnMusicVaule());
    EXPECT_EQ(s->GetPassCheckPoints(), 0);
    EXPECT_EQ(s->pkName, "");
    // Rank 0 with state -1 is how an unused rival slot looks.
    EXPECT_EQ(s->GetPkOthersSlot(0).rankIndex, 0);
    EXPECT_EQ(s->GetPkOthersSlot(0).state, -1);
    EXPECT_EQ(Store().Writes(), writes);  // reading writes nothing
}

TEST_F(SaveStore, CapsAndWriters) {
    GSaveManager* s = Save();
    // Item counts stop at 999, except gems, which keep 1500. Negative counts become 0.
    s->SavePropNum(ITEM_NUM_BLAST, 1500);
    EXPECT_EQ(s->GetPropNum(ITEM_NUM_BLAST), 999);
    EXPECT_EQ(Store().GetInt("PN_blast"), 999);
    s->SavePropNum(ITEM_NUM_GEM, 1500);
    EXPECT_EQ(Store().GetInt("PN_gem"), 1500);
    s->SavePropNum(ITEM_NUM_LIFE, -5);
    EXPECT_EQ(s->GetPropNum(ITEM_NUM_LIFE), 0);
    size_t w = Store().Writes();
    // Kinds outside 0 to 4 are ignored, and saving an unchanged value costs no write, so the
    // counter must stand still over all three calls.
    s->SavePropNum(5, 7);
    s->SavePropNum(-1, 7);
    s->SavePropNum(ITEM_NUM_GEM, 1500);  // unchanged
    EXPECT_EQ(Store().Writes(), w);
    EXPECT_EQ(s->GetPropNum(5), 0);
    EXPECT_EQ(s->GetPropNum(-1), 0);

    // Progress and best scores only rise: 3 after 5 leaves 5, and a score of 100 leaves the best
    // as it was. Scores are capped at 1073741823, about half the int range.
    s->SavePassCheckPoints(5);
    s->SavePassCheckPoints(3);
    EXPECT_EQ(Store().GetInt("passCheckPoints"), 5);
    s->SetEndlessScore(2147483647);
    EXPECT_EQ(Store().GetInt("endless_score"), 1073741823);
    s->SetEndlessScore(100);
    EXPECT_EQ(s->bestEndlessScore, 1073741823);
    s->SetPkScore(2147483647);
    EXPECT_EQ(Store().GetInt("pk_score"), 1073741823);

    s->SaveStrongLv(0, 14);
    EXPECT_EQ(Store().GetInt("SL_atk"), 10);
    s->SaveStrongLv(7, 3);
    s->SaveStrongLv(-1, 3);
    EXPECT_EQ(s->GetStrongLv(7), 0);
    // The value is not a plane number: 2 opens plane 3 and leaves plane 2 shut. Planes 0 and 1 are
    // open without it.
    s->SavePlanePayInfo(2);
    EXPECT_TRUE(s->OpenPlane(3));
    EXPECT_FALSE(s->OpenPlane(2));
    EXPECT_FALSE(s->OpenPlane(40));
    // Guide steps are bits in a mask, so finishing the same step twice leaves 2 in the store,
    // where adding would have given 4.
    s->AddGuideByIndex(eGuideIndex02);
    s->AddGuideByIndex(eGuideIndex02);
    EXPECT_EQ(Store().GetInt("game_guide"), 2);
    EXPECT_TRUE(s->IsFinishedGuide(eGuideIndex02));
    EXPECT_FALSE(s->IsFinishedAllGuide());
    s->SaveUnMusic(true);
    EXPECT_TRUE(Store().GetBool("unMusic"));
    s->SetCurVideoNum(VIDEO_PROP_RELIVE, 2, true);
    // An unknown video kind is ignored and does not disturb the count just stored.
    s->SetCurVideoNum(19, 2, true);
    EXPECT_EQ(Store().GetInt("videoNumPropRelive"), 2);
    s->SetCurVideoNum(VIDEO_GEM, 4, true);
    s->AddVidewGemTimes();
    // Clearing resets two keys, so the 4 stored for VIDEO_GEM goes back to 0 too.
    s->ClearVideoGemTimes();
    EXPECT_EQ(Store().GetInt("videoGemTms"), 0);
    EXPECT_EQ(Store().GetInt("videoNumGem"), 0);
}

// The record holds the highest balance seen, not a sum of gains: 250, 200, 300, 100 leaves 300.
// The daily record follows the same rule.
TEST_F(SaveStore, GemsRaiseTheBestEverAndReportSpending) {
    GSaveManager* s = Save();
    s->SavePropNum(ITEM_NUM_GEM, 250);
    s->SavePropNum(ITEM_NUM_GEM, 200);
    EXPECT_EQ(s->GetAchRecord(SAT_GEM_MAX), 250);
    s->SavePropNum(ITEM_NUM_GEM, 300);
    EXPECT_EQ(s->GetAchRecord(SAT_GEM_MAX), 300);
    EXPECT_EQ(s->GetDailyMissionRecord(SAT_GEM_MAX), 300);
    s->SavePropNum(ITEM_NUM_GEM, 100);
    EXPECT_EQ(s->GetAchRecord(SAT_GEM_MAX), 300);
}

TEST_F(SaveStore, DailyCountersRespectTheLimits) {
    test_support::PlayerLimitScope limits;
    AssetsScope assets(SKYBOLT_FIXTURES "/small_game", {});
    // The limits come from the fixture's assets, so the reload has to follow the assets scope.
    GPlayerLimit::Reload();  // wipe-ups 5, draws 1, refreshes 3
    GSaveManager* s = Save();
    // A count over the limit is refused whole: asking for 6 returns 5 but leaves the counter at 0.
    // The return value is the request cut to the limit, not the limit itself, since 1 refresh out
    // of 3 returns 1.
    EXPECT_EQ(s->SetWipeUpTms(6), 5);
    EXPECT_EQ(s->wipeUpTimes, 0);
    EXPECT_EQ(s->SetWipeUpTms(5), 5);
    EXPECT_EQ(s->wipeUpTimes, 5);
    EXPECT_EQ(s->SetFreeRewardTms(2), 1);
    EXPECT_EQ(s->freeRewardTimes, 0);
    EXPECT_EQ(s->SetMisRefTms(1), 1);
    EXPECT_EQ(Store().GetInt("value_misRefTms"), 1);
}

TEST_F(SaveStore, ReadsAreBounded) {
    struct Case {
        const char* key;
        const char* text;
        std::function<int(GSaveManager*)> read;
        int expect;
    };
    // Most rows clamp to the nearest bound, but game_guide is masked: 1000 & 63 is 40, where a
    // clamp would give 63. Numbers are read from their leading digits, so 12x gives 12. Text with
    // no digits gives 0 and not the fresh-install default, which for energy is 5.
    const Case cases[] = {
        {"SL_atk", "14", [](GSaveManager* s) { return s->GetStrongLv(0); }, 10},
        {"SL_blast", "-3", [](GSaveManager* s) { return s->GetStrongLv(1); }, 0},
        {"PN_life", "5000", [](GSaveManager* s) { return s->GetPropNum(1); }, 999},
        {"PN_gem", "-20", [](GSaveManager* s) { return s->GetPropNum(0); }, 0},
        {"PN_gem", "99999999999999", [](GSaveManager* s) { return s->GetPropNum(0); }, 2147483647},
        {"passCheckPoints", "900", [](GSaveManager* s) { return s->GetPassCheckPoints(); }, 45},
        {"planePay", "255", [](GSaveManager* s) { return s->GetPlanePayInfo(); }, 7},
        {"con_landingDay", "12", [](GSaveManager* s) { return s->conLandingDay; }, 7},
        {"value_wipeUp", "-4", [](GSaveManager* s) { return s->wipeUpTimes; }, 0},
        {"pk_score", "2000000000", [](GSaveManager* s) { return s->pkScore; }, 1073741823},
        {"game_guide", "1000", [](GSaveManager* s) { return s->guideMask; }, 1000 & 63},
        {"strengthValue", "-1", [](GSaveManager* s) { return s->strengthValue; }, 0},
        {"videoNumAtk", "-9", [](GSaveManager* s) { return s->GetCurVideoNum(VIDEO_ATK); }, 0},
        {"PN_energy", "12x", [](GSaveManager* s) { return s->GetPropNum(4); }, 12},
        {"PN_energy", "abc", [](GSaveManager* s) { return s->GetPropNum(4); }, 0},
    };
    for (const auto& c : cases) {
        // The old manager must go before the store is emptied, or its teardown could write into
        // the new one. The text is planted before Save(), which does the reading.
        GSingletonRegistry::ResetForTests();
        Store().UseMemory();
        Store().SetText(c.key, c.text);
        size_t w = Store().Writes();
        EXPECT_EQ(c.read(Save()), c.expect) << c.key << "=" << c.text;
        EXPECT_EQ(Store().Writes(), w) << "bounding never writes back";
        EXPECT_EQ(Store().GetText(c.key), c.text);
    }
    GSingletonRegistry::ResetForTests();
    Store().UseMemory();
    // Times are 64-bit and saturate at INT64_MAX, whereas item counts saturate at the 32-bit
    // maximum.
    Store().SetText("strengthRcvNxtTm", "99999999999999999999999");
    Store().SetText("con_recReawrdTime", "1700000000");
    EXPECT_EQ(Save()->strengthNextTime, INT64_MAX);
    EXPECT_EQ(Save()->conRewardTime, 1700000000);
}

// Fills the known keys with random text and checks only ranges, since no exact value can be
// expected. It covers what the table above cannot: several damaged keys read together.
TEST_F(SaveStore, GarbageInEveryKeyStaysInBounds) {
    std::vector<std::string> keys = {"unMusic",
                                     "passCheckPoints",
                                     "planePay",
                                     "con_recReawrdTime",
                                     "con_landingDay",
                                     "value_wipeUp",
                                     "value_freeRewardTms",
                                     "value_misRefTms",
                                     "pk_name",
                                     "pk_score",
                                     "pk_rankingIndex",
                                     "endless_score",
                                     "strengthValue",
                                     "strengthRcvNxtTm",
                                     "game_guide",
                                     "ach_psChkPitEvaNum",
                                     "mis_psChkPitEvaNum",
                                     "ach_prompted",
                                     "ach_received",
                                     "mis_prompted",
                                     "mis_received",
                                     "ach_desEnemyNum"};
    // These keys come from the manager's own arrays, so an entry added there is covered without
    // touching this test; the list above has to be extended by hand.
    for (const char* k : GSaveManager::kPropKeys) keys.push_back(k);
    for (const char* k : GSaveManager::kStrongKeys) keys.push_back(k);
    for (const char* k : GSaveManager::kVideoKeys) keys.push_back(k);
    for (int i = 1; i <= 5; ++i) keys.push_back("pk_otherData_" + std::to_string(i));
    // The fixed seed makes a failure repeat. Taking remainders of the raw generator keeps the
    // sequence the same on each platform, which the standard distributions do not promise.
    std::mt19937 rng(7);
    // The literal is split after \xff because a hex escape takes in every hex digit that follows,
    // and 9 is one. The extra nines make numbers too large for an int common.
    const std::string alphabet =
        "0123456789,,-+ x\xff"
        "99999999999";
    for (int round = 0; round < 200; ++round) {
        GSingletonRegistry::ResetForTests();
        Store().UseMemory();
        for (const auto& k : keys) {
            std::string v;
            // Lengths run from 0 to 39, so empty values and numbers beyond 64 bits both occur.
            int len = static_cast<int>(rng() % 40);
            for (int i = 0; i < len; ++i) v += alphabet[rng() % alphabet.size()];
            Store().SetText(k, v);
        }
        GSaveManager* s = Save();
        for (int i = 0; i < ITEM_NUM_COUNT; ++i) {
            ASSERT_GE(s->GetPropNum(i), 0);
            // Index 0 is gems, which have no 999 cap, so only the lower bound is checked for them.
            if (i > 0) {
                ASSERT_LE(s->GetPropNum(i), 999);
            }
        }
        for (int k = 0; k < 7; ++k) ASSERT_TRUE(s->GetStrongLv(k) >= 0 && s->GetStrongLv(k) <= 10);
        ASSERT_TRUE(s->GetPassCheckPoints() >= 0 && s->GetPassCheckPoints() <= 45);
        ASSERT_TRUE(s->conLandingDay >= 0 && s->conLandingDay <= 7);
        ASSERT_TRUE(s->GetPlanePayInfo() >= 0 && s->GetPlanePayInfo() <= 7);
        ASSERT_TRUE(s->pkScore >= 0 && s->pkScore <= GSaveManager::kCap);
        ASSERT_GE(s->strengthValue, 0);
        ASSERT_GE(s->strengthNextTime, 0);
        for (int id : s->GetAchievementPrompted()) ASSERT_GT(id, 0);
        // Both indexes count from 1 in this call, while the decoded grid counts from 0.
        for (int st = 1; st <= 45; ++st)
            for (int g = 1; g <= 5; ++g)
                ASSERT_TRUE(s->GetPsChPtsEvaNum(st, g) >= 0 && s->GetPsChPtsEvaNum(st, g) <= 99);
        for (int r = 0; r < 5; ++r) ASSERT_GE(s->GetPkOthersSlot(r).rankIndex, 0);
    }
}

TEST_F(SaveStore, HostMusicPreference) {
    class MusicHost : public GHostPort {
      public:
        explicit MusicHost(int v) : v_(v) {}
        bool CallVoid(const char*) override { return true; }
        bool CallVoidLong(const char*, long long) override { return true; }
        // Every integer question gets the same answer, whatever method is named, so a test
        // controls the host with one number.
        std::optional<int> CallInt(const char*) override { return v_; }
        std::optional<std::string> CallString(const char*) override { return std::string(); }
        int v_;
    };
    struct Case {
        int answer;
        bool saved;
        bool unMusic;
    };
    // Answer 0 leaves the choice to the saved setting, 1 turns music on whatever was saved, and
    // other values, here 2 and -1, turn it off. The saved setting itself must not change.
    const Case cases[] = {
        {0, true, true}, {0, false, false}, {1, true, false}, {2, false, true}, {-1, false, true}};
    for (const auto& c : cases) {
        GSingletonRegistry::ResetForTests();
        Store().UseMemory();
        Store().SetBool("unMusic", c.saved);
        MusicHost host(c.answer);
        SetHostPort(&host);
        EXPECT_EQ(Save()->GetUnMusicVaule(), c.unMusic) << c.answer << " " << c.saved;
        EXPECT_EQ(Store().GetBool("unMusic"), c.saved);
        // The host lives only for this pass of the loop, so the manager goes and the port is
        // cleared before it is destroyed.
        GSingletonRegistry::ResetForTests();
        SetHostPort(nullptr);
    }
}

TEST_F(SaveStore, Encodings) {
    int grid[45][5] = {};
    // Each entry is row * 10000 + column * 100 + count, with rows 1 to 45 and columns 1 to 5. So
    // 30102 is row 3, column 1, count 2, stored at grid[2][0]. Row 46, column 6, negative and
    // non-numeric entries are dropped. Encoding walks the grid in order, so 10599 comes out first.
    GSaveManager::DecodeGrid("30102,,10599,450501,460101,10600,-10101,x,", grid);
    EXPECT_EQ(grid[2][0], 2);
    EXPECT_EQ(grid[0][4], 99);
    EXPECT_EQ(grid[44][4], 1);
    EXPECT_EQ(GSaveManager::EncodeGrid(grid), "10599,30102,450501,");
    int empty[45][5] = {};
    GSaveManager::DecodeGrid("", empty);
    EXPECT_EQ(GSaveManager::EncodeGrid(empty), "");
    // The count has only two digits. Unclamped, 150 would make 10100 + 150 = 10250, which reads
    // back as column 2, count 50.
    empty[0][0] = 150;
    EXPECT_EQ(GSaveManager::EncodeGrid(empty), "10199,");

    EXPECT_EQ(GSaveManager::EncodeList({3, 1, 2}), "3,1,2,");
    EXPECT_EQ(GSaveManager::EncodeList({}), "");
    // Decoding keeps the first appearance of each id in its original order. Blanks, repeats, zero
    // and negatives are dropped, 12x is read as 12, and an oversized id saturates.
    EXPECT_EQ(GSaveManager::DecodeList("3,1,,3,0,-2,12x,99999999999,"),
              (std::vector<int>{3, 1, 12, 2147483647}));

    sUIRankingData r;
    // The fields are rank, badge level, name and score. The name's bytes pass through without
    // conversion, and the state is not part of the text, so it reads back as 0.
    ASSERT_TRUE(GSaveManager::DecodeRival("7,2,\xd5\xc5\xc8\xfd,1500,", r));
    EXPECT_EQ(r.rankIndex, 7);
    EXPECT_EQ(r.badgeLevel, 2);
    EXPECT_EQ(r.name, "\xd5\xc5\xc8\xfd");
    EXPECT_EQ(r.score, 1500);
    EXPECT_EQ(r.state, 0);
    EXPECT_EQ(GSaveManager::EncodeRival(r), "7,2,\xd5\xc5\xc8\xfd,1500,");
    // The same object is reused on purpose: fields missing from the short text must be reset, not
    // left over from the rival decoded before.
    ASSERT_TRUE(GSaveManager::DecodeRival("9,1", r));
    EXPECT_EQ(r.rankIndex, 9);
    EXPECT_EQ(r.name, "");
    EXPECT_EQ(r.score, 0);
}

TEST_F(SaveStore, ProgressRecords) {
    GSaveManager* s = Save();
    // Types 1 and 12 are refused, and so is an amount of 0; the result tells the caller whether
    // anything was recorded.
    EXPECT_FALSE(s->AddAchRecord(1, 5));
    EXPECT_FALSE(s->AddAchRecord(12, 5));
    EXPECT_FALSE(s->AddAchRecord(SAT_DESTROY_ENEMY, 0));
    EXPECT_TRUE(s->AddAchRecord(SAT_DESTROY_ENEMY, 40));
    EXPECT_TRUE(s->AddAchRecord(9, 1));  // kept in memory, never saved
    EXPECT_TRUE(s->AddAchRecord(SAT_PK_TIMES, 2147483647));
    // The record is already at the int maximum, so adding 5 must saturate where a plain sum would
    // overflow.
    EXPECT_TRUE(s->AddAchRecord(SAT_PK_TIMES, 5));
    EXPECT_EQ(s->GetAchRecord(SAT_PK_TIMES), 2147483647);
    // A cell stops at 99 after 120 additions, which keeps it within its two encoded digits. Row
    // 46, column 6 and row 0 are ignored.
    for (int i = 0; i < 120; ++i) s->AddPsChPtsEvaNum(3, 1);
    s->AddPsChPtsEvaNum(46, 1);
    s->AddPsChPtsEvaNum(3, 6);
    s->AddPsChPtsEvaNum(0, 1);
    EXPECT_EQ(s->GetPsChPtsEvaNum(3, 1), 99);
    EXPECT_TRUE(s->AddDailyMissionRecord(SAT_USE_BLAST, 2));
    s->AddDailyMissionPsChPtsEvaNum(1, 5);

    s->AddAchievementPrompted(10001);
    s->AddAchievementPrompted(10001);
    s->AddAchievementPrompted(10002);
    EXPECT_EQ(s->GetAchievementPrompted().size(), 2u);
    EXPECT_EQ(Store().GetText("ach_prompted"), "10001,10002,");  // written at once
    // Removing an id that is not in the list does nothing. After the second removal 10002 remains,
    // which is why something can still be received.
    s->RemoveAchievementPrompted(55);
    s->RemoveAchievementPrompted(10001);
    EXPECT_EQ(Store().GetText("ach_prompted"), "10002,");
    EXPECT_TRUE(s->CanReceiveAnyAchievement());
    s->AddAchievementReceived(10001);
    EXPECT_TRUE(s->BeReceivedAchievement(10001));
    EXPECT_FALSE(s->BePromptedAchievement(10001));

    s->SetDailyMissionScted(31, DAILY_MISSION_3);
    // Only known mission slots are stored; slot 5 is ignored on writing and answers 0 on reading.
    s->SetDailyMissionScted(31, 5);
    EXPECT_EQ(Store().GetInt("mis_scted_03"), 31);
    EXPECT_EQ(s->GetDailyMissionScted(5), 0);
    EXPECT_EQ(s->GetDailyMissionScted(DAILY_MISSION_3), 31);

    // The records are written by the flush, in their encodings; type 9 has no key.
    EXPECT_FALSE(Store().Has("ach_desEnemyNum"));
    s->SaveDeferredData();
    EXPECT_EQ(Store().GetInt("ach_desEnemyNum"), 40);
    EXPECT_EQ(Store().GetText("ach_psChkPitEvaNum"), "30199,");
    EXPECT_EQ(Store().GetInt("mis_useBlastNum"), 2);
    EXPECT_EQ(Store().GetText("mis_psChkPitEvaNum"), "10501,");
    // No item count changed in this test, so the flush must not have written any item key either.
    for (const auto& [k, v] : Store().All()) EXPECT_EQ(k.find("PN_"), std::string::npos) << k;

    // The daily rollover clears the daily set; the next shutdown writes it empty.
    s->ClearDailyMissionAllData();
    s->ClearAllMissionPrompted();
    s->ClearAllMissionReceived();
    // Clearing changed memory only; the teardown inside Restart() writes the empty records to the
    // store.
    GSaveManager* again = Restart();
    EXPECT_EQ(Store().GetText("mis_psChkPitEvaNum"), "");
    // The default of -1 separates a written 0 from a missing key. The achievement records and the
    // chosen mission survive the daily clearing.
    EXPECT_EQ(Store().GetInt("mis_useBlastNum", -1), 0);
    EXPECT_EQ(again->GetAchRecord(SAT_DESTROY_ENEMY), 40);
    EXPECT_EQ(again->GetAchRecord(9), 0);
    EXPECT_EQ(again->GetPsChPtsEvaNum(3, 1), 99);
    EXPECT_EQ(again->GetDailyMissionScted(DAILY_MISSION_3), 31);
}

TEST_F(SaveStore, Rivals) {
    // The player's rank decides which rivals load. Slots 3, 4 and 5 are rejected as a repeated
    // rank, no rank and the player's own rank, which leaves ranks 49 and 48 and three free slots.
    Store().SetText("pk_rankingIndex", "50");
    Store().SetText("pk_otherData_1", "49,3,a,900,");
    Store().SetText("pk_otherData_2", "48,3,b,950,");
    Store().SetText("pk_otherData_3", "49,1,dup,1,");  // a rank already taken
    Store().SetText("pk_otherData_4", "0,1,zero,1,");  // no rank
    Store().SetText("pk_otherData_5", "50,1,me,1,");   // the player's own rank
    GSaveManager* s = Save();
    ASSERT_NE(s->GetPkOthersRankingData(49), nullptr);
    EXPECT_EQ(s->GetPkOthersRankingData(49)->name, "a");
    EXPECT_NE(s->GetPkOthersRankingData(48), nullptr);
    EXPECT_EQ(s->GetPkOthersRankingData(50), nullptr);
    EXPECT_EQ(s->GetPkOthersRankingData(0), nullptr);
    ASSERT_NE(s->GetEmptyOtherRankingData(), nullptr);

    std::vector<std::string> logs;
    gx::SetLogSink([&](const std::string& l) { logs.push_back(l); });
    // Ranks 40, 41 and 42 take the three free slots, so 43 is the one that is logged and dropped.
    for (int rank = 40; rank < 44; ++rank) {
        sUIRankingData r;
        r.rankIndex = rank;
        r.name = "r";
        r.state = 0;
        s->SetPkOthersRankingData(r);
    }
    // The sink captures a local vector by reference, so it is removed before the test can end.
    gx::SetLogSink({});
    ASSERT_EQ(logs.size(), 1u);  // the fourth finds no slot
    EXPECT_EQ(logs[0], "【 ####### GSaveManager::SetPkOthersRankingData error!! ###### 】 index = 43");

    // A whole list replaces every slot; the player's own entry is not stored.
    sUIRankingData me{50, 0, "me", 10, 1}, r1{49, 1, "x", 20, 0}, r2{47, 1, "y", 30, -1};
    // The null entry for rank 46 must be tolerated, and rank 47 is stored despite its state of -1.
    s->SetPkOthersRankingData(std::map<int, sUIRankingData*>{{50, &me}, {49, &r1}, {47, &r2}, {46, nullptr}});
    EXPECT_EQ(s->GetPkOthersRankingData(48), nullptr);
    EXPECT_EQ(s->GetPkOthersRankingData(50), nullptr);
    EXPECT_EQ(s->GetPkOthersRankingData(49)->name, "x");
    s->SaveDeferredData();
    GSaveManager* again = Restart();
    EXPECT_EQ(again->GetPkOthersRankingData(49)->name, "x");
    EXPECT_EQ(again->GetPkOthersRankingData(47)->score, 30);
    EXPECT_EQ(again->GetPkOthersRankingData(48), nullptr);  // the emptied slot did not come back
}

TEST_F(SaveStore, StaminaIsWrittenWhenItChanges) {
    GSaveManager* s = Save();
    s->SetStrength(95, 1700000300);
    EXPECT_EQ(Store().GetInt("strengthValue"), 95);
    EXPECT_EQ(Store().GetText("strengthRcvNxtTm"), "1700000300");
    size_t w = Store().Writes();
    // Both stamina values are already in the store, and the flush skips what has not changed, so
    // the write count stays the same.
    s->SaveDeferredData();  // nothing changed: nothing rewritten
    EXPECT_EQ(Store().Writes(), w);
}

// ---- across processes

std::string TempSaveFile(const char* tag) {
    char buf[256];
    // The process id keeps parallel runs apart. Tests call this before starting the child, so
    // parent and child share one path; the removal below ensures that no earlier file is read.
    std::snprintf(buf, sizeof buf, "%s/a1_save_%s_%d.json", ::testing::TempDir().c_str(), tag, getpid());
    std::remove(buf);
    return buf;
}

void PlayASession() {
    GSaveManager* s = GSingleton<GSaveManager>::Instance();
    s->SavePropNum(ITEM_NUM_GEM, 4321);
    s->SaveStrongLv(0, 3);
    s->AddAchRecord(SAT_DESTROY_ENEMY, 77);
    s->AddDailyMissionRecord(SAT_USE_LIFE, 2);
    s->AddPsChPtsEvaNum(2, 3);
    s->AddAchievementReceived(10004);
    // Setting the field directly bypasses SetStrength and its immediate write, so 80 reaches the
    // file only if a later flush compares and saves it.
    s->strengthValue = 80;  // changed in memory, as the stamina code does between flushes
}

TEST_F(SaveStore, OrderlyShutdownIsReadBackByTheNextProcess) {
    std::string file = TempSaveFile("orderly");
    // The child switches its own copy of the store to the file; the parent's memory is unaffected,
    // so whatever it reads later must have come from disk.
    int status = test_support::RunInChild([&] {
        gx::Prefs::Get().UseFile(file);
        PlayASession();
        GSingletonRegistry::ResetForTests();  // the teardown at exit
    });
    ASSERT_TRUE(WIFEXITED(status));
    gx::Prefs::Get().UseFile(file);
    GSaveManager* s = Save();
    EXPECT_EQ(s->GetPropNum(0), 4321);
    EXPECT_EQ(s->GetStrongLv(0), 3);
    EXPECT_EQ(s->GetAchRecord(SAT_DESTROY_ENEMY), 77);
    EXPECT_EQ(s->GetDailyMissionRecord(SAT_USE_LIFE), 2);
    EXPECT_EQ(s->GetPsChPtsEvaNum(2, 3), 1);
    EXPECT_TRUE(s->BeReceivedAchievement(10004));
    EXPECT_EQ(s->strengthValue, 80);
    // The manager goes before the file is deleted, so its teardown cannot write the file again
    // afterwards.
    GSingletonRegistry::ResetForTests();
    std::remove(file.c_str());
}

TEST_F(SaveStore, KillAfterBackgroundLosesNothing) {
    std::string file = TempSaveFile("killed");
    int status = test_support::RunInChild([&] {
        gx::Prefs::Get().UseFile(file);
        PlayASession();
        // This call has to put everything in the file. SIGKILL cannot be caught, so no destructor
        // or exit handler runs after it to finish the job.
        GGameApp::Get().OnBackground();
        raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    gx::Prefs::Get().UseFile(file);
    GSaveManager* s = Save();
    EXPECT_EQ(s->GetPropNum(0), 4321);
    EXPECT_EQ(s->GetAchRecord(SAT_DESTROY_ENEMY), 77);
    EXPECT_EQ(s->GetDailyMissionRecord(SAT_USE_LIFE), 2);
    EXPECT_EQ(s->GetPsChPtsEvaNum(2, 3), 1);
    EXPECT_EQ(s->strengthValue, 80);
    GSingletonRegistry::ResetForTests();
    std::remove(file.c_str());
}

TEST_F(SaveStore, FreshInstallFromAMissingFile) {
    // The helper deletes the file, so the store opens a path where nothing exists and the manager
    // must fall back to its defaults.
    std::string file = TempSaveFile("fresh");
    gx::Prefs::Get().UseFile(file);
    GSaveManager* s = Save();
    EXPECT_EQ(s->GetPropNum(ITEM_NUM_ENERGY), 5);
    EXPECT_EQ(s->strengthValue, 100);
    GSingletonRegistry::ResetForTests();
    std::remove(file.c_str());
}

}  // namespace
