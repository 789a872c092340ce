// Stage swaps: cut and fade, a second replace in one frame, quitting, and the touch dispatcher during a fade.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gx/runner.h"

namespace {

using gx::Runner;

// Shared by all probes and kept at namespace scope, because a probe may be destroyed in TearDown,
// after the test body and its locals have ended.
std::vector<std::string> g_events;

// Prefixes an event with the runner's current frame number, so one string comparison checks both
// the order of events and the frame they fall on.
std::string FrameTag() {
    return "f" + std::to_string(Runner::Get().FrameCount()) + " ";
}

// A screen layer that reports its life: enter, exit, destruction, and every touch it claims.
class Probe : public gx::InputNode {
  public:
    // Priority 0 with swallowing: together with TouchDown returning true, a probe takes a touch
    // for itself and lower ones do not see it.
    explicit Probe(std::string name) : name_(std::move(name)) { EnableTouch(0, true); }
    void OnEnterStage() override {
        gx::InputNode::OnEnterStage();
        g_events.push_back(FrameTag() + "enter " + name_);
    }
    void OnExitStage() override {
        g_events.push_back(FrameTag() + "exit " + name_);
        gx::InputNode::OnExitStage();
    }
    bool TouchDown(const gx::TouchPoint&) override {
        g_events.push_back(FrameTag() + "touch " + name_);
        return true;
    }

  protected:
    // Protected, so a probe cannot live on the stack or be deleted directly. The "gone" entry
    // therefore marks the moment its last reference is released.
    ~Probe() override { g_events.push_back(FrameTag() + "gone " + name_); }

