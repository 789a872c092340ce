"""The animation pack Prop/Prop.xml: read as the game reads it (element names and raw text only)."""
import xml.parsers.expat

REL = "Prop/Prop.xml"
NEEDED = ["gem_1", "gem_2", "gem_3", "gem_4", "bullet_up"]
CODES = {"plist": 1, "animation": 2, "name": 3, "delay": 4, "flipX": 5, "flipY": 6, "spriteFrame": 7}


def read_pack(data):
    """(plists, [record]) where a record is a dict; raises ValueError when it does not parse."""
    plists, anims, cur = [], [], [0]

    def start(name, attrs):
        cur[0] = CODES.get(name, 0)
        if cur[0] == 2:
            anims.append({"name": "", "frames": [], "fields": set()})

    def end(name):
        cur[0] = 0

    def text(t):
        c = cur[0]
        if c == 0 or c == 2:
            return
        if c == 1:
            plists.append(t)
            return
        if not anims:
            raise ValueError(f"<{[k for k, v in CODES.items() if v == c][0]}> before the first <animation>")
        a = anims[-1]
        if c == 3:
            a["name"] = t
        elif c == 4:
            a["delay"] = t
        elif c in (5, 6):
            a[{5: "flipX", 6: "flipY"}[c]] = t
        elif c == 7:
            a["frames"].append(t)
        a["fields"].add(c)

    p = xml.parsers.expat.ParserCreate("UTF-8")
    p.buffer_text = True  # one text call per run, as the game's parser delivers it
    p.StartElementHandler, p.EndElementHandler, p.CharacterDataHandler = start, end, text
    try:
        p.Parse(data, True)
    except xml.parsers.expat.ExpatError as e:
        raise ValueError(str(e)) from None
    return plists, anims


def check_pack(ctx):
    """Prop/Prop.xml parses as the game reads it and defines the five pickup animations."""
    if not ctx.exists(REL):
        ctx.report("A", REL, "", "the animation pack is missing: no gem or level-up item can animate")
        return None
    try:
        plists, anims = read_pack(ctx.read_bytes(REL))
    except ValueError as e:
        ctx.report("A", REL, "", f"does not parse: {e}")
        return None
    if not plists:
        ctx.report("A", REL, "", "names no sheet (<plist>)")
    by_name = {}
    for a in anims:
        by_name[a["name"]] = a
        w = f"animation {a['name']!r}"
        for code, what in ((4, "delay"), (5, "flipX"), (6, "flipY")):
            if code not in a["fields"]:
                ctx.report("Q", REL, w, f"no <{what}>")
        try:
            if float(a.get("delay", "0")) <= 0:
                ctx.report("Q", REL, w, "delay must be above 0")
        except ValueError:
            ctx.report("Q", REL, w, f"delay {a.get('delay')!r} is not a number")
        for v in [a["name"]] + a["frames"]:
            if v != v.strip():
                ctx.report("A", REL, w, f"text {v!r} has blanks: the game takes it literally")
        if not a["frames"]:
            ctx.report("A", REL, w, "no frames")
    for n in NEEDED:
        if n not in by_name:
            ctx.report("A", REL, "", f"animation {n} is missing")
    return plists, by_name


def check_pack_frames(ctx):
    """Every frame of Prop/Prop.xml is in the pack's sheet on Prop/Prop.png."""
    got = check_pack_quiet(ctx)
    if got is None:
        return
    plists, by_name = got
    frames = set()
    for p in plists:
        rel = f"Prop/{p}"
        sh = ctx.sheet(rel)
        if sh is None:
            ctx.report("A", REL, "", f"sheet {rel} is missing")
            continue
        frames |= sh[0]
        if sh[1] != "Prop/Prop.png":
            ctx.report("A", rel, "", f"texture is {sh[1]}: the pickups are drawn through Prop/Prop.png")
    for name, a in sorted(by_name.items()):
        for f in a["frames"]:
            if f not in frames:
                ctx.report("A", REL, f"animation {name!r}", f"frame {f} is not in the pack's sheets")


def check_pack_quiet(ctx):
    if not ctx.exists(REL):
        return None
    try:
        plists, anims = read_pack(ctx.read_bytes(REL))
    except ValueError:
        return None
    return plists, {a["name"]: a for a in anims}
