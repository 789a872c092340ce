// The lottery pop-up of the cover: a wheel of 14 prizes drawn for free a few times a day, once for
// 5000 gems (the marker spins and stops on the prize) or ten times for 40000 gems (the result panel
// shows the ten prizes). A ticker of four winner lines scrolls in the middle of the wheel.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "Layer/GModuleRandomReward.h"
#include "Layer/GScreenHelper.h"
#include "gx/ui.h"

struct sRandomRewardData;
class GRandRwdPromptLayer;

class GRandRwdLayer : public GPopupLayer {
  public:
    static constexpr int kTag = 8;
    static constexpr int kSlots = 14;
    static constexpr int kTickerLines = 4;
    static constexpr int kTextEvery = 60;  // frames between two queued prize texts

    static GRandRwdLayer* create() { return gx::Make<GRandRwdLayer>(); }
    GRandRwdLayer() { SetTag(kTag); }
    void OnEnterStage() override;
    void OnExitStage() override;

    void Open() override;
    void Close() override;
    void Return() override;
    void UpdateInformation(int updateInfo) override;

    void StartRandReward(int drawType);
    // Whether a draw of that kind may start; when it may, its cost is taken.
    bool CheckRandReward(int drawType);
    // Prize 1 is never won: it becomes prize 2 (with `restart`, the spin is sent to prize 2's place).
    void CheckResult(int& id, bool restart);
    void ReceivedReward(const sRandomRewardData* row, bool queue = false);
    void ReceivedReward(const std::vector<int>& ids);
    void OpenRandRewardPrompt(const std::vector<int>& ids);
    void Tick(float dt);
    void ShowTickerLinesInside();  // hides the ticker lines outside its panel

    // Read by tests.
    GModuleRandomReward* GetWheel() const { return wheel.get(); }
    GRandRwdPromptLayer* GetResultLayer() const;
    const std::deque<std::string>& GetPendingTexts() const { return pendingTexts; }
    const std::string& GetCurrentText() const { return currentText; }
    gx::TextLabel* GetTickerLine(int i) const {
        return i >= 0 && i < kTickerLines ? tickerLines[i] : nullptr;
    }
    gx::Control* GetButton(int drawType) const;
    gx::Control* GetReturnButton() const { return returnButton; }
    gx::DigitLabel* GetGemLabel() const { return gemLabel; }
    gx::DigitLabel* GetFreeDrawsLabel() const { return freeDrawsLabel; }
    // A ticker line's place in the ticker's own frame (bottom-left origin, as the constants are given).
    gx::Pt TickerPos(int i) const;

  protected:
    ~GRandRwdLayer() override = default;

  private:
    std::string musicBefore;  // the menu track to give back on closing
    bool Build();
    void InitData();
    void OnButton(gx::Control& sender, gx::TouchKind kind);
    void OnIntroDone();
    void ShowGems();
    void ShowFreeDraws();
    void StartTicker();
    void StopTicker();
    void TickerStep(int line);
    void SetTickerPos(int line, gx::Pt p);
    void ShowText(const std::string& gbkText, bool queue);

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    gx::Control* background = nullptr;
    gx::Control* tickerPanel = nullptr;
    gx::Control* slotMarkerImage = nullptr;
    gx::Control* slotImages[kSlots] = {};
    gx::Control* returnButton = nullptr;
    gx::Control* oneButton = nullptr;
    gx::Control* tenButton = nullptr;
    gx::Control* freeButton = nullptr;
    gx::DigitLabel* gemLabel = nullptr;
    gx::DigitLabel* freeDrawsLabel = nullptr;
    gx::Puppet* introArmature = nullptr;
    gx::Puppet* idleArmatureA = nullptr;
    gx::Puppet* idleArmatureB = nullptr;
    gx::Visual* decoration = nullptr;
    gx::Visual* spinMarker = nullptr;
    gx::TextLabel* tickerLines[kTickerLines] = {};
    gx::Ptr<GModuleRandomReward> wheel;
    std::deque<std::string> pendingTexts;
    std::string currentText;
    int tickCount = 0;
    int tickId = 0;
    gx::Ptr<gx::Visual> resultLayer;
};
