#include "Manager/GBulletFlight.h"

#include <cmath>

// Built to vectorise (see CMakeLists.txt: no errno from the square root, no traps from the lanes that are
// thrown away); no reassociation and no contraction, so every lane computes what the scalar code does.
// Two loops rather than one: together they need more registers than the vector unit has.
void FlyTowardsAims(float* __restrict x, float* __restrict y, const float* __restrict aimX,
                    const float* __restrict aimY, const float* __restrict speed,
                    const int32_t* __restrict mode, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const float px = x[i], py = y[i], tx = aimX[i], ty = aimY[i], s = speed[i];
        const float dx = tx - px, dy = ty - py;
        const float len = std::sqrt(dx * dx + dy * dy);
        const float k = s / len;
        const float nx = px + dx * k, ny = py + dy * k;
        const float rx = len <= s ? tx : nx;
        const float ry = len <= s ? ty : ny;
        // Stays when it is at its aim already, or is not flown here.
        const int32_t stay = (int32_t(px == tx) & int32_t(py == ty)) | int32_t(mode[i] == eFlightModeNone);
        x[i] = stay ? px : rx;
        y[i] = stay ? py : ry;
    }
}

void TestFlights(const float* __restrict x, const float* __restrict y, const int32_t* __restrict mode,
                 const int32_t* __restrict mask, const FlightTests& t, int32_t* __restrict look, size_t n) {
    const float a = t.a, b = t.b, c = t.c, d = t.d, e = t.tx, f = t.ty;
    const float kx = t.keep[0], ky = t.keep[1], kw = t.keep[2], kh = t.keep[3];
    const float h1x0 = t.hull1[0], h1y0 = t.hull1[1], h1x1 = t.hull1[2], h1y1 = t.hull1[3];
    const float hcx0 = t.hull12[0], hcy0 = t.hull12[1], hcx1 = t.hull12[2], hcy1 = t.hull12[3];
    const int32_t shield = t.shield;
    for (size_t i = 0; i < n; ++i) {
        const float px = x[i], py = y[i];
        const float ox = a * px + c * py + e, oy = b * px + d * py + f;
        const int32_t kept =
            int32_t(ox >= kx) & int32_t(ox <= kx + kw) & int32_t(oy >= ky) & int32_t(oy <= ky + kh);
        const int32_t m = mask[i];
        const int32_t in1 =
            int32_t(ox >= h1x0) & int32_t(ox <= h1x1) & int32_t(oy >= h1y0) & int32_t(oy <= h1y1);
        const int32_t in12 =
            int32_t(ox >= hcx0) & int32_t(ox <= hcx1) & int32_t(oy >= hcy0) & int32_t(oy <= hcy1);
        const int32_t near = m == 1 ? in1 : (m == 12 ? in12 : 1);
        look[i] = (kept ^ 1) | near | (shield & (m & 1)) | int32_t(mode[i] != eFlightModePlain);
    }
}
