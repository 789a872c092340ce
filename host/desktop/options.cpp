/*
 * Turns the words of the command line into a HostOptions and prints the help, both driven by one
 * static table. ParseOptions walks the words from left to right, finds the row of that name,
 * settles where its value comes from and lets the row's apply function check and store it. Host
 * settings go into fields of their own, while switches for the game are kept as text in the dev
 * map. UsageText reads the same rows, so a new row shows up in the parser and in the help
 * together.
 */
#include "options.h"

#include <charconv>
#include <functional>

namespace skybolt::desktop {
namespace {

// One option. arg decides whether a value is required and is also the placeholder shown in the
// help and in the "needs" message. A flag's apply gets an empty string and must return true, which
// is why short flags can return the assignment itself.
struct OptionRow {
    const char* name;
    const char* arg;  // nullptr: a flag
    const char* help;
    // Stores the value; false when it is not acceptable.
    std::function<bool(HostOptions&, const std::string&)> apply;
};

// Accepts a whole decimal number from 0 to the largest int. The end check refuses trailing text
// such as "12x"; an empty string, a leading space or plus sign, and an overflow such as
// "2147483648" come back as an error from from_chars. out changes only on success.
bool ToCount(const std::string& s, int& out) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < 0) return false;
    out = v;
    return true;
}

const std::vector<OptionRow>& Rows() {
    // Built on the first call and kept until exit, so the row pointer held by ParseOptions stays
    // valid.
    static const std::vector<OptionRow> rows = {
        {"--headless", nullptr, "run without a window (no display, no sound card)",
         [](HostOptions& o, const std::string&) { return o.headless = true; }},
        {"--frames", "N", "stop after N frames (headless: 600 unless given; with --autoplay-once, 216000)",
         [](HostOptions& o, const std::string& v) { return ToCount(v, o.frames); }},
        {"--screenshot", "FILE", "write a PNG of the last frame",
         [](HostOptions& o, const std::string& v) {
             o.screenshot = v;
             return !v.empty();
         }},
        {"--save-dir", "DIR", "folder of the settings store (default: the user's data folder)",
         [](HostOptions& o, const std::string& v) {
             o.saveDir = v;
             return !v.empty();
         }},
        {"--input", "FILE", "scripted input: '<frame> tap <x> <y>', '<frame> tap @<name/path>', ...",
         [](HostOptions& o, const std::string& v) {
             o.inputScript = v;
             return !v.empty();
         }},
        {"--screen", "WxH", "window size, or the size of the off-screen picture (default 480x800)",
         [](HostOptions& o, const std::string& v) {
             // Splits at the first x: "1080x2340" gives 1080 and 2340, while "480x800x2" fails
             // because "800x2" is not a number.
             auto x = v.find('x');
             if (x == std::string::npos) return false;
             int w = 0, h = 0;
             if (!ToCount(v.substr(0, x), w) || !ToCount(v.substr(x + 1), h)) return false;
             // Both limits are inclusive. Width and height are stored only after both pass, so a
             // refused size leaves the earlier one in place.
             if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
             o.width = w;
             o.height = h;
             return true;
         }},
        {"--drawing", "KIND", "auto (OpenGL ES 2, else SDL_Renderer), gles or sdl",
         [](HostOptions& o, const std::string& v) {
             o.drawing = v;
             return v == "auto" || v == "gles" || v == "sdl";
         }},
        {"--log", nullptr, "engine log to stderr, plus 'scene <tag>' on every screen change",
         [](HostOptions& o, const std::string&) { return o.log = true; }},
        {"--assets", "DIR", "content folder (default: found beside the program, see above)",
         [](HostOptions& o, const std::string& v) {
             o.assets = v;
             return !v.empty();
         }},
        {"--stage", "N", "straight into a battle of stage N (1 ... 45), for trying and testing",
         [](HostOptions& o, const std::string& v) {
             int n = 0;
             if (!ToCount(v, n) || n < 1 || n > 45) return false;
             // The number was parsed only for the range check; the map keeps the text as typed, so
             // "07" stays "07".
             o.dev["stage"] = v;
             return true;
         }},
        {"--autoplay", nullptr, "the autoplay pilot plays the game (menus and battles) by touch",
         [](HostOptions& o, const std::string&) {
             o.dev["autoplay"] = "1";
             return true;
         }},
        {"--autoplay-once", nullptr, "the pilot plays one battle, prints its summary line and quits",
         [](HostOptions& o, const std::string&) {
             o.dev["autoplay-once"] = "1";
             return true;
         }},
        {"--pilot", "KIND",
         "the autoplay pilot's hand: sharp (default; sees every bullet's future) or novice (a new "
         "player's reaction time, aim and drag speed)",
         [](HostOptions& o, const std::string& v) {
             if (v != "sharp" && v != "novice") return false;
             o.dev["pilot"] = v;
             return true;
         }},
        {"--invulnerable", nullptr,
         "developer switch: hits on the player are counted but do no harm (never saved)",
         [](HostOptions& o, const std::string&) {
             o.dev["invulnerable"] = "1";
             return true;
         }},
        {"--seed", "N",
         "the game's random draws start from N instead of the clock, so a run repeats (not with "
         "--record/--replay, which keep their own seeds)",
         [](HostOptions& o, const std::string& v) {
             int n = 0;
             if (!ToCount(v, n)) return false;
             o.dev["seed"] = v;
             return true;
         }},
        {"--record", "FILE", "record the run (seeds, every frame's input, state hashes) into FILE",
         [](HostOptions& o, const std::string& v) {
             o.dev["record"] = v;
             return !v.empty();
         }},
        {"--replay", "FILE", "replay a recorded run and report whether it stays identical; quits at its end",
         [](HostOptions& o, const std::string& v) {
             o.dev["replay"] = v;
             return !v.empty();
         }},
        {"--sample", nullptr, "show the engine sample scene instead of the game",
         [](HostOptions& o, const std::string&) { return o.sample = true; }},
        {"--version", nullptr, "print the version and quit",
         [](HostOptions& o, const std::string&) { return o.version = true; }},
        {"--help", nullptr, "this text (also -h)",
         [](HostOptions& o, const std::string&) { return o.help = true; }},
    };
    return rows;
}

}  // namespace

