// Which track plays on the menus: the cover's, and the shop track over the upgrade and lottery
// pop-ups, which give the cover its track back when they close.
#include "Layer/GCoverLayer.h"
#include "Layer/GRandRwdLayer.h"
#include "Layer/GStrongLayer.h"
#include "Manager/GMusicManager.h"
#include "game/screens/menu_world.h"

namespace menu_world {
namespace {

class MenuMusic : public Fixture {
  protected:
    std::string Track() const { return rig->Audio().MusicPlaying() ? rig->Audio().MusicName() : "(none)"; }
};

TEST_F(MenuMusic, ShopPopupsPlayTheShopTrackAndGiveTheCoverItsTrackBack) {
    Game();
    Save()->AddGuideByIndex(eGuideIndexAll);
    Open(eSceneTagCover);
    EXPECT_EQ(Track(), "Music_layer.ogg");

    // The upgrade pop-up, opened by its button and closed by the back key.
    ASSERT_TRUE(rig->TapControl("layer_cover/top/strong"));
    rig->Step();
    GStrongLayer* strong = GStrongLayer::Of(Screen<GCoverLayer>());
    ASSERT_NE(strong, nullptr);
    ASSERT_TRUE(strong->Shown());
    EXPECT_EQ(Track(), "Music_shop.ogg");
    rig->Back();
    rig->Step();
    EXPECT_FALSE(strong->Shown());
    EXPECT_EQ(Track(), "Music_layer.ogg");

    // The lottery, opened and closed by its buttons.
    ASSERT_TRUE(rig->TapControl("layer_cover/middle/randReward"));
    rig->Step();
    auto* lottery = FindKid<GRandRwdLayer>(Screen<GCoverLayer>());
    ASSERT_NE(lottery, nullptr);
    ASSERT_TRUE(lottery->Shown());
    EXPECT_EQ(Track(), "Music_shop.ogg");
    ASSERT_TRUE(TapOn(lottery->GetReturnButton()));
    EXPECT_FALSE(lottery->Shown());
    EXPECT_EQ(Track(), "Music_layer.ogg");

    // With music switched off the pop-ups start nothing and give nothing back.
    GSingleton<GMusicManager>::Instance()->Set_UnMusic(true);
    ASSERT_TRUE(rig->TapControl("layer_cover/top/strong"));
    rig->Step();
    EXPECT_EQ(Track(), "(none)");
    rig->Back();
    rig->Step();
    EXPECT_EQ(Track(), "(none)");
}

}  // namespace
}  // namespace menu_world
