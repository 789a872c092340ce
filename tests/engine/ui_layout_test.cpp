// Layout files: a fresh tree per load, the control kinds and their fields, broken or missing files,
// and layout clips (newest live copy, replay restarts, frame by frame).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gx/assets.h"
#include "support/assets_scope.h"
#include "support/engine_scopes.h"
#include "gx/runner.h"
#include "gx/ui.h"

namespace {

using gx::Runner;

// The example of the layout format, trimmed to what the tests look at.
const char* kPause = R"({
  "kind": "layout",
  "size": [480, 800],
  "root": {
    "kind": "pane", "name": "layer_pause", "id": 1, "pos": [0, 0], "size": [480, 800], "touch": false,
    "kids": [
      {"kind": "still", "name": "backGround", "id": 2, "pos": [240, 400], "size": [480, 800], "touch": true},
      {"kind": "button", "name": "resume", "id": 3, "pos": [240, 420], "size": [200, 64], "z": 2,
       "normal": "resume.png", "pressed": "resume_down.png", "disabled": "",
       "kids": [{"kind": "text", "name": "label", "id": 4, "pos": [0, 0], "text": "继续", "fontSize": 28,
                 "color": [255, 200, 0]}]},
      {"kind": "digits", "name": "gemNum", "id": 5, "pos": [100, 760], "image": "Scene/Num/Scene_num_01.png",
       "cellSize": [11, 15], "glyphs": "0123456789X", "text": "X12"},
      {"kind": "gauge", "name": "bossBar", "id": 6, "pos": [240, 780], "size": [300, 12], "percent": 140},
      {"kind": "scroller", "name": "list", "id": 7, "pos": [40, 100], "size": [400, 500], "inner": [400, 1200],
       "kids": [{"kind": "pane", "name": "row", "id": 9, "pos": [0, 1100], "size": [400, 100], "color": [0, 0, 0, 128]},
                {"kind": "pane", "name": "dim", "id": 10, "size": [400, 100], "color": [0, 0, 0], "alpha": 150},
                {"kind": "pane", "name": "faded", "id": 11, "size": [400, 100], "alpha": 90}]},
      {"kind": "entry", "name": "input", "id": 8, "pos": [240, 400], "size": [300, 48], "placeholder": "name",
       "shown": false, "alpha": 128, "scale": [2, 3], "rot": 90, "anchor": [0, 1], "bright": false, "tint": [1, 2, 3]}
    ]
  },
  "clips": [
    {"name": "start", "frames": 12,
     "tracks": [{"id": 3, "keys": [{"f": 0, "scale": [0, 0]}, {"f": 12, "scale": [1, 1]}]},
                {"id": 2, "keys": [{"f": 6, "alpha": 0}, {"f": 12, "alpha": 200, "shown": true}]}]},
    {"name": "slide", "frames": 30,
     "tracks": [{"id": 1, "keys": [{"f": 0, "pos": [0, -100]}, {"f": 30, "pos": [0, 0]}]}]}
  ]
})";

