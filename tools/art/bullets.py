"""Bullet sheet, beams, launch trails, pickups and particle files."""
import math
import os

from .common import (Sheet, Rig, key, rgb, glow, vgrad, hgrad, rgrad, poly, fill_stroke, lighten, darken,
                     write_json, surface, ctx_of, save_png)
from .fx import star

DARK = (0.05, 0.03, 0.1, 1)


def _needle(col, core="#ffffff"):
    def fn(c, W, H):
        k = rgb(col)
        c.save()
        c.translate(W / 2, H / 2)
        c.scale(W / 2, H / 2)
        glow(c, 0, 0, 1, k, 0.7)
        c.restore()
        c.move_to(W / 2, 1)
        c.curve_to(W * 0.85, H * 0.35, W * 0.8, H * 0.8, W / 2, H - 1)
        c.curve_to(W * 0.2, H * 0.8, W * 0.15, H * 0.35, W / 2, 1)
        fill_stroke(c, vgrad(0, H, [(0, rgb(core)), (0.5, lighten(k, 0.5)), (1, (k[0], k[1], k[2], 0.3))]))
    return fn


def _orb(col, ring=None):
    def fn(c, W, H):
        k = rgb(col)
        r = min(W, H) / 2
        glow(c, W / 2, H / 2, r, k, 0.8)
        c.arc(W / 2, H / 2, r * 0.55, 0, 2 * math.pi)
        fill_stroke(c, rgrad(W / 2 - r * 0.15, H / 2 - r * 0.15, 0, r * 0.55,
                             [(0, (1, 1, 1, 1)), (0.55, lighten(k, 0.3)), (1, k)]), DARK, 1.6)
        if ring:
            c.set_source_rgba(*rgb(ring))
            c.set_line_width(1.5)
            c.arc(W / 2, H / 2, r * 0.75, 0, 2 * math.pi)
            c.stroke()
    return fn


def _arrow(col):
    def fn(c, W, H):
        k = rgb(col)
        glow(c, W / 2, H / 2, min(W, H) / 2, k, 0.6)
        poly(c, [(W / 2, 2), (W - 3, H * 0.6), (W / 2, H * 0.45), (3, H * 0.6)])
        fill_stroke(c, vgrad(0, H, [(0, (1, 1, 1, 1)), (1, k)]), DARK, 1.5)
    return fn


def _diamond(col):
    def fn(c, W, H):
        k = rgb(col)
        glow(c, W / 2, H / 2, min(W, H) / 2, k, 0.7)
        poly(c, [(W / 2, 2), (W * 0.8, H / 2), (W / 2, H - 2), (W * 0.2, H / 2)])
        fill_stroke(c, hgrad(0, W, [(0, k), (0.5, (1, 1, 1, 1)), (1, k)]), DARK, 1.5)
    return fn


def _star(col, n=5):
    def fn(c, W, H):
        k = rgb(col)
        glow(c, W / 2, H / 2, min(W, H) / 2, k, 0.7)
        star(c, W / 2, H / 2, min(W, H) * 0.42, min(W, H) * 0.18, n)
        fill_stroke(c, rgrad(W / 2, H / 2, 0, W / 2, [(0, (1, 1, 1, 1)), (1, k)]), DARK, 1.5)
    return fn


def _ringb(col):
    def fn(c, W, H):
        k = rgb(col)
        r = min(W, H) / 2
        glow(c, W / 2, H / 2, r, k, 0.5)
        c.set_line_width(r * 0.3)
        c.set_source_rgba(*DARK)
        c.arc(W / 2, H / 2, r * 0.6, 0, 2 * math.pi)
        c.stroke()
        c.set_line_width(r * 0.2)
        c.set_source_rgba(*lighten(k, 0.4))
        c.arc(W / 2, H / 2, r * 0.6, 0, 2 * math.pi)
        c.stroke()
        c.set_source_rgba(1, 1, 1, 1)
        c.arc(W / 2, H / 2, r * 0.2, 0, 2 * math.pi)
        c.fill()
    return fn


