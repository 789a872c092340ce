// The pause pop-up over a real battle: pause and resume after the countdown, one pop-up per battle,
// the sound switch saved and the battle music restarted, giving up through the goods prompt, and the
// back key closing the topmost pop-up first.
#include "support/assets_scope.h"
#include "Layer/GHelpLayer.h"
#include "game/screens/battle_screens_world.h"

namespace battle_screens {
namespace {

// Drives a running battle through screen taps and host calls, and checks what the pause pop-up
// does to it. PausedBattle leaves a battle with its pause button just tapped; the tests then find
// the pop-up with GPauseLayer::Of and press its widgets by name with TapIn. The outcome is read
// from the battle's frame count, the visibility of the pop-ups, the stocks in play and in the
// save, and the rig's record of audio. Input takes effect as frames run, so a direct tap or back
// key is followed by a step before anything is checked.
class Pause : public Content {
  protected:
    // Returns null when no battle starts or the button is not found, so callers assert the result
    // before using it. It does not check that the pop-up opened; each test does that through
    // GPauseLayer::Of. IsPauseLogic() must be false by now, because during the entry the game
    // cannot be paused yet.
    GMainLayer* PausedBattle() {
        GMainLayer* battle = StartBattle(100003);
        if (!battle) return nullptr;
        EXPECT_FALSE(battle->IsPauseLogic());
        gx::Control* pauseButton = rig->FindControl("layer_main/top/pause");
        EXPECT_NE(pauseButton, nullptr);
        if (!pauseButton) return nullptr;
        rig->Tap(pauseButton->WorldPos());
        rig->Step(1);
        return battle;
    }
};

TEST_F(Pause, ResumesOnlyAfterTheCountdownAndReusesItsPopup) {
    GMainLayer* battle = PausedBattle();
    ASSERT_NE(battle, nullptr);
    GPauseLayer* pause = GPauseLayer::Of(battle);
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->Shown());
    EXPECT_TRUE(battle->IsPaused());
    // One reading serves two checks: the count must be equal after 120 paused frames and greater
    // once the battle has resumed.
    const int frozenAt = battle->GetFrameCount();
    ASSERT_TRUE(pause->GetIntroArmature() && pause->GetIdleArmature(0) && pause->GetIdleArmature(1));
    EXPECT_TRUE(pause->GetIntroArmature()->Shown());
    EXPECT_FALSE(pause->GetIdleArmature(0)->Shown());
    // The pop-up's own animations advance during these frames while the battle stands still, so
    // the pause must not stop the whole rig.
    rig->Step(120);
    EXPECT_EQ(battle->GetFrameCount(), frozenAt) << "a paused battle does not run";
    EXPECT_FALSE(pause->GetIntroArmature()->Shown()) << "the opening animation gives way to the idle ones";
    EXPECT_TRUE(pause->GetIdleArmature(0)->Shown());
    EXPECT_EQ(pause->GetIdleArmature(0)->ClipIndex(), 2);
    EXPECT_TRUE(pause->GetIdleArmature(1)->Shown());
    EXPECT_EQ(pause->GetIdleArmature(1)->ClipIndex(), 0);

    ASSERT_TRUE(TapIn(pause, "continue"));
    EXPECT_FALSE(pause->Shown());
    EXPECT_TRUE(battle->IsPaused()) << "the countdown runs first";
    // The limit of 600 frames keeps a countdown that never ends from hanging the test; the
    // IsPaused() check after the loop then fails. The lower bound of 10 catches a battle that
    // resumes at once, without its countdown.
    int frames = 0;
    while (battle->IsPaused() && frames < 600) {
        rig->Step(1);
        ++frames;
    }
    EXPECT_FALSE(battle->IsPaused());
    EXPECT_GT(frames, 10) << "resumed when the countdown animation ended";
    rig->Step(5);
    EXPECT_GT(battle->GetFrameCount(), frozenAt);

