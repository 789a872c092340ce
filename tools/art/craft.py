"""Top-down aircraft drawn from shape descriptions: players, wingmen, enemies and bosses."""
import math

from .common import (rgb, lighten, darken, poly, mirror_pts, vgrad, hgrad, rgrad, glow, fill_stroke, rrect)

OUTLINE = (0.06, 0.07, 0.12, 1)


def _sym(c, half, fill, stroke=OUTLINE, lw=2.0):
    pts = mirror_pts(half, 0.0)
    poly(c, pts)
    fill_stroke(c, fill, stroke, lw)


def draw_craft(c, shape, size_px, t=0.0):
    """Draws shape centred in a size_px × size_px box (design space −50..50, nose at −y)."""
    s = size_px / 100.0
    c.save()
    c.translate(size_px / 2, size_px / 2)
    c.scale(s, s)
    prim = rgb(shape["prim"])
    sec = rgb(shape["sec"])
    acc = rgb(shape.get("acc", "#ffd040"))
    lw = shape.get("lw", 1.6)
    # engine glow first (under the hull)
    for (ex, ey, er) in shape.get("engines", []):
        for sx in ((ex, -ex) if ex else (0,)):
            glow(c, sx, ey + er * 1.2, er * 2.6, rgb(shape.get("flame", "#6fd8ff")), 0.9)
            c.set_source_rgba(1, 1, 1, 0.9)
            c.arc(sx, ey + er * 0.6, er * 0.55, 0, 2 * math.pi)
            c.fill()
    # wings (back to front)
    for wi, wing in enumerate(shape.get("wings", [])):
        ys = [p[1] for p in wing]
        col = sec if wi % 2 == 0 else darken(sec, 0.2)
        g = vgrad(min(ys), max(ys), [(0, lighten(col, 0.25)), (1, darken(col, 0.25))])
        _sym(c, wing, g, OUTLINE, lw)
        # panel line
        c.save()
        poly(c, mirror_pts(wing, 0.0))
        c.clip()
        c.set_source_rgba(1, 1, 1, 0.18)
        c.set_line_width(1.2)
        for (x, y) in wing[1:-1]:
            c.move_to(0, y)
            c.line_to(x * 0.9, y)
            c.move_to(0, y)
            c.line_to(-x * 0.9, y)
        c.stroke()
        c.restore()
    # wing stripes / accent marks
    for (x, y, w, h) in shape.get("marks", []):
        for sx in (x, -x - w):
            rrect(c, sx, y, w, h, min(w, h) / 2)
            c.set_source_rgba(*acc)
            c.fill()
    # pods / guns
    for (x, y, w, h) in shape.get("pods", []):
        for sx in (x, -x):
            rrect(c, sx - w / 2, y, w, h, w / 2)
            fill_stroke(c, hgrad(sx - w / 2, sx + w / 2, [(0, darken(prim, 0.35)), (0.5, lighten(prim, 0.35)),
                                                         (1, darken(prim, 0.45))]), OUTLINE, lw * 0.8)
    # fuselage
    body = shape["body"]
    xs = [p[0] for p in body]
    bw = max(xs)
    g = hgrad(-bw, bw, [(0, darken(prim, 0.35)), (0.45, lighten(prim, 0.3)), (0.55, lighten(prim, 0.15)),
                        (1, darken(prim, 0.45))])
    _sym(c, body, g, OUTLINE, lw)
    # spine highlight
    ys = [p[1] for p in body]
    c.set_source_rgba(1, 1, 1, 0.25)
    c.set_line_width(1.4)
    c.move_to(0, min(ys) + 6)
    c.line_to(0, max(ys) - 6)
    c.stroke()
    # canopy
    if "canopy" in shape:
        cx, cy, cw, ch = shape["canopy"]
        c.save()
        c.translate(cx, cy)
        c.scale(cw, ch)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        fill_stroke(c, rgrad(cx - cw * 0.3, cy - ch * 0.4, 0, max(cw, ch) * 1.4,
                             [(0, (0.9, 1, 1, 1)), (0.35, rgb(shape.get("glass", "#38b6ff"))),
                              (1, darken(rgb(shape.get("glass", "#38b6ff")), 0.6))]), OUTLINE, lw * 0.8)
    # core / eye (enemies and bosses)
    for (x, y, r) in shape.get("cores", []):
        for sx in ((x, -x) if x else (0,)):
            glow(c, sx, y, r * 2.2, acc, 0.7)
            c.arc(sx, y, r, 0, 2 * math.pi)
            fill_stroke(c, rgrad(sx, y - r * 0.3, 0, r, [(0, (1, 1, 1, 1)), (0.5, acc), (1, darken(acc, 0.4))]),
                        OUTLINE, lw * 0.7)
    # turrets (bosses)
    for (x, y, r) in shape.get("turrets", []):
        for sx in ((x, -x) if x else (0,)):
            c.arc(sx, y, r, 0, 2 * math.pi)
            fill_stroke(c, rgrad(sx - r * 0.3, y - r * 0.3, 0, r, [(0, lighten(sec, 0.4)), (1, darken(sec, 0.5))]),
                        OUTLINE, lw * 0.8)
            c.set_source_rgba(*OUTLINE)
            rrect(c, sx - r * 0.22, y - r * 1.7, r * 0.44, r * 1.5, r * 0.2)
            c.fill()
    c.restore()


