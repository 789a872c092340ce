"""All game tables from the designer sources in content/tables/ and the built stage maps."""
import os

from . import bullets, maps
from .common import (SourceError, parse_reward, read_rows, reward_kind, to_int, write_table)

THEMES = {n: (f"Map/Map_{n}_1.png", f"Map/Map_{n}_2.png", f"Music_battle_{n}.ogg", f"Music_boss_{n}.ogg")
          for n in range(1, 6)}


def src(content, name):
    return os.path.join(content, "tables", name)


class Roster:
    """Monster rows and what the map builder needs to know about them."""

    def __init__(self, content):
        self.classes = {r["class"]: {"hpPerLevel": to_int(r, "hpPerLevel"), "score": to_int(r, "score"),
                                     "hpFactor": float(r["hpFactor"])}
                        for r in read_rows(src(content, "classes.csv"))}
        self.drops = {}
        self.drop_rows = []
        for r in read_rows(src(content, "drops.csv")):
            c = [to_int(r, k) for k in ("gem1", "gem2", "gem3", "gem4")]
            did = to_int(r, "id")
            self.drop_rows.append([did] + c)
            self.drops[did] = c[0] + 10 * c[1] + 50 * c[2] + 100 * c[3]
        enemies = read_rows(src(content, "enemies.csv"))
        self.type_class = {to_int(e, "type"): e["class"] for e in enemies}
        self.rows = {}  # id -> dict of the Monster_data columns
        self.cls = {}  # id -> class name
        for t in read_rows(src(content, "tiers.csv")):
            for e in enemies:
                typ = to_int(e, "type")
                cls = e["class"]
                if cls not in self.classes:
                    raise SourceError(f"{e['_line']}: unknown class {cls!r}")
                table = to_int(t, "firstTable") + (typ - 1 if to_int(t, "perType") else to_int(e, "slot"))
                drop = to_int(t, {"small": "dropSmall", "medium": "dropMedium", "large": "dropLarge"}[cls])
                mid = to_int(t, "idBase") + typ
                self.add(mid, typ, e["armature"], to_int(e, "speed"), 0, table, 0,
                         self.classes[cls]["hpPerLevel"], drop, 0, self.classes[cls]["score"], cls)
        arm_of_type = {to_int(e, "type"): e["armature"] for e in enemies}
        for a in read_rows(src(content, "aces.csv")):
            typ = to_int(a, "type")
            self.add(to_int(a, "id"), typ, arm_of_type[typ], to_int(a, "speed"), 0, to_int(a, "bulletTable"),
                     0, to_int(a, "hpPerLevel"), to_int(a, "dropId"), 0, to_int(a, "score"),
                     self.type_class[typ])
        for b in read_rows(src(content, "bosses.csv")):
            arm = b["armature"]
            typ = 18 + int(arm.rsplit("_", 1)[1])
            self.add(to_int(b, "id"), typ, arm, to_int(b, "speed"), 1, to_int(b, "table1"), to_int(b, "table2"),
                     to_int(b, "hpPerLevel"), to_int(b, "dropId"), to_int(b, "bossAi"), to_int(b, "score"), "boss")

    def add(self, mid, typ, arm, speed, is_boss, t1, t2, hp, drop, ai, score, cls):
        if mid in self.rows:
            raise SourceError(f"monster id {mid} made twice")
        self.rows[mid] = {"id": mid, "planeType": typ, "armatureName": arm, "speed": speed, "isBoss": is_boss,
                          "bulletTable": t1, "bulletTable2": t2, "hpPerLevel": hp, "dropId": drop,
                          "bossAiId": ai, "score": score}
        self.cls[mid] = cls

    def class_of(self, mid):
        return self.classes[self.cls[mid]]

    def table_rows(self):
        cols = ["id", "planeType", "armatureName", "speed", "isBoss", "bulletTable", "bulletTable2",
                "hpPerLevel", "dropId", "bossAiId", "score"]
        return [[self.rows[m][c] for c in cols] for m in sorted(self.rows)]


class Rewards:
    """Reward_data rows, one per distinct reward used by missions and achievements."""

    def __init__(self):
        self.ids = {}

    def id_for(self, text, where):
        r = parse_reward(text, where)
        if r not in self.ids:
            self.ids[r] = len(self.ids) + 1
        return self.ids[r]

    def rows(self):
        return [[i] + [v for pair in r for v in pair] for r, i in sorted(self.ids.items(), key=lambda x: x[1])]


