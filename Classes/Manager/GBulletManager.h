// The bullet registry: all emitters and live bullets of the battle, the dead list, the three parents.
#pragma once

#include <algorithm>
#include <cstdint>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gx/gx.h>
#include <gx/staggered.h>

#include "Bullet/GBaseBullet.h"
#include "Bullet/GBulletUnion.h"
#include "Manager/GGameManager.h"
#include "Object/GBaseObj.h"

struct sBltUnionTemplateData;
class GBaseObj;
class GLineBullet;
class GTailBullet;
class GBezierBullet;
class GBezierBullet2;

enum eBulletType {
    BULLET_TYPE_LINE = 1,
    BULLET_TYPE_TAIL = 2,
    BULLET_TYPE_BEZIER = 3,
    BULLET_TYPE_BEZIER2 = 4,
};

enum eBulletIndex {
    BULLET_11 = 1,
    BULLET_12,
    BULLET_13,
    BULLET_21,
    BULLET_22,
    BULLET_23,
    BULLET_24,
    BULLET_25,
    BULLET_26,
    BULLET_31,
    BULLET_32,
    BULLET_33,
    BULLET_34,
    BULLET_41,
    BULLET_42,
    BULLET_43,
    BULLET_44,
    BULLET_101,
    BULLET_102,
    BULLET_103,
    BULLET_104,
    BULLET_105,
    BULLET_106,
    BULLET_107,
    BULLET_108,
    BULLET_109,
    BULLET_110,
    BULLET_111,
    BULLET_112,
    BULLET_113,
    BULLET_114,
    BULLET_PTL_01,
    BULLET_PTL_02,
    PL_01_ERUPTION_11,
    PL_02_ERUPTION_11,
    PL_ERUPTION_01,
    PL_ERUPTION_02,
    ANI_BULLET_TAILING,
    BULLET_INDEX_ALL,
};

// Asset name of a bullet index ("Bullet_11.png" …); "" outside 1..38.
const std::string& GetBulletTextureName(int index);
// The launch-curve table: row 0..5, point 0..4.
gx::Pt GetBulletCurvePoint(int row, int i);

class GBulletManager : public gx::Counted, public GBattleTickable {
  public:
    static constexpr int kTeardownOrder = eTeardownBulletManager;
    static constexpr size_t kUnionsMadeAhead = 128;  // emitters parked before the first battle
    static constexpr size_t kCandidatesAhead = 128;  // planes a hit-test list holds without growing
    static constexpr size_t kBulletsAhead =
        4096;  // live bullets the lists and flight arrays hold without growing
    GBulletManager();
    ~GBulletManager() override;
    void Tick(float dt) override;

    GBulletUnion* CreateBulletUnion(GBaseObj* owner, int type, int index, float speed, int atk, gx::Pt offset,
                                    float startAngle, int interval, int count, int delay, gx::Pt stepOffset,
                                    float angleStep, float speedStep, int burstGap, bool spin, float accel,
                                    int accelFrames);
    // The whole contract between a template row and an emitter (damage 100).
    GBulletUnion* CreateBulletUnionByTemplate(GBaseObj* owner, const sBltUnionTemplateData& row);
    void AddToBulletUnionList(GBulletUnion* u);
    void RemoveFromBulletUnionList(GBaseObj* owner);
    void AddToBulletList(GBaseBullet* b);
    bool RemoveFromBulletList(GBaseBullet* b);
    bool RemoveFromBulletList(GBaseObj* owner, int index, bool immediate);
    void AddToBulletDeadList(GBaseBullet* b);
    void ClearBulletDeadList(bool removeNodes);
    void CleanBulletDeadListAtFirst();
    void RemoveOwnerFromBulletList(GBaseObj* obj);
    void RemoveArmObjFromBulletList(GBaseObj* obj);
    void TransformEnemyBulletToGem();
    gx::Visual* GetBulletPatent(int index) const;
    void SetStopBullet(bool stop);
    bool IsStopBullet() const { return stopped; }
    void Init() {}
    void Release();
    void Reset() override;

