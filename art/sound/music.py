"""The six music loops: three calm ones for the menus and three driving ones
for the play area. Each is a few bars of a chord progression played by a pad,
a bass, a plucked arpeggio or a melody and drums, rendered into a buffer of
exactly the loop's length (notes and reverb that run past the end wrap onto
the start, so the loop has no seam).

Sections: pitches · instruments · drums · arrangement · the tracks
"""
import numpy as np

from synth import (RATE, add, bandpass, convolve, decay, highpass, impulse_response, lowpass, noise, place, saturate,
                   seconds, sine_sweep, stereo, times, widen)

# ---- pitches

NOTE = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7, "G#": 8,
        "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}


def hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def chord(name, octave=3):
    """'Am', 'F', 'Bb', 'Dsus' as midi notes from the root in `octave`."""
    root = name[:2] if len(name) > 1 and name[1] in "#b" else name[:1]
    kind = name[len(root):]
    base = 12 * (octave + 1) + NOTE[root]
    shape = {"": [0, 4, 7], "m": [0, 3, 7], "sus": [0, 5, 7], "m7": [0, 3, 7, 10], "7": [0, 4, 7, 10]}[kind]
    return [base + s for s in shape]


# ---- instruments (mono, one note each)


def _harmonic_tone(freq, duration, brightness, detune_cents=0.0, phase=0.0):
    """A band-limited saw-like tone: harmonics 1/k, rolled off above `brightness` Hz."""
    t = times(duration)
    f = freq * 2 ** (detune_cents / 1200)
    out = np.zeros_like(t)
    k = 1
    while f * k < min(brightness * 3, RATE / 2 - 1000):
        out += np.sin(2 * np.pi * f * k * t + phase * k) / k / (1 + (f * k / brightness) ** 2)
        k += 1
    return out


def _shape(duration, attack, release):
    t = times(duration)
    env = np.clip(t / attack, 0, 1)
    return env * np.clip((duration - t) / release, 0, 1) ** 1.5


def pad(freq, duration, brightness=1800):
    """Three detuned voices, slow to swell and to fade."""
    voices = sum(_harmonic_tone(freq, duration, brightness, c, p) for c, p in ((-7, 0.0), (0, 1.3), (7, 2.1)))
    return voices * _shape(duration, min(0.4, duration / 3), min(0.6, duration / 2)) * 0.2


def pluck(freq, duration=0.6, tone=1.0):
    """A plucked string: the higher harmonics die first."""
    t = times(duration)
    out = np.zeros_like(t)
    for k in range(1, 14):
        if freq * k > 12000:
            break
        out += np.sin(2 * np.pi * freq * k * t) / k ** (1.3 - 0.3 * tone) * np.exp(-t * (3 + 2.2 * k))
    return out * _shape(duration, 0.002, 0.05) * 0.5


def bell(freq, duration=1.2):
    """A soft electric-piano bell for melodies: a little FM at the strike."""
    t = times(duration)
    index = 1.6 * np.exp(-t / 0.25)
    out = np.sin(2 * np.pi * freq * t + index * np.sin(2 * np.pi * freq * 2 * t))
    out += 0.15 * np.sin(2 * np.pi * freq * 4.01 * t) * np.exp(-t / 0.15)
    return out * np.exp(-t / 0.9) * _shape(duration, 0.004, 0.2) * 0.45


def bass(freq, duration, grit=0.3):
    """Round low notes with a touch of growl."""
    t = times(duration)
    body = np.sin(2 * np.pi * freq * t) + 0.35 * np.sin(2 * np.pi * 2 * freq * t)
    growl = lowpass(_harmonic_tone(freq, duration, 700), 900) * grit
    return saturate((body + growl) * 0.6, 1.5) * _shape(duration, 0.006, min(0.08, duration / 3)) * 0.6


def strings(freq, duration):
    """Staccato ensemble for the play-area ostinatos."""
    voices = sum(_harmonic_tone(freq, duration, 3000, c, p) for c, p in ((-10, 0.0), (3, 0.8), (11, 1.9)))
    return voices * _shape(duration, 0.015, min(0.1, duration / 2)) * 0.16


# ---- drums (mono)


def kick(seed=0, weight=1.0):
    body = sine_sweep(0.45, 160, 44, curve=7) * decay(0.45, 0.16 * weight, attack=0.001)
    click = highpass(noise(0.01, seed) * decay(0.01, 0.0015), 2500) * 0.25
    return saturate(np.concatenate([click, np.zeros(len(body) - len(click))]) + body, 1.6) * 0.9


def snare(seed=0):
    tone = sine_sweep(0.2, 240, 170) * decay(0.2, 0.05) * 0.5
    rattle = bandpass(noise(0.25, seed), 3500, 2.5) * decay(0.25, 0.07) * 0.9
    return add(tone, rattle)


