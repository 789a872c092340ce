// The goods prompt on real screens: every good bought with just enough and one gem too few, props
// bought in battle and used at once, the free gift before a stage and its loss on giving up, the defeat
// prompt by mode, the exit prompt ending the game, one prompt at a time, and a prompt whose screen goes
// away without closing it.
#include "Common/GHostBridge.h"
#include "game/screens/battle_screens_world.h"
#include "game/screens/screen_overlap.h"

namespace battle_screens {
namespace {

class Goods : public Content {
  protected:
    GBaseLayer* Logo() {
        OpenScreen(eSceneTagLogo);
        return CurrentScreen();
    }
    gx::Control* Confirm(int tag) {
        return FindIn(Prompt(), tag >= TAG_PLANE_2 && tag <= TAG_EXIT_GAME ? "ok" : "recevie");
    }
};

struct GoodCase {
    int tag;
    int price;
    int item;    // stock that grows, -1 for none
    int amount;  // how much it grows
};

TEST_F(Goods, EachGoodNeedsItsPriceAndGrantsItsAmount) {
    const GoodCase cases[] = {
        {TAG_LIFE, 10000, ITEM_NUM_LIFE, 1},   {TAG_PLANE_HELP, 22500, ITEM_NUM_PLANE_HELP, 3},
        {TAG_BLAST, 50000, ITEM_NUM_BLAST, 5}, {TAG_ENERGY, 25000, ITEM_NUM_ENERGY, 5},
        {TAG_PLANE_2, 30000, -1, 0},           {TAG_PLANE_3, 70000, -1, 0},
        {TAG_PLANE_4, 100000, -1, 0},          {TAG_STRENGTH, 50000, -1, 0}};
    game->Set_GameMode(eGameModeNormal);
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.tag);
        GBaseLayer* screen = Logo();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(pay->GetGemCostOfProp(c.tag), c.price);
        const int before = c.item >= 0 ? Stock(c.item) : 0;
        const int stamina = save->strengthValue;
        const int planes = save->GetPlanePayInfo();

        // One gem short: refused with a message, and the prompt stays.
        SetStock(ITEM_NUM_GEM, c.price - 1);
        EXPECT_FALSE(pay->CanBuyProp(c.tag));
        pay->OpenPromptPayLayer(screen, screen, c.tag);
        rig->Step(1);
        ASSERT_TRUE(PromptOpen());
        gx::Control* confirm = Confirm(c.tag);
        ASSERT_NE(confirm, nullptr);
        EXPECT_TRUE(confirm->Shown());
        ASSERT_TRUE(TapIn(Prompt(), confirm->Name()));
        EXPECT_TRUE(Showed(kNoGems));
        EXPECT_TRUE(PromptOpen());
        EXPECT_EQ(Stock(ITEM_NUM_GEM), c.price - 1);
        if (c.item >= 0) {
            EXPECT_EQ(Stock(c.item), before);
        }
        EXPECT_EQ(save->GetPlanePayInfo(), planes);
        EXPECT_EQ(save->strengthValue, stamina);

        // Exactly the price: bought, the balance is 0 and saved at once off the battle screen.
        SetStock(ITEM_NUM_GEM, c.price);
        ASSERT_TRUE(TapIn(Prompt(), confirm->Name()));
        EXPECT_FALSE(PromptOpen());
        EXPECT_EQ(Stock(ITEM_NUM_GEM), 0);
        EXPECT_EQ(SavedStock(ITEM_NUM_GEM), 0);
        // A plane continues into the mode, and the message shows on the arriving screen.
        const bool plane = c.tag >= TAG_PLANE_2 && c.tag <= TAG_PLANE_4;
        EXPECT_TRUE(plane || Showed(kBought));
        if (c.item >= 0) {
            EXPECT_EQ(Stock(c.item), before + c.amount);
        }
        if (c.tag >= TAG_PLANE_2 && c.tag <= TAG_PLANE_4) {
            EXPECT_TRUE(save->OpenPlane(c.tag - TAG_PLANE_2 + 2));
            EXPECT_EQ(rig->Store().GetInt("planePay"), save->GetPlanePayInfo());
            rig->Step(2);
            EXPECT_EQ(SceneTag(), eSceneTagSelectCheckPoints) << "a plane continues into the mode";
        }
        if (c.tag == TAG_STRENGTH) {
            EXPECT_EQ(save->strengthValue, stamina + 50);
        }
    }
    EXPECT_EQ(pay->GetGemCostOfProp(5), 0);
    EXPECT_EQ(pay->GetBuyNumOfProp(14), 0);
    EXPECT_FALSE(pay->BuyProp(-3));
}

