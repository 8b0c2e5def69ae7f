"""Shared core of the art scripts: a clean scene, meshes finished in a fixed
element order, PNG textures from numpy arrays, simple materials and one set of
glTF export settings.

Every art script runs as
    blender -b --factory-startup -t 1 --python-exit-code 1 --python SCRIPT -- OUTDIR
and finds this folder by putting it on sys.path:
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))

Byte-identical output needs three things: one thread (-t 1), meshes whose
vertices, edges and faces are sorted by position (Python sets and some bmesh
operators hand elements back in memory order), and vertices snapped to a fine
grid (float sums differ in the last bit with the order they are done in).
"""

import os
import struct
import sys
import tempfile
import zlib

import bmesh
import bpy
import numpy

import glb

# Blender 3.4's glTF importer still calls numpy.bool, which numpy 1.24 removed.
# Only the preview renders re-import; the exporter does not need this.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

GRID = 1e-6
REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def out_dir(*parts):
    """The folder given after "--" on Blender's command line (content/ by default),
    joined with parts and created if missing."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    base = argv[0] if argv else os.path.join(REPO, "content")
    path = os.path.join(base, *parts)
    os.makedirs(path, exist_ok=True)
    return path


def docs_dir():
    path = os.path.join(REPO, "docs", "art")
    os.makedirs(path, exist_ok=True)
    return path


def log(*words):
    print("art:", *words, flush=True)


def reset():
    """An empty scene at 24 frames a second, with nothing left of the last asset."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = 24
    scene.render.fps_base = 1.0
    scene.frame_start = 0
    scene.frame_end = 0
    return scene


# ---------------------------------------------------------------- meshes

def _snap(value):
    return round(value / GRID) * GRID


def _vert_key(v):
    c = v.co
    return (c.z, c.y, c.x)


def finish_bmesh(bm):
    """Snaps every vertex to the grid and sorts vertices, edges and faces into a
    canonical order, so that the same shape always gives the same bytes."""
    for v in bm.verts:
        v.co = (_snap(v.co.x), _snap(v.co.y), _snap(v.co.z))
    bm.verts.ensure_lookup_table()
    order = sorted(range(len(bm.verts)), key=lambda i: (_vert_key(bm.verts[i]), i))
    rank = [0] * len(order)
    for r, i in enumerate(order):
        rank[i] = r
    bm.verts.sort(key=lambda v: rank[v.index])
    bm.verts.index_update()
    bm.edges.ensure_lookup_table()
    edge_order = sorted(range(len(bm.edges)),
                        key=lambda i: (tuple(sorted(v.index for v in bm.edges[i].verts)), i))
    edge_rank = [0] * len(edge_order)
    for r, i in enumerate(edge_order):
        edge_rank[i] = r
    bm.edges.sort(key=lambda e: edge_rank[e.index])
    bm.faces.ensure_lookup_table()
    face_order = sorted(range(len(bm.faces)),
                        key=lambda i: (bm.faces[i].material_index,
                                       tuple(sorted(v.index for v in bm.faces[i].verts)), i))
    face_rank = [0] * len(face_order)
    for r, i in enumerate(face_order):
        face_rank[i] = r
    bm.faces.sort(key=lambda f: face_rank[f.index])
    bm.verts.index_update()
    bm.edges.index_update()
    bm.faces.index_update()


def finish_mesh(obj):
    """finish_bmesh on a mesh object's data, in place."""
    mesh = obj.data
    bm = bmesh.new()
    bm.from_mesh(mesh)
    finish_bmesh(bm)
    bm.to_mesh(mesh)
    bm.free()
    mesh.update()
    return obj


def mesh_object(name, bm, materials=(), collection=None, smooth=True):
    """A new object from a bmesh, finished, with its materials in slot order."""
    finish_bmesh(bm)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    for m in materials:
        mesh.materials.append(m)
    for p in mesh.polygons:
        p.use_smooth = smooth
    obj = bpy.data.objects.new(name, mesh)
    (collection or bpy.context.scene.collection).objects.link(obj)
    return obj