def clap(seed=0):
    out = np.zeros(seconds(0.3))
    for i, at in enumerate((0.0, 0.011, 0.023)):
        burst = bandpass(noise(0.3, seed + i), 1500, 1.5) * decay(0.3, 0.012 if i < 2 else 0.08)
        s = seconds(at)
        out[s:] += burst[:len(out) - s]
    return out * 0.7


def hat(seed=0, open_=False):
    length = 0.35 if open_ else 0.06
    return highpass(noise(length, seed), 7000) * decay(length, 0.09 if open_ else 0.018) * 0.35


def tom(freq, seed=0):
    return (sine_sweep(0.5, freq * 1.6, freq, curve=6) * decay(0.5, 0.15) +
            lowpass(noise(0.5, seed), 1200) * decay(0.5, 0.03) * 0.3) * 0.8


def riser(duration, seed=0):
    """A noise swell into the loop's start."""
    t = times(duration)
    n = bandpass(noise(duration, seed), 3000, 3) * (t / duration) ** 2
    return n * 0.25


# ---- arrangement


class Track:
    """A loop of `bars` 4/4 bars at `bpm`, with a stereo buffer per group, mixed at the end."""

    def __init__(self, bpm, bars, seed):
        self.beat = 60.0 / bpm
        self.length = bars * 4 * self.beat
        self.n = seconds(self.length)
        self.seed = seed
        self.groups = {}

    def add(self, group, sound, beat, pan=0.0, gain=1.0, wide=False):
        buf = self.groups.setdefault(group, np.zeros((self.n, 2)))
        x = widen(sound * gain, 0.0006) if wide else stereo(sound * gain, pan)
        place(x, beat * self.beat, buf)

    def render(self, reverb_send, duck=0.0):
        """Groups summed, each with its share of one shared reverb; with duck the
        pads and strings dip under every kick, which makes the loop breathe."""
        room = impulse_response(2.4, 2.2, 1.0, self.seed + 99, predelay=0.02, brightness=7000)
        dry = np.zeros((self.n, 2))
        send = np.zeros((self.n, 2))
        kicks = self.groups.get("kick")
        envelope = 1.0
        if duck and kicks is not None:
            level = np.abs(kicks).max(axis=1)
            # A fast-attack, slow-release follower of the kick.
            follow = np.zeros(self.n)
            release = np.exp(-1 / (0.18 * RATE))
            acc = 0.0
            for i in range(0, self.n, 64):
                acc = max(level[i:i + 64].max(), acc * release ** 64)
                follow[i:i + 64] = acc
            envelope = (1 - duck * np.clip(follow / max(level.max(), 1e-9), 0, 1))[:, None]
        for group, buf in self.groups.items():
            if group in ("pad", "strings"):
                buf = buf * envelope
            dry += buf
            send += buf * reverb_send.get(group, 0.0)
        wet = convolve(send, room, wrap=True)
        out = dry + wet * 0.5
        return saturate(out / np.max(np.abs(out)) * 1.4, 1.4)


def _progression(track, chords, beats_per_chord, octave=3, brightness=1800, gain=1.0):
    for i, name in enumerate(chords):
        notes = chord(name, octave)
        for k, m in enumerate(notes):
            track.add("pad", pad(hz(m), beats_per_chord * track.beat + 0.3, brightness), i * beats_per_chord,
                      pan=(k - 1) * 0.35, gain=gain)


def _bass_line(track, chords, beats_per_chord, pattern, octave=2, gain=1.0, grit=0.3):
    """pattern: (beat within the chord, length in beats, interval above the root)."""
    for i, name in enumerate(chords):
        root = chord(name, octave)[0]
        for at, length, interval in pattern:
            track.add("bass", bass(hz(root + interval), length * track.beat * 0.95, grit), i * beats_per_chord + at, gain=gain)


def _arpeggio(track, chords, beats_per_chord, step, order, octave=4, gain=1.0, instrument=pluck):
    for i, name in enumerate(chords):
        notes = chord(name, octave)
        notes = notes + [notes[0] + 12, notes[1] + 12]
        count = int(beats_per_chord / step)
        for s in range(count):
            m = notes[order[s % len(order)] % len(notes)]
            track.add("arp", instrument(hz(m)), i * beats_per_chord + s * step, pan=0.5 * np.sin(s * 0.9), gain=gain)


def _melody(track, chords, beats_per_chord, rhythm, seed, octave=5, gain=1.0):
    """A simple tune that moves by small steps between the tones of each chord."""
    r = np.random.default_rng(seed)
    current = chord(chords[0], octave)[1]
    for i, name in enumerate(chords):
        tones = [m + 12 * o for m in chord(name, octave - 1) for o in (0, 1, 2)]
        at = 0.0
        for length in rhythm[i % len(rhythm)]:
            if length > 0:
                near = sorted(tones, key=lambda m: abs(m - current) + r.uniform(0, 2.5))
                current = near[0] if r.uniform() < 0.5 else near[1]
                current = min(max(current, 12 * (octave + 1) - 3), 12 * (octave + 2) + 2)
                track.add("lead", bell(hz(current), min(2.0, length * track.beat + 0.8)), i * beats_per_chord + at,
                          pan=0.15, gain=gain)
            at += abs(length)


