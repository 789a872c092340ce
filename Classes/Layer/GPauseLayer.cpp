/*
 * Runs the pop-up that covers a paused battle. OpenOn reuses the child the battle already holds
 * under kTag, or attaches a new one, which builds its scene and opens itself on entering the
 * stage. Taps reach OnButton, which leads to Return, the sound switch, the help or the goods
 * prompt. Close hides the node without detaching it, so the same object can be opened again.
 */
#include "Layer/GPauseLayer.h"

#include "Layer/GMainLayer.h"
#include "Layer/GPromptPayLayer.h"
#include "Manager/GGameManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "Object/GBaseObj.h"

namespace {

// Button names with their parent panel, in the pop-up's button order.
const char* const kButtonNames[] = {"life", "planeHelp", "blast",   "energy", "continue",
                                    "exit", "music",     "unmusic", "help"};
// Entry i is the panel that holds button i, so i = 6 gives "backGround/top1/music". Both arrays
// must keep the order of the button enum, because OnButton uses the index as its case.
const char* const kButtonPanels[] = {"middle", "middle", "middle", "middle", "bottom",
                                     "bottom", "top1",   "top1",   "top1"};

}  // namespace

void GPauseLayer::OpenOn(GMainLayer* battle) {
    if (!battle) return;
    // A pop-up found here is merely hidden, so Open is enough; a new one is opened by its own
    // OnEnterStage.
    if (GPauseLayer* p = Of(battle)) {
        p->Open();
        return;
    }
    GPauseLayer* p = create();
    if (!p) return;
    p->SetBattleLayer(battle);
    battle->Attach(p, kZOrder);
}

GPauseLayer* GPauseLayer::Of(gx::Visual* battleLayer) {
    return battleLayer ? dynamic_cast<GPauseLayer*>(battleLayer->KidByTag(kTag)) : nullptr;
}

void GPauseLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    Build();
    Open();
    if (view.rootLayout) view.rootLayout->SetTouchable(false);
}

void GPauseLayer::Build() {
    std::vector<GWidgetBind> widgets = {GWidgetBind::Still("backGround", background)};
    for (int i = 0; i < kButtonCount; ++i)
        widgets.push_back(GWidgetBind::Button(
            std::string("backGround/") + kButtonPanels[i] + "/" + kButtonNames[i], buttons[i]));
    // A failed load returns before the armatures are bound, yet OnEnterStage still calls Open, so
    // the null tests there matter.
    if (!GScreenHelper::LoadScene(this,
                                  GScreenSpec::Scene("Scene/scene_pause.json", "layer_pause")
                                      .Sheet("Scene/layer_pause0.plist", "Scene/layer_pause0.png")
                                      .Texture("layer_pause0.png"),
                                  view, std::move(widgets),
                                  [this](gx::Control& c, gx::TouchKind k) { OnButton(c, k); }))
        return;
    GScreenHelper::BindIntroArmatures(view, 10006, 10004, 10005, introArmature, idleArmatureA, idleArmatureB);
    if (introArmature)
        introArmature->OnClip([this](gx::Puppet&, gx::ClipEvent e, const std::string&) { OnIntroClip(e); });
}

void GPauseLayer::OnExitStage() {
    DetachAll(true);
    helpLayer = nullptr;
    GScreenHelper::LeaveScene(view);
    GBaseLayer::OnExitStage();
}

void GPauseLayer::Open() {
    gx::LayoutClips::Play("layer_pause_1.ExportJson", "start");
    SetShown(true);
    // Must come before ChangeMusicState, which then switches off whichever of the two sound
    // buttons does not apply.
    for (gx::Control* b : buttons)
        if (b) b->SetTouchable(true);
    if (background) background->SetTouchable(true);
    // The stored value means muted, hence the negation. ChangeMusicState writes the same value
    // back, and false keeps it from restarting the track.
    musicOn = !GSingleton<GSaveManager>::Instance()->GetUnMusicVaule();
    ChangeMusicState(false);
    if (introArmature) {
        introArmature->SetShown(true);
        introArmature->PlayIndex(0, false);
    }
    if (idleArmatureA) idleArmatureA->SetShown(false);
    if (idleArmatureB) idleArmatureB->SetShown(false);
}

