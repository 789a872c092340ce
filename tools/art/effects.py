"""Battle and screen effects: explosions, bomb, aura, lock-on ring, support planes, banners, glows,
and the decoration armatures of the screens."""
import math

from .common import Sheet, Rig, key, rgb, glow, vgrad, hgrad, rgrad, rrect, poly, fill_stroke, text, lighten, darken
from . import fx, craft

GOLD = rgb("#ffd23f")
INK = (0.08, 0.05, 0.15, 1)


def common_fx(out):
    sh = Sheet(out, "Common/Com_01")
    for i in range(8):
        sh.draw("fx_boom_%02d.png" % (i + 1), 112, 112, lambda c, w, h, i=i: fx.boom(c, w, h, (i + 0.5) / 8, seed=7))
    sh.draw("fx_flash.png", 128, 128, lambda c, w, h: fx.flash(c, w, h, "#fff6d0"))
    sh.draw("fx_ring.png", 128, 128, lambda c, w, h: fx.ring(c, w, h, "#ffe080", 5))
    sh.draw("fx_sparkle.png", 32, 32, lambda c, w, h: fx.sparkle(c, w, h, "#fff0a0"))
    sh.write()
    # bomb and energy-aura pictures (their armatures have no sheet of their own)
    sh = Sheet(out, "Common/Com_05")
    sh.draw("blast_core.png", 256, 256, lambda c, w, h: fx.flash(c, w, h, "#fff2c0"))
    sh.draw("blast_ring.png", 256, 256, lambda c, w, h: fx.ring(c, w, h, "#ffb040", 10))
    for i in range(4):
        sh.draw("blast_fire_%d.png" % i, 160, 160, lambda c, w, h, i=i: fx.boom(c, w, h, 0.25 + 0.2 * i, seed=31 + i,
                                                                                   mid="#ff7a1a", cold="#b02010"))

    def hood(c, w, h):
        k = rgb("#60e0ff")
        glow(c, w / 2, h / 2, w / 2, k, 0.35)
        c.set_line_width(3)
        c.set_source_rgba(0.6, 0.95, 1, 0.9)
        c.arc(w / 2, h / 2, w / 2 - 6, 0, 2 * math.pi)
        c.stroke()
        c.set_line_width(1.5)
        for i in range(6):
            a = i * math.pi / 3
            c.move_to(w / 2 + math.cos(a) * (w / 2 - 6), h / 2 + math.sin(a) * (w / 2 - 6))
            c.line_to(w / 2 + math.cos(a + math.pi / 3) * (w / 2 - 6), h / 2 + math.sin(a + math.pi / 3) * (w / 2 - 6))
        c.set_source_rgba(0.6, 0.95, 1, 0.35)
        c.stroke()
    sh.draw("hood_bubble.png", 110, 110, hood)
    sh.draw("hood_flash.png", 120, 120, lambda c, w, h: fx.flash(c, w, h, "#c0f4ff"))
    sh.write()


def stage_names(content):
    """Stage number → name, from the properties of the designer's stage maps when they are there."""
    import os
    import xml.etree.ElementTree as ET
    names = {}
    folder = os.path.join(content or "", "maps")
    if not content or not os.path.isdir(folder):
        return names
    for f in sorted(os.listdir(folder)):
        if not f.endswith(".tmx"):
            continue
        try:
            root = ET.parse(os.path.join(folder, f)).getroot()
        except (ET.ParseError, OSError):
            continue  # the data generator reports a broken map
        props = {p.get("name"): p.get("value", "") for p in root.findall("properties/property")}
        if props.get("stage", "").isdigit() and props.get("name"):
            names[int(props["stage"])] = props["name"]
    return names


