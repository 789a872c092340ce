// The goods prompt: one shared pop-up that confirms an offer (a good for gems, giving up the battle,
// leaving the game, the free gift before a stage, the defeat). It moves to whichever screen opens it.
#pragma once

#include <string>

#include "Layer/GBaseLayer.h"
#include "Layer/GScreenHelper.h"
#include "gx/ui.h"

class GPromptPayLayer : public GBaseLayer {
  public:
    static constexpr int kTag = 16;
    static constexpr int kZOrder = 1001;
    static constexpr int kPanelCount = 12;

    static GPromptPayLayer* create() { return gx::Make<GPromptPayLayer>(); }
    GPromptPayLayer() { SetTag(kTag); }
    void OnEnterStage() override;
    void OnExitStage() override;

    bool EnterNextScene() override { return true; }
    bool BackPreviousScene() override { return true; }

    void SetOffer(GBaseLayer* parent, int payTag) {
        parentLayer = parent;
        tag = payTag;
    }
    GBaseLayer* GetParentLayer() const { return parentLayer; }
    int GetPayTag() const { return tag; }

    void OpenPay();
    void Close();
    void ResumeGame();
    void PayByTag();
    void Cancel();
    void OpenPormpt(const std::string& gbkText);
    bool IsOpen() const { return Shown() && OnStage(); }

    // The panel name of a tag; null for a tag without a panel.
    static const char* PanelName(int payTag);
    gx::Control* GetButton(const std::string& name) const;

  protected:
    ~GPromptPayLayer() override;

  private:
    void Build();
    void SetButtons();
    void SetLabels();  // each offer's confirm label; the defeat prompt's single way on
    void OnButton(gx::Control& sender, gx::TouchKind kind);
    void ReportFailedLevel();

    GScreenScene view;                    // the scene, its touch layer, the root layout and the bound widgets
    gx::Control* confirmButtons[2] = {};  // "ok", "recevie"
    gx::Control* cancelButtons[2] = {};   // "return", "close"
    gx::Control* offerPanels[kPanelCount] = {};
    gx::Control* backdrops[3] = {};
    GBaseLayer* parentLayer = nullptr;  // not owned
    int tag = -1;
    gx::Control* background = nullptr;
    // The layout's own cells of "ok", "recevie" and "return", and where "return" sits.
    struct ButtonCells {
        std::string normal, pressed, disabled;
        void Keep(gx::Control* c);
        void Restore(gx::Control* c) const;
    };
    ButtonCells layoutCells[3];
    gx::Pt returnHome;
};
