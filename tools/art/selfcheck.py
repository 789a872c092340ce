"""Checks what the art generator wrote against the names, kinds, tags and clips the game asks for.

check(out) returns a list of one-line problems (empty when all is well).
"""
import json
import os
import re

FOLDERS = ["Bullet", "Common", "Config", "Map", "Music", "Obj", "Effect", "Scene", "Prop", "Common/Particle",
           "Scene/Num", "Bullet/Eruption"]
ENEMIES = [1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20]

# (armature file, clip count at least, {index: name}, {index: cue prefixes}, finite indexes)
PUPPETS = [("Obj/plane_0%d" % n, 8, {}, {5: ["EruptionEvt"]}, [3, 5, 7]) for n in range(1, 5)] + \
    [("Obj/friendpl_0%d" % n, 2, {}, {}, []) for n in range(1, 5)] + \
    [("Obj/enemypl_%02d" % n, 3, {}, {}, [2]) for n in ENEMIES] + \
    [("Obj/bosspl_%02d" % n, 11, {}, {}, [6, 10]) for n in range(1, 13)] + [
    ("Effect/tx_miaozhunquan", 1, {}, {}, [0]), ("Effect/pl_aid", 1, {}, {}, []),
    ("Effect/pl_blast_01", 1, {}, {0: ["gem", "blast"]}, [0]),
    ("Effect/pl_hood", 3, {0: "hood_01", 1: "hood_02", 2: "hood_03"}, {}, [0, 2]),
    ("Bullet/Eruption/Pl_Eruption_01", 4, {}, {}, []), ("Bullet/Eruption/Pl_Eruption_02", 4, {}, {}, []),
    ("Bullet/ani_bullet_tailing", 1, {}, {}, []), ("Effect/mission", 45, {}, {}, list(range(45))),
    ("Effect/Prompt", 2, {}, {}, [0, 1]), ("Effect/Strengthen_Selected", 1, {}, {}, []),
    ("Scene/warning_win_countdownl", 3, {0: "waming", 2: "countdownl"}, {}, [0, 1, 2]),
    ("Scene/ani_Prompt", 2, {}, {}, [0, 1]), ("Scene/ani_huanchong_ui", 1, {}, {}, []),
    ("Scene/ui_Ani_Two interface_b", 4, {}, {}, []), ("Scene/com4_bluecirde", 2, {}, {}, []),
    ("Scene/ui_logo", 2, {}, {}, [0]), ("Scene/ui_grade", 18, {}, {}, list(range(9))),
    ("Scene/ui_cover_ani", 10, {}, {}, [0]), ("Scene/ui_fx_open", 3, {}, {}, [0]),
]

SHEETS = (["Bullet/Bullet_Node_1", "Bullet/Eruption/Pl_Eruption_1", "Bullet/Eruption/Pl_Eruption_2",
           "Bullet/Eruption/Pl_Eruption_010", "Bullet/Eruption/Pl_Eruption_020", "Bullet/ani_bullet_tailing0",
           "Common/Com_01", "Common/Com_05", "Prop/Prop"] + ["Common/Com_00%d" % i for i in range(1, 7)] +
          ["Map/Map_%d_2" % i for i in range(1, 6)] + ["Obj/plane_0%d0" % i for i in range(1, 5)] +
          ["Obj/friendpl_0%d0" % i for i in range(1, 5)] + ["Obj/enemypl_%02d0" % i for i in ENEMIES] +
          ["Obj/bosspl_%02d0" % i for i in range(1, 13)] +
          ["Effect/%s" % n for n in ("tx_miaozhunquan", "pl_aid", "mission", "Strengthen_Selected", "Prompt")] +
          ["Scene/%s" % n for n in ("warning_win_countdownl", "ani_Prompt", "ani_huanchong_ui", "com4_bluecirde0")] +
          ["Scene/%s0" % n for n in ("layer_logo", "layer_main", "layer_win", "layer_pause", "layer_promptPay",
                                     "Layer_guide", "layer_cover", "layer_selectchkpits", "layer_strong",
                                     "layer_mission", "layer_achievement", "layer_daily", "layer_randRwd",
                                     "layer_randRwdPromptPay", "layer_match", "layer_input", "layer_sweeping",
                                     "layer_help")] + ["Scene/ly_cover_ani01"])

