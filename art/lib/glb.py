"""Rewrites of exported .glb files that Blender's exporter cannot do itself.
Plain Python (no bpy), so it runs and is tried outside Blender too.

    glb.share_images("content/models/world/levels/Level 1.glb", "textures")

Levels of one theme wear the same few pictures; embedded, every level file
carried its own copy of them. share_images moves each embedded picture into
a folder beside the model (by its image name) and leaves the model naming it
by a relative URI, so the pictures are downloaded once for all the levels that
use them, and the player uploads each once.
"""

import json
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
