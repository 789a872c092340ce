// gx::Sound on SDL2_mixer: one background track and one-shot effects (OGG or WAV).
#pragma once

#include <memory>

#include "gx/sound.h"

namespace gx::sdl {

// Opens the audio device and returns the mixer sound; on failure logs one line and returns a silent
// stand-in that keeps the same state (a RecordingSound). `opened` tells which one it is.
std::unique_ptr<Sound> OpenSound(bool& opened);
void CloseSoundDevice();

}  // namespace gx::sdl
