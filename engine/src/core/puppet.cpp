// Skeletal animations: the JSON data, the store, playback with its events, and the pose for drawing.
#include "gx/puppet.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "internal.h"
#include "json_fields.h"

namespace gx {

namespace {

using nlohmann::json;

// Nothing is returned for a missing or malformed pair, so the caller picks the default: a bone
// falls back to a fixed value, a key leaves the field unset. Elements after the second are
// ignored.
std::optional<Pt> PtOf(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return std::nullopt;
    auto f = [](const json& v) { return static_cast<float>(std::clamp(v.get<double>(), -1e9, 1e9)); };
    return Pt{f((*it)[0]), f((*it)[1])};
}

// A number field; out-of-range values are clamped (a huge frame number must not overflow an int).
template <class T>
std::optional<T> NumOf(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return std::nullopt;
    double v = it->get<double>();
    if (!(v == v)) return std::nullopt;  // NaN
    // For an int the fraction is cut off, so 2.7 becomes 2; the limit of 1e9 fits a 32-bit int.
    return static_cast<T>(std::clamp(v, -1e9, 1e9));
}

// A missing field and one that is not a string both read as empty, which callers cannot tell
// apart.
std::string TextOf(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Only a wrong top level, a wrong kind or an exception rejects the whole file with null. Below
// that, parsing is lenient: array entries that are not objects are skipped and absent or mistyped
// fields take defaults.
std::shared_ptr<const PuppetData> PuppetData::Parse(const std::string& name, const std::string& bytes) {
    json j = json_fields::ParseCapped(bytes, name);
    if (j.is_discarded() || !j.is_object()) {
        Log("Puppet %s: not a JSON object", name.c_str());
        return nullptr;
    }
    if (TextOf(j, "kind") != "puppet") {
        Log("Puppet %s: not skeletal data (kind \"%s\")", name.c_str(), TextOf(j, "kind").c_str());
        return nullptr;
    }
    try {
        auto d = std::make_shared<PuppetData>();
        d->name = name;
        if (auto b = j.find("bones"); b != j.end() && b->is_array())
            for (const json& jb : *b) {
                if (!jb.is_object()) continue;
                PuppetBone bone;
                bone.name = TextOf(jb, "name");
                bone.parent = TextOf(jb, "parent");
                bone.cell = TextOf(jb, "cell");
                bone.z = NumOf<int>(jb, "z").value_or(0);
                bone.pos = PtOf(jb, "pos").value_or(Pt{});
                bone.scale = PtOf(jb, "scale").value_or(Pt{1, 1});
                bone.rot = NumOf<float>(jb, "rot").value_or(0.f);
                d->bones.push_back(std::move(bone));
            }
        if (auto c = j.find("clips"); c != j.end() && c->is_array())
            for (const json& jc : *c) {
                if (!jc.is_object()) continue;
                PuppetClip clip;
                clip.name = TextOf(jc, "name");
                // At least one frame is a must: the loop in SelfUpdate subtracts the clip's length
                // from the head until it is below that length, and with a length of 0 it would
                // never end.
                clip.frames = std::max(1, NumOf<int>(jc, "frames").value_or(1));
                if (auto l = jc.find("loop"); l != jc.end() && l->is_boolean()) clip.loop = l->get<bool>();
                if (auto t = jc.find("tracks"); t != jc.end() && t->is_array())
                    for (const json& jt : *t) {
                        if (!jt.is_object()) continue;
                        PuppetTrack track;
                        track.bone = TextOf(jt, "bone");
                        if (auto k = jt.find("keys"); k != jt.end() && k->is_array())
                            for (const json& jk : *k) {
                                if (!jk.is_object()) continue;
                                PuppetKey key;
                                key.f = NumOf<int>(jk, "f").value_or(0);
                                if (auto cell = jk.find("cell"); cell != jk.end() && cell->is_string())
                                    key.cell = cell->get<std::string>();
                                key.pos = PtOf(jk, "pos");
                                key.scale = PtOf(jk, "scale");
                                key.rot = NumOf<float>(jk, "rot");
                                // Kept as read, possibly outside 0 to 255; PoseInto clamps after
                                // blending.
                                key.alpha = NumOf<int>(jk, "alpha");
                                if (auto sh = jk.find("shown"); sh != jk.end() && sh->is_boolean())
                                    key.shown = sh->get<bool>();
                                if (auto ti = jk.find("tint");
                                    ti != jk.end() && ti->is_array() && ti->size() >= 3) {
                                    Rgb c3;
                                    auto channel = [&](size_t i) {
                                        const json& v = (*ti)[i];
                                        // The clamp comes before the cast because converting an
                                        // out-of-range double to uint8_t is undefined. A channel
                                        // that is not a number counts as 255.
                                        return static_cast<uint8_t>(
                                            v.is_number() ? std::clamp(v.get<double>(), 0.0, 255.0) : 255.0);
                                    };
                                    c3.r = channel(0);
                                    c3.g = channel(1);
                                    c3.b = channel(2);
                                    key.tint = c3;
                                }
                                track.keys.push_back(std::move(key));
                            }
                        // Sample stops at the first key past the head, so keys must ascend. Equal
                        // frames keep file order, which allows a jump: with two keys at frame 10,
                        // values blend toward the first and continue from the second.
                        std::stable_sort(track.keys.begin(), track.keys.end(),
                                         [](const PuppetKey& a, const PuppetKey& b) { return a.f < b.f; });
                        clip.tracks.push_back(std::move(track));
                    }
                if (auto q = jc.find("cues"); q != jc.end() && q->is_array())
                    for (const json& jq : *q) {
                        if (!jq.is_object()) continue;
                        clip.cues.push_back(PuppetCue{NumOf<int>(jq, "f").value_or(0), TextOf(jq, "name")});
                    }
                // PuppetEvents::Cues walks this list front to back, so the sort is what makes cues
                // fire in frame order; cues on one frame fire in file order.
                std::stable_sort(clip.cues.begin(), clip.cues.end(),
                                 [](const PuppetCue& a, const PuppetCue& b) { return a.f < b.f; });
                d->clips.push_back(std::move(clip));
            }
        return d;
    } catch (const std::exception& e) {
        Log("Puppet %s: bad field (%s)", name.c_str(), e.what());
        return nullptr;
    }
}

// ---- PuppetStore

namespace {

std::map<std::string, std::shared_ptr<const PuppetData>>& Store() {
    static std::map<std::string, std::shared_ptr<const PuppetData>> m;
    return m;
}

}  // namespace

bool PuppetStore::AddFile(const std::string& exportJson) {
    std::string stem = detail::StemOf(exportJson);
    // The stem alone is the key: a second path with the same stem returns true without being read,
    // and the data already stored stays.
    if (Has(stem)) return true;
    auto bytes = Assets::Read(exportJson);
    if (!bytes) {
        Log("Puppet file not found: %s", exportJson.c_str());
        return false;
    }
    auto data = PuppetData::Parse(stem, *bytes);
    if (!data) return false;
    Store()[stem] = std::move(data);
    return true;
}

// Replaces whatever is stored under the name; null data removes the entry. Puppets already created
// keep the data they took in InitWith.
void PuppetStore::Put(const std::string& name, std::shared_ptr<const PuppetData> data) {
    if (data)
        Store()[name] = std::move(data);
    else
        Store().erase(name);
}

std::shared_ptr<const PuppetData> PuppetStore::Find(const std::string& name) {
    auto it = Store().find(name);
    return it == Store().end() ? nullptr : it->second;
}

bool PuppetStore::Has(const std::string& name) {
    return Store().count(name) > 0;
}

void PuppetStore::Purge() {
    auto old = std::move(Store());  // live puppets hold their own reference
    // A moved-from map is valid but not guaranteed empty, hence the explicit clear. The old
    // entries are let go when the local map ends, after the store has been emptied.
    Store().clear();
}

// ---- Puppet

Puppet* Puppet::Create(const std::string& name) {
    auto* p = new Puppet();
    if (!p->InitWith(name)) {
        p->Release();
        return nullptr;
    }
    p->Defer();
    return p;
}

// Nothing is loaded here: AddFile or Put must have stored the data under this name first,
// otherwise Create returns null.
bool Puppet::InitWith(const std::string& name) {
    data_ = PuppetStore::Find(name);
    if (!data_) {
        Log("Puppet data not loaded: %s", name.c_str());
        return false;
    }
    SetName(name);
    return true;
}

// A bad index leaves the current playback untouched. No event fires here: clearing begun_ makes
// the next advancing SelfUpdate queue Begin, and the new playGen_ tells a delivery in progress to
// drop its remaining events. Playing the current clip again restarts it from frame 0.
void Puppet::PlayIndex(int clip, bool loop) {
    if (!data_ || clip < 0 || clip >= static_cast<int>(data_->clips.size())) {
        Log("Puppet %s has no clip %d", data_ ? data_->name.c_str() : "?", clip);
        return;
    }
    clip_ = clip;
    loop_ = loop;
    playing_ = true;
    begun_ = false;
    head_ = 0;
    ++playGen_;
}

// If several clips share the name, the first one plays. On false the current playback goes on
// unchanged.
bool Puppet::PlayNamed(const std::string& clip, bool loop) {
    if (data_)
        for (size_t i = 0; i < data_->clips.size(); ++i)
            if (data_->clips[i].name == clip) {
                PlayIndex(static_cast<int>(i), loop);
                return true;
            }
    Log("Puppet %s has no clip \"%s\"", data_ ? data_->name.c_str() : "?", clip.c_str());
    return false;
}

// Moves only the head: a stopped clip stays stopped and the cues jumped over do not fire. A cue on
// the target frame itself still fires on the next advance, since spans include their start. In a
// 30-frame clip, a jump to 40 lands on 29.
void Puppet::JumpToFrame(int frame) {
    if (!data_ || clip_ < 0) return;
    int n = data_->clips[static_cast<size_t>(clip_)].frames;
    head_ = std::clamp(frame, 0, std::max(0, n - 1));
}

// The clip and head stay, so the pose holds where it was, and no End event is sent.
void Puppet::StopClip() {
    playing_ = false;
    ++playGen_;
}

const std::string& Puppet::ClipName() const {
    static const std::string none;
    return data_ && clip_ >= 0 ? data_->clips[static_cast<size_t>(clip_)].name : none;
}

int Puppet::ClipCount() const {
    return data_ ? static_cast<int>(data_->clips.size()) : 0;
}

int Puppet::ClipFrames(int clip) const {
    if (!data_ || clip < 0 || clip >= ClipCount()) return 0;
    return data_->clips[static_cast<size_t>(clip)].frames;
}

Visual* Puppet::Bone(const std::string&) const {
    return nullptr;
}

namespace {

// The events of one advance, in order: a few are held in place (an advance rarely has more than a
// begin, a cue and a loop end), more spill into a vector; the frame's queue allocates nothing.
struct PuppetEvents {
    struct Pending {
        // Picks the handler on delivery: true goes to onCue_ with name and frame, false to onClip_
        // with event and name. The field the chosen handler does not take is only filler.
        bool cue;
        ClipEvent event;
        const std::string* name;  // in the puppet's data, which the delivery keeps alive
        int frame;
    };
    static constexpr size_t kHeld = 8;
    Pending held[kHeld];
    size_t count = 0;
    std::vector<Pending> more;
    void Push(const Pending& p) {
        if (count < kHeld)
            held[count] = p;
        else
            more.push_back(p);
        // Counts held and spilled events together, so index 9 is read from more[1].
        ++count;
    }
    const Pending& operator[](size_t i) const { return i < kHeld ? held[i] : more[i - kHeld]; }
    // The span includes from but not to, so a cue on the border between two advances fires once.
    // Moving from 4 to 6 gives the cues at 4 and 5; the one at 6 waits for the next advance.
    // Callers cap to at the clip's length, so a cue at or past that frame does not fire.
    void Cues(const PuppetClip& c, double from, double to) {
        for (const PuppetCue& q : c.cues)
            if (q.f >= from && q.f < to) Push(Pending{true, ClipEvent::Begin, &q.name, q.f});
    }
};

}  // namespace

// Runs in two phases: first the head moves and the events are queued, then the handlers are
// called. Handlers therefore see the puppet's final state for this advance, and whatever they
// change cannot disturb the stepping.
void Puppet::SelfUpdate(float dt) {
    if (!data_ || clip_ < 0 || !playing_) return;
    const PuppetClip& c = data_->clips[static_cast<size_t>(clip_)];
    // The head moves in steps of 1/65536 frame: 1/60 s in float is one whole frame again, half speed is
    // exactly half a frame, and sums stay exact.
    double adv = std::round(static_cast<double>(dt) * 60.0 * 65536.0) / 65536.0;
    // A dt below half a step rounds to 0 and does nothing, not even Begin; a negative one is
    // ignored too.
    if (adv <= 0) return;
    PuppetEvents events;
    if (!begun_) {
        begun_ = true;
        events.Push({false, ClipEvent::Begin, &c.name, 0});
    }
    const double n = c.frames;
    double prev = head_;
    head_ += adv;
    events.Cues(c, prev, std::min(head_, n));
    // Each pass handles one crossing of the clip's end, so a long dt may loop several times. With
    // 10 frames, head 9 and an advance of 2, the cues in [9, 10) come first, then LoopEnd, then
    // the head is 1 and the cues in [0, 1) follow.
    while (head_ >= n) {
        if (loop_) {
            events.Push({false, ClipEvent::LoopEnd, &c.name, 0});
            head_ -= n;
            events.Cues(c, 0, std::min(head_, n));
        } else {
            events.Push({false, ClipEvent::End, &c.name, 0});
            // The head rests at the length itself, one past the last frame, so sampling holds the
            // last keys.
            head_ = n;
            playing_ = false;
            break;
        }
    }
    // Delivered after the advance. A handler may play, stop, hide or detach this puppet (the ticker keeps
    // it alive meanwhile); a play or stop drops the rest of this advance's events.
    const uint64_t gen = playGen_;
    const std::shared_ptr<const PuppetData> keep = data_;  // the events' names live in it
    for (size_t i = 0; i < events.count; ++i) {
        if (playGen_ != gen) break;
        const PuppetEvents::Pending& e = events[i];
        if (e.cue) {
            if (onCue_) {
                // Called through a copy, because the handler may set a new onCue_, which would
                // destroy the function while it is running. The same goes for onClip_ below.
                CueFn fn = onCue_;
                fn(*this, *e.name, e.frame);
            }
        } else if (onClip_) {
            ClipFn fn = onClip_;
            fn(*this, e.event, *e.name);
        }
    }
}

namespace {

// Value of one key field at frame h: numbers blend linearly between the keys that carry them,
// everything else holds from the last key at or before h.
template <class T, bool Blend, class Get>
std::optional<T> Sample(const std::vector<PuppetKey>& keys, double h, Get get) {
    const PuppetKey* before = nullptr;
    const PuppetKey* after = nullptr;
    for (const PuppetKey& k : keys) {
        // Keys without this field are passed over, so a key at 5 that sets only rotation does not
        // interrupt a position blend from 0 to 10.
        if (!get(k)) continue;
        if (k.f <= h)
            before = &k;
        else {
            after = &k;
            break;
        }
    }
    // Ahead of the first key carrying the field, that key's value already applies, with no blend
    // from the bone's rest value. Nothing is returned only if no key carries it.
    if (!before) return after ? std::optional<T>(*get(*after)) : std::nullopt;
    if constexpr (Blend) {
        if (!after || after->f == before->f) return *get(*before);
        // Keys at 10 and 20 with values 0 and 100 give t = 0.25 and the value 25 at h = 12.5.
        // Parsed frames lie within 1e9 of zero, so their difference still fits a 32-bit int.
        double t = (h - before->f) / (after->f - before->f);
        T a = *get(*before), b = *get(*after);
        return a + (b - a) * static_cast<float>(t);
    } else {
        return *get(*before);
    }
}

}  // namespace

std::vector<Puppet::Pose> Puppet::CurrentPose() const {
    std::vector<Pose> out, scratch;
    PoseInto(out, scratch);
    return out;
}

// Works in two passes: each bone's own pose goes into local, then parents are applied into out,
// which has one entry per bone in the data's order. Both vectors belong to the caller, so reusing
// them saves allocations. Without data both end up empty.
void Puppet::PoseInto(std::vector<Pose>& out, std::vector<Pose>& local) const {
    out.clear();
    local.clear();
    if (!data_) return;
    const auto& bones = data_->bones;
    const PuppetClip* clip = clip_ >= 0 ? &data_->clips[static_cast<size_t>(clip_)] : nullptr;
    double h = std::max(0.0, head_);
    local.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const PuppetBone& b = bones[i];
        Pose p;
        p.pos = b.pos;
        p.scale = b.scale;
        p.rot = b.rot;
        p.z = b.z;
        const std::string* cell = &b.cell;
        // Without a clip the bones' rest values stand. A sampled value replaces the rest value
        // rather than adding to it, and if several tracks name the same bone, a later one
        // overrides only the fields its keys carry.
        if (clip)
            for (const PuppetTrack& t : clip->tracks) {
                if (t.bone != b.name) continue;
                if (auto v = Sample<Pt, true>(t.keys, h, [](const PuppetKey& k) { return k.pos; }))
                    p.pos = *v;
                if (auto v = Sample<Pt, true>(t.keys, h, [](const PuppetKey& k) { return k.scale; }))
                    p.scale = *v;
                if (auto v = Sample<float, true>(t.keys, h, [](const PuppetKey& k) { return k.rot; }))
                    p.rot = *v;
                auto alpha = Sample<float, true>(t.keys, h, [](const PuppetKey& k) {
                    return k.alpha ? std::optional<float>(static_cast<float>(*k.alpha)) : std::nullopt;
                });
                // Alpha is blended as a float and then rounded: halfway from 0 to 255 is 127.5,
                // which becomes 128.
                if (alpha) p.alpha = static_cast<uint8_t>(std::clamp(std::lround(*alpha), 0L, 255L));
                // Sampled as a pointer into the puppet's data, so no string is copied per bone and
                // frame.
                if (auto v = Sample<const std::string*, false>(t.keys, h, [](const PuppetKey& k) {
                        return k.cell ? std::optional<const std::string*>(&*k.cell) : std::nullopt;
                    }))
                    cell = *v;
                if (auto v = Sample<bool, false>(t.keys, h, [](const PuppetKey& k) { return k.shown; }))
                    p.shown = *v;
                if (auto v = Sample<Rgb, false>(t.keys, h, [](const PuppetKey& k) { return k.tint; }))
                    p.tint = *v;
            }
        // A key may carry an empty cell name, which takes the bone's picture away until a later
        // key names one.
        p.cell = cell->empty() ? nullptr : CellBook::Find(*cell);
        local[i] = p;
    }
    // Bones hang from their parents: compose down the chain (a broken chain stops at the root).
    out.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        Pose p = local[i];
        const std::string* parent = &bones[i].parent;
        // The limit of 64 levels ends the walk when parent names form a ring that does not pass
        // through this bone; a ring that returns to the bone itself stops at the check below.
        for (int depth = 0; !parent->empty() && depth < 64; ++depth) {
            auto it = std::find_if(bones.begin(), bones.end(),
                                   [&](const PuppetBone& b) { return b.name == *parent; });
            if (it == bones.end() || it == bones.begin() + static_cast<long>(i)) break;
            // Reads the parent's uncombined pose, because the walk goes on to the grandparent
            // itself; a finished pose from out would apply those ancestors twice. It also lets
            // bones be listed in any order.
            const Pose& q = local[static_cast<size_t>(it - bones.begin())];
            double rad = q.rot * M_PI / 180.0;
            float cs = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
            Pt s{p.pos.x * q.scale.x, p.pos.y * q.scale.y};
            // The offset is scaled, turned clockwise with y up, then moved by the parent. A child
            // at (5, 0) under a parent at (10, 0) with scale 2 and rotation 90 becomes (10, 0)
            // after scaling and ends at (10, -10).
            p.pos = Pt{q.pos.x + cs * s.x + sn * s.y, q.pos.y - sn * s.x + cs * s.y};
            p.rot += q.rot;
            p.scale = Pt{p.scale.x * q.scale.x, p.scale.y * q.scale.y};
            // Multiplied in int and cut down: 128 under 128 gives 16384 / 255 = 64.
            p.alpha = static_cast<uint8_t>(p.alpha * q.alpha / 255);
            p.shown = p.shown && q.shown;
            parent = &it->parent;
        }
        // Cell, z and tint are not inherited: they stay the bone's own, while position, rotation,
        // scale, alpha and visibility include the parents.
        out[i] = p;
    }
}

}  // namespace gx
