#include "Manager/GBulletManager.h"

#include <algorithm>
#include <cmath>

#include "Bullet/GBezierBullet.h"
#include "Bullet/GLineBullet.h"
#include "Bullet/GTailBullet.h"
#include "Data/DBCStructure.h"
#include "Layer/GMainLayer.h"
#include "Manager/GBulletFlight.h"
#include "Manager/GDropManager.h"
#include "Manager/GEffectManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GStrongManager.h"

namespace {
const std::string kNoName;
// The index decides the parent node too, see GetBulletPatent: 1 to 31 are sprites, 32 and 33
// particle files, 34 to 38 go under the general node. Inserting a name in the middle shifts these
// ranges and the beam indices in SetStopBullet.
const std::string kBulletNames[39] = {
    "",
    "Bullet_11.png",
    "Bullet_12.png",
    "Bullet_13.png",
    "Bullet_21.png",
    "Bullet_22.png",
    "Bullet_23.png",
    "Bullet_24.png",
    "Bullet_25.png",
    "Bullet_26.png",
    "Bullet_31.png",
    "Bullet_32.png",
    "Bullet_33.png",
    "Bullet_34.png",
    "Bullet_41.png",
    "Bullet_42.png",
    "Bullet_43.png",
    "Bullet_44.png",
    "Bullet_101.png",
    "Bullet_102.png",
    "Bullet_103.png",
    "Bullet_104.png",
    "Bullet_105.png",
    "Bullet_106.png",
    "Bullet_107.png",
    "Bullet_108.png",
    "Bullet_109.png",
    "Bullet_110.png",
    "Bullet_111.png",
    "Bullet_112.png",
    "Bullet_113.png",
    "Bullet_114.png",
    "Bullet_Ptl_01.plist",
    "Bullet_Ptl_02.plist",
    "Pl_01_Eruption_11.png",
    "Pl_02_Eruption_11.png",
    "Pl_Eruption_01",
    "Pl_Eruption_02",
    "ani_bullet_tailing",
};
// Six curves of five points in mirrored pairs: each odd row is the row before it with x negated,
// so row 0 ends at (64, 110) and row 1 at (-64, 110).
const float kCurve[6][5][2] = {
    {{0, 0}, {15, 5}, {31, 17}, {47, 37}, {64, 110}},
    {{0, 0}, {-15, 5}, {-31, 17}, {-47, 37}, {-64, 110}},
    {{0, -22}, {33, -24}, {65, -12}, {97, 13}, {128, 106}},
    {{0, -22}, {-33, -24}, {-65, -12}, {-97, 13}, {-128, 106}},
    {{0, -46}, {49, -58}, {100, -47}, {147, -14}, {188, 68}},
    {{0, -46}, {-49, -58}, {-100, -47}, {-147, -14}, {-188, 68}},
};
const char kCreateUnionError[] = "########### GBulletManager::CreateBulletUnion error !!!!###########";

// Pool entries are made in blocks, so that the bullets of a battle sit close together in memory.
constexpr size_t kPoolBlock = 256;

// Takes the last free entry, adding a block of 256 when none is left. The entry is not reset here;
// GiveBack did that when it was returned.
template <class T>
T* Take(std::vector<T*>& pool, std::vector<std::unique_ptr<T[]>>& blocks) {
    if (pool.empty()) {
        blocks.emplace_back(new T[kPoolBlock]);
        T* block = blocks.back().get();
        // Pushed from the highest address down, because entries are taken from the back: the first
        // bullets out of a block are 0, 1, 2 and so on, next to each other in memory.
        for (size_t i = kPoolBlock; i-- > 0;) pool.push_back(block + i);
    }
    T* b = pool.back();
    pool.pop_back();
    return b;
}
}  // namespace

const std::string& GetBulletTextureName(int index) {
    return index >= 1 && index <= 38 ? kBulletNames[index] : kNoName;
}

gx::Pt GetBulletCurvePoint(int row, int i) {
    // An index outside the table gives the origin instead of reading past it.
    if (row < 0 || row > 5 || i < 0 || i > 4) return {0, 0};
    return {kCurve[row][i][0], kCurve[row][i][1]};
}

