/*
 * Runs the wingmen that fly beside the player's plane. AddFriendPlanes fills the player's slots
 * through Create and InitData, gives each new wingman its emitters and places it; the pointers
 * stay in the player, so later calls find the wingmen there. On each tick a wingman compares its
 * world position with its leader's plus its own offset, waits out a short delay, then closes in at
 * a limited speed. RemoveFromList takes a wingman out of the managers and the scene, and the
 * caller must then clear the player's slot.
 */
#include "Object/GFriendPlane.h"

#include "Common/Common.h"
#include "Manager/GBulletManager.h"
#include "Manager/GObjManager.h"
#include "Object/GSelfPlane.h"

namespace {

GBulletManager* Bullets() {
    return GSingleton<GBulletManager>::Instance();
}

bool Near(gx::Pt a, gx::Pt b) {
    // Positions pass through the parents' transforms; a thousandth of a pixel is "there".
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
}

}  // namespace

// ---- the player's side of the formation

void GFriendPlane::AddFriendPlanes(GSelfPlane* player) {
    gx::Visual* parent = player ? player->GetParentNode() : nullptr;
    if (!parent) return;
    int type = player->GetPlaneType();
    // Each level adds one pair, since i / 2 is 0 for slots 0 and 1, 1 for slots 2 and 3, and 2 for
    // the last two. Level 2 thus fills slots 0 to 3.
    for (int i = 0; i < GFriendPlane::kSlots && i / 2 < player->GetFriendLv(); ++i) {
        if (GFriendPlane* old = player->GetFriendPlane(i)) {
            old->RemoveFromList();
            // Clearing the slot here matters if creation fails below: the loop then goes on with
            // an empty slot instead of a pointer to the removed wingman.
            player->SetFriendPlane(i, nullptr);
        }
        gx::Pt offset = GFriendPlane::SlotOffset(i);
        GFriendPlane* f = GFriendPlane::Create(player, 30, type, offset, i, type == 3);
        if (!f) {
            gx::Log("######## GSelfPlane::AddFriendPlane wingman %d not made !!!!##########", i);
            continue;
        }
        f->AddBulletUnion(player, i);
        if (auto* c = dynamic_cast<gx::Control*>(parent))
            c->AddNode(f, 0);
        else
            parent->Attach(f, 0);
        // The offset is added in world space and the sum converted to the parent's space, the same
        // sum that Tick aims for, so a new wingman starts in place.
        f->SetPos(parent->ToLocal(player->WorldPos() + offset));
        player->SetFriendPlane(i, f);
    }
}

void GFriendPlane::RemoveFriendPlanes(GSelfPlane* player) {
    if (!player) return;
    // Goes through all six slots whatever the level, so wingmen made at a higher level are removed
    // too.
    for (int i = 0; i < GFriendPlane::kSlots; ++i) {
        if (GFriendPlane* f = player->GetFriendPlane(i)) f->RemoveFromList();
        player->SetFriendPlane(i, nullptr);
    }
}

// Puts the wingmen straight into their slots, without the delay and speed limit of Tick, for when
// the player itself has jumped.
void GFriendPlane::ResetFriendPlanes(GSelfPlane* player) {
    if (!player) return;
    gx::Pt w = player->WorldPos();
    for (int i = 0; i < GFriendPlane::kSlots && i / 2 < player->GetFriendLv(); ++i)
        if (GFriendPlane* f = player->GetFriendPlane(i)) f->ResetPosition(w);
}

void GFriendPlane::StopFriendBullets(GSelfPlane* player) {
    if (!player) return;
    for (int i = 0; i < GFriendPlane::kSlots; ++i)
        if (GFriendPlane* f = player->GetFriendPlane(i)) f->StopAllBullet();
}

gx::Pt GFriendPlane::SlotOffset(int slot) {
    // Slots come in mirrored pairs, even ones on the left and odd ones on the right: slot 2 is 115
    // left of the leader and slot 3 is 115 right.
    static const gx::Pt kOffsets[kSlots] = {{-65, 55}, {65, 55}, {-115, 4}, {115, 4}, {-85, -50}, {85, -50}};
    return slot >= 0 && slot < kSlots ? kOffsets[slot] : gx::Pt();
}

const char* GFriendPlane::ArmatureName(int type) {
    static const char* kNames[] = {"friendpl_01", "friendpl_02", "friendpl_03", "friendpl_04"};
    return type >= 1 && type <= 4 ? kNames[type - 1] : nullptr;
}

