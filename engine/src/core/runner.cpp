// The director: stage swaps, the fade, quitting, pausing, the frame order; the ticker and input routers.
#include "gx/runner.h"

#include <algorithm>
#include <iterator>

#include "gx/assets.h"
#include "internal.h"

namespace gx {

// ---- Ticker

int Ticker::Add(Counted* target, std::function<void(float)> fn, float interval) {
    if (!fn) return 0;
    int id = next_++;
    timers_.push_back(Timer{id, target, dynamic_cast<Visual*>(target), std::move(fn), interval, 0.f, false});
    return id;
}

Ticker::Timer* Ticker::Lookup(int id) {
    // Ids grow with every Add and compaction keeps the order: a binary search finds a timer.
    auto it =
        std::lower_bound(timers_.begin(), timers_.end(), id, [](const Timer& t, int v) { return t.id < v; });
    return it != timers_.end() && it->id == id ? &*it : nullptr;
}

void Ticker::Kill(Timer& t) {
    t.dead = true;
    ++dead_;
    // The call-back (and what it holds) goes now, unless it is the one running; that one goes when it
    // returns. The dead entry itself stays until the next compaction (ids stay sorted meanwhile).
    if (t.id != runningId_) {
        auto fn = std::move(t.fn);
        t.fn = nullptr;
    }
}

// The one point where dead timers leave the list: the end of a pass (never during one).
void Ticker::MaybeCompact() {
    if (dead_ > 32 && dead_ * 4 > timers_.size()) Compact();
}

void Ticker::Remove(int id) {
    Timer* t = Lookup(id);
    if (!t || t->dead) return;
    Kill(*t);
}

void Ticker::RemoveAll(Counted* target) {
    for (size_t i = 0; i < timers_.size(); ++i)
        if (!timers_[i].dead && timers_[i].target == target) Kill(timers_[i]);
}

void Ticker::Compact() {
    // In place: a dead timer holds no call-back any more (Kill and Advance let go of it, and no compaction
    // runs during a pass), so nothing runs while the entries move.
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }),
                  timers_.end());
    dead_ = 0;
}

void Ticker::Freeze(Counted* target) {
    if (!IsFrozen(target)) frozen_.push_back(target);
}

void Ticker::Thaw(Counted* target) {
    frozen_.erase(std::remove(frozen_.begin(), frozen_.end(), target), frozen_.end());
}

bool Ticker::IsFrozen(Counted* target) const {
    if (!target) return false;
    if (auto* v = dynamic_cast<Visual*>(target); v && v->Frozen()) return true;
    return IsListedFrozen(target);
}

void Ticker::Advance(float dt) {
    const size_t n = timers_.size();  // timers added during the pass start next frame
    for (size_t i = 0; i < n; ++i) {
        Timer& t = timers_[i];
        if (t.dead) continue;
        if (t.gate && (!t.gate->OnStage() || t.gate->Frozen())) continue;
        if (t.target && IsListedFrozen(t.target)) continue;
        float step = dt;
        if (t.interval > 0) {
            t.acc += dt;
            if (t.acc + 1e-6f < t.interval) continue;
            step = t.acc;
            t.acc = 0;
        }
        // The target stays alive while its callback runs, even if it detaches itself.
        Counted* target = t.target;
        if (target) target->Retain();
        runningId_ = t.id;
        // Held apart while it runs: a timer it adds may move the list. Moving a call-back allocates nothing.
        std::function<void(float)> fn = std::move(t.fn);
        fn(step);
        runningId_ = 0;
        Timer& after = timers_[i];  // the same timer (added ones go to the end; no compaction in a pass)
        if (!after.dead) after.fn = std::move(fn);  // else removed by its own call-back: fn goes now
        if (target) target->Release();
    }
    MaybeCompact();
}

size_t Ticker::Count() const {
    return timers_.size() - dead_;
}

void Ticker::Clear() {
    std::vector<Timer> old;
    old.swap(timers_);
    frozen_.clear();
    dead_ = 0;
    scale_ = 1;
}

// ---- TouchRouter

void TouchRouter::Add(TouchClient* c, int priority, bool swallow) {
    if (!c) return;
    Remove(c);
    // Registration shares the recency counter of attach and show: whichever happened last counts.
    entries_.push_back(Entry{c, priority, swallow, detail::NextRecency()});
}

void TouchRouter::Remove(TouchClient* c) {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [c](const Entry& e) { return e.client == c; }),
        entries_.end());
    for (auto& cl : claims_)
        cl.owners.erase(std::remove(cl.owners.begin(), cl.owners.end(), c), cl.owners.end());
}

