// The mixer, sample by sample and headless: effects start with the block after the call, several sum,
// looping music has no gap or click at its loop point, pause and resume continue from the same sample,
// stopped is silent, the limiter keeps the heaviest sum under its ceiling; and the sound files: WAV
// and OGG decoding, damaged files refused with a line naming them, remembered as unplayable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gx/assets.h"
#include "gx/core.h"
#include "gx/mixer.h"
#include "support/assets_scope.h"
#include "support/engine_scopes.h"

namespace {

using gx::Mixer;
using gx::Pcm;
namespace mix = gx::mix;

constexpr double kPi = 3.14159265358979323846;

// A RIFF WAVE file of 16-bit (or 8/24/32-bit, or float) frames.
std::string Wav(int rate, int channels, const std::vector<float>& samples, int bits = 16, int format = 1) {
    std::string data;
    for (float v : samples) {
        if (format == 3) {
            char b[4];
            std::memcpy(b, &v, 4);
            data.append(b, 4);
            continue;
        }
        double x = std::clamp(static_cast<double>(v), -1.0, 1.0);
        if (bits == 8) {
            data.push_back(static_cast<char>(static_cast<int>(std::lround(x * 127)) + 128));
            continue;
        }
        int64_t q = std::llround(x * ((int64_t{1} << (bits - 1)) - 1));
        for (int i = 0; i < bits / 8; ++i) data.push_back(static_cast<char>((q >> (8 * i)) & 0xff));
    }
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint32_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string fmt = u16(format) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8) +
                      u16(channels * bits / 8) + u16(bits);
    return "RIFF" + u32(static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + data.size())) + "WAVE" + "fmt " +
           u32(static_cast<uint32_t>(fmt.size())) + fmt + "data" + u32(static_cast<uint32_t>(data.size())) +
           data;
}

std::shared_ptr<const Pcm> Clip(int rate, std::vector<float> mono) {
    auto p = std::make_shared<Pcm>();
    p->rate = rate;
    p->channels = 1;
    p->samples = std::move(mono);
    return p;
}

std::vector<float> Ramp(int n, float from, float to) {
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = from + (to - from) * i / std::max(1, n - 1);
    return v;
}

// The left channel of `frames` frames rendered in blocks of `block`.
std::vector<float> Render(Mixer& m, int frames, int block = 256) {
    std::vector<float> out, buf(static_cast<size_t>(block) * 2);
    for (int done = 0; done < frames; done += block) {
        int n = std::min(block, frames - done);
        m.Render(buf.data(), n);
        for (int i = 0; i < n; ++i) out.push_back(buf[static_cast<size_t>(2 * i)]);
    }
    return out;
}

// What a source sample becomes at the output when the sum stays under the limiter's ceiling.
float Out(float s, float gain) {
    return (0.0f + s * gain) * mix::kMasterGain;
}

bool Silent(const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; });
}

std::string Content(const std::string& name) {
    return std::string(SKYBOLT_ASSETS) + "/Music/" + name;
}

// Every frame of a sound file, decoded as a stream (no length limit).
std::vector<float> DecodeAll(const std::string& bytes, int& rate) {
    auto s = gx::OpenSoundStream(std::make_shared<const std::string>(bytes), "reference");
    std::vector<float> all, buf(4096 * 2);
    if (!s) return all;
    rate = s->Rate();
    for (long n; (n = s->Read(buf.data(), 4096)) > 0;)
        for (long i = 0; i < n; ++i) all.push_back(buf[static_cast<size_t>(i * s->Channels())]);
    return all;
}

