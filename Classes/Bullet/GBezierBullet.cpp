/*
 * Moves two kinds of bullet along sampled world points and then hands them to the straight flight
 * of the base class. A shared runner steps the node while points are left; in the frame that uses
 * up the last one, EndToRotation sets nextPoint and the base Tick takes over at once. The first
 * kind can instead seek a plane, which drops its path, and the second takes its owner's path at
 * creation and tests for hits while on it. Passed points stay in the vector behind pathHead, so
 * PathLeft tells whether some remain.
 */
#include "Bullet/GBezierBullet.h"

#include "Bullet/GBulletUnion.h"
#include "Bullet/GTailBullet.h"
#include "Manager/GBulletManager.h"
#include "Manager/GObjManager.h"

namespace gbullet {
bool BuildNode(GBaseBullet* b, const std::string& name, bool allowParticle, bool allowArmature, int movement);
}

// One frame along a sampled path (world points), shared by both kinds: points within `speed` are
// skipped, never overshot; true when the last point was dropped in this frame.
class GBezierPathRunner {
  public:
    static bool Run(gx::Visual* node, std::vector<gx::Pt>& path, size_t& head, float speed) {
        // An empty path gives false, so the caller does not run EndToRotation and a nextPoint set
        // elsewhere stays.
        if (head >= path.size()) return false;
        GBulletManager* bm = GSingleton<GBulletManager>::Instance();
        gx::Visual* parent = node->Parent();
        gx::Pt p = node->Pos();
        gx::Pt t = bm->LocalIn(parent, path[head]);
        // A node exactly on the point uses up that point and the frame without moving.
        if (t == p) {
            ++head;
        } else {
            while (head < path.size() && p.Dist(bm->LocalIn(parent, path[head])) <= speed) ++head;
            // The point left by the loop is farther away than speed, so the length is not zero and
            // the step cannot pass it. From x 0 with speed 10 and points at 4, 9 and 25, the first
            // two are skipped and the node moves to 10.
            if (head < path.size()) {
                gx::Pt d = bm->LocalIn(parent, path[head]) - p;
                node->SetPos(p + d * (speed / d.Len()));
            }
        }
        if (head >= path.size()) {
            // The vector and the head are reset together, because PathLeft subtracts them
            // unsigned.
            path.clear();
            head = 0;
            return true;
        }
        return false;
    }
};

namespace {
void AddUnique(std::vector<gx::Pt>& path, gx::Pt p) {
    // A point found anywhere in the path is dropped, not just a repeat of the last one, so a
    // closed curve does not get its start again at the end.
    for (const auto& q : path)
        if (q == p) return;
    path.push_back(p);
}
}  // namespace

// ---------------------------------------------------------------- GBezierBullet

GBezierBullet* GBezierBullet::Create(const std::string& textureName, GBaseObj* owner, int index) {
    GBulletManager* bm = GSingleton<GBulletManager>::Instance();
    GBezierBullet* b = bm->TakeBezierBullet();
    b->SetIndex(index);
    b->SetOwner(owner);
    if (textureName.find(".png") == std::string::npos ||
        !gbullet::BuildNode(b, textureName, false, false, 0)) {
        // The bullet goes straight back to the pool, since FinishCreate has not registered it yet.
        bm->GiveBack(b);
        return nullptr;
    }
    b->FinishCreate(textureName);
    return b;
}

void GBezierBullet::ResetForPool() {
    GBaseBullet::ResetForPool();
    bezierPath.clear();
    pathHead = 0;
    seek = false;
}

void GBezierBullet::AddBezierPath(gx::Pt world) {
    AddUnique(bezierPath, world);
}

void GBezierBullet::CopyBezierPath(const std::vector<gx::Pt>& path) {
    if (!owner) return;
    // The path holds offsets from the owner. They become world points once, here, so the path does
    // not follow the plane if it moves later.
    gx::Pt o = owner->WorldPos();
    for (const auto& p : path) AddBezierPath(o + p);
}

void GBezierBullet::EndToRotation() {
    if (!textureNode) return;
    GBulletManager* bm = GSingleton<GBulletManager>::Instance();
    gx::Pt w = bm->WorldOf(textureNode);
    // The aim is two screen heights straight up, worked out in world space and then converted for
    // the node's parent.
    nextPoint = bm->LocalIn(textureNode->Parent(), w + gx::Pt(0, 2 * gx::Runner::Get().VisibleSize().h));
}

void GBezierBullet::AutoFindArm() {
    // A target is kept until it is dropped; CheckCrashArmPlane does that when the plane is dead,
    // and the next Tick can search again.
    if (armPlane || !textureNode) return;
    GBulletManager* bm = GSingleton<GBulletManager>::Instance();
    gx::Pt w = bm->WorldOf(textureNode);
    GBaseObj* chosen = nullptr;
    // Only planes nearer than 5000 are considered; with none found, path and aim stay as they are.
    float best = 5000.0f;
    for (const auto& c : bm->Candidates(crashType)) {
        if (c.obj->IsDead()) continue;
        float d = w.Dist(c.obj->WorldPos());
        if (d < best) {
            best = d;
            chosen = c.obj;
        }
    }
    if (!chosen) return;
    SetArmPlane(chosen);
    // Without the rest of the path PathLeft is 0, so the base flight towards the target starts in
    // this same Tick.
    bezierPath.clear();
    pathHead = 0;
    if (chosen->IsEnemyPlane() || chosen->IsBossPlane()) chosen->AddEffectBeAimed();
}

