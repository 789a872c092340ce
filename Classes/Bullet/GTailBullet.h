// The homing missile: a short launch curve, then it chases a target.
#pragma once

#include <vector>

#include "Bullet/GBaseBullet.h"

class GTailBullet : public GBaseBullet {
  public:
    static GTailBullet* Create(const std::string& textureName, GBaseObj* owner, int index);
    void Tick(float dt) override;
    void AddToList() override {}
    void RemoveFromList() override {}
    void MakeHurt(gx::Pt world, GBaseObj* target) override;
    void ResetForPool() override;

    void AddToCurvePath(gx::Pt p);
    const std::vector<gx::Pt>& GetCurvePath() const { return curvePath; }
    bool AutoCurvePath();
    bool CanAutoTail(gx::Pt world) const;
    bool AutoFindArmObj();

  private:
    std::vector<gx::Pt> curvePath;
    size_t curveHead = 0;  // first point not yet reached
};

// The aim point beyond T on the line from W through T, two screen heights past T vertically. False for
// W == T (the old aim point stays). A horizontal line gives a far point on the correct side.
bool AimBeyond(gx::Pt w, gx::Pt t, float screenH, gx::Pt& out);