def _drums(track, bars, kicks, snares, hats, hat_step, seed, fill=True, clap_=False, gain=1.0):
    for bar in range(bars):
        b = bar * 4
        for k in kicks:
            track.add("kick", kick(seed), b + k, gain=gain)
        for s in snares:
            track.add("snare", clap(seed) if clap_ else snare(seed + bar), b + s, gain=0.7 * gain)
        if hats:
            for h in np.arange(0, 4, hat_step):
                accent = 1.0 if h % 1 == 0 else 0.6
                track.add("hat", hat(seed + int(h * 8) + bar * 32), b + h, pan=0.3, gain=0.8 * accent * gain)
    if fill:
        last = (bars - 1) * 4
        for j, f in enumerate((196, 165, 131, 98)):
            track.add("tom", tom(f, seed + j), last + 2 + j * 0.5, pan=0.4 - 0.25 * j, gain=0.8 * gain)


# ---- the tracks

MENU = [  # (bpm, chords, seed)
    (84, ["Am", "F", "C", "G"], 11),
    (78, ["Dm", "Bb", "F", "C"], 12),
    (88, ["Em", "C", "G", "D"], 13),
]

PLAY = [  # (bpm, chords, seed)
    (118, ["Am", "Am", "F", "G"], 21),
    (124, ["Cm", "Ab", "Eb", "Bb"], 22),
    (112, ["Dm", "C", "Bb", "A"], 23),
]


def menu_track(index):
    """Calm and wide: pads, a slow arpeggio, a bell tune in the second half, soft half-time drums."""
    bpm, chords, seed = MENU[index]
    bars = 8
    t = Track(bpm, bars, seed)
    loop = chords * 2
    _progression(t, loop, 4, octave=3, brightness=1400)
    _bass_line(t, loop, 4, [(0, 2.5, 0), (2.5, 1.5, 7)], gain=0.8, grit=0.15)
    _arpeggio(t, loop, 4, 0.5, [0, 2, 4, 1, 3, 2, 4, 2], octave=4, gain=0.45)
    _melody(t, chords, 4, [[1.5, 0.5, 2], [1, 1, 2], [1.5, 0.5, 1, 1], [3, -1]], seed, octave=5, gain=0.5)
    # The tune plays over the second half only: move it there.
    t.groups["lead"] = np.roll(t.groups["lead"], seconds(len(chords) * 4 * t.beat), axis=0)
    _drums(t, bars, kicks=[0, 2.5], snares=[2], hats=True, hat_step=1.0, seed=seed, clap_=True, gain=0.6)
    return t.render({"pad": 0.6, "arp": 0.7, "lead": 0.8, "snare": 0.5, "tom": 0.4, "hat": 0.2, "bass": 0.05})


def play_track(index):
    """Driving: an eighth-note bass ostinato, staccato strings, full drums and a
    pumping pad. Tension, not melody: the player is aiming."""
    bpm, chords, seed = PLAY[index]
    bars = 12
    t = Track(bpm, bars, seed)
    loop = chords * 3
    _progression(t, loop, 4, octave=3, brightness=1100, gain=0.8)
    _bass_line(t, loop, 4, [(i * 0.5, 0.5, 12 if i in (3, 6) else 0) for i in range(8)], gain=0.9, grit=0.45)
    for i, name in enumerate(loop):
        notes = chord(name, 4)
        for s in range(8):
            if s in (0, 3, 6) or (i % 2 and s == 7):
                t.add("strings", strings(hz(notes[s % 3]), 0.22), i * 4 + s * 0.5, pan=-0.3, gain=0.8)
    _arpeggio(t, loop[len(chords):], 4, 0.25, [0, 1, 2, 3, 2, 1], octave=5, gain=0.22)
    t.groups["arp"] = np.roll(t.groups["arp"], seconds(len(chords) * 4 * t.beat), axis=0)
    _drums(t, bars, kicks=[0, 1.5, 2, 3.5] if index != 1 else [0, 1, 2, 3], snares=[1, 3], hats=True, hat_step=0.25,
           seed=seed, gain=0.85)
    t.add("fx", riser(4 * t.beat, seed), (bars - 1) * 4, gain=0.8, wide=True)
    return t.render({"pad": 0.5, "strings": 0.4, "arp": 0.5, "snare": 0.35, "tom": 0.4, "fx": 0.6, "hat": 0.1}, duck=0.45)