FILES = (["Common/Map_3_1.png", "Common/Particle/Fire.png", "Common/Particle/pentagon.png", "Common/Particle/xingmang.png",
          "Common/Particle/yun.png", "Common/Com099_backGround.png", "Common/Com3_tile.png",
          "Common/Fonts/wqy-zenhei.ttc"] + ["Map/Map_%d_1.png" % i for i in range(1, 6)] +
         ["Scene/Num/Scene_num_%s.png" % n for n in ("01", "02", "03", "04", "05", "12")] +
         ["Music/%s.ogg" % n for n in ("Eft_button", "Eft_bossDie", "Eft_enemyDie", "Eft_bossWarning", "Eft_enemyBeHurted",
                                       "Eft_addItemBltUp", "Eft_addItemGem", "Eft_selfEruption", "Eft_selfDie",
                                       "Eft_selfRevive", "Eft_useItemEnergy", "Eft_useItemHelp", "Eft_useItemBlast",
                                       "Eft_energyBreach", "Eft_strongSuccess", "Eft_paySuccess", "Music_layer",
                                       "Music_passChkpits", "Music_shop")] +
         ["Music/Music_battle_%d.ogg" % i for i in range(1, 6)] + ["Music/Music_boss_%d.ogg" % i for i in range(1, 6)])

BULLET_FRAMES = (["Bullet_1%d.png" % i for i in (1, 2, 3)] + ["Bullet_2%d.png" % i for i in range(1, 7)] +
                 ["Bullet_3%d.png" % i for i in range(1, 5)] + ["Bullet_4%d.png" % i for i in range(1, 5)] +
                 ["Bullet_%d.png" % i for i in range(101, 115)])
FRAMES = (["Pl_01_Eruption_0.png", "Pl_02_Eruption_0.png", "Pl_01_Eruption_11.png", "Pl_02_Eruption_11.png",
           "Map_1_2_1.png", "Map_1_2_2.png", "Map_1_2_3.png", "Map_2_2_1.png", "Map_3_2_1.png", "Map_4_2_1.png",
           "Map_5_2_1.png", "Com099_backGround.png", "Com3_tile.png", "cardOn.png", "cardOff.png", "cardPicked.png",
           "match_badge_lo.png", "match_badge_hi.png"] +
          ["Com5_%s02.png" % k for k in ("gem", "life", "blast", "planeHelp", "energy")] +
          ["ly_achievement_image%02d.png" % i for i in range(1, 10)] +
          ["ly_achievement_image%02d_02.png" % i for i in range(1, 10)] +
          ["%s_%02d.png" % (a, f) for a in ("gem_1", "gem_2", "gem_3", "gem_4", "bullet_up") for f in range(1, 7)])

PARTICLES = (["Bullet_%s_Blast.plist" % n for n in ["11", "12", "13", "21", "22", "23", "24", "25", "26", "31", "32", "33",
                                                    "34", "41", "42", "43", "44"] + [str(i) for i in range(101, 115)]] +
             ["Bullet_Ptl_01_Blast.plist", "Bullet_Ptl_02_Blast.plist", "Pl_01_Eruption_11_Blast.plist",
              "Pl_02_Eruption_11_Blast.plist", "_Blast.plist"])


def _rows(n, fmt="%02d"):
    return [fmt % i for i in range(1, n + 1)]


