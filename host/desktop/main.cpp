// skybolt: the desktop program. A 480×800 window (resizable, F11 fullscreen), or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "content_folder.h"
#include "host_run.h"
#include "options.h"

// A parse error exits with 2, the code RunHost also uses for a failed set-up, and the version wins
// when help is asked for too. The program's path must be filled in before RunHost, which looks for
// content beside it.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    skybolt::desktop::HostOptions opts;
    std::string error;
    if (!skybolt::desktop::ParseOptions(args, opts, error)) {
        std::fprintf(stderr, "skybolt: %s\n", error.c_str());
        return 2;
    }
    if (opts.version) {
        std::printf("skybolt %s\n", SKYBOLT_VERSION);
        return 0;
    }
    if (opts.help) {
        std::fputs(skybolt::desktop::UsageText().c_str(), stdout);
        return 0;
    }
    opts.program = skybolt::desktop::ProgramPath(argc > 0 ? argv[0] : nullptr);
    return skybolt::desktop::RunHost(opts);
}
