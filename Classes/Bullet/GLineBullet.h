// The straight bullet: flies to the aim point its emitter gave it.
#pragma once

#include "Bullet/GBaseBullet.h"

class GLineBullet : public GBaseBullet {
  public:
    GLineBullet() { straight = true; }
    static GLineBullet* Create(const std::string& textureName, GBaseObj* owner, int index);
    void Tick(float dt) override;
    void AddToList() override {}
    void RemoveFromList() override {}
};
