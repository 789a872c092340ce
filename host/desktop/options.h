// Command line of the desktop program. Each option is one row of a table (options.cpp), so adding
// one (--autoplay, --stage N, --replay FILE, …) is one line there.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace skybolt::desktop {

struct HostOptions {
    bool headless = false;
    int frames = -1;                // -1: until the window closes (headless: a default count)
    std::string screenshot;         // PNG of the last frame
    std::string saveDir;            // overrides the data folder of the settings store
    std::string inputScript;        // scripted input, one event per line
    bool log = false;               // engine log and "scene <tag>" lines to stderr
    std::string assets;             // content folder
    bool sample = false;            // show the engine sample scene instead of the game
    int width = 480, height = 800;  // window (or off-screen picture) size in pixels
    std::string drawing = "auto";   // auto (OpenGL ES 2, else SDL_Renderer), gles, sdl
    bool help = false;              // --help or -h
    bool version = false;           // --version
    std::string program;            // path of the running program (content is looked for beside it)
    // Switches for the game itself (name without "--" → value), handed to SetDeveloperOptions.
    std::map<std::string, std::string> dev;
};

// Parses argv; false with a message in `error` for an unknown option or a bad value.
bool ParseOptions(const std::vector<std::string>& args, HostOptions& out, std::string& error);
std::string UsageText();

}  // namespace skybolt::desktop
