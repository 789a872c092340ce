/*
 * Runs the stage-select screen, where almost everything shown follows from one number, the count
 * of passed stages. Entering the stage builds the widget table, and InitData then derives the open
 * stages, the path dots to reveal, the selected stage and its information panel. Taps come through
 * one handler, which selects a stage or starts a battle, a wipe-up, the upgrade pop-up or a refill
 * offer. Stage taps wait for the reveal tweens to finish, and the end of the opening animation
 * decides whether a guide or the upgrade pop-up opens. Stamina is kept in its manager, so the
 * labels and the countdown are refreshed from there after each spend. Leaving nulls the nodes made
 * here, so the next entry creates them again.
 */
#include "Layer/GSelectChkPitsLayer.h"

#include <algorithm>
#include <cstdio>

#include "Common/Common.h"
#include "Data/GPlayerLimit.h"
#include "Layer/GModuleMoveBakGrd.h"
#include "Layer/GWipeUpLayer.h"
#include "Manager/GGameManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GVideoManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "Manager/GStrengthManager.h"
#include "gx/runner.h"

namespace {

// These texts are kept as GBK bytes because PromptOn takes GBK; kStageChosen is only logged, after
// passing through Common::a2u.
const char kNotOpen[] = "\xb5\xb1\xc7\xb0\xb9\xd8\xbf\xa8\xce\xb4\xbf\xaa\xc6\xf4";  // 当前关卡未开启
// Floating texts of the level select (and its wipe-up result) start low and rest between the map and
// the bottom buttons, below the wipe-up panel, where they cover nothing to tap.
constexpr float kTextY = 30;
const char kNoGems[] = "\xb1\xa6\xca\xaf\xb2\xbb\xd7\xe3";                             // 宝石不足
const char kPassFirst[] = "\xc7\xeb\xcf\xc8\xcd\xa8\xb9\xd8\xb4\xcb\xb9\xd8\xbf\xa8";  // 请先通关此关卡
const char kNoUsesLeft[] = "\xca\xa3\xd3\xe0\xb4\xce\xca\xfd\xb2\xbb\xd7\xe3";         // 剩余次数不足
const char kGuideFirst[] =
    "\xc7\xeb\xcf\xc8\xcd\xea\xb3\xc9\xc6\xd5\xcd\xa8\xb9\xd8\xbf\xa8\xd2\xfd\xb5\xbc";  // 请先完成普通关卡引导
const char kStageChosen[] = "\xd1\xa1\xd4\xf1\xb9\xd8\xbf\xa8:";                         // 选择关卡:
// Indexed by reward type minus 1, so the order must follow types 1 to 5 (gems, lives, bombs,
// wingman help, energy). Each text holds exactly one %d, which Format fills with the amount.
const char* const kRewardTexts[5] = {
    "\xb1\xa6\xca\xafX\xa1\xbe%d\xa1\xbf",  // 宝石X【%d】
    "\xc9\xfa\xc3\xfcX\xa1\xbe%d\xa1\xbf",  // 生命X【%d】
    "\xb1\xac\xc6\xc6X\xa1\xbe%d\xa1\xbf",  // 爆破X【%d】
    "\xd4\xae\xd6\xfaX\xa1\xbe%d\xa1\xbf",  // 援助X【%d】
    "\xc4\xdc\xc1\xbfX\xa1\xbe%d\xa1\xbf",  // 能量X【%d】
};
// A goods tag for CanBuyProp and OpenPromptPay. It is not a pop-up tag, although
// ePopupTagLotteryResult has the same number.
constexpr int kRefillTag = 13;
constexpr int kGuideUpgrade = eGuideIndex06;  // 32
const char kLayoutName[] = "layer_selectchkpits_1.ExportJson";

GStrengthManager* Strength() {
    return GSingleton<GStrengthManager>::Instance();
}
GSaveManager* Save() {
    return GSingleton<GSaveManager>::Instance();
}

}  // namespace

bool GSelectChkPitsLayer::Init() {
    SetTag(eSceneTagSelectCheckPoints);
    // The callback captures this, which is why the destructor calls StopTicks.
    Every([this](float dt) { Tick(dt); });
    return true;
}

