// The battle with drops, effects and wingmen: a bomb over 5,000 enemy bullets (every bullet becomes a gem
// that flies out, homes in on the player and is picked up and recycled), and a steady battle frame with
// live gems, level-up items, six wingmen and the energy aura. Each is timed next to a minimal loop over the
// same numbers of points in the same run. Counters: the ratio of the two and the heap allocations.
//
// Allocations are counted at malloc (bench_alloc.h), so the engine's own allocations are included.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gx/gx.h>
#include <gx/rig.h>

#include "AnimatePacker/GAnimatePacker.h"
#include "Bullet/GLineBullet.h"
#include "bench_alloc.h"
#include "bench_enemy.h"
#include "Common/GSingleton.h"
#include "Manager/GBulletManager.h"
#include "Manager/GDropManager.h"
#include "Manager/GEffectManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GStrongManager.h"
#include "Object/GEnemyPlane.h"
#include "Object/GFriendPlane.h"
#include "Object/GSelfPlane.h"
#include "Object/GSelfPlaneWeapon.h"

namespace {

using bench::Count;
using Enemy = bench::Enemy;

std::shared_ptr<gx::PuppetData> Puppet(const char* name, int clips, int frames = 30) {
    auto d = std::make_shared<gx::PuppetData>();
    d->name = name;
    d->bones.push_back(gx::PuppetBone{"body", "", "", 0, {}, {1, 1}, 0});
    for (int i = 0; i < clips; ++i) {
        gx::PuppetClip c;
        c.name = i == 0 ? "hood_01" : (i == 1 ? "hood_02" : "clip");
        c.frames = frames;
        d->clips.push_back(c);
    }
    return d;
}

void Cell(const std::string& name) {
    gx::Cell c;
    c.name = name;
    c.source = gx::Extent{16, 16};
    c.rect = gx::Box{0, 0, 16, 16};
    gx::CellBook::AddCell(name, c);
}

// The battle layer's managers with their parents, the player with six wingmen and its aura, 50 enemies,
// and the pickup animations of the game's pack (made here with cells of their own).
struct World {
    std::unique_ptr<gx::TestRig> rig;
    gx::Visual* root = nullptr;
    GSelfPlane* player = nullptr;
    std::vector<Enemy*> enemies;

