# The world's contact sheet, docs/art/world.png: each theme seen from the
# player's post and through the scope, the props, and the effect sheets,
# decals, reticle and icons laid on a plain ground. Eevee, headless
# (surfaceless EGL); it re-imports the committed .glb files, so it shows what
# the game loads. Runs after make_levels.py and make_props.py.
#   blender -b --factory-startup -t 1 --python-exit-code 1 --python art/world/make_sheet.py -- OUTDIR
# Sections: scene · views · pictures · sheet
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path[:0] = [os.path.join(ROOT, "art", "lib"), HERE]

import bpy  # noqa: E402
import numpy as np  # noqa: E402
from mathutils import Vector  # noqa: E402

import core  # noqa: E402
import kit  # noqa: E402
import textures as tx  # noqa: E402

MODELS = core.out_dir("models", "world")
TEXTURES = core.out_dir("textures")
W, H = 480, 270  # one view

# ---------------------------------------------------------------- scene

def scene(files, sky=(0.55, 0.7, 0.92)):
    core.reset()
    for f in files:
        bpy.ops.import_scene.gltf(filepath=f)
    sc = bpy.context.scene
    cam = bpy.data.objects.new("Cam", bpy.data.cameras.new("Cam"))
    sc.collection.objects.link(cam)
    sc.camera = cam
    r = sc.render
    r.engine = 'BLENDER_EEVEE'
    r.resolution_x, r.resolution_y, r.resolution_percentage = W, H, 100
    r.image_settings.file_format = 'PNG'
    r.image_settings.color_mode = 'RGB'
    ee = sc.eevee
    ee.taa_render_samples = 16
    ee.use_gtao = True
    ee.gtao_distance = 3.0
    ee.use_soft_shadows = True
    ee.shadow_cascade_size = '2048'
    sc.view_settings.view_transform = 'Filmic'
    sc.view_settings.look = 'Medium High Contrast'
    sun = bpy.data.objects.new("Sun", bpy.data.lights.new("Sun", 'SUN'))
    sun.data.energy = 4.2
    sun.data.color = (1.0, 0.93, 0.82)
    sun.data.angle = math.radians(2)
    sun.data.shadow_cascade_max_distance = 300
    sc.collection.objects.link(sun)
    sun.rotation_euler = (math.radians(50), 0, math.radians(-35))
    world = bpy.data.worlds.new("Sky")
    sc.world = world
    world.use_nodes = True
    bg = world.node_tree.nodes["Background"]
    bg.inputs["Color"].default_value = (*sky, 1)
    bg.inputs["Strength"].default_value = 0.9
    return sc, cam


def render(sc, path):
    sc.render.filepath = path
    bpy.ops.render.render(write_still=True)
    img = bpy.data.images.load(path)
    px = np.array(img.pixels[:]).reshape(img.size[1], img.size[0], 4)[::-1, :, :3]
    bpy.data.images.remove(img)
    return px


# ---------------------------------------------------------------- views

def place_model(path, engine_pos, yaw_deg, clip=None, frame=6):
    """Import a model and stand it at an engine position, turned by yaw
    (0: facing the engine's +Z, away from the player)."""
    sc = bpy.context.scene
    before = set(sc.objects)
    bpy.ops.import_scene.gltf(filepath=path)
    for o in set(sc.objects) - before:
        if o.parent is None:
            o.location = Vector(kit.engine_to_blender(engine_pos))
            o.rotation_mode = 'XYZ'
            o.rotation_euler = (0, 0, math.radians(-yaw_deg))
        if clip and o.type == 'ARMATURE' and o.animation_data is not None:
            acts = [a for a in bpy.data.actions if a.name.startswith(clip)]
            if acts:
                o.animation_data.action = acts[0]
    sc.frame_set(frame)


def level_view(name, scope=False):
    sc, cam = scene([os.path.join(MODELS, "levels", name + ".glb")])
    if scope:
        # the three enemy kinds where the scope looks: they must stand out
        chars = os.path.join(os.path.dirname(MODELS), "characters")
        for k, (kind, clip) in enumerate((("Rifleman", "Idle"), ("Rocketeer", "Walk"), ("Gunner", "Sit_Idle"))):
            path = os.path.join(chars, kind + ".glb")
            if os.path.exists(path):
                place_model(path, (0.5 + 2.5 * k, 0.0, 58.0 + k), 180 + 20 * (k - 1), clip)
    eye = Vector(kit.engine_to_blender((0, 13.6, -40)))
    target = Vector(kit.engine_to_blender((3, 1.0, 60) if scope else (0, 2, 55)))
    cam.location = eye
    cam.rotation_euler = (target - eye).to_track_quat('-Z', 'Y').to_euler()
    cam.data.sensor_fit = 'VERTICAL'
    cam.data.angle_y = math.radians(8.5 if scope else 60)
    cam.data.clip_end = 1000
    return render(sc, os.path.join(core.docs_dir(), "_world_view.png"))


