"""The synthesiser under the game's sounds: band-limited oscillators, envelopes, noise, filters and a
peak limiter, all on numpy arrays.

Oscillators read one period from a table built additively with only the partials below the cut-off,
so nothing folds back from above the Nyquist frequency, and the tables have no constant term, so a
pulse of any width has no DC.
"""
import functools

import numpy as np
from scipy import ndimage, signal

TABLE = 4096


def cutoff(rate):
    """The highest partial any oscillator makes at a sample rate (the set's cut-off)."""
    return 0.43 * rate


@functools.lru_cache(maxsize=None)
def _table(wave, partials, duty):
    """One period of `wave` with `partials` harmonics, zero mean, TABLE + 1 samples (wraps)."""
    k = np.arange(1, partials + 1, dtype=float)
    spectrum = np.zeros(TABLE // 2 + 1, complex)
    if wave == "sine":
        coef, kind = np.where(k == 1, 1.0, 0.0), "sin"
    elif wave == "saw":  # a ramp rising from -1 to 1
        coef, kind = -2 / (np.pi * k), "sin"
    elif wave == "square":
        coef, kind = np.where(k % 2 == 1, 4 / (np.pi * k), 0.0), "sin"
    elif wave == "tri":
        coef, kind = np.where(k % 2 == 1, 8 / (np.pi * k) ** 2, 0.0), "cos"
    elif wave == "pulse":  # +1 for the first `duty` of the period, -1 after, less its mean
        coef, kind = 4 / (np.pi * k) * np.sin(np.pi * k * duty), "cos_shift"
    else:
        raise ValueError("unknown wave " + wave)
    n = int(partials)
    # A partial a*sin(2 pi k x) is bin k of the inverse real FFT with value -i*a*N/2; a*cos is a*N/2.
    if kind == "sin":
        spectrum[1:n + 1] = -0.5j * coef * TABLE
    elif kind == "cos":
        spectrum[1:n + 1] = 0.5 * coef * TABLE
    else:
        spectrum[1:n + 1] = 0.5 * coef * TABLE * np.exp(-2j * np.pi * k * duty / 2)
    t = np.fft.irfft(spectrum, TABLE)
    return np.append(t, t[0])


def osc(wave, freq, n, rate, duty=0.5, phase0=0.0):
    """n samples of a band-limited wave; freq is a number or an array of n frequencies (Hz)."""
    f = np.broadcast_to(np.asarray(freq, float), (n,))
    ph = phase0 + np.cumsum(f) / rate
    ph -= f[0] / rate  # start at phase0
    fmax = max(1.0, float(np.max(f)))
    partials = 1 if wave == "sine" else int(max(1, min(TABLE // 2 - 1, cutoff(rate) // fmax)))
    tab = _table(wave, partials, round(duty, 4))
    x = (ph % 1.0) * TABLE
    i = x.astype(np.int64)
    fr = x - i
    return tab[i] * (1 - fr) + tab[i + 1] * fr


def adsr(n, rate, attack=0.005, decay=0.0, sustain=1.0, release=0.05):
    """Attack to 1, decay to `sustain`, hold, release to 0 at the end (times in seconds)."""
    a = min(n, max(1, int(attack * rate)))
    r = min(n - a, max(1, int(release * rate))) if n > a else 0
    d = min(n - a - r, int(decay * rate))
    pts = [0, a, a + d, n - r, n]
    vals = [0.0, 1.0, sustain, sustain, 0.0]
    return np.interp(np.arange(n), pts, vals)


def expdecay(n, rate, per_second, attack=0.002):
    t = np.arange(n) / rate
    e = np.exp(-per_second * t)
    a = max(1, int(attack * rate))
    e[:a] *= np.linspace(0, 1, a, endpoint=False)
    return e


def glide(f0, f1, n, curve="exp"):
    """A pitch sweep from f0 to f1 over n samples."""
    if curve == "exp":
        return f0 * (f1 / f0) ** np.linspace(0, 1, n)
    return np.linspace(f0, f1, n)


def vibrato(freq, n, rate, depth, speed=5.5):
    return freq * (1 + depth * np.sin(2 * np.pi * speed * np.arange(n) / rate))


def noise(n, seed):
    return np.random.default_rng(seed).uniform(-1, 1, n)


def bandpass(x, lo, hi, rate, order=2):
    hi = min(hi, cutoff(rate))
    return signal.sosfilt(signal.butter(order, [lo, hi], "bandpass", fs=rate, output="sos"), x)


def lowpass(x, f, rate, order=2):
    return signal.sosfilt(signal.butter(order, min(f, cutoff(rate)), "lowpass", fs=rate, output="sos"), x)


def highpass(x, f, rate, order=2):
    return signal.sosfilt(signal.butter(order, f, "highpass", fs=rate, output="sos"), x)


def band_limit(x, rate, wrap=False):
    """A steep low-pass that leaves nothing worth hearing above the cut-off (-40 dB at it)."""
    sos = signal.butter(10, 0.9 * cutoff(rate), "lowpass", fs=rate, output="sos")
    if wrap:
        return circular(lambda v: signal.sosfilt(sos, v), x, rate // 4)
    return signal.sosfilt(sos, x)


def circular(fn, x, warm):
    """Runs a causal filter over a loop as if it had always been playing: warmed up on its own end."""
    warm = min(warm, len(x))
    y = fn(np.concatenate([x[-warm:], x]))
    return y[warm:]


def saturate(x, drive):
    """A soft clip that keeps the level of quiet parts and adds odd harmonics to loud ones."""
    return np.tanh(drive * x) / np.tanh(drive)


def limit(x, ceiling, rate, hold=0.008, wrap=False):
    """A look-ahead peak limiter: no sample above `ceiling`; the gain dips over `hold` seconds around
    each peak and comes back as smoothly. wrap: the signal is a loop (the seam counts as continuous)."""
    mode = "wrap" if wrap else "nearest"
    want = np.minimum(1.0, ceiling / np.maximum(np.abs(x), 1e-9))
    w = max(1, int(hold * rate))
    g = ndimage.minimum_filter1d(want, size=2 * w + 1, mode=mode)
    g = ndimage.uniform_filter1d(g, size=w + 1, mode=mode)
    return x * np.minimum(g, want)


def clip_soft(x, ceiling, knee=0.6):
    """Linear up to knee * ceiling, then bending smoothly (slope 1 at the knee) towards the ceiling:
    takes the few highest peaks of noise off, which a limiter's gain cannot reach sample by sample."""
    k = knee * ceiling
    r = (1 - knee) * ceiling
    a = np.abs(x)
    return np.where(a <= k, x, np.sign(x) * (k + r * np.tanh((a - k) / r)))
