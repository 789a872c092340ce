"""The animation pack Prop/Prop.xml: the looping gem and level-up pickups."""
import os

FRAMES = 6
DELAY = "0.08"
ANIMATIONS = ["gem_1", "gem_2", "gem_3", "gem_4", "bullet_up"]


def frame_names(anim):
    return [f"{anim}_{i:02d}.png" for i in range(1, FRAMES + 1)]


def write(out):
    # Text inside the elements is taken literally by the game, so no blanks or line breaks there.
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<animations>", "<plist>Prop.plist</plist>"]
    for a in ANIMATIONS:
        lines.append(f"<animation><name>{a}</name><delay>{DELAY}</delay><flipX>false</flipX><flipY>false</flipY>")
        lines.append("".join(f"<spriteFrame>{f}</spriteFrame>" for f in frame_names(a)) + "</animation>")
    lines.append("</animations>")
    path = os.path.join(out, "Prop", "Prop.xml")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
