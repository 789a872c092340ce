// The lottery pop-up of the cover: the wheel's odds over many seeded draws, free, single and ten
// draws with their costs, the spin and its queued text, the result panel, and the winner ticker.
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Layer/GRandRwdLayer.h"
#include "Layer/GRandRwdPromptLayer.h"
#include "game/screens/daily_world.h"
#include "game/screens/screen_overlap.h"

namespace {

class Lottery : public daily_world::Fixture {
  protected:
    void SetUp() override {
        daily_world::Fixture::SetUp();
        if (!rig) return;
        Save()->AddGuideByIndex(eGuideIndexAll);
        Save()->conRewardTime = Common::GetCurTimeBySecond();  // the login pop-up has its own tests
    }
    // The cover with its lottery pop-up opened through the cover's button.
    GRandRwdLayer* OpenLottery() {
        cover = OpenCover();
        if (!cover) return nullptr;
        rig->StepSeconds(3);  // the cover's opening
        if (!rig->TapControl("layer_cover/middle/randReward")) cover->OpenRandRwdLayer();
        rig->Step(2);
        return dynamic_cast<GRandRwdLayer*>(cover->KidByTag(GRandRwdLayer::kTag));
    }
    // Steps until the wheel stops; the number of frames it took (-1: still running after 2000).
    int RunSpin(GRandRwdLayer* l) {
        for (int f = 1; f <= 2000; ++f) {
            rig->Step();
            if (!l->GetWheel()->IsSpinning()) return f;
        }
        return -1;
    }
    static std::string Csv(const std::vector<std::vector<int>>& rows) {
        std::string s = "INT,INT,INT,INT,INT\nid,prizeType,amount,rangeMin,rangeMax\n";
        for (const auto& r : rows)
            s += std::to_string(r[0]) + "," + std::to_string(r[1]) + "," + std::to_string(r[2]) + "," +
                 std::to_string(r[3]) + "," + std::to_string(r[4]) + "\n";
        return s;
    }
    void UseTable(const std::vector<std::vector<int>>& rows) {
        gx::Assets::PutVirtual("Config/RandomReward_data.csv", Csv(rows));
        GSingleton<GGameManager>::Instance()->Game_Init(eLoadStepTables);
    }
    // The "宝石不足" texts showing on the pop-up.
    static int NoGemTexts(gx::Visual* l) {
        std::vector<GPromptText*> texts;
        screen_overlap::CollectTexts(l, texts);
        int n = 0;
        for (GPromptText* t : texts) n += t->Text() == "宝石不足";
        return n;
    }
    GCoverLayer* cover = nullptr;
};

TEST_F(Lottery, DrawsFollowTheTableOdds) {
    GRandRwdLayer* l = OpenLottery();
    ASSERT_NE(l, nullptr);
    GModuleRandomReward* wheel = l->GetWheel();
    ASSERT_EQ(wheel->GetPlaceCount(), 14);
    srand48(20261223);
    std::map<int, int> wins;
    const int draws = 40000;
    for (int i = 0; i < draws / 10; ++i) {
        std::vector<int> ids;
        wheel->GetTenRandomRewardIndex(ids);
        for (int id : ids) ++wins[id];
    }
    GGameManager* g = GSingleton<GGameManager>::Instance();
    int total = 0;
    for (int id = 1; id <= 14; ++id) {
        const sRandomRewardData* row = g->Get_RandomReward(id);
        ASSERT_NE(row, nullptr);
        const double p = (row->rangeMax - row->rangeMin) / 10000.0;
        const double expect = p * draws;
        const double sigma = std::sqrt(draws * p * (1 - p));
        EXPECT_NEAR(wins[id], expect, 5 * sigma + 1) << "prize " << id << " p=" << p;
        total += wins[id];
    }
    EXPECT_EQ(total, draws) << "the table's ranges cover every roll";
}

TEST_F(Lottery, FreeAndSingleDrawsSpinChargeOnceAndAnnounceAfterTheStop) {
    GRandRwdLayer* l = OpenLottery();
    ASSERT_NE(l, nullptr);
    const int limit = GPlayerLimit::Get().freeDrawDailyLimit;
    ASSERT_GE(limit, 1);
    ASSERT_NE(l->GetFreeDrawsLabel(), nullptr);
    EXPECT_EQ(l->GetFreeDrawsLabel()->Text(), std::to_string(limit));
    Save()->SetFreeRewardTms(limit - 1);
    SetStock(ITEM_NUM_GEM, 5000);

    ASSERT_TRUE(rig->TapControl("layer_randRwd/middle/reward_free"));
    rig->Step();
    GModuleRandomReward* wheel = l->GetWheel();
    ASSERT_TRUE(wheel->IsSpinning());
    EXPECT_EQ(Save()->freeRewardTimes, limit);
    EXPECT_EQ(l->GetFreeDrawsLabel()->Text(), "0");
    // While it spins, no other draw starts and nothing is charged.
    const int gemsDuringSpin = Stock(ITEM_NUM_GEM);
    ASSERT_GE(gemsDuringSpin, 5000);
    const int targetBefore = wheel->GetTargetIndex();
    ASSERT_TRUE(rig->TapControl("layer_randRwd/bottom/reward_1"));
    rig->Step();
    EXPECT_EQ(Stock(ITEM_NUM_GEM), gemsDuringSpin);
    EXPECT_EQ(wheel->GetTargetIndex(), targetBefore);

    const int target = wheel->GetTargetIndex();
    const int prize = wheel->GetPlace(target).id;
    EXPECT_NE(prize, 1) << "prize 1 is never won";
    const int frames = RunSpin(l);
    ASSERT_GT(frames, 0) << "the spin ends";
    EXPECT_GE(frames + 2, 191);
    EXPECT_EQ(wheel->GetCurrentIndex(), target);
    EXPECT_EQ(Stock(ITEM_NUM_GEM), gemsDuringSpin);
    // The prize text waits for the stop, then shows at the next 60-frame mark.
    const sRandomRewardData* row = GSingleton<GGameManager>::Instance()->Get_RandomReward(prize);
    ASSERT_NE(row, nullptr);
    const bool hasText = row->prizeType >= 1 && row->prizeType <= 5 && row->amount > 0;
    EXPECT_EQ(l->GetPendingTexts().size(), hasText ? 1u : 0u);
    rig->Step(61);
    EXPECT_TRUE(l->GetPendingTexts().empty());
    if (hasText) {
        EXPECT_FALSE(l->GetCurrentText().empty());
    }

    // No free draw left today: refused.
    ASSERT_TRUE(rig->TapControl("layer_randRwd/middle/reward_free"));
    rig->Step();
    EXPECT_FALSE(wheel->IsSpinning());
    EXPECT_EQ(Save()->freeRewardTimes, limit);

    // The prize text rests above the wheel, over nothing to tap.
    auto inTheWay = screen_overlap::WatchTexts(*rig, 130, l, [&] { return l; });
    EXPECT_TRUE(inTheWay.empty()) << screen_overlap::Lines(inTheWay);

    // One draw (and ten): refused with too few gems, and said so; taken with 5000.
    SetStock(ITEM_NUM_GEM, 4999);
    ASSERT_TRUE(rig->TapControl("layer_randRwd/bottom/reward_1"));
    rig->Step();
    EXPECT_FALSE(wheel->IsSpinning());
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 4999);
    EXPECT_EQ(NoGemTexts(l), 1);
    ASSERT_TRUE(rig->TapControl("layer_randRwd/bottom/reward_10"));
    rig->Step();
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 4999);
    EXPECT_EQ(NoGemTexts(l), 2);
    inTheWay = screen_overlap::WatchTexts(*rig, 60, l, [&] { return l; });
    EXPECT_TRUE(inTheWay.empty()) << screen_overlap::Lines(inTheWay);
    SetStock(ITEM_NUM_GEM, 5000);
    ASSERT_TRUE(rig->TapControl("layer_randRwd/bottom/reward_1"));
    rig->Step();
    EXPECT_TRUE(wheel->IsSpinning());
    const sRandomRewardData* won =
        GSingleton<GGameManager>::Instance()->Get_RandomReward(wheel->GetPlace(wheel->GetTargetIndex()).id);
    ASSERT_NE(won, nullptr);
    EXPECT_EQ(Stock(ITEM_NUM_GEM), won->prizeType == RAND_REWARD_GEM ? won->amount : 0);
    EXPECT_EQ(l->GetGemLabel()->Text(), std::to_string(Stock(ITEM_NUM_GEM)));
    ASSERT_GT(RunSpin(l), 0);
}

