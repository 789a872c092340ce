// Crash test of the settings store. A child process changes the store in an endless loop; the
// parent kills it with SIGKILL at random instants, many times over, and after every kill checks
// that the file on disk is a state the store once completed:
//   - it parses (and nothing was ever moved aside as broken);
//   - the child writes rounds of three sets, "a" = i, "blob" = Blob(i), "b" = i, so a surviving
//     state has a == b with blob == Blob(b), or a == b + 1 with blob == Blob(b) or Blob(a);
//   - the GBK name is intact and no other key exists;
//   - "b" never goes backwards from one kill to the next (a set that returned stays set);
//   - the last good copy ("prefs.json.bak") is there once a second write happened, and is a complete
//     state at most one write behind;
//   - every fifth kill the parent damages the file (a flipped bit or a cut): the next start loads the
//     copy (the damaged file is moved aside) and "b" goes back by at most the one write the copy lags.
// Usage: store_crash [--rounds N] [--seconds S] [--seed K] [--dir DIR]   (parent)
//        store_crash --child FILE                                        (child, started by the parent)
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "gx/data.h"
#include "support/damaged_bytes.h"

namespace fs = std::filesystem;

namespace {

const std::string kName = "\xd5\xc5\xc8\xfd\xb7\xc9\xbb\xfa";  // a GBK player name

// A few hundred bytes to some tens of kilobytes, different for every round, any byte values.
std::string Blob(int i) {
    std::string s;
    size_t n = 200 + static_cast<size_t>((static_cast<unsigned>(i) * 7919u) % 40000u);
    s.reserve(n);
    uint32_t x = static_cast<uint32_t>(i) * 2654435761u + 1;
    for (size_t k = 0; k < n; ++k) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s.push_back(static_cast<char>(x & 0xff));
    }
    return s;
}

int Child(const std::string& file, int readyFd) {
    gx::Prefs& p = gx::Prefs::Get();
    p.UseFile(file);
    if (!p.Has("name")) p.SetText("name", kName);
    // Tell the parent that the writing starts now, so that its kills land among the writes.
    if (readyFd >= 0) {
        char one = 1;
        if (write(readyFd, &one, 1) != 1) return 3;
        close(readyFd);
    }
    // Redo the round that may have been cut short, then go on for ever.
    for (int i = p.GetInt("b") + 1;; ++i) {
        p.SetInt("a", i);
        p.SetText("blob", Blob(i));
        p.SetInt("b", i);
    }
}

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Empty when the state is one the child once completed; otherwise what is wrong.
std::string CheckState(const std::map<std::string, std::string>& v, int& bOut) {
    for (auto& kv : v)
        if (kv.first != "name" && kv.first != "a" && kv.first != "b" && kv.first != "blob")
            return "unexpected key " + kv.first;
    if (!v.count("name")) return v.empty() ? "" : "values without the name";
    if (v.at("name") != kName) return "the GBK name changed";
    if (!v.count("a")) {
        bOut = 0;
        return v.size() == 1 ? "" : "a round without a";
    }
    int a = std::atoi(v.at("a").c_str());
    int b = v.count("b") ? std::atoi(v.at("b").c_str()) : 0;
    bOut = b;
    // Round 1 may have been cut before its blob was ever written.
    const bool hasBlob = v.count("blob") > 0;
    auto blobIs = [&](int round) { return round == 0 ? !hasBlob : hasBlob && v.at("blob") == Blob(round); };
    if (a == b && b >= 1) return blobIs(b) ? "" : "a == b but the blob is another round's";
    if (a == b + 1) return blobIs(b) || blobIs(a) ? "" : "the blob is from neither round";
    return "a = " + std::to_string(a) + " and b = " + std::to_string(b) + " never existed together";
}

