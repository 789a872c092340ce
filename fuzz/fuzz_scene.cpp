// Scene files: the scene reader, with a valid layout and puppet beside it so that components load.
#include "fuzz_common.h"
#include "gx/puppet.h"
#include "gx/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    fuzz::Serve("Scene/scene_fuzz.json", data, size);
    gx::Assets::PutVirtual(
        "Scene/layer_fuzz_1.ExportJson",
        R"({"kind":"layout","size":[480,800],"root":{"kind":"pane","name":"layer_fuzz"}})");
    gx::Assets::PutVirtual("Scene/ui_fuzz.ExportJson",
                           R"({"kind":"puppet","bones":[{"name":"b"}],"clips":[{"name":"c","frames":4}]})");
    if (gx::Visual* v = gx::SceneLoader::Load("Scene/scene_fuzz.json")) {
        gx::Ptr<gx::Visual> keep(v);
        (void)v->Kids();
    }
    fuzz::Drain();
    gx::SceneLoader::Purge();
    gx::LayoutLoader::Purge();
    gx::PuppetStore::Purge();
    return 0;
}
