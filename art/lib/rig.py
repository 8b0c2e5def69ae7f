"""The one enemy skeleton, and the shapes the bodies are built from.

Blender axes: the character faces -Y, Z is up, its right hand is on -X, its
feet stand at z = 0. The glTF exporter turns that into +Z forward, +Y up.

Bodies are made of parts (lofts along a path of rings, ellipsoids, bevelled
boxes). Each part says which bones may move it; a vertex is weighted to its
nearest of those bones, blended smoothly where two meet.
"""

import math

import bmesh
import bpy
from mathutils import Matrix, Vector

# Name, parent, head, tail, deforms. Sockets (Grip.R, Grip.L) point straight up
# with no roll, so their glTF frames line up with the model's own axes at rest:
# a gun model attached to one with an identity transform sits in the hand.
def skeleton(height=1.0, shoulders=1.0, hips_width=1.0):
    h = height
    s = shoulders
    w = hips_width
    return [
        ("Hips", None, (0, 0, 0.96 * h), (0, 0, 1.06 * h), True),
        ("Spine", "Hips", (0, 0, 1.06 * h), (0, 0.005, 1.22 * h), True),
        ("Chest", "Spine", (0, 0.005, 1.22 * h), (0, 0.01, 1.44 * h), True),
        ("Neck", "Chest", (0, 0.01, 1.47 * h), (0, 0.0, 1.57 * h), True),
        ("Head", "Neck", (0, 0.0, 1.57 * h), (0, 0.0, 1.80 * h), True),
        ("Shoulder.L", "Chest", (0.04, 0.0, 1.42 * h), (0.17 * s, 0.01, 1.43 * h), True),
        ("UpperArm.L", "Shoulder.L", (0.19 * s, 0.01, 1.42 * h), (0.28 * s, 0.025, 1.13 * h), True),
        ("LowerArm.L", "UpperArm.L", (0.28 * s, 0.025, 1.13 * h), (0.345 * s, -0.01, 0.86 * h), True),
        ("Hand.L", "LowerArm.L", (0.345 * s, -0.01, 0.86 * h), (0.37 * s, -0.02, 0.75 * h), True),
        ("Shoulder.R", "Chest", (-0.04, 0.0, 1.42 * h), (-0.17 * s, 0.01, 1.43 * h), True),
        ("UpperArm.R", "Shoulder.R", (-0.19 * s, 0.01, 1.42 * h), (-0.28 * s, 0.025, 1.13 * h), True),
        ("LowerArm.R", "UpperArm.R", (-0.28 * s, 0.025, 1.13 * h), (-0.345 * s, -0.01, 0.86 * h), True),
        ("Hand.R", "LowerArm.R", (-0.345 * s, -0.01, 0.86 * h), (-0.37 * s, -0.02, 0.75 * h), True),
        ("Thigh.L", "Hips", (0.10 * w, 0.0, 0.93 * h), (0.11 * w, -0.01, 0.51 * h), True),
        ("Shin.L", "Thigh.L", (0.11 * w, -0.01, 0.51 * h), (0.115 * w, 0.02, 0.095 * h), True),
        ("Foot.L", "Shin.L", (0.115 * w, 0.02, 0.095 * h), (0.12 * w, -0.10, 0.03), True),
        ("Toe.L", "Foot.L", (0.12 * w, -0.10, 0.03), (0.12 * w, -0.17, 0.03), True),
        ("Thigh.R", "Hips", (-0.10 * w, 0.0, 0.93 * h), (-0.11 * w, -0.01, 0.51 * h), True),
        ("Shin.R", "Thigh.R", (-0.11 * w, -0.01, 0.51 * h), (-0.115 * w, 0.02, 0.095 * h), True),
        ("Foot.R", "Shin.R", (-0.115 * w, 0.02, 0.095 * h), (-0.12 * w, -0.10, 0.03), True),
        ("Toe.R", "Foot.R", (-0.12 * w, -0.10, 0.03), (-0.12 * w, -0.17, 0.03), True),
        # Sockets: where a gun's grip sits in each hand (palm centre).
        ("Grip.R", "Hand.R", (-0.36 * s, -0.035, 0.80 * h), (-0.36 * s, -0.035, 0.80 * h + 0.08), False),
        ("Grip.L", "Hand.L", (0.36 * s, -0.035, 0.80 * h), (0.36 * s, -0.035, 0.80 * h + 0.08), False),
    ]


