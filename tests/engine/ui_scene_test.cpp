// Scene files: children by tag, the "UI" component holding a layout, skeletal components started as
// exported, missing and broken files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gx/assets.h"
#include "support/assets_scope.h"
#include "support/engine_scopes.h"
#include "gx/puppet.h"
#include "gx/runner.h"
#include "gx/ui.h"

namespace {

using gx::Runner;

// A small layout for the "UI" component. Its clip gives scale as a single number instead of a
// pair, and runs for 10 frames on the control with id 2, the button.
const char* kLayout = R"({"kind": "layout", "root": {"kind": "pane", "name": "layer_pause", "id": 1,
  "size": [480, 800], "kids": [{"kind": "button", "name": "resume", "id": 2, "pos": [240, 400], "size": [200, 60]}]},
  "clips": [{"name": "start", "frames": 10, "tracks": [{"id": 2, "keys": [{"f": 0, "scale": 0}, {"f": 10, "scale": 1}]}]}]})";

// The order of the clips matters: scene files pick one by index, so 0 is "idle", 1 is "show" and 2
// is "end".
const char* kPuppet = R"({"kind": "puppet", "bones": [{"name": "body", "parent": "", "z": 0}],
  "clips": [{"name": "idle", "frames": 20, "loop": true}, {"name": "show", "frames": 8, "loop": false},
            {"name": "end", "frames": 4, "loop": false}]})";

// Each kid stands for one case: a layout, a puppet that plays, a hidden puppet that does not, two
// components whose files do not exist, and a kid with neither tag nor components.
const char* kScene = R"({"kind": "scene", "kids": [
  {"tag": 10003, "pos": [0, 0], "z": 0,
   "attach": [{"kind": "ui", "name": "UI", "layout": "Scene/layer_pause_1.ExportJson"}]},
  {"tag": 10004, "pos": [240, 600], "z": 1,
   "attach": [{"kind": "puppet", "name": "Puppet", "file": "Scene/ui_pause_title.ExportJson",
               "puppet": "ui_pause_title", "play": 1, "loop": false, "shown": true, "scale": 1.5}]},
  {"tag": 10005, "pos": [100, 100], "z": 2, "shown": false,
   "attach": [{"kind": "puppet", "file": "Scene/ui_pause_title.ExportJson", "play": -1, "shown": false}]},
  {"tag": 10006, "z": -1, "attach": [{"kind": "puppet", "name": "Puppet", "file": "Scene/nothing.ExportJson"},
                                     {"kind": "ui", "name": "UI", "layout": "Scene/missing_1.ExportJson"}]},
  {"pos": [1, 2]}
]})";

// Fixture for the scene tests. A scene draws on layouts and puppets too, so the parsed copies of
// all three are dropped around each test. Unlike the layout fixture it starts no stage; a test
// that needs frames or touches does so itself.
class Scenes : public ::testing::Test {
  protected:
    VirtualAssetsScope assets_{"/virtual_scenes", {"Scene"}};  // in-memory files under a root of their own
    void SetUp() override {
        Runner::ResetForTests();
        gx::LayoutLoader::Purge();
        gx::SceneLoader::Purge();
        gx::PuppetStore::Purge();
        gx::Assets::PutVirtual("Scene/layer_pause_1.ExportJson", kLayout);
        gx::Assets::PutVirtual("Scene/ui_pause_title.ExportJson", kPuppet);
        gx::Assets::PutVirtual("Scene/scene_pause.json", kScene);
    }
    void TearDown() override {
        Runner::ResetForTests();
        gx::SceneLoader::Purge();
        gx::LayoutLoader::Purge();
        gx::PuppetStore::Purge();
    }
    LogCapture log_;  // every line the engine logs during the test
};

