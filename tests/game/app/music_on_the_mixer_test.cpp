// The game's music and effects on the real mixer, with the game's own sound files: the switches make
// it silent, and the application's background and foreground hold everything and go on from the same
// sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "Common/GGameApp.h"
#include "Manager/GMusicManager.h"
#include "support/assets_scope.h"
#include "gx/mixer.h"
#include "gx/runner.h"

namespace {

constexpr int kRate = 22050;  // the files' own rate

class MusicOnTheMixer : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(SKYBOLT_ASSETS) + "/Music/Music_layer.ogg"))
            GTEST_SKIP() << "no content built";
        GSingletonRegistry::ResetForTests();
        gx::Runner::ResetForTests();
    }
    void TearDown() override {
        GSingletonRegistry::ResetForTests();
        gx::Sound::Install(std::make_unique<gx::RecordingSound>());
        gx::Runner::ResetForTests();
    }
    // Installs a fresh mixer sound (the test pulls its blocks) and returns its mixer.
    static gx::Mixer& Install() {
        auto s = std::make_unique<gx::MixerSound>(nullptr, kRate);
        gx::Mixer& m = s->Mix();
        gx::Sound::Install(std::move(s));
        return m;
    }
    static std::vector<float> Render(gx::Mixer& m, int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        for (int done = 0; done < frames; done += 512)
            m.Render(out.data() + 2 * done, std::min(512, frames - done));
        return out;
    }
    static bool Silent(const std::vector<float>& v) {
        return std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; });
    }
    AssetsScope assets{SKYBOLT_ASSETS, GGameApp::SearchPaths()};
};

// The menu track and a boss warning, then the app goes to the background for a while and comes back:
// the output is the uninterrupted one with the silence of the background cut in.
TEST_F(MusicOnTheMixer, BackgroundHoldsEverythingAndForegroundGoesOnFromTheSameSample) {
    std::vector<float> want, got;
    for (bool background : {false, true}) {
        GSingletonRegistry::ResetForTests();
        gx::Mixer& m = Install();
        GMusicManager* music = GSingleton<GMusicManager>::Instance();
        music->Play_BackgroundMusic(GBACKGROUNDMIC_COVER);
        std::vector<float> out = Render(m, 3000);
        music->Play_MusicEft(GMICEFFECT_BOSS_WARNING);
        std::vector<float> more = Render(m, 2000);
        out.insert(out.end(), more.begin(), more.end());
        if (background) {
            GGameApp::Get().OnBackground();
            EXPECT_TRUE(Silent(Render(m, 20000)));
            EXPECT_FALSE(gx::Sound::Get().MusicPlaying());
            GGameApp::Get().OnForeground();
        }
        more = Render(m, 30000);
        out.insert(out.end(), more.begin(), more.end());
        (background ? got : want) = out;
    }
    EXPECT_FALSE(Silent(want));
    EXPECT_EQ(got, want);
}

// The switches of the start and pause screens: off is silent, whatever the game asks for meanwhile;
// back on, the screen's track plays again.
TEST_F(MusicOnTheMixer, SwitchedOffIsSilent) {
    gx::Mixer& m = Install();
    GMusicManager* music = GSingleton<GMusicManager>::Instance();
    music->Play_BackgroundMusic(GBACKGROUNDMIC_SELECT);
    music->Play_MusicEft(GMICEFFECT_BOSS_DIE);
    EXPECT_FALSE(Silent(Render(m, 4000)));
    music->Set_UnMusic(true);
    music->Set_UnMusicEffect(true);
    EXPECT_TRUE(Silent(Render(m, 4000)));  // from the next block on: the effect that sounded stops too
    music->Play_BackgroundMusic(GBACKGROUNDMIC_WIN);
    music->Play_MusicEft(GMICEFFECT_BUTTON);
    music->Pause_AllMusic();
    music->Resume_AllMusic();
    EXPECT_TRUE(Silent(Render(m, 8000)));
    music->Set_UnMusic(false);
    music->Set_UnMusicEffect(false);
    EXPECT_TRUE(Silent(Render(m, 1000)));  // switching on starts nothing by itself
    music->Play_BackgroundMusic(GBACKGROUNDMIC_LOGO);
    EXPECT_FALSE(Silent(Render(m, 4000)));
}

}  // namespace
