/*
 * Runs the lottery pop-up, with its prize wheel, its free, single and tenfold draws and a ticker
 * of winners. Entering the stage builds the scene, fills the wheel from the reward table and calls
 * Open, which starts the ticker and the tick. StartRandReward takes the payment, gets prize
 * numbers from the wheel, has CheckResult correct them and grants them at once. Their texts wait
 * in pendingTexts, and Tick releases them one at a time while the wheel stands still. Close stops
 * the tick and the ticker, and must run before the widgets go.
 */
#include "Layer/GRandRwdLayer.h"

#include <cstdio>

#include "Common/Common.h"
#include "Common/GUsageReport.h"
#include "Data/DBCStructure.h"
#include "Layer/GRandRwdPromptLayer.h"
#include "Manager/GGameManager.h"
#include "gx/puppet.h"
#include "gx/runner.h"

namespace {

const char kLayoutName[] = "layer_randRwd_1.ExportJson";
constexpr int kUiTag = 10004;
constexpr int kIntroTag = 10007, kIdleATag = 10005, kIdleBTag = 10006, kDecorationTag = 10008,
              kMarkerTag = 10009;
// The ticker lines' starting places, top first, and how they move.
const gx::Pt kTickerStart[GRandRwdLayer::kTickerLines] = {{113, 87}, {113, 52}, {113, 17}, {113, -18}};
// Equals the distance between two starting places, so each move brings a line to where the one
// above it stood: 52 + 35 = 87.
constexpr float kTickerStep = 35;
const char kNoGems[] = "\xb1\xa6\xca\xaf\xb2\xbb\xd7\xe3";  // 宝石不足
// Where this pop-up's floating texts start: they rest above the wheel, below the top bar (more than
// one stack down over the wheel's top edge), over nothing to tap.
constexpr float kTextY = 590;
constexpr float kNoGemsY = kTextY;
constexpr float kTickerTop = 100;
// The same as the lowest starting place, which keeps the spacing: when the top line leaves and
// returns to -18, the others stand at 87, 52 and 17.
constexpr float kTickerBottom = -18;
// Usage-report names of the draws (GBK): 免费抽奖1次, 抽奖1次, 抽奖10次.
const char kReportFree[] =
    "\xc3\xe2\xb7\xd1\xb3\xe9\xbd\xb1"
    "1\xb4\xce";
const char kReportOne[] =
    "\xb3\xe9\xbd\xb1"
    "1\xb4\xce";
const char kReportTen[] =
    "\xb3\xe9\xbd\xb1"
    "10\xb4\xce";

// Pads the number to two digits to match the widget names, so 7 gives "element_07".
std::string SlotName(int id) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "element_%02d", id);
    return buf;
}

}  // namespace

void GRandRwdLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    // A scene that is still there comes with its wheel and bound widgets, so it is only opened
    // again and not built twice.
    if (!view.scene) {
        Build();
        InitData();
    }
    Open();
    if (view.rootLayout) view.rootLayout->SetTouchable(false);
}

bool GRandRwdLayer::Build() {
    std::vector<GWidgetBind> widgets = {GWidgetBind::Still("bkground", background),
                                        {"middle/show", gx::ControlKind::Pane, tickerPanel},
                                        GWidgetBind::Still("middle/sct", slotMarkerImage),
                                        GWidgetBind::Button("top1/return", returnButton),
                                        GWidgetBind::Button("bottom/reward_1", oneButton),
                                        GWidgetBind::Button("bottom/reward_10", tenButton),
                                        GWidgetBind::Button("middle/reward_free", freeButton),
                                        GWidgetBind::Digits("top1/gem/num", gemLabel),
                                        GWidgetBind::Digits("middle/reward_free/num", freeDrawsLabel)};
    // Prize numbers start at 1 and the array at 0, so prize 1 sits in slotImages[0]. InitData uses
    // the same number to look up the table row and to label the place on the wheel.
    for (int id = 1; id <= kSlots; ++id)
        widgets.push_back(GWidgetBind::Still("middle/" + SlotName(id), slotImages[id - 1]));
    for (int i = 0; i < kTickerLines; ++i)
        widgets.push_back(GWidgetBind::Text("middle/show/text" + std::to_string(i + 1), tickerLines[i]));
    // The pop-up keeps its scene while it lives (it is built on its first opening only).
    if (!GScreenHelper::LoadScene(this,
                                  GScreenSpec::Scene("Scene/scene_randRwd.json", "layer_randRwd")
                                      .Sheet("Scene/layer_randRwd0.plist", "Scene/layer_randRwd0.png")
                                      .Texture("layer_randRwd0.png")
                                      .Texture("layer_randRwdPromptPay0.png")
                                      .UiTag(kUiTag),
                                  view, std::move(widgets),
                                  [this](gx::Control& c, gx::TouchKind k) { OnButton(c, k); }))
        return false;
    if (slotMarkerImage) slotMarkerImage->SetShown(false);
    GScreenHelper::BindIntroArmatures(view, kIntroTag, kIdleATag, kIdleBTag, introArmature, idleArmatureA,
                                      idleArmatureB);
    decoration = view.scene->KidByTag(kDecorationTag);
    spinMarker = view.scene->KidByTag(kMarkerTag);
    if (introArmature)
        introArmature->OnClip([this](gx::Puppet&, gx::ClipEvent e, const std::string&) {
            if (e == gx::ClipEvent::End || e == gx::ClipEvent::LoopEnd) OnIntroDone();
        });
    return true;
}

