// A two-faced card that turns over in 3-D: the back turns away, then the front turns in.
#pragma once

#include <functional>

#include "gx/node.h"

class GPokerNode : public gx::Visual {
  public:
    // Null when either face is missing.
    static GPokerNode* Create(gx::Visual* front, gx::Visual* back);
    bool InitWithNode(gx::Visual* front, gx::Visual* back);

    void AddNodeToFront(gx::Visual* node, gx::Pt at);
    void AddNodeToBack(gx::Visual* node, gx::Pt at);
    // Turns the card once; the callback runs `delay` seconds after the front is fully shown.
    void Open(float duration, float delay, std::function<void()> done = {});

    bool IsOpened() const { return opened; }
    gx::Visual* GetFront() const { return front; }
    gx::Visual* GetBack() const { return back; }

  private:
    gx::Visual* front = nullptr;  // children of this node
    gx::Visual* back = nullptr;
    bool opened = false;
};