def _capsule(col):
    def fn(c, W, H):
        k = rgb(col)
        glow(c, W / 2, H / 2, max(W, H) / 2, k, 0.5)
        x, y, w, h = W * 0.3, 3, W * 0.4, H - 6
        c.new_sub_path()
        c.arc(W / 2, y + w / 2, w / 2, math.pi, 0)
        c.arc(W / 2, y + h - w / 2, w / 2, 0, math.pi)
        c.close_path()
        fill_stroke(c, hgrad(x, x + w, [(0, k), (0.5, (1, 1, 1, 1)), (1, k)]), DARK, 1.5)
    return fn


def _missile(col):
    def fn(c, W, H):
        k = rgb(col)
        glow(c, W / 2, H * 0.8, W / 2, rgb("#ffb040"), 0.8)
        poly(c, [(W / 2, 1), (W * 0.7, H * 0.25), (W * 0.7, H * 0.75), (W * 0.3, H * 0.75), (W * 0.3, H * 0.25)])
        fill_stroke(c, hgrad(0, W, [(0, darken(k, 0.3)), (0.5, lighten(k, 0.5)), (1, darken(k, 0.3))]), DARK, 1.2)
    return fn


def _shuriken(col):
    def fn(c, W, H):
        k = rgb(col)
        glow(c, W / 2, H / 2, W / 2, k, 0.6)
        star(c, W / 2, H / 2, W * 0.46, W * 0.14, 4, 0.3)
        fill_stroke(c, rgrad(W / 2, H / 2, 0, W / 2, [(0, (1, 1, 1, 1)), (0.5, lighten(k, 0.3)), (1, k)]), DARK, 1.2)
        c.set_source_rgba(*DARK)
        c.arc(W / 2, H / 2, W * 0.07, 0, 2 * math.pi)
        c.fill()
    return fn


PLAYER_BULLETS = {
    "Bullet_11.png": (_needle("#6fd8ff"), 14, 36), "Bullet_12.png": (_needle("#3aa0ff"), 20, 44),
    "Bullet_13.png": (_needle("#aef0ff"), 10, 26),
    "Bullet_21.png": (_needle("#ff7a3a", "#fff0a0"), 14, 34), "Bullet_22.png": (_arrow("#ff5a2a"), 20, 30),
    "Bullet_23.png": (_needle("#ffb03a", "#ffffff"), 18, 42), "Bullet_24.png": (_capsule("#ff4030"), 16, 32),
    "Bullet_25.png": (_arrow("#ffd040"), 24, 34), "Bullet_26.png": (_missile("#ff6a4a"), 14, 30),
    "Bullet_31.png": (_capsule("#8aff6a"), 16, 34), "Bullet_32.png": (_needle("#b6ff50"), 18, 40),
    "Bullet_33.png": (_shuriken("#d0ff60"), 28, 28), "Bullet_34.png": (_needle("#6aff9a"), 10, 26),
    "Bullet_41.png": (_needle("#ff7ae0", "#ffffff"), 14, 38), "Bullet_42.png": (_diamond("#c070ff"), 18, 34),
    "Bullet_43.png": (_arrow("#ff9af0"), 22, 32), "Bullet_44.png": (_needle("#e0a0ff"), 10, 26),
}

# Enemy shots: hot colours with a dark rim and a white core, readable on every stage backdrop.
ENEMY_BULLETS = [
    (_orb("#ff3a3a"), 18, 18), (_orb("#ff8a1a"), 20, 20), (_orb("#ff3ad0", "#ffffff"), 24, 24),
    (_arrow("#ff4040"), 18, 26), (_diamond("#ffd020"), 16, 26), (_star("#ffea40"), 24, 24),
    (_ringb("#ff5050"), 24, 24), (_capsule("#ff6a20"), 14, 28), (_orb("#b05aff", "#ffffff"), 22, 22),
    (_star("#ff4aa0", 6), 26, 26), (_diamond("#ff3a3a"), 18, 30), (_ringb("#ffa020"), 28, 28),
    (_orb("#40ffd0"), 18, 18), (_arrow("#ff2aa0"), 22, 30),
]


