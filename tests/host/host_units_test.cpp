// The desktop program's own logic: its command line, input scripts, frame pacing, background and
// foreground, widget paths, and a short headless run of the sample driven by a script.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "gx/gx.h"
#include "support/assets_scope.h"
#include "gx/rig.h"
#include "host_run.h"
#include "input_script.h"
#include "options.h"
#include "sample_scene.h"
#include "support/engine_scopes.h"
#if SKYBOLT_HAVE_SDL
#include "gx/sdl.h"
#endif

using namespace skybolt::desktop;

namespace {

// Feeds whole argument lists to ParseOptions and checks both its verdict and what it stored.
// Values are accepted as a separate word or after an equals sign, so "--frames 120" and
// "--frames=30" both have rows.
TEST(HostOptions, ParsesEveryRowAndRefusesBadInput) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        // Looks at the parsed options of an accepted row; refused rows leave it null.
        std::function<bool(const HostOptions&)> holds;
    };
    // The first row pins the defaults, with frames at -1 when no count is given. Seed and stage
    // end up as text in the dev map ("7", not 7), yet a seed of "x" is still refused while
    // parsing.
    const Case cases[] = {
        {{}, true, [](const HostOptions& o) { return !o.headless && o.frames == -1 && !o.log; }},
        {{"--headless", "--frames", "120", "--screenshot", "a.png"},
         true,
         [](const HostOptions& o) { return o.headless && o.frames == 120 && o.screenshot == "a.png"; }},
        {{"--frames=30", "--save-dir=/tmp/x", "--log"},
         true,
         [](const HostOptions& o) { return o.frames == 30 && o.saveDir == "/tmp/x" && o.log; }},
        {{"--input", "s.txt", "--assets", "/a", "--sample"},
         true,
         [](const HostOptions& o) { return o.inputScript == "s.txt" && o.assets == "/a" && o.sample; }},
        {{"--seed", "7", "--stage", "3"},
         true,
         [](const HostOptions& o) { return o.dev.at("seed") == "7" && o.dev.at("stage") == "3"; }},
        {{"-h"}, true, [](const HostOptions& o) { return o.help && !o.version; }},
        {{"--version"}, true, [](const HostOptions& o) { return o.version && !o.help; }},
        {{"-v"}, false, nullptr},  // only -h has a short form
        {{"--seed", "x"}, false, nullptr},
        {{"--frames"}, false, nullptr},          // value missing
        {{"--frames", "-3"}, false, nullptr},    // negative
        {{"--frames", "12x"}, false, nullptr},   // not a number
        {{"--headless=yes"}, false, nullptr},    // a flag takes no value
        {{"--screenshot", ""}, false, nullptr},  // empty file name
        {{"--no-such-option"}, false, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh object for each row, so that options set by one row cannot satisfy the check of
        // the next.
        HostOptions o;
        std::string err;
        bool ok = ParseOptions(c.args, o, err);
        // Joins the arguments again so that a failure message shows which row broke.
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(ok, c.ok) << line << err;
        // Calling an empty std::function throws, so a refused row that was wrongly accepted must
        // not get as far as the call; the verdict check above has already reported it.
        if (ok && c.holds) {
            EXPECT_TRUE(c.holds(o)) << line;
        }
        // Whoever refuses the arguments must also say why: an empty message fails the row.
        if (!ok) {
            EXPECT_FALSE(err.empty()) << line;
        }
    }
    EXPECT_NE(UsageText().find("--screenshot FILE"), std::string::npos);
}

