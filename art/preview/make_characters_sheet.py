"""Contact sheet of the characters, weapons and view model: docs/art/characters.png.

Re-imports the exported .glb files (so the sheet shows what the game gets,
guns attached to the Grip.R / Grip.L sockets as the game attaches them) and
renders a few frames of each clip with Eevee, headless."""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "lib"))

import bpy  # noqa: E402
import numpy  # noqa: E402
from mathutils import Matrix, Vector  # noqa: E402

import core  # noqa: E402

TILE_W, TILE_H = 240, 360

STANDARD = [("Idle", 0.0), ("Walk", 0.0), ("Walk", 0.25), ("Run", 0.15), ("Run", 0.45), ("Fire", 0.15),
            ("Sit_Idle", 0.0), ("Stand_Up", 0.2), ("Hit", 0.08)]
# each row: the kind, and per tile (clip, seconds, gun, left-hand gun)
ROWS = [
    ("Rifleman", [(c, t, "Gun_1", None) for c, t in STANDARD]),
    ("Rocketeer", [(c, t, "Gun_0", None) for c, t in STANDARD]),
    ("Gunner", [(c, t, "Gun_4" if c in ("Sit_Idle", "Stand_Up", "Sit_Fire") else "Gun_5", None)
                for c, t in STANDARD[:-1] + [("Sit_Fire", 0.16)]]),
    ("Rifleman", [("Fire", 0.15, "Gun_2", None), ("Idle", 0.0, "Gun_3", "Gun_3_Left"),
                  ("Fire", 0.15, "Gun_3", "Gun_3_Left"), ("Fire", 0.15, "Gun_5", None),
                  ("Walk", 0.5, "Gun_6", None), ("Fire", 0.15, "Gun_6", None), ("Fire", 0.15, "Gun_8", None),
                  ("Sit_Idle", 0.5, "Gun_8", None), ("Run", 0.3, "Gun_2", None)]),
]


def import_glb(path):
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=path)
    return [o for o in bpy.data.objects if o not in before]


def setup_scene():
    scene = bpy.context.scene
    scene.render.engine = "BLENDER_EEVEE"
    scene.eevee.taa_render_samples = int(os.environ.get("ART_SAMPLES", "16"))
    scene.eevee.use_gtao = True
    scene.eevee.gtao_distance = 0.4
    scene.eevee.use_soft_shadows = True
    scene.eevee.shadow_cube_size = "1024"
    scene.eevee.shadow_cascade_size = "2048"
    scene.render.resolution_x = TILE_W
    scene.render.resolution_y = TILE_H
    scene.render.film_transparent = False
    scene.view_settings.view_transform = "Filmic"
    scene.view_settings.look = "Medium High Contrast"
    world = bpy.data.worlds.new("Sky")
    world.use_nodes = True
    bg = world.node_tree.nodes["Background"]
    bg.inputs["Color"].default_value = (0.42, 0.55, 0.75, 1)
    bg.inputs["Strength"].default_value = 0.9
    scene.world = world
    sun = bpy.data.lights.new("Sun", "SUN")
    sun.energy = 4.0
    sun.color = (1.0, 0.93, 0.82)
    sun.angle = math.radians(4)
    so = bpy.data.objects.new("Sun", sun)
    so.rotation_euler = (math.radians(50), math.radians(10), math.radians(-35))
    scene.collection.objects.link(so)
    ground = bpy.data.meshes.new("Ground")
    ground.from_pydata([(-20, -20, 0), (20, -20, 0), (20, 20, 0), (-20, 20, 0)], [], [(0, 1, 2, 3)])
    g = bpy.data.objects.new("Ground", ground)
    gm = core.material("Ground", (0.36, 0.33, 0.26), roughness=0.95)
    ground.materials.append(gm)
    scene.collection.objects.link(g)
    cam = bpy.data.cameras.new("Cam")
    cam.lens = 70
    co = bpy.data.objects.new("Cam", cam)
    scene.collection.objects.link(co)
    scene.camera = co
    return scene, co


def aim_camera(cam, target, distance, yaw, pitch):
    d = Vector((math.sin(math.radians(yaw)) * math.cos(math.radians(pitch)),
                -math.cos(math.radians(yaw)) * math.cos(math.radians(pitch)),
                math.sin(math.radians(pitch))))
    cam.location = Vector(target) + d * distance
    cam.rotation_euler = (-d).to_track_quat("-Z", "Y").to_euler()


def render_tile(scene):
    path = os.path.join(bpy.app.tempdir, "tile.png")
    scene.render.filepath = path
    scene.render.image_settings.file_format = "PNG"
    bpy.ops.render.render(write_still=True)
    img = bpy.data.images.load(path)
    px = numpy.array(img.pixels[:], dtype=numpy.float32).reshape(TILE_H, TILE_W, 4)
    bpy.data.images.remove(img)
    return numpy.flipud(px[:, :, :3])


def attach(gun_objs, armature, bone):
    """Parents an imported model to a socket bone, keeping its rest placement:
    the socket's glTF frame is the model's own frame at the socket's rest spot."""
    pb = armature.pose.bones[bone]
    rest = armature.matrix_world @ armature.data.bones[bone].matrix_local
    for o in gun_objs:
        if o.parent is None:
            o.matrix_world = Matrix.Translation(rest.to_translation()) @ o.matrix_world
            mw = o.matrix_world.copy()
            o.parent = armature
            o.parent_type = "BONE"
            o.parent_bone = bone
            o.matrix_world = mw
    del pb


def find_action(name):
    for a in bpy.data.actions:
        if a.name == name or a.name.startswith(name + "_") or a.name.startswith(name + "."):
            return a
    return None


def main():
    models = core.out_dir("models")
    core.reset()
    scene, cam = setup_scene()
    rows = []
    for stem, shots in ROWS:
        objs = import_glb(os.path.join(models, "characters", stem + ".glb"))
        arm = [o for o in objs if o.type == "ARMATURE"][0]
        arm.animation_data.action = None
        for t in arm.animation_data.nla_tracks:
            t.mute = True
        for pb in arm.pose.bones:  # attach at the rest pose
            pb.matrix_basis = Matrix.Identity(4)
        bpy.context.view_layer.update()
        guns = {}
        for _c, _t, gun, left in shots:
            for name, socket in ((gun, "Grip.R"), (left, "Grip.L")):
                path = os.path.join(models, "weapons", str(name) + ".glb")
                if name and (name, socket) not in guns and os.path.exists(path):
                    g = import_glb(path)
                    bpy.context.view_layer.update()
                    attach(g, arm, socket)
                    guns[(name, socket)] = g
        tiles = []
        for clip, sec, gun, left in shots:
            for key, g in guns.items():
                show = key in ((gun, "Grip.R"), (left, "Grip.L"))
                for o in g:
                    o.hide_render = not show
            arm.animation_data.action = find_action(clip)
            frame = sec * scene.render.fps
            scene.frame_set(int(frame), subframe=frame - int(frame))
            z = 0.95 if clip != "Sit_Idle" else 0.7
            aim_camera(cam, (0, 0, z), 4.4, -32, 8)
            tiles.append(render_tile(scene))
        rows.append(numpy.concatenate(tiles, axis=1))
        for o in objs + [o for g in guns.values() for o in g]:
            bpy.data.objects.remove(o, do_unlink=True)
    sheet = numpy.concatenate(rows, axis=0)
    out = os.path.join(core.docs_dir(), "characters.png")
    core.write_png(out, core.float_to_rgb8(numpy.clip(sheet, 0, 1)))
    core.log("wrote", os.path.relpath(out, core.REPO))


if __name__ == "__main__":
    main()
