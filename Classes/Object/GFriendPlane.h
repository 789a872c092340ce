// A wingman: flies in a fixed slot of the player's formation with a short delay, fires its own
// emitters and cannot be hit.
#pragma once

#include <vector>

#include "Object/GBaseObj.h"

class GSelfPlane;

enum eFriendPlaneType {
    eFriendPlaneType01 = 1,
    eFriendPlaneType02 = 2,
    eFriendPlaneType03 = 3,
    eFriendPlaneType04 = 4,
};

class GFriendPlane : public GBaseObj {
  public:
    static constexpr int kSlots = 6;
    static gx::Pt SlotOffset(int slot);  // (0, 0) outside 0 … 5
    static const char* ArmatureName(int type);
    // ---- the player's formation: wingmen for its upgrade level, removed, put back in their slots,
    // their emitters stopped
    static void AddFriendPlanes(GSelfPlane* player);
    static void RemoveFriendPlanes(GSelfPlane* player);
    static void ResetFriendPlanes(GSelfPlane* player);
    static void StopFriendBullets(GSelfPlane* player);

    // Null for a type outside 1 … 4, a missing armature or a missing leader.
    static GFriendPlane* Create(GBaseObj* leader, float speed, int type, gx::Pt offset, int slot,
                                bool bezier);
    bool InitData(GBaseObj* leader, float speed, int type, gx::Pt offset, int slot);

    // ---- battle object: a wingman is never hit and never dies
    void Tick(float dt) override;
    bool BeHurted(int, GBaseBullet*) override { return false; }
    bool IsDead() override { return false; }
    void SetState(int) override {}
    int GetState() override { return 0; }
    using GBaseObj::SetCrashSize;
    void SetCrashSize(int) override {}
    void AddToList() override;
    void RemoveFromList() override;
    const std::vector<gx::Pt>* GetBezierPath() override { return bezierPath.empty() ? nullptr : &bezierPath; }

    void SetOffsetPoint(gx::Pt offset);
    void SetResponseTime(int slot);
    void StartResponse();
    void EndResponse() { responding = false; }
    void InitBezierPath(int slot);
    void ResetPosition(gx::Pt leaderWorld);
    // Creates this wingman's emitters for its slot (the pattern follows the player's plane type).
    void AddBulletUnion(GSelfPlane* player, int slot);
    // Removes its bullets at once, its emitters and its name from other bullets.
    void StopAllBullet();

    gx::Pt GetOffset() const { return offset; }
    int GetResponseDelay() const { return responseDelay; }
    int GetResponseCountdown() const { return responseCountdown; }
    bool IsResponding() const { return responding; }
    GBaseObj* GetLeader() const { return leader; }
    void SetLeader(GBaseObj* l) { leader = l; }
    int GetFriendType() const { return friendType; }

  private:
    float moveSpeed = 30;
    int friendType = 0;
    GBaseObj* leader = nullptr;
    gx::Pt offset;
    int responseDelay = 0;
    int responseCountdown = 0;
    bool responding = false;
    bool bezierMode = false;
    std::vector<gx::Pt> bezierPath;
};
