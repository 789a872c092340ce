"""Scene files and layouts: every child tag, component and widget the code looks up.

A missing piece stops a screen's set-up where it is found, and on several screens that locks the
game (the start screen never loads, the battle never starts, a pop-up that cannot be dismissed), so
each screen lists its pieces here. Widget lines: "<path> <kind>", the path from the layout root,
parent by parent, each step looked up as the game does (depth first below the previous one). Kinds: button, image, text, digits, label (text or digits), pane, panel (pane or
image), scroll, bar, field, any. "a..b" in a path expands to a numbered run.
"""
import re

KINDS = {"button": {"button"}, "image": {"still"}, "text": {"text"}, "digits": {"digits"},
         "label": {"text", "digits"}, "pane": {"pane"}, "panel": {"pane", "still"}, "scroll": {"scroller"},
         "bar": {"gauge"}, "field": {"entry"}, "any": None, "imgbtn": {"still", "button"}}

# name: scene file, UI tag, fixed layout (or None: any), root name, puppet children {tag: [clips the
# code plays or waits on]}, lock tag (L or Q), layout actions, widgets
SCREENS = {
    "logo": ("Scene/scene_logo.json", 10003, None, "layer_logo", {10004: [0, 1]}, "L", [], """
        music button; unmusic button; help button; moreGame button"""),
    "main": ("Scene/scene_main.json", 10003, None, "layer_main", {10008: []}, "L", [], """
        bottom panel; bottom/energy button; bottom/planeHelp button; bottom/blast button
        bottom/energy/num label; bottom/planeHelp/num label; bottom/blast/num label
        top panel; top/life imgbtn; top/life/num label; top/life/tip1..4 image; top/life/head01..04 image
        top/pause button; top/gem button; top/gem/num label
        BossHpImage image; BossHp01 bar; BossHp02 bar"""),
    "win": ("Scene/scene_win.json", 10003, None, "layer_win", {10004: list(range(18))}, "Q", [], """
        close button; middle image; middle/card01..06 button
        middle/normalBattle image; middle/normalBattle/harmNum digits; middle/normalBattle/gemNum digits
        middle/pkBattle image; middle/pkBattle/nNum digits; middle/pkBattle/highNNum digits
        middle/pkBattle/gemNum digits; middle/foreveBattle image; middle/foreveBattle/scoreNum digits
        middle/foreveBattle/highScoreNum digits; middle/foreveBattle/gemNum digits"""),
    "pause": ("Scene/scene_pause.json", 10003, "Scene/layer_pause_1.ExportJson", "layer_pause",
              {10006: [0], 10004: [2], 10005: [0]}, "Q", ["start"], """
        backGround image; backGround/middle image; backGround/middle/life button
        backGround/middle/planeHelp button; backGround/middle/blast button; backGround/middle/energy button
        backGround/bottom image; backGround/bottom/continue button; backGround/bottom/exit button
        backGround/top1 image; backGround/top1/music button; backGround/top1/unmusic button
        backGround/top1/help button"""),
    "promptPay": ("Scene/scene_promptPay.json", 10003, "Scene/layer_promptPay_1.ExportJson", "layer_promptPay",
                  {}, "L", ["Animation0"], """
        background pane; prompt image; prompt/ok button; prompt/recevie button; prompt/return button
        prompt/close button; prompt/relive image; prompt/life image; prompt/planeHelp image; prompt/blast image
        prompt/energy image; prompt/payPlane2 image; prompt/payPlane3 image; prompt/payPlane4 image
        prompt/power image; prompt/returnMenu image; prompt/exitGame image; prompt/free image
        prompt/background2 image; prompt/background3 image; prompt/background4 image"""),
    "cover": ("Scene/scene_cover.json", 10003, "Scene/layer_cover_1.ExportJson", "layer_cover",
              {10004: [], 10005: [], 10006: [], 10030: [], 10038: [], 10039: [1], 10007: [0], 10010: [1],
               10015: [0], 10024: [9], 10025: [9], 10018: [2], 10019: [3], 10020: [2], 10021: [7], 10022: [8],
               10026: [3, 4, 5, 6], 10027: [3, 4, 5, 6], 10028: [3, 4, 5, 6], 10029: [3, 4, 5, 6], 10037: []},
              "L", ["start", "start01", "start02", "start03", "start04", "01", "02", "03", "04"], """
        middle image; middle/planeShow pane; middle/plane{01,02,03,04}Text image; middle/plane{01,02,03,04}Effect image
        middle/leftPage button; middle/rightPage button; middle/gem panel; middle/gem/num digits
        middle/randReward button; middle/unlockPlane02..04 button; middle/lookVideo01..03 button
        middle/gemLookVideo button; top image; top/achievement button; top/strong button; top/mission button
        top/shop button; bottom image; bottom/normalBattle button; bottom/foreveBattle button
        bottom/pkBattle button"""),
    "selectchkpits": ("Scene/scene_selectchkpits.json", 10003, "Scene/layer_selectchkpits_1.ExportJson",
                      "layer_selectchkpits", {10004: [0], 10005: [2], 10006: [0]}, "L", ["start", "dispear"], """
        top1 panel; top1/gem panel; top1/gem/num digits; top1/return button; top1/power button
        top1/power/num01 digits; top1/power/num02 digits; top3 image; top3/atk1..5 image; top3/hard1..5 image
        top3/name text; middle image; middle/sctChkPits scroll; middle/sctChkPits/chkpits1..45 button
        middle/sctChkPits/chkpits1..45/num digits; middle/sctChkPits/chkpits2..45/open_01..04 image
        bottom1 image; bottom1/wipeUp button; bottom1/wipeUpTimes image; bottom1/wipeUpTimes/num digits
        bottom2 panel; bottom2/battle button; bottom2/strong button"""),
    "strong": ("Scene/scene_strong.json", 10004, "Scene/layer_strong_1.ExportJson", "layer_strong", {}, "Q",
               ["start", "show"], """
        backGround image; gem panel; gem/num digits; top image
        top/atkImage image; top/energyImage image; top/eruptionImage image; top/blastImage image
        top/friendImage image; top/gemImage image; top/planeHelpImage image; bottom any
        bottom/{atkLv,energyLv,eruptionLv,blastLv,friendLv,gemLv,palenHelpLv} any
        bottom/{atkLv,energyLv,eruptionLv,blastLv,friendLv,gemLv,palenHelpLv}/LvUpBt button
        bottom/{atkLv,energyLv,eruptionLv,blastLv,friendLv,gemLv,palenHelpLv}/prompt image
        bottom/{atkLv,energyLv,eruptionLv,blastLv,friendLv,gemLv,palenHelpLv}/Lv01..10 image
        bottom/{atkLv,energyLv,eruptionLv,blastLv,friendLv,gemLv,palenHelpLv}/lvGround image
        topBackround image; topBackround/num digits; topBackround/gem image; topBackround/text_next text
        return button"""),
    "mission": ("Scene/scene_mission.json", 10003, "Scene/layer_mission_1.ExportJson", "layer_mission", {}, "Q",
                ["start"], """
        background image; return button; gem panel; gem/num digits; refreshNum image; refreshNum/num digits
        middle any; middle/mission01..05 image; middle/mission01..05/rewardNum digits
        middle/mission01..05/bkGndSmall image; middle/mission01..05/recevied image
        middle/mission01..05/text text; middle/mission01..05/progress text; middle/mission01..05/get button
        middle/mission01..05/refresh button"""),
    "achievement": ("Scene/scene_achievement.json", 10003, "Scene/layer_achievement_1.ExportJson",
                    "layer_achievement", {}, "Q", ["start"], """
        background image; show scroll; gem panel; gem/num digits; return button"""),
    "daily": ("Scene/scene_daily.json", 10003, "Scene/layer_daily_1.ExportJson", "layer_daily",
              {10004: [], 10005: []}, "L", ["start"], """
        background image; prompt image; prompt/recevie button; prompt/close button; prompt/spr1..6 image
        prompt/sct image"""),
    "randRwd": ("Scene/scene_randRwd.json", 10004, "Scene/layer_randRwd_1.ExportJson", "layer_randRwd",
                {10007: [0], 10005: [2], 10006: [0], 10008: [], 10009: []}, "L", ["start"], """
        bkground image; middle image; middle/show pane; middle/show/text1..4 text; middle/sct image
        middle/element_01..14 image; middle/reward_free button; middle/reward_free/num digits
        top1 any; top1/return button; top1/gem panel; top1/gem/num digits; bottom any
        bottom/reward_1 button; bottom/reward_10 button"""),
    "randRwdPromptPay": ("Scene/scene_randRwdPromptPay.json", 10003, "Scene/layer_randRwdPromptPay_1.ExportJson",
                         "layer_randRwdPromptPay", {10004: [], 10005: [], 10006: []}, "Q", ["start"], """
        bakcground image; middle any; middle/ok button; middle/bkGndSmall01..12 image
        middle/element01..14 image"""),
    "endless": ("Scene/scene_endless.json", 10003, "Scene/layer_endless_1.ExportJson", "layer_endless",
                {10006: [0], 10004: [2], 10005: [0]}, "Q", ["start"], """
        top any; top/gem panel; top/gem/num digits; top/return button; middle any; middle/life button
        middle/planeHelp button; middle/blast button; middle/energy button; bottom any; bottom/strong button
        bottom/battle button"""),
    "match": ("Scene/scene_match.json", 10003, "Scene/layer_match_1.ExportJson", "layer_match",
              {10004: [0], 10005: [2], 10006: [0]}, "Q", ["start"], """
        top any; top/gem panel; top/gem/num digits; top/return button; middle any
        middle/ranking01..06 image; middle/ranking01..06/num digits; middle/ranking01..06/nameTile text
        middle/ranking01..06/score digits; middle/ranking01..06/badge image
        middle/ranking01..06/badge/num digits; middle/lightGround image; middle/1st image; middle/2nd image
        middle/3rd image; bottom any; bottom/battle button; bottom/strong button"""),
    "input": ("Scene/scene_input.json", 10003, "Scene/layer_input_1.ExportJson", "layer_input", {10004: []}, "Q",
              ["start"], """
        background image; middle any; middle/pkName image; middle/pkName/receive button
        middle/pkName/close button; middle/pkName/input field"""),
    "sweeping": ("Scene/scene_sweeping.json", 10003, "Scene/layer_sweeping_1.ExportJson", "layer_sweeping",
                 {10004: [], 10005: [], 10006: []}, "Q", ["start"], """
        background image; middle any; middle/ok button; middle/bkGndSmall01..12 image
        middle/element01..05 image; middle/element01..05/num digits"""),
    "help": ("Scene/scene_help.json", 10003, "Scene/layer_help_1.ExportJson", "layer_help", {10004: []}, "Q",
             ["start"], """
        background image; middle image; middle/close button; middle/settingBt button
        middle/introduceBt button; middle/aboutBt button; middle/setting image; middle/introduce image
        middle/about image"""),
}

