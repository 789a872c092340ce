/*
 * Runs a hostile plane from spawn to removal. GObjManager::CreateEnemyByRefreshUnion looks up the
 * plane's row, has GEnemyPlane::Create build, register and attach it, then gives it a Bezier path
 * or a start and a destination. Tick flies it onward; a boss with nowhere left to go starts its
 * first pattern, and a countdown-driven routine shifts it between left, middle and right. Damage
 * ends in Hurt or Die, and half health sends a boss through a frozen transformation that
 * OnTransformFinished ends. Spawn positions are world coordinates, converted to the parent's space
 * before they are set.
 */
#include "Object/GEnemyPlane.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SKYBOLT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKYBOLT_ASAN 1
#endif
#endif
#if defined(SKYBOLT_ASAN)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

#include "Common/Common.h"
#include "Common/GSingleton.h"
#include "Layer/GMainLayer.h"
#include "Manager/GBulletManager.h"
#include "Manager/GDropManager.h"
#include "Manager/GEffectManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GRefreshManager.h"

namespace {

// ---- the rest of the battle, as an enemy sees it

GMainLayer* BattleLayer() {
    return GMainLayer::Current();
}

GBulletManager* Bullets() {
    return GSingleton<GBulletManager>::Instance();
}
GObjManager* Objects() {
    return GSingleton<GObjManager>::Instance();
}
GGameManager* Game() {
    return GSingleton<GGameManager>::Instance();
}
void PlayEffect(int effect) {
    GSingleton<GMusicManager>::Instance()->Play_MusicEft(effect);
}

// Drops and effects of a kill belong to the drop and effect managers.
void DropLevelUpItem(GEnemyPlane* plane) {
    GSingleton<GDropManager>::Instance()->CreateItemLvUp(DROP_BULLET_UP, plane);
}
void DropGems(int dropId, GEnemyPlane* plane, gx::Pt world) {
    GSingleton<GDropManager>::Instance()->CreateProp(dropId, plane, world);
}
void ForgetAimedEffects(GEnemyPlane* plane) {
    if (GEffectManager* em = GSingleton<GEffectManager>::Peek()) em->RemoveArmObjFromList(plane);
}
gx::Puppet* TakeAimMarker() {
    return GSingleton<GEffectManager>::Instance()->TakeAimMarker();
}

constexpr int kEnemyBulletAtk = 100;
// Half the width of the middle zone in Get_CurPositionDir: on a screen 640 wide, x from 285 to 355
// counts as the middle.
constexpr float kStationBand = 35.0f;

bool OnScreen(gx::Pt p) {
    gx::Extent v = gx::Runner::Get().VisibleSize();
    return p.x >= 0 && p.x <= v.w && p.y >= 0 && p.y <= v.h;
}

// Moves `step` along the line to `to`: from (0,0) to (30,40) with step 5 the length is 50 and the
// result (3,4). It overshoots when step exceeds the distance, so callers test that first. The
// zero-length guard avoids a division by zero.
gx::Pt StepTowards(gx::Pt from, gx::Pt to, float step) {
    gx::Pt d = to - from;
    float len = d.Len();
    if (len <= 0) return from;
    return from + d * (step / len);
}

const char* kUnknownPosition = "\xce\xb4\xd6\xaa";  // GBK

}  // namespace

// ---- storage

namespace {
constexpr size_t kKeptPlanesMax = 256;   // more planes than this at once are freed as they go
constexpr size_t kPlanesMadeAhead = 48;  // storage made at the first spawn, for a crowded screen
// Never destroyed: planes may still be released while the program's statics go.
std::vector<void*>& KeptPlanes() {
    static auto* kept = [] {
        auto* v = new std::vector<void*>();
        // Reserved up to the cap, so the push_back in operator delete never has to reallocate.
        v->reserve(kKeptPlanesMax);
        return v;
    }();
    return *kept;
}
}  // namespace

// The first plane fills the store with 48 blocks and takes the last one, leaving 47; later planes
// reuse the block freed most recently. The size test sends a larger derived class to the heap,
// since these blocks fit only a GEnemyPlane.
void* GEnemyPlane::operator new(size_t size) {
    std::vector<void*>& kept = KeptPlanes();
    static bool madeAhead = false;
    if (size == sizeof(GEnemyPlane) && !madeAhead) {
        madeAhead = true;
        for (size_t i = 0; i < kPlanesMadeAhead; ++i) {
            void* p = ::operator new(size);
            ASAN_POISON_MEMORY_REGION(p, size);
            kept.push_back(p);
        }
    }
    if (size != sizeof(GEnemyPlane) || kept.empty()) return ::operator new(size);
    void* p = kept.back();
    kept.pop_back();
    // Must come before the block is returned, or the constructor's first write would be reported
    // under ASan.
    ASAN_UNPOISON_MEMORY_REGION(p, size);
    return p;
}

