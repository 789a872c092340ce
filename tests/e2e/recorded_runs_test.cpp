// Checked-in recordings of whole runs (several normal stages, an endless run, a challenge run) replay
// with every state hash identical: the game behaves as it did when they were made. They are the proof
// that a change of structure changed no behaviour, so they are re-recorded only for a deliberate change
// of the game's content or rules, on a tree without other changes:
//
//   SKYBOLT_RECORD_RUNS=$PWD/tests/fixtures/replays build/ci/tests/e2e_tests --gtest_filter='*RecordedRuns*'
//
// Each recording starts from the same in-memory save (tutorial done, a fixed clock, the stages before
// the recorded one passed) and is played by the sharp pilot, mortal, by touch like a player.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/pilot_run.h"

namespace {

struct RecordedRun {
    const char* name;
    int stage;      // the stage the level select offers (passed stages + 1); for the chained modes, unused
    int coverMode;  // 0 normal, 1 endless, 2 challenge
    int passed;     // stages passed in the save
};

const RecordedRun kRuns[] = {
    {"stage_01", 1, 0, 0},   {"stage_03", 3, 0, 2},   {"stage_08", 8, 0, 7}, {"stage_15", 15, 0, 14},
    {"stage_27", 27, 0, 26}, {"stage_45", 45, 0, 44}, {"endless", 0, 1, 10}, {"challenge", 0, 2, 10},
};

// A run is recorded from the launch until the pilot has seen one battle's results, or for at most this
// many frames (an endless run by the sharp pilot can last very long).
constexpr int kMostFrames = 60 * 60 * 8;

class RecordedRuns : public pilot_run::PilotRun, public ::testing::WithParamInterface<RecordedRun> {
  protected:
    void Prepare() { rig->Store().SetInt("passCheckPoints", GetParam().passed); }
    static std::string Checked(const std::string& name) {
        return std::string(SKYBOLT_FIXTURES) + "/replays/" + name + ".txt";
    }
    static int Hashes(const std::string& path) {
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int n = 0;
        for (size_t at = text.find("\nhash "); at != std::string::npos; at = text.find("\nhash ", at + 1))
            ++n;
        return n;
    }
};

TEST_P(RecordedRuns, ReplaysWithEveryStateHashIdentical) {
    const RecordedRun& run = GetParam();
    if (pilot_run::Sanitized() && run.stage != 3) GTEST_SKIP() << "long runs are left to the optimised build";

    if (const char* dir = std::getenv("SKYBOLT_RECORD_RUNS"); dir && *dir) {
        const std::string path = std::string(dir) + "/" + run.name + ".txt";
        Prepare();
        ASSERT_TRUE(GReplay::Get().StartRecording(path));
        GAutoPilot::Options o;
        o.coverMode = run.coverMode;
        o.battles = 1;
        GAutoPilot::Get().Start(o);
        PlayUntilDone(kMostFrames);
        GAutoPilot::Get().Stop();
        rig->Step(GReplay::kHashEvery + 30);  // past one more state check
        GReplay::Get().Stop();
        ASSERT_GT(Hashes(path), 5) << path;
        return;
    }

    const std::string path = Checked(run.name);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const int hashes = Hashes(path);
    ASSERT_GT(hashes, 5) << path << " holds no recorded run";
    Prepare();
    ASSERT_TRUE(GReplay::Get().StartReplay(path)) << GReplay::Get().Refusal();
    rig->Launch(GGameApp::Get());
    for (int i = 0; i < kMostFrames + 2 * GReplay::kHashEvery && !GReplay::Get().ReachedEnd(); ++i)
        rig->Step();
    EXPECT_TRUE(GReplay::Get().ReachedEnd());
    EXPECT_EQ(GReplay::Get().PartedAt(), 0) << run.name << " parts from its recording at this frame";
    EXPECT_EQ(GReplay::Get().Checks(), hashes);
}

INSTANTIATE_TEST_SUITE_P(StagesAndModes, RecordedRuns, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RecordedRun>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
