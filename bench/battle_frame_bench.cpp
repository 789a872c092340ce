// One battle frame of the two registries with many live bullets, next to a minimal loop that moves and
// hit-tests the same numbers of points in the same run. Counters: the ratio of the two, and the heap
// allocations per steady-state frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <gx/gx.h>
#include <gx/rig.h>

#include "Bullet/GLineBullet.h"
#include "bench_enemy.h"
#include "Common/GSingleton.h"
#include "Manager/GBulletManager.h"
#include "Manager/GObjManager.h"
#include "Object/GSelfPlane.h"

namespace {
std::atomic<long> g_allocs{0};
bool g_counting = false;
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting) g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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

// The battle: 50 enemies in a band, the player at the bottom, bullets spread over the screen away from the
// planes so that the population stays constant (every bullet is still moved and hit-tested each frame).
struct Battle {
    std::unique_ptr<gx::TestRig> rig;
    gx::Visual* parent = nullptr;
    explicit Battle(int enemyBullets, int playerBullets) {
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
        auto& l = GBattleLinks::Get();
        l.Clear();
        l.isFinishedGuide = [](int) { return true; };
        l.atkByStrong = [] { return 0; };
        l.lvByStrongLv = [](int) { return 0; };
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
        for (int i = 0; i < 50; ++i)
            enemies.push_back(BenchEnemy::Make(parent, {20.0f + 9 * i, 700.0f + (i % 5) * 10}));
        srand48(7);
        for (int i = 0; i < enemyBullets; ++i)
            Spawn(enemies[i % 50], {20 + float(lrand48() % 440), 120 + float(lrand48() % 500)});
        for (int i = 0; i < playerBullets; ++i)
            Spawn(player, {20 + float(lrand48() % 440), 120 + float(lrand48() % 500)});
        for (int i = 0; i < 120; ++i) Frame();  // warm up: pools, lists and caches reach their sizes
    }
    void Spawn(GBaseObj* owner, gx::Pt at) {
        GBaseBullet* b = GLineBullet::Create(owner->IsSelfPlane() ? "Bullet_11.png" : "Bullet_101.png", owner,
                                             owner->IsSelfPlane() ? BULLET_11 : BULLET_101);
        b->GetTextureNode()->SetPos(at);
        b->SetNextPoint(at + gx::Pt(lrand48() % 2 ? 3000.0f : -3000.0f, lrand48() % 2 ? 3000.0f : -3000.0f));
        b->SetSpeed(0.0001f);
        b->SetAtk(10);
    }
    static void Frame() {
        GSingleton<GObjManager>::Instance()->Tick(1.0f / 60);
        GSingleton<GBulletManager>::Instance()->Tick(1.0f / 60);
    }
    ~Battle() {
        GSingleton<GBulletManager>::Instance()->Reset();
        GSingleton<GObjManager>::Instance()->Reset();
        rig.reset();
        GSingletonRegistry::ResetForTests();
    }
};

// The same work with nothing but arrays: move towards a target, keep-rectangle test, point-in-box tests
// against the opposing planes.
struct Minimal {
    struct P {
        float x, y, tx, ty, speed;
        bool enemy, dead;
    };
    std::vector<P> pts;
    std::vector<gx::Box> enemyBoxes;
    gx::Box playerBox{220, 40, 40, 40};
    Minimal(int enemyBullets, int playerBullets) {
        srand48(7);
        for (int i = 0; i < 50; ++i)
            enemyBoxes.push_back({20.0f + 9 * i - 30, 700.0f + (i % 5) * 10 - 40, 60, 80});
        for (int i = 0; i < enemyBullets + playerBullets; ++i) {
            float x = 20 + float(lrand48() % 440), y = 120 + float(lrand48() % 500);
            pts.push_back({x, y, x + 3000, y + 3000, 0.0001f, i < enemyBullets, false});
        }
    }
    int Frame() {
        int hits = 0;
        for (auto& p : pts) {
            if (p.dead) continue;
            float dx = p.tx - p.x, dy = p.ty - p.y, len = std::sqrt(dx * dx + dy * dy);
            if (len <= p.speed) {
                p.x = p.tx;
                p.y = p.ty;
            } else {
                p.x += dx * (p.speed / len);
                p.y += dy * (p.speed / len);
            }
            if (p.x < -400 || p.x > 880 || p.y < -200 || p.y > 1000) p.dead = true;
            gx::Pt w{p.x, p.y};
            if (p.enemy) {
                hits += playerBox.Contains(w);
            } else {
                for (const auto& b : enemyBoxes)
                    if (b.Contains(w)) {
                        ++hits;
                        break;
                    }
            }
        }
        return hits;
    }
};

void BM_BattleFrame(benchmark::State& state) {
    int enemyBullets = static_cast<int>(state.range(0));
    Battle battle(enemyBullets, 300);
    Minimal minimal(enemyBullets, 300);
    // Side by side in the same run: time both loops over the same number of frames.
    using Clock = std::chrono::steady_clock;
    double battleNs = 0, minimalNs = 0;
    long frames = 0, allocs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        g_allocs = 0;
        g_counting = true;
        Battle::Frame();
        g_counting = false;
        allocs += g_allocs.load();
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(minimal.Frame());
        auto t2 = Clock::now();
        battleNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        minimalNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ++frames;
    }
    state.counters["bullets"] = enemyBullets + 300;
    state.counters["battle_us_per_frame"] = battleNs / frames / 1000;
    state.counters["minimal_us_per_frame"] = minimalNs / frames / 1000;
    state.counters["ratio"] = battleNs / minimalNs;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
    state.counters["live"] =
        static_cast<double>(GSingleton<GBulletManager>::Instance()->GetBulletList().size());
}
BENCHMARK(BM_BattleFrame)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// A firing battle: every enemy fires fans that fly off the screen, the player fires its level-1 set; bullets
// are made, die, park and are released all the time. Counts the heap allocations per frame once warm.
void BM_FiringBattle(benchmark::State& state) {
    Battle battle(0, 0);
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
        g_allocs = 0;
        g_counting = true;
        Battle::Frame();
        gx::DeferPool::Drain();
        g_counting = false;
        allocs += g_allocs.load();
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
// The battle frame against libbulletml driving the same number of bullets, in the same run.
void BM_BattleFrameVsBulletML(benchmark::State& state) {
    const int bullets = static_cast<int>(state.range(0));
    Battle battle(bullets - 300, 300);
    q1bench::MlField ml(bullets);
    using Clock = std::chrono::steady_clock;
    double battleNs = 0, mlNs = 0;
    long frames = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        Battle::Frame();
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(ml.Frame());
        auto t2 = Clock::now();
        battleNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        mlNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ++frames;
    }
    state.counters["bullets"] = bullets;
    state.counters["bulletml_bullets"] = static_cast<double>(ml.Count());
    state.counters["battle_us_per_frame"] = battleNs / frames / 1000;
    state.counters["bulletml_us_per_frame"] = mlNs / frames / 1000;
    state.counters["ratio"] = battleNs / mlNs;
}
BENCHMARK(BM_BattleFrameVsBulletML)->Arg(1300)->Arg(5300)->Arg(20300)->Unit(benchmark::kMicrosecond);
}  // namespace
#endif
