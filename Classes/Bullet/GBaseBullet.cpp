/*
 * Flies a bullet's display node, tests it against the keep box and the possible targets, and marks
 * the bullet dead. A SetBullet call installs the node and FinishCreate registers the bullet. Each
 * frame Tick or FlyStraight then moves the node towards nextPoint, and FlyAndCrash applies
 * acceleration, the keep test and the hit test. A hit runs from CrashAt through MakeHurt to
 * SetDieOut. Dying here only sets a flag and hides the node; RemoveTextureNode detaches it. While
 * flightSlot is not negative, changes to the flag and the crash mask are passed on to the
 * registry.
 */
#include "Bullet/GBaseBullet.h"

#include <cstdlib>
#include <string_view>

#include "Manager/GBulletManager.h"
#include "Manager/GEffectManager.h"
#include "Manager/GObjManager.h"

namespace {
GBulletManager* Mgr() {
    return GSingleton<GBulletManager>::Instance();
}
}  // namespace

GBaseBullet::~GBaseBullet() = default;

void GBaseBullet::SetTextureNode(gx::Visual* node) {
    textureNode = node;
    holdNode = node;
}

gx::Visual* GBaseBullet::GetTextureNode() {
    return textureNode;
}

// Detaches while holdNode still refers to the node, so it cannot be destroyed during the call. A
// pooled sprite outlives this through pooledSprite.
void GBaseBullet::RemoveTextureNode() {
    if (textureNode && textureNode->Parent()) textureNode->Detach(true);
    textureNode = nullptr;
    holdNode = nullptr;
    parentNode = nullptr;
}

// Passing false clears the flag but does not show the node again; whoever revives a bullet has to
// do that.
void GBaseBullet::SetDieOut(bool on) {
    dieOut = on;
    if (on && textureNode) textureNode->SetShown(false);
    if (flightSlot >= 0) Mgr()->NoteDieOut(flightSlot, on);
}

void GBaseBullet::SetOwner(GBaseObj* o) {
    if (o == owner) return;
    // The owner's side decides what the bullet can hit. Clearing the owner leaves crashType alone,
    // so a bullet whose plane is gone still hits the same side.
    if (o) {
        if (o->IsSelfPlane() || o->IsFriendPlane())
            crashType = eObjTypeEnemyPlane | eObjTypeBossPlane;
        else if (o->IsEnemyPlane() || o->IsBossPlane())
            crashType = eObjTypeSelfPlane;
        if (flightSlot >= 0) Mgr()->NoteCrashType(flightSlot, crashType);
    }
    owner = o;
}

int GBaseBullet::GetZorderByOwner() const {
    return owner && (owner->IsEnemyPlane() || owner->IsBossPlane()) ? 20 : 10;
}

gx::Pt GBaseBullet::WorldPos() const {
    return textureNode ? Mgr()->WorldOf(textureNode) : gx::Pt();
}

bool GBaseBullet::ReqReleased() {
    return !textureNode || ReqReleasedAt(WorldPos());
}

// The caller passes the world position, so no transform is computed here. Tailing bullets have
// their own keep box, chosen by index.
bool GBaseBullet::ReqReleasedAt(gx::Pt w) const {
    if (!textureNode) return true;
    return !Mgr()->KeepBox(index == ANI_BULLET_TAILING).Contains(w);
}

// Only bullets that can hit the player are stopped, and only while their node is shown. A handle
// of generation 0 counts as no shield.
bool GBaseBullet::BeWithstandByPlaneHelp(gx::Pt w) {
    if (!textureNode || !(crashType & eObjTypeSelfPlane)) return false;
    GSelfPlane* p = GSingleton<GObjManager>::Instance()->GetSelfPlane();
    if (!p || !p->CheckPropState(ePropStatePlaneHelp) || !textureNode->Shown()) return false;
    GEffectHandle shield = p->GetSelfPlaneEffectHandle(eEffectIndexPlaneHelp);
    return shield.generation != 0 && GEffectManager::ShieldContains(shield, w);
}

