// The pilot plays only through the input a player gives: with every touch dropped before delivery the
// plane never leaves the spot it flew in to; with the touches delivered it moves and dodges. Cornered, it
// takes the bomb first and the support planes' shield once no bomb is left.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Bullet/GLineBullet.h"
#include "GDevOptions.h"
#include "Common/GameDefine.h"
#include "Layer/GMainLayer.h"
#include "Manager/GBulletManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GObjManager.h"
#include "Object/GSelfPlane.h"
#include "e2e/pilot_run.h"

namespace {

// Runs the pilot in real battles of stage 3 and judges it by what the game shows each frame: the
// plane's position, its prop states, the item counts and the current scene. Each test sets the
// stage option and starts the pilot before launching the app, then steps the rig frame by frame.
// Nothing is measured or staged until a plane exists and the battle's frame count reaches about
// 200. Two tests set the item stock once and then keep ringing the plane with bullets owned by a
// living enemy, while flags latch what was seen, since a state may last only a few frames.
class AutoPilot : public pilot_run::PilotRun {
  protected:
    // Straight into stage 3; the distinct plane positions seen over `frames` battle frames.
    size_t PositionsSeen(bool dropTouches, int frames, int* touches) {
        *touches = 0;
        // Counting comes before clearing, so the total holds the touches the pilot tried even when
        // none is delivered. The filter keeps the caller's pointer, so it has to be removed before
        // this method returns.
        gx::Runner::Get().SetInputFilter([=](uint64_t, std::vector<gx::InputEvent>& batch) {
            for (const auto& e : batch) *touches += e.kind == 0;
            if (dropTouches) batch.clear();
        });
        skybolt::SetDeveloperOptions({{"stage", "3"}});
        GDevSwitches::Get().invulnerable = true;
        GAutoPilot::Get().Start({});
        rig->Launch(GGameApp::Get());
        std::map<std::pair<int, int>, int> seen;
        for (int i = 0; i < frames + 200; ++i) {
            rig->Step();
            GMainLayer* main = GMainLayer::Current();
            // Earlier frames would add the fly-in's positions to the count. Coordinates are cut to
            // whole points, so 240.2 and 240.9 count as one place.
            if (main && main->GetPlayer() && main->GetFrameCount() > 200)
                ++seen[{static_cast<int>(main->GetPlayer()->Pos().x),
                        static_cast<int>(main->GetPlayer()->Pos().y)}];
        }
        gx::Runner::Get().SetInputFilter(nullptr);
        return seen.size();
    }
};

TEST_F(AutoPilot, MovesThePlaneOnlyThroughTouches) {
    int touches = 0;
    // Exactly one also proves the battle was reached: with no plane ever sampled the count would
    // be 0.
    EXPECT_EQ(PositionsSeen(true, 1500, &touches), 1u);
    EXPECT_GT(touches, 100) << "the pilot kept trying";
    Fresh();
    EXPECT_GT(PositionsSeen(false, 1500, &touches), 20u);
}

// Every frame a ring of enemy bullets closes in on the plane from all sides: no move gets out of it.
TEST_F(AutoPilot, CorneredItTakesTheBombThenTheShield) {
    skybolt::SetDeveloperOptions({{"stage", "3"}});
    GDevSwitches::Get().invulnerable = true;
    GAutoPilot::Get().Start({});
    rig->Launch(GGameApp::Get());
    GItemManager* items = nullptr;
    GBaseObj* enemy = nullptr;
    bool stocked = false, sawBlast = false, sawShield = false, shieldBeforeBombGone = false;
    for (int i = 0; i < 4000 && !(sawBlast && sawShield); ++i) {
        rig->Step();
        GMainLayer* main = GMainLayer::Current();
        GSelfPlane* plane = main ? main->GetPlayer() : nullptr;
        if (!plane || main->GetFrameCount() < 200) continue;
        if (!stocked) {
            items = GSingleton<GItemManager>::Instance();
            // The call takes a change, not a total: with 3 in stock, 1 - 3 = -2 leaves exactly
            // one.
            items->AddItemNum(ITEM_NUM_BLAST, 1 - items->GetItemNum(ITEM_NUM_BLAST), false);
            items->AddItemNum(ITEM_NUM_PLANE_HELP, 1 - items->GetItemNum(ITEM_NUM_PLANE_HELP), false);
            stocked = true;
        }
        // The enemy is kept between frames and replaced only once dead; the bullets need it as
        // their owner.
        if (!enemy || enemy->IsDead()) {
            enemy = nullptr;
            for (GBaseObj* o : GSingleton<GObjManager>::Instance()->GetPlaneList())
                if ((o->GetObjType() & eObjTypeEnemyPlane) && !o->IsDead()) enemy = o;
        }
        if (!enemy) continue;
        gx::Pt at = plane->Pos();
        for (int k = 0; k < 24; ++k) {
            // Steps of 15 degrees, 24 to the full circle: k = 6 gives 90 degrees, a bullet 70
            // points from the plane along y. Neighbours start about 18 points apart.
            float ang = static_cast<float>(k) * 3.14159265f / 12;
            gx::Pt from(at.x + 70 * std::cos(ang), at.y + 70 * std::sin(ang));
            GBaseBullet* b = GLineBullet::Create("Bullet_101.png", enemy, BULLET_101);
            if (!b) continue;
            b->GetTextureNode()->SetPos(from);
            b->SetNextPoint(at);
            b->SetSpeed(3);
            b->SetAtk(10);
        }
        sawBlast = sawBlast || plane->CheckPropState(ePropStateBlast);
        if (plane->CheckPropState(ePropStatePlaneHelp)) {
            sawShield = true;
            // With one bomb stocked, any count above 0 while the shield is up means the shield was
            // taken first.
            shieldBeforeBombGone = shieldBeforeBombGone || items->GetItemNum(ITEM_NUM_BLAST) > 0;
        }
    }
    // Has to stop the test here: items is still null if stocking never happened, and the last
    // checks read through it.
    ASSERT_TRUE(stocked) << "the battle never began";
    EXPECT_TRUE(sawBlast) << "the bomb was not taken";
    EXPECT_TRUE(sawShield) << "the shield was not taken after the bomb";
    EXPECT_FALSE(shieldBeforeBombGone) << "the shield came before the last bomb";
    EXPECT_EQ(items->GetItemNum(ITEM_NUM_BLAST), 0);
    EXPECT_EQ(items->GetItemNum(ITEM_NUM_PLANE_HELP), 0);
}

// A lost battle (no life left, the revive declined) leads back to the level select with the upgrade
// pop-up open over it: the pilot closes the pop-up and plays on.
TEST_F(AutoPilot, AfterADefeatItClosesTheUpgradePopupAndPlaysOn) {
    // Invulnerability is not switched on here, because this plane has to fall.
    skybolt::SetDeveloperOptions({{"stage", "3"}});
    GAutoPilot::Options o;
    o.battles = 3;
    o.useProps = false;
    o.takeGifts = false;  // the revive is declined
    GAutoPilot::Get().Start(o);
    rig->Launch(GGameApp::Get());
    bool stocked = false, lost = false, sawPopup = false, playedOn = false;
    for (int i = 0; i < 12000 && !playedOn; ++i) {
        rig->Step();
        gx::Control* popup = rig->FindControl("layer_strong/return");
        if (Tag() == eSceneTagSelectCheckPoints) {
            lost = true;
            sawPopup = sawPopup || (popup && popup->ShownInTree());
        }
        GMainLayer* main = GMainLayer::Current();
        // Counts only after the level select was seen, so the first battle's own scene does not
        // pass for playing on.
        if (lost && Tag() == eSceneTagMain) playedOn = true;
        GSelfPlane* plane = main ? main->GetPlayer() : nullptr;
        // After the defeat no more bullets are placed. A level select seen before the first battle
        // would also end up here, leaving stocked false and failing the first assertion below.
        if (lost || !plane || main->GetFrameCount() < 200) continue;
        if (!stocked) {
            GItemManager* items = GSingleton<GItemManager>::Instance();
            // Adding the negated count empties each stock: 5 lives get -5.
            for (int k : {ITEM_NUM_LIFE, ITEM_NUM_BLAST, ITEM_NUM_PLANE_HELP})
                items->AddItemNum(k, -items->GetItemNum(k), false);
            stocked = true;
        }
        GBaseObj* enemy = nullptr;
        for (GBaseObj* e : GSingleton<GObjManager>::Instance()->GetPlaneList())
            if ((e->GetObjType() & eObjTypeEnemyPlane) && !e->IsDead()) enemy = e;
        if (!enemy) continue;
        gx::Pt at = plane->Pos();
        for (int k = 0; k < 24; ++k) {
            float ang = static_cast<float>(k) * 3.14159265f / 12;
            GBaseBullet* b = GLineBullet::Create("Bullet_101.png", enemy, BULLET_101);
            if (!b) continue;
            b->GetTextureNode()->SetPos(gx::Pt(at.x + 60 * std::cos(ang), at.y + 60 * std::sin(ang)));
            b->SetNextPoint(at);
            b->SetSpeed(4);
            // A hundred times the attack used in the cornering test, to bring the plane down
            // rather than only threaten it.
            b->SetAtk(1000);
        }
    }
    ASSERT_TRUE(stocked) << "the battle never began";
    ASSERT_TRUE(lost) << "the battle was not lost";
    EXPECT_TRUE(sawPopup) << "no upgrade pop-up after the defeat";
    EXPECT_TRUE(playedOn) << "the pilot stayed on the level select";
}

}  // namespace