// One script mixes good lines, out of order, with six bad ones. A bad line is logged and dropped
// without stopping the parse, so the ten good ones around it still come out.
TEST(InputScript, ParsesEventsSkipsBadLinesAndSortsByFrame) {
    // Has to exist before the parse, because the skipped lines are counted from what it collects.
    LogCapture log;
    auto ev = ParseInputScript(
        "# a comment line\n"
        "10 tap 240 400   # trailing comment\n"
        "5 down 1.5 2\n"
        "6 move 3 4\r\n"
        "7 up 3 4\n"
        "12 tap @layer_cover/middle/leftPage\n"
        "20 back\n"
        "20 menu\n"
        "30 background\n"
        "40 foreground\n"
        "45 type 张三 #1\n"
        "x tap 1 2\n"    // bad frame
        "-1 back\n"      // negative frame
        "50 tap 1\n"     // missing y
        "50 jump 1 2\n"  // unknown event
        "50 back now\n"  // extra word
        "50 tap @\n"     // empty path
        "\n");
    // An ASSERT, since the checks below index up to ev[9] and would read past the end of a shorter
    // list.
    ASSERT_EQ(ev.size(), 10u);
    // The frame 5 event stands third in the text, after the comment and the frame 10 tap, but
    // comes first once sorted.
    EXPECT_EQ(ev[0].kind, ScriptEvent::Down);
    EXPECT_EQ(ev[0].frame, 5);
    EXPECT_FLOAT_EQ(ev[0].at.x, 1.5f);
    EXPECT_EQ(ev[1].kind, ScriptEvent::Move);
    EXPECT_EQ(ev[2].kind, ScriptEvent::Up);
    EXPECT_EQ(ev[3].kind, ScriptEvent::Tap);
    EXPECT_FLOAT_EQ(ev[3].at.y, 400);
    EXPECT_EQ(ev[4].kind, ScriptEvent::TapWidget);
    // The "@" that marks a widget target is not part of the stored path.
    EXPECT_EQ(ev[4].text, "layer_cover/middle/leftPage");
    EXPECT_EQ(ev[5].kind, ScriptEvent::Back);  // same frame: file order kept
    EXPECT_EQ(ev[6].kind, ScriptEvent::Menu);
    EXPECT_EQ(ev[7].kind, ScriptEvent::Background);
    EXPECT_EQ(ev[8].kind, ScriptEvent::Foreground);
    EXPECT_EQ(ev[9].kind, ScriptEvent::Type);
    EXPECT_EQ(ev[9].text, "张三 #1");  // typed text keeps its '#'
    int skipped = 0;
    // Each comparison adds 0 or 1, so this counts the matching log lines. The comment line and the
    // blank last line are not among the six.
    for (const auto& l : log.lines) skipped += l.find("input script line") != std::string::npos;
    EXPECT_EQ(skipped, 6);
    // Line numbers start at 1 and include comment lines: "x tap 1 2" is the twelfth line of the
    // text, though only the eleventh that is not a comment.
    EXPECT_TRUE(log.Has("line 12 skipped"));
}

// Starts an empty stage at launch and counts the background and foreground calls, which lets the
// test below tell one notification from two.
class CountingApp : public gx::AppHooks {
  public:
    int launched = 0, back = 0, fore = 0;
    void OnLaunched() override {
        ++launched;
        gx::Runner::Get().Start(gx::Stage::Create());
    }
    void OnBackground() override { ++back; }
    void OnForeground() override { ++fore; }
};

// Each switch is made twice in a row, and the hook counts must still be 1. Paused and Looping are
// checked as a pair because both have to change in each direction.
TEST(HostLifecycle, BackgroundStopsTheLoopOnceAndForegroundBringsItBack) {
    gx::TestRig rig;
    CountingApp app;
    gx::Runner::Get().SetHooks(&app);
    rig.Launch(app);
    rig.Step();
    gx::Runner& run = gx::Runner::Get();
    EnterBackground();
    EnterBackground();  // a second focus loss changes nothing
    EXPECT_EQ(app.back, 1);
    EXPECT_TRUE(run.Paused());
    EXPECT_FALSE(run.Looping());
    EnterForeground();
    EnterForeground();
    EXPECT_EQ(app.fore, 1);
    EXPECT_FALSE(run.Paused());
    EXPECT_TRUE(run.Looping());
    // The app is a local, so the runner must let go of it before the test ends. The checks above
    // are EXPECTs, so a failing one still reaches this line.
    gx::Runner::Get().SetHooks(nullptr);
}

