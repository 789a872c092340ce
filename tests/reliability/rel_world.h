// Shared pieces of the reliability tests: the generated content, a pilot that plays a battle, and a
// snapshot of everything the player has counted, read from a settings file as the next start would.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Common/GGameApp.h"
#include "Common/GSingleton.h"
#include "Layer/GMainLayer.h"
#include "Layer/GPromptPayLayer.h"
#include "Manager/GBulletManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GRefreshManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "Manager/GStrongManager.h"
#include "Object/GEnemyPlane.h"
#include "Object/GSelfPlane.h"
#include "gx/gx.h"
#include "gx/rig.h"

namespace rel {

namespace fs = std::filesystem;

// Sanitized builds run several times slower: the long tests take fewer rounds there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

inline bool HaveContent() {
    return fs::exists(fs::path(SKYBOLT_ASSETS) / "Scene/scene_main.json") &&
           fs::exists(fs::path(SKYBOLT_ASSETS) / "Map/stage_03.tmx");
}

inline gx::RigOptions ContentRig(bool captureLog = true) {
    gx::RigOptions opts;
    opts.assetRoot = SKYBOLT_ASSETS;
    opts.searchPaths = GGameApp::SearchPaths();
    opts.captureLog = captureLog;
    return opts;
}

// Every loading step of the start screen, at once.
inline GGameManager* LoadEverything() {
    GGameManager* game = GSingleton<GGameManager>::Instance();
    for (int step = eLoadStepTables; step <= eLoadStepSceneAnimations; ++step) game->Game_Init(step);
    return game;
}

// The pilot answers a goods prompt over the battle at once: it takes the revive offer (the plane comes
// back where it was hit; the pilot never loses a battle) and closes any other (a free gift).
inline void AnswerGoodsPrompt() {
    GPayManager* pay = GSingleton<GPayManager>::Peek();
    GMainLayer* battle = GMainLayer::Current();
    if (!pay || !battle || !pay->IsPromptOpen()) return;
    const int tag = pay->GetPromptPayLayer()->GetPayTag();
    pay->ClosePromptPayLayerForce();
    GSelfPlane* plane = GSingleton<GObjManager>::Instance()->GetSelfPlane();
    if (tag == TAG_RELIVE && plane)
        plane->Revive(false);
    else
        battle->ResumeTheGame();
}

inline bool OnScreen(gx::Pt p) {
    return p.x >= 0 && p.x <= 480 && p.y >= 0 && p.y <= 800;
}

// The pilot: every enemy that shows on screen is shot down at once (bosses in two blows, one per
// phase), so a stage runs from its first group to its pass point in a few thousand frames.
inline void PilotStep(gx::TestRig& rig) {
    rig.Step(1);
    // Only while a battle is on: the registry's list is stale once the battle screen has gone, until
    // the next battle resets it.
    if (!GMainLayer::Current()) return;
    AnswerGoodsPrompt();
    for (GBaseObj* obj : GSingleton<GObjManager>::Instance()->GetPlaneList()) {
        auto* plane = dynamic_cast<GEnemyPlane*>(obj);
        if (!plane || plane->IsDead() || !OnScreen(plane->Pos())) continue;
        plane->BeHurtedHp(plane->IsBossPlane() ? plane->GetMaxHp() / 2 + 1 : plane->GetMaxHp());
    }
}

// The tutorial pauses the first battles until its steps are tapped through: the pilot has done it.
inline void SkipTutorial() {
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    for (int bit = 1; bit <= 32; bit <<= 1) save->AddGuideByIndex(bit);
}

// Opens the battle of a normal stage (1 … 45) or, with stage 0, an endless run.
inline bool OpenBattle(gx::TestRig& rig, int stage) {
    GGameManager* game = GSingleton<GGameManager>::Instance();
    game->Set_SelectPlane(1);
    if (stage > 0) {
        game->Set_GameMode(eGameModeNormal);
        game->Set_SctCheckPointsIndex(100000 + stage);
    } else {
        game->Set_GameMode(eGameModeEndless);
        game->Set_SctCheckPointsEndless();
    }
    // From a battle just won the way back goes through the results screen, as in the game.
    GSceneManager* scenes = GSingleton<GSceneManager>::Instance();
    gx::Runner& run = gx::Runner::Get();
    if (run.Current() && run.Current()->Tag() == eSceneTagMain) {
        scenes->Change_Scene(eSceneTagWin, eChangeSceneEffectNone);
        rig.Step(2);
    }
    for (int f = 0; f < 600 && run.Swapping(); ++f) rig.Step(1);
    scenes->Change_Scene(eSceneTagMain, eChangeSceneEffectNone);
    rig.Step(2);
    return GMainLayer::Current() != nullptr && !GSingleton<GRefreshManager>::Instance()->IsPassed();
}

// Plays the open battle until its stage is passed; false when it is not within `frames`.
inline bool PlayToPass(gx::TestRig& rig, int frames = 20000) {
    GRefreshManager* spawner = GSingleton<GRefreshManager>::Instance();
    for (int f = 0; f < frames && !spawner->IsPassed(); ++f) PilotStep(rig);
    return spawner->IsPassed();
}

inline std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// What the player has counted, as the next start reads it.
struct Progress {
    int stages = 0;
    int gems = 0;
    int levels[STRONG_COUNT] = {};
    int planes = 0;
    int props[ITEM_NUM_COUNT] = {};  // gems, lives, wingman help, bombs, energy
    std::vector<int> achReceived, misReceived;
};

// Loads a save the way the game's next start does (into a scratch store; the test's own is restored).
inline Progress ReadProgress(std::map<std::string, std::string> values) {  // a copy: the store is reset
    gx::Prefs& store = gx::Prefs::Get();
    GSingletonRegistry::ResetForTests();  // a live save store would write its shutdown records over these
    store.UseMemory();
    for (const auto& [k, v] : values) store.SetText(k, v);
    GSaveManager* s = GSingleton<GSaveManager>::Instance();
    Progress p;
    p.stages = s->GetPassCheckPoints();
    p.gems = s->GetPropNum(ITEM_NUM_GEM);
    for (int k = 0; k < STRONG_COUNT; ++k) p.levels[k] = s->GetStrongLv(k);
    p.planes = s->GetPlanePayInfo();
    for (int i = 0; i < ITEM_NUM_COUNT; ++i) p.props[i] = s->GetPropNum(i);
    p.achReceived = s->GetAchievementReceived();
    p.misReceived = s->GetDailyMissionReceived();
    GSingleton<GSaveManager>::Destroy();  // no shutdown write into the scratch store matters
    store.UseMemory();
    return p;
}

// The same without touching the running game's singletons or its store: a second save manager reads a
// copy of the values (its shutdown write goes to that copy and is dropped).
inline Progress ReadProgressKeepingInstances(std::map<std::string, std::string> values) {
    gx::Prefs& store = gx::Prefs::Get();
    std::map<std::string, std::string> keep = store.All();
    store.UseMemory();
    for (const auto& [k, v] : values) store.SetText(k, v);
    Progress p;
    {
        GSaveManager s;
        p.stages = s.GetPassCheckPoints();
        p.gems = s.GetPropNum(ITEM_NUM_GEM);
        for (int k = 0; k < STRONG_COUNT; ++k) p.levels[k] = s.GetStrongLv(k);
        p.planes = s.GetPlanePayInfo();
        for (int i = 0; i < ITEM_NUM_COUNT; ++i) p.props[i] = s.GetPropNum(i);
        p.achReceived = s.GetAchievementReceived();
        p.misReceived = s.GetDailyMissionReceived();
    }
    store.UseMemory();
    for (const auto& [k, v] : keep) store.SetText(k, v);
    return p;
}

// Gem cost of each upgrade level (cost[kind][level] buys level + 1), from the upgrade manager itself.
struct UpgradeCosts {
    int cost[STRONG_COUNT][GStrongManager::kMaxLevel] = {};
    UpgradeCosts() {
        gx::Prefs& store = gx::Prefs::Get();
        for (int lv = 0; lv < GStrongManager::kMaxLevel; ++lv) {
            store.UseMemory();
            for (int k = 0; k < STRONG_COUNT; ++k) store.SetInt(GSaveManager::kStrongKeys[k], lv);
            GSingletonRegistry::ResetForTests();
            for (int k = 0; k < STRONG_COUNT; ++k)
                cost[k][lv] = GSingleton<GStrongManager>::Instance()->GetCostByStrongLv(k);
            GSingletonRegistry::ResetForTests();
        }
        store.UseMemory();
    }
    // Gems the levels between two saves cost.
    long long Between(const Progress& before, const Progress& after) const {
        long long sum = 0;
        for (int k = 0; k < STRONG_COUNT; ++k)
            for (int lv = before.levels[k]; lv < after.levels[k] && lv < GStrongManager::kMaxLevel; ++lv)
                sum += cost[k][lv];
        return sum;
    }
};

inline bool Contains(const std::vector<int>& v, int x) {
    for (int y : v)
        if (y == x) return true;
    return false;
}

// Empty when nothing the player had counted in `before` went back in `after`; else what did.
// `otherSpending`: gems the operation may spend on other goods than upgrades.
inline std::string WentBack(const Progress& before, const Progress& after, const UpgradeCosts& costs,
                            long long otherSpending = 0) {
    std::ostringstream why;
    if (after.stages < before.stages)
        why << "cleared stages " << before.stages << " -> " << after.stages << "; ";
    for (int k = 0; k < STRONG_COUNT; ++k)
        if (after.levels[k] < before.levels[k])
            why << "upgrade " << k << " " << before.levels[k] << " -> " << after.levels[k] << "; ";
    if ((after.planes & before.planes) != before.planes)
        why << "planes " << before.planes << " -> " << after.planes << "; ";
    for (int id : before.achReceived)
        if (!Contains(after.achReceived, id)) why << "achievement " << id << " claimable again; ";
    for (int id : before.misReceived)
        if (!Contains(after.misReceived, id)) why << "mission " << id << " claimable again; ";
    long long spent = costs.Between(before, after) + otherSpending;
    if (after.gems + spent < before.gems)
        why << "gems " << before.gems << " -> " << after.gems << " with only " << spent << " spent; ";
    return why.str();
}

inline int FileMode(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 0777);
}

// Live nodes under the running stage.
inline size_t CountNodes(const gx::Visual* v) {
    if (!v) return 0;
    size_t n = 1;
    for (const gx::Visual* k : v->Kids()) n += CountNodes(k);
    return n;
}

// Resident memory of this process in kB.
inline long ResidentKb() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return resident * 4;
}

}  // namespace rel
