"""The content checker passes on the generated content and names each fault of a broken copy."""
import importlib.util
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
    m = re.search(r'(<object name="stop\d+" x="0" y=")(\d+)("/>\n  <object name="warning01" x="0" y=")(\d+)',
                  text)
    return text[:m.start()] + m.group(1) + str(int(m.group(4)) - 1) + m.group(3) + m.group(4) + text[m.end():]


def first_monster_id(text):
    return re.search(r'name="id" value="(\d+)"', text).group(1)


class GeneratedContent(unittest.TestCase):
    def test_generated_content_passes(self):
        problems = check_content.check(Fixture.get(), only=None if HAVE_ART else "data")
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
            ("Map/stage_03.tmx", lambda t: t.replace('<object name="pass"', '<object name="continue01"'),
             "continue", "normal stage"),
            ("Map/map1203.tmx", lambda t: re.sub(r'<object name="continue"[^>]*/>', "", t), "", "no continue"),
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

    def test_missing_sheet(self):
        root = Fixture.get()
        rel = "Obj/bosspl_030.plist"
        path = os.path.join(root, rel)
        saved = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                saved = f.read()
            os.remove(path)
        try:
            self.expect(check_content.check(root, only="files"), rel, "[A]", "missing")
        finally:
            if saved is not None:
                with open(path, "wb") as f:
                    f.write(saved)

    def test_broken_file_gives_a_line_not_a_crash(self):
        with Broken() as b:
            with open(os.path.join(b.dir, "Map", "stage_02.tmx"), "wb") as f:
                f.write(b"\xff<map")
            with open(os.path.join(b.dir, "Config", "Score_data.csv"), "wb") as f:
                f.write(b"")
            problems = b.problems()
            self.expect(problems, "Map/stage_02.tmx", "not a readable map")
            self.assertFalse([p for p in problems if p.startswith("(checker)")], problems)


if __name__ == "__main__":
    unittest.main()
