// Achievements and daily missions: the condition rules, announcing, claiming (once, also across a
// kill), the daily draw and the paid refresh, on the generated content and on small tables.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <set>
#include <vector>

#include "game/screens/progress_world.h"
#include "support/child_process.h"

namespace {

// Drives the mission and achievement managers through the save object: a test loads tables,
// records play such as a stage clear or a used bomb, then reads the entry's state, the banner, the
// gems and the stored values. Missions are judged by the daily records and achievements by a
// separate lifetime set, while gem holdings and plane unlocks count for both. An entry's state is
// 0 while unfinished, 1 when claimable and 2 once claimed; a slot without a mission has -1.
// Managers and save are singletons over one preference store, so resetting the singletons alone
// acts as a restart, and switching to a new memory store as well gives an empty game.
class MissionsAndAchievements : public progress_world::Fixture {};

// ---------------------------------------------------------------- the condition rules

struct ConditionCase {
    // Printed when a row fails, since all rows share the same two expectations.
    const char* what;
    // The four numbers that define a condition; the loop copies them into both a mission row and
    // an achievement row.
    int type, p1, p2, p3;
    // Runs after the reset and before judging, so it is the only source of progress for its row.
    std::function<void(GSaveManager*)> play;  // on the daily set
    // Expected results of GetLeftNumByData and GetRightNumByData. Progress is not clamped to the
    // target: the gem row expects 6000 of 5000.
    int progress, target;
};

// Judges hand-built rows directly, without loading any table, so a failure points at the condition
// rule and not at the content.
TEST_F(MissionsAndAchievements, ConditionTableJudgesTheDailyRecords) {
    const ConditionCase cases[] = {
        {"any clear of stage 4", 1, 4, 0, 0, [](GSaveManager* s) { s->AddDailyMissionPsChPtsEvaNum(4, 5); },
         1, 1},
        {"two grade-5 and one grade-1 clear count three", 2, 4, 3, 0,
         [](GSaveManager* s) {
             // Type 2 counts clears of stage param1 at any grade against param2. Here 2 clears at
             // grade 5 plus 1 at grade 1 make 3 of 3; the clear of stage 5 adds nothing.
             s->AddDailyMissionPsChPtsEvaNum(4, 5);
             s->AddDailyMissionPsChPtsEvaNum(4, 5);
             s->AddDailyMissionPsChPtsEvaNum(4, 1);
             s->AddDailyMissionPsChPtsEvaNum(5, 1);  // another stage
         },
         3, 3},
        {"grade 2 or better needs two such clears", 13, 7, 2, 2,
         [](GSaveManager* s) {
             // A lower grade number is the better one. Of the grades 1, 3 and 2, only 1 and 2 meet
             // "2 or better", which gives 2 of 2.
             s->AddDailyMissionPsChPtsEvaNum(7, 1);
             s->AddDailyMissionPsChPtsEvaNum(7, 3);
             s->AddDailyMissionPsChPtsEvaNum(7, 2);
         },
         2, 2},
        {"a wipe-up (grade 5) is no good-grade clear", 10, 6, 4, 0,
         [](GSaveManager* s) { s->AddDailyMissionPsChPtsEvaNum(6, 5); }, 0, 1},
        {"stage outside 1 … 45 counts nothing", 1, 46, 0, 0, [](GSaveManager*) {}, 0, 1},
        {"grade outside 1 … 5 counts nothing", 10, 6, 0, 0,
         [](GSaveManager* s) { s->AddDailyMissionPsChPtsEvaNum(6, 1); }, 0, 1},
        {"enemies destroyed", 3, 100, 0, 0,
         [](GSaveManager* s) { s->AddDailyMissionRecord(SAT_DESTROY_ENEMY, 42); }, 42, 100},
        {"bombs used", 7, 3, 0, 0, [](GSaveManager* s) { s->AddDailyMissionRecord(SAT_USE_BLAST, 2); }, 2, 3},
        {"highest gem count", 8, 5000, 0, 0, [](GSaveManager* s) { s->SavePropNum(ITEM_NUM_GEM, 6000); },
         6000, 5000},
        {"upgrade levels", 9, 2, 0, 0, [](GSaveManager* s) { s->AddDailyMissionRecord(SAT_STRONG, 1); }, 1,
         2},
        {"plane 3 unlocked", 11, 3, 0, 0, [](GSaveManager* s) { s->SavePlanePayInfo(1 << 1); }, 1, 1},
        {"plane 4 still locked", 11, 4, 0, 0, [](GSaveManager* s) { s->SavePlanePayInfo(1 << 1); }, 0, 1},
        {"type 12 has no counter", 12, 1, 0, 0, [](GSaveManager*) {}, 0, 1},
        {"endless runs", 14, 2, 0, 0, [](GSaveManager* s) { s->AddDailyMissionRecord(SAT_ENDLESS_TIMES, 1); },
         1, 2},
        {"challenge runs", 15, 1, 0, 0, [](GSaveManager* s) { s->AddDailyMissionRecord(SAT_PK_TIMES, 1); }, 1,
         1},
        {"unknown type completes at once", 99, 5, 5, 5, [](GSaveManager*) {}, 0, 0},
    };
    for (const auto& c : cases) {
        // Both resets are needed: the singletons hold counts in memory, and a new save object
        // would read the old ones back from the store. Without them the stage 4 clear of the first
        // row would be counted again in the second.
        GSingletonRegistry::ResetForTests();
        gx::Prefs::Get().UseMemory();
        c.play(Save());
        // The row stays on the stack and belongs to no slot, because the two judging calls need
        // only the type and the parameters.
        sMissionData m;
        m.type = c.type;
        m.param1 = c.p1;
        m.param2 = c.p2;
        m.param3 = c.p3;
        EXPECT_EQ(Mis()->GetLeftNumByData(&m), c.progress) << c.what;
        EXPECT_EQ(Mis()->GetRightNumByData(&m), c.target) << c.what;
        // The achievement set is separate: nothing above touched it (except the shared unlock).
        sAchievementData a;
        a.type = c.type;
        a.param1 = c.p1;
        a.param2 = c.p2;
        a.param3 = c.p3;
        // Type 8 is left out along with type 11 because holding gems completes achievements too,
        // so the 6000 gems of that row are not expected to read as 0 here.
        if (c.type != 11 && c.type != 8) {
            EXPECT_EQ(Ach()->GetLeftNumByData(&a), 0) << c.what;
        }
    }
    // A missing row gives 0 of 0 and must not be dereferenced.
    EXPECT_EQ(Mis()->GetLeftNumByData(nullptr), 0);
    EXPECT_EQ(Mis()->GetRightNumByData(nullptr), 0);
}

// ---------------------------------------------------------------- achievements

TEST_F(MissionsAndAchievements, ClearingAStageMovesTheMatchingAchievementAndMission) {
    // Follows one stage clear through both record sets: the achievement is reached by the first
    // clear, the mission only by the second.
    LoadTables();
    ShowHost();
    // The key is the id modulo 10000, not the full id; the type and param1 checks below confirm
    // that the content really has the stage 1 row there.
    sAchAndRewardData* first = Ach()->GetAchDataByKey(1);  // "clear stage 1"
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->achievement->type, 1);
    ASSERT_EQ(first->achievement->param1, 1);
    EXPECT_EQ(first->state, 0);
    // A mission "clear stage 1 twice" in slot 0.
    const sMissionData* twice = nullptr;
    // There is no break, so the last matching row wins. The kill test searches in the same way and
    // therefore gets the same mission.
    for (const sMissionData& m : Mis()->Table())
        if (m.type == 2 && m.param1 == 1) twice = &m;
    ASSERT_NE(twice, nullptr);
    // The choice goes into the save first, and InitDailyMissionScted then fills the slots from the
    // save. In the opposite order slot 0 would not hold this mission yet.
    Save()->SetDailyMissionScted(twice->id, 0);
    Mis()->InitDailyMissionScted();
    // The pointer is fetched once and read again after later records, so the test relies on the
    // slot object being updated in place.
    sMisAndRewardData* slot = Mis()->GetMisAndRwdDataByIndex(0);
    EXPECT_EQ(slot->state, 0);

