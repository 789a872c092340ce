// The card draw and the lottery wheel: card amounts, the player's card, the revealed rest, the wheel's
// targeting when prize numbers are missing, prize 1 never granted, the spin's length, and the costs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "Common/GGameApp.h"
#include "Data/GPlayerLimit.h"
#include "Layer/GModuleRandomReward.h"
#include "Manager/GItemManager.h"
#include "Manager/GPokerManager.h"
#include "Manager/GSaveManager.h"
#include "gx/rig.h"
#include "support/world.h"

namespace {

// Plays the card draw and the lottery wheel on a test world that holds the generated content. The
// fixture reloads the player limits around that world and seeds the random numbers. The first test
// works on GPokerManager and the save; the next ones build a wheel with the Wheel helper, draw a
// prize and step the rig until the spin ends. The last one checks what GLotteryRules takes and
// grants.
class CardDraw : public test_support::World {
  protected:
    CardDraw() : World(Options()) {}
    // The generated content (its player limits).
    static test_support::WorldOptions Options() { return test_support::WorldOptions::Content(); }
    void SetUp() override {
        World::SetUp();
        // Must follow World::SetUp, because the limits are read from the content that the world
        // puts in place.
        GPlayerLimit::Reload();
        // A fixed seed makes draws from the drand48 family repeat from run to run.
        srand48(12345);
    }
    void TearDown() override {
        World::TearDown();
        // Reloaded once the world is gone, so that this content's limits do not stay behind for
        // later tests.
        GPlayerLimit::Reload();
    }
};

TEST_F(CardDraw, CardsSumTo250000AndThePlayerGetsASmallCard) {
    GPokerManager* poker = GSingleton<GPokerManager>::Instance();
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    // The amounts are random, so the rules are checked over many deals.
    for (int round = 0; round < 200; ++round) {
        poker->Reset();
        poker->RandomAllGemNum();
        EXPECT_EQ(poker->GetCurGemNumAll(), 250000);
        // The lower bound is included and the upper one is not. The loop covers five of the six
        // cards; the sixth is held only by the total above.
        for (int i = 0; i < 5; ++i) {
            EXPECT_GE(poker->GetCard(i).gems, GPokerManager::kCardMin[i]);
            EXPECT_LT(poker->GetCard(i).gems, GPokerManager::kCardMax[i]);
        }
        const int before = save->GetPropNum(0);
        const int got = poker->RecevieRandomGem();
        EXPECT_GE(got, 100);
        EXPECT_LE(got, 599);
        EXPECT_EQ(save->GetPropNum(0), before + got);  // granted and saved
        // The other five are revealed one by one, each a value the player did not get.
        std::multiset<int> rest;
        // A multiset, since two cards may carry the same amount and both must count.
        for (int k = 0; k < 5; ++k) rest.insert(poker->GetSurplusGem());
        EXPECT_EQ(poker->GetSurplusGem(), 0);  // none left
        EXPECT_EQ(rest.count(0), 0u);
        long long sum = got;
        for (int v : rest) sum += v;
        // The player's card and the five revealed ones add up to the full total, so no card is
        // shown twice or left out.
        EXPECT_EQ(sum, 250000);
        int taken = 0;
        // State 1 marks the card that was taken, and a round takes exactly one.
        for (int i = 0; i < 6; ++i) taken += poker->GetCard(i).cardState == 1;
        EXPECT_EQ(taken, 1);
    }
}

// Builds a wheel from a list of places, each given as node, prize number, and the start and end of
// its range of rolls. The nodes and the marker are held here because the wheel is handed plain
// pointers to them.
struct Wheel {
    gx::Ptr<GModuleRandomReward> wheel;
    std::vector<gx::Ptr<gx::Visual>> nodes;
    gx::Ptr<gx::Visual> marker;
    explicit Wheel(const std::vector<sRandomReward>& places) {
        wheel = GModuleRandomReward::create();
        marker = gx::Make<gx::Visual>();
        wheel->SetHighlight(marker.get());
        // Taken by copy, because the node is filled in before the place is added.
        for (sRandomReward p : places) {
            gx::Visual* n = gx::Make<gx::Visual>();
            // The x position is ten times the prize number, so the marker's position tells which
            // prize it rests on.
            n->SetPos({static_cast<float>(p.id * 10), 0});
            nodes.emplace_back(n);
            p.node = n;
            wheel->AddChild(p);
        }
    }
};

// Runs the spin to its end on the stage; the number of frames it took.
int Spin(gx::TestRig& rig, GModuleRandomReward* w) {
    int frames = 0;
    // The cap turns a spin that never ends into a failed check instead of a hang.
    while (w->IsSpinning() && frames < 5000) {
        rig.Step();
        ++frames;
    }
    return frames;
}

TEST_F(CardDraw, TheSpinStopsOnThePlaceThatMatchedEvenWithAMissingPrizeNumber) {
    // Prize 3 has no place: place index 2 holds prize 4 and the only range.
    Wheel w({{nullptr, 1, 0, 0}, {nullptr, 2, 0, 0}, {nullptr, 4, 0, 10000}, {nullptr, 5, 0, 0}});
    gx::Stage* stage = gx::Stage::Create();
    stage->Attach(w.wheel.get());
    gx::Runner::Get().Start(stage);
    rig->Step();
    int ended = 0;
    w.wheel->addCallBackListener([&] { ++ended; });
    // The draw returns the prize number, 4, while the target is the position in the list, 2.
    // Taking one for the other would stop the wheel on the wrong place.
    EXPECT_EQ(w.wheel->GetOneRandomRewardIndex(), 4);
    EXPECT_EQ(w.wheel->GetTargetIndex(), 2);
    const int frames = Spin(*rig, w.wheel.get());
    EXPECT_FALSE(w.wheel->IsSpinning());
    EXPECT_GE(frames, 191);
    EXPECT_EQ(w.wheel->GetCurrentIndex(), 2);
    EXPECT_EQ(w.marker->Pos().x, 40);  // on prize 4's node
    EXPECT_EQ(ended, 1);

    // A second spin that starts on its own target still runs at least 191 frames.
    EXPECT_EQ(w.wheel->GetOneRandomRewardIndex(), 4);
    EXPECT_GE(Spin(*rig, w.wheel.get()), 191);
    // The listener stays registered after the first spin and is called once for each.
    EXPECT_EQ(ended, 2);
}

// Prize 2 stands at position 2, behind prize 3, so the new target has to be found by prize number
// and not by position.
TEST_F(CardDraw, PrizeOneBecomesPrizeTwoAndAWheelWithoutPrizeTwoDoesNotSpin) {
    Wheel w({{nullptr, 1, 0, 10000}, {nullptr, 3, 0, 0}, {nullptr, 2, 0, 0}});
    gx::Stage* stage = gx::Stage::Create();
    stage->Attach(w.wheel.get());
    gx::Runner::Get().Start(stage);
    rig->Step();
    EXPECT_EQ(GLotteryRules::FixPrize(w.wheel->GetOneRandomRewardIndex()), 2);
    ASSERT_TRUE(w.wheel->RetargetToPrizeTwo());
    EXPECT_EQ(w.wheel->GetTargetIndex(), 2);  // the place whose prize number is 2
    Spin(*rig, w.wheel.get());
    EXPECT_EQ(w.wheel->GetCurrentIndex(), 2);

    Wheel lone({{nullptr, 1, 0, 10000}});
    stage->Attach(lone.wheel.get());
    EXPECT_EQ(lone.wheel->GetOneRandomRewardIndex(), 1);
    EXPECT_FALSE(lone.wheel->RetargetToPrizeTwo());
    // A failed retarget also has to end the spin that the draw had started.
    EXPECT_FALSE(lone.wheel->IsSpinning());
}

// A range includes its start but not its end: roll 4999 belongs to the first place and 5000 to the
// second. A ten-fold draw only fills the list and leaves the wheel at rest.
TEST_F(CardDraw, RollsOutsideEveryRangeDrawNothingAndTenDrawsDoNotSpin) {
    Wheel w({{nullptr, 1, 0, 5000}, {nullptr, 2, 5000, 10000}});
    EXPECT_EQ(w.wheel->PlaceForRoll(0), 0);
    EXPECT_EQ(w.wheel->PlaceForRoll(4999), 0);
    EXPECT_EQ(w.wheel->PlaceForRoll(5000), 1);
    EXPECT_EQ(w.wheel->PlaceForRoll(9999), 1);
    std::vector<int> ten;
    w.wheel->GetTenRandomRewardIndex(ten);
    EXPECT_EQ(ten.size(), 10u);
    EXPECT_FALSE(w.wheel->IsSpinning());

    // A range from 0 to 0 holds no roll, so one draw gives -1 and ten draws add nothing.
    Wheel empty({{nullptr, 1, 0, 0}});
    EXPECT_EQ(empty.wheel->GetOneRandomRewardIndex(), -1);
    EXPECT_FALSE(empty.wheel->IsSpinning());
    ten.clear();
    empty.wheel->GetTenRandomRewardIndex(ten);
    EXPECT_TRUE(ten.empty());
    // The wheel keeps 20 places at most.
    std::vector<sRandomReward> many;
    for (int i = 1; i <= 25; ++i) many.push_back({nullptr, i, 0, 0});
    Wheel full(many);
    EXPECT_EQ(full.wheel->GetPlaceCount(), 20);
}

TEST_F(CardDraw, DrawCostsAndGrants) {
    GItemManager* items = GSingleton<GItemManager>::Instance();
    // The manager takes a change and not a total, so the difference from the present count is
    // added.
    auto setGems = [&](int n) { items->AddItemNum(ITEM_NUM_GEM, n - items->GetItemNum(ITEM_NUM_GEM), true); };
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    setGems(5000);
    EXPECT_TRUE(GLotteryRules::PayForDraw(RAND_ONE));
    EXPECT_EQ(save->GetPropNum(0), 0);
    setGems(4999);
    EXPECT_FALSE(GLotteryRules::PayForDraw(RAND_ONE));
    // A refused payment takes nothing.
    EXPECT_EQ(save->GetPropNum(0), 4999);
    setGems(39999);
    EXPECT_FALSE(GLotteryRules::PayForDraw(RAND_TEN));
    setGems(40000);
    EXPECT_TRUE(GLotteryRules::PayForDraw(RAND_TEN));
    EXPECT_EQ(save->GetPropNum(0), 0);

    // Free draws: the day's limit of the player-limits table.
    const int limit = GPlayerLimit::Get().freeDrawDailyLimit;
    // Without the generated table the limit may be 0; the loop below then runs no times and the
    // first free draw is already refused.
    if (std::filesystem::exists(SKYBOLT_ASSETS "/Config/PlayerLimit_data.csv")) {
        EXPECT_GE(limit, 1);
    }
    EXPECT_EQ(GLotteryRules::FreeDrawsLeft(), limit);
    for (int i = 0; i < limit; ++i) EXPECT_TRUE(GLotteryRules::PayForDraw(RAND_FREE));
    EXPECT_FALSE(GLotteryRules::PayForDraw(RAND_FREE));
    EXPECT_EQ(GLotteryRules::FreeDrawsLeft(), 0);

    // Brings the count to 1, so that a reward of 2 must leave 3.
    items->AddItemNum(ITEM_NUM_BLAST, 1 - items->GetItemNum(ITEM_NUM_BLAST), true);
    // The literal is split before the digit 2 because a hex escape would otherwise take the digit
    // in as part of itself.
    EXPECT_EQ(GLotteryRules::GiveReward(RAND_REWARD_BLAST, 2),
              "\xb1\xac\xc6\xc6X\xa1\xbe"
              "2\xa1\xbf");
    EXPECT_EQ(save->GetPropNum(ITEM_NUM_BLAST), 3);
    EXPECT_EQ(GLotteryRules::GiveReward(RAND_REWARD_NOTHING, 5), "");
    EXPECT_EQ(GLotteryRules::GiveReward(RAND_REWARD_GEM, 0), "");
    // Only the length is compared, so the digits in the text may differ from those written here.
    EXPECT_EQ(GLotteryRules::TickerText().size(), std::string("\xb9\xa7\xcf\xb2\xce\xb2\xba\xc5"
                                                              "1234"
                                                              "\xbb\xf1\xb5\xc3"
                                                              "50\xd4\xaa\xbb\xb0\xb7\xd1")
                                                      .size());
}

}  // namespace
