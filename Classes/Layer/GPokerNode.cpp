/*
 * Builds a card from two faces stacked at one centre and turns it over once. The back gives the
 * card its size and runs the whole animation, including the steps aimed at the front.
 */
#include "Layer/GPokerNode.h"

#include "gx/runner.h"

GPokerNode* GPokerNode::Create(gx::Visual* front, gx::Visual* back) {
    if (!front || !back) return nullptr;
    auto* n = gx::Make<GPokerNode>();
    if (n && !n->InitWithNode(front, back)) return nullptr;
    return n;
}

bool GPokerNode::InitWithNode(gx::Visual* f, gx::Visual* b) {
    if (!f || !b) return false;
    front = f;
    back = b;
    SetExtent(b->Size());
    const gx::Pt centre{b->Size().w / 2, b->Size().h / 2};
    front->SetShown(false);
    front->SetPos(centre);
    back->SetPos(centre);
    Attach(front);
    Attach(back);
    return true;
}

void GPokerNode::AddNodeToFront(gx::Visual* node, gx::Pt at) {
    if (!front || !node) return;
    front->Attach(node);
    node->SetPos(at);
}

void GPokerNode::AddNodeToBack(gx::Visual* node, gx::Pt at) {
    if (!back || !node) return;
    back->Attach(node);
    node->SetPos(at);
}

void GPokerNode::Open(float duration, float delay, std::function<void()> done) {
    if (opened) return;
    if (!front || !back) {
        gx::Log("####### GPokerNode::Open error!!! ########");
        return;
    }
    front->StopTweens();
    back->StopTweens();
    front->SetShown(false);
    // Each face gets half the duration: for 0.6 seconds the back turns edge-on in 0.3 and hides,
    // then the front swings from 90 degrees to flat in 0.3.
    std::vector<gx::Tween*> steps{
        gx::tw::Reveal(),
        gx::tw::Turn3D(duration / 2, 1, 0, 0, -90, 0, 0),
        gx::tw::Conceal(),
        gx::tw::On(front, gx::tw::Reveal()),
        gx::tw::On(front, gx::tw::Turn3D(duration / 2, 1, 0, 90, -90, 0, 0)),
    };
    if (done) {
        steps.push_back(gx::tw::Wait(delay));
        steps.push_back(gx::tw::Call(std::move(done)));
    }
    back->StartTween(gx::tw::Chain(steps));
    // Set as soon as the turn starts, so a second call during the animation is ignored.
    opened = true;
}
