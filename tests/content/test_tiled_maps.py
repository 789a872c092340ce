"""Stage maps edited in Tiled: the project's types match what the build reads, and a map saved by Tiled
and built again keeps the designer's edit (checked-in re-save by Tiled 1.8.2, and live with the
installed `tiled` when there is one)."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "tools")
CONTENT = os.path.abspath(os.path.join(TOOLS, "..", "content"))
FIXTURES = os.path.join(HERE, "..", "fixtures", "tiled")
sys.path.insert(0, TOOLS)

import data_gen  # noqa: E402
from data import maps  # noqa: E402
from data.common import SourceError  # noqa: E402


def game_objects(path):
    """(name, x, y up, {property: value}) of the game's map, in map order."""
    root = ET.parse(path).getroot()
    height = int(root.get("height")) * int(root.get("tileheight"))
    out = []
    for o in root.find("objectgroup").findall("object"):
        props = {p.get("name"): p.get("value") for p in o.iter("property")}
        out.append((o.get("name"), int(o.get("x")), height - int(o.get("y")), props))
    return out


class Built:
    """A copy of content/ with some maps replaced, built into a scratch folder."""

    def __init__(self, replace=None):
        self.tmp = tempfile.mkdtemp(prefix="tiled-maps.")
        src = os.path.join(self.tmp, "content")
        shutil.copytree(CONTENT, src)
        for name, path in (replace or {}).items():
            shutil.copyfile(path, os.path.join(src, "maps", name))
        self.out = os.path.join(self.tmp, "out")
        data_gen.build(src, self.out)

    def objects(self, name):
        return game_objects(os.path.join(self.out, "Map", name))

    def close(self):
        shutil.rmtree(self.tmp, ignore_errors=True)


class ProjectTypes(unittest.TestCase):
    """The Tiled project offers exactly what the build reads, with the build's defaults."""

    def test_project_enums_and_object_types(self):
        with open(os.path.join(CONTENT, "skybolt.tiled-project"), encoding="utf-8") as f:
            project = json.load(f)
        self.assertEqual(project["folders"], ["maps"])
        enums = {t["name"]: t for t in project["propertyTypes"]}
        for name, codes in maps.ENUMS.items():
            self.assertEqual(enums[name]["type"], "enum")
            self.assertEqual(enums[name]["storageType"], "string")
            self.assertEqual(enums[name]["values"], [maps.enum_label(name, c) for c in sorted(codes)])
        types_path = os.path.join(CONTENT, os.path.normpath(project["objectTypesFile"]))
        types = {t.get("name"): t for t in ET.parse(types_path).getroot().findall("objecttype")}
        self.assertEqual(set(types), {"monster", *maps.EVENTS})
        declared = {p.get("name"): p for p in types["monster"].findall("property")}
        self.assertEqual(set(declared), {n for n, *_ in maps.MONSTER_PROPS})
        for name, typ, enum, default in maps.MONSTER_PROPS:
            p = declared[name]
            self.assertEqual(p.get("type"), typ, name)
            self.assertEqual(p.get("propertytype"), enum, name)
            want = maps.enum_label(enum, default) if enum else (str(default).lower() if typ == "bool" else str(default))
            self.assertEqual(p.get("default"), want, name)

    def test_every_map_is_written_as_tiled_writes_it(self):
        for fn in sorted(os.listdir(os.path.join(CONTENT, "maps"))):
            if not fn.endswith(".tmx"):
                continue
            with self.subTest(map=fn):
                root = ET.parse(os.path.join(CONTENT, "maps", fn)).getroot()
                self.assertEqual((root.get("version"), root.get("tiledversion")), maps.TILED_VERSION)
                ids = [int(o.get("id")) for o in root.iter("object")]
                self.assertEqual(len(ids), len(set(ids)), "object ids repeat")
                self.assertGreater(int(root.get("nextobjectid")), max(ids))
                self.assertEqual([e.tag for e in root if e.tag in ("imagelayer", "objectgroup")],
                                 ["imagelayer", "objectgroup", "objectgroup"])
                for o in root.find("objectgroup[@name='Object1']").findall("object"):
                    if o.get("type") == "monster":
                        self.assertIsNotNone(o.get("gid"), "a monster shows its sprite")


