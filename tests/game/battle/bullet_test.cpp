// The four bullet kinds: paths, leaving the field, hits and damage, the dead list, removal mid-walk.
#include "game/battle/battle_core_rig.h"

#include "Item/GBaseItem.h"
#include "Manager/GDropManager.h"
#include "Manager/GStrongManager.h"

namespace {
using battle_core::BattleTest;
using battle_core::TestEnemy;

// A player-side emitter firing one straight bullet upwards from the owner.
GBulletUnion* UpShooter(GBaseObj* owner, int index = BULLET_11, float speed = 10, int atk = 7, int type = 1) {
    return GSingleton<GBulletManager>::Instance()->CreateBulletUnion(owner, type, index, speed, atk, {}, 0,
                                                                     1000, 1, 0, {}, 0, 0, 0, false, 0, 0);
}

class BulletTest : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        RecordSparks();
        player = MakePlayer(3, {240, 100});
        Bullets()->RemoveFromBulletUnionList(player);  // no automatic fire: each test fires its own
    }
    GSelfPlane* player = nullptr;
};

TEST_F(BulletTest, StraightBulletHitsTheFirstEnemyInRegistryOrderOnce) {
    TestEnemy* a = TestEnemy::Make(root, {240, 300}, 100);
    TestEnemy* b = TestEnemy::Make(root, {240, 300}, 100);  // overlapping, later in the registry
    UpShooter(player);
    BattleFrame(25);
    EXPECT_EQ(a->hits, 1);
    EXPECT_EQ(a->lastDamage, 7);
    EXPECT_EQ(b->hits, 0);
    EXPECT_EQ(SparkNames(), (std::vector<std::string>{"Bullet_11_Blast"}));
    EXPECT_EQ(SparkCount(), 1);
    EXPECT_TRUE(Bullets()->GetBulletList().empty());
    EXPECT_EQ(Bullets()->GetDeadList().size(), 1u);  // parked, hidden, until the next release
    EXPECT_FALSE(Bullets()->GetDeadList()[0]->GetTextureNode()->Shown());
}

TEST_F(BulletTest, ZeroDamageSparksWithoutHurtingAndStoppedRegistryHitsNothing) {
    TestEnemy* a = TestEnemy::Make(root, {240, 300}, 100);
    UpShooter(player, BULLET_11, 10, 0);
    BattleFrame(25);
    EXPECT_EQ(a->hits, 0);
    EXPECT_EQ(SparkCount(), 1);
    ClearSparks();
    Bullets()->Reset();
    Bullets()->SetBulletParents(parents[0], parents[1], parents[2]);
    UpShooter(player);
    Bullets()->Tick(1.0f / 60);
    Bullets()->SetStopBullet(true);
    BattleFrame(40);  // flies through the enemy without a hit
    EXPECT_EQ(a->hits, 0);
    EXPECT_EQ(SparkCount(), 0);
}

TEST_F(BulletTest, BulletLeavesThePlayFieldAndOwnerlessBulletsStillHit) {
    TestEnemy* shooter = TestEnemy::Make(root, {100, 700}, 100);
    Bullets()->CreateBulletUnion(shooter, 1, BULLET_101, 30, 1, {}, 180, 1000, 1, 0, {}, 0, 0, 0, false, 0,
                                 0);
    Bullets()->Tick(1.0f / 60);
    GBaseBullet* b = Bullets()->GetBulletList().at(0);
    shooter->RemoveFromList();  // the bullet flies on without an owner, still aimed at the player side
    EXPECT_EQ(b->GetOwner(), nullptr);
    EXPECT_EQ(b->GetCrashType(), eObjTypeSelfPlane);
    for (int i = 0; i < 40 && !b->IsDieOut(); ++i) Bullets()->Tick(1.0f / 60);
    EXPECT_TRUE(b->IsDieOut());  // below y = -200: released
    EXPECT_LT(b->GetTextureNode()->WorldPos().y, -200);
}

