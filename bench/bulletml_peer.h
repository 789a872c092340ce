// libbulletml's way of driving a field of bullets, doing the battle benchmark's work: every bullet
// moves by its direction and speed (the velocity is worked out again only when a command changes it),
// leaves at the keep rectangle, and is tested against the opposing boxes (an enemy bullet against the
// player's box, a player bullet against every enemy box, first hit ends it). Two kinds of field:
// plain bullets, which run no command, and scripted ones, each running its own BulletML action (a long
// speed change: one interpreted command every frame). Only built where the library is installed
// (Debian: libbulletml-dev).
#pragma once

#if SKYBOLT_HAVE_BULLETML

// The tinyxml parser's header needs the parser's own first.
#include <bulletml/bulletmlparser.h>

#include <bulletml/bulletmlparser-tinyxml.h>
#include <bulletml/bulletmlrunner.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace bulletml_peer {

class MlField {
  public:
    struct Shot;
    class Runner : public BulletMLRunner {
      public:
        Runner(BulletMLState* s, MlField* f, Shot* shot) : BulletMLRunner(s), field(f), me(shot) {}
        Runner(BulletMLParser* p, MlField* f) : BulletMLRunner(p), field(f), me(nullptr) {}
        double getBulletDirection() override { return me ? me->dir : 180; }
        double getAimDirection() override { return 180; }
        double getBulletSpeed() override { return me ? me->speed : 0; }
        double getDefaultSpeed() override { return 1; }
        double getRank() override { return 0.5; }
        void createSimpleBullet(double d, double s) override { field->Add(nullptr, d, s); }
        void createBullet(BulletMLState* st, double d, double s) override { field->Add(st, d, s); }
        int getTurn() override { return field->turn; }
        void doVanish() override {
            if (me) me->dead = true;
        }
        void doChangeSpeed(double s) override {
            if (!me) return;
            me->speed = s;
            me->Aim();
        }
        void doChangeDirection(double d) override {
            if (!me) return;
            me->dir = d;
            me->Aim();
        }
        MlField* field;
        Shot* me;
    };
    struct Shot {
        double x = 0, y = 0, dir = 0, speed = 0, vx = 0, vy = 0;
        bool dead = false;
        bool enemy = true;
        std::unique_ptr<Runner> runner;
        void Aim() {
            double r = dir * 3.14159265358979 / 180;
            vx = std::sin(r) * speed;
            vy = std::cos(r) * speed;  // y counts upwards, as in the battle
        }
    };
    struct Box {
        double x0, y0, x1, y1;
        bool Contains(double px, double py) const { return px >= x0 && px <= x1 && py >= y0 && py <= y1; }
    };
    // One bullet as the field receives it: where, towards which point, how fast, whose.
    struct Launch {
        double x, y, tx, ty, speed;
        bool enemy;
    };

    MlField(const std::vector<Launch>& launches, bool scripted, Box player, std::vector<Box> enemies)
        : launches_(launches), playerBox(player), enemyBoxes(std::move(enemies)) {
        path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/bulletml_peer_" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".xml";
        if (FILE* f = std::fopen(path.c_str(), "w")) {
            std::fprintf(f,
                         "<?xml version=\"1.0\" ?>\n<bulletml type=\"vertical\">\n"
                         "<action label=\"top\"><repeat><times>%zu</times><action>"
                         "<fire><direction type=\"absolute\">0</direction><speed>1</speed>%s</fire>"
                         "</action></repeat></action>\n"
                         "<bullet label=\"drift\"><action><changeSpeed><speed>2</speed><term>1000000</term>"
                         "</changeSpeed><wait>1000000</wait></action></bullet>\n</bulletml>\n",
                         launches.size(), scripted ? "<bulletRef label=\"drift\"/>" : "<bullet/>");
            std::fclose(f);
        }
        parser = std::make_unique<BulletMLParserTinyXML>(path.c_str());
        parser->build();
        shots.reserve(launches.size());
        top = std::make_unique<Runner>(parser.get(), this);
        top->run();  // fires the whole field at once, one bullet per launch in order
    }
    ~MlField() { std::remove(path.c_str()); }
    void Add(BulletMLState* st, double, double) {
        if (shots.size() >= launches_.size()) {
            delete st;
            return;
        }
        const Launch& ln = launches_[shots.size()];
        auto shot = std::make_unique<Shot>();
        shot->x = ln.x;
        shot->y = ln.y;
        shot->dir = std::atan2(ln.tx - ln.x, ln.ty - ln.y) * 180 / 3.14159265358979;
        shot->speed = ln.speed;
        shot->enemy = ln.enemy;
        shot->Aim();
        if (st) shot->runner = std::make_unique<Runner>(st, this, shot.get());
        shots.push_back(std::move(shot));
    }
    // One frame: every runner runs its command, every bullet moves, leaves or hits.
    int Frame() {
        ++turn;
        int hits = 0;
        for (auto& sp : shots) {
            Shot& s = *sp;
            if (s.dead) continue;
            if (s.runner && !s.runner->isEnd()) s.runner->run();
            s.x += s.vx;
            s.y += s.vy;
            if (s.x < -400 || s.x > 880 || s.y < -200 || s.y > 1000) {
                s.dead = true;
                continue;
            }
            if (s.enemy) {
                if (playerBox.Contains(s.x, s.y)) {
                    s.dead = true;
                    ++hits;
                }
                continue;
            }
            for (const Box& b : enemyBoxes)
                if (b.Contains(s.x, s.y)) {
                    s.dead = true;
                    ++hits;
                    break;
                }
        }
        return hits;
    }
    size_t Count() const { return shots.size(); }

    int turn = 0;
    std::string path;
    std::vector<Launch> launches_;
    Box playerBox;
    std::vector<Box> enemyBoxes;
    std::unique_ptr<BulletMLParser> parser;
    std::unique_ptr<Runner> top;
    std::vector<std::unique_ptr<Shot>> shots;
};

}  // namespace bulletml_peer

#endif
