// Enemy planes and bosses: creation from the monster rows, placement and paths, patterns, damage,
// the boss's two phases and its moves between stations, and the way a plane dies.
#include "Bullet/GLineBullet.h"
#include "Item/GBaseItem.h"
#include "Manager/GDropManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GMusicManager.h"
#include "game/battle/enemy_world.h"

namespace enemy_world {
namespace {

using Enemy = World;

constexpr float kFrame = 1.0f / 60;

bool CuePlayed(gx::TestRig& rig, int effect) {
    const char* file = GMusicManager::EffectFile(effect);
    if (!file) return false;
    for (const std::string& call : rig.Audio().Calls())
        if (call.find("PlayCue") != std::string::npos && call.find(file) != std::string::npos) return true;
    return false;
}

// ---- creation

TEST_F(Enemy, CreationIsRefusedWithoutRegisteringAnything) {
    const sEnemyPlaneData* row = game()->Get_EnemyPlaneData(kEnemy);
    const sEnemyPlaneData* badFlag = game()->Get_EnemyPlaneData(kBadBossFlag);
    ASSERT_TRUE(row && badFlag);
    struct Case {
        const char* what;
        gx::Visual* parent;
        int type;
        std::string name;
        const sEnemyPlaneData* data;
    } cases[] = {
        {"no parent", nullptr, 3, "b2_plane", row},    {"type 0", layer, 0, "b2_plane", row},
        {"type 31", layer, 31, "b2_plane", row},       {"no name", layer, 3, "", row},
        {"no animation", layer, 3, "b2_nothing", row}, {"no row", layer, 3, "b2_plane", nullptr},
        {"isBoss 7", layer, 3, "b2_plane", badFlag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GEnemyPlane::Create(c.parent, 4, c.type, c.name, c.data, gx::Pt(100, 100), 1, false),
                  nullptr);
    }
    EXPECT_TRUE(rig->Logged("###########GEnemyPlane::InitData error!!!!###########"));
    EXPECT_EQ(Spawn(kBadBossFlag, gx::Pt(100, 100)), nullptr);
    EXPECT_TRUE(objs()->GetPlaneList().empty());
    EXPECT_EQ(objs()->GetEnemyCnt(), 0);
    EXPECT_TRUE(layer->Kids().empty());
}

TEST_F(Enemy, ARowMakesAnEnemyThatFiresAtOnce) {
    GEnemyPlane* small = Spawn(kEnemy, gx::Pt(100, 300), 3, true);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(small->IsEnemyPlane());
    EXPECT_EQ(small->GetState(), eEnemyStateEnter);
    EXPECT_EQ(small->GetMaxHp(), 30);
    EXPECT_EQ(small->GetHp(), 30);
    EXPECT_EQ(small->GetAtk(), 100);
    EXPECT_EQ(small->GetCrashSize(), (gx::Extent{60, 80}));
    EXPECT_EQ(small->Z(), 3);
    EXPECT_EQ(small->Parent(), layer);
    EXPECT_EQ(small->Pos(), gx::Pt(100, 300));
    EXPECT_TRUE(small->DropsLevelUp());
    EXPECT_EQ(EmittersOf(small), 1u);
    EXPECT_EQ(objs()->GetEnemyCnt(), 1);
    EXPECT_EQ(objs()->GetBossCnt(), 0);

    GEnemyPlane* boss = Spawn(kBoss, gx::Pt(240, 600), 10);
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(boss->IsBossPlane());
    EXPECT_EQ(boss->GetCrashSize(), (gx::Extent{160, 180}));
    EXPECT_EQ(EmittersOf(boss), 0u);  // a boss opens fire once it stands still
    EXPECT_EQ(objs()->GetEnemyCnt(), 2);
    EXPECT_EQ(objs()->GetBossCnt(), 1);
}

TEST_F(Enemy, PatternFailuresAreLogged) {
    GEnemyPlane* plain = Spawn(kNoPattern, gx::Pt(100, 300));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(rig->Logged(
        "####### GEnemyPlane::AddBulletUnion error index = [6],bulletNameSuffix = [2]!!! #############"));
    EXPECT_EQ(EmittersOf(plain), 0u);
    plain->AddBossBulletUnion(BOSS_ATK_PHASE1);
    EXPECT_TRUE(
        rig->Logged("####### GEnemyPlane::AddBossBulletUnion error index = [6],boss = [0]!!! #############"));

    GEnemyPlane* boss = Spawn(kBoss, gx::Pt(240, 600), 1);
    boss->AddBulletUnion();
    EXPECT_TRUE(
        rig->Logged("####### GEnemyPlane::AddBulletUnion error index = [2],boss = [1]!!! #############"));
    boss->AddBossBulletUnion(3);
    EXPECT_TRUE(rig->Logged(
        "####### GEnemyPlane::AddBossBulletUnion error index = [2],bulletNameSuffix = [1]!!! #############"));
    EXPECT_EQ(EmittersOf(boss), 0u);

    Spawn(kBossNoAi, gx::Pt(240, 600), 1);
    EXPECT_TRUE(rig->Logged("###### GEnemyPlane::Init_BossAi  boss ai null #########"));
}

// ---- placement

TEST_F(Enemy, FormationAndEntryPointsOfAGroup) {
    // Base point (100, 700) on the 480 × 800 screen, disY 100.
    struct Case {
        int orderSys, enterSys, index;
        gx::Pt start, destination;  // destination (0, 0): the point was refused or is none
    } cases[] = {
        {0, 2, 3, {100, 800}, {100, 700}}, {1, 1, 1, {-14, 864}, {36, 764}},
        {2, 3, 2, {278, 928}, {0, 0}},  // (228, 828) lies above the screen
        {3, 4, 2, {0, 116}, {228, 572}},   {4, 5, 1, {36, 0}, {36, 636}},
        {5, 6, 3, {480, 324}, {292, 700}}, {2, 2, 1, {164, 864}, {164, 764}},
        {7, 2, 0, {0, 100}, {0, 0}},  // an unknown formation puts the point at (0, 0)
        {0, 0, 0, {0, 0}, {100, 700}},     {0, 7, 4, {0, 0}, {100, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "order " << c.orderSys << " enter " << c.enterSys << " i " << c.index);
        sRefreshEnemyUnion u;
        u.id = kEnemy;
        u.position = gx::Pt(100, 500);
        u.disY = 100;
        u.level = 1;
        u.orderSys = c.orderSys;
        u.enterSys = c.enterSys;
        u.spawned = c.index;
        ASSERT_TRUE(objs()->CreateEnemyByRefreshUnion(&u));
        GEnemyPlane* p = Planes().back();
        EXPECT_EQ(p->WorldPos(), c.start);
        EXPECT_EQ(p->GetNextPosition(), c.destination);
    }
    sRefreshEnemyUnion missing;
    missing.id = 999;
    EXPECT_FALSE(objs()->CreateEnemyByRefreshUnion(&missing));
    EXPECT_FALSE(objs()->CreateEnemyByRefreshUnion(nullptr));
}

TEST_F(Enemy, APathGroupFliesItsBezierCurve) {
    sRefreshEnemyUnion u;
    u.id = kEnemy;
    u.level = 1;
    u.orderSys = eOrderSysBezier;
    u.startPoint = gx::Pt(-50, 600);
    u.endPoint = gx::Pt(530, 600);
    u.inflectPoint = gx::Pt(240, 200);
    u.loop = true;
    ASSERT_TRUE(objs()->CreateEnemyByRefreshUnion(&u));
    GEnemyPlane* p = Planes().back();
    EXPECT_EQ(p->WorldPos(), gx::Pt(-50, 600));
    EXPECT_EQ(p->GetNextPosition(), gx::Pt(0, 0));
    const GEnemyPlane::Path& path = p->GetPath();
    ASSERT_EQ(path.size(), 40u);
    EXPECT_TRUE(p->IsLoopPath());
    EXPECT_NEAR(path[0].x, -50 * 0.9025f + 0.095f * 240 + 0.0025f * 530,
                1e-3);  // t = 1/20; the start is not a point
    EXPECT_NEAR(path[0].y, 600 * 0.9025f + 0.095f * 200 + 0.0025f * 600, 1e-3);
    EXPECT_EQ(path[19], gx::Pt(530, 600));
    // The way back bends the other way: its control point is mirrored across the line start-end.
    EXPECT_NEAR(path[29].x, 240, 1e-3);
    EXPECT_NEAR(path[29].y, 800, 1e-3);
    EXPECT_EQ(path[39], gx::Pt(-50, 600));

    // A looping plane keeps circling, at most one step a frame.
    for (int f = 0; f < 3000; ++f) {
        gx::Pt before = p->Pos();
        p->Tick(kFrame);
        ASSERT_LE(before.Dist(p->Pos()), p->GetSpeed() + 1e-3f) << "frame " << f;
    }
    EXPECT_EQ(p->GetPath().size(), 40u);

    // A one-way path is used up and the plane stops short of its end, within one step.
    GEnemyPlane* once = Spawn(kEnemy, gx::Pt(-50, 600));
    once->SetBezierPath(gx::Pt(-50, 600), gx::Pt(530, 600), gx::Pt(240, 200), false);
    ASSERT_EQ(once->GetPath().size(), 20u);
    for (int f = 0; f < 1000 && !once->GetPath().empty(); ++f) once->Tick(kFrame);
    EXPECT_TRUE(once->GetPath().empty());
    EXPECT_LE(once->Pos().Dist(gx::Pt(530, 600)), once->GetSpeed());
}

TEST_F(Enemy, ALoopShorterThanOneStepDoesNotHangTheFrame) {
    GEnemyPlane* p = Spawn(kEnemy, gx::Pt(200, 200));
    p->SetBezierPath(gx::Pt(200, 200), gx::Pt(201, 200), gx::Pt(200, 201), true);
    for (int f = 0; f < 10; ++f) p->Tick(kFrame);  // returns: one pass over the path at most
    EXPECT_LE(p->Pos().Dist(gx::Pt(200, 200)), 2.0f);
    EXPECT_EQ(p->GetPath().size(), 40u);
}

TEST_F(Enemy, FlyingToAPointStaysOnScreenAndMovesOneStepAFrame) {
    GEnemyPlane* p = Spawn(kEnemy, gx::Pt(100, 100));
    for (gx::Pt off : {gx::Pt(-1, 100), gx::Pt(481, 100), gx::Pt(100, 801), gx::Pt(100, -0.5f)}) {
        rig->ClearLogs();
        EXPECT_FALSE(p->SetNextPosition(off));
        EXPECT_TRUE(rig->Logged("######## GEnemyPlane::SetNextPosition error !!!!##########"));
    }
    EXPECT_TRUE(p->SetNextPosition(gx::Pt(480, 800)));  // the edges belong to the screen
    EXPECT_TRUE(p->SetNextPosition(gx::Pt(100, 200)));
    EXPECT_FALSE(p->SetNextPosition(gx::Pt(100, 200)));
    p->Tick(kFrame);
    EXPECT_NEAR(p->Pos().y, 104, 1e-4);
    for (int f = 0; f < 24; ++f) p->Tick(kFrame);
    EXPECT_EQ(p->Pos(), gx::Pt(100, 200));
    EXPECT_EQ(p->GetNextPosition(), gx::Pt(100, 200));  // cleared on the frame after arriving
    p->Tick(kFrame);
    EXPECT_EQ(p->GetNextPosition(), gx::Pt(0, 0));
}

// ---- damage and death

TEST_F(Enemy, BulletsHitOnlyPlanesOnScreen) {
    GBaseBullet* bullet = bullets()->TakeLineBullet();
    ASSERT_NE(bullet, nullptr);
    GEnemyPlane* p = Spawn(kEnemy, gx::Pt(240, 400), 5);
    EXPECT_FALSE(p->BeHurted(10, nullptr));
    EXPECT_FALSE(p->BeHurted(0, bullet));
    EXPECT_TRUE(p->BeHurted(10, bullet));
    EXPECT_EQ(p->GetHp(), 40);
    EXPECT_TRUE(CuePlayed(*rig, GMICEFFECT_ENEMY_HURT));
    p->SetPos(gx::Pt(240, 800.5f));
    EXPECT_FALSE(p->BeHurted(10, bullet));
    // The bomb reaches planes that have not entered yet.
    p->BeHurtedHp(10);
    EXPECT_EQ(p->GetHp(), 30);
    p->BeHurtedHp(0);
    EXPECT_EQ(p->GetHp(), 30);

    // A plane of level 0 has no hit points: any hit kills it.
    GEnemyPlane* zero = Spawn(kEnemy, gx::Pt(240, 400), 0);
    EXPECT_EQ(zero->GetMaxHp(), 0);
    EXPECT_TRUE(zero->BeHurted(1, bullet));
    EXPECT_TRUE(zero->IsDead());
    bullets()->GiveBack(bullet);
}

TEST_F(Enemy, AStreamOfHitsTicksAtMostEveryFourFramesPerPlaneAndTheKillStillSounds) {
    GBaseBullet* bullet = bullets()->TakeLineBullet();
    ASSERT_NE(bullet, nullptr);
    GEnemyPlane* a = Spawn(kEnemy, gx::Pt(200, 400), 10);  // 100 hit points
    GEnemyPlane* b = Spawn(kEnemy, gx::Pt(280, 400), 10);
    rig->Audio().ClearCalls();
    auto ticks = [&] {
        int n = 0;
        for (const std::string& c : rig->Audio().Calls()) n += c == "PlayCue Eft_enemyBeHurted.ogg";
        return n;
    };
    // Both planes under fire on every frame (as each bullet's hit calls BeHurted): one tick on
    // frames 0, 4, 8, ... — the second plane's ticks fall on the same frames and start once.
    for (int frame = 0; frame < 24; ++frame) {
        EXPECT_TRUE(a->BeHurted(1, bullet));
        EXPECT_TRUE(b->BeHurted(1, bullet));
        EXPECT_EQ(ticks(), frame / 4 + 1) << "frame " << frame;
        rig->Step(1);
    }
    // Hits a frame apart on a fresh plane tick again at once; the kill's own sound is not held back.
    rig->Step(4);
    EXPECT_TRUE(a->BeHurted(1, bullet));
    EXPECT_EQ(ticks(), 7);
    a->BeHurtedHp(1000);
    EXPECT_TRUE(a->IsDead());
    EXPECT_TRUE(CuePlayed(*rig, GMICEFFECT_ENEMY_DIE));
    bullets()->GiveBack(bullet);
}

TEST_F(Enemy, AKilledEnemyScoresDropsAndLeavesAfterItsDeathMovement) {
    // The kill's pickups come from the drop manager, on a layer of their own.
    GDropManager* drops = GSingleton<GDropManager>::Instance();
    GGameManager::UnregisterBattleManager(eBattleSlotDrop, drops);  // the pickups stay where they are made
    drops->SetParent(layer);
    GEnemyPlane* p = Spawn(kEnemy, gx::Pt(240, 400), 1, true);
    Spawn(kEnemy, gx::Pt(300, 400), 1);
    p->AddEffectBeAimed();
    p->AddEffectBeAimed();
    ASSERT_NE(p->GetAimMarker(), nullptr);
    EXPECT_EQ(p->GetAimCount(), 2);
    EXPECT_EQ(p->GetAimMarker()->Z(), 100);
    EXPECT_EQ(p->Kids().size(), 1u);  // one marker, however many missiles aim
    rig->Audio().ClearCalls();
    p->BeHurtedHp(25);
    EXPECT_TRUE(p->IsDead());
    EXPECT_EQ(p->GetState(), eEnemyStateDying);
    EXPECT_EQ(p->Get_AnimationIndex(), 2);
    EXPECT_EQ(objs()->GetEnemyCnt(), 1);
    EXPECT_EQ(objs()->GetDestoryEnemyCnt(), 1);
    EXPECT_EQ(objs()->GetEnemyScore(), 100);
    EXPECT_EQ(EmittersOf(p), 0u);
    EXPECT_EQ(p->GetAimMarker(), nullptr);
    EXPECT_TRUE(CuePlayed(*rig, GMICEFFECT_ENEMY_DIE));
    int levelUps = 0;
    for (GBaseItem* i : drops->GetLiveList()) levelUps += i->GetItemType() == DROP_BULLET_UP;
    EXPECT_EQ(levelUps, 1);

    p->BeHurtedHp(25);  // already dying: nothing counts twice
    EXPECT_EQ(objs()->GetDestoryEnemyCnt(), 1);
    EXPECT_EQ(objs()->GetEnemyScore(), 100);

    ASSERT_EQ(objs()->GetPlaneList().size(), 2u);
    rig->Step(12);  // the death movement (10 frames) ends and the registry takes the plane away
    EXPECT_EQ(objs()->GetPlaneList().size(), 1u);
    EXPECT_EQ(layer->Kids().size(), 1u + drops->GetLiveList().size());
}

// A killed enemy's lock-on marker is kept and put on the next enemy aimed at, where it plays and hides
// exactly as a marker made new for a third enemy at the same moment.
TEST_F(Enemy, ALockOnMarkerTakenAgainPlaysLikeANewOne) {
    GEnemyPlane* first = Spawn(kEnemy, gx::Pt(240, 400));
    ASSERT_NE(first, nullptr);
    first->AddEffectBeAimed();
    gx::Puppet* marker = first->GetAimMarker();
    ASSERT_NE(marker, nullptr);
    rig->Step(13);  // past the end of its clip, mid-way through the next
    marker->SetShown(false);
    first->BeHurtedHp(25);
    EXPECT_EQ(first->GetAimMarker(), nullptr);
    rig->Step(12);  // the first plane leaves

    GEnemyPlane* second = Spawn(kEnemy, gx::Pt(200, 400));
    GEnemyPlane* third = Spawn(kEnemy, gx::Pt(300, 400));
    ASSERT_TRUE(second && third);
    second->AddEffectBeAimed();
    third->AddEffectBeAimed();
    EXPECT_EQ(second->GetAimMarker(), marker);  // the same object, taken again
    gx::Puppet* fresh = third->GetAimMarker();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, marker);  // in use: the third plane gets a new one
    EXPECT_EQ(marker->Parent(), second);
    EXPECT_EQ(marker->Z(), 100);
    EXPECT_EQ(second->Kids().size(), third->Kids().size());
    for (int f = 0; f < 25; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(marker->Shown(), fresh->Shown());
        EXPECT_EQ(marker->Playing(), fresh->Playing());
        EXPECT_EQ(marker->ClipIndex(), fresh->ClipIndex());
        EXPECT_EQ(marker->Head(), fresh->Head());
        EXPECT_EQ(marker->Pos(), fresh->Pos());
        EXPECT_EQ(marker->Angle(), fresh->Angle());
        rig->Step(1);
    }
}

// A plane that went leaves its storage for the next spawn, which is built there from scratch: the same
// start as a plane of fresh storage, however the first one ended (hit, aimed at, dying).
TEST_F(Enemy, APlaneBuiltWhereAKilledOneWasStartsLikeANewOne) {
    struct Start {
        int hp, maxHp, state, aimCount, emitters;
        size_t kids;
        gx::Pt pos;
        bool dead, shown;
        bool operator==(const Start&) const = default;
    };
    auto startOf = [this](GEnemyPlane* p) {
        return Start{
            p->GetHp(),       p->GetMaxHp(), p->GetState(), p->GetAimCount(), static_cast<int>(EmittersOf(p)),
            p->Kids().size(), p->Pos(),      p->IsDead(),   p->Shown()};
    };
    GEnemyPlane* fresh = Spawn(kEnemy, gx::Pt(100, 300), 3, true);
    ASSERT_NE(fresh, nullptr);
    const Start expected = startOf(fresh);
    fresh->AddEffectBeAimed();
    fresh->BeHurtedHp(10);
    rig->Step(5);
    fresh->BeHurtedHp(100);
    const size_t kept = GEnemyPlane::KeptStorageCount();
    rig->Step(12);  // the killed plane leaves and is freed
    EXPECT_EQ(GEnemyPlane::KeptStorageCount(), kept + 1);
    ASSERT_TRUE(Planes().empty());

    GEnemyPlane* again = Spawn(kEnemy, gx::Pt(100, 300), 3, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(static_cast<void*>(again), static_cast<void*>(fresh));  // the same storage
    EXPECT_EQ(GEnemyPlane::KeptStorageCount(), kept);
    EXPECT_TRUE(startOf(again) == expected);
    EXPECT_EQ(again->GetAimMarker(), nullptr);
    EXPECT_TRUE(again->DropsLevelUp());
    EXPECT_EQ(objs()->GetEnemyCnt(), 1);
}

// ---- the boss

class Boss : public World {
  protected:
    GEnemyPlane* FightingBoss() {
        bullets()->SetStopBullet(true);  // as the warning leaves it
        GEnemyPlane* b = Spawn(kBoss, gx::Pt(240, 600), 10);
        EXPECT_FALSE(bullets()->IsStopBullet());  // its arrival resumes the bullets
        b->Tick(kFrame);                          // standing still: the first phase starts
        EXPECT_EQ(b->GetState(), eEnemyStateBossPhase1);
        EXPECT_EQ(b->GetBossPhase(), 2);
        EXPECT_EQ(EmittersOf(b), 2u);
        return b;
    }
};

TEST_F(Boss, ChangesPatternExactlyWhenItsHealthCrossesHalf) {
    struct Case {
        std::vector<int> hits;
        bool transforms;
        int hpAfter;
    } cases[] = {
        {{499}, false, 501},
        {{499, 1}, true, 500},  // exactly half
        {{501}, true, 499},
        {{1000}, false, 0},  // from above half straight to zero: dies without transforming
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hits.size() * 1000 + c.hits[0]);
        GEnemyPlane* b = FightingBoss();
        for (int h : c.hits) b->BeHurtedHp(h);
        EXPECT_EQ(b->GetHp(), c.hpAfter);
        EXPECT_EQ(b->GetState() == eEnemyStateBossTransform, c.transforms);
        EXPECT_EQ(b->IsFrozen(), c.transforms);
        EXPECT_EQ(bullets()->IsStopBullet(), c.transforms);
        if (c.transforms) {
            EXPECT_EQ(b->GetBossPhase(), 4);
            EXPECT_EQ(EmittersOf(b), 0u);
        }
        if (c.hpAfter == 0) {
            EXPECT_EQ(b->GetState(), eEnemyStateBossDying);
            EXPECT_TRUE(b->IsDead());
        }
        b->BeHurtedHp(10000);
    }
}

TEST_F(Boss, TheSecondPhaseStartsWhenTheTransformationEnds) {
    GEnemyPlane* b = FightingBoss();
    b->BeHurtedHp(600);
    ASSERT_TRUE(b->IsFrozen());
    b->SetNextPosition(gx::Pt(100, 600));
    b->Tick(kFrame);  // frozen: no move
    EXPECT_EQ(b->Pos(), gx::Pt(240, 600));

    rig->Step(12);  // the transformation movement ends
    EXPECT_EQ(b->GetState(), eEnemyStateBossPhase2);
    EXPECT_FALSE(b->IsFrozen());
    EXPECT_FALSE(bullets()->IsStopBullet());
    EXPECT_EQ(EmittersOf(b), 3u);
    b->BeHurtedHp(200);  // below half again: no second transformation
    EXPECT_EQ(b->GetState(), eEnemyStateBossPhase2);
}

TEST_F(Boss, KilledWhileTransformingItLeavesTheGameFiring) {
    GEnemyPlane* b = FightingBoss();
    b->BeHurtedHp(500);
    ASSERT_EQ(b->GetState(), eEnemyStateBossTransform);
    ASSERT_TRUE(bullets()->IsStopBullet());
    rig->Audio().ClearCalls();
    b->BeHurtedHp(500);
    EXPECT_EQ(b->GetState(), eEnemyStateBossDying);
    EXPECT_FALSE(bullets()->IsStopBullet());
    EXPECT_EQ(objs()->GetBossCnt(), 0);
    EXPECT_EQ(objs()->GetEnemyCnt(), 0);
    EXPECT_EQ(objs()->GetEnemyScore(), 5000);
    EXPECT_TRUE(CuePlayed(*rig, GMICEFFECT_BOSS_DIE));
    rig->Step(12);
    EXPECT_TRUE(objs()->GetPlaneList().empty());
}

TEST_F(Boss, RemovedWhileTransformingItAlsoResumesTheBullets) {
    GEnemyPlane* b = FightingBoss();
    b->BeHurtedHp(500);
    ASSERT_TRUE(bullets()->IsStopBullet());
    b->RemoveFromList();
    EXPECT_FALSE(bullets()->IsStopBullet());
}

TEST_F(Boss, StationsAndTheMiddleBand) {
    GEnemyPlane* b = Spawn(kBossNoAi, gx::Pt(240, 600), 1);
    struct Pos {
        float x;
        int dir;
    } bands[] = {{275, 2}, {275.5f, 3}, {205, 2}, {204.9f, 1}, {0, 1}, {480, 3}};
    for (const Pos& p : bands) {
        b->SetPos(gx::Pt(p.x, 600));
        EXPECT_EQ(b->Get_CurPositionDir(), p.dir) << p.x;
    }
    struct Move {
        float from;
        int dir;
        float to;
    } moves[] = {{100, 1, 96}, {100, 2, 240}, {240, 1, 96}, {240, 2, 384}, {400, 1, 240}, {400, 2, 384}};
    int count = 0;
    for (const Move& m : moves) {
        SCOPED_TRACE(m.from * 10 + m.dir);
        b->SetPos(gx::Pt(m.from, 600));
        b->MoveBy_Direction(m.dir);
        EXPECT_EQ(b->GetNextPosition(), gx::Pt(m.to, 600));
        EXPECT_EQ(b->GetLastDirection(), m.dir);
        EXPECT_EQ(b->GetMoveCount(), ++count);
    }
    b->MoveBy_Direction(3);
    EXPECT_TRUE(rig->Logged("######### GEnemyPlane::MoveBy_Direction error!! dir = [3] #########"));
    EXPECT_EQ(b->GetMoveCount(), count);
}

TEST_F(Boss, ACycleBouncesBetweenStationsWithPauses) {
    GEnemyPlane* b = FightingBoss();  // AI row: first wait 30, 3 moves a cycle, pause 20, cycle 300
    EXPECT_EQ(b->GetAiWait(), 29);
    std::vector<float> targets;
    int lastCount = 0;
    for (int f = 0; f < 280; ++f) {
        b->Tick(kFrame);
        if (b->GetMoveCount() != lastCount) {
            lastCount = b->GetMoveCount();
            targets.push_back(b->GetNextPosition().x);
        }
    }
    EXPECT_EQ(b->GetCycleCount(), 1);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[1], 240);  // back through the middle ...
    EXPECT_TRUE((targets[0] == 96 && targets[2] == 384) || (targets[0] == 384 && targets[2] == 96));
}

}  // namespace
}  // namespace enemy_world
