// The pilot plays only through the input a player gives: with every touch dropped before delivery the
// plane never leaves the spot it flew in to; with the touches delivered it moves and dodges. Cornered, it
// takes the bomb first and the support planes' shield once no bomb is left.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Bullet/GLineBullet.h"
#include "Common/AppEntry.h"
#include "Common/GameDefine.h"
#include "Layer/GMainLayer.h"
#include "Manager/GBulletManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GObjManager.h"
#include "Object/GSelfPlane.h"
#include "e2e/pilot_run.h"

namespace {

class AutoPilot : public pilot_run::PilotRun {
  protected:
    // Straight into stage 3; the distinct plane positions seen over `frames` battle frames.
    size_t PositionsSeen(bool dropTouches, int frames, int* touches) {
        *touches = 0;
        gx::Runner::Get().SetInputFilter([=](uint64_t, std::vector<gx::InputEvent>& batch) {
            for (const auto& e : batch) *touches += e.kind == 0;
            if (dropTouches) batch.clear();
        });
        skybolt::SetDeveloperOptions({{"stage", "3"}});
        GDevOptions::Get().invulnerable = true;
        GAutoPilot::Get().Start({});
        rig->Launch(GGameApp::Get());
        std::map<std::pair<int, int>, int> seen;
        for (int i = 0; i < frames + 200; ++i) {
            rig->Step();
            GMainLayer* main = GMainLayer::Current();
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
    EXPECT_EQ(PositionsSeen(true, 1500, &touches), 1u);
    EXPECT_GT(touches, 100) << "the pilot kept trying";
    Fresh();
    EXPECT_GT(PositionsSeen(false, 1500, &touches), 20u);
}

// Every frame a ring of enemy bullets closes in on the plane from all sides: no move gets out of it.
TEST_F(AutoPilot, CorneredItTakesTheBombThenTheShield) {
    skybolt::SetDeveloperOptions({{"stage", "3"}});
    GDevOptions::Get().invulnerable = true;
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
            items->AddItemNum(ITEM_NUM_BLAST, 1 - items->GetItemNum(ITEM_NUM_BLAST), false);
            items->AddItemNum(ITEM_NUM_PLANE_HELP, 1 - items->GetItemNum(ITEM_NUM_PLANE_HELP), false);
            stocked = true;
        }
        if (!enemy || enemy->IsDead()) {
            enemy = nullptr;
            for (GBaseObj* o : GSingleton<GObjManager>::Instance()->GetPlaneList())
                if ((o->GetObjType() & eObjTypeEnemyPlane) && !o->IsDead()) enemy = o;
        }
        if (!enemy) continue;
        gx::Pt at = plane->Pos();
        for (int k = 0; k < 24; ++k) {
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
            shieldBeforeBombGone = shieldBeforeBombGone || items->GetItemNum(ITEM_NUM_BLAST) > 0;
        }
    }
    ASSERT_TRUE(stocked) << "the battle never began";
    EXPECT_TRUE(sawBlast) << "the bomb was not taken";
    EXPECT_TRUE(sawShield) << "the shield was not taken after the bomb";
    EXPECT_FALSE(shieldBeforeBombGone) << "the shield came before the last bomb";
    EXPECT_EQ(items->GetItemNum(ITEM_NUM_BLAST), 0);
    EXPECT_EQ(items->GetItemNum(ITEM_NUM_PLANE_HELP), 0);
}

}  // namespace
