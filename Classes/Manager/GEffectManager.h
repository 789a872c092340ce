// The battle's effects: creation from the effect assets, the per-frame walk, the bomb, energy,
// lock-on and banner listeners, the hit sparks.
#pragma once

#include <memory>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gx/gx.h>

#include "Common/GSingleton.h"
#include "Effect/GEffect.h"
#include "Manager/GGameManager.h"

class GBaseObj;

// Banners of the "Prompt" animation.
enum ePromptAniIndex {
    ePromptAniLevelUp = 0,
    ePromptAniEruption = 1,
};

class GEffectManager : public gx::Counted, public GBattleTickable {
  public:
    static constexpr int kTeardownOrder = eTeardownEffectManager;
    static const char* AssetOf(int type);  // null outside 0 … 6
    // An effect named elsewhere (the player's effect slots) is answered only while its handle still
    // resolves: null or false for a stale one, or when there is no effect manager.
    static gx::Visual* NodeOf(GEffectHandle e);
    static GBaseObj* TargetOf(GEffectHandle e);                 // the beam's current target
    static bool ShieldContains(GEffectHandle e, gx::Pt world);  // the wingman shield holds that point
    static void ListenEnergyOf(GEffectHandle e);                // the energy effect's listeners

    GEffectManager();
    ~GEffectManager() override;

    // ---- creation (null for an unknown type, a missing parent, asset or owner)
    GEffect* AddEffect(int type, GBaseObj* owner);
    GEffect* AddEffectSprite(int type, GBaseObj* owner, const std::string& asset);
    GEffect* AddArmatureEffect(int type, GBaseObj* owner, const std::string& asset);

    // ---- the list
    void Tick(float dt) override;
    void RemoveArmObjFromList(GBaseObj* obj);
    // A plane that goes away: no effect names it as owner any more.
    void RemoveOwnerFromList(GBaseObj* obj);
    void RemoveFromListAndCleanUp(GEffect* e);
    void RemoveFromListAndCleanUp(gx::Visual* node);  // the node is left to the caller
    void RemoveFromEffectList(GEffect* e);
    void AddToEffectList(GEffect* e);
    // In list order; an effect taken out since the last tick may still stand in it, finished (or as a
    // null entry), until the tick's flush deletes it.
    const std::vector<GEffect*>& GetEffects() const { return effects; }
    // The listed effect a handle names; null once it was taken out (its slot may since name another).
    GEffect* Resolve(GEffectHandle h) const;
    GEffect* GetBlastEffect() const { return blastEffect; }

    // ---- one-shot displays
    // A spark system of the particle file "<name>.plist" at a world point (a little jitter), removed when it
    // is done. Systems are kept per name once made and reused when they have left the stage.
    void CreateParticle(std::string_view name, gx::Pt world);
    gx::Visual* CreatePrompt(int promptIndex);
    // A lock-on marker for an enemy, listened to and not yet attached: markers are kept once made and taken
    // again, made like new, when they have left their plane; null when the animation is missing.
    gx::Puppet* TakeAimMarker();

    // ---- animation listeners
    void ListenBlast(gx::Puppet* bomb);        // the bomb's movement and frame events
    void ListenEnergy(gx::Puppet* aura);       // the energy aura's movement and frame events
    void ListenAimMarker(gx::Puppet* marker);  // a lock-on marker's movement and frame events
    void Listen_BlastMovementEvent(gx::Puppet& bomb, gx::ClipEvent e);
    void Listen_BlastFrameEvent(gx::Puppet& bomb, const std::string& cue);
    void Listen_EnergyMovementEvent(gx::Puppet& aura, gx::ClipEvent e, const std::string& clip);
    void Listen_EnergyFrameEvent(gx::Puppet&, const std::string&) {}
    void Listen_AimedMovementEvent(gx::Puppet& marker, gx::ClipEvent e);
    void Listen_AimedFrameEvent(gx::Puppet&, const std::string&) {}
    void Listen_PromptMovementEvent(gx::Puppet& prompt, gx::ClipEvent e);

    // ---- parents and life cycle
    void SetParents(gx::Visual* effectLayer, gx::Visual* fireBatch);
    gx::Visual* GetEffectParent() const { return effectParent; }
    gx::Visual* GetParticleParent() const { return particleParent; }
    void Init() {}
    void Reset() override;
    void Release();

  private:
    void Destroy(GEffect* e);
    void DestroyAll();
    void Flush();             // deletes the effects taken out since the last flush
    void Unname(GEffect* e);  // frees the effect's slot: its handles go stale

    struct Slot {
        GEffect* effect = nullptr;
        uint32_t generation = 1;
    };

    gx::Visual* particleParent = nullptr;
    gx::Visual* effectParent = nullptr;
    std::vector<GEffect*> effects;
    GEffect* blastEffect = nullptr;
    std::vector<Slot> slots;  // by handle slot
    // Spark systems by particle name (none: the file is missing, looked for again once the assets change); a
    // system is free again once only this list holds it.
    struct SparkShelf {
        uint64_t missingIn = 0;  // the assets generation in which the file was found missing
        std::vector<gx::Ptr<gx::Sparks>> made;
    };
    std::map<std::string, SparkShelf, std::less<>> sparkShelves;
    uint64_t sparksGeneration = 0;                // the assets' generation the shelves were made in
    std::vector<gx::Ptr<gx::Puppet>> aimMarkers;  // free again once only this list holds one
    std::vector<uint32_t> freeSlots;
    static constexpr size_t kEffectsAhead = 64;
};
