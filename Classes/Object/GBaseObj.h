// Every plane of a battle: the player, wingmen, enemies and bosses.
#pragma once

#include <string>
#include <vector>

#include <gx/gx.h>

#include "Effect/GEffectHandle.h"

class GBaseBullet;
class GEffect;
class GSelfPlane;
class GMainLayer;

// Object kinds; bits, so that a mask selects several.
enum eObjType {
    eObjTypeSelfPlane = 1,
    eObjTypeFriendPlane = 2,
    eObjTypeEnemyPlane = 4,
    eObjTypeBossPlane = 8,
};

class GBaseObj : public gx::Puppet {
  public:
    GBaseObj() = default;

    // Builds the skeletal node from an armature name; false when the animation is not loaded.
    bool InitArmature(const std::string& armature) { return InitWith(armature); }

    virtual void Tick(float dt);
    virtual void Play_AnimationByIndex(int index, bool flag);
    virtual int Get_AnimationIndex();
    virtual void Set_AnimationIndex(int index);
    virtual bool BeHurted(int damage, GBaseBullet* bullet) = 0;
    virtual bool IsDead() = 0;
    virtual void Hurt();
    virtual void Die();
    virtual void Revive();
    virtual void AddToList() = 0;
    virtual void RemoveFromList() = 0;
    virtual void SetState(int state) = 0;
    virtual int GetState() = 0;
    virtual void SetCrashSize(int sizeClass) = 0;
    virtual void SetCrashSize(gx::Extent size);
    virtual void SetAtk(int atk);
    virtual int GetAtk();

    // Hooks for the enemy side; the base does nothing.
    virtual void BeHurtedHp(int damage) {}  // direct damage (the bomb)
    virtual void SetCurHp(int hp) {}        // spawn events and the tutorial
    virtual void AddEffectBeAimed() {}      // lock-on marker of homing missiles
    virtual void RemoveEffectBeAimed() {}
    virtual void OnTransformFinished() {}  // a boss's transformation animation (6) ended
    // The path Bezier bullets of kind 4 follow (player and wingmen); null when none.
    virtual const std::vector<gx::Pt>* GetBezierPath() { return nullptr; }

    void Set_ZOrder(int z);
    bool IsSelfPlane() const { return objType == eObjTypeSelfPlane; }
    bool IsFriendPlane() const { return objType == eObjTypeFriendPlane; }
    bool IsEnemyPlane() const { return objType == eObjTypeEnemyPlane; }
    bool IsBossPlane() const { return objType == eObjTypeBossPlane; }
    int GetObjType() const { return objType; }
    void SetObjType(int t) { objType = t; }
    gx::Extent GetCrashSize() const { return crashSize; }

  protected:
    int animationIndex = -1;
    int objType = 0;
    gx::Extent crashSize;
    int atk = 0;
};
