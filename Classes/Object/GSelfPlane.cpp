/*
 * Moves and arms the player's plane and settles what a hit costs it. Create attaches the plane and
 * InitData gives it level 1 weapons and its wingmen; from then on Tick moves it towards targetPos
 * and counts down the eruption. A level change goes through SetLevel, which replaces the emitters,
 * while level 4 gets its own only after a separate request that Tick carries out. A hit passes
 * from BeHurted to Hurt, which spends an energy charge, then a life, and ends in Die. Effects are
 * kept as handles and looked up at each use, since the effect manager may have dropped them.
 */
#include "Object/GSelfPlane.h"

#include <cstdlib>

#include "Common/GDevSwitches.h"
#include "Manager/GPayManager.h"
#include "Common/GHostBridge.h"
#include "Layer/GMainLayer.h"
#include "Manager/GBulletManager.h"
#include "Manager/GEffectManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GRefreshManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GStrongManager.h"
#include "Object/GFriendPlane.h"
#include "Object/GSelfPlaneWeapon.h"

namespace {
GBulletManager* Bullets() {
    return GSingleton<GBulletManager>::Instance();
}
void Sound(int n) {
    GSingleton<GMusicManager>::Instance()->Play_MusicEft(n);
}
GItemManager* Items() {
    return GSingleton<GItemManager>::Instance();
}
GStrongManager* Upgrades() {
    return GSingleton<GStrongManager>::Instance();
}
int ItemNum(int i) {
    return Items()->GetItemNum(i);
}
gx::Visual* EffectNode(GEffectHandle e) {
    // Generation 0 marks an empty handle, answered with null without a lookup.
    return e.generation != 0 ? GEffectManager::NodeOf(e) : nullptr;
}
GEffect* Resolve(GEffectHandle h) {
    // Peek may give null, so a lookup without an effect manager finds nothing.
    GEffectManager* em = GSingleton<GEffectManager>::Peek();
    return em ? em->Resolve(h) : nullptr;
}
}  // namespace

const char* GSelfPlane::ArmatureName(int type) {
    static const char* kNames[] = {"plane_01", "plane_02", "plane_03", "plane_04"};
    return type >= 1 && type <= 4 ? kNames[type - 1] : nullptr;
}

int GSelfPlane::AtkByType(int type) {
    if (type < 1 || type > 4) return 0;
    // Type 1 gives 100 / 10 + 100 = 110, cut to 88 by the next line; type 4 gives 800 / 10 + 100 =
    // 180. The range test above also keeps the shift count from going negative.
    int a = (100 << (type - 1)) / 10 + 100;
    if (type == 1) a = a * 8 / 10;
    return a;
}

GSelfPlane* GSelfPlane::Create(gx::Visual* parent, float speed, eSelfPlaneType type, gx::Pt pos) {
    const char* name = ArmatureName(type);
    if (!parent || !name) return nullptr;
    auto* p = new GSelfPlane();
    if (!p->InitArmature(name)) {
        gx::Log("######## GSelfPlane::Create armature [%s] error !!!!##########", name);
        p->Release();
        return nullptr;
    }
    p->SetPos(pos);
    // Attack must be set before InitData, because the level 1 emitters made there work out their
    // damage from it.
    p->SetAtk(AtkByType(type));
    if (auto* c = dynamic_cast<gx::Control*>(parent))
        c->AddNode(p, 1);
    else
        parent->Attach(p, 1);
    p->Defer();
    // Comes after placing and attaching, since the wingmen made inside are positioned from this
    // plane's world position.
    p->InitData(parent, speed, type, pos);
    return p;
}

