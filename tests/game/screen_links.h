// The screens' links that start-up fills, for fixtures that run after other suites of this program
// emptied them.
#pragma once

#include "Layer/GStrongLayer.h"

inline void InstallScreenLinks() {
    GStrongLayer::InstallLinks();
}
