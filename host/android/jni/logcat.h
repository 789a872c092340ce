// The engine's log lines in the device log: tag "skybolt", a priority read from the line itself.
#pragma once

#include <string>

namespace skybolt::jni {

// The device log's priorities (the values of android/log.h).
enum LogPriority { kLogInfo = 4, kLogWarn = 5, kLogError = 6 };

// The priority of one engine log line: the game's "####" banners and lines that tell of an error, a
// failure or something missing are errors; lines about something ignored, unknown or refused are
// warnings; everything else is information.
LogPriority LogcatPriority(const std::string& line);

// Sends every engine log line to the device log (Android builds; elsewhere it does nothing).
void SendLogToLogcat();

}  // namespace skybolt::jni
