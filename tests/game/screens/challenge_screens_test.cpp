// The endless start screen, the challenge ladder screen and the challenge name entry on the headless
// rig with the generated content: what each shows, its buttons, the back key, the name rules, and
// the way each one starts its run.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/Common.h"
#include "Common/GGameApp.h"
#include "Common/GPromptText.h"
#include "Data/GPlayerLimit.h"
#include "Layer/GCoverLayer.h"
#include "Layer/GEndlessRdyLayer.h"
#include "Layer/GInputLayer.h"
#include "Layer/GMatchLayer.h"
#include "Layer/GStrongLayer.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Layer/GPromptPayLayer.h"
#include "Manager/GPayManager.h"
#include "Manager/GRankingManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "Manager/GStrengthManager.h"
#include "gx/assets.h"
#include "gx/rig.h"
#include "support/assets_scope.h"
#include "game/screens/screen_overlap.h"
#include "support/screen_world.h"

namespace {

// Goes into the world's options and is also the base of the stamina times below, so kNow + 360 is
// measured from the same moment.
constexpr int64_t kNow = 1767000000;
const char kTooShort[] = "输入名字过短";
const char kTooLong[] = "输入名字过长";

// Looks for one scene and one table, so content generated only in part also skips the tests.
bool HaveContent() {
    namespace fs = std::filesystem;
    return fs::exists(fs::path(SKYBOLT_ASSETS) / "Scene/scene_match.json") &&
           fs::exists(fs::path(SKYBOLT_ASSETS) / "Config/Ranking_data.csv");
}

// Counts exact matches in the whole subtree, `node` included; null gives zero. Several captions
// with the same text add up, which lets the name test see one more refusal while an older one is
// still on screen.
int CountPrompts(gx::Visual* node, const std::string& utf8) {
    if (!node) return 0;
    int n = 0;
    if (auto* p = dynamic_cast<GPromptText*>(node); p && p->Text() == utf8) ++n;
    for (gx::Visual* k : node->Kids()) n += CountPrompts(k, utf8);
    return n;
}

// Tests set the save first and open the screen afterwards, either directly with Open or through
// the cover with FromCover. They then read widgets by path and compare them with the managers'
// data.
class ChallengeScreens : public test_support::ScreenWorld {
  protected:
    // Only the common, table and plane loading steps run.
    ChallengeScreens()
        : ScreenWorld(test_support::WorldOptions::Screens(kNow),
                      {eLoadStepCommon, eLoadStepTables, eLoadStepPlanes}) {}
    // The skip comes before the base set-up, so no world is built without content. The guide flags
    // need the save manager and are therefore set after it.
    void SetUp() override {
        if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
        ScreenWorld::SetUp();
        Game();
        Save()->AddGuideByIndex(eGuideIndexAll);  // the other modes open after the tutorial
    }
    static GRankingManager* Ranking() { return GSingleton<GRankingManager>::Instance(); }
    // The cover, then one of its mode buttons.
    void FromCover(const char* button) {
        Open(eSceneTagCover);
        rig->Step(10);
        // A failed ASSERT here returns from this helper only, not from the test, so callers check
        // Tag() themselves right after the call.
        ASSERT_TRUE(rig->TapControl(std::string("layer_cover/bottom/") + button));
        rig->Step(2);
    }
    int Prompts(const std::string& utf8) const { return CountPrompts(rig->Current(), utf8); }
    std::string DigitText(const std::string& path) const {
        auto* d = dynamic_cast<gx::DigitLabel*>(rig->FindControl(path));
        return d ? d->Text() : "<none>";
    }
    // Rows count from 0 here but from 1 in the scene: Row(2, "/num") looks up
    // layer_match/middle/ranking03/num. `rest` is appended outside the fixed buffer, so its length
    // does not matter. Check the result for null before using it.
    gx::Control* Row(int i, const std::string& rest = "") const {
        char name[64];
        std::snprintf(name, sizeof name, "layer_match/middle/ranking%02d", i + 1);
        return rig->FindControl(name + rest);
    }
    // A player at the rank with its score, and a ladder not built yet in this process.
    static void PlacePlayer(int rank) {
        // The score is looked up from the rank, so the two agree. With a name saved, the cover's
        // challenge button skips the name entry. Call this before opening the ladder.
        Save()->SetPkName("Me");
        Save()->SetPkRankingIndex(rank);
        Save()->SetPkScore(Ranking()->GetScroeByRankingIndex(rank));
    }
};

// ---------------------------------------------------------------- name rules

TEST(NameRules, BytesInTheSavedEncodingDecide) {
    struct Case {
        const char* what;
        const char* typed;
        GInputLayer::eNameCheck expected;
        const char* gbk;  // stored bytes when accepted
    };
    // A Latin letter takes one byte in the saved encoding and a Chinese character two; 2 to 12
    // bytes are accepted. So one Chinese character (2) passes where one letter (1) does not, six
    // (12) just fit and seven (14) are too long. Text that cannot be stored or shown is reported
    // as too short, whatever its length.
    const Case cases[] = {
        {"empty", "", GInputLayer::eNameTooShort, ""},
        {"one Latin letter", "a", GInputLayer::eNameTooShort, ""},
        {"two Latin letters", "ab", GInputLayer::eNameOk, "ab"},
        {"twelve Latin letters", "abcdefghijkl", GInputLayer::eNameOk, "abcdefghijkl"},
        {"thirteen Latin letters", "abcdefghijklm", GInputLayer::eNameTooLong, ""},
        {"one Chinese character", "张", GInputLayer::eNameOk, "\xd5\xc5"},
        {"six Chinese characters", "一二三四五六", GInputLayer::eNameOk,
         "\xd2\xbb\xb6\xfe\xc8\xfd\xcb\xc4\xce\xe5\xc1\xf9"},
        {"seven Chinese characters", "一二三四五六七", GInputLayer::eNameTooLong, ""},
        {"mixed", "飞Z9", GInputLayer::eNameOk, "\xb7\xc9Z9"},
        {"commas and percent signs are a name like any other", "a,%s", GInputLayer::eNameOk, "a,%s"},
        // Characters the saved encoding cannot hold: never stored as marks, never cut.
        {"an emoji", "ab\xf0\x9f\x98\x80", GInputLayer::eNameTooShort, ""},
        {"a character outside GB2312", "\xe5\x80\x91\xe5\x80\x91", GInputLayer::eNameTooShort, ""},  // 們們
        {"broken UTF-8", "ab\xe5\x80", GInputLayer::eNameTooShort, ""},
        {"a typed question mark stays one", "ab?", GInputLayer::eNameOk, "ab?"},
        // Control characters cannot be shown: refused like the characters above.
        {"an escape", "ab\x1b[2J", GInputLayer::eNameTooShort, ""},
        {"a start-of-heading",
         "\x01"
         "abc",
         GInputLayer::eNameTooShort, ""},
        {"a delete", "abc\x7f", GInputLayer::eNameTooShort, ""},
        {"a newline", "ab\ncd", GInputLayer::eNameTooShort, ""},
    };
    for (const Case& c : cases) {
        // The filler shows that an accepted name really overwrites the output. After a refusal the
        // output is not checked, so the empty last column of those rows has no effect.
        std::string gbk = "unchanged";
        EXPECT_EQ(GInputLayer::CheckName(c.typed, gbk), c.expected) << c.what;
        if (c.expected == GInputLayer::eNameOk) {
            EXPECT_EQ(gbk, c.gbk) << c.what;
        }
    }
}

// ---------------------------------------------------------------- name entry

TEST_F(ChallengeScreens, TheFirstChallengeAsksForANameAndRefusesBadOnes) {
    // No name is saved yet, so the button opens the entry on top of the cover and the scene tag
    // stays the cover's.
    FromCover("pkBattle");
    ASSERT_EQ(Tag(), eSceneTagCover);
    // This pointer is used through every closing and reopening below, so the test relies on the
    // entry being hidden and shown again, not rebuilt.
    auto* field = dynamic_cast<gx::EntryField*>(rig->FindControl("layer_input/middle/pkName/input"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->ShownInTree());
    EXPECT_TRUE(field->Focused());

    struct Case {
        const char* typed;
        const char* message;
    };
    const Case refused[] = {
        {"", kTooShort},
        {"a", kTooShort},
        {"一二三四五六七", kTooLong},
        {"abcdefghijklm", kTooLong},
        {"ab\xf0\x9f\x98\x80", kTooShort},  // an emoji cannot be stored
        {"ab\x1b"
         "cd",
         kTooShort},  // nor a control character
    };
    for (const Case& c : refused) {
        // Clears what the previous refused case left in the field; otherwise the typed texts would
        // run together.
        field->SetText("");
        rig->Type(c.typed);
        rig->Step();
        // Consecutive cases share a message, and the earlier caption may still be on screen. Only
        // the increase by one proves that this press was answered.
        const int before = Prompts(c.message);
        ASSERT_TRUE(rig->TapControl("layer_input/middle/pkName/receive"));
        rig->Step();
        EXPECT_EQ(Prompts(c.message), before + 1) << c.typed;
        // A refusal must leave the saved name empty and keep the entry open over the cover.
        EXPECT_EQ(Save()->pkName, "") << c.typed;
        EXPECT_EQ(Tag(), eSceneTagCover) << c.typed;
        EXPECT_TRUE(field->ShownInTree()) << c.typed;
    }
    // The refusals, shown one after another, rest clear of 确定, close and the field.
    const auto inTheWay = screen_overlap::WatchTexts(
        *rig, 60, rig->Current(), [&] { return rig->FindControl("layer_input"); }, {field});
    EXPECT_TRUE(inTheWay.empty()) << screen_overlap::Lines(inTheWay);
    // The field takes whole characters up to its limit; what is past it is dropped, not cut.
    field->SetText("");
    // The field counts characters, not bytes: 20 letters and the first four of the seven Chinese
    // characters make 24. That is more than a name may have, so the too-long message can be
    // reached by typing.
    rig->Type(std::string(20, 'x') + "飞飞飞飞飞飞飞");
    rig->Step();
    EXPECT_EQ(field->Text(), std::string(20, 'x') + "飞飞飞飞");
    // A pasted megabyte is cut to the limit as it arrives (it used to be counted again on every
    // character removed: never finished); typing goes on from the cut, a backspace removes one.
    field->SetText("");
    std::string paste;
    // Each round adds 10 bytes, three for the Chinese character and seven digits, so the paste is
    // 1,000,000 bytes long.
    for (int i = 0; i < 100000; ++i) paste += "飞0123456";
    rig->Type(paste);
    rig->Step();
    EXPECT_EQ(field->Text(), paste.substr(0, 30));  // 24 characters: three times 飞 and seven digits
    // The backspace takes off the closing digit, leaving 29 bytes, and the freed place then
    // accepts the "z".
    rig->Type("\b");
    rig->Type("z");
    rig->Step();
    EXPECT_EQ(field->Text(), paste.substr(0, 29) + "z");

    // "close" leaves without a name; the next press asks again with an empty field.
    ASSERT_TRUE(rig->TapControl("layer_input/middle/pkName/close"));
    rig->Step();
    // Closing hides the entry and saves nothing.
    EXPECT_FALSE(field->ShownInTree());
    EXPECT_EQ(Save()->pkName, "");
    rig->Step(10);
    ASSERT_TRUE(rig->TapControl("layer_cover/bottom/pkBattle"));
    rig->Step(2);
    EXPECT_TRUE(field->ShownInTree());
    // The field still held the cut paste when it was closed, so the entry has to clear it on
    // reopening.
    EXPECT_EQ(field->Text(), "");
    // The back key closes it the same way.
    rig->Back();
    rig->Step();
    EXPECT_FALSE(field->ShownInTree());
    EXPECT_EQ(Tag(), eSceneTagCover);

    rig->Step(10);
    ASSERT_TRUE(rig->TapControl("layer_cover/bottom/pkBattle"));
    rig->Step(2);
    rig->Type("张三");
    rig->Step();
    ASSERT_TRUE(rig->TapControl("layer_input/middle/pkName/receive"));
    rig->Step(2);
    // Typed as UTF-8, kept as two bytes per character in the saved encoding. The store is checked
    // next to the manager's field, as the name must also reach the saved data.
    EXPECT_EQ(Save()->pkName, "\xd5\xc5\xc8\xfd");
    EXPECT_EQ(rig->Store().GetText("pk_name"), "\xd5\xc5\xc8\xfd");
    // A new challenger starts with score 0 and the rank that the ladder gives that score.
    EXPECT_EQ(Save()->pkRankingIndex, Ranking()->GetRankingIndexByScroe(0));
    EXPECT_EQ(Save()->pkScore, 0);
    ASSERT_EQ(Tag(), eSceneTagMatch);
    // The first ladder: five invented rivals above the player's fresh rank.
    GMatchLayer* match = Screen<GMatchLayer>();
    ASSERT_NE(match, nullptr);
    // Row 5 counts from 0, so it is the sixth and last row, ranking06 in the scene.
    EXPECT_EQ(match->GetSelfRow(), 5);
    auto* name = dynamic_cast<gx::TextLabel*>(Row(5, "/nameTile"));
    ASSERT_NE(name, nullptr);
    // The label shows UTF-8 again, so the saved bytes were converted back on the way to the
    // screen.
    EXPECT_EQ(name->Text(), "张三");
    EXPECT_EQ(DigitText("layer_match/middle/ranking06/num"), std::to_string(Save()->pkRankingIndex));

    // Once saved, the challenge button leads straight to the ladder.
    Open(eSceneTagCover);
    rig->Step(10);
    ASSERT_TRUE(rig->TapControl("layer_cover/bottom/pkBattle"));
    rig->Step(2);
    EXPECT_EQ(Tag(), eSceneTagMatch);
}

// ---------------------------------------------------------------- challenge screen

TEST_F(ChallengeScreens, NearTheTopMedalsReplaceRankNumbersAndTheMarkerFindsThePlayer) {
    // At rank 3 there are not five rivals above the player. The six rows then show ranks 1 to 6
    // and the player sits in row 2 instead of the last one.
    PlacePlayer(3);
    Save()->SavePropNum(ITEM_NUM_GEM, 4321);
    // Open goes to the ladder without the cover's button, so the mode is set by hand.
    Game()->Set_GameMode(eGameModeChallenge);
    Open(eSceneTagMatch);
    GMatchLayer* match = Screen<GMatchLayer>();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(DigitText("layer_match/top/gem/num"), "4321");
    EXPECT_EQ(match->GetSelfRow(), 2);
    const char* medals[3] = {"1st", "2nd", "3rd"};
    for (int i = 0; i < 6; ++i) {
        const sUIRankingData* e = match->GetRowEntry(i);
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->rankIndex, i + 1);
        gx::Control* rank = Row(i, "/num");
        ASSERT_NE(rank, nullptr);
        // The first three rows hide their rank number, and the medal must stand at the very spot
        // of the hidden number. The small tolerance allows for floating-point positions.
        EXPECT_EQ(rank->Shown(), i >= 3) << i;
        if (i < 3) {
            gx::Control* medal = rig->FindControl(std::string("layer_match/middle/") + medals[i]);
            ASSERT_NE(medal, nullptr);
            EXPECT_TRUE(medal->Shown());
            EXPECT_NEAR(medal->WorldPos().x, rank->WorldPos().x, 0.01);
            EXPECT_NEAR(medal->WorldPos().y, rank->WorldPos().y, 0.01);
        }
        // Rivals of the top band carry badges of 10 and more: the other picture and no digit.
        auto* badge = dynamic_cast<gx::Still*>(Row(i, "/badge"));
        ASSERT_NE(badge, nullptr);
        gx::Control* badgeNum = Row(i, "/badge/num");
        ASSERT_NE(badgeNum, nullptr);
        // State 1 marks the player's own entry. At rank 3 that is row 2, which is why the path
        // below can name ranking03 outright.
        if (e->state == 1) {
            EXPECT_EQ(badge->CellName(), GMatchLayer::kBadgeLow);
            EXPECT_TRUE(badgeNum->Shown());
            EXPECT_EQ(DigitText("layer_match/middle/ranking03/badge/num"), "0");
        } else {
            // Checked first, because the high picture and the hidden digit are expected only from
            // level 10 up.
            ASSERT_GE(e->badgeLevel, 10);
            EXPECT_EQ(badge->CellName(), GMatchLayer::kBadgeHigh);
            EXPECT_FALSE(badgeNum->Shown());
        }
        EXPECT_EQ(DigitText(std::string("layer_match/middle/ranking0") + std::to_string(i + 1) + "/score"),
                  std::to_string(e->score));
    }
    gx::Control* marker = rig->FindControl("layer_match/middle/lightGround");
    ASSERT_NE(marker, nullptr);
    // Both controls sit under the same parent, so their local positions can be compared directly.
    EXPECT_EQ(marker->Pos(), Row(2)->Pos());
}

TEST_F(ChallengeScreens, FarDownThePlayerIsTheLastRowWithNoMedals) {
    // The window ends at the player: rank 500 in row 5 puts 495 in row 0.
    PlacePlayer(500);
    Game()->Set_GameMode(eGameModeChallenge);
    Open(eSceneTagMatch);
    GMatchLayer* match = Screen<GMatchLayer>();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->GetSelfRow(), 5);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(DigitText(std::string("layer_match/middle/ranking0") + std::to_string(i + 1) + "/num"),
                  std::to_string(495 + i));
        EXPECT_TRUE(Row(i, "/num")->Shown());
        const sUIRankingData* e = match->GetRowEntry(i);
        auto* name = dynamic_cast<gx::TextLabel*>(Row(i, "/nameTile"));
        ASSERT_NE(name, nullptr);
        // The entry keeps the name in the saved encoding, so it is converted before comparing. The
        // check for empty text is needed because two empty names would also be equal.
        EXPECT_EQ(name->Text(), Common::a2u(e->name));
        EXPECT_FALSE(name->Text().empty());
        if (e->state != 1) {
            EXPECT_TRUE(Row(i, "/badge/num")->Shown());  // band badges 6 … 7
        }
    }
    // The medals stay in the scene when no row needs them and are merely hidden.
    for (const char* m : {"1st", "2nd", "3rd"})
        EXPECT_FALSE(rig->FindControl(std::string("layer_match/middle/") + m)->Shown()) << m;
    EXPECT_EQ(rig->FindControl("layer_match/middle/lightGround")->Pos(), Row(5)->Pos());
}

