// The player-limits table: daily limits and bonus percentages, read when first needed.
#pragma once

#include <string>

struct sPlayerLimitValues {
    int extraScorePercent = 0;
    int extraGemPercent = 0;
    int wipeUpDailyLimit = 0;
    int freeDrawDailyLimit = 0;
    int missionRefreshDailyLimit = 0;
};

class GPlayerLimit {
  public:
    static constexpr const char* kTablePath = "Config/PlayerLimit_data.csv";
    // Loads the table on first use; a missing table or row gives all five values 0.
    static const sPlayerLimitValues& Get();
    // Forget the loaded values (tests; the next Get reads the table again).
    static void Reload();
    // The row rule on text in memory (tests).
    static sPlayerLimitValues FromText(const std::string& csv);
};
