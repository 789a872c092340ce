/*
 * Sells goods for gems, grants the revive prize and runs the single goods prompt. A purchase goes
 * from BuyProp, which checks the gems, to BuySuccessful, which grants by tag, and back to BuyProp,
 * which takes the price. Stock changes pass through static helpers that choose between the item
 * manager and the save store. The prompt is made at the first opening, then kept and moved from
 * screen to screen, while the scene manager's slot records which prompt is open.
 */
#include "Manager/GPayManager.h"

#include <climits>
#include <cstdint>

#include "Common/Common.h"
#include "Common/GHostBridge.h"
#include "Common/GUsageReport.h"
#include "Layer/GMainLayer.h"
#include "Layer/GPromptPayLayer.h"
#include "Layer/GCoverLayer.h"
#include "Manager/GAchievementManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GMissionManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "Manager/GStrengthManager.h"
#include "Manager/GStrongManager.h"
#include "Object/GBaseObj.h"
#include "Object/GSelfPlane.h"

namespace {

// One row of the goods table. An item of -1 means the good has no stock count, so BuySuccessful
// grants it by its tag instead; an updateInfo of 0 means no display update of its own.
struct Good {
    int item;  // eItemNumIndex for props, -1 otherwise
    int amount;
    int price;
    const char* reportName;  // GBK
    int updateInfo;
};

// Tags 6 … 13.
const Good kGoods[8] = {
    {ITEM_NUM_LIFE, 1, 10000, "\xc9\xfa\xc3\xfc\xb5\xc0\xbe\xdf", eUpdateInfoLife},  // 生命道具
    {ITEM_NUM_PLANE_HELP, 3, 22500, "\xd4\xae\xd6\xfa\xb5\xc0\xbe\xdf", eUpdateInfoPlaneHelp},  // 援助道具
    {ITEM_NUM_BLAST, 5, 50000, "\xb1\xac\xc6\xc6\xb5\xc0\xbe\xdf", eUpdateInfoBlast},    // 爆破道具
    {ITEM_NUM_ENERGY, 5, 25000, "\xc4\xdc\xc1\xbf\xb5\xc0\xbe\xdf", eUpdateInfoEnergy},  // 能量道具
    {-1, 1, 30000,
     "\xb7\xc9\xbb\xfa"
     "2",
     0},  // 飞机2
    {-1, 1, 70000,
     "\xb7\xc9\xbb\xfa"
     "3",
     0},  // 飞机3
    {-1, 1, 100000,
     "\xb7\xc9\xbb\xfa"
     "4",
     0},                                                    // 飞机4
    {-1, 1, 50000, "\xcc\xe5\xc1\xa6\xb2\xb9\xb8\xf8", 0},  // 体力补给
};

const Good* GoodOf(int tag) {
    // The row is the tag minus 6, so TAG_PLANE_2 (10) reads row 4 and the rows must stay in tag
    // order. Tags outside the goods give null, which callers have to test.
    return GPayManager::IsGoods(tag) ? &kGoods[tag - TAG_LIFE] : nullptr;
}

GSceneManager* Scenes() {
    return GSingleton<GSceneManager>::Instance();
}

bool OnBattleScreen() {
    // Without a scene manager the answer is false.
    GSceneManager* sm = GSingleton<GSceneManager>::Peek();
    return sm && sm->Get_CurMainLayerTag() == eSceneTagMain;
}

}  // namespace

GPayManager::GPayManager() = default;

GPayManager::~GPayManager() {
    // The prompt may still hang under a screen; it forgets the scene manager's slot on its own way out.
    prompt = nullptr;
}

void GPayManager::Tick(float) {}

const char* GPayManager::ReportName(int tag) {
    const Good* g = GoodOf(tag);
    return g ? g->reportName : "";
}

int GPayManager::UpdateInfoOf(int tag) {
    const Good* g = GoodOf(tag);
    return g ? g->updateInfo : 0;
}

// ---------------------------------------------------------------- stocks

// The item manager's stocks while it exists (its hooks are set then), else the save store's.
int GPayManager::GetItemNum(int index) {
    if (index < 0 || index >= ITEM_NUM_COUNT) return 0;
    if (GItemManager* items = GSingleton<GItemManager>::Peek()) return items->GetItemNum(index);
    return GSingleton<GSaveManager>::Instance()->GetPropNum(index);
}

