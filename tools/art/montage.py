"""Puts several previews side by side (for looking at screens)."""
import sys

import cairo


def montage(paths, out, scale=0.5):
    imgs = [cairo.ImageSurface.create_from_png(p) for p in paths]
    w = sum(int(i.get_width() * scale) + 6 for i in imgs)
    h = max(int(i.get_height() * scale) for i in imgs)
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    c = cairo.Context(s)
    x = 0
    for i in imgs:
        c.save()
        c.translate(x, 0)
        c.scale(scale, scale)
        c.set_source_surface(i, 0, 0)
        c.paint()
        c.restore()
        x += int(i.get_width() * scale) + 6
    s.write_to_png(out)


if __name__ == "__main__":
    montage(sys.argv[2:], sys.argv[1], 0.6)