// Fixture for the layout tests. Each test starts with a reset runner, no parsed layouts, the
// example file in place and an empty running stage, so a test can load, replace or drop files
// without touching its neighbours. Controls that must be animated have to be on the stage, which
// is what Show is for.
class Layouts : public ::testing::Test {
  protected:
    VirtualAssetsScope assets_{"/virtual_layouts", {}};  // in-memory files under a root of their own
    // Runner and parsed layouts are dropped before the example is registered, so nothing from an
    // earlier test can be returned for the same path. One frame runs at the end, so the test body
    // begins with the stage already running.
    void SetUp() override {
        Runner::ResetForTests();
        gx::LayoutLoader::Purge();
        gx::Assets::PutVirtual("Scene/layer_pause_1.ExportJson", kPause);
        stage_ = gx::Stage::Create();
        Runner::Get().Start(stage_);
        Frames();
    }
    // The runner is reset before the parsed files are dropped, the same order as in SetUp.
    void TearDown() override {
        Runner::ResetForTests();
        gx::LayoutLoader::Purge();
    }
    // Each call to Frame passes 1/60 of a second, which moves a clip on by exactly one of its
    // frames. The clip tests rely on this: three calls take a 12-frame clip to 3/12. Another step
    // length would shift the expected values.
    static void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) Runner::Get().Frame(1.0 / 60);
    }
    // Loads the layout into a UI layer on the stage.
    gx::Control* Show(const std::string& file = "Scene/layer_pause_1.ExportJson") {
        // Every call builds another copy under a UiRoot of its own, so one copy can be taken off
        // the stage through its parent while the others stay. Returns null when loading fails and
        // then attaches nothing, so callers assert on the result first.
        gx::Control* root = gx::LayoutLoader::Load(file);
        if (!root) return nullptr;
        gx::UiRoot* ui = gx::UiRoot::Create();
        ui->AddControl(root);
        stage_->Attach(ui);
        return root;
    }
    gx::Stage* stage_ = nullptr;
    LogCapture log_;  // every line the engine logs during the test
};

// Reads the tree straight after loading. It is never put on the stage, so the values come from the
// file and the defaults of each kind, with no clip or frame in between.
TEST_F(Layouts, EveryKindAndItsFields) {
    gx::Control* root = gx::LayoutLoader::Load("Scene/layer_pause_1.ExportJson");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Type(), gx::ControlKind::Pane);
    EXPECT_EQ(root->Name(), "layer_pause");
    EXPECT_EQ(root->Id(), 1);
    EXPECT_FALSE(root->Touchable());
    EXPECT_EQ(root->Anchor(), (gx::Pt{0, 0}));  // panes default to the bottom-left

    auto* bg = root->KidAs<gx::Still>("backGround");
    ASSERT_TRUE(bg);
    EXPECT_TRUE(bg->Touchable());
    // The file gives no anchor here, so this is the default of a still: its centre, unlike a pane.
    EXPECT_EQ(bg->Anchor(), (gx::Pt{0.5f, 0.5f}));

    auto* resume = root->KidAs<gx::PushButton>("resume");
    ASSERT_TRUE(resume);
    EXPECT_TRUE(resume->Touchable());  // buttons are touchable unless the file says otherwise
    EXPECT_EQ(resume->Z(), 2);
    EXPECT_EQ(resume->NormalCell(), "resume.png");
    EXPECT_EQ(resume->PressedCell(), "resume_down.png");
    EXPECT_EQ(resume->Size(), (gx::Extent{200, 64}));
    // The label has no size in the file, so it takes the measured size of its text. Its position
    // is [0, 0], which lands on the button's own position (240, 420); counted from the button's
    // bottom-left corner it would be (140, 388).
    auto* label = resume->KidAs<gx::TextLabel>("label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Text(), "继续");
    EXPECT_EQ(label->FontSize(), 28);
    EXPECT_EQ(label->Color(), (gx::Rgb{255, 200, 0}));
    EXPECT_EQ(label->Size(), gx::Caption::Measure("继续", 28));
    // A child sits relative to its parent's anchor point: the button's centre.
    EXPECT_EQ(label->WorldPos(), (gx::Pt{240, 420}));

    auto* gems = root->FindAs<gx::DigitLabel>("gemNum");
    ASSERT_TRUE(gems);
    EXPECT_EQ(gems->Glyphs(), "0123456789X");
    EXPECT_EQ(gems->Text(), "X12");
    // The size follows from the text, not from a field: three glyphs of 11 by 15 make 33 by 15.
    // Setting a two-glyph text must recompute it to 22 by 15.
    EXPECT_EQ(gems->Size(), (gx::Extent{33, 15}));
    gems->SetText("X7");
    EXPECT_EQ(gems->Size(), (gx::Extent{22, 15}));

    auto* bar = root->FindAs<gx::Gauge>("bossBar");
    ASSERT_TRUE(bar);
    // The file says 140, so the upper limit is applied while loading; the setter below covers the
    // lower one.
    EXPECT_EQ(bar->Percent(), 100);  // clamped
    bar->SetPercent(-5);
    EXPECT_EQ(bar->Percent(), 0);

    auto* list = root->FindAs<gx::Scroller>("list");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->InnerSize(), (gx::Extent{400, 1200}));
    // The inner pane is 1200 high in a view of 500, so its top edge meets the view's top edge at
    // 500 - 1200 = -700.
    EXPECT_EQ(list->InnerPos().y, -700);  // starts at the top
    auto* row = list->KidAs<gx::Pane>("row");
    ASSERT_TRUE(row);
    // Kids listed under a scroller go into its inner pane, yet KidAs on the scroller itself still
    // finds them.
    EXPECT_EQ(row->Parent(), list->Inner());
    EXPECT_TRUE(row->HasFill());
    // The fourth number of a pane's colour is the fill's alpha.
    EXPECT_EQ(row->FillAlpha(), 128);
    auto* dim = list->KidAs<gx::Pane>("dim");  // with a colour, "alpha" is the fill's
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->FillAlpha(), 150);
    EXPECT_EQ(dim->Alpha(), 255);
    auto* faded = list->KidAs<gx::Pane>("faded");  // without one, the pane's own
    ASSERT_TRUE(faded);
    EXPECT_FALSE(faded->HasFill());
    EXPECT_EQ(faded->Alpha(), 90);

    auto* input = root->FindAs<gx::EntryField>("input");
    ASSERT_TRUE(input);
    EXPECT_EQ(input->Placeholder(), "name");
    EXPECT_FALSE(input->Shown());
    EXPECT_EQ(input->Alpha(), 128);
    EXPECT_EQ(input->ScaleX(), 2);
    EXPECT_EQ(input->ScaleY(), 3);
    EXPECT_EQ(input->Angle(), 90);
    EXPECT_EQ(input->Anchor(), (gx::Pt{0, 1}));
    EXPECT_FALSE(input->Bright());
    EXPECT_EQ(input->Tint(), (gx::Rgb{1, 2, 3}));

    // The name exists, so null here comes from the kind check; the next line covers a name that is
    // nowhere in the tree.
    EXPECT_EQ(root->FindAs<gx::PushButton>("gemNum"), nullptr);  // another kind: null
    EXPECT_EQ(root->Find("nothing"), nullptr);
}

