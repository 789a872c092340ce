"""Cover, level select, upgrades, missions, achievements, daily login, lottery, endless, challenge,
name entry, wipe-up and help."""
import math

from .common import Sheet, Rig, key, rgb, rrect, poly, fill_stroke, vgrad, hgrad, rgrad, glow, text, lighten, darken
from .layout import Layout, scene
from .ui import (panel_fn, dim_fn, blank, gem_box, top_bar, title_plate, offer_fn, slot_fn, prize_fn, read_csv,
                 KIND_ICON, WHITE, GOLDT, FX_OPEN, FX_IDLE, PLANE_NAMES, PLANE_DESC, PLANE_COST)
from .screens_a import pop, fade, key_, item_button, craft_icon_at
from .uiart import draw_icon, INK
from .effects import LVUP_BT, GET_BT
from . import craft, fx, uiart, effects

STD_FX = lambda: [(10004, FX_OPEN, 0, False, True, (240, 400), 1, 1), (10005, FX_IDLE, 2, True, False, (240, 400), 1, 1),
                  (10006, FX_IDLE, 0, True, False, (240, 400), 1, 1)]


def _dimmed_screen(out, name, dim):
    """A screen over the dimmed one below it: its sheet, its layout and the layout's root, with the
    full-screen background that takes every touch."""
    sh = Sheet(out, "Scene/%s0" % name)
    L = Layout(out, "Scene/%s_1.ExportJson" % name, name, sh)
    L.pic(L.root, "background", (240, 400), 480, 800, dim_fn(dim), touch=True)
    return sh, L, L.root


def _finish_prompt(out, L, sh, mid, scene_name, layout):
    """Ends a prompt over the screen below: its panel pops up, the layout and sheet are written, and its
    scene holds the layout with the idle and opening lights behind."""
    L.clip("start", 14, pop(L, mid, 14))
    L.write()
    sh.write()
    scene(out, scene_name, 10003, "Scene/%s_1.ExportJson" % layout,
          [(10004, FX_IDLE, 0, True, True, (240, 400), 1, 1), (10005, FX_IDLE, 2, True, True, (240, 400), 1, 1),
           (10006, FX_OPEN, 0, False, True, (240, 400), 1, 1)])


def back_and_gem(L, parent, y=760):
    L.button(parent, "return", (44, y), 64, 56, "blue", icon="return")
    gem_box(L, parent, (380, y))


# ---------------------------------------------------------------- cover

