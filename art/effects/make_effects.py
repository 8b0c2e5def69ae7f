# Effect sprite sheets and decals, drawn in numpy.
#   blender -b --factory-startup -t 1 --python-exit-code 1 --python art/effects/make_effects.py -- OUTDIR
# writes OUTDIR/textures/effects/*.png (4 x 4 frames of 128 px, read left to
# right, top to bottom, first frame = birth) and OUTDIR/textures/decals/*.png.
# Alpha is straight (not premultiplied) and the colour is kept meaningful
# where alpha is low, so premultiplying at load time gives clean edges; every
# frame fades to zero alpha before its border, so neighbours never bleed.
# art/README-world.md lists each file's layout and blending.
# Sections: frames · flash · smoke and dust · sparks · blood · fireball · decals · main
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path[:0] = [os.path.join(ROOT, "art", "lib")]

import numpy as np  # noqa: E402

import core  # noqa: E402
import textures as tx  # noqa: E402

FX = core.out_dir("textures", "effects")
DECALS = core.out_dir("textures", "decals")
C = tx.hexc
F = 128  # frame size

# ---------------------------------------------------------------- frames

def polar(n=F):
    X, Y = tx.pixel_coords(n, n)
    dx, dy = (X - n / 2) / (n / 2), (Y - n / 2) / (n / 2)
    return dx, dy, np.hypot(dx, dy), np.arctan2(dy, dx)


def frame(rgb, alpha):
    out = np.zeros(alpha.shape + (4,))
    out[..., :3] = rgb
    out[..., 3] = np.clip(alpha, 0, 1)
    # fade before the frame's border whatever the shape did
    _, _, r, _ = polar(alpha.shape[0])
    out[..., 3] *= 1 - tx.smoothstep(0.9, 0.99, np.maximum(np.abs(polar(alpha.shape[0])[0]), np.abs(polar(alpha.shape[0])[1])))
    return out


def ramp(t, stops):
    """Colour along a list of (position, colour) stops; t is an HxW map."""
    t = np.clip(t, 0, 1)
    out = np.zeros(t.shape + (3,))
    for (p0, c0), (p1, c1) in zip(stops[:-1], stops[1:]):
        m = (t >= p0) & (t <= p1)
        k = ((t - p0) / max(1e-6, p1 - p0))[..., None]
        out = np.where(m[..., None], c0 * (1 - k) + c1 * k, out)
    return out


# ---------------------------------------------------------------- flash

def muzzle_flash():
    """Four flash shapes (rows) x four frames (columns) of a one- or two-frame
    flash: a white-hot core, orange petals, fading fast. Additive blending."""
    frames = []
    dx, dy, r, a = polar()
    for v in range(4):
        petals = 4 + v % 2 * 1
        rot = v * 0.7
        for f in range(4):
            life = f / 3.0
            size = 0.55 + 0.35 * (1 - life) * (1 if f else 0.8)
            spike = 0.5 + 0.5 * np.cos((a + rot) * petals) ** 8
            jag = tx.noise_at(a * 3 + 10 * v, r * 4, 11 + v)
            reach = size * (0.35 + 0.65 * spike) * (0.8 + 0.4 * jag)
            body = 1 - tx.smoothstep(0.0, 1.0, r / np.maximum(reach, 1e-3))
            core = 1 - tx.smoothstep(0.0, 0.35 * size, r)
            heat = np.clip(body * 0.8 + core, 0, 1)
            rgb = ramp(heat, [(0.0, C("a8300c")), (0.4, C("ff8a1e")), (0.75, C("ffd36a")), (1.0, C("fffbea"))])
            alpha = np.clip(body * 1.2, 0, 1) * (1 - life * 0.85)
            frames.append(frame(rgb, alpha))
    return tx.sheet(frames, 4, 4)


# ---------------------------------------------------------------- smoke and dust

def puff(colour_lo, colour_hi, seed, grow=(0.35, 0.95), thin=0.9, lumps=3.0):
    """A puff that grows, lightens and thins over sixteen frames. Lit from the
    top-left: the lower right of each lump is darker."""
    frames = []
    dx, dy, r, a = polar()
    for f in range(16):
        life = f / 15.0
        size = grow[0] + (grow[1] - grow[0]) * (1 - (1 - life) ** 2)
        n = tx.noise_at(dx * lumps + 3.1 + life * 0.8, dy * lumps - life * 1.2, seed, 4)
        edge = size * (0.72 + 0.45 * n)
        dens = 1 - tx.smoothstep(edge * 0.45, edge, r)
        light = np.clip(0.5 - 0.5 * (dx + dy) * 0.7 + 0.35 * n, 0, 1)
        rgb = colour_lo * (1 - light[..., None]) + colour_hi * light[..., None]
        alpha = dens * (1 - thin * life ** 1.3) * (0.55 + 0.45 * n)
        frames.append(frame(rgb, alpha))
    return tx.sheet(frames, 4, 4)


# ---------------------------------------------------------------- sparks