TEST(Mixer, EffectsAskedDuringAFrameSoundFromTheNextBlockAndSum) {
    Mixer m(22050);
    auto a = Clip(22050, Ramp(1000, 0.1f, 0.3f));
    auto b = Clip(22050, Ramp(700, -0.2f, 0.2f));
    std::vector<float> before = Render(m, 512);  // the game runs, nothing is playing
    EXPECT_TRUE(Silent(before));
    m.PlayEffect(a, false);  // asked for during frame N, between two blocks
    std::vector<float> first = Render(m, 300, 300);
    // The very first sample of the next block is the effect's first sample.
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(first[static_cast<size_t>(i)], Out(a->samples[static_cast<size_t>(i)], mix::kEffectGain))
            << i;
    m.PlayEffect(b, false);
    m.PlayEffect(b, false);  // the same effect twice at once: both sound
    std::vector<float> both = Render(m, 1000, 128);
    for (int i = 0; i < 1000; ++i) {
        float sa = 300 + i < 1000 ? a->samples[static_cast<size_t>(300 + i)] : 0.0f;
        float sb = i < 700 ? b->samples[static_cast<size_t>(i)] : 0.0f;
        float sum = sa * mix::kEffectGain + sb * mix::kEffectGain + sb * mix::kEffectGain;
        ASSERT_NEAR(both[static_cast<size_t>(i)], sum * mix::kMasterGain, 1e-6) << i;
    }
    EXPECT_TRUE(Silent(Render(m, 256)));  // all three ran out
    EXPECT_EQ(m.EffectsSounding(), 0);
}

TEST(Mixer, MoreEffectsThanVoicesLetTheOldestGo) {
    Mixer m(22050);
    auto quiet = Clip(22050, std::vector<float>(5000, 0.001f));
    auto loud = Clip(22050, std::vector<float>(5000, 0.2f));
    for (int i = 0; i < mix::kMaxEffects; ++i) m.PlayEffect(quiet, false);
    Render(m, 64);
    m.PlayEffect(loud, false);  // one more than the voices: it is heard at once
    std::vector<float> out = Render(m, 64);
    EXPECT_EQ(m.EffectsSounding(), mix::kMaxEffects);
    float want =
        (0.001f * mix::kEffectGain * (mix::kMaxEffects - 1) + 0.2f * mix::kEffectGain) * mix::kMasterGain;
    EXPECT_NEAR(out[0], want, 1e-5);
}

// A looping track is continuous across its end: sample for sample the file again, in any block size,
// through the OGG stream and its rewind.
TEST(Mixer, LoopingMusicRunsOnWithoutAGap) {
    if (!std::filesystem::exists(Content("Eft_bossWarning.ogg"))) GTEST_SKIP() << "no content built";
    auto bytes = gx::Assets::Read(Content("Eft_bossWarning.ogg"));
    ASSERT_TRUE(bytes);
    int rate = 0;
    std::vector<float> ref = DecodeAll(*bytes, rate);
    ASSERT_GT(ref.size(), 1000u);
    Mixer m(rate);  // the file's rate: no conversion, so the output is the file, sample for sample
    auto stream = gx::OpenSoundStream(std::make_shared<const std::string>(*bytes), "Eft_bossWarning.ogg");
    ASSERT_TRUE(stream);
    m.PlayMusic(std::move(stream), true);
    const int frames = static_cast<int>(ref.size()) * 3 + 123;  // three loop points
    std::vector<float> out = Render(m, frames, 317);
    for (int i = 0; i < frames; ++i)
        ASSERT_NEAR(out[static_cast<size_t>(i)],
                    Out(ref[static_cast<size_t>(i) % ref.size()], mix::kMusicGain), 1e-6)
            << "frame " << i << " (loop length " << ref.size() << ")";
    EXPECT_TRUE(m.MusicPlaying());
}

// At another output rate the loop point is as smooth as the rest: a sine whose period divides the
// track comes out as the same sine at 44.1 and 48 kHz, no step at the seam.
TEST(Mixer, ConvertedLoopHasNoClick) {
    const int src = 22050, len = 2205;  // 0.1 s holding exactly 44 periods of 440 Hz
    std::vector<float> sine(len);
    for (int i = 0; i < len; ++i)
        sine[static_cast<size_t>(i)] = 0.5f * static_cast<float>(std::sin(2 * kPi * 440.0 * i / src));
    for (int outRate : {44100, 48000}) {
        Mixer m(outRate);
        m.PlayMusic(
            gx::OpenSoundStream(std::make_shared<const std::string>(Wav(src, 1, sine, 32, 3)), "sine.wav"),
            true);
        const int frames = outRate / 2;  // five loop points
        std::vector<float> out = Render(m, frames, 480);
        double worst = 0;
        for (int i = 0; i < frames; ++i) {
            double want = 0.5 * std::sin(2 * kPi * 440.0 * i / outRate) * mix::kMusicGain * mix::kMasterGain;
            worst = std::max(worst, std::fabs(out[static_cast<size_t>(i)] - want));
        }
        // Linear interpolation of 440 Hz at 22 kHz is off by at most about 1 % of the peak; a gap or a
        // repeated sample at the seam would be off by the whole step between samples (tens of %).
        EXPECT_LT(worst, 0.01 * 0.5 * mix::kMusicGain * mix::kMasterGain * 1.5) << outRate;
    }
}

