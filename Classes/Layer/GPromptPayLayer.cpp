/*
 * Runs the goods prompt that the screens share. SetOffer stores the opening screen and the pay
 * tag, and that tag decides which panel, backdrops, buttons and labels OpenPay shows, so it has to
 * be set first. A tap ends in PayByTag, which buys or carries out the offer, or in Cancel, which
 * also settles a lost battle. Close hides the prompt and tells the scene manager that none is
 * open; leaving the stage does the same before the widgets are detached.
 */
#include "Layer/GPromptPayLayer.h"

#include <cstdio>

#include "Common/Common.h"
#include "Common/GHostBridge.h"
#include "Common/GUsageReport.h"
#include "Layer/GMainLayer.h"
#include "Manager/GGameManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GSceneManager.h"
#include "gx/data.h"
#include "gx/assets.h"

namespace {

struct Panel {
    int tag;
    const char* name;
};
// The index here is also the index into offerPanels, so Build and OpenPay must walk both together.
// The list has to fill kPanelCount entries: a missing one would leave a null name for Build to
// append to a string.
const Panel kPanels[GPromptPayLayer::kPanelCount] = {
    {TAG_RELIVE, "relive"},        {TAG_LIFE, "life"},
    {TAG_PLANE_HELP, "planeHelp"}, {TAG_BLAST, "blast"},
    {TAG_ENERGY, "energy"},        {TAG_PLANE_2, "payPlane2"},
    {TAG_PLANE_3, "payPlane3"},    {TAG_PLANE_4, "payPlane4"},
    {TAG_STRENGTH, "power"},       {TAG_RETURN_MENU, "returnMenu"},
    {TAG_EXIT_GAME, "exitGame"},   {TAG_FREE_GIFT, "free"},
};
const char* const kConfirmNames[2] = {"ok", "recevie"};
const char* const kCancelNames[2] = {"return", "close"};
const char* const kBackdropNames[3] = {"background2", "background3", "background4"};
// Indices into the name arrays above and into confirmButtons and cancelButtons. kOk and kReturn
// are both 0, so the array they are used with matters.
enum { kOk = 0, kRecevie = 1, kReturn = 0, kClose = 1 };

// The confirm button's label says what confirming does; the cells are "layer_promptPay0_<key>_n.png"
// and its pressed and dimmed partners. Null: the layout's own label stays.
const char* ConfirmCells(int tag) {
    switch (tag) {
        case TAG_LIFE:
        case TAG_PLANE_HELP:
        case TAG_BLAST:
        case TAG_ENERGY:
            return "confirm_buy_orange";  // "recevie", 购买
        case TAG_PLANE_2:
        case TAG_PLANE_3:
        case TAG_PLANE_4:
            return "confirm_unlock";  // 解锁
        case TAG_STRENGTH:
            return "confirm_buy";  // 购买
        case TAG_RETURN_MENU:
            return "confirm_giveup";  // 放弃
        case TAG_EXIT_GAME:
            return "confirm_exit";  // 退出
        case TAG_FREE_GIFT:
            return "confirm_collect";  // 领取
        default:
            return nullptr;
    }
}

// Puts the cells of `key` on a button; a sheet without them leaves the button as it is (logged).
void Relabel(gx::Control* button, const std::string& key) {
    // Null and controls of another kind both fail the cast and are left alone.
    auto* b = dynamic_cast<gx::PushButton*>(button);
    if (!b) return;
    const std::string base = "layer_promptPay0_" + key;
    const std::string n = base + "_n.png", p = base + "_p.png", d = base + "_d.png";
    if (!gx::CellBook::Find(n)) {
        gx::Log("######## GPromptPayLayer label cell %s missing !!!!##########", n.c_str());
        return;
    }
    // The normal cell is required, while a missing pressed or dimmed cell falls back to it.
    b->SetCells(n, gx::CellBook::Find(p) ? p : n, gx::CellBook::Find(d) ? d : n);
}

GGameManager* Game() {
    return GSingleton<GGameManager>::Instance();
}

// A widget below `parent` by name, of the expected kind; null (and logged) otherwise.
void ShowTouchable(gx::Control* c, bool on) {
    if (!c) return;
    c->SetShown(on);
    c->SetTouchable(on);
}

}  // namespace

GPromptPayLayer::~GPromptPayLayer() {
    // Never rebuild the scene manager while the game shuts down.
    if (GSceneManager* sm = GSingleton<GSceneManager>::Peek()) sm->ClearOpenPrompt(this);
}

const char* GPromptPayLayer::PanelName(int payTag) {
    for (const Panel& p : kPanels)
        if (p.tag == payTag) return p.name;
    return nullptr;
}

