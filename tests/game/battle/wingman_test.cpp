// Wingmen: the formation at the upgraded count, the delayed follow, their emitters, and that nothing
// ever hits them.
#include "game/battle/battle_world.h"

namespace battle_world {
namespace {

using Wingmen = World;

// Collects the wingmen in slot order and leaves out empty slots, so a position in the result
// equals the slot number only when no earlier slot is empty.
std::vector<GFriendPlane*> WingmenOf(GSelfPlane* p) {
    std::vector<GFriendPlane*> out;
    for (int i = 0; i < 6; ++i)
        if (GFriendPlane* f = p->GetFriendPlane(i)) out.push_back(f);
    return out;
}

TEST_F(Wingmen, TheFormationFollowsTheUpgradedCount) {
    // No upgrade: one pair.
    GSelfPlane* p = MakePlayer(1, {240, 200});
    ASSERT_EQ(WingmenOf(p).size(), 2u);
    for (int i = 0; i < 2; ++i) {
        gx::Pt w = p->GetFriendPlane(i)->WorldPos();
        gx::Pt o = GFriendPlane::SlotOffset(i);
        EXPECT_FLOAT_EQ(w.x, 240 + o.x);
        EXPECT_FLOAT_EQ(w.y, 200 + o.y);
        // Wingmen hang on the same layer as the player instead of under its node, which is why
        // their positions are compared in world coordinates.
        EXPECT_EQ(p->GetFriendPlane(i)->Parent(), playerLayer);
    }
    p->RemoveFromList();

    // The wingman upgrade's value 6 gives three pairs.
    test_support::SetUpgradeLevel(STRONG_FRIEND, 8);  // (6, 140)
    p = MakePlayer(1, {240, 200});
    EXPECT_EQ(p->GetFriendLv(), 3);
    std::vector<GFriendPlane*> six = WingmenOf(p);
    ASSERT_EQ(six.size(), 6u);
    // Index 4 is the first wingman of the third pair, the one with the longest delay.
    EXPECT_EQ(six[4]->GetResponseDelay(), 15);

    struct Case {
        int asked, level;
        size_t planes;
    };
    // Requests are held between 1 and 3 pairs: 0 and -3 give 1, 7 gives 3, and the number of
    // planes is twice the level. The order also covers shrinking, from six planes to four and then
    // to two, before growing again.
    for (Case c : {Case{2, 2, 4}, Case{0, 1, 2}, Case{-3, 1, 2}, Case{7, 3, 6}, Case{3, 3, 6}}) {
        p->SetFriendLv(c.asked);
        EXPECT_EQ(p->GetFriendLv(), c.level) << c.asked;
        EXPECT_EQ(WingmenOf(p).size(), c.planes) << c.asked;
    }
    // The same level again keeps the same wingmen.
    std::vector<GFriendPlane*> before = WingmenOf(p);
    p->SetFriendLv(3);
    // Comparing the pointers shows that the wingmen stayed in their slots and were not replaced.
    EXPECT_EQ(WingmenOf(p), before);
    // Counts through the object manager instead of the player's slots, so wingmen dropped by the
    // earlier level changes would show up here if they were still registered.
    size_t registered = 0;
    for (GBaseObj* o : objs()->GetPlaneList()) registered += o->IsFriendPlane();
    EXPECT_EQ(registered, 6u);

    // Leaving with the player takes them along.
    p->RemoveFromList();
    registered = 0;
    for (GBaseObj* o : objs()->GetPlaneList()) registered += o->IsFriendPlane();
    EXPECT_EQ(registered, 0u);
}

TEST_F(Wingmen, EachPairStartsFollowingAfterItsDelay) {
    test_support::SetUpgradeLevel(STRONG_FRIEND, 8);  // (6, 140)
    GSelfPlane* p = MakePlayer(1, {240, 200});
    Frame();                                // settled
    p->SetNextPosition({240, 290}, false);  // one step of 90 px
    // Frames before the first, second and third pair start to move.
    const int delays[3] = {5, 10, 15};
    for (int f = 1; f <= 15; ++f) {
        Frame();
        for (int pair = 0; pair < 3; ++pair) {
            // Slots 0, 2 and 4 stand for their pairs; the second wingman of each pair is checked
            // only at the end.
            GFriendPlane* w = p->GetFriendPlane(pair * 2);
            float y0 = 200 + GFriendPlane::SlotOffset(pair * 2).y;
            float moved = w->WorldPos().y - y0;
            // For the first pair this means no movement in frames 1 to 4 and 30 px in frame 5.
            if (f < delays[pair]) {
                EXPECT_EQ(moved, 0) << "pair " << pair << " frame " << f;
            } else if (f == delays[pair]) {
                EXPECT_FLOAT_EQ(moved, 30) << "pair " << pair;  // 30 px a frame until in place
            }
        }
    }
    // The last pair starts in frame 15 and needs three frames for 90 px, so it arrives in frame
    // 17, well inside these extra frames.
    Frame(10);
    for (GFriendPlane* w : WingmenOf(p)) {
        EXPECT_FLOAT_EQ(w->WorldPos().y, 290 + w->GetOffset().y);
        EXPECT_FALSE(w->IsResponding());
    }
}

TEST_F(Wingmen, WingmenFireTheirOwnPatternAndAreNeverHit) {
    test_support::SetUpgradeLevel(STRONG_FRIEND, 8);  // six wingmen, attack +140 %
    struct Case {
        int type;
        size_t perSlot[6];
    };
    // With type 1 every slot has one emitter; with type 3 the last pair, slots 4 and 5, has two
    // each.
    for (Case c : {Case{1, {1, 1, 1, 1, 1, 1}}, Case{3, {1, 1, 1, 1, 2, 2}}}) {
        GSelfPlane* p = MakePlayer(c.type, {240, 200});
        for (int i = 0; i < 6; ++i) EXPECT_EQ(EmittersOf(p->GetFriendPlane(i)), c.perSlot[i]) << c.type << i;
        if (c.type == 1) {
            for (GBulletUnion* u : bullets()->GetUnionList())
                if (u->GetOwner() == p->GetFriendPlane(0)) {
                    // The product is 16.896 and the attack value drops the fraction. The factor
                    // 2.4 is 1 plus the upgrade's 140 percent.
                    EXPECT_EQ(u->GetAtk(), 16);  // 88 × 0.08 × 2.4
                }
        } else {
            // Only the front pair keeps a path of its own.
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(p->GetFriendPlane(i)->GetBezierPath() != nullptr, i < 2) << i;
        }
        std::vector<GBaseObj*> found;
        // The mask asks for enemies, bosses and the player together, and a wingman must not turn
        // up under any of these types.
        objs()->FindObjByCrashType(eObjTypeEnemyPlane | eObjTypeBossPlane | eObjTypeSelfPlane, found);
        for (GBaseObj* o : found) EXPECT_FALSE(o->IsFriendPlane());
        GFriendPlane* w = p->GetFriendPlane(0);
        EXPECT_FALSE(w->BeHurted(100, reinterpret_cast<GBaseBullet*>(w)));
        EXPECT_FALSE(w->IsDead());
        w->SetCrashSize(3);
        // Setting a crash size has no effect on a wingman: its extent stays zero.
        EXPECT_EQ(w->GetCrashSize(), (gx::Extent{0, 0}));
        p->RemoveFromList();
        // Clears the manager's player as well, so the next case starts without the old one.
        objs()->SetSelfPlane(nullptr);
    }
}

TEST_F(Wingmen, AWingmanThatCannotBeBuiltLeavesItsSlotEmpty) {
    // Takes away the puppet that the wingmen of plane type 2 need. The player itself must still be
    // built, only with empty slots.
    gx::PuppetStore::Put("friendpl_02", nullptr);
    GSelfPlane* p = MakePlayer(2);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(WingmenOf(p).empty());
    EXPECT_TRUE(rig->Logged("GSelfPlane::AddFriendPlane wingman 0 not made"));
    EXPECT_EQ(GFriendPlane::Create(p, 30, 5, {10, 10}, 0, false), nullptr);
    // Without an owner plane, creation gives null too.
    EXPECT_EQ(GFriendPlane::Create(nullptr, 30, 1, {10, 10}, 0, false), nullptr);
}

}  // namespace
}  // namespace battle_world
