/*
 * Shows one achievement with its progress and reward, and passes a tap on its button to the
 * achievement manager. Init binds the widgets, SetAchievementData stores the entry, and
 * UpdataState writes the texts and ends in ShowState, which picks the visible widgets and pictures
 * from the entry's state. After a claim ShowState alone runs again. Widgets may be null when the
 * layout did not load, so the methods check them before use.
 */
#include "Layer/GAchElementLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Common/Common.h"
#include "Layer/GAchievementLayer.h"
#include "Layer/GScreenHelper.h"
#include "Manager/GAchievementManager.h"
#include "gx/puppet.h"

namespace {

constexpr int kCategories = 9;

GAchievementManager* Achievements() {
    return GSingleton<GAchievementManager>::Instance();
}

}  // namespace

bool GAchElementLayer::Init() {
    EnableKeys(false);  // a row never handles the back key
    // A row of the achievements list: its layout in a touch layer of its own, kept while the row lives.
    if (!GScreenHelper::LoadScene(this, GScreenSpec::Layout(kLayoutFile, "layer_achievementEle"), view,
                                  {{"element/receive", gx::ControlKind::Button, collectButton},
                                   GWidgetBind::Still("element/Icon", icon),
                                   GWidgetBind::Still("element/rewardIcon", rewardIcon),
                                   GWidgetBind::Still("element/received", receivedMark),
                                   GWidgetBind::Text("element/text", textLabel),
                                   GWidgetBind::Text("element/progress", progressLabel),
                                   GWidgetBind::Digits("element/rewardNum", rewardNumLabel)}))
        return true;  // an empty row
    SetExtent(view.rootLayout->Size());
    view.uiLayer->SetExtent(view.rootLayout->Size());
    if (collectButton)
        collectButton->OnTouch(
            [this](gx::Control& c, gx::TouchKind k, const gx::TouchPoint& at) { OnButton(c, k, at); });
    view.rootLayout->SetTouchable(false);
    GScreenHelper::DecorateButton(collectButton, 2);
    return true;
}

// An empty row reports zero size, so the list can still place it without a layout.
gx::Extent GAchElementLayer::RowSize() const {
    return view.rootLayout ? view.rootLayout->Size() : gx::Extent{0, 0};
}

// Keeps the pointer only, so the entry must outlive the row's use of it. Nothing on screen changes
// until UpdataState runs.
void GAchElementLayer::SetAchievementData(sAchAndRewardData* data) {
    entry = data;
}

void GAchElementLayer::UpdataState() {
    GAchievementManager* m = Achievements();
    const sAchievementData* row = entry ? entry->achievement : nullptr;
    if (!row) {
        gx::Log("##########  GAchElementLayer::InitTextLabel() error achievement data is NULL  ##########");
    } else {
        if (textLabel) textLabel->SetText(Common::a2u(row->text));
        const int needed = m->GetRightNumByData(row);
        // Capped at the goal, so a count of 12 towards 10 reads (10/10).
        const int done = std::min(m->GetLeftNumByData(row), needed);
        char buf[48];
        std::snprintf(buf, sizeof buf, "(%d/%d)", done, needed);
        if (progressLabel) progressLabel->SetText(buf);
    }
    if (!entry || !entry->reward)
        gx::Log("##########  GAchElementLayer::InitProgressLabel() error reward data is NULL  ##########");
    else
        GScreenHelper::SetNumber(rewardNumLabel, entry->reward->num1);
    ShowState();
}

void GAchElementLayer::ShowState() {
    state = entry ? entry->state : -1;
    // State 1 shows the collect button and state 2 the received mark. Any other value, including
    // the -1 used without an entry, shows the progress text instead.
    const bool done = state == 1 || state == 2;
    GScreenHelper::SetShownTouchable(collectButton, state == 1);
    if (receivedMark) receivedMark->SetShown(state == 2);
    if (progressLabel) progressLabel->SetShown(!done);
    // The icon of the achievement's category (its id's ten-thousands), grey until reached; an id
    // outside the nine categories keeps the row's own picture.
    const int category = entry ? entry->id / GAchievementManager::kKeyModulus : 0;
    // Category 3, for example, loads ly_achievement_image03.png once reached and
    // ly_achievement_image03_02.png before that. Without an entry the category is 0 and the
    // picture stays.
    if (icon && category >= 1 && category <= kCategories) {
        char name[48];
        std::snprintf(name, sizeof name,
                      done ? "ly_achievement_image%02d.png" : "ly_achievement_image%02d_02.png", category);
        icon->LoadCell(name);
    }
    const int type = entry && entry->reward ? entry->reward->type1 : 0;
    // Here `icon` is the cell name just returned and hides the member of that name. A null name
    // leaves the reward picture as it was.
    if (const char* icon = GScreenHelper::RewardIcon(type); rewardIcon && icon) rewardIcon->LoadCell(icon);
}

// Turns off touch but leaves the button visible. The next ShowState sets it again from the entry's
// state, which is how reopening the list revives it.
void GAchElementLayer::CloseButton() {
    if (collectButton) collectButton->SetTouchable(false);
}

void GAchElementLayer::OnButton(gx::Control& sender, gx::TouchKind kind, const gx::TouchPoint& at) {
    if (!GScreenHelper::IsRelease(sender, kind)) return;
    if (!listLayer || !listLayer->ShownInTree()) return;
    // A row scrolled out of the list's window takes no claims.
    if (gx::Scroller* view = listLayer->GetList(); view && !view->HitTest(at.now)) return;
    Achievements()->ReceivedReward(entry, listLayer);
    // Reads the state again after the manager has handled the claim, so the button gives way to
    // the received mark only if the entry really moved to state 2.
    ShowState();
    GScreenHelper::PlayButtonSound();
}
