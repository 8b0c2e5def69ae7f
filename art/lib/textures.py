# Procedural textures for the world art, in numpy: tileable noise and the
# patterns the levels are painted with (bricks, planks, plaster, sand ripples,
# concrete, metal, rust, foliage), plus baked-shadow helpers.
#   import textures as tx
#   img = tx.bricks(256, 256, rows=16, cols=8, colour=tx.hexc("b86a4a"), seed=3)
#   tx.save_png("wall.png", img)       # through core.write_png
# Every function is pure: the same arguments give the same pixels, so the art is
# byte-reproducible. Images are float arrays [row, column, channel] in sRGB
# 0..1 with row 0 at the top (as PNG stores it, and as glTF's v = 0 reads it).
# Sections: colour · noise · patterns · surfaces · shading · sprites · output
import numpy as np

# ---------------------------------------------------------------- colour

def hexc(h):
    """'rrggbb' -> float sRGB triple."""
    return np.array([int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)])


def mix(a, b, t):
    """Blend colour or image a toward b by t (scalar or HxW mask)."""
    t = np.asarray(t, dtype=np.float64)
    if t.ndim == 2:
        t = t[..., None]
    return a * (1.0 - t) + b * t


def fill(w, h, colour):
    return np.broadcast_to(np.asarray(colour, dtype=np.float64), (h, w, 3)).copy()


def shade(img, factor):
    """Multiply an image by a scalar or an HxW map."""
    f = np.asarray(factor, dtype=np.float64)
    if f.ndim == 2:
        f = f[..., None]
    return img * f


def posterize(img, levels=24):
    """Fewer distinct values: a cleaner painted look and far smaller PNGs."""
    return np.round(np.clip(img, 0, 1) * levels) / levels


# ---------------------------------------------------------------- noise

def _hash(ix, iy, seed):
    """Integer lattice hash in [0, 1)."""
    h = (ix.astype(np.uint32) * np.uint32(374761393)
         + iy.astype(np.uint32) * np.uint32(668265263)
         + np.uint32((seed * 2246822519) & 0xFFFFFFFF))
    h = (h ^ (h >> np.uint32(13))) * np.uint32(1274126177)
    h = h ^ (h >> np.uint32(16))
    return h.astype(np.float64) / 4294967296.0


def grid(w, h):
    """Pixel-centre coordinates in [0, 1): (x, y), each HxW."""
    x = (np.arange(w) + 0.5) / w
    y = (np.arange(h) + 0.5) / h
    return np.meshgrid(x, y)


def value_noise(w, h, cx, cy, seed):
    """Smooth value noise with cx x cy cells across the image; tiles."""
    x, y = grid(w, h)
    fx, fy = x * cx, y * cy
    ix, iy = np.floor(fx).astype(np.int64), np.floor(fy).astype(np.int64)
    tx, ty = fx - ix, fy - iy
    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
    x0, x1 = ix % cx, (ix + 1) % cx
    y0, y1 = iy % cy, (iy + 1) % cy
    a, b = _hash(x0, y0, seed), _hash(x1, y0, seed)
    c, d = _hash(x0, y1, seed), _hash(x1, y1, seed)
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty


def fbm(w, h, cells, seed, octaves=4, gain=0.5, aspect=1.0):
    """Fractal value noise in [0, 1]; cells across x, cells*aspect across y."""
    total, amp, norm = np.zeros((h, w)), 1.0, 0.0
    for o in range(octaves):
        c = cells << o
        total += amp * value_noise(w, h, c, max(1, int(round(c * aspect))), seed + 101 * o)
        norm += amp
        amp *= gain
    return total / norm


def cell_noise(w, h, n, seed):
    """Tileable Worley noise on an n x n jittered grid: (distance to the nearest
    feature in cell units, id of that cell in [0, 1), distance to the second)."""
    x, y = grid(w, h)
    fx, fy = x * n, y * n
    ix, iy = np.floor(fx).astype(np.int64), np.floor(fy).astype(np.int64)
    best = np.full((h, w), 9.0)
    second = np.full((h, w), 9.0)
    ident = np.zeros((h, w))
    for oy in (-1, 0, 1):
        for ox in (-1, 0, 1):
            cx, cy = ix + ox, iy + oy
            wx, wy = cx % n, cy % n
            px = cx + 0.15 + 0.7 * _hash(wx, wy, seed)
            py = cy + 0.15 + 0.7 * _hash(wx, wy, seed + 7)
            d = np.sqrt((fx - px) ** 2 + (fy - py) ** 2)
            closer = d < best
            second = np.where(closer, best, np.minimum(second, d))
            ident = np.where(closer, _hash(wx, wy, seed + 13), ident)
            best = np.where(closer, d, best)
    return best, ident, second


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