TEST_F(ChallengeScreens, TheChallengeScreenStartsItsRunWithoutStaminaAndLeavesWithTheBackKey) {
    PlacePlayer(800);
    // Stamina is zero before the start and must still be zero in the battle: the run is neither
    // refused for lack of it nor charged for it.
    Save()->SetStrength(0, kNow + 360);
    FromCover("pkBattle");
    ASSERT_EQ(Tag(), eSceneTagMatch);
    // The upgrade pop-up opens over the ladder; the back key leaves with it for the cover.
    ASSERT_TRUE(rig->TapControl("layer_match/bottom/strong"));
    rig->Step(2);
    GMatchLayer* match = Screen<GMatchLayer>();
    ASSERT_NE(match, nullptr);
    ASSERT_NE(match->GetStrongLayer(), nullptr);
    EXPECT_TRUE(match->GetStrongLayer()->Shown());
    // One press leaves the ladder too, although the pop-up was open on top.
    rig->Back();
    rig->Step(2);
    EXPECT_EQ(Tag(), eSceneTagCover);

    rig->Step(10);
    ASSERT_TRUE(rig->TapControl("layer_cover/bottom/pkBattle"));
    rig->Step(2);
    ASSERT_EQ(Tag(), eSceneTagMatch);
    ASSERT_TRUE(rig->TapControl("layer_match/bottom/battle"));
    // Waits for the battle for at most 120 frames and stops as soon as it is there; the ASSERT
    // after the loop reports a timeout.
    for (int i = 0; i < 120 && Tag() != eSceneTagMain; ++i) rig->Step();
    ASSERT_EQ(Tag(), eSceneTagMain);
    EXPECT_EQ(Game()->Get_GameMode(), eGameModeChallenge);
    ASSERT_NE(Game()->Get_SctCheckPointsData(), nullptr);
    // The stage follows from the mode: the challenge runs on 101001, the endless mode on 102001.
    EXPECT_EQ(Game()->Get_SctCheckPointsData()->id, 101001);
    EXPECT_EQ(GSingleton<GStrengthManager>::Instance()->GetStrengthValue(), 0);
}

