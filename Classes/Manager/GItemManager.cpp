/*
 * Keeps each stock as the save store's count plus an unsaved difference, so a battle can add to it
 * without writing. UseItemByIndex acts on the player's plane, counts the use and spends one from
 * the stock; SaveAllItemUsedNums later sends the counts to the achievement and mission records.
 * InitTmpItemNum must run before ClearTmpItemNum, which puts the stocks back to what it recorded.
 * Reset clears the tallies between battles.
 */
#include "Manager/GItemManager.h"

#include <cstdio>

#include "AnimatePacker/GAnimatePacker.h"
#include "Common/GUsageReport.h"
#include "Manager/GAchievementManager.h"
#include "Manager/GMissionManager.h"
#include "Effect/GEffect.h"
#include "Manager/GEffectManager.h"
#include "Manager/GMusicManager.h"
#include "Layer/GScreenHelper.h"
#include "Manager/GObjManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GStrongManager.h"
#include "Object/GSelfPlane.h"

namespace {

GSaveManager* Save() {
    return GSingleton<GSaveManager>::Instance();
}
void Sound(int n) {
    GSingleton<GMusicManager>::Instance()->Play_MusicEft(n);
}
void Refresh(int mask) {
    GSingleton<GGameManager>::Instance()->Updata_Information(mask);
}
GSelfPlane* Player() {
    // Peek may return null, so asking for the player without an object manager gives null.
    GObjManager* om = GSingleton<GObjManager>::Peek();
    return om ? om->GetSelfPlane() : nullptr;
}

// Sum in 64 bits, then into [INT32_MIN, cap].
int Clamped(int a, long long b, int cap) {
    // Widened first, because an int addition could overflow: stock 998 plus 5 with cap 999 makes
    // 1003 and returns 999.
    long long n = static_cast<long long>(a) + b;
    if (n > cap) return cap;
    if (n < INT32_MIN) return INT32_MIN;
    return static_cast<int>(n);
}

// The record kinds of the achievement and daily-mission counters, by prop.
int RecordKindOf(int index) {
    // Zero means the index has no record kind, as for gems; SaveItemUsedNumByIndex then sends
    // nothing.
    switch (index) {
        case ITEM_NUM_LIFE:
            return SAT_USE_LIFE;
        case ITEM_NUM_ENERGY:
            return SAT_USE_ENERGY;
        case ITEM_NUM_PLANE_HELP:
            return SAT_USE_PLANE_HELP;
        case ITEM_NUM_BLAST:
            return SAT_USE_BLAST;
        default:
            return 0;
    }
}

}  // namespace

GItemManager::GItemManager() {
    GGameManager::RegisterBattleManager(eBattleSlotItem, this);
    Init();
}

GItemManager::~GItemManager() {
    GGameManager::UnregisterBattleManager(eBattleSlotItem, this);
}

void GItemManager::Init() {
    // With the differences at zero, GetItemNum returns the save store's counts, so calling Init
    // again drops whatever was added unsaved.
    for (int& u : unsaved) u = 0;
    InitPropAni();
}

// Clears the tallies of one battle only; unsaved and itemSnapshot keep their values. The used and
// reported counts must be cleared together, or SaveAllItemUsedNums would subtract an old reported
// count from a new used count.
void GItemManager::Reset() {
    gemsThisStage = 0;
    for (int i = 0; i < ITEM_NUM_COUNT; ++i) usedItemNum[i] = reportedItemNum[i] = 0;
}

// ---------------------------------------------------------------- stocks

int GItemManager::GetItemNum(int index) const {
    if (!ValidIndex(index)) return 0;
    return Clamped(Save()->GetPropNum(index), unsaved[index], CapOf(index));
}

// The value is the whole new stock, not a change. Unsaved, only its difference from the store is
// kept: with 100 stored, a value of 130 leaves unsaved at 30 and GetItemNum returns 130. Saved,
// the store holds it all and the difference is 0.
void GItemManager::SetStock(int index, int value, bool save) {
    if (save) {
        Save()->SavePropNum(index, value);
        unsaved[index] = 0;
    } else {
        unsaved[index] = static_cast<int>(static_cast<long long>(value) - Save()->GetPropNum(index));
    }
}