def cover(out):
    sh = Sheet(out, "Scene/layer_cover0")
    L = Layout(out, "Scene/layer_cover_1.ExportJson", "layer_cover", sh)
    r = L.root
    mid = L.pic(r, "middle", (240, 428), 420, 120, _platform)
    L.pane(mid, "planeShow", (0, 130), (480, 600), anchor=(0, 0), touch=True)
    texts, effs = [], []
    for i in range(4):
        texts.append(L.pic(mid, "plane0%dText" % (i + 1), (240, 262), 320, 64, _plane_text(i), shown=(i == 0)))
    for i in range(4):
        effs.append(L.pic(mid, "plane0%dEffect" % (i + 1), (72, 580), 96, 96, _emblem(i), shown=(i == 0)))
    L.button(mid, "leftPage", (36, 470), 56, 72, "blue", icon="left", key="pgl")
    L.button(mid, "rightPage", (444, 470), 56, 72, "blue", icon="right", key="pgr")
    gem_box(L, mid, (100, 680))
    L.button(mid, "randReward", (420, 600), 80, 80, "purple", icon="wheel", round_=True)
    L.pic(mid, "randRewardTag", (420, 552), 80, 26, lambda c, w, h: text(c, "幸运抽奖", w / 2, h / 2, 16, (1, 1, 1, 1),
                                                                          outline=INK, ow=3), key="lotterytag")
    for i in range(2, 5):
        L.button(mid, "unlockPlane0%d" % i, (240, 196), 220, 56, "gold", "解锁  %d" % PLANE_COST[i - 1], icon="gem",
                 shown=False)
    for i in range(1, 4):
        L.button(mid, "lookVideo0%d" % i, (410, 196), 96, 48, "teal", "试玩", icon="video", shown=False)
    # Beside the balance, clear of the plane emblem and its ring below.
    L.button(mid, "gemLookVideo", (250, 680), 120, 36, "teal", "免费宝石", icon="video")
    top = L.pic(r, "top", (240, 756), 480, 88, _cover_top)
    for j, (nm, icon, label) in enumerate((("achievement", "trophy", "成就"), ("strong", "strong", "强化"),
                                           ("mission", "mission", "任务"), ("shop", "shop", "商店"))):
        _icon_button(L, top, nm, (210 + j * 72, 760), icon, label)
    L.pic(top, "logoSmall", (80, 762), 150, 60, lambda c, w, h: (text(c, "SKYBOLT", w / 2, 20, 28, rgb("#bfe8ff"),
                                                                      outline=INK, ow=4),
                                                                 text(c, "天穹霹雳", w / 2, 46, 18, rgb("#ffd86a"),
                                                                      outline=INK, ow=3)), key="logosmall")
    bot = L.pic(r, "bottom", (240, 78), 480, 156, _cover_bottom)
    L.button(bot, "foreveBattle", (84, 70), 140, 76, "teal", "无尽模式", fs=22)
    L.button(bot, "normalBattle", (240, 84), 160, 96, "orange", "开始战斗", fs=28)
    L.button(bot, "pkBattle", (396, 70), 140, 76, "purple", "挑战模式", fs=22)
    # actions: the intro, then per plane the text and the emblem
    L.clip("start", 16, {**pop(L, bot, 16), **fade(L, top, 12)})
    for i in range(4):
        tr = {}
        for j in range(4):
            tr[texts[j]["id"]] = [key_(0, shown=(i == j), alpha=0 if i == j else 255), key_(12, alpha=255)]
            tr[effs[j]["id"]] = [key_(0, shown=(i == j), scale=[0.4, 0.4]), key_(12, scale=[1, 1])]
        L.clip("start0%d" % (i + 1), 12, tr)
        L.clip("0%d" % (i + 1), 12, tr)
    L.write()
    sh.write()
    # cover armatures, cells in ly_cover_ani01
    ca = Sheet(out, "Scene/ly_cover_ani01")
    ca.draw("cov_sweep.png", 140, 800, lambda c, w, h: (c.set_source(hgrad(0, w, [(0, (1, 1, 1, 0)), (0.5, (0.9, 0.95, 1, 0.25)),
                                                                                 (1, (1, 1, 1, 0))])), c.paint()))
    ca.draw("cov_star.png", 30, 30, lambda c, w, h: fx.sparkle(c, w, h, "#fff0a0"))
    ca.draw("cov_cloud.png", 240, 90, _cloud)
    ca.draw("cov_halo.png", 300, 300, lambda c, w, h: glow(c, w / 2, h / 2, w / 2, rgb("#5ac8ff"), 0.35))
    ca.draw("cov_badge_ring.png", 120, 120, lambda c, w, h: fx.ring(c, w, h, "#ffd040", 4))
    for i in range(4):
        ca.draw("cov_emblem_glow_%d.png" % i, 120, 120,
                (lambda i: lambda c, w, h: glow(c, w / 2, h / 2, w / 2, rgb(craft.PLAYERS[i]["acc"]), 0.6))(i))
    ca.draw("cov_dot.png", 14, 14, lambda c, w, h: glow(c, w / 2, h / 2, w / 2, (1, 1, 1, 1), 1))
    for i in range(4):  # the emblem itself, carried on by its animation
        ca.draw("cov_emblem_%d.png" % i, 96, 96, _emblem(i))
    ca.write()
    g = Rig()
    g.bone("sweep", "cov_sweep.png", pos=(-400, 0), shown=False)
    g.bone("halo", "cov_halo.png", shown=False)
    g.bone("cloudA", "cov_cloud.png", pos=(-150, 0), shown=False)
    g.bone("cloudB", "cov_cloud.png", pos=(150, 0), shown=False)
    g.bone("ring", "cov_badge_ring.png", shown=False)
    g.bone("eglow", "cov_emblem_glow_0.png", z=-1, shown=False)
    g.bone("emblem", "cov_emblem_0.png", shown=False)
    stars = [(-60, 40), (50, 60), (0, -40), (-90, -20), (80, -30)]
    for i, p in enumerate(stars):
        g.bone("s%d" % i, "cov_star.png", pos=p, shown=False)
    g.clip("intro", 40, False, {"sweep": [key(0, shown=True, pos=(-320, 0)), key(38, pos=(320, 0)), key(40, shown=False)]})  # 0
    g.clip("halo", 90, True, {"halo": [key(0, shown=True, alpha=120, scale=(1, 1)), key(45, alpha=255, scale=(1.1, 1.1)),
                                       key(90, alpha=120, scale=(1, 1))]})  # 1
    g.clip("clouds", 160, True, {"cloudA": [key(0, shown=True, pos=(-300, 0), alpha=0), key(30, alpha=200),
                                            key(130, alpha=200), key(160, pos=(300, 0), alpha=0)],
                                 "cloudB": [key(0, shown=True, pos=(200, -40), alpha=150), key(80, pos=(380, -40), alpha=0),
                                            key(81, pos=(-380, -40)), key(160, pos=(200, -40), alpha=150)]})  # 2 (>= 62 frames)
    sparkle = {}
    for i in range(len(stars)):
        f0 = i * 11
        sparkle["s%d" % i] = [key(0, shown=True, alpha=0, scale=(0.3, 0.3)), key(f0 + 1, alpha=0),
                              key(f0 + 10, alpha=255, scale=(1, 1)), key(f0 + 22, alpha=0, scale=(0.3, 0.3))]
    g.clip("sparkle", 80, True, dict(sparkle))  # 3? no: 3-6 are the plane emblems below
    g.clips.pop()
    for i in range(4):  # 3..6: emblems of planes 1..4
        g.clip("emblem_%d" % (i + 1), 60, True, {
            "ring": [key(0, shown=True, rot=0, scale=(1, 1)), key(60, rot=360)],
            "eglow": [key(0, shown=True, cell="cov_emblem_glow_%d.png" % i, alpha=120), key(30, alpha=255), key(60, alpha=120)],
            # the animation takes the emblem over from the still image: it shows it, breathing
            "emblem": [key(0, shown=True, cell="cov_emblem_%d.png" % i, scale=(1, 1)), key(30, scale=(1.06, 1.06)),
                       key(60, scale=(1, 1))]})
    g.clip("sparkle", 80, True, dict(sparkle))  # 7
    g.clip("sparkle_b", 80, True, {k: [dict(x, f=min(80, x["f"] + 20)) if x["f"] else x for x in v]
                                   for k, v in sparkle.items()})  # 8
    g.clip("halo_small", 60, True, {"halo": [key(0, shown=True, scale=(0.45, 0.45), alpha=100), key(30, alpha=200),
                                             key(60, alpha=100)]})  # 9
    g.write(out, "Scene/ui_cover_ani")
    # The badge glow that stays at the emblem's place whatever the plane (scene child 10019, clip 3):
    # a soft halo only, so it never draws a plane's emblem or ring over another's.
    b = Rig()
    b.bone("halo", "cov_halo.png", shown=False)
    for i in range(4):
        b.clip("badge_%d" % i, 90, True, {"halo": [key(0, shown=True, scale=(0.32, 0.32), alpha=90),
                                                    key(45, scale=(0.36, 0.36), alpha=160), key(90, scale=(0.32, 0.32), alpha=90)]})
    b.write(out, "Scene/ui_cover_badge")
    E = "ui_cover_ani"
    kids = [(10004, E, 0, False, True, (240, 400), 5, 1), (10005, E, 0, False, True, (240, 80), 5, 1),
            (10006, E, 0, False, True, (240, 756), 5, 1), (10030, E, 0, False, True, (240, 500), 5, 1),
            (10038, E, 0, False, True, (72, 580), 5, 1), (10039, E, 9, True, True, (420, 600), 2, 1),
            (10007, E, 0, False, True, (240, 262), 5, 1), (10010, E, 1, True, True, (240, 470), 1, 1),
            (10015, E, 0, False, True, (100, 680), 5, 1), (10024, E, 9, True, True, (240, 84), 2, 1),
            (10025, E, 9, True, True, (444, 470), 2, 1), (10018, E, 2, True, True, (240, 560), 1, 1),
            (10019, "ui_cover_badge", 3, True, False, (72, 580), 3, 1), (10020, E, 2, True, True, (240, 300), 1, 1),
            (10021, E, 7, True, True, (240, 620), 2, 1), (10022, E, 8, True, True, (240, 420), 2, 1)]
    for p in range(4):
        kids.append((10026 + p, E, p + 3, True, p == 0, (72, 580), 3, 1))
    kids.append((10037, E, 9, True, True, (72, 580), 1, 1.6))
    scene(out, "cover", 10003, "Scene/layer_cover_1.ExportJson", kids)


def _icon_button(L, parent, name, at, icon, label):
    def fn(st):
        def f(c, w, h):
            dy = 2 if st == "pressed" else 0
            rrect(c, 4, 4 + dy, w - 8, h - 10, 14)
            fill_stroke(c, vgrad(0, h, [(0, rgb("#3a6ad0" if st != "pressed" else "#2a50a0")), (1, rgb("#142a70"))]),
                        rgb("#7ad8ff"), 2)
            draw_icon(c, icon, w / 2, h * 0.4 + dy, 36)
            text(c, label, w / 2, h * 0.8 + dy, 14, (1, 1, 1, 1), outline=INK, ow=3)
        return f
    cells = [L.cell("ib_%s_%s" % (name, s[0]), 64, 72, fn(s)) for s in ("normal", "pressed", "disabled")]
    return L.button_cells(parent, name, at, (64, 72), *cells)


def _platform(c, w, h):
    c.save(); c.translate(w / 2, h / 2); c.scale(w / 2, h / 2)
    c.arc(0, 0, 1, 0, 2 * math.pi); c.restore()
    c.set_source(rgrad(w / 2, h / 2, 0, w / 2, [(0, rgb("#7ad8ff", 0.6)), (0.6, rgb("#2a5ac0", 0.35)), (1, rgb("#2a5ac0", 0))]))
    c.fill()
    for k in (0.8, 0.55):
        c.save(); c.translate(w / 2, h / 2); c.scale(w / 2 * k, h / 2 * k)
        c.arc(0, 0, 1, 0, 2 * math.pi); c.restore()
        c.set_source_rgba(0.6, 0.9, 1, 0.7); c.set_line_width(2); c.stroke()


