"""The sound toolkit of art/sound: noise, envelopes, filters, reverb and the
file writers. Every signal is a numpy float64 array, mono (n,) or stereo
(n, 2), at RATE frames per second; every random draw comes from a generator
with a fixed seed, so each run writes the same bytes.

Sections: signals · envelopes · filters · space · mixing · files
"""
import json
import os
import subprocess
import wave

import numpy as np

RATE = 44100
PEAK_LIMIT_DB = -1.0  # no file may peak above this (checked by the engine's tests)


def seconds(n):
    return int(round(n * RATE))


def times(duration):
    return np.arange(seconds(duration)) / RATE


def rng(seed):
    return np.random.default_rng(seed)


# ---- signals


def noise(duration, seed):
    """White noise in [-1, 1]."""
    return rng(seed).uniform(-1, 1, seconds(duration))


def sine_sweep(duration, start_hz, end_hz, curve=4.0):
    """A sine whose pitch falls (or rises) from start_hz to end_hz, fast at first."""
    t = times(duration)
    k = np.exp(-curve * t / max(duration, 1e-9))
    k = (k - k[-1]) / (1 - k[-1]) if len(k) > 1 else k
    freq = end_hz + (start_hz - end_hz) * k
    return np.sin(2 * np.pi * np.cumsum(freq) / RATE)


def partials(duration, freqs, amps, decays, seed=0):
    """Struck-metal and wood tones: inharmonic sines, each with its own decay (s)."""
    t = times(duration)
    phases = rng(seed).uniform(0, 2 * np.pi, len(freqs))
    out = np.zeros_like(t)
    for f, a, d, p in zip(freqs, amps, decays, phases):
        if f < RATE / 2:
            out += a * np.sin(2 * np.pi * f * t + p) * np.exp(-t / d)
    return out


def crackle(duration, per_second, seed, decay=0.004):
    """Sparse random clicks: debris, gravel, fire."""
    r = rng(seed)
    n = seconds(duration)
    out = np.zeros(n)
    count = int(per_second * duration)
    at = r.integers(0, n, count)
    out[at] = r.uniform(-1, 1, count) * r.uniform(0.2, 1, count)
    grain = np.exp(-np.arange(seconds(decay * 6)) / (decay * RATE))
    return np.convolve(out, grain)[:n]


# ---- envelopes


def decay(duration, tau, attack=0.0005):
    """Fast attack, exponential fall with time constant tau seconds."""
    t = times(duration)
    env = np.exp(-t / tau)
    if attack > 0:
        env *= np.clip(t / attack, 0, 1)
    # To zero at the very end, so a cut layer does not click.
    taper = min(0.02, duration * 0.25)
    return env * np.clip((duration - t) / taper, 0, 1)


def adsr(duration, attack, release, sustain_tau=None):
    """A note's shape: linear attack, optional slow fall, raised-cosine release to zero."""
    t = times(duration)
    env = np.clip(t / max(attack, 1e-4), 0, 1)
    if sustain_tau:
        env = env * np.exp(-np.maximum(t - attack, 0) / sustain_tau)
    tail = np.clip((duration - t) / max(release, 1e-4), 0, 1)
    return env * (0.5 - 0.5 * np.cos(np.pi * tail))


def fade(x, fade_in=0.0, fade_out=0.0):
    n = len(x)
    env = np.ones(n)
    a, b = min(seconds(fade_in), n), min(seconds(fade_out), n)
    if a:
        env[:a] = np.linspace(0, 1, a)
    if b:
        env[n - b:] *= np.linspace(1, 0, b)
    return x * (env[:, None] if x.ndim == 2 else env)


# ---- filters (in the frequency domain: exact, and fast on whole sounds)


def _apply(x, gain_of_freq):
    n = len(x)
    size = 1 << int(np.ceil(np.log2(max(n, 2) * 2)))
    freqs = np.fft.rfftfreq(size, 1 / RATE)
    g = gain_of_freq(freqs)
    if x.ndim == 2:
        return np.stack([_apply(x[:, c], gain_of_freq) for c in range(x.shape[1])], axis=1)
    return np.fft.irfft(np.fft.rfft(x, size) * g, size)[:n]


def lowpass(x, hz, order=2):
    return _apply(x, lambda f: 1 / np.sqrt(1 + (f / hz) ** (2 * order)))


def highpass(x, hz, order=2):
    return _apply(x, lambda f: 1 / np.sqrt(1 + (hz / np.maximum(f, 1e-3)) ** (2 * order)))