    // A second pause opens the same pop-up again.
    gx::Control* pauseButton = rig->FindControl("layer_main/top/pause");
    rig->Tap(pauseButton->WorldPos());
    rig->Step(1);
    // Each comparison adds 0 or 1, so a second pop-up attached to the battle would give 2. The
    // pointer check below adds that the one found is the original object.
    int pauses = 0;
    for (gx::Visual* k : battle->Kids()) pauses += k->Tag() == GPauseLayer::kTag;
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(GPauseLayer::Of(battle), pause);
    EXPECT_TRUE(pause->Shown());
    EXPECT_TRUE(battle->IsPaused());
}

TEST_F(Pause, SoundSwitchIsSavedAndRestartsTheBattleMusic) {
    GMainLayer* battle = PausedBattle();
    ASSERT_NE(battle, nullptr);
    GPauseLayer* pause = GPauseLayer::Of(battle);
    ASSERT_NE(pause, nullptr);
    gx::Control* music = FindIn(pause, "music");
    gx::Control* unmusic = FindIn(pause, "unmusic");
    ASSERT_TRUE(music && unmusic);
    EXPECT_TRUE(music->Shown());
    EXPECT_FALSE(unmusic->Shown());

    ASSERT_TRUE(TapIn(pause, "music"));
    // The flag is inverted: true means sound off. Pressing "music" sets it and pressing "unmusic"
    // clears it, and each button hides itself and shows the other.
    EXPECT_TRUE(save->GetUnMusicVaule());
    // The store may hold the switch as a boolean or as the integer 1; either form passes.
    EXPECT_TRUE(rig->Store().GetBool("unMusic") || rig->Store().GetInt("unMusic") == 1);
    EXPECT_FALSE(music->Shown());
    EXPECT_TRUE(unmusic->Shown());

    // Reopened with sound saved off: "unmusic" shows and no music starts on its own.
    ASSERT_TRUE(TapIn(pause, "continue"));
    while (battle->IsPaused()) rig->Step(1);
    // Dropping the earlier calls here means the search below sees only audio requested from the
    // reopening on.
    rig->Audio().ClearCalls();
    rig->Tap(rig->FindControl("layer_main/top/pause")->WorldPos());
    rig->Step(1);
    EXPECT_TRUE(unmusic->Shown());
    EXPECT_FALSE(music->Shown());
    for (const auto& c : rig->Audio().Calls()) EXPECT_EQ(c.find("PlayMusic"), std::string::npos) << c;

    ASSERT_TRUE(TapIn(pause, "unmusic"));
    EXPECT_FALSE(save->GetUnMusicVaule());
    EXPECT_TRUE(music->Shown());
    const sCheckPointsData* stage = game->Get_SctCheckPointsData();
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(stage->musicBeforeBoss, nullptr);
    // Matched as a substring, so the playing name may carry more text around the name from the
    // stage table.
    EXPECT_NE(rig->Audio().MusicName().find(stage->musicBeforeBoss), std::string::npos)
        << "no boss yet: the stage music restarts (" << rig->Audio().MusicName() << ")";
}

TEST_F(Pause, SoundBackOnDuringABossFightRestartsTheBossMusic) {
    GMainLayer* battle = PausedBattle();
    ASSERT_NE(battle, nullptr);
    GObjManager* objs = GSingleton<GObjManager>::Instance();
    // The boss arrives after the pop-up is already open, so the music has to be chosen when the
    // sound is switched back on, not when the pause began.
    ASSERT_NE(objs->CreateEnemyPlane(battle->GetEnemyLayer(), 2, 19, "bosspl_01",
                                     game->Get_EnemyPlaneData(2001), gx::Pt(240, 900), 1, false),
              nullptr);
    // Without a boss known to the manager, the stage music would be the right answer and the test
    // would prove nothing.
    ASSERT_TRUE(objs->IsBossExisting());
    GPauseLayer* pause = GPauseLayer::Of(battle);
    ASSERT_TRUE(TapIn(pause, "music"));
    ASSERT_TRUE(TapIn(pause, "unmusic"));
    const sCheckPointsData* stage = game->Get_SctCheckPointsData();
    ASSERT_TRUE(stage && stage->musicAfterBoss);
    EXPECT_NE(rig->Audio().MusicName().find(stage->musicAfterBoss), std::string::npos)
        << rig->Audio().MusicName();
}

TEST_F(Pause, GivingUpRestoresTheStocksAndOpensTheCover) {
    // The stocks are set before the battle starts because the snapshot is taken then. The battle
    // moves gems from 1200 to 1540 and bombs from 2 to 1; giving up must bring back 1200 and 2.
    SetStock(ITEM_NUM_GEM, 1200);
    SetStock(ITEM_NUM_BLAST, 2);
    GMainLayer* battle = PausedBattle();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(Items()->GetTmpItemNum(ITEM_NUM_GEM), 1200) << "the battle took its snapshot";
    // Gems picked up and a bomb used during the battle.
    GPayManager::AddItemNum(ITEM_NUM_GEM, 340, false);
    GPayManager::AddItemNum(ITEM_NUM_BLAST, -1, true);
    GPauseLayer* pause = GPauseLayer::Of(battle);
    ASSERT_TRUE(TapIn(pause, "exit"));
    ASSERT_TRUE(PromptOpen());
    EXPECT_EQ(Prompt()->GetPayTag(), TAG_RETURN_MENU);
    EXPECT_EQ(Prompt()->Parent(), pause) << "the give-up prompt hangs over the pause pop-up";

    // Cancelling keeps the battle paused under the pause pop-up.
    ASSERT_TRUE(TapIn(Prompt(), "close"));
    EXPECT_FALSE(PromptOpen());
    EXPECT_TRUE(pause->Shown());
    EXPECT_TRUE(battle->IsPaused());

    // Asking again after a cancel also shows that closing the prompt did not block the next one.
    ASSERT_TRUE(TapIn(pause, "exit"));
    ASSERT_TRUE(PromptOpen());
    ASSERT_TRUE(TapIn(Prompt(), "ok"));
    EXPECT_FALSE(PromptOpen());
    rig->Step(2);
    EXPECT_EQ(SceneTag(), eSceneTagCover);
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 1200);
    EXPECT_EQ(SavedStock(ITEM_NUM_GEM), 1200);
    EXPECT_EQ(Stock(ITEM_NUM_BLAST), 2);
}

