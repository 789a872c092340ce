// Puts the engine's asset root and search paths back as they were when a test ends, whatever the test
// set meanwhile, so a virtual or temporary folder never reaches the tests after it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gx/assets.h"

struct AssetsScope {
    AssetsScope() : oldRoot(gx::Assets::Root()), oldPaths(gx::Assets::SearchPaths()) {}
    AssetsScope(const std::string& root, std::vector<std::string> paths) : AssetsScope() {
        gx::Assets::SetRoot(root);
        gx::Assets::SetSearchPaths(std::move(paths));
    }
    ~AssetsScope() {
        gx::Assets::SetRoot(oldRoot);
        gx::Assets::SetSearchPaths(oldPaths);
    }
    AssetsScope(const AssetsScope&) = delete;
    AssetsScope& operator=(const AssetsScope&) = delete;
    std::string oldRoot;
    std::vector<std::string> oldPaths;
};

// The in-memory files a test put (Assets::PutVirtual) gone when it ends.
struct VirtualFilesScope {
    VirtualFilesScope() = default;
    ~VirtualFilesScope() { gx::Assets::ClearVirtual(); }
    VirtualFilesScope(const VirtualFilesScope&) = delete;
    VirtualFilesScope& operator=(const VirtualFilesScope&) = delete;
};

// A test's own asset folder made of in-memory files: the root and search paths set for the test, no
// virtual files at the start, and everything as it was at the end.
struct VirtualAssetsScope {
    VirtualAssetsScope(const std::string& root, std::vector<std::string> paths)
        : assets(root, std::move(paths)) {
        gx::Assets::ClearVirtual();
    }
    AssetsScope assets;
    VirtualFilesScope files;  // goes first: the files are cleared, then the root and paths come back
};
