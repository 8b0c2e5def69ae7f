# The levels' movable and stand-alone props, each one rigid model with its
# own small texture (at most 512²): cars and pickups in each theme's paint
# (the fantasy levels get a hay cart), a cargo truck, the explosive box,
# the hot-air balloon, and crates, barrels, sandbags, a fence and a watchtower.
#   blender -b --factory-startup -t 1 --python-exit-code 1 --python art/props/make_props.py -- OUTDIR
# writes OUTDIR/models/world/props/*.glb and OUTDIR/models/world/<theme>/*.glb.
# Every model stands on z = 0 (engine y = 0) at its footprint's centre, its
# front toward the engine's +Z; sizes match the colliders the levels give them
# (car 2 x 1.5 x 4.2 m, explosive box 1 m, balloon envelope 4 x 5 x 4 m).
# Sections: setup · paint · vehicles · explosive box · balloon · small props · main
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path[:0] = [os.path.join(ROOT, "art", "lib"), os.path.join(ROOT, "art", "world")]

import numpy as np  # noqa: E402

import core  # noqa: E402
import kit  # noqa: E402
import textures as tx  # noqa: E402
import themes  # noqa: E402

MODELS = core.out_dir("models", "world")
C = tx.hexc
TRIS = {}

# ---------------------------------------------------------------- paint
# Vehicle pictures are 512² grids of 128 px cells; cell(c, r) is the Rect.

S = 512
CELL = 128


def cell(c, r, w=1, h=1, inset=2):
    e = inset / S
    return kit.Rect(c / 4 + e, 1 - (r + h) / 4 + e, (c + w) / 4 - e, 1 - r / 4 - e)


def region(img, c, r, w, h, pic):
    img[r * CELL:(r + h) * CELL, c * CELL:(c + w) * CELL] = pic


def paint_fill(w, h, colour, seed):
    img = tx.painted_metal(w, h, colour, seed, wear=0.06)
    return tx.edge_darken(img, 0.05, 0.25)


