"""The content checker passes on the generated content and names each fault of a broken copy."""
import importlib.util
import json
import os
import re
import shutil
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
CONTENT = os.path.join(TOOLS, "..", "content")
sys.path.insert(0, TOOLS)

import check_content  # noqa: E402
from check import screens  # noqa: E402
import data_gen  # noqa: E402

HAVE_ART = importlib.util.find_spec("art_gen") is not None


class Fixture:
    """Generated once for the whole run: data (and art when the art generator is there)."""
    root = None

    @classmethod
    def get(cls):
        if cls.root is None:
            cls.root = tempfile.mkdtemp(prefix="content-check.")
            data_gen.build(os.path.abspath(CONTENT), cls.root)
            if HAVE_ART:
                import art_gen
                art_gen.build(os.path.abspath(CONTENT), cls.root)
            else:
                import fake_art
                fake_art.build(cls.root)
        return cls.root


def tearDownModule():
    if Fixture.root:
        shutil.rmtree(Fixture.root, ignore_errors=True)


class Broken:
    """A copy of the data folders to break; removed afterwards."""

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="content-broken.")
        for d in ("Config", "Map", "Prop"):
            shutil.copytree(os.path.join(Fixture.get(), d), os.path.join(self.dir, d))
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.dir, ignore_errors=True)

    def edit(self, rel, fn, encoding="utf-8"):
        p = os.path.join(self.dir, rel)
        with open(p, encoding=encoding, newline="") as f:
            text = f.read()
        new = fn(text)
        assert new != text, f"the edit changed nothing in {rel}"
        with open(p, "w", encoding=encoding, newline="") as f:
            f.write(new)

    def problems(self):
        return check_content.check(self.dir, only="data")


def stop_after_warning(text):
    """Moves the stop that clears the screen before the warning to just after it."""
    m = re.search(r'(<object id="\d+" name="stop\d+" x="0" y=")(\d+)(">\n   <point/>\n  </object>\n'
                  r'  <object id="\d+" name="warning01" x="0" y=")(\d+)', text)
    return text[:m.start()] + m.group(1) + str(int(m.group(4)) - 1) + m.group(3) + m.group(4) + text[m.end():]


def first_monster_id(text):
    return re.search(r'name="id" value="(\d+)"', text).group(1)


class InPlace:
    """Breaks one file of the shared fixture (edits its JSON, or removes it) and restores it."""

    def __init__(self, root, rel, edit):
        self.path, self.edit = os.path.join(root, rel), edit

    def __enter__(self):
        with open(self.path, "rb") as f:
            self.saved = f.read()
        if self.edit is None:
            os.remove(self.path)
        else:
            doc = json.loads(self.saved.decode("utf-8"))
            self.edit(doc)
            with open(self.path, "w", encoding="utf-8") as f:
                json.dump(doc, f)
        return self

    def __exit__(self, *exc):
        with open(self.path, "wb") as f:
            f.write(self.saved)


class GeneratedContent(unittest.TestCase):
    def test_generated_content_passes(self):
        problems = check_content.check(Fixture.get())
        self.assertEqual(problems, [])

    def test_counts(self):
        root = Fixture.get()
        self.assertEqual(len(os.listdir(os.path.join(root, "Config"))), 124)
        maps = os.listdir(os.path.join(root, "Map"))
        self.assertEqual(len([m for m in maps if m.startswith("stage_")]), 45)
        self.assertEqual(len([m for m in maps if re.fullmatch(r"map[12][123]0[1-5]\.tmx", m)]), 30)
        with open(os.path.join(root, "Config", "CheckPoints_data.csv"), "rb") as f:
            self.assertEqual(len(f.read().splitlines()) - 2, 47)

    def test_generation_is_deterministic(self):
        other = tempfile.mkdtemp(prefix="content-again.")
        try:
            data_gen.build(os.path.abspath(CONTENT), other)
            for d in ("Config", "Map", "Prop"):
                for fn in sorted(os.listdir(os.path.join(other, d))):
                    with open(os.path.join(other, d, fn), "rb") as a, \
                            open(os.path.join(Fixture.get(), d, fn), "rb") as b:
                        self.assertEqual(a.read(), b.read(), f"{d}/{fn} differs between two runs")
        finally:
            shutil.rmtree(other)


