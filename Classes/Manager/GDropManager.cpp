/*
 * Each pickup is an entry that its pool owns for good, while the idle, live and dead lists only
 * hold raw pointers to it. An entry leaves its idle stack through GetItemGem or GetItemBullet, is
 * ticked while on the live list, moves to the dead list once it reports itself dead, and returns
 * to its stack through GiveBack. Tick also computes the parent transform and the player's pickup
 * box once per frame for the position queries made during its walk.
 */
#include "Manager/GDropManager.h"

#include <algorithm>
#include <cstdlib>

#include "Manager/GItemManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GObjManager.h"
#include "Object/GEnemyPlane.h"
#include "Object/GSelfPlane.h"

GDropManager::GDropManager() {
    GGameManager::RegisterBattleManager(eBattleSlotDrop, this);
}

GDropManager::~GDropManager() {
    // The slot is given up first, so it no longer refers to this manager while the pools are
    // freed.
    GGameManager::UnregisterBattleManager(eBattleSlotDrop, this);
    Release();
}

// ---------------------------------------------------------------- pools

void GDropManager::StartInit() {
    // Only a pool without entries is filled, so calling this before every battle keeps what
    // earlier battles allocated.
    if (gemPool.empty()) StartAllocGemMemory();
    if (levelUpPool.empty()) StartAllocBulletMemory();
}

void GDropManager::StartAllocGemMemory() {
    size_t n = gemPool.size() + kGemBatch;
    gemPool.reserve(n);
    idleGems.reserve(n);
    // The lists can hold every entry, so moving items between them never allocates.
    liveList.reserve(n + levelUpPool.size());
    deadList.reserve(n + levelUpPool.size());
    for (int i = 0; i < kGemBatch; ++i) {
        // Growth moves the owning pointers, not the entries, so raw pointers already handed out
        // stay valid.
        gemPool.push_back(std::make_unique<GItemGem>());
        idleGems.push_back(gemPool.back().get());
    }
    // Taken from the back: the first entries go first.
    std::reverse(idleGems.end() - kGemBatch, idleGems.end());
}

void GDropManager::StartAllocBulletMemory() {
    size_t n = levelUpPool.size() + kLevelUpBatch;
    levelUpPool.reserve(n);
    idleLevelUps.reserve(n);
    // Both lists take gems and level-ups alike: a first batch of 30 beside 200 gems reserves 230.
    liveList.reserve(n + gemPool.size());
    deadList.reserve(n + gemPool.size());
    for (int i = 0; i < kLevelUpBatch; ++i) {
        levelUpPool.push_back(std::make_unique<GItemBullet>());
        idleLevelUps.push_back(levelUpPool.back().get());
    }
    // Only the new batch is turned round; its first entry ends up at the back and is handed out
    // next.
    std::reverse(idleLevelUps.end() - kLevelUpBatch, idleLevelUps.end());
}

GItemGem* GDropManager::GetItemGem() {
    if (idleGems.empty()) StartAllocGemMemory();
    if (idleGems.empty()) return nullptr;
    GItemGem* g = idleGems.back();
    idleGems.pop_back();
    g->StartUsed();
    return g;
}

GItemBullet* GDropManager::GetItemBullet() {
    if (idleLevelUps.empty()) StartAllocBulletMemory();
    if (idleLevelUps.empty()) return nullptr;
    GItemBullet* b = idleLevelUps.back();
    idleLevelUps.pop_back();
    b->StartUsed();
    return b;
}

void GDropManager::GiveBack(GBaseItem* item) {
    // Pushing one entry twice would let two later pickups share it, hence the early return for an
    // item not marked as employed.
    if (!item || !item->IsEmployed()) return;
    item->GiveLoopBack();
    item->InitForUsed();
    if (auto* b = dynamic_cast<GItemBullet*>(item))
        idleLevelUps.push_back(b);
    else if (auto* g = dynamic_cast<GItemGem*>(item))
        idleGems.push_back(g);
    // GiveLoop refuses a negative type, so the type is cleared only after the loop has gone back.
    item->SetItemType(-1);
}