void GEnemyPlane::operator delete(void* p, size_t size) {
    if (!p) return;
    std::vector<void*>& kept = KeptPlanes();
    if (size != sizeof(GEnemyPlane) || kept.size() >= kKeptPlanesMax) {
        ::operator delete(p);
        return;
    }
    kept.push_back(p);
    ASAN_POISON_MEMORY_REGION(p, size);  // a use of the plane that went still shows up under ASan
}

size_t GEnemyPlane::KeptStorageCount() {
    return KeptPlanes().size();
}

// ---- creation

GEnemyPlane* GEnemyPlane::Create(gx::Visual* parent, float speed, int type, const std::string& name,
                                 const sEnemyPlaneData* data, gx::Pt pos, int level, bool dropLevelUp) {
    if (!parent || name.empty() || type < eEnemyPlaneTypeMin || type > eEnemyPlaneTypeMax) return nullptr;
    auto* plane = new GEnemyPlane();
    if (!plane->InitArmature(name)) {
        // Drops the creator's reference, the only one so far, as the plane has not been attached
        // or registered yet.
        plane->Release();
        return nullptr;
    }
    plane->SetAtk(100);
    // InitData fails only before it reaches AddToList, so a plane released here has left no entry
    // in the registry.
    if (!plane->InitData(speed, type, data, pos, level, dropLevelUp)) {
        plane->Release();
        return nullptr;
    }
    parent->Attach(plane, type);
    plane->Release();  // the parent holds it now
    return plane;
}

bool GEnemyPlane::IsBossRow() const {
    return planeData && planeData->isBoss == 1;
}

// Sets the plane up from its row while it still has no parent, so `pos` is taken in the parent's
// space. An isBoss other than 0 or 1 is refused.
bool GEnemyPlane::InitData(float speed_, int type, const sEnemyPlaneData* data, gx::Pt pos, int level_,
                           bool dropLevelUp_) {
    if (!data) return false;
    if (data->isBoss == 0) {
        SetState(eEnemyStateEnter);
        SetObjType(eObjTypeEnemyPlane);
    } else if (data->isBoss == 1) {
        SetState(eEnemyStateEnter);
        SetObjType(eObjTypeBossPlane);
        Bullets()->SetStopBullet(false);  // stopped by the stage's warning
        if (GMainLayer* layer = BattleLayer()) layer->InitBossHp();
    } else {
        gx::Log("###########GEnemyPlane::InitData error!!!!###########");
        return false;
    }
    SetCrashSize(type);
    speed = speed_;
    planeType = type;
    // Stored before the calls below: SetLevel returns early without planeData, AddBulletUnion
    // reads its table number from it, and Init_BossAi needs bossAi.
    planeData = data;
    bossAi = Game()->Get_BossAiData(data->bossAiId);
    SetPos(pos);
    SetLevel(level_);
    // An ordinary enemy gets its bullet patterns at once; a boss gets them from Tick when it has
    // finished flying in.
    if (data->isBoss == 1)
        Init_BossAi();
    else
        AddBulletUnion();
    dropLevelUp = dropLevelUp_;
    AddToList();
    return true;
}

// Health is level times hpPerLevel, so level 3 with 200 per level gives 600. A changed level
// refills health completely, while repeating the current level leaves the damage taken in place.
void GEnemyPlane::SetLevel(int level_) {
    if (!planeData || level_ == level) return;
    level = level_;
    hp = maxHp = level * planeData->hpPerLevel;
}

// The plane type serves as the size class: type 18 still gets 60 by 80, type 19 already 160 by
// 180.
void GEnemyPlane::SetCrashSize(int type) {
    if (type <= eEnemyPlaneTypeSmallMax)
        GBaseObj::SetCrashSize(gx::Extent{60, 80});
    else
        GBaseObj::SetCrashSize(gx::Extent{160, 180});
}

// ---- patterns

