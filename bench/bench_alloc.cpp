#include "bench_alloc.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

// Every way into the C library's heap is counted: malloc (operator new ends there), calloc, realloc
// (each call, whether it moves the block or not) and the aligned ones (aligned operator new ends in
// aligned_alloc). The counter is atomic: the GL driver allocates from threads of its own.
extern "C" {
void* __libc_malloc(size_t n);
void* __libc_calloc(size_t count, size_t n);
void* __libc_realloc(void* p, size_t n);
void* __libc_memalign(size_t align, size_t n);
}

namespace {
std::atomic<long> g_mallocs{0};
std::atomic<bool> g_countMallocs{false};
void Note() {
    if (g_countMallocs.load(std::memory_order_relaxed)) g_mallocs.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" void* malloc(size_t n) noexcept {
    Note();
    return __libc_malloc(n);
}

extern "C" void* calloc(size_t count, size_t n) noexcept {
    Note();
    return __libc_calloc(count, n);
}

extern "C" void* realloc(void* p, size_t n) noexcept {
    Note();
    return __libc_realloc(p, n);
}

extern "C" void* memalign(size_t align, size_t n) noexcept {
    Note();
    return __libc_memalign(align, n);
}

extern "C" void* aligned_alloc(size_t align, size_t n) noexcept {
    Note();
    return __libc_memalign(align, n);
}

extern "C" int posix_memalign(void** out, size_t align, size_t n) noexcept {
    Note();
    if (align == 0 || (align & (align - 1)) != 0 || align % sizeof(void*) != 0) return EINVAL;
    void* p = __libc_memalign(align, n);
    if (!p && n != 0) return ENOMEM;
    *out = p;
    return 0;
}

namespace bench {

void CountMallocs(bool on) {
    if (on) g_mallocs.store(0, std::memory_order_relaxed);
    g_countMallocs.store(on, std::memory_order_relaxed);
}

long Mallocs() {
    return g_mallocs.load(std::memory_order_relaxed);
}

}  // namespace bench