gx::Ptr<gx::Tween> GDropManager::TakeLoop(int type, const void* book) {
    if (type < 0 || type >= kLoopTypes) return nullptr;
    std::vector<KeptLoop>& shelf = loopShelves[type];
    while (!shelf.empty()) {
        KeptLoop k = std::move(shelf.back());
        shelf.pop_back();
        // A loop made from another book, or one still running, is dropped from the shelf for good.
        // With A, A, B shelved and A wanted, B is discarded, one A is returned and one stays.
        if (k.book == book && k.tween && k.tween->liveRuns == 0) return k.tween;
    }
    return nullptr;
}

void GDropManager::GiveLoop(int type, gx::Ptr<gx::Tween> loop, const void* book) {
    if (type < 0 || type >= kLoopTypes || !loop) return;
    loopShelves[type].push_back(KeptLoop{std::move(loop), book});
}

// ---------------------------------------------------------------- making pickups

int GDropManager::SpreadOf(long long n) {
    if (n >= 50) return 300;
    // The spread grows by 50 for every ten gems: 9 give 50, 10 give 100, 37 give 200, and from 50
    // on it stays at 300.
    int s = 50 * static_cast<int>(n / 10 + 1);
    return s < 1 ? 1 : s;
}

void GDropManager::CreateProp(int dropId, GBaseObj* owner, gx::Pt world) {
    const sItemDropData* row = GSingleton<GGameManager>::Instance()->Get_ItemDorpData(dropId);
    if (!row) return;
    // A negative count in the table drops nothing of that kind.
    const int counts[4] = {std::max(0, row->gem1Count), std::max(0, row->gem2Count),
                           std::max(0, row->gem3Count), std::max(0, row->gem4Count)};
    static const int kValues[4] = {1, 10, 50, 100};
    long long total = 0;
    for (int c : counts) total += c;
    // One spread serves the whole drop: 12 gems of the first kind and 3 of the second make 15, so
    // all of them use 100.
    int spread = SpreadOf(total);
    for (int type = 0; type < 4; ++type)
        for (int i = 0; i < counts[type]; ++i)
            GItemGem::Create(parent, owner, world, type, spread, kValues[type]);
}

void GDropManager::CreatePropByBullet(gx::Pt world, int type, int value) {
    if (type < DROP_GEM_1 || type > DROP_GEM_4) return;
    // The random part is 0 to 49, so the spread lies between 50 and 99.
    GItemGem::Create(parent, nullptr, world, type, 50 + static_cast<int>(lrand48() % 50), value);
}

void GDropManager::CreateItemLvUp(int type, GBaseObj* owner) {
    if (!owner || type != DROP_BULLET_UP) return;
    GItemBullet::Create(parent, owner, type);
}

// ---------------------------------------------------------------- a pickup's effect

void GDropManager::AddProp(int type, GBaseItem* item) {
    if (type < DROP_GEM_1 || type > DROP_BULLET_UP) return;
    GMusicManager* music = GSingleton<GMusicManager>::Instance();
    if (type == DROP_BULLET_UP) {
        GObjManager* om = GSingleton<GObjManager>::Peek();
        // Without a player plane nothing levels up, but the sound still plays.
        if (GSelfPlane* player = om ? om->GetSelfPlane() : nullptr) player->LevelUp();
        music->Play_MusicEft(GMICEFFECT_ADD_BLT_UP);
        return;
    }
    auto* gem = dynamic_cast<GItemGem*>(item);
    // An item that is not a gem counts as 0, and the display and sound still follow.
    int value = gem ? gem->GetValue() : 0;
    GItemManager* items = GSingleton<GItemManager>::Instance();
    items->AddGemNumChePits(value);
    items->AddItemNum(ITEM_NUM_GEM, value, false);
    GSingleton<GGameManager>::Instance()->Updata_Information(eUpdateInfoGem);
    music->Play_MusicEft(GMICEFFECT_ADD_GEM);
}

// ---------------------------------------------------------------- lists

void GDropManager::AddItemToList(GBaseItem* item) {
    if (item) liveList.push_back(item);
}

