// The desktop program's run: set-up, the frame loop (window or headless), scripted input, shutdown.
#pragma once

#include <string>

#include "gx/core.h"
#include "options.h"

namespace skybolt::desktop {

// Runs the program; returns the process exit code.
int RunHost(const HostOptions& opts);

// Background and foreground as the window does them: the game's hooks, then the director paused and
// the frame loop stopped (and back).
void EnterBackground();
void EnterForeground();

}  // namespace skybolt::desktop
