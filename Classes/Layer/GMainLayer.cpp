/*
 * Runs one battle from its first entry to the change to the win screen. The first entry loads the
 * HUD, builds the layered battle root, hands its nodes to the managers, then creates the plane and
 * starts the frame tick. Each unpaused tick scrolls the two backdrops, counts the opening frames
 * and, after frame 120, drives the game manager. Touches both drag the plane and hit the HUD
 * rectangles, while the paused, stageCleared and frameCount fields together decide whether input
 * counts. Once the stage is cleared, the tick keeps polling until the plane has flown off, and
 * only then changes the scene.
 */
#include "Layer/GMainLayer.h"

#include <cstdio>

#include "Common/Common.h"
#include "Common/GDevSwitches.h"
#include "Manager/GPayManager.h"
#include "Common/GUsageReport.h"
#include "Layer/GPauseLayer.h"
#include "Layer/GScreenHelper.h"
#include "Layer/GStrongLayer.h"
#include "Manager/GBulletManager.h"
#include "Manager/GDropManager.h"
#include "Manager/GEffectManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GRefreshManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "Object/GSelfPlane.h"

namespace {
// Stands in touchStart while no finger is held. It lies far off the screen, so a real touch point
// is not mistaken for it.
const gx::Pt kNoTouch(-1000, -1000);
constexpr size_t kAnimatedShotsAhead = 512;  // animated and spark shots on screen at once

GGameManager* Game() {
    return GSingleton<GGameManager>::Instance();
}
GItemManager* Items() {
    return GSingleton<GItemManager>::Instance();
}
int ItemNum(int i) {
    return Items()->GetItemNum(i);
}
bool GuideDone(int g) {
    return GSingleton<GSaveManager>::Instance()->IsFinishedGuide(g);
}
bool CanBuy(int tag) {
    return GSingleton<GPayManager>::Instance()->CanBuyProp(tag);
}

// The text and digit labels have no setter used in common here, so each kind is tried in turn. A
// null control or one of another kind fails both casts and is left alone.
void SetLabel(gx::Control* c, const std::string& text) {
    if (auto* t = dynamic_cast<gx::TextLabel*>(c))
        t->SetText(text);
    else if (auto* d = dynamic_cast<gx::DigitLabel*>(c))
        d->SetText(text);
}

// The new node's own reference is given up through Defer, so the caller must attach it promptly
// for the tree to keep it alive.
gx::Visual* PlainNode() {
    auto* v = new gx::Visual();
    v->Defer();
    return v;
}
}  // namespace

// A layer whose Init fails is released at once and null comes back. A good one is returned with
// its reference deferred, so the caller has to attach or retain it.
GMainLayer* GMainLayer::Create() {
    auto* l = new GMainLayer();
    if (!l->Init()) {
        l->Release();
        return nullptr;
    }
    l->Defer();
    return l;
}

GMainLayer* GMainLayer::Current() {
    GBattleContext* c = GBattleContext::Current();
    return c ? c->Layer() : nullptr;
}

GMainLayer::GMainLayer() : context(this) {}

bool GMainLayer::Init() {
    SetTag(eSceneTagMain);
    context.Open();
    SetExtent(gx::Extent{gx::Runner::Get().VisibleSize().w, gx::Runner::Get().VisibleSize().h});
    Game()->Reset();
    return true;
}

GMainLayer::~GMainLayer() {
    context.Close();
}

// Builds the battle once. The built flag is set before any step can fail, so a failed build is not
// tried again on a later entry; the early returns also skip the tick, the touch and the keys,
// which leaves such a layer idle.
void GMainLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    if (built) return;
    built = true;
    const sCheckPointsData* stage = Game()->Get_SctCheckPointsData();
    if (!stage) {
        gx::Log("####### GMainLayer::Init no stage selected !!!!#########");
        return;
    }
    // The snapshot first, so that giving up never restores one from an earlier battle.
    Items()->InitTmpItemNum();
    // The stage table may hold null names, and building a std::string from a null pointer is
    // undefined, so null becomes an empty name. An empty near map name later means that the stage
    // has no near map.
    longMapName = stage->longMapTexture ? stage->longMapTexture : "";
    nearMapName = stage->nearMapSheet ? stage->nearMapSheet : "";
    if (!InitScene()) return;
    if (!InitBattleRoot()) return;
    if (GBattleWatcher* w = GDevSwitches::watcher)
        w->BattleStarts(Game()->Get_SctCheckPointsIndex(), Game()->Get_GameMode(), Game()->Get_SelectPlane());
    // The managers receive nodes that InitBattleRoot has just made, so these calls must come after
    // it. They also come before InitData, which creates the player's plane, and before the tick is
    // registered.
    GSingleton<GBulletManager>::Instance()->SetBulletParents(bulletBatch, particleBatch, bulletNodeLayer);
    GSingleton<GEffectManager>::Instance()->SetParents(effectLayer, fireBatch);
    GSingleton<GObjManager>::Instance()->SetObjLayer(enemyLayer);
    GSingleton<GDropManager>::Instance()->SetParent(propBatch);
    InitData();
    EnableTouch(0, true);
    EnableKeys(true);
    tickId = Every([this](float dt) { Tick(dt); });
    GRefreshManager::StartBattle(Game()->Get_GameMode(), stage->mapFile ? stage->mapFile : "");
    Game()->Play_GameMusicBeforeBoss();
}

