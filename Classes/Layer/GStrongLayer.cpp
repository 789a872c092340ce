/*
 * Runs the upgrade pop-up on top of another layer. OpenOn finds it among the owner's children by
 * tag or creates it; entering the stage then builds the widgets and opens it, while closing only
 * hides it so that the next opening reuses them. A released button goes through OnButton, which
 * selects a line or asks GStrongManager for a level, and the gems, cost, pips and marks are then
 * redrawn from the managers. selectedLine ties this together: text, cost and level-up button
 * belong to that one line, and -1 means none is chosen.
 */
#include "Layer/GStrongLayer.h"

#include <string>

#include "Common/Common.h"
#include "Layer/GMainLayer.h"
#include "Manager/GMusicManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GStrongManager.h"
#include "Manager/GVideoManager.h"
#include "Object/GBaseObj.h"

namespace {

// The position in this list is the line number used by every per-line array and passed to
// GStrongManager, so kLineImages must keep the same order. The strings are layout node names, odd
// spellings included, and have to match the layout.
const char* const kLineButtons[GStrongLayer::kLines] = {"atkLv",    "energyLv", "eruptionLv", "blastLv",
                                                        "friendLv", "gemLv",    "palenHelpLv"};
const char* const kLineImages[GStrongLayer::kLines] = {
    "atkImage", "energyImage", "eruptionImage", "blastImage", "friendImage", "gemImage", "planeHelpImage"};
const char* const kLevelUpArmature = "ui_Ani_Two interface_b";
constexpr float kSelectedScale = 1.1f;
// The next level's text stays inside its box, right of the line's icon ring (layout "topBackround").
constexpr float kNextTextWidth = 236;

// Chooses by the widget's run-time type. Other kinds and null are ignored, since dynamic_cast on
// null yields null.
void SetNumber(gx::Control* c, long long v) {
    if (auto* d = dynamic_cast<gx::DigitLabel*>(c))
        d->SetText(std::to_string(v));
    else if (auto* t = dynamic_cast<gx::TextLabel*>(c))
        t->SetText(std::to_string(v));
}

// Changes visibility and touch together, so a button hidden here does not keep taking touches.
void ShowTouchable(gx::Control* c, bool on) {
    if (!c) return;
    c->SetShown(on);
    c->SetTouchable(on);
}

GStrongManager* Strong() {
    return GSingleton<GStrongManager>::Instance();
}

}  // namespace

// Ignores which video ran and whether it finished: everything is read again from the managers, so
// an unneeded call just redraws the same values.
void GStrongLayer::RefreshAfterVideo(int, bool) {
    // An upgrade counter that stepped on this pop-up shows its new level.
    for (int line = 0; line < kLines; ++line) SetLevelPips(line);
    if (Valid(GetSelectedLine())) UpdataByStrongIndex(GetSelectedLine());
    UpdataCanLvPrompt();
}

// The cast turns a child of another type that happens to carry the same tag into null.
GStrongLayer* GStrongLayer::Of(gx::Visual* owner) {
    return owner ? dynamic_cast<GStrongLayer*>(owner->KidByTag(kTag)) : nullptr;
}

GStrongLayer* GStrongLayer::OpenOn(GBaseLayer* owner) {
    if (!owner) return nullptr;
    if (GStrongLayer* s = Of(owner)) {
        s->Open();
        return s;
    }
    GStrongLayer* s = create();
    if (!s) return nullptr;
    // Set before Attach, so the parent is already known when OnEnterStage runs. There is no Open
    // call on this path because OnEnterStage makes it.
    s->SetParentLayer(owner);
    owner->Attach(s, kZOrder);
    return s;
}

void GStrongLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    // Must come before Open, which fills and enables the widgets bound here.
    Build();
    Open();
    if (view.rootLayout) view.rootLayout->SetTouchable(false);
}

