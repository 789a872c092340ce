"""Player planes, wingmen, enemies and bosses: their sheets and skeletal animations."""
import math

from .common import Sheet, Rig, key, rgb, glow, vgrad
from . import craft

ENEMY_IDS = [1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20]
BOOM = ["fx_boom_%02d.png" % i for i in range(1, 9)]  # in Common/Com_01


def _flame_cell(sheet, name, col, w=22, h=40):
    def fn(c, w, h):
        k = rgb(col)
        c.save()
        c.translate(w / 2, 0)
        c.scale(w / 2, h)
        glow(c, 0, 0.25, 0.9, k, 0.9)
        c.restore()
        c.set_source(vgrad(0, h, [(0, (1, 1, 1, 0.95)), (0.4, (k[0], k[1], k[2], 0.8)), (1, (k[0], k[1], k[2], 0))]))
        c.move_to(w * 0.3, 0)
        c.line_to(w * 0.7, 0)
        c.line_to(w / 2, h)
        c.close_path()
        c.fill()
    sheet.draw(name, w, h, fn)


def _aura_cell(sheet, name, col, size=150):
    def fn(c, w, h):
        k = rgb(col)
        glow(c, w / 2, h / 2, w / 2, k, 0.55)
        c.set_line_width(3)
        for i in range(12):
            a = i * math.pi / 6
            c.set_source_rgba(1, 1, 1, 0.6)
            c.move_to(w / 2 + math.cos(a) * w * 0.22, h / 2 + math.sin(a) * h * 0.22)
            c.line_to(w / 2 + math.cos(a + 0.15) * w * 0.46, h / 2 + math.sin(a + 0.15) * h * 0.46)
            c.stroke()
        c.set_source_rgba(k[0], k[1], k[2], 0.9)
        c.arc(w / 2, h / 2, w * 0.44, 0, 2 * math.pi)
        c.stroke()
    sheet.draw(name, size, size, fn)


def _ring_cell(sheet, name, col, size=110):
    def fn(c, w, h):
        k = rgb(col)
        c.set_line_width(4)
        c.set_source_rgba(k[0], k[1], k[2], 0.9)
        c.arc(w / 2, h / 2, w / 2 - 4, 0, 2 * math.pi)
        c.stroke()
        glow(c, w / 2, h / 2, w / 2 - 4, k, 0.25)
    sheet.draw(name, size, size, fn)


def _craft_cell(sheet, name, shape, size, flip=False):
    def fn(c, w, h):
        if flip:
            c.translate(w / 2, h / 2)
            c.rotate(math.pi)
            c.translate(-w / 2, -h / 2)
        craft.draw_craft(c, shape, w)
    sheet.draw(name, size, size, fn)


