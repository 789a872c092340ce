// UI layouts: the layout reader, a copy of the tree, and every clip of the file played once.
#include "fuzz_common.h"
#include "gx/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    fuzz::Serve("fuzz_1.ExportJson", data, size);
    gx::Assets::PutVirtual("fuzz.png", fuzz::TinyPng());
    if (gx::Control* root = gx::LayoutLoader::Load("fuzz_1.ExportJson")) {
        gx::Ptr<gx::Control> keep(root);
        gx::Ptr<gx::Control> copy(root->Clone());
        for (const char* clip : {"start", "end", "show", ""}) gx::LayoutClips::Play("fuzz_1", clip);
        (void)root->Find("label");
    }
    fuzz::Drain();
    gx::LayoutLoader::Purge();
    gx::LayoutClips::Purge();
    return 0;
}
