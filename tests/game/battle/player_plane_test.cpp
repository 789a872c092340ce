// The player plane: clamped targets, movement at its speed, energy, lives, death and revive.
#include "game/battle/battle_core_rig.h"

#include "Manager/GItemManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GStrongManager.h"

namespace {
using battle_core::BattleTest;
using battle_core::TestEnemy;

// Flies one player plane against single enemy bullets and checks its level, state, stocks and
// position afterwards. Each test starts with a level 1 player, an enemy that owns the bullets, and
// empty life, support, bomb and energy stocks, so a hit that counts kills unless the test stocks
// something first. Hits run through the bullet manager's tick, while movement runs through the
// plane registry's tick, so a test advances just the side it looks at. The stocks live in the item
// manager singleton, which the plane draws on when it is hit.
class PlayerTest : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        for (int i = ITEM_NUM_LIFE; i <= ITEM_NUM_ENERGY; ++i) PutStock(i, 0);  // no lives, no charges
        player = MakePlayer(1);
        // The player's own emitters leave the bullet manager, so the ticks in Hit() do not make
        // this plane fire.
        Bullets()->RemoveFromBulletUnionList(player);
        shooter = TestEnemy::Make(root, {240, 500}, 10);
    }
    // An enemy bullet that lands on the player this frame.
    void Hit() {
        GBaseBullet* b = GLineBullet::Create("Bullet_101.png", shooter, BULLET_101);
        // Position and next point are both the player's, so the bullet has no way to travel and
        // meets the plane within the single tick below.
        b->GetTextureNode()->SetPos(player->Pos());
        b->SetNextPoint(player->Pos());
        b->SetAtk(100);
        Bullets()->Tick(1.0f / 60);
    }
    // The battle's stocks, in the item manager as a battle leaves them.
    static int Stock(int i) { return GSingleton<GItemManager>::Instance()->GetItemNum(i); }
    // The item manager is changed here by a difference, so the present stock is subtracted first:
    // with 7 left and n = 10 it adds 3. The true also writes the result to the save store.
    static void PutStock(int i, int n) {
        GSingleton<GItemManager>::Instance()->AddItemNum(i, n - Stock(i), true);
    }
    // Hit() aims at whatever this points to, so a test that removes the plane must store the new
    // one here before the next hit.
    GSelfPlane* player = nullptr;
    TestEnemy* shooter = nullptr;
};

TEST_F(PlayerTest, TargetIsClampedAndReachedAtMoveSpeed) {
    player->SetNextPosition({-50, 900}, false);
    EXPECT_EQ(player->GetNextPosition(), gx::Pt(0, 800));
    // The clamped target is already (0, 800), so asking for that point again reports no change.
    EXPECT_FALSE(player->SetNextPosition({0, 800}, false));
    player->SetPos({0, 0});
    player->SetNextPosition({300, 0}, false);
    std::vector<float> xs;
    for (int i = 0; i < 5; ++i) {
        Objs()->Tick(1.0f / 60);
        xs.push_back(player->Pos().x);
    }
    // Each tick moves 90 px. From 270 a full step would reach 360, so the fourth tick stops at the
    // target 300 and the fifth stays there.
    EXPECT_EQ(xs, (std::vector<float>{90, 180, 270, 300, 300}));
}

TEST_F(PlayerTest, EnergyAbsorbsHitsAndEveryFifthLowersTheLevel) {
    struct Case {
        int startLevel, hits, level, absorbed;
    } cases[] = {{3, 4, 3, 4}, {3, 5, 2, 0}, {1, 5, 1, 0}};
    for (const auto& c : cases) {
        // A new plane for each case starts again at level 1 with no absorbed hits; the old pointer
        // is not used after the removal.
        player->RemoveFromList();
        player = MakePlayer(1);
        PutStock(ITEM_NUM_ENERGY, 10);
        // Levels are climbed one by one from 2; a start level of 1 skips the loop.
        for (int lv = 2; lv <= c.startLevel; ++lv) player->SetLevel(lv, false);
        for (int h = 0; h < c.hits; ++h) Hit();
        EXPECT_EQ(player->GetLevel(), c.level) << c.startLevel << "/" << c.hits;
        // The fifth hit sets the count back to 0: from level 3, four hits leave level 3 and count
        // 4, five leave level 2 and count 0. At level 1 the count restarts too, but the level
        // cannot drop further.
        EXPECT_EQ(player->GetAbsorbedHits(), c.absorbed);
        EXPECT_EQ(Stock(ITEM_NUM_ENERGY), 10 - c.hits);  // one charge per absorbed hit
        EXPECT_FALSE(player->IsDead());
    }
}

TEST_F(PlayerTest, ASpareLifeRevivesAndHitsDuringTheReviveAreIgnored) {
    PutStock(ITEM_NUM_LIFE, 1);
    Hit();
    // With no energy to absorb it, the hit takes the one spare life instead of killing the plane.
    EXPECT_FALSE(player->IsDead());
    EXPECT_EQ(player->GetState(), eSelfPlaneStateRevive);
    EXPECT_EQ(Stock(ITEM_NUM_LIFE), 0);
    Hit();  // ignored while reviving: no death
    EXPECT_FALSE(player->IsDead());
    rig->Step(12);  // the revive animation (10 frames) ends: back to normal flight
    EXPECT_EQ(player->GetState(), eSelfPlaneStateNormal);
}

