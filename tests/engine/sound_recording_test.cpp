// The headless sound: the state a mixer would have and a bounded log of the newest calls.
#include <gtest/gtest.h>

#include <string>

#include "gx/sound.h"

namespace {

TEST(RecordingSound, KeepsTheNewestCallsInOrderAndCountsAll) {
    gx::RecordingSound rec;
    const size_t kept = gx::RecordingSound::kKeptCalls;
    rec.PlayMusic("Music_layer.ogg", true);
    const int cues = static_cast<int>(kept) * 5 + 7;
    for (int i = 0; i < cues; ++i) rec.PlayCue("Eft_" + std::to_string(i) + ".ogg", false);
    rec.PauseMusic();
    std::vector<std::string> calls = rec.Calls();
    ASSERT_EQ(calls.size(), kept);
    EXPECT_EQ(calls.back(), "PauseMusic");
    EXPECT_EQ(calls.front(), "PlayCue Eft_" + std::to_string(cues - static_cast<int>(kept) + 1) + ".ogg");
    EXPECT_EQ(rec.CallCount(), static_cast<uint64_t>(cues) + 2);
    EXPECT_TRUE(rec.MusicPaused());  // the state does not depend on the log

    rec.ClearCalls();
    EXPECT_TRUE(rec.Calls().empty());
    rec.ResumeMusic();
    rec.StopCues();
    EXPECT_EQ(rec.Calls(), (std::vector<std::string>{"ResumeMusic", "StopCues"}));
}

}  // namespace
