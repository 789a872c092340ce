/*
 * Turns a font name into the path of an existing font file. FontFileFor lists candidates in order,
 * resolves each through Assets, and only then checks two fixed system paths; the first hit wins.
 */
#include "core/font_files.h"

#include <filesystem>
#include <vector>

#include "gx/assets.h"

namespace gx {
namespace {

constexpr const char* kContentFont = "Common/Fonts/wqy-zenhei.ttc";  // the game's font in the assets
constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace

std::string FontFileFor(const std::string& name) {
    std::vector<std::string> tries;
    auto ext = std::filesystem::path(name).extension().string();
    if (ext == ".ttf" || ext == ".ttc" || ext == ".otf") {
        tries.push_back(name);
    } else if (!name.empty()) {
        // "kai" gives kai.ttf, kai.ttc, kai.otf, then fonts/kai.ttf and so on.
        for (const char* dir : {"", "fonts/", "Fonts/", "Font/"})
            for (const char* e : {".ttf", ".ttc", ".otf"}) tries.push_back(dir + name + e);
    }
    tries.push_back(kContentFont);
    for (const auto& t : tries) {
        std::string found = Assets::Resolve(t);
        if (!found.empty()) return found;
    }
    // With an error_code, a failed check reads as false instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(kCjkFont, ec)) return kCjkFont;
    if (std::filesystem::is_regular_file(kLatinFont, ec)) return kLatinFont;
    return "";
}

}  // namespace gx
