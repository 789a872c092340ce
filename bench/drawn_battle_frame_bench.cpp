// A drawn battle frame on the OpenGL ES 2 backend, off-screen (EGL on Mesa's software rasteriser): the
// autoplay pilot flies stage 20 (enemies, bullets, particles, skeletal animations, captions), then
// frames are timed with drawing on. Counters per frame: wall-clock microseconds of the whole frame
// (game logic, the walk that builds the vertex array, and the GL calls; llvmpipe rasterises on
// threads of its own, so its pixel work is counted only where a call waits for it), of the drawing
// alone (walk and submission), of building it without submitting (the renderer's own share), draw
// calls, quads drawn, the texture pages in use, and heap allocations: of the whole frame
// (game, renderer and GL driver), of the renderer (the frame built without handing it to GL) and of
// the GL driver (the rest of a drawing). After the timed frames, 300 more whole frames are counted with
// each allocation's call stack looked at: own_code (the game and the renderer) against those whose stack
// passes through the GL driver's libraries, and 120 frames are timed with the driver's pixel work
// waited for (finished_frame_us). Then the stage is flown to its end and flown again: the second
// flight's own-code allocations per battle frame, and the share of its frames with none.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "bench_alloc.h"
#include "game_rig.h"
#include "GDevOptions.h"
#include "Common/Common.h"
#include "GAutoPilot.h"
#include "Common/GDevSwitches.h"
#include "Common/GGameApp.h"
#include "gx/gles.h"
#include "gx/rig.h"

