/*
 * Creates the battle's effects, ticks and deletes them, plays hit sparks and turns animation
 * events into game actions. AddEffect picks a picture or a puppet by asset name, and
 * AddToEffectList then gives the new effect a slot and appends it to the list. Outside code refers
 * to an effect by a handle of slot and generation, which stops resolving once the effect is taken
 * out. Removal during a tick marks the effect or empties its entry, and Flush does the deleting
 * after the walk. SetParents has to run before a bomb, a wingman shield or a spark can appear, and
 * again after Reset.
 */
#include "Manager/GEffectManager.h"

#include <algorithm>
#include <cstdlib>

#include "Layer/GScreenHelper.h"
#include "Manager/GBulletManager.h"
#include "Manager/GObjManager.h"
#include "Object/GEnemyPlane.h"
#include "Object/GSelfPlane.h"

namespace {

GEffectManager* Effects() {
    return GSingleton<GEffectManager>::Instance();
}

// The end of a pass of a looping clip counts as completion too, so the handlers below act after
// the first pass in either case.
bool Completed(gx::ClipEvent e) {
    return e == gx::ClipEvent::End || e == gx::ClipEvent::LoopEnd;
}

// The size test comes first because size() - 4 would wrap round for a shorter name.
// "Pl_01_Eruption_0.png" matches, while "pl_aid" compares "_aid" and does not.
bool EndsWithPng(const std::string& s) {
    return s.size() >= 4 && s.compare(s.size() - 4, 4, ".png") == 0;
}

// The listeners reach the manager through the singleton, so a node that outlives it calls nothing.
void OnBlastClip(gx::Puppet& p, gx::ClipEvent e, const std::string&) {
    if (GEffectManager* em = GSingleton<GEffectManager>::Peek()) em->Listen_BlastMovementEvent(p, e);
}
void OnBlastCue(gx::Puppet& p, const std::string& cue, int) {
    if (GEffectManager* em = GSingleton<GEffectManager>::Peek()) em->Listen_BlastFrameEvent(p, cue);
}
void OnEnergyClip(gx::Puppet& p, gx::ClipEvent e, const std::string& clip) {
    if (GEffectManager* em = GSingleton<GEffectManager>::Peek()) em->Listen_EnergyMovementEvent(p, e, clip);
}
void OnEnergyCue(gx::Puppet& p, const std::string& cue, int) {
    if (GEffectManager* em = GSingleton<GEffectManager>::Peek()) em->Listen_EnergyFrameEvent(p, cue);
}
void OnAimClip(gx::Puppet& p, gx::ClipEvent e, const std::string&) {
    if (GEffectManager* em = GSingleton<GEffectManager>::Peek()) em->Listen_AimedMovementEvent(p, e);
}
void OnAimCue(gx::Puppet& p, const std::string& cue, int) {
    if (GEffectManager* em = GSingleton<GEffectManager>::Peek()) em->Listen_AimedFrameEvent(p, cue);
}
// Needs no manager: the banner takes itself off its parent when its clip completes, so whoever
// attached it has no removal to do.
void OnPromptClip(gx::Puppet& p, gx::ClipEvent e, const std::string&) {
    if (Completed(e)) p.Detach(true);
}

// An effect named elsewhere (the player's slots) is used only while its handle still resolves.
GEffect* ResolveHandle(GEffectHandle h) {
    GEffectManager* em = GSingleton<GEffectManager>::Peek();
    return em ? em->Resolve(h) : nullptr;
}

}  // namespace

gx::Visual* GEffectManager::NodeOf(GEffectHandle e) {
    GEffect* k = ResolveHandle(e);
    return k ? k->GetNode() : nullptr;
}

GBaseObj* GEffectManager::TargetOf(GEffectHandle e) {
    GEffect* k = ResolveHandle(e);
    return k ? k->GetArmObj() : nullptr;
}

