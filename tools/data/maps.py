"""Stage maps: the designer's Tiled maps (content/maps/*.tmx) -> the game's maps (Map/*.tmx).

The designer's map is the source, edited in Tiled 1.8 with the project content/skybolt.tiled-project
(its object types and enums are in content/maps/objecttypes.xml and the project file). What it holds:

- map properties: `stage` (1-45) with `name`, `sub`, `theme`, `diff`, `atk` for a normal stage;
  `as` (the stage a challenge/endless map plays like); `mode` (a check-point id such as 101001) with
  `name`, `theme`, `diff`, `atk` on the first map of a run.
- layer "Object1", in the order the game reads it: monster groups (tile objects of the tileset
  monsters.tsx, tile id = monster id, centred on the formation x and the trigger distance) and
  events (point objects whose type is stop, warning, success, pass, continue or a guide prompt).
- layer "Paths": one polyline (start, bend, end in screen pixels, y up, from the polyline's origin
  at the screen's bottom-left corner) for each path group (orderSys 6), named by its `path` property.
- an image layer with the stage's backdrop (only to see the stage; the build ignores it).

The build fills in what the designer leaves out: `level` from the balance model (balance.py) when
it is 0 or absent, each object's name (monster01, stop01, ...) and the map's height. A broken map
stops the build with "file: object <id>: reason".
"""
import math
import os
import re
import xml.etree.ElementTree as ET

from . import balance
from .common import SourceError

TILE = 32
MAP_TILES_W = 15
SCREEN_W, SCREEN_H = 480, 800
TILED_VERSION = ("1.8", "1.8.2")  # Debian 12's Tiled: the version these files are written for
GID_MASK = 0x0FFFFFFF  # Tiled keeps flip flags in the top bits of a gid
EVENTS = ("stop", "warning", "success", "pass", "continue", "guide_welcome", "guide_energy",
          "guide_planeHelp", "guide_blast", "guide_continue")
NUMBERED = ("stop", "warning", "success")  # events the game tells apart by a number suffix
# Entry sides and formations, as the enums of the Tiled project name them ("<code> <meaning>").
ENTER_SYS = {1: "from the top, slanting from the left", 2: "straight from the top",
             3: "from the top, slanting from the right", 4: "from the left edge", 5: "from the bottom",
             6: "from the right edge"}
ORDER_SYS = {0: "all on one spot", 1: "line up-left", 2: "line up-right", 3: "line down-right",
             4: "line down-left", 5: "row to the right", 6: "Bezier path (polyline)"}
THEME_NAMES = {1: "harbour", 2: "desert", 3: "ice", 4: "volcano", 5: "space"}
# Monster properties: (name, Tiled type, enum, default); the defaults match objecttypes.xml.
MONSTER_PROPS = [("num", "int", None, 1), ("enterSys", "string", "EnterSys", 2),
                 ("orderSys", "string", "OrderSys", 5), ("disY", "int", None, 300),
                 ("createInterval", "int", None, 0), ("level", "int", None, 0),
                 ("planeLvProp", "bool", None, False), ("loop", "bool", None, False),
                 ("path", "object", None, 0), ("monster", "int", None, 0)]
ENUMS = {"EnterSys": ENTER_SYS, "OrderSys": ORDER_SYS}


def enum_label(enum, code):
    return f"{code} {ENUMS[enum][code]}"


class MapSource:
    """One designer map: its header and its objects in map order."""

    def __init__(self, path, props):
        self.path = path
        self.where = os.path.basename(path)
        self.opts = props  # map properties, as strings
        stem = os.path.splitext(os.path.basename(path))[0]
        self.kind = "stage" if "stage" in props else "map"
        self.key = int(props["stage"]) if self.kind == "stage" else stem
        self.objects = []  # (kind, x, y, {prop: value}, object id) in map order
        self.height_px = 0

    @property
    def file_name(self):
        return f"stage_{self.key:02d}.tmx" if self.kind == "stage" else f"{self.key}.tmx"

    @property
    def power(self):
        """The stage whose balance this map uses."""
        return self.key if self.kind == "stage" else int(self.opts.get("as", "1"))