# Layouts loaded without a scene file: (file, root name or None, lock tag, actions, widgets)
LAYOUTS = {
    "guide": ("Scene/Layer_guide_1.ExportJson", None, "L",
              ["Animation0", "useEnergy", "usePlaneHelp", "useBlast", "useStrong"], """
        background pane; textground image; textground/text01..06 image; textground/text01/continue button
        textground/text02/energy button; textground/text03/planeHelp button; textground/text04/blast button
        textground/text05/continue button; textground/text06/strong button"""),
    "achievementRow": ("Scene/layer_achievementEle_1.ExportJson", None, "Q", [], """
        element image; element/receive button; element/Icon image; element/rewardIcon image
        element/received image; element/text text; element/progress text; element/rewardNum digits"""),
}

ATLASES = ["layer_logo0", "layer_main0", "layer_win0", "layer_pause0", "layer_promptPay0", "Layer_guide0",
           "layer_cover0", "ly_cover_ani01", "layer_selectchkpits0", "layer_strong0", "layer_mission0",
           "layer_achievement0", "layer_daily0", "layer_randRwd0", "layer_randRwdPromptPay0", "layer_match0",
           "layer_input0", "layer_sweeping0", "layer_help0"]


def expand(path):
    """'a/b01..03/c' -> ['a/b01/c', 'a/b02/c', 'a/b03/c']; '{x,y}' alternatives too."""
    m = re.search(r"\{([^}]*)\}", path)
    if m:
        return [q for alt in m.group(1).split(",") for q in expand(path[:m.start()] + alt + path[m.end():])]
    m = re.search(r"([A-Za-z_]*?)(\d+)\.\.(\d+)", path)
    if m:
        a, b = m.group(2), m.group(3)
        width = len(a) if a.startswith("0") else 0
        out = []
        for n in range(int(a), int(b) + 1):
            out += expand(path[:m.start()] + m.group(1) + str(n).zfill(width) + path[m.end():])
        return out
    return [path]