def bandpass(x, hz, octaves=1.0):
    """A bell around hz, `octaves` wide at half gain."""
    sigma = octaves / 2.355
    return _apply(x, lambda f: np.exp(-0.5 * (np.log2(np.maximum(f, 1) / hz) / sigma) ** 2))


def tilt(x, db_per_octave, pivot=1000):
    """Brighter (positive) or darker (negative) around the pivot."""
    return _apply(x, lambda f: (np.maximum(f, 20) / pivot) ** (db_per_octave / 6.02))


def moving_filter(x, gain_at, frame=2048):
    """A filter that changes over time: gain_at(freqs, t) is the gain curve at
    time t seconds. Short-time spectra under half-overlapping square-root Hann
    windows, whose products sum to exactly one."""
    hop = frame // 2
    n = len(x)
    padded = np.concatenate([np.zeros(hop), x, np.zeros(frame + hop)])
    out = np.zeros_like(padded)
    window = np.sqrt(0.5 - 0.5 * np.cos(2 * np.pi * np.arange(frame) / frame))
    freqs = np.fft.rfftfreq(frame, 1 / RATE)
    for start in range(0, len(padded) - frame, hop):
        t = (start - hop + frame / 2) / RATE
        spectrum = np.fft.rfft(padded[start:start + frame] * window)
        out[start:start + frame] += np.fft.irfft(spectrum * gain_at(freqs, t), frame) * window
    return out[hop:hop + n]


def saturate(x, drive):
    """Soft clipping: tanh, full scale staying full scale."""
    return np.tanh(x * drive) / np.tanh(drive)


def punch(x, drive):
    """Loudness for a shot or a blast: the peak squashed into the body, so
    everything after the first milliseconds comes up by about `drive`."""
    return saturate(x / np.max(np.abs(x)), drive)


# ---- space


def stereo(x, pan=0.0):
    """A mono signal placed left (-1) to right (+1), centre at full level on both sides."""
    left = min(1.0, 1 - pan)
    right = min(1.0, 1 + pan)
    return np.stack([x * left, x * right], axis=1)


def widen(x, seconds_apart=0.0007):
    """A little width for a mono source: the right side a hair late."""
    d = seconds(seconds_apart)
    right = np.concatenate([np.zeros(d), x[:len(x) - d]])
    return np.stack([x, right], axis=1)


def impulse_response(duration, decay_low, decay_high, seed, predelay=0.0, brightness=6000):
    """A stereo reverb tail: decorrelated noise per side whose lows ring for
    decay_low seconds (time to fall 60 dB) and highs for decay_high."""
    out = []
    for side in range(2):
        n = noise(duration, seed + side)
        low = lowpass(n, 900) * np.exp(-times(duration) * 6.91 / decay_low)
        high = highpass(n, 900) * np.exp(-times(duration) * 6.91 / decay_high)
        out.append(lowpass(low + high, brightness))
    ir = np.stack(out, axis=1)
    ir = fade(ir, fade_in=0.004)
    if predelay > 0:
        ir = np.concatenate([np.zeros((seconds(predelay), 2)), ir])
    return ir / np.sqrt(np.sum(ir ** 2) / 2)


def convolve(x, ir, wrap=False):
    """x (mono or stereo) through a stereo impulse response. With wrap the tail
    folds back onto the start: a loop stays seamless."""
    if x.ndim == 1:
        x = np.stack([x, x], axis=1)
    n = len(x)
    total = n if wrap else n + len(ir) - 1
    size = 1 << int(np.ceil(np.log2(n + len(ir))))
    out = np.zeros((size, 2))
    for c in range(2):
        out[:, c] = np.fft.irfft(np.fft.rfft(x[:, c], size) * np.fft.rfft(ir[:, c], size), size)
    if not wrap:
        return out[:total]
    folded = out[:n].copy()
    rest = out[n:n + len(ir)]
    for start in range(0, len(rest), n):
        part = rest[start:start + n]
        folded[:len(part)] += part
    return folded


def echoes(x, taps):
    """Discrete reflections: taps = [(delay s, gain, pan, lowpass Hz), ...]."""
    if x.ndim == 1:
        x = stereo(x)
    length = len(x) + seconds(max(t[0] for t in taps)) + 1
    out = pad(x, length)
    for delay, gain, pan, hz in taps:
        mono = lowpass(x.mean(axis=1), hz) * gain
        d = seconds(delay)
        out[d:d + len(x)] += stereo(mono, pan)
    return out


