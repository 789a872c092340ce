// Both modes without stages, end to end on the headless rig with the generated content: from the
// cover into the run, the chained maps, the lost plane, the results, and back to the mode's screen
// with the best score (endless) or the better rank (challenge) recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "Common/Common.h"
#include "Common/GGameApp.h"
#include "Data/GPlayerLimit.h"
#include "Layer/GEndlessRdyLayer.h"
#include "Layer/GMainLayer.h"
#include "Layer/GMatchLayer.h"
#include "Layer/GPauseLayer.h"
#include "Layer/GStrongLayer.h"
#include "Layer/GWinLayer.h"
#include "Manager/GDropManager.h"
#include "Manager/GEffectManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GRankingManager.h"
#include "Manager/GRefreshManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "Object/GEnemyPlane.h"
#include "Object/GFriendPlane.h"
#include "Object/GSelfPlane.h"
#include "Object/GSelfPlaneWeapon.h"
#include "gx/rig.h"
#include "support/assets_scope.h"
#include "support/screen_world.h"

namespace {

bool HaveContent() {
    namespace fs = std::filesystem;
    return fs::exists(fs::path(SKYBOLT_ASSETS) / "Scene/scene_main.json") &&
           fs::exists(fs::path(SKYBOLT_ASSETS) / "Scene/scene_endless.json");
}

bool OnScreen(gx::Pt p) {
    return p.x >= 0 && p.x <= 480 && p.y >= 0 && p.y <= 800;
}

class ModeFlow : public test_support::ScreenWorld {
  protected:
    // The generated content, the clock fixed (the map draws seed from it).
    ModeFlow() : ScreenWorld(test_support::WorldOptions::Screens(1767000000, 250000), AllLoadSteps()) {}
    void SetUp() override {
        if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
        ScreenWorld::SetUp();
        Game();
        Save()->AddGuideByIndex(eGuideIndexAll);
        Save()->SavePropNum(ITEM_NUM_ENERGY, 999);  // charges absorb every hit until the test ends the run
        Save()->SavePropNum(ITEM_NUM_LIFE, 0);
    }
    // A number of the results screen's middle panel, -1 when the label is missing.
    int64_t WinNumber(const std::string& path) const {
        auto* d = dynamic_cast<gx::DigitLabel*>(rig->FindControl("layer_win/middle/" + path));
        return d ? std::atoll(d->Text().c_str()) : -1;
    }
    bool StepUntilScene(int tag, int frames) {
        for (int i = 0; i < frames && Tag() != tag; ++i) rig->Step();
        rig->Step();
        return Tag() == tag;
    }
    void FromCover(const char* button) {
        GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagCover, eChangeSceneEffectNone);
        rig->Step(12);
        ASSERT_TRUE(rig->TapControl(std::string("layer_cover/bottom/") + button));
        rig->Step(2);
    }
    // Plays the run, destroying what comes on screen, until a map of the wanted level ("map2L…")
    // has started; the levels met on the way, one digit per chained map.
    std::string PlayUntilMapLevel(char level, int maxFrames) {
        GRefreshManager* spawner = GSingleton<GRefreshManager>::Instance();
        GObjManager* objs = GSingleton<GObjManager>::Instance();
        std::string levels;
        int lastDistance = spawner->GetDistance();
        for (int frame = 0; frame < maxFrames; ++frame) {
            rig->Step();
            if (spawner->GetDistance() < lastDistance) {
                const std::string& map = spawner->GetMapName();
                levels += map.size() > 4 ? map[4] : '?';
                if (levels.back() == level) break;
            }
            lastDistance = spawner->GetDistance();
            for (GBaseObj* obj : objs->GetPlaneList()) {
                auto* plane = dynamic_cast<GEnemyPlane*>(obj);
                if (plane && !plane->IsDead() && OnScreen(plane->Pos()))
                    plane->BeHurtedHp(plane->GetHp() + 1);
            }
        }
        return levels;
    }
    // The plane is lost and the player declines to revive: the results follow in these modes.
    void LoseThePlane() {
        GMainLayer* battle = GMainLayer::Current();
        ASSERT_NE(battle, nullptr);
        ASSERT_NE(battle->GetPlayer(), nullptr);
        battle->GetPlayer()->Die();
        rig->Step();
        ASSERT_TRUE(rig->TapControl("layer_promptPay/prompt/return"));
        ASSERT_TRUE(StepUntilScene(eSceneTagWin, 10));
    }
    template <class T>
    T* Screen() const {
        return dynamic_cast<T*>(GSingleton<GSceneManager>::Instance()->Get_CurMainLayer());
    }
};