GSelectChkPitsLayer::~GSelectChkPitsLayer() {
    StopTicks();
}

// Clamps to 0..kPeriod before formatting, so -5 is written as 0 seconds. The two flags match those
// given to staminaTimer's SetStringType, which keeps text written directly in the same form as the
// timer's own.
std::string GSelectChkPitsLayer::CountdownText(int64_t seconds) {
    return GCountDown::Format(std::clamp<int64_t>(seconds, 0, GStrengthManager::kPeriod), false, true);
}

void GSelectChkPitsLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    // The backdrop goes in at -1, behind the scene, whose z stays at the default 0.
    if (GModuleMoveBakGrd* bg = GModuleMoveBakGrd::CreateMenuBackdrop()) Attach(bg, -1);
    BuildScene();
    GScreenHelper::PlayMusic(GBACKGROUNDMIC_SELECT);
}

// Lists the widgets with the members they fill, then loads the scene. If loading fails it returns
// before InitData, so no stage state is set up on an empty screen. A single missing widget only
// leaves its member null, hence the null checks throughout.
void GSelectChkPitsLayer::BuildScene() {
    std::vector<GWidgetBind> widgets = {
        {"top1/gem/num", gx::ControlKind::Digits, gemLabel},
        GWidgetBind::Button("top1/return", returnButton),
        GWidgetBind::Button("top1/power", powerButton),
        {"top1/power/num01", gx::ControlKind::Digits, staminaLabel},
        {"top1/power/num02", gx::ControlKind::Digits, staminaMaxLabel},
        GWidgetBind::Text("top3/name", stageNameLabel),
        {"middle/sctChkPits", gx::ControlKind::Scroller, stageList},
        GWidgetBind::Button("bottom1/wipeUp", wipeUpButton),
        {"bottom1/wipeUpTimes/num", gx::ControlKind::Digits, wipeUpTimesLabel},
        GWidgetBind::Button("bottom2/battle", battleButton),
        GWidgetBind::Button("bottom2/strong", strongButton)};
    for (int i = 0; i < 5; ++i) {
        widgets.push_back(GWidgetBind::Still("top3/atk" + std::to_string(i + 1), atkImages[i]));
        widgets.push_back(GWidgetBind::Still("top3/hard" + std::to_string(i + 1), hardImages[i]));
    }
    char name[48];
    for (int i = 0; i < kStages; ++i) {
        std::snprintf(name, sizeof name, "middle/sctChkPits/chkpits%d", i + 1);
        // Copied into a string because the name buffer is reused below for the dot suffixes.
        const std::string stage = name;
        widgets.push_back(GWidgetBind::Button(stage, stageButtons[i]));
        widgets.push_back({stage + "/num", gx::ControlKind::Digits, stageNumberLabels[i]});
        // The first stage has no path leading to it, so pathDots[0] is not bound. The dots at
        // index i lead to stage i + 1.
        if (i == 0) continue;
        for (int d = 0; d < 4; ++d) {
            std::snprintf(name, sizeof name, "/open_0%d", d + 1);
            widgets.push_back(GWidgetBind::Still(stage + name, pathDots[i][d]));
        }
    }
    if (!GScreenHelper::LoadScene(
            this,
            GScreenSpec::Scene("Scene/scene_selectchkpits.json", "layer_selectchkpits")
                .Sheet("Scene/layer_selectchkpits0.plist", "Scene/layer_selectchkpits0.png")
                .Texture("layer_selectchkpits0.png"),
            view, std::move(widgets), [this](gx::Control& c, gx::TouchKind k) { OnButton(c, k); }))
        return;
    GScreenHelper::BindIntroArmatures(view, 10004, 10005, 10006, introArmature, idleArmatureA, idleArmatureB);
    if (introArmature)
        introArmature->OnClip(
            [this](gx::Puppet& p, gx::ClipEvent e, const std::string&) { OnIntroClip(p, e); });
    // Both idle animations stay hidden until OnIntroClip sees the opening clip end.
    if (idleArmatureA) idleArmatureA->SetShown(false);
    if (idleArmatureB) idleArmatureB->SetShown(false);
    view.rootLayout->SetTouchable(false);
    built = true;
    InitData();
}