namespace {

void BM_DrawnBattleFrame(benchmark::State& state) {
    if (!std::filesystem::exists(std::filesystem::path(SKYBOLT_ASSETS) / "Scene/scene_cover.json")) {
        state.SkipWithError("no generated content");
        return;
    }
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto target = gx::gles::Offscreen::Open(w, h);
    if (!target) {
        state.SkipWithError("no off-screen OpenGL ES context");
        return;
    }
    auto rig = bench::NewGameRig();
    auto renderer = gx::gles::Renderer::Create();
    if (!renderer) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    renderer->SetOutputSize(w, h);
    gx::Runner& run = gx::Runner::Get();
    run.SetFrameSize(gx::Extent{static_cast<float>(w), static_cast<float>(h)});
    run.SetBackend(renderer.get());
    GDevSwitches::Get().invulnerable = true;
    skybolt::SetDeveloperOptions({{"stage", "20"}});
    GAutoPilot::Options po;
    po.battles = 1;
    GAutoPilot::Get().Start(po);
    rig->Launch(GGameApp::Get());
    // Into the battle, then long enough for its textures, glyphs and buffers to be made.
    for (int i = 0; i < 60 * 40 && !GAutoPilot::Get().InBattle(); ++i) rig->Step();
    rig->Step(60 * 20);
    if (!GAutoPilot::Get().InBattle()) {
        state.SkipWithError("the battle did not start");
        return;
    }
    double frameNs = 0, drawNs = 0, buildNs = 0;
    long frames = 0, allocs = 0, ownAllocs = 0, driverAllocs = 0, calls = 0, quads = 0, pages = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bench::CountMallocs(true);
        rig->Step();
        bench::CountMallocs(false);
        allocs += bench::Mallocs();
        auto t1 = std::chrono::steady_clock::now();
        gx::gles::FrameStats f = renderer->LastFrame();
        calls += f.drawCalls;
        pages = std::max(pages, static_cast<long>(f.pages));
        quads += f.drawn;
        // The same frame drawn again alone: the walk and the GL calls.
        auto t2 = std::chrono::steady_clock::now();
        bench::CountMallocs(true);
        run.Redraw();
        bench::CountMallocs(false);
        auto t3 = std::chrono::steady_clock::now();
        long drawAllocs = bench::Mallocs();
        // And built without submitting it: what the renderer itself allocates.
        renderer->SetSubmitting(false);
        auto t4 = std::chrono::steady_clock::now();
        bench::CountMallocs(true);
        run.Redraw();
        bench::CountMallocs(false);
        buildNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t4).count();
        ownAllocs += bench::Mallocs();
        driverAllocs += drawAllocs - bench::Mallocs();
        renderer->SetSubmitting(true);
        frameNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        drawNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
        ++frames;
    }
    // Then, untimed, whole frames again with each allocation's call stack looked at: those of our own
    // code (game and renderer, with the C and C++ runtimes they call) and those inside the GL driver.
    bench::SplitByCaller(true);
    constexpr int kSplitFrames = 300;
    long ours = 0, foreign = 0;
    for (int i = 0; i < kSplitFrames; ++i) {
        bench::CountMallocs(true);
        rig->Step();
        bench::CountMallocs(false);
        foreign += bench::ForeignMallocs();
        ours += bench::Mallocs() - bench::ForeignMallocs();
    }
    bench::SplitByCaller(false);
    // Whole frames with the driver's pixel work waited for (glFinish). llvmpipe rasterises on threads of
    // its own, and what a later opaque pass covers whole (a clear of part of the surface is one) may
    // never be rasterised at all, so frame_us counts only the pixel work a call happened to wait for:
    // this is what a frame costs with every pixel of it drawn.
    constexpr int kFinishedFrames = 120;
    auto f0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFinishedFrames; ++i) {
        rig->Step();
        glFinish();
    }
    state.counters["finished_frame_us"] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - f0).count() /
        kFinishedFrames;
    // The rest of this first flight, then the same stage flown again: a second flight meets only what
    // the first left ready (textures, particle files, shelves of nodes, kept blocks), which is the
    // steady state of a player's session. Its own-code allocations are counted over every battle frame
    // from 20 s in until the screens change at the battle's end.
    for (int i = 0; i < 60 * 600 && GAutoPilot::Get().InBattle(); ++i) rig->Step();
    for (int i = 0; i < 60 * 60 && GAutoPilot::Get().Running(); ++i) rig->Step();
    skybolt::SetDeveloperOptions({{"stage", "20"}});
    GAutoPilot::Get().Start(po);
    for (int i = 0; i < 60 * 40 && !GAutoPilot::Get().InBattle(); ++i) rig->Step();
    rig->Step(60 * 20);
    long secondFrames = 0, secondOurs = 0, secondQuietFrames = 0;
    bench::SplitByCaller(true);
    for (int i = 0; i < 60 * 600; ++i) {
        bench::CountMallocs(true);
        rig->Step();
        bench::CountMallocs(false);
        // The battle is over once the screens change (its end's fade and the results screen are not
        // battle frames): this frame is not counted.
        if (!GAutoPilot::Get().InBattle() || run.Swapping()) break;
        const long own = bench::Mallocs() - bench::ForeignMallocs();
        secondOurs += own;
        secondQuietFrames += own == 0;
        ++secondFrames;
    }
    bench::SplitByCaller(false);
    state.counters["second_flight_frames"] = static_cast<double>(secondFrames);
    state.counters["second_flight_own_allocs_per_frame"] =
        static_cast<double>(secondOurs) / static_cast<double>(std::max(1L, secondFrames));
    state.counters["second_flight_frames_without_own_allocs"] =
        static_cast<double>(secondQuietFrames) / static_cast<double>(std::max(1L, secondFrames));
    state.counters["own_code_allocs_per_frame"] = static_cast<double>(ours) / kSplitFrames;
    state.counters["driver_stack_allocs_per_frame"] = static_cast<double>(foreign) / kSplitFrames;
    auto per = [&](double v) { return v / static_cast<double>(std::max(1L, frames)); };
    state.counters["frame_us"] = per(frameNs) / 1000;
    state.counters["draw_us"] = per(drawNs) / 1000;
    state.counters["build_us"] = per(buildNs) / 1000;
    state.counters["draw_calls"] = per(static_cast<double>(calls));
    state.counters["texture_pages"] = static_cast<double>(pages);
    state.counters["quads"] = per(static_cast<double>(quads));
    state.counters["allocs_per_frame"] = per(static_cast<double>(allocs));
    state.counters["renderer_allocs_per_frame"] = per(static_cast<double>(ownAllocs));
    state.counters["gl_driver_allocs_per_frame"] = per(static_cast<double>(driverAllocs));
    GAutoPilot::Get().Stop();
    run.SetBackend(nullptr);
    rig.reset();
    renderer.reset();
    GSingletonRegistry::ResetForTests();
    GDevSwitches::Get() = GDevSwitches{};
}
BENCHMARK(BM_DrawnBattleFrame)
    ->Args({480, 800})
    ->Args({1080, 2340})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

}  // namespace
