// A recorded stage replays identically (every state hash every 300 frames matches); a replay that
// parts from its recording names the first frame whose hash differs.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GDevOptions.h"
#include "Manager/GGameManager.h"
#include "e2e/pilot_run.h"

namespace {

class RecordedReplay : public pilot_run::PilotRun {
  protected:
    // From the launch to the results of stage 3 with the pilot (mortal), recorded.
    void Record(const std::string& path) {
        rig->Store().SetInt("passCheckPoints", 2);
        ASSERT_TRUE(GReplay::Get().StartRecording(path));
        GAutoPilot::Options o;
        o.battles = 1;
        GAutoPilot::Get().Start(o);
        ASSERT_TRUE(PlayUntilDone(60 * 60 * 20));
        GAutoPilot::Get().Stop();
        // On past a state check on the results screen: the battle's objects are gone by then.
        rig->Step(GReplay::kHashEvery + 30);
        GReplay::Get().Stop();
    }
    // The same start, the recording's input instead of the pilot's.
    void Replay(const std::string& path) {
        Fresh();
        rig->Store().SetInt("passCheckPoints", 2);
        ASSERT_TRUE(GReplay::Get().StartReplay(path));
        rig->Launch(GGameApp::Get());
        for (int i = 0; i < 60 * 60 * 20 && !GReplay::Get().ReachedEnd(); ++i) rig->Step();
    }
    // One file per test and process: ctest runs the cases side by side, and other builds on the same
    // machine (the ARM builds under qemu, other work trees) run the same cases into the same folder.
    std::string path = ::testing::TempDir() + "replay_" + std::to_string(getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    ~RecordedReplay() override { std::remove(path.c_str()); }
};

TEST_F(RecordedReplay, ARecordedStageReplaysIdentically) {
    Record(path);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(text.rfind("skybolt-replay " + std::to_string(GReplay::kVersion) + "\n", 0), 0u);
    EXPECT_NE(text.find("\nbattle "), std::string::npos);
    int hashes = 0;
    for (size_t at = text.find("\nhash "); at != std::string::npos; at = text.find("\nhash ", at + 1))
        ++hashes;
    ASSERT_GT(hashes, 5) << "a stage is thousands of frames long";
    EXPECT_NE(text.find("\ntouch "), std::string::npos);
    EXPECT_NE(text.find("\nseed "), std::string::npos);

    Replay(path);
    EXPECT_TRUE(GReplay::Get().ReachedEnd());
    EXPECT_EQ(GReplay::Get().PartedAt(), 0);
    EXPECT_EQ(GReplay::Get().Checks(), hashes);
    EXPECT_EQ(Tag(), eSceneTagWin);  // the same run ends on the same screen
}

TEST_F(RecordedReplay, APartingReplayNamesTheFirstFrameThatDiffers) {
    Record(path);
    // Another build of the game would move differently from some frame on: here every drag of the
    // recording from the middle of the battle on goes 60 points further to one side.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    int changed = 0;
    for (auto& l : lines) {
        int frame = 0, phase = 0, id = 0;
        float x = 0, y = 0;
        if (std::sscanf(l.c_str(), "touch %d %d %d %f %f", &frame, &phase, &id, &x, &y) == 5 &&
            frame > 1500 && phase == 1) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "touch %d %d %d %.9g %.9g", frame, phase, id,
                          x > 240 ? x - 60 : x + 60, y);
            l = buf;
            if (!changed) changed = frame;
        }
    }
    ASSERT_GT(changed, 0);
    std::ofstream out(path, std::ios::trunc);
    for (auto& l : lines) out << l << '\n';
    out.close();

    Replay(path);
    const int expected = (changed / GReplay::kHashEvery + 1) * GReplay::kHashEvery;
    EXPECT_EQ(GReplay::Get().PartedAt(), expected) << "changed at frame " << changed;
    EXPECT_EQ(GReplay::Get().Checks(), expected / GReplay::kHashEvery - 1);
    EXPECT_TRUE(rig->Logged("replay: parted from the recording at frame " + std::to_string(expected)));
}

TEST_F(RecordedReplay, AFileOfAnotherVersionIsRefused) {
    for (const char* version : {"1", "99"}) {  // 1: before the stage and the battles were stored
        std::ofstream(path) << "skybolt-replay " << version << "\nseed 1\n";
        EXPECT_FALSE(GReplay::Get().StartReplay(path));
        EXPECT_FALSE(GReplay::Get().Replaying());
        EXPECT_NE(
            GReplay::Get().Refusal().find("another version of the game (format " + std::string(version)),
            std::string::npos)
            << GReplay::Get().Refusal();
    }
    EXPECT_FALSE(GReplay::Get().StartReplay(path + ".missing"));
}

