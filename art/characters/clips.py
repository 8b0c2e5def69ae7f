"""The enemies' clips, as functions of time. Legs, hips and spine are driven by
periodic key curves; the hands are placed on the gun by IK, the gun riding on
the chest, so it moves with the body as a held weapon does.

Clip lengths are the controller states' lengths (content/animations/enemies):
Idle 1 s, Walk 1 s, Run 0.6 s, Sit_Idle 1 s, Fire 0.5 s, Stand_Up 0.4 s; Hit
0.5 s. Fire's shot (the muzzle-flash frame) is at 0.15 s, frame 6 at 40 fps,
where the controller's "Fire_Particle" event is.
"""

import math

from mathutils import Matrix, Quaternion, Vector

import anim
from anim import Pose, rot

FIRE_TIME = 0.15


def periodic(keys, p):
    """Catmull-Rom through (phase, value) keys on a loop of length 1."""
    p = p % 1.0
    n = len(keys)
    for i in range(n):
        p0, v0 = keys[i]
        p1, v1 = keys[(i + 1) % n]
        span = (p1 - p0) % 1.0 or 1.0
        if (p - p0) % 1.0 <= span:
            u = ((p - p0) % 1.0) / span
            vm = keys[(i - 1) % n][1]
            vp = keys[(i + 2) % n][1]
            return 0.5 * ((2 * v0) + (-vm + v1) * u + (2 * vm - 5 * v0 + 4 * v1 - vp) * u * u
                          + (-vm + 3 * v0 - 3 * v1 + vp) * u * u * u)
    return keys[0][1]


def smooth(x):
    x = max(0.0, min(1.0, x))
    return x * x * (3 - 2 * x)


def pulse(t, start, peak, end):
    """0 before start, rising to 1 at peak, back to 0 at end."""
    if t <= start or t >= end:
        return 0.0
    if t < peak:
        return smooth((t - start) / (peak - start))
    return 1.0 - smooth((t - peak) / (end - peak))


# ---------------------------------------------------------------- holds

class Hold:
    """Where the gun is, relative to the chest at rest: grip position, aim
    direction, and the support hand's offset along the gun (None: free arm)."""

    def __init__(self, grip, forward, up=(0, 0, 1), support=None, support_roll=-80.0):
        self.grip = Vector(grip)
        self.forward = Vector(forward).normalized()
        self.up = Vector(up)
        self.support = None if support is None else Vector(support)
        self.support_roll = support_roll

    def mix(self, other, t):
        h = Hold(self.grip.lerp(other.grip, t), self.forward.lerp(other.forward, t),
                 self.up.lerp(other.up, t), self.support, self.support_roll)
        if self.support is not None and other.support is not None:
            h.support = self.support.lerp(other.support, t)
        else:
            h.support = self.support if t < 0.5 else other.support
        return h


# rifle and machine gun holds; the support hand 32 cm ahead of the grip
RIFLE_READY = Hold((-0.10, -0.26, 1.10), (0.45, -1.0, -0.32), support=(0.0, -0.30, 0.015))
RIFLE_AIM = Hold((-0.12, -0.33, 1.37), (0.02, -1.0, 0.0), support=(0.0, -0.31, 0.015))
RIFLE_RUN = Hold((-0.08, -0.24, 1.18), (0.7, -1.0, 0.05), support=(0.0, -0.29, 0.015))
# the launcher: grip under the tube, tube over the right shoulder
TUBE_CARRY = Hold((-0.17, -0.12, 1.33), (0.0, -1.0, 0.35), support=None)
TUBE_AIM = Hold((-0.15, -0.22, 1.40), (0.03, -1.0, 0.02), support=(0.0, -0.30, 0.05), support_roll=-90.0)
# the mounted gun: both hands on its rear grips, low in front of the seated gunner
MOUNT_SIT = Hold((-0.09, -0.40, 0.62), (0.0, -1.0, 0.0), support=(0.18, 0.0, 0.0), support_roll=0.0)


