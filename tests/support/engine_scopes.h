// Scopes for the engine's own program-wide state, for the test programs that do without the game: each
// puts its piece back when the test ends, a failed ASSERT included.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "gx/core.h"
#include "gx/runner.h"

// A fresh director at the start and at the end (scenes, timers, frame count, clock, hooks).
struct RunnerScope {
    RunnerScope() { gx::Runner::ResetForTests(); }
    ~RunnerScope() { gx::Runner::ResetForTests(); }
    RunnerScope(const RunnerScope&) = delete;
    RunnerScope& operator=(const RunnerScope&) = delete;
};

// Log lines go nowhere special again at the end (no sink, nothing to stderr).
struct LogSinkScope {
    LogSinkScope() = default;
    ~LogSinkScope() {
        gx::SetLogSink({});
        gx::SetLogToStderr(false);
    }
    LogSinkScope(const LogSinkScope&) = delete;
    LogSinkScope& operator=(const LogSinkScope&) = delete;
};

// An environment variable set for the test; its old value (or its absence) back at the end.
struct EnvScope {
    EnvScope(const char* name, const std::string& value) : name(name) {
        if (const char* v = std::getenv(name)) old = v;
        setenv(name, value.c_str(), 1);
    }
    ~EnvScope() {
        if (old)
            setenv(name, old->c_str(), 1);
        else
            unsetenv(name);
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;
    const char* name;
    std::optional<std::string> old;
};
