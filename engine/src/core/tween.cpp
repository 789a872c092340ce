// Tweens: timed moves, scales, turns, waits, instant steps and their combinations; the tween runner.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "gx/draw.h"
#include "gx/runner.h"

namespace gx {

namespace {

// Summed frame times can land a hair below the duration; without the slack such a tween would take
// one frame more.
constexpr double kEps = 1e-6;  // an interval completes at elapsed >= duration - kEps (0.2 s = 12 frames)

// The factories in tw and the Clone and Reversed methods build their tweens here, so Defer has
// been called before a caller sees the raw pointer.
template <class T, class... A>
T* Deferred(A&&... a) {
    T* t = new T(std::forward<A>(a)...);
    t->Defer();
    return t;
}

// A tween with a duration: Update(k) gets the progress 0..1.
class Interval : public Tween {
  public:
    // Negative lengths and NaN both fail the comparison and become 0.
    explicit Interval(double s) : dur_(s > 0 ? s : 0) {}
    double Seconds() const override { return dur_; }
    // Resets all progress, so a repeating tween can begin the same object again. Start reads the
    // target's state at this moment and runs only with a target, which is why the subclasses use
    // target_ there without a check.
    void Begin(Visual* target) override {
        Tween::Begin(target);
        elapsed_ = 0;
        done_ = false;
        if (target_) Start();
    }
    // The contract all tweens here follow: -1 means still running, anything else is the time left
    // over for whatever comes next. With a duration of 0.2 and 0.19 elapsed, a dt of 0.05 finishes
    // with k = 1 and returns 0.04. A zero duration finishes at the first step and so never reaches
    // the division.
    double Step(double dt) override {
        if (done_) return dt;
        elapsed_ += dt;
        bool finish = elapsed_ >= dur_ - kEps;
        double k = finish ? 1.0 : elapsed_ / dur_;
        if (target_) Update(k);
        if (!finish) return -1;
        done_ = true;
        return std::max(0.0, elapsed_ - dur_);
    }
    bool Done() const override { return done_; }

  protected:
    virtual void Start() {}
    virtual void Update(double k) = 0;
    double dur_, elapsed_ = 0;
    bool done_ = false;
};

class GoToT : public Interval {
  public:
    GoToT(double s, Pt p) : Interval(s), to_(p) {}
    Tween* Clone() const override { return Deferred<GoToT>(dur_, to_); }
    void Start() override { from_ = target_->Pos(); }
    void Update(double k) override {
        float f = static_cast<float>(k);
        // The last step sets the goal itself, because the float sum could miss it slightly.
        target_->SetPos(k >= 1 ? to_ : from_ + (to_ - from_) * f);
    }

  private:
    Pt to_, from_;
};

class ShiftT : public Interval {
  public:
    ShiftT(double s, Pt d) : Interval(s), d_(d) {}
    Tween* Clone() const override { return Deferred<ShiftT>(dur_, d_); }
    Tween* Reversed() const override { return Deferred<ShiftT>(dur_, Pt{-d_.x, -d_.y}); }
    void Start() override { from_ = target_->Pos(); }
    // Computed from the start position each time, so rounding does not build up over the frames.
    // It also overwrites any other move made to the target meanwhile.
    void Update(double k) override { target_->SetPos(from_ + d_ * static_cast<float>(k)); }

  private:
    Pt d_, from_;
};

class ZoomT : public Interval {
  public:
    ZoomT(double s, float k) : Interval(s), to_(k) {}
    Tween* Clone() const override { return Deferred<ZoomT>(dur_, to_); }
    void Start() override {
        // The axes start from their own values but share one goal, so an unevenly scaled target
        // ends up even.
        fx_ = target_->ScaleX();
        fy_ = target_->ScaleY();
    }
    void Update(double k) override {
        float f = static_cast<float>(k);
        target_->SetScaleX(k >= 1 ? to_ : fx_ + (to_ - fx_) * f);
        target_->SetScaleY(k >= 1 ? to_ : fy_ + (to_ - fy_) * f);
    }