// A purchase on the endless screen says so over nothing that can be tapped (its prop buttons lie
// where the text would rest at the usual height).
TEST_F(Goods, ThePurchaseTextOnTheEndlessScreenRestsClearOfItsButtons) {
    SetStock(ITEM_NUM_GEM, 100000);
    OpenScreen(eSceneTagEndlessReady);
    GBaseLayer* screen = CurrentScreen();
    ASSERT_NE(screen, nullptr);
    rig->Step(30);
    ASSERT_TRUE(TapIn(screen, "blast"));
    ASSERT_TRUE(PromptOpen());
    rig->Step(20);
    ASSERT_TRUE(TapIn(Prompt(), "recevie"));
    EXPECT_FALSE(PromptOpen());
    EXPECT_TRUE(Showed(kBought));
    const auto inTheWay = screen_overlap::WatchTexts(*rig, 60, screen, [&] { return screen; });
    EXPECT_TRUE(inTheWay.empty()) << screen_overlap::Lines(inTheWay);
}

// The battle HUD's balance stays between the gem icon and the "+" however long it grows.
TEST_F(Goods, TheBattleBalanceStaysClearOfThePlusButton) {
    SetStock(ITEM_NUM_GEM, 0);
    GMainLayer* battle = StartBattle(100003);
    ASSERT_NE(battle, nullptr);
    gx::Control* face = rig->FindControl("layer_main/top/gem");
    gx::Control* num = rig->FindControl("layer_main/top/gem/num");
    ASSERT_NE(face, nullptr);
    ASSERT_NE(num, nullptr);
    for (int gems : {9999, 12345, 99999, 1234567}) {
        SCOPED_TRACE(gems);
        GPayManager::AddItemNum(ITEM_NUM_GEM, gems - Stock(ITEM_NUM_GEM), false);  // as a pick-up adds them
        game->Updata_Information(eUpdateInfoGem);
        rig->Step(1);
        EXPECT_EQ(LabelText(num), std::to_string(gems));
        const gx::Box n = num->WorldBox(), f = face->WorldBox();
        EXPECT_LE(n.x + n.w, f.x + f.w - 32) << "into the +";
        EXPECT_GE(n.x, f.x + 38) << "into the gem icon";
        EXPECT_GE(n.h, 12) << "still readable";
    }
}

TEST_F(Goods, BombBoughtInBattleIsFiredAtOnceAndPaidInTheSameWrite) {
    SetStock(ITEM_NUM_BLAST, 0);
    SetStock(ITEM_NUM_GEM, 49999);
    GMainLayer* battle = StartBattle(100003);
    ASSERT_NE(battle, nullptr);
    gx::Control* blast = rig->FindControl("layer_main/bottom/blast");
    ASSERT_NE(blast, nullptr);
    rig->Tap(blast->WorldPos());
    rig->Step(1);
    EXPECT_FALSE(PromptOpen()) << "the HUD offers only what the gems can buy";

    SetStock(ITEM_NUM_GEM, 50000);
    rig->Tap(blast->WorldPos());
    rig->Step(1);
    ASSERT_TRUE(PromptOpen());
    EXPECT_EQ(Prompt()->GetPayTag(), TAG_BLAST);
    EXPECT_TRUE(battle->IsPaused());
    ASSERT_TRUE(TapIn(Prompt(), "recevie"));
    EXPECT_FALSE(PromptOpen());
    EXPECT_FALSE(battle->IsPaused());
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 0);
    EXPECT_EQ(SavedStock(ITEM_NUM_GEM), 0) << "the price is saved with the goods";
    EXPECT_EQ(Stock(ITEM_NUM_BLAST), 4) << "five bought, one fired at once";
    EXPECT_TRUE(battle->GetPlayer()->CheckPropState(ePropStateBlast));
    EXPECT_EQ(LabelText(rig->FindControl("layer_main/top/gem/num")), "0");
    EXPECT_EQ(LabelText(rig->FindControl("layer_main/bottom/blast/num")), "X4");

    // A second request while a prompt is up does nothing.
    SetStock(ITEM_NUM_GEM, 100000);
    battle->PauseTheGame();
    GScreenHelper::OpenPromptPay(TAG_LIFE, battle);
    GScreenHelper::OpenPromptPay(TAG_ENERGY, battle);
    EXPECT_EQ(Prompt()->GetPayTag(), TAG_LIFE);
}

