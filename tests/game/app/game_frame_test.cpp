// The application frame end to end on the headless rig: launch, the start screen's loading steps,
// scene switching, the game manager's frame and teardown, the banner and the floating text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Common.h"
#include "Common/GGameApp.h"
#include "Common/GPromptText.h"
#include "Layer/GHelpLayer.h"
#include "Layer/GLogoLayer.h"
#include "Layer/GPromptPayLayer.h"
#include "Manager/GGameManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GSceneManager.h"
#include "Object/GSelfPlane.h"
#include "game/battle/battle_core_rig.h"
#include "Manager/GStrongManager.h"
#include "gx/rig.h"
#include "support/world.h"

namespace {

// Drives the application frame by frame on a test rig and checks what the scene manager, game
// manager, audio record, store and log show afterwards. Tests that need no real screen register
// small makers with the scene manager; the screens they build count back keys and collect update
// bits. The managers are singletons shared within a test, and a test that wants to see a scene
// change on the rig's current stage steps the rig after asking for it. The launch tests instead
// run the real start screen until it waits for a tap.
class TestScreen : public GBaseLayer {
  public:
    bool EnterNextScene() override { return true; }
    bool BackPreviousScene() override {
        ++backs;
        return true;
    }
    void UpdateInformation(int bits) override { info |= bits; }
    int backs = 0;
    int info = 0;
};

GBaseLayer* MakeTestScreen() {
    return gx::Make<TestScreen>();
}
// Plays a screen whose creation fails, so the scene manager's handling of a null layer can be
// tested.
GBaseLayer* MakeNothing() {
    return nullptr;
}

// The small game of the fixtures with the game's search paths.
test_support::WorldOptions Options() {
    test_support::WorldOptions o = test_support::WorldOptions::Fixtures("small_game");
    o.gameSearchPaths = true;
    return o;
}

class GameFrame : public test_support::World {
  protected:
    GameFrame() : World(Options()) {}
    // Gives null both when there is no current screen and when it is some other screen, so callers
    // can use it as a test for the start screen.
    GLogoLayer* Logo() const {
        GBaseLayer* l = GSingleton<GSceneManager>::Instance()->Get_CurMainLayer();
        return dynamic_cast<GLogoLayer*>(l);
    }
    // Runs frames until the start screen waits for its tap.
    void LoadLogo() {
        // The loop allows up to 200 frames, so a launch that hangs fails at the asserts below
        // instead of running forever. A failed ASSERT returns from this helper only, not from the
        // test that called it.
        rig->Launch(GGameApp::Get());
        for (int i = 0; i < 200 && (!Logo() || Logo()->GetLogoState() != GLogoLayer::eLogoStateWaitTap); ++i)
            rig->Step();
        ASSERT_NE(Logo(), nullptr);
        ASSERT_EQ(Logo()->GetLogoState(), GLogoLayer::eLogoStateWaitTap);
    }
    std::vector<std::string> StepLines() const {
        std::vector<std::string> out;
        // The prefix is 15 characters long, so the search for a space starts at the number and the
        // cut drops whatever follows it. A line that ends with the number is kept whole, since
        // find then returns npos.
        for (const auto& l : rig->Logs())
            if (l.rfind("Game_Init step ", 0) == 0) out.push_back(l.substr(0, l.find(' ', 15)));
        return out;
    }
};

TEST_F(GameFrame, LaunchLoadsInOrderAndOneTapLeavesForTheCover) {
    rig->Launch(GGameApp::Get());
    EXPECT_EQ(gx::Runner::Get().VisibleSize(), (gx::Extent{480, 800}));
    EXPECT_DOUBLE_EQ(gx::Runner::Get().FrameInterval(), 1.0 / 60);
    EXPECT_EQ(gx::Assets::SearchPaths().size(), 12u);
    rig->Step();
    ASSERT_NE(rig->Current(), nullptr);
    EXPECT_EQ(rig->Current()->Tag(), eSceneTagLogo);
    ASSERT_NE(Logo(), nullptr);
    EXPECT_EQ(Logo()->GetLogoState(), GLogoLayer::eLogoStateAnimating);
    EXPECT_EQ(rig->Audio().MusicName(), "Music_layer.ogg");
    // A tap while loading does nothing.
    for (int i = 0; i < 35; ++i) rig->Step();
    EXPECT_EQ(Logo()->GetLogoState(), GLogoLayer::eLogoStateLoading);
    rig->Tap({240, 300});
    rig->Step();
    EXPECT_EQ(Logo()->GetLogoState(), GLogoLayer::eLogoStateLoading);
    // Up to 30 more frames are allowed for loading to finish; the assert after the loop tells a
    // finished load from an exhausted limit.
    for (int i = 0; i < 30 && Logo()->GetLogoState() != GLogoLayer::eLogoStateWaitTap; ++i) rig->Step();
    ASSERT_EQ(Logo()->GetLogoState(), GLogoLayer::eLogoStateWaitTap);
    EXPECT_EQ(Logo()->GetLoadFrameCount(), 18);
    rig->Tap({240, 300});
    rig->Tap({240, 300});  // a second tap in the same frame leaves only once
    rig->Step();
    rig->Step();
    ASSERT_NE(rig->Current(), nullptr);
    EXPECT_EQ(rig->Current()->Tag(), eSceneTagCover);
    // The steps do not run in numeric order, and one number appears twice. Comparing the whole
    // list fixes both the order and the repeats, so moving a loading step means changing this
    // list.
    const std::vector<std::string> expect = {
        "Game_Init step 2",      "Game_Init step 0",      "Game_Init step 1", "Game_Init step 3",
        "Game_Init step 555555", "Game_Init step 555555", "Game_Init step 6", "Game_Init step 4",
        "Game_Init step 5",      "Game_Init step 7"};
    EXPECT_EQ(StepLines(), expect);
    // The cover screen is the current main screen.
    EXPECT_FALSE(rig->Logged("Assert failed: pLayer cerate failed!!!"));
    EXPECT_EQ(GSingleton<GSceneManager>::Instance()->Get_CurMainLayerTag(), eSceneTagCover);
    rig->Step(10);
    EXPECT_FALSE(rig->Finished());
}

TEST_F(GameFrame, SavedMusicSwitchAndTheMusicButtons) {
    // The setting must be stored before the launch, because the start screen takes it over while
    // loading. The flag is inverted: true means the music is off.
    rig->Store().SetBool("unMusic", true);
    LoadLogo();
    EXPECT_FALSE(Logo()->IsMusicOn());
    EXPECT_EQ(rig->Audio().MusicName(), "");
    // The visible button shows the present state, not the action: unmusic is up while the music is
    // off, and tapping it turns the music on.
    EXPECT_TRUE(rig->FindControl("layer_logo/unmusic")->Shown());
    EXPECT_FALSE(rig->FindControl("layer_logo/music")->Shown());
    EXPECT_FALSE(rig->FindControl("layer_logo/moreGame")->Shown());
    // Cleared after loading, so the button sound found below can only come from the tap.
    rig->Audio().ClearCalls();
    ASSERT_TRUE(rig->TapControl("layer_logo/unmusic"));
    rig->Step();
    EXPECT_TRUE(Logo()->IsMusicOn());
    EXPECT_FALSE(rig->Store().GetBool("unMusic"));
    EXPECT_EQ(rig->Audio().MusicName(), "Music_layer.ogg");
    bool clicked = false;
    for (const auto& c : rig->Audio().Calls()) clicked |= c == "PlayCue Eft_button.ogg";
    EXPECT_TRUE(clicked);
    ASSERT_TRUE(rig->TapControl("layer_logo/music"));
    rig->Step();
    EXPECT_TRUE(rig->Store().GetBool("unMusic"));
    EXPECT_FALSE(rig->Audio().MusicPlaying());
    EXPECT_EQ(Logo()->GetLogoState(), GLogoLayer::eLogoStateWaitTap);  // buttons do not leave
}

TEST_F(GameFrame, BackKeyOnTheStartScreen) {
    LoadLogo();
    GPayManager* pay = GSingleton<GPayManager>::Instance();
    // Gives -1 while no prompt is open. IsPromptOpen is asked first, so the prompt layer is used
    // only when there is one.
    auto promptTag = [pay] { return pay->IsPromptOpen() ? pay->GetPromptPayLayer()->GetPayTag() : -1; };
    gx::Runner::Get().Touches().SetEnabled(false);  // a modal animation runs: the key is ignored
    rig->Back();
    rig->Step();
    EXPECT_EQ(promptTag(), -1);
    // Touches must be back on before the help button is tapped.
    gx::Runner::Get().Touches().SetEnabled(true);
    ASSERT_TRUE(rig->TapControl("layer_logo/help"));
    rig->Step();
    auto* help = dynamic_cast<GHelpLayer*>(Logo()->GetHelpLayer());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->Shown());
    rig->Back();  // closes the help, and only it
    rig->Step();
    EXPECT_FALSE(help->Shown());
    EXPECT_EQ(promptTag(), -1);
    rig->Back();  // with nothing open: the exit prompt
    rig->Step();
    EXPECT_EQ(promptTag(), TAG_EXIT_GAME);
}

