/*
 * Builds the result panel when it enters the stage and fills it with copies of the template icons
 * bound from the scene. Entering loads and binds the scene once, then runs Open, which also clears
 * the prizes of the previous round. StartActionByRandRwdIndex must therefore come after Open, or
 * its icons are removed again. Close only hides the panel and stops its touches; leaving the stage
 * drops everything that was built.
 */
#include "Layer/GRandRwdPromptLayer.h"

#include <cstdio>

#include "gx/runner.h"

namespace {

const char kLayoutName[] = "layer_randRwdPromptPay_1.ExportJson";

// Pads to two digits, as the widget names need: "element" and 3 give "element03".
std::string Numbered(const char* prefix, int n) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%02d", prefix, n);
    return buf;
}

}  // namespace

void GRandRwdPromptLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    if (!built) {
        built = true;
        const gx::Extent screen = gx::Runner::Get().VisibleSize();
        Attach(gx::ColorFill::Create({0, 0, 0}, 220, screen), -1);
        std::vector<GWidgetBind> widgets = {GWidgetBind::Still("bakcground", background),
                                            GWidgetBind::Button("middle/ok", okButton)};
        for (int i = 0; i < kResultSlots; ++i)
            widgets.push_back(GWidgetBind::Still("middle/" + Numbered("bkGndSmall", i + 1), resultSlots[i]));
        for (int i = 0; i < kPrizes; ++i)
            widgets.push_back(GWidgetBind::Still("middle/" + Numbered("element", i + 1), prizeTemplates[i]));
        GScreenHelper::LoadScene(
            this,
            GScreenSpec::Scene("Scene/scene_randRwdPromptPay.json", "layer_randRwdPromptPay")
                .Sheet("Scene/layer_randRwdPromptPay0.plist", "Scene/layer_randRwdPromptPay0.png"),
            view, std::move(widgets), [this](gx::Control& c, gx::TouchKind k) { OnButton(c, k); });
        const int tags[3] = {10006, 10004, 10005};
        // These nodes are scene children, not bound widgets, so LeaveScene does not reset them and
        // OnExitStage has to.
        for (int i = 0; i < 3; ++i) decorations[i] = view.scene ? view.scene->KidByTag(tags[i]) : nullptr;
        if (view.rootLayout) view.rootLayout->SetTouchable(false);
    }
    Open();
}

void GRandRwdPromptLayer::Open() {
    gx::LayoutClips::Play(kLayoutName, "start");
    for (gx::Visual* d : decorations) {
        if (!d) continue;
        d->SetShown(false);
        d->StartTween(gx::tw::Chain({gx::tw::Wait(0.2f), gx::tw::Reveal()}));
    }
    SetShown(true);
    EnableTouch(0, true);
    if (background) background->SetTouchable(true);
    if (okButton) okButton->SetTouchable(true);
    RemoveShownPrizes();
}

void GRandRwdPromptLayer::Close() {
    SetShown(false);
    DisableTouch();
    if (background) background->SetTouchable(false);
    if (okButton) okButton->SetTouchable(false);
}

void GRandRwdPromptLayer::RemoveShownPrizes() {
    for (gx::Control* c : shownPrizes) c->Detach(true);
    shownPrizes.clear();
    drawnIds.clear();
}

// A skipped id leaves its slot empty instead of moving the later prizes up. With {5, 1, 9}, slot 0
// shows prize 5 after 0.3 s, slot 1 stays bare and slot 2 shows prize 9 after 0.9 s; drawnIds
// becomes {5, 9}.
void GRandRwdPromptLayer::StartActionByRandRwdIndex(const std::vector<int>& ids) {
    RemoveShownPrizes();
    const int n = static_cast<int>(ids.size()) < kResultSlots ? static_cast<int>(ids.size()) : kResultSlots;
    for (int i = 0; i < n; ++i) {
        const int id = ids[i];
        if (id < 2 || id > kPrizes) continue;  // prize 1 is never won; unknown ids show nothing
        gx::Control* slot = resultSlots[i];
        gx::Control* tmpl = prizeTemplates[id - 1];
        gx::Control* parent = slot ? dynamic_cast<gx::Control*>(slot->Parent()) : nullptr;
        if (!tmpl || !parent) continue;
        // A copy is needed because the same prize can be drawn several times in one round.
        gx::Control* icon = tmpl->Clone();
        icon->SetPos(slot->Pos());
        icon->SetScale(0);
        icon->SetShown(true);
        parent->AddControl(icon, slot->Z() + 1);
        icon->StartTween(gx::tw::Chain({gx::tw::Wait(i * 0.3f + 0.3f), gx::tw::Zoom(0.2f, 1.0f)}));
        shownPrizes.push_back(icon);
        drawnIds.push_back(id);
    }
}

void GRandRwdPromptLayer::OnButton(gx::Control& sender, gx::TouchKind kind) {
    if (!GScreenHelper::IsRelease(sender, kind) || &sender != okButton) return;
    Return();
    GScreenHelper::PlayButtonSound();
}

void GRandRwdPromptLayer::OnExitStage() {
    // The panel and the prizes shown on it go with the stage; the next entrance builds them again.
    DetachAll(true);
    built = false;
    // The icons were children of the tree just detached, so the raw pointers are only forgotten,
    // not detached a second time.
    shownPrizes.clear();
    for (gx::Visual*& d : decorations) d = nullptr;
    GScreenHelper::LeaveScene(view);
    GBaseLayer::OnExitStage();
}
