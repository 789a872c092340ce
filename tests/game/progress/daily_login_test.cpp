// The daily login reward and the start of a new game day: the streak over real calendar days, the
// rollover of every daily counter, clocks moved both ways, and the pop-up on the cover.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Layer/GDailyLandingLayer.h"
#include "game/screens/daily_world.h"
#include "game/screens/screen_overlap.h"

namespace {

class DailyLogin : public daily_world::Fixture {
  protected:
    // Every daily counter set to something other than zero.
    void DirtyCounters() {
        GSaveManager* s = Save();
        s->SetWipeUpTms(2);
        s->SetFreeRewardTms(1);
        s->SetMisRefTms(2);
        s->AddVidewGemTimes();
        s->SetCurVideoNum(VIDEO_GEM, 3, true);
        s->AddVidewWipeUpTimes();
        s->AddVideoRewardTimes();
        s->AddVideoStrengthTimes();
        s->AddVideoReliveTimes();
        s->AddDailyMissionPrompted(9999);
    }
    static std::vector<int> Counters() {
        GSaveManager* s = Save();
        return {s->wipeUpTimes,      s->freeRewardTimes,     s->missionRefreshTimes,
                s->videoGemTimes,    s->videoNum[VIDEO_GEM], s->videoWipeUpTimes,
                s->videoRewardTimes, s->videoStrengthTimes,  s->videoReliveTimes};
    }
    static const std::vector<int> kZero;
};
const std::vector<int> DailyLogin::kZero(9, 0);

TEST_F(DailyLogin, EightConsecutiveDaysGiveTheTableInOrderThenDaySevenAgain) {
    const int stocks[] = {ITEM_NUM_GEM, ITEM_NUM_LIFE, ITEM_NUM_PLANE_HELP, ITEM_NUM_BLAST, ITEM_NUM_ENERGY};
    // Reward type → stock index.
    const int stockOf[6] = {
        -1, ITEM_NUM_GEM, ITEM_NUM_LIFE, ITEM_NUM_BLAST, ITEM_NUM_PLANE_HELP, ITEM_NUM_ENERGY};
    for (int day = 1; day <= 8; ++day) {
        At(daily_world::LocalTime(2026, 3, day, 9 + day));
        const int expectDay = day < 7 ? day : 7;
        EXPECT_EQ(Daily()->ComputeConLandingDay(), expectDay) << "day " << day;
        EXPECT_EQ(Daily()->ComputeConLandingDay(), expectDay) << "asking twice moves nothing";
        const sDailyRewardData* row = Daily()->GetRowByDay(expectDay);
        ASSERT_NE(row, nullptr);
        int before[ITEM_NUM_COUNT];
        for (int k : stocks) before[k] = Stock(k);
        ASSERT_TRUE(Daily()->ClaimDailyReward(1));
        int expect[ITEM_NUM_COUNT];
        for (int k : stocks) expect[k] = before[k];
        if (row->type1 && row->num1 > 0) expect[stockOf[row->type1]] += row->num1;
        if (row->type2 && row->num2 > 0) expect[stockOf[row->type2]] += row->num2;
        for (int k : stocks) EXPECT_EQ(Stock(k), expect[k]) << "day " << day << " stock " << k;
        EXPECT_EQ(Save()->conLandingDay, expectDay);
        EXPECT_EQ(rig->Store().GetInt("con_landingDay"), expectDay);
        // A second claim the same day grants nothing.
        EXPECT_EQ(Daily()->ComputeConLandingDay(), 0);
        EXPECT_FALSE(Daily()->ClaimDailyReward(1));
        for (int k : stocks) EXPECT_EQ(Stock(k), expect[k]);
    }
}

TEST_F(DailyLogin, AMissedDayRestartsTheRowAndNewYearsEveRunsOn) {
    struct Case {
        int64_t at;
        int day;
    };
    const Case cases[] = {
        {daily_world::LocalTime(2026, 3, 1), 1},
        {daily_world::LocalTime(2026, 3, 2), 2},
        {daily_world::LocalTime(2026, 3, 3), 3},
        {daily_world::LocalTime(2026, 3, 5), 1},  // no visit on the 4th
        {daily_world::LocalTime(2026, 3, 6), 2},
        {daily_world::LocalTime(2026, 12, 31, 23, 59), 1},
        {daily_world::LocalTime(2027, 1, 1, 0, 1), 2},  // two minutes later, a new year and the next day
    };
    for (const Case& c : cases) {
        At(c.at);
        EXPECT_EQ(Daily()->ComputeConLandingDay(), c.day);
        EXPECT_TRUE(Daily()->ClaimDailyReward(1));
        EXPECT_EQ(Save()->conLandingDay, c.day);
    }
}

TEST_F(DailyLogin, TheFirstClaimOfADayResetsEveryDailyCounterOnce) {
    At(daily_world::LocalTime(2026, 3, 1));
    DirtyCounters();
    ASSERT_TRUE(Daily()->ClaimDailyReward(1));
    EXPECT_EQ(Counters(), kZero);
    // Written, not only in memory.
    for (const char* key : {"value_wipeUp", "value_freeRewardTms", "value_misRefTms", "videoGemTms",
                            "videoWipeUpTms", "videoRewardTms", "videoStrengthTms", "videoReliveTms"}) {
        EXPECT_EQ(rig->Store().GetInt(key, -1), 0) << key;
    }
    // Five new daily missions, none prompted yet.
    for (int k = 0; k < DAILY_MISSION_COUNT; ++k) {
        EXPECT_GT(Save()->GetDailyMissionScted(k), 0) << k;
    }
    EXPECT_TRUE(Save()->GetDailyMissionPrompted().empty());
    const int firstMission = Save()->GetDailyMissionScted(0);

    // Later the same day: the counters count again and stay counted.
    At(daily_world::LocalTime(2026, 3, 1, 20));
    DirtyCounters();
    const std::vector<int> used = Counters();
    EXPECT_FALSE(Daily()->ClaimDailyReward(1));
    EXPECT_EQ(Counters(), used);
    EXPECT_EQ(Save()->GetDailyMissionScted(0), firstMission);

    // The next day's claim starts them afresh.
    At(daily_world::LocalTime(2026, 3, 2));
    ASSERT_TRUE(Daily()->ClaimDailyReward(1));
    EXPECT_EQ(Counters(), kZero);
}

// With the wall clock alone (as after a reboot, when the boot clock of the claim is gone).
TEST_F(DailyLogin, ClocksMovedBothWaysNeverLockThePlayerOut) {
    const int64_t claim = daily_world::LocalTime(2026, 3, 10, 12);
    struct Case {
        const char* what;
        int64_t next;  // the clock at the next cover visit
        int due;       // the streak day offered then
        int dayAfter;  // offered on the next calendar day after `next` (0: the day after that)
    };
    const Case cases[] = {
        {"ten minutes on", claim + 600, 0, 5},    {"one day on", claim + 86400, 5, 6},
        {"a year on", claim + 365 * 86400, 1, 2}, {"one hour back", claim - 3600, 0, 5},
        {"one day back", claim - 86400, 0, 0},    {"a year back", claim - 365 * 86400, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Save()->SetConLandingDay(4);
        Save()->SaveConLandingDay();
        Save()->conRewardTimeMax = 0;  // (the claims of the case before are not this player's)
        At(claim);
        Save()->SaveRecConLandingRedTm();

        At(c.next);
        EXPECT_EQ(Daily()->ComputeConLandingDay(), c.due);
        if (claim - c.next >= 86400) {
            // Far behind (a clock put right after being ahead): the streak restarts and the last claim
            // is now, written at once.
            EXPECT_EQ(Save()->conLandingDay, 0);
            EXPECT_EQ(Save()->conRewardTime, c.next);
            EXPECT_EQ(rig->Store().GetInt("con_landingDay", -1), 0);
        } else if (c.next < claim) {
            // A small step back is still the day of the claim: nothing changes.
            EXPECT_EQ(Save()->conLandingDay, 4);
            EXPECT_EQ(Save()->conRewardTime, claim);
        }
        if (c.due) {
            ASSERT_TRUE(Daily()->ClaimDailyReward(1));
        }
        At(c.next + 86400);
        Save()->SetFreeRewardTms(1);
        EXPECT_EQ(Daily()->ComputeConLandingDay(), c.dayAfter);
        if (c.dayAfter == 0) {
            // That is the calendar day of the claim made while the clock was a day ahead: paid already.
            At(c.next + 2 * 86400);
            EXPECT_EQ(Daily()->ComputeConLandingDay(), 1);
        }
        ASSERT_TRUE(Daily()->ClaimDailyReward(1));
        EXPECT_EQ(Save()->freeRewardTimes, 0) << "the day rolled over";
    }
}

TEST_F(DailyLogin, TheClaimReachesTheSaveFileInOneWrite) {
    const std::string path = ::testing::TempDir() + "/p2_claim_save.bin";
    std::remove(path.c_str());
    gx::Prefs::Get().UseFile(path);
    GSingletonRegistry::ResetForTests();
    LoadTables();
    At(daily_world::LocalTime(2026, 3, 1));
    auto onDisk = [&](const std::string& key) {
        std::map<std::string, std::string> values;
        std::string bytes;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
            std::fclose(f);
        }
        gx::Prefs::Decode(bytes, values);
        return values.count(key) ? values[key] : std::string("-");
    };
    {
        gx::PrefsBatch batch;
        Save()->SetFreeRewardTms(1);
        EXPECT_EQ(onDisk("value_freeRewardTms"), "-") << "held back until the batch ends";
    }
    EXPECT_EQ(onDisk("value_freeRewardTms"), "1");
    ASSERT_TRUE(Daily()->ClaimDailyReward(1));
    EXPECT_EQ(onDisk("con_landingDay"), "1");
    EXPECT_EQ(onDisk("value_freeRewardTms"), "0");
    EXPECT_EQ(onDisk(GSaveManager::kPropKeys[ITEM_NUM_GEM]), std::to_string(Stock(ITEM_NUM_GEM)));
    gx::Prefs::Get().UseMemory();
    std::remove(path.c_str());
}

TEST_F(DailyLogin, TheCoverOffersTheRewardOnceADayAndThePopupOnlyCollects) {
    At(daily_world::LocalTime(2026, 3, 7));
    // Six days of streak behind: today is day 7, the big one.
    Save()->SetConLandingDay(6);
    Save()->SaveConLandingDay();
    Common::SetFixedClock(daily_world::LocalTime(2026, 3, 6), 0);
    Save()->SaveRecConLandingRedTm();
    At(daily_world::LocalTime(2026, 3, 7));

    GCoverLayer* cover = OpenCover();
    ASSERT_NE(cover, nullptr);
    auto* daily = dynamic_cast<GDailyLandingLayer*>(cover->KidByTag(GDailyLandingLayer::kTag));
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->Z(), kPopupZDailyHelp);
    EXPECT_EQ(daily->GetShownDay(), 7);
    ASSERT_NE(daily->GetMarker(), nullptr);
    EXPECT_FLOAT_EQ(daily->GetMarker()->Pos().x, -2);
    EXPECT_FLOAT_EQ(daily->GetMarker()->Pos().y, -176);
    EXPECT_FLOAT_EQ(daily->GetMarker()->Scale(), 1.5f);
    ASSERT_NE(daily->GetCloseButton(), nullptr);
    EXPECT_FALSE(daily->GetCloseButton()->Shown());
    EXPECT_FALSE(daily->GetCloseButton()->Touchable());

