// The help pop-up (start screen and pause), the wipe-up from the level select with its result
// pop-up, and the tutorial overlay's own rules.
#include <vector>

#include "Layer/GLogoLayer.h"
#include "Layer/GSelectChkPitsLayer.h"
#include "Manager/GObjManager.h"
#include "Manager/GStrengthManager.h"
#include "game/screens/menu_world.h"
#include "game/screens/screen_overlap.h"

namespace menu_world {
namespace {

class HelpAndWipeUpScreens : public Fixture {
  protected:
    GLogoLayer* Logo() const { return Screen<GLogoLayer>(); }
    void LoadLogo() {
        rig->Launch(GGameApp::Get());
        for (int i = 0; i < 300 && (!Logo() || Logo()->GetLogoState() != GLogoLayer::eLogoStateWaitTap); ++i)
            rig->Step();
        ASSERT_NE(Logo(), nullptr);
    }
    GMainLayer* StartBattle(int stageId) {
        GGameManager* game = Game();
        game->Set_GameMode(eGameModeNormal);
        game->Set_SelectPlane(1);
        game->Set_SctCheckPointsIndex(stageId);
        Open(eSceneTagMain);
        GMainLayer* battle = GMainLayer::Current();
        if (!battle) return nullptr;
        while (battle->GetFrameCount() < 125 && !battle->IsPaused()) rig->Step(1);
        return battle;
    }
    GSelectChkPitsLayer* OpenLevelSelect() {
        Game();
        Open(eSceneTagSelectCheckPoints);
        GSelectChkPitsLayer* s = Screen<GSelectChkPitsLayer>();
        for (int i = 0; s && i < 300 && !s->IsRevealDone(); ++i) rig->Step();
        return s;
    }
};

// ---------------------------------------------------------------- help

TEST_F(HelpAndWipeUpScreens, HelpFromTheStartScreenAlwaysOpensOnTheIntroduction) {
    LoadLogo();
    ASSERT_TRUE(rig->TapControl("layer_logo/help"));
    rig->Step();
    auto* help = dynamic_cast<GHelpLayer*>(Logo()->GetHelpLayer());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Tag(), 17);
    EXPECT_EQ(help->Z(), 1031);
    EXPECT_TRUE(help->Shown());
    EXPECT_EQ(help->GetShownPage(), eLayerHelpSctIntroduce);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(help->GetPage(i)->Shown(), i == 1) << i;
    EXPECT_FALSE(help->GetTab(1)->Touchable());
    EXPECT_FALSE(help->GetTab(1)->Bright());

    // "about", then its own tab again: the second press does nothing and makes no sound.
    rig->Audio().ClearCalls();
    ASSERT_TRUE(TapOn(help->GetTab(eLayerHelpSctAbout)));
    EXPECT_EQ(help->GetShownPage(), eLayerHelpSctAbout);
    EXPECT_TRUE(help->GetPage(2)->Shown());
    EXPECT_FALSE(help->GetPage(1)->Shown());
    EXPECT_TRUE(help->GetTab(1)->Touchable());
    EXPECT_EQ(ButtonSounds(), 1);
    ASSERT_TRUE(TapOn(help->GetTab(eLayerHelpSctAbout)));
    EXPECT_EQ(ButtonSounds(), 1);
    help->SctHelpIndex(3);  // not a page
    help->SctHelpIndex(-1);
    EXPECT_EQ(help->GetShownPage(), eLayerHelpSctAbout);

    // Closed and opened again: the introduction, on the same layer.
    ASSERT_TRUE(TapOn(help->GetCloseButton()));
    EXPECT_FALSE(help->Shown());
    EXPECT_FALSE(help->GetCloseButton()->Touchable());
    ASSERT_TRUE(rig->TapControl("layer_logo/help"));
    rig->Step();
    EXPECT_EQ(Logo()->GetHelpLayer(), help);
    EXPECT_TRUE(help->Shown());
    EXPECT_EQ(help->GetShownPage(), eLayerHelpSctIntroduce);

