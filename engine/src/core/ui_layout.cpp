// Layout files ("*_1.ExportJson", "kind": "layout"): a fresh control tree per load from a cache of
// parsed files, and the layout clips that animate the controls of the newest live copy.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/json_fields.h"
#include "core/ui_internal.h"
#include "gx/ui.h"

namespace gx {

using nlohmann::json;

// One clip track: the keys of one control (by id), split per property, each sorted by frame.
struct ClipTrack {
    // Compared with Control::Id(); ApplyFrame uses it to find the control in a layout copy.
    int id = 0;
    std::vector<std::pair<int, Pt>> pos, scale;
    std::vector<std::pair<int, float>> rot;
    std::vector<std::pair<int, float>> alpha;
    std::vector<std::pair<int, bool>> shown;
    std::vector<std::pair<int, Rgb>> tint;
    std::vector<std::pair<int, std::string>> cell;
};

// Playing points straight at a clip inside its document's list, so that list must not change once
// the document is in use.
struct LayoutClip {
    std::string name;
    int frames = 1;
    std::vector<ClipTrack> tracks;
};

// One parsed file, shared by the cache and the live copies built from it. The JSON tree is kept
// because every Load builds its controls from it again.
struct LayoutDoc {
    std::string file;
    json root;
    std::vector<LayoutClip> clips;
};

namespace {

// The root is at depth 0, so 64 levels of kids below it are accepted and the next one is refused.
constexpr int kMaxDepth = 64;
constexpr int kMaxControls = 20000;

// ---- tolerant JSON readers: a field of the wrong type counts as absent

using json_fields::Flag;
using json_fields::Int;
using json_fields::Num;
using json_fields::Str;

// out is written only on success, so a caller can put a default in it first, as Build does for a
// scroller's inner size.
bool Pair(const json& v, Pt& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    double x = v[0].get<double>(), y = v[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

bool PairField(const json& j, const char* k, Pt& out) {
    auto it = j.find(k);
    return it != j.end() && Pair(*it, out);
}

bool Color(const json& v, Rgb& out, uint8_t* alpha = nullptr) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
    // Three values leave the opacity at 255. Values are clamped, so [300, -5, 20] becomes 255, 0,
    // 20.
    int c[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        c[i] = std::clamp(static_cast<int>(v[i].get<double>()), 0, 255);
    }
    out = {static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])};
    if (alpha) *alpha = static_cast<uint8_t>(c[3]);
    return true;
}

bool ScaleField(const json& j, const char* k, Pt& out) {
    auto it = j.find(k);
    if (it == j.end()) return false;
    // A single number scales both axes: 2 means {2, 2}.
    if (it->is_number()) {
        float s = Num(j, k, 1);
        out = {s, s};
        return true;
    }
    return Pair(*it, out);
}

// ---- building controls

Control* Build(const json& j, int depth, int& count, const std::string& file) {
    if (!j.is_object()) {
        Log("LayoutLoader: %s: a control that is not an object", file.c_str());
        return nullptr;
    }
    // count runs across the whole tree of one load. A refused control takes its kids with it, but
    // its parent goes on with the next sibling.
    if (depth > kMaxDepth || ++count > kMaxControls) {
        Log("LayoutLoader: %s: too deep or too many controls", file.c_str());
        return nullptr;
    }
    const std::string kind = Str(j, "kind");
    Control* c = nullptr;
    if (kind == "pane") {
        Pane* p = Pane::Create();
        Rgb fill;
        uint8_t a = 255;
        // A pane's "alpha" goes with its "color": the fill's opacity (a fourth colour value also works).
        if (auto it = j.find("color"); it != j.end() && Color(*it, fill, &a)) {
            // With three colour values the opacity comes from "alpha": [10, 20, 30] with "alpha"
            // 128 fills at 128. A fourth colour value wins over "alpha".
            if (it->size() == 3) a = static_cast<uint8_t>(std::clamp(Int(j, "alpha", 255), 0, 255));
            p->SetFill(fill, a);
        }
        c = p;
    } else if (kind == "button") {
        PushButton* b = PushButton::Create();
        // SetCells takes the normal cell's size only while the size is zero.
        b->SetExtent({});
        b->SetCells(Str(j, "normal"), Str(j, "pressed"), Str(j, "disabled"));
        c = b;
    } else if (kind == "still") {
        Still* s = Still::Create();
        if (std::string cell = Str(j, "cell"); !cell.empty())
            s->LoadCell(cell);
        else if (std::string img = Str(j, "image"); !img.empty())
            s->LoadImage(img);
        c = s;
    } else if (kind == "text") {
        TextLabel* t = TextLabel::Create();
        // The font size must be set before the text, because SetText measures with it.
        t->SetFontSize(std::max(1.0f, Num(j, "fontSize", t->FontSize())));
        Rgb col;
        if (auto it = j.find("color"); it != j.end() && Color(*it, col)) t->SetColor(col);
        t->SetText(Str(j, "text"));
        c = t;
    } else if (kind == "digits") {
        DigitLabel* d = DigitLabel::Create();
        Pt cell;
        PairField(j, "cellSize", cell);
        d->Setup(Str(j, "image"), static_cast<int>(cell.x), static_cast<int>(cell.y),
                 Str(j, "glyphs", "0123456789"));
        d->SetText(Str(j, "text"));
        c = d;
    } else if (kind == "gauge") {
        Gauge* g = Gauge::Create();
        g->SetCell(Str(j, "cell"));
        g->SetPercent(Int(j, "percent", 100));
        c = g;
    } else if (kind == "scroller") {
        c = Scroller::Create();
    } else if (kind == "entry") {
        EntryField* e = EntryField::Create();
        e->SetPlaceholder(Str(j, "placeholder"));
        e->SetFontSize(std::max(1.0f, Num(j, "fontSize", e->FontSize())));
        c = e;
    } else {
        Log("LayoutLoader: %s: unknown control kind \"%s\" (skipped)", file.c_str(), kind.c_str());
        return nullptr;
    }
    // The common fields come after the kind's own, since LoadCell, SetText and others set the
    // extent and a "size" in the file must override that.
    c->SetName(Str(j, "name"));
    c->SetId(Int(j, "id", 0));
    Pt v;
    if (PairField(j, "pos", v)) c->SetPos(v);
    if (PairField(j, "anchor", v)) c->SetAnchor(v);
    if (PairField(j, "size", v)) c->SetExtent({std::max(0.0f, v.x), std::max(0.0f, v.y)});
    if (ScaleField(j, "scale", v)) {
        c->SetScaleX(v.x);
        c->SetScaleY(v.y);
    }
    c->SetAngle(Num(j, "rot", 0));
    // A filled pane has already used "alpha" for its fill, so it is not applied to the control a
    // second time.
    bool fillAlpha = kind == "pane" && static_cast<Pane*>(c)->HasFill();
    if (!fillAlpha) c->SetAlpha(static_cast<uint8_t>(std::clamp(Int(j, "alpha", 255), 0, 255)));
    Rgb tint;
    if (auto it = j.find("tint"); it != j.end() && Color(*it, tint)) c->SetTint(tint);
    c->SetShown(Flag(j, "shown", true));
    // The default is what the kind's Create chose, so buttons, scrollers and entry fields stay
    // touchable unless the file says otherwise.
    c->SetTouchable(Flag(j, "touch", c->Touchable()));
    c->SetBright(Flag(j, "bright", true));
    if (kind == "scroller") {
        auto* s = static_cast<Scroller*>(c);
        // Needs the final "size": the content defaults to the size of the view, and JumpToTop
        // works from both heights. A view 100 high with content of 300 starts at y -200.
        Pt inner{c->Size().w, c->Size().h};
        PairField(j, "inner", inner);
        s->SetInnerSize({std::max(0.0f, inner.x), std::max(0.0f, inner.y)});
        s->JumpToTop();
    }
    if (auto it = j.find("kids"); it != j.end() && it->is_array()) {
        for (const json& k : *it)
            if (Control* kid = Build(k, depth + 1, count, file)) c->AddControl(kid, Int(k, "z", 0));
    }
    return c;
}

// ---- clips

template <class T>
void SortKeys(std::vector<std::pair<int, T>>& v) {
    // Stable, so keys on the same frame stay in file order and ValueAt can let the last of them
    // win.
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

bool ParseClips(const json& doc, std::vector<LayoutClip>& out, const std::string& file) {
    auto it = doc.find("clips");
    // Clips are optional, and only a "clips" of the wrong type rejects the file. Malformed clips,
    // tracks and keys are skipped one by one.
    if (it == doc.end()) return true;
    if (!it->is_array()) {
        Log("LayoutLoader: %s: \"clips\" is not a list", file.c_str());
        return false;
    }
    for (const json& cj : *it) {
        if (!cj.is_object()) continue;
        LayoutClip clip;
        clip.name = Str(cj, "name");
        clip.frames = std::max(1, Int(cj, "frames", 1));
        if (auto t = cj.find("tracks"); t != cj.end() && t->is_array()) {
            for (const json& tj : *t) {
                if (!tj.is_object()) continue;
                ClipTrack track;
                track.id = Int(tj, "id", 0);
                auto keys = tj.find("keys");
                if (keys == tj.end() || !keys->is_array()) continue;
                for (const json& kj : *keys) {
                    if (!kj.is_object()) continue;
                    int f = std::clamp(Int(kj, "f", 0), 0, 1 << 24);
                    Pt p;
                    Rgb col;
                    if (PairField(kj, "pos", p)) track.pos.emplace_back(f, p);
                    if (ScaleField(kj, "scale", p)) track.scale.emplace_back(f, p);
                    // The type is checked first so that a wrong value adds no key at all, rather
                    // than a key with the reader's default.
                    if (kj.contains("rot") && kj["rot"].is_number())
                        track.rot.emplace_back(f, Num(kj, "rot", 0));
                    if (kj.contains("alpha") && kj["alpha"].is_number())
                        track.alpha.emplace_back(f, std::clamp(Num(kj, "alpha", 255), 0.0f, 255.0f));
                    if (kj.contains("shown") && kj["shown"].is_boolean())
                        track.shown.emplace_back(f, Flag(kj, "shown", true));
                    if (auto tc = kj.find("tint"); tc != kj.end() && Color(*tc, col))
                        track.tint.emplace_back(f, col);
                    if (kj.contains("cell") && kj["cell"].is_string())
                        track.cell.emplace_back(f, Str(kj, "cell"));
                }
                SortKeys(track.pos), SortKeys(track.scale), SortKeys(track.rot), SortKeys(track.alpha);
                SortKeys(track.shown), SortKeys(track.tint), SortKeys(track.cell);
                clip.tracks.push_back(std::move(track));
            }
        }
        out.push_back(std::move(clip));
    }
    return true;
}

// The value of a property at frame f: nothing before its first key, linear between keys, the last key after.
template <class T, class Lerp>
bool ValueAt(const std::vector<std::pair<int, T>>& keys, double f, T& out, Lerp lerp) {
    if (keys.empty() || f < keys.front().first) return false;
    // Ends on the last key at or before f. With two keys on one frame, the value glides towards
    // the first and jumps to the second when that frame is reached.
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].first <= f) ++i;
    if (i + 1 == keys.size() || keys[i + 1].first == keys[i].first) {
        out = keys[i].second;
        return true;
    }
    // With 0 at frame 10 and 100 at frame 20, f = 15 gives t = 0.5 and a value of 50.
    double t = (f - keys[i].first) / static_cast<double>(keys[i + 1].first - keys[i].first);
    out = lerp(keys[i].second, keys[i + 1].second, static_cast<float>(t));
    return true;
}