void GRandRwdLayer::InitData() {
    wheel = GModuleRandomReward::create();
    GGameManager* game = GSingleton<GGameManager>::Instance();
    for (int id = 1; id <= kSlots; ++id) {
        const sRandomRewardData* row = game->Get_RandomReward(id);
        if (!slotImages[id - 1] || !row) continue;  // a missing place is left out of the wheel
        wheel->AddChild({slotImages[id - 1], id, row->rangeMin, row->rangeMax});
    }
    wheel->SetHighlight(spinMarker);
    Attach(wheel.get());
    for (gx::TextLabel* line : tickerLines)
        if (line) line->SetText(Common::a2u(GLotteryRules::TickerText()));
}

void GRandRwdLayer::Open() {
    gx::LayoutClips::Play(kLayoutName, "start");
    SetShown(true);
    EnableTouch(0, true);
    ShowGems();
    ShowFreeDraws();
    StartTicker();
    for (gx::Control* c : {background, returnButton, oneButton, tenButton, freeButton})
        if (c) c->SetTouchable(true);
    if (introArmature) {
        introArmature->SetShown(true);
        introArmature->PlayIndex(0, false);
    }
    if (idleArmatureA) idleArmatureA->SetShown(false);
    if (idleArmatureB) idleArmatureB->SetShown(false);
    if (wheel) wheel->SetCurIndex(0, true);
    // A tick left over from an earlier Open is stopped first; two running together would advance
    // tickCount twice as fast and release texts too soon.
    if (tickId) StopTick(tickId);
    tickId = Every([this](float dt) { Tick(dt); });
    if (wheel) wheel->KeepMarkerOnCurrent();
    // Stored only when nothing is held yet. Opening twice without a Close would otherwise
    // overwrite the earlier track with the shop music.
    if (musicBefore.empty()) musicBefore = GScreenHelper::EnterShopMusic();
}

void GRandRwdLayer::OnIntroDone() {
    GScreenHelper::PlayIdleArmatures(introArmature, idleArmatureA, idleArmatureB, false);
}

void GRandRwdLayer::Close() {
    // A spin still running finishes on its own; its queued text is dropped (the prize is granted).
    SetShown(false);
    DisableTouch();
    StopTicker();
    // Starting from 0 lets the first tick after a reopening pass the interval test in Tick.
    tickCount = 0;
    pendingTexts.clear();
    for (gx::Control* c : {background, returnButton, oneButton, tenButton, freeButton})
        if (c) c->SetTouchable(false);
    for (gx::Puppet* p : {introArmature, idleArmatureA, idleArmatureB})
        if (p) p->SetShown(false);
    if (tickId) {
        StopTick(tickId);
        tickId = 0;
    }
    GScreenHelper::LeaveShopMusic(musicBefore);
}

// A visible result panel is closed first, and it takes another call to close the lottery itself.
void GRandRwdLayer::Return() {
    if (auto* result = GetResultLayer(); result && result->Shown()) {
        result->Close();
        return;
    }
    Close();
}

GRandRwdPromptLayer* GRandRwdLayer::GetResultLayer() const {
    return dynamic_cast<GRandRwdPromptLayer*>(resultLayer.get());
}

gx::Control* GRandRwdLayer::GetButton(int drawType) const {
    switch (drawType) {
        case RAND_FREE:
            return freeButton;
        case RAND_ONE:
            return oneButton;
        case RAND_TEN:
            return tenButton;
        default:
            return nullptr;
    }
}

void GRandRwdLayer::UpdateInformation(int updateInfo) {
    // The argument is tested as a bit mask, so a call that reports several changes at once still
    // refreshes the gems.
    if (updateInfo & eUpdateInfoGem) ShowGems();
}

void GRandRwdLayer::ShowGems() {
    GScreenHelper::SetGemNumber(gemLabel, GScreenHelper::GetItemNum(ITEM_NUM_GEM));
}

void GRandRwdLayer::ShowFreeDraws() {
    GScreenHelper::SetNumber(freeDrawsLabel, GLotteryRules::FreeDrawsLeft());
}

