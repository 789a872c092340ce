// Shared set-up of the pause, goods, counters and upgrade tests: the generated content on the headless
// rig, every loading step, and small helpers to reach a battle, tap widgets and read floating texts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/Common.h"
#include "Common/GGameApp.h"
#include "Common/GPromptText.h"
#include "Layer/GCoverLayer.h"
#include "Layer/GMainLayer.h"
#include "Layer/GPauseLayer.h"
#include "Layer/GPromptPayLayer.h"
#include "Layer/GStrongLayer.h"
#include "Manager/GDropManager.h"
#include "Manager/GEffectManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "Manager/GStrongManager.h"
#include "Manager/GVideoManager.h"
#include "Object/GBaseObj.h"
#include "Object/GFriendPlane.h"
#include "Object/GSelfPlane.h"
#include "Object/GSelfPlaneWeapon.h"
#include "gx/gx.h"
#include "gx/rig.h"
#include "support/world.h"

namespace battle_screens {

inline bool HaveContent() {
    namespace fs = std::filesystem;
    return fs::exists(fs::path(SKYBOLT_ASSETS) / "Scene/scene_promptPay.json") &&
           fs::exists(fs::path(SKYBOLT_ASSETS) / "Scene/scene_main.json");
}

// Every floating text below `node`, as UTF-8.
inline void CollectTexts(gx::Visual* node, std::vector<std::string>& out) {
    if (!node) return;
    if (auto* t = dynamic_cast<GPromptText*>(node)) out.push_back(t->Text());
    for (gx::Visual* k : node->Kids()) CollectTexts(k, out);
}

// The text of a text or digit label; "<none>" for anything else.
inline std::string LabelText(gx::Control* c) {
    if (auto* t = dynamic_cast<gx::TextLabel*>(c)) return t->Text();
    if (auto* d = dynamic_cast<gx::DigitLabel*>(c)) return d->Text();
    return "<none>";
}

class Content : public test_support::World {
  protected:
    Content() : World(Options()) {}
    // The generated content after every loading step, the tutorials done: every prop button acts.
    static test_support::WorldOptions Options() {
        test_support::WorldOptions o = test_support::WorldOptions::Content();
        o.tutorialDone = true;
        for (int step = eLoadStepTables; step <= eLoadStepSceneAnimations; ++step)
            o.loadSteps.push_back(step);
        return o;
    }
    void SetUp() override {
        if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
        World::SetUp();
        game = GSingleton<GGameManager>::Instance();
        save = GSingleton<GSaveManager>::Instance();
        pay = GSingleton<GPayManager>::Instance();
        save->conRewardTime = Common::GetCurTimeBySecond();  // today's login reward is taken
        rig->ClearLogs();
    }

    static GItemManager* Items() { return GSingleton<GItemManager>::Instance(); }
    void SetStock(int index, int n) { Items()->AddItemNum(index, n - Items()->GetItemNum(index), true); }
    int Stock(int index) const { return GPayManager::GetItemNum(index); }
    int SavedStock(int index) const { return rig->Store().GetInt(GSaveManager::kPropKeys[index], -1); }

    // Opens the battle of a stage (100000 + n for normal stages) and runs it past the opening.
    GMainLayer* StartBattle(int stageId, int mode = eGameModeNormal, int frames = 125) {
        game->Set_GameMode(mode);
        game->Set_SelectPlane(1);
        game->Set_SctCheckPointsIndex(stageId);
        if (mode == eGameModeEndless) game->Set_SctCheckPointsEndless();
        EXPECT_NE(game->Get_SctCheckPointsData(), nullptr);
        GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagMain, eChangeSceneEffectNone);
        rig->Step(1);
        GMainLayer* battle = GMainLayer::Current();
        EXPECT_NE(battle, nullptr);
        if (!battle) return nullptr;
        while (battle->GetFrameCount() < frames && !battle->IsPaused()) rig->Step(1);
        return battle;
    }

    void OpenScreen(eSceneTag tag) {
        GSingleton<GSceneManager>::Instance()->Change_Scene(tag, eChangeSceneEffectNone);
        rig->Step(2);
    }

    GBaseLayer* CurrentScreen() const { return GSingleton<GSceneManager>::Instance()->Get_CurMainLayer(); }
    int SceneTag() const { return rig->Current() ? rig->Current()->Tag() : -1; }

    GPromptPayLayer* Prompt() const { return pay->GetPromptPayLayer(); }
    bool PromptOpen() const { return GSingleton<GSceneManager>::Instance()->GetOpenPrompt() != nullptr; }

    // Taps a widget of a layer by name; false when it is missing.
    bool TapIn(gx::Visual* layer, const std::string& name) {
        gx::Control* c = FindIn(layer, name);
        if (!c) return false;
        rig->Tap(c->WorldPos());
        rig->Step(1);
        return true;
    }
    static gx::Control* FindIn(gx::Visual* node, const std::string& name) {
        if (!node) return nullptr;
        if (auto* ui = dynamic_cast<gx::UiRoot*>(node))
            if (gx::Control* c = ui->Find(name)) return c;
        for (gx::Visual* k : node->Kids())
            if (gx::Control* c = FindIn(k, name)) return c;
        return nullptr;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        CollectTexts(CurrentScreen(), out);
        return out;
    }
    bool Showed(const char* gbk) const {
        for (const auto& t : Texts())
            if (t == Common::a2u(gbk)) return true;
        return false;
    }

    GGameManager* game = nullptr;
    GSaveManager* save = nullptr;
    GPayManager* pay = nullptr;
};

// GBK texts the goods show.
inline const char* kBought = "\xb9\xba\xc2\xf2\xb3\xc9\xb9\xa6";   // 购买成功
inline const char* kNoGems = "\xb1\xa6\xca\xaf\xb2\xbb\xd7\xe3";   // 宝石不足
inline const char* kWatched = "\xb9\xdb\xbf\xb4\xb3\xc9\xb9\xa6";  // 观看成功

}  // namespace battle_screens