// For values that cannot be blended, such as flags and cell names: the earlier key's value stays
// until the next key is reached.
template <class T>
T Hold(const T& a, const T&, float) {
    return a;
}

// A property with no keys, or whose first key is still ahead, keeps what the control has: ValueAt
// returns false and the local is not read.
void Apply(Control* c, const ClipTrack& t, double f) {
    Pt p;
    float v;
    bool b;
    Rgb col;
    std::string cell;
    auto lerpPt = [](Pt a, Pt z, float k) { return Pt{a.x + (z.x - a.x) * k, a.y + (z.y - a.y) * k}; };
    auto lerpF = [](float a, float z, float k) { return a + (z - a) * k; };
    if (ValueAt(t.pos, f, p, lerpPt)) c->SetPos(p);
    if (ValueAt(t.scale, f, p, lerpPt)) {
        c->SetScaleX(p.x);
        c->SetScaleY(p.y);
    }
    if (ValueAt(t.rot, f, v, lerpF)) c->SetAngle(v);
    if (ValueAt(t.alpha, f, v, lerpF))
        c->SetAlpha(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))));
    if (ValueAt(t.tint, f, col, [](Rgb a, Rgb z, float k) {
            // The difference of two uint8_t values is a signed int, so fading down works: 200 to
            // 100 at k = 0.25 gives 175.
            auto m = [k](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * k)); };
            return Rgb{m(a.r, z.r), m(a.g, z.g), m(a.b, z.b)};
        }))
        c->SetTint(col);
    if (ValueAt(t.shown, f, b, Hold<bool>)) c->SetShown(b);
    if (ValueAt(t.cell, f, cell, Hold<std::string>)) {
        if (auto* s = dynamic_cast<Still*>(c)) {
            // LoadCell resets the still's size, so it runs when the cell changes and not on every
            // frame.
            if (s->CellName() != cell) s->LoadCell(cell);
        } else if (auto* btn = dynamic_cast<PushButton*>(c)) {
            btn->SetCells(cell, btn->PressedCell(), btn->DisabledCell());
        }
    }
}

