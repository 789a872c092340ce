"""How loud a sound is, measured the broadcast way (ITU-R BS.1770: K-weighting, gated loudness,
4x-oversampled true peak), and the loudness each role of the game's sound set aims at.

The generator levels every file by these figures and the content checker measures the encoded
files again with the same meter, so the two cannot disagree about what "loud" means.
"""
import functools
import math

import numpy as np
from scipy import signal

# ---------------------------------------------------------------- roles
# target: the level the generator sets; lo..hi: what the checker accepts after encoding.
# "music" is integrated loudness (the whole loop); effects are the loudest 100 ms window, so a
# short effect is measured while it sounds, not averaged with silence.
ROLES = {
    "music": dict(target=-17.0, lo=-18.0, hi=-16.0, measure="integrated",
                  note="every track, menus and battle alike"),
    "large": dict(target=-17.0, lo=-18.5, hi=-15.5, measure="max 100 ms",
                  note="the big moments: boss death, bomb, own death, eruption, warning, props"),
    "medium": dict(target=-19.0, lo=-20.5, hi=-17.5, measure="max 100 ms",
                   note="small rewards and the menus: a pick-up jingle, a button"),
    "frequent": dict(target=-21.0, lo=-22.5, hi=-19.5, measure="max 100 ms",
                     note="an ordinary enemy's death: many a minute, often several in a row"),
    "tick": dict(target=-23.0, lo=-24.5, hi=-21.5, measure="max 100 ms",
                 note="many a second (hits, gems): 4 to 8 LU under the music on purpose"),
}
TRUE_PEAK_MAX = -1.0  # dBTP, every file
DC_MAX = 0.002  # |mean| of the samples, full scale 1.0
LEAD_SILENCE_MAX = 0.005  # seconds before an effect reaches -40 dBFS
MUSIC_MIN_SECONDS = 30.0
MUSIC_BYTES_MAX = 3 * 1024 * 1024  # every music file together
HALF_CORRELATION_MAX = 0.6  # a loop's second half may not repeat its first
ABOVE_CUTOFF_MAX = -60.0  # dB of a file's energy above the set's cut-off (0.43 x its sample rate)
PHONE_LOSS_MAX = 6.0  # LU a large event may lose through a 300 Hz high-pass (a phone speaker)

ROLE_OF = {
    "Eft_button": "medium", "Eft_bossDie": "large", "Eft_enemyDie": "frequent", "Eft_bossWarning": "large",
    "Eft_enemyBeHurted": "tick", "Eft_addItemBltUp": "medium", "Eft_addItemGem": "tick",
    "Eft_selfEruption": "large", "Eft_selfDie": "large", "Eft_selfRevive": "medium",
    "Eft_useItemEnergy": "large", "Eft_useItemHelp": "large", "Eft_useItemBlast": "large",
    "Eft_energyBreach": "medium", "Eft_strongSuccess": "medium", "Eft_paySuccess": "medium",
}
# Booms must keep a body a phone speaker can play.
BOOMS = ["Eft_bossDie", "Eft_useItemBlast", "Eft_selfDie", "Eft_enemyDie"]


def role_of(name):
    """The role of a file stem ("Music_*" is music); None for a name the set does not know."""
    if name.startswith("Music_"):
        return "music"
    return ROLE_OF.get(name)


# ---------------------------------------------------------------- the meter

