// The battle screen: node tree, scrolling maps, HUD, drag control, frame loop, props, boss bars.
#pragma once

#include <string>

#include <gx/gx.h>

#include "Common/GameDefine.h"
#include "Layer/GBaseLayer.h"
#include "Layer/GBattleContext.h"
#include "Layer/GScreenHelper.h"

class GSelfPlane;

// The values are passed straight to PlayIndex as clip numbers, so their order must match the clips
// of the event puppet.
enum eMapEvent {
    eMapEventWarning = 0,
    eMapEventWin = 1,
    eMapEventCountdown = 2,
};

enum ENUM_MAIN_BAR {
    ENUM_MAIN_BAR_1 = 0,
    ENUM_MAIN_BAR_2 = 1,
};

// The node pointers are plain observers of children owned by the tree; only the shake tween is
// held by a counted pointer. Code that runs after the stage is left must not rely on them.
class GMainLayer : public GBaseLayer {
  public:
    static GMainLayer* Create();
    // The battle layer when it is the current main screen; null otherwise.
    static GMainLayer* Current();
    bool Init() override;
    void OnEnterStage() override;
    void OnExitStage() override;

    // ---- screen
    bool EnterNextScene() override { return true; }
    bool BackPreviousScene() override;
    void UpdateInformation(int mask) override;

    // ---- called by other parts
    void PassCheckPoints();
    void OpenWinLayer();
    // Named for its caller in the tick; the waiting for the plane's flight happens in
    // OpenWinLayer.
    void ReadyPassCheckPoints() { OpenWinLayer(); }
    void GotoSctChkPitsLayer();
    void InitBossHp();
    // Bar is 0 or 1, as in ENUM_MAIN_BAR, and other values are ignored. Percent may lie outside 0
    // to 100 and is clamped.
    void ShowBossHp(int bar, int percent);
    void CloseBossHp();
    void StartLayerShake();
    void PlayMapEvent(int ev);
    void MakeEffectByPlaneBulletLv(int level);
    void CreatePrompt(int promptIndex);
    void Move_Landscape(gx::Pt p);
    void PauseTheGame();
    void ResumeTheGame();
    void ReadyResumeTheGame();
    void OpenPauseLayer();
    // The app came back to the foreground: a battle in play waits behind the pause pop-up.
    void PauseOnReturn();
    void OpenStrongLayer();
    // True while input must be ignored: before frame 120, while paused, and after the stage is
    // cleared.
    bool IsPauseLogic() const;
    bool IsPaused() const { return paused; }
    bool IsStageCleared() const { return stageCleared; }
    void UseEnergy();
    void UsePlaneHelp();
    void UseBlast();
    void UseLife();

    // ---- frame loop and touch
    void Tick(float dt);
    bool TouchDown(const gx::TouchPoint& t) override;
    void TouchMove(const gx::TouchPoint& t) override;
    void TouchUp(const gx::TouchPoint& t) override;
    void TouchAbort(const gx::TouchPoint& t) override;

    // ---- read by tests and other parts
    GSelfPlane* GetPlayer() const { return player; }
    int GetFrameCount() const { return frameCount; }
    gx::Visual* GetBattleRoot() const { return battleRoot; }
    gx::Visual* GetEnemyLayer() const { return enemyLayer; }
    gx::Visual* GetBulletNodeLayer() const { return bulletNodeLayer; }
    gx::Visual* GetBulletBatch() const { return bulletBatch; }
    gx::Visual* GetParticleBatch() const { return particleBatch; }
    gx::Visual* GetFireBatch() const { return fireBatch; }
    gx::Visual* GetPropBatch() const { return propBatch; }
    gx::Visual* GetEffectLayer() const { return effectLayer; }
    gx::Visual* GetPlayerLayer() const { return playerLayer; }
    gx::Visual* GetLongMapBatch() const { return longMapBatch; }
    gx::Visual* GetNearMapBatch() const { return nearMapBatch; }
    gx::Visual* GetEventArmature() const { return eventArmature; }
    gx::Pt GetTouchStart() const { return touchStart; }
    // An index outside 0 to 7 is mapped to slot 7, which the HUD setup does not fill, so the
    // caller gets an empty box instead of a read past the array.
    const gx::Box& GetHudRect(int i) const { return hudRects[i < 0 || i > 7 ? 7 : i]; }

  protected:
    GMainLayer();
    ~GMainLayer() override;

  private:
    bool InitScene();
    bool InitBattleRoot();
    void InitData();
    void InitCheckPoints();
    void InitLongMap();
    void InitNearMap();
    void InitSelfPlane();
    void InitEventArmature();
    void AddMissionRemind();
    void OpenLayerBeforeBattle();
    void UpdateItemNum(int item);
    void OnMapEventEnd();
    void TestHudButtons(gx::Pt p);
    void OpenPrompt(int tag);

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    gx::Control* buttons[5] = {};
    gx::Control* itemLabels[5] = {};  // gems, life, wingman help, bomb, energy (eItemNumIndex order)
    gx::Control* bossHpFrame = nullptr;
    gx::Gauge* bossHpBars[2] = {};
    // Either a puppet or the plain marker node, and null when the scene has no such node.
    gx::Visual* eruptionMark = nullptr;
    gx::Visual* battleRoot = nullptr;
    // Kept between shakes so that the tween is built once and can be started again.
    gx::Ptr<gx::Tween> shake;  // the battle field's shake when a big plane goes
    gx::Visual* longMapBatch = nullptr;
    gx::Visual* nearMapBatch = nullptr;
    gx::Visual* enemyLayer = nullptr;
    gx::Visual* bulletNodeLayer = nullptr;
    gx::Visual* bulletBatch = nullptr;
    gx::Visual* particleBatch = nullptr;
    gx::Visual* fireBatch = nullptr;
    gx::Visual* propBatch = nullptr;
    gx::Visual* effectLayer = nullptr;
    gx::Visual* playerLayer = nullptr;
    std::string longMapName, nearMapName;
    // Counts unpaused ticks only. Frames 40 and 120 trigger the opening steps, and the game
    // manager runs from 121 on.
    int frameCount = 0;
    GSelfPlane* player = nullptr;
    // Must equal kNoTouch in the source file, otherwise the first TouchDown would take a finger to
    // be held already.
    gx::Pt touchStart{-1000, -1000};
    // The plane's position when the finger went down; drag offsets are added to it.
    gx::Pt planeStart;
    int touchId = -1;
    bool stageCleared = false;
    bool paused = false;
    gx::Puppet* eventArmature = nullptr;
    gx::Box hudRects[8] = {};
    gx::Control* headImages[4] = {};
    gx::Control* levelTips[4] = {};
    // Heights up to which the backdrops have been laid, in the coordinates of their own batches.
    gx::Pt longMapCursor, nearMapCursor;
    float longMapTileH = 0;
    // Set on the first entry and not cleared afterwards, so the battle is built at most once per
    // layer.
    bool built = false;
    bool winOpened = false;
    // True between the request to resume and the end of the countdown clip, while paused is also
    // still true.
    bool countdownRunning = false;
    int tickId = 0;
    // Opened in Init and closed in the destructor.
    GBattleContext context;
};