// Drops the plane pointers before the base class leaves the stage. The object manager is cleared
// only if it still holds this layer's plane, so a plane set by someone else stays registered.
void GMainLayer::OnExitStage() {
    if (GObjManager* om = GSingleton<GObjManager>::Peek())
        if (player && om->GetSelfPlane() == player) om->SetSelfPlane(nullptr);
    player = nullptr;
    GBaseLayer::OnExitStage();
    eruptionMark = nullptr;  // went with the scene
    GScreenHelper::LeaveScene(view);
}

// Loads the HUD and binds its widgets by path. The button order energy, plane help, blast, life,
// pause is the order of the cases in TestHudButtons, so the two must change together.
bool GMainLayer::InitScene() {
    // A missing widget only leaves its own button inactive.
    using Kind = gx::ControlKind;
    std::vector<GWidgetBind> widgets = {
        {"bottom/energy", Kind::Button, buttons[0]},
        {"bottom/planeHelp", Kind::Button, buttons[1]},
        {"bottom/blast", Kind::Button, buttons[2]},
        {"top/life", Kind::Still, buttons[3]},
        {"top/pause", Kind::Button, buttons[4]},
        {"top/gem/num", Kind::Digits, itemLabels[ITEM_NUM_GEM]},
        {"top/life/num", Kind::Digits, itemLabels[ITEM_NUM_LIFE]},
        {"bottom/planeHelp/num", Kind::Digits, itemLabels[ITEM_NUM_PLANE_HELP]},
        {"bottom/blast/num", Kind::Digits, itemLabels[ITEM_NUM_BLAST]},
        {"bottom/energy/num", Kind::Digits, itemLabels[ITEM_NUM_ENERGY]},
        {"BossHpImage", Kind::Still, bossHpFrame},
        {"BossHp01", Kind::Gauge, bossHpBars[0]},
        {"BossHp02", Kind::Gauge, bossHpBars[1]}};
    // Builds the numbered paths: i = 0 gives top/life/tip1 and top/life/head01, i = 3 gives tip4
    // and head04. The longest has 15 characters, which fits the 24-byte buffer.
    for (int i = 0; i < 4; ++i) {
        char n[24];
        std::snprintf(n, sizeof n, "top/life/tip%d", i + 1);
        widgets.push_back({n, Kind::Still, levelTips[i]});
        std::snprintf(n, sizeof n, "top/life/head%02d", i + 1);
        widgets.push_back({n, Kind::Still, headImages[i]});
    }
    if (!GScreenHelper::LoadScene(this,
                                  GScreenSpec::Scene("Scene/scene_main.json", "layer_main")
                                      .Sheet("Scene/layer_main0.plist", "Scene/layer_main0.png")
                                      .Texture("layer_main0.png")
                                      .Z(11),
                                  view, std::move(widgets)))
        return false;
    gx::Visual* scene = view.scene;
    for (int i = 0; i < 5; ++i) {
        if (!buttons[i]) continue;
        buttons[i]->SetTouchable(false);  // this layer tests the rectangles itself
        // The rectangle is measured once, in world coordinates. A button moved after this point
        // would still be hit at its old place. A missing button keeps an empty rectangle, which
        // the hit test skips.
        hudRects[i] = buttons[i]->WorldBox();
    }
    int plane = Game()->Get_SelectPlane();
    // Planes are numbered from 1 and the images from 0, so plane 2 shows headImages[1] and hides
    // the other three.
    for (int i = 0; i < 4; ++i)
        if (headImages[i]) headImages[i]->SetShown(i + 1 == plane);
    if (bossHpFrame) bossHpFrame->SetShown(false);
    for (auto* b : bossHpBars)
        if (b) b->SetShown(false);
    if (gx::Visual* mark = scene->KidByTag(10008)) {
        // Prefers the puppet attached to the marker node and falls back to the node itself, so
        // later code can show or hide the mark without knowing which one it got.
        eruptionMark = mark->AttachedAs<gx::Puppet>();
        if (!eruptionMark) eruptionMark = mark;
        eruptionMark->SetShown(false);
    }
    return true;
}

