// The pause pop-up over a paused battle: resume (after the countdown), give up, buy props for gems,
// switch sound on or off, open the help.
#pragma once

#include "Layer/GBaseLayer.h"
#include "Layer/GScreenHelper.h"
#include "gx/gx.h"

class GMainLayer;

class GPauseLayer : public GBaseLayer {
  public:
    static constexpr int kTag = 15;
    static constexpr int kZOrder = 1000;
    static constexpr int kHelpZOrder = 1031;

    static GPauseLayer* create() { return gx::Make<GPauseLayer>(); }
    GPauseLayer() { SetTag(kTag); }
    void OnEnterStage() override;
    void OnExitStage() override;
    // Opens the pause pop-up over the battle layer, creating it on first use.
    static void OpenOn(GMainLayer* battle);
    // The pause pop-up of a battle layer, or null.
    static GPauseLayer* Of(gx::Visual* battleLayer);

    bool EnterNextScene() override { return true; }
    bool BackPreviousScene() override { return true; }

    void SetBattleLayer(GMainLayer* layer) { battleLayer = layer; }
    void Open();
    void Close();
    void Return();
    void ChangeMusicState(bool restartMusic);
    void OpenHelpLayer();
    void ReturnToCover();
    bool IsMusicOn() const { return musicOn; }
    gx::Visual* GetHelpLayer() const { return helpLayer.get(); }
    gx::Puppet* GetIntroArmature() const { return introArmature; }
    gx::Puppet* GetIdleArmature(int i) const { return i == 0 ? idleArmatureA : idleArmatureB; }

  protected:
    ~GPauseLayer() override = default;

  private:
    enum { kLife, kPlaneHelp, kBlast, kEnergy, kContinue, kExit, kMusic, kUnMusic, kHelp, kButtonCount };
    void Build();
    void OnButton(gx::Control& sender, gx::TouchKind kind);
    void OnIntroClip(gx::ClipEvent e);
    void OpenPrompt(int tag);

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    gx::Control* background = nullptr;
    gx::Control* buttons[kButtonCount] = {};
    gx::Puppet* introArmature = nullptr;
    gx::Puppet* idleArmatureA = nullptr;
    gx::Puppet* idleArmatureB = nullptr;
    GMainLayer* battleLayer = nullptr;  // the owner (this pop-up is its child)
    bool musicOn = true;
    gx::Ptr<gx::Visual> helpLayer;
};
