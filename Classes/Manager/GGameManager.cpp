/*
 * Loads the game's tables and art step by step, holds the menu's choice of plane, mode and stage,
 * drives the battle managers and takes the game down at its end. Game_Init runs one step per call,
 * and the table step must come before a stage is chosen, because the choice is a pointer into a
 * loaded table. Battle managers enter themselves in a slot table, over which Tick and Reset walk.
 * EndGame just reports, quits and sets a flag; TeardownIfEnded later acts on that flag and
 * destroys the singletons.
 */
#include "Manager/GGameManager.h"

#include <cstdio>

#include "Layer/GCoverLayer.h"
#include "Layer/GGuideLayer.h"
#include "Manager/GAchievementManager.h"
#include "Manager/GDropManager.h"
#include "Manager/GMissionManager.h"
#include "Manager/GObjManager.h"
#include "Common/GHostBridge.h"
#include "Common/GPromptText.h"
#include "Common/GUsageReport.h"
#include "Layer/GBaseLayer.h"
#include "Manager/GMusicManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "gx/assets.h"
#include "gx/runner.h"
#include "gx/ui.h"

namespace {

// Indexed by eBattleManagerSlot and not owning: a manager enters itself and takes itself out, as
// GEffectManager does in its constructor and destructor. Null means there is no such manager now.
GBattleTickable* g_battle[eBattleSlotCount] = {};

// Takes the path without an extension, because the cell list and its image share one base name.
void Sheet(const std::string& x) {
    gx::CellBook::AddSheet(x + ".plist", x + ".png");
}

void Armature(const std::string& x) {
    gx::PuppetStore::AddFile(x + ".ExportJson");
}

void Texture(const std::string& x) {
    gx::ImageStore::Load(x);
}

// Numbered sheets and armatures: "%s%d%s.plist", "%s%d%s.png", "%s%d.ExportJson".
void Numbered(const char* prefix, int n) {
    // The sheet has one more digit than its armature. Prefix "Obj/plane_0" with n = 1 gives the
    // base "Obj/plane_01", the sheet "Obj/plane_010.plist" with its png, and
    // "Obj/plane_01.ExportJson".
    char base[128];
    std::snprintf(base, sizeof base, "%s%d", prefix, n);
    std::string b = base;
    gx::CellBook::AddSheet(b + "0.plist", b + "0.png");
    Armature(b);
}

void LoadCommon() {
    // Names ending in an extra 0 are the sheets of armatures loaded further down:
    // "Pl_Eruption_010" goes with "Pl_Eruption_01", a name GEffectManager::AssetOf also uses.
    for (const char* s :
         {"Bullet/Bullet_Node_1", "Bullet/Eruption/Pl_Eruption_1", "Bullet/Eruption/Pl_Eruption_2",
          "Bullet/Eruption/Pl_Eruption_010", "Bullet/Eruption/Pl_Eruption_020", "Bullet/ani_bullet_tailing0",
          "Common/Com_01", "Common/Com_05"})
        Sheet(s);
    for (int i = 1; i <= 6; ++i) {
        char name[32];
        // Padded to three digits, Com_001 to Com_006, so these are other files than Com_01 and
        // Com_05 above.
        std::snprintf(name, sizeof name, "Common/Com_%03d", i);
        Sheet(name);
    }
    for (const char* t : {"Common/Map_3_1.png", "Common/Particle/Fire.png", "Common/Particle/pentagon.png",
                          "Common/Particle/xingmang.png", "Common/Particle/yun.png"})
        Texture(t);
    for (const char* a : {"Bullet/Eruption/Pl_Eruption_01", "Bullet/Eruption/Pl_Eruption_02",
                          "Bullet/ani_bullet_tailing", "Scene/ui_Ani_Two interface_b"})
        Armature(a);
    Sheet("Prop/Prop");
    for (const char* t :
         {"Scene/Num/Scene_num_01.png", "Scene/Num/Scene_num_02.png", "Scene/Num/Scene_num_03.png"})
        Texture(t);
}

// Each of the five maps comes in two parts, a plain texture ending in _1 and a sheet ending in _2.
void LoadMaps() {
    char name[32];
    for (int i = 1; i <= 5; ++i) {
        std::snprintf(name, sizeof name, "Map/Map_%d_1.png", i);
        Texture(name);
    }
    for (int i = 1; i <= 5; ++i) {
        std::snprintf(name, sizeof name, "Map/Map_%d_2", i);
        Sheet(name);
    }
}

void LoadPlanes() {
    for (int i = 1; i <= 4; ++i) Numbered("Obj/plane_0", i);
    for (int i = 1; i <= 4; ++i) Numbered("Obj/friendpl_0", i);
}

void LoadEnemies() {
    char name[32];
    // The list is written out because 9 and 10 are not in it. A new enemy's art has to be added
    // here by its number.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
        // Pads to two digits, which Numbered does not do: 7 gives "enemypl_07", with the sheet
        // "enemypl_070" and the armature "enemypl_07".
        std::snprintf(name, sizeof name, "enemypl_%02d", i);
        std::string b = name;
        gx::CellBook::AddSheet(b + "0.plist", b + "0.png");
        Armature(b);
    }
}

