// Shared set-up of the countdown, tutorial, help and wipe-up tests: the generated content, a fresh
// save in memory, a fixed clock, and every link and hook the real game fills at start-up.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Common/Common.h"
#include "Common/GGameApp.h"
#include "Common/GPromptText.h"
#include "Data/GPlayerLimit.h"
#include "Layer/GGuideLayer.h"
#include "Layer/GHelpLayer.h"
#include "Layer/GMainLayer.h"
#include "Layer/GPauseLayer.h"
#include "Layer/GScreenHelper.h"
#include "Layer/GStrongLayer.h"
#include "Layer/GWipeUpLayer.h"
#include "Manager/GDropManager.h"
#include "Manager/GEffectManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GRefreshManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "Manager/GWipeUpManager.h"
#include "Object/GFriendPlane.h"
#include "Object/GSelfPlaneWeapon.h"
#include "gx/gx.h"
#include "gx/rig.h"
#include "support/world.h"

namespace menu_world {

constexpr int64_t kNow = 1767000000;

inline bool HaveContent() {
    namespace fs = std::filesystem;
    return fs::exists(fs::path(SKYBOLT_ASSETS) / "Scene/scene_sweeping.json") &&
           fs::exists(fs::path(SKYBOLT_ASSETS) / "Scene/Layer_guide_1.ExportJson");
}

inline bool FindPrompt(gx::Visual* node, const std::string& utf8) {
    if (!node) return false;
    if (auto* p = dynamic_cast<GPromptText*>(node); p && p->Text() == utf8) return true;
    for (gx::Visual* k : node->Kids())
        if (FindPrompt(k, utf8)) return true;
    return false;
}

template <class T>
T* FindKid(gx::Visual* node) {
    if (!node) return nullptr;
    if (auto* t = dynamic_cast<T*>(node)) return t;
    for (gx::Visual* k : node->Kids())
        if (T* t = FindKid<T>(k)) return t;
    return nullptr;
}

class Fixture : public test_support::World {
  protected:
    Fixture() : World(Options()) {}
    // The generated content, a fresh save in memory, the clock at kNow.
    static test_support::WorldOptions Options() {
        test_support::WorldOptions o = test_support::WorldOptions::Content();
        o.clock = kNow;
        o.clockMicros = 250000;
        return o;
    }
    void SetUp() override {
        if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
        World::SetUp();
        GPlayerLimit::Reload();
        // Today's login reward is taken, so the cover shows no login pop-up over these screens.
        GSingleton<GSaveManager>::Instance()->conRewardTime = kNow;
    }
    void TearDown() override {
        if (!rig) return;
        World::TearDown();
        GPlayerLimit::Reload();
        gx::Prefs::Get().UseMemory();
    }

    GGameManager* Game() {
        GGameManager* g = GSingleton<GGameManager>::Instance();
        if (!loaded) {
            for (int step = eLoadStepTables; step <= eLoadStepSceneAnimations; ++step) g->Game_Init(step);
            loaded = true;
        }
        return g;
    }
    static GSaveManager* Save() { return GSingleton<GSaveManager>::Instance(); }
    static GWipeUpManager* WipeUp() { return GSingleton<GWipeUpManager>::Instance(); }
    static int Stock(int index) { return GScreenHelper::GetItemNum(index); }
    void Open(eSceneTag tag) {
        GSingleton<GSceneManager>::Instance()->Change_Scene(tag, eChangeSceneEffectNone);
        rig->Step(2);
    }
    int Tag() const { return rig->Current() ? rig->Current()->Tag() : -1; }
    template <class T>
    T* Screen() const {
        return dynamic_cast<T*>(GSingleton<GSceneManager>::Instance()->Get_CurMainLayer());
    }
    bool Prompted(const std::string& utf8) const { return FindPrompt(rig->Current(), utf8); }
    bool TapOn(gx::Control* c) {
        if (!c) return false;
        rig->Tap(c->WorldPos());
        rig->Step(1);
        return true;
    }
    int ButtonSounds() const {
        int n = 0;
        for (const auto& c : rig->Audio().Calls()) n += c == "PlayCue Eft_button.ogg";
        return n;
    }
    // The daily limit as the player-limits table gives it.
    void SetDailyLimit(int limit) {
        gx::Assets::PutVirtual(
            "Config/PlayerLimit_data.csv",
            "INT,INT,INT,INT,INT,INT,INT\n"
            "id,selector,extraScorePercent,extraGemPercent,wipeUpDailyLimit,freeDrawDailyLimit,"
            "missionRefreshDailyLimit\n"
            "100,0,0,0," +
                std::to_string(limit) + ",1,3\n");
        GPlayerLimit::Reload();
    }

    bool loaded = false;
};

}  // namespace menu_world