def sparks():
    """Streaks flying out from the centre and cooling from white to orange.
    Additive blending."""
    frames = []
    X, Y = tx.pixel_coords(F, F)
    rng = [(tx._hash(np.array([k]), np.array([3]), 41)[0], tx._hash(np.array([k]), np.array([5]), 43)[0]) for k in range(14)]
    for f in range(16):
        life = f / 15.0
        glow = np.zeros((F, F))
        for ang_u, spd_u in rng:
            ang = ang_u * 2 * math.pi
            spd = 0.35 + 0.6 * spd_u
            d0 = F * 0.5 * spd * life * 0.9
            d1 = d0 + F * 0.5 * (0.12 + 0.2 * spd) * (1 - life * 0.7)
            sag = life * life * 20  # they fall as they fly
            ax, ay = F / 2 + math.cos(ang) * d0, F / 2 + math.sin(ang) * d0 + sag
            bx, by = F / 2 + math.cos(ang) * d1, F / 2 + math.sin(ang) * d1 + sag * 1.1
            glow = np.maximum(glow, tx.sdf_fill(tx.sd_segment(X, Y, ax, ay, bx, by, 1.3 * (1 - life * 0.5)), 2.0))
        core = tx.disc(F, F, F / 2, F / 2, 14 * (1 - life) ** 3 + 0.01, 6) * (f < 4)
        heat = np.clip(glow * (1 - life * 0.6) + core, 0, 1)
        rgb = ramp(heat, [(0.0, C("ff6a10")), (0.6, C("ffc34a")), (1.0, C("fffbe8"))])
        frames.append(frame(rgb, np.maximum(glow, core) * (1 - life ** 2)))
    return tx.sheet(frames, 4, 4)


# ---------------------------------------------------------------- blood

def blood():
    """A red burst where a bullet strikes: droplets fly out and the mist
    thins. Alpha blending."""
    frames = []
    dx, dy, r, a = polar()
    X, Y = tx.pixel_coords(F, F)
    drops = [(tx._hash(np.array([k]), np.array([1]), 61)[0], tx._hash(np.array([k]), np.array([2]), 67)[0]) for k in range(16)]
    for f in range(16):
        life = f / 15.0
        n = tx.noise_at(dx * 3 + 5, dy * 3, 71, 4)
        mist_r = 0.25 + 0.5 * life
        mist = (1 - tx.smoothstep(mist_r * 0.3, mist_r, r * (0.8 + 0.4 * n))) * (1 - life) * 0.8
        dots = np.zeros((F, F))
        for au, su in drops:
            ang = au * 2 * math.pi
            dist = F * 0.5 * (0.2 + 0.7 * su) * (1 - (1 - life) ** 2)
            cx, cy = F / 2 + math.cos(ang) * dist, F / 2 + math.sin(ang) * dist + life * life * 14
            dots = np.maximum(dots, tx.disc(F, F, cx, cy, (5 - 3 * su) * (1 - life * 0.5), 1.5))
        alpha = np.clip(np.maximum(mist, dots * (1 - life ** 3)), 0, 1)
        shade_ = 0.75 + 0.25 * n
        rgb = ramp(shade_, [(0.0, C("5a0608")), (1.0, C("b3121a"))])
        frames.append(frame(rgb, alpha))
    return tx.sheet(frames, 4, 4)


# ---------------------------------------------------------------- fireball

def fireball():
    """An explosion's fireball: a hot, bright ball that grows, then darkens
    into rolling black smoke. Colour is strong where it burns; blend it with
    premultiplied alpha (the burning frames carry low alpha over bright
    colour, so they add light) or plain alpha blending."""
    frames = []
    dx, dy, r, a = polar()
    for f in range(16):
        life = f / 15.0
        size = 0.35 + 0.6 * (1 - (1 - life) ** 2.5)
        n = tx.noise_at(dx * 3.2 + life * 1.5, dy * 3.2 - life * 2.0, 81, 4)
        edge = size * (0.7 + 0.45 * n)
        dens = 1 - tx.smoothstep(edge * 0.5, edge, r)
        burn = np.clip((1 - life * 1.4) * (1.1 - r / np.maximum(edge, 1e-3)) + n * 0.3 - 0.1, 0, 1)
        fire = ramp(burn, [(0.0, C("3a2a22")), (0.3, C("b8401a")), (0.6, C("ff9a2a")), (0.85, C("ffd870")), (1.0, C("fff8e0"))])
        smoke = ramp(np.clip(0.5 - 0.4 * (dx + dy) + 0.3 * n, 0, 1), [(0.0, C("1e1c1c")), (1.0, C("5a5552"))])
        k = np.clip(burn * 2, 0, 1)[..., None]
        rgb = fire * k + smoke * (1 - k)
        alpha = dens * (0.6 + 0.4 * n) * (1 - life ** 2.2)
        frames.append(frame(rgb, alpha))
    return tx.sheet(frames, 4, 4)


# ---------------------------------------------------------------- decals

