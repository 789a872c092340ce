"""Stage map passes: every map parses, its groups can be shot, and it runs to its end."""
import re
import xml.etree.ElementTree as ET

from .tables import BOSS_ARMATURES, ENEMY_ARMATURES, Rows

LOADED_ARMATURES = set(ENEMY_ARMATURES + BOSS_ARMATURES)

W, H = 480, 800
STEP = {0: (0, 0), 1: (-64, 64), 2: (64, 64), 3: (64, -64), 4: (-64, -64), 5: (64, 0)}
PREFIXES = ["monster", "stop", "pass", "warning", "success", "guide_welcome", "guide_energy",
            "guide_planeHelp", "guide_blast", "guide_continue", "continue"]
REQUIRED = ["id", "num", "enterSys", "level", "disY", "orderSys", "createInterval"]
GUIDES = ["guide_welcome", "guide_energy", "guide_planeHelp", "guide_blast", "guide_continue"]
CHAIN_MAPS = [f"map{m}{lv}0{v}.tmx" for m in (1, 2) for lv in (1, 2, 3) for v in range(1, 6)]


def kind_of(name):
    for p in PREFIXES:
        if name.startswith(p):
            return p
    return None


def on_screen(x, y):
    return 0 <= x <= W and 0 <= y <= H


class Obj:
    def __init__(self, index, props, has_id_attr):
        self.index = index
        self.props = props
        self.name = props.get("name", "")
        self.kind = kind_of(self.name)
        self.y = None
        self.has_id_attr = has_id_attr

    def label(self):
        return f"object {self.name or '#' + str(self.index)}" + (f" (y {self.y})" if self.y is not None else "")


def parse_map(ctx, rel):
    """[Obj] in map order, or None (reported)."""
    try:
        root = ET.fromstring(ctx.read_bytes(rel))
    except ET.ParseError as e:
        ctx.report("L", rel, "", f"not a readable map: {e}")
        return None
    try:
        height_px = int(root.get("height")) * int(root.get("tileheight"))
    except (TypeError, ValueError):
        ctx.report("L", rel, "", "map height or tileheight missing")
        return None
    groups = [g for g in root.iter("objectgroup") if g.get("name") == "Object1"]
    if not groups:
        ctx.report("L", rel, "", "no object group Object1")
        return None
    objs = []
    for i, el in enumerate(groups[0].findall("object")):
        props = {k: v for k, v in el.attrib.items()}
        pe = el.find("properties")
        if pe is not None:
            for p in pe.findall("property"):
                props[p.get("name", "")] = p.get("value", p.text or "")  # a custom property wins
        o = Obj(i, props, "id" in el.attrib)
        try:
            ey = float(el.get("y", "nan"))
            oh = float(el.get("height", "0"))
            y = height_px - ey - oh
            if y != int(y):
                ctx.report("Q", rel, o.label(), f"y {y} is not a whole number: it never fires")
            o.y = int(y)
        except ValueError:
            ctx.report("L", rel, o.label(), "x/y attribute missing or not a number")
            continue
        objs.append(o)
    return objs


def int_prop(o, key):
    v = o.props.get(key)
    if v is None or not re.fullmatch(r"-?\d+", v.strip()):
        return None
    return int(v)