// Background and foreground: everything holds where it is and goes on from the same sample.
TEST(Mixer, PauseAndResumeContinueFromTheSameSample) {
    auto music = Ramp(30000, -0.4f, 0.4f);
    auto cue = Clip(22050, Ramp(4000, 0.3f, -0.1f));
    auto start = [&](Mixer& m) {
        m.PlayMusic(
            gx::OpenSoundStream(std::make_shared<const std::string>(Wav(22050, 1, music, 32, 3)), "m.wav"),
            true);
        Render(m, 1000);
        m.PlayEffect(cue, false);
    };
    Mixer plain(22050), paused(22050);
    start(plain);
    start(paused);
    std::vector<float> want = Render(plain, 6000);

    std::vector<float> got = Render(paused, 1500);
    paused.PauseMusic();
    paused.PauseEffects();
    EXPECT_FALSE(paused.MusicPlaying());
    EXPECT_TRUE(Silent(Render(paused, 5000)));  // in the background
    paused.ResumeMusic();
    paused.ResumeEffects();
    EXPECT_TRUE(paused.MusicPlaying());
    std::vector<float> rest = Render(paused, 4500);
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, want);
}

TEST(Mixer, StoppedIsSilentAndATrackWithoutLoopEnds) {
    Mixer m(22050);
    m.PlayMusic(gx::OpenSoundStream(std::make_shared<const std::string>(Wav(22050, 1, Ramp(500, 0.2f, 0.2f))),
                                    "a.wav"),
                false);
    m.PlayEffect(Clip(22050, std::vector<float>(100000, 0.3f)), true);
    EXPECT_TRUE(m.MusicPlaying());
    EXPECT_FALSE(Silent(Render(m, 256)));
    Render(m, 1024);
    EXPECT_FALSE(m.MusicPlaying());  // ran out
    m.StopEffects();
    m.StopMusic();
    EXPECT_TRUE(Silent(Render(m, 4096)));
}

TEST(Mixer, TheLimiterKeepsTheHeaviestSumUnderItsCeiling) {
    Mixer m(48000);
    // Every voice at full scale on a square wave, with loud music under it: far above 1 summed.
    std::vector<float> square(48000);
    for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 40) % 2 ? 1.0f : -1.0f;
    auto loud = Clip(48000, square);
    m.PlayMusic(gx::OpenSoundStream(std::make_shared<const std::string>(Wav(48000, 1, square)), "loud.wav"),
                true);
    for (int i = 0; i < mix::kMaxEffects; ++i) m.PlayEffect(loud, false);
    std::vector<float> buf(2 * 48000);
    m.Render(buf.data(), 48000);
    float peak = 0;
    for (float v : buf) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, mix::kLimiterCeiling);
    EXPECT_GT(peak, mix::kLimiterCeiling * 0.99f);  // limited, not squashed to nothing
    // Wild values (only a hand-made clip can hold them: the decoders never give them) stay within the
    // ceiling too, down to the rounding of the gain.
    std::vector<float> wild;
    for (int i = 0; i < 4000; ++i) {
        const float v[] = {1e30f, -3.3f, NAN, 7.77f, -INFINITY, 0.951f, -1e-30f, 2.0f / 3};
        wild.push_back(v[i % 8] * (1.0f + i * 1e-4f));
    }
    m.PlayEffect(Clip(48000, wild), false);
    m.Render(buf.data(), 4000);
    for (int i = 0; i < 8000; ++i)
        ASSERT_LE(std::fabs(buf[static_cast<size_t>(i)]), mix::kLimiterCeiling) << i;
    // Once the burst is over the gain recovers: a quiet effect comes through unchanged.
    m.StopMusic();
    Render(m, 48000);
    m.PlayEffect(Clip(48000, std::vector<float>(1000, 0.1f)), false);
    std::vector<float> quiet = Render(m, 100);
    EXPECT_NEAR(quiet[50], Out(0.1f, mix::kEffectGain), 1e-4);
}

