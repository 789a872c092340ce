// PNG pictures: the decoder the GL ES backend uploads from, with a small picture budget so that
// headers claiming more are refused before any pixel memory is taken.
#include "fuzz_common.h"
#include "gx/gles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    gx::gles::Pixels px;
    std::string why;
    if (gx::gles::DecodePng(fuzz::Bytes(data, size), px, why, size_t{16} << 20)) {
        if (px.rgba.size() != static_cast<size_t>(px.w) * px.h * 4) __builtin_trap();
    }
    return 0;
}
