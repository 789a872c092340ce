// Upgrades: levels, gem costs, the effect values the battle reads, and the upgrade texts.
#include <gtest/gtest.h>

#include "Common/Common.h"
#include "support/assets_scope.h"
#include "Manager/GItemManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GStrongManager.h"
#include "gx/data.h"
#include "gx/sound.h"

namespace {

// Drives the upgrade manager against an in-memory store and checks each result in three places:
// the manager's answer, the save manager's counts and the raw store keys. Every test begins with
// no managers alive, so the first call to Strong() or Save() builds one from whatever the store
// then holds. Paid upgrades take gems through the save manager, while the by-index and reward
// calls raise levels without gems, which lets tests reach a level cheaply. A recording sound
// device stands in for real audio.
class UpgradePrices : public ::testing::Test {
  protected:
    void SetUp() override {
        GSingletonRegistry::ResetForTests();
        gx::Prefs::Get().UseMemory();
        gx::Sound::Install(std::make_unique<gx::RecordingSound>());
    }
    void TearDown() override { GSingletonRegistry::ResetForTests(); }
    static GStrongManager* Strong() { return GSingleton<GStrongManager>::Instance(); }
    static GSaveManager* Save() { return GSingleton<GSaveManager>::Instance(); }
    // The downcast is valid only because SetUp installs a RecordingSound; a test that installs
    // another device must not call this.
    static gx::RecordingSound& Audio() { return static_cast<gx::RecordingSound&>(gx::Sound::Get()); }
};

// One gem below the price is refused with nothing taken, and exactly 800 succeeds and leaves 0.
// Success also writes the level to the store, counts one in both the achievement and daily
// records, and plays the success sound last.
TEST_F(UpgradePrices, BuyingALevelCostsExactlyItsGems) {
    Save()->SavePropNum(ITEM_NUM_GEM, 799);
    EXPECT_FALSE(Strong()->StartLevelUpStrongLv(STRONG_ATK));
    EXPECT_EQ(Strong()->GetLvByStrongLv(STRONG_ATK), 0);
    EXPECT_EQ(Save()->GetPropNum(ITEM_NUM_GEM), 799);
    Save()->SavePropNum(ITEM_NUM_GEM, 800);
    Audio().ClearCalls();
    EXPECT_TRUE(Strong()->StartLevelUpStrongLv(STRONG_ATK));
    EXPECT_EQ(Save()->GetPropNum(ITEM_NUM_GEM), 0);
    EXPECT_EQ(Strong()->GetLvByStrongLv(STRONG_ATK), 1);
    EXPECT_EQ(gx::Prefs::Get().GetInt("SL_atk"), 1);
    EXPECT_EQ(Save()->GetAchRecord(SAT_STRONG), 1);
    EXPECT_EQ(Save()->GetDailyMissionRecord(SAT_STRONG), 1);
    ASSERT_FALSE(Audio().Calls().empty());
    EXPECT_NE(Audio().Calls().back().find("Eft_strongSuccess.ogg"), std::string::npos);
}

// Each line gets a fresh 2000000 gems, more than the dearest total of 562000, so a refusal can
// only come from the level limit. The record is shared between lines: 7 lines of 10 levels give
// 70.
TEST_F(UpgradePrices, TenLevelsCostTheSumOfTheLine) {
    const int sums[STRONG_COUNT] = {277500, 449000, 315700, 562000, 228800, 237000, 430000};
    for (int k = 0; k < STRONG_COUNT; ++k) {
        Save()->SavePropNum(ITEM_NUM_GEM, 2000000);
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(Strong()->StartLevelUpStrongLv(k)) << k << " " << i;
        EXPECT_EQ(2000000 - Save()->GetPropNum(ITEM_NUM_GEM), sums[k]) << k;
        EXPECT_EQ(Strong()->GetCostByStrongLv(k), 0);
        EXPECT_FALSE(Strong()->CanStrongLvLvUp(k));
        EXPECT_FALSE(Strong()->StartLevelUpStrongLv(k));  // level 10: refused, nothing taken
        EXPECT_EQ(2000000 - Save()->GetPropNum(ITEM_NUM_GEM), sums[k]);
    }
    EXPECT_EQ(Save()->GetAchRecord(SAT_STRONG), 70);
    // The energy line gives one energy prop per level.
    EXPECT_EQ(Save()->GetPropNum(ITEM_NUM_ENERGY), 5 + 10);
}

TEST_F(UpgradePrices, EffectsByLevel) {
    GStrongManager* s = Strong();
    EXPECT_EQ(s->GetAtkByStrong(), 0);
    EXPECT_EQ(s->GetEruptionByStrong(), 0.0f);
    EXPECT_EQ(s->GetBlastByStrong(), std::make_pair(0, 0));
    EXPECT_EQ(s->GetFriendLvByStrong(), std::make_pair(0, 0));
    EXPECT_EQ(s->GetGemLvByStrong(), 0);
    EXPECT_EQ(s->GetPlaneHelpByStrong(), 0.0f);
    EXPECT_EQ(s->GetEnergyByStrong(), std::make_pair(0, 0));
    for (int k = 0; k < STRONG_COUNT; ++k)
        for (int i = 0; i < 4; ++i) s->LevelUpStrongLvByIndex(k);
    // Level 4 of the attack line gives 80, which is 20 per level. Other lines are not
    // proportional: the gem line gives 20 at level 4 but 80 at level 10.
    EXPECT_EQ(s->GetAtkByStrong(), 80);
    EXPECT_FLOAT_EQ(s->GetEruptionByStrong(), 2.5f);
    EXPECT_EQ(s->GetBlastByStrong(), std::make_pair(400, 400));
    EXPECT_EQ(s->GetFriendLvByStrong(), std::make_pair(4, 50));
    EXPECT_EQ(s->GetGemLvByStrong(), 20);
    EXPECT_FLOAT_EQ(s->GetPlaneHelpByStrong(), 2.5f);
    for (int k = 0; k < STRONG_COUNT; ++k)
        for (int i = 0; i < 8; ++i) s->LevelUpStrongLvByIndex(k);
    // Four calls and then eight make twelve, yet the level stays at 10, so LevelUpStrongLvByIndex
    // stops at the limit by itself.
    EXPECT_EQ(s->GetLvByStrongLv(STRONG_ATK), 10);
    EXPECT_EQ(s->GetAtkByStrong(), 200);
    EXPECT_FLOAT_EQ(s->GetEruptionByStrong(), 6.0f);
    EXPECT_EQ(s->GetFriendLvByStrong(), std::make_pair(6, 200));
    EXPECT_EQ(s->GetGemLvByStrong(), 80);
    // Out-of-range kinds answer 0 or false.
    for (int k : {-1, 7, 100}) {
        EXPECT_EQ(s->GetLvByStrongLv(k), 0);
        EXPECT_EQ(s->GetCostByStrongLv(k), 0);
        EXPECT_EQ(s->GetMaxCostByStrongLv(k), 0);
        EXPECT_FALSE(s->CanStrongLvLvUp(k));
        EXPECT_FALSE(s->StartLevelUpStrongLv(k));
        EXPECT_FALSE(s->LevelUpStrongLvFromVideo(k));
        EXPECT_EQ(s->GetStrongCurLvString(k), "");
    }
    // The line stands at level 10 here, so the maximum cost does not depend on the current level,
    // unlike GetCostByStrongLv, which answers 0 there.
    EXPECT_EQ(s->GetMaxCostByStrongLv(STRONG_BLAST), 100000);
}

// The reward route has a lower ceiling than gems, which reach level 10. At level 5 a sixth reward
// is still allowed; at 6 the next is refused and the level stays.
TEST_F(UpgradePrices, RewardCountersStopAtLevelSix) {
    GStrongManager* s = Strong();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(s->LevelUpStrongLvFromVideo(STRONG_GEM));
    EXPECT_TRUE(s->CanLvUpStrongLvFromVideo(STRONG_GEM));
    EXPECT_TRUE(s->LevelUpStrongLvFromVideo(STRONG_GEM));
    EXPECT_EQ(s->GetLvByStrongLv(STRONG_GEM), 6);
    EXPECT_FALSE(s->LevelUpStrongLvFromVideo(STRONG_GEM));
    EXPECT_EQ(s->GetLvByStrongLv(STRONG_GEM), 6);
}

TEST_F(UpgradePrices, LevelsComeFromTheSaveStore) {
    // The key is set before any manager exists, because levels are read when the save manager is
    // built. The energy line must stay untouched, although the key carries its name.
    gx::Prefs::Get().SetInt("SL_energy", 4);  // the bomb line is stored under this key
    GSingletonRegistry::ResetForTests();
    EXPECT_EQ(Strong()->GetLvByStrongLv(STRONG_BLAST), 4);
    EXPECT_TRUE(Strong()->WasStrongLvEverLvUp(STRONG_BLAST));
    EXPECT_FALSE(Strong()->WasStrongLvEverLvUp(STRONG_ENERGY));
}

TEST_F(UpgradePrices, CanStrongAnyUsesTheGemCount) {
    EXPECT_FALSE(Strong()->CanStrongAny());
    Save()->SavePropNum(ITEM_NUM_GEM, 800);
    EXPECT_TRUE(Strong()->CanStrongAny());
    // Once the battle's stocks exist they count: here the battle has spent the gems, unsaved.
    GItemManager* items = GSingleton<GItemManager>::Instance();
    // The last argument keeps the change out of the save, so the two counts differ: 800 saved, 0
    // in the item manager. CanStrongAny must follow the second.
    items->AddItemNum(ITEM_NUM_GEM, -800, false);
    EXPECT_EQ(Save()->GetPropNum(ITEM_NUM_GEM), 800);
    EXPECT_FALSE(Strong()->CanStrongAny());
}

TEST_F(UpgradePrices, Texts) {
    GStrongManager* s = Strong();
    // The manager returns GBK text, so it is converted before comparing with the UTF-8 literals
    // here.
    auto u = [](const std::string& gbk) { return Common::a2u(gbk); };
    EXPECT_EQ(u(s->GetStrongCurLvString(STRONG_ATK)), "暂未强化");
    EXPECT_EQ(u(s->GetStrongNextLvString(STRONG_ATK)), "主机攻击力+20%");
    EXPECT_EQ(u(s->GetStrongNextLvString(STRONG_ENERGY)), "新战机能量+1,当前能量+1");
    EXPECT_EQ(u(s->GetStrongNextLvString(STRONG_ERUPTION)), "变身攻击时间+1.0秒");
    EXPECT_EQ(u(s->GetStrongNextLvString(STRONG_BLAST)), "爆破伤害+100%,爆破宝石收益+100%");
    EXPECT_EQ(u(s->GetStrongNextLvString(STRONG_FRIEND)), "拥有僚机数量2,僚机攻击力+10%");
    EXPECT_EQ(u(s->GetStrongNextLvString(STRONG_GEM)), "过关宝石收益+5%");
    EXPECT_EQ(u(s->GetStrongNextLvString(STRONG_PLANE_HELP)), "援军停留时间+1.0秒");
    for (int k = 0; k < STRONG_COUNT; ++k)
        for (int i = 0; i < 10; ++i) s->LevelUpStrongLvByIndex(k);
    // At level 10 there is no next level, so both texts agree. Kind 1, the energy line, is left
    // out because its two texts still differ, as the lines below show.
    for (int k : {0, 2, 3, 4, 5, 6}) EXPECT_EQ(s->GetStrongCurLvString(k), s->GetStrongNextLvString(k)) << k;
    EXPECT_EQ(u(s->GetStrongCurLvString(STRONG_ENERGY)), "新战机能量+9,当前能量+1");
    EXPECT_EQ(u(s->GetStrongNextLvString(STRONG_ENERGY)), "新战机能量+10,当前能量+1");
    EXPECT_EQ(u(s->GetStrongCurLvString(STRONG_ERUPTION)), "变身攻击时间+6.0秒");
}

}  // namespace