// ---- the registry of live layout copies

struct Playing {
    // Points into the document that the owning Copy keeps alive through its shared pointer.
    const LayoutClip* clip;
    double head = 0;
    // The handle returned by Every; 0 until the tick has been started.
    int tick = 0;
};

struct Copy {
    // Not retained: the root's destructor removes this entry, and a reference held here would keep
    // that destructor from running.
    Control* root = nullptr;
    std::string key;
    std::shared_ptr<const LayoutDoc> doc;
    // Higher means newer. The running ticks also use it to find their copy again.
    uint64_t seq = 0;
    // Controls below the root by id. They are retained, so a track cannot reach a destroyed
    // control even after it was taken out of the tree.
    std::map<int, Ptr<Control>> byId;
    std::vector<Playing> playing;
};

struct Registry {
    std::vector<std::unique_ptr<Copy>> copies;
    uint64_t seq = 0;
    std::map<std::string, std::shared_ptr<const LayoutDoc>> parsed;  // by full path
};

Registry& Reg() {
    static Registry* r = new Registry;  // never destroyed: controls may outlive static destruction
    return *r;
}

// Id 0 counts as no id. When an id occurs twice, the first control in depth-first order keeps it.
void Collect(Control* c, std::map<int, Ptr<Control>>& out, int depth) {
    if (depth > kMaxDepth + 2) return;
    for (Visual* v : c->Kids()) {
        auto* k = dynamic_cast<Control*>(v);
        if (!k) continue;
        if (k->Id() != 0 && !out.count(k->Id())) out[k->Id()] = k;
        Collect(k, out, depth + 1);
    }
}