# ---- mixing


def pad(x, n):
    """x cut or extended with silence to n frames."""
    shape = (n,) + x.shape[1:]
    out = np.zeros(shape)
    m = min(n, len(x))
    out[:m] = x[:m]
    return out


def add(*parts):
    """Sum of mono signals of any lengths, starting together."""
    out = np.zeros(max(len(p) for p in parts))
    for p in parts:
        out[:len(p)] += p
    return out


def mix(*parts):
    """Sum of signals of any lengths (mono parts go to both sides), starting together."""
    n = max(len(p) for p in parts)
    out = np.zeros((n, 2))
    for p in parts:
        if p.ndim == 1:
            p = stereo(p)
        out[:len(p)] += p
    return out


def place(x, at, into):
    """Adds x into the stereo buffer `into` from `at` seconds, wrapping past the end (loops)."""
    if x.ndim == 1:
        x = stereo(x)
    start = seconds(at) % len(into)
    n = len(into)
    done = 0
    while done < len(x):
        take = min(len(x) - done, n - start)
        into[start:start + take] += x[done:done + take]
        done += take
        start = 0
    return into


def seamless(x, crossfade=1.0):
    """A loop of len(x) - crossfade: the end fades into the start (equal power,
    for noise-like sound), so filtered noise has no click at the seam."""
    c = seconds(crossfade)
    ramp = np.linspace(0, 1, c)[:, None] if x.ndim == 2 else np.linspace(0, 1, c)
    out = x[:len(x) - c].copy()
    out[:c] = x[:c] * np.sqrt(ramp) + x[len(x) - c:] * np.sqrt(1 - ramp)
    return out


def normalise(x, peak_db):
    peak = np.max(np.abs(x))
    return x if peak == 0 else x * (10 ** (peak_db / 20) / peak)


def trim_silence(x, floor_db=-70, keep=0.02):
    """Drops the inaudible end of a one-shot."""
    level = np.max(np.abs(x), axis=1) if x.ndim == 2 else np.abs(x)
    loud = np.nonzero(level > 10 ** (floor_db / 20) * np.max(level))[0]
    end = min(len(x), (loud[-1] if len(loud) else 0) + seconds(keep))
    return fade(x[:end], fade_out=min(keep, end / RATE))


# ---- files


def pcm16(x):
    if x.ndim == 1:
        x = stereo(x)
    peak = np.max(np.abs(x))
    assert peak <= 10 ** (PEAK_LIMIT_DB / 20) + 1e-9, f"peak {20 * np.log10(peak):.2f} dBFS is above {PEAK_LIMIT_DB} dBFS"
    return np.round(np.clip(x, -1, 1) * 32767).astype("<i2")


def write_wav(path, x):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm16(x).tobytes())


def write_ogg(path, x, quality=4):
    """Ogg Vorbis through sox; -R keeps the stream's serial number and so the bytes fixed."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temp = path + ".tmp.wav"
    write_wav(temp, x)
    try:
        subprocess.run(["sox", "-R", "-q", temp, "-C", str(quality), path], check=True)
    finally:
        os.remove(temp)


def decoded_peak_db(path):
    """The peak of a file as a decoder plays it back (sox reads WAV and Vorbis alike)."""
    out = subprocess.run(["sox", path, "-n", "stat"], check=True, capture_output=True, text=True).stderr
    values = {l.split(":")[0].strip(): l.split(":")[1].strip() for l in out.splitlines() if ":" in l}
    peak = max(abs(float(values["Maximum amplitude"])), abs(float(values["Minimum amplitude"])))
    return 20 * np.log10(peak) if peak > 0 else -np.inf


def write_ogg_at_most(path, x, peak_db, quality):
    """Vorbis rings past a sharp attack, so a gunshot normalised to peak_db can
    decode a decibel louder. Encodes, measures the decoded peak, and lowers the
    whole sound by any excess until it decodes at or below PEAK_LIMIT_DB."""
    x = normalise(x, peak_db)
    for _ in range(8):
        write_ogg(path, x, quality)
        over = decoded_peak_db(path) - (PEAK_LIMIT_DB - 0.05)
        if over <= 0:
            return x
        x = x * 10 ** (-(over + 0.05) / 20)
    raise RuntimeError(f"{path}: still above {PEAK_LIMIT_DB} dBFS once decoded")


def write_clip_json(path, file_under_content):
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"kind": "AudioClip", "file": file_under_content}, f, indent=2)
        f.write("\n")
