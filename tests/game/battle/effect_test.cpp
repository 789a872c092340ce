// Battle effects: the bomb turns every live enemy bullet into a gem and hurts every enemy; the support
// shield absorbs hits and ends on time; the beam stops at the nearest enemy above; the aura, marker and
// banner listeners; hit sparks.
#include <memory>
#include <vector>

#include "game/battle/battle_world.h"

#include <set>

#include "Manager/GStrongManager.h"

namespace battle_world {
namespace {

class Effects : public World {
  protected:
    // An enemy emitter that fires one volley of `n` bullets straight down on its first frame.
    void Volley(GBaseObj* owner, int n) {
        bullets()->CreateBulletUnion(owner, BULLET_TYPE_LINE, BULLET_101, 1, 100, {0, 0}, 180, 100000, n, 0,
                                     {0, 0}, 0, 0, 0, false, 0, 0);
    }
    size_t LiveEnemyBullets() const {
        size_t n = 0;
        for (GBaseBullet* b : bullets()->GetBulletList()) {
            GBaseObj* o = b->GetOwner();
            if (!b->IsDieOut() && !(o && (o->IsSelfPlane() || o->IsFriendPlane()))) ++n;
        }
        return n;
    }
};

TEST_F(Effects, ABombTurnsEveryLiveEnemyBulletIntoAGemAndHurtsEveryEnemy) {
    SetStocks(0, 0, 0, 2, 0);
    test_support::SetUpgradeLevel(STRONG_BLAST,
                                  1);  // (100, 100): 100 × 45 / 100 + 45 = 90 damage; 2 gems a bullet
    GSelfPlane* player = MakePlayer(1, {240, 100});
    Target* a = Target::Make(enemyLayer, {100, 700});
    Target* b = Target::Make(enemyLayer, {380, 700});
    Volley(a, 30);
    Volley(b, 20);
    Frame();
    ASSERT_EQ(LiveEnemyBullets(), 50u);
    size_t playerBullets = bullets()->GetBulletList().size() - 50;
    ASSERT_GT(playerBullets, 0u);

    ASSERT_TRUE(items()->UseItemByIndex(ITEM_NUM_BLAST));
    player->SetPropState(ePropStateBlast);  // the battle layer's part
    GEffect* bomb = player->GetSelfPlaneEffect(eEffectIndexBlast);
    ASSERT_NE(bomb, nullptr);
    Frame(7);  // the "gem" event at frame 6
    EXPECT_EQ(LiveEnemyBullets(), 0u);
    int gems = 0, value = 0;
    for (GBaseItem* i : drops()->GetLiveList()) {
        auto* g = dynamic_cast<GItemGem*>(i);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->GetItemType(), DROP_GEM_1);
        ++gems;
        value += g->GetValue();
    }
    EXPECT_EQ(gems, 50);
    EXPECT_EQ(value, 100);
    size_t stillPlayers = 0;
    for (GBaseBullet* bl : bullets()->GetBulletList())
        if (bl->GetOwner() == player && !bl->IsDieOut()) ++stillPlayers;
    EXPECT_GT(stillPlayers, 0u);  // the player's own bullets fly on

    Frame(30);  // "blast_1" and "blast_2"
    EXPECT_EQ(a->blastDamage, 180);
    EXPECT_EQ(b->blastDamage, 180);
    Frame(60);  // the movement ends: the bomb hides and the player's bomb state clears
    EXPECT_FALSE(bomb->isVisible());
    EXPECT_FALSE(player->CheckPropState(ePropStateBlast));
    EXPECT_EQ(player->GetSelfPlaneEffect(eEffectIndexBlast), nullptr);

