// Scripted input for the desktop program (--input FILE), one event per line:
//   <frame> tap <x> <y>          <frame> tap @<widget name path>
//   <frame> down|move|up <x> <y> <frame> back | menu | background | foreground
//   <frame> type <text>          # starts a comment
// Frames count from 0 (the first frame the program runs); an event is queued just before its frame
// runs, so the frame delivers it. Coordinates are design points (480 × 800, y up). Lines that do
// not parse are logged with their line number and skipped.
#pragma once

#include <string>
#include <vector>

#include "gx/core.h"

namespace skybolt::desktop {

struct ScriptEvent {
    enum Kind { Tap, TapWidget, Down, Move, Up, Back, Menu, Background, Foreground, Type };
    long frame = 0;
    Kind kind = Tap;
    gx::Pt at;
    std::string text;  // widget path (TapWidget) or typed text (Type)
    int line = 0;
};

// Events sorted by frame (stable: same-frame events keep the file order).
std::vector<ScriptEvent> ParseInputScript(const std::string& text);

}  // namespace skybolt::desktop
