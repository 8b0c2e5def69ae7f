# Interface pictures: the scope reticle, the HUD's icons and the flat,
# outlined panels and buttons (9-slice), drawn with signed distances.
#   blender -b --factory-startup -t 1 --python-exit-code 1 --python art/ui/make_ui.py -- OUTDIR
# writes OUTDIR/textures/ui/*.png. Icons are white glyphs with a dark outline
# (tint them in the interface); the coin keeps its gold. art/README-world.md
# gives each file's size, 9-slice borders and blending.
# The main screen's level track and the portraits live in progress.py and
# portraits.py beside this script.
# Sections: reticle · icons · panels · main
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path[:0] = [os.path.join(ROOT, "art", "lib")]

import numpy as np  # noqa: E402

import core  # noqa: E402
import textures as tx  # noqa: E402

sys.path[:0] = [HERE]
import portraits  # noqa: E402
import progress  # noqa: E402

UI = core.out_dir("textures", "ui")
C = tx.hexc

# ---------------------------------------------------------------- reticle

def reticle(n=1024):
    """Mil-dot sniper reticle on a transparent square: thin centre cross,
    heavy posts toward the edge, dots every mil, a small centre dot, and a
    dark vignette ring at the lens edge. Alpha blending over the scope view."""
    X, Y = tx.pixel_coords(n, n)
    c = n / 2
    img = tx.rgba(n, n, (0.02, 0.02, 0.02), 0.0)
    thin = 1.4
    gap = 14
    d = np.minimum(tx.sd_box(X, Y, c, c, n * 0.36, thin / 2), tx.sd_box(X, Y, c, c, thin / 2, n * 0.36))
    d = np.maximum(d, -tx.sd_circle(X, Y, c, c, gap))  # open centre, the target shows
    posts = np.minimum(np.minimum(tx.sd_box(X, Y, c - n * 0.39, c, n * 0.11, 5), tx.sd_box(X, Y, c + n * 0.39, c, n * 0.11, 5)),
                       np.minimum(tx.sd_box(X, Y, c, c + n * 0.39, 5, n * 0.11), tx.sd_box(X, Y, c, c - n * 0.39, 5, n * 0.11)))
    d = np.minimum(d, posts)
    mil = n * 0.036
    for k in range(1, 10):
        for sx, sy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            d = np.minimum(d, tx.sd_circle(X, Y, c + sx * k * mil, c + sy * k * mil, 3.2))
    # range ticks below the centre (holdover marks), shorter as they go down
    for k in range(1, 5):
        y = c + k * mil + mil * 0.5
        d = np.minimum(d, tx.sd_box(X, Y, c, y, (5 - k) * 4 + 4, 0.9))
    d = np.minimum(d, tx.sd_circle(X, Y, c, c, 2.2))
    tx.over(img, (0.02, 0.02, 0.02), tx.sdf_fill(d, 1.2))
    # a red centre dot that reads against dark targets
    tx.over(img, C("ff3a2a"), tx.sdf_fill(tx.sd_circle(X, Y, c, c, 2.6), 1.2))
    # lens rim: shadowed edge that frames the view (outside the circle opaque)
    r = np.hypot(X - c, Y - c) / (n / 2)
    vign = tx.smoothstep(0.86, 0.995, r)
    tx.over(img, (0.0, 0.0, 0.0), vign)
    return img


# ---------------------------------------------------------------- icons

def glyph(dist, n=128, fill=(1, 1, 1), outline=(0.08, 0.1, 0.09), width=5.0):
    """A white glyph with a dark outline and a soft drop shadow."""
    img = tx.rgba(n, n, outline, 0.0)
    X, Y = tx.pixel_coords(n, n)
    shadow = tx.sdf_fill(np.roll(np.roll(dist, 3, axis=0), 2, axis=1) - width, 6.0) * 0.35
    tx.over(img, (0, 0, 0), shadow)
    tx.over(img, outline, tx.sdf_fill(dist - width, 1.5))
    if np.ndim(fill) == 3:
        cov = tx.sdf_fill(dist, 1.5)
        a = np.clip(cov, 0, 1)[..., None]
        img[..., :3] = fill * a + img[..., :3] * (1 - a)
        img[..., 3] = np.maximum(img[..., 3], cov)
    else:
        tx.over(img, fill, tx.sdf_fill(dist, 1.5))
    return img