def _plane_text(i):
    def fn(c, w, h):
        rrect(c, 2, 2, w - 4, h - 4, 12)
        fill_stroke(c, hgrad(0, w, [(0, rgb("#0a1230", 0.2)), (0.5, rgb("#0a1230", 0.85)), (1, rgb("#0a1230", 0.2))]),
                    None)
        text(c, "%s  F-0%d" % (PLANE_NAMES[i], i + 1), w / 2, 22, 26, rgb("#ffd86a"), outline=INK, ow=4)
        text(c, PLANE_DESC[i], w / 2, 48, 17, (0.85, 0.93, 1, 1))
    return fn


def _emblem(i):
    def fn(c, w, h):
        acc = rgb(craft.PLAYERS[i]["acc"])
        poly(c, [(w / 2, 4), (w - 6, h * 0.3), (w - 14, h * 0.8), (w / 2, h - 4), (14, h * 0.8), (6, h * 0.3)])
        fill_stroke(c, vgrad(0, h, [(0, lighten(acc, 0.3)), (1, darken(acc, 0.4))]), INK, 3)
        c.save(); c.translate(w * 0.2, h * 0.18); craft.draw_craft(c, craft.PLAYERS[i], w * 0.6); c.restore()
    return fn


def _cover_top(c, w, h):
    c.set_source(vgrad(0, h, [(0, rgb("#0a1230", 0.95)), (1, rgb("#1a2a60", 0.7))]))
    c.rectangle(0, 0, w, h - 8); c.fill()
    c.set_source_rgba(*rgb("#5ac8ff")); c.set_line_width(2); c.move_to(0, h - 8); c.line_to(w, h - 8); c.stroke()


def _cover_bottom(c, w, h):
    c.set_source(vgrad(0, h, [(0, rgb("#1a2a60", 0.7)), (1, rgb("#0a1230", 0.95))]))
    poly(c, [(0, 20), (120, 0), (w - 120, 0), (w, 20), (w, h), (0, h)]); c.fill()
    c.set_source_rgba(*rgb("#5ac8ff")); c.set_line_width(2)
    c.move_to(0, 20); c.line_to(120, 1); c.line_to(w - 120, 1); c.line_to(w, 20); c.stroke()


def _cloud(c, w, h):
    for (x, y, r) in ((0.3, 0.6, 0.25), (0.5, 0.45, 0.3), (0.7, 0.6, 0.25)):
        glow(c, w * x, h * y, w * r, (1, 1, 1, 1), 0.5)


# ---------------------------------------------------------------- level select

STAGE_STEP = 120
STAGE_INNER = (440, 45 * STAGE_STEP + 100)


def stage_xy(i):
    """Inner-container point of stage i (0-based): a winding path upwards."""
    return (220 + 130 * math.sin(i * 0.75), 70 + i * STAGE_STEP)


def select(out):
    sh = Sheet(out, "Scene/layer_selectchkpits0")
    L = Layout(out, "Scene/layer_selectchkpits_1.ExportJson", "layer_selectchkpits", sh)
    r = L.root
    top1 = L.pane(r, "top1", (240, 760), (480, 80))
    top_bar(L, top1)
    L.button(top1, "return", (44, 760), 64, 56, "blue", icon="return")
    pw = L.button(top1, "power", (170, 760), 150, 44, "green", key="powerbtn")
    pw["normal"] = L.cell("power_face", 150, 44, _power_face(False))
    pw["pressed"] = L.cell("power_face_p", 150, 44, _power_face(True))
    pw["disabled"] = pw["normal"]
    L.digits(pw, "num01", (150, 760), "02", "100")
    L.digits(pw, "num02", (214, 760), "02", "100")
    gem_box(L, top1, (380, 760))
    top3 = L.pic(r, "top3", (240, 650), 460, 110, _info_box)
    L.text(top3, "name", (240, 680), "第1关", 24, GOLDT, width=400)
    atk, hard = [], []
    for i in range(5):
        atk.append(L.pic(top3, "atk%d" % (i + 1), (180 + i * 30, 645), 26, 26, lambda c, w, h: draw_icon(c, "sword", w / 2, h / 2, 24),
                         key="atkpip"))
        hard.append(L.pic(top3, "hard%d" % (i + 1), (180 + i * 30, 615), 26, 26, lambda c, w, h: draw_icon(c, "fire", w / 2, h / 2, 24),
                          key="hardpip"))
    mid = L.pic(r, "middle", (240, 372), 460, 430, _map_frame)
    sc = L.scroller(mid, "sctChkPits", (20, 167), (440, 410), STAGE_INNER)
    prev = None
    for i in range(45):
        x, y = stage_xy(i)
        boss = (i + 1) % 5 == 0
        style = "boss" if boss else "norm"
        cells = [L.cell("stage_%s_%s" % (style, s), 84, 84, _stage_node(boss, s)) for s in ("n", "p", "d")]
        b = L.button_cells(sc, "chkpits%d" % (i + 1), (x, y), (84, 84), *cells)
        L.digits(b, "num", (x, y - 4), "03", str(i + 1))
        if prev is not None:
            seg = math.hypot(x - prev[0], y - prev[1])
            a = min(0.4, 52.0 / seg)  # the four dots sit in the gap between the two buttons
            for k in range(4):
                t = a + (1 - 2 * a) * k / 3.0
                px, py = prev[0] + (x - prev[0]) * t, prev[1] + (y - prev[1]) * t
                L.pic(b, "open_0%d" % (k + 1), (px, py), 14, 14, _path_dot, key="pathdot", shown=False)
        prev = (x, y)
    b1 = L.pic(r, "bottom1", (82, 56), 150, 92, panel_fn("dark", None, 14))
    L.button(b1, "wipeUp", (82, 64), 130, 56, "teal", "扫荡")
    wt = L.pic(b1, "wipeUpTimes", (130, 96), 56, 30, _times_badge)
    L.digits(wt, "num", (142, 96), "05", "5")
    b2 = L.pane(r, "bottom2", (320, 56), (320, 100))
    L.button(b2, "battle", (282, 56), 180, 76, "orange", "出击", fs=32)
    L.button(b2, "strong", (430, 55), 80, 64, "purple", "强化")
    L.clip("start", 16, {**fade(L, mid, 10), **pop(L, top3, 14), **pop(L, b2, 16)})
    L.clip("dispear", 10, {top3["id"]: [key_(0, alpha=80, scale=[0.96, 0.96]), key_(10, alpha=255, scale=[1, 1])]})
    L.write()
    # the selection ring (also in its own sheet below)
    ring_cells(sh)
    sh.write()
    rs = Sheet(out, "Scene/com4_bluecirde0")
    ring_cells(rs)
    rs.write()
    g = Rig()
    g.bone("glow", "com4_glow_blue.png", z=-1)
    g.bone("ring", "com4_ring_blue.png")
    for nm, col in (("boss", "gold"), ("stage", "blue")):
        g.clip(nm, 60, True, {"ring": [key(0, cell="com4_ring_%s.png" % col, rot=0), key(60, rot=360)],
                              "glow": [key(0, cell="com4_glow_%s.png" % col, alpha=150, scale=(1, 1)),
                                       key(30, alpha=255, scale=(1.1, 1.1)), key(60, alpha=150, scale=(1, 1))]})
    g.write(out, "Scene/com4_bluecirde")
    scene(out, "selectchkpits", 10003, "Scene/layer_selectchkpits_1.ExportJson", STD_FX())


