"""Bullet pattern tables from content/tables/bullets.txt.

The source is a list of blocks, one per table ("[E12]" = Config/EnemyBullet_data_12.csv, "[B7]" =
BossBullet_data_7.csv, "[B107]" = its second phase). Each line of a block is one emitter (one row):

    kind key=value ...

kinds: aim (aimed once at the player, TAIL), line (fixed angle), fan (n shots spread over
`spread` degrees around `angle`), ring (n shots around the circle), spiral (a ring fired one shot at
a time, `gap` frames apart, over `turn` degrees).
keys: art (101-114 = Bullet_101.png ... Bullet_114.png), speed, n, angle (180 = down), spread, turn,
gap, interval, delay, x, y (spawn offset; y negative = below the plane centre), stepx, stepy,
sstep (speed step, tenths per shot), spin (1 = the sprite spins), accel (hundredths per frame),
accelf (frames of acceleration).
"""
import re

from .common import SourceError

KINDS = ("aim", "line", "fan", "ring", "spiral")
KEYS = {"art", "speed", "n", "angle", "spread", "turn", "gap", "interval", "delay", "x", "y", "stepx",
        "stepy", "sstep", "spin", "accel", "accelf"}


def art_index(art, where):
    if 101 <= art <= 114:
        return art - 101 + 18
    raise SourceError(f"{where}: art {art} is not an enemy shot (101-114)")


def emitter_row(row_id, kind, kv, where, boss):
    g = lambda k, d: kv.get(k, d)  # noqa: E731
    n = g("n", 1)
    angle = g("angle", 180)
    row = {
        "type": 2 if kind == "aim" else 1,
        "index": art_index(g("art", 101), where),
        "speed": g("speed", 3),
        "offsetX": g("x", 0),
        "offsetY": g("y", -60 if boss else -30),
        "startAngle": angle,
        "interval": g("interval", 120),
        "count": n,
        "delay": g("delay", 150 if boss else 90),
        "stepX": g("stepx", 0),
        "stepY": g("stepy", 0),
        "angleStep": 0,
        "speedStepTenths": g("sstep", 0),
        "burstGap": g("gap", 0),
        "spin": g("spin", 0),
        "accelHundredths": g("accel", 0),
        "accelFrames": g("accelf", 0),
    }
    if kind == "fan":
        spread = g("spread", 60)
        row["startAngle"] = angle - spread // 2
        row["angleStep"] = spread // (n - 1) if n > 1 else 0
    elif kind == "ring":
        row["angleStep"] = 360 // n
    elif kind == "spiral":
        row["angleStep"] = g("turn", 360) // n
        row["burstGap"] = g("gap", 3)
    if row["speed"] < 0 or row["count"] < 1 or row["interval"] <= 0:
        raise SourceError(f"{where}: speed >= 0, n >= 1 and interval > 0 are required")
    from .schema import BULLET_COLUMNS
    return [row_id] + [row[c] for c in BULLET_COLUMNS[1:]]


def parse(path):
    """Returns {table name: [rows]}."""
    tables, current, name = {}, None, None
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            where = f"bullets.txt:{n}"
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            m = re.fullmatch(r"\[([EB])(\d+)\]", line)
            if m:
                num = int(m.group(2))
                if m.group(1) == "E" and 1 <= num <= 50:
                    name = f"EnemyBullet_data_{num}"
                elif m.group(1) == "B" and (1 <= num <= 30 or 101 <= num <= 130):
                    name = f"BossBullet_data_{num}"
                else:
                    raise SourceError(f"{where}: no such bullet table {line}")
                if name in tables:
                    raise SourceError(f"{where}: table {line} defined twice")
                current = tables[name] = []
                continue
            if current is None:
                raise SourceError(f"{where}: emitter before the first [table] line")
            kind, *pairs = line.split()
            if kind not in KINDS:
                raise SourceError(f"{where}: unknown emitter kind {kind!r}")
            kv = {}
            for p in pairs:
                k, _, v = p.partition("=")
                if k not in KEYS:
                    raise SourceError(f"{where}: unknown key {k!r}")
                try:
                    kv[k] = int(v)
                except ValueError:
                    raise SourceError(f"{where}: {k} must be a whole number") from None
            current.append(emitter_row(len(current) + 1, kind, kv, where, name.startswith("Boss")))
    return tables