void GRandRwdLayer::OnButton(gx::Control& sender, gx::TouchKind kind) {
    if (!GScreenHelper::IsRelease(sender, kind)) return;
    // Keeps the pop-up alive until the handler has finished, even if the action releases it.
    gx::Ptr<gx::Visual> keep(this);
    if (&sender == freeButton)
        StartRandReward(RAND_FREE);
    else if (&sender == oneButton)
        StartRandReward(RAND_ONE);
    else if (&sender == tenButton)
        StartRandReward(RAND_TEN);
    else if (&sender == returnButton)
        Return();
    else
        return;
    GScreenHelper::PlayButtonSound();
}

// ---------------------------------------------------------------- drawing

bool GRandRwdLayer::CheckRandReward(int drawType) {
    // A missing or spinning wheel and an unknown draw type are refused before PayForDraw is
    // reached, so such a tap costs nothing.
    if (!wheel || wheel->IsSpinning()) return false;
    if (drawType != RAND_FREE && drawType != RAND_ONE && drawType != RAND_TEN) return false;
    if (!GLotteryRules::PayForDraw(drawType)) {
        // Too few gems is said, as on every other screen (an empty free count has its own label).
        if (drawType != RAND_FREE) GScreenHelper::PromptOn(this, kNoGems, kNoGemsY);
        return false;
    }
    if (drawType == RAND_FREE) ShowFreeDraws();
    return true;
}

// Replaces a drawn prize with the one FixPrize gives for it. The id is a reference, so the loop
// over ten draws corrects its list in place; an id that needs no change leaves the wheel alone.
void GRandRwdLayer::CheckResult(int& id, bool restart) {
    if (GLotteryRules::FixPrize(id) == id) return;
    id = GLotteryRules::FixPrize(id);
    if (!wheel) return;
    // The single draw asks for a restart and has the wheel aimed anew, while the tenfold draw just
    // moves the index to the place of the corrected prize.
    if (restart) {
        wheel->RetargetToPrizeTwo();
    } else {
        const int at = wheel->PlaceOfPrize(id);
        // A negative place means the prize is not on the wheel, as can happen when InitData left
        // it out; the index then stays where it was.
        if (at >= 0) wheel->SetCurIndex(at, false);
    }
}

void GRandRwdLayer::StartRandReward(int drawType) {
    // Success also guarantees that wheel is not null, which the code below relies on.
    if (!CheckRandReward(drawType)) return;
    GGameManager* game = GSingleton<GGameManager>::Instance();
    if (drawType == RAND_TEN) {
        std::vector<int> ids;
        wheel->GetTenRandomRewardIndex(ids);
        for (int& id : ids) CheckResult(id, false);
        // Granting and showing both follow the correction, so the player receives the same ten
        // prizes that the panel displays.
        ReceivedReward(ids);
        OpenRandRewardPrompt(ids);
        GUsageReport::GoodsGranted("randReward", kReportTen, 10, GLotteryRules::kTenCost);
        return;
    }
    int id = wheel->GetOneRandomRewardIndex();
    CheckResult(id, true);
    // The prize is granted now and not when the wheel stops, so closing the pop-up during a spin
    // loses no more than the text.
    if (id > 0) ReceivedReward(game->Get_RandomReward(id));
    if (drawType == RAND_FREE)
        GUsageReport::GoodsGranted("randReward", kReportFree, 1, 0);
    else
        GUsageReport::GoodsGranted("randReward", kReportOne, 1, GLotteryRules::kOneCost);
}

void GRandRwdLayer::ReceivedReward(const sRandomRewardData* row, bool queue) {
    if (!row) return;  // a prize missing from the table gives nothing
    ShowText(GLotteryRules::GiveReward(row->prizeType, row->amount), queue);
}

void GRandRwdLayer::ReceivedReward(const std::vector<int>& ids) {
    GGameManager* game = GSingleton<GGameManager>::Instance();
    // Queued on purpose: shown directly, the texts of a tenfold draw would all start in the same
    // place at once.
    for (int id : ids) ReceivedReward(game->Get_RandomReward(id), true);
}

void GRandRwdLayer::ShowText(const std::string& gbkText, bool queue) {
    if (gbkText.empty()) return;
    // While the wheel turns, the text is held back, as it would give the prize away before the
    // wheel stops.
    if (queue || (wheel && wheel->IsSpinning()))
        pendingTexts.push_back(gbkText);
    else
        GScreenHelper::PromptOn(this, gbkText, kTextY);
}

