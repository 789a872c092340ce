"""Sound effects and music, synthesised and encoded to OGG Vorbis with oggenc."""
import math
import multiprocessing
import os
import shutil
import struct
import subprocess
import tempfile
import wave

from .common import Rand

RATE = 22050
TAU = 2 * math.pi


def _note(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def _env(n, a, d, s, r, total=None):
    """ADSR envelope list of n samples (a, d, r in samples; s = sustain level)."""
    out = []
    for i in range(n):
        if i < a:
            v = i / max(1, a)
        elif i < a + d:
            v = 1 - (1 - s) * (i - a) / max(1, d)
        elif i < n - r:
            v = s
        else:
            v = s * max(0.0, (n - i) / max(1, r))
        out.append(v)
    return out


def tone(buf, start, dur, freq, vol, wave_="square", slide=0.0, attack=0.005, release=0.05, vib=0.0, loop=False):
    n = int(dur * RATE)
    L = len(buf)
    a, r = int(attack * RATE), int(min(release, dur * 0.8) * RATE)
    ph = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1 + slide * t / max(dur, 1e-6)) * (1 + vib * math.sin(TAU * 5.5 * t))
        ph += f / RATE
        x = ph % 1.0
        if wave_ == "square":
            v = 1.0 if x < 0.5 else -1.0
        elif wave_ == "pulse":
            v = 1.0 if x < 0.25 else -1.0
        elif wave_ == "tri":
            v = 4 * abs(x - 0.5) - 1
        elif wave_ == "saw":
            v = 2 * x - 1
        else:
            v = math.sin(TAU * x)
        if i < a:
            e = i / max(1, a)
        elif i > n - r:
            e = (n - i) / max(1, r)
        else:
            e = 1.0
        j = start + i
        if loop:
            j %= L
        elif j >= L:
            break
        buf[j] += v * e * vol


def noise(buf, start, dur, vol, seed=1, decay=8.0, lp=0.5, loop=False):
    """Decaying noise; lp in 0..1 smooths it (lower = darker)."""
    rnd = Rand(seed)
    n = int(dur * RATE)
    L = len(buf)
    y = 0.0
    for i in range(n):
        x = rnd.uni(-1, 1)
        y += lp * (x - y)
        e = math.exp(-decay * i / RATE)
        j = start + i
        if loop:
            j %= L
        elif j >= L:
            break
        buf[j] += y * e * vol


def write_wav(path, buf, peak=0.9):
    m = max(1e-6, max(abs(v) for v in buf))
    k = min(1.0, peak / m) * 32767
    data = struct.pack("<%dh" % len(buf), *[int(max(-32767, min(32767, v * k))) for v in buf])
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def buf_of(sec):
    return [0.0] * int(sec * RATE)


# ---------------------------------------------------------------- effects

def _boom(b, at, dur, vol, seed, low=55):
    noise(b, at, dur, vol, seed, decay=4.0 / dur, lp=0.25)
    tone(b, at, dur * 0.8, low, vol * 0.8, "sine", slide=-0.5, release=dur * 0.6)