void GPayManager::AddItemNum(int index, int delta, bool save) {
    if (index < 0 || index >= ITEM_NUM_COUNT) return;
    if (GItemManager* items = GSingleton<GItemManager>::Peek()) {
        items->AddItemNum(index, delta, save);
        return;
    }
    GSaveManager* s = GSingleton<GSaveManager>::Instance();
    // Gems may fill the whole int range, while other props stop at kPropCap. The sum is made in 64
    // bits so that it cannot overflow before it is clamped: a stock of 3 with a delta of -5 ends
    // at 0.
    const int64_t cap = index == ITEM_NUM_GEM ? INT32_MAX : GSaveManager::kPropCap;
    int64_t v = static_cast<int64_t>(s->GetPropNum(index)) + delta;
    const int n = static_cast<int>(v < 0 ? 0 : (v > cap ? cap : v));
    if (save)
        s->SavePropNum(index, n);
    else
        s->propNum[index] = n;
}

void GPayManager::AddTmpItemNum(int index, int n) {
    // Without an item manager the change is dropped, so callers need not ask first whether one
    // exists.
    if (GItemManager* items = GSingleton<GItemManager>::Peek()) items->AddTmpItemNum(index, n);
}

void GPayManager::ClearTmpItemNum() {
    if (GItemManager* items = GSingleton<GItemManager>::Peek()) items->ClearTmpItemNum();
}

void GPayManager::AddUsedItemNum(int index, int count, bool report) {
    if (GItemManager* items = GSingleton<GItemManager>::Peek()) items->AddUsedItemNum(index, count, report);
}

void GPayManager::Floating(const std::string& gbkText, float y) {
    GSceneManager* sm = GSingleton<GSceneManager>::Peek();
    GBaseLayer* screen = sm ? sm->Get_CurMainLayer() : nullptr;
    // With no main screen to carry it, the text is dropped.
    if (!screen) return;
    gx::Extent vis = gx::Runner::Get().VisibleSize();
    GSingleton<GGameManager>::Instance()->CreatePromptText(screen, gx::Pt(vis.w / 2, y),
                                                           Common::a2u(gbkText));
}

// ---------------------------------------------------------------- goods

int GPayManager::GetGemCostOfProp(int tag) const {
    const Good* g = GoodOf(tag);
    return g ? g->price : 0;
}

int GPayManager::GetBuyNumOfProp(int tag) const {
    const Good* g = GoodOf(tag);
    return g ? g->amount : 0;
}

bool GPayManager::CanBuyProp(int tag) const {
    const Good* g = GoodOf(tag);
    return g && GetItemNum(ITEM_NUM_GEM) >= g->price;
}

bool GPayManager::BuyProp(int tag) {
    const Good* g = GoodOf(tag);
    // Both refusals come before the first change, so a failed purchase leaves stocks, save and
    // displays as they were.
    if (!g || GetItemNum(ITEM_NUM_GEM) < g->price) return false;
    // The goods and their price reach the save in one write: a process killed at any moment has both
    // or neither. In a battle the purchase also joins the battle's snapshot of the stocks, so that a
    // lost battle (which sets the stocks back to that snapshot) neither refunds the price nor takes the
    // goods back.
    gx::PrefsBatch batch;
    BuySuccessful(tag, g->price);
    AddItemNum(ITEM_NUM_GEM, -g->price, true);
    if (OnBattleScreen()) {
        AddTmpItemNum(ITEM_NUM_GEM, -g->price);
        // Planes and the stamina refill have no stock, so for them only the price joins the
        // snapshot. Buying TAG_PLANE_HELP in a battle adds -22500 gems and 3 props to it.
        if (g->item >= 0) AddTmpItemNum(g->item, g->amount);
    }
    // Comes after the price is taken, so that the gem display is not refreshed with the old count.
    GSingleton<GGameManager>::Instance()->Updata_Information(eUpdateInfoGem);
    return true;
}

// Grants the good without checking or taking gems; that is BuyProp's part. gemsSpent goes only
// into the usage report.
void GPayManager::BuySuccessful(int tag, int gemsSpent) {
    const Good* g = GoodOf(tag);
    if (!g) return;
    GGameManager* game = GSingleton<GGameManager>::Instance();
    if (g->item >= 0) {
        AddItemNum(g->item, g->amount, true);
    } else if (tag >= TAG_PLANE_2 && tag <= TAG_PLANE_4) {
        GSaveManager* save = GSingleton<GSaveManager>::Instance();
        // One bit for each plane, counted from TAG_PLANE_2: TAG_PLANE_3 sets bit 1, the value 2.
        // The OR keeps planes already bought, and buying one again changes nothing.
        save->SavePlanePayInfo(save->GetPlanePayInfo() | (1 << (tag - TAG_PLANE_2)));
        // Achievements and missions are brought up to date after the plane bits are saved, so a
        // check that reads those bits finds the new plane.
        GSingleton<GAchievementManager>::Instance()->UpdateAllAchievementSate();
        GSingleton<GMissionManager>::Instance()->UpdateAllDailyMissionSate();
        GBaseLayer* opener = prompt ? prompt->GetParentLayer() : nullptr;
        const bool overCover = opener && opener->Tag() == eSceneTagCover;
        game->GotoNextSceneByGameType();
        if (overCover) {
            if (auto* cover = dynamic_cast<GCoverLayer*>(opener)) cover->UpdataUnlockPlaneBt();
        }
    } else if (tag == TAG_STRENGTH) {
        GSingleton<GStrengthManager>::Instance()->BuyStrength();
    }
    GUsageReport::GoodsGranted(std::to_string(tag), g->reportName, g->amount, gemsSpent);
    if (g->updateInfo) game->Updata_Information(g->updateInfo);
    Floating("\xb9\xba\xc2\xf2\xb3\xc9\xb9\xa6", 200);  // 购买成功
    GSingleton<GMusicManager>::Instance()->Play_MusicEft(GMICEFFECT_PAY_SUCCESS);
}

