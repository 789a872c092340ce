/*
 * Holds the behaviour battle planes share: stored animation index, attack and crash size, plus
 * event hooks that do nothing until overridden.
 */
#include "Object/GBaseObj.h"

#include <algorithm>
#include <cstdint>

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
    // An unattached plane, or an unchanged order, skips the call.
    if (Parent() && Z() != z) SetZ(z);
}
