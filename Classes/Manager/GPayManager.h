// Goods bought with gems (props, planes, a stamina refill), the revive prize, and the one goods prompt
// that every screen opens through here.
#pragma once

#include <functional>
#include <string>

#include "Common/GSingleton.h"
#include "gx/core.h"

class GBaseLayer;
class GPromptPayLayer;
namespace gx {
class Visual;
}

// What the goods prompt offers; 6 … 13 are the goods.
enum ENUM_PAY_TAG {
    TAG_NONE = -1,
    TAG_RELIVE = 5,  // the defeat prompt
    TAG_LIFE = 6,
    TAG_PLANE_HELP = 7,
    TAG_BLAST = 8,
    TAG_ENERGY = 9,
    TAG_PLANE_2 = 10,
    TAG_PLANE_3 = 11,
    TAG_PLANE_4 = 12,
    TAG_STRENGTH = 13,
    TAG_RETURN_MENU = 14,  // give up the battle
    TAG_EXIT_GAME = 15,
    TAG_FREE_GIFT = 17,  // the free gift before a stage
    TAG_MAX = 20,
};

class GPayManager : public gx::Counted {
  public:
    static constexpr int kTeardownOrder = eTeardownPayManager;
    static constexpr int kRevivePropCount = 1;

    GPayManager();
    virtual void Tick(float dt);

    static bool IsGoods(int tag) { return tag >= TAG_LIFE && tag <= TAG_STRENGTH; }
    static const char* ReportName(int tag);  // GBK; "" outside the goods
    static int UpdateInfoOf(int tag);        // eUpdateInfo bits; 0 outside the goods

    // ---- goods
    int GetGemCostOfProp(int tag) const;
    int GetBuyNumOfProp(int tag) const;
    bool CanBuyProp(int tag) const;
    // Takes the gems and grants the good; false (nothing changes) outside the goods or without the gems.
    bool BuyProp(int tag);
    void BuySuccessful(int tag, int gemsSpent);
    void BuySuccessfulForRelive02(bool bonus);

    // ---- the goods prompt
    void OpenPromptPayLayer(gx::Visual* node, GBaseLayer* parent, int tag);
    void ClosePromptPayLayer(gx::Visual* node);
    void ClosePromptPayLayerForce();
    GPromptPayLayer* GetPromptPayLayer() const { return prompt.get(); }
    bool IsPromptOpen() const;
    // The host's answer to the exit request: ends the game while the exit prompt shows.
    void ExitGameByZul(bool confirmed);
    void OpenVibrate();

    // ---- shared stocks (the item manager's when it is there, else the save store's)
    static int GetItemNum(int index);
    static void AddItemNum(int index, int delta, bool save);
    static void Floating(const std::string& gbkText, float y);  // on the current main screen
    // The battle's snapshot and use counts (nothing outside a battle, where there is no item manager).
    static void AddTmpItemNum(int index, int n);
    static void ClearTmpItemNum();
    static void AddUsedItemNum(int index, int count, bool report);

  protected:
    ~GPayManager() override;

  private:
    gx::Ptr<GPromptPayLayer> prompt;
};