TEST_F(Lottery, TenDrawsOpenTheResultPanelAndReturnClosesItFirst) {
    GRandRwdLayer* l = OpenLottery();
    ASSERT_NE(l, nullptr);
    SetStock(ITEM_NUM_GEM, 39999);
    ASSERT_TRUE(rig->TapControl("layer_randRwd/bottom/reward_10"));
    rig->Step();
    EXPECT_EQ(l->GetResultLayer(), nullptr);
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 39999);

    SetStock(ITEM_NUM_GEM, 40000);
    const int lives = Stock(ITEM_NUM_LIFE);
    ASSERT_TRUE(rig->TapControl("layer_randRwd/bottom/reward_10"));
    rig->Step();
    GRandRwdPromptLayer* panel = l->GetResultLayer();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->Shown());
    EXPECT_FALSE(l->GetWheel()->IsSpinning()) << "ten draws do not spin";
    const std::vector<int> ids = panel->GetDrawnIds();
    EXPECT_EQ(ids.size(), 10u);
    int gems = 0, livesWon = 0;
    for (int id : ids) {
        EXPECT_GE(id, 2);
        const sRandomRewardData* row = GSingleton<GGameManager>::Instance()->Get_RandomReward(id);
        ASSERT_NE(row, nullptr);
        if (row->prizeType == RAND_REWARD_GEM) gems += row->amount;
        if (row->prizeType == RAND_REWARD_LIFE) livesWon += row->amount;
    }
    EXPECT_EQ(Stock(ITEM_NUM_GEM), gems);
    EXPECT_EQ(Stock(ITEM_NUM_LIFE), std::min(lives + livesWon, 999));
    // The icons pop in one after another: icon i reaches full size 0.3 s after icon i − 1.
    const auto& icons = panel->GetShownPrizes();
    ASSERT_EQ(icons.size(), ids.size());
    for (gx::Control* icon : icons) EXPECT_FLOAT_EQ(icon->Scale(), 0.0f);
    rig->StepSeconds(0.3 + 0.2 + 0.05);
    EXPECT_FLOAT_EQ(icons[0]->Scale(), 1.0f);
    EXPECT_FLOAT_EQ(icons[1]->Scale(), 0.0f);
    rig->StepSeconds(0.3 * 9 + 0.1);
    for (gx::Control* icon : icons) EXPECT_FLOAT_EQ(icon->Scale(), 1.0f);

    // The queued texts show one every 60 frames.
    const size_t queued = l->GetPendingTexts().size();
    EXPECT_LT(queued, ids.size()) << "some have shown meanwhile";

    // Return closes the panel first, then the lottery.
    rig->Back();
    rig->Step();
    EXPECT_FALSE(panel->Shown());
    EXPECT_TRUE(l->Shown());
    rig->Back();
    rig->Step();
    EXPECT_FALSE(l->Shown());
    EXPECT_TRUE(l->GetPendingTexts().empty()) << "closing drops the queued texts";
}

