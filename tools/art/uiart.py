"""Menu and HUD pictures: panels, pressable buttons, icons, digit strips."""
import math

from .common import (rgb, rrect, poly, fill_stroke, vgrad, hgrad, rgrad, glow, text, text_width, lighten, darken,
                     Rand)
from . import craft
from .fx import star

INK = (0.06, 0.05, 0.14, 1)
BTN = {  # top, bottom, rim
    "green": ("#8af05a", "#2f9a2a", "#1a4a12"), "orange": ("#ffc04a", "#e0701a", "#6a2a08"),
    "blue": ("#6ad0ff", "#2a70e0", "#0e2a6a"), "red": ("#ff7a6a", "#c82a2a", "#5a0c0c"),
    "purple": ("#d08aff", "#7a3ae0", "#2e0e6a"), "gold": ("#fff07a", "#e0a020", "#6a4208"),
    "grey": ("#c8ccd4", "#7a808c", "#2a2e36"), "teal": ("#7affe0", "#1aa08a", "#0a4038"),
}


def button(c, w, h, style, label="", state="normal", size=None, icon=None, radius=None):
    top, bot, rim = (rgb(x) for x in BTN["grey" if state == "disabled" else style])
    r = radius if radius is not None else min(h / 2 - 2, 16)
    dy = 3 if state == "pressed" else 0
    if state == "pressed":
        top, bot = darken(top, 0.15), darken(bot, 0.15)
    # drop shadow / base
    rrect(c, 2, 6, w - 4, h - 8, r)
    c.set_source_rgba(*darken(rim, 0.3))
    c.fill()
    rrect(c, 2, 2 + dy, w - 4, h - 9, r)
    fill_stroke(c, vgrad(2 + dy, h - 7 + dy, [(0, lighten(top, 0.25)), (0.5, top), (0.55, bot), (1, darken(bot, 0.1))]), rim, 2.5)
    # gloss
    rrect(c, 7, 5 + dy, w - 14, (h - 9) * 0.42, r * 0.7)
    c.set_source_rgba(1, 1, 1, 0.28)
    c.fill()
    cx, cy = w / 2, (h - 7) / 2 + dy + 1
    if icon:
        isz = min(h - 16, 40)
        if label:
            tw = text_width(label, size or _fs(h, w, label))
            ix = cx - (tw + isz + 6) / 2 + isz / 2
            draw_icon(c, icon, ix, cy, isz)
            text(c, label, ix + isz / 2 + 6 + tw / 2, cy, size or _fs(h, w, label), (1, 1, 1, 1), outline=rim, ow=4)
        else:
            draw_icon(c, icon, cx, cy, isz)
    elif label:
        text(c, label, cx, cy, size or _fs(h, w, label), (1, 1, 1, 1), outline=rim, ow=4)


def _fs(h, w, label):
    fs = min(h * 0.46, 28)
    while fs > 12 and text_width(label, fs) > w - 20:
        fs -= 1
    return fs


def round_button(c, w, h, style, icon, state="normal"):
    top, bot, rim = (rgb(x) for x in BTN["grey" if state == "disabled" else style])
    dy = 2 if state == "pressed" else 0
    R = min(w, h) / 2 - 3
    c.arc(w / 2, h / 2 + 3, R, 0, 2 * math.pi)
    c.set_source_rgba(*darken(rim, 0.3))
    c.fill()
    c.arc(w / 2, h / 2 + dy, R, 0, 2 * math.pi)
    if state == "pressed":
        top, bot = darken(top, 0.15), darken(bot, 0.15)
    fill_stroke(c, rgrad(w / 2, h * 0.3 + dy, 0, R * 1.2, [(0, lighten(top, 0.3)), (0.6, bot), (1, darken(bot, 0.3))]), rim, 3)
    c.save()
    c.arc(w / 2, h / 2 + dy, R - 3, math.pi * 1.1, math.pi * 1.9)
    c.set_source_rgba(1, 1, 1, 0.35)
    c.set_line_width(3)
    c.stroke()
    c.restore()
    draw_icon(c, icon, w / 2, h / 2 + dy, R * 1.15)


