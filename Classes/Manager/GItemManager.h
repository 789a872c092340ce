// The player's stocks: gems and the four props (life, support planes, bomb, energy), their caps and
// saving, the battle snapshot that a lost battle goes back to, the props' use in battle and the
// pickup animations.
#pragma once

#include <cstdint>

#include <gx/gx.h>

#include "Common/GSingleton.h"
#include "Common/GameDefine.h"
#include "Manager/GGameManager.h"

// Kinds of pickup; the value is also the index of its animation.
enum eDropItemType {
    DROP_GEM_1 = 0,
    DROP_GEM_2 = 1,
    DROP_GEM_3 = 2,
    DROP_GEM_4 = 3,
    DROP_BULLET_UP = 4,
};

class GItemManager : public GBattleTickable {
  public:
    static constexpr int kTeardownOrder = eTeardownItemManager;
    static constexpr int kPropCap = 999;
    static constexpr int kGemCap = INT32_MAX;
    static int CapOf(int index) { return index == ITEM_NUM_GEM ? kGemCap : kPropCap; }
    static bool ValidIndex(int index) { return index >= 0 && index < ITEM_NUM_COUNT; }
    static bool ValidProp(int index) { return index >= ITEM_NUM_LIFE && index <= ITEM_NUM_ENERGY; }

    GItemManager();
    ~GItemManager() override;

    // Starts with the save store's stocks and loads the pickup animations.
    void Init();
    void Tick(float) override {}
    void Reset() override;
    void Release() {}

    // ---- stocks
    int GetItemNum(int index) const;
    // The stock becomes stock + delta, at most the cap (a negative delta has no lower bound but the
    // int range); with `save` it is written to the save store.
    void AddItemNum(int index, int delta, bool save);
    // Writes the stock as it stands (with what a battle added unsaved) to the save store.
    void SaveItemNum(int index);
    void AddGemNumChePits(int n);
    int GetGemsThisStage() const { return gemsThisStage; }

    // ---- use counts of the running battle (props 1 … 4)
    int GetUsedItemNum(int index) const;
    void AddUsedItemNum(int index, int count, bool report);
    void SaveItemUsedNumByIndex(int index, int count);
    // Reports every prop used in this battle that has not been reported yet (the results screen).
    void SaveAllItemUsedNums();

    // ---- using a prop in battle (false, and nothing spent, without stock, player or effect)
    bool UseItemByIndex(int index);
    bool UseItemLife() { return UseItemByIndex(ITEM_NUM_LIFE); }
    bool UseItemPlaneHelp() { return UseItemByIndex(ITEM_NUM_PLANE_HELP); }
    bool UseItemBlast() { return UseItemByIndex(ITEM_NUM_BLAST); }
    // With levelUp: the energy prop is used (as UseItemByIndex(4)). Without: only whether a charge is
    // held; nothing changes.
    bool UseItemEnergy(bool levelUp);
    // A revive's refill: one support plane, one bomb and (energy upgrade + 1) energy, saved.
    void AddAllItemByRevive();

    // ---- pickup animations
    void InitPropAni();
    // A new action playing the pickup animation of a drop type once; null for an unknown type.
    gx::Tween* GetPropAniByIndex(int type) const;
    static const char* PropAniName(int type);

    // ---- the battle snapshot
    void InitTmpItemNum();
    void AddTmpItemNum(int index, int n);
    // Every stock that differs from the snapshot goes back to it and is saved.
    void ClearTmpItemNum();
    int GetTmpItemNum(int index) const { return ValidIndex(index) ? itemSnapshot[index] : 0; }

  private:
    void SetStock(int index, int value, bool save);

    // The stocks are the save store's counts plus what a running battle added without saving (the
    // gems picked up), so they always mirror the save store otherwise.
    int unsaved[ITEM_NUM_COUNT] = {};
    int itemSnapshot[ITEM_NUM_COUNT] = {};
    int usedItemNum[ITEM_NUM_COUNT] = {};
    int reportedItemNum[ITEM_NUM_COUNT] = {};  // uses already handed to the records in this battle
    int gemsThisStage = 0;
};