class Built:
    """One map, ready to write: objects in map order plus its totals."""

    def __init__(self, script):
        self.script = script
        self.objects = []  # (name, x, y, [(prop, value)])
        self.enemy_score = 0
        self.gem_value = 0
        self.planes = 0


def _num(text, where, what):
    try:
        v = float(text)
    except (TypeError, ValueError):
        raise SourceError(f"{where}: {what} {text!r} is not a number") from None
    if not math.isfinite(v):
        raise SourceError(f"{where}: {what} {text!r} is not a number")
    return v


def _whole(v, where, what):
    if abs(v - round(v)) > 1e-6:
        raise SourceError(f"{where}: {what} {v:g} is not a whole number of pixels")
    return int(round(v))


def _props(el):
    """Custom properties of an element: name -> (type, value text)."""
    out = {}
    pe = el.find("properties")
    if pe is not None:
        for p in pe.findall("property"):
            out[p.get("name", "")] = (p.get("type", "string"), p.get("value", p.text or ""))
    return out


def _int_value(text, where, name, enum=None):
    """A whole number; an enum value counts by its leading code ("2 straight from the top")."""
    m = re.fullmatch(r"\s*(-?\d+)(\s.*)?", text or "")
    if not m:
        raise SourceError(f"{where}: {name} {text!r} is not a whole number" +
                          (f" or a {enum} value" if enum else ""))
    v = int(m.group(1))
    if enum and v not in ENUMS[enum]:
        raise SourceError(f"{where}: {name} {v} is not a {enum} value ({', '.join(map(str, ENUMS[enum]))})")
    return v


def _bool_value(text, where, name):
    t = (text or "").strip().lower()
    if t in ("true", "1"):
        return True
    if t in ("false", "0", ""):
        return False
    raise SourceError(f"{where}: {name} {text!r} is not true or false")


def read_source(path):
    """Parses a designer map into a MapSource (SourceError on anything the game could not play)."""
    where = os.path.basename(path)
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError) as e:
        raise SourceError(f"{where}: not a readable map: {e}") from None
    if root.tag != "map":
        raise SourceError(f"{where}: no <map> element")
    height_px = _num(root.get("height"), where, "height") * _num(root.get("tileheight"), where, "tileheight")
    src = MapSource(path, {k: v for k, (_, v) in _props(root).items()})
    src.height_px = height_px
    first_gid = None
    for ts in root.findall("tileset"):
        if (ts.get("source") or "").replace("\\", "/").endswith("monsters.tsx"):
            first_gid = int(ts.get("firstgid", "1"))
    layers = {g.get("name"): g for g in root.findall("objectgroup")}
    if "Object1" not in layers:
        raise SourceError(f"{where}: no object layer Object1")
    paths = {}
    if "Paths" in layers:
        for el in layers["Paths"].findall("object"):
            paths[el.get("id")] = el
    for el in layers["Object1"].findall("object"):
        oid = el.get("id", "?")
        ow = f"{where}: object {oid}" + (f" ({el.get('name')})" if el.get("name") else "")
        kind = el.get("type") or el.get("class") or ""
        if not kind:
            name = el.get("name", "")
            kind = next((e for e in EVENTS if name.startswith(e)), "monster" if name.startswith("monster") else "")
        if kind not in EVENTS and kind != "monster":
            raise SourceError(f"{ow}: type {kind!r} is not monster or an event ({', '.join(EVENTS)})")
        x = _num(el.get("x", "0"), ow, "x")
        y = _num(el.get("y", "0"), ow, "y")
        h = _num(el.get("height", "0"), ow, "height")
        gid = el.get("gid")
        # Tile objects of monsters.tsx are centred on their point; points sit on it; rectangles count
        # from their bottom edge (as the game reads them).
        y_up = height_px - y if gid is not None or el.find("point") is not None else height_px - y - h
        x, y_up = _whole(x, ow, "x"), _whole(y_up, ow, "y")
        props = _props(el)
        if kind != "monster":
            src.objects.append((kind, x, y_up, {}, oid))
            continue
        values = {}
        for name, typ, enum, default in MONSTER_PROPS:
            text = props[name][1] if name in props else None
            if text is None:
                values[name] = default
            elif typ == "bool":
                values[name] = _bool_value(text, ow, name)
            else:
                values[name] = _int_value(text, ow, name, enum)
        mid = values.pop("monster")
        if not mid:
            if gid is None or first_gid is None:
                raise SourceError(f"{ow}: a monster is a tile of monsters.tsx (or has a monster property)")
            mid = (int(gid) & GID_MASK) - first_gid
        values["id"] = mid
        ref = values.pop("path")
        if values["orderSys"] == 6:
            pel = paths.get(str(ref))
            line = pel.find("polyline") if pel is not None else None
            if line is None:
                raise SourceError(f"{ow}: a path group (orderSys 6) names its polyline in layer Paths "
                                  f"by the path property (object {ref} is none)")
            ox = _num(pel.get("x", "0"), ow, "path x")
            pts = []
            for pair in (line.get("points") or "").split():
                px, _, py = pair.partition(",")
                pts.append((_whole(ox + _num(px, ow, "path point"), ow, "path point"),
                            _whole(-_num(py, ow, "path point"), ow, "path point")))
            if len(pts) != 3:
                raise SourceError(f"{ow}: its path has {len(pts)} points; a path is start, bend and end")
            values["startPoint"], values["inflectPoint"], values["endPoint"] = pts
        src.objects.append(("monster", x, y_up, values, oid))
    return src


