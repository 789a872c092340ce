// The result panel of ten lottery draws: the prizes pop in one after another, 0.3 s apart.
#pragma once

#include <vector>

#include "Layer/GScreenHelper.h"
#include "gx/ui.h"

class GRandRwdPromptLayer : public GPopupLayer {
  public:
    static constexpr int kTag = 13;
    static constexpr int kResultSlots = 12;
    static constexpr int kPrizes = 14;

    static GRandRwdPromptLayer* create() { return gx::Make<GRandRwdPromptLayer>(); }
    GRandRwdPromptLayer() { SetTag(kTag); }
    void OnEnterStage() override;
    void OnExitStage() override;

    void Open() override;
    void Close() override;
    void Return() override { Close(); }
    // Shows the prize icons of the ids, in order, on the result slots.
    void StartActionByRandRwdIndex(const std::vector<int>& ids);

    // Read by tests.
    const std::vector<gx::Control*>& GetShownPrizes() const { return shownPrizes; }
    const std::vector<int>& GetDrawnIds() const { return drawnIds; }
    gx::Control* GetOkButton() const { return okButton; }

  protected:
    ~GRandRwdPromptLayer() override = default;

  private:
    void OnButton(gx::Control& sender, gx::TouchKind kind);
    void RemoveShownPrizes();

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    gx::Control* background = nullptr;
    gx::Control* okButton = nullptr;
    gx::Control* resultSlots[kResultSlots] = {};
    gx::Control* prizeTemplates[kPrizes] = {};
    gx::Visual* decorations[3] = {};
    std::vector<gx::Control*> shownPrizes;  // children of the result slots' parent
    std::vector<int> drawnIds;
    bool built = false;
};
