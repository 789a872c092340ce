/*
 * Drives the battle's long-lived effects once per tick. The eruption beam follows its owner, looks
 * for the nearest enemy in its column and stretches to reach it. The support planes run through a
 * rise, a hold and a climb counted in ticks, then unlink themselves from the player before asking
 * the effect manager to remove them. The aura copies its owner's place. Positions are compared in
 * world space and converted to the node's parent space just before they are set.
 */
#include "Effect/GEffect.h"

#include <algorithm>

#include "Manager/GBulletManager.h"
#include "Manager/GEffectManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GStrongManager.h"
#include "Object/GSelfPlane.h"

namespace {

// A node without a parent has no space to convert to, so the world point comes back unchanged.
gx::Pt LocalIn(const gx::Visual* node, gx::Pt world) {
    const gx::Visual* parent = node ? node->Parent() : nullptr;
    return parent ? parent->ToLocal(world) : world;
}

// Checks the object's kind before the static cast; null and every other kind of object give null.
GSelfPlane* AsPlayer(GBaseObj* o) {
    return o && o->IsSelfPlane() ? static_cast<GSelfPlane*>(o) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- base and beam

GEffect::~GEffect() = default;

void GEffect::Tick(float) {
    if (type != EFFECT_ERUPTION_1 && type != EFFECT_ERUPTION_2) return;
    GBulletManager* bm = GSingleton<GBulletManager>::Peek();
    // While the bullets are stopped the beam keeps its last scale and place.
    if (bm && bm->IsStopBullet()) return;
    AutoScaleAndPosition();
}

void GEffect::setVisible(bool on) {
    if (node) node->SetShown(on);
}

bool GEffect::isVisible() const {
    return node && node->Shown();
}

bool GEffect::AutoScaleAndPosition() {
    if (!node) return false;
    GObjManager* om = GSingleton<GObjManager>::Peek();
    GSelfPlane* player = om ? om->GetSelfPlane() : nullptr;
    if (!player || owner != player) return false;
    // Once the eruption ends only the impact node is hidden here; the beam node keeps its own
    // visibility.
    if (!player->IsErupting()) {
        if (auxNode && auxNode->Shown()) auxNode->SetShown(false);
        return false;
    }
    // A hidden beam is neither moved nor given a new target.
    if (!node->Shown()) return false;

    gx::Pt p = player->WorldPos();
    node->SetPos(LocalIn(node.get(), p));
    // The nearest enemy above the plane whose hit box spans the plane's x.
    om->FindObjByCrashType(eObjTypeEnemyPlane | eObjTypeBossPlane, candidates);
    GBaseObj* best = nullptr;
    // Doubles as the reach limit: an enemy 5000 or more above the plane is never chosen.
    float bestDist = 5000;
    gx::Pt bestPos;
    for (GBaseObj* o : candidates) {
        gx::Extent size = o->GetCrashSize();
        // An object without a hit box cannot stop the beam.
        if (size.w == 0 && size.h == 0) continue;
        gx::Pt c = o->WorldPos();
        if (c.y < p.y) continue;
        if (p.x < c.x - size.w / 2 || p.x > c.x + size.w / 2) continue;
        float d = c.y - p.y;
        if (d < bestDist) {
            best = o;
            bestDist = d;
            bestPos = c;
        }
    }
    float h = node->Size().h;
    if (best) {
        // The scale is a ratio to the unscaled height: a beam 400 high with an enemy 600 above
        // gets 1.5. A height of zero is skipped, as it would divide by zero.
        if (h > 0) node->SetScaleY(bestDist / h);
        if (auxNode) {
            auxNode->SetPos(LocalIn(auxNode.get(), gx::Pt(p.x, bestPos.y - 50)));
            auxNode->SetShown(true);
        }
        armObj = best;
    } else {
        // With no enemy in the column the beam becomes two screens high, so it runs off the top
        // from wherever the plane stands.
        if (h > 0) node->SetScaleY(2 * gx::Runner::Get().VisibleSize().h / h);
        if (auxNode) auxNode->SetShown(false);
        armObj = nullptr;
    }
    return true;
}

// ---------------------------------------------------------------- support planes

GPHelpEffect::GPHelpEffect() {
    float seconds = GSingleton<GStrongManager>::Instance()->GetPlaneHelpByStrong();
    // Counted in ticks, 60 for each second of strength plus 240: 5 seconds give 540.
    duration = static_cast<int>(seconds * 60 + 240);
    holdFrames = 60;
    phase = ePhaseRising;
    gx::Extent vis = gx::Runner::Get().VisibleSize();
    // The climb gets what is left after the hold and 15 ticks for the rise: 540 gives 465. The
    // floor of 1 keeps the division below valid.
    int climbFrames = std::max(1, (duration - 15) - holdFrames);
    // The distance runs from y 300, where the rise stops, to 350 above the top edge. A screen 960
    // high and 465 ticks give about 2.17 per tick.
    climbSpeed = (vis.h - 300 + 350) / static_cast<float>(climbFrames);
    // The boxes are offsets from the node, so they travel with the formation: a band 50 wider than
    // the screen on both sides, a block 320 wide and a narrow column reaching 60 above the node.
    shield[0] = gx::Box{-vis.w / 2 - 50, -300, vis.w + 100, 250};
    shield[1] = gx::Box{-160, -300, 320, 300};
    shield[2] = gx::Box{-50, -300, 100, 360};
}

void GPHelpEffect::Tick(float) {
    if (type != EFFECT_PLANE_HELP || !node) return;
    ++frames;
    float y = node->WorldPos().y;
    switch (phase) {
        case ePhaseRising:
            if (y > 300)
                phase = ePhaseHolding;
            else
                node->SetPos(node->Pos() + gx::Pt(0, 20));
            break;
        case ePhaseHolding:
            if (--holdFrames < 1) phase = ePhaseClimbing;
            break;
        case ePhaseClimbing:
            node->SetPos(node->Pos() + gx::Pt(0, climbSpeed));
            break;
        default:
            break;
    }
    // The tick count alone ends the effect, whatever phase or height it has reached.
    if (frames < duration) return;
    if (GSelfPlane* player = AsPlayer(owner)) {
        // The player's slot and state are cleared only while the slot still holds this effect; a
        // newer one in the same slot must survive.
        if (player->GetSelfPlaneEffect(eEffectIndexPlaneHelp) == this) {
            player->SetSelfPlaneEffect(eEffectIndexPlaneHelp, nullptr);
            player->ClearPropState(ePropStatePlaneHelp);
        }
    }
    // The manager takes the effect out after its walk; nothing touches `this` after this call.
    if (GEffectManager* em = GSingleton<GEffectManager>::Peek()) em->RemoveFromListAndCleanUp(this);
}

bool GPHelpEffect::CrashByPoint(gx::Pt world) const {
    if (!node) return false;
    gx::Pt n = node->WorldPos();
    for (const gx::Box& r : shield)
        if (gx::Box{n.x + r.x, n.y + r.y, r.w, r.h}.Contains(world)) return true;
    return false;
}

// ---------------------------------------------------------------- energy aura

void GEnergyEffect::Tick(float) {
    if (!node || !owner) return;
    gx::Pt target = owner->WorldPos();
    if (node->WorldPos() == target) return;
    node->SetPos(LocalIn(node.get(), target));
}