// Builds the field from back to front: far map 0, near map 1, enemies 2, shots 3 to 5, fire 6,
// props 7, effects 8, player 10. The far map is required, and so is the near map when the stage
// names one; failure of either stops the build.
bool GMainLayer::InitBattleRoot() {
    battleRoot = PlainNode();
    Attach(battleRoot, 0);
    longMapBatch = gx::PictureBatch::Create(longMapName, 3000);
    if (!longMapBatch) {
        gx::Log("####### crete MainLayer error!!!!#########");
        return false;
    }
    battleRoot->Attach(longMapBatch, 0);
    if (!nearMapName.empty()) {
        nearMapBatch = gx::PictureBatch::Create(nearMapName, 8000);
        if (!nearMapBatch) {
            gx::Log("####### crete MainLayer error!!!!#########");
            return false;
        }
        battleRoot->Attach(nearMapBatch, 1);
    }
    enemyLayer = PlainNode();
    enemyLayer->ReserveKids(GObjManager::kPlanesAhead);
    battleRoot->Attach(enemyLayer, 2);
    bulletNodeLayer = PlainNode();
    bulletNodeLayer->ReserveKids(kAnimatedShotsAhead);
    battleRoot->Attach(bulletNodeLayer, 3);
    bulletBatch = gx::PictureBatch::Create("Bullet_Node_1.png", 2000);
    // The batches from here on are optional. A plain node replaces one that cannot be made, so the
    // managers still get a usable parent and the z order stays the same.
    if (!bulletBatch) bulletBatch = PlainNode();
    battleRoot->Attach(bulletBatch, 4);
    particleBatch = gx::SparksBatch::Create("Common/Particle/pentagon.png", 1000);
    if (!particleBatch) particleBatch = PlainNode();
    battleRoot->Attach(particleBatch, 5);
    fireBatch = gx::SparksBatch::Create("Common/Particle/Fire.png", 1000);
    if (!fireBatch) fireBatch = PlainNode();
    battleRoot->Attach(fireBatch, 6);
    propBatch = gx::PictureBatch::Create("Prop/Prop.png", 2000);
    if (!propBatch) propBatch = PlainNode();
    battleRoot->Attach(propBatch, 7);
    effectLayer = PlainNode();
    battleRoot->Attach(effectLayer, 8);
    playerLayer = PlainNode();
    battleRoot->Attach(playerLayer, 10);
    gx::Extent v = gx::Runner::Get().VisibleSize();
    // The near map starts one screen height below zero because InitNearMap advances the cursor
    // before it places a picture. The far map places its first tile exactly at its cursor.
    nearMapCursor = gx::Pt(0, -v.h);
    longMapCursor = gx::Pt(0, 0);
    return true;
}

void GMainLayer::InitData() {
    GDevSwitches::Get().hitsTaken = 0;
    for (int i = 0; i <= 4; ++i) UpdateItemNum(i);
    InitCheckPoints();
    InitSelfPlane();
    InitEventArmature();
}

void GMainLayer::InitCheckPoints() {
    InitLongMap();
    InitNearMap();
    GUsageReport::LevelStart(Game()->Get_SctCheckPointsIndexByString());
}

namespace {
// Far more tiles than any stage's backdrop needs (some thousands at most); a picture so short that it would
// take more (a cell or image height of 1 or less) stops the tiling there, with a log line.
constexpr int kMaxBackdropTiles = 16384;
}  // namespace

