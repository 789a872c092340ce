#!/usr/bin/env python3
"""Plays every normal stage with the autoplay pilot (mortal: no --invulnerable) and writes the table
of docs/stages.md: per stage cleared or not, hits taken, score, grade and battle frames.

    /usr/bin/python3 tools/stage_report.py [--skybolt build/ci/host/desktop/skybolt] [--seed 1] [--out docs/stages.md]

Each stage runs headless from a fresh save with the tutorial done (so hits count) and plane 1, as
`skybolt --headless --stage N --autoplay-once --seed S`; the pilot's summary line is parsed.
"""
import argparse
import datetime
import os
import platform
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

LINE = re.compile(r"autoplay: battle mode (\d+) stage (\d+) cleared (\d) hits (\d+) score (\d+) grade (\d) "
                  r"frames (\d+) maps (\d+) bosses (\d+) shots (\d+) transformed (\d+)")


def play(skybolt, stage, seed):
    with tempfile.TemporaryDirectory() as save:
        # The settings store keeps its values hex-encoded: "63" is every tutorial step done.
        with open(os.path.join(save, "prefs.json"), "w") as f:
            f.write('{"game_guide":"%s"}' % "63".encode().hex())
        out = subprocess.run([skybolt, "--headless", "--stage", str(stage), "--autoplay-once", "--frames", "200000",
                              "--seed", str(seed), "--save-dir", save], capture_output=True, text=True, timeout=600).stdout
    m = LINE.search(out)
    if not m:
        return {"stage": stage, "error": "no summary"}
    mode, st, cleared, hits, score, grade, frames, maps, bosses, shots, transformed = map(int, m.groups())
    return {"stage": stage, "cleared": cleared, "hits": hits, "score": score, "grade": grade, "frames": frames,
            "bosses": bosses, "shots": shots, "transformed": transformed}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--skybolt", default="build/dev/host/desktop/skybolt")
    ap.add_argument("--out", default="docs/stages.md")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--seed", type=int, default=1, help="the random draws of every stage start here")
    a = ap.parse_args()
    with ThreadPoolExecutor(a.jobs) as ex:
        rows = list(ex.map(lambda s: play(a.skybolt, s, a.seed), range(1, 46)))
    cleared = sum(1 for r in rows if r.get("cleared"))
    cmd = "/usr/bin/python3 tools/stage_report.py --skybolt %s --seed %d" % (a.skybolt, a.seed)
    lines = [
        "# Stages as the autoplay pilot plays them",
        "",
        "The game's difficulty curve: every normal stage played once by the autoplay pilot without the",
        "invulnerable switch, from a fresh save (plane 1, no upgrades, the tutorial done, the starting stocks).",
        "Cornered, the pilot takes a bomb, or the support planes once no bomb is left. A stage is lost when the",
        "plane falls with no energy charge or spare life left (the pilot declines the revive offer).",
        "Grade 1 is the best; lost stages have no grade or score. Frames are battle frames",
        "(60 a second) up to the pass point or the fall. Every stage runs with the same fixed seed (`--seed`),",
        "so the same build gives the same table; another seed flips a stage or two at the edge of the pilot's",
        "skill (39 to 43 stages cleared with the seeds 1 to 5, bosses firing).",
        "The boss columns count the bosses the plane met, the bullets they fired and how many reached their",
        "second phase (at half health) before the battle ended.",
        "",
        "Made by `%s` on %s (%s, %s)." % (cmd, datetime.date.today().isoformat(), platform.node() or "this machine",
                                          platform.machine()),
        "",
        "Cleared: %d of 45." % cleared,
        "",
        "| stage | cleared | hits taken | score | grade | frames | bosses met | boss shots | second phases |",
        "|------:|:-------:|-----------:|------:|:-----:|-------:|-----------:|-----------:|--------------:|",
    ]
    for r in rows:
        if "error" in r:
            lines.append("| %d | ? | | | | (%s) | | | |" % (r["stage"], r["error"]))
            continue
        lines.append("| %d | %s | %d | %s | %s | %d | %d | %d | %d |" % (
            r["stage"], "yes" if r["cleared"] else "no", r["hits"], r["score"] if r["cleared"] else "–",
            r["grade"] if r["grade"] else "–", r["frames"], r["bosses"], r["shots"], r["transformed"]))
    with open(a.out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote %s (%d of 45 cleared)" % (a.out, cleared))
    return 0 if all("error" not in r for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
