// The player plane: clamped targets, movement at its speed, energy, lives, death and revive.
#include "game/battle/battle_core_rig.h"

namespace {
using battle_core::BattleTest;
using battle_core::TestEnemy;

class PlayerTest : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        auto& l = GBattleLinks::Get();
        l.getItemNum = [this](int i) { return stock[i]; };
        l.addItemNum = [this](int i, int d, bool) { stock[i] += d; };
        l.useItemByIndex = [this](int i) {
            if (stock[i] <= 0) return false;
            --stock[i];
            if (i == ITEM_NUM_LIFE && player) player->Revive(true);
            return true;
        };
        player = MakePlayer(1);
        Bullets()->RemoveFromBulletUnionList(player);
        shooter = TestEnemy::Make(root, {240, 500}, 10);
    }
    // An enemy bullet that lands on the player this frame.
    void Hit() {
        GBaseBullet* b = GLineBullet::Create("Bullet_101.png", shooter, BULLET_101);
        b->GetTextureNode()->SetPos(player->Pos());
        b->SetNextPoint(player->Pos());
        b->SetAtk(100);
        Bullets()->Tick(1.0f / 60);
    }
    int stock[5] = {0, 0, 0, 0, 0};
    GSelfPlane* player = nullptr;
    TestEnemy* shooter = nullptr;
};

TEST_F(PlayerTest, TargetIsClampedAndReachedAtMoveSpeed) {
    player->SetNextPosition({-50, 900}, false);
    EXPECT_EQ(player->GetNextPosition(), gx::Pt(0, 800));
    EXPECT_FALSE(player->SetNextPosition({0, 800}, false));
    player->SetPos({0, 0});
    player->SetNextPosition({300, 0}, false);
    std::vector<float> xs;
    for (int i = 0; i < 5; ++i) {
        Objs()->Tick(1.0f / 60);
        xs.push_back(player->Pos().x);
    }
    EXPECT_EQ(xs, (std::vector<float>{90, 180, 270, 300, 300}));
}

TEST_F(PlayerTest, EnergyAbsorbsHitsAndEveryFifthLowersTheLevel) {
    struct Case {
        int startLevel, hits, level, absorbed;
    } cases[] = {{3, 4, 3, 4}, {3, 5, 2, 0}, {1, 5, 1, 0}};
    for (const auto& c : cases) {
        player->RemoveFromList();
        player = MakePlayer(1);
        stock[ITEM_NUM_ENERGY] = 10;
        for (int lv = 2; lv <= c.startLevel; ++lv) player->SetLevel(lv, false);
        for (int h = 0; h < c.hits; ++h) Hit();
        EXPECT_EQ(player->GetLevel(), c.level) << c.startLevel << "/" << c.hits;
        EXPECT_EQ(player->GetAbsorbedHits(), c.absorbed);
        EXPECT_EQ(stock[ITEM_NUM_ENERGY], 10 - c.hits);  // one charge per absorbed hit
        EXPECT_FALSE(player->IsDead());
    }
}

TEST_F(PlayerTest, ASpareLifeRevivesAndHitsDuringTheReviveAreIgnored) {
    stock[ITEM_NUM_LIFE] = 1;
    Hit();
    EXPECT_FALSE(player->IsDead());
    EXPECT_EQ(player->GetState(), eSelfPlaneStateRevive);
    EXPECT_EQ(stock[ITEM_NUM_LIFE], 0);
    Hit();  // ignored while reviving: no death
    EXPECT_FALSE(player->IsDead());
    rig->Step(12);  // the revive animation (10 frames) ends: back to normal flight
    EXPECT_EQ(player->GetState(), eSelfPlaneStateNormal);
}

TEST_F(PlayerTest, WithoutEnergyOrLivesThePlaneDiesOnce) {
    Hit();
    EXPECT_TRUE(player->IsDead());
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
    player->Revive(false);
    EXPECT_FALSE(player->IsDead());
    EXPECT_EQ(player->GetLevel(), 1);
}

TEST_F(PlayerTest, HitsOffScreenOrBeforeTheTutorialStepAreIgnored) {
    GBattleLinks::Get().isFinishedGuide = [](int g) { return g != 8; };
    Hit();
    EXPECT_FALSE(player->IsDead());
    GBattleLinks::Get().isFinishedGuide = [](int) { return true; };
    EXPECT_FALSE(player->BeHurted(0, nullptr));
    player->SetPos({-10, 100});
    player->SetNextPosition({-10, 100}, true);
    Hit();
    EXPECT_FALSE(player->IsDead());
}

TEST_F(PlayerTest, LevelOneEmittersPerPlaneTypeAndDamageUsesTheAttackFactor) {
    GBattleLinks::Get().atkByStrong = [] { return 20; };
    struct Case {
        int type;
        size_t emitters;
    } cases[] = {{1, 6}, {2, 9}, {3, 1}, {4, 4}};
    for (const auto& c : cases) {
        GSelfPlane* p = MakePlayer(c.type);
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
    while (player->IsEntering() && frames < 20) {
        Objs()->Tick(1.0f / 60);
        ++frames;
    }
    EXPECT_EQ(frames, 7);  // 500 px: arrives on the 6th frame, the flag clears on the 7th
}

TEST_F(PlayerTest, APlaneWhoseArmatureCannotBeBuiltIsNotCreated) {
    gx::PuppetStore::Purge();
    size_t planes = Objs()->GetPlaneList().size();
    EXPECT_EQ(GSelfPlane::Create(root, 90, eSelfPlaneType02, {240, 200}), nullptr);
    EXPECT_EQ(Objs()->GetPlaneList().size(), planes);
    EXPECT_TRUE(rig->Logged("GSelfPlane::Create armature [plane_02] error"));
}
}  // namespace
