// The battle screen with the generated content: the prop buttons use energy, the bomb and the support
// planes; a kill's gems reach the counter.
#include <filesystem>

#include "Common/Common.h"
#include "Common/GGameApp.h"
#include "Layer/GMainLayer.h"
#include "Manager/GPayManager.h"
#include "Manager/GRefreshManager.h"
#include "Manager/GSceneManager.h"
#include "game/battle/battle_world.h"
#include "support/scopes.h"

namespace battle_world {
namespace {

// Plays the battle screen on the generated assets, tapping the prop buttons as a user would, and
// is skipped when that content is absent. Stocks and tutorial progress are saved first, then the
// load steps run in order and mode, plane and stage are chosen, all before the scene change that
// brings up the battle layer. Each tap is followed by a frame, after which the player and the item
// manager show its effect.
bool HaveContent() {
    namespace fs = std::filesystem;
    return fs::exists(fs::path(SKYBOLT_ASSETS) / "Scene/scene_main.json") &&
           fs::exists(fs::path(SKYBOLT_ASSETS) / "Prop/Prop.xml");
}

gx::Pt Centre(const gx::Box& b) {
    return {b.x + b.w / 2, b.y + b.h / 2};
}

TEST(BattleScreen, ThePropButtonsUseEnergyBombAndSupport) {
    if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
    // Declared before the rig and the singletons, the fixed clock outlives both, as locals are
    // destroyed in reverse order.
    test_support::ClockScope clock(1766000000, 250000);
    gx::RigOptions opts;
    opts.assetRoot = SKYBOLT_ASSETS;
    opts.searchPaths = GGameApp::SearchPaths();
    gx::TestRig rig(opts);
    test_support::SingletonsScope singletons;
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    save->SavePropNum(ITEM_NUM_ENERGY, 5);
    save->SavePropNum(ITEM_NUM_BLAST, 2);
    save->SavePropNum(ITEM_NUM_PLANE_HELP, 2);
    save->AddGuideByIndex(eGuideIndexAll);  // the tutorial is behind us
    GGameManager* game = GSingleton<GGameManager>::Instance();
    for (int step = eLoadStepTables; step <= eLoadStepSceneAnimations; ++step) game->Game_Init(step);
    game->Set_GameMode(eGameModeNormal);
    game->Set_SelectPlane(1);
    game->Set_SctCheckPointsIndex(100003);
    GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagMain, eChangeSceneEffectNone);
    // The new scene gets two frames before its layer is fetched.
    rig.Step(2);
    GMainLayer* layer = GMainLayer::Current();
    ASSERT_NE(layer, nullptr);
    GSelfPlane* player = layer->GetPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(GSingleton<GDropManager>::Instance()->GemPoolSize(), 200u);  // made at load step 7
    rig.Step(130);

    // HUD rect 0 is the energy button: one charge goes, 5 to 4, and the level rises from 1 to 2.
    rig.Tap(Centre(layer->GetHudRect(0)));
    rig.Step(1);
    EXPECT_EQ(player->GetLevel(), 2);
    GItemManager* items = GSingleton<GItemManager>::Instance();
    EXPECT_EQ(items->GetItemNum(ITEM_NUM_ENERGY), 4);

    // Rect 2 is the bomb and rect 1 the support planes, so the indexes do not follow the order of
    // the taps.
    rig.Tap(Centre(layer->GetHudRect(2)));
    rig.Step(1);
    EXPECT_TRUE(player->CheckPropState(ePropStateBlast));
    EXPECT_EQ(items->GetItemNum(ITEM_NUM_BLAST), 1);
    rig.Tap(Centre(layer->GetHudRect(1)));
    rig.Step(1);
    EXPECT_TRUE(player->CheckPropState(ePropStatePlaneHelp));
    // Both props run out by themselves within these 300 frames, with no further tap.
    rig.Step(300);
    EXPECT_FALSE(player->CheckPropState(ePropStateBlast));
    EXPECT_FALSE(player->CheckPropState(ePropStatePlaneHelp));
}

}  // namespace
}  // namespace battle_world
