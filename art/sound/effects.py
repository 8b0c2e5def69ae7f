"""Recipes of the effects: each function builds one sound from layers, in the
order a listener hears them, and returns a stereo signal. Levels are set where
the files are written (make_sounds.py).

Sections: the sniper rifle · enemy guns · rockets and explosions · impacts ·
the rifle's mechanism · interface
"""
import numpy as np

from synth import (RATE, add, adsr, bandpass, convolve, crackle, decay, echoes, highpass, impulse_response, lowpass, mix,
                   moving_filter, noise, pad, partials, punch, saturate, seconds, sine_sweep, stereo, times,
                   trim_silence, widen)

# ---- the sniper rifle


def _sniper_dry(seed):
    """The shot at the rifle: supersonic crack, muzzle blast, the body's boom."""
    # The crack: a 1.5 ms N-wave and a bright burst over it.
    n_wave = np.concatenate([np.linspace(1, -1, seconds(0.0015)), np.zeros(seconds(0.01))])
    crack = add(highpass(noise(0.03, seed) * decay(0.03, 0.004), 2500) * 1.6, highpass(n_wave, 800) * 0.9)
    # The muzzle blast: a wide band of noise, gone within 60 ms, slightly driven.
    blast = saturate(bandpass(noise(0.25, seed + 1), 700, 3.0) * decay(0.25, 0.035) * 3, 2.5) * 0.9
    # The body: a falling sub thump felt more than heard.
    boom = sine_sweep(0.6, 130, 38, curve=5) * decay(0.6, 0.16, attack=0.002) * 1.1
    low_rumble = lowpass(noise(0.6, seed + 2), 220, order=3) * decay(0.6, 0.12) * 2.2
    return mix(widen(crack), widen(blast, 0.0003), stereo(boom), widen(low_rumble, 0.001))


def _rolling_thunder(duration, seed, start=0.12, tau=0.9):
    """Open ground sends a shot back as a long, low, uneven roll."""
    t = times(duration)
    swell = np.clip((t - start) / 0.25, 0, 1) * np.exp(-np.maximum(t - start, 0) / tau)
    # Uneven: slow random bumps as the sound comes back from hills at different distances.
    r = np.random.default_rng(seed)
    bumps = np.interp(t, np.linspace(0, duration, 24), r.uniform(0.4, 1.0, 24))
    sides = []
    for side in range(2):
        body = lowpass(noise(duration, seed + 10 + side), 380, order=3) + 0.25 * bandpass(noise(duration, seed + 20 + side), 1200, 1.5)
        sides.append(body * swell * bumps)
    return np.stack(sides, axis=1)


def sniper_shot(seed=100):
    """Open air: a hard crack and boom, then a two-second roll across the land."""
    dry = _sniper_dry(seed)
    air = impulse_response(2.6, decay_low=2.4, decay_high=0.7, seed=seed + 5, predelay=0.03, brightness=5000)
    tail = convolve(dry, air) * 0.3
    roll = _rolling_thunder(3.2, seed + 7, tau=1.0) * 1.3
    return trim_silence(punch(mix(dry, tail, roll), 3.0), floor_db=-60, keep=0.15)


def sniper_shot_town(seed=200):
    """Between buildings: the same shot with slap-back echoes off walls on either side."""
    dry = _sniper_dry(seed)
    walls = echoes(dry, [(0.085, 0.55, -0.7, 5000), (0.14, 0.5, 0.8, 4000), (0.23, 0.38, -0.4, 3000),
                         (0.31, 0.3, 0.6, 2500), (0.44, 0.22, -0.8, 2000), (0.62, 0.15, 0.3, 1600),
                         (0.85, 0.1, -0.2, 1200)])
    street = impulse_response(2.0, decay_low=1.6, decay_high=0.8, seed=seed + 5, predelay=0.02, brightness=6000)
    tail = convolve(walls, street) * 0.16
    return trim_silence(mix(walls, tail, _rolling_thunder(2.4, seed + 7, start=0.2, tau=0.6) * 0.25), floor_db=-60, keep=0.15)


# ---- enemy guns


