// The settings store: named values kept as byte strings, one JSON file per application.
// On disk every value is lowercase hex, so GBK names and any other bytes survive. Every change is
// durable before the setter returns: the whole file goes to a temporary beside it, is synced,
// renamed over the old one, and the folder is synced. A crash at any instant leaves the old file or
// the new one, never a torn one. The file it replaces stays beside it as "<file>.bak" (a hard link made
// before the rename, or a copy where there are none; the file itself is never absent), and a checksum entry
// tells a damaged file from a good one. A file that does not parse is moved aside, never deleted; a file that
// cannot be read is never taken for a damaged one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

#include "gx/data.h"
#include "json_fields.h"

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
// With `previous` (the bytes of the file being replaced, known to be good), that file becomes
// "<path>.bak" first.
bool ReplaceFile(const std::string& path, const std::string& bytes, const std::string* previous,
                 std::string& why) {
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
    if (previous) {
        // Between these steps the file is still there and good; only the copy lags.
        std::string bak = path + ".bak", ignored;
        unlink(bak.c_str());
        if (link(path.c_str(), bak.c_str()) != 0 && errno != ENOENT)
            ReplaceFile(bak, *previous, nullptr, ignored);  // no hard links on this file system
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

int g_injectedReadErrors = 0;  // > 0: that many reads fail; < 0: every read fails
int g_injectedErrno = EIO;

enum class Read { Ok, Missing, Failed };

constexpr size_t kMaxFileBytes = 64u << 20;  // no settings file is that large: treat it as broken

// One read of a regular file, never blocking (a FIFO or a device in its place is refused, not opened
// for reading and waited on).
Read ReadOnce(const std::string& path, std::string& out, std::string& why) {
    out.clear();
    if (g_injectedReadErrors != 0) {
        if (g_injectedReadErrors > 0) --g_injectedReadErrors;
        why = std::strerror(g_injectedErrno);
        return Read::Failed;
    }
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Read::Missing;
        why = std::strerror(errno);
        return Read::Failed;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        close(fd);
        return Read::Failed;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            close(fd);
            return Read::Failed;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > kMaxFileBytes) break;  // read as damaged: it will not parse whole
    }
    close(fd);
    return Read::Ok;
}

// A read error may pass (a full descriptor table, a busy card): a few tries over about a third of a
// second before the file is taken as unreadable. A missing file or a non-file is final at once.
Read ReadFile(const std::string& path, std::string& out, std::string& why, int& tries) {
    static const int kPauseMs[] = {10, 40, 100, 200};
    tries = 0;
    for (;;) {
        ++tries;
        Read r = ReadOnce(path, out, why);
        if (r != Read::Failed || why == "not a regular file" || tries > 4) return r;
        timespec pause{0, kPauseMs[tries - 1] * 1000000L};
        nanosleep(&pause, nullptr);
    }
}

const char kSumKey[] = "#sum";  // the checksum entry; never a key of the store itself

// FNV-1a over every key and value, with separators so that moving bytes between them changes it.
std::string Checksum(const std::map<std::string, std::string>& values) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const std::string& s) {
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0x100u) * 1099511628211ull;
        for (int i = 0; i < 8; ++i) h = (h ^ ((s.size() >> (8 * i)) & 0xff)) * 1099511628211ull;
    };
    for (const auto& [k, v] : values) {
        mix(k);
        mix(v);
    }
    std::string out(8, '\0');
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((h >> (56 - 8 * i)) & 0xff);
    return out;
}

bool DecodeHex(const std::string& hex, std::string& v) {
    if (hex.size() % 2 != 0) return false;
    v.clear();
    v.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        v.push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

std::string NextAside(const std::string& path) {
    std::string aside;
    for (int n = 1; n < 100000; ++n) {
        aside = path + ".broken-" + std::to_string(n);
        struct stat st {};
        if (lstat(aside.c_str(), &st) != 0) break;
    }
    return aside;
}

}  // namespace

Prefs& Prefs::Get() {
    static Prefs instance;
    return instance;
}