// ---------------------------------------------------------------- endless screen

TEST_F(ChallengeScreens, TheEndlessScreenSellsPropsAndStartsItsRunWithoutStamina) {
    // Balance, stamina and best score are set before the screen opens, so its first display must
    // already show them.
    Save()->SavePropNum(ITEM_NUM_GEM, 98765);
    Save()->SetStrength(0, kNow + 360);
    Save()->SetEndlessScore(4242);
    FromCover("foreveBattle");
    ASSERT_EQ(Tag(), eSceneTagEndlessReady);
    GEndlessRdyLayer* endless = Screen<GEndlessRdyLayer>();
    ASSERT_NE(endless, nullptr);
    EXPECT_EQ(DigitText("layer_endless/top/gem/num"), "98765");
    EXPECT_EQ(DigitText("layer_endless/middle/bestScore"), "4242");
    // Each prop button opens the goods prompt for its prop.
    std::vector<int> prompts;
    GPayManager* pay = GSingleton<GPayManager>::Instance();
    for (const char* b : {"life", "planeHelp", "blast", "energy"}) {
        ASSERT_TRUE(rig->TapControl(std::string("layer_endless/middle/") + b)) << b;
        rig->Step();
        // A prompt that did not open is recorded as -1, so the comparison below shows which button
        // failed and no missing layer is touched.
        prompts.push_back(pay->IsPromptOpen() ? pay->GetPromptPayLayer()->GetPayTag() : -1);
        // Each prompt is closed before the next tap, so every recorded tag belongs to its own
        // button.
        pay->ClosePromptPayLayerForce();
        rig->Step();
    }
    EXPECT_EQ(prompts, (std::vector<int>{6, 7, 8, 9}));
    // A purchase elsewhere refreshes the balance shown here.
    GItemManager* items = GSingleton<GItemManager>::Instance();  // the screens' stocks
    // AddItemNum takes a difference, not a new total: from a stock of 98765 it adds -98753 to
    // reach 12.
    items->AddItemNum(ITEM_NUM_GEM, 12 - items->GetItemNum(ITEM_NUM_GEM), true);
    // No frame runs between this call and the check, so the label has to change within the call
    // itself.
    Game()->Updata_Information(eUpdateInfoGem);
    EXPECT_EQ(DigitText("layer_endless/top/gem/num"), "12");
    // The opening animation gives way to the two idle ones.
    gx::Puppet* intro = endless->GetIntroArmature();
    ASSERT_NE(intro, nullptr);
    // Ends as soon as the opening animation hides, or after 600 frames; the check that follows
    // tells the two apart.
    for (int i = 0; i < 600 && intro->Shown(); ++i) rig->Step();
    EXPECT_FALSE(intro->Shown());
    EXPECT_TRUE(endless->GetIdleArmature(0)->Shown());
    EXPECT_TRUE(endless->GetIdleArmature(1)->Shown());

    ASSERT_TRUE(rig->TapControl("layer_endless/top/return"));
    rig->Step(2);
    EXPECT_EQ(Tag(), eSceneTagCover);
    rig->Step(10);
    // Leaves for the cover and comes back, so the run is started from a screen opened a second
    // time.
    ASSERT_TRUE(rig->TapControl("layer_cover/bottom/foreveBattle"));
    rig->Step(2);
    ASSERT_EQ(Tag(), eSceneTagEndlessReady);
    ASSERT_TRUE(rig->TapControl("layer_endless/bottom/battle"));
    for (int i = 0; i < 120 && Tag() != eSceneTagMain; ++i) rig->Step();
    ASSERT_EQ(Tag(), eSceneTagMain);
    EXPECT_EQ(Game()->Get_GameMode(), eGameModeEndless);
    ASSERT_NE(Game()->Get_SctCheckPointsData(), nullptr);
    EXPECT_EQ(Game()->Get_SctCheckPointsData()->id, 102001);
    // As on the ladder, zero stamina neither blocks the run nor is drawn on.
    EXPECT_EQ(GSingleton<GStrengthManager>::Instance()->GetStrengthValue(), 0);
}

}  // namespace