GBulletManager::GBulletManager() {
    GGameManager::RegisterBattleManager(eBattleSlotBullet, this);
    freeLine.reserve(kBulletsAhead);
    // Made once, before any battle: a stage's planes take and give back their emitters from here, and the
    // hit-test lists keep room for a crowded screen, so no spawn or new high of planes allocates. The
    // bullet lists and flight arrays likewise keep room for a crowded screen of shots.
    bulletList.reserve(kBulletsAhead);
    listSlots.reserve(kBulletsAhead);
    deadList.reserve(kBulletsAhead);
    flights.Reserve(kBulletsAhead);
    unionList.reserve(kUnionsMadeAhead * 2);
    freeUnions.reserve(kUnionsMadeAhead * 2);
    for (size_t i = 0; i < kUnionsMadeAhead; ++i) {
        freeUnions.push_back(new GBulletUnion());
        freeUnions.back()->MakeNameRoom();
    }
    for (auto* v : {&cand1, &cand12, &candOther}) v->reserve(kCandidatesAhead);
    scratch.reserve(kCandidatesAhead);
    grid1.Reserve(kCandidatesAhead);
    grid12.Reserve(kCandidatesAhead);
}

GBulletManager::~GBulletManager() {
    GGameManager::UnregisterBattleManager(eBattleSlotBullet, this);
    Release();  // every bullet back in its pool; the blocks free them all
    for (auto* u : freeUnions) delete u;
}

// ---------------------------------------------------------------- emitters

GBulletUnion* GBulletManager::CreateBulletUnion(GBaseObj* owner, int type, int index, float speed, int atk,
                                                gx::Pt offset, float startAngle, int interval, int count,
                                                int delay, gx::Pt stepOffset, float angleStep,
                                                float speedStep, int burstGap, bool spin, float accel,
                                                int accelFrames) {
    if (!owner || index < 1 || index > 38) return nullptr;
    GBulletUnion* u = nullptr;
    if (freeUnions.empty()) {
        u = new GBulletUnion();
    } else {
        u = freeUnions.back();
        freeUnions.pop_back();
    }
    if (!u->InitData(type, index, speed, atk, offset, startAngle, interval, count, delay, stepOffset,
                     angleStep, speedStep, burstGap, spin, accel, accelFrames)) {
        gx::Log("%s", kCreateUnionError);
        ParkUnion(u);
        return nullptr;
    }
    u->SetOwner(owner);
    unionList.push_back(u);
    return u;
}

GBulletUnion* GBulletManager::CreateBulletUnionByTemplate(GBaseObj* owner, const sBltUnionTemplateData& r) {
    // The table stores fractions as whole numbers: a speed step of 15 tenths becomes 1.5 and an
    // acceleration of 25 hundredths becomes 0.25. The attack is fixed at 100 for emitters made
    // from a template.
    return CreateBulletUnion(owner, r.type, r.index, static_cast<float>(r.speed), 100,
                             gx::Pt(static_cast<float>(r.offsetX), static_cast<float>(r.offsetY)),
                             static_cast<float>(r.startAngle), r.interval, r.count, r.delay,
                             gx::Pt(static_cast<float>(r.stepX), static_cast<float>(r.stepY)),
                             static_cast<float>(r.angleStep), static_cast<float>(r.speedStepTenths) / 10.0f,
                             r.burstGap, r.spin != 0, static_cast<float>(r.accelHundredths) / 100.0f,
                             r.accelFrames);
}

void GBulletManager::ParkUnion(GBulletUnion* u) {
    u->Recycle();
    freeUnions.push_back(u);
}

void GBulletManager::AddToBulletUnionList(GBulletUnion* u) {
    if (u) unionList.push_back(u);
}

void GBulletManager::RemoveFromBulletUnionList(GBaseObj* owner) {
    if (walk) {
        // Marked: the walk passes it by, the flush frees it.
        for (auto* u : unionList)
            if (u->GetOwner() == owner && !u->IsRemoved()) {
                u->MarkRemoved();
                walk->unionsMarked = true;
            }
        return;
    }
    auto it = std::remove_if(unionList.begin(), unionList.end(), [this, owner](GBulletUnion* u) {
        if (u->GetOwner() != owner) return false;
        ParkUnion(u);
        return true;
    });
    unionList.erase(it, unionList.end());
}

// ---------------------------------------------------------------- bullets

void GBulletManager::AddToBulletList(GBaseBullet* b) {
    if (!b) return;
    bulletList.push_back(b);
    listSlots.push_back(flights.Take(b));
}