void ApplyFrame(Copy& copy, const Playing& p, double f) {
    for (const ClipTrack& t : p.clip->tracks) {
        // The root is not in byId, so it is compared first. Tracks whose id matches no control are
        // passed over.
        if (t.id == copy.root->Id()) {
            Apply(copy.root, t, f);
            continue;
        }
        auto it = copy.byId.find(t.id);
        if (it != copy.byId.end()) Apply(it->second.get(), t, f);
    }
}

// Logs and returns null at the first check that fails. Load caches finished documents only, so a
// broken file is read again at the next attempt.
std::shared_ptr<const LayoutDoc> ParseDoc(const std::string& full, const std::string& file) {
    std::optional<std::string> bytes = Assets::Read(full);
    if (!bytes) {
        Log("LayoutLoader: cannot read %s", file.c_str());
        return nullptr;
    }
    auto doc = std::make_shared<LayoutDoc>();
    doc->file = file;
    doc->root = json_fields::ParseCapped(*bytes, file);
    if (doc->root.is_discarded() || !doc->root.is_object()) {
        Log("LayoutLoader: %s is not a JSON object", file.c_str());
        return nullptr;
    }
    if (Str(doc->root, "kind") != "layout") {
        Log("LayoutLoader: %s is not a layout (\"kind\" is not \"layout\")", file.c_str());
        return nullptr;
    }
    if (!doc->root.contains("root") || !doc->root["root"].is_object()) {
        Log("LayoutLoader: %s has no root control", file.c_str());
        return nullptr;
    }
    if (!ParseClips(doc->root, doc->clips, file)) return nullptr;
    return doc;
}

}  // namespace