TEST_F(Pause, PropsBoughtFromThePauseKeepTheBattlePaused) {
    // One lot costs 25000 gems and gives 5 energy: 30000 leaves 5000, which cannot pay for the
    // second lot tried at the end.
    SetStock(ITEM_NUM_GEM, 30000);
    SetStock(ITEM_NUM_ENERGY, 0);
    GMainLayer* battle = PausedBattle();
    ASSERT_NE(battle, nullptr);
    GPauseLayer* pause = GPauseLayer::Of(battle);
    ASSERT_TRUE(TapIn(pause, "energy"));
    ASSERT_TRUE(PromptOpen());
    EXPECT_EQ(Prompt()->GetPayTag(), TAG_ENERGY);
    ASSERT_TRUE(TapIn(Prompt(), "recevie"));
    EXPECT_FALSE(PromptOpen());
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 5000);
    EXPECT_EQ(SavedStock(ITEM_NUM_GEM), 5000) << "the price is saved with the goods";
    EXPECT_EQ(Stock(ITEM_NUM_ENERGY), 5) << "a paused battle uses nothing";
    EXPECT_TRUE(pause->Shown());
    EXPECT_TRUE(battle->IsPaused());
    // Not enough gems for a second lot: the prompt says so and stays.
    ASSERT_TRUE(TapIn(pause, "energy"));
    ASSERT_TRUE(TapIn(Prompt(), "recevie"));
    EXPECT_TRUE(PromptOpen());
    EXPECT_TRUE(Showed(kNoGems));
    EXPECT_EQ(Stock(ITEM_NUM_ENERGY), 5);
}