TEST_F(GameFrame, SceneSwitching) {
    GSceneManager::RegisterLayer(eSceneTagSelectCheckPoints, &MakeTestScreen);
    GSceneManager::RegisterLayer(eSceneTagMain, &MakeTestScreen);
    GSceneManager::RegisterLayer(eSceneTagWin, &MakeNothing);
    GSceneManager* sm = GSingleton<GSceneManager>::Instance();
    sm->Enter_Scene(eSceneTagSelectCheckPoints);
    rig->Step();
    // Entering the scene that is already current is refused with a log line, and Change_Scene
    // below refuses it in the same way. The unchanged layer pointer shows that no second screen
    // was built.
    sm->Enter_Scene(eSceneTagSelectCheckPoints);
    EXPECT_TRUE(rig->Logged("cur scene exist !!!"));
    auto* first = dynamic_cast<TestScreen*>(sm->Get_CurMainLayer());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Tag(), eSceneTagSelectCheckPoints);
    sm->Change_Scene(eSceneTagSelectCheckPoints, eChangeSceneEffectNone);
    EXPECT_TRUE(rig->Logged("next scene exist !!!"));
    EXPECT_EQ(sm->Get_CurMainLayer(), first);

    // Into the battle with the fade: the old screen is frozen, the swap takes a second.
    sm->Change_Scene(eSceneTagMain, eChangeSceneEffectFade);
    // The freeze and the new current tag take effect inside the Change_Scene call, before any
    // frame has run. The swap on screen starts only with the next step.
    EXPECT_TRUE(first->Frozen());
    EXPECT_EQ(sm->Get_CurMainLayerTag(), eSceneTagMain);
    rig->Step();
    EXPECT_TRUE(gx::Runner::Get().Swapping());
    // With the step above this makes 62 frames, just over one second at 60 frames a second.
    rig->Step(61);
    EXPECT_FALSE(gx::Runner::Get().Swapping());
    EXPECT_EQ(rig->Current()->Tag(), eSceneTagMain);

    // Shared displays reach the current screen; the back key reaches main screens only.
    auto* battle = dynamic_cast<TestScreen*>(sm->Get_CurMainLayer());
    ASSERT_NE(battle, nullptr);
    // Two flags go out in one call and must arrive together; the screen merges them into its info
    // field.
    GSingleton<GGameManager>::Instance()->Updata_Information(eUpdateInfoGem | eUpdateInfoBlast);
    EXPECT_EQ(battle->info, eUpdateInfoGem | eUpdateInfoBlast);
    rig->Back();
    rig->Step();
    EXPECT_EQ(battle->backs, 1);
    battle->SetTag(20);  // as a pop-up
    rig->Back();
    rig->Step();
    // Still 1: the key is passed on by the screen's tag, and 20 is not that of a main screen.
    EXPECT_EQ(battle->backs, 1);
    battle->SetTag(eSceneTagMain);

    // A failed creation leaves an empty scene and no current screen.
    sm->Change_Scene(eSceneTagWin, eChangeSceneEffectNone);
    rig->Step();
    EXPECT_EQ(sm->Get_CurMainLayer(), nullptr);
    // The stage still carries the requested tag although its layer could not be made, so code that
    // follows a switch must allow for a null current layer.
    EXPECT_EQ(rig->Current()->Tag(), eSceneTagWin);
    GSingleton<GGameManager>::Instance()->Updata_Information(eUpdateInfoAll);  // no screen: nothing
    // A null scene is reported in the log with its place in the code, and the run goes on.
    sm->Init_Scene(nullptr, 2);
    EXPECT_TRUE(rig->Logged("Assert failed: pScene don't exist!!"));
    EXPECT_TRUE(rig->Logged("Classes/Manager/GSceneManager function:Init_Scene"));
}