void GItemManager::AddItemNum(int index, int delta, bool save) {
    if (!ValidIndex(index) || delta == 0) return;
    // GetItemNum includes unsaved amounts, so a saving call writes those too: 100 stored, 30
    // unsaved and a delta of -10 store 120 and leave nothing unsaved.
    SetStock(index, Clamped(GetItemNum(index), delta, CapOf(index)), save);
}

void GItemManager::SaveItemNum(int index) {
    if (!ValidIndex(index)) return;
    SetStock(index, GetItemNum(index), true);
}

void GItemManager::AddGemNumChePits(int n) {
    gemsThisStage = Clamped(gemsThisStage, n, INT32_MAX);
}

// ---------------------------------------------------------------- use counts

int GItemManager::GetUsedItemNum(int index) const {
    return ValidProp(index) ? usedItemNum[index] : 0;
}

void GItemManager::AddUsedItemNum(int index, int count, bool report) {
    if (!ValidProp(index) || count <= 0) return;
    usedItemNum[index] = Clamped(usedItemNum[index], count, INT32_MAX);
    // With report, the use goes to the records now and is marked as reported, so
    // SaveAllItemUsedNums does not send it again.
    if (report) {
        SaveItemUsedNumByIndex(index, count);
        reportedItemNum[index] = Clamped(reportedItemNum[index], count, INT32_MAX);
    }
}

void GItemManager::SaveItemUsedNumByIndex(int index, int count) {
    int kind = RecordKindOf(index);
    if (!kind || count <= 0) return;
    char line[48];
    std::snprintf(line, sizeof line, "use_prop_%d_x%d", index, count);
    GUsageReport::Event(line);
    GSingleton<GAchievementManager>::Instance()->AddAchRecordNums(kind, count);
    GSingleton<GMissionManager>::Instance()->AddDailyMisRecordNums(kind, count);
}

void GItemManager::SaveAllItemUsedNums() {
    // A life bought back during the battle was reported at once; it is not counted twice.
    for (int i = ITEM_NUM_LIFE; i <= ITEM_NUM_ENERGY; ++i) {
        // 3 used and 1 reported send 2. Both counts are then made equal, so a second call sends
        // nothing.
        int n = usedItemNum[i] - reportedItemNum[i];
        if (n > 0) SaveItemUsedNumByIndex(i, n);
        reportedItemNum[i] = usedItemNum[i];
    }
}

// ---------------------------------------------------------------- props in battle