MAIN_HUD = ["bottom:pane", "bottom/energy:button", "bottom/planeHelp:button", "bottom/blast:button",
            "bottom/energy/num:digits", "bottom/planeHelp/num:digits", "bottom/blast/num:digits", "top:pane",
            "top/life:still", "top/life/num:digits", "top/pause:button", "top/gem:button", "top/gem/num:digits",
            "BossHpImage:still", "BossHp01:gauge", "BossHp02:gauge"] + \
    ["top/life/tip%d:still" % i for i in range(1, 5)] + ["top/life/head0%d:still" % i for i in range(1, 5)]

# layout file → (root name, required "path:kind" below the root)
LAYOUTS = {
    "layer_logo_1": ("layer_logo", ["music:button", "unmusic:button", "help:button", "moreGame:button"]),
    "layer_main_1": ("layer_main", MAIN_HUD),
    "layer_win_1": ("layer_win", ["close:button", "middle:still", "middle/normalBattle:still",
                                  "middle/normalBattle/harmNum:digits", "middle/normalBattle/gemNum:digits",
                                  "middle/pkBattle:still", "middle/pkBattle/nNum:digits", "middle/pkBattle/highNNum:digits",
                                  "middle/pkBattle/gemNum:digits", "middle/foreveBattle:still",
                                  "middle/foreveBattle/scoreNum:digits", "middle/foreveBattle/highScoreNum:digits",
                                  "middle/foreveBattle/gemNum:digits"] + ["middle/card0%d:button" % i for i in range(1, 7)]),
    "layer_pause_1": ("layer_pause", ["backGround:still", "backGround/middle:still", "backGround/bottom:still",
                                      "backGround/top1:still"] +
                      ["backGround/middle/%s:button" % n for n in ("life", "planeHelp", "blast", "energy")] +
                      ["backGround/bottom/%s:button" % n for n in ("continue", "exit")] +
                      ["backGround/top1/%s:button" % n for n in ("music", "unmusic", "help")]),
    "layer_promptPay_1": ("layer_promptPay", ["background:pane", "prompt:still"] +
                          ["prompt/%s:button" % n for n in ("ok", "recevie", "return", "close")] +
                          ["prompt/%s:still" % n for n in ("relive", "life", "planeHelp", "blast", "energy", "payPlane2",
                                                           "payPlane3", "payPlane4", "power", "returnMenu", "exitGame",
                                                           "free", "background2", "background3", "background4")]),
    "Layer_guide_1": ("layer_guide", ["background:pane", "textground:still"] +
                      ["textground/text0%d:still" % i for i in range(1, 7)] +
                      ["textground/text01/continue:button", "textground/text02/energy:button",
                       "textground/text03/planeHelp:button", "textground/text04/blast:button",
                       "textground/text05/continue:button", "textground/text06/strong:button"]),
    "layer_cover_1": ("layer_cover", ["middle:still", "middle/planeShow:pane", "middle/leftPage:button",
                                      "middle/rightPage:button", "middle/gem:pane", "middle/gem/num:digits",
                                      "middle/randReward:button", "middle/gemLookVideo:button", "top:still",
                                      "bottom:still"] +
                      ["middle/plane0%dText:still" % i for i in range(1, 5)] +
                      ["middle/plane0%dEffect:still" % i for i in range(1, 5)] +
                      ["middle/unlockPlane0%d:button" % i for i in range(2, 5)] +
                      ["middle/lookVideo0%d:button" % i for i in range(1, 4)] +
                      ["top/%s:button" % n for n in ("achievement", "strong", "mission", "shop")] +
                      ["bottom/%s:button" % n for n in ("normalBattle", "foreveBattle", "pkBattle")]),
    "layer_selectchkpits_1": ("layer_selectchkpits", ["top1:pane", "top1/gem:pane", "top1/gem/num:digits",
                                                      "top1/return:button", "top1/power:button",
                                                      "top1/power/num01:digits", "top1/power/num02:digits",
                                                      "top3:still", "top3/name:text", "middle:still",
                                                      "middle/sctChkPits:scroller", "bottom1:still",
                                                      "bottom1/wipeUp:button", "bottom1/wipeUpTimes:still",
                                                      "bottom1/wipeUpTimes/num:digits", "bottom2:pane",
                                                      "bottom2/battle:button", "bottom2/strong:button"] +
                              ["top3/atk%d:still" % i for i in range(1, 6)] + ["top3/hard%d:still" % i for i in range(1, 6)] +
                              ["middle/sctChkPits/chkpits%d:button" % i for i in range(1, 46)] +
                              ["middle/sctChkPits/chkpits%d/num:digits" % i for i in range(1, 46)] +
                              ["middle/sctChkPits/chkpits%d/open_0%d:still" % (i, k) for i in range(2, 46)
                               for k in range(1, 5)]),
    "layer_strong_1": ("layer_strong", ["backGround:still", "gem:pane", "gem/num:digits", "top:still", "bottom:still",
                                        "topBackround:still", "topBackround/num:digits", "topBackround/gem:still",
                                        "topBackround/text_next:text", "return:button"] +
                       ["top/%s:still" % n for n in ("atkImage", "energyImage", "eruptionImage", "blastImage", "friendImage",
                                                     "gemImage", "planeHelpImage")] +
                       ["bottom/%s/%s" % (ln, w) for ln in ("atkLv", "energyLv", "eruptionLv", "blastLv", "friendLv",
                                                            "gemLv", "palenHelpLv")
                        for w in ["LvUpBt:button", "prompt:still", "lvGround:still"] +
                        ["Lv%02d:still" % k for k in range(1, 11)]] +
                       ["bottom/%s:button" % ln for ln in ("atkLv", "energyLv", "eruptionLv", "blastLv", "friendLv",
                                                           "gemLv", "palenHelpLv")]),
    "layer_mission_1": ("layer_mission", ["background:still", "return:button", "gem:pane", "gem/num:digits",
                                          "refreshNum:still", "refreshNum/num:digits", "middle:still"] +
                        ["middle/mission0%d/%s" % (k, w) for k in range(1, 6)
                         for w in ("rewardNum:digits", "bkGndSmall:still", "recevied:still", "text:text",
                                   "progress:text", "get:button", "refresh:button")] +
                        ["middle/mission0%d:still" % k for k in range(1, 6)]),
    "layer_achievement_1": ("layer_achievement", ["background:still", "show:scroller", "gem:pane", "gem/num:digits",
                                                  "return:button"]),
    "layer_achievementEle_1": ("layer_achievementEle", ["element:still"] +
                               ["element/%s" % w for w in ("receive:button", "Icon:still", "rewardIcon:still",
                                                           "received:still", "text:text", "progress:text",
                                                           "rewardNum:digits")]),
    "layer_daily_1": ("layer_daily", ["background:still", "prompt:still", "prompt/recevie:button", "prompt/close:button",
                                      "prompt/sct:still"] + ["prompt/spr%d:still" % i for i in range(1, 7)]),
    "layer_randRwd_1": ("layer_randRwd", ["bkground:still", "middle:still", "middle/show:pane", "middle/sct:still",
                                          "middle/reward_free:button", "middle/reward_free/num:digits", "top1:pane",
                                          "top1/return:button", "top1/gem:pane", "top1/gem/num:digits", "bottom:still",
                                          "bottom/reward_1:button", "bottom/reward_10:button"] +
                        ["middle/show/text%d:text" % i for i in range(1, 5)] +
                        ["middle/element_%02d:still" % i for i in range(1, 15)]),
    "layer_randRwdPromptPay_1": ("layer_randRwdPromptPay", ["bakcground:still", "middle:still", "middle/ok:button"] +
                                 ["middle/bkGndSmall%02d:still" % i for i in range(1, 13)] +
                                 ["middle/element%02d:still" % i for i in range(1, 15)]),
    "layer_endless_1": ("layer_endless", ["top:still", "top/gem:pane", "top/gem/num:digits", "top/return:button",
                                          "middle:still", "middle/bestScore:digits", "bottom:still",
                                          "bottom/strong:button", "bottom/battle:button"] +
                        ["middle/%s:button" % n for n in ("life", "planeHelp", "blast", "energy")]),
    "layer_match_1": ("layer_match", ["top:still", "top/gem:pane", "top/gem/num:digits", "top/return:button",
                                      "middle:still", "middle/lightGround:still", "middle/1st:still", "middle/2nd:still",
                                      "middle/3rd:still", "bottom:still", "bottom/battle:button", "bottom/strong:button"] +
                      ["middle/ranking%02d/%s" % (k, w) for k in range(1, 7)
                       for w in ("num:digits", "nameTile:text", "score:digits", "badge:still", "badge/num:digits")] +
                      ["middle/ranking%02d:still" % k for k in range(1, 7)]),
    "layer_input_1": ("layer_input", ["background:still", "middle:still", "middle/pkName:still",
                                      "middle/pkName/receive:button", "middle/pkName/close:button",
                                      "middle/pkName/input:entry"]),
    "layer_sweeping_1": ("layer_sweeping", ["background:still", "middle:still", "middle/ok:button"] +
                         ["middle/bkGndSmall%02d:still" % i for i in range(1, 13)] +
                         ["middle/element%02d:still" % i for i in range(1, 6)] +
                         ["middle/element%02d/num:digits" % i for i in range(1, 6)]),
    "layer_help_1": ("layer_help", ["background:still", "middle:still"] +
                     ["middle/%s:button" % n for n in ("close", "settingBt", "introduceBt", "aboutBt")] +
                     ["middle/%s:still" % n for n in ("setting", "introduce", "about")]),
}

