/*
 * Shows the login streak and pays out today's reward when the collect button is released. Entering
 * the stage builds the screen and then opens it, or hides and abandons it when it cannot be built.
 * Claiming and abandoning both end in Close, and the `closing` flag lets just one of them through,
 * once.
 */
#include "Layer/GDailyLandingLayer.h"

#include "Layer/GCoverLayer.h"
#include "Manager/GDailyRewardManager.h"
#include "gx/runner.h"

namespace {

const char kLayoutName[] = "layer_daily_1.ExportJson";
constexpr int kDecorationTags[2] = {10004, 10005};
// The scene has images for six days only, so the marker's place for day seven is fixed here.
const gx::Pt kDaySevenPosition{-2, -176};

}  // namespace

void GDailyLandingLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    if (!Build()) {
        // Without its screen the reward cannot be collected: the pop-up goes away at once (on the next
        // frame, outside the cover's set-up) and the day is left as it is, so the cover stays usable.
        gx::Log("######## GDailyLandingLayer::OnEnterStage no screen, closing ##########");
        SetShown(false);
        Every([this](float) { Abandon(); });
        return;
    }
    Open();
    if (view.rootLayout) view.rootLayout->SetTouchable(false);
}

// Loads the scene and notes where the marker goes for each day. Returns false when the scene or
// the collect button is missing, since the pop-up could then never be left by the player.
bool GDailyLandingLayer::Build() {
    std::vector<GWidgetBind> widgets = {GWidgetBind::Still("background", background),
                                        GWidgetBind::Button("prompt/recevie", collectButton),
                                        {"prompt/close", gx::ControlKind::Button, closeButton},
                                        GWidgetBind::Still("prompt/sct", marker)};
    for (int d = 0; d < 6; ++d)
        widgets.push_back(GWidgetBind::Still("prompt/spr" + std::to_string(d + 1), dayImages[d]));
    if (!GScreenHelper::LoadScene(this,
                                  GScreenSpec::Scene("Scene/scene_daily.json", "layer_daily")
                                      .Sheet("Scene/layer_daily0.plist", "Scene/layer_daily0.png")
                                      .Texture("layer_daily0.png"),
                                  view, std::move(widgets),
                                  [this](gx::Control& c, gx::TouchKind k) { OnButton(c, k); }))
        return false;
    for (int i = 0; i < 2; ++i) GScreenHelper::BindArmature(view, kDecorationTags[i], decorations[i]);
    // The positions are read once from the images; a missing image gives a default point instead
    // of a crash.
    for (int d = 0; d < 6; ++d) dayPositions[d] = dayImages[d] ? dayImages[d]->Pos() : gx::Pt{};
    dayPositions[6] = kDaySevenPosition;
    // Only the collect button leaves this pop-up.
    GScreenHelper::SetShownTouchable(closeButton, false);
    return collectButton != nullptr;
}

void GDailyLandingLayer::Open() {
    gx::LayoutClips::Play(kLayoutName, "start");
    SetShown(true);
    EnableTouch(0, true);
    for (gx::Visual* d : decorations) {
        if (!d) continue;
        // The decorations stay hidden for the first 0.2 seconds and are then revealed by the
        // tween.
        d->SetShown(false);
        d->StartTween(gx::tw::Chain({gx::tw::Wait(0.2f), gx::tw::Reveal()}));
    }
    // The marker shows the day the claim will reward.
    shownDay = GSingleton<GDailyRewardManager>::Instance()->ComputeConLandingDay();
    // A day outside 1 … 7 leaves the marker where it is. Day 3 uses dayPositions[2] at normal
    // size; day 7 uses the fixed position at 1.5 times the size.
    if (marker && shownDay >= 1 && shownDay <= kDays) {
        marker->SetPos(dayPositions[shownDay - 1]);
        marker->SetScale(shownDay == kDays ? 1.5f : 1.0f);
    }
}

void GDailyLandingLayer::OnButton(gx::Control& sender, gx::TouchKind kind) {
    if (!GScreenHelper::IsRelease(sender, kind) || &sender != collectButton) return;
    gx::Ptr<gx::Visual> keep(this);  // the claim closes (and frees) this pop-up
    RecevieDailyReward(1);
    GScreenHelper::PlayButtonSound();  // nothing of the closed pop-up is used from here on
}

void GDailyLandingLayer::RecevieDailyReward(int multiplier) {
    // A second call while the pop-up is closing must not pay the reward again.
    if (closing) return;
    closing = true;
    GSingleton<GDailyRewardManager>::Instance()->ClaimDailyReward(multiplier);
    Close();
}

void GDailyLandingLayer::Abandon() {
    if (closing) return;
    closing = true;
    Close();
}

void GDailyLandingLayer::Close() {
    // The cover drops its reference in the call below, yet parentLayer and Detach are still used
    // after it; this reference keeps the object alive until the end.
    gx::Ptr<gx::Visual> keep(this);
    StopTicks();
    if (auto* cover = dynamic_cast<GCoverLayer*>(parentLayer)) cover->doSomethingAfterDailyReward();
    parentLayer = nullptr;
    if (Parent()) Detach(true);
}

// Stops the ticks before the children and the scene go, so no callback runs on a half-dismantled
// pop-up.
void GDailyLandingLayer::OnExitStage() {
    StopTicks();
    DetachAll(true);
    GScreenHelper::LeaveScene(view);
    GBaseLayer::OnExitStage();
}
