"""The five stage backdrops (far layers, seamless top to bottom) and their near decorations."""
import math
import os
import shutil

from .common import Sheet, Rand, rgb, glow, vgrad, hgrad, rgrad, poly, surface, ctx_of, save_png, lighten, darken

FW, FH = 480, 1024


def _wrap(c, H, y, r, fn):
    """Calls fn at y and at its wrapped copies so the picture tiles vertically."""
    for dy in (-H, 0, H):
        if -r <= y + dy <= H + r:
            fn(y + dy)


def _ground(c, H, edge, middle):
    """The whole layer in a vertical gradient that meets itself at the top and the bottom."""
    c.set_source(vgrad(0, H, [(0, rgb(edge)), (0.5, rgb(middle)), (1, rgb(edge))]))
    c.paint()


def _disc(c, x, y, r, source):
    """A filled circle; source is a cairo pattern or an (r, g, b, a) colour."""
    if isinstance(source, tuple):
        c.set_source_rgba(*source)
    else:
        c.set_source(source)
    c.arc(x, y, r, 0, 2 * math.pi)
    c.fill()


def _lit_disc(c, x, y, r, stops):
    """A circle shaded by a radial gradient lit from its upper left."""
    _disc(c, x, y, r, rgrad(x - r * 0.3, y - r * 0.3, 0, r, stops))


def _curve(c, rgba, width, start, p1, p2, end):
    """A stroked Bézier curve from start to end."""
    c.set_source_rgba(*rgba)
    c.set_line_width(width)
    c.move_to(*start)
    c.curve_to(*p1, *p2, *end)
    c.stroke()


