// The mixer behind gx::Sound: one streamed background track and any number of effects, summed into a
// stereo float output. Platform-neutral; a thin output (SDL audio on the desktop, AAudio on Android)
// pulls blocks from it on its own thread, and tests or offline renders call Render themselves.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <map>
#include <string>
#include <vector>

#include "gx/sound.h"

namespace gx {

// Levels of the mix, linear gains (1 = the file as it is). The sum of the music and the effects is
// scaled by kMasterGain and then goes through the limiter: whenever a sample would pass
// ±kLimiterCeiling the gain drops at once to keep it there and recovers with a time constant of
// kLimiterReleaseSeconds, so the heaviest moment of a battle never clips; below the ceiling the
// limiter does nothing. The files are levelled against each other by loudness when they are made, so
// music and effects keep that balance here (the same gain). Documented in docs/formats.md (Sound).
namespace mix {
inline constexpr float kMusicGain = 1.0f;
inline constexpr float kEffectGain = 1.0f;
inline constexpr float kMasterGain = 0.9f;
inline constexpr float kLimiterCeiling = 0.95f;
inline constexpr float kLimiterReleaseSeconds = 0.12f;
inline constexpr int kMaxEffects = 24;  // effects sounding at once; a new one replaces the oldest
// Limits of what a sound file may be: no real content comes near them.
inline constexpr int kMinRate = 8000, kMaxRate = 96000;
inline constexpr double kMaxEffectSeconds = 20;  // an effect is decoded whole, at most this long
}  // namespace mix

// Decoded sound: interleaved float frames of 1 or 2 channels.
struct Pcm {
    int rate = 0, channels = 0;
    std::vector<float> samples;
    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Sound decoded as it plays (the music): OGG Vorbis or WAV from bytes in memory.
class PcmStream {
  public:
    virtual ~PcmStream() = default;
    virtual int Rate() const = 0;
    virtual int Channels() const = 0;
    // Up to `frames` frames into `out` (interleaved); 0 at the end, negative on damage.
    virtual long Read(float* out, long frames) = 0;
    virtual bool Rewind() = 0;  // back to the first frame
};

// OGG Vorbis ("OggS") or RIFF WAV (PCM 8/16/24/32-bit, float 32), told apart by their first bytes.
// `name` is for the log: every refusal logs one line naming it. Null / nothing when the bytes are not
// a sound this reads (damaged, cut inside the headers, more than two channels, a rate outside the
// limits, an effect longer than the limit).
// A stream shares the bytes it decodes from.
std::unique_ptr<PcmStream> OpenSoundStream(std::shared_ptr<const std::string> bytes, const std::string& name);
std::optional<Pcm> DecodeSound(const std::string& bytes, const std::string& name);

class Mixer {
  public:
    explicit Mixer(int outputRate);  // stereo out
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    int OutputRate() const { return rate_; }

    // The control side (the game's thread). Each call takes effect at the start of the next Render
    // block: an effect asked for during frame N is heard from the first sample of the next block.
    void PlayMusic(std::unique_ptr<PcmStream> stream, bool loop);  // replaces the running track
    void StopMusic();
    void PauseMusic();  // holds the track where it is; ResumeMusic continues from that sample
    void ResumeMusic();
    bool MusicPlaying() const;  // started, not paused, not stopped, not run out (a track without loop)
    int PlayEffect(std::shared_ptr<const Pcm> pcm, bool loop);  // a handle > 0
    void PauseEffects();  // holds the effects sounding now; later ones play
    void ResumeEffects();
    void StopEffects();

    // The output side (one thread at a time): `frames` interleaved stereo frames.
    void Render(float* out, int frames);
    int EffectsSounding() const { return effectsSounding_.load(std::memory_order_relaxed); }
    uint64_t BlocksRendered() const { return blocks_.load(std::memory_order_relaxed); }
    // True once when the running track turned out damaged after its start (it stopped there).
    bool TakeMusicDamage();

