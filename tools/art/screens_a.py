"""Start screen, battle HUD, results, pause, goods prompt and the tutorial overlay."""
import math

from .common import Sheet, Rig, key, rgb, rrect, poly, fill_stroke, vgrad, hgrad, rgrad, glow, text, lighten, darken
from .layout import Layout, scene
from .ui import (panel_fn, dim_fn, blank, gem_box, top_bar, title_plate, offer_fn, slot_fn, WHITE, GOLDT, FX_OPEN,
                 FX_IDLE, PLANE_NAMES, PLANE_COST)
from .uiart import draw_icon, INK, craft_icon
from . import craft, fx, uiart


def pop(L, ctl, n=14):
    return {ctl["id"]: [key_(0, scale=[0.6, 0.6], alpha=0), key_(n * 0.7, scale=[1.06, 1.06], alpha=255),
                  key_(n, scale=[1, 1], alpha=255)]}


def fade(L, ctl, n=12, a=255):
    return {ctl["id"]: [key_(0, alpha=0), key_(n, alpha=a)]}


def key_(f, **kw):
    d = {"f": int(round(f))}
    d.update(kw)
    return d


# ---------------------------------------------------------------- start screen

def logo(out):
    sh = Sheet(out, "Scene/layer_logo0")
    L = Layout(out, "Scene/layer_logo_1.ExportJson", "layer_logo", sh, root_touch=True)
    r = L.root

    def bg(c, w, h):
        c.set_source(vgrad(0, h, [(0, rgb("#0a1a4a")), (0.55, rgb("#3a6ad0")), (1, rgb("#f0a060"))]))
        c.paint()
        for i in range(7):
            y = h * 0.62 + i * 40
            c.set_source(rgrad(80 + i * 70, y, 0, 120, [(0, (1, 0.9, 0.85, 0.45)), (1, (1, 0.9, 0.85, 0))]))
            c.arc(80 + i * 70 % w, y, 120, 0, 2 * math.pi)
            c.fill()
        c.save()
        c.translate(w / 2 - 120, h * 0.58 - 120)
        c.translate(120, 120); c.rotate(-0.25); c.translate(-120, -120)
        craft.draw_craft(c, craft.PLAYERS[0], 240)
        c.restore()
        for (x, y, s, i) in ((80, 450, 80, 1), (405, 500, 76, 2), (330, 380, 56, 3)):
            c.save(); c.translate(x - s / 2, y - s / 2); craft.draw_craft(c, craft.PLAYERS[i], s); c.restore()
    L.pic(r, "bg", (240, 400), 480, 800, bg, touch=False)
    L.button(r, "music", (430, 50), 64, 64, "blue", icon="music", round_=True)
    L.button(r, "unmusic", (430, 50), 64, 64, "grey", icon="unmusic", round_=True, shown=False)
    L.button(r, "help", (50, 50), 64, 64, "blue", icon="help", round_=True)
    L.button(r, "moreGame", (240, 50), 160, 56, "purple", "更多游戏")
    L.write()

    # title armature: intro drops the title in, the idle loop blinks "tap to start"
    def title(c, w, h):
        c.save()
        c.translate(w / 2, h / 2)
        c.scale(1, h / w)
        glow(c, 0, 0, w / 2 - 2, rgb("#7fd8ff"), 0.35)
        c.restore()
        text(c, "SKYBOLT", w / 2, h * 0.38, 78, vgrad(0, h * 0.6, [(0, rgb("#ffffff")), (1, rgb("#6ad0ff"))]),
             outline=rgb("#0a1a4a"), ow=9)
        text(c, "天穹霹雳", w / 2, h * 0.8, 40, vgrad(h * 0.6, h, [(0, rgb("#fff6a0")), (1, rgb("#ff9a1a"))]),
             outline=rgb("#5a1a08"), ow=7)
    sh.draw("logo_title.png", 440, 190, title)
    sh.draw("logo_tap.png", 300, 44, lambda c, w, h: text(c, "点击屏幕开始游戏", w / 2, h / 2, 28, (1, 1, 1, 1),
                                                            outline=INK, ow=5))
    sh.draw("logo_flash.png", 200, 200, lambda c, w, h: fx.flash(c, w, h, "#ffffff"))
    sh.write()
    g = Rig()
    g.bone("title", "logo_title.png", pos=(0, 180))
    g.bone("flash", "logo_flash.png", pos=(0, 180), z=1, shown=False)
    g.bone("tap", "logo_tap.png", pos=(0, -220), shown=False)
    g.clip("intro", 90, False, {"title": [key(0, scale=(2.4, 2.4), alpha=0), key(24, scale=(0.95, 0.95), alpha=255),
                                          key(32, scale=(1, 1)), key(90, scale=(1, 1))],
                                "flash": [key(0, shown=False), key(22, shown=True, scale=(1, 1), alpha=255),
                                          key(40, scale=(3, 3), alpha=0), key(41, shown=False)]})
    g.clip("idle", 80, True, {"title": [key(0, scale=(1, 1)), key(40, scale=(1.03, 1.03)), key(80, scale=(1, 1))],
                              "tap": [key(0, shown=True, alpha=255), key(40, alpha=60), key(80, alpha=255)]})
    g.write(out, "Scene/ui_logo")
    scene(out, "logo", 10003, "Scene/layer_logo_1.ExportJson",
          [(10004, "ui_logo", 0, False, True, (240, 400), 1, 1)])


