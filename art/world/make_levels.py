# The scenery of every level, one model per level: the level's buildings
# assembled from its theme's kit at the exact size and place of their
# colliders, shaped and textured terrain round the flat play area, roads,
# dressing (trees, rocks, sandbags, fences, barrels, towers) and a distant
# backdrop (dunes, skyline, mountains, hills or sea).
#   blender -b --factory-startup -t 1 --python-exit-code 1 --python art/world/make_levels.py -- OUTDIR
# reads content/resources/Level/*.json and "Fantasy Level"/*.json and writes
# OUTDIR/models/world/levels/<level name>.glb. The level files keep their
# colliders; their visible primitives give way to these models.
# Sections: setup · level files · terrain · roads · dressing · backdrop · level
import json
import math
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path[:0] = [os.path.join(ROOT, "art", "lib"), HERE]

import core  # noqa: E402
import kit  # noqa: E402
import textures as tx  # noqa: E402
import themes  # noqa: E402

# ---------------------------------------------------------------- setup

LEVEL_OUT = core.out_dir("models", "world", "levels")
# The theme pictures, one copy for all the levels that wear them (glb.share_images).
SHARED_PICTURES = "textures"
CONTENT = os.path.join(ROOT, "content")  # the level files are read from the tree

PLAY = (-60.0, 60.0, -30.0, 130.0)   # the ground collider (engine x0, x1, z0, z1); flat inside
CENTRE = (0.0, 60.0)                 # the backdrop rings centre on the play area


# ---------------------------------------------------------------- level files

def level_files():
    out = []
    for folder in ("Level", "Fantasy Level"):
        d = os.path.join(CONTENT, "resources", folder)
        for name in os.listdir(d):
            if name.endswith(".json"):
                out.append(os.path.join(d, name))

    def number(p):
        return int(os.path.basename(p).split()[-1].split(".")[0])
    return sorted(out, key=number)


def read_level(path):
    with open(path) as f:
        data = json.load(f)
    objs = data["objects"]
    root = objs[0]
    lv = {'name': root["name"], 'number': int(root["name"].split()[-1]), 'buildings': [], 'props': []}
    for o in objs[1:]:
        pos, scale = o.get("position", [0, 0, 0]), o.get("scale", [1, 1, 1])
        if o.get("tag") == "Building":
            lv['buildings'].append((o["id"], pos, scale))
        elif o.get("tag") in ("Car", "TNT_Bomb_Box"):
            lv['props'].append((pos, scale))
    return lv


# ---------------------------------------------------------------- terrain

def noise2(x, y, seed):
    """Smooth value noise on a 1-unit lattice, plain Python (deterministic)."""
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def h(i, j):
        return kit.Rng((i * 73856093) ^ (j * 19349663) ^ (seed * 83492791)).next()
    a, b, c, d = h(ix, iy), h(ix + 1, iy), h(ix, iy + 1), h(ix + 1, iy + 1)
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy


def outside(x, z):
    x0, x1, z0, z1 = PLAY
    dx = max(x0 - x, 0.0, x - x1)
    dz = max(z0 - z, 0.0, z - z1)
    return math.hypot(dx, dz)


def terrain_height(x, z, theme, seed):
    """Flat on the play area; mounds and ridges rise beyond it. The harbour
    drops to a sea bed past the quay instead."""
    d = outside(x, z)
    if d <= 0:
        return 0.0
    ramp = min(1.0, d / 35.0)
    ramp = ramp * ramp * (3 - 2 * ramp)
    n = noise2(x / 38.0, z / 38.0, seed) * 0.65 + noise2(x / 13.0, z / 13.0, seed + 1) * 0.35
    if theme == 'harbour' and z > PLAY[3]:
        return -3.5 if z > PLAY[3] + 2 else -3.5 * (z - PLAY[3]) / 2
    amp = {'desert': 16.0, 'city': 6.0, 'harbour': 8.0, 'snow': 22.0, 'jungle': 18.0, 'fantasy': 16.0}[theme]
    ridge = 1.0 - abs(noise2(x / 60.0, z / 60.0, seed + 2) * 2 - 1)
    return ramp * amp * (0.45 * n + 0.55 * ridge * n + 0.25)