def enemy_rifle(seed, body_hz=160, bark_hz=900, snap=0.5, length=0.9, tail=0.45):
    """A rifle fired at the player from afar: less crack, more bark, a shorter tail.
    The engine muffles it further with distance."""
    crack = highpass(noise(0.02, seed) * decay(0.02, 0.003), 2000) * snap
    bark = saturate(bandpass(noise(0.2, seed + 1), bark_hz, 2.2) * decay(0.2, 0.03) * 3, 2) * 0.9
    thump = sine_sweep(0.3, body_hz, body_hz * 0.4, curve=5) * decay(0.3, 0.07, attack=0.002) * 0.7
    dry = mix(widen(crack), widen(bark, 0.0004), stereo(thump))
    air = impulse_response(length, decay_low=tail * 2, decay_high=tail * 0.7, seed=seed + 5, predelay=0.02, brightness=4500)
    return trim_silence(mix(dry, convolve(dry, air) * 0.2), floor_db=-55, keep=0.05)


ENEMY_GUNS = [  # gun ids 1..8, as art/weapons models them: (body Hz, bark Hz, crack, length s, tail s)
    (150, 850, 0.5, 0.9, 0.45),   # 1 assault rifle
    (120, 700, 0.45, 1.1, 0.55),  # 2 battle rifle, heavier
    (230, 1400, 0.4, 0.6, 0.3),   # 3 submachine gun, folded stock
    (90, 550, 0.5, 1.3, 0.65),    # 4 mounted gun on a tripod: the deepest
    (100, 500, 0.3, 1.2, 0.6),    # 5 shotgun: deep and wide, little crack
    (250, 1500, 0.4, 0.55, 0.28), # 6 submachine gun
    (140, 800, 0.5, 0.9, 0.45),   # 7 light machine gun
    (170, 1000, 0.75, 1.1, 0.55), # 8 sniper rifle: the sharpest crack
]


# ---- rockets and explosions


def rocket_launch(seed=300):
    """The launcher's pop and the motor's whoosh tearing away."""
    pop = saturate(lowpass(noise(0.2, seed), 900) * decay(0.2, 0.04) * 3, 2) * 0.8
    pop = mix(stereo(pop), stereo(sine_sweep(0.25, 110, 50) * decay(0.25, 0.06) * 0.6))
    length = 1.6
    motor = noise(length, seed + 1)
    # The flame roars then thins and fades as the rocket leaves: a band that rises and narrows.
    def band(f, t):
        centre = 700 + 1800 * min(t / length, 1)
        width = 2.5 - 1.2 * min(t / length, 1)
        return np.exp(-0.5 * (np.log2(np.maximum(f, 1) / centre) / (width / 2.355)) ** 2)
    whoosh = moving_filter(motor, band)
    t = times(length)
    whoosh *= np.clip(t / 0.05, 0, 1) * np.exp(-t / 0.5) * np.clip((length - t) / 0.5, 0, 1) * 1.4
    crackle_ = highpass(crackle(length, 180, seed + 2), 1500) * np.exp(-t / 0.4) * 0.8
    air = impulse_response(1.5, 1.6, 0.6, seed + 4, predelay=0.02)
    dry = mix(pop, widen(whoosh, 0.0006), widen(crackle_, 0.0003))
    return trim_silence(mix(dry, convolve(dry, air) * 0.18), floor_db=-55)


def explosion(seed, size=1.0, debris=1.0, length=3.2):
    """A blast: the sharp front, a roaring fireball whose highs close over a
    second, the sub drop, falling debris and the land's long rumble."""
    front = highpass(noise(0.04, seed) * decay(0.04, 0.006), 1200) * 1.2
    roar_len = 1.6 * size
    roar = noise(roar_len, seed + 1)
    roar = moving_filter(roar, lambda f, t: 1 / np.sqrt(1 + (f / (250 + 4000 * np.exp(-t / (0.25 * size)))) ** 4))
    tr = times(roar_len)
    roar = saturate(roar * np.clip(tr / 0.004, 0, 1) * np.exp(-tr / (0.35 * size)) * 4, 3) * 0.8
    sub = sine_sweep(1.2, 90, 28, curve=4) * decay(1.2, 0.35 * size, attack=0.003) * 1.2
    bits = highpass(crackle(1.8, 60 * debris, seed + 2, decay=0.006), 900) * np.exp(-times(1.8) / 0.7) * 0.9
    dry = mix(widen(front), widen(roar, 0.0008), stereo(sub), widen(bits, 0.0005))
    rumble = _rolling_thunder(length, seed + 3, start=0.15, tau=0.9 * size) * 0.6
    air = impulse_response(length, decay_low=2.8 * size, decay_high=0.8, seed=seed + 4, predelay=0.03, brightness=4000)
    return trim_silence(mix(dry, convolve(dry, air) * 0.2, rumble), floor_db=-60, keep=0.2)