bool GEffectManager::ShieldContains(GEffectHandle e, gx::Pt world) {
    // dynamic_cast passes null through, so a stale handle and an effect of another class both end
    // as false.
    auto* help = dynamic_cast<GPHelpEffect*>(ResolveHandle(e));
    return help && help->CrashByPoint(world);
}

void GEffectManager::ListenEnergyOf(GEffectHandle e) {
    // A resolved handle already proves that the manager exists. ListenEnergy ignores a null
    // puppet.
    if (GEffect* k = ResolveHandle(e)) Effects()->ListenEnergy(k->GetPuppet());
}

// The effect type is the index into the table, so the order of the names must follow the order of
// the types: type 4 gives "pl_aid". The suffix matters as well, because AddEffect makes a picture
// from a ".png" name and a puppet from the others.
const char* GEffectManager::AssetOf(int type) {
    static const char* kAssets[] = {"Pl_01_Eruption_0.png",
                                    "Pl_02_Eruption_0.png",
                                    "Pl_Eruption_01",
                                    "Pl_Eruption_02",
                                    "pl_aid",
                                    "pl_blast_01",
                                    "pl_hood"};
    return type >= EFFECT_ERUPTION_1 && type <= EFFECT_ENERGY ? kAssets[type] : nullptr;
}

GEffectManager::GEffectManager() {
    // Publishes the manager in the game manager's slot table, where it is known just as a
    // GBattleTickable.
    GGameManager::RegisterBattleManager(eBattleSlotEffect, this);
    // Room for a busy battle's effects, made before the first one.
    effects.reserve(kEffectsAhead);
    slots.reserve(kEffectsAhead);
    freeSlots.reserve(kEffectsAhead);
}

GEffectManager::~GEffectManager() {
    // Leaves the slot table before the effects are deleted, so nobody finds a half-destroyed
    // manager there.
    GGameManager::UnregisterBattleManager(eBattleSlotEffect, this);
    DestroyAll();
}

// ---------------------------------------------------------------- creation

GEffect* GEffectManager::AddEffect(int type, GBaseObj* owner) {
    const char* asset = AssetOf(type);
    if (!asset || !owner) return nullptr;
    // The bomb is a single effect that is kept and shown again. A second request changes its owner
    // and leaves its list position and handle as they were.
    if (type == EFFECT_BLAST && blastEffect) {
        blastEffect->SetOwner(owner);
        blastEffect->setVisible(true);
        return blastEffect;
    }
    GEffect* e =
        EndsWithPng(asset) ? AddEffectSprite(type, owner, asset) : AddArmatureEffect(type, owner, asset);
    // Remembered for the reuse above; the removal methods and DestroyAll clear it again, so it
    // does not outlive the effect.
    if (type == EFFECT_BLAST && e) blastEffect = e;
    return e;
}

GEffect* GEffectManager::AddEffectSprite(int type, GBaseObj* owner, const std::string& asset) {
    if (type != EFFECT_ERUPTION_1 && type != EFFECT_ERUPTION_2) return nullptr;
    GBulletManager* bm = GSingleton<GBulletManager>::Peek();
    // The parent is checked before the picture is made, so a failed call leaves no stray node
    // behind.
    gx::Visual* parent = bm ? bm->GetNodeParent() : nullptr;
    if (!parent || !owner) return nullptr;
    gx::Picture* pic = gx::Picture::FromCell(asset);
    if (!pic) {
        gx::Log("######## GEffectManager::AddEffectSprite no frame [%s] ##########", asset.c_str());
        return nullptr;
    }
    pic->SetAnchor(gx::Pt(0.5f, 0));
    // The owner may hang under another node, so its world position is converted into the space of
    // the bullet parent.
    pic->SetPos(parent->ToLocal(owner->WorldPos()));
    parent->Attach(pic, -1);
    auto* e = new GEffect();
    e->SetOwner(owner);
    e->SetType(type);
    e->SetNode(pic);
    AddToEffectList(e);
    return e;
}

