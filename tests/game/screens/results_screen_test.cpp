// The menu screens on the headless rig with the generated content: the backdrop, the results screen
// (records, count-up, the draw, leaving once), the level select (gating, stamina, selection) and the
// cover (plane choice, tutorial gates, locked planes, the back key).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/Common.h"
#include "Common/GGameApp.h"
#include "Common/GPromptText.h"
#include "Data/GPlayerLimit.h"
#include "Layer/GCoverLayer.h"
#include "Layer/GGuideLayer.h"
#include "Layer/GPromptPayLayer.h"
#include "Layer/GMissionLayer.h"
#include "Manager/GBulletManager.h"
#include "Object/GSelfPlane.h"
#include "Bullet/GBaseBullet.h"
#include "Layer/GModuleMoveBakGrd.h"
#include "Layer/GSelectChkPitsLayer.h"
#include "Layer/GStrongLayer.h"
#include "Layer/GWinLayer.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GWipeUpManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "Manager/GStrengthManager.h"
#include "gx/assets.h"
#include "gx/rig.h"
#include "game/screens/screen_overlap.h"
#include "support/assets_scope.h"
#include "support/screen_world.h"

namespace {

constexpr int64_t kNow = 1767000000;

bool HaveContent() {
    namespace fs = std::filesystem;
    return fs::exists(fs::path(SKYBOLT_ASSETS) / "Scene/scene_win.json");
}

class MenuScreens : public test_support::ScreenWorld {
  protected:
    MenuScreens()
        : ScreenWorld(test_support::WorldOptions::Screens(kNow),
                      {eLoadStepCommon, eLoadStepTables, eLoadStepPlanes}) {}
    void SetUp() override {
        if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
        ScreenWorld::SetUp();
    }
    // The tag of the goods prompt open now, closed again so the next step starts without it; -1 when
    // none is open.
    int TakeGoodsPrompt() {
        GPayManager* pay = GSingleton<GPayManager>::Peek();
        if (!pay || !pay->IsPromptOpen()) return -1;
        const int tag = pay->GetPromptPayLayer()->GetPayTag();
        pay->ClosePromptPayLayerForce();
        rig->Step();
        return tag;
    }
    int Digits(const std::string& path) const {
        auto* d = dynamic_cast<gx::DigitLabel*>(rig->FindControl(path));
        return d ? std::atoi(d->Text().c_str()) : -1;
    }
};

// ---------------------------------------------------------------- backdrop

gx::Visual* Tile(float h) {
    gx::Visual* v = gx::Make<gx::Visual>();
    v->SetExtent({480, h});
    return v;
}

TEST_F(MenuScreens, BackdropTilesRiseWrapAndAbut) {
    gx::Stage* stage = gx::Stage::Create();
    gx::Runner::Get().Start(stage);
    GModuleMoveBakGrd* still = GModuleMoveBakGrd::create();  // no moving data yet: no movement
    still->AddSprite(Tile(800));
    stage->Attach(still);
    GModuleMoveBakGrd* bg = GModuleMoveBakGrd::create();
    bg->SetMovingData(1, 2);
    gx::Visual* a = Tile(800);
    gx::Visual* b = Tile(1000);
    bg->AddSprite(a);
    bg->AddSprite(b);
    bg->AddSprite(nullptr);
    stage->Attach(bg);
    EXPECT_EQ(bg->GetTileCount(), 2);
    EXPECT_EQ(a->Pos().y, 800);
    EXPECT_EQ(b->Pos().y, 0);
    rig->Step();  // enters the stage with the dimming layer; frame 1 does not move
    ASSERT_NE(bg->GetDimLayer(), nullptr);
    EXPECT_EQ(a->Pos().y, 800);
    rig->Step();
    EXPECT_EQ(a->Pos().y, 801);  // frame 2 moves
    EXPECT_EQ(still->Kids().size(), 2u);
    for (int i = 0; i < 20000; ++i) {
        rig->Step();
        // The two tiles always abut: one's bottom is the other's top.
        const gx::Visual* top = a->Pos().y > b->Pos().y ? a : b;
        const gx::Visual* low = top == a ? b : a;
        ASSERT_EQ(top->Pos().y - top->Size().h, low->Pos().y) << i;
        ASSERT_EQ(bg->GetNextTop().y, low->Pos().y - low->Size().h) << i;
    }
    EXPECT_LT(a->Pos().y, 1601);  // it wrapped
}

// ---------------------------------------------------------------- results

class ResultsScreen : public MenuScreens {
  protected:
    void Battle(int mode, int stage, int plane, int enemyScore, int gems, int kills) {
        GGameManager* g = Game();
        g->Set_GameMode(mode);
        g->Set_SctCheckPointsIndex(100000 + stage);
        g->Set_SelectPlane(plane);
        GObjManager* objs = GSingleton<GObjManager>::Instance();
        objs->AddEnemyScore(enemyScore);
        for (int i = 0; i < kills; ++i) objs->AddDestoryEnemyCnt();
        GItemManager* items = GSingleton<GItemManager>::Instance();
        items->AddGemNumChePits(gems);
        items->AddUsedItemNum(ITEM_NUM_BLAST, 1, false);  // one bomb used in the battle
    }
    int BlastUses() { return Save()->GetAchRecord(SAT_USE_BLAST); }
};

TEST_F(ResultsScreen, NormalStageIsGradedRecordedAndCountedUp) {
    Save()->SavePropNum(0, 1000);
    Battle(eGameModeNormal, 1, 2, 40000, 100, 7);  // grade score 80000 + 14000 + 10000 = 104000: grade 3
    Open(eSceneTagWin);
    GWinLayer* win = Screen<GWinLayer>();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->GetScore().battleScore, 80000);
    EXPECT_EQ(win->GetScore().grade, 3);
    EXPECT_EQ(win->GetGradeArmature()->ClipIndex(), 6);
    EXPECT_TRUE(win->GetGradeArmature()->ShownInTree());
    EXPECT_EQ(Save()->GetPsChPtsEvaNum(1, 3), 1);
    EXPECT_EQ(Save()->GetDailyMissionPsChPtsEvaNum(1, 3), 1);
    EXPECT_EQ(Save()->GetAchRecord(SAT_DESTROY_ENEMY), 7);
    EXPECT_EQ(BlastUses(), 1);  // the battle's prop uses reach the records
    EXPECT_TRUE(win->IsDrawAllowed());
    // The labels count up over 120 frames and land on their targets.
    EXPECT_LT(Digits("layer_win/middle/normalBattle/harmNum"), 80000);
    rig->Step(130);
    EXPECT_EQ(Digits("layer_win/middle/normalBattle/harmNum"), 80000);
    EXPECT_EQ(Digits("layer_win/middle/normalBattle/gemNum"), win->GetScore().gemsShown);
    // The intro animation hands over to its idle loop.
    for (int i = 0; i < 600 && win->GetGradeArmature()->ClipIndex() == 6; ++i) rig->Step();
    EXPECT_EQ(win->GetGradeArmature()->ClipIndex(), 15);
}

