// Sound files: OGG Vorbis through libvorbisfile and RIFF WAV, decoded from bytes in memory, as a
// stream (music) or whole (effects). Every refusal logs one line naming the file.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "gx/core.h"
#include "gx/mixer.h"

namespace gx {
namespace {

bool RateOk(long rate) {
    return rate >= mix::kMinRate && rate <= mix::kMaxRate;
}

// The bytes of a file as libvorbisfile's callbacks read them.
struct MemoryFile {
    std::shared_ptr<const std::string> owner;
    const char* data = nullptr;
    size_t size = 0, pos = 0;
};

size_t MemRead(void* ptr, size_t size, size_t n, void* src) {
    auto* m = static_cast<MemoryFile*>(src);
    if (size == 0) return 0;
    size_t items = std::min(n, (m->size - m->pos) / size);
    std::memcpy(ptr, m->data + m->pos, items * size);
    m->pos += items * size;
    return items;
}

int MemSeek(void* src, ogg_int64_t off, int whence) {
    auto* m = static_cast<MemoryFile*>(src);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->pos)
                                            : static_cast<ogg_int64_t>(m->size);
    ogg_int64_t at = base + off;
    if (at < 0 || at > static_cast<ogg_int64_t>(m->size)) return -1;
    m->pos = static_cast<size_t>(at);
    return 0;
}

long MemTell(void* src) {
    return static_cast<long>(static_cast<MemoryFile*>(src)->pos);
}

class OggStream : public PcmStream {
  public:
    ~OggStream() override {
        if (open_) ov_clear(&vf_);
    }
    bool Open(std::shared_ptr<const std::string> bytes, const std::string& name) {
        file_.owner = std::move(bytes);
        file_.data = file_.owner->data();
        file_.size = file_.owner->size();
        ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
        int err = ov_open_callbacks(&file_, &vf_, nullptr, 0, cb);
        if (err != 0) {
            Log("sound: %s is not a readable OGG Vorbis file (error %d)", name.c_str(), err);
            return false;
        }
        open_ = true;
        vorbis_info* vi = ov_info(&vf_, -1);
        if (!vi || vi->channels < 1 || vi->channels > 2 || !RateOk(vi->rate)) {
            Log("sound: %s has %d channels at %ld Hz; only 1 or 2 channels at %d to %d Hz are played",
                name.c_str(), vi ? vi->channels : 0, vi ? vi->rate : 0L, mix::kMinRate, mix::kMaxRate);
            return false;
        }
        channels_ = vi->channels;
        rate_ = static_cast<int>(vi->rate);
        return true;
    }
    int Rate() const override { return rate_; }
    int Channels() const override { return channels_; }
    long Read(float* out, long frames) override {
        long got = 0;
        int holes = 0;
        while (got < frames) {
            float** pcm = nullptr;
            int link = 0;
            long n = ov_read_float(&vf_, &pcm, static_cast<int>(std::min<long>(frames - got, 4096)), &link);
            if (n == OV_HOLE) {
                if (++holes > 64) return -1;  // a gap in the data: skip it, but not forever
                continue;
            }
            if (n < 0) return got > 0 ? got : -1;
            if (n == 0) break;
            vorbis_info* vi = ov_info(&vf_, link);
            if (!vi || vi->channels != channels_ || vi->rate != rate_)
                return got > 0 ? got : -1;  // a new link
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels_; ++c) out[(got + i) * channels_ + c] = pcm[c][i];
            got += n;
        }
        return got;
    }
    bool Rewind() override { return ov_pcm_seek(&vf_, 0) == 0 || ov_raw_seek(&vf_, 0) == 0; }

  private:
    MemoryFile file_;
    OggVorbis_File vf_{};
    bool open_ = false;
    int channels_ = 0, rate_ = 0;
};

uint32_t U32(const char* p) {
    auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<uint32_t>(u[3]) << 24);
}
uint16_t U16(const char* p) {
    auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(u[0] | (u[1] << 8));
}

