// The director (Runner), the ticker, tweens and the input routers.
#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "gx/node.h"

namespace gx {

class Flipbook;

struct Swap {
    enum Kind { Cut, Fade } kind = Cut;
    float seconds = 1.0f;
    Rgb color{0, 0, 0};
};

class AppHooks {
  public:
    virtual ~AppHooks() = default;
    virtual void OnLaunched() = 0;
    virtual void OnBackground() {}
    virtual void OnForeground() {}
};

class Ticker {
  public:
    // target may be null (a free timer). Timers run in the order they were added.
    int Add(Counted* target, std::function<void(float)> fn, float interval = 0);
    void Remove(int id);
    void RemoveAll(Counted* target);
    void Freeze(Counted* target);
    void Thaw(Counted* target);
    bool IsFrozen(Counted* target) const;
    // Only the list of Freeze(target) calls (a node's own freeze flag is the caller's to read).
    bool IsListedFrozen(const Counted* target) const {
        return !frozen_.empty() && std::find(frozen_.begin(), frozen_.end(), target) != frozen_.end();
    }
    void SetTimeScale(float s) { scale_ = s; }
    float TimeScale() const { return scale_; }
    // dt is already scaled (the Runner multiplies by TimeScale). A node target's timers run only while the
    // node is on the stage and not frozen; the target is kept alive while its call-back runs.
    void Advance(float dt);  // new timers start next frame; removed ones are skipped at once
    size_t Count() const;
    void Clear();

  private:
    struct Timer {
        int id;
        Counted* target;
        Visual* gate;  // a node target: runs only while it is on the stage and not frozen
        std::function<void(float)> fn;
        float interval, acc;
        bool dead;
    };
    Timer* Lookup(int id);
    void Kill(Timer& t);
    void MaybeCompact();
    void Compact();
    // Sorted by id. A vector: it keeps its capacity when dead timers leave, so adding and removing timers
    // allocates nothing once warm (a running call-back is held apart while timers may be added).
    std::vector<Timer> timers_;
    std::vector<Counted*> frozen_;
    int next_ = 1;
    size_t dead_ = 0;
    int runningId_ = 0;  // the timer whose call-back runs now
    float scale_ = 1;
};

// A tween animates one node. Time runs in double; an interval tween completes when
// elapsed >= duration - 1e-6, so 0.2 s is exactly 12 frames.
class Tween : public Counted {
  public:
    virtual double Seconds() const { return 0; }
    virtual Tween* Reversed() const { return nullptr; }
    virtual Tween* Clone() const = 0;
    // Engine internals: start on a target, advance by dt; returns the time left over once finished
    // (>= 0), or a negative value while still running.
    virtual void Begin(Visual* target) {
        target_ = target;
        stopped_ = false;
    }
    virtual double Step(double dt) = 0;
    virtual bool Done() const = 0;
    // Stopped from outside (StopTweens): a chain stops at once, even in the middle of its own step.
    virtual void Cancel() { stopped_ = true; }
    bool Stopped() const { return stopped_; }
    int liveRuns = 0;  // started and not finished (a tween started again while running runs a copy)
    Visual* Target() const { return target_; }

  protected:
    Visual* target_ = nullptr;
    bool stopped_ = false;
};

namespace tw {
Tween* GoTo(float s, Pt p);       // move to
Tween* Shift(float s, Pt d);      // move by; Reversed() = Shift(s, -d)
Tween* Zoom(float s, float k);    // scale to
Tween* Spin(float s, float deg);  // rotate by, clockwise
// Orbit camera drawn in 2-D: the node is squashed horizontally by |cos angle|; its own scale stays.
Tween* Turn3D(float s, float r, float dr, float az, float daz, float ax, float dax);
Tween* Wait(float s);
Tween* Call(std::function<void()> fn);
Tween* Reveal();
Tween* Conceal();
Tween* PutAt(Pt p);
Tween* MirrorX(bool on);  // pictures only
Tween* MirrorY(bool on);
Tween* Frames(Flipbook* book);  // frame animation: frames × delay seconds
Tween* Chain(std::initializer_list<Tween*> steps);
Tween* Chain(const std::vector<Tween*>& steps);
Tween* Times(Tween* t, int n);
Tween* Forever(Tween* t);
Tween* On(Visual* other, Tween* t);  // targeted: runs on another node inside a chain
}  // namespace tw

// One started tween on one node (engine internal).
struct TweenRun {
    Visual* target;
    Ptr<Tween> tween;
    uint64_t startFrame;  // first advanced on a later frame
    bool dead;
    bool begun;
};

class TweenRunner {
  public:
    void Start(Visual* target, Tween* t);
    void StopAll(Visual* target);
    size_t Count(Visual* target) const;
    size_t Count() const { return running_.size() - dead_; }
    void Advance(double dt, const Ticker& frozenCheck);
    void Clear();

