# Head-and-shoulders portraits on framed badges: the two bosses of the main
# screen's level track and the three enemy kinds of the target panels. Each is
# a flat-shaded silhouette lit from the upper left, over a dark radial
# backdrop, inside a cut-corner frame in the skin's panel style.
import math

import numpy as np

import textures as tx

C = tx.hexc


def _union(*ds):
    d = ds[0]
    for e in ds[1:]:
        d = np.minimum(d, e)
    return d


def _shaded(n, base, X, Y, light=0.22):
    """A flat colour lit from the upper left: lighter toward it, darker away."""
    t = np.clip((X * 0.6 + Y) / (n * 1.6), 0, 1)
    lit = tx.fill(n, n, np.clip(np.asarray(base) * (1 + light), 0, 1))
    dark = tx.fill(n, n, np.asarray(base) * (1 - light))
    return tx.mix(lit, dark, t)


def _paint(img, colour_img, cover):
    a = np.clip(cover, 0, 1)[..., None]
    img[..., :3] = colour_img * a + img[..., :3] * (1 - a)
    img[..., 3] = np.maximum(img[..., 3], np.clip(cover, 0, 1))


def _frame(n, frame, backdrop, corner=16):
    """The badge: a cut-corner plate with a radial backdrop, a dark inner
    line and a bright outer frame. Returns the image and the inside's
    distance (negative inside) so the bust can be clipped to it."""
    X, Y = tx.pixel_coords(n, n)
    d = tx.sd_box(X, Y, n / 2, n / 2, n / 2 - 1, n / 2 - 1)
    cut = np.minimum((X + Y) - corner - 1, ((n - X) + (n - Y)) - corner - 1) / math.sqrt(2)
    d = np.maximum(d, -cut)
    img = tx.rgba(n, n, backdrop[1], 0.0)
    r = np.hypot(X - n * 0.45, Y - n * 0.38) / n
    back = tx.mix(tx.fill(n, n, backdrop[0]), tx.fill(n, n, backdrop[1]), tx.smoothstep(0.05, 0.7, r))
    _paint(img, back, tx.sdf_fill(d, 1.0))
    inner = d + 7
    return img, X, Y, d, inner, frame


def _finish_frame(img, d, frame):
    # frame: a 5 px band with a lighter top edge and a thin dark inner line
    band = tx.sdf_fill(np.abs(d + 3) - 3, 1.0)
    X, Y = tx.pixel_coords(img.shape[1], img.shape[0])
    n = img.shape[0]
    ring = tx.mix(tx.fill(n, n, np.clip(np.asarray(frame) * 1.25, 0, 1)), tx.fill(n, n, np.asarray(frame) * 0.7),
                  tx.smoothstep(0, n, Y))
    _paint(img, ring, band)
    tx.over(img, (0.03, 0.03, 0.03), tx.sdf_fill(np.abs(d + 6.5) - 0.8, 1.0) * 0.8)


