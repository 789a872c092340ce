"""Shared pieces of the art generator: drawing helpers, the sheet packer and the file writers."""
import json
import math
import os

import cairo

FONT = "WenQuanYi Zen Hei"
W, H = 480, 800


def surface(w, h):
    return cairo.ImageSurface(cairo.FORMAT_ARGB32, max(1, int(w)), max(1, int(h)))


def ctx_of(s):
    c = cairo.Context(s)
    c.set_antialias(cairo.ANTIALIAS_BEST)
    return c


def rgb(hexstr, a=1.0):
    h = hexstr.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def mix(c1, c2, t):
    return tuple(c1[i] * (1 - t) + c2[i] * t for i in range(4))


def lighten(c, t):
    return mix(c, (1, 1, 1, c[3]), t)


def darken(c, t):
    return mix(c, (0, 0, 0, c[3]), t)


def rrect(c, x, y, w, h, r):
    r = max(0, min(r, w / 2, h / 2))
    c.new_sub_path()
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    c.close_path()


def poly(c, pts, close=True):
    c.move_to(*pts[0])
    for p in pts[1:]:
        c.line_to(*p)
    if close:
        c.close_path()


def mirror_pts(half, cx):
    """half: points on the right side from top to bottom; returns the closed symmetric outline."""
    left = [(2 * cx - x, y) for (x, y) in reversed(half)]
    return half + left