  private:
    std::string name_;
};

// The caller gets a plain pointer and no lasting reference, so the stage has to go to Start or
// Replace before the next frame.
gx::Stage* MakeScreen(const std::string& name) {
    gx::Stage* s = gx::Stage::Create();
    s->Attach(gx::Make<Probe>(name));
    return s;
}

// Steps are a fixed 1/60 s, which makes frame counts exact: 60 frames are one second.
void Frames(int n) {
    for (int i = 0; i < n; ++i) Runner::Get().Frame(1.0 / 60);
}

class StageSwap : public ::testing::Test {
  protected:
    void SetUp() override {
        // Reset comes before the clear, because destroying leftover stages can itself add events.
        Runner::ResetForTests();
        g_events.clear();
    }
    void TearDown() override { Runner::ResetForTests(); }
};

struct SwapCase {
    const char* name;
    std::function<void()> script;  // runs after A is on stage at frame 1
    std::vector<std::string> expected;
};

TEST_F(StageSwap, OrderOfEnterExitAndDestruction) {
    const SwapCase cases[] = {
        {"cut swaps at the start of the next frame",
         [] {
             // Frame 1 has run, so the swap falls on frame 2. A is left and destroyed before B
             // enters, so the two are not on stage together in a cut.
             Runner::Get().Replace(MakeScreen("B"));
             Frames(2);
         },
         {"f1 enter A", "f2 exit A", "f2 gone A", "f2 enter B"}},
        {"a second replace in the same frame wins",
         [] {
             Runner::Get().Replace(MakeScreen("B"));
             // B is dropped without ever entering. It is still destroyed in frame 2, but after C
             // has entered.
             Runner::Get().Replace(MakeScreen("C"));
             Frames(1);
         },
         {"f1 enter A", "f2 exit A", "f2 gone A", "f2 enter C", "f2 gone B"}},
        {"fade: the new stage enters at once, the old one leaves after 60 frames",
         [] {
             Runner::Get().Replace(MakeScreen("B"), gx::Swap{gx::Swap::Fade});
             // The fade covers frames 2 to 61, so these 60 frames run exactly to its end, where A
             // leaves.
             Frames(60);
         },
         {"f1 enter A", "f2 enter B", "f61 exit A", "f61 gone A"}},
        {"quit leaves and destroys the stage on the next frame",
         [] {
             Runner::Get().Quit();
             // Quit is just a request at this point; the run counts as finished once the next
             // frame has handled it.
             EXPECT_FALSE(Runner::Get().Finished());
             Frames(3);
             EXPECT_TRUE(Runner::Get().Finished());
         },
         {"f1 enter A", "f2 exit A", "f2 gone A"}},
        {"quit during a fade releases both stages",
         [] {
             Runner::Get().Replace(MakeScreen("B"), gx::Swap{gx::Swap::Fade});
             Frames(10);
             // Frames 2 to 11 have run, so quitting lands on frame 12, in mid-fade. The outgoing
             // stage is released before the incoming one.
             Runner::Get().Quit();
             Frames(1);
         },
         {"f1 enter A", "f2 enter B", "f12 exit A", "f12 gone A", "f12 exit B", "f12 gone B"}},
        {"replace during a fade ends that fade first",
         [] {
             Runner::Get().Replace(MakeScreen("B"), gx::Swap{gx::Swap::Fade});
             Frames(5);
             // Frames 2 to 6 have run. Frame 7 first completes the fade by releasing A, then does
             // the cut from B to C.
             Runner::Get().Replace(MakeScreen("C"));
             Frames(1);
         },
         {"f1 enter A", "f2 enter B", "f7 exit A", "f7 gone A", "f7 exit B", "f7 gone B", "f7 enter C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh runner, since the expected strings count frames from 1. The
        // events are cleared afterwards for the same reason as in SetUp.
        Runner::ResetForTests();
        g_events.clear();
        Runner::Get().Start(MakeScreen("A"));
        EXPECT_EQ(Runner::Get().Current(), nullptr) << "the first stage enters on the first frame";
        Frames(1);
        c.script();
        EXPECT_EQ(g_events, c.expected);
    }
}

TEST_F(StageSwap, CurrentIsTheIncomingStageFromTheSwapOn) {
    gx::Stage* a = MakeScreen("A");
    Runner::Get().Start(a);
    Frames(1);
    gx::Stage* b = MakeScreen("B");
    Runner::Get().Replace(b, gx::Swap{gx::Swap::Fade});
    // Replace only queues the swap: the old stage is still current, while Swapping is already
    // true.
    EXPECT_EQ(Runner::Get().Current(), a);
    EXPECT_TRUE(Runner::Get().Swapping());
    Frames(1);
    EXPECT_EQ(Runner::Get().Current(), b);
    // With the frame above this makes 60, the full length of the fade.
    Frames(59);
    EXPECT_FALSE(Runner::Get().Swapping());

    // A cut: the old stage's exit hooks already see the incoming stage as the running one.
    struct Watcher : gx::Visual {
        // Points to a local of the test, because the watcher is destroyed in the very swap it
        // observes and could not be asked afterwards.
        gx::Stage** seen;
        explicit Watcher(gx::Stage** s) : seen(s) {}
        void OnExitStage() override {
            *seen = Runner::Get().Current();
            gx::Visual::OnExitStage();
        }
    };
    gx::Stage* seen = nullptr;
    b->Attach(gx::Make<Watcher>(&seen));
    gx::Stage* c = MakeScreen("C");
    Runner::Get().Replace(c);
    Frames(1);
    EXPECT_EQ(seen, c);
}

TEST_F(StageSwap, DispatcherIsOffOnEveryFrameOfTheFade) {
    Runner::Get().Start(MakeScreen("A"));
    Frames(1);
    Runner::Get().Replace(MakeScreen("B"), gx::Swap{gx::Swap::Fade});
    // A tap queued before each frame: it is delivered in that frame's input step.
    std::vector<int> touchedFrames;
    // Frame 1 has run, so f equals the runner's frame number. The loop goes two frames past the
    // end of the fade to see touches come back.
    for (int f = 2; f <= 63; ++f) {
        Runner::Get().QueueTouch(0, 0, {10, 10});
        // Phase 2 lifts the finger that phase 0 put down, so no claimed touch carries over into
        // the next round.
        Runner::Get().QueueTouch(2, 0, {10, 10});
        size_t before = g_events.size();
        Frames(1);
        // Read after the frame, so it is already true for frame 61, although that frame's tap was
        // dropped earlier in its input step. This is why the first touch below is on 62.
        bool on = Runner::Get().Touches().Enabled();
        for (size_t i = before; i < g_events.size(); ++i)
            if (g_events[i].find("touch") != std::string::npos) touchedFrames.push_back(f);
        // The fade runs through frames 2..61; the dispatcher comes back on at the end of frame 61.
        EXPECT_EQ(on, f >= 61) << "frame " << f;
    }
    EXPECT_EQ(touchedFrames, (std::vector<int>{62, 63}));
}

TEST_F(StageSwap, ReplaceFromAHandlerWaitsForTheNextFrame) {
    // A touch handler (input step) and a tick (ticker step) both ask for a swap: each happens at the
    // start of the following frame.
    struct Asker : gx::InputNode {
        Asker() { EnableTouch(); }
        bool TouchDown(const gx::TouchPoint&) override {
            Runner::Get().Replace(MakeScreen("B"));
            return true;
        }
    };
    gx::Stage* s = gx::Stage::Create();
    s->Attach(gx::Make<Asker>());
    Runner::Get().Start(s);
    Frames(1);
    Runner::Get().QueueTouch(0, 0, {1, 1});
    Frames(1);
    // The handler asked for B during frame 2, and B must not enter in that same frame.
    EXPECT_TRUE(g_events.empty());
    Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"f3 enter B"}));

    g_events.clear();
    Runner::Get().Current()->Every([](float) {
        // A tick runs again on later frames, so the guard keeps it from asking for another swap
        // once one is pending or done.
        if (!Runner::Get().Swapping() && g_events.empty()) Runner::Get().Replace(MakeScreen("C"));
    });
    Frames(1);
    // Frame 4 ran the tick that asks for C; B is still on stage until frame 5 starts.
    EXPECT_EQ(g_events, (std::vector<std::string>{}));
    Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"f5 exit B", "f5 gone B", "f5 enter C"}));
}

}  // namespace