  private:
    void Finish(TweenRun* r);
    void Compact();
    std::vector<std::unique_ptr<TweenRun>> running_;   // runs stay in place while the list grows
    std::vector<std::unique_ptr<TweenRun>> finished_;  // reused buffer of the compaction
    // Finished runs kept for the next starts: a burst of started tweens (a bomb's gems) that comes
    // again takes its records from here instead of the heap.
    std::vector<std::unique_ptr<TweenRun>> spare_;
    size_t dead_ = 0;
};

// Targeted touch handlers: ascending priority; at equal priority the handler goes first whose latest
// event is newest, counting its own registration and the attach or hidden→shown switch of its owner node
// or any ancestor (one shared counter); a pop-up shown again comes to the front.
class TouchRouter {
  public:
    void Add(TouchClient* c, int priority, bool swallow);
    void Remove(TouchClient* c);
    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }  // off: new downs dropped; claimed touches finish
    void Feed(int phase /*0 down, 1 move, 2 up, 3 abort*/, int id, Pt design);
    void Clear();

  private:
    struct Entry {
        TouchClient* client;
        int priority;
        bool swallow;
        uint64_t order;
    };
    struct Claim {
        int id;
        TouchPoint point;
        std::vector<TouchClient*> owners;
    };
    struct Candidate {
        Entry e;
        uint64_t recency;
    };
    std::vector<Entry> entries_;
    std::vector<Claim> claims_;
    // Kept for the next touch: the order of the handlers a down goes round (while no other down goes
    // round meanwhile) and the owner lists of finished touches.
    std::vector<Candidate> order_;
    int downsGoingRound_ = 0;
    std::vector<std::vector<TouchClient*>> spareOwners_;
    bool enabled_ = true;
};

class KeyRouter {  // registration order
  public:
    void Add(KeyClient* c);
    void Remove(KeyClient* c);
    void Feed(Key k);
    void Clear() { clients_.clear(); }

  private:
    std::vector<KeyClient*> clients_;
};

// A drawing backend; headless runs have none.
class Backend {
  public:
    virtual ~Backend() = default;
    virtual void Draw(Stage* stage, float fadeAlpha, Rgb fadeColor) = 0;
    virtual void ContextRestored() {}
};

// One queued input event, as a frame delivers it (kind 0 touch, 1 key, 2 text).
struct InputEvent {
    int kind;
    int phase, id;  // touch: 0 down, 1 move, 2 up, 3 abort
    Pt p;
    Key key;
    std::string text;
};

class Runner {
  public:
    static Runner& Get();
    // Tears everything down (tests start each case from a clean director).
    static void ResetForTests();

    void SetFrameSize(Extent px) { frame_ = px; }
    Extent FrameSize() const { return frame_; }
    void SetDesign(Extent design) { design_ = design; }
    // Pixels along each edge the picture keeps clear of (display cutouts, system bars).
    void SetSafeInsets(float left, float top, float right, float bottom) {
        insets_ = {left, top, right, bottom};
    }
    // Where the design area lands in the frame: scaled uniformly to fit the frame inside the safe
    // insets, centred; the margins around it belong to no one. Pixels, top-left origin, y down.
    Box PictureRect() const;
    float PictureScale() const;  // frame pixels per design point
    Extent VisibleSize() const { return design_; }
    Pt VisibleOrigin() const { return {0, 0}; }
    void SetFrameInterval(double s) { interval_ = s; }
    double FrameInterval() const { return interval_; }
    void ShowStats(bool on) { stats_ = on; }