bool GSelfPlane::InitData(gx::Visual* parent, float speed, eSelfPlaneType type, gx::Pt pos) {
    parentNode = parent;
    SetCrashSize(static_cast<int>(type));
    moveSpeed = speed;
    SetNextPosition(pos, false);
    // The type has to be known before SetLevel and SetFriendLv, which choose the emitters and the
    // wingmen by it.
    planeType = type;
    SetLevel(1, true);
    SetState(eSelfPlaneStateNormal);
    objType = eObjTypeSelfPlane;
    AddToList();
    int friendLv = 1;
    // Half of the first upgrade value is the number of wingman pairs, so 4 gives 2. SetFriendLv
    // brings the result into 1 to 3, so a value of 1, halved to 0, still gives one pair.
    if (Upgrades()->GetLvByStrongLv(STRONG_FRIEND) >= 1)
        friendLv = Upgrades()->GetFriendLvByStrong().first / 2;
    SetFriendLv(friendLv);
    SetScale(type == 1 ? 0.8f : 0.9f);
    return true;
}

void GSelfPlane::SetCrashSize(int type) {
    if (type >= 1 && type <= 4) GBaseObj::SetCrashSize(gx::Extent{40, 40});
}

// ---------------------------------------------------------------- movement

bool GSelfPlane::SetNextPosition(gx::Pt p, bool free) {
    // Unless free is set, the target is held inside the visible area: an x of -20 becomes 0. The
    // result tells whether the target changed; the plane itself moves in Tick.
    if (!free) {
        gx::Extent vis = gx::Runner::Get().VisibleSize();
        p.x = std::min(std::max(p.x, 0.0f), vis.w);
        p.y = std::min(std::max(p.y, 0.0f), vis.h);
    }
    if (p == targetPos) return false;
    targetPos = p;
    return true;
}

bool GSelfPlane::InitEnter() {
    // A second call during the entrance is refused, so the plane is not thrown back to the start.
    if (entering) return false;
    entering = true;
    gx::Extent vis = gx::Runner::Get().VisibleSize();
    SetPos(gx::Pt(vis.w / 2, -200));
    targetPos = gx::Pt(vis.w / 2, 300);
    // Without this the wingmen would fly after the plane from where it was before the jump.
    ResetFriendPlanePosition();
    return true;
}

void GSelfPlane::Tick(float dt) {
    bool stopped = Bullets()->IsStopBullet();
    // A request waits while bullets are stopped. The flag is cleared after the call because
    // AddEruptionBulletUnion tests it.
    if (eruptionPending && !stopped) {
        AddEruptionBulletUnion();
        eruptionPending = false;
    }
    gx::Pt p = Pos();
    if (!(p == targetPos)) {
        gx::Pt d = targetPos - p;
        float len = d.Len();
        // Moves at most moveSpeed per tick and takes the target itself once it is within reach, so
        // the comparison with targetPos can come out equal.
        gx::Pt n = len > moveSpeed ? p + d * (moveSpeed / len) : targetPos;
        SetPos(n);
        if (GMainLayer* layer = GMainLayer::Current()) layer->Move_Landscape(p);
        if (n.x > p.x)
            RightAction();
        else if (n.x < p.x)
            LeftAction();
    } else if (entering) {
        // The entrance ends on a tick that begins at the target, one tick after the plane arrives.
        entering = false;
    }
    // The eruption time stands still while bullets are stopped, so none of it is lost.
    if (!stopped && eruptionFrames > 0) {
        --eruptionFrames;
        // The eruption always falls back to level 3, also when its animation never ran (a level-up
        // during the revive animation): the closing animation plays only after the eruption's own.
        if (eruptionFrames == 0 && level == 4) {
            int anim = Get_AnimationIndex();
            if (anim == eSelfPlaneStateEruptionStart || anim == eSelfPlaneStateErupting)
                SetState(eSelfPlaneStateEruptionEnd);
            else
                SetState(eSelfPlaneStateNormal);
            // Called without state, because the animation was chosen just above and SetLevel would
            // otherwise ask for the normal one over it.
            SetLevel(3, false);
        }
    }
    GBaseObj::Tick(dt);
}

// ---------------------------------------------------------------- hits and lives

