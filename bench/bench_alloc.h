// Heap allocations counted at malloc (operator new ends up there too, so the engine's and the standard
// library's allocations are included). One counter for the whole benchmark program.
#pragma once

namespace bench {

void CountMallocs(bool on);
long Mallocs();  // since the last CountMallocs(true)

// Counts from construction to Stop().
struct Count {
    Count() { CountMallocs(true); }
    long Stop() {
        CountMallocs(false);
        return Mallocs();
    }
};

}  // namespace bench