// Changing one copy must not show in the other, and purging must not reach controls that are
// already built. The last part swaps the file's contents after the purge and checks that the new
// tree has lost its label.
TEST_F(Layouts, EachLoadIsAFreshTreeAndPurgeKeepsLiveTrees) {
    gx::Control* a = Show();
    gx::Control* b = Show();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    a->FindAs<gx::TextLabel>("label")->SetText("changed");
    EXPECT_EQ(b->FindAs<gx::TextLabel>("label")->Text(), "继续");
    gx::LayoutLoader::Purge();
    EXPECT_EQ(a->FindAs<gx::TextLabel>("label")->Text(), "changed");  // live trees are untouched
    // Parsed files are forgotten: a changed file is read again.
    gx::Assets::PutVirtual("Scene/layer_pause_1.ExportJson",
                           R"({"kind":"layout","root":{"kind":"pane","name":"layer_pause","kids":[]}})");
    gx::Control* c = gx::LayoutLoader::Load("Scene/layer_pause_1.ExportJson");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Find("label"), nullptr);
}

TEST_F(Layouts, MissingOrBrokenLayoutsGiveNullAndALogLine) {
    // One row per way to fail. The first field only labels a failed check; the last is text
    // expected in the log, which tells apart failures that all return null.
    struct Case {
        const char* what;
        const char* bytes;  // null: no file at all
        const char* log;
    };
    const std::vector<Case> cases = {
        {"missing", nullptr, "no layout file"},
        {"empty", "", "not a JSON object"},
        {"torn", R"({"kind":"layout","root":{"kind":"pane")", "not a JSON object"},
        {"a list", "[1,2]", "not a JSON object"},
        {"a puppet file", R"({"kind":"puppet","bones":[]})", "not a layout"},
        {"no root", R"({"kind":"layout"})", "no root control"},
        {"an unknown root kind", R"({"kind":"layout","root":{"kind":"window"}})", "unknown control kind"},
        {"clips of the wrong type", R"({"kind":"layout","root":{"kind":"pane"},"clips":7})", "is not a list"},
    };
    for (const auto& c : cases) {
        // All cases share one path and one log. Without these three resets a line logged by an
        // earlier case could satisfy this one, or an earlier file could still be found.
        log_.lines.clear();
        gx::LayoutLoader::Purge();
        gx::Assets::ClearVirtual();
        if (c.bytes) gx::Assets::PutVirtual("Scene/bad_1.ExportJson", c.bytes);
        EXPECT_EQ(gx::LayoutLoader::Load("Scene/bad_1.ExportJson"), nullptr) << c.what;
        EXPECT_TRUE(log_.Has(c.log)) << c.what;
    }
    // Fields of the wrong type count as absent; unknown kinds below the root are skipped.
    gx::Assets::PutVirtual("Scene/odd_1.ExportJson", R"({"kind":"layout","root":{"kind":"pane","name":7,
        "pos":"here","size":[1],"scale":"big","alpha":"x","kids":[{"kind":"sofa"},3,{"kind":"button","name":"b",
        "touch":"yes","normal":5}]}})");
    gx::Control* odd = gx::LayoutLoader::Load("Scene/odd_1.ExportJson");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->Name(), "");
    EXPECT_EQ(odd->Pos(), (gx::Pt{0, 0}));
    // Each bad field falls back by itself: the name 7 becomes empty, the position stays at the
    // origin and alpha "x" leaves 255, while the rest of the pane still loads.
    EXPECT_EQ(odd->Alpha(), 255);
    // Of the three kids, the unknown kind and the bare number are dropped. The button stays, and
    // its "touch" of "yes" is not a boolean, so the button default of touchable applies.
    ASSERT_EQ(odd->Controls().size(), 1u);
    EXPECT_TRUE(odd->Kid("b")->Touchable());
}