bool GSelfPlane::BeHurted(int damage, GBaseBullet* bullet) {
    // False means the hit did not count. A reviving plane is immune, and so is one already dead
    // and waiting for the player's choice.
    if (!bullet || damage <= 0 || state == eSelfPlaneStateRevive || dead) return false;
    if (!GSingleton<GSaveManager>::Instance()->IsFinishedGuide(8)) return false;
    gx::Extent vis = gx::Runner::Get().VisibleSize();
    gx::Pt p = Pos();
    // Outside the visible area the plane cannot be hit, which covers the start of the entrance at
    // y = -200. The edges themselves count as inside.
    if (p.x < 0 || p.x > vis.w || p.y < 0 || p.y > vis.h) return false;
    ++GDevSwitches::Get().hitsTaken;
    if (GDevSwitches::Get().invulnerable) return true;  // developer switch: the hit does no harm
    Hurt();
    ToJava_OpenVibrate();
    return true;
}

bool GSelfPlane::IsDead() {
    return state == eSelfPlaneStateDead || dead;
}

// The size of the damage plays no part: one hit costs one charge, or one life when no charge is
// held, or the plane.
void GSelfPlane::Hurt() {
    if (UseEnergyUnActive()) return;
    if (UseLife()) return;
    Die();
}

bool GSelfPlane::UseEnergyUnActive() {
    // Only a test that a charge is held: this plane spends the one charge itself.
    if (!Items()->UseItemEnergy(false)) return false;
    Items()->AddItemNum(ITEM_NUM_ENERGY, -1, true);
    GSingleton<GGameManager>::Instance()->Updata_Information(eUpdateInfoEnergy);
    ShowEnergyEffectByIndex(2);
    Sound(13);
    // The fifth absorbed hit costs a level and restarts the count. At level 1 or during an
    // eruption LevelDown does nothing, yet the count still goes back to 0.
    if (++absorbedHits > 4) {
        absorbedHits = 0;
        LevelDown();
    }
    return true;
}

bool GSelfPlane::UseLife() {
    return Items()->UseItemByIndex(ITEM_NUM_LIFE);
}

void GSelfPlane::Die() {
    // Keeps a second call from pausing the game and opening the prompt again. The flag is separate
    // from the state, so IsDead checks both.
    if (dead) return;
    dead = true;
    if (GMainLayer* layer = GMainLayer::Current()) {
        layer->PauseTheGame();
        GSingleton<GPayManager>::Instance()->OpenPromptPayLayer(layer, layer, TAG_RELIVE);
    }
    Sound(8);
}

void GSelfPlane::Revive(bool refill) {
    dead = false;
    // Entering this state first makes SetState ignore the normal state that SetLevel asks for
    // below, so the revive animation and its immunity last until SetStateForce ends them.
    SetState(eSelfPlaneStateRevive);
    if (refill) Items()->AddAllItemByRevive();
    SetLevel(1, true);
    if (GMainLayer* layer = GMainLayer::Current()) layer->ResumeTheGame();
    absorbedHits = 0;
    Sound(9);
}

// ---------------------------------------------------------------- states and registry

void GSelfPlane::SetState(int s) {
    // The revive state is locked: only SetStateForce leaves it. Asking for the current state does
    // not restart its animation.
    if (s == state || state == eSelfPlaneStateRevive) return;
    state = s;
    Play_AnimationByIndex(s, false);
}

void GSelfPlane::SetStateForce(int s) {
    if (s == state) return;
    state = s;
    Play_AnimationByIndex(s, false);
}

void GSelfPlane::AddToList() {
    GSingleton<GObjManager>::Instance()->AddToPlaneList(this);
}

void GSelfPlane::RemoveFromList() {
    // Keeps the plane alive until the method ends, even if the list or the parent held the last
    // other reference.
    gx::Ptr<GSelfPlane> keep(this);
    GBulletManager* bm = Bullets();
    bm->RemoveFromBulletUnionList(this);
    bm->RemoveArmObjFromBulletList(this);
    bm->RemoveOwnerFromBulletList(this);
    if (GEffectManager* em = GSingleton<GEffectManager>::Peek()) em->RemoveOwnerFromList(this);
    GSingleton<GObjManager>::Instance()->RemoveFromPlaneList(this);
    // The wingmen hang on the same parent as this plane, not on the plane, so detaching it would
    // leave them in the scene.
    RemoveFriendPlane();
    Detach(true);
}