// Stacks copies of the far picture upward from the cursor until they cover 648000 units. With a
// picture 1000 high, tiles go to 0, 1000 and so on up to 649000: the test at 648000 still passes
// and adds one more. The cursor ends at the last tile's position, and Tick calls this again once
// the scroll has reached it.
void GMainLayer::InitLongMap() {
    if (!longMapBatch) return;
    gx::Extent v = gx::Runner::Get().VisibleSize();
    float start = longMapCursor.y;
    float y = start;
    for (int n = 0; y <= start + 648000; ++n) {
        gx::Picture* tile = gx::Picture::FromImage(longMapName);
        if (!tile) break;
        float h = tile->Size().h;
        if (h <= 0) break;  // a zero-height tile would never fill the distance
        if (n >= kMaxBackdropTiles) {
            gx::Log("GMainLayer: the backdrop picture %s is %g high; stopped at %d tiles",
                    longMapName.c_str(), static_cast<double>(h), kMaxBackdropTiles);
            break;
        }
        // Each position is computed from the start and the tile number instead of by repeated
        // adding, so float rounding does not pile up over hundreds of tiles.
        y = start + static_cast<float>(n) * h;
        tile->SetAnchor(gx::Pt(0.5f, 0));
        tile->SetPos(gx::Pt(v.w / 2, y));
        longMapBatch->Attach(tile);
        longMapTileH = h;
    }
    longMapCursor = gx::Pt(0, y);
}

// Scatters near map pictures upward from the cursor over 1944000 units, with the placing style
// chosen by the sheet's name. Positions and mirroring are random, so two runs of the same stage
// can differ.
void GMainLayer::InitNearMap() {
    if (!nearMapBatch) return;
    Common::SetSrand();
    // Strips the folder and the extension, since cells are named after the bare sheet: a path
    // ending in /Map_1_2.png gives Map_1_2, and its cells are then Map_1_2_1.png to Map_1_2_3.png.
    std::string name = nearMapName;
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    gx::Extent v = gx::Runner::Get().VisibleSize();
    // Used as a divisor for the random offset below, so it is kept at 1 or more; a modulo by zero
    // would be undefined.
    int halfH = static_cast<int>(v.h / 2) > 0 ? static_cast<int>(v.h / 2) : 1;
    float start = nearMapCursor.y;
    gx::Pt cur = nearMapCursor;
    bool m12 = name == "Map_1_2", m22 = name == "Map_2_2", m52 = name == "Map_5_2";
    bool m32 = name == "Map_3_2", m42 = name == "Map_4_2";
    for (int n = 0; cur.y < start + 1944000; ++n) {
        if (n >= kMaxBackdropTiles) {
            gx::Log(
                "GMainLayer: the backdrop sheet %s has cells too short to cover the stage; stopped at %d "
                "tiles",
                nearMapName.c_str(), kMaxBackdropTiles);
            break;
        }
        // Only Map_1_2 picks among three cells at random; the other sheets use cell 1.
        int f = m12 ? static_cast<int>(lrand48() % 3) + 1 : 1;
        char frame[128];
        std::snprintf(frame, sizeof frame, "%s_%d.png", name.c_str(), f);
        gx::Picture* s = gx::Picture::FromCell(std::string(frame));
        if (!s) break;
        float sh = s->Size().h, sw = s->Size().w;
        if (sh <= 0) break;
        bool mirror = false;
        if (m52 || m22) {
            s->SetScale(1.05f);
            cur.x = v.w / 2;
            // These two sheets form a centred column in which each picture advances the cursor by
            // its own height. Map_2_2 adds a random gap of 0 to 99 and may mirror the picture,
            // while Map_5_2 has no gap and is not mirrored.
            cur.y += sh + (m22 ? static_cast<float>(lrand48() % 100) : 0);
            if (m22) mirror = lrand48() % 2 == 0;
        } else {
            // The other sheets stand alone at a side, 1.5 to just under 2 screen heights apart.
            // With a height of 960 the step is 480 + 960 plus 0 to 479, so 1440 to 1919.
            cur.y += v.h / 2 + static_cast<float>(lrand48() % halfH) + v.h;
            bool left = lrand48() % 2 == 0;
            cur.x = left ? 0 : v.w;
            if (m12 || m42) {
                // Pushes the picture 32 units past the screen edge. With a width of 200 on a 640
                // wide screen, x is 68 on the left and 572 on the right.
                cur.x = left ? sw / 2 - 32 : v.w - (sw / 2 - 32);
                mirror = left;
            } else if (m32) {
                cur.x = left ? sw / 2 : v.w - sw / 2;
                mirror = !left;
            }
        }
        if (mirror) {
            // Map_1_2 and Map_2_2 negate the horizontal scale alone, which keeps them upright. The
            // other mirrored sheets pass the negated value to SetScale instead.
            if (m12 || m22)
                s->SetScaleX(-s->ScaleX());
            else
                s->SetScale(-s->ScaleX());
        }
        s->SetPos(cur);
        nearMapBatch->Attach(s);
    }
    nearMapCursor = gx::Pt(0, cur.y);
}