void LoadBosses() {
    // The prefix carries the leading zero for numbers below 10, so 9 gives "Obj/bosspl_09" and 10
    // gives "Obj/bosspl_10".
    for (int i = 1; i <= 12; ++i) Numbered(i < 10 ? "Obj/bosspl_0" : "Obj/bosspl_", i);
}

// GEffectManager creates its puppets by the names of these files: the lock-on marker, shield,
// bomb, energy aura and "Prompt" banner. A renamed file needs the same change there.
void LoadEffects() {
    Sheet("Effect/tx_miaozhunquan");
    Armature("Effect/tx_miaozhunquan");
    Sheet("Effect/pl_aid");
    Armature("Effect/pl_aid");
    Armature("Effect/pl_blast_01");
    Armature("Effect/pl_hood");
    for (const char* x : {"Effect/mission", "Effect/Strengthen_Selected", "Effect/Prompt"}) {
        Sheet(x);
        Armature(x);
    }
}

void LoadSceneAnimations() {
    // "ani_Prompt" is the animation from which OpenGamePrompt builds its banner.
    for (const char* x : {"Scene/warning_win_countdownl", "Scene/ani_Prompt", "Scene/ani_huanchong_ui"}) {
        Sheet(x);
        Armature(x);
    }
    GSingleton<GDropManager>::Instance()->StartInit();
}

}  // namespace

// ---------------------------------------------------------------- battle managers

void GGameManager::RegisterBattleManager(eBattleManagerSlot slot, GBattleTickable* manager) {
    // A later registration replaces the earlier one in the same slot, and a slot number out of
    // range is ignored.
    if (slot >= 0 && slot < eBattleSlotCount) g_battle[slot] = manager;
}

void GGameManager::UnregisterBattleManager(eBattleManagerSlot slot, GBattleTickable* manager) {
    // Clears the slot only if it still holds the caller. When a new manager has registered before
    // the old one is destroyed, the old one's destructor leaves the new entry alone.
    if (slot >= 0 && slot < eBattleSlotCount && g_battle[slot] == manager) g_battle[slot] = nullptr;
}

GBattleTickable* GGameManager::GetBattleManager(eBattleManagerSlot slot) {
    // Null stands for both an empty slot and a number out of range, so callers have one case to
    // test.
    return slot >= 0 && slot < eBattleSlotCount ? g_battle[slot] : nullptr;
}

// ---------------------------------------------------------------- life cycle

GGameManager::GGameManager() {
    GSingletonRegistry::SetTornDown(false);  // a new game: its teardown has yet to run
}

GGameManager::~GGameManager() {
    // Every other singleton, each only if it exists, in the fixed order (the save store last).
    GSingletonRegistry::DestroyAll();
    // Runs after the singletons are gone, so their destructors still find the animation stores
    // filled.
    Game_Release();
    gx::SceneLoader::Purge();
    gx::LayoutLoader::Purge();
    // The tables go with the members, in reverse order.
}

// Does nothing while the game runs or when there is no game manager. Either sign of the end is
// enough, the flag set by EndGame or the caller's own.
void GGameManager::TeardownIfEnded(bool directorEnded) {
    GGameManager* gm = GSingleton<GGameManager>::Peek();
    if (!gm || !(gm->gameEnded || directorEnded)) return;
    Teardown();
}

void GGameManager::Teardown() {
    if (GSingletonRegistry::TornDown()) return;
    // Set before anything is destroyed, so a call that comes back here during the teardown returns
    // at once.
    GSingletonRegistry::SetTornDown(true);
    // Destroying the game manager also destroys the other singletons through its destructor. The
    // second branch covers the case where it is already gone or was never made.
    if (GSingleton<GGameManager>::Exists())
        GSingleton<GGameManager>::Destroy();
    else
        GSingletonRegistry::DestroyAll();
}

