// The UI touch layer: which control a finger lands on, and Ended versus Canceled on release.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gx/runner.h"
#include "gx/ui.h"

namespace {

using gx::Pt;
using gx::Runner;

// One log shared by the watched controls and by Below, so a single comparison checks who was
// called, in what order, and that nobody else was. Tests with several stages clear it between
// them.
std::vector<std::string> g_seen;

const char* KindName(gx::TouchKind k) {
    switch (k) {
        case gx::TouchKind::Began:
            return "began";
        case gx::TouchKind::Moved:
            return "moved";
        case gx::TouchKind::Ended:
            return "ended";
        case gx::TouchKind::Canceled:
            return "canceled";
    }
    // Reached only by a value outside the four cases above.
    return "?";
}

// The name is read from the sender when the event arrives, not when the watcher is installed.
// Entries look like "ok began".
void Watch(gx::Control* c) {
    c->OnTouch([](gx::Control& sender, gx::TouchKind k, const gx::TouchPoint&) {
        g_seen.push_back(sender.Name() + " " + KindName(k));
    });
}

// The position is the centre of the box: {240, 400} with size {100, 50} covers x 190 to 290 and y
// 375 to 425. Many of the expected hits below rest on these numbers.
gx::PushButton* Button(const std::string& name, Pt centre, gx::Extent size) {
    gx::PushButton* b = gx::PushButton::Create();
    b->SetName(name);
    b->SetPos(centre);
    b->SetExtent(size);
    Watch(b);
    return b;
}

// Unlike Button, the position is a corner: {0, 0} with size {480, 800} covers x 0 to 480 and y 0
// to 800. A panel is untouchable unless asked otherwise, so its empty areas let touches through.
gx::Pane* Panel(const std::string& name, Pt pos, gx::Extent size, bool touch = false) {
    gx::Pane* p = gx::Pane::Create();
    p->SetName(name);
    p->SetPos(pos);
    p->SetExtent(size);
    p->SetTouchable(touch);
    Watch(p);
    return p;
}

// A screen layer below the UI that takes whatever the UI lets through.
class Below : public gx::InputNode {
  public:
    Below() { EnableTouch(5, true); }
    // Returning true takes the touch. Only the press is logged, so a tap that falls through the UI
    // shows up as a single "below" with no entry for the release.
    bool TouchDown(const gx::TouchPoint&) override {
        g_seen.push_back("below");
        return true;
    }
};

void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) Runner::Get().Frame(1.0 / 60);
}

class UiTouch : public ::testing::Test {
  protected:
    // Builds the stage from the bottom up: Below at z -1, then a plain layer holding the UI root,
    // then a full-screen panel. The table tests also call this by hand for each row, so it has to
    // start from a clean state every time.
    void SetUp() override {
        Runner::ResetForTests();
        g_seen.clear();
        stage_ = gx::Stage::Create();
        stage_->Attach(gx::Make<Below>(), -1);
        layer_ = gx::Make<gx::Visual>();
        stage_->Attach(layer_);
        ui_ = gx::UiRoot::Create();
        layer_->Attach(ui_);
        root_ = Panel("root", {0, 0}, {480, 800});
        ui_->AddControl(root_);
        Runner::Get().Start(stage_);
        Frames();
    }
    void TearDown() override { Runner::ResetForTests(); }

    // Phases are 0 down, 1 move, 2 up and 3 aborted, always for finger 0. A frame runs after each
    // event, so the callbacks have fired by the time this returns.
    void Touch(int phase, Pt p) {
        Runner::Get().QueueTouch(phase, 0, p);
        Frames();
    }
    void Tap(Pt p) {
        Touch(0, p);
        Touch(2, p);
    }

    gx::Stage* stage_ = nullptr;
    gx::Visual* layer_ = nullptr;
    gx::UiRoot* ui_ = nullptr;
    gx::Pane* root_ = nullptr;
};