def battle_effects(out, content=None):
    names = stage_names(content)
    # lock-on ring
    sh = Sheet(out, "Effect/tx_miaozhunquan")
    sh.draw("tx_miaozhunquan_ring.png", 96, 96, fx.lockon)
    sh.write()
    r = Rig()
    r.bone("ring", "tx_miaozhunquan_ring.png")
    r.clip("lock", 40, True, {"ring": [key(0, scale=(1.8, 1.8), rot=0, alpha=0), key(14, scale=(1, 1), rot=90, alpha=255),
                                       key(32, scale=(1, 1), rot=90, alpha=255), key(40, scale=(1.1, 1.1), rot=100, alpha=0)]})
    r.write(out, "Effect/tx_miaozhunquan")

    # support planes with their shield
    sh = Sheet(out, "Effect/pl_aid")
    sh.draw("pl_aid_plane.png", 64, 64, lambda c, w, h: craft.draw_craft(c, dict(craft.WINGMEN[0], prim="#f0f4ff", sec="#30c0a0"), w))

    def shield(c, w, h):
        c.save()
        c.translate(w / 2, 0)
        c.scale(w / 2, h)
        c.arc(0, 0, 1, 0, math.pi)
        c.restore()
        c.set_source(vgrad(0, h, [(0, (0.5, 1, 0.9, 0.05)), (0.7, (0.4, 0.95, 1, 0.25)), (1, (0.7, 1, 1, 0.6))]))
        c.fill()
    sh.draw("pl_aid_shield.png", 560, 300, shield)
    sh.write()
    r = Rig()
    r.bone("shield", "pl_aid_shield.png", pos=(0, -150), z=-1)
    for i, (x, y) in enumerate(((0, 10), (-70, -20), (70, -20))):
        r.bone("p%d" % i, "pl_aid_plane.png", pos=(x, y))
    tr = {"shield": [key(0, alpha=200), key(15, alpha=255), key(30, alpha=200)]}
    for i, (x, y) in enumerate(((0, 10), (-70, -20), (70, -20))):
        tr["p%d" % i] = [key(0, pos=(x, y)), key(15, pos=(x, y + 4)), key(30, pos=(x, y))]
    r.clip("support", 30, True, tr)
    r.write(out, "Effect/pl_aid")

    # the bomb: 1.5 s, gems early, five blasts
    r = Rig()
    r.bone("core", "blast_core.png", scale=(0.2, 0.2), z=2)
    r.bone("ring", "blast_ring.png", scale=(0.2, 0.2), z=3)
    spots = [(-150, 250), (140, 180), (-60, -40), (160, -220), (-170, -260), (20, 330), (120, 40)]
    for i, p in enumerate(spots):
        r.bone("f%d" % i, "blast_fire_0.png", pos=p, z=1, shown=False)
    t = {"core": [key(0, scale=(0.2, 0.2), alpha=255), key(16, scale=(4.5, 5.5), alpha=255), key(70, scale=(5, 6), alpha=120),
                  key(90, scale=(5, 6), alpha=0)],
         "ring": [key(0, scale=(0.2, 0.2), alpha=255), key(40, scale=(4.2, 4.2), alpha=0)]}
    for i in range(len(spots)):
        f0 = 10 + i * 9
        t["f%d" % i] = [key(0, shown=False), key(f0, shown=True, cell="blast_fire_0.png", scale=(1.2, 1.2)),
                        key(f0 + 6, cell="blast_fire_1.png"), key(f0 + 12, cell="blast_fire_2.png"),
                        key(f0 + 18, cell="blast_fire_3.png", alpha=255), key(f0 + 26, alpha=0, shown=False)]
    r.clip("blast", 90, False, t, cues=[(6, "gem"), (20, "blast_1"), (34, "blast_2"), (48, "blast_3"), (62, "blast_4"),
                                        (76, "blast_5")])
    r.write(out, "Effect/pl_blast_01")

    # energy aura
    r = Rig()
    r.bone("bubble", "hood_bubble.png")
    r.bone("flash", "hood_flash.png", z=1, shown=False)
    r.clip("hood_01", 20, False, {"bubble": [key(0, scale=(0.2, 0.2), alpha=0), key(14, scale=(1.12, 1.12), alpha=255),
                                             key(20, scale=(1, 1))]})
    r.clip("hood_02", 40, True, {"bubble": [key(0, scale=(1, 1), rot=0), key(20, scale=(1.06, 1.06), rot=30),
                                            key(40, scale=(1, 1), rot=60)]})
    r.clip("hood_03", 18, False, {"bubble": [key(0, scale=(1, 1), alpha=255), key(6, scale=(1.25, 1.25)), key(18, scale=(1, 1))],
                                  "flash": [key(0, shown=True, alpha=255, scale=(0.6, 0.6)), key(18, alpha=0, scale=(1.4, 1.4))]})
    r.write(out, "Effect/pl_hood")

    # stage banners 1–45
    sh = Sheet(out, "Effect/mission")
    for s in range(1, 46):
        def ban(c, w, h, s=s):
            _banner(c, w, h, rgb("#1b3a8a"), rgb("#3aa0ff"))
            nm = names.get(s)
            text(c, "第 %d 关" % s, w / 2, h / 2 - (10 if nm else 6), 38, (1, 1, 1, 1), outline=INK, ow=5)
            text(c, nm or ("STAGE %02d" % s), w / 2, h - 20, 18 if nm else 16, GOLD, outline=INK, ow=3)
        sh.draw("mission_%02d.png" % s, 360, 96, ban)
    sh.draw("mission_shine.png", 60, 96, _shine)
    sh.write()
    r = Rig()
    r.bone("banner", "mission_01.png", alpha=0)
    r.bone("shine", "mission_shine.png", z=1, shown=False)
    for s in range(1, 46):
        r.clip("stage_%02d" % s, 150, False, _banner_tracks("mission_%02d.png" % s, 150))
    r.write(out, "Effect/mission")

    # weapon level-up and eruption banners
    _word_banners(out, "Effect/Prompt", (320, 84), 40, (1, 1, 0.85, 1), "Prompt_shine.png", 90,
                  (("levelup", "Prompt_levelup.png", "火力升级", "#8a2a1a", "#ff8a3a"),
                   ("eruption", "Prompt_eruption.png", "能量爆发", "#5a1a8a", "#ff5ae0")))

    # loaded but not used by the game: a soft selection glow
    sh = Sheet(out, "Effect/Strengthen_Selected")
    sh.draw("Strengthen_Selected_glow.png", 120, 120, lambda c, w, h: fx.ring(c, w, h, "#ffe070", 5))
    sh.write()
    r = Rig()
    r.bone("glow", "Strengthen_Selected_glow.png")
    r.clip("glow", 40, True, {"glow": [key(0, alpha=140), key(20, alpha=255), key(40, alpha=140)]})
    r.write(out, "Effect/Strengthen_Selected")