class MapCheck:
    def __init__(self, ctx, rel, mode, monsters, stage=None):
        self.ctx, self.rel, self.mode, self.monsters, self.stage = ctx, rel, mode, monsters, stage

    def report(self, tag, o, msg):
        self.ctx.report(tag, self.rel, o.label() if o else "", msg)

    def group_ok(self, o):
        """Checks a monster object; returns (row or None, planes can all be shot)."""
        missing = [k for k in REQUIRED if int_prop(o, k) is None]
        if "x" not in o.props or not re.fullmatch(r"-?\d+", o.props.get("x", "").strip()):
            missing.insert(0, "x")
        if missing:
            self.report("L", o, f"monster lacks whole-number {', '.join(missing)}")
            return None, False
        if o.has_id_attr and "id" not in o.props:
            self.report("L", o, "object id attribute would be read as the monster row")
        for k in ("startPoint", "endPoint", "inflectPoint"):
            if k in o.props and not re.fullmatch(r"-?\d+,-?\d+", o.props[k]):
                self.report("L", o, f"{k} {o.props[k]!r} has no comma: the rest of the map is dropped")
                return None, False
        mid = int_prop(o, "id")
        row = self.monsters.get(mid)
        if row is None:
            self.report("L", o, f"monster id {mid} has no Monster_data row")
            return None, True
        num, level, order = int_prop(o, "num"), int_prop(o, "level"), int_prop(o, "orderSys")
        if num < 1:
            self.report("Q", o, f"num {num}: no plane")
        if level < 1:
            self.report("Q", o, f"level {level}: the planes have no hit points")
        shootable = True
        if order == 6:
            pts = {}
            for k in ("startPoint", "endPoint", "inflectPoint"):
                if k not in o.props:
                    self.report("L", o, f"path group without {k}")
                    return row, False
                pts[k] = tuple(int(v) for v in o.props[k].split(","))
            if not on_screen(*pts["endPoint"]):
                if int_prop(o, "loop"):
                    self.report("Q", o, f"looping path ends off screen at {pts['endPoint']}")
                else:
                    self.report("L", o, f"path ends off screen at {pts['endPoint']}: the planes cannot be shot")
                    shootable = False
        elif order in STEP:
            bx, by = int_prop(o, "x"), H - int_prop(o, "disY")
            dx, dy = STEP[order]
            for i in range(max(num, 0)):
                x, y = bx + i * dx, by + i * dy
                if not on_screen(x, y):
                    self.report("L", o, f"plane {i} formation point ({x},{y}) is off screen: it cannot be shot")
                    shootable = False
                    break
            if not 1 <= int_prop(o, "enterSys") <= 6:
                self.report("Q", o, f"enterSys {int_prop(o, 'enterSys')}: the planes start at (0,0)")
        else:
            self.report("L", o, f"orderSys {order}: the planes are parked at (0,0)")
            shootable = False
        if row["isBoss"] == 1 and (num != 1 or order != 0):
            self.report("Q", o, "a boss group should be one plane in formation 0")
        return row, shootable

    def run(self, objs):
        ctx = self.ctx
        for o in objs:
            if o.y is not None and o.y < 1:
                self.report("Q", o, f"y {o.y}: the object never fires")
        live = [o for o in objs if o.kind and o.y is not None and o.y >= 1]
        # in one frame the groups of a distance start before its events fire (events in map order)
        order = sorted(live, key=lambda o: (o.y, o.kind != "monster", o.index))
        stopped_by = None  # the warning whose bullet stop is still in force
        unshootable_since = []  # groups whose planes cannot be hit, since the last cleared stop
        group_since_stop = []
        last_boss = None
        for o in order:
            k = o.kind
            if k == "monster":
                row, shootable = self.group_ok(o)
                boss_ok = row is not None and row["isBoss"] == 1 and 1 <= row["planeType"] <= 30 \
                    and row["armatureName"] in LOADED_ARMATURES
                if boss_ok:
                    stopped_by = None
                    last_boss = o
                elif not shootable:
                    unshootable_since.append(o)
                group_since_stop.append(o)
            elif k == "stop":
                if stopped_by is not None and group_since_stop:
                    self.report("L", o, f"waits for {group_since_stop[0].label()}, which can never die "
                                f"(bullets are stopped since {stopped_by.label()})")
                elif unshootable_since:
                    self.report("L", o, f"waits for {unshootable_since[0].label()}, which can never die "
                                "(its planes cannot be shot)")
                unshootable_since = []
                group_since_stop = []
            elif k == "warning":
                if group_since_stop:
                    self.report("Q", o, "no stop between the last wave and the warning")
                stopped_by = o
            elif k == "continue":
                pass
        if stopped_by is not None:
            self.report("L", stopped_by, "warning with no boss after it: bullets stay stopped for good")
        # boss sequence quality: a stop right after each boss
        for i, o in enumerate(order):
            if o is last_boss or (o.kind == "monster" and self.monsters.get(int_prop(o, "id") or -1, {})
                                  .get("isBoss") == 1):
                nxt = [p for p in order[i + 1:] if p.kind in ("stop", "monster", "pass", "continue")]
                if not nxt or nxt[0].kind != "stop":
                    self.report("Q", o, "no stop right after the boss: the map moves on with the boss alive")
        top = max((o.y for o in live), default=0)
        passes = [o for o in live if o.kind == "pass"]
        conts = [o for o in live if o.kind == "continue"]
        if self.mode == 0:
            if conts:
                self.report("L", conts[0], "continue in a normal stage: the stage passes at once")
            if len(passes) != 1:
                self.report("Q", None, f"{len(passes)} pass objects (exactly one is needed)")
            elif any(o.y >= passes[0].y for o in live if o is not passes[0]):
                self.report("Q", passes[0], "objects at or after the pass never fire")
        else:
            if not conts:
                self.report("L", None, "no continue: the run stalls on this map")
            else:
                last = max(conts, key=lambda o: (o.y, o.index))
                if last.y < top or any(o.y == top and o.index > last.index for o in live):
                    self.report("Q", last, "objects after the continue never fire")
                before = order[:order.index(last)]
                if not before or before[-1].kind != "stop":
                    self.report("Q", last, "no stop just before the continue")
        if self.stage == 1:
            seen = [o.kind for o in order if o.kind in GUIDES]
            if seen != GUIDES:
                self.report("L", None, f"tutorial guides are {seen}, expected {GUIDES} in this order")


def check_maps(ctx):
    """Every stage, first and chained map parses and runs to its pass or continue without a lock-up."""
    monsters = {r["id"]: r for r in Rows(ctx, "Monster_data").rows}
    cp = {r["id"]: r for r in Rows(ctx, "CheckPoints_data").rows}
    todo = []
    for s in range(1, 46):
        r = cp.get(100000 + s)
        if r:
            todo.append((r["mapFile"], 0, s, f"CheckPoints id {100000 + s}"))
    for mid, mode in ((101001, 2), (102001, 1)):
        r = cp.get(mid)
        if r:
            todo.append((r["mapFile"], mode, None, f"CheckPoints id {mid}"))
    for name in CHAIN_MAPS:
        todo.append((name, 1 if name.startswith("map2") else 2, None, "the map chain"))
    done = set()
    for name, mode, stage, who in todo:
        rel = ctx.resolve(name) if name else None
        if rel is None:
            ctx.report("L" if who == "the map chain" else "A", f"Map/{name}", "",
                       f"map named by {who} is missing")
            continue
        if (rel, mode) in done:
            continue
        done.add((rel, mode))
        objs = parse_map(ctx, rel)
        if objs is not None:
            MapCheck(ctx, rel, mode, monsters, stage).run(objs)
