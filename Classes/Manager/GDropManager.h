// Drops: gems and level-up items made from the drop table and from bullets, recycled through pools,
// ticked each battle frame and handed to their effect when picked up.
#pragma once

#include <memory>
#include <vector>

#include <gx/gx.h>

#include "Common/GSingleton.h"
#include "Item/GBaseItem.h"
#include "Manager/GGameManager.h"

class GBaseObj;

class GDropManager : public gx::Counted, public GBattleTickable {
  public:
    static constexpr int kTeardownOrder = eTeardownDropManager;
    static constexpr int kGemBatch = 200;
    static constexpr int kLevelUpBatch = 30;

    GDropManager();
    ~GDropManager() override;

    // ---- pools
    void StartInit();
    void StartAllocGemMemory();
    void StartAllocBulletMemory();
    GItemGem* GetItemGem();        // an idle entry, now in use; the pool grows when none is idle
    GItemBullet* GetItemBullet();  // the same for the level-up pool
    size_t GemPoolSize() const { return gemPool.size(); }
    size_t LevelUpPoolSize() const { return levelUpPool.size(); }
    size_t IdleGems() const { return idleGems.size(); }
    size_t IdleLevelUps() const { return idleLevelUps.size(); }

    // ---- the pickups' endless animations, shared by the entries: an entry takes one of its type when it
    // is placed and gives it back with itself, so one is made only when more pickups of a type lie on
    // the field than ever before. Kept from one battle to the next; one made from a flipbook loaded
    // since is let go.
    gx::Ptr<gx::Tween> TakeLoop(int type, const void* book);
    void GiveLoop(int type, gx::Ptr<gx::Tween> loop, const void* book);

    // ---- making pickups
    void CreateProp(int dropId, GBaseObj* owner, gx::Pt world);
    void CreatePropByBullet(gx::Pt world, int type, int value);
    void CreateItemLvUp(int type, GBaseObj* owner);
    // The spread of a kill's gems for n gems in all.
    static int SpreadOf(long long n);

    // ---- a pickup's effect
    void AddProp(int type, GBaseItem* item);

    // ---- lists
    void AddItemToList(GBaseItem* item);
    void RemoveItemFromeList(GBaseItem* item);
    void AddToItemDeadList(GBaseItem* item);
    void ClearItemDeadList(bool removeNodes);
    void CleanItemDeadListAtFirst();
    const std::vector<GBaseItem*>& GetLiveList() const { return liveList; }
    const std::vector<GBaseItem*>& GetDeadList() const { return deadList; }

    // ---- frame and life cycle
    void Tick(float dt) override;
    void Init() {}
    void Reset() override;
    void Release();
    void SetParent(gx::Visual* p) { parent = p; }
    gx::Visual* GetParent() const { return parent; }
    int GetTickCount() const { return tickCount; }

    // World position of an item sprite and the parent-space point of a world point (cached per tick).
    gx::Pt ItemWorld(const gx::Visual* node) const;
    gx::Pt ItemLocal(const gx::Visual* node, gx::Pt world) const;
    // The player plane's world position and pickup box (twice its hit box); false without a player.
    bool PlayerPickup(gx::Pt& world, gx::Box& box) const;

  private:
    void GiveBack(GBaseItem* item);

    std::vector<GBaseItem*> liveList;
    std::vector<GBaseItem*> deadList;
    gx::Visual* parent = nullptr;
    int tickCount = 0;
    std::vector<std::unique_ptr<GItemGem>> gemPool;
    std::vector<std::unique_ptr<GItemBullet>> levelUpPool;
    std::vector<GItemGem*> idleGems;
    std::vector<GItemBullet*> idleLevelUps;
    struct KeptLoop {
        gx::Ptr<gx::Tween> tween;
        const void* book = nullptr;
    };
    static constexpr int kLoopTypes = 5;  // the four gems and the level-up
    std::vector<KeptLoop> loopShelves[kLoopTypes];

    bool passCache = false;
    gx::Affine toWorld, toLocal;
    bool playerCached = false, hasPlayer = false;
    gx::Pt playerWorld;
    gx::Box pickupBox;
};
