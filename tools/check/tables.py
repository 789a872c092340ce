"""Table passes: shapes against the records, values in range, references between tables."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from data import schema  # noqa: E402

ENEMY_ARMATURES = [f"enemypl_{n:02d}" for n in list(range(1, 9)) + list(range(11, 21))]
BOSS_ARMATURES = [f"bosspl_{n:02d}" for n in range(1, 13)]
REQUIRED_IDS = {
    "CheckPoints_data": set(range(100001, 100046)) | {101001, 102001},
    "Score_data": set(range(500001, 500046)),
    "WipeUp_data": set(range(1, 46)),
    "RandomReward_data": set(range(1, 15)),
}


def atoi(b):
    """The game's integer conversion: leading blanks, a sign, digits; anything else stops."""
    s = b.lstrip(b" \t")
    i, sign = 0, 1
    if s[:1] in (b"+", b"-"):
        sign = -1 if s[:1] == b"-" else 1
        i = 1
    j = i
    while j < len(s) and 48 <= s[j] <= 57:
        j += 1
    return sign * int(s[i:j]) if j > i else 0


class Rows:
    """A table's rows as dicts (ints converted, strings decoded), plus row labels for messages."""

    def __init__(self, ctx, name):
        self.name = name
        self.file = f"Config/{name}.csv"
        self.cols = schema.TABLES[name]
        t = ctx.table(name)
        self.rows = []
        if t is None or not t.ok:
            return
        for n, cells in t.rows:
            if not cells or not cells[0]:
                continue
            cells = cells + [b""] * (len(self.cols) - len(cells))
            row = {"_line": n}
            for (c, kw), v in zip(self.cols, cells):
                if kw == "INT":
                    row[c] = atoi(v)
                else:
                    row[c] = v.decode("gbk", errors="replace")
            self.rows.append(row)

    def where(self, row):
        return f"line {row['_line']} (id {row['id']})"


def check_shapes(ctx):
    """Every table exists, its type row matches the record, rows have the right cells, ids are unique."""
    for name, cols in schema.TABLES.items():
        rel = f"Config/{name}.csv"
        t = ctx.table(name)
        if t is None:
            ctx.report("A", rel, "", "table file is missing (the game sees an empty table)")
            continue
        if not t.ok:
            ctx.report("L", rel, "line 1-2", "no type row or no line 2: the table has no rows")
            continue
        want = [k for _, k in cols]
        if t.keywords != want:
            ctx.report("L", rel, "line 1", f"type row {','.join(t.keywords)} does not match the record "
                       f"{','.join(want)} (the game rejects the table)")
            continue
        seen = {}
        for n, cells in t.rows:
            if not cells[0]:
                ctx.report("Q", rel, f"line {n}", "first cell is empty: the row is skipped")
                continue
            if len(cells) > len(cols) and name not in schema.EXTRA_COLUMNS_OK:
                ctx.report("Q", rel, f"line {n}", f"{len(cells)} cells for {len(cols)} columns "
                           "(an ASCII comma inside a text?)")
            elif len(cells) < len(cols):
                ctx.report("Q", rel, f"line {n}", f"{len(cells)} cells for {len(cols)} columns")
            for (c, kw), v in zip(cols, cells):
                if kw == "INT" and not v.strip().lstrip(b"+-").isdigit():
                    ctx.report("Q", rel, f"line {n}", f"column {c} is not a whole number: {v!r}")
                elif kw == "STRING":
                    try:
                        v.decode("gbk")
                    except UnicodeDecodeError:
                        ctx.report("Q", rel, f"line {n}", f"column {c} is not GBK text")
            key = atoi(cells[0])
            if key in seen and not name.startswith(("EnemyBullet", "BossBullet")):
                ctx.report("Q", rel, f"line {n}", f"id {key} repeats line {seen[key]} (lookups see the last)")
            seen.setdefault(key, n)
    for name, ids in REQUIRED_IDS.items():
        r = Rows(ctx, name)
        got = {row["id"] for row in r.rows}
        missing = sorted(ids - got)
        extra = sorted(got - ids)
        tag = "L" if name == "RandomReward_data" else "A"
        if missing:
            ctx.report(tag, r.file, "", f"missing ids {short(missing)}")
        if extra:
            ctx.report("Q", r.file, "", f"unexpected ids {short(extra)}")