def bullet_hole(kind, n=128):
    """A bullet hole for a surface, on a transparent square: a dark core,
    a torn rim and the marks round it that tell the material."""
    X, Y = tx.pixel_coords(n, n)
    dx, dy = (X - n / 2) / (n / 2), (Y - n / 2) / (n / 2)
    r, a = np.hypot(dx, dy), np.arctan2(dy, dx)
    img = np.zeros((n, n, 4))
    jag = tx.noise_at(a * 4 + 7, r * 2, 91, 3)
    if kind == 'stone':
        chip = 1 - tx.smoothstep(0.28, 0.5, r * (0.75 + 0.5 * jag))
        rays = (0.5 + 0.5 * np.cos(a * 7 + jag * 3)) ** 6 * (1 - tx.smoothstep(0.3, 0.8, r))
        tx.over(img, C("8e8678"), np.clip(chip * 0.9 + rays * 0.5, 0, 1))
        tx.over(img, C("5b554c"), 1 - tx.smoothstep(0.12, 0.2, r * (0.85 + 0.3 * jag)))
        tx.over(img, C("1a1816"), 1 - tx.smoothstep(0.06, 0.1, r))
    elif kind == 'metal':
        ring_ = np.exp(-((r - 0.15) / 0.05) ** 2)
        tx.over(img, C("a8adb2"), np.clip(ring_ * 1.2, 0, 1))
        tx.over(img, C("3a3c40"), (1 - tx.smoothstep(0.2, 0.42, r)) * 0.55)
        tx.over(img, C("101012"), 1 - tx.smoothstep(0.08, 0.11, r))
    else:  # wood: splinters along the grain (horizontal)
        spl = (1 - tx.smoothstep(0.0, 0.09 + 0.05 * jag, np.abs(dy))) * (1 - tx.smoothstep(0.2, 0.75 * (0.6 + 0.6 * jag), np.abs(dx)))
        tx.over(img, C("d8b27a"), np.clip(spl, 0, 1))
        tx.over(img, C("4a3420"), 1 - tx.smoothstep(0.13, 0.2, r * (0.8 + 0.4 * jag)))
        tx.over(img, C("140e08"), 1 - tx.smoothstep(0.06, 0.1, r))
    return img


def blood_decal(n=256, seed=5):
    """A splat with drips and satellite drops, dark red. Alpha blending."""
    X, Y = tx.pixel_coords(n, n)
    dx, dy = (X - n / 2) / (n / 2), (Y - n / 2) / (n / 2)
    r, a = np.hypot(dx, dy), np.arctan2(dy, dx)
    img = np.zeros((n, n, 4))
    jag = tx.noise_at(np.cos(a) * 2 + 3, np.sin(a) * 2 + 3, seed, 4)
    spikes = (0.5 + 0.5 * np.cos(a * 9 + jag * 4)) ** 10
    body = 1 - tx.smoothstep(0.0, 0.04, r - (0.32 + 0.18 * jag + 0.3 * spikes))
    tone = 0.75 + 0.25 * tx.noise_at(dx * 6, dy * 6, seed + 1, 3)
    alpha = body * 0.92
    for k in range(12):
        u = tx._hash(np.array([k]), np.array([7]), seed)[0]
        v = tx._hash(np.array([k]), np.array([9]), seed)[0]
        ang, dist = u * 2 * math.pi, 0.55 + 0.35 * v
        alpha = np.maximum(alpha, 0.9 * tx.disc(n, n, n / 2 + math.cos(ang) * dist * n / 2, n / 2 + math.sin(ang) * dist * n / 2, 2 + 5 * (1 - v), 1.5))
    rgb = ramp(tone, [(0.0, C("4a0406")), (1.0, C("8e0c12"))])
    img[..., :3] = rgb
    img[..., 3] = alpha
    return img


# ---------------------------------------------------------------- main

def main():
    os.makedirs(FX, exist_ok=True)
    os.makedirs(DECALS, exist_ok=True)
    sheets = {
        'muzzle_flash': muzzle_flash(),
        'smoke': puff(C("5a5a5c"), C("d8d8d6"), 21, grow=(0.3, 0.98), thin=0.95),
        'dust': puff(C("8a7556"), C("e0cca6"), 31, grow=(0.25, 0.95), thin=1.0, lumps=3.6),
        'sparks': sparks(),
        'blood': blood(),
        'fireball': fireball(),
    }
    for name, img in sheets.items():
        tx.save_picture(FX, "textures/effects", name, name.replace("_", " ").title(), img)
        core.log(f"textures/effects/{name}.png {img.shape[1]}x{img.shape[0]}, 4x4 frames")
    for kind in ('stone', 'metal', 'wood'):
        tx.save_picture(DECALS, "textures/decals", f"bullet_{kind}", f"Bullet Hole {kind.title()}", bullet_hole(kind))
    tx.save_picture(DECALS, "textures/decals", "blood_splat", "Blood Splat", blood_decal())
    core.log("decals: bullet_stone, bullet_metal, bullet_wood (128²), blood_splat (256²)")


main()