def vehicle_picture(paint, seed, bed=False):
    img = np.zeros((S, S, 3))
    X, Y = tx.pixel_coords(2 * CELL, CELL)
    # body side: door seams, handles, dark sill and wheel arches
    side = paint_fill(2 * CELL, CELL, paint, seed)
    for sx in (0.42, 0.66):
        side = tx.shade(side, 1 - 0.5 * tx.sdf_fill(np.abs(X - sx * 2 * CELL) - 1.2))
    for hx in (0.47, 0.71):
        side = tx.mix(side, tx.fill(2 * CELL, CELL, C("d8d8d8")), tx.sdf_fill(tx.sd_box(X, Y, hx * 2 * CELL, 28, 9, 3, 2)))
    side = tx.mix(side, tx.fill(2 * CELL, CELL, C("2a2b2e")), tx.sdf_fill(tx.sd_box(X, Y, CELL, CELL - 10, CELL, 10)))
    for wx in (0.2, 0.8):
        side = tx.mix(side, tx.fill(2 * CELL, CELL, C("1c1c1e")), tx.sdf_fill(tx.sd_circle(X, Y, wx * 2 * CELL, CELL + 4, 44)))
    region(img, 0, 0, 2, 1, side)
    X1, Y1 = tx.pixel_coords(CELL, CELL)
    # front: grille and headlights; rear: tail lights and plate
    front = paint_fill(CELL, CELL, paint, seed + 1)
    front = tx.mix(front, tx.fill(CELL, CELL, C("2a2b2e")), tx.sdf_fill(tx.sd_box(X1, Y1, 64, 62, 34, 16, 4)))
    front = tx.shade(front, 1 - 0.3 * tx.sdf_fill(np.abs(((Y1 - 46) % 8) - 4) - 1.2) * tx.sdf_fill(tx.sd_box(X1, Y1, 64, 62, 32, 14, 3)))
    for lx in (18, 110):
        front = tx.mix(front, tx.fill(CELL, CELL, C("fff6d8")), tx.sdf_fill(tx.sd_box(X1, Y1, lx, 56, 13, 9, 4)))
    front = tx.mix(front, tx.fill(CELL, CELL, C("303134")), tx.sdf_fill(tx.sd_box(X1, Y1, 64, 110, 64, 12)))
    region(img, 2, 0, 1, 1, front)
    rear = paint_fill(CELL, CELL, paint, seed + 2)
    for lx in (16, 112):
        rear = tx.mix(rear, tx.fill(CELL, CELL, C("e0502a")), tx.sdf_fill(tx.sd_box(X1, Y1, lx, 50, 11, 10, 3)))
    rear = tx.mix(rear, tx.fill(CELL, CELL, C("f0f0e8")), tx.sdf_fill(tx.sd_box(X1, Y1, 64, 70, 22, 9, 2)))
    rear = tx.mix(rear, tx.fill(CELL, CELL, C("303134")), tx.sdf_fill(tx.sd_box(X1, Y1, 64, 110, 64, 12)))
    region(img, 3, 0, 1, 1, rear)
    # cabin side: two windows between pillars
    cab = paint_fill(2 * CELL, CELL, paint, seed + 3)
    gl = themes.glass(2 * CELL, CELL, C("7ea2bb"), C("27384a"), seed)
    for x0, x1 in ((0.1, 0.48), (0.52, 0.9)):
        cab = tx.mix(cab, gl, tx.sdf_fill(tx.sd_box(X, Y, (x0 + x1) * CELL, 64, (x1 - x0) * CELL, 40, 8)))
    region(img, 0, 1, 2, 1, cab)
    wind = paint_fill(CELL, CELL, paint, seed + 4)
    wind = tx.mix(wind, themes.glass(CELL, CELL, C("8fb2c8"), C("2a3b4d"), seed + 1), tx.sdf_fill(tx.sd_box(X1, Y1, 64, 64, 54, 44, 8)))
    region(img, 2, 1, 1, 1, wind)
    region(img, 3, 1, 1, 1, wind)
    region(img, 0, 2, 1, 1, paint_fill(CELL, CELL, paint, seed + 5))
    tread = tx.shade(tx.fill(CELL, CELL, C("2b2b2d")), 0.85 + 0.3 * (np.floor(X1 / 8) % 2))
    region(img, 1, 2, 1, 1, tread)
    rim = tx.fill(CELL, CELL, C("2b2b2d"))
    rim = tx.mix(rim, tx.fill(CELL, CELL, C("b9bcc0")), tx.sdf_fill(tx.sd_circle(X1, Y1, 64, 64, 34)))
    rim = tx.mix(rim, tx.fill(CELL, CELL, C("6e7276")), tx.sdf_fill(tx.sd_circle(X1, Y1, 64, 64, 12)))
    region(img, 2, 2, 1, 1, rim)
    region(img, 3, 2, 1, 1, tx.shade(tx.fill(CELL, CELL, C("2e2f33")), 0.9 + 0.1 * tx.fbm(CELL, CELL, 8, seed, 3)))
    region(img, 0, 3, 1, 1, tx.planks(CELL, CELL, 5, C("8a6440"), seed, vertical=True))
    region(img, 1, 3, 1, 1, tx.shade(tx.fill(CELL, CELL, C("9a9ea4")), 0.9 + 0.2 * (1 - tx.grid(CELL, CELL)[1])))
    region(img, 2, 3, 1, 1, tx.fill(CELL, CELL, C("f0a030")))
    region(img, 3, 3, 1, 1, tx.painted_metal(CELL, CELL, C("8c9296"), seed, wear=0.2))
    return tx.posterize(img, 32)


VEH = {
    'side': cell(0, 0, 2, 1), 'front': cell(2, 0), 'rear': cell(3, 0), 'cab': cell(0, 1, 2, 1),
    'wind': cell(2, 1), 'back': cell(3, 1), 'paint': cell(0, 2), 'tread': cell(1, 2), 'rim': cell(2, 2),
    'dark': cell(3, 2), 'wood': cell(0, 3), 'chrome': cell(1, 3), 'amber': cell(2, 3), 'metal': cell(3, 3),
}


def wheels(m, xs, ys, r, w):
    for x in xs:
        for y in ys:
            kit.cylinder(m, (x - w / 2, y, r), r, w, 10, VEH['tread'], axis='x', cap_top=True, cap_bottom=True,
                         smooth=True, cap_mapping=VEH['rim'])