void GRandRwdLayer::OpenRandRewardPrompt(const std::vector<int>& ids) {
    // The panel is created on the first tenfold draw and then kept, so later draws only open it
    // again.
    if (!resultLayer) {
        GRandRwdPromptLayer* panel = GRandRwdPromptLayer::create();
        panel->SetParentLayer(this);
        resultLayer = panel;
        Attach(panel, kPopupZ, GRandRwdPromptLayer::kTag);
    } else if (auto* panel = GetResultLayer()) {
        panel->Open();
    }
    // Fetched again because the first branch has just filled resultLayer. The ids are handed over
    // after the panel has been attached or opened.
    if (auto* panel = GetResultLayer()) panel->StartActionByRandRwdIndex(ids);
}

void GRandRwdLayer::Tick(float) {
    // Releases at most one text per kTextEvery ticks. The count also runs while the queue is
    // empty, so a new text may have to wait up to kTextEvery - 1 ticks for its turn.
    if (tickCount % kTextEvery == 0 && !(wheel && wheel->IsSpinning()) && !pendingTexts.empty()) {
        currentText = pendingTexts.front();
        pendingTexts.pop_front();
        GScreenHelper::PromptOn(this, currentText, kTextY);
    }
    ShowTickerLinesInside();
    if (wheel) wheel->KeepMarkerOnCurrent();
    ++tickCount;
}

// ---------------------------------------------------------------- ticker

gx::Pt GRandRwdLayer::TickerPos(int i) const {
    gx::TextLabel* line = GetTickerLine(i);
    if (!line || !tickerPanel) return {};
    const gx::Extent sz = tickerPanel->Size();
    const gx::Pt a = tickerPanel->Anchor();
    // A line's own position is relative to the panel's anchor point; adding size times anchor
    // measures it from the panel's corner. In a 200 by 100 panel anchored at (0.5, 0.5), a line at
    // (0, 0) gives (100, 50). SetTickerPos does the reverse.
    return line->Pos() + gx::Pt{sz.w * a.x, sz.h * a.y};
}

void GRandRwdLayer::SetTickerPos(int i, gx::Pt p) {
    gx::TextLabel* line = GetTickerLine(i);
    if (!line || !tickerPanel) return;
    const gx::Extent sz = tickerPanel->Size();
    const gx::Pt a = tickerPanel->Anchor();
    line->SetPos(p - gx::Pt{sz.w * a.x, sz.h * a.y});
}

void GRandRwdLayer::StartTicker() {
    for (int i = 0; i < kTickerLines; ++i) {
        gx::TextLabel* line = tickerLines[i];
        if (!line) continue;
        // Without this, reopening would add a second endless tween and the line would move twice
        // per cycle.
        line->StopTweens();
        SetTickerPos(i, kTickerStart[i]);
        // Each cycle waits 2 seconds, rises one step in half a second and then lets TickerStep
        // look for the top. The lines start together, so they stay evenly spaced.
        line->StartTween(
            gx::tw::Forever(gx::tw::Chain({gx::tw::Wait(2.0f), gx::tw::Shift(0.5f, {0, kTickerStep}),
                                           gx::tw::Call([this, i] { TickerStep(i); })})));
    }
    ShowTickerLinesInside();
}

void GRandRwdLayer::ShowTickerLinesInside() {
    // The ticker shows only the lines inside its panel: the one waiting below (and one risen out of the
    // top) stay hidden, so none shows through the free-draw button.
    if (!tickerPanel) return;
    const float top = tickerPanel->Size().h;
    for (int i = 0; i < kTickerLines; ++i) {
        gx::TextLabel* line = tickerLines[i];
        if (!line) continue;
        const float y = TickerPos(i).y, half = line->Size().h / 2;
        line->SetShown(y - half >= -1 && y + half <= top + 1);
    }
}

void GRandRwdLayer::StopTicker() {
    for (gx::TextLabel* line : tickerLines)
        if (line) line->StopTweens();
}

void GRandRwdLayer::TickerStep(int i) {
    gx::TextLabel* line = GetTickerLine(i);
    if (!line) return;
    const gx::Pt p = TickerPos(i);
    // The top line arrives here at 87 + 35 = 122 and is sent back, while the one below it has
    // reached 87 and stays.
    if (p.y <= kTickerTop) return;
    // Risen out of the top: back in at the bottom with a new winner.
    SetTickerPos(i, {p.x, kTickerBottom});
    line->SetText(Common::a2u(GLotteryRules::TickerText()));
}

void GRandRwdLayer::OnExitStage() {
    // Comes first because it still works on the widgets: it stops their tweens, touch and
    // armatures before they are detached.
    Close();
    // Close lets a running spin go on, so the wheel's own ticks have to be stopped here before it
    // is dropped.
    if (wheel) wheel->StopTicks();
    // The scene, the wheel and the result panel go with the stage; the next entrance builds them again.
    DetachAll(true);
    wheel = nullptr;
    resultLayer = nullptr;
    GScreenHelper::LeaveScene(view);
    GBaseLayer::OnExitStage();
}