def vgrad(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for off, col in stops:
        g.add_color_stop_rgba(off, *col)
    return g


def hgrad(x0, x1, stops):
    g = cairo.LinearGradient(x0, 0, x1, 0)
    for off, col in stops:
        g.add_color_stop_rgba(off, *col)
    return g


def rgrad(cx, cy, r0, r1, stops):
    g = cairo.RadialGradient(cx, cy, r0, cx, cy, r1)
    for off, col in stops:
        g.add_color_stop_rgba(off, *col)
    return g


def glow(c, cx, cy, r, col, a=0.8):
    c.save()
    c.set_source(rgrad(cx, cy, 0, r, [(0, (col[0], col[1], col[2], a)), (0.4, (col[0], col[1], col[2], a * 0.45)),
                                      (1, (col[0], col[1], col[2], 0))]))
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.fill()
    c.restore()


def fill_stroke(c, fill, stroke=None, lw=2.0):
    if isinstance(fill, tuple):
        c.set_source_rgba(*fill)
    else:
        c.set_source(fill)
    if stroke is not None:
        c.fill_preserve()
        c.set_source_rgba(*stroke)
        c.set_line_width(lw)
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        c.stroke()
    else:
        c.fill()


def text(c, s, x, y, size, col=(1, 1, 1, 1), align="center", outline=None, ow=3.0, bold=True, valign="middle"):
    """Draws text with its centre (or left/right edge) at x and its middle at y; returns the width."""
    c.save()
    c.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    c.set_font_size(size)
    ext = c.text_extents(s)
    fe = c.font_extents()
    if align == "center":
        tx = x - (ext.x_advance) / 2
    elif align == "right":
        tx = x - ext.x_advance
    else:
        tx = x
    if valign == "middle":
        ty = y + (fe[0] - fe[1]) / 2
    else:
        ty = y
    c.move_to(tx, ty)
    c.text_path(s)
    if outline is not None:
        c.set_source_rgba(*outline)
        c.set_line_width(ow)
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        c.stroke_preserve()
    c.set_source_rgba(*col) if isinstance(col, tuple) else c.set_source(col)
    c.fill()
    c.restore()
    return ext.x_advance


def text_width(s, size):
    s0 = surface(4, 4)
    c = ctx_of(s0)
    c.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    c.set_font_size(size)
    return c.text_extents(s).x_advance


class Rand:
    """Small deterministic generator (same output on every machine and Python version)."""

    def __init__(self, seed):
        self.s = (seed * 2654435761 + 12345) & 0xFFFFFFFF or 1

    def next(self):
        x = self.s
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.s = x & 0xFFFFFFFF
        return self.s

    def uni(self, a=0.0, b=1.0):
        return a + (b - a) * (self.next() / 4294967296.0)

    def int(self, a, b):
        return a + self.next() % (b - a + 1)


def write_json(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, ensure_ascii=False, separators=(",", ":"))
        f.write("\n")


def save_png(s, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    s.write_to_png(path)


class Sheet:
    """Collects named pictures and packs them into one texture plus its property-list frame list."""

    def __init__(self, out, rel_stem, pad=2):
        self.out = out
        self.rel = rel_stem  # e.g. "Bullet/Bullet_Node_1"
        self.items = []      # (name, surface)
        self.names = set()
        self.pad = pad

    def add(self, name, surf):
        if name in self.names:
            return name
        self.names.add(name)
        self.items.append((name, surf))
        return name

    def draw(self, name, w, h, fn):
        """Makes a w×h picture drawn by fn(ctx, w, h) and adds it."""
        if name in self.names:
            return name
        s = surface(w, h)
        c = ctx_of(s)
        fn(c, w, h)
        s.flush()
        return self.add(name, s)

    def size_of(self, name):
        for n, s in self.items:
            if n == name:
                return s.get_width(), s.get_height()
        return None

    def _pack(self, width):
        order = sorted(range(len(self.items)), key=lambda i: (-self.items[i][1].get_height(),
                                                             -self.items[i][1].get_width(), self.items[i][0]))
        x = y = 0
        row_h = 0
        places = {}
        for i in order:
            s = self.items[i][1]
            w, h = s.get_width() + self.pad, s.get_height() + self.pad
            if x + w > width and x > 0:
                x = 0
                y += row_h
                row_h = 0
            places[i] = (x, y)
            x += w
            row_h = max(row_h, h)
        return places, y + row_h

    def write(self):
        if not self.items:
            return
        widest = max(s.get_width() for _, s in self.items) + self.pad
        area = sum((s.get_width() + self.pad) * (s.get_height() + self.pad) for _, s in self.items)
        width = 64
        while width < widest or width * width < area * 1.15:
            width *= 2
        width = min(max(width, widest), 4096)
        places, height = self._pack(width)
        tex = surface(width, max(1, height))
        c = ctx_of(tex)
        frames = []
        for i, (name, s) in enumerate(self.items):
            x, y = places[i]
            c.set_source_surface(s, x, y)
            c.paint()
            frames.append((name, x, y, s.get_width(), s.get_height()))
        tex.flush()
        stem = os.path.basename(self.rel)
        save_png(tex, os.path.join(self.out, self.rel + ".png"))
        lines = ['<?xml version="1.0" encoding="UTF-8"?>',
                 '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
                 '<plist version="1.0">', '<dict>', '  <key>frames</key>', '  <dict>']
        for name, x, y, w, h in sorted(frames):
            lines += [f'    <key>{xml_escape(name)}</key>', '    <dict>',
                      f'      <key>frame</key><string>{{{{{x},{y}}},{{{w},{h}}}}}</string>',
                      '      <key>offset</key><string>{0,0}</string>',
                      '      <key>rotated</key><false/>',
                      f'      <key>sourceColorRect</key><string>{{{{0,0}},{{{w},{h}}}}}</string>',
                      f'      <key>sourceSize</key><string>{{{w},{h}}}</string>',
                      '    </dict>']
        lines += ['  </dict>', '  <key>metadata</key>', '  <dict>',
                  '    <key>format</key><integer>2</integer>',
                  f'    <key>textureFileName</key><string>{xml_escape(stem)}.png</string>',
                  f'    <key>size</key><string>{{{width},{height}}}</string>',
                  '  </dict>', '</dict>', '</plist>', '']
        with open(os.path.join(self.out, self.rel + ".plist"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines))


def xml_escape(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


# ---------------------------------------------------------------- puppets

def key(f, **kw):
    k = {"f": int(f)}
    for name in ("cell", "pos", "scale", "rot", "alpha", "shown", "tint"):
        if name in kw and kw[name] is not None:
            v = kw[name]
            if isinstance(v, (list, tuple)):
                v = [round(float(a), 3) for a in v]
            elif isinstance(v, float):
                v = round(v, 3)
            k[name] = v
    return k


def clip(name, frames, loop, tracks=None, cues=None):
    c = {"name": name, "frames": int(frames), "loop": bool(loop), "tracks": []}
    for bone, keys in (tracks or {}).items():
        c["tracks"].append({"bone": bone, "keys": sorted(keys, key=lambda k: k["f"])})
    if cues:
        c["cues"] = [{"f": int(f), "name": n} for f, n in cues]
    return c


def bone(name, cell="", parent="", z=0, pos=(0, 0), scale=(1, 1), rot=0):
    b = {"name": name, "parent": parent, "z": z, "cell": cell, "pos": [pos[0], pos[1]]}
    if tuple(scale) != (1, 1):
        b["scale"] = [scale[0], scale[1]]
    if rot:
        b["rot"] = rot
    return b


def write_puppet(out, rel, bones, clips):
    write_json(os.path.join(out, rel + ".ExportJson"), {"kind": "puppet", "bones": bones, "clips": clips})


class Rig:
    """A puppet under construction: bones with rest states, and clips that key every bone at frame 0,
    so a clip never depends on what the clip before it left behind."""

    def __init__(self):
        self.bones = []
        self.rest = {}
        self.clips = []

    def bone(self, name, cell, pos=(0, 0), z=0, parent="", scale=(1, 1), rot=0, shown=True, alpha=255):
        self.bones.append(bone(name, cell, parent, z, pos, scale, rot))
        self.rest[name] = dict(cell=cell, pos=list(pos), scale=list(scale), rot=rot, alpha=alpha, shown=shown)

    def clip(self, name, frames, loop, tracks=None, cues=None):
        tracks = dict(tracks or {})
        for b in self.rest:
            keys = list(tracks.get(b, []))
            first = min(keys, key=lambda k: k["f"]) if keys else None
            if first is None or first["f"] != 0:
                first = {"f": 0}
                keys.append(first)
            for fld, val in self.rest[b].items():
                if fld not in first:
                    first[fld] = val if not isinstance(val, tuple) else list(val)
            tracks[b] = keys
        self.clips.append(clip(name, frames, loop, tracks, cues))
        return len(self.clips) - 1

    def write(self, out, rel):
        write_puppet(out, rel, self.bones, self.clips)