// Derives the whole screen from the saved progress. With 3 stages passed, stage 4 is selected and
// is the newest open one; with every stage passed, the selection stays on the last.
void GSelectChkPitsLayer::InitData() {
    passedCount = std::clamp(Save()->GetPassCheckPoints(), 0, kStages);
    selectedStage = std::min(passedCount + 1, kStages);
    if (!selectEffect) {
        gx::CellBook::AddSheet("Scene/com4_bluecirde0.plist", "Scene/com4_bluecirde0.png");
        gx::PuppetStore::AddFile("Scene/com4_bluecirde.ExportJson");
        selectEffect = gx::Puppet::Create("com4_bluecirde");
        // Added to the list's inner node so that it scrolls with the stages and ShowSctEffect can
        // place it at a button's own position.
        if (selectEffect && stageList) stageList->Inner()->AddNode(selectEffect, 10);
    }
    // Stays null when all stages are passed, which makes StartReveal finish at once.
    newStageNumberLabel = nullptr;
    for (int i = 0; i < kStages; ++i) {
        if (stageNumberLabels[i]) {
            GScreenHelper::SetNumber(stageNumberLabels[i], i + 1);
            if (i < passedCount)
                stageNumberLabels[i]->SetShown(true);
            else if (i == passedCount)
                newStageNumberLabel = stageNumberLabels[i];
            else
                stageNumberLabels[i]->SetShown(false);
        }
        // The index equal to passedCount is the newest open stage and stays usable. With 3 passed,
        // indexes 4 and up (stage 5 onwards) are dimmed and take no touches.
        if (stageButtons[i] && i > passedCount) {
            stageButtons[i]->SetTouchable(false);
            stageButtons[i]->SetBright(false);
        }
    }
    revealCount = 0;
    // With 3 stages passed, the dots at indexes 1 and 2 are simply shown, while those at index 3,
    // leading to stage 4, are queued for the reveal. Null dots are skipped here because
    // StartReveal uses the queue entries without checking them. With nothing passed the queue
    // stays empty.
    for (int i = 1; i < kStages; ++i) {
        for (int d = 0; d < 4; ++d) {
            gx::Control* dot = pathDots[i][d];
            if (!dot) continue;
            if (passedCount >= i + 1)
                dot->SetShown(true);
            else if (i == passedCount && revealCount < kRevealMax)
                pathRevealQueue[revealCount++] = dot;
        }
    }
    StartReveal();
    InitStamina();
    gx::LayoutClips::Play(kLayoutName, "start");
    ShowGemNum();
    ShowWipeUpTimes();
    // Not animated, because the "start" clip of the same layout has just been started.
    ShowChkPitsIndex(selectedStage, false);
    if (stageList && stageButtons[selectedStage - 1]) {
        const float viewH = stageList->Size().h;
        const float y = stageButtons[selectedStage - 1]->Pos().y;
        // Puts the selected button at half the height of the view: with a view 600 high and a
        // button at y 900, the inner node moves to 300 - 900 = -600.
        stageList->SetInnerPos({stageList->InnerPos().x, viewH * 0.5f - y});
    }
}

// Reveals the dots one after another, then zooms in the new stage's number. With four dots they
// appear at 0.4, 0.8, 1.2 and 1.6; the number starts at 1.6 and finish runs after its 0.2 zoom, at
// 1.8. The selection effect stays hidden until then.
void GSelectChkPitsLayer::StartReveal() {
    if (selectEffect) selectEffect->SetShown(false);
    for (int k = 0; k < revealCount; ++k) {
        pathRevealQueue[k]->SetShown(false);
        pathRevealQueue[k]->StartTween(gx::tw::Chain({gx::tw::Wait(0.4f * (k + 1)), gx::tw::Reveal()}));
    }
    auto finish = [this] {
        if (selectEffect) selectEffect->SetShown(true);
        // OnButton ignores stage taps until this is set, so the selection cannot move while the
        // path is still appearing.
        revealDone = true;
    };
    if (!newStageNumberLabel) {
        finish();
        return;
    }
    newStageNumberLabel->SetShown(true);
    newStageNumberLabel->SetScale(0);
    newStageNumberLabel->StartTween(
        gx::tw::Chain({gx::tw::Wait(0.4f * revealCount), gx::tw::Zoom(0.2f, 1), gx::tw::Call(finish)}));
}

