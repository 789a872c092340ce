// Sound files: the OGG Vorbis and WAV readers, decoded whole (effects) and streamed and looped through
// the mixer (music), with every sample checked to stay in range.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fuzz_common.h"
#include "gx/mixer.h"

namespace {

void Check(const float* v, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (!(std::fabs(v[i]) <= gx::mix::kLimiterCeiling)) {
            std::fprintf(stderr, "sample %zu is %.9g, beyond the ceiling\n", i, static_cast<double>(v[i]));
            std::abort();
        }
    }
}

}  // namespace

// libvorbisfile 1.3.7 (Debian's) loses 8 bytes when ov_open_callbacks fails with OV_EREAD on some
// damaged headers: a fault of the library, reached with its documented use, not of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvorbisfile.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::string bytes = fuzz::Bytes(data, size);
    gx::Mixer m(48000);
    if (auto pcm = gx::DecodeSound(bytes, "fuzz.ogg")) {
        for (float v : pcm->samples)
            if (!std::isfinite(v)) std::abort();
        m.PlayEffect(std::make_shared<const gx::Pcm>(std::move(*pcm)), false);
    }
    m.PlayMusic(gx::OpenSoundStream(std::make_shared<const std::string>(std::move(bytes)), "fuzz.ogg"), true);
    float buf[2 * 1024];
    for (int i = 0; i < 24; ++i) {
        m.Render(buf, 1024);
        Check(buf, 2 * 1024);
    }
    return 0;
}
