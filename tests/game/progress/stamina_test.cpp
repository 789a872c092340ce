// Stamina: recovery over a clock moved forwards and backwards, spending, refills, and every change
// written to the save at once.
#include <gtest/gtest.h>

#include <cstdint>

#include "Common/Common.h"
#include "Manager/GSaveManager.h"
#include "Manager/GStrengthManager.h"
#include "gx/data.h"

namespace {

constexpr int64_t kT0 = 1767000000;

class StaminaRecovery : public ::testing::Test {
  protected:
    void SetUp() override {
        GSingletonRegistry::ResetForTests();
        gx::Prefs::Get().UseMemory();
        Common::SetFixedClock(kT0);
    }
    void TearDown() override {
        GSingletonRegistry::ResetForTests();
        Common::UseSystemClock();
    }
    // A manager whose save holds (value, nextTime).
    GStrengthManager* With(int value, int64_t next) {
        GSingletonRegistry::ResetForTests();
        gx::Prefs::Get().UseMemory();
        Common::SetFixedClock(kT0);
        gx::Prefs::Get().SetInt("strengthValue", value);
        gx::Prefs::Get().SetText("strengthRcvNxtTm", std::to_string(next));
        return GSingleton<GStrengthManager>::Instance();
    }
};

TEST_F(StaminaRecovery, RecoveryTable) {
    struct Case {
        const char* what;
        int value;
        int64_t next;  // relative to now
        int wantValue;
        int64_t wantNext;  // relative to now
    };
    const Case cases[] = {
        {"one point due", 50, -1, 51, 359},
        {"1000 s late: three points", 50, -1000, 53, 80},
        {"two hours late: capped at 100", 98, -7200, 100, 360 - 7200 % 360},
        {"full: no change at all", 100, -5000, 100, -5000},
        {"over-full: no change", 150, -5000, 150, -5000},
        {"not due yet", 50, 200, 50, 200},
        {"due exactly now", 50, 0, 51, 360},
        {"clock set back a little: wait on", 50, 360, 50, 360},
        {"clock set back far: re-based to one period", 50, 100000, 50, 360},
        {"never set (0): points for the whole epoch, capped", 10, -kT0, 100, 360 - kT0 % 360},
    };
    for (const Case& c : cases) {
        GStrengthManager* s = With(c.value, kT0 + c.next);
        s->UpdataStrength(true);
        EXPECT_EQ(s->GetStrengthValue(), c.wantValue) << c.what;
        EXPECT_EQ(s->GetNextStrengthTime(), kT0 + c.wantNext) << c.what;
        // Mirrored and written at once.
        EXPECT_EQ(gx::Prefs::Get().GetInt("strengthValue"), c.wantValue) << c.what;
        EXPECT_EQ(gx::Prefs::Get().GetText("strengthRcvNxtTm"), std::to_string(kT0 + c.wantNext)) << c.what;
    }
}

TEST_F(StaminaRecovery, AClockSetBackKeepsRecovering) {
    GStrengthManager* s = With(50, kT0 + 360);
    // The clock jumps a day back: the wait is one period from the new now, not a day.
    Common::SetFixedClock(kT0 - 86400);
    s->UpdataStrength(true);
    EXPECT_EQ(s->GetNextStrengthTime(), kT0 - 86400 + 360);
    EXPECT_EQ(s->GetStrengthValue(), 50);
    Common::AdvanceFixedClock(360);
    s->UpdataStrength(true);
    EXPECT_EQ(s->GetStrengthValue(), 51);
    EXPECT_EQ(s->GetNextStrengthTime(), kT0 - 86400 + 720);
    // And forwards again: an hour later gives ten points in one step.
    Common::AdvanceFixedClock(3600);
    s->UpdataStrength(true);
    EXPECT_EQ(s->GetStrengthValue(), 61);
    EXPECT_EQ(s->GetNextStrengthTime(), kT0 - 86400 + 720 + 3600);
}

TEST_F(StaminaRecovery, SpendingStartsTheCountdownWhenItFirstDropsBelowAHundred) {
    GStrengthManager* s = With(100, kT0 - 99999);  // stale time while full
    s->SpendStrength(5);
    EXPECT_EQ(s->GetStrengthValue(), 95);
    EXPECT_EQ(s->GetNextStrengthTime(), kT0 + 360);
    Common::AdvanceFixedClock(100);
    s->SpendStrength(5);  // already below: the rhythm keeps
    EXPECT_EQ(s->GetStrengthValue(), 90);
    EXPECT_EQ(s->GetNextStrengthTime(), kT0 + 360);

    s = With(102, 0);  // gifted stamina above the ceiling
    s->SpendStrength(5);
    EXPECT_EQ(s->GetStrengthValue(), 97);
    EXPECT_EQ(s->GetNextStrengthTime(), kT0 + 360);

    s = With(110, 0);
    s->SpendStrength(5);
    EXPECT_EQ(s->GetStrengthValue(), 105);
    EXPECT_EQ(s->GetNextStrengthTime(), 0);  // still full: no countdown
}

TEST_F(StaminaRecovery, RefillsGoAboveTheCeilingAndTheSaveIsBoundedOnLoad) {
    GStrengthManager* s = With(80, kT0 + 100);
    s->BuyStrength();
    s->BuyStrength();
    EXPECT_EQ(s->GetStrengthValue(), 180);
    s->UpdataStrength(true);
    EXPECT_EQ(s->GetStrengthValue(), 180);
    EXPECT_EQ(gx::Prefs::Get().GetInt("strengthValue"), 180);

    s = With(-20, -5);  // a tampered save
    EXPECT_EQ(s->GetStrengthValue(), 0);
    EXPECT_EQ(s->GetNextStrengthTime(), 0);
    s->AddStrengthValue(INT32_MAX, false);
    s->AddStrengthValue(10, false);
    EXPECT_EQ(s->GetStrengthValue(), INT32_MAX);  // saturates, never wraps
}

}  // namespace