// ---------------------------------------------------------------- loading

void GGameManager::LoadTables() {
    char path[64];
    for (int n = 1; n <= 30; ++n) {
        std::snprintf(path, sizeof path, "Config/BossBullet_data_%d.csv", n);
        // Files count from 1 and the array from 0, so file 30 lands in entry 29. The getters below
        // subtract the same amount, and both places must change together.
        bossBulletTables[n - 1].Load(path);
    }
    for (int n = 101; n <= 130; ++n) {
        std::snprintf(path, sizeof path, "Config/BossBullet_data_%d.csv", n);
        // The second set is numbered 101 to 130 and fills entries 0 to 29 of its own array.
        bossBulletTables2[n - 101].Load(path);
    }
    for (int n = 1; n <= 50; ++n) {
        std::snprintf(path, sizeof path, "Config/EnemyBullet_data_%d.csv", n);
        enemyBulletTables[n - 1].Load(path);
    }
    enemyPlaneTable.Load("Config/Monster_data.csv");
    checkPointsTable.Load("Config/CheckPoints_data.csv");
    itemDropTable.Load("Config/ItemDrop_data.csv");
    bossAiTable.Load("Config/BossAi_data.csv");
    scoreTable.Load("Config/Score_data.csv");
    randomRewardTable.Load("Config/RandomReward_data.csv");
    // A stage chosen before a reload must not point into the old rows.
    checkPointData = nullptr;
}

// One call does one step and returns, so the caller can spread the loading over several frames. A
// step outside the range is ignored before anything is logged.
void GGameManager::Game_Init(int step) {
    if (step < eLoadStepTables || step > eLoadStepSceneAnimations) return;
    gx::Log("Game_Init step %d", step);
    switch (step) {
        case eLoadStepTables:
            LoadTables();
            GSingleton<GAchievementManager>::Instance()->LoadData();
            GSingleton<GMissionManager>::Instance()->LoadMissionData();
            GSingleton<GMissionManager>::Instance()->InitDailyMissionScted();
            break;
        case eLoadStepMaps:
            LoadMaps();
            break;
        case eLoadStepCommon:
            LoadCommon();
            break;
        case eLoadStepPlanes:
            LoadPlanes();
            break;
        case eLoadStepEnemies:
            LoadEnemies();
            break;
        case eLoadStepBosses:
            LoadBosses();
            break;
        case eLoadStepEffects:
            LoadEffects();
            break;
        case eLoadStepSceneAnimations:
            LoadSceneAnimations();
            break;
        default:
            break;
    }
}

void GGameManager::Game_Release() {
    gx::PuppetStore::Purge();
    gx::FlipbookStore::Purge();
    gx::LayoutClips::Purge();
    // Detached first, because the node it hangs on would otherwise keep showing it after the
    // reference here is dropped. OpenGamePrompt makes a new one when it is next asked.
    if (promptArmature) {
        if (promptArmature->Parent()) promptArmature->Detach(true);
        promptArmature = nullptr;
    }
}

// ---------------------------------------------------------------- tables

const DBCStorage<sBltUnionTemplateData>* GGameManager::Get_BossBltUnionDataByIndex(int n) const {
    // Takes the number in the file name, not the array index: 1 gives entry 0, while 0 and 31 give
    // null.
    return n >= 1 && n <= 30 ? &bossBulletTables[n - 1] : nullptr;
}

const DBCStorage<sBltUnionTemplateData>* GGameManager::Get_BossBltUnionData2ByIndex(int n) const {
    // Numbers keep their offset of 101 here as well: 101 gives entry 0 and 130 gives entry 29, and
    // 1 to 30 belong to the method above.
    return n >= 101 && n <= 130 ? &bossBulletTables2[n - 101] : nullptr;
}

const DBCStorage<sBltUnionTemplateData>* GGameManager::Get_EnemyBltUnionDataByIndex(int n) const {
    return n >= 1 && n <= 50 ? &enemyBulletTables[n - 1] : nullptr;
}

const sEnemyPlaneData* GGameManager::Get_EnemyPlaneData(int id) const {
    // The key is unsigned, so a negative id turns into a very large one: -1 is looked up as
    // 4294967295.
    return enemyPlaneTable.LookupEntry(static_cast<uint32_t>(id));
}

