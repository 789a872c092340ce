// The bullet registry's hit grid finds, for any point, the same plane a walk over the whole candidate
// list would: the first in registry order whose box holds the point (edges included), skipping planes
// that died and boxes of no size. Checked against that walk on random fields and on every box edge, and
// through a battle frame where overlapping enemies compete for one bullet.
#include <random>

#include "Bullet/GLineBullet.h"
#include "game/battle/battle_core_rig.h"

namespace battle_core {
namespace {

const GBulletManager::Candidate* Walk(const std::vector<GBulletManager::Candidate>& list, gx::Pt w) {
    for (const auto& c : list)
        if (c.box.Contains(w) && !(c.box.w == 0 && c.box.h == 0) && !c.obj->IsDead()) return &c;
    return nullptr;
}

TEST_F(BattleTest, TheHitGridFindsWhatAWalkOverEveryBoxFinds) {
    std::mt19937 rng(20270102);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    struct Field {
        int planes;
        float spread;  // how far apart they stand
        float size;    // the largest box side
    };
    // One plane, a dense crowd of overlapping boxes, a sparse crowd across and beyond the screen.
    for (const Field f : {Field{1, 10, 60}, Field{40, 120, 90}, Field{200, 900, 30}, Field{300, 3000, 200}}) {
        SCOPED_TRACE(::testing::Message() << f.planes << " planes");
        std::vector<TestEnemy*> enemies;
        for (int i = 0; i < f.planes; ++i) {
            TestEnemy* e =
                TestEnemy::Make(root, {240 + uni(-f.spread, f.spread), 400 + uni(-f.spread, f.spread)}, 10);
            int kind = (i + 3) % 7;  // now and then a box of no size, a flat one, or a plane that dies
            e->SetCrashSize(kind == 0   ? gx::Extent{0, 0}
                            : kind == 1 ? gx::Extent{0, uni(1, f.size)}
                                        : gx::Extent{uni(1, f.size), uni(1, f.size)});
            enemies.push_back(e);
        }
        const auto& list = Bullets()->Candidates(12);  // the planes on the screen
        ASSERT_FALSE(list.empty());
        for (size_t i = 0; i < enemies.size(); ++i)  // some die after the list was made, as within a pass
            if ((i + 3) % 7 == 2) enemies[i]->Die();
        std::vector<gx::Pt> points;
        for (const auto& c : list) {  // every corner and edge midpoint, and just inside and outside them
            const gx::Box& b = c.box;
            for (float fx : {0.0f, 0.5f, 1.0f})
                for (float fy : {0.0f, 0.5f, 1.0f}) {
                    gx::Pt p{fx == 1 ? b.x + b.w : b.x + b.w * fx, fy == 1 ? b.y + b.h : b.y + b.h * fy};
                    points.push_back(p);
                    points.push_back({std::nextafter(p.x, -1e9f), std::nextafter(p.y, 1e9f)});
                    points.push_back({std::nextafter(p.x, 1e9f), std::nextafter(p.y, -1e9f)});
                }
        }
        for (int i = 0; i < 20000; ++i)
            points.push_back({240 + uni(-1.2f * f.spread - 100, 1.2f * f.spread + 100),
                              400 + uni(-1.2f * f.spread - 100, 1.2f * f.spread + 100)});
        int held = 0;
        for (gx::Pt p : points) {
            const auto* expected = Walk(list, p);
            ASSERT_EQ(Bullets()->FirstHolding(12, list, p), expected) << "at (" << p.x << ", " << p.y << ")";
            held += expected != nullptr;
        }
        EXPECT_GT(held, 0);
        for (TestEnemy* e : enemies) e->RemoveFromList();
    }
}

TEST_F(BattleTest, ABulletOverOverlappingEnemiesHurtsTheFirstInRegistryOrder) {
    MakePlayer();
    TestEnemy* first = TestEnemy::Make(root, {240, 600}, 100);
    TestEnemy* second = TestEnemy::Make(root, {250, 610}, 100);  // overlaps the first
    std::vector<TestEnemy*> crowd;
    for (int i = 0; i < 60; ++i) crowd.push_back(TestEnemy::Make(root, {20.0f + 7 * i, 760}, 100));
    GBaseBullet* b = GLineBullet::Create("Bullet_11.png", Objs()->GetSelfPlane(), BULLET_11);
    ASSERT_NE(b, nullptr);
    b->GetTextureNode()->SetPos({245, 605});
    b->SetNextPoint({245, 605});
    b->SetAtk(5);
    BattleFrame();
    EXPECT_EQ(first->hits, 1);
    EXPECT_EQ(second->hits, 0);
    for (TestEnemy* e : crowd) EXPECT_EQ(e->hits, 0);
}

}  // namespace
}  // namespace battle_core
