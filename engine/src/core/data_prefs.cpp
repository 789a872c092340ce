// The settings store: named values kept as byte strings, one JSON file per application.
// On disk every value is lowercase hex, so GBK names and any other bytes survive. Every change is
// durable before the setter returns: the whole file goes to a temporary beside it, is synced,
// renamed over the old one, and the folder is synced. A crash at any instant leaves the old file or
// the new one, never a torn one. A file that does not parse is moved aside, never deleted.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "gx/data.h"

namespace gx {
namespace {

bool ValidUtf8(const std::string& s) {
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t more;
        if (c < 0x80)
            more = 0;
        else if ((c >> 5) == 0x6)
            more = 1;
        else if ((c >> 4) == 0xE)
            more = 2;
        else if ((c >> 3) == 0x1E)
            more = 3;
        else
            return false;
        if (i + more >= n && more > 0) return false;
        for (size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += more + 1;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Folder(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void MakeFolders(const std::string& dir) {
    if (dir.empty() || dir == "." || dir == "/") return;
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return;
    MakeFolders(Folder(dir));
    mkdir(dir.c_str(), 0755);
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool SyncFolder(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// Writes `bytes` to `path` so that a crash leaves either the old file or the complete new one.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& why) {
    std::string tmp = path + ".tmp";
    // The save is the player's own: readable and writable by its user only (a temporary left by an
    // older build keeps its mode through O_TRUNC, hence the fchmod).
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::string("cannot create ") + tmp + ": " + std::strerror(errno);
        return false;
    }
    fchmod(fd, 0600);
    if (!WriteAll(fd, bytes) || fsync(fd) != 0) {
        why = std::string("cannot write ") + tmp + ": " + std::strerror(errno);
        close(fd);
        unlink(tmp.c_str());
        return false;
    }
    if (close(fd) != 0) {
        why = std::string("cannot close ") + tmp + ": " + std::strerror(errno);
        unlink(tmp.c_str());
        return false;
    }
    if (rename(tmp.c_str(), path.c_str()) != 0) {
        why = std::string("cannot rename ") + tmp + ": " + std::strerror(errno);
        unlink(tmp.c_str());
        return false;
    }
    if (!SyncFolder(Folder(path))) {
        why = "cannot sync the folder of " + path;
        return false;
    }
    return true;
}

bool ReadFile(const std::string& path, std::string& out, bool& missing) {
    missing = false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        missing = errno == ENOENT;
        return false;
    }
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        out.append(buf, n);
        if (out.size() > (64u << 20)) break;  // no settings file is that large: treat it as broken
    }
    bool ok = !std::ferror(f) && out.size() <= (64u << 20);
    std::fclose(f);
    return ok;
}

}  // namespace

Prefs& Prefs::Get() {
    static Prefs instance;
    return instance;
}

std::string Prefs::Encode(const std::map<std::string, std::string>& values) {
    static const char* digits = "0123456789abcdef";
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values) {
        std::string hex;
        hex.reserve(v.size() * 2);
        for (unsigned char c : v) {
            hex.push_back(digits[c >> 4]);
            hex.push_back(digits[c & 15]);
        }
        j[k] = std::move(hex);
    }
    // Keys are checked to be text when they are set; replace guards the dump all the same.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool Prefs::Decode(const std::string& bytes, std::map<std::string, std::string>& out) {
    out.clear();
    nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    std::map<std::string, std::string> values;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string()) return false;
        const std::string& hex = it.value().get_ref<const std::string&>();
        if (hex.size() % 2 != 0) return false;
        std::string v;
        v.reserve(hex.size() / 2);
        for (size_t i = 0; i < hex.size(); i += 2) {
            int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return false;
            v.push_back(static_cast<char>(hi * 16 + lo));
        }
        values[it.key()] = std::move(v);
    }
    out = std::move(values);
    return true;
}

int Prefs::GetInt(const std::string& k, int def) const {
    auto it = values_.find(k);
    return it == values_.end() ? def : std::atoi(it->second.c_str());
}

bool Prefs::GetBool(const std::string& k, bool def) const {
    auto it = values_.find(k);
    return it == values_.end() ? def : std::atoi(it->second.c_str()) != 0;
}

std::string Prefs::GetText(const std::string& k, const std::string& def) const {
    auto it = values_.find(k);
    return it == values_.end() ? def : it->second;
}

bool Prefs::Has(const std::string& k) const {
    return values_.count(k) != 0;
}

void Prefs::SetInt(const std::string& k, int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", v);
    SetText(k, buf);
}

void Prefs::SetBool(const std::string& k, bool v) {
    SetText(k, v ? "1" : "0");
}

void Prefs::SetText(const std::string& k, std::string v) {
    if (!ValidUtf8(k)) {
        Log("Prefs: refusing a key that is not text");
        return;
    }
    auto it = values_.find(k);
    if (it != values_.end() && it->second == v && !unsaved_) return;  // already on disk
    values_[k] = std::move(v);
    Persist();
}

void Prefs::Remove(const std::string& k) {
    if (values_.erase(k) == 0 && !unsaved_) return;
    Persist();
}

void Prefs::UseMemory() {
    path_.clear();
    values_.clear();
    unsaved_ = false;
    writes_ = 0;
}

void Prefs::UseFile(const std::string& path) {
    path_ = path;
    values_.clear();
    unsaved_ = false;
    writes_ = 0;
    MakeFolders(Folder(path));
    // A temporary left by a crash during a write is never the truth: the rename did not happen.
    unlink((path + ".tmp").c_str());
    std::string bytes;
    bool missing = false;
    const char* problem = nullptr;
    if (!ReadFile(path, bytes, missing)) {
        if (missing) return;  // a first start: nothing saved yet
        problem = "cannot be read";
    } else if (Decode(bytes, values_)) {
        return;
    } else {
        problem = "does not parse";
    }
    // Whatever is wrong with it, the old file is kept (never overwritten by the first change).
    values_.clear();
    std::string aside;
    for (int n = 1; n < 100000; ++n) {
        aside = path + ".broken-" + std::to_string(n);
        struct stat st {};
        if (stat(aside.c_str(), &st) != 0) break;
    }
    if (rename(path.c_str(), aside.c_str()) == 0) {
        SyncFolder(Folder(path));
        Log("Prefs: %s %s; moved it aside to %s and starting from defaults", path.c_str(), problem,
            aside.c_str());
    } else {
        Log("Prefs: %s %s and could not be moved aside (%s); starting from defaults", path.c_str(), problem,
            std::strerror(errno));
    }
}

void Prefs::EndBatch() {
    if (batchDepth_ <= 0) return;
    if (--batchDepth_ > 0 || !batchDirty_) return;
    batchDirty_ = false;
    if (path_.empty()) return;
    std::string why;
    if (ReplaceFile(path_, Encode(values_), why)) {
        unsaved_ = false;
    } else {
        unsaved_ = true;
        Log("Prefs: could not save %s: %s", path_.c_str(), why.c_str());
    }
}

void Prefs::Persist() {
    ++writes_;
    if (batchDepth_ > 0) {
        batchDirty_ = true;
        return;
    }
    if (path_.empty()) return;
    std::string why;
    if (ReplaceFile(path_, Encode(values_), why)) {
        unsaved_ = false;
    } else {
        unsaved_ = true;
        Log("Prefs: could not save %s: %s", path_.c_str(), why.c_str());
    }
}

}  // namespace gx
