// Every change of screen goes through here: one scene per screen, one screen layer per scene.
//
// Each tag has its screen layer (the start screen, the cover, the level select, the challenge and
// endless screens, the results, the battle); RegisterLayer puts another factory in a tag's place
// (tests do, with screens of their own). A tag whose factory makes nothing is reported like a failed
// creation and leaves an empty scene.
#pragma once

#include "Common/GSingleton.h"
#include "gx/node.h"

class GBaseLayer;

enum eSceneTag {
    eSceneTagLogo = 0,
    eSceneTagCover = 1,
    eSceneTagSelectCheckPoints = 2,
    eSceneTagMatch = 3,
    eSceneTagEndlessReady = 4,
    eSceneTagWin = 5,
    eSceneTagMain = 6,
};

enum eChangeSceneEffectID {
    eChangeSceneEffectNone = -1,
    eChangeSceneEffectFade = 0,  // one second through black
};

class GSceneManager {
  public:
    static constexpr int kTeardownOrder = eTeardownSceneManager;
    using LayerFactory =
        GBaseLayer* (*)();  // the layer's create(): constructed, initialised, deferred; or null

    GSceneManager();
    virtual ~GSceneManager();

    static void RegisterLayer(int tag, LayerFactory factory);
    static LayerFactory GetLayerFactory(int tag);

    void Enter_Scene(eSceneTag tag);
    void Change_Scene(eSceneTag tag, eChangeSceneEffectID effect);
    void Init_Scene(gx::Stage* scene, int tag);

    GBaseLayer* Get_CurMainLayer() const;
    int Get_CurMainLayerTag() const;

    // The goods prompt while it is open over the screen (not owned).
    gx::Visual* GetOpenPrompt() const { return openPrompt; }
    void SetOpenPrompt(gx::Visual* prompt) { openPrompt = prompt; }
    // Clears the slot only if it still names this prompt (its exit and destruction paths).
    void ClearOpenPrompt(gx::Visual* prompt) {
        if (openPrompt == prompt) openPrompt = nullptr;
    }

    // Called by a screen layer as it is destroyed, so a later Get_CurMainLayer never dangles.
    void ForgetLayer(GBaseLayer* layer);

  private:
    GBaseLayer* currentLayer = nullptr;
    gx::Visual* openPrompt = nullptr;
};