def panel(c, w, h, style="navy", title=None, radius=18, alpha=0.92):
    styles = {"navy": ("#1c2a5a", "#0c1430", "#5ac8ff"), "plum": ("#3a1c5a", "#180c30", "#d08aff"),
              "dark": ("#141a2a", "#0a0e18", "#4a6a9a"), "warm": ("#5a3a1c", "#2a1808", "#ffc04a"),
              "light": ("#e8f0ff", "#b8c8e8", "#4a6aa0"), "glass": ("#1a3050", "#0a1830", "#7ad8ff")}
    top, bot, edge = styles[style]
    rrect(c, 3, 3, w - 6, h - 6, radius)
    k1, k2 = rgb(top, alpha), rgb(bot, alpha)
    fill_stroke(c, vgrad(0, h, [(0, k1), (1, k2)]), INK, 4)
    rrect(c, 8, 8, w - 16, h - 16, max(2, radius - 5))
    c.set_source_rgba(*rgb(edge, 0.9))
    c.set_line_width(2)
    c.stroke()
    # corner studs
    for (x, y) in ((14, 14), (w - 14, 14), (14, h - 14), (w - 14, h - 14)):
        c.arc(x, y, 3, 0, 2 * math.pi)
        c.set_source_rgba(*rgb(edge))
        c.fill()
    if title:
        tw = max(160, text_width(title, 26) + 60)
        x0 = (w - tw) / 2
        poly(c, [(x0, 0), (x0 + tw, 0), (x0 + tw - 14, 40), (x0 + 14, 40)])
        fill_stroke(c, vgrad(0, 40, [(0, rgb("#ffd86a")), (1, rgb("#e08a1a"))]), INK, 3)
        text(c, title, w / 2, 20, 24, (1, 1, 1, 1), outline=rgb("#6a2a08"), ow=4)


def bar(c, w, h, col_top="#1a2440", col_bot="#0a1020", edge="#5ac8ff", radius=10):
    rrect(c, 1, 1, w - 2, h - 2, radius)
    fill_stroke(c, vgrad(0, h, [(0, rgb(col_top, 0.94)), (1, rgb(col_bot, 0.94))]), rgb(edge), 2)


# ---------------------------------------------------------------- icons

