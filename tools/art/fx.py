"""Explosions, flashes, rings, glows and other effect pictures."""
import math

from .common import rgb, rgrad, glow, Rand, poly, fill_stroke, lighten, darken


def boom(c, w, h, t, seed=1, hot="#fff2b0", mid="#ff9a2a", cold="#c0301a"):
    """Fireball at time t in 0..1 (grows, then breaks into smoke)."""
    cx, cy = w / 2, h / 2
    R = min(w, h) / 2 * (0.35 + 0.65 * math.sqrt(t))
    r = Rand(seed)
    a_all = 1.0 if t < 0.6 else max(0.0, 1 - (t - 0.6) / 0.4)
    # smoke puffs
    for i in range(9):
        ang = r.uni(0, 2 * math.pi)
        d = R * r.uni(0.2, 0.7)
        pr = R * r.uni(0.3, 0.5)
        x, y = cx + math.cos(ang) * d, cy + math.sin(ang) * d
        g = 0.25 + 0.2 * t
        c.set_source(rgrad(x, y, 0, pr, [(0, (g, g * 0.9, g * 0.8, 0.7 * a_all * t)), (1, (g, g, g, 0))]))
        c.arc(x, y, pr, 0, 2 * math.pi)
        c.fill()
    # fire
    heat = max(0.0, 1 - t * 1.2)
    stops = [(0, lighten(rgb(hot), 0.3 * heat)), (0.35 + 0.3 * t, rgb(mid)), (0.8, rgb(cold, 0.7)), (1, rgb(cold, 0))]
    stops = [(o, (col[0], col[1], col[2], col[3] * a_all)) for o, col in stops]
    for i in range(7):
        ang = r.uni(0, 2 * math.pi)
        d = R * 0.35 * r.uni(0, 1)
        pr = R * r.uni(0.45, 0.7) * (1 - 0.3 * t)
        x, y = cx + math.cos(ang) * d, cy + math.sin(ang) * d
        c.set_source(rgrad(x, y, 0, pr, stops))
        c.arc(x, y, pr, 0, 2 * math.pi)
        c.fill()
    # sparks
    for i in range(10):
        ang = r.uni(0, 2 * math.pi)
        d0 = R * (0.5 + 0.6 * t)
        x, y = cx + math.cos(ang) * d0, cy + math.sin(ang) * d0
        c.set_source_rgba(1, 0.9, 0.5, a_all * (1 - t))
        c.arc(x, y, 1.5 + 2 * (1 - t), 0, 2 * math.pi)
        c.fill()


def flash(c, w, h, col="#ffffff", a=1.0):
    glow(c, w / 2, h / 2, min(w, h) / 2, rgb(col), a)


def ring(c, w, h, col="#6fe0ff", lw=4, a=1.0):
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2 - lw
    k = rgb(col)
    c.set_source_rgba(k[0], k[1], k[2], a * 0.35)
    c.set_line_width(lw * 2.4)
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.stroke()
    c.set_source_rgba(min(1, k[0] + 0.3), min(1, k[1] + 0.3), min(1, k[2] + 0.3), a)
    c.set_line_width(lw)
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.stroke()


def star(c, cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(n * 2):
        rr = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    poly(c, pts)


def sparkle(c, w, h, col="#ffffff"):
    cx, cy = w / 2, h / 2
    k = rgb(col)
    glow(c, cx, cy, min(w, h) * 0.35, k, 0.6)
    c.set_source_rgba(1, 1, 1, 1)
    star(c, cx, cy, min(w, h) / 2, min(w, h) / 14, 4, 0)
    c.fill()


def lockon(c, w, h):
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2 - 6
    c.set_line_width(3)
    c.set_source_rgba(1, 0.25, 0.2, 0.95)
    for i in range(4):
        a0 = i * math.pi / 2 + 0.25
        c.arc(cx, cy, r, a0, a0 + math.pi / 2 - 0.5)
        c.stroke()
    c.set_line_width(2)
    for i in range(4):
        a = i * math.pi / 2
        c.move_to(cx + math.cos(a) * (r - 14), cy + math.sin(a) * (r - 14))
        c.line_to(cx + math.cos(a) * (r + 4), cy + math.sin(a) * (r + 4))
        c.stroke()
    c.arc(cx, cy, 4, 0, 2 * math.pi)
    c.fill()
