"""Clips from poses: a pose says, per bone, a rotation in the armature's own
axes relative to its parent (X right-to-left, Y back, Z up in Blender), or an
absolute orientation for bones placed by IK; a clip is a function from time to
pose, sampled at every frame and keyed linearly, so loops close exactly when
the function is periodic.
"""

import math

import bpy
from mathutils import Euler, Matrix, Quaternion, Vector

FPS = 40  # every state length of the controllers (0.4, 0.5, 0.6, 1 s) and the 0.15 s event land on a frame


def rot(x=0.0, y=0.0, z=0.0):
    """Rotation from degrees about the armature's X, then Y, then Z."""
    return Euler((math.radians(x), math.radians(y), math.radians(z)), "XYZ").to_quaternion()


class Pose:
    def __init__(self):
        self.rel = {}        # bone -> Quaternion, relative to parent, in armature axes
        self.abs = {}        # bone -> Quaternion, absolute change from rest (armature axes)
        self.offset = Vector((0, 0, 0))  # Hips translation

    def turn(self, bone, q):
        self.rel[bone] = q @ self.rel.get(bone, Quaternion())
        return self


class Rig:
    """Rest data of an armature, and forward kinematics over it."""

    def __init__(self, armature):
        self.obj = armature
        self.names = [b.name for b in armature.data.bones]
        self.parent = {b.name: (b.parent.name if b.parent else None) for b in armature.data.bones}
        self.rest = {b.name: b.matrix_local.copy() for b in armature.data.bones}
        self.length = {b.name: b.length for b in armature.data.bones}
        # bones in parent-first order
        order = []
        seen = set()

        def visit(n):
            if n in seen:
                return
            if self.parent[n]:
                visit(self.parent[n])
            seen.add(n)
            order.append(n)

        for n in self.names:
            visit(n)
        self.order = order

    def head(self, name):
        return self.rest[name].to_translation()

    def direction(self, name):
        return (self.rest[name].to_3x3() @ Vector((0, 1, 0))).normalized()

    def solve(self, pose):
        """Armature-space matrices of every bone for a pose: (world delta
        rotation, head position, pose matrix)."""
        delta = {}
        heads = {}
        mats = {}
        for n in self.order:
            p = self.parent[n]
            if p is None:
                q = pose.abs.get(n) or pose.rel.get(n, Quaternion())
                h = self.head(n) + pose.offset
            else:
                if n in pose.abs:
                    q = pose.abs[n]
                else:
                    q = delta[p] @ pose.rel.get(n, Quaternion())
                h = heads[p] + delta[p] @ (self.head(n) - self.head(p))
            delta[n] = q
            heads[n] = h
            rest_rot = self.rest[n].to_quaternion()
            mats[n] = Matrix.Translation(h) @ (q @ rest_rot).to_matrix().to_4x4()
        return delta, heads, mats

    def basis(self, mats):
        """Blender's per-bone matrix_basis from armature-space pose matrices."""
        out = {}
        for n in self.order:
            p = self.parent[n]
            if p is None:
                out[n] = self.rest[n].inverted() @ mats[n]
            else:
                rel_rest = self.rest[p].inverted() @ self.rest[n]
                out[n] = rel_rest.inverted() @ mats[p].inverted() @ mats[n]
        return out


def aim(direction, up=Vector((0, 0, 1))):
    """The rotation taking the model's forward (-Y) to direction and keeping
    +Z as near to up as it can."""
    f = Vector(direction).normalized()
    r = f.cross(Vector(up)).normalized()  # right of forward is -X at rest: (-Y) x Z = -X
    u = r.cross(f).normalized()
    # columns: where X, Y, Z go. Rest: X -> -r? At rest f=-Y, r=-X, so X -> -r, Y -> -f, Z -> u.
    m = Matrix(((-r.x, -f.x, u.x), (-r.y, -f.y, u.y), (-r.z, -f.z, u.z)))
    return m.to_quaternion()


def two_bone_ik(rig, pose, upper, lower, hand, target, hand_delta, pole, reach=None):
    """Places upper/lower so that hand's head reaches target, elbow towards pole,
    and gives hand the absolute rotation hand_delta."""
    delta, heads, _ = rig.solve(pose)
    s = heads[upper]
    l1 = (rig.head(lower) - rig.head(upper)).length
    l2 = (rig.head(hand) - rig.head(lower)).length
    t = Vector(target)
    d = t - s
    if reach is not None and d.length > (l1 + l2) * 0.995:
        reach["clamped"] = reach.get("clamped", 0) + 1
        reach.setdefault("worst", 0.0)
        reach["worst"] = max(reach["worst"], d.length - (l1 + l2))
    dist = max(1e-4, min(d.length, (l1 + l2) * 0.995))
    dn = d.normalized()
    # elbow: law of cosines
    cos_a = (l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist)
    cos_a = max(-1.0, min(1.0, cos_a))
    a = math.acos(cos_a)
    pv = Vector(pole) - dn * Vector(pole).dot(dn)
    if pv.length < 1e-6:
        pv = Vector((0, 0, -1)) - dn * (-dn.z)
    pv.normalize()
    elbow = s + dn * (l1 * math.cos(a)) + pv * (l1 * math.sin(a))
    wrist = s + dn * dist
    q1 = _swing(rig, upper, elbow - s, pv)
    q2 = _swing(rig, lower, wrist - elbow, pv)
    pose.abs[upper] = q1
    pose.abs[lower] = q2
    pose.abs[hand] = hand_delta


def _swing(rig, bone, direction, pole):
    """Rotation of bone's rest so its axis points along direction, its rest
    bend plane turned towards pole."""
    rest_dir = rig.direction(bone)
    q = rest_dir.rotation_difference(direction.normalized())
    return q


def continuous(prev, q):
    if prev is not None and prev.dot(q) < 0:
        return Quaternion((-q.w, -q.x, -q.y, -q.z))
    return q


def bake(rig, name, length, pose_at, loop=False):
    """An action named name, length seconds long, keyed at every frame from
    pose_at(t) -> Pose (or a dict of armature-space matrices); pushed to its own muted NLA track so the exporter
    writes it as one clip."""
    obj = rig.obj
    frames = int(round(length * FPS))
    action = bpy.data.actions.new(name)
    if obj.animation_data is None:
        obj.animation_data_create()
    obj.animation_data.action = action
    prev = {}
    for f in range(frames + 1):
        t = f / FPS
        if loop and f == frames:
            t = 0.0  # the last key repeats the first: a seamless loop
        pose = pose_at(t)
        mats = pose if isinstance(pose, dict) else rig.solve(pose)[2]
        basis = rig.basis(mats)
        for n in rig.order:
            pb = obj.pose.bones[n]
            loc, q, _ = basis[n].decompose()
            q = continuous(prev.get(n), q)
            prev[n] = q
            pb.rotation_quaternion = q
            pb.location = loc
            pb.keyframe_insert("rotation_quaternion", frame=f, group=n)
            pb.keyframe_insert("location", frame=f, group=n)
    for fc in action.fcurves:
        for kp in fc.keyframe_points:
            kp.interpolation = "LINEAR"
    obj.animation_data.action = None
    track = obj.animation_data.nla_tracks.new()
    track.name = name
    strip = track.strips.new(name, 0, action)
    strip.name = name
    track.mute = True
    return action


def clear_pose(obj):
    for pb in obj.pose.bones:
        pb.rotation_quaternion = (1, 0, 0, 0)
        pb.location = (0, 0, 0)
        pb.scale = (1, 1, 1)
