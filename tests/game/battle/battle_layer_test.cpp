// The battle layer driven by touch on the headless rig: the opening, the drag with its offset, a second
// finger, a cancelled touch, parallax, pause, the props and the way out to the results.
#include "Layer/GBattleContext.h"
#include "Layer/GMainLayer.h"
#include "Layer/GPromptPayLayer.h"
#include "Manager/GPayManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GSceneManager.h"
#include "game/battle/battle_core_rig.h"

namespace {
using battle_core::BattleTest;

// The first row gives the column types and the second their names. The three stages differ in
// their id alone, so differences between the fixtures come from the stage number.
const char* kStages =
    "INT,INT,STRING,STRING,INT,INT,STRING,STRING,STRING,STRING,STRING\n"
    "id,unused,name,subName,difficulty,attack,mapFile,longMapTexture,nearMapSheet,musicBeforeBoss,"
    "musicAfterBoss\n"
    "100003,0,s,,1,1,Map/quiet.tmx,Map/Long.png,Map/Map_9_2.png,a.ogg,b.ogg\n"
    "100004,0,s,,1,1,Map/quiet.tmx,Map/Long.png,Map/Map_9_2.png,a.ogg,b.ogg\n"
    "100046,0,s,,1,1,Map/quiet.tmx,Map/Long.png,Map/Map_9_2.png,a.ogg,b.ogg\n";

// A stage without enemies whose pass point lies 3,200 px ahead (6,400 frames): the spawner runs and
// never ends the stage during a test.
const char* kQuietMap = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="15" height="100" tilewidth="32" tileheight="32">
 <objectgroup id="1" name="Object1">
  <object id="1" name="pass" x="240" y="0"/>
 </objectgroup>
</map>
)";

// The layout path has to match the name under which SetUp registers kLayout, or the battle screen
// would have no buttons to tap.
const char* kScene = R"({"kind": "scene", "kids": [
  {"tag": 10003, "pos": [0, 0], "z": 0, "attach": [{"kind": "ui", "name": "UI", "layout": "Scene/layer_main_1.ExportJson"}]}]})";

// Buttons 80 × 80: energy (40, 40), wingman help (140, 40), bomb (240, 40) at the bottom; life and pause at
// the top; boss bars hidden.
const char* kLayout = R"({"kind": "layout", "size": [480, 800], "root":
 {"kind": "pane", "name": "layer_main", "id": 1, "pos": [0, 0], "size": [480, 800], "kids": [
  {"kind": "pane", "name": "bottom", "id": 2, "pos": [0, 0], "size": [480, 100], "kids": [
    {"kind": "button", "name": "energy", "id": 3, "pos": [40, 40], "size": [80, 80], "kids": [
      {"kind": "text", "name": "num", "id": 4, "pos": [0, 0], "text": ""}]},
    {"kind": "button", "name": "planeHelp", "id": 5, "pos": [140, 40], "size": [80, 80], "kids": [
      {"kind": "text", "name": "num", "id": 6, "pos": [0, 0], "text": ""}]},
    {"kind": "button", "name": "blast", "id": 7, "pos": [240, 40], "size": [80, 80], "kids": [
      {"kind": "text", "name": "num", "id": 8, "pos": [0, 0], "text": ""}]}]},
  {"kind": "pane", "name": "top", "id": 9, "pos": [0, 700], "size": [480, 100], "kids": [
    {"kind": "button", "name": "life", "id": 10, "pos": [40, 50], "size": [80, 80], "kids": [
      {"kind": "text", "name": "num", "id": 11, "pos": [0, 0], "text": ""},
      {"kind": "still", "name": "tip1", "id": 12, "pos": [0, 0], "size": [4, 4]},
      {"kind": "still", "name": "head01", "id": 13, "pos": [0, 0], "size": [4, 4], "shown": false},
      {"kind": "still", "name": "head02", "id": 14, "pos": [0, 0], "size": [4, 4]}]},
    {"kind": "button", "name": "pause", "id": 15, "pos": [440, 50], "size": [80, 80]},
    {"kind": "button", "name": "gem", "id": 16, "pos": [240, 50], "size": [80, 80], "kids": [
      {"kind": "text", "name": "num", "id": 17, "pos": [0, 0], "text": ""}]}]},
  {"kind": "still", "name": "BossHpImage", "id": 18, "pos": [240, 780], "size": [300, 16]},
  {"kind": "gauge", "name": "BossHp01", "id": 19, "pos": [240, 780], "size": [300, 12]},
  {"kind": "gauge", "name": "BossHp02", "id": 20, "pos": [240, 780], "size": [300, 12]}]}})";

