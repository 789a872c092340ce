// Headless frame cost of the engine core: 5,000 batched pictures, and node trees of 1k, 5k and 20k nodes.
// Each frame runs the ticker and tweens and a drawing walk (world transforms and off-screen culling, no
// pixels). The "ns_per_node" counter should stay flat as the trees grow: the cost is linear.
#include <benchmark/benchmark.h>

#include <chrono>

#include "gx/draw.h"
#include "gx/runner.h"

namespace {

// A backend that does what a drawing pass does before it would touch the GPU.
class WalkBackend : public gx::Backend {
  public:
    void Draw(gx::Stage* stage, float, gx::Rgb) override {
        drawn = 0;
        Walk(stage, gx::Affine{});
    }
    size_t drawn = 0;

  private:
    void Walk(const gx::Visual* v, const gx::Affine& parent) {
        if (!v->Shown()) return;
        gx::Affine m = parent * v->LocalToParent();
        gx::Extent e = v->Size();
        gx::Pt o = v->ChildOrigin();
        gx::Pt c = m.Apply({e.w / 2 - o.x, e.h / 2 - o.y});
        if (c.x > -64 && c.x < 480 + 64 && c.y > -64 && c.y < 800 + 64) ++drawn;  // culled otherwise
        for (const gx::Visual* k : v->Kids()) Walk(k, m);
    }
};

// Runs frames for the benchmark loop and reports the time of one frame divided by the node count.
void RunFrames(benchmark::State& state, int n) {
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) gx::Runner::Get().Frame(1.0 / 60);
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
    state.counters["ns_per_node"] = ns / (static_cast<double>(state.iterations()) * n);
}

gx::Cell BulletCell() {
    gx::Cell c;
    c.rect = {0, 0, 16, 32};
    c.source = {16, 32};
    c.name = "Bullet_01.png";
    return c;
}

void Setup(WalkBackend& backend, gx::Stage*& stage) {
    gx::Runner::ResetForTests();
    gx::Runner::Get().SetBackend(&backend);
    stage = gx::Stage::Create();
    gx::Runner::Get().Start(stage);
    gx::Runner::Get().Frame(1.0 / 60);
}

void Teardown() {
    gx::Runner::ResetForTests();
    gx::CellBook::Purge();
}

// 5,000 bullets under one batch; one tick moves them all (as a bullet manager does).
void BM_BatchedPictures(benchmark::State& state) {
    WalkBackend backend;
    gx::Stage* stage = nullptr;
    Setup(backend, stage);
    gx::CellBook::AddCell("Bullet_01.png", BulletCell());
    gx::PictureBatch* batch = gx::PictureBatch::Create("Bullet_Node_1.png", 2000);
    stage->Attach(batch);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        gx::Picture* p = gx::Picture::FromCell("Bullet_01.png");
        p->SetPos({static_cast<float>(i % 480), static_cast<float>((i * 7) % 900)});
        p->SetAngle(static_cast<float>(i % 360));
        batch->Attach(p, i % 2 ? 10 : 20);
    }
    batch->Every([batch](float dt) {
        for (gx::Visual* k : batch->Kids()) {
            gx::Pt p = k->Pos();
            p.y += 300 * dt;
            if (p.y > 900) p.y -= 1000;
            k->SetPos(p);
        }
    });
    RunFrames(state, n);
    benchmark::DoNotOptimize(backend.drawn);
    Teardown();
}
BENCHMARK(BM_BatchedPictures)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A tree of plain nodes, ten kids per node; every node ticks (nudges itself) and every tenth runs a tween.
void BM_NodeTree(benchmark::State& state) {
    WalkBackend backend;
    gx::Stage* stage = nullptr;
    Setup(backend, stage);
    const int n = static_cast<int>(state.range(0));
    std::vector<gx::Visual*> nodes;
    nodes.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        gx::Visual* v = gx::Make<gx::Visual>();
        v->SetExtent({8, 8});
        v->SetPos({static_cast<float>(i % 37), static_cast<float>(i % 53)});
        (i == 0 ? static_cast<gx::Visual*>(stage) : nodes[static_cast<size_t>((i - 1) / 10)])
            ->Attach(v, i % 3);
        v->Every([v](float dt) { v->SetAngle(v->Angle() + 90 * dt); });
        if (i % 10 == 0)
            v->StartTween(
                gx::tw::Forever(gx::tw::Chain({gx::tw::Shift(0.5f, {4, 0}), gx::tw::Shift(0.5f, {-4, 0})})));
        nodes.push_back(v);
    }
    gx::Runner::Get().Frame(1.0 / 60);
    RunFrames(state, n);
    benchmark::DoNotOptimize(backend.drawn);
    Teardown();
}
BENCHMARK(BM_NodeTree)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Building and tearing down a 5k-node stage through a cut swap (enter, exit, clean-up, release).
void BM_StageSwap(benchmark::State& state) {
    WalkBackend backend;
    gx::Stage* stage = nullptr;
    Setup(backend, stage);
    const int n = static_cast<int>(state.range(0));
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        gx::Stage* s = gx::Stage::Create();
        std::vector<gx::Visual*> nodes{s};
        for (int i = 1; i < n; ++i) {
            gx::Visual* v = gx::Make<gx::Visual>();
            nodes[static_cast<size_t>((i - 1) / 10)]->Attach(v);
            v->Every([](float) {});
            nodes.push_back(v);
        }
        gx::Runner::Get().Replace(s);
        gx::Runner::Get().Frame(1.0 / 60);
    }
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    state.counters["ns_per_node"] = ns / (static_cast<double>(state.iterations()) * n);
    Teardown();
}
BENCHMARK(BM_StageSwap)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
