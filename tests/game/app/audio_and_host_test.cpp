// Audio switches and tracks; the host bridge's local answers and its exit flow.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/assets_scope.h"
#include "Common/GHostBridge.h"
#include "Manager/GGameManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GPayManager.h"
#include "gx/core.h"
#include "gx/rig.h"
#include "gx/sound.h"
#include "support/scopes.h"

namespace {

class GameMusic : public ::testing::Test {
  protected:
    void SetUp() override {
        GSingletonRegistry::ResetForTests();
        gx::Sound::Install(std::make_unique<gx::RecordingSound>());
    }
    void TearDown() override { GSingletonRegistry::ResetForTests(); }
    static GMusicManager* Music() { return GSingleton<GMusicManager>::Instance(); }
    static gx::RecordingSound& Rec() { return static_cast<gx::RecordingSound&>(gx::Sound::Get()); }
    static int Count(const std::string& needle) {
        int n = 0;
        for (const auto& c : Rec().Calls())
            if (c.find(needle) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(GameMusic, SameTrackRunsOnAndTheMenuTracksShareOneFile) {
    GMusicManager* m = Music();
    for (int track : {0, 1, 2, 4}) m->Play_BackgroundMusic(track);
    EXPECT_EQ(Count("PlayMusic"), 1);
    EXPECT_EQ(Rec().MusicName(), "Music_layer.ogg");
    m->Play_BackgroundMusic(GBACKGROUNDMIC_WIN);
    EXPECT_EQ(Count("PlayMusic"), 2);
    EXPECT_EQ(m->Get_CurMusicName(), "Music_passChkpits.ogg");
}

TEST_F(GameMusic, MusicSwitch) {
    GMusicManager* m = Music();
    m->Play_BackgroundMusic(0);
    m->Set_UnMusic(true);
    EXPECT_FALSE(Rec().MusicPlaying());
    Rec().ClearCalls();
    m->Play_BackgroundMusic("Music_stage_1.ogg");
    EXPECT_EQ(Count("PlayMusic"), 0);
    EXPECT_EQ(m->Get_CurMusicName(), "Music_layer.ogg");  // neither played nor remembered
    m->Set_UnMusic(false);
    EXPECT_EQ(Count("PlayMusic"), 0);  // switching on starts nothing
    m->Play_BackgroundMusic(0);
    EXPECT_EQ(Count("PlayMusic"), 1);  // not playing, so even the same name starts
    // Paused and resumed in the background, with the switch off: nothing touches the stopped music.
    m->Set_UnMusic(true);
    Rec().ClearCalls();
    m->Pause_AllMusic();
    m->Resume_AllMusic();
    EXPECT_EQ(Count("Music"), 0);
    EXPECT_EQ(Count("Cues"), 2);
}

TEST_F(GameMusic, BossTrackStartsWhileThePausedTrackHasTheSameName) {
    GMusicManager* m = Music();
    m->Play_BackgroundMusic("Music_stage_1.ogg");
    m->Pause_Music();
    m->Play_BackgroundMusic("Music_stage_1.ogg");
    EXPECT_EQ(Count("PlayMusic"), 2);
    EXPECT_TRUE(Rec().MusicPlaying());
}

TEST_F(GameMusic, EmptyStageMusicStopsTheMenuTrackAndPlaysNothing) {
    GMusicManager* m = Music();
    m->Play_BackgroundMusic(0);
    m->Play_BackgroundMusic(std::string());
    EXPECT_FALSE(Rec().MusicPlaying());
    EXPECT_EQ(Count("PlayMusic"), 1);
    EXPECT_EQ(m->Get_CurMusicName(), "Music_layer.ogg");
}

TEST_F(GameMusic, EffectsAndBounds) {
    GMusicManager* m = Music();
    m->Play_MusicEft(GMICEFFECT_PAY_SUCCESS);
    EXPECT_EQ(Count("PlayCue Eft_paySuccess.ogg"), 1);
    std::vector<std::string> logs;
    gx::SetLogSink([&](const std::string& l) { logs.push_back(l); });
    m->Play_MusicEft(16);
    m->Play_MusicEft(-1);
    m->Play_BackgroundMusic(GBACKGROUNDMIC_COUNT);
    gx::SetLogSink({});
    EXPECT_EQ(logs.size(), 3u);
    EXPECT_EQ(Count("PlayCue"), 1);
    m->Set_UnMusicEffect(true);
    EXPECT_EQ(Count("StopCues"), 1);
    m->Play_MusicEft(0);
    EXPECT_EQ(Count("PlayCue"), 1);
    m->Stop_MusicEffect();
    EXPECT_EQ(Count("StopCues"), 2);
    m->Set_UnMusicEffect(false);
    m->Stop_MusicEffect();  // only while switched off
    EXPECT_EQ(Count("StopCues"), 2);
}

TEST_F(GameMusic, AnEffectStartsAgainOnlyAfterItsGapButTheButtonAlways) {
    gx::TestRig rig;  // frames to count
    GMusicManager* m = Music();
    auto& audio = rig.Audio();
    auto count = [&](const std::string& call) {
        int n = 0;
        for (const auto& c : audio.Calls()) n += c == call;
        return n;
    };
    // Eight kills on one frame: one start (the copies would only add up in phase, louder).
    for (int i = 0; i < 8; ++i) m->Play_MusicEft(GMICEFFECT_ENEMY_DIE);
    m->Play_MusicEft(GMICEFFECT_ADD_GEM);  // another effect on the same frame is its own
    EXPECT_EQ(count("PlayCue Eft_enemyDie.ogg"), 1);
    EXPECT_EQ(count("PlayCue Eft_addItemGem.ogg"), 1);
    // A kill on every frame after that: one more start every kEffectGapFrames frames.
    for (int frame = 1; frame <= 9; ++frame) {
        rig.Step(1);
        m->Play_MusicEft(GMICEFFECT_ENEMY_DIE);
    }
    EXPECT_EQ(count("PlayCue Eft_enemyDie.ogg"), 1 + 9 / static_cast<int>(GMusicManager::kEffectGapFrames));
    // Every press of a button answers, however quick.
    for (int i = 0; i < 3; ++i) m->Play_MusicEft(GMICEFFECT_BUTTON);
    EXPECT_EQ(count("PlayCue Eft_button.ogg"), 3);
}

TEST_F(GameMusic, TheTeardownEndsTheAudio) {
    Music();
    GSingletonRegistry::ResetForTests();
    EXPECT_TRUE(Rec().IsShutdown());
}

// ---- host bridge

class RecordingHost : public GHostPort {
  public:
    bool CallVoid(const char* m) override {
        calls.push_back(m);
        return true;
    }
    bool CallVoidLong(const char* m, long long v) override {
        calls.push_back(std::string(m) + " " + std::to_string(v));
        return true;
    }
    std::optional<int> CallInt(const char* m) override {
        calls.push_back(m);
        return std::nullopt;  // the method is missing
    }
    std::optional<std::string> CallString(const char* m) override {
        calls.push_back(m);
        return std::nullopt;
    }
    std::vector<std::string> calls;
};

TEST(HostBridge, LocalAnswersAreNeutral) {
    SetHostPort(nullptr);
    EXPECT_EQ(sg_C_GetChannelID(), "desktop");
    EXPECT_EQ(sg_C_GetMusicEnable(), 0);
    EXPECT_EQ(sg_C_GetAppId(), "");
}

TEST(HostBridge, CallsAreLoggedAndFallBack) {
    RecordingHost host;
    SetHostPort(&host);
    std::vector<std::string> logs;
    gx::SetLogSink([&](const std::string& l) { logs.push_back(l); });
    ToJava_OpenVibrate();
    ToJava_EndGame();
    EXPECT_EQ(sg_C_GetMusicEnable(), 0);
    EXPECT_EQ(sg_C_GetChannelID(), "");
    gx::SetLogSink({});
    SetHostPort(nullptr);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"FromC_Vibrate 300", "FromC_endGame",
                                                    "FromC_getMusicEnable", "FromC_getChannelID"}));
    ASSERT_GE(logs.size(), 4u);
    EXPECT_EQ(logs[0],
              "########### com/vk/brontel/mbrontel---> Vibrate to enter java: time = 300 #############");
    EXPECT_EQ(logs[1], "ToJava_OpenVibrate   ---ok ");
    EXPECT_EQ(logs[2], "########### ToJava_EndGame() 000000 ############");
    EXPECT_EQ(logs[4], "sg_C_GetMusicEnable ---error ");
}

// The whole exit flow (the prompt, the host's answer, the end) runs on the start screen in the goods
// prompt's tests; here the host answers when no exit prompt is open.
TEST(HostBridge, AnExitAnswerWithoutAnOpenExitPromptEndsNothing) {
    test_support::SingletonsScope singletons;
    SetHostPort(nullptr);
    FromJavaZulExitGame(true);  // before any goods prompt was made
    GSingleton<GPayManager>::Instance();
    ToJava_ReadyEndZulGame();  // without a host the confirmation answers at once
    FromJavaZulExitGame(true);
    EXPECT_FALSE(GSingleton<GGameManager>::Instance()->IsGameEnded());
}

}  // namespace
