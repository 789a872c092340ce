// Small blocks of memory kept for reuse, for the containers that are made and dropped all game long
// (a node's list of kids, an enemy's path): a block that is given back waits in a list by its size and
// is handed to the next request of that size, so once the game has reached its busiest moment they
// stop asking the heap. (The objects themselves stay on the heap: reused blocks lie scattered, and a
// frame that walks thousands of objects made in them runs markedly slower.) Blocks are never returned
// to the heap. Under AddressSanitizer every request goes to the heap (and nothing waits), so a use of
// memory that was given back is still caught.
#pragma once

#include <cstddef>

namespace gx {

namespace blocks {
constexpr size_t kLargest = 2048;  // bigger requests go to the heap and back to it
constexpr size_t kStep = 16;       // sizes are kept in steps of this many bytes (and aligned to it)
void* Take(size_t bytes);          // like operator new: never null (std::bad_alloc when the heap is out)
void Give(void* p, size_t bytes);  // `bytes` as it was taken; null is ignored
size_t Waiting();                  // blocks given back and not yet taken again
bool Kept();                       // false in builds where every request goes to the heap
}  // namespace blocks

// A standard allocator over the kept blocks (for containers that grow and shrink all game long).
template <class T>
struct KeptAlloc {
    static_assert(alignof(T) <= blocks::kStep, "the kept blocks are aligned to 16 bytes");
    using value_type = T;
    KeptAlloc() = default;
    template <class U>
    KeptAlloc(const KeptAlloc<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(blocks::Take(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { blocks::Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const KeptAlloc<U>&) const {
        return true;
    }
};

}  // namespace gx