# ---------------------------------------------------------------- vehicles

def car(m):
    """Sedan, 2 m wide, 4.2 m long, 1.5 m tall; its front is -Y (engine +Z)."""
    t = VEH
    kit.bevel_box(m, (0, 0, 0.62), (1.96, 4.15, 0.62), 0.1,
                  {'+x': t['side'], '-x': t['side'], '-y': t['front'], '+y': t['rear'], '+z': t['paint'], '-z': t['dark'], 'bevel': t['paint']})
    # cabin: narrower at the roof, set back from the nose
    cab = kit.MeshBuilder()
    kit.bevel_box(cab, (0, 0.25, 1.17), (1.7, 2.1, 0.5), 0.08,
                  {'+x': t['cab'], '-x': t['cab'], '-y': t['wind'], '+y': t['back'], '+z': t['paint'], 'bevel': t['paint']}, skip_bottom=True)
    def rake(p):  # windscreens lean in, the roof is narrower than the sills
        f = max(0.0, (p[2] - 0.92) / 0.5)
        return (p[0] * (1 - 0.12 * f), 0.25 + (p[1] - 0.25) * (1 - 0.3 * f), p[2])
    m.extend(cab, rake)
    wheels(m, (-0.9, 0.9), (-1.3, 1.35), 0.36, 0.26)
    kit.box(m, (0, -2.1, 0.45), (1.9, 0.12, 0.16), t['chrome'], skip_bottom=False)
    kit.box(m, (0, 2.1, 0.45), (1.9, 0.12, 0.16), t['chrome'], skip_bottom=False)


def pickup(m):
    t = VEH
    kit.bevel_box(m, (0, 0, 0.66), (1.98, 4.15, 0.6), 0.09,
                  {'+x': t['side'], '-x': t['side'], '-y': t['front'], '+y': t['rear'], '+z': t['paint'], '-z': t['dark'], 'bevel': t['paint']})
    kit.bevel_box(m, (0, -0.55, 1.25), (1.8, 1.5, 0.56), 0.08,
                  {'+x': t['cab'], '-x': t['cab'], '-y': t['wind'], '+y': t['back'], '+z': t['paint'], 'bevel': t['paint']}, skip_bottom=True)
    # open bed: floor and three walls
    kit.box(m, (0, 1.15, 0.97), (1.8, 1.75, 0.02), t['wood'], faces=('+z',))
    for sx in (-1, 1):
        kit.box(m, (sx * 0.93, 1.15, 1.12), (0.08, 1.8, 0.34), t['paint'], faces=('+x', '-x', '+z', '+y', '-y'))
    kit.box(m, (0, 2.03, 1.12), (1.94, 0.08, 0.34), t['paint'], faces=('+y', '-y', '+z'))
    wheels(m, (-0.92, 0.92), (-1.3, 1.3), 0.4, 0.3)
    kit.box(m, (0, -2.1, 0.45), (1.9, 0.12, 0.18), t['chrome'], skip_bottom=False)


def truck(m):
    """Cargo truck, 2.5 x 7 x 3.2 m: cab, canvas-covered box, three axles."""
    t = VEH
    kit.bevel_box(m, (0, -2.55, 1.45), (2.4, 1.8, 1.9), 0.12,
                  {'+x': t['cab'], '-x': t['cab'], '-y': t['wind'], '+y': t['paint'], '+z': t['paint'], '-z': t['dark'], 'bevel': t['paint']})
    kit.bevel_box(m, (0, -3.3, 0.75), (2.3, 0.4, 0.6), 0.06, {'side': t['front'], 'bevel': t['paint']})
    kit.box(m, (0, 0.6, 0.85), (2.2, 5.6, 0.3), t['dark'], skip_bottom=False)
    kit.bevel_box(m, (0, 0.9, 2.0), (2.5, 4.9, 2.0), 0.15, {'side': t['wood'], '+z': t['wood'], 'bevel': t['wood']}, skip_bottom=True)
    wheels(m, (-1.05, 1.05), (-2.5, 0.9, 2.4), 0.5, 0.36)


