"""Builds layout files and scene files from screen descriptions written in screen coordinates."""
import os

from .common import Sheet, write_json, text_width
from . import uiart

from .names import NUMS  # noqa: F401  (digit strips)


class Layout:
    """One layout file. Positions given to the add methods are screen points (y up) of the control's
    anchor; they are turned into parent-relative positions when written."""

    def __init__(self, out, rel, root_name, atlas, size=(480, 800), root_pos=(0, 0), root_touch=False):
        self.out, self.rel = out, rel
        self.sheet = atlas  # Sheet or None (then cells must be common)
        self.prefix = os.path.basename(atlas.rel) if atlas else "com"
        self.next_id = 1
        self.clips = []
        self.cache = {}
        self.size = size
        self.root = self._node("pane", root_name, root_pos, size, None, anchor=(0, 0), touch=root_touch)
        self.byname = {}

    # -- cells
    def cell(self, key, w, h, fn):
        """A picture in this layout's atlas, shared between identical uses."""
        if key in self.cache:
            return self.cache[key]
        name = "%s_%s.png" % (self.prefix, key)
        self.sheet.draw(name, int(w), int(h), fn)
        self.cache[key] = name
        return name

    # -- controls
    def _node(self, kind, name, at, size, parent, **kw):
        d = {"kind": kind, "name": name, "id": self.next_id, "_abs": (float(at[0]), float(at[1]))}
        self.next_id += 1
        if size is not None:
            d["size"] = [int(size[0]), int(size[1])]
        anchor = kw.pop("anchor", None)
        if anchor is not None:
            d["anchor"] = list(anchor)
        for k, v in kw.items():
            if v is not None:
                d[k] = v
        d["kids"] = []
        if parent is not None:
            parent["kids"].append(d)
        return d

    def pane(self, parent, name, at, size, color=None, alpha=None, touch=None, anchor=(0.5, 0.5), **kw):
        kw2 = {}
        if color is not None:
            kw2.update(color=list(color), alpha=alpha if alpha is not None else 255)
        return self._node("pane", name, at, size, parent, anchor=anchor, touch=touch, **kw2, **kw)

    def still(self, parent, name, at, size, cell, touch=None, **kw):
        return self._node("still", name, at, size, parent, cell=cell, touch=touch, **kw)

    def pic(self, parent, name, at, w, h, fn, key=None, **kw):
        c = self.cell(key or ("%s_%dx%d" % (name, w, h)), w, h, fn)
        return self.still(parent, name, at, (w, h), c, **kw)

    def button(self, parent, name, at, w, h, style, label="", icon=None, key=None, round_=False, fs=None, **kw):
        key = key or "btn_%s_%s_%dx%d_%s" % (style, icon or "", w, h, abs(hash_s(label)))
        cells = []
        for st in ("normal", "pressed", "disabled"):
            if round_:
                fn = (lambda st: lambda c, W, H: uiart.round_button(c, W, H, style, icon, st))(st)
            else:
                fn = (lambda st: lambda c, W, H: uiart.button(c, W, H, style, label, st, fs, icon))(st)
            cells.append(self.cell(key + "_" + st[0], w, h, fn))
        return self._node("button", name, at, (w, h), parent, normal=cells[0], pressed=cells[1], disabled=cells[2], **kw)

    def button_cells(self, parent, name, at, size, normal, pressed, disabled="", **kw):
        return self._node("button", name, at, size, parent, normal=normal, pressed=pressed, disabled=disabled, **kw)

    def text(self, parent, name, at, s, fs=22, color=(255, 255, 255), width=None, **kw):
        w = width or int(text_width(s, fs) + 8)
        return self._node("text", name, at, (w, int(fs * 1.3)), parent, text=s, font="Arial", fontSize=fs,
                          color=list(color), **kw)

    def digits(self, parent, name, at, font, s="0", **kw):
        f, cw, ch, glyphs, _ = NUMS[font]
        return self._node("digits", name, at, (cw * max(1, len(s)), ch), parent, image=f, cellSize=[cw, ch],
                          glyphs=glyphs, text=s, **kw)

    def gauge(self, parent, name, at, size, cell, percent=100, **kw):
        return self._node("gauge", name, at, size, parent, cell=cell, percent=percent, **kw)

    def scroller(self, parent, name, at, size, inner, **kw):
        """at = bottom-left corner of the view; children are placed in inner-container points."""
        d = self._node("scroller", name, at, size, parent, anchor=(0, 0), inner=[int(inner[0]), int(inner[1])],
                       touch=True, **kw)
        d["_inner"] = True
        return d

    def entry(self, parent, name, at, size, placeholder="", fs=24, **kw):
        return self._node("entry", name, at, size, parent, placeholder=placeholder, fontSize=fs, touch=True, **kw)

    # -- clips
    def clip(self, name, frames, tracks):
        """tracks: {control id: [keys]}"""
        self.clips.append({"name": name, "frames": int(frames),
                           "tracks": [{"id": cid, "keys": keys} for cid, keys in tracks.items()]})

    # -- output
    def _finish(self, d, parent_abs, inner=False):
        a = d.pop("_abs")
        if inner:  # children of a scroller are given in inner-container points already
            d["pos"] = [round(a[0], 1), round(a[1], 1)]
        else:
            d["pos"] = [round(a[0] - parent_abs[0], 1), round(a[1] - parent_abs[1], 1)]
        kids_inner = d.pop("_inner", False)
        for k in d["kids"]:
            self._finish(k, a, kids_inner)
        if not d["kids"]:
            del d["kids"]

    def write(self):
        root = self.root
        self._finish(root, (0.0, 0.0))
        write_json(os.path.join(self.out, self.rel), {"kind": "layout", "size": list(self.size), "root": root,
                                                      "clips": self.clips})


def hash_s(s):
    h = 2166136261
    for ch in s.encode("utf-8"):
        h = ((h ^ ch) * 16777619) & 0xFFFFFFFF
    return h


def scene(out, name, ui_tag, layout_rel, puppets=(), ui_z=0):
    """puppets: (tag, file stem under Scene/, clip or -1, loop, shown, pos, z, scale)"""
    kids = [{"tag": ui_tag, "pos": [0, 0], "z": ui_z, "shown": True,
             "attach": [{"kind": "ui", "name": "UI", "layout": layout_rel}]}]
    for (tag, stem, play, loop, shown, pos, z, scale) in puppets:
        kids.append({"tag": tag, "pos": [pos[0], pos[1]], "z": z, "shown": shown,
                     "attach": [{"kind": "puppet", "name": "Puppet", "file": "Scene/%s.ExportJson" % stem,
                                 "puppet": stem, "play": play, "loop": loop, "shown": shown, "scale": scale}]})
    write_json(os.path.join(out, "Scene", "scene_%s.json" % name), {"kind": "scene", "kids": kids})