std::string Prefs::Encode(const std::map<std::string, std::string>& values) {
    static const char* digits = "0123456789abcdef";
    nlohmann::json j = nlohmann::json::object();
    auto hexOf = [](const std::string& v) {
        std::string hex;
        hex.reserve(v.size() * 2);
        for (unsigned char c : v) {
            hex.push_back(digits[c >> 4]);
            hex.push_back(digits[c & 15]);
        }
        return hex;
    };
    for (const auto& [k, v] : values)
        if (k != kSumKey) j[k] = hexOf(v);
    std::map<std::string, std::string> body = values;
    body.erase(kSumKey);
    j[kSumKey] = hexOf(Checksum(body));
    // Keys are checked to be text when they are set; replace guards the dump all the same.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool Prefs::Decode(const std::string& bytes, std::map<std::string, std::string>& out) {
    out.clear();
    // One object of strings: anything nested is not a settings file (and is not worth parsing).
    if (json_fields::NestsDeeperThan(bytes, 1)) return false;
    nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    std::map<std::string, std::string> values;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string()) return false;
        std::string v;
        if (!DecodeHex(it.value().get_ref<const std::string&>(), v)) return false;
        values[it.key()] = std::move(v);
    }
    auto sum = values.find(kSumKey);
    if (sum == values.end()) {
        // A file of an older build has no checksum; a file whose checksum entry lost its name to a
        // damaged byte must not pass for one (no key of the store starts with '#' or is "?sum").
        for (const auto& kv : values)
            if (kv.first[0] == '#' || (kv.first.size() == 4 && kv.first.compare(1, 3, "sum") == 0))
                return false;
    } else {
        std::string stored = sum->second;
        values.erase(sum);
        if (stored != Checksum(values)) return false;
    }
    out = std::move(values);
    return true;
}