// Brings up the battle screen through a real scene change, fed from the in-memory table, scene,
// map and layout above, and keeps a pointer to the running layer for the tests.
class LayerTest : public BattleTest {
  protected:
    // The order matters: files and puppets are registered before anything loads them, and mode,
    // plane and stage are chosen before the scene change builds the layer from them.
    void SetUp() override {
        BattleTest::SetUp();
        gx::Assets::PutVirtual("Config/CheckPoints_data.csv", kStages);
        gx::Assets::PutVirtual("Scene/scene_main.json", kScene);
        gx::Assets::PutVirtual("Map/quiet.tmx", kQuietMap);
        gx::Assets::PutVirtual("Scene/layer_main_1.ExportJson", kLayout);
        gx::PuppetStore::Put("warning_win_countdownl", battle_core::PuppetOf("warning", 3, 20));
        // One clip per stage from 1 to 45, each 30 frames long; the banner tests count on both
        // numbers.
        gx::PuppetStore::Put("mission", battle_core::PuppetOf("mission", 45, 30));
        GGameManager* gm = GSingleton<GGameManager>::Instance();
        // Has to follow the registration of the stage table, since the lookup by stage id below
        // needs its rows.
        gm->Game_Init(eLoadStepTables);
        gm->Set_GameMode(eGameModeNormal);
        gm->Set_SelectPlane(2);
        gm->Set_SctCheckPointsIndex(StageId());
        ASSERT_NE(gm->Get_SctCheckPointsData(), nullptr);
        GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagMain, eChangeSceneEffectNone);
        // The scene change takes effect with a frame of the rig, so the layer is fetched after
        // this step.
        rig->Step(1);
        layer = GMainLayer::Current();
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(layer->GetPlayer(), nullptr);
        PutStock(ITEM_NUM_GEM, 1000000);  // every good affordable
    }
    // The battle's stocks, in the item manager as a battle leaves them.
    static void PutStock(int i, int n) {
        GItemManager* items = GSingleton<GItemManager>::Instance();
        // AddItemNum takes a difference, not a total: with 3 in stock and 1 wanted, this adds -2.
        items->AddItemNum(i, n - items->GetItemNum(i), true);
    }
    void TearDown() override { BattleTest::TearDown(); }
    // SetUp calls this through the virtual, so a derived fixture picks another stage by overriding
    // it alone.
    virtual int StageId() const { return 100003; }
    // The mission banner: the layer's child puppet at z-order 12.
    gx::Visual* Banner() const {
        for (gx::Visual* k : layer->Kids())
            if (k->Z() == 12) return k;
        return nullptr;
    }
    // Steps the rig until the layer has counted n frames. A paused layer stops counting, so the
    // guard gives up after 10 * n steps. A failed assert here leaves this helper but not the
    // calling test, and a layer already past n fails too.
    void ToFrame(int n) {
        for (int guard = 0; layer->GetFrameCount() < n && guard < 10 * n; ++guard) rig->Step(1);
        ASSERT_EQ(layer->GetFrameCount(), n);
    }
    // The tag of the goods prompt open over the battle, if one is.
    static std::vector<int> OpenPrompt() {
        // Peek may give null, so asking about a prompt does not depend on the pay manager having
        // been made. The result holds no tag or one, which lets a test compare "no prompt" with an
        // empty list.
        GPayManager* pay = GSingleton<GPayManager>::Peek();
        if (!pay || !pay->IsPromptOpen()) return {};
        return {pay->GetPromptPayLayer()->GetPayTag()};
    }
    GMainLayer* layer = nullptr;
};