bool GBulletManager::RemoveFromBulletList(GBaseBullet* b) {
    auto it = std::find(bulletList.begin(), bulletList.end(), b);
    if (it == bulletList.end()) return false;
    if (walk) {
        // Marked: the walk steps it out of the list when it reaches it (or at its next pass).
        b->SetDieOut(true);
        return true;
    }
    const size_t at = static_cast<size_t>(it - bulletList.begin());
    flights.Give(listSlots[at]);
    bulletList.erase(it);
    listSlots.erase(listSlots.begin() + static_cast<std::ptrdiff_t>(at));
    if (b->GetNodeKind() == eBulletNodeParticle)
        DestroyBullet(b, true);
    else
        deadList.push_back(b);
    return true;
}

bool GBulletManager::RemoveFromBulletList(GBaseObj* owner, int index, bool immediate) {
    if (!owner || index < 1 || index > 39) return false;
    const std::string& name = GetBulletTextureName(index);
    bool removedAny = false;
    for (GBaseBullet* b : bulletList) {
        if (b->IsDieOut() || b->GetOwner() != owner) continue;
        if (index != BULLET_INDEX_ALL && b->GetTextureName() != name) continue;
        if (immediate) {
            b->SetPurge(true);
            removedAny = true;
        }
        b->SetDieOut(true);
    }
    if (removedAny && walk) walk->bulletsPurged = true;  // the flush takes them out
    if (removedAny && !walk) {
        KeepBullets([this](GBaseBullet* b) {
            if (!b->IsPurge()) return true;
            DestroyBullet(b, true);
            return false;
        });
    }
    return true;
}

void GBulletManager::AddToBulletDeadList(GBaseBullet* b) {
    if (b) deadList.push_back(b);
}

void GBulletManager::ClearBulletDeadList(bool removeNodes) {
    for (GBaseBullet* b : deadList) DestroyBullet(b, removeNodes);
    deadList.clear();
}

void GBulletManager::CleanBulletDeadListAtFirst() {
    if (deadList.empty()) return;
    // Frees just the oldest dead bullet, which spreads the cost when called repeatedly.
    GBaseBullet* b = deadList.front();
    deadList.erase(deadList.begin());
    DestroyBullet(b, true);
}

void GBulletManager::RemoveOwnerFromBulletList(GBaseObj* obj) {
    // Both lists are searched because dead bullets keep their pointers until they are destroyed;
    // one left behind would outlive the object it names.
    for (GBaseBullet* b : bulletList)
        if (b->GetOwner() == obj) b->SetOwner(nullptr);
    for (GBaseBullet* b : deadList)
        if (b->GetOwner() == obj) b->SetOwner(nullptr);
}

void GBulletManager::RemoveArmObjFromBulletList(GBaseObj* obj) {
    // The same rule for the plane a bullet is aimed at or tied to through its arm pointer, which
    // is held apart from the owner.
    for (GBaseBullet* b : bulletList)
        if (b->GetArmPlane() == obj) b->SetArmPlane(nullptr);
    for (GBaseBullet* b : deadList)
        if (b->GetArmPlane() == obj) b->SetArmPlane(nullptr);
}

void GBulletManager::TransformEnemyBulletToGem() {
    int second = GSingleton<GStrongManager>::Instance()->GetBlastByStrong().second;
    int n = second / 100 + 1;
    for (GBaseBullet* b : bulletList) {
        GBaseObj* o = b->GetOwner();
        if (b->IsDieOut() || !b->GetTextureNode()) continue;
        if (o && (o->IsSelfPlane() || o->IsFriendPlane())) continue;
        GSingleton<GDropManager>::Instance()->CreatePropByBullet(b->WorldPos(), 0, n);
        b->SetDieOut(true);
    }
}

// The ranges follow the name table. Indices 34 and 35 are pictures too, yet they belong under the
// general node and not under the sprite parent.
gx::Visual* GBulletManager::GetBulletPatent(int index) const {
    if (index >= 1 && index <= 31) return spriteParent;
    if (index >= 32 && index <= 33) return particleParent;
    if (index >= 34 && index <= 38) return nodeParent;
    return nullptr;
}

