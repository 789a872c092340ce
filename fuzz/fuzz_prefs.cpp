// The settings file: decoding, and what decodes must encode and decode back to the same values.
#include "fuzz_common.h"
#include "gx/data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::map<std::string, std::string> values;
    if (!gx::Prefs::Decode(fuzz::Bytes(data, size), values)) return 0;
    std::map<std::string, std::string> again;
    if (!gx::Prefs::Decode(gx::Prefs::Encode(values), again) || again != values) __builtin_trap();
    return 0;
}
