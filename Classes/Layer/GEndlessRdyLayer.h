// The endless start screen: the best endless score, the gem balance, props bought for gems before the run,
// the upgrade pop-up, and the way into an endless run. Reached from the cover and after every endless run.
#pragma once

#include "Layer/GBaseLayer.h"
#include "Layer/GScreenHelper.h"
#include "Manager/GSceneManager.h"

class GStrongLayer;

class GEndlessRdyLayer : public GBaseLayer {
  public:
    static constexpr int kPropTags[4] = {7, 8, 9, 6};  // planeHelp, blast, energy, life

    static GEndlessRdyLayer* create() { return gx::Make<GEndlessRdyLayer>(); }
    GEndlessRdyLayer() { SetTag(eSceneTagEndlessReady); }
    void OnEnterStage() override;
    void OnExitStage() override;

    bool EnterNextScene() override;
    bool BackPreviousScene() override;
    void UpdateInformation(int updateInfo) override;

    void InitData();
    void OpenStrongLayer();
    void ShowGemNum();
    void ShowBestScore();

    // Read by tests.
    GStrongLayer* GetStrongLayer() const { return strongLayer; }
    gx::Puppet* GetIntroArmature() const { return introArmature; }
    gx::Puppet* GetIdleArmature(int i) const { return i == 0 ? idleArmatureA : idleArmatureB; }

  protected:
    ~GEndlessRdyLayer() override = default;

  private:
    void BuildScene();
    void OnButton(gx::Control& sender, gx::TouchKind kind);
    void OnIntroClip(gx::Puppet& p, gx::ClipEvent e);

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    gx::Control* strongButton = nullptr;
    gx::Control* battleButton = nullptr;
    gx::Control* propButtons[4] = {};  // planeHelp, blast, energy, life
    gx::Control* gemPanel = nullptr;
    gx::Control* returnButton = nullptr;
    gx::Puppet* introArmature = nullptr;
    gx::Puppet* idleArmatureA = nullptr;
    gx::Puppet* idleArmatureB = nullptr;
    gx::Control* gemLabel = nullptr;
    gx::Control* bestScoreLabel = nullptr;  // "bestScore" of "middle", where the layout has one
    GStrongLayer* strongLayer = nullptr;    // a child of this screen, made on first use
};