def grid_lines(lo, hi, inner_lo, inner_hi):
    """Grid lines: 20 m over the flat inside, 8 m where the ground starts
    to rise, 25 m further out."""
    pts = {inner_lo, inner_hi}
    v = inner_lo + 20.0
    while v < inner_hi - 1:
        pts.add(v); v += 20.0
    v = inner_lo - 8.0
    while v > inner_lo - 48:
        pts.add(v); v -= 8.0
    while v > lo:
        pts.add(v); v -= 25.0
    pts.add(lo)
    v = inner_hi + 8.0
    while v < inner_hi + 48:
        pts.add(v); v += 8.0
    while v < hi:
        pts.add(v); v += 25.0
    pts.add(hi)
    return sorted(pts)


def terrain(theme, seed, patch=(1.0, 1.0, 1.0)):
    m = kit.MeshBuilder()
    xs = grid_lines(-210.0, 210.0, PLAY[0], PLAY[1])
    zs = grid_lines(-50.0, 320.0, PLAY[2], PLAY[3])
    uv = 1.0 / 8.0  # the ground picture repeats every 8 m
    H = {}
    for x in xs:
        for z in zs:
            H[(x, z)] = terrain_height(x, z, theme, seed)
    for j in range(len(zs) - 1):
        for i in range(len(xs) - 1):
            cell = [(xs[i], zs[j]), (xs[i + 1], zs[j]), (xs[i + 1], zs[j + 1]), (xs[i], zs[j + 1])]
            pts = [kit.engine_to_blender((x, H[(x, z)], z)) for x, z in cell]
            uvs = [(x * uv, z * uv) for x, z in cell]
            flat = all(abs(H[c]) < 1e-6 for c in cell)
            cols = [ground_tint(x, z, H[(x, z)], seed, patch) for x, z in cell]
            m.face(pts, uvs, 0, cols, smooth=not flat, outward=(0, 0, 1))
    m.has_colours = True
    return m, H


def ground_tint(x, z, y, seed, patch):
    """Large-scale light and dark patches over the repeating ground picture
    (dry grass on the green themes), lighter on crests: breaks up the tiling
    seen from the vantage point."""
    n = noise2(x / 23.0, z / 23.0, seed + 77)
    k = 0.86 + 0.18 * n + min(0.06, max(-0.06, y * 0.01))
    p = max(0.0, noise2(x / 31.0, z / 31.0, seed + 78) - 0.5) * 2
    c = [k * (1 + (pc - 1) * p) for pc in patch]
    top = max(c)
    return tuple(v / top if top > 1 else v for v in c)


def height_at(x, z, theme, seed):
    return terrain_height(x, z, theme, seed)


# ---------------------------------------------------------------- roads

def footprints(lv, margin=0.0):
    out = []
    for _, p, s in lv['buildings']:
        out.append((p[0] - s[0] / 2 - margin, p[0] + s[0] / 2 + margin, p[2] - s[2] / 2 - margin, p[2] + s[2] / 2 + margin))
    return out


def overlap_1d(a0, a1, b0, b1):
    return max(0.0, min(a1, b1) - max(a0, b0))


def roads(lv, theme, seed):
    """A road along the level (z) in the clearest corridor, and one across it."""
    m = kit.MeshBuilder()
    fps = footprints(lv, 1.0)
    width = 7.0
    best, best_x = None, 0.0
    for k in range(-12, 13):
        x = k * 2.0
        cost = sum(overlap_1d(x - width / 2, x + width / 2, f[0], f[1]) * overlap_1d(-30, 130, f[2], f[3]) for f in fps)
        cost += abs(x) * 0.5
        if best is None or cost < best:
            best, best_x = cost, x
    best2, best_z = None, 60.0
    for k in range(10, 60):
        z = k * 2.0
        cost = sum(overlap_1d(-60, 60, f[0], f[1]) * overlap_1d(z - width / 2, z + width / 2, f[2], f[3]) for f in fps)
        cost += abs(z - 60) * 0.3
        if best2 is None or cost < best2:
            best2, best_z = cost, z
    y = 0.03
    uv = 1.0 / 8.0
    ground = lambda x, z: terrain_height(x, z, theme, seed)
    # along z, from behind the player's post over the far hills; and across
    far = PLAY[3] + 2 if theme == 'harbour' else 300.0
    strip(m, (best_x, -45.0), (best_x, far), width, y, uv, ground)
    strip(m, (-200.0, best_z), (200.0, best_z), width, y + 0.005, uv, ground)
    return m, best_x, best_z