// The type decides where the puppet hangs. Types 2 and 3 go to the bullet parent and types 4 and 5
// to the effect layer, both at depth 1; type 6 becomes a sibling of its owner at depth 1000. A
// missing parent gives null before a puppet is created.
GEffect* GEffectManager::AddArmatureEffect(int type, GBaseObj* owner, const std::string& asset) {
    if (type < EFFECT_ERUPTION_HIT_1 || type > EFFECT_ENERGY || !owner) return nullptr;
    gx::Visual* parent = nullptr;
    int z = 1;
    if (type <= EFFECT_ERUPTION_HIT_2) {
        GBulletManager* bm = GSingleton<GBulletManager>::Peek();
        parent = bm ? bm->GetNodeParent() : nullptr;
    } else if (type <= EFFECT_BLAST) {
        parent = effectParent;
    } else {
        parent = owner->Parent();
        z = 1000;
    }
    if (!parent) return nullptr;
    gx::Puppet* node = gx::Puppet::Create(asset);
    if (!node) {
        gx::Log("######## GEffectManager::AddArmatureEffect no animation [%s] ##########", asset.c_str());
        return nullptr;
    }
    parent->Attach(node, z);
    GEffect* e = nullptr;
    // Shield, bomb and energy have classes of their own; ShieldContains relies on the first, as it
    // casts to GPHelpEffect. The hit types use the plain one.
    if (type == EFFECT_PLANE_HELP)
        e = new GPHelpEffect();
    else if (type == EFFECT_BLAST)
        e = new GBlastEffect();
    else if (type == EFFECT_ENERGY)
        e = new GEnergyEffect();
    else
        e = new GEffect();
    e->SetOwner(owner);
    e->SetType(type);
    e->SetNode(node);
    AddToEffectList(e);
    return e;
}

// ---------------------------------------------------------------- the list

void GEffectManager::Tick(float dt) {
    // In list order; an effect added meanwhile is appended and reached by this walk. One taken out is
    // only marked (finished, or its entry emptied): the walk passes it by and the flush below deletes it.
    for (size_t i = 0; i < effects.size(); ++i) {
        // Read by index on each step, because an effect added inside Tick can make the vector move
        // its storage and would invalidate an iterator.
        GEffect* e = effects[i];
        if (e && !e->IsFinished()) e->Tick(dt);
    }
    Flush();
}

// Closes the list up in place and keeps its order. With A, a null entry, a finished B and C, A
// goes to 0 and C to 1, w ends at 2 and resize cuts off the rest.
void GEffectManager::Flush() {
    size_t w = 0;
    for (GEffect* e : effects) {
        if (!e) continue;
        if (e->IsFinished()) {
            Destroy(e);
            continue;
        }
        effects[w++] = e;
    }
    effects.resize(w);
}

// Generation 0 means "no handle", which is why slots start at 1. If slot 3 is freed at generation
// 1 it moves on to 2, so an old handle {3, 1} fails even when the slot holds a new effect. A
// finished effect also answers null although it may still stand in the list.
GEffect* GEffectManager::Resolve(GEffectHandle h) const {
    if (h.generation == 0 || h.slot >= slots.size() || slots[h.slot].generation != h.generation)
        return nullptr;
    GEffect* e = slots[h.slot].effect;
    return e && !e->IsFinished() ? e : nullptr;
}

void GEffectManager::Unname(GEffect* e) {
    GEffectHandle h = e->Handle();
    // The same test as in Resolve without the finished check, as RemoveFromListAndCleanUp marks
    // the effect before it calls here. A second call finds an empty handle and returns, so a slot
    // is not put on the free list twice.
    if (h.generation == 0 || h.slot >= slots.size() || slots[h.slot].generation != h.generation) return;
    slots[h.slot].effect = nullptr;
    ++slots[h.slot].generation;  // every handle to it is stale from here on
    freeSlots.push_back(h.slot);
    e->SetHandle({});
}

