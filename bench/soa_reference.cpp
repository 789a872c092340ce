// Built with -O3 -fno-math-errno -fno-trapping-math (bench/CMakeLists.txt) so that every loop vectorises.
#include "soa_reference.h"

#include <cmath>

namespace soa {

// Steps straight bullets through one frame over parallel arrays, where index i is the same bullet
// in every array of a side. Frame moves both sides, marks hits from the new positions, then has
// Settle turn positions and marks into counts and live flags, so the order of the passes matters.
// Ended bullets stay in the arrays and are still moved and tested, so the cost follows the bullets
// added, not those live.
void Side::Add(float px, float py, float ptx, float pty, float pspeed) {
    x.push_back(px);
    y.push_back(py);
    tx.push_back(ptx);
    ty.push_back(pty);
    speed.push_back(pspeed);
    live.push_back(1);
    hit.push_back(0);
}

std::size_t Side::Live() const {
    std::size_t n = 0;
    for (std::uint8_t l : live) n += l;
    return n;
}

Field::Field(gx::Box keep, gx::Box playerBox, const std::vector<gx::Box>& enemyBoxes)
    : kx0_(keep.x), ky0_(keep.y), kx1_(keep.x + keep.w), ky1_(keep.y + keep.h), playerBox_(playerBox) {
    for (const gx::Box& b : enemyBoxes) {
        bx0_.push_back(b.x);
        by0_.push_back(b.y);
        // Far edges are added up once here: x 10 with w 30 is stored as 10 and 40.
        bx1_.push_back(b.x + b.w);
        by1_.push_back(b.y + b.h);
    }
}

namespace {

// Moves every bullet of a side one step towards its target (exactly onto it when the step reaches it).
void Move(Side& s) {
    const std::size_t n = s.Size();
    float* __restrict x = s.x.data();
    float* __restrict y = s.y.data();
    const float* __restrict tx = s.tx.data();
    const float* __restrict ty = s.ty.data();
    const float* __restrict sp = s.speed.data();
    for (std::size_t i = 0; i < n; ++i) {
        const float px = x[i], py = y[i], qx = tx[i], qy = ty[i], step = sp[i];
        const float dx = qx - px, dy = qy - py;
        const float len = std::sqrt(dx * dx + dy * dy);
        // On its target a bullet has len 0 and k is not finite, but arrive is then true and nx, ny
        // are discarded. From (0,0) to (3,4) at speed 2, len is 5, k is 0.4 and the bullet lands
        // on (1.2, 1.6).
        const float k = step / len;
        const float nx = px + dx * k, ny = py + dy * k;
        const bool arrive = len <= step;
        x[i] = arrive ? qx : nx;
        y[i] = arrive ? qy : ny;
    }
}

// Counts and ends what left the keep rectangle or hit (the hit marks are set before).
FrameResult Settle(Side& s, float kx0, float ky0, float kx1, float ky1) {
    const std::size_t n = s.Size();
    const float* __restrict x = s.x.data();
    const float* __restrict y = s.y.data();
    std::uint8_t* __restrict live = s.live.data();
    const std::uint8_t* __restrict hit = s.hit.data();
    int hits = 0, exits = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t keep = (x[i] >= kx0) & (x[i] <= kx1) & (y[i] >= ky0) & (y[i] <= ky1);
        std::uint8_t was = live[i];
        exits += was & (keep ^ 1);
        // Leaving wins over hitting: was 1, keep 0, hit 1 adds one exit and no hit. The was mask
        // keeps bullets that ended earlier out of both counts.
        std::uint8_t h = was & keep & hit[i];
        hits += h;
        live[i] = was & keep & (h ^ 1);
    }
    return {hits, exits};
}

}  // namespace

FrameResult Field::Frame() {
    Move(enemy);
    Move(player);
    {
        const std::size_t n = enemy.Size();
        const float* __restrict x = enemy.x.data();
        const float* __restrict y = enemy.y.data();
        std::uint8_t* __restrict hit = enemy.hit.data();
        const float x0 = playerBox_.x, y0 = playerBox_.y, x1 = x0 + playerBox_.w, y1 = y0 + playerBox_.h;
        for (std::size_t i = 0; i < n; ++i)
            hit[i] = (x[i] >= x0) & (x[i] <= x1) & (y[i] >= y0) & (y[i] <= y1);
    }
    {
        const std::size_t n = player.Size();
        const float* __restrict x = player.x.data();
        const float* __restrict y = player.y.data();
        std::uint8_t* __restrict hit = player.hit.data();
        // The boxes OR into the marks, so last frame's must go first; a bullet inside two
        // overlapping boxes still counts as one hit.
        for (std::size_t i = 0; i < n; ++i) hit[i] = 0;
        for (std::size_t b = 0; b < bx0_.size(); ++b) {
            const float x0 = bx0_[b], y0 = by0_[b], x1 = bx1_[b], y1 = by1_[b];
            for (std::size_t i = 0; i < n; ++i)
                hit[i] |= (x[i] >= x0) & (x[i] <= x1) & (y[i] >= y0) & (y[i] <= y1);
        }
    }
    FrameResult e = Settle(enemy, kx0_, ky0_, kx1_, ky1_);
    FrameResult p = Settle(player, kx0_, ky0_, kx1_, ky1_);
    return {e.hits + p.hits, e.exits + p.exits};
}

}  // namespace soa