def strip(m, a, b, width, y, uv, ground, step=8.0):
    dx, dz = b[0] - a[0], b[1] - a[1]
    L = math.hypot(dx, dz)
    ux, uz = dx / L, dz / L
    nx, nz = -uz * width / 2, ux * width / 2
    n = max(1, int(round(L / step)))
    for i in range(n):
        s0, s1 = L * i / n, L * (i + 1) / n
        c0 = (a[0] + ux * s0, a[1] + uz * s0)
        c1 = (a[0] + ux * s1, a[1] + uz * s1)
        quad = [(c0[0] - nx, c0[1] - nz), (c0[0] + nx, c0[1] + nz), (c1[0] + nx, c1[1] + nz), (c1[0] - nx, c1[1] - nz)]
        pts = [kit.engine_to_blender((x, y + ground(x, z) * 1.0 + (0.12 if ground(x, z) else 0.0), z)) for x, z in quad]
        uvs = [(0.0, s0 * uv), (width * uv, s0 * uv), (width * uv, s1 * uv), (0.0, s1 * uv)]
        m.face(pts, uvs, 0, outward=(0, 0, 1))


# ---------------------------------------------------------------- dressing

PIECES = {
    'tree': lambda m, t, s: kit.tree(m, t, s, 5.5 + (s % 5)),
    'pine': lambda m, t, s: kit.pine(m, t, s, 7.0 + (s % 6)),
    'palm': lambda m, t, s: kit.palm(m, t, s, 6.0 + (s % 4)),
    'bush': lambda m, t, s: kit.bush(m, t, s, 1.2 + (s % 3) * 0.3),
    'rock': lambda m, t, s: kit.rock(m, t, s, 0.8 + (s % 4) * 0.5),
    'sandbags': lambda m, t, s: kit.sandbags(m, t, s, 2.4 + (s % 3) * 0.6, rows=2),
    'fence': lambda m, t, s: kit.fence(m, t, s, 6.0),
    'barrel': lambda m, t, s: kit.barrel(m, t, s),
    'crate': lambda m, t, s: kit.crate(m, t, s, 0.9 + (s % 2) * 0.3),
    'lamp': lambda m, t, s: kit.lamp(m, t, s),
    'container': lambda m, t, s: kit.container(m, t, s),
    'bollard': lambda m, t, s: kit.bollard(m, t, s),
    'tower': lambda m, t, s: kit.watchtower(m, t, s, 6.0),
}


def place(m, piece, t, seed, x, z, y, yaw):
    part = kit.MeshBuilder()
    PIECES[piece](part, t, seed)
    bx, by, bz = kit.engine_to_blender((x, y, z))
    m.extend(part, lambda p: kit.add(kit.rot_z(p, yaw), (bx, by, bz)))


def clear_of(x, z, r, fps, props, road=None):
    for f in fps:
        if f[0] - r < x < f[1] + r and f[2] - r < z < f[3] + r:
            return False
    for p, s in props:
        if math.hypot(x - p[0], z - p[2]) < r + 3.0:
            return False
    if road is not None:
        rx, rz = road
        if abs(x - rx) < 3.5 + r or abs(z - rz) < 3.5 + r:
            return False
    return True


