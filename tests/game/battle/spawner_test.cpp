// The stage spawner: map parsing and its log lines, the half-pixel schedule, "stop", the warning,
// the end of a stage and the chaining of maps in the endless and challenge modes.
#include <map>
#include <regex>

#include "Manager/GMusicManager.h"
#include "Manager/GSaveManager.h"
#include "game/battle/enemy_world.h"

namespace enemy_world {
namespace {

class Spawner : public World {
  protected:
    // Ticks the spawner once per frame (as the battle frame does) and notes how many planes each
    // frame created.
    std::map<int, int> RunFrames(int frames) {
        std::map<int, int> created;
        for (int f = 1; f <= frames; ++f) {
            size_t before = objs()->GetPlaneList().size();
            spawner()->Tick(1.0f / 60);
            size_t after = objs()->GetPlaneList().size();
            if (after != before) created[f] = static_cast<int>(after - before);
        }
        return created;
    }
};

// ---- parsing

TEST_F(Spawner, MapFailuresLogTheirLinesAndReturnFalse) {
    PutMap("bad_start.tmx", {Monster(5, kEnemy, 1, 0, 2, 0),
                             [] {
                                 MapObject m = Monster(6, kEnemy, 1, 6, 0, 0);
                                 m.props.push_back({"startPoint", "320600"});
                                 return m;
                             }(),
                             Monster(7, kEnemy, 1, 0, 2, 0), Event("pass", 50)});
    PutMap("bad_inflect.tmx", {[] {
               MapObject m = Monster(6, kEnemy, 1, 6, 0, 0);
               m.props.push_back({"startPoint", "10,20"});
               m.props.push_back({"endPoint", "30,40"});
               m.props.push_back({"inflectPoint", "x"});
               return m;
           }()});
    struct Case {
        const char* map;
        const char* line;
        size_t enemies;
    } cases[] = {
        {"b2_missing.tmx",
         "######## GRefreshManager::Init  error!!!,关卡数据地图读取失败 Name[b2_missing.tmx] ##############",
         0},
        {"no_layer.tmx",
         "######## GRefreshManager::Init  error!!!,关卡数据地图读取对象层失败 Name[no_layer.tmx] "
         "##############",
         0},
        {"bad_start.tmx",
         "###### GRefreshManager::Init error !! startPoint error!! startPoint = [320600]!######", 1},
        {"bad_inflect.tmx",
         "###### GRefreshManager::Init error !! inflectPoint error!! inflectPoint = [x]!######", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        spawner()->Reset();
        rig->ClearLogs();
        EXPECT_FALSE(spawner()->Init(c.map));
        EXPECT_TRUE(rig->Logged(c.line));
        // The objects before a bad point stay; the rest of the map, its pass point included, is dropped.
        EXPECT_EQ(spawner()->GetRefreshEnemies().size(), c.enemies);
        EXPECT_TRUE(spawner()->GetRefreshEvents().empty());
        EXPECT_EQ(spawner()->GetPassPoint(), gx::Pt(0, 0));
    }
}

TEST_F(Spawner, ObjectsAreSortedByNamePrefixAndPropertiesRead) {
    MapObject path = Monster(40, kEnemy, 2, 6, 0, 15, 50, 120, 3);
    path.props.push_back({"startPoint", "-50,600"});
    path.props.push_back({"endPoint", "530,600"});
    path.props.push_back({"inflectPoint", "240,200"});
    path.props.push_back({"loop", "1"});
    path.props.push_back({"planeLvProp", "2"});
    MapObject junk = Monster(41, kEnemy, 1, 0, 2, 0);
    junk.props.push_back({"level", "abc"});  // a duplicate name: the first value stands
    MapObject lacking = Monster(42, kEnemy, 1, 0, 2, 0);
    lacking.props.erase(lacking.props.begin() + 1);  // no "num"
    PutMap("kinds.tmx", {path, Event("stop_here", 1), Event("passage", 900), Event("warning", 2),
                         Event("success!", 3), Event("guide_welcome", 4), Event("guide_energy", 5),
                         Event("guide_planeHelp", 6), Event("guide_blast", 7), Event("guide_continue", 8),
                         Event("continue", 9), Event("cloud", 10), lacking});
    rig->ClearLogs();
    ASSERT_TRUE(spawner()->Init("kinds.tmx"));

    ASSERT_EQ(spawner()->GetRefreshEnemies().size(), 1u);
    const sRefreshEnemy& e = spawner()->GetRefreshEnemies()[0];
    EXPECT_EQ(e.position, gx::Pt(50, 40));
    EXPECT_EQ(e.num, 2);
    EXPECT_EQ(e.orderSys, 6);
    EXPECT_EQ(e.createInterval, 15);
    EXPECT_EQ(e.disY, 120);
    EXPECT_EQ(e.level, 3);
    EXPECT_TRUE(e.planeLvProp);
    EXPECT_TRUE(e.loop);
    EXPECT_EQ(e.startPoint, gx::Pt(-50, 600));
    EXPECT_EQ(e.endPoint, gx::Pt(530, 600));
    EXPECT_EQ(e.inflectPoint, gx::Pt(240, 200));
    EXPECT_TRUE(rig->Logged("GRefreshManager::Init error !! monster [monster] without [num], skipped"));

    EXPECT_EQ(spawner()->GetPassPoint(), gx::Pt(0, 900));
    std::vector<int> types;
    for (const auto& ev : spawner()->GetRefreshEvents()) types.push_back(ev.type);
    EXPECT_EQ(types, (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(Spawner, AMonsterWithoutDefaultsKeepsThem) {
    PutMap("plain.tmx", {Monster(3, kEnemy, 1, 0, 2, 0)});
    ASSERT_TRUE(spawner()->Init("plain.tmx"));
    const sRefreshEnemy& e = spawner()->GetRefreshEnemies().at(0);
    EXPECT_FALSE(e.planeLvProp);
    EXPECT_FALSE(e.loop);
    EXPECT_EQ(e.startPoint, gx::Pt(-1000, -1000));
    EXPECT_EQ(e.endPoint, gx::Pt(-1000, -1000));
    EXPECT_EQ(e.inflectPoint, gx::Pt(-1000, -1000));
    // A map without objects is valid.
    PutMap("empty.tmx", {});
    spawner()->Reset();
    EXPECT_TRUE(spawner()->Init("empty.tmx"));
}

// ---- the schedule

TEST_F(Spawner, PlanesComeOnTheFramesOfTheMapSchedule) {
    ASSERT_TRUE(spawner()->Init("schedule.tmx"));
    std::map<int, int> created = RunFrames(200);
    // y = 1 starts on frame 2 and spawns on frame 3; y = 10 starts on frame 20: the stream every
    // 30 frames from 21, the row of three at once on 21; y = 21 on frame 43; y = 0 never; the
    // group without a monster row creates nothing.
    EXPECT_EQ(created, (std::map<int, int>{{3, 1}, {21, 4}, {43, 1}, {51, 1}, {81, 1}}));
    EXPECT_EQ(spawner()->GetDistance(), 200);
    EXPECT_EQ(spawner()->GetTotalFrames(), 200);
    // Only the group at y = 0 is left, and every running group has finished.
    EXPECT_EQ(spawner()->GetRefreshEnemies().size(), 1u);
    EXPECT_TRUE(spawner()->GetRefreshUnions().empty());
    EXPECT_EQ(objs()->GetEnemyCnt(), 8);

    // Only the first plane of the stream drops the level-up item; the other groups have none.
    std::vector<GEnemyPlane*> planes = Planes();
    ASSERT_EQ(planes.size(), 8u);
    int carriers = 0;
    for (GEnemyPlane* p : planes) carriers += p->DropsLevelUp() ? 1 : 0;
    EXPECT_EQ(carriers, 1);
    EXPECT_TRUE(planes[1]->DropsLevelUp());  // the first plane of the stream
}

TEST_F(Spawner, RowFormationsGetTheirIndexesInCreationOrder) {
    PutMap("row.tmx", {Monster(1, kEnemy, 4, 5, 2, 0, 100, 100)});
    ASSERT_TRUE(spawner()->Init("row.tmx"));
    RunFrames(3);
    std::vector<GEnemyPlane*> planes = Planes();
    ASSERT_EQ(planes.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(planes[i]->GetNextPosition(), gx::Pt(100 + 64.0f * i, 700));
        EXPECT_EQ(planes[i]->WorldPos(), gx::Pt(100 + 64.0f * i, 800));  // straight from the top edge
    }
}

TEST_F(Spawner, StopHoldsTheClockUntilNoEnemyIsLeft) {
    PutMap("stop.tmx", {Event("stop", 5), Monster(5, kFastEnemy, 1, 0, 2, 0), Monster(6, kEnemy, 1, 0, 2, 0),
                        Event("pass", 900)});
    ASSERT_TRUE(spawner()->Init("stop.tmx"));
    // The group at the stop starts with it (frame 10) and spawns on frame 11; from frame 11 the
    // clock stands while the plane lives.
    std::map<int, int> created = RunFrames(40);
    EXPECT_EQ(created, (std::map<int, int>{{11, 1}}));
    EXPECT_TRUE(spawner()->IsStopWaiting());
    EXPECT_EQ(spawner()->GetDistance(), 10);

    Planes().at(0)->BeHurtedHp(1000);
    created = RunFrames(10);
    EXPECT_FALSE(spawner()->IsStopWaiting());
    // Released on the first frame after the kill: distance 11 on that frame, y = 6 at 12, plane at 13.
    EXPECT_EQ(created, (std::map<int, int>{{3, 1}}));
}

TEST_F(Spawner, APlaneParkedAboveTheScreenDoesNotHoldTheStop) {
    // Order 2 from (100, 700): the third plane's point (228, 828) lies above the screen, so it is
    // refused and the plane stays where it started, out of reach.
    PutMap("park.tmx", {Monster(1, kFastEnemy, 3, 2, 2, 0, 100, 100), Event("stop", 2),
                        Monster(3, kEnemy, 1, 0, 2, 0), Event("pass", 900)});
    ASSERT_TRUE(spawner()->Init("park.tmx"));
    RunFrames(4);  // three planes on frame 3, the stop on frame 4
    ASSERT_EQ(Planes().size(), 3u);
    EXPECT_TRUE(rig->Logged("######## GEnemyPlane::SetNextPosition error !!!!##########"));
    for (int f = 0; f < 3; ++f)  // the two reachable planes arrive
        for (GEnemyPlane* p : Planes()) p->Tick(1.0f / 60);
    EXPECT_TRUE(Planes()[2]->IsParkedOffScreen());
    for (int i = 0; i < 2; ++i) Planes()[i]->BeHurtedHp(1000);
    EXPECT_EQ(objs()->GetEnemyCnt(), 1);  // the parked plane stays counted and registered

    std::map<int, int> created = RunFrames(4);
    EXPECT_FALSE(spawner()->IsStopWaiting());
    EXPECT_EQ(created.size(), 1u);  // the group at y = 3 came after all
}

// ---- events

TEST_F(Spawner, TheWarningStopsTheBulletsUntilTheBossArrives) {
    PutMap("boss.tmx",
           {Event("warning", 1), Monster(2, kBoss, 1, 0, 2, 0, 240, 200, 10), Event("pass", 900)});
    ASSERT_TRUE(spawner()->Init("boss.tmx"));
    rig->Audio().ClearCalls();
    RunFrames(2);
    EXPECT_TRUE(bullets()->IsStopBullet());
    bool warned = false;
    for (const std::string& call : rig->Audio().Calls())
        if (call.find(GMusicManager::EffectFile(GMICEFFECT_BOSS_WARNING)) != std::string::npos) warned = true;
    EXPECT_TRUE(warned);
    EXPECT_FALSE(rig->Logged("no boss follows the warning"));
    RunFrames(3);  // the boss group starts on frame 4, the boss comes on frame 5
    EXPECT_EQ(objs()->GetBossCnt(), 1);
    EXPECT_FALSE(bullets()->IsStopBullet());
}

TEST_F(Spawner, AWarningWithoutABossIsLogged) {
    PutMap("noboss.tmx", {Event("warning", 1), Monster(2, kEnemy, 1, 0, 2, 0), Event("pass", 900)});
    ASSERT_TRUE(spawner()->Init("noboss.tmx"));
    RunFrames(2);
    EXPECT_TRUE(bullets()->IsStopBullet());
    EXPECT_TRUE(rig->Logged("no boss follows the warning on [noboss.tmx]"));
}

TEST_F(Spawner, UnknownEventsStayAndEventsAtOneHeightRunInMapOrder) {
    sRefreshEvent odd;
    odd.position = gx::Pt(0, 1);
    odd.type = 42;
    spawner()->AddEventRun(odd);
    sRefreshEvent stop;
    stop.position = gx::Pt(0, 1);
    stop.type = eRefreshEventStop;
    spawner()->AddEventRun(stop);
    spawner()->Tick(0);
    spawner()->Tick(0);
    EXPECT_TRUE(spawner()->IsStopWaiting());
    ASSERT_EQ(spawner()->GetRefreshEvents().size(), 1u);
    EXPECT_EQ(spawner()->GetRefreshEvents()[0].type, 42);
    spawner()->Tick(0);  // no enemy: the stop lets go on the next frame
    EXPECT_FALSE(spawner()->IsStopWaiting());
    EXPECT_EQ(spawner()->GetDistance(), 3);
}

struct GuideCase {
    const char* event;
    int finished;  // guide bits already done
    bool easy;     // every living enemy set to 10 hp
};

class TutorialEvents : public Spawner, public ::testing::WithParamInterface<GuideCase> {};

TEST_P(TutorialEvents, MakeTheStageEasyOnceTheItemIsLearnt) {
    // Without the battle screen no prompt can open; what is left is the hit-point shortcut.
    const GuideCase& c = GetParam();
    for (int bit = 1; bit <= 32; bit <<= 1)
        if (c.finished & bit) GSingleton<GSaveManager>::Instance()->AddGuideByIndex(bit);
    GEnemyPlane* enemy = Spawn(kEnemy, gx::Pt(200, 400), 5);
    GEnemyPlane* boss = Spawn(kBossNoAi, gx::Pt(200, 600), 5);
    PutMap("guide.tmx", {Event(c.event, 1), Event("pass", 900)});
    ASSERT_TRUE(spawner()->Init("guide.tmx"));
    RunFrames(2);
    EXPECT_EQ(enemy->GetHp(), c.easy ? 10 : 50);
    EXPECT_EQ(boss->GetHp(), 500);  // bosses are left alone
    EXPECT_TRUE(spawner()->GetRefreshEvents().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Guides, TutorialEvents,
    ::testing::Values(GuideCase{"guide_energy", 0, false}, GuideCase{"guide_energy", 2, true},
                      GuideCase{"guide_planeHelp", 4, false}, GuideCase{"guide_planeHelp", 12, true},
                      GuideCase{"guide_planeHelp", 8, false}, GuideCase{"guide_blast", 8, true},
                      GuideCase{"guide_blast", 0, false}, GuideCase{"guide_welcome", 63, false},
                      GuideCase{"guide_continue", 63, false}),
    [](const ::testing::TestParamInfo<GuideCase>& param) {
        return std::string(param.param.event) + "_done" + std::to_string(param.param.finished);
    });

// ---- the end of a normal stage

TEST_F(Spawner, AMapThatWasNotReadIsNeverCreditedAsCleared) {
    game()->Set_GameMode(eGameModeNormal);
    game()->Set_SctCheckPointsIndex(100003);
    int before = GSingleton<GSaveManager>::Instance()->GetPassCheckPoints();
    EXPECT_FALSE(spawner()->Init("b2_missing.tmx"));
    rig->ClearLogs();
    RunFrames(5);
    EXPECT_TRUE(spawner()->IsAbandoned());
    EXPECT_FALSE(spawner()->IsPassed());
    EXPECT_TRUE(
        rig->Logged("GRefreshManager::Tick error!!! map [b2_missing.tmx] was not read, the stage is not "
                    "cleared"));
    EXPECT_EQ(GSingleton<GSaveManager>::Instance()->GetPassCheckPoints(), before);
    EXPECT_EQ(spawner()->GetDistance(), 0);
}

TEST_F(Spawner, ABadPointAfterThePassObjectStillPlaysTheStage) {
    game()->Set_GameMode(eGameModeNormal);
    MapObject bad = Monster(3, kEnemy, 1, 6, 0, 0);
    bad.props.push_back({"endPoint", "nocomma"});
    PutMap("late_bad.tmx", {Monster(1, kEnemy, 1, 0, 2, 0), Event("pass", 2), bad});
    EXPECT_FALSE(spawner()->Init("late_bad.tmx"));
    std::map<int, int> created = RunFrames(6);
    EXPECT_FALSE(spawner()->IsAbandoned());
    EXPECT_EQ(created, (std::map<int, int>{{3, 1}}));
    // Without a battle screen the pass cannot be performed: the clock waits at the pass point.
    EXPECT_EQ(spawner()->GetDistance(), 4);
    EXPECT_FALSE(spawner()->IsPassed());
}

TEST_F(Spawner, EndlessModeIgnoresThePassPoint) {
    PutMap("endless_pass.tmx", {Event("pass", 1), Monster(2, kEnemy, 1, 0, 2, 0)});
    ASSERT_TRUE(spawner()->Init("endless_pass.tmx"));
    EXPECT_EQ(RunFrames(6), (std::map<int, int>{{5, 1}}));
    EXPECT_EQ(spawner()->GetDistance(), 6);
}

// ---- chaining

class Chaining : public Spawner, public ::testing::WithParamInterface<int> {
  protected:
    void PutChainMaps(const std::string& prefix) {
        for (int lv = 1; lv <= 3; ++lv)
            for (int n = 1; n <= 5; ++n) {
                // Each map: a "continue" at y = 1, and a stop after it at the same height that the
                // switch must never run.
                std::string name = prefix + std::to_string(lv) + "0" + std::to_string(n) + ".tmx";
                PutMap(name, {Event("continue", 1), Event("stop", 1), Monster(5, kEnemy, 1, 0, 2, 0)});
            }
    }
};

TEST_P(Chaining, MapsChainLevelByLevel) {
    const int mode = GetParam();
    const std::string prefix = mode == eGameModeEndless ? "map2" : "map1";
    game()->Set_GameMode(mode);
    PutChainMaps(prefix);
    if (mode == eGameModeEndless)
        spawner()->InitDataForEndlessType();
    else
        spawner()->InitDataForPkType();
    ASSERT_TRUE(spawner()->Init(prefix + "101.tmx"));

    const std::regex name("map[12]([123])0[1-5]\\.tmx");
    std::vector<int> levels;
    for (int map = 0; map < 9; ++map) {
        spawner()->Tick(0);
        spawner()->Tick(0);  // y = 1: the continue
        std::smatch m;
        const std::string loaded = spawner()->GetMapName();
        ASSERT_TRUE(std::regex_match(loaded, m, name)) << loaded;
        EXPECT_EQ(loaded.substr(0, 4), prefix);
        levels.push_back(std::stoi(m[1]) - 1);
        // The old map's stop at the same height was not performed, and the new map starts afresh.
        EXPECT_FALSE(spawner()->IsStopWaiting());
        EXPECT_EQ(spawner()->GetDistance(), 0);
        EXPECT_EQ(spawner()->GetRefreshEvents().size(), 2u);
        EXPECT_EQ(spawner()->GetRefreshEnemies().size(), 1u);
    }
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 1, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(spawner()->GetTotalFrames(), 18);
}

INSTANTIATE_TEST_SUITE_P(Modes, Chaining, ::testing::Values(1, 2));

TEST_F(Spawner, NormalModeNeverChains) {
    game()->Set_GameMode(eGameModeNormal);
    PutMap("normal_continue.tmx", {Event("continue", 1), Event("pass", 900)});
    ASSERT_TRUE(spawner()->Init("normal_continue.tmx"));
    RunFrames(2);
    EXPECT_EQ(spawner()->GetMapName(), "normal_continue.tmx");
    EXPECT_TRUE(spawner()->GetRefreshEvents().empty());  // the lists went with the continue
}

}  // namespace
}  // namespace enemy_world
