// Font files: FreeType through the GL ES backend's glyph cache (open, measure, rasterise into the
// atlas) at a few sizes, Latin and CJK code points.
#include "fuzz_common.h"
#include "gles/glyphs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    fuzz::Serve("fuzz.ttf", data, size);
    gx::gles::Glyphs glyphs;
    int face = glyphs.FaceFor("fuzz.ttf");
    (void)glyphs.Measure("Skybolt 天空之箭\n0123", "fuzz.ttf", 28);
    if (face >= 0)
        for (int px : {12, 63, 160})
            for (uint32_t cp : {0x41u, 0x67u, 0x5929u, 0xFFFDu}) (void)glyphs.Get(face, px, cp);
    return 0;
}