TEST_F(LayerTest, BuildsTheTreeWithItsOrderAndHandsOutTheParents) {
    EXPECT_EQ(layer->GetEnemyLayer()->Z(), 2);
    EXPECT_EQ(layer->GetBulletBatch()->Z(), 4);
    EXPECT_EQ(layer->GetPlayerLayer()->Z(), 10);
    EXPECT_EQ(Bullets()->GetSpriteParent(), layer->GetBulletBatch());
    EXPECT_EQ(Bullets()->GetNodeParent(), layer->GetBulletNodeLayer());
    EXPECT_EQ(Objs()->GetObjLayer(), layer->GetEnemyLayer());
    EXPECT_EQ(Objs()->GetSelfPlane(), layer->GetPlayer());
    EXPECT_EQ(layer->GetPlayer()->GetPlaneType(), 2);
    // The drag tests below calculate their expected targets from this start position.
    EXPECT_EQ(layer->GetPlayer()->Pos(), gx::Pt(240, 200));
    EXPECT_EQ(layer->GetHudRect(2).x, 200);  // bomb: centre 240 minus half of 80
    EXPECT_EQ(layer->GetHudRect(5).w, 0);
}

TEST_F(LayerTest, DragDuringTheOpeningIsNeverTrackedAndLaterDragsKeepTheirOffset) {
    GSelfPlane* p = layer->GetPlayer();
    // Frame 50 lies inside the opening, which lasts until frame 120; the finger goes down here and
    // is still down when the opening is over.
    ToFrame(50);
    rig->Down({300, 400});
    ToFrame(130);
    rig->Move({350, 450});
    rig->Step(1);
    EXPECT_EQ(p->GetNextPosition(), gx::Pt(240, 200));  // the early finger is not followed
    // The early finger has to lift first; a new touch after the opening is what starts a tracked
    // drag.
    rig->Up({350, 450});
    rig->Down({300, 400});
    rig->Move({350, 430});
    rig->Step(1);
    // The finger went from (300, 400) to (350, 430), a movement of (50, 30), which is added to the
    // plane's (240, 200).
    EXPECT_EQ(p->GetNextPosition(), gx::Pt(290, 230));  // plane start + finger movement
    // The plane itself follows its target over the next frames, so the position is checked later
    // than the target.
    rig->Step(2);
    EXPECT_EQ(p->Pos(), gx::Pt(290, 230));
    // Unclamped, the target would be 240 - 1300 = -1060 across and 200 + 1600 = 1800 up, so both
    // limits are tested at once.
    rig->Move({-1000, 2000});
    rig->Step(1);
    EXPECT_EQ(p->GetNextPosition(), gx::Pt(0, 800));  // clamped to the screen
}

TEST_F(LayerTest, SecondFingerIsRefusedAndACancelEndsTheDragLikeALift) {
    GSelfPlane* p = layer->GetPlayer();
    ToFrame(121);
    rig->Down({300, 400}, 0);
    rig->Down({100, 100}, 1);
    // If this finger were followed, its movement of (20, 50) would put the target at (260, 250).
    rig->Move({120, 150}, 1);
    rig->Step(1);
    EXPECT_EQ(p->GetNextPosition(), gx::Pt(240, 200));
    // The first finger still owns the drag after the refused touch: 10 px to the right takes the
    // target from 240 to 250.
    rig->Move({310, 400}, 0);
    rig->Step(1);
    EXPECT_EQ(p->GetNextPosition(), gx::Pt(250, 200));
    rig->Abort(0);
    rig->Step(1);
    // This point far off the screen is the start value when no drag is running.
    EXPECT_EQ(layer->GetTouchStart(), gx::Pt(-1000, -1000));
    // The next drag counts from where the plane is now, not from its place at the start of the
    // battle.
    gx::Pt plane = p->Pos();
    rig->Down({200, 300}, 2);
    rig->Move({200, 340}, 2);
    rig->Step(1);
    EXPECT_EQ(p->GetNextPosition(), plane + gx::Pt(0, 40));
}

TEST_F(LayerTest, ParallaxAtPlaneXFortyAndTheScrollingMaps) {
    // The enemy and bullet layers shift by the same 10 px, which keeps bullets lined up with their
    // targets; the near map shifts half as far.
    layer->Move_Landscape({40, 200});
    EXPECT_FLOAT_EQ(layer->GetEnemyLayer()->Pos().x, 10);
    EXPECT_FLOAT_EQ(layer->GetBulletBatch()->Pos().x, 10);
    EXPECT_FLOAT_EQ(layer->GetNearMapBatch()->Pos().x, 5);
    layer->Move_Landscape({-1, 200});  // outside the screen: ignored
    EXPECT_FLOAT_EQ(layer->GetEnemyLayer()->Pos().x, 10);
    // The maps have already moved during SetUp, so the scroll is measured from the current
    // positions.
    float longY = layer->GetLongMapBatch()->Pos().y, nearY = layer->GetNearMapBatch()->Pos().y;
    // Ten frames move the long map 30 px and the near map 90 px, that is 3 and 9 px a frame. This
    // is still within the opening, so the maps scroll before the managers run.
    rig->Step(10);
    EXPECT_FLOAT_EQ(layer->GetLongMapBatch()->Pos().y, longY - 30);
    EXPECT_FLOAT_EQ(layer->GetNearMapBatch()->Pos().y, nearY - 90);
}