TEST_F(Pause, BackKeyClosesThePromptOverThePauseBeforeThePause) {
    GMainLayer* battle = PausedBattle();
    ASSERT_NE(battle, nullptr);
    GPauseLayer* pause = GPauseLayer::Of(battle);
    // The prompt must open even with an empty balance; the gems matter only when buying.
    SetStock(ITEM_NUM_GEM, 0);
    ASSERT_TRUE(TapIn(pause, "life"));
    ASSERT_TRUE(PromptOpen());
    rig->Back();
    rig->Step(1);
    EXPECT_FALSE(PromptOpen());
    EXPECT_TRUE(pause->Shown());
    EXPECT_TRUE(battle->IsPaused());
    // The second press reaches the pause pop-up itself, and closing it this way lets the battle
    // resume just as "continue" does.
    rig->Back();
    rig->Step(1);
    EXPECT_FALSE(pause->Shown());
    while (battle->IsPaused()) rig->Step(1);
    EXPECT_FALSE(battle->IsPaused());
}

// Leaving the app mid-battle (the host's background and foreground calls) and coming back: the
// battle waits behind the pause pop-up; a battle already paused keeps its one pop-up.
TEST_F(Pause, ComingBackToTheAppOpensThePausePopup) {
    GMainLayer* battle = StartBattle(100003);
    ASSERT_NE(battle, nullptr);
    // The entry must be over, since the same round trip during the entry opens nothing.
    ASSERT_FALSE(battle->IsPauseLogic());
    GGameApp::Get().OnBackground();
    GGameApp::Get().OnForeground();
    rig->Step(1);
    GPauseLayer* pause = GPauseLayer::Of(battle);
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->Shown());
    EXPECT_TRUE(battle->IsPaused());
    const int frozenAt = battle->GetFrameCount();
    rig->Step(30);
    EXPECT_EQ(battle->GetFrameCount(), frozenAt);

    // A second round trip while already paused must neither add a pop-up nor close the open one.
    GGameApp::Get().OnBackground();
    GGameApp::Get().OnForeground();
    rig->Step(1);
    int pauses = 0;
    for (gx::Visual* k : battle->Kids()) pauses += k->Tag() == GPauseLayer::kTag;
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(pause->Shown());
}

// Away during the entry (no pause yet in the game) or outside a battle: nothing opens.
TEST_F(Pause, ComingBackDuringTheEntryLeavesTheBattleRunning) {
    GMainLayer* battle = StartBattle(100003, eGameModeNormal, 10);
    ASSERT_NE(battle, nullptr);
    // Guards the set-up: if the entry had already ended, the pop-up would rightly open and the
    // checks below would fail for the wrong reason.
    ASSERT_TRUE(battle->IsPauseLogic());
    GGameApp::Get().OnBackground();
    GGameApp::Get().OnForeground();
    rig->Step(1);
    GPauseLayer* pause = GPauseLayer::Of(battle);
    // The pop-up may not exist yet or may exist hidden; both count as not open.
    EXPECT_TRUE(pause == nullptr || !pause->Shown());
    EXPECT_FALSE(battle->IsPaused());
}

}  // namespace
}  // namespace battle_screens

namespace battle_screens {
namespace {

// Adds nothing to Content and has no PausedBattle, so its test taps the pause button itself.
class PauseHelp : public Content {};

TEST_F(PauseHelp, TheBackKeyWhileTheHelpIsOpenClosesOnlyTheHelp) {
    GMainLayer* battle = StartBattle(100003);
    ASSERT_NE(battle, nullptr);
    rig->Tap(rig->FindControl("layer_main/top/pause")->WorldPos());
    rig->Step(1);
    GPauseLayer* pause = GPauseLayer::Of(battle);
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(TapIn(pause, "help"));
    // The cast gives null both for a missing layer and for one of another type, so the assertion
    // below covers both.
    auto* help = dynamic_cast<GHelpLayer*>(pause->GetHelpLayer());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Z(), GPauseLayer::kHelpZOrder);
    EXPECT_TRUE(help->Shown());
    rig->Back();
    // The second frame gives a key press that leaked through to the pause pop-up time to show.
    rig->Step(2);
    EXPECT_FALSE(help->Shown());
    EXPECT_TRUE(pause->Shown());
    EXPECT_TRUE(battle->IsPaused());
    ASSERT_TRUE(TapIn(pause, "help"));
    EXPECT_EQ(pause->GetHelpLayer(), help) << "the help pop-up is made once and reopened";
    EXPECT_TRUE(help->Shown());
}

}  // namespace
}  // namespace battle_screens
