"""Ambience loops, one per level theme: twenty seconds of the place, quiet
under the game, seamless at the loop point (events that run past the end
wrap onto the start, the slow modulations are whole cycles, and the last
second is cross-faded into the first: make_sounds calls loop()).

Sections: building blocks · the places
"""
import numpy as np

from synth import (RATE, add, bandpass, highpass, lowpass, moving_filter, noise, place, seamless, seconds, stereo,
                   times)

LENGTH = 21.0  # seconds rendered; the loop is one second shorter


def loop(place):
    """The place's sound as a seamless loop."""
    return seamless(place())


def _cycles(t, counts, seed):
    """A slow wobble in 0..1 made of whole cycles over the loop, so it wraps."""
    r = np.random.default_rng(seed)
    out = np.zeros_like(t)
    for c in counts:
        out += np.sin(2 * np.pi * c * t / LENGTH + r.uniform(0, 2 * np.pi))
    return 0.5 + 0.5 * out / len(counts)


def _loop_noise(seed):
    """Stereo noise of the loop's length, cross-faded around the seam."""
    n = seconds(LENGTH)
    overlap = seconds(1.0)
    sides = []
    for side in range(2):
        x = noise(LENGTH + 1.0, seed + side)
        head, tail = x[:overlap], x[n:n + overlap]
        ramp = np.linspace(0, 1, overlap)
        x = x[:n].copy()
        x[:overlap] = head * np.sqrt(ramp) + tail * np.sqrt(1 - ramp)
        sides.append(x)
    return sides


def wind(seed, centre=500, spread=1.2, gusts=(1, 2, 3, 5), strength=1.0):
    """Moving air: a band of noise whose pitch and loudness rise with each gust."""
    t = times(LENGTH)
    sides = []
    for i, x in enumerate(_loop_noise(seed)):
        g = _cycles(t, gusts, seed + 10 + i)
        level = 0.25 + 0.75 * g ** 1.5
        def band(f, at, g=g):
            gust = g[min(int(at * RATE), len(g) - 1)]
            c = centre * (0.7 + 0.8 * gust)
            return np.exp(-0.5 * (np.log2(np.maximum(f, 1) / c) / (spread / 2.355)) ** 2)
        sides.append(moving_filter(x, band, frame=4096) * level * strength)
    return np.stack(sides, axis=1)


def rumble(seed, hz=180, level=1.0):
    """Distant traffic or surf: low noise, slowly breathing."""
    t = times(LENGTH)
    sides = [lowpass(x, hz, order=3) * (0.6 + 0.4 * _cycles(t, (1, 3), seed + 5 + i)) * level
             for i, x in enumerate(_loop_noise(seed))]
    return np.stack(sides, axis=1)


def chirp(seed, base, length=0.12, sweep=1.4, vibrato=30):
    """One bird call: a quick sweep with a flutter; the seed shifts its pitch a little."""
    t = times(length)
    base *= np.random.default_rng(seed).uniform(0.9, 1.1)
    f = base * (1 + (sweep - 1) * np.sin(np.pi * t / length)) + vibrato * np.sin(2 * np.pi * 40 * t)
    return np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.sin(np.pi * t / length) ** 2


def scatter(buffer, seed, count, make, gain, pan_range=0.8):
    """Places `count` calls from make(seed) at random times and sides."""
    r = np.random.default_rng(seed)
    for k in range(count):
        place(stereo(make(seed + k) * gain * r.uniform(0.4, 1.0), r.uniform(-pan_range, pan_range)),
              r.uniform(0, LENGTH), buffer)
    return buffer


def empty():
    return np.zeros((seconds(LENGTH), 2))


# ---- the places


def desert():
    """Open sand: wind in gusts and a fine hiss of blown sand."""
    out = wind(3000, centre=450, spread=1.8, gusts=(1, 2, 3, 7)) * 1.0
    # Sand hisses only while a gust blows it along.
    t = times(LENGTH)
    sides = []
    for i, x in enumerate(_loop_noise(3010)):
        gust = _cycles(t, (2, 3, 5), 3020 + i) ** 3
        sides.append(lowpass(highpass(x, 3500), 9000) * gust * 0.06)
    return out + np.stack(sides, axis=1)