TEST_F(Lottery, PrizeOneBecomesPrizeTwoAndAMissingPlaceNeverLeavesTheWheelRunning) {
    // Prize 1 covers every roll.
    std::vector<std::vector<int>> rows = {{1, 1, 50000, 0, 10000}};
    for (int id = 2; id <= 14; ++id) rows.push_back({id, 1, 100 * id, 0, 0});
    UseTable(rows);
    GRandRwdLayer* l = OpenLottery();
    ASSERT_NE(l, nullptr);
    SetStock(ITEM_NUM_GEM, 5000);
    l->StartRandReward(RAND_ONE);
    EXPECT_EQ(l->GetWheel()->GetTargetIndex(), 1);
    ASSERT_GT(RunSpin(l), 0);
    EXPECT_EQ(l->GetWheel()->GetCurrentIndex(), 1);
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 200) << "prize 2's gems, never prize 1's";
    SetStock(ITEM_NUM_GEM, 40000);
    l->StartRandReward(RAND_TEN);
    ASSERT_NE(l->GetResultLayer(), nullptr);
    EXPECT_EQ(l->GetResultLayer()->GetDrawnIds(), std::vector<int>(10, 2));
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 2000);
}

TEST_F(Lottery, AWheelWithoutPrizeTwoStopsAtOnce) {
    std::vector<std::vector<int>> rows = {{1, 1, 50000, 0, 10000}};
    for (int id = 3; id <= 14; ++id) rows.push_back({id, 1, 100, 0, 0});
    UseTable(rows);
    GRandRwdLayer* l = OpenLottery();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->GetWheel()->GetPlaceCount(), 13);
    SetStock(ITEM_NUM_GEM, 10000);
    l->StartRandReward(RAND_ONE);
    EXPECT_FALSE(l->GetWheel()->IsSpinning());
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 5000) << "charged, nothing to grant";
    l->StartRandReward(RAND_ONE);
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 0) << "the next draw is not refused";
}

TEST_F(Lottery, TheTickerScrollsInventedWinnersUpAndWrapsAtTheTop) {
    GRandRwdLayer* l = OpenLottery();
    ASSERT_NE(l, nullptr);
    const std::string prefix = Common::a2u("\xb9\xa7\xcf\xb2\xce\xb2\xba\xc5");  // 恭喜尾号
    const float starts[4] = {87, 52, 17, -18};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(l->GetTickerLine(i), nullptr);
        EXPECT_EQ(l->GetTickerLine(i)->Text().rfind(prefix, 0), 0u) << l->GetTickerLine(i)->Text();
        EXPECT_FLOAT_EQ(l->TickerPos(i).y, starts[i]);
    }
    rig->StepSeconds(1.9);
    EXPECT_FLOAT_EQ(l->TickerPos(1).y, 52);  // still waiting
    rig->StepSeconds(0.7);
    EXPECT_NEAR(l->TickerPos(1).y, 87, 0.01);
    EXPECT_NEAR(l->TickerPos(2).y, 52, 0.01);
    EXPECT_NEAR(l->TickerPos(0).y, -18, 0.01) << "the top line came back in at the bottom";
}

