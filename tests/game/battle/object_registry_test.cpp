// The plane registry: on-screen queries, formation geometry, the bomb, and planes leaving mid-walk.
#include <algorithm>

#include "game/battle/battle_core_rig.h"

#include "Manager/GStrongManager.h"

namespace {
using battle_core::BattleTest;
using battle_core::TestEnemy;

TEST_F(BattleTest, FindObjByCrashTypeKeepsScreenBoundsAndMask) {
    TestEnemy* edgeX = TestEnemy::Make(root, {0, 400}, 10);
    TestEnemy* edgeY = TestEnemy::Make(root, {100, 800}, 10);
    TestEnemy::Make(root, {-0.5f, 400}, 10);
    TestEnemy* boss = TestEnemy::Make(root, {240, 600}, 10, true);
    TestEnemy* dead = TestEnemy::Make(root, {240, 500}, 10);
    dead->Die();
    MakePlayer(1);
    std::vector<GBaseObj*> out{nullptr};
    Objs()->FindObjByCrashType(12, out);
    EXPECT_EQ(out, (std::vector<GBaseObj*>{edgeX, edgeY, boss}));
    Objs()->FindObjByCrashType(1, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0]->IsSelfPlane());
}

TEST_F(BattleTest, FormationGeometry) {
    for (int n = 0; n < 5; ++n) {
        gx::Pt p = Objs()->GetPointByorderSys(eOrderSysUpRight, {100, 700}, n);
        EXPECT_EQ(p, gx::Pt(100 + 64.0f * n, 700 + 64.0f * n)) << n;
    }
    EXPECT_EQ(Objs()->GetPointByorderSys(eOrderSysBezier, {100, 700}, 1), gx::Pt(0, 0));
    struct Case {
        int sys;
        gx::Pt start;
    } cases[] = {{eEnterSysTopLeft, {0, 900}},
                 {eEnterSysTop, {100, 900}},
                 {eEnterSysTopRight, {200, 900}},
                 {eEnterSysLeft, {0, 500}},
                 {eEnterSysBottom, {100, 0}},
                 {eEnterSysRight, {480, -60}},
                 {9, {0, 0}}};
    for (const auto& c : cases)
        EXPECT_EQ(Objs()->GetPointByEnterSys(c.sys, {100, 700}, 200), c.start) << c.sys;
}

TEST_F(BattleTest, BombDamagesEveryLivingEnemyAndBoss) {
    test_support::SetUpgradeLevel(STRONG_BLAST, 1);         // (100, 100): 100 × 45 / 100 + 45 = 90 damage
    TestEnemy* a = TestEnemy::Make(root, {100, 2000}, 10);  // not entered yet: hit all the same
    TestEnemy* b = TestEnemy::Make(root, {200, 500}, 10, true);
    TestEnemy* c = TestEnemy::Make(root, {300, 500}, 10);
    c->Die();
    Objs()->MakeEnemyHurtByBlast();
    EXPECT_EQ(a->lastDamage, 90);
    EXPECT_EQ(b->lastDamage, 90);
    EXPECT_EQ(c->lastDamage, 0);
}

TEST_F(BattleTest, PlaneLeavingDuringItsTickIsSafeAndTheNextWaits) {
    TestEnemy* a = TestEnemy::Make(root, {100, 500}, 10);
    TestEnemy* b = TestEnemy::Make(root, {200, 500}, 10);
    TestEnemy* c = TestEnemy::Make(root, {300, 500}, 10);
    a->onTick = [](TestEnemy* self) {
        self->onTick = nullptr;
        self->RemoveFromList();  // the last reference goes with the node
    };
    Objs()->Tick(1.0f / 60);
    EXPECT_EQ(b->ticks, 0);  // shifted into the removed plane's slot this frame
    EXPECT_EQ(c->ticks, 1);
    EXPECT_EQ(Objs()->GetPlaneList(), (std::vector<GBaseObj*>{b, c}));
    Objs()->Tick(1.0f / 60);
    EXPECT_EQ(b->ticks, 1);
}