TEST_F(ResultsScreen, OneCardPerScreenAndTheRestTurnOver) {
    Battle(eGameModeNormal, 1, 1, 1000, 0, 0);
    Open(eSceneTagWin);
    GWinLayer* win = Screen<GWinLayer>();
    ASSERT_NE(win, nullptr);
    const int gems = Save()->GetPropNum(0);
    EXPECT_TRUE(rig->FindControl("layer_win/middle/drawHint")->Shown());
    ASSERT_TRUE(rig->TapControl("layer_win/middle/card05"));
    rig->Step();
    EXPECT_TRUE(win->GetPokerNode(4)->IsOpened());
    const int got = Save()->GetPropNum(0) - gems;
    EXPECT_GE(got, 100);
    EXPECT_LE(got, 599);
    // What it gave rests clear of the cards and of 继续, where the draw hint was.
    gx::Control* hint = rig->FindControl("layer_win/middle/drawHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->Shown());
    auto inTheWay = screen_overlap::WatchTexts(*rig, 40, win, [&] { return win; });
    EXPECT_TRUE(inTheWay.empty()) << screen_overlap::Lines(inTheWay);
    ASSERT_TRUE(rig->TapControl("layer_win/middle/card01"));  // a second card does nothing
    rig->Step();
    EXPECT_EQ(Save()->GetPropNum(0) - gems, got);
    EXPECT_FALSE(win->GetPokerNode(0)->IsOpened());
    rig->StepSeconds(1.5);  // the turn (0.3 s) and its pause (1 s)
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(win->GetPokerNode(i)->IsOpened()) << i;
    // Face up, the drawn card alone carries the picked mark; the others are dimmed.
    for (int i = 0; i < 6; ++i) {
        bool marked = false, dimmed = false;
        for (gx::Visual* k : win->GetPokerNode(i)->GetFront()->Kids()) {
            auto* p = dynamic_cast<gx::Picture*>(k);
            if (p && p->CurrentCell() && p->CurrentCell()->name == "cardPicked.png") marked = true;
            if (p && !(p->Tint() == gx::Rgb{})) dimmed = true;
        }
        EXPECT_EQ(marked, i == 4) << i;
        EXPECT_EQ(dimmed, i != 4) << i;
    }
}

TEST_F(ResultsScreen, AnEndlessRunEqualToTheBestIsNoRecordAndEarnsNoDraw) {
    Save()->SetEndlessScore(2000);
    Battle(eGameModeEndless, 1, 1, 1300, 0, 0);  // 700 for the bomb + 1300 = 2000
    Open(eSceneTagWin);
    GWinLayer* win = Screen<GWinLayer>();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->GetScore().endlessRunScore, 2000);
    EXPECT_FALSE(win->IsDrawAllowed());
    EXPECT_EQ(win->GetGradeArmature()->ClipIndex(), 2);
    EXPECT_EQ(Save()->bestEndlessScore, 2000);
    EXPECT_EQ(Save()->GetAchRecord(SAT_ENDLESS_TIMES), 1);
    EXPECT_EQ(Digits("layer_win/middle/foreveBattle/highScoreNum"), 2000);  // shown at once
    ASSERT_TRUE(rig->TapControl("layer_win/middle/card02"));
    rig->Step();
    EXPECT_TRUE(Prompted("未获得抽奖资格"));
    EXPECT_FALSE(win->IsCardOpened());
}

