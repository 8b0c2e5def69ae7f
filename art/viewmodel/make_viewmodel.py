"""The player's view model: gloved hands and sleeves on a scoped bolt-action
sniper rifle, one skinned mesh, with the clips Idle (breathing sway), Fire
(the raise as the scope opens), Recoil (the kick of a shot) and Bolt (the bolt
cycled after it); and the spent shell as its own model. Writes
content/models/viewmodel/Sniper_View.glb and Shell.glb.

Camera space: the camera sits at the origin looking along +Z (glTF), +Y up,
the right hand on -X (+X once a left-handed engine mirrors X). In Blender:
looking along -Y, up +Z."""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "lib"))
sys.path.insert(0, os.path.join(HERE, "..", "weapons"))
sys.path.insert(0, os.path.join(HERE, "..", "characters"))

import bpy  # noqa: E402
from mathutils import Matrix, Quaternion, Vector  # noqa: E402

import anim  # noqa: E402
import core  # noqa: E402
import rig  # noqa: E402
import uniform  # noqa: E402
from anim import rot  # noqa: E402
from guns import Kit  # noqa: E402

# the rifle's grip at rest, in camera space
G0 = Vector((-0.25, -0.52, -0.20))
BOLT = G0 + Vector((-0.028, 0.045, 0.075))      # where the bolt handle meets the bolt
KNOB = BOLT + Vector((-0.055, 0.0, -0.02))       # the bolt knob the fingers pull
SUPPORT = G0 + Vector((0.0, -0.36, 0.01))       # under the fore-end
ELBOW_R = Vector((-0.36, -0.20, -0.50))
ELBOW_L = Vector((-0.08, -0.52, -0.58))

BONES = [
    ("Root", None, (0, 0, 0), (0, 0, 0.1), False),
    ("Rifle", "Root", tuple(G0), tuple(G0 + Vector((0, 0, 0.1))), True),
    ("Bolt", "Rifle", tuple(BOLT), tuple(BOLT + Vector((0, 0, 0.05))), True),
    ("Muzzle", "Rifle", tuple(G0 + Vector((0, -1.06, 0.06))), tuple(G0 + Vector((0, -1.06, 0.16))), False),
    ("Eject", "Rifle", tuple(G0 + Vector((-0.025, -0.02, 0.075))), tuple(G0 + Vector((-0.025, -0.02, 0.175))),
     False),
    ("Scope", "Rifle", tuple(G0 + Vector((0, 0.05, 0.14))), tuple(G0 + Vector((0, 0.05, 0.24))), False),
    ("Arm.R", "Root", tuple(ELBOW_R), tuple(G0 + Vector((-0.015, 0.06, 0.05))), True),
    ("Hand.R", "Arm.R", tuple(G0 + Vector((-0.015, 0.06, 0.05))), tuple(G0 + Vector((-0.01, 0.0, -0.03))), True),
    ("Arm.L", "Root", tuple(ELBOW_L), tuple(SUPPORT + Vector((0.02, 0.05, -0.05))), True),
    ("Hand.L", "Arm.L", tuple(SUPPORT + Vector((0.02, 0.05, -0.05))), tuple(SUPPORT + Vector((0.0, -0.04, 0.0))),
     True),
]

FIRE_RAISE = 0.22       # the raise is done by then; the rest of Fire holds the aim
BOLT_EJECT = 0.40       # the shell leaves the port at this time in Bolt


def linear(c):
    return tuple(((x / 12.92) if x <= 0.04045 else ((x + 0.055) / 1.055) ** 2.4) for x in c)


# ---------------------------------------------------------------- the mesh

