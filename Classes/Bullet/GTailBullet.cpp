/*
 * Flies a missile in two stages. While curve points remain, AutoCurvePath moves it along them and
 * Tick stops there; afterwards AutoFindArmObj refreshes nextPoint and GBaseBullet::Tick runs the
 * rest of the frame. The target is kept in armPlane: missiles of self or friend planes can re-aim
 * at it every frame, others keep their first aim. Aiming is worked out in world coordinates and
 * converted to the parent node's space before it is stored.
 */
#include "Bullet/GTailBullet.h"

#include <cmath>

#include "Common/Common.h"
#include "Manager/GBulletManager.h"
#include "Manager/GObjManager.h"

namespace gbullet {
bool BuildNode(GBaseBullet* b, const std::string& name, bool allowParticle, bool allowArmature, int movement);
}

bool AimBeyond(gx::Pt w, gx::Pt t, float screenH, gx::Pt& out) {
    gx::Pt d = t - w;
    if (d.x == 0 && d.y == 0) return false;
    // A level line has no height to scale by, and the division by d.y below would fail.
    if (d.y == 0) {
        out = t + gx::Pt(d.x > 0 ? 100000.0f : -100000.0f, 0);
        return true;
    }
    // Same point as T + (tan(atan(D.x / D.y)) × dy, dy) with dy = ±2H, without the trigonometry.
    float k = 2.0f * screenH / std::fabs(d.y);
    // With W (0,0), T (3,4) and screenH 100, k is 200 / 4 = 50, so out is (153,204), 200 above T.
    out = t + d * k;
    return true;
}

GTailBullet* GTailBullet::Create(const std::string& textureName, GBaseObj* owner, int index) {
    GBulletManager* bm = GSingleton<GBulletManager>::Instance();
    GTailBullet* b = bm->TakeTailBullet();
    b->SetIndex(index);
    b->SetOwner(owner);
    if (!gbullet::BuildNode(b, textureName, true, false, 0)) {
        bm->GiveBack(b);
        return nullptr;
    }
    b->FinishCreate(textureName);
    return b;
}

void GTailBullet::ResetForPool() {
    GBaseBullet::ResetForPool();
    curvePath.clear();
    // The head must go back with the path, or a reused missile would skip the first points of its
    // new curve.
    curveHead = 0;
}

void GTailBullet::AddToCurvePath(gx::Pt p) {
    if (p == gx::Pt(0, 0)) return;
    for (const auto& q : curvePath)
        if (q == p) return;
    curvePath.push_back(p);
}

bool GTailBullet::AutoCurvePath() {
    if (curveHead >= curvePath.size() || !textureNode) return false;
    gx::Pt f = curvePath[curveHead];
    gx::Pt p = textureNode->Pos();
    // A point within one speed step counts as reached. Only the last one is snapped to; earlier
    // ones just hand over to the next point on the following tick.
    if (!(p == f) && p.Dist(f) > speed) {
        MoveTowards(f);
    } else {
        ++curveHead;
        if (curveHead >= curvePath.size()) textureNode->SetPos(f);
    }
    if (!GSingleton<GBulletManager>::Instance()->IsStopBullet()) CheckCrash();
    return true;
}

bool GTailBullet::CanAutoTail(gx::Pt w) const {
    if (!owner || owner->IsEnemyPlane() || owner->IsBossPlane()) return true;
    gx::Extent v = gx::Runner::Get().VisibleSize();
    return w.x >= 0 && w.x <= v.w && w.y >= 0 && w.y <= v.h;
}

bool GTailBullet::AutoFindArmObj() {
    if (!textureNode) return false;
    GBulletManager* bm = GSingleton<GBulletManager>::Instance();
    gx::Pt w = bm->WorldOf(textureNode);
    if (!CanAutoTail(w)) return false;
    if (!owner || owner->IsDead()) return false;
    bool friendly = owner->IsSelfPlane() || owner->IsFriendPlane();
    GBaseObj* chosen = nullptr;
    gx::Pt t;
    if (armPlane && !friendly) return false;  // an enemy missile aims once
    if (armPlane) {
        // A dead target ends the call before the search below, so nextPoint keeps its last value.
        if (armPlane->IsDead()) return false;
        chosen = armPlane;
        t = armPlane->WorldPos();
    } else {
        // Candidates 5000 or more away are never picked, and on equal distances the earlier one
        // wins.
        float best = 5000.0f;
        for (const auto& c : bm->Candidates(crashType)) {
            if (c.obj->IsDead()) continue;
            gx::Pt cw = c.obj->WorldPos();
            float d = w.Dist(cw);
            if (d < best) {
                best = d;
                chosen = c.obj;
                t = cw;
            }
        }
        if (!chosen) return false;
    }
    if (t == gx::Pt(0, 0)) return false;
    gx::Pt aimWorld;
    if (!AimBeyond(w, t, gx::Runner::Get().VisibleSize().h, aimWorld)) return false;
    gx::Pt aim = bm->LocalIn(textureNode->Parent(), aimWorld);
    // Compared in whole units, so a shift too small to matter leaves the aim and angle alone.
    if (static_cast<long long>(aim.x) == static_cast<long long>(nextPoint.x) &&
        static_cast<long long>(aim.y) == static_cast<long long>(nextPoint.y))
        return true;
    nextPoint = aim;
    if (!spinning) textureNode->SetAngle(Common::GetAngle(eAngleTypeFromUp, w, t));
    if (chosen != armPlane) {
        armPlane = chosen;
        if (friendly && (chosen->IsEnemyPlane() || chosen->IsBossPlane())) chosen->AddEffectBeAimed();
    }
    return true;
}

void GTailBullet::Tick(float dt) {
    if (dieOut) return;
    if (AutoCurvePath()) return;
    AutoFindArmObj();
    GBaseBullet::Tick(dt);
}

void GTailBullet::MakeHurt(gx::Pt w, GBaseObj* target) {
    bool friendly = owner && (owner->IsSelfPlane() || owner->IsFriendPlane());
    // The mark set when aiming is taken off before the base class handles the hit.
    if (friendly && armPlane && (armPlane->IsEnemyPlane() || armPlane->IsBossPlane()))
        armPlane->RemoveEffectBeAimed();
    GBaseBullet::MakeHurt(w, target);
}
