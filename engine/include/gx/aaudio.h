// Android's audio output: the engine's mixer played through AAudio. Built only with the NDK.
#pragma once

#include <memory>

#include "gx/sound.h"

namespace gx::android {

// The mixer sound on an AAudio stream (stereo float, low latency, the device's own rate). AAudio is
// looked up when this runs (Android 8.0, API 26, and later), so the library still loads on older
// systems; there, or when no stream opens, one log line and the silent RecordingSound.
std::unique_ptr<Sound> OpenSound();

}  // namespace gx::android
