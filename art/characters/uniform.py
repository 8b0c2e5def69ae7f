"""Uniform textures: camouflage that tiles every metre, 256 px a metre, with
blobs of 10 to 20 cm, in the kind's own hue so it never matches the scenery."""

import numpy


def tileable_noise(size, cells, seed):
    """Value noise on a cells x cells lattice that wraps, smoothly interpolated
    up to size x size pixels: values in 0..1."""
    rng = numpy.random.default_rng(seed)
    lattice = rng.random((cells, cells))
    coords = numpy.arange(size) * cells / size
    i0 = numpy.floor(coords).astype(int)
    f = coords - i0
    f = f * f * (3 - 2 * f)
    i1 = (i0 + 1) % cells
    a = lattice[i0][:, i0]
    b = lattice[i0][:, i1]
    c = lattice[i1][:, i0]
    d = lattice[i1][:, i1]
    fy = f[:, None]
    fx = f[None, :]
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


def fbm(size, base_cells, octaves, seed):
    total = numpy.zeros((size, size))
    amp = 1.0
    norm = 0.0
    for o in range(octaves):
        total += amp * tileable_noise(size, base_cells * 2 ** o, seed + o * 101)
        norm += amp
        amp *= 0.5
    return total / norm


def camouflage(palette, seed, size=256):
    """Four-tone woodland camouflage: palette = [base, mid, dark, light] colours
    in 0..1 sRGB. Returns uint8 (size, size, 3)."""
    base, mid, dark, light = [numpy.array(c) for c in palette]
    # 1 m tile: 6 lattice cells = 17 cm features.
    n1 = fbm(size, 6, 3, seed)
    n2 = fbm(size, 6, 3, seed + 7)
    n3 = fbm(size, 12, 2, seed + 13)
    img = numpy.empty((size, size, 3))
    img[:] = base
    img[n1 > 0.55] = mid
    img[n2 > 0.60] = dark
    img[(n3 > 0.66) & (n1 <= 0.55)] = light
    # woven fabric: faint threads every 2 px, and a little grain
    yy, xx = numpy.mgrid[0:size, 0:size]
    weave = 1.0 + 0.035 * ((xx + yy) % 2) - 0.02 * ((xx // 2 + yy // 3) % 2)
    grain = 0.94 + 0.1 * fbm(size, 32, 2, seed + 29)
    img = img * (weave * grain)[:, :, None]
    return numpy.clip(numpy.rint(img * 255), 0, 255).astype(numpy.uint8)


def webbing(colour, seed, size=128):
    """Vest fabric: horizontal stitched webbing rows every 2.5 cm (at 256 px/m
    across a 0.5 m tile) on a slightly mottled base."""
    c = numpy.array(colour)
    yy, xx = numpy.mgrid[0:size, 0:size]
    shade = 0.92 + 0.12 * fbm(size, 8, 2, seed)
    rows = ((yy % 8) < 2).astype(float)
    stitch = (((yy % 8) == 3) & ((xx % 4) < 2)).astype(float)
    img = c[None, None, :] * (shade - 0.18 * rows + 0.08 * stitch)[:, :, None]
    return numpy.clip(numpy.rint(img * 255), 0, 255).astype(numpy.uint8)
