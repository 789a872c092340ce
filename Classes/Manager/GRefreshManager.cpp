/*
 * Turns the objects of a stage map into pending groups and events, and releases each in the frame
 * where the scrolled distance equals its y. Init fills the lists through ParseObjects; Tick moves
 * a due group from enemies to unions, where it creates its planes, and hands a due event to
 * ProgressRefreshEvent. A stop event freezes the distance until HasBlockingEnemy finds nothing
 * left in the way. In mode 0 the stage ends when the distance meets the pass point, while in modes
 * 1 and 2 a continue event swaps in another map.
 */
#include "Manager/GRefreshManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Common/Common.h"
#include "Common/GSingleton.h"
#include "Layer/GMainLayer.h"
#include "Manager/GBulletManager.h"
#include "Manager/GDropManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GSaveManager.h"
#include "Object/GEnemyPlane.h"

namespace {

// ---- the rest of the battle, as the spawner sees it

GMainLayer* BattleLayer() {
    return GMainLayer::Current();
}

int GameMode() {
    return GSingleton<GGameManager>::Instance()->Get_GameMode();
}

// The drop manager releases its parked pickups on the boss warning; the prop bookkeeping takes its
// per-stage snapshot when a stage is passed.
void ReleaseParkedDrops() {
    if (GDropManager* dm = GSingleton<GDropManager>::Peek()) dm->ClearItemDeadList(true);
}
void SnapshotStageItems() {
    GSingleton<GItemManager>::Instance()->InitTmpItemNum();
}

// ---- parsing helpers

// Texts of the log lines, kept in GBK like every text of the game.
const char* kMapReadFailed =
    "\xb9\xd8\xbf\xa8\xca\xfd\xbe\xdd\xb5\xd8\xcd\xbc\xb6\xc1\xc8\xa1\xca\xa7\xb0\xdc";
const char* kLayerReadFailed =
    "\xb9\xd8\xbf\xa8\xca\xfd\xbe\xdd\xb5\xd8\xcd\xbc\xb6\xc1\xc8\xa1\xb6\xd4\xcf\xf3\xb2\xe3\xca\xa7\xb0"
    "\xdc";

struct NamedKind {
    const char* prefix;
    int kind;  // an event type, or one of the two below
};
constexpr int kKindMonster = -2;
constexpr int kKindPass = -3;
// Tested in this order; a name matches when it begins with the prefix.
const NamedKind kKinds[] = {
    {"monster", kKindMonster},
    {"stop", eRefreshEventStop},
    {"pass", kKindPass},
    {"warning", eRefreshEventWarning},
    {"success", eRefreshEventSuccess},
    {"guide_welcome", eRefreshEventGuideWelcome},
    {"guide_energy", eRefreshEventGuideEnergy},
    {"guide_planeHelp", eRefreshEventGuidePlaneHelp},
    {"guide_blast", eRefreshEventGuideBlast},
    {"guide_continue", eRefreshEventGuideContinue},
    {"continue", eRefreshEventContinue},
};

// The match is anchored at the start of the name, so "monster_07" is a monster, and
// "guide_continue" is not taken for "continue". Names that fit no prefix give -1 and are skipped
// by ParseObjects.
int KindOfName(const std::string& name) {
    for (const auto& k : kKinds)
        if (name.compare(0, std::strlen(k.prefix), k.prefix) == 0) return k.kind;
    return -1;
}

const std::string* Find(const gx::PropMap& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &it->second;
}

int IntOf(const std::string& s) {
    return std::atoi(s.c_str());
}
float CoordOf(const std::string& s) {
    return static_cast<float>(std::atof(s.c_str()));
}

// "x,y" in whole pixels; false when there is no comma.
bool PointOf(const std::string& s, gx::Pt& out) {
    size_t comma = s.find(',');
    if (comma == std::string::npos) return false;
    // "120,-40" gives (120, -40); atoi drops fractions, and text after a second comma is ignored.
    out = gx::Pt(static_cast<float>(std::atoi(s.substr(0, comma).c_str())),
                 static_cast<float>(std::atoi(s.c_str() + comma + 1)));
    return true;
}

bool HasPosition(const gx::PropMap& obj) {
    return Find(obj, "x") && Find(obj, "y");
}

// Dereferences both lookups without a test, so callers must first check for x and y, through
// HasPosition or kRequired.
gx::Pt PositionOf(const gx::PropMap& obj) {
    return gx::Pt(CoordOf(*Find(obj, "x")), CoordOf(*Find(obj, "y")));
}

// A monster object lacking one of these is skipped as a whole. The point fields, planeLvProp and
// loop are optional and keep the defaults of sRefreshEnemy.
const char* const kRequired[] = {"x",     "y",    "id",       "num",           "enterSys",
                                 "level", "disY", "orderSys", "createInterval"};

}  // namespace

