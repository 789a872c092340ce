// The tutorial overlay: one instruction panel and one button per tutorial step. Pressing the button
// closes the overlay, does what the step teaches (in battle: energy, wingman help, bomb; on the level
// select: the upgrade pop-up), records the step as done and plays the button sound. Each step shows
// until it is done, then never again.
#pragma once

#include <vector>

#include "Layer/GBaseLayer.h"
#include "Layer/GScreenHelper.h"
#include "gx/ui.h"

class GGuideLayer : public GBaseLayer {
  public:
    static constexpr int kSteps = 6;
    static constexpr int kZOrder = 100;

    static GGuideLayer* create() { return gx::Make<GGuideLayer>(); }
    bool Init() override;
    void OnEnterStage() override;
    void OnExitStage() override;

    bool EnterNextScene() override { return true; }
    bool BackPreviousScene() override { return true; }  // handled, nothing else

    void SetOwner(GBaseLayer* owner, int guideIndex) {
        ownerLayer = owner;
        this->guideIndex = guideIndex;
    }
    void Open();
    void Close();

    // The overlays on the stage now, in the order they arrived (the autoplay pilot looks here instead of
    // searching the whole node tree every frame).
    static const std::vector<GGuideLayer*>& OnStage();

    // Read by tests.
    gx::Control* GetButton(int k) const { return k >= 0 && k < kSteps ? buttons[k] : nullptr; }
    gx::Control* GetPanel(int k) const { return k >= 0 && k < kSteps ? panels[k] : nullptr; }
    int GetGuideIndex() const { return guideIndex; }

  protected:
    ~GGuideLayer() override;

  private:
    bool Build();
    void OnButton(gx::Control& sender, gx::TouchKind kind);
    static void RunStepAction(GBaseLayer* owner, int guideIndex);

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    gx::Control* background = nullptr;
    gx::Control* buttons[kSteps] = {};
    gx::Control* panels[kSteps] = {};
    GBaseLayer* ownerLayer = nullptr;  // not owned; the overlay's parent
    int guideIndex = 0;
    bool built = false;
    bool closed = false;
    bool inEnterStage = false;
};
