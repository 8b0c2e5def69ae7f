"""The guns' shapes and materials, shared by make_weapons.py and the view model.

Every gun's origin is where the palm closes on its grip; it points along +Z
(glTF), up is +Y: attached to a character's Grip.R socket with an identity
transform it sits in the hand. Empties mark what the game may bind:
"Muzzle" (flash, tracer), "Support" (where the left hand holds), "Eject"
(shell port), "Back_Blast" (launcher), "Trail" (rocket and bullet).

Blender axes here: forward is -Y, up +Z, the gun's left +X."""

import math

import bpy
import numpy
from mathutils import Matrix, Vector

import core
import rig


def linear(c):
    return tuple(((x / 12.92) if x <= 0.04045 else ((x + 0.055) / 1.055) ** 2.4) for x in c)


def wood_texture(seed):
    """Walnut-brown grain running along V, 128 x 256 px over 0.25 x 0.5 m."""
    rng = numpy.random.default_rng(seed)
    h, w = 256, 128
    yy, xx = numpy.mgrid[0:h, 0:w].astype(float)
    waves = numpy.zeros((h, w))
    for k in range(5):
        f = rng.uniform(0.5, 2.5)
        ph = rng.uniform(0, 2 * math.pi)
        waves += numpy.sin(2 * math.pi * (yy / h) * f + ph) * rng.uniform(2, 6)
    rings = numpy.sin((xx + waves) * 2 * math.pi / rng.uniform(9, 13))
    fine = numpy.sin((xx * 3.1 + waves * 1.7) * 2 * math.pi / 7.0)
    t = 0.5 + 0.32 * rings + 0.12 * fine
    light = numpy.array((0.55, 0.33, 0.18))
    dark = numpy.array((0.30, 0.16, 0.08))
    img = dark[None, None, :] + (light - dark)[None, None, :] * numpy.clip(t, 0, 1)[:, :, None]
    return numpy.clip(numpy.rint(img * 255), 0, 255).astype(numpy.uint8)


class Kit:
    def __init__(self):
        wood = core.image("Gun_Wood", wood_texture(5))
        self.steel = core.material("Gun_Steel", linear((0.16, 0.17, 0.18)), roughness=0.35, metallic=0.85)
        self.black = core.material("Gun_Polymer", linear((0.07, 0.07, 0.075)), roughness=0.6)
        self.wood = core.material("Gun_Wood", linear((0.45, 0.26, 0.14)), roughness=0.55, texture=wood)
        self.olive = core.material("Gun_Olive", linear((0.30, 0.34, 0.20)), roughness=0.6)
        self.brass = core.material("Gun_Brass", linear((0.80, 0.60, 0.25)), roughness=0.3, metallic=1.0)
        self.copper = core.material("Gun_Copper", linear((0.78, 0.42, 0.24)), roughness=0.3, metallic=1.0)
        self.glass = core.material("Gun_Lens", linear((0.10, 0.25, 0.35)), roughness=0.05, metallic=0.3)
        self.red = core.material("Gun_Red", linear((0.70, 0.12, 0.08)), roughness=0.5)


def new_builder():
    return rig.Builder([], {})


def empty(name, parent, location, size=0.03):
    e = bpy.data.objects.new(name, None)
    e.empty_display_size = size
    bpy.context.scene.collection.objects.link(e)
    e.parent = parent
    e.location = location
    return e


# ---------------------------------------------------------------- parts

def barrel(B, kit, y0, y1, r, z=0.055, mat=None, segs=10):
    return B.cylinder((0, y0, z), (0, y1, z), r, mat or kit.steel, segments=segs)


def pistol_grip(B, kit, mat, angle=18, length=0.10):
    m = Matrix.Rotation(math.radians(angle), 3, "X")
    B.box((0, 0.012, -0.015), (0.032, 0.045, length), mat, bevel=0.008, matrix=m)


def trigger_guard(B, kit, y=-0.045):
    B.box((0, y, 0.004), (0.008, 0.06, 0.008), kit.steel, bevel=0.002)
    B.box((0, y - 0.028, 0.018), (0.008, 0.008, 0.03), kit.steel, bevel=0.002)


