#!/usr/bin/env python3
"""Makes every sound of Longshot into content/audio/ as stereo Ogg Vorbis
(through sox), and beside each file the AudioClip that names it. Same bytes
every run. Effects are encoded at a higher quality than the loops: their
attacks are what a player hears first, and they are short.

    python3 art/sound/make_sounds.py            # all of them
    python3 art/sound/make_sounds.py Sniper     # only names containing "Sniper"

Then art/sound/check.py checks every file: stereo, 44.1 or 48 kHz, peak at
or below -1 dBFS once decoded.

Sections: effects · music · ambience · writing
"""
import os
import sys

try:
    import numpy  # noqa: F401
except ImportError:
    # A Python of its own (pyenv, a virtualenv) may lack Debian's python3-numpy.
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

sys.dont_write_bytecode = True  # no __pycache__ left in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ambience  # noqa: E402
import effects  # noqa: E402
import music  # noqa: E402
from synth import write_clip_json, write_ogg_at_most  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

# ---- effects: (clip name under audio/, recipe, peak dBFS). The peaks set the
# balance between sounds; every one stays at or below -1 dBFS.

EFFECTS = [
    ("Sniper Shot", lambda: effects.sniper_shot(), -1.0),
    ("Sniper Shot Town", lambda: effects.sniper_shot_town(), -1.0),
    ("RPG Launch", lambda: effects.explosion(1100, size=0.8, debris=1.2, length=2.6), -1.5),
    ("TNT Blast", lambda: effects.explosion(1000, size=1.2, debris=1.5, length=3.4), -1.0),
    ("Explosion Far", lambda: effects.explosion(1200, size=1.4, debris=0.4, length=3.6), -3.0),
    ("Rocket Launch", lambda: effects.rocket_launch(), -2.0),
    ("Enemy Hit 1", lambda: effects.impact_flesh(1300), -3.0),
    ("Enemy Hit 2", lambda: effects.impact_flesh(1310), -3.0),
    ("Enemy Death", lambda: effects.body_fall(1400), -4.0),
    ("impacts/Flesh", lambda: effects.impact_flesh(1320), -3.0),
    ("impacts/Metal", lambda: effects.impact_metal(), -4.0),
    ("impacts/Wood", lambda: effects.impact_wood(), -4.0),
    ("impacts/Stone", lambda: effects.impact_stone(), -4.0),
    ("Bolt Cycle", lambda: effects.bolt_cycle(), -6.0),
    ("Click", lambda: effects.click(), -14.0),
    ("Coin Tick", lambda: effects.coin_tick(), -12.0),
    ("Refused", lambda: effects.refused(), -12.0),
    # The enemy's own source plays these where the enemy stands; gun id 0 is the rocket launcher.
    ("enemies/Shot 0", lambda: effects.rocket_launch(310), -1.5),
] + [
    (f"enemies/Shot {gun}", (lambda g=gun: effects.enemy_rifle(1500 + 10 * g, *effects.ENEMY_GUNS[g - 1])), -1.5)
    for gun in range(1, 9)
] + [
    ("enemies/Death", lambda: effects.body_fall(1600), -3.0),
]

# ---- music and ambience: (clip name, recipe, peak dBFS). Vorbis can overshoot
# the peak it was given by a fraction of a decibel, hence the extra headroom.

LOOPS = [
    ("Menu Music 1", lambda: music.menu_track(0), -6.0),
    ("Menu Music 2", lambda: music.menu_track(1), -6.0),
    ("Menu Music 3", lambda: music.menu_track(2), -6.0),
    ("Play Area Music 1", lambda: music.play_track(0), -6.0),
    ("Play Area Music 2", lambda: music.play_track(1), -6.0),
    ("Play Area Music 3", lambda: music.play_track(2), -6.0),
    ("ambience/Desert", lambda: ambience.loop(ambience.desert), -8.0),
    ("ambience/City", lambda: ambience.loop(ambience.city), -8.0),
    ("ambience/Harbour", lambda: ambience.loop(ambience.harbour), -8.0),
    ("ambience/Snow", lambda: ambience.loop(ambience.snow), -8.0),
    ("ambience/Jungle", lambda: ambience.loop(ambience.jungle), -8.0),
]

# ---- writing


EFFECT_QUALITY = 6  # about 190 kbit/s: gunshot attacks keep their crack
LOOP_QUALITY = 4    # about 130 kbit/s


def write(name, signal, peak_db, quality):
    file = f"audio/{name}.ogg"
    path = os.path.join(CONTENT, file)
    signal = write_ogg_at_most(path, signal, peak_db, quality)
    write_clip_json(os.path.join(CONTENT, "audio", name + ".json"), file)
    print(f"art: {file} ({len(signal) / 44100:.2f} s)")


def main(only):
    for name, recipe, peak in EFFECTS:
        if only in name:
            write(name, recipe(), peak, EFFECT_QUALITY)
    for name, recipe, peak in LOOPS:
        if only in name:
            write(name, recipe(), peak, LOOP_QUALITY)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "")
    import check  # noqa: E402  every file, as the player will hear it
    check.main()
