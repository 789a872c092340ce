// Runs a piece of a test in a forked child, for tests that kill or end the process on purpose.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace test_support {

// The body runs in a child that then ends at once (no atexit, no test teardown); the child's wait status.
inline int RunInChild(const std::function<void()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

}  // namespace test_support
