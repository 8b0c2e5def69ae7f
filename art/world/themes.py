# The level themes: each one's palette, its building atlas (one 1024² picture
# of 4x4 tiles, 256 px per storey-sized module = about 85 px/m), its ground and
# road textures and how its buildings are put together.
#   import themes
#   t = themes.THEMES["desert"]
#   atlas = themes.paint_atlas(t)          # HxWx3 float sRGB
#   style = themes.building_style(t)       # kit.Style over the atlas tiles
# Enemies wear saturated red, blue and purple: no theme paints anything in
# those, so a target always stands out of its scenery.
# Sections: tiles · painters · themes · atlas
import numpy as np

import kit
import textures as tx

C = tx.hexc
T = 256          # tile size in pixels
ATLAS = 1024

# ---------------------------------------------------------------- tiles

TILE_AT = {
    'wall': (0, 0), 'window_a': (1, 0), 'window_b': (2, 0), 'window_c': (3, 0),
    'door': (0, 1), 'shop': (1, 1), 'balcony_door': (2, 1), 'trim': (3, 1),
    'base': (0, 2), 'roof': (1, 2), 'awning': (2, 2), 'metal': (3, 2),
    'foliage': (0, 3), 'bark': (1, 3), 'rock': (2, 3), 'wood': (3, 3),
}


def tile_rects():
    r = {k: kit.atlas_tile(c, rw) for k, (c, rw) in TILE_AT.items()}
    r['corner'] = r['trim']
    r['rail'] = r['metal']
    r['gable'] = r['wall']
    bark = r['bark']
    r['bark'] = bark.sub(0, 0, 0.5, 1)      # the tile's left half: bark
    r['cloth'] = bark.sub(0.5, 0, 1, 1)     # right half: sandbag burlap
    return r


# ---------------------------------------------------------------- painters

def glass(w, h, top, bottom, seed):
    _, y = tx.grid(w, h)
    img = tx.mix(tx.fill(w, h, top), tx.fill(w, h, bottom), y)
    x, _ = tx.grid(w, h)
    streak = np.abs(((x + y * 0.6) * 3.0) % 1.0 - 0.5) < 0.09
    img = tx.mix(img, tx.fill(w, h, C("e8f4ff")), streak * 0.28)
    return img


def window(base, th, x0, y0, x1, y1, seed, arch=False, shutters=None, muntins=True, sill=True):
    """Paint a window into a tile image (fractions of the tile)."""
    w = h = T
    X, Y = tx.pixel_coords(w, h)
    px0, py0, px1, py1 = x0 * w, y0 * h, x1 * w, y1 * h
    cx, hw = (px0 + px1) / 2, (px1 - px0) / 2
    d = tx.sd_box(X, Y, cx, (py0 + py1) / 2, hw, (py1 - py0) / 2)
    if arch:
        d = np.minimum(tx.sd_box(X, Y, cx, (py0 + hw + py1) / 2, hw, (py1 - py0 - hw) / 2), tx.sd_circle(X, Y, cx, py0 + hw, hw))
        d = np.where(Y < py0 + hw, np.maximum(d, tx.sd_circle(X, Y, cx, py0 + hw, hw)), d)
    frame_w = 7
    # lintel / surround in trim colour, then a soft shadow around the recess
    surround = tx.sdf_fill(d - frame_w - 5)
    img = tx.mix(base, tx.shade(tx.fill(w, h, th['trim']), 0.95), surround * th.get('surround', 1.0))
    if sill:
        s = tx.sdf_fill(tx.sd_box(X, Y, cx, py1 + 8, hw + 12, 5, 1))
        img = tx.mix(img, tx.fill(w, h, th['trim']) * 1.05, s)
        under = tx.sdf_fill(tx.sd_box(X, Y, cx, py1 + 16, hw + 10, 3, 2), 6)
        img = tx.shade(img, 1 - 0.35 * under)
    frame = tx.sdf_fill(d)
    img = tx.mix(img, tx.fill(w, h, th['frame']), frame)
    inner = d + frame_w
    gl = glass(w, h, th['glass'][0], th['glass'][1], seed)
    img = tx.mix(img, gl, tx.sdf_fill(inner))
    if muntins:
        bar = np.minimum(np.abs(X - cx) - 2.5, np.abs(Y - (py0 + py1) / 2 - 6) - 2.5)
        img = tx.mix(img, tx.fill(w, h, th['frame']), tx.sdf_fill(bar) * tx.sdf_fill(inner))
    # recess shadow from the top-left (the sun's side)
    rec = tx.sdf_fill(inner) * (1 - tx.smoothstep(0, 22, Y - py0 - frame_w)) * 0.45
    img = tx.shade(img, 1 - rec)
    if shutters is not None:
        for sx in (-1, 1):
            scx = cx + sx * (hw + hw * 0.5 + 3)
            sd = tx.sd_box(X, Y, scx, (py0 + py1) / 2, hw * 0.5, (py1 - py0) / 2 + 2, 2)
            slat = 0.85 + 0.15 * (np.floor((Y - py0) / 7) % 2)
            sh = tx.shade(tx.fill(w, h, shutters), slat)
            sh = tx.shade(sh, 1 - 0.3 * (1 - tx.smoothstep(0, 3, -sd)))
            img = tx.mix(img, sh, tx.sdf_fill(sd))
    return img