void GBulletManager::SetBulletParents(gx::Visual* sprite, gx::Visual* particle, gx::Visual* node) {
    spriteParent = sprite;
    particleParent = particle;
    nodeParent = node;
    for (uint32_t i = 0; i < flights.kind.size(); ++i) flights.mode[i] = ModeOf(i);
}

int32_t GBulletManager::ModeOf(uint32_t i) const {
    // The loop's tests know the sprite parent's transform (the first of the pass cache's) and the
    // ordinary keep rectangle.
    if (flights.kind[i] != eFlightArrays) return eFlightModeNone;
    const bool plain = flights.parent[i] && flights.parent[i] == spriteParent && !flights.tailing[i];
    return plain ? eFlightModePlain : eFlightModeFlown;
}

void GBulletManager::SetStopBullet(bool stop) {
    if (stop == stopped) return;
    stopped = stop;
    GMainLayer* layer = GMainLayer::Current();
    GSelfPlane* player = layer ? layer->GetPlayer() : nullptr;
    if (!player) return;
    auto node = [](GEffectHandle e) { return e.generation != 0 ? GEffectManager::NodeOf(e) : nullptr; };
    if (stop) {
        int k = player->GetPlaneType();
        if (k == 1 || k == 2) {  // only these planes have a beam
            RemoveFromBulletList(player, k + 33, false);
            RemoveFromBulletList(player, k + 35, false);
        }
        if (gx::Visual* n = node(player->GetBeamEffectHandle())) n->SetShown(false);
        if (gx::Visual* n = node(player->GetBeamEffect2Handle())) n->SetShown(false);
    } else if (player->IsErupting()) {
        if (gx::Visual* n = node(player->GetBeamEffectHandle())) n->SetShown(true);
    }
}

// ---------------------------------------------------------------- the frame

