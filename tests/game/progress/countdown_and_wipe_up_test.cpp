// The stamina countdown against the game clock, and the wipe-up's rules: who may wipe up, what the
// loot roll yields and grants, and the daily limit.
#include <vector>

#include "Layer/GCountDown.h"
#include "game/screens/menu_world.h"

namespace menu_world {
namespace {

// ---------------------------------------------------------------- countdown

TEST(CountDownText, FormatsWithAndWithoutHours) {
    struct Case {
        int64_t seconds;
        bool hours, minutes;
        const char* text;
    } cases[] = {
        {3725, true, true, "01:02:05"},  {3725, false, true, "02:05"},  // hours dropped, not folded in
        {3725, false, false, "05"},      {0, true, true, "00:00:00"},
        {359, false, true, "05:59"},     {-7, false, true, "00:00"},  // never a negative text
        {36000, true, true, "10:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GCountDown::Format(c.seconds, c.hours, c.minutes), c.text) << c.seconds;
}

class PeriodClock : public Fixture {
  protected:
    // A running countdown on the stage that records what it reports.
    GCountDown* Start(int64_t period, int64_t remaining) {
        host = gx::Stage::Create();
        gx::Runner::Get().Start(static_cast<gx::Stage*>(host.get()));
        rig->Step(1);
        cd = GCountDown::Create();
        cd->SetStringType(false, true);
        cd->AddCallBackListener([this](const std::string& t) { texts.push_back(t); });
        cd->AddUpdataListener([this] { ++periods; });
        EXPECT_TRUE(cd->InitData(period, remaining, Common::GetCurTimeBySecond()));
        host->Attach(cd.get());
        return cd.get();
    }
    void Second(double s = 1) {
        Common::AdvanceFixedClock(s);
        rig->Step(1);
    }
    gx::Ptr<gx::Visual> host;
    gx::Ptr<GCountDown> cd;
    std::vector<std::string> texts;
    int periods = 0;
};

TEST_F(PeriodClock, CountsDownAndRollsOverOncePerPeriod) {
    Start(360, 1);
    rig->Step(3);  // the same second: nothing reported
    EXPECT_TRUE(texts.empty());
    Second();
    EXPECT_EQ(cd->GetRemaining(), 0);
    EXPECT_EQ(periods, 0);
    Second();  // 0 and a second passes: one period, period − 1 left
    EXPECT_EQ(periods, 1);
    EXPECT_EQ(cd->GetRemaining(), 359);
    EXPECT_EQ(texts.back(), "05:59");
    // After a long absence it catches up one period per second.
    Common::AdvanceFixedClock(359 + 360 * 2 + 1);
    rig->Step(1);
    EXPECT_EQ(periods, 2);
    Second();
    Second();
    EXPECT_EQ(periods, 4);
    EXPECT_GE(cd->GetRemaining(), 0);
}

TEST_F(PeriodClock, AClockSetBackDoesNotFreezeIt) {
    Start(360, 100);
    Second();
    EXPECT_EQ(cd->GetRemaining(), 99);
    Common::AdvanceFixedClock(-3600);  // an hour back
    rig->Step(1);
    EXPECT_EQ(cd->GetRemaining(), 99);  // nothing taken, nothing given
    EXPECT_EQ(cd->GetLastTime(), Common::GetCurTimeBySecond());
    Second();
    EXPECT_EQ(cd->GetRemaining(), 98);  // and it goes on at once
    EXPECT_EQ(texts.back(), "01:38");
    EXPECT_EQ(periods, 0);
}

TEST_F(PeriodClock, ANonPositivePeriodIsRefused) {
    gx::Ptr<GCountDown> c = GCountDown::Create();
    EXPECT_FALSE(c->InitData(0, 10, kNow));
    EXPECT_FALSE(c->IsRunning());
    EXPECT_FALSE(c->InitData(-5, 10, kNow));
    EXPECT_TRUE(c->InitData(60, -500, kNow));
    EXPECT_EQ(c->GetCurCountDownByString(), "00:00:00");
}

// ---------------------------------------------------------------- wipe-up rules

const char kTable[] =
    "INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT\n"
    "id,chance1,type1,num1,chance2,type2,num2,chance3,type3,num3,chance4,type4,num4,chance5,type5,num5\n"
    "1,100,1,300,50,3,1,0,5,9,0,2,9,-4,4,9\n"
    "2,100,9,7,100,2,0,100,2,2,100,4,3,100,5,1\n";

class WipeUpRules : public Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        if (!rig) return;
        ASSERT_TRUE(WipeUp()->LoadFromText(kTable));
    }
};

TEST_F(WipeUpRules, OnlyPassedStagesWithinTheDailyLimit) {
    SetDailyLimit(3);
    Save()->SavePassCheckPoints(6);
    for (int stage : {-1, 0, 46, 7}) EXPECT_FALSE(WipeUp()->CanWipeUp(stage)) << stage;
    for (int stage : {1, 6}) EXPECT_TRUE(WipeUp()->CanWipeUp(stage)) << stage;
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(WipeUp()->AddWipeUpTmsByValue(1), i);
    EXPECT_FALSE(WipeUp()->CanWipeUp(1));            // the fourth of the day
    EXPECT_EQ(WipeUp()->AddWipeUpTmsByValue(1), 3);  // refused above the limit
    EXPECT_EQ(Save()->wipeUpTimes, 3);
    WipeUp()->ResetDailyWipeUpTimes();  // the daily rollover
    EXPECT_EQ(Save()->wipeUpTimes, 0);
    EXPECT_EQ(rig->Store().GetInt("value_wipeUp", -1), 0);
    EXPECT_TRUE(WipeUp()->CanWipeUp(1));
}

TEST_F(WipeUpRules, ChancesDecideWhatDropsAndOnlyRealRewardsAreGranted) {
    // Entry 1 always, entry 2 about half the time, entries 3 … 5 (0 and negative chances) never.
    int second = 0;
    const int runs = 200;
    const int gems = Stock(ITEM_NUM_GEM), bombs = Stock(ITEM_NUM_BLAST);
    for (int i = 0; i < runs; ++i) {
        Common::AdvanceFixedClock(0.000137 * (i + 1));  // a new seed each time
        const auto got = WipeUp()->StartWipeUpForCheckPointIndex(1);
        ASSERT_GE(got.size(), 1u);
        ASSERT_LE(got.size(), 2u);
        EXPECT_EQ(got[0].type, REWARD_GEM);
        EXPECT_EQ(got[0].num, 300);
        if (got.size() == 2) {
            EXPECT_EQ(got[1].type, REWARD_BLAST);
            ++second;
        }
    }
    EXPECT_GT(second, runs / 4);
    EXPECT_LT(second, runs * 3 / 4);
    EXPECT_EQ(Stock(ITEM_NUM_GEM), gems + 300 * runs);
    EXPECT_EQ(Stock(ITEM_NUM_BLAST), bombs + second);
    EXPECT_EQ(Save()->GetPropNum(ITEM_NUM_GEM), gems + 300 * runs);  // saved at once

    // Stage 2 lists everything; an unknown type and an amount of 0 grant nothing.
    const int lives = Stock(ITEM_NUM_LIFE), help = Stock(ITEM_NUM_PLANE_HELP),
              energy = Stock(ITEM_NUM_ENERGY);
    const auto all = WipeUp()->StartWipeUpForCheckPointIndex(2);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].type, 9);
    EXPECT_EQ(Stock(ITEM_NUM_LIFE), lives + 2);
    EXPECT_EQ(Stock(ITEM_NUM_PLANE_HELP), help + 3);
    EXPECT_EQ(Stock(ITEM_NUM_ENERGY), energy + 1);
    // Stages without a row or outside 1 … 45 yield nothing.
    for (int stage : {0, 3, 46}) EXPECT_TRUE(WipeUp()->StartWipeUpForCheckPointIndex(stage).empty()) << stage;
}

TEST_F(WipeUpRules, TheGeneratedTableHasARowForEveryStage) {
    GSingletonRegistry::ResetForTests();
    for (int stage = 1; stage <= GWipeUpManager::kStages; ++stage)
        EXPECT_NE(WipeUp()->Table().LookupEntry(stage), nullptr) << stage;
}

}  // namespace
}  // namespace menu_world