def _biquads(rate):
    """The two K-weighting stages (high shelf, then high-pass) for a sample rate, as second-order sections."""
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh, vb = 10 ** (gain / 20), (10 ** (gain / 20)) ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = [(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    hp = [1.0, -2.0, 1.0, 1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    return np.array([shelf, hp])


def k_weight(x, rate):
    return signal.sosfilt(_biquads(rate), x)


def _lufs(mean_square):
    return -0.691 + 10 * np.log10(np.maximum(mean_square, 1e-20))


def _block_powers(kw, rate, seconds, hop_seconds):
    n = max(1, int(round(seconds * rate)))
    hop = max(1, int(round(hop_seconds * rate)))
    if len(kw) < n:
        return np.array([np.mean(kw * kw) * len(kw) / n]) if len(kw) else np.array([0.0])
    c = np.concatenate([[0.0], np.cumsum(kw * kw)])
    starts = np.arange(0, len(kw) - n + 1, hop)
    return (c[starts + n] - c[starts]) / n


def integrated(x, rate, kw=None):
    """Gated integrated loudness in LUFS (400 ms blocks, 75 % overlap, -70 LUFS and -10 LU gates)."""
    kw = k_weight(x, rate) if kw is None else kw
    p = _block_powers(kw, rate, 0.4, 0.1)
    p = p[_lufs(p) > -70]
    if not len(p):
        return -70.0
    rel = _lufs(np.mean(p)) - 10
    p = p[_lufs(p) > rel]
    return float(_lufs(np.mean(p))) if len(p) else -70.0


def max_window(x, rate, seconds=0.1, kw=None):
    """The loudest window of the given length (LUFS); short sounds count silence to the window's end."""
    kw = k_weight(x, rate) if kw is None else kw
    return float(_lufs(np.max(_block_powers(kw, rate, seconds, 0.005))))


@functools.lru_cache(maxsize=None)
def _x4_filter():
    """The interpolation filter resample_poly designs for 4x (made once, not per stretch)."""
    return signal.firwin(2 * 10 * 4 + 1, 1 / 4, window=("kaiser", 5.0))


def true_peak(x):
    """dBTP: the peak of the signal oversampled four times (as BS.1770 measures inter-sample peaks),
    each of the four phases filtered on its own."""
    if not len(x):
        return -120.0
    h = _x4_filter() * 4
    peak = float(np.max(np.abs(x)))
    for k in range(4):
        peak = max(peak, float(np.max(np.abs(np.convolve(x, h[k::4])))))
    return float(20 * np.log10(max(1e-6, peak)))


def loudness(x, rate, role):
    """The figure a role is measured by (integrated for music, loudest 100 ms for effects)."""
    kw = k_weight(x, rate)
    return integrated(x, rate, kw) if ROLES[role]["measure"] == "integrated" else max_window(x, rate, 0.1, kw)


def phone_loss(x, rate, role):
    """LU lost through a 300 Hz high-pass, a rough model of a phone's speaker."""
    hp = signal.sosfilt(signal.butter(4, 300, "highpass", fs=rate, output="sos"), x)
    return loudness(x, rate, role) - loudness(hp, rate, role)


def half_correlation(x):
    """Correlation of a loop's first half with its second half (1.0 = the halves are the same music)."""
    h = len(x) // 2
    a, b = x[:h], x[h:2 * h]
    d = math.sqrt(float(np.dot(a, a)) * float(np.dot(b, b)))
    return float(np.dot(a, b)) / d if d > 0 else 1.0


def lead_silence(x, rate, level_db=-40.0):
    """Seconds before the sound first reaches the level (the whole length when it never does)."""
    hit = np.nonzero(np.abs(x) >= 10 ** (level_db / 20))[0]
    return (hit[0] if len(hit) else len(x)) / rate


def seam_jump(x):
    """How much bigger the step from the last sample to the first is than the loop's typical steps
    (1.0 = an ordinary step; a click at the seam shows as many times the 99.9th percentile)."""
    if len(x) < 4:
        return float("inf")
    d = np.abs(np.diff(x))
    ref = max(1e-4, float(np.percentile(d, 99.9)))
    return float(abs(x[0] - x[-1])) / ref


def band_above(x, rate, cutoff):
    """dB of the energy above the cut-off against all the energy (Welch's averaged, Hann-windowed
    spectrum, so that a stretch cut out of a longer sound does not smear energy upwards)."""
    if len(x) < 16:
        return -300.0
    f, p = signal.welch(x, rate, window="hann", nperseg=min(len(x), 4096))
    tot = float(np.sum(p))
    return float(10 * np.log10(max(1e-30, float(np.sum(p[f > cutoff]))) / max(1e-30, tot)))