TEST_F(ResultsScreen, AStageWithoutAScoreRowGetsItsBonusButNoGradeAndCloseLeavesOnce) {
    Save()->SavePropNum(0, 0);
    Battle(eGameModeNormal, 46, 1, 1000, 100, 3);
    Open(eSceneTagWin);
    GWinLayer* win = Screen<GWinLayer>();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->GetScore().grade, 0);
    EXPECT_FALSE(win->GetGradeArmature()->ShownInTree());
    EXPECT_EQ(Save()->GetAchRecord(SAT_DESTROY_ENEMY), 0);
    EXPECT_EQ(BlastUses(), 0);
    EXPECT_EQ(Save()->GetPropNum(0), win->GetScore().gemBonus);
    // Close during the count-up shows the final numbers, then leaves once for the level select.
    rig->Step(4);
    ASSERT_TRUE(rig->TapControl("layer_win/close"));
    rig->Back();
    rig->Step();
    EXPECT_EQ(Digits("layer_win/middle/normalBattle/harmNum"), 1000);
    rig->Step(2);
    EXPECT_EQ(Tag(), eSceneTagSelectCheckPoints);
    EXPECT_FALSE(rig->Logged("next scene exist"));
}

std::string ReadAsset(const std::string& name) {
    std::optional<std::string> bytes = gx::Assets::Read(SKYBOLT_ASSETS "/" + name);
    return bytes ? *bytes : std::string();
}

TEST_F(ResultsScreen, AMissingWidgetDisablesOnlyItsFeature) {
    std::string layout = ReadAsset("Scene/layer_win_1.ExportJson");
    ASSERT_FALSE(layout.empty());
    for (size_t at; (at = layout.find("\"name\":\"close\"")) != std::string::npos;)
        layout.replace(at, 14, "\"name\":\"gone\"");
    gx::Assets::PutVirtual("Scene/layer_win_1.ExportJson", layout);
    Battle(eGameModeNormal, 1, 1, 1000, 0, 0);
    Open(eSceneTagWin);
    GWinLayer* win = Screen<GWinLayer>();
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(rig->Logged("widget close (button) missing"));
    ASSERT_TRUE(rig->TapControl("layer_win/middle/card01"));  // the cards still work
    rig->Step();
    EXPECT_TRUE(win->IsCardOpened());
    rig->Back();  // and the back key still leaves
    rig->Step(2);
    EXPECT_EQ(Tag(), eSceneTagSelectCheckPoints);
}