    // The second bomb shows and replays the same effect.
    ASSERT_TRUE(items()->UseItemByIndex(ITEM_NUM_BLAST));
    EXPECT_EQ(player->GetSelfPlaneEffect(eEffectIndexBlast), bomb);
    EXPECT_TRUE(bomb->isVisible());
    Frame(21);
    EXPECT_EQ(a->blastDamage, 270);
}

TEST_F(Effects, TheSupportShieldAbsorbsHitsUntilItsTimeIsUp) {
    // Control: with no shield the bullet reaches the plane (no energy, no life: it dies).
    SetStocks(0, 0, 1, 0, 0);
    GSelfPlane* player = MakePlayer(1, {240, 200});
    Target* enemy = Target::Make(enemyLayer, {240, 780});
    bullets()->CreateBulletUnion(enemy, BULLET_TYPE_LINE, BULLET_101, 12, 100, {0, 0}, 180, 120, 1, 0, {0, 0},
                                 0, 0, 0, false, 0, 0);
    for (int f = 0; f < 60 && !player->IsDead(); ++f) Frame();
    ASSERT_TRUE(player->IsDead());

    player->Revive(false);
    Frame(20);  // the revive animation ends
    ASSERT_TRUE(items()->UseItemByIndex(ITEM_NUM_PLANE_HELP));
    player->SetPropState(ePropStatePlaneHelp);
    auto* help = dynamic_cast<GPHelpEffect*>(player->GetSelfPlaneEffect(eEffectIndexPlaneHelp));
    ASSERT_NE(help, nullptr);
    const GEffectHandle helpHandle = help->Handle();
    EXPECT_EQ(help->GetDuration(), 240);  // no support upgrade
    // Rising 20 px a frame from the bottom, then holding above y 300.
    Frame(17);
    EXPECT_EQ(help->GetPhase(), GPHelpEffect::ePhaseHolding);
    EXPECT_FLOAT_EQ(help->GetNode()->WorldPos().y, 320);
    // Edges of the shield belong to it: the full-width band, the block and the column.
    EXPECT_TRUE(help->CrashByPoint({-50, 20}));
    EXPECT_TRUE(help->CrashByPoint({530, 270}));
    EXPECT_FALSE(help->CrashByPoint({79, 271}));
    EXPECT_TRUE(help->CrashByPoint({80, 320}));
    EXPECT_TRUE(help->CrashByPoint({290, 380}));
    EXPECT_FALSE(help->CrashByPoint({291, 380}));
    EXPECT_FALSE(help->CrashByPoint({240, 381}));

    // Every later bullet of the emitter dies in the shield (with its spark), the plane takes no hit.
    gx::Assets::PutVirtual("Bullet_101_Blast.plist", *gx::Assets::Read("Spark_Blast.plist"));
    std::set<gx::Visual*> absorbed;
    for (int f = 0; f < 200; ++f) {
        Frame();
        ASSERT_FALSE(player->IsDead()) << f;
        for (gx::Visual* k : fireBatch->Kids())
            if (dynamic_cast<gx::Sparks*>(k) && k->WorldPos().y > 250) absorbed.insert(k);
    }
    EXPECT_GE(absorbed.size(), 1u);
    EXPECT_EQ(help->GetPhase(), GPHelpEffect::ePhaseClimbing);
    // At 240 frames the formation is gone: the effect, the player's slot and the support state.
    Frame(30);
    EXPECT_EQ(player->GetSelfPlaneEffect(eEffectIndexPlaneHelp), nullptr);
    EXPECT_FALSE(player->CheckPropState(ePropStatePlaneHelp));
    for (GEffect* e : effects()->GetEffects()) EXPECT_EQ(dynamic_cast<GPHelpEffect*>(e), nullptr);
    EXPECT_FALSE(GEffectManager::ShieldContains(helpHandle, {240, 200}));  // a stale handle is refused
}

TEST_F(Effects, TheBeamStopsAtTheNearestEnemyAboveThePlaneInItsColumn) {
    GSelfPlane* player = MakePlayer(1, {240, 200});
    player->SetEruptionFrames(500);
    GEffect* beam = effects()->AddEffect(EFFECT_ERUPTION_1, player);
    GEffect* hit = effects()->AddEffect(EFFECT_ERUPTION_HIT_1, player);
    ASSERT_NE(beam, nullptr);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(beam->GetNode()->Parent(), bulletNodeLayer);
    beam->SetAuxNode(hit->GetNode());

    Target::Make(enemyLayer, {240, 199});                 // just below the plane: ignored
    Target* edge = Target::Make(enemyLayer, {210, 700});  // box edge exactly on the plane's x (60 wide)
    Target* far = Target::Make(enemyLayer, {240, 750});
    Target::Make(enemyLayer, {300, 400});  // not in the column
    Frame();
    EXPECT_EQ(beam->GetArmObj(), edge);
    EXPECT_FLOAT_EQ(beam->GetNode()->ScaleY(), 500.0f / 100);
    EXPECT_TRUE(hit->GetNode()->Shown());
    EXPECT_FLOAT_EQ(hit->GetNode()->WorldPos().y, 650);
    EXPECT_FLOAT_EQ(beam->GetNode()->WorldPos().x, 240);

    // The target dies: the beam forgets it at once and then finds the next.
    effects()->RemoveArmObjFromList(beam->GetArmObj());
    EXPECT_EQ(beam->GetArmObj(), nullptr);
    edge->dead = true;
    Frame();
    EXPECT_EQ(beam->GetArmObj(), far);

    // Stopped bullets: the beam keeps its scale; no target: it runs off the top.
    float kept = beam->GetNode()->ScaleY();
    bullets()->SetStopBullet(true);
    far->dead = true;
    Frame();
    EXPECT_FLOAT_EQ(beam->GetNode()->ScaleY(), kept);
    bullets()->SetStopBullet(false);
    beam->setVisible(true);
    Frame();
    EXPECT_EQ(beam->GetArmObj(), nullptr);
    EXPECT_FLOAT_EQ(beam->GetNode()->ScaleY(), 1600.0f / 100);
    EXPECT_FALSE(hit->GetNode()->Shown());

    // A beam picture without height is placed but never scaled.
    PutCell("Pl_02_Eruption_0.png", 40, 0);
    GEffect* flat = effects()->AddEffect(EFFECT_ERUPTION_2, player);
    ASSERT_NE(flat, nullptr);
    Frame();
    EXPECT_FLOAT_EQ(flat->GetNode()->ScaleY(), 1);
    EXPECT_FLOAT_EQ(flat->GetNode()->WorldPos().x, 240);

    // The eruption over: the impact hides.
    player->SetEruptionFrames(0);
    hit->setVisible(true);
    Frame();
    EXPECT_FALSE(hit->GetNode()->Shown());
}

TEST_F(Effects, AuraMarkerAndBannerListenersAndHitSparks) {
    SetStocks(0, 0, 0, 0, 1);
    GSelfPlane* player = MakePlayer(1, {240, 200});
    player->AddEnergyEffect();
    GEffect* aura = player->GetSelfPlaneEffect(eEffectIndexEnergy);
    ASSERT_NE(dynamic_cast<GEnergyEffect*>(aura), nullptr);
    EXPECT_EQ(aura->GetNode()->Parent(), playerLayer);
    player->ShowEnergyEffectByIndex(0);
    Frame(21);  // "hood_01" completes: "hood_02" loops
    EXPECT_EQ(aura->GetPuppet()->ClipIndex(), 1);
    player->SetPos({100, 300});
    player->SetNextPosition({100, 300}, false);
    Frame();
    EXPECT_FLOAT_EQ(aura->GetNode()->WorldPos().x, 100);
    // A hit spends the last charge and flashes; when the flash ends the aura goes.
    items()->AddItemNum(ITEM_NUM_ENERGY, -1, true);
    player->ShowEnergyEffectByIndex(2);
    Frame(19);
    EXPECT_FALSE(aura->isVisible());

    // The lock-on marker hides when its movement completes.
    gx::Puppet* marker = gx::Puppet::Create("tx_miaozhunquan");
    enemyLayer->Attach(marker);
    effects()->ListenAimMarker(marker);
    marker->PlayIndex(0, true);
    Frame(31);
    EXPECT_FALSE(marker->Shown());

    // A banner removes itself; an unknown one is not made.
    gx::Ptr<gx::Visual> banner(effects()->CreatePrompt(ePromptAniEruption));
    ASSERT_TRUE(banner);
    effectLayer->Attach(banner.get());
    EXPECT_EQ(effects()->CreatePrompt(7), nullptr);
    Frame(31);
    EXPECT_EQ(banner->Parent(), nullptr);

    // Sparks: only with a particle file, near the hit point.
    effects()->CreateParticle("Bullet_99_Blast", {100, 100});
    EXPECT_TRUE(fireBatch->Kids().empty());
    effects()->CreateParticle("Spark_Blast", {100, 100});
    ASSERT_EQ(fireBatch->Kids().size(), 1u);
    gx::Pt p = fireBatch->Kids()[0]->Pos();
    EXPECT_LE(std::fabs(p.x - 100), 9);
    EXPECT_LE(std::fabs(p.y - 100), 9);
}

TEST_F(Effects, HitSparksAreKeptAndReusedOnceTheyHaveLeftTheStage) {
    // A file missing at first is looked for again once the assets change.
    effects()->CreateParticle("Bullet_98_Blast", {100, 100});
    EXPECT_TRUE(fireBatch->Kids().empty());
    gx::Assets::PutVirtual("Bullet_98_Blast.plist", *gx::Assets::Read("Spark_Blast.plist"));
    effects()->CreateParticle("Bullet_98_Blast", {100, 100});
    ASSERT_EQ(fireBatch->Kids().size(), 1u);
    gx::Visual* first = fireBatch->Kids()[0];
    // A second hit while the first still burns gets a system of its own.
    effects()->CreateParticle("Bullet_98_Blast", {300, 300});
    ASSERT_EQ(fireBatch->Kids().size(), 2u);
    gx::Visual* second = fireBatch->Kids()[1];
    EXPECT_NE(first, second);
    for (int f = 0; f < 600 && !fireBatch->Kids().empty(); ++f) Frame();
    ASSERT_TRUE(fireBatch->Kids().empty());
    // Done and off the stage: the next hits take those systems again, started over where they land.
    effects()->CreateParticle("Bullet_98_Blast", {200, 400});
    effects()->CreateParticle("Bullet_98_Blast", {50, 60});
    ASSERT_EQ(fireBatch->Kids().size(), 2u);
    EXPECT_EQ(std::set<gx::Visual*>(fireBatch->Kids().begin(), fireBatch->Kids().end()),
              (std::set<gx::Visual*>{first, second}));
    auto* again = dynamic_cast<gx::Sparks*>(fireBatch->Kids()[0]);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Alive(), 0);
    EXPECT_FALSE(again->Finished());
    EXPECT_LE(std::fabs(again->Pos().x - 200), 9);
    EXPECT_LE(std::fabs(again->Pos().y - 400), 9);
    Frame(5);
    EXPECT_GT(again->Alive(), 0);  // emitting again
}