void GMainLayer::InitSelfPlane() {
    GObjManager* om = GSingleton<GObjManager>::Instance();
    player = om->CreateSlefPlane(playerLayer, 90, static_cast<eSelfPlaneType>(Game()->Get_SelectPlane()));
    // Registered even when creation failed, so that the manager does not go on holding a plane
    // from an earlier battle.
    om->SetSelfPlane(player);
    if (!player) {
        gx::Log("####### GMainLayer::InitSelfPlane error !!!!#########");
        return;
    }
    player->AddEnergyEffect();
    if (ItemNum(ITEM_NUM_ENERGY) <= 0)
        player->EndEnergyEffect();
    else
        player->ShowEnergyEffectByIndex(0);
}

// Creates the one puppet that plays every map event. It hangs on this layer and not on battleRoot,
// so the shake does not move it, and its z of 13 is above that of the mission puppet.
void GMainLayer::InitEventArmature() {
    eventArmature = gx::Puppet::Create("warning_win_countdownl");
    if (!eventArmature) return;
    eventArmature->SetShown(false);
    eventArmature->OnClip([this](gx::Puppet& p, gx::ClipEvent e, const std::string& clip) {
        // Hiding the puppet is what marks an event as handled: a further end or loop signal finds
        // it hidden and returns, so the game is not resumed twice by one countdown.
        if (e == gx::ClipEvent::Begin || !p.Shown()) return;
        p.SetShown(false);
        if (clip == "countdownl") {
            countdownRunning = false;
            ResumeTheGame();
        } else if (clip == "waming") {
            Game()->Play_GameMusicAfterBoss();
        }
    });
    gx::Extent v = gx::Runner::Get().VisibleSize();
    eventArmature->SetPos(gx::Pt(v.w / 2, v.h / 2));
    Attach(eventArmature, 13);
}

// ---------------------------------------------------------------- frame loop

void GMainLayer::Tick(float dt) {
    // Returning before the counter moves freezes the opening sequence too. If the prompt at frame
    // 120 pauses the game, the count stays at 120 and the next running tick is 121, so the prompt
    // is not opened again.
    if (!gx::Runner::Get().Touches().Enabled() || paused) return;
    ++frameCount;
    bool boss = GSingleton<GObjManager>::Instance()->IsBossExisting();
    if (longMapBatch) {
        gx::Pt p = longMapBatch->Pos();
        longMapBatch->SetPos(gx::Pt(p.x, p.y - (boss ? 2 : 3)));
        // The batch moves down, so the negated y is the distance scrolled. When it reaches the
        // cursor the tiles have run out, and another stretch is added above.
        if (longMapCursor.y <= -longMapBatch->Pos().y) InitLongMap();
    }
    if (nearMapBatch) {
        gx::Pt p = nearMapBatch->Pos();
        nearMapBatch->SetPos(gx::Pt(p.x, p.y - (boss ? 5 : 9)));
        if (nearMapCursor.y <= -nearMapBatch->Pos().y) InitNearMap();
    }
    if (frameCount > 120) {
        Game()->Tick(dt);
        // Called on every tick after the stage is cleared, because OpenWinLayer may decline until
        // the plane has finished its flight.
        if (stageCleared) ReadyPassCheckPoints();
    } else if (frameCount == 40) {
        if (Game()->Get_GameMode() == eGameModeNormal) AddMissionRemind();
    } else if (frameCount == 120) {
        OpenLayerBeforeBattle();
    }
}

void GMainLayer::AddMissionRemind() {
    gx::Puppet* m = gx::Puppet::Create("mission");
    if (!m) return;
    int stage = Game()->Get_SctCheckPointsIndex();
    if (stage < 1 || stage > 45) return;  // discarded with the frame's deferred releases
    gx::Extent v = gx::Runner::Get().VisibleSize();
    m->SetPos(gx::Pt(v.w / 2, 400));
    // Clips are counted from 0 and stages from 1, so stage 45 plays clip 44. The range check above
    // keeps the index within 0 to 44.
    m->PlayIndex(stage - 1, true);
    m->OnClip([](gx::Puppet& p, gx::ClipEvent e, const std::string&) {
        if (e == gx::ClipEvent::End || e == gx::ClipEvent::LoopEnd) p.Detach(true);
    });
    Attach(m, 12);
}

void GMainLayer::OpenLayerBeforeBattle() {
    if (Game()->Get_GameMode() != eGameModeNormal) return;
    int stage = Game()->Get_SctCheckPointsIndex();
    // True for stages 1, 2, 4, 6, 8 and so on; stage 3 and the later odd stages start without a
    // prompt.
    if (stage == 1 || stage == 2 || (stage >= 4 && stage % 2 == 0)) {
        PauseTheGame();
        OpenPrompt(17);
    }
}

