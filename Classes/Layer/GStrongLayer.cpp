#include "Layer/GStrongLayer.h"

#include <string>

#include "Common/Common.h"
#include "Common/GGameHooks.h"
#include "Layer/GMainLayer.h"
#include "Manager/GMusicManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GStrongManager.h"
#include "Manager/GVideoManager.h"
#include "Object/GBaseObj.h"

namespace {

const char* const kLineButtons[GStrongLayer::kLines] = {"atkLv",    "energyLv", "eruptionLv", "blastLv",
                                                        "friendLv", "gemLv",    "palenHelpLv"};
const char* const kLineImages[GStrongLayer::kLines] = {
    "atkImage", "energyImage", "eruptionImage", "blastImage", "friendImage", "gemImage", "planeHelpImage"};
const char* const kLevelUpArmature = "ui_Ani_Two interface_b";
constexpr float kSelectedScale = 1.1f;
// The next level's text stays inside its box, right of the line's icon ring (layout "topBackround").
constexpr float kNextTextWidth = 236;

gx::Control* Widget(gx::Control* parent, const std::string& name, gx::ControlKind kind) {
    gx::Control* c = parent ? parent->Find(name) : nullptr;
    if (!c || c->Type() != kind) {
        gx::Log("######## GStrongLayer widget %s missing !!!!##########", name.c_str());
        return nullptr;
    }
    return c;
}

void SetNumber(gx::Control* c, long long v) {
    if (auto* d = dynamic_cast<gx::DigitLabel*>(c))
        d->SetText(std::to_string(v));
    else if (auto* t = dynamic_cast<gx::TextLabel*>(c))
        t->SetText(std::to_string(v));
}

void ShowTouchable(gx::Control* c, bool on) {
    if (!c) return;
    c->SetShown(on);
    c->SetTouchable(on);
}

GStrongManager* Strong() {
    return GSingleton<GStrongManager>::Instance();
}

GAutoRegister s_reg([] { GStrongLayer::InstallLinks(); });

}  // namespace

void GStrongLayer::InstallLinks() {
    // An upgrade counter that stepped on this pop-up shows its new level.
    GVideoManager::SetScreenRefresh(kTag, [](GBaseLayer* screen, int, bool) {
        auto* s = dynamic_cast<GStrongLayer*>(screen);
        if (!s) return;
        for (int line = 0; line < kLines; ++line) s->SetLevelPips(line);
        if (Valid(s->GetSelectedLine())) s->UpdataByStrongIndex(s->GetSelectedLine());
        s->UpdataCanLvPrompt();
    });
}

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
    s->SetParentLayer(owner);
    owner->Attach(s, kZOrder);
    return s;
}

GStrongLayer* GStrongLayer::create() {
    return gx::Make<GStrongLayer>();
}

bool GStrongLayer::Init() {
    SetTag(kTag);
    return true;
}

GStrongLayer::~GStrongLayer() = default;

void GStrongLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    Build();
    Open();
    if (rootLayout) rootLayout->SetTouchable(false);
}

