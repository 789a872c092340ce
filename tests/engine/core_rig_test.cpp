// The headless rig: launch, frames, background and foreground, captured log lines, recorded audio.
#include <gtest/gtest.h>

#include "gx/rig.h"

namespace {

// The stage's tick logs the frame number, so a "tick N" line proves that frame N ran. The two
// counters record how often the rig passes on a background or foreground change.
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
    // The stage enters and ticks within the same first frame, and FrameCount already reads 1 while
    // that frame runs.
    EXPECT_TRUE(rig.Logged("tick 1"));

    // In the background no frame runs (like the hosts) and the director stays paused.
    rig.Background();
    // Drops "tick 1", so that an empty log after the next five steps can only mean that no tick
    // ran.
    rig.ClearLogs();
    rig.Step(5);
    EXPECT_TRUE(rig.Logs().empty());
    rig.Foreground();
    rig.Step();
    // The number must be 2: had the five background steps been counted as frames, this line would
    // read "tick 7".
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
    // The list is compared whole, so the absence of boss.ogg and hit.ogg shows that calls made
    // after Shutdown do not reach the recorder. "loop" comes from the true passed to PlayMusic.
    EXPECT_EQ(rig.Audio().Calls(), (std::vector<std::string>{"PlayMusic Music_layer.ogg loop", "PauseMusic",
                                                             "ResumeMusic", "StopMusic", "Shutdown"}));

    // Quit ends the run at the next frame; later steps do nothing.
    gx::Runner::Get().Quit();
    rig.Step(3);
    EXPECT_TRUE(rig.Finished());
    EXPECT_EQ(rig.Current(), nullptr);
}

}  // namespace

namespace {

// A screen with one UI layer: layer_cover / middle / leftPage (a button), and a name field.
struct CoverApp : gx::AppHooks {
    // Filled by the button's handler through a raw this, so the app must stay alive for as long as
    // steps can deliver touches.
    std::vector<std::string> taps;
    void OnLaunched() override {
        gx::Stage* s = gx::Stage::Create();
        gx::UiRoot* ui = gx::UiRoot::Create();
        gx::Pane* root = gx::Pane::Create();
        root->SetName("layer_cover");
        root->SetExtent({480, 800});
        gx::Pane* middle = gx::Pane::Create();
        middle->SetName("middle");
        middle->SetExtent({480, 400});
        middle->SetPos({0, 200});
        gx::PushButton* page = gx::PushButton::Create();
        page->SetName("leftPage");
        page->SetExtent({100, 60});
        // With the anchor in the middle, SetPos places the button's centre, so the expected tap
        // point needs no half-width or half-height added.
        page->SetAnchor({0.5f, 0.5f});
        page->SetPos({120, 100});
        page->SetTouchable(true);
        page->OnTouch([this](gx::Control& c, gx::TouchKind k, const gx::TouchPoint& p) {
            // Recording just the end of a touch gives one entry per tap, whatever other kinds the
            // handler is called with.
            if (k == gx::TouchKind::Ended)
                taps.push_back(c.Name() + "@" + std::to_string(static_cast<int>(p.now.x)) + "," +
                               std::to_string(static_cast<int>(p.now.y)));
        });
        middle->AddControl(page);
        gx::EntryField* input = gx::EntryField::Create();
        input->SetName("input");
        root->AddControl(middle);
        root->AddControl(input);
        ui->AddControl(root);
        s->Attach(ui);
        gx::Runner::Get().Start(s);
    }
};

TEST(TestRigCore, FindAndTapControlsByNamePathAndType) {
    gx::TestRig rig;
    CoverApp app;
    rig.Launch(app);
    rig.Step();
    ASSERT_NE(rig.FindControl("layer_cover/middle/leftPage"), nullptr);
    EXPECT_NE(rig.FindControl("leftPage"), nullptr) << "the first part is found anywhere";
    // Every part of the path has to match: leftPage exists under layer_cover, but a wrong middle
    // part still makes the search fail.
    EXPECT_EQ(rig.FindControl("layer_cover/nothing/leftPage"), nullptr);
    EXPECT_EQ(rig.FindControl(""), nullptr);
    ASSERT_TRUE(rig.TapControl("layer_cover/middle/leftPage"));
    EXPECT_TRUE(app.taps.empty()) << "queued for the next step";
    rig.Step();
    // The button's centre in world space: middle at y 200, the button's anchor point at (120, 100).
    EXPECT_EQ(app.taps, (std::vector<std::string>{"leftPage@120,300"}));
    // A tap on a missing control returns false and logs the path it looked for, so a test can go
    // on and check both.
    EXPECT_FALSE(rig.TapControl("layer_cover/missing"));
    EXPECT_TRUE(rig.Logged("no control at \"layer_cover/missing\""));

    // dynamic_cast gives null for a null pointer as well as for a wrong type, so the assertion
    // below covers a missing control and one that is not an entry field.
    auto* input = dynamic_cast<gx::EntryField*>(rig.FindControl("input"));
    ASSERT_NE(input, nullptr);
    // Type names no target, so the field has to take the focus first. The non-ASCII bytes must
    // then come back unchanged.
    input->Focus();
    rig.Type("\xe5\xbc\xa0\xe4\xb8\x89");
    rig.Step();
    EXPECT_EQ(input->Text(), "\xe5\xbc\xa0\xe4\xb8\x89");
}

}  // namespace