std::map<std::string, std::string> Prefs::Salvage(const std::string& bytes) {
    // Looks for  "key" : "hex"  anywhere; whatever does not fit that shape is skipped byte by byte.
    std::map<std::string, std::string> out;
    size_t i = 0, n = bytes.size();
    auto spaces = [&](size_t p) {
        while (p < n && (bytes[p] == ' ' || bytes[p] == '\t' || bytes[p] == '\n' || bytes[p] == '\r')) ++p;
        return p;
    };
    while (i < n) {
        size_t open = bytes.find('"', i);
        if (open == std::string::npos) break;
        size_t close = open + 1;
        while (close < n && bytes[close] != '"') close += bytes[close] == '\\' ? 2 : 1;
        if (close >= n) break;
        nlohmann::json key =
            nlohmann::json::parse(bytes.begin() + static_cast<std::ptrdiff_t>(open),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(close + 1), nullptr, false);
        size_t p = spaces(close + 1);
        if (key.is_discarded() || p >= n || bytes[p] != ':') {
            i = close;  // perhaps the closing quote opens the next key
            continue;
        }
        p = spaces(p + 1);
        if (p >= n || bytes[p] != '"') {
            i = p;
            continue;
        }
        size_t end = p + 1;
        while (end < n && HexDigit(bytes[end]) >= 0) ++end;
        std::string v;
        if (end < n && bytes[end] == '"' && DecodeHex(bytes.substr(p + 1, end - p - 1), v)) {
            const std::string& k = key.get_ref<const std::string&>();
            if (k != kSumKey && ValidUtf8(k)) out[k] = std::move(v);
            i = end + 1;
        } else {
            i = end;
        }
    }
    return out;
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
    if (!ValidUtf8(k) || k.empty() || k[0] == '#') {
        Log("Prefs: refusing a key that is not text or is reserved");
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
    toldUnsaved_ = false;
    readFailed_ = false;
    diskGood_ = false;
    onDisk_.clear();
    notice_ = Notice::None;
    writes_ = 0;
}

void Prefs::InjectReadErrors(int count, int err) {
    g_injectedReadErrors = count;
    g_injectedErrno = err;
}

Prefs::Notice Prefs::TakeNotice() {
    Notice n = notice_;
    notice_ = Notice::None;
    return n;
}

void Prefs::UseFile(const std::string& path) {
    UseMemory();
    path_ = path;
    MakeFolders(Folder(path));
    Load();
}

void Prefs::Load() {
    const std::string bak = path_ + ".bak";
    std::string bytes, why;
    int tries = 0;
    Read r = ReadFile(path_, bytes, why, tries);
    if (r == Read::Failed) {
        // Never damage: the save may be whole. Nothing is written over it this session.
        readFailed_ = true;
        notice_ = Notice::Unreadable;
        Log("Prefs: %s cannot be read (%s; %d tries); playing on from defaults without saving, the file "
            "is left as it is",
            path_.c_str(), why.c_str(), tries);
        return;
    }
    // A temporary left by a crash during a write is never the truth: the rename did not happen.
    unlink((path_ + ".tmp").c_str());
    if (r == Read::Ok && Decode(bytes, values_)) {
        diskGood_ = true;
        onDisk_ = std::move(bytes);
        // A kill between making the copy and renaming the new file in leaves both names on one file:
        // a copy of its own again, so that damage to one of them cannot take both.
        struct stat a {
        }, b{};
        if (stat(path_.c_str(), &a) == 0 && stat(bak.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
            a.st_ino == b.st_ino) {
            std::string why2;
            ReplaceFile(bak, onDisk_, nullptr, why2);  // renamed over the shared name
        }
        return;
    }
    values_.clear();
    if (r == Read::Missing) return;  // a first start (or a save removed on purpose): nothing saved yet
    std::string bakBytes, bakWhy;
    Read rb = ReadFile(bak, bakBytes, bakWhy, tries);
    bool bakGood = rb == Read::Ok && Decode(bakBytes, values_);
    std::string how;
    if (bakGood) {
        notice_ = Notice::Recovered;
        how = "loaded the last good copy " + bak;
    } else {
        values_ = Salvage(bytes);
        if (rb == Read::Ok) values_.merge(Salvage(bakBytes));  // the newer file wins where both have a key
        notice_ = values_.empty() ? Notice::Lost : Notice::Salvaged;
        how = values_.empty()
                  ? std::string("nothing could be salvaged from it or ") + bak + "; starting from defaults"
                  : "salvaged " + std::to_string(values_.size()) + " entries from it" +
                        (rb == Read::Ok ? " and " + bak : std::string());
    }
    // The damaged file is kept for whoever wants to look at it; the recovered values replace it.
    std::string aside = NextAside(path_);
    if (rename(path_.c_str(), aside.c_str()) == 0) {
        SyncFolder(Folder(path_));
        Log("Prefs: %s does not parse; moved it aside to %s and %s", path_.c_str(), aside.c_str(),
            how.c_str());
    } else {
        Log("Prefs: %s does not parse and could not be moved aside (%s); %s", path_.c_str(),
            std::strerror(errno), how.c_str());
    }
    if (!values_.empty()) Write();
}

void Prefs::Write() {
    std::string why, bytes = Encode(values_);
    if (ReplaceFile(path_, bytes, diskGood_ ? &onDisk_ : nullptr, why)) {
        onDisk_ = std::move(bytes);
        if (unsaved_) {
            Log("Prefs: %s is saved again", path_.c_str());
            if (toldUnsaved_) notice_ = Notice::SavingAgain;
        }
        unsaved_ = false;
        toldUnsaved_ = false;
        diskGood_ = true;
        return;
    }
    if (!unsaved_)
        Log("Prefs: could not save %s: %s; keeping the changes to try again", path_.c_str(), why.c_str());
    unsaved_ = true;
    if (!toldUnsaved_) {
        toldUnsaved_ = true;
        notice_ = Notice::Unwritable;
    }
}

bool Prefs::RetrySave() {
    if (!unsaved_ || path_.empty() || readFailed_ || batchDepth_ > 0) return !unsaved_;
    Write();
    return !unsaved_;
}

void Prefs::EndBatch() {
    if (batchDepth_ <= 0) return;
    if (--batchDepth_ > 0 || !batchDirty_) return;
    batchDirty_ = false;
    if (!path_.empty() && !readFailed_) Write();
    Written();
}

void Prefs::Written() {
    if (!writeObserver_ || observing_) return;
    observing_ = true;
    writeObserver_();
    observing_ = false;
}

void Prefs::Persist() {
    ++writes_;
    if (batchDepth_ > 0) {
        batchDirty_ = true;
        return;
    }
    if (!path_.empty() && !readFailed_) Write();
    Written();
}

}  // namespace gx
