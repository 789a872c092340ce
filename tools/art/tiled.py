"""What the Tiled editor shows of a stage map: one sprite per plane and the tileset of monsters.

Tiled/monsters.tsx is an image-collection tileset whose tile id is the monster id (1001 ...), so a map
names its monster by the tile it shows. Objects are centred on their point (objectalignment center).
The maps in content/maps refer to it as ../../build/assets/Tiled/monsters.tsx.
"""
import csv
import io
import math
import os

from . import craft
from .common import surface, ctx_of, save_png, xml_escape
from .planes import ENEMY_IDS


def _monsters(out):
    """[(id, armature, is_boss)] from the monster table the data generator wrote."""
    path = os.path.join(out, "Config", "Monster_data.csv")
    with open(path, encoding="gbk") as f:
        rows = list(csv.reader(io.StringIO(f.read())))
    head = rows[1]
    ix = {k: head.index(k) for k in ("id", "armatureName", "isBoss")}
    return [(int(r[ix["id"]]), r[ix["armatureName"]], r[ix["isBoss"]] == "1") for r in rows[2:] if r]


def _sprite(out, armature):
    """Draws the armature's body as the game shows it (nose down); returns (file, w, h)."""
    fam, n = armature.rsplit("_", 1)
    n = int(n)
    if fam == "bosspl":
        shape, size = craft.boss_spec(n - 1), 230
    else:
        i = ENEMY_IDS.index(n)
        shape, size = craft.enemy_spec(i), craft.ROLE_SIZE[i // 6]
    s = surface(size, size)
    c = ctx_of(s)
    c.translate(size / 2, size / 2)
    c.rotate(math.pi)
    c.translate(-size / 2, -size / 2)
    craft.draw_craft(c, shape, size)
    name = armature + ".png"
    save_png(s, os.path.join(out, "Tiled", name))
    return name, size, size


def build(out):
    if not os.path.exists(os.path.join(out, "Config", "Monster_data.csv")):
        return  # art alone, without the tables: nothing to name the tiles by
    drawn = {}
    tiles = []
    for mid, arm, boss in sorted(_monsters(out)):
        if arm not in drawn:
            drawn[arm] = _sprite(out, arm)
        tiles.append((mid, drawn[arm], boss))
    tw = max(w for _, (_, w, _), _ in tiles)
    th = max(h for _, (_, _, h), _ in tiles)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<tileset version="1.8" tiledversion="1.8.2" name="monsters" tilewidth="{tw}" tileheight="{th}" '
             f'tilecount="{len(tiles)}" columns="0" objectalignment="center">',
             ' <grid orientation="orthogonal" width="1" height="1"/>']
    for mid, (name, w, h), boss in tiles:
        lines.append(f' <tile id="{mid}" type="monster">')
        lines.append('  <properties>')
        lines.append(f'   <property name="boss" type="bool" value="{"true" if boss else "false"}"/>')
        lines.append('  </properties>')
        lines.append(f'  <image width="{w}" height="{h}" source="{xml_escape(name)}"/>')
        lines.append(' </tile>')
    lines += ['</tileset>', '']
    with open(os.path.join(out, "Tiled", "monsters.tsx"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))
