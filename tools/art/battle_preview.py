#!/usr/bin/env python3
"""A mock battle frame per stage backdrop (planes, bullets, gems, HUD) to judge readability.

battle_preview.py ASSETS OUT_PREFIX
"""
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from art.preview import Cells, render  # noqa: E402
from art.common import Rand  # noqa: E402


def frame(assets, theme, out):
    cells = Cells(assets)
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, 480, 800)
    c = cairo.Context(s)
    cells.draw_cell(c, "Map/Map_%d_1.png" % theme, 0, 0, 480, 800)
    near = {1: "Map_1_2_2.png", 2: "Map_2_2_1.png", 3: "Map_3_2_1.png", 4: "Map_4_2_1.png", 5: "Map_5_2_1.png"}[theme]
    png, x, y, w, h = cells.cells[near]
    if w >= 480:
        cells.draw_cell(c, near, 0, 100)
    else:
        cells.draw_cell(c, near, 480 - w, 60)

    def put(name, cx, cy, scale=1.0):
        png, x, y, w, h = cells.cells[name]
        cells.draw_cell(c, name, cx - w * scale / 2, cy - h * scale / 2, w * scale, h * scale)
    rnd = Rand(theme)
    put("bosspl_%02d_body.png" % (theme * 2), 240, 170)
    for i, e in enumerate((1, 5, 12, 17)):
        put("enemypl_%02d_body.png" % e, 70 + i * 110, 330)
    for i in range(14):
        for k in range(3):
            put("Bullet_%d.png" % (101 + i), 30 + i * 32, 420 + k * 50 + (i % 3) * 12)
    for k in range(6):
        put("Bullet_11.png", 228, 560 - k * 40)
        put("Bullet_11.png", 252, 560 - k * 40)
    put("friendpl_01_body.png", 175, 655, 0.8)
    put("friendpl_01_body.png", 305, 655, 0.8)
    put("plane_01_flame.png", 240, 748)
    put("plane_01_body.png", 240, 700, 0.8)
    for g in range(1, 5):
        put("gem_%d_01.png" % g, 80 + g * 40, 600)
    put("bullet_up_01.png", 400, 600)
    s.write_to_png(out + ".bg.png")
    render(assets, "Scene/layer_main_1.ExportJson", out, under=out + ".bg.png")
    os.remove(out + ".bg.png")


if __name__ == "__main__":
    for t in range(1, 6):
        frame(sys.argv[1], t, "%s%d.png" % (sys.argv[2], t))
