// The generated stage maps read cleanly with the spawner: every map parses, every monster object names
// a row of the monster table, and every normal stage has its pass point.
#include <filesystem>

#include "game/battle/enemy_world.h"
#include "support/scopes.h"

namespace enemy_world {
namespace {

TEST(SpawnerContent, EveryGeneratedMapParsesAndNamesKnownMonsters) {
    namespace fs = std::filesystem;
    const fs::path maps = fs::path(SKYBOLT_ASSETS) / "Map";
    if (!fs::is_directory(maps) || !fs::exists(fs::path(SKYBOLT_ASSETS) / "Config/Monster_data.csv"))
        GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;

    gx::RigOptions opts;
    opts.assetRoot = SKYBOLT_ASSETS;
    opts.searchPaths = {"Map", "Config"};
    gx::TestRig rig(opts);
    test_support::SingletonsScope singletons;
    GGameManager* game = GSingleton<GGameManager>::Instance();
    game->Game_Init(eLoadStepTables);

    int stages = 0;
    for (const auto& entry : fs::directory_iterator(maps)) {
        if (entry.path().extension() != ".tmx") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        GRefreshManager* spawner = GSingleton<GRefreshManager>::Instance();
        spawner->Reset();
        ASSERT_TRUE(spawner->Init("Map/" + name));
        EXPECT_FALSE(spawner->GetRefreshEnemies().empty());
        for (const sRefreshEnemy& e : spawner->GetRefreshEnemies())
            EXPECT_NE(game->Get_EnemyPlaneData(e.id), nullptr) << "monster id " << e.id;
        if (name.rfind("stage_", 0) == 0) {
            ++stages;
            EXPECT_GT(spawner->GetPassPoint().y, 0) << "a stage needs its pass point";
        }
    }
    EXPECT_EQ(stages, 45);
}

}  // namespace
}  // namespace enemy_world
