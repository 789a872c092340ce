/*
 * Turns an emitter's settings into timed volleys of bullets. InitData stores the settings and
 * SetOwner binds the plane; after that Tick counts down and calls CreateBullet for each shot.
 * CreateBullet builds the bullet for the type, places it relative to the owner, and sets its aim,
 * speed, damage and looks. The running shotIndex ties these together, since it spreads the
 * position, angle and speed of the shots within a volley. Recycle returns the emitter to its blank
 * state, after which InitData and SetOwner are needed again.
 */
#include "Bullet/GBulletUnion.h"

#include <cmath>

#include "Bullet/GBezierBullet.h"
#include "Bullet/GLineBullet.h"
#include "Bullet/GTailBullet.h"
#include "Common/Common.h"
#include "Manager/GBulletManager.h"
#include "Manager/GObjManager.h"

namespace {
constexpr float kFar = 100000.0f;  // "far out" for exactly horizontal aims

void LogCreateError(int type, int index) {
    gx::Log("######### GBulletUnion::CreateBullet error !! type = [%d] index = [%d] ###########", type,
            index);
}
}  // namespace

// Examples: -90 becomes 270, 400 becomes 40 and 720 becomes 360. NaN and infinities give 0.
float NormaliseBulletAngle(float a) {
    if (!std::isfinite(a)) return 0;
    if (std::fabs(a) > 360.0f * 1000.0f) {
        // Far beyond a turn: reduce first (the loops below would not end on a float that large).
        float r = std::fmod(a, 360.0f);
        // An exact multiple leaves 0 here, while the loops would stop at 360 for a positive angle;
        // returning 360 keeps both ways equal.
        if (r == 0) return a > 0 ? 360.0f : 0.0f;
        a = r;
    }
    while (a < 0) a += 360;
    while (a > 360) a -= 360;
    return a;
}

gx::Pt AimPointByDegree(gx::Pt from, float a, float screenH) {
    // The tangent has no usable value at exactly 90 and 270 degrees, so these aims are set
    // directly.
    if (a == 90.0f) return from + gx::Pt(kFar, 0);
    if (a == 270.0f) return from + gx::Pt(-kFar, 0);
    double dy = 2.0 * screenH;
    // Angles in the lower half aim downwards, and the negative dy also gives dx its right sign.
    // With a screen height of 1000, 45 degrees gives (2000, 2000) and 135 degrees gives about
    // (2000, -2000).
    if (a >= 90 && a < 270) dy = -dy;
    double dx = std::tan(static_cast<double>(a) * 0.017453292) * dy;
    return from + gx::Pt(static_cast<float>(dx), static_cast<float>(dy));
}

bool GBulletUnion::InitData(int type_, int index_, float speed_, int atk_, gx::Pt offset_, float startAngle_,
                            int interval_, int count_, int delay_, gx::Pt stepOffset_, float angleStep_,
                            float speedStep_, int burstGap_, bool spin_, float accel_, int accelFrames_) {
    // Rejected here, the emitter keeps its earlier data; a bad type is found only after the fields
    // below have been overwritten.
    if (index_ < 1 || index_ > 38 || speed_ < 0) return false;
    type = type_;
    index = index_;
    speed = speed_;
    atk = atk_;
    offset = offset_;
    startAngle = startAngle_;
    interval = interval_;
    count = count_;
    delay = delay_;
    stepOffset = stepOffset_;
    angleStep = angleStep_;
    speedStep = speedStep_;
    burstGap = burstGap_;
    spin = spin_;
    accel = accel_;
    accelFrames = accelFrames_;
    textureName = GetBulletTextureName(index);
    if (type < BULLET_TYPE_LINE || type > BULLET_TYPE_BEZIER2) return false;
    ResetCurData();
    return true;
}

// Leaves delay alone, so the starting delay given to InitData still holds back the first volley.
void GBulletUnion::ResetCurData() {
    cooldown = 0;
    shotIndex = 0;
}