def build_armature(name, bones):
    arm = bpy.data.armatures.new(name)
    obj = bpy.data.objects.new(name, arm)
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.mode_set(mode="EDIT")
    for bname, parent, head, tail, deform in bones:
        b = arm.edit_bones.new(bname)
        b.head = head
        b.tail = tail
        b.roll = 0.0
        b.use_deform = deform
        if parent:
            b.parent = arm.edit_bones[parent]
            b.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in obj.pose.bones:
        pb.rotation_mode = "QUATERNION"
    return obj


# ---------------------------------------------------------------- mesh builder

class Builder:
    """Collects parts into one bmesh with UVs, material slots and skin weights."""

    def __init__(self, bone_names, bone_segments):
        self.bm = bmesh.new()
        self.uv = self.bm.loops.layers.uv.new("UVMap")
        self.deform = self.bm.verts.layers.deform.new()
        self.bones = list(bone_names)
        self.segments = bone_segments  # name -> (head Vector, tail Vector)
        self.materials = []

    def slot(self, mat):
        if mat not in self.materials:
            self.materials.append(mat)
        return self.materials.index(mat)

    # -- weights
    def weigh(self, verts, bones, blend=0.06):
        """Weights each vertex to the nearest of bones, blending between the two
        nearest within about blend metres of where they meet."""
        for v in verts:
            p = v.co
            dists = []
            for b in bones:
                a, t = self.segments[b]
                ab = t - a
                u = max(0.0, min(1.0, (p - a).dot(ab) / max(ab.length_squared, 1e-12)))
                dists.append(((p - (a + ab * u)).length, b))
            dists.sort()
            d0, b0 = dists[0]
            dv = v[self.deform]
            if len(dists) > 1:
                d1, b1 = dists[1]
                # 0.5 where equidistant, falling to 0 once d1 - d0 exceeds blend.
                x = max(0.0, 1.0 - (d1 - d0) / blend) * 0.5
                dv[self.bones.index(b0)] = 1.0 - x
                if x > 1e-4:
                    dv[self.bones.index(b1)] = x
            else:
                dv[self.bones.index(b0)] = 1.0

    def rigid(self, verts, bone):
        gi = self.bones.index(bone)
        for v in verts:
            v[self.deform][gi] = 1.0

    # -- shapes
    def loft(self, rings, mat, segments=12, cap_start=True, cap_end=True, uv_scale=1.0,
             hint=Vector((0, -1, 0)), seam_angle=0.0, flat=False):
        """A tube through rings: (centre, rx, ry) or (centre, rx, ry, squareness).
        rx runs across the path (towards the right of hint), ry towards hint.
        squareness > 2 makes a rounded-box section. Returns the new vertices."""
        bm = self.bm
        mi = self.slot(mat)
        centres = [Vector(r[0]) for r in rings]
        n = len(rings)
        frames = []
        for i in range(n):
            a = centres[max(i - 1, 0)]
            b = centres[min(i + 1, n - 1)]
            d = (b - a).normalized()
            y = (hint - d * hint.dot(d))
            if y.length < 1e-6:
                y = Vector((0, 0, 1)) - d * d.z
            y.normalize()
            x = y.cross(d).normalized()
            frames.append((x, y))
        grid = []
        for i, r in enumerate(rings):
            c, rx, ry = centres[i], r[1], r[2]
            sq = r[3] if len(r) > 3 else 2.0
            x, y = frames[i]
            row = []
            for k in range(segments):
                ang = seam_angle + 2 * math.pi * k / segments
                ca, sa = math.cos(ang), math.sin(ang)
                ex = 2.0 / sq
                px = math.copysign(abs(ca) ** ex, ca) * rx
                py = math.copysign(abs(sa) ** ex, sa) * ry
                row.append(bm.verts.new(c + x * px + y * py))
            grid.append(row)
        # arc lengths for UVs
        along = [0.0]
        for i in range(1, n):
            along.append(along[-1] + (centres[i] - centres[i - 1]).length)
        faces = []
        for i in range(n - 1):
            circ = math.pi * (rings[i][1] + rings[i][2])
            for k in range(segments):
                k2 = (k + 1) % segments
                f = bm.faces.new((grid[i][k], grid[i][k2], grid[i + 1][k2], grid[i + 1][k]))
                f.material_index = mi
                f.smooth = not flat
                us = (k / segments * circ * uv_scale, (k + 1) / segments * circ * uv_scale)
                vs = (along[i] * uv_scale, along[i + 1] * uv_scale)
                for loop, (uu, vv) in zip(f.loops, ((us[0], vs[0]), (us[1], vs[0]), (us[1], vs[1]), (us[0], vs[1]))):
                    loop[self.uv].uv = (uu, vv)
                faces.append(f)
        new = [v for row in grid for v in row]
        for idx, cap in ((0, cap_start), (n - 1, cap_end)):
            if not cap:
                continue
            centre = bm.verts.new(centres[idx])
            new.append(centre)
            row = grid[idx]
            for k in range(segments):
                k2 = (k + 1) % segments
                tri = (row[k], row[k2], centre) if idx == n - 1 else (row[k2], row[k], centre)
                f = bm.faces.new(tri)
                f.material_index = mi
                f.smooth = False  # a cap is a flat end: no shading smeared round its rim
                for loop in f.loops:
                    q = loop.vert.co - centres[idx]
                    loop[self.uv].uv = (q.x * uv_scale + 0.5, q.y * uv_scale + 0.5)
        return new

    def _adopt(self, geom_verts, mat, uv_mode="box", uv_scale=1.0, smooth=True):
        mi = self.slot(mat)
        faces = set()
        for v in geom_verts:
            for f in v.link_faces:
                faces.add(f)
        for f in sorted(faces, key=lambda f: tuple(sorted(round(c, 6) for v in f.verts for c in v.co))):
            f.material_index = mi
            f.smooth = smooth
            nrm = f.normal
            ax = max(range(3), key=lambda i: abs(nrm[i]))
            for loop in f.loops:
                co = loop.vert.co
                if ax == 0:
                    uv = (co.y, co.z)
                elif ax == 1:
                    uv = (co.x, co.z)
                else:
                    uv = (co.x, co.y)
                loop[self.uv].uv = (uv[0] * uv_scale, uv[1] * uv_scale)
        return list(geom_verts)

    def ellipsoid(self, centre, radii, mat, segments=12, rings=8, matrix=None, shape=None,
                  uv_scale=1.0, smooth=True):
        """A UV sphere scaled to radii; shape(local Vector) -> Vector sculpts it
        (in unit-sphere coordinates, before scaling)."""
        res = bmesh.ops.create_uvsphere(self.bm, u_segments=segments, v_segments=rings, radius=1.0)
        verts = res["verts"]
        m = matrix if matrix is not None else Matrix.Identity(3)
        for v in verts:
            q = Vector(v.co)
            if shape:
                q = shape(q)
            q = Vector((q.x * radii[0], q.y * radii[1], q.z * radii[2]))
            v.co = Vector(centre) + m @ q
        self.bm.normal_update()
        return self._adopt(verts, mat, uv_scale=uv_scale, smooth=smooth)

    def box(self, centre, size, mat, bevel=0.01, matrix=None, segments=1, uv_scale=1.0,
            taper=None, smooth=False):
        """A bevelled box; taper=(sx, sy) scales the top face (z+) for wedges."""
        res = bmesh.ops.create_cube(self.bm, size=1.0)
        verts = res["verts"]
        for v in verts:
            q = Vector(v.co)
            if taper and q.z > 0:
                q.x *= taper[0]
                q.y *= taper[1]
            v.co = Vector((q.x * size[0], q.y * size[1], q.z * size[2]))
        if bevel > 0:
            edges = list({e for v in verts for e in v.link_edges})
            edges.sort(key=lambda e: tuple(sorted(tuple(round(c, 6) for c in v.co) for v in e.verts)))
            out = bmesh.ops.bevel(self.bm, geom=edges + verts, offset=bevel, offset_type="OFFSET",
                                  segments=segments, profile=0.5, affect="EDGES", clamp_overlap=True)
            verts = list({v for f in out["faces"] for v in f.verts} | set(verts))
            verts = [v for v in verts if v.is_valid]
            verts.sort(key=lambda v: (round(v.co.x, 6), round(v.co.y, 6), round(v.co.z, 6)))
        m = matrix if matrix is not None else Matrix.Identity(3)
        for v in verts:
            v.co = Vector(centre) + m @ v.co
        self.bm.normal_update()
        return self._adopt(verts, mat, uv_scale=uv_scale, smooth=smooth)

    def cylinder(self, a, b, radius, mat, segments=10, radius_b=None, cap=True, uv_scale=1.0,
                 hint=Vector((0, -1, 0)), flat=False):
        rb = radius if radius_b is None else radius_b
        return self.loft([(Vector(a), radius, radius), (Vector(b), rb, rb)], mat, segments=segments,
                         cap_start=cap, cap_end=cap, uv_scale=uv_scale, hint=hint, flat=flat)

    def to_object(self, name, armature, occlusion=True):
        """The finished mesh object, skinned to armature (if any), with ambient
        occlusion baked into its vertex colours (the engine multiplies them in)."""
        bm = self.bm
        bm.normal_update()
        from core import finish_bmesh  # noqa: E402  (core is on sys.path with rig)
        finish_bmesh(bm)
        shade = bake_occlusion(bm) if occlusion else None
        mesh = bpy.data.meshes.new(name)
        bm.to_mesh(mesh)
        bm.free()
        if shade is not None:
            layer = mesh.vertex_colors.new(name="Occlusion")
            for loop in mesh.loops:
                g = shade[loop.vertex_index]
                layer.data[loop.index].color = (g, g, g, 1.0)
        for m in self.materials:
            mesh.materials.append(m)
        obj = bpy.data.objects.new(name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        for b in self.bones:
            obj.vertex_groups.new(name=b)
        if armature is not None:
            obj.parent = armature
            mod = obj.modifiers.new("Armature", "ARMATURE")
            mod.object = armature
        return obj


def _directions(n):
    """n directions spread evenly over the sphere (a Fibonacci spiral)."""
    out = []
    golden = math.pi * (3 - math.sqrt(5))
    for i in range(n):
        z = 1 - 2 * (i + 0.5) / n
        r = math.sqrt(max(0.0, 1 - z * z))
        out.append(Vector((math.cos(golden * i) * r, math.sin(golden * i) * r, z)))
    return out


def bake_occlusion(bm, reach=0.12, rays=48, floor=0.55):
    """Per-vertex ambient occlusion: the share of the hemisphere over each
    vertex that no other part of the mesh covers within reach metres,
    cosine-weighted. Returns a list of grey levels (floor..1), one a vertex,
    in the bmesh's vertex order."""
    from mathutils.bvhtree import BVHTree
    tree = BVHTree.FromBMesh(bm)
    dirs = _directions(rays)
    out = []
    for v in bm.verts:
        n = v.normal
        if n.length < 1e-6:
            out.append(1.0)
            continue
        start = v.co + n * 0.003
        total = 0.0
        hidden = 0.0
        for d in dirs:
            c = d.dot(n)
            if c <= 0.05:
                continue
            total += c
            hit = tree.ray_cast(start, d, reach)
            # a hit from behind means the ray started inside another part: no cover
            if hit[0] is not None and hit[1].dot(d) < 0:
                # nearer cover shades more
                hidden += c * (1.0 - 0.5 * hit[3] / reach)
        ao = 1.0 - hidden / total if total > 0 else 1.0
        out.append(round(floor + (1.0 - floor) * ao, 4))
    return out


def bone_segments(bones):
    return {n: (Vector(h), Vector(t)) for n, _p, h, t, _d in bones}