// RIFF WAVE: integer PCM of 8, 16, 24 or 32 bits, or 32-bit float, 1 or 2 channels.
class WavStream : public PcmStream {
  public:
    bool Open(std::shared_ptr<const std::string> bytes, const std::string& name) {
        owner_ = std::move(bytes);
        const std::string& b = *owner_;
        size_t p = 12;
        bool haveFmt = false;
        while (p + 8 <= b.size()) {
            const char* id = b.data() + p;
            size_t len = U32(id + 4), body = p + 8, avail = b.size() - body;
            if (std::memcmp(id, "fmt ", 4) == 0) {
                if (len < 16 || len > avail) break;
                int format = U16(id + 8);
                channels_ = U16(id + 10);
                rate_ = static_cast<int>(std::min<uint32_t>(U32(id + 12), 1u << 30));
                bits_ = U16(id + 22);
                if (format == 0xFFFE && len >= 26) format = U16(id + 8 + 24);  // the sub-format's tag
                isFloat_ = format == 3;
                if (!(format == 1 || (format == 3 && bits_ == 32))) {
                    Log("sound: %s is a WAV file of format %d / %d bits, not played", name.c_str(), format,
                        bits_);
                    return false;
                }
                haveFmt = true;
            } else if (std::memcmp(id, "data", 4) == 0) {
                if (!haveFmt) break;
                if (len > avail) {
                    Log("sound: %s is cut short (%zu of %zu bytes of sound); what is there plays",
                        name.c_str(), avail, len);
                    len = avail;
                }
                data_ = b.data() + body;
                size_ = len;
                break;
            }
            if (len > avail) break;
            p = body + len + (len & 1);
        }
        if (!haveFmt || !data_) {
            Log("sound: %s is not a readable WAV file", name.c_str());
            return false;
        }
        if (channels_ < 1 || channels_ > 2 || !RateOk(rate_) ||
            (bits_ != 8 && bits_ != 16 && bits_ != 24 && bits_ != 32)) {
            Log("sound: %s has %d channels of %d bits at %d Hz; only 1 or 2 channels at %d to %d Hz are "
                "played",
                name.c_str(), channels_, bits_, rate_, mix::kMinRate, mix::kMaxRate);
            return false;
        }
        frameBytes_ = static_cast<size_t>(channels_) * (bits_ / 8);
        frames_ = size_ / frameBytes_;
        return true;
    }
    int Rate() const override { return rate_; }
    int Channels() const override { return channels_; }
    long Read(float* out, long frames) override {
        long n = static_cast<long>(std::min<size_t>(static_cast<size_t>(frames), frames_ - next_));
        const char* p = data_ + next_ * frameBytes_;
        for (long i = 0; i < n * channels_; ++i) {
            const auto* u = reinterpret_cast<const unsigned char*>(p);
            float v = 0;
            switch (bits_) {
                case 8:
                    v = (static_cast<int>(u[0]) - 128) / 128.0f;
                    break;
                case 16:
                    v = static_cast<int16_t>(U16(p)) / 32768.0f;
                    break;
                case 24:
                    v = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(u[0]) << 8 |
                                                                u[1] << 16 |
                                                                static_cast<uint32_t>(u[2]) << 24) /
                                           2147483648.0);
                    break;
                default:
                    if (isFloat_) {
                        uint32_t w = U32(p);
                        std::memcpy(&v, &w, 4);
                        if (!(v >= -4.0f && v <= 4.0f)) v = 0;  // NaN, infinities and wild values
                    } else {
                        v = static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
                    }
                    break;
            }
            out[i] = v;
            p += bits_ / 8;
        }
        next_ += static_cast<size_t>(n);
        return n;
    }
    bool Rewind() override {
        next_ = 0;
        return true;
    }

  private:
    std::shared_ptr<const std::string> owner_;
    const char* data_ = nullptr;
    size_t size_ = 0, frames_ = 0, next_ = 0, frameBytes_ = 1;
    int channels_ = 0, rate_ = 0, bits_ = 0;
    bool isFloat_ = false;
};

}  // namespace

std::unique_ptr<PcmStream> OpenSoundStream(std::shared_ptr<const std::string> bytes,
                                           const std::string& name) {
    if (!bytes) return nullptr;
    const std::string& b = *bytes;
    if (b.size() >= 4 && b.compare(0, 4, "OggS") == 0) {
        auto s = std::make_unique<OggStream>();
        if (s->Open(std::move(bytes), name)) return s;
        return nullptr;
    }
    if (b.size() >= 12 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WAVE") == 0) {
        auto s = std::make_unique<WavStream>();
        if (s->Open(std::move(bytes), name)) return s;
        return nullptr;
    }
    Log("sound: %s is neither an OGG Vorbis nor a WAV file", name.c_str());
    return nullptr;
}

std::optional<Pcm> DecodeSound(const std::string& bytes, const std::string& name) {
    // The stream reads the caller's bytes in place; they outlive it.
    std::shared_ptr<const std::string> view(&bytes, [](const std::string*) {});
    std::unique_ptr<PcmStream> s = OpenSoundStream(view, name);
    if (!s) return std::nullopt;
    Pcm pcm;
    pcm.rate = s->Rate();
    pcm.channels = s->Channels();
    const size_t limit = static_cast<size_t>(mix::kMaxEffectSeconds * pcm.rate);
    const long chunk = 4096;
    size_t frames = 0;
    for (;;) {
        long want = static_cast<long>(std::min<size_t>(chunk, limit - frames));
        if (want == 0) {
            float probe[2];
            if (s->Read(probe, 1) > 0)
                Log("sound: %s is longer than %.0f s; the rest is cut", name.c_str(), mix::kMaxEffectSeconds);
            break;
        }
        pcm.samples.resize((frames + static_cast<size_t>(want)) * static_cast<size_t>(pcm.channels));
        long n = s->Read(pcm.samples.data() + frames * static_cast<size_t>(pcm.channels), want);
        if (n < 0) {
            Log("sound: %s is damaged inside its sound data; not played", name.c_str());
            return std::nullopt;
        }
        frames += static_cast<size_t>(n);
        if (n == 0) break;
    }
    pcm.samples.resize(frames * static_cast<size_t>(pcm.channels));
    pcm.samples.shrink_to_fit();
    if (frames == 0) {
        Log("sound: %s holds no sound", name.c_str());
        return std::nullopt;
    }
    return pcm;
}

}  // namespace gx