class SourceErrors(unittest.TestCase):
    """A designer's slip in a source stops the generator with the file, the line and the reason."""

    def test_broken_sources(self):
        cases = [
            ("maps/stage_01.tmx", lambda t: t.replace('gid="1002"', 'gid="10000"', 1),
             r"stage_01\.tmx: object \d+.*monster 9999"),
            ("tables/missions.csv", lambda t: t.replace("击落敌机100架", "击落敌机,100架", 1), r"missions\.csv:\d+: .*comma"),
            ("tables/lottery.csv", lambda t: t.replace(",1900", ",1901", 1), r"lottery\.csv: .*10001"),
            ("tables/bullets.txt", lambda t: t.replace("art=101", "art=150", 1), r"bullets\.txt:\d+: art 150"),
        ]
        for rel, fn, pattern in cases:
            with self.subTest(rel=rel):
                tmp = tempfile.mkdtemp(prefix="content-src.")
                try:
                    src = os.path.join(tmp, "content")
                    shutil.copytree(CONTENT, src)
                    p = os.path.join(src, rel)
                    with open(p, encoding="utf-8") as f:
                        text = f.read()
                    with open(p, "w", encoding="utf-8") as f:
                        f.write(fn(text))
                    with self.assertRaisesRegex(data_gen.SourceError, pattern):
                        data_gen.build(src, os.path.join(tmp, "out"))
                finally:
                    shutil.rmtree(tmp)