    void SetBulletParents(gx::Visual* sprite, gx::Visual* particle, gx::Visual* node);
    gx::Visual* GetSpriteParent() const { return spriteParent; }
    gx::Visual* GetParticleParent() const { return particleParent; }
    gx::Visual* GetNodeParent() const { return nodeParent; }
    const std::vector<GBulletUnion*>& GetUnionList() const { return unionList; }
    size_t ParkedUnionCount() const { return freeUnions.size(); }
    const std::vector<GBaseBullet*>& GetBulletList() const { return bulletList; }
    const std::vector<GBaseBullet*>& GetDeadList() const { return deadList; }
    int GetTickCount() const { return tickCount; }

    // ---- pools (no allocation per bullet once warm)
    GLineBullet* TakeLineBullet();
    GTailBullet* TakeTailBullet();
    GBezierBullet* TakeBezierBullet();
    GBezierBullet2* TakeBezierBullet2();
    void GiveBack(GBaseBullet* b);  // destroys the bullet's use: the object returns to its pool
    size_t PooledCount() const;
    // The nodes of animated and spark bullets, kept by asset name once made and taken again when they
    // have left the stage (no node made per shot once warm); null when the asset is missing.
    gx::Puppet* TakePuppet(const std::string& name);
    gx::Sparks* TakeSparks(const std::string& name);

    // ---- hit testing during a pass: candidates cached per mask, parents' transforms cached
    struct Candidate {
        GBaseObj* obj;
        gx::Box box;
    };
    const std::vector<Candidate>& Candidates(int mask);
    // A grid over the boxes of one candidate list, built with it: a point looks only at the boxes of
    // its cell, in the list's order, so the first box that holds it is the one a walk over the whole
    // list would find, and the work per bullet stays small however many planes there are.
    class CandidateGrid {
      public:
        void Build(const std::vector<Candidate>& list);
        void Reserve(size_t boxes);  // room for the cells and for `boxes` boxes of a few cells each
        // The first candidate (in list order) whose box holds w and whose plane is alive; null if none.
        const Candidate* FirstHolding(const std::vector<Candidate>& list, gx::Pt w) const {
            if (!((int(w.x >= x0_) & int(w.x <= x1_) & int(w.y >= y0_) & int(w.y <= y1_)) != 0))
                return nullptr;
            const int cell = CellY(w.y) * nx_ + CellX(w.x);
            for (uint32_t k = start_[cell], end = start_[cell + 1]; k < end; ++k) {
                const Candidate& c = list[items_[k]];
                if (c.box.Contains(w) && !c.obj->IsDead()) return &c;
            }
            return nullptr;
        }

        // The hull of the boxes: x0, y0, x1, y1 (empty: x0 > x1).
        void Hull(float out[4]) const { out[0] = x0_, out[1] = y0_, out[2] = x1_, out[3] = y1_; }
        // Whether w lies in the hull of the boxes (no box holds a point outside it).
        bool InHull(gx::Pt w) const {
            return (int(w.x >= x0_) & int(w.x <= x1_) & int(w.y >= y0_) & int(w.y <= y1_)) != 0;
        }

