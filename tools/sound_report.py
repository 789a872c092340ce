#!/usr/bin/env python3
"""Writes docs/sound.md (the figures the content checker's sound pass measures on a built asset
folder) and a spectrogram PNG per music track under docs/sound/.

Usage: sound_report.py ASSET_DIR [DOCS_DIR]   (after a build: sound_report.py build/assets docs)
"""
import datetime
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import numpy as np  # noqa: E402
from scipy import signal  # noqa: E402

from art import loudness as L, synth  # noqa: E402
from check import sound as C  # noqa: E402
from check.context import Context  # noqa: E402

W, H = 640, 200  # the picture of the spectrum, without the margins
ML, MR, MT, MB = 56, 12, 28, 34


def _colour(v):
    """0..1 to a dark-blue, purple, orange, pale-yellow ramp (RGB 0..1 arrays)."""
    stops = np.array([[0.02, 0.02, 0.08], [0.25, 0.05, 0.45], [0.75, 0.2, 0.35], [0.98, 0.6, 0.1],
                      [1.0, 1.0, 0.75]])
    pos = np.clip(v, 0, 1) * (len(stops) - 1)
    i = np.minimum(pos.astype(int), len(stops) - 2)
    f = (pos - i)[..., None]
    return stops[i] * (1 - f) + stops[i + 1] * f


