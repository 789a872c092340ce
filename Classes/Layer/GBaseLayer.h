// Base of every screen and pop-up: the back and menu keys and the shared-display refresh.
//
// A main screen is the one layer of its scene; its tag is its eSceneTag (0 … 6). Pop-ups are child
// layers of a main screen (tag above 6 or none). When the game has ended, the destruction of a main
// screen layer runs the game manager's teardown (once).
#pragma once

#include "Common/GameDefine.h"
#include "gx/node.h"

class GBaseLayer : public gx::InputNode {
  public:
    GBaseLayer();

    // Engine key callbacks.
    void OnBack() override;  // BackPreviousScene while touches are dispatched, on main screens only
    void OnMenu() override;  // ignored

    virtual bool EnterNextScene() = 0;
    // Close an open pop-up or leave for the previous screen; whether the key was handled.
    virtual bool BackPreviousScene() = 0;
    // Refresh the displays named by the eUpdateInfo bits; the base version does nothing.
    virtual void UpdateInformation(int updateInfo);
    // A video counter this screen stepped (`done`: it reached its goal) shows its new state; the base
    // version does nothing.
    virtual void RefreshAfterVideo(int videoIndex, bool done) {}

    static bool IsScreenTag(int tag) { return tag >= 0 && tag <= 6; }

  protected:
    ~GBaseLayer() override;
};