def place_arms(rig, pose, hold, free_left=None):
    """IK for both arms onto the gun described by hold (in chest-rest space)."""
    delta, heads, _ = rig.solve(pose)
    chest = delta["Chest"]
    origin = rig.head("Chest")

    def world(p):
        return heads["Chest"] + chest @ (p - origin)

    gun_rot = chest @ anim.aim(hold.forward, hold.up)
    grip = world(hold.grip)
    # the hand's wrist sits where Grip.R's rest offset puts it
    wrist_off = rig.head("Hand.R") - rig.head("Grip.R")
    hand_rot = gun_rot
    anim.two_bone_ik(rig, pose, "UpperArm.R", "LowerArm.R", "Hand.R", grip + hand_rot @ wrist_off, hand_rot,
                     pole=chest @ Vector((-0.6, 0.5, -0.6)))
    if hold.support is not None:
        sup = grip + gun_rot @ Vector((0, hold.support.y, hold.support.z)) + gun_rot @ Vector((hold.support.x, 0, 0))
        lrot = gun_rot @ rot(y=hold.support_roll)
        wl = rig.head("Hand.L") - rig.head("Grip.L")
        anim.two_bone_ik(rig, pose, "UpperArm.L", "LowerArm.L", "Hand.L", sup + lrot @ wl, lrot,
                         pole=chest @ Vector((0.7, 0.3, -0.7)))
    elif free_left is not None:
        for b, q in free_left.items():
            pose.turn(b, q)
    return pose


def legs(pose, side, thigh, shin, foot, toe=0.0, spread=0.0, twist=0.0):
    s = ".L" if side > 0 else ".R"
    pose.turn("Thigh" + s, rot(x=-thigh, y=side * -spread, z=side * twist))
    pose.turn("Shin" + s, rot(x=shin))
    pose.turn("Foot" + s, rot(x=-foot))
    pose.turn("Toe" + s, rot(x=-toe))


# ---------------------------------------------------------------- clips

class Kind:
    def __init__(self, name):
        self.name = name
        self.tube = name == "rocketeer"

    def ready(self):
        return TUBE_CARRY if self.tube else RIFLE_READY

    def aimed(self):
        return TUBE_AIM if self.tube else RIFLE_AIM


def base_stance(pose, breath=0.0):
    legs(pose, 1, 4, 8, -4, spread=3)
    legs(pose, -1, 2, 7, -5, spread=4, twist=-8)
    pose.offset = Vector((0, 0, -0.012 - 0.004 * breath))
    pose.turn("Hips", rot(z=6))
    pose.turn("Spine", rot(x=2 + 1.2 * breath, z=-3))
    pose.turn("Chest", rot(x=1.5 * breath, z=-4))
    pose.turn("Neck", rot(x=-2))
    pose.turn("Head", rot(x=-1, z=2))
    pose.turn("Shoulder.L", rot(y=-1.5 * breath))
    pose.turn("Shoulder.R", rot(y=1.5 * breath))
    return pose


def idle(rig, kind):
    def at(t):
        b = math.sin(2 * math.pi * t)
        p = base_stance(Pose(), b)
        p.turn("Head", rot(z=3 * math.sin(2 * math.pi * t + 1.0)))
        h = kind.ready()
        return place_arms(rig, p, h, free_left=_free_left_arm(0.0) if kind.tube else None)
    return at


def _free_left_arm(swing):
    return {"UpperArm.L": rot(x=-swing, y=-8), "LowerArm.L": rot(x=-18 - max(0.0, swing) * 0.6)}


WALK_THIGH = [(0.0, 26), (0.12, 20), (0.35, -8), (0.5, -20), (0.62, -10), (0.78, 14), (0.9, 28)]
WALK_SHIN = [(0.0, 4), (0.1, 16), (0.3, 6), (0.5, 12), (0.62, 42), (0.74, 58), (0.88, 22)]
WALK_FOOT = [(0.0, 16), (0.08, 0), (0.35, -3), (0.52, -14), (0.62, -28), (0.74, -4), (0.9, 8)]
WALK_TOE = [(0.0, 0), (0.4, 0), (0.55, 22), (0.64, 6), (0.75, 0)]