void GBulletManager::Tick(float dt) {
    ++tickCount;
    // One walk over the emitters, then one over the bullets; what leaves either list meanwhile is marked
    // on the walk and taken out at the flush below. A bullet fired meanwhile is appended and reached by
    // the same bullet walk.
    Walk cursor;
    walk = &cursor;
    if (!stopped)
        for (size_t i = 0; i < unionList.size(); ++i)
            if (!unionList[i]->IsRemoved()) unionList[i]->Tick(dt);

    // The flight of every bullet flown from the arrays and its keep and hit tests, in one loop over the
    // arrays: the same steps as its own frame (the move towards the aim), then whether it may leave the
    // keep rectangle or come near a box of its mask (the hull of the boxes), or is aimed at the player
    // while the shield is up. One that dies before the walk reaches it is dropped there without its node
    // being written, as if it had not moved. The candidate lists are built for it first (the same lists
    // the first hit test would build).
    RefreshPassCache();
    GObjManager* om = GSingleton<GObjManager>::Instance();
    Candidates(1);
    Candidates(12);
    FlightTests tests;
    auto lookUp = [&](FlightTests& t) {
        const gx::Affine& m = xf[0].toWorld;  // the sprite parent's
        t.a = m.a, t.b = m.b, t.c = m.c, t.d = m.d, t.tx = m.tx, t.ty = m.ty;
        const gx::Box k0 = KeepBox(false);
        t.keep[0] = k0.x, t.keep[1] = k0.y, t.keep[2] = k0.w, t.keep[3] = k0.h;
        const bool current = passCache && cacheVersion == om->GetListVersion();
        // Without a cached grid every bullet of the mask is tested.
        const float anywhere[4] = {-INFINITY, -INFINITY, INFINITY, INFINITY};
        if (current && cand1Valid)
            grid1.Hull(t.hull1);
        else
            std::copy(anywhere, anywhere + 4, t.hull1);
        if (current && cand12Valid)
            grid12.Hull(t.hull12);
        else
            std::copy(anywhere, anywhere + 4, t.hull12);
        const GSelfPlane* self = om->GetSelfPlane();
        t.shield = self && self->CheckPropState(ePropStatePlaneHelp) ? 1 : 0;
    };
    lookUp(tests);
    Flights& f = flights;
    FlyTowardsAims(f.x.data(), f.y.data(), f.aimX.data(), f.aimY.data(), f.speed.data(), f.mode.data(),
                   f.kind.size());
    TestFlights(f.x.data(), f.y.data(), f.mode.data(), f.crashType.data(), tests, f.look.data(),
                f.kind.size());
    // Then the acceleration (few bullets have one).
    for (size_t i = 0, n = f.kind.size(); i < n; ++i) {
        if (f.accelFrames[i] > 0 && f.kind[i] == eFlightArrays) {
            f.speed[i] += f.accel[i];
            --f.accelFrames[i];
            GBaseBullet* b = f.bullet[i];  // the bullet keeps its speed for whoever asks
            b->speed = f.speed[i];
            b->accelFrames = f.accelFrames[i];
        }
    }

    // The walk compacts the list in place: dying bullets leave, every other bullet is ticked; a flown
    // bullet the tests passed has nothing to do. The rest are kept and hit-tested where the walk reaches
    // them, so the order of hits is the list's. After anything that may change what the tests compared
    // against (a hit test, a bullet's own frame, a bullet leaving) the walk asks whether it did: the pass
    // cache refreshed or a candidate list rebuilt (the epoch), a plane come or gone, the shield raised or
    // lowered. Once one did, every flown bullet after that gets the closer look.
    bool testsHold = true;
    const unsigned testedEpoch = passEpoch, testedPlanes = om->GetListVersion();
    const int32_t testedShield = tests.shield;
    auto recheck = [&] {
        if (!testsHold) return;
        const GSelfPlane* self = om->GetSelfPlane();
        const int32_t shield = self && self->CheckPropState(ePropStatePlaneHelp) ? 1 : 0;
        testsHold =
            passEpoch == testedEpoch && om->GetListVersion() == testedPlanes && shield == testedShield;
    };
    size_t w = 0;
    for (size_t r = 0; r < bulletList.size(); ++r) {
        const uint32_t slot = listSlots[r];
        if (f.out[slot]) {
            GBaseBullet* b = bulletList[r];
            f.Give(slot);
            if (b->IsPurge() || b->GetNodeKind() == eBulletNodeParticle)
                DestroyBullet(b, true);
            else
                deadList.push_back(b);
            recheck();
            continue;
        }
        if (f.kind[slot] == eFlightArrays) {
            if (!testsHold || f.look[slot]) {
                // The tests' world position is the bullet's while they hold, for a bullet under the
                // sprite parent.
                const gx::Pt at = WorldIn(f.parent[slot], gx::Pt(f.x[slot], f.y[slot]));
                GBaseBullet* b = bulletList[r];
                if (!KeepBox(f.tailing[slot] != 0).Contains(at)) b->SetDieOut(true);
                if (!stopped) b->CrashAt(at, this, om);
                recheck();
            }
        } else {
            GBaseBullet* b = bulletList[r];
            if (b->IsStraight())
                b->FlyStraight(this, om, dt);
            else
                b->Tick(dt);
            if (b->IsPurge()) cursor.bulletsPurged = true;
            recheck();
        }
        if (w != r) {
            bulletList[w] = bulletList[r];
            listSlots[w] = slot;
        }
        ++w;
    }
    bulletList.resize(w);
    listSlots.resize(w);
    passCache = false;
    walk = nullptr;
    Flush(cursor);
    WriteFlights();

    if (tickCount % 60 == 0) {
        GGameManager* gm = GSingleton<GGameManager>::Instance();
        if (gm->CanReleaseResourse()) ClearBulletDeadList(true);
    }
}

void GBulletManager::Flush(const Walk& done) {
    // Emitters whose owner went during the walk.
    if (done.unionsMarked) {
        auto it = std::remove_if(unionList.begin(), unionList.end(), [this](GBulletUnion* u) {
            if (!u->IsRemoved()) return false;
            ParkUnion(u);
            return true;
        });
        unionList.erase(it, unionList.end());
    }
    // Bullets removed "at once" during the walk, node and all (no pass over the list when none was).
    if (done.bulletsPurged) {
        KeepBullets([this](GBaseBullet* b) {
            if (!b->IsPurge()) return true;
            DestroyBullet(b, true);
            return false;
        });
    }
}

