/*
 * Keeps the list of destroy functions behind the singletons and runs them in teardown order.
 * GSingleton adds an entry when it creates an object and removes it on destruction; DestroyAll()
 * picks the lowest entry again on each pass until none is left.
 */
#include "Common/GSingleton.h"

#include <algorithm>
#include <vector>

namespace {

struct Entry {
    int order;
    unsigned long seq;
    GSingletonRegistry::DestroyFn destroy;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

unsigned long g_seq = 0;
bool g_tornDown = false;

}  // namespace

void GSingletonRegistry::Add(int order, DestroyFn destroy) {
    Entries().push_back({order, g_seq++, destroy});
}

void GSingletonRegistry::Remove(DestroyFn destroy) {
    auto& e = Entries();
    e.erase(std::remove_if(e.begin(), e.end(), [destroy](const Entry& x) { return x.destroy == destroy; }),
            e.end());
}

void GSingletonRegistry::DestroyAll() {
    // A destructor may create or destroy other singletons; take the next one each time.
    for (;;) {
        auto& e = Entries();
        if (e.empty()) break;
        auto it = std::min_element(e.begin(), e.end(), [](const Entry& a, const Entry& b) {
            // Equal orders go by age, so the singleton created first is destroyed first.
            return a.order != b.order ? a.order < b.order : a.seq < b.seq;
        });
        DestroyFn fn = it->destroy;
        // The entry goes before the call, because fn may add or remove entries and leave the
        // iterator invalid.
        e.erase(it);
        fn();
    }
}

int GSingletonRegistry::Count() {
    return static_cast<int>(Entries().size());
}

bool GSingletonRegistry::TornDown() {
    return g_tornDown;
}

void GSingletonRegistry::SetTornDown(bool on) {
    g_tornDown = on;
}

void GSingletonRegistry::ResetForTests() {
    DestroyAll();
    g_tornDown = false;
}