// A life bought in battle through the HUD: the price is on disk with the life at once (going to the
// background and being killed there used to keep the life and the gems), and a lost battle, which sets
// the stocks back to the battle's start, keeps the purchase paid for and the life bought.
class GoodsInBattle : public Goods {
  protected:
    GMainLayer* BuyALife() {
        SetStock(ITEM_NUM_GEM, 50000);
        SetStock(ITEM_NUM_LIFE, 0);
        GMainLayer* battle = StartBattle(100003);
        if (!battle) return nullptr;
        GPayManager::AddItemNum(ITEM_NUM_GEM, 70, false);  // picked up in this battle
        gx::Control* life = rig->FindControl("layer_main/top/life");
        if (!life) return nullptr;
        rig->Tap(life->WorldPos());
        rig->Step(1);
        if (!PromptOpen() || Prompt()->GetPayTag() != TAG_LIFE || !TapIn(Prompt(), "recevie")) return nullptr;
        EXPECT_EQ(Stock(ITEM_NUM_LIFE), 1);
        EXPECT_EQ(Stock(ITEM_NUM_GEM), 40070);
        return battle;
    }
};

TEST_F(GoodsInBattle, ALifeBoughtThenAKillInTheBackgroundKeepsThePricePaid) {
    ASSERT_NE(BuyALife(), nullptr);
    rig->Background();  // what a kill now keeps is what the store holds
    EXPECT_EQ(SavedStock(ITEM_NUM_LIFE), 1);
    EXPECT_EQ(SavedStock(ITEM_NUM_GEM), 40070) << "the life would be free after a kill";
}

TEST_F(GoodsInBattle, ALifeBoughtThenTheBattleLostKeepsThePurchase) {
    GMainLayer* battle = BuyALife();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(Items()->UseItemLife());  // the bought life is spent, then the battle is lost
    rig->Step(1);
    battle->GetPlayer()->Die();
    ASSERT_TRUE(PromptOpen());
    ASSERT_EQ(Prompt()->GetPayTag(), TAG_RELIVE);
    ASSERT_TRUE(TapIn(Prompt(), "return"));
    rig->Step(2);
    EXPECT_EQ(SceneTag(), eSceneTagSelectCheckPoints);
    // Back to the start of the battle with the purchase in it: the picked-up gems and the props used
    // are undone (as for any lost stage), the price is not refunded, the life not taken back.
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 40000);
    EXPECT_EQ(SavedStock(ITEM_NUM_GEM), 40000);
    EXPECT_EQ(Stock(ITEM_NUM_LIFE), 1);
    EXPECT_EQ(SavedStock(ITEM_NUM_LIFE), 1);
}

