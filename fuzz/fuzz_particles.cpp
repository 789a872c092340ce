// Particles: the particle description reader, then one emitter run for two seconds.
#include "fuzz_common.h"
#include "gx/draw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    fuzz::Serve("fuzz.plist", data, size);
    gx::Assets::PutVirtual("Common/Particle/Fire.png", fuzz::TinyPng());
    if (gx::Sparks* s = gx::Sparks::Create("fuzz.plist")) {
        gx::Ptr<gx::Sparks> keep(s);
        uint8_t rgba[4];
        for (int i = 0; i < 120; ++i) {
            s->SelfUpdate(1.0f / 60);
            // Colours are read after each step, so ColorAt meets the sparks at many different
            // ages.
            for (const gx::Spark& k : s->Live()) s->ColorAt(k, rgba);
        }
        (void)s->Finished();
    }
    // The inner scope has closed, so this function's own hold on the emitter has ended before the
    // drain and purge run.
    fuzz::Drain();
    gx::ImageStore::Purge();
    return 0;
}