  private:
    float to_, fx_ = 1, fy_ = 1;
};

class SpinT : public Interval {
  public:
    SpinT(double s, float deg) : Interval(s), deg_(deg) {}
    Tween* Clone() const override { return Deferred<SpinT>(dur_, deg_); }
    Tween* Reversed() const override { return Deferred<SpinT>(dur_, -deg_); }
    void Start() override { from_ = target_->Angle(); }
    void Update(double k) override { target_->SetAngle(from_ + deg_ * static_cast<float>(k)); }

  private:
    float deg_, from_ = 0;
};

// The card turn in 2-D: the node is squashed horizontally by |cos(angle Z)|; its own scale stays.
class Turn3DT : public Interval {
  public:
    Turn3DT(double s, float r, float dr, float az, float daz, float ax, float dax)
        : Interval(s), r_(r), dr_(dr), az_(az), daz_(daz), ax_(ax), dax_(dax) {}
    Tween* Clone() const override { return Deferred<Turn3DT>(dur_, r_, dr_, az_, daz_, ax_, dax_); }
    Tween* Reversed() const override {
        // Starts where the forward turn ends and runs back: az 0 with daz 90 becomes az 90 with
        // daz -90.
        return Deferred<Turn3DT>(dur_, r_ + dr_, -dr_, az_ + daz_, -daz_, ax_ + dax_, -dax_);
    }
    void Update(double k) override {
        double deg = az_ + daz_ * k;
        double c = std::fabs(std::cos(deg * M_PI / 180.0));
        // cos(90°) comes out as a tiny non-zero number in floating point; the snap makes the
        // edge-on card exactly 0 wide.
        if (c < 1e-6) c = 0;
        target_->SetTurnSquash(static_cast<float>(c));
    }

  private:
    float r_, dr_, az_, daz_, ax_, dax_;
};

class WaitT : public Interval {
  public:
    explicit WaitT(double s) : Interval(s) {}
    Tween* Clone() const override { return Deferred<WaitT>(dur_); }
    Tween* Reversed() const override { return Clone(); }
    void Update(double) override {}
};

class FramesT : public Interval {
  public:
    explicit FramesT(Flipbook* b)
        : Interval(b ? static_cast<double>(b->Count()) * b->Delay() : 0), book_(b) {}
    Tween* Clone() const override { return Deferred<FramesT>(book_.get()); }
    // No frame has this index, so the first update after each Begin sets a cell even if the
    // previous run ended on the same one.
    void Start() override { last_ = static_cast<size_t>(-1); }
    void Update(double k) override {
        if (!book_ || book_->Count() == 0) return;
        // Progress is scaled by the count: with 4 frames, k = 0.5 shows index 2, while k = 1 would
        // give 4 and is held at 3.
        size_t n = book_->Count();
        // Frame i shows from i × delay on (the same tolerance as the end of an interval: 6 frames of 1/60 s
        // reach 0.1 s).
        size_t i = std::min(n - 1, static_cast<size_t>(std::floor(k * static_cast<double>(n) + 1e-6)));
        if (i == last_) return;
        auto* pic = dynamic_cast<Picture*>(target_);
        if (!pic) return;
        if (auto owner = book_->Shared(i))
            pic->SetSharedCell(std::move(owner));
        else
            pic->SetCell(book_->At(i));
        last_ = i;
    }

  private:
    Ptr<Flipbook> book_;
    size_t last_ = static_cast<size_t>(-1);
};

// Instant steps fire when they are reached and pass the whole time on.
class Instant : public Tween {
  public:
    void Begin(Visual* target) override {
        Tween::Begin(target);
        done_ = false;
    }
    double Step(double dt) override {
        if (!done_) {
            // Set before Fire, so a call-back that leads back into Step does not fire a second
            // time.
            done_ = true;
            Fire();
        }
        return dt;
    }
    bool Done() const override { return done_; }
    Tween* Reversed() const override { return Clone(); }