def _banner(c, w, h, dark, light):
    rrect(c, 3, 8, w - 6, h - 16, 14)
    fill_stroke(c, vgrad(8, h - 8, [(0, lighten(light, 0.3)), (0.5, light), (0.52, dark), (1, darken(dark, 0.3))]),
                INK, 3)
    rrect(c, 8, 12, w - 16, h - 24, 10)
    c.set_source_rgba(1, 1, 1, 0.35)
    c.set_line_width(1.5)
    c.stroke()
    for sx in (0, 1):
        x = 3 if sx == 0 else w - 3
        d = 1 if sx == 0 else -1
        poly(c, [(x, h / 2 - 10), (x - d * 0, h / 2 + 10), (x + d * 16, h / 2)])
        c.set_source_rgba(*GOLD)
        c.fill()


def _shine(c, w, h):
    c.set_source(hgrad(0, w, [(0, (1, 1, 1, 0)), (0.5, (1, 1, 1, 0.6)), (1, (1, 1, 1, 0))]))
    poly(c, [(w * 0.4, 0), (w, 0), (w * 0.6, h), (0, h)])
    c.fill()


def _word_banners(out, path, size, text_size, text_colour, shine, frames, banners):
    """A sheet of word banners (clip name, cell, words, dark and light colour) with their shine, and the
    animation that sweeps each one in: one clip of `frames` frames per banner."""
    sh = Sheet(out, path)
    for _, cell, label, c1, c2 in banners:
        def ban(c, w, h, label=label, c1=c1, c2=c2):
            _banner(c, w, h, rgb(c1), rgb(c2))
            text(c, label, w / 2, h / 2, text_size, text_colour, outline=INK, ow=5)
        sh.draw(cell, size[0], size[1], ban)
    sh.draw(shine, 60, size[1], _shine)
    sh.write()
    r = Rig()
    r.bone("banner", banners[0][1], alpha=0)
    r.bone("shine", shine, z=1, shown=False)
    for name, cell, *_ in banners:
        r.clip(name, frames, False, _banner_tracks(cell, frames))
    r.write(out, path)


