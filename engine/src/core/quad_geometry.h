// What both drawing backends work out the same way before they hand a quad to their own API: where a
// sheet cell's picture lands in a node's box and which part of its texture it shows (trim, rotation,
// mirroring, the gauge cut), a texture region onto a rectangle, and the colours of a node's paint (the
// highlight shader adds the picture again at the part of its scale above 1).
#pragma once

#include <algorithm>
#include <cstdint>

#include "gx/assets.h"
#include "gx/core.h"

namespace gx::quad {

struct Paint {
    Rgb tint;
    uint8_t alpha = 255;
    bool additive = false;
    float rgbScale = 1;  // the node's shader (1.33 = highlight)
};

struct TexPoint {
    float u, v;  // normalised, top-left origin
};

struct Colour {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Corners in the order bottom-left, bottom-right, top-right, top-left.
struct Corners {
    Pt q[4];
    TexPoint uv[4];
};

// A sheet cell filling the box [0,w]×[0,h] of local space (the cell's untrimmed size maps onto the box;
// w or h of 0 or less: the untrimmed size), only the part left of maxX. False when nothing shows.
inline bool CellCorners(const Cell& cell, float texW, float texH, float w, float h, bool mx, bool my,
                        float maxX, Corners& out) {
    if (texW <= 0 || texH <= 0) return false;
    // Upright size of the trimmed picture. A rotated cell is stored turned 90° clockwise: its
    // footprint in the texture is rect.h wide and rect.w tall (as sheet packers write it).
    float rw = cell.rect.w, rh = cell.rect.h;
    float srcW = cell.source.w > 0 ? cell.source.w : rw, srcH = cell.source.h > 0 ? cell.source.h : rh;
    if (w <= 0) w = srcW;
    if (h <= 0) h = srcH;
    if (rw <= 0 || rh <= 0 || srcW <= 0 || srcH <= 0) return false;
    float kx = w / srcW, ky = h / srcH;
    // The trimmed rectangle sits at the untrimmed centre plus the offset (offset y points up).
    float x0 = (srcW / 2 + cell.offset.x - rw / 2) * kx, y0 = (srcH / 2 + cell.offset.y - rh / 2) * ky;
    float x1 = x0 + rw * kx, y1 = y0 + rh * ky;
    float s1 = 1;
    if (maxX < x1) {
        if (maxX <= x0) return false;
        s1 = (maxX - x0) / (x1 - x0);
        x1 = maxX;
    }
    // Mirroring swaps texture coordinates over the mirrored rectangle; the quad keeps its winding, so it
    // covers exactly the pixels the unmirrored one would.
    if (mx) {
        float left = w - x1, right = w - x0;
        x0 = left;
        x1 = right;
    }
    if (my) {
        float bottom = h - y1, top = h - y0;
        y0 = bottom;
        y1 = top;
    }
    float sL = mx ? s1 : 0, sR = mx ? 0 : s1, tB = my ? 0 : 1, tT = my ? 1 : 0;
    // Texture point of the upright fraction (s across from the left, t down from the top).
    auto uvAt = [&](float s, float t) {
        TexPoint p;
        if (cell.rotated) {
            p.u = cell.rect.x + rh - t * rh;
            p.v = cell.rect.y + s * rw;
        } else {
            p.u = cell.rect.x + s * rw;
            p.v = cell.rect.y + t * rh;
        }
        p.u /= texW;
        p.v /= texH;
        return p;
    };
    out = Corners{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}},
                  {uvAt(sL, tB), uvAt(sR, tB), uvAt(sR, tT), uvAt(sL, tT)}};
    return true;
}

// A texture region (pixels, top-left origin) onto a local rectangle. False for a texture of no size.
inline bool RegionCorners(Box local, Box src, float texW, float texH, Corners& out) {
    if (texW <= 0 || texH <= 0) return false;
    float u0 = src.x / texW, v0 = src.y / texH, u1 = (src.x + src.w) / texW, v1 = (src.y + src.h) / texH;
    out = Corners{{{local.x, local.y},
                   {local.x + local.w, local.y},
                   {local.x + local.w, local.y + local.h},
                   {local.x, local.y + local.h}},
                  {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}}};
    return true;
}

// The colour a paint draws with (the tint at up to its full scale).
inline Colour BaseColour(const Paint& p) {
    float k = std::min(p.rgbScale, 1.0f);
    return {static_cast<uint8_t>(p.tint.r * k), static_cast<uint8_t>(p.tint.g * k),
            static_cast<uint8_t>(p.tint.b * k), p.alpha};
}

// The colour the highlight adds on top (scale − 1 of the tint); false when the paint has none.
inline bool HighlightColour(const Paint& p, Colour& out) {
    if (p.rgbScale <= 1.0f) return false;
    float k = std::min(p.rgbScale - 1.0f, 1.0f);
    out = {static_cast<uint8_t>(p.tint.r * k), static_cast<uint8_t>(p.tint.g * k),
           static_cast<uint8_t>(p.tint.b * k), p.alpha};
    return true;
}

}  // namespace gx::quad
