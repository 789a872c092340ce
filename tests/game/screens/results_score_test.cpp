// The results screen's arithmetic: score, gem bonus and grade over a table of runs, including values
// near and beyond the 32-bit range (64-bit products, saturated, the grade score capped at 2^30 − 1).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "Layer/GWinLayer.h"

namespace {

// Checks the results arithmetic as plain numbers, with no screen involved. Each ScoreCase holds
// one run's inputs and the exact figures expected; the table test copies the inputs into
// sWinInputs, calls GWinLayer::ComputeScore and compares every output. A second test tries the
// saturating helpers at the 64-bit limits, then the whole calculation with inputs large enough to
// overflow.
struct ScoreCase {
    const char* what;
    // Mode 0 is normal, 1 endless and 2 challenge; plane is also the score multiplier.
    int mode, plane;
    int64_t enemy, gems, help, blast, energy;
    int gemLv, extraScore, extraGem;
    // False passes a null score row, for which both the grade and the grade score stay 0.
    bool row;
    // expected
    int64_t battle, bonus, shown, gradeScore;
    // 1 is the best grade and 5 the lowest; 0 means none was given.
    int grade;
    int64_t endless, challenge;
};

// The last four numbers are the grade lines, lowest first. Reaching a line is enough: 144000 earns
// grade 1 and 143999 grade 2, while 42400 earns 4 and 42399 earns 5.
const sScoreData kLines{500001, 42400, 76200, 110100, 144000};

TEST(ResultsScore, TableOfRuns) {
    // Written out instead of read from GWinLayer, so a changed cap there fails the capped rows.
    constexpr int64_t kCap = 1073741823;
    // In the gem bonus row, 199 gems at 10 and 5 percent give 19 + 9 = 28; a single division at 15
    // percent would give 29. The 227 gems shown score 227 × 50 = 11350, plus 5 percent cut to 567,
    // so 11917 and grade 5.
    const ScoreCase cases[] = {
        // normal: battle = enemy × plane; grade score adds props and gems, each × plane
        {"plain", 0, 1, 10000, 0, 0, 0, 0, 0, 0, 0, true, 10000, 0, 0, 10000, 5, 0, 0},
        {"props and gems", 0, 2, 10000, 100, 1, 1, 1, 0, 0, 0, true, 20000, 0, 100,
         20000 + 10000 + 10000 + 6000 + 14000, 4, 0, 0},
        {"exactly on line 4", 0, 1, 144000, 0, 0, 0, 0, 0, 0, 0, true, 144000, 0, 0, 144000, 1, 0, 0},
        {"one below line 4", 0, 1, 143999, 0, 0, 0, 0, 0, 0, 0, true, 143999, 0, 0, 143999, 2, 0, 0},
        {"on line 1", 0, 1, 42400, 0, 0, 0, 0, 0, 0, 0, true, 42400, 0, 0, 42400, 4, 0, 0},
        {"below line 1", 0, 1, 42399, 0, 0, 0, 0, 0, 0, 0, true, 42399, 0, 0, 42399, 5, 0, 0},
        {"gem bonus: two truncating divisions", 0, 1, 0, 199, 0, 0, 0, 10, 5, 5, true, 0, 19 + 9, 227,
         227 * 50 + (227 * 50) * 5 / 100, 5, 0, 0},
        {"extra score percent", 0, 4, 25000, 0, 0, 0, 0, 0, 50, 0, true, 100000, 0, 0, 150000, 1, 0, 0},
        {"no score row: no grade", 0, 1, 5000, 10, 0, 0, 0, 0, 0, 0, false, 5000, 0, 10, 0, 0, 0, 0},
        // near the caps: int32 products would wrap negative and grade 5
        {"enemy sum at INT32_MAX, plane 4", 0, 4, INT32_MAX, 0, 0, 0, 0, 0, 0, 0, true, 4LL * INT32_MAX, 0, 0,
         kCap, 1, 0, 0},
        {"uses and gems at INT32_MAX", 0, 4, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 200, 100,
         100, true, 4LL * INT32_MAX, 2LL * INT32_MAX + INT32_MAX, 4LL * INT32_MAX, kCap, 1, 0, 0},
        {"just over the cap", 0, 1, kCap + 1, 0, 0, 0, 0, 0, 0, 0, true, kCap + 1, 0, 0, kCap, 1, 0, 0},
        // endless: plane × (bombs × 700 + help × 500 + enemy + energy × 300), then the extra percent
        {"endless", 1, 2, 1000, 0, 1, 2, 3, 0, 10, 0, false, 2000, 0, 0, 0, 0,
         (2 * (1400 + 500 + 1000 + 900)) * 110 / 100, 0},
        {"endless near the cap", 1, 4, INT32_MAX, 0, INT32_MAX, INT32_MAX, INT32_MAX, 0, 0, 0, false,
         4LL * INT32_MAX, 0, 0, 0, 0, 4LL * (1501LL * INT32_MAX), 0},
        // challenge: enemy × plane + (enemy × plane × extra) / 100
        {"challenge", 2, 3, 1001, 0, 9, 9, 9, 0, 33, 0, false, 3003, 0, 0, 0, 0, 0, 3003 + 3003 * 33 / 100},
        {"challenge near the cap", 2, 4, INT32_MAX, 0, 0, 0, 0, 0, 100, 0, false, 4LL * INT32_MAX, 0, 0, 0, 0,
         0, 8LL * INT32_MAX},
    };
    for (const ScoreCase& c : cases) {
        sWinInputs in;
        in.mode = c.mode;
        in.plane = c.plane;
        in.enemyScore = c.enemy;
        in.gems = c.gems;
        in.planeHelpUses = c.help;
        in.blastUses = c.blast;
        in.energyUses = c.energy;
        in.gemLvPercent = c.gemLv;
        in.extraScorePercent = c.extraScore;
        in.extraGemPercent = c.extraGem;
        in.scoreRow = c.row ? &kLines : nullptr;
        const sWinScore s = GWinLayer::ComputeScore(in);
        EXPECT_EQ(s.battleScore, c.battle) << c.what;
        EXPECT_EQ(s.gemBonus, c.bonus) << c.what;
        EXPECT_EQ(s.gemsShown, c.shown) << c.what;
        EXPECT_EQ(s.gradeScore, c.gradeScore) << c.what;
        EXPECT_EQ(s.grade, c.grade) << c.what;
        EXPECT_EQ(s.endlessRunScore, c.endless) << c.what;
        EXPECT_EQ(s.challengeScore, c.challenge) << c.what;
    }
}

TEST(ResultsScore, SaturatingArithmeticAndTheDisplayClamp) {
    // The first product is 2^63, one above the largest value; the second is −2^63 − 2, just below
    // the smallest.
    EXPECT_EQ(GWinLayer::SatMul(INT64_MAX / 2 + 1, 2), INT64_MAX);
    EXPECT_EQ(GWinLayer::SatMul(-(INT64_MAX / 2) - 2, 2), INT64_MIN);
    // Negating the smallest value also gives 2^63, which does not fit, so it saturates upwards.
    EXPECT_EQ(GWinLayer::SatMul(INT64_MIN, -1), INT64_MAX);
    EXPECT_EQ(GWinLayer::SatAdd(INT64_MAX, 1), INT64_MAX);
    EXPECT_EQ(GWinLayer::SatAdd(INT64_MIN, -1), INT64_MIN);
    EXPECT_EQ(GWinLayer::ClampInt(4LL * INT32_MAX), INT32_MAX);
    EXPECT_EQ(GWinLayer::ClampInt(-5), -5);
    // Enormous inputs saturate instead of wrapping into a low grade.
    sWinInputs in;
    in.plane = 4;
    // A third of the range fits by itself, but times plane 4 it passes the limit. The battle score
    // then rests at INT64_MAX, while the grade score stops at its own lower cap.
    in.enemyScore = INT64_MAX / 3;
    in.gems = INT64_MAX / 3;
    in.planeHelpUses = in.blastUses = in.energyUses = INT64_MAX / 3;
    in.extraScorePercent = 100;
    in.scoreRow = &kLines;
    const sWinScore s = GWinLayer::ComputeScore(in);
    EXPECT_EQ(s.gradeScore, GWinLayer::kScoreCap);
    EXPECT_EQ(s.grade, 1);
    EXPECT_EQ(s.battleScore, INT64_MAX);
}

}  // namespace
