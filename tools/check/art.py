"""Art passes: every file the code loads, sheets and their frames, particles, skeletal animations."""
import os

from .tables import Rows

ENEMY_NUMS = list(range(1, 9)) + list(range(11, 21))


def sheet(rel):
    return [rel + ".plist", rel + ".png"]


def armature(rel):
    return [rel + ".ExportJson"]


def load_manifest():
    """Files the code opens by full path (load steps and screens)."""
    f = []
    for s in ["Bullet/Bullet_Node_1", "Bullet/Eruption/Pl_Eruption_1", "Bullet/Eruption/Pl_Eruption_2",
              "Bullet/Eruption/Pl_Eruption_010", "Bullet/Eruption/Pl_Eruption_020", "Bullet/ani_bullet_tailing0",
              "Common/Com_01", "Common/Com_05"] + [f"Common/Com_00{n}" for n in range(1, 7)] + ["Prop/Prop"]:
        f += sheet(s)
    f += ["Common/Map_3_1.png", "Common/Particle/Fire.png", "Common/Particle/pentagon.png",
          "Common/Particle/xingmang.png", "Common/Particle/yun.png"]
    f += ["Scene/Num/Scene_num_01.png", "Scene/Num/Scene_num_02.png", "Scene/Num/Scene_num_03.png",
          "Scene/Num/Scene_num_12.png"]
    for a in ["Bullet/Eruption/Pl_Eruption_01", "Bullet/Eruption/Pl_Eruption_02", "Bullet/ani_bullet_tailing",
              "Scene/ui_Ani_Two interface_b", "Effect/pl_blast_01", "Effect/pl_hood"]:
        f += armature(a)
    for n in range(1, 6):
        f += [f"Map/Map_{n}_1.png"] + sheet(f"Map/Map_{n}_2")
    for n in range(1, 5):
        f += sheet(f"Obj/plane_0{n}0") + armature(f"Obj/plane_0{n}")
        f += sheet(f"Obj/friendpl_0{n}0") + armature(f"Obj/friendpl_0{n}")
    for e in ["tx_miaozhunquan", "pl_aid", "mission", "Strengthen_Selected", "Prompt"]:
        f += sheet(f"Effect/{e}") + armature(f"Effect/{e}")
    for n in range(1, 13):
        f += sheet(f"Obj/bosspl_{n:02d}0") + armature(f"Obj/bosspl_{n:02d}")
    for s in ["warning_win_countdownl", "ani_Prompt", "ani_huanchong_ui"]:
        f += sheet(f"Scene/{s}") + armature(f"Scene/{s}")
    return f


def bare_manifest():
    """Names the code asks for without a folder (found through the search paths; must be unique)."""
    names = []
    for n in ENEMY_NUMS:
        names += [f"enemypl_{n:02d}0.plist", f"enemypl_{n:02d}0.png", f"enemypl_{n:02d}.ExportJson"]
    names += ["com4_bluecirde.ExportJson", "Bullet_Ptl_01.plist", "Bullet_Ptl_02.plist"]
    names += [f"{b}_Blast.plist" for b in blast_stems()] + ["_Blast.plist"]
    names += [f"Eft_{e}.ogg" for e in EFFECTS] + ["Music_layer.ogg", "Music_passChkpits.ogg", "Music_shop.ogg"]
    return names


EFFECTS = ["button", "bossDie", "enemyDie", "bossWarning", "enemyBeHurted", "addItemBltUp", "addItemGem",
           "selfEruption", "selfDie", "selfRevive", "useItemEnergy", "useItemHelp", "useItemBlast",
           "energyBreach", "strongSuccess", "paySuccess"]


def bullet_frames():
    out = [f"Bullet_{n}.png" for n in (11, 12, 13)] + [f"Bullet_2{n}.png" for n in range(1, 7)]
    out += [f"Bullet_3{n}.png" for n in range(1, 5)] + [f"Bullet_4{n}.png" for n in range(1, 5)]
    return out + [f"Bullet_{n}.png" for n in range(101, 115)]


def blast_stems():
    return [f[:-4] for f in bullet_frames()] + ["Bullet_Ptl_01", "Bullet_Ptl_02", "Pl_01_Eruption_11",
                                                 "Pl_02_Eruption_11"]