void GRefreshManager::StartBattle(int gameMode, const std::string& mapFile) {
    GRefreshManager* spawner = GSingleton<GRefreshManager>::Instance();
    if (gameMode == eGameModeEndless) spawner->InitDataForEndlessType();
    if (gameMode == eGameModeChallenge) spawner->InitDataForPkType();
    spawner->Init(mapFile);
}

bool GRefreshManager::StageFinished() {
    GRefreshManager* spawner = GSingleton<GRefreshManager>::Peek();
    return spawner && spawner->IsPassed();
}

GRefreshManager::GRefreshManager() {
    GGameManager::RegisterBattleManager(eBattleSlotRefresh, this);
}

GRefreshManager::~GRefreshManager() {
    GGameManager::UnregisterBattleManager(eBattleSlotRefresh, this);
}

// ---- a running group

void sRefreshEnemyUnion::Tick(float /*dt*/) {
    if (done) return;
    GObjManager* objs = GSingleton<GObjManager>::Instance();
    if (createInterval != 0) {
        // For num 3 and createInterval 10, planes appear at frameCount 0, 10 and 20, and the group
        // is done in the same tick as the third.
        if (frameCount == nextSpawnFrame) {
            objs->CreateEnemyByRefreshUnion(this);  // a missing monster row still counts
            spawned += 1;
            nextSpawnFrame += createInterval;
            // Only the first plane of a group is created with the flag set, so this has to follow
            // the create call.
            planeLvProp = false;
        }
        frameCount += 1;
    } else {
        // An interval of 0 releases the whole group in one tick.
        while (spawned < num) {
            objs->CreateEnemyByRefreshUnion(this);
            spawned += 1;
            planeLvProp = false;
        }
    }
    if (spawned >= num) done = true;
}

// ---- parsing

bool GRefreshManager::Init(const std::string& mapFile) {
    mapName = mapFile;
    // Set before anything can fail, so that both early returns leave it standing; only a full
    // parse clears it.
    mapFailed = true;
    // The map is freed on return. ParseObjects copies values into the lists, so nothing there
    // refers to it afterwards.
    std::unique_ptr<gx::TmxMap> map = gx::TmxMap::Load(mapFile);
    if (!map) {
        gx::Log("######## GRefreshManager::Init  error!!!,%s Name[%s] ##############",
                Common::a2u(kMapReadFailed).c_str(), mapFile.c_str());
        return false;
    }
    const gx::TmxGroup* group = map->Group("Object1");
    if (!group) {
        gx::Log("######## GRefreshManager::Init  error!!!,%s Name[%s] ##############",
                Common::a2u(kLayerReadFailed).c_str(), mapFile.c_str());
        return false;
    }
    mapFailed = !ParseObjects(*group);
    unions.reserve(unions.size() + enemies.size());  // groups start without allocating mid-battle
    return !mapFailed;
}

