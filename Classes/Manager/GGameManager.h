// The game's global state: the battle tables, the menu choice, the loading steps, the battle frame,
// shared presentation services (floating text, banner, tutorial) and the teardown at exit.
//
// Battle managers plug into the frame without this file knowing them: each one derives from
// GBattleTickable and registers itself for its fixed slot, normally in its constructor, and
// unregisters in its destructor:
//
//     GGameManager::RegisterBattleManager(eBattleSlotObj, this);    // GObjManager
//
// Tick runs the slots Obj, Bullet, Effect, Refresh, Drop in that order (Item has no per-frame work);
// Reset runs Obj, Bullet, Effect, Refresh, Drop, Item. Registration is static and never creates the
// game manager. An empty slot is skipped.
#pragma once

#include <string>

#include "Common/GSingleton.h"
#include "Common/GameDefine.h"
#include "Data/DBCStructure.h"
#include "gx/core.h"
#include "gx/puppet.h"

class GBaseLayer;
namespace gx {
class Visual;
}

enum eGameMode {
    eGameModeNone = -1,
    eGameModeNormal = 0,
    eGameModeEndless = 1,
    eGameModeChallenge = 2,
};

enum eLoadStep {
    eLoadStepTables = 0,
    eLoadStepMaps = 1,
    eLoadStepCommon = 2,
    eLoadStepPlanes = 3,
    eLoadStepEnemies = 4,
    eLoadStepBosses = 5,
    eLoadStepEffects = 6,
    eLoadStepSceneAnimations = 7,
};

// Banner animations of "ani_Prompt".
enum eGamePrompt {
    eGamePromptAchievement = 0,
    eGamePromptMission = 1,
};

enum eBattleManagerSlot {
    eBattleSlotObj = 0,      // GObjManager
    eBattleSlotBullet = 1,   // GBulletManager
    eBattleSlotEffect = 2,   // GEffectManager
    eBattleSlotRefresh = 3,  // GRefreshManager
    eBattleSlotDrop = 4,     // GDropManager
    eBattleSlotItem = 5,     // GItemManager (Reset only)
    eBattleSlotCount = 6,
};

class GBattleTickable {
  public:
    virtual ~GBattleTickable() = default;
    virtual void Tick(float dt) = 0;
    virtual void Reset() = 0;
};

class GGameManager : public gx::Counted {
  public:
    GGameManager();

    // ---- battle managers
    static void RegisterBattleManager(eBattleManagerSlot slot, GBattleTickable* manager);
    static void UnregisterBattleManager(eBattleManagerSlot slot, GBattleTickable* manager);
    static GBattleTickable* GetBattleManager(eBattleManagerSlot slot);

    // ---- loading and release
    void Game_Init(int step);
    void Game_Release();

    // ---- tables (null outside the ranges or for unknown ids)
    const DBCStorage<sBltUnionTemplateData>* Get_BossBltUnionDataByIndex(int n) const;   // 1 … 30
    const DBCStorage<sBltUnionTemplateData>* Get_BossBltUnionData2ByIndex(int n) const;  // 101 … 130
    const DBCStorage<sBltUnionTemplateData>* Get_EnemyBltUnionDataByIndex(int n) const;  // 1 … 50
    const sEnemyPlaneData* Get_EnemyPlaneData(int id) const;
    const sCheckPointsData* Get_CheckPointsData(int id) const;
    const sItemDropData* Get_ItemDorpData(int id) const;
    const sBossAiData* Get_BossAiData(int id) const;
    const sScoreData* Get_ScoreData(int id) const;
    const sRandomRewardData* Get_RandomReward(int id) const;

    // ---- menu choice
    void Set_SelectPlane(int planeType);
    int Get_SelectPlane() const { return selectedPlane; }
    void Set_SctCheckPointsIndex(int id);
    int Get_SctCheckPointsIndex() const { return checkPointIndex; }
    const sCheckPointsData* Get_SctCheckPointsData() const { return checkPointData; }
    void Set_SctCheckPointsPk();
    void Set_SctCheckPointsEndless();
    std::string Get_SctCheckPointsIndexByString() const;
    void Set_GameMode(int mode) { gameMode = mode; }
    int Get_GameMode() const { return gameMode; }
    void GotoNextSceneByGameType();
    // Set when a normal stage is lost; the level select opens the upgrade pop-up on arrival.
    void Set_StrongOnArrival(bool on) { strongOnArrival = on; }
    bool Get_StrongOnArrival() const { return strongOnArrival; }

    // ---- battle frame
    virtual void Tick(float dt);
    void Reset();
    bool CanReleaseResourse() const;
    void Set_TimeScale(float s);
    float Get_TimeScale() const { return timeScale; }
    void Play_GameMusicBeforeBoss();
    void Play_GameMusicAfterBoss();

    // ---- presentation
    void Updata_Information(int updateInfo);  // eUpdateInfo bits
    void CreatePromptText(gx::Visual* node, gx::Pt point, const std::string& utf8Text);
    void OpenGamePrompt(int prompt, gx::Visual* node);
    gx::Puppet* GetPromptArmature() const { return promptArmature.get(); }
    void OpenGuideLayer(gx::Visual* node, GBaseLayer* owner, int guideIndex);
    void Set_GuideShowing(bool on) { guideShowing = on; }
    bool Get_GuideShowing() const { return guideShowing; }
    bool CanOpenVideo() const { return true; }
    bool CanOpenVideoByType(int t) const { return t < 9; }

    // ---- end
    void EndGame();
    bool IsGameEnded() const { return gameEnded; }
    // The teardown, run once: by the screen layer destroyed after EndGame, or by the showing screen
    // destroyed when the director ends without EndGame (the host closing the game). Never creates
    // anything.
    static void TeardownIfEnded(bool directorEnded = false);
    static void Teardown();

  protected:
    ~GGameManager() override;

  private:
    void LoadTables();
    void OnPromptClip(gx::Puppet& p, gx::ClipEvent e);

    DBCStorage<sBltUnionTemplateData> bossBulletTables[30];
    DBCStorage<sBltUnionTemplateData> bossBulletTables2[30];
    DBCStorage<sBltUnionTemplateData> enemyBulletTables[50];
    DBCStorage<sEnemyPlaneData> enemyPlaneTable;
    DBCStorage<sCheckPointsData> checkPointsTable;
    DBCStorage<sItemDropData> itemDropTable;
    DBCStorage<sBossAiData> bossAiTable;
    DBCStorage<sScoreData> scoreTable;
    DBCStorage<sRandomRewardData> randomRewardTable;
    float timeScale = 1.0f;
    int selectedPlane = 0;
    int checkPointIndex = 0;
    const sCheckPointsData* checkPointData = nullptr;
    gx::Ptr<gx::Puppet> promptArmature;  // retained for the manager's life
    bool guideShowing = false;
    bool gameEnded = false;
    int gameMode = eGameModeNone;
    bool strongOnArrival = false;
};