GFriendPlane* GFriendPlane::Create(GBaseObj* leader, float speed, int type, gx::Pt offset, int slot,
                                   bool bezier) {
    const char* name = ArmatureName(type);
    if (!name) return nullptr;
    auto* f = new GFriendPlane();
    if (!f->InitArmature(name)) {
        gx::Log("######## GFriendPlane::Create armature [%s] error !!!!##########", name);
        // The object is not deferred yet on this path, so it has to be released by hand.
        f->Release();
        return nullptr;
    }
    f->Defer();
    // Must be set before InitData, which reads it to decide whether to build the path.
    f->bezierMode = bezier;
    f->SetScale(0.8f);
    if (!f->InitData(leader, speed, type, offset, slot)) return nullptr;  // the deferred node goes
    return f;
}

bool GFriendPlane::InitData(GBaseObj* leader_, float speed, int type, gx::Pt offset_, int slot) {
    // Tested before anything else, so a wingman without a leader never gets into the plane list.
    if (!leader_) return false;
    friendType = type;
    moveSpeed = speed;
    leader = leader_;
    SetOffsetPoint(offset_);
    SetResponseTime(slot);
    if (bezierMode) InitBezierPath(slot);
    objType = eObjTypeFriendPlane;
    AddToList();
    return true;
}

void GFriendPlane::SetOffsetPoint(gx::Pt p) {
    // A zero offset is ignored: the earlier offset and animation stay.
    if (p.x == 0 && p.y == 0) return;
    // Wingmen on the left and on the right face different ways.
    Play_AnimationByIndex(p.x <= 0 ? 0 : 1, false);
    offset = p;
}

void GFriendPlane::SetResponseTime(int slot) {
    // Outer pairs react later: 5 ticks for slots 0 and 1, 10 for 2 and 3, 15 for 4 and 5. Other
    // slots get 0, which means following without a delay.
    responseDelay = slot < 0 ? 0 : slot < 2 ? 5 : slot < 4 ? 10 : slot < 6 ? 15 : 0;
}

void GFriendPlane::StartResponse() {
    // The responding flag stays set until the slot is reached, so the delay is served once per
    // chase and does not start again on each tick of a long move.
    if (responding || responseCountdown > 0 || responseDelay == 0) return;
    responseCountdown = responseDelay;
    responding = true;
}

void GFriendPlane::InitBezierPath(int slot) {
    // Only slots 0 and 1 get a path, mirrored in x. The others keep an empty one, which
    // GetBezierPath reports as null.
    bezierPath.clear();
    if (slot == 0)
        Common::GetBezierPath4Points({0, 0}, {-100, 400}, {50, 120}, {-300, 200}, 30, bezierPath);
    else if (slot == 1)
        Common::GetBezierPath4Points({0, 0}, {100, 400}, {-50, 120}, {300, 200}, 30, bezierPath);
}

void GFriendPlane::ResetPosition(gx::Pt leaderWorld) {
    if (gx::Visual* p = Parent()) SetPos(p->ToLocal(leaderWorld + offset));
}

void GFriendPlane::Tick(float dt) {
    // The leader is null after RemoveFromList, and such a wingman no longer moves.
    if (!leader) return;
    gx::Pt target = leader->WorldPos() + offset;
    gx::Pt cur = WorldPos();
    if (Near(cur, target)) {
        EndResponse();
        return;
    }
    StartResponse();
    // The countdown drops in the same tick that starts it. With a delay of 5 it reads 4, 3, 2, 1,
    // 0, so the wingman holds for four ticks and moves on the fifth.
    if (responseCountdown > 0) --responseCountdown;
    if (responseCountdown < 1) {
        gx::Pt d = target - cur;
        float len = d.Len();
        // Landing exactly on the target when it is within one step prevents overshooting and
        // swinging around it. At speed 30, a gap of 100 closes as 30, 30, 30 and a last 10.
        gx::Pt next = len <= moveSpeed ? target : cur + d * (moveSpeed / len);
        gx::Visual* p = Parent();
        SetPos(p ? p->ToLocal(next) : next);
    }
    GBaseObj::Tick(dt);
}

void GFriendPlane::AddToList() {
    GSingleton<GObjManager>::Instance()->AddToPlaneList(this);
}