# ---------------------------------------------------------------- battle HUD

def main(out):
    sh = Sheet(out, "Scene/layer_main0")
    L = Layout(out, "Scene/layer_main_1.ExportJson", "layer_main", sh)
    r = L.root
    bottom = L.pane(r, "bottom", (240, 50), (480, 100))
    for name, x, icon, style in (("energy", 50, "energy", "orange"), ("planeHelp", 360, "planeHelp", "teal"),
                                 ("blast", 432, "blast", "red")):
        b = L.button(bottom, name, (x, 48), 72, 72, style, icon=icon, round_=True)
        L.pic(b, "numBg", (x + 20, 24), 44, 24, _num_tag, key="numtag")
        L.digits(b, "num", (x + 20, 24), "04", "X3")
    top = L.pane(r, "top", (240, 765), (480, 70))
    life = L.pic(top, "life", (72, 765), 132, 56, _life_plate, key="lifeplate")
    for i in range(4):
        L.pic(life, "head0%d" % (i + 1), (32, 768), 44, 44,
              (lambda i: lambda c, w, h: craft_icon_at(c, craft.PLAYERS[i], w))(i), key="head%d" % i,
              shown=(i == 0))
    L.digits(life, "num", (96, 776), "04", "X1")
    for i in range(4):
        L.pic(life, "tip%d" % (i + 1), (70 + i * 18, 748), 16, 12, _tip, key="tip", shown=False)
    L.button(top, "pause", (446, 765), 56, 56, "blue", icon="pause", round_=True)
    gem = L.button_cells(top, "gem", (330, 765), (140, 44), L.cell("hudgem_face", 140, 44, _gem_face),
                         L.cell("hudgem_face_p", 140, 44, _gem_face), "")
    L.digits(gem, "num", (364, 765), "02", "0", anchor=(1, 0.5))  # right-aligned before the "+"
    L.pic(r, "BossHpImage", (240, 712), 320, 30, _boss_frame, key="bossframe", shown=False)
    # one bar at a time: the first half of the boss's life, then the second
    L.gauge(r, "BossHp01", (250, 712), (280, 14), L.cell("bosshp1", 280, 14, _bar_fill("#ffb03a", "#c05a10")), shown=False)
    L.gauge(r, "BossHp02", (250, 712), (280, 14), L.cell("bosshp2", 280, 14, _bar_fill("#ff4a3a", "#a01010")), shown=False)
    L.write()
    # eruption mark: shown at weapon level 4
    def mark(c, w, h):
        glow(c, w / 2, h / 2, w / 2, rgb("#ff5ae0"), 0.5)
        text(c, "爆发中", w / 2, h / 2, 26, (1, 0.9, 1, 1), outline=rgb("#5a0a4a"), ow=5)
    sh.draw("main_erupt_mark.png", 140, 56, mark)
    sh.write()
    g = Rig()
    g.bone("mark", "main_erupt_mark.png")
    g.clip("pulse", 40, True, {"mark": [key(0, scale=(1, 1), alpha=255), key(20, scale=(1.12, 1.12), alpha=180),
                                        key(40, scale=(1, 1), alpha=255)]})
    g.write(out, "Scene/ui_erupt_mark")
    scene(out, "main", 10003, "Scene/layer_main_1.ExportJson",
          [(10008, "ui_erupt_mark", 0, True, False, (240, 700), 1, 1)])