TEST(SoundFiles, WavFormatsDecodeToTheirValues) {
    struct Case {
        int bits, format;
        double tolerance;
    };
    const Case cases[] = {{8, 1, 1.0 / 100}, {16, 1, 1e-4}, {24, 1, 1e-6}, {32, 1, 1e-8}, {32, 3, 0}};
    const std::vector<float> values = {0.0f, 0.5f, -0.5f, 0.25f, -0.75f, 0.125f};
    for (const Case& c : cases) {
        for (int channels : {1, 2}) {
            auto pcm = gx::DecodeSound(Wav(11025, channels, values, c.bits, c.format), "t.wav");
            ASSERT_TRUE(pcm) << c.bits << " bits";
            EXPECT_EQ(pcm->rate, 11025);
            EXPECT_EQ(pcm->channels, channels);
            ASSERT_EQ(pcm->samples.size(), values.size());
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_NEAR(pcm->samples[i], values[i], c.tolerance + 1e-9)
                    << c.bits << " bits, sample " << i;
        }
    }
}

// Damaged or unsuitable files: one line naming the file, nothing to play, no crash; a WAV whose sound
// data is cut short plays what is there.
TEST(SoundFiles, DamagedFilesAreRefusedWithALineNamingThem) {
    std::string wav = Wav(22050, 1, Ramp(2000, -0.5f, 0.5f));
    std::string ogg;
    if (auto b = gx::Assets::Read(Content("Eft_button.ogg"))) ogg = *b;
    struct Case {
        const char* what;
        std::string bytes;
        bool plays;
    };
    std::string sixChannels = Wav(22050, 6, std::vector<float>(60, 0.1f));
    std::string slowRate = Wav(100, 1, std::vector<float>(60, 0.1f));
    std::string noData = wav.substr(0, 36);
    std::string hugeFmt = wav;
    hugeFmt[16] = '\xff';  // the fmt chunk claims more bytes than the file has
    std::vector<Case> cases = {{"empty", "", false},
                               {"text", "hello, this is not a sound", false},
                               {"riff header only", wav.substr(0, 12), false},
                               {"wav without data", noData, false},
                               {"wav fmt too long", hugeFmt, false},
                               {"six channels", sixChannels, false},
                               {"100 Hz", slowRate, false},
                               {"wav cut short", wav.substr(0, wav.size() / 2), true}};
    if (!ogg.empty()) {
        cases.push_back({"ogg page header only", ogg.substr(0, 27), false});
        cases.push_back({"ogg cut in its headers", ogg.substr(0, 200), false});
        cases.push_back({"ogg magic and garbage", "OggS" + std::string(500, '\x5a'), false});
    }
    for (const Case& c : cases) {
        LogCapture log;
        std::string name = std::string("bad_") + c.what + ".ogg";
        auto pcm = gx::DecodeSound(c.bytes, name);
        EXPECT_EQ(pcm.has_value(), c.plays) << c.what;
        EXPECT_EQ(log.Naming(name), 1) << c.what;
        auto stream = gx::OpenSoundStream(std::make_shared<const std::string>(c.bytes), name);
        EXPECT_EQ(stream != nullptr, c.plays) << c.what;
    }
}

// An OGG cut anywhere, or with bytes flipped inside its pages: decoding never crashes and never yields
// more than the file holds or values out of range.
TEST(SoundFiles, CutAndFlippedOggsDecodeSafely) {
    auto b = gx::Assets::Read(Content("Eft_bossDie.ogg"));
    if (!b) GTEST_SKIP() << "no content built";
    LogCapture quiet;
    const std::string& ogg = *b;
    int rate = 0;
    size_t whole = DecodeAll(ogg, rate).size();
    for (size_t cut = 0; cut < ogg.size(); cut += 97) {
        auto pcm = gx::DecodeSound(ogg.substr(0, cut), "cut.ogg");
        if (pcm) {
            EXPECT_LE(pcm->Frames(), whole) << cut;
        }
    }
    for (size_t at = 100; at < ogg.size(); at += 211) {
        std::string bad = ogg;
        for (size_t i = at; i < std::min(bad.size(), at + 8); ++i) bad[i] = static_cast<char>(bad[i] ^ 0x55);
        auto pcm = gx::DecodeSound(bad, "flipped.ogg");
        if (!pcm) continue;
        for (float v : pcm->samples) ASSERT_TRUE(std::isfinite(v)) << at;
        // Streamed and looped as music it plays on (or stops) without a crash.
        Mixer m(22050);
        m.PlayMusic(gx::OpenSoundStream(std::make_shared<const std::string>(bad), "flipped.ogg"), true);
        for (float v : Render(m, 30000, 1024)) ASSERT_LE(std::fabs(v), mix::kLimiterCeiling) << at;
    }
}

