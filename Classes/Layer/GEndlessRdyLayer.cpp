/*
 * Builds the screen anew each time it enters the stage: the backdrop goes behind, the scene file
 * fills the widget members, and the texts and armatures are set to their starting state. The intro
 * armature plays first, and the end of its clip hands over to the two idle ones. Button releases
 * arrive in one handler, which starts the battle, opens the upgrade pop-up, goes back or opens a
 * prompt for a prop. Leaving the stage drops the children and the pointers into them, so the next
 * entrance starts from nothing.
 */
#include "Layer/GEndlessRdyLayer.h"

#include "Layer/GModuleMoveBakGrd.h"
#include "Layer/GStrongLayer.h"
#include "Manager/GGameManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GSceneManager.h"

namespace {

const char kLayoutName[] = "layer_endless_1.ExportJson";
// The order must match kPropTags, because one index serves the name, the button and the tag. For
// example, index 3 binds "middle/life" to propButtons[3], and its release opens the prompt for tag
// 6.
const char* const kPropNames[4] = {"planeHelp", "blast", "energy", "life"};

}  // namespace

void GEndlessRdyLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    if (GModuleMoveBakGrd* bg = GModuleMoveBakGrd::CreateMenuBackdrop()) Attach(bg, -1);
    BuildScene();
    GScreenHelper::PlayMusic(GBACKGROUNDMIC_ENDLESS);
}

void GEndlessRdyLayer::BuildScene() {
    // The screen's pictures live in the common sheets; it registers no atlas of its own.
    std::vector<GWidgetBind> widgets = {
        {"top/gem", gx::ControlKind::Pane, gemPanel},  // the balance only; no action
        {"top/gem/num", gx::ControlKind::Digits, gemLabel},
        GWidgetBind::Button("top/return", returnButton),
        {"middle/bestScore", gx::ControlKind::Digits, bestScoreLabel},
        GWidgetBind::Button("bottom/strong", strongButton),
        GWidgetBind::Button("bottom/battle", battleButton)};
    for (int i = 0; i < 4; ++i)
        widgets.push_back(GWidgetBind::Button(std::string("middle/") + kPropNames[i], propButtons[i]));
    // A failed load leaves before InitData, so no clip is started and no handler is set on the
    // armatures.
    if (!GScreenHelper::LoadScene(this, GScreenSpec::Scene("Scene/scene_endless.json", "layer_endless"), view,
                                  std::move(widgets),
                                  [this](gx::Control& c, gx::TouchKind k) { OnButton(c, k); }))
        return;
    GScreenHelper::BindIntroArmatures(view, 10006, 10004, 10005, introArmature, idleArmatureA, idleArmatureB);
    if (introArmature)
        introArmature->OnClip(
            [this](gx::Puppet& p, gx::ClipEvent e, const std::string&) { OnIntroClip(p, e); });
    // Runs after the armatures are bound, since it shows the intro and hides the idle pair through
    // those pointers.
    InitData();
    view.rootLayout->SetTouchable(false);
}

void GEndlessRdyLayer::InitData() {
    gx::LayoutClips::Play(kLayoutName, "start");
    ShowGemNum();
    ShowBestScore();
    if (introArmature) {
        introArmature->SetShown(true);
        introArmature->PlayIndex(0, true);
    }
    if (idleArmatureA) idleArmatureA->SetShown(false);
    if (idleArmatureB) idleArmatureB->SetShown(false);
}

void GEndlessRdyLayer::OnIntroClip(gx::Puppet& p, gx::ClipEvent e) {
    // Either kind of clip end counts, so the handover happens whether the clip finishes or comes
    // round to its start again.
    if (&p != introArmature || (e != gx::ClipEvent::End && e != gx::ClipEvent::LoopEnd)) return;
    p.SetShown(false);
    GScreenHelper::PlayIdleArmatures(introArmature, idleArmatureA, idleArmatureB, true);
}

void GEndlessRdyLayer::OnButton(gx::Control& sender, gx::TouchKind kind) {
    if (!GScreenHelper::IsRelease(sender, kind)) return;
    bool handled = true;
    if (&sender == battleButton) {
        EnterNextScene();
    } else if (&sender == strongButton) {
        OpenStrongLayer();
    } else if (&sender == returnButton) {
        BackPreviousScene();
    } else {
        // A sender that matches none of the buttons leaves this false, so it makes no sound.
        handled = false;
        for (int i = 0; i < 4; ++i) {
            if (&sender != propButtons[i]) continue;
            // The props bought here join the stock the coming run starts with.
            GScreenHelper::OpenPromptPay(kPropTags[i], this);
            handled = true;
            break;
        }
    }
    if (handled) GScreenHelper::PlayButtonSound();
}

void GEndlessRdyLayer::OpenStrongLayer() {
    // Made and added on first use (it opens itself on entering the stage); reopened afterwards.
    strongLayer = GStrongLayer::OpenOn(this);
}

void GEndlessRdyLayer::ShowGemNum() {
    GScreenHelper::SetGemNumber(gemLabel, GScreenHelper::GetItemNum(ITEM_NUM_GEM));
}

void GEndlessRdyLayer::ShowBestScore() {
    GScreenHelper::SetNumber(bestScoreLabel, GSingleton<GSaveManager>::Instance()->bestEndlessScore);
}

bool GEndlessRdyLayer::EnterNextScene() {
    // The endless choice has to be in the game manager before the battle is entered.
    GSingleton<GGameManager>::Instance()->Set_SctCheckPointsEndless();
    GScreenHelper::EnterBattle();
    return true;
}

bool GEndlessRdyLayer::BackPreviousScene() {
    // An open goods prompt hangs on this screen and goes with it; the upgrade pop-up simply leaves
    // with the screen.
    GScreenHelper::BackToCover(this);
    return true;
}

void GEndlessRdyLayer::UpdateInformation(int updateInfo) {
    // updateInfo is a set of bit flags, so one call can carry several changes. The pop-up gets the
    // whole set but only while it is shown; the gem count here follows its own bit.
    if (strongLayer && strongLayer->Shown()) strongLayer->UpdateInformation(updateInfo);
    if (updateInfo & eUpdateInfoGem) ShowGemNum();
}

void GEndlessRdyLayer::OnExitStage() {
    DetachAll(true);
    // The pop-up was a child and has just been detached. Clearing the pointer keeps
    // UpdateInformation from reaching it and lets the next opening start without it.
    strongLayer = nullptr;
    GScreenHelper::LeaveScene(view);
    GBaseLayer::OnExitStage();
}
