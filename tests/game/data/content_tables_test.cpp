// Every generated table fits the record type that reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/DBCStructure.h"
#include "Data/GPlayerLimit.h"
#include "gx/assets.h"
#include "support/assets_scope.h"
#include "gx/core.h"
#include "support/scopes.h"

namespace {

// Loads the generated config tables through DBCStorage, pairing each path with its record type,
// and gathers whatever goes wrong as text. ExpectFits runs one load while a log sink catches the
// storage's messages, then adds a failed read, an empty table and each logged line to the caller's
// list. The test reports that list only after the last table, so one bad table does not hide the
// others.
template <class T>
void ExpectFits(const std::string& path, std::vector<std::string>& problems) {
    std::vector<std::string> logs;
    gx::SetLogSink([&](const std::string& l) { logs.push_back(l); });
    DBCStorage<T> t;
    bool read = t.Load(path);
    // The sink refers to the local logs, so it is removed before this function returns.
    gx::SetLogSink({});
    if (!read) problems.push_back(path + ": not read");
    if (t.GetNumRows() == 0) problems.push_back(path + ": no rows");
    // A table that loads but logs something still counts as a problem.
    for (const auto& l : logs) problems.push_back(l);
}

TEST(ContentTables, EveryGeneratedTableFitsItsRecord) {
    // Checked by full path because the asset scope is only set up below.
    if (!gx::Assets::Exists(std::string(SKYBOLT_ASSETS) + "/Config/Monster_data.csv"))
        GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
    test_support::PlayerLimitScope limits;
    AssetsScope assets(SKYBOLT_ASSETS, {});
    std::vector<std::string> problems;
    char path[64];
    for (int n = 1; n <= 30; ++n) {
        std::snprintf(path, sizeof path, "Config/BossBullet_data_%d.csv", n);
        ExpectFits<sBltUnionTemplateData>(path, problems);
        // A second set of boss tables is numbered 101 to 130: n = 1 gives BossBullet_data_101.csv.
        std::snprintf(path, sizeof path, "Config/BossBullet_data_%d.csv", n + 100);
        ExpectFits<sBltUnionTemplateData>(path, problems);
    }
    for (int n = 1; n <= 50; ++n) {
        std::snprintf(path, sizeof path, "Config/EnemyBullet_data_%d.csv", n);
        ExpectFits<sBltUnionTemplateData>(path, problems);
    }
    ExpectFits<sEnemyPlaneData>("Config/Monster_data.csv", problems);
    ExpectFits<sCheckPointsData>("Config/CheckPoints_data.csv", problems);
    ExpectFits<sItemDropData>("Config/ItemDrop_data.csv", problems);
    ExpectFits<sBossAiData>("Config/BossAi_data.csv", problems);
    ExpectFits<sScoreData>("Config/Score_data.csv", problems);
    ExpectFits<sRandomRewardData>("Config/RandomReward_data.csv", problems);
    ExpectFits<sAchievementData>("Config/Achievement_data.csv", problems);
    ExpectFits<sRewardData>("Config/Reward_data.csv", problems);
    ExpectFits<sMissionData>("Config/Mission_data.csv", problems);
    ExpectFits<sDailyRewardData>("Config/DailyReward_data.csv", problems);
    ExpectFits<sRankingData>("Config/Ranking_data.csv", problems);
    ExpectFits<sNameData>("Config/Name_data.csv", problems);
    ExpectFits<sWipeUpData>("Config/WipeUp_data.csv", problems);
    ExpectFits<sPlayerLimitData>(GPlayerLimit::kTablePath, problems);
    for (const auto& p : problems) ADD_FAILURE() << p;
    // Read again while the asset scope still stands; a table may fit its record and yet hold
    // limits of zero.
    GPlayerLimit::Reload();
    EXPECT_GT(GPlayerLimit::Get().wipeUpDailyLimit, 0);
    EXPECT_GT(GPlayerLimit::Get().freeDrawDailyLimit, 0);
    EXPECT_GT(GPlayerLimit::Get().missionRefreshDailyLimit, 0);
}

}  // namespace