    // What the results screen records for a cleared stage 1 with grade 3.
    Save()->AddPsChPtsEvaNum(1, 3);
    // The two calls feed different sets: the one above moves achievements, this one moves daily
    // missions. Dropping either would leave one side at 0.
    Save()->AddDailyMissionPsChPtsEvaNum(1, 3);
    // No manager was asked to update: recording the clear is enough to judge the entry, list it as
    // prompted and raise the banner.
    EXPECT_EQ(first->state, 1);
    EXPECT_TRUE(Save()->BePromptedAchievement(first->id));
    EXPECT_TRUE(Ach()->CanReceiveAchievement());
    // One clear of the two required, so the mission stays at state 0 although the achievement is
    // already claimable.
    EXPECT_EQ(Mis()->GetLeftNumByData(twice), 1);
    EXPECT_EQ(slot->state, 0);
    EXPECT_EQ(BannerShowing(), eGamePromptAchievement);

    // The grade differs from the first clear on purpose. Type 2 sums over grades, so grade 3 once
    // and grade 1 once reach 2 of 2.
    Save()->AddPsChPtsEvaNum(1, 1);
    Save()->AddDailyMissionPsChPtsEvaNum(1, 1);
    EXPECT_EQ(slot->state, 1);
    EXPECT_TRUE(Mis()->CanReceiveDailyMission());
    EXPECT_TRUE(Mis()->BefinishedDailyMission(0));
    EXPECT_EQ(BannerShowing(), eGamePromptMission);  // the mission banner replaces the achievement one
    // Announced once: the next record change shows no banner again.
    rig->Step(200);
    // The old banner must be gone first, otherwise the check after the next clear could not tell a
    // leftover banner from a new one.
    ASSERT_EQ(BannerShowing(), -1);
    // A third clear takes the count past the target of 2. The entry is already at state 1, so
    // nothing changes state and no banner is due.
    Save()->AddPsChPtsEvaNum(1, 1);
    Save()->AddDailyMissionPsChPtsEvaNum(1, 1);
    EXPECT_EQ(BannerShowing(), -1);
    // Exactly one entry: the two later clears added no duplicate, and the finished mission is not
    // listed among the achievements.
    EXPECT_EQ(Save()->GetAchievementPrompted(), std::vector<int>{first->id});
}