# ---------------------------------------------------------------- player planes (nose up)

PLAYERS = [
    # 1 Falcon: balanced swept-wing jet, blue and white
    dict(prim="#e8eef8", sec="#2f6fe0", acc="#ffcc33", glass="#4fd0ff", flame="#7fe0ff",
         body=[(0, -46), (5, -36), (7, -18), (8, 10), (9, 30), (6, 40), (4, 44)],
         wings=[[(7, -6), (40, 18), (42, 26), (8, 22)], [(6, 28), (20, 40), (20, 45), (5, 42)]],
         marks=[(22, 14, 10, 4)], engines=[(0, 42, 4)], canopy=(0, -22, 4.5, 9)),
    # 2 Viper: forward-swept, twin booms, red
    dict(prim="#f24b3a", sec="#7a1f2b", acc="#ffe14d", glass="#ffd36b", flame="#ffb347",
         body=[(0, -44), (4, -34), (6, -10), (7, 20), (5, 38), (3, 42)],
         wings=[[(6, 4), (30, -14), (44, -12), (42, -4), (16, 20), (7, 22)], [(14, 14), (18, 14), (18, 44), (14, 44)],
                [(17, 34), (28, 42), (28, 46), (17, 45)]],
         pods=[(16, -6, 6, 50)], engines=[(16, 45, 3.5)], canopy=(0, -20, 4, 9), marks=[(30, -10, 8, 3)]),
    # 3 Titan: heavy delta with two engines, green
    dict(prim="#5fbf5a", sec="#2e5e3a", acc="#ffe866", glass="#9dff7a", flame="#b6ff6e",
         body=[(0, -42), (7, -30), (11, -8), (13, 20), (12, 38), (8, 44)],
         wings=[[(10, -22), (46, 26), (46, 34), (12, 36)]],
         pods=[(20, 4, 8, 34)], engines=[(20, 40, 4), (0, 46, 3)], canopy=(0, -20, 5.5, 9),
         marks=[(30, 22, 12, 4), (14, 28, 4, 6)]),
    # 4 Phantom: stealth flying wing with canards, violet and gold
    dict(prim="#8a5cff", sec="#2b1c5e", acc="#ffd23f", glass="#ff7ae0", flame="#ff8cf0",
         body=[(0, -48), (6, -30), (10, -4), (12, 18), (10, 34), (4, 40)],
         wings=[[(6, -36), (16, -24), (16, -20), (8, -22)], [(10, -8), (48, 24), (40, 32), (26, 28), (18, 36), (10, 32)]],
         marks=[(34, 22, 8, 3), (20, 24, 6, 3)], engines=[(6, 38, 3.5)], canopy=(0, -26, 4, 10)),
]