def effects():
    e = {}
    b = buf_of(0.07); tone(b, 0, 0.06, 1100, 0.6, "square", slide=0.4, release=0.04); e["Eft_button"] = (b, 0.6)
    b = buf_of(1.8); _boom(b, 0, 1.7, 1.0, 3, 45); _boom(b, int(0.25 * RATE), 1.2, 0.7, 4, 70)
    noise(b, int(0.5 * RATE), 1.0, 0.4, 5, decay=3, lp=0.6); e["Eft_bossDie"] = (b, 0.95)
    b = buf_of(0.4); noise(b, 0, 0.38, 0.9, 6, decay=9, lp=0.4); tone(b, 0, 0.25, 220, 0.4, "square", slide=-0.7)
    e["Eft_enemyDie"] = (b, 0.7)
    b = buf_of(2.0)
    for k in range(4):
        tone(b, int(k * 0.5 * RATE), 0.25, 660, 0.5, "saw", release=0.05)
        tone(b, int((k * 0.5 + 0.25) * RATE), 0.25, 880, 0.5, "saw", release=0.05)
    e["Eft_bossWarning"] = (b, 0.8)
    b = buf_of(0.05); noise(b, 0, 0.045, 0.5, 7, decay=60, lp=0.9); tone(b, 0, 0.03, 1800, 0.2, "square")
    e["Eft_enemyBeHurted"] = (b, 0.25)
    b = buf_of(0.45)
    for k, m in enumerate((72, 76, 79, 84)):
        tone(b, int(k * 0.08 * RATE), 0.12, _note(m), 0.5, "pulse", release=0.06)
    e["Eft_addItemBltUp"] = (b, 0.7)
    b = buf_of(0.1); tone(b, 0, 0.09, 2093, 0.5, "sine", release=0.07); tone(b, 0, 0.06, 3136, 0.2, "sine")
    e["Eft_addItemGem"] = (b, 0.3)
    b = buf_of(0.9); tone(b, 0, 0.85, 200, 0.6, "saw", slide=3.0, release=0.2); noise(b, 0, 0.8, 0.3, 8, decay=2, lp=0.7)
    e["Eft_selfEruption"] = (b, 0.85)
    b = buf_of(1.0); _boom(b, 0, 0.9, 1.0, 9, 60); tone(b, 0, 0.8, 600, 0.35, "square", slide=-0.8)
    e["Eft_selfDie"] = (b, 0.9)
    b = buf_of(0.8)
    for k, m in enumerate((67, 71, 74, 79, 83)):
        tone(b, int(k * 0.07 * RATE), 0.5, _note(m), 0.3, "tri", release=0.3, vib=0.01)
    e["Eft_selfRevive"] = (b, 0.8)
    b = buf_of(0.55); tone(b, 0, 0.5, 300, 0.6, "square", slide=2.5, release=0.15); e["Eft_useItemEnergy"] = (b, 0.8)
    b = buf_of(0.65)
    for (t, m) in ((0, 72), (0.12, 72), (0.24, 79)):
        tone(b, int(t * RATE), 0.35 if t else 0.1, _note(m), 0.5, "pulse", release=0.1)
    e["Eft_useItemHelp"] = (b, 0.8)
    b = buf_of(1.3); noise(b, 0, 0.4, 0.4, 10, decay=2, lp=0.8); _boom(b, int(0.3 * RATE), 1.0, 1.0, 11, 40)
    e["Eft_useItemBlast"] = (b, 0.95)
    b = buf_of(0.28); tone(b, 0, 0.25, 1500, 0.5, "saw", slide=-0.6, release=0.1); noise(b, 0, 0.2, 0.3, 12, decay=15, lp=0.9)
    e["Eft_energyBreach"] = (b, 0.7)
    b = buf_of(0.6)
    for k, m in enumerate((72, 76, 79, 84)):
        tone(b, int(k * 0.09 * RATE), 0.25, _note(m), 0.45, "square", release=0.15)
    e["Eft_strongSuccess"] = (b, 0.8)
    b = buf_of(0.7)
    for k, m in enumerate((88, 91, 96)):
        tone(b, int(k * 0.1 * RATE), 0.35, _note(m), 0.4, "sine", release=0.3)
        tone(b, int(k * 0.1 * RATE), 0.05, _note(m + 12), 0.2, "square")
    e["Eft_paySuccess"] = (b, 0.8)
    return e


# ---------------------------------------------------------------- music

SCALES = {"major": [0, 2, 4, 5, 7, 9, 11], "minor": [0, 2, 3, 5, 7, 8, 10], "dorian": [0, 2, 3, 5, 7, 9, 10],
          "phryg": [0, 1, 3, 5, 7, 8, 10]}
PROG = {"major": [0, 5, 3, 4], "minor": [0, 5, 2, 6], "dorian": [0, 3, 0, 6], "phryg": [0, 1, 0, 6]}


def song(seed, root, scale, bpm, bars=8, drums=True, lead_wave="pulse", bass_wave="tri", busy=0.6, soft=False):
    beat = 60.0 / bpm
    step = beat / 4  # sixteenths
    total = bars * 4 * beat
    b = buf_of(total)
    rnd = Rand(seed)
    sc = SCALES[scale]
    prog = PROG[scale]

    def deg(d, octave=0):
        o, k = divmod(d, 7)
        return root + 12 * (o + octave) + sc[k]
    # motif: one bar of 16 steps, repeated with variations over the chords
    motif = []
    for s in range(16):
        if rnd.uni() < busy or s == 0:
            motif.append((s, rnd.int(0, 6), rnd.int(1, 3)))
    for bar in range(bars):
        chord = prog[bar % len(prog)]
        t0 = bar * 4 * beat
        # bass: root on every beat with an octave hop
        for q in range(8):
            m = deg(chord, -2) + (12 if q % 2 else 0)
            tone(b, int((t0 + q * beat / 2) * RATE), beat / 2 * 0.9, _note(m), 0.22, bass_wave, release=0.03, loop=True)
        # pad: chord tones, soft
        if soft or bar % 2 == 0:
            for d in (0, 2, 4):
                tone(b, int(t0 * RATE), 4 * beat * (1 if soft else 0.5), _note(deg(chord + d, 0)), 0.05, "sine",
                     attack=0.2, release=0.4, loop=True)
        # lead
        var = bar % 4
        for (s, d, ln) in motif:
            if var == 3 and s >= 8:
                d = d + 2
            m = deg(chord + d, 1)
            tone(b, int((t0 + s * step) * RATE), step * ln * 0.9, _note(m), 0.12 if soft else 0.15, lead_wave,
                 release=0.04, vib=0.004, loop=True)
        if drums:
            for q in range(4):
                tk = int((t0 + q * beat) * RATE)
                tone(b, tk, 0.12, 110, 0.5, "sine", slide=-0.6, release=0.1, loop=True)  # kick
                if q % 2 == 1:
                    noise(b, tk, 0.16, 0.35, 100 + bar * 4 + q, decay=18, lp=0.6, loop=True)  # snare
                for h in (0, 2):
                    noise(b, int((t0 + q * beat + h * step) * RATE), 0.03, 0.12, 200 + q + h, decay=80, lp=0.95,
                          loop=True)  # hats
    return b


