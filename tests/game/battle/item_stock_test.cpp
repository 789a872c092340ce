// The stocks: caps, saving, the use of each prop in battle, the battle snapshot a lost battle returns
// to, and the use records.
#include "game/battle/battle_world.h"

namespace battle_world {
namespace {

using Items = World;

TEST_F(Items, StocksStayWithinTheirCapsAndSaveOnlyWhenAsked) {
    SetStocks(100, 1, 2, 3, 4);
    items()->AddItemNum(ITEM_NUM_BLAST, 5000, true);
    EXPECT_EQ(items()->GetItemNum(ITEM_NUM_BLAST), 999);
    EXPECT_EQ(save()->GetPropNum(ITEM_NUM_BLAST), 999);
    items()->AddItemNum(ITEM_NUM_GEM, INT32_MAX, false);  // no overflow past the gem cap
    EXPECT_EQ(items()->GetItemNum(ITEM_NUM_GEM), INT32_MAX);
    EXPECT_EQ(save()->GetPropNum(ITEM_NUM_GEM), 100);
    items()->AddItemNum(ITEM_NUM_GEM, -INT32_MAX, true);
    EXPECT_EQ(items()->GetItemNum(ITEM_NUM_GEM), 0);
    for (int bad : {-1, 5, 99}) {
        items()->AddItemNum(bad, 7, true);
        items()->AddTmpItemNum(bad, 7);
        EXPECT_EQ(items()->GetItemNum(bad), 0);
        EXPECT_EQ(items()->GetUsedItemNum(bad), 0);
    }
    items()->AddTmpItemNum(ITEM_NUM_LIFE, 5000);
    EXPECT_EQ(items()->GetTmpItemNum(ITEM_NUM_LIFE), 999);

    // The stocks mirror the save store, apart from what the battle added without saving.
    items()->AddItemNum(ITEM_NUM_GEM, 40, false);
    save()->SavePropNum(ITEM_NUM_GEM, 300);
    save()->SavePropNum(ITEM_NUM_LIFE, 7);
    EXPECT_EQ(items()->GetItemNum(ITEM_NUM_GEM), 340);
    EXPECT_EQ(items()->GetItemNum(ITEM_NUM_LIFE), 7);
    items()->AddItemNum(ITEM_NUM_GEM, 10, true);
    EXPECT_EQ(save()->GetPropNum(ITEM_NUM_GEM), 350);
}

TEST_F(Items, EachPropDoesItsWorkAndIsSpentOnce) {
    SetStocks(0, 1, 1, 1, 1);
    // Without a player plane nothing is used.
    EXPECT_FALSE(items()->UseItemByIndex(ITEM_NUM_ENERGY));
    GSelfPlane* player = MakePlayer(1);
    rig->Audio().ClearCalls();

    EXPECT_TRUE(items()->UseItemByIndex(ITEM_NUM_ENERGY));
    EXPECT_EQ(player->GetLevel(), 2);
    EXPECT_TRUE(SoundPlayed("Eft_useItemEnergy.ogg"));

    EXPECT_TRUE(items()->UseItemByIndex(ITEM_NUM_PLANE_HELP));
    GEffect* help = player->GetSelfPlaneEffect(eEffectIndexPlaneHelp);
    ASSERT_NE(dynamic_cast<GPHelpEffect*>(help), nullptr);
    EXPECT_EQ(help->GetNode()->Parent(), effectLayer);
    EXPECT_FLOAT_EQ(help->GetNode()->Pos().x, 240);
    EXPECT_FLOAT_EQ(help->GetNode()->Pos().y, 0);
    EXPECT_TRUE(SoundPlayed("Eft_useItemHelp.ogg"));

    EXPECT_TRUE(items()->UseItemByIndex(ITEM_NUM_BLAST));
    GEffect* bomb = player->GetSelfPlaneEffect(eEffectIndexBlast);
    ASSERT_NE(dynamic_cast<GBlastEffect*>(bomb), nullptr);
    EXPECT_FLOAT_EQ(bomb->GetNode()->Pos().y, 400);
    EXPECT_TRUE(SoundPlayed("Eft_useItemBlast.ogg"));

    EXPECT_TRUE(items()->UseItemByIndex(ITEM_NUM_LIFE));
    EXPECT_EQ(player->GetState(), eSelfPlaneStateRevive);
    EXPECT_EQ(player->GetLevel(), 1);  // a revive starts again at level 1
    // The revive's refill: one support plane, one bomb, energy upgrade + 1 energy.
    EXPECT_EQ(items()->GetItemNum(ITEM_NUM_PLANE_HELP), 1);
    EXPECT_EQ(items()->GetItemNum(ITEM_NUM_BLAST), 1);
    EXPECT_EQ(items()->GetItemNum(ITEM_NUM_ENERGY), 1);
    EXPECT_EQ(items()->GetItemNum(ITEM_NUM_LIFE), 0);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(items()->GetUsedItemNum(i), 1) << i;
        EXPECT_EQ(save()->GetPropNum(i), items()->GetItemNum(i)) << i;
    }

