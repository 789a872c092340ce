// The start screen: runs the loading steps over its first frames, then leaves for the cover on a tap.
#pragma once

#include "Layer/GBaseLayer.h"
#include "Layer/GScreenHelper.h"
#include "gx/puppet.h"
#include "gx/ui.h"

class GLogoLayer : public GBaseLayer {
  public:
    // None is -1, outside the 0 to 3 run of the real states, and is what logoState holds until
    // something sets it.
    enum eLogoState {
        eLogoStateNone = -1,
        eLogoStateAnimating = 0,
        eLogoStateLoading = 1,
        eLogoStateWaitTap = 2,
        eLogoStateLeaving = 3,
    };

    static GLogoLayer* create() { return gx::Make<GLogoLayer>(); }
    bool Init() override;
    void OnEnterStage() override;
    void OnExitStage() override;

    bool EnterNextScene() override;
    bool BackPreviousScene() override;

    void OpenHelpLayer();
    void ChangeMusicState();
    void EndLogo();
    void Tick(float dt);

    int GetLogoState() const { return logoState; }
    int GetLoadFrameCount() const { return loadFrameCount; }
    bool IsMusicOn() const { return musicOn; }
    gx::Visual* GetHelpLayer() const { return helpLayer.get(); }

  protected:
    // Protected, so code outside the class hierarchy can neither delete a layer nor hold one on
    // the stack; instances have to live on the heap.
    ~GLogoLayer() override;

  private:
    void OnButton(gx::Control& sender, gx::TouchKind kind);
    void OnLayout(gx::Control& sender, gx::TouchKind kind);
    void OnLogoClip(gx::Puppet& puppet, gx::ClipEvent event);
    void BuildScene();

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    // Each slot starts null, so an index says nothing about whether its widget was found; test the
    // pointer before using it.
    gx::Control* buttons[5] = {nullptr, nullptr, nullptr, nullptr,
                               nullptr};  // music, unmusic, help, moreGame, —
    int logoState = eLogoStateNone;
    int loadFrameCount = 0;
    gx::Puppet* logoArmature = nullptr;
    bool musicOn = true;
    // A holding pointer, unlike the bare ones above: detaching the help screen does not by itself
    // end this layer's hold on it.
    gx::Ptr<gx::Visual> helpLayer;  // also a child while shown
};
