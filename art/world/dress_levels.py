# Dresses the level files with the world models: each level gets a Scenery
# object carrying its scenery model (buildings, terrain, roads, dressing,
# backdrop), and its cars, explosive boxes and balloons get their models as
# children. The engine primitives that drew them go; every collider, tag,
# layer and component the game uses stays as it is.
#   python3 art/world/dress_levels.py          # rewrites content/resources/*Level*/*.json
# Running it again changes nothing. make_levels.py builds each level's
# buildings from these same files, at their colliders' sizes.
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path[:0] = [os.path.join(ROOT, "art", "lib"), HERE]

import themes  # noqa: E402

RESOURCES = os.path.join(ROOT, "content", "resources")


def without_primitive(obj):
    obj["components"] = [c for c in obj.get("components", []) if c.get("type") != "MeshRenderer"]


def model_child(obj, model, lift=-0.5):
    """A child that shows `model` at its real size under a scaled parent: the
    inverse of the parent's scale, standing on the bottom of its unit box."""
    sx, sy, sz = obj.get("scale", [1, 1, 1])
    child = {"id": obj["id"] + "-model", "name": "Model", "parent": obj["id"], "model": model}
    if lift:
        child["position"] = [0, lift, 0]
    if (sx, sy, sz) != (1, 1, 1):
        child["scale"] = [round(1 / sx, 6), round(1 / sy, 6), round(1 / sz, 6)]
    return child


def dress(path):
    with open(path) as f:
        data = json.load(f)
    objs = data["objects"]
    root = objs[0]
    number = int(root["name"].split()[-1])
    theme = themes.theme_of(number)
    ids = {o["id"] for o in objs}
    out = [root]
    scenery_id = root["id"] + "-scenery"
    if scenery_id not in ids:
        out.append({"id": scenery_id, "name": "Scenery", "parent": root["id"],
                    "model": "models/world/levels/" + root["name"]})
    cars = 0
    for o in objs[1:]:
        out.append(o)
        tag = o.get("tag")
        name = o.get("name", "")
        child = None
        if tag in ("Ground", "Building"):
            without_primitive(o)  # drawn by the scenery model, at the collider's size
        elif tag == "Car":
            without_primitive(o)
            kind = "Cart" if theme == "fantasy" else ("Car", "Pickup")[cars % 2]
            cars += 1
            child = model_child(o, f"models/world/{theme}/{kind}")
        elif tag == "TNT_Bomb_Box":
            without_primitive(o)
            child = model_child(o, "models/world/props/TNT Box")
        elif name.startswith("Balloon"):
            without_primitive(o)
            child = model_child(o, "models/world/props/Balloon", lift=0)
        if child is not None and child["id"] not in ids:
            out.append(child)
    data["objects"] = out
    text = json.dumps(data, indent=1, ensure_ascii=False) + "\n"
    with open(path, "w") as f:
        f.write(text)


def main():
    for folder in ("Level", "Fantasy Level"):
        d = os.path.join(RESOURCES, folder)
        for name in sorted(os.listdir(d)):
            if name.endswith(".json"):
                dress(os.path.join(d, name))


main()