TEST_F(ResultsScreen, ABrokenSceneFileStillGrantsAndRecords) {
    gx::Assets::PutVirtual("Scene/scene_win.json", "not a scene");
    Save()->SavePropNum(0, 0);
    Battle(eGameModeNormal, 1, 1, 50000, 100, 4);
    Open(eSceneTagWin);
    GWinLayer* win = Screen<GWinLayer>();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->GetScore().grade, 4);
    EXPECT_EQ(Save()->GetPsChPtsEvaNum(1, 4), 1);
    EXPECT_EQ(Save()->GetAchRecord(SAT_DESTROY_ENEMY), 4);
    EXPECT_EQ(Save()->GetPropNum(0), win->GetScore().gemBonus);
    rig->Step(130);  // counting over an empty screen is harmless
    rig->Back();
    rig->Step(2);
    EXPECT_EQ(Tag(), eSceneTagSelectCheckPoints);
}

// ---------------------------------------------------------------- level select

TEST_F(MenuScreens, LevelSelectWithEverythingPassedSelectsStage45) {
    Save()->SavePassCheckPoints(45);
    Game();
    Open(eSceneTagSelectCheckPoints);
    GSelectChkPitsLayer* s = Screen<GSelectChkPitsLayer>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSelectedStage(), 45);
    EXPECT_TRUE(s->IsRevealDone());
    for (int i = 1; i <= 45; ++i) EXPECT_TRUE(s->GetStageButton(i)->Touchable()) << i;
    // Pick stage 44 by touch.
    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/chkpits44"));
    rig->Step();
    EXPECT_EQ(s->GetSelectedStage(), 44);
    // Full stamina: the countdown reads 00:00.
    EXPECT_EQ(s->GetTimerLabel()->Text(), "00:00");
}

TEST_F(MenuScreens, LevelSelectGatesStagesAndStamina) {
    Save()->SavePassCheckPoints(3);
    Save()->AddGuideByIndex(eGuideIndexAll);  // past the tutorial (else its upgrade lesson opens)
    Save()->SavePropNum(0, 100);              // read by the item manager when it is first made
    Save()->SetStrength(4, kNow + 100);
    Game();
    Open(eSceneTagSelectCheckPoints);
    GSelectChkPitsLayer* s = Screen<GSelectChkPitsLayer>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSelectedStage(), 4);
    EXPECT_FALSE(s->IsRevealDone());
    EXPECT_FALSE(s->GetStageButton(5)->Touchable());
    // A stage button during the reveal does nothing.
    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/chkpits2"));
    rig->Step();
    EXPECT_EQ(s->GetSelectedStage(), 4);
    for (int i = 0; i < 200 && !s->IsRevealDone(); ++i) rig->Step();
    ASSERT_TRUE(s->IsRevealDone());
    EXPECT_EQ(s->GetTimerLabel()->Text(), "01:40");
    // 4 stamina: no battle; not enough gems for a refill.
    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/bottom2/battle"));
    rig->Step(2);
    EXPECT_EQ(Tag(), eSceneTagSelectCheckPoints);
    EXPECT_TRUE(Prompted("宝石不足"));
    EXPECT_EQ(TakeGoodsPrompt(), -1);
    // With the gems for a refill the goods prompt opens instead.
    GSingleton<GItemManager>::Instance()->AddItemNum(ITEM_NUM_GEM, 50000, true);
    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/top1/power"));
    rig->Step();
    EXPECT_EQ(TakeGoodsPrompt(), TAG_STRENGTH);
    // The countdown follows the clock; when it runs out a point arrives.
    Common::AdvanceFixedClock(101);
    rig->StepSeconds(1.1);
    EXPECT_EQ(GSingleton<GStrengthManager>::Instance()->GetStrengthValue(), 5);
    // The back key goes back to the cover.
    rig->Back();
    rig->Step(2);
    EXPECT_EQ(Tag(), eSceneTagCover);
}

