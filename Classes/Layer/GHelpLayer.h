// The help pop-up of the start screen and the pause pop-up: three pages (settings, introduction,
// about) chosen by three tabs. Every opening starts on the introduction page; closing only hides it.
#pragma once

#include "Layer/GScreenHelper.h"
#include "gx/puppet.h"
#include "gx/ui.h"

enum eLayerHelpSctIndex {
    eLayerHelpSctSetting = 0,
    eLayerHelpSctIntroduce = 1,
    eLayerHelpSctAbout = 2,
};

class GHelpLayer : public GPopupLayer {
  public:
    static constexpr int kTag = ePopupTagHelp;
    static constexpr int kZOrder = kPopupZDailyHelp;
    static constexpr int kPages = 3;

    static GHelpLayer* create() { return gx::Make<GHelpLayer>(); }
    GHelpLayer() { SetTag(kTag); }
    void OnEnterStage() override;
    void OnExitStage() override;

    void Open() override;
    void Close() override;
    void Return() override;
    void PlayAction();
    void SctHelpIndex(int index);

    // Read by tests.
    int GetShownPage() const { return shownPage; }
    gx::Control* GetTab(int i) const { return i >= 0 && i < kPages ? tabButtons[i] : nullptr; }
    gx::Control* GetPage(int i) const { return i >= 0 && i < kPages ? pages[i] : nullptr; }
    gx::Control* GetCloseButton() const { return closeButton; }

  protected:
    ~GHelpLayer() override = default;

  private:
    void Build();
    void OnButton(gx::Control& sender, gx::TouchKind kind);

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    gx::Control* background = nullptr;
    gx::Control* closeButton = nullptr;
    gx::Control* tabButtons[kPages] = {};
    gx::Control* pages[kPages] = {};
    gx::Puppet* decoration = nullptr;
    int shownPage = -1;
    bool built = false;
};