ACTIONS = {"layer_pause_1": ["start"], "layer_promptPay_1": ["Animation0"],
           "Layer_guide_1": ["Animation0", "useEnergy", "usePlaneHelp", "useBlast", "useStrong"],
           "layer_cover_1": ["start", "start01", "start02", "start03", "start04", "01", "02", "03", "04"],
           "layer_selectchkpits_1": ["start", "dispear"], "layer_strong_1": ["start", "show"],
           "layer_mission_1": ["start"], "layer_achievement_1": ["start"], "layer_daily_1": ["start"],
           "layer_randRwd_1": ["start"], "layer_randRwdPromptPay_1": ["start"], "layer_endless_1": ["start"],
           "layer_match_1": ["start"], "layer_input_1": ["start"], "layer_sweeping_1": ["start"], "layer_help_1": ["start"]}

# scene → (ui tag, layout, skeletal tags with the clip they must be able to play)
COVER_TAGS = {10004: 0, 10005: 0, 10006: 0, 10030: 0, 10038: 0, 10039: 1, 10007: 0, 10010: 1, 10015: 0, 10024: 9,
              10025: 9, 10018: 2, 10019: 3, 10020: 2, 10021: 7, 10022: 8, 10026: 3, 10027: 4, 10028: 5, 10029: 6,
              10037: 0}
