"""Sound effects and music, synthesised with numpy and encoded to OGG Vorbis with oggenc.

Every file is levelled by loudness for its role (loudness.ROLES) and kept under its peak ceiling,
so that music and the loudest effects of a battle add up without clipping. Effects are made at
44.1 kHz (bright sounds keep their top end), music at 22.05 kHz (size); both are band-limited below
the cut-off of their rate. Music loops are seamless: every note and filter wraps around the loop.
"""
import math
import multiprocessing
import os
import shutil
import subprocess
import tempfile
import wave

import numpy as np

from . import loudness
from . import synth as S

FX_RATE = 44100
MUSIC_RATE = 22050
# Peak ceilings (dBTP before encoding, which adds up to about 1 dB) that leave room for the others in
# the mix: the content checker sums a battle's worst moment at unity gain and allows no clipped sample.
CEILING = {"music": -11.0, "large": -13.0, "medium": -14.0, "frequent": -16.0, "tick": -18.0}

EFFECTS = ["Eft_button", "Eft_bossDie", "Eft_enemyDie", "Eft_bossWarning", "Eft_enemyBeHurted", "Eft_addItemBltUp",
           "Eft_addItemGem", "Eft_selfEruption", "Eft_selfDie", "Eft_selfRevive", "Eft_useItemEnergy", "Eft_useItemHelp",
           "Eft_useItemBlast", "Eft_energyBreach", "Eft_strongSuccess", "Eft_paySuccess"]
TRACKS = ["Music_layer", "Music_shop", "Music_passChkpits"] + ["Music_battle_%d" % i for i in range(1, 6)] + \
         ["Music_boss_%d" % i for i in range(1, 6)]


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def _n(sec, rate=FX_RATE):
    return max(1, int(round(sec * rate)))


def mix(*parts):
    """The sum of arrays of any lengths, as long as the longest."""
    out = np.zeros(max(len(p) for p in parts))
    for p in parts:
        out[:len(p)] += p
    return out


def place(buf, at, x, wrap=False):
    """Adds x into buf from sample `at`; wrap: what runs past the end comes in at the start."""
    L = len(buf)
    at = int(at)
    if wrap:
        at %= L
        while len(x):
            k = min(len(x), L - at)
            buf[at:at + k] += x[:k]
            x, at = x[k:], 0
        return
    if at >= L:
        return
    k = min(len(x), L - at)
    buf[at:at + k] += x[:k]


# ---------------------------------------------------------------- levels

def level(x, rate, role, wrap=False):
    """Scales x to its role's loudness under the role's peak ceiling (set 0.7 dB under it, for the peaks
    between the samples): a limiter takes the peaks 3 dB above the ceiling, a soft clip the rest. The
    gain into them is found by bisection: the loudness after them grows with it."""
    x = x - np.mean(x) if wrap else x
    x = x / max(1e-9, float(np.max(np.abs(x))))
    target = loudness.ROLES[role]["target"]
    ceil = 10 ** ((min(CEILING[role], loudness.TRUE_PEAK_MAX - 1.0) - 0.7) / 20)

    def at(gain_db):
        return S.clip_soft(S.limit(x * 10 ** (gain_db / 20), ceil * 1.6, rate, wrap=wrap), ceil)

    # Limiting only takes loudness away: the gain lies between the one that reaches the target
    # unlimited and 24 dB more.
    lo = target - loudness.loudness(x, rate, role) - 0.5
    hi = lo + 24.0
    for _ in range(11):
        mid = (lo + hi) / 2
        if loudness.loudness(at(mid), rate, role) < target:
            lo = mid
        else:
            hi = mid
    # The clip's new partials above the cut-off go (before they fold back when encoded or mixed).
    y = S.band_limit(at((lo + hi) / 2), rate, wrap)
    # Clipping a lopsided wave leaves a little DC: take it out (around the loop, or with a gentle
    # high-pass that the effect's silent end absorbs).
    return y - np.mean(y) if wrap else S.highpass(y, 12, rate, order=1)


def write_wav(path, x, rate):
    data = np.clip(np.round(x * 32767), -32767, 32767).astype("<i2").tobytes()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data)