class BrokenCopies(unittest.TestCase):
    """Each broken copy yields a line naming the file, the place and the fault."""

    def expect(self, problems, file, *words):
        hits = [p for p in problems if p.startswith(file) and all(w in p for w in words)]
        self.assertTrue(hits, f"no problem line for {file} {words}; got:\n" + "\n".join(problems[:20]))

    def test_dangling_monster_id(self):
        with Broken() as b:
            b.edit("Map/stage_05.tmx", lambda t: t.replace(f'name="id" value="{first_monster_id(t)}"',
                                                             'name="id" value="4242"', 1))
            self.expect(b.problems(), "Map/stage_05.tmx", "monster01", "[L]", "4242", "no Monster_data row")

    def test_warning_without_boss(self):
        with Broken() as b:
            # the boss row becomes an ordinary plane's id: the warning is left without a boss
            b.edit("Map/stage_07.tmx", lambda t: re.sub(r'name="id" value="20\d\d"', 'name="id" value="1001"', t))
            self.expect(b.problems(), "Map/stage_07.tmx", "warning01", "[L]", "no boss")

    def test_wrong_type_row(self):
        with Broken() as b:
            b.edit("Config/Monster_data.csv", lambda t: t.replace("INT,INT,STRING,", "INT,STRING,STRING,", 1),
                   encoding="gbk")
            self.expect(b.problems(), "Config/Monster_data.csv", "line 1", "[L]", "type row")

    def test_missing_line_two(self):
        with Broken() as b:
            b.edit("Config/Name_data.csv", lambda t: "\n".join(t.split("\n")[:1]) + "\n", encoding="gbk")
            self.expect(b.problems(), "Config/Name_data.csv", "no line 2")

    def test_map_faults(self):
        cases = [
            # (map, edit, object, words)
            ("Map/stage_03.tmx", lambda t: t.replace('name="pass"', 'name="continue01"'),
             "continue", "normal stage"),
            ("Map/map1203.tmx", lambda t: re.sub(r'  <object id="\d+" name="continue"[^>]*>\n   <point/>\n  </object>\n', "", t), "", "no continue"),
            ("Map/stage_02.tmx", lambda t: t.replace('name="disY" value="', 'name="disY" value="9', 1),
             "monster01", "off screen"),
            ("Map/stage_12.tmx", stop_after_warning, "stop", "can never die"),
            ("Map/stage_01.tmx", lambda t: t.replace('name="guide_blast"', 'name="guide_x"'), "",
             "tutorial guides"),
        ]
        for rel, fn, obj, words in cases:
            with self.subTest(rel=rel, words=words), Broken() as b:
                b.edit(rel, fn)
                self.expect(b.problems(), rel, obj, words)

    def test_table_faults(self):
        def drop_rows(keep):
            return lambda t: "\n".join(t.split("\n")[:2 + keep]) + "\n"

        cases = [
            ("Config/Mission_data.csv", drop_rows(5), "5 distinct mission ids"),
            ("Config/Name_data.csv", drop_rows(6), "6 distinct names"),
            ("Config/RandomReward_data.csv", lambda t: t.replace("\n7,", "\n17,", 1), "missing ids 7"),
            ("Config/Monster_data.csv", lambda t: t.replace(",bosspl_01,2,1,", ",bosspl_01,2,2,", 1),
             "isBoss 2"),
            ("Config/EnemyBullet_data_3.csv", lambda t: t.replace("\n1,2,", "\n1,3,", 1), "type 3"),
            ("Config/Ranking_data.csv", lambda t: t.replace(",0,10000\n", ",5,10000\n"), "score 0"),
            # One name per thing: a claim text naming a prop by another word, or the wrong amount.
            ("Config/DailyReward_data.csv", lambda t: t.replace("生命X【2】", "核弹X【2】", 1), "核弹"),
            ("Config/DailyReward_data.csv", lambda t: t.replace("能量X【4】", "能量X【3】", 1), "能量X【4】"),
            ("Config/Mission_data.csv", lambda t: t.replace("使用1次援助", "呼叫1次僚机支援", 1), "援助"),
            ("Config/Achievement_data.csv", lambda t: t.replace("累计使用爆破20次", "累计投下20次", 1),
             "about 爆破"),
        ]
        for rel, fn, words in cases:
            with self.subTest(rel=rel), Broken() as b:
                b.edit(rel, fn, encoding="gbk")
                self.expect(b.problems(), rel, words)

    def test_prop_pack_with_blanks(self):
        with Broken() as b:
            b.edit("Prop/Prop.xml", lambda t: t.replace("<name>gem_2</name>", "<name> gem_2</name>"))
            problems = b.problems()
            self.expect(problems, "Prop/Prop.xml", "blanks")
            self.expect(problems, "Prop/Prop.xml", "gem_2 is missing")

    def test_art_faults(self):
        def drop_widget(path):
            def unlink(node, target):
                kids = node.get("kids", [])
                if target in kids:
                    kids.remove(target)
                    return True
                return any(unlink(k, target) for k in kids)

            def fn(doc):
                node = doc["root"]
                for step in path.split("/"):
                    node = screens.find_child(node, step)
                unlink(doc["root"], node)
            return fn

        def drop_kid(tag):
            def fn(doc):
                doc["kids"] = [k for k in doc["kids"] if k.get("tag") != tag]
            return fn

        def keep_clips(n):
            def fn(doc):
                doc["clips"] = doc["clips"][:n]
            return fn

        def no_cues(i):
            def fn(doc):
                doc["clips"][i]["cues"] = []
            return fn

        def texture(name):
            def fn(doc):
                doc["image"] = "Common/Particle/" + name
            return fn

        root = Fixture.get()
        scene_ui = {}
        for scene in ("Scene/scene_main.json", "Scene/scene_randRwd.json"):
            with open(os.path.join(root, scene), encoding="utf-8") as f:
                doc = json.load(f)
            for kid in doc["kids"]:
                for a in kid.get("attach", []):
                    if a.get("kind") == "ui":
                        scene_ui[scene] = a["layout"]
        cases = [
            # (file to edit or remove, edit (None = remove the file), file of the line, words)
            ("Obj/bosspl_030.plist", None, "Obj/bosspl_030.plist", ["[A]", "missing"]),
            ("Scene/scene_logo.json", drop_kid(10004), "Scene/scene_logo.json", ["child 10004", "[L]"]),
            (scene_ui["Scene/scene_main.json"], drop_widget("bottom/blast"), scene_ui["Scene/scene_main.json"],
             ["bottom/blast", "[L]", "missing"]),
            (scene_ui["Scene/scene_randRwd.json"], drop_widget("middle/element_07"),
             scene_ui["Scene/scene_randRwd.json"], ["middle/element_07", "[L]"]),
            ("Scene/Layer_guide_1.ExportJson", drop_widget("textground/text05/continue"),
             "Scene/Layer_guide_1.ExportJson", ["text05/continue", "[L]"]),
            ("Obj/bosspl_04.ExportJson", keep_clips(10), "Obj/bosspl_04.ExportJson", ["10 animations"]),
            ("Obj/plane_02.ExportJson", no_cues(5), "Obj/plane_02.ExportJson", ["EruptionEvt"]),
            ("Effect/pl_blast_01.ExportJson", no_cues(0), "Effect/pl_blast_01.ExportJson", ["'blast'"]),
        ]
        blast = os.path.relpath(os.path.join(root, check_content.Context(root).resolve("Bullet_101_Blast.plist")),
                                root)
        cases.append((blast, texture("yun.png"), blast, ["must use Fire.png"]))
        for rel, edit, file, words in cases:
            with self.subTest(rel=rel, words=words), InPlace(root, rel, edit):
                self.expect(check_content.check(root, only="art"), file, *words)

    def test_bare_name_in_two_search_paths(self):
        root = Fixture.get()
        src = check_content.Context(root).resolve("Eft_button.ogg")
        dup = os.path.join(root, "Effect", "Eft_button.ogg")
        shutil.copy(os.path.join(root, src), dup)
        try:
            self.expect(check_content.check(root, only="files"), "Eft_button.ogg", "2 search paths")
        finally:
            os.remove(dup)

    def test_broken_file_gives_a_line_not_a_crash(self):
        with Broken() as b:
            with open(os.path.join(b.dir, "Map", "stage_02.tmx"), "wb") as f:
                f.write(b"\xff<map")
            with open(os.path.join(b.dir, "Config", "Score_data.csv"), "wb") as f:
                f.write(b"")
            problems = b.problems()
            self.expect(problems, "Map/stage_02.tmx", "not a readable map")
            self.assertFalse([p for p in problems if p.startswith("(checker)")], problems)