def walk(rig, kind):
    def at(t):
        p = Pose()
        for side, ph in ((1, 0.0), (-1, 0.5)):
            q = t + ph
            legs(p, side, periodic(WALK_THIGH, q), periodic(WALK_SHIN, q), periodic(WALK_FOOT, q),
                 periodic(WALK_TOE, q), spread=2)
        w = 2 * math.pi * t
        p.offset = Vector((0.022 * math.sin(w), 0, -0.026 - 0.022 * math.cos(2 * (w - 0.35))))
        p.turn("Hips", rot(y=-3.5 * math.sin(w), z=-7 * math.cos(w)))
        p.turn("Spine", rot(x=5, z=4 * math.cos(w)))
        p.turn("Chest", rot(x=2 + 1.5 * math.cos(2 * w), y=2 * math.sin(w), z=5 * math.cos(w)))
        p.turn("Neck", rot(x=-4, z=-2 * math.cos(w)))
        p.turn("Head", rot(x=-1 + 1.2 * math.cos(2 * w)))
        h = kind.ready()
        bob = Vector((0, 0, 0.012 * math.cos(2 * w)))
        h = Hold(h.grip + bob, h.forward + Vector((0.05 * math.cos(w), 0, 0.03 * math.cos(2 * w))), h.up,
                 h.support, h.support_roll)
        return place_arms(rig, p, h, free_left=_free_left_arm(28 * math.cos(w)) if kind.tube else None)
    return at


RUN_THIGH = [(0.0, 40), (0.12, 28), (0.35, -18), (0.45, -32), (0.58, -10), (0.75, 40), (0.88, 52)]
RUN_SHIN = [(0.0, 14), (0.1, 30), (0.3, 16), (0.45, 40), (0.6, 96), (0.75, 100), (0.9, 40)]
RUN_FOOT = [(0.0, 10), (0.08, -2), (0.3, -4), (0.45, -30), (0.58, -36), (0.75, -10), (0.9, 4)]
RUN_TOE = [(0.0, 0), (0.3, 0), (0.42, 28), (0.55, 8), (0.7, 0)]


def run(rig, kind):
    def at(t):
        p = Pose()
        c = t / 0.6
        for side, ph in ((1, 0.0), (-1, 0.5)):
            q = c + ph
            legs(p, side, periodic(RUN_THIGH, q), periodic(RUN_SHIN, q), periodic(RUN_FOOT, q),
                 periodic(RUN_TOE, q), spread=1)
        w = 2 * math.pi * c
        p.offset = Vector((0.014 * math.sin(w), -0.02, -0.07 + 0.045 * math.cos(2 * (w - 0.9))))
        p.turn("Hips", rot(x=6, y=-3 * math.sin(w), z=-10 * math.cos(w)))
        p.turn("Spine", rot(x=9, z=6 * math.cos(w)))
        p.turn("Chest", rot(x=5 + 2 * math.cos(2 * w), z=8 * math.cos(w)))
        p.turn("Neck", rot(x=-8))
        p.turn("Head", rot(x=-5, z=-4 * math.cos(w)))
        h = RIFLE_RUN if not kind.tube else TUBE_CARRY
        bob = Vector((0, 0, 0.02 * math.cos(2 * w)))
        h = Hold(h.grip + bob, h.forward + Vector((0.08 * math.cos(w), 0, 0.05 * math.cos(2 * w))), h.up,
                 h.support, h.support_roll)
        return place_arms(rig, p, h, free_left=_free_left_arm(45 * math.cos(w)) if kind.tube else None)
    return at


def sit_pose(breath, kind):
    p = Pose()
    # seated on the ground, knees up, leaning a little into the gun
    legs(p, 1, 78, 105, -10, spread=16, twist=10)
    legs(p, -1, 72, 100, -14, spread=18, twist=-8)
    p.offset = Vector((0, 0.03, -0.80))
    p.turn("Hips", rot(x=-8))
    p.turn("Spine", rot(x=14 + 1.5 * breath))
    p.turn("Chest", rot(x=8 + 1.0 * breath))
    p.turn("Neck", rot(x=-8))
    p.turn("Head", rot(x=-8))
    return p