namespace {
// Creates one bullet union per row, all with the same attack value. Fractions are stored as whole
// numbers in the table: a speedStepTenths of 15 becomes 1.5 and an accelHundredths of 25 becomes
// 0.25.
void AdoptTable(GEnemyPlane* plane, const DBCStorage<sBltUnionTemplateData>* table) {
    GBulletManager* bullets = Bullets();
    for (uint32_t i = 0; i < table->GetNumRows(); ++i) {
        const sBltUnionTemplateData* row = table->GetRow(i);
        if (!row) continue;
        bullets->CreateBulletUnion(
            plane, row->type, row->index, static_cast<float>(row->speed), kEnemyBulletAtk,
            gx::Pt(static_cast<float>(row->offsetX), static_cast<float>(row->offsetY)),
            static_cast<float>(row->startAngle), row->interval, row->count, row->delay,
            gx::Pt(static_cast<float>(row->stepX), static_cast<float>(row->stepY)),
            static_cast<float>(row->angleStep), row->speedStepTenths / 10.0f, row->burstGap, row->spin != 0,
            row->accelHundredths / 100.0f, row->accelFrames);
    }
}
}  // namespace

void GEnemyPlane::AddBulletUnion() {
    if (!planeData) return;
    if (planeData->isBoss != 0) {
        gx::Log("####### GEnemyPlane::AddBulletUnion error index = [%d],boss = [%d]!!! #############",
                static_cast<int>(planeData->id), static_cast<int>(planeData->isBoss));
        return;
    }
    const auto* table = Game()->Get_EnemyBltUnionDataByIndex(planeData->bulletTable);
    if (!table || table->GetNumRows() == 0) {  // out of range, or its file was not loaded
        gx::Log(
            "####### GEnemyPlane::AddBulletUnion error index = [%d],bulletNameSuffix = [%d]!!! #############",
            static_cast<int>(planeData->id), static_cast<int>(planeData->bulletTable));
        return;
    }
    AdoptTable(this, table);
}

void GEnemyPlane::AddBossBulletUnion(int atkState) {
    if (!planeData) return;
    if (planeData->isBoss != 1) {
        gx::Log("####### GEnemyPlane::AddBossBulletUnion error index = [%d],boss = [%d]!!! #############",
                static_cast<int>(planeData->id), static_cast<int>(planeData->isBoss));
        return;
    }
    // Stays null for any other atkState, which then ends in the same log and return as an empty
    // table.
    const DBCStorage<sBltUnionTemplateData>* table = nullptr;
    if (atkState == BOSS_ATK_PHASE1)
        table = Game()->Get_BossBltUnionDataByIndex(planeData->bulletTable);
    else if (atkState == BOSS_ATK_PHASE2)
        table = Game()->Get_BossBltUnionData2ByIndex(planeData->bulletTable2);
    if (!table || table->GetNumRows() == 0) {
        gx::Log(
            "####### GEnemyPlane::AddBossBulletUnion error index = [%d],bulletNameSuffix = [%d]!!! "
            "#############",
            static_cast<int>(planeData->id), static_cast<int>(planeData->bulletTable));
        return;
    }
    AdoptTable(this, table);
}

// ---- movement

void GEnemyPlane::SetBezierPath(gx::Pt start, gx::Pt end, gx::Pt inflect, bool loop) {
    Common::GetBezierPath3Points(start, end, inflect, 20, path);
    loopPath = false;
    if (loop) {
        // A loop is the way out followed by a way back on the mirrored side. Tick rotates these
        // points instead of erasing them, so the path never runs empty.
        loopPath = true;
        Path back;
        gx::Pt mirrored = Common::GetSymmetryPointByLine(start, end, inflect);
        Common::GetBezierPath3Points(end, start, mirrored, 20, back);
        path.insert(path.end(), back.begin(), back.end());
    }
}

// Takes a world position on the visible screen. False means that the destination did not change,
// either because the point is off screen or because it is already the target.
bool GEnemyPlane::SetNextPosition(gx::Pt p) {
    if (!OnScreen(p)) {
        gx::Log("######## GEnemyPlane::SetNextPosition error !!!!##########");
        return false;
    }
    if (p == nextPosition) return false;
    nextPosition = p;
    // Without this, a plane still standing on its previous target would pass the placedAt test in
    // Tick and drop the new destination as already reached.
    placedOnTarget = false;
    return true;
}