def widget_specs(text):
    out = []
    for part in re.split(r"[;\n]", text):
        part = part.strip()
        if part:
            path, kind = part.rsplit(" ", 1)
            out += [(p, kind) for p in expand(path.strip())]
    return out


def find_child(node, name, depth=0):
    """The game's widget lookup: the first control of that name below `node`, depth first, in child
    order (a widget may sit inside extra panes, but a same-named one met earlier shadows it)."""
    if depth > 256:
        return None
    for k in node.get("kids", []) or []:
        if not isinstance(k, dict):
            continue
        if k.get("name") == name:
            return k
        hit = find_child(k, name, depth + 1)
        if hit is not None:
            return hit
    return None


def check_layout(ctx, rel, root_name, tag, actions, widgets):
    doc = ctx.json(rel)
    if not isinstance(doc, dict) or doc.get("kind") != "layout" or not isinstance(doc.get("root"), dict):
        ctx.report(tag, rel, "", "missing or not a layout file: the screen stops building")
        return
    root = doc["root"]
    if root_name and root.get("name") != root_name:
        found = find_child(root, root_name)
        if found is None:
            ctx.report(tag, rel, "root", f"no widget {root_name!r}: the code finds the screen by it")
            return
        root = found
    for path, kind in widget_specs(widgets):
        node, walked = root, []
        for step in path.split("/"):
            walked.append(step)
            node = find_child(node, step)
            if node is None:
                break
        if node is None:
            ctx.report(tag, rel, "/".join(walked), f"widget is missing (wanted {kind} at {path})")
            continue
        want = KINDS[kind]
        if want is not None and node.get("kind") not in want:
            ctx.report(tag, rel, path, f"is a {node.get('kind')}, the code needs a {kind}")
    clips = {c.get("name") for c in doc.get("clips", []) if isinstance(c, dict)}
    for a in actions:
        if a not in clips:
            ctx.report("Q", rel, f"action {a}", "is missing: the code plays it")