TEST_F(Goods, FreeGiftBeforeTheStageIsTakenBackWhenTheBattleIsGivenUp) {
    SetStock(ITEM_NUM_GEM, 100);
    SetStock(ITEM_NUM_ENERGY, 0);
    GMainLayer* battle = StartBattle(100002);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->GetFrameCount(), 120);
    ASSERT_TRUE(PromptOpen());
    EXPECT_EQ(Prompt()->GetPayTag(), TAG_FREE_GIFT);
    EXPECT_TRUE(battle->IsPaused());
    ASSERT_TRUE(TapIn(Prompt(), "recevie"));
    EXPECT_FALSE(battle->IsPaused());
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 150);
    EXPECT_EQ(SavedStock(ITEM_NUM_GEM), 150);
    EXPECT_EQ(Stock(ITEM_NUM_ENERGY), 1);
    EXPECT_TRUE(Showed("\xbb\xf1\xb5\xc3\xb1\xa6\xca\xafX50\xa3\xac\xc4\xdc\xc1\xbfX1"));

    // The back key asks to give up; confirming restores the stocks of the battle's start.
    rig->Step(3);
    rig->Back();
    rig->Step(1);
    ASSERT_TRUE(PromptOpen());
    EXPECT_EQ(Prompt()->GetPayTag(), TAG_RETURN_MENU);
    ASSERT_TRUE(TapIn(Prompt(), "ok"));
    rig->Step(2);
    EXPECT_EQ(SceneTag(), eSceneTagCover);
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 100);
    EXPECT_EQ(Stock(ITEM_NUM_ENERGY), 0);
}

TEST_F(Goods, StagesWithoutAGiftOpenNoPrompt) {
    GMainLayer* battle = StartBattle(100003, eGameModeNormal, 130);
    ASSERT_NE(battle, nullptr);
    EXPECT_FALSE(PromptOpen());
    EXPECT_FALSE(battle->IsPaused());
}