TEST_F(MenuScreens, WipeUpNeedsAPassedStageAndUsesLeft) {
    Save()->SavePassCheckPoints(2);
    Save()->AddGuideByIndex(eGuideIndexAll);  // past the tutorial (else its upgrade lesson opens)
    Game();
    // Stage 2 always drops 300 gems and a bomb, and nothing else.
    ASSERT_TRUE(GSingleton<GWipeUpManager>::Instance()->LoadFromText(
        "INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT\n"
        "id,chance1,type1,num1,chance2,type2,num2,chance3,type3,num3,chance4,type4,num4,chance5,type5,num5\n"
        "2,100,1,300,100,3,1,0,2,1,0,4,1,0,5,1\n"));
    const int gems = GSingleton<GItemManager>::Instance()->GetItemNum(ITEM_NUM_GEM);
    Open(eSceneTagSelectCheckPoints);
    GSelectChkPitsLayer* s = Screen<GSelectChkPitsLayer>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/bottom1/wipeUp"));  // stage 3 is not passed
    rig->Step();
    EXPECT_TRUE(Prompted("请先通关此关卡"));
    for (int i = 0; i < 200 && !s->IsRevealDone(); ++i) rig->Step();
    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/chkpits2"));
    rig->Step();
    ASSERT_EQ(s->GetSelectedStage(), 2);
    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/bottom1/wipeUp"));
    rig->Step();
    EXPECT_EQ(Save()->GetPsChPtsEvaNum(2, 5), 1);
    EXPECT_EQ(Save()->wipeUpTimes, 1);
    EXPECT_EQ(GSingleton<GStrengthManager>::Instance()->GetStrengthValue(), 95);
    EXPECT_EQ(s->GetQueuedTexts(), 2u);
    EXPECT_EQ(GSingleton<GItemManager>::Instance()->GetItemNum(ITEM_NUM_GEM), gems + 300);
    rig->Step(31);
    EXPECT_TRUE(Prompted("宝石X【300】"));
    rig->Step(60);
    EXPECT_TRUE(Prompted("爆破X【1】"));
}

TEST_F(MenuScreens, TheUpgradeTutorialHoldsTheLevelSelectAndTheArrivalFlagIsAlwaysCleared) {
    Save()->SavePassCheckPoints(1);
    Save()->AddGuideByIndex(eGuideIndex05);  // the battle tutorial of stage 1 is done
    Game()->Set_StrongOnArrival(true);       // a lost stage before the tutorial is finished
    Open(eSceneTagSelectCheckPoints);
    GSelectChkPitsLayer* s = Screen<GSelectChkPitsLayer>();
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 600 && Game()->Get_StrongOnArrival(); ++i) rig->Step();
    EXPECT_FALSE(Game()->Get_StrongOnArrival());  // cleared when the intro ends, tutorial or not
    ASSERT_EQ(GGuideLayer::OnStage().size(), 1u);
    GGuideLayer* guide = GGuideLayer::OnStage()[0];
    EXPECT_EQ(guide->GetGuideIndex(), 32);  // offered with one stage passed
    // The overlay has tests of its own; here the level select's own hold is tried, without it.
    guide->Detach(true);
    // Until guide 32 is done, "battle" and "return" are inert.
    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/bottom2/battle"));
    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/top1/return"));
    rig->Step(3);
    EXPECT_EQ(Tag(), eSceneTagSelectCheckPoints);
    EXPECT_EQ(GSingleton<GStrengthManager>::Instance()->GetStrengthValue(), 100);
    Save()->AddGuideByIndex(eGuideIndex06);
    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/bottom2/battle"));
    rig->Step(3);
    EXPECT_EQ(GSingleton<GStrengthManager>::Instance()->GetStrengthValue(), 95);
    EXPECT_EQ(Game()->Get_SctCheckPointsIndex(), 2);
}

// ---------------------------------------------------------------- cover