void GMainLayer::OpenPrompt(int tag) {
    GSingleton<GPayManager>::Instance()->OpenPromptPayLayer(this, this, tag);
}

// ---------------------------------------------------------------- touch

bool GMainLayer::TouchDown(const gx::TouchPoint& t) {
    // Accepts one finger at a time: while touchStart holds a real point, a second finger is
    // refused.
    if (IsPauseLogic() || !(touchStart == kNoTouch) || !player) return false;
    touchStart = t.now;
    touchId = t.id;
    planeStart = player->Pos();
    TestHudButtons(t.now);
    return true;
}

void GMainLayer::TouchMove(const gx::TouchPoint& t) {
    if (IsPauseLogic() || !player || touchStart == kNoTouch || t.id != touchId) return;
    // The drag is relative, so the plane does not jump under the finger. With the plane at (320,
    // 200), a finger going from (100, 100) to (130, 90) sends it to (350, 190).
    player->SetNextPosition(planeStart + (t.now - touchStart), false);
}

void GMainLayer::TouchUp(const gx::TouchPoint& t) {
    // Pause is not tested here on purpose of the state: a finger lifted during a pause must still
    // clear the drag, or TouchDown would refuse every later touch.
    if (t.id != touchId) return;
    touchStart = kNoTouch;
    touchId = -1;
}

void GMainLayer::TouchAbort(const gx::TouchPoint& t) {
    TouchUp(t);
}

// Acts on the first rectangle that contains the point. The click sounds even if the guide step for
// that prop is unfinished and the tap has no further effect.
void GMainLayer::TestHudButtons(gx::Pt p) {
    for (int i = 0; i < 5; ++i) {
        const gx::Box& r = hudRects[i];
        if (r.w <= 0 || r.h <= 0 || !r.Contains(p)) continue;
        GSingleton<GMusicManager>::Instance()->Play_MusicEft(0);
        switch (i) {
            case 0:
                if (GuideDone(2)) UseEnergy();
                break;
            case 1:
                if (GuideDone(4)) UsePlaneHelp();
                break;
            case 2:
                if (GuideDone(8)) UseBlast();
                break;
            case 3:
                UseLife();
                break;
            case 4:
                OpenPauseLayer();
                break;
        }
        return;
    }
}

// ---------------------------------------------------------------- props

void GMainLayer::UseEnergy() {
    if (IsPauseLogic() || !player) return;
    if (ItemNum(ITEM_NUM_ENERGY) > 0) {
        if (Items()->UseItemByIndex(ITEM_NUM_ENERGY)) player->ShowEnergyEffectByIndex(2);
        return;
    }
    // An owned item is tried even when the plane is dead; this test guards the purchase prompt
    // alone.
    if (player->IsDead()) return;
    if (CanBuy(9)) {
        PauseTheGame();
        OpenPrompt(9);
    }
}

void GMainLayer::UsePlaneHelp() {
    // The prop state also works as a lock: while the support is active, another tap neither spends
    // an item nor opens the purchase prompt.
    if (IsPauseLogic() || !player || player->CheckPropState(ePropStatePlaneHelp)) return;
    if (ItemNum(ITEM_NUM_PLANE_HELP) > 0) {
        // The state is set only when the support really started.
        if (Items()->UseItemByIndex(ITEM_NUM_PLANE_HELP)) player->SetPropState(ePropStatePlaneHelp);
        return;
    }
    if (player->IsDead()) return;
    if (CanBuy(7)) {
        PauseTheGame();
        OpenPrompt(7);
    }
}

void GMainLayer::UseBlast() {
    if (IsPauseLogic() || !player || player->CheckPropState(ePropStateBlast)) return;
    if (ItemNum(ITEM_NUM_BLAST) > 0) {
        if (Items()->UseItemByIndex(ITEM_NUM_BLAST)) player->SetPropState(ePropStateBlast);
        return;
    }
    if (player->IsDead()) return;
    if (CanBuy(8)) {
        PauseTheGame();
        OpenPrompt(8);
    }
}

// Does not spend a life. A tap on the life display can only open purchase prompt 6, and only if
// that purchase is available.
void GMainLayer::UseLife() {
    if (IsPauseLogic()) return;
    if (CanBuy(6)) {
        PauseTheGame();
        OpenPrompt(6);
    }
}

// ---------------------------------------------------------------- pause and screens

