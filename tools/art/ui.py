"""Every screen and pop-up: atlases, layouts, scene files, the menu backdrop and the digit strips."""
import math
import os

from .common import (Sheet, surface, ctx_of, save_png, rgb, rrect, poly, fill_stroke, vgrad, hgrad, rgrad, glow,
                     text, lighten, darken, Rand, Rig, key)
from . import uiart, craft, effects, fx
from .layout import Layout, scene, NUMS
from .uiart import draw_icon, INK

W, H = 480, 800
WHITE = (255, 255, 255)
GOLDT = (255, 214, 90)
PLANE_NAMES = ["疾风", "赤焰", "泰坦", "幻影"]
PLANE_DESC = ["均衡型战机  火力集中", "突击型战机  散射导弹", "重装型战机  旋刃弹幕", "隐形型战机  高速激光"]
PLANE_COST = [0, 30000, 70000, 100000]
FX_OPEN, FX_IDLE = "ui_fx_open", "ui_fx_idle"


def _backdrop(c, w, h):
    """The menu backdrop: night sky over clouds, seamless top to bottom."""
    c.set_source(vgrad(0, h, [(0, rgb("#14245a")), (0.5, rgb("#2a3f8a")), (1, rgb("#14245a"))]))
    c.paint()
    rnd = Rand(9)
    for i in range(160):
        x, y, r, a = rnd.uni(0, w), rnd.uni(0, h), rnd.uni(0.5, 1.6), rnd.uni(0.3, 0.9)
        for dy in (-h, 0, h):
            c.set_source_rgba(1, 1, 1, a)
            c.arc(x, y + dy, r, 0, 2 * math.pi)
            c.fill()
    for i in range(16):
        x, y, r = rnd.uni(0, w), rnd.uni(0, h), rnd.uni(60, 130)
        for dy in (-h, 0, h):
            c.set_source(rgrad(x, y + dy, 0, r, [(0, (0.6, 0.75, 1, 0.22)), (1, (0.6, 0.75, 1, 0))]))
            c.arc(x, y + dy, r, 0, 2 * math.pi)
            c.fill()
    c.set_source_rgba(0.5, 0.7, 1, 0.08)
    c.set_line_width(1)
    for x in range(0, w, 40):
        c.move_to(x, 0)
        c.line_to(x, h)
    c.stroke()


def common_sheets(out):
    """Common/Com_001 (backdrop, dots, shared buttons), Com_002 (icons), Com_003 (the endless screen),
    Com_005 (reward icons)."""
    s1 = Sheet(out, "Common/Com_001")
    s1.draw("Com099_backGround.png", 480, 800, _backdrop)
    s1.draw("Com3_tile.png", 22, 22, _red_dot)
    s1.write()
    # the same two pictures as plain files, for code that loads them by file
    for nm, (w, h, fn) in {"Com099_backGround.png": (480, 800, _backdrop), "Com3_tile.png": (22, 22, _red_dot)}.items():
        s = surface(w, h)
        fn(ctx_of(s), w, h)
        save_png(s, os.path.join(out, "Common", nm))
    s2 = Sheet(out, "Common/Com_002")
    for k in ("gem", "life", "planeHelp", "blast", "energy", "power", "trophy", "mission", "shop", "strong", "star",
              "star_off", "check", "lock"):
        s2.draw("icon_%s.png" % k, 48, 48, lambda c, w, h, k=k: draw_icon(c, k, w / 2, h / 2, 44))
    s2.write()
    s5 = Sheet(out, "Common/Com_005")
    for k in ("gem", "life", "blast", "planeHelp", "energy"):
        def fn(c, w, h, k=k):
            c.arc(w / 2, h / 2, w / 2 - 2, 0, 2 * math.pi)
            c.set_source(rgrad(w / 2, h / 2, 0, w / 2, [(0, (1, 1, 1, 0.35)), (1, (1, 1, 1, 0))]))
            c.fill()
            draw_icon(c, k, w / 2, h / 2, w - 6)
        s5.draw("Com5_%s02.png" % k, 48, 48, fn)
    s5.write()


def _red_dot(c, w, h):
    c.arc(w / 2, h / 2, w / 2 - 2, 0, 2 * math.pi)
    fill_stroke(c, rgrad(w * 0.4, h * 0.35, 0, w / 2, [(0, rgb("#ffb0a0")), (0.5, rgb("#ff2a2a")), (1, rgb("#a00a0a"))]),
                (1, 1, 1, 1), 2)


def digit_atlases(out):
    for key_, (f, cw, ch, glyphs, style) in NUMS.items():
        s = surface(cw * len(glyphs), ch)
        uiart.digit_strip(ctx_of(s), glyphs, cw, ch, style)
        save_png(s, os.path.join(out, f))


# ---------------------------------------------------------------- shared pieces

def panel_fn(style="navy", title=None, radius=18, alpha=0.92):
    return lambda c, w, h: uiart.panel(c, w, h, style, title, radius, alpha)


def dim_fn(alpha=0.6):
    def fn(c, w, h):
        c.set_source_rgba(0.02, 0.03, 0.08, alpha)
        c.paint()
    return fn


def blank(c, w, h):
    pass


GEM_NUM_RIGHT = 40  # the balance's right edge, from the pill's middle (the "+" starts at 46)


