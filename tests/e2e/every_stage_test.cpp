// Every normal stage, from the level select by touch, played by the invulnerable pilot to the results
// screen; then an endless run and a challenge run through several chained maps. Each stage is its own
// test case, so ctest runs them side by side.
#include <string>

#include "Layer/GWinLayer.h"
#include "Manager/GSaveManager.h"
#include "e2e/pilot_run.h"

namespace {

class EveryStage : public pilot_run::PilotRun, public ::testing::WithParamInterface<int> {};

TEST_P(EveryStage, PlaysFromTheLevelSelectToTheResults) {
    const int stage = GetParam();
    if (pilot_run::Sanitized() && stage != 3)
        GTEST_SKIP() << "long stage runs are left to the optimised build";
    rig->Store().SetInt("passCheckPoints", stage - 1);
    StartOneBattle(0);
    ASSERT_TRUE(PlayUntilDone(60 * 60 * 30)) << "the pilot did not reach the results of stage " << stage;
    ASSERT_EQ(GAutoPilot::Get().Battles().size(), 1u);
    const GPilotBattle& b = GAutoPilot::Get().Battles()[0];
    SCOPED_TRACE(GAutoPilot::Describe(b));
    EXPECT_EQ(b.stage, stage);
    EXPECT_TRUE(b.cleared);
    EXPECT_EQ(Tag(), eSceneTagWin);
    EXPECT_GE(b.grade, 1);
    EXPECT_LE(b.grade, 5);
    EXPECT_GT(b.score, 0);
    EXPECT_GT(b.frames, 600);
    EXPECT_EQ(GSingleton<GSaveManager>::Instance()->GetPassCheckPoints(), stage);
    // The pilot never stands still: every boss it met still fought (fired, and reached its second
    // phase before it fell).
    EXPECT_GE(b.bosses, 1);
    EXPECT_GT(b.bossShots, 0);
    EXPECT_EQ(b.bossesTransformed, b.bosses);
}

INSTANTIATE_TEST_SUITE_P(AllStages, EveryStage, ::testing::Range(1, 46),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Stage" + std::to_string(i.param);
                         });

// Endless and challenge: invulnerable through `maps` maps, then mortal until the plane falls and the
// results screen shows the run.
class ChainedModes : public pilot_run::PilotRun, public ::testing::WithParamInterface<int> {};

TEST_P(ChainedModes, ChainsSeveralMapsThenEndsOnTheResults) {
    const int mode = GetParam();
    const int maps = pilot_run::Sanitized() ? 2 : 3;
    rig->Store().SetInt("passCheckPoints", 10);
    GAutoPilot& pilot = StartOneBattle(mode, false);
    bool done = false;
    pilot.onDone = [&done] { done = true; };
    rig->Launch(GGameApp::Get());
    int reached = 0;
    for (int i = 0; i < 60 * 60 * 60 && !done; ++i) {
        rig->Step();
        if (pilot.InBattle()) reached = pilot.Current().maps;
        if (reached > maps) GDevSwitches::Get().invulnerable = false;
    }
    pilot.onDone = nullptr;
    ASSERT_TRUE(done) << "the run did not end on the results screen (maps " << reached << ", screen " << Tag()
                      << ")\n"
                      << rig->Dump().substr(0, 3000);
    ASSERT_EQ(pilot.Battles().size(), 1u);
    const GPilotBattle& b = pilot.Battles()[0];
    SCOPED_TRACE(GAutoPilot::Describe(b));
    EXPECT_EQ(b.mode, mode);
    EXPECT_GT(b.maps, maps);
    EXPECT_EQ(Tag(), eSceneTagWin);
    EXPECT_GT(b.score, 0);
}

INSTANTIATE_TEST_SUITE_P(EndlessAndChallenge, ChainedModes, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == 1 ? "Endless" : "Challenge");
                         });

}  // namespace

namespace {

// A new player: the daily reward on the cover, then stage 1 with every tutorial step, to the results.
class NewPlayer : public pilot_run::PilotRun {};

TEST_F(NewPlayer, IsTakenThroughTheTutorialToTheFirstResults) {
    rig->Store().SetInt("game_guide", 0);
    GAutoPilot::Options o;
    o.battles = 1;
    GAutoPilot::Get().Start(o);
    ASSERT_TRUE(PlayUntilDone(60 * 60 * 10));
    ASSERT_EQ(GAutoPilot::Get().Battles().size(), 1u);
    const GPilotBattle& b = GAutoPilot::Get().Battles()[0];
    SCOPED_TRACE(GAutoPilot::Describe(b));
    EXPECT_EQ(b.stage, 1);
    EXPECT_TRUE(b.cleared);
    EXPECT_EQ(Tag(), eSceneTagWin);
    EXPECT_EQ(GSingleton<GSaveManager>::Instance()->GetPassCheckPoints(), 1);
}

}  // namespace