// Walks the kids of the example one by one, without a stage, so what is checked is the state right
// after loading.
TEST_F(Scenes, KidsByTagWithTheirComponents) {
    gx::Visual* scene = gx::SceneLoader::Load("Scene/scene_pause.json");
    ASSERT_TRUE(scene);
    // All five count, including the kid whose components fail to load and the one without a tag.
    ASSERT_EQ(scene->Kids().size(), 5u);

    gx::Visual* uiKid = scene->KidByTag(10003);
    ASSERT_TRUE(uiKid);
    auto* ui = dynamic_cast<gx::UiRoot*>(uiKid->Attached("UI"));
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->Parent(), uiKid);
    auto* root = ui->FindAs<gx::Pane>("layer_pause");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->FindAs<gx::PushButton>("resume"));

    gx::Visual* title = scene->KidByTag(10004);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Pos(), (gx::Pt{240, 600}));
    EXPECT_EQ(title->Z(), 1);
    auto* p = dynamic_cast<gx::Puppet*>(title->Attached("Puppet"));
    ASSERT_TRUE(p);
    EXPECT_EQ(title->AttachedAs<gx::Puppet>(), p);
    EXPECT_EQ(p->Parent(), title);
    EXPECT_TRUE(p->Playing());  // started as exported: clip 1, once
    EXPECT_EQ(p->ClipIndex(), 1);
    EXPECT_TRUE(p->Shown());
    // The scale belongs to the component's entry, so it is read from the puppet and not from the
    // kid that holds it.
    EXPECT_FLOAT_EQ(p->ScaleX(), 1.5f);

    gx::Visual* hidden = scene->KidByTag(10005);
    ASSERT_TRUE(hidden);
    // The file hides both the kid and its puppet, and each flag is kept on its own object. A
    // "play" of -1 starts no clip.
    EXPECT_FALSE(hidden->Shown());
    auto* still =
        hidden->AttachedAs<gx::Puppet>();  // the name defaults to "Puppet", the data to the file stem
    ASSERT_TRUE(still);
    EXPECT_EQ(hidden->Attached("Puppet"), still);
    EXPECT_FALSE(still->Playing());
    EXPECT_FALSE(still->Shown());

    // Components whose data is missing are left out; the kid is still there.
    gx::Visual* broken = scene->KidByTag(10006);
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->Z(), -1);
    EXPECT_EQ(broken->Attached("Puppet"), nullptr);
    EXPECT_EQ(broken->Attached("UI"), nullptr);
    EXPECT_TRUE(log_.Has("missing_1.ExportJson"));

    gx::Visual* untagged = nullptr;
    // Without a tag this kid can only be found by its position, [1, 2].
    for (gx::Visual* k : scene->Kids())
        if (k->Pos() == gx::Pt{1, 2}) untagged = k;
    ASSERT_TRUE(untagged);
    EXPECT_EQ(untagged->Tag(), -1);  // no tag given: none, not 0
    EXPECT_EQ(scene->KidByTag(0), nullptr);
}

// Uses a loaded scene as a running program would: attached to a stage, touched, then animated by
// layout file name although the layout came in through a scene.
TEST_F(Scenes, ASceneOnTheStageTakesTouchesAndPlaysLayoutClips) {
    gx::Stage* stage = gx::Stage::Create();
    gx::Visual* scene = gx::SceneLoader::Load("Scene/scene_pause.json");
    ASSERT_TRUE(scene);
    stage->Attach(scene);
    Runner::Get().Start(stage);
    Runner::Get().Frame(1.0 / 60);
    auto* ui = dynamic_cast<gx::UiRoot*>(scene->KidByTag(10003)->Attached("UI"));
    ASSERT_TRUE(ui);
    auto* resume = ui->Find("resume");
    std::vector<gx::TouchKind> got;
    resume->OnTouch([&](gx::Control&, gx::TouchKind k, const gx::TouchPoint&) { got.push_back(k); });
    // Both touches are queued before a single frame, which must deliver them in order as Began and
    // then Ended. The point is the button's centre, since the kid and the pane above it both sit
    // at the origin.
    Runner::Get().QueueTouch(0, 0, {240, 400});
    Runner::Get().QueueTouch(2, 0, {240, 400});
    Runner::Get().Frame(1.0 / 60);
    EXPECT_EQ(got, (std::vector<gx::TouchKind>{gx::TouchKind::Began, gx::TouchKind::Ended}));

    ASSERT_TRUE(gx::LayoutClips::Play("layer_pause_1.ExportJson", "start"));
    EXPECT_EQ(resume->ScaleX(), 0);
    for (int i = 0; i < 5; ++i) Runner::Get().Frame(1.0 / 60);
    // Five of the clip's 10 frames, so half the scale. The other half runs after the purges below,
    // and reaching exactly 1 shows that the clip went on undisturbed.
    EXPECT_FLOAT_EQ(resume->ScaleX(), 0.5f);

    // Purging while the scene lives leaves its tree and its clips alone.
    gx::SceneLoader::Purge();
    gx::LayoutLoader::Purge();
    gx::LayoutClips::Purge();
    for (int i = 0; i < 5; ++i) Runner::Get().Frame(1.0 / 60);
    EXPECT_EQ(resume->ScaleX(), 1);
    EXPECT_EQ(ui->Find("resume"), resume);
}

