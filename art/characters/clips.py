"""The enemies' clips, as functions of time. Legs, hips and spine are driven by
periodic key curves; the hands are placed on the gun by IK, the gun riding on
the chest, so it moves with the body as a held weapon does.

Clip lengths are the controller states' lengths (content/animations/enemies):
Idle 1 s, Walk 1 s, Run 0.6 s, Sit_Idle 1 s, Fire 0.5 s, Stand_Up 0.4 s; Hit
and Sit_Fire 0.5 s. Fire's shot (the muzzle-flash frame) is at 0.15 s, frame 6 at 40 fps,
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
    """Where the gun is: grip position and aim direction in the body's frame
    (the hips' rest frame moved by the hips offset), and how much it rides with
    the chest (follow 0..1); the support hand's offset along the gun (None: a
    free left arm) and its roll about the gun."""

    def __init__(self, grip, forward, up=(0, 0, 1), support=None, support_roll=-80.0, follow=0.7):
        self.grip = Vector(grip)
        self.forward = Vector(forward).normalized()
        self.up = Vector(up)
        self.support = None if support is None else Vector(support)
        self.support_roll = support_roll
        self.follow = follow

    def moved(self, grip=(0, 0, 0), forward=(0, 0, 0)):
        return Hold(self.grip + Vector(grip), self.forward + Vector(forward), self.up, self.support,
                    self.support_roll, self.follow)

    def mix(self, other, t):
        h = Hold(self.grip.lerp(other.grip, t), self.forward.lerp(other.forward, t),
                 self.up.lerp(other.up, t), self.support, self.support_roll,
                 self.follow + (other.follow - self.follow) * t)
        h.support_roll = self.support_roll + (other.support_roll - self.support_roll) * t
        if self.support is not None and other.support is not None:
            h.support = self.support.lerp(other.support, t)
        else:
            h.support = self.support if t < 0.5 else other.support
        return h


# rifle holds: low ready across the body, shouldered aim, carried at the run
RIFLE_READY = Hold((-0.10, -0.15, 1.14), (0.40, -0.9, -0.42), support=(0.0, -0.235, 0.02), follow=0.8)
RIFLE_AIM = Hold((-0.11, -0.19, 1.35), (0.0, -1.0, 0.0), support=(0.0, -0.27, 0.02), follow=0.35)
RIFLE_RUN = Hold((-0.10, -0.19, 1.17), (0.75, -0.75, 0.1), support=(0.0, -0.26, 0.02), follow=0.85)
# the launcher: grip under the tube, tube on the right shoulder
TUBE_CARRY = Hold((-0.17, -0.10, 1.30), (0.0, -1.0, 0.45), support=None, follow=0.9)
TUBE_AIM = Hold((-0.16, -0.17, 1.36), (0.02, -1.0, 0.02), support=(0.0, -0.24, 0.06), support_roll=-90.0,
                follow=0.5)
# kneeling: the rifle shouldered low; the gunner on the mounted gun's rear grips
KNEEL_AIM = Hold((-0.11, -0.22, 1.30), (0.0, -1.0, 0.02), support=(0.0, -0.28, 0.02), follow=0.4)
TUBE_KNEEL = Hold((-0.16, -0.18, 1.33), (0.02, -1.0, 0.02), support=(0.0, -0.24, 0.06), support_roll=-90.0,
                  follow=0.5)
MOUNT_KNEEL = Hold((-0.09, -0.30, 1.24), (0.0, -1.0, 0.0), support=(0.16, 0.0, 0.0), support_roll=0.0,
                   follow=0.2)

REACH = {"clamped": 0}


def place_arms(rig, pose, hold, free_left=None):
    """IK for both arms onto the gun described by hold."""
    delta, heads, _ = rig.solve(pose)
    chest = delta["Chest"]
    origin = rig.head("Chest")
    body = pose.offset

    def world(p):
        on_chest = heads["Chest"] + chest @ (p - origin)
        return (p + body).lerp(on_chest, hold.follow)

    fwd = hold.forward.lerp(chest @ hold.forward, hold.follow)
    gun_rot = anim.aim(fwd, hold.up)
    grip = world(hold.grip)
    wrist_off = rig.head("Hand.R") - rig.head("Grip.R")
    anim.two_bone_ik(rig, pose, "UpperArm.R", "LowerArm.R", "Hand.R", grip + gun_rot @ wrist_off, gun_rot,
                     pole=chest @ Vector((-0.6, 0.4, -0.7)), reach=REACH)
    if hold.support is not None:
        sup = grip + gun_rot @ Vector((hold.support.x, hold.support.y, hold.support.z))
        lrot = gun_rot @ rot(y=hold.support_roll)
        wl = rig.head("Hand.L") - rig.head("Grip.L")
        anim.two_bone_ik(rig, pose, "UpperArm.L", "LowerArm.L", "Hand.L", sup + lrot @ wl, lrot,
                         pole=chest @ Vector((0.7, 0.2, -0.7)), reach=REACH)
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

    def running(self):
        return TUBE_CARRY if self.tube else RIFLE_RUN

    def kneeling(self):
        if self.name == "gunner":
            return MOUNT_KNEEL
        return TUBE_KNEEL if self.tube else KNEEL_AIM

    def free_left(self, swing):
        """The rocket trooper's left arm is free: it swings against the legs."""
        if not self.tube:
            return None
        return {"UpperArm.L": rot(x=-swing, y=5), "LowerArm.L": rot(x=-20 - max(0.0, swing) * 0.7)}


