// The normal mode end to end, by touch alone on the headless rig with the generated content:
// start screen → cover → level select → battle → results → level select. Stamina is spent and the
// stage is recorded as passed and graded.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "Common/Common.h"
#include "Common/GGameApp.h"
#include "Layer/GLogoLayer.h"
#include "Layer/GSelectChkPitsLayer.h"
#include "Layer/GWinLayer.h"
#include "Manager/GGameManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "Manager/GStrengthManager.h"
#include "gx/rig.h"
#include "Manager/GDailyRewardManager.h"
#include "support/screen_world.h"

namespace {

constexpr int64_t kNow = 1767000000;  // a fixed wall clock for the stamina

bool HaveContent() {
    namespace fs = std::filesystem;
    return fs::exists(fs::path(SKYBOLT_ASSETS) / "Scene/scene_cover.json") &&
           fs::exists(fs::path(SKYBOLT_ASSETS) / "Config/CheckPoints_data.csv");
}

class ScreenFlow : public test_support::ScreenWorld {
  protected:
    // The generated content with the clock at kNow; the flow loads the game and meets the login itself.
    ScreenFlow() : ScreenWorld(test_support::WorldOptions::ContentAt(kNow), {}) {}
    void SetUp() override {
        if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
        ScreenWorld::SetUp();
    }
    // Steps until the current scene has the tag (at most `frames` frames); whether it got there.
    bool StepUntilScene(int tag, int frames) {
        for (int i = 0; i < frames && Tag() != tag; ++i) rig->Step();
        rig->Step();
        return Tag() == tag;
    }
};

TEST_F(ScreenFlow, StartCoverLevelSelectBattleResultsAndBack) {
    // A save with stages 1 and 2 passed (stage 3 opens with no free gift prompt), and enough energy
    // charges to absorb every hit.
    rig->Store().SetInt("passCheckPoints", 2);
    rig->Store().SetInt("game_guide", 63);  // past the tutorial (else its upgrade lesson opens)
    rig->Store().SetInt("PN_energy", 999);
    // Today's login reward is taken: the daily login pop-up (it has its own tests) stays away.
    rig->Store().SetText("con_recReawrdTime", std::to_string(kNow));
    rig->Launch(GGameApp::Get());
    rig->Step();
    ASSERT_EQ(Tag(), eSceneTagLogo);
    for (int i = 0; i < 600 && Screen<GLogoLayer>() &&
                    Screen<GLogoLayer>()->GetLogoState() != GLogoLayer::eLogoStateWaitTap;
         ++i)
        rig->Step();
    rig->Tap({240, 400});
    ASSERT_TRUE(StepUntilScene(eSceneTagCover, 10));

    rig->Step(30);
    ASSERT_TRUE(rig->TapControl("layer_cover/bottom/normalBattle"));
    ASSERT_TRUE(StepUntilScene(eSceneTagSelectCheckPoints, 10));
    GSelectChkPitsLayer* select = Screen<GSelectChkPitsLayer>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->GetPassedCount(), 2);
    EXPECT_EQ(select->GetSelectedStage(), 3);
    for (int i = 0; i < 120 && !select->IsRevealDone(); ++i) rig->Step();
    ASSERT_TRUE(select->IsRevealDone());
    EXPECT_EQ(GSingleton<GStrengthManager>::Instance()->GetStrengthValue(), 100);

    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/bottom2/battle"));
    ASSERT_TRUE(StepUntilScene(eSceneTagMain, 10));
    EXPECT_EQ(GSingleton<GStrengthManager>::Instance()->GetStrengthValue(), 95);
    EXPECT_EQ(GSingleton<GStrengthManager>::Instance()->GetNextStrengthTime(), kNow + 360);
    EXPECT_EQ(rig->Store().GetInt("strengthValue"), 95);  // written at once, not at shutdown
    EXPECT_EQ(GSingleton<GGameManager>::Instance()->Get_SctCheckPointsIndex(), 3);

    // The battle plays itself out: the plane fires on its own and the stage ends at its pass point.
    const uint64_t battleStart = gx::Runner::Get().FrameCount();
    ASSERT_TRUE(StepUntilScene(eSceneTagWin, 60 * 60 * 8)) << "the stage did not end";
    EXPECT_GT(gx::Runner::Get().FrameCount() - battleStart, 600u);  // a real battle, minutes of play
    GWinLayer* win = Screen<GWinLayer>();
    ASSERT_NE(win, nullptr);
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    EXPECT_EQ(save->GetPassCheckPoints(), 3);
    const int grade = win->GetScore().grade;
    ASSERT_GE(grade, 1);
    ASSERT_LE(grade, 5);
    EXPECT_EQ(save->GetPsChPtsEvaNum(3, grade), 1);
    EXPECT_EQ(save->GetDailyMissionPsChPtsEvaNum(3, grade), 1);
    EXPECT_GT(win->GetScore().battleScore, 0);

    // One card, then back to the level select.
    rig->Step(10);
    ASSERT_TRUE(rig->TapControl("layer_win/middle/card03"));
    rig->Step(2);
    EXPECT_TRUE(win->IsCardOpened());
    rig->Step(150);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(win->GetPokerNode(i)->IsOpened()) << i;
    ASSERT_TRUE(rig->TapControl("layer_win/close"));
    ASSERT_TRUE(StepUntilScene(eSceneTagSelectCheckPoints, 10));
    select = Screen<GSelectChkPitsLayer>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->GetPassedCount(), 3);
    EXPECT_EQ(select->GetSelectedStage(), 4);
    EXPECT_EQ(GSingleton<GStrengthManager>::Instance()->GetStrengthValue(), 95);
}

}  // namespace