// A replay with another --stage than its recording's is refused at once, naming both.
TEST_F(RecordedReplay, AnotherStageIsRefusedNamingBoth) {
    struct Case {
        int recorded, replayed;
        const char* says;
    };
    const Case cases[] = {
        {3, 0, "made with --stage 3, this run has no --stage"},
        {3, 1, "made with --stage 3, this run has --stage 1"},
        {0, 3, "made with no --stage, this run has --stage 3"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(GReplay::Get().StartRecording(path, c.recorded));
        rig->Step(3);
        GReplay::Get().Stop();
        EXPECT_FALSE(GReplay::Get().StartReplay(path, c.replayed)) << c.says;
        EXPECT_FALSE(GReplay::Get().Replaying());
        EXPECT_NE(GReplay::Get().Refusal().find(c.says), std::string::npos) << GReplay::Get().Refusal();
        EXPECT_TRUE(GReplay::Get().StartReplay(path, c.recorded));
        GReplay::Get().Stop();
    }
}

// A battle that starts with another plane than the recorded one (the same --stage, another choice
// on this machine) stops the replay with the difference named, instead of parting later.
TEST_F(RecordedReplay, ABattleWithAnotherPlaneStopsTheReplay) {
    rig->Store().SetInt("passCheckPoints", 2);
    skybolt::SetDeveloperOptions({{"stage", "3"}});
    ASSERT_TRUE(GReplay::Get().StartRecording(path, 3));
    rig->Launch(GGameApp::Get());
    rig->Step(GReplay::kHashEvery + 10);
    ASSERT_EQ(Tag(), eSceneTagMain);
    GReplay::Get().Stop();

    Fresh();
    rig->Store().SetInt("passCheckPoints", 2);
    skybolt::SetDeveloperOptions({{"stage", "3"}});
    ASSERT_TRUE(GReplay::Get().StartReplay(path, 3));
    GSingleton<GGameManager>::Instance()->Set_SelectPlane(2);
    rig->Launch(GGameApp::Get());
    for (int i = 0; i < GReplay::kHashEvery && GReplay::Get().Replaying(); ++i) rig->Step();
    EXPECT_FALSE(GReplay::Get().Replaying());
    EXPECT_EQ(GReplay::Get().PartedAt(), 0);
    EXPECT_NE(GReplay::Get().Refusal().find("plane 2 where the recording has 1"), std::string::npos)
        << GReplay::Get().Refusal();
}

// --seed: the pilot's mortal run of stage 3 twice on the live clock, the same seed both times.
TEST_F(RecordedReplay, AFixedSeedRepeatsARunOnTheLiveClock) {
    auto run = [this] {
        Fresh();
        Common::UseSystemClock();
        skybolt::SetDeveloperOptions({{"seed", "11"}, {"stage", "3"}});
        GAutoPilot::Options o;
        o.battles = 1;
        GAutoPilot::Get().Start(o);
        EXPECT_TRUE(PlayUntilDone(60 * 60 * 20));
        const auto& b = GAutoPilot::Get().Battles();
        std::string line = b.empty() ? "" : GAutoPilot::Describe(b[0]);
        GAutoPilot::Get().Stop();
        return line;
    };
    std::string first = run();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(run(), first);
}

// Across machines (scripts/arm.sh): a run recorded by the x86-64 build (SKYBOLT_REPLAY_RECORD=FILE)
// replays identically on the arm64 and armhf builds, GCC or clang (SKYBOLT_REPLAY_CHECK=FILE).
// Without the variables both are skipped.
TEST_F(RecordedReplay, RecordsARunForAnotherMachine) {
    const char* to = std::getenv("SKYBOLT_REPLAY_RECORD");
    if (!to || !*to) GTEST_SKIP() << "SKYBOLT_REPLAY_RECORD is not set";
    Record(to);
    std::ifstream in(to);
    EXPECT_TRUE(in.good()) << to;
}

TEST_F(RecordedReplay, ARunRecordedOnAnotherMachineReplaysIdentically) {
    const char* from = std::getenv("SKYBOLT_REPLAY_CHECK");
    if (!from || !*from) GTEST_SKIP() << "SKYBOLT_REPLAY_CHECK is not set";
    std::ifstream in(from);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int hashes = 0;
    for (size_t at = text.find("\nhash "); at != std::string::npos; at = text.find("\nhash ", at + 1))
        ++hashes;
    ASSERT_GT(hashes, 5) << from << " holds no recorded stage";
    Replay(from);
    EXPECT_TRUE(GReplay::Get().ReachedEnd());
    EXPECT_EQ(GReplay::Get().PartedAt(), 0) << "the run parts from the recording at this frame";
    EXPECT_EQ(GReplay::Get().Checks(), hashes);
    EXPECT_EQ(Tag(), eSceneTagWin);
}

}  // namespace
