// skybolt: the desktop program. A 480×800 window (resizable, F11 fullscreen), or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "host_run.h"
#include "options.h"

// Turns the command line into options and starts the run with them. Bad options exit with 2 and a
// message on stderr; help prints to stdout and exits with 0 without running.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    skybolt::desktop::HostOptions opts;
    std::string error;
    if (!skybolt::desktop::ParseOptions(args, opts, error)) {
        std::fprintf(stderr, "skybolt: %s\n", error.c_str());
        return 2;
    }
    if (opts.help) {
        std::fputs(skybolt::desktop::UsageText().c_str(), stdout);
        return 0;
    }
    return skybolt::desktop::RunHost(opts);
}
