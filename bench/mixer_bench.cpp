// The mixer's audio block, at the heaviest moment of a battle: the stage music decoded from its OGG
// bytes as it plays, and every effect voice sounding, each converted from 22,050 Hz to the device's
// 48,000 Hz, summed, master gain and limiter. Reported per 512-frame block (10.7 ms of sound): CPU time,
// the share of the block's own duration it takes (wall clock, counting included), and heap allocations per
// block (the audio thread should make none). The reference beside it is the least any mixer does for the same
// voices: one multiply-add per output sample and voice from buffers already at the output rate, no decoding,
// no conversion, no limiter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_alloc.h"
#include "gx/assets.h"
#include "gx/mixer.h"

namespace {

constexpr int kRate = 48000, kBlock = 512;

std::optional<std::string> ReadContent(const std::string& name) {
    return gx::Assets::Read(std::string(SKYBOLT_ASSETS) + "/Music/" + name);
}

void BM_MixerBlockAtTheHeaviestMoment(benchmark::State& state) {
    auto music = ReadContent("Music_battle_1.ogg");
    auto effect = ReadContent("Eft_enemyDie.ogg");
    if (!music || !effect) {
        state.SkipWithError("no content built");
        return;
    }
    auto pcm = gx::DecodeSound(*effect, "Eft_enemyDie.ogg");
    auto clip = std::make_shared<const gx::Pcm>(std::move(*pcm));
    gx::Mixer m(kRate);
    m.PlayMusic(gx::OpenSoundStream(std::make_shared<const std::string>(*music), "Music_battle_1.ogg"), true);
    for (int i = 0; i < gx::mix::kMaxEffects; ++i) m.PlayEffect(clip, true);  // all voices, all the time
    std::vector<float> out(2 * kBlock);
    m.Render(out.data(), kBlock);
    long blocks = 0, allocs = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bench::Count count;
        m.Render(out.data(), kBlock);
        allocs += count.Stop();
        benchmark::DoNotOptimize(out.data());
        ++blocks;
    }
    double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double blockSeconds = static_cast<double>(kBlock) / kRate;
    state.counters["voices"] = gx::mix::kMaxEffects + 1;
    state.counters["pct_of_block_time"] = 100 * spent / (static_cast<double>(blocks) * blockSeconds);
    state.counters["allocs_per_block"] = static_cast<double>(allocs) / static_cast<double>(blocks);
}
BENCHMARK(BM_MixerBlockAtTheHeaviestMoment)->Unit(benchmark::kMicrosecond);

void BM_MixerReferenceSum(benchmark::State& state) {
    const int voices = gx::mix::kMaxEffects + 1;
    std::vector<std::vector<float>> src(static_cast<size_t>(voices),
                                        std::vector<float>(2 * kBlock * 64, 0.25f));
    std::vector<float> out(2 * kBlock);
    size_t at = 0;
    long blocks = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (const auto& s : src)
            for (size_t i = 0; i < out.size(); ++i) out[i] += s[at + i] * 0.8f;
        at = (at + out.size()) % (src[0].size() - out.size());
        benchmark::DoNotOptimize(out.data());
        ++blocks;
    }
    double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double blockSeconds = static_cast<double>(kBlock) / kRate;
    state.counters["voices"] = voices;
    state.counters["pct_of_block_time"] = 100 * spent / (static_cast<double>(blocks) * blockSeconds);
}
BENCHMARK(BM_MixerReferenceSum)->Unit(benchmark::kMicrosecond);

}  // namespace
