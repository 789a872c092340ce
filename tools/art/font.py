"""The game's CJK font, copied into the assets."""
import os
import shutil

SOURCES = ["/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"]
TARGET = "Common/Fonts/wqy-zenhei.ttc"


def build(out):
    dst = os.path.join(out, TARGET)
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    for s in SOURCES:
        if os.path.exists(s):
            shutil.copyfile(s, dst)
            return
    raise RuntimeError("font: %s is missing (install fonts-wqy-zenhei)" % SOURCES[0])