def ring_cells(sh):
    for col, hexc in (("blue", "#5ac8ff"), ("gold", "#ffd040")):
        def ring(c, w, h, hexc=hexc):
            k = rgb(hexc)
            c.set_line_width(5)
            for i in range(3):
                a = i * 2 * math.pi / 3
                c.arc(w / 2, h / 2, w / 2 - 6, a, a + 1.5)
                c.set_source_rgba(*k); c.stroke()
            c.arc(w / 2, h / 2, w / 2 - 14, 0, 2 * math.pi)
            c.set_source_rgba(k[0], k[1], k[2], 0.5); c.set_line_width(2); c.stroke()
        sh.draw("com4_ring_%s.png" % col, 112, 112, ring)
        sh.draw("com4_glow_%s.png" % col, 130, 130, lambda c, w, h, hexc=hexc: glow(c, w / 2, h / 2, w / 2, rgb(hexc), 0.45))


def _power_face(pressed):
    def fn(c, w, h):
        dy = 2 if pressed else 0
        rrect(c, 2, 2 + dy, w - 4, h - 6, (h - 6) / 2)
        fill_stroke(c, hgrad(0, w, [(0, rgb("#0a1230", 0.85)), (1, rgb("#1a2a60", 0.85))]), rgb("#8af05a"), 2)
        draw_icon(c, "power", 22, h / 2 + dy, 32)
        text(c, "/", 87, h / 2 + dy, 20, (1, 1, 1, 1))
    return fn


def _info_box(c, w, h):
    uiart.panel(c, w, h, "glass", None, 14)
    text(c, "火力", 150, h / 2 - 1, 18, (0.85, 0.92, 1, 1), align="right")
    text(c, "难度", 150, h / 2 + 29, 18, (0.85, 0.92, 1, 1), align="right")


def _map_frame(c, w, h):
    rrect(c, 3, 3, w - 6, h - 6, 18)
    fill_stroke(c, vgrad(0, h, [(0, rgb("#0e2a4a", 0.55)), (1, rgb("#0a1a30", 0.55))]), INK, 4)
    rrect(c, 8, 8, w - 16, h - 16, 14)
    c.set_source_rgba(*rgb("#5ac8ff")); c.set_line_width(2); c.stroke()


def _stage_node(boss, st):
    def fn(c, w, h):
        style = "grey" if st == "d" else ("red" if boss else "blue")
        uiart.round_button(c, w, h, style, None, "pressed" if st == "p" else "normal")
        if boss:
            draw_icon(c, "skull" if st != "d" else "lock", w / 2, 14, 20)
    return fn


def _path_dot(c, w, h):
    c.arc(w / 2, h / 2, w / 2 - 2, 0, 2 * math.pi)
    fill_stroke(c, rgb("#ffd86a"), INK, 2)


def _times_badge(c, w, h):
    rrect(c, 1, 1, w - 2, h - 2, h / 2 - 1)
    fill_stroke(c, rgb("#a01a1a"), (1, 1, 1, 1), 2)
    text(c, "次", 16, h / 2, 15, (1, 1, 1, 1))


# ---------------------------------------------------------------- upgrades

LINES = [("atk", "主炮火力", "sword"), ("energy", "能量储备", "energy"), ("eruption", "爆发时长", "fire"),
         ("blast", "爆破威力", "blast"), ("friend", "僚机火力", "planeHelp"), ("gem", "宝石加成", "gem"),
         ("palenHelp", "援助时长", "planeHelp")]
LINE_PICS = ["atkImage", "energyImage", "eruptionImage", "blastImage", "friendImage", "gemImage", "planeHelpImage"]


def strong(out):
    sh = Sheet(out, "Scene/layer_strong0")
    L = Layout(out, "Scene/layer_strong_1.ExportJson", "layer_strong", sh)
    r = L.root
    L.pic(r, "backGround", (240, 400), 480, 800, dim_fn(0.8), touch=True)
    L.pic(r, "title", (206, 764), 200, 50, title_plate("战机强化"), key="title")
    L.button(r, "return", (44, 764), 64, 56, "blue", icon="return")
    gem_box(L, r, (380, 764))
    top = L.pic(r, "top", (240, 650), 460, 150, panel_fn("glass", None, 16))
    for i, nm in enumerate(LINE_PICS):
        L.pic(top, nm, (100, 650), 120, 120, _line_pic(LINES[i][2]), shown=(i == 0))
    tb = L.pic(r, "topBackround", (300, 650), 250, 120, _cost_box)
    L.digits(tb, "num", (350, 686), "02", "0")
    L.pic(tb, "gem", (300, 686), 30, 30, lambda c, w, h: draw_icon(c, "gem", w / 2, h / 2, 28), key="costgem")
    L.text(tb, "text_next", (300, 630), "下一级：攻击力 +10%", 18, (200, 230, 255), width=240)
    bot = L.pic(r, "bottom", (240, 318), 464, 500, panel_fn("navy", None, 16))
    for i, (nm, label, icon) in enumerate(LINES):
        y = 528 - i * 70
        cells = [L.cell("line_%s_%s" % (nm, s), 440, 64, _line_row(label, icon, s)) for s in ("n", "p")]
        lb = L.button_cells(bot, nm + "Lv", (240, y), (440, 64), cells[0], cells[1], cells[0])
        L.pic(lb, "lvGround", (230, y - 12), 176, 18, _pip_track, key="piptrack")
        for k in range(10):
            L.pic(lb, "Lv%02d" % (k + 1), (150 + k * 17.6, y - 12), 14, 14, _pip, key="pip", shown=(k < 1))
        L.button(lb, "LvUpBt", (400, y), LVUP_BT[0], LVUP_BT[1], "orange", "升级", key="lvup")
        L.pic(lb, "prompt", (446, y + 20), 22, 22, _red_dot_mark, key="affordable")
    L.clip("start", 14, {**pop(L, bot, 14), **pop(L, top, 12)})
    L.clip("show", 10, {tb["id"]: [key_(0, alpha=60, scale=[0.9, 0.9]), key_(10, alpha=255, scale=[1, 1])]})
    L.write()
    sh.write()
    scene(out, "strong", 10004, "Scene/layer_strong_1.ExportJson")


def _line_pic(icon):
    def fn(c, w, h):
        glow(c, w / 2, h / 2, w / 2, rgb("#ffd040"), 0.35)
        c.arc(w / 2, h / 2, w * 0.4, 0, 2 * math.pi)
        fill_stroke(c, rgrad(w / 2, h * 0.4, 0, w * 0.4, [(0, rgb("#3a6ad0")), (1, rgb("#0e1a40"))]), rgb("#ffd86a"), 3)
        draw_icon(c, icon, w / 2, h / 2, w * 0.55)
    return fn


