// The level select of the normal mode: 45 stages opened one after another on a scrolling map, the
// selected stage's ratings, gems and stamina with its refill countdown, and the way into battle.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "Data/DBCStructure.h"
#include "Layer/GBaseLayer.h"
#include "Layer/GCountDown.h"
#include "Layer/GScreenHelper.h"
#include "Manager/GWipeUpManager.h"
#include "gx/draw.h"

// Holds the state the stage map's methods share: which stage is selected, how many are passed, the
// path reveal, the queued reward texts and the stamina countdown. Buttons, path dots and number
// labels sit in parallel arrays sized by kStages, with raw pointers that start as null. Stage
// numbers count from 1 in the interface while the arrays count from 0, so each access has to
// convert. The getters only read this state, which lets a caller check the screen without changing
// it.
class GSelectChkPitsLayer : public GBaseLayer {
  public:
    // Sizes the button, dot and label arrays and bounds GetStageButton, so all of them follow a
    // change here together.
    static constexpr int kStages = 45;
    static constexpr int kStageCost = 5;
    // Capacity of pathRevealQueue. revealCount must never pass 10, because slot 10 is already
    // outside the array.
    static constexpr int kRevealMax = 10;

    static GSelectChkPitsLayer* create() { return gx::Make<GSelectChkPitsLayer>(); }
    bool Init() override;
    void OnEnterStage() override;
    void OnExitStage() override;

    bool EnterNextScene() override;
    bool BackPreviousScene() override;
    void UpdateInformation(int updateInfo) override;
    void RefreshAfterVideo(int videoIndex, bool done) override;  // wipe-ups, gems and stamina

    void OpenStrongLayer();
    void OpenWipeUpLayer();
    void UpdateStrengthValue();
    void RefreshCountdown();
    void ShowChkPitsIndex(int stage, bool animate);
    void ShowChkPitsText();
    void ShowSctEffect();
    void ShowGemNum();
    void ShowWipeUpTimes();
    void ReduceStength();
    void ShowRewardString(const std::string& gbkText);
    void AddRewardString(const std::vector<sWipeUpElementData>& rewards);
    void Tick(float dt);
    void Listen_StrengthCallBack(const std::string& text);

    // Read by tests.
    int GetPassedCount() const { return passedCount; }
    int GetSelectedStage() const { return selectedStage; }
    bool IsRevealDone() const { return revealDone; }
    // Stage 1 maps to slot 0 and stage 45 to slot 44; 0 or 46 gives null instead of reading
    // outside the array. A valid stage also gives null while its slot is unset, so callers need to
    // check either way.
    gx::Control* GetStageButton(int stage) const {
        return stage >= 1 && stage <= kStages ? stageButtons[stage - 1] : nullptr;
    }
    gx::GlyphStrip* GetTimerLabel() const { return staminaTimerLabel; }
    GCountDown* GetStaminaTimer() const { return staminaTimer; }
    gx::Puppet* GetSelectEffect() const { return selectEffect; }
    size_t GetQueuedTexts() const { return rewardTextQueue.size(); }
    // Static, so the text for a number of seconds can be checked without creating a screen.
    static std::string CountdownText(int64_t seconds);

  protected:
    // Protected, so outside code can neither delete the layer directly nor place one on the stack;
    // instances come from create().
    ~GSelectChkPitsLayer() override;

  private:
    void BuildScene();
    void InitData();
    void StartReveal();
    void InitStamina();
    void OnButton(gx::Control& sender, gx::TouchKind kind);
    void OnIntroClip(gx::Puppet& p, gx::ClipEvent e);
    void OnBattle();
    void OnWipeUp();
    void OfferRefill();
    bool TutorialHoldsUpgradeScreen() const;

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    gx::Control* returnButton = nullptr;
    gx::Control* powerButton = nullptr;
    gx::Control* wipeUpButton = nullptr;
    gx::Control* battleButton = nullptr;
    gx::Control* strongButton = nullptr;
    gx::Control* atkImages[5] = {};
    gx::Control* hardImages[5] = {};
    gx::Scroller* stageList = nullptr;
    gx::Control* stageButtons[kStages] = {};
    gx::Control* pathDots[kStages][4] = {};
    gx::Control* stageNumberLabels[kStages] = {};
    gx::Puppet* introArmature = nullptr;
    gx::Puppet* idleArmatureA = nullptr;
    gx::Puppet* idleArmatureB = nullptr;
    gx::Control* staminaLabel = nullptr;
    gx::Control* staminaMaxLabel = nullptr;
    gx::Control* gemLabel = nullptr;
    gx::Control* wipeUpTimesLabel = nullptr;
    gx::TextLabel* stageNameLabel = nullptr;
    gx::Puppet* selectEffect = nullptr;
    gx::Control* pathRevealQueue[kRevealMax] = {};
    int revealCount = 0;
    gx::Control* newStageNumberLabel = nullptr;
    int passedCount = 0;
    // Starts at 1, the lowest number GetStageButton accepts, so it is a valid stage even before a
    // choice is made.
    int selectedStage = 1;
    // Null until a row is set, so test it before reading. The row is const: this screen reads
    // stage data and does not edit it.
    const sCheckPointsData* selectedStageRow = nullptr;
    bool revealDone = false;
    std::vector<sWipeUpElementData> wipeUpResults;
    std::deque<std::string> rewardTextQueue;
    int tickCount = 0;
    gx::GlyphStrip* staminaTimerLabel = nullptr;
    GCountDown* staminaTimer = nullptr;  // a child of this layer
    gx::Ptr<gx::Visual> strongLayer, wipeUpLayer;
    bool built = false;
};
