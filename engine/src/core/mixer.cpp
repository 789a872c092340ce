// The mixer: a command queue from the game's thread, applied at the start of each block the output
// pulls; linear-interpolated rate conversion per source; music decoded as it plays; master gain and a
// limiter on the sum.
#include <algorithm>
#include <cmath>

#include "gx/mixer.h"

namespace gx {

Mixer::Mixer(int outputRate) : rate_(outputRate > 0 ? outputRate : 44100) {
    // Room is set aside here to keep the output side from allocating. Apply never grows voices_
    // past kMaxEffects, and pending_ and working_ keep their capacity as Render swaps and clears
    // them.
    pending_.reserve(64);
    working_.reserve(64);
    retired_.reserve(8);
    voices_.reserve(mix::kMaxEffects);
    // The per-frame factor for the limiter's way back: after kLimiterReleaseSeconds worth of
    // frames, the distance to full gain has shrunk to 1/e, about 37 percent.
    release_ =
        static_cast<float>(std::exp(-1.0 / (rate_ * static_cast<double>(mix::kLimiterReleaseSeconds))));
}

Mixer::~Mixer() = default;

Mixer::Command Mixer::Make(Command::Kind kind) {
    Command c;
    c.kind = kind;
    return c;
}

void Mixer::Push(Command c) {
    std::vector<std::unique_ptr<PcmStream>> done;
    {
        std::lock_guard<std::mutex> g(lock_);
        pending_.push_back(std::move(c));
        if (!retired_.empty()) {
            done.swap(retired_);
            // The swap left retired_ without capacity; reserving again here spares the output side
            // an allocation in RetireTrack.
            retired_.reserve(8);
        }
    }
    // Streams the output side has let go of are freed here, outside the lock.
}

void Mixer::PlayMusic(std::unique_ptr<PcmStream> stream, bool loop) {
    if (!stream) return;
    Command c = Make(Command::Music);
    c.stream = std::move(stream);
    c.loop = loop;
    // The serial ties reports from the output side to one piece of music. If music 3 ends just
    // after music 4 was requested, the stored 3 does not match 4 and MusicPlaying stays true.
    c.serial = ++musicSerial_;
    musicOn_ = true;
    musicPaused_ = false;
    Push(std::move(c));
}

void Mixer::StopMusic() {
    musicOn_ = musicPaused_ = false;
    Push(Make(Command::StopMusic));
}

void Mixer::PauseMusic() {
    if (musicOn_) musicPaused_ = true;
    Push(Make(Command::PauseMusic));
}

void Mixer::ResumeMusic() {
    musicPaused_ = false;
    Push(Make(Command::ResumeMusic));
}

bool Mixer::MusicPlaying() const {
    return musicOn_ && !musicPaused_ && musicEnded_.load(std::memory_order_acquire) != musicSerial_;
}

bool Mixer::TakeMusicDamage() {
    uint32_t d = musicDamaged_.load(std::memory_order_acquire);
    // True at most once for each damaged piece, and not for a piece that has since been replaced;
    // 0 stands for no damage.
    if (d == 0 || d != musicSerial_ || d == damageTaken_) return false;
    damageTaken_ = d;
    return true;
}

int Mixer::PlayEffect(std::shared_ptr<const Pcm> pcm, bool loop) {
    if (!pcm || pcm->Frames() == 0 || pcm->rate <= 0) return 0;
    Command c = Make(Command::Effect);
    c.pcm = std::move(pcm);
    c.loop = loop;
    Push(std::move(c));
    // 0 means nothing was played. At 0x7fffffff the counter stops and repeats that handle instead
    // of overflowing.
    return nextHandle_ < 0x7fffffff ? nextHandle_++ : nextHandle_;
}

void Mixer::PauseEffects() {
    Push(Make(Command::PauseEffects));
}

void Mixer::ResumeEffects() {
    Push(Make(Command::ResumeEffects));
}

void Mixer::StopEffects() {
    Push(Make(Command::StopEffects));
}

// ---- the output side ----

void Mixer::RetireTrack() {
    // The stream is handed back rather than destroyed here, so that freeing a decoder does not
    // hold up the block being rendered; the next Push frees it.
    if (track_.stream) {
        std::lock_guard<std::mutex> g(lock_);
        retired_.push_back(std::move(track_.stream));
    }
    track_.stream.reset();
    track_.active = false;
}

void Mixer::Apply(Command& c) {
    switch (c.kind) {
        case Command::Music:
            RetireTrack();
            track_.stream = std::move(c.stream);
            track_.loop = c.loop;
            track_.paused = false;
            track_.active = true;
            track_.serial = c.serial;
            track_.pos = track_.len = 0;
            // A new Reader drops the old track's frames and fraction and makes Mix prime itself
            // from the new stream.
            track_.r = Reader{};
            // Source frames per output frame: 22050 Hz played at 44100 Hz gives 0.5, so each
            // source frame covers two output frames.
            track_.r.step = static_cast<double>(track_.stream->Rate()) / rate_;
            break;
        case Command::StopMusic:
            RetireTrack();
            break;
        case Command::PauseMusic:
            track_.paused = true;
            break;
        case Command::ResumeMusic:
            track_.paused = false;
            break;
        case Command::Effect: {
            Voice v;
            v.pcm = std::move(c.pcm);
            v.loop = c.loop;
            v.r.step = static_cast<double>(v.pcm->rate) / rate_;
            v.order = ++voiceOrder_;
            if (voices_.size() < static_cast<size_t>(mix::kMaxEffects)) {
                voices_.push_back(std::move(v));
            } else {
                // Full: the oldest effect gives way (a looping one only when all loop).
                auto oldest = voices_.end();
                // With voices 1 (looping), 2 and 3 (both not looping), the search starts at 1,
                // moves to 2 because it does not loop, and stays there because 3 is newer. The
                // end() test must come first, as the others dereference oldest.
                for (auto it = voices_.begin(); it != voices_.end(); ++it)
                    if (oldest == voices_.end() || (oldest->loop && !it->loop) ||
                        (oldest->loop == it->loop && it->order < oldest->order))
                        oldest = it;
                *oldest = std::move(v);
            }
            break;
        }
        case Command::PauseEffects:
            for (Voice& v : voices_) v.paused = true;
            break;
        case Command::ResumeEffects:
            for (Voice& v : voices_) v.paused = false;
            break;
        case Command::StopEffects:
            voices_.clear();
            break;
    }
}

bool Mixer::NextFrame(Voice& v, float* f) {
    const Pcm& p = *v.pcm;
    size_t frames = p.Frames();
    if (v.next >= frames) {
        // Wrapping to frame 0 is valid because PlayEffect turns away sounds without frames.
        if (!v.loop) return false;
        v.next = 0;
    }
    const float* s = p.samples.data() + v.next * static_cast<size_t>(p.channels);
    f[0] = s[0];
    // Mono goes to both sides; channels beyond the second are ignored.
    f[1] = p.channels > 1 ? s[1] : s[0];
    ++v.next;
    return true;
}

bool Mixer::NextFrame(Track& t, float* f) {
    int ch = t.stream->Channels();
    if (t.pos >= t.len) {
        long cap = static_cast<long>(Track::kChunk);
        long n = t.stream->Read(t.buf, cap);
        // Read gives the number of frames, 0 at the end and a negative value for damage. A failed
        // Rewind is treated as damage. If the read after a Rewind gives 0 again, the track ends,
        // so an empty stream cannot loop forever.
        if (n == 0 && t.loop) {
            // The end of a looping track: the first frame follows the last, in the same block.
            n = t.stream->Rewind() ? t.stream->Read(t.buf, cap) : -1;
        }
        if (n < 0) musicDamaged_.store(t.serial, std::memory_order_release);
        if (n <= 0) return false;
        t.pos = 0;
        t.len = static_cast<size_t>(n);
    }
    const float* s = t.buf + t.pos * static_cast<size_t>(ch);
    f[0] = s[0];
    f[1] = ch > 1 ? s[1] : s[0];
    ++t.pos;
    return true;
}

template <class Src>
bool Mixer::Mix(Src& src, float gain, float* out, int frames) {
    Reader& r = src.r;
    // Two frames are held, a and b, and the output lies between them. They stay in the Reader
    // across blocks, so a block edge leaves no seam.
    if (!r.primed) {
        r.primed = true;
        r.haveA = NextFrame(src, r.a);
        r.haveB = r.haveA && NextFrame(src, r.b);
    }
    for (int i = 0; i < frames; ++i) {
        if (!r.haveA) return false;
        float t = static_cast<float>(r.frac);
        // Adds to what is already in out, so sources sum. With a = 0, b = 1, a gain of 1 and a
        // step of 0.5, the outputs are 0 and 0.5; then frac reaches 1 and b becomes the new a.
        out[2 * i] += (r.a[0] + (r.b[0] - r.a[0]) * t) * gain;
        out[2 * i + 1] += (r.a[1] + (r.b[1] - r.a[1]) * t) * gain;
        r.frac += r.step;
        // A loop, because a step above 1 can pass several source frames at once: 88200 Hz into
        // 44100 Hz advances two per output frame.
        while (r.frac >= 1.0) {
            r.frac -= 1.0;
            r.a[0] = r.b[0];
            r.a[1] = r.b[1];
            r.haveA = r.haveB;
            if (r.haveB) {
                r.haveB = NextFrame(src, r.b);
                if (!r.haveB) r.b[0] = r.b[1] = 0;  // the last frame fades to silence over one frame
            }
            if (!r.haveA) break;
        }
    }
    return r.haveA;
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    {
        std::lock_guard<std::mutex> g(lock_);
        // Only the swap happens under the lock, so the game's thread does not wait for mixing.
        // working_ was cleared by the previous block, so pending_ comes out empty.
        working_.swap(pending_);
    }
    for (Command& c : working_) Apply(c);
    working_.clear();
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    // A paused track is not mixed at all, so it keeps its position and cannot be reported as
    // ended.
    if (track_.active && !track_.paused && !Mix(track_, mix::kMusicGain, out, frames)) {
        musicEnded_.store(track_.serial, std::memory_order_release);
        RetireTrack();
    }
    // Finished voices are only marked here and erased after the loop, since erasing would upset
    // the iteration.
    for (Voice& v : voices_)
        if (!v.paused && !Mix(v, mix::kEffectGain, out, frames)) v.done = true;
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.done; }),
                  voices_.end());
    effectsSounding_.store(static_cast<int>(voices_.size()), std::memory_order_relaxed);
    // Master gain and the limiter: instant attack to the ceiling, exponential release back to 1.
    float g = limiterGain_;
    const float ceiling = mix::kLimiterCeiling;
    for (int i = 0; i < frames; ++i) {
        float l = out[2 * i] * mix::kMasterGain, r = out[2 * i + 1] * mix::kMasterGain;
        float peak = std::max(std::fabs(l), std::fabs(r));
        if (!(peak < 1e6f)) {  // NaN or infinite: never from the decoders, and never let out
            out[2 * i] = out[2 * i + 1] = 0;
            continue;
        }
        // One gain serves both channels, which keeps the stereo balance. A peak of twice the
        // ceiling at full gain sets g to 0.5, which brings that peak exactly to the ceiling.
        if (peak * g > ceiling) g = ceiling / peak;
        // (The clamp only catches the rounding of ceiling / peak × sample.)
        out[2 * i] = std::clamp(l * g, -ceiling, ceiling);
        out[2 * i + 1] = std::clamp(r * g, -ceiling, ceiling);
        // Shrinks the distance to 1 by a fixed factor, so the gain approaches 1 without passing
        // it.
        g = 1.0f + (g - 1.0f) * release_;
    }
    // Carried into the next block, so a release continues smoothly across the edge.
    limiterGain_ = g;
    blocks_.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace gx
