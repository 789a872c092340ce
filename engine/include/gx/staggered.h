// Arrays walked in step by one loop, each placed at an offset of its own within a 4 KiB page. Large
// blocks come page-aligned from the system, and arrays that all start at the same place in a page
// make the processor wait on false dependencies between the loads of one and the stores of another
// (4K aliasing): by layout luck, a tenth or more of such a loop's time.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace gx {

template <class T, std::size_t Lane>
struct StaggeredAlloc {
    static constexpr std::size_t kPage = 4096, kShift = (Lane % 8) * 512;  // eight lanes to a page
    using value_type = T;
    template <class U>
    struct rebind {
        using other = StaggeredAlloc<U, Lane>;
    };
    StaggeredAlloc() = default;
    template <class U>
    StaggeredAlloc(const StaggeredAlloc<U, Lane>&) {}
    T* allocate(std::size_t n) {
        auto* base = static_cast<char*>(::operator new(n * sizeof(T) + kShift, std::align_val_t(kPage)));
        return reinterpret_cast<T*>(base + kShift);
    }
    void deallocate(T* p, std::size_t) {
        ::operator delete(reinterpret_cast<char*>(p) - kShift, std::align_val_t(kPage));
    }
    template <class U>
    bool operator==(const StaggeredAlloc<U, Lane>&) const {
        return true;
    }
};

// A vector whose storage sits in lane `Lane` (0–7) of its pages.
template <class T, std::size_t Lane>
using StaggeredArray = std::vector<T, StaggeredAlloc<T, Lane>>;

}  // namespace gx