void GBaseBullet::CheckCrash() {
    if (dieOut || !textureNode) return;
    CheckCrashAt(WorldPos());
}

void GBaseBullet::CheckCrashAt(gx::Pt w) {
    CrashAt(w, Mgr(), GSingleton<GObjManager>::Instance());
}

inline void GBaseBullet::CrashAt(gx::Pt w, GBulletManager* bm, GObjManager* om) {
    if (dieOut || !textureNode) return;
    // The shield test only when the player has the shield (BeWithstandByPlaneHelp is false otherwise).
    GSelfPlane* self = om->GetSelfPlane();
    if ((crashType & eObjTypeSelfPlane) && self && self->CheckPropState(ePropStatePlaneHelp) &&
        BeWithstandByPlaneHelp(w)) {
        // An absorbed bullet sparks and dies without MakeHurt, so nobody takes damage, and the
        // return keeps it from reaching the target list.
        AddDisappearParticle(w);
        SetDieOut(true);
        return;
    }
    // The box first: a plane that died earlier in this pass is skipped, the order stays the registry's.
    // A hidden node never hits; it is asked only when a box holds the bullet (most bullets hit nothing).
    const auto* cached = bm->CachedCandidates(crashType, om->GetListVersion());
    // The cached list is used only if it exists for this mask and the current object list version;
    // otherwise the registry is asked for the candidates.
    const auto& list = cached ? *cached : bm->Candidates(crashType);
    const GBulletManager::Candidate* c = bm->FirstHolding(crashType, list, w);
    if (!c || !textureNode->Shown()) return;
    // Only the first candidate holding the point is hurt, so one call lands at most one hit.
    MakeHurt(w, c->obj);
}

void GBaseBullet::AddDisappearParticle(gx::Pt w) {
    // Sparks only where the battle has a place for them (nothing to name otherwise).
    GEffectManager* effects = GSingleton<GEffectManager>::Peek();
    if (!effects || !effects->GetParticleParent()) return;
    // The particle is named after the texture without its extension: "shot.png" gives
    // "shot_Blast".
    size_t cut = textureName.find(".png");
    if (cut == std::string::npos) cut = textureName.find(".plist");
    const std::string_view stem =
        cut == std::string::npos ? std::string_view() : std::string_view(textureName).substr(0, cut);
    static constexpr std::string_view kBlast = "_Blast";
    char small[96];  // "<stem>_Blast" built without the heap for every name a bullet has
    // The suffix takes 6 characters, so stems of up to 90 fit. No terminator is needed because the
    // view carries its length.
    if (stem.size() + kBlast.size() <= sizeof small) {
        stem.copy(small, stem.size());
        kBlast.copy(small + stem.size(), kBlast.size());
        effects->CreateParticle(std::string_view(small, stem.size() + kBlast.size()), w);
        return;
    }
    effects->CreateParticle(std::string(stem) + std::string(kBlast), w);
}

void GBaseBullet::MakeHurt(gx::Pt w, GBaseObj* target) {
    AddDisappearParticle(w);
    if (GetAtk() > 0 && target) target->BeHurted(GetAtk(), this);
    if (!dieOut) {
        // Kinds in this index range are hidden instead of killed. CrashAt ignores hidden nodes, so
        // they cannot hit again until something shows them, as Tick does for the beam's pieces.
        if (index >= PL_01_ERUPTION_11 && index <= ANI_BULLET_TAILING) {
            if (textureNode) textureNode->SetShown(false);
        } else {
            SetDieOut(true);
        }
    }
}

void GBaseBullet::MoveTowards(gx::Pt t) {
    MoveNodeTowards(t);
}

void GBaseBullet::MoveToNextPoint() {
    MoveNodeTowards(nextPoint);
}

