// Clock changes: the clock moved forwards and backwards by minutes, a day and a year, between runs of
// the game and during one. Calendar rules hold, saved times come back as they were written, nothing
// resets or goes negative, and a battle in progress plays on to its end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Common/Common.h"
#include "Manager/GDailyRewardManager.h"
#include "Manager/GStrengthManager.h"
#include "rel_content_world.h"
#include "support/local_time.h"

namespace rel {
namespace {

constexpr int64_t kMinute = 60, kDay = 86400, kYear = 365 * kDay;

struct Move {
    const char* what;
    int64_t by;
};
const Move kMoves[] = {{"5 minutes forwards", 5 * kMinute},
                       {"5 minutes back", -5 * kMinute},
                       {"a day forwards", kDay},
                       {"a day back", -kDay},
                       {"a year forwards", kYear},
                       {"a year back", -kYear}};

using test_support::LocalTime;

// The time zone of the parameter; the tests that need the content world start one per case (`Restart`).
class Clock : public ContentWorld, public ::testing::WithParamInterface<const char*> {
  protected:
    Clock() : ContentWorld(false) {}
    void SetUp() override {
        const char* old = std::getenv("TZ");
        oldTz_ = old ? old : "";
        hadTz_ = old != nullptr;
        setenv("TZ", GetParam(), 1);
        tzset();
        GSingletonRegistry::ResetForTests();
        gx::Prefs::Get().UseMemory();
    }
    void TearDown() override {
        ContentWorld::TearDown();
        Common::UseSystemClock();
        GSingletonRegistry::ResetForTests();
        gx::Prefs::Get().UseMemory();
        if (hadTz_)
            setenv("TZ", oldTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string oldTz_;
    bool hadTz_ = false;
};

// The day tests that the login streak and the daily rollover stand on. Rows for the managers that use
// them (the login streak, stamina recovery) join this table as those managers land.
TEST_P(Clock, TheCalendarRulesFollowTheClockWhereverItIsMoved) {
    struct Base {
        const char* what;
        int64_t at;
    };
    const Base bases[] = {{"noon", LocalTime(2026, 3, 15, 12, 0)},
                          {"just before midnight", LocalTime(2026, 3, 15, 23, 58)},
                          {"new year's eve", LocalTime(2026, 12, 31, 23, 59)},
                          {"leap day", LocalTime(2028, 2, 29, 12, 0)}};
    for (const Base& b : bases) {
        std::tm day0{};
        ASSERT_TRUE(Common::LocalCalendar(b.at, day0));
        for (const Move& m : kMoves) {
            SCOPED_TRACE(std::string(b.what) + ", " + m.what);
            int64_t to = b.at + m.by;
            std::tm day1{};
            ASSERT_TRUE(Common::LocalCalendar(to, day1));
            bool sameDate = day0.tm_year == day1.tm_year && day0.tm_yday == day1.tm_yday;
            EXPECT_EQ(Common::IsInTheSameDay(b.at, to), sameDate);
            EXPECT_TRUE(Common::IsInTheSameDay(to, to));
            // The next calendar day, and only that, continues a streak; going back never does.
            bool next =
                m.by > 0 && !sameDate &&
                (day1.tm_yday == day0.tm_yday + 1 || (day1.tm_yday == 0 && day1.tm_year == day0.tm_year + 1 &&
                                                      day0.tm_mon == 11 && day0.tm_mday == 31));
            EXPECT_EQ(Common::BeContinuousLanding(b.at, to), next);
            EXPECT_FALSE(Common::BeContinuousLanding(to, to));
            if (m.by == kDay) {
                EXPECT_TRUE(Common::BeContinuousLanding(b.at, to));
            }
            if (m.by < 0) {
                EXPECT_FALSE(Common::BeContinuousLanding(b.at, to));
            }
        }
    }
    // A claim at 23:59 on 31 December and a visit at 00:01 on 1 January: the next day of the streak.
    EXPECT_TRUE(Common::BeContinuousLanding(LocalTime(2026, 12, 31, 23, 59), LocalTime(2027, 1, 1, 0, 1)));
    EXPECT_FALSE(Common::IsInTheSameDay(LocalTime(2026, 12, 31, 23, 59), LocalTime(2027, 1, 1, 0, 1)));
}

// Between runs: what was saved at one time is read back unchanged at any other, and times written after
// the clock went back are the new, earlier ones (the save never keeps a time from the future for good).
TEST_P(Clock, SavedTimesComeBackAsWrittenWhereverTheClockIsAtTheNextStart) {
    const int64_t t0 = LocalTime(2026, 6, 1, 10, 0);
    for (const Move& m : kMoves) {
        SCOPED_TRACE(m.what);
        GSingletonRegistry::ResetForTests();
        gx::Prefs::Get().UseMemory();
        Common::SetFixedClock(t0);
        GSaveManager* s = GSingleton<GSaveManager>::Instance();
        s->SaveRecConLandingRedTm();
        s->SetStrength(80, t0 + 360);
        s->SetConLandingDay(4);
        s->SaveConLandingDay();
        GSingletonRegistry::ResetForTests();  // shutdown

        Common::SetFixedClock(t0 + m.by);
        s = GSingleton<GSaveManager>::Instance();
        EXPECT_EQ(s->conRewardTime, t0);
        EXPECT_EQ(s->strengthNextTime, t0 + 360);
        EXPECT_EQ(s->strengthValue, 80);
        EXPECT_EQ(s->conLandingDay, 4);
        s->SaveRecConLandingRedTm();  // a claim now
        EXPECT_EQ(s->conRewardTime, t0 + m.by);
        GSingletonRegistry::ResetForTests();
        EXPECT_EQ(GSingleton<GSaveManager>::Instance()->conRewardTime, t0 + m.by);
    }
}

// Stamina, with the clock moved during a run (the same manager) and between runs (a new manager reads
// the save). Whatever the move: stamina is never taken away, it never recovers above 100, the countdown
// never shows more than one period, and one period later a point comes (the clock cannot lock the
// recovery out).
TEST_P(Clock, StaminaFollowsItsRulesWhereverTheClockIsMoved) {
    const int64_t t0 = LocalTime(2026, 6, 1, 10, 0);
    for (bool restart : {false, true}) {
        for (const Move& m : kMoves) {
            SCOPED_TRACE(std::string(m.what) + (restart ? ", between runs" : ", during a run"));
            GSingletonRegistry::ResetForTests();  // (the last case's shutdown write goes first)
            gx::Prefs::Get().UseMemory();
            Common::SetFixedClock(t0);
            GStrengthManager* st = GSingleton<GStrengthManager>::Instance();
            st->AddStrengthValue(-50, false);  // 50 left, the countdown started 260 s ago
            st->SetNextStrengthTime(t0 + 100);
            if (restart) {
                GSingleton<GSaveManager>::Instance()->SaveDeferredData();
                GSingletonRegistry::ResetForTests();
            }
            Common::SetFixedClock(t0 + m.by);
            st = GSingleton<GStrengthManager>::Instance();
            ASSERT_EQ(st->GetStrengthValue(), 50);
            st->UpdataStrength(true);
            const int64_t now = t0 + m.by;
            int v = st->GetStrengthValue();
            EXPECT_GE(v, 50);
            EXPECT_LE(v, 100);
            if (m.by == 5 * kMinute) {
                EXPECT_EQ(v, 51);  // 200 s past the due point: one point, the rhythm kept
                EXPECT_EQ(st->GetNextStrengthTime(), now - 200 + 360);
            }
            if (m.by < 0) {
                EXPECT_EQ(v, 50) << "no points while the clock is before the due point";
            }
            if (m.by >= kDay) {
                EXPECT_EQ(v, 100);
            }
            if (v < 100) {
                int64_t left = st->GetNextStrengthTime() - now;
                EXPECT_GT(left, 0);
                EXPECT_LE(left, 360) << "the countdown shows more than one period";
                Common::AdvanceFixedClock(360);
                st->UpdataStrength(true);
                EXPECT_GT(st->GetStrengthValue(), v)
                    << "no point one period later: the recovery is locked out";
            }
            // Spending from full starts the countdown at once, wherever the clock stands.
            st->AddStrengthValue(100 - st->GetStrengthValue(), false);
            st->SpendStrength(5);
            EXPECT_EQ(st->GetStrengthValue(), 95);
            EXPECT_EQ(st->GetNextStrengthTime(), Common::GetCurTimeBySecond() + 360);
        }
    }
}

// The daily login and the rollover, with the clock moved after a claim and only the wall clock known
// (another boot): the same day asks nothing, the next day continues the streak, a skipped day restarts
// it, a small step back asks nothing, a clock far behind the last claim restarts it and asks nothing now.
// Whatever the move, by the next calendar day a claim is due and claiming it starts the day afresh (the daily
// counters back to zero): nobody is locked out of their day.
TEST_P(Clock, TheDailyLoginAndTheRolloverFollowTheClockWhereverItIsMoved) {
    if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
    const int64_t t0 = LocalTime(2026, 6, 1, 10, 0);
    for (const Move& m : kMoves) {
        SCOPED_TRACE(m.what);
        Restart();
        Common::SetFixedClock(t0);
        GSaveManager* save = GSingleton<GSaveManager>::Instance();
        GDailyRewardManager* daily = GSingleton<GDailyRewardManager>::Instance();
        save->SetConLandingDay(3);
        save->SaveConLandingDay();
        save->conRewardTime = t0 - kDay;  // claimed yesterday
        ASSERT_EQ(daily->ComputeConLandingDay(), 4);
        ASSERT_TRUE(daily->ClaimDailyReward(1));
        ASSERT_EQ(save->conLandingDay, 4);
        save->SetWipeUpTms(2);  // today's counters in use
        save->SetFreeRewardTms(1);
        ASSERT_GT(save->wipeUpTimes + save->freeRewardTimes, 0);

        Common::SetFixedClock(t0 + m.by);
        const int due = daily->ComputeConLandingDay();
        if (m.by == 5 * kMinute) {
            EXPECT_EQ(due, 0) << "claimed today already";
        }
        if (m.by == kDay) {
            EXPECT_EQ(due, 5) << "the next day continues the streak";
        }
        if (m.by == kYear) {
            EXPECT_EQ(due, 1) << "skipped days restart the streak";
        }
        if (m.by < 0) {
            EXPECT_EQ(due, 0);
        }
        if (m.by <= -kDay) {
            EXPECT_EQ(save->conLandingDay, 0) << "a clock far behind the last claim restarts the streak";
        }
        if (m.by == -5 * kMinute) {
            EXPECT_EQ(save->conLandingDay, 4) << "a small step back is still the day of the claim";
        }
        // By the next calendar day at the latest, a claim is due and starts the day afresh; but the
        // calendar day of a claim made with the clock ahead is not paid twice (a day back: that day is
        // tomorrow).
        if (due == 0) Common::AdvanceFixedClock(static_cast<double>(kDay));
        if (m.by == -kDay) {
            EXPECT_EQ(daily->ComputeConLandingDay(), 0) << "the day of the claim, paid twice";
            Common::AdvanceFixedClock(static_cast<double>(kDay));
        }
        EXPECT_GE(daily->ComputeConLandingDay(), 1) << "no claim due a day later: locked out";
        EXPECT_TRUE(daily->ClaimDailyReward(1));
        EXPECT_EQ(save->wipeUpTimes, 0);
        EXPECT_EQ(save->freeRewardTimes, 0);
        EXPECT_EQ(daily->ComputeConLandingDay(), 0) << "a second claim the same day";
        GSingletonRegistry::ResetForTests();
    }
}

// The clock moved back and forth between visits of the cover, the player's way of asking for the day's
// reward again, with the boot clock running on as it does (a minute per visit) in one boot, and with a
// reboot before every visit: one reward and one rollover on the one real day, whatever the zone. (After
// reboots only the wall clock is known: stepping back more than a day and then forwards to a day not yet
// claimed pays that day, one reward per reboot, like setting the clock a day forwards would; in one
// boot it pays nothing.) And a clock put right after a claim made a year ahead: a claim is due by the
// next real day.
TEST_P(Clock, MovingTheClockBackAndForthPaysTheDayOnce) {
    if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
    const int64_t t0 = LocalTime(2026, 6, 1, 10, 0);
    const int64_t steps[] = {0, -kDay, 0, -kDay, 0, -kDay, 0, -kDay, 0, -2 * kDay, -kDay, 0};
    for (bool reboots : {false, true}) {
        SCOPED_TRACE(reboots ? "a reboot before every visit" : "one boot");
        Restart();
        GBootClock boot{"boot-1", 1000};
        Common::SetBootClock([&boot] { return boot; });
        GSaveManager* save = GSingleton<GSaveManager>::Instance();
        GDailyRewardManager* daily = GSingleton<GDailyRewardManager>::Instance();
        int pays = 0, rollovers = 0, visit = 0;
        for (int64_t step : steps) {
            if (reboots && step == -2 * kDay) break;
            ++visit;
            boot.seconds += 60;
            if (reboots) boot = {"boot-" + std::to_string(visit + 1), 30};
            Common::SetFixedClock(t0 + visit * 60 + step);
            save->SetFreeRewardTms(1);  // the day's free draw is used
            const int gems = save->GetPropNum(ITEM_NUM_GEM);
            if (daily->ComputeConLandingDay() != 0 && daily->ClaimDailyReward(1)) ++pays;
            if (save->freeRewardTimes == 0) ++rollovers;
            EXPECT_GE(save->GetPropNum(ITEM_NUM_GEM), gems);
        }
        EXPECT_EQ(pays, 1);
        EXPECT_EQ(rollovers, 1);
        // The real next day (the boot clock says so in one boot; the wall clock alone after a reboot).
        boot.seconds += kDay;
        if (reboots) boot = {"boot-next", 30};
        Common::SetFixedClock(t0 + kDay);
        EXPECT_GE(daily->ComputeConLandingDay(), 1) << "the next real day is locked out";
    }
    for (bool reboot : {false, true}) {
        SCOPED_TRACE(reboot ? "put right after a reboot" : "put right in the same boot");
        Restart();
        GBootClock boot{"boot-1", 1000};
        Common::SetBootClock([&boot] { return boot; });
        GDailyRewardManager* daily = GSingleton<GDailyRewardManager>::Instance();
        Common::SetFixedClock(t0 + kYear);
        ASSERT_TRUE(daily->ClaimDailyReward(1));
        boot.seconds += 600;
        if (reboot) boot = {"boot-2", 30};
        Common::SetFixedClock(t0 + 600);  // put right
        EXPECT_EQ(daily->ComputeConLandingDay(), 0) << "claimed today";
        boot.seconds += kDay;
        Common::SetFixedClock(t0 + 600 + kDay);
        EXPECT_GE(daily->ComputeConLandingDay(), 1) << "locked out the day after the clock was put right";
        EXPECT_TRUE(daily->ClaimDailyReward(1));
    }
}

// faketime preloads its library ahead of the sanitizer runtime of a sanitized player; the sanitizer
// would refuse to start without being told that this order is fine.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kSanitizerEnv = "ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" ";
#else
constexpr const char* kSanitizerEnv = "";
#endif

// The same with the real clocks: separate runs of the game under faketime, which moves the wall clock
// only (as a player setting the phone's clock does; the boot clock runs on), in three zones.
TEST(ClockUnderFaketime, MovingTheClockBackAndForthBetweenRunsPaysTheDayOnce) {
    if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
    if (std::system("command -v faketime >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "faketime is not installed (scripts/setup.sh installs it)";
    const std::string dir =
        (fs::temp_directory_path() / ("skybolt_faketime_" + std::to_string(getpid()))).string();
    struct Visit {
        int due, gems, draws;
    };
    auto visit = [&](const std::string& zone, const std::string& offset, bool bootClockToo) {
        std::string cmd = std::string(bootClockToo ? "" : "FAKETIME_DONT_FAKE_MONOTONIC=1 ") + kSanitizerEnv +
                          "TZ=" + zone + " faketime -f '" + offset + "' " + SKYBOLT_PLAYER + " --save-dir " +
                          dir + " --daily-visit 1 2>>" + dir + "/player.log";
        Visit v{-1, -1, -1};
        if (FILE* p = popen(cmd.c_str(), "r")) {
            if (std::fscanf(p, "due %d gems %d draws %d", &v.due, &v.gems, &v.draws) != 3) v.due = -1;
            pclose(p);
        }
        return v;
    };
    for (const char* zone : {"UTC", "Asia/Shanghai", "America/Los_Angeles"}) {
        SCOPED_TRACE(zone);
        fs::remove_all(dir);
        fs::create_directories(dir);
        int pays = 0, rollovers = 0, firstGems = -1, lastGems = -1;
        for (const char* offset : {"+0", "-1d", "+0", "-1d", "+0", "-1d", "+0", "-1d"}) {
            Visit v = visit(zone, offset, false);
            ASSERT_GE(v.due, 0) << "the run failed:\n" << Slurp(dir + "/player.log");
            if (v.due) ++pays;
            if (v.draws == 0) ++rollovers;
            if (firstGems < 0) firstGems = v.gems;
            lastGems = v.gems;
        }
        EXPECT_EQ(pays, 1);
        EXPECT_EQ(rollovers, 1);
        EXPECT_EQ(lastGems, firstGems) << "a reward paid again";
        // A claim with the clock a year ahead, the clock put right: nothing due today, and a real day
        // later (faketime moves the boot clock too) a claim is due again.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_EQ(visit(zone, "+365d", false).due, 1) << Slurp(dir + "/player.log");
        EXPECT_EQ(visit(zone, "+0", false).due, 0) << Slurp(dir + "/player.log");
        EXPECT_GE(visit(zone, "+1d", true).due, 1) << "locked out after the clock was put right (-1: the run "
                                                      "failed)\n"
                                                   << Slurp(dir + "/player.log");
    }
    fs::remove_all(dir);
}

// During a run: the clock jumps in the middle of a battle; the battle plays on to its pass point and the
// cleared stage is saved.
class ClockDuringABattle : public ContentWorld {
  protected:
    void SetUp() override {  // every move starts its own world
        if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
    }
};

TEST_F(ClockDuringABattle, ABattlePlaysOnWhenTheClockJumpsDuringIt) {
    for (const Move& m : kMoves) {
        SCOPED_TRACE(m.what);
        Restart(LocalTime(2026, 6, 1, 10, 0), 250000);
        ASSERT_TRUE(OpenBattle(*rig, 3));
        for (int f = 0; f < 600; ++f) PilotStep(*rig);
        Common::AdvanceFixedClock(static_cast<double>(m.by));
        EXPECT_TRUE(PlayToPass(*rig));
        EXPECT_EQ(GSingleton<GSaveManager>::Instance()->GetPassCheckPoints(), 3);
        EXPECT_EQ(gx::Prefs::Get().GetInt("passCheckPoints"), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, Clock, ::testing::Values("UTC", "Asia/Shanghai", "America/New_York"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             std::string n = i.param;
                             for (char& c : n)
                                 if (c == '/') c = '_';
                             return n;
                         });

}  // namespace
}  // namespace rel