def bullet_sheet(out):
    sh = Sheet(out, "Bullet/Bullet_Node_1")
    for name, (fn, w, h) in PLAYER_BULLETS.items():
        sh.draw(name, w, h, fn)
    for i, (fn, w, h) in enumerate(ENEMY_BULLETS):
        sh.draw("Bullet_%d.png" % (101 + i), w, h, fn)
    sh.write()
    return list(PLAYER_BULLETS) + ["Bullet_%d.png" % (101 + i) for i in range(14)]


def _beam_strip(col):
    def fn(c, W, H):
        k = rgb(col)
        c.set_source(hgrad(0, W, [(0, (k[0], k[1], k[2], 0)), (0.25, (k[0], k[1], k[2], 0.7)), (0.42, lighten(k, 0.7)),
                                  (0.5, (1, 1, 1, 1)), (0.58, lighten(k, 0.7)), (0.75, (k[0], k[1], k[2], 0.7)),
                                  (1, (k[0], k[1], k[2], 0))]))
        c.rectangle(0, 0, W, H)
        c.fill()
    return fn


def _beam_head(col):
    def fn(c, W, H):
        k = rgb(col)
        glow(c, W / 2, H / 2, W / 2, k, 0.9)
        glow(c, W / 2, H / 2, W / 4, (1, 1, 1, 1), 1.0)
    return fn


def _impact(col, t):
    def fn(c, W, H):
        k = rgb(col)
        glow(c, W / 2, H / 2, W / 2 * (0.7 + 0.3 * t), k, 0.9)
        c.set_source_rgba(1, 1, 1, 0.9)
        star(c, W / 2, H / 2, W * (0.3 + 0.15 * t), W * 0.08, 6, t)
        c.fill()
    return fn


def eruption(out):
    cols = {1: "#5fd0ff", 2: "#ff7a3a"}
    seg_h = {1: 100, 2: 180}
    for n in (1, 2):
        sh = Sheet(out, "Bullet/Eruption/Pl_Eruption_%d" % n)
        sh.draw("Pl_0%d_Eruption_0.png" % n, 48, 64, _beam_strip(cols[n]))
        sh.draw("Pl_0%d_Eruption_11.png" % n, 40, 40, _beam_head(cols[n]))
        sh.write()
        sh = Sheet(out, "Bullet/Eruption/Pl_Eruption_0%d0" % n)
        p = "Pl_Eruption_0%d_" % n
        for i in range(3):
            sh.draw(p + "impact%d.png" % i, 96, 96, _impact(cols[n], i / 2))
            w = 40 + 8 * i
            sh.draw(p + "seg%d.png" % i, w, seg_h[n], _beam_strip(cols[n]))
        sh.write()
        r = Rig()
        r.bone("impact", p + "impact0.png", shown=False)
        r.bone("seg", p + "seg0.png", shown=False)
        r.clip("impact", 12, True, {"impact": [key(0, shown=True, cell=p + "impact0.png", scale=(1, 1)),
                                               key(4, cell=p + "impact1.png", scale=(1.15, 1.15)),
                                               key(8, cell=p + "impact2.png", scale=(1.05, 1.05)), key(12, scale=(1, 1))]})
        for i in range(3):
            r.clip("body%d" % (i + 1), 12, True, {"seg": [key(0, shown=True, cell=p + "seg%d.png" % i, scale=(1, 1), alpha=255),
                                                          key(6, scale=(1.15, 1), alpha=210), key(12, scale=(1, 1), alpha=255)]})
        r.write(out, "Bullet/Eruption/Pl_Eruption_0%d" % n)
    # the launch trail
    sh = Sheet(out, "Bullet/ani_bullet_tailing0")
    for i in range(4):
        def fn(c, W, H, i=i):
            k = rgb("#9fe8ff")
            c.set_source(vgrad(0, H, [(0, (1, 1, 1, 0.95)), (0.3, (k[0], k[1], k[2], 0.6 - 0.1 * i)), (1, (k[0], k[1], k[2], 0))]))
            c.move_to(W * 0.2, 0)
            c.line_to(W * 0.8, 0)
            c.line_to(W / 2 + 2, H)
            c.line_to(W / 2 - 2, H)
            c.close_path()
            c.fill()
        sh.draw("ani_bullet_tailing_%d.png" % i, 20, 60 + 10 * i, fn)
    sh.write()
    r = Rig()
    r.bone("trail", "ani_bullet_tailing_0.png", pos=(0, -30))
    r.clip("trail", 16, True, {"trail": [key(4 * i, cell="ani_bullet_tailing_%d.png" % i) for i in range(4)] + [key(16, alpha=255)]})
    r.write(out, "Bullet/ani_bullet_tailing")