// ---------------------------------------------------------------- stamina

void GSelectChkPitsLayer::InitStamina() {
    Strength()->UpdataStrength(true);
    // The same 100 changes the tint in UpdateStrengthValue and holds the countdown at 00:00 in
    // Listen_StrengthCallBack; the three must change together.
    if (staminaMaxLabel) GScreenHelper::SetNumber(staminaMaxLabel, 100);
    UpdateStrengthValue();
    if (powerButton && powerButton->Parent() && !staminaTimerLabel) {
        staminaTimerLabel =
            gx::GlyphStrip::CreateWithGlyphs("00:00", "Scene/Num/Scene_num_12.png", 37, 44, "0123456789:");
        if (staminaTimerLabel) {
            // The position is relative to the button's parent, so the label is added to that
            // parent below and not to the button.
            staminaTimerLabel->SetPos(powerButton->Pos() + gx::Pt{10, -25});
            staminaTimerLabel->SetScale(0.5f);
            staminaTimerLabel->SetAnchor({0.5f, 0.5f});
            if (auto* parent = dynamic_cast<gx::Control*>(powerButton->Parent()))
                parent->AddNode(staminaTimerLabel, 10);
            else
                powerButton->Parent()->Attach(staminaTimerLabel, 10);
        }
    }
    // Created once per stay on the stage; OnExitStage nulls the pointer so that the next entry
    // makes a new timer.
    if (!staminaTimer) {
        staminaTimer = GCountDown::Create();
        staminaTimer->SetStringType(false, true);
        staminaTimer->AddCallBackListener([this](const std::string& text) { Listen_StrengthCallBack(text); });
        // A period ran out: the owed point, then the count follows the real next refill time again.
        staminaTimer->AddUpdataListener([this] {
            Strength()->Listen_UpdataCallBack();
            RefreshCountdown();
        });
        Attach(staminaTimer);
    }
    // Comes last because it can only start the count and write the first text once the timer and
    // its label exist.
    RefreshCountdown();
}

void GSelectChkPitsLayer::UpdateStrengthValue() {
    const int v = Strength()->GetStrengthValue();
    GScreenHelper::SetNumber(staminaLabel, v);
    if (staminaLabel) staminaLabel->SetTint(v < 100 ? gx::Rgb{255, 255, 255} : gx::Rgb{173, 255, 47});
}

// Restarts the count from the manager's refill time and the current clock. A refill 90 seconds
// ahead gives 90; one that passed 20 seconds ago gives 0. The label is written here as well, so it
// does not wait for the timer's next callback.
void GSelectChkPitsLayer::RefreshCountdown() {
    GStrengthManager* s = Strength();
    s->SetNextStrengthTime(s->GetNextStrengthTime());
    const int64_t now = Common::GetCurTimeBySecond();
    // A refill time already past counts from 0: the next second brings the owed point.
    const int64_t remaining = std::max<int64_t>(0, s->GetNextStrengthTime() - now);
    if (staminaTimer) staminaTimer->InitData(GStrengthManager::kPeriod, remaining, now);
    Listen_StrengthCallBack(CountdownText(remaining));
}

void GSelectChkPitsLayer::Listen_StrengthCallBack(const std::string& text) {
    if (!staminaTimerLabel) return;
    // From 100 stamina upwards the running count is hidden behind a fixed 00:00, whatever text the
    // timer sends.
    staminaTimerLabel->SetText(Strength()->GetStrengthValue() >= 100 ? "00:00" : text);
}

// Checks nothing itself: OnBattle and OnWipeUp make sure the value is above 4 before calling. The
// number and the countdown are refreshed after the spend because both are read back from the
// manager.
void GSelectChkPitsLayer::ReduceStength() {
    Strength()->SpendStrength(kStageCost);
    UpdateStrengthValue();
    RefreshCountdown();
}

void GSelectChkPitsLayer::OfferRefill() {
    if (GScreenHelper::CanBuyProp(kRefillTag))
        GScreenHelper::OpenPromptPay(kRefillTag, this);
    else
        GScreenHelper::PromptOn(this, kNoGems, kTextY);
}

// ---------------------------------------------------------------- stage info