// Searches both pairs, so "recevie" gives confirmButtons[1]. Null means either an unknown name or
// a widget that has not been bound.
gx::Control* GPromptPayLayer::GetButton(const std::string& name) const {
    for (int i = 0; i < 2; ++i) {
        if (name == kConfirmNames[i]) return confirmButtons[i];
        if (name == kCancelNames[i]) return cancelButtons[i];
    }
    return nullptr;
}

void GPromptPayLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    Build();
    OpenPay();
}

void GPromptPayLayer::Build() {
    std::vector<GWidgetBind> widgets = {{"background", gx::ControlKind::Pane, background}};
    for (int i = 0; i < 2; ++i) {
        widgets.push_back(GWidgetBind::Button(std::string("prompt/") + kConfirmNames[i], confirmButtons[i]));
        widgets.push_back(GWidgetBind::Button(std::string("prompt/") + kCancelNames[i], cancelButtons[i]));
    }
    for (int i = 0; i < kPanelCount; ++i)
        widgets.push_back(GWidgetBind::Still(std::string("prompt/") + kPanels[i].name, offerPanels[i]));
    for (int i = 0; i < 3; ++i)
        widgets.push_back(GWidgetBind::Still(std::string("prompt/") + kBackdropNames[i], backdrops[i]));
    if (!GScreenHelper::LoadScene(this,
                                  GScreenSpec::Scene("Scene/scene_promptPay.json", "layer_promptPay")
                                      .Sheet("Scene/layer_promptPay0.plist", "Scene/layer_promptPay0.png"),
                                  view, std::move(widgets),
                                  [this](gx::Control& c, gx::TouchKind k) { OnButton(c, k); }))
        return;
    // Copies the layout's own cells and the place of "return" before SetLabels first changes them;
    // later openings restore from these copies.
    for (int i = 0; i < 2; ++i) layoutCells[i].Keep(confirmButtons[i]);
    layoutCells[2].Keep(cancelButtons[kReturn]);
    if (cancelButtons[kReturn]) returnHome = cancelButtons[kReturn]->Pos();
    view.rootLayout->SetTouchable(false);
}

void GPromptPayLayer::OnExitStage() {
    // A prompt whose screen goes away is closed, so the next screen can open one again.
    if (GSceneManager* sm = GSingleton<GSceneManager>::Peek()) sm->ClearOpenPrompt(this);
    SetShown(false);
    DetachAll(true);
    GScreenHelper::LeaveScene(view);
    GBaseLayer::OnExitStage();
}

// Sets panels, buttons, labels and backdrops afresh from the current tag, so the shared prompt can
// be opened again for another offer without keeping the former panel.
void GPromptPayLayer::OpenPay() {
    for (int i = 0; i < kPanelCount; ++i)
        if (offerPanels[i]) offerPanels[i]->SetShown(kPanels[i].tag == tag);
    SetButtons();
    // Tags 4 to 9 and 17 to 19 show the first two backdrops, 10 to 16 the first alone, and 0 to 3
    // the third alone. The initial tag -1 shows none.
    const bool bk2 = tag >= 4 && tag <= 19;
    const bool bk3 = (tag >= 4 && tag <= 9) || (tag >= 17 && tag <= 19);
    const bool bk4 = tag >= 0 && tag <= 3;
    if (backdrops[0]) backdrops[0]->SetShown(bk2);
    if (backdrops[1]) backdrops[1]->SetShown(bk3);
    if (backdrops[2]) backdrops[2]->SetShown(bk4);
    if (background) background->SetTouchable(true);
    SetShown(true);
    gx::LayoutClips::Play("layer_promptPay_1.ExportJson", "Animation0");
}

// Shows at most one confirm button: "ok" for the range from TAG_PLANE_2 to TAG_EXIT_GAME,
// "recevie" for other tags above 3, and neither for the defeat or the remaining tags. The order of
// the tests matters, since a tag in the range may also be above 3.
void GPromptPayLayer::SetButtons() {
    // Close switches this button's touch off, so each opening has to switch it on again.
    if (cancelButtons[kReturn]) cancelButtons[kReturn]->SetTouchable(true);
    SetLabels();
    if (tag == TAG_RELIVE) {
        ShowTouchable(confirmButtons[kOk], false);
        ShowTouchable(confirmButtons[kRecevie], false);
        ShowTouchable(cancelButtons[kClose], true);
        if (cancelButtons[kReturn]) cancelButtons[kReturn]->SetShown(true);
    } else if (tag >= TAG_PLANE_2 && tag <= TAG_EXIT_GAME) {
        ShowTouchable(confirmButtons[kOk], true);
        ShowTouchable(confirmButtons[kRecevie], false);
        ShowTouchable(cancelButtons[kClose], true);
    } else if (tag > 3) {
        ShowTouchable(confirmButtons[kOk], false);
        ShowTouchable(confirmButtons[kRecevie], true);
        ShowTouchable(cancelButtons[kClose], true);
    } else {
        // No offer: only the ways out.
        ShowTouchable(confirmButtons[kOk], false);
        ShowTouchable(confirmButtons[kRecevie], false);
        ShowTouchable(cancelButtons[kClose], true);
    }
}