TEST_F(Effects, APlaneThatGoesAwayIsNoEffectsOwnerAndAResetDestroysThemAll) {
    SetStocks(0, 0, 1, 1, 0);
    GSelfPlane* player = MakePlayer(1);
    ASSERT_TRUE(items()->UseItemByIndex(ITEM_NUM_PLANE_HELP));
    ASSERT_TRUE(items()->UseItemByIndex(ITEM_NUM_BLAST));
    ASSERT_EQ(effects()->GetEffects().size(), 2u);
    player->RemoveFromList();
    objs()->SetSelfPlane(nullptr);
    for (GEffect* e : effects()->GetEffects()) EXPECT_EQ(e->GetOwner(), nullptr);
    Frame(300);  // the support ends without its owner
    EXPECT_EQ(effects()->GetEffects().size(), 1u);
    effects()->Reset();
    EXPECT_TRUE(effects()->GetEffects().empty());
    EXPECT_EQ(effects()->GetBlastEffect(), nullptr);
    EXPECT_TRUE(effectLayer->Kids().empty());
    EXPECT_EQ(effects()->AddEffect(EFFECT_PLANE_HELP, player), nullptr);  // no parent any more
    EXPECT_EQ(effects()->AddEffect(-1, player), nullptr);
    EXPECT_EQ(effects()->AddEffect(7, player), nullptr);
}

