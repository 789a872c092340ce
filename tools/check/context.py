"""What every pass shares: the asset root, the search paths, cached readers and the problem list."""
import json
import os
import xml.etree.ElementTree as ET

# The game's file search paths, in order; a name given without a folder is looked up in each.
SEARCH_PATHS = ["Bullet", "Common", "Config", "Map", "Music", "Obj", "Effect", "Scene", "Prop",
                "Common/Particle", "Scene/Num", "Bullet/Eruption"]


class Context:
    def __init__(self, root):
        self.root = root
        self.problems = []
        self._csv = {}
        self._json = {}
        self._sheets = {}
        self._all_frames = None

    # -- reporting -------------------------------------------------------------------------------
    def report(self, tag, file, where, msg):
        """tag: L (locks the game), A (missing asset), Q (content quality)."""
        loc = f"{file}: {where}: " if where else f"{file}: "
        self.problems.append(f"{loc}[{tag}] {msg}")

    # -- files -----------------------------------------------------------------------------------
    def path(self, rel):
        return os.path.join(self.root, rel)

    def exists(self, rel):
        return os.path.isfile(self.path(rel))

    def resolve(self, name):
        """The file the game opens for `name`: each search path + name, then the root; or None."""
        for d in SEARCH_PATHS:
            rel = f"{d}/{name}"
            if self.exists(rel):
                return rel
        return name if self.exists(name) else None

    def matches(self, name):
        """Every search-path folder (and the root) that holds `name`."""
        out = [f"{d}/{name}" for d in SEARCH_PATHS if self.exists(f"{d}/{name}")]
        if self.exists(name) and name not in out:
            out.append(name)
        return out

    def read_bytes(self, rel):
        with open(self.path(rel), "rb") as f:
            return f.read()

    def json(self, rel):
        """Parsed JSON of a file, or None (missing or broken; the caller reports)."""
        if rel not in self._json:
            try:
                self._json[rel] = json.loads(self.read_bytes(rel).decode("utf-8"))
            except (OSError, ValueError):
                self._json[rel] = None
        return self._json[rel]

    # -- tables ----------------------------------------------------------------------------------
    def table(self, name):
        """Config/<name>.csv read the way the game reads it, or None when the file is missing."""
        if name not in self._csv:
            rel = f"Config/{name}.csv"
            self._csv[name] = read_game_csv(self.read_bytes(rel)) if self.exists(rel) else None
        return self._csv[name]

    # -- sheets ----------------------------------------------------------------------------------
    def sheet(self, rel_plist):
        """(frame names, texture rel path) of a sprite sheet, or None when missing or unreadable."""
        if rel_plist not in self._sheets:
            self._sheets[rel_plist] = read_sheet(self, rel_plist)
        return self._sheets[rel_plist]

    def all_frames(self):
        """Every frame name of every sheet in the asset folder (the game's frame names are global)."""
        if self._all_frames is None:
            frames = set()
            for dirpath, dirs, files in os.walk(self.root):
                dirs.sort()
                for fn in files:
                    if fn.endswith(".plist"):
                        rel = os.path.relpath(os.path.join(dirpath, fn), self.root).replace(os.sep, "/")
                        sh = self.sheet(rel)
                        if sh:
                            frames.update(sh[0])
            self._all_frames = frames
        return self._all_frames


class Table:
    def __init__(self):
        self.ok = False  # the reader accepted it (type row and line 2 present)
        self.keywords = []
        self.rows = []  # (line number, [cells as bytes])


def read_game_csv(data):
    """Splits a table as the game's reader does: type row, an ignored line 2, data rows."""
    t = Table()
    data = data.split(b"\0", 1)[0]
    lines = []
    for n, line in enumerate(data.replace(b"\r\n", b"\n").replace(b"\r", b"\n").split(b"\n"), 1):
        if line:
            lines.append((n, line))
    if len(lines) < 2:
        return t
    t.keywords = [k.decode("latin-1") for k in lines[0][1].split(b",") if k]
    if not t.keywords:
        return t
    t.ok = True
    for n, line in lines[2:]:
        if line.startswith(b"#"):
            continue
        t.rows.append((n, line.split(b",")))
    return t


def plist_value(el):
    tag = el.tag
    if tag == "dict":
        out, kids = {}, list(el)
        for i in range(0, len(kids) - 1, 2):
            out[kids[i].text or ""] = plist_value(kids[i + 1])
        return out
    if tag == "array":
        return [plist_value(k) for k in el]
    if tag in ("true", "false"):
        return tag == "true"
    return el.text or ""


def read_sheet(ctx, rel):
    if not ctx.exists(rel):
        return None
    data = ctx.read_bytes(rel)
    if data.lstrip()[:1] == b"{":
        return None  # a particle file (JSON), not a sheet
    try:
        root = ET.fromstring(data)
        top = root.find("dict")
        d = plist_value(top) if top is not None else None
    except ET.ParseError:
        d = None
    if not isinstance(d, dict) or not isinstance(d.get("frames"), dict):
        return set(), None
    meta = d.get("metadata") if isinstance(d.get("metadata"), dict) else {}
    tex = meta.get("textureFileName") or os.path.basename(rel)[:-6] + ".png"
    folder = os.path.dirname(rel)
    return set(d["frames"]), (f"{folder}/{tex}" if folder else tex)