// ---------------------------------------------------------------- props and effects

void GSelfPlane::SetSelfPlaneEffect(int index, GEffect* effect) {
    // A null effect is stored as an empty handle, which clears the slot.
    SetSelfPlaneEffect(index, effect ? effect->Handle() : GEffectHandle{});
}

void GSelfPlane::SetSelfPlaneEffect(int index, GEffectHandle effect) {
    if (index >= 0 && index < 3) planeEffects[index] = effect;
}

GEffect* GSelfPlane::GetSelfPlaneEffect(int index) const {
    return Resolve(GetSelfPlaneEffectHandle(index));
}

GEffectHandle GSelfPlane::GetSelfPlaneEffectHandle(int index) const {
    return index >= 0 && index < 3 ? planeEffects[index] : GEffectHandle{};
}

GEffect* GSelfPlane::GetBeamEffect() const {
    return Resolve(beamEffect);
}

GEffect* GSelfPlane::GetBeamEffect2() const {
    return Resolve(beamEffect2);
}

void GSelfPlane::SetBeamEffects(GEffect* a, GEffect* b) {
    beamEffect = a ? a->Handle() : GEffectHandle{};
    beamEffect2 = b ? b->Handle() : GEffectHandle{};
}

void GSelfPlane::AddEnergyEffect() {
    // Once made, the aura's slot stays taken for the plane's life.
    if (planeEffects[eEffectIndexEnergy].generation != 0) return;
    GEffect* e = GSingleton<GEffectManager>::Instance()->AddEffect(EFFECT_ENERGY, this);
    // On failure the slot stays empty, so a later call can try again.
    if (!e) return;
    planeEffects[eEffectIndexEnergy] = e->Handle();
    GEffectManager::ListenEnergyOf(e->Handle());
}

void GSelfPlane::ShowEnergyEffectByIndex(int n) {
    gx::Visual* node = EffectNode(planeEffects[eEffectIndexEnergy]);
    if (!node) return;
    if (!node->Shown()) node->SetShown(true);
    if (auto* pup = dynamic_cast<gx::Puppet*>(node)) pup->PlayIndex(n, true);
    // Only animation 0 moves the aura to the plane; the others play where it already is.
    if (n == 0) node->SetPos(Pos());
}

void GSelfPlane::StartEnergyEffect() {
    gx::Visual* node = EffectNode(planeEffects[eEffectIndexEnergy]);
    // An aura already showing is left alone, so its running animation is not cut short.
    if (node && ItemNum(ITEM_NUM_ENERGY) > 0 && !node->Shown()) ShowEnergyEffectByIndex(0);
}

void GSelfPlane::EndEnergyEffect() {
    gx::Visual* node = EffectNode(planeEffects[eEffectIndexEnergy]);
    if (!node) return;
    // With charges left the aura goes back to animation 0; with none it is hidden but kept for the
    // next charge.
    if (ItemNum(ITEM_NUM_ENERGY) > 0)
        ShowEnergyEffectByIndex(0);
    else
        node->SetShown(false);
}

// ---------------------------------------------------------------- weapons

float GSelfPlane::GetSlefAtkModulus() const {
    // The upgrade value is a percentage on top of the base: 15 gives a factor of 1.15.
    return static_cast<float>(Upgrades()->GetAtkByStrong()) / 100.0f + 1.0f;
}

float GSelfPlane::GetFriendPlaneAtkModulus() const {
    return static_cast<float>(Upgrades()->GetFriendLvByStrong().second) / 100.0f + 1.0f;
}