def prop_view(files, spread=3.2, look_z=1.0):
    sc, cam = scene([])
    for k, f in enumerate(files):
        before = set(sc.objects)
        bpy.ops.import_scene.gltf(filepath=f)
        for o in set(sc.objects) - before:
            if o.parent is None:
                o.location.x += (k - (len(files) - 1) / 2) * spread
                if "Balloon" in f:
                    o.location.z += 3.9  # its origin is the envelope's centre
    bpy.ops.mesh.primitive_plane_add(size=60, location=(0, 0, 0))
    floor = bpy.context.object
    fm = bpy.data.materials.new("Floor")
    fm.use_nodes = True
    fm.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (0.5, 0.55, 0.5, 1)
    floor.data.materials.append(fm)
    span = spread * len(files)
    ctr = Vector((0, 0, look_z))
    cam.location = ctr + Vector((0.35, -1.0, 0.42)).normalized() * span * 1.45
    cam.rotation_euler = (ctr - cam.location).to_track_quat('-Z', 'Y').to_euler()
    cam.data.lens = 50
    return render(sc, os.path.join(core.docs_dir(), "_world_view.png"))


# ---------------------------------------------------------------- pictures

def load_png(path):
    img = bpy.data.images.load(path)
    px = np.array(img.pixels[:]).reshape(img.size[1], img.size[0], 4)[::-1]
    bpy.data.images.remove(img)
    return px  # linear? no: PNG bytes come back as stored (sRGB) for 8-bit RGBA


def on_ground(rgba, w, h, ground=(0.27, 0.31, 0.33)):
    """Fit a picture into w x h over a flat backdrop, alpha composited."""
    ph, pw = rgba.shape[:2]
    s = min(w / pw, h / ph)
    nw, nh = max(1, int(pw * s)), max(1, int(ph * s))
    ys = (np.arange(nh) / s).astype(int).clip(0, ph - 1)
    xs = (np.arange(nw) / s).astype(int).clip(0, pw - 1)
    small = rgba[ys][:, xs]
    out = np.zeros((h, w, 3)) + np.asarray(ground)
    y0, x0 = (h - nh) // 2, (w - nw) // 2
    a = small[..., 3:4]
    out[y0:y0 + nh, x0:x0 + nw] = small[..., :3] * a + out[y0:y0 + nh, x0:x0 + nw] * (1 - a)
    return out


def pictures_strip():
    tiles = []
    for name in ("muzzle_flash", "smoke", "dust", "sparks", "blood", "fireball"):
        tiles.append(on_ground(load_png(os.path.join(TEXTURES, "effects", name + ".png")), H, H))
    fx = np.concatenate(tiles, axis=1)
    dec = [on_ground(load_png(os.path.join(TEXTURES, "decals", n + ".png")), H // 2, H // 2, (0.55, 0.55, 0.52))
           for n in ("bullet_stone", "bullet_metal", "bullet_wood", "blood_splat")]
    icons = [on_ground(load_png(os.path.join(TEXTURES, "ui", f"icon_{n}.png")), H // 2, H // 2)
             for n in ("coin", "agent", "gun", "skull", "bullet", "health", "gear", "pause")]
    panels = [on_ground(load_png(os.path.join(TEXTURES, "ui", n + ".png")), H // 2, H // 2)
              for n in ("panel", "panel_header", "button", "button_pressed", "button_disabled", "button_outline")]
    ret = on_ground(load_png(os.path.join(TEXTURES, "ui", "reticle.png")), H, H, (0.45, 0.6, 0.7))
    row_a = np.concatenate(dec + icons[:4], axis=1)
    row_b = np.concatenate(icons[4:] + panels[:4], axis=1)
    small = np.concatenate([row_a, row_b], axis=0)
    rest = np.concatenate([small, ret], axis=1)
    return fx, rest


# ---------------------------------------------------------------- sheet

def main():
    rows = []
    picks = ["Level 2", "Level 5", "Level 8", "Level 11", "Level 14", "Fantasy Level 17"]
    views = [level_view(n) for n in picks]
    scopes = [level_view(n, scope=True) for n in ("Level 5", "Level 14", "Fantasy Level 17")]
    rows.append(np.concatenate(views[:3], axis=1))
    rows.append(np.concatenate(views[3:], axis=1))
    rows.append(np.concatenate(scopes, axis=1))
    p = lambda *n: os.path.join(MODELS, *n)
    rows.append(np.concatenate([
        prop_view([p("desert", "Pickup.glb"), p("city", "Car.glb"), p("harbour", "Pickup.glb"), p("fantasy", "Cart.glb")]),
        prop_view([p("props", "TNT Box.glb"), p("props", "Crate.glb"), p("props", "Barrel.glb"), p("props", "Sandbags.glb")], 2.4),
        prop_view([p("props", "Truck.glb"), p("props", "Watchtower.glb"), p("props", "Balloon.glb")], 7.5, 3.2)], axis=1))
    fx, rest = pictures_strip()
    width = rows[0].shape[1]

    def fit(a):
        if a.shape[1] >= width:
            return a[:, :width]
        return np.concatenate([a, np.zeros((a.shape[0], width - a.shape[1], 3)) + 0.2], axis=1)
    rows.append(fit(fx))
    rows.append(fit(rest))
    sheet = np.concatenate(rows, axis=0)
    path = os.path.join(core.docs_dir(), "world.png")
    tx.save_png(path, sheet)
    os.remove(os.path.join(core.docs_dir(), "_world_view.png"))
    core.log("wrote docs/art/world.png", f"{sheet.shape[1]}x{sheet.shape[0]}")


main()
