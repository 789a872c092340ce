// Scene files ("Scene/scene_*.json", "kind": "scene"): a node tree whose children carry components,
// "UI" (a UiRoot holding a layout) and skeletal animations started as exported.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/json_fields.h"
#include "gx/puppet.h"
#include "gx/ui.h"

namespace gx {

using nlohmann::json;

namespace {

// Parsed scene documents by resolved path. The map is allocated once and not deleted, so it stays
// usable while other statics are torn down at exit. The shared_ptr lets Load hold on to its
// document apart from the map entry.
std::map<std::string, std::shared_ptr<const json>>& Parsed() {
    static auto* m = new std::map<std::string, std::shared_ptr<const json>>;
    return *m;
}

using json_fields::Flag;
using json_fields::Int;
using json_fields::Num;
using json_fields::Str;

// Writes `out` and returns true just for an array of exactly two finite numbers; otherwise `out`
// keeps its old value, so the caller applies it only on true.
bool PairField(const json& j, const char* k, Pt& out) {
    auto it = j.find(k);
    if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return false;
    double x = (*it)[0].get<double>(), y = (*it)[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// The folder is cut off before the dot is looked for, so a dot in a folder name does not count.
// Only the last extension goes: "Scene/a.b.json" gives "a.b".
std::string Stem(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// The layout is loaded before the UiRoot is made, so a failure leaves `kid` without a component
// and the rest of the scene still loads.
void AddUi(Visual* kid, const json& a, const std::string& file) {
    const std::string layout = Str(a, "layout");
    const std::string name = Str(a, "name").empty() ? "UI" : Str(a, "name");
    Control* root = layout.empty() ? nullptr : LayoutLoader::Load(layout);
    if (!root) {
        Log("SceneLoader: %s: the UI component has no usable layout \"%s\"", file.c_str(), layout.c_str());
        return;
    }
    UiRoot* ui = UiRoot::Create();
    ui->AddControl(root);
    // The same object goes in twice: as a child in the tree, and as a component found by `name`.
    kid->Attach(ui);
    kid->AddComponent(name, ui);
}

// Without a "puppet" field the puppet takes the stem of "file": "Rig/hero.json" gives "hero". When
// neither field is set the name is empty, and the component is logged and skipped.
void AddPuppet(Visual* kid, const json& a, const std::string& file) {
    const std::string data = Str(a, "file");
    std::string puppet = Str(a, "puppet");
    if (puppet.empty() && !data.empty()) puppet = Stem(data);
    const std::string name = Str(a, "name").empty() ? "Puppet" : Str(a, "name");
    // The store is asked first, so a data file is added once for a name it already has, however
    // many scenes use it.
    if (!data.empty() && !PuppetStore::Has(puppet)) PuppetStore::AddFile(data);
    Puppet* p = puppet.empty() ? nullptr : Puppet::Create(puppet);
    if (!p) {
        Log("SceneLoader: %s: no skeletal animation \"%s\"", file.c_str(), puppet.c_str());
        return;
    }
    float scale = Num(a, "scale", 1);
    p->SetScale(scale);
    p->SetShown(Flag(a, "shown", true));
    // -1, the default, starts no clip. With three clips, 0 to 2 play and 3 is logged; the puppet
    // is attached either way.
    int play = Int(a, "play", -1);
    if (play >= 0) {
        if (play < p->ClipCount())
            p->PlayIndex(play, Flag(a, "loop", true));
        else
            Log("SceneLoader: %s: %s has no clip %d", file.c_str(), puppet.c_str(), play);
    }
    kid->Attach(p);
    kid->AddComponent(name, p);
}

}  // namespace

// Builds a new node tree on each call; only the parsed JSON is shared between calls. Returns null
// when the file is missing, unreadable or not a scene, while a scene without a "kids" array gives
// an empty root.
Visual* SceneLoader::Load(const std::string& file) {
    try {
        // The resolved path is the cache key, so different names that resolve to one path share a
        // document.
        std::string full = Assets::Resolve(file);
        if (full.empty()) {
            Log("SceneLoader: no scene file %s", file.c_str());
            return nullptr;
        }
        std::shared_ptr<const json> doc;
        if (auto it = Parsed().find(full); it != Parsed().end()) {
            doc = it->second;
        } else {
            std::optional<std::string> bytes = Assets::Read(full);
            if (!bytes) {
                Log("SceneLoader: cannot read %s", file.c_str());
                return nullptr;
            }
            auto j = std::make_shared<json>(json_fields::ParseCapped(*bytes, file));
            // The checks come before the document enters the cache, so a rejected file is read
            // again at the next call.
            if (j->is_discarded() || !j->is_object() || Str(*j, "kind") != "scene") {
                Log("SceneLoader: %s is not a scene file", file.c_str());
                return nullptr;
            }
            doc = j;
            Parsed()[full] = doc;
        }
        Visual* scene = Make<Visual>();
        scene->SetName(Stem(file));
        scene->SetExtent(Runner::Get().VisibleSize());
        auto kids = doc->find("kids");
        if (kids == doc->end() || !kids->is_array()) return scene;
        for (const json& k : *kids) {
            if (!k.is_object()) continue;
            Visual* kid = Make<Visual>();
            Pt v;
            // Without a usable "pos" the node keeps the position it was made with.
            if (PairField(k, "pos", v)) kid->SetPos(v);
            kid->SetShown(Flag(k, "shown", true));
            if (auto at = k.find("attach"); at != k.end() && at->is_array()) {
                for (const json& a : *at) {
                    if (!a.is_object()) continue;
                    const std::string kind = Str(a, "kind");
                    if (kind == "ui")
                        AddUi(kid, a, file);
                    else if (kind == "puppet")
                        AddPuppet(kid, a, file);
                    else
                        Log("SceneLoader: %s: unknown component kind \"%s\"", file.c_str(), kind.c_str());
                }
            }
            // The node joins the scene after its components are on it. Z falls back to 0 and the
            // tag to -1.
            scene->Attach(kid, Int(k, "z", 0), Int(k, "tag", -1));
        }
        return scene;
    } catch (const std::exception& e) {
        // An exception from the JSON library or the loaders ends the whole load here with a null,
        // not a partly built scene.
        Log("SceneLoader: %s: %s", file.c_str(), e.what());
        return nullptr;
    }
}

// Drops the cached documents, so the next Load of a path reads the file again. Trees already built
// do not change.
void SceneLoader::Purge() {
    Parsed().clear();
}

}  // namespace gx