def scope(B, kit, y0, y1, z=0.125, r=0.022):
    B.loft([((0, y0, z), r * 1.35, r * 1.35), ((0, y0 - 0.04, z), r * 1.35, r * 1.35),
            ((0, y0 - 0.06, z), r, r), ((0, y1 + 0.06, z), r, r), ((0, y1 + 0.04, z), r * 1.5, r * 1.5),
            ((0, y1, z), r * 1.5, r * 1.5)], kit.black, segments=12)
    B.cylinder((0, y1 - 0.001, z), (0, y1 - 0.004, z), r * 1.3, kit.glass, segments=12)
    for y in (y0 - 0.08, y1 + 0.08):
        B.box((0, y, z - r - 0.012), (0.02, 0.02, 0.03), kit.steel, bevel=0.003)
    B.cylinder((0, (y0 + y1) / 2, z), (0, (y0 + y1) / 2, z + r + 0.015), 0.01, kit.black, segments=8)


# ---------------------------------------------------------------- guns

def assault_rifle(B, kit):
    """Gun 1: a wood-and-steel assault rifle with a curved magazine."""
    B.box((0, -0.09, 0.055), (0.05, 0.30, 0.06), kit.steel, bevel=0.008)          # receiver
    B.box((0, -0.08, 0.09), (0.044, 0.26, 0.012), kit.steel, bevel=0.005)         # top cover
    B.box((0, 0.19, 0.03), (0.042, 0.28, 0.07), kit.wood, bevel=0.012, taper=(1.0, 1.0),
          matrix=Matrix.Rotation(math.radians(-8), 3, "X"))                         # stock
    B.box((0, 0.33, 0.005), (0.046, 0.025, 0.12), kit.black, bevel=0.008)        # butt pad
    B.box((0, -0.32, 0.045), (0.055, 0.20, 0.05), kit.wood, bevel=0.012)         # handguard
    barrel(B, kit, -0.22, -0.62, 0.011)
    B.cylinder((0, -0.56, 0.055), (0, -0.64, 0.055), 0.016, kit.black, segments=8)  # muzzle brake
    B.box((0, -0.585, 0.09), (0.01, 0.015, 0.04), kit.steel, bevel=0.002)        # front sight
    B.cylinder((0, -0.40, 0.09), (0, -0.50, 0.09), 0.008, kit.steel, segments=6)  # gas tube
    # curved magazine: segments bending forward
    pts = [(0, -0.11 - 0.02 * i - 0.004 * i * i, 0.02 - 0.045 * i) for i in range(5)]
    B.loft([(Vector(p), 0.015, 0.035, 4) for p in pts], kit.black, segments=8, hint=Vector((0, -1, 0)))
    pistol_grip(B, kit, kit.black)
    trigger_guard(B, kit)
    return {"Muzzle": (0, -0.645, 0.055), "Support": (0, -0.32, 0.02), "Eject": (-0.03, -0.09, 0.07)}


def battle_rifle(B, kit):
    """Gun 2: a long polymer battle rifle with a scope and a box magazine."""
    B.box((0, -0.10, 0.055), (0.052, 0.34, 0.065), kit.black, bevel=0.01)
    B.box((0, 0.21, 0.045), (0.045, 0.30, 0.08), kit.black, bevel=0.015, taper=(1.0, 1.25))
    B.box((0, -0.38, 0.05), (0.05, 0.26, 0.055), kit.olive, bevel=0.012)
    barrel(B, kit, -0.27, -0.74, 0.012)
    B.cylinder((0, -0.70, 0.055), (0, -0.77, 0.055), 0.017, kit.steel, segments=8)
    B.box((0, -0.09, -0.03), (0.034, 0.07, 0.11), kit.black, bevel=0.006)         # box magazine
    scope(B, kit, -0.02, -0.24)
    pistol_grip(B, kit, kit.black)
    trigger_guard(B, kit)
    return {"Muzzle": (0, -0.775, 0.055), "Support": (0, -0.36, 0.02), "Eject": (-0.03, -0.10, 0.07)}