// (0,0) in nextPosition stands for no destination, here as in Tick.
bool GEnemyPlane::IsParkedOffScreen() const {
    return nextPosition == gx::Pt(0, 0) && path.empty() && !OnScreen(Pos());
}

void GEnemyPlane::Tick(float dt) {
    // A dying or frozen plane neither moves nor advances its boss countdowns.
    if (IsDead() || frozen) return;
    gx::Visual* parent = Parent();
    auto toLocal = [parent](gx::Pt w) { return parent ? parent->ToLocal(w) : w; };

    // A destination takes precedence over a path, and the idle boss step runs only when both are
    // gone. Speed is a distance per tick; dt plays no part. At speed 5 and 12 away, the distance
    // goes 12, 7, 2, then the plane is put on the point, and the tick after that clears the
    // destination.
    if (!(nextPosition == gx::Pt(0, 0))) {
        gx::Pt w = WorldPos();
        // Arrival is judged in the parent's space: the battle layer under the plane shifts by a
        // fraction of a pixel whenever the player moves, so the world position of a plane put on its
        // point last frame need not equal the point any more.
        if (w == nextPosition || (placedOnTarget && Pos() == placedAt)) {
            nextPosition = gx::Pt(0, 0);
            placedOnTarget = false;
        } else if (w.Dist(nextPosition) <= speed) {
            placedAt = toLocal(nextPosition);
            placedOnTarget = true;
            SetPos(placedAt);
        } else {
            placedOnTarget = false;
            SetPos(toLocal(StepTowards(w, nextPosition, speed)));
        }
    } else if (!path.empty()) {
        gx::Pt p = Pos();
        gx::Pt t = toLocal(path.front());
        auto consume = [this]() {
            if (loopPath)
                std::rotate(path.begin(), path.begin() + 1, path.end());
            else
                path.erase(path.begin());
        };
        if (t == p) {
            consume();
            if (path.empty()) SetPos(t);
        } else {
            // Skip the points within one step; at most one pass over the path per frame.
            bool ended = false;
            // A loop path never becomes empty, so if all its points lay within one step the loop
            // below would not end without this limit.
            size_t budget = path.size();
            // Distances are measured from the plane's unchanged position p. With speed 5 and
            // points 2, 4 and 9 ahead on a line, the first two are dropped and the plane moves 5
            // towards the third.
            while (p.Dist(t) <= speed && budget > 0) {
                consume();
                --budget;
                if (path.empty()) {
                    ended = true;
                    break;
                }
                t = toLocal(path.front());
            }
            if (!ended) SetPos(p.Dist(t) <= speed ? t : StepTowards(p, t, speed));
        }
    } else if (IsBossPlane()) {
        // bossPhase starts at 1 and becomes 2 here, so the first pattern is adopted once, on the
        // first tick with nowhere left to fly. The value 2 also arms the half-health check in
        // Hurt.
        if (bossPhase & 1) {
            SetState(eEnemyStateBossPhase1);
            bossPhase = 2;
            AddBossBulletUnion(BOSS_ATK_PHASE1);
        }
        // lastDirection is 0 until the first sideways move, so this handles only a boss that has
        // reached a station. The pauseCount test keeps a running pause from being restarted;
        // Listen_BossAi counts it down and makes the next move.
        if (bossAi && lastDirection != 0) {
            if (bossAi->stationPause == 0)
                Continue_Move();
            else if (pauseCount <= 0)
                pauseCount = bossAi->stationPause;
        }
    }
    // Runs while the boss is flying too, so firstWait already counts down during its entry.
    if (IsBossPlane()) Listen_BossAi();
    GBaseObj::Tick(dt);
}

// ---- boss AI

void GEnemyPlane::Init_BossAi() {
    if (!bossAi) {
        gx::Log("###### GEnemyPlane::Init_BossAi  boss ai null #########");
        return;
    }
    aiWait = bossAi->firstWait;
    pauseCount = 0;
    cycleCount = 0;
    maxCycles = bossAi->maxCycles;
}

// Two countdowns in ticks: pauseCount separates the moves within a cycle, aiWait separates the
// starts of cycles. An aiWait of 3 is used up in three ticks and the fourth starts a cycle.
void GEnemyPlane::Listen_BossAi() {
    if (!bossAi) return;
    if (pauseCount > 0) {
        pauseCount -= 1;
        if (pauseCount == 0) Continue_Move();
    }
    if (aiWait > 0)
        aiWait -= 1;
    else
        Start_MoveAi();
}

