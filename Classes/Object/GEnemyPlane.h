// Every hostile plane of a battle: the enemies of the waves and the bosses.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gx/core.h"
#include "gx/puppet.h"
#include "Object/GBaseObj.h"
#include "Data/DBCStructure.h"

// 1 to 18 ordinary enemies, 19 to 30 large planes and bosses; the type is also the plane's z-order.
enum eEnemyPlaneType {
    eEnemyPlaneTypeMin = 1,
    eEnemyPlaneTypeSmallMax = 18,
    eEnemyPlaneTypeMax = 30,
};

// Which pattern a boss adopts.
enum eBossAtkState {
    BOSS_ATK_PHASE1 = 2,
    BOSS_ATK_PHASE2 = 4,
};

enum eBossMoveDirection {
    BOSS_MOVE_LEFT = 1,
    BOSS_MOVE_RIGHT = 2,
};

// Plane states; each is also the index of the movement the plane's animation plays.
enum eEnemyPlaneState {
    eEnemyStateNew = -1,
    eEnemyStateEnter = 0,
    eEnemyStateBossPhase1 = 1,
    eEnemyStateDying = 2,
    eEnemyStateBossTransform = 6,
    eEnemyStateBossPhase2 = 7,
    eEnemyStateBossDying = 10,
};

class GEnemyPlane : public GBaseObj {
  public:
    // Null when the name or parent is missing, the type is outside 1..30, the animation cannot be
    // made, or the data row cannot set the plane up (nothing is registered or counted then).
    static GEnemyPlane* Create(gx::Visual* parent, float speed, int type, const std::string& name,
                               const sEnemyPlaneData* data, gx::Pt pos, int level, bool dropLevelUp);
    bool InitData(float speed, int type, const sEnemyPlaneData* data, gx::Pt pos, int level,
                  bool dropLevelUp);

    // ---- battle object
    void Tick(float dt) override;
    bool BeHurted(int damage, GBaseBullet* bullet) override;
    bool IsDead() override;
    void Hurt() override;
    void Die() override;
    void AddToList() override;
    void RemoveFromList() override;
    void SetState(int state) override;
    int GetState() override;
    void SetCrashSize(int type) override;
    using GBaseObj::SetCrashSize;

    // ---- hit points
    void SetLevel(int level);
    int GetLevel() const { return level; }
    void BeHurtedHp(int damage) override;
    void SetCurHp(int value) override { hp = value; }
    int GetHp() const { return hp; }
    int GetMaxHp() const { return maxHp; }

    // ---- movement
    bool SetNextPosition(gx::Pt p);
    gx::Pt GetNextPosition() const { return nextPosition; }
    void SetBezierPath(gx::Pt start, gx::Pt end, gx::Pt inflect, bool loop);
    // In the kept blocks: a plane's path is made at its spawn and goes with it.
    using Path = std::vector<gx::Pt, gx::KeptAlloc<gx::Pt>>;
    const Path& GetPath() const { return path; }
    bool IsLoopPath() const { return loopPath; }
    float GetSpeed() const { return speed; }
    // Nowhere left to fly (no destination, no path) and outside the visible screen: it cannot be shot.
    bool IsParkedOffScreen() const;

    // ---- patterns
    void AddBulletUnion();
    void AddBossBulletUnion(int atkState);

    // ---- boss
    void Init_BossAi();
    void Listen_BossAi();
    void Start_MoveAi();
    void Continue_Move();
    void MoveBy_Direction(int dir);
    int Get_CurPositionDir();
    int GetBossPhase() const { return bossPhase; }
    bool IsFrozen() const { return frozen; }
    void SetFrozen(bool on) { frozen = on; }
    // The transformation movement ended: the second phase starts and the bullets resume.
    void OnTransformFinished() override;
    int GetAiWait() const { return aiWait; }
    int GetPauseCount() const { return pauseCount; }
    int GetMoveCount() const { return moveCount; }
    int GetCycleCount() const { return cycleCount; }
    int GetLastDirection() const { return lastDirection; }

    // ---- lock-on marker of the player's homing missiles
    void AddEffectBeAimed() override;
    void RemoveEffectBeAimed() override;
    int GetAimCount() const { return aimCount; }
    gx::Puppet* GetAimMarker() const { return aimMarker; }

    void DropProp();

    int GetPlaneType() const { return planeType; }
    const sEnemyPlaneData* GetPlaneData() const { return planeData; }
    bool DropsLevelUp() const { return dropLevelUp; }
    static constexpr uint64_t kHurtSoundGapFrames = 4;  // one new hit tick per plane at most this often

    // Planes come and go all through a stage: the storage of one that went is kept and the next plane is
    // built in it from scratch (nothing of the old one carries over), so a spawn does not allocate.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);
    static size_t KeptStorageCount();

  protected:
    GEnemyPlane() = default;
    ~GEnemyPlane() override = default;

  private:
    bool IsBossRow() const;
    void ResumeBulletsIfTransforming();

    float speed = 0;
    gx::Pt nextPosition{0, 0};
    Path path;
    bool loopPath = false;
    int planeType = 0;
    int level = 0;
    int state = eEnemyStateNew;
    gx::Pt placedAt;              // where (in the parent's space) the plane was put on `nextPosition`
    bool placedOnTarget = false;  // put there last frame: it has arrived unless moved since
    gx::Puppet* aimMarker = nullptr;
    int aimCount = 0;
    const sEnemyPlaneData* planeData = nullptr;
    const sBossAiData* bossAi = nullptr;
    bool dropLevelUp = false;
    int hp = 0;
    int maxHp = 0;
    int bossPhase = 1;
    bool frozen = false;
    int aiWait = 0;
    int lastDirection = 0;
    int pauseCount = 0;
    int moveCount = 0;
    int cycleCount = 0;
    int maxCycles = 0;
    bool hurtSounded = false;
    uint64_t lastHurtSoundFrame = 0;
};