// The effects stay listed and lose just the target. This has to run before the object is deleted,
// since they hold a plain pointer to it.
void GEffectManager::RemoveArmObjFromList(GBaseObj* obj) {
    if (!obj) return;
    for (GEffect* e : effects)
        if (e && e->GetArmObj() == obj) e->SetArmObj(nullptr);
}

void GEffectManager::RemoveOwnerFromList(GBaseObj* obj) {
    if (!obj) return;
    for (GEffect* e : effects)
        if (e && e->GetOwner() == obj) e->SetOwner(nullptr);
}

void GEffectManager::RemoveFromListAndCleanUp(GEffect* e) {
    // Resolve answers null for a finished effect, so a repeated call does nothing. The pointer
    // itself must still be valid, because its handle is read here.
    if (!e || Resolve(e->Handle()) != e) return;  // not listed, or already taken out
    if (e == blastEffect) blastEffect = nullptr;
    if (gx::Visual* n = e->GetNode()) n->Detach(true);
    e->MarkFinished();  // deleted at the flush
    Unname(e);
}

// Finds the effect by its node and stops at the first match. Clearing the node pointer is what
// keeps Destroy from detaching the caller's node at the flush.
void GEffectManager::RemoveFromListAndCleanUp(gx::Visual* node) {
    if (!node) return;
    for (GEffect* e : effects) {
        if (!e || e->IsFinished() || e->GetNode() != node) continue;
        if (e == blastEffect) blastEffect = nullptr;
        e->SetNode(nullptr);  // the node is the caller's
        e->MarkFinished();    // deleted at the flush
        Unname(e);
        return;
    }
}

void GEffectManager::RemoveFromEffectList(GEffect* e) {
    // AddToEffectList fills slot and list together, so a handle that resolves means the search
    // below finds an entry and its result can be dereferenced. Afterwards the handle is empty and
    // the caller may list the effect again under a new one.
    if (!e || Resolve(e->Handle()) != e) return;
    // The entry empties (the walk passes it by, the flush closes the list up); the effect is the caller's.
    *std::find(effects.begin(), effects.end(), e) = nullptr;
    if (e == blastEffect) blastEffect = nullptr;
    Unname(e);
}

// Takes the slot freed last, or appends one: with five slots and none free, the new index is 5.
// The slot keeps the generation Unname left in it, so handles to its former effect stay stale.
void GEffectManager::AddToEffectList(GEffect* e) {
    if (!e || e->Handle().generation != 0) return;  // already listed
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots.size());
        slots.push_back(Slot{});
    }
    slots[slot].effect = e;
    e->SetHandle(GEffectHandle{slot, slots[slot].generation});
    effects.push_back(e);
}

void GEffectManager::Destroy(GEffect* e) {
    if (!e) return;
    // A node that has already left its parent is not detached a second time.
    if (gx::Visual* n = e->GetNode())
        if (n->Parent()) n->Detach(true);
    delete e;
}

void GEffectManager::DestroyAll() {
    std::vector<GEffect*> all;
    // The list is emptied before anything is deleted, so a removal call made during the deletions
    // finds no entry to touch.
    all.swap(effects);
    blastEffect = nullptr;
    // Handles go stale in a pass of their own, so while one effect is deleted no handle still
    // leads to another that is about to go.
    for (GEffect* e : all)
        if (e) Unname(e);
    for (GEffect* e : all) Destroy(e);
    all.clear();
    // The test protects an effect added during the deletions, which a swap would drop from the
    // list.
    if (effects.empty()) effects.swap(all);  // the list keeps its room for the next battle
}

// ---------------------------------------------------------------- one-shot displays