TEST_F(UiTouch, HitTestCases) {
    struct Case {
        const char* what;
        // Adds the row's controls to a fresh stage. The layer is passed too, so a row can change a
        // node above the UI root.
        std::function<void(UiTouch&, gx::Pane* root, gx::Visual* layer)> build;
        Pt at;
        std::vector<std::string> seen;
    };
    const std::vector<Case> cases = {
        {"a button under the finger",
         [](UiTouch&, gx::Pane* r, gx::Visual*) {
             r->AddControl(Button("ok", {240, 400}, {100, 50}));
         },
         {250, 410},
         {"ok began", "ok ended"}},
        {"edges count as inside",
         [](UiTouch&, gx::Pane* r, gx::Visual*) {
             // The box ends at x 290 and starts at y 375, so the tap below lands exactly on a
             // corner and tests both edges at once.
             r->AddControl(Button("ok", {240, 400}, {100, 50}));
         },
         {290, 375},
         {"ok began", "ok ended"}},
        {"just outside the edge falls through",
         [](UiTouch&, gx::Pane* r, gx::Visual*) {
             // The tap at x 290.5 is half a unit past the right edge at 290.
             r->AddControl(Button("ok", {240, 400}, {100, 50}));
         },
         {290.5f, 400},
         {"below"}},
        {"an untouchable root never claims", [](UiTouch&, gx::Pane*, gx::Visual*) {}, {10, 10}, {"below"}},
        {"a touchable root claims empty space",
         [](UiTouch&, gx::Pane* r, gx::Visual*) { r->SetTouchable(true); },
         {10, 10},
         {"root began", "root ended"}},
        {"the higher z wins",
         [](UiTouch&, gx::Pane* r, gx::Visual*) {
             // "top" is added first on purpose: by order of adding alone, "low" would win, so the
             // result can only come from z.
             r->AddControl(Button("top", {240, 400}, {100, 50}), 2);
             r->AddControl(Button("low", {240, 400}, {100, 50}), 1);
         },
         {240, 400},
         {"top began", "top ended"}},
        {"at equal z the later one wins",
         [](UiTouch&, gx::Pane* r, gx::Visual*) {
             r->AddControl(Button("first", {240, 400}, {100, 50}));
             r->AddControl(Button("second", {240, 400}, {100, 50}));
         },
         {240, 400},
         {"second began", "second ended"}},
        {"a child wins over its parent",
         [](UiTouch&, gx::Pane* r, gx::Visual*) {
             gx::PushButton* parent = Button("parent", {240, 400}, {200, 200});
             // Child coordinates start at the centre of the parent button here, so {0, 0} puts the
             // child at {240, 400}, where the tap falls on both.
             parent->AddControl(Button("child", {0, 0}, {20, 20}));
             r->AddControl(parent);
         },
         {240, 400},
         {"child began", "child ended"}},
        {"a child below z 0 is under its parent",
         [](UiTouch&, gx::Pane* r, gx::Visual*) {
             gx::PushButton* parent = Button("parent", {240, 400}, {200, 200});
             // Same place as in the row before. Only the z of -1 moves the child behind its
             // parent.
             parent->AddControl(Button("child", {0, 0}, {20, 20}), -1);
             r->AddControl(parent);
         },
         {240, 400},
         {"parent began", "parent ended"}},
        {"a hidden button is skipped",
         [](UiTouch&, gx::Pane* r, gx::Visual*) {
             // Added before the hidden button, so it would lose at equal z if hidden controls were
             // still considered.
             r->AddControl(Button("under", {240, 400}, {100, 50}));
             gx::PushButton* b = Button("hidden", {240, 400}, {100, 50});
             b->SetShown(false);
             r->AddControl(b);
         },
         {240, 400},
         {"under began", "under ended"}},
        {"a hidden ancestor blocks its buttons",
         [](UiTouch&, gx::Pane* r, gx::Visual*) {
             gx::Pane* popup = Panel("popup", {0, 0}, {480, 800});
             popup->AddControl(Button("close", {240, 400}, {100, 50}));
             // Only the pop-up is hidden; the button's own flag stays on. The hit test therefore
             // has to look at ancestors as well.
             popup->SetShown(false);
             r->AddControl(popup);
         },
         {240, 400},
         {"below"}},
        {"a hidden plain node above the UI layer blocks it",
         [](UiTouch&, gx::Pane* r, gx::Visual* layer) {
             r->AddControl(Button("ok", {240, 400}, {100, 50}));
             // The layer is a plain Visual outside the control tree, so checking the controls' own
             // ancestors is not enough: the nodes above the UI root count too.
             layer->SetShown(false);
         },
         {240, 400},
         {"below"}},
        {"an untouchable button does not claim",
         [](UiTouch&, gx::Pane* r, gx::Visual*) {
             gx::PushButton* b = Button("off", {240, 400}, {100, 50});
             b->SetTouchable(false);
             r->AddControl(b);
         },
         {240, 400},
         {"below"}},
        {"a scaled parent scales the box",
         [](UiTouch&, gx::Pane* r, gx::Visual*) {
             gx::Pane* p = Panel("big", {0, 0}, {240, 400});
             // At scale 2 the button's centre moves from 100 to 200 and its half size grows from
             // 10 to 20, so it covers 180 to 220 and the tap at 219 hits. Unscaled it would end at
             // 110.
             p->SetScale(2);
             p->AddControl(Button("ok", {100, 100}, {20, 20}));
             r->AddControl(p);
         },
         {219, 219},
         {"ok began", "ok ended"}},
    };
    for (const auto& c : cases) {
        // The framework has already run SetUp once and will run TearDown once more after the loop,
        // so both have to put up with repeated calls. Each row gets its own stage and an empty
        // log.
        SetUp();
        c.build(*this, root_, layer_);
        Tap(c.at);
        EXPECT_EQ(g_seen, c.seen) << c.what;
        TearDown();
    }
}

