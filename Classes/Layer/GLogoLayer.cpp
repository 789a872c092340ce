/*
 * Runs the start screen as a small state machine: the logo animation plays, loading is spread over
 * counted ticks, a tap is awaited, and then the screen leaves for the cover. The end of the first
 * logo clip releases the loading, and Tick carries it on from there. Each missing piece of the
 * scene has a way round it, so the states still advance. Music buttons change one flag, which
 * ChangeMusicState applies to the buttons, the music manager and the save data together.
 */
#include "Layer/GLogoLayer.h"

#include <cinttypes>

#include "Common/Common.h"
#include "Manager/GPayManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "gx/assets.h"
#include "gx/ui.h"

namespace {

// The order must match the enum below, whose values index both this list and the buttons array.
const char* const kButtonNames[4] = {"music", "unmusic", "help", "moreGame"};
enum { kMusic = 0, kUnMusic = 1, kHelp = 2, kMoreGame = 3 };

}  // namespace

bool GLogoLayer::Init() {
    // Ticks arrive from Init onwards, but Tick does nothing unless the state is eLogoStateLoading.
    Every([this](float dt) { Tick(dt); });
    return true;
}

GLogoLayer::~GLogoLayer() {
    StopTicks();
}

void GLogoLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    GSingleton<GGameManager>::Instance()->Game_Init(eLoadStepCommon);
    BuildScene();
}

void GLogoLayer::BuildScene() {
    // Whatever piece of the scene is missing, the start screen goes on without it (logged, naming the
    // file): without the logo animation the loading starts at once, without the layout the game goes
    // on to the cover when the loading is done. The start screen never waits for ever.
    static const char* kFile = "Scene/scene_logo.json";
    auto missing = [](const char* what) {
        gx::Log("GLogoLayer: %s has no %s; going on without it", kFile, what);
    };
    // Loading is the starting assumption. Only a bound logo animation changes it to animating, so
    // without one the next tick already counts.
    logoState = eLogoStateLoading;
    // The save data holds the opposite sense, music switched off, so it is inverted here and again
    // when it is written.
    musicOn = !GSingleton<GSaveManager>::Instance()->GetUnMusicVaule();
    std::vector<GWidgetBind> widgets;
    for (int i = 0; i < 4; ++i) widgets.push_back(GWidgetBind::Button(kButtonNames[i], buttons[i]));
    const bool built = GScreenHelper::LoadScene(this,
                                                GScreenSpec::Scene(kFile, "layer_logo")
                                                    .Sheet("Scene/layer_logo0.plist", "Scene/layer_logo0.png")
                                                    .Texture("layer_logo0.png"),
                                                view, std::move(widgets),
                                                [this](gx::Control& c, gx::TouchKind k) { OnButton(c, k); });
    // With no scene there is nothing to bind. The state stays at loading, and Tick leaves for the
    // cover by itself at the end because there is no root layout.
    if (!view.scene) {
        missing("usable scene");
        return;
    }
    if (!built) missing("UI node (tag 10003) with the layout \"layer_logo\"");
    if (buttons[kMoreGame]) {
        buttons[kMoreGame]->SetShown(false);
        buttons[kMoreGame]->SetTouchable(false);
    }
    if (GScreenHelper::BindArmature(view, 10004, logoArmature)) {
        logoArmature->PlayIndex(0, true);
        logoArmature->OnClip(
            [this](gx::Puppet& p, gx::ClipEvent e, const std::string&) { OnLogoClip(p, e); });
        logoState = eLogoStateAnimating;
    } else {
        missing("logo animation (tag 10004)");
    }
    if (view.rootLayout) {
        view.rootLayout->OnTouch(
            [this](gx::Control& c, gx::TouchKind k, const gx::TouchPoint&) { OnLayout(c, k); });
        // Unlike the buttons, the whole layout takes touches here, as a tap anywhere on it is what
        // ends the screen.
        view.rootLayout->SetTouchable(true);
    }
    // Brings the button pair and the music manager in line with the saved choice before the music
    // is asked for.
    ChangeMusicState();
    GSingleton<GMusicManager>::Instance()->Play_BackgroundMusic(GBACKGROUNDMIC_LOGO);
}

void GLogoLayer::OnExitStage() {
    DetachAll(true);
    // The help pop-up went with the children, so the pointer must not outlive them;
    // BackPreviousScene tests it.
    helpLayer = nullptr;
    GScreenHelper::LeaveScene(view);
    GBaseLayer::OnExitStage();
}

