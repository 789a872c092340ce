#!/usr/bin/env python3
"""Draws the desktop icon: the first player plane on a round-cornered evening sky.

Usage: make_icon.py OUT.png [SIZE]   (default 256 px; the desktop entry's icon "skybolt")
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def draw(path, size):
    sys.path.insert(0, HERE)
    from art import craft
    from art.common import surface, ctx_of, rrect, vgrad, glow, rgb, save_png
    s = surface(size, size)
    c = ctx_of(s)
    rrect(c, 0, 0, size, size, size * 0.18)
    c.set_source(vgrad(0, size, [(0, rgb("#1b2a6b")), (0.6, rgb("#3c6fd1")), (1, rgb("#f2a65a"))]))
    c.fill()
    glow(c, size / 2, size * 0.55, size * 0.45, rgb("#9ff0ff"), 0.35)
    inset = size * 0.1
    c.save()
    c.translate(inset, inset)
    craft.draw_craft(c, craft.PLAYERS[0], size - 2 * inset)
    c.restore()
    save_png(s, path)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    try:
        import cairo  # noqa: F401
    except ImportError:
        # The Debian cairo bindings belong to the system Python.
        if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != "/usr/bin/python3":
            return subprocess.run(["/usr/bin/python3", os.path.abspath(__file__)] + sys.argv[1:]).returncode
        print("make_icon: python3-cairo is missing (run scripts/setup.sh)", file=sys.stderr)
        return 1
    draw(os.path.abspath(sys.argv[1]), int(sys.argv[2]) if len(sys.argv) == 3 else 256)
    return 0


if __name__ == "__main__":
    sys.exit(main())