void GPromptPayLayer::SetLabels() {
    const char* cells = ConfirmCells(tag);
    // The buttons may still carry the label of the former offer, so a tag without cells of its own
    // gets the layout's label back.
    for (int i = 0; i < 2; ++i) {
        if (cells)
            Relabel(confirmButtons[i], cells);
        else
            layoutCells[i].Restore(confirmButtons[i]);
    }
    // The defeat prompt offers one way on: "return" says 确定 and sits in the middle of the panel.
    gx::Control* back = cancelButtons[kReturn];
    if (!back) return;
    const bool defeat = tag == TAG_RELIVE;
    const gx::Control* ok = confirmButtons[kOk];
    // With "ok" at x 100 and "return" at home on x 300, the defeat prompt puts "return" at 200.
    // Reckoning from returnHome instead of the present position keeps this stable: starting from
    // 200, a second opening would give 150. Other tags send the button home.
    back->SetPos(defeat && ok ? gx::Pt((ok->Pos().x + returnHome.x) / 2, returnHome.y) : returnHome);
    if (defeat)
        Relabel(back, "cancel_ok");
    else
        layoutCells[2].Restore(back);
}

// Leaves the record empty for null or for a control that is no push button; Restore takes an empty
// normal name to mean that there is nothing to put back.
void GPromptPayLayer::ButtonCells::Keep(gx::Control* c) {
    if (auto* b = dynamic_cast<gx::PushButton*>(c)) {
        normal = b->NormalCell();
        pressed = b->PressedCell();
        disabled = b->DisabledCell();
    }
}

void GPromptPayLayer::ButtonCells::Restore(gx::Control* c) const {
    if (auto* b = dynamic_cast<gx::PushButton*>(c); b && !normal.empty())
        b->SetCells(normal, pressed, disabled);
}

void GPromptPayLayer::Close() {
    // A second call does nothing, for instance after OnExitStage has already hidden the prompt and
    // told the scene manager.
    if (!Shown()) return;
    for (gx::Control* b : confirmButtons)
        if (b) b->SetTouchable(false);
    for (gx::Control* b : cancelButtons)
        if (b) b->SetTouchable(false);
    if (background) background->SetTouchable(false);
    SetShown(false);
    if (GSceneManager* sm = GSingleton<GSceneManager>::Peek()) sm->ClearOpenPrompt(this);
}

// Acts only when the opener is the battle screen itself. An opener such as the pause pop-up is no
// GMainLayer, so the battle under it stays paused.
void GPromptPayLayer::ResumeGame() {
    if (!parentLayer || parentLayer->Tag() != eSceneTagMain) return;
    if (auto* battle = dynamic_cast<GMainLayer*>(parentLayer)) battle->ResumeTheGame();
}

void GPromptPayLayer::OnButton(gx::Control& sender, gx::TouchKind kind) {
    if (kind != gx::TouchKind::Ended || !sender.Shown()) return;
    // Holds a reference until the handler ends, because an action such as a scene change may
    // release the prompt while its code is still running.
    gx::Ptr<GPromptPayLayer> keep(this);
    if (&sender == confirmButtons[kOk] || &sender == confirmButtons[kRecevie])
        PayByTag();
    else if (&sender == cancelButtons[kReturn] || &sender == cancelButtons[kClose])
        Cancel();
    else
        return;
    GSingleton<GMusicManager>::Instance()->Play_MusicEft(GMICEFFECT_BUTTON);
}

