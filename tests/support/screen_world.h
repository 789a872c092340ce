// The world of the screen tests: the generated content, the game's loading steps run on first use, and
// the few moves every screen test makes (open a screen, read the current one, look for a text).
#pragma once

#include <utility>
#include <string>
#include <vector>

#include "Common/GPromptText.h"
#include "Common/GSingleton.h"
#include "Manager/GGameManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "gx/gx.h"
#include "support/world.h"

namespace test_support {

// Whether a prompt text below the node reads `utf8`.
inline bool FindPrompt(gx::Visual* node, const std::string& utf8) {
    if (!node) return false;
    if (auto* p = dynamic_cast<GPromptText*>(node); p && p->Text() == utf8) return true;
    for (gx::Visual* k : node->Kids())
        if (FindPrompt(k, utf8)) return true;
    return false;
}

// The first node of type T below the node (the node itself included).
template <class T>
T* FindKid(gx::Visual* node) {
    if (!node) return nullptr;
    if (auto* t = dynamic_cast<T*>(node)) return t;
    for (gx::Visual* k : node->Kids())
        if (T* t = FindKid<T>(k)) return t;
    return nullptr;
}

class ScreenWorld : public World {
  protected:
    ScreenWorld(WorldOptions o, std::vector<int> steps) : World(std::move(o)), gameSteps(std::move(steps)) {}

    // The game manager, its loading steps run the first time it is asked for.
    GGameManager* Game() {
        GGameManager* g = GSingleton<GGameManager>::Instance();
        if (!gameLoaded) {
            for (int step : gameSteps) g->Game_Init(step);
            gameLoaded = true;
        }
        return g;
    }
    static GSaveManager* Save() { return GSingleton<GSaveManager>::Instance(); }
    // Changes to the screen without a transition and lets it build.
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

    // Every loading step, in the loading screen's order.
    static std::vector<int> AllLoadSteps() {
        std::vector<int> steps;
        for (int step = eLoadStepTables; step <= eLoadStepSceneAnimations; ++step) steps.push_back(step);
        return steps;
    }

  private:
    std::vector<int> gameSteps;
    bool gameLoaded = false;
};

}  // namespace test_support