def cart(m):
    """Hay cart in the fantasy levels' place of a car: same 2 x 4.2 m box."""
    t = VEH
    kit.box(m, (0, 0.2, 0.85), (1.8, 3.2, 0.14), t['wood'], skip_bottom=False)
    for sx in (-1, 1):
        kit.box(m, (sx * 0.88, 0.2, 1.2), (0.08, 3.2, 0.6), t['wood'], faces=('+x', '-x', '+z'))
        kit.box(m, (sx * 0.45, -2.0, 0.8), (0.09, 1.6, 0.09), t['wood'], skip_bottom=False)
    kit.box(m, (0, 1.78, 1.2), (1.8, 0.08, 0.6), t['wood'], faces=('+y', '-y', '+z'))
    kit.sphere(m, (0, 0.3, 1.3), (0.85, 1.5, 0.45), 7, 4, t['amber'], jitter=kit.lumpy(7, 0.12))
    for sx in (-1, 1):
        kit.cylinder(m, (sx * 1.05 - 0.07, 0.4, 0.72), 0.72, 0.14, 12, t['wood'], axis='x', cap_top=True, cap_bottom=True,
                     cap_mapping=t['rim'], smooth=False)


# ---------------------------------------------------------------- explosive box

def tnt_picture(seed):
    """256²: left half the box's side, right half its lid. Yellow and black
    hazard bands, a red label with TNT in white and a blast mark: reads as
    'explosive' at a glance from across the level."""
    n = 256
    img = np.zeros((n, n, 3))
    w = 128
    X, Y = tx.pixel_coords(w, n)
    side = tx.planks(w, n, 4, C("f2c230"), seed, vertical=False, weathered=0.0)
    band = (Y < 34) | (Y > n - 34)
    stripe = (np.floor((X + Y) / 16) % 2) == 0
    side = tx.mix(side, tx.fill(w, n, C("1c1c1c")), band & stripe)
    side = tx.mix(side, tx.fill(w, n, C("cf2a1e")), tx.sdf_fill(tx.sd_box(X, Y, 64, 128, 50, 50, 6)))
    # "TNT" in block letters
    def letter_t(cx):
        return np.minimum(tx.sd_box(X, Y, cx, 100, 12, 4), tx.sd_box(X, Y, cx, 120, 4, 22))
    def letter_n(cx):
        return np.minimum(np.minimum(tx.sd_box(X, Y, cx - 8, 118, 3.5, 22), tx.sd_box(X, Y, cx + 8, 118, 3.5, 22)),
                          tx.sd_segment(X, Y, cx - 8, 97, cx + 8, 139, 3.5))
    d = np.minimum(np.minimum(letter_t(30), letter_n(64)), letter_t(98))
    side = tx.mix(side, tx.fill(w, n, C("fbf6e8")), tx.sdf_fill(d))
    # blast star under the word
    ang = np.arctan2(Y - 160, X - 64)
    rad = np.hypot(X - 64, Y - 160)
    star = rad < 9 + 7 * (0.5 + 0.5 * np.cos(ang * 8))
    side = tx.mix(side, tx.fill(w, n, C("fbf6e8")), star)
    side = tx.edge_darken(side, 0.03, 0.4)
    img[:, :w] = side
    lid = tx.planks(w, n, 5, C("f2c230"), seed + 1, vertical=True, weathered=0.0)
    lid = tx.mix(lid, tx.fill(w, n, C("1c1c1c")), ((X < 18) | (X > w - 18) | (Y < 18) | (Y > n - 18)) & stripe)
    img[:, w:] = tx.edge_darken(lid, 0.03, 0.4)
    # dynamite stick paper (top rows of the lid half are covered by the sticks)
    return tx.posterize(img, 32)


def tnt_box(m):
    side = kit.Rect(0.01, 0.01, 0.49, 0.99)
    lid = kit.Rect(0.51, 0.01, 0.99, 0.99)
    kit.bevel_box(m, (0, 0, 0.5), (1.0, 1.0, 1.0), 0.05, {'side': side, '+z': lid, '-z': lid, 'bevel': lid})
    # a bundle of red sticks with a fuse on the lid
    red = kit.Rect(0.2, 0.4, 0.3, 0.45)
    for k, x in enumerate((-0.2, 0.0, 0.2)):
        kit.cylinder(m, (x - 0.0, -0.3, 1.07), 0.07, 0.6, 6, red, axis='y', cap_top=True, cap_bottom=True, smooth=True)
    kit.box(m, (0, 0.3, 1.16), (0.03, 0.03, 0.18), kit.Rect(0.05, 0.92, 0.06, 0.93), skip_bottom=False)