WINGMEN = [
    dict(prim="#dfe8f5", sec="#3a7be8", acc="#ffcc33", glass="#4fd0ff",
         body=[(0, -40), (7, -20), (9, 20), (5, 36)], wings=[[(8, -4), (42, 16), (40, 26), (8, 20)]],
         engines=[(0, 36, 5)], canopy=(0, -12, 5, 9), lw=2.4),
    dict(prim="#f25a48", sec="#7a1f2b", acc="#ffe14d", glass="#ffd36b", flame="#ffb347",
         body=[(0, -42), (6, -10), (8, 24), (4, 36)], wings=[[(6, 10), (40, -16), (46, -6), (8, 26)]],
         engines=[(0, 36, 5)], canopy=(0, -14, 4.5, 9), lw=2.4),
    dict(prim="#62c45c", sec="#2e5e3a", acc="#ffe866", glass="#9dff7a", flame="#b6ff6e",
         body=[(0, -36), (10, -20), (14, 20), (8, 36)], wings=[[(10, -10), (46, 24), (44, 32), (12, 30)]],
         engines=[(8, 36, 4)], canopy=(0, -10, 6, 9), lw=2.4),
    dict(prim="#9468ff", sec="#2b1c5e", acc="#ffd23f", glass="#ff7ae0", flame="#ff8cf0",
         body=[(0, -44), (8, -16), (12, 20), (4, 34)], wings=[[(8, -14), (46, 20), (30, 30), (10, 28)]],
         engines=[(4, 34, 4)], canopy=(0, -18, 4.5, 10), lw=2.4),
]

# ---------------------------------------------------------------- enemies (drawn nose up, shown nose down)

ENEMY_PALETTES = [
    ("#c23b3b", "#4a2230", "#ffb640"), ("#d06a2a", "#4a3020", "#fff060"), ("#6a6f85", "#2a2e3e", "#ff4a4a"),
    ("#3a8a7a", "#1c3a38", "#ff6a3a"), ("#9a3ab0", "#3a1c48", "#7affd0"), ("#b8a040", "#4a4020", "#ff3a6a"),
    ("#4a5ab8", "#1c2250", "#ffa030"), ("#a83a6a", "#401c30", "#60ffb0"), ("#7a8a3a", "#303a1c", "#ff5030"),
    ("#c0c0c8", "#40404c", "#ff2a2a"), ("#2a9ac0", "#143a4a", "#ffd040"), ("#c05a8a", "#4a2038", "#a0ff60"),
    ("#8a4a2a", "#3a2016", "#40e0ff"), ("#5a3ac0", "#241850", "#ffea40"), ("#30a050", "#143a20", "#ff60a0"),
    ("#b03030", "#300c10", "#ffe080"), ("#707070", "#202020", "#30ff90"), ("#d09030", "#503010", "#ff3030"),
]


# enemies in load order (enemypl_01…08, 11…20): six small fighters, six medium gunships, six heavies
ROLE_FAMILIES = [(0, 4, 2, 0, 4, 2), (3, 1, 2, 3, 1, 3), (5, 1, 3, 5, 1, 5)]
ROLE_SIZE = [76, 88, 100]


