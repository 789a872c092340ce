// The long-lived effects of a battle: the eruption beam and its impact, the support planes with their
// shield, the bomb and the energy aura.
#pragma once

#include <vector>

#include <gx/gx.h>

#include "Effect/GEffectHandle.h"

class GBaseObj;

enum eEffectType {
    EFFECT_ERUPTION_1 = 0,
    EFFECT_ERUPTION_2 = 1,
    EFFECT_ERUPTION_HIT_1 = 2,
    EFFECT_ERUPTION_HIT_2 = 3,
    EFFECT_PLANE_HELP = 4,
    EFFECT_BLAST = 5,
    EFFECT_ENERGY = 6,
};

class GEffect {
  public:
    GEffect() = default;
    virtual ~GEffect();
    virtual void Tick(float dt);

    void setVisible(bool on);
    bool isVisible() const;
    void SetArmObj(GBaseObj* o) { armObj = o; }
    GBaseObj* GetArmObj() const { return armObj; }
    // The beam: stand on the player and reach up to the nearest enemy in its column (or off the top).
    bool AutoScaleAndPosition();

    int GetType() const { return type; }
    void SetType(int t) { type = t; }
    GBaseObj* GetOwner() const { return owner; }
    void SetOwner(GBaseObj* o) { owner = o; }
    gx::Visual* GetNode() const { return node.get(); }
    void SetNode(gx::Visual* n) { node = n; }
    gx::Puppet* GetPuppet() const { return dynamic_cast<gx::Puppet*>(node.get()); }
    gx::Visual* GetAuxNode() const { return auxNode.get(); }
    void SetAuxNode(gx::Visual* n) { auxNode = n; }

    // Set by the manager when the effect is taken out: the walk passes it by and the manager's flush
    // deletes it.
    bool IsFinished() const { return finished; }
    void MarkFinished() { finished = true; }
    // The effect's name in the manager (given when it joins the list).
    GEffectHandle Handle() const { return handle; }
    void SetHandle(GEffectHandle h) { handle = h; }

  protected:
    int type = -1;
    GBaseObj* owner = nullptr;  // not retained; the owner clears itself when it goes
    GBaseObj* armObj = nullptr;
    gx::Ptr<gx::Visual> auxNode;
    gx::Ptr<gx::Visual> node;
    bool finished = false;
    GEffectHandle handle;

  private:
    std::vector<GBaseObj*> candidates;  // reused by every beam frame
};

// The support planes: they rise from the bottom, hold, then climb off the top; their shield destroys
// enemy bullets.
class GPHelpEffect : public GEffect {
  public:
    enum ePhase { ePhaseNew = -1, ePhaseRising = 0, ePhaseHolding = 1, ePhaseClimbing = 2 };
    GPHelpEffect();
    void Tick(float dt) override;
    // True when the world point lies in one of the three shield rectangles around the formation.
    bool CrashByPoint(gx::Pt world) const;

    int GetFrames() const { return frames; }
    int GetDuration() const { return duration; }
    int GetPhase() const { return phase; }
    float GetClimbSpeed() const { return climbSpeed; }
    const gx::Box& GetShield(int i) const { return shield[i < 0 || i > 2 ? 0 : i]; }

  private:
    int frames = 0;
    int duration = 0;
    int holdFrames = 60;
    float climbSpeed = 0;
    int phase = ePhaseNew;
    gx::Box shield[3];
};

// The bomb: its animation's frame events do the work (see the effect manager's listeners).
class GBlastEffect : public GEffect {
  public:
    void Tick(float) override {}
};

// The energy aura: it stays on the player.
class GEnergyEffect : public GEffect {
  public:
    void Tick(float dt) override;
};