def city():
    """A town beyond the walls: traffic's rumble, a horn, a siren far off, pigeons."""
    out = rumble(3100, hz=220, level=1.4) + wind(3110, centre=900, spread=1.0, gusts=(1, 2), strength=0.3)
    def horn(seed):
        t = times(0.5)
        tone = sum(np.sin(2 * np.pi * f * t) / k for k, f in enumerate((370, 740, 1110), start=1))
        return lowpass(tone * np.clip(t / 0.02, 0, 1) * np.clip((0.5 - t) / 0.05, 0, 1), 1500) * 0.35
    scatter(out, 3120, 2, horn, 1.0)
    t = times(6.0)
    siren = np.sin(2 * np.pi * np.cumsum(700 + 180 * np.sin(2 * np.pi * 0.5 * t)) / RATE)
    siren *= np.sin(np.pi * t / 6.0) ** 2 * 0.12
    place(stereo(lowpass(siren, 2500), -0.6), 8.0, out)
    coo = lambda s: bandpass(chirp(s, 420, 0.35, 1.15, 12), 500, 1.5) * 0.2
    scatter(out, 3130, 5, coo, 1.0)
    return out


def harbour():
    """Water against the quay, gulls overhead, a ship's horn across the bay."""
    t = times(LENGTH)
    lap = []
    for i, x in enumerate(_loop_noise(3200)):
        swell = _cycles(t, (4, 6, 9), 3205 + i) ** 2
        lap.append(bandpass(x, 500, 2.0) * (0.2 + swell) * 0.8)
    out = np.stack(lap, axis=1) + rumble(3210, hz=120, level=0.8)
    gull = lambda s: bandpass(chirp(s, 1500, 0.45, 1.5, 60) + 0.4 * chirp(s, 3000, 0.45, 1.5, 120), 2000, 2.0) * 0.12
    scatter(out, 3220, 6, gull, 1.0)
    tt = times(3.0)
    horn = sum(np.sin(2 * np.pi * f * tt) / k for k, f in enumerate((110, 220, 330, 440), start=1))
    horn *= np.clip(tt / 0.3, 0, 1) * np.clip((3.0 - tt) / 0.8, 0, 1) * 0.3
    place(stereo(lowpass(horn, 700), 0.5), 12.0, out)
    return out


def snow():
    """Cold, muffled quiet: a thin high wind and its whistle round the rocks."""
    out = wind(3300, centre=900, spread=0.9, gusts=(1, 3, 4), strength=0.8)
    whistle = np.stack([bandpass(x, 1800, 0.15) * 2.5 for x in _loop_noise(3310)], axis=1)
    gust = wind(3320, centre=1800, spread=0.3, gusts=(1, 2, 5))
    return lowpass(out + whistle * 0.2 + gust * 0.8, 6000)


def jungle():
    """Thick green: insects in chorus, birds near and far, leaves stirring."""
    t = times(LENGTH)
    insects = []
    for i, x in enumerate(_loop_noise(3400)):
        pulse = 0.5 + 0.5 * np.sin(2 * np.pi * 25 * t + i)  # the cicadas' rasp: 500 whole cycles per loop
        swell = _cycles(t, (1, 2), 3405 + i)
        insects.append(bandpass(x, 5200, 0.25) * pulse * (0.3 + 0.7 * swell) * 0.9)
    out = np.stack(insects, axis=1)
    out += wind(3410, centre=1800, spread=1.5, gusts=(1, 3), strength=0.2)
    small = lambda s: chirp(s, 3200 + 400 * (s % 5), 0.08, 1.5, 80) * 0.12
    scatter(out, 3420, 40, small, 1.0)
    call = lambda s: add(chirp(s, 900, 0.3, 1.8, 20), 0.5 * chirp(s + 1, 1200, 0.25, 0.7, 20)) * 0.18
    scatter(out, 3430, 5, call, 1.0)
    return out