namespace ui {

// "ui/menu_1.ExportJson" and "menu_1" both give "menu_1", so a layout may be named with or without
// folder and extension. The extension must match in case.
std::string LayoutKey(const std::string& file) {
    std::string base =
        file.substr(file.find_last_of("/\\") == std::string::npos ? 0 : file.find_last_of("/\\") + 1);
    const std::string ext = ".ExportJson";
    if (base.size() >= ext.size() && base.compare(base.size() - ext.size(), ext.size(), ext) == 0)
        base.resize(base.size() - ext.size());
    return base;
}

// The ids are collected once, here, so controls added to the tree later are not reached by its
// clips.
void RegisterCopy(Control* root, const std::string& key, std::shared_ptr<const LayoutDoc> doc) {
    auto copy = std::make_unique<Copy>();
    copy->root = root;
    copy->key = key;
    copy->doc = std::move(doc);
    copy->seq = ++Reg().seq;
    Collect(root, copy->byId, 0);  // the root itself is not retained by its own entry
    Reg().copies.push_back(std::move(copy));
}

// Runs from the root's destructor. The ticks are stopped first, as the entry holds their handles.
void ForgetCopy(Control* root) {
    auto& v = Reg().copies;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i]->root != root) continue;
        for (auto& p : v[i]->playing)
            if (p.tick) root->StopTick(p.tick);
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

}  // namespace ui

Control* LayoutLoader::Load(const std::string& file) {
    try {
        std::string full = Assets::Resolve(file);
        if (full.empty()) {
            Log("LayoutLoader: no layout file %s", file.c_str());
            return nullptr;
        }
        std::shared_ptr<const LayoutDoc> doc;
        if (auto it = Reg().parsed.find(full); it != Reg().parsed.end()) {
            doc = it->second;
        } else {
            doc = ParseDoc(full, file);
            if (!doc) return nullptr;
            Reg().parsed[full] = doc;
        }
        int count = 0;
        Control* root = Build(doc->root["root"], 0, count, file);
        if (!root) {
            Log("LayoutLoader: %s: the root control is unusable", file.c_str());
            return nullptr;
        }
        // Makes the root's destructor call ForgetCopy; without it the registry would keep a
        // pointer to a destroyed root.
        root->layoutCopy_ = true;
        ui::RegisterCopy(root, ui::LayoutKey(file), doc);
        return root;
    } catch (const std::exception& e) {
        Log("LayoutLoader: %s: %s", file.c_str(), e.what());
        return nullptr;
    }
}

