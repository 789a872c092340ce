// Stage maps: the TMX reader (and the XML parser under it).
#include "fuzz_common.h"
#include "gx/data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    auto map = gx::TmxMap::Parse(fuzz::Bytes(data, size));
    if (map) {
        (void)map->Width();
        (void)map->Height();
        if (const gx::TmxGroup* g = map->Group("Object1"))
            for (const auto& o : g->objects)
                for (const auto& kv : o) (void)kv;
    }
    return 0;
}