  protected:
    virtual void Fire() = 0;
    bool done_ = false;
};

class CallT : public Instant {
  public:
    explicit CallT(std::function<void()> fn) : fn_(std::move(fn)) {}
    Tween* Clone() const override { return Deferred<CallT>(fn_); }
    void Fire() override {
        if (!fn_) return;
        auto fn = fn_;  // the call-back may drop the tween that holds it
        fn();
    }

  private:
    std::function<void()> fn_;
};

class ShowT : public Instant {
  public:
    explicit ShowT(bool on) : on_(on) {}
    Tween* Clone() const override { return Deferred<ShowT>(on_); }
    Tween* Reversed() const override { return Deferred<ShowT>(!on_); }
    void Fire() override {
        // Instant calls Fire even without a target, unlike Interval with Update, so each subclass
        // has to check for itself.
        if (target_) target_->SetShown(on_);
    }

  private:
    bool on_;
};

class PutAtT : public Instant {
  public:
    explicit PutAtT(Pt p) : p_(p) {}
    Tween* Clone() const override { return Deferred<PutAtT>(p_); }
    void Fire() override {
        if (target_) target_->SetPos(p_);
    }

  private:
    Pt p_;
};

class MirrorT : public Instant {
  public:
    MirrorT(bool x, bool on) : x_(x), on_(on) {}
    Tween* Clone() const override { return Deferred<MirrorT>(x_, on_); }
    void Fire() override {
        // Targets that are no Picture, and a null target, are passed over; the step still counts
        // as done.
        auto* pic = dynamic_cast<Picture*>(target_);
        if (!pic) return;
        if (x_)
            pic->SetMirrorX(on_);
        else
            pic->SetMirrorY(on_);
    }

  private:
    bool x_, on_;
};

// Runs a series of tweens back to back on one target: the time one leaves over goes to the next.
class SeriesT : public Tween {
  public:
    void Begin(Visual* target) override {
        Tween::Begin(target);
        idx_ = 0;
        begun_ = false;
        done_ = false;
    }
    double Step(double dt) override {
        // One call can run through several steps: with waits of 0.1 and 0.2 and a dt of 0.15, the
        // first leaves 0.05, which the second uses at once. An empty series falls straight through
        // and hands back the whole dt.
        while (idx_ < Count()) {
            // Looked at before each step, so a series stopped from inside a call-back does not
            // begin the next one.
            if (stopped_) return -1;
            Ptr<Tween> s = At(idx_);
            // A step begins only when its turn comes, so it reads the position, scale or angle its
            // predecessor left behind.
            if (!begun_) {
                s->Begin(target_);
                begun_ = true;
            }
            double left = s->Step(dt);
            if (left < 0) return -1;
            ++idx_;
            begun_ = false;
            dt = left;
        }
        done_ = true;
        return dt;
    }
    bool Done() const override { return done_; }

  protected:
    virtual size_t Count() const = 0;
    virtual Ptr<Tween> At(size_t i) const = 0;

  private:
    size_t idx_ = 0;
    bool begun_ = false, done_ = false;
};

class ChainT : public SeriesT {
  public:
    explicit ChainT(std::vector<Ptr<Tween>> steps) : steps_(std::move(steps)) {}
    double Seconds() const override {
        double s = 0;
        for (auto& t : steps_) s += t->Seconds();
        return s;
    }
    Tween* Clone() const override {
        std::vector<Ptr<Tween>> c;
        // Steps hold their own progress, so a copy needs copies of them too; sharing them would
        // let two runs disturb each other.
        for (auto& t : steps_) c.emplace_back(t->Clone());
        return Deferred<ChainT>(std::move(c));
    }
    Tween* Reversed() const override {
        std::vector<Ptr<Tween>> c;
        // Both the order and each step are turned round: a shift by (10, 0) then a wait becomes
        // the wait, then a shift by (-10, 0). A step that returns no reverse is copied as it is.
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
            Tween* r = (*it)->Reversed();
            c.emplace_back(r ? r : (*it)->Clone());
        }
        return Deferred<ChainT>(std::move(c));
    }
    void Cancel() override {
        Tween::Cancel();
        // Goes to all steps, whether finished, running or not yet begun.
        for (auto& t : steps_) t->Cancel();
    }

