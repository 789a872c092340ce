/*
 * Accepts the game's usage events and drops them: the reporting calls have empty bodies, and
 * Start() ignores its arguments and only sets the flag that Started() returns.
 */
#include "Common/GUsageReport.h"

#ifndef SKYBOLT_USAGE_APP_KEY
#define SKYBOLT_USAGE_APP_KEY "53953a0094f1aaca0e1e52b5"
#endif

namespace {
// No call clears this, so it stays true once Start() has run.
bool g_started = false;
}

namespace GUsageReport {

const std::string& AppKey() {
    static const std::string key = SKYBOLT_USAGE_APP_KEY;
    return key;
}

void Start(const std::string&, const std::string&) {
    g_started = true;
}
void PeriodicCallback(float) {}
void OnBackground() {}
void OnForeground() {}
void OnGameEnd() {}
void LevelStart(const std::string&) {}
void LevelComplete(const std::string&) {}
void LevelFail(const std::string&) {}
void GemsSpent(int, const std::string&) {}
void GoodsGranted(const std::string&, const std::string&, int, int) {}
void Event(const std::string&) {}
bool Started() {
    return g_started;
}

}  // namespace GUsageReport
