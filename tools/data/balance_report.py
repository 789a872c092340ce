"""Per-stage balance figures of the built maps (pasted into docs/balance.md)."""
from . import balance


def shots_per_second(rows):
    """Bullets a plane fires per second with this table (all emitters, steady state)."""
    return sum(r[8] * 60.0 / r[7] for r in rows if r[7] > 0)


def stage_table(roster, built, tables):
    rate = {}
    for mid, r in roster.rows.items():
        t1 = ("BossBullet_data_%d" if r["isBoss"] else "EnemyBullet_data_%d") % r["bulletTable"]
        rate[mid] = shots_per_second(tables.get(t1, []))
        if r["isBoss"]:
            rate[(mid, 2)] = shots_per_second(tables.get("BossBullet_data_%d" % r["bulletTable2"], []))
    rows = ["Shots/s: bullets per second from one plane of each wave, added over the stage's waves (how",
            "dense the stage's fire is), and from the boss in its two phases.", "",
            "| Stage | Groups | Planes | Wave shots/s | Boss row | Boss HP | Boss shots/s (1 / 2) | Small HP "
            "| Enemy score | Gem value | Target |",
            "|---|---|---|---|---|---|---|---|---|---|---|"]
    normal = sorted((b for b in built.values() if b.script.kind == "stage"), key=lambda b: b.script.key)
    for b in normal:
        s = b.script.key
        groups = [p for n, _, _, p in b.objects if n.startswith("monster")]
        boss = [dict(p) for p in groups if roster.rows.get(dict(p)["id"], {}).get("isBoss")]
        small = [dict(p) for p in groups if roster.cls.get(dict(p)["id"]) == "small"]
        bhp = boss[0]["level"] * roster.rows[boss[0]["id"]]["hpPerLevel"] if boss else 0
        shp = small[0]["level"] * roster.rows[small[0]["id"]]["hpPerLevel"] if small else 0
        waves = sum(rate.get(dict(p)["id"], 0) for p in groups if dict(p) not in boss)
        bid = boss[0]["id"] if boss else None
        bshots = f"{rate.get(bid, 0):.0f} / {rate.get((bid, 2), 0):.0f}" if boss else "-"
        rows.append(f"| {s} | {len(groups)} | {b.planes} | {waves:.0f} | {bid or '-'} | {bhp} | {bshots} | {shp} | "
                    f"{b.enemy_score} | {b.gem_value} | {balance.gem_target(s)} |")
    rows.append("")
    rows.append("| Map | Plays like stage | Groups | Planes | Enemy score | Gem value |")
    rows.append("|---|---|---|---|---|---|")
    for b in sorted((b for b in built.values() if b.script.kind == "map"), key=lambda b: b.script.key):
        groups = [p for n, _, _, p in b.objects if n.startswith("monster")]
        rows.append(f"| {b.script.file_name} | {b.script.power} | {len(groups)} | {b.planes} | "
                    f"{b.enemy_score} | {b.gem_value} |")
    return "\n".join(rows) + "\n"