namespace {

// The newest attach-or-show counter of the owner node and its ancestors.
uint64_t TreeRecency(TouchClient* c) {
    uint64_t r = 0;
    for (Visual* v = c->TouchOwner(); v; v = v->Parent()) r = std::max(r, v->Recency());
    return r;
}

// Keeps the owner node alive while its handler runs.
struct KeepOwner {
    Visual* v;
    explicit KeepOwner(TouchClient* c) : v(c->TouchOwner()) {
        if (v) v->Retain();
    }
    ~KeepOwner() {
        if (v) v->Release();
    }
};

}  // namespace

void TouchRouter::Feed(int phase, int id, Pt design) {
    if (phase == 0) {
        // A down for an id still claimed (its up was lost) ends the old touch first.
        for (auto& cl : claims_)
            if (cl.id == id) {
                Feed(3, id, cl.point.now);
                break;
            }
        if (!enabled_) return;
        // A handler may feed a touch of its own: that down goes round a list of its own.
        std::vector<Candidate> nested;
        std::vector<Candidate>& order = downsGoingRound_ == 0 ? order_ : nested;
        ++downsGoingRound_;
        order.clear();
        for (auto& e : entries_) order.push_back({e, std::max(e.order, TreeRecency(e.client))});
        // Stable, in place: a handful of handlers.
        auto before = [](const Candidate& l, const Candidate& r) {
            if (l.e.priority != r.e.priority) return l.e.priority < r.e.priority;
            if (l.recency != r.recency) return l.recency > r.recency;
            return l.e.order > r.e.order;
        };
        for (size_t i = 1; i < order.size(); ++i)
            for (size_t j = i; j > 0 && before(order[j], order[j - 1]); --j)
                std::swap(order[j], order[j - 1]);
        Claim claim{id, TouchPoint{id, design, design, design}, {}};
        if (!spareOwners_.empty()) {
            claim.owners = std::move(spareOwners_.back());
            spareOwners_.pop_back();
            claim.owners.clear();
        }
        for (auto& c : order) {
            // A handler may remove others (or itself) while the touch goes round.
            bool still = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
                return e.client == c.e.client && e.order == c.e.order;
            });
            if (!still) continue;
            bool took;
            {
                KeepOwner keep(c.e.client);
                took = c.e.client->TouchDown(claim.point);
            }
            if (took) {
                claim.owners.push_back(c.e.client);
                if (c.e.swallow) break;
            }
        }
        // Owners removed during the round do not get the rest of the touch.
        claim.owners.erase(std::remove_if(claim.owners.begin(), claim.owners.end(),
                                          [&](TouchClient* o) {
                                              return std::none_of(
                                                  entries_.begin(), entries_.end(),
                                                  [o](const Entry& e) { return e.client == o; });
                                          }),
                           claim.owners.end());
        --downsGoingRound_;
        if (!claim.owners.empty())
            claims_.push_back(std::move(claim));
        else
            spareOwners_.push_back(std::move(claim.owners));
        return;
    }
    auto it = std::find_if(claims_.begin(), claims_.end(), [id](const Claim& c) { return c.id == id; });
    if (it == claims_.end()) return;
    it->point.prev = it->point.now;
    it->point.now = design;
    TouchPoint p = it->point;
    // A copy of the owners (handlers may change the claim); a touch rarely has more than a few, and a
    // move of the finger, every frame, allocates nothing for them.
    TouchClient* few[4];
    std::vector<TouchClient*> many;
    const size_t count = it->owners.size();
    TouchClient** owners = few;
    if (count > std::size(few)) {
        many = it->owners;
        owners = many.data();
    } else {
        std::copy(it->owners.begin(), it->owners.end(), few);
    }
    if (phase != 1) {
        spareOwners_.push_back(std::move(it->owners));
        claims_.erase(it);
    }
    for (size_t k = 0; k < count; ++k) {
        TouchClient* o = owners[k];
        if (phase == 1) {
            auto cur =
                std::find_if(claims_.begin(), claims_.end(), [id](const Claim& c) { return c.id == id; });
            if (cur == claims_.end() ||
                std::find(cur->owners.begin(), cur->owners.end(), o) == cur->owners.end())
                continue;
        } else if (std::none_of(entries_.begin(), entries_.end(),
                                [o](const Entry& e) { return e.client == o; })) {
            continue;
        }
        KeepOwner keep(o);
        if (phase == 1)
            o->TouchMove(p);
        else if (phase == 2)
            o->TouchUp(p);
        else
            o->TouchAbort(p);
    }
}

void TouchRouter::Clear() {
    entries_.clear();
    claims_.clear();
    enabled_ = true;
}

// ---- KeyRouter

void KeyRouter::Add(KeyClient* c) {
    if (c && std::find(clients_.begin(), clients_.end(), c) == clients_.end()) clients_.push_back(c);
}