    // The back key closes the help first and leaves the start screen as it is.
    rig->Back();
    rig->Step();
    EXPECT_FALSE(help->Shown());
    EXPECT_EQ(Tag(), eSceneTagLogo);
    EXPECT_EQ(GSingleton<GSceneManager>::Instance()->GetOpenPrompt(), nullptr);
}

TEST_F(HelpAndWipeUpScreens, HelpFromThePausePopUp) {
    Save()->AddGuideByIndex(eGuideIndexAll);
    GMainLayer* battle = StartBattle(100003);
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(rig->TapControl("layer_main/top/pause"));
    rig->Step();
    GPauseLayer* pause = GPauseLayer::Of(battle);
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(rig->TapControl("layer_pause/top1/help"));
    rig->Step();
    auto* help = dynamic_cast<GHelpLayer*>(pause->GetHelpLayer());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->Shown());
    EXPECT_EQ(help->Parent(), pause);
    ASSERT_TRUE(TapOn(help->GetTab(eLayerHelpSctSetting)));
    EXPECT_EQ(help->GetShownPage(), eLayerHelpSctSetting);
    // The pause's own close path closes only the help; the battle stays paused.
    pause->Return();
    EXPECT_FALSE(help->Shown());
    EXPECT_TRUE(pause->Shown());
    EXPECT_TRUE(battle->IsPaused());
    pause->OpenHelpLayer();
    EXPECT_TRUE(help->Shown());
    EXPECT_EQ(help->GetShownPage(), eLayerHelpSctIntroduce);
}

// ---------------------------------------------------------------- wipe-up

TEST_F(HelpAndWipeUpScreens, AWipeUpGrantsTheStagesLootAndCountsAgainstTheDailyLimit) {
    SetDailyLimit(2);
    Save()->SavePassCheckPoints(2);
    Save()->AddGuideByIndex(eGuideIndexAll);  // past the tutorial (else its upgrade lesson opens)
    GSelectChkPitsLayer* s = OpenLevelSelect();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/chkpits2"));
    rig->Step();
    ASSERT_EQ(s->GetSelectedStage(), 2);
    const sWipeUpData* row = WipeUp()->Table().LookupEntry(2);
    ASSERT_NE(row, nullptr);
    ASSERT_GE(row->chance1, 100);  // the first entry always drops
    const int gems = Stock(ITEM_NUM_GEM);

    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/bottom1/wipeUp"));
    rig->Step();
    EXPECT_EQ(Save()->wipeUpTimes, 1);
    EXPECT_EQ(Save()->GetPsChPtsEvaNum(2, 5), 1);
    EXPECT_EQ(GSingleton<GStrengthManager>::Instance()->GetStrengthValue(), 95);
    // Written with the stamina it spent: a game killed now starts with the clear records.
    EXPECT_EQ(rig->Store().GetInt("strengthValue"), 95);
    EXPECT_EQ(rig->Store().GetText("ach_psChkPitEvaNum"), "20501,");
    EXPECT_EQ(rig->Store().GetText("mis_psChkPitEvaNum"), "20501,");
    if (row->type1 == REWARD_GEM) {
        EXPECT_GE(Stock(ITEM_NUM_GEM), gems + row->num1);
    }
    GWipeUpLayer* popup = FindKid<GWipeUpLayer>(s);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Shown());
    EXPECT_EQ(popup->Tag(), 18);
    const int pic = GWipeUpLayer::PictureOfType(row->type1);
    ASSERT_GE(pic, 0);
    gx::Control* first = popup->GetRewardImage(pic);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Shown());
    EXPECT_EQ(popup->GetRewardLabel(pic)->Text(), std::to_string(row->num1));
    // The loot texts rest one below the other, clear of 确定 and of each other.
    const auto inTheWay = screen_overlap::WatchTexts(*rig, 200, s, [&] { return popup; });
    EXPECT_TRUE(inTheWay.empty()) << screen_overlap::Lines(inTheWay);
    rig->StepSeconds(1.8);
    EXPECT_FLOAT_EQ(first->Scale(), 1.0f);
    ASSERT_TRUE(TapOn(popup->GetOkButton()));
    EXPECT_FALSE(popup->Shown());

    // The second of the day reuses the pop-up; the third is refused.
    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/bottom1/wipeUp"));
    rig->Step();
    EXPECT_EQ(Save()->wipeUpTimes, 2);
    EXPECT_EQ(FindKid<GWipeUpLayer>(s), popup);
    EXPECT_TRUE(popup->Shown());
    rig->Back();  // the back key closes the pop-up, the screen stays
    rig->Step();
    EXPECT_FALSE(popup->Shown());
    EXPECT_EQ(Tag(), eSceneTagSelectCheckPoints);
    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/bottom1/wipeUp"));
    rig->Step();
    EXPECT_EQ(Save()->wipeUpTimes, 2);
    EXPECT_EQ(GSingleton<GStrengthManager>::Instance()->GetStrengthValue(), 90);
    EXPECT_TRUE(Prompted("剩余次数不足"));
    EXPECT_FALSE(popup->Shown());
}

