// Stage maps: standard TMX as the Tiled editor writes it. Only object groups are read; each object
// becomes one dictionary of its attributes and custom properties (a property wins over an attribute
// of the same name). y is turned to count upward from the bottom edge of the map.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gx/assets.h"
#include "gx/data.h"

namespace gx {
namespace {

double Number(const std::string& s) {
    // strtod rules: leading number, 0 when there is none; never NaN or infinity.
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || !std::isfinite(v)) return 0;
    return v;
}

std::string Whole(double v) {
    // Truncated toward zero, clamped to the int range so that absurd coordinates stay harmless.
    if (v > 2147483647.0) v = 2147483647.0;
    if (v < -2147483648.0) v = -2147483648.0;
    return std::to_string(static_cast<int>(v));
}

class TmxSink : public XmlSink {
  public:
    struct Object {
        PropMap attrs, props;
    };
    struct Group {
        std::string name;
        std::vector<Object> objects;
    };

    // No stage comes near this many objects (a few dozen); a map past it is refused as a whole.
    static constexpr size_t kMaxObjects = 20000;

    bool sawMap = false;
    bool tooMany = false;
    PropMap mapAttrs;
    std::vector<Group> groups;

    void OnOpen(const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& attrs) override {
        path_.push_back(name);
        if (name == "tileset") ++tilesets_;
        if (name == "map" && path_.size() == 1) {
            sawMap = true;
            for (auto& a : attrs) mapAttrs[a.first] = a.second;
            return;
        }
        // Object groups inside tilesets are collision shapes of tiles, not map objects.
        if (InTileset()) return;
        if (name == "objectgroup") {
            Group g;
            for (auto& a : attrs)
                if (a.first == "name") g.name = a.second;
            groups.push_back(std::move(g));
            group_ = static_cast<int>(groups.size()) - 1;
            object_ = -1;
        } else if (name == "object" && group_ >= 0 && Parent() == "objectgroup") {
            if (++objects_ > kMaxObjects) {
                tooMany = true;
                object_ = -1;
                return;
            }
            Object o;
            for (auto& a : attrs) o.attrs[a.first] = a.second;
            groups[group_].objects.push_back(std::move(o));
            object_ = static_cast<int>(groups[group_].objects.size()) - 1;
        } else if (name == "property" && object_ >= 0 && Parent() == "properties" && Up(2) == "object") {
            std::string key;
            const std::string* value = nullptr;
            for (auto& a : attrs) {
                if (a.first == "name") key = a.second;
                if (a.first == "value") value = &a.second;
            }
            propName_ = key;
            propHasValue_ = value != nullptr;
            propText_.clear();
            groups[group_].objects[object_].props[key] = value ? *value : std::string();
        }
    }

    void OnClose(const std::string& name) override {
        if (!InTileset()) {
            if (name == "property" && object_ >= 0 && Parent() == "properties" && Up(2) == "object" &&
                !propHasValue_) {
                // Multi-line string properties keep their value as the element's text.
                groups[group_].objects[object_].props[propName_] = propText_;
            }
            if (name == "object" && Parent() == "objectgroup") object_ = -1;
            if (name == "objectgroup") group_ = -1, object_ = -1;
        }
        if (name == "tileset" && tilesets_ > 0) --tilesets_;
        if (!path_.empty()) path_.pop_back();
    }

    void OnText(const char* chars, int len) override {
        if (!path_.empty() && path_.back() == "property") propText_.append(chars, static_cast<size_t>(len));
    }

  private:
    bool InTileset() const { return tilesets_ > 0; }
    // The element n levels above the current one ("" when there is none); Up(1) is the parent.
    const std::string& Up(size_t n) const {
        static const std::string none;
        return path_.size() > n ? path_[path_.size() - 1 - n] : none;
    }
    const std::string& Parent() const { return Up(1); }

    std::vector<std::string> path_;
    int group_ = -1, object_ = -1;
    int tilesets_ = 0;  // open <tileset> elements around the current one
    size_t objects_ = 0;
    std::string propName_, propText_;
    bool propHasValue_ = false;
};

}  // namespace

std::unique_ptr<TmxMap> TmxMap::Parse(const std::string& bytes) {
    TmxSink sink;
    if (!XmlStream::ParseText(bytes, sink)) {
        Log("TmxMap: the map is not well-formed XML");
        return nullptr;
    }
    if (!sink.sawMap) {
        Log("TmxMap: no <map> element");
        return nullptr;
    }
    if (sink.tooMany) {
        Log("TmxMap: the map has more than %zu objects", TmxSink::kMaxObjects);
        return nullptr;
    }
    auto attr = [&](const char* k) {
        auto it = sink.mapAttrs.find(k);
        return it == sink.mapAttrs.end() ? 0.0 : Number(it->second);
    };
    auto map = std::make_unique<TmxMap>();
    map->w_ = static_cast<int>(attr("width"));
    map->h_ = static_cast<int>(attr("height"));
    map->tile_ = {static_cast<float>(attr("tilewidth")), static_cast<float>(attr("tileheight"))};
    const double mapHeight = static_cast<double>(map->h_) * attr("tileheight");
    for (auto& g : sink.groups) {
        TmxGroup out;
        out.name = g.name;
        out.objects.reserve(g.objects.size());
        for (auto& o : g.objects) {
            PropMap m = o.attrs;
            double x = 0, y = 0, h = 0;
            if (auto it = o.attrs.find("x"); it != o.attrs.end()) x = Number(it->second);
            if (auto it = o.attrs.find("y"); it != o.attrs.end()) y = Number(it->second);
            if (auto it = o.attrs.find("height"); it != o.attrs.end()) h = Number(it->second);
            m["x"] = Whole(x);
            m["y"] = Whole(mapHeight - y - h);
            for (auto& p : o.props) m[p.first] = p.second;  // a custom property wins
            out.objects.push_back(std::move(m));
        }
        map->groups_.push_back(std::move(out));
    }
    return map;
}

std::unique_ptr<TmxMap> TmxMap::Load(const std::string& file) {
    std::string full = Assets::Resolve(file);
    std::optional<std::string> bytes = Assets::Read(full.empty() ? file : full);
    if (!bytes) {
        Log("TmxMap: cannot read %s", file.c_str());
        return nullptr;
    }
    auto map = Parse(*bytes);
    if (!map) Log("TmxMap: %s is not a usable map", file.c_str());
    return map;
}

const TmxGroup* TmxMap::Group(const std::string& name) const {
    for (auto& g : groups_)
        if (g.name == name) return &g;
    return nullptr;
}

}  // namespace gx