def _cost_box(c, w, h):
    text(c, "升级费用", 20, 24, 18, (0.85, 0.92, 1, 1), align="left")


def _line_row(label, icon, st):
    def fn(c, w, h):
        dy = 2 if st == "p" else 0
        rrect(c, 2, 2 + dy, w - 4, h - 6, 12)
        fill_stroke(c, hgrad(0, w, [(0, rgb("#2a4a9a" if st == "n" else "#1e3a80")), (1, rgb("#142a60"))]), rgb("#7ad8ff"), 2)
        c.arc(34, h / 2 + dy, 24, 0, 2 * math.pi)
        fill_stroke(c, rgb("#0e1a40"), rgb("#ffd86a"), 2)
        draw_icon(c, icon, 34, h / 2 + dy, 34)
        text(c, label, 68, h * 0.34 + dy, 20, (1, 1, 1, 1), align="left", outline=INK, ow=3)
    return fn


def _pip_track(c, w, h):
    rrect(c, 0, 0, w, h, h / 2)
    fill_stroke(c, rgb("#0a1020", 0.9), rgb("#3a5a9a"), 1.5)


def _pip(c, w, h):
    poly(c, [(w / 2, 1), (w - 1, h / 2), (w / 2, h - 1), (1, h / 2)])
    fill_stroke(c, vgrad(0, h, [(0, rgb("#fff07a")), (1, rgb("#ff9a1a"))]), INK, 1.2)


def _red_dot_mark(c, w, h):
    c.arc(w / 2, h / 2, w / 2 - 2, 0, 2 * math.pi)
    fill_stroke(c, rgb("#ff3030"), (1, 1, 1, 1), 2)
    text(c, "!", w / 2, h / 2, 15, (1, 1, 1, 1))


# ---------------------------------------------------------------- daily missions

def mission(out):
    sh, L, r = _dimmed_screen(out, "layer_mission", 0.82)
    back_and_gem(L, r, 764)
    L.pic(r, "title", (206, 764), 190, 50, title_plate("每日任务"), key="title")
    rn = L.pic(r, "refreshNum", (240, 700), 260, 40, _refresh_plate)
    L.digits(rn, "num", (320, 700), "02", "3")
    mid = L.pic(r, "middle", (240, 370), 464, 600, panel_fn("navy", None, 16))
    for k in range(5):
        y = 610 - k * 112
        row = L.pic(mid, "mission0%d" % (k + 1), (240, y), 440, 104, _row_art)
        slot = L.pic(row, "bkGndSmall", (62, y + 9), 70, 70, slot_fn(), key="slot70")
        L.digits(row, "rewardNum", (62, y - 37), "05", "500")
        L.text(row, "text", (230, y + 22), "消灭敌机100架", 19, WHITE, width=200)
        L.text(row, "progress", (230, y - 14), "(0/100)", 18, (150, 255, 120), width=200)
        L.button(row, "get", (400, y + 22), GET_BT[0], GET_BT[1], "green", "领取", key="getbtn")
        L.button(row, "refresh", (400, y - 26), GET_BT[0], GET_BT[1], "blue", "刷新", icon="refresh", key="refbtn")
        L.pic(row, "recevied", (400, y), 100, 60, _stamp("已领取"), key="stamp", shown=False)
    L.clip("start", 14, pop(L, mid, 14))
    L.write()
    sh.write()
    scene(out, "mission", 10003, "Scene/layer_mission_1.ExportJson")


def _refresh_plate(c, w, h):
    rrect(c, 2, 2, w - 4, h - 4, h / 2 - 2)
    fill_stroke(c, rgb("#0a1230", 0.85), rgb("#5ac8ff"), 2)
    text(c, "今日剩余刷新次数", 18, h / 2, 18, (0.85, 0.92, 1, 1), align="left")


def _row_art(c, w, h):
    rrect(c, 2, 2, w - 4, h - 4, 14)
    fill_stroke(c, hgrad(0, w, [(0, rgb("#2a4a9a", 0.95)), (1, rgb("#142a60", 0.95))]), rgb("#7ad8ff"), 2)


def _stamp(label):
    def fn(c, w, h):
        c.save(); c.translate(w / 2, h / 2); c.rotate(-0.2)
        rrect(c, -w / 2 + 6, -h / 2 + 8, w - 12, h - 16, 8)
        c.set_source_rgba(0.9, 0.15, 0.15, 0.9); c.set_line_width(4); c.stroke()
        text(c, label, 0, 0, 22, (0.95, 0.2, 0.2, 1))
        c.restore()
    return fn


# ---------------------------------------------------------------- achievements

def achievement(out):
    sh, L, r = _dimmed_screen(out, "layer_achievement", 0.85)
    back_and_gem(L, r, 770)
    L.pic(r, "title", (206, 770), 150, 48, title_plate("成就"), key="title")
    L.scroller(r, "show", (20, 20), (440, 728), (440, 728))
    L.clip("start", 12, fade(L, r["kids"][0], 12, 255))
    L.write()
    # the row layout
    E = Layout(out, "Scene/layer_achievementEle_1.ExportJson", "layer_achievementEle", sh, size=(440, 120))
    el = E.pic(E.root, "element", (220, 60), 432, 112, _row_art, key="achrow")
    E.pic(el, "Icon", (56, 60), 80, 80, _ach_icon(0, True), key="achicon")
    E.text(el, "text", (222, 80), "累计消灭敌机1000架", 18, WHITE, width=186)
    E.text(el, "progress", (222, 50), "(0/1000)", 17, (150, 255, 120), width=186)
    E.pic(el, "rewardIcon", (136, 28), 36, 36, lambda c, w, h: draw_icon(c, "gem", w / 2, h / 2, 32), key="rewicon")
    E.digits(el, "rewardNum", (186, 28), "05", "1000")
    E.button(el, "receive", (370, 60), GET_BT[0], GET_BT[1], "green", "领取", key="getbtn")
    E.pic(el, "received", (370, 60), 100, 60, _stamp("已领取"), key="stamp", shown=False)
    E.write()
    for i in range(9):
        sh.draw("ly_achievement_image%02d.png" % (i + 1), 80, 80, _ach_icon(i, True))
        sh.draw("ly_achievement_image%02d_02.png" % (i + 1), 80, 80, _ach_icon(i, False))
    sh.write()
    scene(out, "achievement", 10003, "Scene/layer_achievement_1.ExportJson")


ACH_ICONS = ["sword", "skull", "gem", "star", "blast", "energy", "planeHelp", "trophy", "strong"]


def _ach_icon(i, done):
    def fn(c, w, h):
        c.arc(w / 2, h / 2, w / 2 - 3, 0, 2 * math.pi)
        if done:
            fill_stroke(c, rgrad(w / 2, h * 0.4, 0, w / 2, [(0, rgb("#ffe07a")), (1, rgb("#c07a10"))]), INK, 3)
        else:
            fill_stroke(c, rgrad(w / 2, h * 0.4, 0, w / 2, [(0, rgb("#8a8a9a")), (1, rgb("#3a3a4a"))]), INK, 3)
        draw_icon(c, ACH_ICONS[i], w / 2, h / 2, w * 0.55)
        if not done:
            c.arc(w / 2, h / 2, w / 2 - 3, 0, 2 * math.pi)
            c.set_source_rgba(0.2, 0.2, 0.25, 0.45); c.fill()
    return fn