// Follows one clip through start, middle, replay and end, counting frames exactly. The numbers
// depend on the keys in the example: scale runs from 0 to 1 over frames 0 to 12, the background's
// alpha from 0 to 200 over frames 6 to 12.
TEST_F(Layouts, ClipsAnimateFrameByFrameAndReplayRestarts) {
    gx::Control* root = Show();
    ASSERT_TRUE(root);
    auto* resume = root->Find("resume");
    auto* bg = root->Find("backGround");
    // Played by the file name as the game writes it, with or without the extension.
    ASSERT_TRUE(gx::LayoutClips::Play("layer_pause_1.ExportJson", "start"));
    EXPECT_EQ(resume->ScaleX(), 0);  // frame 0 applies at once
    EXPECT_EQ(bg->Alpha(), 255);     // before a property's first key it is left alone
    Frames(3);
    // Keys are interpolated linearly: 3 of 12 frames give 0.25.
    EXPECT_FLOAT_EQ(resume->ScaleX(), 0.25f);
    Frames(3);
    EXPECT_FLOAT_EQ(resume->ScaleY(), 0.5f);
    // Frame 6 is the first alpha key, so the value jumps from the untouched 255 to 0 here.
    EXPECT_EQ(bg->Alpha(), 0);
    Frames(3);
    // Frame 9 is halfway between the keys at 6 and 12, so alpha is half of 200.
    EXPECT_EQ(bg->Alpha(), 100);
    EXPECT_TRUE(gx::LayoutClips::IsPlaying("layer_pause_1", "start"));
    ASSERT_TRUE(gx::LayoutClips::Play("layer_pause_1", "start"));  // replay: back to frame 0
    EXPECT_EQ(resume->ScaleX(), 0);
    // Eleven frames after the replay the clip still runs, and the twelfth ends it. The pair of
    // checks pins the end to the exact frame and shows that the nine frames before the replay no
    // longer count.
    Frames(11);
    EXPECT_TRUE(gx::LayoutClips::IsPlaying("layer_pause_1", "start"));
    Frames(1);
    EXPECT_EQ(resume->ScaleX(), 1);
    EXPECT_EQ(bg->Alpha(), 200);
    EXPECT_FALSE(gx::LayoutClips::IsPlaying("layer_pause_1", "start"));
    Frames(5);
    EXPECT_EQ(resume->ScaleX(), 1);  // the last frame holds

    // Two clips at once on one copy; a frozen root holds its clips.
    ASSERT_TRUE(gx::LayoutClips::Play("layer_pause_1", "slide"));
    EXPECT_EQ(root->Pos(), (gx::Pt{0, -100}));
    root->Freeze();
    Frames(10);
    EXPECT_EQ(root->Pos(), (gx::Pt{0, -100}));
    root->Thaw();
    // Frames spent frozen do not count: 15 of 30 frames bring y from -100 to -50. Had the ten
    // frozen frames counted, y would be near -16.7.
    Frames(15);
    EXPECT_FLOAT_EQ(root->Pos().y, -50);
}

