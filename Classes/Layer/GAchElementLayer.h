// One row of the achievements list: icon, description, progress, reward and the collect button,
// in a touch layer of its own.
#pragma once

#include "Layer/GBaseLayer.h"
#include "Layer/GScreenHelper.h"
#include "gx/ui.h"

struct sAchAndRewardData;
class GAchievementLayer;

class GAchElementLayer : public GBaseLayer {
  public:
    static constexpr const char* kLayoutFile = "Scene/layer_achievementEle_1.ExportJson";

    static GAchElementLayer* create() { return gx::Make<GAchElementLayer>(); }
    bool Init() override;

    bool EnterNextScene() override { return true; }
    bool BackPreviousScene() override { return false; }

    void SetAchievementData(sAchAndRewardData* data);
    void SetListLayer(GAchievementLayer* list) { listLayer = list; }
    void UpdataState();
    void CloseButton();

    // The row's size (its layout's), for placing it in the list.
    gx::Extent RowSize() const;

    // Read by tests.
    sAchAndRewardData* GetEntry() const { return entry; }
    int GetState() const { return state; }
    gx::Control* GetCollectButton() const { return collectButton; }
    gx::Control* GetReceivedMark() const { return receivedMark; }
    gx::Still* GetIcon() const { return icon; }
    gx::Still* GetRewardIcon() const { return rewardIcon; }
    gx::TextLabel* GetTextLabel() const { return textLabel; }
    gx::TextLabel* GetProgressLabel() const { return progressLabel; }
    gx::DigitLabel* GetRewardNumLabel() const { return rewardNumLabel; }

  protected:
    ~GAchElementLayer() override = default;

  private:
    void OnButton(gx::Control& sender, gx::TouchKind kind, const gx::TouchPoint& at);
    void ShowState();

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    gx::Control* collectButton = nullptr;
    gx::Still* icon = nullptr;
    gx::Still* rewardIcon = nullptr;
    gx::Control* receivedMark = nullptr;
    gx::TextLabel* textLabel = nullptr;
    gx::TextLabel* progressLabel = nullptr;
    gx::DigitLabel* rewardNumLabel = nullptr;
    sAchAndRewardData* entry = nullptr;
    int state = -1;
    GAchievementLayer* listLayer = nullptr;  // not owned
};