void GFriendPlane::RemoveFromList() {
    // Holds a reference until the end of the method, because leaving the list and the parent may
    // drop the others while members are still in use.
    gx::Ptr<GFriendPlane> keep(this);
    GBulletManager* bm = Bullets();
    bm->RemoveFromBulletUnionList(this);
    bm->RemoveArmObjFromBulletList(this);
    bm->RemoveOwnerFromBulletList(this);
    GSingleton<GObjManager>::Instance()->RemoveFromPlaneList(this);
    leader = nullptr;
    Detach(true);
}

void GFriendPlane::StopAllBullet() {
    GBulletManager* bm = Bullets();
    // Takes away this wingman's own bullets, which RemoveFromList does not ask for. The wingman
    // itself stays in the plane list and in its slot.
    bm->RemoveFromBulletList(this, BULLET_INDEX_ALL, true);
    bm->RemoveFromBulletUnionList(this);
    bm->RemoveArmObjFromBulletList(this);
    bm->RemoveOwnerFromBulletList(this);
}

// ---------------------------------------------------------------- emitters

void GFriendPlane::AddBulletUnion(GSelfPlane* player, int slot) {
    if (!player) return;
    GBulletManager* bm = Bullets();
    double modulus = static_cast<double>(player->GetFriendPlaneAtkModulus());
    auto damage = [&](double factor) {
        // The product is cut to a whole number when the emitter is made. With attack 88, factor
        // 0.08 and modulus 1 it is 7.04, so 7; a later change of attack needs new emitters.
        return static_cast<int>(static_cast<double>(player->GetAtk()) * factor * modulus);
    };
    // Start delay by pair: 0, 10 or 20, so the outer pairs fire after the inner one.
    int d = (slot / 2) * 10;
    float h = gx::Runner::Get().VisibleSize().h;
    bool even = slot % 2 == 0;
    // owner, kind, index, speed, damage, offset, angle, interval, count, delay, step, angle step,
    // speed step, gap, spin, acceleration, acceleration frames
    switch (player->GetPlaneType()) {
        case 1:
            bm->CreateBulletUnion(this, BULLET_TYPE_LINE, BULLET_13, 25, damage(0.08), {0, 30}, 0, 60, 2, 0,
                                  {}, 0, 0, 6, false, 0, 0);
            break;
        case 2:
            if (GBulletUnion* u =
                    bm->CreateBulletUnion(this, BULLET_TYPE_TAIL, BULLET_PTL_02, 15, damage(0.08), {0, 30}, 0,
                                          90, 1, d, {}, 0, 0, 0, false, 0, 0))
                u->SetCurveRow(even ? 1 : 0);
            break;
        case 3:
            // The range test also guards the index into kX, which has entries for the first four
            // slots only.
            if (slot >= 0 && slot <= 3) {
                static const float kX[4] = {-300, 300, -400, 400};
                if (GBulletUnion* u =
                        bm->CreateBulletUnion(this, BULLET_TYPE_BEZIER, BULLET_34, 15, damage(0.04), {0, 30},
                                              0, 90, 1, d, {}, 0, 0, 0, true, 0, 0)) {
                    u->SetBezierSeek(true);
                    u->SetBezierPath3({0, 0}, {0, h}, {kX[slot], h / 2}, 30);
                }
            } else if (slot == 4 || slot == 5) {
                // The last pair has two emitters each, turned to opposite sides by the sign. Slot
                // 4 uses -45 with delay 20 and -90 with delay 30.
                float sign = slot == 4 ? -1.0f : 1.0f;
                bm->CreateBulletUnion(this, BULLET_TYPE_TAIL, BULLET_34, 15, damage(0.04), {0, 20}, 45 * sign,
                                      90, 1, d, {}, 0, 0, 0, true, 0, 0);
                bm->CreateBulletUnion(this, BULLET_TYPE_TAIL, BULLET_34, 15, damage(0.04), {0, 0}, 90 * sign,
                                      90, 1, d + 10, {}, 0, 0, 0, true, 0, 0);
            }
            break;
        case 4:
            bm->CreateBulletUnion(this, BULLET_TYPE_LINE, BULLET_44, 25, damage(0.08), {0, 50},
                                  even ? 5.0f : -5.0f, 60, 2, d, {}, 0, 0, 5, false, 0, 0);
            break;
        default:
            break;
    }
}
