#include "Layer/GGuideLayer.h"

#include <algorithm>

#include "Layer/GMainLayer.h"
#include "Layer/GScreenHelper.h"
#include "Layer/GSelectChkPitsLayer.h"
#include "Manager/GGameManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "gx/assets.h"

namespace {

const char kLayoutFile[] = "Scene/Layer_guide_1.ExportJson";
const char kLayoutName[] = "Layer_guide_1.ExportJson";
const char* const kPanelNames[GGuideLayer::kSteps] = {"text01", "text02", "text03",
                                                      "text04", "text05", "text06"};
// Matched to kPanelNames by index: panel "text02" holds the button "energy", and "text01" and
// "text05" both hold a "continue".
const char* const kButtonNames[GGuideLayer::kSteps] = {"continue", "energy",   "planeHelp",
                                                       "blast",    "continue", "strong"};

// The extra layout action of a step, or null.
const char* StepAction(int guideIndex) {
    switch (guideIndex) {
        case eGuideIndex02:
            return "useEnergy";
        case eGuideIndex03:
            return "usePlaneHelp";
        case eGuideIndex04:
            return "useBlast";
        case eGuideIndex06:
            return "useStrong";
        default:
            return nullptr;
    }
}

}  // namespace

bool GGuideLayer::Init() {
    return true;
}

namespace {
std::vector<GGuideLayer*>& Registry() {
    // Holds plain pointers and owns nothing, so an overlay has to take itself out before it dies.
    static std::vector<GGuideLayer*> on;
    return on;
}
void Forget(GGuideLayer* g) {
    auto& on = Registry();
    on.erase(std::remove(on.begin(), on.end(), g), on.end());
}
}  // namespace

const std::vector<GGuideLayer*>& GGuideLayer::OnStage() {
    return Registry();
}

GGuideLayer::~GGuideLayer() {
    Forget(this);
    // Peek may give null, and then there is no flag to clear.
    if (GGameManager* g = GSingleton<GGameManager>::Peek()) g->Set_GuideShowing(false);
}

void GGuideLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    // Removing before adding keeps an overlay from being listed twice and puts a returning one at
    // the end, in order of arrival.
    Forget(this);
    Registry().push_back(this);
    // A second entry neither builds again nor reopens an overlay that was closed.
    if (built || closed) return;
    built = true;
    if (!Build()) {
        // Nothing to show: give the battle back and go away without recording the step.
        inEnterStage = true;
        Close();
        inEnterStage = false;
        return;
    }
    SetShown(false);
    Open();
}

bool GGuideLayer::Build() {
    // Two steps have a button of the same name, so each is looked up inside its own panel.
    std::vector<GWidgetBind> widgets = {{"background", gx::ControlKind::Pane, background}};
    for (int k = 0; k < kSteps; ++k) {
        const std::string panel = std::string("textground/") + kPanelNames[k];
        widgets.push_back(GWidgetBind::Still(panel, panels[k]));
        widgets.push_back(GWidgetBind::Button(panel + "/" + kButtonNames[k], buttons[k]));
    }
    // The overlay keeps what it built while it lives: it is built once, on its first entrance.
    if (!GScreenHelper::LoadScene(this,
                                  GScreenSpec::Layout(kLayoutFile, "layer_guide")
                                      .Sheet("Scene/Layer_guide0.plist", "Scene/Layer_guide0.png"),
                                  view, std::move(widgets),
                                  [this](gx::Control& c, gx::TouchKind k) { OnButton(c, k); }))
        return false;
    if (!background) return false;
    for (int k = 0; k < kSteps; ++k)
        if (!panels[k] || !buttons[k]) return false;
    view.rootLayout->SetTouchable(false);
    return true;
}

void GGuideLayer::OnExitStage() {
    GBaseLayer::OnExitStage();
    Forget(this);
    // An overlay is made for one opening and never enters again; its nodes stay until it is destroyed
    // (the button handler that closed it may still be running), its widget members go now.
    GScreenHelper::LeaveScene(view);
}