def craft_icon_at(c, shape, size):
    c.arc(size / 2, size / 2, size / 2 - 1, 0, 2 * math.pi)
    fill_stroke(c, rgrad(size / 2, size / 2, 0, size / 2, [(0, rgb("#3a6ad0")), (1, rgb("#0e1a40"))]), rgb("#7ad8ff"), 2)
    c.save()
    c.translate(size * 0.1, size * 0.1)
    craft.draw_craft(c, shape, size * 0.8)
    c.restore()


def _num_tag(c, w, h):
    rrect(c, 1, 1, w - 2, h - 2, h / 2 - 1)
    fill_stroke(c, rgb("#0a1020", 0.85), rgb("#ffffff", 0.6), 1.5)


def _life_plate(c, w, h):
    rrect(c, 2, 2, w - 4, h - 4, h / 2 - 2)
    fill_stroke(c, hgrad(0, w, [(0, rgb("#1a2a60", 0.9)), (1, rgb("#0a1230", 0.6))]), rgb("#5ac8ff"), 2)
    draw_icon(c, "life", w - 62, 16, 18)


def _tip(c, w, h):
    poly(c, [(w / 2, 0), (w, h), (0, h)])
    fill_stroke(c, vgrad(0, h, [(0, rgb("#fff07a")), (1, rgb("#ff9a1a"))]), INK, 1.2)


def _gem_face(c, w, h):
    rrect(c, 2, 2, w - 4, h - 4, h / 2 - 2)
    fill_stroke(c, hgrad(0, w, [(0, rgb("#0a1230", 0.85)), (1, rgb("#1a2a60", 0.85))]), rgb("#5ac8ff"), 2)
    draw_icon(c, "gem", 22, h / 2, 32)
    c.arc(w - 20, h / 2, 12, 0, 2 * math.pi)
    fill_stroke(c, vgrad(0, h, [(0, rgb("#8af05a")), (1, rgb("#2f9a2a"))]), INK, 1.5)
    text(c, "+", w - 20, h / 2, 20, (1, 1, 1, 1))


def _boss_frame(c, w, h):
    rrect(c, 1, 1, w - 2, h - 2, 8)
    fill_stroke(c, rgb("#1a0a10", 0.85), rgb("#ffd040"), 2)
    draw_icon(c, "skull", 14, h / 2, 22)


def _bar_fill(a, b):
    def fn(c, w, h):
        rrect(c, 0, 0, w, h, h / 2)
        c.set_source(vgrad(0, h, [(0, lighten(rgb(a), 0.3)), (0.5, rgb(a)), (1, rgb(b))]))
        c.fill()
    return fn


# ---------------------------------------------------------------- results

GRADES = [("S", "#ffd040"), ("A", "#ff6a4a"), ("B", "#5ad0ff"), ("C", "#8aff5a"), ("D", "#b0b0c0")]


CARD_NUMBER_DY = 40  # the drawn number sits this far below a card's middle (pixels, y down)


