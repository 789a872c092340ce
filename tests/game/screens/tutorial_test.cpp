// A new player's first stage, played headless: the battle stops for each of the five battle
// tutorial steps, each button does what it teaches, the steps are saved, and after the stage the
// level select teaches the upgrade screen; then the cover opens what the tutorial held back.
#include <vector>

#include "Layer/GCoverLayer.h"
#include "Layer/GPromptPayLayer.h"
#include "Layer/GSelectChkPitsLayer.h"
#include "Manager/GObjManager.h"
#include "Object/GEnemyPlane.h"
#include "game/screens/menu_world.h"

namespace menu_world {
namespace {

bool OnScreen(gx::Pt p) {
    return p.x >= 0 && p.x <= 480 && p.y >= 0 && p.y <= 800;
}

int PanelShown(GGuideLayer* g) {
    for (int k = 0; k < GGuideLayer::kSteps; ++k)
        if (g->GetPanel(k) && g->GetPanel(k)->Shown()) return k;
    return -1;
}

class Tutorial : public Fixture {};

TEST_F(Tutorial, ANewPlayersFirstStageTeachesEveryStepOnce) {
    GGameManager* game = Game();
    ASSERT_EQ(Save()->GetPassCheckPoints(), 0);
    ASSERT_FALSE(Save()->IsFinishedGuide(eGuideIndex01));
    game->Set_GameMode(eGameModeNormal);
    game->Set_SelectPlane(1);
    game->Set_SctCheckPointsIndex(100001);
    Open(eSceneTagMain);
    GMainLayer* battle = GMainLayer::Current();
    ASSERT_NE(battle, nullptr);
    GRefreshManager* spawner = GSingleton<GRefreshManager>::Instance();
    GObjManager* objs = GSingleton<GObjManager>::Instance();

    std::vector<int> steps;
    for (int frame = 0; frame < 40000 && !spawner->IsPassed(); ++frame) {
        rig->Step(1);
        GGuideLayer* g = FindKid<GGuideLayer>(battle);
        if (g && g->Shown()) {
            const int index = g->GetGuideIndex();
            steps.push_back(index);
            EXPECT_TRUE(battle->IsPaused()) << index;
            EXPECT_TRUE(game->Get_GuideShowing()) << index;
            const int k = PanelShown(g);
            ASSERT_GE(k, 0);
            EXPECT_EQ(1 << k, index);
            EXPECT_FALSE(Save()->IsFinishedGuide(index));
            ASSERT_TRUE(TapOn(g->GetButton(k)));
            EXPECT_TRUE(Save()->IsFinishedGuide(index)) << index;
            EXPECT_FALSE(game->Get_GuideShowing());
            EXPECT_FALSE(battle->IsPaused()) << index;
            if (index == eGuideIndex02) {  // the energy lesson leaves every enemy easy to shoot
                for (GBaseObj* o : objs->GetPlaneList()) {
                    auto* e = dynamic_cast<GEnemyPlane*>(o);
                    if (e && !e->IsDead()) {
                        EXPECT_LE(e->GetHp(), 50);
                    }
                }
            }
            continue;
        }
        if (battle->IsPaused()) {
            // The free gift before the stage: declined.
            auto* prompt = FindKid<GPromptPayLayer>(rig->Current());
            if (prompt && prompt->Shown())
                for (const char* name : {"close", "return"})
                    if (gx::Control* b = prompt->GetButton(name); b && b->ShownInTree() && b->Touchable()) {
                        TapOn(b);
                        break;
                    }
            continue;
        }
        // The pilot: whatever comes on screen is shot down at once.
        for (GBaseObj* o : objs->GetPlaneList()) {
            auto* e = dynamic_cast<GEnemyPlane*>(o);
            if (e && !e->IsDead() && OnScreen(e->Pos()) && e->GetHp() > 0) e->BeHurtedHp(e->GetHp());
        }
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 4, 8, 16}));
    for (int g : {1, 2, 4, 8, 16}) EXPECT_TRUE(Save()->IsFinishedGuide(g)) << g;
    EXPECT_FALSE(Save()->IsFinishedAllGuide());
    ASSERT_TRUE(spawner->IsPassed());
    EXPECT_EQ(Save()->GetPassCheckPoints(), 1);

