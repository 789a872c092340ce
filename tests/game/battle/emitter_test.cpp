// Emitters from template rows: the frame schedule, spread, speed steps, acceleration, the bomb's silence,
// the registry's stop, and the creation errors.
#include <cmath>

#include "Data/DBCStructure.h"
#include "game/battle/battle_core_rig.h"

namespace {
using battle_core::BattleTest;
using battle_core::TestEnemy;

// Builds a template row from positional values, with the trailing defaults giving a plain volley
// without fan, speed step, burst gap, sideways offset or acceleration. Speed steps come in tenths
// and acceleration in hundredths, so 5 means 0.5 and 50 means 0.5 when the emitter reads them.
sBltUnionTemplateData Row(int type, int index, int speed, int startAngle, int interval, int count, int delay,
                          int angleStep = 0, int speedStepTenths = 0, int burstGap = 0, int stepX = 0,
                          int accelHundredths = 0, int accelFrames = 0, int spin = 0) {
    sBltUnionTemplateData r;
    r.id = 1;
    r.type = type;
    r.index = index;
    r.speed = speed;
    r.startAngle = startAngle;
    r.interval = interval;
    r.count = count;
    r.delay = delay;
    r.angleStep = angleStep;
    r.speedStepTenths = speedStepTenths;
    r.burstGap = burstGap;
    r.stepX = stepX;
    r.accelHundredths = accelHundredths;
    r.accelFrames = accelFrames;
    r.spin = spin;
    return r;
}

// Frames (counted from 1 after creation) on which the emitter created bullets, with their counts.
std::vector<std::pair<int, int>> Schedule(BattleTest* t, int frames, std::function<void(int)> before = {}) {
    std::vector<std::pair<int, int>> out;
    // Bullets already flying are not counted, and frame 1 is the first tick of this call, so a
    // second call on the same emitter starts its numbering again.
    size_t seen = GSingleton<GBulletManager>::Instance()->GetBulletList().size();
    for (int f = 1; f <= frames; ++f) {
        // The hook runs ahead of the tick, so a state it changes at frame f already governs the
        // shots of frame f.
        if (before) before(f);
        GSingleton<GBulletManager>::Instance()->Tick(1.0f / 60);
        // Only net growth of the list is seen: a bullet leaving on the same tick would hide a new
        // one. Rows used here must therefore keep their bullets on the list for the frames
        // watched.
        size_t now = GSingleton<GBulletManager>::Instance()->GetBulletList().size();
        if (now > seen) out.push_back({f, static_cast<int>(now - seen)});
        seen = now;
    }
    return out;
}

TEST_F(BattleTest, EmitterFrameScheduleFromTemplateRows) {
    struct Case {
        const char* name;
        sBltUnionTemplateData row;
        int frames;
        std::vector<std::pair<int, int>> expected;
    };
    // In the stream case the shots fall on frames 1, 11 and 21. The interval of 20 has run out by
    // frame 21, but the volley's last shot takes that frame, so the next volley opens on 22 and
    // not on 21. A delay of 30 fires on frame 30, while a delay of 0 fires on frame 1.
    const Case cases[] = {
        {"stream of 3, gap 10, interval shorter than the volley",
         Row(BULLET_TYPE_LINE, BULLET_101, 1, 180, 20, 3, 0, 0, 0, 10),
         45,
         {{1, 1}, {11, 1}, {21, 1}, {22, 1}, {32, 1}, {42, 1}, {43, 1}}},
        {"delay 30, whole volley of 5 in one frame, period 60",
         Row(BULLET_TYPE_LINE, BULLET_101, 1, 150, 60, 5, 30, 15),
         100,
         {{30, 5}, {90, 5}}},
        {"single shots every 5 frames",
         Row(BULLET_TYPE_LINE, BULLET_101, 1, 180, 5, 1, 0),
         12,
         {{1, 1}, {6, 1}, {11, 1}}},
        {"count 0 never fires", Row(BULLET_TYPE_LINE, BULLET_101, 1, 180, 5, 0, 0), 30, {}},
    };
    for (const auto& c : cases) {
        TestEnemy* e = TestEnemy::Make(root, {240, 700}, 10);
        ASSERT_NE(Bullets()->CreateBulletUnionByTemplate(e, c.row), nullptr) << c.name;
        EXPECT_EQ(Schedule(this, c.frames), c.expected) << c.name;
        // Without this the emitter of one case would go on firing into the next, and the count 0
        // case would see shots.
        Bullets()->Release();
    }
}

TEST_F(BattleTest, EmitterSpreadSpeedStepOffsetsAndAcceleration) {
    TestEnemy* e = TestEnemy::Make(root, {240, 700}, 10);
    // A fan of five centred downwards, later bullets faster, spaced 10 px sideways, accelerating.
    Bullets()->CreateBulletUnionByTemplate(
        e, Row(BULLET_TYPE_LINE, BULLET_101, 2, 150, 60, 5, 0, 15, 5, 0, 10, 50, 3));
    Bullets()->Tick(1.0f / 60);
    // A reference, so the checks after later ticks read the live list. The interval of 60 keeps a
    // second volley out of this test.
    const auto& list = Bullets()->GetBulletList();
    ASSERT_EQ(list.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        GBaseBullet* b = list[i];
        // Angles run 150, 165, 180, 195, 210, with 180 pointing straight down.
        EXPECT_FLOAT_EQ(b->GetTextureNode()->Angle(), 150.0f + 15 * i);
        EXPECT_FLOAT_EQ(b->GetAccel(), 0.5f);
        EXPECT_EQ(b->GetAtk(), 100);
        EXPECT_EQ(b->GetCrashType(), eObjTypeSelfPlane);
    }
    // The straight-down bullet aims two screen heights below its spawn point.
    gx::Pt spawn2 = gx::Pt(240 + 20, 700);
    // Index 2 is the straight one: 150 + 2 × 15 = 180, shifted sideways by 2 × 10 = 20. The aim
    // keeps that shifted x, and 1600 is twice the height of 800.
    EXPECT_NEAR(list[2]->GetNextPoint().x, spawn2.x, 1e-3);
    EXPECT_NEAR(list[2]->GetNextPoint().y, spawn2.y - 1600, 1e-3);
    // The bullets were placed and ticked once on the frame they were made: speed 2 + i × 0.5, then +0.5.
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(list[i]->GetSpeed(), 2.0f + 0.5f * i + 0.5f) << i;
    Bullets()->Tick(1.0f / 60);
    Bullets()->Tick(1.0f / 60);
    Bullets()->Tick(1.0f / 60);  // the acceleration stops after 3 frames
    // Four ticks in all, the first on the frame of creation: 2.5, 3.0, 3.5, then still 3.5.
    EXPECT_FLOAT_EQ(list[0]->GetSpeed(), 3.5f);
}

// An emitter whose plane went is kept by the registry and taken by the next plane's emitter, which fires
// exactly as a new one: the same frames, directions and speeds; what the first was given does not carry over.
TEST_F(BattleTest, AnEmitterTakenAgainFiresLikeANewOne) {
    const sBltUnionTemplateData rows[] = {
        Row(BULLET_TYPE_LINE, BULLET_101, 2, 150, 60, 5, 0, 15, 5, 0, 10, 50, 3),
        Row(BULLET_TYPE_LINE, BULLET_101, 1, 180, 20, 3, 7, 0, 0, 10),
    };
    // Records position and speed per frame for one owner only, so bullets left over from the first
    // plane cannot enter the second recording. Frames without bullets stay as empty entries, which
    // keeps the timing part of the comparison.
    auto shots = [this](GBaseObj* owner) {
        std::vector<std::vector<std::pair<gx::Pt, float>>> frames;
        for (int f = 0; f < 90; ++f) {
            Bullets()->Tick(1.0f / 60);
            std::vector<std::pair<gx::Pt, float>> at;
            for (GBaseBullet* b : Bullets()->GetBulletList())
                if (b->GetOwner() == owner) at.push_back({b->WorldPos(), b->GetSpeed()});
            frames.push_back(at);
        }
        return frames;
    };
    for (const sBltUnionTemplateData& row : rows) {
        SCOPED_TRACE(row.count);
        // The registry may already hold parked emitters, so the later counts are compared with
        // this one and not with fixed numbers.
        const size_t parked = Bullets()->ParkedUnionCount();
        TestEnemy* first = TestEnemy::Make(root, {240, 700}, 10);
        GBulletUnion* emitter = Bullets()->CreateBulletUnionByTemplate(first, row);
        ASSERT_NE(emitter, nullptr);
        const auto firstShots = shots(first);
        // Guards against two empty recordings passing as equal.
        ASSERT_GE(firstShots.back().size(), 2u);
        // None of these three settings comes from the row, so they would survive into the next use
        // unless taking the emitter again resets them.
        emitter->SetCurveRow(5);
        emitter->SetTextureScaleValue(2);
        emitter->SetBezierPath3({0, 0}, {100, 100}, {50, 0}, 8);
        Bullets()->RemoveFromBulletUnionList(first);  // as the plane's death does
        Bullets()->RemoveOwnerFromBulletList(first);
        EXPECT_EQ(Bullets()->ParkedUnionCount(), parked);  // taken, then given back

        // The same position as the first plane is needed, since the recordings hold world
        // positions and are compared exactly.
        TestEnemy* second = TestEnemy::Make(root, {240, 700}, 10);
        EXPECT_EQ(Bullets()->CreateBulletUnionByTemplate(second, row), emitter);  // the same object
        EXPECT_EQ(Bullets()->ParkedUnionCount(), parked - 1);
        EXPECT_EQ(emitter->GetOwner(), second);
        EXPECT_EQ(emitter->GetCurveRow(), -1);
        EXPECT_EQ(emitter->GetTextureScaleValue(), 1.0f);
        EXPECT_TRUE(emitter->GetBezierPath().empty());
        EXPECT_FALSE(emitter->IsRemoved());
        EXPECT_EQ(shots(second), firstShots);
        Bullets()->Release();
    }
}

TEST_F(BattleTest, AnglesNormaliseAndHorizontalAimsKeepTheirSide) {
    struct Case {
        float in, norm;
    } cases[] = {{-90, 270},
                 {450, 90},
                 {360, 360},
                 {720, 360},
                 {-360, 0},
                 {360.0f * 1073741824.0f, 360},
                 {-360.0f * 1073741824.0f, 0}};
    // A positive whole turn stays 360, while a negative one ends at 0.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(NormaliseBulletAngle(c.in), c.norm) << c.in;
    // Near 1e12 neighbouring floats lie 65536 apart, so taking off 360 at a time would leave the
    // value unchanged and never finish.
    float huge = NormaliseBulletAngle(1e12f);  // ends, and lands within one turn
    EXPECT_TRUE(huge >= 0 && huge <= 360);
    EXPECT_GT(AimPointByDegree({100, 100}, 90, 800).x, 10000);    // right
    EXPECT_LT(AimPointByDegree({100, 100}, 270, 800).x, -10000);  // left
    gx::Pt up = AimPointByDegree({100, 100}, 360, 800);
    EXPECT_NEAR(up.x, 100, 1e-2);
    EXPECT_FLOAT_EQ(up.y, 1700);
}

TEST_F(BattleTest, BombSilencesEnemyEmittersWhileTheirTimingRunsOn) {
    GSelfPlane* p = MakePlayer(3);
    // Takes the player's own emitters out, so that the schedule counts enemy shots alone.
    Bullets()->RemoveFromBulletUnionList(p);
    TestEnemy* e = TestEnemy::Make(root, {240, 700}, 10);
    Bullets()->CreateBulletUnionByTemplate(e, Row(BULLET_TYPE_LINE, BULLET_101, 1, 180, 5, 1, 0));
    auto sched = Schedule(this, 12, [p](int f) {
        if (f == 1) p->SetPropState(ePropStateBlast);
        if (f == 7) p->ClearPropState(ePropStateBlast);
    });
    // Shots fall due on frames 1, 6 and 11. The first two pass while the bomb state is set and are
    // lost, not postponed; had the timing paused, a shot would have come on frame 7.
    EXPECT_EQ(sched, (std::vector<std::pair<int, int>>{{11, 1}}));
}

TEST_F(BattleTest, StoppedRegistryFreezesEmittersButBulletsFly) {
    TestEnemy* e = TestEnemy::Make(root, {240, 700}, 10);
    Bullets()->CreateBulletUnionByTemplate(e, Row(BULLET_TYPE_LINE, BULLET_101, 4, 180, 5, 1, 0));
    Bullets()->Tick(1.0f / 60);
    GBaseBullet* b = Bullets()->GetBulletList().at(0);
    float y0 = b->GetTextureNode()->Pos().y;
    Bullets()->SetStopBullet(true);
    // Stopping twice must equal stopping once: the single call with false below is enough to
    // resume.
    Bullets()->SetStopBullet(true);
    auto sched = Schedule(this, 10);
    EXPECT_TRUE(sched.empty());
    // Ten frames at speed 4 make 40 pixels.
    EXPECT_FLOAT_EQ(b->GetTextureNode()->Pos().y, y0 - 40);
    Bullets()->SetStopBullet(false);
    // The shot before the stop left five ticks to wait. The ten stopped frames do not use them up,
    // so the next shot comes on the fifth tick after resuming.
    EXPECT_EQ(Schedule(this, 5), (std::vector<std::pair<int, int>>{{5, 1}}));
}

TEST_F(BattleTest, EmitterCreationErrors) {
    TestEnemy* e = TestEnemy::Make(root, {240, 700}, 10);
    rig->ClearLogs();
    EXPECT_EQ(Bullets()->CreateBulletUnion(nullptr, 1, 1, 1, 1, {}, 0, 1, 1, 0, {}, 0, 0, 0, false, 0, 0),
              nullptr);
    EXPECT_EQ(Bullets()->CreateBulletUnion(e, 1, 39, 1, 1, {}, 0, 1, 1, 0, {}, 0, 0, 0, false, 0, 0),
              nullptr);
    // A missing owner and an index of 39 are refused without the error line. The check has to
    // stand before the next two calls, whose refusals are expected to log it.
    EXPECT_FALSE(rig->Logged("CreateBulletUnion error"));
    EXPECT_EQ(Bullets()->CreateBulletUnion(e, 5, 1, 1, 1, {}, 0, 1, 1, 0, {}, 0, 0, 0, false, 0, 0), nullptr);
    EXPECT_EQ(Bullets()->CreateBulletUnion(e, 1, 1, -1, 1, {}, 0, 1, 1, 0, {}, 0, 0, 0, false, 0, 0),
              nullptr);
    EXPECT_TRUE(rig->Logged("########### GBulletManager::CreateBulletUnion error !!!!###########"));
    // A refused emitter must not be left in the registry's list.
    EXPECT_TRUE(Bullets()->GetUnionList().empty());
    EXPECT_EQ(Bullets()->GetBulletPatent(0), nullptr);
    EXPECT_EQ(Bullets()->GetBulletPatent(39), nullptr);
    // A missing sprite frame: the volley still advances and the error is logged.
    gx::CellBook::Purge();
    Bullets()->CreateBulletUnionByTemplate(e, Row(BULLET_TYPE_LINE, BULLET_101, 1, 180, 5, 2, 0));
    Bullets()->Tick(1.0f / 60);
    EXPECT_TRUE(rig->Logged("GBulletUnion::CreateBullet error !! type = [1] index = [18]"));
    // The cooldown is back at the interval of 5 although no bullet could be made, so a missing
    // picture does not make the emitter retry on each frame.
    EXPECT_EQ(Bullets()->GetUnionList().back()->GetCooldown(), 5);
}
}  // namespace