# ---------------------------------------------------------------- daily login

def daily(out, content):
    sh, L, r = _dimmed_screen(out, "layer_daily", 0.7)
    rows = {}
    for row in read_csv(content, "daily.csv"):
        rows[row.get("day", "")] = row
    pr = L.pic(r, "prompt", (240, 410), 420, 640, _daily_panel(rows.get("7")))
    for d in range(6):
        x = 240 + (d % 3 - 1) * 128
        y = 410 + 150 - (d // 3) * 150
        row = rows.get(str(d + 1))
        L.pic(pr, "spr%d" % (d + 1), (x, y), 112, 136, _day_card(d + 1, row))
    L.pic(pr, "sct", (112, 560), 120, 144, _marker)
    L.button(pr, "recevie", (240, 135), 200, 64, "orange", "领取奖励")
    L.button(pr, "close", (426, 716), 52, 52, "red", icon="close", round_=True, shown=False)
    L.clip("start", 14, pop(L, pr, 14))
    L.write()
    sh.write()
    scene(out, "daily", 10003, "Scene/layer_daily_1.ExportJson",
          [(10004, FX_IDLE, 0, True, True, (240, 400), 1, 1), (10005, FX_IDLE, 2, True, True, (240, 400), 1, 1)])


def _daily_panel(day7):
    def fn(c, w, h):
        uiart.panel(c, w, h, "navy", "每日登录奖励")
        text(c, "连续登录，奖励越来越丰厚！", w / 2, 62, 18, (0.85, 0.92, 1, 1))
        # the day-7 slot, centred at (-2, -176) from the panel centre
        cx, cy = w / 2 - 2, h / 2 + 176
        rrect(c, cx - 190, cy - 56, 380, 112, 16)
        fill_stroke(c, rgrad(cx, cy, 0, 200, [(0, rgb("#ffe07a", 0.9)), (1, rgb("#b06a10", 0.9))]), INK, 3)
        text(c, "第7天  豪华大礼", cx, cy - 30, 22, (1, 1, 1, 1), outline=INK, ow=4)
        draw_icon(c, "gem", cx - 150, cy + 10, 44)
        draw_icon(c, "life", cx + 150, cy + 10, 40)
        if day7:
            text(c, _reward_words(day7), cx, cy + 18, 20, (1, 0.95, 0.55, 1), outline=INK, ow=3)
    return fn


def _reward_words(row):
    names = {"gem": "宝石", "life": "生命", "bomb": "爆破", "help": "援助", "energy": "能量"}
    out = []
    for t, n in (("type1", "num1"), ("type2", "num2")):
        if row.get(t) and row.get(n, "0") not in ("", "0"):
            out.append("%sX%s" % (names.get(row[t], row[t]), row[n]))
    return " ".join(out)


def _day_card(d, row):
    def fn(c, w, h):
        rrect(c, 3, 3, w - 6, h - 6, 12)
        fill_stroke(c, vgrad(0, h, [(0, rgb("#3a6ad0")), (1, rgb("#142a70"))]), INK, 3)
        rrect(c, 3, 3, w - 6, 30, 12)
        c.set_source_rgba(*rgb("#ffb03a")); c.fill()
        text(c, "第%d天" % d, w / 2, 19, 18, (1, 1, 1, 1), outline=INK, ow=3)
        # Every reward of the day with its amount: the gems large with their number below, a second
        # reward beside them with its own "X n" (days 2 and 5 differ by that number).
        second = bool(row and row.get("type2") and row.get("num2", "0") not in ("", "0"))
        draw_icon(c, "gem", w / 2 - (20 if second else 0), h * 0.52, 44)
        if second:
            draw_icon(c, KIND_ICON.get(row["type2"], "gem"), w / 2 + 26, h * 0.47, 30)
            text(c, "X%s" % row["num2"], w / 2 + 28, h * 0.47 + 25, 16, (1, 1, 1, 1), outline=INK, ow=3)
        if row:
            text(c, row.get("num1", ""), w / 2 - (20 if second else 0), h - 18, 18, (1, 0.95, 0.5, 1),
                 outline=INK, ow=3)
    return fn


def _marker(c, w, h):
    rrect(c, 4, 4, w - 8, h - 8, 14)
    c.set_source_rgba(1, 0.9, 0.3, 0.35); c.set_line_width(9); c.stroke_preserve()
    c.set_source_rgba(1, 0.95, 0.5, 1); c.set_line_width(3.5); c.stroke()


# ---------------------------------------------------------------- lottery

def ring_positions():
    """The 14 wheel slots in id order, clockwise from the top left (middle-panel offsets)."""
    p = [(-168 + 84 * i, 126) for i in range(5)] + [(168, 42), (168, -42)] + \
        [(168 - 84 * i, -126) for i in range(5)] + [(-168, -42), (-168, 42)]
    return p


def lottery(out, content):
    prizes = {int(r["id"]): r for r in read_csv(content, "lottery.csv") if (r.get("id") or "").isdigit()}
    sh = Sheet(out, "Scene/layer_randRwd0")
    L = Layout(out, "Scene/layer_randRwd_1.ExportJson", "layer_randRwd", sh)
    r = L.root
    L.pic(r, "bkground", (240, 400), 480, 800, dim_fn(0.85), touch=True)
    t1 = L.pane(r, "top1", (240, 760), (480, 80))
    top_bar(L, t1, 760)
    L.button(t1, "return", (44, 760), 64, 56, "blue", icon="return")
    gem_box(L, t1, (380, 760))
    L.pic(t1, "title", (206, 760), 190, 48, title_plate("幸运转盘"), key="title")
    cx, cy = 240, 440
    mid = L.pic(r, "middle", (cx, cy), 460, 380, panel_fn("plum", None, 18))
    show = L.pane(mid, "show", (cx, cy + 30), (226, 100), color=(10, 8, 30), alpha=200, clip=True)
    for i, y in enumerate((87, 52, 17, -18)):
        L.text(show, "text%d" % (i + 1), (cx - 113 + 113, cy + 30 - 50 + y), "", 16, (255, 240, 160), width=220)
    L.pic(mid, "sct", (cx, cy), 84, 84, lambda c, w, h: effects._wheel_marker(c, w, h), key="sct", shown=False)
    for i, (dx, dy) in enumerate(ring_positions()):
        pz = prizes.get(i + 1)
        if pz:
            kind = KIND_ICON.get(pz.get("kind", "gem"), "gem")
            amount = _int(pz.get("amount"))
        else:
            kind, amount = ["gem", "life", "blast", "planeHelp", "energy"][i % 5], None
        jack = i == 0
        label = "大奖" if jack else ("谢谢参与" if kind == "skull" else None)
        L.pic(mid, "element_%02d" % (i + 1), (cx + dx, cy + dy), 80, 80,
              prize_fn(kind, amount if amount else None, jack, label), key="prize%d" % (i + 1))
    fr = L.button(mid, "reward_free", (cx, cy - 56), 150, 44, "green", "免费抽奖")
    L.digits(fr, "num", (cx + 62, cy - 44), "05", "1")
    bot = L.pic(r, "bottom", (240, 150), 460, 130, panel_fn("dark", None, 16))
    L.button(bot, "reward_1", (128, 150), 190, 76, "orange", "抽一次", fs=24)
    L.button(bot, "reward_10", (352, 150), 190, 76, "purple", "抽十次", fs=24)
    L.pic(bot, "price1", (128, 98), 180, 24, _price_tag(5000), key="p1")
    L.pic(bot, "price10", (352, 98), 180, 24, _price_tag(40000), key="p10")
    L.clip("start", 14, {**pop(L, mid, 14), **pop(L, bot, 14)})
    L.write()
    sh.write()
    scene(out, "randRwd", 10004, "Scene/layer_randRwd_1.ExportJson",
          [(10007, FX_OPEN, 0, False, True, (240, 400), 1, 1), (10005, FX_IDLE, 2, True, False, (240, 400), 1, 1),
           (10006, FX_IDLE, 0, True, False, (240, 400), 1, 1), (10008, FX_IDLE, 1, True, True, (240, 440), 1, 1),
           (10009, "ui_wheel_marker", 0, True, True, (cx + ring_positions()[0][0], cy + ring_positions()[0][1]), 2, 1)])
    # the ten-draw result panel
    sh = Sheet(out, "Scene/layer_randRwdPromptPay0")
    L = Layout(out, "Scene/layer_randRwdPromptPay_1.ExportJson", "layer_randRwdPromptPay", sh)
    r = L.root
    L.pic(r, "bakcground", (240, 400), 480, 800, dim_fn(0.5), touch=True)
    mid = L.pic(r, "middle", (240, 400), 440, 600, panel_fn("plum", "抽奖结果"))
    for i in range(12):
        x = 240 + (i % 4 - 1.5) * 96
        y = 520 - (i // 4) * 96
        L.pic(mid, "bkGndSmall%02d" % (i + 1), (x, y), 88, 88, slot_fn(), key="slot88")
    L.pic(mid, "legend", (240, 210), 360, 26, lambda c, w, h: text(c, "奖池一览", w / 2, h / 2, 16, (0.85, 0.9, 1, 1)),
          key="legend")
    for i in range(14):
        pz = prizes.get(i + 1)
        kind = KIND_ICON.get(pz.get("kind", "gem"), "gem") if pz else ["gem", "life", "blast", "planeHelp", "energy"][i % 5]
        amount = _int(pz.get("amount")) if pz else None
        x = 240 + (i % 7 - 3) * 44
        y = 176 - (i // 7) * 40
        L.pic(mid, "element%02d" % (i + 1), (x, y), 80, 80, prize_fn(kind, amount or None, i == 0,
                                                                   "大奖" if i == 0 else ("谢谢参与" if kind == "skull" else None)),
              key="prize%d" % (i + 1), scale=[0.45, 0.45])
    L.button(mid, "ok", (240, 256), 180, 60, "green", "确定")
    _finish_prompt(out, L, sh, mid, "randRwdPromptPay", "layer_randRwdPromptPay")


def _int(v):
    try:
        return int(str(v).strip())
    except (TypeError, ValueError):
        return 0


def _price_tag(p):
    def fn(c, w, h):
        draw_icon(c, "gem", w / 2 - 30, h / 2, 22)
        text(c, str(p), w / 2 - 16, h / 2, 17, (1, 0.95, 0.5, 1), align="left", outline=INK, ow=3)
    return fn


# ---------------------------------------------------------------- endless start (common sheets only)

def endless(out):
    sh = Sheet(out, "Common/Com_003")
    L = Layout(out, "Scene/layer_endless_1.ExportJson", "layer_endless", sh)
    r = L.root
    top = _top_bar(L, r)
    L.pic(r, "title", (240, 660), 300, 64, title_plate("无尽模式"), key="title")
    mid = L.pic(r, "middle", (240, 420), 440, 360, _endless_panel)
    for i, (nm, icon, label, price) in enumerate((("life", "life", "生命X1", 10000), ("planeHelp", "planeHelp", "援助X3", 22500),
                                                  ("blast", "blast", "爆破X5", 50000), ("energy", "energy", "能量X5", 25000))):
        item_button(L, mid, nm, (240 + (i % 2 * 2 - 1) * 100, 430 - (i // 2) * 110), icon, label, price)
    L.digits(mid, "bestScore", (290, 503), "02", "0")  # the best endless score, after the panel's caption
    bot = L.pic(r, "bottom", (240, 110), 460, 130, panel_fn("dark", None, 16))
    L.button(bot, "strong", (120, 110), 150, 70, "purple", "强化")
    L.button(bot, "battle", (320, 110), 220, 84, "orange", "开始挑战", fs=28)
    L.clip("start", 14, {**pop(L, mid, 14), **pop(L, bot, 14)})
    L.write()
    sh.write()
    scene(out, "endless", 10003, "Scene/layer_endless_1.ExportJson",
          [(10006, FX_OPEN, 0, True, True, (240, 400), 1, 1), (10004, FX_IDLE, 2, True, False, (240, 400), 1, 1),
           (10005, FX_IDLE, 0, True, False, (240, 400), 1, 1)])


def _top_bar(L, r):
    """A full screen's top bar: the way back and the gem count."""
    top = L.pic(r, "top", (240, 760), 480, 80, _top_bar_common)
    L.button(top, "return", (44, 760), 64, 56, "blue", icon="return")
    gem_box(L, top, (380, 760))
    return top


def _top_bar_common(c, w, h):
    from .ui import _top_bar_art
    _top_bar_art(c, w, h)


def _endless_panel(c, w, h):
    uiart.panel(c, w, h, "navy", "战前补给")
    text(c, "敌人无穷无尽，坚持得越久得分越高！", w / 2, 62, 17, (0.85, 0.92, 1, 1))
    text(c, "最高分", w / 2 - 30, 97, 18, (1, 0.95, 0.5, 1), align="right", outline=INK, ow=3)


# ---------------------------------------------------------------- challenge ladder

def match(out):
    sh = Sheet(out, "Scene/layer_match0")
    L = Layout(out, "Scene/layer_match_1.ExportJson", "layer_match", sh)
    r = L.root
    top = _top_bar(L, r)
    L.pic(r, "title", (240, 676), 300, 60, title_plate("挑战排行"), key="title")
    mid = L.pic(r, "middle", (240, 400), 450, 480, panel_fn("navy", None, 16))
    L.pic(mid, "lightGround", (240, 560), 430, 74, _light_row)
    for k in range(6):
        y = 590 - k * 76
        row = L.pic(mid, "ranking%02d" % (k + 1), (240, y), 420, 68, _rank_row)
        L.digits(row, "num", (74, y), "02", str(k + 1))
        L.text(row, "nameTile", (196, y + 12), "飞行员", 19, WHITE, width=150)
        L.digits(row, "score", (196, y - 14), "05", "0")
        bd = L.pic(row, "badge", (380, y), 52, 52, _badge(False), key="badge_lo")
        L.digits(bd, "num", (380, y - 2), "05", "1")
    for i, nm in enumerate(("1st", "2nd", "3rd")):
        L.pic(mid, nm, (74, 590 - i * 76), 50, 50, _medal(i))
    bot = L.pic(r, "bottom", (240, 90), 460, 130, panel_fn("dark", None, 16))
    L.button(bot, "strong", (120, 90), 150, 70, "purple", "强化")
    L.button(bot, "battle", (320, 90), 220, 84, "orange", "开始挑战", fs=28)
    L.clip("start", 14, {**pop(L, mid, 14), **pop(L, bot, 14)})
    L.write()
    sh.draw("match_badge_lo.png", 52, 52, _badge(False))
    sh.draw("match_badge_hi.png", 52, 52, _badge(True))
    sh.write()
    scene(out, "match", 10003, "Scene/layer_match_1.ExportJson", STD_FX())


def _light_row(c, w, h):
    rrect(c, 2, 2, w - 4, h - 4, 14)
    c.set_source_rgba(1, 0.85, 0.3, 0.35); c.fill_preserve()
    c.set_source_rgba(1, 0.9, 0.4, 1); c.set_line_width(3); c.stroke()


def _rank_row(c, w, h):
    rrect(c, 2, 2, w - 4, h - 4, 12)
    fill_stroke(c, hgrad(0, w, [(0, rgb("#2a4a9a", 0.92)), (1, rgb("#142a60", 0.92))]), rgb("#7ad8ff"), 1.5)


def _badge(hi):
    def fn(c, w, h):
        k = rgb("#ffd040" if hi else "#5ac8ff")
        poly(c, [(w / 2, 2), (w - 4, h * 0.3), (w - 8, h * 0.8), (w / 2, h - 2), (8, h * 0.8), (4, h * 0.3)])
        fill_stroke(c, vgrad(0, h, [(0, lighten(k, 0.3)), (1, darken(k, 0.4))]), INK, 2.5)
    return fn


def _medal(i):
    def fn(c, w, h):
        k = rgb(["#ffd040", "#d0d8e0", "#d08a4a"][i])
        c.arc(w / 2, h / 2, w / 2 - 3, 0, 2 * math.pi)
        fill_stroke(c, rgrad(w / 2, h * 0.4, 0, w / 2, [(0, lighten(k, 0.5)), (1, darken(k, 0.3))]), INK, 2.5)
        text(c, str(i + 1), w / 2, h / 2, 26, (1, 1, 1, 1), outline=INK, ow=4)
    return fn


# ---------------------------------------------------------------- challenge name entry

def name_input(out):
    sh, L, r = _dimmed_screen(out, "layer_input", 0.7)
    mid = L.pic(r, "middle", (240, 420), 8, 8, blank, key="blank")
    pk = L.pic(mid, "pkName", (240, 420), 420, 280, _name_panel)
    L.entry(pk, "input", (240, 430), (320, 54), "请输入名字", 24)
    L.pic(pk, "inputBg", (240, 430), 330, 60, _entry_bg)
    L.button(pk, "receive", (240, 330), 180, 60, "green", "确定")
    L.button(pk, "close", (430, 560), 52, 52, "red", icon="close", round_=True)
    L.clip("start", 14, pop(L, pk, 14))
    L.write()
    sh.write()
    scene(out, "input", 10003, "Scene/layer_input_1.ExportJson", [(10004, FX_IDLE, 0, True, True, (240, 400), 1, 1)])


def _name_panel(c, w, h):
    uiart.panel(c, w, h, "navy", "挑战者登记")
    text(c, "输入你的飞行员代号（1-6个汉字）", w / 2, 66, 17, (0.85, 0.92, 1, 1))


def _entry_bg(c, w, h):
    rrect(c, 2, 2, w - 4, h - 4, 10)
    c.set_source_rgba(1, 1, 1, 0.0); c.fill_preserve()
    c.set_source_rgba(*rgb("#7ad8ff")); c.set_line_width(2.5); c.stroke()


# ---------------------------------------------------------------- wipe-up result

def sweeping(out):
    sh, L, r = _dimmed_screen(out, "layer_sweeping", 0.7)
    mid = L.pic(r, "middle", (240, 420), 440, 500, panel_fn("navy", "扫荡结果"))
    slots = []
    for i in range(12):
        x = 240 + (i % 4 - 1.5) * 96
        y = 560 - (i // 4) * 96
        slots.append((x, y))
        L.pic(mid, "bkGndSmall%02d" % (i + 1), (x, y), 88, 88, slot_fn(), key="slot88")
    for i, icon in enumerate(("blast", "energy", "planeHelp", "life", "gem")):
        e = L.pic(mid, "element%02d" % (i + 1), slots[i], 80, 80, prize_fn(icon), key="sw_%s" % icon)
        L.digits(e, "num", (slots[i][0], slots[i][1] - 28), "05", "1")
    L.button(mid, "ok", (240, 236), 180, 60, "green", "确定")
    _finish_prompt(out, L, sh, mid, "sweeping", "layer_sweeping")


# ---------------------------------------------------------------- help

HELP_PAGES = {
    "setting": ["音乐开关：在开始界面和暂停", "界面点击音符按钮切换。", "", "操作：按住屏幕拖动战机，",
                "战机自动射击。"],
    "introduce": ["能量：火力立即升级一级。", "援助：召唤僚机编队和护盾。", "爆破：清除全屏子弹并伤害敌人。",
                  "宝石：强化战机、解锁新战机。", "体力：每关消耗5点，每6分钟", "恢复1点。"],
    "about": ["天穹霹雳  SKYBOLT", "", "一款竖版飞行射击游戏。", "四架战机、四十五个关卡、", "无尽模式与挑战排行。",
              "", "祝你飞行愉快！"],
}


def help_screen(out):
    sh, L, r = _dimmed_screen(out, "layer_help", 0.7)
    mid = L.pic(r, "middle", (240, 410), 440, 580, panel_fn("navy", "帮助"))
    for i, (nm, label) in enumerate((("settingBt", "设置"), ("introduceBt", "玩法"), ("aboutBt", "关于"))):
        L.button(mid, nm, (110 + i * 130, 610), 120, 52, "blue", label)
    for nm, lines in HELP_PAGES.items():
        L.pic(mid, nm, (240, 390), 400, 360, _help_page(lines), shown=(nm == "introduce"))
    L.button(mid, "close", (430, 680), 52, 52, "red", icon="close", round_=True)
    L.clip("start", 14, pop(L, mid, 14))
    L.write()
    sh.write()
    scene(out, "help", 10003, "Scene/layer_help_1.ExportJson", [(10004, FX_IDLE, 0, True, True, (240, 400), 1, 1)])


def _help_page(lines):
    def fn(c, w, h):
        rrect(c, 2, 2, w - 4, h - 4, 12)
        fill_stroke(c, rgb("#0a1230", 0.8), rgb("#3a6ab0"), 1.5)
        for j, l in enumerate(lines):
            text(c, l, 24, 36 + j * 44, 20, (0.92, 0.96, 1, 1), align="left")
    return fn


def build(out, content=None):
    cover(out)
    select(out)
    strong(out)
    mission(out)
    achievement(out)
    daily(out, content)
    lottery(out, content)
    endless(out)
    match(out)
    name_input(out)
    sweeping(out)
    help_screen(out)
