// The main menu: the plane choice with its live firing preview, plane unlocking, the three modes
// and the pop-ups (lottery, upgrades, achievements, missions, challenge name, daily login).
#pragma once

#include "Layer/GBaseLayer.h"
#include "Layer/GScreenHelper.h"

class GSelfPlane;

class GCoverLayer : public GBaseLayer {
  public:
    // Ticks during which page buttons and swipes are ignored after a page turn.
    static constexpr int kCooldown = 5;
    // Ticks until the emblem appears after a page turn; the first display waits longer, as the
    // next constant shows.
    static constexpr int kEmblemDelaySwitch = 54;
    static constexpr int kEmblemDelayStart = 132;

    static GCoverLayer* create() { return gx::Make<GCoverLayer>(); }
    bool Init() override;
    void OnEnterStage() override;
    void OnExitStage() override;

    bool EnterNextScene() override { return true; }
    bool BackPreviousScene() override;
    void UpdateInformation(int updateInfo) override;
    void RefreshAfterVideo(int videoIndex, bool done) override;  // unlocked planes and gems

    void OpenRandRwdLayer();
    void OpenStrongLayer();
    void OpenAchievementLayer();
    void OpenMissionLayer();
    void OpenPkNameLayer();
    void OpenDailyLandingLayer();
    void Menu_TurnLeft();
    void Menu_TurnRight();
    // `plane` counts from 1 to 4; `switched` is true for a page turn and false for the first
    // display.
    void SetShowPlaneIndex(int plane, bool switched);
    void ShowGemNum();
    void ShowRedRemind();
    void UpdataUnlockPlaneBt();
    void doSomethingAfterDailyReward();
    void Tick(float dt);

    // Read by tests.
    int GetShownPlane() const { return shownPlane; }
    GSelfPlane* GetPreviewPlane() const { return previewPlane; }
    int GetPreviewFrames() const { return previewFrames; }
    int GetEmblemDelay() const { return emblemDelay; }

  protected:
    ~GCoverLayer() override;

  private:
    void BuildScene();
    void InitData();
    void InitShowPlane();
    void ReleasePreview();
    void OnButton(gx::Control& sender, gx::TouchKind kind);
    void OnSwipe(gx::Control& sender, gx::TouchKind kind, const gx::TouchPoint& t);
    void OnArmatureDone(int tag);
    void CreateReminderDots();
    void StartMode(int mode);
    gx::Puppet* Armature(int tag) const;
    // Does nothing when the armature is missing; jumpTo61 starts the clip at frame 61.
    void ShowArmature(int tag, int clip, bool jumpTo61 = false);

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    // Holds the preview plane and serves as parent for its bullets and effects. Null when the
    // scene did not provide it.
    gx::Control* planeShow = nullptr;
    gx::Control* planeTexts[4] = {};
    gx::Control* planeEffects[4] = {};
    gx::Control* leftPage = nullptr;
    gx::Control* rightPage = nullptr;
    gx::Control* gemLabel = nullptr;
    gx::Control* randReward = nullptr;
    // Index i stands for plane i + 2, here and in videoButtons.
    gx::Control* unlockButtons[3] = {};
    gx::Control* videoButtons[3] = {};
    gx::Control* gemLookVideo = nullptr;
    gx::Control* achievementButton = nullptr;
    gx::Control* strongButton = nullptr;
    gx::Control* missionButton = nullptr;
    gx::Control* shopButton = nullptr;
    gx::Control* modeButtons[3] = {};  // normal, endless, challenge
    // In the order achievements, upgrades, missions; null until CreateReminderDots has run.
    gx::Visual* reminderDots[3] = {};
    // Not an owning pointer; it is cleared before the plane is taken off its list.
    GSelfPlane* previewPlane = nullptr;
    // Stays within 1 … 4, as it is used to index the plane arrays.
    int shownPlane = 1;
    // Ticks since the current demo cycle began; each plane change resets it to 0.
    int previewFrames = 0;
    // Counts down to 0, where the emblem appears; -1 means no countdown has been started yet.
    int emblemDelay = -1;
    int operateCooldown = 0;
    // Each slot keeps its pop-up alive; OnExitStage clears them all.
    gx::Ptr<gx::Visual> lotteryLayer, strongLayer, achievementLayer, missionLayer, nameEntryLayer,
        dailyLoginLayer;
};