// Tries the claim in each state: too early, when due, a second time, and with no entry at all.
// Only the claim at state 1 pays.
TEST_F(MissionsAndAchievements, AnAchievementIsClaimedOnceForItsRewards) {
    LoadTables();
    progress_world::HostScreen* host = ShowHost();
    sAchAndRewardData* first = Ach()->GetAchDataByKey(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->reward, nullptr);
    // The amounts are checked through Gems(), which works only if the first reward is gems.
    ASSERT_EQ(first->reward->type1, REWARD_GEM);
    const int reward = first->reward->num1;
    Ach()->ReceivedReward(first, host);  // not reached yet: nothing
    EXPECT_EQ(Gems(), 0);
    Save()->AddPsChPtsEvaNum(1, 2);
    // Cleared so that the gem bit tested below can only come from the claim itself.
    host->info = 0;
    Ach()->ReceivedReward(first, host);
    EXPECT_EQ(Gems(), reward);
    EXPECT_EQ(first->state, 2);
    EXPECT_TRUE(host->info & eUpdateInfoGem);
    EXPECT_TRUE(Save()->BeReceivedAchievement(first->id));
    // Claiming moves the id from the prompted list to the received list. If it stayed prompted,
    // CanReceiveAchievement could go on reporting something to claim.
    EXPECT_FALSE(Save()->BePromptedAchievement(first->id));
    EXPECT_FALSE(Ach()->CanReceiveAchievement());
    // Received ids are stored as text with a comma after each one, the last included: id 10001
    // would be saved as "10001,".
    EXPECT_EQ(rig->Store().GetText("ach_received"), std::to_string(first->id) + ",");
    Ach()->ReceivedReward(first, host);
    EXPECT_EQ(Gems(), reward);
    // The floating text names the reward.
    bool shown = false;
    for (gx::Visual* kid : host->Kids())
        if (dynamic_cast<GPromptText*>(kid)) shown = true;
    EXPECT_TRUE(shown);
    // A null entry is logged and ignored.
    Ach()->ReceivedReward(nullptr, host);
    EXPECT_TRUE(rig->Logged("GAchievementManager::ReceivedReward error"));
}