void GBulletManager::WriteFlights() {
    Flights& f = flights;
    for (size_t i = 0, n = f.kind.size(); i < n; ++i) {
        const uint8_t kind = f.kind[i];
        if (kind == eFlightArrays) {
            f.node[i]->SetPos(gx::Pt(f.x[i], f.y[i]));
            continue;
        }
        if (kind != eFlightNew) continue;
        GBaseBullet* b = f.bullet[i];
        const bool own = !b->IsStraight() || !b->textureNode ||
                         (b->index >= PL_01_ERUPTION_11 && b->index <= PL_ERUPTION_02);
        if (own) {
            f.kind[i] = eFlightOwn;
            continue;
        }
        f.kind[i] = eFlightArrays;
        const gx::Pt p = b->textureNode->Pos();
        f.x[i] = p.x, f.y[i] = p.y;
        f.aimX[i] = b->nextPoint.x, f.aimY[i] = b->nextPoint.y;
        f.speed[i] = b->speed;
        f.accel[i] = b->accel;
        f.accelFrames[i] = b->accelFrames;
        f.parent[i] = b->parentNode;
        f.node[i] = b->textureNode;
        f.tailing[i] = b->index == ANI_BULLET_TAILING;
        f.mode[i] = ModeOf(static_cast<uint32_t>(i));
    }
}

uint32_t GBulletManager::Flights::Take(GBaseBullet* b) {
    uint32_t i;
    if (!free.empty()) {
        i = free.back();
        free.pop_back();
    } else {
        i = static_cast<uint32_t>(kind.size());
        EachArray([](auto& v) { v.emplace_back(); });
    }
    kind[i] = eFlightNew;
    mode[i] = eFlightModeNone;
    bullet[i] = b;
    out[i] = b->IsDieOut();
    crashType[i] = b->GetCrashType();
    node[i] = nullptr;
    b->flightSlot = static_cast<int>(i);
    return i;
}

void GBulletManager::Flights::Give(uint32_t i) {
    if (bullet[i]) bullet[i]->flightSlot = -1;
    bullet[i] = nullptr;
    node[i] = nullptr;
    kind[i] = eFlightFree;
    mode[i] = eFlightModeNone;
    free.push_back(i);
}

void GBulletManager::Flights::Reserve(size_t n) {
    EachArray([n](auto& v) { v.reserve(n); });
    free.reserve(n);
}

void GBulletManager::Flights::Clear() {
    for (GBaseBullet* b : bullet)
        if (b) b->flightSlot = -1;
    EachArray([](auto& v) { v.clear(); });
    free.clear();
}

void GBulletManager::Release() {
    for (auto* u : unionList) ParkUnion(u);
    unionList.clear();
    flights.Clear();
    for (auto* b : bulletList) DestroyBullet(b, false);
    bulletList.clear();
    listSlots.clear();
    ClearBulletDeadList(false);
}

void GBulletManager::Reset() {
    // Unlike Release alone, this also lifts the stop and forgets the parents, which must be set
    // again before the next battle.
    Release();
    // The shelves stay for the next battle (its shots take their nodes from them); they are emptied
    // when the content they were made from changes.
    stopped = false;
    spriteParent = particleParent = nodeParent = nullptr;
    tickCount = 0;
}

// ---------------------------------------------------------------- pools

GLineBullet* GBulletManager::TakeLineBullet() {
    return Take(freeLine, lineBlocks);
}
GTailBullet* GBulletManager::TakeTailBullet() {
    return Take(freeTail, tailBlocks);
}
GBezierBullet* GBulletManager::TakeBezierBullet() {
    return Take(freeBezier, bezierBlocks);
}
GBezierBullet2* GBulletManager::TakeBezierBullet2() {
    return Take(freeBezier2, bezier2Blocks);
}

namespace {
// A node of the shelf that has left the stage and that only the shelf still holds, made like new.
template <class T>
T* FreeNodeOn(std::vector<gx::Ptr<T>>& shelf) {
    for (const gx::Ptr<T>& kept : shelf) {
        T* n = kept.get();
        if (n->Parent() || n->Refs() != 1) continue;
        n->SetShown(true);
        n->SetAngle(0);
        n->SetScale(1);
        n->SetShader("");
        n->SetPos(gx::Pt());
        return n;
    }
    return nullptr;
}
}  // namespace

