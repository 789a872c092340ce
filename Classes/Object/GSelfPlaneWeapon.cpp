// The player's weapon levels 2 and 3 and the eruption: the emitter sets of each plane type, and the
// beam effects of plane types 1 and 2. Level 1 and the level rules live with the plane itself.
#include "Object/GSelfPlaneWeapon.h"

#include <algorithm>

#include "Effect/GEffect.h"
#include "Manager/GBulletManager.h"
#include "Manager/GEffectManager.h"
#include "Object/GSelfPlane.h"

namespace {

using P = gx::Pt;

// The two zero-damage trails of plane types 1 and 2.
void Tails(GSelfPlane* s) {
    // Each trail fires one bullet per interval of 60, with delay and gap both 0. The factor
    // argument is 0, and that is what makes them harmless.
    for (float x : {-70.0f, 70.0f})
        s->AddUnion(BULLET_TYPE_LINE, ANI_BULLET_TAILING, 20, 0, {x, 70}, 0, 60, 1, 0, 0);
}

// Homing missiles of plane type 1, curve rows 0 … n-1.
void Missiles(GSelfPlane* s, int n, int interval) {
    // Every missile gets an emitter of its own because the curve row is set on the emitter, not
    // passed to AddUnion. A null result only skips that row. The highest row used is 5, from the
    // eruption's n of 6.
    for (int row = 0; row < n; ++row)
        if (GBulletUnion* u =
                s->AddUnion(BULLET_TYPE_TAIL, BULLET_PTL_01, 15, 0.1, {0, 0}, 0, interval, 1, 0, 0))
            u->SetCurveRow(row);
}

// A Bezier emitter with a four-point path sampled into 30 points (start, end, control 1, control 2).
void Bezier4(GSelfPlane* s, int index, float speed, double factor, P offset, int interval, int count, int gap,
             P end, P c1, P c2, bool spin = false) {
    // The path itself starts at {0, 0}, while the offset goes to AddUnion separately. Note the
    // argument order: the end point comes before the two control points, here and in
    // SetBezierPath4. The delay is fixed at 0.
    if (GBulletUnion* u = s->AddUnion(BULLET_TYPE_BEZIER2, index, speed, factor, offset, 0, interval, count,
                                      0, gap, {}, 0, spin))
        u->SetBezierPath4({0, 0}, end, c1, c2, 30);
}

// The four crossing streams at the nose of plane type 4 (levels 2 and 3 fire them at different rates).
void CrossingStreams(GSelfPlane* s, double factor) {
    // The three arrays are read in parallel by index. With 11 shots there are 10 angle steps, so
    // entry 0 sweeps from -5 to 5 while entry 2 sweeps from 5 to -5, and the two cross. Entries 1
    // and 3 do the same 36 later, half of the 72 interval. Callers differ only in the factor: 0.04
    // from Level2, 0.1 from Eruption.
    const float angles[4] = {-5, 5, 5, -5};
    const int delays[4] = {0, 36, 0, 36};
    const float steps[4] = {1, -1, -1, 1};
    for (int i = 0; i < 4; ++i)
        s->AddUnion(BULLET_TYPE_LINE, BULLET_41, 25, factor, {0, 20}, angles[i], 72, 11, delays[i], 4, {},
                    steps[i]);
}

// Adds the level 2 emitters for the plane's type; h is the visible height and shapes only the
// paths of type 3. An unlisted type adds nothing. Level3 also calls this for type 4, so a change
// to that case alters both levels.
void Level2(GSelfPlane* s, float h) {
    switch (s->GetPlaneType()) {
        case 1:
            // Count times gap equals the interval (4 x 7 = 28), so shots keep an even spacing from
            // one round to the next. Many of the sets below keep this relation; change the three
            // numbers together.
            for (float x : {-25.0f, 25.0f})
                s->AddUnion(BULLET_TYPE_LINE, BULLET_12, 25, 0.08, {x, 45}, 0, 28, 4, 0, 7);
            Tails(s);
            Missiles(s, 2, 90);
            break;
        case 2:
            // This emitter and the next share one muzzle and a gap of 12. Starting the second at
            // 6, half the gap, places its shots midway between those of the first. The pairs at x
            // = -20 and 20 repeat the scheme.
            s->AddUnion(BULLET_TYPE_LINE, BULLET_25, 25, 0.05, {0, 80}, 0, 36, 3, 0, 12);
            s->AddUnion(BULLET_TYPE_LINE, BULLET_26, 25, 0.04, {0, 80}, 0, 24, 2, 6, 12);
            for (float x : {-20.0f, 20.0f})
                s->AddUnion(BULLET_TYPE_LINE, BULLET_24, 25, 0.025, {x, 50}, 0, 36, 3, 0, 12);
            for (float x : {-20.0f, 20.0f})
                s->AddUnion(BULLET_TYPE_LINE, BULLET_23, 25, 0.02, {x, 50}, 0, 24, 2, 6, 12);
            // Left and right emitters mirror each other: both the x offset and the angle change
            // sign.
            s->AddUnion(BULLET_TYPE_LINE, BULLET_21, 25, 0.012, {-30, 40}, -8, 30, 5, 0, 6);
            s->AddUnion(BULLET_TYPE_LINE, BULLET_21, 25, 0.012, {30, 40}, 8, 30, 5, 0, 6);
            s->AddUnion(BULLET_TYPE_LINE, BULLET_22, 25, 0.012, {-35, 30}, -11, 30, 5, 0, 6);
            s->AddUnion(BULLET_TYPE_LINE, BULLET_22, 25, 0.012, {35, 30}, 11, 30, 5, 0, 6);
            Tails(s);
            break;
        case 3:
            // The two curves are mirror images, with every x negated. Heights are fractions of h,
            // so for h = 800 the control points lie at 200 and 600 and the end at 800.
            Bezier4(s, BULLET_31, 20, 0.11, {-60, 40}, 60, 10, 6, {50, h}, {130, h / 4}, {-200, 3 * h / 4});
            Bezier4(s, BULLET_31, 20, 0.11, {60, 40}, 60, 10, 6, {-50, h}, {-130, h / 4}, {200, 3 * h / 4});
            break;
        case 4:
            CrossingStreams(s, 0.04);
            // Nineteen shots make 18 steps, so this sweep runs from 5 to -13 and its mirror from
            // -5 to 13.
            s->AddUnion(BULLET_TYPE_LINE, BULLET_42, 25, 0.014, {-20, 0}, 5, 72, 19, 0, 4, {}, -1);
            s->AddUnion(BULLET_TYPE_LINE, BULLET_42, 25, 0.014, {20, 0}, -5, 72, 19, 0, 4, {}, 1);
            break;
        default:
            break;
    }
}

void Level3(GSelfPlane* s, float h) {
    switch (s->GetPlaneType()) {
        case 1: {
            // Four muzzles replace the two of level 2 at a lower factor each: the sum rises from 2
            // x 0.08 = 0.16 to 4 x 0.05 = 0.2.
            const P offs[4] = {{-36, 40}, {36, 40}, {-12, 120}, {12, 120}};
            for (P o : offs) s->AddUnion(BULLET_TYPE_LINE, BULLET_12, 25, 0.05, o, 0, 28, 4, 0, 7);
            Tails(s);
            Missiles(s, 4, 90);
            break;
        }
        case 2: {
            const P o3[3] = {{0, 80}, {-30, 40}, {30, 40}};
            const float a3[3] = {0, -8, 8};
            const P o4[4] = {{-20, 50}, {20, 50}, {-35, 30}, {35, 30}};
            const float a4[4] = {-3, 3, -11, 11};
            // Delays grow from the centre muzzle outwards, 0 to 3. The BULLET_25 and BULLET_24
            // delays are those of BULLET_26 and BULLET_23 plus 6, half the gap of 12, so the
            // second wave falls between the shots of the first.
            const int d26[3] = {0, 1, 1}, d23[4] = {2, 2, 3, 3}, d25[3] = {6, 7, 7}, d24[4] = {8, 8, 9, 9};
            for (int i = 0; i < 3; ++i)
                s->AddUnion(BULLET_TYPE_LINE, BULLET_26, 25, 0.058, o3[i], a3[i], 36, 3, d26[i], 12);
            for (int i = 0; i < 4; ++i)
                s->AddUnion(BULLET_TYPE_LINE, BULLET_23, 25, 0.029, o4[i], a4[i], 36, 3, d23[i], 12);
            for (int i = 0; i < 3; ++i)
                s->AddUnion(BULLET_TYPE_LINE, BULLET_25, 25, 0.04, o3[i], a3[i], 24, 2, d25[i], 12);
            for (int i = 0; i < 4; ++i)
                s->AddUnion(BULLET_TYPE_LINE, BULLET_24, 25, 0.02, o4[i], a4[i], 24, 2, d24[i], 12);
            Tails(s);
            break;
        }
        case 3:
            Bezier4(s, BULLET_31, 20, 0.1, {-60, 40}, 60, 10, 6, {-100, h}, {-200, h / 4}, {150, 3 * h / 4});
            Bezier4(s, BULLET_31, 20, 0.1, {60, 40}, 60, 10, 6, {100, h}, {200, h / 4}, {-150, 3 * h / 4});
            // Both sides fire one shot every 10, and the delay of 5 on the right one makes them
            // alternate.
            s->AddUnion(BULLET_TYPE_LINE, BULLET_32, 25, 0.1, {-25, 30}, 0, 10, 1, 0, 0);
            s->AddUnion(BULLET_TYPE_LINE, BULLET_32, 25, 0.1, {25, 30}, 0, 10, 1, 5, 0);
            break;
        case 4: {
            Level2(s, h);
            // Entries pair up into a there-and-back swing: entry 0 goes from -5 to -15 in 5 steps
            // of 4, which takes 20, and entry 1 starts at 20 and returns from -15 to -5. Entries 2
            // and 3 swing the opposite way round, and 4 to 7 mirror the first four at x = 30.
            const float a43[8] = {-5, -15, -15, -5, 5, 15, 15, 5};
            const int d43[8] = {0, 20, 0, 20, 0, 20, 0, 20};
            const float s43[8] = {-2, 2, 2, -2, 2, -2, -2, 2};
            for (int i = 0; i < 8; ++i)
                s->AddUnion(BULLET_TYPE_LINE, BULLET_43, 25, 0.008, {i < 4 ? -30.0f : 30.0f, -25}, a43[i], 40,
                            6, d43[i], 4, {}, s43[i]);
            break;
        }
        default:
            break;
    }
}

// Plane types 1 and 2 show the beam and its impact while erupting. False when either cannot be made.
bool ReadyBeam(GSelfPlane* s) {
    // Other plane types have no beam, so they report ready without touching the effects.
    int kind = s->GetPlaneType();
    if (kind != 1 && kind != 2) return true;
    GEffectManager* em = GSingleton<GEffectManager>::Instance();
    // One the manager no longer has (its effects were reset) is made again.
    GEffect* beam = em->Resolve(s->GetBeamEffectHandle());
    GEffect* hit = em->Resolve(s->GetBeamEffect2Handle());
    if (!beam)
        beam = em->AddEffect(kind == 1 ? EFFECT_ERUPTION_1 : EFFECT_ERUPTION_2, s);
    else
        beam->setVisible(true);
    if (!hit)
        hit = em->AddEffect(kind == 1 ? EFFECT_ERUPTION_HIT_1 : EFFECT_ERUPTION_HIT_2, s);
    else
        hit->setVisible(false);
    // Both pointers are handed over before the null check, so an effect that was made is passed to
    // the plane even when its partner failed.
    s->SetBeamEffects(beam, hit);
    if (!beam || !hit) {
        gx::Log("############## GSelfPlane::AddBulletUnion lv = 4, error! ##################");
        return false;
    }
    // Runs on every call, for reused effects too: the impact's clip is played again, and the beam
    // is tied to the current impact node, since either effect may have just been replaced.
    if (gx::Puppet* p = hit->GetPuppet()) p->PlayIndex(0, true);
    beam->SetAuxNode(hit->GetNode());
    return true;
}

void Eruption(GSelfPlane* s, float h) {
    switch (s->GetPlaneType()) {
        case 1:
            // Two emitters with the same place and rhythm: the first carries the factor, the
            // second has factor 0.
            s->AddUnion(BULLET_TYPE_LINE, PL_01_ERUPTION_11, 20, 0.5, {0, 0}, 0, 5, 1, 0, 0);
            s->AddUnion(BULLET_TYPE_LINE, PL_ERUPTION_01, 20, 0, {0, 0}, 0, 5, 1, 0, 0);
            Tails(s);
            Missiles(s, 6, 60);
            // Each fan opens outwards over five shots: -10, -18, -26, -34, -42, and the mirror
            // image on the right.
            s->AddUnion(BULLET_TYPE_LINE, BULLET_12, 25, 0.05, {0, 0}, -10, 30, 5, 0, 6, {}, -8);
            s->AddUnion(BULLET_TYPE_LINE, BULLET_12, 25, 0.05, {0, 0}, 10, 30, 5, 0, 6, {}, 8);
            break;
        case 2: {
            // Ten emitters in a zigzag column from y = 150 down to -215, all with the same
            // interval and no delay, so they fire together.
            const P chain[10] = {{0, 150}, {-27, 90},   {20, 65},   {-13, 30},  {5, -20},
                                 {2, -60}, {-24, -120}, {25, -140}, {-8, -180}, {10, -215}};
            for (P o : chain) s->AddUnion(BULLET_TYPE_LINE, PL_02_ERUPTION_11, 25, 0.15, o, 0, 15, 1, 0, 0);
            for (float x : {-30.0f, 30.0f})
                s->AddUnion(BULLET_TYPE_LINE, PL_ERUPTION_02, 20, 0, {x, 0}, 0, 9, 1, 0, 0);
            // The muzzle itself moves by the step between shots: seven steps of 15 take it from x
            // = -60 to 45, past the centre, while its mirror travels from 60 to -45.
            s->AddUnion(BULLET_TYPE_LINE, BULLET_21, 30, 0.02, {-60, 30}, 0, 24, 8, 0, 3, {15, 0});
            s->AddUnion(BULLET_TYPE_LINE, BULLET_21, 30, 0.02, {-80, 30}, 0, 24, 8, 0, 3, {15, 0});
            s->AddUnion(BULLET_TYPE_LINE, BULLET_21, 30, 0.02, {60, 30}, 0, 24, 8, 0, 3, {-15, 0});
            s->AddUnion(BULLET_TYPE_LINE, BULLET_21, 30, 0.02, {80, 30}, 0, 24, 8, 0, 3, {-15, 0});
            struct Row {
                P offset, step;
                float angle;
                int delay;
                float angleStep;
            };
            // Rows 0 to 2 sweep from -45 to -10 in seven steps of 5; rows 3 to 5 start at 40 (8
            // shots x gap 5) and sweep back. A moving muzzle returns too: seven steps of 7 take x
            // from -130 to -81, where row 4 begins. Rows 6 to 11 mirror the first six, so edit
            // both halves together.
            const Row rows[12] = {
                {{-100, 40}, {0, 0}, -45, 0, 5},    {{-130, 100}, {7, 0}, -45, 0, 5},
                {{-40, 40}, {0, 0}, -45, 0, 5},     {{-100, 40}, {0, 0}, -10, 40, -5},
                {{-81, 100}, {-7, 0}, -10, 40, -5}, {{-40, 40}, {0, 0}, -10, 40, -5},
                {{100, 40}, {0, 0}, 45, 0, -5},     {{130, 100}, {-7, 0}, 45, 0, -5},
                {{40, 40}, {0, 0}, 45, 0, -5},      {{100, 40}, {0, 0}, 10, 40, 5},
                {{81, 100}, {7, 0}, 10, 40, 5},     {{40, 40}, {0, 0}, 10, 40, 5},
            };
            for (const Row& r : rows)
                s->AddUnion(BULLET_TYPE_LINE, BULLET_24, 30, 0.01, r.offset, r.angle, 80, 8, r.delay, 5,
                            r.step, r.angleStep);
            Tails(s);
            break;
        }
        case 3: {
            Bezier4(s, BULLET_31, 20, 0.1, {-50, 40}, 60, 10, 6, {10, h}, {50, h / 4}, {-100, 3 * h / 4});
            Bezier4(s, BULLET_31, 20, 0.1, {50, 40}, 60, 10, 6, {-10, h}, {-50, h / 4}, {100, 3 * h / 4});
            s->AddUnion(BULLET_TYPE_LINE, BULLET_31, 25, 0.1, {0, 40}, 0, 60, 10, 0, 6);
            s->AddUnion(BULLET_TYPE_LINE, BULLET_32, 25, 0.1, {-30, 30}, 0, 10, 1, 0, 0);
            s->AddUnion(BULLET_TYPE_LINE, BULLET_32, 25, 0.1, {30, 30}, 0, 10, 1, 5, 0);
            Bezier4(s, BULLET_32, 20, 0.05, {-50, 40}, 60, 10, 6, {-200, h}, {-200, h / 4}, {150, 3 * h / 4});
            Bezier4(s, BULLET_32, 20, 0.05, {50, 40}, 60, 10, 6, {200, h}, {200, h / 4}, {-150, 3 * h / 4});
            const P o33[4] = {{-40, -10}, {-80, -40}, {40, -10}, {80, -40}};
            const float a33[4] = {-15, -50, 15, 50};
            for (int i = 0; i < 4; ++i)
                s->AddUnion(BULLET_TYPE_LINE, BULLET_33, 20, 0.1, o33[i], a33[i], 90, 3, 0, 5, {}, 0, true);
            // Each curve swings out to its own side and then crosses over. For h = 800 the left
            // one has control {-500, 100} and end {250, 800}, so halfway along it is at about
            // {-187, 250}.
            const P c3[2] = {{-500, h / 8}, {500, h / 8}};
            const P e3[2] = {{250, h}, {-250, h}};
            const P o3[2] = {{-50, -40}, {50, -40}};
            for (int i = 0; i < 2; ++i)
                if (GBulletUnion* u = s->AddUnion(BULLET_TYPE_BEZIER, BULLET_33, 15, 0.6, o3[i], 0, 90, 2, 30,
                                                  10, {}, 0, true)) {
                    u->SetTextureScaleValue(1.5f);
                    u->SetBezierPath3({0, 0}, e3[i], c3[i], 20);
                }
            // The last of three BULLET_33 groups, which start at 0, 30 and 50 within the same 90
            // interval; each is slower and has a higher factor than the one before.
            if (GBulletUnion* u =
                    s->AddUnion(BULLET_TYPE_LINE, BULLET_33, 10, 1.5, {0, -40}, 0, 90, 1, 50, 0, {}, 0, true))
                u->SetTextureScaleValue(2.0f);
            break;
        }
        case 4: {
            CrossingStreams(s, 0.1);
            // (angle, delay, angle step) of the eight at (-20, 0), then the eight at (20, 0)
            const float r42[8][3] = {{5, 0, -2}, {-15, 40, 2}, {-15, 0, 2}, {5, 40, -2},
                                     {-5, 0, 2}, {15, 40, -2}, {15, 0, -2}, {-5, 40, 2}};
            // The pairs swing as in level 3: ten steps of 2 run from 5 to -15 in 10 x 4 = 40, the
            // delay at which the partner starts back. The delay is cast because the table holds
            // floats.
            for (int i = 0; i < 8; ++i)
                s->AddUnion(BULLET_TYPE_LINE, BULLET_42, 25, 0.04, {i < 4 ? -20.0f : 20.0f, 0}, r42[i][0], 80,
                            11, static_cast<int>(r42[i][1]), 4, {}, r42[i][2]);
            // (angle, interval, count, delay, angle step)
            const int r43[32][5] = {
                {0, 360, 46, 0, -2},   {-90, 360, 46, 180, 2}, {-90, 360, 46, 0, 2},  {0, 360, 46, 180, -2},
                {-60, 120, 16, 0, 2},  {-30, 120, 16, 60, -2}, {-30, 120, 16, 0, -2}, {-60, 120, 16, 60, 2},
                {-60, 120, 16, 0, -2}, {-90, 120, 16, 60, 2},  {-90, 120, 16, 0, 2},  {-60, 120, 16, 60, -2},
                {-30, 120, 16, 0, 2},  {0, 120, 16, 60, -2},   {0, 120, 16, 0, -2},   {-30, 120, 16, 60, 2},
                {0, 360, 46, 0, 2},    {90, 360, 46, 180, -2}, {90, 360, 46, 0, -2},  {0, 360, 46, 180, 2},
                {60, 120, 16, 0, -2},  {30, 120, 16, 60, 2},   {30, 120, 16, 0, 2},   {60, 120, 16, 60, -2},
                {60, 120, 16, 0, 2},   {90, 120, 16, 60, -2},  {90, 120, 16, 0, -2},  {60, 120, 16, 60, 2},
                {30, 120, 16, 0, -2},  {0, 120, 16, 60, 2},    {0, 120, 16, 0, 2},    {30, 120, 16, 60, -2},
            };
            // Rows come in pairs whose second delay is the length of the first sweep: 45 gaps of 4
            // give 180 for the 90-degree sweeps, 15 gaps give 60 for the 30-degree ones. Rows 16
            // to 31 mirror rows 0 to 15 with angle and step negated.
            for (const auto& r : r43)
                s->AddUnion(BULLET_TYPE_LINE, BULLET_43, 25, 0.01, {0, -25}, static_cast<float>(r[0]), r[1],
                            r[2], r[3], 4, {}, static_cast<float>(r[4]));
            break;
        }
        default:
            break;
    }
}

}  // namespace

// True means the level is one handled here, not that emitters were added: level 4 also returns
// true when the plane has left that level or its beam could not be made. A null plane gives false.
bool AddLevelBulletUnion(GSelfPlane* s, int level) {
    if (!s) return false;
    float h = gx::Runner::Get().VisibleSize().h;
    switch (level) {
        case 2:
            Level2(s, h);
            return true;
        case 3:
            Level3(s, h);
            return true;
        case 4:
            // A request left over from before a level change builds nothing.
            if (s->GetLevel() != 4) return true;
            // Without its beam effects the plane gets none of the eruption's emitters, not a
            // partial set.
            if (ReadyBeam(s)) Eruption(s, h);
            return true;
        default:
            return false;
    }
}
