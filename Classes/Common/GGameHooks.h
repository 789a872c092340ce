// Calls from the application frame into managers and screens that live in other folders.
//
// The frame cannot include those classes, so each owner plugs its function in here at start-up
// (a file-scope `static GAutoRegister reg([] { GameHooks().x = …; });` in its own .cpp; the game
// library is linked whole, so such registrations always run). An empty slot keeps the fallback
// written beside it.
#pragma once

#include <functional>

namespace gx {
class Visual;
}
class GBaseLayer;

struct GGameHooks {
    // ---- screens
    // GPayManager::OpenPromptPayLayer(tag, node) (empty: logged, nothing opens)
    std::function<void(int tag, gx::Visual* node)> payOpenPromptPayLayer;
    // GPayManager::ExitGameByZul(confirmed) (empty: logged, the game goes on)
    std::function<void(bool confirmed)> payExitGameByZul;
    // GCoverLayer::OpenPkNameLayer on the given cover layer (empty: nothing)
    std::function<void(GBaseLayer* cover)> coverOpenPkNameLayer;
    // A GGuideLayer for (owner, guide index), not yet added anywhere (empty: null)
    std::function<gx::Visual*(GBaseLayer* owner, int guideIndex)> createGuideLayer;
    // The help pop-up of the start screen (GHelpLayer).
    std::function<gx::Visual*(GBaseLayer* owner)> createHelpLayer;  // created, not yet added (empty: null)
    std::function<void(gx::Visual* help)> helpOpen;                 // GHelpLayer::Open
    std::function<void(gx::Visual* help)> helpReturn;               // GHelpLayer::Return
};

GGameHooks& GameHooks();

struct GAutoRegister {
    explicit GAutoRegister(void (*fn)()) { fn(); }
};
