// A small battle world for the enemy and spawner tests: the headless rig, puppet data and tables made
// in code, a stage with an enemy layer, and helpers to write stage maps.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Common/GSingleton.h"
#include "Manager/GBulletManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GRefreshManager.h"
#include "Object/GEnemyPlane.h"
#include "gx/gx.h"
#include "gx/rig.h"
#include "support/world.h"

namespace enemy_world {

// Monster rows of the tests.
constexpr int kEnemy = 1;        // small enemy, 10 hp per level, score 100
constexpr int kBoss = 2;         // boss with AI row 1, 100 hp per level, score 5000
constexpr int kBadBossFlag = 3;  // isBoss 7
constexpr int kBossNoAi = 4;     // boss without an AI row
constexpr int kFastEnemy = 5;    // speed 1000: arrives in one step
constexpr int kNoPattern = 6;    // enemy whose bullet table 2 does not exist

// Joins the type row, the name row and the data rows in that order. No newline is added after the
// rows, so each data row in the argument carries its own.
inline std::string Csv(const std::string& types, const std::string& names, const std::string& rows) {
    return types + "\n" + names + "\n" + rows;
}

// Eighteen columns, matched by position with the names below and with every bullet row in
// PutTables; adding a column means changing all three.
inline const char* kBulletTypes = "INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT,INT";
inline const char* kBulletNames =
    "id,type,index,speed,offsetX,offsetY,startAngle,interval,count,delay,stepX,stepY,angleStep,speedStep,"
    "burstGap,spin,accel,accelFrames";

// One object of a stage map: name, x, y counted upward, and its custom properties.
struct MapObject {
    std::string name;
    float x = 0, y = 0;
    std::vector<std::pair<std::string, std::string>> props;
};

// A TMX map 10 × 1000 tiles of 32 px whose group "Object1" (or `group`) holds the objects.
inline std::string MakeTmx(const std::vector<MapObject>& objs, const std::string& group = "Object1") {
    // 1000 tiles of 32 px make 32000. A TMX file counts y downward, so an object at y 700 is
    // written as 31300.
    const int heightPx = 1000 * 32;
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"10\" "
        "height=\"1000\" "
        "tilewidth=\"32\" tileheight=\"32\">\n"
        " <objectgroup id=\"1\" name=\"" +
        group + "\">\n";
    int id = 1;
    for (const auto& o : objs) {
        // The name must be short, since snprintf cuts a tag longer than 255 characters. %g keeps
        // six significant digits, so near the top of the file's range a y survives to one decimal
        // only.
        char head[256];
        std::snprintf(head, sizeof(head), "  <object id=\"%d\" name=\"%s\" x=\"%g\" y=\"%g\">\n", id++,
                      o.name.c_str(), o.x, heightPx - o.y);
        s += head;
        // An object without properties gets no properties element at all, which is the case for
        // those made by Event.
        if (!o.props.empty()) {
            s += "   <properties>\n";
            // Names and values go in unescaped, so they must not contain quotes, ampersands or
            // angle brackets.
            for (const auto& p : o.props)
                s += "    <property name=\"" + p.first + "\" value=\"" + p.second + "\"/>\n";
            s += "   </properties>\n";
        }
        s += "  </object>\n";
    }
    s += " </objectgroup>\n</map>\n";
    return s;
}

// A "monster" object with the required properties.
inline MapObject Monster(float y, int id, int num, int orderSys, int enterSys, int createInterval,
                         float x = 100, int disY = 100, int level = 1) {
    // All five required numbers are neighbouring ints, so a swapped pair still compiles: orderSys
    // comes before enterSys in the arguments, though the property list below has another order.
    MapObject m{"monster", x, y, {}};
    m.props = {{"id", std::to_string(id)},
               {"num", std::to_string(num)},
               {"enterSys", std::to_string(enterSys)},
               {"level", std::to_string(level)},
               {"disY", std::to_string(disY)},
               {"orderSys", std::to_string(orderSys)},
               {"createInterval", std::to_string(createInterval)}};
    return m;
}

inline MapObject Event(const std::string& name, float y) {
    return MapObject{name, 0, y, {}};
}

class World : public test_support::World {
  protected:
    // Options is static because it runs before the base class, and so this object, is constructed.
    World() : test_support::World(Options()) {}
    // The stage maps of the fixtures, seed 7.
    static test_support::WorldOptions Options() {
        test_support::WorldOptions o = test_support::WorldOptions::Fixtures("stage_maps");
        o.seed = 7;
        return o;
    }
    // Puppets and tables are put in place before Game_Init runs its table step, and the layer is
    // handed to the registry before a test spawns anything. The log is cleared last, so Logged in
    // a test sees only what that test caused.
    void SetUp() override {
        test_support::World::SetUp();
        PutPuppet("b2_plane");
        PutPuppet("tx_miaozhunquan");
        PutTables();
        game()->Game_Init(eLoadStepTables);
        game()->Set_GameMode(eGameModeEndless);

        stage = gx::Stage::Create();
        gx::Runner::Get().Start(stage);
        layer = new gx::Visual();
        stage->Attach(layer, 2);
        // Drops the reference from new; the stage's reference keeps the layer alive, and the tests
        // go on using the plain pointer.
        layer->Release();
        objs()->SetObjLayer(layer);
        rig->Step(1);  // the stage enters
        rig->ClearLogs();
    }

