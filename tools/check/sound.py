"""Sound pass: every OGG in Music/ decoded with the reference Vorbis decoder (oggdec) and measured.

Per file: true peak, loudness within its role's range, DC, energy above the set's cut-off, leading
silence of effects; for music also the length, the seam of the loop, that the second half does not
repeat the first and the size of all music together. Then the worst moment of a battle is rendered: each battle and boss track with
the loudest effects that can start together, summed at unity gain (stricter than the mixer, which
also has a master gain and a limiter), and every sample at or past full scale is a problem.
"""
import io
import os
import subprocess
import wave

MIX_RATE = 44100
FRAME = 1.0 / 60
GAP = 3  # frames between two starts of one effect (GMusicManager::kEffectGapFrames)


def decode(path):
    """(samples as float in -1..1, sample rate) of an OGG file, or raises ValueError."""
    import numpy as np
    p = subprocess.run(["oggdec", "-Q", "-o", "-", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if p.returncode != 0 or not p.stdout:
        raise ValueError("oggdec: " + (p.stderr.decode(errors="replace").strip() or "no output"))
    with wave.open(io.BytesIO(p.stdout)) as w:
        rate, ch, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        data = w.readframes(w.getnframes())
    if width != 2:
        raise ValueError(f"oggdec gave {8 * width}-bit samples")
    x = np.frombuffer(data, "<i2").astype(float) / 32768.0
    if ch > 1:
        x = x.reshape(-1, ch).mean(axis=1)
    return x, rate


def decode_all(ctx):
    """{stem: (samples, rate, bytes)} of every Music/*.ogg, decoded once per context."""
    if getattr(ctx, "_sounds", None) is not None:
        return ctx._sounds
    from concurrent.futures import ThreadPoolExecutor
    d = ctx.path("Music")
    names = sorted(n for n in os.listdir(d) if n.endswith(".ogg")) if os.path.isdir(d) else []
    out = {}

    def one(n):
        try:
            x, rate = decode(os.path.join(d, n))
            return n, (x, rate, os.path.getsize(os.path.join(d, n))), None
        except (ValueError, OSError, wave.Error, EOFError) as e:
            return n, None, str(e)

    with ThreadPoolExecutor(max_workers=6) as ex:
        for n, got, err in ex.map(one, names):
            if got is None:
                ctx.report("A", f"Music/{n}", "", f"does not decode ({err})")
            else:
                out[n[:-4]] = got
    ctx._sounds = out
    return out


def measure(x, rate, role):
    """The figures the table of docs/sound.md shows for one file."""
    from art import loudness as L, synth
    m = dict(role=role, seconds=len(x) / rate, rate=rate, loudness=L.loudness(x, rate, role),
             true_peak=L.true_peak(x), dc=float(abs(x.mean())) if len(x) else 0.0,
             above_cutoff=L.band_above(x, rate, synth.cutoff(rate) * 1.02))
    if role == "music":
        m.update(seam=L.seam_jump(x), halves=L.half_correlation(x), phone=L.phone_loss(x, rate, role))
    else:
        m.update(lead=L.lead_silence(x, rate), phone=L.phone_loss(x, rate, role))
    return m


def synth_cutoff(rate):
    from art import synth
    return synth.cutoff(rate)


def check_files(ctx, sounds):
    from art import loudness as L
    figures = {}
    music_bytes = 0
    for name, (x, rate, size) in sorted(sounds.items()):
        rel = f"Music/{name}.ogg"
        role = L.role_of(name)
        if role is None:
            ctx.report("Q", rel, "", "no sound role (add it to ROLE_OF in tools/art/loudness.py)")
            continue
        if not len(x):
            ctx.report("A", rel, "", "no samples")
            continue
        m = figures[name] = measure(x, rate, role)
        r = L.ROLES[role]
        if m["true_peak"] > L.TRUE_PEAK_MAX:
            ctx.report("Q", rel, "", f"true peak {m['true_peak']:.1f} dBTP, over {L.TRUE_PEAK_MAX:.0f} dBTP")
        if not r["lo"] <= m["loudness"] <= r["hi"]:
            ctx.report("Q", rel, "", f"loudness {m['loudness']:.1f} LUFS ({r['measure']}), outside its role "
                       f"{role}: {r['lo']:.1f} to {r['hi']:.1f}")
        if m["above_cutoff"] > L.ABOVE_CUTOFF_MAX:
            ctx.report("Q", rel, "", f"{m['above_cutoff']:.0f} dB of its energy lies above the set's cut-off "
                       f"({synth_cutoff(rate) / 1000:.1f} kHz): folded or unfiltered partials")
        if m["dc"] > L.DC_MAX:
            ctx.report("Q", rel, "", f"DC offset {m['dc']:.4f}, over {L.DC_MAX}")
        if role == "music":
            music_bytes += size
            if m["seconds"] < L.MUSIC_MIN_SECONDS:
                ctx.report("Q", rel, "", f"loop of {m['seconds']:.1f} s, under {L.MUSIC_MIN_SECONDS:.0f} s")
            if m["seam"] > 1.0:
                ctx.report("Q", rel, "", f"the loop seam jumps {m['seam']:.1f}x the track's largest steps (a click)")
            if m["halves"] > L.HALF_CORRELATION_MAX:
                ctx.report("Q", rel, "", f"the second half repeats the first (correlation {m['halves']:.2f}, "
                           f"over {L.HALF_CORRELATION_MAX})")
        else:
            if m["lead"] > L.LEAD_SILENCE_MAX:
                ctx.report("Q", rel, "", f"{1000 * m['lead']:.0f} ms of silence before it sounds")
            if name in L.BOOMS and m["phone"] > L.PHONE_LOSS_MAX:
                ctx.report("Q", rel, "", f"loses {m['phone']:.1f} LU through a 300 Hz high-pass (a phone speaker "
                           f"plays little of it; most is under 300 Hz)")
    if music_bytes > L.MUSIC_BYTES_MAX:
        ctx.report("Q", "Music/", "", f"music takes {music_bytes / 1048576:.2f} MB, over "
                   f"{L.MUSIC_BYTES_MAX / 1048576:.0f} MB")
    return figures


# ---------------------------------------------------------------- the worst battle moment

def _at_rate(x, rate):
    from scipy import signal
    return x if rate == MIX_RATE else signal.resample_poly(x, MIX_RATE, rate)


def scenarios():
    """{name: [(effect stem, start in seconds)]}: the heaviest moments the game can make.

    The game starts one effect again only after GAP frames (GMusicManager), so kills, hit ticks and a
    rain of gems give at most one new start of each every GAP frames.
    """
    gap = GAP * FRAME
    gems = [("Eft_addItemGem", 0.5 + k * gap) for k in range(40)]
    # The bomb: its blast (0.3 s in) finishes the boss and every enemy on screen on one frame (nothing
    # is left to be hit after it); the bullets turn into gems that the plane collects.
    bomb = [("Eft_useItemBlast", 0.0), ("Eft_bossDie", 0.3), ("Eft_enemyDie", 0.3), ("Eft_energyBreach", 0.25)]
    bomb += [("Eft_enemyBeHurted", 0.3 + k * gap) for k in range(-20, 1)]
    # The eruption beam mows down a formation, one kill on each allowed frame, while a power-up lands
    # and the boss takes hits all the time.
    beam = [("Eft_selfEruption", 0.0), ("Eft_addItemBltUp", 0.1)] + [("Eft_enemyDie", 0.2 + k * gap) for k in range(8)]
    beam += [("Eft_enemyBeHurted", k * gap) for k in range(-20, 40)]
    return {"bomb": bomb + gems, "eruption": beam + gems}


def _render(fx, ev):
    """(the effects of one moment summed, seconds before 0 the timeline starts)."""
    import numpy as np
    ev = [(n, t) for n, t in ev if n in fx]
    t0 = -min(t for _, t in ev)
    n_mix = int((max(t + len(fx[n]) / MIX_RATE for n, t in ev) + t0) * MIX_RATE) + 1
    out = np.zeros(n_mix)
    for n, t in ev:
        a = int(round((t + t0) * MIX_RATE))
        k = min(len(fx[n]), n_mix - a)
        out[a:a + k] += fx[n][:k]
    return out, t0


def worst_mix(sounds):
    """{track: (clipped samples, peak of the sum in dBFS, the moment)} for every battle and boss track,
    the worst of the moments of scenarios() laid over the loudest second of the track."""
    import numpy as np
    fx = {n: _at_rate(x, r) for n, (x, r, _) in sounds.items() if n.startswith("Eft_")}
    moments = {k: _render(fx, ev) for k, ev in scenarios().items() if any(n in fx for n, _ in ev)}
    out = {}
    for name, (x, r, _) in sorted(sounds.items()):
        if not (name.startswith("Music_battle") or name.startswith("Music_boss")):
            continue
        m = _at_rate(x, r)
        win = MIX_RATE
        c = np.concatenate([[0.0], np.cumsum(np.concatenate([m, m[:win]]) ** 2)])
        start = int(np.argmax(c[win:len(m) + win] - c[:len(m)]))
        worst = (0, -120.0, "")
        for key, (effects, t0) in sorted(moments.items()):
            idx = (start - int(t0 * MIX_RATE) + np.arange(len(effects))) % len(m)  # the track loops
            total = m[idx] + effects
            got = (int(np.count_nonzero(np.abs(total) >= 32767 / 32768)),
                   float(20 * np.log10(max(1e-9, np.max(np.abs(total))))), key)
            worst = max(worst, got)
        out[name] = worst
    return out


def check_sound(ctx):
    """Sound: levels by role, true peak, DC, lead silence, loop seams, music size, the worst battle mix."""
    try:
        import numpy  # noqa: F401
        import scipy  # noqa: F401
    except ImportError:
        ctx.report("A", "Music/", "", "the sound pass needs python3-numpy and python3-scipy (scripts/setup.sh)")
        return
    sounds = decode_all(ctx)
    ctx.sound_figures = check_files(ctx, sounds)
    ctx.sound_mix = worst_mix(sounds)
    for name, (clipped, peak, moment) in ctx.sound_mix.items():
        if clipped:
            ctx.report("Q", f"Music/{name}.ogg", f"worst battle mix ({moment})",
                       f"{clipped} clipped samples (peak {peak:+.1f} dBFS) with the loudest effects at unity gain")