class RoundTrip(unittest.TestCase):
    """An edit made in Tiled survives the build; nothing else of the map moves."""

    @classmethod
    def setUpClass(cls):
        cls.base = Built()

    @classmethod
    def tearDownClass(cls):
        cls.base.close()

    def assert_only_first_group_grew(self, built):
        before, after = self.base.objects("stage_02.tmx"), built.objects("stage_02.tmx")
        self.assertEqual(len(before), len(after))
        self.assertEqual(before[0][3]["num"], "3")
        self.assertEqual(after[0][3]["num"], "6")
        self.assertEqual(after[0][:3], before[0][:3])
        self.assertEqual({k: v for k, v in after[0][3].items() if k != "num"},
                         {k: v for k, v in before[0][3].items() if k != "num"})
        self.assertEqual(after[1:], before[1:])

    def test_a_map_resaved_by_tiled_keeps_the_edit(self):
        # stage_02_edited.tmx: the map with its first wave's num changed 3 -> 6; stage_02_resaved.tmx:
        # that file opened and saved by `tiled --export-map` (Tiled 1.8.2, Debian 12).
        edited = Built({"stage_02.tmx": os.path.join(FIXTURES, "stage_02_edited.tmx")})
        resaved = Built({"stage_02.tmx": os.path.join(FIXTURES, "stage_02_resaved.tmx")})
        try:
            self.assertEqual(resaved.objects("stage_02.tmx"), edited.objects("stage_02.tmx"))
            # The fixtures were made from the shipped stage 2; once that map changes only the re-save
            # equality above still applies.
            if edited.objects("stage_02.tmx")[1:] == self.base.objects("stage_02.tmx")[1:]:
                self.assert_only_first_group_grew(resaved)
            for name in os.listdir(os.path.join(self.base.out, "Map")):
                if name != "stage_02.tmx":
                    self.assertEqual(resaved.objects(name), self.base.objects(name), name)
        finally:
            edited.close()
            resaved.close()

    @unittest.skipUnless(shutil.which("tiled"), "tiled is not installed (apt-get install tiled)")
    def test_live_tiled_resave_of_the_shipped_map(self):
        tmp = tempfile.mkdtemp(prefix="tiled-live.")
        try:
            with open(os.path.join(CONTENT, "maps", "stage_02.tmx"), encoding="utf-8") as f:
                text = f.read()
            edited = re.sub(r'(<property name="num" type="int" value=")3(")', r"\g<1>6\2", text, count=1)
            src, dst = os.path.join(tmp, "edited.tmx"), os.path.join(tmp, "stage_02.tmx")
            with open(src, "w", encoding="utf-8") as f:
                f.write(edited)
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=tmp, XDG_RUNTIME_DIR=tmp)
            r = subprocess.run(["tiled", "--export-map", src, dst], env=env, capture_output=True, text=True,
                               timeout=120)
            self.assertEqual(r.returncode, 0, r.stderr)
            built = Built({"stage_02.tmx": dst})
            try:
                self.assert_only_first_group_grew(built)
            finally:
                built.close()
        finally:
            shutil.rmtree(tmp, ignore_errors=True)


class BrokenMaps(unittest.TestCase):
    """A designer's slip stops the build with the file, the object and the reason."""

    def test_broken_maps(self):
        with open(os.path.join(CONTENT, "maps", "stage_05.tmx"), encoding="utf-8") as f:
            base = f.read()
        with_path, path_map = None, None
        for fn in sorted(os.listdir(os.path.join(CONTENT, "maps"))):
            if fn.endswith(".tmx"):
                with open(os.path.join(CONTENT, "maps", fn), encoding="utf-8") as f:
                    text = f.read()
                if 'name="path"' in text:
                    with_path, path_map = text, fn
                    break
        self.assertIsNotNone(with_path, "no map has a path group")
        cases = [
            ("unknown monster", base, lambda t: re.sub(r' gid="\d+"', ' gid="9000"', t, count=1),
             r"stage_05\.tmx: object 1: monster 8999 is not in the monster table"),
            ("bad enum code", base, lambda t: t.replace('value="2 straight from the top"', 'value="9 sideways"', 1),
             r"stage_05\.tmx: object \d+ .*enterSys 9 is not a EnterSys value"),
            ("not a number", base, lambda t: re.sub(r'(name="num" type="int" value=")\d+', r"\g<1>many", t, count=1),
             r"stage_05\.tmx: object \d+ .*num 'many' is not a whole number"),
            ("unknown type", base, lambda t: t.replace('type="stop"', 'type="halt"', 1),
             r"stage_05\.tmx: object \d+ .*type 'halt'"),
            ("half pixel", base, lambda t: re.sub(r'(type="stop" x="0" y="\d+)"', r'\1.5"', t, count=1),
             r"stage_05\.tmx: object \d+ .*not a whole number of pixels"),
            ("path lost", with_path, lambda t: re.sub(r'(name="path" type="object" value=")\d+', r"\g<1>999", t,
                                                      count=1),
             re.escape(path_map) + r": object \d+ .*names its polyline"),
            ("not xml", base, lambda t: t[:200], r"stage_05\.tmx: not a readable map"),
        ]
        for label, text, edit, pattern in cases:
            with self.subTest(label):
                tmp = tempfile.mkdtemp(prefix="tiled-broken.")
                try:
                    src = os.path.join(tmp, "content")
                    shutil.copytree(CONTENT, src)
                    name = "stage_05.tmx" if text is base else path_map
                    with open(os.path.join(src, "maps", name), "w", encoding="utf-8") as f:
                        f.write(edit(text))
                    with self.assertRaisesRegex(SourceError, pattern):
                        data_gen.build(src, os.path.join(tmp, "out"))
                finally:
                    shutil.rmtree(tmp)


if __name__ == "__main__":
    unittest.main()
