// The upgrade pop-up on a real screen and in a battle: selecting lines, buying a level with exactly its
// cost, the afford marks after the balance drops, a line at level 10, not enough gems, and the battle
// reading the level that was bought.
#include <optional>
#include <string>

#include "game/screens/battle_screens_world.h"

namespace battle_screens {
namespace {

// The helpers work the pop-up with real taps, while Strong() reaches the manager behind it. The
// tests can therefore compare what the widgets show with the levels actually held, or raise a
// level without spending a tap.
class Upgrades : public Content {
  protected:
    // Returns null when no screen is current, so each caller asserts the result before using it.
    // Stock or levels that the opening pop-up should show have to be set before this call.
    GStrongLayer* OpenOnLogo() {
        OpenScreen(eSceneTagLogo);
        GBaseLayer* logo = CurrentScreen();
        if (!logo) return nullptr;
        GStrongLayer* s = GStrongLayer::OpenOn(logo);
        rig->Step(20);  // the opening action has run
        return s;
    }
    // True means that the line has a button to tap, not that a level was bought. A tap refused for
    // lack of gems still returns true, so callers check level and gems afterwards.
    bool TapLevelUp(GStrongLayer* s, int line) {
        gx::Control* b = s->GetLevelUpButton(line);
        if (!b) return false;
        rig->Tap(b->WorldPos());
        rig->Step(1);
        return true;
    }
    GStrongManager* Strong() { return GSingleton<GStrongManager>::Instance(); }
};

TEST_F(Upgrades, BuyingALevelWithExactlyItsCostSavesLevelAndGems) {
    // Exactly the first level's price: the mark must show when balance and cost are equal, and the
    // purchase must leave 0.
    SetStock(ITEM_NUM_GEM, 800);
    GStrongLayer* s = OpenOnLogo();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Shown());
    EXPECT_EQ(s->GetSelectedLine(), STRONG_ATK);
    EXPECT_FLOAT_EQ(s->GetLineButton(STRONG_ATK)->Scale(), 1.1f);
    EXPECT_EQ(LabelText(s->GetGemLabel()), "800");
    EXPECT_EQ(LabelText(s->GetCostLabel()), "800");
    EXPECT_TRUE(s->GetAffordMark(STRONG_ATK)->Shown());
    EXPECT_TRUE(s->GetAffordMark(STRONG_FRIEND)->Shown()) << "the wingmen's first level costs 800 too";
    EXPECT_FALSE(s->GetAffordMark(STRONG_ENERGY)->Shown());
    EXPECT_TRUE(s->GetLevelUpButton(STRONG_ATK)->Shown());
    EXPECT_FALSE(s->GetLevelUpButton(STRONG_ENERGY)->Shown()) << "only the selected line can be raised";
    EXPECT_FALSE(s->GetPip(STRONG_ATK, 0)->Shown());

    ASSERT_TRUE(TapLevelUp(s, STRONG_ATK));
    EXPECT_EQ(Strong()->GetLvByStrongLv(STRONG_ATK), 1);
    // Looked up in the store as well as in the manager, so a level raised in memory but never
    // written would fail here.
    EXPECT_EQ(rig->Store().GetInt("SL_atk"), 1);
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 0);
    EXPECT_EQ(SavedStock(ITEM_NUM_GEM), 0);
    // Pip k lights once the level is above k: at level 1 pip 0 shows and pip 1 does not.
    EXPECT_TRUE(s->GetPip(STRONG_ATK, 0)->Shown());
    EXPECT_FALSE(s->GetPip(STRONG_ATK, 1)->Shown());
    // The label has moved on to the price of the second level, which the balance of 0 can't meet.
    EXPECT_EQ(LabelText(s->GetCostLabel()), "2500");
    EXPECT_FALSE(s->GetAffordMark(STRONG_ATK)->Shown());
    EXPECT_FALSE(s->GetAffordMark(STRONG_FRIEND)->Shown()) << "every mark follows the new balance";
    EXPECT_EQ(LabelText(s->GetGemLabel()), "0");
    EXPECT_EQ(LabelText(s->GetNextLevelText()), Common::a2u(Strong()->GetStrongNextLvString(STRONG_ATK)));

