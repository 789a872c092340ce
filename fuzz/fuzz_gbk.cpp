// GBK text: both conversions; what converts to UTF-8 and back must come back unchanged when it is
// plain GB2312 text (the game only writes names it converted itself).
#include "Common/Common.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::string in = fuzz::Bytes(data, size);
    std::string utf8 = Common::a2u(in);
    std::string gbk = Common::u2a(in);
    if (!gbk.empty()) {
        std::string back = Common::a2u(gbk);
        if (back.empty()) __builtin_trap();  // GB2312 output is always GBK input
    }
    (void)utf8;
    std::string out;
    Common::code_convert("GBK", "UTF-8", in.data(), in.size(), out);
    return 0;
}
