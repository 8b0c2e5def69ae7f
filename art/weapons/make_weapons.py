"""The enemies' guns, one model per gun id, the left-hand pistol, the rocket
and the final bullet. Writes content/models/weapons/*.glb; see guns.py for
the axes and the empties each carries."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "lib"))
sys.path.insert(0, HERE)

import core  # noqa: E402
from guns import (Kit, assault_rifle, battle_rifle, bullet, empty, launcher, light_mg,  # noqa: E402
                  mounted_gun, new_builder, pistol, rocket, shotgun, smg, sniper)


GUNS = [
    ("Gun_0", launcher),
    ("Gun_1", assault_rifle),
    ("Gun_2", battle_rifle),
    ("Gun_3", lambda B, kit: smg(B, kit, folded=True)),
    ("Gun_3_Left", pistol),
    ("Gun_4", mounted_gun),
    ("Gun_5", shotgun),
    ("Gun_6", lambda B, kit: smg(B, kit, folded=False)),
    ("Gun_7", light_mg),
    ("Gun_8", sniper),
    ("Rocket", rocket),
    ("Bullet", bullet),
]


def main():
    out = core.out_dir("models", "weapons")
    for name, build in GUNS:
        core.reset()
        kit = Kit()
        B = new_builder()
        sockets = build(B, kit)
        obj = B.to_object(name, None)
        for s, loc in sorted(sockets.items()):
            empty(s, obj, loc)
        core.export_glb(os.path.join(out, name + ".glb"), [obj] + sorted(obj.children, key=lambda o: o.name))
        core.log(name, core.triangle_count(obj), "triangles")


main()