def icons(n=128):
    X, Y = tx.pixel_coords(n, n)
    c = n / 2
    out = {}
    # coin: gold disc, rim and a star
    disc = tx.sd_circle(X, Y, c, c, 48)
    gold = tx.mix(tx.fill(n, n, C("ffd34a")), tx.fill(n, n, C("d99a1e")), tx.smoothstep(c - 40, c + 40, Y + X * 0.3))
    ringm = tx.sdf_fill(np.abs(tx.sd_circle(X, Y, c, c, 39)) - 2.5)
    gold = tx.mix(gold, tx.fill(n, n, C("b87812")), ringm)
    star = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = 26 if k % 2 == 0 else 11
        star.append((c + rr * math.cos(a), c + rr * math.sin(a)))
    gold = tx.mix(gold, tx.fill(n, n, C("fff0b0")), tx.sdf_fill(tx.sd_polygon(X, Y, star)))
    out['coin'] = glyph(disc, n, fill=gold, outline=C("5a3a08"), width=4)
    # agent: head and shoulders with a beret tilt
    head = tx.sd_circle(X, Y, c, 46, 19)
    body = np.maximum(tx.sd_box(X, Y, c, 104, 38, 30, 22), Y - 114)
    beret = tx.sd_box(X, Y, c - 3, 28, 22, 7, 6)
    out['agent'] = glyph(np.minimum(np.minimum(head, body), beret), n)
    # gun: sniper rifle side view
    parts = [tx.sd_box(X, Y, 62, 66, 40, 7, 2), tx.sd_box(X, Y, 108, 64, 12, 2.5, 1),     # receiver, barrel
             tx.sd_box(X, Y, 62, 52, 18, 6, 3),                                             # scope
             tx.sd_polygon(X, Y, [(20, 60), (34, 60), (34, 76), (16, 86)]),                   # stock
             tx.sd_polygon(X, Y, [(52, 70), (62, 70), (58, 90), (48, 90)])]                   # grip
    d = parts[0]
    for p in parts[1:]:
        d = np.minimum(d, p)
    out['gun'] = glyph(d, n)
    # skull: enemies left
    cran = tx.sd_circle(X, Y, c, 54, 34)
    jaw = tx.sd_box(X, Y, c, 90, 20, 14, 5)
    sk = np.minimum(cran, jaw)
    for ex in (-13, 13):
        sk = np.maximum(sk, -tx.sd_circle(X, Y, c + ex, 58, 9))
    sk = np.maximum(sk, -tx.sd_polygon(X, Y, [(c, 68), (c - 5, 78), (c + 5, 78)]))
    for tx_ in (-8, 0, 8):
        sk = np.maximum(sk, -tx.sd_box(X, Y, c + tx_, 98, 1.5, 6))
    out['skull'] = glyph(sk, n)
    # bullet: standing cartridge
    case = tx.sd_box(X, Y, c, 84, 14, 28, 2)
    tip = np.maximum(tx.sd_circle(X, Y, c, 58, 14), tx.sd_box(X, Y, c, 40, 14, 24))
    tip = np.minimum(tip, tx.sd_polygon(X, Y, [(c - 14, 58), (c + 14, 58), (c + 6, 22), (c, 16), (c - 6, 22)]))
    rim = tx.sd_box(X, Y, c, 113, 16, 3, 1)
    brass = tx.mix(tx.fill(n, n, C("f0c060")), tx.fill(n, n, C("b88a30")), tx.smoothstep(c - 14, c + 14, X))
    brass = tx.mix(brass, tx.fill(n, n, C("c8794a")), tx.smoothstep(0, 1, (58 - Y) / 3) * (Y < 58))
    out['bullet'] = glyph(np.minimum(np.minimum(case, tip), rim), n, fill=brass, outline=C("3a2a10"), width=4)
    # health: cross
    cross = np.minimum(tx.sd_box(X, Y, c, c, 16, 42, 4), tx.sd_box(X, Y, c, c, 42, 16, 4))
    out['health'] = glyph(cross, n)
    # gear: settings
    r = np.hypot(X - c, Y - c)
    a = np.arctan2(Y - c, X - c)
    teeth = 36 + 9 * tx.smoothstep(-0.3, 0.3, np.cos(a * 8))
    gear = np.maximum(r - teeth, -(r - 14))
    out['gear'] = glyph(gear, n)
    # pause: two bars
    pause = np.minimum(tx.sd_box(X, Y, c - 18, c, 10, 36, 3), tx.sd_box(X, Y, c + 18, c, 10, 36, 3))
    out['pause'] = glyph(pause, n)
    return out


