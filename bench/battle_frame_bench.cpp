// One battle frame of the two registries with many live bullets, next to the structure-of-arrays
// reference loop (soa_reference.h) that moves, keeps and hit-tests the same field by the same rules in the
// same run; the two are first checked to end the same bullets on the same frames. Counters: the ratio of
// the two, and the heap allocations per steady-state frame. Headless: nothing is drawn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gx/gx.h>
#include <gx/rig.h>

#include "Bullet/GLineBullet.h"
#include "bench_alloc.h"
#include "bench_enemy.h"
#include "soa_reference.h"
#include "Common/GSingleton.h"
#include "Manager/GBulletManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GSaveManager.h"
#include "Object/GSelfPlane.h"

namespace {

using BenchEnemy = bench::Enemy;

std::shared_ptr<gx::PuppetData> Puppet(const char* name, int clips) {
    auto d = std::make_shared<gx::PuppetData>();
    d->name = name;
    d->bones.push_back(gx::PuppetBone{"body", "", "", 0, {}, {1, 1}, 0});
    for (int i = 0; i < clips; ++i) {
        gx::PuppetClip c;
        c.name = "c";
        c.frames = 30;
        d->clips.push_back(c);
    }
    return d;
}

// One bullet of a field, as both the battle and the reference loop receive it.
struct Shot {
    float x, y, tx, ty, speed;
    bool enemy;
};

// The benchmark's field: bullets spread over the screen away from the planes, each flying so slowly
// towards a far target that the population stays constant (every bullet is still moved, kept and
// hit-tested each frame).
std::vector<Shot> StillField(int enemyBullets, int playerBullets) {
    std::vector<Shot> shots;
    srand48(7);
    for (int i = 0; i < enemyBullets + playerBullets; ++i) {
        float x = 20 + float(lrand48() % 440), y = 120 + float(lrand48() % 500);
        float tx = x + (lrand48() % 2 ? 3000.0f : -3000.0f), ty = y + (lrand48() % 2 ? 3000.0f : -3000.0f);
        shots.push_back({x, y, tx, ty, 0.0001f, i < enemyBullets});
    }
    return shots;
}

// A field that changes: player bullets fly up into the enemy band and hit, enemy bullets fly up or
// sideways (never towards the player) until they leave. Used to check that both loops agree.
std::vector<Shot> MovingField(int enemyBullets, int playerBullets) {
    std::vector<Shot> shots;
    srand48(11);
    for (int i = 0; i < enemyBullets + playerBullets; ++i) {
        float x = 20 + float(lrand48() % 440), y = 120 + float(lrand48() % 500);
        bool enemy = i < enemyBullets;
        float tx = enemy ? x + float(int(lrand48() % 3) - 1) * 3000 : x;
        float ty = enemy && tx != x && lrand48() % 2 ? y : y + 3000;
        shots.push_back({x, y, tx, ty, enemy ? 3.0f : 4.0f + float(lrand48() % 4), enemy});
    }
    return shots;
}

constexpr int kEnemies = 50;
gx::Pt EnemyAt(int i) {
    return {20.0f + 9 * i, 700.0f + (i % 5) * 10};
}

// Where the enemies stand and how large their boxes are.
struct Formation {
    std::vector<gx::Pt> places;
    gx::Extent box{60, 80};
};
Formation Band() {
    Formation f;
    for (int i = 0; i < kEnemies; ++i) f.places.push_back(EnemyAt(i));
    return f;
}

// The battle: 50 enemies in a band, the player at the bottom, the field's bullets as straight bullets.
struct Battle {
    std::unique_ptr<gx::TestRig> rig;
    gx::Visual* parent = nullptr;
    explicit Battle(const std::vector<Shot>& shots, int warmUp = 120, bool accelerating = false,
                    const Formation& formation = Band()) {
        GSingletonRegistry::ResetForTests();
        rig = std::make_unique<gx::TestRig>(gx::RigOptions{"", {}, false});
        gx::Runner::Get().SetDesign(gx::Extent{480, 800});
        gx::PuppetStore::Put("plane_01", Puppet("plane", 8));
        gx::PuppetStore::Put("enemy", Puppet("enemy", 3));
        for (const char* n : {"Bullet_11.png", "Bullet_101.png"}) {
            gx::Cell c;
            c.name = n;
            c.source = gx::Extent{8, 16};
            gx::CellBook::AddCell(n, c);
        }
        // Past the tutorial, without a spare life: a plane out of charges is lost at its next hit.
        GSingleton<GSaveManager>::Instance()->AddGuideByIndex(eGuideIndexAll);
        GSingleton<GSaveManager>::Instance()->SavePropNum(ITEM_NUM_LIFE, 0);
        gx::Stage* stage = gx::Stage::Create();
        gx::Runner::Get().Start(stage);
        rig->Step(1);
        parent = new gx::Visual();
        stage->Attach(parent);
        parent->Release();
        GBulletManager* bm = GSingleton<GBulletManager>::Instance();
        bm->SetBulletParents(parent, parent, parent);
        GObjManager* om = GSingleton<GObjManager>::Instance();
        GSelfPlane* player = GSelfPlane::Create(parent, 90, eSelfPlaneType01, {240, 60});
        om->SetSelfPlane(player);
        bm->RemoveFromBulletUnionList(player);
        std::vector<BenchEnemy*> enemies;
        for (gx::Pt at : formation.places) enemies.push_back(BenchEnemy::Make(parent, at, formation.box));
        int n = 0;
        for (const Shot& s : shots)
            Spawn(s.enemy ? static_cast<GBaseObj*>(enemies[n++ % enemies.size()]) : player, s, accelerating);
        for (int i = 0; i < warmUp; ++i) Frame();  // warm up: pools, lists and caches reach their sizes
    }
    void Spawn(GBaseObj* owner, const Shot& s, bool accelerating) {
        GBaseBullet* b = GLineBullet::Create(owner->IsSelfPlane() ? "Bullet_11.png" : "Bullet_101.png", owner,
                                             owner->IsSelfPlane() ? BULLET_11 : BULLET_101);
        b->GetTextureNode()->SetPos({s.x, s.y});
        b->SetNextPoint({s.tx, s.ty});
        b->SetSpeed(s.speed);
        if (accelerating) b->SetAccel(1e-9f, 1 << 30);  // a speed change every frame, as a script would make
        b->SetAtk(10);
    }
    static void Frame() {
        GSingleton<GObjManager>::Instance()->Tick(1.0f / 60);
        GSingleton<GBulletManager>::Instance()->Tick(1.0f / 60);
    }
    static size_t Live() {
        size_t n = 0;
        for (GBaseBullet* b : GSingleton<GBulletManager>::Instance()->GetBulletList()) n += !b->IsDieOut();
        return n;
    }
    ~Battle() {
        GSingleton<GBulletManager>::Instance()->Reset();
        GSingleton<GObjManager>::Instance()->Reset();
        rig.reset();
        GSingletonRegistry::ResetForTests();
    }
};

// The same field on the structure-of-arrays reference loop, with the battle's boxes and keep rectangle.
soa::Field Reference(const std::vector<Shot>& shots, const Formation& formation = Band()) {
    std::vector<gx::Box> boxes;
    for (gx::Pt at : formation.places)
        boxes.push_back(
            {at.x - formation.box.w / 2, at.y - formation.box.h / 2, formation.box.w, formation.box.h});
    soa::Field f(gx::Box{-400, -200, 480 + 800, 800 + 400}, gx::Box{220, 40, 40, 40}, boxes);
    for (const Shot& s : shots) (s.enemy ? f.enemy : f.player).Add(s.x, s.y, s.tx, s.ty, s.speed);
    return f;
}

// Whether the battle and the reference loop end the same bullets on the same frames over a field where
// bullets hit and leave; an empty string when they agree, else the first frame that differs.
std::string Disagreement() {
    const std::vector<Shot> shots = MovingField(600, 300);
    Battle battle(shots, 0);
    soa::Field ref = Reference(shots);
    int hits = 0, exits = 0;
    for (int frame = 1; frame <= 400; ++frame) {
        Battle::Frame();
        soa::FrameResult r = ref.Frame();
        hits += r.hits;
        exits += r.exits;
        if (Battle::Live() != ref.Live())
            return "frame " + std::to_string(frame) + ": battle " + std::to_string(Battle::Live()) +
                   " live bullets, reference " + std::to_string(ref.Live());
    }
    if (hits == 0 || exits == 0) return "the check field made no hits or no exits";
    return {};
}

// Times the battle frame and a peer's frame side by side, frame after frame in the same loop, so both
// meet the same machine load; also counts the battle frame's heap allocations.
struct SideBySide {
    double battleNs = 0, peerNs = 0;
    long frames = 0, allocs = 0;
    double BattleUs() const { return battleNs / frames / 1000; }
    double PeerUs() const { return peerNs / frames / 1000; }
    double Ratio() const { return battleNs / peerNs; }
};
template <class PeerFrame>
SideBySide TimeSideBySide(benchmark::State& state, PeerFrame&& peerFrame) {
    using Clock = std::chrono::steady_clock;
    SideBySide t;
    for (auto _ : state) {
        auto t0 = Clock::now();
        bench::CountMallocs(true);
        Battle::Frame();
        bench::CountMallocs(false);
        t.allocs += bench::Mallocs();
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(peerFrame());
        auto t2 = Clock::now();
        t.battleNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        t.peerNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ++t.frames;
    }
    return t;
}

void BM_BattleFrame(benchmark::State& state) {
    static const std::string disagreement = Disagreement();
    if (!disagreement.empty()) {
        state.SkipWithError(("the reference loop does not match the battle: " + disagreement).c_str());
        return;
    }
    int enemyBullets = static_cast<int>(state.range(0));
    const std::vector<Shot> shots = StillField(enemyBullets, 300);
    Battle battle(shots);
    soa::Field reference = Reference(shots);
    const SideBySide t = TimeSideBySide(state, [&] { return reference.Frame(); });
    state.counters["bullets"] = enemyBullets + 300;
    state.counters["battle_us_per_frame"] = t.BattleUs();
    state.counters["soa_us_per_frame"] = t.PeerUs();
    state.counters["ratio_to_soa"] = t.Ratio();
    state.counters["allocs_per_frame"] = static_cast<double>(t.allocs) / t.frames;
    state.counters["live"] = static_cast<double>(Battle::Live());
}
BENCHMARK(BM_BattleFrame)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Player bullets against many enemies: the enemies stand on a lattice over the middle of the screen
// with small boxes, the bullets wait in the gaps between them (inside the boxes' hull, in no box), so
// every bullet is tested and none ends. Against the reference, which tests every bullet against every
// box (the brute force), in the same run.
Formation Lattice(int enemies) {
    Formation f;
    f.box = {16, 16};
    const int cols = 20;
    for (int i = 0; i < enemies; ++i) f.places.push_back({12.0f + 24 * (i % cols), 240.0f + 40 * (i / cols)});
    return f;
}
std::vector<Shot> GapField(int playerBullets, int enemies) {
    std::vector<Shot> shots;
    srand48(5);
    const int rows = (enemies + 19) / 20;
    for (int i = 0; i < playerBullets; ++i) {
        float x = 4 + float(lrand48() % 472);
        float y = 240.0f + 40 * float(lrand48() % rows) + 12 + float(lrand48() % 16);  // between two rows
        shots.push_back({x, y, x, y + 3000, 0.0001f, false});
    }
    return shots;
}

void BM_PlayerBulletsVsEnemies(benchmark::State& state) {
    const int bullets = static_cast<int>(state.range(0)), enemies = static_cast<int>(state.range(1));
    const Formation formation = Lattice(enemies);
    const std::vector<Shot> shots = GapField(bullets, enemies);
    Battle battle(shots, 120, false, formation);
    soa::Field reference = Reference(shots, formation);
    const SideBySide t = TimeSideBySide(state, [&] { return reference.Frame(); });
    state.counters["live"] = static_cast<double>(Battle::Live());
    state.counters["battle_us_per_frame"] = t.BattleUs();
    state.counters["brute_soa_us_per_frame"] = t.PeerUs();
    state.counters["ratio_to_brute_soa"] = t.Ratio();
    state.counters["battle_ns_per_bullet"] = t.battleNs / t.frames / bullets;
}
BENCHMARK(BM_PlayerBulletsVsEnemies)
    ->ArgsProduct({{1000, 3000}, {50, 200}})
    ->ArgNames({"bullets", "enemies"})
    ->Unit(benchmark::kMicrosecond);

// A firing battle: every enemy fires fans that fly off the screen, the player fires its level-1 set; bullets
// are made, die, park and are released all the time. Counts the heap allocations per frame once warm.
void BM_FiringBattle(benchmark::State& state) {
    Battle battle({});
    GBulletManager* bm = GSingleton<GBulletManager>::Instance();
    GObjManager* om = GSingleton<GObjManager>::Instance();
    for (GBaseObj* o : om->GetPlaneList()) {
        if (o->IsSelfPlane()) {
            static_cast<GSelfPlane*>(o)->AddBulletUnion(1);
            continue;
        }
        bm->CreateBulletUnion(o, BULLET_TYPE_LINE, BULLET_101, 6, 100, {}, 150, 30, 5, 0, {}, 15, 0, 0, false,
                              0, 0);
    }
    for (int i = 0; i < 600; ++i) Battle::Frame();  // pools, lists and the dead list reach their sizes
    long frames = 0, allocs = 0;
    for (auto _ : state) {
        bench::CountMallocs(true);
        Battle::Frame();
        gx::DeferPool::Drain();
        bench::CountMallocs(false);
        allocs += bench::Mallocs();
        ++frames;
    }
    state.counters["live"] = static_cast<double>(bm->GetBulletList().size());
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
}
BENCHMARK(BM_FiringBattle)->Unit(benchmark::kMicrosecond);
}  // namespace