  protected:
    size_t Count() const override { return steps_.size(); }
    Ptr<Tween> At(size_t i) const override { return steps_[i]; }

  private:
    std::vector<Ptr<Tween>> steps_;
};

// The same tween n times over; with none to repeat it is done at once.
class TimesT : public SeriesT {
  public:
    TimesT(Tween* t, int n) : inner_(t), n_(n < 0 ? 0 : n) {}
    double Seconds() const override { return inner_ ? inner_->Seconds() * n_ : 0; }
    Tween* Clone() const override { return Deferred<TimesT>(inner_ ? inner_->Clone() : nullptr, n_); }
    Tween* Reversed() const override {
        Tween* r = inner_ ? inner_->Reversed() : nullptr;
        return Deferred<TimesT>(r ? r : (inner_ ? inner_->Clone() : nullptr), n_);
    }
    void Cancel() override {
        Tween::Cancel();
        if (inner_) inner_->Cancel();
    }

  protected:
    // Without an inner tween the count is 0, so At never hands a null to Step.
    size_t Count() const override { return inner_ ? static_cast<size_t>(n_) : 0; }
    // Every round gets the same object, begun anew by the series. Relative tweens therefore add
    // up: three rounds of a shift by 10 end 30 away.
    Ptr<Tween> At(size_t) const override { return inner_; }

  private:
    Ptr<Tween> inner_;
    int n_;
};

class ForeverT : public Tween {
  public:
    explicit ForeverT(Tween* t) : inner_(t) {}
    // Endless, yet reported as 0, so a chain's total leaves it out.
    double Seconds() const override { return 0; }
    Tween* Clone() const override { return Deferred<ForeverT>(inner_ ? inner_->Clone() : nullptr); }
    Tween* Reversed() const override {
        Tween* r = inner_ ? inner_->Reversed() : nullptr;
        return Deferred<ForeverT>(r ? r : (inner_ ? inner_->Clone() : nullptr));
    }
    void Begin(Visual* target) override {
        Tween::Begin(target);
        begun_ = false;
    }
    double Step(double dt) override {
        // With nothing to repeat it still reports itself as running and ends only when it is
        // stopped.
        if (!inner_) return -1;
        // A pass that takes no time (only instant steps) runs once per frame, not endlessly.
        for (int guard = 0; guard < 1000; ++guard) {
            if (stopped_) return -1;
            if (!begun_) {
                inner_->Begin(target_);
                begun_ = true;
            }
            double left = inner_->Step(dt);
            if (left < 0) return -1;
            begun_ = false;
            if (inner_->Seconds() <= 0 || left <= 0) return -1;
            // Spare time flows into the next pass: a dt of 1 over a pass of 0.3 completes three
            // and gets 0.1 into the fourth. After 1000 passes in one call the rest of the time is
            // dropped.
            dt = left;
        }
        return -1;
    }
    bool Done() const override { return false; }
    void Cancel() override {
        Tween::Cancel();
        if (inner_) inner_->Cancel();
    }

