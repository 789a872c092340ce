// Keeps what a test changes in the program's shared state from reaching the tests after it: the hook
// slots that other parts register at start-up (the asset root and search paths: support/assets_scope.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Common/GGameHooks.h"
#include "Layer/GScreenHelper.h"
#include "gx/assets.h"
#include "support/assets_scope.h"

// Saves every slot of a hook table and puts the saved ones back when it goes, whatever the test plugged
// in or emptied meanwhile. By default the slots start empty, as a unit test without those parts wants them.
template <class Slots, Slots& (*Live)()>
struct SlotsScope {
    enum Start { kEmpty, kAsTheyAre };
    explicit SlotsScope(Start start = kEmpty) : saved(Live()) {
        if (start == kEmpty) Live() = Slots{};
    }
    ~SlotsScope() { Restore(); }
    SlotsScope(const SlotsScope&) = delete;
    SlotsScope& operator=(const SlotsScope&) = delete;
    // Puts the saved slots back now (a fixture's TearDown may want them back before its own clean-up).
    void Restore() const { Live() = saved; }
    Slots saved;
};

using HooksScope = SlotsScope<GGameHooks, GameHooks>;