TEST_F(UiTouch, ReleaseInsideEndsAndEverythingElseCancels) {
    struct Case {
        const char* what;
        // Runs while the finger is down. The result is checked only after the release, so the test
        // leaves open whether a cancel comes with the change itself or with the release.
        std::function<void(gx::PushButton*)> during;  // between down and up
        Pt up;
        const char* last;
    };
    const std::vector<Case> cases = {
        {"released inside", [](gx::PushButton*) {}, {245, 405}, "ok ended"},
        {"released outside", [](gx::PushButton*) {}, {10, 10}, "ok canceled"},
        {"made untouchable meanwhile",
         [](gx::PushButton* b) { b->SetTouchable(false); },
         {240, 400},
         "ok canceled"},
        {"hidden meanwhile", [](gx::PushButton* b) { b->SetShown(false); }, {240, 400}, "ok canceled"},
        {"its parent hidden meanwhile",
         [](gx::PushButton* b) { b->Parent()->SetShown(false); },
         {240, 400},
         "ok canceled"},
        {"detached meanwhile", [](gx::PushButton* b) { b->Detach(); }, {240, 400}, "ok canceled"},
    };
    for (const auto& c : cases) {
        SetUp();
        gx::Ptr<gx::PushButton> b = Button("ok", {240, 400}, {100, 50});  // the test reads it after a detach
        root_->AddControl(b.get());
        Touch(0, {240, 400});
        EXPECT_TRUE(b->pressed) << c.what;
        c.during(b.get());
        Touch(2, c.up);
        ASSERT_FALSE(g_seen.empty()) << c.what;
        EXPECT_EQ(g_seen.front(), "ok began") << c.what;
        EXPECT_EQ(g_seen.back(), c.last) << c.what;
        // Exactly two entries: the control hears one end to its touch, not a cancel followed by
        // another event.
        EXPECT_EQ(g_seen.size(), 2u) << c.what;
        EXPECT_FALSE(b->pressed) << c.what;
        TearDown();
    }
}

TEST_F(UiTouch, AnAbortedTouchCancels) {
    root_->AddControl(Button("ok", {240, 400}, {100, 50}));
    Touch(0, {240, 400});
    // The point is still inside the button, so the cancel comes from the phase and not from the
    // position.
    Touch(3, {240, 400});
    EXPECT_EQ(g_seen, (std::vector<std::string>{"ok began", "ok canceled"}));
}

