// Engine internals shared between the core's source files (not part of the public interface).
#pragma once

#include <cstdint>
#include <string>

namespace gx::detail {

// One counter for arrival order of attached kids, one for recency (attach or hidden→shown).
uint64_t NextArrival();
uint64_t NextRecency();
uint64_t NextWorldStamp();  // the stamp of each newly computed world matrix

// Bumped whenever what a name resolves to may have changed (root, search paths, virtual files).
uint64_t AssetsGeneration();

// Uniform in [0, 1) from the engine's own generator (same sequence on every platform).
double Unit();
// Uniform in [-1, 1).
inline double Signed() {
    return Unit() * 2.0 - 1.0;
}

// Counts UTF-8 code points (bytes that are not continuation bytes).
size_t CodePoints(const std::string& s);

// The folder-less last part of a path, and the same without its extension.
std::string BaseName(const std::string& path);
std::string StemOf(const std::string& path);

}  // namespace gx::detail