// Pages of two streams mixed with damaged ones (a file the fuzzer made) once drove the Ogg library into
// copying a negative length; a chained file of two whole streams plays its first. The decoder is given
// only the leading run of plain pages, and says where it stopped.
TEST(SoundFiles, OnlyTheLeadingPlainPagesOfAnOggAreDecoded) {
    auto mixed = gx::Assets::Read(SKYBOLT_FIXTURES "/sound/mixed_streams.ogg");
    ASSERT_TRUE(mixed.has_value());
    {
        LogCapture log;
        auto pcm = gx::DecodeSound(*mixed, "mixed.ogg");
        if (pcm) {
            for (float v : pcm->samples) ASSERT_TRUE(std::isfinite(v));
        }
        Mixer m(48000);
        m.PlayMusic(gx::OpenSoundStream(std::make_shared<const std::string>(*mixed), "mixed.ogg"), true);
        for (float v : Render(m, 48000, 1024)) ASSERT_LE(std::fabs(v), mix::kLimiterCeiling);
        EXPECT_GE(log.Naming("mixed.ogg"), 1);
    }
    auto a = gx::Assets::Read(Content("Eft_button.ogg"));
    auto b = gx::Assets::Read(Content("Eft_bossDie.ogg"));
    if (!a || !b) GTEST_SKIP() << "no content built";
    int rate = 0;
    const size_t first = DecodeAll(*a, rate).size();
    LogCapture log;
    auto chained = gx::DecodeSound(*a + *b, "chained.ogg");
    ASSERT_TRUE(chained.has_value());
    EXPECT_EQ(chained->samples.size(), first);
    EXPECT_EQ(log.Naming("chained.ogg"), 1);
    EXPECT_EQ(log.Naming("data after the end of its stream at byte " + std::to_string(a->size())), 1)
        << "the line says where";
}

// The sound facility on the mixer: a missing or broken file is logged once, then silent on every play.
TEST(MixerSound, AFileThatFailsIsLoggedOnceAndSilentAfter) {
    AssetsScope assets("/nonexistent-sound-root", {"Music"});
    VirtualFilesScope files;
    gx::Assets::PutVirtual("Music/broken.ogg", "OggS" + std::string(300, '\x01'));
    gx::Assets::PutVirtual("Music/good.wav", Wav(22050, 1, std::vector<float>(3000, 0.25f)));
    gx::Assets::PutVirtual("Music/song.wav", Wav(22050, 1, std::vector<float>(3000, -0.25f)));
    {
        LogCapture log;
        gx::MixerSound s(nullptr, 22050);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(s.PlayCue("broken.ogg", false), 0);
            s.PlayMusic("broken.ogg", true);
            EXPECT_EQ(s.PlayCue("missing.ogg", false), 0);
        }
        EXPECT_EQ(log.Naming("broken.ogg"), 1);
        EXPECT_EQ(log.Naming("missing.ogg"), 1);
        EXPECT_FALSE(s.MusicPlaying());
        EXPECT_TRUE(Silent(Render(s.Mix(), 1024)));
        // The files that work play, and the same track asked again replaces itself from its kept bytes.
        EXPECT_GT(s.PlayCue("good.wav", false), 0);
        s.PlayMusic("song.wav", true);
        std::vector<float> out = Render(s.Mix(), 16);
        EXPECT_FLOAT_EQ(out[0], (0.25f * mix::kEffectGain + -0.25f * mix::kMusicGain) * mix::kMasterGain);
        EXPECT_TRUE(s.MusicPlaying());
        s.Shutdown();
        EXPECT_FALSE(s.MusicPlaying());
        EXPECT_EQ(s.PlayCue("good.wav", false), 0);
        EXPECT_EQ(log.lines.size(), 2u) << log.lines.back();
    }
}

}  // namespace