void GPauseLayer::OnIntroClip(gx::ClipEvent e) {
    if (e != gx::ClipEvent::End && e != gx::ClipEvent::LoopEnd) return;
    GScreenHelper::PlayIdleArmatures(introArmature, idleArmatureA, idleArmatureB, false);
}

void GPauseLayer::Close() {
    SetShown(false);
    for (gx::Control* b : buttons)
        if (b) b->SetTouchable(false);
    if (background) background->SetTouchable(false);
    for (gx::Puppet* p : {introArmature, idleArmatureA, idleArmatureB})
        if (p) p->SetShown(false);
}

// Closes one level per call: the help, then a goods prompt opened from here, and last the pause
// itself.
void GPauseLayer::Return() {
    if (GScreenHelper::PopupVisible(helpLayer)) {
        GScreenHelper::ReturnPopup(helpLayer, ePopupTagHelp);
        return;
    }
    // A goods prompt opened from here is the topmost pop-up: it closes first, the battle stays paused.
    GPayManager* pay = GSingleton<GPayManager>::Peek();
    GPromptPayLayer* prompt = pay ? pay->GetPromptPayLayer() : nullptr;
    // The prompt is shared between screens, so it counts here only while it is a visible child of
    // this pop-up.
    if (prompt && prompt->Parent() == this && prompt->Shown()) {
        pay->ClosePromptPayLayer(this);
        return;
    }
    // The stored pointer is compared with the running battle first, so a battle that is no longer
    // current is not resumed.
    if (battleLayer && GMainLayer::Current() == battleLayer) battleLayer->ReadyResumeTheGame();
    Close();
}

// Applies musicOn to the two buttons, both mute flags and the saved setting; callers set musicOn
// beforehand.
void GPauseLayer::ChangeMusicState(bool restartMusic) {
    for (int i : {kMusic, kUnMusic}) {
        if (!buttons[i]) continue;
        // With musicOn false, kMusic gives true == false and is hidden, while kUnMusic gives false
        // == false and is shown.
        const bool on = (i == kMusic) == musicOn;
        buttons[i]->SetShown(on);
        buttons[i]->SetTouchable(on);
    }
    GMusicManager* music = GSingleton<GMusicManager>::Instance();
    music->Set_UnMusic(!musicOn);
    music->Set_UnMusicEffect(!musicOn);
    GSingleton<GSaveManager>::Instance()->SaveUnMusic(!musicOn);
    if (musicOn && restartMusic) {
        GGameManager* game = GSingleton<GGameManager>::Instance();
        if (GSingleton<GObjManager>::Instance()->IsBossExisting())
            game->Play_GameMusicAfterBoss();
        else
            game->Play_GameMusicBeforeBoss();
    }
}

void GPauseLayer::OpenHelpLayer() {
    GScreenHelper::OpenPopup(this, helpLayer, ePopupTagHelp, this, kHelpZOrder);
}

void GPauseLayer::ReturnToCover() {
    GSingleton<GGameManager>::Instance()->Reset();
    GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagCover, eChangeSceneEffectNone);
}

void GPauseLayer::OpenPrompt(int tag) {
    GSingleton<GPayManager>::Instance()->OpenPromptPayLayer(this, this, tag);
}

void GPauseLayer::OnButton(gx::Control& sender, gx::TouchKind kind) {
    if (kind != gx::TouchKind::Ended || !sender.Shown()) return;
    // Stays -1 for a sender that is not in the array, such as the background; default then returns
    // before the click sound.
    int which = -1;
    for (int i = 0; i < kButtonCount; ++i)
        if (&sender == buttons[i]) which = i;
    switch (which) {
        case kContinue:
            Return();
            break;
        case kExit:
            OpenPrompt(TAG_RETURN_MENU);
            break;
        case kLife:
            OpenPrompt(TAG_LIFE);
            break;
        case kPlaneHelp:
            OpenPrompt(TAG_PLANE_HELP);
            break;
        case kBlast:
            OpenPrompt(TAG_BLAST);
            break;
        case kEnergy:
            OpenPrompt(TAG_ENERGY);
            break;
        case kMusic:
            musicOn = false;
            ChangeMusicState(true);
            break;
        case kUnMusic:
            musicOn = true;
            ChangeMusicState(true);
            break;
        case kHelp:
            OpenHelpLayer();
            break;
        default:
            return;
    }
    GSingleton<GMusicManager>::Instance()->Play_MusicEft(GMICEFFECT_BUTTON);
}
