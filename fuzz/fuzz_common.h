// Shared set-up of the fuzz targets: a quiet log, an asset root that exists only in memory, and a
// helper that serves the fuzzer's bytes as a file of that root.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gx/assets.h"
#include "gx/core.h"
#include "gx/runner.h"

namespace fuzz {

// The smallest PNG header the image store accepts (signature, IHDR, 4 × 4 pixels).
inline std::string TinyPng() {
    static const unsigned char b[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0,
                                      13,   'I', 'H', 'D', 'R',  0,    0,    0,    4, 0, 0,
                                      0,    4,   8,   6,   0,    0,    0,    0,    0, 0, 0};
    return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

// Once per process: log lines go nowhere (the readers log every refusal), assets live in memory.
inline void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    gx::SetLogToStderr(false);
    gx::SetLogSink([](const std::string&) {});
    gx::Assets::SetRoot("/nonexistent-fuzz-root");
    gx::Assets::SetSearchPaths({});
}

inline std::string Bytes(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Serves `bytes` as the asset `name` (replacing whatever the last input left there).
inline void Serve(const std::string& name, const uint8_t* data, size_t size) {
    gx::Assets::ClearVirtual();
    gx::Assets::PutVirtual(name, Bytes(data, size));
}

// Lets go of everything made from one input (deferred releases run at the end of a frame).
inline void Drain() {
    gx::DeferPool::Drain();
}

}  // namespace fuzz
