// Operations that write the save more than once (a purchase: the goods, then the gems; a claim: the
// claim, then the reward) are ordered so that a process killed between the writes leaves the player
// ahead, never behind, and never with a reward claimable twice. The kill test finds such a window only
// by luck; here the store is looked at at every moment it reaches its file.
#include <gtest/gtest.h>

#include <functional>

#include "Manager/GAchievementManager.h"
#include "Manager/GMissionManager.h"
#include "Manager/GPayManager.h"
#include "rel_world.h"
#include "support/world.h"

namespace rel {
namespace {

// What the next start would read if the process died right now.
Progress OnDisk() {
    return ReadProgressKeepingInstances(gx::Prefs::Get().All());
}

struct Operation {
    const char* what;
    std::function<bool()> run;           // true when it did what it should
    int claimedAch = 0, claimedMis = 0;  // the id it claims, if any
    long long price = 0;                 // gems it may spend on goods
    // Further checks of the store at each write (the goods are there once the gems are gone).
    std::function<void(const Progress& before, const Progress& now)> also = {};
};

class SaveOrder : public test_support::World {
  protected:
    SaveOrder() : World(test_support::WorldOptions::Content()) {}
    void SetUp() override {
        World::SetUp();
        costs_ = std::make_unique<UpgradeCosts>();  // (it starts from an empty store)
    }
    void TearDown() override {
        gx::Prefs::Get().SetWriteObserver(nullptr);
        World::TearDown();
    }
    // Runs `op` and checks the store at every write it makes.
    void Check(const Operation& op) {
        SCOPED_TRACE(op.what);
        const UpgradeCosts& costs = *costs_;
        Progress before = OnDisk();
        int writes = 0;
        gx::Prefs::Get().SetWriteObserver([&] {
            ++writes;
            // The kill lands here: whatever else the operation writes must already be there.
            Progress now = OnDisk();
            EXPECT_EQ(WentBack(before, now, costs, op.price), "");
            if (op.also) op.also(before, now);
            if (now.gems > before.gems && op.claimedAch) {
                EXPECT_TRUE(Contains(now.achReceived, op.claimedAch)) << "paid, but claimable again";
            }
            if (now.gems > before.gems && op.claimedMis) {
                EXPECT_TRUE(Contains(now.misReceived, op.claimedMis)) << "paid, but claimable again";
            }
        });
        EXPECT_TRUE(op.run());
        gx::Prefs::Get().SetWriteObserver(nullptr);
        EXPECT_GE(writes, 1);
        EXPECT_EQ(WentBack(before, OnDisk(), costs, op.price), "");
    }
    std::unique_ptr<UpgradeCosts> costs_;
};

TEST_F(SaveOrder, AnUpgradeIsSavedBeforeItsGemsAreTaken) {
    GSingleton<GSaveManager>::Instance()->SavePropNum(ITEM_NUM_GEM, 100000);
    for (int kind = 0; kind < STRONG_COUNT; ++kind)
        Check({.what = "upgrade",
               .run = [kind] { return GSingleton<GStrongManager>::Instance()->StartLevelUpStrongLv(kind); }});
}

// Goods bought with gems off the battle screen: a prop stock and a plane.
TEST_F(SaveOrder, GoodsAreSavedBeforeTheirGemsAreTaken) {
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    GPayManager* pay = GSingleton<GPayManager>::Instance();
    save->SavePropNum(ITEM_NUM_GEM, 1000000);
    const int life = pay->GetGemCostOfProp(TAG_LIFE);
    ASSERT_GT(life, 0);
    Check({.what = "a life",
           .run = [&] { return pay->BuyProp(TAG_LIFE); },
           .price = life,
           .also =
               [&](const Progress& before, const Progress& now) {
                   if (now.gems < before.gems) {
                       EXPECT_GT(now.props[ITEM_NUM_LIFE], before.props[ITEM_NUM_LIFE])
                           << "gems gone, no life";
                   }
               }});
    const int plane = pay->GetGemCostOfProp(TAG_PLANE_3);
    ASSERT_GT(plane, 0);
    Check({.what = "plane 3",
           .run = [&] { return pay->BuyProp(TAG_PLANE_3); },
           .price = plane,
           .also =
               [&](const Progress& before, const Progress& now) {
                   if (now.gems < before.gems) {
                       EXPECT_NE(now.planes & 2, 0) << "gems gone, no plane";
                   }
               }});
}

// A reward whose first item is gems, so that the payment shows in the gem count.
template <class Row>
bool PaysGems(const Row& r) {
    return r.type1 == REWARD_GEM && r.num1 > 0;
}

TEST_F(SaveOrder, AClaimedRewardIsMarkedBeforeItPays) {
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    GAchievementManager* ach = GSingleton<GAchievementManager>::Instance();
    GMissionManager* mis = GSingleton<GMissionManager>::Instance();
    ach->LoadData();
    mis->LoadMissionData();
    sAchAndRewardData* entry = nullptr;
    for (const sAchievementData& row : ach->AchievementTable()) {
        sAchAndRewardData* e = ach->GetAchDataByKey(row.id % GAchievementManager::kKeyModulus);
        if (e && e->reward && PaysGems(*e->reward)) {
            entry = e;
            break;
        }
    }
    ASSERT_NE(entry, nullptr) << "no achievement pays gems";
    save->AddAchievementPrompted(entry->id);
    gx::Ptr<gx::Visual> screen(gx::Make<gx::Visual>());
    Check({.what = "achievement",
           .run =
               [&] {
                   ach->ReceivedReward(entry, screen.get());
                   return save->BeReceivedAchievement(entry->id);
               },
           .claimedAch = entry->id});

    const sMissionData* mission = nullptr;
    for (const sMissionData& m : mis->Table()) {
        const sRewardData* r = ach->RewardTable().LookupEntry(static_cast<uint32_t>(m.rewardId));
        if (r && PaysGems(*r)) {
            mission = &m;
            break;
        }
    }
    ASSERT_NE(mission, nullptr) << "no daily mission pays gems";
    save->SetDailyMissionScted(mission->id, 0);
    mis->InitDailyMissionScted();
    sMisAndRewardData* slot = mis->GetMisAndRwdDataByIndex(0);
    ASSERT_TRUE(slot && slot->mission && slot->mission->id == mission->id);
    save->AddDailyMissionPrompted(mission->id);
    Check({.what = "daily mission",
           .run =
               [&] {
                   mis->ReceivedReward(slot, screen.get());
                   return save->BeReceivedDailyMission(mission->id);
               },
           .claimedMis = mission->id});
}

}  // namespace
}  // namespace rel