EFFECTS = ["Eft_button", "Eft_bossDie", "Eft_enemyDie", "Eft_bossWarning", "Eft_enemyBeHurted", "Eft_addItemBltUp",
           "Eft_addItemGem", "Eft_selfEruption", "Eft_selfDie", "Eft_selfRevive", "Eft_useItemEnergy", "Eft_useItemHelp",
           "Eft_useItemBlast", "Eft_energyBreach", "Eft_strongSuccess", "Eft_paySuccess"]
TRACKS = ["Music_layer", "Music_passChkpits"] + ["Music_battle_%d" % i for i in range(1, 6)] + \
         ["Music_boss_%d" % i for i in range(1, 6)]


def _serial(name):
    h = 7
    for ch in name.encode():
        h = (h * 131 + ch) & 0x7FFFFFFF
    return h


def _render(args):
    kind, name, tmp = args
    if kind == "fx":
        buf, peak = _FX_CACHE[name]
    else:
        buf, peak = _one_track(name)
    path = os.path.join(tmp, name + ".wav")
    write_wav(path, buf, peak)
    return name, path


_FX_CACHE = {}


def _one_track(name):
    themes = [(57, "minor", 138), (55, "dorian", 144), (60, "minor", 132), (53, "dorian", 150), (52, "phryg", 140)]
    if name == "Music_layer":
        return song(1, 60, "major", 104, 8, drums=True, lead_wave="tri", busy=0.35, soft=True), 0.8
    if name == "Music_passChkpits":
        return song(2, 62, "major", 120, 4, drums=True, lead_wave="pulse", busy=0.5), 0.8
    i = int(name[-1]) - 1
    root, sc, bpm = themes[i]
    if name.startswith("Music_battle"):
        return song(10 + i, root, sc, bpm, 8, busy=0.5), 0.8
    return song(20 + i, root - 2, "phryg" if sc != "phryg" else "minor", bpm + 16, 8, lead_wave="saw",
                bass_wave="square", busy=0.7), 0.8


def _encode(wav, ogg, name, quality):
    return subprocess.Popen(["oggenc", "-Q", "-q", str(quality), "-s", str(_serial(name)), "-o", ogg, wav],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def build_all(out, workers=2):
    if not shutil.which("oggenc"):
        raise RuntimeError("sound: oggenc is missing (install vorbis-tools)")
    d = os.path.join(out, "Music")
    os.makedirs(d, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="skybolt_snd.")
    try:
        _FX_CACHE.update(effects())
        jobs = [("fx", n, tmp) for n in EFFECTS] + [("mu", n, tmp) for n in TRACKS]
        procs = []
        with multiprocessing.get_context("fork").Pool(workers) as pool:
            for name, wav in pool.imap(_render, jobs):
                q = 3 if name.startswith("Music") else 4
                procs.append((name, _encode(wav, os.path.join(d, name + ".ogg"), name, q)))
        for name, p in procs:
            _, err = p.communicate()
            if p.returncode != 0:
                raise RuntimeError("sound: oggenc failed on %s: %s" % (name, err.decode(errors="replace")))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def _child(out):
    build_all(out)


def start(out):
    p = multiprocessing.get_context("fork").Process(target=_child, args=(out,))
    p.start()
    return p


def finish(p):
    p.join()
    if p.exitcode != 0:
        raise RuntimeError("sound: generation failed (exit %s)" % p.exitcode)