gx::Puppet* GBulletManager::TakePuppet(const std::string& name) {
    auto shelf = puppetShelves.find(name);
    if (shelf == puppetShelves.end())
        shelf = puppetShelves.emplace(name, std::vector<gx::Ptr<gx::Puppet>>{}).first;
    // Puppets made from data loaded since are not reused: the shelf starts again.
    if (!shelf->second.empty() && shelf->second.front()->Data() != gx::PuppetStore::Find(name).get())
        shelf->second.clear();
    if (gx::Puppet* p = FreeNodeOn(shelf->second)) return p;  // its clip is played again by the bullet
    gx::Puppet* p = gx::Puppet::Create(name);
    if (p) shelf->second.emplace_back(p);
    return p;
}

gx::Sparks* GBulletManager::TakeSparks(const std::string& name) {
    if (sparksGeneration != gx::Assets::Generation()) {  // made from files found before the assets changed
        sparkShelves.clear();
        sparksGeneration = gx::Assets::Generation();
    }
    auto shelf = sparkShelves.find(name);
    if (shelf == sparkShelves.end())
        shelf = sparkShelves.emplace(name, std::vector<gx::Ptr<gx::Sparks>>{}).first;
    if (gx::Sparks* s = FreeNodeOn(shelf->second)) {
        s->Rewind();
        return s;
    }
    gx::Sparks* s = gx::Sparks::Create(name);
    if (s) shelf->second.emplace_back(s);
    return s;
}

void GBulletManager::GiveBack(GBaseBullet* b) {
    if (!b) return;
    // Resetting on the way in means that a bullet waiting in a pool holds no state of its last
    // flight.
    b->ResetForPool();
    // The pools are typed, so the real class is found here; a new bullet class with its own pool
    // needs a branch as well.
    if (auto* l = dynamic_cast<GLineBullet*>(b))
        freeLine.push_back(l);
    else if (auto* t = dynamic_cast<GTailBullet*>(b))
        freeTail.push_back(t);
    else if (auto* z = dynamic_cast<GBezierBullet*>(b))
        freeBezier.push_back(z);
    else if (auto* z2 = dynamic_cast<GBezierBullet2*>(b))
        freeBezier2.push_back(z2);
}

size_t GBulletManager::PooledCount() const {
    return freeLine.size() + freeTail.size() + freeBezier.size() + freeBezier2.size();
}

void GBulletManager::DestroyBullet(GBaseBullet* b, bool removeNode) {
    if (removeNode) {
        gx::Visual* n = b->GetTextureNode();
        // The tweens are stopped before the node is taken off, so none goes on running for a
        // bullet that is already back in the pool.
        if (n) n->StopTweens();
        b->RemoveTextureNode();
    } else if (gx::Picture* s = b->PooledSprite()) {
        // The scene that holds the node is being torn down: leave it alone and forget it.
        if (s->Parent()) b->KeepSprite(nullptr);
    }
    GiveBack(b);
}

// ---------------------------------------------------------------- hit-test cache

void GBulletManager::RefreshPassCache() {
    passCache = true;
    ++passEpoch;
    gx::Extent v = gx::Runner::Get().VisibleSize();
    keep = gx::Box{-400, -200, v.w + 800, v.h + 400};
    keepTailing = gx::Box{0, 0, 3 * v.w, 3 * v.h};
    cand1Valid = cand12Valid = false;
    gx::Visual* parents[3] = {spriteParent, particleParent, nodeParent};
    for (int i = 0; i < 3; ++i) {
        xf[i].node = parents[i];
        xf[i].toWorld = parents[i] ? parents[i]->LocalToWorld() : gx::Affine();
        xf[i].toLocal = xf[i].toWorld.Inverse();
    }
}

void GBulletManager::InvalidatePassCache() {
    // Refreshing switches the cache on, so outside a walk this must do nothing, or stale
    // transforms would be used later.
    if (passCache) RefreshPassCache();
}

const std::vector<GBulletManager::Candidate>& GBulletManager::Candidates(int mask) {
    GObjManager* om = GSingleton<GObjManager>::Instance();
    std::vector<Candidate>* out = mask == 1 ? &cand1 : (mask == 12 ? &cand12 : &candOther);
    bool* valid = mask == 1 ? &cand1Valid : (mask == 12 ? &cand12Valid : nullptr);
    if (passCache && valid && *valid && cacheVersion == om->GetListVersion()) return *out;
    if (passCache && cacheVersion != om->GetListVersion()) {
        cand1Valid = cand12Valid = false;
        cacheVersion = om->GetListVersion();
    }
    ++passEpoch;  // a list (and its grid) made again
    om->FindObjByCrashType(mask, scratch);
    out->clear();
    for (GBaseObj* o : scratch) {
        gx::Pt c = o->WorldPos();
        gx::Extent s = o->GetCrashSize();
        out->push_back(Candidate{o, gx::Box{c.x - s.w / 2, c.y - s.h / 2, s.w, s.h}});
    }
    if (mask == 1) grid1.Build(*out);
    if (mask == 12) grid12.Build(*out);
    if (passCache && valid) *valid = true;
    return *out;
}