def door(base, th, seed, x0=0.3, x1=0.7, y0=0.22, arch=False):
    w = h = T
    X, Y = tx.pixel_coords(w, h)
    cx, hw = (x0 + x1) / 2 * w, (x1 - x0) / 2 * w
    top = y0 * h
    d = tx.sd_box(X, Y, cx, (top + h) / 2, hw, (h - top) / 2)
    if arch:
        d = np.where(Y < top + hw, tx.sd_circle(X, Y, cx, top + hw, hw), d)
    img = tx.mix(base, tx.fill(w, h, th['trim']), tx.sdf_fill(d - 12))
    img = tx.mix(img, tx.fill(w, h, th['frame']), tx.sdf_fill(d))
    panel = tx.planks(w, h, 10, th['door'], seed, vertical=True, weathered=0.1)
    inner = tx.sdf_fill(d + 6)
    img = tx.mix(img, panel, inner)
    # panel mouldings and a handle
    for py in (0.42, 0.72):
        pd = tx.sd_box(X, Y, cx, py * h, hw - 16, 0.1 * h, 3)
        img = tx.shade(img, 1 - 0.25 * (tx.sdf_fill(pd + 1) - tx.sdf_fill(pd - 1) != 0) * inner)
    img = tx.mix(img, tx.fill(w, h, C("d9b45a")), tx.sdf_fill(tx.sd_circle(X, Y, cx + hw - 14, 0.64 * h, 4)))
    img = tx.shade(img, 1 - 0.45 * inner * (1 - tx.smoothstep(0, 26, Y - top - 6)))
    # step
    img = tx.mix(img, tx.shade(tx.fill(w, h, th['base']), 1.08), tx.sdf_fill(tx.sd_box(X, Y, cx, h - 5, hw + 14, 6, 1)))
    return img


def shop(base, th, seed):
    w = h = T
    X, Y = tx.pixel_coords(w, h)
    img = base.copy()
    sign = tx.sd_box(X, Y, w / 2, 0.2 * h, w / 2 - 8, 0.08 * h, 3)
    img = tx.mix(img, tx.stripes(w, h, 1, th['awning'][0], th['awning'][0], seed), tx.sdf_fill(sign))
    # a row of blocky "letters" in the sign
    for k in range(5):
        lx = w * (0.22 + 0.14 * k)
        img = tx.mix(img, tx.fill(w, h, C("f4eee0")), tx.sdf_fill(tx.sd_box(X, Y, lx, 0.2 * h, 8, 10, 2)) * (k != 2))
    gd = tx.sd_box(X, Y, w / 2, 0.62 * h, w / 2 - 14, 0.28 * h)
    img = tx.mix(img, tx.fill(w, h, th['frame']), tx.sdf_fill(gd))
    gl = glass(w, h, th['glass'][0], th['glass'][1], seed)
    inner = tx.sdf_fill(gd + 6)
    img = tx.mix(img, gl, inner)
    mull = np.abs(X - w / 2) - 3
    img = tx.mix(img, tx.fill(w, h, th['frame']), tx.sdf_fill(mull) * inner)
    img = tx.shade(img, 1 - 0.4 * inner * (1 - tx.smoothstep(0, 30, Y - 0.34 * h)))
    img = tx.mix(img, tx.shade(tx.fill(w, h, th['base']), 0.9), tx.sdf_fill(tx.sd_box(X, Y, w / 2, h - 12, w / 2 - 14, 12)))
    return img