TEST_F(BulletTest, DeadListIsReleasedEverySixtiethFrameAndParticlesAtOnce) {
    UpShooter(player, BULLET_11);
    UpShooter(player, BULLET_PTL_01, 10, 7, BULLET_TYPE_TAIL);  // no particle file: a creation error
    Bullets()->Tick(1.0f / 60);
    ASSERT_EQ(Bullets()->GetBulletList().size(), 1u);
    EXPECT_TRUE(rig->Logged("type = [2] index = [32]"));
    Bullets()->RemoveFromBulletList(player, BULLET_INDEX_ALL, false);
    EXPECT_TRUE(Bullets()->GetBulletList()[0]->IsDieOut());
    Bullets()->Tick(1.0f / 60);
    EXPECT_EQ(Bullets()->GetDeadList().size(), 1u);
    size_t kids = parents[0]->Kids().size();
    while (Bullets()->GetTickCount() % 60 != 59) Bullets()->Tick(1.0f / 60);
    EXPECT_EQ(Bullets()->GetDeadList().size(), 1u);
    Bullets()->Tick(1.0f / 60);
    EXPECT_TRUE(Bullets()->GetDeadList().empty());
    EXPECT_EQ(parents[0]->Kids().size(), kids - 1);
    EXPECT_GE(Bullets()->PooledCount(), 1u);  // the bullet object is kept for the next shot
}

TEST_F(BulletTest, AnAnimatedShotTakesTheNodeOfAShotGoneBeforeAndPlaysItFromTheStart) {
    UpShooter(player, ANI_BULLET_TAILING);
    Bullets()->Tick(1.0f / 60);
    ASSERT_EQ(Bullets()->GetBulletList().size(), 1u);
    auto* first = dynamic_cast<gx::Puppet*>(Bullets()->GetBulletList()[0]->GetTextureNode());
    ASSERT_NE(first, nullptr);
    first->JumpToFrame(3);  // played a while, and left as a shot may leave it
    first->SetScale(2.5f);
    first->SetShown(false);
    Bullets()->RemoveFromBulletList(player, BULLET_INDEX_ALL, true);
    Bullets()->Tick(1.0f / 60);
    gx::DeferPool::Drain();
    ASSERT_TRUE(Bullets()->GetBulletList().empty());
    EXPECT_EQ(first->Parent(), nullptr);

    // Two shots: one takes the node of the shot gone, made like new; the other needs a node of its own.
    UpShooter(player, ANI_BULLET_TAILING);
    UpShooter(player, ANI_BULLET_TAILING);
    Bullets()->Tick(1.0f / 60);
    ASSERT_EQ(Bullets()->GetBulletList().size(), 2u);
    gx::Visual* a = Bullets()->GetBulletList()[0]->GetTextureNode();
    gx::Visual* b = Bullets()->GetBulletList()[1]->GetTextureNode();
    EXPECT_TRUE(a == first || b == first);
    EXPECT_NE(a, b);
    EXPECT_NE(first->Parent(), nullptr);
    EXPECT_TRUE(first->Playing());
    EXPECT_EQ(first->Head(), 0);
    EXPECT_FLOAT_EQ(first->ScaleX(), 1);
    EXPECT_TRUE(first->Shown());
}

TEST_F(BulletTest, AKillThatRemovesBulletsAtOnceDuringTheWalkIsSafe) {
    TestEnemy* boss = TestEnemy::Make(root, {240, 300}, 1, true);
    // The boss fires too; its death removes all its bullets at once from inside the bullet walk.
    Bullets()->CreateBulletUnion(boss, 1, BULLET_101, 1, 1, {}, 180, 1, 1, 0, {}, 0, 0, 0, false, 0, 0);
    boss->onDie = [](TestEnemy* e) {
        GSingleton<GBulletManager>::Instance()->RemoveFromBulletUnionList(e);
        GSingleton<GBulletManager>::Instance()->RemoveFromBulletList(e, BULLET_INDEX_ALL, true);
    };
    BattleFrame(10);
    UpShooter(player, BULLET_11, 30);
    BattleFrame(10);
    EXPECT_TRUE(boss->IsDead());
    for (GBaseBullet* b : Bullets()->GetBulletList()) EXPECT_NE(b->GetOwner(), boss);
    for (GBaseBullet* b : Bullets()->GetDeadList()) EXPECT_NE(b->GetOwner(), boss);
    EXPECT_TRUE(Bullets()->GetUnionList().size() == 1u);  // the player's shooter only
}

