// The Bezier bullet: runs a sampled path, optionally seeks the nearest target, then flies up.
#pragma once

#include <vector>

#include "Bullet/GBaseBullet.h"

class GBezierBullet : public GBaseBullet {
  public:
    static GBezierBullet* Create(const std::string& textureName, GBaseObj* owner, int index);
    void Tick(float dt) override;
    void AddToList() override {}
    void RemoveFromList() override {}
    void ResetForPool() override;

    void AddBezierPath(gx::Pt world);
    void CopyBezierPath(const std::vector<gx::Pt>& path);
    const std::vector<gx::Pt>& GetBezierPath() const { return bezierPath; }
    size_t PathLeft() const { return bezierPath.size() - pathHead; }
    void SetSeek(bool on) { seek = on; }
    bool IsSeek() const { return seek; }
    void EndToRotation();
    void AutoFindArm();
    void AutoPath();
    void CheckCrashArmPlane();

  private:
    friend class GBezierPathRunner;
    std::vector<gx::Pt> bezierPath;
    size_t pathHead = 0;
    bool seek = false;
};

// The second Bezier kind: takes the firing plane's path, hits while on it, leaves along its rotation.
class GBezierBullet2 : public GBaseBullet {
  public:
    static GBezierBullet2* Create(const std::string& textureName, GBaseObj* owner, int index);
    void Tick(float dt) override;
    void AddToList() override {}
    void RemoveFromList() override {}
    void ResetForPool() override;

    void AddBezierPath(gx::Pt world);
    void CopyBezierPath(const std::vector<gx::Pt>& path);
    bool SetBezierPath();
    const std::vector<gx::Pt>& GetBezierPath() const { return bezierPath; }
    size_t PathLeft() const { return bezierPath.size() - pathHead; }
    void EndToRotation();

  private:
    friend class GBezierPathRunner;
    std::vector<gx::Pt> bezierPath;
    size_t pathHead = 0;
};
