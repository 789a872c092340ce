#!/usr/bin/env python3
"""Writes the game data: every Config/*.csv table, the stage maps Map/*.tmx and Prop/Prop.xml.

Sources: content/tables/ (tables, bullet patterns) and content/maps/ (the stage maps designers edit in Tiled); see
content/README.md. Output is deterministic. Usage: data_gen.py --content content --out DIR
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from data import balance_report, prop, tables  # noqa: E402
from data.common import SourceError  # noqa: E402


def build(content_dir, out_dir):
    """Called by make_content.py. Raises SourceError (with file:line) on a broken source."""
    roster, built, bullet_tables = tables.build(content_dir, out_dir)
    prop.write(out_dir)
    return roster, built, bullet_tables


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--balance", help="also write the per-stage balance report (Markdown) here")
    args = ap.parse_args()
    try:
        roster, built, bullet_tables = build(os.path.abspath(args.content), os.path.abspath(args.out))
    except SourceError as e:
        print(f"data_gen: {e}", file=sys.stderr)
        return 1
    if args.balance:
        with open(args.balance, "w", encoding="utf-8") as f:
            f.write(balance_report.stage_table(roster, built, bullet_tables))
    return 0


if __name__ == "__main__":
    sys.exit(main())
