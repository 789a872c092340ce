// Sound files: OGG Vorbis through libvorbisfile and RIFF WAV, decoded from bytes in memory, as a
// stream (music) or whole (effects). Every refusal logs one line naming the file.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "gx/core.h"
#include "gx/mixer.h"

namespace gx {
namespace {

// A decoded sample as the mixer takes it: damaged data can decode to NaN, infinities or wild values.
float Sane(float v) {
    // A NaN fails both comparisons and so becomes silence too. A value out of range is dropped to
    // 0, not clamped: 3.5 stays 3.5, while 5.0 gives 0.
    return v >= -4.0f && v <= 4.0f ? v : 0.0f;
}

// Takes a long because libvorbisfile reports its rate as one; the WAV rate, an int, widens to it.
bool RateOk(long rate) {
    return rate >= mix::kMinRate && rate <= mix::kMaxRate;
}

// The bytes of a file as libvorbisfile's callbacks read them.
struct MemoryFile {
    // Keeps the bytes alive for as long as the decoder may call back for more of them; data points
    // into this string.
    std::shared_ptr<const std::string> owner;
    const char* data = nullptr;
    // size may be less than the owner's length, as only the leading plain pages are shown to the
    // decoder. pos never passes size: MemRead and MemSeek both keep to that.
    size_t size = 0, pos = 0;
};

// Follows fread: counts whole items and returns 0 at the end. With 10 bytes left and items of 4,
// it copies 8 bytes, returns 2 and leaves the last 2 unread.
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
    // Standing exactly at the end is allowed, as a seek to the end needs it. Anything beyond is
    // refused with the position unchanged, since a pos above size would make the subtraction in
    // MemRead wrap round.
    if (at < 0 || at > static_cast<ogg_int64_t>(m->size)) return -1;
    m->pos = static_cast<size_t>(at);
    return 0;
}

long MemTell(void* src) {
    return static_cast<long>(static_cast<MemoryFile*>(src)->pos);
}

// Little-endian whatever the processor, and read byte by byte because p may have any alignment.
// The top byte is widened first, as shifting it by 24 as an int could run into the sign bit.
uint32_t U32(const char* p) {
    auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<uint32_t>(u[3]) << 24);
}
uint16_t U16(const char* p) {
    auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(u[0] | (u[1] << 8));
}

// The CRC of an Ogg page (polynomial 0x04C11DB7, not reflected, starting from 0), over a page in parts.
uint32_t OggCrcMore(uint32_t c, const unsigned char* p, size_t n) {
    // Built on the first call and kept. Entry i is what the eight shift steps make of byte i
    // standing at the top of the register, so the loop below takes a whole byte at a time.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t v = i << 24;
            for (int k = 0; k < 8; ++k) v = (v & 0x80000000u) ? (v << 1) ^ 0x04C11DB7u : v << 1;
            t[i] = v;
        }
        return t;
    }();
    // The result can be passed back in as c to go on with the next part; the outcome is the same
    // as one call over all the parts joined.
    for (size_t i = 0; i < n; ++i) c = (c << 8) ^ table[((c >> 24) ^ p[i]) & 0xFF];
    return c;
}

