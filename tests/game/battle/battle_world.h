// A battle world for the drop, item, effect, weapon and wingman tests: the headless rig, puppet data and
// sheet cells made in code, the battle layer's node tree without its screen, a drop table, and the
// battle links of every room installed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gx/gx.h>
#include <gx/rig.h>

#include "AnimatePacker/GAnimatePacker.h"
#include "Common/GSingleton.h"
#include "Manager/GBulletManager.h"
#include "Manager/GDropManager.h"
#include "Manager/GEffectManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GRefreshManager.h"
#include "Manager/GSaveManager.h"
#include "Object/GEnemyPlane.h"
#include "Object/GFriendPlane.h"
#include "Object/GSelfPlane.h"
#include "Object/GSelfPlaneWeapon.h"
#include "Manager/GStrongManager.h"
#include "support/battle_state.h"
#include "support/world.h"

namespace battle_world {

// Builds a small battle in memory and hands tests the pieces to drive it. The fixture's set-up
// registers puppets, cells and drop rows first, then starts the game and gives the managers the
// layer nodes they put their objects under. Tests add a player and enemies that join the same
// singleton managers, step time frame by frame, and read the result from counters, manager lists
// and the rig's logs. Nodes belong to the scene tree, so the raw pointers kept here are good only
// while their parents hold them.
struct Clip {
    std::string name;
    int frames = 10;
    std::vector<std::pair<int, std::string>> cues;
};

// Gives the puppet a single bone, enough for clips to run and cues to fire at their frame numbers.
// It must be stored under the name before an object asks for that armature.
inline void PutPuppet(const std::string& name, const std::vector<Clip>& clips) {
    auto d = std::make_shared<gx::PuppetData>();
    d->name = name;
    d->bones.push_back(gx::PuppetBone{"body", "", "", 0, {}, {1, 1}, 0});
    for (const Clip& c : clips) {
        gx::PuppetClip pc;
        pc.name = c.name;
        pc.frames = c.frames;
        for (const auto& q : c.cues) pc.cues.push_back(gx::PuppetCue{q.first, q.second});
        d->clips.push_back(pc);
    }
    gx::PuppetStore::Put(name, d);
}

// Names count from zero: Clips(2) gives clip0 and clip1, both without cues. A count of zero or
// less gives an empty list.
inline std::vector<Clip> Clips(int n, int frames = 10) {
    std::vector<Clip> v;
    for (int i = 0; i < n; ++i) v.push_back(Clip{"clip" + std::to_string(i), frames, {}});
    return v;
}

// The source size and the rectangle are the same, so the cell counts as untrimmed.
inline void PutCell(const std::string& name, float w, float h) {
    gx::Cell c;
    c.name = name;
    c.source = gx::Extent{w, h};
    c.rect = gx::Box{0, 0, w, h};
    gx::CellBook::AddCell(name, c);
}

// An enemy that counts what reaches it and, when it dies, drops its row as a kill does.
class Target : public GBaseObj {
  public:
    // Release comes after Attach, so the parent's reference keeps the enemy alive and the caller
    // gets a pointer it doesn't own. Position and crash size are set before the enemy joins the
    // plane list, where other objects can find it.
    static Target* Make(gx::Visual* parent, gx::Pt pos, bool boss = false, int dropId = 0) {
        auto* e = new Target();
        e->InitArmature("enemy");
        e->objType = boss ? eObjTypeBossPlane : eObjTypeEnemyPlane;
        e->GBaseObj::SetCrashSize(gx::Extent{60, 80});
        e->dropId = dropId;
        e->SetPos(pos);
        parent->Attach(e, 2);
        e->Release();
        e->AddToList();
        return e;
    }
    // Counts accepted hits, not damage: a hit of 5 and one of 50 both add one. No hit kills the
    // target; a test calls Die itself. A null bullet or damage below 1 is refused and leaves the
    // count alone.
    bool BeHurted(int damage, GBaseBullet* bullet) override {
        if (!bullet || damage < 1) return false;
        ++hits;
        return true;
    }
    // Adds up the amounts, unlike hits, so two blasts of 30 read as 60.
    void BeHurtedHp(int damage) override { blastDamage += damage; }
    bool IsDead() override { return dead; }
    void Die() override {
        if (dead) return;
        // Set before the calls below, so a second or nested Die returns early and the row drops
        // only once. The target stays in the plane list until RemoveFromList.
        dead = true;
        if (GEffectManager* em = GSingleton<GEffectManager>::Peek()) em->RemoveArmObjFromList(this);
        GSingleton<GDropManager>::Instance()->CreateProp(dropId, this, WorldPos());
    }
    void AddToList() override { GSingleton<GObjManager>::Instance()->AddToPlaneList(this); }
    void RemoveFromList() override {
        // Holds a reference to the end of the method, since leaving the lists and the parent may
        // drop the last one while this code still runs.
        gx::Ptr<Target> keep(this);
        GSingleton<GBulletManager>::Instance()->RemoveFromBulletUnionList(this);
        GSingleton<GObjManager>::Instance()->RemoveFromPlaneList(this);
        Detach(true);
    }
    void SetState(int) override {}
    int GetState() override { return 0; }
    using GBaseObj::SetCrashSize;
    // Ignores the int overload, so the 60 by 80 box from Make stays. The using line above keeps
    // the Extent overload visible, which this declaration would otherwise hide.
    void SetCrashSize(int) override {}
    int hits = 0, blastDamage = 0, dropId = 0;
    bool dead = false;
};

class World : public test_support::World {
  protected:
    // Options has to be static, because it runs before the base class is constructed.
    World() : test_support::World(Options()) {}
    // The battle sheets of the fixtures, seed 11, a running stage.
    static test_support::WorldOptions Options() {
        test_support::WorldOptions o = test_support::WorldOptions::Fixtures("battle_sheets");
        o.seed = 11;
        o.stage = true;
        return o;
    }
    void SetUp() override {
        test_support::World::SetUp();
        // Goes before Game_Init, so the puppets and the drop table are in place when the game
        // starts loading.
        PutContent();
        game()->Game_Init(eLoadStepTables);
        test_support::FinishTutorial();  // a save past the tutorial, without upgrades
        enemyLayer = Node(root, 2);
        bulletNodeLayer = Node(root, 3);
        bulletBatch = Node(root, 4);
        particleBatch = Node(root, 5);
        fireBatch = Node(root, 6);
        propBatch = Node(root, 7);
        effectLayer = Node(root, 8);
        playerLayer = Node(root, 10);
        // The managers take the nodes made above, so this has to follow their creation and precede
        // the first shot, effect or drop.
        bullets()->SetBulletParents(bulletBatch, particleBatch, bulletNodeLayer);
        objs()->SetObjLayer(enemyLayer);
        effects()->SetParents(effectLayer, fireBatch);
        drops()->SetParent(propBatch);
        // Comes last, so that messages from set-up don't count in a test's log checks.
        rig->ClearLogs();
    }

