// The usage-report service. This build keeps it a local no-op facility: calls are accepted and
// dropped, nothing is sent, and the application key is never logged or stored.
#pragma once

#include <string>

namespace GUsageReport {

// The application key comes from the build settings (SKYBOLT_USAGE_APP_KEY), never from code.
const std::string& AppKey();
void Start(const std::string& appKey, const std::string& channel);
void PeriodicCallback(float dt);
void OnBackground();
void OnForeground();
void OnGameEnd();
void LevelStart(const std::string& level);
void LevelComplete(const std::string& level);
void LevelFail(const std::string& level);
void GemsSpent(int amount, const std::string& reason);
void GoodsGranted(const std::string& itemId, const std::string& itemName, int amount, int gemCost);
void Event(const std::string& name);
bool Started();

}  // namespace GUsageReport