void GDropManager::RemoveItemFromeList(GBaseItem* item) {
    auto it = std::find(liveList.begin(), liveList.end(), item);
    if (it == liveList.end()) return;
    // Erasing shifts the later items down, so a call from inside Tick's walk could make it skip
    // one.
    liveList.erase(it);
    AddToItemDeadList(item);
}

void GDropManager::AddToItemDeadList(GBaseItem* item) {
    if (item) deadList.push_back(item);
}

void GDropManager::ClearItemDeadList(bool removeNodes) {
    for (GBaseItem* item : deadList) {
        if (removeNodes) item->RemoveTextureNode();
        GiveBack(item);
    }
    deadList.clear();
}

void GDropManager::CleanItemDeadListAtFirst() {
    if (deadList.empty()) return;
    GBaseItem* item = deadList.front();
    deadList.erase(deadList.begin());
    item->RemoveTextureNode();
    GiveBack(item);
}

// ---------------------------------------------------------------- frame

gx::Pt GDropManager::ItemWorld(const gx::Visual* node) const {
    // The cached transform holds only for direct children of the parent; other nodes take the
    // slower route.
    if (passCache && node->Parent() == parent) return toWorld.Apply(node->Pos());
    return node->WorldPos();
}

gx::Pt GDropManager::ItemLocal(const gx::Visual* node, gx::Pt world) const {
    if (passCache && node->Parent() == parent) return toLocal.Apply(world);
    const gx::Visual* p = node->Parent();
    return p ? p->ToLocal(world) : world;
}

bool GDropManager::PlayerPickup(gx::Pt& world, gx::Box& box) const {
    if (playerCached) {
        world = playerWorld;
        // The outputs are written even when there is no player, so callers must check the result
        // before using them.
        box = pickupBox;
        return hasPlayer;
    }
    GObjManager* om = GSingleton<GObjManager>::Peek();
    GBaseObj* player = om ? om->GetSelfPlane() : nullptr;
    if (!player) return false;
    gx::Extent s = player->GetCrashSize();
    world = player->WorldPos();
    // The hit size serves as the half extent: 40 by 60 at (100, 200) gives a box from (60, 140),
    // 80 wide and 120 high.
    box = gx::Box{world.x - s.w, world.y - s.h, 2 * s.w, 2 * s.h};
    return true;
}

void GDropManager::Tick(float dt) {
    ++tickCount;
    if (parent) {
        toWorld = parent->LocalToWorld();
        toLocal = toWorld.Inverse();
        passCache = true;
    }
    // The player does not move during this walk (a level-up changes only its weapons).
    hasPlayer = PlayerPickup(playerWorld, pickupBox);
    // Set only after the call above, which would otherwise return last frame's values.
    playerCached = true;
    // Dead items move to the dead list; the rest keep their order.
    size_t w = 0;
    for (size_t i = 0; i < liveList.size(); ++i) {
        GBaseItem* item = liveList[i];
        if (item->IsDead()) {
            deadList.push_back(item);
            continue;
        }
        item->Tick(dt);
        // Survivors are packed forward in place: A, dead B, C becomes A, C with w at 2. An item
        // that dies in its own tick stays listed until the next frame.
        liveList[w++] = item;
    }
    liveList.resize(w);
    // The parent and the player may move between ticks, so later queries compute afresh.
    passCache = false;
    playerCached = false;
    // Dead items keep their sprites until this sweep, tried on every fifth tick and put off while
    // the game manager disallows it.
    if (tickCount % 5 == 0 && GSingleton<GGameManager>::Instance()->CanReleaseResourse())
        ClearItemDeadList(true);
}

// ---------------------------------------------------------------- life cycle

void GDropManager::Reset() {
    // Items still in play go back to the pool as well; their sprites left with the battle scene.
    for (GBaseItem* item : liveList) GiveBack(item);
    liveList.clear();
    ClearItemDeadList(false);
    parent = nullptr;
    tickCount = 0;
}

void GDropManager::Release() {
    // The lists are emptied before the pools, so none is left pointing at a freed entry.
    liveList.clear();
    deadList.clear();
    idleGems.clear();
    idleLevelUps.clear();
    gemPool.clear();
    levelUpPool.clear();
}
