"""The three enemy kinds on one skeleton: riflemen (helmet, plate vest, small
pack), rocket troopers (bulkier, goggles, a pack of spare rockets) and sitting
gunners (patrol cap, headset, bandolier). Writes
content/models/characters/<Kind>.glb and <Kind>.ragdoll.json."""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "lib"))
sys.path.insert(0, HERE)

import anim  # noqa: E402
import body  # noqa: E402
import clips  # noqa: E402
import core  # noqa: E402
import ragdoll  # noqa: E402
import rig  # noqa: E402
import uniform  # noqa: E402


def linear(c):
    """sRGB 0..1 to linear, for flat material colours that must match textures."""
    return tuple(((x / 12.92) if x <= 0.04045 else ((x + 0.055) / 1.055) ** 2.4) for x in c)


KINDS = {
    # name: file stem, camo palette (base, mid, dark, light), band, gear, helmet
    "rifleman": ("Rifleman",
                 [(0.64, 0.17, 0.13), (0.47, 0.11, 0.09), (0.27, 0.07, 0.06), (0.80, 0.38, 0.27)],
                 (1.0, 0.82, 0.08), (0.30, 0.13, 0.10), (0.40, 0.11, 0.09)),
    "rocketeer": ("Rocketeer",
                  [(0.20, 0.31, 0.64), (0.13, 0.21, 0.47), (0.07, 0.10, 0.26), (0.42, 0.56, 0.82)],
                  (1.0, 0.50, 0.05), (0.12, 0.15, 0.28), (0.14, 0.20, 0.40)),
    "gunner": ("Gunner",
               [(0.56, 0.21, 0.52), (0.40, 0.13, 0.38), (0.22, 0.07, 0.22), (0.74, 0.42, 0.70)],
               (0.55, 1.0, 0.12), (0.26, 0.13, 0.22), (0.36, 0.12, 0.34)),
}


def materials(kind, seed):
    stem, palette, band, gear, helmet = KINDS[kind]
    camo = core.image(stem + "_Camo", uniform.camouflage(palette, seed))
    web = core.image(stem + "_Webbing", uniform.webbing(gear, seed + 3))
    return {
        "uniform": core.material(stem + "_Uniform", linear(palette[0]), roughness=0.85, texture=camo),
        "gear": core.material(stem + "_Gear", linear(gear), roughness=0.8, texture=web),
        "skin": core.material(stem + "_Skin", linear((0.80, 0.56, 0.41)), roughness=0.6),
        "boot": core.material(stem + "_Leather", linear((0.17, 0.13, 0.10)), roughness=0.55),
        "band": core.material(stem + "_Band", linear(band), roughness=0.4, emission=linear(band),
                              emission_strength=0.35),
        "dark": core.material(stem + "_Dark", linear((0.05, 0.045, 0.045)), roughness=0.5),
        "helmet": core.material(stem + "_Helmet", linear(helmet), roughness=0.5),
        "metal": core.material(stem + "_Metal", linear((0.62, 0.52, 0.32)), roughness=0.35, metallic=0.8),
        "eye": core.material(stem + "_Eye", linear((0.92, 0.90, 0.86)), roughness=0.3),
        "hair": core.material(stem + "_Hair", linear((0.14, 0.09, 0.06)), roughness=0.9),
        "rocket": core.material(stem + "_Rocket", linear((0.36, 0.40, 0.24)), roughness=0.6),
    }


def make(kind, seed, out):
    core.reset()
    stem = KINDS[kind][0]
    bones = rig.skeleton()
    arm = rig.build_armature(stem, bones)
    mats = materials(kind, seed)
    builder = body.build(kind, bones, mats)
    mesh = builder.to_object(stem + "_Body", arm)
    tris = core.triangle_count(mesh)
    r = anim.Rig(arm)
    k = clips.Kind(kind)
    end = 0
    for name, length, make_clip, loop in clips.CLIPS:
        clips.REACH.clear()
        anim.bake(r, name, length, make_clip(r, k), loop=loop)
        end = max(end, int(round(length * anim.FPS)))
        if clips.REACH.get("clamped"):
            core.log(stem, name, "hands short of the gun on", clips.REACH["clamped"], "frames, by up to",
                     round(clips.REACH["worst"], 3), "m")
    anim.clear_pose(arm)
    bpy_scene = __import__("bpy").context.scene
    bpy_scene.frame_end = end
    core.export_glb(os.path.join(out, stem + ".glb"), [arm, mesh], animations=True)
    with open(os.path.join(out, stem + ".ragdoll.json"), "w") as f:
        json.dump(ragdoll.describe(stem, bones, kind), f, indent=1, sort_keys=False)
        f.write("\n")
    core.log(stem, tris, "triangles")
    return tris


def main():
    out = core.out_dir("models", "characters")
    for i, kind in enumerate(("rifleman", "rocketeer", "gunner")):
        make(kind, 11 + 17 * i, out)


main()