// A plane that leaves during the walk empties its slot there and the list closes up at the flush that
// ends the walk; the walk moves on as an index over the list without the leavers, so planes after one
// that left at or before the ticking plane wait a frame; a plane that joins is reached by the same walk.
TEST_F(BattleTest, PlanesLeavingOrJoiningDuringTheWalkChangeTheListAtTheFlush) {
    struct Case {
        const char* what;
        int ticking;             // which of a, b, c, d removes the planes below during its tick
        std::vector<int> gone;   // planes it removes, in this order
        std::vector<int> ticks;  // ticks of a, b, c, d after the frame
    };
    const Case cases[] = {
        {"itself", 0, {0}, {1, 0, 1, 1}},           {"the one before it", 1, {0}, {1, 1, 0, 1}},
        {"the one after it", 1, {2}, {1, 1, 0, 1}}, {"itself and the one before", 2, {2, 0}, {1, 1, 1, 0}},
        {"the last one", 0, {3}, {1, 1, 1, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Objs()->Release();
        TestEnemy* p[4];
        for (int i = 0; i < 4; ++i) p[i] = TestEnemy::Make(root, {100.0f + 50 * i, 500}, 10);
        gx::Ptr<TestEnemy> hold[4] = {p[0], p[1], p[2], p[3]};
        size_t listedDuringWalk = 0;
        p[k.ticking]->onTick = [&](TestEnemy*) {
            for (int g : k.gone) Objs()->RemoveFromPlaneList(p[g]);
            listedDuringWalk = Objs()->GetPlaneList().size();
        };
        Objs()->Tick(1.0f / 60);
        EXPECT_EQ(listedDuringWalk, 4u);
        std::vector<GBaseObj*> left;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(p[i]->ticks, k.ticks[i]) << i;
            if (std::find(k.gone.begin(), k.gone.end(), i) == k.gone.end()) left.push_back(p[i]);
        }
        EXPECT_EQ(Objs()->GetPlaneList(), left);
    }
    // One that joins during the walk is ticked by it, after the others.
    Objs()->Release();
    TestEnemy* first = TestEnemy::Make(root, {100, 500}, 10);
    TestEnemy* late = nullptr;
    first->onTick = [&](TestEnemy*) {
        if (!late) late = TestEnemy::Make(root, {200, 500}, 10);
    };
    Objs()->Tick(1.0f / 60);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->ticks, 1);
    EXPECT_EQ(Objs()->GetPlaneList(), (std::vector<GBaseObj*>{first, late}));
}

TEST_F(BattleTest, CountersAndReset) {
    Objs()->AddEnemyCnt();
    Objs()->AddBossCnt();
    Objs()->AddDestoryEnemyCnt();
    Objs()->AddEnemyScore(500);
    EXPECT_TRUE(Objs()->IsEnemyExisting());
    EXPECT_TRUE(Objs()->IsBossExisting());
    Objs()->ReduceBossCnt();
    EXPECT_FALSE(Objs()->IsBossExisting());
    Objs()->AddEnemyScore(INT32_MAX);
    EXPECT_EQ(Objs()->GetEnemyScore(), INT32_MAX);
    Objs()->Reset();
    EXPECT_FALSE(Objs()->IsEnemyExisting());
    EXPECT_EQ(Objs()->GetDestoryEnemyCnt(), 0);
    EXPECT_EQ(Objs()->GetObjLayer(), nullptr);
}

TEST_F(BattleTest, EruptionFrameEventNamesAreComparedSafely) {
    GSelfPlane* p = MakePlayer(1);
    Objs()->Listen_FrameEvent(p, "Erupt");  // shorter than the prefix
    EXPECT_FALSE(p->IsEruptionPending());
    Objs()->Listen_FrameEvent(p, "EruptionEvt_02");
    EXPECT_TRUE(p->IsEruptionPending());
}
}  // namespace
