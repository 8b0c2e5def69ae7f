"""The ragdoll of a kind: one rigid body per main bone, sized from the body's
shapes, with a joint at each child bone's head limited like a body's.

Written in the model's glTF space at rest (metres, +Y up, +Z forward, +X the
character's left); see art/README.md for the format."""

from mathutils import Vector


def gltf(v):
    v = Vector(v)
    return [round(v.x, 4), round(v.z, 4), round(-v.y, 4)]


# bone: shape, radius (capsule/sphere) or box size (x, y, z in Blender axes), share of the mass
BODIES = [
    ("Hips", "box", (0.32, 0.22, 0.20), 0.16),
    ("Spine", "box", (0.31, 0.21, 0.17), 0.12),
    ("Chest", "box", (0.38, 0.24, 0.26), 0.20),
    ("Head", "sphere", 0.12, 0.08),
    ("UpperArm.L", "capsule", 0.06, 0.035),
    ("LowerArm.L", "capsule", 0.05, 0.03),
    ("UpperArm.R", "capsule", 0.06, 0.035),
    ("LowerArm.R", "capsule", 0.05, 0.03),
    ("Thigh.L", "capsule", 0.085, 0.10),
    ("Shin.L", "capsule", 0.065, 0.065),
    ("Thigh.R", "capsule", 0.085, 0.10),
    ("Shin.R", "capsule", 0.065, 0.065),
]

# child bone: parent body, swing cone (degrees about the two axes across the
# bone), twist range (degrees about the bone)
JOINTS = [
    ("Spine", "Hips", (20, 15), (-15, 15)),
    ("Chest", "Spine", (20, 15), (-20, 20)),
    ("Head", "Chest", (40, 30), (-50, 50)),
    ("UpperArm.L", "Chest", (80, 70), (-60, 60)),
    ("UpperArm.R", "Chest", (80, 70), (-60, 60)),
    ("LowerArm.L", "UpperArm.L", (0, 130), (-70, 20)),
    ("LowerArm.R", "UpperArm.R", (0, 130), (-70, 20)),
    ("Thigh.L", "Hips", (70, 30), (-20, 20)),
    ("Thigh.R", "Hips", (70, 30), (-20, 20)),
    ("Shin.L", "Thigh.L", (0, 130), (-5, 5)),
    ("Shin.R", "Thigh.R", (0, 130), (-5, 5)),
]

# bones with no body of their own move rigidly with this one
FOLLOW = {
    "Neck": "Chest", "Shoulder.L": "Chest", "Shoulder.R": "Chest",
    "Hand.L": "LowerArm.L", "Hand.R": "LowerArm.R", "Grip.L": "LowerArm.L", "Grip.R": "LowerArm.R",
    "Foot.L": "Shin.L", "Foot.R": "Shin.R", "Toe.L": "Shin.L", "Toe.R": "Shin.R",
}

MASS = {"rifleman": 75.0, "rocketeer": 85.0, "gunner": 72.0}


def describe(stem, bones, kind):
    seg = {n: (Vector(h), Vector(t)) for n, _p, h, t, _d in bones}
    total = MASS[kind]
    bulk = 1.08 if kind == "rocketeer" else 1.0
    bodies = []
    for bone, shape, dims, share in BODIES:
        head, tail = seg[bone]
        if bone == "Head":
            head, tail = Vector((0, -0.008, 1.60)), Vector((0, -0.008, 1.80))
        if bone == "Hips":
            head, tail = Vector((0, 0, 0.86)), Vector((0, 0, 1.06))
        if bone.startswith("LowerArm"):
            tail = seg["Hand" + bone[-2:]][1]  # the hand rides on the forearm
        if bone.startswith("Shin"):
            tail = seg["Foot" + bone[-2:]][0] + Vector((0, 0, -0.05))
        centre = (head + tail) * 0.5
        entry = {"bone": bone, "shape": shape, "center": gltf(centre), "mass": round(total * share, 2)}
        if shape == "box":
            x, y, z = dims
            entry["size"] = [round(x * bulk, 4), round((tail - head).length if bone != "Chest" else z, 4),
                             round(y * bulk, 4)]
        elif shape == "sphere":
            entry["radius"] = dims
        else:
            axis = (tail - head).normalized()
            r = dims * bulk
            entry["axis"] = gltf(axis)
            entry["radius"] = round(r, 4)
            entry["height"] = round((tail - head).length + 2 * r * 0.5, 4)
        bodies.append(entry)
    joints = []
    for child, parent, swing, twist in JOINTS:
        head, tail = seg[child]
        joints.append({
            "bone": child, "parent": parent, "anchor": gltf(head),
            "axis": gltf((tail - head).normalized()),
            "swing": list(swing), "twist": list(twist),
        })
    return {
        "kind": "Ragdoll",
        "model": "models/characters/" + stem + ".glb",
        "bodies": bodies,
        "joints": joints,
        "follow": FOLLOW,
    }
