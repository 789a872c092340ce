// The whole game headless: a normal stage played to its results by the invulnerable autoplay pilot and
// again from a recording of the pilot's input (as multiples of real time at 60 frames a second, the
// game alone and with the pilot, with the process's peak memory), and the eight start-up loading steps
// against reading every file of the content folder. The whole stage also counts the heap allocations
// of every frame.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench_alloc.h"
#include "game_rig.h"
#include "GDevOptions.h"
#include "Common/Common.h"
#include "GAutoPilot.h"
#include "Common/GDevSwitches.h"
#include "Common/GGameApp.h"
#include "GReplay.h"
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

std::unique_ptr<gx::TestRig> NewRig() {
    return bench::NewGameRig();
}

// One stage from the launch straight into its battle (--stage N) to the results screen, played by the
// invulnerable pilot or, when `replay` names a recording, by that recording's input with the pilot off.
// `record` (with the pilot) writes the run's input there. The time is the thread's CPU time from the
// launch to the last frame, so that a loaded machine's waits are not counted.
struct StageRun {
    long frames = 0, battleFrames = 0, mallocs = 0, framesWithout = 0, worst = 0;
    double seconds = 0;
    bool identical = true;  // a replay that reached its end with every state hash matching
};

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

StageRun PlayStage(int stage, const std::string& record, const std::string& replay) {
    StageRun r;
    auto rig = NewRig();
    GDevSwitches::Get().invulnerable = true;
    skybolt::SetDeveloperOptions({{"stage", std::to_string(stage)}});
    bool done = false;
    if (replay.empty()) {
        if (!record.empty()) GReplay::Get().StartRecording(record, stage);
        GAutoPilot::Options o;
        o.battles = 1;
        GAutoPilot::Get().onDone = [&done] { done = true; };
        GAutoPilot::Get().Start(o);
    } else if (!GReplay::Get().StartReplay(replay, stage)) {
        r.identical = false;
    }
    rig->Launch(GGameApp::Get());
    double t0 = ThreadSeconds();
    long n = 0;
    for (; n < 60L * 60 * 30; ++n) {
        if (replay.empty() ? done : !GReplay::Get().Replaying() || GReplay::Get().ReachedEnd()) break;
        bench::CountMallocs(true);
        rig->Step();
        bench::CountMallocs(false);
        long a = bench::Mallocs();
        r.mallocs += a;
        r.framesWithout += a == 0;
        r.worst = std::max(r.worst, a);
    }
    r.seconds = ThreadSeconds() - t0;
    r.frames = n;
    if (!replay.empty())
        r.identical = r.identical && GReplay::Get().ReachedEnd() && GReplay::Get().PartedAt() == 0;
    if (!GAutoPilot::Get().Battles().empty()) r.battleFrames = GAutoPilot::Get().Battles()[0].frames;
    GReplay::Get().Stop();
    GAutoPilot::Get().Stop();
    GAutoPilot::Get().onDone = nullptr;
    rig.reset();
    GSingletonRegistry::ResetForTests();
    GDevSwitches::Get() = GDevSwitches{};
    return r;
}

// The whole stage twice per iteration: with the pilot deciding every frame, and with the pilot's
// decisions replayed from a recording of the same run (the game's share alone; the replay checks a
// state hash every 300 frames, so it is proven the same work). The pilot's share is the difference.
void BM_WholeStage(benchmark::State& state) {
    if (!HaveContent(state)) return;
    const int stage = static_cast<int>(state.range(0));
    const std::string recording =
        (std::filesystem::temp_directory_path() /
         ("skybolt_whole_stage_" + std::to_string(stage) + "_" + std::to_string(getpid()) + ".replay"))
            .string();
    PlayStage(stage, recording, "");
    double pilotSeconds = 0, gameSeconds = 0;
    long battleFrames = 0, pilotFrames = 0, gameFrames = 0, mallocs = 0, framesWithout = 0, worst = 0;
    bool identical = true;
    for (auto _ : state) {
        StageRun p = PlayStage(stage, "", "");
        StageRun g = PlayStage(stage, "", recording);
        pilotSeconds += p.seconds;
        gameSeconds += g.seconds;
        pilotFrames += p.frames;
        gameFrames += g.frames;
        battleFrames += p.battleFrames;
        mallocs += g.mallocs;
        framesWithout += g.framesWithout;
        worst = std::max(worst, g.worst);
        identical = identical && g.identical;
    }
    std::filesystem::remove(recording);
    if (battleFrames == 0) {
        state.SkipWithError("the stage did not play");
        return;
    }
    if (!identical) {
        state.SkipWithError("the replay of the pilot's run parted from it");
        return;
    }
    state.counters["battle_frames"] = static_cast<double>(battleFrames) / state.iterations();
    // The pilot's run and its replay are the same run: the same number of frames.
    state.counters["frames"] = static_cast<double>(gameFrames) / state.iterations();
    state.counters["pilot_frames"] = static_cast<double>(pilotFrames) / state.iterations();
    // Seconds of play per second of CPU: the game alone, and the game with the pilot deciding.
    state.counters["game_x_realtime"] = static_cast<double>(gameFrames) / 60.0 / gameSeconds;
    state.counters["with_pilot_x_realtime"] = static_cast<double>(pilotFrames) / 60.0 / pilotSeconds;
    state.counters["pilot_share"] = 1.0 - gameSeconds / pilotSeconds;
    state.counters["peak_rss_mb"] = PeakRssMb();
    // Heap allocations of the game over the whole replayed run (launch, loading, battle with its spawns,
    // results): per frame, the share of frames with none, and the worst frame.
    state.counters["mallocs_per_frame"] = static_cast<double>(mallocs) / static_cast<double>(gameFrames);
    state.counters["frames_without_malloc"] =
        static_cast<double>(framesWithout) / static_cast<double>(gameFrames);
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
