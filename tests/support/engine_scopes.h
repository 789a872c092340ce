// Scopes for the engine's own program-wide state, for the test programs that do without the game: each
// puts its piece back when the test ends, a failed ASSERT included.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// The engine's log lines while it lives; the sink is taken away again at the end.
struct LogCapture {
    LogCapture() {
        gx::SetLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() { gx::SetLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // How many lines hold the text.
    int Naming(const std::string& text) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
    bool Has(const std::string& text) const { return Naming(text) > 0; }
    std::vector<std::string> lines;
};

// An app whose launch builds one stage (by `build`) and starts it.
class OneStage : public gx::AppHooks {
  public:
    std::function<void(gx::Stage*)> build;
    void OnLaunched() override {
        gx::Stage* s = gx::Stage::Create();
        build(s);
        gx::Runner::Get().Start(s);
    }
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
