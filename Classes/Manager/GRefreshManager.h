// The stage spawner: reads the "Object1" objects of a stage map and releases enemy groups and stage
// events as the scrolled distance reaches them (half a pixel per battle frame).
#pragma once

#include <string>
#include <vector>

#include "Common/GSingleton.h"
#include "Manager/GGameManager.h"
#include "gx/core.h"
#include "gx/data.h"

// The formation (eOrderSys) and entry side (eEnterSys) of a group are the registry's placement
// enumerations (Manager/GObjManager.h).

// Level of a chained map in the endless and challenge modes ("1", "2", "3" in the file name).
enum eRefreshMapLv {
    eRefreshMapLv0 = 0,
    eRefreshMapLv1 = 1,
    eRefreshMapLv2 = 2,
};

// Event types of the map's event objects.
enum eRefreshEventType {
    eRefreshEventStop = 0,
    eRefreshEventWarning = 2,
    eRefreshEventSuccess = 3,
    eRefreshEventGuideWelcome = 4,
    eRefreshEventGuideEnergy = 5,
    eRefreshEventGuidePlaneHelp = 6,
    eRefreshEventGuideBlast = 7,
    eRefreshEventGuideContinue = 8,
    eRefreshEventContinue = 9,
};

// One enemy group of the map, in parse order.
struct sRefreshEnemy {
    gx::Pt position{-1000, -1000};  // "x", "y"
    int id = 0;
    int num = 0;
    int enterSys = 0;
    int level = 0;
    int disY = 0;
    int orderSys = 0;
    int createInterval = 0;
    bool planeLvProp = false;
    gx::Pt startPoint{-1000, -1000};
    gx::Pt endPoint{-1000, -1000};
    gx::Pt inflectPoint{-1000, -1000};
    bool loop = false;
};

// One stage event of the map.
struct sRefreshEvent {
    gx::Pt position{0, 0};
    int type = -1;
};

// A running spawn group: creates its planes one by one every `createInterval` frames.
struct sRefreshEnemyUnion : sRefreshEnemy {
    int spawned = 0;
    int frameCount = 0;
    int nextSpawnFrame = 0;
    bool done = false;

    sRefreshEnemyUnion() = default;
    explicit sRefreshEnemyUnion(const sRefreshEnemy& e) : sRefreshEnemy(e) {}
    void Tick(float dt);
};

class GRefreshManager : public gx::Counted, public GBattleTickable {
  public:
    static constexpr int kTeardownOrder = eTeardownRefreshManager;
    GRefreshManager();
    ~GRefreshManager() override;
    void Tick(float dt) override;
    // The battle screen's start: the mode's data, then the stage map (the spawner is made if needed).
    static void StartBattle(int gameMode, const std::string& mapFile);
    // The end flag of the running spawner; false when there is none.
    static bool StageFinished();

    // Parses the map into the pending lists; false when the map or its object layer cannot be read,
    // or when a malformed point stops the parsing (the objects before it stay).
    bool Init(const std::string& mapFile);
    // The object walk of Init over an already read object layer (also used by the tests).
    bool ParseObjects(const gx::TmxGroup& group);

    void AddRefreshEnemy(sRefreshEnemy& e) { enemies.push_back(e); }
    void AddEventRun(sRefreshEvent& e) { events.push_back(e); }
    void AddRefreshEnemyUnion(sRefreshEnemyUnion& u) { unions.push_back(u); }
    bool ProgressRefreshEvent(sRefreshEvent& ev);

    void PassCheckPoints();
    void SetNextMap(eRefreshMapLv lv);
    void GotoNextMap();
    void InitDataForEndlessType();
    void InitDataForPkType();

    void Clear();
    void Release();
    void Reset() override;

    // Read by other parts of the battle.
    bool IsPassed() const { return passed; }
    void SetPassed(bool on) { passed = on; }  // set by PassCheckPoints; tests set it directly
    bool IsStopWaiting() const { return stopWait; }
    int GetDistance() const { return distance; }
    int GetTotalFrames() const { return totalFrames; }
    gx::Pt GetPassPoint() const { return passPoint; }
    const std::vector<sRefreshEnemy>& GetRefreshEnemies() const { return enemies; }
    const std::vector<sRefreshEvent>& GetRefreshEvents() const { return events; }
    const std::vector<sRefreshEnemyUnion>& GetRefreshUnions() const { return unions; }
    int GetLv0Maps() const { return lv0Maps; }
    int GetLv1Maps() const { return lv1Maps; }
    // The name of the map loaded last (by Init).
    const std::string& GetMapName() const { return mapName; }
    // A normal stage whose map could not be read (and has no pass point) is ended without credit.
    bool IsAbandoned() const { return abandoned; }

    // The next-map level the chaining would take now, and the counters it moves (exposed for tests).
    eRefreshMapLv TakeNextMapLevel();

  private:
    bool HasBlockingEnemy() const;
    void ShowGuide(int guide);
    void AbandonStage();

    bool stopWait = false;
    int distance = 0;
    bool passed = false;
    std::vector<sRefreshEnemy> enemies;
    std::vector<sRefreshEvent> events;
    std::vector<sRefreshEnemyUnion> unions;
    gx::Pt passPoint{0, 0};
    int totalFrames = 0;
    int lv0Maps = 0;
    int lv1Maps = 0;
    int spare = 0;

    std::string mapName;
    bool mapFailed = false;    // the last Init returned false
    bool abandoned = false;    // the stage was ended without credit
    bool mapSwitched = false;  // a "continue" replaced the lists during the event walk
};