# ---- impacts


def impact_flesh(seed):
    """A bullet into a body: a dull slap, a wet crack, a thud."""
    slap = lowpass(noise(0.05, seed) * decay(0.05, 0.008), 2500) * 1.0
    wet = bandpass(noise(0.12, seed + 1), 1100, 1.2) * decay(0.12, 0.025) * 0.8
    thud = sine_sweep(0.18, 140, 60) * decay(0.18, 0.04, attack=0.001) * 0.9
    dry = mix(widen(slap), widen(wet, 0.0005), stereo(thud))
    room = impulse_response(0.5, 0.4, 0.2, seed + 2, predelay=0.01)
    return trim_silence(mix(dry, convolve(dry, room) * 0.08), floor_db=-55)


def impact_metal(seed=400):
    """A ricochet off steel: a hard tick and a ringing plate with a whine."""
    tick = highpass(noise(0.01, seed) * decay(0.01, 0.0015), 3000) * 1.0
    ring = partials(0.9, [1180, 2930, 4310, 6120, 8450], [0.5, 0.35, 0.25, 0.18, 0.1], [0.35, 0.22, 0.15, 0.1, 0.06], seed)
    whine = np.sin(2 * np.pi * np.cumsum(np.linspace(3800, 2400, seconds(0.35))) / RATE) * decay(0.35, 0.1) * 0.18
    dry = mix(widen(tick), widen(ring * decay(0.9, 0.5), 0.0008), stereo(whine, 0.3))
    return trim_silence(mix(dry, convolve(dry, impulse_response(0.8, 0.7, 0.4, seed + 1)) * 0.1), floor_db=-55)


def impact_wood(seed=500):
    """A bullet into timber: a dry knock with splinters."""
    knock = partials(0.25, [310, 720, 1290, 2100], [0.7, 0.45, 0.3, 0.15], [0.05, 0.035, 0.02, 0.012], seed)
    hit = bandpass(noise(0.06, seed + 1), 1800, 2) * decay(0.06, 0.01) * 0.8
    splinters = highpass(crackle(0.25, 220, seed + 2, decay=0.0015), 2000) * np.exp(-times(0.25) / 0.06) * 0.6
    dry = mix(widen(knock * 1.2, 0.0004), widen(hit), widen(splinters, 0.0006))
    return trim_silence(mix(dry, convolve(dry, impulse_response(0.5, 0.4, 0.2, seed + 3)) * 0.08), floor_db=-55)


def impact_stone(seed=600):
    """A bullet into rock or concrete: a sharp crunch and grit falling."""
    crunch = bandpass(noise(0.08, seed), 2200, 2.5) * decay(0.08, 0.012) * 1.0
    grit = highpass(crackle(0.5, 300, seed + 1, decay=0.001), 2500) * np.exp(-times(0.5) / 0.12) * 0.5
    dust = bandpass(noise(0.5, seed + 2), 5000, 1.5) * decay(0.5, 0.1, attack=0.01) * 0.2
    thump = sine_sweep(0.1, 200, 90) * decay(0.1, 0.02) * 0.5
    dry = mix(widen(crunch), widen(grit, 0.0007), widen(dust, 0.0009), stereo(thump))
    return trim_silence(mix(dry, convolve(dry, impulse_response(0.6, 0.5, 0.25, seed + 3)) * 0.1), floor_db=-55)