TEST_F(Goods, ClosingTheDefeatPromptLeadsByMode) {
    struct Case {
        int mode;
        int stage;
        int scene;
    } cases[] = {{eGameModeNormal, 100003, eSceneTagSelectCheckPoints},
                 {eGameModeEndless, 100003, eSceneTagWin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SetStock(ITEM_NUM_GEM, 500);
        GMainLayer* battle = StartBattle(c.stage, c.mode);
        ASSERT_NE(battle, nullptr);
        GPayManager::AddItemNum(ITEM_NUM_GEM, 70, false);  // picked up in this battle
        battle->GetPlayer()->Die();
        ASSERT_TRUE(PromptOpen());
        EXPECT_EQ(Prompt()->GetPayTag(), TAG_RELIVE);
        EXPECT_FALSE(FindIn(Prompt(), "ok")->Shown());
        EXPECT_FALSE(FindIn(Prompt(), "recevie")->Shown());
        EXPECT_TRUE(FindIn(Prompt(), "relive")->Shown());
        ASSERT_TRUE(TapIn(Prompt(), "return"));
        EXPECT_FALSE(PromptOpen());
        rig->Step(2);
        EXPECT_EQ(SceneTag(), c.scene);
        EXPECT_EQ(Stock(ITEM_NUM_GEM), c.mode == eGameModeNormal ? 500 : 570)
            << "a lost normal stage goes back to its start; endless keeps its gems for the results";
        EXPECT_EQ(game->Get_StrongOnArrival(), c.mode == eGameModeNormal);
    }
}

TEST_F(Goods, ExitPromptOnTheStartScreenEndsTheGame) {
    GBaseLayer* logo = Logo();
    ASSERT_NE(logo, nullptr);
    rig->Back();
    rig->Step(1);
    ASSERT_TRUE(PromptOpen());
    EXPECT_EQ(Prompt()->GetPayTag(), TAG_EXIT_GAME);
    EXPECT_TRUE(FindIn(Prompt(), "exitGame")->Shown());
    // The host's answer alone does nothing while another offer shows.
    ASSERT_TRUE(TapIn(Prompt(), "ok"));
    EXPECT_TRUE(game->IsGameEnded());
    // In order: the exit request to the host, its answer, then the end of the game.
    int ready = -1, end = -1;
    for (int i = 0; i < static_cast<int>(rig->Logs().size()); ++i) {
        const std::string& l = rig->Logs()[i];
        if (ready < 0 && l.find("ToJava_ReadyEndZulGame") != std::string::npos) ready = i;
        if (end < 0 && l.find("ToJava_EndGame") != std::string::npos) end = i;
    }
    EXPECT_GE(ready, 0);
    EXPECT_GT(end, ready);
    rig->Step(1);
    EXPECT_TRUE(rig->Finished());
}

TEST_F(Goods, HostExitAnswerCountsOnlyForTheExitPrompt) {
    GBaseLayer* logo = Logo();
    pay->OpenPromptPayLayer(logo, logo, TAG_LIFE);
    rig->Step(1);
    FromJavaZulExitGame(true);
    EXPECT_FALSE(game->IsGameEnded());
    pay->ClosePromptPayLayerForce();
    pay->OpenPromptPayLayer(logo, logo, TAG_EXIT_GAME);
    rig->Step(1);
    FromJavaZulExitGame(false);
    EXPECT_FALSE(game->IsGameEnded());
    FromJavaZulExitGame(true);
    EXPECT_TRUE(game->IsGameEnded());
}

TEST_F(Goods, APromptLeftOpenByItsScreenDoesNotBlockTheNextOne) {
    GBaseLayer* logo = Logo();
    pay->OpenPromptPayLayer(logo, logo, TAG_STRENGTH);
    rig->Step(1);
    ASSERT_TRUE(PromptOpen());
    // The screen is replaced without closing the prompt.
    GMainLayer* battle = StartBattle(100003);
    ASSERT_NE(battle, nullptr);
    EXPECT_FALSE(PromptOpen());
    battle->GetPlayer()->Die();
    ASSERT_TRUE(PromptOpen()) << "the defeat prompt still opens";
    EXPECT_EQ(Prompt()->Parent(), battle);
    EXPECT_TRUE(Prompt()->Shown());
}

TEST_F(Goods, OffersWithoutAPanelShowOnlyTheWaysOut) {
    GBaseLayer* logo = Logo();
    for (int tag : {-1, 3, 16, 20}) {
        SCOPED_TRACE(tag);
        pay->OpenPromptPayLayer(logo, logo, tag);
        rig->Step(1);
        ASSERT_TRUE(PromptOpen());
        for (const char* panel : {"life", "relive", "free", "exitGame"})
            EXPECT_FALSE(FindIn(Prompt(), panel)->Shown());
        EXPECT_TRUE(FindIn(Prompt(), "close")->Shown());
        EXPECT_FALSE(FindIn(Prompt(), "ok")->Shown());
        ASSERT_TRUE(TapIn(Prompt(), "close"));
        EXPECT_FALSE(PromptOpen());
    }
    pay->OpenPromptPayLayer(logo, logo, 21);
    EXPECT_FALSE(PromptOpen()) << "tags above 20 are refused";
    game->Set_GuideShowing(true);
    pay->OpenPromptPayLayer(logo, logo, TAG_LIFE);
    EXPECT_FALSE(PromptOpen()) << "no prompt over a tutorial guide";
}

bool Overlap(const gx::Box& a, const gx::Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Every offer shows its buttons side by side, its confirm label says what it does, and a tap on
// "return" reaches "return" (not a confirm button lying over it).
TEST_F(Goods, EachOfferLaysItsButtonsSideBySideAndNamesWhatConfirmDoes) {
    const struct {
        int tag;
        const char* confirm;  // cell key of the shown confirm button, null for none
    } cases[] = {{TAG_RELIVE, nullptr},
                 {TAG_LIFE, "confirm_buy_orange"},
                 {TAG_PLANE_HELP, "confirm_buy_orange"},
                 {TAG_BLAST, "confirm_buy_orange"},
                 {TAG_ENERGY, "confirm_buy_orange"},
                 {TAG_PLANE_2, "confirm_unlock"},
                 {TAG_PLANE_4, "confirm_unlock"},
                 {TAG_STRENGTH, "confirm_buy"},
                 {TAG_RETURN_MENU, "confirm_giveup"},
                 {TAG_EXIT_GAME, "confirm_exit"},
                 {TAG_FREE_GIFT, "confirm_collect"},
                 {TAG_LIFE, "confirm_buy_orange"}};  // again after the defeat prompt moved "return"
    game->Set_GameMode(eGameModeNormal);
    GBaseLayer* logo = Logo();
    ASSERT_NE(logo, nullptr);
    std::string layoutReturn;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        SetStock(ITEM_NUM_GEM, 1000000);
        pay->OpenPromptPayLayer(logo, logo, c.tag);
        rig->Step(30);  // past the opening animation
        ASSERT_TRUE(PromptOpen());
        std::vector<gx::Control*> shown;
        for (const char* n : {"ok", "recevie", "return", "close"})
            if (gx::Control* b = FindIn(Prompt(), n); b && b->ShownInTree()) shown.push_back(b);
        for (size_t a = 0; a < shown.size(); ++a)
            for (size_t b = a + 1; b < shown.size(); ++b)
                EXPECT_FALSE(Overlap(shown[a]->WorldBox(), shown[b]->WorldBox()))
                    << shown[a]->Name() << " covers " << shown[b]->Name();
        auto* back = dynamic_cast<gx::PushButton*>(FindIn(Prompt(), "return"));
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->Shown());
        if (c.confirm) {
            gx::Control* confirm = Confirm(c.tag);
            ASSERT_TRUE(confirm->Shown());
            const std::string cell = static_cast<gx::PushButton*>(confirm)->NormalCell();
            EXPECT_EQ(cell, std::string("layer_promptPay0_") + c.confirm + "_n.png");
            EXPECT_NE(gx::CellBook::Find(cell), nullptr);
            if (layoutReturn.empty()) layoutReturn = back->NormalCell();
            EXPECT_EQ(back->NormalCell(), layoutReturn) << "取消 everywhere but on the defeat prompt";
        } else {
            // The defeat prompt offers one way on, in the middle, saying 确定.
            EXPECT_EQ(back->NormalCell(), "layer_promptPay0_cancel_ok_n.png");
            EXPECT_NEAR(back->WorldPos().x, FindIn(Prompt(), "relive")->WorldPos().x, 1);
        }
        const int gems = Stock(ITEM_NUM_GEM);
        rig->Tap(back->WorldPos());
        rig->Step(1);
        EXPECT_FALSE(PromptOpen());
        if (c.confirm) {  // (giving up after a defeat goes back to the battle's snapshot)
            EXPECT_EQ(Stock(ITEM_NUM_GEM), gems) << "the tap on return bought nothing";
        }
        rig->Step(2);
        if (SceneTag() != eSceneTagLogo) logo = Logo();
    }
}

}  // namespace
}  // namespace battle_screens