void GSelfPlane::SetLevel(int lv, bool withState) {
    if (lv < 1 || lv > 4 || lv == level) return;
    int old = level;
    level = lv;
    if (lv != 4) eruptionPending = false;  // an eruption request does not outlive its level
    // Replaces the emitters for levels 1 to 3. For level 4 it only clears the old ones, and the
    // plane has no emitters of its own until the eruption request is carried out.
    AddBulletUnion(lv);
    if (GMainLayer* layer = GMainLayer::Current()) {
        layer->MakeEffectByPlaneBulletLv(lv);
        // The first level set on a new plane rises from 0 and brings no prompt, and neither does a
        // fall. A rise to 4 uses prompt 1, other rises 0.
        if (old >= 1 && old < lv) layer->CreatePrompt(lv == 4 ? 1 : 0);
    }
    if (withState) {
        if (lv == 4) {
            SetState(eSelfPlaneStateEruptionStart);
            Sound(7);
        } else {
            SetState(eSelfPlaneStateNormal);
        }
    }
}

void GSelfPlane::LevelUp() {
    if (level <= 3) {
        SetLevel(level + 1, true);
        if (level == 4) {
            float s = Upgrades()->GetEruptionByStrong();
            // Set after SetLevel, which resets the eruption time through RemoveWeapons. An upgrade
            // value of 2 gives 2 * 60 + 180 = 300 ticks; another level-up during the eruption adds
            // 120.
            eruptionFrames = static_cast<int>(s * 60 + 180);
        }
    } else if (level == 4) {
        eruptionFrames += 120;
    }
}

void GSelfPlane::LevelDown() {
    // Level 1 is the floor, and an eruption is not cut short by hits.
    if (!IsErupting() && (level == 2 || level == 3)) SetLevel(level - 1, true);
}

void GSelfPlane::RemoveWeapons(bool clearEruption) {
    GBulletManager* bm = Bullets();
    bm->RemoveFromBulletUnionList(this);
    bm->RemoveFromBulletList(this, planeType + 33, true);
    bm->RemoveFromBulletList(this, planeType + 35, true);
    if (clearEruption) eruptionFrames = 0;
    // The beam is hidden, not removed, and its handle stays stored.
    if (gx::Visual* beam = EffectNode(beamEffect)) beam->SetShown(false);
}

GBulletUnion* GSelfPlane::AddUnion(int type, int index, float speed, double factor, gx::Pt offset,
                                   float angle, int interval, int count, int delay, int gap, gx::Pt step,
                                   float angleStep, bool spin) {
    // The fraction is dropped for each emitter: attack 120 with factor 0.048 and modulus 1 is
    // 5.76, so 5. An upgrade bought later counts only for emitters made after it.
    int damage =
        static_cast<int>(static_cast<double>(atk) * factor * static_cast<double>(GetSlefAtkModulus()));
    return Bullets()->CreateBulletUnion(this, type, index, speed, damage, offset, angle, interval, count,
                                        delay, step, angleStep, 0, gap, spin, 0, 0);
}