# ---------------------------------------------------------------- patterns

def brick_layout(w, h, rows, cols, mortar=0.08, seed=0):
    """Running-bond courses: (mortar mask 0..1, per-brick id in [0, 1),
    bevel 0..1 that darkens toward each brick's edges)."""
    x, y = grid(w, h)
    fy = y * rows
    row = np.floor(fy).astype(np.int64)
    fx = x * cols + 0.5 * (row % 2)
    col = np.floor(fx).astype(np.int64)
    lx, ly = fx - col, fy - row
    ident = _hash(col % cols, row % rows, seed)
    mx = mortar * rows / cols  # mortar as wide across as it is tall
    edge = np.minimum(np.minimum(lx, 1 - lx) / max(mx, 1e-6), np.minimum(ly, 1 - ly) / mortar)
    joint = 1.0 - smoothstep(0.5, 1.0, edge)
    bevel = smoothstep(1.0, 2.6, edge)
    return joint, ident, bevel


def plank_layout(w, h, count, seed=0, vertical=False, stagger=True):
    """Boards side by side: (gap mask, board id, position across the board 0..1,
    along-the-board coordinate 0..1)."""
    x, y = grid(w, h)
    a, b = (x, y) if vertical else (y, x)
    fa = a * count
    board = np.floor(fa).astype(np.int64)
    across = fa - board
    ident = _hash(board % count, board * 0 + 3, seed)
    along = (b + (ident * 0.7 if stagger else 0)) % 1.0
    gap = 1.0 - smoothstep(0.0, 0.06, np.minimum(across, 1 - across))
    end = (1.0 - smoothstep(0.0, 0.012, np.minimum(along, 1 - along))) * (ident > 0.45)
    return np.maximum(gap, end), ident, across, along


# ---------------------------------------------------------------- surfaces
# Each takes its size in pixels and the palette it paints with, and returns
# an HxWx3 image. The scale arguments count repeats across the image, so a
# caller matches texel density to the metres the image covers.

def plaster(w, h, colour, seed=0, stains=0.25, cracks=True):
    base = fill(w, h, colour)
    n = fbm(w, h, 4, seed, 5)
    fine = fbm(w, h, 32, seed + 5, 2)
    img = shade(base, 0.88 + 0.18 * n + 0.06 * fine)
    # water stains running down from the top, darker near it
    streak = fbm(w, h, 12, seed + 9, 3, aspect=0.15)
    _, y = grid(w, h)
    img = shade(img, 1.0 - stains * smoothstep(0.55, 0.8, streak) * (1.1 - y))
    if cracks:
        d, _, d2 = cell_noise(w, h, 5, seed + 21)
        line = 1.0 - smoothstep(0.0, 0.025, d2 - d)
        patch = fbm(w, h, 3, seed + 33, 2) > 0.62
        img = shade(img, 1.0 - 0.22 * line * patch)
        # chipped patches showing brick beneath
        chip = smoothstep(0.70, 0.73, fbm(w, h, 6, seed + 41, 3))
        img = mix(img, shade(fill(w, h, hexc("a0624a")), 0.9 + 0.2 * fine), chip * 0.9)
    return img


def bricks(w, h, rows, cols, colour, mortar_colour=None, seed=0, variation=0.16):
    joint, ident, bevel = brick_layout(w, h, rows, cols, 0.09, seed)
    mortar_colour = hexc("d8cfc0") if mortar_colour is None else mortar_colour
    n = fbm(w, h, 16, seed + 3, 3)
    tone = 1.0 - variation + 2 * variation * ident
    brick = shade(fill(w, h, colour), tone * (0.9 + 0.14 * n) * (0.86 + 0.14 * bevel))
    mort = shade(fill(w, h, mortar_colour), 0.85 + 0.15 * n)
    return mix(brick, mort, joint)


def stone_blocks(w, h, rows, cols, colour, seed=0):
    """Cut stone courses: larger blocks, lighter joints, chipped faces."""
    joint, ident, bevel = brick_layout(w, h, rows, cols, 0.06, seed)
    n = fbm(w, h, 12, seed + 4, 4)
    tone = 0.86 + 0.24 * ident
    stone = shade(fill(w, h, colour), tone * (0.85 + 0.2 * n) * (0.8 + 0.2 * bevel))
    return mix(stone, shade(fill(w, h, colour), 0.55), joint)


