// The screens' links that start-up fills, for fixtures that run after other suites of this program
// emptied them.
#pragma once

#include "Layer/GStrongLayer.h"
#include "Manager/GItemManager.h"
#include "Manager/GPayManager.h"

inline void InstallScreenLinks() {
    GItemManager::InstallLinks();
    GPayManager::InstallLinks();
    GStrongLayer::InstallLinks();
}