namespace battle_screens {
namespace {

// A goods prompt layout without "recevie" and without the energy panel.
const char* kThinScene = R"({"kind": "scene", "kids": [
  {"tag": 10003, "pos": [0, 0], "z": 0, "attach": [{"kind": "ui", "name": "UI", "layout": "Scene/thin_promptPay.ExportJson"}]}]})";
const char* kThinLayout = R"({"kind": "layout", "size": [480, 800], "root":
 {"kind": "pane", "name": "layer_promptPay", "id": 1, "pos": [0, 0], "size": [480, 800], "kids": [
  {"kind": "pane", "name": "background", "id": 2, "pos": [240, 400], "size": [480, 800]},
  {"kind": "still", "name": "prompt", "id": 3, "pos": [240, 420], "size": [420, 340], "kids": [
    {"kind": "still", "name": "life", "id": 4, "pos": [0, 0], "size": [10, 10]},
    {"kind": "button", "name": "ok", "id": 5, "pos": [-90, -100], "size": [150, 60]},
    {"kind": "button", "name": "return", "id": 6, "pos": [90, -100], "size": [150, 60]},
    {"kind": "button", "name": "close", "id": 7, "pos": [190, 150], "size": [52, 52]}]}]}})";

TEST_F(Goods, APromptLayoutMissingAButtonStillOpensAndCloses) {
    gx::Assets::PutVirtual("Scene/scene_promptPay.json", kThinScene);
    gx::Assets::PutVirtual("Scene/thin_promptPay.ExportJson", kThinLayout);
    OpenScreen(eSceneTagLogo);
    GBaseLayer* logo = CurrentScreen();
    ASSERT_NE(logo, nullptr);
    SetStock(ITEM_NUM_GEM, 100000);
    pay->OpenPromptPayLayer(logo, logo, TAG_ENERGY);
    rig->Step(1);
    ASSERT_TRUE(PromptOpen());
    EXPECT_EQ(Prompt()->GetButton("recevie"), nullptr);
    EXPECT_FALSE(FindIn(Prompt(), "life")->Shown());
    ASSERT_TRUE(TapIn(Prompt(), "close"));
    EXPECT_FALSE(PromptOpen());
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 100000) << "the missing confirm button buys nothing";
}

}  // namespace
}  // namespace battle_screens