def _banner_tracks(cell, n, hold_from=None):
    """Slide in from the right, hold with a shine, fade out; the clip ends hidden."""
    return {"banner": [key(0, cell=cell, pos=(300, 0), alpha=0, scale=(1, 1)), key(12, pos=(-10, 0), alpha=255),
                       key(18, pos=(0, 0)), key(n - 16, pos=(0, 0), alpha=255, scale=(1, 1)),
                       key(n - 2, pos=(0, 0), alpha=0, scale=(1.15, 1.15)), key(n, alpha=0)],
            "shine": [key(0, shown=False), key(20, shown=True, pos=(-160, 0), alpha=255), key(44, pos=(160, 0), alpha=255),
                      key(45, shown=False)]}


def scene_effects(out):
    """Armatures of the battle map events, the achievement banner and the spare loading spinner."""
    sh = Sheet(out, "Scene/warning_win_countdownl")

    def warn(c, w, h):
        c.set_source_rgba(0.5, 0, 0, 0.55)
        c.rectangle(0, 14, w, h - 28)
        c.fill()
        for y in (4, h - 14):
            c.save()
            c.rectangle(0, y, w, 10)
            c.clip()
            for x in range(-20, w + 20, 20):
                poly(c, [(x, y), (x + 10, y), (x + 20, y + 10), (x + 10, y + 10)])
                c.set_source_rgba(1, 0.8, 0.1, 1)
                c.fill()
            c.restore()
        text(c, "WARNING", w / 2, h / 2 - 12, 46, (1, 0.25, 0.2, 1), outline=(1, 1, 1, 1), ow=3)
        text(c, "强敌来袭", w / 2, h / 2 + 28, 24, (1, 1, 1, 1), outline=INK, ow=4)
    sh.draw("wwc_warning.png", 480, 130, warn)

    def win(c, w, h):
        _banner(c, w, h, rgb("#8a5a10"), rgb("#ffc030"))
        text(c, "任务完成", w / 2, h / 2, 44, (1, 1, 1, 1), outline=INK, ow=5)
    sh.draw("wwc_win.png", 340, 96, win)
    for d in (1, 2, 3):
        def num(c, w, h, d=d):
            glow(c, w / 2, h / 2, w / 2, rgb("#3ab0ff"), 0.5)
            text(c, str(d), w / 2, h / 2, 110, (1, 1, 1, 1), outline=rgb("#1a3a8a"), ow=8)
        sh.draw("wwc_count_%d.png" % d, 140, 140, num)
    sh.write()
    r = Rig()
    r.bone("warn", "wwc_warning.png", shown=False)
    r.bone("win", "wwc_win.png", shown=False)
    r.bone("count", "wwc_count_3.png", shown=False)
    blink = [key(0, shown=True, alpha=0, scale=(1, 0.2))]
    for i in range(4):
        blink += [key(10 + i * 30, alpha=255, scale=(1, 1)), key(25 + i * 30, alpha=110)]
    blink += [key(130, alpha=255), key(140, alpha=0, scale=(1, 0.2))]
    r.clip("waming", 140, False, {"warn": blink})
    r.clip("win", 120, False, {"win": [key(0, shown=True, scale=(3, 3), alpha=0), key(14, scale=(1, 1), alpha=255),
                                       key(100, scale=(1, 1), alpha=255), key(120, scale=(1.1, 1.1), alpha=0)]})
    ct = [key(0, shown=True)]
    for i, d in enumerate((3, 2, 1)):
        f = i * 60
        ct += [key(f, cell="wwc_count_%d.png" % d, scale=(2, 2), alpha=0), key(f + 10, scale=(1, 1), alpha=255),
               key(f + 48, scale=(1, 1), alpha=255), key(f + 59, scale=(0.6, 0.6), alpha=0)]
    r.clip("countdownl", 180, False, {"count": ct})
    r.write(out, "Scene/warning_win_countdownl")

    _word_banners(out, "Scene/ani_Prompt", (300, 80), 36, (1, 1, 1, 1), "aniPrompt_shine.png", 120,
                  (("achievement", "aniPrompt_ach.png", "达成成就", "#7a4a08", "#ffc83a"),
                   ("mission", "aniPrompt_mission.png", "完成任务", "#0a5a3a", "#3aff9a"),
                   ("reward", "aniPrompt_reward.png", "获得奖励", "#1a3a8a", "#3aa0ff")))

    sh = Sheet(out, "Scene/ani_huanchong_ui")

    def spin(c, w, h):
        for i in range(8):
            a = i * math.pi / 4
            c.set_source_rgba(1, 1, 1, 0.25 + 0.09 * i)
            c.arc(w / 2 + math.cos(a) * w * 0.35, h / 2 + math.sin(a) * h * 0.35, 5, 0, 2 * math.pi)
            c.fill()
    sh.draw("huanchong_spin.png", 64, 64, spin)
    sh.write()
    r = Rig()
    r.bone("spin", "huanchong_spin.png")
    r.clip("spin", 40, True, {"spin": [key(0, rot=0), key(40, rot=360)]})
    r.write(out, "Scene/ani_huanchong_ui")