// A stale handle names nothing: the support formation ends (its own tick takes it out), the next one
// takes the same slot, and the old handle stays null while the new one names the new formation.
TEST_F(Effects, AHandleGoesStaleWhenItsEffectEndsAndItsSlotIsReused) {
    SetStocks(0, 0, 2, 0, 0);
    GSelfPlane* player = MakePlayer(1);
    ASSERT_TRUE(items()->UseItemByIndex(ITEM_NUM_PLANE_HELP));
    const GEffectHandle first = player->GetSelfPlaneEffectHandle(eEffectIndexPlaneHelp);
    GEffect* formation = effects()->Resolve(first);
    ASSERT_NE(formation, nullptr);
    EXPECT_EQ(formation->Handle(), first);
    Frame(250);  // 240 frames of support, then it takes itself out during the effect walk
    EXPECT_EQ(effects()->Resolve(first), nullptr);
    EXPECT_EQ(player->GetSelfPlaneEffect(eEffectIndexPlaneHelp), nullptr);
    for (GEffect* e : effects()->GetEffects()) EXPECT_EQ(dynamic_cast<GPHelpEffect*>(e), nullptr);

    ASSERT_TRUE(items()->UseItemByIndex(ITEM_NUM_PLANE_HELP));
    const GEffectHandle second = player->GetSelfPlaneEffectHandle(eEffectIndexPlaneHelp);
    EXPECT_EQ(second.slot, first.slot);  // the freed slot is taken again
    EXPECT_NE(second.generation, first.generation);
    EXPECT_EQ(effects()->Resolve(first), nullptr);
    ASSERT_NE(effects()->Resolve(second), nullptr);
    Frame(17);  // the formation holds above y 300
    EXPECT_FALSE(GEffectManager::ShieldContains(first, {240, 200}));
    EXPECT_TRUE(GEffectManager::ShieldContains(second, {240, 380}));
    effects()->Reset();
    EXPECT_EQ(effects()->Resolve(second), nullptr);
}

