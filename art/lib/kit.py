# Building-kit and prop geometry for the world art: a mesh builder that keeps
# a fixed element order (so exports are byte-reproducible), bevelled boxes,
# extruded rings, and the pieces buildings are assembled from (wall module,
# window, door, corner, cornice, roof, parapet, balcony, awning).
#   import kit
#   m = kit.MeshBuilder()
#   kit.bevel_box(m, (0, 0, 0.5), (1, 1, 1), 0.05, kit.Rect(0, 0, 0.5, 0.5))
#   obj = kit.to_object(m, "Crate", [material])
# Coordinates are Blender's (Z up, an asset's front faces -Y). The levels are
# written in the engine's frame; engine_to_blender() is the one place that
# converts, so the art matches where the level's colliders are.
# Sections: frame · builder · uv mapping · primitives · building kit · blender
import math

# ---------------------------------------------------------------- frame

def engine_to_blender(p):
    """Engine (left-handed, +Y up, +Z forward, +X right) -> Blender.
    The model loader turns glTF's right-handed frame into the engine's by
    negating X; Blender's glTF export maps (x, y, z) -> (x, z, -y)."""
    ex, ey, ez = p
    return (-ex, -ez, ey)


def engine_size_to_blender(s):
    sx, sy, sz = s
    return (sx, sz, sy)


# ---------------------------------------------------------------- small vector math