void GSelectChkPitsLayer::ShowChkPitsIndex(int stage, bool animate) {
    // Row ids are the stage number plus 100000, so stage 7 is row 100007. When there is no such
    // row, the previous stage's information stays on screen.
    const sCheckPointsData* row = GSingleton<GGameManager>::Instance()->Get_CheckPointsData(100000 + stage);
    if (!row) return;
    selectedStageRow = row;
    for (int i = 0; i < 5; ++i) {
        // The first so many images are lit: an attack of 3 shows images 1 to 3, 0 shows none, and
        // 5 or more shows all five.
        if (atkImages[i]) atkImages[i]->SetShown(i < row->attack);
        if (hardImages[i]) hardImages[i]->SetShown(i < row->difficulty);
    }
    // selectedStageRow must already be set, since this call and the next read the sub-name from
    // it.
    ShowSctEffect();
    ShowChkPitsText();
    if (animate) gx::LayoutClips::Play(kLayoutName, "dispear");
}

void GSelectChkPitsLayer::ShowChkPitsText() {
    if (!selectedStageRow || !stageNameLabel) return;
    std::string name = selectedStageRow->name ? selectedStageRow->name : "";
    const char* sub = selectedStageRow->subName;
    // The sub-name is optional: "A" with sub-name "B" gives "A-B", and without one just "A". The
    // parts are joined first and converted together.
    if (sub && *sub) name += std::string("-") + sub;
    stageNameLabel->SetText(Common::a2u(name));
}

void GSelectChkPitsLayer::ShowSctEffect() {
    if (!selectEffect || selectedStage < 1 || selectedStage > kStages) return;
    gx::Control* b = stageButtons[selectedStage - 1];
    if (!b) return;
    selectEffect->SetPos(b->Pos());
    const char* sub = selectedStageRow ? selectedStageRow->subName : nullptr;
    // Stages with a sub-name use clip 0, the others clip 1.
    selectEffect->PlayIndex(sub && *sub ? 0 : 1, true);
}

void GSelectChkPitsLayer::ShowGemNum() {
    GScreenHelper::SetGemNumber(gemLabel, GScreenHelper::GetItemNum(ITEM_NUM_GEM));
}

void GSelectChkPitsLayer::ShowWipeUpTimes() {
    // The limit minus the uses so far, never shown below zero: a limit of 5 with 7 uses shows 0.
    const int left = GPlayerLimit::Get().wipeUpDailyLimit - Save()->wipeUpTimes;
    GScreenHelper::SetNumber(wipeUpTimesLabel, std::max(0, left));
}

// ---------------------------------------------------------------- buttons

bool GSelectChkPitsLayer::TutorialHoldsUpgradeScreen() const {
    // True with exactly one stage passed and the upgrade guide unfinished. OnButton then drops
    // battle and return taps without a message or a sound.
    return passedCount == 1 && !Save()->IsFinishedGuide(kGuideUpgrade);
}

// The single handler for all tap widgets, acting on releases only. A branch that returns early
// also skips the button sound; a tap that is refused with a message still plays it.
void GSelectChkPitsLayer::OnButton(gx::Control& sender, gx::TouchKind kind) {
    if (!GScreenHelper::IsRelease(sender, kind)) return;
    // While this flag is set no button acts; OnIntroClip clears it when the opening animation
    // ends.
    if (GSingleton<GGameManager>::Instance()->Get_StrongOnArrival()) return;
    bool handled = true;
    if (&sender == battleButton) {
        if (TutorialHoldsUpgradeScreen()) return;
        OnBattle();
    } else if (&sender == returnButton) {
        if (TutorialHoldsUpgradeScreen()) return;
        BackPreviousScene();
    } else if (&sender == powerButton) {
        OfferRefill();
    } else if (&sender == wipeUpButton) {
        OnWipeUp();
    } else if (&sender == strongButton) {
        if (passedCount < 2 && !Save()->IsFinishedGuide(kGuideUpgrade))
            GScreenHelper::PromptOn(this, kGuideFirst, kTextY);
        else
            OpenStrongLayer();
    } else {
        handled = false;
        for (int i = 0; i < kStages; ++i) {
            if (&sender != stageButtons[i]) continue;
            handled = true;
            if (!revealDone) return;
            // The stage number is read from the widget name after its seven-letter prefix, so
            // "chkpits12" selects stage 12. A shorter name gives 0 and is rejected by the range
            // check.
            const std::string& n = sender.Name();
            const int stage = n.size() > 7 ? std::atoi(n.c_str() + 7) : 0;
            if (stage < 1 || stage > kStages) return;
            selectedStage = stage;
            gx::Log("%s%d", Common::a2u(kStageChosen).c_str(), stage);
            ShowChkPitsIndex(stage, true);
            break;
        }
    }
    if (handled) GScreenHelper::PlayButtonSound();
}