void GPayManager::BuySuccessfulForRelive02(bool bonus) {
    GObjManager* objs = GSingleton<GObjManager>::Peek();
    GSelfPlane* player = objs ? objs->GetSelfPlane() : nullptr;
    // Without a player plane nothing is revived, counted or given.
    if (!player) return;
    player->Revive(false);
    AddUsedItemNum(ITEM_NUM_LIFE, 1, true);
    if (bonus && OnBattleScreen()) {
        AddTmpItemNum(ITEM_NUM_PLANE_HELP, kRevivePropCount);
        AddTmpItemNum(ITEM_NUM_BLAST, kRevivePropCount);
        int energyLv = GSingleton<GStrongManager>::Instance()->GetLvByStrongLv(STRONG_ENERGY);
        // The energy bonus grows with the strengthening level: level 3 gives 4.
        AddTmpItemNum(ITEM_NUM_ENERGY, energyLv + 1);
    }
}

// ---------------------------------------------------------------- the goods prompt

void GPayManager::OpenPromptPayLayer(gx::Visual* node, GBaseLayer* parent, int tag) {
    GGameManager* game = GSingleton<GGameManager>::Instance();
    // Nothing opens while the guide shows, nor without both a node to hang under and a parent
    // layer for the offer.
    if (game->Get_GuideShowing() || !node || !parent) return;
    GSceneManager* sm = Scenes();
    if (sm->GetOpenPrompt()) return;  // one prompt at a time
    // The range is wider than the goods, because the prompt also serves defeat, leaving the
    // battle, quitting and the free gift.
    if (tag < TAG_NONE || tag > TAG_MAX) return;
    if (!prompt) {
        GPromptPayLayer* p = GPromptPayLayer::create();
        if (!p) {
            gx::Log("######## GPayManager::OpenPromptPayLayer create error !!!!##########");
            return;
        }
        prompt = p;
    }
    prompt->SetOffer(parent, tag);
    // A prompt already hanging under this node only has to open again. Otherwise it leaves its old
    // screen first and is attached to the new one; the member's own reference keeps it alive in
    // between.
    if (prompt->Parent() == node) {
        prompt->OpenPay();
    } else {
        if (prompt->Parent()) prompt->Detach(false);
        prompt->SetOffer(parent, tag);  // leaving the old screen does not touch the offer
        node->Attach(prompt.get(), GPromptPayLayer::kZOrder);
        // Opened here only when attaching did not bring the prompt on stage; when it did, this
        // code leaves the opening to the prompt.
        if (!prompt->OnStage()) prompt->OpenPay();
    }
    // Filling the slot makes the next call refuse to open a second prompt and lets IsPromptOpen
    // answer true.
    sm->SetOpenPrompt(prompt.get());
}

void GPayManager::ClosePromptPayLayer(gx::Visual* node) {
    // Closes the prompt only if it hangs under the given node, so one screen cannot close a prompt
    // that has moved to another. ClosePromptPayLayerForce skips that test.
    if (prompt && node && prompt->Parent() == node && prompt->Shown()) prompt->Close();
}

void GPayManager::ClosePromptPayLayerForce() {
    if (prompt && prompt->Shown()) prompt->Close();
}

bool GPayManager::IsPromptOpen() const {
    GSceneManager* sm = GSingleton<GSceneManager>::Peek();
    // Having a prompt object is not enough, since it is kept after closing; the scene manager's
    // slot must also point to this very prompt.
    return prompt && sm && sm->GetOpenPrompt() == prompt.get();
}

void GPayManager::ExitGameByZul(bool confirmed) {
    // The answer counts only while the prompt is open with the exit offer. One that arrives after
    // it has closed or taken another offer is ignored.
    if (!confirmed || !prompt || !prompt->IsOpen() || prompt->GetPayTag() != TAG_EXIT_GAME) return;
    GSingleton<GGameManager>::Instance()->EndGame();
}

void GPayManager::OpenVibrate() {
    ToJava_OpenVibrate();
}
