// The registry of the battle's planes: ticking, counters, score, collision and target queries.
#pragma once

#include <string>
#include <vector>

#include "Manager/GGameManager.h"
#include "Object/GBaseObj.h"
#include "Object/GSelfPlane.h"

struct sEnemyPlaneData;
struct sRefreshEnemyUnion;

enum eOrderSys {
    eOrderSysSingle = 0,
    eOrderSysUpLeft = 1,
    eOrderSysUpRight = 2,
    eOrderSysDownRight = 3,
    eOrderSysDownLeft = 4,
    eOrderSysRight = 5,
    eOrderSysBezier = 6,
};

enum eEnterSys {
    eEnterSysTopLeft = 1,
    eEnterSysTop = 2,
    eEnterSysTopRight = 3,
    eEnterSysLeft = 4,
    eEnterSysBottom = 5,
    eEnterSysRight = 6,
};

class GObjManager : public gx::Counted, public GBattleTickable {
  public:
    static constexpr int kTeardownOrder = eTeardownObjManager;
    static constexpr size_t kPlanesAhead =
        128;  // planes of a crowded screen, room made before the first battle
    GObjManager();
    ~GObjManager() override;
    void Tick(float dt) override;

    // ---- registry
    void AddToPlaneList(GBaseObj* obj);
    void RemoveFromPlaneList(GBaseObj* obj);
    void Release();
    void Init() {}
    void Reset() override;
    // In registry order. While the walk of Tick runs, a plane that left during it leaves an empty slot
    // (null) until the walk's flush.
    const std::vector<GBaseObj*>& GetPlaneList() const { return planeList; }
    // Changes whenever a plane joins or leaves the list (bullets cache their candidates by it).
    unsigned GetListVersion() const { return listVersion; }

    gx::Visual* GetObjLayer() const { return objLayer; }
    void SetObjLayer(gx::Visual* layer) { objLayer = layer; }
    GSelfPlane* GetSelfPlane() const { return selfPlane; }
    void SetSelfPlane(GSelfPlane* p) { selfPlane = p; }

    // ---- counters
    void AddEnemyCnt() { ++enemyCount; }
    void ReduceEnemyCnt() { --enemyCount; }
    void AddBossCnt() { ++bossCount; }
    void ReduceBossCnt() { --bossCount; }
    bool IsEnemyExisting() const { return enemyCount > 0; }
    bool IsBossExisting() const { return bossCount > 0; }
    int GetEnemyCnt() const { return enemyCount; }
    int GetBossCnt() const { return bossCount; }
    void AddDestoryEnemyCnt() { ++destroyedEnemyCount; }
    int GetDestoryEnemyCnt() const { return destroyedEnemyCount; }
    void AddEnemyScore(int score);
    int GetEnemyScore() const { return enemyScore; }

    // ---- queries
    // Clears `out`, then lists in registry order every living plane of a type in `mask` standing on screen.
    void FindObjByCrashType(int mask, std::vector<GBaseObj*>& out) const;
    void MakeEnemyHurtByBlast();
    void ChangeAllEnemyHp(int hp);

    // ---- creation
    // The player plane at (visible width / 2, 200) with this manager's animation handlers.
    GSelfPlane* CreateSlefPlane(gx::Visual* node, float value, eSelfPlaneType type);
    // Enemy creation lives with the enemy planes (GEnemyPlane.cpp): it needs their class.
    GBaseObj* CreateEnemyPlane(gx::Visual* node, float speed, int type, const char* name,
                               const sEnemyPlaneData* data, gx::Pt point, int level, bool dropLevelUp);
    bool CreateEnemyByRefreshUnion(sRefreshEnemyUnion* u);
    gx::Pt GetPointByEnterSys(int enterSys, gx::Pt target, float d) const;
    gx::Pt GetPointByorderSys(int orderSys, gx::Pt base, int n, sRefreshEnemyUnion* u = nullptr) const;

    // ---- animation events (registered on every plane created here)
    void ListenPlaneEvents(GBaseObj* plane);
    void Listen_MovementEvent(GBaseObj* plane, int clipIndex);
    void Listen_FrameEvent(GBaseObj* plane, const std::string& cue);

  private:
    // The walk of Tick in progress: where it stands, and what left the list meanwhile.
    struct Walk {
        size_t at = 0;         // the slot of the plane ticking
        size_t shift = 0;      // planes that left at or before that slot during its tick
        bool emptied = false;  // a slot was emptied: the flush closes the list up
    };
    std::vector<GBaseObj*> planeList;
    Walk* walk = nullptr;  // set only while Tick walks the list
    gx::Visual* objLayer = nullptr;
    int enemyCount = 0;
    int destroyedEnemyCount = 0;
    int bossCount = 0;
    GSelfPlane* selfPlane = nullptr;
    int enemyScore = 0;
    unsigned listVersion = 0;
};
