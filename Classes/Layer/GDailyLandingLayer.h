// The daily login pop-up of the cover: the seven days of the login streak with a marker on today's
// day and one button that collects today's reward (which also starts the new game day) and closes.
// It cannot be dismissed without collecting.
#pragma once

#include "Layer/GScreenHelper.h"
#include "gx/ui.h"

class GDailyLandingLayer : public GPopupLayer {
  public:
    static constexpr int kTag = 7;
    static constexpr int kDays = 7;

    static GDailyLandingLayer* create() { return gx::Make<GDailyLandingLayer>(); }
    GDailyLandingLayer() { SetTag(kTag); }
    void OnEnterStage() override;
    void OnExitStage() override;

    bool EnterNextScene() override { return true; }
    bool BackPreviousScene() override { return true; }  // the back key does nothing here
    void Return() override {}
    void Open() override;

    // Collects today's reward × multiplier and closes.
    void RecevieDailyReward(int multiplier);
    // Takes the pop-up off its parent (it is destroyed).
    void Close() override;

    // Read by tests.
    gx::Control* GetCollectButton() const { return collectButton; }
    gx::Control* GetCloseButton() const { return closeButton; }
    gx::Control* GetMarker() const { return marker; }
    gx::Pt GetDayPosition(int day) const {
        return day >= 1 && day <= kDays ? dayPositions[day - 1] : gx::Pt{};
    }
    int GetShownDay() const { return shownDay; }

  protected:
    ~GDailyLandingLayer() override = default;

  private:
    bool Build();
    void OnButton(gx::Control& sender, gx::TouchKind kind);
    void Abandon();

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    gx::Control* background = nullptr;
    gx::Control* collectButton = nullptr;
    gx::Control* closeButton = nullptr;
    gx::Control* dayImages[6] = {};
    gx::Control* marker = nullptr;
    gx::Puppet* decorations[2] = {};
    gx::Pt dayPositions[kDays];
    int shownDay = 0;  // the streak day the marker shows (the day the claim will reward)
    bool closing = false;
};
