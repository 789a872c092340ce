"""What the desktop and the Android icon share: the evening sky, the first player plane centred on it,
and a start on the system Python when the one running has no cairo bindings."""
import os
import subprocess
import sys


def sky(c, size):
    """Fills the current path with the evening sky of a size×size icon, and its glow."""
    from art.common import vgrad, glow, rgb
    c.set_source(vgrad(0, size, [(0, rgb("#1b2a6b")), (0.6, rgb("#3c6fd1")), (1, rgb("#f2a65a"))]))
    c.fill()
    glow(c, size / 2, size * 0.55, size * 0.45, rgb("#9ff0ff"), 0.35)


def plane(c, size, box):
    """The first player plane in a box×box square at the middle of the icon."""
    from art import craft
    c.save()
    c.translate((size - box) / 2, (size - box) / 2)
    craft.draw_craft(c, craft.PLAYERS[0], box)
    c.restore()


def without_cairo(script, tool):
    """None when cairo imports here; otherwise the exit code of the script run again by the system
    Python (the Debian cairo bindings belong to it), or 1 when that has none either."""
    try:
        import cairo  # noqa: F401
        return None
    except ImportError:
        if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != "/usr/bin/python3":
            return subprocess.run(["/usr/bin/python3", os.path.abspath(script)] + sys.argv[1:]).returncode
        print("%s: python3-cairo is missing (run scripts/setup.sh)" % tool, file=sys.stderr)
        return 1