    // Not enough gems: nothing changes.
    ASSERT_TRUE(TapLevelUp(s, STRONG_ATK));
    // The button was there and was tapped, but 0 gems don't cover 2500: the level stays at 1 and
    // the balance must not go below zero.
    EXPECT_EQ(Strong()->GetLvByStrongLv(STRONG_ATK), 1);
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 0);
}

TEST_F(Upgrades, SelectingALineShowsItsPictureCostAndButton) {
    SetStock(ITEM_NUM_GEM, 100000);
    GStrongLayer* s = OpenOnLogo();
    ASSERT_NE(s, nullptr);
    gx::Control* line = s->GetLineButton(STRONG_PLANE_HELP);
    ASSERT_NE(line, nullptr);
    rig->Tap(line->WorldPos() + gx::Pt(-150, 0));  // clear of the level-up button inside the line
    rig->Step(1);
    EXPECT_EQ(s->GetSelectedLine(), STRONG_PLANE_HELP);
    EXPECT_FLOAT_EQ(s->GetLineButton(STRONG_ATK)->Scale(), 1.0f);
    EXPECT_FLOAT_EQ(line->Scale(), 1.1f);
    EXPECT_TRUE(s->GetLineImage(STRONG_PLANE_HELP)->Shown());
    EXPECT_FALSE(s->GetLineImage(STRONG_ATK)->Shown());
    EXPECT_EQ(LabelText(s->GetCostLabel()), "3000");
    EXPECT_TRUE(s->GetLevelUpButton(STRONG_PLANE_HELP)->Shown());
    EXPECT_FALSE(s->GetLevelUpButton(STRONG_ATK)->Shown());
    ASSERT_TRUE(TapLevelUp(s, STRONG_PLANE_HELP));
    EXPECT_EQ(Strong()->GetLvByStrongLv(STRONG_PLANE_HELP), 1);
    // 100000 less the 3000 shown on the cost label.
    EXPECT_EQ(Stock(ITEM_NUM_GEM), 97000);

    // Closing and reopening selects line 0 again.
    gx::Control* back = FindIn(s, "return");
    ASSERT_NE(back, nullptr);
    rig->Tap(back->WorldPos());
    rig->Step(1);
    EXPECT_FALSE(s->Shown());
    // Closing only hides the pop-up, and opening it again on the same screen gives back the same
    // object. The selection left on STRONG_PLANE_HELP therefore has to be reset on opening.
    EXPECT_EQ(GStrongLayer::OpenOn(CurrentScreen()), s);
    EXPECT_EQ(s->GetSelectedLine(), STRONG_ATK);
}

// What the next level gives stays inside its box, right of the line's icon ring, at every level of
// every line (the long two-part texts break at their comma).
TEST_F(Upgrades, TheNextLevelTextFitsItsBoxOnEveryLineAndLevel) {
    GStrongLayer* s = OpenOnLogo();
    ASSERT_NE(s, nullptr);
    auto* text = dynamic_cast<gx::TextLabel*>(s->GetNextLevelText());
    ASSERT_NE(text, nullptr);
    gx::Control* box = FindIn(s, "topBackround");
    ASSERT_NE(box, nullptr);
    for (int line = 0; line < GStrongLayer::kLines; ++line) {
        for (int level = 0; level <= 10; ++level) {
            SCOPED_TRACE(::testing::Message() << "line " << line << " level " << level);
            s->SctStrongIndex(line == 0 ? 1 : 0, false);
            s->SctStrongIndex(line, false);
            rig->Step(1);
            const gx::Box ring = s->GetLineImage(line)->WorldBox(), b = box->WorldBox();
            const gx::Pt at = text->WorldPos();
            float widest = 0;
            // Measures each row between line breaks and keeps the widest. For "ab\ncd" (size 5)
            // the rows start at 0 and 3, then a becomes 6 and the loop ends. With <= an empty text
            // still gets one pass, of width 0.
            for (size_t a = 0; a <= text->Text().size();) {
                size_t e = text->Text().find('\n', a);
                if (e == std::string::npos) e = text->Text().size();
                widest = std::max(widest,
                                  GScreenHelper::TextWidth(text->Text().substr(a, e - a), text->FontSize()));
                a = e + 1;
            }
            // A lower limit on the font size, so the text can't pass the width checks by shrinking
            // until it is unreadable.
            EXPECT_GE(text->FontSize(), 14);
            // The row is taken as centred on the label's position: at x 300 a row 120 wide runs
            // from 240 to 360.
            EXPECT_GE(at.x - widest / 2, ring.x + ring.w) << text->Text();
            EXPECT_GE(at.x - widest / 2, b.x) << text->Text();
            EXPECT_LE(at.x + widest / 2, b.x + b.w) << text->Text();
            // Raised after the checks, so the pass for level n sees a line raised n times,
            // starting with none.
            Strong()->LevelUpStrongLvByIndex(line);
        }
    }
}