void GBulletUnion::Recycle() {
    // Both buffers are parked in locals across the assignment, then emptied, so their capacity
    // comes back without the old name or points.
    std::string name = std::move(textureName);
    std::vector<gx::Pt> path = std::move(bezierPath);
    *this = GBulletUnion();
    name.clear();
    path.clear();
    textureName = std::move(name);
    bezierPath = std::move(path);
}

void GBulletUnion::SetBezierPath4(gx::Pt start, gx::Pt end, gx::Pt c1, gx::Pt c2, int n) {
    Common::GetBezierPath4Points(start, end, c1, c2, n, bezierPath);
    // The offset is baked into each point, so InitData has to set it before the path is made.
    for (auto& p : bezierPath) p += offset;
}

void GBulletUnion::SetBezierPath3(gx::Pt start, gx::Pt end, gx::Pt c, int n) {
    Common::GetBezierPath3Points(start, end, c, n, bezierPath);
    for (auto& p : bezierPath) p += offset;
}

void GBulletUnion::Tick(float dt) {
    // Counters run in ticks, not in dt. A cooldown of 3 skips two ticks and fires on the third;
    // delay works the same way.
    if (cooldown > 0 && --cooldown > 0) return;
    if (delay > 0 && --delay > 0) return;
    if (shotIndex < count) {
        // With a burst gap one shot leaves per pass; without one the whole volley leaves in this
        // tick.
        if (burstGap > 0) {
            CreateBullet();
            // The index advances even if CreateBullet refused, so a blocked shot is lost and the
            // rhythm stays the same.
            ++shotIndex;
            if (count > 1) delay = burstGap;
        } else {
            while (shotIndex < count) {
                CreateBullet();
                ++shotIndex;
            }
        }
    }
    if (shotIndex >= count) {
        // The interval runs from first shot to first shot. With interval 60, gap 5 and count 3 the
        // shots fall on ticks 0, 5 and 10, the cooldown is 50, and the next volley starts on tick
        // 60. A result of zero or less lets it start on the next tick.
        cooldown = interval - burstGap * (count - 1);
        shotIndex = 0;
        delay = 0;
    }
}

bool GBulletUnion::CanCreateBullet() {
    if (!owner || owner->IsDead()) return false;
    // Enemy and boss emitters hold fire while the player is in the blast state.
    if (owner->IsEnemyPlane() || owner->IsBossPlane()) {
        GSelfPlane* p = GSingleton<GObjManager>::Instance()->GetSelfPlane();
        if (p && p->CheckPropState(ePropStateBlast)) return false;
    }
    return true;
}

