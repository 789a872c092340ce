// Heap allocations counted at every entry of the C library's heap: malloc, calloc, realloc and the
// aligned ones (operator new ends there too, so the engine's and the standard library's allocations are
// included). One counter for the whole benchmark program.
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