TEST_F(BulletTest, SupportShieldAbsorbsEnemyBulletsInsideThePlayersBox) {
    // A shield of the effect manager's own, held still above the player (its frames do not run here).
    GEffect* help = GSingleton<GEffectManager>::Instance()->AddEffect(EFFECT_PLANE_HELP, player);
    ASSERT_NE(dynamic_cast<GPHelpEffect*>(help), nullptr);
    help->GetNode()->SetPos(help->GetNode()->Parent()->ToLocal({240, 200}));
    ASSERT_TRUE(static_cast<GPHelpEffect*>(help)->CrashByPoint({240, 100}));
    player->SetSelfPlaneEffect(eEffectIndexPlaneHelp, help);
    player->SetPropState(ePropStatePlaneHelp);
    TestEnemy* e = TestEnemy::Make(root, {240, 140}, 10);
    Bullets()->CreateBulletUnion(e, 1, BULLET_101, 10, 1, {0, -40}, 180, 1000, 1, 0, {}, 0, 0, 0, false, 0,
                                 0);
    Bullets()->Tick(1.0f / 60);
    EXPECT_EQ(player->GetAbsorbedHits(), 0);
    EXPECT_FALSE(player->IsDead());
    EXPECT_EQ(SparkNames(), (std::vector<std::string>{"Bullet_101_Blast"}));
    EXPECT_EQ(SparkCount(), 1);
}

TEST_F(BulletTest, HomingMissileRunsItsCurveThenChasesTheNearestEnemy) {
    GBulletUnion* u = UpShooter(player, BULLET_11, 15, 5, BULLET_TYPE_TAIL);
    u->SetCurveRow(0);
    Bullets()->Tick(1.0f / 60);
    auto* m = static_cast<GTailBullet*>(Bullets()->GetBulletList().at(0));
    // Row 0 without its (0, 0) point: four points relative to the spawn point (240, 100).
    ASSERT_EQ(m->GetCurvePath().size(), 4u);
    EXPECT_EQ(m->GetCurvePath()[3], gx::Pt(304, 210));
    for (int i = 0; i < 30; ++i) Bullets()->Tick(1.0f / 60);  // no enemy: on to the emitter's aim point
    EXPECT_EQ(m->GetArmPlane(), nullptr);
    EXPECT_EQ(m->GetNextPoint(), gx::Pt(240, 1700));
    gx::Pt w = m->GetTextureNode()->WorldPos();
    TestEnemy* far = TestEnemy::Make(root, {20, 790}, 100);
    TestEnemy* nearA = TestEnemy::Make(root, w + gx::Pt(60, 120), 100);
    TestEnemy* nearB = TestEnemy::Make(root, w + gx::Pt(-60, 120), 100);  // same distance, later: not chosen
    Bullets()->Tick(1.0f / 60);
    EXPECT_EQ(m->GetArmPlane(), nearA);
    EXPECT_NE(m->GetNextPoint(), gx::Pt(240, 1700));
    GBaseObj* target = m->GetArmPlane();
    EXPECT_EQ(static_cast<TestEnemy*>(target)->aimed, 1);
    for (int i = 0; i < 60 && !m->IsDieOut(); ++i) Bullets()->Tick(1.0f / 60);
    EXPECT_EQ(static_cast<TestEnemy*>(target)->hits, 1);
    EXPECT_EQ(static_cast<TestEnemy*>(target)->aimed, 0);
    EXPECT_EQ(far->hits, 0);
    EXPECT_EQ(nearB->hits, 0);
}

TEST_F(BulletTest, EnemyMissileAimsOnceAtThePlayer) {
    TestEnemy* e = TestEnemy::Make(root, {400, 700}, 10);
    Bullets()->CreateBulletUnion(e, BULLET_TYPE_TAIL, BULLET_101, 5, 1, {}, 0, 1000, 1, 0, {}, 0, 0, 0, false,
                                 0, 0);
    Bullets()->Tick(1.0f / 60);
    auto* m = static_cast<GTailBullet*>(Bullets()->GetBulletList().at(0));
    EXPECT_EQ(m->GetArmPlane(), player);
    gx::Pt aim = m->GetNextPoint();
    player->SetPos({100, 100});
    Bullets()->Tick(1.0f / 60);
    EXPECT_EQ(m->GetNextPoint(), aim);                  // the player moved; the missile keeps its first aim
    EXPECT_FALSE(AimBeyond({5, 5}, {5, 5}, 800, aim));  // a zero direction keeps the old aim point
    EXPECT_TRUE(AimBeyond({0, 5}, {10, 5}, 800, aim));
    EXPECT_GT(aim.x, 10000);
}