void GLogoLayer::OnLogoClip(gx::Puppet& puppet, gx::ClipEvent event) {
    if (!puppet.Shown()) return;
    if (event != gx::ClipEvent::End && event != gx::ClipEvent::LoopEnd) return;
    // Only the end of clip 0 starts the loading. Clip 1, played while waiting for the tap, ends
    // too and must not send the state back.
    if (puppet.ClipIndex() == 0 && logoState == eLogoStateAnimating) logoState = eLogoStateLoading;
}

void GLogoLayer::Tick(float) {
    if (logoState != eLogoStateLoading) return;
    ++loadFrameCount;
    GGameManager* gm = GSingleton<GGameManager>::Instance();
    // The load steps sit on separate counts, which lets frames pass between them instead of one
    // long stall. For example, tables load at 2 and maps at 4, with count 3 left free.
    switch (loadFrameCount) {
        case 2:
            gm->Game_Init(eLoadStepTables);
            break;
        case 4:
            gm->Game_Init(eLoadStepMaps);
            break;
        case 8:
            gm->Game_Init(eLoadStepPlanes);
            break;
        case 10: {
            gx::Log("Game_Init step 555555 start time = %ld", static_cast<long>(Common::GetMillisecondNow()));
            gx::Log("Game_Init step 555555 end time = %ld", static_cast<long>(Common::GetMillisecondNow()));
            break;
        }
        case 14:
            gm->Game_Init(eLoadStepEffects);
            break;
        case 18:
            if (logoArmature) {
                logoArmature->SetShown(true);
                logoArmature->PlayIndex(1, true);
            }
            // Leaving the loading state also stops the count, so no step can run a second time.
            logoState = eLogoStateWaitTap;
            if (!view.rootLayout) EndLogo();  // nothing to tap: on to the cover
            break;
        default:
            break;
    }
}

void GLogoLayer::OnButton(gx::Control& sender, gx::TouchKind kind) {
    if (kind != gx::TouchKind::Ended) return;
    // Returns before the sound at the end of this method.
    if (&sender == buttons[kMoreGame]) return;  // hidden, silent
    // This button is visible while music is on, so pressing it switches the music off; the other
    // one does the reverse.
    if (&sender == buttons[kMusic]) {
        musicOn = false;
        ChangeMusicState();
    } else if (&sender == buttons[kUnMusic]) {
        musicOn = true;
        ChangeMusicState();
    } else if (&sender == buttons[kHelp]) {
        OpenHelpLayer();
    }
    GSingleton<GMusicManager>::Instance()->Play_MusicEft(GMICEFFECT_BUTTON);
}

void GLogoLayer::OnLayout(gx::Control&, gx::TouchKind kind) {
    if (kind != gx::TouchKind::Ended) return;
    // Taps before loading is finished are ignored. EndLogo changes the state at once, so a second
    // tap does nothing.
    if (logoState == eLogoStateWaitTap) EndLogo();
}

void GLogoLayer::ChangeMusicState() {
    if (buttons[kMusic]) {
        // Exactly one of the two buttons is shown and touchable, so they act as a single switch in
        // the same spot of the logic.
        buttons[kMusic]->SetShown(musicOn);
        buttons[kMusic]->SetTouchable(musicOn);
    }
    if (buttons[kUnMusic]) {
        buttons[kUnMusic]->SetShown(!musicOn);
        buttons[kUnMusic]->SetTouchable(!musicOn);
    }
    GMusicManager* music = GSingleton<GMusicManager>::Instance();
    music->Set_UnMusic(!musicOn);
    music->Set_UnMusicEffect(!musicOn);
    GSingleton<GSaveManager>::Instance()->SaveUnMusic(!musicOn);
    if (musicOn) music->Play_BackgroundMusic(GBACKGROUNDMIC_LOGO);
}

void GLogoLayer::EndLogo() {
    logoState = eLogoStateLeaving;
    EnterNextScene();
    GGameManager* gm = GSingleton<GGameManager>::Instance();
    // The remaining load steps run in this same call, after the change to the cover has been
    // requested.
    gm->Game_Init(eLoadStepEnemies);
    gm->Game_Init(eLoadStepBosses);
    gm->Game_Init(eLoadStepSceneAnimations);
}

bool GLogoLayer::EnterNextScene() {
    GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagCover, eChangeSceneEffectNone);
    return true;
}

bool GLogoLayer::BackPreviousScene() {
    // An open help pop-up takes the back action first and the result is false. Only with none
    // visible does the exit prompt open, with the result true.
    if (GScreenHelper::PopupVisible(helpLayer)) {
        GScreenHelper::ReturnPopup(helpLayer, ePopupTagHelp);
        return false;
    }
    GScreenHelper::OpenPromptPay(TAG_EXIT_GAME, this);
    return true;
}

void GLogoLayer::OpenHelpLayer() {
    GScreenHelper::OpenPopup(this, helpLayer, ePopupTagHelp, this, kPopupZDailyHelp);
}