def planks(w, h, count, colour, seed=0, vertical=False, weathered=0.2):
    gap, ident, across, along = plank_layout(w, h, count, seed, vertical)
    x, y = grid(w, h)
    a, b = (x, y) if vertical else (y, x)
    warp = fbm(w, h, 3, seed + 7, 3)
    rings = 0.5 + 0.5 * np.sin((across * 3.0 + warp * 4.0 + ident * 9.0) * 6.2832 * 1.5)
    grain = fbm(w, h, 48, seed + 11, 2, aspect=1 / 12.0) if not vertical else fbm(w, h, 4, seed + 11, 2, aspect=12.0)
    tone = 0.82 + 0.3 * ident
    wood = shade(fill(w, h, colour), tone * (0.86 + 0.1 * rings + 0.08 * grain))
    grey = np.mean(wood, axis=2, keepdims=True) * np.array([1.0, 1.0, 1.02])
    wood = mix(wood, grey, weathered * smoothstep(0.4, 0.8, fbm(w, h, 5, seed + 17, 3)))
    # nail heads near board ends
    return mix(wood, shade(wood, 0.35), gap)


def concrete(w, h, colour, seed=0, panels=2):
    n = fbm(w, h, 6, seed, 5)
    pores = _hash(*np.meshgrid(np.arange(w), np.arange(h)), seed + 3) > 0.985
    img = shade(fill(w, h, colour), 0.86 + 0.2 * n)
    img = shade(img, 1.0 - 0.25 * pores)
    x, y = grid(w, h)
    seam = np.minimum(np.abs((x * panels) % 1.0 - 0.0), np.abs(1 - (x * panels) % 1.0))
    seam = np.minimum(seam, np.minimum((y * panels) % 1.0, 1 - (y * panels) % 1.0))
    img = shade(img, 1.0 - 0.35 * (1.0 - smoothstep(0.0, 0.012, seam)))
    streak = fbm(w, h, 16, seed + 5, 2, aspect=0.1)
    return shade(img, 1.0 - 0.12 * smoothstep(0.5, 0.8, streak))


def corrugated(w, h, ribs, colour, seed=0, rust=0.3, vertical=True):
    x, y = grid(w, h)
    a = x if vertical else y
    wave = 0.5 + 0.5 * np.cos(a * ribs * 6.2832)
    img = shade(fill(w, h, colour), 0.72 + 0.4 * wave)
    return rusty(img, seed, rust)


def rusty(img, seed=0, amount=0.3):
    h, w = img.shape[:2]
    n = fbm(w, h, 6, seed + 50, 5)
    streak = fbm(w, h, 20, seed + 51, 3, aspect=0.12)
    m = smoothstep(1.0 - amount, 1.05 - amount * 0.6, 0.6 * n + 0.4 * streak)
    rust = shade(fill(w, h, hexc("8a4a22")), 0.75 + 0.4 * fbm(w, h, 24, seed + 52, 2))
    return mix(img, rust, m)


def painted_metal(w, h, colour, seed=0, wear=0.15, panels=1):
    n = fbm(w, h, 8, seed, 4)
    img = shade(fill(w, h, colour), 0.9 + 0.12 * n)
    chip = smoothstep(1.0 - wear, 1.0 - wear + 0.03, fbm(w, h, 14, seed + 4, 3))
    img = mix(img, shade(fill(w, h, hexc("5a5c60")), 0.9 + 0.2 * n), chip)
    if panels > 1:
        x, y = grid(w, h)
        s = np.minimum((x * panels) % 1.0, 1 - (x * panels) % 1.0)
        img = shade(img, 1.0 - 0.4 * (1 - smoothstep(0.0, 0.01, s)))
    return img


def roof_tiles(w, h, rows, cols, colour, seed=0):
    """Overlapping clay tiles: each course shaded darker at its lower lip."""
    x, y = grid(w, h)
    fy = y * rows
    row = np.floor(fy).astype(np.int64)
    ly = fy - row
    fx = x * cols + 0.5 * (row % 2)
    col = np.floor(fx).astype(np.int64)
    lx = fx - col
    ident = _hash(col % cols, row % rows, seed)
    arch = np.abs(lx - 0.5) * 2
    lip = smoothstep(0.55, 1.0, ly + 0.25 * arch * arch)
    tone = (0.82 + 0.26 * ident) * (1.05 - 0.45 * lip) * (0.9 + 0.12 * (1 - arch))
    gap = 1 - smoothstep(0.0, 0.05, np.minimum(lx, 1 - lx))
    return shade(fill(w, h, colour), tone * (1 - 0.4 * gap))