def balcony_door(base, th, seed):
    w = h = T
    img = window(base, th, 0.3, 0.2, 0.7, 1.02, seed, arch=th.get('arch', False), shutters=th.get('shutter'), sill=False)
    return img


def trim(th, seed):
    w = h = T
    img = tx.plaster(w, h, th['trim'], seed, stains=0.1, cracks=False)
    _, y = tx.grid(w, h)
    return tx.shade(img, 0.92 + 0.1 * (1 - y))


def awning_tile(th, seed):
    w = h = T
    a, b = th['awning']
    img = tx.stripes(w, h, 8, a, b, seed)
    _, y = tx.grid(w, h)
    X, Y = tx.pixel_coords(w, h)
    # scalloped valance in the lowest quarter
    scal = (Y > 0.75 * h) & (((X % 32) - 16) ** 2 + (Y - 0.75 * h) ** 2 * 0.4 > 16 ** 2 * 0.9 + (Y - 0.75 * h) * 9)
    img = tx.shade(img, 1 - 0.12 * y)
    return img


# ---------------------------------------------------------------- themes
# Each theme: colours (hex), the wall painter, the roof painter, ground and
# road painters (512² tiles repeating every 8 m = 64 px/m), the backdrop kind,
# the scenery mix and the building style.

def _desert_wall(seed):
    return tx.plaster(T, T, C("e3c89a"), seed, stains=0.2)


def _city_wall(seed):
    return tx.bricks(T, T, 22, 6, C("9c5a3c"), C("cbbfae"), seed)


def _harbour_wall(seed):
    return tx.planks(T, T, 12, C("4f9c9a"), seed, vertical=False, weathered=0.35)


def _snow_wall(seed):
    return tx.corrugated(T, T, 18, C("8c9a7c"), seed, rust=0.15)


def _jungle_wall(seed):
    return tx.planks(T, T, 9, C("a07246"), seed, vertical=True, weathered=0.25)


def _fantasy_wall(seed):
    img = tx.plaster(T, T, C("efe2c4"), seed, stains=0.15, cracks=False)
    X, Y = tx.pixel_coords(T, T)
    beam = C("5a3a24")
    d = np.minimum(np.minimum(np.abs(X - 6), np.abs(X - T + 6)), np.minimum(np.abs(Y - 6), np.abs(Y - T + 6))) - 7
    d = np.minimum(d, np.abs((X - Y * 0.55) - 40) - 6)
    wood = tx.planks(T, T, 1, beam, seed + 1, vertical=True, weathered=0.1)
    return tx.mix(img, wood, tx.sdf_fill(d, 2))