def build_mesh(kit, mats):
    seg = rig.bone_segments(BONES)
    B = rig.Builder([b[0] for b in BONES], seg)
    g = G0
    z = 0.06  # bore height above the grip
    # stock, cheek rest, butt pad
    vs = B.box(g + Vector((0, 0.20, 0.035)), (0.046, 0.30, 0.085), kit.olive, bevel=0.018, segments=2,
               taper=(1.0, 1.25))
    vs += B.box(g + Vector((0, 0.22, 0.085)), (0.034, 0.16, 0.03), kit.olive, bevel=0.01, segments=2)
    vs += B.box(g + Vector((0, 0.355, 0.03)), (0.05, 0.02, 0.13), kit.black, bevel=0.008)
    # pistol grip, trigger guard and trigger
    vs += B.box(g + Vector((0, 0.012, -0.012)), (0.034, 0.05, 0.11), kit.olive, bevel=0.012, segments=2,
                matrix=Matrix.Rotation(math.radians(20), 3, "X"))
    vs += B.box(g + Vector((0, -0.045, 0.005)), (0.01, 0.065, 0.008), kit.steel, bevel=0.002)
    vs += B.box(g + Vector((0, -0.075, 0.02)), (0.01, 0.008, 0.032), kit.steel, bevel=0.002)
    vs += B.box(g + Vector((0, -0.045, 0.022)), (0.004, 0.006, 0.02), kit.steel, bevel=0.001)
    # receiver, magazine, fore-end with a rail
    vs += B.loft([(g + Vector((0, 0.06, z)), 0.022, 0.022), (g + Vector((0, -0.20, z)), 0.022, 0.022)],
                 kit.steel, segments=14)
    vs += B.box(g + Vector((0, -0.10, 0.0)), (0.03, 0.07, 0.06), kit.black, bevel=0.006)
    vs += B.box(g + Vector((0, -0.34, 0.035)), (0.052, 0.34, 0.055), kit.olive, bevel=0.016, segments=2)
    vs += B.box(g + Vector((0, -0.34, 0.002)), (0.018, 0.26, 0.01), kit.black, bevel=0.002)
    # barrel and muzzle brake
    vs += B.loft([(g + Vector((0, -0.20, z)), 0.014, 0.014), (g + Vector((0, -0.55, z)), 0.013, 0.013),
                  (g + Vector((0, -0.98, z)), 0.010, 0.010)], kit.steel, segments=12)
    vs += B.loft([(g + Vector((0, -0.98, z)), 0.017, 0.017, 3), (g + Vector((0, -1.06, z)), 0.017, 0.017, 3)],
                 kit.black, segments=12)
    for y in (-1.0, -1.02, -1.04):
        vs += B.box(g + Vector((0, y, z)), (0.036, 0.006, 0.008), kit.steel, bevel=0.001)
    # the scope: tube, bells, turrets, rings, lenses
    sz = 0.125
    vs += B.loft([(g + Vector((0, 0.13, sz)), 0.024, 0.024), (g + Vector((0, 0.08, sz)), 0.024, 0.024),
                  (g + Vector((0, 0.05, sz)), 0.017, 0.017), (g + Vector((0, -0.20, sz)), 0.017, 0.017),
                  (g + Vector((0, -0.26, sz)), 0.029, 0.029), (g + Vector((0, -0.33, sz)), 0.03, 0.03)],
                 kit.black, segments=18, cap_start=False, cap_end=False)
    vs += B.cylinder(g + Vector((0, -0.326, sz)), g + Vector((0, -0.33, sz)), 0.027, mats["lens"], segments=18)
    vs += B.cylinder(g + Vector((0, 0.126, sz)), g + Vector((0, 0.13, sz)), 0.021, mats["lens"], segments=18)
    vs += B.cylinder(g + Vector((0, -0.07, sz)), g + Vector((0, -0.07, sz + 0.038)), 0.014, kit.black,
                     segments=12)
    vs += B.cylinder(g + Vector((-0.0, -0.07, sz)), g + Vector((-0.038, -0.07, sz)), 0.013, kit.black,
                     segments=12)
    for y in (0.0, -0.17):
        vs += B.loft([(g + Vector((0, y + 0.012, sz)), 0.025, 0.025), (g + Vector((0, y - 0.012, sz)), 0.025, 0.025)],
                     kit.steel, segments=14, cap_start=False, cap_end=False)
        vs += B.box(g + Vector((0, y, (z + sz) / 2)), (0.02, 0.022, sz - z - 0.02), kit.steel, bevel=0.003)
    B.rigid(vs, "Rifle")
    # the bolt: body in the receiver, handle and knob on the right
    vs = B.cylinder(BOLT + Vector((0.028, 0.02, -0.015)), BOLT + Vector((0.028, 0.07, -0.015)), 0.016,
                    kit.steel, segments=10)
    vs += B.cylinder(BOLT, KNOB, 0.006, kit.steel, segments=8)
    vs += B.ellipsoid(KNOB, (0.013, 0.013, 0.013), kit.black, segments=10, rings=6)
    B.rigid(vs, "Bolt")

    # sleeves and gloves
    for side, elbow in (("R", ELBOW_R), ("L", ELBOW_L)):
        wrist = seg["Hand." + side][0]
        d = (wrist - elbow)
        vs = B.loft([(elbow - d * 0.1, 0.062, 0.062), (elbow + d * 0.2, 0.06, 0.058),
                     (elbow + d * 0.7, 0.05, 0.046), (elbow + d * 0.88, 0.046, 0.042),
                     (elbow + d * 0.92, 0.05, 0.047), (elbow + d * 0.96, 0.042, 0.04)],
                    mats["sleeve"], segments=14, cap_start=False, cap_end=True, hint=Vector((0, 0, 1)))
        B.rigid(vs, "Arm." + side)
        vs = B.loft([(elbow + d * 0.9, 0.043, 0.04), (wrist + d.normalized() * 0.01, 0.04, 0.037)],
                    mats["glove"], segments=14, cap_start=False, cap_end=False, hint=Vector((0, 0, 1)))
        B.rigid(vs, "Arm." + side)
    # right hand: a fist round the grip, thumb over the stock, index on the trigger
    m = Matrix.Rotation(math.radians(20), 3, "X")
    vs = B.box(g + Vector((-0.006, 0.035, 0.02)), (0.07, 0.065, 0.08), mats["glove"], bevel=0.022, segments=2,
               matrix=m)
    vs += B.box(g + Vector((0.004, -0.01, -0.02)), (0.062, 0.04, 0.085), mats["glove"], bevel=0.016, segments=2,
                matrix=m)
    vs += B.loft([(g + Vector((-0.01, -0.02, 0.03)), 0.009, 0.009), (g + Vector((0.0, -0.05, 0.03)), 0.008, 0.008),
                  (g + Vector((0.0, -0.052, 0.018)), 0.007, 0.007)], mats["glove"], segments=8)
    vs += B.ellipsoid(g + Vector((0.03, 0.02, 0.06)), (0.012, 0.03, 0.012), mats["glove"], segments=10, rings=6)
    B.rigid(vs, "Hand.R")
    # left hand: palm under the fore-end, fingers round its side
    s = SUPPORT
    vs = B.box(s + Vector((0.01, 0.0, -0.015)), (0.075, 0.09, 0.035), mats["glove"], bevel=0.015, segments=2)
    vs += B.box(s + Vector((-0.035, -0.005, 0.02)), (0.02, 0.085, 0.05), mats["glove"], bevel=0.009, segments=2)
    vs += B.box(s + Vector((0.04, 0.01, 0.02)), (0.02, 0.04, 0.045), mats["glove"], bevel=0.009, segments=2)
    B.rigid(vs, "Hand.L")
    return B