def draw_icon(c, kind, cx, cy, s):
    """Icons centred at (cx, cy) fitting an s × s box."""
    c.save()
    c.translate(cx, cy)
    k = s / 48.0
    c.scale(k, k)
    lw = 2.2
    if kind == "gem":
        glow(c, 0, 0, 24, rgb("#4ad0ff"), 0.4)
        pts = [(0, -18), (16, -6), (0, 18), (-16, -6)]
        poly(c, pts)
        fill_stroke(c, vgrad(-18, 18, [(0, rgb("#c8f4ff")), (0.5, rgb("#3ab8ff")), (1, rgb("#1a5ac0"))]), INK, lw)
        poly(c, [(-16, -6), (16, -6)], False)
        c.move_to(-6, -6); c.line_to(0, 18); c.line_to(6, -6)
        c.set_source_rgba(1, 1, 1, 0.55); c.set_line_width(1.4); c.stroke()
    elif kind == "life":
        c.move_to(0, 16)
        c.curve_to(-26, -2, -14, -22, 0, -10)
        c.curve_to(14, -22, 26, -2, 0, 16)
        fill_stroke(c, rgrad(-6, -8, 0, 22, [(0, rgb("#ffb0b0")), (0.5, rgb("#ff3a4a")), (1, rgb("#a01020"))]), INK, lw)
        c.arc(-8, -8, 3.5, 0, 2 * math.pi); c.set_source_rgba(1, 1, 1, 0.7); c.fill()
    elif kind == "planeHelp":
        glow(c, 0, 4, 22, rgb("#4affd0"), 0.3)
        craft_icon(c, craft.WINGMEN[0], 40)
    elif kind == "blast":
        c.arc(0, 4, 15, 0, 2 * math.pi)
        fill_stroke(c, rgrad(-5, -1, 0, 16, [(0, rgb("#8a8aa0")), (1, rgb("#1a1a2a"))]), INK, lw)
        rrect(c, -5, -16, 10, 8, 2); fill_stroke(c, rgb("#c0a060"), INK, 1.6)
        c.move_to(0, -16); c.curve_to(4, -22, 10, -20, 12, -24)
        c.set_source_rgba(*INK); c.set_line_width(2); c.stroke()
        glow(c, 12, -24, 8, rgb("#ffd040"), 1)
    elif kind == "energy":
        glow(c, 0, 0, 22, rgb("#ffe040"), 0.35)
        poly(c, [(4, -20), (-12, 2), (-1, 2), (-5, 20), (12, -4), (1, -4)])
        fill_stroke(c, vgrad(-20, 20, [(0, rgb("#fff6a0")), (1, rgb("#ff9a1a"))]), INK, lw)
    elif kind == "power":
        rrect(c, -18, -11, 32, 22, 4); fill_stroke(c, rgb("#2a3a2a"), INK, lw)
        rrect(c, 14, -5, 5, 10, 1.5); fill_stroke(c, rgb("#8a8a8a"), INK, 1.4)
        rrect(c, -15, -8, 26, 16, 2); c.set_source(hgrad(-15, 11, [(0, rgb("#aaff5a")), (1, rgb("#30c030"))])); c.fill()
        poly(c, [(0, -8), (-7, 1), (-1, 1), (-3, 8), (5, -2), (-1, -2)]); c.set_source_rgba(1, 1, 1, 0.95); c.fill()
    elif kind == "pause":
        for x in (-9, 4):
            rrect(c, x, -13, 7, 26, 2); fill_stroke(c, (1, 1, 1, 1), INK, 1.6)
    elif kind == "music":
        c.move_to(-6, 10); c.line_to(-6, -14); c.line_to(12, -18); c.line_to(12, 6)
        c.set_source_rgba(1, 1, 1, 1); c.set_line_width(3.5); c.stroke()
        for (x, y) in ((-11, 10), (7, 6)):
            c.save(); c.translate(x, y); c.scale(6, 4.5); c.arc(0, 0, 1, 0, 2 * math.pi); c.restore()
            fill_stroke(c, (1, 1, 1, 1), INK, 1.4)
    elif kind == "unmusic":
        draw_icon(c, "music", 0, 0, 48)
        c.move_to(-16, -16); c.line_to(16, 16)
        c.set_source_rgba(1, 0.2, 0.2, 1); c.set_line_width(5); c.stroke()
    elif kind == "help":
        text(c, "?", 0, 0, 36, (1, 1, 1, 1), outline=INK, ow=3)
    elif kind == "close":
        c.set_line_width(6); c.set_line_cap(1)
        c.move_to(-11, -11); c.line_to(11, 11); c.move_to(11, -11); c.line_to(-11, 11)
        c.set_source_rgba(1, 1, 1, 1); c.stroke()
    elif kind == "return":
        poly(c, [(-16, 0), (0, -15), (0, -6), (16, -6), (16, 6), (0, 6), (0, 15)])
        fill_stroke(c, (1, 1, 1, 1), INK, 2)
    elif kind in ("left", "right"):
        d = -1 if kind == "left" else 1
        poly(c, [(d * 14, 0), (-d * 8, -18), (-d * 8, 18)])
        fill_stroke(c, vgrad(-18, 18, [(0, (1, 1, 1, 1)), (1, rgb("#9ad8ff"))]), INK, 2.5)
    elif kind == "trophy":
        poly(c, [(-14, -16), (14, -16), (10, 2), (-10, 2)])
        fill_stroke(c, vgrad(-16, 2, [(0, rgb("#fff07a")), (1, rgb("#e0a020"))]), INK, lw)
        c.arc(-14, -8, 6, math.pi * 0.5, math.pi * 1.5); c.set_source_rgba(*INK); c.set_line_width(2); c.stroke()
        c.arc(14, -8, 6, -math.pi * 0.5, math.pi * 0.5); c.stroke()
        rrect(c, -3, 2, 6, 8, 1); fill_stroke(c, rgb("#e0a020"), INK, 1.5)
        rrect(c, -10, 10, 20, 6, 2); fill_stroke(c, rgb("#8a5a1a"), INK, 1.5)
    elif kind == "mission":
        rrect(c, -14, -18, 28, 36, 4); fill_stroke(c, rgb("#f4ecd0"), INK, lw)
        for y in (-8, 0, 8):
            c.move_to(-8, y); c.line_to(8, y)
        c.set_source_rgba(0.4, 0.3, 0.2, 1); c.set_line_width(2); c.stroke()
        poly(c, [(6, -22), (16, -22), (16, -8), (11, -12), (6, -8)]); fill_stroke(c, rgb("#ff4a4a"), INK, 1.5)
    elif kind == "shop":
        poly(c, [(-18, -12), (14, -12), (10, 6), (-12, 6)]); fill_stroke(c, rgb("#ffb04a"), INK, lw)
        c.move_to(-22, -18); c.line_to(-18, -12); c.set_source_rgba(*INK); c.set_line_width(2.5); c.stroke()
        for x in (-8, 6):
            c.arc(x, 12, 4, 0, 2 * math.pi); fill_stroke(c, rgb("#5a5a6a"), INK, 1.5)
    elif kind == "strong":
        poly(c, [(0, -20), (16, -2), (7, -2), (7, 18), (-7, 18), (-7, -2), (-16, -2)])
        fill_stroke(c, vgrad(-20, 18, [(0, rgb("#aaff6a")), (1, rgb("#20a040"))]), INK, lw)
    elif kind == "wheel":
        for i in range(8):
            c.move_to(0, 0); c.arc(0, 0, 18, i * math.pi / 4, (i + 1) * math.pi / 4); c.close_path()
            c.set_source_rgba(*rgb(["#ff5a5a", "#ffd040", "#5ad0ff", "#8aff5a"][i % 4])); c.fill()
        c.arc(0, 0, 18, 0, 2 * math.pi); c.set_source_rgba(*INK); c.set_line_width(2.5); c.stroke()
        c.arc(0, 0, 4, 0, 2 * math.pi); c.set_source_rgba(1, 1, 1, 1); c.fill()
    elif kind == "video":
        rrect(c, -18, -12, 26, 24, 4); fill_stroke(c, rgb("#3a3a4a"), INK, lw)
        poly(c, [(8, -4), (18, -10), (18, 10), (8, 4)]); fill_stroke(c, rgb("#3a3a4a"), INK, lw)
        poly(c, [(-10, -6), (2, 0), (-10, 6)]); c.set_source_rgba(1, 1, 1, 1); c.fill()
    elif kind == "lock":
        c.arc(0, -6, 9, math.pi, 0); c.set_source_rgba(*INK); c.set_line_width(4); c.stroke()
        rrect(c, -13, -6, 26, 20, 4); fill_stroke(c, vgrad(-6, 14, [(0, rgb("#ffe07a")), (1, rgb("#c08a1a"))]), INK, lw)
    elif kind == "star":
        star(c, 0, 0, 20, 8, 5)
        fill_stroke(c, vgrad(-20, 20, [(0, rgb("#fff6a0")), (1, rgb("#ffb01a"))]), INK, lw)
    elif kind == "star_off":
        star(c, 0, 0, 20, 8, 5)
        fill_stroke(c, rgb("#3a405a"), INK, lw)
    elif kind == "skull":
        c.arc(0, -3, 13, 0, 2 * math.pi); fill_stroke(c, rgb("#f0f0f0"), INK, lw)
        for x in (-5, 5):
            c.arc(x, -4, 3.5, 0, 2 * math.pi); c.set_source_rgba(*INK); c.fill()
        rrect(c, -7, 8, 14, 7, 2); fill_stroke(c, rgb("#f0f0f0"), INK, 1.5)
    elif kind == "check":
        c.move_to(-14, 0); c.line_to(-4, 12); c.line_to(16, -12)
        c.set_source_rgba(*INK); c.set_line_width(9); c.set_line_cap(1); c.stroke_preserve()
        c.set_source_rgba(*rgb("#6aff5a")); c.set_line_width(5); c.stroke()
    elif kind == "refresh":
        c.arc(0, 0, 13, 0.4, math.pi * 1.7); c.set_source_rgba(1, 1, 1, 1); c.set_line_width(5); c.stroke()
        poly(c, [(14, -14), (16, 2), (4, -6)]); c.fill()
    elif kind == "sword":
        poly(c, [(0, -22), (5, -14), (3, 8), (-3, 8), (-5, -14)]); fill_stroke(c, rgb("#e0e8f0"), INK, 1.8)
        rrect(c, -10, 8, 20, 4, 1.5); fill_stroke(c, rgb("#ffd040"), INK, 1.5)
        rrect(c, -2.5, 12, 5, 9, 1); fill_stroke(c, rgb("#8a4a1a"), INK, 1.5)
    elif kind == "fire":
        c.move_to(0, -20); c.curve_to(14, -6, 14, 16, 0, 18); c.curve_to(-14, 16, -14, -6, 0, -20)
        fill_stroke(c, vgrad(-20, 18, [(0, rgb("#fff07a")), (1, rgb("#ff4a1a"))]), INK, lw)
    elif kind and (kind == "plane" or (kind.startswith("plane") and kind[5:].isdigit())):
        n = int(kind[5:] or 1)  # "plane" is plane 1; "plane2" ... "plane4" the others
        craft_icon(c, craft.PLAYERS[min(max(n, 1), len(craft.PLAYERS)) - 1], 44)
    c.restore()


def craft_icon(c, shape, size):
    c.save()
    c.translate(-size / 2, -size / 2)
    craft.draw_craft(c, shape, size)
    c.restore()


def digit_strip(c, glyphs, cw, ch, style):
    """One glyph per cell, left to right, centred."""
    fills = {"white": ((1, 1, 1, 1), rgb("#c8d8ff")), "gold": (rgb("#fff6a0"), rgb("#ffa81a")),
             "cyan": ((0.9, 1, 1, 1), rgb("#3ac0ff")), "red": (rgb("#ffd0c0"), rgb("#ff3a2a")),
             "green": (rgb("#e0ffd0"), rgb("#3ad040"))}
    top, bot = fills[style]
    for i, g in enumerate(glyphs):
        x = i * cw + cw / 2
        fs = ch * 0.95
        grad = vgrad(0, ch, [(0, top), (1, bot)])
        c.save()
        c.rectangle(i * cw, 0, cw, ch)
        c.clip()
        text(c, g, x, ch / 2, fs, grad, outline=INK, ow=max(2, ch / 9), bold=True)
        c.restore()