# ---------------------------------------------------------------- effect pieces (44.1 kHz)

R = FX_RATE


def tone(wave_, f, sec, attack=0.004, release=0.05, decay=0.0, sustain=1.0, duty=0.5):
    n = _n(sec)
    fr = f(n) if callable(f) else f
    return S.osc(wave_, fr, n, R, duty) * S.adsr(n, R, attack, decay, sustain, release)


def burst(sec, seed, lo, hi, per_second, attack=0.001):
    n = _n(sec)
    return S.bandpass(S.noise(n, seed), lo, hi, R) * S.expdecay(n, R, per_second, attack)


def thump(sec, f0, f1, per_second, drive):
    """A falling sine driven into soft clipping: the low note plus harmonics a small speaker plays."""
    n = _n(sec)
    x = S.osc("sine", S.glide(f0, f1, n), n, R) * S.expdecay(n, R, per_second, 0.002)
    return S.saturate(x, drive)


def boom(sec, seed, low, body=1.0):
    """An explosion: a crack, a mid-range noise body (300 Hz-2.5 kHz), a driven low thump, a rumble."""
    n = _n(sec)
    out = np.zeros(n)
    place(out, 0, 0.6 * burst(0.05, seed, 2000, 9000, 60))  # crack
    place(out, 0, body * 1.0 * burst(sec, seed + 1, 300, 2500, 4.5 / sec))  # body
    place(out, 0, 0.55 * thump(sec * 0.7, low * 2.2, low * 0.8, 5.0 / sec, 3.0))  # thump, octave up
    place(out, 0, 0.35 * S.lowpass(S.noise(n, seed + 2), 250, R) * S.expdecay(n, R, 3.0 / sec))  # rumble
    return out


def chime(midi, sec, vol=1.0):
    """A bell: a sine with a quieter inharmonic partial, quickly decaying."""
    f = midi_hz(midi)
    n = _n(sec)
    e = S.expdecay(n, R, 6.0 / sec, 0.002)
    return vol * (S.osc("sine", f, n, R) + 0.35 * S.osc("sine", f * 2.76, n, R) * e) * e