void GEffectManager::CreateParticle(std::string_view name, gx::Pt world) {
    if (!particleParent) return;
    if (sparksGeneration != gx::Assets::Generation()) {  // made from files found before the assets changed
        sparkShelves.clear();
        sparksGeneration = gx::Assets::Generation();
    }
    // The map compares string_view directly, so a std::string for the key is built just for a name
    // not seen before.
    auto shelf = sparkShelves.find(name);
    if (shelf == sparkShelves.end()) shelf = sparkShelves.emplace(std::string(name), SparkShelf{}).first;
    // A file found missing is not looked for again at each hit, but once more when the assets
    // generation has changed.
    if (shelf->second.missingIn != 0 && shelf->second.missingIn == gx::Assets::Generation()) return;
    gx::Sparks* s = nullptr;
    for (const gx::Ptr<gx::Sparks>& kept : shelf->second.made)
        if (!kept->Parent() && kept->Refs() == 1) {
            s = kept.get();
            s->Rewind();
            break;
        }
    if (!s) {
        s = gx::Sparks::Create(std::string(name) + ".plist");
        if (!s) {
            shelf->second.missingIn = gx::Assets::Generation();
            return;
        }
        // The shelf's own reference keeps the system alive after it removes itself from the stage,
        // which brings the count back to 1 and makes it free for reuse.
        shelf->second.made.emplace_back(s);
    }
    s->SetAutoRemove(true);
    gx::Pt p = particleParent->ToLocal(world);
    // Gives a whole number from -9 to 9 for each axis: sign -1 and remainder 7 make -7. It is
    // added after the conversion, so it counts in the parent's units.
    auto jitter = [] {
        int sign = lrand48() % 2 ? 1 : -1;
        return static_cast<float>(sign * static_cast<int>(lrand48() % 10));
    };
    p.x += jitter();
    p.y += jitter();
    s->SetPos(p);
    particleParent->Attach(s);
}

gx::Visual* GEffectManager::CreatePrompt(int promptIndex) {
    gx::Puppet* p = gx::Puppet::Create("Prompt");
    if (!p) return nullptr;
    if (promptIndex < 0 || promptIndex >= p->ClipCount()) return nullptr;  // the deferred node goes
    // Set before the clip starts, so its completion cannot be missed. The banner is returned
    // without a parent, and attaching it is up to the caller.
    p->OnClip(OnPromptClip);
    p->PlayIndex(promptIndex, true);
    return p;
}

// ---------------------------------------------------------------- listeners

void GEffectManager::ListenBlast(gx::Puppet* bomb) {
    if (!bomb) return;
    bomb->OnClip(OnBlastClip);
    bomb->OnCue(OnBlastCue);
}

void GEffectManager::ListenEnergy(gx::Puppet* aura) {
    if (!aura) return;
    aura->OnClip(OnEnergyClip);
    aura->OnCue(OnEnergyCue);
}

void GEffectManager::ListenAimMarker(gx::Puppet* marker) {
    if (!marker) return;
    marker->OnClip(OnAimClip);
    marker->OnCue(OnAimCue);
}

gx::Puppet* GEffectManager::TakeAimMarker() {
    // Looking at the first marker is enough to judge them all, because the list is emptied as a
    // whole when the data changes.
    static const std::string kAimMarker = "tx_miaozhunquan";
    // Markers made from data loaded since are not reused.
    if (!aimMarkers.empty() && aimMarkers.front()->Data() != gx::PuppetStore::Find(kAimMarker).get())
        aimMarkers.clear();
    for (const gx::Ptr<gx::Puppet>& kept : aimMarkers) {
        gx::Puppet* m = kept.get();
        if (m->Parent() || m->Refs() != 1) continue;
        // Completion of the clip hides a marker, so a reused one would stay invisible without
        // this. The lines after it undo what its last plane may have changed.
        m->SetShown(true);
        m->SetAngle(0);
        m->SetScale(1);
        m->SetShader("");
        m->SetPos(gx::Pt());
        m->StopClip();
        return m;  // its listeners stay; the plane plays its clip
    }
    gx::Puppet* m = gx::Puppet::Create(kAimMarker);
    if (!m) return nullptr;
    aimMarkers.emplace_back(m);
    ListenAimMarker(m);
    return m;
}