TEST_F(HelpAndWipeUpScreens, RewardsPopInSlotBySlot) {
    gx::Ptr<gx::Stage> stage = gx::Stage::Create();
    gx::Runner::Get().Start(stage.get());
    rig->Step();
    gx::Ptr<GWipeUpLayer> popup = GWipeUpLayer::create();
    stage->Attach(popup.get());
    ASSERT_NE(popup->GetOkButton(), nullptr);
    EXPECT_TRUE(popup->GetOkButton()->Touchable());
    auto slotPos = [&](int i) { return popup->GetSlotImage(i)->Pos(); };
    auto at = [](gx::Control* c, gx::Pt p) { return c->Pos().x == p.x && c->Pos().y == p.y; };

    // Gems, bombs, energy: pictures 5, 1, 2 at slots 1, 2, 3, after 0.3, 0.6 and 0.9 s.
    popup->SetElementData({{0, REWARD_GEM, 120}, {0, REWARD_BLAST, 2}, {0, REWARD_ENERGY, 1}});
    gx::Control* gem = popup->GetRewardImage(4);
    gx::Control* blast = popup->GetRewardImage(0);
    gx::Control* energy = popup->GetRewardImage(1);
    EXPECT_TRUE(at(gem, slotPos(0)));
    EXPECT_TRUE(at(blast, slotPos(1)));
    EXPECT_TRUE(at(energy, slotPos(2)));
    EXPECT_EQ(popup->GetRewardLabel(4)->Text(), "120");
    EXPECT_FALSE(popup->GetRewardImage(2)->Shown());  // no wingman help this time
    rig->Step(17);
    EXPECT_EQ(gem->Scale(), 0.0f);
    rig->Step(16);  // 0.55 s
    EXPECT_FLOAT_EQ(gem->Scale(), 1.0f);
    EXPECT_EQ(blast->Scale(), 0.0f);
    rig->Step(18);  // 0.85 s
    EXPECT_FLOAT_EQ(blast->Scale(), 1.0f);
    EXPECT_EQ(energy->Scale(), 0.0f);
    rig->Step(18);
    EXPECT_FLOAT_EQ(energy->Scale(), 1.0f);

    // Opened again: the old pictures go. Two gems share one picture, which ends at the later slot;
    // an unknown type leaves its slot empty and the next reward keeps its own.
    popup->Open();
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(popup->GetRewardImage(k)->Shown()) << k;
    popup->SetElementData({{0, REWARD_GEM, 5}, {0, 7, 9}, {0, REWARD_GEM, 6}, {0, REWARD_LIFE, 1}});
    EXPECT_TRUE(at(gem, slotPos(2)));
    EXPECT_EQ(popup->GetRewardLabel(4)->Text(), "6");
    EXPECT_TRUE(at(popup->GetRewardImage(3), slotPos(3)));
    // An empty wipe-up: nothing shows, "ok" closes.
    popup->Open();
    popup->SetElementData({});
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(popup->GetRewardImage(k)->Shown()) << k;
    ASSERT_TRUE(TapOn(popup->GetOkButton()));
    EXPECT_FALSE(popup->Shown());
    EXPECT_FALSE(popup->GetOkButton()->Touchable());
}

// ---------------------------------------------------------------- stamina countdown

