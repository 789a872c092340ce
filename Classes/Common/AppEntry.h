// The game's application object, for the desktop and Android hosts.
#pragma once

#include <map>
#include <string>

#include "gx/runner.h"

namespace skybolt {
// The game's hooks (one per process; owned by the game).
gx::AppHooks* CreateApp();
// Developer switches from the desktop command line, given before CreateApp: the option name without
// the leading "--" → its value ("" for a flag), e.g. {"autoplay", ""}, {"stage", "12"}. The hosts
// carry a weak stand-in that ignores them until the game defines its own.
void SetDeveloperOptions(const std::map<std::string, std::string>& options);
// What a developer run asks the program to exit with: 0, or 1 once a replay was refused, stopped or
// parted from its recording (the stand-in always says 0).
int DeveloperExitStatus();
}  // namespace skybolt