namespace {

TEST_F(ChallengeScreens, BombsBoughtOnTheEndlessScreenGoIntoTheComingRun) {
    Save()->SavePropNum(ITEM_NUM_GEM, 60000);
    // The starting stock is read, not assumed, so the checks below depend only on the five bombs
    // added.
    const int bombs = GScreenHelper::GetItemNum(ITEM_NUM_BLAST);
    FromCover("foreveBattle");
    ASSERT_EQ(Tag(), eSceneTagEndlessReady);
    ASSERT_TRUE(rig->TapControl("layer_endless/middle/blast"));
    rig->Step(2);
    // The path must match the scene's own spelling of the button.
    ASSERT_TRUE(rig->TapControl("layer_promptPay/prompt/recevie"));
    rig->Step(2);
    EXPECT_EQ(GScreenHelper::GetItemNum(ITEM_NUM_BLAST), bombs + 5);
    // 60000 gems less 10000 left means the five bombs cost 50000. The balance label must follow
    // the purchase without the screen being reopened.
    EXPECT_EQ(GScreenHelper::GetItemNum(ITEM_NUM_GEM), 10000);
    EXPECT_EQ(DigitText("layer_endless/top/gem/num"), "10000");
    // The run starts with the stock just bought.
    ASSERT_TRUE(rig->TapControl("layer_endless/bottom/battle"));
    for (int i = 0; i < 120 && Tag() != eSceneTagMain; ++i) rig->Step();
    ASSERT_EQ(Tag(), eSceneTagMain);
    // Read again after the scene change: entering the battle must neither reset the stock nor use
    // any of it.
    EXPECT_EQ(GScreenHelper::GetItemNum(ITEM_NUM_BLAST), bombs + 5);
}

}  // namespace
