// A save file's bytes damaged the way a failing disk does: one bit flipped, or the file cut short.
#pragma once

#include <random>
#include <string>

namespace test_support {

// Half the time one bit of a random byte flips, else the bytes end at a random length (never empty input).
inline std::string DamagedBytes(std::string bytes, std::mt19937& rng) {
    if (rng() % 2)
        bytes[rng() % bytes.size()] ^= static_cast<char>(1 << (rng() % 8));
    else
        bytes.resize(rng() % bytes.size());
    return bytes;
}

}  // namespace test_support