TEST_F(MenuScreens, CoverShowsPlaneOneForABadSavedPlaneAndCyclesWithTheButtons) {
    Game()->Set_SelectPlane(5);
    Open(eSceneTagCover);
    GCoverLayer* c = Screen<GCoverLayer>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetShownPlane(), 1);
    EXPECT_NE(c->GetPreviewPlane(), nullptr);
    EXPECT_EQ(Game()->Get_GameMode(), eGameModeNone);
    ASSERT_TRUE(rig->TapControl("layer_cover/middle/rightPage"));
    rig->Step();
    ASSERT_TRUE(rig->TapControl("layer_cover/middle/rightPage"));  // within the cooldown: ignored
    rig->Step();
    EXPECT_EQ(c->GetShownPlane(), 2);
    EXPECT_EQ(Game()->Get_SelectPlane(), 2);
    // Plane 2 is locked: its unlock button shows.
    EXPECT_TRUE(rig->FindControl("layer_cover/middle/unlockPlane02")->Shown());
    for (int i = 0; i < 3; ++i) {
        rig->Step(6);
        ASSERT_TRUE(rig->TapControl("layer_cover/middle/rightPage"));
        rig->Step();
    }
    EXPECT_EQ(c->GetShownPlane(), 1);
    EXPECT_FALSE(rig->FindControl("layer_cover/middle/unlockPlane02")->Shown());
    // The preview fires (level 1) and powers up once a second.
    rig->Step(30);
    GBulletManager* bullets = GSingleton<GBulletManager>::Instance();
    EXPECT_FALSE(bullets->GetUnionList().empty());
    EXPECT_FALSE(bullets->GetBulletList().empty());
    EXPECT_EQ(bullets->GetSpriteParent(), rig->FindControl("layer_cover/middle/planeShow"));
    rig->Step(170);
    ASSERT_NE(c->GetPreviewPlane(), nullptr);
    EXPECT_EQ(c->GetPreviewPlane()->GetLevel(), 4);
    // Leaving the cover leaves no bullet parented to its preview area.
    Open(eSceneTagSelectCheckPoints);
    EXPECT_EQ(bullets->GetSpriteParent(), nullptr);
    EXPECT_TRUE(bullets->GetBulletList().empty());
}

// Every shown puppet below `node` that draws the cell `cell` (a bone shown with it).
void PuppetsDrawing(gx::Visual* node, const std::string& cell, std::vector<gx::Puppet*>& out) {
    if (!node || !node->Shown()) return;
    if (auto* p = dynamic_cast<gx::Puppet*>(node))
        for (const gx::Puppet::Pose& pose : p->CurrentPose())
            if (pose.shown && pose.alpha > 0 && pose.cell && pose.cell->name == cell) out.push_back(p);
    for (gx::Visual* k : node->Kids()) PuppetsDrawing(k, cell, out);
}

TEST_F(MenuScreens, ThePlaneEmblemStaysWhenItsAnimationTakesOverAndItsRingCoversNoButton) {
    Game()->Set_SelectPlane(1);
    Open(eSceneTagCover);
    GCoverLayer* c = Screen<GCoverLayer>();
    ASSERT_NE(c, nullptr);
    gx::Control* freeGems = rig->FindControl("layer_cover/middle/gemLookVideo");
    ASSERT_NE(freeGems, nullptr);
    for (int plane : {1, 2}) {
        SCOPED_TRACE(plane);
        if (plane == 2) {
            ASSERT_TRUE(rig->TapControl("layer_cover/middle/rightPage"));
            rig->Step();
        }
        ASSERT_EQ(c->GetShownPlane(), plane);
        const int wait = plane == 1 ? GCoverLayer::kEmblemDelayStart : GCoverLayer::kEmblemDelaySwitch;
        rig->Step(wait + 10);  // past the hand-over
        gx::Control* still = rig->FindControl("layer_cover/middle/plane0" + std::to_string(plane) + "Effect");
        ASSERT_NE(still, nullptr);
        EXPECT_FALSE(still->Shown()) << "the animation has taken over";
        std::vector<gx::Puppet*> drawing;
        PuppetsDrawing(rig->Current(), "cov_emblem_" + std::to_string(plane - 1) + ".png", drawing);
        ASSERT_EQ(drawing.size(), 1u) << "the emblem itself is drawn by its animation";
        std::vector<gx::Puppet*> ring;
        PuppetsDrawing(rig->Current(), "cov_badge_ring.png", ring);
        ASSERT_EQ(ring.size(), 1u);
        const gx::Pt at = ring[0]->WorldPos();
        const gx::Box ringBox{at.x - 60, at.y - 60, 120, 120};
        EXPECT_FALSE(screen_overlap::Overlap(ringBox, freeGems->WorldBox())) << "the ring covers 免费宝石";
        EXPECT_FALSE(
            screen_overlap::Overlap(ringBox, rig->FindControl("layer_cover/middle/gem")->WorldBox()));
    }
}

