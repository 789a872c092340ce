// A whole generated stage played headless on the battle screen: the spawner releases the map's
// groups, a pilot shoots down what comes on screen (the boss in its two phases), and the stage is
// passed at its pass point and saved.
#include <filesystem>

#include "Common/Common.h"
#include "Common/GGameApp.h"
#include "Layer/GMainLayer.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "game/battle/enemy_world.h"
#include "support/screen_world.h"

namespace enemy_world {
namespace {

// Plays the battle screen headless, one frame per rig step, and checks what the spawner, boss
// bars, save data and screens report. After each step the stage and endless tests walk the object
// manager's plane list and strike the live enemies that OnScreen accepts (480 by 800, edges
// included) directly through BeHurtedHp, so progress does not hang on aim. The boss bar test
// instead builds its own boss and hits it between frames. Each test must first enter the battle
// through EnterBattle, because the spawner's map and the boss gauges are read right after it.
bool OnScreen(gx::Pt p) {
    return p.x >= 0 && p.x <= 480 && p.y >= 0 && p.y <= 800;
}

// The game's draws (map picks, decoration) seed from the clock; a fixed clock makes a run repeatable.
bool HaveContent() {
    namespace fs = std::filesystem;
    // Both the main scene and the map of stage 3 must exist, or the whole fixture is skipped.
    return fs::exists(fs::path(SKYBOLT_ASSETS) / "Scene/scene_main.json") &&
           fs::exists(fs::path(SKYBOLT_ASSETS) / "Map/stage_03.tmx");
}

class WholeStage : public test_support::ScreenWorld {
  protected:
    WholeStage() : ScreenWorld(test_support::WorldOptions::ContentAt(1766000000, 250000), AllLoadSteps()) {}
    void SetUp() override {
        // The check comes before the base SetUp, so without content no screen world is set up, and
        // googletest skips the test body as well.
        if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
        ScreenWorld::SetUp();
    }
    // The battle screen entered in the mode, on the normal stage `checkPoint` (the endless run's
    // generated one without it).
    void EnterBattle(eGameMode mode, int checkPoint = 0) {
        // The mode and the checkpoint are set before the main scene is opened, so the battle
        // starts with both in place. A checkPoint of 0 picks the endless run.
        Game()->Set_GameMode(mode);
        if (checkPoint)
            Game()->Set_SctCheckPointsIndex(checkPoint);
        else
            Game()->Set_SctCheckPointsEndless();
        // A failed ASSERT leaves only this helper, not the test that called it. That is why
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(Game()->Get_SctCheckPointsData(), nullptr);
        Open(eSceneTagMain);
        ASSERT_NE(GMainLayer::Current(), nullptr);
    }
};

TEST_F(WholeStage, StageThreePlaysFromItsFirstGroupToItsPassPoint) {
    ASSERT_NO_FATAL_FAILURE(EnterBattle(eGameModeNormal, 100003));

    GRefreshManager* spawner = GSingleton<GRefreshManager>::Instance();
    GObjManager* objs = GSingleton<GObjManager>::Instance();
    // Checkpoint 100003 leads to the map of stage 3, and the pass is saved further down as 3.
    EXPECT_EQ(spawner->GetMapName(), "stage_03.tmx");
    EXPECT_FALSE(spawner->GetRefreshEnemies().empty());

    gx::Gauge* bars[2] = {dynamic_cast<gx::Gauge*>(rig->FindControl("BossHp01")),
                          dynamic_cast<gx::Gauge*>(rig->FindControl("BossHp02"))};
    // The casts give null when a control is missing or is no gauge, so both are checked before the
    // loop uses them.
    ASSERT_TRUE(bars[0] && bars[1]);
    int bosses = 0, transformed = 0, kills = 0;
    // The frame limit only keeps a stage that never passes from running forever; the assertion
    // after the loop tells the two endings apart.
    for (int frame = 0; frame < 20000 && !spawner->IsPassed(); ++frame) {
        rig->Step(1);
        for (GBaseObj* obj : objs->GetPlaneList()) {
            auto* plane = dynamic_cast<GEnemyPlane*>(obj);
            if (!plane || plane->IsDead() || !OnScreen(plane->Pos())) continue;
            if (plane->IsBossPlane()) {
                // Integer half of the full hit points, the border between the two bars. With 1000
                // hit points h is 500: the first hit takes 250 and leaves 750, so the upper bar
                // shows (750 - 500) / 500, or 50 percent.
                const int h = plane->GetMaxHp() / 2;
                // Full hit points mark the first strike on a boss. Later frames find it damaged
                // and take the next branch, so each boss is counted once. While it transforms no
                // branch matches, and it is left alone until its second phase.
                if (plane->GetState() == eEnemyStateBossPhase1 && plane->GetHp() == plane->GetMaxHp()) {
                    ++bosses;
                    EXPECT_TRUE(bars[0]->Shown());
                    EXPECT_EQ(bars[0]->Percent(), 100);
                    plane->BeHurtedHp(plane->GetMaxHp() / 4);  // the upper half of the bar empties first
                    EXPECT_TRUE(bars[0]->Shown());
                    EXPECT_FALSE(bars[1]->Shown());
                    // The cast cuts the fraction off, so the expected value is a whole percent
                    // rounded down.
                    EXPECT_EQ(bars[0]->Percent(),
                              static_cast<int>(static_cast<float>(plane->GetHp() - h) / h * 100));
                } else if (plane->GetState() == eEnemyStateBossPhase1) {
                    // Landing exactly on half already starts the transformation: bullets stop, the
                    // upper bar hides and the lower one starts full.
                    plane->BeHurtedHp(plane->GetHp() - h);  // exactly half
                    if (plane->GetState() == eEnemyStateBossTransform) ++transformed;
                    EXPECT_TRUE(GSingleton<GBulletManager>::Instance()->IsStopBullet());
                    EXPECT_FALSE(bars[0]->Shown());
                    EXPECT_TRUE(bars[1]->Shown());
                    EXPECT_EQ(bars[1]->Percent(), 100);
                } else if (plane->GetState() == eEnemyStateBossPhase2) {
                    plane->BeHurtedHp(plane->GetHp());
                    EXPECT_FALSE(bars[0]->Shown());
                    EXPECT_FALSE(bars[1]->Shown());
                    ++kills;
                }
            } else {
                // A plane that is not dead but has no hit points left is still hit for 1, so the
                // blow is never zero.
                plane->BeHurtedHp(plane->GetHp() > 0 ? plane->GetHp() : 1);
                ++kills;
            }
        }
    }
    ASSERT_TRUE(spawner->IsPassed());
    EXPECT_EQ(bosses, 1);
    EXPECT_EQ(transformed, 1);
    EXPECT_GT(kills, 10);
    EXPECT_EQ(objs->GetBossCnt(), 0);
    EXPECT_FALSE(GSingleton<GBulletManager>::Instance()->IsStopBullet());
    EXPECT_EQ(GSingleton<GSaveManager>::Instance()->GetPassCheckPoints(), 3);
    EXPECT_TRUE(spawner->GetRefreshEnemies().empty());
    // The plane flies off and the results screen is asked for.
    for (int frame = 0; frame < 600 && rig->Current() && rig->Current()->Tag() != eSceneTagWin; ++frame)
        rig->Step(1);
    // The wait above also ends when there is no current scene or after 600 frames, so the scene is
    // checked before its tag is read.
    ASSERT_NE(rig->Current(), nullptr);
    EXPECT_EQ(rig->Current()->Tag(), eSceneTagWin);
}

TEST_F(WholeStage, TheBossBarShowsTwoHalvesOneAfterTheOther) {
    ASSERT_NO_FATAL_FAILURE(EnterBattle(eGameModeNormal, 100003));
    GGameManager* game = Game();

    // A boss of the stage with 1001 hit points and no moves of its own.
    const sEnemyPlaneData* model = nullptr;
    // Without a break, the last boss row among the map's monsters becomes the model.
    for (const sRefreshEnemy& e : GSingleton<GRefreshManager>::Instance()->GetRefreshEnemies()) {
        const sEnemyPlaneData* row = game->Get_EnemyPlaneData(e.id);
        if (row && row->isBoss == 1) model = row;
    }
    ASSERT_NE(model, nullptr);
    // A copy is edited, so the monster table keeps its own values.
    sEnemyPlaneData row = *model;
    // The odd total splits unevenly: h is 1001 / 2 = 500, which leaves 501 points above the
    // border.
    row.hpPerLevel = 1001;
    row.bossAiId = 0;
    GObjManager* objs = GSingleton<GObjManager>::Instance();
    auto* boss = dynamic_cast<GEnemyPlane*>(objs->CreateEnemyPlane(
        objs->GetObjLayer(), 2, row.planeType, row.armatureName, &row, gx::Pt(240, 600), 1, false));
    ASSERT_NE(boss, nullptr);
    gx::Gauge* bars[2] = {dynamic_cast<gx::Gauge*>(rig->FindControl("BossHp01")),
                          dynamic_cast<gx::Gauge*>(rig->FindControl("BossHp02"))};
    ASSERT_TRUE(bars[0] && bars[1]);
    EXPECT_TRUE(bars[0]->Shown());
    EXPECT_FALSE(bars[1]->Shown());
    boss->Tick(1.0f / 60);  // standing still: the first phase
    // Percentages are cut down to whole numbers. At 501 the upper bar still shows, with 1 / 500
    // giving 0; at 499 the lower bar has taken over, with 499 / 500 giving 99.
    struct Step {
        int hp, bar, percent;
    } steps[] = {{750, 0, 50}, {501, 0, 0}, {499, 1, 99}, {250, 1, 50}, {1, 1, 0}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.hp);
        // Each hit is the gap to the wanted value: 251, 249, 2, 249 and 249. The hit of 2 jumps
        // from 501 to 499, so the change of bars must also work when 500 itself is skipped.
        boss->BeHurtedHp(boss->GetHp() - st.hp);
        EXPECT_EQ(boss->GetHp(), st.hp);
        EXPECT_TRUE(bars[st.bar]->Shown());
        EXPECT_FALSE(bars[1 - st.bar]->Shown());
        EXPECT_EQ(bars[st.bar]->Percent(), st.percent);
    }
    boss->BeHurtedHp(1);
    EXPECT_FALSE(bars[0]->Shown());
    EXPECT_FALSE(bars[1]->Shown());
    EXPECT_FALSE(GSingleton<GBulletManager>::Instance()->IsStopBullet());  // it died transforming
}

TEST_F(WholeStage, AnEndlessRunChainsGeneratedMapsLevelByLevel) {
    ASSERT_NO_FATAL_FAILURE(EnterBattle(eGameModeEndless));

    GRefreshManager* spawner = GSingleton<GRefreshManager>::Instance();
    GObjManager* objs = GSingleton<GObjManager>::Instance();
    std::vector<std::string> maps{spawner->GetMapName()};
    int lastDistance = spawner->GetDistance();
    // Nine names are wanted: the opening map and eight chained ones.
    for (int frame = 0; frame < 60000 && maps.size() < 9; ++frame) {
        rig->Step(1);
        // A chained map starts its clock afresh (its name may repeat the last one).
        if (spawner->GetDistance() < lastDistance) maps.push_back(spawner->GetMapName());
        // Stored after the comparison, so the next frame is measured against the new map's clock
        // and one change adds one name.
        lastDistance = spawner->GetDistance();
        for (GBaseObj* obj : objs->GetPlaneList()) {
            auto* plane = dynamic_cast<GEnemyPlane*>(obj);
            // One point more than the plane has left, so even a plane at zero takes a hit.
            if (plane && !plane->IsDead() && OnScreen(plane->Pos())) plane->BeHurtedHp(plane->GetHp() + 1);
        }
    }
    ASSERT_EQ(maps.size(), 9u);
    EXPECT_EQ(maps[0], "map2001.tmx");
    std::string levels;
    for (size_t i = 1; i < maps.size(); ++i) {
        // The names have the shape of map2001.tmx: seven characters and a four-character
        // extension.
        EXPECT_EQ(maps[i].size(), 11u) << maps[i];
        EXPECT_EQ(maps[i].substr(0, 4), "map2") << maps[i];
        // Index 4 is the digit right after "map2", which is one higher than the map's level. The
        // opening map, with digit 0, was checked by its full name and is left out here.
        levels += maps[i].substr(4, 1);
    }
    EXPECT_EQ(levels, "12222233");  // the chained maps' levels 0, 1, 1, 1, 1, 1, 2, 2
    EXPECT_FALSE(spawner->IsPassed());
}

}  // namespace
}  // namespace enemy_world