TEST_F(MissionsAndAchievements, KeysAreIdsModTenThousandAndTheFirstRowWins) {
    // 10001 and 20001 both give key 1, so the second is dropped and four rows become three
    // entries. Row 10002 names reward 77, which the reward table below does not have.
    gx::Assets::PutVirtual("Config/Achievement_data.csv",
                           "INT,INT,STRING,INT,INT,INT,INT,STRING\n"
                           "id,type,icon,param1,param2,param3,rewardId,text\n"
                           "10001,3,a.png,10,0,0,1,first\n"
                           "20001,3,b.png,20,0,0,1,same key\n"
                           "10002,3,c.png,30,0,0,77,no reward row\n"
                           "10003,8,d.png,5000,0,0,1,hold gems\n");
    gx::Assets::PutVirtual(
        "Config/Reward_data.csv",
        "INT,INT,INT,INT,INT,INT,INT\nid,type1,num1,type2,num2,type3,num3\n1,1,100,0,0,0,0\n");
    LoadTables();
    ASSERT_EQ(Ach()->GetAchDataList().size(), 3u);
    EXPECT_EQ(Ach()->GetAchDataByKey(1)->id, 10001);
    // A missing reward row does not remove the achievement; its entry stays with a null reward,
    // and the gap is logged.
    EXPECT_EQ(Ach()->GetAchDataByKey(2)->reward, nullptr);
    EXPECT_TRUE(rig->Logged("GAchievementManager::AddToAchievementDataList reward data NULL"));

    // Without a reward row the achievement is announced but cannot be claimed.
    Save()->AddAchRecord(SAT_DESTROY_ENEMY, 30);
    sAchAndRewardData* noReward = Ach()->GetAchDataByKey(2);
    EXPECT_EQ(noReward->state, 1);
    EXPECT_TRUE(Save()->BePromptedAchievement(10002));
    // The claim must leave state 1 as it is. Moving to 2 would use up the achievement without
    // paying anything.
    Ach()->ReceivedReward(noReward, rig->Current());
    EXPECT_EQ(noReward->state, 1);
    EXPECT_EQ(Gems(), 0);

    // Holding 5000 gems completes it, and spending them does not undo it.
    SetGems(5000);
    // The condition looks at the highest gem count reached, not at the current stock, so 5000 is
    // enough once.
    EXPECT_EQ(Ach()->GetAchDataByKey(3)->state, 1);
    SetGems(10);
    // Judged again by hand after the stock fell to 10, so the state is known to be recomputed and
    // not merely left over.
    Ach()->UpdateAchievementState(Ach()->GetAchDataByKey(3));
    EXPECT_EQ(Ach()->GetAchDataByKey(3)->state, 1);
    EXPECT_TRUE(Ach()->BefinishedAchievement(Ach()->GetAchDataByKey(3)));

    // The display order: claimable entries first, each group in key order.
    Ach()->UpdataAchDataVector();
    std::vector<int> order;
    // With all three at state 1 there is a single group, and key order alone decides.
    for (auto* e : Ach()->GetAchDataVector()) order.push_back(e->id);
    EXPECT_EQ(order, (std::vector<int>{10001, 10002, 10003}));  // all three claimable
    // Starts an empty game, because the 30 enemies recorded above would keep key 2 claimable.
    GSingletonRegistry::ResetForTests();
    gx::Prefs::Get().UseMemory();
    Save()->AddAchRecord(SAT_DESTROY_ENEMY, 25);  // keys 1 (10) complete, 2 (30) not
    SetGems(6000);                                // key 3 complete
    // Progress is recorded before the tables are loaded, so the states must come from judging the
    // saved records at load time. Keys 1 and 3 are claimable and come first; key 2, at 25 of 30,
    // follows them.
    LoadTables();
    Ach()->UpdataAchDataVector();
    order.clear();
    for (auto* e : Ach()->GetAchDataVector()) order.push_back(e->id);
    EXPECT_EQ(order, (std::vector<int>{10001, 10003, 10002}));
}

