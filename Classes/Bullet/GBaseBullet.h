// What every bullet has: display node, owner, target, speed, damage, aim point; flight, hits, dying.
#pragma once

#include <string>

#include <gx/gx.h>

class GBaseObj;
class GBulletManager;
class GObjManager;

enum eBulletNodeKind {
    eBulletNodeNone = 0,
    eBulletNodeSprite = 1,
    eBulletNodeParticle = 2,
    eBulletNodeArmature = 3
};

// Aligned to a cache line: in the pools the fields read every frame (the first 64 bytes) never straddle two.
class alignas(64) GBaseBullet {
  public:
    // Bullets are made in pool blocks and reused; the name keeps room for any shot's texture name, so a
    // first use of a pooled bullet allocates nothing for it.
    GBaseBullet() { textureName.reserve(kNameRoom); }
    static constexpr size_t kNameRoom = 64;
    GBaseBullet(const GBaseBullet&) = delete;
    GBaseBullet& operator=(const GBaseBullet&) = delete;
    virtual ~GBaseBullet();

    virtual void Tick(float dt);
    virtual void AddToList() = 0;
    virtual void RemoveFromList() = 0;
    virtual void SetTextureNode(gx::Visual* node);
    virtual gx::Visual* GetTextureNode();
    virtual void RemoveTextureNode();
    virtual void SetAtk(int a) { atk = a; }
    virtual int GetAtk() { return atk; }
    virtual void MakeHurt(gx::Pt world, GBaseObj* target);

    void SetDieOut(bool on);
    bool IsDieOut() const { return dieOut; }
    void SetOwner(GBaseObj* o);
    GBaseObj* GetOwner() const { return owner; }
    void SetArmPlane(GBaseObj* o) { armPlane = o; }
    GBaseObj* GetArmPlane() const { return armPlane; }
    int GetZorderByOwner() const;
    bool ReqReleased();
    void CheckCrash();
    // The same two with the world position already known (one transform per bullet and frame).
    bool ReqReleasedAt(gx::Pt world) const;
    void CheckCrashAt(gx::Pt world);
    bool BeWithstandByPlaneHelp(gx::Pt world);
    // True for a kind whose frame is the plain flight (no curve, no tail): the registry's walk calls
    // FlyStraight for it, the same steps as Tick without the virtual call (the beam's pieces still go
    // through Tick).
    bool IsStraight() const { return straight; }
    void FlyStraight(GBulletManager* bm, GObjManager* om, float dt);
    void AddDisappearParticle(gx::Pt world);

    void SetNextPoint(gx::Pt p) { nextPoint = p; }
    gx::Pt GetNextPoint() const { return nextPoint; }
    void SetSpeed(float s) { speed = s; }
    float GetSpeed() const { return speed; }
    void SetAccel(float a, int frames) {
        accel = a;
        accelFrames = frames;
    }
    float GetAccel() const { return accel; }
    int GetAccelFrames() const { return accelFrames; }
    int GetCrashType() const { return crashType; }
    const std::string& GetTextureName() const { return textureName; }
    int GetIndex() const { return index; }
    void SetIndex(int i) { index = i; }
    void SetOffset(gx::Pt p) { offset = p; }
    gx::Pt GetOffset() const { return offset; }
    void SetSpinning(bool on) { spinning = on; }
    bool IsSpinning() const { return spinning; }
    eBulletNodeKind GetNodeKind() const { return nodeKind; }
    // Removed at once while the registry walks its list: erased (node and all) right after the walk.
    void SetPurge(bool on) { purge = on; }
    bool IsPurge() const { return purge; }
    // The world position of the node (through the cached transform of its parent during a registry pass).
    gx::Pt WorldPos() const;

    // ---- building the display node (Create of each kind)
    bool SetBulletSprite(gx::Picture* sprite);
    bool SetBulletParticle(gx::Sparks* sparks);
    bool SetBulletArmature(gx::Puppet* armature, int movement);
    // The last step of every Create: name, AddToList, registration.
    void FinishCreate(const std::string& name);
    // Back to a blank state for reuse from the pool (the sprite node is kept).
    virtual void ResetForPool();
    gx::Picture* PooledSprite() const { return pooledSprite.get(); }
    void KeepSprite(gx::Picture* p) { pooledSprite = p; }

  protected:
    // The registry flies the straight bullets from its own arrays and runs their hit test itself.
    friend class GBulletManager;

    // The steps shared by Tick/FlyStraight and CheckCrashAt/FlyStraight, with the registries passed in.
    void FlyAndCrash(GBulletManager* bm, GObjManager* om);
    void CrashAt(gx::Pt world, GBulletManager* bm, GObjManager* om);
    // One frame of the straight flight towards nextPoint.
    void MoveToNextPoint();
    void MoveTowards(gx::Pt target);
    // The body of MoveTowards, inline for the per-frame walk.
    void MoveNodeTowards(gx::Pt t) {
        gx::Pt p = textureNode->Pos();
        if (p == t) return;
        gx::Pt d = t - p;
        float len = d.Len();
        textureNode->SetPos(len <= speed ? t : p + d * (speed / len));
    }

    // The fields read every frame come first (one cache line for the walk).
    gx::Pt nextPoint{-1000, -1000};
    float speed = 0;
    float accel = 0;
    int accelFrames = 0;
    int crashType = 0;
    int index = 0;
    bool dieOut = false;
    bool purge = false;
    bool spinning = false;
    bool straight = false;  // the kind's frame is the plain flight below (the registry's walk runs it inline)
    eBulletNodeKind nodeKind = eBulletNodeNone;
    gx::Visual* textureNode = nullptr;
    gx::Visual* parentNode = nullptr;  // where the node was installed (the walk reads no node parent)
    GBaseObj* owner = nullptr;
    GBaseObj* armPlane = nullptr;
    gx::Pt offset;
    int atk = 0;
    std::string textureName;
    gx::Ptr<gx::Picture> pooledSprite;  // kept across reuse so that no sprite is allocated per bullet
    gx::Ptr<gx::Visual> holdNode;       // keeps the node alive while the bullet uses it
    int flightSlot = -1;                // the registry's slot while the bullet is listed
};