// Collects all bindings first and loads the scene once. If loading fails, the widget pointers stay
// null, which is why the other methods test them before use.
void GStrongLayer::Build() {
    std::vector<GWidgetBind> widgets = {GWidgetBind::Still("backGround", background),
                                        {"gem/num", gx::ControlKind::Digits, gemLabel},
                                        {"topBackround/num", gx::ControlKind::Digits, costLabel},
                                        GWidgetBind::Still("topBackround/gem", costGem),
                                        {"topBackround/text_next", gx::ControlKind::Text, nextLevelText},
                                        GWidgetBind::Button("return", returnButton)};
    for (int line = 0; line < kLines; ++line) {
        widgets.push_back(GWidgetBind::Still(std::string("top/") + kLineImages[line], lineImages[line]));
        // A line without its button cannot be selected or raised.
        const std::string lb = std::string("bottom/") + kLineButtons[line];
        widgets.push_back(GWidgetBind::Button(lb, lineButtons[line]));
        widgets.push_back(GWidgetBind::Still(lb + "/prompt", affordMarks[line]));
        widgets.push_back(GWidgetBind::Still(lb + "/lvGround", levelGrounds[line]));
        for (int k = 0; k < kPips; ++k) {
            char name[8];
            // Pips are numbered from 1 with two digits: k = 0 gives "/Lv01" and k = 9 gives
            // "/Lv10". Five characters and the terminator fit in the 8 bytes.
            std::snprintf(name, sizeof name, "/Lv%02d", k + 1);
            widgets.push_back(GWidgetBind::Still(lb + name, levelPips[line][k]));
        }
        widgets.push_back(GWidgetBind::Button(lb + "/LvUpBt", levelUpButtons[line]));
    }
    if (!GScreenHelper::LoadScene(this,
                                  GScreenSpec::Scene("Scene/scene_strong.json", "layer_strong")
                                      .Sheet("Scene/layer_strong0.plist", "Scene/layer_strong0.png")
                                      .Texture("layer_strong0.png")
                                      .UiTag(10004),
                                  view, std::move(widgets),
                                  [this](gx::Control& c, gx::TouchKind k) { OnButton(c, k); }))
        return;
    // Read before any text is fitted, so each later fitting starts from the layout's size and not
    // from the size the previous text ended with.
    if (auto* t = dynamic_cast<gx::TextLabel*>(nextLevelText)) nextTextSize = t->FontSize();
    if (!gx::PuppetStore::Has(kLevelUpArmature))
        gx::PuppetStore::AddFile(std::string("Scene/") + kLevelUpArmature + ".ExportJson");
    for (int line = 0; line < kLines; ++line) {
        gx::Control* up = levelUpButtons[line];
        if (!up) continue;
        if (gx::Puppet* glow = gx::Puppet::Create(kLevelUpArmature)) {
            glow->PlayIndex(1, true);
            glow->SetScale(1.1f);
            gx::Extent sz = up->Size();
            // Offsets the glow from the button's size: a 100 by 40 button puts it at (-70, -20).
            glow->SetPos(gx::Pt(-sz.w / 2 - 20, -sz.h / 2));
            up->AddNode(glow);
        }
    }
}

void GStrongLayer::OnExitStage() {
    if (tickId) StopTick(tickId);
    tickId = 0;
    DetachAll(true);
    selectedLine = -1;
    GScreenHelper::LeaveScene(view);
    GBaseLayer::OnExitStage();
}

void GStrongLayer::Open() {
    gx::LayoutClips::Play("layer_strong_1.ExportJson", "start");
    SetShown(true);
    ShowGems();
    if (background) background->SetTouchable(true);
    if (returnButton) returnButton->SetTouchable(true);
    for (int line = 0; line < kLines; ++line) {
        if (lineButtons[line]) lineButtons[line]->SetTouchable(true);
        if (levelUpButtons[line]) levelUpButtons[line]->SetTouchable(true);
    }
    SctStrongIndex(0, false);
    // Selecting a line draws the pips of that line only, and does nothing if it was selected
    // already, so all seven are drawn here.
    for (int line = 0; line < kLines; ++line) SetLevelPips(line);
    UpdataCanLvPrompt();
    // A second Open without a Close keeps the running tick instead of starting another.
    if (!tickId) tickId = Every([this](float dt) { Tick(dt); });
    // Asked for only while no track is remembered, so a repeated Open cannot overwrite the track
    // that Close has to give back.
    if (musicBefore.empty()) musicBefore = GScreenHelper::EnterShopMusic();
}

// The layer stays attached, so Of still finds it and OpenOn can show it again. Open turns back on
// the same touch flags that are turned off here.
void GStrongLayer::Close() {
    SetShown(false);
    if (background) background->SetTouchable(false);
    if (returnButton) returnButton->SetTouchable(false);
    for (int line = 0; line < kLines; ++line) {
        if (lineButtons[line]) lineButtons[line]->SetTouchable(false);
        if (levelUpButtons[line]) levelUpButtons[line]->SetTouchable(false);
    }
    if (tickId) StopTick(tickId);
    tickId = 0;
    GScreenHelper::LeaveShopMusic(musicBefore);
}

void GStrongLayer::UpdateInformation(int updateInfo) {
    // updateInfo is a set of bits; a call without the gem bit has nothing to redraw here.
    if (!(updateInfo & eUpdateInfoGem)) return;
    ShowGems();
    UpdataCanLvPrompt();
}

void GStrongLayer::ShowGems() {
    GScreenHelper::SetGemNumber(gemLabel, GPayManager::GetItemNum(ITEM_NUM_GEM));
}