def effects():
    e = {}
    # A soft blip: two quick sine partials rising a little.
    x = tone("tri", lambda n: S.glide(1050, 1350, n), 0.08, release=0.05)
    e["Eft_button"] = mix(x, 0.3 * tone("sine", 2100, 0.04, release=0.03))
    # The boss goes: three explosions, then debris.
    x = np.zeros(_n(2.0))
    place(x, 0, boom(1.8, 3, 45, body=1.4))
    place(x, _n(0.28), 0.75 * boom(1.2, 7, 65, body=1.5))
    place(x, _n(0.6), 0.6 * boom(0.9, 11, 80, body=1.4))
    place(x, _n(0.5), 0.25 * burst(1.2, 13, 1500, 7000, 3.0))
    e["Eft_bossDie"] = x
    # An enemy pops: a short crack and body with a driven thump.
    # Noise carries it: kills on frames close together then add up by power, not in phase.
    x = 1.2 * burst(0.24, 17, 300, 3000, 17)
    place(x, 0, 0.8 * burst(0.04, 18, 2000, 9000, 70))
    place(x, 0, 0.45 * thump(0.09, 240, 90, 40, 2.5))
    e["Eft_enemyDie"] = x
    # The warning: a clean two-tone siren, band-limited saw through a gentle low-pass.
    x = np.zeros(_n(2.0))
    for k in range(4):
        for j, f in enumerate((660, 880)):
            v = tone("saw", lambda n, f=f: S.vibrato(f, n, R, 0.006), 0.24, attack=0.01, release=0.05)
            place(x, _n(k * 0.5 + j * 0.25), mix(v, 0.5 * tone("square", f / 2, 0.24, attack=0.01, release=0.05)))
    e["Eft_bossWarning"] = S.lowpass(x, 4500, R)
    # A hit tick: a very short bright burst and a click.
    x = burst(0.07, 19, 1800, 7000, 32)
    place(x, 0, 0.35 * tone("square", 1800, 0.03, attack=0.001, release=0.02))
    e["Eft_enemyBeHurted"] = x
    # Weapon power-up: a rising, trilling sweep (a pick-up, not a fanfare).
    n = _n(0.42)
    fr = S.glide(330, 1320, n) * (1 + 0.06 * np.sign(np.sin(2 * np.pi * 24 * np.arange(n) / R)))
    x = S.osc("pulse", fr, n, R, duty=0.25) * S.adsr(n, R, 0.005, 0.0, 1.0, 0.12)
    e["Eft_addItemBltUp"] = mix(S.lowpass(x, 6000, R), 0.5 * tone("sine", lambda n: S.glide(660, 2640, n), 0.42,
                                                                  release=0.12))
    # A gem: a high bell ping.
    e["Eft_addItemGem"] = mix(chime(96, 0.12), 0.4 * chime(103, 0.08))
    # Eruption: a rising saw with a swelling noise and a beat of bass.
    n = _n(0.95)
    x = S.osc("saw", S.glide(180, 720, n), n, R) * S.adsr(n, R, 0.02, 0, 1.0, 0.25)
    x = S.lowpass(x, 5000, R) + 0.5 * S.bandpass(S.noise(n, 23), 800, 6000, R) * np.linspace(0.2, 1, n) * \
        S.adsr(n, R, 0.01, 0, 1, 0.25)
    place(x, 0, 0.6 * thump(0.3, 180, 70, 10, 2.5))
    e["Eft_selfEruption"] = x
    # The player's plane goes: an explosion and a falling tone.
    x = boom(1.0, 29, 60, body=1.2)
    place(x, 0, 0.35 * S.lowpass(tone("square", lambda n: S.glide(620, 110, n), 0.8, release=0.3), 3000, R))
    e["Eft_selfDie"] = x
    # Revive: a rising triangle arpeggio with a shimmer.
    x = np.zeros(_n(0.85))
    for k, m in enumerate((67, 71, 74, 79, 83)):
        place(x, _n(k * 0.07), mix(tone("tri", lambda n, m=m: S.vibrato(midi_hz(m), n, R, 0.01), 0.5, release=0.3),
                                   0.25 * chime(m + 12, 0.4)))
    e["Eft_selfRevive"] = x
    # Energy: a charging square sweep with a bright edge.
    x = tone("square", lambda n: S.glide(300, 1050, n), 0.5, release=0.15)
    e["Eft_useItemEnergy"] = S.lowpass(x, 5000, R) + 0.4 * burst(0.5, 31, 2000, 8000, 4)
    # Support planes: a short call of three pulse notes (DC-free pulse).
    x = np.zeros(_n(0.68))
    for t, m, d in ((0, 72, 0.1), (0.12, 72, 0.1), (0.24, 79, 0.4)):
        place(x, _n(t), mix(tone("pulse", midi_hz(m), d, release=0.08, duty=0.25),
                            0.5 * tone("pulse", midi_hz(m - 12), d, release=0.08, duty=0.5)))
    e["Eft_useItemHelp"] = S.lowpass(x, 6000, R)
    # The bomb: a rising whoosh, then the biggest explosion of the set.
    x = np.zeros(_n(1.4))
    n = _n(0.32)
    place(x, 0, 0.5 * S.bandpass(S.noise(n, 37), 600, 5000, R) * np.linspace(0.3, 1, n) ** 2)
    place(x, _n(0.3), boom(1.05, 41, 40, body=1.3))
    e["Eft_useItemBlast"] = x
    # An energy charge takes a hit: a falling saw zap and a crackle.
    x = S.lowpass(tone("saw", lambda n: S.glide(1500, 600, n), 0.25, release=0.1), 6000, R)
    place(x, 0, 0.45 * burst(0.2, 43, 1500, 8000, 15))
    e["Eft_energyBreach"] = x
    # An upgrade: a short pick-up then a held major chord of bells (unlike the power-up's sweep).
    x = np.zeros(_n(0.9))
    place(x, 0, 0.6 * chime(79, 0.15))
    place(x, _n(0.09), 0.6 * chime(84, 0.15))
    for m in (72, 76, 79, 84):
        place(x, _n(0.2), mix(0.45 * chime(m, 0.7), 0.2 * tone("tri", midi_hz(m), 0.6, attack=0.01, release=0.4)))
    e["Eft_strongSuccess"] = x
    # Goods granted: coins, three quick high chimes with a square glint.
    x = np.zeros(_n(0.75))
    for k, m in enumerate((88, 91, 96)):
        place(x, _n(k * 0.1), mix(chime(m, 0.4), 0.2 * tone("square", midi_hz(m + 12), 0.04, release=0.03)))
    e["Eft_paySuccess"] = x
    # The sounds end in silence, whatever their filters left.
    for k, x in e.items():
        f = min(len(x), _n(0.01))
        x[len(x) - f:] *= np.linspace(1, 0, f)
        e[k] = x
    return e


