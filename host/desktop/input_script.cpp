/*
 * Turns the text of an input script into events sorted by frame. Each line is read on its own:
 * typed text is set aside first, then the comment is cut off, the rest is split into words, and
 * the verb decides which words must follow. A line that breaks a rule is logged and leaves no
 * event behind, so one mistake does not lose the rest of the script.
 */
#include "input_script.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <locale>
#include <sstream>

namespace skybolt::desktop {
namespace {

bool ToLong(const std::string& s, long& out) {
    // from_chars stops at the first character that does not fit, so the end test is what refuses
    // "12x". A number too large for long is refused through ec.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Not std::from_chars: libc++ has no floating-point from_chars. The stream reads with the "C" locale
// whatever the program's locale is; the sign rule and the whole-string rule are from_chars's.
bool ToFloat(const std::string& s, float& out) {
    if (s.empty() || s[0] == '+' || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    float v = 0;
    in >> v;
    // Reading "1.5x" succeeds and leaves the x; peek finds it and the word is refused.
    if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

}  // namespace

std::vector<ScriptEvent> ParseInputScript(const std::string& text) {
    std::vector<ScriptEvent> out;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw;
        std::string typed;
        // "type" keeps the rest of the line (a '#' in typed text is text, not a comment).
        {
            std::istringstream probe(line);
            std::string f, verb;
            probe >> f >> verb;
            if (verb == "type") {
                // In "30 type Hi #1" the typed text becomes "Hi #1" and the line is cut to "30
                // type", so removing comments cannot touch the text. A commented-out "# type Hi"
                // becomes "# type" and is then erased whole.
                auto pos = line.find("type");
                typed = line.substr(pos + 4);
                if (!typed.empty() && (typed[0] == ' ' || typed[0] == '\t')) typed.erase(0, 1);
                while (!typed.empty() && (typed.back() == '\r' || typed.back() == '\n')) typed.pop_back();
                line = f + " type";
            }
        }
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        line = Trim(line);
        if (line.empty()) continue;

        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        ScriptEvent ev;
        ev.line = lineNo;
        auto bad = [&](const char* why) {
            gx::Log("input script line %d skipped (%s): %s", lineNo, why, Trim(raw).c_str());
        };
        if (w.size() < 2 || !ToLong(w[0], ev.frame) || ev.frame < 0) {
            bad("expected '<frame> <event> ...'");
            continue;
        }
        const std::string& verb = w[1];
        // A bare "@" fails the length test, falls to the next branch and is refused there for its
        // word count.
        if (verb == "tap" && w.size() == 3 && w[2].size() > 1 && w[2][0] == '@') {
            ev.kind = ScriptEvent::TapWidget;
            ev.text = w[2].substr(1);
        } else if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") {
            if (w.size() != 4 || !ToFloat(w[2], ev.at.x) || !ToFloat(w[3], ev.at.y)) {
                bad("expected '<x> <y>' or '@<widget path>'");
                continue;
            }
            ev.kind = verb == "tap"    ? ScriptEvent::Tap
                      : verb == "down" ? ScriptEvent::Down
                      : verb == "move" ? ScriptEvent::Move
                                       : ScriptEvent::Up;
        } else if (verb == "type") {
            if (typed.empty()) {
                bad("nothing to type");
                continue;
            }
            ev.kind = ScriptEvent::Type;
            ev.text = typed;
        } else if (w.size() == 2 &&
                   (verb == "back" || verb == "menu" || verb == "background" || verb == "foreground")) {
            ev.kind = verb == "back"         ? ScriptEvent::Back
                      : verb == "menu"       ? ScriptEvent::Menu
                      : verb == "background" ? ScriptEvent::Background
                                             : ScriptEvent::Foreground;
        } else {
            // Extra words also end here: "10 back now" has three words, and "back" takes none
            // after it.
            bad("unknown event");
            continue;
        }
        out.push_back(ev);
    }
    // Lines may stand in any order in the file, but the player stops at the first future event, so
    // a late one placed early would hold back those behind it.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return out;
}

}  // namespace skybolt::desktop