SCENES = {
    "logo": (10003, "layer_logo_1", {10004: 1}), "main": (10003, "layer_main_1", {10008: 0}),
    "win": (10003, "layer_win_1", {10004: 17}), "pause": (10003, "layer_pause_1", {10006: 0, 10004: 2, 10005: 0}),
    "promptPay": (10003, "layer_promptPay_1", {}), "cover": (10003, "layer_cover_1", COVER_TAGS),
    "selectchkpits": (10003, "layer_selectchkpits_1", {10004: 0, 10005: 2, 10006: 0}),
    "strong": (10004, "layer_strong_1", {}), "mission": (10003, "layer_mission_1", {}),
    "achievement": (10003, "layer_achievement_1", {}), "daily": (10003, "layer_daily_1", {10004: 0, 10005: 0}),
    "randRwd": (10004, "layer_randRwd_1", {10007: 0, 10005: 2, 10006: 0, 10008: 0, 10009: 0}),
    "randRwdPromptPay": (10003, "layer_randRwdPromptPay_1", {10004: 0, 10005: 0, 10006: 0}),
    "endless": (10003, "layer_endless_1", {10006: 0, 10004: 2, 10005: 0}),
    "match": (10003, "layer_match_1", {10004: 0, 10005: 2, 10006: 0}),
    "input": (10003, "layer_input_1", {10004: 0}),
    "sweeping": (10003, "layer_sweeping_1", {10004: 0, 10005: 0, 10006: 0}),
    "help": (10003, "layer_help_1", {10004: 0}),
}
MUST_SHOW = {("logo", 10004)}