TEST_F(PlayerTest, WithoutEnergyOrLivesThePlaneDiesOnce) {
    Hit();
    EXPECT_TRUE(player->IsDead());
    // The log is not cleared between the hits, so the cues are counted after the death and again
    // after two more hits; equal totals mean the dead plane did not play its death again.
    size_t cues = 0;
    for (const auto& c : rig->Audio().Calls()) cues += c.find("Eft_selfDie") != std::string::npos;
    Hit();
    Hit();
    size_t after = 0;
    for (const auto& c : rig->Audio().Calls()) after += c.find("Eft_selfDie") != std::string::npos;
    EXPECT_EQ(after, cues);
    // A dead plane is no target any more.
    std::vector<GBaseObj*> out;
    Objs()->FindObjByCrashType(1, out);
    EXPECT_TRUE(out.empty());
    // Called directly, the revive works on a dead plane even though the life stock is empty.
    player->Revive(false);
    EXPECT_FALSE(player->IsDead());
    EXPECT_EQ(player->GetLevel(), 1);
}

TEST_F(PlayerTest, HitsOffScreenOrBeforeTheTutorialStepAreIgnored) {
    // A save whose tutorial step 8 is not yet done.
    gx::Prefs::Get().SetInt("game_guide", eGuideIndexAll & ~eGuideIndex04);
    // The save manager has to load again to take up the changed guide bits.
    GSingleton<GSaveManager>::Instance()->LoadInit();
    Hit();
    EXPECT_FALSE(player->IsDead());
    test_support::FinishTutorial();
    // The tutorial is finished by now, so it is no longer the reason for this refusal.
    EXPECT_FALSE(player->BeHurted(0, nullptr));
    player->SetPos({-10, 100});
    player->SetNextPosition({-10, 100}, true);
    Hit();
    EXPECT_FALSE(player->IsDead());
}

TEST_F(PlayerTest, LevelOneEmittersPerPlaneTypeAndDamageUsesTheAttackFactor) {
    test_support::SetUpgradeLevel(STRONG_ATK, 1);  // +20 %
    struct Case {
        int type;
        size_t emitters;
    } cases[] = {{1, 6}, {2, 9}, {3, 1}, {4, 4}};
    for (const auto& c : cases) {
        GSelfPlane* p = MakePlayer(c.type);
        // Emitters are counted by owner, since the list can hold those of other planes too.
        size_t n = 0;
        for (GBulletUnion* u : Bullets()->GetUnionList()) n += u->GetOwner() == p;
        EXPECT_EQ(n, c.emitters) << c.type;
        p->RemoveFromList();
    }
    GSelfPlane* p = MakePlayer(1);
    EXPECT_FLOAT_EQ(p->GetSlefAtkModulus(), 1.2f);
    GBulletUnion* first = nullptr;
    for (GBulletUnion* u : Bullets()->GetUnionList())
        if (u->GetOwner() == p && u->GetIndex() == BULLET_11) first = u;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetAtk(), 6);  // int(88 × 0.06 × 1.2) = int(6.336)
    EXPECT_EQ(GSelfPlane::AtkByType(2), 120);
    EXPECT_EQ(GSelfPlane::AtkByType(4), 180);
    // Type 5 lies past the four types above; it and a null parent both give null instead of a
    // plane.
    EXPECT_EQ(GSelfPlane::Create(root, 90, static_cast<eSelfPlaneType>(5), {}), nullptr);
    EXPECT_EQ(GSelfPlane::Create(nullptr, 90, eSelfPlaneType01, {}), nullptr);
}
}  // namespace

namespace {
TEST_F(PlayerTest, EntranceFlightEndsOneFrameAfterArrivalAndRunsOnceAtATime) {
    EXPECT_TRUE(player->InitEnter());
    EXPECT_FALSE(player->InitEnter());
    EXPECT_EQ(player->Pos(), gx::Pt(240, -200));
    EXPECT_EQ(player->GetNextPosition(), gx::Pt(240, 300));
    int frames = 0;
    // At 90 px a frame, five ticks cover 450 px and the sixth the last 50. The limit of 20 ends
    // the loop if the flag never clears.
    while (player->IsEntering() && frames < 20) {
        Objs()->Tick(1.0f / 60);
        ++frames;
    }
    EXPECT_EQ(frames, 7);  // 500 px: arrives on the 6th frame, the flag clears on the 7th
}

TEST_F(PlayerTest, APlaneWhoseArmatureCannotBeBuiltIsNotCreated) {
    // The purge comes after SetUp, whose own player still needed its armature.
    gx::PuppetStore::Purge();
    size_t planes = Objs()->GetPlaneList().size();
    EXPECT_EQ(GSelfPlane::Create(root, 90, eSelfPlaneType02, {240, 200}), nullptr);
    EXPECT_EQ(Objs()->GetPlaneList().size(), planes);
    EXPECT_TRUE(rig->Logged("GSelfPlane::Create armature [plane_02] error"));
}
}  // namespace
