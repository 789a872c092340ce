// Skeletal animations: the puppet reader, then every clip played through to its end.
#include "fuzz_common.h"
#include "gx/puppet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    auto pd = gx::PuppetData::Parse("fuzz", fuzz::Bytes(data, size));
    if (!pd) return 0;
    gx::PuppetStore::Put("fuzz", pd);
    if (gx::Puppet* p = gx::Puppet::Create("fuzz")) {
        gx::Ptr<gx::Puppet> keep(p);
        int clips = p->ClipCount();
        for (int c = 0; c < clips && c < 8; ++c) {
            p->PlayIndex(c, false);
            int frames = p->ClipFrames(c);
            // Two steps more than the clip's frame count, with that count capped at 600: 10 frames
            // give 12 steps, 5000 give 602, and a negative count gives one.
            int steps = frames < 0 ? 1 : (frames > 600 ? 600 : frames) + 2;
            for (int i = 0; i < steps; ++i) p->SelfUpdate(1.0f / 60);
            (void)p->CurrentPose();
            p->JumpToFrame(frames / 2);
        }
    }
    // Draining follows the inner scope, so keep has let go of the puppet before the store is
    // purged.
    fuzz::Drain();
    gx::PuppetStore::Purge();
    return 0;
}
