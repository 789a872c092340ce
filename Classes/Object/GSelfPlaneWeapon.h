// The emitter sets of the player's weapon levels 2 and 3 and of the eruption (GSelfPlaneWeapon.cpp).
#pragma once

// Puts the sets into the battle links (done at start-up; tests call it again after clearing the links).
void InstallSelfPlaneWeaponLinks();
