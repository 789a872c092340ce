// Reference counting, the end-of-frame release pool, the log and the engine's own generator.
#include "gx/core.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace gx {

namespace {

std::vector<Counted*>& Pool() {
    static std::vector<Counted*> pool;
    return pool;
}

struct LogState {
    std::function<void(const std::string&)> sink;
    bool toStderr = false;
    int depth = 0;  // a sink that logs does not recurse into itself
};

LogState& TheLog() {
    static LogState s;
    return s;
}

}  // namespace

void Counted::Release() {
    if (--refs_ == 0) delete this;
}

Counted* Counted::Defer() {
    Pool().push_back(this);
    return this;
}

void DeferPool::Drain() {
    // Releasing may defer more objects (a destructor making something); drain until quiet. The two
    // buffers trade places and keep their room, so a frame that made objects allocates nothing here.
    static std::vector<Counted*> batch;
    static bool draining = false;
    if (draining) return;  // the outer drain reaches what a release deferred
    draining = true;
    auto& pool = Pool();
    while (!pool.empty()) {
        batch.swap(pool);
        for (Counted* c : batch) c->Release();
        batch.clear();
    }
    draining = false;
}

size_t DeferPool::Pending() {
    return Pool().size();
}

void Log(const char* fmt, ...) {
    char small[512];
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    if (n < 0) {
        va_end(copy);
        LogLine(fmt);
        return;
    }
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(copy);
        LogLine(std::string(small, static_cast<size_t>(n)));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, copy);
    va_end(copy);
    big.resize(static_cast<size_t>(n));
    LogLine(big);
}

void LogLine(const std::string& line) {
    LogState& s = TheLog();
    if (s.toStderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.sink && s.depth == 0) {
        ++s.depth;
        auto sink = s.sink;  // the sink may replace itself while it runs
        sink(line);
        --s.depth;
    }
}

void SetLogSink(std::function<void(const std::string&)> sink) {
    TheLog().sink = std::move(sink);
}

void SetLogToStderr(bool on) {
    TheLog().toStderr = on;
}

std::mt19937& EngineRandom() {
    static std::mt19937 gen(0x5eed1234u);
    return gen;
}

}  // namespace gx
