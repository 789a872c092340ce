// Weapon levels: energy raises the level through each plane type's sets to the eruption, which always
// falls back to level 3 when its time is up, also when a revive played at that moment.
#include "game/battle/battle_world.h"

namespace battle_world {
namespace {

class Weapons : public World {
  protected:
    // Energy charges spent one by one, as the energy button does.
    void Energy(int n = 1) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(items()->UseItemByIndex(ITEM_NUM_ENERGY));
    }
    // The eruption animation's frame event, then the tick that builds the set.
    void EruptionEvent(GSelfPlane* p) {
        objs()->Listen_FrameEvent(p, "EruptionEvt_01");
        Frame();
    }
};

TEST_F(Weapons, EnergyRaisesTheLevelThroughTheSetsToTheEruptionAndBackToThree) {
    struct Sets {
        int type;
        size_t lv1, lv2, lv3, eruption;
    };
    for (Sets s :
         {Sets{1, 6, 6, 10, 12}, Sets{2, 9, 12, 16, 30}, Sets{3, 1, 2, 4, 14}, Sets{4, 4, 6, 14, 44}}) {
        SCOPED_TRACE(s.type);
        bullets()->Reset();
        bullets()->SetBulletParents(bulletBatch, particleBatch, bulletNodeLayer);
        effects()->Reset();
        effects()->SetParents(effectLayer, fireBatch);
        SetStocks(0, 0, 0, 0, 10);
        GSelfPlane* p = MakePlayer(s.type);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(EmittersOf(p), s.lv1);
        Energy();
        EXPECT_EQ(p->GetLevel(), 2);
        EXPECT_EQ(EmittersOf(p), s.lv2);
        Energy();
        EXPECT_EQ(EmittersOf(p), s.lv3);
        Energy();
        EXPECT_EQ(p->GetLevel(), 4);
        EXPECT_EQ(p->GetState(), eSelfPlaneStateEruptionStart);
        EXPECT_EQ(p->GetEruptionFrames(), 180);
        EXPECT_EQ(EmittersOf(p), 0u);  // no permanent set at level 4
        EruptionEvent(p);
        EXPECT_EQ(EmittersOf(p), s.eruption);
        if (s.type <= 2) {
            ASSERT_NE(p->GetBeamEffect(), nullptr);
            ASSERT_NE(p->GetBeamEffect2(), nullptr);
            EXPECT_EQ(p->GetBeamEffect()->GetAuxNode(), p->GetBeamEffect2()->GetNode());
            EXPECT_TRUE(p->GetBeamEffect()->isVisible());
        } else {
            EXPECT_EQ(p->GetBeamEffect(), nullptr);
        }
        // A power-up while erupting adds 120 frames and leaves the set alone.
        Energy();
        EXPECT_EQ(p->GetEruptionFrames(), 179 + 120);
        EXPECT_EQ(EmittersOf(p), s.eruption);

        Frame(298);
        EXPECT_EQ(p->GetLevel(), 4);
        Frame();
        EXPECT_EQ(p->GetLevel(), 3);
        EXPECT_EQ(p->GetEruptionFrames(), 0);
        EXPECT_EQ(p->Get_AnimationIndex(), eSelfPlaneStateEruptionEnd);
        EXPECT_EQ(EmittersOf(p), s.lv3);
        if (s.type <= 2) {
            EXPECT_FALSE(p->GetBeamEffect()->isVisible());
        }
        p->RemoveFromList();
        objs()->SetSelfPlane(nullptr);
    }
}

TEST_F(Weapons, AnEruptionStartedDuringTheReviveStillFallsBackToThree) {
    SetStocks(0, 0, 0, 0, 10);
    GSelfPlane* p = MakePlayer(2);
    p->Revive(false);
    ASSERT_EQ(p->GetState(), eSelfPlaneStateRevive);
    Energy(3);  // three quick taps while the revive animation plays
    EXPECT_EQ(p->GetLevel(), 4);
    EXPECT_EQ(p->GetState(), eSelfPlaneStateRevive);  // the eruption animation cannot start
    EXPECT_EQ(EmittersOf(p), 0u);
    Frame(179);  // the revive animation ends meanwhile (state 0), no eruption event ever comes
    EXPECT_EQ(p->GetState(), eSelfPlaneStateNormal);
    EXPECT_EQ(p->GetLevel(), 4);
    Frame();
    EXPECT_EQ(p->GetLevel(), 3);
    EXPECT_EQ(p->GetState(), eSelfPlaneStateNormal);
    EXPECT_EQ(EmittersOf(p), 16u);

    // Running out while the revive animation itself plays: back to 3 as well, the revive keeps its state.
    Energy();
    ASSERT_EQ(p->GetLevel(), 4);
    p->SetEruptionFrames(1);
    p->SetStateForce(eSelfPlaneStateRevive);
    p->Play_AnimationByIndex(eSelfPlaneStateRevive, false);
    Frame();
    EXPECT_EQ(p->GetLevel(), 3);
    EXPECT_EQ(p->GetState(), eSelfPlaneStateRevive);
    EXPECT_EQ(EmittersOf(p), 16u);
}

TEST_F(Weapons, AReviveDuringTheEruptionDropsTheEruptionForGood) {
    SetStocks(0, 0, 0, 0, 10);
    GSelfPlane* p = MakePlayer(1);
    Energy(3);
    // The eruption event arrives, and a revive comes before the tick that would build the set.
    objs()->Listen_FrameEvent(p, "EruptionEvt_01");
    p->Revive(false);
    EXPECT_EQ(p->GetLevel(), 1);
    EXPECT_EQ(p->GetEruptionFrames(), 0);
    EXPECT_FALSE(p->IsEruptionPending());
    Frame();
    EXPECT_EQ(EmittersOf(p), 6u);  // the level-1 set, not an endless eruption
    EXPECT_EQ(p->GetLevel(), 1);
}

TEST_F(Weapons, DamageFollowsTheAttackUpgradeAndAClearedStageLeavesNoEmitters) {
    test_support::SetUpgradeLevel(STRONG_ATK, 1);  // +20 %
    SetStocks(0, 0, 0, 0, 10);
    GSelfPlane* p = MakePlayer(1);
    Energy();
    // Level 2 of plane 1: 88 × 0.08 × 1.2 = 8.448.
    int line = 0;
    for (GBulletUnion* u : bullets()->GetUnionList())
        if (u->GetOwner() == p && u->GetIndex() == BULLET_12) line = u->GetAtk();
    EXPECT_EQ(line, 8);
    spawner()->SetPassed(true);
    Energy();
    EXPECT_EQ(p->GetLevel(), 3);
    EXPECT_EQ(EmittersOf(p), 0u);
}

}  // namespace
}  // namespace battle_world