def base_stance(pose, breath=0.0, blade=12.0):
    """Feet apart, the right foot back and turned out, the chest turned a
    little to the right so the left hand reaches the gun."""
    legs(pose, 1, 6, 9, -3, spread=4)
    legs(pose, -1, -3, 7, -4, spread=5, twist=-14)
    pose.offset = Vector((0, 0, -0.014 - 0.004 * breath))
    pose.turn("Hips", rot(z=-blade * 0.4))
    pose.turn("Spine", rot(x=2 + 1.2 * breath, z=-blade * 0.3))
    pose.turn("Chest", rot(x=1.5 * breath, z=-blade * 0.3))
    pose.turn("Neck", rot(x=-2, z=blade * 0.4))
    pose.turn("Head", rot(x=-1, z=blade * 0.4))
    pose.turn("Shoulder.L", rot(y=-1.5 * breath))
    pose.turn("Shoulder.R", rot(y=1.5 * breath))
    return pose


def idle(rig, kind):
    def at(t):
        w = 2 * math.pi * t
        b = math.sin(w)
        p = base_stance(Pose(), b)
        p.turn("Head", rot(x=1.5 * math.sin(w + 0.6), z=3 * math.sin(w + 1.0)))
        h = kind.ready().moved(grip=(0, 0, 0.006 * b), forward=(0, 0, 0.02 * math.sin(w + 0.4)))
        return place_arms(rig, p, h, free_left=kind.free_left(3 * b))
    return at


WALK_THIGH = [(0.0, 26), (0.12, 20), (0.35, -8), (0.5, -20), (0.62, -10), (0.78, 14), (0.9, 28)]
WALK_SHIN = [(0.0, 4), (0.1, 16), (0.3, 6), (0.5, 12), (0.62, 38), (0.74, 50), (0.88, 20)]
WALK_FOOT = [(0.0, 16), (0.08, 0), (0.35, -3), (0.52, -14), (0.62, -26), (0.74, -4), (0.9, 8)]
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
        p.turn("Hips", rot(y=-3.5 * math.sin(w), z=-7 * math.cos(w) - 4))
        p.turn("Spine", rot(x=5, z=4 * math.cos(w) - 2))
        p.turn("Chest", rot(x=2 + 1.5 * math.cos(2 * w), y=2 * math.sin(w), z=5 * math.cos(w) - 2))
        p.turn("Neck", rot(x=-4, z=-2 * math.cos(w) + 4))
        p.turn("Head", rot(x=-1 + 1.2 * math.cos(2 * w), z=4))
        h = kind.ready().moved(grip=(0, 0, 0.012 * math.cos(2 * w)),
                               forward=(0.05 * math.cos(w), 0, 0.03 * math.cos(2 * w)))
        return place_arms(rig, p, h, free_left=kind.free_left(28 * math.cos(w)))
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
        h = kind.running().moved(grip=(0, 0, 0.02 * math.cos(2 * w)),
                                 forward=(0.08 * math.cos(w), 0, 0.05 * math.cos(2 * w)))
        return place_arms(rig, p, h, free_left=kind.free_left(50 * math.cos(w)))
    return at