def shingles(w, h, rows, cols, colour, seed=0):
    x, y = grid(w, h)
    fy = y * rows
    row = np.floor(fy).astype(np.int64)
    ly = fy - row
    fx = x * cols + 0.37 * (row % 3)
    col = np.floor(fx).astype(np.int64)
    lx = fx - col
    ident = _hash(col % cols, row % rows, seed)
    tone = (0.8 + 0.3 * ident) * (1.0 - 0.35 * smoothstep(0.6, 1.0, ly))
    gap = 1 - smoothstep(0.0, 0.04, np.minimum(lx, 1 - lx))
    return shade(fill(w, h, colour), tone * (1 - 0.45 * gap))


def sand(w, h, colour, seed=0, ripples=10):
    """Dune sand: wind ripples bent by low noise, fine grain on top."""
    x, y = grid(w, h)
    warp = fbm(w, h, 3, seed, 3)
    ph = (y + 0.08 * np.sin(x * 6.2832 * 2) + 0.25 * warp) * ripples
    rip = 0.5 + 0.5 * np.sin(ph * 6.2832)
    rip = rip ** 3
    grain = _hash(*np.meshgrid(np.arange(w), np.arange(h)), seed + 1)
    big = fbm(w, h, 2, seed + 2, 3)
    return shade(fill(w, h, colour), (0.9 + 0.14 * big) * (0.94 + 0.1 * rip) * (0.96 + 0.06 * grain))


def grass(w, h, colour, seed=0, dry=None):
    n = fbm(w, h, 4, seed, 5)
    blades = fbm(w, h, 64, seed + 1, 2, aspect=0.3)
    clumps, _, _ = cell_noise(w, h, 12, seed + 2)
    img = shade(fill(w, h, colour), (0.8 + 0.3 * n) * (0.85 + 0.2 * blades) * (0.9 + 0.15 * (1 - np.clip(clumps, 0, 1))))
    if dry is not None:
        img = mix(img, shade(fill(w, h, dry), 0.9 + 0.2 * blades), smoothstep(0.55, 0.72, fbm(w, h, 3, seed + 4, 4)))
    return img


def snow(w, h, colour, seed=0):
    n = fbm(w, h, 3, seed, 5)
    drift = fbm(w, h, 8, seed + 1, 3, aspect=0.4)
    sparkle = _hash(*np.meshgrid(np.arange(w), np.arange(h)), seed + 2) > 0.992
    img = shade(fill(w, h, colour), 0.88 + 0.1 * n + 0.05 * drift)
    blue = fill(w, h, hexc("b8cde6"))
    img = mix(img, blue, 0.35 * smoothstep(0.45, 0.75, drift))
    return np.minimum(1.0, img + 0.12 * sparkle[..., None])


def dirt(w, h, colour, seed=0, pebbles=0.5):
    n = fbm(w, h, 5, seed, 5)
    img = shade(fill(w, h, colour), 0.82 + 0.3 * n)
    d, ident, _ = cell_noise(w, h, 20, seed + 3)
    peb = (1 - smoothstep(0.18, 0.26, d)) * (ident < pebbles * 0.5)
    return mix(img, shade(img, 1.15 + 0.2 * ident), peb * 0.8)


def cobbles(w, h, n, colour, seed=0):
    d, ident, d2 = cell_noise(w, h, n, seed)
    edge = smoothstep(0.0, 0.12, d2 - d)
    dome = 1 - np.clip(d, 0, 1) * 0.6
    img = shade(fill(w, h, colour), (0.8 + 0.3 * ident) * dome)
    return mix(shade(fill(w, h, colour), 0.45), img, edge)


def asphalt(w, h, colour, seed=0):
    grain = _hash(*np.meshgrid(np.arange(w), np.arange(h)), seed)
    n = fbm(w, h, 4, seed + 1, 4)
    cracks_d, _, cracks_d2 = cell_noise(w, h, 4, seed + 2)
    crack = (1 - smoothstep(0.0, 0.02, cracks_d2 - cracks_d)) * (fbm(w, h, 3, seed + 3, 2) > 0.6)
    return shade(fill(w, h, colour), (0.9 + 0.15 * n) * (0.93 + 0.12 * grain) * (1 - 0.35 * crack))


