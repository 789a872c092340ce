// Shared set-up of the battle core tests: a headless rig, a stage with the three bullet parents, puppet
// data for the planes, sheet cells for the bullets, and a small stand-in enemy.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <gx/gx.h>
#include <gx/rig.h>

#include "Bullet/GBaseBullet.h"
#include "Bullet/GBezierBullet.h"
#include "Bullet/GLineBullet.h"
#include "Bullet/GTailBullet.h"
#include "Common/GSingleton.h"
#include "Manager/GBulletManager.h"
#include "Manager/GEffectManager.h"
#include "Manager/GObjManager.h"
#include "Object/GSelfPlane.h"
#include "support/assets_scope.h"
#include "support/battle_state.h"
#include "support/world.h"

namespace battle_core {

// A puppet with `clips` clips of `frames` frames each.
inline std::shared_ptr<gx::PuppetData> PuppetOf(const std::string& name, int clips, int frames = 10) {
    auto d = std::make_shared<gx::PuppetData>();
    d->name = name;
    d->bones.push_back(gx::PuppetBone{"body", "", "", 0, {}, {1, 1}, 0});
    for (int i = 0; i < clips; ++i) {
        gx::PuppetClip c;
        c.name = "clip" + std::to_string(i);
        c.frames = frames;
        d->clips.push_back(c);
    }
    return d;
}

// Stand-in enemy (the real one lives with the spawner): hit points, dies into state 2, counts hits.
class TestEnemy : public GBaseObj {
  public:
    static TestEnemy* Make(gx::Visual* parent, gx::Pt pos, int hp, bool boss = false) {
        auto* e = new TestEnemy();
        e->InitArmature("enemy");
        e->objType = boss ? eObjTypeBossPlane : eObjTypeEnemyPlane;
        e->SetCrashSize(gx::Extent{60, 80});
        e->hp = hp;
        e->SetPos(pos);
        parent->Attach(e, 2);
        e->Defer();
        e->AddToList();
        return e;
    }
    bool BeHurted(int damage, GBaseBullet* bullet) override {
        if (!bullet || damage < 1) return false;
        ++hits;
        lastDamage = damage;
        hp -= damage;
        if (hp <= 0) Die();
        return true;
    }
    void BeHurtedHp(int damage) override { lastDamage = damage; }
    void SetCurHp(int h) override { hp = h; }
    void AddEffectBeAimed() override { ++aimed; }
    void RemoveEffectBeAimed() override { --aimed; }
    void Die() override {
        if (state == 2) return;
        state = 2;
        if (onDie) onDie(this);
    }
    bool IsDead() override { return state == 2; }
    void AddToList() override { GSingleton<GObjManager>::Instance()->AddToPlaneList(this); }
    void RemoveFromList() override {
        gx::Ptr<TestEnemy> keep(this);
        GSingleton<GBulletManager>::Instance()->RemoveFromBulletUnionList(this);
        GSingleton<GBulletManager>::Instance()->RemoveArmObjFromBulletList(this);
        GSingleton<GBulletManager>::Instance()->RemoveOwnerFromBulletList(this);
        GSingleton<GObjManager>::Instance()->RemoveFromPlaneList(this);
        Detach(true);
    }
    void SetState(int s) override { state = s; }
    int GetState() override { return state; }
    using GBaseObj::SetCrashSize;
    void SetCrashSize(int) override {}
    void Tick(float dt) override {
        ++ticks;
        if (onTick) onTick(this);
    }
    int hp = 0, hits = 0, lastDamage = 0, aimed = 0, ticks = 0, state = 0;
    std::function<void(TestEnemy*)> onDie, onTick;
};

class BattleTest : public test_support::World {
  protected:
    BattleTest() : World(Options()) {}
    // A bare rig with a running stage and a save past the tutorial, without upgrades.
    static test_support::WorldOptions Options() {
        test_support::WorldOptions o = test_support::WorldOptions::Bare();
        o.tutorialDone = true;
        o.stage = true;
        return o;
    }
    void SetUp() override {
        World::SetUp();
        // The battle core alone: only the object and bullet registries tick here.
        for (auto slot : {eBattleSlotEffect, eBattleSlotRefresh, eBattleSlotDrop, eBattleSlotItem})
            GGameManager::UnregisterBattleManager(slot, GGameManager::GetBattleManager(slot));
        for (int t = 1; t <= 4; ++t) gx::PuppetStore::Put(GSelfPlane::ArmatureName(t), PuppetOf("plane", 8));
        gx::PuppetStore::Put("enemy", PuppetOf("enemy", 11));
        for (const char* n : {"ani_bullet_tailing", "Pl_Eruption_01", "Pl_Eruption_02", "pl_aid"})
            gx::PuppetStore::Put(n, PuppetOf(n, 4));
        for (int i = 1; i <= 38; ++i) {
            const std::string& name = GetBulletTextureName(i);
            if (name.find(".png") == std::string::npos) continue;
            gx::Cell c;
            c.name = name;
            c.source = gx::Extent{8, 16};
            c.rect = gx::Box{0, 0, 8, 16};
            gx::CellBook::AddCell(name, c);
        }
        for (auto*& p : parents) {
            p = new gx::Visual();
            root->Attach(p, 1);
            p->Release();
        }
        Bullets()->SetBulletParents(parents[0], parents[1], parents[2]);
        GSingleton<GObjManager>::Instance()->SetObjLayer(root);
        sparkLayer = new gx::Visual();
        root->Attach(sparkLayer, 1);
        sparkLayer->Release();
        GSingleton<GEffectManager>::Instance()->SetParents(root, sparkLayer);
        // The effect manager is here for its sparks only; its frame work is not part of the core.
        GGameManager::UnregisterBattleManager(eBattleSlotEffect,
                                              GGameManager::GetBattleManager(eBattleSlotEffect));
    }
    void TearDown() override {
        if (GBulletManager* bm = GSingleton<GBulletManager>::Peek()) bm->Reset();
        if (GObjManager* om = GSingleton<GObjManager>::Peek()) om->Reset();
        sparkRecorder.reset();
        sparkAssets.reset();
        World::TearDown();
    }
    // From now on the hit sparks are recorded (every other file is then out of reach).
    void RecordSparks() {
        sparkAssets = std::make_unique<AssetsScope>(SKYBOLT_FIXTURES, std::vector<std::string>{});
        sparkRecorder = std::make_unique<test_support::SparkRecorder>();
    }
    // The hit sparks made so far: their particle files' names in order (each name once), and how many.
    const std::vector<std::string>& SparkNames() const { return sparkRecorder->Names(); }
    int SparkCount() const {
        int n = 0;
        for (gx::Visual* k : sparkLayer->Kids())
            if (dynamic_cast<gx::Sparks*>(k)) ++n;
        return n;
    }
    void ClearSparks() {
        sparkLayer->DetachAll();
        sparkRecorder->Clear();
    }
    static GBulletManager* Bullets() { return GSingleton<GBulletManager>::Instance(); }
    static GObjManager* Objs() { return GSingleton<GObjManager>::Instance(); }
    // One battle frame of the two registries, as the game manager runs them.
    void BattleFrame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Objs()->Tick(1.0f / 60);
            Bullets()->Tick(1.0f / 60);
        }
    }
    GSelfPlane* MakePlayer(int type = 1, gx::Pt pos = {240, 200}) {
        GSelfPlane* p = GSelfPlane::Create(root, 90, static_cast<eSelfPlaneType>(type), pos);
        Objs()->ListenPlaneEvents(p);
        Objs()->SetSelfPlane(p);
        return p;
    }
    gx::Visual* parents[3] = {};
    gx::Visual* sparkLayer = nullptr;
    std::unique_ptr<AssetsScope> sparkAssets;
    std::unique_ptr<test_support::SparkRecorder> sparkRecorder;
};

}  // namespace battle_core
