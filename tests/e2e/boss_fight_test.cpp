// A boss fights a player who keeps moving: with the finger held down and moved a point every frame the
// battle layer under the boss shifts by fractions of a point, and the boss must still stop on its
// station, start its first phase, transform at half health, fire, and fall.
#include <algorithm>
#include <vector>

#include "Bullet/GBaseBullet.h"
#include "GDevOptions.h"
#include "Layer/GMainLayer.h"
#include "Manager/GBulletManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GSceneManager.h"
#include "Object/GEnemyPlane.h"
#include "Object/GSelfPlane.h"
#include "pilot_run.h"

namespace {

class BossFight : public pilot_run::PilotRun {};

TEST_F(BossFight, ABossFightsAPlayerWhoMovesEveryFrame) {
    rig->Store().SetInt("passCheckPoints", 1);  // a stage played before: no free gift prompt
    GDevSwitches::Get().invulnerable = true;
    skybolt::SetDeveloperOptions({{"stage", "1"}});
    rig->Launch(GGameApp::Get());
    GEnemyPlane* boss = nullptr;
    std::vector<int> states;  // the boss's states in the order it took them
    int shots = 0;            // the boss's bullets on screen at most
    bool down = false;
    float dx = 1;
    for (int i = 0; i < 60 * 60 * 4; ++i) {
        GMainLayer* battle = GMainLayer::Current();
        GSelfPlane* plane = battle ? battle->GetPlayer() : nullptr;
        if (GSingleton<GSceneManager>::Instance()->GetOpenPrompt()) {
            // The offer at the battle's start: declined, the finger lifted meanwhile.
            if (down) rig->Up(plane ? plane->WorldPos() : gx::Pt(240, 700));
            down = false;
            if (!rig->TapControl("layer_promptPay/prompt/close"))
                rig->TapControl("layer_promptPay/prompt/return");
        } else if (plane && !battle->IsPauseLogic()) {
            gx::Pt at = plane->WorldPos();
            if (!down) {
                rig->Down(at);
                down = true;
            } else {
                rig->Move({at.x + dx, at.y});
                dx = -dx;
            }
        }
        rig->Step();
        // The boss, while it is listed (a boss that has gone is not read again).
        GEnemyPlane* listed = nullptr;
        for (GBaseObj* o : GSingleton<GObjManager>::Instance()->GetPlaneList())
            if (o->IsBossPlane() && (!boss || o == boss)) listed = static_cast<GEnemyPlane*>(o);
        if (boss && !listed) break;
        boss = listed;
        if (!boss) continue;
        const int state = boss->GetState();
        if (states.empty() || states.back() != state) states.push_back(state);
        if (state == eEnemyStateBossDying) break;
        int mine = 0;
        for (GBaseBullet* b : GSingleton<GBulletManager>::Instance()->GetBulletList())
            if (b->GetOwner() == boss) ++mine;
        shots = std::max(shots, mine);
    }
    ASSERT_FALSE(states.empty()) << "no boss in stage 1 (screen " << Tag() << ")";
    const std::vector<int> fought = {eEnemyStateEnter, eEnemyStateBossPhase1, eEnemyStateBossTransform,
                                     eEnemyStateBossPhase2, eEnemyStateBossDying};
    EXPECT_EQ(states, fought);
    EXPECT_GT(shots, 0) << "the boss never fired";
}

}  // namespace