void GEnemyPlane::Start_MoveAi() {
    if (!bossAi) return;
    // A maxCycles of 0 means no limit. Once a limit is reached aiWait stays at 0, and this return
    // is taken on each tick.
    if (maxCycles != 0 && cycleCount >= maxCycles) return;
    moveCount = 0;
    pauseCount = 0;
    // This opening move already counts towards movesPerCycle: a value of 3 leaves two moves for
    // Continue_Move.
    MoveBy_Direction(lrand48() % 2 == 0 ? BOSS_MOVE_LEFT : BOSS_MOVE_RIGHT);
    cycleCount += 1;
    aiWait = bossAi->cycleWait;
}

// Sweeps back and forth by turning at the sides and keeping direction in the middle. On a screen
// 640 wide, a move left to 128 is followed by 320, 512, 320 and 128, until movesPerCycle is used
// up.
void GEnemyPlane::Continue_Move() {
    if (!bossAi || moveCount >= bossAi->movesPerCycle) return;
    switch (Get_CurPositionDir()) {
        case 1:
            MoveBy_Direction(BOSS_MOVE_RIGHT);
            break;
        case 3:
            MoveBy_Direction(BOSS_MOVE_LEFT);
            break;
        case 2:
            MoveBy_Direction(lastDirection);
            break;
        default:
            gx::Log("##### GEnemyPlane::Continue_Move error #####");
            break;
    }
}

int GEnemyPlane::Get_CurPositionDir() {
    float w = gx::Runner::Get().VisibleSize().w;
    float x = WorldPos().x;
    if (x < w / 2 - kStationBand) return 1;
    if (x > w / 2 + kStationBand) return 3;
    if (x >= w / 2 - kStationBand && x <= w / 2 + kStationBand) return 2;
    // The three tests above cover every ordinary number, so only a NaN position gets this far.
    gx::Log("####### GEnemyPlane::Get_CurPosition \xe3\x80\x90%s\xe3\x80\x91########",
            Common::a2u(kUnknownPosition).c_str());
    return 0;
}

// Picks the neighbouring station at w/5, w/2 or 4w/5, which is 128, 320 or 512 on a width of 640,
// and keeps the height. At an outer station, a move further outwards aims at that same station and
// still counts as a move.
void GEnemyPlane::MoveBy_Direction(int dir) {
    if (dir != BOSS_MOVE_LEFT && dir != BOSS_MOVE_RIGHT) {
        gx::Log("######### GEnemyPlane::MoveBy_Direction error!! dir = [%d] #########", dir);
        return;
    }
    float w = gx::Runner::Get().VisibleSize().w;
    gx::Pt here = WorldPos();
    gx::Pt target(0, 0);
    switch (Get_CurPositionDir()) {
        case 1:
            target = gx::Pt(dir == BOSS_MOVE_LEFT ? w / 5 : w / 2, here.y);
            break;
        case 2:
            target = gx::Pt(dir == BOSS_MOVE_LEFT ? w / 5 : 4 * w / 5, here.y);
            break;
        case 3:
            target = gx::Pt(dir == BOSS_MOVE_LEFT ? w / 2 : 4 * w / 5, here.y);
            break;
        default:
            break;
    }
    // (0,0) cannot be a target because Tick reads it as no destination.
    if (target == gx::Pt(0, 0)) {
        gx::Log("######### GEnemyPlane::MoveBy_Direction error!!nextMovePosition zreo!!! ##########");
        return;
    }
    SetNextPosition(target);
    lastDirection = dir;
    moveCount += 1;
}

// ---- damage

bool GEnemyPlane::BeHurted(int damage, GBaseBullet* bullet) {
    // False tells the caller that the hit was not taken. Being off screen protects a plane from
    // bullets.
    if (!bullet || damage < 1 || !OnScreen(Pos())) return false;
    hp -= damage;
    if (hp > 0)
        Hurt();
    else
        Die();
    return true;
}

// Unlike BeHurted this needs no bullet and has no screen test, so it also reaches planes outside
// the visible area.
void GEnemyPlane::BeHurtedHp(int damage) {
    if (damage < 1) return;
    hp -= damage;
    if (hp > 0)
        Hurt();
    else
        Die();
}