    static void PutContent() {
        for (int t = 1; t <= 4; ++t) {
            std::vector<Clip> plane = Clips(8);
            // Index 5 needs the eight clips made above; the cue fires on frame 4 of clip5.
            plane[5].cues.push_back({4, "EruptionEvt_01"});
            PutPuppet(GSelfPlane::ArmatureName(t), plane);
            PutPuppet(GFriendPlane::ArmatureName(t), Clips(2));
        }
        PutPuppet("enemy", Clips(11));
        for (const char* n :
             {"ani_bullet_tailing", "Pl_Eruption_01", "Pl_Eruption_02", "tx_miaozhunquan", "pl_aid"})
            PutPuppet(n, Clips(1, 30));
        PutPuppet("pl_blast_01", {Clip{"blast", 90, {{6, "gem"}, {20, "blast_1"}, {34, "blast_2"}}}});
        PutPuppet("pl_hood", {Clip{"hood_01", 20, {}}, Clip{"hood_02", 40, {}}, Clip{"hood_03", 18, {}}});
        PutPuppet("Prompt", Clips(2, 30));
        for (int i = 1; i <= 38; ++i) {
            const std::string& name = GetBulletTextureName(i);
            // Names without .png get no cell here.
            if (name.find(".png") != std::string::npos) PutCell(name, 8, 16);
        }
        PutCell("Pl_01_Eruption_0.png", 40, 100);
        PutCell("Pl_02_Eruption_0.png", 40, 100);
        // A line of types, a line of column names, then the rows. Row 1 asks for 3, 2, 0 and 1
        // gems of the four kinds, row 2 for a large count, row 3 mixes in negative counts and row
        // 4 is all zeros. Target's default id of 0 has no row.
        gx::Assets::PutVirtual("Config/ItemDrop_data.csv",
                               "INT,INT,INT,INT,INT\nid,gem1Count,gem2Count,gem3Count,gem4Count\n"
                               "1,3,2,0,1\n2,50,0,0,0\n3,-4,2,-1,0\n4,0,0,0,0\n");
    }