def _gem(col, t):
    def fn(c, W, H):
        k = rgb(col)
        sx = abs(math.cos(t * math.pi))  # spin: width squashes
        sx = 0.25 + 0.75 * sx
        glow(c, W / 2, H / 2, W / 2, k, 0.5)
        c.save()
        c.translate(W / 2, H / 2)
        c.scale(sx, 1)
        r = W * 0.36
        pts = [(0, -r), (r * 0.8, -r * 0.3), (r * 0.55, r * 0.7), (-r * 0.55, r * 0.7), (-r * 0.8, -r * 0.3)]
        poly(c, pts)
        fill_stroke(c, vgrad(-r, r, [(0, lighten(k, 0.6)), (0.5, k), (1, darken(k, 0.4))]), DARK, 1.4 / max(sx, 0.3))
        poly(c, [(0, -r), (r * 0.35, -r * 0.25), (0, r * 0.2), (-r * 0.35, -r * 0.25)])
        c.set_source_rgba(1, 1, 1, 0.5)
        c.fill()
        c.restore()
        if t < 0.2:
            c.set_source_rgba(1, 1, 1, 1)
            star(c, W * 0.7, H * 0.28, W * 0.16, W * 0.03, 4, 0)
            c.fill()
    return fn


def _levelup(t):
    def fn(c, W, H):
        k = rgb("#ff3a6a")
        glow(c, W / 2, H / 2, W / 2, rgb("#ffd040"), 0.45 + 0.3 * math.sin(t * 2 * math.pi) ** 2)
        r = W * 0.34
        c.arc(W / 2, H / 2, r, 0, 2 * math.pi)
        fill_stroke(c, rgrad(W / 2, H * 0.4, 0, r, [(0, lighten(k, 0.5)), (1, darken(k, 0.2))]), DARK, 2)
        c.save()
        c.translate(W / 2, H / 2)
        sc = 1 + 0.08 * math.sin(t * 2 * math.pi)
        c.scale(sc, sc)
        poly(c, [(0, -r * 0.75), (r * 0.6, 0), (r * 0.25, 0), (r * 0.25, r * 0.65), (-r * 0.25, r * 0.65), (-r * 0.25, 0),
                 (-r * 0.6, 0)])
        fill_stroke(c, (1, 0.95, 0.4, 1), DARK, 1.5)
        c.restore()
        c.set_source_rgba(1, 1, 1, 0.9)
        c.select_font_face("DejaVu Sans", 0, 1)
    return fn


GEM_COLS = {1: "#4ad0ff", 2: "#4aff7a", 3: "#ff5ad0", 4: "#ffd030"}
GEM_SIZE = {1: 26, 2: 30, 3: 34, 4: 38}
PROP_FRAMES = 6  # the animation pack plays gem_N_01..06 and bullet_up_01..06


def prop_sheet(out):
    sh = Sheet(out, "Prop/Prop")
    for g in range(1, 5):
        for f in range(PROP_FRAMES):
            sh.draw("gem_%d_%02d.png" % (g, f + 1), GEM_SIZE[g], GEM_SIZE[g], _gem(GEM_COLS[g], f / PROP_FRAMES))
    for f in range(PROP_FRAMES):
        sh.draw("bullet_up_%02d.png" % (f + 1), 44, 44, _levelup(f / PROP_FRAMES))
    sh.write()