# ---------------------------------------------------------------- button glows (cells in Common/Com_004)

LVUP_BT = (96, 44)   # the upgrade screen's level-up buttons
GET_BT = (104, 44)   # mission get / refresh and achievement receive buttons


def button_glows(out):
    sh = Sheet(out, "Common/Com_004")

    def frame(w, h, col):
        def fn(c, W, H):
            k = rgb(col)
            rrect(c, 4, 4, W - 8, H - 8, 12)
            c.set_source_rgba(k[0], k[1], k[2], 0.35)
            c.set_line_width(8)
            c.stroke_preserve()
            c.set_source_rgba(min(1, k[0] + 0.3), min(1, k[1] + 0.3), min(1, k[2] + 0.3), 1)
            c.set_line_width(2.5)
            c.stroke()
        return fn
    sh.draw("uiani_frame_lv.png", LVUP_BT[0] + 12, LVUP_BT[1] + 12, frame(*LVUP_BT, "#ffd040"))
    sh.draw("uiani_frame_get.png", GET_BT[0] + 12, GET_BT[1] + 12, frame(*GET_BT, "#7aff5a"))
    sh.draw("uiani_frame_ref.png", GET_BT[0] + 12, GET_BT[1] + 12, frame(*GET_BT, "#5ac8ff"))
    sh.draw("uiani_shine.png", 26, 40, _shine)
    sh.draw("uiani_dot.png", 8, 8, lambda c, w, h: glow(c, w / 2, h / 2, w / 2, (1, 1, 1, 1), 1))
    sh.write()
    r = Rig()
    r.bone("frame", "uiani_frame_lv.png", shown=False)
    r.bone("shine", "uiani_shine.png", z=1, shown=False)
    r.clip("none", 60, True, {"frame": [key(0, shown=False)], "shine": [key(0, shown=False)]})  # 0
    for cell, (w, h), extra in (("uiani_frame_lv.png", LVUP_BT, 20), ("uiani_frame_get.png", GET_BT, 0),
                                ("uiani_frame_ref.png", GET_BT, 0)):
        cx, cy = w / 2 + extra, h / 2
        r.clip(cell[11:-4], 60, True, {
            "frame": [key(0, shown=True, cell=cell, pos=(cx, cy), alpha=90), key(30, alpha=255), key(60, alpha=90)],
            "shine": [key(0, shown=True, pos=(cx - w / 2 + 14, cy), alpha=0), key(6, alpha=220),
                      key(28, pos=(cx + w / 2 - 14, cy), alpha=220), key(32, alpha=0), key(60, alpha=0)]})
    r.write(out, "Scene/ui_Ani_Two interface_b")