bool GMainLayer::IsPauseLogic() const {
    return stageCleared || paused || frameCount < 120;
}

void GMainLayer::PauseTheGame() {
    // A repeated call does nothing, so each Freeze of the plane is matched by one Thaw in
    // ResumeTheGame.
    if (paused) return;
    paused = true;
    if (player) player->Freeze();
}

void GMainLayer::ResumeTheGame() {
    if (!paused) return;
    if (GBattleContext* c = GBattleContext::Current())
        if (GPauseLayer* p = c->Pause()) p->Close();
    paused = false;
    if (player) player->Thaw();
}

// The game stays paused while the countdown plays, and the clip listener in InitEventArmature
// resumes it. Without the puppet no end signal would come, so the game resumes at once.
void GMainLayer::ReadyResumeTheGame() {
    countdownRunning = true;
    PlayMapEvent(eMapEventCountdown);
    if (!eventArmature) {
        countdownRunning = false;
        ResumeTheGame();
    }
}

void GMainLayer::OpenPauseLayer() {
    // This test has to come before PauseTheGame, which makes IsPauseLogic true.
    if (IsPauseLogic()) return;
    GPauseLayer::OpenOn(this);
    PauseTheGame();
}

void GMainLayer::PauseOnReturn() {
    // Already paused, entering, cleared or counting down to resume: nothing to stop.
    if (IsPauseLogic() || countdownRunning) return;
    OpenPauseLayer();
}

void GMainLayer::OpenStrongLayer() {
    GStrongLayer::OpenOn(this);
}

// An open pop-up takes the back action first, pause before upgrade, and closes through its own
// Return. Only when neither is shown does the battle pause and ask with prompt 14.
bool GMainLayer::BackPreviousScene() {
    if (GBattleContext::PauseShown()) {
        GBattleContext::Current()->Pause()->Return();
        return false;
    }
    if (GBattleContext::UpgradeShown()) {
        GBattleContext::Current()->Upgrade()->Return();
        return false;
    }
    // During the countdown after the pause the game is about to resume: no give-up prompt under it.
    if (countdownRunning) return true;
    PauseTheGame();
    OpenPrompt(14);
    return true;
}

void GMainLayer::UpdateInformation(int mask) {
    GBattleContext::UpdateInformation(mask);  // the open pop-ups first
    if (mask & eUpdateInfoGem) UpdateItemNum(ITEM_NUM_GEM);
    if (mask & eUpdateInfoLife) UpdateItemNum(ITEM_NUM_LIFE);
    if (mask & eUpdateInfoPlaneHelp) UpdateItemNum(ITEM_NUM_PLANE_HELP);
    if (mask & eUpdateInfoBlast) UpdateItemNum(ITEM_NUM_BLAST);
    if (mask & eUpdateInfoEnergy) {
        UpdateItemNum(ITEM_NUM_ENERGY);
        if (player) player->StartEnergyEffect();
    }
}

void GMainLayer::UpdateItemNum(int item) {
    if (item < 0 || item > 4 || !itemLabels[item]) return;
    char text[32];
    // Gems show as a bare number and the other items with a prefix: 120 gems give 120, three bombs
    // give X3. Only the gem text is then fitted to its room, as it has no prefix and its own
    // limit.
    std::snprintf(text, sizeof text, item == ITEM_NUM_GEM ? "%d" : "X%d", ItemNum(item));
    SetLabel(itemLabels[item], text);
    if (item == ITEM_NUM_GEM) GScreenHelper::FitDigits(itemLabels[item], GScreenHelper::kGemHudRoom);
}

void GMainLayer::PassCheckPoints() {
    // Set before the player check, so input stops and the win screen can follow even without a
    // plane.
    stageCleared = true;
    if (!player) return;
    player->StopAllBullet();
    player->StopAllFriendBullet();
    player->SetMoveSpeed(15);
    gx::Visual* parent = player->Parent();
    // The target is 1000 units above the plane in world space, then converted to the parent's
    // space, which is the one SetNextPosition and Pos use.
    gx::Pt w = player->WorldPos() + gx::Pt(0, 1000);
    player->SetNextPosition(parent ? parent->ToLocal(w) : w, true);
}

void GMainLayer::OpenWinLayer() {
    // The tick polls this method, so the flag keeps the scene change from being requested again on
    // the following frames.
    if (winOpened) return;
    if (Game()->Get_GameMode() == eGameModeNormal && player) {
        // Wait for the plane to leave the top edge, or to reach its flight target.
        bool above = player->WorldPos().y >= gx::Runner::Get().VisibleSize().h + 200;
        bool arrived = player->Pos() == player->GetNextPosition();
        if (!above && !arrived) return;
        // Makes the current position the target, which ends the flight before the scene changes.
        player->SetNextPosition(player->Pos(), true);
    }
    winOpened = true;
    GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagWin, eChangeSceneEffectNone);
}