class SoundMeter(unittest.TestCase):
    """The meter the generator levels by and the checker measures with, against reference figures,
    and the oscillators' promise: nothing above the cut-off, nothing between the harmonics, no DC."""

    def setUp(self):
        try:
            import numpy  # noqa: F401
            import scipy  # noqa: F401
        except ImportError:
            self.skipTest("python3-numpy or python3-scipy is missing")

    def test_reference_figures(self):
        import numpy as np
        from art import loudness as L
        for rate in (48000, 44100, 22050):
            with self.subTest(rate=rate):
                t = np.arange(10 * rate) / rate
                tone = np.sin(2 * np.pi * 997 * t)  # a full-scale 997 Hz sine reads -3.01 LUFS
                self.assertAlmostEqual(L.integrated(tone, rate), -3.01, delta=0.05)
                # Silence after it is gated away; a quieter half pulls the figure down.
                self.assertAlmostEqual(L.integrated(np.concatenate([tone, np.zeros(len(tone))]), rate), -3.01,
                                       delta=0.1)
                self.assertLess(L.integrated(np.concatenate([tone, 0.3 * tone]), rate), -4.0)
                self.assertAlmostEqual(L.max_window(tone[:rate // 20], rate), -3.01 - 3.01, delta=0.2)  # 50 ms
        # A sine at a quarter of the rate sampled 45 degrees off its crests: samples at -3 dB, the
        # wave itself at 0 dBTP.
        n = np.arange(4800)
        x = np.sin(np.pi / 2 * n + np.pi / 4)
        self.assertAlmostEqual(20 * np.log10(np.max(np.abs(x))), -3.01, delta=0.01)
        self.assertAlmostEqual(L.true_peak(x), 0.0, delta=0.3)

    def test_oscillators_are_band_limited_and_dc_free(self):
        import numpy as np
        from art import loudness as L, synth
        rate = 22050
        for wave, f, duty in (("saw", 660.0, 0.5), ("square", 1500.0, 0.5), ("pulse", 880.0, 0.25),
                              ("tri", 3000.0, 0.5)):
            with self.subTest(wave=wave, f=f):
                x = synth.osc(wave, f, rate, rate, duty)
                self.assertLess(abs(float(np.mean(x))), 1e-4)
                self.assertLess(L.band_above(x, rate, synth.cutoff(rate) * 1.01), -90)
                # Every bit of energy sits on a harmonic: nothing folded back between them.
                spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x)))) ** 2
                freq = np.fft.rfftfreq(len(x), 1 / rate)
                near = np.abs(freq / f - np.round(freq / f)) * f < 6
                self.assertLess(10 * np.log10(spectrum[~near].sum() / spectrum[near].sum()), -80)


