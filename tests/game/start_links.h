// The battle links that the battle, its props and its pop-ups put in at start-up, for fixtures that run
// after other suites of this program have cleared them.
#pragma once

#include "Layer/GPauseLayer.h"
#include "Layer/GStrongLayer.h"
#include "Manager/GDropManager.h"
#include "Manager/GEffectManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GPayManager.h"
#include "Object/GFriendPlane.h"
#include "Object/GSelfPlaneWeapon.h"

inline void InstallBattleScreenLinks() {
    GItemManager::InstallLinks();
    GDropManager::InstallLinks();
    GEffectManager::InstallLinks();
    GFriendPlane::InstallLinks();
    InstallSelfPlaneWeaponLinks();
    GPayManager::InstallLinks();
    GPauseLayer::InstallLinks();
    GStrongLayer::InstallLinks();
}
