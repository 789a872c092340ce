// The plane the player steers.
#pragma once

#include <vector>

#include "Common/GameDefine.h"
#include "Object/GBaseObj.h"

class GFriendPlane;
class GBulletUnion;

// The state is also the index of the animation it plays.
enum eSelfPlaneState {
    eSelfPlaneStateNormal = 0,
    // While this state is set, BeHurted rejects hits and SetState refuses to leave it.
    eSelfPlaneStateRevive = 3,
    // Die sets the dead flag rather than this state; IsDead accepts either.
    eSelfPlaneStateDead = 4,
    eSelfPlaneStateEruptionStart = 5,
    eSelfPlaneStateErupting = 6,
    eSelfPlaneStateEruptionEnd = 7,
};

// Single bits that are combined in propState, so both can be set at once: 1 | 2 = 3.
enum ePropState {
    ePropStatePlaneHelp = 1,
    ePropStateBlast = 2,
};

// Slots of planeEffects, whose size of 3 has to grow with a new entry here.
enum eEffectIndex {
    eEffectIndexPlaneHelp = 0,
    eEffectIndexBlast = 1,
    eEffectIndexEnergy = 2,
};

class GSelfPlane : public GBaseObj {
  public:
    // Null for a null parent, a type outside 1..4 or an armature that cannot be built.
    static GSelfPlane* Create(gx::Visual* parent, float speed, eSelfPlaneType type, gx::Pt pos);
    static const char* ArmatureName(int type);  // "plane_01" … "plane_04"; null outside 1..4
    static int AtkByType(int type);             // 88, 120, 140, 180

    bool InitData(gx::Visual* parent, float speed, eSelfPlaneType type, gx::Pt pos);

    // ---- GBaseObj
    void Tick(float dt) override;
    bool BeHurted(int damage, GBaseBullet* bullet) override;
    bool IsDead() override;
    void Hurt() override;
    void Die() override;
    void AddToList() override;
    void RemoveFromList() override;
    void SetState(int state) override;
    int GetState() override { return state; }
    using GBaseObj::SetCrashSize;
    void SetCrashSize(int type) override;
    // An empty path is reported as null, so callers need a single test.
    const std::vector<gx::Pt>* GetBezierPath() override { return bezierPath.empty() ? nullptr : &bezierPath; }
    using GBaseObj::Revive;  // the plain revive of every object stays callable
    virtual void Revive(bool refill);

    // Skips the revive lock of SetState, which makes it the way to end the revive state.
    void SetStateForce(int state);

    // ---- movement
    bool SetNextPosition(gx::Pt p, bool free);
    gx::Pt GetNextPosition() const { return targetPos; }
    bool InitEnter();
    bool IsEntering() const { return entering; }
    virtual void LeftAction() {}
    virtual void RightAction() {}
    float GetMoveSpeed() const { return moveSpeed; }
    void SetMoveSpeed(float s) { moveSpeed = s; }

    // ---- hits and lives
    bool UseEnergyUnActive();
    bool UseLife();
    int GetAbsorbedHits() const { return absorbedHits; }

    // ---- props and effects
    void SetPropState(int bit) { propState |= bit; }
    void ClearPropState(int bit) { propState &= ~bit; }
    bool CheckPropState(int bit) const { return (propState & bit) != 0; }
    void CleanUpPropState() { propState = 0; }
    void SetSelfPlaneEffect(int index, GEffect* effect);
    void SetSelfPlaneEffect(int index, GEffectHandle effect);
    // The effect in a slot while the effect manager still has it (null otherwise).
    GEffect* GetSelfPlaneEffect(int index) const;
    // The handle in a slot, stale or not (an empty one names nothing).
    GEffectHandle GetSelfPlaneEffectHandle(int index) const;
    void AddEnergyEffect();
    void ShowEnergyEffectByIndex(int n);
    void StartEnergyEffect();
    void EndEnergyEffect();

    // ---- weapons (levels 2, 3 and the eruption: AddLevelBulletUnion in GSelfPlaneWeapon.h)
    void SetLevel(int lv, bool withState);
    int GetLevel() const { return level; }
    void LevelUp();
    void LevelDown();
    bool IsErupting() const { return eruptionFrames > 0; }
    void ReadyEruptionBulletUnion() { eruptionPending = true; }
    bool IsEruptionPending() const { return eruptionPending; }
    void ClearEruptionPending() { eruptionPending = false; }
    void AddBulletUnion(int lv);
    void AddEruptionBulletUnion();
    // Removes this plane's emitters and, at once, its beam pieces; clears the eruption time when asked.
    void RemoveWeapons(bool clearEruption);
    int GetEruptionFrames() const { return eruptionFrames; }
    void SetEruptionFrames(int n) { eruptionFrames = n; }
    // The beam and its impact, while the effect manager still has them (null otherwise).
    GEffect* GetBeamEffect() const;
    GEffect* GetBeamEffect2() const;
    GEffectHandle GetBeamEffectHandle() const { return beamEffect; }
    GEffectHandle GetBeamEffect2Handle() const { return beamEffect2; }
    void SetBeamEffects(GEffect* a, GEffect* b);
    // Creates one emitter of this plane; damage = int(atk × factor × GetSlefAtkModulus()).
    GBulletUnion* AddUnion(int type, int index, float speed, double factor, gx::Pt offset, float angle,
                           int interval, int count, int delay, int gap, gx::Pt step = {}, float angleStep = 0,
                           bool spin = false);
    float GetSlefAtkModulus() const;
    float GetFriendPlaneAtkModulus() const;
    int GetPlaneType() const { return planeType; }

    // ---- wingmen
    void SetFriendLv(int n);
    int GetFriendLv() const { return friendLevel; }
    void AddFriendPlane();
    void RemoveFriendPlane();
    void ResetFriendPlanePosition();
    GFriendPlane* GetFriendPlane(int slot) const { return slot >= 0 && slot < 6 ? wingmen[slot] : nullptr; }
    // A slot outside 0..5 is ignored, and the plane stores the pointer without further action.
    void SetFriendPlane(int slot, GFriendPlane* f) {
        if (slot >= 0 && slot < 6) wingmen[slot] = f;
    }
    gx::Visual* GetParentNode() const { return parentNode; }

    void StopAllBullet();
    void StopAllFriendBullet();

  private:
    float moveSpeed = 0;
    gx::Pt targetPos;
    int planeType = 0;
    int level = 0;
    int state = -1;
    GEffectHandle beamEffect;
    GEffectHandle beamEffect2;
    int eruptionFrames = 0;
    GFriendPlane* wingmen[6] = {};
    int friendLevel = 0;
    gx::Visual* parentNode = nullptr;
    bool eruptionPending = false;
    int propState = 0;
    GEffectHandle planeEffects[3] = {};
    bool dead = false;
    bool entering = false;
    // Hits taken by energy since the last level loss or revive; runs from 0 to 4 between hits.
    int absorbedHits = 0;
    std::vector<gx::Pt> bezierPath;
};
