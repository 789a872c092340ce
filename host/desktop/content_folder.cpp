/*
 * Builds an ordered list of possible content folders and picks the first with a Config directory
 * in it; callers can also ask for the list itself, to report what was tried. File-system errors go
 * into error codes, so a folder that cannot be examined counts as no match and the search moves
 * on.
 */
#include "content_folder.h"

#include <filesystem>
#include <system_error>

namespace skybolt::desktop {
namespace fs = std::filesystem;
namespace {

std::string Normal(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    if (ec) abs = p;
    return abs.lexically_normal().string();
}

bool HoldsContent(const std::string& dir) {
    std::error_code ec;
    return fs::is_directory(fs::path(dir) / "Config", ec);
}

}  // namespace

std::vector<std::string> ContentCandidates(const ContentSearch& s) {
    std::vector<std::string> out;
    if (!s.explicitDir.empty()) {
        out.push_back(Normal(s.explicitDir));
        return out;
    }
    if (!s.programPath.empty()) {
        // For /opt/sky/bin/skybolt and "../share/skybolt" the join is
        // /opt/sky/bin/../share/skybolt, which normalises to /opt/sky/share/skybolt.
        fs::path dir = fs::path(s.programPath).parent_path();
        for (const auto& rel : s.besideRel)
            if (!rel.empty()) out.push_back(Normal(dir / rel));
    }
    if (!s.buildDir.empty()) out.push_back(Normal(s.buildDir));
    return out;
}

std::string FindContentFolder(const ContentSearch& s) {
    for (const auto& dir : ContentCandidates(s))
        if (HoldsContent(dir)) return dir;
    return "";
}

std::string ProgramPath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.string();
    if (!argv0 || !*argv0) return "";
    fs::path p(argv0);
    // A bare name came through PATH: its folder is unknown.
    if (!p.has_parent_path()) return "";
    return Normal(p);
}

}  // namespace skybolt::desktop