# ---------------------------------------------------------------- motion

class ViewPose:
    def __init__(self, pos=(0, 0, 0), turn=Quaternion(), bolt_lift=0.0, bolt_back=0.0, on_bolt=0.0,
                 elbow=(0, 0, 0)):
        self.pos = Vector(pos)          # rifle grip offset from rest
        self.turn = turn                # rifle rotation
        self.bolt_lift = bolt_lift      # degrees the handle turns up
        self.bolt_back = bolt_back      # metres the bolt draws back
        self.on_bolt = on_bolt          # 0: right hand on the grip, 1: on the bolt knob
        self.elbow = Vector(elbow)


def matrices(r, vp):
    rest = r.rest
    mats = {"Root": rest["Root"].copy()}
    rifle = Matrix.Translation(G0 + vp.pos) @ (vp.turn @ rest["Rifle"].to_quaternion()).to_matrix().to_4x4()
    mats["Rifle"] = rifle
    for child in ("Muzzle", "Eject", "Scope"):
        mats[child] = rifle @ rest["Rifle"].inverted() @ rest[child]
    # the bolt turns about its own axis (the bore, along Y) and slides back along it
    axis_point = BOLT + Vector((0.028, 0, -0.015))
    local = (Matrix.Translation(axis_point + Vector((0, vp.bolt_back, 0)))
             @ Matrix.Rotation(math.radians(-vp.bolt_lift), 4, "Y") @ Matrix.Translation(-axis_point))
    mats["Bolt"] = rifle @ rest["Rifle"].inverted() @ local @ rest["Bolt"]
    # hands ride on the rifle; while cycling, the right one follows the bolt knob
    delta = rifle @ rest["Rifle"].inverted()
    on_grip = delta @ rest["Hand.R"]
    knob_now = (mats["Bolt"] @ rest["Bolt"].inverted() @ KNOB.to_4d()).to_3d()
    grab = Matrix.Translation(KNOB - (G0 + Vector((-0.01, -0.02, 0.03)))) @ rest["Hand.R"]
    on_bolt = Matrix.Translation(knob_now - (delta @ KNOB.to_4d()).to_3d()) @ delta @ grab
    hr = _blend(on_grip, on_bolt, vp.on_bolt)
    mats["Hand.R"] = hr
    mats["Hand.L"] = rifle @ rest["Rifle"].inverted() @ rest["Hand.L"]
    for side, elbow in (("R", ELBOW_R), ("L", ELBOW_L)):
        wrist = mats["Hand." + side].to_translation()
        e = elbow + vp.elbow + vp.pos * 0.6
        length = r.length["Arm." + side]
        d = (wrist - e).normalized()
        q = r.direction("Arm." + side).rotation_difference(d)
        start = wrist - d * length
        mats["Arm." + side] = Matrix.Translation(start) @ (q @ rest["Arm." + side].to_quaternion()).to_matrix().to_4x4()
    return mats