class SoundPass(unittest.TestCase):
    """The sound pass names each fault of a small set of hand-made files, encoded as the game's are."""

    RATE = 22050

    def write(self, d, stem, x, rate=RATE):
        import numpy as np
        import subprocess
        import wave
        wav = os.path.join(d, stem + ".wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(rate)
            w.writeframes(np.clip(np.round(x * 32767), -32767, 32767).astype("<i2").tobytes())
        subprocess.run(["oggenc", "-Q", "-q", "4", "-o", os.path.join(d, "Music", stem + ".ogg"), wav], check=True)
        os.remove(wav)

    def test_faults_are_named(self):
        try:
            import numpy as np
        except ImportError:
            self.skipTest("python3-numpy is missing")
        root = tempfile.mkdtemp(prefix="sound-check.")
        try:
            os.makedirs(os.path.join(root, "Music"))
            r = self.RATE
            t = np.arange(r) / r
            # A button as loud as a plain full-scale square: over the peak limit and its role's range.
            self.write(root, "Eft_button", np.sign(np.sin(2 * np.pi * 440 * t[:r // 4])) * 0.999)
            # A hit tick that starts late and sits on a DC offset.
            tick = np.zeros(r // 5)
            tick[r // 10:] = 0.01
            tick[r // 10:r // 10 + 400] += 0.05 * np.sin(2 * np.pi * 2000 * t[:400])
            self.write(root, "Eft_enemyBeHurted", tick)
            # The bomb, loud and long: with the music under it, the sum clips.
            self.write(root, "Eft_useItemBlast", 0.7 * np.sin(2 * np.pi * 300 * t) * np.exp(-2 * t))
            # A 10 s loop of one bar repeated, ending away from where it starts.
            bar = 0.5 * np.sin(2 * np.pi * 220 * t[:r // 2]) * np.linspace(1, 0.2, r // 2)
            loop = np.tile(bar, 20)
            loop[-200:] = 0.6
            self.write(root, "Music_battle_1", loop)
            self.write(root, "Eft_unknownThing", 0.1 * np.sin(2 * np.pi * 500 * t[:r // 10]))
            # A gem ping with a partial above the cut-off (9.5 kHz at this rate), as a naive oscillator folds.
            self.write(root, "Eft_addItemGem", 0.05 * (np.sin(2 * np.pi * 2093 * t[:r // 8]) +
                                                        np.sin(2 * np.pi * 10500 * t[:r // 8])))
            with open(os.path.join(root, "Music", "Eft_selfDie.ogg"), "wb") as f:
                f.write(b"OggS not really")
            problems = check_content.check(root, only="sound")
            want = [
                ("Music/Eft_button.ogg", ["true peak"]),
                ("Music/Eft_button.ogg", ["loudness", "role medium"]),
                ("Music/Eft_enemyBeHurted.ogg", ["ms of silence"]),
                ("Music/Eft_enemyBeHurted.ogg", ["DC offset"]),
                ("Music/Music_battle_1.ogg", ["loop of 10.0 s"]),
                ("Music/Music_battle_1.ogg", ["seam"]),
                ("Music/Music_battle_1.ogg", ["second half repeats the first"]),
                ("Music/Music_battle_1.ogg", ["worst battle mix", "clipped samples"]),
                ("Music/Eft_unknownThing.ogg", ["no sound role"]),
                ("Music/Eft_addItemGem.ogg", ["above the set's cut-off"]),
                ("Music/Eft_selfDie.ogg", ["does not decode"]),
            ]
            for file, words in want:
                with self.subTest(file=file, words=words):
                    self.expect(problems, file, *words)
            self.assertFalse([p for p in problems if p.startswith("(checker)")], problems)
        finally:
            shutil.rmtree(root, ignore_errors=True)

    def expect(self, problems, file, *words):
        hits = [p for p in problems if p.startswith(file) and all(w in p for w in words)]
        self.assertTrue(hits, f"no problem line for {file} {words}; got:\n" + "\n".join(problems))


if __name__ == "__main__":
    unittest.main()