  private:
    Ptr<Tween> inner_;
    bool begun_ = false;
};

class OnT : public Tween {
  public:
    // The run belongs to the runner's target, whose stage and frozen state decide whether it
    // advances, but the inner tween acts on `other`. The Ptr keeps that node alive as long as the
    // tween.
    OnT(Visual* other, Tween* t) : other_(other), inner_(t) {}
    double Seconds() const override { return inner_ ? inner_->Seconds() : 0; }
    Tween* Clone() const override { return Deferred<OnT>(other_.get(), inner_ ? inner_->Clone() : nullptr); }
    void Begin(Visual* target) override {
        Tween::Begin(target);
        if (inner_) inner_->Begin(other_.get());
    }
    double Step(double dt) override { return inner_ ? inner_->Step(dt) : dt; }
    bool Done() const override { return !inner_ || inner_->Done(); }
    void Cancel() override {
        Tween::Cancel();
        if (inner_) inner_->Cancel();
    }

  private:
    Ptr<Visual> other_;
    Ptr<Tween> inner_;
};

}  // namespace

namespace tw {
Tween* GoTo(float s, Pt p) {
    return Deferred<GoToT>(s, p);
}
Tween* Shift(float s, Pt d) {
    return Deferred<ShiftT>(s, d);
}
Tween* Zoom(float s, float k) {
    return Deferred<ZoomT>(s, k);
}
Tween* Spin(float s, float deg) {
    return Deferred<SpinT>(s, deg);
}
Tween* Turn3D(float s, float r, float dr, float az, float daz, float ax, float dax) {
    return Deferred<Turn3DT>(s, r, dr, az, daz, ax, dax);
}
Tween* Wait(float s) {
    return Deferred<WaitT>(s);
}
Tween* Call(std::function<void()> fn) {
    return Deferred<CallT>(std::move(fn));
}
Tween* Reveal() {
    return Deferred<ShowT>(true);
}
Tween* Conceal() {
    return Deferred<ShowT>(false);
}
Tween* PutAt(Pt p) {
    return Deferred<PutAtT>(p);
}
Tween* MirrorX(bool on) {
    return Deferred<MirrorT>(true, on);
}
Tween* MirrorY(bool on) {
    return Deferred<MirrorT>(false, on);
}
Tween* Frames(Flipbook* book) {
    return Deferred<FramesT>(book);
}
Tween* Chain(std::initializer_list<Tween*> steps) {
    return Chain(std::vector<Tween*>(steps));
}
// Null entries are left out here, because ChainT uses its steps without checking them.
Tween* Chain(const std::vector<Tween*>& steps) {
    std::vector<Ptr<Tween>> v;
    for (Tween* t : steps)
        if (t) v.emplace_back(t);
    return Deferred<ChainT>(std::move(v));
}
Tween* Times(Tween* t, int n) {
    return Deferred<TimesT>(t, n);
}
Tween* Forever(Tween* t) {
    return Deferred<ForeverT>(t);
}
Tween* On(Visual* other, Tween* t) {
    return Deferred<OnT>(other, t);
}
}  // namespace tw

// ---- TweenRunner

void TweenRunner::Start(Visual* target, Tween* t) {
    if (!target || !t) return;
    // One tween object runs once at a time; starting it again runs a copy.
    if (t->liveRuns > 0) t = t->Clone();
    // Counts the runs of this very object. Each increase is matched by one decrease, in Finish or
    // in Clear; a missed one would make every later start run a copy.
    ++t->liveRuns;
    std::unique_ptr<TweenRun> r;
    if (spare_.empty()) {
        r = std::make_unique<TweenRun>();
    } else {
        r = std::move(spare_.back());
        spare_.pop_back();
    }
    *r = TweenRun{target, Ptr<Tween>(t), Runner::Get().FrameCount(), false, false};
    // running_ owns the record and the target's runs_ only borrows it. Growth of running_ moves
    // the pointers, not the records, so the borrowed address stays good. It must leave runs_
    // before Compact recycles the record.
    running_.push_back(std::move(r));
    target->runs_.push_back(running_.back().get());
}