def spectrogram_png(x, rate, title, path):
    import cairo
    f, t, s = signal.spectrogram(x, rate, nperseg=1024, noverlap=768, window="hann", mode="psd")
    db = 10 * np.log10(np.maximum(s, 1e-14))
    top = float(np.max(db))
    v = (db - (top - 90)) / 90  # 90 dB of range under the loudest bin
    # Resample to the picture: rows = frequency (high at the top), columns = time.
    rows = np.clip((np.arange(H)[::-1] / (H - 1) * (len(f) - 1)).astype(int), 0, len(f) - 1)
    cols = np.clip((np.arange(W) / (W - 1) * (len(t) - 1)).astype(int), 0, len(t) - 1)
    rgb = _colour(v[rows][:, cols])
    img = np.zeros((H, W, 4), np.uint8)
    img[..., 2] = (rgb[..., 0] * 255).astype(np.uint8)  # cairo's ARGB32 is B, G, R, A in memory
    img[..., 1] = (rgb[..., 1] * 255).astype(np.uint8)
    img[..., 0] = (rgb[..., 2] * 255).astype(np.uint8)
    img[..., 3] = 255
    picture = cairo.ImageSurface.create_for_data(memoryview(np.ascontiguousarray(img)), cairo.FORMAT_ARGB32, W, H,
                                              W * 4)
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, W + ML + MR, H + MT + MB)
    cr = cairo.Context(out)
    cr.set_source_rgb(1, 1, 1)
    cr.paint()
    cr.set_source_surface(picture, ML, MT)
    cr.paint()
    cr.select_font_face("DejaVu Sans")
    cr.set_font_size(11)
    cr.set_source_rgb(0, 0, 0)
    cr.move_to(ML, 18)
    cr.show_text(title)
    nyq = rate / 2
    for khz in range(0, int(nyq // 1000) + 1, 2):
        y = MT + H - 1 - khz * 1000 / nyq * (H - 1)
        cr.move_to(ML - 6, y)
        cr.line_to(ML, y)
        cr.stroke()
        cr.move_to(4, y + 4)
        cr.show_text(f"{khz} kHz")
    dur = len(x) / rate
    for sec in range(0, int(dur) + 1, 5):
        xx = ML + sec / dur * (W - 1)
        cr.move_to(xx, MT + H)
        cr.line_to(xx, MT + H + 5)
        cr.stroke()
        cr.move_to(xx - 8, MT + H + 20)
        cr.show_text(f"{sec} s")
    # The set's cut-off: nothing the oscillators make lies above it.
    yc = MT + H - 1 - synth.cutoff(rate) / nyq * (H - 1)
    cr.set_source_rgb(0.3, 1, 0.3)
    cr.set_dash([6, 4])
    cr.move_to(ML, yc)
    cr.line_to(ML + W, yc)
    cr.stroke()
    write_indexed_png(out, path)


def write_indexed_png(surface, path, levels=32):
    """Saves a cairo picture as a PNG of a small palette (the ramp, greys for the text, the cut-off's
    green): a tenth of the bytes of a true-colour one, for pictures kept in the repository."""
    import struct
    import zlib
    w, h = surface.get_width(), surface.get_height()
    buf = np.frombuffer(surface.get_data(), np.uint8).reshape(h, surface.get_stride() // 4, 4)[:, :w]
    rgb = buf[..., 2::-1].astype(float) / 255  # B, G, R, A in memory
    pal = np.concatenate([_colour(np.linspace(0, 1, levels)), np.linspace(0, 1, 16)[:, None].repeat(3, 1),
                          [[0.3, 1.0, 0.3]]])
    idx = np.zeros((h, w), np.uint8)
    best = np.full((h, w), np.inf)
    for i, c in enumerate(pal):
        d = np.sum((rgb - c) ** 2, axis=-1)
        better = d < best
        idx[better], best[better] = i, d[better]
    raw = b"".join(b"\0" + row.tobytes() for row in idx)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0))
    png += chunk(b"PLTE", (np.round(pal * 255).astype(np.uint8)).tobytes())
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def fmt(v, pattern="{:.1f}"):
    return pattern.format(v) if v is not None else ""


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    assets, docs = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "..", "docs")
    ctx = Context(os.path.abspath(assets))
    sounds = C.decode_all(ctx)
    figures = C.check_files(ctx, sounds)
    mix = C.worst_mix(sounds)
    os.makedirs(os.path.join(docs, "sound"), exist_ok=True)
    music = sorted(n for n in figures if figures[n]["role"] == "music")
    effects = sorted(n for n in figures if figures[n]["role"] != "music")
    music_lufs = float(np.mean([figures[n]["loudness"] for n in music])) if music else 0.0
    music_bytes = sum(sounds[n][2] for n in music)
    all_bytes = sum(v[2] for v in sounds.values())
    lines = [
        "# Sound: levels, headroom and what the checker proves",
        "",
        "Every sound is made by `tools/art/sound.py` (numpy synthesis, oggenc) and measured again, decoded",
        "with the reference Vorbis decoder, by the content checker's `sound` pass (`tools/check/sound.py`),",
        "which fails the build like the other passes. This page is written by",
        f"`tools/sound_report.py build/assets docs` from the shipped set ({datetime.date.today().isoformat()}).",
        "",
        "## How loud each kind of sound is",
        "",
        "Loudness is ITU-R BS.1770 (K-weighted, LUFS): integrated (gated) for music, the loudest 100 ms",
        "window for effects, so that a short effect is measured while it sounds. Every file's true peak",
        f"(4x oversampled) stays at or under {L.TRUE_PEAK_MAX:.0f} dBTP. The generator sets each file to its role's",
        "target through a look-ahead limiter and a soft clip under the role's peak ceiling; the checker",
        "accepts the range.",
        "",
        "| role | measured as | target | accepted | what it is |",
        "|---|---|---|---|---|",
    ]
    for role, r in L.ROLES.items():
        lines.append(f"| {role} | {r['measure']} | {r['target']:.1f} LUFS | {r['lo']:.1f} to {r['hi']:.1f} | "
                     f"{r['note']} |")
    lines += [
        "",
        "Music sits at -17 LUFS integrated and the big moments at -17 LUFS (loudest 100 ms): one level,",
        "1 LU under the usual -16 for phone games, because the checker sums the heaviest battle moment",
        "at unity gain and allows no clipped sample (see below); the engine's mixer adds its own master",
        "gain and limiter on top. Ticks (hits, gems) are 4 to 8 LU under the music on purpose: many play",
        "a second. Every other effect is within 6 LU of the music.",
        "",
        "## Effects",
        "",
        "LU to music: the effect's loudness less the music's mean integrated loudness "
        f"({music_lufs:.1f} LUFS). Phone: LU lost through a 300 Hz high-pass (a phone speaker plays",
        "little under 300 Hz); the booms keep a mid-range body (noise bursts 300 Hz to 2.5 kHz, a crack, a",
        "driven low thump whose harmonics a small speaker plays). Above cut-off: energy above the set's",
        f"cut-off (0.43 x the sample rate) against all of it (the checker allows {L.ABOVE_CUTOFF_MAX:.0f} dB at most).",
        "Effects are 44.1 kHz mono.",
        "",
        "| file | role | length | loudness (LUFS) | LU to music | true peak (dBTP) | DC | lead (ms) | phone (LU) | "
        "above cut-off (dB) |",
        "|---|---|---|---|---|---|---|---|---|---|",
    ]
    for n in effects:
        m = figures[n]
        lines.append(f"| {n}.ogg | {m['role']} | {m['seconds']:.2f} s | {m['loudness']:.1f} | "
                     f"{m['loudness'] - music_lufs:+.1f} | {m['true_peak']:.1f} | {m['dc']:.4f} | "
                     f"{1000 * m['lead']:.1f} | {m['phone']:.1f} | {m['above_cutoff']:.0f} |")
    lines += [
        "",
        "## Music",
        "",
        "Each loop is at least 30 s: a first theme and its answer (A, A'), a second theme on other chords",
        "with its own motif, bass figure, arpeggio and open hats (B, B'), and on longer loops a breakdown",
        "(C). Halves: the correlation of the loop's first half with its second (1.0 would be the same",
        "music twice). Seam: the step from the last sample to the first against the track's largest",
        "steps (under 1.0: no click). Music is 22.05 kHz mono, Vorbis quality 3; effects quality 6.",
        "",
        "| file | length | loudness (LUFS) | true peak (dBTP) | halves | seam | phone (LU) | above cut-off (dB) | size |",
        "|---|---|---|---|---|---|---|---|---|",
    ]
    for n in music:
        m = figures[n]
        lines.append(f"| {n}.ogg | {m['seconds']:.1f} s | {m['loudness']:.1f} | {m['true_peak']:.1f} | "
                     f"{m['halves']:.2f} | {m['seam']:.2f} | {m['phone']:.1f} | {m['above_cutoff']:.0f} | "
                     f"{sounds[n][2] / 1024:.0f} KB |")
    lines += [
        "",
        f"All music: {music_bytes / 1048576:.2f} MB (the checker's limit is {L.MUSIC_BYTES_MAX / 1048576:.0f} MB); "
        f"the whole sound set: {all_bytes / 1048576:.2f} MB.",
        "",
        "## The worst battle moment, summed at unity gain",
        "",
        "The checker lays each of two moments over the loudest second of every battle and boss track and",
        "adds them at unity gain, as if there were no master gain and no limiter. The game starts one",
        f"effect again only {C.GAP} frames after its last start (`GMusicManager::kEffectGapFrames`; the button",
        "sound is exempt) and a plane's hit tick at most every 4 frames (`GEnemyPlane::kHurtSoundGapFrames`).",
        "",
        "- bomb: the bomb, its blast 0.3 s later finishing the boss (boss death) and the enemies on screen",
        "  (one enemy death: they die on one frame), an energy charge taking a hit, hit ticks up to the",
        "  blast, then a gem every allowed frame for two seconds;",
        "- eruption: the eruption, a power-up, a formation shot down one kill every allowed frame, hit",
        "  ticks and gems.",
        "",
        "| track | worst moment | peak of the sum (dBFS) | clipped samples |",
        "|---|---|---|---|",
    ]
    for n, (clipped, peak, moment) in sorted(mix.items()):
        lines.append(f"| {n}.ogg | {moment} | {peak:+.2f} | {clipped} |")
    lines += [
        "",
        "## Spectrograms",
        "",
        "90 dB of range under each track's loudest bin; the dashed green line is the set's cut-off. The",
        "oscillators are band-limited (one period built additively from the partials under the cut-off,",
        "no constant term), so no partial folds back from above the Nyquist frequency.",
        "",
    ]
    for n in music:
        x, rate, _ = sounds[n]
        spectrogram_png(x, rate, f"{n}.ogg  ({len(x) / rate:.1f} s, {rate} Hz)", os.path.join(docs, "sound",
                                                                                             n + ".png"))
        lines.append(f"![{n}](sound/{n}.png)")
        lines.append("")
    with open(os.path.join(docs, "sound.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines).rstrip() + "\n")
    for p in ctx.problems:
        print(p)
    return 1 if ctx.problems else 0


if __name__ == "__main__":
    sys.exit(main())
