// Ticker and tweens: pass order, frozen targets, time scale, exact frame counts, self-detaching callbacks.
#include <functional>
#include <string>
#include <vector>

#include "core_fixture.h"

namespace {

using coretest::CoreTest;
using coretest::Frame;
using coretest::Frames;
using gx::Pt;
using gx::Visual;
namespace tw = gx::tw;

TEST_F(CoreTest, TicksAddedOrRemovedDuringThePass) {
    std::vector<std::string> log;
    Visual* a = gx::Make<Visual>();
    Visual* b = gx::Make<Visual>();
    stage->Attach(a);
    stage->Attach(b);
    // Declared ahead of the first tick because that lambda captures it by reference. The id is
    // filled in below, before any frame runs.
    int bTick = 0;
    a->Every([&](float) {
        log.push_back("a" + std::to_string(Frame()));
        if (Frame() == 3) b->StopTick(bTick);  // b comes later in this pass: it must not run again
        // A tick added during a pass waits for the next one: added on frame 2, it first logs on
        // frame 3. SetUp has used frame 1, so the three steps are frames 2 to 4.
        if (Frame() == 2) a->Every([&](float) { log.push_back("new" + std::to_string(Frame())); });
    });
    bTick = b->Every([&](float) { log.push_back("b" + std::to_string(Frame())); });
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2", "a3", "new3", "a4", "new4"}));
}

TEST_F(CoreTest, TicksAndTweensRunOnlyOnStageAndNotFrozen) {
    struct Case {
        const char* name;
        bool attach;
        std::function<void(Visual*)> before;  // node made, ticks and a tween scheduled
        std::function<void(Visual*)> after2;  // after two frames
        int ticks;                            // calls over four frames
        float x;                              // after four frames of Shift(1, (60, 0)): 1 per frame
    };
    const Case cases[] = {
        {"on stage", true, [](Visual*) {}, [](Visual*) {}, 4, 4},
        {"hidden nodes still tick and move", true, [](Visual* v) { v->SetShown(false); }, [](Visual*) {}, 4,
         4},
        {"frozen", true, [](Visual* v) { v->Freeze(); }, [](Visual*) {}, 0, 0},
        {"frozen, thawed after two frames", true, [](Visual* v) { v->Freeze(); },
         [](Visual* v) { v->Thaw(); }, 2, 2},
        {"off stage until attached after two frames", false, [](Visual*) {},
         [](Visual* v) { gx::Runner::Get().Current()->Attach(v); }, 2, 2},
        {"detached with clean-up and attached again: ticks and tweens are gone", true, [](Visual*) {},
         [](Visual* v) {
             // The clean-up flag drops the node's ticks and tweens for good, so attaching it again
             // brings nothing back and both results stay at 2. The extra Retain and Release keep
             // the node alive between its parents whatever the caller holds.
             Visual* parent = v->Parent();
             v->Retain();
             v->Detach(true);
             parent->Attach(v);
             v->Release();
         },
         2, 2},
        {"moved without clean-up: ticks and tweens go on", true, [](Visual*) {},
         [](Visual* v) {
             Visual* other = gx::Make<Visual>();
             v->Parent()->Attach(other);
             v->Retain();
             // Without clean-up the schedule stays with the node and goes on under the new parent.
             // No frame passes in between, so none of the four is lost.
             v->Detach(false);
             other->Attach(v);
             v->Release();
         },
         4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Visual* v = gx::Make<Visual>();
        // The test keeps its own reference because one case leaves the node off the stage for two
        // frames, during which the pool drops the creation reference and nothing else would hold
        // it.
        v->Retain();
        if (c.attach) stage->Attach(v);
        int calls = 0;
        // This runs before the tick and the tween are added, so a frozen node receives them while
        // already frozen.
        c.before(v);
        v->Every([&](float) { ++calls; });
        v->StartTween(tw::Shift(1, {60, 0}));
        Frames(2);
        c.after2(v);
        Frames(2);
        EXPECT_EQ(calls, c.ticks);
        // 60 units in one second is one unit per frame of 1/60 s, so x equals the number of frames
        // on which the tween advanced.
        EXPECT_NEAR(v->Pos().x, c.x, 1e-3);
        v->Detach();
        v->Release();
    }
}

TEST_F(CoreTest, IntervalTicksAndTimeScale) {
    Visual* v = gx::Make<Visual>();
    stage->Attach(v);
    std::vector<float> seen;
    v->Every([&](float dt) { seen.push_back(dt); }, 0.05f);  // every 3 frames
    Frames(9);
    ASSERT_EQ(seen.size(), 3u);
    // An interval tick is handed the time since its last call, here three frames, and not the
    // length of a single frame.
    EXPECT_NEAR(seen[0], 0.05f, 1e-5);

    // Half speed: dt halves for ticks, and a 0.2 s tween takes 24 frames.
    gx::Runner::Get().Clock().SetTimeScale(0.5f);
    float dt = 0;
    v->Every([&](float d) { dt = d; });
    int doneAt = 0;
    v->StartTween(tw::Chain({tw::Wait(0.2f), tw::Call([&] { doneAt = Frame(); })}));
    int start = Frame();
    // At half speed a frame is worth 1/120 s, so 0.2 s takes 24 frames. Thirty leave room to see a
    // late finish.
    Frames(30);
    EXPECT_NEAR(dt, 1.0f / 120, 1e-6);
    EXPECT_EQ(doneAt - start, 24);
}

// Frame on which a tween started between frames completes (the first advance is the next frame).
struct TweenCase {
    const char* name;
    std::function<gx::Tween*(Visual*, int* doneAt)> make;
    int frames;
    std::function<void(Visual*)> check;
};

TEST_F(CoreTest, TweenFrameCounts) {
    const TweenCase cases[] = {
        {"0.2 s is exactly 12 frames",
         [](Visual*, int* d) {
             // Call takes no time and fires on the frame that finishes the wait: 0.2 * 60 = 12.
             return tw::Chain({tw::Wait(0.2f), tw::Call([d] { *d = Frame(); })});
         },
         12, [](Visual*) {}},
        {"a chain carries the leftover: 8 x 0.025 s = 12 frames, not 16",
         [](Visual*, int* d) {
             // Each wait lasts 1.5 frames. Rounding each one up to 2 would give 16, while passing
             // the spare half frame on to the next gives 12.
             return tw::Chain({tw::Times(tw::Wait(0.025f), 8), tw::Call([d] { *d = Frame(); })});
         },
         12, [](Visual*) {}},
        {"shake: 60 x (move by (20,20) in 0.02 s, reverse) = 2.4 s = 144 frames, back home",
         [](Visual*, int* d) {
             // One move lasts 1.2 frames, so this also depends on leftovers being carried over: 60
             // * 2 * 0.02 s is 2.4 s. The moves are relative, so each reversed one cancels the one
             // before it and no drift may build up.
             gx::Tween* move = tw::Shift(0.02f, {20, 20});
             return tw::Chain(
                 {tw::Times(tw::Chain({move, move->Reversed()}), 60), tw::Call([d] { *d = Frame(); })});
         },
         144,
         [](Visual* v) {
             EXPECT_NEAR(v->Pos().x, 0, 1e-3);
             EXPECT_NEAR(v->Pos().y, 0, 1e-3);
         }},
        {"floating text: up 100 in 0.5 s then 0.5 s wait",
         [](Visual*, int* d) {
             return tw::Chain({tw::GoTo(0.5f, {0, 100}), tw::Wait(0.5f), tw::Call([d] { *d = Frame(); })});
         },
         60,
         [](Visual* v) {
             EXPECT_EQ(v->Pos(), (Pt{0, 100}));
         }},
        {"scale pop from 0 to 1 in 0.2 s",
         [](Visual* v, int* d) {
             // The scale is set while the tween is being built, so that Zoom starts from 0.
             v->SetScale(0);
             return tw::Chain({tw::Zoom(0.2f, 1), tw::Call([d] { *d = Frame(); })});
         },
         12, [](Visual* v) { EXPECT_EQ(v->ScaleX(), 1.0f); }},
        {"instant steps fire when reached: call first fires on the first advance",
         [](Visual*, int* d) {
             return tw::Chain({tw::Call([d] { *d = Frame(); }), tw::Wait(1)});
         },
         1, [](Visual*) {}},
        {"card turn: d = 0.4 s, then 0.1 s delay: the call-back comes at 0.5 s",
         [](Visual* v, int* d) {
             // The steps without a duration add no time: 0.2 + 0.2 + 0.1 s makes 30 frames.
             return tw::Chain({tw::Reveal(), tw::Turn3D(0.2f, 1, 0, 0, -90, 0, 0), tw::Conceal(),
                               tw::Turn3D(0.2f, 1, 0, 90, -90, 0, 0), tw::Wait(0.1f),
                               tw::Call([d] { *d = Frame(); })});
         },
         30,
         [](Visual* v) {
             EXPECT_NEAR(v->TurnSquash(), 1.0f, 1e-5);
             EXPECT_EQ(v->ScaleX(), 1.0f) << "a turn leaves the node's own scale alone";
         }},
        {"spin forever: 1080 deg per second, 200 frames later 3600 deg",
         [](Visual*, int*) { return tw::Forever(tw::Spin(1, 1080)); }, -1,
         [](Visual* v) { EXPECT_NEAR(v->Angle(), 3600.0f, 1e-2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Visual* v = gx::Make<Visual>();
        stage->Attach(v);
        int doneAt = -1;
        v->StartTween(c.make(v, &doneAt));
        int start = Frame();
        // Longer than the longest finite case, 144 frames, so check also shows that the end state
        // holds afterwards.
        Frames(200);
        if (c.frames >= 0) {
            EXPECT_EQ(doneAt - start, c.frames);
        }
        c.check(v);
        v->Detach();
    }
}

TEST_F(CoreTest, TweenStartedDuringAFrameBeginsOnTheNextFrame) {
    Visual* v = gx::Make<Visual>();
    stage->Attach(v);
    std::vector<int> calls;
    int tick = v->Every([&](float) {
        // Ticks run before tweens in a frame; the tween still waits for the next frame.
        v->StartTween(tw::Call([&] { calls.push_back(Frame()); }));
    });
    Frames(1);
    v->StopTick(tick);
    EXPECT_TRUE(calls.empty());
    Frames(1);
    // SetUp ran frame 1 and the tick started the tween on frame 2, so its call lands on frame 3.
    EXPECT_EQ(calls, (std::vector<int>{3}));
}

TEST_F(CoreTest, StoppingTweensFromACallbackStopsTheRestOfTheChain) {
    Visual* v = gx::Make<Visual>();
    stage->Attach(v);
    v->StartTween(tw::Chain({tw::Call([v] { v->StopTweens(); }), tw::Conceal()}));
    // The second frame gives a surviving rest of the chain the chance to hide the node, which it
    // must not do.
    Frames(2);
    EXPECT_TRUE(v->Shown());
    EXPECT_EQ(v->TweenCount(), 0u);
}

TEST_F(CoreTest, TargetedTweenRunsOnTheOtherNode) {
    Visual* a = gx::Make<Visual>();
    Visual* b = gx::Make<Visual>();
    stage->Attach(a);
    stage->Attach(b);
    // The chain belongs to a, but the step wrapped in On acts on b. Neither step takes time, so
    // one frame is enough for both.
    a->StartTween(tw::Chain({tw::Conceal(), tw::On(b, tw::Conceal())}));
    Frames(1);
    EXPECT_FALSE(a->Shown());
    EXPECT_FALSE(b->Shown());
}

// A node that records its destruction, to prove it outlives its own callback (into the log of the test
// that runs, and nowhere once it has ended).
std::vector<std::string>* g_log = nullptr;
struct Mortal : Visual {
    ~Mortal() override {
        // A node may outlive the log, for example one destroyed in TearDown, so the pointer is
        // checked first.
        if (g_log) g_log->push_back("gone");
    }
};
struct MortalLog {
    // Declare this after the log it points to: locals are destroyed in reverse order, so the
    // pointer is cleared before the log goes. Copying is disabled because a copy's destructor
    // would clear the pointer too early.
    explicit MortalLog(std::vector<std::string>& log) { g_log = &log; }
    ~MortalLog() { g_log = nullptr; }
    MortalLog(const MortalLog&) = delete;
    MortalLog& operator=(const MortalLog&) = delete;
};

TEST_F(CoreTest, NodeDetachingItselfSurvivesUntilItsCallbackReturns) {
    std::vector<std::string> log;
    MortalLog logTo(log);
    const std::vector<std::pair<const char*, std::function<void(Mortal*)>>> cases = {
        {"tick",
         [&](Mortal* m) {
             m->Every([m, &log](float) {
                 m->Detach();  // drops the last reference
                 // Reads the node after its last reference is gone, which is valid only because
                 // the engine holds it for the length of the callback.
                 log.push_back(m->OnStage() ? "still on stage" : "detached");
             });
         }},
        {"tween call-back",
         [&](Mortal* m) {
             // The chain still has a step left when the node goes, so the runner has to stop there
             // and not apply Conceal to it.
             m->StartTween(tw::Chain({tw::Call([m, &log] {
                                          m->Detach();
                                          log.push_back(m->OnStage() ? "still on stage" : "detached");
                                      }),
                                      tw::Conceal()}));
         }},
    };
    for (const auto& [name, arm] : cases) {
        SCOPED_TRACE(name);
        log.clear();
        Mortal* m = gx::Make<Mortal>();
        stage->Attach(m);
        arm(m);
        Frames(1);  // DeferPool has already released the creation reference
        Frames(2);
        // "detached" before "gone" shows that destruction waited for the callback to return. A
        // single "detached" shows that the callback ran once, even with more frames stepped.
        EXPECT_EQ(log, (std::vector<std::string>{"detached", "gone"}));
    }
}

// An object released by the pool that makes (and defers) another while it goes: one drain releases the
// whole chain, and the pool is empty after it, frame after frame.
struct Chained : Visual {
    explicit Chained(int left) : left_(left) {}
    ~Chained() override {
        if (g_log) g_log->push_back("gone " + std::to_string(left_));
        // Each destructor hands a new object, one count lower, to the pool that is just releasing
        // this one. The count reaching 0 ends the chain.
        if (left_ > 0) (new Chained(left_ - 1))->Defer();
    }
    int left_;
};

TEST_F(CoreTest, ADrainReleasesWhatReleasesDeferMeanwhile) {
    std::vector<std::string> log;
    MortalLog logTo(log);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        log.clear();
        (new Chained(2))->Defer();
        // Releasing 2 defers 1, and releasing 1 defers 0, all within this one call, so the drain
        // has to pick up entries added while it runs.
        gx::DeferPool::Drain();
        EXPECT_EQ(log, (std::vector<std::string>{"gone 2", "gone 1", "gone 0"}));
        EXPECT_EQ(gx::DeferPool::Pending(), 0u);
    }
}

}  // namespace

namespace {

TEST_F(CoreTest, FrameAnimationAndMirrorSteps) {
    std::vector<const gx::Cell*> cells;
    for (int i = 0; i < 4; ++i) {
        gx::Cell c;
        // Each cell is one unit taller than the one before (10, 11, 12, 13), so the picture's
        // height tells which cell is showing.
        c.rect = {static_cast<float>(i * 10), 0, 10, 10 + static_cast<float>(i)};
        c.source = {10, 10 + static_cast<float>(i)};
        gx::CellBook::AddCell("gem_" + std::to_string(i) + ".png", c);
        cells.push_back(gx::CellBook::Find("gem_" + std::to_string(i) + ".png"));
    }
    gx::Flipbook* book = gx::Flipbook::Create(cells, 0.1f);  // 4 × 0.1 s = 24 frames
    // Holds the book for the whole test, since the pool drops the creation reference and the book
    // is played a second time below.
    gx::Ptr<gx::Flipbook> keep(book);
    gx::Picture* pic = gx::Picture::FromCell(cells[0]);
    stage->Attach(pic);
    int done = 0;
    pic->StartTween(tw::Chain({tw::MirrorX(true), tw::Frames(book), tw::Call([&] { done = Frame(); })}));
    int start = Frame();
    std::vector<float> heights;
    // Samples after 6, 12, 18 and 24 frames. Each of the first three falls just as the next cell
    // takes over, giving 11, 12 and 13, and the last cell stays on at the end, giving 13 again.
    for (int f = 0; f < 24; f += 6) {
        Frames(6);
        heights.push_back(pic->Size().h);
    }
    EXPECT_EQ(done - start, 24);
    EXPECT_TRUE(pic->MirrorX());
    // Frame i shows for 6 frames; the size follows the cell.
    EXPECT_EQ(heights, (std::vector<float>{11, 12, 13, 13}));
    EXPECT_EQ(pic->CurrentCell(), cells[3]);

    // With the registry emptied the book still plays its own cells.
    gx::CellBook::Purge();
    pic->StartTween(tw::Frames(book));
    // Cell 0 fills six frames, so the seventh is inside cell 1, whose height is 11.
    Frames(7);
    EXPECT_EQ(pic->CurrentCell(), book->At(1));
    EXPECT_EQ(pic->Size().h, 11);
}

}  // namespace

namespace {

// What a tick holds is let go when the tick is stopped, not at some later clean-up of the ticker.
TEST_F(CoreTest, StoppedTicksReleaseWhatTheyHoldAtOnce) {
    std::vector<std::string> log;
    MortalLog logTo(log);
    Visual* owner = gx::Make<Visual>();
    stage->Attach(owner);
    gx::Ptr<Mortal> held(gx::Make<Mortal>());
    // The lambda owns a copy of the reference, so the node lives on after the test lets go of its
    // own, until this tick is released.
    int outside = owner->Every([keep = held](float) {});
    // Captured by reference and filled in when Every returns, so the tick finds its own id here on
    // the first frame.
    int self = 0;
    gx::Ptr<Mortal> held2(gx::Make<Mortal>());
    self = owner->Every([keep = held2, owner, &self, &log](float) {
        owner->StopTick(self);  // stops itself: what it holds survives until it returns
        // Reading keep after the stop shows that the lambda's captures are still intact. The node
        // was never attached, so the entry is "alive".
        log.push_back(keep->OnStage() ? "on" : "alive");
    });
    Frames(1);  // the creation references are released; the ticks hold the only ones now
    held = nullptr;
    // The tick that stopped itself has already let go of its copy, so this was the last reference
    // and the node goes at once. The first node stays, held by the tick that is still running.
    held2 = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"alive", "gone"}));
    owner->StopTick(outside);
    // No frame is stepped after StopTick, so the second "gone" can only come from the stop itself.
    EXPECT_EQ(log, (std::vector<std::string>{"alive", "gone", "gone"}));
}

}  // namespace
