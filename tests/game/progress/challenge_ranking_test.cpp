// The challenge ladder: the rank/score formula over its bands, the rivals invented around the
// player, how they move when the player climbs, what the save keeps, and the name draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Common/Common.h"
#include "support/assets_scope.h"
#include "Manager/GRankingManager.h"
#include "Manager/GSaveManager.h"
#include "gx/assets.h"
#include "gx/data.h"

namespace {

// Drives the challenge ladder from small in-memory tables and checks ranks, scores, rivals and
// what reaches the save. The fixture starts each test with fresh singletons, an empty in-memory
// store and a fixed clock. Ladder fills the ranking manager, PlaceAt puts the player on a rank,
// InitAllRankingData surrounds them with rivals, and ComputeSelfScore then moves them. Player and
// rivals live in GSaveManager, so a restart can be played by dropping the singletons and keeping
// the store.
const char kTypes[] = "INT,INT,INT,INT,INT,INT,INT\nid,badgeMin,badgeMax,rankFrom,rankTo,scoreMin,scoreMax\n";

// The shipped bands, written out so that these tests do not follow the generator's tuning.
const char kLadder[] =
    "1,10,13,1,11,3000000,5000000\n"
    "2,8,10,11,101,1000000,3000000\n"
    "3,6,8,101,501,400000,1000000\n"
    "4,4,6,501,1501,150000,400000\n"
    "5,3,4,1501,3501,50000,150000\n"
    "6,1,3,3501,6501,10000,50000\n"
    "7,0,1,6501,10001,0,10000\n";

// Ids run from 1 to n and every name is different, so a name that appears twice was drawn twice.
// With n = 0 only the two header lines are left.
std::string Names(int n) {
    std::string s = "INT,STRING\nid,name\n";
    for (int i = 1; i <= n; ++i) s += std::to_string(i) + ",Rival" + std::to_string(i) + "\n";
    return s;
}

// Tests share the singletons and the preference store of the process, so both are cleared before
// and after each one.
class ChallengeRanking : public ::testing::Test {
  protected:
    void SetUp() override {
        GSingletonRegistry::ResetForTests();
        gx::Prefs::Get().UseMemory();
        // The name draw depends on the clock, so a fixed time keeps it repeatable.
        Common::SetFixedClock(1767225600, 123456);
    }
    void TearDown() override {
        GSingletonRegistry::ResetForTests();
        gx::Prefs::Get().UseMemory();
        Common::UseSystemClock();
    }
    // Fetched anew on each call, since a reset of the registry replaces the instance.
    static GSaveManager* Save() { return GSingleton<GSaveManager>::Instance(); }
    // The manager over the given tables (the asset folder is not read).
    static GRankingManager* Ladder(const std::string& bands = std::string(kTypes) + kLadder,
                                   const std::string& names = Names(40)) {
        GRankingManager* m = GSingleton<GRankingManager>::Instance();
        // Loading again replaces the earlier bands and names, which lets one test go through many
        // tables.
        m->InitFromText(bands, names);
        return m;
    }
    // The next start of the game: everything rebuilt from what the store holds.
    static GRankingManager* Restart(const std::string& names = Names(40)) {
        // The store is left alone here, so the new save manager reads what the old one wrote.
        // Callers must go on with the returned pointer, because the earlier one belongs to the
        // dropped instance.
        GSingletonRegistry::ResetForTests();
        return Ladder(std::string(kTypes) + kLadder, names);
    }
    // Gives the player a rank and the score that belongs to it. Call it before InitAllRankingData,
    // which places the rivals around the saved rank.
    static void PlaceAt(GRankingManager* m, int rank) {
        Save()->SetPkName("Me");
        Save()->SetPkRankingIndex(rank);
        Save()->SetPkScore(m->GetScroeByRankingIndex(rank));
    }
    static std::vector<int> Ranks(GRankingManager* m) {
        std::vector<int> out;
        // No sorting here: the tests count on the entries running in rising rank order, best
        // first.
        for (const auto& [rank, e] : m->Entries()) out.push_back(rank);
        return out;
    }
    static std::vector<int> SavedRanks() {
        std::vector<int> out;
        // A slot with rank 0 is empty. Slots need not be in rank order, hence the sort below.
        for (int k = 0; k < GSaveManager::kRivals; ++k)
            if (Save()->GetPkOthersSlot(k).rankIndex != 0)
                out.push_back(Save()->GetPkOthersSlot(k).rankIndex);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(ChallengeRanking, RankAndScoreFollowTheBands) {
    struct Case {
        const char* what;
        const char* bands;
        int rank;          // 0: no rank → score case
        int score;         // expected score, or the score asked about
        int expectedRank;  // for score cases
    };
    // The band covers ranks 100 to 199 and scores 1000 to 1999; both upper bounds are excluded.
    // That is 1000 points over 100 ranks, 10 for each. Rank 150 lies 49 steps above the worst
    // rank, 199, and scores 1000 + 490 = 1490. Backwards, 1995 is 99 whole steps above the floor
    // and gives 199 - 99 = 100.
    const char kOne[] = "1,0,1,100,200,1000,2000\n";
    // The wide band spreads 4000000000 points over four ranks: score 0 is two steps up from rank
    // 4, so rank 2. In the empty-band case, 55 out of 100 over ten ranks is five whole steps up
    // from 69, so 64. For the shipped top, rank 1 is nine steps of 200000 above 3000000, which
    // makes 4800000.
    const Case cases[] = {
        {"worst rank of the band", kOne, 199, 1000, 0},
        {"best rank of the band", kOne, 100, 1990, 0},
        {"middle of the band", kOne, 150, 1490, 0},
        {"rank past the band", kOne, 200, GRankingManager::kNoBandScore, 0},
        {"rank before the band", kOne, 99, GRankingManager::kNoBandScore, 0},
        {"score at the best threshold", kOne, 0, 1995, 100},
        {"score at the band's floor", kOne, 0, 1000, 199},
        {"score just above the floor", kOne, 0, 1004, 199},
        {"score one step above the floor", kOne, 0, 1010, 198},
        {"score below every band", kOne, 0, 999, GRankingManager::kNoBandRank},
        // Rank 100 scores 1990 (< 2000) and rank 1 is outside the band: nothing reaches rank 1.
        {"score at the band's top bound", kOne, 0, 2000, GRankingManager::kNoBandRank},
        // Products past 2^31 inside a wide score span.
        {"wide band, best rank", "1,0,1,1,5,-2000000000,2000000000\n", 1, 1000000000, 0},
        {"wide band, score to rank", "1,0,1,1,5,-2000000000,2000000000\n", 0, 0, 2},
        {"wide band, top score", "1,0,1,1,5,-2000000000,2000000000\n", 0, 1000000000, 1},
        // A band that matches by score but has no ranks is passed over (no division by zero).
        {"empty band skipped", "1,0,1,50,50,0,100\n2,0,1,60,70,0,100\n", 0, 55, 64},
        {"inverted band skipped", "1,0,1,80,70,0,100\n", 0, 55, GRankingManager::kNoBandRank},
        // Bands are read in id order whatever the file order; the first band matching wins.
        {"id order", "2,0,1,10,20,0,100\n1,0,1,30,40,0,100\n", 0, 95, 30},
        // A repeated id keeps its first row.
        {"repeated id", "1,0,1,10,20,0,100\n1,0,1,30,40,0,100\n", 10, 90, 0},
        {"shipped top", kLadder, 1, 4800000, 0},
        {"shipped score 0", kLadder, 0, 0, 10000},
        {"shipped huge score", kLadder, 0, 2000000000, 1},
        {"shipped band joint", kLadder, 0, 1000000, 100},
    };
    for (const Case& c : cases) {
        GRankingManager* m = Ladder(std::string(kTypes) + c.bands);
        // A rank other than 0 asks for its score; 0 turns the case round and asks for the rank of
        // a score.
        if (c.rank) {
            EXPECT_EQ(m->GetScroeByRankingIndex(c.rank), c.score) << c.what;
        } else {
            EXPECT_EQ(m->GetRankingIndexByScroe(c.score), c.expectedRank) << c.what;
        }
    }
}

// In the last band 10000 points are spread over 3500 ranks, which is no whole number for each. The
// rounding from rank to score and the one back must therefore agree, or a player would slip to a
// neighbouring rank.
TEST_F(ChallengeRanking, EveryRankOfTheShippedBandsRoundTrips) {
    GRankingManager* m = Ladder();
    for (int rank = 1; rank <= 10000; ++rank) {
        const int score = m->GetScroeByRankingIndex(rank);
        ASSERT_EQ(m->GetRankingIndexByScroe(score), rank) << "score " << score;
        if (rank > 1) {
            // A better rank never scores less than the one below it, also across the joints
            // between bands.
            ASSERT_LE(score, m->GetScroeByRankingIndex(rank - 1));
        }
    }
}

TEST_F(ChallengeRanking, FreshNameStartsAtTheRankOfScoreZeroWithFiveRivalsAbove) {
    GRankingManager* m = Ladder();
    Save()->SetPkName("Me");
    // The player is placed first, because the rivals are chosen around that rank. Score 0 lies at
    // the floor of the last band, whose worst rank is 10000.
    m->InitRankingDataSelf();
    EXPECT_EQ(Save()->pkRankingIndex, 10000);
    EXPECT_EQ(Save()->pkScore, 0);
    m->InitAllRankingData();
    EXPECT_EQ(Ranks(m), (std::vector<int>{9995, 9996, 9997, 9998, 9999, 10000}));
    const sUIRankingData* self = m->GetSelfRankingData();
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->rankIndex, 10000);
    EXPECT_EQ(self->name, "Me");
    std::set<std::string> names;
    // List positions 0 to 4 are the rivals from the best rank down and position 5 is the player.
    // Positions outside the list give null.
    for (int i = 0; i < 5; ++i) {
        const sUIRankingData* e = m->GetUiRankingDataByUiIndex(i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->state, 0);
        EXPECT_EQ(e->badgeLevel, 0);  // band 7: badges 0 … 0
        EXPECT_EQ(e->score, m->GetScroeByRankingIndex(e->rankIndex));
        names.insert(e->name);
    }
    EXPECT_EQ(names.size(), 5u);
    EXPECT_FALSE(names.count("Me"));
    EXPECT_EQ(m->GetUiRankingDataByUiIndex(5), self);
    EXPECT_EQ(m->GetUiRankingDataByUiIndex(6), nullptr);
    EXPECT_EQ(m->GetUiRankingDataByUiIndex(-1), nullptr);
    // Only the rivals go into the slots; the player's own rank is saved separately.
    EXPECT_EQ(SavedRanks(), (std::vector<int>{9995, 9996, 9997, 9998, 9999}));
}

TEST_F(ChallengeRanking, TheSameRivalsComeBackAfterARestartEvenAfterAKill) {
    GRankingManager* m = Ladder();
    PlaceAt(m, 120);
    m->InitAllRankingData();
    std::vector<std::string> before;
    // Rank and name are joined, so the comparison also catches a rival who kept the name but
    // changed the rank.
    for (const auto& [rank, e] : m->Entries()) before.push_back(std::to_string(rank) + e->name);
    // A kill: the store keeps only what was written; no destructor runs.
    const auto written = gx::Prefs::Get().All();
    GSingletonRegistry::ResetForTests();
    gx::Prefs::Get().UseMemory();
    // Puts back exactly what had been written before the store was emptied.
    for (const auto& [k, v] : written) gx::Prefs::Get().SetText(k, v);
    Common::SetFixedClock(1767225700, 654321);  // a new draw would give other names
    m = Ladder();
    m->InitAllRankingData();
    std::vector<std::string> after;
    for (const auto& [rank, e] : m->Entries()) after.push_back(std::to_string(rank) + e->name);
    EXPECT_EQ(after, before);
}

// From rank 50 none of the old rivals at 115 to 119 is still ahead, so all five are replaced by
// new ones at 45 to 49.
TEST_F(ChallengeRanking, ClimbingFarRemovesTheOldRivalsAndInventsNewOnesAbove) {
    GRankingManager* m = Ladder();
    PlaceAt(m, 120);
    m->InitAllRankingData();
    ASSERT_EQ(Ranks(m), (std::vector<int>{115, 116, 117, 118, 119, 120}));
    m->ComputeSelfScore(m->GetScroeByRankingIndex(50));
    EXPECT_EQ(Save()->pkRankingIndex, 50);
    EXPECT_EQ(Ranks(m), (std::vector<int>{45, 46, 47, 48, 49, 50}));
    EXPECT_EQ(m->GetSelfRankingData()->rankIndex, 50);
    EXPECT_EQ(SavedRanks(), (std::vector<int>{45, 46, 47, 48, 49}));
    // These ranks lie in the band from 11 to 100, whose badges start at 8 and end before 10.
    for (int r = 45; r < 50; ++r) {
        const sUIRankingData* e = m->GetUiRankingDataByRankIndex(r);
        EXPECT_GE(e->badgeLevel, 8);
        EXPECT_LT(e->badgeLevel, 10);
    }
}

// At rank 117 only the rivals at 115 and 116 are still ahead. They keep their places, and 112 to
// 114 are filled with new ones to make five again.
TEST_F(ChallengeRanking, ClimbingAFewRanksKeepsTheRivalsStillAbove) {
    GRankingManager* m = Ladder();
    PlaceAt(m, 120);
    m->InitAllRankingData();
    const std::string at115 = m->GetUiRankingDataByRankIndex(115)->name;
    const std::string at116 = m->GetUiRankingDataByRankIndex(116)->name;
    m->ComputeSelfScore(m->GetScroeByRankingIndex(117));
    EXPECT_EQ(Ranks(m), (std::vector<int>{112, 113, 114, 115, 116, 117}));
    EXPECT_EQ(m->GetUiRankingDataByRankIndex(115)->name, at115);
    EXPECT_EQ(m->GetUiRankingDataByRankIndex(116)->name, at116);
}

TEST_F(ChallengeRanking, OvertakenRivalsNearTheTopMoveOneRankDown) {
    GRankingManager* m = Ladder();
    PlaceAt(m, 4);
    m->InitAllRankingData();
    // With only three ranks above the player, the list is filled up to six from below, with ranks
    // 5 and 6.
    ASSERT_EQ(Ranks(m), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    const std::string n1 = m->GetUiRankingDataByRankIndex(1)->name;
    const std::string n2 = m->GetUiRankingDataByRankIndex(2)->name;
    const std::string n3 = m->GetUiRankingDataByRankIndex(3)->name;
    const std::string n5 = m->GetUiRankingDataByRankIndex(5)->name;
    m->ComputeSelfScore(m->GetScroeByRankingIndex(2));
    // The player takes rank 2, so the rivals from 2 and 3 step down to 3 and 4, and 4 is free
    // because the player left it. Ranks 1 and 5 keep their rivals and rank 6 drops out, so the
    // list shrinks to five.
    EXPECT_EQ(Ranks(m), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(m->GetUiRankingDataByRankIndex(1)->name, n1);
    EXPECT_EQ(m->GetUiRankingDataByRankIndex(2)->state, 1);
    EXPECT_EQ(m->GetUiRankingDataByRankIndex(3)->name, n2);
    EXPECT_EQ(m->GetUiRankingDataByRankIndex(4)->name, n3);
    EXPECT_EQ(m->GetUiRankingDataByRankIndex(5)->name, n5);
    EXPECT_EQ(SavedRanks(), (std::vector<int>{1, 3, 4, 5}));
}

TEST_F(ChallengeRanking, JumpingIntoTheTopFiveCanLeaveAGap) {
    GRankingManager* m = Ladder();
    PlaceAt(m, 10);
    m->InitAllRankingData();
    ASSERT_EQ(Ranks(m), (std::vector<int>{5, 6, 7, 8, 9, 10}));
    const std::string n5 = m->GetUiRankingDataByRankIndex(5)->name;
    m->ComputeSelfScore(m->GetScroeByRankingIndex(3));
    // Ranks 1 and 2 are filled with new rivals above the player. The old rival from rank 5 steps
    // down to 6 and the others are dropped, so nobody holds ranks 4 and 5. Code that walks the
    // ladder must not expect consecutive ranks.
    EXPECT_EQ(Ranks(m), (std::vector<int>{1, 2, 3, 6}));
    EXPECT_EQ(m->GetUiRankingDataByRankIndex(6)->name, n5);
}

// The rank only ever improves, while the score is that of the latest run. After a weaker run the
// two no longer match through the band formula.
TEST_F(ChallengeRanking, AWeakerRunKeepsTheRankButStoresTheLowerScore) {
    GRankingManager* m = Ladder();
    PlaceAt(m, 50);
    m->InitAllRankingData();
    const auto before = Ranks(m);
    const int lower = m->GetScroeByRankingIndex(300);
    m->ComputeSelfScore(lower);
    EXPECT_EQ(Save()->pkRankingIndex, 50);
    EXPECT_EQ(Save()->pkScore, lower);
    EXPECT_EQ(m->GetSelfRankingData()->score, lower);
    EXPECT_EQ(Ranks(m), before);
    // The same rank again is no improvement either.
    m->ComputeSelfScore(m->GetScroeByRankingIndex(50));
    EXPECT_EQ(Save()->pkRankingIndex, 50);
}

TEST_F(ChallengeRanking, AScoreBeforeTheLadderWasBuiltMovesFromTheSavedRivals) {
    GRankingManager* m = Ladder();
    PlaceAt(m, 120);
    m->InitAllRankingData();
    m = Restart();  // this process never showed the challenge screen
    // InitAllRankingData was not called after the restart, so this call has to bring back the
    // saved rivals by itself before moving the player. Ranks 115 to 117 stay, and 113 and 114 are
    // new.
    m->ComputeSelfScore(m->GetScroeByRankingIndex(118));
    EXPECT_EQ(Save()->pkRankingIndex, 118);
    EXPECT_EQ(Ranks(m), (std::vector<int>{113, 114, 115, 116, 117, 118}));
    EXPECT_EQ(SavedRanks(), (std::vector<int>{113, 114, 115, 116, 117}));
}

TEST_F(ChallengeRanking, ASaveWithoutARankPlacesThePlayerFromTheScoreAndSkipsACollidingRival) {
    GRankingManager* m = Ladder();
    Save()->SetPkName("Me");
    Save()->SetPkScore(m->GetScroeByRankingIndex(120));
    // Rank 0 means that none was saved, so the rank must be worked out from the score set above.
    Save()->SetPkRankingIndex(0);
    // Dropped before the slots are written, so that the next save manager reads these texts from
    // the store.
    GSingletonRegistry::ResetForTests();
    // A slot's text starts with the rank, and the name and score are its third and fourth parts.
    // This rival claims rank 120, the one the player is about to get, and has to give way.
    gx::Prefs::Get().SetText("pk_otherData_1", "120,7,Ghost,999,");
    gx::Prefs::Get().SetText("pk_otherData_2", "119,7,Kept,998,");
    m = Ladder();
    m->InitAllRankingData();
    EXPECT_EQ(Save()->pkRankingIndex, 120);
    EXPECT_EQ(m->GetUiRankingDataByRankIndex(120)->state, 1);
    EXPECT_EQ(m->GetUiRankingDataByRankIndex(119)->name, "Kept");
    // The band formula would give 971500 for rank 119, so 998 shows that the saved score is kept
    // and not worked out again.
    EXPECT_EQ(m->GetUiRankingDataByRankIndex(119)->score, 998);
    for (const auto& [rank, e] : m->Entries()) EXPECT_NE(e->name, "Ghost");
}

// A draw that looked for an unused name without a limit would never end on a short table. The
// ladder still gets its five rivals, but some stay without a name. The player's own name is never
// handed out.
TEST_F(ChallengeRanking, TheNameDrawEndsWhenTheTableRunsShort) {
    struct Case {
        const char* what;
        std::string names;
        size_t named;  // rivals that get a name
    };
    const Case cases[] = {
        {"no names", "", 0},
        {"three names", Names(3), 3},
        {"five names", Names(5), 5},
        {"every name is the player's", "INT,STRING\nid,name\n1,Me\n2,Me\n", 0},
    };
    for (const Case& c : cases) {
        GSingletonRegistry::ResetForTests();
        gx::Prefs::Get().UseMemory();
        GRankingManager* m = Ladder(std::string(kTypes) + kLadder, c.names);
        PlaceAt(m, 300);
        m->InitAllRankingData();
        ASSERT_EQ(m->Entries().size(), 6u) << c.what;
        std::set<std::string> names;
        size_t named = 0;
        for (const auto& [rank, e] : m->Entries()) {
            // The player's entry and unnamed rivals are left out of the count.
            if (e->state == 1 || e->name.empty()) continue;
            ++named;
            names.insert(e->name);
        }
        EXPECT_EQ(named, c.named) << c.what;
        // The set drops repeats, so equal sizes mean that no name was used twice.
        EXPECT_EQ(names.size(), named) << c.what << ": a name was given twice";
        EXPECT_FALSE(names.count("Me")) << c.what;
    }
}

// The upper badge bound is excluded, so 3 to 7 gives badges from 3 to 6. When the upper bound is
// equal to or below the lower one, as in 5 to 2, the lower bound is used.
TEST_F(ChallengeRanking, BadgesComeFromTheBandAndAnInvertedSpanGivesTheLowBound) {
    struct Case {
        const char* band;
        int lo, hi;  // badge in [lo, hi]
    };
    const Case cases[] = {
        {"1,3,7,1,100,0,1000000\n", 3, 6},
        {"1,5,5,1,100,0,1000000\n", 5, 5},
        {"1,5,2,1,100,0,1000000\n", 5, 5},
    };
    for (const Case& c : cases) {
        GSingletonRegistry::ResetForTests();
        gx::Prefs::Get().UseMemory();
        GRankingManager* m = Ladder(std::string(kTypes) + c.band);
        PlaceAt(m, 60);
        // Invents a rival for each rank from 1 to 59 instead of the usual five, so that many badge
        // draws are checked.
        for (int r = 1; r < 60; ++r) m->ComputeARankingData(r);
        for (const auto& [rank, e] : m->Entries()) {
            EXPECT_GE(e->badgeLevel, c.lo) << c.band;
            EXPECT_LE(e->badgeLevel, c.hi) << c.band;
        }
    }
}

// The rival at rank 2 has that rank's own score, but those below the player take the score one
// rank better: rank 5 shows 4200000, the score of rank 4, and not its own 4000000.
TEST_F(ChallengeRanking, RivalsBelowThePlayerTakeTheScoreOfTheRankAbove) {
    GRankingManager* m = Ladder();
    PlaceAt(m, 3);
    m->InitAllRankingData();
    EXPECT_EQ(m->GetUiRankingDataByRankIndex(2)->score, m->GetScroeByRankingIndex(2));
    EXPECT_EQ(m->GetUiRankingDataByRankIndex(5)->score, m->GetScroeByRankingIndex(4));
    EXPECT_EQ(m->GetUiRankingDataByRankIndex(6)->score, m->GetScroeByRankingIndex(5));
}

TEST_F(ChallengeRanking, WithoutBandsThePlayerStandsAloneAt9999) {
    // An empty text loads no bands, so no score leads to a real rank and no rank to a score.
    GRankingManager* m = Ladder("", Names(40));
    Save()->SetPkName("Me");
    m->InitRankingDataSelf();
    EXPECT_EQ(Save()->pkRankingIndex, GRankingManager::kNoBandRank);
    m->InitAllRankingData();
    // No rivals can be placed without bands; the list then holds the player alone, at position 0
    // instead of 5.
    ASSERT_EQ(m->Entries().size(), 1u);
    EXPECT_EQ(m->GetUiRankingDataByUiIndex(0)->state, 1);
    m->ComputeSelfScore(123456);
    EXPECT_EQ(Save()->pkRankingIndex, GRankingManager::kNoBandRank);
    // The score is stored even though the rank cannot change.
    EXPECT_EQ(Save()->pkScore, 123456);
    EXPECT_EQ(m->Entries().size(), 1u);
}

TEST_F(ChallengeRanking, ShippedTablesLoadFromTheAssets) {
    if (!gx::Assets::Exists(std::string(SKYBOLT_ASSETS) + "/Config/Ranking_data.csv"))
        GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
    AssetsScope assets(SKYBOLT_ASSETS, {});
    // InitFromText is not called here: the manager loads its tables from the assets, so the asset
    // scope has to exist before the first Instance call.
    GRankingManager* m = GSingleton<GRankingManager>::Instance();
    EXPECT_GE(m->NameCount(), 7u);
    Save()->SetPkName("Me");
    m->InitRankingDataSelf();
    m->InitAllRankingData();
    EXPECT_EQ(m->Entries().size(), 6u);
    EXPECT_EQ(m->GetUiRankingDataByUiIndex(5)->state, 1);
}

}  // namespace