const sCheckPointsData* GGameManager::Get_CheckPointsData(int id) const {
    // The result points into the table, so it must not be kept across LoadTables. That method
    // clears checkPointData for this reason.
    return checkPointsTable.LookupEntry(static_cast<uint32_t>(id));
}

const sItemDropData* GGameManager::Get_ItemDorpData(int id) const {
    return itemDropTable.LookupEntry(static_cast<uint32_t>(id));
}

const sBossAiData* GGameManager::Get_BossAiData(int id) const {
    return bossAiTable.LookupEntry(static_cast<uint32_t>(id));
}

const sScoreData* GGameManager::Get_ScoreData(int id) const {
    return scoreTable.LookupEntry(static_cast<uint32_t>(id));
}

const sRandomRewardData* GGameManager::Get_RandomReward(int id) const {
    return randomRewardTable.LookupEntry(static_cast<uint32_t>(id));
}

// ---------------------------------------------------------------- menu choice

void GGameManager::Set_SelectPlane(int planeType) {
    selectedPlane = planeType;
}

void GGameManager::Set_SctCheckPointsIndex(int id) {
    // Keeps the last five digits as the index, while the row is looked up by the full id: 101001
    // gives index 1001.
    checkPointIndex = id % 100000;
    checkPointData = Get_CheckPointsData(id);
}

void GGameManager::Set_SctCheckPointsPk() {
    // The mode has to be set before this call, since in another mode the stage chosen earlier
    // stays. The index is left as it was, so it does not follow the row chosen here.
    if (gameMode == eGameModeChallenge) checkPointData = Get_CheckPointsData(101001);
}

void GGameManager::Set_SctCheckPointsEndless() {
    // The same rule as for the challenge mode, with a fixed row of its own.
    if (gameMode == eGameModeEndless) checkPointData = Get_CheckPointsData(102001);
}

std::string GGameManager::Get_SctCheckPointsIndexByString() const {
    // Sixteen bytes hold the longest 32-bit value, "-2147483648", with its sign and closing zero.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", checkPointIndex);
    return buf;
}