TEST_F(Upgrades, ALineAtLevelTenOffersNothingMore) {
    for (int i = 0; i < 10; ++i) Strong()->LevelUpStrongLvByIndex(STRONG_GEM);
    // Far more than the 60000 on the cost label, so the missing mark and button come from the
    // level limit and not from the price. The mark on STRONG_ATK confirms that the balance does
    // count.
    SetStock(ITEM_NUM_GEM, 1000000);
    GStrongLayer* s = OpenOnLogo();
    ASSERT_NE(s, nullptr);
    s->SctStrongIndex(STRONG_GEM, false);
    EXPECT_FALSE(s->GetLevelUpButton(STRONG_GEM)->Shown());
    EXPECT_FALSE(s->GetLevelUpButton(STRONG_GEM)->Touchable());
    EXPECT_EQ(LabelText(s->GetCostLabel()), "60000");
    for (int k = 0; k < GStrongLayer::kPips; ++k) EXPECT_TRUE(s->GetPip(STRONG_GEM, k)->Shown()) << k;
    EXPECT_FALSE(s->GetAffordMark(STRONG_GEM)->Shown());
    EXPECT_TRUE(s->GetAffordMark(STRONG_ATK)->Shown());
}

// The screen's widget table: every widget is there once the pop-up is built and gone (null) once its
// screen has left, and a widget that is missing or of another kind is named in one log line and left
// null while the rest of the pop-up works.
TEST_F(Upgrades, ItsWidgetsAreBoundOnBuildingAndClearedOnLeaving) {
    std::optional<std::string> bytes = gx::Assets::Read(SKYBOLT_ASSETS "/Scene/layer_strong_1.ExportJson");
    ASSERT_TRUE(bytes.has_value());
    const std::string good = *bytes;
    // Each call edits a fresh copy of the good layout, so the cases don't add up. If the searched
    // text is absent it returns an empty string, which the loop's first assertion rejects instead
    // of testing an unchanged layout.
    auto replaceFirst = [&good](const std::string& from, const std::string& to) {
        std::string s = good;
        const size_t at = s.find(from);
        return at == std::string::npos ? std::string() : s.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string layout;
        const char* logged;  // the line naming the faulty widget, or null
    };
    // One fault per case: a changed name makes the lookup by path fail, while a changed kind
    // leaves the widget findable but of the wrong type.
    const Case cases[] = {
        {"complete", good, nullptr},
        {"the first line has no raise button",
         replaceFirst("{\"kind\":\"button\",\"name\":\"LvUpBt\"", "{\"kind\":\"button\",\"name\":\"gone\""),
         "widget bottom/atkLv/LvUpBt (button) missing"},
        {"the next-level text is an image",
         replaceFirst("{\"kind\":\"text\",\"name\":\"text_next\"",
                      "{\"kind\":\"still\",\"name\":\"text_next\""),
         "widget topBackround/text_next (text label) is of another kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.layout.empty());
        gx::Assets::PutVirtual("Scene/layer_strong_1.ExportJson", c.layout);
        // Must come before the pop-up is built, so that a layout loaded earlier is not used in
        // place of this case's text.
        gx::LayoutLoader::Purge();
        rig->ClearLogs();
        SetStock(ITEM_NUM_GEM, 100000);
        // Held by a gx::Ptr because the pop-up is still queried after its screen has been
        // replaced.
        gx::Ptr<GStrongLayer> s(OpenOnLogo());
        ASSERT_NE(s.get(), nullptr);
        // The expected null widget is derived from the log line: the second case gives noRaise,
        // the third noText, the complete one neither. The null test comes first because a
        // std::string can't be built from a null pointer.
        const bool noRaise = c.logged && std::string(c.logged).find("LvUpBt") != std::string::npos;
        const bool noText = c.logged && std::string(c.logged).find("text_next") != std::string::npos;
        EXPECT_EQ(s->GetLevelUpButton(STRONG_ATK) == nullptr, noRaise);
        EXPECT_EQ(s->GetNextLevelText() == nullptr, noText);
        if (c.logged) {
            EXPECT_TRUE(rig->Logged(c.logged));
        } else {
            EXPECT_FALSE(rig->Logged("GScreenHelper widget")) << "a complete layout logs nothing";
        }
        for (int line = 0; line < GStrongLayer::kLines; ++line) {
            EXPECT_NE(s->GetLineButton(line), nullptr) << line;
            EXPECT_NE(s->GetPip(line, 0), nullptr) << line;
        }
        // The rest works: the second line is raised by a tap.
        const int level = Strong()->GetLvByStrongLv(STRONG_ENERGY);
        // The level is compared with the one read just before, not with a fixed number, because
        // earlier cases raised this line in the same manager.
        s->SctStrongIndex(STRONG_ENERGY, false);
        ASSERT_TRUE(TapLevelUp(s.get(), STRONG_ENERGY));
        EXPECT_EQ(Strong()->GetLvByStrongLv(STRONG_ENERGY), level + 1);

        // Leaving the start screen takes the pop-up's widgets along.
        OpenScreen(eSceneTagCover);
        EXPECT_FALSE(s->OnStage());
        EXPECT_EQ(s->GetLineButton(STRONG_ATK), nullptr);
        EXPECT_EQ(s->GetLevelUpButton(STRONG_ENERGY), nullptr);
        EXPECT_EQ(s->GetPip(STRONG_ATK, 0), nullptr);
        EXPECT_EQ(s->GetGemLabel(), nullptr);
        EXPECT_EQ(s->GetNextLevelText(), nullptr);
    }
}

TEST_F(Upgrades, TheBattleReadsTheLevelBoughtOnItsUpgradePanel) {
    SetStock(ITEM_NUM_GEM, 800);
    GMainLayer* battle = StartBattle(100003);
    ASSERT_NE(battle, nullptr);
    battle->OpenStrongLayer();
    rig->Step(1);
    GStrongLayer* s = GStrongLayer::Of(battle);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Shown());
    GSelfPlane* player = battle->GetPlayer();
    ASSERT_NE(player, nullptr);
    // Read before and after the purchase on the same plane, so the new level has to take effect in
    // the running battle without a restart.
    EXPECT_FLOAT_EQ(player->GetSlefAtkModulus(), 1.0f);
    ASSERT_TRUE(TapLevelUp(s, STRONG_ATK));
    EXPECT_EQ(GSingleton<GStrongManager>::Instance()->GetLvByStrongLv(STRONG_ATK), 1);
    EXPECT_FLOAT_EQ(player->GetSlefAtkModulus(), 1.2f);  // +20 %
    EXPECT_EQ(LabelText(rig->FindControl("layer_main/top/gem/num")), "0");
    // The back key closes the panel first.
    rig->Back();
    rig->Step(1);
    // One press closes the panel and is used up by that: no prompt may open as well.
    EXPECT_FALSE(s->Shown());
    EXPECT_FALSE(PromptOpen());
}

}  // namespace
}  // namespace battle_screens
