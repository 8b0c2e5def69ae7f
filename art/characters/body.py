"""The soldier's body, built part by part on the shared skeleton: shaped legs
and arms, a torso with a chest, big gloved hands and boots, a head with a jaw,
nose, ears and brows, and the kit that sets each kind apart."""

import math

from mathutils import Matrix, Vector

import rig


def lerp(a, b, t):
    return a + (b - a) * t


def along(seg, t):
    a, b = seg
    return a + (b - a) * t


def frame_of(seg):
    """A rotation whose Z runs along the segment (for boxes on a bone)."""
    a, b = seg
    z = (b - a).normalized()
    x = Vector((1, 0, 0))
    if abs(z.dot(x)) > 0.9:
        x = Vector((0, 1, 0))
    y = z.cross(x).normalized()
    x = y.cross(z).normalized()
    return Matrix((x, y, z)).transposed()


def build(kind, bones, mats):
    """kind: "rifleman", "rocketeer" or "gunner". mats: dict of materials.
    Returns the Builder with every part placed and weighted."""
    seg = rig.bone_segments(bones)
    names = [b[0] for b in bones]
    B = rig.Builder(names, seg)
    uni, skin, gear, boot, band, dark, helmet, metal = (
        mats["uniform"], mats["skin"], mats["gear"], mats["boot"], mats["band"], mats["dark"],
        mats["helmet"], mats["metal"])
    bulky = 1.08 if kind == "rocketeer" else 1.0

    # ---------------------------------------------------------------- legs
    for side in (1, -1):
        s = ".L" if side > 0 else ".R"
        th, sh = seg["Thigh" + s], seg["Shin" + s]

        def at(t):  # 0 = hip joint, 1 = knee, 2 = ankle
            return along(th, t) if t <= 1 else along(sh, t - 1)

        rings = [
            (at(-0.12) + Vector((side * -0.01, 0, 0)), 0.092 * bulky, 0.098 * bulky, 2.3),
            (at(0.05), 0.094 * bulky, 0.100 * bulky, 2.2),
            (at(0.30), 0.088 * bulky, 0.094 * bulky),
            (at(0.62), 0.074, 0.080),
            (at(0.92), 0.064, 0.070),
            (at(1.10), 0.064, 0.072),
            (at(1.35), 0.066, 0.074),   # baggy trousers over the calf
            (at(1.58), 0.064, 0.070),
            (at(1.68), 0.070, 0.074),   # bloused over the boot top
            (at(1.74), 0.060, 0.064),
        ]
        vs = B.loft(rings, uni, segments=10, cap_start=False, cap_end=True)
        B.weigh(vs, ["Hips", "Thigh" + s, "Shin" + s], blend=0.08)
        # knee pad
        kp = at(0.98) + Vector((0, -0.068, 0))
        vs = B.ellipsoid(kp + Vector((0, 0.012, 0)), (0.05, 0.02, 0.058), gear, segments=10, rings=6)
        B.rigid(vs, "Shin" + s)
        # thigh pocket
        pk = at(0.45) + Vector((side * 0.085, -0.01, 0))
        vs = B.box(pk, (0.03, 0.09, 0.11), uni, bevel=0.012)
        B.rigid(vs, "Thigh" + s)

        # boot: shaft, foot and sole
        ft, toe = seg["Foot" + s], seg["Toe" + s]
        ank = sh[1]
        shaft = [
            (at(1.62), 0.067, 0.071),
            (at(1.80), 0.064, 0.068),
            (ank + Vector((0, 0.0, -0.005)), 0.060, 0.066),
        ]
        vs = B.loft(shaft, boot, segments=12, cap_start=True, cap_end=True)
        B.weigh(vs, ["Shin" + s, "Foot" + s], blend=0.04)
        x = ank.x
        heel = Vector((x, 0.055, 0.055))
        vs = B.box((x, -0.035, 0.055), (0.112, 0.20, 0.085), boot, bevel=0.025, segments=2,
                   taper=(0.92, 0.85))
        B.weigh(vs, ["Foot" + s, "Toe" + s], blend=0.05)
        vs = B.box((x, -0.125, 0.045), (0.108, 0.085, 0.065), boot, bevel=0.028, segments=1)
        B.rigid(vs, "Toe" + s)
        vs = B.box((x, -0.045, 0.012), (0.122, 0.27, 0.026), dark, bevel=0.008)
        B.weigh(vs, ["Foot" + s, "Toe" + s], blend=0.05)
        del heel

    # ---------------------------------------------------------------- torso
    w = 1.0 * bulky
    torso = [
        ((0, 0.0, 0.83), 0.110, 0.080, 2.4),
        ((0, 0.0, 0.88), 0.160 * w, 0.105 * w, 2.6),
        ((0, 0.0, 0.96), 0.170 * w, 0.112 * w, 2.6),
        ((0, 0.0, 1.05), 0.160 * w, 0.106 * w, 2.6),
        ((0, -0.005, 1.15), 0.156 * w, 0.104 * w, 2.7),
        ((0, -0.010, 1.27), 0.172 * w, 0.114 * w, 2.8),
        ((0, -0.012, 1.37), 0.190 * w, 0.118 * w, 2.8),
        ((0, -0.004, 1.44), 0.186 * w, 0.110 * w, 2.6),
        ((0, 0.004, 1.49), 0.130 * w, 0.090 * w, 2.3),
        ((0, 0.008, 1.52), 0.070, 0.062, 2.0),
    ]
    torso = [(Vector(r[0]),) + tuple(r[1:]) for r in torso]
    vs = B.loft(torso, uni, segments=16, cap_start=True, cap_end=False, hint=Vector((0, -1, 0)))
    B.weigh(vs, ["Hips", "Spine", "Chest", "Neck"], blend=0.09)

    # belt with a buckle
    vs = B.loft([(Vector((0, 0, 1.00)), 0.168 * w, 0.112 * w, 2.6),
                 (Vector((0, 0, 1.045)), 0.166 * w, 0.111 * w, 2.6)], gear, segments=16, flat=False)
    B.rigid(vs, "Hips")
    vs = B.box((0, -0.115 * w, 1.022), (0.05, 0.012, 0.04), metal, bevel=0.004)
    B.rigid(vs, "Hips")

    # ---------------------------------------------------------------- vest / bandolier
    if kind in ("rifleman", "rocketeer"):
        vw = w * (1.06 if kind == "rocketeer" else 1.0)
        vest = [
            (Vector((0, -0.006, 1.06)), 0.172 * vw, 0.124 * vw, 3.2),
            (Vector((0, -0.012, 1.16)), 0.170 * vw, 0.124 * vw, 3.2),
            (Vector((0, -0.016, 1.28)), 0.186 * vw, 0.133 * vw, 3.2),
            (Vector((0, -0.016, 1.37)), 0.196 * vw, 0.134 * vw, 3.0),
            (Vector((0, -0.006, 1.43)), 0.17 * vw, 0.122 * vw, 2.6),
        ]
        vs = B.loft(vest, gear, segments=16, cap_start=False, cap_end=False, uv_scale=2.0)
        B.weigh(vs, ["Spine", "Chest"], blend=0.08)
        # magazine pouches across the front
        for i in (-1, 0, 1):
            p = Vector((i * 0.085, -0.155 * vw, 1.15))
            vs = B.box(p, (0.07, 0.04, 0.10), gear, bevel=0.012, segments=1)
            B.weigh(vs, ["Spine", "Chest"])
            vs = B.box(p + Vector((0, -0.004, 0.045)), (0.074, 0.046, 0.022), gear, bevel=0.006)
            B.weigh(vs, ["Spine", "Chest"])
        # radio pouch high on the left chest, shoulder straps
        vs = B.box((0.10, -0.145 * vw, 1.34), (0.06, 0.04, 0.08), dark, bevel=0.01)
        B.rigid(vs, "Chest")
        vs = B.cylinder((0.085, -0.15 * vw, 1.37), (0.085, -0.15 * vw, 1.50), 0.006, dark, segments=5)
        B.rigid(vs, "Chest")
        for side in (1, -1):
            strap = [(Vector((side * 0.12, -0.13 * vw, 1.40)), 0.045, 0.012, 3),
                     (Vector((side * 0.135, -0.06, 1.485)), 0.05, 0.014, 3),
                     (Vector((side * 0.135, 0.06, 1.48)), 0.05, 0.014, 3),
                     (Vector((side * 0.12, 0.125 * vw, 1.40)), 0.045, 0.012, 3)]
            vs = B.loft(strap, gear, segments=6, hint=Vector((0, 0, 1)), cap_start=False, cap_end=False)
            B.rigid(vs, "Chest")
        # collar
        vs = B.loft([(Vector((0, 0.0, 1.47)), 0.088, 0.078), (Vector((0, 0.004, 1.52)), 0.078, 0.07)],
                    uni, segments=12, cap_start=False, cap_end=False)
        B.weigh(vs, ["Chest", "Neck"])
    else:
        # the gunner: an open shirt with a bandolier of brass across the chest
        path = []
        for i in range(9):
            t = i / 8.0
            ang = math.pi * (0.15 + 1.7 * t)
            path.append(Vector((math.cos(ang) * 0.0 + lerp(0.16, -0.13, t),
                                -0.125 * math.cos((t - 0.5) * math.pi) * 1.0 + 0.0 * ang,
                                lerp(1.45, 1.03, t))))
        vs = B.loft([(p, 0.03, 0.012, 3) for p in path], gear, segments=6, hint=Vector((0, -1, 0)))
        B.weigh(vs, ["Spine", "Chest"])
        for i in range(1, 8):
            p = path[i] + Vector((0, -0.012, 0))
            vs = B.cylinder(p + Vector((0, 0, -0.022)), p + Vector((0, 0, 0.022)), 0.008, metal,
                            segments=5)
            B.weigh(vs, ["Spine", "Chest"])
        # ammo pouch on the belt
        vs = B.box((0.12, -0.09, 1.0), (0.07, 0.06, 0.08), gear, bevel=0.01)
        B.rigid(vs, "Hips")

    # ---------------------------------------------------------------- arms
    for side in (1, -1):
        s = ".L" if side > 0 else ".R"
        sh, ua, la, hd = seg["Shoulder" + s], seg["UpperArm" + s], seg["LowerArm" + s], seg["Hand" + s]

        def at(t):
            return along(ua, t) if t <= 1 else along(la, t - 1)

        sleeve = [
            (at(-0.10), 0.068 * bulky, 0.072 * bulky),
            (at(0.12), 0.074 * bulky, 0.076 * bulky),
            (at(0.45), 0.066, 0.070),
            (at(0.85), 0.056, 0.060),
            (at(1.05), 0.054, 0.058),
            (at(1.35), 0.054, 0.056),
            (at(1.80), 0.044, 0.046),
            (at(1.90), 0.046, 0.048),   # cuff
            (at(1.97), 0.040, 0.040),
        ]
        vs = B.loft(sleeve, uni, segments=10, cap_start=False, cap_end=True, hint=Vector((0, -1, 0)))
        B.weigh(vs, ["UpperArm" + s, "LowerArm" + s], blend=0.07)
        # deltoid, blended into the shoulder
        vs = B.ellipsoid(sh[1] + Vector((side * 0.012, 0.0, -0.005)), (0.078 * bulky, 0.08, 0.072), uni,
                         segments=8, rings=6)
        B.weigh(vs, ["Shoulder" + s, "UpperArm" + s], blend=0.05)
        if side > 0 or kind == "rocketeer":
            # the bright armband that reads through the scope
            vs = B.loft([(at(0.30), 0.073, 0.077), (at(0.52), 0.070, 0.074)], band, segments=10,
                        cap_start=False, cap_end=False)
            B.rigid(vs, "UpperArm" + s)
        # the gloved hand: a fist with a thumb
        m = frame_of(hd)
        palm = along(hd, 0.45)
        vs = B.box(palm, (0.052, 0.088, 0.095), boot, bevel=0.02, segments=2, matrix=m)
        B.rigid(vs, "Hand" + s)
        vs = B.box(along(hd, 0.95) + Vector((side * 0.006, -0.01, 0)), (0.046, 0.082, 0.05), boot,
                   bevel=0.018, segments=2, matrix=m)
        B.rigid(vs, "Hand" + s)
        thumb = along(hd, 0.35) + Vector((-side * 0.0, -0.045, -0.005))
        vs = B.ellipsoid(thumb, (0.02, 0.024, 0.034), boot, segments=8, rings=5)
        B.rigid(vs, "Hand" + s)
        vs = B.loft([(along(la, 0.84), 0.047, 0.049), (along(la, 1.0), 0.045, 0.046)], boot,
                    segments=10, cap_start=False, cap_end=False)
        B.weigh(vs, ["LowerArm" + s, "Hand" + s], blend=0.03)

    # ---------------------------------------------------------------- neck and head
    vs = B.loft([(Vector((0, 0.008, 1.47)), 0.066, 0.064), (Vector((0, 0.0, 1.56)), 0.062, 0.062),
                 (Vector((0, -0.005, 1.62)), 0.058, 0.058)], skin, segments=10, cap_start=False,
                cap_end=False)
    B.weigh(vs, ["Neck", "Head"], blend=0.05)

    hc = Vector((0, -0.010, 1.678))

    def skull(q):
        # a jaw that narrows to the chin, a flatter face, a fuller back of head
        q = Vector(q)
        if q.z < 0:
            k = 1.0 - 0.28 * (-q.z) ** 1.5
            q.x *= k
            if q.y < 0:
                q.y *= 1.0 - 0.12 * (-q.z)
        if q.y < 0:
            q.y *= 0.9
        else:
            q.y *= 1.05
        if q.z > 0.3:
            q.x *= 1.0 + 0.04 * (q.z - 0.3)
        return q

    vs = B.ellipsoid(hc, (0.094, 0.106, 0.120), skin, segments=14, rings=10, shape=skull)
    B.rigid(vs, "Head")
    # nose, brow ridge, ears, eyes, mouth
    vs = B.box(hc + Vector((0, -0.1, -0.01)), (0.026, 0.032, 0.044), skin, bevel=0.009, taper=(0.6, 0.4),
               matrix=Matrix.Rotation(math.radians(180), 3, "X"), smooth=True)
    B.rigid(vs, "Head")
    vs = B.box(hc + Vector((0, -0.092, 0.028)), (0.122, 0.024, 0.018), skin, bevel=0.008, smooth=True)
    B.rigid(vs, "Head")
    for side in (1, -1):
        vs = B.ellipsoid(hc + Vector((side * 0.093, 0.008, 0.0)), (0.015, 0.025, 0.035), skin,
                         segments=8, rings=5)
        B.rigid(vs, "Head")
        vs = B.ellipsoid(hc + Vector((side * 0.035, -0.092, 0.012)), (0.016, 0.008, 0.012), mats["eye"],
                         segments=8, rings=4)
        B.rigid(vs, "Head")
        vs = B.box(hc + Vector((side * 0.033, -0.0995, 0.011)), (0.009, 0.004, 0.011), dark, bevel=0.0)
        B.rigid(vs, "Head")
        vs = B.box(hc + Vector((side * 0.036, -0.1, 0.034)), (0.038, 0.01, 0.012), dark, bevel=0.003,
                   matrix=Matrix.Rotation(math.radians(side * -10), 3, "Y"))
        B.rigid(vs, "Head")
    vs = B.box(hc + Vector((0, -0.097, -0.052)), (0.038, 0.008, 0.007), dark, bevel=0.002)
    B.rigid(vs, "Head")

    # ---------------------------------------------------------------- headgear
    if kind in ("rifleman", "rocketeer"):
        def dome(q):
            q = Vector(q)
            if q.z < -0.15:
                q.z = -0.15 - (q.z + 0.15) * 0.08
            return q
        hcen = hc + Vector((0, 0.004, 0.042))
        vs = B.ellipsoid(hcen, (0.118, 0.13, 0.118), helmet, segments=16, rings=8, shape=dome)
        B.rigid(vs, "Head")
        rim_z = hcen.z - 0.15 * 0.118
        vs = B.loft([(Vector((0, hcen.y, rim_z + 0.012)), 0.121, 0.133, 2.0),
                     (Vector((0, hcen.y, rim_z - 0.004)), 0.132, 0.145, 2.0),
                     (Vector((0, hcen.y, rim_z - 0.012)), 0.128, 0.141, 2.0)],
                    helmet, segments=16, cap_start=False, cap_end=False)
        B.rigid(vs, "Head")
        vs = B.loft([(Vector((0, hcen.y, rim_z + 0.022)), 0.122, 0.134, 2.0),
                     (Vector((0, hcen.y, rim_z + 0.048)), 0.120, 0.132, 2.0)],
                    band, segments=16, cap_start=False, cap_end=False)
        B.rigid(vs, "Head")
        # chin strap
        for side in (1, -1):
            vs = B.cylinder(Vector((side * 0.084, -0.01, rim_z)), Vector((side * 0.06, -0.05, 1.60)), 0.006,
                            dark, segments=5)
            B.rigid(vs, "Head")
        if kind == "rocketeer":
            # goggles pushed up on the helmet
            for side in (1, -1):
                vs = B.ellipsoid(hcen + Vector((side * 0.042, -0.118, 0.022)), (0.034, 0.018, 0.026), dark,
                                 segments=10, rings=5)
                B.rigid(vs, "Head")
                vs = B.ellipsoid(hcen + Vector((side * 0.042, -0.122, 0.022)), (0.026, 0.012, 0.019), metal,
                                 segments=10, rings=5)
                B.rigid(vs, "Head")
    else:
        # a patrol cap with a visor, and a headset
        cap = hc + Vector((0, 0.004, 0.05))
        vs = B.loft([(cap + Vector((0, 0, -0.012)), 0.1, 0.112, 2.2),
                     (cap + Vector((0, 0.004, 0.05)), 0.098, 0.108, 2.6),
                     (cap + Vector((0, 0.006, 0.085)), 0.092, 0.1, 3.0)], helmet, segments=16,
                    cap_start=False, cap_end=True)
        B.rigid(vs, "Head")
        vs = B.loft([(cap + Vector((0, 0, 0.003)), 0.103, 0.115, 2.2),
                     (cap + Vector((0, 0, 0.022)), 0.102, 0.114, 2.3)], band, segments=16,
                    cap_start=False, cap_end=False)
        B.rigid(vs, "Head")
        vs = B.box(cap + Vector((0, -0.13, -0.004)), (0.15, 0.075, 0.012), helmet, bevel=0.006,
                   taper=(0.9, 0.9), matrix=Matrix.Rotation(math.radians(12), 3, "X"))
        B.rigid(vs, "Head")
        for side in (1, -1):
            vs = B.ellipsoid(hc + Vector((side * 0.098, 0.006, 0.0)), (0.02, 0.036, 0.04), dark,
                             segments=10, rings=5)
            B.rigid(vs, "Head")
        vs = B.cylinder(hc + Vector((-0.098, -0.02, -0.02)), hc + Vector((-0.05, -0.1, -0.05)), 0.004,
                        dark, segments=4)
        B.rigid(vs, "Head")
        # a short beard
        def beard(q):
            return Vector(q)
        vs = B.ellipsoid(hc + Vector((0, -0.052, -0.06)), (0.07, 0.055, 0.05), mats["hair"],
                         segments=12, rings=6, shape=beard)
        B.rigid(vs, "Head")

    # ---------------------------------------------------------------- backpack
    if kind == "rocketeer":
        pk = Vector((0, 0.165, 1.24))
        vs = B.box(pk, (0.30, 0.14, 0.36), gear, bevel=0.035, segments=1)
        B.weigh(vs, ["Chest", "Spine"])
        vs = B.box(pk + Vector((0, 0.08, -0.06)), (0.22, 0.04, 0.16), gear, bevel=0.015)
        B.weigh(vs, ["Chest", "Spine"])
        vs = B.cylinder(pk + Vector((-0.16, 0.01, 0.17)), pk + Vector((0.16, 0.01, 0.17)), 0.05, uni,
                        segments=10)
        B.rigid(vs, "Chest")
        # two spare rockets standing out of the pack
        for sx in (-0.075, 0.075):
            base = pk + Vector((sx, 0.02, 0.10))
            vs = B.cylinder(base, base + Vector((0, 0, 0.14)), 0.026, mats["rocket"], segments=6, cap=False)
            B.rigid(vs, "Chest")
            vs = B.loft([(base + Vector((0, 0, 0.14)), 0.036, 0.036), (base + Vector((0, 0, 0.20)), 0.038, 0.038),
                         (base + Vector((0, 0, 0.27)), 0.01, 0.01)], mats["rocket"], segments=6)
            B.rigid(vs, "Chest")
    elif kind == "rifleman":
        # a small assault pack and a canteen
        vs = B.box((0, 0.155, 1.28), (0.24, 0.09, 0.24), gear, bevel=0.03, segments=2)
        B.rigid(vs, "Chest")
        vs = B.ellipsoid((-0.155, 0.05, 0.98), (0.035, 0.05, 0.06), gear, segments=10, rings=6)
        B.rigid(vs, "Hips")
    return B
