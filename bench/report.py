#!/usr/bin/env python3
"""The performance figures beside their goals: runs the physics and game
benchmarks and the windowed player's memory measurement, prints a table, and
writes bench/RESULTS.md with the machine, the date and two plots: frame cost
against the enemy count (bench/results-enemies.png) and load cost per object
against the object count (bench/results-load.png).
Usage: bench/report.py BUILD_BIN_DIR"""
import datetime
import json
import os
import platform
import re
import shutil
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def run(binary):
    out = subprocess.run([binary, "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    return {b["name"]: b for b in json.loads(out)["benchmarks"]}


def machine():
    model = "unknown processor"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    load = os.getloadavg()[0] if hasattr(os, "getloadavg") else 0
    return f"{platform.system()} {platform.release()}, {model}, {os.cpu_count()} cores, load {load:.1f} at the start"


# --- memory: the player in its play area against a bare SDL + GL window ----

def resident(command):
    """Runs a windowed program (under xvfb-run when there is no display) and
    returns the "resident memory: X MB" it prints, or None."""
    if not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY"):
        if not shutil.which("xvfb-run"):
            return None
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24"] + command
    try:
        out = subprocess.run(command, capture_output=True, text=True, timeout=300).stdout
    except (OSError, subprocess.TimeoutExpired):
        return None
    found = re.search(r"resident memory: ([0-9.]+) MB", out)
    return float(found.group(1)) if found else None


def windowed_memory(bin_dir):
    """(player MB, bare window MB, player after seven levels MB), or None when
    the first two cannot be measured."""
    player = os.path.join(bin_dir, "longshot")
    bare = os.path.join(bin_dir, "longshot-bare-window")
    if not (os.path.exists(player) and os.path.exists(bare)):
        return None
    scripts = os.path.join(HERE, "..", "apps", "player", "bench")
    def played(script):
        return resident([player, "--window", "1280x720", "--bench-frames", "120", "--script", os.path.join(scripts, script)])
    mine = played("play-area.script")
    base = resident([bare, "1280x720", "120"])
    return (mine, base, played("seven-levels.script")) if mine is not None and base is not None else None


# --- a tiny PNG writer: lines and dots on white, no text --------------------

def png(path, width, height, pixels):
    rows = b"".join(b"\x00" + bytes(pixels[y * width * 3:(y + 1) * width * 3]) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def plot(path, points, goal=None):
    """points: [(x, y)]; x on a log scale, y from 0. A grey line marks the goal."""
    import math
    w, h, m = 480, 320, 30
    px = bytearray([255] * (w * h * 3))
    def put(x, y, c):
        if 0 <= x < w and 0 <= y < h:
            px[(y * w + x) * 3:(y * w + x) * 3 + 3] = bytes(c)
    def line(x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)
    xs = [math.log10(x) for x, _ in points]
    top = max([y for _, y in points] + ([goal] if goal else [])) * 1.15
    def at(x, y):
        fx = (math.log10(x) - min(xs)) / max(max(xs) - min(xs), 1e-9)
        return m + round(fx * (w - 2 * m)), h - m - round(y / top * (h - 2 * m))
    line(m, h - m, w - m, h - m, (0, 0, 0))
    line(m, m, m, h - m, (0, 0, 0))
    if goal:
        gx0, gy = at(points[0][0], goal)
        gx1, _ = at(points[-1][0], goal)
        line(gx0, gy, gx1, gy, (160, 160, 160))
    for (a, b) in zip(points, points[1:]):
        line(*at(*a), *at(*b), (200, 40, 40))
    for p in points:
        cx, cy = at(*p)
        for dx in range(-3, 4):
            for dy in range(-3, 4):
                put(cx + dx, cy + dy, (200, 40, 40))
    png(path, w, h, px)


def main():
    bin_dir = sys.argv[1] if len(sys.argv) > 1 else "build/bin"
    physics = run(os.path.join(bin_dir, "bench_engine_services_physics"))
    game = run(os.path.join(bin_dir, "bench_game_frames"))
    enemies = run(os.path.join(bin_dir, "bench_game_enemies"))
    memory = windowed_memory(bin_dir)
    skinned_bin = os.path.join(bin_dir, "bench_engine_skinned_content")
    skinned = run(skinned_bin) if os.path.exists(skinned_bin) else {}
    # CPU time: the machine may be shared, and waiting for a core is not our cost.
    def get(table, prefix, key="cpu_time"):
        for name, b in table.items():
            if name.startswith(prefix):
                return b[key]
        return None
    loads = [(n, get(game, f"LoadGeneratedScene/{n}/", "us_per_object")) for n in (1000, 10000, 50000)]
    rows = [
        ("SampleScene load, first of a process", get(game, "SampleSceneFirstLoad"), "ms", "<= 10 ms", 10),
        ("SampleScene load, first of a new world", get(game, "SampleSceneNewWorldLoad"), "ms", "(no goal set)", None),
        ("SampleScene load, repeated", get(game, "SampleSceneRepeatedLoad"), "ms", "<= 10 ms", 10),
        ("level 15 headless frame (5 enemies)", get(game, "LevelFrame/14/"), "us", "<= 25 us", 25),
        ("level 21 headless frame (7 enemies)", get(game, "LevelFrame/20/"), "us", "<= 25 us", 25),
        ("physics step, 1,000 boxes at rest, vs Bullet", get(physics, "BM_Step1000BodiesAtRest", "ratio"), "x", "<= 1.2x", 1.2),
        ("physics step, 1,000 boxes falling, vs Bullet", get(physics, "BM_Step1000BodiesFalling", "ratio"), "x", "<= 1.1x", 1.1),
        ("ray cast vs Bullet, same rays, equal hits", get(physics, "BM_RayCast100k", "ratio"), "x", "<= 1.05x", 1.05),
    ]
    counts = (2, 10, 50, 200, 1000)
    frames = [(n, get(enemies, f"LevelFrameWithEnemies/{n}/")) for n in counts]
    rows += [(f"level frame, {n:,} enemies", v, "us", "", None) for n, v in frames]
    # The cost each enemy adds: over the frame with two.
    base = frames[0][1]
    per_enemy = [(n, (v - base) / (n - counts[0]) if v is not None and base is not None else None) for n, v in frames[1:]]
    rows += [(f"frame cost per enemy at {n:,}", v, "us", "<= 2 us", 2) for n, v in per_enemy]
    if per_enemy[0][1] and per_enemy[-1][1]:
        rows.append(("cost per enemy, 1,000 over 10", per_enemy[-1][1] / per_enemy[0][1], "x", "<= 1.5x (linear)", 1.5))
    rows.append(("level-start frame with 1,000 enemies", get(enemies, "LevelStartWith1000Enemies"), "ms", "<= 20 ms", 20))
    rows += [(f"load, {n:,} objects, per object", v, "us", "flat", None) for n, v in loads]
    growth = loads[-1][1] / loads[0][1] if loads[0][1] and loads[-1][1] else None
    rows.append(("load per object, 50k over 1k", growth, "x", "<= 1.5x (linear)", 1.5))
    if skinned:
        rows.append(("skinned sampling, 100 characters, per frame", get(skinned, "SampleAndBlend100Characters"), "ms", "(no goal set)", None))
        rows.append(("joint matrices, 100 characters, per frame", get(skinned, "JointMatrices100Characters"), "ms", "(no goal set)", None))
    missing = []
    if memory:
        rows.append(("windowed player at 1280x720, resident", memory[0], "MB", "", None))
        rows.append(("bare SDL + GL window at 1280x720, resident", memory[1], "MB", "", None))
        rows.append(("windowed player memory above a bare window", memory[0] - memory[1], "MB", "<= 40 MB", 40))
        if memory[2] is not None:
            rows.append(("windowed player after seven levels, above one", memory[2] - memory[0], "MB", "(no goal set)", None))
    else:
        missing.append(("windowed player memory at 1280x720", "not measured (no display and no xvfb-run, or no windowed player built)"))

    lines = ["| figure | measured | goal | met |", "| --- | --- | --- | --- |"]
    print(f"{'figure':50} {'measured':>12}  goal")
    for name, value, unit, goal, limit in rows:
        if value is None:
            met, shown = "", "-"
        else:
            met = "" if limit is None else ("yes" if value <= limit else "no")
            shown = f"{value:.3g} {unit}"
        print(f"{name:50} {shown:>12}  {goal} {met}")
        lines.append(f"| {name} | {shown} | {goal} | {met} |")
    for name, why in missing:
        print(f"{name:50} {'-':>12}  {why}")
        lines.append(f"| {name} | - | {why} | |")

    plot(os.path.join(HERE, "results-load.png"), loads)
    if all(v is not None for _, v in frames):
        plot(os.path.join(HERE, "results-enemies.png"), [(n, v / 1000) for n, v in frames])
    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    with open(os.path.join(HERE, "RESULTS.md"), "w") as f:
        f.write("# Benchmark results\n\n")
        f.write(f"Written by `make bench` on {now}.\n\nMachine: {machine()}.\n\n")
        f.write("Ratios are our time over plain Bullet's in the same run; times are mean CPU times of the runs. "
                "The frame cost per enemy is the frame's growth over the two-enemy frame, per enemy added. "
                "Memory is the resident size after 120 frames of the play area, the player's and a bare window's "
                "(and the player's after seven levels of different scenery in one run, over the one level's), "
                "on the same display driver (Xvfb's llvmpipe here: textures, the shadow map and compiled shaders live in the process; "
                "bench/memory.md says where it goes).\n\n")
        f.write("\n".join(lines) + "\n\n")
        f.write("Frame cost (milliseconds) against the enemy count, 2 to 1,000 on a log scale:\n\n")
        f.write("![frame cost against enemies](results-enemies.png)\n\n")
        f.write("Load cost per object (microseconds) against the object count, 1,000 to 50,000 on a log scale:\n\n")
        f.write("![load cost per object](results-load.png)\n")


if __name__ == "__main__":
    main()
