// The achievements pop-up of the cover: every achievement in a scrolling list, rows built ten at a
// time as the player scrolls down, each with its collect button.
#pragma once

#include <vector>

#include "Layer/GScreenHelper.h"
#include "gx/ui.h"

class GAchElementLayer;

class GAchievementLayer : public GPopupLayer {
  public:
    static constexpr int kTag = 10;
    static constexpr int kRowsPerStep = 10;
    static constexpr float kRowPitch = 120;
    static constexpr float kTopRowY = 670;  // centre of the first row with at most six rows
    static constexpr int kRowsInView = 6;

    static GAchievementLayer* create() { return gx::Make<GAchievementLayer>(); }
    GAchievementLayer() { SetTag(kTag); }
    void OnEnterStage() override;
    void OnExitStage() override;

    void Open() override;
    void Close() override;
    void Return() override { Close(); }
    void UpdateInformation(int updateInfo) override;

    void AddAchievementElements();
    void UpdataAllElements();

    // Read by tests.
    const std::vector<GAchElementLayer*>& GetRows() const { return rows; }
    int GetRowsCreated() const { return rowsCreated; }
    int GetAchievementCount() const { return achievementCount; }
    gx::Scroller* GetList() const { return list; }
    gx::DigitLabel* GetGemLabel() const { return gemLabel; }
    gx::Control* GetReturnButton() const { return returnButton; }

  protected:
    ~GAchievementLayer() override = default;

  private:
    void Build();
    void OnButton(gx::Control& sender, gx::TouchKind kind);
    void OnListTouch(gx::TouchKind kind);
    void ShowGems();

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    gx::Control* background = nullptr;
    gx::Scroller* list = nullptr;
    gx::Control* gemPanel = nullptr;
    gx::DigitLabel* gemLabel = nullptr;
    gx::Control* returnButton = nullptr;
    std::vector<GAchElementLayer*> rows;  // children of the list's inner container
    int rowsCreated = 0;
    int achievementCount = 0;
};
