# The main screen's level progress and the PLAY glow: a track of ten dim
# sockets, the gold pip the game lights in each socket up to the current
# level, the ring around the current one, and a soft white glow the play
# button's tint animates.
import numpy as np

import textures as tx

C = tx.hexc

# The track's sockets sit where the level markers are placed: ten of them,
# TRACK_STEP reference pixels apart from TRACK_FIRST; the rail runs on to the
# picture's right edge, under the boss badge.
TRACK_W, TRACK_H, TRACK_STEP, TRACK_FIRST = 720, 64, 60, 70


def track():
    X, Y = tx.pixel_coords(TRACK_W, TRACK_H)
    cy = TRACK_H / 2
    img = tx.rgba(TRACK_W, TRACK_H, C("101412"), 0.0)
    # the rail runs from just before the first socket out to the boss badge
    rail = tx.sd_box(X, Y, (34 + TRACK_W) / 2, cy, (TRACK_W - 34) / 2, 7, 7)
    tx.over(img, (0, 0, 0), tx.sdf_fill(np.roll(rail, 2, axis=0) - 2, 4.0) * 0.35)
    tx.over(img, C("101412"), tx.sdf_fill(rail, 1.0) * 0.7)
    tx.over(img, C("c9d6c4"), tx.sdf_fill(np.abs(rail + 0.75) - 0.75, 1.0) * 0.55)
    for k in range(10):
        x = TRACK_FIRST + k * TRACK_STEP
        socket = tx.sd_circle(X, Y, x, cy, 15)
        tx.over(img, C("101412"), tx.sdf_fill(socket, 1.0) * 0.9)
        tx.over(img, C("8a9486"), tx.sdf_fill(np.abs(socket + 1.25) - 1.25, 1.0) * 0.85)
        # the unlit pip: a dim olive dot waiting to be lit
        tx.over(img, C("4a5446"), tx.sdf_fill(tx.sd_circle(X, Y, x, cy, 8), 1.0))
    return img


def pip(n=64):
    """The lit level: a gold disc with a bright rim and a highlight."""
    X, Y = tx.pixel_coords(n, n)
    c = n / 2
    img = tx.rgba(n, n, C("5a3a08"), 0.0)
    disc = tx.sd_circle(X, Y, c, c, n * 0.36)
    tx.over(img, C("5a3a08"), tx.sdf_fill(disc - 3, 1.5))
    gold = tx.mix(tx.fill(n, n, C("ffe07a")), tx.fill(n, n, C("d9901a")), tx.smoothstep(c - n * 0.3, c + n * 0.3, Y + X * 0.3))
    cov = tx.sdf_fill(disc, 1.5)
    img[..., :3] = gold * cov[..., None] + img[..., :3] * (1 - cov[..., None])
    img[..., 3] = np.maximum(img[..., 3], cov)
    tx.over(img, C("fff3c4"), tx.sdf_fill(np.abs(tx.sd_circle(X, Y, c, c, n * 0.27)) - 1.2, 1.2) * 0.6)
    tx.over(img, (1, 1, 1), tx.sdf_fill(tx.sd_circle(X, Y, c - n * 0.1, c - n * 0.12, n * 0.07), 2.5) * 0.8)
    return img


def ring(n=64):
    """The current level: a warm white ring with a soft glow either side."""
    X, Y = tx.pixel_coords(n, n)
    c = n / 2
    d = np.abs(tx.sd_circle(X, Y, c, c, n * 0.36))
    img = tx.rgba(n, n, C("ffc64a"), 0.0)
    tx.over(img, C("ffc64a"), np.exp(-(d / (n * 0.07)) ** 2) * 0.8)
    tx.over(img, C("fffbe8"), tx.sdf_fill(d - 1.8, 1.2))
    return img


def glow(w=280, h=130):
    """A soft rounded glow, white so the button's tint colours it: full
    behind the button (drawn at its size within the glow's), falling off
    smoothly to nothing at the picture's edge."""
    X, Y = tx.pixel_coords(w, h)
    d = tx.sd_box(X, Y, w / 2, h / 2, w * 0.39, h * 0.30, 12)
    reach = min(w * 0.11, h * 0.2)
    fall = np.clip(1 - np.maximum(d, 0) / reach, 0, 1)
    alpha = fall * fall * (3 - 2 * fall)
    img = tx.rgba(w, h, (1, 1, 1), 0.0)
    img[..., 3] = alpha
    return img
