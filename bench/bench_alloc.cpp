/*
 * Replaces malloc program-wide with a version that forwards to glibc's __libc_malloc and counts
 * calls while counting is switched on.
 */
#include "bench_alloc.h"

#include <cstddef>

extern "C" void* __libc_malloc(size_t n);

namespace {
long g_mallocs = 0;
bool g_countMallocs = false;
}  // namespace

extern "C" void* malloc(size_t n) noexcept {
    if (g_countMallocs) ++g_mallocs;
    return __libc_malloc(n);
}

namespace bench {

void CountMallocs(bool on) {
    if (on) g_mallocs = 0;
    g_countMallocs = on;
}

long Mallocs() {
    return g_mallocs;
}

}  // namespace bench
