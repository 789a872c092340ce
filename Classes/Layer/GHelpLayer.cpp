/*
 * Shows one of three pages at a time, with a tab button for each. The widgets are built once per
 * stay on the stage; after that Open and Close only switch visibility and touch, so the pop-up can
 * be reopened without loading again. SctHelpIndex is the one place that keeps tabs, pages and
 * shownPage in step, and both Open and the tab buttons go through it.
 */
#include "Layer/GHelpLayer.h"

#include "gx/runner.h"

namespace {

const char kLayoutName[] = "layer_help_1.ExportJson";
// Tabs and pages share one index, which is also the value of eLayerHelpSctIndex, so both lists
// must keep that order.
const char* const kTabNames[GHelpLayer::kPages] = {"settingBt", "introduceBt", "aboutBt"};
const char* const kPageNames[GHelpLayer::kPages] = {"setting", "introduce", "about"};

}  // namespace

void GHelpLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    // A further entrance without an exit in between changes nothing; OnExitStage clears the flag
    // because it removes the nodes.
    if (built) return;
    built = true;
    Build();
    Open();
    if (view.rootLayout) view.rootLayout->SetTouchable(false);
}

void GHelpLayer::Build() {
    std::vector<GWidgetBind> widgets = {GWidgetBind::Still("background", background),
                                        GWidgetBind::Button("middle/close", closeButton)};
    for (int i = 0; i < kPages; ++i) {
        widgets.push_back(GWidgetBind::Button(std::string("middle/") + kTabNames[i], tabButtons[i]));
        widgets.push_back(GWidgetBind::Still(std::string("middle/") + kPageNames[i], pages[i]));
    }
    if (!GScreenHelper::LoadScene(this,
                                  GScreenSpec::Scene("Scene/scene_help.json", "layer_help")
                                      .Sheet("Scene/layer_help0.plist", "Scene/layer_help0.png")
                                      .Texture("layer_help0.png"),
                                  view, std::move(widgets),
                                  [this](gx::Control& c, gx::TouchKind k) { OnButton(c, k); }))
        return;
    GScreenHelper::BindArmature(view, 10004, decoration);
}

void GHelpLayer::OnExitStage() {
    DetachAll(true);
    built = false;
    GScreenHelper::LeaveScene(view);
    GBaseLayer::OnExitStage();
}

void GHelpLayer::PlayAction() {
    gx::LayoutClips::Play(kLayoutName, "start");
    // Cancels a reveal still waiting from an earlier opening, which would otherwise show the
    // decoration before the new 0.2 seconds are over.
    StopTweens();
    if (!decoration) return;
    decoration->SetShown(false);
    StartTween(gx::tw::Chain({gx::tw::Wait(0.2f), gx::tw::Call([this] {
                                  if (decoration) decoration->SetShown(true);
                              })}));
}

void GHelpLayer::Open() {
    PlayAction();
    SetShown(true);
    // This turns on all three tabs, so SctHelpIndex must come after it to switch the current
    // page's tab off again.
    for (gx::Control* c : {background, closeButton, tabButtons[0], tabButtons[1], tabButtons[2]})
        if (c) c->SetTouchable(true);
    SctHelpIndex(eLayerHelpSctIntroduce);  // every opening starts on the introduction
}

void GHelpLayer::Close() {
    SetShown(false);
    for (gx::Control* c : {background, closeButton, tabButtons[0], tabButtons[1], tabButtons[2]})
        if (c) c->SetTouchable(false);
}

void GHelpLayer::Return() {
    GScreenHelper::ClosePromptPay(this);
    Close();
}

void GHelpLayer::SctHelpIndex(int index) {
    // An index outside 0 to 2 is ignored and the current page stays.
    if (index < 0 || index >= kPages) return;
    shownPage = index;
    // With index 1, tabs 0 and 2 become bright and touchable, tab 1 goes dim, and only pages[1] is
    // shown.
    for (int i = 0; i < kPages; ++i) {
        if (gx::Control* t = tabButtons[i]) {
            t->SetTouchable(i != index);  // the tab of the shown page is drawn dimmed and does nothing
            t->SetBright(i != index);
        }
        if (pages[i]) pages[i]->SetShown(i == index);
    }
}

void GHelpLayer::OnButton(gx::Control& sender, gx::TouchKind kind) {
    if (!GScreenHelper::IsRelease(sender, kind)) return;
    if (&sender == closeButton) {
        Return();
    } else {
        for (int i = 0; i < kPages; ++i)
            if (&sender == tabButtons[i]) SctHelpIndex(i);
    }
    GScreenHelper::PlayButtonSound();
}
