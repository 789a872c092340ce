"""Stage scripts (content/stages/) -> stage maps (Map/*.tmx).

A script is a list of maps. Each map starts with a header line, then one object per line:

    stage 7 theme=1 diff=2 atk=1 gap=150 name=... sub=...   a normal stage (stage_07.tmx)
    map map1203 as=24 gap=120                                a chained or first map
    mode 101001 first=map1001 theme=4 name=...              the check-point row of a run

    wave <shape> <monster id> [lv] [level=N] [dx=N]   enemy wave (shapes in waves.txt)
    stop | success | warning | guide_welcome | ...    event objects
    boss <monster id> [level=N]                       normal stage: the whole end sequence
                                                       (stop, warning, boss, stop, success, pass);
                                                       chained map: stop, warning, boss, stop
    end                                               chained map: the closing stop and continue

Placement: a line may start with "@Y" (absolute trigger distance) or "+N" (N after the previous
object). Otherwise a wave comes `gap` after the previous wave, and a stop right after the last plane
of the wave before it. Plane levels follow the balance model (balance.py) from the stage number, or
from `as=` (the stage a chained map plays like); `level=` overrides.
"""
import math
import os
import re

from . import balance
from .common import SourceError

EVENT_NAMES = ("stop", "success", "warning", "guide_welcome", "guide_energy", "guide_planeHelp",
               "guide_blast", "guide_continue")
WARNING_TO_BOSS = 120  # the warning banner (<= 2.5 s) ends before the boss arrives
TILE = 32
MAP_TILES_W = 15


def parse_point(text, where):
    m = re.fullmatch(r"(-?\d+),(-?\d+)", text)
    if not m:
        raise SourceError(f"{where}: a point is written x,y: {text!r}")
    return int(m.group(1)), int(m.group(2))


def load_shapes(path):
    shapes = {}
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            where = f"{os.path.basename(path)}:{n}"
            name, _, rest = line.partition(" ")
            groups = []
            for part in rest.split(";"):
                tok = part.split()
                if len(tok) < 6:
                    raise SourceError(f"{where}: a group needs num orderSys enterSys x disY createInterval")
                try:
                    num, order, enter, x, dis_y, interval = (int(t) for t in tok[:6])
                except ValueError:
                    raise SourceError(f"{where}: group fields are whole numbers") from None
                g = {"num": num, "orderSys": order, "enterSys": enter, "x": x, "disY": dis_y,
                     "createInterval": interval}
                for opt in tok[6:]:
                    k, _, v = opt.partition("=")
                    if k in ("start", "end", "inflect"):
                        g[k + "Point"] = parse_point(v, where)
                    elif k == "loop":
                        g["loop"] = int(v)
                    else:
                        raise SourceError(f"{where}: unknown option {k!r}")
                if order == 6 and not all(k in g for k in ("startPoint", "endPoint", "inflectPoint")):
                    raise SourceError(f"{where}: a path group needs start, inflect and end")
                groups.append(g)
            shapes[name] = groups
    return shapes


class MapScript:
    def __init__(self, kind, key, opts, where):
        self.kind = kind  # "stage" or "map"
        self.key = key  # stage number or map file stem
        self.opts = opts
        self.where = where
        self.lines = []  # (where, placement, tokens)

    @property
    def file_name(self):
        return f"stage_{self.key:02d}.tmx" if self.kind == "stage" else f"{self.key}.tmx"

    @property
    def power(self):
        """The stage whose balance this map uses."""
        return self.key if self.kind == "stage" else int(self.opts.get("as", "1"))


def parse_opts(tokens, where):
    opts = {}
    for t in tokens:
        k, eq, v = t.partition("=")
        if not eq:
            raise SourceError(f"{where}: expected key=value, got {t!r}")
        opts[k] = v
    return opts


def parse_script(path):
    maps, modes, cur = [], [], None
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            where = f"{os.path.basename(path)}:{n}"
            tok = line.split()
            if tok[0] == "stage":
                cur = MapScript("stage", int(tok[1]), parse_opts(tok[2:], where), where)
                maps.append(cur)
            elif tok[0] == "map":
                cur = MapScript("map", tok[1], parse_opts(tok[2:], where), where)
                maps.append(cur)
            elif tok[0] == "mode":
                modes.append((int(tok[1]), parse_opts(tok[2:], where), where))
                cur = None
            else:
                if cur is None:
                    raise SourceError(f"{where}: object line outside a stage or map")
                place = None
                if tok[0][0] in "@+":
                    place, tok = tok[0], tok[1:]
                if not tok:
                    raise SourceError(f"{where}: placement without an object")
                cur.lines.append((where, place, tok))
    return maps, modes


class Built:
    """One map, ready to write: objects in map order plus its totals."""

    def __init__(self, script):
        self.script = script
        self.objects = []  # (name, x, y, [(prop, value)])
        self.enemy_score = 0
        self.gem_value = 0
        self.planes = 0