void GBezierBullet::AutoPath() {
    if (!armPlane || !textureNode) return;
    GBulletManager* bm = GSingleton<GBulletManager>::Instance();
    gx::Pt w = bm->WorldOf(textureNode);
    gx::Pt aimWorld;
    if (!AimBeyond(w, armPlane->WorldPos(), gx::Runner::Get().VisibleSize().h, aimWorld)) return;
    gx::Pt aim = bm->LocalIn(textureNode->Parent(), aimWorld);
    // Aims that agree in whole units count as equal: 100.2 and 100.9 both cut to 100, and
    // nextPoint stays.
    if (static_cast<long long>(aim.x) == static_cast<long long>(nextPoint.x) &&
        static_cast<long long>(aim.y) == static_cast<long long>(nextPoint.y))
        return;
    nextPoint = aim;
}

void GBezierBullet::CheckCrashArmPlane() {
    if (!armPlane || dieOut || !textureNode) return;
    if (armPlane->IsDead()) {
        SetArmPlane(nullptr);
        return;
    }
    gx::Extent s = armPlane->GetCrashSize();
    if (s.w == 0 && s.h == 0) return;
    gx::Pt c = armPlane->WorldPos();
    gx::Box box{c.x - s.w / 2, c.y - s.h / 2, s.w, s.h};
    gx::Pt w = GSingleton<GBulletManager>::Instance()->WorldOf(textureNode);
    if (box.Contains(w)) MakeHurt(w, armPlane);
}

void GBezierBullet::Tick(float dt) {
    if (dieOut) return;
    if (seek) {
        AutoFindArm();
        AutoPath();
    }
    if (!armPlane && PathLeft() > 0 && textureNode) {
        if (GBezierPathRunner::Run(textureNode, bezierPath, pathHead, speed)) EndToRotation();
    }
    // This tests the target at the position before the base move. If the hit sets dieOut, the base
    // Tick returns at once and the bullet does not strike twice.
    CheckCrashArmPlane();
    if (PathLeft() == 0) GBaseBullet::Tick(dt);
}

// ---------------------------------------------------------------- GBezierBullet2

GBezierBullet2* GBezierBullet2::Create(const std::string& textureName, GBaseObj* owner, int index) {
    GBulletManager* bm = GSingleton<GBulletManager>::Instance();
    GBezierBullet2* b = bm->TakeBezierBullet2();
    b->SetIndex(index);
    b->SetOwner(owner);
    bool ok = false;
    if (textureName.find(".png") != std::string::npos) {
        ok = gbullet::BuildNode(b, textureName, false, false, 0);
    } else {
        gx::Puppet* a = gx::Puppet::Create(textureName);
        ok = a && b->SetBulletArmature(a, 0);
    }
    if (!ok) {
        bm->GiveBack(b);
        return nullptr;
    }
    // The result is not needed: a bullet that gets no path here simply flies straight.
    b->SetBezierPath();
    b->FinishCreate(textureName);
    return b;
}

void GBezierBullet2::ResetForPool() {
    GBaseBullet::ResetForPool();
    bezierPath.clear();
    pathHead = 0;
}

void GBezierBullet2::AddBezierPath(gx::Pt world) {
    AddUnique(bezierPath, world);
}

void GBezierBullet2::CopyBezierPath(const std::vector<gx::Pt>& path) {
    if (!owner) return;
    gx::Pt o = owner->WorldPos();
    for (const auto& p : path) AddBezierPath(o + p);
}

bool GBezierBullet2::SetBezierPath() {
    if (!owner || !(owner->IsSelfPlane() || owner->IsFriendPlane())) return false;
    const std::vector<gx::Pt>* path = owner->GetBezierPath();
    if (!path || path->empty()) return false;
    CopyBezierPath(*path);
    return true;
}

void GBezierBullet2::EndToRotation() {
    if (!textureNode) return;
    GBulletManager* bm = GSingleton<GBulletManager>::Instance();
    gx::Pt w = bm->WorldOf(textureNode);
    float r = NormaliseBulletAngle(textureNode->Angle());
    // The normalised angle may be 0 or 360 for straight up. At 360 the tangent in AimPointByDegree
    // is not exactly zero and the aim would lean slightly; 0 avoids that.
    if (r == 360.0f) r = 0;
    nextPoint = bm->LocalIn(textureNode->Parent(), AimPointByDegree(w, r, gx::Runner::Get().VisibleSize().h));
}

void GBezierBullet2::Tick(float dt) {
    if (dieOut) return;
    if (PathLeft() > 0 && textureNode) {
        if (GBezierPathRunner::Run(textureNode, bezierPath, pathHead, speed)) EndToRotation();
    }
    if (PathLeft() > 0) {
        // The base Tick does its own hit test, so only one runs per frame. The keep box is not
        // asked on the path, so a path may leave it and come back.
        if (!GSingleton<GBulletManager>::Instance()->IsStopBullet()) CheckCrash();
    } else {
        GBaseBullet::Tick(dt);
    }
}