void GStrongLayer::Build() {
    gx::CellBook::AddSheet("Scene/layer_strong0.plist", "Scene/layer_strong0.png");
    gx::Visual* scene = gx::SceneLoader::Load("Scene/scene_strong.json");
    if (!scene) {
        gx::Log("######## GStrongLayer scene_strong.json missing !!!!##########");
        return;
    }
    Attach(scene);
    gx::Visual* uiNode = scene->KidByTag(10004);
    uiLayer = uiNode ? dynamic_cast<gx::UiRoot*>(uiNode->Attached("UI")) : nullptr;
    rootLayout = uiLayer ? uiLayer->Find("layer_strong") : nullptr;
    if (!rootLayout) {
        gx::Log("######## GStrongLayer layer_strong missing !!!!##########");
        return;
    }
    auto handler = [this](gx::Control& c, gx::TouchKind k, const gx::TouchPoint&) { OnButton(c, k); };
    background = Widget(rootLayout, "backGround", gx::ControlKind::Still);
    gemLabel = Widget(Widget(rootLayout, "gem", gx::ControlKind::Pane), "num", gx::ControlKind::Digits);
    gx::Control* costBox = Widget(rootLayout, "topBackround", gx::ControlKind::Still);
    costLabel = Widget(costBox, "num", gx::ControlKind::Digits);
    costGem = Widget(costBox, "gem", gx::ControlKind::Still);
    nextLevelText = Widget(costBox, "text_next", gx::ControlKind::Text);
    if (auto* t = dynamic_cast<gx::TextLabel*>(nextLevelText)) nextTextSize = t->FontSize();
    returnButton = Widget(rootLayout, "return", gx::ControlKind::Button);
    if (returnButton) returnButton->OnTouch(handler);
    gx::Control* top = Widget(rootLayout, "top", gx::ControlKind::Still);
    gx::Control* bottom = Widget(rootLayout, "bottom", gx::ControlKind::Still);
    if (!gx::PuppetStore::Has(kLevelUpArmature))
        gx::PuppetStore::AddFile(std::string("Scene/") + kLevelUpArmature + ".ExportJson");
    for (int line = 0; line < kLines; ++line) {
        lineImages[line] = Widget(top, kLineImages[line], gx::ControlKind::Still);
        gx::Control* lb = Widget(bottom, kLineButtons[line], gx::ControlKind::Button);
        lineButtons[line] = lb;
        if (!lb) continue;  // a line without its button cannot be selected or raised
        lb->OnTouch(handler);
        affordMarks[line] = Widget(lb, "prompt", gx::ControlKind::Still);
        levelGrounds[line] = Widget(lb, "lvGround", gx::ControlKind::Still);
        for (int k = 0; k < kPips; ++k) {
            char name[8];
            std::snprintf(name, sizeof name, "Lv%02d", k + 1);
            levelPips[line][k] = Widget(lb, name, gx::ControlKind::Still);
        }
        gx::Control* up = Widget(lb, "LvUpBt", gx::ControlKind::Button);
        levelUpButtons[line] = up;
        if (!up) continue;
        up->OnTouch(handler);
        if (gx::Puppet* glow = gx::Puppet::Create(kLevelUpArmature)) {
            glow->PlayIndex(1, true);
            glow->SetScale(1.1f);
            gx::Extent sz = up->Size();
            glow->SetPos(gx::Pt(-sz.w / 2 - 20, -sz.h / 2));
            up->AddNode(glow);
        }
    }
}

void GStrongLayer::OnExitStage() {
    if (tickId) StopTick(tickId);
    tickId = 0;
    DetachAll(true);
    uiLayer = nullptr;
    rootLayout = nullptr;
    background = gemLabel = costLabel = returnButton = costGem = nextLevelText = nullptr;
    for (int line = 0; line < kLines; ++line) {
        lineButtons[line] = levelUpButtons[line] = lineImages[line] = affordMarks[line] = levelGrounds[line] =
            nullptr;
        for (auto*& p : levelPips[line]) p = nullptr;
    }
    selectedLine = -1;
    gx::SceneLoader::Purge();
    gx::LayoutLoader::Purge();
    gx::ImageStore::Drop("layer_strong0.png");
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
    for (int line = 0; line < kLines; ++line) SetLevelPips(line);
    UpdataCanLvPrompt();
    if (!tickId) tickId = Every([this](float dt) { Tick(dt); });
    if (musicBefore.empty()) musicBefore = GScreenHelper::EnterShopMusic();
}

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
        affordMarks[line]->SetShown(level <= 9 && gems >= strong->GetCostByStrongLv(line));
    }
}

void GStrongLayer::LvUpStrongLv(int line) {
    if (!Valid(line) || line != selectedLine) return;
    if (!Strong()->StartLevelUpStrongLv(line)) return;  // not enough gems: nothing changes
    ShowGems();  // also where the screen below does not pass the gem update on
    UpdataByStrongIndex(line);
    UpdataCanLvPrompt();
}

void GStrongLayer::Tick(float) {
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
    if (handled) GSingleton<GMusicManager>::Instance()->Play_MusicEft(GMICEFFECT_BUTTON);
}