def win(out):
    sh = Sheet(out, "Scene/layer_win0")
    L = Layout(out, "Scene/layer_win_1.ExportJson", "layer_win", sh)
    r = L.root
    L.pic(r, "bg", (240, 400), 480, 800, _win_bg)
    mid = L.pic(r, "middle", (240, 360), 440, 520, _win_panel)
    for i in range(6):
        x = 240 + (i % 3 - 1) * 126
        y = 330 - (i // 3) * 146
        L.button_cells(mid, "card0%d" % (i + 1), (x, y), (100, 130), "cardOff.png", "cardOff.png", "cardOff.png")
    # The hint over the cards; the game hides it once a card is drawn (what it gave shows there).
    L.pic(mid, "drawHint", (240, 418), 320, 28,
          lambda c, w, h: text(c, "翻开一张卡牌，领取宝石奖励", w / 2, h / 2, 18, (0.85, 0.92, 1, 1)), key="drawhint")
    nb = L.pic(mid, "normalBattle", (240, 516), 380, 100, _info_panel(["得分", "宝石"]))
    L.digits(nb, "harmNum", (300, 538), "02", "0")
    L.digits(nb, "gemNum", (300, 496), "02", "0")
    pk = L.pic(mid, "pkBattle", (240, 516), 380, 100, _info_panel(["本次排名", "最高排名", "宝石"]), shown=False)
    L.digits(pk, "nNum", (300, 546), "02", "0")
    L.digits(pk, "highNNum", (300, 516), "02", "0")
    L.digits(pk, "gemNum", (300, 486), "02", "0")
    fb = L.pic(mid, "foreveBattle", (240, 516), 380, 100, _info_panel(["本次得分", "最高得分", "宝石"]), shown=False)
    L.digits(fb, "scoreNum", (300, 546), "02", "0")
    L.digits(fb, "highScoreNum", (300, 516), "02", "0")
    L.digits(fb, "gemNum", (300, 486), "02", "0")
    L.button(r, "close", (240, 62), 200, 64, "green", "继续")
    L.write()

    def card_on(c, w, h):
        rrect(c, 3, 3, w - 6, h - 6, 12)
        fill_stroke(c, vgrad(0, h, [(0, rgb("#fff8d0")), (1, rgb("#ffd060"))]), INK, 3)
        rrect(c, 9, 9, w - 18, h - 18, 8)
        c.set_source_rgba(*rgb("#c08a1a")); c.set_line_width(2); c.stroke()
        glow(c, w / 2, h * 0.33, 30, rgb("#5ad0ff"), 0.45)
        draw_icon(c, "gem", w / 2, h * 0.33, 44)
        # The plate of the number, centred where the game puts it: 40 points below the card's middle.
        py = h / 2 + CARD_NUMBER_DY
        rrect(c, 12, py - 14, w - 24, 28, 9)
        fill_stroke(c, rgb("#2a1606", 0.92), rgb("#8a5a10"), 2)
    sh.draw("cardOn.png", 100, 130, card_on)

    def card_picked(c, w, h):  # laid over the drawn card's face: a bright rim and a "获得" tab
        rrect(c, 2, 2, w - 4, h - 4, 12)
        c.set_source_rgba(*rgb("#6aff5a")); c.set_line_width(5); c.stroke()
        rrect(c, w / 2 - 30, 0, 60, 22, 8)
        fill_stroke(c, rgb("#2fae2a"), INK, 2)
        text(c, "获得", w / 2, 11, 15, (1, 1, 1, 1), outline=INK, ow=3)
    sh.draw("cardPicked.png", 100, 130, card_picked)

    def card_off(c, w, h):
        rrect(c, 3, 3, w - 6, h - 6, 12)
        fill_stroke(c, vgrad(0, h, [(0, rgb("#4a7ae0")), (1, rgb("#1a3a9a"))]), INK, 3)
        c.save(); rrect(c, 9, 9, w - 18, h - 18, 8); c.clip()
        c.set_source_rgba(1, 1, 1, 0.12); c.set_line_width(6)
        for x in range(-h, w + h, 16):
            c.move_to(x, 0); c.line_to(x + h, h)
        c.stroke(); c.restore()
        rrect(c, 9, 9, w - 18, h - 18, 8); c.set_source_rgba(1, 1, 1, 0.6); c.set_line_width(2); c.stroke()
        text(c, "?", w / 2, h / 2, 54, (1, 1, 1, 1), outline=INK, ow=5)
    sh.draw("cardOff.png", 100, 130, card_off)
    # the verdict armature: intros 0–8, idles 9–17
    verdicts = [("win_rank_same.png", "排名未提升", "#8a9ab0"), ("win_best.png", "新纪录！", "#ffd040"),
                ("win_endless.png", "挑战结束", "#5ad0ff"), ("win_rank_up.png", "排名提升！", "#ff8a3a")]
    for nm, label, col in verdicts:
        sh.draw(nm, 300, 90, (lambda label, col: lambda c, w, h: _stamp_banner(c, w, h, label, col))(label, col))
    for g, col in GRADES:
        sh.draw("win_grade_%s.png" % g, 150, 150, (lambda g, col: lambda c, w, h: _grade_badge(c, w, h, g, col))(g, col))
    sh.draw("win_rays.png", 260, 260, _rays)
    sh.write()
    rig = Rig()
    rig.bone("rays", "win_rays.png", z=-1)
    rig.bone("mark", "win_grade_S.png")
    cells = [v[0] for v in verdicts] + ["win_grade_%s.png" % g for g, _ in GRADES]
    for i, cell in enumerate(cells):
        rig.clip("intro_%d" % i, 40, False, {
            "mark": [key(0, cell=cell, scale=(3, 3), alpha=0), key(16, scale=(0.9, 0.9), alpha=255), key(22, scale=(1, 1)),
                     key(40, scale=(1, 1))],
            "rays": [key(0, alpha=0, rot=0, scale=(0.5, 0.5)), key(20, alpha=220, scale=(1, 1)), key(40, rot=20)]})
    for i, cell in enumerate(cells):
        rig.clip("idle_%d" % i, 120, True, {
            "mark": [key(0, cell=cell, scale=(1, 1)), key(60, scale=(1.05, 1.05)), key(120, scale=(1, 1))],
            "rays": [key(0, alpha=220, rot=20, scale=(1, 1)), key(120, rot=80)]})
    rig.write(out, "Scene/ui_grade")
    scene(out, "win", 10003, "Scene/layer_win_1.ExportJson",
          [(10004, "ui_grade", 4, False, False, (240, 712), 1, 1)])


def _win_bg(c, w, h):
    c.set_source(vgrad(0, h, [(0, rgb("#0a1030")), (1, rgb("#1a2a6a"))]))
    c.paint()
    for i in range(90):
        x, y = (i * 97) % w, (i * 263) % h
        c.set_source_rgba(1, 1, 1, 0.3 + (i % 5) * 0.1)
        c.arc(x, y, 1 + i % 2, 0, 2 * math.pi)
        c.fill()


def _win_panel(c, w, h):
    uiart.panel(c, w, h, "navy", "战斗结算")


def _info_panel(labels):
    def fn(c, w, h):
        rrect(c, 2, 2, w - 4, h - 4, 12)
        fill_stroke(c, rgb("#0a1230", 0.75), rgb("#3a6ab0"), 1.5)
        n = len(labels)
        for i, l in enumerate(labels):
            y = h / 2 + (i - (n - 1) / 2) * (30 if n == 3 else 42)
            text(c, l + "：", 140, y, 20, (0.8, 0.9, 1, 1), align="right")
            if l == "宝石":
                draw_icon(c, "gem", 160, y, 22)
    return fn


def _stamp_banner(c, w, h, label, col):
    k = rgb(col)
    poly(c, [(0, 10), (w, 10), (w - 20, h / 2), (w, h - 10), (0, h - 10), (20, h / 2)])
    fill_stroke(c, vgrad(0, h, [(0, lighten(k, 0.3)), (1, darken(k, 0.35))]), INK, 3)
    text(c, label, w / 2, h / 2, 38, (1, 1, 1, 1), outline=INK, ow=5)


def _grade_badge(c, w, h, g, col):
    k = rgb(col)
    glow(c, w / 2, h / 2, w / 2, k, 0.5)
    c.arc(w / 2, h / 2, w * 0.38, 0, 2 * math.pi)
    fill_stroke(c, rgrad(w / 2, h * 0.4, 0, w * 0.4, [(0, lighten(k, 0.5)), (1, darken(k, 0.3))]), INK, 4)
    c.arc(w / 2, h / 2, w * 0.32, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 0.6); c.set_line_width(2); c.stroke()
    text(c, g, w / 2, h / 2, 80, (1, 1, 1, 1), outline=INK, ow=7)


def _rays(c, w, h):
    for i in range(12):
        a = i * math.pi / 6
        c.move_to(w / 2, h / 2)
        c.arc(w / 2, h / 2, w / 2, a, a + math.pi / 14)
        c.close_path()
        c.set_source(rgrad(w / 2, h / 2, 0, w / 2, [(0, (1, 0.95, 0.6, 0.55)), (1, (1, 0.9, 0.5, 0))]))
        c.fill()


# ---------------------------------------------------------------- pause

def item_button(L, parent, name, at, icon, label, price, style="blue", w=190, h=96):
    def fn(st):
        def f(c, W, Hh):
            uiart.button(c, W, Hh, style, "", st)
            dy = 3 if st == "pressed" else 0
            draw_icon(c, icon, 44, Hh / 2 - 2 + dy, 54)
            text(c, label, 84, Hh * 0.36 + dy, 22, (1, 1, 1, 1), align="left", outline=INK, ow=4)
            draw_icon(c, "gem", 94, Hh * 0.66 + dy, 22)
            text(c, str(price), 108, Hh * 0.66 + dy, 18, (1, 0.95, 0.5, 1), align="left", outline=INK, ow=3)
        return f
    cells = [L.cell("item_%s_%s" % (name, st[0]), w, h, fn(st)) for st in ("normal", "pressed", "disabled")]
    return L.button_cells(parent, name, at, (w, h), *cells)


def pause(out):
    sh = Sheet(out, "Scene/layer_pause0")
    L = Layout(out, "Scene/layer_pause_1.ExportJson", "layer_pause", sh)
    r = L.root
    bg = L.pic(r, "backGround", (240, 400), 480, 800, dim_fn(0.62), touch=True)
    top1 = L.pic(bg, "top1", (240, 690), 300, 80, panel_fn("glass", None, 16))
    L.button(top1, "music", (170, 690), 60, 60, "blue", icon="music", round_=True)
    L.button(top1, "unmusic", (170, 690), 60, 60, "grey", icon="unmusic", round_=True, shown=False)
    L.button(top1, "help", (310, 690), 60, 60, "blue", icon="help", round_=True)
    L.pic(top1, "title", (240, 690), 90, 40, lambda c, w, h: text(c, "暂停", w / 2, h / 2, 30, (1, 1, 1, 1), outline=INK, ow=5),
          key="pausetitle")
    mid = L.pic(bg, "middle", (240, 430), 440, 300, panel_fn("navy", "战斗补给"))
    for i, (nm, icon, label, price) in enumerate((("life", "life", "生命X1", 10000), ("planeHelp", "planeHelp", "援助X3", 22500),
                                                  ("blast", "blast", "爆破X5", 50000), ("energy", "energy", "能量X5", 25000))):
        item_button(L, mid, nm, (240 + (i % 2 * 2 - 1) * 100, 470 - (i // 2) * 110), icon, label, price)
    bot = L.pic(bg, "bottom", (240, 190), 440, 110, panel_fn("dark", None, 16))
    L.button(bot, "continue", (135, 190), 180, 68, "green", "继续游戏")
    L.button(bot, "exit", (345, 190), 180, 68, "red", "退出战斗")
    L.clip("start", 14, {**pop(L, mid), **pop(L, bot, 16), **pop(L, top1, 12)})
    L.write()
    sh.write()
    scene(out, "pause", 10003, "Scene/layer_pause_1.ExportJson",
          [(10006, FX_OPEN, 0, False, True, (240, 400), 1, 1), (10004, FX_IDLE, 2, True, False, (240, 400), 1, 1),
           (10005, FX_IDLE, 0, True, False, (240, 400), 1, 1)])


# ---------------------------------------------------------------- goods prompt

OFFERS = [("relive", "skull", "战机坠毁", "本局战斗结束，强化战机再来挑战", None),
          ("life", "life", "生命X1", "多一次机会，战机复活", 10000),
          ("planeHelp", "planeHelp", "援助X3", "召唤僚机护盾三次", 22500),
          ("blast", "blast", "爆破X5", "全屏轰炸五次", 50000),
          ("energy", "energy", "能量X5", "火力瞬间升级五次", 25000),
          ("payPlane2", "plane2", "解锁 赤焰", "突击型战机，散射导弹", 30000),
          ("payPlane3", "plane3", "解锁 泰坦", "重装型战机，旋刃弹幕", 70000),
          ("payPlane4", "plane4", "解锁 幻影", "隐形型战机，高速激光", 100000),
          ("power", "power", "体力+50", "立即恢复五十点体力", 50000),
          ("returnMenu", "return", "放弃战斗", "返回主菜单，本局奖励将失去", None),
          ("exitGame", "close", "退出游戏", "确定要离开天穹霹雳吗？", None),
          ("free", "gem", "免费礼包", "宝石X50  能量X1  立即领取", None)]


# Confirm-button labels of the goods prompt: (cell key, button style, label). The game picks one per
# offer ("layer_promptPay0_<key>_n.png" and its pressed and dimmed cells).
CONFIRM_LABELS = [("confirm_buy", "green", "购买"), ("confirm_unlock", "green", "解锁"),
                  ("confirm_giveup", "green", "放弃"), ("confirm_exit", "green", "退出"),
                  ("confirm_buy_orange", "orange", "购买"), ("confirm_collect", "orange", "领取"),
                  ("cancel_ok", "red", "确定")]


def prompt_pay(out):
    sh = Sheet(out, "Scene/layer_promptPay0")
    L = Layout(out, "Scene/layer_promptPay_1.ExportJson", "layer_promptPay", sh)
    r = L.root
    L.pane(r, "background", (240, 400), (480, 800), color=(0, 0, 0), alpha=150, touch=True)
    pr = L.pic(r, "prompt", (240, 420), 420, 340, panel_fn("navy", "提示"))
    L.pic(pr, "background2", (240, 450), 380, 170, _rays_wide, key="bk2")
    L.pic(pr, "background3", (240, 450), 390, 150, _ribbon, key="bk3")
    L.pic(pr, "background4", (240, 450), 380, 170, lambda c, w, h: (rrect(c, 0, 0, w, h, 14), c.set_source_rgba(0, 0, 0, 0.35),
                                                                     c.fill()), key="bk4")
    for nm, icon, title, line2, price in OFFERS:
        L.pic(pr, nm, (240, 450), 370, 140, offer_fn(icon, title, line2, price), key="offer_" + nm, shown=(nm == "life"))
    # The confirm buttons ("ok", "recevie": one shows at a time) sit left of "return", side by side.
    # Each offer relabels its confirm button with what it does (the cells below, picked by the game).
    L.button(pr, "ok", (150, 320), 150, 60, "green", "购买")
    L.button(pr, "return", (330, 320), 150, 60, "red", "取消")
    L.button(pr, "recevie", (150, 320), 150, 60, "orange", "领取", shown=False)
    for key, style, label in CONFIRM_LABELS:
        for st in ("normal", "pressed", "disabled"):
            L.cell("%s_%s" % (key, st[0]), 150, 60,
                   (lambda st, style, label: lambda c, W, H: uiart.button(c, W, H, style, label, st))(st, style, label))
    L.button(pr, "close", (430, 570), 52, 52, "red", icon="close", round_=True)
    L.clip("Animation0", 14, pop(L, pr))
    L.write()
    sh.write()
    scene(out, "promptPay", 10003, "Scene/layer_promptPay_1.ExportJson")


def _rays_wide(c, w, h):
    c.save(); c.scale(1, h / w); _rays(c, w, w); c.restore()


def _ribbon(c, w, h):
    poly(c, [(0, 20), (w, 20), (w - 16, h / 2), (w, h - 20), (0, h - 20), (16, h / 2)])
    c.set_source(vgrad(0, h, [(0, rgb("#3a5ab0", 0.6)), (1, rgb("#1a2a60", 0.6))]))
    c.fill()


# ---------------------------------------------------------------- tutorial overlay

GUIDE = [("text01", "continue", "继续", "欢迎来到天穹霹雳！\n按住屏幕拖动战机，\n战机会自动射击。", None),
         ("text02", "energy", "", "敌人来袭！点击左下角\n的能量按钮，火力立即\n升级！", (50, 48)),
         ("text03", "planeHelp", "", "点击援助按钮，召唤\n僚机编队和护盾保护你！", (360, 48)),
         ("text04", "blast", "", "危险！点击爆破按钮，\n瞬间清除全屏敌人和\n子弹！", (432, 48)),
         ("text05", "continue", "继续", "做得好！继续前进，\n击败关底的首领吧！", None),
         ("text06", "strong", "", "收集宝石可以强化战机。\n点击强化按钮，提升\n战斗力！", (430, 55))]


def guide(out):
    sh = Sheet(out, "Scene/Layer_guide0")
    L = Layout(out, "Scene/Layer_guide_1.ExportJson", "layer_guide", sh)
    r = L.root
    bg = L.pane(r, "background", (240, 400), (480, 800), color=(0, 0, 0), alpha=110, touch=True)
    tg = L.pic(r, "textground", (240, 420), 8, 8, blank, key="tg")
    ctl = {}
    for i, (panel, btn, label, words, hud) in enumerate(GUIDE):
        y = 420 if hud is None else 300
        p = L.pic(tg, panel, (240, y), 440, 190, _guide_panel(words), key="gp%d" % i, shown=(i == 0))
        if hud is None:
            b = L.button(p, btn, (352, y - 64), 140, 52, "green", label)
        elif btn == "strong":
            b = L.button(p, btn, hud, 80, 64, "purple", "强化")
        else:
            style = {"energy": "orange", "planeHelp": "teal", "blast": "red"}[btn]
            b = L.button(p, btn, hud, 72, 72, style, icon=btn, round_=True)
            L.pic(b, "ring", hud, 90, 90, lambda c, w, h: fx.ring(c, w, h, "#fff07a", 4), key="ring")
        if hud is not None:
            L.pic(p, "arrow", (hud[0], hud[1] + 74), 40, 48, _arrow_down, key="arrow")
        ctl[btn + str(i)] = b
    L.clip("Animation0", 12, {bg["id"]: [key_(0, alpha=0), key_(12, alpha=110)], **pop(L, tg, 12)})
    for nm, k in (("useEnergy", "energy1"), ("usePlaneHelp", "planeHelp2"), ("useBlast", "blast3"), ("useStrong", "strong5")):
        b = ctl[k]
        L.clip(nm, 40, {b["id"]: [key_(0, scale=[1, 1]), key_(10, scale=[1.2, 1.2]), key_(20, scale=[1, 1]), key_(30, scale=[1.15, 1.15]),
                            key_(40, scale=[1, 1])]})
    L.write()
    sh.write()


def _guide_panel(words):
    def fn(c, w, h):
        rrect(c, 3, 3, w - 6, h - 6, 18)
        fill_stroke(c, vgrad(0, h, [(0, rgb("#f8fbff", 0.96)), (1, rgb("#d8e6ff", 0.96))]), INK, 3)
        # the pilot
        c.arc(62, h / 2 - 10, 44, 0, 2 * math.pi)
        fill_stroke(c, rgrad(62, h / 2 - 20, 0, 44, [(0, rgb("#7ad0ff")), (1, rgb("#2a5ac0"))]), INK, 2.5)
        c.arc(62, h / 2 - 6, 22, 0, 2 * math.pi); fill_stroke(c, rgb("#ffd8b0"), INK, 2)
        c.arc(62, h / 2 - 14, 24, math.pi, 0); fill_stroke(c, rgb("#e0e8f0"), INK, 2)
        rrect(c, 44, h / 2 - 16, 36, 10, 4); fill_stroke(c, rgb("#3ab0ff"), INK, 1.5)
        for j, line in enumerate(words.split("\n")):
            text(c, line, 122, 36 + j * 34, 21, rgb("#1a2448"), align="left", bold=True)
    return fn


def _arrow_down(c, w, h):
    poly(c, [(w * 0.3, 0), (w * 0.7, 0), (w * 0.7, h * 0.5), (w, h * 0.5), (w / 2, h), (0, h * 0.5), (w * 0.3, h * 0.5)])
    fill_stroke(c, vgrad(0, h, [(0, rgb("#fff07a")), (1, rgb("#ff9a1a"))]), INK, 2.5)


def build(out, content=None):
    logo(out)
    main(out)
    win(out)
    pause(out)
    prompt_pay(out)
    guide(out)