def triangle_count(obj):
    return sum(len(p.vertices) - 2 for p in obj.data.polygons)


# ---------------------------------------------------------------- textures

def png_bytes(pixels):
    """PNG bytes of a uint8 array of shape (height, width, 3 or 4); row 0 is the
    top of the image. Plain zlib, no metadata, no time: the same array gives
    the same bytes."""
    pixels = numpy.ascontiguousarray(pixels, dtype=numpy.uint8)
    height, width, channels = pixels.shape
    colour_type = {3: 2, 4: 6}[channels]
    raw = b"".join(b"\x00" + pixels[y].tobytes() for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_png(path, pixels):
    with open(path, "wb") as f:
        f.write(png_bytes(pixels))
    return path


def float_to_rgb8(colours):
    """Linear-free helper: an array of floats in 0..1 to uint8, rounded."""
    return numpy.clip(numpy.rint(numpy.asarray(colours) * 255.0), 0, 255).astype(numpy.uint8)


def image(name, pixels):
    """A Blender image named name, holding exactly these PNG bytes (packed), so
    the exporter embeds our bytes instead of encoding its own."""
    folder = tempfile.mkdtemp(prefix="art-")
    path = os.path.join(folder, name + ".png")
    write_png(path, pixels)
    img = bpy.data.images.load(path)
    img.name = name
    img.pack()
    img.filepath = "//" + name + ".png"
    os.remove(path)
    os.rmdir(folder)
    return img


# ---------------------------------------------------------------- materials

def material(name, colour=(0.8, 0.8, 0.8), roughness=0.7, metallic=0.0, texture=None,
             emission=None, emission_strength=1.0):
    """A Principled material: a flat base colour, or an image (UV map) when
    texture is given; optional emission for lamps and muzzle flashes."""
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nodes = mat.node_tree.nodes
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*colour[:3], 1.0)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = metallic
    bsdf.inputs["Specular"].default_value = 0.3
    if texture is not None:
        tex = nodes.new("ShaderNodeTexImage")
        tex.image = texture
        tex.interpolation = "Linear"
        mat.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    if emission is not None:
        bsdf.inputs["Emission"].default_value = (*emission[:3], 1.0)
        bsdf.inputs["Emission Strength"].default_value = emission_strength
    mat.diffuse_color = (*colour[:3], 1.0)
    return mat


# ---------------------------------------------------------------- export

def export_glb(path, objects, animations=False, shared_images=None, byte_normals=False):
    """Writes objects (and their children) to a .glb with the project's fixed
    settings: Y up, textures embedded, no extras, cameras or lights; with
    animations, every NLA track becomes one clip sampled at every frame; runs
    of equal keys are thinned (a channel that never changes keeps its first
    and last key) and scale channels that stay 1 are left out. With
    shared_images (a folder beside the model), the pictures go there instead
    of inside, for models that wear the same ones (glb.share_images); with
    byte_normals, normals are stored as bytes (glb.quantise_normals)."""
    bpy.ops.object.select_all(action="DESELECT")
    for obj in objects:
        obj.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]
    bpy.ops.export_scene.gltf(
        filepath=path,
        check_existing=False,
        export_format="GLB",
        export_image_format="AUTO",
        export_texcoords=True,
        export_normals=True,
        export_tangents=False,
        export_materials="EXPORT",
        export_colors=True,
        export_attributes=False,
        export_cameras=False,
        export_lights=False,
        export_extras=False,
        export_yup=True,
        export_apply=False,
        use_selection=True,
        export_animations=animations,
        export_frame_range=False,
        export_force_sampling=True,
        export_nla_strips=True,
        export_def_bones=False,
        export_optimize_animation_size=animations,
        export_reset_pose_bones=True,
        export_current_frame=False,
        export_skins=True,
        export_all_influences=False,
        export_morph=False,
        export_copyright="",
    )
    if shared_images:
        glb.share_images(path, shared_images)
    if byte_normals:
        glb.quantise_normals(path)
    log("wrote", os.path.relpath(path, REPO), os.path.getsize(path), "bytes")
    return path