TEST_F(Lottery, TheMarkerSitsOnSlotOneFromTheOpeningOn) {
    cover = OpenCover();
    ASSERT_NE(cover, nullptr);
    rig->StepSeconds(3);
    ASSERT_TRUE(rig->TapControl("layer_cover/middle/randReward"));
    rig->Step();
    auto* l = dynamic_cast<GRandRwdLayer*>(cover->KidByTag(GRandRwdLayer::kTag));
    ASSERT_NE(l, nullptr);
    GModuleRandomReward* wheel = l->GetWheel();
    gx::Visual* marker = wheel->GetHighlight();
    ASSERT_NE(marker, nullptr);
    const int slot1 = wheel->PlaceOfPrize(1);
    ASSERT_GE(slot1, 0);
    gx::Visual* slot = wheel->GetPlace(slot1).node;
    ASSERT_NE(slot, nullptr);
    // While the panel scales open the marker follows slot 1 (a frame behind at most), and it is on it
    // once the panel stands.
    for (int f = 0; f < 30; ++f) {
        const gx::Pt m = marker->WorldPos(), s = slot->WorldPos();
        EXPECT_LT(std::hypot(m.x - s.x, m.y - s.y), f < 16 ? 24.0f : 0.5f) << "frame " << f;
        rig->Step();
    }
    EXPECT_EQ(wheel->GetCurrentIndex(), slot1);
}

TEST_F(Lottery, TheTickerShowsOnlyTheLinesInsideItsPanel) {
    GRandRwdLayer* l = OpenLottery();
    ASSERT_NE(l, nullptr);
    gx::Control* free = l->GetButton(RAND_FREE);
    ASSERT_NE(free, nullptr);
    // Through two whole turns: the line waiting below the panel (over the free-draw button) and the
    // one risen out of its top stay hidden; the three inside show.
    for (int f = 0; f < 2 * 150 + 20; ++f) {
        int shown = 0;
        for (int i = 0; i < 4; ++i) {
            gx::TextLabel* line = l->GetTickerLine(i);
            const float y = l->TickerPos(i).y;
            if (y < 0 || y > 100) {
                EXPECT_FALSE(line->Shown()) << "frame " << f << " line " << i << " at " << y;
            }
            if (line->Shown()) {
                ++shown;
                EXPECT_FALSE(screen_overlap::Overlap(line->WorldBox(), free->WorldBox())) << "frame " << f;
            }
        }
        EXPECT_GE(shown, 2) << "frame " << f;
        rig->Step();
    }
}

// Leaving the cover takes the lottery's scene, wheel and result panel with it: nothing the pop-ups
// kept still points into the nodes that went, and a cover opened again builds a working lottery.
TEST_F(Lottery, LeavingTheCoverClearsTheLotteryAndItsResultPanel) {
    GRandRwdLayer* l = OpenLottery();
    ASSERT_NE(l, nullptr);
    SetStock(ITEM_NUM_GEM, 40000);
    ASSERT_TRUE(rig->TapControl("layer_randRwd/bottom/reward_10"));
    rig->Step();
    ASSERT_NE(l->GetResultLayer(), nullptr);
    gx::Ptr<GRandRwdLayer> lottery(l);  // both outlive the cover here, as a late callback's target would
    gx::Ptr<GRandRwdPromptLayer> panel(l->GetResultLayer());
    ASSERT_FALSE(panel->GetShownPrizes().empty());

    GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagSelectCheckPoints, eChangeSceneEffectNone);
    rig->Step(2);
    ASSERT_EQ(rig->Current()->Tag(), eSceneTagSelectCheckPoints);
    for (int draw : {RAND_FREE, RAND_ONE, RAND_TEN}) EXPECT_EQ(lottery->GetButton(draw), nullptr) << draw;
    EXPECT_EQ(lottery->GetWheel(), nullptr);
    EXPECT_EQ(lottery->GetResultLayer(), nullptr);
    EXPECT_TRUE(lottery->Kids().empty());
    EXPECT_TRUE(panel->GetShownPrizes().empty());
    EXPECT_TRUE(panel->Kids().empty());

    GRandRwdLayer* again = OpenLottery();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->GetWheel(), nullptr);
    ASSERT_TRUE(rig->TapControl("layer_randRwd/bottom/reward_1"));
    EXPECT_GT(RunSpin(again), 0);
}

}  // namespace