void GBaseBullet::FlyStraight(GBulletManager* bm, GObjManager* om, float dt) {
    if (dieOut) return;
    if (index >= PL_01_ERUPTION_11 && index <= PL_ERUPTION_02) {
        Tick(dt);
        return;
    }
    // MoveNodeTowards uses the node unchecked, so a bullet without one must die before the move.
    if (!textureNode) {
        SetDieOut(true);
        return;
    }
    // Speed is distance per call and dt plays no part: from (0, 0) towards (0, 100) at speed 8 the
    // node goes to (0, 8). The last step lands exactly on the aim point.
    MoveNodeTowards(nextPoint);
    FlyAndCrash(bm, om);
}

void GBaseBullet::Tick(float dt) {
    if (dieOut) return;
    if (!textureNode) {
        SetDieOut(true);
        return;
    }
    MoveNodeTowards(nextPoint);
    GBulletManager* bm = Mgr();
    // Beam pieces stay in line with their owner: x is rewritten each frame from the owner's
    // position plus offset.x, and only y keeps the result of the move.
    if (index >= PL_01_ERUPTION_11 && index <= PL_ERUPTION_02 && owner) {
        gx::Pt ownerLocal = bm->LocalIn(textureNode->Parent(), owner->WorldPos());
        gx::Pt pos = textureNode->Pos();
        textureNode->SetPos(gx::Pt(ownerLocal.x + offset.x, pos.y));
        auto* self = owner->IsSelfPlane() ? static_cast<GSelfPlane*>(owner) : nullptr;
        GEffectHandle beam = self ? self->GetBeamEffectHandle() : GEffectHandle{};
        if (beam.generation != 0) {
            GBaseObj* target = GEffectManager::TargetOf(beam);
            // Pieces still below the plane stay hidden, so the beam seems to start at it.
            if (pos.y < ownerLocal.y) {
                textureNode->SetShown(false);
            } else if (target) {
                gx::Pt tl = bm->LocalIn(textureNode->Parent(), target->WorldPos());
                // The beam ends at the target's lower edge. With the target at y 500 and a crash
                // height of 80 the edge is 460: a piece at 455 is shown, one at 460 is hidden.
                float edge = tl.y - target->GetCrashSize().h / 2;
                if (pos.y >= edge) {
                    // The hit test has to come before hiding, since CrashAt skips hidden nodes. A
                    // piece that is already hidden does not hit again.
                    if (index == PL_01_ERUPTION_11 || index == PL_02_ERUPTION_11) CheckCrash();
                    textureNode->SetShown(false);
                } else {
                    textureNode->SetShown(true);
                }
            } else if (!textureNode->Shown()) {
                textureNode->SetShown(true);
            }
        }
    }
    FlyAndCrash(bm, GSingleton<GObjManager>::Instance());
}

// After the move: acceleration, the keep test of ReqReleasedAt (the node being known to exist here), hits.
inline void GBaseBullet::FlyAndCrash(GBulletManager* bm, GObjManager* om) {
    // The move is already done, so a new speed counts from the next frame. Speed 5 with accel 1
    // for 3 frames moves 5, 6, 7 and then 8 from there on.
    if (accelFrames > 0) {
        speed += accel;
        --accelFrames;
    }
    gx::Pt w = bm->WorldIn(parentNode, textureNode->Pos());
    // Leaving the keep box sets dieOut, which makes CrashAt return at once. While bullets are
    // stopped only the hit test is skipped; flight and this test go on.
    if (!bm->KeepBox(index == ANI_BULLET_TAILING).Contains(w)) SetDieOut(true);
    if (!bm->IsStopBullet()) CrashAt(w, bm, om);
}

// Fails before changing anything when the sprite or the parent is missing. The owner must be set
// beforehand, because the z-order given to Attach depends on it.
bool GBaseBullet::SetBulletSprite(gx::Picture* sprite) {
    gx::Visual* parent = Mgr()->GetBulletPatent(index);
    if (!sprite || !parent) return false;
    // Takes the reference first, so the detach below cannot destroy the sprite.
    SetTextureNode(sprite);
    parentNode = parent;
    nodeKind = eBulletNodeSprite;
    if (sprite->Parent()) sprite->Detach(true);
    if (auto* c = dynamic_cast<gx::Control*>(parent))
        c->AddNode(sprite);
    else
        parent->Attach(sprite, GetZorderByOwner());
    return true;
}