void KeyRouter::Remove(KeyClient* c) {
    clients_.erase(std::remove(clients_.begin(), clients_.end(), c), clients_.end());
}

void KeyRouter::Feed(Key k) {
    std::vector<KeyClient*> round = clients_;
    for (KeyClient* c : round) {
        if (std::find(clients_.begin(), clients_.end(), c) == clients_.end()) continue;
        Visual* v = dynamic_cast<Visual*>(c);
        if (v) v->Retain();
        if (k == Key::Back)
            c->OnBack();
        else
            c->OnMenu();
        if (v) v->Release();
    }
}

// ---- Runner

Runner& Runner::Get() {
    // Never destroyed: nodes released during static destruction still find it.
    static Runner* r = new Runner();
    return *r;
}

void Runner::ResetForTests() {
    Runner& r = Get();
    r.queue_.clear();
    r.inputFilter_ = nullptr;
    r.DoQuit();
    r.ticker_.Clear();
    r.tweens_.Clear();
    r.touches_.Clear();
    r.keys_.Clear();
    DeferPool::Drain();
    r.finished_ = false;
    r.quitPending_ = false;
    r.paused_ = false;
    r.looping_ = true;
    r.hasPending_ = false;
    r.fading_ = false;
    r.fadeTime_ = r.fadeTotal_ = 0;
    r.hooks_ = nullptr;
    r.backend_ = nullptr;
    r.textSink_ = nullptr;
    r.frames_ = 0;
    r.frame_ = {480, 800};
    r.design_ = {480, 800};
    r.insets_ = {0, 0, 0, 0};
    r.offTouches_ = 0;
    r.interval_ = 1.0 / 60;
    EngineRandom().seed(0x5eed1234u);
}

void Runner::Start(Stage* s) {
    if (!s) {
        Log("Runner: Start without a stage ignored");
        return;
    }
    Replace(s, Swap{});
}

void Runner::Replace(Stage* s, Swap how) {
    if (!s) {
        Log("Runner: Replace without a stage ignored");
        return;
    }
    if (finished_ || quitPending_) return;
    pending_ = s;  // a second call within the frame replaces the pending stage
    pendingHow_ = how;
    hasPending_ = true;
}

Stage* Runner::Current() const {
    return current_.get();
}

bool Runner::Swapping() const {
    return hasPending_ || fading_;
}

void Runner::Pause() {
    paused_ = true;
}

void Runner::Resume() {
    paused_ = false;
}

void Runner::Quit() {
    if (!finished_) quitPending_ = true;
}

void Runner::ContextRestored() {
    // The backend knows whether its textures died with the old context (and keeps what it can);
    // without one, images simply forget their backend data.
    if (backend_) {
        backend_->ContextRestored();
    } else {
        ImageStore::ReloadAll();
    }
    ShaderBook::LoadDefaults();
}

void Runner::QueueTouch(int phase, int id, Pt design) {
    queue_.push_back(Input{0, phase, id, design, Key::Back, {}});
}

void Runner::QueuePixelTouch(int phase, int id, Pt px) {
    // A touch that goes down in a margin around the picture is dropped with all its moves.
    uint32_t bit = id >= 0 && id < 32 ? 1u << id : 0;
    if (phase == 0) {
        Box r = PictureRect();
        bool outside = !(px.x >= r.x && px.x <= r.x + r.w && px.y >= r.y && px.y <= r.y + r.h);
        offTouches_ = outside ? (offTouches_ | bit) : (offTouches_ & ~bit);
        if (outside) return;
    } else if (offTouches_ & bit) {
        if (phase >= 2) offTouches_ &= ~bit;
        return;
    }
    QueueTouch(phase, id, PixelToDesign(px));
}

void Runner::QueueKey(Key k) {
    queue_.push_back(Input{1, 0, 0, {}, k, {}});
}

void Runner::QueueText(const std::string& utf8) {
    queue_.push_back(Input{2, 0, 0, {}, Key::Back, utf8});
}

namespace {

// Leaves the stage, cleans the tree up and lets go of it (its destructor runs if nobody else keeps it).
void Retire(Ptr<Stage>& s) {
    if (!s) return;
    Ptr<Stage> old;
    old.swap(s);
    if (old->OnStage()) old->OnExitStage();
    struct Cleaner {
        static void Run(Visual* v) {
            v->StopTicks();
            v->StopTweens();
            for (Visual* k : v->Kids()) Run(k);
        }
    };
    Cleaner::Run(old.get());
}

}  // namespace