SIT_HOLD = Hold((-0.09, -0.36, 1.06), (0.0, -1.0, 0.0), support=(0.0, -0.28, 0.015))


def sit_hold(kind):
    return MOUNT_SIT if kind.name == "gunner" else (TUBE_AIM if kind.tube else SIT_HOLD)


def sit_idle(rig, kind):
    def at(t):
        b = math.sin(2 * math.pi * t)
        p = sit_pose(b, kind)
        p.turn("Head", rot(z=4 * math.sin(2 * math.pi * t + 0.7)))
        h = sit_hold(kind)
        h = Hold(h.grip + Vector((0, 0, 0.004 * b)), h.forward, h.up, h.support, h.support_roll)
        return place_arms(rig, p, h)
    return at


def blend_pose(a, b, t):
    p = Pose()
    for n in set(a.rel) | set(b.rel):
        p.rel[n] = a.rel.get(n, Quaternion()).slerp(b.rel.get(n, Quaternion()), t)
    p.offset = a.offset.lerp(b.offset, t)
    return p


def stand_up(rig, kind):
    def at(t):
        u = smooth(t / 0.4)
        a = sit_pose(0.0, kind)
        b = base_stance(Pose(), 0.0)
        p = blend_pose(a, b, u)
        # push up through the chest: an extra forward lean mid-way
        p.turn("Spine", rot(x=18 * math.sin(math.pi * u)))
        h = sit_hold(kind).mix(kind.ready(), u)
        return place_arms(rig, p, h, free_left=_free_left_arm(0.0) if kind.tube else None)
    return at


def fire(rig, kind):
    def at(t):
        raise_ = smooth(t / 0.12) * (1.0 - smooth((t - 0.40) / 0.10))
        kick = pulse(t, FIRE_TIME, FIRE_TIME + 0.025, FIRE_TIME + 0.22)
        p = base_stance(Pose(), 0.0)
        p.turn("Spine", rot(x=-3 * kick))
        p.turn("Chest", rot(x=-6 * kick, z=-3 * kick * raise_))
        p.turn("Neck", rot(x=6 * raise_))
        p.turn("Head", rot(x=6 * raise_ - 4 * kick, z=-6 * raise_))
        p.offset = p.offset + Vector((0, 0.015 * kick, 0))
        h = kind.ready().mix(kind.aimed(), raise_)
        h = Hold(h.grip + Vector((0, 0.04 * kick, 0.01 * kick)), h.forward + Vector((0, 0, 0.16 * kick)), h.up,
                 h.support, h.support_roll)
        return place_arms(rig, p, h, free_left=_free_left_arm(0.0) if kind.tube else None)
    return at


def hit(rig, kind):
    def at(t):
        k = pulse(t, 0.0, 0.06, 0.5)
        p = base_stance(Pose(), 0.0)
        p.turn("Hips", rot(x=-4 * k))
        p.turn("Spine", rot(x=-12 * k, z=8 * k))
        p.turn("Chest", rot(x=-10 * k, y=6 * k))
        p.turn("Head", rot(x=-18 * k, z=-10 * k))
        legs(p, 1, -6 * k, 14 * k, 0)
        p.offset = p.offset + Vector((0, 0.05 * k, -0.03 * k))
        h = kind.ready()
        h = Hold(h.grip + Vector((0, 0.05 * k, 0.04 * k)), h.forward + Vector((0, 0, 0.3 * k)), h.up,
                 h.support, h.support_roll)
        return place_arms(rig, p, h, free_left=_free_left_arm(-40 * k) if kind.tube else None)
    return at


CLIPS = [
    # name, length, builder, loops
    ("Idle", 1.0, idle, True),
    ("Walk", 1.0, walk, True),
    ("Run", 0.6, run, True),
    ("Sit_Idle", 1.0, sit_idle, True),
    ("Fire", 0.5, fire, False),
    ("Stand_Up", 0.4, stand_up, False),
    ("Hit", 0.5, hit, False),
]