TEST_F(LayerTest, ManagersRunOnlyAfterTheOpeningAndPauseStopsTheLoop) {
    ToFrame(120);
    // The first manager tick belongs to frame 121, which is why tests that need a running battle
    // go to 121 and not 120.
    EXPECT_EQ(Bullets()->GetTickCount(), 0);
    rig->Step(5);
    EXPECT_EQ(Bullets()->GetTickCount(), 5);
    layer->PauseTheGame();
    EXPECT_TRUE(layer->IsPauseLogic());
    int f = layer->GetFrameCount();
    rig->Step(5);
    EXPECT_EQ(layer->GetFrameCount(), f);
    EXPECT_EQ(Bullets()->GetTickCount(), 5);
    layer->ResumeTheGame();
    rig->Step(1);
    // One frame after resuming adds one tick, from 5 to 6: the five paused frames are not made up
    // for.
    EXPECT_EQ(Bullets()->GetTickCount(), 6);
}

TEST_F(LayerTest, PropButtonsSetTheirStateOnlyWhenThePropStarted) {
    ToFrame(121);
    GSelfPlane* p = layer->GetPlayer();
    // With exactly one bomb, an unchanged count after the first tap proves that the failed start
    // cost nothing.
    PutStock(ITEM_NUM_BLAST, 1);
    PutStock(ITEM_NUM_PLANE_HELP, 0);
    // Without the bomb's animation the effect cannot be made: nothing is spent, no state is left behind.
    rig->Tap({240, 40});
    rig->Step(1);
    EXPECT_FALSE(p->CheckPropState(ePropStateBlast));
    EXPECT_EQ(GSingleton<GItemManager>::Instance()->GetItemNum(ITEM_NUM_BLAST), 1);
    // The same tap works once the puppet is in the store, so the animation was what stopped the
    // first one.
    gx::PuppetStore::Put("pl_blast_01", battle_core::PuppetOf("pl_blast_01", 1, 90));
    rig->Tap({240, 40});
    rig->Step(1);
    EXPECT_TRUE(p->CheckPropState(ePropStateBlast));
    // No wingman help left: the goods prompt for wingman help, paused.
    rig->Tap({140, 40});
    rig->Step(1);
    EXPECT_EQ(OpenPrompt(), (std::vector<int>{7}));
    EXPECT_TRUE(layer->IsPaused());
}

TEST_F(LayerTest, BackKeyOpensTheGiveUpPromptAndTheFreeGiftComesAtFrame120) {
    ToFrame(119);
    rig->Step(1);
    // With no prompt open at frame 120, the one found below must come from the back key.
    EXPECT_EQ(OpenPrompt(), (std::vector<int>{}));  // stage 3: no gift
    rig->Back();
    rig->Step(1);
    EXPECT_EQ(OpenPrompt(), (std::vector<int>{14}));
    EXPECT_TRUE(layer->IsPaused());
}

// Stage 4 is even and below 46, so it gets the free gift at frame 120.
class LayerStage4Test : public LayerTest {
    int StageId() const override { return 100004; }
};
// Stage 46 is even as well, but lies one past the last mission clip.
class LayerStage46Test : public LayerTest {
    int StageId() const override { return 100046; }
};