void GBulletManager::CandidateGrid::Reserve(size_t boxes) {
    constexpr size_t kCells = 16 * 16;
    start_.reserve(kCells + 1);
    fill_.reserve(kCells + 1);
    items_.reserve(boxes * 4);
}

void GBulletManager::CandidateGrid::Build(const std::vector<Candidate>& list) {
    // The hull of the boxes that can hold a point (an empty box never does, nor one that is not a number).
    bool any = false;
    for (const Candidate& c : list) {
        const gx::Box& b = c.box;
        const float bx1 = b.x + b.w, by1 = b.y + b.h;
        if ((b.w == 0 && b.h == 0) || !(b.x <= bx1 && b.y <= by1)) continue;
        if (!any) {
            x0_ = b.x, y0_ = b.y, x1_ = bx1, y1_ = by1;
            any = true;
            continue;
        }
        x0_ = std::min(x0_, b.x), y0_ = std::min(y0_, b.y), x1_ = std::max(x1_, bx1),
        y1_ = std::max(y1_, by1);
    }
    if (!any) {
        x0_ = y0_ = 1, x1_ = y1_ = 0;  // holds nothing
        nx_ = ny_ = 1, invW_ = invH_ = 0;
        start_.assign(2, 0);
        items_.clear();
        return;
    }
    // Cells of about 64 design pixels, at most 16 a side.
    constexpr float kCell = 64;
    constexpr int kMaxCells = 16;
    const float w = x1_ - x0_, h = y1_ - y0_;
    nx_ = std::clamp(static_cast<int>(w / kCell) + 1, 1, kMaxCells);
    ny_ = std::clamp(static_cast<int>(h / kCell) + 1, 1, kMaxCells);
    invW_ = w > 0 ? nx_ / w : 0;
    invH_ = h > 0 ? ny_ / h : 0;
    // A box goes into every cell its edges span (a point between them falls in one of those: the cell
    // of a coordinate never decreases as it grows); counted first, then laid out in list order.
    const size_t cells = static_cast<size_t>(nx_) * ny_;
    start_.assign(cells + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            for (size_t i = 0; i < cells; ++i) start_[i + 1] += start_[i];
            items_.resize(start_[cells]);
            fill_.assign(start_.begin(), start_.end() - 1);
        }
        for (uint32_t i = 0; i < list.size(); ++i) {
            const gx::Box& b = list[i].box;
            const float bx1 = b.x + b.w, by1 = b.y + b.h;
            if ((b.w == 0 && b.h == 0) || !(b.x <= bx1 && b.y <= by1)) continue;
            const int cx0 = CellX(b.x), cx1 = CellX(bx1), cy0 = CellY(b.y), cy1 = CellY(by1);
            for (int cy = cy0; cy <= cy1; ++cy)
                for (int cx = cx0; cx <= cx1; ++cx) {
                    const size_t cell = static_cast<size_t>(cy) * nx_ + cx;
                    if (pass == 0)
                        ++start_[cell + 1];
                    else
                        items_[fill_[cell]++] = i;
                }
        }
    }
}

gx::Pt GBulletManager::WorldOf(const gx::Visual* node) const {
    if (!node) return {};
    const gx::Visual* parent = node->Parent();
    // During the walk, a node directly under one of the three parents needs one matrix step;
    // others take the full way up through their parents.
    if (passCache && parent)
        for (const auto& x : xf)
            if (x.node == parent) return x.toWorld.Apply(node->Pos());
    return node->WorldPos();
}

gx::Pt GBulletManager::LocalIn(gx::Visual* parent, gx::Pt world) const {
    // Without a parent the point comes back unchanged, still in world coordinates.
    if (!parent) return world;
    if (passCache)
        for (const auto& x : xf)
            if (x.node == parent) return x.toLocal.Apply(world);
    return parent->ToLocal(world);
}