TEST_F(ModeFlow, AnEndlessRunChainsMapsThroughTheThreeLevelsAndKeepsItsBestScore) {
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    ASSERT_EQ(save->bestEndlessScore, 0);
    FromCover("foreveBattle");
    ASSERT_EQ(Tag(), eSceneTagEndlessReady);
    ASSERT_TRUE(rig->TapControl("layer_endless/bottom/battle"));
    ASSERT_TRUE(StepUntilScene(eSceneTagMain, 120));
    const sCheckPointsData* row = GSingleton<GGameManager>::Instance()->Get_SctCheckPointsData();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->id, 102001);
    EXPECT_EQ(GSingleton<GRefreshManager>::Instance()->GetMapName(), row->mapFile);

    const std::string levels = PlayUntilMapLevel('3', 60 * 60 * 20);
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.back(), '3') << levels;
    EXPECT_NE(levels.find('1'), std::string::npos) << levels;
    EXPECT_NE(levels.find('2'), std::string::npos) << levels;
    EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end())) << levels;  // the levels only climb
    EXPECT_GT(GSingleton<GObjManager>::Instance()->GetEnemyScore(), 0);

    LoseThePlane();
    GWinLayer* win = Screen<GWinLayer>();
    ASSERT_NE(win, nullptr);
    const int64_t runScore = win->GetScore().endlessRunScore;
    ASSERT_GT(runScore, 0);
    EXPECT_EQ(save->bestEndlessScore, runScore);
    EXPECT_EQ(rig->Store().GetInt("endless_score"), runScore);
    rig->Step(200);
    // A new record: "最高得分" beside "新纪录！" shows the best the player now holds.
    EXPECT_EQ(win->GetGradeArmature()->ClipIndex() % 9, 1);
    EXPECT_EQ(WinNumber("foreveBattle/highScoreNum"), runScore);
    EXPECT_EQ(WinNumber("foreveBattle/scoreNum"), runScore);
    ASSERT_TRUE(rig->TapControl("layer_win/close"));
    ASSERT_TRUE(StepUntilScene(eSceneTagEndlessReady, 10));
    EXPECT_NE(Screen<GEndlessRdyLayer>(), nullptr);
    auto* best = dynamic_cast<gx::DigitLabel*>(rig->FindControl("layer_endless/middle/bestScore"));
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->Text(), std::to_string(runScore));
}

TEST_F(ModeFlow, AChallengeRunMovesThePlayerUpTheLadder) {
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    save->SetPkName("Me");
    GSingleton<GRankingManager>::Instance()->InitRankingDataSelf();
    const int startRank = save->pkRankingIndex;
    FromCover("pkBattle");
    ASSERT_EQ(Tag(), eSceneTagMatch);
    ASSERT_EQ(Screen<GMatchLayer>()->GetSelfRow(), 5);
    ASSERT_TRUE(rig->TapControl("layer_match/bottom/battle"));
    ASSERT_TRUE(StepUntilScene(eSceneTagMain, 120));
    EXPECT_EQ(GSingleton<GGameManager>::Instance()->Get_SctCheckPointsData()->id, 101001);

    PlayUntilMapLevel('1', 60 * 60 * 5);
    LoseThePlane();
    GWinLayer* win = Screen<GWinLayer>();
    ASSERT_NE(win, nullptr);
    const int64_t score = win->GetScore().challengeScore;
    ASSERT_GT(score, 0);
    GRankingManager* ranking = GSingleton<GRankingManager>::Instance();
    const int newRank = ranking->GetRankingIndexByScroe(static_cast<int>(score));
    ASSERT_LT(newRank, startRank);
    EXPECT_EQ(save->pkRankingIndex, newRank);
    EXPECT_EQ(save->pkScore, score);
    EXPECT_EQ(rig->Store().GetInt("pk_rankingIndex"), newRank);
    rig->Step(200);
    // "本次排名" and "最高排名" both show the rank just won, not the old, worse one.
    EXPECT_EQ(WinNumber("pkBattle/nNum"), newRank);
    EXPECT_EQ(WinNumber("pkBattle/highNNum"), newRank);
    ASSERT_TRUE(rig->TapControl("layer_win/close"));
    ASSERT_TRUE(StepUntilScene(eSceneTagMatch, 10));
    GMatchLayer* match = Screen<GMatchLayer>();
    ASSERT_NE(match, nullptr);
    ASSERT_GE(match->GetSelfRow(), 0);
    const sUIRankingData* self = match->GetRowEntry(match->GetSelfRow());
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->rankIndex, newRank);
    EXPECT_EQ(self->score, score);
    // Five rivals just above the new rank, all saved.
    for (int r = std::max(1, newRank - 5); r < newRank; ++r) {
        EXPECT_NE(save->GetPkOthersRankingData(r), nullptr) << r;
    }
}

}  // namespace