def build_map(src, monsters, drops, class_of):
    """The game's objects and totals of one source map. monsters: id -> row; drops: id -> gem value."""
    b = Built(src)
    counters = {}
    power = src.power
    for kind, x, y, values, oid in src.objects:
        ow = f"{src.where}: object {oid}"
        if kind != "monster":
            if kind in NUMBERED:
                counters[kind] = counters.get(kind, 0) + 1
                name = f"{kind}{counters[kind]:02d}"
            else:
                name = kind
            b.objects.append((name, x, y, []))
            continue
        mid = values["id"]
        row = monsters.get(mid)
        if row is None:
            raise SourceError(f"{ow}: monster {mid} is not in the monster table")
        level = values["level"]
        if level <= 0:
            if row["isBoss"]:
                level = balance.boss_level(row["hpPerLevel"], power)
            else:
                level = balance.level_for(class_of(mid)["hpFactor"], row["hpPerLevel"], power)
        props = [("id", mid), ("num", values["num"]), ("enterSys", values["enterSys"]), ("level", level),
                 ("disY", values["disY"]), ("orderSys", values["orderSys"]),
                 ("createInterval", values["createInterval"]), ("planeLvProp", 1 if values["planeLvProp"] else 0)]
        for k in ("startPoint", "endPoint", "inflectPoint"):
            if k in values:
                props.append((k, "%d,%d" % values[k]))
        if values["loop"]:
            props.append(("loop", 1))
        counters["monster"] = counters.get("monster", 0) + 1
        b.objects.append((f"monster{counters['monster']:02d}", x, y, props))
        b.enemy_score += row["score"] * values["num"]
        b.gem_value += drops.get(row["dropId"], 0) * values["num"]
        b.planes += values["num"]
    return b


def _map_rows(top):
    return max(30, math.ceil((top + 96) / TILE))


def _esc(v):
    return (str(v).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;"))


def game_tmx_text(built):
    """The map the game reads: the object layer Object1 of named point objects with their properties."""
    top = max((y for _, _, y, _ in built.objects), default=0)
    rows = _map_rows(top)
    height_px = rows * TILE
    n = len(built.objects)
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f'<map version="{TILED_VERSION[0]}" tiledversion="{TILED_VERSION[1]}" orientation="orthogonal" '
           f'renderorder="right-down" width="{MAP_TILES_W}" height="{rows}" tilewidth="{TILE}" '
           f'tileheight="{TILE}" infinite="0" nextlayerid="2" nextobjectid="{n + 1}">',
           ' <objectgroup id="1" name="Object1">']
    for i, (nm, x, y, props) in enumerate(built.objects, 1):
        head = f'  <object id="{i}" name="{nm}" x="{x}" y="{height_px - y}"'
        if not props:
            out += [head + ">", "   <point/>", "  </object>"]
            continue
        out.append(head + ">")
        out.append("   <properties>")
        for k, v in props:
            out.append(f'    <property name="{k}" value="{_esc(v)}"/>')
        out.append("   </properties>")
        out.append("   <point/>")
        out.append("  </object>")
    out += [" </objectgroup>", "</map>", ""]
    return "\n".join(out)