# ---------------------------------------------------------------- balloon

def balloon_picture(seed, colours):
    n = 256
    X, Y = tx.pixel_coords(n, n)
    gores = 12
    k = (np.floor(X / (n / gores)) % len(colours)).astype(int)
    img = np.zeros((n, n, 3))
    for i, c in enumerate(colours):
        img = np.where((k == i)[..., None], np.asarray(c), img)
    # a band round the middle, seams between gores, wicker at the bottom rows
    img = np.where(((Y > 70) & (Y < 92))[..., None], np.asarray(C("f6efe0")), img)
    seam = np.abs((X % (n / gores)) - 0.5) < 1.0
    img = tx.shade(img, 1 - 0.25 * seam)
    _, y = tx.grid(n, n)
    img = tx.shade(img, 0.82 + 0.22 * (1 - y))
    wick = tx.planks(n, 40, 10, C("b08850"), seed, vertical=True)
    wick = tx.shade(wick, 0.85 + 0.15 * (np.floor(np.arange(40) / 5) % 2)[:, None])
    img[n - 40:] = wick
    return tx.posterize(img, 32)


def balloon(m):
    """Envelope 4 m across and 5 m tall centred on the origin (the level
    object's position), the basket hanging below on four ropes."""
    env = kit.Rect(0.0, 40 / 256 + 0.01, 1.0, 1.0)
    prof = [(0.0, -2.7), (0.55, -2.55), (1.1, -2.0), (1.65, -1.0), (1.95, 0.0), (2.0, 0.8), (1.8, 1.6), (1.3, 2.2), (0.6, 2.48), (0.0, 2.5)]
    kit.lathe(m, prof, 14, env)
    basket = kit.Rect(0.0, 0.0, 1.0, 38 / 256)
    kit.bevel_box(m, (0, 0, -3.55), (0.8, 0.8, 0.6), 0.05, {'side': basket, '+z': basket, '-z': basket, 'bevel': basket})
    rope = kit.Rect(0.02, 0.02, 0.03, 0.03)
    for sx in (-1, 1):
        for sy in (-1, 1):
            kit.box(m, (sx * 0.4, sy * 0.4, -3.0), (0.03, 0.03, 0.6), rope, faces=('+x', '-x', '+y', '-y'))


# ---------------------------------------------------------------- small props

def small_picture(seed):
    """256² 2x2: crate planks, barrel paint, burlap, weathered wood."""
    img = np.zeros((256, 256, 3))
    crate = tx.planks(128, 128, 4, C("b08552"), seed, vertical=False)
    X, Y = tx.pixel_coords(128, 128)
    frame = (X < 12) | (X > 116) | (Y < 12) | (Y > 116) | (np.abs(X - Y) < 8)
    crate = tx.mix(crate, tx.shade(tx.planks(128, 128, 1, C("8e6a40"), seed + 1, vertical=True), 0.9), frame)
    img[:128, :128] = tx.edge_darken(crate, 0.04, 0.4)
    drum = tx.painted_metal(128, 128, C("4f6f3a"), seed, wear=0.25)
    for yy in (30, 98):
        drum = tx.shade(drum, 1 - 0.35 * (np.abs(Y - yy) < 3))
    img[:128, 128:] = drum
    img[128:, :128] = tx.edge_darken(tx.plaster(128, 128, C("b9a57a"), seed, stains=0.1, cracks=False), 0.1, 0.3)
    img[128:, 128:] = tx.planks(128, 128, 3, C("8a6a48"), seed + 3, vertical=True, weathered=0.4)
    return tx.posterize(img, 32)


