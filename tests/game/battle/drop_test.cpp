// Drops and pickups: a kill drops exactly its row, the gems fly out, home in on the player and reach the
// gem stock; the level-up item bounces back into the screen and raises the weapon; pool entries recycle.
#include "game/battle/battle_world.h"

namespace battle_world {
namespace {

using Drops = World;

std::vector<GItemGem*> LiveGems() {
    std::vector<GItemGem*> out;
    for (GBaseItem* i : GSingleton<GDropManager>::Instance()->GetLiveList())
        if (auto* g = dynamic_cast<GItemGem*>(i)) out.push_back(g);
    return out;
}

TEST_F(Drops, AKillDropsItsRowAndThePickupsReachTheGemStock) {
    SetStocks(1000, 0, 0, 0, 0);
    drops()->StartInit();
    GSelfPlane* player = MakePlayer(1, {240, 200});
    ASSERT_NE(player, nullptr);
    Target* enemy = Target::Make(enemyLayer, {300, 600}, false, 1);  // row 1: 3, 2, 0, 1 gems
    enemy->Die();

    std::vector<GItemGem*> gems = LiveGems();
    ASSERT_EQ(gems.size(), 6u);
    int value = 0;
    for (GItemGem* g : gems) {
        value += g->GetValue();
        // Spread 50 for six gems: up and to the right, at most 0.03 × 50 and 0.04 × 50 pixels a frame.
        EXPECT_GE(g->GetSpeedX(), 0);
        EXPECT_LT(g->GetSpeedX(), 1.5f);
        EXPECT_GE(g->GetSpeedY(), 0);
        EXPECT_LT(g->GetSpeedY(), 2.0f);
        EXPECT_GE(g->GetTime(), 50);
        EXPECT_LT(g->GetTime(), 80);
        EXPECT_EQ(g->GetTextureNode()->Parent(), propBatch);
        gx::Pt w = g->GetTextureNode()->WorldPos();
        EXPECT_FLOAT_EQ(w.x, 300);
        EXPECT_FLOAT_EQ(w.y, 600);
    }
    EXPECT_EQ(value, 123);
    EXPECT_EQ(drops()->GemPoolSize(), 200u);  // taken from the pool made at start-up

    // Free flight (at most 79 frames), then 30 px a frame towards the plane: all are picked up.
    for (int f = 0; f < 200 && !drops()->GetLiveList().empty(); ++f) Frame();
    EXPECT_TRUE(drops()->GetLiveList().empty());
    EXPECT_EQ(items()->GetItemNum(ITEM_NUM_GEM), 1123);
    EXPECT_EQ(items()->GetGemsThisStage(), 123);
    EXPECT_EQ(save()->GetPropNum(ITEM_NUM_GEM), 1000);  // saved only by the results screen
    EXPECT_TRUE(SoundPlayed("Eft_addItemGem.ogg"));

    // Picked-up entries go back to the pool on a release frame; their sprites leave the scene.
    Frame(5);
    EXPECT_TRUE(drops()->GetDeadList().empty());
    EXPECT_EQ(drops()->IdleGems(), 200u);
    EXPECT_TRUE(propBatch->Kids().empty());
}

TEST_F(Drops, TheRowDecidesCountsAndSpreadAndABossGemFliesLonger) {
    MakePlayer();
    struct Case {
        int row;
        size_t gems;
        int value;
    };
    // Row 2: 50 gems (spread 300); row 3 has negative counts, read as none; row 4 and a missing row: none.
    for (Case c : {Case{2, 50, 50}, Case{3, 2, 20}, Case{4, 0, 0}, Case{99, 0, 0}}) {
        drops()->Reset();
        drops()->SetParent(propBatch);
        drops()->CreateProp(c.row, nullptr, {100, 100});
        std::vector<GItemGem*> gems = LiveGems();
        EXPECT_EQ(gems.size(), c.gems) << c.row;
        int value = 0;
        float maxX = 0;
        for (GItemGem* g : gems) {
            value += g->GetValue();
            maxX = std::max(maxX, g->GetSpeedX());
        }
        EXPECT_EQ(value, c.value) << c.row;
        if (c.row == 2) {
            EXPECT_GT(maxX, 1.5f);  // more than spread 50 can give
            EXPECT_LE(maxX, 8.985f);
        }
    }
    for (auto [n, s] :
         std::vector<std::pair<long long, int>>{{0, 50}, {9, 50}, {10, 100}, {49, 250}, {50, 300}})
        EXPECT_EQ(GDropManager::SpreadOf(n), s) << n;

    drops()->Reset();
    drops()->SetParent(propBatch);
    Target* boss = Target::Make(enemyLayer, {240, 600}, true, 2);
    drops()->CreateProp(2, boss, boss->WorldPos());
    int shortest = 1000, longest = 0;
    for (GItemGem* g : LiveGems()) {
        shortest = std::min(shortest, g->GetTime());
        longest = std::max(longest, g->GetTime());
    }
    EXPECT_GE(shortest, 60);
    EXPECT_LT(longest, 180);
    EXPECT_GE(longest, 80);  // 50 draws from 60 … 179 reach beyond an ordinary gem's 79
}

TEST_F(Drops, TheLevelUpItemComesBackFromOffScreenAndRaisesTheWeapon) {
    GSelfPlane* player = MakePlayer(1, {240, 200});
    Target* enemy =
        Target::Make(enemyLayer, {-100, 900});  // off screen in x and y: the bomb can kill it there
    drops()->CreateItemLvUp(DROP_BULLET_UP, enemy);
    ASSERT_EQ(drops()->GetLiveList().size(), 1u);
    GBaseItem* item = drops()->GetLiveList().front();
    EXPECT_EQ(item->GetItemType(), DROP_BULLET_UP);
    EXPECT_NEAR(std::hypot(item->GetSpeedX(), item->GetSpeedY()), 3.0f, 1e-4);

    // Keep the player out of reach until the item is inside the screen.
    player->SetPos({240, -500});
    player->SetNextPosition({240, -500}, true);
    bool cameIn = false;
    for (int f = 0; f < 2000 && !cameIn; ++f) {
        Frame();
        gx::Pt w = item->GetTextureNode()->WorldPos();
        cameIn = w.x >= 0 && w.x <= 480 && w.y >= 0 && w.y <= 800;
    }
    ASSERT_TRUE(cameIn);
    for (int f = 0; f < 600; ++f) {  // it never leaves again
        Frame();
        gx::Pt w = item->GetTextureNode()->WorldPos();
        ASSERT_TRUE(w.x >= -3 && w.x <= 483 && w.y >= -3 && w.y <= 803) << f;
    }
    EXPECT_FALSE(item->IsDead());

    // At a corner only x turns.
    item->GetTextureNode()->SetPos({-1, 801});
    item->SetSpeed(-2, 2);
    item->Tick(0);
    EXPECT_EQ(item->GetSpeedX(), 2);
    EXPECT_EQ(item->GetSpeedY(), 2);

    // Picked up inside twice the player's hit box.
    player->SetPos({240, 400});
    player->SetNextPosition({240, 400}, true);
    item->GetTextureNode()->SetPos({279, 439});
    item->SetSpeed(0, 0);
    ASSERT_EQ(player->GetLevel(), 1);
    Frame();
    EXPECT_TRUE(item->IsDead());
    EXPECT_EQ(player->GetLevel(), 2);
    EXPECT_TRUE(SoundPlayed("Eft_addItemBltUp.ogg"));
}

TEST_F(Drops, PoolsGrowWhenDryAndAResetReturnsItemsInPlay) {
    drops()->StartInit();
    for (int i = 0; i < 250; ++i) drops()->CreatePropByBullet({100, 100}, DROP_GEM_1, 1);
    drops()->CreatePropByBullet({100, 100}, DROP_BULLET_UP, 1);  // not a gem kind: ignored
    drops()->CreatePropByBullet({100, 100}, -1, 1);
    EXPECT_EQ(drops()->GetLiveList().size(), 250u);
    EXPECT_EQ(drops()->GemPoolSize(), 400u);  // one batch of 200 added
    EXPECT_EQ(drops()->IdleGems(), 150u);

    drops()->Reset();
    EXPECT_TRUE(drops()->GetLiveList().empty());
    EXPECT_EQ(drops()->IdleGems(), 400u);
    EXPECT_EQ(drops()->GetParent(), nullptr);
    // With no parent nothing is made; a new battle's parent takes the recycled sprites.
    drops()->CreatePropByBullet({100, 100}, DROP_GEM_2, 10);
    EXPECT_TRUE(drops()->GetLiveList().empty());
    gx::Visual* next = Node(root, 7);
    drops()->SetParent(next);
    drops()->CreatePropByBullet({100, 100}, DROP_GEM_2, 10);
    ASSERT_EQ(drops()->GetLiveList().size(), 1u);
    EXPECT_EQ(drops()->GetLiveList()[0]->GetTextureNode()->Parent(), next);
}

}  // namespace
}  // namespace battle_world