// Changes asked for while the list is walked: one taken out is passed by and deleted at the walk's
// flush, one added is appended and ticked by the same walk, in the order of the list.
TEST_F(Effects, AnEffectTakenOutOrAddedDuringTheWalkChangesTheListAtTheFlush) {
    struct Probe : GEffect {
        // Shared: the fixture's tear-down deletes what is still listed, after the test's own locals.
        std::shared_ptr<std::vector<char>> log;
        char name = '?';
        std::function<void()> onTick;
        ~Probe() override { log->push_back('~'), log->push_back(name); }
        void Tick(float) override {
            log->push_back(name);
            if (auto f = std::move(onTick)) f();
        }
    };
    auto log = std::make_shared<std::vector<char>>();
    auto make = [log](char name) {
        auto* p = new Probe();
        p->log = log;
        p->name = name;
        return p;
    };
    Probe* a = make('a');
    Probe* b = make('b');
    Probe* c = make('c');
    effects()->AddToEffectList(a);
    effects()->AddToEffectList(b);
    effects()->AddToEffectList(c);
    size_t listedDuringWalk = 0;
    b->onTick = [&] {
        effects()->RemoveFromListAndCleanUp(c);  // later in the list: not ticked, deleted at the flush
        effects()->RemoveFromListAndCleanUp(a);  // earlier: deleted at the flush
        effects()->AddToEffectList(make('d'));   // appended: ticked by this walk
        listedDuringWalk = effects()->GetEffects().size();
        EXPECT_EQ(effects()->Resolve(c->Handle()), nullptr);
    };
    effects()->Tick(1.0f / 60);
    EXPECT_EQ(listedDuringWalk, 4u);  // nothing left the list before the flush
    EXPECT_EQ(std::string(log->begin(), log->end()), "abd~a~c");
    ASSERT_EQ(effects()->GetEffects().size(), 2u);
    EXPECT_EQ(effects()->GetEffects()[0], b);
    log->clear();
    effects()->Tick(1.0f / 60);
    EXPECT_EQ(std::string(log->begin(), log->end()), "bd");
}

}  // namespace
}  // namespace battle_world