# ---------------------------------------------------------------- music (22.05 kHz)

SCALES = {"major": [0, 2, 4, 5, 7, 9, 11], "minor": [0, 2, 3, 5, 7, 8, 10], "dorian": [0, 2, 3, 5, 7, 9, 10],
          "phryg": [0, 1, 3, 5, 7, 8, 10]}
# Two progressions per mode: the first theme's and the second theme's (scale degrees, one per bar).
PROGS = {"major": ([0, 5, 3, 4], [3, 4, 2, 5]), "minor": ([0, 5, 2, 6], [3, 4, 5, 4]),
         "dorian": ([0, 3, 0, 6], [3, 6, 4, 0]), "phryg": ([0, 1, 0, 6], [5, 6, 1, 0])}


class Style:
    def __init__(self, lead="pulse", lead2="square", bass="saw", drums=True, busy=0.5, soft=False, lead_lp=5000,
                 arp=True, swing=0.0):
        self.lead, self.lead2, self.bass, self.drums = lead, lead2, bass, drums
        self.busy, self.soft, self.lead_lp, self.arp, self.swing = busy, soft, lead_lp, arp, swing


class Song:
    """One loop: a first theme (A, A'), a second theme on other chords (B, B'), then, on longer loops,
    a breakdown (C); each voice on its own bus, filtered around the loop."""

    def __init__(self, seed, root, scale, bpm, style, min_seconds=loudness.MUSIC_MIN_SECONDS):
        self.rng = np.random.default_rng(seed)
        self.root, self.sc, self.style = root, SCALES[scale], style
        self.progs = PROGS[scale]
        self.beat = 60.0 / bpm
        self.bar = 4 * self.beat
        self.bars = 4 * math.ceil(min_seconds / (4 * self.bar))
        self.length = int(round(self.bars * self.bar * MUSIC_RATE))
        self.bus = {k: np.zeros(self.length) for k in ("lead", "bass", "pad", "arp", "drums")}
        self.cache = {}

    def deg(self, d, octave=0):
        o, k = divmod(int(d), 7)
        return self.root + 12 * (o + octave) + self.sc[k]

    def at(self, t):
        return int(round(t * MUSIC_RATE))

    def note(self, bus, t, sec, midi, vol, wave_, duty=0.5, attack=0.005, release=0.04, vib=0.0, decay=0.0,
             sustain=1.0):
        n = _n(sec, MUSIC_RATE)
        f = midi_hz(midi)
        fr = S.vibrato(f, n, MUSIC_RATE, vib) if vib else f
        x = S.osc(wave_, fr, n, MUSIC_RATE, duty) * S.adsr(n, MUSIC_RATE, attack, decay, sustain, release)
        place(self.bus[bus], self.at(t), vol * x, wrap=True)

    def motif(self, busy):
        out = []
        for s in range(16):
            if s == 0 or self.rng.uniform() < busy:
                out.append([s, int(self.rng.integers(0, 7)), int(self.rng.integers(1, 4))])
        for i in range(len(out) - 1):  # a note lasts at most until the next one
            out[i][2] = max(1, min(out[i][2], out[i + 1][0] - out[i][0]))
        return out

    # -- drum sounds, made once per song
    def drum(self, kind):
        if kind in self.cache:
            return self.cache[kind]
        r = MUSIC_RATE
        if kind == "kick":  # the low note with its harmonics and a click a phone can play
            n = _n(0.16, r)
            x = S.saturate(S.osc("sine", S.glide(150, 52, n), n, r) * S.expdecay(n, r, 22), 2.2)
            x += 0.35 * S.bandpass(S.noise(n, 1), 1000, 5000, r) * S.expdecay(n, r, 180)
        elif kind == "snare":
            n = _n(0.18, r)
            x = 0.8 * S.bandpass(S.noise(n, 2), 250, 7000, r) * S.expdecay(n, r, 22)
            x += 0.5 * S.osc("tri", S.glide(230, 180, n), n, r) * S.expdecay(n, r, 30)
        elif kind == "hat":
            n = _n(0.04, r)
            x = S.highpass(S.noise(n, 3), 6000, r) * S.expdecay(n, r, 110)
        elif kind == "open":
            n = _n(0.2, r)
            x = S.highpass(S.noise(n, 4), 5000, r) * S.expdecay(n, r, 16)
        else:  # tom for fills
            n = _n(0.2, r)
            x = S.saturate(S.osc("sine", S.glide(220, 120, n), n, r) * S.expdecay(n, r, 16), 1.8)
        self.cache[kind] = x
        return x

    def hit(self, t, kind, vol):
        place(self.bus["drums"], self.at(t), vol * self.drum(kind), wrap=True)

    def section(self, name, bar0, motif, prog):
        st, beat = self.style, self.beat
        step = beat / 4
        second = name.startswith("B")
        breakdown = name == "C"
        for b in range(4):
            t0 = (bar0 + b) * self.bar
            chord = prog[b]
            last = b == 3
            # bass: A drives eighths with an octave hop; B pushes syncopated; C holds roots
            if breakdown:
                for q in (0, 2):
                    self.note("bass", t0 + q * beat, beat * 1.9, self.deg(chord, -1), 0.26, st.bass, release=0.2)
            else:
                pattern = [0, 2, 3, 4, 6, 7] if second else list(range(8))
                for q in pattern:
                    m = self.deg(chord, -1) + (12 if (q % 2 and not second) else 0)
                    if second and q in (3, 7):
                        m = self.deg(chord + 4, -1)
                    self.note("bass", t0 + q * beat / 2, beat / 2 * 0.85, m, 0.24, st.bass, release=0.03)
            # pad: chord tones, longer in the second theme and the breakdown
            if st.soft or second or breakdown or b % 2 == 0:
                ln = 4 * beat if (st.soft or second or breakdown) else 2 * beat
                for d in (0, 2, 4):
                    self.note("pad", t0, ln, self.deg(chord + d, 0), 0.05, "tri", attack=0.15, release=0.3)
            # lead
            if breakdown:
                if b % 2 == 0:
                    self.note("lead", t0, 2 * self.bar * 0.95, self.deg(chord + 4, 1), 0.12, st.lead2,
                              attack=0.1, release=0.4, vib=0.006)
            else:
                wave_ = st.lead2 if second else st.lead
                duty = 0.5 if second else 0.25
                for (s, d, ln) in motif:
                    if name.endswith("2") and s >= 8:  # the answer: the second half of the bar climbs
                        d += 2
                    if last and s >= 12 and name.endswith("2"):
                        continue  # room for the fill
                    sw = st.swing * step if s % 2 else 0.0
                    self.note("lead", t0 + s * step + sw, step * ln * 0.9, self.deg(chord + d, 1),
                              0.1 if st.soft else 0.13, wave_, duty=duty, release=0.04, vib=0.004)
                    if name.endswith("2") and not st.soft:  # the repeat adds an octave-down double
                        self.note("lead", t0 + s * step + sw, step * ln * 0.9, self.deg(chord + d, 0), 0.05,
                                  "tri", release=0.04)
            # arpeggio: in the second theme and the breakdown
            if st.arp and (second or breakdown):
                tones = [self.deg(chord + d, 1) for d in (0, 2, 4, 7)]
                for s in range(0, 16, 2 if breakdown else 1):
                    self.note("arp", t0 + s * step, step * 0.8, tones[s % 4] + (12 if breakdown else 0), 0.05,
                              "square", release=0.03)
            # drums
            if st.drums:
                for q in range(4):
                    t = t0 + q * beat
                    if breakdown:
                        if q == 0:
                            self.hit(t, "kick", 0.6)
                        if q == 2:
                            self.hit(t, "snare", 0.3)
                        continue
                    self.hit(t, "kick", 0.55)
                    if second and q == 3:
                        self.hit(t + beat / 2, "kick", 0.45)
                    if q % 2 == 1:
                        self.hit(t, "snare", 0.35)
                    for h in (0, 2):
                        self.hit(t + h * step, "open" if (second and h == 2) else "hat", 0.12)
                if last and name.endswith("2"):  # a fill into the next section
                    for k in range(4):
                        self.hit(t0 + 3 * beat + k * step, "tom", 0.35 - 0.04 * k)

    def render(self):
        forms = ["A", "A2", "B", "B2", "C", "A2", "B2"]
        m1 = self.motif(self.style.busy)
        m2 = self.motif(min(0.85, self.style.busy + 0.15))
        for i in range(self.bars // 4):
            name = forms[i % len(forms)]
            second = name.startswith("B")
            self.section(name, 4 * i, m2 if second else m1, self.progs[1] if second else self.progs[0])
        r = MUSIC_RATE
        lead = S.circular(lambda x: S.lowpass(x, self.style.lead_lp, r), self.bus["lead"], r)
        bass = S.circular(lambda x: S.lowpass(x, 1600, r), self.bus["bass"], r)
        arp = S.circular(lambda x: S.lowpass(x, 4000, r), self.bus["arp"], r)
        mix = lead + bass + self.bus["pad"] + arp + 0.6 * self.bus["drums"]
        # Nothing above the cut-off (the noise of the drums included), nothing below 30 Hz.
        mix = S.circular(lambda x: S.highpass(x, 30, r), S.band_limit(mix, r, True), r)
        return mix - np.mean(mix)


THEMES = [(57, "minor", 138), (55, "dorian", 144), (60, "minor", 132), (53, "dorian", 150), (52, "phryg", 140)]


def track(name):
    """The unlevelled loop of a music file."""
    if name == "Music_layer":
        return Song(1, 60, "major", 104, Style(lead="tri", lead2="tri", bass="tri", busy=0.35, soft=True,
                                               lead_lp=4000)).render()
    if name == "Music_shop":
        return Song(3, 65, "major", 116, Style(lead="square", lead2="tri", bass="tri", busy=0.45, soft=True,
                                               lead_lp=3500, swing=0.25)).render()
    if name == "Music_passChkpits":
        return Song(2, 62, "major", 120, Style(lead="pulse", lead2="square", busy=0.5)).render()
    i = int(name[-1]) - 1
    root, sc, bpm = THEMES[i]
    if name.startswith("Music_battle"):
        return Song(10 + i, root, sc, bpm, Style(busy=0.5)).render()
    return Song(20 + i, root - 2, "phryg" if sc != "phryg" else "minor", bpm + 16,
                Style(lead="saw", lead2="pulse", bass="square", busy=0.7, lead_lp=3800)).render()


# ---------------------------------------------------------------- building

def _serial(name):
    h = 7
    for ch in name.encode():
        h = (h * 131 + ch) & 0x7FFFFFFF
    return h


def _render(args):
    kind, name, tmp = args
    if kind == "fx":
        x = level(_FX_CACHE[name], FX_RATE, loudness.role_of(name))
        rate = FX_RATE
    else:
        x = level(track(name), MUSIC_RATE, "music", wrap=True)
        rate = MUSIC_RATE
    path = os.path.join(tmp, name + ".wav")
    write_wav(path, x, rate)
    return name, path


_FX_CACHE = {}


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
        # The long tracks first, so that the short effects fill the gaps at the end.
        jobs = [("mu", n, tmp) for n in TRACKS] + [("fx", n, tmp) for n in EFFECTS]
        procs = []
        with multiprocessing.get_context("fork").Pool(workers) as pool:
            for name, wav in pool.imap_unordered(_render, jobs):
                q = 3 if name.startswith("Music") else 6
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