bool GItemManager::UseItemByIndex(int index) {
    if (!ValidProp(index) || GetItemNum(index) <= 0) return false;
    GSelfPlane* player = Player();
    if (!player) return false;
    gx::Extent vis = gx::Runner::Get().VisibleSize();
    // In each case the effect on the plane comes first and the spending after it. The use is
    // counted with report false, which leaves it for SaveAllItemUsedNums to send, while the
    // reduced stock is saved at once.
    switch (index) {
        case ITEM_NUM_LIFE:
            player->Revive(true);
            AddUsedItemNum(ITEM_NUM_LIFE, 1, false);
            AddItemNum(ITEM_NUM_LIFE, -1, true);
            Refresh(eUpdateInfoLife);
            break;
        case ITEM_NUM_PLANE_HELP: {
            GEffectManager* em = GSingleton<GEffectManager>::Instance();
            GEffect* e = em->AddEffect(EFFECT_PLANE_HELP, player);
            gx::Puppet* anim = e ? e->GetPuppet() : nullptr;
            if (!anim) {
                if (e) em->RemoveFromListAndCleanUp(e);
                return false;
            }
            anim->PlayIndex(0, true);
            anim->SetPos(gx::Pt(vis.w / 2, 0));
            player->SetSelfPlaneEffect(eEffectIndexPlaneHelp, e);
            AddUsedItemNum(ITEM_NUM_PLANE_HELP, 1, false);
            AddItemNum(ITEM_NUM_PLANE_HELP, -1, true);
            Refresh(eUpdateInfoPlaneHelp);
            Sound(GMICEFFECT_USE_HELP);
            break;
        }
        case ITEM_NUM_BLAST: {
            GEffectManager* em = GSingleton<GEffectManager>::Instance();
            GEffect* e = em->AddEffect(EFFECT_BLAST, player);
            gx::Puppet* anim = e ? e->GetPuppet() : nullptr;
            if (!anim) return false;
            em->ListenBlast(anim);
            anim->PlayIndex(0, true);
            anim->SetPos(gx::Pt(vis.w / 2, vis.h / 2));
            player->SetSelfPlaneEffect(eEffectIndexBlast, e);
            AddUsedItemNum(ITEM_NUM_BLAST, 1, false);
            AddItemNum(ITEM_NUM_BLAST, -1, true);
            Refresh(eUpdateInfoBlast);
            Sound(GMICEFFECT_USE_BLAST);
            break;
        }
        case ITEM_NUM_ENERGY:
            player->LevelUp();
            AddUsedItemNum(ITEM_NUM_ENERGY, 1, false);
            AddItemNum(ITEM_NUM_ENERGY, -1, true);
            Refresh(eUpdateInfoEnergy);
            Sound(GMICEFFECT_USE_ENERGY);
            break;
        default:
            return false;
    }
    return true;
}

bool GItemManager::UseItemEnergy(bool levelUp) {
    if (levelUp) return UseItemByIndex(ITEM_NUM_ENERGY);
    return GetItemNum(ITEM_NUM_ENERGY) > 0;
}

void GItemManager::AddAllItemByRevive() {
    // An upgrade level of 2 gives 3 energy charges; the + 1 still gives one at level 0.
    int energy = GSingleton<GStrongManager>::Instance()->GetLvByStrongLv(STRONG_ENERGY) + 1;
    AddItemNum(ITEM_NUM_PLANE_HELP, 1, true);
    AddItemNum(ITEM_NUM_BLAST, 1, true);
    AddItemNum(ITEM_NUM_ENERGY, energy, true);
    Refresh(eUpdateInfoPlaneHelp | eUpdateInfoBlast | eUpdateInfoEnergy);
}

// ---------------------------------------------------------------- animations

const char* GItemManager::PropAniName(int type) {
    // The order must follow eDropItemType, since the type is the index: type 4 gives bullet_up and
    // type 5 gives null.
    static const char* kNames[] = {"gem_1", "gem_2", "gem_3", "gem_4", "bullet_up"};
    return type >= DROP_GEM_1 && type <= DROP_BULLET_UP ? kNames[type] : nullptr;
}

void GItemManager::InitPropAni() {
    GSingleton<GAnimatePacker>::Instance()->loadAnimations("Prop/Prop.xml");
}

gx::Tween* GItemManager::GetPropAniByIndex(int type) const {
    const char* name = PropAniName(type);
    return name ? GSingleton<GAnimatePacker>::Instance()->getAnimate(name) : nullptr;
}

// ---------------------------------------------------------------- snapshot

void GItemManager::InitTmpItemNum() {
    for (int i = 0; i < ITEM_NUM_COUNT; ++i) itemSnapshot[i] = GetItemNum(i);
}

void GItemManager::AddTmpItemNum(int index, int n) {
    if (!ValidIndex(index)) return;
    // Raising the snapshot lets an amount gained during the battle survive ClearTmpItemNum, which
    // would otherwise take it back.
    itemSnapshot[index] = Clamped(itemSnapshot[index], n, CapOf(index));
}

void GItemManager::ClearTmpItemNum() {
    for (int i = 0; i < ITEM_NUM_COUNT; ++i) {
        if (GetItemNum(i) == itemSnapshot[i]) continue;
        // With a snapshot of 100 and a stock of 130, this stores 100 and zeroes the unsaved
        // difference, so gems picked up without saving go too.
        SetStock(i, itemSnapshot[i], true);
    }
}