THEMES = {
    'desert': dict(
        name='desert', wall=_desert_wall,
        trim=C("f3e6cc"), frame=C("7a5232"), glass=(C("3b5d73"), C("1d2d3a")), shutter=C("3f9a86"),
        door=C("3f8a7a"), base=C("c7a777"), awning=(C("e9e1cf"), C("d98a3a")), metal=C("9aa0a0"),
        foliage=C("5f8f3a"), bark=C("8a6a45"), rock=C("c9956a"), wood=C("9a7048"),
        roof=lambda s: tx.concrete(T, T, C("d7c39c"), s, panels=2), arch=True,
        ground=lambda s: tx.sand(512, 512, C("e2c48e"), s, ripples=14),
        road=lambda s: tx.dirt(512, 512, C("c9a577"), s, pebbles=0.6),
        backdrop='dunes', backdrop_colour=(C("e7c790"), C("f2dcb4")),
        scatter=('palm', 'rock', 'rock', 'sandbags', 'barrel', 'crate', 'fence'), trees='palm',
        style=dict(roof='flat', balcony=0.25, awning=0.45, corner=0.0, roof_props=('tank', 'tank', 'vent', 'hut', 'antenna')),
    ),
    'city': dict(
        name='city', wall=_city_wall,
        trim=C("d9d2c2"), frame=C("e8e4da"), glass=(C("6f90a8"), C("26394a")), shutter=None,
        door=C("3d5a3a"), base=C("8d8a82"), awning=(C("2f7d4f"), C("e8e2d0")), metal=C("7c8186"),
        foliage=C("4f8a36"), bark=C("6a5038"), rock=C("9a9890"), wood=C("7a5a3a"),
        roof=lambda s: tx.concrete(T, T, C("8f8d88"), s, panels=1),
        ground=lambda s: tx.stone_blocks(512, 512, 8, 4, C("aaa69a"), s),
        road=lambda s: tx.asphalt(512, 512, C("55585c"), s),
        backdrop='skyline', backdrop_colour=(C("8fa0b2"), C("b7c4d2")),
        scatter=('tree', 'barrel', 'crate', 'sandbags', 'fence', 'lamp'), trees='tree',
        style=dict(roof='flat', balcony=0.3, awning=0.35, corner=0.35, roof_props=('vent', 'vent', 'antenna', 'hut', 'tank')),
    ),
    'harbour': dict(
        name='harbour', wall=_harbour_wall,
        trim=C("f1ece0"), frame=C("f4f1ea"), glass=(C("5c7f96"), C("1f3344")), shutter=C("e0b43c"),
        door=C("d9a33c"), base=C("7e7a70"), awning=(C("f0e8d8"), C("2f8f8a")), metal=C("8a9094"),
        foliage=C("5a8a40"), bark=C("6f5a44"), rock=C("8a8a82"), wood=C("8a6a4a"),
        roof=lambda s: tx.corrugated(T, T, 14, C("b8553a"), s, rust=0.35, vertical=True),
        ground=lambda s: tx.concrete(512, 512, C("9c9a92"), s, panels=2),
        road=lambda s: tx.planks(512, 512, 16, C("8a6a48"), s, vertical=True, weathered=0.45),
        backdrop='sea', backdrop_colour=(C("6f8f9e"), C("a9c0c8")),
        scatter=('crate', 'barrel', 'container', 'bollard', 'fence', 'rock'), trees='tree',
        style=dict(roof='pitched', balcony=0.15, awning=0.2, corner=0.25, pitch=0.32, roof_props=('chimney',)),
    ),
    'snow': dict(
        name='snow', wall=_snow_wall,
        trim=C("e8ebe6"), frame=C("3a3f3a"), glass=(C("8aa8c0"), C("2a3c50")), shutter=None,
        door=C("6a6e5e"), base=C("8c8c86"), awning=(C("e8e8e0"), C("a0a89a")), metal=C("9aa2a6"),
        foliage=C("3e6a4a"), bark=C("5a4636"), rock=C("7f8288"), wood=C("7a6048"),
        roof=lambda s: tx.snow(T, T, C("eef3f8"), s),
        ground=lambda s: tx.snow(512, 512, C("e9eef4"), s),
        road=lambda s: tx.dirt(512, 512, C("b9b6ae"), s, pebbles=0.3),
        backdrop='mountains', backdrop_colour=(C("9aa6b8"), C("e6ecf2")),
        scatter=('pine', 'pine', 'rock', 'sandbags', 'barrel', 'crate', 'fence'), trees='pine',
        style=dict(roof='pitched', balcony=0.0, awning=0.0, corner=0.3, pitch=0.3, roof_props=('chimney',)),
    ),
    'jungle': dict(
        name='jungle', wall=_jungle_wall,
        trim=C("c9a876"), frame=C("5a4128"), glass=(C("2e3a2a"), C("141a12")), shutter=C("7a5a34"),
        door=C("6a4a2a"), base=C("7a6a54"), awning=(C("7c8a4a"), C("b9a86a")), metal=C("7a7a6a"),
        foliage=C("3f8a2e"), bark=C("6a4e30"), rock=C("7a7a68"), wood=C("8a6a40"),
        roof=lambda s: tx.shingles(T, T, 10, 5, C("b59a58"), s),
        ground=lambda s: tx.grass(512, 512, C("6a9a3a"), s), patch=(1.25, 1.1, 0.7),
        road=lambda s: tx.dirt(512, 512, C("8a6a44"), s, pebbles=0.4),
        backdrop='hills', backdrop_colour=(C("4f7a4a"), C("9ab89a")),
        scatter=('palm', 'tree', 'bush', 'rock', 'sandbags', 'crate', 'barrel'), trees='tree',
        style=dict(roof='pitched', balcony=0.1, awning=0.15, corner=0.22, pitch=0.45, roof_props=('chimney',)),
    ),
    'fantasy': dict(
        name='fantasy', wall=_fantasy_wall,
        trim=C("dccfb0"), frame=C("4a3020"), glass=(C("d8c070"), C("8a6a30")), shutter=C("4a7a5a"),
        door=C("7a4a2a"), base=C("8f8a80"), awning=(C("e8dcb8"), C("c9882e")), metal=C("6a6a66"),
        foliage=C("6aa040"), bark=C("6a4a2e"), rock=C("9a968a"), wood=C("7a5232"),
        roof=lambda s: tx.roof_tiles(T, T, 9, 6, C("3e6a6e"), s), arch=True, surround=0.0,
        ground=lambda s: tx.grass(512, 512, C("74a845"), s), patch=(1.2, 1.1, 0.75),
        road=lambda s: tx.cobbles(512, 512, 14, C("a09a8c"), s),
        backdrop='hills', backdrop_colour=(C("5e8a6a"), C("b4c8b8")),
        scatter=('tree', 'tree', 'bush', 'rock', 'fence', 'barrel', 'crate'), trees='tree',
        style=dict(roof='pitched', balcony=0.2, awning=0.2, corner=0.3, pitch=0.55, roof_props=('chimney',)),
    ),
}