TEST_F(UiTouch, ScrollersClipTheirContentAndDragTheInnerPane) {
    gx::Scroller* list = gx::Scroller::Create();
    list->SetName("list");
    list->SetPos({40, 100});
    list->SetExtent({400, 500});
    list->SetInnerSize({400, 1200});
    list->JumpToTop();
    Watch(list);
    root_->AddControl(list);
    // Inner y runs from 500 − 1200 = −700 (top shown) to 0 (bottom shown).
    EXPECT_EQ(list->InnerPos().y, -700);
    // Positions are in the inner pane's coordinates. With the pane at -700 and the list at y 100,
    // this row's centre is at 100 - 700 + 1150 = 550, inside the view from 100 to 600. "deep" ends
    // up at 100 - 700 + 100 = -500, below it.
    gx::PushButton* row = Button("row", {200, 1150}, {300, 80});   // near the top: inside the view
    gx::PushButton* deep = Button("deep", {200, 100}, {300, 80});  // near the bottom: clipped away
    list->AddControl(row);
    list->AddControl(deep);
    // Controls added to a scroller go into its inner pane, and Kid() looks for them there.
    ASSERT_EQ(row->Parent(), list->Inner());
    EXPECT_EQ(list->Kid("row"), row);

    Pt rowAt = row->WorldPos();
    Pt deepAt = deep->WorldPos();
    // Confirms the setup first: if "deep" were in view, the tap after this would prove nothing
    // about clipping.
    EXPECT_FALSE(deepAt.y >= 100 && deepAt.y <= 600);
    Tap(deepAt);  // the button is there, but outside the scroller's view
    EXPECT_EQ(g_seen, (std::vector<std::string>{"below"}));

    g_seen.clear();
    Touch(0, rowAt);
    // A drag that starts on a child still scrolls the list: -700 + 30 = -670.
    Touch(1, rowAt + Pt{0, 30});
    EXPECT_EQ(list->InnerPos().y, -670);
    Touch(1, rowAt + Pt{0, 2000});  // dragged far: clamped at the bottom edge of the content
    EXPECT_EQ(list->InnerPos().y, 0);
    Touch(2, rowAt + Pt{0, 2000});
    // On each move the pressed row hears first and the scroller second. The row ends canceled
    // because the release is nowhere near it: the drag carried its centre to y 1250, while the
    // finger goes up at 2550.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"row began", "row moved", "list moved", "row moved",
                                                "list moved", "row canceled"}));

    g_seen.clear();
    // The content now sits at 0, so this point is {20, 20} inside it. "deep" starts at x 50 and y
    // 60 and is missed.
    Touch(0, {60, 120});  // empty space of the list: the scroller itself takes the drag
    // Moving down by 120 takes the content from 0 to -120, within its range. The release at y 0 is
    // below the list, which starts at y 100, hence the cancel.
    Touch(1, {60, 0});
    EXPECT_EQ(list->InnerPos().y, -120);
    Touch(2, {60, 0});
    EXPECT_EQ(g_seen, (std::vector<std::string>{"list began", "list moved", "list canceled"}));

    list->SetInnerPos({0, 50});  // set directly: no clamping
    EXPECT_EQ(list->InnerPos().y, 50);
}