def gem_box(L, parent, at, name="gem", num="0"):
    g = L.pane(parent, name, at, (150, 40))
    L.pic(g, "gemBg", at, 150, 40, _gem_pill, key="gempill")
    # Right-aligned before the "+" (the game scales a long balance down to the room left of it).
    L.digits(g, "num", (at[0] + GEM_NUM_RIGHT, at[1]), "02", num, anchor=(1, 0.5))
    return g


def _gem_pill(c, w, h):
    rrect(c, 2, 4, w - 4, h - 8, (h - 8) / 2)
    fill_stroke(c, vgrad(0, h, [(0, rgb("#0a1430", 0.85)), (1, rgb("#1a2a50", 0.85))]), rgb("#5ac8ff"), 2)
    draw_icon(c, "gem", 20, h / 2, 34)
    c.arc(w - 18, h / 2, 11, 0, 2 * math.pi)
    fill_stroke(c, vgrad(0, h, [(0, rgb("#8af05a")), (1, rgb("#2f9a2a"))]), INK, 1.5)
    text(c, "+", w - 18, h / 2, 20, (1, 1, 1, 1))


def top_bar(L, parent, y=760):
    return L.pic(parent, "topBar", (240, y), 480, 80, _top_bar_art, key="topbar")


def _top_bar_art(c, w, h):
    c.set_source(vgrad(0, h, [(0, rgb("#0a1230", 0.95)), (1, rgb("#1a2a60", 0.85))]))
    poly(c, [(0, 0), (w, 0), (w, h - 14), (w - 40, h), (40, h), (0, h - 14)])
    c.fill()
    c.set_source_rgba(*rgb("#5ac8ff"))
    c.set_line_width(2)
    c.move_to(0, h - 14); c.line_to(40, h - 2); c.line_to(w - 40, h - 2); c.line_to(w, h - 14)
    c.stroke()


def title_plate(label):
    def fn(c, w, h):
        poly(c, [(10, 0), (w - 10, 0), (w, h / 2), (w - 10, h), (10, h), (0, h / 2)])
        fill_stroke(c, vgrad(0, h, [(0, rgb("#ffd86a")), (1, rgb("#e08a1a"))]), INK, 3)
        text(c, label, w / 2, h / 2, h * 0.55, (1, 1, 1, 1), outline=rgb("#6a2a08"), ow=4)
    return fn


def offer_fn(icon, title, line2="", price=None, col="navy"):
    def fn(c, w, h):
        rrect(c, 2, 2, w - 4, h - 4, 14)
        fill_stroke(c, vgrad(0, h, [(0, rgb("#243a7a", 0.9)), (1, rgb("#101a40", 0.9))]), rgb("#5ac8ff"), 2)
        glow(c, 60, h / 2, 50, rgb("#ffe080"), 0.35)
        draw_icon(c, icon, 60, h / 2, 70)
        text(c, title, 120, h * 0.3, 26, (1, 1, 1, 1), align="left", outline=INK, ow=4)
        if line2:
            text(c, line2, 120, h * 0.55, 17, (0.8, 0.9, 1, 1), align="left")
        if price is not None:
            draw_icon(c, "gem", 134, h * 0.78, 26)
            text(c, str(price), 152, h * 0.78, 22, (1, 0.9, 0.35, 1), align="left", outline=INK, ow=3)
    return fn


def slot_fn(style="navy"):
    def fn(c, w, h):
        rrect(c, 3, 3, w - 6, h - 6, 12)
        fill_stroke(c, rgrad(w / 2, h / 2, 0, w * 0.7, [(0, rgb("#2a4a9a", 0.9)), (1, rgb("#0e1838", 0.95))]),
                    rgb("#7ad8ff"), 2.5)
    return fn


def prize_fn(kind, amount=None, jackpot=False, label=None):
    def fn(c, w, h):
        rrect(c, 4, 4, w - 8, h - 8, 10)
        if jackpot:
            fill_stroke(c, rgrad(w / 2, h / 2, 0, w * 0.7, [(0, rgb("#fff0a0")), (1, rgb("#c07a10"))]), INK, 2.5)
        else:
            fill_stroke(c, rgrad(w / 2, h / 2, 0, w * 0.7, [(0, rgb("#3a5ab0")), (1, rgb("#16224a"))]), INK, 2.5)
        draw_icon(c, kind, w / 2, h * 0.42, w * 0.5)
        if label:
            text(c, label, w / 2, h * 0.8, w * 0.18, (1, 1, 1, 1), outline=INK, ow=3)
        elif amount is not None:
            text(c, "X%d" % amount if kind != "gem" else str(amount), w / 2, h * 0.8, w * 0.2, (1, 0.95, 0.5, 1),
                 outline=INK, ow=3)
    return fn


def read_csv(content, name):
    p = os.path.join(content or "", "tables", name)
    rows = []
    if not content or not os.path.exists(p):
        return rows
    with open(p, encoding="utf-8") as f:
        lines = [l.strip() for l in f if l.strip() and not l.startswith("#")]
    if not lines:
        return rows
    head = lines[0].split(",")
    for l in lines[1:]:
        cells = l.split(",")
        rows.append(dict(zip(head, cells + [""] * (len(head) - len(cells)))))
    return rows


KIND_ICON = {"gem": "gem", "life": "life", "bomb": "blast", "help": "planeHelp", "energy": "energy", "nothing": "skull",
             "1": "gem", "2": "life", "3": "blast", "4": "planeHelp", "5": "energy"}


def build(out, content=None):
    from . import screens_a, screens_b
    common_sheets(out)
    digit_atlases(out)
    screens_a.build(out, content)
    screens_b.build(out, content)