    // The plane leaves and the results come; the way out of them resets the battle.
    for (int i = 0; i < 900 && Tag() != eSceneTagWin; ++i) rig->Step();
    ASSERT_EQ(Tag(), eSceneTagWin);
    rig->Step(5);
    game->Reset();

    // Before the last lesson the cover holds the other modes back.
    Open(eSceneTagCover);
    rig->Step(5);
    ASSERT_TRUE(rig->TapControl("layer_cover/bottom/foreveBattle"));
    rig->Step(2);
    EXPECT_TRUE(Prompted("请先完成闯关模式引导"));
    EXPECT_EQ(Tag(), eSceneTagCover);

    // The level select teaches the upgrade screen.
    Open(eSceneTagSelectCheckPoints);
    GSelectChkPitsLayer* select = Screen<GSelectChkPitsLayer>();
    ASSERT_NE(select, nullptr);
    GGuideLayer* upgrade = nullptr;
    for (int i = 0; i < 600 && !(upgrade = FindKid<GGuideLayer>(select)); ++i) rig->Step();
    ASSERT_NE(upgrade, nullptr);
    rig->Step(2);
    ASSERT_EQ(upgrade->GetGuideIndex(), eGuideIndex06);
    ASSERT_TRUE(TapOn(upgrade->GetButton(5)));
    EXPECT_TRUE(Save()->IsFinishedAllGuide());
    EXPECT_NE(GStrongLayer::Of(select), nullptr);

    // Now the cover lets the endless mode through.
    Open(eSceneTagCover);
    rig->Step(5);
    ASSERT_TRUE(rig->TapControl("layer_cover/bottom/foreveBattle"));
    rig->Step(3);
    EXPECT_EQ(Tag(), eSceneTagEndlessReady);
}

// One stage passed and the upgrade lesson not taken: the level select offers it whatever else of the
// tutorial is recorded (a game closed before the battle's last step was saved has 16 unrecorded), and
// once it is taken "battle" starts the next stage. Without the offer the screen would hold the player.
class UpgradeLessonOffer : public Tutorial, public ::testing::WithParamInterface<int> {};

TEST_P(UpgradeLessonOffer, IsMadeWithOneStagePassedWhateverStepsAreRecorded) {
    const int recorded = GetParam();
    Game();  // the tables, for the stage the battle button starts
    Save()->SavePassCheckPoints(1);
    Save()->AddGuideByIndex(recorded);
    Open(eSceneTagSelectCheckPoints);
    GSelectChkPitsLayer* select = Screen<GSelectChkPitsLayer>();
    ASSERT_NE(select, nullptr);
    GGuideLayer* upgrade = nullptr;
    for (int i = 0; i < 600 && !(upgrade = FindKid<GGuideLayer>(select)); ++i) rig->Step();
    ASSERT_NE(upgrade, nullptr) << "no upgrade lesson offered with steps " << recorded;
    rig->Step(2);
    ASSERT_EQ(upgrade->GetGuideIndex(), eGuideIndex06);
    ASSERT_TRUE(TapOn(upgrade->GetButton(5)));
    EXPECT_TRUE(Save()->IsFinishedGuide(eGuideIndex06));
    ASSERT_NE(GStrongLayer::Of(select), nullptr);
    rig->Back();  // the upgrade pop-up closes, the level select stays
    rig->Step(2);
    ASSERT_EQ(Tag(), eSceneTagSelectCheckPoints);
    ASSERT_TRUE(rig->TapControl("layer_selectchkpits/bottom2/battle"));
    for (int i = 0; i < 180 && Tag() != eSceneTagMain; ++i) rig->Step();
    EXPECT_EQ(Tag(), eSceneTagMain);
    EXPECT_EQ(Game()->Get_SctCheckPointsIndex(), 2);
}

INSTANTIATE_TEST_SUITE_P(RecordedSteps, UpgradeLessonOffer,
                         ::testing::Values(eGuideIndexAll & ~eGuideIndex06,                    // 1 … 16
                                           eGuideIndexAll & ~(eGuideIndex06 | eGuideIndex05),  // 16 lost
                                           0));                                                // none kept

}  // namespace
}  // namespace menu_world