def _blob(c, x, y, r, rnd, n=10):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r * rnd.uni(0.7, 1.15)
        pts.append((x + math.cos(a) * rr, y + math.sin(a) * rr * 0.85))
    c.move_to((pts[0][0] + pts[-1][0]) / 2, (pts[0][1] + pts[-1][1]) / 2)
    for i in range(n):
        p, q = pts[i], pts[(i + 1) % n]
        c.curve_to(p[0], p[1], p[0], p[1], (p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
    c.close_path()


def far_ocean(c, W, H):
    _ground(c, H, "#0c3a5e", "#0f4a70")
    rnd = Rand(11)
    # wave streaks
    for i in range(140):
        x, y, l = rnd.uni(0, W), rnd.uni(0, H), rnd.uni(10, 40)
        _wrap(c, H, y, 10, lambda yy: _curve(c, (0.6, 0.85, 1, 0.12), 2, (x, yy), (x + l / 3, yy - 3),
                                             (x + 2 * l / 3, yy + 3), (x + l, yy)))
    # islands
    for i in range(5):
        x, y, r = rnd.uni(40, W - 40), i * H / 5 + rnd.uni(0, 80), rnd.uni(30, 60)
        def f(yy, x=x, r=r, s=rnd.int(1, 999)):
            rr = Rand(s)
            c.set_source_rgba(0.55, 0.85, 0.85, 0.35)
            _blob(c, x, yy, r * 1.35, Rand(s))
            c.fill()
            c.set_source(rgrad(x, yy, 0, r, [(0, rgb("#d8c890")), (0.6, rgb("#7ea85a")), (1, rgb("#3f7a4a"))]))
            _blob(c, x, yy, r, Rand(s))
            c.fill()
            c.set_source_rgba(0.2, 0.45, 0.25, 0.8)
            for k in range(6):
                c.arc(x + rr.uni(-r * 0.5, r * 0.5), yy + rr.uni(-r * 0.4, r * 0.4), rr.uni(4, 9), 0, 2 * math.pi)
                c.fill()
        _wrap(c, H, y, r * 1.4, f)


def far_desert(c, W, H):
    _ground(c, H, "#7a4e2c", "#8a5a32")
    rnd = Rand(22)
    for i in range(28):  # dunes
        x, y, r = rnd.uni(0, W), rnd.uni(0, H), rnd.uni(40, 110)
        _wrap(c, H, y, r, lambda yy: _lit_disc(c, x, yy, r, [(0, (1, 0.85, 0.6, 0.18)), (1, (1, 0.8, 0.5, 0))]))
    # canyon river
    river = ((250, 0), (120, H * 0.25), (380, H * 0.5), (250, H))
    _curve(c, (0.25, 0.14, 0.08, 0.8), 46, *river)  # the canyon
    _curve(c, (0.2, 0.5, 0.6, 0.7), 16, *river)  # the water
    for i in range(60):  # rocks
        x, y, r = rnd.uni(0, W), rnd.uni(0, H), rnd.uni(3, 8)
        _wrap(c, H, y, 10, lambda yy: _disc(c, x, yy, r, (0.35, 0.2, 0.1, 0.6)))


def far_forest(c, W, H):
    _ground(c, H, "#1e4a26", "#24582c")
    rnd = Rand(33)
    for i in range(260):
        x, y, r = rnd.uni(0, W), rnd.uni(0, H), rnd.uni(8, 22)
        g = rnd.uni(0.0, 0.12)
        _wrap(c, H, y, r, lambda yy: _lit_disc(c, x, yy, r, [(0, (0.3 + g, 0.6 + g, 0.3, 0.9)), (1, (0.08, 0.25, 0.1, 0.0))]))
    _curve(c, (0.55, 0.45, 0.3, 0.55), 10, (90, 0), (200, H * 0.3), (40, H * 0.6), (90, H))  # a road


def far_ice(c, W, H):
    _ground(c, H, "#4e6e8e", "#5a7a98")
    rnd = Rand(44)
    for i in range(22):  # ice floes
        x, y, r = rnd.uni(0, W), rnd.uni(0, H), rnd.uni(25, 70)
        def f(yy, x=x, r=r, s=rnd.int(1, 999)):
            c.set_source_rgba(0.85, 0.92, 1, 0.42)
            _blob(c, x, yy, r, Rand(s), 7)
            c.fill()
            c.set_source_rgba(0.6, 0.78, 0.9, 0.6)
            c.set_line_width(2)
            _blob(c, x, yy, r, Rand(s), 7)
            c.stroke()
        _wrap(c, H, y, r * 1.2, f)
    for i in range(30):  # cracks
        x, y = rnd.uni(0, W), rnd.uni(0, H)
        def f(yy, x=x, s=rnd.int(1, 999)):
            rr = Rand(s)
            c.set_source_rgba(0.35, 0.5, 0.65, 0.5)
            c.set_line_width(1.5)
            c.move_to(x, yy)
            for k in range(4):
                c.rel_line_to(rr.uni(-20, 20), rr.uni(5, 20))
            c.stroke()
        _wrap(c, H, y, 80, f)


def far_space(c, W, H):
    _ground(c, H, "#0a0820", "#120c30")
    rnd = Rand(55)
    for i in range(6):  # nebulae
        x, y, r = rnd.uni(0, W), rnd.uni(0, H), rnd.uni(120, 220)
        col = [rgb("#5a2a8a"), rgb("#1a4a8a"), rgb("#8a2a5a")][i % 3]
        stops = [(0, (col[0], col[1], col[2], 0.45)), (1, (col[0], col[1], col[2], 0))]
        _wrap(c, H, y, r, lambda yy: _disc(c, x, yy, r, rgrad(x, yy, 0, r, stops)))
    for i in range(320):
        x, y, r = rnd.uni(0, W), rnd.uni(0, H), rnd.uni(0.4, 1.5)
        a = rnd.uni(0.3, 0.9)
        _wrap(c, H, y, 3, lambda yy: _disc(c, x, yy, r, (1, 1, 1, a)))


FAR = [far_ocean, far_desert, far_forest, far_ice, far_space]


# ---------------------------------------------------------------- near layers

def near_cloud_side(seed):
    """Map_1_2: a bank of cloud hanging in from the right edge (mirrored for the left)."""
    def fn(c, W, H):
        rnd = Rand(seed)
        for i in range(14):
            x = W - rnd.uni(0, W * 0.7)
            y = rnd.uni(H * 0.1, H * 0.9)
            r = rnd.uni(40, 90)
            _disc(c, x, y, r, rgrad(x, y - r * 0.2, 0, r, [(0, (1, 1, 1, 0.55)), (0.7, (0.85, 0.92, 1, 0.3)), (1, (0.8, 0.9, 1, 0))]))
    return fn


def near_desert_strip(c, W, H):
    """Map_2_2: thin haze and passing rock spires over the whole width."""
    rnd = Rand(202)
    for i in range(10):
        x, y, r = rnd.uni(0, W), rnd.uni(60, H - 60), rnd.uni(40, 80)
        _disc(c, x, y, r, rgrad(x, y, 0, r, [(0, (1, 0.9, 0.75, 0.22)), (1, (1, 0.9, 0.75, 0))]))
    for i in range(3):
        x = [40, 440, 90][i]
        y = [120, 300, 460][i]
        r = rnd.uni(18, 30)
        _disc(c, x + 8, y + 10, r, (0.2, 0.1, 0.05, 0.35))  # shadow
        _disc(c, x, y, r, rgrad(x - 5, y - 5, 0, r, [(0, rgb("#c08a5a")), (1, rgb("#6a4024"))]))


def near_tree_side(c, W, H):
    """Map_3_2: tree crowns at the edge; reads right when turned by 180 degrees."""
    rnd = Rand(303)
    for i in range(16):
        x = W - rnd.uni(0, W * 0.6)
        y = rnd.uni(40, H - 40)
        r = rnd.uni(22, 40)
        _disc(c, x + 6, y + 6, r, (0, 0.05, 0, 0.35))  # shadow
        _disc(c, x, y, r, rgrad(x, y, 0, r, [(0, rgb("#7fcf5a")), (0.6, rgb("#3f8f3a")), (1, rgb("#1f5a24"))]))


def near_ice_side(c, W, H):
    """Map_4_2: an ice shelf at the edge, symmetric enough to be turned by 180 degrees."""
    rnd = Rand(404)
    pts = [(W, 0)]
    y = 0
    while y < H:
        pts.append((W - rnd.uni(W * 0.3, W * 0.8), y))
        y += rnd.uni(40, 90)
    pts.append((W - W * 0.4, H))
    pts.append((W, H))
    poly(c, pts)
    c.set_source(hgrad(0, W, [(0, (0.85, 0.93, 1, 0.75)), (1, (1, 1, 1, 0.95))]))
    c.fill_preserve()
    c.set_source_rgba(0.45, 0.65, 0.85, 0.8)
    c.set_line_width(3)
    c.stroke()


def near_space_strip(c, W, H):
    """Map_5_2: drifting asteroids and dust, seamless top to bottom."""
    rnd = Rand(505)
    for i in range(8):
        x, y, r = rnd.uni(20, W - 20), rnd.uni(0, H), rnd.uni(6, 16)
        def f(yy, x=x, r=r, s=rnd.int(1, 99)):
            c.set_source(rgrad(x - r * 0.3, yy - r * 0.3, 0, r, [(0, rgb("#9a8a7a")), (1, rgb("#3a3028"))]))
            _blob(c, x, yy, r, Rand(s), 8)
            c.fill()
        _wrap(c, H, y, r, f)
    for i in range(60):
        x, y, a = rnd.uni(0, W), rnd.uni(0, H), rnd.uni(0.2, 0.6)
        _wrap(c, H, y, 2, lambda yy: _disc(c, x, yy, 1.2, (0.8, 0.85, 1, a)))


def build(out):
    for i, fn in enumerate(FAR):
        s = surface(FW, FH)
        fn(ctx_of(s), FW, FH)
        save_png(s, os.path.join(out, "Map/Map_%d_1.png" % (i + 1)))
    os.makedirs(os.path.join(out, "Common"), exist_ok=True)
    shutil.copyfile(os.path.join(out, "Map/Map_3_1.png"), os.path.join(out, "Common/Map_3_1.png"))
    sh = Sheet(out, "Map/Map_1_2")
    for f in range(1, 4):
        sh.draw("Map_1_2_%d.png" % f, 240, 420 + 60 * f, near_cloud_side(100 + f))
    sh.write()
    sh = Sheet(out, "Map/Map_2_2")
    sh.draw("Map_2_2_1.png", 480, 560, near_desert_strip)
    sh.write()
    sh = Sheet(out, "Map/Map_3_2")
    sh.draw("Map_3_2_1.png", 160, 600, near_tree_side)
    sh.write()
    sh = Sheet(out, "Map/Map_4_2")
    sh.draw("Map_4_2_1.png", 140, 640, near_ice_side)
    sh.write()
    sh = Sheet(out, "Map/Map_5_2")
    sh.draw("Map_5_2_1.png", 480, 640, near_space_strip)
    sh.write()