      private:
        int CellX(float x) const { return std::min(nx_ - 1, static_cast<int>((x - x0_) * invW_)); }
        int CellY(float y) const { return std::min(ny_ - 1, static_cast<int>((y - y0_) * invH_)); }
        float x0_ = 1, y0_ = 1, x1_ = 0, y1_ = 0;  // the hull of the boxes (edges included); empty at first
        float invW_ = 0, invH_ = 0;
        int nx_ = 1, ny_ = 1;
        std::vector<uint32_t> start_{0, 0};  // per cell, where its boxes begin in items_
        std::vector<uint32_t> items_;        // candidate indices, ascending within a cell
        std::vector<uint32_t> fill_;
    };
    // The first candidate of the list Candidates(mask) last returned whose box holds w and whose plane is
    // alive, in list order; null if none. The two lists every bullet asks for (the player; enemies and
    // bosses) go through their grid, any other through the list itself.
    const Candidate* FirstHolding(int mask, const std::vector<Candidate>& list, gx::Pt w) const {
        if (mask == 1) return grid1.FirstHolding(list, w);
        if (mask == 12) return grid12.FirstHolding(list, w);
        for (const Candidate& c : list)
            if (c.box.Contains(w) && !(c.box.w == 0 && c.box.h == 0) && !c.obj->IsDead()) return &c;
        return nullptr;
    }
    // False only when no box of the mask's list can hold w (w outside the hull of a cached grid): the
    // hit test would find nothing.
    bool MayHold(int mask, gx::Pt w, unsigned objListVersion) const {
        if (!passCache || cacheVersion != objListVersion) return true;
        if (mask == 1) return !cand1Valid || grid1.InHull(w);
        if (mask == 12) return !cand12Valid || grid12.InHull(w);
        return true;
    }
    // What Candidates(mask) returns without building anything: the cached list while it is valid for the
    // object registry's list version, else null.
    const std::vector<Candidate>* CachedCandidates(int mask, unsigned objListVersion) const {
        if (!passCache || cacheVersion != objListVersion) return nullptr;
        if (mask == 1) return cand1Valid ? &cand1 : nullptr;
        if (mask == 12) return cand12Valid ? &cand12 : nullptr;
        return nullptr;
    }
    gx::Pt WorldOf(const gx::Visual* node) const;
    // A local point of a bullet parent in world space (cached transforms during the pass).
    gx::Pt WorldIn(const gx::Visual* parent, gx::Pt local) const {
        if (passCache)
            for (const auto& x : xf)
                if (x.node == parent) return x.toWorld.Apply(local);
        return parent ? parent->ToWorld(local) : local;
    }
    // The keep rectangle of the play field (the missile animation's own when asked).
    gx::Box KeepBox(bool tailing) const {
        if (passCache) return tailing ? keepTailing : keep;
        gx::Extent v = gx::Runner::Get().VisibleSize();
        return tailing ? gx::Box{0, 0, 3 * v.w, 3 * v.h} : gx::Box{-400, -200, v.w + 800, v.h + 400};
    }
    // The cached transforms are stale once the battle root moves (the shake).
    void InvalidatePassCache();
    gx::Pt LocalIn(gx::Visual* parent, gx::Pt world) const;

  private:
    // The walk of Tick in progress: what was marked on it for the flush that ends it.
    struct Walk {
        bool unionsMarked = false;   // an emitter was marked removed
        bool bulletsPurged = false;  // a bullet was marked to go at once, node and all
    };
    void DestroyBullet(GBaseBullet* b, bool removeNode);
    void Flush(const Walk& done);