    // The back key neither closes it nor opens the exit prompt.
    rig->Back();
    rig->Step(2);
    EXPECT_EQ(cover->KidByTag(GDailyLandingLayer::kTag), daily);
    EXPECT_EQ(Save()->conLandingDay, 6);

    const int gems = Stock(ITEM_NUM_GEM);
    const sDailyRewardData* row = Daily()->GetRowByDay(7);
    ASSERT_NE(row, nullptr);
    rig->StepSeconds(1);
    ASSERT_TRUE(rig->TapControl("layer_daily/prompt/recevie"));
    rig->Step(2);
    EXPECT_EQ(cover->KidByTag(GDailyLandingLayer::kTag), nullptr) << "collected and gone";
    EXPECT_EQ(Stock(ITEM_NUM_GEM), gems + row->num1);
    EXPECT_EQ(Save()->conLandingDay, 7);
    EXPECT_EQ(Save()->conRewardTime, daily_world::LocalTime(2026, 3, 7));
    // Its text rests clear of the cover's buttons and of the plane's name and line.
    std::vector<gx::Control*> planeText;
    for (const char* n : {"layer_cover/middle/plane01Text", "layer_cover/middle/plane02Text"})
        if (gx::Control* c = rig->FindControl(n); c && c->ShownInTree()) planeText.push_back(c);
    ASSERT_FALSE(planeText.empty());
    const auto inTheWay = screen_overlap::WatchTexts(
        *rig, 130, cover, [&] { return cover; }, planeText);
    EXPECT_TRUE(inTheWay.empty()) << screen_overlap::Lines(inTheWay);

    // Back on the cover later the same day: nothing is offered.
    GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagCover, eChangeSceneEffectNone);
    rig->Step(2);
    auto* again = dynamic_cast<GCoverLayer*>(GSingleton<GSceneManager>::Instance()->Get_CurMainLayer());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->KidByTag(GDailyLandingLayer::kTag), nullptr);
}

TEST_F(DailyLogin, APopupWithoutItsScreenGoesAwayWithoutAClaim) {
    gx::Assets::PutVirtual("Scene/scene_daily.json", "{}");
    At(daily_world::LocalTime(2026, 3, 7));
    GCoverLayer* cover = OpenCover();
    ASSERT_NE(cover, nullptr);
    rig->Step(3);
    EXPECT_EQ(cover->KidByTag(GDailyLandingLayer::kTag), nullptr);
    EXPECT_EQ(Save()->conRewardTime, 0) << "no claim, no rollover";
    EXPECT_EQ(Daily()->ComputeConLandingDay(), 1) << "still due next time";
}

}  // namespace
