// A generation-checked name of a battle effect.
#pragma once

#include <cstdint>

// Names one effect of the effect manager: a slot and the slot's generation at the time. Once the effect
// is gone (or its slot holds another), the manager resolves it to null.
struct GEffectHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0: names nothing
    bool operator==(const GEffectHandle&) const = default;
};