namespace battle_screens {
namespace {

TEST_F(Goods, UnlockingPlaneTwoOnTheCoverHidesItsUnlockButton) {
    OpenScreen(eSceneTagCover);
    auto* cover = dynamic_cast<GCoverLayer*>(CurrentScreen());
    ASSERT_NE(cover, nullptr);
    rig->Step(6);
    ASSERT_TRUE(rig->TapControl("layer_cover/middle/rightPage"));
    rig->Step(1);
    ASSERT_EQ(cover->GetShownPlane(), 2);
    gx::Control* unlock = rig->FindControl("layer_cover/middle/unlockPlane02");
    ASSERT_NE(unlock, nullptr);
    EXPECT_TRUE(unlock->Shown());
    SetStock(ITEM_NUM_GEM, 30000);
    ASSERT_TRUE(rig->TapControl("layer_cover/middle/unlockPlane02"));
    rig->Step(1);
    ASSERT_TRUE(PromptOpen());
    EXPECT_EQ(Prompt()->GetPayTag(), TAG_PLANE_2);
    EXPECT_EQ(Prompt()->Parent(), cover);
    ASSERT_TRUE(TapIn(Prompt(), "ok"));
    EXPECT_TRUE(save->OpenPlane(2));
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 0);
    EXPECT_FALSE(unlock->Shown());
    rig->Step(2);
    EXPECT_EQ(SceneTag(), eSceneTagCover) << "bought from the unlock button: no mode was chosen";
    EXPECT_TRUE(Showed(kBought));
}

TEST_F(Goods, TheCoverBackKeyClosesAnOpenPromptFirst) {
    OpenScreen(eSceneTagCover);
    GBaseLayer* cover = CurrentScreen();
    ASSERT_NE(cover, nullptr);
    rig->Back();
    rig->Step(1);
    ASSERT_TRUE(PromptOpen());
    EXPECT_EQ(Prompt()->GetPayTag(), TAG_EXIT_GAME);
    rig->Back();
    rig->Step(1);
    EXPECT_FALSE(PromptOpen());
    EXPECT_FALSE(game->IsGameEnded());
}

}  // namespace
}  // namespace battle_screens

namespace battle_screens {
namespace {

TEST_F(Goods, ALostNormalStageOpensTheUpgradePopupOnTheLevelSelect) {
    GMainLayer* battle = StartBattle(100003);
    ASSERT_NE(battle, nullptr);
    battle->GetPlayer()->Die();
    ASSERT_TRUE(PromptOpen());
    ASSERT_TRUE(TapIn(Prompt(), "close"));
    rig->Step(2);
    ASSERT_EQ(SceneTag(), eSceneTagSelectCheckPoints);
    GBaseLayer* select = CurrentScreen();
    ASSERT_NE(select, nullptr);
    GStrongLayer* strong = nullptr;
    for (int i = 0; i < 600 && !(strong && strong->Shown()); ++i) {
        rig->Step(1);
        strong = GStrongLayer::Of(select);
    }
    ASSERT_NE(strong, nullptr) << "the upgrade pop-up opens once the intro has played";
    EXPECT_TRUE(strong->Shown());
    EXPECT_EQ(strong->GetParentLayer(), select);
    EXPECT_FALSE(game->Get_StrongOnArrival());
}

}  // namespace
}  // namespace battle_screens