    // The parent holds the only lasting reference after Release, so the node lives as long as it
    // stays attached.
    static gx::Visual* Node(gx::Visual* parent, int z) {
        auto* v = new gx::Visual();
        parent->Attach(v, z);
        v->Release();
        return v;
    }

    static GGameManager* game() { return GSingleton<GGameManager>::Instance(); }
    static GObjManager* objs() { return GSingleton<GObjManager>::Instance(); }
    static GBulletManager* bullets() { return GSingleton<GBulletManager>::Instance(); }
    static GDropManager* drops() { return GSingleton<GDropManager>::Instance(); }
    static GItemManager* items() { return GSingleton<GItemManager>::Instance(); }
    static GEffectManager* effects() { return GSingleton<GEffectManager>::Instance(); }
    // The spawner without a map: only its end flag is used, its frames do not run.
    static GRefreshManager* spawner() {
        GRefreshManager* r = GSingleton<GRefreshManager>::Instance();
        GGameManager::UnregisterBattleManager(eBattleSlotRefresh, r);
        return r;
    }
    static GSaveManager* save() { return GSingleton<GSaveManager>::Instance(); }

    // One frame of the engine (animations, tweens) and one battle frame of every manager.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            rig->Step(1);
            // A fixed step, so Frame(30) is half a second of battle whatever the real time.
            game()->Tick(1.0f / 60);
        }
    }

    // Puppets exist for types 1 to 4 only. The next position equals the start, so the plane has
    // nowhere to travel. Returns null if no plane was created.
    GSelfPlane* MakePlayer(int type = 1, gx::Pt at = {240, 200}) {
        GSelfPlane* p = objs()->CreateSlefPlane(playerLayer, 90, static_cast<eSelfPlaneType>(type));
        if (!p) return nullptr;
        p->SetPos(at);
        p->SetNextPosition(at, false);
        objs()->SetSelfPlane(p);
        return p;
    }

    size_t EmittersOf(const GBaseObj* owner) const {
        size_t n = 0;
        // Removed emitters can still be in the list, so they are skipped along with null entries.
        for (GBulletUnion* u : bullets()->GetUnionList())
            if (u && !u->IsRemoved() && u->GetOwner() == owner) ++n;
        return n;
    }

    // Stocks as a battle would start with them: saved, then read by a fresh item manager.
    void SetStocks(int gems, int lives, int help, int bombs, int energy) {
        const int v[5] = {gems, lives, help, bombs, energy};
        // The index is the save slot: SetStocks(100, 3, 1, 2, 0) writes 100 gems to slot 0 and 2
        // bombs to slot 3. Saving must come before Init, which reads the slots back.
        for (int i = 0; i < 5; ++i) save()->SavePropNum(i, v[i]);
        items()->Init();
        items()->InitTmpItemNum();
    }

    // Matches part of the text of any recorded audio call, so a short name also matches longer
    // file names that contain it.
    bool SoundPlayed(const std::string& file) {
        for (const std::string& c : rig->Audio().Calls())
            if (c.find(file) != std::string::npos) return true;
        return false;
    }

    // Null until SetUp runs; owned by the root node, not by the fixture.
    gx::Visual *enemyLayer = nullptr, *bulletNodeLayer = nullptr, *bulletBatch = nullptr,
               *particleBatch = nullptr, *fireBatch = nullptr, *propBatch = nullptr, *effectLayer = nullptr,
               *playerLayer = nullptr;
};

}  // namespace battle_world
