// The wipe-up result pop-up of the level select: one picture per reward just granted, with its
// amount, popping in 0.3 s apart over a dimmed screen, and "ok" to close. It grants nothing itself.
#pragma once

#include <vector>

#include "Layer/GScreenHelper.h"
#include "Manager/GWipeUpManager.h"
#include "gx/puppet.h"
#include "gx/ui.h"

class GWipeUpLayer : public GPopupLayer {
  public:
    static constexpr int kTag = ePopupTagWipeUp;
    static constexpr int kSlots = 12;
    static constexpr int kRewards = 5;
    static constexpr int kDecorations = 3;

    static GWipeUpLayer* create() { return gx::Make<GWipeUpLayer>(); }
    GWipeUpLayer() { SetTag(kTag); }
    void OnEnterStage() override;
    void OnExitStage() override;

    void Open() override;
    void Close() override;
    void Return() override;
    void PlayAction();
    void InitData() {}
    void SetElementData(const std::vector<sWipeUpElementData>& list);
    void CheckPosition(int i, const sWipeUpElementData& entry);

    // The picture (0 … 4, "element01" … "element05") of a reward type, or -1.
    static int PictureOfType(int type);

    // Read by tests.
    gx::Control* GetRewardImage(int k) const { return k >= 0 && k < kRewards ? rewardImages[k] : nullptr; }
    gx::DigitLabel* GetRewardLabel(int k) const { return k >= 0 && k < kRewards ? rewardLabels[k] : nullptr; }
    gx::Control* GetSlotImage(int k) const { return k >= 0 && k < kSlots ? slotImages[k] : nullptr; }
    gx::Control* GetOkButton() const { return okButton; }

  protected:
    ~GWipeUpLayer() override = default;

  private:
    void Build();
    void OnButton(gx::Control& sender, gx::TouchKind kind);

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    gx::Control* background = nullptr;
    gx::Control* okButton = nullptr;
    gx::Control* slotImages[kSlots] = {};
    gx::Control* rewardImages[kRewards] = {};
    gx::Puppet* decorations[kDecorations] = {};
    gx::DigitLabel* rewardLabels[kRewards] = {};
    bool built = false;
};