def kneel_pose(breath):
    """Down on the right knee, the left foot planted ahead: low behind the gun."""
    p = Pose()
    legs(p, 1, 78, 82, 4, spread=10, twist=4)
    legs(p, -1, 2, 100, 38, toe=40, spread=8, twist=-6)
    p.offset = Vector((0, 0.06, -0.44 - 0.004 * breath))
    p.turn("Hips", rot(z=-8))
    p.turn("Spine", rot(x=8 + 1.2 * breath, z=-6))
    p.turn("Chest", rot(x=4 + 1.0 * breath, z=-6))
    p.turn("Neck", rot(x=-4, z=8))
    p.turn("Head", rot(x=-2, z=8))
    return p


def sit_idle(rig, kind):
    def at(t):
        w = 2 * math.pi * t
        b = math.sin(w)
        p = kneel_pose(b)
        p.turn("Head", rot(z=4 * math.sin(w + 0.7)))
        return place_arms(rig, p, kind.kneeling())
    return at


def blend_pose(a, b, t):
    p = Pose()
    for n in sorted(set(a.rel) | set(b.rel)):
        p.rel[n] = a.rel.get(n, Quaternion()).slerp(b.rel.get(n, Quaternion()), t)
    p.offset = a.offset.lerp(b.offset, t)
    return p


def stand_up(rig, kind):
    def at(t):
        u = smooth(t / 0.4)
        p = blend_pose(kneel_pose(0.0), base_stance(Pose(), 0.0), u)
        # push up through the chest: a forward lean mid-way
        p.turn("Spine", rot(x=16 * math.sin(math.pi * u)))
        h = kind.kneeling().mix(kind.ready(), u)
        return place_arms(rig, p, h, free_left=kind.free_left(0.0) if u > 0.5 else None)
    return at


def fire(rig, kind):
    def at(t):
        up = smooth(t / 0.12) * (1.0 - smooth((t - 0.40) / 0.10))
        kick = pulse(t, FIRE_TIME, FIRE_TIME + 0.025, FIRE_TIME + 0.22)
        p = base_stance(Pose(), 0.0, blade=12 + 20 * up)
        p.turn("Spine", rot(x=-3 * kick))
        p.turn("Chest", rot(x=-6 * kick))
        p.turn("Neck", rot(x=6 * up))
        p.turn("Head", rot(x=5 * up - 4 * kick, z=-4 * up))
        p.offset = p.offset + Vector((0, 0.015 * kick, 0))
        h = kind.ready().mix(kind.aimed(), up).moved(grip=(0, 0.035 * kick, 0.01 * kick),
                                                      forward=(0, 0, 0.16 * kick))
        return place_arms(rig, p, h, free_left=kind.free_left(0.0))
    return at


def sit_fire(rig, kind):
    """Fire from the Sit_Idle pose: for gun 4, whose gunner sits once and then
    fires from behind the mounted gun. The shot is at 0.15 s here too."""
    def at(t):
        kick = pulse(t, FIRE_TIME, FIRE_TIME + 0.025, FIRE_TIME + 0.22)
        shake = math.sin(2 * math.pi * t / 0.05) * kick
        p = kneel_pose(0.0)
        p.turn("Chest", rot(x=-4 * kick))
        p.turn("Head", rot(x=-3 * kick))
        p.offset = p.offset + Vector((0, 0.01 * kick, 0))
        h = kind.kneeling()
        if kind.name == "gunner":
            # the mounted gun stays put on its tripod: only the hands shake on the grips
            h = h.moved(grip=(0.002 * shake, 0.006 * kick, 0.003 * shake))
        else:
            h = h.moved(grip=(0, 0.03 * kick, 0.01 * kick), forward=(0, 0, 0.14 * kick))
        return place_arms(rig, p, h)
    return at


def hit(rig, kind):
    def at(t):
        k = pulse(t, 0.0, 0.06, 0.5)
        p = base_stance(Pose(), 0.0)
        p.turn("Hips", rot(x=-4 * k))
        p.turn("Spine", rot(x=-12 * k, z=8 * k))
        p.turn("Chest", rot(x=-10 * k, y=6 * k))
        p.turn("Head", rot(x=-11 * k, z=-8 * k))
        legs(p, 1, -6 * k, 14 * k, 0)
        p.offset = p.offset + Vector((0, 0.05 * k, -0.03 * k))
        h = kind.ready().moved(grip=(0, 0.05 * k, 0.04 * k), forward=(0, 0, 0.3 * k))
        return place_arms(rig, p, h, free_left=kind.free_left(-40 * k))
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
    ("Sit_Fire", 0.5, sit_fire, False),
]