def build_map(script, shapes, monsters, drops, class_of):
    """monsters: id -> row dict; drops: id -> gem value; class_of: id -> class row."""
    b = Built(script)
    gap = int(script.opts.get("gap", "150"))
    power = script.power
    counters = {}
    last_y = 0
    last_wave_y = None
    last_wave_end = 0

    def name(prefix):
        counters[prefix] = counters.get(prefix, 0) + 1
        return f"{prefix}{counters[prefix]:02d}"

    def add_event(kind, y):
        b.objects.append((name(kind) if kind in ("stop", "warning", "success") else kind, 0, y, []))

    def add_group(g, mid, level, lv, y):
        props = [("id", mid), ("num", g["num"]), ("enterSys", g["enterSys"]), ("level", level),
                 ("disY", g["disY"]), ("orderSys", g["orderSys"]),
                 ("createInterval", g["createInterval"]), ("planeLvProp", 1 if lv else 0)]
        for k in ("startPoint", "endPoint", "inflectPoint"):
            if k in g:
                props.append((k, "%d,%d" % g[k]))
        if g.get("loop"):
            props.append(("loop", 1))
        b.objects.append((name("monster"), g["x"], y, props))
        row = monsters.get(mid)
        if row is not None:
            b.enemy_score += row["score"] * g["num"]
            b.gem_value += drops.get(row["dropId"], 0) * g["num"]
            b.planes += g["num"]

    def level_of(mid, where, opts):
        if "level" in opts:
            return int(opts["level"])
        if mid not in monsters:
            raise SourceError(f"{where}: monster {mid} is not in the monster table")
        cls = class_of(mid)
        if monsters[mid]["isBoss"]:
            return balance.boss_level(monsters[mid]["hpPerLevel"], power)
        return balance.level_for(cls["hpFactor"], monsters[mid]["hpPerLevel"], power)

    for where, place, tok in script.lines:
        kind = tok[0]

        def at(default):
            if place is None:
                return default
            v = int(place[1:])
            return v if place[0] == "@" else last_y + v

        if kind == "wave":
            if len(tok) < 3 or tok[1] not in shapes:
                raise SourceError(f"{where}: wave <shape> <monster id> (unknown shape?)")
            mid = int(tok[2])
            flags = [t for t in tok[3:] if "=" not in t]
            opts = parse_opts([t for t in tok[3:] if "=" in t], where)
            if any(f != "lv" for f in flags):
                raise SourceError(f"{where}: unknown wave flag in {flags}")
            y = at(30 if last_wave_y is None else last_wave_y + gap)
            dx = int(opts.get("dx", "0"))
            level = level_of(mid, where, opts)
            for i, g in enumerate(shapes[tok[1]]):
                g = dict(g, x=g["x"] + dx)
                add_group(g, mid, level, "lv" in flags and i == 0, y)
                last_wave_end = max(last_wave_end,
                                    y + math.ceil(g["createInterval"] * (g["num"] - 1) / 2))
            last_wave_y = last_y = y
        elif kind in EVENT_NAMES:
            y = at(max(last_wave_end + 4, last_y + 1) if kind == "stop" else last_y + 10)
            add_event(kind, y)
            last_y = y
        elif kind == "boss":
            mid = int(tok[1])
            opts = parse_opts(tok[2:], where)
            level = level_of(mid, where, opts)
            yw = at(max(last_wave_end + 60, (last_wave_y or 0) + gap, last_y + 41))
            add_event("stop", yw - 40)
            add_event("warning", yw)
            yb = yw + WARNING_TO_BOSS
            b.objects.append((name("monster"), 240, yb,
                              [("id", mid), ("num", 1), ("enterSys", 2), ("level", level),
                               ("disY", 250), ("orderSys", 0), ("createInterval", 0),
                               ("planeLvProp", 0)]))
            row = monsters.get(mid)
            if row is not None:
                b.enemy_score += row["score"]
                b.gem_value += drops.get(row["dropId"], 0)
                b.planes += 1
            add_event("stop", yb + 1)
            last_y = last_wave_end = yb + 1
            last_wave_y = yb
            if script.kind == "stage":
                add_event("success", yb + 2)
                b.objects.append(("pass", 0, yb + 60, []))
                last_y = yb + 60
        elif kind == "end":
            if script.kind == "stage":
                raise SourceError(f"{where}: 'end' (continue) is for chained maps only")
            y = at(max(last_wave_end + 4, last_y + 1))
            add_event("stop", y)
            b.objects.append(("continue", 0, y + 10, []))
            last_y = y + 10
        else:
            raise SourceError(f"{where}: unknown object {kind!r}")
    return b


def tmx_text(built):
    top = max((y for _, _, y, _ in built.objects), default=0)
    rows = max(30, math.ceil((top + 96) / TILE))
    height_px = rows * TILE
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f'<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
           f'width="{MAP_TILES_W}" height="{rows}" tilewidth="{TILE}" tileheight="{TILE}" infinite="0" '
           f'nextlayerid="3" nextobjectid="1">',
           f' <tileset firstgid="1" name="blank" tilewidth="{TILE}" tileheight="{TILE}" tilecount="0" columns="0">',
           '  <grid orientation="orthogonal" width="1" height="1"/>',
           ' </tileset>',
           f' <layer id="1" name="Ground" width="{MAP_TILES_W}" height="{rows}">',
           '  <data encoding="csv">']
    zero_row = ",".join(["0"] * MAP_TILES_W)
    out.append(",\n".join([zero_row] * rows))
    out += ['  </data>', ' </layer>', ' <objectgroup id="2" name="Object1">']
    for nm, x, y, props in built.objects:
        head = f'  <object name="{nm}" x="{x}" y="{height_px - y}"'
        if not props:
            out.append(head + "/>")
            continue
        out.append(head + ">")
        out.append("   <properties>")
        for k, v in props:
            out.append(f'    <property name="{k}" value="{v}"/>')
        out.append("   </properties>")
        out.append("  </object>")
    out += [" </objectgroup>", "</map>", ""]
    return "\n".join(out)