// Only marks the run, since Advance may be walking running_ by index; Compact removes it later.
// Callers check `dead` first, so a run is finished once.
void TweenRunner::Finish(TweenRun* r) {
    r->dead = true;
    --r->tween->liveRuns;
    ++dead_;
}

void TweenRunner::StopAll(Visual* target) {
    if (!target || target->runs_.empty()) return;
    // Cancelling may start new tweens on the target: the list is taken away first, and its buffer
    // given back when nothing new arrived (a pooled node that is stopped and started again keeps it).
    std::vector<TweenRun*> runs;
    runs.swap(target->runs_);
    for (TweenRun* r : runs) {
        if (r->dead) continue;
        // Marked before Cancel, so whatever Cancel sets off already finds the run ended and its
        // tween free to start again without a copy.
        Finish(r);
        r->tween->Cancel();
    }
    runs.clear();
    if (target->runs_.empty()) target->runs_.swap(runs);
}

size_t TweenRunner::Count(Visual* target) const {
    return target ? target->runs_.size() : 0;
}

void TweenRunner::Advance(double dt, const Ticker& frozenCheck) {
    const uint64_t frame = Runner::Get().FrameCount();
    const size_t n = running_.size();  // tweens started during the pass wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        TweenRun* r = running_[i].get();  // stays valid while call-backs start more tweens
        if (r->dead || r->startFrame >= frame) continue;
        Visual* tg = r->target;
        // Such a run is skipped, not ended: no time passes for it, and it goes on from the same
        // point later.
        if (!tg->OnStage() || tg->Frozen() || frozenCheck.IsListedFrozen(tg)) continue;
        // Target and tween stay alive through the step, even if a call-back detaches the node.
        Ptr<Visual> keepNode(tg);
        Ptr<Tween> keep = r->tween;
        // Begin waits for the first step, so changes made to the target between Start and that
        // step count as its starting state.
        if (!r->begun) {
            r->begun = true;
            keep->Begin(tg);
        }
        double left = keep->Step(dt);
        // A call-back inside Step may have stopped this run already. Finishing it again would
        // lower liveRuns twice and spoil the dead count.
        if (!r->dead && (left >= 0 || keep->Done())) {
            Finish(r);
            auto& own = tg->runs_;
            own.erase(std::remove(own.begin(), own.end(), r), own.end());
        }
    }
    // Left until the loop is over, because compacting shifts the indices it uses.
    if (dead_ > 0) Compact();
}

void TweenRunner::Compact() {
    // Live runs slide down in their old order, which is also the order they are stepped in: A,
    // dead B, C becomes A, C with w = 2.
    size_t w = 0;
    for (size_t i = 0; i < running_.size(); ++i) {
        if (running_[i]->dead)
            finished_.push_back(std::move(running_[i]));
        else
            running_[w++] = std::move(running_[i]);
    }
    // Cuts off the tail, which holds only moved-from, empty pointers.
    running_.resize(w);
    dead_ = 0;
    // Releasing the finished runs' tweens may destroy nodes; those only stop (mark) their own runs, or
    // start new ones from the spares. The emptied records become spares; the buffer is kept for the
    // next frame.
    std::vector<std::unique_ptr<TweenRun>> done;
    done.swap(finished_);
    for (auto& r : done) {
        r->tween = nullptr;
        r->target = nullptr;
        spare_.push_back(std::move(r));
    }
    done.clear();
    if (finished_.empty()) finished_.swap(done);
}

void TweenRunner::Clear() {
    std::vector<std::unique_ptr<TweenRun>> old;
    // Taken out first, so running_ is already empty while the old records are dealt with.
    old.swap(running_);
    for (auto& r : old)
        if (!r->dead) {
            // The tweens are dropped without a Cancel. Dead runs are passed over because Finish
            // has already lowered their count.
            r->target->runs_.clear();
            --r->tween->liveRuns;
        }
    dead_ = 0;
    spare_.clear();
}

}  // namespace gx