TEST_F(Scenes, MissingOrBrokenSceneFilesGiveNull) {
    struct Case {
        const char* what;
        const char* bytes;  // null: no file
        const char* log;
    };
    // The last row is valid JSON of another kind, so the loader must check "kind" and not only
    // that the file parses.
    const std::vector<Case> cases = {
        {"missing", nullptr, "no scene file"},
        {"empty", "", "not a scene file"},
        {"torn", R"({"kind": "scene", "kids": [)", "not a scene file"},
        {"a layout", R"({"kind": "layout", "root": {"kind": "pane"}})", "not a scene file"},
    };
    for (const auto& c : cases) {
        // The cases share a path and a log, so both are emptied each time, along with the parsed
        // scenes; otherwise one case could pass on what another left behind.
        log_.lines.clear();
        gx::SceneLoader::Purge();
        gx::Assets::ClearVirtual();
        if (c.bytes) gx::Assets::PutVirtual("Scene/scene_bad.json", c.bytes);
        EXPECT_EQ(gx::SceneLoader::Load("Scene/scene_bad.json"), nullptr) << c.what;
        EXPECT_TRUE(log_.Has(c.log)) << c.what;
    }
    // Odd kids and components are skipped; the scene itself still loads.
    gx::Assets::PutVirtual(
        "Scene/scene_odd.json",
        R"({"kind": "scene", "kids": [3, {"tag": "x", "attach": [7, {"kind": "sofa"}]}]})");
    gx::Visual* odd = gx::SceneLoader::Load("Scene/scene_odd.json");
    ASSERT_TRUE(odd);
    // The bare number is dropped, but the kid with a tag of "x" stays: a tag that is not a number
    // counts as none, and its two unusable components are left out.
    ASSERT_EQ(odd->Kids().size(), 1u);
    EXPECT_EQ(odd->Kids()[0]->Tag(), -1);
    EXPECT_TRUE(log_.Has("unknown component kind \"sofa\""));
}

// Replaces the file between loads to show which copy is used: five kids mean the earlier parse,
// none means the new contents. A changed scene file is therefore not seen until Purge is called.
TEST_F(Scenes, ParsedFilesAreCachedUntilPurged) {
    gx::Visual* a = gx::SceneLoader::Load("scene_pause.json");  // through the search paths
    ASSERT_TRUE(a);
    gx::Assets::PutVirtual("Scene/scene_pause.json", R"({"kind": "scene", "kids": []})");
    gx::Visual* b = gx::SceneLoader::Load("scene_pause.json");
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);                  // a fresh tree every time
    EXPECT_EQ(b->Kids().size(), 5u);  // from the parsed copy
    gx::SceneLoader::Purge();
    gx::Visual* c = gx::SceneLoader::Load("scene_pause.json");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->Kids().empty());
}

}  // namespace