#include "bulletml_peer.h"

#if SKYBOLT_HAVE_BULLETML
namespace {
// The battle frame against libbulletml driving the same field with the same hit tests, in the same run.
// Arg 0: bullets in all (300 of them the player's); arg 1: 0 plain bullets on both sides (ours fly
// straight, libbulletml's run no command), 1 scripted ones (libbulletml's run a speed-change action each
// frame, ours change their speed each frame).
void BM_BattleFrameVsBulletML(benchmark::State& state) {
    const int bullets = static_cast<int>(state.range(0));
    const bool scripted = state.range(1) != 0;
    const std::vector<Shot> shots = StillField(bullets - 300, 300);
    Battle battle(shots, 120, scripted);
    std::vector<bulletml_peer::MlField::Launch> launches;
    for (const Shot& s : shots) launches.push_back({s.x, s.y, s.tx, s.ty, s.speed, s.enemy});
    std::vector<bulletml_peer::MlField::Box> boxes;
    for (int i = 0; i < kEnemies; ++i)
        boxes.push_back({EnemyAt(i).x - 30.0, EnemyAt(i).y - 40.0, EnemyAt(i).x + 30.0, EnemyAt(i).y + 40.0});
    bulletml_peer::MlField ml(launches, scripted, {220, 40, 260, 80}, boxes);
    const SideBySide t = TimeSideBySide(state, [&] { return ml.Frame(); });
    state.SetLabel(scripted ? "scripted bullets" : "plain bullets");
    state.counters["bullets"] = bullets;
    state.counters["bulletml_bullets"] = static_cast<double>(ml.Count());
    state.counters["battle_us_per_frame"] = t.BattleUs();
    state.counters["bulletml_us_per_frame"] = t.PeerUs();
    state.counters["ratio"] = t.Ratio();
}
BENCHMARK(BM_BattleFrameVsBulletML)
    ->ArgsProduct({{1300, 5300, 20300}, {0, 1}})
    ->ArgNames({"bullets", "scripted"})
    ->Unit(benchmark::kMicrosecond);
}  // namespace
#endif