bool GBaseBullet::SetBulletParticle(gx::Sparks* sparks) {
    gx::Visual* parent = Mgr()->GetParticleParent();
    if (!sparks || !parent) return false;
    SetTextureNode(sparks);
    parentNode = parent;
    nodeKind = eBulletNodeParticle;
    if (auto* c = dynamic_cast<gx::Control*>(parent))
        c->AddNode(sparks);
    else
        parent->Attach(sparks, GetZorderByOwner());
    return true;
}

bool GBaseBullet::SetBulletArmature(gx::Puppet* armature, int movement) {
    gx::Visual* parent = Mgr()->GetBulletPatent(index);
    if (!armature || !parent) return false;
    SetTextureNode(armature);
    parentNode = parent;
    nodeKind = eBulletNodeArmature;
    if (auto* c = dynamic_cast<gx::Control*>(parent))
        c->AddNode(armature);
    else
        parent->Attach(armature, GetZorderByOwner());
    // Playback starts only once the armature is installed under its parent.
    armature->PlayIndex(movement, true);
    return true;
}

void GBaseBullet::FinishCreate(const std::string& name) {
    // The name is stored before the bullet is listed, so the lists receive a bullet that already
    // has it.
    textureName = name;
    AddToList();
    Mgr()->AddToBulletList(this);
}

// Only drops the references: a node still attached stays with its parent, so RemoveTextureNode
// belongs before this. The straight flag is not reset, and flightSlot goes to -1 so that a later
// SetDieOut cannot write to a slot the bullet no longer holds.
void GBaseBullet::ResetForPool() {
    nextPoint = gx::Pt(-1000, -1000);
    speed = accel = 0;
    accelFrames = 0;
    dieOut = false;
    crashType = 0;
    owner = armPlane = nullptr;
    textureName.clear();
    index = 0;
    textureNode = nullptr;
    holdNode = nullptr;
    offset = gx::Pt();
    atk = 0;
    spinning = false;
    nodeKind = eBulletNodeNone;
    purge = false;
    parentNode = nullptr;
    flightSlot = -1;
}

// ---------------------------------------------------------------- shared by the kinds' Create

namespace gbullet {
// A sprite for a ".png" name, reusing the bullet's pooled sprite; null when the frame is unknown.
gx::Picture* SpriteFor(GBaseBullet* b, const std::string& name) {
    const gx::Cell* cell = gx::CellBook::Find(name);
    if (!cell) return nullptr;
    gx::Picture* p = b->PooledSprite();
    if (p) {
        // The last use may have left the sprite hidden, turned, scaled or shaded, so each of these
        // is put back before the new shot sets its own.
        if (p->Parent()) p->Detach(true);
        p->SetCell(cell);
        p->SetShown(true);
        p->SetAngle(0);
        p->SetScale(1);
        p->SetShader("");
        p->SetPos(gx::Pt());
        return p;
    }
    p = gx::Picture::FromCell(cell);
    if (p) b->KeepSprite(p);
    return p;
}

// The name picks the node kind: ".png" a sprite, ".plist" a particle, anything else an armature.
// It returns false when the kind is not allowed or its resource cannot be had.
bool BuildNode(GBaseBullet* b, const std::string& name, bool allowParticle, bool allowArmature,
               int movement) {
    if (name.find(".png") != std::string::npos) return b->SetBulletSprite(SpriteFor(b, name));
    if (name.find(".plist") != std::string::npos) {
        if (!allowParticle) return false;
        gx::Sparks* s = Mgr()->TakeSparks(name);
        if (!s) return false;
        s->SetAutoRemove(false);
        return b->SetBulletParticle(s);
    }
    if (!allowArmature) return false;
    gx::Puppet* a = Mgr()->TakePuppet(name);
    return a && b->SetBulletArmature(a, movement);
}
}  // namespace gbullet
