"""Contact sheet of the player's view model through the game's eye (60 degrees
of vertical field of view, 16:9) and of the guns, rocket, bullet and shell:
docs/art/viewmodel.png."""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "lib"))
sys.path.insert(0, HERE)

import bpy  # noqa: E402
import numpy  # noqa: E402
from mathutils import Matrix, Vector  # noqa: E402

import core  # noqa: E402
import make_characters_sheet as sheet  # noqa: E402  (shares the stage and the tile renderer)

W, H = 384, 216
SHOTS = [("Idle", 0.0), ("Idle", 1.0), ("Fire", 0.08), ("Fire", 0.6), ("Recoil", 0.04), ("Recoil", 0.2),
         ("Bolt", 0.2), ("Bolt", 0.36), ("Bolt", 0.8)]
GUNS = ["Gun_0", "Gun_1", "Gun_2", "Gun_3", "Gun_3_Left", "Gun_4", "Gun_5", "Gun_6", "Gun_7", "Gun_8",
        "Rocket", "Bullet", "Shell"]


def render(scene):
    sheet.TILE_W, sheet.TILE_H = W, H
    return sheet.render_tile(scene)


def main():
    models = core.out_dir("models")
    core.reset()
    scene, cam = sheet.setup_scene()
    scene.render.resolution_x = W
    scene.render.resolution_y = H
    # eye height above the ground
    for o in bpy.data.objects:
        if o.name == "Ground":
            o.location.z = -1.6
    cam.data.sensor_fit = "VERTICAL"
    cam.data.angle_y = math.radians(60)
    cam.data.clip_start = 0.05
    objs = sheet.import_glb(os.path.join(models, "viewmodel", "Sniper_View.glb"))
    arm = [o for o in objs if o.type == "ARMATURE"][0]
    cam.location = (0, 0, 0)
    cam.rotation_euler = Vector((0, -1, 0)).to_track_quat("-Z", "Y").to_euler()  # looking along -Y
    row1 = []
    for clip, sec in SHOTS:
        arm.animation_data.action = sheet.find_action(clip)
        f = sec * scene.render.fps
        scene.frame_set(int(f), subframe=f - int(f))
        row1.append(render(scene))
    for o in objs:
        bpy.data.objects.remove(o, do_unlink=True)
    # the weapons, each framed on its own
    cam.data.angle_y = math.radians(30)
    cam.data.clip_start = 0.005
    row2 = []
    for name in GUNS:
        folder = "viewmodel" if name == "Shell" else "weapons"
        g = sheet.import_glb(os.path.join(models, folder, name + ".glb"))
        lo = Vector((1e9, 1e9, 1e9))
        hi = -lo
        for o in g:
            if o.type == "MESH":
                for v in o.data.vertices:
                    p = o.matrix_world @ v.co
                    lo = Vector(map(min, lo, p))
                    hi = Vector(map(max, hi, p))
        centre = (lo + hi) / 2
        size = max((hi - lo).length, 0.01)
        for o in g:
            if o.parent is None:
                o.location = o.location - centre + Vector((0, 0, 0.6))
        sheet.aim_camera(cam, (0, 0, 0.6), size * 1.25, 90, 12)
        row2.append(render(scene))
        for o in g:
            bpy.data.objects.remove(o, do_unlink=True)
    blank = numpy.zeros_like(row2[0])
    while len(row2) % len(SHOTS):
        row2.append(blank)
    rows = [numpy.concatenate(row1, axis=1)]
    for i in range(0, len(row2), len(SHOTS)):
        rows.append(numpy.concatenate(row2[i:i + len(SHOTS)], axis=1))
    out = os.path.join(core.docs_dir(), "viewmodel.png")
    core.write_png(out, core.float_to_rgb8(numpy.clip(numpy.concatenate(rows, axis=0), 0, 1)))
    core.log("wrote", os.path.relpath(out, core.REPO))


if __name__ == "__main__":
    main()
