// The whole game headless: a normal stage played to its results by the invulnerable autoplay pilot
// (as a multiple of real time at 60 frames a second, with the process's peak memory), and the eight
// start-up loading steps against reading every file of the content folder. The whole stage also counts
// the heap allocations of every frame.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench_alloc.h"
#include "Common/AppEntry.h"
#include "Common/Common.h"
#include "Common/GAutoPilot.h"
#include "Common/GDevOptions.h"
#include "Common/GGameApp.h"
#include "Layer/GPauseLayer.h"
#include "Layer/GStrongLayer.h"
#include "Manager/GAchievementManager.h"
#include "Manager/GDropManager.h"
#include "Manager/GEffectManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GMissionManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GRefreshManager.h"
#include "Manager/GVideoManager.h"
#include "Object/GBaseObj.h"
#include "Object/GFriendPlane.h"
#include "Object/GSelfPlaneWeapon.h"
#include "Manager/GSceneManager.h"
#include "gx/rig.h"

namespace {

bool HaveContent(benchmark::State& state) {
    if (std::filesystem::exists(std::filesystem::path(SKYBOLT_ASSETS) / "Scene/scene_cover.json"))
        return true;
    state.SkipWithError("no generated content");
    return false;
}

double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The other benchmarks of this program clear the battle's links to run the battle core alone; the
// whole game needs every part plugged in again.
void InstallAllLinks() {
    GBattleLinks::Get().Clear();
    GRefreshManager::InstallBattleLinks();
    GEffectManager::InstallLinks();
    GItemManager::InstallLinks();
    GDropManager::InstallLinks();
    GFriendPlane::InstallLinks();
    InstallSelfPlaneWeaponLinks();
    GPayManager::InstallLinks();
    GVideoManager::InstallLinks();
    GPauseLayer::InstallLinks();
    GStrongLayer::InstallLinks();
    GAchievementManager::InstallHooks();
    GMissionManager::InstallHooks();
}

std::unique_ptr<gx::TestRig> NewRig() {
    GSingletonRegistry::ResetForTests();
    InstallAllLinks();
    Common::SetFixedClock(1767000000);
    gx::RigOptions o;
    o.assetRoot = SKYBOLT_ASSETS;
    o.searchPaths = GGameApp::SearchPaths();
    auto rig = std::make_unique<gx::TestRig>(o);
    rig->Store().SetInt("game_guide", 63);
    return rig;
}

// One stage from the launch straight into its battle (--stage N) to the results screen.
void BM_WholeStage(benchmark::State& state) {
    if (!HaveContent(state)) return;
    const int stage = static_cast<int>(state.range(0));
    double seconds = 0;
    long battleFrames = 0, allFrames = 0, mallocs = 0, framesWithout = 0, worst = 0;
    for (auto _ : state) {
        auto rig = NewRig();
        GDevOptions::Get().invulnerable = true;
        skybolt::SetDeveloperOptions({{"stage", std::to_string(stage)}});
        GAutoPilot::Options o;
        o.battles = 1;
        bool done = false;
        GAutoPilot::Get().onDone = [&done] { done = true; };
        GAutoPilot::Get().Start(o);
        rig->Launch(GGameApp::Get());
        auto t0 = std::chrono::steady_clock::now();
        long n = 0;
        for (; n < 60L * 60 * 30 && !done; ++n) {
            bench::CountMallocs(true);
            rig->Step();
            bench::CountMallocs(false);
            long a = bench::Mallocs();
            mallocs += a;
            framesWithout += a == 0;
            worst = std::max(worst, a);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allFrames += n;
        if (!GAutoPilot::Get().Battles().empty()) battleFrames += GAutoPilot::Get().Battles()[0].frames;
        GAutoPilot::Get().Stop();
        GAutoPilot::Get().onDone = nullptr;
        rig.reset();
        GSingletonRegistry::ResetForTests();
        GDevOptions::Get() = GDevOptions{};
    }
    if (battleFrames == 0) {
        state.SkipWithError("the stage did not play");
        return;
    }
    state.counters["battle_frames"] = static_cast<double>(battleFrames) / state.iterations();
    state.counters["x_real_time"] = static_cast<double>(allFrames) / 60.0 / seconds;
    state.counters["peak_rss_mb"] = PeakRssMb();
    // Heap allocations over the whole run (launch, loading, battle with its spawns, results): per frame,
    // the share of frames with none, and the worst frame.
    state.counters["mallocs_per_frame"] = static_cast<double>(mallocs) / static_cast<double>(allFrames);
    state.counters["frames_without_malloc"] =
        static_cast<double>(framesWithout) / static_cast<double>(allFrames);
    state.counters["worst_frame_mallocs"] = static_cast<double>(worst);
}
BENCHMARK(BM_WholeStage)->Arg(3)->Arg(20)->Arg(45)->Unit(benchmark::kMillisecond)->Iterations(3);

// The start screen's eight loading steps (tables, maps, sheets, planes, enemies, bosses, effects,
// screen animations) on a fresh director each time.
void BM_AllLoadSteps(benchmark::State& state) {
    if (!HaveContent(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = NewRig();
        state.ResumeTiming();
        GGameManager* gm = GSingleton<GGameManager>::Instance();
        for (int step = eLoadStepTables; step <= eLoadStepSceneAnimations; ++step) gm->Game_Init(step);
        state.PauseTiming();
        rig.reset();
        GSingletonRegistry::ResetForTests();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AllLoadSteps)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reading every file of the content folder into memory: the floor under any loading.
void BM_ReadAllContentFiles(benchmark::State& state) {
    if (!HaveContent(state)) return;
    size_t bytes = 0, files = 0;
    for (auto _ : state) {
        bytes = files = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(SKYBOLT_ASSETS)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            benchmark::DoNotOptimize(data.data());
            bytes += data.size();
            ++files;
        }
    }
    state.counters["files"] = static_cast<double>(files);
    state.counters["mb"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ReadAllContentFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
