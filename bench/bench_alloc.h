// Heap allocations counted at every entry of the C library's heap: malloc, calloc, realloc and the
// aligned ones (operator new ends there too, so the engine's and the standard library's allocations are
// included). One counter for the whole benchmark program.
#pragma once

namespace bench {

void CountMallocs(bool on);
long Mallocs();  // since the last CountMallocs(true)
// While on, each counted allocation's call stack is looked at: one whose first caller past the C and C++
// runtimes lies in another shared library (a GL driver, say) counts as foreign as well. Slow: for
// counting runs, not timed ones. SKYBOLT_ALLOC_TRACE=1 in the environment prints every counted
// allocation's call stack on stderr (to find who allocates).
void SplitByCaller(bool on);
long ForeignMallocs();  // the foreign share of Mallocs()

// Counts from construction to Stop().
struct Count {
    Count() { CountMallocs(true); }
    long Stop() {
        CountMallocs(false);
        return Mallocs();
    }
};

}  // namespace bench