def _sheet_frames(path):
    txt = open(path, encoding="utf-8").read()
    return set(re.findall(r"<key>([^<]+)</key>\s*<dict>\s*<key>frame</key>", txt))


def check(out):
    P = []
    exists = lambda rel: os.path.exists(os.path.join(out, rel))
    frames = {}
    for rel in SHEETS:
        if not (exists(rel + ".plist") and exists(rel + ".png")):
            P.append("%s.plist/.png: sheet missing" % rel)
            continue
        for f in _sheet_frames(os.path.join(out, rel + ".plist")):
            frames.setdefault(f, rel)
    bn = _sheet_frames(os.path.join(out, "Bullet/Bullet_Node_1.plist")) if exists("Bullet/Bullet_Node_1.plist") else set()
    for f in BULLET_FRAMES:
        if f not in bn:
            P.append("Bullet/Bullet_Node_1.plist: frame %s missing" % f)
    for f in FRAMES:
        if f not in frames:
            P.append("frame %s: in no sheet" % f)
    for rel in FILES:
        if not exists(rel):
            P.append("%s: missing" % rel)
    for nm in PARTICLES + ["Bullet_Ptl_01.plist", "Bullet_Ptl_02.plist"]:
        p = os.path.join(out, "Common/Particle", nm)
        if not os.path.exists(p):
            P.append("Common/Particle/%s: missing" % nm)
            continue
        d = json.load(open(p, encoding="utf-8"))
        want = "pentagon.png" if nm in ("Bullet_Ptl_01.plist", "Bullet_Ptl_02.plist") else "Fire.png"
        if d.get("kind") != "sparks" or not d.get("image", "").endswith(want):
            P.append("Common/Particle/%s: must be sparks on %s" % (nm, want))
    # puppets
    pups = {}
    for rel, n, names, cues, finite in PUPPETS:
        p = os.path.join(out, rel + ".ExportJson")
        if not os.path.exists(p):
            P.append("%s.ExportJson: missing" % rel)
            continue
        d = json.load(open(p, encoding="utf-8"))
        pups[os.path.basename(rel)] = d
        clips = d.get("clips", [])
        if len(clips) < n:
            P.append("%s: %d clips, needs %d" % (rel, len(clips), n))
            continue
        for i, nm in names.items():
            if clips[i]["name"] != nm:
                P.append("%s: clip %d is %r, must be %r" % (rel, i, clips[i]["name"], nm))
        for i, prefixes in cues.items():
            have = [c["name"] for c in clips[i].get("cues", [])]
            for pre in prefixes:
                if not any(h.startswith(pre) for h in have):
                    P.append("%s: clip %d has no cue starting %r" % (rel, i, pre))
        for i in finite:
            if clips[i]["frames"] < 1:
                P.append("%s: clip %d has no frames" % (rel, i))
        for b in d.get("bones", []):
            if b.get("cell") and b["cell"] not in frames:
                P.append("%s: bone %s cell %s in no sheet" % (rel, b["name"], b["cell"]))
        for cl in clips:
            for tr in cl.get("tracks", []):
                for k in tr["keys"]:
                    if "cell" in k and k["cell"] and k["cell"] not in frames:
                        P.append("%s: clip %s cell %s in no sheet" % (rel, cl["name"], k["cell"]))
    for b in pups.get("pl_blast_01", {}).get("clips", [{}])[:1]:
        if sum(1 for c in b.get("cues", []) if c["name"].startswith("blast")) < 4:
            P.append("Effect/pl_blast_01: needs at least 4 blast cues")
    cover = pups.get("ui_cover_ani")
    if cover and cover["clips"][2]["frames"] < 62:
        P.append("Scene/ui_cover_ani: clip 2 must have at least 62 frames")
    # layouts
    for lay, (root, needs) in LAYOUTS.items():
        p = os.path.join(out, "Scene", lay + ".ExportJson")
        if not os.path.exists(p):
            P.append("Scene/%s.ExportJson: missing" % lay)
            continue
        d = json.load(open(p, encoding="utf-8"))
        r = d.get("root", {})
        if r.get("name") != root:
            P.append("Scene/%s.ExportJson: root is %r, must be %r" % (lay, r.get("name"), root))
        for need in needs:
            path, kind = need.split(":")
            node = r
            for part in path.split("/"):
                node = next((k for k in node.get("kids", []) if k.get("name") == part), None)
                if node is None:
                    break
            if node is None:
                P.append("Scene/%s.ExportJson: %s/%s missing" % (lay, root, path))
            elif node.get("kind") != kind:
                P.append("Scene/%s.ExportJson: %s/%s is %s, must be %s" % (lay, root, path, node.get("kind"), kind))
        have = {c["name"] for c in d.get("clips", [])}
        for a in ACTIONS.get(lay, []):
            if a not in have:
                P.append("Scene/%s.ExportJson: action %s missing" % (lay, a))
        ids = set()
        _walk(d["root"], 0, 0, lay, P, frames, ids, out, in_scroll=False)
        for c in d.get("clips", []):
            for t in c.get("tracks", []):
                if t["id"] not in ids:
                    P.append("Scene/%s.ExportJson: action %s animates unknown id %s" % (lay, c["name"], t["id"]))
    # battle HUD buttons: anchor 0.5 and unscaled ancestors
    p = os.path.join(out, "Scene/layer_main_1.ExportJson")
    if os.path.exists(p):
        d = json.load(open(p, encoding="utf-8"))
        for path in ("bottom/energy", "bottom/planeHelp", "bottom/blast", "top/pause", "top/gem"):
            chain = [d["root"]]
            for part in path.split("/"):
                nxt = next((k for k in chain[-1].get("kids", []) if k.get("name") == part), None)
                if nxt is None:
                    break
                chain.append(nxt)
            if len(chain) != len(path.split("/")) + 1:
                continue  # reported as missing above
            if chain[-1].get("anchor", [0.5, 0.5]) != [0.5, 0.5]:
                P.append("Scene/layer_main_1.ExportJson: %s must be anchored (0.5,0.5)" % path)
            if any(n.get("scale", [1, 1]) != [1, 1] for n in chain):
                P.append("Scene/layer_main_1.ExportJson: %s has a scaled ancestor" % path)
    # scenes
    for sc, (uitag, lay, tags) in SCENES.items():
        p = os.path.join(out, "Scene", "scene_%s.json" % sc)
        if not os.path.exists(p):
            P.append("Scene/scene_%s.json: missing" % sc)
            continue
        d = json.load(open(p, encoding="utf-8"))
        kids = {k["tag"]: k for k in d.get("kids", [])}
        ui = kids.get(uitag)
        if not ui or not any(a.get("kind") == "ui" and a.get("name") == "UI" and
                             a.get("layout") == "Scene/%s.ExportJson" % lay for a in ui.get("attach", [])):
            P.append("Scene/scene_%s.json: child %d must hold UI with Scene/%s.ExportJson" % (sc, uitag, lay))
        for tag, clip_ in tags.items():
            k = kids.get(tag)
            pa = next((a for a in (k or {}).get("attach", []) if a.get("kind") == "puppet"), None)
            if not pa:
                P.append("Scene/scene_%s.json: child %d has no skeletal component" % (sc, tag))
                continue
            if not exists(pa["file"]):
                P.append("Scene/scene_%s.json: child %d file %s missing" % (sc, tag, pa["file"]))
                continue
            pd = json.load(open(os.path.join(out, pa["file"]), encoding="utf-8"))
            if len(pd["clips"]) <= max(clip_, pa.get("play", 0)):
                P.append("Scene/scene_%s.json: child %d armature lacks clip %d" % (sc, tag, clip_))
            if (sc, tag) in MUST_SHOW and not pa.get("shown", True):
                P.append("Scene/scene_%s.json: child %d must be exported visible" % (sc, tag))
    # digit strips: width = glyph count × cell width
    from .names import NUMS
    import struct
    for key_, (f, cw, ch, glyphs, _) in NUMS.items():
        p = os.path.join(out, f)
        if os.path.exists(p):
            with open(p, "rb") as fh:
                head = fh.read(24)
            w, h = struct.unpack(">II", head[16:24])
            if w != cw * len(glyphs) or h != ch:
                P.append("%s: %dx%d, must be %dx%d" % (f, w, h, cw * len(glyphs), ch))
    # bare names unique across the search paths
    seen = {}
    for folder in FOLDERS:
        d = os.path.join(out, folder)
        if not os.path.isdir(d):
            continue
        for f in sorted(os.listdir(d)):
            if os.path.isfile(os.path.join(d, f)):
                seen.setdefault(f, []).append(folder)
    for f, where in sorted(seen.items()):
        if len(where) > 1 and f not in ("Map_3_1.png",):
            P.append("%s: bare name in %s" % (f, ", ".join(where)))
    return P


