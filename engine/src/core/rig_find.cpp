// The test rig's control lookup: a name path through the UI layers of the current stage.
#include "gx/rig.h"

namespace gx {

Control* TestRig::FindControl(const std::string& path) const {
    return FindControlPath(Current(), path);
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
