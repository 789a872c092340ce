// Where the desktop program finds its content: an explicit --assets folder, else beside the program
// (the installed layout bin/ → share/skybolt/, then the build tree's asset folder seen from the
// program's own folder, so a moved build keeps working), else the absolute build folder.
#pragma once

#include <string>
#include <vector>

namespace skybolt::desktop {

struct ContentSearch {
    std::string explicitDir;             // --assets (relative to the working folder); wins when set
    std::string programPath;             // the running program (empty: unknown)
    std::vector<std::string> besideRel;  // folders relative to the program's folder, in order
    std::string buildDir;                // the build's asset folder (absolute), the last resort
};

// The folders tried, in order (absolute, normalised).
std::vector<std::string> ContentCandidates(const ContentSearch& s);
// The first candidate that holds content (a Config folder); "" when none does. With an explicit
// folder only that one is considered.
std::string FindContentFolder(const ContentSearch& s);
// The path of the running program (/proc/self/exe, else argv0 made absolute); "" when unknown.
std::string ProgramPath(const char* argv0);

}  // namespace skybolt::desktop