def source_tmx_text(header, objects, theme, sizes, assets_rel="../../build/assets"):
    """A designer map as Tiled 1.8 writes it.

    header: [(name, type, value)] map properties; objects: [(kind, x, y, values)] in map order with
    values as build_map's monster values (id, num, enterSys, ...); theme: backdrop number; sizes:
    monster id -> sprite (w, h)."""
    top = max((y for _, _, y, _ in objects), default=0)
    rows = _map_rows(top)
    height_px = rows * TILE
    body, paths = [], []
    next_id = 1
    for kind, x, y, values in objects:
        oid = next_id
        next_id += 1
        if kind != "monster":
            body += [f'  <object id="{oid}" name="{kind}" type="{kind}" x="{x}" y="{height_px - y}">',
                     "   <point/>", "  </object>"]
            continue
        mid = values["id"]
        w, h = sizes.get(mid, (64, 64))
        plist = [("enterSys", "string", "EnterSys", enum_label("EnterSys", values["enterSys"])),
                 ("orderSys", "string", "OrderSys", enum_label("OrderSys", values["orderSys"])),
                 ("num", "int", None, values["num"]), ("disY", "int", None, values["disY"]),
                 ("createInterval", "int", None, values["createInterval"])]
        if values.get("level"):
            plist.append(("level", "int", None, values["level"]))
        if values.get("planeLvProp"):
            plist.append(("planeLvProp", "bool", None, "true"))
        if values.get("loop"):
            plist.append(("loop", "bool", None, "true"))
        if "startPoint" in values:
            pid = next_id
            next_id += 1
            plist.append(("path", "object", None, pid))
            pts = [values["startPoint"], values["inflectPoint"], values["endPoint"]]
            paths += [f'  <object id="{pid}" name="path of {oid}" x="0" y="{height_px - y}">',
                      '   <polyline points="%s"/>' % " ".join(f"{px},{-py}" for px, py in pts),
                      "  </object>"]
        body.append(f'  <object id="{oid}" name="monster" type="monster" gid="{1 + mid}" x="{x}" '
                    f'y="{height_px - y}" width="{w}" height="{h}">')
        body.append("   <properties>")
        for name, typ, enum, v in sorted(plist):
            t = "" if typ == "string" else f' type="{typ}"'
            pt = f' propertytype="{enum}"' if enum else ""
            body.append(f'    <property name="{name}"{t}{pt} value="{_esc(v)}"/>')
        body.append("   </properties>")
        body.append("  </object>")
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f'<map version="{TILED_VERSION[0]}" tiledversion="{TILED_VERSION[1]}" orientation="orthogonal" '
           f'renderorder="right-down" width="{MAP_TILES_W}" height="{rows}" tilewidth="{TILE}" '
           f'tileheight="{TILE}" infinite="0" nextlayerid="4" nextobjectid="{next_id}">',
           " <properties>"]
    for name, typ, v in sorted(header):
        t = "" if typ == "string" else f' type="{typ}"'
        out.append(f'  <property name="{name}"{t} value="{_esc(v)}"/>')
    out += [" </properties>",
            f' <tileset firstgid="1" source="{assets_rel}/Tiled/monsters.tsx"/>',
            ' <imagelayer id="1" name="Backdrop" locked="1" repeaty="1">',
            f'  <image source="{assets_rel}/Map/Map_{theme}_1.png" width="480" height="1024"/>',
            " </imagelayer>",
            ' <objectgroup id="2" name="Object1">'] + body + [" </objectgroup>"]
    if paths:
        out += [' <objectgroup id="3" name="Paths">'] + paths + [" </objectgroup>"]
    else:
        out.append(' <objectgroup id="3" name="Paths"/>')
    out += ["</map>", ""]
    return "\n".join(out)
