// The emitter sets of the player's weapon levels 2 and 3 and of the eruption (GSelfPlaneWeapon.cpp).
#pragma once

class GSelfPlane;

// The emitters of level 2, 3 or the eruption (4) on the plane; false for any other level (level 1 is
// the plane's own).
bool AddLevelBulletUnion(GSelfPlane* plane, int level);