// What the decoder is given of an Ogg file: its leading run of plain pages — one logical stream, pages
// one after another with nothing between them, every CRC right, numbered from 0 without a gap, the first
// page alone marked as the stream's beginning, nothing after the one marked as its end. The Ogg library's
// stream state can be driven into copying a negative length by pages of several streams mixed with
// damaged ones, so it never sees those. Returns the run's length in bytes; `why` says what ended it
// early ("" when the whole file is plain).
size_t PlainOggPrefix(const std::string& b, std::string& why) {
    const auto* d = reinterpret_cast<const unsigned char*>(b.data());
    size_t at = 0;
    uint32_t serial = 0, expect = 0;
    bool ended = false;
    why.clear();
    while (at < b.size()) {
        if (ended) {
            why = "data after the end of its stream at byte " + std::to_string(at);
            break;
        }
        // The length is tested first, so the fixed 27-byte header can be read without running past
        // the end. The byte after the "OggS" mark is the format version, and only 0 is accepted.
        if (b.size() - at < 27 || std::memcmp(d + at, "OggS", 4) != 0 || d[at + 4] != 0) {
            why = "no Ogg page at byte " + std::to_string(at);
            break;
        }
        const unsigned flags = d[at + 5];
        const uint32_t pageSerial = U32(b.data() + at + 14), seq = U32(b.data() + at + 18);
        const uint32_t crc = U32(b.data() + at + 22);
        const size_t segments = d[at + 26];
        size_t body = 0;
        // The body's length is the sum of the segment table: two entries of 255 and 10 give 265,
        // so the page is 27 + 2 + 265 = 294 bytes. If the table itself is cut off it is not read,
        // and the test below reports the page as cut short.
        if (b.size() - at - 27 >= segments)
            for (size_t i = 0; i < segments; ++i) body += d[at + 27 + i];
        const size_t len = 27 + segments + body;
        if (b.size() - at - 27 < segments || b.size() - at < len) {
            why = "a page cut short at byte " + std::to_string(at);
            break;
        }
        const std::array<unsigned char, 4> zero{};
        // The checksum is defined over the page with its own field set to zero, so bytes 22 to 25
        // are replaced by four zeros: 22 bytes before the field, the zeros, then everything from
        // byte 26 on.
        uint32_t c = OggCrcMore(0, d + at, 22);
        c = OggCrcMore(c, zero.data(), 4);
        c = OggCrcMore(c, d + at + 26, len - 26);
        const bool first = at == 0;
        if (first) serial = pageSerial;
        // The checksum comes first, as the other header fields mean nothing on a damaged page.
        // Only the first reason found is kept.
        if (c != crc)
            why = "a damaged page at byte " + std::to_string(at);
        else if (pageSerial != serial)
            why = "a second stream at byte " + std::to_string(at);
        else if (seq != expect)
            why = "pages out of order at byte " + std::to_string(at);
        else if (((flags & 2) != 0) != first)
            why = "a stream beginning at byte " + std::to_string(at);
        // Leaves before at moves on, so the returned length ends where the refused page begins and
        // takes in none of it.
        if (!why.empty()) break;
        ++expect;
        ended = (flags & 4) != 0;
        at += len;
    }
    return at;
}

// Decodes as it is read, so the compressed bytes must live as long as the stream. Open must
// succeed before Read or Rewind is called.
class OggStream : public PcmStream {
  public:
    ~OggStream() override {
        if (open_) ov_clear(&vf_);
    }
    bool Open(std::shared_ptr<const std::string> bytes, const std::string& name) {
        std::string damage;
        // Must run before bytes is moved from two lines below.
        const size_t plain = PlainOggPrefix(*bytes, damage);
        file_.owner = std::move(bytes);
        file_.data = file_.owner->data();
        // Hides the rest of the file from the decoder, also from seeks measured from the end.
        file_.size = plain;
        // No close function: the memory belongs to file_.owner, so ov_clear has nothing to close.
        ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
        // With no plain page at all the library is not called, and the error is set by hand.
        int err = plain > 0 ? ov_open_callbacks(&file_, &vf_, nullptr, 0, cb) : OV_ENOTVORBIS;
        if (err != 0) {
            Log("sound: %s is not a readable OGG Vorbis file (%s)", name.c_str(),
                damage.empty() ? ("error " + std::to_string(err)).c_str() : damage.c_str());
            return false;
        }
        if (!damage.empty())
            Log("sound: %s plays only up to byte %zu: %s", name.c_str(), plain, damage.c_str());
        // Set before the format is checked, so that a file refused below still has its decoder
        // freed by the destructor. When opening fails the library has already cleaned up after
        // itself, and open_ stays false.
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
    // Returns the frames written, fewer than asked only at the end or before a fault, 0 when
    // nothing is left and -1 on damage. ov_read_float may hand out less than it is asked for,
    // hence the loop.
    long Read(float* out, long frames) override {
        long got = 0;
        int holes = 0;
        while (got < frames) {
            float** pcm = nullptr;
            int link = 0;
            long n = ov_read_float(&vf_, &pcm, static_cast<int>(std::min<long>(frames - got, 4096)), &link);
            if (n == OV_HOLE) {
                // Counted afresh in each call: the 65th gap within one Read ends it with -1, even
                // if frames were already gathered.
                if (++holes > 64) return -1;  // a gap in the data: skip it, but not forever
                continue;
            }
            // Frames decoded before the error are still handed out; -1 is returned only when there
            // are none.
            if (n < 0) return got > 0 ? got : -1;
            if (n == 0) break;
            vorbis_info* vi = ov_info(&vf_, link);
            if (!vi || vi->channels != channels_ || vi->rate != rate_)
                return got > 0 ? got : -1;  // a new link
            // The library gives one array per channel, while out is interleaved: in stereo, frame
            // 3 of the right channel goes to out[7].
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels_; ++c) out[(got + i) * channels_ + c] = Sane(pcm[c][i]);
            got += n;
        }
        return got;
    }
    // If the seek by sample fails, going back to byte 0 of the file is tried instead.
    bool Rewind() override { return ov_pcm_seek(&vf_, 0) == 0 || ov_raw_seek(&vf_, 0) == 0; }