def smg(B, kit, folded=True):
    """Gun 3 and 6: a compact submachine gun, magazine in the grip's front."""
    B.box((0, -0.08, 0.055), (0.048, 0.24, 0.065), kit.steel, bevel=0.008)
    B.cylinder((0, -0.20, 0.055), (0, -0.36, 0.055), 0.02, kit.black, segments=10)  # shroud
    barrel(B, kit, -0.34, -0.40, 0.009)
    B.box((0, -0.10, -0.06), (0.028, 0.04, 0.16), kit.black, bevel=0.005)         # straight magazine
    if folded:
        for x in (-0.028, 0.028):
            B.box((x, 0.05, 0.04), (0.006, 0.22, 0.012), kit.steel, bevel=0.002)
        B.box((0, 0.16, 0.03), (0.062, 0.012, 0.05), kit.steel, bevel=0.003)
    else:
        B.box((0, 0.14, 0.03), (0.04, 0.22, 0.06), kit.black, bevel=0.01)
    B.box((0, -0.20, 0.0), (0.03, 0.035, 0.06), kit.black, bevel=0.006)           # fore grip
    pistol_grip(B, kit, kit.black, length=0.09)
    trigger_guard(B, kit)
    return {"Muzzle": (0, -0.405, 0.055), "Support": (0, -0.21, -0.01), "Eject": (-0.03, -0.06, 0.07)}


def pistol(B, kit):
    """The left-hand gun: a heavy pistol."""
    B.box((0, -0.06, 0.055), (0.032, 0.20, 0.04), kit.steel, bevel=0.006)        # slide
    B.box((0, -0.05, 0.028), (0.03, 0.16, 0.02), kit.black, bevel=0.004)         # frame
    B.box((0, -0.158, 0.077), (0.006, 0.006, 0.008), kit.steel, bevel=0.001)
    m = Matrix.Rotation(math.radians(15), 3, "X")
    B.box((0, 0.012, -0.025), (0.032, 0.045, 0.10), kit.wood, bevel=0.008, matrix=m)
    trigger_guard(B, kit, y=-0.03)
    return {"Muzzle": (0, -0.162, 0.06), "Eject": (-0.02, -0.04, 0.07)}


def mounted_gun(B, kit):
    """Gun 4: a heavy machine gun on a tripod, fired from spade grips; the
    tripod's feet reach the ground under a kneeling gunner's hands."""
    z = 0.03
    B.box((0, -0.20, z + 0.03), (0.11, 0.36, 0.11), kit.olive, bevel=0.012)       # receiver
    B.cylinder((0, -0.38, z + 0.03), (0, -0.88, z + 0.03), 0.032, kit.black, segments=10)  # jacket
    barrel(B, kit, -0.86, -1.12, 0.014, z=z + 0.03)
    B.loft([((0, -1.10, z + 0.03), 0.022, 0.022), ((0, -1.16, z + 0.03), 0.03, 0.03),
            ((0, -1.17, z + 0.03), 0.02, 0.02)], kit.steel, segments=10)
    for x in (-0.08, 0.08):                                                        # spade grips
        B.cylinder((x, 0.0, -0.03), (x, 0.0, 0.06), 0.016, kit.black, segments=8)
        B.box((x * 0.6, 0.0, 0.03), (0.07, 0.03, 0.02), kit.steel, bevel=0.004)
    B.box((0.09, -0.22, z - 0.01), (0.07, 0.16, 0.10), kit.olive, bevel=0.01)     # ammo can
    B.box((0.05, -0.22, z + 0.04), (0.04, 0.10, 0.01), kit.brass, bevel=0.002)    # belt
    B.box((0, -0.16, z + 0.12), (0.012, 0.03, 0.04), kit.steel, bevel=0.002)      # rear sight
    B.box((0, -0.86, z + 0.08), (0.012, 0.02, 0.05), kit.steel, bevel=0.002)
    # tripod: a cradle and three legs to the ground (0.84 m below the grips)
    pivot = Vector((0, -0.36, z - 0.04))
    B.box(pivot, (0.05, 0.08, 0.06), kit.steel, bevel=0.008)
    ground = -0.84
    for foot in ((-0.38, -0.75, ground), (0.38, -0.75, ground), (0.0, 0.35, ground)):
        B.cylinder(pivot, Vector(foot), 0.016, kit.olive, segments=6)
        B.box(foot, (0.05, 0.05, 0.02), kit.steel, bevel=0.004)
    return {"Muzzle": (0, -1.17, z + 0.03), "Support": (0.16, 0.0, 0.0), "Eject": (-0.06, -0.22, z + 0.06)}