TEST_F(LayerTest, TheBattleContextLastsAsLongAsTheBattleScreen) {
    GBattleContext* c = GBattleContext::Current();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Layer(), layer);
    EXPECT_EQ(c->Player(), layer->GetPlayer());
    EXPECT_FALSE(GBattleContext::PauseShown());  // no pop-up made yet
    EXPECT_EQ(c->Pause(), nullptr);
    // Giving up for the level select ends it at once; once the battle screen is gone nothing points at it.
    layer->GotoSctChkPitsLayer();
    // The context ends inside the call above, so c must not be used from here on; the checks go
    // through the static calls instead.
    EXPECT_EQ(GBattleContext::Current(), nullptr);
    EXPECT_EQ(GMainLayer::Current(), nullptr);
    // Gives the scene change time to finish, to show that taking down the old screen does not
    // bring the context back.
    rig->Step(3);
    EXPECT_EQ(GBattleContext::Current(), nullptr);
    EXPECT_FALSE(GBattleContext::PauseShown());
    EXPECT_FALSE(GBattleContext::UpgradeShown());
    GBattleContext::UpdateInformation(-1);  // outside a battle: nothing to refresh
}

TEST_F(LayerTest, MissionBannerAtFrame40PlaysItsStageThenGoes) {
    ToFrame(40);
    gx::Visual* banner = Banner();
    ASSERT_NE(banner, nullptr);
    // Clips count from 0, so stage n plays clip n - 1.
    EXPECT_EQ(static_cast<gx::Puppet*>(banner)->ClipIndex(), 2);  // stage 3
    // The clip has 30 frames; one more step lets the finished banner be removed.
    rig->Step(31);
    EXPECT_EQ(Banner(), nullptr);  // removed when its animation ends
}

TEST_F(LayerStage46Test, NoBannerBeyondStage45ButTheGiftOfAnEvenStage) {
    ToFrame(120);
    EXPECT_EQ(Banner(), nullptr);
    EXPECT_EQ(OpenPrompt(), (std::vector<int>{17}));
}

TEST_F(LayerStage4Test, TheFreeGiftPausesTheBattleAtFrame120) {
    ToFrame(120);
    EXPECT_EQ(OpenPrompt(), (std::vector<int>{17}));
    EXPECT_TRUE(layer->IsPaused());
    // The open gift prompt holds the frame count at 120, so a test on such a stage cannot reach
    // 121 without closing it.
    rig->Step(10);
    EXPECT_EQ(layer->GetFrameCount(), 120);
}

TEST_F(LayerTest, StageClearedFliesThePlaneOffTheTopBeforeTheResults) {
    ToFrame(121);
    layer->PassCheckPoints();
    EXPECT_TRUE(layer->IsPauseLogic());
    GSelfPlane* p = layer->GetPlayer();
    int frames = 0;
    // The limit of 200 frames ends the loop if the results never come; the tag check after it then
    // fails.
    while (rig->Current()->Tag() == eSceneTagMain && frames < 200) {
        rig->Step(1);
        ++frames;
        // The step may have replaced the battle scene, and the plane belongs to it, so p is read
        // only while that scene is current.
        if (rig->Current()->Tag() == eSceneTagMain) {
            // The plane starts at y 200 and flies 800 px to 1000; at 15 px a frame it may pass
            // that by less than one step. Frame 53 gives 995 and frame 54 gives 1010.
            EXPECT_LT(p->WorldPos().y, 1000 + 15);
        }
    }
    EXPECT_EQ(rig->Current()->Tag(), eSceneTagWin);
    EXPECT_GE(frames, 53);  // 800 px at 15 px a frame
    // 800 / 15 is a little over 53, and the upper bound leaves a few frames for the change of
    // scene.
    EXPECT_LE(frames, 56);
}

TEST_F(LayerTest, BossBarsShowOneHalfAtATime) {
    layer->InitBossHp();
    // A value of 140 fills the second bar completely, as the 100 percent below shows, while the
    // first bar stays hidden.
    layer->ShowBossHp(ENUM_MAIN_BAR_2, 140);
    auto* bar1 = rig->FindControl("layer_main/BossHp01");
    auto* bar2 = dynamic_cast<gx::Gauge*>(rig->FindControl("layer_main/BossHp02"));
    ASSERT_NE(bar2, nullptr);
    EXPECT_FALSE(bar1->Shown());
    EXPECT_TRUE(bar2->Shown());
    EXPECT_EQ(bar2->Percent(), 100);
    layer->CloseBossHp();
    EXPECT_FALSE(bar2->Shown());
    // Closing hides the frame image along with the bars.
    EXPECT_FALSE(rig->FindControl("layer_main/BossHpImage")->Shown());
}
}  // namespace