def dressing(m, lv, th, t, seed, road):
    rng = kit.Rng(seed * 31 + 5)
    fps = footprints(lv)
    mix = th['scatter']
    small = [p for p in mix if p in ('sandbags', 'barrel', 'crate', 'fence')]
    # clutter against the buildings' walls, where the streets stay clear
    for k, (_, p, s) in enumerate(lv['buildings']):
        for side in range(4):
            if not rng.chance(0.42):
                continue
            piece = rng.choice(small)
            along = rng.uniform(-0.35, 0.35)
            if side == 0:
                x, z, yaw = p[0] + along * s[0], p[2] - s[2] / 2 - 0.8, 0
            elif side == 1:
                x, z, yaw = p[0] + along * s[0], p[2] + s[2] / 2 + 0.8, 0
            elif side == 2:
                x, z, yaw = p[0] - s[0] / 2 - 0.8, p[2] + along * s[2], 90
            else:
                x, z, yaw = p[0] + s[0] / 2 + 0.8, p[2] + along * s[2], 90
            if piece == 'fence':
                piece = 'crate'
            if clear_of(x, z, 0.5, [], lv['props']):
                place(m, piece, t, seed + k * 7 + side, x, z, 0.0, yaw)
    # the open ground at the sides and far end, and the slopes beyond
    greens = [p for p in mix if p in ('tree', 'pine', 'palm', 'bush', 'rock')]
    placed = 0
    tries = 0
    while placed < {'jungle': 42, 'fantasy': 34}.get(th['name'], 28) and tries < 1500:
        tries += 1
        x = rng.uniform(-130, 130)
        z = rng.uniform(-20, 240)
        if abs(x) < 24 and z < 112:
            continue  # the streets the enemies walk
        if th['name'] == 'harbour' and z > PLAY[3] - 1:
            continue
        if not clear_of(x, z, 2.0, fps, lv['props']):
            continue
        piece = rng.choice(greens)
        y = height_at(x, z, th['name'], seed) - 0.05
        place(m, piece, t, seed * 3 + tries, x, z, y, rng.uniform(0, 360))
        placed += 1
    # the near ground beside the player's post, short of where enemies walk:
    # a broken line of cover and some greenery to look over. The posts stand
    # within 6 m of x = 0 between z = -58 and -20, so the line keeps clear.
    near = [p for p in mix if p in ('sandbags', 'crate', 'barrel')] or ['crate']
    for k in range(9):
        x = -52 + k * 13 + rng.uniform(-3, 3)
        z = rng.uniform(-28, -18)
        piece = near[k % len(near)] if k % 3 or abs(x) < 30 else rng.choice(greens)  # nothing tall in the line of sight
        if abs(x) < 12:
            continue
        if clear_of(x, z, 1.0, fps, lv['props']):
            place(m, piece, t, seed + 200 + k, x, z, 0.0, rng.uniform(-20, 20))
    # a line of fence or sandbags along the far edge of the streets
    for k in range(8):
        x = -52 + k * 15 + rng.uniform(-2, 2)
        z = 114 + rng.uniform(-1.5, 1.5)
        piece = 'fence' if 'fence' in mix and k % 2 == 0 else ('sandbags' if 'sandbags' in mix else 'crate')
        if clear_of(x, z, 1.0, fps, lv['props']):
            place(m, piece, t, seed + 300 + k, x, z, 0.0, rng.uniform(-8, 8))
    # watchtowers at the military camps' corners
    if th['name'] in ('desert', 'snow', 'jungle'):
        for x, z in ((-50, 108), (50, 100)):
            if clear_of(x, z, 3.0, fps, lv['props']):
                place(m, 'tower', t, seed + 500, x, z, 0.0, 0)
    if th['name'] == 'harbour':
        for k in range(7):
            x = -54 + k * 17
            z = 124
            if clear_of(x, z, 3.0, fps, lv['props']):
                place(m, 'container', t, seed + 600 + k, x, z, 0.0, rng.choice([0, 0, 90]))
            place(m, 'bollard', t, seed + 700 + k, x + 6, PLAY[3] - 0.8, 0.0, 0)
    if th['name'] == 'city':
        for k in range(10):
            x = road[0] + (4.6 if k % 2 else -4.6)
            z = -20 + k * 15
            if clear_of(x, z, 0.8, fps, lv['props']):
                place(m, 'lamp', t, seed + 800 + k, x, z, 0.0, 0 if k % 2 else 180)