def shotgun(B, kit):
    """Gun 5: a pump shotgun with a tube magazine."""
    B.box((0, -0.08, 0.055), (0.048, 0.22, 0.06), kit.steel, bevel=0.008)
    B.box((0, 0.19, 0.025), (0.042, 0.30, 0.075), kit.wood, bevel=0.014,
          matrix=Matrix.Rotation(math.radians(-10), 3, "X"))
    barrel(B, kit, -0.19, -0.70, 0.013, z=0.07)
    B.cylinder((0, -0.19, 0.038), (0, -0.62, 0.038), 0.012, kit.steel, segments=8)  # tube magazine
    B.loft([((0, -0.30, 0.045), 0.03, 0.03, 2.5), ((0, -0.46, 0.045), 0.03, 0.03, 2.5)], kit.wood,
           segments=10)                                                              # pump
    B.box((0, -0.69, 0.088), (0.008, 0.01, 0.012), kit.brass, bevel=0.002)         # bead
    pistol_grip(B, kit, kit.wood, angle=28)
    trigger_guard(B, kit)
    return {"Muzzle": (0, -0.70, 0.07), "Support": (0, -0.38, 0.02), "Eject": (-0.03, -0.08, 0.07)}


def light_mg(B, kit):
    """Gun 7: a light machine gun with a drum and a folded bipod."""
    B.box((0, -0.10, 0.06), (0.06, 0.34, 0.075), kit.steel, bevel=0.01)
    B.box((0, 0.22, 0.04), (0.05, 0.30, 0.085), kit.black, bevel=0.015, taper=(1.0, 1.2))
    B.box((0, -0.40, 0.05), (0.06, 0.24, 0.06), kit.black, bevel=0.012)
    barrel(B, kit, -0.28, -0.82, 0.014)
    B.cylinder((0, -0.78, 0.055), (0, -0.85, 0.055), 0.02, kit.black, segments=8)
    B.loft([((-0.04, -0.10, -0.05), 0.075, 0.075), ((0.04, -0.10, -0.05), 0.075, 0.075)], kit.olive,
           segments=14, hint=Vector((0, 0, 1)))                                      # drum
    B.box((0, -0.05, 0.11), (0.02, 0.14, 0.03), kit.black, bevel=0.005)            # carry handle
    for x in (-0.02, 0.02):
        B.cylinder((x, -0.70, 0.035), (x, -0.50, 0.02), 0.006, kit.steel, segments=5)  # bipod legs
    pistol_grip(B, kit, kit.black)
    trigger_guard(B, kit)
    return {"Muzzle": (0, -0.855, 0.055), "Support": (0, -0.40, 0.02), "Eject": (-0.035, -0.10, 0.07)}


def sniper(B, kit):
    """Gun 8: a bolt-action sniper rifle with a long scope."""
    B.box((0, -0.06, 0.05), (0.045, 0.26, 0.055), kit.steel, bevel=0.008)
    B.box((0, 0.20, 0.03), (0.045, 0.32, 0.085), kit.olive, bevel=0.016, taper=(1.0, 1.3))
    B.box((0, 0.21, 0.075), (0.03, 0.14, 0.025), kit.olive, bevel=0.008)          # cheek rest
    B.box((0, -0.36, 0.035), (0.05, 0.36, 0.05), kit.olive, bevel=0.014)
    barrel(B, kit, -0.18, -0.86, 0.011)
    B.cylinder((0, -0.82, 0.05), (0, -0.9, 0.05), 0.016, kit.black, segments=8)
    B.cylinder((-0.03, 0.03, 0.06), (-0.07, 0.03, 0.055), 0.006, kit.steel, segments=6)   # bolt handle
    B.ellipsoid((-0.075, 0.03, 0.055), (0.012, 0.012, 0.012), kit.black, segments=8, rings=5)
    B.box((0, -0.05, 0.0), (0.03, 0.06, 0.05), kit.black, bevel=0.006)
    scope(B, kit, 0.04, -0.28, z=0.12)
    pistol_grip(B, kit, kit.olive, angle=22)
    trigger_guard(B, kit)
    return {"Muzzle": (0, -0.905, 0.05), "Support": (0, -0.34, 0.0), "Eject": (-0.03, -0.02, 0.07)}


