// The straight flight of many bullets in one loop, and the tests that tell which of them need a closer
// look this frame.
#pragma once

#include <cstddef>
#include <cstdint>

// What the frame's tests of the flown bullets compare against.
struct FlightTests {
    float a, b, c, d, tx, ty;   // the sprite parent's transform to world space
    float keep[4];              // x, y, w, h: the keep rectangle
    float hull1[4], hull12[4];  // x0, y0, x1, y1: the hulls of the boxes of masks 1 and 12
    int32_t shield;             // the player's shield is up: every bullet aimed at the player needs a look
};

// How an entry flies.
enum eFlightMode : int32_t {
    eFlightModeNone = 0,   // not here (its own code, or no bullet)
    eFlightModeFlown = 1,  // flown here, tested by the walk (another parent, or the missile's keep)
    eFlightModePlain = 2,  // flown here, under the sprite parent, in the ordinary keep rectangle
};

// One frame of the straight flight for the entries i < n that are flown (mode[i]): the position moves
// towards its aim by its speed, onto the aim when it is that close, and stays when it is there; the same
// float arithmetic, step for step, as one bullet's own frame (so a bullet ends where it would have).
void FlyTowardsAims(float* x, float* y, const float* aimX, const float* aimY, const float* speed,
                    const int32_t* mode, size_t n);

// The tests of the entries i < n: look[i] = 0 only for a plain entry whose world position (through the
// sprite parent's transform, as the transform computes it) stays in the keep rectangle, lies outside
// the hull of the boxes of its mask (1 or 12) and is not aimed at the player while the shield is up;
// 1 otherwise.
void TestFlights(const float* x, const float* y, const int32_t* mode, const int32_t* mask,
                 const FlightTests& t, int32_t* look, size_t n);