TEST(SampleScene, BuildsHeadlessWithEveryPart) {
    gx::TestRig rig;
    rig.Launch(*sample::CreateSampleApp());
    rig.Step(30);
    gx::Stage* stage = rig.Current();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->Tag(), 100);
    // Widget paths as scripts use them: the first part anywhere, then below one another.
    struct PathCase {
        const char* path;
        bool found;
    };
    // Extra slashes are ignored, and a part may skip levels: "sample_layout/label" finds the label
    // that sits under start. "start/power" fails although power exists, because it is not below
    // start. An empty path finds nothing.
    const PathCase paths[] = {{"sample_layout/start/label", true},
                              {"start", true},
                              {"/sample_layout//power/", true},
                              {"sample_layout/label", true},
                              {"nope", false},
                              {"start/power", false},
                              {"", false}};
    for (const auto& p : paths) EXPECT_EQ(gx::FindControlPath(stage, p.path) != nullptr, p.found) << p.path;
    auto* gauge = dynamic_cast<gx::Gauge*>(gx::FindControlPath(stage, "power"));
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->Percent(), 60);
    auto* options = dynamic_cast<gx::PushButton*>(gx::FindControlPath(stage, "options"));
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->Bright());

    int puppets = 0, sparks = 0, pictures = 0, captions = 0;
    // A std::function rather than a plain auto lambda, because the walk calls itself for the
    // children of each visual.
    std::function<void(gx::Visual*)> walk = [&](gx::Visual* v) {
        // The tests are separate ifs, not a chain, so a visual is counted under every type it can
        // be cast to. A puppet adds 1 only while playing and with exactly one clip.
        if (auto* p = dynamic_cast<gx::Puppet*>(v)) puppets += p->Playing() && p->ClipCount() == 1;
        if (auto* s = dynamic_cast<gx::Sparks*>(v)) sparks += s->Alive() > 0;
        if (auto* pic = dynamic_cast<gx::Picture*>(v)) pictures += pic->CurrentCell() != nullptr;
        captions += dynamic_cast<gx::Caption*>(v) != nullptr;
        for (gx::Visual* k : v->Kids()) walk(k);
    };
    walk(stage);
    EXPECT_EQ(puppets, 1);
    EXPECT_EQ(sparks, 1);
    // An exact count over the whole tree: adding a picture with a cell to the sample, or removing
    // one, means changing this number.
    EXPECT_EQ(pictures, 11);
    EXPECT_EQ(captions, 1);
    // The sheet's rotated cell is known as rotated, with its upright size.
    const gx::Cell* rot = gx::CellBook::Find("sample_tall_rot.png");
    ASSERT_NE(rot, nullptr);
    EXPECT_TRUE(rot->rotated);
    EXPECT_EQ(rot->source, (gx::Extent{40, 90}));
}

// Drives RunHost from start to shutdown with a script file and judges it by its exit code, its
// log, the save folder and the frame count.
TEST(HostRun, HeadlessScriptedRunLogsScenesAndSkipsMissingWidgets) {
    AssetsScope assets;  // the run sets the content folder as the asset root
    RunnerScope runner;
    LogSinkScope logs;
    // The process id keeps test programs running at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("skybolt_host_run_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, closed at the end of this statement, so the script is fully on
    // disk before RunHost reads it. Background at 5 and foreground at 8 make the three ticks
    // without a frame that are counted below.
    std::ofstream(dir / "input.txt")
        << "2 tap @start\n3 tap @no_such_widget\n4 back\n5 background\n8 foreground\n";
    HostOptions o;
    o.headless = true;
    o.frames = 12;
    o.sample = true;
    o.log = true;
    // Not created here, so finding the folder afterwards shows that the run made it.
    o.saveDir = (dir / "save").string();
    o.inputScript = (dir / "input.txt").string();
    LogCapture log;
    EXPECT_EQ(RunHost(o), 0);
    EXPECT_TRUE(log.Has("scene 100"));
    EXPECT_TRUE(log.Has("line 2: no widget no_such_widget"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "save"));
    // Three ticks in the background run no frame: 12 ticks, 9 frames.
    EXPECT_EQ(gx::Runner::Get().FrameCount(), 9u + 1u);  // + the quit frame at shutdown
    std::filesystem::remove_all(dir);
}

// A script that cannot be opened gives exit code 2 instead of a run without input, unlike a bad
// line or a missing widget, which are only logged.
TEST(HostRun, MissingInputScriptIsAnError) {
    AssetsScope assets;
    HostOptions o;
    o.headless = true;
    o.frames = 1;
    o.sample = true;
    o.inputScript = "/nonexistent/skybolt/input.txt";
    EXPECT_EQ(RunHost(o), 2);
}

}  // namespace