def check_files(ctx):
    """Every file the code loads exists; bare names are unique across the search paths."""
    for rel in load_manifest():
        if not ctx.exists(rel):
            ctx.report("A", rel, "", "missing (loaded at start-up)")
    for name in bare_manifest():
        m = ctx.matches(name)
        if not m:
            ctx.report("A", name, "", "missing (asked for without a folder)")
        elif len(m) > 1:
            ctx.report("A", name, "", f"found in {len(m)} search paths ({', '.join(m)}): only the first is used")
    cp = Rows(ctx, "CheckPoints_data")
    for r in cp.rows:
        w = cp.where(r)
        for c in ("mapFile", "musicBeforeBoss", "musicAfterBoss"):
            m = ctx.matches(r[c]) if r[c] else []
            if not m:
                ctx.report("A", cp.file, w, f"{c} {r[c]!r} does not exist")
            elif len(m) > 1:
                ctx.report("A", cp.file, w, f"{c} {r[c]} is found in {len(m)} search paths")
        if not ctx.exists(r["longMapTexture"]):
            ctx.report("A", cp.file, w, f"longMapTexture {r['longMapTexture']!r} does not exist")
        near = r["nearMapSheet"]
        if near:
            if not ctx.exists(near):
                ctx.report("A", cp.file, w, f"nearMapSheet {near!r} does not exist")
            else:
                stem = os.path.basename(near)[:-4]
                sh = ctx.sheet(near[:-4] + ".plist")
                if not sh or f"{stem}_1.png" not in sh[0]:
                    ctx.report("A", cp.file, w, f"near sheet has no frame {stem}_1.png: no near layer")


NAMED_FRAMES = (["Com3_tile.png", "Com5_gem02.png", "Com5_life02.png", "Com5_blast02.png",
                 "Com5_planeHelp02.png", "Com5_energy02.png", "cardOn.png", "cardOff.png"]
                + [f"ly_achievement_image0{c}.png" for c in range(1, 10)]
                + [f"ly_achievement_image0{c}_02.png" for c in range(1, 10)]
                + ["Map_1_2_1.png", "Map_1_2_2.png", "Map_1_2_3.png"]
                + [f"Map_{n}_2_1.png" for n in range(2, 6)])


def check_sheets(ctx):
    """Sheets have their textures; bullet, beam, near-layer and named UI frames exist."""
    sh = ctx.sheet("Bullet/Bullet_Node_1.plist")
    if sh is not None:
        for f in bullet_frames():
            if f not in sh[0]:
                ctx.report("A", "Bullet/Bullet_Node_1.plist", "", f"bullet frame {f} is missing")
    for n in (1, 2):
        rel = f"Bullet/Eruption/Pl_Eruption_{n}.plist"
        s = ctx.sheet(rel)
        if s is not None:
            for f in (f"Pl_0{n}_Eruption_0.png", f"Pl_0{n}_Eruption_11.png"):
                if f not in s[0]:
                    ctx.report("A", rel, "", f"beam frame {f} is missing")
    frames = ctx.all_frames()
    for f in NAMED_FRAMES:
        if f not in frames:
            ctx.report("A", f, "", "sprite frame is in no sheet")
    if "Com099_backGround.png" not in frames and not ctx.resolve("Com099_backGround.png"):
        ctx.report("A", "Com099_backGround.png", "", "menu backdrop is neither a frame nor a file")
    for dirpath, dirs, files in os.walk(ctx.root):
        dirs.sort()
        for fn in sorted(files):
            if fn.endswith(".plist"):
                rel = os.path.relpath(os.path.join(dirpath, fn), ctx.root).replace(os.sep, "/")
                if rel.startswith("Common/Particle/"):
                    continue
                s = ctx.sheet(rel)
                if s is not None and s[1] is None:
                    ctx.report("A", rel, "", "not a sheet (no frames)")
                elif s is not None and not ctx.exists(s[1]):
                    ctx.report("A", rel, "", f"texture {s[1]} is missing")


def check_particles(ctx):
    """Hit sparks use Fire.png, bullet particles pentagon.png."""
    want = {f"{b}_Blast.plist": "Fire.png" for b in blast_stems()}
    want["_Blast.plist"] = "Fire.png"
    want["Bullet_Ptl_01.plist"] = "pentagon.png"
    want["Bullet_Ptl_02.plist"] = "pentagon.png"
    for name, tex in sorted(want.items()):
        rel = ctx.resolve(name)
        if rel is None:
            continue  # reported by the files pass
        p = ctx.json(rel)
        if not isinstance(p, dict) or p.get("kind") != "sparks":
            ctx.report("A", rel, "", "not a particle file")
            continue
        img = str(p.get("image", ""))
        if os.path.basename(img) != tex:
            ctx.report("A", rel, "", f"texture {img!r}: it is drawn in the {tex} batch, so it must use {tex}")
        if name.endswith("_Blast.plist") and p.get("duration", -1) < 0:
            ctx.report("Q", rel, "", "a hit spark must stop emitting (duration >= 0)")


