// Progress survives SIGKILL: a headless player plays and saves; it is killed at random moments, many
// times, each time restarted from the save it left. After every kill the save must parse (nothing moved
// aside as broken), be readable by its user only, and hold everything the player had counted before:
// cleared stages, gems (except what upgrades cost), upgrade levels, claimed rewards, unlocked planes.
// Between runs the save is also damaged (a flipped bit or a cut: the next start loads the last good
// copy, at most one write behind) or its reads fail (for a while: retried and loaded; for good: the
// player plays on without saving and the file is left byte for byte as it was).
// Rounds: SKYBOLT_KILL_ROUNDS (default 30; 12 in sanitized builds).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "rel_world.h"
#include "support/damaged_bytes.h"

namespace rel {
namespace {

int EnvInt(const char* name, int def) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : def;
}

// Starts the player; returns its pid and the read end of its ready pipe.
pid_t StartPlayer(const std::string& dir, int seed, int& readyRead, int readErrors = 0) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string log = dir + "/player.log";
        if (FILE* f = std::freopen(log.c_str(), "a", stderr)) (void)f;
        std::string fd = std::to_string(fds[1]), s = std::to_string(seed), e = std::to_string(readErrors);
        execl(SKYBOLT_PLAYER, SKYBOLT_PLAYER, "--save-dir", dir.c_str(), "--seed", s.c_str(), "--ready-fd",
              fd.c_str(), "--read-errors", e.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    readyRead = fds[0];
    return pid;
}

void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Tail(const std::string& path) {
    std::string all = Slurp(path);
    return all.size() > 3000 ? all.substr(all.size() - 3000) : all;
}

TEST(KillTest, NothingCountedGoesBackWhenThePlayerIsKilledAtRandomMoments) {
    if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
    const int rounds = EnvInt("SKYBOLT_KILL_ROUNDS", kSanitized ? 12 : 30);
    const std::string dir =
        (fs::temp_directory_path() / ("skybolt_kill_" + std::to_string(getpid()))).string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = dir + "/prefs.json";
    UpgradeCosts costs;
    std::mt19937 rng(20261223);
    Progress last;
    int kills = 0, progressed = 0, damaged = 0, unreadable = 0;
    for (int round = 0; round < rounds; ++round) {
        // What this start meets: 0 nothing, 1 a damaged file, 2 reads failing for a while, 3 for good.
        const int trouble = round < 2 ? 0 : round % 5 == 2 ? 1 : round % 5 == 3 ? 2 : round % 7 == 6 ? 3 : 0;
        std::string before = fs::exists(file) ? Slurp(file) : "";
        // (Not while the kill left one file under both names: the next start splits them first.)
        if (trouble == 1 && !before.empty() && fs::exists(file + ".bak") &&
            !fs::equivalent(file, file + ".bak")) {
            std::map<std::string, std::string> copy;
            ASSERT_TRUE(gx::Prefs::Decode(Slurp(file + ".bak"), copy)) << "round " << round;
            const std::string cut = test_support::DamagedBytes(before, rng);
            std::map<std::string, std::string> still;
            if (!gx::Prefs::Decode(cut, still)) {
                Spit(file, cut);
                ++damaged;
                last = ReadProgress(copy);  // one write behind at most, never a fresh game
            }
        }
        int ready = -1;
        pid_t pid = StartPlayer(dir, round + 1, ready, trouble == 2 ? 3 : trouble == 3 ? -1 : 0);
        ASSERT_GT(pid, 0);
        pollfd p{ready, POLLIN, 0};
        bool up = poll(&p, 1, 60000) == 1 && (p.revents & POLLIN);
        close(ready);
        // From right after loading to a few stages in, so kills land among battles and saves alike.
        if (up)
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1000)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(up && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the player stopped on its own\n"
            << Tail(dir + "/player.log");
        ++kills;

        int aside = 0;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".broken") != std::string::npos) ++aside;
        ASSERT_EQ(aside, damaged) << "round " << round << ": a save that was not damaged was moved aside";
        if (trouble == 3) {
            ++unreadable;
            ASSERT_EQ(fs::exists(file) ? Slurp(file) : "", before)
                << "round " << round << ": a save that could not be read was changed";
            ASSERT_TRUE(Slurp(dir + "/player.log").find("without saving") != std::string::npos);
        }
        if (!fs::exists(file)) continue;  // killed before the first write
        std::map<std::string, std::string> values;
        ASSERT_TRUE(gx::Prefs::Decode(Slurp(file), values))
            << "round " << round << ": the save does not parse";
        EXPECT_EQ(FileMode(file), 0600) << "round " << round;
        Progress now = ReadProgress(values);
        std::string back = WentBack(last, now, costs);
        ASSERT_EQ(back, "") << "round " << round;
        if (now.stages > last.stages || now.gems != last.gems) ++progressed;
        last = now;
    }
    EXPECT_EQ(kills, rounds);
    EXPECT_GT(last.stages, 0) << "the player never cleared a stage between kills";
    EXPECT_GT(progressed, rounds / 4) << "too few rounds saved anything: the kills proved little";
    EXPECT_GT(damaged, 0);
    EXPECT_GT(unreadable, 0);
    int levels = 0;
    for (int lv : last.levels) levels += lv;
    std::printf(
        "%d kills, %d of them after new progress, %d after a damaged save, %d with an unreadable one: %d "
        "stages cleared, %d upgrade levels, %d gems, %zu claims\n",
        kills, progressed, damaged, unreadable, last.stages, levels, last.gems, last.achReceived.size());
    RecordProperty("stages", last.stages);
    RecordProperty("gems", last.gems);
    fs::remove_all(dir);
}

// An orderly run of the same player: the records written at shutdown are there at the next start.
TEST(KillTest, AnOrderlyRunOfThePlayerKeepsItsRecords) {
    if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
    const std::string dir =
        (fs::temp_directory_path() / ("skybolt_orderly_" + std::to_string(getpid()))).string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string cmd =
        std::string(SKYBOLT_PLAYER) + " --save-dir " + dir + " --rounds 2 2>" + dir + "/player.log";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Tail(dir + "/player.log");
    std::map<std::string, std::string> values;
    ASSERT_TRUE(gx::Prefs::Decode(Slurp(dir + "/prefs.json"), values));
    Progress p = ReadProgress(values);
    EXPECT_EQ(p.stages, 2);
    EXPECT_NE(values["ach_psChkPitEvaNum"], "");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace rel