void GSelectChkPitsLayer::OnBattle() {
    // The stage just after the last passed one may be played: with 3 passed, stage 4 is allowed
    // and stage 5 is refused.
    if (passedCount + 1 < selectedStage) {
        GScreenHelper::PromptOn(this, kNotOpen, kTextY);
    } else if (Strength()->GetStrengthValue() > 4) {
        if (!GSingleton<GGameManager>::Instance()->Get_CheckPointsData(100000 + selectedStage)) {
            gx::Log("######## GSelectChkPitsLayer::OnBattle no stage row %d ##########", selectedStage);
            return;  // nothing is spent on a stage that cannot be played
        }
        ReduceStength();
        EnterNextScene();
    } else {
        OfferRefill();
    }
}

void GSelectChkPitsLayer::OnWipeUp() {
    GSaveManager* save = Save();
    const int limit = GPlayerLimit::Get().wipeUpDailyLimit;
    GWipeUpManager* wipeUp = GSingleton<GWipeUpManager>::Instance();
    if (wipeUp->CanWipeUp(selectedStage)) {
        if (Strength()->GetStrengthValue() > 4) {
            // The use is counted before the rewards are produced, and the label is refreshed
            // further down from the same saved count.
            save->SetWipeUpTms(save->wipeUpTimes + 1);
            wipeUpResults = wipeUp->StartWipeUpForCheckPointIndex(selectedStage);
            save->AddPsChPtsEvaNum(selectedStage, 5);
            save->AddDailyMissionPsChPtsEvaNum(selectedStage, 5);
            OpenWipeUpLayer();
            ShowWipeUpTimes();
            // Tick shows a text when the count is a multiple of 60. Starting from 30, the first
            // reward text appears on the 31st tick, shortly after the pop-up opens, and further
            // ones follow every 60 ticks.
            tickCount = 30;
            ReduceStength();
        } else {
            OfferRefill();
        }
    } else if (save->wipeUpTimes < limit && passedCount < selectedStage) {
        // Reached only when uses remain and the stage is not yet passed; any other refusal gets
        // the message below.
        GScreenHelper::PromptOn(this, kPassFirst, kTextY);
    } else {
        GScreenHelper::PromptOn(this, kNoUsesLeft, kTextY);
    }
}

void GSelectChkPitsLayer::OpenStrongLayer() {
    GScreenHelper::OpenPopup(this, strongLayer, ePopupTagStrong, this);
}

// Hands the results to the pop-up and queues their floating texts, then clears them so the next
// wipe-up starts from an empty list. If the pop-up could not be made, the texts are still queued.
void GSelectChkPitsLayer::OpenWipeUpLayer() {
    GScreenHelper::OpenPopup(this, wipeUpLayer, ePopupTagWipeUp, this);
    if (auto* layer = dynamic_cast<GWipeUpLayer*>(wipeUpLayer.get())) layer->SetElementData(wipeUpResults);
    AddRewardString(wipeUpResults);
    wipeUpResults.clear();
}

void GSelectChkPitsLayer::AddRewardString(const std::vector<sWipeUpElementData>& rewards) {
    // The type check also keeps the index inside kRewardTexts. A reward of type 3 with amount 2
    // uses the third text with 2 filled in; zero amounts and other types are left out.
    for (const sWipeUpElementData& r : rewards)
        if (r.type >= 1 && r.type <= 5 && r.num > 0)
            rewardTextQueue.push_back(GScreenHelper::Format(kRewardTexts[r.type - 1], r.num));
}

void GSelectChkPitsLayer::ShowRewardString(const std::string& gbkText) {
    GScreenHelper::PromptOn(this, gbkText, kTextY);
}

