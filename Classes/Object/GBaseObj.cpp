/*
 * Supplies the default battle links and the plain behaviour that planes inherit. Defaults() fills
 * the upgrade, tutorial and stock slots with functions that look up their manager when called, and
 * leaves the other slots empty; Get() holds the single shared set that the battle reads and the
 * owners fill in. The GBaseObj methods only store values, or have empty bodies for subclasses such
 * as GEnemyPlane to override.
 */
#include "Object/GBaseObj.h"

#include <algorithm>
#include <cstdint>

#include "Common/GGameHooks.h"
#include "Manager/GSaveManager.h"
#include "Manager/GStrongManager.h"

GBattleLinks GBattleLinks::Defaults() {
    GBattleLinks l;
    // Runs at each call of a link and not while the table is built, so building the links does not
    // touch the upgrade manager.
    auto strong = [] { return GSingleton<GStrongManager>::Instance(); };
    l.atkByStrong = [strong] { return strong()->GetAtkByStrong(); };
    l.friendLvByStrong = [strong] {
        auto v = strong()->GetFriendLvByStrong();
        return std::pair<float, float>(static_cast<float>(v.first), static_cast<float>(v.second));
    };
    l.lvByStrongLv = [strong](int line) { return strong()->GetLvByStrongLv(line); };
    l.blastByStrong = [strong] {
        auto v = strong()->GetBlastByStrong();
        return std::pair<float, float>(static_cast<float>(v.first), static_cast<float>(v.second));
    };
    l.eruptionByStrong = [strong] { return strong()->GetEruptionByStrong(); };
    l.isFinishedGuide = [](int guide) {
        return GSingleton<GSaveManager>::Instance()->IsFinishedGuide(guide);
    };
    // Stocks: the item manager's hook when it is there, else the save store's counts.
    l.getItemNum = [](int i) {
        // Tested on each call, so a hook installed after Defaults() ran is still picked up.
        if (GameHooks().itemGetNum) return GameHooks().itemGetNum(i);
        return GSingleton<GSaveManager>::Instance()->GetPropNum(i);
    };
    l.addItemNum = [](int i, int delta, bool save) {
        if (GameHooks().itemAddNum) return GameHooks().itemAddNum(i, delta, save);
        if (i < 0 || i > 4 || delta == 0) return;
        GSaveManager* s = GSingleton<GSaveManager>::Instance();
        // Item 0 may grow to the int limit, items 1 to 4 stop at 999: 990 + 20 stores 999, and 5 -
        // 8 stores 0. The sum is 64 bits wide so it cannot overflow before it is capped.
        int64_t cap = i == 0 ? INT32_MAX : 999;
        int64_t v = std::min<int64_t>(static_cast<int64_t>(s->GetPropNum(i)) + delta, cap);
        s->SavePropNum(i, static_cast<int>(std::max<int64_t>(v, 0)));
    };
    return l;
}

GBattleLinks& GBattleLinks::Get() {
    static GBattleLinks links = Defaults();
    return links;
}

void GBaseObj::Tick(float dt) {}

void GBaseObj::Play_AnimationByIndex(int index, bool flag) {
    PlayIndex(index, true);
    Set_AnimationIndex(index);
}

int GBaseObj::Get_AnimationIndex() {
    return animationIndex;
}

void GBaseObj::Set_AnimationIndex(int index) {
    animationIndex = index;
}

void GBaseObj::Hurt() {}

void GBaseObj::Die() {}

void GBaseObj::Revive() {}

void GBaseObj::SetCrashSize(gx::Extent size) {
    crashSize = size;
}

void GBaseObj::SetAtk(int a) {
    atk = a;
}

int GBaseObj::GetAtk() {
    return atk;
}

void GBaseObj::Set_ZOrder(int z) {
    // Without a parent the request is dropped, not remembered, so the order has to be set after
    // attaching.
    if (Parent() && Z() != z) SetZ(z);
}
