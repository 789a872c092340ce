// libbulletml driving a field of bullets with a pattern comparable to the battle benchmark's: every
// bullet runs its own BulletML action (a long speed change: one interpreted command each frame),
// moves by its direction and speed, leaves at the keep rectangle and is tested against the opposing
// box. Only built where the library is installed (Debian: libbulletml-dev).
#pragma once

#if SKYBOLT_HAVE_BULLETML

// The tinyxml parser's header needs the parser's own first.
#include <bulletml/bulletmlparser.h>

#include <bulletml/bulletmlparser-tinyxml.h>
#include <bulletml/bulletmlrunner.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace q1bench {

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
            if (me) me->speed = s;
        }
        void doChangeDirection(double d) override {
            if (me) me->dir = d;
        }
        MlField* field;
        Shot* me;
    };
    struct Shot {
        double x = 0, y = 0, dir = 0, speed = 0;
        bool dead = false;
        bool enemy = true;
        std::unique_ptr<Runner> runner;
    };

    // `count` bullets spread over the field like the battle benchmark's.
    explicit MlField(int count) {
        path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/q1_bench_pattern.xml";
        if (FILE* f = std::fopen(path.c_str(), "w")) {
            std::fprintf(
                f,
                "<?xml version=\"1.0\" ?>\n<bulletml type=\"vertical\">\n"
                "<action label=\"top\"><repeat><times>%d</times><action>"
                "<fire><direction type=\"absolute\">$rand*360</direction><speed>0.0001</speed>"
                "<bulletRef label=\"drift\"/></fire></action></repeat></action>\n"
                "<bullet label=\"drift\"><action><changeSpeed><speed>0.0002</speed><term>1000000</term>"
                "</changeSpeed><wait>1000000</wait></action></bullet>\n</bulletml>\n",
                count);
            std::fclose(f);
        }
        parser = std::make_unique<BulletMLParserTinyXML>(path.c_str());
        parser->build();
        srand48(7);
        top = std::make_unique<Runner>(parser.get(), this);
        top->run();  // fires the whole field at once
        shots.reserve(count);
    }
    ~MlField() { std::remove(path.c_str()); }
    void Add(BulletMLState* st, double d, double s) {
        auto shot = std::make_unique<Shot>();
        shot->x = 20 + double(lrand48() % 440);
        shot->y = 120 + double(lrand48() % 500);
        shot->dir = d;
        shot->speed = s;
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
            double r = s.dir * 3.14159265358979 / 180;
            s.x += std::sin(r) * s.speed;
            s.y -= std::cos(r) * s.speed;
            if (s.x < -400 || s.x > 880 || s.y < -200 || s.y > 1000) s.dead = true;
            if (s.x >= 220 && s.x <= 260 && s.y >= 40 && s.y <= 80) ++hits;
        }
        return hits;
    }
    size_t Count() const { return shots.size(); }

    int turn = 0;
    std::string path;
    std::unique_ptr<BulletMLParser> parser;
    std::unique_ptr<Runner> top;
    std::vector<std::unique_ptr<Shot>> shots;
};

}  // namespace q1bench

#endif
