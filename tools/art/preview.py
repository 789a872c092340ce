#!/usr/bin/env python3
"""Draws a layout the way the game lays it out, for a quick look at a screen.

preview.py ASSETS Scene/layer_x_1.ExportJson OUT.png [--under CELL_OR_IMAGE] [--scroll Y] [--show a,b] [--hide a,b]
Stills, buttons, panes, text, digit strips and gauges are drawn; skeletal decorations are not.
"""
import argparse
import json
import math
import os
import re
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from art.common import FONT  # noqa: E402

FOLDERS = ["Bullet", "Common", "Config", "Map", "Music", "Obj", "Effect", "Scene", "Prop", "Common/Particle",
           "Scene/Num", "Bullet/Eruption"]


class Cells:
    def __init__(self, root):
        self.root = root
        self.cells = {}
        self.images = {}
        for dirpath, _, files in sorted(os.walk(root)):
            for f in sorted(files):
                if f.endswith(".plist"):
                    self._load(os.path.join(dirpath, f))

    def _load(self, path):
        txt = open(path, encoding="utf-8", errors="replace").read()
        if not txt.lstrip().startswith("<?xml"):
            return
        png = path[:-6] + ".png"
        for m in re.finditer(r"<key>([^<]+)</key>\s*<dict>\s*<key>frame</key><string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}",
                             txt):
            self.cells[m.group(1)] = (png, int(m.group(2)), int(m.group(3)), int(m.group(4)), int(m.group(5)))

    def image(self, path):
        if path not in self.images:
            self.images[path] = cairo.ImageSurface.create_from_png(path)
        return self.images[path]

    def find_file(self, name):
        p = os.path.join(self.root, name)
        if os.path.exists(p):
            return p
        for f in FOLDERS:
            p = os.path.join(self.root, f, name)
            if os.path.exists(p):
                return p
        return None

    def draw_cell(self, c, name, x, y, w=None, h=None):
        """Draws the cell with its top-left at (x, y) in cairo space, stretched to w × h if given."""
        if name in self.cells:
            png, cx, cy, cw, ch = self.cells[name]
            img = self.image(png)
        else:
            p = self.find_file(name)
            if not p:
                return False
            img = self.image(p)
            cx, cy, cw, ch = 0, 0, img.get_width(), img.get_height()
        w = w or cw
        h = h or ch
        c.save()
        c.rectangle(x, y, w, h)
        c.clip()
        c.translate(x, y)
        c.scale(w / cw, h / ch)
        c.set_source_surface(img, -cx, -cy)
        c.paint()
        c.restore()
        return True


def _lerp_key(keys, f, field, default):
    """Value of one key field at frame f: linear between keys that set it, held after the last."""
    have = [k for k in keys if field in k]
    if not have:
        return default
    prev = None
    for k in have:
        if k["f"] <= f:
            prev = k
        else:
            if prev is None:
                return k[field]
            if field in ("cell", "shown") or not isinstance(k[field], (int, float, list)):
                return prev[field]
            t = (f - prev["f"]) / max(1e-6, k["f"] - prev["f"])
            a, b = prev[field], k[field]
            if isinstance(a, list):
                return [x + (y - x) * t for x, y in zip(a, b)]
            return a + (b - a) * t
    return prev[field]


def draw_puppet(c, cells, data, clip, f, x, y, scale=1.0, H=800):
    """Draws one frame of a puppet clip with its origin at screen point (x, y) (y up)."""
    cl = data["clips"][clip]
    tracks = {t["bone"]: t["keys"] for t in cl.get("tracks", [])}
    bones = sorted(data["bones"], key=lambda b: b.get("z", 0))
    for b in bones:
        keys = tracks.get(b["name"], [])
        if not _lerp_key(keys, f, "shown", True):
            continue
        cell = _lerp_key(keys, f, "cell", b.get("cell", ""))
        pos = _lerp_key(keys, f, "pos", b.get("pos", [0, 0]))
        sc = _lerp_key(keys, f, "scale", b.get("scale", [1, 1]))
        rot = _lerp_key(keys, f, "rot", b.get("rot", 0))
        alpha = _lerp_key(keys, f, "alpha", 255) / 255.0
        if not cell or cell not in cells.cells:
            continue
        png, cx, cy, cw, ch = cells.cells[cell]
        c.save()
        c.translate(x + pos[0] * scale, H - (y + pos[1] * scale))
        c.rotate(math.radians(rot))
        c.scale(sc[0] * scale, sc[1] * scale)
        c.push_group()
        cells.draw_cell(c, cell, -cw / 2, -ch / 2)
        c.pop_group_to_source()
        c.paint_with_alpha(max(0.0, min(1.0, alpha)))
        c.restore()


