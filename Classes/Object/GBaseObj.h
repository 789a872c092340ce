// Every plane of a battle: the player, wingmen, enemies and bosses.
#pragma once

#include <functional>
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

// Links to the parts of the battle that other rooms build (effects, items, drops, upgrades, goods prompt,
// pause and upgrade pop-ups, spawner, wingmen). Each slot is filled by its owner; an empty slot makes the
// call do nothing (or answer the stated default), so the battle core runs and tests on its own.
struct GBattleLinks {
    static GBattleLinks& Get();
    // The slots that the application frame can answer (upgrades, tutorial steps) call it; the rest empty.
    static GBattleLinks Defaults();
    void Clear() { *this = Defaults(); }

    // ---- effects (GEffectManager)
    std::function<void(const std::string& name, gx::Pt world)> createParticle;
    std::function<GEffect*(int effectType, GBaseObj* owner)> addEffect;
    // The slots that name an effect take its handle: a stale one answers null / false.
    std::function<gx::Visual*(GEffectHandle)> effectNode;             // the effect's display node
    std::function<bool(GEffectHandle, gx::Pt world)> shieldContains;  // GPHelpEffect::CrashByPoint
    std::function<void(GEffectHandle energy)> listenEnergyEffect;     // register the energy listeners
    std::function<gx::Visual*(int promptIndex)> createPrompt;         // level-up banner node
    std::function<GBaseObj*(GEffectHandle)> effectTarget;             // the beam's current target
    std::function<void(GBaseObj* owner)> forgetEffectOwner;
    std::function<void(gx::Visual* effectLayer, gx::Visual* fireBatch)> setEffectParents;
    std::function<void(gx::Visual* propBatch)> setDropParent;  // a plane leaves: effects drop it
    // ---- items (GItemManager) and drops (GDropManager)
    std::function<int(int index)> getItemNum;  // default 0
    std::function<void(int index, int delta, bool save)> addItemNum;
    std::function<bool(int index)> useItemByIndex;    // default false
    std::function<bool(bool levelUp)> useItemEnergy;  // default: a charge is held
    std::function<void()> addAllItemByRevive;
    std::function<void()> initTmpItemNum;
    std::function<void(gx::Pt world, int dropType, int value)> createPropByBullet;
    // ---- upgrades (GStrongManager)
    std::function<int()> atkByStrong;                           // attack percent, default 0
    std::function<std::pair<float, float>()> friendLvByStrong;  // default (0, 0)
    std::function<int(int line)> lvByStrongLv;                  // default 0
    std::function<std::pair<float, float>()> blastByStrong;     // default (0, 0)
    std::function<float()> eruptionByStrong;                    // seconds, default 0
    // ---- progress (GSaveManager)
    std::function<bool(int guide)> isFinishedGuide;  // default true
    // ---- goods prompt (GPayManager)
    std::function<bool(int tag)> canBuyProp;  // default false
    // ---- pop-ups of the battle screen (pause, upgrade panel)
    std::function<void(GMainLayer*)> openPauseLayer;
    std::function<bool()> pauseLayerVisible;
    std::function<void()> pauseLayerReturn;
    std::function<void()> closePauseLayer;
    std::function<void(int mask)> pauseLayerUpdate;
    std::function<void(GMainLayer*)> openStrongLayer;
    std::function<bool()> strongLayerVisible;
    std::function<void()> strongLayerReturn;
    std::function<void(int mask)> strongLayerUpdate;
    // ---- spawner (GRefreshManager)
    std::function<bool()> stageFinished;  // the end flag, default false
    std::function<void(int gameMode, const std::string& mapFile)> startSpawner;
    // ---- wingmen and weapons (GFriendPlane; the levels above 1 and the eruption)
    std::function<void(GSelfPlane*)> addFriendPlane;
    std::function<void(GSelfPlane*)> removeFriendPlane;
    std::function<void(GSelfPlane*)> resetFriendPlanePosition;
    std::function<void(GSelfPlane*)> stopAllFriendBullet;
    // Creates the emitters of a level (2, 3) or of the eruption (4); true when handled.
    std::function<bool(GSelfPlane*, int level)> addLevelBulletUnion;
};