bool GRefreshManager::ParseObjects(const gx::TmxGroup& group) {
    // Appends to the lists without emptying them. A monster with a missing field costs only
    // itself, but a malformed point ends the walk with false, and Init then marks the map as
    // failed.
    for (const gx::PropMap& obj : group.objects) {
        const std::string* name = Find(obj, "name");
        if (!name) continue;
        int kind = KindOfName(*name);
        if (kind == -1) continue;

        if (kind == kKindMonster) {
            const char* missing = nullptr;
            for (const char* key : kRequired)
                if (!Find(obj, key)) {
                    missing = key;
                    break;
                }
            if (missing) {
                gx::Log("###### GRefreshManager::Init error !! monster [%s] without [%s], skipped ######",
                        name->c_str(), missing);
                continue;
            }
            sRefreshEnemy e;
            e.position = PositionOf(obj);
            e.id = IntOf(*Find(obj, "id"));
            e.num = IntOf(*Find(obj, "num"));
            e.enterSys = IntOf(*Find(obj, "enterSys"));
            e.level = IntOf(*Find(obj, "level"));
            e.disY = IntOf(*Find(obj, "disY"));
            e.orderSys = IntOf(*Find(obj, "orderSys"));
            e.createInterval = IntOf(*Find(obj, "createInterval"));
            if (const std::string* v = Find(obj, "planeLvProp")) e.planeLvProp = IntOf(*v) != 0;
            if (const std::string* v = Find(obj, "loop")) e.loop = IntOf(*v) != 0;
            static const char* const kPoints[] = {"startPoint", "endPoint", "inflectPoint"};
            gx::Pt* targets[] = {&e.startPoint, &e.endPoint, &e.inflectPoint};
            // An absent point is accepted and keeps its (-1000, -1000) default; only a present one
            // without a comma is an error.
            for (int i = 0; i < 3; ++i) {
                const std::string* v = Find(obj, kPoints[i]);
                if (v && !PointOf(*v, *targets[i])) {
                    gx::Log("###### GRefreshManager::Init error !! %s error!! %s = [%s]!######", kPoints[i],
                            kPoints[i], v->c_str());
                    return false;
                }
            }
            if (e.createInterval < 0)
                gx::Log(
                    "###### GRefreshManager::Init warning !! monster [%s] createInterval = [%d] "
                    "releases only its first plane ######",
                    name->c_str(), e.createInterval);
            AddRefreshEnemy(e);
            continue;
        }

        if (!HasPosition(obj)) {
            gx::Log("###### GRefreshManager::Init error !! [%s] without x or y, skipped ######",
                    name->c_str());
            continue;
        }
        if (kind == kKindPass) {
            passPoint = PositionOf(obj);
            continue;
        }
        sRefreshEvent ev;
        ev.position = PositionOf(obj);
        ev.type = kind;
        AddEventRun(ev);
    }
    return true;
}

// ---- the frame