    World() {
        GSingletonRegistry::ResetForTests();
        rig = std::make_unique<gx::TestRig>(gx::RigOptions{"", {}, false});
        gx::Runner::Get().SetDesign(gx::Extent{480, 800});
        for (int t = 1; t <= 4; ++t) {
            gx::PuppetStore::Put(GSelfPlane::ArmatureName(t), Puppet("plane", 8));
            gx::PuppetStore::Put(GFriendPlane::ArmatureName(t), Puppet("wingman", 2));
        }
        gx::PuppetStore::Put("enemy", Puppet("enemy", 3));
        gx::PuppetStore::Put("pl_hood", Puppet("pl_hood", 3));
        gx::PuppetStore::Put("pl_blast_01", Puppet("pl_blast_01", 1, 90));
        for (int i = 1; i <= 38; ++i) {
            const std::string& name = GetBulletTextureName(i);
            if (name.find(".png") != std::string::npos) Cell(name);
        }
        std::string pack = "<pack>";
        for (const char* a : {"gem_1", "gem_2", "gem_3", "gem_4", "bullet_up"}) {
            pack += std::string("<animation><name>") + a + "</name><delay>0.08</delay>";
            for (int f = 1; f <= 6; ++f) {
                std::string cell = std::string(a) + "_0" + std::to_string(f) + ".png";
                Cell(cell);
                pack += "<spriteFrame>" + cell + "</spriteFrame>";
            }
            pack += "</animation>";
        }
        gx::Assets::PutVirtual("Prop/Prop.xml", pack + "</pack>");

        // Past the tutorial, with six wingmen (the wingman line at level 8).
        GSaveManager* save = GSingleton<GSaveManager>::Instance();
        save->AddGuideByIndex(eGuideIndexAll);
        save->SaveStrongLv(STRONG_FRIEND, 8);
        GSingleton<GStrongManager>::Instance()->Init();

        gx::Stage* stage = gx::Stage::Create();
        gx::Runner::Get().Start(stage);
        rig->Step(1);
        root = new gx::Visual();
        stage->Attach(root);
        root->Release();
        GSingleton<GBulletManager>::Instance()->SetBulletParents(root, root, root);
        GSingleton<GObjManager>::Instance()->SetObjLayer(root);
        GSingleton<GEffectManager>::Instance()->SetParents(root, root);
        GSingleton<GDropManager>::Instance()->SetParent(root);
        GSingleton<GDropManager>::Instance()->StartInit();
        GSingleton<GItemManager>::Instance()->AddItemNum(ITEM_NUM_ENERGY, 1, false);
        // Sound effects off: each one makes a file-name string on its way to the sound facility, which
        // is not the battle's own work (a pickup plays one).
        GSingleton<GMusicManager>::Instance()->Set_UnMusicEffect(true);

        player = GSingleton<GObjManager>::Instance()->CreateSlefPlane(root, 90, eSelfPlaneType01);
        GSingleton<GObjManager>::Instance()->SetSelfPlane(player);
        player->SetNextPosition({240, 60}, false);
        player->SetPos({240, 60});
        player->AddEnergyEffect();
        player->ShowEnergyEffectByIndex(0);
        // Constant populations: the player and its wingmen do not fire here.
        GBulletManager* bm = GSingleton<GBulletManager>::Instance();
        bm->RemoveFromBulletUnionList(player);
        for (int i = 0; i < 6; ++i) bm->RemoveFromBulletUnionList(player->GetFriendPlane(i));
        for (int i = 0; i < 50; ++i)
            enemies.push_back(Enemy::Make(root, {20.0f + 9 * i, 700.0f + (i % 5) * 10}));
    }
    ~World() {
        GGameManager* gm = GSingleton<GGameManager>::Instance();
        gm->Reset();
        rig.reset();
        GSingletonRegistry::ResetForTests();
        gx::Assets::ClearVirtual();
    }
    // Enemy bullets that stay where they are (they barely move and hit nothing).
    void EnemyBullets(int n) {
        for (int i = 0; i < n; ++i) {
            GBaseBullet* b = GLineBullet::Create("Bullet_101.png", enemies[i % 50], BULLET_101);
            gx::Pt at{20 + float(lrand48() % 440), 200 + float(lrand48() % 450)};
            b->GetTextureNode()->SetPos(at);
            b->SetNextPoint(at + gx::Pt(3000, 3000));
            b->SetSpeed(0.0001f);
            b->SetAtk(100);
        }
    }
    // One engine frame (animations, tweens) and one battle frame of every manager.
    void Frame() {
        rig->Step(1);
        GSingleton<GGameManager>::Instance()->Tick(1.0f / 60);
    }
    static GDropManager* Drops() { return GSingleton<GDropManager>::Instance(); }
};

// The same pickups with nothing but an array: free flight, homing at 30 px a frame, the pickup box.
struct MinimalGems {
    struct G {
        float x, y, vx, vy;
        int time;
        bool dead;
    };
    std::vector<G> gems;
    explicit MinimalGems(size_t n) { gems.reserve(n); }
    void Burst(const std::vector<gx::Pt>& at) {
        gems.clear();
        for (gx::Pt p : at) {
            long s = 50 + lrand48() % 50;
            gems.push_back({p.x, p.y, float(lrand48() % (2 * s)) * 0.015f, float(lrand48() % (2 * s)) * 0.02f,
                            50 + int(lrand48() % 30), false});
        }
    }
    int Frame(gx::Pt player) {
        int alive = 0;
        for (G& g : gems) {
            if (g.dead) continue;
            if (g.time > 0) {
                g.x += g.vx;
                g.y += g.vy;
                --g.time;
            } else {
                float dx = player.x - g.x, dy = player.y - g.y, len = std::sqrt(dx * dx + dy * dy);
                if (len < 30) {
                    g.x = player.x;
                    g.y = player.y;
                } else {
                    g.x += dx * 30 / len;
                    g.y += dy * 30 / len;
                }
            }
            g.dead = gx::Box{player.x - 40, player.y - 40, 80, 80}.Contains({g.x, g.y});
            alive += !g.dead;
        }
        return alive;
    }
};

void BM_BombOver5000Bullets(benchmark::State& state) {
    const int n = 5000;
    World world;
    GEffect* bombEffect = GSingleton<GEffectManager>::Instance()->AddEffect(EFFECT_BLAST, world.player);
    gx::Puppet* bomb = bombEffect ? bombEffect->GetPuppet() : nullptr;
    if (!bomb) {
        state.SkipWithError("no bomb");
        return;
    }
    MinimalGems minimal(n);
    std::vector<gx::Pt> spots;
    using Clock = std::chrono::steady_clock;
    double battleNs = 0, minimalNs = 0, bombNs = 0, minimalBurstNs = 0;
    long episodes = 0, frames = 0, bombAllocs = 0, frameAllocs = 0, worstBombAllocs = 0, lastBombAllocs = 0;
    auto episode = [&](bool measure) {
        world.EnemyBullets(n);
        spots.clear();
        for (GBaseBullet* b : GSingleton<GBulletManager>::Instance()->GetBulletList())
            spots.push_back(b->GetTextureNode()->WorldPos());
        auto t0 = Clock::now();
        Count bombCount;
        // The bomb's "gem" event: every enemy bullet becomes a gem.
        GSingleton<GEffectManager>::Instance()->Listen_BlastFrameEvent(*bomb, "gem");
        long a = bombCount.Stop();
        auto tb = Clock::now();
        long f = 0, fa = 0;
        GDropManager* dm = World::Drops();
        while (!dm->GetLiveList().empty() || !dm->GetDeadList().empty()) {
            Count c;
            world.Frame();
            fa += c.Stop();
            ++f;
        }
        auto t1 = Clock::now();
        minimal.Burst(spots);
        auto tm = Clock::now();
        long mf = 0;
        while (minimal.Frame(world.player->WorldPos()) > 0 || mf < f) ++mf;
        auto t2 = Clock::now();
        if (!measure) return;
        battleNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        minimalNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        bombNs += std::chrono::duration<double, std::nano>(tb - t0).count();
        minimalBurstNs += std::chrono::duration<double, std::nano>(tm - t1).count();
        ++episodes;
        frames += f;
        bombAllocs += a;
        worstBombAllocs = std::max(worstBombAllocs, a);
        lastBombAllocs = a;
        frameAllocs += fa;
    };
    // Warm-up: the gem pool grows to hold every bullet's gem on the first bomb; the animation records'
    // spares and the run lists reach their final capacity over the next few.
    for (int i = 0; i < 4; ++i) episode(false);
    for (auto _ : state) episode(true);
    state.counters["bullets"] = n;
    state.counters["frames_per_bomb"] = double(frames) / double(episodes);
    state.counters["battle_ms_per_bomb"] = battleNs / double(episodes) / 1e6;
    state.counters["minimal_ms_per_bomb"] = minimalNs / double(episodes) / 1e6;
    state.counters["ratio"] = battleNs / minimalNs;
    state.counters["bomb_frame_ms"] = bombNs / double(episodes) / 1e6;
    state.counters["bomb_frame_ratio"] = bombNs / minimalBurstNs;
    state.counters["allocs_bomb_frame"] = double(bombAllocs) / double(episodes);
    state.counters["worst_bomb_frame_allocs"] = double(worstBombAllocs);
    state.counters["last_bomb_frame_allocs"] = double(lastBombAllocs);
    state.counters["allocs_per_later_frame"] = double(frameAllocs) / double(frames);
    state.counters["gem_pool"] = double(World::Drops()->GemPoolSize());
}
BENCHMARK(BM_BombOver5000Bullets)->Unit(benchmark::kMillisecond)->Iterations(20);

// A steady battle frame: 5,000 enemy bullets, the wingmen following, the aura, and live pickups (gems
// kept in free flight so that their number stays the same, and level-up items bouncing about).
void BM_SteadyFrameWithPickups(benchmark::State& state) {
    const int bullets = 5000, gems = static_cast<int>(state.range(0));
    World world;
    world.EnemyBullets(bullets);
    for (int i = 0; i < gems; ++i)
        World::Drops()->CreatePropByBullet({20 + float(lrand48() % 440), 200 + float(lrand48() % 400)},
                                           DROP_GEM_1 + i % 4, 1);
    for (int i = 0; i < 30; ++i) World::Drops()->CreateItemLvUp(DROP_BULLET_UP, world.enemies[i]);
    for (GBaseItem* item : World::Drops()->GetLiveList())
        if (item->GetItemType() != DROP_BULLET_UP) item->SetTime(1 << 30);
    // The player stays below the screen, out of reach of the pickups: nothing is picked up.
    world.player->SetPos({240, -1000});
    // The player sways so that the wingmen keep following.
    int tick = 0;
    auto sway = [&] { world.player->SetNextPosition({240 + 100 * std::sin(tick++ * 0.05f), -1000}, true); };
    for (int i = 0; i < 120; ++i) {
        sway();
        world.Frame();
    }
    // The minimal loop over the same points: bullets move towards a target, leave by the keep rectangle and
    // test the player's box; pickups move and test the pickup box; wingmen and aura are 7 more points.
    struct P {
        float x, y, tx, ty, speed;
        bool bullet, dead;
    };
    std::vector<P> pts;
    for (int i = 0; i < bullets + gems + 30 + 7; ++i) {
        float x = 20 + float(lrand48() % 440), y = 200 + float(lrand48() % 450);
        pts.push_back({x, y, x + 3000, y + 3000, 0.0001f, i < bullets, false});
    }
    gx::Box playerBox{220, 40, 40, 40}, pickupBox{200, 20, 80, 80};
    auto minimalFrame = [&] {
        int hits = 0;
        for (P& p : pts) {
            if (p.dead) continue;
            if (p.bullet) {
                float dx = p.tx - p.x, dy = p.ty - p.y, len = std::sqrt(dx * dx + dy * dy);
                p.x += dx * (p.speed / len);
                p.y += dy * (p.speed / len);
                if (p.x < -400 || p.x > 880 || p.y < -200 || p.y > 1000) p.dead = true;
                hits += playerBox.Contains({p.x, p.y});
            } else {
                p.x += 0.001f;
                p.y += 0.001f;
                hits += pickupBox.Contains({p.x, p.y});
            }
        }
        return hits;
    };
    using Clock = std::chrono::steady_clock;
    double battleNs = 0, minimalNs = 0;
    long frames = 0, allocs = 0;
    for (auto _ : state) {
        sway();
        auto t0 = Clock::now();
        Count c;
        world.Frame();
        allocs += c.Stop();
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(minimalFrame());
        auto t2 = Clock::now();
        battleNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        minimalNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ++frames;
    }
    state.counters["pickups"] = double(World::Drops()->GetLiveList().size());
    state.counters["battle_us_per_frame"] = battleNs / double(frames) / 1000;
    state.counters["minimal_us_per_frame"] = minimalNs / double(frames) / 1000;
    state.counters["ratio"] = battleNs / minimalNs;
    state.counters["allocs_per_frame"] = double(allocs) / double(frames);
}
BENCHMARK(BM_SteadyFrameWithPickups)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
