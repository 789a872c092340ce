// The straight bullets' flight from the registry's arrays: every bullet ends where its own frame would
// have put it, and a hit that moves the battle mid-walk moves the hit tests of the bullets after it.
#include <algorithm>
#include <cmath>

#include "game/battle/battle_core_rig.h"

namespace {
using battle_core::BattleTest;
using battle_core::TestEnemy;

// One frame of a straight bullet as its own code flies it: towards the aim by its speed, onto the aim
// when that close, then the acceleration.
struct OwnFlight {
    gx::Pt p, aim;
    float speed, accel;
    int accelFrames;
    void Frame() {
        if (!(p == aim)) {
            gx::Pt d = aim - p;
            float len = d.Len();
            p = len <= speed ? aim : p + d * (speed / len);
        }
        if (accelFrames > 0) {
            speed += accel;
            --accelFrames;
        }
    }
};

TEST_F(BattleTest, StraightBulletsEndWhereTheirOwnFrameWouldPutThem) {
    GSelfPlane* player = MakePlayer(1, {240, 100});
    Bullets()->RemoveFromBulletUnionList(player);  // no fire of its own
    // More bullets than one vector of the loop holds, so that whole vectors and the rest both run.
    const OwnFlight cases[] = {
        {{100, 300}, {100, 600}, 7.5f, 0, 0},      // straight up
        {{120, 300}, {133, 317}, 3, 0, 0},         // reaches its aim and stays there
        {{140, 300}, {140, 300}, 5, 0, 0},         // at its aim from the start
        {{160, 300}, {460, 700}, 0, 0, 0},         // no speed
        {{180, 300}, {0.1f, 299.3f}, 2.7f, 0, 0},  // diagonal, odd numbers
        {{200, 300}, {200, 700}, 1, 0.25f, 30},    // accelerating for 30 frames
        {{220, 300}, {220, 700}, 6, -0.5f, 20},    // slowing down past zero: it turns back
        {{240, 400}, {300, 401}, 12, 0, 0},        // overshoot on the first frame
        {{260, 300}, {-3000, 3000}, 4.4f, 1e-3f, 1 << 20},
        {{280, 300}, {280.0001f, 300}, 9, 0, 0},  // a hair's breadth away
        {{300, 350}, {310, 350}, -2, 0, 0},       // a negative speed moves away from the aim
    };
    std::vector<GBaseBullet*> bullets;
    std::vector<OwnFlight> expect(std::begin(cases), std::end(cases));
    for (const OwnFlight& c : cases) {
        GBaseBullet* b = GLineBullet::Create("Bullet_11.png", player, BULLET_11);
        ASSERT_NE(b, nullptr);
        b->GetTextureNode()->SetPos(c.p);
        b->SetNextPoint(c.aim);
        b->SetSpeed(c.speed);
        b->SetAccel(c.accel, c.accelFrames);
        bullets.push_back(b);
    }
    for (int frame = 1; frame <= 60; ++frame) {
        BattleFrame();
        for (size_t i = 0; i < bullets.size(); ++i) {
            expect[i].Frame();
            SCOPED_TRACE(testing::Message() << "bullet " << i << " frame " << frame);
            ASSERT_FALSE(bullets[i]->IsDieOut());
            const gx::Pt at = bullets[i]->GetTextureNode()->Pos();
            ASSERT_EQ(at.x, expect[i].p.x);
            ASSERT_EQ(at.y, expect[i].p.y);
            ASSERT_EQ(bullets[i]->GetSpeed(), expect[i].speed);
            ASSERT_EQ(bullets[i]->GetAccelFrames(), expect[i].accelFrames);
        }
    }
}

// A kill that moves the bullets' parent during the walk (the screen shakes when a boss dies): the bullets
// after it are tested where they stand now, as their own frames would have tested them.
TEST_F(BattleTest, AHitThatMovesTheBattleMidWalkMovesTheLaterBulletsHitTests) {
    GSelfPlane* player = MakePlayer(1, {240, 100});
    Bullets()->RemoveFromBulletUnionList(player);
    GBaseBullet* shots[2];
    for (GBaseBullet*& b : shots) {
        b = GLineBullet::Create("Bullet_11.png", player, BULLET_11);
        ASSERT_NE(b, nullptr);
        b->GetTextureNode()->SetPos({100, 500});
        b->SetNextPoint({100, 500});  // standing still
        b->SetAtk(5);
    }
    BattleFrame();  // their first frame, nothing to hit yet
    TestEnemy* first = TestEnemy::Make(root, {100, 500}, 1);
    TestEnemy* second = TestEnemy::Make(root, {300, 500}, 10);
    first->onDie = [this](TestEnemy*) {
        parents[0]->SetPos({200, 0});
        Bullets()->InvalidatePassCache();
    };
    BattleFrame();
    EXPECT_EQ(first->hits, 1);
    EXPECT_EQ(second->hits, 1);  // the second shot stood at (300, 500) when the walk reached it
    EXPECT_TRUE(shots[0]->IsDieOut());
    EXPECT_TRUE(shots[1]->IsDieOut());
}

// A kill during the walk: the dead plane's bullets, before and after the killing shot in the list, are
// only marked there (the list keeps them until the walk's flush, which takes them out node and all), and
// a shot fired from inside the walk is appended and flown by the same walk.
TEST_F(BattleTest, BulletsRemovedOrFiredDuringTheWalkChangeTheListAtTheFlush) {
    GSelfPlane* player = MakePlayer(1, {240, 100});
    Bullets()->RemoveFromBulletUnionList(player);
    TestEnemy* target = TestEnemy::Make(root, {240, 500}, 1);
    auto shot = [](GBaseObj* owner, gx::Pt at, gx::Pt aim, float speed) {
        const bool mine = owner->IsSelfPlane();
        GBaseBullet* b = GLineBullet::Create(mine ? "Bullet_11.png" : "Bullet_101.png", owner,
                                             mine ? BULLET_11 : BULLET_101);
        b->GetTextureNode()->SetPos(at);
        b->SetNextPoint(aim);
        b->SetSpeed(speed);
        b->SetAtk(5);
        return b;
    };
    std::vector<GBaseBullet*> theirs;
    std::vector<gx::Ptr<gx::Visual>> theirNodes;
    for (int i = 0; i < 3; ++i)
        theirs.push_back(shot(target, {100.0f + 20 * i, 650}, {100.0f + 20 * i, 650}, 0));
    // Reaches the target's box (y 460 … 540) on its second frame, the first one flown from the arrays.
    GBaseBullet* killer = shot(player, {240, 440}, {240, 500}, 10);
    for (int i = 0; i < 2; ++i)
        theirs.push_back(shot(target, {300.0f + 20 * i, 650}, {300.0f + 20 * i, 650}, 0));
    for (GBaseBullet* b : theirs) theirNodes.emplace_back(b->GetTextureNode());
    GBaseBullet* fired = nullptr;
    size_t listedDuringWalk = 0;
    target->onDie = [&](TestEnemy* e) {
        Bullets()->RemoveFromBulletList(e, BULLET_INDEX_ALL, true);
        fired = shot(Objs()->GetSelfPlane(), {400, 300}, {400, 800}, 5);
        listedDuringWalk = Bullets()->GetBulletList().size();
    };
    BattleFrame();
    ASSERT_FALSE(target->IsDead());
    BattleFrame();
    ASSERT_TRUE(target->IsDead());
    EXPECT_EQ(listedDuringWalk, 7u);  // the killer, the target's five and the new shot: none gone yet
    ASSERT_NE(fired, nullptr);
    EXPECT_EQ(fired->GetTextureNode()->Pos(), gx::Pt(400, 305));  // flown in the walk it was fired in
    EXPECT_TRUE(killer->IsDieOut());
    const auto& list = Bullets()->GetBulletList();
    EXPECT_EQ(list, (std::vector<GBaseBullet*>{killer, fired}));
    for (const auto& n : theirNodes) EXPECT_EQ(n->Parent(), nullptr);  // out with their nodes
    for (GBaseBullet* b : Bullets()->GetDeadList()) EXPECT_EQ(std::count(theirs.begin(), theirs.end(), b), 0);
}

}  // namespace