TEST_F(UiTouch, AReShownPopupComesToTheFront) {
    // Two full-screen pop-ups in layers of their own; the earlier one is shown again later.
    root_->AddControl(Button("screen", {240, 400}, {480, 800}));
    // Each pop-up has its own UI root, and both go on the stage at z 1000. Which one gets the tap
    // therefore depends on the order between roots, not on order within one tree.
    gx::Visual* popA = gx::Make<gx::Visual>();
    gx::UiRoot* uiA = gx::UiRoot::Create();
    uiA->AddControl(Button("a", {240, 400}, {480, 800}));
    popA->Attach(uiA);
    stage_->Attach(popA, 1000);
    Frames();
    gx::Visual* popB = gx::Make<gx::Visual>();
    gx::UiRoot* uiB = gx::UiRoot::Create();
    uiB->AddControl(Button("b", {240, 400}, {480, 800}));
    popB->Attach(uiB);
    stage_->Attach(popB, 1000);
    Frames();
    Tap({240, 400});
    EXPECT_EQ(g_seen, (std::vector<std::string>{"b began", "b ended"}));
    g_seen.clear();
    popA->SetShown(false);
    // Neither z nor the order of attaching changes here. Being hidden and shown again is what
    // moves this pop-up ahead of the later one.
    popA->SetShown(true);  // Open() of the earlier pop-up
    Tap({240, 400});
    EXPECT_EQ(g_seen, (std::vector<std::string>{"a began", "a ended"}));
    g_seen.clear();
    // With both hidden, the tap has to reach the ordinary screen button underneath.
    popA->SetShown(false);
    popB->SetShown(false);
    Tap({240, 400});
    EXPECT_EQ(g_seen, (std::vector<std::string>{"screen began", "screen ended"}));
}

TEST_F(UiTouch, TappingAnEntryFieldFocusesItForTypedText) {
    gx::EntryField* input = gx::EntryField::Create();
    input->SetName("input");
    input->SetPos({240, 400});
    input->SetExtent({300, 48});
    root_->AddControl(input);
    EXPECT_FALSE(input->Focused());
    // Text without a focused field is dropped, not kept for later: after the tap the field holds
    // just the newly typed characters.
    Runner::Get().QueueText("lost");  // nothing is focused yet
    Frames();
    EXPECT_EQ(input->Text(), "");
    Tap({240, 400});
    EXPECT_TRUE(input->Focused());
    Runner::Get().QueueText("ab\xe4\xb8\xad");  // "ab中"
    Frames();
    EXPECT_EQ(input->Text(), "ab\xe4\xb8\xad");
    Runner::Get().QueueText("\b");  // one backspace removes the whole three-byte character
    Frames();
    EXPECT_EQ(input->Text(), "ab");
    // Two characters are left but three backspaces follow, so the last one meets an empty text and
    // must leave it empty.
    input->Backspace();
    input->Backspace();
    input->Backspace();
    EXPECT_EQ(input->Text(), "");
    input->SetShown(false);
    EXPECT_EQ(gx::EntryField::FocusedField(), nullptr);  // a hidden field takes no text
}

TEST_F(UiTouch, FindByNameAndPath) {
    gx::Pane* middle = Panel("middle", {0, 0}, {480, 400});
    middle->AddControl(Button("leftPage", {100, 100}, {50, 50}));
    gx::Pane* other = Panel("other", {0, 400}, {480, 400});
    other->AddControl(Button("num", {10, 10}, {5, 5}));
    // "num" now exists under both panels, so a search by bare name is ambiguous and its result
    // depends on the order of the tree.
    middle->AddControl(Button("num", {20, 20}, {5, 5}));
    // "other" is added before "middle" although it was built second. The last check needs this
    // order to tell search order from creation order.
    root_->AddControl(other);
    root_->AddControl(middle);
    EXPECT_EQ(ui_->Find("root"), root_);
    EXPECT_EQ(ui_->FindAs<gx::Pane>("middle"), middle);
    EXPECT_EQ(ui_->FindAs<gx::PushButton>("middle"), nullptr);  // of another kind: null
    EXPECT_EQ(ui_->FindPath("root/middle/leftPage")->Name(), "leftPage");
    // A path need not start at the top: its first part may be a control found deeper in the tree,
    // here "middle" below "root". The parts after it then pick out the right "num".
    EXPECT_EQ(ui_->FindPath("middle/num")->Parent(), middle);
    EXPECT_EQ(ui_->FindPath("other/num")->Parent(), other);
    EXPECT_EQ(ui_->FindPath("other/leftPage"), nullptr);
    EXPECT_EQ(root_->Kid("leftPage"), nullptr);  // not a direct child
    EXPECT_EQ(root_->Find("leftPage")->Parent(), middle);
    EXPECT_EQ(root_->Find("num")->Parent(), other);  // depth-first, in child order
}

}  // namespace