def filler_buildings(m, lv, style, th, seed):
    """Houses beyond the far end of the streets (scenery only, no collider),
    so the view ends in a town and not in an empty field."""
    if th['name'] == 'harbour':
        return
    rng = kit.Rng(seed * 17 + 3)
    fps = footprints(lv, 2.0)
    x = -75.0
    k = 0
    while x < 75.0:
        w = rng.uniform(7, 13)
        d = rng.uniform(6, 10)
        h = rng.uniform(6, 16)
        z = 122 + rng.uniform(0, 10)
        cx = x + w / 2
        if all(not (f[0] < cx + w / 2 and cx - w / 2 < f[1] and f[2] < z + d / 2 and z - d / 2 < f[3]) for f in fps):
            b = kit.building(style, w, d, h, seed * 101 + k, front='+y', detail=False)
            bx, by, _ = kit.engine_to_blender((cx, 0, z))
            base = height_at(cx, z, th['name'], seed)
            m.extend(b, lambda p: (p[0] + bx, p[1] + by, p[2] + base - 0.3 * (p[2] < 0.01)))
        x += w + rng.uniform(2, 6)
        k += 1


# ---------------------------------------------------------------- backdrop

def backdrop(theme, seed):
    """One or two rings of distant shapes facing the play area, over the arc
    the player can look at. UV v runs with height so the picture paints the
    haze at the foot and snow or sky-lit tops."""
    m = kit.MeshBuilder()
    rng = kit.Rng(seed + 900)
    cx, cz = CENTRE
    arc0, arc1 = math.radians(-125), math.radians(125)   # around +Z (away from the player)
    vmax = 110.0

    def ring_pt(r, a, y):
        return kit.engine_to_blender((cx + r * math.sin(a), y, cz + r * math.cos(a)))

    if theme == 'city':
        a = arc0
        while a < arc1:
            r = 215 + rng.uniform(-10, 25)
            wdt = rng.uniform(12, 28)
            hgt = rng.uniform(20, 75)
            da = wdt / r
            p0 = (cx + r * math.sin(a), cz + r * math.cos(a))
            p1 = (cx + r * math.sin(a + da), cz + r * math.cos(a + da))
            depth = 12.0
            q0 = (cx + (r + depth) * math.sin(a), cz + (r + depth) * math.cos(a))
            q1 = (cx + (r + depth) * math.sin(a + da), cz + (r + depth) * math.cos(a + da))
            u0 = rng.uniform(0, 4)
            fr = [kit.engine_to_blender((p[0], y, p[1])) for p, y in ((p0, -5), (p1, -5), (p1, hgt), (p0, hgt))]
            m.face(fr, [(u0, 0), (u0 + wdt / 32, 0), (u0 + wdt / 32, hgt / vmax), (u0, hgt / vmax)], 0,
                   outward=kit.sub(kit.engine_to_blender((cx, 0, cz)), fr[0]))
            for e0, e1 in ((p0, q0), (q1, p1)):
                side = [kit.engine_to_blender((p[0], y, p[1])) for p, y in ((e0, -5), (e1, -5), (e1, hgt), (e0, hgt))]
                m.face(side, [(u0, 0), (u0 + depth / 32, 0), (u0 + depth / 32, hgt / vmax), (u0, hgt / vmax)], 0,
                       outward=kit.sub(kit.engine_to_blender((cx, 0, cz)), side[0]))
            top = [kit.engine_to_blender((p[0], hgt, p[1])) for p in (p0, p1, q1, q0)]
            m.face(top, [(0.01, 0.99)] * 4, 0, outward=(0, 0, 1))
            a += da + rng.uniform(0.0, 0.02)
        layers = [(190.0, 10.0, 22.0, 0.4)]
    elif theme == 'sea':
        layers = []
    else:
        layers = {'desert': [(175.0, 8.0, 22.0, 0.0), (230.0, 14.0, 40.0, 0.2)],
                  'snow': [(180.0, 18.0, 45.0, 0.2), (240.0, 40.0, 105.0, 0.55)],
                  'jungle': [(175.0, 14.0, 35.0, 0.3), (235.0, 25.0, 70.0, 0.3)],
                  'fantasy': [(180.0, 12.0, 30.0, 0.2), (240.0, 22.0, 65.0, 0.45)],
                  'harbour': [(300.0, 4.0, 28.0, 0.5)]}[theme]
    segs = 56
    for li, (r, lo, hi, jag) in enumerate(layers):
        ys = []
        for i in range(segs + 1):
            a = arc0 + (arc1 - arc0) * i / segs
            n = noise2(i / 5.0, li * 10.0, seed + 40 + li) * 0.7 + noise2(i / 2.0, li * 10.0, seed + 50 + li) * 0.3
            if jag > 0:
                n = n * (1 - jag) + jag * (1 - abs(noise2(i / 3.0, li * 7.0, seed + 60) * 2 - 1))
            y = lo + (hi - lo) * n
            if theme == 'harbour':
                # islands: humps on a mostly flat sea horizon
                y = max(-2.0, (hi * (n - 0.55) * 2.2))
            ys.append(y)
        for i in range(segs):
            a0 = arc0 + (arc1 - arc0) * i / segs
            a1 = arc0 + (arc1 - arc0) * (i + 1) / segs
            rr = r
            lean = 1.6 if theme != 'snow' else 0.9  # tops lie back, so the sun lights them as slopes
            pts = [ring_pt(rr, a0, -8.0), ring_pt(rr, a1, -8.0), ring_pt(rr + ys[i + 1] * lean, a1, ys[i + 1]), ring_pt(rr + ys[i] * lean, a0, ys[i])]
            u0, u1 = rr * a0 / 40.0, rr * a1 / 40.0
            uvs = [(u0, 0.0), (u1, 0.0), (u1, ys[i + 1] / vmax), (u0, ys[i] / vmax)]
            m.face(pts, uvs, 0, smooth=True, outward=kit.sub(kit.engine_to_blender((cx, 0, cz)), pts[0]))
    return m


