#!/usr/bin/env python3
"""Draws the desktop icon: the first player plane on a round-cornered evening sky.

Usage: make_icon.py OUT.png [SIZE]   (default 256 px; the desktop entry's icon "skybolt")
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from art import icon  # noqa: E402


def draw(path, size):
    from art.common import surface, ctx_of, rrect, save_png
    s = surface(size, size)
    c = ctx_of(s)
    rrect(c, 0, 0, size, size, size * 0.18)
    icon.sky(c, size)
    icon.plane(c, size, size * 0.8)
    save_png(s, path)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    code = icon.without_cairo(__file__, "make_icon")
    if code is not None:
        return code
    draw(os.path.abspath(sys.argv[1]), int(sys.argv[2]) if len(sys.argv) == 3 else 256)
    return 0


if __name__ == "__main__":
    sys.exit(main())