// Releases at most one queued text every 60 ticks so that they do not pile up on each other. The
// count also runs while the queue is empty.
void GSelectChkPitsLayer::Tick(float) {
    if (tickCount % 60 == 0 && !rewardTextQueue.empty()) {
        ShowRewardString(rewardTextQueue.front());
        rewardTextQueue.pop_front();
    }
    ++tickCount;
}

// Acts at the end of the opening clip, or at the end of a loop of it, and starts the idle pair. An
// unfinished upgrade guide takes precedence over the upgrade pop-up requested on arrival.
void GSelectChkPitsLayer::OnIntroClip(gx::Puppet& p, gx::ClipEvent e) {
    if (e != gx::ClipEvent::End && e != gx::ClipEvent::LoopEnd) return;
    p.SetShown(false);
    GScreenHelper::PlayIdleArmatures(introArmature, idleArmatureA, idleArmatureB, true);
    GGameManager* game = GSingleton<GGameManager>::Instance();
    GSaveManager* save = Save();
    // Read before the flag is cleared on the next line, because the choice below still needs it.
    const bool strongOnArrival = game->Get_StrongOnArrival();
    game->Set_StrongOnArrival(false);  // never left set, or every button here would stay dead
    // Offered whatever else of the tutorial is recorded: while it is open, "battle" and "return" wait
    // for it (a game closed before the battle's last step was saved must not hold the player here).
    if (passedCount >= 1 && !save->IsFinishedGuide(kGuideUpgrade))
        game->OpenGuideLayer(this, this, kGuideUpgrade);
    else if (save->IsFinishedAllGuide() && strongOnArrival)
        OpenStrongLayer();
}

// ---------------------------------------------------------------- screen

bool GSelectChkPitsLayer::EnterNextScene() {
    // EnterBattle takes no stage, so the chosen row id has to be stored in the game manager first.
    GSingleton<GGameManager>::Instance()->Set_SctCheckPointsIndex(selectedStage + 100000);
    GScreenHelper::EnterBattle();
    return true;
}

// Goes back one step per call: an open upgrade pop-up is closed first, then the wipe-up result,
// and only with neither visible does the screen change to the cover.
bool GSelectChkPitsLayer::BackPreviousScene() {
    if (GScreenHelper::PopupVisible(strongLayer)) {
        GScreenHelper::ReturnPopup(strongLayer, ePopupTagStrong);
        return true;
    }
    if (GScreenHelper::PopupVisible(wipeUpLayer)) {
        GScreenHelper::ReturnPopup(wipeUpLayer, ePopupTagWipeUp);
        return true;
    }
    // The goods prompt hangs on this screen, so it is closed before the scene changes.
    GScreenHelper::ClosePromptPay(this);
    GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagCover, eChangeSceneEffectNone);
    return true;
}

// Ignores both arguments and simply reads the three displayed values again.
void GSelectChkPitsLayer::RefreshAfterVideo(int, bool) {
    ShowWipeUpTimes();
    ShowGemNum();
    UpdateStrengthValue();
}

// updateInfo is a set of bits. It is passed on unchanged to the upgrade pop-up while that is
// visible, and this screen itself reacts only to the gem bit.
void GSelectChkPitsLayer::UpdateInformation(int updateInfo) {
    if (GScreenHelper::PopupVisible(strongLayer))
        if (auto* l = dynamic_cast<GBaseLayer*>(strongLayer.get())) l->UpdateInformation(updateInfo);
    if (updateInfo & eUpdateInfoGem) ShowGemNum();
}

// The children are removed first, then the pointers to them are cleared. InitData and InitStamina
// create the selection effect, the timer and its label only when these are null, so a pointer kept
// here would stop them from being rebuilt on the next entry. LeaveScene does the same for the
// bound widgets.
void GSelectChkPitsLayer::OnExitStage() {
    DetachAll(true);
    strongLayer = nullptr;
    wipeUpLayer = nullptr;
    selectEffect = nullptr;
    staminaTimerLabel = nullptr;
    staminaTimer = nullptr;
    built = false;
    GScreenHelper::LeaveScene(view);
    GBaseLayer::OnExitStage();
}