def backdrop_picture(th, seed):
    """64 x 256 strip: haze at the foot, the theme's far colour, lit tops."""
    w, h = 128, 256
    foot, top = th['backdrop_colour']
    _, y = tx.grid(w, h)
    v = 1.0 - y  # v = 0 at the foot of the shapes
    img = tx.mix(tx.fill(w, h, foot), tx.fill(w, h, top), tx.smoothstep(0.0, 0.6, v))
    n = tx.fbm(w, h, 4, seed, 4)
    img = tx.shade(img, 0.9 + 0.15 * n)
    kind = th['backdrop']
    if kind == 'mountains':
        snowline = 0.42 + 0.12 * tx.fbm(w, h, 6, seed + 3, 3)
        img = tx.mix(img, tx.fill(w, h, tx.hexc("f4f7fb")), tx.smoothstep(snowline, snowline + 0.03, v))
    elif kind in ('hills', 'dunes'):
        bands = 0.5 + 0.5 * tx.fbm(w, h, 16, seed + 4, 3)
        img = tx.shade(img, 0.92 + 0.1 * bands)
    elif kind == 'skyline':
        X, Y = tx.pixel_coords(w, h)
        lit = ((X % 16) < 9) & ((Y % 12) < 6) & (tx._hash((X // 16).astype(int), (Y // 12).astype(int), seed) > 0.35)
        img = tx.mix(img, tx.fill(w, h, tx.hexc("dfe6ea")), lit * 0.35)
    return tx.posterize(img, 32)


# ---------------------------------------------------------------- level

def water(theme):
    m = kit.MeshBuilder()
    if theme != 'harbour':
        return None
    cell = 40.0
    for j in range(8):
        for i in range(-6, 6):
            x0, x1 = i * cell, (i + 1) * cell
            z0, z1 = PLAY[3] + j * cell, PLAY[3] + (j + 1) * cell
            pts = [kit.engine_to_blender((x, -0.8, z)) for x, z in ((x0, z0), (x1, z0), (x1, z1), (x0, z1))]
            m.face(pts, [(x0 / 16, z0 / 16), (x1 / 16, z0 / 16), (x1 / 16, z1 / 16), (x0 / 16, z1 / 16)], 0, outward=(0, 0, 1))
    return m


def water_picture(seed):
    w = h = 128
    base = tx.fill(w, h, tx.hexc("3f7f95"))
    n = tx.fbm(w, h, 4, seed, 4)
    x, y = tx.grid(w, h)
    ripple = 0.5 + 0.5 * __import__("numpy").sin((y * 8 + 0.6 * n) * 6.2832)
    img = tx.shade(base, 0.88 + 0.12 * ripple + 0.1 * n)
    return tx.posterize(img, 32)


def build_level(lv, pictures):
    th = themes.THEMES[themes.theme_of(lv['number'])]
    seed = lv['number'] * 1000 + 7
    style = themes.building_style(th)
    t = style.tiles
    core.reset()
    name = th['name']
    mats = {k: kit.image_material(f"{name}_{k}", p) for k, p in pictures[name].items()}

    city = kit.MeshBuilder()
    for k, (oid, p, s) in enumerate(lv['buildings']):
        w, d, h = kit.engine_size_to_blender(s)
        b = kit.building(style, w, d, h, seed + k * 13, front='+y')
        bx, by, bz = kit.engine_to_blender((p[0], p[1] - s[1] / 2, p[2]))
        city.extend(b, lambda q, o=(bx, by, bz): kit.add(q, o))
        if name in ('city', 'harbour'):
            # a pavement round the block with a low kerb (enemies' feet sink 5 cm at most)
            outline = [(-w / 2, -d / 2), (w / 2, -d / 2), (w / 2, d / 2), (-w / 2, d / 2)]
            walk = kit.MeshBuilder()
            kit.ring(walk, outline, [(1.8, 0.0), (1.8, 0.05), (0.0, 0.05)], t['roof'], cell=3.0)
            city.extend(walk, lambda q, o=(bx, by, bz): kit.add(q, o))
    filler_buildings(city, lv, style, th, seed)
    ground, _ = terrain(name, seed, th.get('patch', (1.0, 1.0, 1.0)))
    road_mesh, rx, rz = roads(lv, name, seed)
    dressing(city, lv, th, t, seed, (rx, rz))
    far = backdrop(name, seed)
    sea = water(name)

    objs = [kit.to_object(city, "Buildings", [mats['atlas']]),
            kit.to_object(ground, "Terrain", [mats['ground']]),
            kit.to_object(road_mesh, "Roads", [mats['road']]),
            kit.to_object(far, "Backdrop", [mats['backdrop']])]
    if sea is not None:
        objs.append(kit.to_object(sea, "Water", [mats['water']]))
    core.export_glb(os.path.join(LEVEL_OUT, lv['name'] + ".glb"), objs, shared_images=SHARED_PICTURES, byte_normals=True)
    tris = city.triangles() + ground.triangles() + road_mesh.triangles() + far.triangles() + (sea.triangles() if sea else 0)
    core.log(f"{lv['name']}: theme {name}, {tris} triangles (buildings and dressing {city.triangles()}, "
             f"terrain {ground.triangles()}, roads {road_mesh.triangles()}, backdrop {far.triangles()})")
    return tris


def theme_pictures():
    out = {}
    for name, th in themes.THEMES.items():
        files = {
            'atlas': tx.posterize(themes.paint_atlas(th), 16),
            'ground': tx.posterize(th['ground'](11), 20),
            'road': tx.posterize(th['road'](12)[::2, ::2], 24),
            'backdrop': backdrop_picture(th, 13),
        }
        if name == 'harbour':
            files['water'] = water_picture(14)
        out[name] = files
    return out


def main():
    only = os.environ.get("LEVELS")  # e.g. LEVELS="1 4" while iterating
    pictures = theme_pictures()
    if not only:
        # Made afresh: a picture no level names any more does not stay behind.
        shutil.rmtree(os.path.join(LEVEL_OUT, SHARED_PICTURES), ignore_errors=True)
    for path in level_files():
        lv = read_level(path)
        if only and str(lv['number']) not in only.split():
            continue
        build_level(lv, pictures)


main()
