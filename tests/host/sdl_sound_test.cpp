// The desktop's audio output: the mixer behind gx::Sound on SDL audio. There is no sound card on the
// build machines, so SDL's own stand-ins play the device: "dummy" (pulls blocks, discards them) and
// "disk" (pulls blocks at the device's pace and writes them to a file, which the test reads back).
#include <gtest/gtest.h>

#if SKYBOLT_HAVE_SDL
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gx/gx.h"
#include "gx/mixer.h"
#include "gx/sdl.h"
#include "support/assets_scope.h"
#include "support/engine_scopes.h"

namespace {

// SDL's "disk" driver as the audio device: what it pulls from the mixer goes to a file of float
// samples (removed at the end), with the game's sound files and a fresh runner.
struct DiskAudio {
    explicit DiskAudio(const std::string& name)
        : raw((std::filesystem::temp_directory_path() /
               ("skybolt_" + name + "_" + std::to_string(::getpid()) + ".raw"))
                  .string()),
          driver("SDL_AUDIODRIVER", "disk"),
          diskFile("SDL_DISKAUDIOFILE", raw) {
        options.offscreen = true;
        options.sound = true;
    }
    ~DiskAudio() { std::filesystem::remove(raw); }
    // Bytes written so far.
    size_t Size() const {
        std::error_code ec;
        auto n = std::filesystem::file_size(raw, ec);
        return ec ? size_t{0} : static_cast<size_t>(n);
    }
    // The samples written from byte `from` to byte `to` (as far as the file goes).
    std::vector<float> Samples(size_t from = 0, size_t to = SIZE_MAX) const {
        std::ifstream in(raw, std::ios::binary);
        std::string b(std::istreambuf_iterator<char>(in), {});
        std::vector<float> v((std::min(to, b.size()) - std::min(from, b.size())) / sizeof(float));
        std::memcpy(v.data(), b.data() + std::min(from, b.size()), v.size() * sizeof(float));
        return v;
    }

    std::string raw;
    RunnerScope runner;
    AssetsScope assets{SKYBOLT_ASSETS, {"Music"}};
    EnvScope driver, diskFile;
    gx::sdl::PlatformOptions options;
};

// The mixer behind gx::Sound, on SDL's dummy audio driver, with the game's own sound files.
TEST(SdlSound, MusicAndEffectsFollowTheRulesOfTheAudioFacility) {
    std::string music = std::string(SKYBOLT_ASSETS) + "/Music/Music_layer.ogg";
    std::string effect = std::string(SKYBOLT_ASSETS) + "/Music/Eft_button.ogg";
    if (!std::filesystem::exists(music) || !std::filesystem::exists(effect))
        GTEST_SKIP() << "no content built";
    RunnerScope runner;
    LogSinkScope logs;
    AssetsScope assets(SKYBOLT_ASSETS, {"Music"});
    EnvScope driver("SDL_AUDIODRIVER", "dummy");
    gx::sdl::PlatformOptions po;
    po.offscreen = true;
    po.sound = true;
    std::vector<std::string> log;
    gx::SetLogSink([&](const std::string& l) { log.push_back(l); });
    {
        auto platform = gx::sdl::Platform::Open(po);
        ASSERT_NE(platform, nullptr);
        gx::Sound& s = gx::Sound::Get();
        ASSERT_EQ(dynamic_cast<gx::RecordingSound*>(&s), nullptr) << "the dummy driver should open";
        s.PlayMusic("Music_layer.ogg", true);
        EXPECT_TRUE(s.MusicPlaying());
        s.PauseMusic();
        EXPECT_FALSE(s.MusicPlaying());  // paused is not playing
        s.ResumeMusic();
        EXPECT_TRUE(s.MusicPlaying());
        s.PlayMusic("Music_layer.ogg", true);  // replaces the track
        EXPECT_TRUE(s.MusicPlaying());
        s.StopMusic(false);
        EXPECT_FALSE(s.MusicPlaying());
        EXPECT_GT(s.PlayCue("Eft_button.ogg", false), 0);
        s.PauseCues();
        s.ResumeCues();
        s.StopCues();
        size_t before = log.size();
        s.PlayMusic("no_such_track.ogg", true);
        EXPECT_EQ(s.PlayCue("no_such_effect.ogg", false), 0);
        EXPECT_EQ(log.size(), before + 2);  // one line each
        s.Shutdown();
        s.Shutdown();  // later calls are no-ops
        s.PlayMusic("Music_layer.ogg", true);
        EXPECT_FALSE(s.MusicPlaying());
    }
    // Without a device: one log line, and a silent stand-in that keeps the state.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    log.clear();
    {
        auto platform = gx::sdl::Platform::Open(po);
        ASSERT_NE(platform, nullptr);
        auto* silent = dynamic_cast<gx::RecordingSound*>(&gx::Sound::Get());
        ASSERT_NE(silent, nullptr);
        silent->PlayMusic("Music_layer.ogg", true);
        EXPECT_EQ(silent->MusicName(), "Music_layer.ogg");
        int audioLines = 0;
        for (const auto& l : log) audioLines += l.find("no audio device") != std::string::npos;
        EXPECT_EQ(audioLines, 1);
    }
}

// Through the whole desktop path, with SDL writing what the device would play into a file: the effect
// is there, at full length, never above the limiter's ceiling.
TEST(SdlSound, TheDeviceGetsTheMixedEffect) {
    std::string effect = std::string(SKYBOLT_ASSETS) + "/Music/Eft_enemyDie.ogg";
    if (!std::filesystem::exists(effect)) GTEST_SKIP() << "no content built";
    auto bytes = gx::Assets::Read(effect);
    ASSERT_TRUE(bytes);
    auto pcm = gx::DecodeSound(*bytes, "Eft_enemyDie.ogg");
    ASSERT_TRUE(pcm);
    double seconds = static_cast<double>(pcm->Frames()) / pcm->rate;
    DiskAudio disk("disk_audio");
    int rate = 0;
    {
        auto platform = gx::sdl::Platform::Open(disk.options);
        ASSERT_NE(platform, nullptr);
        auto* mixed = dynamic_cast<gx::MixerSound*>(&gx::Sound::Get());
        ASSERT_NE(mixed, nullptr) << "the disk driver should open";
        ASSERT_TRUE(mixed->Started());
        rate = mixed->Mix().OutputRate();
        EXPECT_GT(mixed->PlayCue("Eft_enemyDie.ogg", false), 0);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds + 0.3));
    }
    ASSERT_TRUE(std::filesystem::exists(disk.raw));
    std::vector<float> out = disk.Samples();
    size_t first = out.size(), last = 0;
    float peak = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        peak = std::max(peak, std::fabs(out[i]));
        if (out[i] != 0.0f) {
            first = std::min(first, i);
            last = i;
        }
    }
    ASSERT_LT(first, out.size()) << "the device got silence only";
    double heard = static_cast<double>(last - first) / 2 / rate;
    EXPECT_NEAR(heard, seconds, 0.05);  // the whole effect, once
    EXPECT_LE(peak, gx::mix::kLimiterCeiling);
}

