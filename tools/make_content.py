#!/usr/bin/env python3
"""Makes the whole asset folder from content/ and the generators, then checks it.

Usage: make_content.py --content content --out build/assets [--no-check]
"""
import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


def say(line):
    # Progress, as it happens (the build passes it straight through).
    print(line, flush=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--no-check", action="store_true")
    args = ap.parse_args()

    out = os.path.abspath(args.out)
    work = tempfile.mkdtemp(prefix="assets.", dir=os.path.dirname(out) or ".")
    # mkdtemp makes the folder for its user only (0700); the content is for every user of the game,
    # like any folder the build makes: the usual mode under the umask.
    umask = os.umask(0)
    os.umask(umask)
    os.chmod(work, 0o777 & ~umask)
    try:
        import data_gen  # tables, stage maps, the animation pack
        import art_gen   # sheets, skeletal animations, layouts, scene files, particles, sounds, font

        say("content: tables, stage maps and the animation pack")
        data_gen.build(os.path.abspath(args.content), work)
        say("content: sprite sheets, animations, screens, particles, sounds and the font")
        art_gen.build(os.path.abspath(args.content), work)
        if not args.no_check:
            import check_content
            say("content: checking every file")
            problems = check_content.check(work)
            if problems:
                for p in problems:
                    print(p, file=sys.stderr)
                print(f"content check: {len(problems)} problem(s)", file=sys.stderr)
                return 1
        # Swap the finished folder in; a failed run leaves the previous one untouched.
        if os.path.isdir(out):
            shutil.rmtree(out)
        os.rename(work, out)
        work = None
        say("content: done, in %s" % out)
        return 0
    finally:
        if work and os.path.isdir(work):
            shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
