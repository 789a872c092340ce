// The novice pilot's hand: cornered by closing rings of bullets, it takes the bomb no sooner than a
// reaction time after they appear, and only once its last shield charge is at stake.
#include <cmath>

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

class NovicePilot : public pilot_run::PilotRun {
  protected:
    // Stage 3; from battle frame 200 a ring of bullets closes in on the plane every frame, from 45 px
    // away. Returns the frames from the first ring to the bomb, or -1 when none came within `frames`.
    int FramesToTheBomb(GAutoPilot::Options::Skill skill, int shields, int frames = 900) {
        skybolt::SetDeveloperOptions({{"stage", "3"}});
        GDevSwitches::Get().invulnerable = true;  // hits are counted, the stock stays as set
        GAutoPilot::Options o;
        o.skill = skill;
        GAutoPilot::Get().Start(o);
        rig->Launch(GGameApp::Get());
        GBaseObj* enemy = nullptr;
        int firstRing = -1;
        for (int i = 0; i < 20000; ++i) {
            rig->Step();
            GMainLayer* main = GMainLayer::Current();
            GSelfPlane* plane = main ? main->GetPlayer() : nullptr;
            if (!plane || main->GetFrameCount() < 200) continue;
            if (firstRing < 0) {
                GItemManager* items = GSingleton<GItemManager>::Instance();
                items->AddItemNum(ITEM_NUM_BLAST, 3 - items->GetItemNum(ITEM_NUM_BLAST), false);
                items->AddItemNum(ITEM_NUM_ENERGY, shields - items->GetItemNum(ITEM_NUM_ENERGY), false);
            }
            if (plane->CheckPropState(ePropStateBlast)) return main->GetFrameCount() - firstRing;
            if (firstRing >= 0 && main->GetFrameCount() - firstRing > frames) return -1;
            if (!enemy || enemy->IsDead()) {
                enemy = nullptr;
                for (GBaseObj* e : GSingleton<GObjManager>::Instance()->GetPlaneList())
                    if ((e->GetObjType() & eObjTypeEnemyPlane) && !e->IsDead()) enemy = e;
            }
            if (!enemy) continue;
            if (firstRing < 0) firstRing = main->GetFrameCount();
            gx::Pt at = plane->Pos();
            for (int k = 0; k < 24; ++k) {
                float ang = static_cast<float>(k) * 3.14159265f / 12;
                GBaseBullet* b = GLineBullet::Create("Bullet_101.png", enemy, BULLET_101);
                if (!b) continue;
                b->GetTextureNode()->SetPos(gx::Pt(at.x + 45 * std::cos(ang), at.y + 45 * std::sin(ang)));
                b->SetNextPoint(at);
                b->SetSpeed(3);
                b->SetAtk(10);
            }
        }
        return -1;
    }
};

TEST_F(NovicePilot, CannotBombBeforeItHasSeenTheDanger) {
    // The rings start 45 px away, a few frames from the plane: a pilot that saw them at once would
    // bomb within those frames. The novice sees what was there 13 frames (217 ms) ago.
    const int novice = FramesToTheBomb(GAutoPilot::Options::Skill::Novice, 1);
    ASSERT_GE(novice, 0) << "the novice never took the bomb with its last shield charge at stake";
    EXPECT_GE(novice, 13);
    EXPECT_LT(novice, 40) << "it bombs once it has seen the rings";
}

TEST_F(NovicePilot, KeepsItsBombsWhileShieldChargesAreLeft) {
    using Skill = GAutoPilot::Options::Skill;
    EXPECT_EQ(FramesToTheBomb(Skill::Novice, 5), -1) << "a novice with five shield charges took the bomb";
    Fresh();
    EXPECT_GE(FramesToTheBomb(Skill::Sharp, 5), 0) << "the sharp pilot bombs whatever its shields";
}

}  // namespace