    // The bullets' frame state in arrays, by a slot each bullet keeps while it is listed (bulletList
    // holds the order; listSlots the slot of each entry). A straight bullet flies its first frame through
    // its own code; from then on the registry moves it here in one loop, keeps and hit-tests it where the
    // list's walk reaches it, and writes its node once a frame. Every listed bullet's dying flag and hit
    // mask are mirrored here, so the walk reads no bullet that neither dies nor comes near a box.
    enum eFlight : uint8_t {
        eFlightFree = 0,    // the slot holds no bullet
        eFlightNew = 1,     // not looked at yet
        eFlightArrays = 2,  // flies from the arrays
        eFlightOwn = 3,     // flies through its own code (curves, tails, the beam's pieces)
    };
    // The arrays the flight loops walk in step, each in a lane of its own (no 4K aliasing between them).
    template <class T, size_t Lane>
    using FlightArray = gx::StaggeredArray<T, Lane>;
    struct Flights {
        // The node's position and the aim, in the parent's space.
        FlightArray<float, 0> x;
        FlightArray<float, 1> y;
        FlightArray<float, 2> aimX;
        FlightArray<float, 3> aimY;
        FlightArray<float, 4> speed;
        std::vector<float> accel;
        std::vector<int> accelFrames;
        std::vector<const gx::Visual*> parent;
        FlightArray<int32_t, 5> mode;  // eFlightMode
        FlightArray<int32_t, 6> look;  // this frame's tests want a closer look
        std::vector<gx::Visual*> node;
        std::vector<GBaseBullet*> bullet;
        FlightArray<int32_t, 7> crashType;
        std::vector<uint8_t> kind;     // eFlight
        std::vector<uint8_t> out;      // the bullet's dying flag
        std::vector<uint8_t> tailing;  // kept in the missile animation's rectangle
        std::vector<uint32_t> free;
        uint32_t Take(GBaseBullet* b);
        void Give(uint32_t slot);
        void Clear();
        void Reserve(size_t n);
        template <class F>
        void EachArray(F f) {
            f(x), f(y), f(aimX), f(aimY), f(speed), f(accel), f(accelFrames), f(parent), f(mode), f(look);
            f(node), f(bullet), f(crashType), f(kind), f(out), f(tailing);
        }
    };
    // Keeps the bullets for which keep(b) holds, in order; the others' slots are freed.
    template <class Keep>
    void KeepBullets(Keep keep) {
        size_t w = 0;
        for (size_t r = 0; r < bulletList.size(); ++r) {
            GBaseBullet* b = bulletList[r];
            const uint32_t slot = listSlots[r];
            if (!keep(b)) {
                flights.Give(slot);
                continue;
            }
            bulletList[w] = b;
            listSlots[w] = slot;
            ++w;
        }
        bulletList.resize(w);
        listSlots.resize(w);
    }
    // After the walk: the nodes of the bullets flown from the arrays get their positions; a bullet new to
    // the list since is taken into the arrays when it flies straight.
    void WriteFlights();
    int32_t ModeOf(uint32_t slot) const;

  public:
    // Called by a listed bullet when its dying flag or hit mask changes.
    void NoteDieOut(int slot, bool on) { flights.out[slot] = on; }
    void NoteCrashType(int slot, int mask) { flights.crashType[slot] = mask; }

  private:
    void RefreshPassCache();

    std::vector<GBulletUnion*> unionList;
    // Removed emitters, made like new and taken again by CreateBulletUnion (none made per spawn once warm).
    std::vector<GBulletUnion*> freeUnions;
    void ParkUnion(GBulletUnion* u);
    std::vector<GBaseBullet*> bulletList;
    std::vector<uint32_t> listSlots;  // the flight slot of each entry of bulletList
    Flights flights;
    std::vector<GBaseBullet*> deadList;
    bool stopped = false;
    gx::Visual* spriteParent = nullptr;
    gx::Visual* particleParent = nullptr;
    gx::Visual* nodeParent = nullptr;
    int tickCount = 0;

    Walk* walk = nullptr;  // set only while Tick walks its lists

    std::vector<GLineBullet*> freeLine;
    std::vector<GTailBullet*> freeTail;
    std::vector<GBezierBullet*> freeBezier;
    std::vector<GBezierBullet2*> freeBezier2;
    std::vector<std::unique_ptr<GLineBullet[]>> lineBlocks;
    std::vector<std::unique_ptr<GTailBullet[]>> tailBlocks;
    std::vector<std::unique_ptr<GBezierBullet[]>> bezierBlocks;
    std::vector<std::unique_ptr<GBezierBullet2[]>> bezier2Blocks;

    template <class T>
    using Shelves = std::map<std::string, std::vector<gx::Ptr<T>>, std::less<>>;
    Shelves<gx::Puppet> puppetShelves;  // a node is free again once only its shelf holds it
    Shelves<gx::Sparks> sparkShelves;
    uint64_t sparksGeneration = 0;  // the assets' generation the spark shelves were made in

    bool passCache = false;
    unsigned passEpoch = 0;  // grows whenever the pass cache is refreshed or a candidate list made
    unsigned cacheVersion = ~0u;
    std::vector<Candidate> cand1, cand12, candOther;
    CandidateGrid grid1, grid12;
    std::vector<GBaseObj*> scratch;
    bool cand1Valid = false, cand12Valid = false;
    struct ParentXf {
        const gx::Visual* node;
        gx::Affine toWorld;
        gx::Affine toLocal;
    };
    ParentXf xf[3] = {};
    gx::Box keep, keepTailing;
};
