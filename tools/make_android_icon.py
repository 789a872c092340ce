#!/usr/bin/env python3
"""Draws the Android app icon as resources: an adaptive icon (the first player plane in front of the
evening sky, as on the desktop icon) for Android 8 and later, and the same picture as plain round-cornered
PNGs for older devices.

Usage: make_android_icon.py OUT_RES_DIR   (writes mipmap-*/ and mipmap-anydpi-v26/ below it)
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from art import icon  # noqa: E402

# Launcher density buckets: the adaptive layers are 108 dp, the legacy icon 48 dp.
DENSITIES = {"mdpi": 1.0, "hdpi": 1.5, "xhdpi": 2.0, "xxhdpi": 3.0, "xxxhdpi": 4.0}

ADAPTIVE_XML = """<?xml version="1.0" encoding="utf-8"?>
<adaptive-icon xmlns:android="http://schemas.android.com/apk/res/android">
    <background android:drawable="@mipmap/ic_launcher_background" />
    <foreground android:drawable="@mipmap/ic_launcher_foreground" />
    <monochrome android:drawable="@mipmap/ic_launcher_foreground" />
</adaptive-icon>
"""


def sky(c, size):
    c.rectangle(0, 0, size, size)
    icon.sky(c, size)


def draw(out):
    from art.common import surface, ctx_of, rrect, save_png
    for name, scale in DENSITIES.items():
        d = os.path.join(out, "mipmap-" + name)
        os.makedirs(d, exist_ok=True)
        layer = int(round(108 * scale))
        bg = surface(layer, layer)
        sky(ctx_of(bg), layer)
        save_png(bg, os.path.join(d, "ic_launcher_background.png"))
        fg = surface(layer, layer)  # transparent; the plane inside the 66 dp the launcher always shows
        icon.plane(ctx_of(fg), layer, layer * 60 / 108)
        save_png(fg, os.path.join(d, "ic_launcher_foreground.png"))
        legacy = int(round(48 * scale))
        s = surface(legacy, legacy)
        c = ctx_of(s)
        rrect(c, 0, 0, legacy, legacy, legacy * 0.18)
        c.clip()
        sky(c, legacy)
        icon.plane(c, legacy, legacy * 0.8)
        save_png(s, os.path.join(d, "ic_launcher.png"))
    d = os.path.join(out, "mipmap-anydpi-v26")
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "ic_launcher.xml"), "w") as f:
        f.write(ADAPTIVE_XML)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    code = icon.without_cairo(__file__, "make_android_icon")
    if code is not None:
        return code
    draw(os.path.abspath(sys.argv[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