def body_fall(seed=700):
    """An enemy dropping: cloth, the body's thud, the rifle clattering after."""
    cloth = bandpass(noise(0.35, seed), 2500, 2.5) * decay(0.35, 0.09, attack=0.05) * 0.35
    thud = mix(stereo(sine_sweep(0.3, 110, 45) * decay(0.3, 0.07) * 1.0),
               widen(lowpass(noise(0.3, seed + 1), 400) * decay(0.3, 0.05) * 1.6))
    # The rifle landing: a knock of wood and a short, damped rattle of steel.
    rattle = partials(0.3, [900, 2300, 3700], [0.4, 0.25, 0.15], [0.03, 0.02, 0.012], seed + 2)
    clatter = mix(impact_wood(seed + 3) * 0.5, widen(rattle * 0.5, 0.0004))
    out = np.zeros((seconds(1.2), 2))
    out[:len(cloth)] += stereo(cloth)
    at = seconds(0.12)
    out[at:at + len(thud)] += thud
    at = seconds(0.33)
    out[at:at + len(clatter)] += clatter[:len(out) - at]
    return trim_silence(out, floor_db=-55)


# ---- the rifle's mechanism


def _mech_click(seed, hz, weight=1.0, length=0.06):
    click = bandpass(noise(length, seed), hz, 1.5) * decay(length, 0.006) * weight
    ring = partials(length, [hz * 1.7, hz * 2.9, hz * 4.3], [0.2, 0.12, 0.08], [0.02, 0.012, 0.008], seed) * weight
    return click + ring


def _slide(seed, length, hz):
    s = bandpass(noise(length, seed), hz, 1.2)
    t = times(length)
    return s * np.sin(np.pi * t / length) ** 0.5 * 0.25


def bolt_cycle(seed=800):
    """Reloading the bolt-action: lift, draw back, push home, lock down."""
    events = [  # (time s, sound)
        (0.00, _mech_click(seed, 2400, 0.8)),          # handle lifts
        (0.10, _slide(seed + 1, 0.14, 3200)),          # bolt slides back
        (0.24, _mech_click(seed + 2, 1800, 1.0)),      # stop at the rear
        (0.42, _slide(seed + 3, 0.12, 2800)),          # slides forward
        (0.54, _mech_click(seed + 4, 1500, 1.0)),      # round chambered
        (0.66, _mech_click(seed + 5, 1200, 1.2, 0.08)),  # handle locks down
    ]
    out = np.zeros((seconds(0.9), 2))
    for at, s in events:
        i = seconds(at)
        out[i:i + len(s)] += widen(s, 0.0003)[:len(out) - i]
    room = impulse_response(0.4, 0.3, 0.15, seed + 9, predelay=0.005)
    return trim_silence(mix(out, convolve(out, room) * 0.06), floor_db=-55)


# ---- interface


def click(seed=900):
    """A soft, short tap: felt rather than heard."""
    tap = bandpass(noise(0.03, seed), 2600, 1.0) * decay(0.03, 0.003) * 0.8
    tone = np.sin(2 * np.pi * 1500 * times(0.03)) * decay(0.03, 0.008) * 0.35
    return trim_silence(widen(tap + tone, 0.0002), floor_db=-50, keep=0.005)


def coin_tick(seed=950):
    """One coin counted: a small bright bell."""
    bell = partials(0.18, [2637, 3951, 5274, 7902], [0.6, 0.3, 0.2, 0.08], [0.06, 0.04, 0.03, 0.015], seed)
    tick = highpass(noise(0.005, seed + 1) * decay(0.005, 0.001), 4000) * 0.3
    return trim_silence(widen(bell + pad(tick, len(bell)), 0.0004), floor_db=-50)


def refused():
    """A purchase the coins do not cover: two low, soft buzzes falling, "uh-uh"."""
    def buzz(duration, hz):
        t = times(duration)
        wave = np.sign(np.sin(2 * np.pi * hz * t)) * 0.5 + np.sin(2 * np.pi * hz * t) * 0.5
        return lowpass(wave, 1400) * adsr(duration, 0.006, 0.03)
    first, second = buzz(0.09, 196), buzz(0.12, 147)
    gap = np.zeros(seconds(0.04))
    return trim_silence(widen(np.concatenate([first, gap, second]), 0.0003), floor_db=-50)