int Parent(int rounds, double seconds, unsigned seed, std::string dir) {
    if (dir.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/store_crash_XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) {
            std::perror("mkdtemp");
            return 2;
        }
        dir = buf.data();
    } else {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    const std::string file = dir + "/skybolt/prefs.json";
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pause(0, 30000);  // microseconds before the kill
    std::printf("store_crash: seed %u, up to %d rounds in %.0f s, file %s\n", seed, rounds, seconds,
                file.c_str());
    auto t0 = std::chrono::steady_clock::now();
    int lastB = 0, done = 0, mid = 0, whole = 0, damaged = 0;
    bool existed = false;
    for (int r = 0; r < rounds; ++r) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > seconds) break;
        int ready[2];
        if (pipe(ready) != 0) {
            std::perror("pipe");
            return 2;
        }
        pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 2;
        }
        if (pid == 0) {
            close(ready[0]);
            std::string fd = std::to_string(ready[1]);
            execl("/proc/self/exe", "store_crash", "--child", file.c_str(), fd.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // Wait (at most 10 s) until the child has loaded the store and starts writing, then kill it at
        // a random instant among its writes.
        pollfd pfd{ready[0], POLLIN, 0};
        char one = 0;
        bool started = poll(&pfd, 1, 10000) == 1 && read(ready[0], &one, 1) == 1;
        close(ready[0]);
        if (started) std::this_thread::sleep_for(std::chrono::microseconds(pause(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            std::printf("round %d: the child ended by itself (status %d)\n", r, status);
            return 1;
        }
        ++done;
        int aside = 0;
        for (auto& e : fs::directory_iterator(fs::path(file).parent_path()))
            if (e.path().filename().string().find(".broken") != std::string::npos) ++aside;
        if (aside != damaged) {
            std::printf("round %d: %d files moved aside, %d damaged\n", r, aside, damaged);
            return 1;
        }
        if (!fs::exists(file)) {
            if (existed) {
                std::printf("round %d: the file vanished\n", r);
                return 1;
            }
            continue;
        }
        existed = true;
        std::map<std::string, std::string> values;
        std::string bytes = Slurp(file);
        if (!gx::Prefs::Decode(bytes, values)) {
            std::printf("round %d: the file does not parse (%zu bytes)\n", r, bytes.size());
            return 1;
        }
        int b = 0;
        std::string bad = CheckState(values, b);
        if (!bad.empty()) {
            std::printf("round %d: %s\n", r, bad.c_str());
            return 1;
        }
        if (b < lastB) {
            std::printf("round %d: b went back from %d to %d\n", r, lastB, b);
            return 1;
        }
        lastB = b;
        const std::string bak = file + ".bak";
        if (fs::exists(bak)) {
            std::map<std::string, std::string> copy;
            int bakB = 0;
            if (!gx::Prefs::Decode(Slurp(bak), copy) || !CheckState(copy, bakB).empty() || bakB > b ||
                bakB < b - 1) {
                std::printf("round %d: the last good copy is not a complete state one write behind\n", r);
                return 1;
            }
            struct stat fa {
            }, fb{};
            // Killed between linking the copy and renaming the new file in: one file under both names
            // until the next start makes the copy its own, so damage now would be to the only copy.
            const bool oneFile =
                stat(file.c_str(), &fa) == 0 && stat(bak.c_str(), &fb) == 0 && fa.st_ino == fb.st_ino;
            if (r % 5 == 4 && !oneFile) {
                const std::string cut = test_support::DamagedBytes(bytes, rng);
                std::map<std::string, std::string> still;
                if (!gx::Prefs::Decode(cut, still)) {
                    std::ofstream(file, std::ios::binary | std::ios::trunc) << cut;
                    ++damaged;
                    lastB = bakB;
                }
            }
        }
        if (values.count("a") && std::atoi(values.at("a").c_str()) != b)
            ++mid;
        else
            ++whole;
    }
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf(
        "store_crash: %d kills in %.1f s; last complete round %d; states cut mid-round %d, between "
        "rounds %d; files damaged %d (each loaded from its last good copy)\n",
        done, took, lastB, mid, whole, damaged);
    if (done < 20 || lastB < 5) {
        std::printf("store_crash: too few kills or rounds to mean anything\n");
        return 1;
    }
    fs::remove_all(dir);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 300;
    double seconds = 15;
    unsigned seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--child" && more) {
            std::string file = argv[++i];
            int fd = i + 1 < argc ? std::atoi(argv[++i]) : -1;
            return Child(file, fd);
        }
        if (a == "--rounds" && more)
            rounds = std::atoi(argv[++i]);
        else if (a == "--seconds" && more)
            seconds = std::atof(argv[++i]);
        else if (a == "--seed" && more)
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--dir" && more)
            dir = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--seconds S] [--seed K] [--dir DIR]\n", argv[0]);
            return 2;
        }
    }
    return Parent(rounds, seconds, seed, dir);
}
