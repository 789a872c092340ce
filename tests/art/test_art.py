"""The art generator: its output passes the art self-check, the self-check names each fault of a broken
copy, the output is the same on every run, and the sounds are real OGG Vorbis."""
import hashlib
import json
import os
import plistlib
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import art_gen  # noqa: E402
from art import selfcheck  # noqa: E402


def tree_hash(d):
    h = {}
    for dp, _, files in os.walk(d):
        for f in files:
            p = os.path.join(dp, f)
            with open(p, "rb") as fh:
                h[os.path.relpath(p, d)] = hashlib.sha1(fh.read()).hexdigest()
    return h


class ArtTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="art_test.")
        cls.out = os.path.join(cls.tmp, "a")
        art_gen.build(os.path.join(ROOT, "content"), cls.out)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_output_passes_the_self_check(self):
        self.assertEqual(selfcheck.check(self.out), [])

    def test_self_check_names_each_fault(self):
        def edit_json(rel, fn):
            def run():
                p = os.path.join(self.out, rel)
                d = json.load(open(p, encoding="utf-8"))
                fn(d)
                json.dump(d, open(p, "w", encoding="utf-8"), ensure_ascii=False)
            return rel, run

        def drop_kid(name):
            def fn(d):
                def walk(c):
                    c["kids"] = [k for k in c.get("kids", []) if k.get("name") != name]
                    for k in c["kids"]:
                        walk(k)
                walk(d["root"])
            return fn

        def set_kind(name, kind):
            def fn(d):
                def walk(c):
                    if c.get("name") == name:
                        c["kind"] = kind
                    for k in c.get("kids", []):
                        walk(k)
                walk(d["root"])
            return fn

        def move(name, pos):
            def fn(d):
                def walk(c):
                    if c.get("name") == name:
                        c["pos"] = pos
                    for k in c.get("kids", []):
                        walk(k)
                walk(d["root"])
            return fn

        def remove(rel):
            return rel, lambda: os.remove(os.path.join(self.out, rel))

        cases = [
            (edit_json("Scene/layer_main_1.ExportJson", drop_kid("planeHelp")), "layer_main/bottom/planeHelp missing"),
            (edit_json("Scene/layer_promptPay_1.ExportJson", set_kind("recevie", "still")),
             "layer_promptPay/prompt/recevie is still, must be button"),
            (edit_json("Scene/Layer_guide_1.ExportJson", lambda d: d["clips"].pop()), "action useStrong missing"),
            (edit_json("Scene/layer_daily_1.ExportJson", move("recevie", [0, -500])), "recevie"),
            (edit_json("Scene/scene_logo.json", lambda d: d["kids"][1]["attach"][0].update(shown=False)),
             "child 10004 must be exported visible"),
            (edit_json("Scene/scene_strong.json", lambda d: d["kids"][0].update(tag=10003)),
             "child 10004 must hold UI"),
            (edit_json("Effect/pl_hood.ExportJson", lambda d: d["clips"][0].update(name="hood")), "clip 0 is 'hood'"),
            (edit_json("Effect/pl_blast_01.ExportJson", lambda d: d["clips"][0].update(cues=[])), "no cue starting 'gem'"),
            (edit_json("Obj/plane_03.ExportJson", lambda d: d["clips"][5].update(cues=[])), "EruptionEvt"),
            (edit_json("Obj/bosspl_07.ExportJson", lambda d: d["clips"].pop()), "10 clips, needs 11"),
            (edit_json("Common/Particle/Bullet_104_Blast.plist", lambda d: d.update(image="Common/Particle/xingmang.png")),
             "Bullet_104_Blast.plist: must be sparks on Fire.png"),
            (remove("Bullet/Bullet_Node_1.plist"), "Bullet/Bullet_Node_1.plist/.png: sheet missing"),
            (remove("Music/Eft_selfRevive.ogg"), "Music/Eft_selfRevive.ogg: missing"),
            (remove("Scene/scene_sweeping.json"), "Scene/scene_sweeping.json: missing"),
        ]
        for (rel, run), want in cases:
            with self.subTest(want=want):
                p = os.path.join(self.out, rel)
                saved = open(p, "rb").read()
                try:
                    run()
                    problems = selfcheck.check(self.out)
                    self.assertTrue(any(want in x for x in problems), "%r not in %r" % (want, problems[:5]))
                finally:
                    with open(p, "wb") as fh:
                        fh.write(saved)
        self.assertEqual(selfcheck.check(self.out), [])

    def cell(self, sheet, name):
        """A sheet cell as (width, height, bytes of its BGRA pixels, stride)."""
        import cairo
        with open(os.path.join(self.out, sheet + ".plist"), "rb") as fh:
            frames = plistlib.load(fh)["frames"]
        (x, y), (w, h) = [tuple(int(v) for v in part.split(",")) for part in
                          frames[name]["frame"].strip("{}").split("},{")]
        img = cairo.ImageSurface.create_from_png(os.path.join(self.out, sheet + ".png"))
        data, stride = img.get_data(), img.get_stride()
        rows = [bytes(data[(y + j) * stride + x * 4:(y + j) * stride + (x + w) * 4]) for j in range(h)]
        return w, h, rows

    @staticmethod
    def region(rows, x0, y0, x1, y1):
        return [rows[j][i * 4:i * 4 + 4] for j in range(y0, y1) for i in range(x0, x1)]

    def test_screen_pictures_show_what_differs(self):
        # Each unlock offer shows its own plane (the icon region of the panel).
        icons = {}
        for n in (2, 3, 4):
            _, _, rows = self.cell("Scene/layer_promptPay0", "layer_promptPay0_offer_payPlane%d.png" % n)
            icons[n] = self.region(rows, 25, 35, 95, 105)
        for a, b in ((2, 3), (2, 4), (3, 4)):
            diff = sum(sum(abs(p - q) for p, q in zip(u, v)) for u, v in zip(icons[a], icons[b])) / len(icons[a])
            self.assertGreater(diff, 20, "planes %d and %d show the same icon" % (a, b))
        # The drawn card's number (placed 40 below the card's middle) sits on the dark plate, not on the gold.
        w, h, rows = self.cell("Scene/layer_win0", "cardOn.png")
        plate = self.region(rows, w // 2 - 30, h // 2 + 40 - 7, w // 2 + 30, h // 2 + 40 + 7)
        lum = sum(0.11 * p[0] + 0.59 * p[1] + 0.3 * p[2] for p in plate) / len(plate) / 255
        self.assertLess(lum, 0.3, "the number's place on the card is not dark")

    def test_same_bytes_on_every_run(self):
        again = os.path.join(self.tmp, "b")
        art_gen.build(os.path.join(ROOT, "content"), again)
        a, b = tree_hash(self.out), tree_hash(again)
        self.assertEqual(sorted(a), sorted(b))
        self.assertEqual([k for k in a if a[k] != b[k]], [])

    def test_sounds_are_ogg_vorbis(self):
        d = os.path.join(self.out, "Music")
        names = sorted(os.listdir(d))
        self.assertEqual(len(names), 29)
        for n in names:
            with open(os.path.join(d, n), "rb") as fh:
                head = fh.read(64)
            self.assertTrue(head.startswith(b"OggS") and b"\x01vorbis" in head, n)


if __name__ == "__main__":
    unittest.main()
