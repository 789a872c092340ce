"""A minimal stand-in for the art side: every file, frame, animation and widget the checker asks for,
made from the checker's own lists. Used by the checker tests while the art generator is absent, so
the art passes run on a complete set and on broken copies of it."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from check import art, screens  # noqa: E402
from data import prop  # noqa: E402

PNG = (b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4"
       b"\x89\x00\x00\x00\rIDATx\x9cc\xf8\xff\xff?\x00\x05\xfe\x02\xfe\xa7\x35\x81\x84\x00\x00\x00\x00IEND"
       b"\xaeB`\x82")

FRAMES = {
    "Bullet/Bullet_Node_1.plist": art.bullet_frames(),
    "Bullet/Eruption/Pl_Eruption_1.plist": ["Pl_01_Eruption_0.png", "Pl_01_Eruption_11.png"],
    "Bullet/Eruption/Pl_Eruption_2.plist": ["Pl_02_Eruption_0.png", "Pl_02_Eruption_11.png"],
    "Map/Map_1_2.plist": ["Map_1_2_1.png", "Map_1_2_2.png", "Map_1_2_3.png"],
    "Common/Com_001.plist": ["Com099_backGround.png", "Com3_tile.png", "fake_cell.png"],
    "Common/Com_005.plist": ["Com5_gem02.png", "Com5_life02.png", "Com5_blast02.png", "Com5_planeHelp02.png",
                             "Com5_energy02.png"],
    "Prop/Prop.plist": [f for a in prop.ANIMATIONS for f in prop.frame_names(a)],
    "Scene/layer_win0.plist": ["cardOn.png", "cardOff.png"],
    "Scene/layer_achievement0.plist": [f"ly_achievement_image0{c}{s}.png" for c in range(1, 10) for s in ("", "_02")],
}
for _n in range(2, 6):
    FRAMES[f"Map/Map_{_n}_2.plist"] = [f"Map_{_n}_2_1.png"]


def write(root, rel, data):
    p = os.path.join(root, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def sheet_xml(rel, frames):
    items = "".join(f"<key>{f}</key><dict><key>frame</key><string>{{{{0,0}},{{8,8}}}}</string></dict>"
                    for f in frames or ["fake_cell.png"])
    tex = os.path.basename(rel)[:-6] + ".png"
    return (f'<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>frames</key><dict>{items}'
            f'</dict><key>metadata</key><dict><key>textureFileName</key><string>{tex}</string></dict></dict></plist>')


def puppet(count=20, names=None, cues=None, frames=70):
    clips = []
    for i in range(count):
        c = {"name": (names or {}).get(i, f"clip{i}"), "frames": frames, "loop": False, "tracks": []}
        if cues and i in cues:
            c["cues"] = [{"f": 5 + k, "name": f"{p}_{k}"} for p in cues[i] for k in range(4)]
        clips.append(c)
    return json.dumps({"kind": "puppet", "bones": [{"name": "body", "parent": "", "cell": "fake_cell.png"}],
                       "clips": clips})


def node(kind, name, i):
    n = {"kind": {"button": "button", "image": "still", "text": "text", "digits": "digits", "label": "text",
                  "pane": "pane", "panel": "pane", "scroll": "scroller", "bar": "gauge", "field": "entry",
                  "any": "pane", "imgbtn": "still"}[kind], "name": name, "id": i, "kids": []}
    if n["kind"] == "still":
        n["cell"] = "fake_cell.png"
    if n["kind"] == "button":
        n["normal"] = "fake_cell.png"
    return n


def layout(root_name, actions, widgets):
    root = {"kind": "pane", "name": root_name, "id": 1, "kids": []}
    ids = [1]
    for path, kind in screens.widget_specs(widgets):
        cur = root
        steps = path.split("/")
        for k, step in enumerate(steps):
            nxt = next((k for k in cur["kids"] if k["name"] == step), None)
            if nxt is None:
                ids[0] += 1
                nxt = node(kind if k == len(steps) - 1 else "any", step, ids[0])
                cur["kids"].append(nxt)
            cur = nxt
    return json.dumps({"kind": "layout", "size": [480, 800], "root": root,
                       "clips": [{"name": a, "frames": 10, "tracks": []} for a in actions]})


def build(root):
    for rel in art.load_manifest():
        if rel.endswith(".plist"):
            write(root, rel, sheet_xml(rel, FRAMES.get(rel)))
        elif rel.endswith(".png"):
            write(root, rel, PNG)
    rules = art.armature_rules()
    for key, (count, _, names, cues) in rules.items():
        rel = key[1:] if key.startswith("@") else key
        if rel.startswith("enemypl_"):
            rel = "Obj/" + rel
        elif rel.startswith("com4_"):
            rel = "Scene/" + rel
        write(root, rel, puppet(max(count, 20), names, cues))
    for rel in art.load_manifest():
        if rel.endswith(".ExportJson") and not os.path.exists(os.path.join(root, rel)):
            write(root, rel, puppet())
    for name in art.bare_manifest():
        if name.endswith(".plist") and name.startswith("enemypl_"):
            write(root, "Obj/" + name, sheet_xml(name, None))
        elif name.endswith(".png"):
            write(root, "Obj/" + name, PNG)
        elif name.endswith(".plist"):
            tex = "pentagon.png" if name in ("Bullet_Ptl_01.plist", "Bullet_Ptl_02.plist") else "Fire.png"
            write(root, "Common/Particle/" + name,
                  json.dumps({"kind": "sparks", "image": "Common/Particle/" + tex, "duration": 0.2}))
        elif name.endswith(".ogg"):
            write(root, "Music/" + name, b"OggS")
    write(root, "Scene/com4_bluecirde0.plist", sheet_xml("com4_bluecirde0.plist", None))
    write(root, "Scene/com4_bluecirde0.png", PNG)
    for n in range(1, 6):
        for kind in ("battle", "boss"):
            write(root, f"Music/Music_{kind}_{n}.ogg", b"OggS")
    write(root, "Scene/ui_decor.ExportJson", puppet())
    for name, (scene, ui_tag, lay, root_name, pups, _, actions, widgets) in screens.SCREENS.items():
        lay = lay or f"Scene/layer_{name}_1.ExportJson"
        kids = [{"tag": ui_tag, "attach": [{"kind": "ui", "name": "UI", "layout": lay}]}]
        for tag in pups:
            kids.append({"tag": tag, "attach": [{"kind": "puppet", "name": "Puppet", "file": "Scene/ui_decor.ExportJson",
                                                 "puppet": "ui_decor", "play": 0, "shown": True}]})
        write(root, scene, json.dumps({"kind": "scene", "kids": kids}))
        write(root, lay, layout(root_name, actions, widgets))
    for name, (rel, root_name, _, actions, widgets) in screens.LAYOUTS.items():
        write(root, rel, layout(root_name or "Layer_guide", actions, widgets))
    for a in screens.ATLASES:
        if not os.path.exists(os.path.join(root, f"Scene/{a}.plist")):
            write(root, f"Scene/{a}.plist", sheet_xml(f"{a}.plist", FRAMES.get(f"Scene/{a}.plist")))
        write(root, f"Scene/{a}.png", PNG)