def launcher(B, kit):
    """Gun 0: a shoulder-fired rocket launcher, rocket loaded; the tube rests
    on the shoulder above the grip."""
    z = 0.085
    B.loft([((0, 0.52, z), 0.05, 0.05), ((0, 0.46, z), 0.045, 0.045), ((0, 0.40, z), 0.04, 0.04),
            ((0, -0.40, z), 0.04, 0.04), ((0, -0.44, z), 0.043, 0.043)], kit.olive, segments=12,
           cap_start=False, cap_end=False)
    B.loft([((0, -0.10, z), 0.046, 0.046), ((0, 0.14, z), 0.046, 0.046)], kit.wood, segments=12,
           cap_start=False, cap_end=False)                                           # heat shield
    # the loaded rocket's warhead out of the front
    B.loft([((0, -0.44, z), 0.02, 0.02), ((0, -0.50, z), 0.05, 0.05), ((0, -0.60, z), 0.055, 0.055),
            ((0, -0.68, z), 0.03, 0.03), ((0, -0.74, z), 0.008, 0.008)], kit.olive, segments=12)
    B.cylinder((0, -0.74, z), (0, -0.77, z), 0.005, kit.steel, segments=5)
    pistol_grip(B, kit, kit.wood, angle=10)
    B.box((0, 0.0, 0.045), (0.03, 0.07, 0.03), kit.steel, bevel=0.005)
    m = Matrix.Rotation(math.radians(10), 3, "X")
    B.box((0, -0.22, 0.015), (0.03, 0.04, 0.08), kit.wood, bevel=0.007, matrix=m)   # front grip
    trigger_guard(B, kit)
    B.box((0.055, -0.12, z + 0.02), (0.03, 0.08, 0.05), kit.black, bevel=0.006)     # optic
    B.cylinder((0.055, -0.165, z + 0.025), (0.055, -0.17, z + 0.025), 0.015, kit.glass, segments=8)
    return {"Muzzle": (0, -0.77, z), "Support": (0, -0.24, 0.06), "Back_Blast": (0, 0.53, z)}


def rocket(B, kit):
    """The flying rocket: warhead, motor and fins, pointing forward."""
    B.loft([((0, 0.35, 0), 0.012, 0.012), ((0, 0.30, 0), 0.02, 0.02), ((0, 0.05, 0), 0.02, 0.02),
            ((0, 0.02, 0), 0.03, 0.03), ((0, -0.06, 0), 0.05, 0.05), ((0, -0.16, 0), 0.055, 0.055),
            ((0, -0.25, 0), 0.03, 0.03), ((0, -0.31, 0), 0.008, 0.008)], kit.olive, segments=12)
    B.cylinder((0, -0.31, 0), (0, -0.34, 0), 0.005, kit.steel, segments=5)
    B.loft([((0, -0.16, 0), 0.056, 0.056), ((0, -0.12, 0), 0.056, 0.056)], kit.red, segments=12,
           cap_start=False, cap_end=False)
    for k in range(4):
        m = Matrix.Rotation(math.radians(45 + 90 * k), 3, "Y")
        B.box(m @ Vector((0.035, 0.30, 0)), (0.03, 0.07, 0.003), kit.steel, bevel=0.001, matrix=m)
    return {"Trail": (0, 0.36, 0), "Tip": (0, -0.34, 0)}


def bullet(B, kit):
    """The final bullet: a copper boat-tail spitzer, 3.2 cm, tip forward."""
    B.loft([((0, 0.016, 0), 0.0026, 0.0026), ((0, 0.011, 0), 0.0039, 0.0039), ((0, 0.002, 0), 0.0039, 0.0039),
            ((0, -0.004, 0), 0.0036, 0.0036), ((0, -0.010, 0), 0.0026, 0.0026),
            ((0, -0.014, 0), 0.0013, 0.0013), ((0, -0.016, 0), 0.0003, 0.0003)], kit.copper, segments=16)
    return {"Trail": (0, 0.016, 0)}