# ---------------------------------------------------------------- generic screen decorations (Common/Com_006)

def screen_fx(out):
    sh = Sheet(out, "Common/Com_006")

    def sweep(c, w, h):
        c.set_source(hgrad(0, w, [(0, (1, 1, 1, 0)), (0.5, (0.85, 0.95, 1, 0.22)), (1, (1, 1, 1, 0))]))
        poly(c, [(w * 0.5, 0), (w, 0), (w * 0.5, h), (0, h)])
        c.fill()
    sh.draw("uifx_sweep.png", 160, 800, sweep)
    sh.draw("uifx_star.png", 28, 28, lambda c, w, h: fx.sparkle(c, w, h, "#bfe8ff"))
    sh.draw("uifx_glow.png", 200, 60, lambda c, w, h: (c.save(), c.scale(1, 0.3), glow(c, w / 2, h / 0.6, w / 2, rgb("#6fd0ff"), 0.5), c.restore()))
    sh.draw("uifx_wheel.png", 92, 92, _wheel_marker)
    sh.write()
    stars = [(-180, 330), (170, 300), (-120, -250), (200, -60), (-200, 40), (60, 360)]
    r = Rig()
    r.bone("sweep", "uifx_sweep.png", pos=(-400, 0), shown=False)
    for i, p in enumerate(stars):
        r.bone("s%d" % i, "uifx_star.png", pos=p, shown=False)
    r.clip("open", 36, False, {"sweep": [key(0, shown=True, pos=(-320, 0), alpha=255), key(34, pos=(320, 0), alpha=255),
                                         key(36, shown=False)]})
    r.clip("twinkle", 80, True, _twinkle(stars, 80))
    r.clip("glow", 80, True, _twinkle(stars, 80, 1))
    r.write(out, "Scene/ui_fx_open")
    r = Rig()
    for i, p in enumerate(stars):
        r.bone("s%d" % i, "uifx_star.png", pos=p, shown=False)
    r.clip("twinkle", 80, True, _twinkle(stars, 80))
    r.clip("twinkle2", 80, True, _twinkle(stars, 80, 2))
    r.clip("glow", 80, True, _twinkle(stars, 80, 1))
    r.write(out, "Scene/ui_fx_idle")
    r = Rig()
    r.bone("mark", "uifx_wheel.png")
    r.clip("mark", 30, True, {"mark": [key(0, alpha=255, scale=(1, 1)), key(15, alpha=170, scale=(1.06, 1.06)),
                                       key(30, alpha=255, scale=(1, 1))]})
    r.write(out, "Scene/ui_wheel_marker")


def _wheel_marker(c, w, h):
    rrect(c, 4, 4, w - 8, h - 8, 14)
    c.set_source_rgba(1, 0.85, 0.2, 0.35)
    c.set_line_width(8)
    c.stroke_preserve()
    c.set_source_rgba(1, 0.95, 0.5, 1)
    c.set_line_width(3)
    c.stroke()


def _twinkle(stars, n, phase=0):
    t = {}
    for i in range(len(stars)):
        f0 = ((i * 13 + phase * 7) % n)
        ks = [key(0, shown=True, alpha=0, scale=(0.3, 0.3))]
        a, b, e = f0, min(n, f0 + 10), min(n, f0 + 22)
        if a > 0:
            ks.append(key(a, alpha=0, scale=(0.3, 0.3)))
        ks += [key(b, alpha=255, scale=(1, 1), rot=45), key(e, alpha=0, scale=(0.3, 0.3), rot=90)]
        t["s%d" % i] = ks
    return t


def build(out, content=None):
    common_fx(out)
    battle_effects(out, content)
    scene_effects(out)
    button_glows(out)
    screen_fx(out)