void GRefreshManager::Tick(float dt) {
    if (passed || abandoned) return;
    // Scrolled pixels before this frame's step: distance 200 is y 100. Halves of counts up to 2^24
    // are exact in float, so the equality tests below work for y values on the half-pixel grid.
    const float here = static_cast<float>(distance) * 0.5f;

    // Tested before the distance moves. While PassCheckPoints finds no battle layer, passed stays
    // false and the distance stands still, so the same test succeeds again in the next frame.
    if (GameMode() == 0 && passPoint.y == here) {
        // A map that failed before its pass object leaves y at 0, which matches distance 0 in the
        // first frame; the stage then ends without credit.
        if (mapFailed && passPoint == gx::Pt(0, 0)) {
            AbandonStage();
        } else {
            PassCheckPoints();
        }
        return;
    }

    // Runs before the stop test, so groups already released keep creating planes during a stop,
    // and before the release loop, so a new group gets its first tick in the next frame.
    for (auto& u : unions) u.Tick(dt);
    unions.erase(
        std::remove_if(unions.begin(), unions.end(), [](const sRefreshEnemyUnion& u) { return u.done; }),
        unions.end());

    if (stopWait) {
        // Leaves distance and totalFrames unchanged, which holds back groups, events and the pass
        // point alike.
        if (HasBlockingEnemy()) return;
        stopWait = false;
    }

    distance += 1;
    totalFrames += 1;
    const float now = static_cast<float>(distance) * 0.5f;

    for (size_t i = 0; i < enemies.size();) {
        // A y of 100 is released at distance 200. Since the test follows the step, the first y
        // that can match on a new map is 0.5.
        if (enemies[i].position.y == now) {
            unions.emplace_back(enemies[i]);
            // The next element moves into slot i, so the index must not advance.
            enemies.erase(enemies.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }

    for (size_t i = 0; i < events.size();) {
        if (events[i].position.y != now) {
            ++i;
            continue;
        }
        sRefreshEvent ev = events[i];  // a "continue" replaces the list under us
        mapSwitched = false;
        bool finished = ProgressRefreshEvent(ev);
        // After a map change the index belongs to the old list. Leaving here also keeps the new
        // map at distance 0 until the next frame.
        if (mapSwitched) {
            mapSwitched = false;
            return;
        }
        if (finished) {
            events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Decides whether a stop event still holds the stage. Dead objects and those that are neither
// enemy nor boss do not count; an enemy that is not a GEnemyPlane has no parked test and therefore
// blocks.
bool GRefreshManager::HasBlockingEnemy() const {
    GObjManager* objs = GSingleton<GObjManager>::Instance();
    if (!objs->IsEnemyExisting()) return false;
    // A plane parked outside the screen with nowhere left to fly cannot be shot; it does not hold
    // the stage (it stays registered and counted).
    for (GBaseObj* obj : objs->GetPlaneList()) {
        if (!obj || obj->IsDead() || !(obj->IsEnemyPlane() || obj->IsBossPlane())) continue;
        auto* plane = dynamic_cast<GEnemyPlane*>(obj);
        if (!plane || !plane->IsParkedOffScreen()) return true;
    }
    return false;
}

// ---- events

bool GRefreshManager::ProgressRefreshEvent(sRefreshEvent& ev) {
    // The result tells Tick whether to erase the event: true once handled, false for a continue,
    // whose list has already been replaced.
    switch (ev.type) {
        case eRefreshEventStop:
            stopWait = true;
            return true;
        case eRefreshEventWarning: {
            if (GMainLayer* layer = BattleLayer()) layer->PlayMapEvent(eMapEventWarning);
            GBulletManager* bullets = GSingleton<GBulletManager>::Instance();
            bullets->SetStopBullet(true);
            bullets->ClearBulletDeadList(true);
            GMusicManager* music = GSingleton<GMusicManager>::Instance();
            music->Pause_Music();
            music->Play_MusicEft(3);
            ReleaseParkedDrops();
            // Only a boss's creation resumes the bullets; say so when this map has none to come.
            bool bossAhead = false;
            GGameManager* game = GSingleton<GGameManager>::Instance();
            for (const auto& e : enemies) {
                const sEnemyPlaneData* row = game->Get_EnemyPlaneData(e.id);
                if (row && row->isBoss == 1) bossAhead = true;
            }
            if (!bossAhead)
                gx::Log(
                    "###### GRefreshManager::ProgressRefreshEvent warning !! no boss follows the warning "
                    "on [%s]; the bullets stay stopped ######",
                    mapName.c_str());
            return true;
        }
        case eRefreshEventSuccess:
            if (GMainLayer* layer = BattleLayer()) layer->PlayMapEvent(eMapEventWin);
            return true;
        case eRefreshEventGuideWelcome:
            ShowGuide(1);
            return true;
        case eRefreshEventGuideEnergy: {
            GSaveManager* save = GSingleton<GSaveManager>::Instance();
            if (!save->IsFinishedGuide(2))
                ShowGuide(2);
            else
                GSingleton<GObjManager>::Instance()->ChangeAllEnemyHp(10);
            return true;
        }
        case eRefreshEventGuidePlaneHelp: {
            // With guide 4 open, it is shown. With 4 done but 8 open, nothing happens. With both
            // done, the enemies' hp is changed instead.
            GSaveManager* save = GSingleton<GSaveManager>::Instance();
            if (!save->IsFinishedGuide(4))
                ShowGuide(4);
            else if (save->IsFinishedGuide(8))
                GSingleton<GObjManager>::Instance()->ChangeAllEnemyHp(10);
            return true;
        }
        case eRefreshEventGuideBlast: {
            GSaveManager* save = GSingleton<GSaveManager>::Instance();
            if (!save->IsFinishedGuide(8))
                ShowGuide(8);
            else
                GSingleton<GObjManager>::Instance()->ChangeAllEnemyHp(10);
            return true;
        }
        case eRefreshEventGuideContinue:
            ShowGuide(16);
            return true;
        case eRefreshEventContinue:
            GotoNextMap();
            return false;
        default:
            return false;
    }
}

// Guide numbers are single bits of the saved mask (1, 2, 4, 8, 16). A finished guide or an absent
// layer ends the call before the pause, so the game is not paused without a guide being opened.
void GRefreshManager::ShowGuide(int guide) {
    if (GSingleton<GSaveManager>::Instance()->IsFinishedGuide(guide)) return;
    GMainLayer* layer = BattleLayer();
    if (!layer) return;
    layer->PauseTheGame();
    GSingleton<GGameManager>::Instance()->OpenGuideLayer(layer, layer, guide);
}

// ---- the end of a stage

void GRefreshManager::PassCheckPoints() {
    GMainLayer* layer = BattleLayer();
    if (!layer) return;
    {
        // The clear and the gems picked up in the battle reach the save together (a kill before the
        // results keeps both); the results' bonus and records follow in one write of their own.
        gx::PrefsBatch batch;
        GSingleton<GSaveManager>::Instance()->SavePassCheckPoints(
            GSingleton<GGameManager>::Instance()->Get_SctCheckPointsIndex());
        if (GItemManager* items = GSingleton<GItemManager>::Peek()) items->SaveItemNum(ITEM_NUM_GEM);
    }
    SnapshotStageItems();
    layer->PassCheckPoints();
    // Set last; from here on Tick returns at once, so the stage is credited a single time.
    passed = true;
}

void GRefreshManager::AbandonStage() {
    gx::Log(
        "######## GRefreshManager::Tick error!!! map [%s] was not read, the stage is not cleared "
        "##############",
        mapName.c_str());
    if (GMainLayer* layer = BattleLayer()) layer->GotoSctChkPitsLayer();
    abandoned = true;  // after the way out, which resets the battle managers
}

// ---- map chaining

eRefreshMapLv GRefreshManager::TakeNextMapLevel() {
    // With the counters at 2 and 5, successive calls give Lv0, then Lv1 five times, then Lv2 from
    // the seventh call on. The last step of a count already returns the next level.
    if (lv0Maps > 0) {
        int was = lv0Maps--;
        return was == 1 ? eRefreshMapLv1 : eRefreshMapLv0;
    }
    if (lv1Maps > 0) {
        int was = lv1Maps--;
        return was == 1 ? eRefreshMapLv2 : eRefreshMapLv1;
    }
    return eRefreshMapLv2;
}

void GRefreshManager::GotoNextMap() {
    // Clear and Release must come before SetNextMap: Init appends to the lists and sets passPoint
    // and mapFailed, which Clear would wipe. The new map's y values count from 0 again, while
    // totalFrames and the map counters carry on.
    Clear();
    Release();
    mapSwitched = true;
    SetNextMap(TakeNextMapLevel());
}

void GRefreshManager::SetNextMap(eRefreshMapLv lv) {
    const char* prefix = nullptr;
    switch (GameMode()) {
        case 1:
            prefix = "map2";
            break;
        case 2:
            prefix = "map1";
            break;
        default:
            return;
    }
    char name[64];
    // Mode 1, level Lv1 and a remainder of 3 give "map2204.tmx"; the last digit runs from 1 to 5.
    std::snprintf(name, sizeof(name), "%s%d0%d.tmx", prefix, static_cast<int>(lv) + 1,
                  static_cast<int>(lrand48() % 5) + 1);
    Init(name);
    GGameManager* game = GSingleton<GGameManager>::Instance();
    if (GSingleton<GObjManager>::Instance()->IsBossExisting())
        game->Play_GameMusicAfterBoss();
    else
        game->Play_GameMusicBeforeBoss();
}

void GRefreshManager::InitDataForEndlessType() {
    lv0Maps = 2;
    lv1Maps = 5;
    spare = 0;
}

void GRefreshManager::InitDataForPkType() {
    lv0Maps = 2;
    lv1Maps = 5;
    spare = 0;
}

// ---- life cycle

void GRefreshManager::Clear() {
    // Resets the per-map state only; totalFrames, mapName and the map counters are left to Reset.
    stopWait = false;
    distance = 0;
    passed = false;
    passPoint = gx::Pt(0, 0);
    mapFailed = false;
    abandoned = false;
}

void GRefreshManager::Release() {
    enemies.clear();
    events.clear();
    unions.clear();
}

void GRefreshManager::Reset() {
    Release();
    Clear();
    lv0Maps = 0;
    lv1Maps = 0;
    spare = 0;
    totalFrames = 0;
    mapName.clear();
}