def enemy_spec(i):
    """Eighteen enemies: the family follows the role (small, medium, heavy), colours are each their own."""
    prim, sec, acc = ENEMY_PALETTES[i]
    role, j = divmod(i, 6)
    fam = ROLE_FAMILIES[role][j]
    v = role if j < 3 else min(2, role + 1)  # the second three of a role are the bigger variants
    k = 1.0 + 0.08 * v
    if fam == 0:  # dart fighter
        d = dict(body=[(0, -44), (6, -24), (8, 14), (5, 34)],
                 wings=[[(6, -4), (38 * k, 24), (36 * k, 32), (7, 26)]], canopy=(0, -16, 4, 8),
                 engines=[(0, 34, 4)])
    elif fam == 1:  # bomber with pods
        d = dict(body=[(0, -36), (10, -28), (13, 10), (10, 36)],
                 wings=[[(12, -10), (46, -2), (46, 12), (12, 18)]], pods=[(30 * k, -14, 8, 30)],
                 cores=[(0, 0, 6)], engines=[(30 * k, 18, 3)])
    elif fam == 2:  # saucer drone
        d = dict(body=[(0, -30), (16, -26), (28, -12), (32, 2), (26, 18), (12, 26), (0, 28)],
                 wings=[[(26, -6), (44, -2), (44, 8), (26, 10)]] if v else [],
                 cores=[(0, 0, 9)], turrets=[(18, 14, 4)] if v > 1 else [])
    elif fam == 3:  # twin-hull gunship
        d = dict(body=[(0, -20), (8, -18), (10, 20), (6, 30)],
                 wings=[[(8, -4), (30, -8), (30, 10), (8, 14)]], pods=[(26, -34, 10, 56)],
                 cores=[(26, -30, 4)], engines=[(26, 24, 4)])
    elif fam == 4:  # insect / claw
        d = dict(body=[(0, -40), (8, -30), (10, 0), (6, 30), (0, 36)],
                 wings=[[(8, -24), (36, -44), (44, -30), (14, -8)], [(10, 0), (40, 20), (34, 36), (8, 18)]],
                 cores=[(0, -10, 6)])
    else:  # heavy wedge
        d = dict(body=[(0, -40), (14, -20), (20, 20), (14, 34), (0, 30)],
                 wings=[[(16, -6), (44, 22), (40, 36), (18, 30)]], turrets=[(0, 6, 6)],
                 marks=[(28, 24, 8, 4)], engines=[(10, 34, 4)])
    if (role, j) in ENEMY_SHAPES:
        d.update(ENEMY_SHAPES[(role, j)])
    d.update(prim=prim, sec=sec, acc=acc, glass=acc, flame=acc, lw=2.2)
    return d


# the second three of each role get their own outlines, so all eighteen differ
ENEMY_SHAPES = {
    (0, 3): dict(body=[(0, -42), (5, -20), (7, 20), (4, 36)], wings=[[(6, 14), (34, -10), (40, -4), (8, 28)],
                                                                   [(4, -26), (14, -32), (14, -26), (5, -18)]],
                 engines=[(0, 36, 3.5)], canopy=(0, -10, 3.5, 7)),
    (0, 4): dict(body=[(0, -36), (6, -24), (8, 8), (5, 32)],
                 wings=[[(6, -20), (30, -40), (34, -34), (8, -12)], [(8, -6), (42, -8), (42, -2), (8, 2)],
                        [(8, 8), (30, 30), (26, 34), (6, 16)]], cores=[(0, -4, 5)]),
    (0, 5): dict(body=[(0, -24), (14, -20), (22, -6), (24, 6), (16, 20), (0, 26)],
                 wings=[[(14, -18), (24, -40), (20, -14)], [(22, 8), (42, 22), (18, 18)]], cores=[(0, 0, 8)]),
    (1, 3): dict(body=[(0, -34), (8, -30), (10, 24), (6, 34)], wings=[[(8, -8), (26, -10), (26, 8), (8, 10)]],
                 pods=[(20, -30, 8, 44), (36, -18, 7, 32)], cores=[(0, -20, 4)], engines=[(20, 14, 3), (36, 14, 3)]),
    (1, 4): dict(body=[(0, -26), (14, -24), (20, 0), (14, 22), (0, 26)],
                 wings=[[(14, -22), (48, 6), (44, 16), (20, 14), (16, 22)]], pods=[], cores=[(0, -6, 6)],
                 turrets=[(24, 4, 4)], engines=[(10, 22, 3)]),
    (1, 5): dict(body=[(0, -40), (7, -34), (9, 28), (5, 38)], wings=[[(8, -20), (38, -26), (38, -14), (8, -8)],
                                                                   [(8, 10), (30, 14), (30, 22), (8, 22)]],
                 pods=[(38, -36, 8, 34)], cores=[(0, 0, 5), (38, -32, 3)], engines=[(0, 38, 4)]),
    (2, 3): dict(body=[(0, -44), (10, -30), (16, 0), (14, 30), (0, 38)],
                 wings=[[(14, -20), (40, -30), (46, -20), (16, -6)], [(16, 8), (46, 28), (40, 38), (14, 28)]],
                 pods=[(28, -4, 8, 26)], turrets=[(0, -14, 5), (0, 12, 5)], engines=[(28, 22, 3.5)]),
    (2, 4): dict(body=[(0, -30), (18, -28), (22, 22), (16, 34), (0, 34)],
                 wings=[[(20, -20), (46, -16), (46, 14), (22, 18)]], pods=[(34, -30, 10, 20), (34, 20, 10, 20)],
                 turrets=[(10, -8, 5)], cores=[(0, 14, 6)], engines=[(10, 34, 4), (34, 40, 3)]),
    (2, 5): dict(body=[(0, -46), (12, -26), (24, 10), (20, 30), (0, 24)],
                 wings=[[(22, 0), (48, 12), (48, 30), (24, 26)], [(10, -34), (26, -30), (24, -22), (12, -24)]],
                 turrets=[(12, -6, 5), (34, 18, 4)], cores=[(0, 6, 6)], engines=[(12, 30, 4)]),
}


