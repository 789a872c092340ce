"""Per-stage balance figures of the built maps (pasted into docs/balance.md)."""
from . import balance


def stage_table(roster, built):
    rows = ["| Stage | Groups | Planes | Boss row | Boss HP | Small HP | Enemy score | Gem value | Target |",
            "|---|---|---|---|---|---|---|---|---|"]
    normal = sorted((b for b in built.values() if b.script.kind == "stage"), key=lambda b: b.script.key)
    for b in normal:
        s = b.script.key
        groups = [p for n, _, _, p in b.objects if n.startswith("monster")]
        boss = [dict(p) for p in groups if roster.rows.get(dict(p)["id"], {}).get("isBoss")]
        small = [dict(p) for p in groups if roster.cls.get(dict(p)["id"]) == "small"]
        bhp = boss[0]["level"] * roster.rows[boss[0]["id"]]["hpPerLevel"] if boss else 0
        shp = small[0]["level"] * roster.rows[small[0]["id"]]["hpPerLevel"] if small else 0
        rows.append(f"| {s} | {len(groups)} | {b.planes} | {boss[0]['id'] if boss else '-'} | {bhp} | {shp} | "
                    f"{b.enemy_score} | {b.gem_value} | {balance.gem_target(s)} |")
    rows.append("")
    rows.append("| Map | Plays like stage | Groups | Planes | Enemy score | Gem value |")
    rows.append("|---|---|---|---|---|---|")
    for b in sorted((b for b in built.values() if b.script.kind == "map"), key=lambda b: b.script.key):
        groups = [p for n, _, _, p in b.objects if n.startswith("monster")]
        rows.append(f"| {b.script.file_name} | {b.script.power} | {len(groups)} | {b.planes} | "
                    f"{b.enemy_score} | {b.gem_value} |")
    return "\n".join(rows) + "\n"
