// The test rig's control lookup: a name path through the UI layers of the current stage.
#include "gx/rig.h"

namespace gx {

namespace {

// The first control named `name` below `v`: each UI layer's controls, depth-first in child order.
Control* FindBelow(const Visual* v, const std::string& name) {
    for (const Visual* k : v->Kids()) {
        if (auto* c = dynamic_cast<const Control*>(k)) {
            if (c->Name() == name) return const_cast<Control*>(c);
            if (Control* hit = c->Find(name)) return hit;
        } else if (Control* hit = FindBelow(k, name)) {
            return hit;
        }
    }
    return nullptr;
}

}  // namespace

Control* TestRig::FindControl(const std::string& path) const {
    Stage* s = Current();
    if (!s || path.empty()) return nullptr;
    Control* cur = nullptr;
    size_t from = 0;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (!part.empty()) {
            cur = cur ? cur->Find(part) : FindBelow(s, part);
            if (!cur) return nullptr;
        }
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return cur;
}

bool TestRig::TapControl(const std::string& path) {
    Control* c = FindControl(path);
    if (!c) {
        Log("TestRig: no control at \"%s\"", path.c_str());
        return false;
    }
    Box b = c->WorldBox();
    Tap({b.x + b.w / 2, b.y + b.h / 2});
    return true;
}

}  // namespace gx