BOSS_PALETTES = [
    ("#b83a3a", "#3a1820", "#ffcc40"), ("#5a6a90", "#1c2238", "#ff5040"), ("#3a9a6a", "#163a2a", "#ffe040"),
    ("#a050c0", "#32163e", "#60ffe0"), ("#c08a30", "#4a3010", "#ff3a3a"), ("#3a70c0", "#142a4a", "#ffb030"),
    ("#c04a80", "#401830", "#a0ff50"), ("#707a80", "#262a2e", "#ff7020"), ("#3ab0b0", "#124040", "#ff40a0"),
    ("#8a3020", "#2a0e08", "#ffe070"), ("#5040a0", "#1a1440", "#ff6060"), ("#d0d0d8", "#3a3a48", "#ff2a50"),
]


def boss_spec(i, phase2=False):
    """Twelve bosses: four families, each in three shapes (v), so no two share a silhouette."""
    prim, sec, acc = BOSS_PALETTES[i]
    fam, v = i % 4, i // 4
    if fam == 0:  # battleship
        if v == 0:
            d = dict(body=[(0, -46), (12, -40), (18, -10), (20, 30), (14, 44), (0, 46)],
                     wings=[[(18, -20), (48, -6), (48, 18), (20, 22)]], turrets=[(10, -20, 6), (34, 4, 5), (0, 20, 7)],
                     pods=[(42, -18, 8, 34)], cores=[(0, 0, 6)], engines=[(10, 44, 4)])
        elif v == 1:  # swept-back wings, twin outer hulls
            d = dict(body=[(0, -48), (10, -36), (14, 0), (16, 36), (8, 46)],
                     wings=[[(14, -8), (48, 30), (46, 40), (16, 30)]], pods=[(30, -30, 10, 60)],
                     turrets=[(30, -20, 5), (30, 14, 5), (0, -14, 6)], cores=[(0, 16, 7)], engines=[(30, 32, 4)])
        else:  # long hull, forward canards, triple turrets
            d = dict(body=[(0, -48), (8, -44), (14, -20), (16, 40), (10, 48)],
                     wings=[[(14, -40), (36, -48), (40, -38), (16, -26)], [(16, 4), (44, 10), (44, 26), (16, 28)]],
                     turrets=[(0, -30, 5), (0, -8, 6), (0, 16, 6), (32, 16, 4)], cores=[(0, 34, 5)],
                     engines=[(8, 48, 4)])
    elif fam == 1:  # mothership disc
        if v == 0:
            d = dict(body=[(0, -44), (22, -38), (38, -22), (46, 0), (38, 22), (22, 38), (0, 44)],
                     wings=[], turrets=[(30, -12, 5), (30, 14, 5), (0, -30, 5)], cores=[(0, 0, 12)])
        elif v == 1:  # ring of spikes
            d = dict(body=[(0, -36), (20, -30), (34, -14), (36, 6), (26, 26), (10, 36), (0, 38)],
                     wings=[[(24, -26), (36, -46), (32, -22)], [(36, -4), (50, 0), (36, 8)], [(26, 24), (40, 44), (20, 32)]],
                     turrets=[(22, 0, 5)], cores=[(0, 0, 14)])
        else:  # hexagon carrier with side pods
            d = dict(body=[(0, -40), (30, -24), (30, 24), (0, 40)],
                     wings=[[(28, -10), (44, -14), (44, 14), (28, 10)]], pods=[(44, -30, 10, 60)],
                     turrets=[(14, -18, 5), (14, 18, 5), (44, -22, 4)], cores=[(0, 0, 10)])
    elif fam == 2:  # crab mech
        if v == 0:
            d = dict(body=[(0, -30), (16, -26), (24, -4), (20, 24), (0, 32)],
                     wings=[[(18, -30), (44, -46), (48, -32), (26, -12)], [(22, 6), (46, 20), (40, 40), (18, 26)]],
                     pods=[(36, -22, 8, 36)], cores=[(0, -4, 9), (12, 14, 4)], turrets=[(0, 20, 5)])
        elif v == 1:  # four legs, wide shell
            d = dict(body=[(0, -26), (22, -20), (30, 0), (24, 22), (0, 28)],
                     wings=[[(24, -18), (48, -36), (44, -24)], [(30, -4), (50, -6), (46, 4)], [(28, 10), (50, 26), (42, 30)],
                            [(18, 22), (34, 46), (26, 44)]],
                     cores=[(0, 0, 11)], turrets=[(14, -10, 4), (14, 12, 4)])
        else:  # big forward pincers
            d = dict(body=[(0, -22), (18, -18), (22, 10), (14, 30), (0, 34)],
                     wings=[[(14, -20), (30, -48), (44, -44), (36, -30), (24, -12)], [(20, 14), (38, 34), (30, 40), (16, 26)]],
                     pods=[(30, -12, 8, 26)], cores=[(0, 4, 8)], turrets=[(0, 24, 5), (36, -40, 4)])
    else:  # dragon wing
        if v == 0:
            d = dict(body=[(0, -48), (8, -36), (12, 0), (10, 30), (4, 46)],
                     wings=[[(10, -20), (48, -36), (40, -10), (48, 6), (36, 14), (44, 30), (12, 26)]],
                     cores=[(0, -20, 6), (24, -6, 4)], turrets=[(28, 10, 4)], engines=[(0, 46, 5)])
        elif v == 1:  # double wings
            d = dict(body=[(0, -46), (7, -30), (10, 10), (6, 40), (0, 48)],
                     wings=[[(8, -28), (46, -46), (36, -20), (10, -12)], [(10, 0), (48, 12), (38, 30), (10, 22)]],
                     cores=[(0, -8, 7)], turrets=[(26, -24, 4), (26, 14, 4)], engines=[(0, 46, 4)])
        else:  # tail fins, slim bat wings
            d = dict(body=[(0, -48), (6, -30), (8, 20), (4, 48)],
                     wings=[[(6, -24), (46, -20), (34, -12), (44, 0), (30, 2), (36, 14), (8, 10)],
                            [(6, 30), (22, 46), (8, 44)]],
                     cores=[(0, -14, 6), (0, 14, 5)], turrets=[(30, -8, 4)], engines=[(4, 48, 4)])
    d.update(prim=prim, sec=sec, acc=acc, glass=acc, flame=acc, lw=1.4)
    if phase2:
        d["prim"] = "#%02x%02x%02x" % tuple(min(255, int(int(prim[j:j + 2], 16) * 0.75 + 70 * (j == 1)))
                                             for j in (1, 3, 5))
        d["acc"] = "#ff3030"
        d["cores"] = [(x, y, r * 1.3) for (x, y, r) in d.get("cores", [])]
        # the second phase bares more guns and hot armour seams
        d["turrets"] = list(d.get("turrets", [])) + [(26, 30, 4.5), (40, -30, 4)]
        d["marks"] = list(d.get("marks", [])) + [(14, -34, 10, 3), (24, 36, 12, 3)]
    return d