// Where the scene changes, Reset runs first, so the battle managers it reaches have let go of the
// old battle before the next scene is requested.
void GGameManager::GotoNextSceneByGameType() {
    GSceneManager* sm = GSingleton<GSceneManager>::Instance();
    switch (gameMode) {
        case eGameModeNormal:
            Reset();
            sm->Change_Scene(eSceneTagSelectCheckPoints, eChangeSceneEffectNone);
            break;
        case eGameModeEndless:
            Reset();
            sm->Change_Scene(eSceneTagEndlessReady, eChangeSceneEffectNone);
            break;
        case eGameModeChallenge:
            // Without a saved name there is neither a reset nor a scene change. The cover layer
            // opens its name entry, and on other layers the call has no effect.
            if (!GSingleton<GSaveManager>::Instance()->pkName.empty()) {
                Reset();
                sm->Change_Scene(eSceneTagMatch, eChangeSceneEffectNone);
            } else if (sm->Get_CurMainLayerTag() == eSceneTagCover) {
                if (auto* cover = dynamic_cast<GCoverLayer*>(sm->Get_CurMainLayer()))
                    cover->OpenPkNameLayer();
            }
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- battle frame

void GGameManager::Tick(float dt) {
    // Runs in slot order, so the enum's order is the update order. Each pointer is read just
    // before its use, so a manager that was unregistered by an earlier one's Tick is skipped.
    for (int s = eBattleSlotObj; s <= eBattleSlotDrop; ++s)
        if (GBattleTickable* m = g_battle[s]) m->Tick(dt);
}

void GGameManager::Reset() {
    // The range ends at another slot than the one in Tick, so the place of a new slot in the enum
    // decides which of the two walks reaches it.
    for (int s = eBattleSlotObj; s <= eBattleSlotItem; ++s)
        if (GBattleTickable* m = g_battle[s]) m->Reset();
    guideShowing = false;
    strongOnArrival = false;
}

bool GGameManager::CanReleaseResourse() const {
    GSceneManager* sm = GSingleton<GSceneManager>::Peek();
    // Outside the main scene the answer is yes without a look at the player, and so it is in the
    // main scene when there is no player plane.
    if (!sm || sm->Get_CurMainLayerTag() != eSceneTagMain) return true;
    // Not while the player's wingman help or bomb is running.
    GObjManager* om = GSingleton<GObjManager>::Peek();
    GSelfPlane* p = om ? om->GetSelfPlane() : nullptr;
    if (!p) return true;
    int state =
        (p->CheckPropState(ePropStatePlaneHelp) ? 1 : 0) | (p->CheckPropState(ePropStateBlast) ? 2 : 0);
    return !(state == 1 || state == 2);
}

void GGameManager::Set_TimeScale(float s) {
    // Kept here as well as in the clock, so both must be set together through this method. Reset
    // does not touch the scale.
    timeScale = s;
    gx::Runner::Get().Clock().SetTimeScale(s);
}

void GGameManager::Play_GameMusicBeforeBoss() {
    // No stage is chosen at the start of a reload, as LoadTables clears the pointer; the music
    // playing then simply goes on. The method below follows the same rule.
    if (checkPointData)
        GSingleton<GMusicManager>::Instance()->Play_BackgroundMusic(
            std::string(checkPointData->musicBeforeBoss));
}

void GGameManager::Play_GameMusicAfterBoss() {
    if (checkPointData)
        GSingleton<GMusicManager>::Instance()->Play_BackgroundMusic(
            std::string(checkPointData->musicAfterBoss));
}

// ---------------------------------------------------------------- presentation

void GGameManager::Updata_Information(int updateInfo) {
    GSceneManager* sm = GSingleton<GSceneManager>::Peek();
    if (!sm) return;
    // Goes to whichever layer is current at the moment. With no scene manager or layer the update
    // is dropped and not kept for later.
    if (GBaseLayer* layer = sm->Get_CurMainLayer()) layer->UpdateInformation(updateInfo);
}

void GGameManager::CreatePromptText(gx::Visual* node, gx::Pt point, const std::string& utf8Text) {
    if (!node) return;
    GPromptText::CreateOutlineAndShadow(node, point, utf8Text, GFONTSIZE_28, gx::Rgb{255, 255, 255}, 2.0f,
                                        1.0f, 255.0f);
}

void GGameManager::OpenGamePrompt(int prompt, gx::Visual* node) {
    if (!node || prompt < 0) return;
    // One puppet serves all banners. It is made at the first request and its listener is set once;
    // if the data is missing, the next call tries again.
    if (!promptArmature) {
        gx::Puppet* p = gx::Puppet::Create("ani_Prompt");
        if (!p) return;  // no banner data: nothing shows
        promptArmature = p;
        p->OnClip([this](gx::Puppet& pp, gx::ClipEvent e, const std::string&) { OnPromptClip(pp, e); });
        p->SetShown(false);
    }
    gx::Puppet* p = promptArmature.get();
    if (prompt >= p->ClipCount()) return;  // no such banner
    // A higher index has priority while a banner shows: with 2 on screen, 1 and 2 are ignored and
    // 3 takes over at once.
    if (p->Shown() && p->ClipIndex() >= prompt) return;
    if (p->Parent() != node) {
        // The puppet is moved and not discarded, so it leaves its old parent before it is attached
        // to the new one.
        if (p->Parent()) p->Detach(false);
        node->Attach(p, 2000);
    }
    p->PlayIndex(prompt, true);
    p->SetShown(true);
}

void GGameManager::OnPromptClip(gx::Puppet& p, gx::ClipEvent e) {
    // Hiding the banner also ends its priority, so a lower index can show again.
    if (p.Shown() && (e == gx::ClipEvent::End || e == gx::ClipEvent::LoopEnd)) p.SetShown(false);
}

void GGameManager::OpenGuideLayer(gx::Visual* node, GBaseLayer* owner, int guideIndex) {
    if (!node || !owner) return;
    GGuideLayer* guide = GGuideLayer::create();
    if (!guide) return;
    // Owner and index are set before the guide is attached, so they are in place when it comes on
    // stage.
    guide->SetOwner(owner, guideIndex);
    node->Attach(guide, 100);
}

// ---------------------------------------------------------------- end

void GGameManager::EndGame() {
    // The usage report and the host are told before the runner is asked to quit. Nothing is
    // destroyed here, so code still running in this frame can go on using the singletons.
    GUsageReport::OnGameEnd();
    ToJava_EndGame();
    gx::Runner::Get().Quit();
    gameEnded = true;
}