// args must not contain the program's path, since the first word is already looked up as an
// option. Parsing stops at the first error and out is not rolled back, so use it only after true.
// A repeated option overwrites its earlier value.
bool ParseOptions(const std::vector<std::string>& args, HostOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i] == "-h" ? std::string("--help") : args[i], value;
        bool inlineValue = false;
        // "--save-dir=/a=b" splits at the first equals sign into "--save-dir" and "/a=b". The
        // value has to be taken before name is shortened.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const OptionRow* row = nullptr;
        for (const auto& r : Rows())
            if (name == r.name) row = &r;
        if (!row) {
            error = "unknown option '" + args[i] + "' (see --help)";
            return false;
        }
        // Without an equals sign the next word is the value whatever it looks like, so "--frames
        // --log" fails as a bad value. "--frames=" counts as given but empty and does not consume
        // the next word.
        if (row->arg && !inlineValue) {
            if (i + 1 >= args.size()) {
                error = std::string("option ") + row->name + " needs " + row->arg;
                return false;
            }
            value = args[++i];
        } else if (!row->arg && inlineValue) {
            error = std::string("option ") + row->name + " takes no value";
            return false;
        }
        if (!row->apply(out, value)) {
            error = std::string("bad value '") + value + "' for " + row->name;
            return false;
        }
    }
    return true;
}

std::string UsageText() {
    std::string s =
        "usage: skybolt [options]\n"
        "Without --assets the content is looked for beside the program (../share/skybolt, "
        "then the build's asset folder).\n";
    for (const auto& r : Rows()) {
        std::string left = std::string("  ") + r.name + (r.arg ? std::string(" ") + r.arg : "");
        // Pads the left column to 22 characters so the help texts line up: "  --frames N" has 12
        // and gets 10 spaces. A longer entry is kept whole and pushes its help to the right.
        if (left.size() < 22) left.resize(22, ' ');
        s += left + " " + r.help + "\n";
    }
    return s;
}

}  // namespace skybolt::desktop