  private:
    struct Command {
        enum Kind {
            Music,
            StopMusic,
            PauseMusic,
            ResumeMusic,
            Effect,
            PauseEffects,
            ResumeEffects,
            StopEffects
        };
        Kind kind = Music;
        std::unique_ptr<PcmStream> stream;
        std::shared_ptr<const Pcm> pcm;
        bool loop = false;
        uint32_t serial = 0;
    };
    // Linear interpolation from a source's rate to the output's: two source frames and the position
    // between them.
    struct Reader {
        float a[2] = {0, 0}, b[2] = {0, 0};
        double frac = 0, step = 1;
        bool primed = false, haveA = false, haveB = false;
    };
    struct Voice {
        std::shared_ptr<const Pcm> pcm;
        size_t next = 0;  // the source frame to read next
        Reader r;
        bool loop = false, paused = false, done = false;
        uint64_t order = 0;
    };
    struct Track {
        static constexpr size_t kChunk = 1024;  // frames decoded at a time
        std::unique_ptr<PcmStream> stream;
        float buf[kChunk * 2];  // decoded frames, pos .. len not yet read
        size_t pos = 0, len = 0;
        Reader r;
        bool loop = false, paused = false, active = false;
        uint32_t serial = 0;
    };
    static Command Make(Command::Kind kind);
    void Push(Command c);
    void Apply(Command& c);
    bool NextFrame(Voice& v, float* f);
    bool NextFrame(Track& t, float* f);
    template <class Src>
    bool Mix(Src& src, float gain, float* out, int frames);
    void RetireTrack();

    const int rate_;
    // control side → output side
    mutable std::mutex lock_;
    std::vector<Command> pending_, working_;
    std::vector<std::unique_ptr<PcmStream>> retired_;  // freed on the control side
    // control side's view
    bool musicOn_ = false, musicPaused_ = false;
    uint32_t musicSerial_ = 0;
    int nextHandle_ = 1;
    std::atomic<uint32_t> musicEnded_{0};    // serial of the last track that ran out
    std::atomic<uint32_t> musicDamaged_{0};  // serial of the last track that could not be read on
    uint32_t damageTaken_ = 0;
    std::atomic<int> effectsSounding_{0};
    std::atomic<uint64_t> blocks_{0};
    // output side
    Track track_;
    std::vector<Voice> voices_;
    uint64_t voiceOrder_ = 0;
    float limiterGain_ = 1, release_ = 0;
};

// A device that pulls blocks from a mixer on its own thread.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual int Rate() const = 0;
    virtual bool Start(Mixer* mixer) = 0;  // Render is called from now on
    virtual void Stop() = 0;               // no Render call after this returns
    virtual void Poll() {}                 // on the game's thread: says what happened meanwhile
    // Everything is paused (the app is in the background): the device stops pulling blocks and may
    // sleep; Wake starts it again and the mixer goes on from the sample it had reached.
    virtual void Suspend() {}
    virtual void Wake() {}
};

// gx::Sound on the mixer: finds the files through the asset paths, decodes each effect once, streams
// the music, and remembers a file that is missing or does not decode (one log line, then silence on
// every later play). Without an output the caller renders (tests, offline mixes).
class MixerSound : public Sound {
  public:
    explicit MixerSound(std::unique_ptr<AudioOutput> out, int rate = 44100);
    ~MixerSound() override;
    Mixer& Mix() { return *mixer_; }
    bool Started() const { return started_; }  // the output took the mixer
    bool Held() const { return held_; }        // the output is suspended: nothing can be heard

  private:
    void DoPlayMusic(const std::string& file, bool loop) override;
    void DoStopMusic(bool releaseData) override;
    void DoPauseMusic() override;
    void DoResumeMusic() override;
    bool DoMusicPlaying() const override;
    int DoPlayCue(const std::string& file, bool loop) override;
    void DoPauseCues() override;
    void DoResumeCues() override;
    void DoStopCues() override;
    void DoShutdown() override;
    bool Refused(const std::string& file) const { return refused_.count(file) != 0; }
    void Refuse(const std::string& file);
    std::unique_ptr<AudioOutput> out_;
    std::unique_ptr<Mixer> mixer_;
    std::map<std::string, std::shared_ptr<const Pcm>> effects_;  // by file name
    std::set<std::string> refused_;
    void ReportDamage();
    void Hold(bool on);
    std::string musicName_;                          // the last track's file
    std::shared_ptr<const std::string> musicBytes_;  // and its bytes, kept for a replay of the same
    bool started_ = false, cuesPaused_ = false, held_ = false;
};

}  // namespace gx
