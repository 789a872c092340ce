// The game's application object, for the desktop and Android hosts.
#pragma once

#include "gx/runner.h"

namespace skybolt {
// The game's hooks (one per process; owned by the game).
gx::AppHooks* CreateApp();
}  // namespace skybolt
