#!/usr/bin/env python3
"""Makes the game's art, animations, screens, particles, sounds and font into an asset folder.

build(content_dir, out_dir) writes under the twelve search-path folders of out_dir. Output is
deterministic: the same sources give the same bytes.
Run alone: art_gen.py CONTENT OUT
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDERS = ["Bullet", "Common", "Config", "Map", "Music", "Obj", "Effect", "Scene", "Prop", "Common/Particle",
           "Scene/Num", "Bullet/Eruption"]


def _have_cairo():
    try:
        import cairo  # noqa: F401
        return True
    except ImportError:
        return False


def build(content_dir, out_dir):
    if not _have_cairo():
        # The Debian cairo bindings belong to the system Python; run there when this one lacks them.
        for py in ("/usr/bin/python3", "/bin/python3"):
            if os.path.exists(py) and os.path.realpath(py) != os.path.realpath(sys.executable):
                subprocess.run([py, os.path.abspath(__file__), content_dir, out_dir], check=True)
                return
        raise RuntimeError("art_gen: python3-cairo is missing (run scripts/setup.sh)")
    if HERE not in sys.path:
        sys.path.insert(0, HERE)
    from art import planes, bullets, maps, effects, ui, sound, font, tiled
    for f in FOLDERS:
        os.makedirs(os.path.join(out_dir, f), exist_ok=True)
    # Sounds run in a child process so that synthesis and encoding overlap the drawing.
    snd = sound.start(out_dir)
    try:
        effects.build(out_dir, content_dir)
        planes.build(out_dir)
        bullets.build(out_dir)
        maps.build(out_dir)
        ui.build(out_dir, content_dir)
        font.build(out_dir)
        tiled.build(out_dir)  # the editor's view of the maps (needs Config/Monster_data.csv)
    finally:
        sound.finish(snd)
    from art import selfcheck
    problems = selfcheck.check(out_dir)
    if problems:
        for p in problems:
            print("art: " + p, file=sys.stderr)
        raise RuntimeError("art_gen: %d problem(s) in the generated art" % len(problems))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    build(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