void GMainLayer::GotoSctChkPitsLayer() {
    Game()->Reset();
    GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagSelectCheckPoints, eChangeSceneEffectNone);
}

void GMainLayer::InitBossHp() {
    if (bossHpFrame) bossHpFrame->SetShown(true);
    if (bossHpBars[0]) {
        bossHpBars[0]->SetShown(true);
        bossHpBars[0]->SetPercent(100);
    }
    if (bossHpBars[1]) {
        bossHpBars[1]->SetShown(false);
        bossHpBars[1]->SetPercent(100);
    }
}

// Shows one bar and hides the other, found as 1 - bar. Percent is clamped, so 130 shows as 100 and
// -5 as 0. The frame is not touched here; InitBossHp shows it.
void GMainLayer::ShowBossHp(int bar, int percent) {
    if (bar < 0 || bar > 1) return;
    percent = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    if (bossHpBars[bar]) {
        bossHpBars[bar]->SetShown(true);
        bossHpBars[bar]->SetPercent(percent);
    }
    if (bossHpBars[1 - bar]) bossHpBars[1 - bar]->SetShown(false);
}

void GMainLayer::CloseBossHp() {
    for (auto* b : bossHpBars)
        if (b) b->SetShown(false);
    if (bossHpFrame) bossHpFrame->SetShown(false);
}

void GMainLayer::StartLayerShake() {
    if (!battleRoot) return;
    // A shake may start while another is running. The shifts are relative, so without stopping the
    // old one and returning to the origin the field would swing around a displaced point.
    battleRoot->StopTweens();
    battleRoot->SetPos(gx::Pt(0, 0));
    if (!shake) {  // made once and started again by every shake
        gx::Tween* swing = gx::tw::Shift(0.02f, gx::Pt(20, 20));
        gx::Tween* back = swing->Reversed();
        // Sixty swings out and back take 60 x 0.04 = 2.4 in tween time, and the last step puts the
        // field exactly at the origin.
        shake = gx::tw::Chain({gx::tw::Times(gx::tw::Chain({swing, back}), 60), gx::tw::PutAt(gx::Pt(0, 0))});
    }
    battleRoot->StartTween(shake.get());
    if (GBulletManager* bm = GSingleton<GBulletManager>::Peek()) bm->InvalidatePassCache();
}

void GMainLayer::PlayMapEvent(int ev) {
    if (!eventArmature) return;
    eventArmature->SetShown(true);
    eventArmature->PlayIndex(ev, true);
}

void GMainLayer::MakeEffectByPlaneBulletLv(int level) {
    // Level 3 shows the first three tips and hides the fourth. The eruption mark needs level 4
    // exactly.
    for (int i = 0; i < 4; ++i)
        if (levelTips[i]) levelTips[i]->SetShown(level >= i + 1);
    if (eruptionMark) eruptionMark->SetShown(level == 4);
}

void GMainLayer::CreatePrompt(int promptIndex) {
    if (!effectLayer) return;
    gx::Visual* p = GSingleton<GEffectManager>::Instance()->CreatePrompt(promptIndex);
    if (!p) return;
    gx::Extent v = gx::Runner::Get().VisibleSize();
    p->SetPos(gx::Pt(v.w / 2, v.h / 2));
    effectLayer->Attach(p, 100);
}

void GMainLayer::Move_Landscape(gx::Pt p) {
    gx::Extent v = gx::Runner::Get().VisibleSize();
    if (p.x < 0 || p.x > v.w || p.y < 0 || p.y > v.h) return;
    // Shifts the field against the plane's sideways position. On a 640 wide screen, x = 0 gives
    // 16, the middle 0 and x = 640 gives -16; the near map moves half as far, which suggests
    // depth.
    float d = (v.w / 2 - p.x) / 20;
    auto setX = [](gx::Visual* n, float x) {
        // Keeps y as it is, because the near map's y holds its scroll distance and overwriting it
        // would make the backdrop jump.
        if (n) n->SetPos(gx::Pt(x, n->Pos().y));
    };
    setX(nearMapBatch, d / 2);
    setX(enemyLayer, d);
    setX(bulletBatch, d);
    setX(particleBatch, d);
    setX(fireBatch, d);
}
