// The event-driven XML parser that every XML reader (maps, sheets, the animation pack) stands on.
#include "fuzz_common.h"
#include "gx/data.h"

namespace {
struct Sink : gx::XmlSink {
    size_t depth = 0, bytes = 0;
    void OnOpen(const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& attrs) override {
        ++depth;
        bytes += name.size() + attrs.size();
    }
    void OnClose(const std::string&) override {
        if (depth == 0) __builtin_trap();  // more closes than opens
        --depth;
    }
    void OnText(const char* chars, int len) override {
        if (len < 0 || (len > 0 && !chars)) __builtin_trap();
        bytes += static_cast<size_t>(len);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    Sink sink;
    gx::XmlStream::ParseText(fuzz::Bytes(data, size), sink);
    return 0;
}
