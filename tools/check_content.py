#!/usr/bin/env python3
"""Checks a generated asset folder: every name the code loads exists, tables match their records,
references between tables and maps resolve, no map can lock up, every awaited animation ends.

check(out_dir) returns the problem lines (empty = pass), one per problem:
    <file>: <row or object>: [L|A|Q] <what is wrong>
L = would lock the game up, A = a missing or unusable asset, Q = content quality.

Usage: check_content.py ASSET_DIR [--only data|art|PASS,...] [--list]
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from check import art, maps, prop, screens, sound, tables  # noqa: E402
from check.context import Context  # noqa: E402

# (pass name, group, function). "data" passes cover the tables, maps and animation pack;
# "art" passes the sheets, animations, layouts, scene files, particles and sounds.
PASSES = [
    ("table-shapes", "data", tables.check_shapes),
    ("monsters", "data", tables.check_monsters),
    ("bullet-templates", "data", tables.check_bullets),
    ("progression", "data", tables.check_progression),
    ("maps", "data", maps.check_maps),
    ("prop-pack", "data", prop.check_pack),
    ("files", "art", art.check_files),
    ("sheets", "art", art.check_sheets),
    ("prop-frames", "art", prop.check_pack_frames),
    ("particles", "art", art.check_particles),
    ("armatures", "art", art.check_armatures),
    ("screens", "art", screens.check_screens),
    ("art-references", "art", art.check_art_refs),
    ("sound", "art", sound.check_sound),
]


def selected(only):
    if not only:
        return PASSES
    wanted = set(only.split(","))
    chosen = [p for p in PASSES if p[0] in wanted or p[1] in wanted]
    unknown = wanted - {p[0] for p in PASSES} - {p[1] for p in PASSES}
    if unknown:
        raise SystemExit(f"check_content: unknown pass or group {', '.join(sorted(unknown))}")
    return chosen


def check(out_dir, only=None):
    ctx = Context(os.path.abspath(out_dir))
    for name, _, fn in selected(only):
        try:
            fn(ctx)
        except Exception as e:  # a broken file must give a line, not a traceback
            ctx.problems.append(f"(checker): pass {name} stopped: {type(e).__name__}: {e}")
    return ctx.problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("assets", nargs="?")
    ap.add_argument("--only", help="comma-separated groups (data, art) or pass names")
    ap.add_argument("--list", action="store_true", help="list the passes and stop")
    args = ap.parse_args()
    if args.list:
        for name, group, fn in PASSES:
            print(f"{name:18} {group:5} {(fn.__doc__ or '').strip().splitlines()[0] if fn.__doc__ else ''}")
        return 0
    if not args.assets:
        ap.error("the asset folder is required")
    problems = check(args.assets, args.only)
    for p in problems:
        print(p)
    print(f"content check: {len(problems)} problem(s)", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