void GPromptPayLayer::PayByTag() {
    GPayManager* pay = GSingleton<GPayManager>::Instance();
    if (GPayManager::IsGoods(tag)) {
        if (!pay->CanBuyProp(tag)) {
            OpenPormpt("\xb1\xa6\xca\xaf\xb2\xbb\xd7\xe3");  // 宝石不足; the prompt stays
            return;
        }
        // Closed first, so what the purchase says is placed on the screen the player taps next.
        const int bought = tag;
        Close();
        // From here on the copied tag is used, since the prompt's own tag belongs to whichever
        // offer is set next.
        pay->BuyProp(bought);
        ResumeGame();
        // With a battle running, a bought plane help, blast or energy is put to use at once, after
        // the resume. Other goods, such as a life, need nothing beyond BuyProp here.
        if (GMainLayer* battle = GMainLayer::Current()) {
            if (bought == TAG_PLANE_HELP) battle->UsePlaneHelp();
            if (bought == TAG_BLAST) battle->UseBlast();
            if (bought == TAG_ENERGY) battle->UseEnergy();
        }
        return;
    }
    switch (tag) {
        case TAG_RETURN_MENU: {
            GSceneManager* sm = GSingleton<GSceneManager>::Instance();
            // The temporary item numbers and the game state are reset only when a battle is the
            // main screen; from elsewhere just the scene changes.
            if (sm->Get_CurMainLayerTag() == eSceneTagMain) {
                GPayManager::ClearTmpItemNum();
                Game()->Reset();
            }
            sm->Change_Scene(eSceneTagCover, eChangeSceneEffectNone);
            ResumeGame();
            Close();
            ReportFailedLevel();
            break;
        }
        case TAG_EXIT_GAME:
            ToJava_ReadyEndZulGame();  // the prompt stays until the host answers
            break;
        case TAG_FREE_GIFT: {
            GPayManager::AddItemNum(ITEM_NUM_ENERGY, 1, true);
            GPayManager::AddItemNum(ITEM_NUM_GEM, 50, true);
            // The displays are refreshed after both additions, so that they can read the new
            // amounts.
            Game()->Updata_Information(eUpdateInfoEnergy);
            Game()->Updata_Information(eUpdateInfoGem);
            GPayManager::Floating("\xbb\xf1\xb5\xc3\xb1\xa6\xca\xafX50\xa3\xac\xc4\xdc\xc1\xbfX1",
                                  200);  // 获得宝石X50，能量X1
            ResumeGame();
            Close();
            break;
        }
        // A tag that is neither a good nor listed above has no effect, and the prompt stays open.
        default:
            break;
    }
}

void GPromptPayLayer::Cancel() {
    gx::PrefsBatch batch;  // a lost battle's restored stocks and its records in one write
    if (tag == TAG_RELIVE) {
        GMainLayer* battle = dynamic_cast<GMainLayer*>(parentLayer);
        // The opener need not be the battle, so the running one is tried next; this can be null
        // too, and both branches below allow for it.
        if (!battle) battle = GMainLayer::Current();
        // Normal mode drops the temporary item numbers, goes back to stage selection, through the
        // battle if there is one, and reports the failure. In other modes the battle opens its win
        // layer and nothing is reported from here.
        if (Game()->Get_GameMode() == eGameModeNormal) {
            GPayManager::ClearTmpItemNum();
            if (battle)
                battle->GotoSctChkPitsLayer();
            else
                GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagSelectCheckPoints,
                                                                    eChangeSceneEffectNone);
            Game()->Set_StrongOnArrival(true);
            ReportFailedLevel();
        } else if (battle) {
            battle->OpenWinLayer();
        }
    }
    ResumeGame();
    Close();
}

void GPromptPayLayer::ReportFailedLevel() {
    switch (Game()->Get_GameMode()) {
        case eGameModeNormal: {
            // The name takes 8 GBK bytes, an underscore, up to 11 characters for a 32-bit number
            // and the terminator, 21 in all, so 64 is ample.
            char level[64];
            std::snprintf(level, sizeof level, "\xc6\xd5\xcd\xa8\xb9\xd8\xbf\xa8_%d",
                          Game()->Get_SctCheckPointsIndex());  // 普通关卡_%d
            GUsageReport::LevelFail(level);
            GUsageReport::Event("\xb4\xb3\xb9\xd8\xca\xa7\xb0\xdc");  // 闯关失败
            break;
        }
        case eGameModeEndless:
            GUsageReport::LevelFail("\xce\xde\xbe\xa1\xc4\xa3\xca\xbd");  // 无尽模式
            GUsageReport::Event("\xce\xde\xbe\xa1\xca\xa7\xb0\xdc");      // 无尽失败
            break;
        case eGameModeChallenge:
            GUsageReport::LevelFail("\xcc\xf4\xd5\xbd\xc4\xa3\xca\xbd");  // 挑战模式
            GUsageReport::Event("\xcc\xf4\xd5\xbd\xca\xa7\xb0\xdc");      // 挑战失败
            break;
        default:
            break;
    }
}

// Floats a text and opens no second prompt, so the present offer can still be taken or declined.
// The text must be GBK bytes.
void GPromptPayLayer::OpenPormpt(const std::string& gbkText) {
    GPayManager::Floating(gbkText, 130);
}