void GSelfPlane::AddBulletUnion(int lv) {
    // Comes before the checks, so the old emitters go even when the stage is finished or the level
    // has none to build here.
    RemoveWeapons(true);
    if (GRefreshManager::StageFinished()) return;
    if (planeType < 1 || planeType > 4) {
        gx::Log("#############GSelfPlane::AddBulletUnion error!!!!###########");
        return;
    }
    if (lv < 1 || lv > 3) return;
    if (lv != 1) {
        AddLevelBulletUnion(this, lv);
        return;
    }
    // A pair of emitters with damage factor 0, so their bullets carry no damage.
    auto tails = [this] {
        for (float x : {-70.0f, 70.0f})
            AddUnion(BULLET_TYPE_LINE, ANI_BULLET_TAILING, 20, 0, {x, 70}, 0, 60, 1, 0, 0);
    };
    switch (planeType) {
        case 1:
            for (float x : {-20.0f, 20.0f})
                AddUnion(BULLET_TYPE_LINE, BULLET_11, 25, 0.06, {x, 70}, 0, 24, 4, 0, 6);
            tails();
            // Two emitters from the same point differ only in their curve row, 0 and 1.
            for (int row = 0; row < 2; ++row)
                if (GBulletUnion* u =
                        AddUnion(BULLET_TYPE_TAIL, BULLET_PTL_01, 15, 0.1, {0, 0}, 0, 90, 1, 0, 0))
                    u->SetCurveRow(row);
            break;
        case 2: {
            AddUnion(BULLET_TYPE_LINE, BULLET_25, 25, 0.048, {0, 80}, 0, 30, 5, 0, 6);
            // Three emitters on each side, mirrored in x, with angles widening from 0 to 11 away
            // from the middle.
            const gx::Pt offs[6] = {{-20, 50}, {-30, 40}, {-35, 30}, {20, 50}, {30, 40}, {35, 30}};
            const float angles[6] = {0, -8, -11, 0, 8, 11};
            for (int i = 0; i < 6; ++i)
                AddUnion(BULLET_TYPE_LINE, BULLET_21, 25, 0.012, offs[i], angles[i], 30, 5, 0, 6);
            tails();
            break;
        }
        case 3:
            AddUnion(BULLET_TYPE_LINE, BULLET_31, 20, 0.15, {0, 40}, 0, 60, 10, 0, 6);
            break;
        case 4: {
            // Each start angle has a step of the opposite sign, so it heads back across zero: from
            // -5 in steps of 1, the eleventh value is 5. The second pair begins 36 later, half of
            // the 72 interval.
            const float angles[4] = {-5, 5, 5, -5};
            const int delays[4] = {0, 36, 0, 36};
            const float steps[4] = {1, -1, -1, 1};
            for (int i = 0; i < 4; ++i)
                AddUnion(BULLET_TYPE_LINE, BULLET_41, 25, 0.04, {0, 20}, angles[i], 72, 11, delays[i], 4, {},
                         steps[i]);
            break;
        }
        default:
            break;
    }
}

void GSelfPlane::AddEruptionBulletUnion() {
    if (!eruptionPending || level != 4) return;
    // Passing false keeps the eruption time running; true would zero it, and Tick would never
    // bring the plane back to level 3.
    RemoveWeapons(false);
    if (GRefreshManager::StageFinished()) return;
    AddLevelBulletUnion(this, 4);
}

// ---------------------------------------------------------------- wingmen

void GSelfPlane::SetFriendLv(int n) {
    n = n < 1 ? 1 : (n > 3 ? 3 : n);
    // An unchanged level keeps the present wingmen. The field starts at 0, below the lowest
    // allowed level, so the first call builds them.
    if (n == friendLevel) return;
    RemoveFriendPlane();
    // Stored before AddFriendPlane, which reads the level to decide how many slots to fill.
    friendLevel = n;
    AddFriendPlane();
}

void GSelfPlane::AddFriendPlane() {
    if (parentNode) GFriendPlane::AddFriendPlanes(this);
}

void GSelfPlane::RemoveFriendPlane() {
    GFriendPlane::RemoveFriendPlanes(this);
    for (auto& w : wingmen) w = nullptr;
}

void GSelfPlane::ResetFriendPlanePosition() {
    GFriendPlane::ResetFriendPlanes(this);
}

void GSelfPlane::StopAllBullet() {
    GBulletManager* bm = Bullets();
    // Also takes the plane's flying bullets, while its level and place in the plane list stay. To
    // arm it again call AddBulletUnion, as SetLevel returns early for the current level.
    bm->RemoveFromBulletList(this, BULLET_INDEX_ALL, true);
    bm->RemoveFromBulletUnionList(this);
    bm->RemoveArmObjFromBulletList(this);
    bm->RemoveOwnerFromBulletList(this);
    if (gx::Visual* beam = EffectNode(beamEffect)) beam->SetShown(false);
}

void GSelfPlane::StopAllFriendBullet() {
    GFriendPlane::StopFriendBullets(this);
}
