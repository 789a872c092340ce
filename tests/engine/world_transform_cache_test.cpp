// Cached world transforms: whatever moves, turns, scales, re-parents, detaches or re-attaches in a tree,
// every node's cached world matrix equals one computed afresh from the root down.
#include <random>
#include <vector>

#include "core_fixture.h"
#include "gx/ui.h"

namespace {

using coretest::CoreTest;
using gx::Affine;
using gx::Pt;
using gx::Visual;

// A fresh node of the same kind with the same properties: its local matrix is computed from nothing.
Affine FreshLocal(const Visual* v) {
    gx::Ptr<Visual> copy;
    if (dynamic_cast<const gx::Control*>(v))
        copy = gx::Ptr<Visual>(gx::Pane::Create());
    else
        copy = gx::Ptr<Visual>(gx::Make<Visual>());
    copy->SetPos(v->Pos());
    copy->SetAnchor(v->Anchor());
    copy->SetScaleX(v->ScaleX());
    copy->SetScaleY(v->ScaleY());
    copy->SetAngle(v->Angle());
    copy->SetExtent(v->Size());
    copy->SetTurnSquash(v->TurnSquash());
    return copy->LocalToParent();
}

// Root first, as a drawing walk multiplies them.
Affine FreshWorld(const Visual* v) {
    Affine local = FreshLocal(v);
    return v->Parent() ? FreshWorld(v->Parent()) * local : local;
}

void ExpectSame(const Affine& got, const Affine& want, const std::string& what) {
    EXPECT_EQ(got.a, want.a) << what;
    EXPECT_EQ(got.b, want.b) << what;
    EXPECT_EQ(got.c, want.c) << what;
    EXPECT_EQ(got.d, want.d) << what;
    EXPECT_EQ(got.tx, want.tx) << what;
    EXPECT_EQ(got.ty, want.ty) << what;
}

bool IsBelow(const Visual* v, const Visual* ancestor) {
    for (const Visual* p = v; p; p = p->Parent())
        if (p == ancestor) return true;
    return false;
}

class WorldTransformCache : public CoreTest {};

TEST_F(WorldTransformCache, RandomEditsOfATreeMatchAFreshComputation) {
    std::mt19937 rng(20270102);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto pick = [&](size_t n) {
        return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, n - 1)(rng));
    };

    // Plain nodes, controls (their children sit on the anchor point) and scrollers (an inner pane moved
    // by dragging), all kept alive by the test so detached subtrees can come back.
    std::vector<gx::Ptr<Visual>> nodes;
    std::vector<gx::Scroller*> scrollers;
    for (int i = 0; i < 40; ++i) {
        Visual* v = nullptr;
        if (i % 7 == 3) {
            auto* s = gx::Scroller::Create();
            s->SetExtent({uni(50, 200), uni(50, 200)});
            s->SetInnerSize({uni(100, 400), uni(200, 800)});
            scrollers.push_back(s);
            v = s;
        } else if (i % 3 == 1) {
            v = gx::Pane::Create();
        } else {
            v = gx::Make<Visual>();
        }
        nodes.emplace_back(v);
        Visual* parent = i == 0 || pick(4) == 0 ? static_cast<Visual*>(stage) : nodes[pick(i)].get();
        parent->Attach(v, static_cast<int>(pick(3)));
    }
    // The scrollers' inner panes are nodes of the tree too.
    std::vector<Visual*> all;
    for (auto& n : nodes) all.push_back(n.get());
    for (auto* s : scrollers) all.push_back(s->Inner());
    all.push_back(stage);

    for (int round = 0; round < 300; ++round) {
        // A few edits of random kinds on random nodes.
        for (int e = 0, edits = 1 + static_cast<int>(pick(6)); e < edits; ++e) {
            Visual* v = nodes[pick(nodes.size())].get();
            switch (pick(11)) {
                case 0:
                    v->SetPos({uni(-300, 300), uni(-300, 300)});
                    break;
                case 1:
                    v->SetAnchor({uni(0, 1), uni(0, 1)});
                    break;
                case 2:
                    v->SetScale(uni(0.2f, 3));
                    break;
                case 3:
                    v->SetScaleX(uni(-2, 2));
                    break;
                case 4:
                    v->SetAngle(pick(4) == 0 ? 0.f : uni(-720, 720));
                    break;
                case 5:
                    v->SetExtent({uni(0, 300), uni(0, 300)});
                    break;
                case 6:
                    v->SetTurnSquash(uni(0, 1));
                    break;
                case 7: {  // re-parent anywhere that is not below itself, or onto the stage
                    Visual* to = pick(5) == 0 ? static_cast<Visual*>(stage) : nodes[pick(nodes.size())].get();
                    if (IsBelow(to, v)) break;
                    gx::Ptr<Visual> keep(v);
                    v->Detach(false);
                    to->Attach(v, static_cast<int>(pick(3)));
                    break;
                }
                case 8:  // detach: the subtree is queried on its own, then comes back in a later round
                    v->Detach(false);
                    break;
                case 9: {  // a detached node goes back under a random node
                    if (v->Parent()) break;
                    Visual* to = nodes[pick(nodes.size())].get();
                    if (!IsBelow(to, v)) to->Attach(v);
                    break;
                }
                case 10: {
                    if (scrollers.empty()) break;
                    gx::Scroller* s = scrollers[pick(scrollers.size())];
                    if (pick(2))
                        s->DragBy(uni(-80, 80));
                    else
                        s->SetInnerPos({uni(-50, 50), uni(-400, 100)});
                    break;
                }
            }
        }
        // Warm part of the caches in a random order (a child before its parent too), so the check
        // below meets every mix of fresh and stale entries.
        for (int q = 0; q < 10; ++q) (void)all[pick(all.size())]->LocalToWorld();
        for (size_t i = 0; i < all.size(); ++i) {
            const Visual* v = all[i];
            std::string what = "round " + std::to_string(round) + ", node " + std::to_string(i);
            ExpectSame(v->LocalToWorld(), FreshWorld(v), what);
            ExpectSame(v->LocalToParent(), FreshLocal(v), what + " (local)");
        }
        if (HasFailure()) return;
    }
}

