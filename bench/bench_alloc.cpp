#include "bench_alloc.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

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
std::atomic<long> g_foreign{0};
std::atomic<bool> g_split{false};
const void* g_ours[3] = {};  // load addresses of this program, the C++ runtime and the C library
// SKYBOLT_ALLOC_TRACE=1 prints the call stack of every counted allocation on stderr (to find who allocates).
thread_local bool t_inTrace = false;
bool TraceOn() {
    static const bool on = [] {
        const char* v = std::getenv("SKYBOLT_ALLOC_TRACE");
        return v && *v == '1';
    }();
    return on;
}
const void* BaseOf(const void* address) {
    Dl_info info{};
    return dladdr(address, &info) ? info.dli_fbase : nullptr;
}
// The first caller past the C and C++ runtimes decides: this program, or a library (the GL driver's
// own threads never reach this program at all). Frames 0 and 1 are Note and the allocator's entry.
bool Foreign() {
    void* frames[64];
    const int n = backtrace(frames, 64);
    for (int i = 2; i < n; ++i) {
        const void* base = BaseOf(frames[i]);
        if (base == g_ours[0]) return false;
        if (base != g_ours[1] && base != g_ours[2]) return true;
    }
    return true;
}
[[gnu::noinline]] void Note() {
    if (!g_countMallocs.load(std::memory_order_relaxed)) return;
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    if (t_inTrace) return;
    if (g_split.load(std::memory_order_relaxed)) {
        t_inTrace = true;
        if (Foreign()) g_foreign.fetch_add(1, std::memory_order_relaxed);
        t_inTrace = false;
    }
    if (!TraceOn()) return;
    t_inTrace = true;
    void* frames[24];
    int n = backtrace(frames, 24);
    static const char kSep[] = "--- allocation\n";
    (void)!write(2, kSep, sizeof kSep - 1);
    backtrace_symbols_fd(frames, n, 2);
    t_inTrace = false;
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

void SplitByCaller(bool on) {
    if (on && !g_ours[0]) {
        void* frames[2];
        (void)backtrace(frames, 2);  // the unwinder loads on its first use
        g_ours[0] = BaseOf(reinterpret_cast<const void*>(&SplitByCaller));
        g_ours[1] = BaseOf(reinterpret_cast<const void*>(&std::terminate));
        g_ours[2] = BaseOf(reinterpret_cast<const void*>(&fopen));
    }
    g_split.store(on, std::memory_order_relaxed);
    if (TraceOn()) std::fprintf(stderr, "--- split by caller %s\n", on ? "on" : "off");
}

long ForeignMallocs() {
    return g_foreign.load(std::memory_order_relaxed);
}

void CountMallocs(bool on) {
    if (on && TraceOn()) {  // the unwinder loads and allocates on its first use: before counting starts
        static const bool primed = [] {
            void* frames[2];
            return backtrace(frames, 2) > 0;
        }();
        (void)primed;
    }
    if (on) {
        g_mallocs.store(0, std::memory_order_relaxed);
        g_foreign.store(0, std::memory_order_relaxed);
    }
    g_countMallocs.store(on, std::memory_order_relaxed);
}

long Mallocs() {
    return g_mallocs.load(std::memory_order_relaxed);
}

}  // namespace bench
