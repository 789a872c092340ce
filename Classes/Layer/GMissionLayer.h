// The daily missions pop-up of the cover: the five missions of the day with their description,
// progress, reward and state; "get" collects a finished mission's reward, "refresh" swaps an
// unfinished one for another for 5000 gems (a few times a day).
#pragma once

#include "Layer/GScreenHelper.h"
#include "gx/ui.h"

struct sMisAndRewardData;

class GMissionLayer : public GPopupLayer {
  public:
    static constexpr int kTag = 12;
    static constexpr int kRows = 5;

    static GMissionLayer* create() { return gx::Make<GMissionLayer>(); }
    GMissionLayer() { SetTag(kTag); }
    void OnEnterStage() override;
    void OnExitStage() override;

    void Open() override;
    void Close() override;
    void Return() override { Close(); }
    void UpdateInformation(int updateInfo) override;

    void UpdataMisAndRwdDataByIndex(int index);
    void ReceviedMission(int index);
    void RefreshMission(int index);

    // Read by tests.
    gx::Control* GetButton(int index, bool get) const {
        return Valid(index) ? (get ? getButtons[index] : refreshButtons[index]) : nullptr;
    }
    gx::Control* GetReceivedMark(int index) const {
        return Valid(index) ? rows[index].receivedMark : nullptr;
    }
    gx::TextLabel* GetTextLabel(int index) const { return Valid(index) ? rows[index].textLabel : nullptr; }
    gx::TextLabel* GetProgressLabel(int index) const {
        return Valid(index) ? rows[index].progressLabel : nullptr;
    }
    gx::DigitLabel* GetRewardNumLabel(int index) const {
        return Valid(index) ? rows[index].rewardNumLabel : nullptr;
    }
    gx::Still* GetRewardIcon(int index) const { return Valid(index) ? rows[index].rewardIcon : nullptr; }
    gx::DigitLabel* GetRefreshesLabel() const { return refreshesLabel; }
    gx::DigitLabel* GetGemLabel() const { return gemLabel; }
    gx::Control* GetReturnButton() const { return returnButton; }

  protected:
    ~GMissionLayer() override = default;

  private:
    struct Row {
        gx::DigitLabel* rewardNumLabel = nullptr;
        gx::Control* rewardFrame = nullptr;
        gx::Still* rewardIcon = nullptr;  // made by the screen inside rewardFrame
        gx::Control* receivedMark = nullptr;
        gx::TextLabel* textLabel = nullptr;
        gx::TextLabel* progressLabel = nullptr;
    };
    static bool Valid(int index) { return index >= 0 && index < kRows; }
    void Build();
    void OnButton(gx::Control& sender, gx::TouchKind kind);
    void ShowGems();
    void ShowRefreshesLeft();
    void ShowRowState(int index, int state);

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    gx::Control* background = nullptr;
    gx::Control* returnButton = nullptr;
    gx::Control* getButtons[kRows] = {};
    gx::Control* refreshButtons[kRows] = {};
    gx::DigitLabel* refreshesLabel = nullptr;
    Row rows[kRows];
    gx::DigitLabel* gemLabel = nullptr;
    sMisAndRewardData* entries[kRows] = {};
};