TEST_F(HelpAndWipeUpScreens, TheLevelSelectsStaminaCountdownSurvivesAClockSetBack) {
    Save()->SetStrength(90, kNow + 100);
    GSelectChkPitsLayer* s = OpenLevelSelect();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->GetStaminaTimer(), nullptr);
    EXPECT_EQ(s->GetTimerLabel()->Text(), "01:40");
    Common::AdvanceFixedClock(1);
    rig->StepSeconds(0.1);
    EXPECT_EQ(s->GetTimerLabel()->Text(), "01:39");
    Common::AdvanceFixedClock(-7200);  // two hours back
    rig->StepSeconds(0.1);
    Common::AdvanceFixedClock(1);
    rig->StepSeconds(0.1);
    EXPECT_EQ(s->GetTimerLabel()->Text(), "01:38");  // still counting
    // When it runs out, the count follows the stamina's own next refill time again (after a set-back
    // that wait is at most one period from now).
    Common::AdvanceFixedClock(99);
    rig->StepSeconds(0.1);
    GStrengthManager* st = GSingleton<GStrengthManager>::Instance();
    const int64_t wait = st->GetNextStrengthTime() - Common::GetCurTimeBySecond();
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, GStrengthManager::kPeriod);
    EXPECT_EQ(s->GetTimerLabel()->Text(), GSelectChkPitsLayer::CountdownText(wait));
    Common::AdvanceFixedClock(static_cast<double>(wait + 1));  // 0, then the second that ends it
    rig->StepSeconds(0.1);
    EXPECT_EQ(st->GetStrengthValue(), 91);
}

// ---------------------------------------------------------------- tutorial overlay

TEST_F(HelpAndWipeUpScreens, TheUpgradeTutorialOpensTheUpgradePopUpAndIsRecorded) {
    Save()->SavePassCheckPoints(1);
    for (int g : {1, 2, 4, 8, 16}) Save()->AddGuideByIndex(g);
    GSelectChkPitsLayer* s = OpenLevelSelect();
    ASSERT_NE(s, nullptr);
    GGuideLayer* guide = nullptr;
    for (int i = 0; i < 600 && !(guide = FindKid<GGuideLayer>(s)); ++i) rig->Step();
    ASSERT_NE(guide, nullptr);
    rig->Step(2);
    EXPECT_TRUE(guide->Shown());
    EXPECT_EQ(guide->Z(), GGuideLayer::kZOrder);
    EXPECT_EQ(guide->GetGuideIndex(), 32);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(guide->GetPanel(k)->Shown(), k == 5) << k;
    EXPECT_TRUE(Game()->Get_GuideShowing());
    // The overlay swallows the screen's buttons.
    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/bottom2/battle"));
    rig->Step();
    EXPECT_EQ(Tag(), eSceneTagSelectCheckPoints);

    gx::Ptr<GGuideLayer> watch(guide);  // to see it go
    ASSERT_TRUE(TapOn(guide->GetButton(5)));
    EXPECT_TRUE(Save()->IsFinishedAllGuide());
    EXPECT_FALSE(Game()->Get_GuideShowing());
    EXPECT_EQ(watch->Parent(), nullptr);
    EXPECT_EQ(FindKid<GGuideLayer>(s), nullptr);
    GStrongLayer* strong = GStrongLayer::Of(s);
    ASSERT_NE(strong, nullptr);
    EXPECT_TRUE(strong->Shown());
    // Never offered again.
    Open(eSceneTagSelectCheckPoints);
    s = Screen<GSelectChkPitsLayer>();
    rig->Step(300);
    EXPECT_EQ(FindKid<GGuideLayer>(s), nullptr);
}

TEST_F(HelpAndWipeUpScreens, AGuideThatCannotBeBuiltGivesTheBattleBack) {
    GMainLayer* battle = StartBattle(100003);
    ASSERT_NE(battle, nullptr);
    gx::Assets::PutVirtual("Scene/Layer_guide_1.ExportJson", "{ not a layout");
    gx::LayoutLoader::Purge();
    battle->PauseTheGame();
    Game()->OpenGuideLayer(battle, battle, eGuideIndex02);
    rig->Step(2);
    EXPECT_FALSE(battle->IsPaused());
    EXPECT_FALSE(Game()->Get_GuideShowing());
    EXPECT_FALSE(Save()->IsFinishedGuide(eGuideIndex02));
    EXPECT_EQ(FindKid<GGuideLayer>(battle), nullptr);
}

}  // namespace
}  // namespace menu_world