void Runner::DoQuit() {
    quitPending_ = false;
    if (fading_) {
        fading_ = false;
        Retire(outgoing_);
    }
    Retire(current_);
    pending_ = nullptr;
    starting_ = nullptr;
    hasPending_ = false;
    touches_.SetEnabled(true);
    finished_ = true;
    looping_ = false;
}

void Runner::EndFade() {
    fading_ = false;
    Retire(outgoing_);
    touches_.SetEnabled(true);
}

void Runner::DoSwap() {
    hasPending_ = false;
    Ptr<Stage> next;
    next.swap(pending_);
    if (!next) return;
    if (fading_) EndFade();  // a swap during a fade finishes that fade first
    if (next.get() == current_.get()) return;
    if (pendingHow_.kind == Swap::Fade && current_ && pendingHow_.seconds > 0) {
        outgoing_ = current_;
        current_ = next;
        fading_ = true;
        fadeTime_ = 0;
        fadeTotal_ = pendingHow_.seconds;
        fadeColor_ = pendingHow_.color;
        touches_.SetEnabled(false);
        current_->OnEnterStage();
        return;
    }
    // From the start of the swap the running stage is the incoming one, also for the old stage's exit hooks.
    Ptr<Stage> old = current_;
    current_ = next;
    Retire(old);
    current_->OnEnterStage();
}

void Runner::Frame(double dt, bool draw) {
    if (finished_) return;
    ++frames_;
    // (1) a Quit asked for during an earlier frame
    if (quitPending_) {
        DoQuit();
        DeferPool::Drain();
        return;
    }
    // (2) a swap asked for during an earlier frame
    if (hasPending_) DoSwap();
    // (3) queued input, in arrival order; input queued meanwhile waits for the next frame
    if (!queue_.empty() || inputFilter_) {
        // The two buffers trade places every frame, so a steady stream of input allocates nothing.
        std::vector<Input> batch;
        batch.swap(spare_);
        batch.swap(queue_);
        if (inputFilter_) inputFilter_(frames_, batch);
        for (auto& in : batch) {
            if (in.kind == 0)
                touches_.Feed(in.phase, in.id, in.p);
            else if (in.kind == 1)
                keys_.Feed(in.key);
            else if (textSink_)
                textSink_(in.text);
        }
        batch.clear();
        spare_.swap(batch);
    }
    // (4) time: ticks, tweens, then the fade
    if (!paused_) {
        double scaled = dt * ticker_.TimeScale();
        ticker_.Advance(static_cast<float>(scaled));
        tweens_.Advance(scaled, ticker_);
        if (fading_) {
            fadeTime_ += dt;
            if (fadeTime_ >= fadeTotal_ - 1e-6) EndFade();
        }
    }
    // (5) draw
    if (draw) Redraw();
    // (6) deferred releases
    DeferPool::Drain();
}

Box Runner::PictureRect() const {
    // Uniform scale: the design area keeps its shape on every screen (a stretch would turn round
    // buttons into ovals); the rest of the frame is margin.
    float x0 = std::max(0.0f, insets_.x), y0 = std::max(0.0f, insets_.y);
    float aw = frame_.w - x0 - std::max(0.0f, insets_.w), ah = frame_.h - y0 - std::max(0.0f, insets_.h);
    if (!(aw > 0) || !(ah > 0)) {
        x0 = y0 = 0;
        aw = frame_.w;
        ah = frame_.h;
    }
    if (!(aw > 0) || !(ah > 0) || !(design_.w > 0) || !(design_.h > 0))
        return Box{0, 0, design_.w, design_.h};
    float s = std::min(aw / design_.w, ah / design_.h);
    float w = design_.w * s, h = design_.h * s;
    return Box{x0 + (aw - w) / 2, y0 + (ah - h) / 2, w, h};
}

float Runner::PictureScale() const {
    Box r = PictureRect();
    return design_.w > 0 ? r.w / design_.w : 1;
}

void Runner::Redraw() {
    if (!backend_) return;
    float alpha = 0;
    Stage* shown = current_.get();
    if (fading_ && fadeTotal_ > 0) {
        double t = fadeTime_ / fadeTotal_;
        // To black over the old stage, then from black over the new one.
        if (t < 0.5) {
            shown = outgoing_ ? outgoing_.get() : shown;
            alpha = static_cast<float>(t * 2 * 255);
        } else {
            alpha = static_cast<float>((1 - t) * 2 * 255);
        }
    }
    if (shown) backend_->Draw(shown, alpha, fadeColor_);
}

Pt Runner::PixelToDesign(Pt px) const {
    Box r = PictureRect();
    float s = design_.w > 0 && r.w > 0 ? r.w / design_.w : 1;
    return {(px.x - r.x) / s, design_.h - (px.y - r.y) / s};
}

}  // namespace gx