SMALL = {'wood': kit.Rect(0.51, 0.01, 0.99, 0.49), 'metal': kit.Rect(0.51, 0.51, 0.99, 0.99),
         'cloth': kit.Rect(0.01, 0.01, 0.49, 0.49), 'crate': kit.Rect(0.01, 0.51, 0.49, 0.99),
         'roof': kit.Rect(0.51, 0.01, 0.99, 0.49), 'trim': kit.Rect(0.51, 0.01, 0.99, 0.49)}


def small(kind):
    def build(m):
        if kind == 'Crate':
            kit.bevel_box(m, (0, 0, 0.5), (1, 1, 1), 0.05, SMALL['crate'])
        elif kind == 'Barrel':
            kit.cylinder(m, (0, 0, 0), 0.3, 0.9, 12, SMALL['metal'], cap_top=True, cap_mapping=SMALL['wood'])
        elif kind == 'Sandbags':
            kit.sandbags(m, SMALL, 1, 3.0, 3, bevel=0.08)
        elif kind == 'Fence':
            kit.fence(m, SMALL, 1, 6.0)
        elif kind == 'Watchtower':
            kit.watchtower(m, SMALL, 1, 6.0)
    return build


def sniper_post(m):
    """The player's post: a 6 x 6 m tower, 10 m tall (the scene's player
    base box), concrete with a plank deck and a sandbag parapet round the top
    that stays below the eye (1.6 m above the deck)."""
    wall = SMALL['cloth']
    kit.bevel_box(m, (0, 0, 4.6), (6.0, 6.0, 9.2), 0.12, {'side': SMALL['trim'], '+z': SMALL['wood'], 'bevel': SMALL['trim']}, skip_bottom=True)
    for sx in (-1, 1):
        for sy in (-1, 1):
            kit.bevel_box(m, (sx * 2.85, sy * 2.85, 4.8), (0.5, 0.5, 9.6), 0.06, SMALL['wood'], skip_bottom=True)
    kit.box(m, (0, 0, 9.5), (6.2, 6.2, 0.6), SMALL['wood'], skip_bottom=False)
    for k, (x, y, rot) in enumerate(((0, -2.85, 0), (0, 2.85, 0), (-2.85, 0, 90), (2.85, 0, 90))):
        part = kit.MeshBuilder()
        kit.sandbags(part, SMALL, k, 5.2, 2)
        m.extend(part, lambda p, x=x, y=y, rot=rot: kit.add(kit.rot_z(p, rot), (x, y, 9.8)))


# ---------------------------------------------------------------- main

PAINT = {  # per theme: (car paint, pickup paint); no saturated red, blue or purple
    'desert': (C("e8e0cc"), C("c9a46a")), 'city': (C("e9e6dc"), C("5c6b62")), 'harbour': (C("f0efe6"), C("2f8f8a")),
    'snow': (C("6b7a4a"), C("d8dcd8")), 'jungle': (C("5a6a3a"), C("8a7a4a")), 'fantasy': None,
}


def export(name, folder, builder_fn, picture):
    core.reset()
    m = kit.MeshBuilder()
    builder_fn(m)
    obj = kit.to_object(m, name, [kit.image_material(name, picture, roughness=0.6)])
    os.makedirs(os.path.join(MODELS, folder), exist_ok=True)
    core.export_glb(os.path.join(MODELS, folder, name + ".glb"), [obj])
    TRIS[f"models/world/{folder}/{name}"] = m.triangles()


def main():
    export("TNT Box", "props", tnt_box, tnt_picture(3))
    export("Balloon", "props", balloon, balloon_picture(4, [C("f2c230"), C("f08a24"), C("3faa6a"), C("f6efe0")]))
    export("Truck", "props", truck, vehicle_picture(C("6b7a4a"), 9))
    pic = small_picture(5)
    for kind in ("Crate", "Barrel", "Sandbags", "Fence", "Watchtower"):
        export(kind, "props", small(kind), pic)
    export("Sniper Post", "props", sniper_post, pic)
    for theme, paints in PAINT.items():
        if paints is None:
            export("Cart", theme, cart, vehicle_picture(C("8a6440"), 11))
            continue
        export("Car", theme, car, vehicle_picture(paints[0], 7))
        export("Pickup", theme, pickup, vehicle_picture(paints[1], 8))
    for k in sorted(TRIS):
        core.log(f"{k}: {TRIS[k]} triangles")


main()