def short(ids):
    return ",".join(map(str, ids[:8])) + (" ..." if len(ids) > 8 else "")


def check_monsters(ctx):
    """Monster rows: isBoss, planeType, armature, speed, bullet tables, drops and boss movement rows."""
    mon = Rows(ctx, "Monster_data")
    drops = {r["id"]: r for r in Rows(ctx, "ItemDrop_data").rows}
    ai = {r["id"] for r in Rows(ctx, "BossAi_data").rows}
    if not mon.rows:
        ctx.report("L", mon.file, "", "no monster rows")
    for r in mon.rows:
        w = mon.where(r)
        if r["isBoss"] not in (0, 1):
            ctx.report("L", mon.file, w, f"isBoss {r['isBoss']}: the plane counts as alive but has no hit box")
        if not 1 <= r["planeType"] <= 30:
            ctx.report("L", mon.file, w, f"planeType {r['planeType']} outside 1-30: the plane is never created")
        arm = r["armatureName"]
        if arm not in ENEMY_ARMATURES + BOSS_ARMATURES:
            ctx.report("L", mon.file, w, f"armature {arm!r} is not one of the 30 loaded plane armatures")
        elif (arm in BOSS_ARMATURES) != (r["planeType"] >= 19):
            ctx.report("Q", mon.file, w, f"armature {arm} does not fit planeType {r['planeType']} (hit box size)")
        if r["speed"] < 1:
            ctx.report("L", mon.file, w, f"speed {r['speed']}: the plane never reaches its place")
        if r["hpPerLevel"] < 1:
            ctx.report("Q", mon.file, w, "hpPerLevel below 1")
        if r["dropId"] and r["dropId"] not in drops:
            ctx.report("Q", mon.file, w, f"dropId {r['dropId']} has no ItemDrop row")
        if r["isBoss"] == 1:
            if not 1 <= r["bulletTable"] <= 30:
                ctx.report("Q", mon.file, w, f"boss bulletTable {r['bulletTable']} outside 1-30")
            if not 101 <= r["bulletTable2"] <= 130:
                ctx.report("Q", mon.file, w, f"boss bulletTable2 {r['bulletTable2']} outside 101-130")
            if r["bossAiId"] not in ai:
                ctx.report("Q", mon.file, w, f"bossAiId {r['bossAiId']} has no BossAi row (the boss never moves)")
        elif r["isBoss"] == 0:
            if not 1 <= r["bulletTable"] <= 50:
                ctx.report("Q", mon.file, w, f"bulletTable {r['bulletTable']} outside 1-50")
        if r["dropId"] in drops:
            d = drops[r["dropId"]]
            n = d["gem1Count"] + d["gem2Count"] + d["gem3Count"] + d["gem4Count"]
            limit = 60 if r["isBoss"] == 1 else 12
            if n > limit:
                ctx.report("Q", mon.file, w, f"drops {n} gems per kill (keep to {limit})")
    for r in Rows(ctx, "ItemDrop_data").rows:
        if min(r["gem1Count"], r["gem2Count"], r["gem3Count"], r["gem4Count"]) < 0:
            ctx.report("Q", "Config/ItemDrop_data.csv", f"line {r['_line']} (id {r['id']})", "negative gem count")
    for r in Rows(ctx, "BossAi_data").rows:
        w = f"line {r['_line']} (id {r['id']})"
        if r["movesPerCycle"] < 1 or r["cycleWait"] <= 0:
            ctx.report("Q", "Config/BossAi_data.csv", w, "movesPerCycle >= 1 and cycleWait > 0 are needed")
        if r["firstWait"] < 170:
            ctx.report("Q", "Config/BossAi_data.csv", w,
                       f"firstWait {r['firstWait']} < 170: the boss may move before it has flown in")


def check_bullets(ctx):
    """Bullet templates: kinds 1-2, indexes 1-38, speed, count and interval."""
    for name in schema.TABLES:
        if not name.startswith(("EnemyBullet", "BossBullet")):
            continue
        t = Rows(ctx, name)
        enemy = name.startswith("Enemy")
        for r in t.rows:
            w = f"line {r['_line']}"
            if r["type"] not in (1, 2):
                ctx.report("Q", t.file, w, f"type {r['type']}: only 1 (line) and 2 (aimed) work in a template")
            if not 1 <= r["index"] <= 38:
                ctx.report("Q", t.file, w, f"bullet index {r['index']} outside 1-38")
            elif enemy and not 18 <= r["index"] <= 33:
                ctx.report("Q", t.file, w, f"bullet index {r['index']} is a player shot")
            if r["speed"] < 0:
                ctx.report("Q", t.file, w, "negative speed: the emitter is rejected")
            if r["count"] < 1:
                ctx.report("Q", t.file, w, "count below 1: never fires")
            if r["interval"] <= 0:
                ctx.report("Q", t.file, w, "interval must be above 0")


