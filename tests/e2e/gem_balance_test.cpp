// The gems a battle picks up are the player's for good once the results appear, whatever the results'
// gem bonus: a new player (no gem upgrade, no extra gem percent) gets a bonus of 0, and the balance
// with everything collected must still reach the save store before the game can be closed.
#include <string>

#include "Layer/GWinLayer.h"
#include "Manager/GItemManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "pilot_run.h"

namespace {

class GemBalance : public pilot_run::PilotRun, public ::testing::WithParamInterface<int> {};

TEST_P(GemBalance, PickedUpGemsAreSavedWhenTheResultsAppearWithABonusOfZero) {
    const int mode = GetParam();
    rig->Store().SetInt("passCheckPoints", mode == eGameModeNormal ? 2 : 10);
    rig->Store().SetInt("PN_gem", 1000);
    GAutoPilot& pilot = StartOneBattle(mode, false);
    // The pilot stops on the results screen; the test stops the frame the results screen is there.
    rig->Launch(GGameApp::Get());
    int maps = 0;
    int before = -1;  // the balance as the battle starts (after the day's login reward)
    for (int i = 0; i < 60 * 60 * 40 && Tag() != eSceneTagWin; ++i) {
        rig->Step();
        if (!pilot.InBattle()) continue;
        maps = pilot.Current().maps;
        if (before < 0) before = GSingleton<GItemManager>::Instance()->GetItemNum(ITEM_NUM_GEM);
        if (mode != eGameModeNormal && maps > 1) GDevSwitches::Get().invulnerable = false;  // end the run
    }
    ASSERT_EQ(Tag(), eSceneTagWin) << "no results screen (mode " << mode << ", maps " << maps << ")";
    rig->Step(2);
    auto* win = dynamic_cast<GWinLayer*>(GSingleton<GSceneManager>::Instance()->Get_CurMainLayer());
    ASSERT_NE(win, nullptr);
    GItemManager* items = GSingleton<GItemManager>::Instance();
    const int picked = items->GetGemsThisStage();
    ASSERT_GT(picked, 0) << "the battle picked up no gems";
    EXPECT_EQ(win->GetScore().gemBonus, 0);
    const int balance = items->GetItemNum(ITEM_NUM_GEM);
    EXPECT_EQ(balance, before + picked);
    // What the next start reads: the store now, and after the shutdown save.
    EXPECT_EQ(rig->Store().GetInt("PN_gem"), balance);
    GSingleton<GSaveManager>::Instance()->SaveAllData();
    EXPECT_EQ(rig->Store().GetInt("PN_gem"), balance);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, GemBalance,
                         ::testing::Values(eGameModeNormal, eGameModeEndless, eGameModeChallenge),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == eGameModeNormal    ? "Normal"
                                                : i.param == eGameModeEndless ? "Endless"
                                                                              : "Challenge");
                         });

}  // namespace