def bark(w, h, colour, seed=0):
    x, y = grid(w, h)
    ridges = fbm(w, h, 12, seed, 3, aspect=0.12)
    img = shade(fill(w, h, colour), 0.7 + 0.5 * ridges)
    return img


def foliage(w, h, colour, seed=0, clusters=7):
    """Leaf clumps: light on the upper-left of each blob, dark gaps between."""
    d, ident, d2 = cell_noise(w, h, clusters, seed)
    x, y = grid(w, h)
    body = 1 - smoothstep(0.25, 0.75, d)
    leaves = fbm(w, h, 40, seed + 2, 2)
    tone = (0.55 + 0.55 * body) * (0.85 + 0.25 * leaves) * (0.9 + 0.2 * ident)
    return shade(fill(w, h, colour), tone)


def stripes(w, h, count, a, b, seed=0, vertical=True):
    x, y = grid(w, h)
    t = x if vertical else y
    band = (np.floor(t * count) % 2).astype(np.float64)
    soft = fbm(w, h, 8, seed, 3)
    return shade(mix(fill(w, h, a), fill(w, h, b), band), 0.9 + 0.12 * soft)


# ---------------------------------------------------------------- shading

def edge_darken(img, width=0.06, strength=0.35):
    """Dark border all round: reads as a bevel or contact shadow at the edges."""
    h, w = img.shape[:2]
    x, y = grid(w, h)
    d = np.minimum(np.minimum(x, 1 - x), np.minimum(y, 1 - y))
    return shade(img, 1 - strength * (1 - smoothstep(0.0, width, d)))


def bottom_ao(img, height=0.25, strength=0.4):
    """Darkening toward the bottom row: contact shadow where a wall meets the ground."""
    h, w = img.shape[:2]
    _, y = grid(w, h)
    return shade(img, 1 - strength * smoothstep(1 - height, 1.0, y))


def rect_mask(w, h, x0, y0, x1, y1, soft=0.0):
    """1 inside the rectangle (fractions of the image), with a soft border."""
    x, y = grid(w, h)
    d = np.minimum(np.minimum(x - x0, x1 - x), np.minimum(y - y0, y1 - y))
    if soft <= 0:
        return (d >= 0).astype(np.float64)
    return smoothstep(-soft * 0.5, soft * 0.5, d)


def inset_shadow(w, h, x0, y0, x1, y1, depth=0.03, strength=0.55):
    """Shadow cast into a recess from its top and left edges (light from top-left)."""
    x, y = grid(w, h)
    inside = rect_mask(w, h, x0, y0, x1, y1)
    fromtop = 1 - smoothstep(0, depth * 2.0, y - y0)
    fromleft = 1 - smoothstep(0, depth, x - x0)
    return 1 - strength * inside * np.maximum(fromtop, fromleft * 0.6)


def paste(dst, src, x, y):
    """Copy src into dst with its top-left corner at pixel (x, y)."""
    h, w = src.shape[:2]
    dst[y:y + h, x:x + w, :src.shape[2]] = src
    return dst


# ---------------------------------------------------------------- sprites
# Effects and interface pictures: RGBA images drawn with signed distances.

def disc(w, h, cx, cy, r, soft=1.5):
    """Anti-aliased disc, coordinates in pixels."""
    x = np.arange(w) + 0.5
    y = np.arange(h) + 0.5
    X, Y = np.meshgrid(x, y)
    d = np.sqrt((X - cx) ** 2 + (Y - cy) ** 2) - r
    return 1 - smoothstep(-soft * 0.5, soft * 0.5, d)


def pixel_coords(w, h):
    x = np.arange(w) + 0.5
    y = np.arange(h) + 0.5
    return np.meshgrid(x, y)


def sdf_fill(d, soft=1.0):
    """Coverage of a signed distance field (negative inside), anti-aliased."""
    return 1 - smoothstep(-soft * 0.5, soft * 0.5, d)


def sd_box(X, Y, cx, cy, hw, hh, r=0.0):
    qx = np.abs(X - cx) - hw + r
    qy = np.abs(Y - cy) - hh + r
    return np.sqrt(np.maximum(qx, 0) ** 2 + np.maximum(qy, 0) ** 2) + np.minimum(np.maximum(qx, qy), 0) - r


def sd_circle(X, Y, cx, cy, r):
    return np.sqrt((X - cx) ** 2 + (Y - cy) ** 2) - r