void LayoutLoader::Purge() {
    Reg().parsed.clear();
}

bool LayoutClips::Play(const std::string& layoutName, const std::string& clipName) {
    const std::string key = ui::LayoutKey(layoutName);
    // Several copies of one layout can be alive at once; the clip plays on the newest.
    Copy* copy = nullptr;
    for (auto& c : Reg().copies)
        if (c->key == key && (!copy || c->seq > copy->seq)) copy = c.get();
    if (!copy) {
        Log("LayoutClips: no live layout %s for clip %s", layoutName.c_str(), clipName.c_str());
        return false;
    }
    const LayoutClip* clip = nullptr;
    for (const LayoutClip& c : copy->doc->clips)
        if (c.name == clipName) clip = &c;
    if (!clip) {
        Log("LayoutClips: layout %s has no clip %s", layoutName.c_str(), clipName.c_str());
        return false;
    }
    Control* root = copy->root;
    // Playing again restarts: the old run of the same clip stops.
    for (size_t i = 0; i < copy->playing.size(); ++i) {
        if (copy->playing[i].clip != clip) continue;
        if (copy->playing[i].tick) root->StopTick(copy->playing[i].tick);
        copy->playing.erase(copy->playing.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    copy->playing.push_back({clip, 0, 0});
    // Shows frame 0 at once, so the controls do not keep their old state until the first tick.
    ApplyFrame(*copy, copy->playing.back(), 0);
    // The tick captures this number instead of the Copy pointer, which may no longer be valid by
    // then. clip is read only after the copy, and with it the document, has been found.
    const uint64_t seq = copy->seq;
    copy->playing.back().tick = root->Every([seq, clip](float dt) {
        Copy* c = nullptr;
        for (auto& x : Reg().copies)
            if (x->seq == seq) c = x.get();
        if (!c) return;
        for (size_t i = 0; i < c->playing.size(); ++i) {
            Playing& p = c->playing[i];
            if (p.clip != clip) continue;
            // Clips run at 60 frames per second of dt, whatever the tick rate: a dt of 0.05
            // advances 3 frames.
            p.head += static_cast<double>(dt) * 60.0;
            // The tolerance absorbs rounding in the summed head: 29.9999999 ends a clip of 30
            // frames without one more tick. The last frame is then applied at exactly
            // clip->frames, so keys there are reached.
            bool done = p.head >= clip->frames - 1e-6;
            ApplyFrame(*c, p, done ? clip->frames : p.head);
            if (done) {
                // The handle is copied because erasing the entry ends the reference p. StopTick
                // comes last, as it cancels the callback that is running; nothing captured is used
                // after it.
                int tick = p.tick;
                c->playing.erase(c->playing.begin() + static_cast<std::ptrdiff_t>(i));
                c->root->StopTick(tick);
            }
            return;
        }
    });
    return true;
}

bool LayoutClips::IsPlaying(const std::string& layoutName, const std::string& clipName) {
    const std::string key = ui::LayoutKey(layoutName);
    Copy* copy = nullptr;
    for (auto& c : Reg().copies)
        if (c->key == key && (!copy || c->seq > copy->seq)) copy = c.get();
    // An unfinished clip does not count as playing while its copy is off the stage. Older copies
    // of the same layout are not asked.
    if (!copy || !copy->root->OnStage()) return false;
    for (auto& p : copy->playing)
        if (p.clip->name == clipName) return true;
    return false;
}

void LayoutClips::Purge() {
    // Live copies keep their parsed clips; only the parsed files are forgotten.
    Reg().parsed.clear();
}

}  // namespace gx
