// The upgrade pop-up: the seven upgrade lines with their level pips, the cost of the next level and
// what it gives, and the level-up button of the selected line.
#pragma once

#include "Layer/GScreenHelper.h"
#include "gx/gx.h"

class GStrongLayer : public GPopupLayer {
  public:
    static constexpr int kTag = 9;
    static constexpr int kZOrder = 1000;
    static constexpr int kLines = 7;
    static constexpr int kPips = 10;

    static GStrongLayer* create() { return gx::Make<GStrongLayer>(); }
    GStrongLayer() { SetTag(kTag); }
    void OnEnterStage() override;
    void OnExitStage() override;
    // Opens the pop-up over `owner`, creating it on first use; null when it cannot be built.
    static GStrongLayer* OpenOn(GBaseLayer* owner);
    static GStrongLayer* Of(gx::Visual* owner);

    bool EnterNextScene() override { return true; }
    bool BackPreviousScene() override { return true; }
    void UpdateInformation(int updateInfo) override;
    void RefreshAfterVideo(int videoIndex, bool done) override;

    void Open() override;
    void Close() override;
    void Return() override { Close(); }

    void SctStrongIndex(int line, bool animate);
    void UpdataByStrongIndex(int line);
    void LvUpStrongLv(int line);
    void SetStrongImageBright(int line);
    void UpdataCanLvPrompt();
    void OpenStrongLvCost();
    void CloseStrongLvCost();
    void SetLevelPips(int line);
    void Tick(float dt);

    int GetSelectedLine() const { return selectedLine; }
    gx::Control* GetLineButton(int line) const { return Valid(line) ? lineButtons[line] : nullptr; }
    gx::Control* GetLevelUpButton(int line) const { return Valid(line) ? levelUpButtons[line] : nullptr; }
    gx::Control* GetAffordMark(int line) const { return Valid(line) ? affordMarks[line] : nullptr; }
    gx::Control* GetPip(int line, int pip) const {
        return Valid(line) && pip >= 0 && pip < kPips ? levelPips[line][pip] : nullptr;
    }
    gx::Control* GetLineImage(int line) const { return Valid(line) ? lineImages[line] : nullptr; }
    gx::Control* GetGemLabel() const { return gemLabel; }
    gx::Control* GetCostLabel() const { return costLabel; }
    gx::Control* GetCostGem() const { return costGem; }
    gx::Control* GetNextLevelText() const { return nextLevelText; }

  protected:
    ~GStrongLayer() override = default;

  private:
    float nextTextSize = 18;  // the next level's text size in the layout
    std::string musicBefore;  // the menu track to give back on closing
    static bool Valid(int line) { return line >= 0 && line < kLines; }
    void Build();
    void OnButton(gx::Control& sender, gx::TouchKind kind);
    void ShowGems();

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    gx::Control* background = nullptr;
    gx::Control* gemLabel = nullptr;
    gx::Control* costLabel = nullptr;
    gx::Control* returnButton = nullptr;
    gx::Control* lineButtons[kLines] = {};
    gx::Control* levelUpButtons[kLines] = {};
    gx::Control* lineImages[kLines] = {};
    gx::Control* affordMarks[kLines] = {};
    gx::Control* levelPips[kLines][kPips] = {};
    gx::Control* levelGrounds[kLines] = {};
    gx::Control* costGem = nullptr;
    gx::Control* nextLevelText = nullptr;
    int selectedLine = -1;
    int tickId = 0;
};