def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def mul(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def length(a): return math.sqrt(dot(a, a))


def norm(a):
    l = length(a)
    return (a[0] / l, a[1] / l, a[2] / l) if l > 1e-12 else (0.0, 0.0, 1.0)


def rot_z(p, deg, about=(0.0, 0.0, 0.0)):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    x, y = p[0] - about[0], p[1] - about[1]
    return (about[0] + x * c - y * s, about[1] + x * s + y * c, p[2])


class Rng:
    """Small deterministic generator (splitmix-style), independent of Python's."""

    def __init__(self, seed):
        self.state = (seed * 0x9E3779B97F4A7C15 + 0x632BE59BD9B4E019) & 0xFFFFFFFFFFFFFFFF

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return (z ^ (z >> 31)) / 18446744073709551616.0

    def uniform(self, a, b): return a + (b - a) * self.next()
    def choice(self, seq): return seq[min(len(seq) - 1, int(self.next() * len(seq)))]
    def chance(self, p): return self.next() < p


# ---------------------------------------------------------------- builder

class MeshBuilder:
    """Faces in the order they are added. Each face carries its own UVs,
    corner colours and material slot; vertices are welded by position when the
    Blender mesh is made, so smooth faces share normals."""

    def __init__(self):
        self.faces = []  # (points, uvs, colours, material, smooth)

    def face(self, pts, uvs, material=0, colours=None, smooth=False, outward=None):
        pts = [tuple(p) for p in pts]
        if outward is not None:
            n = cross(sub(pts[1], pts[0]), sub(pts[2], pts[0]))
            if len(pts) > 3:
                n = add(n, cross(sub(pts[2], pts[0]), sub(pts[3], pts[0])))
            if dot(n, outward) < 0:
                pts = pts[::-1]
                uvs = uvs[::-1]
                colours = colours[::-1] if colours else colours
        if colours is None:
            colours = [(1.0, 1.0, 1.0)] * len(pts)
        self.faces.append((pts, list(uvs), list(colours), material, smooth))

    def extend(self, other, transform=None, material_map=None):
        for pts, uvs, cols, mat, smooth in other.faces:
            if transform:
                pts = [transform(p) for p in pts]
            self.faces.append((pts, uvs, cols, material_map.get(mat, mat) if material_map else mat, smooth))

    def transformed(self, fn):
        out = MeshBuilder()
        out.extend(self, fn)
        return out

    def triangles(self):
        return sum(len(f[0]) - 2 for f in self.faces)

    def tint_below(self, z0, z1, dark):
        """Darken corner colours below z1 down to `dark` at z0: baked contact shadow."""
        for i, (pts, uvs, cols, mat, smooth) in enumerate(self.faces):
            new = []
            for p, c in zip(pts, cols):
                t = min(1.0, max(0.0, (p[2] - z0) / max(1e-6, z1 - z0)))
                k = dark + (1.0 - dark) * (t * t * (3 - 2 * t))
                new.append((c[0] * k, c[1] * k, c[2] * k))
            self.faces[i] = (pts, uvs, new, mat, smooth)


# ---------------------------------------------------------------- uv mapping

class Rect:
    """A region of a texture atlas in UV units (u0, v0 bottom-left)."""

    def __init__(self, u0, v0, u1, v1):
        self.u0, self.v0, self.u1, self.v1 = u0, v0, u1, v1

    def at(self, s, t):
        return (self.u0 + (self.u1 - self.u0) * s, self.v0 + (self.v1 - self.v0) * t)

    def sub(self, s0, t0, s1, t1):
        a, b = self.at(s0, t0), self.at(s1, t1)
        return Rect(a[0], a[1], b[0], b[1])


def atlas_tile(col, row, cols=4, rows=4, inset_px=3, size=1024):
    """Tile (col, row) of a grid atlas, row 0 at the top of the picture."""
    e = inset_px / size
    u0, u1 = col / cols + e, (col + 1) / cols - e
    v1, v0 = 1 - row / rows - e, 1 - (row + 1) / rows + e
    return Rect(u0, v0, u1, v1)


class Metric:
    """World-space projection for repeating textures: `scale` UV units per metre."""

    def __init__(self, scale, offset=(0.0, 0.0)):
        self.scale, self.offset = scale, offset


def _axes_for(normal):
    """Two tangent axes for projecting a face with this normal (u right, v up)."""
    ax = max(range(3), key=lambda i: abs(normal[i]))
    if ax == 2:
        return (1.0, 0.0, 0.0), (0.0, 1.0 if normal[2] > 0 else -1.0, 0.0)
    up = (0.0, 0.0, 1.0)
    right = norm(cross(up, normal))  # seen from outside, u runs to the right
    return right, up


def project_uvs(pts, normal, mapping, lo=None, hi=None):
    """UVs for a face: a Metric repeats by metres; a Rect stretches the face's
    extent between lo and hi (points on the tangent axes) over the region."""
    ua, va = _axes_for(normal)
    us = [dot(p, ua) for p in pts]
    vs = [dot(p, va) for p in pts]
    if isinstance(mapping, Metric):
        return [(u * mapping.scale + mapping.offset[0], v * mapping.scale + mapping.offset[1]) for u, v in zip(us, vs)]
    umin, umax = (min(us), max(us)) if lo is None else (dot(lo, ua), dot(hi, ua))
    vmin, vmax = (min(vs), max(vs)) if lo is None else (dot(lo, va), dot(hi, va))
    if umin > umax: umin, umax = umax, umin
    if vmin > vmax: vmin, vmax = vmax, vmin
    return [mapping.at((u - umin) / max(1e-9, umax - umin), (v - vmin) / max(1e-9, vmax - vmin)) for u, v in zip(us, vs)]


def face_normal(pts):
    n = cross(sub(pts[1], pts[0]), sub(pts[2], pts[0]))
    if len(pts) > 3:
        n = add(n, cross(sub(pts[2], pts[0]), sub(pts[3], pts[0])))
    return norm(n)


def mapped_face(m, pts, mapping, material=0, outward=None, colours=None, smooth=False):
    if outward is not None and dot(face_normal(pts), outward) < 0:
        pts = pts[::-1]
        colours = colours[::-1] if colours else colours
    m.face(pts, project_uvs(pts, face_normal(pts), mapping), material, colours, smooth)


# ---------------------------------------------------------------- primitives

def bevel_box(m, centre, size, bevel, mapping, material=0, rot=0.0, skip_bottom=False, faces=None, vertical_only=False):
    """Box with every edge chamfered by `bevel` metres: 6 faces, 12 chamfer
    strips and 8 corner triangles. `mapping` is one Rect/Metric, or a dict by
    face ('+x', '-x', '+y', '-y', '+z', '-z', 'bevel'). rot turns about Z."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    b = min(bevel, hx * 0.45, hy * 0.45, hz * 0.45)
    c = centre

    def P(x, y, z):
        return rot_z(add(c, (x, y, z)), rot, c)

    def mp(key):
        if isinstance(mapping, dict):
            return mapping.get(key, mapping.get('side', mapping.get('bevel')))
        return mapping

    def out(pts):
        g = mul(add(add(pts[0], pts[1]), pts[2]), 1 / 3)
        return sub(g, c)

    bz = 0.0 if vertical_only else b
    main = {
        '+x': [(hx, -hy + b, -hz + bz), (hx, hy - b, -hz + bz), (hx, hy - b, hz - bz), (hx, -hy + b, hz - bz)],
        '-x': [(-hx, hy - b, -hz + bz), (-hx, -hy + b, -hz + bz), (-hx, -hy + b, hz - bz), (-hx, hy - b, hz - bz)],
        '+y': [(hx - b, hy, -hz + bz), (-hx + b, hy, -hz + bz), (-hx + b, hy, hz - bz), (hx - b, hy, hz - bz)],
        '-y': [(-hx + b, -hy, -hz + bz), (hx - b, -hy, -hz + bz), (hx - b, -hy, hz - bz), (-hx + b, -hy, hz - bz)],
        '+z': [(-hx + b, -hy + b, hz), (hx - b, -hy + b, hz), (hx - b, hy - b, hz), (-hx + b, hy - b, hz)],
        '-z': [(-hx + b, hy - b, -hz), (hx - b, hy - b, -hz), (hx - b, -hy + b, -hz), (-hx + b, -hy + b, -hz)],
    }
    for key in ('-y', '+x', '+y', '-x', '+z', '-z'):
        if skip_bottom and key == '-z':
            continue
        if faces is not None and key not in faces:
            continue
        pts = [P(*q) for q in main[key]]
        lo, hi = P(-hx, -hy, -hz), P(hx, hy, hz)
        mapped_face(m, pts, mp(key), material, out(pts))
    if b <= 1e-6:
        return
    bm = mp('bevel')
    # chamfer strips along the 12 edges
    for sx in (-1, 1):
        for sy in (-1, 1):  # vertical edges
            pts = [P(sx * hx, sy * (hy - b), -hz + bz), P(sx * (hx - b), sy * hy, -hz + bz),
                   P(sx * (hx - b), sy * hy, hz - bz), P(sx * hx, sy * (hy - b), hz - bz)]
            mapped_face(m, pts, bm, material, out(pts))
    if vertical_only:
        return
    for sz in ((1,) if skip_bottom else (-1, 1)):
        for sx in (-1, 1):
            pts = [P(sx * hx, -hy + b, sz * (hz - b)), P(sx * hx, hy - b, sz * (hz - b)),
                   P(sx * (hx - b), hy - b, sz * hz), P(sx * (hx - b), -hy + b, sz * hz)]
            mapped_face(m, pts, bm, material, out(pts))
        for sy in (-1, 1):
            pts = [P(-hx + b, sy * hy, sz * (hz - b)), P(hx - b, sy * hy, sz * (hz - b)),
                   P(hx - b, sy * (hy - b), sz * hz), P(-hx + b, sy * (hy - b), sz * hz)]
            mapped_face(m, pts, bm, material, out(pts))
    for sz in ((1,) if skip_bottom else (-1, 1)):
        for sx in (-1, 1):
            for sy in (-1, 1):
                pts = [P(sx * hx, sy * (hy - b), sz * (hz - b)), P(sx * (hx - b), sy * hy, sz * (hz - b)),
                       P(sx * (hx - b), sy * (hy - b), sz * hz)]
                mapped_face(m, pts, bm, material, out(pts))


def box(m, centre, size, mapping, material=0, rot=0.0, skip_bottom=True, faces=None):
    bevel_box(m, centre, size, 0.0, mapping, material, rot, skip_bottom, faces)


def cylinder(m, base, radius, height, segments, mapping, material=0, cap_top=True, cap_bottom=False,
             smooth=True, radius_top=None, axis='z', rot=0.0, cap_mapping=None):
    """Cylinder or cone frustum. A Rect wraps the sides once around; caps use
    the same rect's centre area. axis 'x' or 'y' lays it down."""
    rt = radius if radius_top is None else radius_top

    def P(a, r, z):
        x, y = r * math.cos(a), r * math.sin(a)
        if axis == 'z':
            p = (x, y, z)
        elif axis == 'x':
            p = (z, x, y)
        else:
            p = (x, z, y)
        return rot_z(add(base, p), rot, base)

    up = {'z': (0, 0, 1), 'x': (1, 0, 0), 'y': (0, 1, 0)}[axis]
    centre_axis = add(base, mul(up, height / 2))
    for i in range(segments):
        a0, a1 = 2 * math.pi * i / segments, 2 * math.pi * (i + 1) / segments
        pts = [P(a0, radius, 0), P(a1, radius, 0), P(a1, rt, height), P(a0, rt, height)]
        if isinstance(mapping, Rect):
            uvs = [mapping.at(i / segments, 0), mapping.at((i + 1) / segments, 0),
                   mapping.at((i + 1) / segments, 1), mapping.at(i / segments, 1)]
        else:
            circ = 2 * math.pi * radius
            uvs = [(circ * i / segments * mapping.scale, 0), (circ * (i + 1) / segments * mapping.scale, 0),
                   (circ * (i + 1) / segments * mapping.scale, height * mapping.scale),
                   (circ * i / segments * mapping.scale, height * mapping.scale)]
        mid = add(base, mul(up, height / 2))
        outward = sub(mul(add(pts[0], pts[1]), 0.5), add(base, mul(up, 0)))
        outward = sub(outward, mul(up, dot(outward, up)))
        m.face(pts, uvs, material, smooth=smooth, outward=outward)
    for cap, h, r, sign in ((cap_top, height, rt, 1), (cap_bottom, 0.0, radius, -1)):
        if not cap or r <= 1e-6:
            continue
        pts = [P(2 * math.pi * i / segments, r, h) for i in range(segments)]
        cm = cap_mapping or mapping
        if isinstance(cm, Rect):
            uvs = [cm.at(0.5 + 0.5 * math.cos(2 * math.pi * i / segments), 0.5 + 0.5 * math.sin(2 * math.pi * i / segments)) for i in range(segments)]
        else:
            uvs = [(r * math.cos(2 * math.pi * i / segments) * cm.scale, r * math.sin(2 * math.pi * i / segments) * cm.scale) for i in range(segments)]
        m.face(pts, uvs, material, outward=mul(up, sign))


def sphere(m, centre, radii, segments, rings, mapping, material=0, smooth=True, jitter=None, flatten_below=None):
    """UV sphere (radii per axis). jitter(i, j) -> scale lets rocks and tree
    crowns be lumpy; flatten_below clamps z so rocks sit on the ground."""
    def P(i, j):
        a = 2 * math.pi * (i % segments) / segments
        t = math.pi * j / rings
        k = jitter(i % segments, j) if jitter and 0 < j < rings else 1.0
        p = (radii[0] * math.sin(t) * math.cos(a) * k, radii[1] * math.sin(t) * math.sin(a) * k, radii[2] * math.cos(t) * k)
        if flatten_below is not None:
            p = (p[0], p[1], max(p[2], flatten_below))
        return add(centre, p)

    for j in range(rings):
        for i in range(segments):
            if j == 0:
                pts = [P(0, 0), P(i + 1, 1), P(i, 1)]
                st = [(i + 0.5) / segments, 1.0], [(i + 1) / segments, 1 - 1 / rings], [i / segments, 1 - 1 / rings]
            elif j == rings - 1:
                pts = [P(i, j), P(i + 1, j), P(0, rings)]
                st = [i / segments, 1 - j / rings], [(i + 1) / segments, 1 - j / rings], [(i + 0.5) / segments, 0.0]
            else:
                pts = [P(i, j), P(i + 1, j), P(i + 1, j + 1), P(i, j + 1)]
                st = ([i / segments, 1 - j / rings], [(i + 1) / segments, 1 - j / rings],
                      [(i + 1) / segments, 1 - (j + 1) / rings], [i / segments, 1 - (j + 1) / rings])
            if isinstance(mapping, Rect):
                uvs = [mapping.at(s, t) for s, t in st]
            else:
                uvs = project_uvs(pts, face_normal(pts), mapping)
            g = mul(add(add(pts[0], pts[1]), pts[2]), 1 / 3)
            m.face(pts, uvs, material, smooth=smooth, outward=sub(g, centre))


def ring(m, outline, profile, mapping, material=0, closed=True, cell=3.0):
    """Extrude a cross-section `profile` [(out, z), ...] around a closed
    outline of (x, y) corners (counter-clockwise seen from above): cornices,
    parapets, plinths. `out` pushes the profile out from the outline."""
    n = len(outline)
    cx = sum(p[0] for p in outline) / n
    cy = sum(p[1] for p in outline) / n

    def offset_corner(k, d):
        # corner k pushed outward by d along its edges' normals (mitre)
        px, py = outline[k - 1]
        x, y = outline[k]
        nx_, ny_ = outline[(k + 1) % n]
        def edge_n(ax, ay, bx, by):
            ex, ey = bx - ax, by - ay
            l = math.hypot(ex, ey)
            return (ey / l, -ex / l)
        n0, n1 = edge_n(px, py, x, y), edge_n(x, y, nx_, ny_)
        mx, my = n0[0] + n1[0], n0[1] + n1[1]
        l = math.hypot(mx, my)
        mx, my = mx / l, my / l
        s = d / max(0.2, mx * n0[0] + my * n0[1])
        return (x + mx * s, y + my * s)

    for k in range(n if closed else n - 1):
        k2 = (k + 1) % n
        for j in range(len(profile) - 1):
            (o0, z0), (o1, z1) = profile[j], profile[j + 1]
            A0, B0 = offset_corner(k, o0), offset_corner(k2, o0)
            A1, B1 = offset_corner(k, o1), offset_corner(k2, o1)
            ex, ey = outline[k2][0] - outline[k][0], outline[k2][1] - outline[k][1]
            pieces = max(1, int(round(math.hypot(ex, ey) / cell))) if isinstance(mapping, Rect) else 1
            for q in range(pieces):
                s0, s1 = q / pieces, (q + 1) / pieces
                lerp = lambda p, r, s: (p[0] + (r[0] - p[0]) * s, p[1] + (r[1] - p[1]) * s)
                a0, b0 = lerp(A0, B0, s0), lerp(A0, B0, s1)
                a1, b1 = lerp(A1, B1, s0), lerp(A1, B1, s1)
                pts = [(a0[0], a0[1], z0), (b0[0], b0[1], z0), (b1[0], b1[1], z1), (a1[0], a1[1], z1)]
                outward = (ey, -ex, 0.0)
                nrm = face_normal(pts)
                if abs(nrm[2]) > 0.7:  # a top or underside: face up or down with the profile
                    outward = (0.0, 0.0, 1.0 if o1 <= o0 else -1.0)
                if dot(nrm, outward) < 0:
                    pts = pts[::-1]
                n2 = face_normal(pts)
                if isinstance(mapping, Rect):
                    # u runs along the outline, v up the profile: the tile's
                    # horizontal detail stays horizontal on every side
                    flip = pts[0] != (a0[0], a0[1], z0)
                    uvs = [mapping.at(0, 0), mapping.at(1, 0), mapping.at(1, 1), mapping.at(0, 1)]
                    if flip:
                        uvs = uvs[::-1]
                    m.face(pts, uvs, material)
                else:
                    m.face(pts, project_uvs(pts, n2, mapping), material)


# ---------------------------------------------------------------- building kit
# A building fills its collider's box exactly: footprint w x d, height h, base
# at z = 0, centred on the origin. Facades are cut into modules about 3 m wide
# and one storey tall; each module is one quad mapped onto a tile of the theme's
# atlas (wall, windows, door, shop front), so texture density stays at about
# 85 px/m whatever the building's size. Relief (corners, cornice, plinth,
# balconies, awnings, roof) is real geometry with bevelled edges.

class Style:
    """What a theme's buildings are made of: atlas tiles and choices."""

    def __init__(self, tiles, roof='flat', storey=3.2, module=3.0, balcony=0.3, awning=0.3,
                 shutters=0.0, corner=0.3, roof_props=('tank', 'vent'), pitch=0.4, colours=None):
        self.tiles = tiles          # name -> Rect
        self.roof = roof            # 'flat', 'pitched', 'mixed'
        self.storey = storey
        self.module = module
        self.balcony = balcony      # chance a window module above ground gets a balcony
        self.awning = awning        # chance a ground module gets an awning
        self.corner = corner        # corner post width (0: none)
        self.roof_props = roof_props
        self.pitch = pitch
        self.colours = colours or {}


def facade_modules(length, module):
    n = max(1, int(round(length / module)))
    return n, length / n


def building(style, w, d, h, seed, front='+y', detail=True):
    """Assemble a building from the kit; returns a MeshBuilder (material 0).
    detail=False leaves out the small relief (balconies, awnings, bands,
    corner posts, rooftop clutter) for houses only ever seen from afar."""
    rng = Rng(seed)
    m = MeshBuilder()
    t = style.tiles
    pitched = style.roof == 'pitched' or (style.roof == 'mixed' and h <= 13 and rng.chance(0.6))
    roof_h = min(0.42 * h, style.pitch * min(w, d)) if pitched else 0.0
    parapet = 0.0 if pitched else 0.7
    wall_top = h - roof_h - parapet
    floors = max(1, int(round(wall_top / style.storey)))
    storey = wall_top / floors
    plinth_h = min(0.6, storey * 0.2)
    hx, hy = w / 2, d / 2
    # sides: (name, start corner, end corner, outward normal) walking counter-clockwise
    sides = [('-y', (-hx, -hy), (hx, -hy), (0, -1)), ('+x', (hx, -hy), (hx, hy), (1, 0)),
             ('+y', (hx, hy), (-hx, hy), (0, 1)), ('-x', (-hx, hy), (-hx, -hy), (-1, 0))]
    upper_kinds = ['window_b', 'window_b', 'window_c', 'window_b', 'balcony_door']
    variant = rng.next()
    for name, a, b, nrm in sides:
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        n, mw = facade_modules(length, style.module)
        is_front = name == front
        door_at = n // 2 if is_front else (rng.choice(range(n)) if rng.chance(0.35) else -1)
        for f in range(floors):
            z0, z1 = f * storey, (f + 1) * storey
            for i in range(n):
                s0, s1 = i / n, (i + 1) / n
                p0 = (a[0] + (b[0] - a[0]) * s0, a[1] + (b[1] - a[1]) * s0)
                p1 = (a[0] + (b[0] - a[0]) * s1, a[1] + (b[1] - a[1]) * s1)
                if f == 0:
                    if i == door_at:
                        kind = 'door'
                    elif is_front and rng.chance(0.5) and 'shop' in t:
                        kind = 'shop'
                    else:
                        kind = rng.choice(['window_a', 'window_a', 'wall'])
                else:
                    # columns keep one kind up the facade, as real buildings do
                    col_rng = Rng(seed * 131 + i * 17 + hash_side(name))
                    kind = col_rng.choice(upper_kinds) if (i + f) % 5 or variant < 0.5 else 'wall'
                    if length < 4.5 and f % 2 == 1:
                        kind = 'wall'
                tile = t.get(kind, t['wall'])
                pts = [(p0[0], p0[1], z0), (p1[0], p1[1], z0), (p1[0], p1[1], z1), (p0[0], p0[1], z1)]
                uvs = [tile.at(0, 0), tile.at(1, 0), tile.at(1, 1), tile.at(0, 1)]
                m.face(pts, uvs, 0, outward=(nrm[0], nrm[1], 0))
                mid = ((p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2)
                along = math.degrees(math.atan2(b[1] - a[1], b[0] - a[0]))
                if not detail:
                    continue
                if kind == 'balcony_door' and rng.chance(style.balcony * 2.5):
                    balcony(m, style, mid, nrm, along, mw, z0)
                if f == 0 and kind in ('shop', 'door', 'window_a') and rng.chance(style.awning * (2 if kind == 'shop' else 1)):
                    awning(m, style, mid, nrm, along, mw * 0.9, z1 - 0.35)
        # the band above the top storey: parapet face or gable wall
        if parapet > 0:
            pts = [(a[0], a[1], wall_top), (b[0], b[1], wall_top), (b[0], b[1], h), (a[0], a[1], h)]
            m.face(pts, project_uvs(pts, (nrm[0], nrm[1], 0), t['trim']), 0, outward=(nrm[0], nrm[1], 0))
    outline = [(-hx, -hy), (hx, -hy), (hx, hy), (-hx, hy)]
    # plinth, storey bands and cornice: bevelled rings around the walls
    if detail:
        ring(m, outline, [(0.12, 0.0), (0.12, plinth_h), (0.0, plinth_h + 0.1)], t['base'], cell=4.0)
    if floors > 1 and storey > 2.5 and detail:
        z = storey
        ring(m, outline, [(0.0, z - 0.14), (0.1, z - 0.08), (0.1, z + 0.06), (0.0, z + 0.1)], t['trim'], cell=40.0)
    if style.corner > 0 and detail:
        cw = style.corner
        for cx_, cy_ in outline:
            bevel_box(m, (cx_, cy_, wall_top / 2), (cw, cw, wall_top), 0.05, t['corner'], faces=('+x', '-x', '+y', '-y'), vertical_only=True)
    if pitched:
        pitched_roof(m, style, w, d, wall_top, roof_h, rng)
    else:
        flat_roof(m, style, w, d, wall_top, h, rng, detail)
    m.tint_below(0.0, 2.2, 0.55)
    return m


def hash_side(name):
    return {'-y': 1, '+x': 2, '+y': 3, '-x': 4}[name]


def balcony(m, style, mid, nrm, along, width, z):
    """Slab, railing posts and rail in front of a storey's door module."""
    t = style.tiles
    depth = 0.9
    bw = min(width * 0.85, 2.6)
    c = (mid[0] + nrm[0] * depth / 2, mid[1] + nrm[1] * depth / 2, z + 0.08)
    box(m, c, (bw, depth, 0.16), t['trim'], rot=along, skip_bottom=False, faces=('-y', '+y', '+x', '-x', '+z', '-z'))
    rail_h = 1.0
    top = (mid[0] + nrm[0] * (depth - 0.05), mid[1] + nrm[1] * (depth - 0.05), z + 0.16 + rail_h)
    box(m, top, (bw, 0.08, 0.07), t['rail'], rot=along)
    front = (mid[0] + nrm[0] * (depth - 0.05), mid[1] + nrm[1] * (depth - 0.05), z + 0.16 + rail_h / 2)
    box(m, front, (bw - 0.1, 0.03, rail_h - 0.07), t['rail'], rot=along, faces=('-y', '+y'))
    for s in (-1, 1):
        side = (mid[0] + nrm[0] * depth / 2 + s * math.cos(math.radians(along)) * (bw / 2 - 0.03),
                mid[1] + nrm[1] * depth / 2 + s * math.sin(math.radians(along)) * (bw / 2 - 0.03), z + 0.16 + rail_h / 2)
        box(m, side, (0.05, depth - 0.05, rail_h), t['rail'], rot=along, faces=('+x', '-x'))


def awning(m, style, mid, nrm, along, width, z):
    """Sloped cloth awning over a ground-floor opening, with its valance."""
    t = style.tiles
    depth = 1.2
    ca, sa = math.cos(math.radians(along)), math.sin(math.radians(along))
    hw = width / 2
    back0 = (mid[0] - ca * hw, mid[1] - sa * hw, z + 0.25)
    back1 = (mid[0] + ca * hw, mid[1] + sa * hw, z + 0.25)
    f0 = (back0[0] + nrm[0] * depth, back0[1] + nrm[1] * depth, z - 0.35)
    f1 = (back1[0] + nrm[0] * depth, back1[1] + nrm[1] * depth, z - 0.35)
    tile = t['awning']
    m.face([back0, back1, f1, f0], [tile.at(0, 1), tile.at(1, 1), tile.at(1, 0.25), tile.at(0, 0.25)], 0, outward=(nrm[0], nrm[1], 1))
    m.face([back0, f0, f1, back1], [tile.at(0, 1), tile.at(0, 0.25), tile.at(1, 0.25), tile.at(1, 1)], 0, outward=(-nrm[0], -nrm[1], -1))
    v0 = (f0[0], f0[1], f0[2] - 0.3)
    v1 = (f1[0], f1[1], f1[2] - 0.3)
    m.face([v0, v1, f1, f0], [tile.at(0, 0), tile.at(1, 0), tile.at(1, 0.25), tile.at(0, 0.25)], 0, outward=(nrm[0], nrm[1], 0))
    m.face([v0, f0, f1, v1], [tile.at(0, 0), tile.at(0, 0.25), tile.at(1, 0.25), tile.at(1, 0)], 0, outward=(-nrm[0], -nrm[1], 0))
    for s0, s1 in ((back0, f0), (back1, f1)):
        tri = [s0, s1, (s1[0], s1[1], s1[2] - 0.3)]
        side_n = (ca if s0 is back1 else -ca, sa if s0 is back1 else -sa, 0)
        m.face(tri, [tile.at(0, 1), tile.at(1, 0.25), tile.at(1, 0)], 0, outward=side_n)


def flat_roof(m, style, w, d, wall_top, h, rng, detail=True):
    t = style.tiles
    hx, hy = w / 2, d / 2
    inset = 0.3
    roof_z = wall_top + 0.15
    # parapet: a cap strip and inner walls down to the roof deck
    outline = [(-hx, -hy), (hx, -hy), (hx, hy), (-hx, hy)]
    ring(m, outline, [(0.0, h - 0.1), (0.1, h), (0.1, h + 0.12), (-inset, h + 0.12), (-inset, roof_z)], t['trim'], cell=40.0)
    tiled_quad(m, (-hx + inset, -hy + inset, roof_z), (hx - inset, -hy + inset, roof_z),
               (hx - inset, hy - inset, roof_z), (-hx + inset, hy - inset, roof_z), t['roof'], 4.0, outward=(0, 0, 1))
    # rooftop clutter: water tanks, vents, a stair hut
    props = style.roof_props
    count = 1 + int(w * d / 60) if detail else 0
    for k in range(min(count, 4)):
        kind = rng.choice(props)
        px = rng.uniform(-hx + 1.5, hx - 1.5) if w > 3.4 else 0
        py = rng.uniform(-hy + 1.5, hy - 1.5) if d > 3.4 else 0
        if kind == 'tank':
            cylinder(m, (px, py, roof_z + 0.9), 0.7, 1.3, 7, t['metal'], smooth=True)
            box(m, (px, py, roof_z + 0.45), (1.0, 0.9, 0.9), t['metal'], faces=('-y', '+y', '+x', '-x'))
        elif kind == 'vent':
            box(m, (px, py, roof_z + 0.35), (1.2, 0.8, 0.7), t['metal'])
        elif kind == 'hut' and w > 6 and d > 6:
            box(m, (px, py, roof_z + 1.2), (2.4, 2.0, 2.4), {'side': t['wall'], '+z': t['roof']})
        elif kind == 'antenna':
            cylinder(m, (px, py, roof_z), 0.05, 3.5, 4, t['metal'], smooth=False)
            box(m, (px, py, roof_z + 3.0), (1.2, 0.05, 0.05), t['metal'], skip_bottom=False)
        elif kind == 'chimney':
            box(m, (px, py, roof_z + 0.9), (0.7, 0.7, 1.8), t['base'])


def pitched_roof(m, style, w, d, wall_top, roof_h, rng):
    """Gable roof along the longer side, with eaves and gable walls."""
    t = style.tiles
    over = 0.45
    along_x = w >= d
    L, S = (w, d) if along_x else (d, w)
    z0, z1 = wall_top, wall_top + roof_h
    thick = 0.15

    def P(l, s, z):
        return (l, s, z) if along_x else (s, l, z)

    hl, hs = L / 2 + over, S / 2 + over
    drop = roof_h * over / (S / 2)
    for sgn in (-1, 1):
        eave = P(-hl, sgn * hs, z0 - drop), P(hl, sgn * hs, z0 - drop)
        ridge = P(hl, 0, z1), P(-hl, 0, z1)
        pts = [eave[0], eave[1], ridge[0], ridge[1]]
        out = P(0, sgn, 1.0)
        tiled_quad(m, eave[0], eave[1], ridge[0], ridge[1], t['roof'], 3.0, outward=out)
        # underside and fascia
        under = [(p[0], p[1], p[2] - thick) for p in pts]
        mapped_face(m, under, t['trim'], 0, P(0, -sgn * 0.2, -1.0))
        fascia = [eave[0], eave[1], (eave[1][0], eave[1][1], eave[1][2] - thick), (eave[0][0], eave[0][1], eave[0][2] - thick)]
        mapped_face(m, fascia, t['trim'], 0, P(0, sgn, 0))
    for sgn in (-1, 1):  # gable triangles flush with the end walls, edge boards proud
        tri = [P(sgn * L / 2, -S / 2, z0), P(sgn * L / 2, S / 2, z0), P(sgn * L / 2, 0, z1 - 0.02)]
        mapped_face(m, tri, t['gable'] if 'gable' in t else t['wall'], 0, P(sgn, 0, 0))
        for s2 in (-1, 1):
            a = P(sgn * hl, s2 * hs, z0 - drop)
            b = P(sgn * hl, 0, z1)
            c = P(sgn * hl, 0, z1 - thick)
            e = P(sgn * hl, s2 * hs, z0 - drop - thick)
            mapped_face(m, [a, b, c, e], t['trim'], 0, P(sgn, 0, 0))
    bevel_box(m, P(0, 0, z1 + 0.04), (L + 2 * over, 0.28, 0.16) if along_x else (0.28, L + 2 * over, 0.16), 0.05, t['trim'])
    if 'chimney' in style.roof_props and rng.chance(0.7):
        cx = rng.uniform(-L / 3, L / 3)
        box(m, P(cx, S / 5, z0 + roof_h * 0.75), (0.8, 0.8, roof_h * 0.9), t['base'])


# ---------------------------------------------------------------- blender

def to_object(builder, name, materials, collection=None):
    """Make a Blender mesh object from a builder: vertices welded on a 1e-5 m
    grid in first-seen order, flat or smooth faces as built, UVs and a
    colour layer per corner (baked shadow)."""
    import bpy
    index = {}
    verts = []
    polys = []
    for pts, uvs, cols, mat, smooth in builder.faces:
        ids = []
        for p in pts:
            key = (round(p[0] * 1e5), round(p[1] * 1e5), round(p[2] * 1e5))
            if key not in index:
                index[key] = len(verts)
                verts.append((key[0] * 1e-5, key[1] * 1e-5, key[2] * 1e-5))
            ids.append(index[key])
        # drop corners that welded together (slivers), keep the face if it is still a face
        clean = []
        for k, i in enumerate(ids):
            if i not in clean:
                clean.append(i)
        polys.append(clean if len(clean) == len(ids) else None)
    keep = [k for k, p in enumerate(polys) if p is not None and len(p) >= 3]
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(verts, [], [polys[k] for k in keep])
    uv = mesh.uv_layers.new(name="UVMap")
    # a colour layer only where the builder asks for one (COLOR_0 multiplies
    # the base colour in glTF); everything else bakes its shading into pictures
    col = mesh.vertex_colors.new(name="Col") if getattr(builder, 'has_colours', False) else None
    li = 0
    for pi, k in enumerate(keep):
        pts, uvs, cols, mat, smooth = builder.faces[k]
        poly = mesh.polygons[pi]
        poly.material_index = mat
        poly.use_smooth = smooth
        for j in range(poly.loop_total):
            uv.data[poly.loop_start + j].uv = uvs[j]
            if col is not None:
                c = cols[j]
                col.data[poly.loop_start + j].color = (c[0], c[1], c[2], 1.0)
    mesh.validate(clean_customdata=False)
    mesh.update()
    for mt in materials:
        mesh.materials.append(mt)
    obj = bpy.data.objects.new(name, mesh)
    (collection or bpy.context.scene.collection).objects.link(obj)
    return obj


def tiled_quad(m, p00, p10, p11, p01, tile, cell, material=0, outward=None):
    """A flat quad cut into cells about `cell` metres across, each mapped onto
    the whole tile: keeps an atlas tile's texel density on big surfaces."""
    nu = max(1, int(round(length(sub(p10, p00)) / cell)))
    nv = max(1, int(round(length(sub(p01, p00)) / cell)))

    def at(s, t):
        a = add(p00, mul(sub(p10, p00), s))
        b = add(p01, mul(sub(p11, p01), s))
        return add(a, mul(sub(b, a), t))

    for j in range(nv):
        for i in range(nu):
            pts = [at(i / nu, j / nv), at((i + 1) / nu, j / nv), at((i + 1) / nu, (j + 1) / nv), at(i / nu, (j + 1) / nv)]
            uvs = [tile.at(0, 0), tile.at(1, 0), tile.at(1, 1), tile.at(0, 1)]
            m.face(pts, uvs, material, outward=outward)


def image_material(name, picture, roughness=0.85, metallic=0.0):
    """A material over a float sRGB picture (HxWx3 or 4), embedded as the
    exact PNG bytes core writes."""
    import core
    import textures
    return core.material(name, roughness=roughness, metallic=metallic,
                         texture=core.image(name, textures.to_bytes(picture)))


# ---------------------------------------------------------------- scenery pieces
# Small static dressing over a theme atlas's tiles (t = tile rects by name),
# each built at the origin on the ground; callers translate and turn them.

def lumpy(seed, amount):
    def j(i, k):
        return 1.0 + amount * (Rng(seed * 7919 + i * 131 + k * 17).next() - 0.5) * 2
    return j


def tree(m, t, seed, height=6.0):
    rng = Rng(seed)
    trunk_h = height * 0.45
    cylinder(m, (0, 0, 0), 0.28, trunk_h, 5, t['bark'], radius_top=0.18, smooth=True, cap_top=False)
    r = height * 0.32
    sphere(m, (0, 0, trunk_h + r * 0.7), (r * 1.1, r * 1.05, r * 0.9), 6, 4, t['foliage'], jitter=lumpy(seed, 0.16))
    a = rng.uniform(0, 6.283)
    off = (math.cos(a) * r * 0.7, math.sin(a) * r * 0.7, trunk_h + r * 0.35)
    sphere(m, off, (r * 0.6, r * 0.6, r * 0.5), 5, 3, t['foliage'], jitter=lumpy(seed + 1, 0.15))


def pine(m, t, seed, height=8.0):
    cylinder(m, (0, 0, 0), 0.25, height * 0.3, 5, t['bark'], radius_top=0.2, cap_top=False)
    tiers = 3
    for k in range(tiers):
        z = height * (0.2 + 0.25 * k)
        r = height * (0.3 - 0.07 * k)
        cylinder(m, (0, 0, z), r, height * 0.38, 6, t['foliage'], radius_top=0.0, cap_top=False, cap_bottom=True, smooth=False, rot=seed * 13 + k * 20)


def palm(m, t, seed, height=7.0):
    rng = Rng(seed)
    lean = rng.uniform(-0.5, 0.5), rng.uniform(-0.5, 0.5)
    segs = 4
    prev = (0.0, 0.0, 0.0)
    for k in range(segs):
        f1 = (k + 1) / segs
        p1 = (lean[0] * f1 * f1 * height * 0.3, lean[1] * f1 * f1 * height * 0.3, height * f1)
        r0, r1 = 0.22 - 0.02 * k, 0.2 - 0.02 * k
        seg = MeshBuilder()
        cylinder(seg, (0, 0, 0), r0, height / segs * 1.02, 5, t['bark'], radius_top=r1 * 1.15, cap_top=False, smooth=True)
        m.extend(seg, lambda p, o=prev: add(p, (o[0], o[1], o[2])))
        prev = p1
    top = prev
    fronds = 6
    for k in range(fronds):
        a = 2 * math.pi * k / fronds + rng.uniform(-0.2, 0.2)
        L = height * 0.45
        d = (math.cos(a), math.sin(a))
        side = (-d[1] * 0.55, d[0] * 0.55)
        mid = (top[0] + d[0] * L * 0.5, top[1] + d[1] * L * 0.5, top[2] + 0.4)
        tip = (top[0] + d[0] * L, top[1] + d[1] * L, top[2] - L * 0.45)
        l = (mid[0] + side[0], mid[1] + side[1], mid[2] - 0.15)
        r = (mid[0] - side[0], mid[1] - side[1], mid[2] - 0.15)
        f = t['foliage']
        for pts in ([top, r, tip, l], [top, l, tip, r]):
            m.face(pts, [f.at(0.5, 0), f.at(1, 0.5), f.at(0.5, 1), f.at(0, 0.5)], 0)


def bush(m, t, seed, size=1.6):
    sphere(m, (0, 0, size * 0.3), (size, size * 0.9, size * 0.65), 7, 4, t['foliage'], jitter=lumpy(seed, 0.2), flatten_below=-size * 0.3 + 0.02)


def rock(m, t, seed, size=1.5):
    rng = Rng(seed)
    sx, sy = size * rng.uniform(0.8, 1.3), size * rng.uniform(0.7, 1.1)
    sphere(m, (0, 0, 0), (sx, sy, size * 0.7), 6, 4, t['rock'], smooth=True, jitter=lumpy(seed, 0.3), flatten_below=-0.05)


def sandbags(m, t, seed, length=3.0, rows=3, bevel=0.0):
    """A low wall of bags in running bond, each bag a bevelled pillow."""
    bag_l, bag_w, bag_h = 0.6, 0.42, 0.22
    n = max(1, int(length / bag_l))
    for r in range(rows):
        off = (r % 2) * bag_l * 0.5
        count = n - (r % 2)
        for i in range(count):
            x = -length / 2 + off + (i + 0.5) * bag_l
            bevel_box(m, (x, 0, bag_h * (r + 0.5)), (bag_l * 0.97, bag_w, bag_h), bevel, t['cloth'], rot=(i * 37 + r * 11) % 7 - 3, skip_bottom=True)


def fence(m, t, seed, length=6.0, height=1.2, posts_every=2.0):
    n = max(1, int(round(length / posts_every)))
    for i in range(n + 1):
        x = -length / 2 + length * i / n
        box(m, (x, 0, height / 2), (0.12, 0.12, height), t['wood'], faces=('-y', '+y', '+x', '-x', '+z'))
    for z in (height * 0.35, height * 0.8):
        box(m, (0, 0.0, z), (length, 0.05, 0.14), t['wood'], faces=('-y', '+y', '+z'))


def barrel(m, t, seed, colour_tile='metal'):
    cylinder(m, (0, 0, 0), 0.3, 0.9, 8, t[colour_tile], smooth=True)


def crate(m, t, seed, size=1.0):
    bevel_box(m, (0, 0, size / 2), (size, size, size), 0.05, t['wood'], skip_bottom=True)


def lamp(m, t, seed, height=5.0):
    cylinder(m, (0, 0, 0), 0.12, height, 5, t['metal'], radius_top=0.07, cap_top=False)
    box(m, (0.5, 0, height), (1.1, 0.12, 0.1), t['metal'])
    box(m, (1.0, 0, height - 0.12), (0.4, 0.25, 0.15), t['trim'], skip_bottom=False)


def container(m, t, seed, length=6.0):
    bevel_box(m, (0, 0, 1.3), (length, 2.4, 2.6), 0.06, t['roof'] if 'container' not in t else t['container'], skip_bottom=True)


def bollard(m, t, seed):
    cylinder(m, (0, 0, 0), 0.22, 0.7, 8, t['metal'], radius_top=0.16, smooth=True)


def watchtower(m, t, seed, height=6.0):
    """Four legs with braces, a plank deck, a railing and a sloped roof."""
    s = 1.6
    for sx in (-1, 1):
        for sy in (-1, 1):
            box(m, (sx * s, sy * s, height / 2), (0.2, 0.2, height), t['wood'], faces=('-y', '+y', '+x', '-x'))
    for sx in (-1, 1):
        z = height * 0.45
        box(m, (sx * s, 0, z), (0.1, 2 * s, 0.12), t['wood'], faces=('+x', '-x', '+z', '-z'))
        box(m, (0, sx * s, z), (2 * s, 0.1, 0.12), t['wood'], faces=('+y', '-y', '+z', '-z'))
    bevel_box(m, (0, 0, height), (2 * s + 0.6, 2 * s + 0.6, 0.18), 0.04, t['wood'], skip_bottom=False)
    for sx in (-1, 1):
        box(m, (sx * (s + 0.25), 0, height + 0.55), (0.08, 2 * s + 0.5, 0.9), t['wood'], faces=('+x', '-x', '+z'))
        box(m, (0, sx * (s + 0.25), height + 0.55), (2 * s + 0.5, 0.08, 0.9), t['wood'], faces=('+y', '-y', '+z'))
    for sx in (-1, 1):
        for sy in (-1, 1):
            box(m, (sx * (s + 0.2), sy * (s + 0.2), height + 1.6), (0.12, 0.12, 1.6), t['wood'], faces=('-y', '+y', '+x', '-x'))
    roof = MeshBuilder()
    z = height + 2.4
    r = s + 0.6
    apex = (0, 0, z + 1.0)
    corners = [(-r, -r, z), (r, -r, z), (r, r, z), (-r, r, z)]
    for i in range(4):
        a, b = corners[i], corners[(i + 1) % 4]
        mapped_face(m, [a, b, apex], t['roof'], 0, outward=sub(mul(add(a, b), 0.5), (0, 0, z - 1)))
        mapped_face(m, [a, apex, b], t['wood'], 0, outward=(0, 0, -1))


def lathe(m, profile, segments, rect, material=0, centre=(0.0, 0.0, 0.0), smooth=True):
    """Surface of revolution about Z from a profile [(radius, z), ...] listed
    bottom to top; u wraps once round, v runs up the profile."""
    total = sum(math.hypot(profile[i + 1][0] - profile[i][0], profile[i + 1][1] - profile[i][1]) for i in range(len(profile) - 1))
    acc = [0.0]
    for i in range(len(profile) - 1):
        acc.append(acc[-1] + math.hypot(profile[i + 1][0] - profile[i][0], profile[i + 1][1] - profile[i][1]))

    def P(i, j):
        a = 2 * math.pi * (i % segments) / segments
        r, z = profile[j]
        return (centre[0] + r * math.cos(a), centre[1] + r * math.sin(a), centre[2] + z)

    for j in range(len(profile) - 1):
        for i in range(segments):
            pts = [P(i, j), P(i + 1, j), P(i + 1, j + 1), P(i, j + 1)]
            uvs = [rect.at(i / segments, acc[j] / total), rect.at((i + 1) / segments, acc[j] / total),
                   rect.at((i + 1) / segments, acc[j + 1] / total), rect.at(i / segments, acc[j + 1] / total)]
            if profile[j][0] < 1e-6:
                pts, uvs = pts[1:], uvs[1:]
                pts = [pts[0], pts[1], pts[2]] if len(pts) == 3 else pts
            elif profile[j + 1][0] < 1e-6:
                pts, uvs = pts[:3], uvs[:3]
            mid = mul(add(pts[0], pts[1]), 0.5)
            out = (mid[0] - centre[0], mid[1] - centre[1], 0.0)
            m.face(pts, uvs, material, smooth=smooth, outward=out if length(out) > 1e-6 else (0, 0, 1))