def theme_of(number):
    """Which theme dresses level `number`: five military themes over the
    fifteen levels, three each, and the fantasy village over the six fantasy
    levels."""
    if number >= 16:
        return 'fantasy'
    return ('desert', 'city', 'harbour', 'snow', 'jungle')[(number - 1) // 3]


def building_style(th):
    return kit.Style(tile_rects(), **th['style'])


# ---------------------------------------------------------------- atlas

def paint_atlas(th, seed=1):
    atlas = np.zeros((ATLAS, ATLAS, 3))
    wall = th['wall']
    s = seed * 97
    arch = th.get('arch', False)
    tiles = {
        'wall': tx.bottom_ao(wall(s), 0.1, 0.15),
        'window_a': window(wall(s + 1), th, 0.3, 0.3, 0.7, 0.72, s, arch=arch, shutters=th['shutter']),
        'window_b': window(wall(s + 2), th, 0.3, 0.26, 0.7, 0.7, s + 1, arch=arch, shutters=th['shutter']),
        'window_c': window(wall(s + 3), th, 0.22, 0.3, 0.78, 0.66, s + 2, arch=False, shutters=None),
        'door': door(wall(s + 4), th, s, arch=arch),
        'shop': shop(wall(s + 5), th, s),
        'balcony_door': balcony_door(wall(s + 6), th, s),
        'trim': trim(th, s),
        'base': tx.stone_blocks(T, T, 4, 3, th['base'], s),
        'roof': th['roof'](s),
        'awning': awning_tile(th, s),
        'metal': tx.painted_metal(T, T, th['metal'], s, wear=0.2),
        'foliage': tx.foliage(T, T, th['foliage'], s),
        'bark': np.concatenate([tx.bark(T, T, th['bark'], s)[:, :T // 2],
                                tx.edge_darken(tx.planks(T // 2, T, 1, th.get('cloth', C("b8a37a")), s, vertical=True, weathered=0.0), 0.1, 0.3)], axis=1),
        'rock': tx.shade(tx.concrete(T, T, th['rock'], s, panels=1), 0.95 + 0.1 * tx.fbm(T, T, 3, s, 3)),
        'wood': tx.planks(T, T, 6, th['wood'], s, vertical=False),
    }
    for name, (c, r) in TILE_AT.items():
        img = tiles[name]
        atlas[r * T:(r + 1) * T, c * T:(c + 1) * T] = img
    return tx.posterize(atlas, 48)