def build_maps(content, out, roster):
    """Reads every designer map of content/maps and writes the game's map of each."""
    folder = os.path.join(content, "maps")
    built, modes = {}, []
    for fn in sorted(os.listdir(folder)):
        if not fn.endswith(".tmx"):
            continue
        src_map = maps.read_source(os.path.join(folder, fn))
        if src_map.kind == "stage" and fn != src_map.file_name:
            raise SourceError(f"{fn}: the map of stage {src_map.key} is named {src_map.file_name}")
        if src_map.file_name in built:
            raise SourceError(f"{fn}: stage {src_map.key} has a second map")
        b = maps.build_map(src_map, roster.rows, roster.drops, roster.class_of)
        built[src_map.file_name] = b
        if "mode" in src_map.opts:
            modes.append((int(src_map.opts["mode"]), dict(src_map.opts, first=src_map.key), fn))
        path = os.path.join(out, "Map", src_map.file_name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(maps.game_tmx_text(b))
    return built, modes


def stage_tables(out, built, modes):
    cp, score, wipe = [], [], []
    normal = {b.script.key: b for b in built.values() if b.script.kind == "stage"}
    for s in sorted(normal):
        sc = normal[s].script
        o = sc.opts
        theme = THEMES[int(o.get("theme", "1"))]
        cp.append([100000 + s, 0, o.get("name", f"第{s}关"), o.get("sub", ""), int(o.get("diff", "0")),
                   int(o.get("atk", "0")), sc.file_name, *theme])
        total = normal[s].enemy_score + 50 * normal[s].gem_value
        lines = [round(f * total / 100) * 100 for f in (0.25, 0.45, 0.65, 0.85)]
        score.append([500000 + s] + lines)
        gems = max(100, round(0.4 * normal[s].gem_value / 10) * 10)
        wipe.append([s, 100, 1, gems, 50, 5, 1, 30, 3, 1, 20, 4, 1, 10, 2, 1])
    for mid, o, where in modes:
        first = o.get("first", "") + ".tmx"
        if first not in built:
            raise SourceError(f"{where}: first map {first} is not scripted")
        cp.append([mid, 0, o.get("name", ""), o.get("sub", ""), int(o.get("diff", "0")), int(o.get("atk", "0")),
                   first, *THEMES[int(o.get("theme", "1"))]])
    write_table(out, "CheckPoints_data", sorted(cp))
    write_table(out, "Score_data", score)
    write_table(out, "WipeUp_data", wipe)


def progression_tables(content, out):
    rewards = Rewards()
    missions = []
    for r in read_rows(src(content, "missions.csv")):
        missions.append([to_int(r, "id"), to_int(r, "type"), to_int(r, "param1"), to_int(r, "param2"),
                         to_int(r, "param3"), rewards.id_for(r["reward"], r["_line"]), r["text"]])
    ach = []
    for k, r in enumerate(read_rows(src(content, "achievements.csv")), 1):
        c = to_int(r, "category")
        if not 1 <= c <= 9:
            raise SourceError(f"{r['_line']}: category must be 1-9")
        ach.append([c * 10000 + k, to_int(r, "type"), f"ly_achievement_image0{c}.png", to_int(r, "param1"),
                    to_int(r, "param2"), to_int(r, "param3"), rewards.id_for(r["reward"], r["_line"]),
                    r["text"]])
    write_table(out, "Mission_data", missions)
    write_table(out, "Achievement_data", ach)
    write_table(out, "Reward_data", rewards.rows())

    daily = []
    for i, r in enumerate(read_rows(src(content, "daily.csv")), 1):
        daily.append([i, to_int(r, "day"), reward_kind(r["type1"], r["_line"]), to_int(r, "num1"),
                      reward_kind(r["type2"], r["_line"]), to_int(r, "num2"), r["text1"], "", ""])
    write_table(out, "DailyReward_data", daily)

    lottery, lo = [], 0
    for r in read_rows(src(content, "lottery.csv")):
        w = to_int(r, "weight")
        lottery.append([to_int(r, "id"), reward_kind(r["kind"], r["_line"], allow_nothing=True),
                        to_int(r, "amount"), lo, lo + w])
        lo += w
    if lo != 10000:
        raise SourceError(f"lottery.csv: the weights add up to {lo}, not 10000")
    write_table(out, "RandomReward_data", lottery)

    cols = ["id", "badgeMin", "badgeMax", "rankFrom", "rankTo", "scoreMin", "scoreMax"]
    write_table(out, "Ranking_data", [[to_int(r, c) for c in cols] for r in read_rows(src(content, "ranking.csv"))])
    cols = ["id", "selector", "extraScorePercent", "extraGemPercent", "wipeUpDailyLimit",
            "freeDrawDailyLimit", "missionRefreshDailyLimit"]
    write_table(out, "PlayerLimit_data", [[to_int(r, c) for c in cols] for r in read_rows(src(content, "limits.csv"))])
    write_table(out, "Name_data", [[i, n] for i, n in enumerate(make_names(src(content, "names.txt")), 1)])


def make_names(path):
    conf = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if line:
                conf[line[0]] = line[1:]
    count = int(conf.get("count", ["200"])[0])
    names = []
    for g in conf.get("given", []):
        for s in conf.get("surnames", []):
            names.append(s + g)
    names = conf.get("extra", []) + names
    out, seen = [], set()
    for n in names:
        if n not in seen and 1 <= len(n) <= 6:
            seen.add(n)
            out.append(n)
    return out[:count]


def build(content, out):
    """Writes every table and map; returns the built maps (for the balance report)."""
    roster = Roster(content)
    write_table(out, "Monster_data", roster.table_rows())
    write_table(out, "ItemDrop_data", roster.drop_rows)
    cols = ["id", "firstWait", "cycleWait", "movesPerCycle", "stationPause", "maxCycles"]
    write_table(out, "BossAi_data", [[to_int(r, c) for c in cols] for r in read_rows(src(content, "boss_ai.csv"))])
    tables = bullets.parse(src(content, "bullets.txt"))
    from .schema import TABLES
    for name in TABLES:
        if name.startswith(("EnemyBullet", "BossBullet")):
            if name not in tables:
                raise SourceError(f"bullets.txt: table {name} is missing")
            write_table(out, name, tables[name])
    built, modes = build_maps(content, out, roster)
    stage_tables(out, built, modes)
    progression_tables(content, out)
    return roster, built, tables