# armature -> (minimum clip count, {clip index: "finite"}, {clip index: name}, {clip index: cue prefixes})
def armature_rules():
    r = {}
    for n in range(1, 5):
        r[f"Obj/plane_0{n}.ExportJson"] = (8, {3: "Q", 5: "Q", 7: "Q"}, {}, {5: ["EruptionEvt"]})
        r[f"Obj/friendpl_0{n}.ExportJson"] = (2, {}, {}, {})
    for n in ENEMY_NUMS:
        r[f"@enemypl_{n:02d}.ExportJson"] = (3, {2: "Q"}, {}, {})
    for n in range(1, 13):
        r[f"Obj/bosspl_{n:02d}.ExportJson"] = (11, {6: "L", 10: "Q"}, {}, {})
    r["Effect/tx_miaozhunquan.ExportJson"] = (1, {0: "Q"}, {}, {})
    r["Effect/pl_aid.ExportJson"] = (1, {}, {}, {})
    r["Effect/pl_blast_01.ExportJson"] = (1, {0: "Q"}, {}, {0: ["gem", "blast"]})
    r["Effect/pl_hood.ExportJson"] = (3, {0: "Q", 2: "Q"}, {0: "hood_01", 1: "hood_02", 2: "hood_03"}, {})
    r["Effect/mission.ExportJson"] = (45, {i: "Q" for i in range(45)}, {}, {})
    r["Effect/Prompt.ExportJson"] = (2, {0: "Q", 1: "Q"}, {}, {})
    r["Scene/warning_win_countdownl.ExportJson"] = (3, {0: "Q", 2: "L"}, {0: "waming", 2: "countdownl"}, {})
    r["Scene/ani_Prompt.ExportJson"] = (2, {0: "Q", 1: "Q"}, {}, {})
    r["Scene/ui_Ani_Two interface_b.ExportJson"] = (4, {}, {}, {})
    r["@com4_bluecirde.ExportJson"] = (2, {}, {}, {})
    r["Bullet/Eruption/Pl_Eruption_01.ExportJson"] = (4, {}, {}, {})
    r["Bullet/Eruption/Pl_Eruption_02.ExportJson"] = (4, {}, {}, {})
    r["Bullet/ani_bullet_tailing.ExportJson"] = (1, {}, {}, {})
    return r


def puppet(ctx, rel):
    p = ctx.json(rel)
    if not isinstance(p, dict) or p.get("kind") != "puppet" or not isinstance(p.get("clips"), list):
        return None
    return p


def clip_frames(c):
    try:
        return int(c.get("frames", 0))
    except (TypeError, ValueError):
        return 0


def check_armatures(ctx):
    """Skeletal animations have the clips, names and frame events the code uses; awaited clips end."""
    for key, (count, finite, names, cues) in armature_rules().items():
        rel = ctx.resolve(key[1:]) if key.startswith("@") else key
        if rel is None or not ctx.exists(rel):
            continue  # reported by the files pass
        p = puppet(ctx, rel)
        if p is None:
            ctx.report("A", rel, "", "not a skeletal animation file")
            continue
        clips = p["clips"]
        if len(clips) < count:
            ctx.report("A", rel, "", f"{len(clips)} animations, the code plays indexes up to {count - 1}")
        for i, tag in finite.items():
            if i < len(clips) and clip_frames(clips[i]) < 1:
                ctx.report(tag, rel, f"animation {i}", "has no frames: it never ends")
        for i, nm in names.items():
            if i < len(clips) and clips[i].get("name") != nm:
                ctx.report("A", rel, f"animation {i}", f"is named {clips[i].get('name')!r}, the code plays {nm!r}")
        for i, prefixes in cues.items():
            if i >= len(clips):
                continue
            got = [str(c.get("name", "")) for c in clips[i].get("cues", []) if isinstance(c, dict)]
            for pre in prefixes:
                n = sum(1 for g in got if g.startswith(pre))
                if n == 0:
                    ctx.report("A", rel, f"animation {i}", f"has no frame event starting with {pre!r}")
                elif pre == "blast" and n < 4:
                    ctx.report("Q", rel, f"animation {i}", f"{n} blast events: the tutorial bomb needs 4")


def check_art_refs(ctx):
    """Every picture a layout, puppet or particle names exists as a frame or a file."""
    frames = ctx.all_frames()

    def has(name):
        return name in frames or ctx.exists(name) or ctx.resolve(name) is not None

    for dirpath, dirs, files in os.walk(ctx.root):
        dirs.sort()
        for fn in sorted(files):
            if not fn.endswith((".ExportJson", ".json")):
                continue
            rel = os.path.relpath(os.path.join(dirpath, fn), ctx.root).replace(os.sep, "/")
            doc = ctx.json(rel)
            if doc is None:
                ctx.report("A", rel, "", "not valid JSON")
                continue
            missing = set()
            for k, v in walk(doc):
                if k in ("cell", "normal", "pressed", "disabled", "image") and isinstance(v, str) and v:
                    if not has(v):
                        missing.add(v)
            for v in sorted(missing):
                ctx.report("A", rel, "", f"picture {v!r} is neither a frame of a sheet nor a file")


def walk(x):
    if isinstance(x, dict):
        for k, v in x.items():
            yield k, v
            yield from walk(v)
    elif isinstance(x, list):
        for v in x:
            yield from walk(v)
