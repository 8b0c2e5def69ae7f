#!/usr/bin/env python3
"""Checks every sound file under content/audio as a player will hear it:
stereo, 44.1 or 48 kHz, and peaking at or below -1 dBFS once decoded (Vorbis
can overshoot the level it was encoded at). Prints a line per failing file
and a summary, and exits 1 if any fails. make_sounds.py runs it after writing; the engine's
tests (tests/engine/content_audio_test.cpp) check the same in CI.

    python3 art/sound/check.py
"""
import math
import os
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
AUDIO = os.path.join(ROOT, "content", "audio")
LIMIT_DB = -1.0


def stat(path):
    """(channels, rate, peak dBFS) through sox, which decodes WAV and Vorbis alike."""
    info = subprocess.run(["soxi", path], check=True, capture_output=True, text=True).stdout
    channels = int(next(l for l in info.splitlines() if l.startswith("Channels")).split(":")[1])
    rate = int(next(l for l in info.splitlines() if l.startswith("Sample Rate")).split(":")[1])
    out = subprocess.run(["sox", path, "-n", "stat"], check=True, capture_output=True, text=True).stderr
    values = {l.split(":")[0].strip(): l.split(":")[1].strip() for l in out.splitlines() if ":" in l}
    peak = max(abs(float(values["Maximum amplitude"])), abs(float(values["Minimum amplitude"])))
    return channels, rate, 20 * math.log10(peak) if peak > 0 else -math.inf


def main():
    failed = checked = 0
    loudest = -math.inf
    for folder, _, files in sorted(os.walk(AUDIO)):
        for name in sorted(files):
            if not name.endswith((".wav", ".ogg")):
                continue
            path = os.path.join(folder, name)
            channels, rate, peak = stat(path)
            problems = []
            if channels != 2:
                problems.append(f"{channels} channels")
            if rate not in (44100, 48000):
                problems.append(f"{rate} Hz")
            if peak > LIMIT_DB:
                problems.append(f"peak {peak:.2f} dBFS above {LIMIT_DB}")
            checked += 1
            loudest = max(loudest, peak)
            if problems:
                failed += 1
                print(f"check: {os.path.relpath(path, ROOT)}: {'; '.join(problems)}")
    print(f"check: {checked} sound files, the loudest peaking at {loudest:.2f} dBFS")
    if failed:
        print(f"check: {failed} file(s) fail", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