TEST_F(MissionsAndAchievements, UnlockingAPlaneCompletesItsAchievement) {
    LoadTables();
    ShowHost();
    sAchAndRewardData* plane3 = nullptr;
    // Found by its condition and not by a fixed key, so the test does not depend on how the
    // generated content numbers its rows.
    for (const auto& [key, e] : Ach()->GetAchDataList())
        if (e->achievement->type == 11 && e->achievement->param1 == 3) plane3 = e;
    ASSERT_NE(plane3, nullptr);
    EXPECT_EQ(plane3->state, 0);
    Save()->SavePlanePayInfo(1 << 1);  // plane 3 (bit planeType − 2)
    EXPECT_EQ(plane3->state, 1);
    EXPECT_TRUE(Save()->BePromptedAchievement(plane3->id));
    EXPECT_EQ(BannerShowing(), eGamePromptAchievement);
}

// ---------------------------------------------------------------- claims survive a kill

TEST_F(MissionsAndAchievements, AClaimIsNotClaimableAgainAfterAKill) {
    char name[] = "/tmp/p1_claim_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    // mkstemp is used only to obtain a unique name. The empty file is removed so that the child
    // starts with no save at all.
    std::remove(name);
    const std::string file = name;
    int rewardAch = 0, rewardMis = 0;
    // SIGKILL cannot be caught, so no destructor or exit handler runs in the child; whatever the
    // parent finds was written before the kill.
    int status = test_support::RunInChild([&] {
        gx::Prefs::Get().UseFile(file);
        LoadTables();
        const sMissionData* clearOne = nullptr;
        for (const sMissionData& m : Mis()->Table())
            if (m.type == 2 && m.param1 == 1) clearOne = &m;
        // A gtest assertion in the child would not reach the parent. A normal exit makes
        // WIFSIGNALED false there, which fails the test.
        if (!clearOne) _exit(3);
        Save()->SetDailyMissionScted(clearOne->id, 2);
        Mis()->InitDailyMissionScted();
        // Two clears already complete this mission, as the stage 1 test above shows. Five are made
        // so that the parent can look for the exact count.
        for (int i = 0; i < 5; ++i) Save()->AddDailyMissionPsChPtsEvaNum(1, 4);
        Save()->AddPsChPtsEvaNum(1, 4);
        gx::Visual* screen = gx::Make<gx::Visual>();
        Ach()->ReceivedReward(Ach()->GetAchDataByKey(1), screen);
        Mis()->ReceivedReward(Mis()->GetMisAndRwdDataByIndex(2), screen);
        raise(SIGKILL);  // no orderly shutdown
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    // Opened only after the child is dead, and before LoadTables, so that the managers build their
    // state from what the child left.
    gx::Prefs::Get().UseFile(file);
    LoadTables();
    sAchAndRewardData* first = Ach()->GetAchDataByKey(1);
    sMisAndRewardData* slot = Mis()->GetMisAndRwdDataByIndex(2);
    ASSERT_NE(slot->mission, nullptr);
    rewardAch = first->reward->num1;
    rewardMis = slot->reward->num1;
    // The child began with no gems and both first rewards are gems, so the total must be the two
    // amounts, once each.
    EXPECT_EQ(Gems(), rewardAch + rewardMis);
    EXPECT_EQ(first->state, 2);
    EXPECT_EQ(slot->state, 2);
    EXPECT_EQ(Save()->GetDailyMissionPsChPtsEvaNum(1, 4), 5);  // the records were flushed too
    gx::Visual* screen = gx::Make<gx::Visual>();
    // Repeats both claims on the restored entries: state 2 came from the file, and it must block
    // the payment just as it does within one run.
    Ach()->ReceivedReward(first, screen);
    Mis()->ReceivedReward(slot, screen);
    EXPECT_EQ(Gems(), rewardAch + rewardMis);
    // The singletons and the file store are given up before the file is deleted, so later saves do
    // not go to that path.
    GSingletonRegistry::ResetForTests();
    gx::Prefs::Get().UseMemory();
    std::remove(file.c_str());
}

// ---------------------------------------------------------------- daily missions

const char kMissionHead[] = "INT,INT,INT,INT,INT,INT,STRING\nid,type,param1,param2,param3,rewardId,text\n";

// Empty slots are skipped and a set drops repeats, so a size of 5 proves both that every slot is
// filled and that no mission appears twice.
std::set<int> SlotIds() {
    std::set<int> ids;
    for (int i = 0; i < 5; ++i)
        if (const sMisAndRewardData* s = GSingleton<GMissionManager>::Instance()->GetMisAndRwdDataByIndex(i);
            s->mission)
            ids.insert(s->mission->id);
    return ids;
}

// Plays the change of day. Everything is cleared before the first draw, so that new missions start
// without yesterday's progress or claims.
void Rollover() {
    GMissionManager* m = GSingleton<GMissionManager>::Instance();
    m->ClearAllDataDailyMission();
    for (int i = 0; i < 5; ++i) m->RandomMissionByIndex(i);
}

TEST_F(MissionsAndAchievements, TheDailyDrawOffersFiveDistinctMissions) {
    LoadTables();
    // Loading the tables draws nothing by itself; the slots stay at -1 until a rollover or a saved
    // choice fills them.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Mis()->GetMisAndRwdDataByIndex(i)->state, -1);  // fresh install
    for (int day = 0; day < 20; ++day) {
        // A whole day alone would leave the microsecond part of the clock unchanged. The small
        // extra, such as 0.000411 s on day 3, varies the seed from day to day.
        Common::AdvanceFixedClock(86400.0 + day * 0.000137);
        Rollover();
        std::set<int> ids = SlotIds();
        ASSERT_EQ(ids.size(), 5u) << "day " << day;
        for (int i = 0; i < 5; ++i) {
            const sMisAndRewardData* s = Mis()->GetMisAndRwdDataByIndex(i);
            // Store keys count from 1 while slots count from 0: slot 0 is saved as mis_scted_01
            // and slot 4 as mis_scted_05.
            EXPECT_EQ(rig->Store().GetInt(std::string("mis_scted_0") + char('1' + i)), s->mission->id);
            EXPECT_NE(s->reward, nullptr);
            EXPECT_GE(s->state, 0);
        }
    }
    // The next start restores the same five.
    std::set<int> before = SlotIds();
    // Only the singletons are dropped and the store is kept, so the same five must come back from
    // the saved ids and not from a new draw.
    GSingletonRegistry::ResetForTests();
    LoadTables();
    EXPECT_EQ(SlotIds(), before);
    // Valid slots are 0 to 4. Indexes just outside give null here, and the draw refuses them.
    EXPECT_EQ(Mis()->GetMisAndRwdDataByIndex(5), nullptr);
    EXPECT_EQ(Mis()->GetMisAndRwdDataByIndex(-1), nullptr);
    EXPECT_FALSE(Mis()->RandomMissionByIndex(5));
    EXPECT_FALSE(Mis()->RandomMissionByIndex(-1));
}

// Offers fewer missions than slots. A draw that kept trying until it met a new id would not return
// here, so it has to notice when none is left.
TEST_F(MissionsAndAchievements, DrawsWithTooFewMissionsTakeWhatExistsAndNeverHang) {
    gx::Assets::PutVirtual("Config/Mission_data.csv",
                           std::string(kMissionHead) +
                               "1,3,10,0,0,1,a\n2,3,20,0,0,1,b\n2,3,30,0,0,1,dup id\n"
                               "3,3,40,0,0,1,c\n");
    LoadTables();
    // Far above the price of 5000, so the refusal further down cannot be due to missing gems.
    SetGems(20000);
    for (int round = 0; round < 10; ++round) {
        Common::AdvanceFixedClock(86400.0);
        Rollover();
        // Four rows hold three different ids, and each id is offered once.
        EXPECT_EQ(SlotIds(), (std::set<int>{1, 2, 3}));
        int empty = 0;
        // Adds 1 for each slot without a mission: five slots less three missions leave 2.
        for (int i = 0; i < 5; ++i) empty += Mis()->GetMisAndRwdDataByIndex(i)->mission == nullptr;
        EXPECT_EQ(empty, 2);
    }
    // Every mission is offered: a refresh is refused and costs nothing.
    EXPECT_FALSE(Mis()->HasUnusedMission());
    const int refreshes = Mis()->GetSurplusMisRefreshTimes();
    // Refreshes must be left, otherwise the refusal could come from the daily limit instead of the
    // lack of an unused mission.
    ASSERT_GT(refreshes, 0);
    const sMissionData* before = Mis()->GetMisAndRwdDataByIndex(0)->mission;
    EXPECT_FALSE(Mis()->RefreshDailyMission(0));
    EXPECT_EQ(Gems(), 20000);
    EXPECT_EQ(Mis()->GetSurplusMisRefreshTimes(), refreshes);
    EXPECT_EQ(Mis()->GetMisAndRwdDataByIndex(0)->mission, before);

    // No table at all: the slots stay empty.
    gx::Assets::PutVirtual("Config/Mission_data.csv", "");
    // The managers must be rebuilt, since those in use already hold the rows of the previous
    // table.
    GSingletonRegistry::ResetForTests();
    gx::Prefs::Get().UseMemory();
    LoadTables();
    Rollover();
    EXPECT_TRUE(SlotIds().empty());
    EXPECT_FALSE(Mis()->RefreshDailyMission(0));
}

TEST_F(MissionsAndAchievements, ARefreshCostsFiveThousandGemsAndOffersAnotherMission) {
    LoadTables();
    progress_world::HostScreen* host = ShowHost();
    Rollover();
    const int limit = GPlayerLimit::Get().missionRefreshDailyLimit;
    ASSERT_GT(limit, 0);
    EXPECT_EQ(Mis()->GetSurplusMisRefreshTimes(), limit);

    // One gem below the price. The refusal must leave gems, slots and remaining refreshes
    // untouched.
    SetGems(4999);
    std::set<int> before = SlotIds();
    EXPECT_FALSE(Mis()->RefreshDailyMission(1));
    EXPECT_EQ(Gems(), 4999);
    EXPECT_EQ(SlotIds(), before);
    EXPECT_EQ(Mis()->GetSurplusMisRefreshTimes(), limit);

    for (int n = 0; n < limit; ++n) {
        // Exactly the price, so a stock of 0 afterwards proves both that 5000 is enough and that
        // no more is taken.
        SetGems(5000);
        before = SlotIds();
        const int old = Mis()->GetMisAndRwdDataByIndex(1)->mission->id;
        host->info = 0;
        Common::AdvanceFixedClock(0.000001);  // the same microsecond seed again: no repeat anyway
        ASSERT_TRUE(Mis()->RefreshDailyMission(1));
        EXPECT_EQ(Gems(), 0);
        EXPECT_TRUE(host->info & eUpdateInfoGem);
        const int now = Mis()->GetMisAndRwdDataByIndex(1)->mission->id;
        EXPECT_NE(now, old);
        // Removes the replaced mission and leaves the four in the other slots; the new one may be
        // none of them.
        before.erase(old);
        EXPECT_EQ(before.count(now), 0u) << "a mission shown in another slot came back";
        EXPECT_EQ(SlotIds().size(), 5u);
        // After the first pass, with n = 0, limit - 1 refreshes are left, while the stored value
        // counts upwards and reads 1.
        EXPECT_EQ(Mis()->GetSurplusMisRefreshTimes(), limit - n - 1);
        EXPECT_EQ(rig->Store().GetInt("value_misRefTms"), n + 1);
    }
    // Enough for another refresh, so only the used-up daily limit can refuse it.
    SetGems(9000);
    before = SlotIds();
    EXPECT_FALSE(Mis()->RefreshDailyMission(1));  // none left today
    EXPECT_EQ(Gems(), 9000);
    EXPECT_EQ(SlotIds(), before);
}

TEST_F(MissionsAndAchievements, AMissionRewardOfTwoKindsIsGrantedOnceWithBothTexts) {
    // Mission 7 asks for one used bomb (type 7, param1 1) and points to reward row 5, which pays
    // 500 gems and 2 bombs; its third pair is 0,0 and grants nothing.
    gx::Assets::PutVirtual("Config/Mission_data.csv", std::string(kMissionHead) + "7,7,1,0,0,5,use a bomb\n");
    gx::Assets::PutVirtual("Config/Reward_data.csv",
                           "INT,INT,INT,INT,INT,INT,INT\n"
                           "id,type1,num1,type2,num2,type3,num3\n"
                           "5,1,500,3,2,0,0\n");
    LoadTables();
    progress_world::HostScreen* host = ShowHost();
    Rollover();
    sMisAndRewardData* slot = nullptr;
    // With a single mission in the table only one slot is filled, so the search ends with that
    // one.
    for (int i = 0; i < 5; ++i)
        if (Mis()->GetMisAndRwdDataByIndex(i)->mission) slot = Mis()->GetMisAndRwdDataByIndex(i);
    ASSERT_NE(slot, nullptr);
    // The starting stock need not be 0, so the prize is checked as a difference.
    const int bombs = Save()->GetPropNum(ITEM_NUM_BLAST);
    Mis()->AddDailyMisRecordNums(SAT_USE_BLAST, 1);
    EXPECT_EQ(slot->state, 1);
    Mis()->ReceivedReward(slot, host);
    // The second claim finds state 2 and must grant neither of the two kinds again.
    Mis()->ReceivedReward(slot, host);
    EXPECT_EQ(Gems(), 500);
    EXPECT_EQ(Save()->GetPropNum(ITEM_NUM_BLAST), bombs + 2);
    EXPECT_EQ(slot->state, 2);
    // An amount of 0 and the reward type 6 both give an empty text, so they add nothing to the
    // floating message.
    EXPECT_EQ(Common::a2u(Mis()->GiveReward(REWARD_LIFE, 0)), "");
    EXPECT_EQ(Common::a2u(Mis()->GiveReward(6, 3)), "");
    // The literals are split because a hex escape takes in every hex digit after it: "\x90"
    // followed directly by 3 would be read as one longer escape.
    EXPECT_EQ(Common::a2u(Mis()->GiveReward(REWARD_ENERGY, 3)),
              "\xe8\x83\xbd\xe9\x87\x8f"
              "X\xe3\x80\x90"
              "3\xe3\x80\x91");
    // The floating text: "宝石X【500】,爆破X【2】".
    std::string text;
    // Both kinds must share one floating text, joined by a comma, since only the last one found is
    // compared.
    for (gx::Visual* kid : host->Kids())
        if (auto* p = dynamic_cast<GPromptText*>(kid)) text = p->Text();
    EXPECT_EQ(text,
              "\xe5\xae\x9d\xe7\x9f\xb3X\xe3\x80\x90"
              "500\xe3\x80\x91,\xe7\x88\x86\xe7\xa0\xb4X\xe3\x80\x90"
              "2\xe3\x80\x91");
    // The rollover empties the day: slots, lists, records; the next start sees the same.
    Rollover();
    EXPECT_TRUE(Save()->GetDailyMissionReceived().empty());
    EXPECT_EQ(Save()->GetDailyMissionRecord(SAT_USE_BLAST), 0);
    EXPECT_EQ(slot->state, 0);  // the only mission is drawn again, fresh
    // The lists and counters are checked in the store as well as in memory; a claim left in the
    // store would return at the next start.
    EXPECT_EQ(rig->Store().GetText("mis_received"), "");
    EXPECT_EQ(rig->Store().GetInt("mis_useBlastNum"), 0);
}

}  // namespace