// Several copies of one layout can be live, and a clip is addressed only by file name, so the
// choice of copy matters. The test goes from two copies to one to none.
TEST_F(Layouts, ClipsTargetTheNewestLiveCopy) {
    gx::Control* first = Show();
    gx::Control* second = Show();
    ASSERT_TRUE(gx::LayoutClips::Play("layer_pause_1", "slide"));
    EXPECT_EQ(second->Pos(), (gx::Pt{0, -100}));
    EXPECT_EQ(first->Pos(), (gx::Pt{0, 0}));
    // The newest copy goes away: the clip plays on the one that is left.
    second->Parent()->Detach();
    // A frame passes between taking a copy away and the next Play, so the test does not fix what
    // Play does within the same frame as the detach.
    Frames();
    ASSERT_TRUE(gx::LayoutClips::Play("layer_pause_1.ExportJson", "slide"));
    EXPECT_EQ(first->Pos(), (gx::Pt{0, -100}));

    log_.lines.clear();
    // Two different failures, told apart by the log: a live layout without such a clip, and a name
    // with no live layout at all.
    EXPECT_FALSE(gx::LayoutClips::Play("layer_pause_1", "nope"));
    EXPECT_TRUE(log_.Has("has no clip nope"));
    EXPECT_FALSE(gx::LayoutClips::Play("layer_cover_1", "start"));
    EXPECT_TRUE(log_.Has("no live layout layer_cover_1"));
    first->Parent()->Detach();
    Frames();
    EXPECT_FALSE(gx::LayoutClips::Play("layer_pause_1", "slide"));
}

// Checks a clone at several depths: the label sits two levels down inside the button, and the
// scroller keeps its kids in an inner pane.
TEST_F(Layouts, ClonesCopyTheWholeSubtree) {
    gx::Control* root = gx::LayoutLoader::Load("Scene/layer_pause_1.ExportJson");
    ASSERT_TRUE(root);
    gx::Control* copy = root->Clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Name(), "layer_pause");
    auto* label = copy->FindAs<gx::TextLabel>("label");
    ASSERT_TRUE(label);
    EXPECT_NE(label, root->Find("label"));
    EXPECT_EQ(label->Text(), "继续");
    auto* list = copy->FindAs<gx::Scroller>("list");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->InnerSize(), (gx::Extent{400, 1200}));
    ASSERT_TRUE(list->KidAs<gx::Pane>("row"));
    // Exactly the three panes from the file: the clone's inner pane must hold each once, neither
    // lost nor doubled.
    EXPECT_EQ(list->Inner()->Controls().size(), 3u);
    EXPECT_EQ(copy->FindAs<gx::DigitLabel>("gemNum")->Glyphs(), "0123456789X");
}

}  // namespace
