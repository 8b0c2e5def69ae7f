"""Rewrites of exported .glb files that Blender's exporter cannot do itself.
Plain Python (no bpy), so it runs and is tried outside Blender too.

    glb.share_images("content/models/world/levels/Level 1.glb", "textures")
    glb.quantise_normals("content/models/world/levels/Level 1.glb")

Levels of one theme wear the same few pictures; embedded, every level file
carried its own copy of them. share_images moves each embedded picture into
a folder beside the model (by its image name) and leaves the model naming it
by a relative URI, so the pictures are downloaded once for all the levels that
use them, and the player uploads each once.

quantise_normals stores normals as signed bytes (KHR_mesh_quantization)
instead of floats: a third of the bytes, and they compress far better; a
byte's 1/127 steps are finer than anything the lighting shows.
"""

import json
import math
import os
import struct

GLB_MAGIC = b"glTF"
JSON_CHUNK = 0x4E4F534A
BIN_CHUNK = 0x004E4942


def _pad(data, byte):
    return data + byte * (-len(data) % 4)


def read(path):
    """(the JSON document, the binary chunk's bytes) of a .glb."""
    with open(path, "rb") as f:
        data = f.read()
    magic, version, _ = struct.unpack_from("<4sII", data, 0)
    if magic != GLB_MAGIC or version != 2:
        raise ValueError(f"{path}: not a glTF 2.0 binary")
    at, doc, blob = 12, None, b""
    while at + 8 <= len(data):
        length, kind = struct.unpack_from("<II", data, at)
        body = data[at + 8:at + 8 + length]
        if kind == JSON_CHUNK:
            doc = json.loads(body.decode("utf-8"))
        elif kind == BIN_CHUNK:
            blob = body
        at += 8 + length
    if doc is None:
        raise ValueError(f"{path}: no JSON chunk")
    return doc, blob


def write(path, doc, blob):
    """A .glb of doc and blob: compact JSON keeping the given key order, chunks
    padded to four bytes; the same input gives the same bytes."""
    text = _pad(json.dumps(doc, separators=(",", ":"), ensure_ascii=False).encode("utf-8"), b" ")
    chunks = struct.pack("<II", len(text), JSON_CHUNK) + text
    if blob:
        blob = _pad(blob, b"\0")
        chunks += struct.pack("<II", len(blob), BIN_CHUNK) + blob
    with open(path, "wb") as f:
        f.write(struct.pack("<4sII", GLB_MAGIC, 2, 12 + len(chunks)) + chunks)


def _view_bytes(doc, blob, index):
    view = doc["bufferViews"][index]
    start = view.get("byteOffset", 0)
    return blob[start:start + view["byteLength"]]


def _drop_views(doc, blob, dropped):
    """The document and binary chunk without the buffer views in `dropped`:
    the others packed again in their order, every index to them renumbered."""
    kept = [i for i in range(len(doc["bufferViews"])) if i not in dropped]
    renumber = {old: new for new, old in enumerate(kept)}
    out = b""
    views = []
    for old in kept:
        view = dict(doc["bufferViews"][old])
        data = _view_bytes(doc, blob, old)
        out = _pad(out, b"\0")
        view["byteOffset"] = len(out)
        out += data
        views.append(view)
    doc["bufferViews"] = views
    for accessor in doc.get("accessors", []):
        if "bufferView" in accessor:
            accessor["bufferView"] = renumber[accessor["bufferView"]]
    for image in doc.get("images", []):
        if "bufferView" in image:
            image["bufferView"] = renumber[image["bufferView"]]
    if doc.get("buffers"):
        doc["buffers"][0]["byteLength"] = len(out)
    return doc, out


def share_images(path, folder):
    """Moves every embedded image of the .glb at path to folder/NAME.png (folder
    relative to the model's own folder) and points the image there. Two models
    may share a picture only when its bytes are the same: a different picture
    under a name already written is an error, not a silent overwrite."""
    doc, blob = read(path)
    out_folder = os.path.join(os.path.dirname(path), folder)
    moved, written = set(), []
    for image in doc.get("images", []):
        if "bufferView" not in image:
            continue
        if image.get("mimeType") != "image/png" or not image.get("name"):
            raise ValueError(f"{path}: only named PNG images are shared")
        data = _view_bytes(doc, blob, image["bufferView"])
        file = os.path.join(out_folder, image["name"] + ".png")
        if os.path.exists(file):
            with open(file, "rb") as f:
                if f.read() != data:
                    raise ValueError(f"{path}: image '{image['name']}' differs from {file}, written by another model")
        else:
            os.makedirs(out_folder, exist_ok=True)
            with open(file, "wb") as f:
                f.write(data)
        moved.add(image.pop("bufferView"))
        image.pop("mimeType")
        image["uri"] = f"{folder}/{image['name']}.png"
        written.append(file)
    if moved:
        write(path, *_drop_views(doc, blob, moved))
    return written


QUANTISATION = "KHR_mesh_quantization"
BYTE, FLOAT = 5120, 5126


def _byte_normal(x, y, z):
    return bytes(max(-127, min(127, int(math.floor(c * 127 + 0.5)))) & 0xFF for c in (x, y, z)) + b"\0"


def quantise_normals(path):
    """Rewrites every float NORMAL of the .glb at path as normalised signed
    bytes, four to a vertex (x, y, z and padding, as vertex data is aligned to
    four bytes), and names the extension that allows it as required."""
    doc, blob = read(path)
    targets = sorted({p["attributes"]["NORMAL"] for m in doc.get("meshes", []) for p in m["primitives"]
                      if "NORMAL" in p["attributes"]})
    targets = [a for a in targets if doc["accessors"][a]["componentType"] == FLOAT]
    if not targets:
        return
    old_views = set()
    for index in targets:
        accessor = doc["accessors"][index]
        view = doc["bufferViews"][accessor["bufferView"]]
        if view.get("byteStride", 12) != 12:
            raise ValueError(f"{path}: normals of accessor {index} are interleaved")
        start = view.get("byteOffset", 0) + accessor.get("byteOffset", 0)
        floats = struct.unpack_from(f"<{3 * accessor['count']}f", blob, start)
        data = b"".join(_byte_normal(*floats[k:k + 3]) for k in range(0, len(floats), 3))
        old_views.add(accessor["bufferView"])
        blob = _pad(blob, b"\0")
        doc["bufferViews"].append({"buffer": 0, "byteLength": len(data), "byteOffset": len(blob),
                                   "byteStride": 4, "target": 34962})
        blob += data
        accessor.update({"bufferView": len(doc["bufferViews"]) - 1, "componentType": BYTE, "normalized": True})
        accessor.pop("byteOffset", None)
        accessor.pop("min", None)
        accessor.pop("max", None)
    used = [a.get("bufferView") for a in doc["accessors"]] + [i.get("bufferView") for i in doc.get("images", [])]
    doc, blob = _drop_views(doc, blob, {v for v in old_views if used.count(v) == 0})
    for key in ("extensionsUsed", "extensionsRequired"):
        doc[key] = sorted(set(doc.get(key, [])) | {QUANTISATION})
    write(path, doc, blob)