// Writes each call into a log shared by all the fakes, so the order across managers can be read
// from one list. The log is held by reference and must outlive them.
class FakeManager : public GBattleTickable {
  public:
    FakeManager(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Tick(float) override { log_.push_back("tick " + name_); }
    void Reset() override { log_.push_back("reset " + name_); }

  private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST_F(GameFrame, BattleManagersTickAndResetInTheirOrder) {
    std::vector<std::string> log;
    const char* names[eBattleSlotCount] = {"obj", "bullet", "effect", "refresh", "drop", "item"};
    std::vector<std::unique_ptr<FakeManager>> ms;
    // Registered out of order: the slots decide.
    for (int s : {4, 1, 5, 0, 3, 2}) {
        // The test owns the fakes and the game manager is handed bare pointers, so every slot has
        // to be cleared before ms is destroyed at the end of the test.
        ms.push_back(std::make_unique<FakeManager>(log, names[s]));
        GGameManager::RegisterBattleManager(static_cast<eBattleManagerSlot>(s), ms.back().get());
    }
    GGameManager* gm = GSingleton<GGameManager>::Instance();
    gm->Set_GuideShowing(true);
    gm->Set_StrongOnArrival(true);
    gm->Set_GameMode(eGameModeEndless);
    gm->Tick(1.0f / 60);
    gm->Reset();
    // The item slot is reset with the others but gets no tick: five ticks, then six resets, both
    // in slot order.
    EXPECT_EQ(log, (std::vector<std::string>{"tick obj", "tick bullet", "tick effect", "tick refresh",
                                             "tick drop", "reset obj", "reset bullet", "reset effect",
                                             "reset refresh", "reset drop", "reset item"}));
    // Reset clears the flags that belong to one battle.
    EXPECT_FALSE(gm->Get_GuideShowing());
    EXPECT_FALSE(gm->Get_StrongOnArrival());
    EXPECT_EQ(gm->Get_GameMode(), eGameModeEndless);  // the menu choice stays
    for (int s = 0; s < eBattleSlotCount; ++s) {
        // A slot is cleared only by the pointer registered in it, so a manager that goes away late
        // cannot remove its successor.
        GGameManager::UnregisterBattleManager(static_cast<eBattleManagerSlot>(s), nullptr);  // not theirs
        EXPECT_NE(GGameManager::GetBattleManager(static_cast<eBattleManagerSlot>(s)), nullptr);
    }
    // ms follows the order of registration, not the slots: ms[0] sits in slot 4. Each fake is
    // therefore offered to every slot, and only its own accepts.
    for (int i = 0; i < eBattleSlotCount; ++i) {
        for (int s = 0; s < eBattleSlotCount; ++s)
            GGameManager::UnregisterBattleManager(static_cast<eBattleManagerSlot>(s), ms[i].get());
    }
    log.clear();
    // A tick with every slot empty must pass without a call and without a crash.
    gm->Tick(1.0f / 60);
    EXPECT_TRUE(log.empty());
    gm->Set_TimeScale(0.5f);
    // The scale is not kept to the game manager alone: it reaches the runner's clock.
    EXPECT_FLOAT_EQ(gx::Runner::Get().Clock().TimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(gm->Get_TimeScale(), 0.5f);
}

TEST_F(GameFrame, ResourcesAreKeptWhileASupportOrBombIsActiveInBattle) {
    GSceneManager::RegisterLayer(eSceneTagMain, &MakeTestScreen);
    GGameManager* gm = GSingleton<GGameManager>::Instance();
    // The player plane with its support, then its bomb, then neither, then no plane at all.
    gx::PuppetStore::Put(GSelfPlane::ArmatureName(1), battle_core::PuppetOf("plane", 8));
    gx::Ptr<gx::Visual> parent(new gx::Visual());
    parent->Release();
    GSelfPlane* plane = GSelfPlane::Create(parent.get(), 90, eSelfPlaneType01, {240, 200});
    ASSERT_NE(plane, nullptr);
    GObjManager* objs = GSingleton<GObjManager>::Instance();
    objs->SetSelfPlane(plane);
    plane->SetPropState(ePropStatePlaneHelp);
    // The support is already active here, so this shows that the state of the plane alone does not
    // hold the resources back.
    EXPECT_TRUE(gm->CanReleaseResourse());  // not in battle
    GSingleton<GSceneManager>::Instance()->Enter_Scene(eSceneTagMain);
    rig->Step();
    EXPECT_FALSE(gm->CanReleaseResourse());
    // The support is cleared before the bomb is set, so each state is seen to block the release by
    // itself.
    plane->ClearPropState(ePropStatePlaneHelp);
    plane->SetPropState(ePropStateBlast);
    EXPECT_FALSE(gm->CanReleaseResourse());
    plane->ClearPropState(ePropStateBlast);
    EXPECT_TRUE(gm->CanReleaseResourse());
    objs->SetSelfPlane(nullptr);  // no player plane
    EXPECT_TRUE(gm->CanReleaseResourse());
}

TEST_F(GameFrame, ModeRouting) {
    GSceneManager::RegisterLayer(eSceneTagCover, &MakeTestScreen);
    GSceneManager::RegisterLayer(eSceneTagMatch, &MakeTestScreen);
    GSceneManager::RegisterLayer(eSceneTagEndlessReady, &MakeTestScreen);
    GSceneManager* sm = GSingleton<GSceneManager>::Instance();
    GGameManager* gm = GSingleton<GGameManager>::Instance();
    sm->Enter_Scene(eSceneTagCover);
    rig->Step();
    gm->Set_GameMode(eGameModeChallenge);
    gm->GotoNextSceneByGameType();
    rig->Step();
    EXPECT_EQ(rig->Current()->Tag(), eSceneTagCover);  // without a name the challenge waits for one
    GSingleton<GSaveManager>::Instance()->SetPkName("ace");
    gm->GotoNextSceneByGameType();
    rig->Step();
    EXPECT_EQ(rig->Current()->Tag(), eSceneTagMatch);
    gm->Set_GameMode(eGameModeEndless);
    gm->GotoNextSceneByGameType();
    rig->Step();
    EXPECT_EQ(rig->Current()->Tag(), eSceneTagEndlessReady);
    gm->Set_GameMode(eGameModeNone);
    gm->GotoNextSceneByGameType();
    rig->Step();
    // Mode none has no route, so the previous screen stays.
    EXPECT_EQ(rig->Current()->Tag(), eSceneTagEndlessReady);
}

TEST_F(GameFrame, EndGameTearsEverythingDownOnceAndSavesTheRecords) {
    GSceneManager::RegisterLayer(eSceneTagCover, &MakeTestScreen);
    GSceneManager::RegisterLayer(eSceneTagMain, &MakeTestScreen);
    GSceneManager* sm = GSingleton<GSceneManager>::Instance();
    sm->Enter_Scene(eSceneTagCover);
    rig->Step();
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    // The count is held in memory at first; the store is checked for it only after the teardown.
    save->AddAchRecord(SAT_DESTROY_ENEMY, 12);
    GSingleton<GStrongManager>::Instance();
    GSingleton<GMusicManager>::Instance()->Play_BackgroundMusic(1);
    // Quitting during a fade destroys two screen layers.
    sm->Change_Scene(eSceneTagMain, eChangeSceneEffectFade);
    // Ten frames into a fade of about a second, both the old and the new screen still exist.
    rig->Step(10);
    GSingleton<GGameManager>::Instance()->EndGame();
    EXPECT_TRUE(rig->Logged("ToJava_EndGame   ---ok "));
    // The teardown is checked after one more frame, once the runner has handled the request to
    // end.
    rig->Step();
    EXPECT_TRUE(rig->Finished());
    EXPECT_TRUE(GSingletonRegistry::TornDown());
    EXPECT_EQ(GSingletonRegistry::Count(), 0);
    // Peek looks without creating. Instance here would ask for a new manager and spoil the check
    // that none is left.
    EXPECT_EQ(GSingleton<GGameManager>::Peek(), nullptr);
    EXPECT_EQ(GSingleton<GSaveManager>::Peek(), nullptr);
    EXPECT_EQ(GSingleton<GSceneManager>::Peek(), nullptr);
    EXPECT_EQ(rig->Store().GetInt("ach_desEnemyNum"), 12);
    EXPECT_TRUE(rig->Audio().IsShutdown());
    rig.reset();  // the rig's own clean-up destroys nothing twice and creates nothing
    EXPECT_EQ(GSingletonRegistry::Count(), 0);
}

TEST_F(GameFrame, TheHostClosingTheGameAlsoSavesEverything) {
    GSceneManager::RegisterLayer(eSceneTagCover, &MakeTestScreen);
    GSingleton<GSceneManager>::Instance()->Enter_Scene(eSceneTagCover);
    rig->Step();
    GSingleton<GGameManager>::Instance();
    GSingleton<GSaveManager>::Instance()->AddAchRecord(SAT_ENDLESS_TIMES, 2);
    // Without EndGame, the pending record can reach the store only through the teardown that
    // follows the end of the runner.
    gx::Runner::Get().Quit();  // the window closes: no EndGame, the director just ends
    rig->Step();
    EXPECT_TRUE(rig->Finished());
    EXPECT_EQ(GSingletonRegistry::Count(), 0);
    EXPECT_EQ(rig->Store().GetInt("ach_endlessTimes"), 2);
}

TEST_F(GameFrame, BackgroundWritesTheRecordsAndPausesTheMusic) {
    LoadLogo();
    GSingleton<GSaveManager>::Instance()->AddDailyMissionRecord(SAT_USE_BLAST, 3);
    // The new count is not in the store yet, so the value found after Background was written by
    // going to the background.
    EXPECT_FALSE(rig->Store().Has("mis_useBlastNum"));
    rig->Background();
    EXPECT_EQ(rig->Store().GetInt("mis_useBlastNum"), 3);
    EXPECT_TRUE(rig->Audio().MusicPaused());
    int state = Logo()->GetLoadFrameCount();
    rig->Step(5);  // nothing runs in the background
    EXPECT_EQ(Logo()->GetLoadFrameCount(), state);
    rig->Foreground();
    EXPECT_FALSE(rig->Audio().MusicPaused());
    EXPECT_TRUE(rig->Audio().MusicPlaying());
}

TEST_F(GameFrame, BannerPriorityAndLifetime) {
    // The banner's animation file must be known before the first banner is opened.
    gx::PuppetStore::AddFile("Scene/ani_Prompt.ExportJson");
    GGameManager* gm = GSingleton<GGameManager>::Instance();
    gx::Stage* stage = gx::Stage::Create();
    gx::Runner::Get().Start(stage);
    rig->Step();
    gx::Visual* a = gx::Make<gx::Visual>();
    stage->Attach(a);
    gm->OpenGamePrompt(eGamePromptAchievement, nullptr);
    // Without a parent no banner is made at all, not even a hidden one.
    EXPECT_EQ(gm->GetPromptArmature(), nullptr);
    gm->OpenGamePrompt(eGamePromptAchievement, a);
    gx::Puppet* p = gm->GetPromptArmature();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Shown());
    EXPECT_EQ(p->Parent(), a);
    EXPECT_EQ(p->Z(), 2000);
    gm->OpenGamePrompt(eGamePromptMission, a);  // a mission replaces an achievement
    // The clip index is the banner type itself, which is how the test tells which banner is
    // showing.
    EXPECT_EQ(p->ClipIndex(), eGamePromptMission);
    gm->OpenGamePrompt(eGamePromptAchievement, a);  // but not the other way round
    EXPECT_EQ(p->ClipIndex(), eGamePromptMission);
    // Types outside the known range are ignored and leave the running banner as it was.
    gm->OpenGamePrompt(2, a);  // no such banner
    gm->OpenGamePrompt(-1, a);
    EXPECT_EQ(p->ClipIndex(), eGamePromptMission);
    rig->Step(25);  // one run of the clip, then hidden
    EXPECT_FALSE(p->Shown());
    // The banner outlives the node it hung under.
    a->Detach(true);
    gx::DeferPool::Drain();
    rig->Step();
    gx::Visual* b = gx::Make<gx::Visual>();
    stage->Attach(b);
    // An achievement is accepted again because the mission banner has finished; its priority lasts
    // only while it is showing.
    gm->OpenGamePrompt(eGamePromptAchievement, b);
    EXPECT_EQ(gm->GetPromptArmature(), p);
    EXPECT_EQ(p->Parent(), b);
    EXPECT_TRUE(p->Shown());
}

TEST_F(GameFrame, FloatingTextRisesFadesAndGoes) {
    gx::Stage* stage = gx::Stage::Create();
    gx::Runner::Get().Start(stage);
    rig->Step();
    GGameManager* gm = GSingleton<GGameManager>::Instance();
    // A null parent must add nothing: only the two later texts are counted below.
    gm->CreatePromptText(nullptr, {240, 200}, "x");
    gm->CreatePromptText(stage, {240, 200}, "\xe5\xae\x9d\xe7\x9f\xb3\xe4\xb8\x8d\xe8\xb6\xb3");
    rig->Step(20);
    gm->CreatePromptText(stage, {240, 200}, "second");
    ASSERT_EQ(stage->Kids().size(), 2u);
    auto* first = dynamic_cast<GPromptText*>(stage->Kids()[0]);
    ASSERT_NE(first, nullptr);
    // The largest 32-bit value, so no sibling can be ordered above the text.
    EXPECT_EQ(first->Z(), 2147483647);
    EXPECT_EQ(first->Kids().size(), 5u);  // four outline copies and the front text
    rig->Step(20);
    // 40 frames after its creation the text has risen by 100, from 200 to 300, and is already
    // fading.
    EXPECT_NEAR(first->Pos().y, 300, 0.01);
    EXPECT_LT(first->Alpha(), 255);
    // Starts at 40 because the first text has already lived through two runs of 20 frames. The
    // loop ends when that text is no longer the first child, and the limit of 400 stops it if the
    // text never leaves.
    int frames = 40;
    while (!stage->Kids().empty() && stage->Kids()[0] == first && frames < 400) {
        rig->Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 130, 2);
    ASSERT_EQ(stage->Kids().size(), 1u);  // the second one goes on by itself
    // The second text started 20 frames after the first, so it ends near frame 150, and 30 more
    // frames are enough.
    rig->Step(30);
    EXPECT_EQ(stage->Kids().size(), 0u);
}

// The comparisons are strict, so boxes that only touch do not overlap: one that ends at x = 10 and
// one that starts there are apart.
bool Overlap(const gx::Box& a, const gx::Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST_F(GameFrame, FloatingTextsShownTogetherStackInsteadOfOverlapping) {
    gx::Stage* stage = gx::Stage::Create();
    gx::Runner::Get().Start(stage);
    rig->Step();
    GGameManager* gm = GSingleton<GGameManager>::Instance();
    // Two at once (a wipe-up's two lines), a third while they rise, one elsewhere on the screen.
    gm->CreatePromptText(stage, {240, 200}, "\xe8\x8e\xb7\xe5\xbe\x97 A");
    gm->CreatePromptText(stage, {240, 200}, "\xe8\x8e\xb7\xe5\xbe\x97 BB");
    // After 10 frames the first two are still on their way up, so the third has to be placed
    // against moving texts.
    rig->Step(10);
    gm->CreatePromptText(stage, {240, 200}, "third");
    gm->CreatePromptText(stage, {60, 200}, "x");
    rig->Step(45);  // all have risen and rest
    std::vector<GPromptText*> texts;
    // The children come in the order in which they were added, so indexes 0 to 3 match the four
    // calls above.
    for (gx::Visual* k : stage->Kids())
        if (auto* t = dynamic_cast<GPromptText*>(k)) texts.push_back(t);
    ASSERT_EQ(texts.size(), 4u);
    // Without this the overlap check could pass for nothing, since boxes that all have no height
    // never overlap.
    ASSERT_GT(texts[0]->WorldBox().h, 20);
    EXPECT_NEAR(texts[0]->Pos().y, 300, 0.01) << "the first keeps its place";
    EXPECT_NEAR(texts[3]->Pos().y, 300, 0.01) << "a text clear of the others keeps its place";
    // Each pair is tested once: four texts give six pairs.
    for (size_t a = 0; a < texts.size(); ++a)
        for (size_t b = a + 1; b < texts.size(); ++b)
            EXPECT_FALSE(Overlap(texts[a]->WorldBox(), texts[b]->WorldBox())) << a << " over " << b;
    EXPECT_LT(texts[1]->Pos().y, texts[0]->Pos().y);
    EXPECT_LT(texts[2]->Pos().y, texts[1]->Pos().y) << "a later text goes below the earlier ones";
    // A text lives for about 130 frames, so after 200 more none is left to hold a place.
    rig->Step(200);  // all gone: the next one takes the first place again
    gm->CreatePromptText(stage, {240, 200}, "again");
    rig->Step(45);
    ASSERT_EQ(stage->Kids().size(), 1u);
    EXPECT_NEAR(stage->Kids()[0]->Pos().y, 300, 0.01);
}

}  // namespace