def check_screens(ctx):
    """Scene files hold their child tags and components; layouts hold every widget by parent and kind."""
    for name, (scene, ui_tag, layout, root, puppets, tag, actions, widgets) in SCREENS.items():
        doc = ctx.json(scene)
        if not isinstance(doc, dict) or doc.get("kind") != "scene":
            ctx.report(tag, scene, "", "missing or not a scene file: the screen cannot be built")
            continue
        kids = {k.get("tag"): k for k in doc.get("kids", []) if isinstance(k, dict)}
        ui = kids.get(ui_tag)
        ui_att = [a for a in (ui or {}).get("attach", []) if a.get("kind") == "ui" and a.get("name") == "UI"]
        if not ui_att:
            ctx.report(tag, scene, f"child {ui_tag}", "has no component \"UI\"")
        else:
            lay = ui_att[0].get("layout", "")
            if layout and lay != layout:
                ctx.report("Q", scene, f"child {ui_tag}", f"loads {lay!r}; its actions are played from {layout}")
            check_layout(ctx, lay, root, tag, actions, widgets)
        for ptag, clips in puppets.items():
            kid = kids.get(ptag)
            att = [a for a in (kid or {}).get("attach", []) if a.get("kind") == "puppet"]
            if not att:
                ctx.report(tag, scene, f"child {ptag}", "has no skeletal-animation component")
                continue
            a = att[0]
            if name == "logo" and (a.get("shown") is False or kid.get("shown") is False):
                ctx.report("L", scene, f"child {ptag}", "the logo animation must be exported visible")
            prel = a.get("file", "")
            p = ctx.json(prel) if prel else None
            if not isinstance(p, dict) or not isinstance(p.get("clips"), list):
                ctx.report(tag, scene, f"child {ptag}", f"animation file {prel!r} is missing or broken")
                continue
            want = set(clips)
            if isinstance(a.get("play"), int) and a["play"] >= 0:
                want.add(a["play"])
            for i in sorted(want):
                if i >= len(p["clips"]):
                    ctx.report(tag, prel, f"scene {scene} child {ptag}", f"has no animation {i}")
                elif int(p["clips"][i].get("frames", 0) or 0) < 1:
                    ctx.report(tag, prel, f"animation {i}", "has no frames: it never ends")
            if name == "cover" and ptag == 10018 and len(p["clips"]) > 2 \
                    and int(p["clips"][2].get("frames", 0) or 0) < 62:
                ctx.report("Q", prel, "animation 2", "is jumped to frame 61: it needs at least 62 frames")
    for name, (rel, root, tag, actions, widgets) in LAYOUTS.items():
        check_layout(ctx, rel, root, tag, actions, widgets)
    for a in ATLASES:
        for ext in (".plist", ".png"):
            if not ctx.exists(f"Scene/{a}{ext}"):
                ctx.report("A", f"Scene/{a}{ext}", "", "screen atlas is missing")