def particle_textures(out):
    d = os.path.join(out, "Common/Particle")

    def tex(name, size, fn):
        s = surface(size, size)
        c = ctx_of(s)
        fn(c, size, size)
        save_png(s, os.path.join(d, name))
    tex("Fire.png", 32, lambda c, w, h: glow(c, w / 2, h / 2, w / 2, (1, 1, 1, 1), 1.0))

    def pent(c, w, h):
        glow(c, w / 2, h / 2, w / 2, (1, 1, 1, 1), 0.6)
        star(c, w / 2, h / 2, w * 0.4, w * 0.32, 5)
        c.set_source_rgba(1, 1, 1, 1)
        c.fill()
    tex("pentagon.png", 32, pent)

    def xm(c, w, h):
        c.set_source_rgba(1, 1, 1, 1)
        star(c, w / 2, h / 2, w / 2, w / 12, 4, 0)
        c.fill()
    tex("xingmang.png", 32, xm)

    def yun(c, w, h):
        for (x, y, r) in ((0.35, 0.55, 0.25), (0.6, 0.45, 0.3), (0.5, 0.62, 0.22)):
            glow(c, w * x, h * y, w * r, (1, 1, 1, 1), 0.7)
    tex("yun.png", 64, yun)


def _spark(col, n=14, speed=(60, 160), life=(0.15, 0.35), size=(12, 2)):
    k = rgb(col)
    return {"kind": "sparks", "image": "Common/Particle/Fire.png", "duration": 0.08, "rate": n / 0.08, "max": n,
            "life": list(life), "speed": list(speed), "angle": [0, 180], "gravity": [0, 0], "size": list(size),
            "rgba": [[255, 255, 255, 255], [int(k[0] * 255), int(k[1] * 255), int(k[2] * 255), 0]], "posVar": [3, 3]}


SPARK_COLS = {"Bullet_1": "#6fd8ff", "Bullet_2": "#ff8a3a", "Bullet_3": "#9aff5a", "Bullet_4": "#ff7ae0"}


def particles(out):
    d = os.path.join(out, "Common/Particle")
    # the two particle bullets (missiles), drawn with pentagon.png
    for n, col in ((1, "#ffb040"), (2, "#ff6a9a")):
        k = rgb(col)
        write_json(os.path.join(d, "Bullet_Ptl_0%d.plist" % n), {
            "kind": "sparks", "image": "Common/Particle/pentagon.png", "duration": -1, "rate": 90, "max": 40,
            "life": [0.15, 0.3], "speed": [10, 40], "angle": [180, 25], "gravity": [0, 0], "size": [18, 4],
            "rgba": [[255, 255, 230, 255], [int(k[0] * 255), int(k[1] * 255), int(k[2] * 255), 0]], "posVar": [2, 2]})
    names = [f"Bullet_{a}{b}" for a, b in [(1, 1), (1, 2), (1, 3)] + [(2, i) for i in range(1, 7)] +
             [(3, i) for i in range(1, 5)] + [(4, i) for i in range(1, 5)]]
    for nm in names:
        write_json(os.path.join(d, nm + "_Blast.plist"), _spark(SPARK_COLS[nm[:8]]))
    enemy_cols = ["#ff3a3a", "#ff8a1a", "#ff3ad0", "#ff4040", "#ffd020", "#ffea40", "#ff5050", "#ff6a20", "#b05aff",
                  "#ff4aa0", "#ff3a3a", "#ffa020", "#40ffd0", "#ff2aa0"]
    for i in range(14):
        write_json(os.path.join(d, "Bullet_%d_Blast.plist" % (101 + i)), _spark(enemy_cols[i], 10))
    write_json(os.path.join(d, "Bullet_Ptl_01_Blast.plist"), _spark("#ffb040", 20, (80, 200), (0.2, 0.45), (16, 3)))
    write_json(os.path.join(d, "Bullet_Ptl_02_Blast.plist"), _spark("#ff6a9a", 20, (80, 200), (0.2, 0.45), (16, 3)))
    write_json(os.path.join(d, "Pl_01_Eruption_11_Blast.plist"), _spark("#5fd0ff", 12, (60, 140)))
    write_json(os.path.join(d, "Pl_02_Eruption_11_Blast.plist"), _spark("#ff7a3a", 12, (60, 140)))
    # armature bullets ask for "_Blast.plist" on every hit: a tiny puff
    write_json(os.path.join(d, "_Blast.plist"), _spark("#ffffff", 3, (20, 60), (0.08, 0.15), (8, 1)))


def build(out):
    bullet_sheet(out)
    eruption(out)
    prop_sheet(out)
    particle_textures(out)
    particles(out)