void GStrongLayer::SctStrongIndex(int line, bool animate) {
    if (!Valid(line) || line == selectedLine || !lineButtons[line]) return;
    if (Valid(selectedLine) && lineButtons[selectedLine]) lineButtons[selectedLine]->SetScale(1.0f);
    // Has to be set before UpdataByStrongIndex, which returns at once for a line that is not the
    // selected one.
    selectedLine = line;
    lineButtons[line]->SetScale(kSelectedScale);
    UpdataByStrongIndex(line);
    if (animate) gx::LayoutClips::Play("layer_strong_1.ExportJson", "show");
}

void GStrongLayer::UpdataByStrongIndex(int line) {
    if (!Valid(line) || line != selectedLine) return;
    GStrongManager* strong = Strong();
    if (auto* t = dynamic_cast<gx::TextLabel*>(nextLevelText))
        GScreenHelper::SetFittedText(t, Common::a2u(strong->GetStrongNextLvString(line)), kNextTextWidth,
                                     nextTextSize);
    SetStrongImageBright(line);
    // Leaves one level-up button visible, the selected line's; the branch below hides that one too
    // when the manager allows no further level.
    for (int i = 0; i < kLines; ++i) ShowTouchable(levelUpButtons[i], i == line);
    if (strong->CanStrongLvLvUp(line)) {
        OpenStrongLvCost();
        SetNumber(costLabel, strong->GetCostByStrongLv(line));
    } else {
        SetNumber(costLabel, strong->GetMaxCostByStrongLv(line));
        ShowTouchable(levelUpButtons[line], false);
    }
    SetLevelPips(line);
}

void GStrongLayer::SetLevelPips(int line) {
    if (!Valid(line)) return;
    // Level 3 lights pips 0, 1 and 2; level 0 lights none, and 10 or more lights all ten.
    const int level = Strong()->GetLvByStrongLv(line);
    for (int k = 0; k < kPips; ++k)
        if (levelPips[line][k]) levelPips[line][k]->SetShown(k < level);
}

void GStrongLayer::SetStrongImageBright(int line) {
    for (int i = 0; i < kLines; ++i)
        if (lineImages[i]) lineImages[i]->SetShown(i == line);
}

void GStrongLayer::OpenStrongLvCost() {
    if (costGem) costGem->SetShown(true);
    if (costLabel) costLabel->SetShown(true);
}

void GStrongLayer::CloseStrongLvCost() {
    if (costGem) costGem->SetShown(false);
    if (costLabel) costLabel->SetShown(false);
}

void GStrongLayer::UpdataCanLvPrompt() {
    GStrongManager* strong = Strong();
    const int gems = GPayManager::GetItemNum(ITEM_NUM_GEM);
    for (int line = 0; line < kLines; ++line) {
        if (!affordMarks[line]) continue;
        const int level = strong->GetLvByStrongLv(line);
        // Owning exactly the cost is enough: 500 gems against a cost of 500 shows the mark. From
        // level 10 on, the first test fails and the cost is not looked up at all.
        affordMarks[line]->SetShown(level <= 9 && gems >= strong->GetCostByStrongLv(line));
    }
}

void GStrongLayer::LvUpStrongLv(int line) {
    // Only the line whose cost is on display can be raised, so the player pays for what the panel
    // shows.
    if (!Valid(line) || line != selectedLine) return;
    if (!Strong()->StartLevelUpStrongLv(line)) return;  // not enough gems: nothing changes
    ShowGems();  // also where the screen below does not pass the gem update on
    UpdataByStrongIndex(line);
    UpdataCanLvPrompt();
}

void GStrongLayer::Tick(float) {
    // Puts the selected button back to its enlarged scale whenever something else has changed it.
    if (!Valid(selectedLine) || !lineButtons[selectedLine]) return;
    if (lineButtons[selectedLine]->Scale() != kSelectedScale)
        lineButtons[selectedLine]->SetScale(kSelectedScale);
}

void GStrongLayer::OnButton(gx::Control& sender, gx::TouchKind kind) {
    if (kind != gx::TouchKind::Ended || !sender.Shown()) return;
    bool handled = false;
    if (&sender == returnButton) {
        Return();
        handled = true;
    }
    for (int line = 0; line < kLines && !handled; ++line) {
        if (&sender == lineButtons[line]) {
            SctStrongIndex(line, true);
            handled = true;
        } else if (&sender == levelUpButtons[line]) {
            LvUpStrongLv(line);
            handled = true;
        }
    }
    // Sounds for any button recognised above, even when the action changed nothing, such as a
    // refused level-up.
    if (handled) GSingleton<GMusicManager>::Instance()->Play_MusicEft(GMICEFFECT_BUTTON);
}