def _blend(a, b, t):
    if t <= 0:
        return a
    if t >= 1:
        return b
    la, ra, _ = a.decompose()
    lb, rb, _ = b.decompose()
    return Matrix.Translation(la.lerp(lb, t)) @ ra.slerp(rb, t).to_matrix().to_4x4()


def smooth(x):
    x = max(0.0, min(1.0, x))
    return x * x * (3 - 2 * x)


def ramp(t, a, b):
    return smooth((t - a) / (b - a))


IDLE_TURN = rot(x=2.0, z=-6.0) @ rot(y=-24.0)


def idle_pose(t):
    w = 2 * math.pi * t / 2.0
    pos = Vector((0.003 * math.sin(w + 0.5), 0.0, 0.0045 * math.sin(w)))
    return ViewPose(pos, rot(x=0.5 * math.sin(w + 0.3), z=0.4 * math.sin(w + 1.2)) @ IDLE_TURN)


# raised: the scope's eyepiece centred in front of the eye
RAISED_POS = Vector((0.25, 0.26, 0.075))


def fire(t):
    u = ramp(t, 0.0, FIRE_RAISE)
    dip = math.sin(math.pi * min(1.0, t / FIRE_RAISE)) * 0.02
    base = idle_pose(t)
    pos = base.pos.lerp(RAISED_POS, u) + Vector((0, 0, -dip))
    turn = base.turn.slerp(rot(x=0.2 * math.sin(2 * math.pi * t)), u)
    return ViewPose(pos, turn, elbow=(0.04 * u, 0.02 * u, 0.06 * u))