def bust(n, frame, backdrop, skin, cloth, hat, extras=()):
    """A head-and-shoulders figure on a badge. `hat` is (kind, colour, band
    colour or None): "fedora", "beret", "helmet" or "cap". `extras` names
    small details: "goggles", "beard", "headset", "collar"."""
    img, X, Y, d, inner, frame = _frame(n, frame, backdrop)
    s = n / 128.0
    cx = n / 2
    clip = tx.sdf_fill(inner, 1.0)

    # shoulders: a rounded trapezoid from the neck down past the frame
    shoulders = tx.sd_polygon(X, Y, [(cx - 50 * s, 132 * s), (cx - 44 * s, 100 * s), (cx - 20 * s, 86 * s),
                                     (cx + 20 * s, 86 * s), (cx + 44 * s, 100 * s), (cx + 50 * s, 132 * s)]) - 5 * s
    neck = tx.sd_box(X, Y, cx, 82 * s, 9 * s, 10 * s, 3 * s)
    head = tx.sd_box(X, Y, cx, 60 * s, 16 * s, 21 * s, 13 * s)
    ear = _union(tx.sd_circle(X, Y, cx - 16 * s, 62 * s, 4 * s), tx.sd_circle(X, Y, cx + 16 * s, 62 * s, 4 * s))

    # a soft drop shadow of the whole figure on the backdrop
    figure = _union(shoulders, neck, head, ear)
    shadow = tx.sdf_fill(np.roll(np.roll(figure, int(3 * s), axis=0), int(3 * s), axis=1), 6 * s) * 0.45
    tx.over(img, (0, 0, 0), shadow * clip)

    _paint(img, _shaded(n, cloth, X, Y), tx.sdf_fill(shoulders, 1.0) * clip)
    if "collar" in extras:
        collar = tx.sd_polygon(X, Y, [(cx - 20 * s, 86 * s), (cx, 104 * s), (cx + 20 * s, 86 * s)])
        _paint(img, tx.fill(n, n, np.asarray(cloth) * 0.55), tx.sdf_fill(collar, 1.0) * clip)
        tie = tx.sd_polygon(X, Y, [(cx - 3 * s, 92 * s), (cx + 3 * s, 92 * s), (cx + 4 * s, 118 * s), (cx - 4 * s, 118 * s)])
        _paint(img, tx.fill(n, n, C("8a1c16")), tx.sdf_fill(tie, 1.0) * clip)
    _paint(img, _shaded(n, np.asarray(skin) * 0.8, X, Y), tx.sdf_fill(neck, 1.0) * clip)
    _paint(img, _shaded(n, skin, X, Y, 0.3), tx.sdf_fill(_union(head, ear), 1.0) * clip)
    # the shaded side of the face, away from the light
    side = tx.sdf_fill(head, 1.0) * tx.smoothstep(cx - 2 * s, cx + 16 * s, X) * 0.35
    tx.over(img, (0.05, 0.03, 0.02), side * clip)
    # brows and eyes: a hard squint reads at 60 px
    for ex in (-7, 7):
        tx.over(img, (0.08, 0.05, 0.04), tx.sdf_fill(tx.sd_box(X, Y, cx + ex * s, 58 * s, 4.5 * s, 1.6 * s, 1 * s), 1.0) * clip)
    tx.over(img, (0.2, 0.1, 0.08), tx.sdf_fill(tx.sd_box(X, Y, cx, 73 * s, 5 * s, 1.0 * s), 1.0) * clip * 0.8)

    if "beard" in extras:
        beard = np.maximum(tx.sd_box(X, Y, cx, 72 * s, 16 * s, 12 * s, 10 * s), -(Y - 66 * s))
        beard = np.maximum(beard, -tx.sd_box(X, Y, cx, 72.5 * s, 5 * s, 2 * s, 1 * s))
        _paint(img, _shaded(n, C("3a2616"), X, Y), tx.sdf_fill(beard, 1.0) * clip)
    kind, colour, band = hat
    if kind == "fedora":
        brim = tx.sd_box(X, Y, cx, 42 * s, 30 * s, 3.2 * s, 3 * s)
        crown = np.maximum(tx.sd_box(X, Y, cx, 31 * s, 19 * s, 12 * s, 7 * s), Y - 42 * s)
        crown = np.maximum(crown, -tx.sd_circle(X, Y, cx, 14 * s, 6 * s))  # the pinch of the crown
        shape, band_d = _union(brim, crown), tx.sd_box(X, Y, cx, 38 * s, 19 * s, 3 * s)
    elif kind == "beret":
        shape = _union(tx.sd_box(X, Y, cx - 4 * s, 39 * s, 24 * s, 8 * s, 8 * s), tx.sd_circle(X, Y, cx + 12 * s, 40 * s, 9 * s))
        shape = np.maximum(shape, Y - 46 * s)
        band_d = tx.sd_box(X, Y, cx, 44 * s, 18 * s, 2.2 * s)
        tx.over(img, np.asarray(colour) * 0.6, tx.sdf_fill(tx.sd_circle(X, Y, cx - 10 * s, 30 * s, 2.5 * s), 1.0) * clip)
    elif kind == "helmet":
        shape = np.maximum(tx.sd_circle(X, Y, cx, 52 * s, 22 * s), Y - 50 * s)
        shape = _union(shape, tx.sd_box(X, Y, cx, 49 * s, 23.5 * s, 2.5 * s, 2 * s))
        band_d = tx.sd_box(X, Y, cx, 42 * s, 21 * s, 3 * s)
    else:  # cap: a patrol cap with a flat top and a short peak
        crown = tx.sd_box(X, Y, cx, 38 * s, 17.5 * s, 10 * s, 3 * s)
        peak = tx.sd_box(X, Y, cx - 6 * s, 48 * s, 19 * s, 2.5 * s, 2 * s)
        shape, band_d = _union(crown, peak), tx.sd_box(X, Y, cx, 44 * s, 17.5 * s, 2.5 * s)
    _paint(img, _shaded(n, colour, X, Y, 0.35), tx.sdf_fill(shape, 1.0) * clip)
    if band is not None:
        _paint(img, _shaded(n, band, X, Y, 0.15), tx.sdf_fill(np.maximum(band_d, shape), 1.0) * clip)
    # goggles pushed up onto the helmet, over its band
    if "goggles" in extras:
        strap = tx.sd_box(X, Y, cx, 40 * s, 21 * s, 2.2 * s)
        _paint(img, tx.fill(n, n, C("2a2a2a")), tx.sdf_fill(strap, 1.0) * clip)
        for ex in (-7, 7):
            lens = tx.sd_circle(X, Y, cx + ex * s, 40 * s, 5.5 * s)
            _paint(img, tx.fill(n, n, C("1a1a1a")), tx.sdf_fill(lens, 1.0) * clip)
            _paint(img, tx.fill(n, n, C("8cc8e0")), tx.sdf_fill(lens + 2.2 * s, 1.0) * clip)

    if "headset" in extras:
        cup = tx.sd_box(X, Y, cx + 17 * s, 62 * s, 4 * s, 7 * s, 3 * s)
        arm = tx.sd_segment(X, Y, cx + 14 * s, 68 * s, cx + 4 * s, 76 * s, 1.2 * s)
        _paint(img, tx.fill(n, n, C("1e1e1e")), tx.sdf_fill(_union(cup, arm), 1.0) * clip)

    _finish_frame(img, d, frame)
    return img