# ---------------------------------------------------------------- panels

def panel(w, h, fill, fill_alpha, outline, border=2.0, corner=10, notch=True):
    """Flat panel with a thin outline and cut corners. Every feature sits in
    the outer `corner` + 6 pixels, so the middle stretches cleanly (9-slice)."""
    X, Y = tx.pixel_coords(w, h)
    img = tx.rgba(w, h, fill, 0.0)
    # cut-corner rectangle: a box minus two diagonal corners
    d = tx.sd_box(X, Y, w / 2, h / 2, w / 2 - 1, h / 2 - 1)
    if notch:
        cut_tl = (X + Y) - corner * 1.0 - 1
        cut_br = ((w - X) + (h - Y)) - corner * 1.0 - 1
        d = np.maximum(d, -np.minimum(cut_tl, cut_br) / math.sqrt(2))
    inside = tx.sdf_fill(d, 1.0)
    tx.over(img, fill, inside * fill_alpha)
    # a faint lighter band along the top edge: the light catches it
    band = (1 - tx.smoothstep(2, 10, Y)) * inside * 0.12
    tx.over(img, (1, 1, 1), band)
    line = tx.sdf_fill(np.abs(d + border / 2) - border / 2, 1.0)
    tx.over(img, outline, line)
    return img


def panels():
    return {
        # HUD panel: dark olive glass, light outline (border 16 px)
        'panel': panel(64, 64, C("1c2420"), 0.72, C("c9d6c4"), 2.0, 10),
        # header strip: amber outline (border 16 px)
        'panel_header': panel(64, 64, C("2a2614"), 0.8, C("f2b632"), 2.0, 10),
        # buttons (128 x 64, border 20 px): normal, pressed, disabled
        'button': panel(128, 64, C("e0a526"), 1.0, C("fff1c8"), 3.0, 12),
        'button_pressed': panel(128, 64, C("a87612"), 1.0, C("f2d890"), 3.0, 12),
        'button_disabled': panel(128, 64, C("59605a"), 0.9, C("9aa29a"), 3.0, 12),
        # the secondary control: outline only (128 x 64, border 20 px)
        'button_outline': panel(128, 64, C("101412"), 0.45, C("e8efe4"), 3.0, 12),
    }


# ---------------------------------------------------------------- main

def main():
    os.makedirs(UI, exist_ok=True)
    tx.save_picture(UI, "textures/ui", "reticle", "Reticle", reticle())
    for name, img in icons().items():
        tx.save_picture(UI, "textures/ui", f"icon_{name}", f"Icon {name.title()}", img)
    for name, img in panels().items():
        tx.save_picture(UI, "textures/ui", name, name.replace("_", " ").title(), img)
    for name, img in (("level_track", progress.track()), ("level_pip", progress.pip()),
                      ("level_ring", progress.ring()), ("play_glow", progress.glow())):
        tx.save_picture(UI, "textures/ui", name, name.replace("_", " ").title(), img)
    for name, img in portraits.bosses().items():
        tx.save_picture(UI, "textures/ui", name, name.replace("_", " ").title(), img)
    # the level records name each kind's portrait as "pictures/targets/<Kind>"
    targets = core.out_dir("pictures", "targets")
    for name, img in portraits.targets().items():
        tx.save_png(os.path.join(UI, name + ".png"), img)
        asset = {"kind": "Picture", "path": f"textures/ui/{name}.png", "width": img.shape[1], "height": img.shape[0]}
        kind = name[len("target_"):].replace("_", " ").title()
        with open(os.path.join(targets, kind + ".json"), "w") as f:
            f.write(json.dumps(asset, indent=1) + "\n")
    core.log("ui: level track, pip and ring, play glow, boss and target portraits")
    core.log("ui: reticle (1024²), icons (128²): coin agent gun skull bullet health gear pause; panels and buttons")


main()
