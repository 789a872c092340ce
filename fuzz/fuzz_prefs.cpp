// The settings file: decoding, and what decodes must encode and decode back to the same values; the
// tolerant reader of damaged files, whose findings must make a file that decodes to them.
#include "fuzz_common.h"
#include "gx/data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const std::string bytes = fuzz::Bytes(data, size);
    std::map<std::string, std::string> salvaged = gx::Prefs::Salvage(bytes), back;
    if (!gx::Prefs::Decode(gx::Prefs::Encode(salvaged), back) || back != salvaged) __builtin_trap();
    std::map<std::string, std::string> values;
    if (!gx::Prefs::Decode(bytes, values)) return 0;
    std::map<std::string, std::string> again;
    if (!gx::Prefs::Decode(gx::Prefs::Encode(values), again) || again != values) __builtin_trap();
    return 0;
}
