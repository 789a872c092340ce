// The least work a battle frame's straight bullets could cost, written as a careful engineer would for
// speed: the same rules as the game's straight bullets (move towards the target at the bullet's speed,
// arriving exactly; leave at the keep rectangle; an enemy bullet against the player's box, a player
// bullet against every enemy box; a leaving bullet hits nothing) on plain arrays grouped by side,
// branch-free so that the compiler vectorises it (baseline SSE2 on x86-64).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <gx/core.h>
#include <gx/staggered.h>

namespace soa {

// Each array in a lane of its own within its pages, as the game's flight arrays are (no 4K aliasing
// between the streams the loops walk in step).
struct Side {
    gx::StaggeredArray<float, 0> x;
    gx::StaggeredArray<float, 1> y;
    gx::StaggeredArray<float, 2> tx;
    gx::StaggeredArray<float, 3> ty;
    gx::StaggeredArray<float, 4> speed;
    gx::StaggeredArray<std::uint8_t, 5> live;
    gx::StaggeredArray<std::uint8_t, 6> hit;
    void Add(float px, float py, float ptx, float pty, float pspeed);
    std::size_t Size() const { return x.size(); }
    std::size_t Live() const;
};

struct FrameResult {
    int hits = 0;   // bullets that hit a box this frame (and so end)
    int exits = 0;  // bullets that left the keep rectangle this frame
};

class Field {
  public:
    Field(gx::Box keep, gx::Box playerBox, const std::vector<gx::Box>& enemyBoxes);
    Side enemy, player;
    FrameResult Frame();
    std::size_t Live() const { return enemy.Live() + player.Live(); }

  private:
    float kx0_, ky0_, kx1_, ky1_;
    gx::Box playerBox_;
    std::vector<float> bx0_, by0_, bx1_, by1_;  // the enemy boxes, one array per edge
};

}  // namespace soa