def bosses(n=128):
    """The two bosses at the end of the level track: amber frame, a deep
    red backdrop, a suit with a tie, and the hat that names them."""
    backdrop = (C("7a3a2c"), C("24120e"))
    skin = C("c9916a")
    return {
        "boss_black_hat": bust(n, C("f2b632"), backdrop, skin, C("2b2e33"), ("fedora", C("17181a"), C("5b5f66")), ("collar",)),
        "boss_green_hat": bust(n, C("f2b632"), backdrop, skin, C("3b3f2c"), ("beret", C("3f8f2e"), C("1f3a16")), ("collar", "beard")),
    }


def targets(n=128):
    """The enemy kinds on the target panels, in their uniform's hue with the
    bright bands they wear in the field, on the HUD's olive frame."""
    frame, backdrop = C("c9d6c4"), (C("55604e"), C("1a201c"))
    skin = C("b98563")
    return {
        "target_rifleman": bust(n, frame, backdrop, skin, C("9a3a30"), ("helmet", C("6e3a30"), C("f2cf3a"))),
        "target_rocket_trooper": bust(n, frame, backdrop, skin, C("34588f"), ("helmet", C("2e4a78"), C("ff8a2a")), ("goggles",)),
        "target_sitting_gunner": bust(n, frame, backdrop, skin, C("6a3f8a"), ("cap", C("5a3876"), C("a6e23a")), ("beard", "headset")),
    }