def recoil(t):
    k = (1 - ramp(t, 0.03, 0.36)) * ramp(t, 0.0, 0.03)
    base = idle_pose(t)
    pos = base.pos + Vector((0.0, 0.07 * k, 0.025 * k))
    turn = rot(x=-9 * k, z=2.5 * k) @ base.turn
    return ViewPose(pos, turn, elbow=(0, 0.04 * k, 0))


def bolt(t):
    reach = ramp(t, 0.0, 0.14) * (1 - ramp(t, 0.72, 0.9))
    lift = ramp(t, 0.14, 0.24) * (1 - ramp(t, 0.58, 0.68))
    back = ramp(t, 0.24, 0.40) * (1 - ramp(t, 0.46, 0.58))
    base = idle_pose(t)
    tilt = ramp(t, 0.0, 0.15) * (1 - ramp(t, 0.7, 0.9))
    turn = rot(y=12 * tilt, x=2 * tilt) @ base.turn
    return ViewPose(base.pos + Vector((0.02 * tilt, 0, 0.01 * tilt)), turn, bolt_lift=62 * lift, bolt_back=0.075 * back,
                    on_bolt=reach, elbow=(-0.02 * reach, 0.05 * back, 0.02 * reach))


CLIPS = [("Idle", 2.0, idle_pose, True), ("Fire", 1.0, fire, False), ("Recoil", 0.4, recoil, False),
         ("Bolt", 0.9, bolt, False)]


def shell(out):
    core.reset()
    kit = Kit()
    B = rig.Builder([], {})
    B.loft([((0, 0.026, 0), 0.0062, 0.0062), ((0, 0.023, 0), 0.0062, 0.0062), ((0, 0.021, 0), 0.0054, 0.0054),
            ((0, -0.012, 0), 0.0058, 0.0058), ((0, -0.017, 0), 0.0036, 0.0036), ((0, -0.026, 0), 0.0034, 0.0034)],
           kit.brass, segments=12, cap_start=True, cap_end=False)
    obj = B.to_object("Shell", None)
    core.export_glb(os.path.join(out, "Shell.glb"), [obj])
    core.log("Shell", core.triangle_count(obj), "triangles")


def main():
    out = core.out_dir("models", "viewmodel")
    core.reset()
    kit = Kit()
    camo = core.image("View_Sleeve", uniform.camouflage(
        [(0.55, 0.50, 0.36), (0.42, 0.38, 0.26), (0.26, 0.24, 0.17), (0.70, 0.65, 0.50)], 71))
    mats = {
        "sleeve": core.material("View_Sleeve", linear((0.55, 0.50, 0.36)), roughness=0.85, texture=camo),
        "glove": core.material("View_Glove", linear((0.14, 0.13, 0.12)), roughness=0.6),
        "lens": core.material("View_Lens", linear((0.08, 0.22, 0.30)), roughness=0.05, metallic=0.2,
                              emission=linear((0.05, 0.12, 0.16)), emission_strength=0.5),
    }
    arm = rig.build_armature("Sniper_View", BONES)
    B = build_mesh(kit, mats)
    mesh = B.to_object("Sniper_View_Mesh", arm)
    r = anim.Rig(arm)
    end = 0
    for name, length, fn, loop in CLIPS:
        anim.bake(r, name, length, lambda t, fn=fn: matrices(r, fn(t)), loop=loop)
        end = max(end, int(round(length * anim.FPS)))
    anim.clear_pose(arm)
    bpy.context.scene.frame_end = end
    core.export_glb(os.path.join(out, "Sniper_View.glb"), [arm, mesh], animations=True)
    core.log("Sniper_View", core.triangle_count(mesh), "triangles")
    shell(out)


main()
