// Frame pacing: fixed 60 steps a second from a simulated monotonic clock at the refresh rates of real
// screens, with display jitter and stalls, and the drawn-frame loop the hosts run on the Runner.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core_fixture.h"
#include "gx/pacer.h"

namespace {

using gx::FramePacer;

// Display callbacks at `hz` for `seconds`, each off its vsync by up to ±jitter (a fixed pseudo-random
// sequence); the steps due at each one.
std::vector<int> StepsPerFrame(double hz, double seconds, double jitter, double start = 100.0) {
    FramePacer pacer;
    std::vector<int> out;
    uint32_t seed = 12345;
    int frames = static_cast<int>(std::lround(hz * seconds));
    for (int i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        double off = jitter * ((seed >> 8) / double(1u << 24) * 2 - 1);
        out.push_back(pacer.Due(start + i / hz + off));
    }
    return out;
}

TEST(FramePacer, SixtyStepsASecondAtEveryRefreshRate) {
    struct Case {
        double hz;
        int maxPerFrame;  // the most steps any drawn frame may run
    };
    // 60, 90, 120 and 144 Hz phones; 30 and 50 Hz (a slow device, a PAL monitor) need 2 per frame.
    const Case cases[] = {{60, 1}, {90, 1}, {120, 1}, {144, 1}, {50, 2}, {30, 2}};
    for (const Case& c : cases) {
        for (double jitter : {0.0, 0.001}) {
            std::vector<int> due = StepsPerFrame(c.hz, 10.0, jitter);
            int total = 0;
            for (int n : due) total += n;
            // Ten seconds of frames: 600 steps, give or take the one straddling the end.
            EXPECT_NEAR(total, 600, 1) << c.hz << " Hz, jitter " << jitter;
            EXPECT_LE(*std::max_element(due.begin(), due.end()), c.maxPerFrame) << c.hz << " Hz";
            if (c.hz == 60) {
                // A jittery 60 Hz screen still gets exactly one step per frame: no 0-then-2 judder.
                EXPECT_EQ(std::count(due.begin(), due.end(), 1), static_cast<long>(due.size()))
                    << "jitter " << jitter;
            }
        }
    }
}

TEST(FramePacer, EvenCadenceOnFastScreens) {
    // 120 Hz: every other frame steps. 90 Hz: two frames of three. No step is ever run twice in a
    // frame and then skipped twice, which would show as uneven motion.
    std::vector<int> due120 = StepsPerFrame(120, 2.0, 0.001);
    for (size_t i = 1; i < due120.size(); ++i) EXPECT_EQ(due120[i] + due120[i - 1], 1) << i;
    std::vector<int> due90 = StepsPerFrame(90, 2.0, 0.001);
    for (size_t i = 2; i < due90.size(); ++i) EXPECT_EQ(due90[i] + due90[i - 1] + due90[i - 2], 2) << i;
}

TEST(FramePacer, StallsRunAFewStepsAndDropTheRest) {
    struct Case {
        double stall;  // seconds without a drawn frame
        int dueAfter;  // steps of the first frame after it
    };
    const double s = FramePacer::kStep;
    // A missed frame is made up; a longer stall (a dropped frame burst, a debugger, a suspended
    // device for half a minute) runs at most four steps and then carries on at the normal rate.
    const Case cases[] = {
        {2 * s, 2}, {3 * s, 3}, {0.25, FramePacer::kMaxCatchUp}, {30.0, FramePacer::kMaxCatchUp}};
    for (const Case& c : cases) {
        FramePacer pacer;
        double t = 50.0;
        for (int i = 0; i < 60; ++i, t += s) ASSERT_EQ(pacer.Due(t), 1);
        t += c.stall - s;
        EXPECT_EQ(pacer.Due(t), c.dueAfter) << c.stall;
        int after = 0;
        for (int i = 0; i < 60; ++i) after += pacer.Due(t += s);
        EXPECT_EQ(after, 60) << c.stall;  // back to one a frame, no second burst
        double dropped = c.stall - c.dueAfter * s;
        EXPECT_NEAR(pacer.DroppedSeconds(), std::max(0.0, dropped), 1e-9) << c.stall;
    }
}

TEST(FramePacer, DueTimesAndTheWaitUntilTheNext) {
    struct Case {
        double now;
        int due;
    };
    const double s = FramePacer::kStep;
    // Starts at t = 10: one step at once, then one per step (a sixth of a step early counts); a long
    // stall gives four steps and the next is one step after it.
    const Case cases[] = {
        {10.0, 1},           {10.0 + 0.5 * s, 0}, {10.0 + 0.9 * s, 1}, {10.0 + 3.02 * s, 2},
        {10.0 + 3.5 * s, 0}, {12.0, 4},           {12.0 + 0.5 * s, 0}, {12.0 + 1.01 * s, 1}};
    FramePacer pacer;
    for (const auto& c : cases) EXPECT_EQ(pacer.Due(c.now), c.due) << c.now;
    double wait = pacer.UntilNext(12.0 + 1.01 * s);
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, s);
    EXPECT_EQ(pacer.Due(12.0 + 1.01 * s + wait), 1);  // due exactly when the wait says
}

class CountingBackend : public gx::Backend {
  public:
    int draws = 0;
    void Draw(gx::Stage*, float, gx::Rgb) override { ++draws; }
};

// The hosts' drawn-frame loop on the real Runner: the game's frame count follows the clock, every
// callback draws exactly once, and the background stops the clock without a catch-up on return.
using DrawnFrameLoop = coretest::CoreTest;

TEST_F(DrawnFrameLoop, StepsTheRunnerByTheClock) {
    CountingBackend backend;
    gx::Runner& run = gx::Runner::Get();
    run.SetBackend(&backend);
    FramePacer pacer;
    uint64_t startFrames = run.FrameCount();
    double t = 200.0;
    int calls = 0;
    auto display = [&](double hz, double seconds) {
        for (int i = 0; i < std::lround(hz * seconds); ++i, ++calls) gx::RunDrawnFrame(pacer, t += 1 / hz);
    };
    display(120, 1.0);
    EXPECT_NEAR(static_cast<double>(run.FrameCount() - startFrames), 60, 1);
    EXPECT_EQ(backend.draws, calls);  // the frames without a step are drawn too, the steps once each

    // In the background the loop is stopped: a minute away runs nothing, and the return carries on
    // at the normal rate rather than running the catch-up of a stall.
    run.StopLoop();
    uint64_t before = run.FrameCount();
    display(120, 0.5);
    EXPECT_EQ(run.FrameCount(), before);
    t += 60.0;
    run.StartLoop();
    gx::RunDrawnFrame(pacer, t += 1.0 / 120);
    EXPECT_EQ(run.FrameCount(), before + 1);
    ++calls;
    display(144, 1.0);
    EXPECT_NEAR(static_cast<double>(run.FrameCount() - before), 61, 1);
    EXPECT_EQ(backend.draws, calls);
    run.SetBackend(nullptr);
}

}  // namespace
