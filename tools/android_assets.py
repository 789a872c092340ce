#!/usr/bin/env python3
"""The Android app's asset folder: the content with its font cut down to what the game can show.

Usage: android_assets.py --assets DIR --sources DIR [DIR ...] --out DIR

The content's font (Common/Fonts/wqy-zenhei.ttc, the whole CJK font) is replaced by a subset of its
first face holding ASCII, every character of GB2312 (a player's name may hold any of them) and every
character the content shows: the texts of the content files and the game's own string literals. The
subset is checked against that set afterwards; a character the font lacks fails the build with its
code point. Everything else is linked (or copied) unchanged, so nothing of the content is made twice.
"""
import argparse
import os
import re
import shutil
import sys

FONT = "Common/Fonts/wqy-zenhei.ttc"
TEXT_FILES = (".csv", ".json", ".exportjson", ".xml", ".plist", ".tmx", ".txt", ".fnt")
SOURCE_FILES = (".cpp", ".h")


def gb2312():
    out = set()
    for lead in range(0xA1, 0xF8):
        for trail in range(0xA1, 0xFF):
            try:
                out.add(bytes([lead, trail]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return out


def decode(raw):
    for enc in ("utf-8", "gbk"):
        try:
            return raw.decode(enc)
        except UnicodeDecodeError:
            pass
    return raw.decode("utf-8", "ignore")


LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def shown_characters(assets, sources):
    """Every non-ASCII character of the content's text files and of the game's string literals."""
    chars = set()
    for top, _, files in os.walk(assets):
        for f in files:
            if f.lower().endswith(TEXT_FILES):
                with open(os.path.join(top, f), "rb") as fh:
                    chars.update(c for c in decode(fh.read()) if ord(c) > 0x7E)
    for src in sources:
        for top, _, files in os.walk(src):
            for f in files:
                if f.endswith(SOURCE_FILES):
                    with open(os.path.join(top, f), encoding="utf-8", errors="ignore") as fh:
                        text = fh.read()
                    for lit in LITERAL.findall(text):
                        if "\\x" in lit:  # byte escapes: GBK texts written out byte by byte
                            try:
                                lit = lit.encode("latin-1", "backslashreplace").decode("unicode_escape")
                                lit = lit.encode("latin-1").decode("gbk")
                            except (UnicodeError, ValueError):
                                continue
                        chars.update(c for c in lit if ord(c) > 0x7E)
    # Marks that only shape text, never glyphs of their own.
    return {c for c in chars if c not in "\ufeff\u200b\u200c\u200d\ufffd"}


def link_tree(src, dst):
    if os.path.exists(dst):
        shutil.rmtree(dst)
    for top, _, files in os.walk(src):
        rel = os.path.relpath(top, src)
        os.makedirs(os.path.join(dst, rel), exist_ok=True)
        for f in files:
            if f == ".stamp":
                continue
            a, b = os.path.join(top, f), os.path.join(dst, rel, f)
            try:
                os.link(a, b)
            except OSError:
                shutil.copy2(a, b)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", required=True)
    ap.add_argument("--sources", nargs="+", default=[])
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    try:
        from fontTools import subset
        from fontTools.ttLib import TTFont
    except ImportError:
        print("android_assets: fontTools is missing (python3-fonttools, scripts/setup.sh)", file=sys.stderr)
        return 1
    font_in = os.path.join(a.assets, FONT)
    if not os.path.isfile(font_in):
        print("android_assets: no font at %s" % font_in, file=sys.stderr)
        return 1
    needed = gb2312() | {chr(c) for c in range(0x20, 0x7F)}
    shown = shown_characters(a.assets, a.sources)
    link_tree(a.assets, a.out)
    font_out = os.path.join(a.out, FONT)
    os.remove(font_out)  # a link to the whole font: replaced, never written through

    opts = subset.Options()
    opts.font_number = 0
    opts.layout_features = ["*"]
    opts.name_IDs = ["*"]
    opts.notdef_outline = True
    opts.drop_tables += ["BDF", "FFTM", "EBDT", "EBLC", "EBSC"]
    font = subset.load_font(font_in, opts)
    sub = subset.Subsetter(opts)
    sub.populate(unicodes=[ord(c) for c in needed | shown])
    sub.subset(font)
    # The game loads the font by its content name; FreeType reads the single face whatever the suffix.
    subset.save_font(font, font_out, opts)

    cmap = TTFont(font_out).getBestCmap()
    missing = sorted(c for c in needed | shown if ord(c) not in cmap)
    full = TTFont(font_in, fontNumber=0).getBestCmap()
    lost = [c for c in missing if ord(c) in full]
    if lost:
        print("android_assets: the subset lost %d characters the font has: %s" %
              (len(lost), " ".join("U+%04X" % ord(c) for c in lost[:40])), file=sys.stderr)
        return 1
    shown_missing = [c for c in missing if c in shown]
    if shown_missing:
        print("android_assets: the content shows characters the font has no glyph for: %s" %
              " ".join("U+%04X %s" % (ord(c), c) for c in shown_missing[:40]), file=sys.stderr)
        return 1
    name_missing = [c for c in missing if c in needed]
    if name_missing:
        # Names are typed; a character the font cannot draw shows as a box, as on the desktop.
        print("android_assets: note: the font has no glyph for %d GB2312 characters: %s" %
              (len(name_missing), " ".join("U+%04X" % ord(c) for c in name_missing[:20])))
    print("android_assets: font subset %.1f MB (from %.1f MB), %d characters (%d shown by the content)" %
          (os.path.getsize(font_out) / 1e6, os.path.getsize(font_in) / 1e6, len(cmap), len(shown)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
