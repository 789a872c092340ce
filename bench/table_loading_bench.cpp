// Load step 0 (every table of the game manager) against reading the same bytes from disk.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Manager/GGameManager.h"
#include "gx/assets.h"

namespace {

// Times loading the tables through the game manager against plainly reading a fixed list of 116
// table files. Both benchmarks first point the asset root at the content through UseAssets, and
// both report throughput over the byte total of that same list, so their rates can be compared
// directly.
std::vector<std::string> Step0Files() {
    std::vector<std::string> files;
    char path[64];
    for (int n = 1; n <= 30; ++n) {
        std::snprintf(path, sizeof path, "Config/BossBullet_data_%d.csv", n);
        files.push_back(path);
    }
    for (int n = 101; n <= 130; ++n) {
        std::snprintf(path, sizeof path, "Config/BossBullet_data_%d.csv", n);
        files.push_back(path);
    }
    for (int n = 1; n <= 50; ++n) {
        std::snprintf(path, sizeof path, "Config/EnemyBullet_data_%d.csv", n);
        files.push_back(path);
    }
    for (const char* f :
         {"Config/Monster_data.csv", "Config/CheckPoints_data.csv", "Config/ItemDrop_data.csv",
          "Config/BossAi_data.csv", "Config/Score_data.csv", "Config/RandomReward_data.csv"})
        files.push_back(f);
    return files;
}

bool UseAssets(benchmark::State& state) {
    gx::Assets::SetRoot(SKYBOLT_ASSETS);
    // One table stands for the whole set here; a different file that is absent does not skip the
    // run, it just adds 0 bytes.
    if (!gx::Assets::Exists("Config/Monster_data.csv")) {
        state.SkipWithError("no generated content");
        return false;
    }
    return true;
}

void BM_ReadStep0Bytes(benchmark::State& state) {
    if (!UseAssets(state)) return;
    const auto files = Step0Files();
    size_t bytes = 0;
    for (auto _ : state) {
        // Reset on each pass so that it ends as the size of one pass, which is multiplied by the
        // iterations below.
        bytes = 0;
        for (const auto& f : files) {
            auto b = gx::Assets::Read(f);
            bytes += b ? b->size() : 0;
            benchmark::DoNotOptimize(b);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ReadStep0Bytes)->Unit(benchmark::kMillisecond);

void BM_LoadStep0Tables(benchmark::State& state) {
    if (!UseAssets(state)) return;
    size_t bytes = 0;
    // Sizes are summed before the timed loop, so these reads are not charged to the loading.
    for (const auto& f : Step0Files()) {
        auto b = gx::Assets::Read(f);
        bytes += b ? b->size() : 0;
    }
    for (auto _ : state) {
        GGameManager* gm = GSingleton<GGameManager>::Instance();
        gm->Game_Init(eLoadStepTables);
        benchmark::DoNotOptimize(gm->Get_CheckPointsData(100001));
        // Destroying the manager lets the next iteration load from scratch; the pause keeps that
        // teardown out of the measured time.
        state.PauseTiming();
        GSingleton<GGameManager>::Destroy();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_LoadStep0Tables)->Unit(benchmark::kMillisecond);

}  // namespace
