// The real content: launch, the loading steps on the start screen, one tap to the cover.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/GGameApp.h"
#include "Layer/GLogoLayer.h"
#include "Manager/GGameManager.h"
#include "Manager/GSceneManager.h"
#include "gx/assets.h"
#include "gx/rig.h"
#include "support/scopes.h"

namespace {

TEST(RealLaunch, LaunchLoadsAndOneTapOpensTheCover) {
    if (!gx::Assets::Exists(std::string(SKYBOLT_ASSETS) + "/Scene/scene_logo.json"))
        GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
    // Declared outside the inner block, so the rig is destroyed first and the singletons it drives
    // are still there while it goes down.
    test_support::SingletonsScope singletons;
    {
        gx::RigOptions o;
        o.assetRoot = SKYBOLT_ASSETS;
        gx::TestRig rig(o);
        rig.Launch(GGameApp::Get());
        // Looks the layer up again on every call, because the current main layer changes as scenes
        // change; the cast gives null when it is some other layer.
        auto logo = [] {
            return dynamic_cast<GLogoLayer*>(GSingleton<GSceneManager>::Instance()->Get_CurMainLayer());
        };
        int frames = 0;
        // Stops at the first frame that waits for a tap, or after 600 frames, so a stuck load
        // fails the asserts below instead of hanging.
        for (; frames < 600 && !(logo() && logo()->GetLogoState() == GLogoLayer::eLogoStateWaitTap); ++frames)
            rig.Step();
        ASSERT_NE(logo(), nullptr);
        ASSERT_EQ(logo()->GetLogoState(), GLogoLayer::eLogoStateWaitTap) << "after " << frames << " frames";
        rig.Tap({240, 300});
        rig.Step(2);
        ASSERT_NE(rig.Current(), nullptr);
        EXPECT_EQ(rig.Current()->Tag(), eSceneTagCover);
        std::vector<std::string> steps;
        // The prefix is 15 characters long, so the text from there to the next space is the step:
        // "Game_Init step 555555 ..." gives "555555". Order and repeats are kept for the
        // comparison.
        for (const auto& l : rig.Logs())
            if (l.rfind("Game_Init step ", 0) == 0) steps.push_back(l.substr(15, l.find(' ', 15) - 15));
        EXPECT_EQ(steps,
                  (std::vector<std::string>{"2", "0", "1", "3", "555555", "555555", "6", "4", "5", "7"}));
        // The tables of step 0 are there.
        GGameManager* gm = GSingleton<GGameManager>::Instance();
        EXPECT_NE(gm->Get_CheckPointsData(100001), nullptr);
        EXPECT_NE(gm->Get_CheckPointsData(101001), nullptr);
        EXPECT_NE(gm->Get_CheckPointsData(102001), nullptr);
        EXPECT_GT(gm->Get_EnemyBltUnionDataByIndex(1)->GetNumRows(), 0u);
        // Nothing the loading steps name is missing from the content.
        for (const auto& l : rig.Logs()) {
            EXPECT_EQ(l.find("cannot read"), std::string::npos) << l;
            EXPECT_EQ(l.find("no skeletal"), std::string::npos) << l;
            EXPECT_EQ(l.find("DBCStorage"), std::string::npos) << l;
        }
    }
}

}  // namespace