// A long gem balance stays between the gem icon and the "+" of its pill, on the cover and in battle.
TEST_F(MenuScreens, LongGemBalancesStayClearOfThePlusButton) {
    Open(eSceneTagCover);
    ASSERT_NE(Screen<GCoverLayer>(), nullptr);
    for (int gems : {0, 9999, 12345, 99999, 1234567}) {
        SCOPED_TRACE(gems);
        GItemManager* items = GSingleton<GItemManager>::Instance();
        items->AddItemNum(ITEM_NUM_GEM, gems - items->GetItemNum(ITEM_NUM_GEM), true);
        Game()->Updata_Information(eUpdateInfoGem);  // as every change of the balance does
        rig->Step(20);
        gx::Control* num = rig->FindControl("layer_cover/middle/gem/num");
        gx::Control* pill = rig->FindControl("layer_cover/middle/gem/gemBg");
        ASSERT_NE(num, nullptr);
        ASSERT_NE(pill, nullptr);
        ASSERT_NE(dynamic_cast<gx::DigitLabel*>(num), nullptr);
        EXPECT_EQ(static_cast<gx::DigitLabel*>(num)->Text(), std::to_string(gems));
        const gx::Box n = num->WorldBox(), p = pill->WorldBox();
        EXPECT_LE(n.x + n.w, p.x + p.w - 28) << "into the +";
        EXPECT_GE(n.x, p.x + 37) << "into the gem icon";
        EXPECT_GE(n.h, 12) << "still readable";
    }
}

TEST_F(MenuScreens, CoverTutorialGatesLockedPlanesAndTheBackKey) {
    Open(eSceneTagCover);
    ASSERT_NE(Screen<GCoverLayer>(), nullptr);
    ASSERT_TRUE(rig->TapControl("layer_cover/bottom/foreveBattle"));
    rig->Step();
    EXPECT_TRUE(Prompted("请先完成闯关模式引导"));
    EXPECT_EQ(Tag(), eSceneTagCover);
    // A locked plane leads to the goods prompt, never to battle.
    rig->Step(6);
    ASSERT_TRUE(rig->TapControl("layer_cover/middle/leftPage"));  // plane 4
    rig->Step();
    ASSERT_TRUE(rig->TapControl("layer_cover/bottom/normalBattle"));
    rig->Step(2);
    EXPECT_EQ(Tag(), eSceneTagCover);
    EXPECT_EQ(TakeGoodsPrompt(), TAG_PLANE_4);
    // The back key with nothing open asks to leave the game.
    rig->Back();
    rig->Step();
    EXPECT_EQ(TakeGoodsPrompt(), TAG_EXIT_GAME);
    // The missions pop-up opens over the cover and its return button gives the cover back.
    Save()->AddGuideByIndex(eGuideIndexAll);
    ASSERT_TRUE(rig->TapControl("layer_cover/top/mission"));
    rig->Step();
    EXPECT_FALSE(rig->Logged("GScreenHelper::OpenPopup no pop-up has the tag"));
    gx::Visual* missions = Screen<GCoverLayer>()->KidByTag(GMissionLayer::kTag);
    ASSERT_NE(missions, nullptr);
    EXPECT_TRUE(missions->Shown());
    static_cast<GMissionLayer*>(missions)->Return();
    rig->Step();
    EXPECT_FALSE(missions->Shown());
    // The upgrade pop-up opens over the cover; the back key closes only it.
    ASSERT_TRUE(rig->TapControl("layer_cover/top/strong"));
    rig->Step();
    GStrongLayer* strong = GStrongLayer::Of(Screen<GCoverLayer>());
    ASSERT_NE(strong, nullptr);
    EXPECT_TRUE(strong->Shown());
    rig->Back();
    rig->Step();
    EXPECT_FALSE(strong->Shown());
    EXPECT_EQ(TakeGoodsPrompt(), -1);  // no exit prompt
    EXPECT_EQ(Tag(), eSceneTagCover);
    // The normal mode with an open plane goes to the level select.
    rig->Step(6);
    ASSERT_TRUE(rig->TapControl("layer_cover/middle/rightPage"));  // plane 1
    rig->Step();
    ASSERT_TRUE(rig->TapControl("layer_cover/bottom/normalBattle"));
    rig->Step(2);
    EXPECT_EQ(Tag(), eSceneTagSelectCheckPoints);
}

}  // namespace