bool GBulletUnion::CreateBullet() {
    if (!CanCreateBullet()) return false;
    GBulletManager* bm = GSingleton<GBulletManager>::Instance();
    GBaseBullet* b = nullptr;
    switch (type) {
        case BULLET_TYPE_LINE:
            b = GLineBullet::Create(textureName, owner, index);
            break;
        case BULLET_TYPE_TAIL:
            b = GTailBullet::Create(textureName, owner, index);
            break;
        case BULLET_TYPE_BEZIER:
            b = GBezierBullet::Create(textureName, owner, index);
            break;
        case BULLET_TYPE_BEZIER2:
            b = GBezierBullet2::Create(textureName, owner, index);
            break;
        default:
            LogCreateError(type, index);
            return false;
    }
    gx::Visual* node = b ? b->GetTextureNode() : nullptr;
    // The parent is required because the spawn position is worked out in its coordinates. A bullet
    // without a usable node is taken off the registry's list again.
    if (!node || !node->Parent()) {
        LogCreateError(type, index);
        if (b) bm->RemoveFromBulletList(b);
        return false;
    }
    gx::Pt base = bm->LocalIn(node->Parent(), owner->WorldPos()) + offset;
    // Each shot moves one more step from the base: with stepOffset (10, 0) the third shot starts
    // 20 to the right.
    gx::Pt p = base + stepOffset * static_cast<float>(shotIndex);
    switch (type) {
        case BULLET_TYPE_LINE:
            node->SetPos(p);
            b->SetOffset(offset);
            SetNextPointByDegree(b, p);
            // Later shots of a volley differ in speed: speed 8 with speedStep 2 gives 8, 10, 12.
            b->SetSpeed(speed + static_cast<float>(shotIndex) * speedStep);
            break;
        case BULLET_TYPE_TAIL: {
            auto* t = static_cast<GTailBullet*>(b);
            node->SetPos(base);
            t->SetSpeed(speed);
            // A row outside 0 to 5, such as the default -1, means no curve. An entry of (0, 0) in
            // a row adds no point.
            if (curveRow >= 0 && curveRow <= 5) {
                for (int i = 0; i < 5; ++i) {
                    gx::Pt c = GetBulletCurvePoint(curveRow, i);
                    if (!(c == gx::Pt(0, 0))) t->AddToCurvePath(base + c);
                }
            }
            if (owner->IsSelfPlane() || owner->IsFriendPlane()) {
                SetNextPointByDegree(b, base);
            } else {
                // Tail bullets not fired from the player's side head straight down, whatever the
                // start angle, with the node turned to match.
                t->SetNextPoint(gx::Pt(base.x, -1000));
                node->SetAngle(180);
            }
            break;
        }
        case BULLET_TYPE_BEZIER: {
            auto* z = static_cast<GBezierBullet*>(b);
            z->SetSpeed(speed);
            node->SetPos(p);
            if (bezierSeek) z->SetSeek(true);
            if (!bezierPath.empty()) z->CopyBezierPath(bezierPath);
            if (CheckTextureHighLight(b)) Common::AddTextureHighLight(node);
            break;
        }
        case BULLET_TYPE_BEZIER2: {
            auto* z = static_cast<GBezierBullet2*>(b);
            z->SetSpeed(speed);
            node->SetPos(p);
            if (!bezierPath.empty()) z->CopyBezierPath(bezierPath);
            if (CheckTextureHighLight(b)) Common::AddTextureHighLight(node);
            break;
        }
        default:
            break;
    }
    RotateBySelf(b);
    SetTextureScale(b);
    b->SetAtk(atk);
    b->SetAccel(accel, accelFrames);
    // The Bezier kinds were highlighted in their own cases, so the type test keeps them from
    // getting it twice.
    if ((type == BULLET_TYPE_LINE || type == BULLET_TYPE_TAIL) && CheckTextureHighLight(b))
        Common::AddTextureHighLight(node);
    return true;
}

void GBulletUnion::SetNextPointByDegree(GBaseBullet* b, gx::Pt spawn) {
    gx::Visual* node = b ? b->GetTextureNode() : nullptr;
    if (!node || !owner) return;
    // Start angle 350 with step 20 gives the third shot 390, normalised to 30.
    float a = NormaliseBulletAngle(static_cast<float>(shotIndex) * angleStep + startAngle);
    float h = gx::Runner::Get().VisibleSize().h;
    gx::Pt aim = AimPointByDegree(spawn, a, h);
    // The aim point moves ten screen heights further up; the node's angle is still the unshifted
    // one.
    if (index == ANI_BULLET_TAILING) aim.y += 10 * h;
    b->SetNextPoint(aim);
    node->SetAngle(a);
}

void GBulletUnion::RotateBySelf(GBaseBullet* b) {
    gx::Visual* node = b ? b->GetTextureNode() : nullptr;
    if (!spin || !owner || !node) return;
    node->StartTween(gx::tw::Forever(gx::tw::Spin(1.0f, 1080.0f)));
    b->SetSpinning(true);
}

void GBulletUnion::SetTextureScale(GBaseBullet* b) {
    gx::Visual* node = b ? b->GetTextureNode() : nullptr;
    // A scale of 0 means the node keeps the scale it has.
    if (node && textureScale != 0) node->SetScale(textureScale);
}

// Highlighting is for the player's side only, and never for particle nodes or the two eruption
// kinds named below.
bool GBulletUnion::CheckTextureHighLight(GBaseBullet* b) {
    if (!b || !owner || !(owner->IsSelfPlane() || owner->IsFriendPlane())) return false;
    if (b->GetNodeKind() == eBulletNodeParticle) return false;
    return index != PL_01_ERUPTION_11 && index != PL_ERUPTION_01;
}
