/*
 * Runs the daily missions pop-up: five rows, each showing one mission with its reward and the
 * button that fits its state. Entering the stage binds the widgets, then opening fetches each
 * row's entry from the mission manager and draws it. A press on a row button goes to the manager,
 * and the row is then redrawn from its entry. Closing only hides the pop-up and disables its
 * buttons; the widgets stay bound until the stage is left, so it can be opened again.
 */
#include "Layer/GMissionLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Common/Common.h"
#include "Manager/GMissionManager.h"
#include "gx/assets.h"
#include "gx/puppet.h"

namespace {

const char kLayoutName[] = "layer_mission_1.ExportJson";
const char* const kRowNames[GMissionLayer::kRows] = {"mission01", "mission02", "mission03", "mission04",
                                                     "mission05"};
// "错误，index = " (GBK) after the name of the failing step.
const char kErrorTail[] =
    "\xb4\xed\xce\xf3\xa3\xac"
    "index = ";

// Logs a row whose mission or reward is missing. The text is assembled in GBK and converted by a2u
// as a whole, while the index is passed separately for the %d.
void LogRowError(const char* step, int index) {
    gx::Log("%s[%d]", Common::a2u(std::string("GMissionLayer::") + step + " " + kErrorTail).c_str(), index);
}

const char kNoGems[] = "\xb1\xa6\xca\xaf\xb2\xbb\xd7\xe3";  // 宝石不足
constexpr float kNoGemsY = -45;  // rises in from the bottom edge and rests below the list

GMissionManager* Missions() {
    return GSingleton<GMissionManager>::Instance();
}

}  // namespace

void GMissionLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    // Must come before Open, which fills and shows the widgets bound here.
    Build();
    Open();
    if (view.rootLayout) view.rootLayout->SetTouchable(false);
}

void GMissionLayer::Build() {
    std::vector<GWidgetBind> widgets = {
        GWidgetBind::Still("background", background), GWidgetBind::Button("return", returnButton),
        GWidgetBind::Digits("refreshNum/num", refreshesLabel), GWidgetBind::Digits("gem/num", gemLabel)};
    for (int k = 0; k < kRows; ++k) {
        // Each row is looked up inside its own panel: the rows share their widgets' names.
        const std::string row = std::string("middle/") + kRowNames[k] + "/";
        Row& r = rows[k];
        widgets.push_back(GWidgetBind::Digits(row + "rewardNum", r.rewardNumLabel));
        widgets.push_back(GWidgetBind::Still(row + "bkGndSmall", r.rewardFrame));
        widgets.push_back(GWidgetBind::Still(row + "recevied", r.receivedMark));
        widgets.push_back(GWidgetBind::Text(row + "text", r.textLabel));
        widgets.push_back(GWidgetBind::Text(row + "progress", r.progressLabel));
        widgets.push_back(GWidgetBind::Button(row + "get", getButtons[k]));
        widgets.push_back(GWidgetBind::Button(row + "refresh", refreshButtons[k]));
    }
    if (!GScreenHelper::LoadScene(this,
                                  GScreenSpec::Scene("Scene/scene_mission.json", "layer_mission")
                                      .Sheet("Scene/layer_mission0.plist", "Scene/layer_mission0.png")
                                      .Texture("layer_mission0.png"),
                                  view, std::move(widgets),
                                  [this](gx::Control& c, gx::TouchKind k) { OnButton(c, k); }))
        return;
    for (int k = 0; k < kRows; ++k) {
        Row& r = rows[k];
        // The icon is not part of the layout: it is made here without a picture and gets one when
        // the row is drawn. As a child of rewardFrame it is removed together with it; without a
        // frame it stays null.
        if (r.rewardFrame) {
            r.rewardIcon = gx::Still::Create();
            r.rewardIcon->SetName("rewardIcon");
            r.rewardIcon->SetAnchor({0.5f, 0.5f});
            r.rewardFrame->AddControl(r.rewardIcon);
        }
        GScreenHelper::DecorateButton(getButtons[k], 2);
        GScreenHelper::DecorateButton(refreshButtons[k], 3);
    }
}

void GMissionLayer::OnExitStage() {
    DetachAll(true);
    for (int k = 0; k < kRows; ++k) {
        rows[k].rewardIcon = nullptr;  // went with its frame
        // Fetched again by the next Open.
        entries[k] = nullptr;
    }
    GScreenHelper::LeaveScene(view);
    GBaseLayer::OnExitStage();
}

void GMissionLayer::Open() {
    gx::LayoutClips::Play(kLayoutName, "start");
    // Must precede the rows: ShowRowState reads Shown() and would leave the buttons untouchable on
    // a hidden pop-up.
    SetShown(true);
    if (background) background->SetTouchable(true);
    if (returnButton) returnButton->SetTouchable(true);
    ShowGems();
    ShowRefreshesLeft();
    for (int k = 0; k < kRows; ++k) {
        // Fetched on every opening, so a row shows what the manager holds now rather than what it
        // held at the last closing.
        entries[k] = Missions()->GetMisAndRwdDataByIndex(k);
        UpdataMisAndRwdDataByIndex(k);
    }
}