TEST_F(BulletTest, BezierBulletPassesThroughEnemiesOnItsPathThenFliesUp) {
    TestEnemy* e = TestEnemy::Make(root, {240, 200}, 100);
    GBulletUnion* u = UpShooter(player, BULLET_34, 10, 5, BULLET_TYPE_BEZIER);
    u->SetBezierPath3({0, 0}, {0, 200}, {0, 100}, 10);  // straight through the enemy, 20 px a sample
    Bullets()->Tick(1.0f / 60);
    auto* z = static_cast<GBezierBullet*>(Bullets()->GetBulletList().at(0));
    EXPECT_EQ(z->PathLeft(), 10u);
    for (int i = 0; i < 25; ++i) Bullets()->Tick(1.0f / 60);
    EXPECT_EQ(e->hits, 0);
    EXPECT_EQ(z->PathLeft(), 0u);
    EXPECT_NEAR(z->GetNextPoint().x, 240, 1e-3);
    EXPECT_GT(z->GetNextPoint().y, 1600);
}

TEST_F(BulletTest, SeekingBezierBulletDropsItsPathForATargetAndForgetsADeadOne) {
    GBulletUnion* u = UpShooter(player, BULLET_34, 10, 5, BULLET_TYPE_BEZIER);
    u->SetBezierSeek(true);
    u->SetBezierPath3({0, 0}, {0, 400}, {-300, 200}, 30);
    Bullets()->Tick(1.0f / 60);
    auto* z = static_cast<GBezierBullet*>(Bullets()->GetBulletList().at(0));
    Bullets()->Tick(1.0f / 60);
    EXPECT_GT(z->PathLeft(), 0u);  // nothing on screen: keeps to its path
    TestEnemy* e = TestEnemy::Make(root, {300, 500}, 100);
    Bullets()->Tick(1.0f / 60);
    EXPECT_EQ(z->GetArmPlane(), e);
    EXPECT_EQ(z->PathLeft(), 0u);
    EXPECT_EQ(e->aimed, 1);
    e->Die();
    Bullets()->SetStopBullet(true);  // the seeker's own hit test runs regardless; a dead target is dropped
    Bullets()->Tick(1.0f / 60);
    EXPECT_EQ(z->GetArmPlane(), nullptr);
}

TEST_F(BulletTest, SecondBezierKindHitsOnItsPathAndTakesThePlanesPath) {
    TestEnemy* e = TestEnemy::Make(root, {240, 200}, 100);
    GBulletUnion* u = UpShooter(player, BULLET_31, 10, 5, BULLET_TYPE_BEZIER2);
    u->SetBezierPath3({0, 0}, {0, 400}, {0, 200}, 20);
    Bullets()->Tick(1.0f / 60);
    for (int i = 0; i < 15; ++i) Bullets()->Tick(1.0f / 60);
    EXPECT_EQ(e->hits, 1);
    // Without a path of its own and from an enemy: no path at all; it heads for (-1000, -1000).
    TestEnemy* shooter = TestEnemy::Make(root, {240, 700}, 10);
    Bullets()->CreateBulletUnion(shooter, BULLET_TYPE_BEZIER2, BULLET_101, 5, 1, {}, 0, 1000, 1, 0, {}, 0, 0,
                                 0, false, 0, 0);
    Bullets()->Tick(1.0f / 60);
    auto* z = static_cast<GBezierBullet2*>(Bullets()->GetBulletList().back());
    EXPECT_EQ(z->PathLeft(), 0u);
    EXPECT_EQ(z->GetNextPoint(), gx::Pt(-1000, -1000));
}

TEST_F(BulletTest, BombTurnsEnemyAndOwnerlessBulletsIntoGems) {
    test_support::SetUpgradeLevel(STRONG_BLAST, 3);  // (300, 300): 300 / 100 + 1 = 4 gems a bullet
    GDropManager* drops = GSingleton<GDropManager>::Instance();
    GGameManager::UnregisterBattleManager(eBattleSlotDrop, drops);  // its frames do not run here
    drops->SetParent(root);
    TestEnemy* e = TestEnemy::Make(root, {240, 700}, 10);
    Bullets()->CreateBulletUnion(e, 1, BULLET_101, 1, 1, {}, 180, 1000, 2, 0, {}, 0, 0, 0, false, 0, 0);
    UpShooter(player);
    Bullets()->Tick(1.0f / 60);
    Bullets()->TransformEnemyBulletToGem();
    std::vector<int> gems;
    for (GBaseItem* i : drops->GetLiveList())
        if (auto* g = dynamic_cast<GItemGem*>(i)) gems.push_back(g->GetValue());
    EXPECT_EQ(gems, (std::vector<int>{4, 4}));
    int dying = 0;
    for (GBaseBullet* b : Bullets()->GetBulletList()) dying += b->IsDieOut();
    EXPECT_EQ(dying, 2);
}
}  // namespace