    static void PutPuppet(const std::string& name) {
        auto data = std::make_shared<gx::PuppetData>();
        data->name = name;
        data->bones.push_back(gx::PuppetBone{"body", "", "", 0, {}, {1, 1}, 0});
        // Eleven clips, index 0 to 10, each ten frames long. Tests step 12 frames to get past a
        // death or transformation clip, so a longer clip would break them.
        for (int i = 0; i <= 10; ++i) {
            gx::PuppetClip c;
            c.name = "clip" + std::to_string(i);
            c.frames = 10;
            c.loop = true;
            data->clips.push_back(c);
        }
        gx::PuppetStore::Put(name, data);
    }

    static void PutTables() {
        // Hit points are hpPerLevel times level: kEnemy at level 3 has 30, kBoss at level 10 has
        // 1000. Bosses use bulletTable in the first phase and bulletTable2 in the second.
        gx::Assets::PutVirtual("Config/Monster_data.csv",
                               Csv("INT,INT,STRING,INT,INT,INT,INT,INT,INT,INT,INT",
                                   "id,planeType,armatureName,speed,isBoss,bulletTable,bulletTable2,"
                                   "hpPerLevel,dropId,bossAiId,score",
                                   "1,3,b2_plane,4,0,1,0,10,1,0,100\n"
                                   "2,20,b2_plane,2,1,1,101,100,1,1,5000\n"
                                   "3,3,b2_plane,4,7,1,0,10,1,0,100\n"
                                   "4,20,b2_plane,2,1,1,101,100,1,0,5000\n"
                                   "5,3,b2_plane,1000,0,1,0,10,1,0,100\n"
                                   "6,3,b2_plane,4,0,2,0,10,1,0,100\n"));
        gx::Assets::PutVirtual("Config/BossAi_data.csv",
                               Csv("INT,INT,INT,INT,INT,INT",
                                   "id,firstWait,cycleWait,movesPerCycle,stationPause,"
                                   "maxCycles",
                                   "1,30,300,3,20,0\n"));
        // The number of rows in a bullet table is the number of emitters its owner gets: one here,
        // two for the boss's first phase and three for its second. The tests check these counts.
        gx::Assets::PutVirtual("Config/EnemyBullet_data_1.csv",
                               Csv(kBulletTypes, kBulletNames, "1,1,1,3,0,0,180,60,1,0,0,0,0,0,0,0,0,0\n"));
        gx::Assets::PutVirtual("Config/BossBullet_data_1.csv",
                               Csv(kBulletTypes, kBulletNames,
                                   "1,1,1,3,0,0,180,60,1,0,0,0,0,0,0,0,0,0\n"
                                   "2,1,2,3,0,0,160,60,1,0,0,0,0,0,0,0,0,0\n"));
        gx::Assets::PutVirtual("Config/BossBullet_data_101.csv",
                               Csv(kBulletTypes, kBulletNames,
                                   "1,1,3,4,0,0,180,30,3,0,0,0,10,0,0,0,0,0\n"
                                   "2,1,4,4,0,0,200,30,3,0,0,0,10,0,0,0,0,0\n"
                                   "3,1,5,4,0,0,140,30,3,0,0,0,10,0,0,0,0,0\n"));
    }

    static GGameManager* game() { return GSingleton<GGameManager>::Instance(); }
    static GObjManager* objs() { return GSingleton<GObjManager>::Instance(); }
    static GBulletManager* bullets() { return GSingleton<GBulletManager>::Instance(); }
    static GRefreshManager* spawner() { return GSingleton<GRefreshManager>::Instance(); }

    // A plane of a monster row, created through the registry at a world point.
    GEnemyPlane* Spawn(int id, gx::Pt at, int level = 1, bool dropLevelUp = false) {
        const sEnemyPlaneData* row = game()->Get_EnemyPlaneData(id);
        if (!row) return nullptr;
        return dynamic_cast<GEnemyPlane*>(objs()->CreateEnemyPlane(layer, static_cast<float>(row->speed),
                                                                   row->planeType, row->armatureName, row, at,
                                                                   level, dropLevelUp));
    }

    // Keeps registry order, so back() is the plane created last, which the placement tests rely
    // on.
    std::vector<GEnemyPlane*> Planes() const {
        std::vector<GEnemyPlane*> out;
        for (GBaseObj* o : objs()->GetPlaneList())
            if (auto* p = dynamic_cast<GEnemyPlane*>(o)) out.push_back(p);
        return out;
    }

    size_t EmittersOf(GBaseObj* owner) const {
        size_t n = 0;
        // Compares owners by address and skips empty entries in the list.
        for (GBulletUnion* u : bullets()->GetUnionList())
            if (u && u->GetOwner() == owner) ++n;
        return n;
    }

    // Writes a map under a name the spawner can load.
    static void PutMap(const std::string& name, const std::vector<MapObject>& objs_) {
        gx::Assets::PutVirtual(name, MakeTmx(objs_));
    }

    // Null until SetUp has run; not owned here, since the stage holds the reference.
    gx::Visual* layer = nullptr;
};

}  // namespace enemy_world