    void Start(Stage* s);  // enters at the next frame
    void Replace(Stage* s,
                 Swap how = {});  // deferred; a second call in the same frame replaces the pending one
    Stage* Current() const;       // the incoming stage once a swap has begun
    bool Swapping() const;        // a swap is pending or a fade runs

    void Pause();  // no ticks, tweens, clips or particles advance
    void Resume();
    bool Paused() const { return paused_; }
    void StopLoop() { looping_ = false; }
    void StartLoop() { looping_ = true; }
    bool Looping() const { return looping_; }
    void Quit();  // carried out at the start of the next frame
    bool Finished() const { return finished_; }
    bool QuitPending() const { return quitPending_; }
    void ContextRestored();  // reload images and shaders

    void SetHooks(AppHooks* h) { hooks_ = h; }
    AppHooks* Hooks() const { return hooks_; }
    void SetBackend(Backend* b) { backend_ = b; }
    Backend* GetBackend() const { return backend_; }

    Ticker& Clock() { return ticker_; }
    TweenRunner& Tweens() { return tweens_; }
    TouchRouter& Touches() { return touches_; }
    KeyRouter& Keys() { return keys_; }

    void QueueTouch(int phase, int id, Pt design);
    // A touch in frame pixels (y down), through the picture's transform; one that goes down in the
    // margins around the picture goes nowhere, and neither do its moves and its lift.
    void QueuePixelTouch(int phase, int id, Pt px);
    void QueueKey(Key k);
    // Text typed into the focused entry field (delivered with the input of the next frame).
    void QueueText(const std::string& utf8);
    void SetTextSink(std::function<void(const std::string&)> sink) { textSink_ = std::move(sink); }
    // Sees, and may change, each frame's input batch just before it is delivered (recording and
    // replaying runs); called every frame while set, with the frame's number.
    using InputFilter = std::function<void(uint64_t frame, std::vector<InputEvent>& batch)>;
    void SetInputFilter(InputFilter f) { inputFilter_ = std::move(f); }

    // One frame: (1) a Quit asked for earlier; (2) a swap asked for earlier; (3) queued input;
    // (4) unless paused, the ticker (timers, then tweens, then the fade); (5) draw, unless `draw` is false
    // (catch-up steps of one drawn frame); (6) deferred releases.
    void Frame(double dt, bool draw = true);
    // Draws the stage as it stands, without a step (a drawn frame for which no step is due).
    void Redraw();
    uint64_t FrameCount() const { return frames_; }

    // Design point from a window pixel (through the picture's rectangle; window y grows downwards).
    // Points in the margins map outside the design area.
    Pt PixelToDesign(Pt px) const;

  private:
    Runner() = default;
    void DoQuit();
    void DoSwap();
    void EndFade();

    Extent frame_{480, 800}, design_{480, 800};
    Box insets_{0, 0, 0, 0};   // left, top, right, bottom
    uint32_t offTouches_ = 0;  // touch ids (below 32) that went down in the margins
    double interval_ = 1.0 / 60;
    bool stats_ = false;
    Ptr<Stage> current_, outgoing_, pending_, starting_;
    Swap pendingHow_;
    bool hasPending_ = false;
    bool fading_ = false;
    double fadeTime_ = 0, fadeTotal_ = 0;
    Rgb fadeColor_;
    bool paused_ = false, looping_ = true, finished_ = false, quitPending_ = false;
    AppHooks* hooks_ = nullptr;
    Backend* backend_ = nullptr;
    Ticker ticker_;
    TweenRunner tweens_;
    TouchRouter touches_;
    KeyRouter keys_;
    using Input = InputEvent;
    std::vector<Input> queue_;
    std::vector<Input> spare_;  // last frame's batch buffer, reused
    InputFilter inputFilter_;
    std::function<void(const std::string&)> textSink_;
    uint64_t frames_ = 0;
};

}  // namespace gx