    // An empty stock does nothing and plays nothing.
    rig->Audio().ClearCalls();
    EXPECT_FALSE(items()->UseItemByIndex(ITEM_NUM_LIFE));
    EXPECT_FALSE(items()->UseItemByIndex(ITEM_NUM_GEM));
    EXPECT_TRUE(rig->Audio().Calls().empty());
    // The energy test of a hit spends nothing.
    EXPECT_TRUE(items()->UseItemEnergy(false));
    EXPECT_EQ(items()->GetItemNum(ITEM_NUM_ENERGY), 1);
    EXPECT_EQ(items()->GetUsedItemNum(ITEM_NUM_ENERGY), 1);
}

TEST_F(Items, APropWhoseEffectCannotBeMadeIsNotSpent) {
    SetStocks(0, 0, 2, 2, 0);
    MakePlayer(1);
    gx::PuppetStore::Purge();  // no support or bomb animation
    EXPECT_FALSE(items()->UseItemByIndex(ITEM_NUM_PLANE_HELP));
    EXPECT_FALSE(items()->UseItemByIndex(ITEM_NUM_BLAST));
    EXPECT_EQ(items()->GetItemNum(ITEM_NUM_PLANE_HELP), 2);
    EXPECT_EQ(items()->GetItemNum(ITEM_NUM_BLAST), 2);
    EXPECT_EQ(items()->GetUsedItemNum(ITEM_NUM_BLAST), 0);
}

TEST_F(Items, ALostBattleGoesBackToItsSnapshotKeepingTheGrants) {
    SetStocks(500, 0, 0, 3, 0);
    MakePlayer(1);
    ASSERT_TRUE(items()->UseItemByIndex(ITEM_NUM_BLAST));
    items()->AddItemNum(ITEM_NUM_GEM, 40, false);  // gems picked up
    EXPECT_EQ(items()->GetItemNum(ITEM_NUM_BLAST), 2);
    items()->ClearTmpItemNum();
    EXPECT_EQ(items()->GetItemNum(ITEM_NUM_BLAST), 3);
    EXPECT_EQ(items()->GetItemNum(ITEM_NUM_GEM), 500);
    EXPECT_EQ(save()->GetPropNum(ITEM_NUM_BLAST), 3);
    EXPECT_EQ(save()->GetPropNum(ITEM_NUM_GEM), 500);

    // A grant recorded in both the stock and the snapshot survives the restore.
    ASSERT_TRUE(items()->UseItemByIndex(ITEM_NUM_BLAST));
    items()->AddItemNum(ITEM_NUM_BLAST, 1, true);
    items()->AddTmpItemNum(ITEM_NUM_BLAST, 1);
    items()->ClearTmpItemNum();
    EXPECT_EQ(items()->GetItemNum(ITEM_NUM_BLAST), 4);
}

TEST_F(Items, UseRecordsCountEveryPropOnceAndTheResultsResetThem) {
    SetStocks(0, 0, 0, 0, 3);
    MakePlayer(1);
    ASSERT_TRUE(items()->UseItemByIndex(ITEM_NUM_ENERGY));
    ASSERT_TRUE(items()->UseItemByIndex(ITEM_NUM_ENERGY));
    items()->AddUsedItemNum(ITEM_NUM_LIFE, 1, true);  // a bought revive is recorded at once
    EXPECT_EQ(save()->GetAchRecord(SAT_USE_LIFE), 1);
    items()->AddUsedItemNum(ITEM_NUM_LIFE, 0, true);
    items()->AddUsedItemNum(ITEM_NUM_GEM, 5, true);
    items()->SaveAllItemUsedNums();
    EXPECT_EQ(save()->GetAchRecord(SAT_USE_LIFE), 1);
    EXPECT_EQ(save()->GetAchRecord(SAT_USE_ENERGY), 2);
    EXPECT_EQ(save()->GetDailyMissionRecord(SAT_USE_ENERGY), 2);
    EXPECT_EQ(save()->GetAchRecord(SAT_USE_BLAST), 0);
    items()->SaveAllItemUsedNums();  // nothing new
    EXPECT_EQ(save()->GetAchRecord(SAT_USE_ENERGY), 2);

    items()->AddGemNumChePits(30);
    game()->Reset();
    EXPECT_EQ(items()->GetUsedItemNum(ITEM_NUM_ENERGY), 0);
    EXPECT_EQ(items()->GetGemsThisStage(), 0);
}

}  // namespace
}  // namespace battle_world
