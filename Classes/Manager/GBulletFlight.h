// The straight flight of many bullets in one loop, and the tests that tell which of them need a closer
// look this frame.
#pragma once

#include <cstddef>
#include <cstdint>

// One frame of the straight flight for the entries i < n whose flies[i] is set: the position moves
// towards its aim by its speed, onto the aim when it is that close, and stays when it is there; the same
// float arithmetic, step for step, as one bullet's own frame (so a bullet ends where it would have).
void FlyTowardsAims(float* x, float* y, const float* aimX, const float* aimY, const float* speed,
                    const int32_t* flies, size_t n);

// What the frame's tests of the flown bullets compare against.
struct FlightTests {
    float a, b, c, d, tx, ty;   // the sprite parent's transform to world space
    float keep[4];              // x, y, w, h: the keep rectangle
    float hull1[4], hull12[4];  // x0, y0, x1, y1: the hulls of the boxes of masks 1 and 12
    int32_t shield;             // the player's shield is up: every bullet aimed at the player needs a look
};

// For the entries i < n: the world position (wx, wy) through the sprite parent's transform, the same
// arithmetic as the transform applied to (x, y); and look[i] = 0 only for a plain bullet (plain[i] set:
// flown, under the sprite parent, in the ordinary keep rectangle) that stays in the keep rectangle, lies
// outside the hull of the boxes of its mask (1 or 12) and is not aimed at the player while the shield is
// up; 1 otherwise.
void TestFlights(const float* x, const float* y, const int32_t* mask, const int32_t* plain,
                 const FlightTests& t, float* wx, float* wy, int32_t* look, size_t n);
