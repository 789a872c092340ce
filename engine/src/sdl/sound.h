// The desktop's audio output: SDL audio pulling blocks from the engine's mixer.
#pragma once

#include <memory>

#include "gx/sound.h"

namespace gx::sdl {

// Opens the default audio device and returns the mixer sound playing through it; on failure logs one
// line and returns a silent stand-in that keeps the same state (a RecordingSound). `opened` tells
// which one it is.
std::unique_ptr<Sound> OpenSound(bool& opened);

}  // namespace gx::sdl