// A kid whose parent is destroyed becomes a root; attached to a new parent (possibly at the same
// address) it follows that parent.
TEST_F(WorldTransformCache, KidOutlivingItsParentFollowsTheNextOne) {
    gx::Ptr<Visual> kid(gx::Make<Visual>());
    kid->SetPos({5, 7});
    for (int i = 0; i < 3; ++i) {
        Visual* parent = gx::Make<Visual>();
        parent->SetPos({100.f * (i + 1), 10});
        parent->SetAngle(30.f * i);
        stage->Attach(parent);
        parent->Attach(kid.get());
        ExpectSame(kid->LocalToWorld(), FreshWorld(kid.get()), "attached " + std::to_string(i));
        stage->DetachKid(parent);
        gx::DeferPool::Drain();  // the parent's last reference goes: the kid has no parent from now on
        ASSERT_EQ(kid->Parent(), nullptr);
        ExpectSame(kid->LocalToWorld(), FreshWorld(kid.get()), "orphaned " + std::to_string(i));
    }
}

// What reads the world transform (hit tests, world positions and boxes) sees a move at once.
TEST_F(WorldTransformCache, HitTestsAndWorldPositionsFollowAMoveOfAnAncestor) {
    auto* outer = gx::Pane::Create();
    auto* button = gx::Pane::Create();
    outer->SetExtent({200, 200});
    outer->SetAnchor({0.5f, 0.5f});
    outer->SetPos({240, 400});
    button->SetExtent({20, 20});
    button->SetAnchor({0.5f, 0.5f});
    stage->Attach(outer);
    outer->Attach(button);
    EXPECT_TRUE(button->HitTest({240, 400}));
    EXPECT_EQ(button->WorldPos().x, 240);
    outer->SetPos({100, 100});
    EXPECT_FALSE(button->HitTest({240, 400}));
    EXPECT_TRUE(button->HitTest({100, 100}));
    EXPECT_EQ(button->WorldPos().y, 100);
    outer->SetTurnSquash(0.5f);  // halves the width in world space
    EXPECT_FLOAT_EQ(button->WorldBox().w, 10);
    EXPECT_FALSE(button->HitTest({107, 100}));
}

}  // namespace