  private:
    MemoryFile file_;
    // Holds the address of file_ once opened, so the object must stay where it was made.
    OggVorbis_File vf_{};
    bool open_ = false;
    int channels_ = 0, rate_ = 0;
};

// RIFF WAVE: integer PCM of 8, 16, 24 or 32 bits, or 32-bit float, 1 or 2 channels.
class WavStream : public PcmStream {
  public:
    bool Open(std::shared_ptr<const std::string> bytes, const std::string& name) {
        owner_ = std::move(bytes);
        const std::string& b = *owner_;
        // Chunks start after the 12 bytes of "RIFF", size and "WAVE", which OpenSoundStream has
        // already checked to be there.
        size_t p = 12;
        bool haveFmt = false;
        while (p + 8 <= b.size()) {
            const char* id = b.data() + p;
            size_t len = U32(id + 4), body = p + 8, avail = b.size() - body;
            if (std::memcmp(id, "fmt ", 4) == 0) {
                // A format chunk has at least 16 bytes, and all of it must be present before its
                // fields are read.
                if (len < 16 || len > avail) break;
                int format = U16(id + 8);
                channels_ = U16(id + 10);
                // The cap keeps the cast to int from giving a negative rate.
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
                // Sound data ahead of the format chunk is not accepted; the file is then reported
                // as unreadable.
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
            // Chunks are padded to an even length: one of 5 bytes is followed by a filler byte, so
            // the next starts 6 bytes after the body.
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
        // Rounds down, so an incomplete last frame is dropped: 10 bytes of 16-bit stereo, 4 bytes
        // a frame, hold 2 frames. An empty data chunk gives 0 frames and still opens.
        frames_ = size_ / frameBytes_;
        return true;
    }
    int Rate() const override { return rate_; }
    int Channels() const override { return channels_; }
    long Read(float* out, long frames) override {
        // next_ never passes frames_, so the difference cannot wrap; at the end it is 0 and so is
        // the result.
        long n = static_cast<long>(std::min<size_t>(static_cast<size_t>(frames), frames_ - next_));
        const char* p = data_ + next_ * frameBytes_;
        for (long i = 0; i < n * channels_; ++i) {
            const auto* u = reinterpret_cast<const unsigned char*>(p);
            float v = 0;
            switch (bits_) {
                case 8:
                    // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1.0 and 255
                    // gives about 0.992.
                    v = (static_cast<int>(u[0]) - 128) / 128.0f;
                    break;
                case 16:
                    v = static_cast<int16_t>(U16(p)) / 32768.0f;
                    break;
                case 24:
                    // The three bytes go into the top of a 32-bit word, so the sample's sign bit
                    // lands in the word's sign bit. Bytes 00 00 80 become 0x80000000, which gives
                    // -1.0.
                    v = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(u[0]) << 8 |
                                                                u[1] << 16 |
                                                                static_cast<uint32_t>(u[2]) << 24) /
                                           2147483648.0);
                    break;
                default:
                    // Only 32-bit files get here, as Open refuses every other width. Float samples
                    // may hold anything, so they go through Sane; integer ones cannot leave -1 to
                    // 1.
                    if (isFloat_) {
                        uint32_t w = U32(p);
                        std::memcpy(&v, &w, 4);
                        v = Sane(v);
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

// Chosen by the leading bytes, not by the file's name. Returns null, with a line in the log, for a
// file that cannot be played; null bytes return null without one. The stream shares ownership of
// the bytes.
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
    // The limit is in frames, not samples, so mono and stereo are cut at the same length in time.
    const size_t limit = static_cast<size_t>(mix::kMaxEffectSeconds * pcm.rate);
    const long chunk = 4096;
    size_t frames = 0;
    for (;;) {
        // Shrinks as the limit comes near: with a limit of 10000 frames and full reads the sizes
        // are 4096, 4096, 1808 and then 0.
        long want = static_cast<long>(std::min<size_t>(chunk, limit - frames));
        if (want == 0) {
            // Reads one frame more to tell a sound that just fits from one that is cut. Two floats
            // are enough, as streams have at most 2 channels.
            float probe[2];
            if (s->Read(probe, 1) > 0)
                Log("sound: %s is longer than %.0f s; the rest is cut", name.c_str(), mix::kMaxEffectSeconds);
            break;
        }
        // Makes room for a full chunk behind the frames kept so far. After a short read the unused
        // tail is written over by the next one, and the resize after the loop removes what
        // remains.
        pcm.samples.resize((frames + static_cast<size_t>(want)) * static_cast<size_t>(pcm.channels));
        long n = s->Read(pcm.samples.data() + frames * static_cast<size_t>(pcm.channels), want);
        // An effect is refused as a whole, including the frames already decoded.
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