void GEnemyPlane::Hurt() {
    if (IsBossPlane()) {
        // With maxHp 1000 this triggers at 500 or less. A hit that takes the last health goes to
        // Die instead and skips the transformation.
        if ((bossPhase & 2) && hp <= maxHp / 2) {
            // Half health: the boss stops, clears its bullets and transforms into its second phase.
            Bullets()->RemoveFromBulletUnionList(this);
            Bullets()->RemoveFromBulletList(this, BULLET_INDEX_ALL, true);
            Bullets()->SetStopBullet(true);
            SetState(eEnemyStateBossTransform);
            // Leaving 2 keeps later hits from starting the transformation again, and 4 lets
            // OnTransformFinished adopt the second pattern. Freezing stops Tick but not damage, so
            // the boss can still die meanwhile.
            bossPhase = 4;
            frozen = true;
        }
        if (GMainLayer* layer = BattleLayer()) {
            // Each bar shows one half of the health as a percentage. With maxHp 1000, 750 left
            // gives bar 1 at 50 and 250 left gives bar 2 at 50. A maxHp below 2 makes the half 0,
            // which must not be divided by.
            int h = maxHp / 2;
            if (h <= 0)
                layer->ShowBossHp(ENUM_MAIN_BAR_1, 0);
            else if (hp > h)
                layer->ShowBossHp(ENUM_MAIN_BAR_1, static_cast<int>(static_cast<float>(hp - h) / h * 100));
            else
                layer->ShowBossHp(ENUM_MAIN_BAR_2, static_cast<int>(static_cast<float>(hp) / h * 100));
        }
    }
    // A plane under a stream of bullets ticks at most once every few frames.
    const uint64_t now = gx::Runner::Get().FrameCount();
    // The flag lets the first hit sound even in frames 0 to 3, when the difference to the initial
    // 0 is still below the gap. After a sound in frame 100 the next can come in frame 104.
    if (!hurtSounded || now - lastHurtSoundFrame >= kHurtSoundGapFrames) {
        hurtSounded = true;
        lastHurtSoundFrame = now;
        PlayEffect(4);
    }
}

void GEnemyPlane::ResumeBulletsIfTransforming() {
    // A boss that goes away in the middle of its transformation never ends that movement, so it
    // must give the bullets back itself.
    if (IsBossPlane() && (state == eEnemyStateBossTransform || frozen)) {
        frozen = false;
        Bullets()->SetStopBullet(false);
    }
}

void GEnemyPlane::Die() {
    // Several hits can land after health has run out; this return makes the counts, score and
    // drops happen once per plane.
    if (IsDead()) return;
    if (IsBossPlane()) {
        // Called before SetState, because it looks at the state that the next line overwrites.
        ResumeBulletsIfTransforming();
        SetState(eEnemyStateBossDying);
        Bullets()->RemoveFromBulletList(this, BULLET_INDEX_ALL, true);
        if (GMainLayer* layer = BattleLayer()) {
            layer->CloseBossHp();
            layer->StartLayerShake();
        }
        PlayEffect(1);
        Objects()->ReduceBossCnt();
    } else {
        SetState(eEnemyStateDying);
        PlayEffect(2);
    }
    Bullets()->RemoveFromBulletUnionList(this);
    Bullets()->RemoveArmObjFromBulletList(this);
    Bullets()->RemoveOwnerFromBulletList(this);
    // A boss lowers this count as well as the boss count, matching CreateEnemyPlane, which raises
    // both.
    Objects()->ReduceEnemyCnt();
    Objects()->AddDestoryEnemyCnt();
    ForgetAimedEffects(this);
    if (aimMarker) {
        aimMarker->Detach();
        aimMarker = nullptr;
    }
    // The plane is still attached at this point, so WorldPos gives the place of the kill. Die does
    // not detach it; RemoveFromList does that.
    DropProp();
    if (planeData) Objects()->AddEnemyScore(planeData->score);
}

void GEnemyPlane::DropProp() {
    if (dropLevelUp) DropLevelUpItem(this);
    if (planeData) DropGems(planeData->dropId, this, WorldPos());
}

// The dying state depends on the object kind: 2 for an enemy, 10 for a boss. A plane with neither
// kind set counts as alive.
bool GEnemyPlane::IsDead() {
    if (IsEnemyPlane()) return state == eEnemyStateDying;
    if (IsBossPlane()) return state == eEnemyStateBossDying;
    return false;
}

// ---- registry and states

void GEnemyPlane::AddToList() {
    Objects()->AddToPlaneList(this);
}