// In the background the device stops pulling blocks from the mixer (a phone's audio path may sleep;
// SDL's own thread writes silence meanwhile) and takes up again where it was.
TEST(SdlSound, TheDeviceSleepsWhileEverythingIsPaused) {
    if (!std::filesystem::exists(std::string(SKYBOLT_ASSETS) + "/Music/Music_layer.ogg"))
        GTEST_SKIP() << "no content built";
    DiskAudio disk("disk_sleep");
    // Whether the samples the device got from byte `from` to byte `to` are all silent.
    auto silent = [&](size_t from, size_t to) {
        std::vector<float> v = disk.Samples(from, to);
        return std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; });
    };
    auto size = [&] { return disk.Size(); };
    auto wait = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
    {
        auto platform = gx::sdl::Platform::Open(disk.options);
        ASSERT_NE(platform, nullptr);
        auto* mixed = dynamic_cast<gx::MixerSound*>(&gx::Sound::Get());
        ASSERT_NE(mixed, nullptr);
        mixed->PlayMusic("Music_layer.ogg", true);
        wait(0.2);
        size_t playing = size();
        EXPECT_FALSE(silent(0, playing));
        // The game's background: the music paused, then the effects. A boss warning pauses only the
        // music, and the device goes on.
        mixed->PauseMusic();
        EXPECT_FALSE(mixed->Held());
        mixed->PauseCues();
        EXPECT_TRUE(mixed->Held());
        wait(0.05);  // a block under way is finished
        size_t held = size();
        uint64_t blocks = mixed->Mix().BlocksRendered();
        wait(0.3);
        size_t woken = size();
        EXPECT_TRUE(silent(held, woken));
        EXPECT_EQ(mixed->Mix().BlocksRendered(), blocks);  // the mixer was not asked for a block
        mixed->ResumeMusic();
        mixed->ResumeCues();
        EXPECT_FALSE(mixed->Held());
        wait(0.2);
        EXPECT_FALSE(silent(woken, size()));
        EXPECT_GT(mixed->Mix().BlocksRendered(), blocks + 5);
    }
}

}  // namespace
#endif
