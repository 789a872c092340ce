#include "gx/blocks.h"

#include <mutex>
#include <new>

// Under AddressSanitizer every block goes to the heap and back: a use of memory that was given back is
// then caught however soon it would have been reused.
#if defined(__SANITIZE_ADDRESS__)
#define GX_BLOCKS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GX_BLOCKS_FROM_HEAP 1
#endif
#endif

namespace gx::blocks {

namespace {

constexpr size_t kClasses = kLargest / kStep;
#if defined(GX_BLOCKS_FROM_HEAP)
constexpr bool kFromHeap = true;
#else
constexpr bool kFromHeap = false;
#endif

// One list per size class, linked through the first word of each waiting block. The scene is changed
// on the game's thread; the lock is for the rare container used elsewhere.
struct Lists {
    std::mutex lock;
    void* head[kClasses] = {};
    size_t waiting = 0;
};

Lists& TheLists() {
    static auto* lists = new Lists();  // never destroyed: containers may go after static destructors ran
    return *lists;
}

size_t ClassOf(size_t bytes) {
    return (bytes + kStep - 1) / kStep - 1;
}

}  // namespace

void* Take(size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest || kFromHeap) return ::operator new(bytes);
    const size_t c = ClassOf(bytes);
    {
        Lists& l = TheLists();
        std::lock_guard<std::mutex> hold(l.lock);
        if (void* p = l.head[c]) {
            l.head[c] = *static_cast<void**>(p);
            --l.waiting;
            return p;
        }
    }
    return ::operator new((c + 1) * kStep);
}

void Give(void* p, size_t bytes) {
    if (!p) return;
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest || kFromHeap) {
        ::operator delete(p);
        return;
    }
    const size_t c = ClassOf(bytes);
    Lists& l = TheLists();
    std::lock_guard<std::mutex> hold(l.lock);
    *static_cast<void**>(p) = l.head[c];
    l.head[c] = p;
    ++l.waiting;
}

size_t Waiting() {
    Lists& l = TheLists();
    std::lock_guard<std::mutex> hold(l.lock);
    return l.waiting;
}

bool Kept() {
    return !kFromHeap;
}

}  // namespace gx::blocks