def players(out):
    for n in range(1, 5):
        shape = craft.PLAYERS[n - 1]
        sh = Sheet(out, "Obj/plane_0%d0" % n)
        p = "plane_0%d_" % n
        _craft_cell(sh, p + "body.png", shape, 100)
        _flame_cell(sh, p + "flame.png", shape["flame"])
        _aura_cell(sh, p + "aura.png", shape["acc"])
        _ring_cell(sh, p + "ring.png", "#9ff0ff")
        sh.write()
        eng = shape["engines"][0]
        flame_pos = []
        for (ex, ey, er) in shape["engines"][:1]:
            flame_pos.append((ex, -(ey + 14)))
        r = Rig()
        r.bone("aura", p + "aura.png", z=-2, shown=False)
        for i, (fx, fy) in enumerate(flame_pos):
            r.bone("flameL%d" % i, p + "flame.png", pos=(-fx, fy), z=-1)
            if fx:
                r.bone("flameR%d" % i, p + "flame.png", pos=(fx, fy), z=-1)
        r.bone("body", p + "body.png", z=0)
        r.bone("ring", p + "ring.png", z=1, shown=False)
        flames = [b for b in r.rest if b.startswith("flame")]

        def flicker(n_frames=24, big=1.0):
            t = {}
            for b in flames:
                t[b] = [key(0, scale=(1, 1 * big)), key(n_frames // 2, scale=(0.85, 1.3 * big)), key(n_frames, scale=(1, 1 * big))]
            return t
        r.clip("normal", 24, True, flicker())                       # 0
        r.clip("bank", 24, True, flicker())                         # 1
        r.clip("boost", 24, True, flicker(24, 1.3))                 # 2
        t = flicker(24)
        t["body"] = [key(f, alpha=(90 if (f // 6) % 2 else 255)) for f in range(0, 121, 6)]
        t["ring"] = [key(0, shown=True, scale=(0.6, 0.6), alpha=255), key(60, scale=(1.2, 1.2), alpha=160),
                     key(110, scale=(1.4, 1.4), alpha=0), key(120, shown=False)]
        r.clip("revive", 120, False, t)                             # 3
        r.clip("idle", 24, True, flicker())                         # 4
        t = flicker(30, 1.4)
        t["aura"] = [key(0, shown=True, scale=(0.3, 0.3), alpha=0), key(20, scale=(1.15, 1.15), alpha=255),
                     key(30, scale=(1.0, 1.0), alpha=230)]
        r.clip("eruption_start", 30, False, t, cues=[(24, "EruptionEvt_start")])  # 5
        t = flicker(20, 1.5)
        t["aura"] = [key(0, shown=True, scale=(1.0, 1.0), rot=0, alpha=230), key(10, scale=(1.12, 1.12), rot=15, alpha=255),
                     key(20, scale=(1.0, 1.0), rot=30, alpha=230)]
        r.clip("erupting", 20, True, t)                             # 6
        t = flicker(24)
        t["aura"] = [key(0, shown=True, scale=(1.0, 1.0), alpha=230), key(22, scale=(1.5, 1.5), alpha=0),
                     key(24, shown=False)]
        r.clip("eruption_end", 24, False, t)                        # 7
        r.write(out, "Obj/plane_0%d" % n)


def wingmen(out):
    for n in range(1, 5):
        shape = craft.WINGMEN[n - 1]
        sh = Sheet(out, "Obj/friendpl_0%d0" % n)
        p = "friendpl_0%d_" % n
        _craft_cell(sh, p + "body.png", shape, 56)
        _flame_cell(sh, p + "flame.png", shape.get("flame", "#7fe0ff"), 14, 24)
        sh.write()
        r = Rig()
        r.bone("flame", p + "flame.png", pos=(0, -26), z=-1)
        r.bone("body", p + "body.png")
        for idx, (nm, sx, rot) in enumerate((("left", 1, -6), ("right", -1, 6))):
            r.clip(nm, 24, True, {
                "body": [key(0, scale=(sx, 1), rot=rot, pos=(0, 0)), key(12, pos=(0, 2)), key(24, pos=(0, 0))],
                "flame": [key(0, scale=(1, 1)), key(12, scale=(0.8, 1.35)), key(24, scale=(1, 1))]})
        r.write(out, "Obj/friendpl_0%d" % n)


def _die_tracks(boom_bones, start=0, step=4, scale=1.0):
    t = {}
    for j, (b, offset) in enumerate(boom_bones):
        f0 = start + j * step * 3
        keys = [key(0, shown=False)]
        for i, cell in enumerate(BOOM):
            keys.append(key(f0 + i * step, cell=cell, shown=True, scale=(scale, scale)))
        keys.append(key(f0 + len(BOOM) * step, shown=False))
        t[b] = keys
    return t


def enemies(out):
    for i, n in enumerate(ENEMY_IDS):
        shape = craft.enemy_spec(i)
        sh = Sheet(out, "Obj/enemypl_%02d0" % n)
        p = "enemypl_%02d_" % n
        _craft_cell(sh, p + "body.png", shape, craft.ROLE_SIZE[i // 6], flip=True)
        sh.write()
        r = Rig()
        r.bone("body", p + "body.png")
        r.bone("boom", BOOM[0], z=2, shown=False)
        bob = [key(0, pos=(0, 0)), key(15, pos=(0, 3)), key(30, pos=(0, 0))]
        r.clip("fly", 30, True, {"body": bob})                      # 0
        r.clip("hover", 30, True, {"body": bob})                    # 1
        t = _die_tracks([("boom", (0, 0))], start=0, step=4, scale=1.0)
        t["body"] = [key(0, alpha=255, scale=(1, 1)), key(10, alpha=120, scale=(0.9, 0.9)), key(14, alpha=0, shown=False)]
        r.clip("die", 34, False, t)                                 # 2
        r.write(out, "Obj/enemypl_%02d" % n)


def bosses(out):
    for n in range(1, 13):
        sh = Sheet(out, "Obj/bosspl_%02d0" % n)
        p = "bosspl_%02d_" % n
        _craft_cell(sh, p + "body.png", craft.boss_spec(n - 1), 230, flip=True)
        _craft_cell(sh, p + "body2.png", craft.boss_spec(n - 1, True), 230, flip=True)
        sh.write()
        r = Rig()
        r.bone("body", p + "body.png")
        r.bone("body2", p + "body2.png", z=1, shown=False)
        r.bone("flash", "fx_flash.png", z=3, scale=(2.2, 2.2), shown=False)
        booms = [("boomA", (-40, 30)), ("boomB", (45, -10)), ("boomC", (0, -50)), ("boomD", (10, 20))]
        for b, pos in booms:
            r.bone(b, BOOM[0], pos=pos, z=4, scale=(1.4, 1.4), shown=False)
        bob = [key(0, pos=(0, 0)), key(20, pos=(0, 4)), key(40, pos=(0, 0))]
        hide2 = [key(0, shown=False)]
        p2 = {"body": [key(0, shown=False)], "body2": [key(0, shown=True, pos=(0, 0)), key(20, pos=(0, 4)), key(40, pos=(0, 0))]}
        r.clip("enter", 40, True, {"body": bob})                    # 0
        r.clip("phase1", 40, True, {"body": bob})                   # 1
        t = _die_tracks(booms[:2], start=0, step=4, scale=1.6)
        t["body"] = [key(0, alpha=255), key(24, alpha=0, shown=False)]
        r.clip("die_small", 40, False, t)                           # 2
        r.clip("spare3", 40, True, {"body": bob})                   # 3
        r.clip("spare4", 40, True, {"body": bob})                   # 4
        r.clip("spare5", 40, True, {"body": bob})                   # 5
        shake = [key(f, pos=((3 if (f // 3) % 2 else -3), 0)) for f in range(0, 90, 3)] + [key(90, pos=(0, 0))]
        t = {"body": shake + [key(44, alpha=255), key(60, alpha=0)],
             "body2": [key(0, shown=True, alpha=0)] + [dict(k) for k in shake[1:]] + [key(44, alpha=0), key(60, alpha=255)],
             "flash": [key(0, shown=True, alpha=0, scale=(1, 1)), key(40, alpha=220, scale=(2.6, 2.6)),
                       key(56, alpha=255, scale=(3.2, 3.2)), key(84, alpha=0, scale=(2, 2)), key(90, shown=False)]}
        # merge alpha keys into the shake keys by frame
        for b in ("body", "body2"):
            merged = {}
            for k in t[b]:
                merged.setdefault(k["f"], {}).update(k)
            t[b] = [merged[f] for f in sorted(merged)]
        r.clip("transform", 90, False, t)                           # 6
        r.clip("phase2", 40, True, dict(p2))                        # 7
        r.clip("spare8", 40, True, dict(p2))                        # 8
        r.clip("spare9", 40, True, dict(p2))                        # 9
        t = _die_tracks(booms, start=0, step=4, scale=1.8)
        t["body"] = [key(0, shown=False)]
        t["body2"] = [key(0, shown=True, alpha=255)] + [key(f, pos=((4 if (f // 3) % 2 else -4), 0)) for f in range(3, 60, 3)] + \
            [key(60, alpha=255), key(90, alpha=0, shown=False)]
        t["flash"] = [key(0, shown=False), key(70, shown=True, alpha=0, scale=(2, 2)), key(80, alpha=255, scale=(4, 4)),
                      key(100, alpha=0, scale=(5, 5))]
        merged = {}
        for k in t["body2"]:
            merged.setdefault(k["f"], {}).update(k)
        t["body2"] = [merged[f] for f in sorted(merged)]
        r.clip("die", 100, False, t)                                # 10
        r.write(out, "Obj/bosspl_%02d" % n)


def build(out):
    players(out)
    wingmen(out)
    enemies(out)
    bosses(out)
