/*
 * Sets up straight bullets on objects taken from GBulletManager; Tick then passes frames on to
 * GBaseBullet until dieOut is set.
 */
#include "Bullet/GLineBullet.h"

#include <cstdlib>

#include "Manager/GBulletManager.h"

namespace gbullet {
bool BuildNode(GBaseBullet* b, const std::string& name, bool allowParticle, bool allowArmature, int movement);
}

GLineBullet* GLineBullet::Create(const std::string& textureName, GBaseObj* owner, int index) {
    GBulletManager* bm = GSingleton<GBulletManager>::Instance();
    GLineBullet* b = bm->TakeLineBullet();
    b->SetIndex(index);
    b->SetOwner(owner);
    // The beam bodies start at a random movement so that neighbouring pieces do not pulse together.
    int movement =
        (index == PL_ERUPTION_01 || index == PL_ERUPTION_02) ? static_cast<int>(lrand48() % 3) + 1 : 0;
    // A failed build hands the bullet back to the manager before returning null, so callers must
    // check the result and must not return it themselves.
    if (!gbullet::BuildNode(b, textureName, true, true, movement)) {
        bm->GiveBack(b);
        return nullptr;
    }
    b->FinishCreate(textureName);
    return b;
}

void GLineBullet::Tick(float dt) {
    if (dieOut) return;
    GBaseBullet::Tick(dt);
}