void GGuideLayer::Open() {
    for (int k = 0; k < kSteps; ++k) {
        // guideIndex is a bit mask with one bit per panel. A value of 4 has bit 2 set, so only
        // panels[2] ("text03") is shown and only its button "planeHelp" takes touches.
        const bool on = (guideIndex >> k & 1) != 0;
        if (panels[k]) panels[k]->SetShown(on);
        if (buttons[k]) buttons[k]->SetTouchable(on);
    }
    if (background) background->SetTouchable(true);  // swallows every other touch
    SetShown(true);
    gx::LayoutClips::Play(kLayoutName, "Animation0");
    // Played on top of the common animation; steps without an action of their own give null here.
    if (const char* extra = StepAction(guideIndex)) gx::LayoutClips::Play(kLayoutName, extra);
    GSingleton<GGameManager>::Instance()->Set_GuideShowing(true);
}

// Ends the overlay once: resumes the battle if the owner is one, clears the showing flag, hides,
// turns the touches off and detaches. The closed flag makes a second call do nothing.
void GGuideLayer::Close() {
    if (closed) return;
    closed = true;
    // The owner may be a screen other than the battle, so both its class and its tag are checked.
    if (auto* battle = dynamic_cast<GMainLayer*>(ownerLayer); battle && ownerLayer->Tag() == eSceneTagMain)
        battle->ResumeTheGame();
    GSingleton<GGameManager>::Instance()->Set_GuideShowing(false);
    SetShown(false);
    for (gx::Control* b : buttons)
        if (b) b->SetTouchable(false);
    if (background) background->SetTouchable(false);
    // Kept alive until the end of the frame: the button handler that closed us is still running.
    Retain();
    Defer();
    if (!Parent()) return;
    if (inEnterStage) {
        // Not while our parent is still bringing us onto the stage: on the next frame.
        Every(
            [this](float) {
                // Stops the ticker so that this runs a single time.
                StopTicks();
                // The hold taken in Close ends with its own frame, so a new one is needed to
                // outlive the detaching.
                Retain();
                Defer();
                // The owner may have removed the overlay since the last frame.
                if (Parent()) Detach(true);
            },
            0);
        return;
    }
    Detach(true);
}

// Static, with owner and step as arguments, so it depends on nothing in an overlay that is already
// closed. A null owner or a step without an action does nothing.
void GGuideLayer::RunStepAction(GBaseLayer* owner, int guideIndex) {
    if (!owner) return;
    const bool inBattle = owner->Tag() == eSceneTagMain;
    auto* battle = inBattle ? dynamic_cast<GMainLayer*>(owner) : nullptr;
    switch (guideIndex) {
        case eGuideIndex02:
            if (battle) {
                // Enemy hit points are changed before the energy is used, so the energy meets the
                // changed values; the blast step keeps the same order.
                GSingleton<GObjManager>::Instance()->ChangeAllEnemyHp(50);
                battle->UseEnergy();
            }
            break;
        case eGuideIndex03:
            if (battle) battle->UsePlaneHelp();
            break;
        case eGuideIndex04:
            if (battle) {
                GSingleton<GObjManager>::Instance()->ChangeAllEnemyHp(150);
                battle->UseBlast();
            }
            break;
        case eGuideIndex06:
            if (owner->Tag() == eSceneTagSelectCheckPoints)
                if (auto* select = dynamic_cast<GSelectChkPitsLayer*>(owner)) {
                    select->OpenStrongLayer();
                    GSingleton<GGameManager>::Instance()->Reset();
                }
            break;
        default:
            break;
    }
}

void GGuideLayer::OnButton(gx::Control& sender, gx::TouchKind kind) {
    if (!GScreenHelper::IsRelease(sender, kind) || closed) return;
    // What the step needs after Close, taken before it.
    gx::Ptr<GGuideLayer> keep(this);
    // Owner and step are copied to locals while the overlay is untouched; keep holds it until the
    // function returns.
    GBaseLayer* const owner = ownerLayer;
    const int step = guideIndex;
    Close();
    RunStepAction(owner, step);
    // Recorded here and not in Close, so an overlay that failed to build leaves its step open.
    GSingleton<GSaveManager>::Instance()->AddGuideByIndex(step);
    GScreenHelper::PlayButtonSound();
}