// Hides without detaching. Open itself turns only the background and the return button back on;
// the row buttons regain touch through ShowRowState, according to their state.
void GMissionLayer::Close() {
    SetShown(false);
    if (background) background->SetTouchable(false);
    if (returnButton) returnButton->SetTouchable(false);
    for (int k = 0; k < kRows; ++k) {
        if (getButtons[k]) getButtons[k]->SetTouchable(false);
        if (refreshButtons[k]) refreshButtons[k]->SetTouchable(false);
    }
}

void GMissionLayer::UpdateInformation(int updateInfo) {
    if (updateInfo & eUpdateInfoGem) ShowGems();
}

void GMissionLayer::ShowGems() {
    GScreenHelper::SetGemNumber(gemLabel, GScreenHelper::GetItemNum(ITEM_NUM_GEM));
}

void GMissionLayer::ShowRefreshesLeft() {
    GScreenHelper::SetNumber(refreshesLabel, Missions()->GetSurplusMisRefreshTimes());
}

// Draws one row from its stored entry, so a caller that expects a new entry must store it first.
// Mission and reward are handled apart: a missing one is logged, its widgets keep their old
// content, and the rest of the row is still drawn.
void GMissionLayer::UpdataMisAndRwdDataByIndex(int index) {
    if (!Valid(index) || !entries[index]) return;
    const sMisAndRewardData* e = entries[index];
    Row& r = rows[index];
    GMissionManager* m = Missions();
    if (!e->mission) {
        LogRowError("UpdataTextLabelByIndex", index);
        LogRowError("UpdataProgressLabelByIndex", index);
    } else {
        if (r.textLabel) r.textLabel->SetText(Common::a2u(e->mission->text));
        const int needed = m->GetRightNumByData(e->mission);
        // Progress is capped at the goal: 7 done of 5 needed reads "(5/5)".
        const int done = std::min(m->GetLeftNumByData(e->mission), needed);
        char buf[48];
        std::snprintf(buf, sizeof buf, "(%d/%d)", done, needed);
        if (r.progressLabel) r.progressLabel->SetText(buf);
    }
    if (!e->reward) {
        LogRowError("UpdatRewardNumByIndex", index);
        LogRowError("UpdatRewardIconByIndex", index);
    } else {
        const int type = e->reward->type1;
        // A reward type without a picture keeps the icon that was there.
        if (const char* icon = GScreenHelper::RewardIcon(type); r.rewardIcon && icon)
            r.rewardIcon->LoadCell(icon);
        GScreenHelper::SetNumber(r.rewardNumLabel, e->reward->num1);
    }
    ShowRowState(index, e->state);
}

// State 0 offers the refresh button, 1 the get button and 2 the received mark; another value shows
// none of the three.
void GMissionLayer::ShowRowState(int index, int state) {
    Row& r = rows[index];
    const bool shown = Shown();  // a closed pop-up keeps every button untouchable
    GScreenHelper::SetShownTouchable(refreshButtons[index], state == 0);
    GScreenHelper::SetShownTouchable(getButtons[index], state == 1);
    // SetShownTouchable may just have switched touch on for the button in use, so a hidden pop-up
    // has to take it back.
    if (!shown) {
        if (refreshButtons[index]) refreshButtons[index]->SetTouchable(false);
        if (getButtons[index]) getButtons[index]->SetTouchable(false);
    }
    if (r.receivedMark) r.receivedMark->SetShown(state == 2);
}

void GMissionLayer::ReceviedMission(int index) {
    if (!Valid(index) || !entries[index]) return;
    // The entry is not fetched again: the row is redrawn from the same object the manager was
    // given, and so shows whatever state the manager left in it.
    Missions()->ReceivedReward(entries[index], this);
    UpdataMisAndRwdDataByIndex(index);
}

void GMissionLayer::RefreshMission(int index) {
    if (!Valid(index)) return;
    // The prompt is only for missing gems. With no refresh left the call goes on to the manager,
    // whatever the balance.
    if (Missions()->GetSurplusMisRefreshTimes() > 0 &&
        GScreenHelper::GetItemNum(ITEM_NUM_GEM) < GMissionManager::kRefreshCost) {
        GScreenHelper::PromptOn(this, kNoGems, kNoGemsY);  // a refusal is said, as on every screen
        return;
    }
    Missions()->RefreshDailyMission(index);  // refused without the gems, a refresh left or another mission
    // The new mission may sit in another object, so the pointer is replaced before drawing.
    entries[index] = Missions()->GetMisAndRwdDataByIndex(index);
    UpdataMisAndRwdDataByIndex(index);
    ShowRefreshesLeft();
}

void GMissionLayer::OnButton(gx::Control& sender, gx::TouchKind kind) {
    if (!GScreenHelper::IsRelease(sender, kind)) return;
    if (&sender == returnButton) {
        Return();
    } else {
        // A widget that was not bound is null and cannot equal the address of sender, so no null
        // test is needed.
        for (int k = 0; k < kRows; ++k) {
            if (&sender == getButtons[k]) {
                ReceviedMission(k);
                break;
            }
            if (&sender == refreshButtons[k]) {
                RefreshMission(k);
                break;
            }
        }
    }
    // Plays for every accepted release, whether or not it matched a row button.
    GScreenHelper::PlayButtonSound();
}