void GEnemyPlane::RemoveFromList() {
    // A dead boss already gave the bullets back in Die.
    if (!IsDead()) ResumeBulletsIfTransforming();
    Objects()->RemoveFromPlaneList(this);
    // Kept last, since detaching may release the final reference and destroy this plane.
    if (Parent()) Detach();
}

void GEnemyPlane::SetState(int s) {
    state = s;
    Play_AnimationByIndex(s, false);
}

int GEnemyPlane::GetState() {
    return state;
}

// ---- lock-on marker

void GEnemyPlane::AddEffectBeAimed() {
    // Reuses the marker once the plane has one: a hidden marker is shown and restarted, a visible
    // one is left playing. If none could be had, the aim is still counted and the next call tries
    // again.
    if (!aimMarker) {
        aimMarker = TakeAimMarker();
        if (aimMarker) {
            Attach(aimMarker, 100);
            aimMarker->PlayIndex(0, true);
        }
    } else if (!aimMarker->Shown()) {
        aimMarker->SetShown(true);
        aimMarker->PlayIndex(0, true);
    }
    aimCount += 1;
}

void GEnemyPlane::RemoveEffectBeAimed() {
    aimCount -= 1;
}

void GEnemyPlane::OnTransformFinished() {
    SetState(eEnemyStateBossPhase2);
    // bossPhase stays at 4 from here on, so neither the first pattern nor the half-health change
    // can start again.
    if (bossPhase & 4) {
        AddBossBulletUnion(BOSS_ATK_PHASE2);
        frozen = false;
    }
    Bullets()->SetStopBullet(false);
}

// ---- the registry's enemy creation (it needs this class)

GBaseObj* GObjManager::CreateEnemyPlane(gx::Visual* node, float speed, int type, const char* name,
                                        const sEnemyPlaneData* data, gx::Pt point, int level,
                                        bool dropLevelUp) {
    // The name is tested here because Create takes a std::string, which must not be built from a
    // null pointer.
    if (!name || !node) return nullptr;
    GEnemyPlane* plane = GEnemyPlane::Create(node, speed, type, name, data, point, level, dropLevelUp);
    if (!plane) return nullptr;
    ListenPlaneEvents(plane);
    // Counted only after Create succeeded, so a failed spawn leaves the totals unchanged.
    AddEnemyCnt();
    if (plane->IsBossPlane()) AddBossCnt();
    return plane;
}

// False means that the union or its data row is missing; a plane that could not be built still
// gives true. The plane is made at (0,0) and moved afterwards, because converting world points
// needs its parent.
bool GObjManager::CreateEnemyByRefreshUnion(sRefreshEnemyUnion* u) {
    if (!u) return false;
    const sEnemyPlaneData* row = Game()->Get_EnemyPlaneData(u->id);
    if (!row) return false;
    GBaseObj* obj = CreateEnemyPlane(objLayer, static_cast<float>(row->speed), row->planeType,
                                     row->armatureName, row, gx::Pt(0, 0), u->level, u->planeLvProp);
    auto* plane = dynamic_cast<GEnemyPlane*>(obj);
    if (!plane) return true;
    gx::Visual* parent = plane->Parent();
    auto toLocal = [parent](gx::Pt w) { return parent ? parent->ToLocal(w) : w; };
    if (u->orderSys == eOrderSysBezier) {
        plane->SetPos(toLocal(u->startPoint));
        // The path keeps world points; Tick converts each one as it is used.
        plane->SetBezierPath(u->startPoint, u->endPoint, u->inflectPoint, u->loop);
        return true;
    }
    float h = gx::Runner::Get().VisibleSize().h;
    // disY is measured down from the top edge: with a height of 960 and a disY of 200, y is 760.
    gx::Pt base(u->position.x, h - static_cast<float>(u->disY));
    gx::Pt end = GetPointByorderSys(u->orderSys, base, u->spawned, u);
    gx::Pt start(0, 0);
    // For an enterSys outside this range the start stays at world (0,0).
    if (u->enterSys >= eEnterSysTopLeft && u->enterSys <= eEnterSysRight)
        start = GetPointByEnterSys(u->enterSys, end, static_cast<float>(u->disY));
    plane->SetPos(toLocal(start));
    // If the end lies off screen the destination is refused, and the plane stays at its start.
    plane->SetNextPosition(end);
    return true;
}