# The names the game's screens give the rewards and props (reward type -> name), and other words
# players met for the same things in older texts.
PROP_NAMES = {1: "宝石", 2: "生命", 3: "爆破", 4: "援助", 5: "能量"}
OTHER_NAMES = {"核弹": "爆破", "炸弹": "爆破", "僚机支援": "援助", "呼叫僚机": "援助", "僚机X": "援助"}
USE_TYPES = {5: "能量", 6: "援助", 7: "爆破"}  # conditions counting the uses of a prop


def check_progression(ctx):
    """Missions, achievements, rewards, login, lottery, ranking, names, limits, grades, wipe-ups."""
    rewards = Rows(ctx, "Reward_data")
    reward_ids = {r["id"] for r in rewards.rows}
    for r in rewards.rows:
        for k in (1, 2, 3):
            if not 0 <= r[f"type{k}"] <= 5:
                ctx.report("Q", rewards.file, rewards.where(r), f"type{k} {r[f'type{k}']} is not a reward type")
    valid_types = set(range(1, 16)) - {12}
    mis = Rows(ctx, "Mission_data")
    ids = {r["id"] for r in mis.rows}
    if len(ids) < 6:
        ctx.report("L", mis.file, "", f"{len(ids)} distinct mission ids: a refresh needs 6 or it loops forever")
    for r in mis.rows:
        w = mis.where(r)
        if r["type"] not in valid_types:
            ctx.report("Q", mis.file, w, f"condition type {r['type']} never completes properly")
        if r["type"] in (1, 2, 10, 13) and r["param1"] > 5:
            ctx.report("Q", mis.file, w, f"daily mission needs stage {r['param1']} (keep to stages 1-5)")
        if r["rewardId"] not in reward_ids:
            ctx.report("Q", mis.file, w, f"rewardId {r['rewardId']} has no Reward row (unclaimable)")
    ach = Rows(ctx, "Achievement_data")
    keys = [r["id"] % 10000 for r in ach.rows]
    if sorted(keys) != list(range(1, len(keys) + 1)):
        ctx.report("Q", ach.file, "", "keys (id mod 10000) do not run 1..N without gap or repeat")
    for r in ach.rows:
        w = ach.where(r)
        c = r["id"] // 10000
        if not 1 <= c <= 9:
            ctx.report("Q", ach.file, w, f"category {c} (id / 10000) outside 1-9")
        elif r["icon"] != f"ly_achievement_image0{c}.png":
            ctx.report("Q", ach.file, w, f"icon {r['icon']} does not match category {c}")
        if r["type"] not in valid_types:
            ctx.report("Q", ach.file, w, f"condition type {r['type']} never completes properly")
        if r["rewardId"] not in reward_ids:
            ctx.report("Q", ach.file, w, f"rewardId {r['rewardId']} has no Reward row (unclaimable)")
    daily = Rows(ctx, "DailyReward_data")
    days = {r["day"] for r in daily.rows}
    if not set(range(1, 8)) <= days:
        ctx.report("A", daily.file, "", f"days {sorted(set(range(1, 8)) - days)} have no row")
    # One name per thing: the claim text names what the row grants, as the rest of the game does.
    for r in daily.rows:
        for k in (1, 2):
            t, n = r[f"type{k}"], r[f"num{k}"]
            if t in PROP_NAMES and n > 0 and f"{PROP_NAMES[t]}X【{n}】" not in r["text1"]:
                ctx.report("Q", daily.file, daily.where(r),
                           f"text1 does not say {PROP_NAMES[t]}X【{n}】 (what type{k} and num{k} grant)")
    for table, by_type in ((mis, USE_TYPES), (ach, USE_TYPES)):
        for r in table.rows:
            for wrong, right in OTHER_NAMES.items():
                if wrong in r["text"]:
                    ctx.report("Q", table.file, table.where(r), f"text calls {right} \"{wrong}\"")
            want = by_type.get(r["type"])
            if want and want not in r["text"]:
                ctx.report("Q", table.file, table.where(r), f"condition type {r['type']} is about {want}: say so")
    for r in daily.rows:
        for wrong, right in OTHER_NAMES.items():
            if wrong in r["text1"]:
                ctx.report("Q", daily.file, daily.where(r), f"text1 calls {right} \"{wrong}\"")
    rr = Rows(ctx, "RandomReward_data")
    spans = sorted((r["rangeMin"], r["rangeMax"], r["id"]) for r in rr.rows)
    at = 0
    for lo, hi, i in spans:
        if lo != at:
            ctx.report("Q", rr.file, f"id {i}", f"range starts at {lo}, expected {at} (gap or overlap)")
        if hi <= lo:
            ctx.report("Q", rr.file, f"id {i}", "empty range")
        at = max(at, hi)
    if spans and at != 10000:
        ctx.report("Q", rr.file, "", f"ranges end at {at}, not 10000")
    for r in rr.rows:
        if not 1 <= r["prizeType"] <= 6:
            ctx.report("Q", rr.file, rr.where(r), f"prizeType {r['prizeType']} outside 1-6")
    rk = Rows(ctx, "Ranking_data")
    bands = sorted(rk.rows, key=lambda r: r["id"])
    for i, r in enumerate(bands):
        w = rk.where(r)
        span = r["rankTo"] - r["rankFrom"]
        if span <= 0 or (r["scoreMax"] - r["scoreMin"]) // span < 1:
            ctx.report("Q", rk.file, w, "band needs rankTo > rankFrom and a score step of at least 1")
        if i and (r["rankFrom"] != bands[i - 1]["rankTo"] or r["scoreMax"] != bands[i - 1]["scoreMin"]):
            ctx.report("Q", rk.file, w, "band does not continue the previous one in rank and score")
    if bands and bands[-1]["scoreMin"] != 0:
        ctx.report("Q", rk.file, rk.where(bands[-1]), "the last band must reach score 0")
    if bands and bands[0]["rankFrom"] != 1:
        ctx.report("Q", rk.file, rk.where(bands[0]), "the first band must start at rank 1")
    names = Rows(ctx, "Name_data")
    distinct = {r["name"] for r in names.rows if r["name"]}
    if len(distinct) < 7:
        ctx.report("L", names.file, "", f"{len(distinct)} distinct names: the rival draw needs 7 or it loops")
    for r in names.rows:
        n = len(r["name"].encode("gbk", errors="replace"))
        if not 2 <= n <= 12:
            ctx.report("Q", names.file, names.where(r), f"name is {n} bytes (2-12 allowed)")
    lim = Rows(ctx, "PlayerLimit_data")
    pick = None
    for r in reversed(lim.rows[:11]):
        if r["selector"] <= 0:
            pick = r
            break
    if pick is None:
        ctx.report("Q", lim.file, "", "no row with selector 0: every daily limit is 0")
    else:
        level = pick["id"] % 100
        row = lim.rows[level] if 0 <= level < len(lim.rows) else None
        if row is None:
            ctx.report("Q", lim.file, lim.where(pick), f"level {level} points past the rows")
        else:
            for c in ("wipeUpDailyLimit", "freeDrawDailyLimit", "missionRefreshDailyLimit"):
                if row[c] <= 0:
                    ctx.report("Q", lim.file, lim.where(row), f"{c} is {row[c]}: never allowed")
    score = Rows(ctx, "Score_data")
    for r in score.rows:
        v = [r[f"gradeLine{k}"] for k in (1, 2, 3, 4)]
        if v != sorted(v) or len(set(v)) != 4:
            ctx.report("Q", score.file, score.where(r), f"grade lines {v} do not increase")
    wipe = Rows(ctx, "WipeUp_data")
    for r in wipe.rows:
        for k in range(1, 6):
            if not 0 <= r[f"chance{k}"] <= 100 or not 1 <= r[f"type{k}"] <= 5:
                ctx.report("Q", wipe.file, wipe.where(r), f"loot {k}: chance 0-100 and type 1-5 needed")
    cp = Rows(ctx, "CheckPoints_data")
    for r in cp.rows:
        w = cp.where(r)
        for c in ("difficulty", "attack"):
            if not 0 <= r[c] <= 5:
                ctx.report("Q", cp.file, w, f"{c} {r[c]} outside 0-5")
