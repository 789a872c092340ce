// The headless rig: launch, frames, background and foreground, captured log lines, recorded audio.
#include <gtest/gtest.h>

#include "gx/rig.h"

namespace {

struct App : gx::AppHooks {
    int background = 0, foreground = 0;
    void OnLaunched() override {
        gx::Stage* s = gx::Stage::Create();
        s->SetTag(3);
        s->Every([](float) {
            gx::Log("tick %llu", static_cast<unsigned long long>(gx::Runner::Get().FrameCount()));
        });
        gx::Runner::Get().Start(s);
    }
    void OnBackground() override { ++background; }
    void OnForeground() override { ++foreground; }
};

TEST(TestRigCore, LaunchStepBackgroundAndAudio) {
    gx::TestRig rig;
    App app;
    rig.Launch(app);
    EXPECT_EQ(rig.Current(), nullptr) << "no frame has run yet";
    rig.Step();
    ASSERT_NE(rig.Current(), nullptr);
    EXPECT_EQ(rig.Current()->Tag(), 3);
    EXPECT_TRUE(rig.Logged("tick 1"));

    // In the background no frame runs (like the hosts) and the director stays paused.
    rig.Background();
    rig.ClearLogs();
    rig.Step(5);
    EXPECT_TRUE(rig.Logs().empty());
    rig.Foreground();
    rig.Step();
    EXPECT_EQ(rig.Logs(), (std::vector<std::string>{"tick 2"}));
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);

    // Audio: paused music does not count as playing; after shutdown calls do nothing.
    gx::Sound& snd = gx::Sound::Get();
    snd.PlayMusic("Music_layer.ogg", true);
    EXPECT_TRUE(snd.MusicPlaying());
    snd.PauseMusic();
    EXPECT_FALSE(snd.MusicPlaying());
    snd.ResumeMusic();
    EXPECT_TRUE(snd.MusicPlaying());
    snd.StopMusic();
    EXPECT_FALSE(snd.MusicPlaying());
    snd.Shutdown();
    snd.PlayMusic("boss.ogg", true);
    EXPECT_FALSE(snd.MusicPlaying());
    EXPECT_EQ(snd.PlayCue("hit.ogg"), 0);
    EXPECT_EQ(rig.Audio().Calls(), (std::vector<std::string>{"PlayMusic Music_layer.ogg loop", "PauseMusic",
                                                             "ResumeMusic", "StopMusic", "Shutdown"}));

    // Quit ends the run at the next frame; later steps do nothing.
    gx::Runner::Get().Quit();
    rig.Step(3);
    EXPECT_TRUE(rig.Finished());
    EXPECT_EQ(rig.Current(), nullptr);
}

}  // namespace