def render(assets, layout, out, under=None, scroll=0, show=(), hide=(), screen=(480, 800), puppets=()):
    cells = Cells(assets)
    data = json.load(open(os.path.join(assets, layout), encoding="utf-8"))
    W, H = screen
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    c = cairo.Context(s)
    c.set_source_rgb(0.05, 0.05, 0.08)
    c.paint()
    if under:
        cells.draw_cell(c, under, 0, 0, W, H)

    def draw(ctl, ox, oy, sc=1.0):
        name = ctl.get("name", "")
        shown = ctl.get("shown", True)
        if name in show:
            shown = True
        if name in hide:
            shown = False
        if not shown:
            return
        kind = ctl.get("kind")
        pos = ctl.get("pos", [0, 0])
        ax, ay = ctl.get("anchor", [0, 0] if kind in ("pane", "scroller") else [0.5, 0.5])
        csc = ctl.get("scale", [1, 1])
        scx, scy = sc * csc[0], sc * csc[1]
        px, py = ox + pos[0] * sc, oy + pos[1] * sc  # anchor point, y up
        w, h = ctl.get("size", [0, 0])
        if kind == "digits":
            w = ctl["cellSize"][0] * len(ctl.get("text", ""))
            h = ctl["cellSize"][1]
        if kind == "text":
            pass
        left, bottom = px - ax * w * scx, py - ay * h * scy
        top_c = H - (bottom + h * scy)  # cairo y of the box top
        alpha = ctl.get("alpha", 255) / 255.0
        c.save()
        c.push_group()
        if kind == "pane" and "color" in ctl:
            col = ctl["color"]
            c.set_source_rgba(col[0] / 255, col[1] / 255, col[2] / 255, ctl.get("alpha", 255) / 255)
            c.rectangle(left, top_c, w * scx, h * scy)
            c.fill()
            alpha = 1.0
        elif kind == "still":
            cells.draw_cell(c, ctl.get("cell") or ctl.get("image", ""), left, top_c, w * scx, h * scy)
        elif kind == "button":
            cell = ctl.get("normal", "") if ctl.get("bright", True) else (ctl.get("disabled") or ctl.get("normal", ""))
            cells.draw_cell(c, cell, left, top_c, w * scx, h * scy)
        elif kind == "gauge":
            p = ctl.get("percent", 100) / 100.0
            c.save()
            c.rectangle(left, top_c, w * scx * p, h * scy)
            c.clip()
            cells.draw_cell(c, ctl.get("cell", ""), left, top_c, w * scx, h * scy)
            c.restore()
        elif kind == "digits":
            img_p = cells.find_file(ctl["image"])
            if img_p:
                img = cells.image(img_p)
                cw, ch = ctl["cellSize"]
                glyphs = ctl.get("glyphs", "0123456789")
                for i, g in enumerate(ctl.get("text", "")):
                    k = glyphs.find(g)
                    if k < 0:
                        continue
                    c.save()
                    x0 = left + i * cw * scx
                    c.rectangle(x0, top_c, cw * scx, ch * scy)
                    c.clip()
                    c.translate(x0, top_c)
                    c.scale(scx, scy)
                    c.set_source_surface(img, -k * cw, 0)
                    c.paint()
                    c.restore()
        elif kind in ("text", "entry"):
            txt = ctl.get("text", "") if kind == "text" else ctl.get("placeholder", "")
            fs = ctl.get("fontSize", 24) * sc
            col = ctl.get("color", [255, 255, 255]) if kind == "text" else [160, 170, 190]
            c.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
            c.set_font_size(fs)
            ext = c.text_extents(txt)
            fe = c.font_extents()
            c.move_to(px - ext.x_advance / 2, H - py + (fe[0] - fe[1]) / 2)
            c.set_source_rgb(col[0] / 255, col[1] / 255, col[2] / 255)
            c.show_text(txt)
        c.pop_group_to_source()
        c.paint_with_alpha(alpha)
        c.restore()
        kids = ctl.get("kids", [])
        if kind == "scroller":
            c.save()
            c.rectangle(left, top_c, w * scx, h * scy)
            c.clip()
            for k in sorted(kids, key=lambda k: k.get("z", 0)):
                draw(k, left, bottom - scroll, sc)
            c.restore()
        else:
            for k in sorted(kids, key=lambda k: k.get("z", 0)):
                draw(k, px, py, sc)

    draw(data["root"], 0, 0)
    for (file, clip, f, x, y, sc) in puppets:
        pd = json.load(open(os.path.join(assets, file), encoding="utf-8"))
        draw_puppet(c, cells, pd, clip, f, x, y, sc, H)
    s.write_to_png(out)


if __name__ == "__main__":
    ap = argparse.ArgumentParser()
    ap.add_argument("assets")
    ap.add_argument("layout")
    ap.add_argument("out")
    ap.add_argument("--under")
    ap.add_argument("--scroll", type=float, default=0)
    ap.add_argument("--show", default="")
    ap.add_argument("--hide", default="")
    ap.add_argument("--puppet", action="append", default=[], help="FILE:CLIP:FRAME:X:Y[:SCALE]")
    a = ap.parse_args()
    pups = []
    for p in a.puppet:
        parts = p.split(":")
        pups.append((parts[0], int(parts[1]), float(parts[2]), float(parts[3]), float(parts[4]),
                     float(parts[5]) if len(parts) > 5 else 1.0))
    render(a.assets, a.layout, a.out, a.under, a.scroll, [x for x in a.show.split(",") if x],
           [x for x in a.hide.split(",") if x], puppets=pups)