void GEffectManager::Listen_BlastFrameEvent(gx::Puppet& bomb, const std::string& cue) {
    if (!bomb.Shown()) return;
    // Cues are matched by their beginning, so "gem" and "gem_2" both turn bullets into gems; a cue
    // shorter than the word does not match.
    if (cue.compare(0, 3, "gem") == 0) {
        GSingleton<GBulletManager>::Instance()->TransformEnemyBulletToGem();
    } else if (cue.compare(0, 5, "blast") == 0) {
        GSingleton<GObjManager>::Instance()->MakeEnemyHurtByBlast();
    }
}

void GEffectManager::Listen_BlastMovementEvent(gx::Puppet& bomb, gx::ClipEvent e) {
    // The Shown test lets the ending run once per bomb, since the bomb is hidden further down.
    if (!Completed(e) || !bomb.Shown()) return;
    GObjManager* om = GSingleton<GObjManager>::Peek();
    if (GSelfPlane* player = om ? om->GetSelfPlane() : nullptr) {
        // The player's slot is emptied only when it names this bomb; the bomb state is cleared in
        // either case.
        if (player->GetSelfPlaneEffect(eEffectIndexBlast) == blastEffect)
            player->SetSelfPlaneEffect(eEffectIndexBlast, nullptr);
        player->ClearPropState(ePropStateBlast);
    }
    // Hidden and not removed, because AddEffect shows the same bomb again. Both bomb handlers
    // ignore events while it is hidden.
    bomb.SetShown(false);
    bomb.StopClip();
}

// Completing "hood_01" moves the aura on to clip 1, and completing "hood_03" ends the energy
// state. Other clips pass without action.
void GEffectManager::Listen_EnergyMovementEvent(gx::Puppet& aura, gx::ClipEvent e, const std::string& clip) {
    if (!Completed(e)) return;
    if (clip == "hood_01") {
        aura.PlayIndex(1, true);
    } else if (clip == "hood_03") {
        GBaseObj* owner = nullptr;
        for (GEffect* fx : effects)
            if (fx && !fx->IsFinished() && fx->GetNode() == &aura) owner = fx->GetOwner();
        // The IsSelfPlane test has to come before the cast, since an owner can be another object
        // or null once RemoveOwnerFromList has run.
        if (owner && owner->IsSelfPlane()) static_cast<GSelfPlane*>(owner)->EndEnergyEffect();
    }
}

void GEffectManager::Listen_AimedMovementEvent(gx::Puppet& marker, gx::ClipEvent e) {
    // The marker stays on its plane, just hidden. TakeAimMarker can hand it out again after it has
    // been detached.
    if (Completed(e)) marker.SetShown(false);
}

void GEffectManager::Listen_PromptMovementEvent(gx::Puppet& prompt, gx::ClipEvent e) {
    OnPromptClip(prompt, e, "");
}

// ---------------------------------------------------------------- parents and life cycle

void GEffectManager::SetParents(gx::Visual* effectLayer, gx::Visual* fireBatch) {
    // Plain pointers that are not owned here. While they are null, bomb and shield creation
    // returns null and CreateParticle does nothing.
    effectParent = effectLayer;
    particleParent = fireBatch;
}

void GEffectManager::Reset() {
    DestroyAll();
    // The spark shelves and aim markers stay for the next battle; they are emptied when the content they
    // were made from changes.
    effectParent = nullptr;
    particleParent = nullptr;
}

// Goes further than Reset by dropping the kept sparks and markers too, so the next request has to
// create them anew.
void GEffectManager::Release() {
    DestroyAll();
    sparkShelves.clear();
    aimMarkers.clear();
}
