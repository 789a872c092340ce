/*
 * Shows the rewards of a wipe-up as a pop-up over a dimmed screen. Entering the stage builds the
 * scene once, binds the widgets and opens the pop-up. SetElementData then hands each reward to
 * CheckPosition, which moves the picture of its type to a slot and zooms it in. Open hides the
 * reward pictures again, so it has to run before SetElementData, not after.
 */
#include "Layer/GWipeUpLayer.h"

#include <cstdio>
#include <string>

#include "gx/runner.h"

namespace {

const char kLayoutName[] = "layer_sweeping_1.ExportJson";

}  // namespace

// Reward types and pictures are numbered differently: type 1 gives picture 4 ("element05"), type 4
// gives picture 2 ("element03"). An unknown type gives -1, which CheckPosition skips.
int GWipeUpLayer::PictureOfType(int type) {
    // gems 5, lives 4, bombs 1, wingman help 3, energy 2 ("element0N")
    static const int kPicture[6] = {-1, 4, 3, 0, 2, 1};
    return type >= 1 && type <= 5 ? kPicture[type] : -1;
}

void GWipeUpLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    // Entering again without an exit in between must not attach a second scene; OnExitStage clears
    // the flag.
    if (built) return;
    built = true;
    Build();
}

void GWipeUpLayer::Build() {
    Attach(gx::ColorFill::Create({0, 0, 0}, 220, gx::Runner::Get().VisibleSize()), -1);
    std::vector<GWidgetBind> widgets = {GWidgetBind::Still("background", background),
                                        GWidgetBind::Button("middle/ok", okButton)};
    char name[32];
    for (int i = 0; i < kSlots; ++i) {
        // Names are padded to two digits: i = 8 gives "bkGndSmall09", i = 9 gives "bkGndSmall10".
        std::snprintf(name, sizeof name, i + 1 < 10 ? "middle/bkGndSmall0%d" : "middle/bkGndSmall%d", i + 1);
        widgets.push_back(GWidgetBind::Still(name, slotImages[i]));
    }
    for (int k = 0; k < kRewards; ++k) {
        std::snprintf(name, sizeof name, "middle/element0%d", k + 1);
        widgets.push_back(GWidgetBind::Still(name, rewardImages[k]));
        widgets.push_back(GWidgetBind::Digits(std::string(name) + "/num", rewardLabels[k]));
    }
    if (!GScreenHelper::LoadScene(this,
                                  GScreenSpec::Scene("Scene/scene_sweeping.json", "layer_sweeping")
                                      .Sheet("Scene/layer_sweeping0.plist", "Scene/layer_sweeping0.png")
                                      .Texture("layer_sweeping0.png"),
                                  view, std::move(widgets),
                                  [this](gx::Control& c, gx::TouchKind k) { OnButton(c, k); }))
        return;
    for (int d = 0; d < kDecorations; ++d) {
        if (!GScreenHelper::BindArmature(view, 10004 + d, decorations[d]))
            return;  // the pop-up stays as it is, unopened
    }
    InitData();
    Open();
    view.rootLayout->SetTouchable(false);
}

void GWipeUpLayer::OnExitStage() {
    DetachAll(true);
    built = false;
    GScreenHelper::LeaveScene(view);
    GBaseLayer::OnExitStage();
}

void GWipeUpLayer::PlayAction() {
    gx::LayoutClips::Play(kLayoutName, "start");
    for (gx::Puppet* d : decorations) {
        if (!d) continue;
        d->SetShown(false);
        // A reveal still waiting from an earlier opening would otherwise show the decoration too
        // soon.
        d->StopTweens();
        d->StartTween(gx::tw::Chain({gx::tw::Wait(0.2f), gx::tw::Reveal()}));
    }
}

void GWipeUpLayer::Open() {
    PlayAction();
    SetShown(true);
    if (background) background->SetTouchable(true);
    if (okButton) okButton->SetTouchable(true);
    for (gx::Control* r : rewardImages) {  // the previous wipe-up's pictures go
        if (!r) continue;
        r->StopTweens();
        r->SetShown(false);
    }
}

void GWipeUpLayer::Close() {
    SetShown(false);
    if (background) background->SetTouchable(false);
    if (okButton) okButton->SetTouchable(false);
}

void GWipeUpLayer::Return() {
    GScreenHelper::ClosePromptPay(this);
    Close();
}

void GWipeUpLayer::SetElementData(const std::vector<sWipeUpElementData>& list) {
    // Entries past the fifth are dropped, so at most the first five of the twelve slots are
    // filled.
    for (size_t i = 0; i < list.size() && i < static_cast<size_t>(kRewards); ++i)
        CheckPosition(static_cast<int>(i), list[i]);
}

void GWipeUpLayer::CheckPosition(int i, const sWipeUpElementData& entry) {
    if (i < 0 || i >= kRewards) return;
    const int pic = PictureOfType(entry.type);
    // The index is not closed up: an entry of unknown type leaves its slot empty.
    if (pic < 0) return;
    gx::Control* img = rewardImages[pic];
    if (!img) return;
    // One picture per type: a second reward of the same type moves it to its own, later slot.
    img->StopTweens();
    img->SetShown(true);
    if (slotImages[i]) img->SetPos(slotImages[i]->Pos());
    // Starts at nothing and grows to full size in 0.2 s after a wait that rises with the slot: 0.3
    // s for i = 0, 0.9 s for i = 2.
    img->SetScale(0);
    GScreenHelper::SetNumber(rewardLabels[pic], entry.num);
    img->StartTween(
        gx::tw::Chain({gx::tw::Wait(0.3f * static_cast<float>(i) + 0.3f), gx::tw::Zoom(0.2f, 1)}));
}

void GWipeUpLayer::OnButton(gx::Control& sender, gx::TouchKind kind) {
    // Other touch phases end here, so one press closes the pop-up and sounds once.
    if (!GScreenHelper::IsRelease(sender, kind)) return;
    if (&sender == okButton) Return();
    GScreenHelper::PlayButtonSound();
}
