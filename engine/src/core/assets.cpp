// Files: the asset root, search paths, the in-memory overlay, a second source (the app package on
// Android), whole-file reads, the writable folder.
#include "gx/assets.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>
#include <unordered_map>

#include "internal.h"

namespace gx {

namespace {

struct AssetState {
    std::string root;
    std::string realRoot;  // the root with its links resolved (made when first needed)
    std::vector<std::string> paths;
    std::unordered_map<std::string, std::string> cache;  // name → full path ("" = not found)
    std::map<std::string, std::string> virtuals;         // relative to the root, or absolute
    std::string writable;
    std::unique_ptr<AssetSource> source;  // serves every name below the root when set
    uint64_t generation = 1;
};

AssetState& St() {
    static AssetState s;
    return s;
}

void Changed() {
    St().cache.clear();
    ++St().generation;
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool IsAbsolute(const std::string& p) {
    return !p.empty() && p[0] == '/';
}

// The overlay entry for a full path, or null.
const std::string* Virtual(const std::string& full) {
    auto& v = St().virtuals;
    if (v.empty()) return nullptr;
    auto it = v.find(full);
    if (it != v.end()) return &it->second;
    const std::string& root = St().root;
    if (!root.empty()) {
        std::string prefix = root.back() == '/' ? root : root + "/";
        if (full.compare(0, prefix.size(), prefix) == 0) {
            it = v.find(full.substr(prefix.size()));
            if (it != v.end()) return &it->second;
        }
    }
    return nullptr;
}

// A ".." component anywhere in the name.
bool ClimbsUp(const std::string& name) {
    size_t a = 0;
    while (a <= name.size()) {
        size_t b = name.find('/', a);
        if (b == std::string::npos) b = name.size();
        if (b - a == 2 && name.compare(a, 2, "..") == 0) return true;
        a = b + 1;
    }
    return false;
}

// Asset names come from data (tables, maps, layouts, sheets, scene files): they must not reach outside
// the asset folder. A relative name may not climb up; an absolute one must lie below the root (the
// engine hands full paths it resolved itself back in) or be an overlay entry. Without a root (tools)
// any path is taken.
bool Confined(const std::string& name) {
    if (ClimbsUp(name)) return false;
    if (!IsAbsolute(name)) return true;
    const std::string& root = St().root;
    if (root.empty() || St().virtuals.count(name)) return true;
    if (root == "/") return true;
    return name.size() > root.size() + 1 && name.compare(0, root.size(), root) == 0 &&
           name[root.size()] == '/';
}

bool Refuse(const std::string& name) {
    if (Confined(name)) return false;
    Log("Assets: %s is outside the asset folder; not used", name.c_str());
    return true;
}

// The file a full path leads to, links followed, lies below the asset folder (its links followed too):
// a link inside the folder may not lead out of it.
bool LeadsInside(const std::string& full) {
    AssetState& s = St();
    if (s.root.empty() || s.root == "/") return true;
    if (s.realRoot.empty()) {
        char* r = ::realpath(s.root.c_str(), nullptr);
        if (!r) return true;  // no folder to be inside of: the read fails on its own
        s.realRoot = r;
        std::free(r);
    }
    char* r = ::realpath(full.c_str(), nullptr);
    if (!r) return true;  // nothing there: the read fails on its own
    std::string real = r;
    std::free(r);
    if (s.realRoot == "/") return true;
    if (real.size() > s.realRoot.size() + 1 && real.compare(0, s.realRoot.size(), s.realRoot) == 0 &&
        real[s.realRoot.size()] == '/')
        return true;
    Log("Assets: %s leads outside the asset folder (to %s); not used", full.c_str(), real.c_str());
    return false;
}

// The part of a full path below the root, for the second source; false when it is not below it.
bool BelowRoot(const std::string& full, std::string& relative) {
    const std::string& root = St().root;
    if (root.empty() || full.size() <= root.size() + 1 || full.compare(0, root.size(), root) != 0 ||
        full[root.size()] != '/')
        return false;
    relative = full.substr(root.size() + 1);
    return true;
}

bool FileExists(const std::string& full) {
    if (Virtual(full)) return true;
    if (St().source) {
        std::string rel;
        return BelowRoot(full, rel) && St().source->Exists(rel);
    }
    struct stat st {};
    return ::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void MakeDirs(const std::string& dir) {
    std::string part;
    for (size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            if (!part.empty()) ::mkdir(part.c_str(), 0755);
        }
        if (i < dir.size()) part += dir[i];
    }
}

}  // namespace

namespace detail {

uint64_t AssetsGeneration() {
    return St().generation;
}

size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string StemOf(const std::string& path) {
    std::string b = BaseName(path);
    size_t dot = b.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? b : b.substr(0, dot);
}

double Unit() {
    // 24 random bits: the same sequence everywhere (no library distribution involved).
    return static_cast<double>(EngineRandom()() >> 8) * (1.0 / 16777216.0);
}

}  // namespace detail

void Assets::SetRoot(const std::string& dir) {
    std::string d = dir;
    // A relative root is taken from the working folder now: the resolved names are full paths, and a
    // resolved name read again must not be looked up a second time under the root.
    if (!d.empty() && !IsAbsolute(d)) {
        std::error_code ec;
        std::filesystem::path abs = std::filesystem::absolute(d, ec);
        if (!ec) d = abs.lexically_normal().string();
    }
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    St().root = d;
    St().realRoot.clear();
    Changed();
}

const std::string& Assets::Root() {
    return St().root;
}

void Assets::SetSearchPaths(const std::vector<std::string>& paths) {
    St().paths = paths;
    Changed();
}

const std::vector<std::string>& Assets::SearchPaths() {
    return St().paths;
}

std::string Assets::Resolve(const std::string& name) {
    if (name.empty() || Refuse(name)) return "";
    if (IsAbsolute(name)) return FileExists(name) ? name : "";
    AssetState& s = St();
    auto hit = s.cache.find(name);
    if (hit != s.cache.end()) return hit->second;
    std::string found;
    for (const std::string& p : s.paths) {
        std::string full = Join(Join(s.root, p), name);
        if (FileExists(full)) {
            found = full;
            break;
        }
    }
    if (found.empty()) {
        std::string full = Join(s.root, name);
        if (FileExists(full)) found = full;
    }
    s.cache.emplace(name, found);
    return found;
}

const std::string& Assets::ResolveRef(const std::string& name) {
    static const std::string kNone;
    if (name.empty() || IsAbsolute(name)) {
        if (name.empty() || Refuse(name) || !FileExists(name)) return kNone;
        return name;
    }
    AssetState& s = St();
    if (auto hit = s.cache.find(name); hit != s.cache.end()) return hit->second;
    if (Resolve(name).empty()) return kNone;
    auto hit = s.cache.find(name);
    return hit != s.cache.end() ? hit->second : kNone;
}

std::string Assets::ResolveBeside(const std::string& name, const std::string& fullPathOfOther) {
    if (name.empty() || Refuse(name)) return "";
    if (IsAbsolute(name)) return FileExists(name) ? name : "";
    size_t slash = fullPathOfOther.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : fullPathOfOther.substr(0, slash);
    std::string beside = Join(dir, name);
    if (FileExists(beside)) return beside;
    return Resolve(name);
}

std::optional<std::string> Assets::Read(const std::string& nameOrFullPath) {
    if (nameOrFullPath.empty() || Refuse(nameOrFullPath)) return std::nullopt;
    std::string full = IsAbsolute(nameOrFullPath) ? nameOrFullPath : Resolve(nameOrFullPath);
    if (full.empty()) {
        // A path relative to the working folder (tools, the desktop host's options); only without an
        // asset root, so that a name from data never reads a file outside the asset folder.
        struct stat st {};
        if (St().root.empty() && ::stat(nameOrFullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            full = nameOrFullPath;
        else
            return std::nullopt;
    }
    if (const std::string* v = Virtual(full)) return *v;
    if (St().source) {
        std::string rel;
        if (!BelowRoot(full, rel)) return std::nullopt;
        return St().source->Read(rel, kMaxFileBytes);
    }
    if (!LeadsInside(full)) return std::nullopt;
    std::FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string out;
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (out.size() + got > kMaxFileBytes) {
            std::fclose(f);
            Log("Assets: %s is larger than %zu bytes; not read", full.c_str(),
                static_cast<size_t>(kMaxFileBytes));
            return std::nullopt;
        }
        out.append(buf, got);
    }
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        Log("Assets: reading %s failed", full.c_str());
        return std::nullopt;
    }
    return out;
}

bool Assets::Exists(const std::string& nameOrFullPath) {
    if (nameOrFullPath.empty()) return false;
    if (IsAbsolute(nameOrFullPath)) return FileExists(nameOrFullPath);
    return !Resolve(nameOrFullPath).empty();
}

std::string Assets::WritableDir() {
    AssetState& s = St();
    std::string dir = s.writable;
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        std::string base;
        if (xdg && IsAbsolute(xdg))
            base = xdg;
        else if (home && *home)
            base = Join(home, ".local/share");
        else
            base = "/tmp";
        dir = Join(base, "skybolt");
    }
    MakeDirs(dir);
    return dir;
}

void Assets::SetWritableDir(const std::string& dir) {
    St().writable = dir;
}

void Assets::SetSource(std::unique_ptr<AssetSource> source) {
    St().source = std::move(source);
    Changed();
}

void Assets::PutVirtual(const std::string& path, std::string bytes) {
    St().virtuals[path] = std::move(bytes);
    Changed();
}

uint64_t Assets::Generation() {
    return St().generation;
}

void Assets::ClearVirtual() {
    St().virtuals.clear();
    Changed();
}

}  // namespace gx