def sd_segment(X, Y, ax, ay, bx, by, r):
    px, py = X - ax, Y - ay
    dx, dy = bx - ax, by - ay
    t = np.clip((px * dx + py * dy) / (dx * dx + dy * dy), 0, 1)
    return np.sqrt((px - dx * t) ** 2 + (py - dy * t) ** 2) - r


def sd_polygon(X, Y, pts):
    """Signed distance to a closed polygon given as [(x, y), ...] in pixels."""
    d = np.full(X.shape, 1e9)
    inside = np.zeros(X.shape, dtype=bool)
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        px, py = X - ax, Y - ay
        ex, ey = bx - ax, by - ay
        t = np.clip((px * ex + py * ey) / (ex * ex + ey * ey), 0, 1)
        d = np.minimum(d, np.sqrt((px - ex * t) ** 2 + (py - ey * t) ** 2))
        cond = ((ay > Y) != (by > Y)) & (X < (bx - ax) * (Y - ay) / (by - ay + 1e-12) + ax)
        inside ^= cond
    return np.where(inside, -d, d)


def over(dst, colour, alpha):
    """Paint a colour with coverage alpha over an RGBA image (straight alpha)."""
    a = np.clip(alpha, 0, 1)[..., None]
    c = np.asarray(colour, dtype=np.float64)
    out_a = a + dst[..., 3:4] * (1 - a)
    rgb = (c * a + dst[..., :3] * dst[..., 3:4] * (1 - a)) / np.maximum(out_a, 1e-6)
    dst[..., :3] = np.where(out_a > 0, rgb, dst[..., :3])
    dst[..., 3:4] = out_a
    return dst


def rgba(w, h, colour=(0, 0, 0), alpha=0.0):
    img = np.zeros((h, w, 4))
    img[..., :3] = colour
    img[..., 3] = alpha
    return img


# ---------------------------------------------------------------- output

def to_bytes(img):
    """Float image -> uint8 array, rounding to nearest (deterministic)."""
    return np.clip(np.floor(np.asarray(img) * 255.0 + 0.5), 0, 255).astype(np.uint8)


def save_png(path, img):
    """Write a float RGB or RGBA image with the project's PNG writer (core)."""
    import core
    return core.write_png(path, to_bytes(img))


def noise_at(x, y, seed, octaves=3):
    """Non-tiling fractal value noise at arbitrary coordinates (arrays, lattice
    units), for shapes drawn in frame space: flames, smoke puffs, splats."""
    total, amp, norm = np.zeros_like(x, dtype=np.float64), 1.0, 0.0
    for o in range(octaves):
        fx, fy = x * (2 ** o), y * (2 ** o)
        ix, iy = np.floor(fx).astype(np.int64), np.floor(fy).astype(np.int64)
        tx_, ty_ = fx - ix, fy - iy
        tx_, ty_ = tx_ * tx_ * (3 - 2 * tx_), ty_ * ty_ * (3 - 2 * ty_)
        s = seed + 977 * o
        a, b = _hash(ix & 0xFFFF, iy & 0xFFFF, s), _hash((ix + 1) & 0xFFFF, iy & 0xFFFF, s)
        c, d = _hash(ix & 0xFFFF, (iy + 1) & 0xFFFF, s), _hash((ix + 1) & 0xFFFF, (iy + 1) & 0xFFFF, s)
        total += amp * ((a + (b - a) * tx_) * (1 - ty_) + (c + (d - c) * tx_) * ty_)
        norm += amp
        amp *= 0.5
    return total / norm


def sheet(frames, cols, rows):
    """Lay frames (each HxWx4) out left to right, top to bottom."""
    h, w = frames[0].shape[:2]
    out = np.zeros((h * rows, w * cols, 4))
    for k, f in enumerate(frames):
        r, c = divmod(k, cols)
        out[r * h:(r + 1) * h, c * w:(c + 1) * w] = f
    return out


def save_picture(folder, content_folder, stem, name, img):
    """Write img as folder/stem.png and, beside it, the Picture asset
    folder/name.json that content refers to as "<content_folder>/<name>"."""
    import json
    import os
    save_png(os.path.join(folder, stem + ".png"), img)
    h, w = img.shape[:2]
    asset = {"kind": "Picture", "path": f"{content_folder}/{stem}.png", "width": w, "height": h}
    with open(os.path.join(folder, name + ".json"), "w") as f:
        f.write(json.dumps(asset, indent=1) + "\n")