COMMON = ("Common/",)


def _walk(ctl, ox, oy, lay, P, frames, ids, out, in_scroll, sx=1.0, sy=1.0):
    ids.add(ctl.get("id"))
    kind = ctl.get("kind")
    for fld in ("cell", "normal", "pressed", "disabled"):
        v = ctl.get(fld)
        if v and v not in frames:
            P.append("Scene/%s.ExportJson: %s %s %s in no sheet" % (lay, ctl.get("name"), fld, v))
    if kind == "digits" and not os.path.exists(os.path.join(out, ctl.get("image", ""))):
        P.append("Scene/%s.ExportJson: %s image %s missing" % (lay, ctl.get("name"), ctl.get("image")))
    pos = ctl.get("pos", [0, 0])
    px, py = ox + pos[0], oy + pos[1]
    w, h = ctl.get("size", [0, 0])
    ax, ay = ctl.get("anchor", [0, 0] if kind in ("pane", "scroller") else [0.5, 0.5])
    sc = ctl.get("scale", [1, 1])
    x0, y0 = px - ax * w * sc[0], py - ay * h * sc[1]
    root_size = (440, 120) if lay == "layer_achievementEle_1" else (480, 800)
    if not in_scroll and ctl.get("shown", True) is not None:
        if x0 < -0.5 or y0 < -0.5 or x0 + w * sc[0] > root_size[0] + 0.5 or y0 + h * sc[1] > root_size[1] + 0.5:
            P.append("Scene/%s.ExportJson: %s (%d,%d %dx%d) is off screen" % (lay, ctl.get("name"), x0, y0, w, h))
    for k in ctl.get("kids", []):
        if kind == "scroller":
            _walk(k, 0, 0, lay, P, frames, ids, out, True)
        else:
            _walk(k, px, py, lay, P, frames, ids, out, in_scroll)
