// Operations that write the save twice (a purchase: the goods, then the gems) are ordered so that a
// process killed between the two writes leaves the player ahead, never behind. The kill test finds such
// a window only by luck; here the store is looked at at the exact moment of the second write.
#include <gtest/gtest.h>

#include "Common/GGameHooks.h"
#include "rel_world.h"

namespace rel {
namespace {

class SaveOrder : public ::testing::Test {
  protected:
    void SetUp() override {
        GSingletonRegistry::ResetForTests();
        gx::Prefs::Get().UseMemory();
    }
    void TearDown() override {
        GameHooks().itemAddNum = nullptr;
        GSingletonRegistry::ResetForTests();
        gx::Prefs::Get().UseMemory();
    }
};

// What the next start would read if the process died right now.
Progress OnDisk() {
    return ReadProgressKeepingInstances(gx::Prefs::Get().All());
}

TEST_F(SaveOrder, AnUpgradeIsSavedBeforeItsGemsAreTaken) {
    UpgradeCosts costs;
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    save->SavePropNum(ITEM_NUM_GEM, 100000);
    for (int kind = 0; kind < STRONG_COUNT; ++kind) {
        SCOPED_TRACE(kind);
        Progress before = OnDisk();
        int checks = 0;
        GameHooks().itemAddNum = [&](int index, int delta, bool) {
            GSaveManager* s = GSingleton<GSaveManager>::Instance();
            s->SavePropNum(index, s->GetPropNum(index) + delta);
            if (index == ITEM_NUM_GEM && delta < 0) {
                // The kill lands here, right after the gems' write: whatever else the purchase
                // writes must already be there.
                EXPECT_EQ(WentBack(before, OnDisk(), costs), "");
                ++checks;
            }
        };
        ASSERT_TRUE(GSingleton<GStrongManager>::Instance()->StartLevelUpStrongLv(kind));
        EXPECT_EQ(checks, 1);
        EXPECT_EQ(WentBack(before, OnDisk(), costs), "");
        GameHooks().itemAddNum = nullptr;
    }
}

}  // namespace
}  // namespace rel
