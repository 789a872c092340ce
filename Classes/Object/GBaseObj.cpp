#include "Object/GBaseObj.h"

#include "Manager/GSaveManager.h"
#include "Manager/GStrongManager.h"

GBattleLinks GBattleLinks::Defaults() {
    GBattleLinks l;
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
    l.isFinishedGuide = [](int guide) { return GSingleton<GSaveManager>::Instance()->IsFinishedGuide(guide); };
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
    if (Parent() && Z() != z) SetZ(z);
}
