#!/usr/bin/env python3
"""Writes the project's own resource data into data/: a resource list, a few
PNG images, a hit mask and a two-layer bitmap font (fill and outline) with its
description. Standard library only: PNGs are made with zlib and struct.

    python3 tools/gen-resource-data.py [DATA_FOLDER]
"""
import math
import os
import struct
import sys
import zlib

import art
import art_screens
import emergency_art
import emergency_day9_art
import emergency_minigame_art
import physio_art
import ward_art

# A 5 x 7 pixel font: each glyph is seven rows of five columns.
GLYPHS = {
    'A': ".###.|#...#|#...#|#####|#...#|#...#|#...#",
    'B': "####.|#...#|#...#|####.|#...#|#...#|####.",
    'C': ".###.|#...#|#....|#....|#....|#...#|.###.",
    'D': "####.|#...#|#...#|#...#|#...#|#...#|####.",
    'E': "#####|#....|#....|####.|#....|#....|#####",
    'F': "#####|#....|#....|####.|#....|#....|#....",
    'G': ".###.|#...#|#....|#.###|#...#|#...#|.####",
    'H': "#...#|#...#|#...#|#####|#...#|#...#|#...#",
    'I': ".###.|..#..|..#..|..#..|..#..|..#..|.###.",
    'J': "..###|...#.|...#.|...#.|...#.|#..#.|.##..",
    'K': "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#",
    'L': "#....|#....|#....|#....|#....|#....|#####",
    'M': "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#",
    'N': "#...#|##..#|#.#.#|#..##|#...#|#...#|#...#",
    'O': ".###.|#...#|#...#|#...#|#...#|#...#|.###.",
    'P': "####.|#...#|#...#|####.|#....|#....|#....",
    'Q': ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#",
    'R': "####.|#...#|#...#|####.|#.#..|#..#.|#...#",
    'S': ".####|#....|#....|.###.|....#|....#|####.",
    'T': "#####|..#..|..#..|..#..|..#..|..#..|..#..",
    'U': "#...#|#...#|#...#|#...#|#...#|#...#|.###.",
    'V': "#...#|#...#|#...#|#...#|#...#|.#.#.|..#..",
    'W': "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#.",
    'X': "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#",
    'Y': "#...#|#...#|.#.#.|..#..|..#..|..#..|..#..",
    'Z': "#####|....#|...#.|..#..|.#...|#....|#####",
    '0': ".###.|#...#|#..##|#.#.#|##..#|#...#|.###.",
    '1': "..#..|.##..|..#..|..#..|..#..|..#..|.###.",
    '2': ".###.|#...#|....#|...#.|..#..|.#...|#####",
    '3': "####.|....#|....#|.###.|....#|....#|####.",
    '4': "...#.|..##.|.#.#.|#..#.|#####|...#.|...#.",
    '5': "#####|#....|####.|....#|....#|#...#|.###.",
    '6': ".###.|#....|#....|####.|#...#|#...#|.###.",
    '7': "#####|....#|...#.|..#..|.#...|.#...|.#...",
    '8': ".###.|#...#|#...#|.###.|#...#|#...#|.###.",
    '9': ".###.|#...#|#...#|.####|....#|....#|.###.",
    '.': ".....|.....|.....|.....|.....|.##..|.##..",
    ',': ".....|.....|.....|.....|.##..|..#..|.#...",
    '!': "..#..|..#..|..#..|..#..|..#..|.....|..#..",
    '?': ".###.|#...#|....#|...#.|..#..|.....|..#..",
    ':': ".....|.##..|.##..|.....|.##..|.##..|.....",
    '-': ".....|.....|.....|#####|.....|.....|.....",
    "'": "..#..|..#..|.#...|.....|.....|.....|.....",
    '"': ".#.#.|.#.#.|.....|.....|.....|.....|.....",
}
# The pixel font's glyphs: small letters are drawn as capitals, so that a
# name typed in either reads.
PIXEL_GLYPHS = dict(GLYPHS, **{c.lower(): GLYPHS[c] for c in 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'})
SCALE = 2           # every font pixel is SCALE x SCALE image pixels
COLS = 8            # glyphs per row of the font images
CELL_W, CELL_H = 5 * SCALE, 7 * SCALE
OUTLINE = 2         # padding of the outline layer


def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, argb_rows):
    """An 8-bit RGBA PNG from rows of (a, r, g, b) tuples."""
    raw = bytearray()
    for row in argb_rows:
        raw.append(0)
        for a, r, g, b in row:
            raw += bytes((r, g, b, a))

    return (b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            png_chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + png_chunk(b'IEND', b''))


def png_indexed(width, height, argb_rows):
    """The same picture as a palette PNG where it has at most 256 colours (an
    entry for each colour in the order they first come, at the fewest bits
    an index that hold them), else as png() writes it. The loader turns
    indices into pixels through a table, so a large picture of a few
    colours decodes at a fraction of the cost of its RGBA form."""
    entries = {}
    for row in argb_rows:
        for colour in row:
            if colour not in entries:
                entries[colour] = len(entries)
                if len(entries) > 256:
                    return png(width, height, argb_rows)
    depth = next(d for d in (1, 2, 4, 8) if len(entries) <= 1 << d)
    per_byte = 8 // depth
    raw = bytearray()
    for row in argb_rows:
        raw.append(0)
        indices = [entries[colour] for colour in row] + [0] * (-width % per_byte)
        for i in range(0, len(indices), per_byte):
            byte = 0
            for index in indices[i:i + per_byte]:
                byte = (byte << depth) | index
            raw.append(byte)
    colours = list(entries)
    alphas = [a for a, _, _, _ in colours]
    while alphas and alphas[-1] == 255:
        alphas.pop()
    return (b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, depth, 3, 0, 0, 0)) +
            png_chunk(b'PLTE', bytes(c for _, r, g, b in colours for c in (r, g, b))) +
            (png_chunk(b'tRNS', bytes(alphas)) if alphas else b'') +
            png_chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + png_chunk(b'IEND', b''))


def glyph_pixels(ch, glyphs=None):
    rows = (glyphs or GLYPHS)[ch].split('|')
    return {(x, y) for y, row in enumerate(rows) for x, c in enumerate(row) if c == '#'}


def font_image(chars, padding, colour, grow, scale=SCALE, glyphs=None):
    """A layer image of glyphs (5 x 7, each font pixel scale x scale): cell
    (ix, iy) starts at (ix * (w + 2p), iy * (h + 2p))."""
    rows_needed = (len(chars) + COLS - 1) // COLS
    cw, ch = 5 * scale + 2 * padding, 7 * scale + 2 * padding
    width, height = COLS * cw, rows_needed * ch
    img = [[(0, 0, 0, 0)] * width for _ in range(height)]
    for i, c in enumerate(chars):
        ox, oy = (i % COLS) * cw + padding, (i // COLS) * ch + padding
        for (px, py) in glyph_pixels(c, glyphs):
            for sy in range(scale):
                for sx in range(scale):
                    x, y = ox + px * scale + sx, oy + py * scale + sy
                    for dy in range(-grow, grow + 1):
                        for dx in range(-grow, grow + 1):
                            img[y + dy][x + dx] = colour
    return png(width, height, img)


def lua_string(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def font_description(chars):
    lines = ['-- The pixel font of the project data (written by tools/gen-resource-data.py).', 'return {',
             '    size = %d,' % CELL_H, '    lineheight = %d,' % (CELL_H + 6), '    baseline = %d,' % CELL_H,
             '    spacewidth = %d,' % (4 * SCALE), '    charspacing = %d,' % SCALE,
             '    image = { file = "pixel_fill.png" },',
             '    layers = {',
             '        { file = "pixel_fill.png", padding = 0 },',
             '        { file = "pixel_outline.png", padding = %d, color = { r = 0.1, g = 0.15, b = 0.4 } },' % OUTLINE,
             '    },', '    chars = {']
    for i, c in enumerate(chars):
        ix, iy = i % COLS, i // COLS
        lines.append('        { c = %d, ix = %d, iy = %d, sx = %d, sy = %d, sw = %d, sh = %d, bx = 0, by = 0, width = %d },'
                     % (ord(c), ix, iy, ix * CELL_W, iy * CELL_H, CELL_W, CELL_H, CELL_W))
    lines += ['    },', '    kerning = {', '        { width = -%d, chars = "AV,AT,LT,#0054;A" },' % SCALE,
              '    },', '}', '']
    return '\n'.join(lines)


def logo():
    """A 96 x 96 badge: a radial gradient disc on a transparent ground."""
    size = 96
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = x - 47.5, y - 47.5
            d2 = dx * dx + dy * dy
            if d2 > 46 * 46:
                row.append((0, 0, 0, 0))
            else:
                t = d2 / (46 * 46)
                row.append((255, int(240 - 120 * t), int(90 + 60 * (x / size)), int(60 + 160 * (y / size))))
        rows.append(row)
    return png(size, size, rows)


def tiles():
    """A 2 x 2 grid of 32 x 32 frames in four colours with a light border."""
    colours = [(255, 200, 60, 60), (255, 60, 170, 80), (255, 60, 110, 210), (255, 230, 200, 60)]
    rows = []
    for y in range(64):
        row = []
        for x in range(64):
            border = x % 32 in (0, 31) or y % 32 in (0, 31)
            row.append((255, 250, 250, 250) if border else colours[(y // 32) * 2 + x // 32])
        rows.append(row)
    return png(64, 64, rows)


# The frames of the figure's walk: one colour each, the right half white, so
# that a flipped frame shows the white half on the left.
WALK_COLOURS = [(255, 200, 60, 60), (255, 60, 170, 80), (255, 60, 110, 210), (255, 230, 200, 60)]


def strip(colours, size=64):
    """One frame of size x size for each colour, side by side."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size * len(colours)):
            row.append((255, 250, 250, 250) if x % size >= size // 2 else colours[x // size])
        rows.append(row)
    return png(size * len(colours), size, rows)


CLOCK_SIZE = 128
CLOCK_COLOUR = (255, 230, 200, 60)


def clock():
    """A threshold clock: a round face of one colour, and its grey mask that grows
    clockwise from 12 o'clock (1 at the top, 253 just before it again, so
    that neither end needs the sprite's black or white flag)."""
    size = CLOCK_SIZE
    r2 = (size / 2 - 2) ** 2
    face = png(size, size, [[CLOCK_COLOUR if (x + 0.5 - size / 2) ** 2 + (y + 0.5 - size / 2) ** 2 <= r2
                             else (0, 0, 0, 0) for x in range(size)] for y in range(size)])
    return face, png(size, size, sweep_mask_rows(size))


# The branding images of the splash (laid out for a screen 2048 units wide,
# shown centred on black) and their subtitles: a coloured panel with a light
# border, a shape in its left part and a line of text along its bottom; the
# middle of each panel stays its plain colour.
BRANDING = [
    # file, panel colour, shape, shape colour, text
    ('branding1', (255, 40, 70, 160), 'disc', (255, 250, 160, 40), 'KESH ENGINE'),
    ('branding2', (255, 30, 140, 70), 'triangle', (255, 240, 240, 240), 'CORVENPAL'),
    ('branding3', (255, 120, 50, 150), 'diamond', (255, 250, 210, 60), 'PRESENTS'),
    ('branding4', (255, 20, 130, 140), 'cross', (255, 230, 40, 40), 'KESH HOSPITAL'),
    ('original_story', (255, 170, 90, 30), 'book', (255, 250, 240, 210), 'AN ORIGINAL STORY'),
]
# Subtitles, anchored at the bottom right of the screen.
BRANDING_SUBTITLES = {
    'branding4': 'A GAME MADE WITH KESH',
    'original_story': 'EVERY SHIFT TELLS A STORY',
}
BRANDING_SIZE = (1024, 512)


def text_pixels(text, scale):
    """The pixels of a line of text in the 5 x 7 font, each font pixel
    scale x scale, with one font pixel between glyphs; and its width."""
    pixels = set()
    x = 0
    for c in text:
        if c != ' ':
            for (px, py) in glyph_pixels(c):
                for sy in range(scale):
                    for sx in range(scale):
                        pixels.add((x + px * scale + sx, py * scale + sy))
        x += 6 * scale
    return pixels, x - scale


def branding_shape(kind, x, y, cx, cy, r):
    """Whether (x, y) lies in the shape of that kind, centred on (cx, cy)."""
    dx, dy = x - cx, y - cy
    if kind == 'disc':
        return dx * dx + dy * dy <= r * r
    if kind == 'triangle':
        return -r <= dy <= r and abs(dx) <= (dy + r) / 2
    if kind == 'diamond':
        return abs(dx) + abs(dy) <= r
    if kind == 'cross':
        return (abs(dx) <= r // 3 and abs(dy) <= r) or (abs(dy) <= r // 3 and abs(dx) <= r)
    # A book: two pages with a spine between them.
    return abs(dy) <= r * 3 // 4 and abs(dx) <= r and abs(dx) > r // 12


def branding_image(panel, shape, shape_colour, text):
    width, height = BRANDING_SIZE
    border = 12
    light = (255, 245, 245, 235)
    glyphs, text_width = text_pixels(text, 8)
    tx, ty = (width - text_width) // 2, height - 56 - 7 * 8 // 2 - 20
    cx, cy, r = width // 5, height // 2 - 40, 110
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if x < border or y < border or x >= width - border or y >= height - border:
                row.append(light)
            elif (x - tx, y - ty) in glyphs:
                row.append(light)
            elif branding_shape(shape, x, y, cx, cy, r):
                row.append(shape_colour)
            else:
                row.append(panel)
        rows.append(row)
    return png_indexed(width, height, rows)


def branding_subtitle(text):
    """White text with a dark outline on a clear ground."""
    glyphs, text_width = text_pixels(text, 5)
    pad = 24
    width, height = text_width + 2 * pad, 7 * 5 + 2 * pad
    outline = {(x + dx, y + dy) for (x, y) in glyphs for dx in (-3, 0, 3) for dy in (-3, 0, 3)}
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            p = (x - pad, y - pad)
            if p in glyphs:
                row.append((255, 255, 255, 255))
            elif p in outline:
                row.append((255, 20, 20, 30))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return png_indexed(width, height, rows)


def branding_files():
    files = {}
    for name, panel, shape, shape_colour, text in BRANDING:
        files['branding/%s.png' % name] = branding_image(panel, shape, shape_colour, text)
        if name in BRANDING_SUBTITLES:
            files['branding/%s_sub.png' % name] = branding_subtitle(BRANDING_SUBTITLES[name])
    return files
# The swipe carousel's demo: three cards of one colour each, the two arrows,
# a divider and the page dots (normal, active, not selectable).
CARD_COLOURS = [(255, 200, 60, 60), (255, 60, 170, 80), (255, 60, 110, 210)]
ARROW_COLOUR = (255, 230, 200, 60)


def solid(width, height, colour):
    return [[colour] * width for _ in range(height)]


def solid_png(width, height, colour):
    """A PNG of one colour."""
    return png(width, height, solid(width, height, colour))


def shape_rows(width, height, colour_at):
    """Rows of colour_at(x, y) for every pixel (transparent where it gives
    None)."""
    return [[colour_at(x, y) or (0, 0, 0, 0) for x in range(width)] for y in range(height)]


def arrow(pointing_left, size=48):
    """A triangle pointing left or right on a transparent square."""
    def at(x, y):
        reach = size - 1 - x if pointing_left else x
        return ARROW_COLOUR if reach <= 2 * min(y, size - 1 - y) else None
    return png(size, size, shape_rows(size, size, at))


def swipe_images():
    """The files of the carousel demo, by their paths in the data folder."""
    card_w, card_h = 400, 200
    card_rows = [[c for c in CARD_COLOURS for _ in range(card_w)] for _ in range(card_h)]
    dot_colours = [(255, 150, 150, 150), (255, 250, 250, 250), (255, 60, 60, 60)]
    dot_rows = [[c for c in dot_colours for _ in range(16)] for _ in range(16)]
    return {
        'images/swipe_cards.png': png(card_w * len(CARD_COLOURS), card_h, card_rows),
        'images/swipe_left.png': arrow(True),
        'images/swipe_right.png': arrow(False),
        'images/swipe_divider.png': solid_png(8, card_h, (255, 240, 240, 240)),
        'images/swipe_dots.png': png(16 * len(dot_colours), 16, dot_rows),
    }


def shade(colour, factor):
    a, r, g, b = colour
    return (a, min(255, int(r * factor)), min(255, int(g * factor)), min(255, int(b * factor)))


def disc(size, colour):
    """A filled circle on a transparent square."""
    c = (size - 1) / 2
    return shape_rows(size, size, lambda x, y: colour if (x - c) ** 2 + (y - c) ** 2 <= c * c else None)


def canvas_png(canvas):
    """A PNG of a canvas of tools/art.py."""
    return png(canvas.width, canvas.height, canvas.rows)


# The map's corner buttons (normal, highlight, pressed and disabled frames),
# each a plaque with what it leads to (tools/art_screens.py), and their
# count's badge.
def map_images():
    """The map's own images (script/map.lua), by their paths in the data folder."""
    files = {}
    for name in art_screens.CORNER_PLAQUES:
        files['images/map_%s.png' % name] = canvas_png(art_screens.corner_button(name))
    badge = art.Canvas(32, 32)
    art_screens.map_badge(badge)
    files['images/map_badge.png'] = canvas_png(badge)
    return files


# The map's days (game/app/day_sprite.*): for each kind its look unlocked and
# locked (two frames: normal and checked), its star (dim, then earned) and its
# glow; the story day's challenge and mouse icons, the story buttons, and the
# background of the episode pages for the rooms "clinic" and "ward" (the
# days, their icons and the pages drawn by tools/art_screens.py).
LOCKED_DAY = (255, 120, 120, 128)
# A day's stars (dim, then earned): five-pointed, as the shift's bar draws
# them, with a dark rim.
MAP_STAR = 56
MAP_STAR_RIM = (255, 70, 60, 40)


def rimmed_star(size, colour):
    """A five-pointed star of the colour inside a rim three pixels wide."""
    rows = star_rows(size, MAP_STAR_RIM)
    inner = star_rows(size - 6, colour)
    for y, row in enumerate(inner):
        for x, pixel in enumerate(row):
            if pixel[0]:
                rows[y + 3][x + 3] = pixel
    return rows


def shape_frames(size, frames):
    """Frames side by side; each a list of (kind, colour, radius) layers drawn
    in order, centred."""
    c = (size - 1) / 2
    rows = []
    for y in range(size):
        row = []
        for layers in frames:
            for x in range(size):
                pixel = (0, 0, 0, 0)
                for kind, colour, radius in layers:
                    if branding_shape(kind, x, y, c, c, radius):
                        pixel = colour
                row.extend([pixel])
        rows.append(row)
    return png(size * len(frames), size, rows)


def map_day_images():
    """The files of the map's days, by their paths in the data folder."""
    files = {'images/map_days/%s.png' % name: canvas_png(canvas)
             for name, canvas in art_screens.map_day_canvases().items()}
    for star in ('day-star', 'challenge-day-star', 'ilvara-day-star'):
        files['images/map_days/%s.png' % star] = frames_side_by_side(
            MAP_STAR, MAP_STAR, [rimmed_star(MAP_STAR, (255, 150, 150, 150)), rimmed_star(MAP_STAR, (255, 255, 205, 40))])
    for glow in ('challenge-day-glow', 'ilvara-day-glow'):
        files['images/map_days/%s.png' % glow] = files['images/map_days/day-glow.png']
    files['images/map_days/story.png'] = shape_frames(96, [[('book', (255, 230, 200, 120), 40)]])
    files['images/map_days/story-locked.png'] = shape_frames(96, [[('book', LOCKED_DAY, 40)]])
    for room in ('clinic', 'ward', 'physio'):
        page = art_screens.map_page(room)
        files['images/map_days/%s_map.png' % room] = png_indexed(page.width, page.height, page.rows)
    # The emergency department's pages (episodes 5 and 6).
    for room in ('emergency', 'emergency2'):
        page = art_screens.map_page(room)
        files['images/map_days/%s_map.png' % room] = png_indexed(page.width, page.height, page.rows)
    return files


def map_day_resources():
    """The resource list's lines of the map's days."""
    lines = ['    -- The map\'s days and the episode pages\' background (game/app/episode_sprite.*).']
    names = ['day', 'day-locked', 'challenge-day', 'challenge-day-locked', 'ilvara-day', 'ilvara-day-locked']
    for name in names:
        lines.append('    ["images/map_days/%s.png"] = { class = "Image", id = "%s", cols = 2, rows = 1, '
                     'sections = "map_scene" },' % (name, name))
    for name in ('day-star', 'challenge-day-star', 'ilvara-day-star'):
        lines.append('    ["images/map_days/%s.png"] = { class = "Image", id = "%s", cols = 2, rows = 1, '
                     'sections = "map_scene" },' % (name, name))
    for name in ('day-glow', 'challenge-day-glow', 'ilvara-day-glow', 'day-challenge', 'day-mouse', 'story',
                 'story-locked'):
        lines.append('    ["images/map_days/%s.png"] = { class = "Image", id = "%s", sections = "map_scene" },'
                     % (name, name))
    lines.append('    ["images/map_days/ward_map.png"] = { class = "Image", id = "background", sections = "ward_map" },')
    lines.append('    ["images/map_days/clinic_map.png"] = { class = "Image", id = "background", sections = "clinic_map" },')
    lines.append('    ["images/map_days/physio_map.png"] = { class = "Image", id = "background", sections = "physio_map" },')
    # The emergency department's pages (episodes 5 and 6).
    for room in ('emergency', 'emergency2'):
        lines.append('    ["images/map_days/%s_map.png"] = { class = "Image", id = "background", sections = "%s_map" },'
                     % (room, room))
    # The challenge days' numbers: the pixel font under the name they ask for
    # (the story days' "corbel" is the floaters' font).
    for font in ('corbel_small',):
        lines.append('    %s = { class = "Font", id = "%s", file = "fonts/pixel.lua", sections = "default" },'
                     % (font, font))
    return '\n'.join(lines) + '\n'


def with_resource_lines(resource_list, lines):
    """The resource list's text with the lines added before its last brace."""
    end = resource_list.rindex(b'}')
    return resource_list[:end] + lines.encode() + resource_list[end:]


# --- the score floaters' font and heart, the speech balloons' pieces ---------
FLOATER_GLYPHS = {
    '+': ".....|..#..|..#..|#####|..#..|..#..|.....",
    '%': "##...|##..#|...#.|..#..|.#...|#..##|...##",
    'x': ".....|.....|#...#|.#.#.|..#..|.#.#.|#...#",
    '(': "...#.|..#..|.#...|.#...|.#...|..#..|...#.",
    ')': ".#...|..#..|...#.|...#.|...#.|..#..|.#...",
}
FLOATER_SCALE = 3
BALLOON_SLICES = ['topleft', 'top', 'topright', 'left', 'middle', 'right', 'bottomleft', 'bottom', 'bottomright']
BALLOON_TIPS = {'pointer_small': (24, 12), 'pointer_medium': (32, 24), 'pointer_large': (40, 40), 'bubble': (32, 24)}
BALLOON_SLICE = 16
BALLOON_BORDER = 2
BALLOON_LIST = ''.join(
    '    ["images/balloon_%s.png"] = { class = "Image", id = "balloon_%s", sections = "game" },\n' % (n, n)
    for n in BALLOON_SLICES + sorted(BALLOON_TIPS))


HEART_CORE, HEART_RIM = (255, 220, 40, 70), (255, 120, 10, 30)


def heart_rows(size, core, edge):
    """A heart shape with a darker rim on a transparent square."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = (x + 0.5 - size / 2) / (size * 0.42), (size / 2 - y - 0.5) / (size * 0.42) + 0.15
            inside = (u * u + v * v - 1) ** 3 - u * u * v ** 3
            row.append(core if inside <= -0.02 else edge if inside <= 0 else (0, 0, 0, 0))
        rows.append(row)
    return rows


FLOATER_OUTLINE = 2


def floater_files():
    """The floaters' font "corbel" (a white layer that the floaters tint,
    over a dark outline layer that keeps them readable on any ground), the
    heart that flies to the score bar, and the balloon slices and tips."""
    glyphs = dict(GLYPHS, **FLOATER_GLYPHS)
    chars = sorted(glyphs)
    cw, ch = 5 * FLOATER_SCALE, 7 * FLOATER_SCALE
    desc = ['-- The score floaters\' font (written by tools/gen-resource-data.py).', 'return {',
            '    size = %d,' % ch, '    lineheight = %d,' % (ch + 6), '    baseline = %d,' % ch,
            '    spacewidth = %d,' % (4 * FLOATER_SCALE), '    charspacing = %d,' % FLOATER_SCALE,
            '    image = { file = "corbel.png" },',
            '    layers = {',
            '        { file = "corbel.png", padding = 0 },',
            '        { file = "corbel_outline.png", padding = %d, color = { r = 0.12, g = 0.12, b = 0.2 } },'
            % FLOATER_OUTLINE,
            '    },', '    chars = {']
    for i, c in enumerate(chars):
        ix, iy = i % COLS, i // COLS
        desc.append('        { c = %d, ix = %d, iy = %d, sx = %d, sy = %d, sw = %d, sh = %d, bx = 0, by = 0, width = %d },'
                    % (ord(c), ix, iy, ix * cw, iy * ch, cw, ch, cw))
    desc += ['    },', '}', '']

    size = 32
    heart = heart_rows(size, HEART_CORE, HEART_RIM)

    white = (255, 255, 255, 255)
    files = {'fonts/corbel.png': font_image(chars, 0, white, 0, FLOATER_SCALE, glyphs),
             'fonts/corbel_outline.png': font_image(chars, FLOATER_OUTLINE, white, FLOATER_OUTLINE, FLOATER_SCALE,
                                                    glyphs),
             'fonts/corbel.lua': '\n'.join(desc).encode(),
             'images/heart_floater.png': png(size, size, heart)}
    files.update(balloon_pieces((255, 255, 255, 255), '', BALLOON_SLICES + list(BALLOON_TIPS)))
    return files


def balloon_pieces(white, suffix, names):
    """The named balloon slices and tips ("balloon_" + name + suffix): the
    body in the colour white inside the ink border."""
    files = {}
    ink, clear = (255, 40, 40, 60), (0, 0, 0, 0)
    n, b = BALLOON_SLICE, BALLOON_BORDER
    for name in [m for m in BALLOON_SLICES if m in names]:
        top, bottom, left, right = 'top' in name, 'bottom' in name, 'left' in name, 'right' in name
        corner = (left or right) and (top or bottom)
        rows = []
        for y in range(n):
            row = []
            for x in range(n):
                if corner:
                    # A quarter disc of radius n around the inner corner.
                    dx, dy = (n - 1 - x if left else x), (n - 1 - y if top else y)
                    dist = (dx * dx + dy * dy) ** 0.5
                    row.append(clear if dist > n - 0.5 else ink if dist > n - 0.5 - b else white)
                else:
                    edge = (top and y < b) or (bottom and y >= n - b) or (left and x < b) or (right and x >= n - b)
                    row.append(ink if edge else white)
            rows.append(row)
        files['images/balloon_%s%s.png' % (name, suffix)] = png(n, n, rows)
    for name, (w, h) in [(m, BALLOON_TIPS[m]) for m in BALLOON_TIPS if m in names]:
        # The tip's top n rows lie over the bottom edge: the body's white
        # runs on into the tip.
        rows = []
        for y in range(n + h):
            row = []
            for x in range(w):
                if y < n - b:
                    row.append(white)
                elif name == 'bubble':
                    cx, cy, r = (w / 2, n + h * 0.3, h * 0.25) if y < n + h * 0.6 else (w / 2 + 4, n + h * 0.8, h * 0.15)
                    d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
                    row.append(ink if y < n else clear if d > r else ink if d > r - b else white)
                else:
                    half = (w / 2) * (1 - (y - (n - b)) / float(h + b))
                    d = abs(x + 0.5 - w / 2)
                    row.append(clear if d > half else ink if d > half - b else white)
            rows.append(row)
        files['images/balloon_%s%s.png' % (name, suffix)] = png(w, n + h, rows)
    return files


# The ward's colours: the bed in its two variations, the lamp off and on,
# the monitor's four frames and the glow over them.
WARD_BED = (255, 230, 230, 240)
WARD_BED_BLUE = (255, 70, 110, 220)
WARD_LAMP_OFF = (255, 110, 100, 40)
WARD_LAMP_ON = (255, 255, 230, 60)
WARD_MONITOR_FRAMES = [(255, 20, 40, 120), (255, 20, 120, 40), (255, 120, 20, 120), (255, 120, 120, 20)]
WARD_GLOW = (255, 250, 40, 40)
# The medicine cabinet and its drawer (one input group): their colours
# (their idle animations open a dark slit in them), and the stock counter's
# frames, each count in white on a colour of its own (0 to 9).
WARD_CABINET = (255, 40, 100, 160)
WARD_DRAWER = (255, 160, 100, 40)
STOCK_COUNT_COLOURS = [(255, 60, 60, 60), (255, 210, 130, 10), (255, 20, 180, 180), (255, 180, 20, 90),
                       (255, 90, 200, 30), (255, 30, 60, 200), (255, 200, 200, 30), (255, 140, 30, 200),
                       (255, 30, 140, 90), (255, 230, 170, 190)]
STOCK_COUNT_SIZE = 80
# The basin the heroine washes her hands at (the heroine is drawn by
# heroine_files).
WARD_BASIN = (255, 90, 160, 200)
# The ward's waiting room: its chairs, the gurney, the examination table and
# its patients, each in clothes of a colour of her own (and hair of her
# own, brown unless named); the telephone on the wall.
WARD_CHAIR = (255, 150, 100, 50)
WARD_GURNEY = (255, 130, 130, 150)
WARD_EXAM = (255, 250, 250, 200)
WARD_PATIENTS = {'ann': (255, 230, 150, 0), 'bo': (255, 0, 150, 230), 'cy': (255, 230, 0, 150), 'fay': (255, 150, 60, 200)}
WARD_HAIR = {'bo': (255, 30, 30, 30), 'cy': (255, 230, 190, 90), 'fay': (255, 180, 80, 40), 'di': (255, 40, 30, 25),
             'eve': (255, 200, 160, 60)}
WARD_TELEPHONE = (255, 204, 153, 255)
# The bed at whose side the ward's third shift's patient lies, seen from
# above, and its cover.
WARD_BEDSIDE = (255, 217, 217, 242)
# The cork of the rounds chart by the door (script/levels/ward_1.lua).
WARD_CHART_CORK = (255, 200, 150, 95)
# The shift's two visitors, each in clothes of her own colour: the first
# brings flowers, the second a present.
WARD_VISITORS = [((255, 204, 102, 0), True), ((255, 102, 0, 204), False)]
# Di, who waits by the window, in the colours of her moods: content, worried
# (1 to 4 hearts, "h1") and drooling (none, "h0").
WARD_DI_MOODS = {'di': (255, 60, 180, 120), 'di_h1': (255, 250, 120, 120), 'di_h0': (255, 120, 120, 120)}


def ward_images():
    """The ward level's images, by their paths in the data folder (sized for
    the level's canvas of 2048 x 1536 units), drawn by tools/ward_art.py."""
    mon_w, mon_h = 192, 128
    monitor = [drawn_rows(mon_w, mon_h, lambda c: ward_art.monitor(c, screen)) for screen in WARD_MONITOR_FRAMES]
    glow = drawn_rows(96, 32, lambda c: ward_art.glow(c, WARD_GLOW))
    files = {
        'images/ward_bed.png': drawn(320, 192, lambda c: ward_art.bed(c, WARD_BED)),
        'images/ward_bed_blue.png': drawn(320, 192, lambda c: ward_art.bed(c, WARD_BED_BLUE)),
        'images/ward_lamp.png': drawn(128, 192, lambda c: ward_art.lamp(c, WARD_LAMP_OFF, False)),
        'images/ward_lamp_on.png': drawn(128, 192, lambda c: ward_art.lamp(c, WARD_LAMP_ON, True)),
        'images/ward_monitor_beep.png': png(mon_w * len(monitor), mon_h, [sum(rows, []) for rows in zip(*monitor)]),
        'images/ward_monitor_glow.png': png(96 * len(WARD_MONITOR_FRAMES), 32,
                                            [row * len(WARD_MONITOR_FRAMES) for row in glow]),
        'images/ward_cabinet.png': drawn(192, 192, lambda c: ward_art.cabinet(c, WARD_CABINET, None)),
        'images/ward_cabinet_blink.png': ward_frames(ward_art.cabinet, WARD_CABINET,
                                                     [(88, 14, 16, 164), (80, 14, 32, 164)]),
        'images/ward_drawer.png': drawn(192, 192, lambda c: ward_art.drawer(c, WARD_DRAWER, None)),
        'images/ward_drawer_rattle.png': ward_frames(ward_art.drawer, WARD_DRAWER,
                                                     [(32, 80, 128, 16), (48, 80, 128, 16)]),
        'images/stock_count.png': stock_count(),
        'images/ward_basin.png': drawn(128, 96, lambda c: ward_art.basin(c, WARD_BASIN)),
        'images/ward_chair.png': drawn(120, 60, lambda c: ward_art.chair(c, WARD_CHAIR)),
        'images/ward_gurney.png': drawn(240, 60, lambda c: ward_art.gurney(c, WARD_GURNEY)),
        'images/ward_exam.png': drawn(200, 100, lambda c: ward_art.exam_table(c, WARD_EXAM)),
        'images/ward_telephone.png': drawn(80, 120, lambda c: ward_art.telephone(c, WARD_TELEPHONE)),
        'images/ward_bedside.png': drawn(200, 120, lambda c: ward_art.bedside(c, WARD_BEDSIDE)),
        'images/ward_chart.png': drawn(160, 200, lambda c: ward_art.chart(c, ward_art.WOOD, WARD_CHART_CORK)),
    }
    for n, (colour, flowers) in enumerate(WARD_VISITORS, 1):
        files['images/ward_visitor_%d.png' % n] = drawn(180, 320, lambda c: ward_art.visitor(c, colour, flowers))
    for name, colour in (WARD_PATIENTS | WARD_DI_MOODS).items():
        files['images/ward_patient_%s.png' % name] = drawn(
            80, 160, lambda c: art.patient(c, colour, None, WARD_HAIR.get(name.split('_')[0], art.HAIR_BROWN)))
    return files


def ward_frames(draw, colour, slits, size=192):
    """Frames of a drawing of tools/ward_art.py side by side, each with its
    dark slit (x, y, width, height)."""
    frames = [drawn_rows(size, size, lambda c: draw(c, colour, slit)) for slit in slits]
    return png(size * len(slits), size, [sum(rows, []) for rows in zip(*frames)])


def stock_count():
    """The stock counter: a frame for each count from 0 to 9, the digit in
    white on the count's own colour."""
    size = STOCK_COUNT_SIZE
    rows = [[] for _ in range(size)]
    for n, colour in enumerate(STOCK_COUNT_COLOURS):
        pixels, width = text_pixels(str(n), 8)
        ox, oy = (size - width) // 2, (size - 56) // 2
        for y in range(size):
            rows[y] += [(255, 255, 255, 255) if (x - ox, y - oy) in pixels else colour for x in range(size)]
    return png(size * len(STOCK_COUNT_COLOURS), size, rows)


# The ward's shifts' patient types (script/rooms/ward.lua's "wardTypes"):
# each in clothes of her type's colour with her type's sign on a badge on
# her chest (tools/ward_art.py); the two stations whose steps are acted out
# with the mouse, the reflex stool (a tap) and the blood-pressure stand (a
# hold), and the icons of both in the balloons (section "ward_icons").
WARD_TYPES = {'checkup': (255, 120, 180, 90), 'xray': (255, 90, 110, 200), 'reflex': (255, 230, 150, 60),
              'pressure': (255, 200, 70, 150), 'medicine': (255, 60, 170, 200)}
WARD_TYPE_HAIR = {'checkup': (255, 40, 30, 25), 'xray': (255, 230, 190, 90), 'reflex': (255, 110, 70, 40),
                  'pressure': (255, 180, 80, 40), 'medicine': (255, 60, 45, 40)}
WARD_REFLEX_SEAT = (255, 240, 180, 80)
WARD_PRESSURE_STAND = (255, 150, 70, 130)


def ward_type_files():
    """The pictures of the ward's patient types and of its tap and hold
    stations, with their icons."""
    files = {}
    for kind, clothes in WARD_TYPES.items():
        files['images/ward_type_%s.png' % kind] = drawn(
            80, 160, lambda c: ward_art.typed_patient(c, clothes, kind, WARD_TYPE_HAIR[kind]))
    files['images/ward_reflex.png'] = drawn(160, 140, lambda c: ward_art.reflex_chair(c, WARD_REFLEX_SEAT))
    files['images/ward_pressure.png'] = drawn(120, 160, lambda c: ward_art.pressure_stand(c, WARD_PRESSURE_STAND))
    files['images/ward_icon_reflex.png'] = drawn(80, 80, lambda c: ward_art.type_icon(c, 'reflex', WARD_REFLEX_SEAT))
    files['images/ward_icon_pressure.png'] = drawn(
        80, 80, lambda c: ward_art.type_icon(c, 'pressure', WARD_PRESSURE_STAND))
    return files


def ward_type_resources():
    """The resource list's lines of the ward's patient types and stations."""
    lines = ['    -- The ward\'s patient types, each with her badge, its reflex stool and blood-pressure stand,',
             '    -- and their icons.']
    for kind in WARD_TYPES:
        lines.append('    ["images/ward_type_%s.png"] = { class = "Image", id = "patient_type_%s", sections = "ward" },'
                     % (kind, kind))
    lines += ['    ["images/ward_reflex.png"] = { class = "Image", id = "reflex", sections = "ward" },',
              '    ["images/ward_pressure.png"] = { class = "Image", id = "pressure", sections = "ward" },',
              '    ["images/ward_icon_reflex.png"] = { class = "Image", id = "reflex", sections = "ward_icons" },',
              '    ["images/ward_icon_pressure.png"] = { class = "Image", id = "pressure", sections = "ward_icons" },']
    return '\n'.join(lines) + '\n'


# The trophy room and the diamond room: a room picture, a bar for the texts
# and a back button (normal, highlight, pressed and disabled frames); each
# trophy awarded (a thing of its own on a plinth) and locked (the same shape
# in grey); the diamond room's thirteen presents (each a thing of its own
# on a cushion of its own colour), their bought forms (with a gold star),
# the price tag (white, so that a tint shows), the count's panel (with a
# diamond) and the all-clear badge. The trophies, presents and tag are
# drawn by tools/art_screens.py.
def trophy_colour(n):
    """A colour of its own for present n (1-based)."""
    import colorsys
    r, g, b = colorsys.hsv_to_rgb(((n - 1) * 0.61803) % 1.0, 0.65, 0.95)
    return (255, int(r * 255), int(g * 255), int(b * 255))


def back_button():
    """Four frames of 160 x 80: a left arrow on a panel, lighter when
    highlighted, darker when pressed, grey when disabled."""
    panels = [(255, 60, 90, 150), (255, 90, 130, 200), (255, 40, 60, 110), (255, 120, 120, 120)]
    w, h = 160, 80
    rows = []
    for y in range(h):
        row = []
        for x in range(w * 4):
            fx = x % w
            arrow = 30 <= fx < 130 and abs(y + 0.5 - h / 2) <= max(0, fx - 30) * 0.5 and fx < 80 \
                or (80 <= fx < 130 and abs(y + 0.5 - h / 2) <= 10)
            row.append((255, 250, 250, 250) if arrow else panels[x // w])
        rows.append(row)
    return png(w * 4, h, rows)


def room_files():
    """The files of the trophy room and the diamond room, by their paths."""
    files = {
        'images/trophies/room.png': solid_png(2048, 1200, (255, 70, 45, 30)),
        'images/trophies/bar.png': solid_png(2048, 240, (255, 30, 30, 50)),
        'images/trophies/back.png': back_button(),
        'images/diamonds/tag.png': canvas_png(art_screens.price_tag()),
        'images/diamonds/info.png': canvas_png(art_screens.diamonds_panel()),
        'images/diamonds/all_clear.png': solid_png(400, 160, (255, 240, 200, 40)),
    }
    for n, (won, locked) in enumerate(art_screens.trophies(GLYPHS), 1):
        files['images/trophies/trophy%d.png' % n] = canvas_png(won)
        files['images/trophies/trophy%d_locked.png' % n] = canvas_png(locked)
    for n in range(1, 14):
        files['images/diamonds/present%d.png' % n] = canvas_png(art_screens.present(trophy_colour(n), n, False))
        files['images/diamonds/bought%d.png' % n] = canvas_png(art_screens.present(trophy_colour(n), n, True))
    return files


def room_resources():
    """The resource list's lines of the two rooms."""
    lines = ['    -- The trophy room (script/trophies.lua) and the diamond room (script/diamonds.lua).',
             '    ["images/trophies/room.png"] = { class = "Image", id = "room", sections = "trophy" },',
             '    ["images/trophies/bar.png"] = { class = "Image", id = "bar", sections = "trophy" },',
             '    ["images/trophies/back.png"] = { class = "Image", id = "back", cols = 4, rows = 1, '
             'sections = "trophy" },']
    for n in range(1, 19):
        for suffix in ('', '_locked'):
            lines.append('    ["images/trophies/trophy%d%s.png"] = { class = "Image", id = "trophy%d%s", '
                         'sections = "trophy" },' % (n, suffix, n, suffix))
    for name in ('tag', 'info', 'all_clear'):
        lines.append('    ["images/diamonds/%s.png"] = { class = "Image", id = "%s", sections = "diamond_scene" },'
                     % (name, name))
    for n in range(1, 14):
        for kind in ('present', 'bought'):
            lines.append('    ["images/diamonds/%s%d.png"] = { class = "Image", id = "%s%d", '
                         'sections = "diamond_scene" },' % (kind, n, kind, n))
    # (The rooms' fonts "corbel" and "corbel_small" are listed with the
    # floaters and the map's days.)
    return '\n'.join(lines) + '\n'


# The game's menu (game/dialogs/menu_dialog.*): the side panel with a darker
# right edge, the strip that continues it to the left, the close button (a
# red disc with a white cross) and the wide button of its column (normal,
# highlight, pressed and disabled frames each).
MENU_PAPER = (255, 242, 232, 205)
MENU_EDGE = (255, 150, 120, 80)
MENU_PANEL = 623
MENU_HEIGHT = 768
WIDE_BUTTON = (255, 80, 150, 170)
CLOSE_BUTTON = (255, 200, 60, 60)


def close_disc(size, colour):
    """A disc with a white cross through its middle."""
    c = (size - 1) / 2
    white = (255, 250, 250, 250)
    rows = disc(size, colour)
    for y in range(size):
        for x in range(size):
            inside = (x - c) ** 2 + (y - c) ** 2 <= (c * 0.6) ** 2
            if inside and (abs(x - y) <= 3 or abs(x + y - (size - 1)) <= 3):
                rows[y][x] = white
    return rows


def rounded_rect(width, height, colour, radius):
    """A rectangle with rounded corners on a transparent background."""
    def at(x, y):
        dx = max(radius - x, 0, x - (width - 1 - radius))
        dy = max(radius - y, 0, y - (height - 1 - radius))
        return colour if dx * dx + dy * dy <= radius * radius else None
    return shape_rows(width, height, at)


def frames_side_by_side(width, height, frames):
    return png(width * len(frames), height, [sum((f[y] for f in frames), []) for y in range(height)])


def menu_files():
    """The menu's images, by their paths in the data folder."""
    side = [[MENU_EDGE if x >= MENU_PANEL - 6 else MENU_PAPER for x in range(MENU_PANEL)]
            for _ in range(MENU_HEIGHT)]
    states = lambda colour: [colour, shade(colour, 1.2), shade(colour, 0.7), (255, 120, 120, 120)]
    return {
        'images/menu_side.png': png(MENU_PANEL, MENU_HEIGHT, side),
        'images/menu_strip.png': solid_png(16, MENU_HEIGHT, MENU_PAPER),
        'images/menu_close.png': frames_side_by_side(56, 56, [close_disc(56, c) for c in states(CLOSE_BUTTON)]),
        'images/button_wide.png': frames_side_by_side(
            360, 64, [rounded_rect(360, 64, c, 16) for c in states(WIDE_BUTTON)]),
    }


def menu_resources():
    """The resource list's lines of the menu."""
    return '\n'.join([
        '    -- The game\'s menu (game/dialogs/menu_dialog.*) and the wide button of its column.',
        '    ["images/menu_side.png"] = { class = "Image", id = "background_side", sections = "menu" },',
        '    ["images/menu_strip.png"] = { class = "Image", id = "background_strip", sections = "menu" },',
        '    ["images/menu_close.png"] = { class = "Image", id = "button_menu-close", cols = 4, rows = 1, '
        'sections = "menu" },',
        '    ["images/button_wide.png"] = { class = "Image", id = "button_wide", cols = 4, rows = 1, '
        'sections = "default" },',
    ]) + '\n'


# The map's overlay (game/dialogs/map_overlay.*, script/map.lua): a band of
# sky (a small picture the overlay stretches over the window), the
# paper plate behind the greeting, the guest heroine standing large, the
# game's logo (a red cross on a plate with "KESH") and two partner badges
# (a charity's shield and a prize's rosette, tools/art_screens.py).
OVERLAY_SKY_TOP = (255, 40, 90, 150)
OVERLAY_SKY_BOTTOM = (255, 150, 200, 225)
OVERLAY_PLATE = (255, 236, 244, 250)
OVERLAY_BACKDROP = (256, 192)


def overlay_backdrop():
    """A band of sky over the top of the screen that fades out below; the
    map stays in sight under the rest."""
    width, height = OVERLAY_BACKDROP
    sky, fade = 40, 4
    rows = []
    for y in range(height):
        t = min(y / (sky - 1), 1.0)
        a, r, g, b = (int(p + (q - p) * t) for p, q in zip(OVERLAY_SKY_TOP, OVERLAY_SKY_BOTTOM))
        alpha = 255 if y < sky else max(0, 255 - (y - sky + 1) * 255 // (fade + 1))
        rows.append([(alpha, r, g, b) if alpha else (0, 0, 0, 0)] * width)
    return png(width, height, rows)


def overlay_logo():
    """A plate with a red cross at its left and "KESH" beside it."""
    width, height = 200, 96
    canvas = art.Canvas(width, height)
    canvas.fill(art.rounded(2, 2, width - 2, height - 2, 18), art.WHITE, art.INK)
    canvas.view(12, 12, 1)
    art.cross_sign(canvas, 72)
    glyphs, text_width = text_pixels('KESH', 4)
    canvas.view(0, 0, 1)
    canvas.stamp(glyphs, 96 + (96 - text_width) // 2, (height - 28) // 2, art.RED_CROSS)
    return png(width, height, canvas.rows)


def overlay_files():
    """The overlay's images, by their paths in the data folder."""
    heroine = art.Canvas(160, 360).view(0, 0, 2)
    art.nurse(heroine, 'idle')
    return {
        'images/overlay_backdrop.png': overlay_backdrop(),
        'images/overlay_plate.png': png(400, 190, rounded_rect(400, 190, OVERLAY_PLATE, 24)),
        'images/overlay_heroine.png': png(160, 360, heroine.rows),
        'images/overlay_logo.png': overlay_logo(),
        'images/overlay_partner1.png': canvas_png(art_screens.partner_badge(1)),
        'images/overlay_partner2.png': canvas_png(art_screens.partner_badge(2)),
    }


def overlay_resources():
    """The resource list's lines of the overlay."""
    lines = ['    -- The map\'s overlay (game/dialogs/map_overlay.*, script/map.lua).']
    for name in ('backdrop', 'plate', 'heroine', 'logo', 'partner1', 'partner2'):
        lines.append('    ["images/overlay_%s.png"] = { class = "Image", id = "%s", sections = "map_overlay" },'
                     % (name, name))
    return '\n'.join(lines) + '\n'


# The profile dialogs (script/profiles.lua): the difficulty switches' box
# (empty in its first four frames, ticked in the next four), the gold
# border around the current player's row, and the floating notes, a
# quaver whose colour turns through four frames.
PROFILE_BOX = 40
PROFILE_INK = (255, 25, 30, 46)
PROFILE_TICK = (255, 40, 150, 70)
ROW_BORDER = (255, 255, 200, 40)
NOTE_SIZE = 40
NOTE_COLOURS = [(255, 200, 60, 90), (255, 220, 110, 40), (255, 60, 140, 200), (255, 120, 80, 190)]


def difficulty_box(ticked, shade_factor):
    """A square box with a dark frame; ticked: a green tick inside."""
    n = PROFILE_BOX
    paper = shade(MENU_PAPER, shade_factor)
    tick = shade(PROFILE_TICK, shade_factor)
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            edge = min(x, y, n - 1 - x, n - 1 - y)
            colour = PROFILE_INK if edge < 3 else paper
            # The tick: a short stroke down to the right, a long one up.
            if ticked and 7 <= x <= 33 and (abs(y - (x + 12)) <= 3 and x <= 17 or
                                             abs(y - (46 - x * 0.8)) <= 3 and x >= 15):
                colour = tick
            row.append(colour)
        rows.append(row)
    return rows


def row_border(width, height, thickness):
    """A hollow rectangle: the border of the current player's row."""
    def at(x, y):
        edge = min(x, y, width - 1 - x, height - 1 - y)
        return ROW_BORDER if edge < thickness else None
    return shape_rows(width, height, at)


def note(colour):
    """A quaver: an oval head, a stem and a flag."""
    n = NOTE_SIZE
    def at(x, y):
        head = ((x - 14) / 9.0) ** 2 + ((y - 31) / 6.5) ** 2 <= 1
        stem = 21 <= x <= 24 and 6 <= y <= 31
        flag = 24 <= x <= 34 and 6 <= y and y - 6 <= (x - 24) * 0.9 + 3 and y - 6 >= (x - 24) * 0.9 - 3
        return colour if head or stem or flag else None
    return shape_rows(n, n, at)


def profile_files():
    """The profile dialogs' images, by their paths in the data folder."""
    factors = [1.0, 1.1, 0.85, 0.7]
    boxes = [difficulty_box(False, f) for f in factors] + [difficulty_box(True, f) for f in factors]
    return {
        'images/profile_difficulty.png': frames_side_by_side(PROFILE_BOX, PROFILE_BOX, boxes),
        'images/profile_border.png': png(376, 80, row_border(376, 80, 5)),
        'images/profile_note.png': frames_side_by_side(NOTE_SIZE, NOTE_SIZE, [note(c) for c in NOTE_COLOURS]),
    }


def profile_resources():
    """The resource list's lines of the profile dialogs."""
    return '\n'.join([
        '    -- The profile dialogs (script/profiles.lua): the difficulty box, the current row\'s border, a note.',
        '    ["images/profile_difficulty.png"] = { class = "Image", id = "difficulty", cols = 8, rows = 1, '
        'sections = "profiles" },',
        '    ["images/profile_border.png"] = { class = "Image", id = "row_border", sections = "profiles" },',
        '    ["images/profile_note.png"] = { class = "Image", id = "note", cols = 4, rows = 1, '
        'sections = "profiles" },',
    ]) + '\n'


RESOURCE_LIST = '''-- The resource list of the project data (written by tools/gen-resource-data.py).
resourceList = {
    builtForWidth = 1024,
    builtForHeight = 768,
    ["images/logo.png"] = { class = "Image", id = "logo", sections = "demo" },
    ["images/tiles.png"] = { class = "Image", id = "tiles", cols = 2, rows = 2, sections = "demo" },
    logoMask = { class = "Mask", id = "logo", alphaMask = "images/logo.png", hitMaskThreshold = 0.5,
                 sections = "masks" },
    ["fonts/pixel.lua"] = { class = "Font", id = "pixel", sections = "demo|ui" },
    -- A game figure: its base image, its walk, and its walk facing right.
    ["images/nurse.png"] = { class = "Image", id = "nurse", sections = "figures" },
    ["images/nurse_walk.png"] = { class = "Image", id = "nurse_walk", sections = "figures" },
    ["images/nurse_walk_right.png"] = { class = "Image", id = "nurse_walk_right", cols = 4, rows = 1,
                                        sections = "figures" },
    -- A threshold clock: its face and the grey mask that sweeps it.
    ["images/clock_face.png"] = { class = "Image", id = "clock_face", sections = "clock" },
    clockMask = { class = "Mask", id = "clock_mask", alphaMask = "images/clock_mask.png", sections = "clock" },
    -- The swipe carousel's demo (script/swipe.lua).
    ["images/swipe_cards.png"] = { class = "Image", id = "cards", cols = 3, rows = 1, sections = "swipe" },
    ["images/swipe_left.png"] = { class = "Image", id = "arrow_left", sections = "swipe" },
    ["images/swipe_right.png"] = { class = "Image", id = "arrow_right", sections = "swipe" },
    ["images/swipe_divider.png"] = { class = "Image", id = "divider", sections = "swipe" },
    ["images/swipe_dots.png"] = { class = "Image", id = "dots", cols = 3, rows = 1, sections = "swipe" },
    -- The map's corner buttons and their badge (script/map.lua).
    ["images/map_trophy.png"] = { class = "Image", id = "trophy", cols = 4, rows = 1, sections = "map" },
    ["images/map_diamond.png"] = { class = "Image", id = "diamond", cols = 4, rows = 1, sections = "map" },
    ["images/map_menu.png"] = { class = "Image", id = "menu", cols = 4, rows = 1, sections = "map" },
    ["images/map_badge.png"] = { class = "Image", id = "badge", sections = "map" },
    -- The score floaters' font, the flying heart, and the speech balloons' slices and tips.
    ["fonts/corbel.lua"] = { class = "Font", id = "corbel", sections = "default" },
    ["images/heart_floater.png"] = { class = "Image", id = "heart_floater", sections = "game" },
''' + BALLOON_LIST + '''    -- The ward level (script/rooms/ward.lua): the bed's variations, the lamp
    -- off and on, the monitor's beep and the glow layered over it.
    ["images/ward_bed.png"] = { class = "Image", id = "bed", sections = "ward" },
    ["images/ward_bed_blue.png"] = { class = "Image", id = "bed_blue", sections = "ward" },
    ["images/ward_lamp.png"] = { class = "Image", id = "lamp", sections = "ward" },
    ["images/ward_lamp_on.png"] = { class = "Image", id = "lamp_on", sections = "ward" },
    ["images/ward_monitor_beep.png"] = { class = "Image", id = "monitor_beep", cols = 4, rows = 1, sections = "ward" },
    ["images/ward_monitor_glow.png"] = { class = "Image", id = "monitor_beep_glow=layer", cols = 4, rows = 1,
                                         sections = "ward" },
    -- The medicine cabinet and its drawer with their idle animations, and
    -- the stock counter that level objects show (a frame for each count).
    ["images/ward_cabinet.png"] = { class = "Image", id = "cabinet", sections = "ward" },
    ["images/ward_cabinet_blink.png"] = { class = "Image", id = "cabinet_blink", cols = 2, rows = 1, sections = "ward" },
    ["images/ward_drawer.png"] = { class = "Image", id = "drawer", sections = "ward" },
    ["images/ward_drawer_rattle.png"] = { class = "Image", id = "drawer_rattle", cols = 2, rows = 1, sections = "ward" },
    ["images/stock_count.png"] = { class = "Image", id = "stock_count", cols = 10, rows = 1, sections = "game" },
    -- The heroine in the ward (idle, working, two frames of walking for
    -- each facing) and the basin she works at.
    ["images/ward_nurse_idle.png"] = { class = "Image", id = "nurse_idle", sections = "ward" },
    ["images/ward_nurse_work.png"] = { class = "Image", id = "nurse_work", sections = "ward" },
    ["images/ward_nurse_walk_down.png"] = { class = "Image", id = "nurse_walk_down", cols = 2, rows = 1, sections = "ward" },
    ["images/ward_nurse_walk_left.png"] = { class = "Image", id = "nurse_walk_left", cols = 2, rows = 1, sections = "ward" },
    ["images/ward_nurse_walk_up.png"] = { class = "Image", id = "nurse_walk_up", cols = 2, rows = 1, sections = "ward" },
    ["images/ward_nurse_walk_right.png"] = { class = "Image", id = "nurse_walk_right", cols = 2, rows = 1, sections = "ward" },
    -- The tired heroine (two drops of sweat by her head), standing and walking.
    ["images/ward_nurse_idle_tired.png"] = { class = "Image", id = "nurse_idle_tired", sections = "ward" },
    ["images/ward_nurse_walk_down_tired.png"] = { class = "Image", id = "nurse_walk_down_tired", cols = 2, rows = 1, sections = "ward" },
    ["images/ward_nurse_walk_left_tired.png"] = { class = "Image", id = "nurse_walk_left_tired", cols = 2, rows = 1, sections = "ward" },
    ["images/ward_nurse_walk_up_tired.png"] = { class = "Image", id = "nurse_walk_up_tired", cols = 2, rows = 1, sections = "ward" },
    ["images/ward_nurse_walk_right_tired.png"] = { class = "Image", id = "nurse_walk_right_tired", cols = 2, rows = 1, sections = "ward" },
    ["images/ward_basin.png"] = { class = "Image", id = "basin", sections = "ward" },
    -- The ward's waiting room: chairs, the gurney, the examination table and
    -- four patients, and Di by the window in her three moods; the telephone,
    -- the two visitors, the bedside of the ward's third shift and the rounds
    -- chart of its first.
    ["images/ward_chair.png"] = { class = "Image", id = "chair", sections = "ward" },
    ["images/ward_gurney.png"] = { class = "Image", id = "gurney", sections = "ward" },
    ["images/ward_exam.png"] = { class = "Image", id = "exam", sections = "ward" },
    ["images/ward_telephone.png"] = { class = "Image", id = "telephone", sections = "ward" },
    ["images/ward_visitor_1.png"] = { class = "Image", id = "visitor_1", sections = "ward" },
    ["images/ward_visitor_2.png"] = { class = "Image", id = "visitor_2", sections = "ward" },
    ["images/ward_bedside.png"] = { class = "Image", id = "bedside", sections = "ward" },
    ["images/ward_chart.png"] = { class = "Image", id = "chart", sections = "ward" },
    ["images/ward_patient_ann.png"] = { class = "Image", id = "patient_ann", sections = "ward" },
    ["images/ward_patient_bo.png"] = { class = "Image", id = "patient_bo", sections = "ward" },
    ["images/ward_patient_cy.png"] = { class = "Image", id = "patient_cy", sections = "ward" },
    ["images/ward_patient_fay.png"] = { class = "Image", id = "patient_fay", sections = "ward" },
    ["images/ward_patient_di.png"] = { class = "Image", id = "patient_di", sections = "ward" },
    ["images/ward_patient_di_h1.png"] = { class = "Image", id = "patient_di_h1", sections = "ward" },
    ["images/ward_patient_di_h0.png"] = { class = "Image", id = "patient_di_h0", sections = "ward" },
}
'''


# The shift's interface (script/game_scene.lua, game/world/level/game_level_gui.cpp):
# the bar along the bottom (2048 x 117) and at the side (a panel 373 wide,
# 1536 high, laid out for the side's own placements), the score bar that
# fills towards the stars (horizontal and upright), the three stars (unlit
# grey, lit gold), the celebrated star's big picture, the clock's face and
# hand, the flying hearts (red and gold) and the badge of an unlocked thing.
GUI_BAR = (255, 60, 70, 120)
GUI_BAR_EDGE = (255, 120, 140, 210)
GUI_SCORE = (255, 240, 120, 200)
GUI_STAR_UNLIT = (255, 110, 110, 110)
GUI_STAR_LIT = (255, 250, 200, 40)
GUI_STAR_REACHED = (255, 255, 215, 0)
GUI_CLOCK = (255, 230, 230, 230)
GUI_CLOCK_HAND = (255, 200, 30, 30)
GUI_GOLD_HEART = (255, 250, 190, 30)
GUI_UNLOCK = (255, 90, 200, 120)
GUI_STAR_SIZE = 48


def star_rows(size, colour):
    """A five-pointed star filling a transparent square."""
    import math
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = x + 0.5 - size / 2, y + 0.5 - size / 2
            angle = math.atan2(dy, dx) + math.pi / 2
            reach = size * (0.24 + 0.24 * abs(math.cos(2.5 * angle)))
            row.append(colour if dx * dx + dy * dy <= reach * reach else (0, 0, 0, 0))
        rows.append(row)
    return rows


def shift_gui_files():
    """The shift interface's images, by their paths in the data folder."""
    bottom = [[GUI_BAR_EDGE if y < 4 else GUI_BAR for _ in range(2048)] for y in range(117)]
    panel = 373
    side = [[GUI_BAR_EDGE if panel - 6 <= x < panel else GUI_BAR if x < panel else (0, 0, 0, 0)
             for x in range(panel + 64)] for _ in range(1536)]
    stars = frames_side_by_side(GUI_STAR_SIZE, GUI_STAR_SIZE,
                                [star_rows(GUI_STAR_SIZE, GUI_STAR_UNLIT), star_rows(GUI_STAR_SIZE, GUI_STAR_LIT)])
    hand = [[GUI_CLOCK_HAND] * 6 for _ in range(34)]
    return {
        'images/gui_bar.png': png(2048, 117, bottom),
        'images/gui_bar_side.png': png(panel + 64, 1536, side),
        'images/gui_score_bar.png': solid_png(560, 40, GUI_SCORE),
        'images/gui_score_bar_side.png': solid_png(40, 420, GUI_SCORE),
        'images/gui_star.png': stars,
        'images/gui_star_reached.png': png(300, 300, star_rows(300, GUI_STAR_REACHED)),
        'images/gui_clock.png': png(80, 80, disc(80, GUI_CLOCK)),
        'images/gui_clock_hand.png': png(6, 34, hand),
        'images/gui_heart.png': png(32, 32, heart_rows(32, HEART_CORE, HEART_RIM)),
        'images/gui_heart_gold.png': png(32, 32, heart_rows(32, GUI_GOLD_HEART, (255, 150, 100, 10))),
        'images/gui_unlock.png': png(240, 120, rounded_rect(240, 120, GUI_UNLOCK, 24)),
    }


def shift_gui_resources():
    """The resource list's lines of the shift interface."""
    image = '    %s = { class = "Image", id = "%s", file = "images/%s.png",%s sections = "game" },'
    stars = ' cols = 2, rows = 1,'
    lines = ['    -- The shift\'s interface (script/game_scene.lua): its bar, score bar, stars, clock,',
             '    -- flying hearts and the badge of an unlocked thing.']
    for rid, file, frames in [('gui_bar', 'gui_bar', ''), ('side_gui_bar', 'gui_bar_side', ''),
                              ('score_bar', 'gui_score_bar', ''), ('side_score_bar', 'gui_score_bar_side', ''),
                              ('star1', 'gui_star', stars), ('star2', 'gui_star', stars), ('star3', 'gui_star', stars),
                              ('side_star1', 'gui_star', stars), ('side_star2', 'gui_star', stars),
                              ('side_star3', 'gui_star', stars), ('star1_reached', 'gui_star_reached', ''),
                              ('star2_reached', 'gui_star_reached', ''), ('star3_reached', 'gui_star_reached', ''),
                              ('gui_clock', 'gui_clock', ''), ('gui_clock_hand', 'gui_clock_hand', ''),
                              ('health_add_heart', 'gui_heart', ''), ('health_add_heart_gold', 'gui_heart_gold', ''),
                              ('unlock_animaton', 'gui_unlock', '')]:
        lines.append(image % (rid, rid, file, frames))
    return '\n'.join(lines) + '\n'


# The shop before a shift (game/world/level/game_level_shop.cpp): the bar
# along the bottom of the room's canvas, the banner over the room while the
# shop is open, the price tag (green while the money covers the price, red
# while it does not) and the outline of the ward's bed that marks it as on
# sale.
SHOP_BAR = (255, 150, 90, 40)
SHOP_MODE = (255, 230, 190, 60)
SHOP_TAG = (255, 40, 160, 90)
SHOP_TAG_SHORT = (255, 200, 40, 40)
SHOP_FOCUS = (255, 255, 240, 0)


def outline(width, height, colour, thickness):
    """A frame of the thickness round a transparent inside."""
    return [[colour if min(x, y, width - 1 - x, height - 1 - y) < thickness else (0, 0, 0, 0)
             for x in range(width)] for y in range(height)]


def shop_files():
    """The shop's images, by their paths in the data folder."""
    return {
        'images/shop_bar.png': solid_png(2048, 100, SHOP_BAR),
        'images/shop_mode.png': png(640, 64, rounded_rect(640, 64, SHOP_MODE, 16)),
        'images/shop_label.png': frames_side_by_side(120, 56, [rounded_rect(120, 56, SHOP_TAG, 12),
                                                               rounded_rect(120, 56, SHOP_TAG_SHORT, 12)]),
        'images/ward_bed_focus.png': png(336, 208, outline(336, 208, SHOP_FOCUS, 8)),
    }


def shop_resources():
    """The resource list's lines of the shop."""
    return ('    -- The shop before a shift: the ward\'s bar, the banner, the price tag\n'
            '    -- (two frames) and the bed\'s outline while it is on sale.\n'
            '    ward_bar = { class = "Image", id = "ward_bar", file = "images/shop_bar.png", sections = "shop" },\n'
            '    shop_mode = { class = "Image", id = "shop_mode", file = "images/shop_mode.png", sections = "shop" },\n'
            '    label = { class = "Image", id = "label", file = "images/shop_label.png", cols = 2, rows = 1,'
            ' sections = "shop" },\n'
            '    ["images/ward_bed_focus.png"] = { class = "Image", id = "bed_focus", sections = "ward" },\n')
# The ward's products (script/rooms/ward.lua): two dispensers, the pills'
# jar and the water jug, the tray they are thrown onto (along the bottom and
# upright at the side), the icons of their ingredients on the tray and of
# the product both make ("product#pill#water", section "ward_icons": a
# capsule, a drop and a glass of the two mixed, each in its own colour); the
# plant that the ward's second shift brings in; and the checkout desk.
WARD_TRAY = (255, 160, 160, 170)
WARD_ICON_PILL = (255, 255, 140, 0)
WARD_ICON_WATER = (255, 0, 230, 230)
WARD_PRODUCT = (255, 150, 0, 255)
# The plus between the two icons of the compound balloon.
COMPOUND_PLUS = (255, 40, 160, 60)
# The ward's checkout desk, the heroine checking a patient out, and the
# puff of a product taken off the tray (grey rings that widen, four frames).
WARD_CHECKOUT = (255, 120, 60, 160)
PUFF = (255, 128, 128, 128)


def puff_frames(size=80, frames=4):
    """Rings of PUFF widening over the frames, side by side, on clear."""
    c = (size - 1) / 2
    rows = []
    for y in range(size):
        row = []
        for f in range(frames):
            r = 10 + f * 9
            for x in range(size):
                d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
                row.append(PUFF if r - 4 <= d <= r else (0, 0, 0, 0))
        rows.append(row)
    return png(size * frames, size, rows)


def plus_sign(size, colour, thickness):
    """A plus of two bars across the middle, on clear."""
    lo, hi = (size - thickness) // 2, (size + thickness) // 2
    rows = [[colour if lo <= x < hi or lo <= y < hi else (0, 0, 0, 0) for x in range(size)] for y in range(size)]
    return png(size, size, rows)


def ward_icon(draw):
    """An icon of the ward, 80 x 80: a drawing of 100 x 100 units on the
    icons' light disc, as the clinic's."""
    return png(80, 80, art.icon(80, draw, 100, 100).rows)


def ward_product_files():
    """The images of the ward's dispensers, tray, icons and plant."""
    return {
        'images/compound_plus.png': plus_sign(40, COMPOUND_PLUS, 12),
        'images/ward_pills.png': drawn(128, 128, lambda c: art.pill_dispenser(c.view(8, 0, 1))),
        'images/ward_water.png': drawn(128, 128, lambda c: art.water_cooler(c.view(8, 0, 1))),
        'images/ward_icon_pill.png': ward_icon(lambda c: art.capsule(c, 50, 50, 30, WARD_ICON_PILL)),
        'images/ward_icon_water.png': ward_icon(lambda c: art.drop(c, 50, 68, 30, WARD_ICON_WATER)),
        'images/ward_product_pill_water.png': ward_icon(lambda c: art.dose(c, 50, 50, 32, WARD_PRODUCT)),
        'images/ward_plant.png': drawn(64, 160, art.plant),
        'images/ward_checkout.png': drawn(240, 120, lambda c: ward_art.checkout(c, WARD_CHECKOUT, art.till)),
        'images/puff.png': puff_frames(),
        **tray_files(),
    }


# The heroine's tray for each size a broken tray can have (1 to 6): room for
# that many products of 105 units in a row (or a column, at the side).
TRAY_SIZES = range(1, 7)


def tray_length(size):
    return 132 + 105 * (size - 1)


def tray_files():
    files = {}
    for size in TRAY_SIZES:
        length = tray_length(size)
        files['images/tray%d.png' % size] = png(length, 132, rounded_rect(length, 132, WARD_TRAY, 20))
        files['images/tray%d_side.png' % size] = png(132, length, rounded_rect(132, length, WARD_TRAY, 20))
    return files


def ward_product_resources():
    """The resource list's lines of the ward's products."""
    return (
        '    -- The ward\'s dispensers, their tray (tray1 to tray6, side_tray1 to side_tray6), the icons of\n'
        '    -- their ingredients and product (section "ward_icons") and the plant of its second shift.\n'
        '    ["images/ward_pills.png"] = { class = "Image", id = "pills", sections = "ward" },\n'
        '    ["images/ward_water.png"] = { class = "Image", id = "water", sections = "ward" },\n'
        '    ["images/ward_plant.png"] = { class = "Image", id = "plant", sections = "ward" },\n'
        + ''.join('    tray%d = { class = "Image", id = "tray%d", file = "images/tray%d.png", sections = "game" },\n'
                  '    side_tray%d = { class = "Image", id = "side_tray%d", file = "images/tray%d_side.png",'
                  ' sections = "game" },\n' % ((size,) * 6) for size in TRAY_SIZES) +
        '    ["images/ward_icon_pill.png"] = { class = "Image", id = "product#pill", sections = "ward_icons" },\n'
        '    ["images/ward_icon_water.png"] = { class = "Image", id = "product#water", sections = "ward_icons" },\n'
        '    ["images/ward_product_pill_water.png"] = { class = "Image", id = "product#pill#water",\n'
        '                                               sections = "ward_icons" },\n'
        '    -- The plus between what the heroine holds and what she fetches, on the compound balloon.\n'
        '    ["images/compound_plus.png"] = { class = "Image", id = "compound_merge_plus", sections = "game" },\n'
        '    -- The checkout desk, the heroine at work there, and the puff of a product taken off the tray.\n'
        '    ["images/ward_checkout.png"] = { class = "Image", id = "checkout", sections = "ward" },\n'
        '    ["images/ward_nurse_checkout.png"] = { class = "Image", id = "nurse_checkout", sections = "ward" },\n'
        '    ["images/puff.png"] = { class = "Image", id = "delete", cols = 4, rows = 1, sections = "game" },\n')


# A patient's hearts bar (game/world/characters/health_sprite.*): the small
# icons side by side (empty, full, the red that drains out of the big heart,
# golden), the big heart and its beat, the three frames of a breaking heart,
# the pop of a lost heart, and the soft discs that trail a gain or a loss.
HEALTH_ICON, HEALTH_BIG = 24, 34
HEALTH_EMPTY, HEALTH_EMPTY_RIM = (255, 150, 160, 190), (255, 90, 100, 140)
HEALTH_FULL, HEALTH_FULL_RIM = (255, 240, 50, 90), (255, 140, 20, 50)
HEALTH_GOLD, HEALTH_GOLD_RIM = (255, 255, 205, 40), (255, 170, 110, 10)
HEALTH_PALE = (255, 255, 225, 235)
HEALTH_BREAK = (255, 250, 140, 170)
HEALTH_LOST = (255, 120, 90, 150)
HEALTH_GAIN_TRAIL, HEALTH_LOSS_TRAIL = (150, 255, 150, 190), (150, 110, 130, 190)


def heart_in(size, fill, core, edge):
    """A heart filling that share of a transparent square, with a rim two
    pixels wide."""
    def inside(x, y, share):
        u, v = (x + 0.5 - size / 2) / (size * share / 2), (size / 2 - y - 0.5) / (size * share / 2) + 0.15
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
    inner = fill * (size * fill - 4) / (size * fill)
    return shape_rows(size, size, lambda x, y: core if inside(x, y, inner) else edge if inside(x, y, fill) else None)


def heart_break(size, frame):
    """The halves of a heart drifting apart and fading, frame 0 to 2."""
    a = (255, 190, 120)[frame]
    colour = (a,) + HEALTH_BREAK[1:]
    whole = heart_in(size, 0.84, colour, colour)
    gap = 1 + 2 * frame
    half = size // 2

    def at(x, y):
        sx = x + gap if x < half else x - gap
        sy = y - 2 * frame
        if not (0 <= sy < size and (sx < half) == (x < half) and 0 <= sx < size):
            return None
        pixel = whole[sy][sx]
        return pixel if pixel[0] else None
    return shape_rows(size, size, at)


def health_files():
    """The hearts bar's images, by their paths in the data folder."""
    n, b = HEALTH_ICON, HEALTH_BIG
    icons = [heart_in(n, 0.84, HEALTH_EMPTY, HEALTH_EMPTY_RIM), heart_in(n, 0.84, HEALTH_FULL, HEALTH_FULL_RIM),
             heart_in(n, 0.84, HEALTH_FULL, HEALTH_FULL), heart_in(n, 0.84, HEALTH_GOLD, HEALTH_GOLD_RIM)]
    big = [heart_in(b, 0.84, HEALTH_PALE, HEALTH_FULL_RIM), heart_in(b, 0.98, HEALTH_PALE, HEALTH_FULL_RIM)]
    trail = lambda colour: png(64, 64, disc(64, colour))
    return {
        'images/health_hearts.png': frames_side_by_side(n, n, icons),
        'images/health_hearts_big.png': frames_side_by_side(b, b, big),
        'images/health_heart_break.png': frames_side_by_side(n, n, [heart_break(n, f) for f in range(3)]),
        'images/health_remove_heart.png': png(n, n, heart_in(n, 0.84, HEALTH_LOST, HEALTH_EMPTY_RIM)),
        'images/health_add_heart_back.png': trail(HEALTH_GAIN_TRAIL),
        'images/health_remove_heart_back.png': trail(HEALTH_LOSS_TRAIL),
    }


def health_resources():
    """The resource list's lines of the hearts bar."""
    lines = ['    -- A patient\'s hearts bar: its icons (empty, full, the drain, golden), the big heart',
             '    -- and its beat, a breaking heart, the pop of a lost heart and the trails of a change.']
    for name, frames in [('health_hearts', 4), ('health_hearts_big', 2), ('health_heart_break', 3),
                         ('health_remove_heart', 1), ('health_add_heart_back', 1), ('health_remove_heart_back', 1)]:
        strip_of = ' cols = %d, rows = 1,' % frames if frames > 1 else ''
        lines.append('    ["images/%s.png"] = { class = "Image", id = "%s",%s sections = "game" },' % (name, name, strip_of))
    return '\n'.join(lines) + '\n'


# The clock over a station while timed work runs there
# (game/world/objects/clock_sprite.*): a light face with a dark rim, the
# green fill that a grey mask reveals clockwise from 12 o'clock as the time
# passes, and the hand from the middle up (all centred on one square).
STATION_CLOCK = 48
STATION_FACE, STATION_RIM = (255, 245, 245, 235), (255, 60, 60, 80)
STATION_FILL = (255, 90, 200, 90)
STATION_HAND = (255, 30, 30, 40)


def sweep_mask_rows(size):
    """Grey levels growing clockwise from 12 o'clock: 1 at the top, 253
    just before it again."""
    import math
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            angle = math.degrees(math.atan2(x + 0.5 - size / 2, size / 2 - (y + 0.5))) % 360
            v = 1 + min(252, int(angle / 360 * 253))
            row.append((255, v, v, v))
        rows.append(row)
    return rows


def station_clock_files():
    """The station clock's images, by their paths in the data folder."""
    n = STATION_CLOCK
    c = (n - 1) / 2
    ring = lambda x, y: (x - c) ** 2 + (y - c) ** 2
    face = shape_rows(n, n, lambda x, y: STATION_FACE if ring(x, y) <= (c - 3) ** 2
                      else STATION_RIM if ring(x, y) <= c * c else None)
    fill = shape_rows(n, n, lambda x, y: STATION_FILL if ring(x, y) <= (c - 5) ** 2 else None)
    hand = shape_rows(n, n, lambda x, y: STATION_HAND if abs(x - c) <= 1.5 and c - 17 <= y <= c else None)
    return {
        'images/station_clock.png': png(n, n, face),
        'images/station_clock_fill.png': png(n, n, fill),
        'images/station_clock_pointer.png': png(n, n, hand),
        'images/station_clock_mask.png': png(n, n, sweep_mask_rows(n)),
    }


def station_clock_resources():
    """The resource list's lines of the station clock."""
    return ('    -- The clock over a station at work: its face, fill, hand and the grey mask of the fill.\n'
            '    ["images/station_clock.png"] = { class = "Image", id = "station_clock", sections = "game" },\n'
            '    ["images/station_clock_fill.png"] = { class = "Image", id = "station_clock_fill", sections = "game" },\n'
            '    ["images/station_clock_pointer.png"] = { class = "Image", id = "station_clock_pointer",\n'
            '                                               sections = "game" },\n'
            '    stationClockMask = { class = "Mask", id = "station_clock_mask", alphaMask = "images/station_clock_mask.png",\n'
            '                         sections = "game" },\n')


# The request balloons (script/rooms/ward.lua's Eve): the counter of the
# treatment steps still to come (a frame for each number from 0 to 9, the
# digit in white on the number's own colour), the double heart of a quick
# treatment offer, and the timer display's balloon slices and tip ("_fill")
# in the offer's fill colour; the ward's x-ray, its icon (section
# "ward_icons"), Eve who waits for it on a chair of her own, and the
# heroine's idle look with the tray in her hands.
TREATMENT_COUNT_COLOURS = [(255, 240, 20 + 20 * n, 200) for n in range(10)]
TREATMENT_COUNT_SIZE = 48
DOUBLE_HEART_CORE, DOUBLE_HEART_RIM = (255, 255, 110, 170), (255, 160, 30, 90)
BALLOON_FILL = (255, 150, 230, 60)
WARD_ICON_XRAY = (255, 0, 170, 150)
WARD_EVE = (255, 180, 210, 40)


def treatment_count():
    """The counter's frames side by side: each number's digit in white on
    its colour."""
    size = TREATMENT_COUNT_SIZE
    rows = [[] for _ in range(size)]
    for n, colour in enumerate(TREATMENT_COUNT_COLOURS):
        pixels, width = text_pixels(str(n), 4)
        ox, oy = (size - width) // 2, (size - 28) // 2
        for y in range(size):
            rows[y] += [(255, 255, 255, 255) if (x - ox, y - oy) in pixels else colour for x in range(size)]
    return png(size * len(TREATMENT_COUNT_COLOURS), size, rows)


def overhead_files():
    """The request balloons' pictures and the ward's x-ray, Eve and the
    heroine with the tray."""
    size = 40
    heart = heart_rows(size, DOUBLE_HEART_CORE, DOUBLE_HEART_RIM)
    files = {
        'images/treatment_count.png': treatment_count(),
        'images/double_heart.png': png(size * 2, size, [row + row for row in heart]),
        'images/ward_xray.png': drawn(160, 120, lambda c: art.xray(c.view(0, 20, 2 / 3))),
        'images/ward_icon_xray.png': ward_icon(lambda c: art.xray_screen(c, 4, 12, 96, 88, WARD_ICON_XRAY)),
        'images/ward_patient_eve.png': drawn(80, 160, lambda c: art.patient(c, WARD_EVE, None, WARD_HAIR['eve'])),
    }
    files.update(balloon_pieces(BALLOON_FILL, '_fill', BALLOON_SLICES + ['pointer_small']))
    return files


def overhead_resources():
    """The resource list's lines of the request balloons' pictures."""
    lines = ['    -- The request balloons: the counter of steps to come, the double heart of a quick',
             '    -- treatment offer and the timer display\'s slices and tip ("_fill").',
             '    ["images/treatment_count.png"] = { class = "Image", id = "treatment_count", cols = 10, rows = 1, '
             'sections = "game" },',
             '    ["images/double_heart.png"] = { class = "Image", id = "double_heart", sections = "game" },']
    for name in BALLOON_SLICES + ['pointer_small']:
        lines.append('    ["images/balloon_%s_fill.png"] = { class = "Image", id = "balloon_%s_fill", sections = "game" },'
                     % (name, name))
    lines += ['    -- The ward\'s x-ray, its icon, Eve who waits for it, and the heroine carrying the tray.',
              '    ["images/ward_xray.png"] = { class = "Image", id = "xray_unit", sections = "ward" },',
              '    ["images/ward_icon_xray.png"] = { class = "Image", id = "xray", sections = "ward_icons" },',
              '    ["images/ward_patient_eve.png"] = { class = "Image", id = "patient_eve", sections = "ward" },',
              '    ["images/ward_nurse_idle_tray.png"] = { class = "Image", id = "nurse_idle_tray", sections = "ward" },']
    return '\n'.join(lines) + '\n'


# The clinic (script/rooms/clinic.lua), the first shift's room, drawn by
# tools/art.py: the chairs of its waiting room, its three treatment stations
# (the check-up couch, the x-ray with its screen and the cream trolley with
# its jar), the checkout desk
# with its till, the two dispensers (water and pills), the door, a window
# and the clinic's sign on the wall; the icons of the stations (the request
# balloons show them) and of the products on the tray (section
# "clinic_icons"); the heart monitor of its pulse check (script/minigames.lua);
# and its six kinds of patient, each in clothes of her own colour (with
# the sign of her trouble where it shows).
CLINIC_PATIENTS = {'cold': (255, 60, 140, 220), 'sprain': (255, 230, 120, 30), 'fall': (255, 150, 70, 190),
                   'weak': (255, 40, 160, 150), 'stiff': (255, 200, 80, 120), 'rash': (255, 150, 150, 60)}
CLINIC_THINGS = {
    # name: (drawing, width, height)
    'chair': (art.chair, 120, 120),
    'couch': (art.couch, 240, 120),
    'xray': (art.xray, 240, 150),
    'desk': (art.desk, 240, 150),
    'trolley': (art.cream_trolley, 160, 150),
    'water': (art.water_cooler, 112, 128),
    'pills': (art.pill_dispenser, 112, 128),
    'door': (art.door, 72, 240),
    'window': (lambda c: art.window(c, 280, 180), 280, 180),
    'sign': (lambda c: art.cross_sign(c, 120), 120, 120),
    'monitor': (art.heart_monitor, 300, 200),
    # The challenge day whose lost teddies are looked for with a magnifying
    # glass (script/levels/clinic_c5.lua), and the day with a mouse
    # (script/levels/clinic_4.lua).
    'teddy': (art.teddy, 80, 80),
    'magnifier': (art.magnifier, 64, 64),
    'mouse': (art.mouse, 96, 56),
    # The story day on whose floor a pair of glasses lies lost
    # (script/levels/clinic_6.lua).
    'glasses': (art.glasses, 96, 48),
}
# The icons: the stations' own pictures (larger, filling the balloons over
# the waiting patients), a drop of water and a pill (the tray's size).
CLINIC_ICONS = {
    'couch': (art.couch, 240, 120, 112),
    'xray': (lambda c: art.xray_screen(c, 0, 0, 100, 84), 100, 84, 112),
    'trolley': (lambda c: art.cream_jar(c, 0, 0, 60, 56), 60, 56, 112),
    'icon#water': (lambda c: art.drop(c, 50, 68, 30), 100, 100, 80),
    'icon#pill': (lambda c: art.capsule(c, 50, 50, 30), 100, 100, 80),
}


def drawn_rows(width, height, draw):
    """The pixel rows of a drawing of tools/art.py."""
    canvas = art.Canvas(width, height)
    draw(canvas)
    return canvas.rows


def drawn(width, height, draw):
    """A PNG of a drawing of tools/art.py."""
    return png(width, height, drawn_rows(width, height, draw))


def room_images(room, things, icons, patients, draw_patient):
    """A room's images: its things, the icons of its stations and products,
    and its kinds of patient (draw_patient(canvas, colour, kind))."""
    files = {}
    for name, (draw, width, height) in things.items():
        files['images/%s_%s.png' % (room, name)] = drawn(width, height, draw)
    for name, (draw, width, height, size) in icons.items():
        files['images/%s_icon_%s.png' % (room, name.replace('icon#', ''))] = png(
            size, size, art.icon(size, draw, width, height).rows)
    for kind, colour in patients.items():
        files['images/%s_patient_%s.png' % (room, kind)] = drawn(80, 160, lambda c: draw_patient(c, colour, kind))
    return files


def room_image_lines(room, things, icons, patients):
    """The resource list's lines of a room's images (room_images): its
    things and patients in the room's section, its icons in the section
    ROOM_icons."""
    lines = []
    for name in things:
        lines.append('    ["images/%s_%s.png"] = { class = "Image", id = "%s", sections = "%s" },' % (room, name, name, room))
    for name in icons:
        lines.append('    ["images/%s_icon_%s.png"] = { class = "Image", id = "%s", sections = "%s_icons" },'
                     % (room, name.replace('icon#', ''), name, room))
    for kind in patients:
        lines.append('    ["images/%s_patient_%s.png"] = { class = "Image", id = "patient_%s", sections = "%s" },'
                     % (room, kind, kind, room))
    return lines


def clinic_files():
    """The clinic's images."""
    files = room_images('clinic', CLINIC_THINGS, CLINIC_ICONS, CLINIC_PATIENTS, art.patient)
    # What the second day brings: patients queueing at the door.
    files['images/clinic_busier_day.png'] = canvas_png(art_screens.busier_day(
        [(CLINIC_PATIENTS[kind], kind) for kind in ('cold', 'sprain', 'fall')]))
    return files


def clinic_resources():
    """The resource list's lines of the clinic."""
    lines = ['    -- The clinic (script/rooms/clinic.lua): its furniture, dispensers, door, window and sign;',
             '    -- the icons of its stations and of the products on the tray (section "clinic_icons"), and',
             '    -- the six kinds of patient; the pulse check\'s heart monitor.']
    lines += room_image_lines('clinic', CLINIC_THINGS, CLINIC_ICONS, CLINIC_PATIENTS)
    lines.append('    ["images/clinic_busier_day.png"] = { class = "Image", id = "busier_day", sections = "clinic" },')
    return '\n'.join(lines) + '\n'


# The physiotherapy department (script/rooms/physio.lua, episodes 3 and 4),
# drawn by tools/physio_art.py: its chairs, its stations (the stretching
# table, the treadmill, the weights bench), its dispensers (ice packs and
# bandages), its desk and sign; the icons of its stations and products
# (section "physio_icons") and of episode 3's challenges; its kinds of
# patient, each in clothes of her own colour with the sign of her trouble.
PHYSIO_PATIENTS = {'back': (255, 200, 110, 60), 'knee': (255, 70, 150, 230), 'shoulder': (255, 170, 80, 170),
                   'ankle': (255, 230, 190, 50), 'athlete': (255, 220, 60, 60),
                   # A stiff neck (episode 3's story days from day 9 on).
                   'neck': (255, 80, 170, 150)}
PHYSIO_THINGS = {
    'chair': (physio_art.chair, 120, 120),
    'table': (physio_art.table, 240, 120),
    'treadmill': (physio_art.treadmill, 240, 150),
    'weights': (physio_art.weights, 240, 150),
    'ice': (physio_art.freezer, 112, 128),
    'bandages': (physio_art.bandage_shelf, 112, 128),
    'desk': (physio_art.desk, 240, 150),
    'sign': (lambda c: physio_art.sign(c, 120), 120, 120),
}
PHYSIO_ICONS = {
    'table': (physio_art.table, 240, 120, 112),
    'treadmill': (physio_art.treadmill, 240, 150, 112),
    'weights': (physio_art.weights, 240, 150, 112),
    'icon#ice': (lambda c: physio_art.ice_pack(c, 50, 50, 34), 100, 100, 80),
    'icon#bandage': (lambda c: physio_art.bandage(c, 40, 44, 30), 100, 100, 80),
}


def physio_files():
    """The physiotherapy department's images."""
    files = room_images('physio', PHYSIO_THINGS, PHYSIO_ICONS, PHYSIO_PATIENTS, physio_art.patient_with)
    for number, (background, mark) in enumerate(PHYSIO_CHALLENGES, 1):
        files['images/physio_challenge_icon%d.png' % number] = challenge_icon(background, mark)
    for number, (background, mark) in PHYSIO_STORY_CHALLENGES.items():
        files['images/physio_story_challenge_icon%d.png' % number] = challenge_icon(background, mark)
    return files


def physio_resources():
    """The resource list's lines of the physiotherapy department."""
    lines = ['    -- The physiotherapy department (script/rooms/physio.lua): its furniture, dispensers and sign;',
             '    -- the icons of its stations, products and challenges (section "physio_icons"); its patients.']
    lines += room_image_lines('physio', PHYSIO_THINGS, PHYSIO_ICONS, PHYSIO_PATIENTS)
    for number in range(1, len(PHYSIO_CHALLENGES) + 1):
        lines.append('    ["images/physio_challenge_icon%d.png"] = { class = "Image", id = "challenge-icon%d", '
                     'sections = "physio_icons" },' % (number, number))
    for number in sorted(PHYSIO_STORY_CHALLENGES):
        lines.append('    ["images/physio_story_challenge_icon%d.png"] = { class = "Image", '
                     'id = "story-challenge-icon%d", sections = "physio_icons" },' % (number, number))
    return '\n'.join(lines) + '\n'


# The emergency department (script/rooms/emergency.lua, episodes 5 and 6),
# drawn by tools/emergency_art.py: its seats, its stations (the stretcher,
# the plaster table, the stitching trolley), its dispensers (splints and
# gauze), its desk and sign; the icons of its stations and products
# (section "emergency_icons") and of episode 5's challenges; its kinds of
# patient, each in clothes of her own colour with the sign of her trouble.
EMERGENCY_PATIENTS = {'cut': (255, 90, 160, 90), 'fracture': (255, 80, 120, 220), 'burn': (255, 240, 200, 60),
                      'wrist': (255, 180, 90, 200), 'crash': (255, 230, 120, 40)}
EMERGENCY_THINGS = {
    'seat': (emergency_art.seat, 120, 120),
    'stretcher': (emergency_art.stretcher, 240, 120),
    'plaster': (emergency_art.plaster_table, 240, 150),
    'stitches': (emergency_art.stitching_trolley, 240, 150),
    'splints': (emergency_art.splint_cabinet, 112, 128),
    'gauze': (emergency_art.gauze_box, 112, 128),
    'desk': (emergency_art.desk, 240, 150),
    'sign': (lambda c: emergency_art.sign(c, 120), 120, 120),
}
# Episode 5's challenge days 5 to 14: the supplies the dispensers are
# refilled from.
EMERGENCY_THINGS['supplies'] = (emergency_art.supplies, 112, 128)
EMERGENCY_ICONS = {
    'stretcher': (emergency_art.stretcher, 240, 120, 112),
    'plaster': (emergency_art.plaster_table, 240, 150, 112),
    'stitches': (emergency_art.stitching_trolley, 240, 150, 112),
    'icon#splint': (lambda c: emergency_art.splint(c, 50, 50, 34), 100, 100, 80),
    'icon#gauze': (lambda c: emergency_art.gauze(c, 50, 50, 34), 100, 100, 80),
}


def emergency_files():
    """The emergency department's images."""
    files = room_images('emergency', EMERGENCY_THINGS, EMERGENCY_ICONS, EMERGENCY_PATIENTS,
                        emergency_art.patient_with)
    for number, (background, mark) in enumerate(EMERGENCY_CHALLENGES, 1):
        files['images/emergency_challenge_icon%d.png' % number] = challenge_icon(background, mark)
    for number, (background, mark) in EMERGENCY_STORY_CHALLENGES.items():
        files['images/emergency_story_challenge_icon%d.png' % number] = challenge_icon(background, mark)
    return files


def emergency_resources():
    """The resource list's lines of the emergency department."""
    lines = ['    -- The emergency department (script/rooms/emergency.lua): its furniture, dispensers and sign;',
             '    -- the icons of its stations, products and challenges (section "emergency_icons"); its patients.']
    lines += room_image_lines('emergency', EMERGENCY_THINGS, EMERGENCY_ICONS, EMERGENCY_PATIENTS)
    for number in range(1, len(EMERGENCY_CHALLENGES) + 1):
        lines.append('    ["images/emergency_challenge_icon%d.png"] = { class = "Image", id = "challenge-icon%d", '
                     'sections = "emergency_icons" },' % (number, number))
    for number in sorted(EMERGENCY_STORY_CHALLENGES):
        lines.append('    ["images/emergency_story_challenge_icon%d.png"] = { class = "Image", '
                     'id = "story-challenge-icon%d", sections = "emergency_icons" },' % (number, number))
    return '\n'.join(lines) + '\n'


# Episode 6 in the emergency department (script/rooms/emergency2.lua): the
# same room and patients, its own icon section "emergency2_icons" (the
# department's station and product icons again, and episode 6's challenge
# icons by number, and story challenge icons by story day).
EMERGENCY2_CHALLENGES = []
EMERGENCY2_STORY_CHALLENGES = {}


def emergency2_files():
    """Episode 6's challenge icons."""
    files = {}
    for number, (background, mark) in enumerate(EMERGENCY2_CHALLENGES, 1):
        files['images/emergency2_challenge_icon%d.png' % number] = challenge_icon(background, mark)
    for number, (background, mark) in EMERGENCY2_STORY_CHALLENGES.items():
        files['images/emergency2_story_challenge_icon%d.png' % number] = challenge_icon(background, mark)
    # Episode 6's own kinds of patient.
    for kind, colour in EMERGENCY2_PATIENTS.items():
        files['images/emergency2_patient_%s.png' % kind] = drawn(80, 160, lambda c: emergency2_patient(c, colour, kind))
    return files


def emergency2_resources():
    """The resource list's lines of episode 6's icon section."""
    lines = ['    -- Episode 6 in the emergency department (script/rooms/emergency2.lua): the department\'s',
             '    -- icons again and episode 6\'s challenge icons (section "emergency2_icons").']
    for name in EMERGENCY_ICONS:
        bare = name.replace('icon#', '')
        lines.append('    emergency2_icon_%s = { class = "Image", id = "%s", file = "images/emergency_icon_%s.png", '
                     'sections = "emergency2_icons" },' % (bare, name, bare))
    for number in range(1, len(EMERGENCY2_CHALLENGES) + 1):
        lines.append('    ["images/emergency2_challenge_icon%d.png"] = { class = "Image", id = "challenge-icon%d", '
                     'sections = "emergency2_icons" },' % (number, number))
    for number in sorted(EMERGENCY2_STORY_CHALLENGES):
        lines.append('    ["images/emergency2_story_challenge_icon%d.png"] = { class = "Image", '
                     'id = "story-challenge-icon%d", sections = "emergency2_icons" },' % (number, number))
    # Episode 6's own kinds of patient, in the department's section.
    for kind in EMERGENCY2_PATIENTS:
        lines.append('    ["images/emergency2_patient_%s.png"] = { class = "Image", id = "patient_%s", '
                     'sections = "emergency" },' % (kind, kind))
    return '\n'.join(lines) + '\n'


# The mouse hidden in every room's shifts (script/mice.lua): the clinic's
# picture again, in the other rooms' sections.
MOUSE_ROOMS = ('ward', 'physio', 'emergency')


def mouse_resources():
    """The resource list's lines of the rooms' mice."""
    lines = ['    -- The mouse hidden in the rooms (script/mice.lua), the clinic\'s picture.']
    for room in MOUSE_ROOMS:
        lines.append('    %s_mouse = { class = "Image", id = "mouse", file = "images/clinic_mouse.png", sections = "%s" },'
                     % (room, room))
    return '\n'.join(lines) + '\n'


# The gesture dialog (game/minigames/gestures.*, script/gestures.lua), in
# the dialog's units around the gesture's centre: the dot the player drags
# (normal and pressed; teal, or blue for a hold) with the ring its pulse
# rings grow from; the arrow's head, butt and stretched shaft in orange; a
# quarter of the circle of radius 523 the dot goes round (four make the
# circle, two the bottom of the U); the goal ring of a tap, hold or rub and
# its green fill, which grows with the progress; the ant that crawls along
# the path (drawn added to what lies beneath). Each piece but the ring, the
# hold dot and the ant has a shadow twin in translucent black.
GESTURE_ORANGE = (255, 240, 140, 30)
GESTURE_WHITE = (255, 250, 250, 250)
GESTURE_SHADOW = (90, 0, 0, 0)
GESTURE_DOT, GESTURE_HOLD = (255, 40, 170, 180), (255, 50, 90, 220)
GESTURE_GREEN = (255, 70, 180, 90)
GESTURE_ANT = (255, 0, 0, 210)
GESTURE_DOT_SIZE, GESTURE_ARROW_HEIGHT = 100, 44
GESTURE_RADIUS, GESTURE_RING = 523, 25
GESTURE_GOAL_RADIUS = 225


def gesture_dot(colour, pressed):
    """A white disc in a thick coloured ring; pressed, the ring is darker
    and the disc takes its colour."""
    c, r = (GESTURE_DOT_SIZE - 1) / 2, GESTURE_DOT_SIZE / 2 - 2
    rim = shade(colour, 0.6) if pressed else colour
    middle = shade(colour, 1.3) if pressed else GESTURE_WHITE

    def at(x, y):
        d = math.hypot(x - c, y - c)
        return None if d > r else rim if d > r - 14 else middle
    return shape_rows(GESTURE_DOT_SIZE, GESTURE_DOT_SIZE, at)


def gesture_quarter(outer, inner, colour):
    """The quarter of a ring (or of a disc, inner 0) around the image's top
    left corner."""
    size = int(math.ceil(outer)) + 1

    def at(x, y):
        d = math.hypot(x + 0.5, y + 0.5)
        return colour if inner <= d <= outer else None
    return png(size, size, shape_rows(size, size, at))


def gesture_head(colour):
    """The arrow's head: a triangle pointing right, as high as it is long."""
    size = 100
    half = (size - 1) / 2

    def at(x, y):
        return colour if abs(y - half) <= (size - 1 - x) / 2 else None
    return png(size, size, shape_rows(size, size, at))


def gesture_ant():
    """An ant seen from above, head to the right: three body parts and six
    legs."""
    w, h = 40, 26

    def at(x, y):
        cy = (h - 1) / 2
        parts = [(8, 6, 5.5), (20, 4, 3.5), (31, 5, 4.5)]
        if any(((x - px) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1 for px, rx, ry in parts):
            return GESTURE_ANT
        for lx in (15, 20, 25):
            if abs(x - (lx + (abs(y - cy) - 4) * 0.5)) <= 0.8 and 4 <= abs(y - cy) <= cy:
                return GESTURE_ANT
        return None
    return png(w, h, shape_rows(w, h, at))


def gesture_files():
    """The gesture dialog's images, by their paths in the data folder."""
    files = {
        'images/gesture_dot.png': frames_side_by_side(
            GESTURE_DOT_SIZE, GESTURE_DOT_SIZE, [gesture_dot(GESTURE_DOT, False), gesture_dot(GESTURE_DOT, True)]),
        'images/gesture_dot_hold.png': frames_side_by_side(
            GESTURE_DOT_SIZE, GESTURE_DOT_SIZE, [gesture_dot(GESTURE_HOLD, False), gesture_dot(GESTURE_HOLD, True)]),
        'images/gesture_dot_circle.png': gesture_pulse_ring(),
        'images/gesture_ant.png': gesture_ant(),
    }
    for suffix, colour in (('', None), ('_shadow', GESTURE_SHADOW)):
        dot = [[GESTURE_SHADOW if p[0] else p for p in row] for row in gesture_dot(GESTURE_DOT, False)]
        if suffix:
            files['images/gesture_dot_shadow.png'] = png(GESTURE_DOT_SIZE, GESTURE_DOT_SIZE, dot)
        files['images/gesture_arrow%s.png' % suffix] = gesture_head(colour or GESTURE_ORANGE)
        files['images/gesture_arrow_butt%s.png' % suffix] = solid_png(30, GESTURE_ARROW_HEIGHT, colour or GESTURE_ORANGE)
        files['images/gesture_arrow_mid%s.png' % suffix] = solid_png(8, GESTURE_ARROW_HEIGHT, colour or GESTURE_ORANGE)
        files['images/gesture_quart%s.png' % suffix] = gesture_quarter(
            GESTURE_RADIUS + GESTURE_RING, GESTURE_RADIUS - GESTURE_RING, colour or GESTURE_ORANGE)
        files['images/gesture_quart_goal%s.png' % suffix] = gesture_quarter(
            GESTURE_GOAL_RADIUS, GESTURE_GOAL_RADIUS - 12, colour or GESTURE_GREEN)
        files['images/gesture_quart_fill%s.png' % suffix] = gesture_quarter(
            GESTURE_GOAL_RADIUS, 0, colour or GESTURE_GREEN)
    return files


def gesture_pulse_ring():
    """The pulse ring: a white ring as wide as the dot shows (the dot's
    picture is drawn at 0.7, the ring as it is)."""
    size = int(GESTURE_DOT_SIZE * 0.7)
    c = (size - 1) / 2

    def at(x, y):
        d = math.hypot(x - c, y - c)
        return GESTURE_WHITE if size / 2 - 6 <= d <= size / 2 - 1 else None
    return png(size, size, shape_rows(size, size, at))


def gesture_resources():
    """The resource list's lines of the gesture dialog."""
    line = '    ["images/gesture_%s.png"] = { class = "Image", id = "%s", %ssections = "gestures" },'
    names = ['dot', 'dot_shadow', 'dot_hold', 'dot_circle', 'ant', 'arrow', 'arrow_shadow', 'arrow_butt',
             'arrow_butt_shadow', 'arrow_mid', 'arrow_mid_shadow', 'quart', 'quart_shadow', 'quart_goal',
             'quart_goal_shadow', 'quart_fill', 'quart_fill_shadow']
    frames = {'dot': 'cols = 2, rows = 1, ', 'dot_hold': 'cols = 2, rows = 1, '}
    return '\n'.join(['    -- The gesture dialog (game/minigames/gestures.*).'] +
                      [line % (name, name.replace('arrow_butt', 'arrow-butt').replace('arrow_mid', 'arrow-mid'), frames.get(name, '')) for name in names]) + '\n'



# The heroine, drawn by tools/art.py (a nurse in a pink dress with a white
# apron and cap, the same in every pose), in the ward's section, where
# every room finds her: idle, working (gloved), checking a patient out
# (a clipboard), holding the tray, and two frames of walking for each
# facing (down, left, up to show her back, right), her feet apart in both.
def heroine_files():
    """The heroine's images, by their paths in the data folder."""
    files = {}
    for name, pose in (('idle', 'idle'), ('work', 'work'), ('checkout', 'checkout'), ('idle_tray', 'tray')):
        files['images/ward_nurse_%s.png' % name] = drawn(80, 180, lambda c: art.nurse(c, pose))
    files['images/ward_nurse_idle_tired.png'] = drawn(80, 180, lambda c: (art.nurse(c, 'idle'), art.sweat(c)))
    for facing in ('down', 'left', 'up', 'right'):
        for suffix, tired in (('', False), ('_tired', True)):
            frames = [art.Canvas(80, 180) for _ in range(2)]
            for frame, stride in zip(frames, (8, 4)):
                art.nurse(frame, 'walk', facing, stride)
                if tired:
                    art.sweat(frame)
            files['images/ward_nurse_walk_%s%s.png' % (facing, suffix)] = png(
                160, 180, [a + b for a, b in zip(frames[0].rows, frames[1].rows)])
    return files


# The ward's entertainer (script/rooms/ward.lua), a juggler in a costume of
# her own colour (tools/ward_art.py): waiting, and entertaining in two
# frames, her balls up over her head (the white one highest) and then down
# at her hands.
WARD_ENTERTAINER = (255, 0, 90, 60)


def entertainer_files():
    """The entertainer's images, by their paths in the data folder."""
    w, h = 80, 160
    frames = [drawn_rows(w, h, lambda c: ward_art.entertainer(c, WARD_ENTERTAINER, balls))
              for balls in (((40, 8), (20, 30), (60, 30)), ((12, 96), (68, 96), (40, 140)))]
    return {
        'images/ward_entertainer.png': drawn(w, h, lambda c: ward_art.entertainer(c, WARD_ENTERTAINER, ())),
        'images/ward_entertainer_entertain.png': png(2 * w, h, [a + b for a, b in zip(*frames)]),
    }


def entertainer_resources():
    """The resource list's lines of the entertainer."""
    return ('    -- The ward\'s entertainer, waiting and entertaining.\n'
            '    ["images/ward_entertainer.png"] = { class = "Image", id = "entertainer", sections = "ward" },\n'
            '    ["images/ward_entertainer_entertain.png"] = { class = "Image", id = "entertainer_entertain", '
            'cols = 2, rows = 1,\n'
            '                                                 sections = "ward" },\n')


# The challenge bar at the top right of the shift's interface
# (game/world/challenges/challenge_bar.*, script/game_scene.lua): the round
# button with a target on it, the track round it over an arc of 240 degrees
# open at the bottom, the green fill (red while the challenge warns) that
# the grey mask reveals along the track from its left end, the dividers
# between the goal's units (dark, and white once reached), the drawer that
# slides out from under the button, the alert with its glow, the icons of a
# completed and a lost challenge, and the clinic's first challenge's icon (a
# red cross: patients to treat).
CHALLENGE_RING = 200
CHALLENGE_ARC = 240
CHALLENGE_TRACK = (255, 60, 60, 80)
CHALLENGE_FILL, CHALLENGE_FILL_RED = (255, 80, 210, 90), (255, 230, 50, 50)
CHALLENGE_CIRCLE, CHALLENGE_TARGET = (255, 40, 70, 140), (255, 235, 60, 60)
CHALLENGE_DIVIDER, CHALLENGE_DIVIDER_FULL = (255, 30, 30, 40), (255, 250, 250, 250)
CHALLENGE_DRAWER, CHALLENGE_DRAWER_EDGE = (255, 250, 240, 200), (255, 40, 70, 140)
CHALLENGE_ALERT, CHALLENGE_ALERT_MARK = (255, 250, 200, 30), (255, 40, 30, 20)
CHALLENGE_DONE, CHALLENGE_LOST = (255, 60, 180, 80), (255, 210, 50, 50)
CHALLENGE_WHITE, CHALLENGE_CROSS = (255, 250, 250, 250), (255, 220, 40, 40)
CHALLENGE_PATIENTS = (255, 120, 60, 170)
CHALLENGE_TRAY, CHALLENGE_TIRED = (255, 230, 140, 40), (255, 40, 120, 250)
CHALLENGE_TEDDY, CHALLENGE_MOUSE = (255, 175, 115, 55), (255, 110, 110, 125)
CHALLENGE_QUICK, CHALLENGE_NEW_FACES = (255, 230, 140, 30), (255, 40, 140, 150)


def challenge_arc_share(x, y, size):
    """Where the pixel lies along the track's arc (0 at its lower left end,
    1 at its lower right end), or None off the arc; and its distance from
    the middle."""
    import math
    c = size / 2
    dx, dy = x + 0.5 - c, y + 0.5 - c
    start = -math.pi / 2 - math.radians(CHALLENGE_ARC) / 2
    share = ((math.atan2(dy, dx) - start) % (2 * math.pi)) / math.radians(CHALLENGE_ARC)
    return (share if share <= 1 else None), math.hypot(dx, dy)


def challenge_ring(colour, inner, outer):
    """The arc of the track between the two radii, in the colour."""
    def at(x, y):
        share, r = challenge_arc_share(x, y, CHALLENGE_RING)
        return colour if share is not None and inner <= r <= outer else None
    return png(CHALLENGE_RING, CHALLENGE_RING, shape_rows(CHALLENGE_RING, CHALLENGE_RING, at))


def challenge_mask():
    """Grey levels growing along the arc: 1 at its left end, 254 at its
    right end, 255 off it."""
    rows = []
    for y in range(CHALLENGE_RING):
        row = []
        for x in range(CHALLENGE_RING):
            share, _ = challenge_arc_share(x, y, CHALLENGE_RING)
            v = 255 if share is None else 1 + min(253, int(share * 254))
            row.append((255, v, v, v))
        rows.append(row)
    return png(CHALLENGE_RING, CHALLENGE_RING, rows)


def challenge_circle(size=150):
    """The button: a blue disc with a red and white target on it, in the
    button's four looks (normal, pointed at, pressed, disabled)."""
    c = (size - 1) / 2

    def look(factor):
        def at(x, y):
            r = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            if r > c:
                return None
            if r > c * 0.62:
                return shade(CHALLENGE_CIRCLE, factor)
            return shade(CHALLENGE_TARGET if int(r / (c * 0.155)) % 2 == 0 else CHALLENGE_WHITE, factor)
        return shape_rows(size, size, at)
    return frames_side_by_side(size, size, [look(1.0), look(1.15), look(0.8), look(0.6)])


def challenge_icon(background, mark):
    """A disc of the background with a white mark on it (mark(u, v) for
    u, v in -1 .. 1)."""
    size = 80
    c = (size - 1) / 2

    def at(x, y):
        if (x - c) ** 2 + (y - c) ** 2 > c * c:
            return None
        return CHALLENGE_WHITE if mark((x - c) / c, (y - c) / c) else background
    return png(size, size, shape_rows(size, size, at))


def challenge_tick(u, v):
    """A check mark: a short stroke down to the right, a long one up."""
    def near(ax, ay, bx, by):
        t = max(0.0, min(1.0, ((u - ax) * (bx - ax) + (v - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
        return (u - ax - t * (bx - ax)) ** 2 + (v - ay - t * (by - ay)) ** 2 <= 0.02
    return near(-0.5, 0.0, -0.15, 0.4) or near(-0.15, 0.4, 0.5, -0.4)


def challenge_star(u, v):
    """A five-pointed star, a point upwards (the day's star to earn)."""
    import math
    corners = []
    for k in range(10):
        angle = -math.pi / 2 + k * math.pi / 5
        r = 0.7 if k % 2 == 0 else 0.29
        corners.append((r * math.cos(angle), r * math.sin(angle)))
    inside = False
    for (ax, ay), (bx, by) in zip(corners, corners[1:] + corners[:1]):
        if (ay > v) != (by > v) and u < ax + (v - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return inside


def challenge_two_patients(u, v):
    """Two patients side by side, a head over the shoulders of each (a
    different one each time)."""
    for x in (-0.33, 0.33):
        if (u - x) ** 2 + (v + 0.25) ** 2 <= 0.17 ** 2:
            return True
        if v >= 0.05 and (u - x) ** 2 + (v - 0.45) ** 2 <= 0.28 ** 2 and v <= 0.55:
            return True
    return False


def challenge_clock(u, v):
    """A clock face: its ring and two hands, at twelve and at three (be
    quick)."""
    r2 = u * u + v * v
    if 0.45 <= r2 <= 0.6:
        return True
    return (abs(u) < 0.08 and -0.55 < v <= 0.05) or (abs(v) < 0.08 and -0.05 <= u < 0.4)


def challenge_broken_tray(u, v):
    """A tray broken in two: a bar across with a zigzag crack in it."""
    if abs(u) > 0.72 or abs(v) > 0.22:
        return False
    crack = 0.08 * (1 if int((v + 0.22) / 0.11) % 2 == 0 else -1)
    return abs(u - crack) > 0.07


def challenge_sweat_drop(u, v):
    """A drop of sweat, its point upwards (the tired heroine)."""
    if u * u + (v - 0.2) ** 2 <= 0.4 ** 2:
        return True
    return -0.65 <= v <= 0.2 and abs(u) <= 0.4 * (v + 0.65) / 0.85


def challenge_teddy(u, v):
    """A teddy's head: two round ears over a round face (the lost teddies
    to find)."""
    if (u - 0.0) ** 2 + (v - 0.1) ** 2 <= 0.45 ** 2:
        return True
    return any((u - x) ** 2 + (v + 0.35) ** 2 <= 0.18 ** 2 for x in (-0.38, 0.38))


def challenge_mouse(u, v):
    """A mouse looking left: a round body, a pointed head with a round ear,
    a tail (the mouse to catch)."""
    if ((u - 0.15) / 0.45) ** 2 + ((v - 0.15) / 0.3) ** 2 <= 1:
        return True
    if -0.7 <= u <= -0.2 and abs(v - 0.1) <= (u + 0.7) * 0.45:
        return True
    if (u + 0.2) ** 2 + (v + 0.25) ** 2 <= 0.15 ** 2:
        return True
    return 0.55 <= u <= 0.85 and abs(v - 0.25 + (u - 0.55) * 0.6) <= 0.05


def challenge_heart(u, v):
    """A heart, its point down (the hearts a patient is given)."""
    return ((abs(u) - 0.3) ** 2 + (v + 0.2) ** 2 <= 0.32 ** 2) or (-0.2 <= v <= 0.7 and abs(u) <= 0.62 * (0.7 - v) / 0.9)


def challenge_footprints(u, v):
    """Two footprints, one ahead of the other (the heroine's walk)."""
    return any(((u - x) / 0.2) ** 2 + ((v - y) / 0.32) ** 2 <= 1 or (u - x) ** 2 + (v - y + 0.45) ** 2 <= 0.12 ** 2
               for (x, y) in ((-0.3, 0.35), (0.3, -0.05)))


def challenge_tray_with_one(u, v):
    """A tray with a single product on it, the rest of it empty."""
    return (abs(u) <= 0.72 and 0.2 <= v <= 0.36) or (u + 0.35) ** 2 + (v + 0.08) ** 2 <= 0.2 ** 2


# Episode 3's challenges in the physiotherapy department, by number: the
# quick hearts, the distance walked, the hearts every patient keeps, the
# tray never full, the quick checkouts.
PHYSIO_CHALLENGES = [((255, 60, 170, 80), challenge_heart), ((255, 40, 110, 200), challenge_footprints),
                     ((255, 210, 60, 90), challenge_heart), (CHALLENGE_TRAY, challenge_tray_with_one),
                     (CHALLENGE_QUICK, challenge_clock)]
# Episode 3's story challenges in the department, by story number: every
# chair taken (two patients side by side), no stiff neck out of hearts
# (a heart), the first star by midday (a star).
PHYSIO_STORY_CHALLENGES = {5: (CHALLENGE_PATIENTS, challenge_two_patients), 7: ((255, 220, 60, 60), challenge_heart),
                           9: (CHALLENGE_QUICK, challenge_star)}


# Episode 4 in the physiotherapy department (script/rooms/physio2.lua): the
# same room and patients, its own icon section "physio2_icons" (the
# department's station and product icons again, and episode 4's challenge
# icons, by number, and story challenge icons, by story day) and its own map
# page, the department in autumn.
PHYSIO2_CHALLENGES = []
PHYSIO2_STORY_CHALLENGES = {}
# Episode 4's own kinds of patient, in the department's section "physio":
# a hip with a pad strapped over it, an elbow in a brace.
PHYSIO2_PATIENTS = {'hip': (255, 90, 190, 190), 'elbow': (255, 150, 110, 60)}


def physio2_patient(c, colour, trouble):
    """A patient of episode 4's own kinds: the hip's pad over her left hip
    with its strap round her waist, the elbow's brace on her left arm."""
    art.patient(c, colour, None)
    if trouble == 'hip':
        c.fill(art.rect(16, 100, 64, 108), art.WHITE, art.INK, 1.5)
        c.fill(art.ellipse(24, 112, 9, 9), (255, 60, 120, 220), art.INK, 1.5)
    else:
        c.fill(art.rounded(6, 78, 24, 94, 3), (255, 240, 120, 40), art.INK, 1.5)
        c.fill(art.stroke(9, 86, 21, 86, 2), art.INK)


def physio2_files():
    """Episode 4's images of the physiotherapy department."""
    page = art_screens.map_page('physio2')
    files = {'images/map_days/physio2_map.png': png_indexed(page.width, page.height, page.rows)}
    for kind, colour in PHYSIO2_PATIENTS.items():
        files['images/physio2_patient_%s.png' % kind] = drawn(80, 160, lambda c: physio2_patient(c, colour, kind))
    for number, (background, mark) in enumerate(PHYSIO2_CHALLENGES, 1):
        files['images/physio2_challenge_icon%d.png' % number] = challenge_icon(background, mark)
    for number, (background, mark) in PHYSIO2_STORY_CHALLENGES.items():
        files['images/physio2_story_challenge_icon%d.png' % number] = challenge_icon(background, mark)
    return files


def physio2_resources():
    """The resource list's lines of episode 4 in the physiotherapy department."""
    lines = ['    -- Episode 4 in the physiotherapy department (script/rooms/physio2.lua): its map page; the',
             '    -- department\'s icons again and episode 4\'s challenge icons (section "physio2_icons").',
             '    ["images/map_days/physio2_map.png"] = { class = "Image", id = "background", sections = "physio2_map" },']
    for name in PHYSIO_ICONS:
        bare = name.replace('icon#', '')
        lines.append('    physio2_icon_%s = { class = "Image", id = "%s", file = "images/physio_icon_%s.png", '
                     'sections = "physio2_icons" },' % (bare, name, bare))
    for kind in PHYSIO2_PATIENTS:
        lines.append('    ["images/physio2_patient_%s.png"] = { class = "Image", id = "patient_%s", sections = "physio" },'
                     % (kind, kind))
    for number in range(1, len(PHYSIO2_CHALLENGES) + 1):
        lines.append('    ["images/physio2_challenge_icon%d.png"] = { class = "Image", id = "challenge-icon%d", '
                     'sections = "physio2_icons" },' % (number, number))
    for number in sorted(PHYSIO2_STORY_CHALLENGES):
        lines.append('    ["images/physio2_story_challenge_icon%d.png"] = { class = "Image", '
                     'id = "story-challenge-icon%d", sections = "physio2_icons" },' % (number, number))
    return '\n'.join(lines) + '\n'


def challenge_segment(u, v, ax, ay, bx, by, width):
    """Whether (u, v) lies within width of the segment from a to b."""
    t = max(0.0, min(1.0, ((u - ax) * (bx - ax) + (v - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
    return (u - ax - t * (bx - ax)) ** 2 + (v - ay - t * (by - ay)) ** 2 <= width * width


def challenge_no_waste(u, v):
    """A waste bin, its lid on, struck through from top left to bottom
    right (a gap of the background along the stroke)."""
    if challenge_segment(u, v, -0.62, -0.62, 0.62, 0.62, 0.07):
        return True
    if challenge_segment(u, v, -0.62, -0.62, 0.62, 0.62, 0.15):
        return False
    lid = abs(u) <= 0.5 and -0.42 <= v <= -0.3
    handle = abs(u) <= 0.15 and -0.52 <= v <= -0.42
    body = -0.22 <= v <= 0.6 and abs(u) <= 0.42 - 0.12 * (v + 0.22) / 0.82
    slots = -0.1 <= v <= 0.48 and any(abs(u - x) <= 0.04 for x in (-0.16, 0.0, 0.16))
    return lid or handle or (body and not slots)


def challenge_chain(u, v):
    """Three rings linked in a row."""
    return any(0.15 ** 2 <= ((u - x) / 1.1) ** 2 + v * v <= 0.27 ** 2 for x in (-0.46, 0.0, 0.46))


def challenge_flag(u, v):
    """A flag on its pole (there first)."""
    pole = -0.52 <= u <= -0.42 and -0.7 <= v <= 0.72
    cloth = -0.42 <= u <= 0.55 and -0.66 <= v <= -0.04
    notch = u >= 0.3 and abs(v + 0.34) <= (u - 0.3) * 1.2
    return pole or (cloth and not notch)


def challenge_three_patients(u, v):
    """Three patients side by side, a head over the shoulders of each."""
    for x in (-0.5, 0.0, 0.5):
        if (u - x) ** 2 + (v + 0.22) ** 2 <= 0.14 ** 2:
            return True
        if 0.05 <= v <= 0.5 and (u - x) ** 2 + (v - 0.42) ** 2 <= 0.22 ** 2:
            return True
    return False


def challenge_runner(u, v):
    """A runner in full stride, leaning forward (never still)."""
    limbs = [(0.12, -0.28, -0.05, 0.12), (0.08, -0.2, 0.4, -0.02), (0.08, -0.2, -0.22, -0.08),
             (-0.22, -0.08, -0.4, -0.28), (-0.05, 0.12, 0.3, 0.35), (0.3, 0.35, 0.22, 0.68),
             (-0.05, 0.12, -0.3, 0.38), (-0.3, 0.38, -0.6, 0.32)]
    if (u - 0.2) ** 2 + (v + 0.5) ** 2 <= 0.15 ** 2:
        return True
    return any(challenge_segment(u, v, ax, ay, bx, by, 0.075) for (ax, ay, bx, by) in limbs)


# Episode 4's challenge icons, by number: no product wasted (a bin struck
# through), steps in a row (a chain of three rings), the heroine there first
# (a flag), checkouts of three only (three patients in a row), never
# standing still (a runner).
PHYSIO2_CHALLENGES.extend([((255, 20, 120, 120), challenge_no_waste), ((255, 150, 70, 200), challenge_chain),
                           ((255, 30, 60, 160), challenge_flag), ((255, 190, 110, 20), challenge_three_patients),
                           ((255, 200, 40, 130), challenge_runner)])


# The story challenge icons of episodes 3 and 4, by story
# day: an empty tray (its rims up, nothing on it), an hourglass (each
# patient done in time), one footprint over a short line (few metres
# walked), a snowflake (ice packs), a roll of bandage, a clock (quick at
# the desk).
def challenge_empty_tray(u, v):
    """An empty tray: a bar across with its two rims raised at the ends."""
    return (abs(u) <= 0.72 and 0.2 <= v <= 0.36) or (0.56 <= abs(u) <= 0.72 and -0.05 <= v <= 0.36)


def challenge_hourglass(u, v):
    """An hourglass: two triangles point to point between a top and a
    bottom bar."""
    if abs(v) > 0.7:
        return False
    if abs(v) >= 0.58:
        return abs(u) <= 0.55
    return abs(u) <= 0.45 * abs(v) / 0.58 + 0.06


def challenge_short_walk(u, v):
    """One footprint over a short line across (a walk cut short)."""
    if (u / 0.24) ** 2 + ((v + 0.05) / 0.36) ** 2 <= 1 or u ** 2 + (v + 0.56) ** 2 <= 0.13 ** 2:
        return True
    return abs(u) <= 0.45 and 0.46 <= v <= 0.6


def challenge_snowflake(u, v):
    """A snowflake: three strokes crossing at the middle (ice packs)."""
    import math
    for degrees in (0, 60, 120):
        a = math.radians(degrees)
        along, across = u * math.cos(a) + v * math.sin(a), -u * math.sin(a) + v * math.cos(a)
        if abs(along) <= 0.62 and abs(across) <= 0.07:
            return True
    return False


def challenge_bandage_roll(u, v):
    """A roll of bandage seen from its end, its loose end running off to
    the right (bandages)."""
    r2 = (u + 0.15) ** 2 + v ** 2
    return 0.17 ** 2 <= r2 <= 0.45 ** 2 or (-0.15 <= u <= 0.72 and 0.3 <= v <= 0.45)


PHYSIO_STORY_CHALLENGES.update({1: ((255, 120, 90, 200), challenge_clock),
                                2: ((255, 60, 150, 220), challenge_snowflake),
                                3: ((255, 170, 90, 30), challenge_hourglass),
                                4: ((255, 170, 90, 30), challenge_hourglass),
                                6: (CHALLENGE_TRAY, challenge_empty_tray),
                                8: ((255, 120, 90, 200), challenge_clock),
                                10: ((255, 60, 130, 90), challenge_short_walk)})
PHYSIO2_STORY_CHALLENGES.update({1: ((255, 60, 130, 90), challenge_short_walk),
                                 2: ((255, 90, 140, 90), challenge_bandage_roll),
                                 3: ((255, 60, 130, 90), challenge_short_walk),
                                 4: ((255, 170, 90, 30), challenge_hourglass),
                                 5: ((255, 120, 90, 200), challenge_clock),
                                 6: ((255, 120, 90, 200), challenge_clock),
                                 7: ((255, 170, 90, 30), challenge_hourglass),
                                 8: ((255, 170, 90, 30), challenge_hourglass),
                                 9: (CHALLENGE_TRAY, challenge_empty_tray),
                                 10: ((255, 60, 130, 90), challenge_short_walk)})


def challenge_cast(u, v):
    """An arm in a cast lying across, its hand out at the right (patients
    sent to the plaster table)."""
    return (-0.75 <= u <= 0.35 and abs(v) <= 0.26) or (u - 0.55) ** 2 + v ** 2 <= 0.22 ** 2


# Episode 5's challenges in the emergency department, by number: the
# patients sent to the plaster table.
EMERGENCY_CHALLENGES = [((255, 40, 110, 200), challenge_cast)]
# Episode 5's story challenges in the department, by story day.
EMERGENCY_STORY_CHALLENGES = {}
# Episode 5's story days 1 to 6: every step begun while the patient's
# balloon is green (a heart on green), quick bonuses (a clock), no patient
# leaving with few hearts (a heart on purple), steps in a row (a chain),
# quick hearts (a heart on amber), the hearts every patient keeps (three
# patients).
EMERGENCY_STORY_CHALLENGES.update({1: ((255, 60, 170, 80), challenge_heart), 2: (CHALLENGE_QUICK, challenge_clock),
                                   3: ((255, 150, 60, 170), challenge_heart), 4: ((255, 30, 140, 140), challenge_chain),
                                   5: ((255, 220, 130, 20), challenge_heart),
                                   6: ((255, 200, 60, 90), challenge_three_patients)})


# Episode 6's challenge icons in the emergency department, by number: a
# splint and a gauze pad side by side on a tray (both handed over); three
# stations, the last one left empty (one kept free); an hourglass (the next
# treatment done soon); a pause sign (a calm pace); a rolled bandage, its
# end hanging down (the burns' dressings).
def challenge_splint_and_gauze(u, v):
    """A splint standing up and a gauze pad with its fold lines, on a tray."""
    tray = abs(u) <= 0.75 and 0.38 <= v <= 0.52
    splint = -0.58 <= u <= -0.18 and -0.6 <= v <= 0.3
    pad = 0.0 <= u <= 0.6 and -0.25 <= v <= 0.3 and not (abs(u - 0.3) <= 0.03 or abs(v - 0.02) <= 0.03)
    return tray or splint or pad


def challenge_one_station_free(u, v):
    """Three stations in a row, two of them taken (filled), the last empty
    (only its outline)."""
    if not abs(v) <= 0.26:
        return False
    for x, filled in ((-0.55, True), (0.0, True), (0.55, False)):
        if abs(u - x) <= 0.22:
            return filled or abs(u - x) >= 0.14 or abs(v) >= 0.18
    return False


def challenge_pause(u, v):
    """Two upright bars side by side (take it slowly)."""
    return abs(v) <= 0.55 and 0.12 <= abs(u) <= 0.38


EMERGENCY2_CHALLENGES.extend([((255, 200, 90, 40), challenge_splint_and_gauze),
                              ((255, 110, 60, 170), challenge_one_station_free),
                              ((255, 30, 140, 170), challenge_hourglass), ((255, 130, 150, 30), challenge_pause),
                              ((255, 210, 70, 140), challenge_bandage_roll)])
def challenge_door(u, v):
    """An open door in its frame, an arrow turning back from it (nobody
    turned away at the door)."""
    frame = -0.6 <= u <= 0.1 and -0.75 <= v <= 0.75 and not (-0.45 <= u <= -0.05 and -0.6 <= v)
    knob = (u + 0.15) ** 2 + v ** 2 <= 0.08 ** 2
    arrow = (challenge_segment(u, v, 0.75, 0.0, 0.3, 0.0, 0.08) or challenge_segment(u, v, 0.3, 0.0, 0.48, -0.2, 0.08)
             or challenge_segment(u, v, 0.3, 0.0, 0.48, 0.2, 0.08))
    return frame or knob or arrow


# Episode 5's story days 7 to 10, their story challenge icons by story day:
# never two of a kind in a row (two patients), nobody turned back at the
# door (a door), nobody checked out with few hearts (a heart), quick steps
# (a clock).
EMERGENCY_STORY_CHALLENGES.update({7: ((255, 200, 90, 30), challenge_two_patients),
                                   8: ((255, 70, 120, 60), challenge_door),
                                   9: ((255, 170, 50, 120), challenge_heart), 10: (CHALLENGE_QUICK, challenge_clock)})
# Episode 5's challenge days 5 to 14: the dispensers refilled, never
# emptied, what is fetched used fresh, never two alike in a row.
def challenge_refill(u, v):
    """An open box with an arrow pointing down into it."""
    box = (abs(u) <= 0.6 and 0.1 <= v <= 0.65) and not (abs(u) <= 0.45 and 0.1 <= v <= 0.5)
    shaft = abs(u) <= 0.11 and -0.7 <= v <= 0.05
    head = 0.0 <= v + 0.05 <= 0.3 and abs(u) <= 0.3 - (v + 0.05)
    return box or shaft or head


def challenge_stock(u, v):
    """Three boxes stacked up, two below and one on them."""
    def box(cx, cy):
        return abs(u - cx) <= 0.27 and abs(v - cy) <= 0.22
    return box(-0.3, 0.35) or box(0.3, 0.35) or box(0.0, -0.15)


def challenge_alternate(u, v):
    """A square and a round one side by side: never two alike."""
    return (abs(u + 0.38) <= 0.24 and abs(v) <= 0.24) or (u - 0.38) ** 2 + v ** 2 <= 0.27 ** 2


EMERGENCY_CHALLENGES.extend([((255, 20, 150, 140), challenge_refill), ((255, 210, 120, 30), challenge_stock),
                             ((255, 120, 60, 180), challenge_hourglass), ((255, 230, 90, 150), challenge_alternate)])


# Episode 6's story challenges of its days 6 to 9, by story day: the
# minigames' hearts (a heart on purple), the stethoscope's (a heart on
# teal).
EMERGENCY2_STORY_CHALLENGES.update({6: ((255, 140, 60, 190), challenge_heart),
                                    7: ((255, 30, 140, 140), challenge_heart)})
# Episode 6's story day 8: the minigames' hearts again, on blue.
EMERGENCY2_STORY_CHALLENGES.update({8: ((255, 50, 110, 210), challenge_heart)})


def challenge_alert(size=64):
    """A yellow triangle with a dark exclamation mark."""
    c = (size - 1) / 2

    def at(x, y):
        if y < 4 or y > size - 5 or abs(x - c) > (y - 4) * 0.58:
            return None
        if abs(x - c) <= 3 and (18 <= y <= 42 or 48 <= y <= 54):
            return CHALLENGE_ALERT_MARK
        return CHALLENGE_ALERT
    return png(size, size, shape_rows(size, size, at))


def challenge_glow(size=160):
    """A soft yellow light, strongest in the middle."""
    c = (size - 1) / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            r = ((x - c) ** 2 + (y - c) ** 2) ** 0.5 / c
            a = int(255 * (1 - r)) if r < 1 else 0
            row.append((a, 255, 230, 120) if a else (0, 0, 0, 0))
        rows.append(row)
    return png(size, size, rows)


def challenge_bar_files():
    """The challenge bar's images and mask, by their paths in the data
    folder."""
    outer = rounded_rect(760, 110, CHALLENGE_DRAWER_EDGE, 30)
    inner = rounded_rect(752, 102, CHALLENGE_DRAWER, 26)
    drawer = [[inner[y - 4][x - 4] if 4 <= y < 106 and 4 <= x < 756 and inner[y - 4][x - 4][0] else outer[y][x]
               for x in range(760)] for y in range(110)]
    return {
        'images/challenge_circle.png': challenge_circle(),
        'images/challenge_gutter.png': challenge_ring(CHALLENGE_TRACK, 76, 98),
        'images/challenge_fill.png': challenge_ring(CHALLENGE_FILL, 79, 95),
        'images/challenge_fill_red.png': challenge_ring(CHALLENGE_FILL_RED, 79, 95),
        'images/challenge_fill_mask.png': challenge_mask(),
        'images/challenge_bracket.png': solid_png(6, 24, CHALLENGE_DIVIDER),
        'images/challenge_bracket_full.png': solid_png(6, 24, CHALLENGE_DIVIDER_FULL),
        'images/challenge_drawer.png': png(760, 110, drawer),
        'images/challenge_alert.png': challenge_alert(),
        'images/challenge_alert_glow.png': challenge_glow(),
        'images/challenge_checkmark.png': challenge_icon(CHALLENGE_DONE, challenge_tick),
        'images/challenge_lost.png': challenge_icon(
            CHALLENGE_LOST, lambda u, v: abs(u) < 0.55 and abs(v) < 0.55 and (abs(u - v) < 0.16 or abs(u + v) < 0.16)),
        'images/clinic_challenge_icon1.png': challenge_icon(CHALLENGE_CROSS, challenge_star),
        'images/clinic_challenge_icon2.png': challenge_icon(CHALLENGE_PATIENTS, challenge_two_patients),
        'images/clinic_challenge_icon3.png': challenge_icon(CHALLENGE_TRAY, challenge_broken_tray),
        'images/clinic_challenge_icon4.png': challenge_icon(CHALLENGE_TIRED, challenge_sweat_drop),
        'images/clinic_challenge_icon5.png': challenge_icon(CHALLENGE_TEDDY, challenge_teddy),
        'images/clinic_story_challenge_icon4.png': challenge_icon(CHALLENGE_MOUSE, challenge_mouse),
        # The goals of the clinic's seventh and ninth story days.
        'images/clinic_story_challenge_icon7.png': challenge_icon(CHALLENGE_QUICK, challenge_clock),
        'images/clinic_story_challenge_icon9.png': challenge_icon(CHALLENGE_NEW_FACES, challenge_two_patients),
    }


def challenge_bar_resources():
    """The resource list's lines of the challenge bar."""
    lines = ['    -- The challenge bar (script/game_scene.lua): its button, track, fills and their mask,',
             '    -- dividers, drawer, alert, the icons of the outcome and the clinic\'s challenge icons.']
    for name in ('gutter', 'fill', 'fill_red', 'bracket', 'bracket_full', 'drawer', 'checkmark', 'lost'):
        lines.append('    ["images/challenge_%s.png"] = { class = "Image", id = "challenge_%s", sections = "game" },'
                     % (name, name))
    lines += ['    ["images/challenge_circle.png"] = { class = "Image", id = "challenge_circle", cols = 4, rows = 1,',
              '                                        sections = "game" },',
              '    ["images/challenge_alert.png"] = { class = "Image", id = "alert", sections = "game" },',
              '    ["images/challenge_alert_glow.png"] = { class = "Image", id = "alert_glow", sections = "game" },',
              '    challengeFillMask = { class = "Mask", id = "challenge_fill_mask",',
              '                          alphaMask = "images/challenge_fill_mask.png", sections = "game" },',
              '    ["images/clinic_challenge_icon1.png"] = { class = "Image", id = "challenge-icon1",',
              '                                              sections = "clinic_icons" },',
              '    ["images/clinic_challenge_icon2.png"] = { class = "Image", id = "challenge-icon2",',
              '                                              sections = "clinic_icons" },',
              '    ["images/clinic_challenge_icon3.png"] = { class = "Image", id = "challenge-icon3",',
              '                                              sections = "clinic_icons" },',
              '    ["images/clinic_challenge_icon4.png"] = { class = "Image", id = "challenge-icon4",',
              '                                              sections = "clinic_icons" },',
              '    ["images/clinic_challenge_icon5.png"] = { class = "Image", id = "challenge-icon5",',
              '                                              sections = "clinic_icons" },',
              '    ["images/clinic_story_challenge_icon4.png"] = { class = "Image", id = "story-challenge-icon4",',
              '                                                    sections = "clinic_icons" },']
    for number in (7, 9):
        lines += ['    ["images/clinic_story_challenge_icon%d.png"] = { class = "Image", id = "story-challenge-icon%d",'
                  % (number, number),
                  '                                                    sections = "clinic_icons" },']
    return '\n'.join(lines) + '\n'


# Episode 6's story days 1 to 5 in the emergency department: the icons of
# their story challenges, by story day: a splint and a gauze pad side by
# side (never the same dressing twice in a row), a heart on green (quick
# hearts), a stretcher on red (patients sent to the stretcher), a folded
# gauze pad on blue (gauze pads fetched), a clock on orange (treatments
# within a minute); episode 6's own kind of patient, a sprained ankle on a
# crutch.
def challenge_two_dressings(u, v):
    """A splint standing at the left, a square gauze pad at the right."""
    return (-0.62 <= u <= -0.3 and abs(v) <= 0.6) or (0.05 <= u <= 0.65 and abs(v) <= 0.3)


def challenge_stretcher(u, v):
    """A stretcher from the side: its mattress and pillow on two legs with
    wheels (patients sent to the stretcher)."""
    return ((-0.7 <= u <= 0.7 and -0.15 <= v <= 0.1) or (-0.7 <= u <= -0.35 and -0.35 <= v <= -0.15) or
            (abs(abs(u) - 0.5) <= 0.07 and 0.1 <= v <= 0.4) or (abs(u) - 0.5) ** 2 + (v - 0.5) ** 2 <= 0.12 ** 2)


def challenge_gauze_pad(u, v):
    """A square gauze pad folded in four (gauze pads fetched)."""
    return abs(u) <= 0.5 and abs(v) <= 0.5 and abs(u) >= 0.05 and abs(v) >= 0.05


EMERGENCY2_STORY_CHALLENGES[1] = ((255, 110, 190, 150), challenge_two_dressings)
EMERGENCY2_STORY_CHALLENGES[2] = ((255, 60, 170, 80), challenge_heart)
EMERGENCY2_STORY_CHALLENGES[3] = ((255, 200, 60, 60), challenge_stretcher)
EMERGENCY2_STORY_CHALLENGES[4] = ((255, 90, 140, 200), challenge_gauze_pad)
EMERGENCY2_STORY_CHALLENGES[5] = ((255, 210, 100, 30), challenge_clock)
# Episode 6's story day 9: the hearts of its six minigames (a heart on
# rose).
EMERGENCY2_STORY_CHALLENGES[9] = ((255, 200, 60, 130), challenge_heart)
EMERGENCY2_PATIENTS = {'sprain': (255, 60, 170, 170)}


def emergency2_patient(c, colour, trouble):
    """A patient of episode 6's own kinds: a sprained ankle, on a crutch with
    her ankle bandaged and swollen red round it."""
    art.patient(c, colour, 'sprain')
    c.fill(art.ellipse(50, 142, 9, 5), (255, 220, 80, 80), art.INK, 1)
    c.fill(art.rect(44, 134, 56, 146), art.WHITE, art.INK, 1.5)


# The ward's challenge icons of episode 2's challenge days (section
# "ward_icons", script/challenges.lua): a smile (entertain the waiting
# patients), a pill (fetch pills) and a stopwatch (treatments within a
# minute).
WARD_CHALLENGE_SMILE, WARD_CHALLENGE_PILL = (255, 215, 80, 160), (255, 50, 150, 90)
WARD_CHALLENGE_WATCH = (255, 210, 100, 30)


def ward_challenge_smile(u, v):
    """A smiling face: its ring, two eyes and a smile."""
    r2 = u * u + v * v
    if 0.5 <= r2 <= 0.64:
        return True
    if any((u - x) ** 2 + (v + 0.22) ** 2 <= 0.1 ** 2 for x in (-0.25, 0.25)):
        return True
    return v > 0.05 and 0.16 <= u * u + (v + 0.05) ** 2 <= 0.25


def ward_challenge_pill(u, v):
    """A capsule lying aslant: two round ends joined by a band."""
    a, b = (u + v) / 1.4142, (v - u) / 1.4142
    return abs(b) <= 0.24 and (abs(a) <= 0.42 or (abs(a) - 0.42) ** 2 + b * b <= 0.24 ** 2)


def ward_challenge_watch(u, v):
    """A stopwatch: its ring, the button on top and a hand at twelve."""
    r2 = u * u + (v - 0.1) ** 2
    if 0.36 <= r2 <= 0.5:
        return True
    if abs(u) <= 0.12 and -0.78 <= v <= -0.6:
        return True
    return abs(u) <= 0.06 and -0.35 <= v <= 0.1


def ward_challenge_icon_files():
    """The ward's challenge icons, by their paths in the data folder."""
    marks = [(WARD_CHALLENGE_SMILE, ward_challenge_smile), (WARD_CHALLENGE_PILL, ward_challenge_pill),
             (WARD_CHALLENGE_WATCH, ward_challenge_watch)]
    return {'images/ward_challenge_icon%d.png' % (n + 1): challenge_icon(colour, mark)
            for n, (colour, mark) in enumerate(marks)}


def ward_challenge_icon_resources():
    """The resource list's lines of the ward's challenge icons."""
    lines = ['    -- The ward\'s challenge icons (episode 2\'s challenge days).']
    for n in range(1, 4):
        lines += ['    ["images/ward_challenge_icon%d.png"] = { class = "Image", id = "challenge-icon%d",' % (n, n),
                  '                                            sections = "ward_icons" },']
    return '\n'.join(lines) + '\n'


# The ward's last challenge days of episode 2 and the challenges of its
# story days (section "ward_icons", script/challenges.lua): two hearts side
# by side on gold (the golden pairs checked out), four heads in a row (every
# kind of patient checked out with her hearts), two patients (always a new
# patient) and a heart crossed out on gold (no golden heart).
WARD_CHALLENGE_GOLD, WARD_CHALLENGE_KINDS = (255, 215, 165, 20), (255, 40, 120, 190)


def ward_challenge_two_hearts(u, v):
    """Two hearts side by side, their points down."""
    return any(challenge_heart((u - x) / 0.5, (v + 0.05) / 0.5) for x in (-0.4, 0.4))


def ward_challenge_four_heads(u, v):
    """Four heads in a row over their shoulders (the kinds of patient)."""
    for x in (-0.54, -0.18, 0.18, 0.54):
        if (u - x) ** 2 + (v + 0.15) ** 2 <= 0.13 ** 2:
            return True
        if 0.05 <= v <= 0.4 and (u - x) ** 2 + (v - 0.32) ** 2 <= 0.17 ** 2:
            return True
    return False


def ward_challenge_no_gold(u, v):
    """A heart crossed out (no golden heart)."""
    if abs(u - v) <= 0.1 and abs(u) <= 0.72:
        return True
    return challenge_heart(u / 0.8, v / 0.8) and abs(u - v) > 0.22


def ward_late_challenge_icons():
    """The icons by their paths in the data folder, each with its id."""
    return {'images/ward_challenge_icon4.png': ('challenge-icon4',
                                                challenge_icon(WARD_CHALLENGE_GOLD, ward_challenge_two_hearts)),
            'images/ward_challenge_icon5.png': ('challenge-icon5',
                                                challenge_icon(WARD_CHALLENGE_KINDS, ward_challenge_four_heads)),
            'images/ward_story_challenge_icon5.png': ('story-challenge-icon5',
                                                      challenge_icon(WARD_CHALLENGE_GOLD, ward_challenge_no_gold)),
            'images/ward_story_challenge_icon3.png': ('story-challenge-icon3',
                                                      challenge_icon(CHALLENGE_NEW_FACES, challenge_two_patients))}



# The story challenge icon of the game's last day (script/levels/
# ward_finale.lua, story day 10 of episode 6, in the ward's icon section
# under a name of its own, which the level's sprite "finale_challenge_icon"
# shows): three patients in a row on gold (checkouts of three only).
def finale_challenge_icon_files():
    """The icon's file."""
    return {'images/ward_finale_challenge_icon.png': challenge_icon(WARD_CHALLENGE_GOLD, challenge_three_patients)}


def finale_challenge_icon_resources():
    """The resource list's line of the icon."""
    return ('    -- The story challenge icon of the game\'s last day.\n'
            '    ["images/ward_finale_challenge_icon.png"] = { class = "Image", id = "finale-challenge-icon", '
            'sections = "ward_icons" },\n')

def ward_exam_icon():
    """The balloon's icon of the examination table: the table, small, on the
    icons' light disc."""
    return ward_icon(lambda c: ward_art.exam_table(c.view(10, 30, 0.4), WARD_EXAM))


def ward_late_challenge_icon_files():
    """The icons' files, and the examination table's."""
    files = {path: picture for path, (_, picture) in ward_late_challenge_icons().items()}
    files['images/ward_icon_exam.png'] = ward_exam_icon()
    return files


def ward_late_challenge_icon_resources():
    """The resource list's lines of the icons."""
    lines = ['    -- The ward\'s icons of episode 2\'s last challenge days and its story days\' challenges.']
    for path, (ident, _) in sorted(ward_late_challenge_icons().items()):
        lines += ['    ["%s"] = { class = "Image", id = "%s", sections = "ward_icons" },' % (path, ident)]
    lines += ['    -- The examination table\'s icon in a waiting patient\'s balloon.',
              '    ["images/ward_icon_exam.png"] = { class = "Image", id = "exam", sections = "ward_icons" },']
    return '\n'.join(lines) + '\n'


# Episodes 1 and 2's other story days' challenge icons (script/challenges.lua),
# by story day: in the clinic (section "clinic_icons") two stars (two stars
# to earn), a heart on green (quick hearts), a heart on red (the hearts
# every patient keeps) and a clock (quick bonuses); in the ward (section
# "ward_icons") a star (the first star), a clock (quick bonuses), a bone
# (patients sent to the x-ray), a pill (pills with water), a stopwatch
# (treatments within a minute) and footprints (the metres walked). The ward's story day 3 keeps its icon (two
# patients), which also serves episode 1's visit to the ward.
STORY_QUICK_HEART, STORY_KEEP_HEARTS = (255, 60, 170, 80), (255, 210, 60, 90)


def challenge_two_stars(u, v):
    """Two stars side by side."""
    return any(challenge_star((u - x) / 0.55, v / 0.55) for x in (-0.4, 0.4))


def ward_challenge_bone(u, v):
    """A bone lying aslant: a shaft with two round knobs at each end."""
    a, b = (u + v) / 1.4142, (v - u) / 1.4142
    if abs(b) <= 0.12 and abs(a) <= 0.5:
        return True
    return any((a - x) ** 2 + (b - y) ** 2 <= 0.15 ** 2 for x in (-0.55, 0.55) for y in (-0.13, 0.13))


CLINIC_STORY_CHALLENGES = {1: (CHALLENGE_CROSS, challenge_two_stars), 2: (STORY_QUICK_HEART, challenge_heart),
                           5: (STORY_KEEP_HEARTS, challenge_heart), 6: (CHALLENGE_QUICK, challenge_clock),
                           8: (STORY_QUICK_HEART, challenge_heart), 10: (STORY_QUICK_HEART, challenge_heart)}
WARD_STORY_CHALLENGES = {1: (CHALLENGE_CROSS, challenge_star), 2: (CHALLENGE_QUICK, challenge_clock),
                         4: (CHALLENGE_TIRED, ward_challenge_bone), 6: (WARD_CHALLENGE_PILL, ward_challenge_pill),
                         7: (WARD_CHALLENGE_WATCH, ward_challenge_watch),
                         8: ((255, 40, 110, 200), challenge_footprints), 9: (CHALLENGE_QUICK, challenge_clock),
                         10: (WARD_CHALLENGE_WATCH, ward_challenge_watch)}


# The ward's story day 9 (the entertainer cheering up patients where the
# heroine works): a smile beside a nurse's cross, on the smile's yellow.
def ward_challenge_smile_at_work(u, v):
    """A small smiling face at the left and a cross at the right."""
    if ward_challenge_smile((u + 0.32) / 0.58, v / 0.58):
        return True
    a, b = u - 0.5, v
    return (abs(a) <= 0.1 and abs(b) <= 0.32) or (abs(b) <= 0.1 and abs(a) <= 0.32)


WARD_STORY_CHALLENGES[9] = (WARD_CHALLENGE_SMILE, ward_challenge_smile_at_work)


def early_story_challenge_icon_files():
    """The icons, by their paths in the data folder."""
    files = {}
    for room, icons in (('clinic', CLINIC_STORY_CHALLENGES), ('ward', WARD_STORY_CHALLENGES)):
        for number, (background, mark) in icons.items():
            files['images/%s_story_challenge_icon%d.png' % (room, number)] = challenge_icon(background, mark)
    return files


def early_story_challenge_icon_resources():
    """The resource list's lines of the icons."""
    lines = ['    -- The story challenges\' icons of episodes 1 and 2\'s other story days.']
    for room, icons in (('clinic', CLINIC_STORY_CHALLENGES), ('ward', WARD_STORY_CHALLENGES)):
        for number in sorted(icons):
            lines.append('    ["images/%s_story_challenge_icon%d.png"] = { class = "Image", id = "story-challenge-icon%d", '
                         'sections = "%s_icons" },' % (room, number, number, room))
    return '\n'.join(lines) + '\n'


# The trophy award popup (game/progress/qx_trophy_popup.cpp): the message
# box, a light panel with the ink outline and a round well for the trophy
# at its left, and each trophy's picture for it (the room's, smaller).
TROPHY_BOX = (1000, 200)
TROPHY_BOX_PANEL, TROPHY_BOX_WELL = (255, 255, 244, 200), (255, 225, 235, 250)
TROPHY_POPUP_SIZE = 120


def trophy_message_box():
    w, h = TROPHY_BOX
    canvas = art.Canvas(w, h)
    canvas.fill(art.rounded(6, 6, w - 6, h - 6, 36), TROPHY_BOX_PANEL, art.INK, 5)
    canvas.fill(art.ellipse(189, h / 2, 80, 80), TROPHY_BOX_WELL, art.INK, 3)
    return png(w, h, canvas.rows)


def trophy_popup_files():
    """The popup's images, by their paths in the data folder."""
    files = {'images/trophies/message_box.png': trophy_message_box()}
    for n, (won, _) in enumerate(art_screens.trophies(GLYPHS), 1):
        big = won.rows
        step = art_screens.TROPHY / TROPHY_POPUP_SIZE
        files['images/trophies/trophy%d_popup.png' % n] = png(
            TROPHY_POPUP_SIZE, TROPHY_POPUP_SIZE,
            [[big[int(y * step)][int(x * step)] for x in range(TROPHY_POPUP_SIZE)] for y in range(TROPHY_POPUP_SIZE)])
    return files


def trophy_popup_resources():
    """The resource list's lines of the popup."""
    lines = ['    -- The trophy award popup: its box and each trophy\'s picture.',
             '    ["images/trophies/message_box.png"] = { class = "Image", id = "message_box", sections = "trophy" },']
    for n in range(1, 19):
        lines.append('    ["images/trophies/trophy%d_popup.png"] = { class = "Image", id = "trophy%d_popup", '
                     'sections = "trophy" },' % (n, n))
    return '\n'.join(lines) + '\n'


# The hint arrow (game/progress/hints_display.cpp): a fat yellow arrow
# pointing down with the ink outline of the game's drawings and a light
# stripe down its left side, its tip 16 units above the bottom of its
# picture; the glow, a soft warm light round the same arrow on a picture of
# the same size (the two are placed alike, and the glow is drawn adding
# light); and the shadow, a dark oval that lies under the tip.
HINT_ARROW_SIZE = (116, 140)
HINT_ARROW_FILL, HINT_ARROW_SHINE = (255, 255, 196, 24), (255, 255, 234, 140)
HINT_ARROW_GLOW = (255, 230, 110)
HINT_ARROW_GLOW_REACH = 16


def hint_arrow_outline():
    """The arrow's corners, in its picture's pixels: a shaft and a head
    whose tip lies 16 units above the picture's bottom middle."""
    w, h = HINT_ARROW_SIZE
    c, top, neck, tip = w / 2, 16, 66, h - 16
    return [(c - 18, top), (c + 18, top), (c + 18, neck), (c + 42, neck), (c, tip), (c - 42, neck), (c - 18, neck)]


def hint_arrow():
    w, h = HINT_ARROW_SIZE
    canvas = art.Canvas(w, h)
    canvas.fill(art.polygon(hint_arrow_outline()), HINT_ARROW_FILL, art.INK, 4)
    canvas.fill(art.rounded(w / 2 - 12, 22, w / 2 - 5, 62, 3), HINT_ARROW_SHINE)
    return png(w, h, canvas.rows)


def hint_arrow_glow():
    """Strongest on the arrow's edge, fading out 16 units beyond it; none
    over the arrow itself, whose colours stay as they are."""
    w, h = HINT_ARROW_SIZE
    corners = hint_arrow_outline()
    inside = art.polygon(corners)
    edges = list(zip(corners, corners[1:] + corners[:1]))
    r, g, b = HINT_ARROW_GLOW
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            px, py = x + 0.5, y + 0.5
            if inside(px, py, 0):
                a = 0
            else:
                d = min(art.segment_distance(px, py, xa, ya, xb, yb) for (xa, ya), (xb, yb) in edges)
                a = int(220 * (1 - d / HINT_ARROW_GLOW_REACH)) if d < HINT_ARROW_GLOW_REACH else 0
            row.append((a, r, g, b) if a else (0, 0, 0, 0))
        rows.append(row)
    return png(w, h, rows)


def hint_arrow_shadow(width=64, height=24):
    """Black, most opaque in the middle."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            d = ((x + 0.5 - width / 2) / (width / 2)) ** 2 + ((y + 0.5 - height / 2) / (height / 2)) ** 2
            a = int(120 * (1 - d * d)) if d < 1 else 0
            row.append((a, 0, 0, 0) if a else (0, 0, 0, 0))
        rows.append(row)
    return png(width, height, rows)


def hint_arrow_files():
    """The hint arrow's images, by their paths in the data folder."""
    return {
        'images/hint_arrow.png': hint_arrow(),
        'images/hint_arrow_glow.png': hint_arrow_glow(),
        'images/hint_arrow_shadow.png': hint_arrow_shadow(),
    }


def hint_arrow_resources():
    """The resource list's lines of the hint arrow."""
    lines = ['    -- The hint arrow (game/progress/hints_display.cpp): the arrow, its glow and its shadow.']
    for name in ('hint_arrow', 'hint_arrow_glow', 'hint_arrow_shadow'):
        lines.append('    ["images/%s.png"] = { class = "Image", id = "%s", sections = "game" },' % (name, name))
    return '\n'.join(lines) + '\n'


# The level start that the map opens for a day (game/dialogs/level_start_dialog.*):
# its plate, the score bar, the stars (two unlit frames, then the lit one), the
# mouse (grey, then found) and the challenge's reward, its diamond with how
# many it gives (grey, then won), drawn by tools/art_screens.py.
START_PAPER = (255, 242, 235, 205)
START_BAR = (255, 70, 170, 80)
START_STAR_SIZE = 56
def level_start_files():
    """The level start's images, by their paths in the data folder."""
    size = START_STAR_SIZE
    return {
        'images/start_dialog/background.png': png(720, 748, rounded_rect(720, 748, START_PAPER, 40)),
        'images/start_dialog/bar.png': solid_png(480, 28, START_BAR),
        'images/start_dialog/star.png': frames_side_by_side(size, size, [
            star_rows(size, GUI_STAR_UNLIT), star_rows(size, GUI_STAR_UNLIT), star_rows(size, GUI_STAR_LIT)]),
        'images/start_dialog/mouse.png': canvas_png(art_screens.start_mouse()),
        'images/start_dialog/reward.png': canvas_png(art_screens.start_reward(GLYPHS)),
    }


def level_start_resources():
    """The resource list's lines of the level start."""
    image = '    ["images/start_dialog/%s.png"] = { class = "Image", id = "%s",%s sections = "%s" },'
    return '\n'.join([
        '    -- The level start of a day (game/dialogs/level_start_dialog.*, script/map.lua).',
        image % ('background', 'background', '', 'start_dialog'),
        image % ('bar', 'start_bar', '', 'map'),
        image % ('star', 'start_star', ' cols = 3, rows = 1,', 'map'),
        image % ('mouse', 'start_mouse', ' cols = 2, rows = 1,', 'map'),
        image % ('reward', 'start_reward', ' cols = 2, rows = 1,', 'map'),
    ]) + '\n'


# The hint window's frame (game/dialogs/hint_dialog.*, script/hints.lua): the
# nine pieces of a card with an ink border and rounded corners, 40 pixels in
# from the window's edge, and the four corners again with an ink arrow whose
# tip lies 18 pixels in from the window's corner.
HINT_PIECE = 80
HINT_MARGIN = 40
HINT_PAPER = (255, 255, 247, 178)
HINT_INK = (255, 26, 31, 46)


def hint_card(size):
    """A square window of the size with the card drawn in it."""
    inner = size - 2 * HINT_MARGIN
    radius, border = 20, 4
    def at(x, y):
        cx, cy = x - HINT_MARGIN, y - HINT_MARGIN
        if not (0 <= cx < inner and 0 <= cy < inner):
            return None
        dx = max(radius - cx, 0, cx - (inner - 1 - radius))
        dy = max(radius - cy, 0, cy - (inner - 1 - radius))
        if dx * dx + dy * dy > radius * radius:
            return None
        edge = min(cx, cy, inner - 1 - cx, inner - 1 - cy)
        inside_round = (dx * dx + dy * dy) ** 0.5 <= radius - border if dx or dy else True
        return HINT_INK if edge < border or not inside_round else HINT_PAPER
    return shape_rows(size, size, at)


def hint_arrow_corner(piece):
    """The top-left corner piece with the arrow pointing at (18, 18)."""
    tip, a, b = (18, 18), (46, 70), (70, 46)
    def side(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
    rows = [row[:] for row in piece]
    for y in range(HINT_PIECE):
        for x in range(HINT_PIECE):
            pt = (x + 0.5, y + 0.5)
            s1, s2, s3 = side(tip, a, pt), side(a, b, pt), side(b, tip, pt)
            if (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0):
                rows[y][x] = HINT_INK
    return rows


def hint_frame_files():
    """The hint frame's pieces, by their paths in the data folder."""
    n = HINT_PIECE
    card = hint_card(3 * n)
    def piece(col, row):
        return [line[col * n:(col + 1) * n] for line in card[row * n:(row + 1) * n]]
    flip_x = lambda rows: [line[::-1] for line in rows]
    flip_y = lambda rows: rows[::-1]
    arrow = hint_arrow_corner(piece(0, 0))
    files = {}
    for name, (col, row) in HINT_PIECES.items():
        files['images/hint_frame/%s.png' % name] = png(n, n, piece(col, row))
    for name, rows in [('top_left_arrow', arrow), ('top_right_arrow', flip_x(arrow)),
                       ('bot_left_arrow', flip_y(arrow)), ('bot_right_arrow', flip_y(flip_x(arrow)))]:
        files['images/hint_frame/%s.png' % name] = png(n, n, rows)
    return files


HINT_PIECES = {'top_left': (0, 0), 'top': (1, 0), 'top_right': (2, 0), 'left': (0, 1), 'center': (1, 1),
               'right': (2, 1), 'bot_left': (0, 2), 'bot': (1, 2), 'bot_right': (2, 2)}


def hint_frame_resources():
    """The resource list's lines of the hint frame."""
    image = '    ["images/hint_frame/%s.png"] = { class = "Image", id = "border_hint_%s", sections = "hint" },'
    names = list(HINT_PIECES) + ['top_left_arrow', 'top_right_arrow', 'bot_left_arrow', 'bot_right_arrow']
    return '\n'.join(['    -- The hint window\'s frame and its corners with the arrow (game/dialogs/hint_dialog.*).'] +
                     [image % (name, name) for name in names]) + '\n'


# The minigames' container (script/minigames.lua): the time bar's frame with
# a clear middle, its fill in four frames (plenty of time, a third gone, and
# the last third blinking between two reds), the heart marker dark and lit,
# and the endless game's ball (normal, highlight, pressed, disabled).
TIMEBAR_WIDTH, TIMEBAR_HEIGHT, TIMEBAR_EDGE = 500, 28, 4
TIMEBAR_FRAME = (255, 60, 50, 40)
TIMEBAR_FILLS = [(255, 80, 190, 90), (255, 235, 200, 60), (255, 220, 70, 60), (255, 255, 150, 130)]
MARKER_DARK, MARKER_DARK_RIM = (255, 110, 100, 110), (255, 60, 55, 60)
MINIGAME_BALL = (255, 70, 130, 230)


def timebar_rows(colour_inside, colour_edge):
    """The bar's rows: one colour within the edge, another on it."""
    e = TIMEBAR_EDGE
    return shape_rows(TIMEBAR_WIDTH, TIMEBAR_HEIGHT, lambda x, y: colour_inside
                      if e <= x < TIMEBAR_WIDTH - e and e <= y < TIMEBAR_HEIGHT - e else colour_edge)


def ball(size, colour):
    """A disc with a white gleam at its upper left."""
    c, g = (size - 1) / 2, size * 0.3
    def at(x, y):
        if (x - c) ** 2 + (y - c) ** 2 > c * c:
            return None
        return (255, 255, 255, 255) if (x - g) ** 2 + (y - g) ** 2 <= (size * 0.1) ** 2 else colour
    return shape_rows(size, size, at)


# The resident who explains a minigame (script/minigames.lua): Ruth, the
# doctor, from the waist up in her white coat over a teal shirt, with a
# stethoscope; smiling (frame 0) and talking with her mouth open (frame 1).
RESIDENT_WIDTH, RESIDENT_HEIGHT = 120, 160
RESIDENT_COAT, RESIDENT_SHIRT = (255, 248, 248, 245), (255, 40, 150, 150)
RESIDENT_HAIR, RESIDENT_STETHOSCOPE = (255, 70, 45, 35), (255, 90, 95, 110)


def resident(c, talking):
    """Ruth in a drawing 80 wide and about 107 high (the view scales it)."""
    c.fill(art.rounded(8, 66, 72, 120, 12), RESIDENT_COAT, art.INK)
    c.fill(art.polygon([(30, 66), (50, 66), (40, 88)]), RESIDENT_SHIRT, art.INK, 1.5)
    c.fill(art.rect(35, 54, 45, 68), art.SKIN, art.INK, 1.5)
    c.fill(art.stroke(30, 68, 30, 92, 2), RESIDENT_STETHOSCOPE)
    c.fill(art.stroke(50, 68, 50, 92, 2), RESIDENT_STETHOSCOPE)
    c.fill(art.ellipse(40, 96, 5, 5), RESIDENT_STETHOSCOPE, art.INK, 1)
    cy = art.head(c, 40, 14, 'down', RESIDENT_HAIR)
    # The mouth over the head's own: a smile, or open.
    c.fill(art.rect(34, cy + 10, 46, cy + 14), art.SKIN)
    if talking:
        c.fill(art.ellipse(40, cy + 12, 4, 3.5), art.INK)
    else:
        c.fill(art.clipped(art.ellipse(40, cy + 9, 6, 4.5), lambda x, y: y > cy + 10), art.INK)


def minigame_files():
    """The minigames' images, by their paths in the data folder."""
    fills = [timebar_rows(colour, None) for colour in TIMEBAR_FILLS]
    states = [MINIGAME_BALL, shade(MINIGAME_BALL, 1.2), shade(MINIGAME_BALL, 0.7), (255, 120, 120, 120)]
    ruth = [art.Canvas(RESIDENT_WIDTH, RESIDENT_HEIGHT).view(0, 0, RESIDENT_WIDTH / 80) for _ in range(2)]
    for canvas, talking in zip(ruth, (False, True)):
        resident(canvas, talking)
    return {
        'images/minigame_resident_ruth.png': frames_side_by_side(RESIDENT_WIDTH, RESIDENT_HEIGHT,
                                                                 [canvas.rows for canvas in ruth]),
        'images/minigame_timebar.png': png(TIMEBAR_WIDTH, TIMEBAR_HEIGHT, timebar_rows(None, TIMEBAR_FRAME)),
        'images/minigame_timebar_fill.png': frames_side_by_side(TIMEBAR_WIDTH, TIMEBAR_HEIGHT, fills),
        'images/minigame_timebar_heart.png': frames_side_by_side(
            32, 32, [heart_rows(32, MARKER_DARK, MARKER_DARK_RIM), heart_rows(32, HEART_CORE, HEART_RIM)]),
        'images/minigame_ball.png': frames_side_by_side(96, 96, [ball(96, c) for c in states]),
    }


# The cream minigame "Ointment" (script/minigames.lua): the patient's skin
# (light and dark) behind the game, the cream picture over it, the soft
# round brush (full within 14 pixels of its middle, fading out at 20), the
# two red patches of the rash with their masks (where a patch shows), and
# the checkbox, empty and ticked.
OINTMENT_WIDTH, OINTMENT_HEIGHT, OINTMENT_BRUSH = 560, 336, 40
RASH_PATCHES = {
    'rash1': (130, 100, [(30, 30, 11), (62, 22, 8), (92, 40, 13), (44, 66, 12), (80, 74, 9), (108, 70, 7)]),
    'rash2': (130, 100, [(26, 54, 10), (52, 28, 12), (84, 30, 9), (70, 62, 13), (104, 52, 8), (40, 80, 7)]),
}


def round_brush(size, full, edge):
    """A round brush's mask, size pixels square: grey levels, 255 within
    full pixels of its middle, fading out at edge."""
    c = (size - 1) / 2

    def at(x, y):
        d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
        v = 255 if d <= full else max(0, int(255 * (edge - d) / (edge - full)))
        return (255, v, v, v)
    return png(size, size, shape_rows(size, size, at))


def ointment_brush():
    """The brush's mask: grey levels, 255 in the middle."""
    return round_brush(OINTMENT_BRUSH, 14, 20)


def ointment_files():
    """The cream minigame's images and masks."""
    files = {
        'images/ointment_cream.png': png(OINTMENT_WIDTH, OINTMENT_HEIGHT,
                                          shape_rows(OINTMENT_WIDTH, OINTMENT_HEIGHT, art.cream_at)),
        'images/ointment_brush.png': ointment_brush(),
        'images/ointment_checkbox.png': frames_side_by_side(48, 48, [drawn_rows(48, 48, lambda c: art.checkbox(c, 48, t))
                                                                     for t in (False, True)]),
    }
    for tone, colour in (('light', art.SKIN), ('dark', art.SKIN_DARK)):
        files['images/ointment_skin_%s.png' % tone] = drawn(
            OINTMENT_WIDTH, OINTMENT_HEIGHT, lambda c: art.skin_panel(c, OINTMENT_WIDTH, OINTMENT_HEIGHT, colour))
    for name, (width, height, spots) in RASH_PATCHES.items():
        rows = drawn_rows(width, height, lambda c: art.rash_patch(c, spots))
        files['images/ointment_%s.png' % name] = png(width, height, rows)
        files['images/ointment_%s_mask.png' % name] = png(
            width, height, [[(255, 255, 255, 255) if p[0] else (255, 0, 0, 0) for p in row] for row in rows])
    return files


def ointment_resources():
    """The resource list's lines of the cream minigame."""
    lines = ['    -- The cream minigame (script/minigames.lua): the skins behind it, the cream, its brush, the',
             '    -- patches of the rash with their masks, the checkbox (empty, ticked).',
             '    ["images/ointment_skin_light.png"] = { class = "Image", id = "skin_light", sections = "minigames" },',
             '    ["images/ointment_skin_dark.png"] = { class = "Image", id = "skin_dark", sections = "minigames" },',
             '    ["images/ointment_cream.png"] = { class = "Image", id = "cream_creampie", sections = "minigames" },',
             '    ointmentBrush = { class = "Mask", id = "cream_imprint", alphaMask = "images/ointment_brush.png",',
             '                      sections = "minigames" },',
             '    ["images/ointment_checkbox.png"] = { class = "Image", id = "ultrasound_checkbox", cols = 2, rows = 1,',
             '                                         sections = "minigames" },']
    for name in RASH_PATCHES:
        lines.append('    ["images/ointment_%s.png"] = { class = "Image", id = "%s", sections = "minigames" },' % (name, name))
        lines.append('    %sMask = { class = "Mask", id = "%s_", alphaMask = "images/ointment_%s_mask.png",'
                     ' sections = "minigames" },' % (name, name, name))
    return '\n'.join(lines) + '\n'



# Episode 6's minigames in the emergency department (script/minigames.lua),
# drawn by tools/emergency_minigame_art.py: each game's picture and the
# things on it to click, before and after the click (section "minigames").
EMERGENCY_MINIGAME_PICTURES = {
    'splinter_hand': (emergency_minigame_art.hand, 560, 336),
    'splinter': (emergency_minigame_art.splinter, 60, 60),
    'arm_xray': (emergency_minigame_art.arm_xray, 560, 336),
    'crack': (lambda c: emergency_minigame_art.crack(c, False), 70, 70),
    'crack_found': (lambda c: emergency_minigame_art.crack(c, True), 70, 70),
    'burnt_arm': (emergency_minigame_art.burnt_arm, 560, 336),
    'blister': (lambda c: emergency_minigame_art.blister(c, False), 70, 70),
    'blister_cooled': (lambda c: emergency_minigame_art.blister(c, True), 70, 70),
    'chest': (emergency_minigame_art.chest, 560, 336),
    'spot': (lambda c: emergency_minigame_art.spot(c, False), 64, 64),
    'spot_done': (lambda c: emergency_minigame_art.spot(c, True), 64, 64),
    'pill_tray': (emergency_minigame_art.pill_tray, 560, 336),
    'pill_red': (lambda c: emergency_minigame_art.pill(c, emergency_minigame_art.PILL_RED), 60, 60),
    'pill_blue': (lambda c: emergency_minigame_art.pill(c, emergency_minigame_art.PILL_BLUE), 60, 60),
}

# Episode 6's story day 9: its minigames, drawn by tools/emergency_day9_art.py
# (the injection's and the thermometer's tools dragged over the picture).
EMERGENCY_MINIGAME_PICTURES.update({
    'injection_arm': (emergency_day9_art.injection_arm, 560, 336),
    'injection_mark': (lambda c: emergency_day9_art.injection_mark(c, False), 60, 60),
    'injection_numbed': (lambda c: emergency_day9_art.injection_mark(c, True), 60, 60),
    'syringe': (emergency_day9_art.syringe, 140, 44),
    'thermometer_face': (emergency_day9_art.face, 560, 336),
    'mouth_ring': (lambda c: emergency_day9_art.mouth_target(c, False), 160, 90),
    'mouth_thermometer': (lambda c: emergency_day9_art.mouth_target(c, True), 160, 90),
    'thermometer': (emergency_day9_art.thermometer, 150, 36),
    'reflex_legs': (emergency_day9_art.legs, 560, 336),
    'reflex_spot': (lambda c: emergency_day9_art.reflex_spot(c, False), 64, 64),
    'reflex_tapped': (lambda c: emergency_day9_art.reflex_spot(c, True), 64, 64),
    'ear_view': (emergency_day9_art.ear_view, 560, 336),
    'ear_sore': (lambda c: emergency_day9_art.ear_sore(c, False), 64, 64),
    'ear_sore_found': (lambda c: emergency_day9_art.ear_sore(c, True), 64, 64),
    'ear_wax': (emergency_day9_art.ear_wax, 64, 64),
    'beat_monitor': (emergency_day9_art.monitor, 560, 336),
    'beat': (lambda c: emergency_day9_art.beat(c, False), 80, 160),
    'beat_clicked': (lambda c: emergency_day9_art.beat(c, True), 80, 160),
})


# Episode 6's story day 8: the six injury minigames (script/minigames.lua),
# drawn by tools/injury_minigame_art.py.
import injury_minigame_art  # noqa: E402

EMERGENCY_MINIGAME_PICTURES.update({
    'cut_arm': (injury_minigame_art.cut_arm, 560, 336),
    'stitch_point': (lambda c: injury_minigame_art.stitch_point(c, False), 64, 64),
    'stitch_sewn': (lambda c: injury_minigame_art.stitch_point(c, True), 64, 64),
    'foot_sole': (injury_minigame_art.foot_sole, 560, 336),
    'glass_shard': (injury_minigame_art.glass_shard, 60, 60),
    'pebble': (injury_minigame_art.pebble, 60, 60),
    'sprained_ankle': (injury_minigame_art.sprained_ankle, 560, 336),
    'bruise': (injury_minigame_art.bruise, 80, 80),
    'scratched_arm': (injury_minigame_art.scratched_arm, 560, 336),
    'scratch': (lambda c: injury_minigame_art.scratch(c, False), 80, 80),
    'scratch_plastered': (lambda c: injury_minigame_art.scratch(c, True), 80, 80),
    'eye_chart': (injury_minigame_art.eye_chart, 560, 336),
    'letter_e': (lambda c: injury_minigame_art.letter_e(c, False), 60, 60),
    'letter_e_found': (lambda c: injury_minigame_art.letter_e(c, True), 60, 60),
    'letter_f': (injury_minigame_art.letter_f, 60, 60),
    'sore_arm': (injury_minigame_art.sore_arm, 560, 336),
    'bandage_band': (lambda c: injury_minigame_art.bandage_band(c, False), 70, 170),
    'bandage_wound': (lambda c: injury_minigame_art.bandage_band(c, True), 70, 170),
})


# Episode 6's story day 8: the bruises' ice game is a rubbing game on the
# cream game's make ("ApplyCream", creamImage "ice"): the frost left where
# the ice has been, the ice's round brush (full within 16 pixels of its
# middle, fading out at 24) and the bruise's mask (where it shows).
INJURY_ICE_BRUSH = 48


def injury_ice_brush():
    """The ice's brush: grey levels, 255 in the middle."""
    return round_brush(INJURY_ICE_BRUSH, 16, 24)


def injury_minigame_files():
    """The ice game's frost, brush and the bruise's mask."""
    rows = drawn_rows(80, 80, injury_minigame_art.bruise)
    return {
        'images/minigame_ice_frost.png': png(560, 336, shape_rows(560, 336, injury_minigame_art.frost_at)),
        'images/minigame_ice_brush.png': injury_ice_brush(),
        'images/minigame_bruise_mask.png': png(
            80, 80, [[(255, 255, 255, 255) if p[0] else (255, 0, 0, 0) for p in row] for row in rows]),
    }


def injury_minigame_resources():
    """The resource list's lines of the ice game."""
    return '\n'.join([
        '    -- Episode 6\'s ice game (script/minigames.lua): the frost, the ice\'s brush, the bruise\'s mask.',
        '    ["images/minigame_ice_frost.png"] = { class = "Image", id = "cream_ice_creampie", sections = "minigames" },',
        '    injuryIceBrush = { class = "Mask", id = "cream_ice_imprint", alphaMask = "images/minigame_ice_brush.png",',
        '                       sections = "minigames" },',
        '    injuryBruiseMask = { class = "Mask", id = "bruise_", alphaMask = "images/minigame_bruise_mask.png",',
        '                         sections = "minigames" },',
    ]) + '\n'


def emergency_minigame_files():
    """The pictures of episode 6's minigames."""
    return {'images/minigame_%s.png' % name: drawn(width, height, draw)
            for name, (draw, width, height) in EMERGENCY_MINIGAME_PICTURES.items()}


def emergency_minigame_resources():
    """The resource list's lines of episode 6's minigames."""
    lines = ['    -- Episode 6\'s minigames in the emergency department (script/minigames.lua).']
    for name in EMERGENCY_MINIGAME_PICTURES:
        lines.append('    ["images/minigame_%s.png"] = { class = "Image", id = "%s", sections = "minigames" },'
                     % (name, name))
    return '\n'.join(lines) + '\n'


def minigame_resources():
    """The resource list's lines of the minigames."""
    return '\n'.join([
        '    -- The minigames\' container and the endless game (script/minigames.lua).',
        '    ["images/minigame_timebar.png"] = { class = "Image", id = "timebar", sections = "minigames" },',
        '    ["images/minigame_timebar_fill.png"] = { class = "Image", id = "timebar_fill", cols = 4, rows = 1,',
        '                                             sections = "minigames" },',
        '    ["images/minigame_timebar_heart.png"] = { class = "Image", id = "timebar_heart", cols = 2, rows = 1,',
        '                                              sections = "minigames" },',
        '    ["images/minigame_ball.png"] = { class = "Image", id = "ball", cols = 4, rows = 1, sections = "minigames" },',
        '    ["images/minigame_resident_ruth.png"] = { class = "Image", id = "tutorial_ruth", cols = 2, rows = 1,',
        '                                              sections = "minigames" },',
    ]) + '\n'


# The shift's results (game/dialogs/level_done_dialog.*, script/dialogs.lua):
# the header's banner (day completed in green, try again in red, the words in
# white), the score bar's fill and the grey mask that fills it from the left,
# its track, the coin beside the money, and the room's decoration: a face
# that smiles wider with every star, and frowns without one. The stars, the
# mouse and the challenge's disc are the level start's.
RESULT_WON = (255, 70, 160, 80)
RESULT_LOST = (255, 200, 70, 60)
RESULT_BAR = (255, 240, 150, 50)
RESULT_TRACK = (255, 120, 100, 60)
RESULT_COIN, RESULT_COIN_RIM = (255, 250, 205, 60), (255, 190, 130, 20)
RESULT_FACE, RESULT_FACE_INK = (255, 255, 220, 90), (255, 60, 40, 30)
RESULT_BAR_W, RESULT_BAR_H = 480, 28
RESULT_FACE_SIZE = 120


def banner(text, colour, width=640, height=96):
    """A rounded banner with the text in white in its middle."""
    pixels, text_width = text_pixels(text, 6)
    left, top = (width - text_width) // 2, (height - 7 * 6) // 2
    plate = rounded_rect(width, height, colour, 24)
    white = (255, 255, 255, 255)
    return png(width, height, [[white if (x - left, y - top) in pixels else plate[y][x] for x in range(width)]
                               for y in range(height)])


def bar_mask_rows(width, height):
    """Grey levels growing from 1 at the left edge to 254 at the right."""
    return [[(255, v, v, v) for v in (1 + (253 * x) // (width - 1) for x in range(width))] for _ in range(height)]


def face_rows(size, mouth):
    """A round face with two eyes and a mouth: mouth(u) gives the mouth's
    height (up is a smile) at u from -1 to 1 across it."""
    c = (size - 1) / 2
    def at(x, y):
        u, v = (x - c) / c, (y - c) / c
        if u * u + v * v > 1:
            return None
        if any((u - ex) ** 2 + (v + 0.25) ** 2 <= 0.012 for ex in (-0.35, 0.35)):
            return RESULT_FACE_INK
        if abs(u) <= 0.5 and abs(v - 0.3 - mouth(u / 0.5)) <= 0.07:
            return RESULT_FACE_INK
        return RESULT_FACE if u * u + v * v <= 0.88 else RESULT_COIN_RIM
    return shape_rows(size, size, at)


def coin_rows(size):
    """A gold disc with a darker rim."""
    c = (size - 1) / 2
    return shape_rows(size, size, lambda x, y: None if (x - c) ** 2 + (y - c) ** 2 > c * c else
                      RESULT_COIN if (x - c) ** 2 + (y - c) ** 2 <= (c - 4) ** 2 else RESULT_COIN_RIM)


RESULT_MOUTHS = {
    'deco_default': lambda u: 0,
    'deco1': lambda u: 0.1 * (1 - u * u),
    'deco2': lambda u: 0.2 * (1 - u * u),
    'deco3': lambda u: 0.3 * (1 - u * u),
    'deco_nope': lambda u: -0.2 * (1 - u * u),
}


def result_files():
    """The results' images, by their paths in the data folder."""
    files = {
        'images/score_dialog/day_completed.png': banner('DAY COMPLETED!', RESULT_WON),
        'images/score_dialog/day_try_again.png': banner('TRY AGAIN!', RESULT_LOST),
        'images/score_dialog/bar.png': solid_png(RESULT_BAR_W, RESULT_BAR_H, RESULT_BAR),
        'images/score_dialog/bar_track.png': solid_png(RESULT_BAR_W, RESULT_BAR_H, RESULT_TRACK),
        'images/score_dialog/bar_mask.png': png(RESULT_BAR_W, RESULT_BAR_H, bar_mask_rows(RESULT_BAR_W, RESULT_BAR_H)),
        'images/score_dialog/coin.png': png(48, 48, coin_rows(48)),
    }
    for name, mouth in RESULT_MOUTHS.items():
        files['images/score_dialog/%s.png' % name] = png(RESULT_FACE_SIZE, RESULT_FACE_SIZE,
                                                         face_rows(RESULT_FACE_SIZE, mouth))
    return files


def result_resources():
    """The resource list's lines of the results."""
    image = '    ["images/score_dialog/%s.png"] = { class = "Image", id = "%s", sections = "score_dialog" },'
    names = ['day_completed', 'day_try_again', 'bar', 'bar_track', 'coin'] + list(RESULT_MOUTHS)
    return '\n'.join(['    -- The shift\'s results (game/dialogs/level_done_dialog.*, script/dialogs.lua).'] +
                     [image % (name, name) for name in names] +
                     ['    resultBarMask = { class = "Mask", id = "bar_mask", alphaMask = "images/score_dialog/bar_mask.png",',
                      '                      sections = "score_dialog" },']) + '\n'


# The bed on sale in the ward's shop (script/game_scene.lua's "shop_item"):
# a white frame with a blue mattress and a white pillow, seen from the side.
SHOP_BED_FRAME, SHOP_BED_BLUE, SHOP_BED_PILLOW = (255, 235, 235, 240), (255, 60, 110, 220), (255, 250, 250, 250)


def shop_bed_rows(width=240, height=150):
    def at(x, y):
        if (x < 14 or x >= width - 14) and y >= 30:
            return SHOP_BED_FRAME          # head and foot boards
        if 88 <= y < 108 and 14 <= x < width - 14:
            return SHOP_BED_FRAME          # the frame under the mattress
        if 58 <= y < 88 and 14 <= x < width - 14:
            return SHOP_BED_BLUE
        if 36 <= y < 58 and 22 <= x < 82:
            return SHOP_BED_PILLOW
        if y >= 108 and (20 <= x < 32 or width - 32 <= x < width - 20):
            return SHOP_BED_FRAME          # legs
        return None
    return shape_rows(width, height, at)


def shop_item_files():
    return {'images/shop/bed_blue.png': png(240, 150, shop_bed_rows())}


def shop_item_resources():
    return ('    -- The blue bed\'s picture in the shop\'s item dialog.\n'
            '    ["images/shop/bed_blue.png"] = { class = "Image", id = "bed_blue", sections = "shop" },\n')



# The menu's pages (script/menu_pages.lua). How to play: a picture for each
# of its fourteen items (section "help", ids "1" to "14"), a light card with
# the ink border of the game's drawings and the things of a shift on it, drawn
# as the shift draws them; an orange arrow points from what is clicked to
# where it goes. Who is who: the portrait of each character, from the waist
# up on a light card, in the clothes she wears in the shift.
HELP_WIDTH, HELP_HEIGHT = 400, 220
HELP_CARD = (255, 242, 232, 205)
HELP_ARROW = (255, 240, 140, 30)
PORTRAIT_WIDTH, PORTRAIT_HEIGHT = 160, 140
PORTRAIT_CARD = (255, 225, 235, 240)


def paste(rows, part, x, y):
    """The part's opaque pixels over the rows, its top left at (x, y)."""
    for py, row in enumerate(part):
        if 0 <= y + py < len(rows):
            target = rows[y + py]
            for px, pixel in enumerate(row):
                if pixel[0] and 0 <= x + px < len(target):
                    target[x + px] = pixel


def scaled_drawing(draw, width, height, scale):
    """The rows of a drawing of tools/art.py (width x height units) at that
    scale."""
    c = art.Canvas(int(math.ceil(width * scale)), int(math.ceil(height * scale))).view(0, 0, scale)
    draw(c)
    return c.rows


def help_arrow(c, x0, y0, x1, y1):
    """A fat orange arrow from (x0, y0) to (x1, y1) with the ink outline."""
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    bx, by = x1 - ux * 22, y1 - uy * 22
    c.fill(art.stroke(x0, y0, bx, by, 12), HELP_ARROW, art.INK, 2)
    c.fill(art.polygon([(x1, y1), (bx - uy * 18, by + ux * 18), (bx + uy * 18, by - ux * 18)]), HELP_ARROW, art.INK, 2)


def patient_drawing(kind):
    return lambda c: art.patient(c, CLINIC_PATIENTS[kind], kind)


def nurse_drawing(pose):
    return lambda c: art.nurse(c, pose)


def rows_drawing(rows):
    return lambda c: paste(c.rows, rows, int(c.ox), int(c.oy))


# Each item: its parts, (drawing, width, height, scale, x, y) in the card's
# pixels, and its arrows; drawn over the card in order.
HELP_ITEMS = [
    # 1: patients arrive and wait on the chairs.
    ([(art.chair, 120, 120, 0.8, 40, 110), (art.chair, 120, 120, 0.8, 150, 110),
      (patient_drawing('cold'), 80, 160, 0.9, 60, 50), (patient_drawing('sprain'), 80, 160, 0.9, 250, 50)], []),
    # 2: a patient sent to a station.
    ([(patient_drawing('fall'), 80, 160, 1.0, 30, 40), (art.couch, 240, 120, 0.9, 180, 100)], [(110, 110, 200, 110)]),
    # 3: the heroine treats her at the station.
    ([(art.couch, 240, 120, 0.9, 40, 100), (patient_drawing('stiff'), 80, 160, 0.8, 110, 40),
      (nurse_drawing('work'), 80, 180, 0.95, 270, 30)], []),
    # 4: the balloon over a patient shows what she needs.
    ([(patient_drawing('weak'), 80, 160, 1.0, 160, 50),
      (rows_drawing(art.icon(80, lambda c: art.drop(c, 50, 68, 30), 100, 100).rows), 80, 80, 1.0, 250, 10)], []),
    # 5: products from the dispensers on the heroine's tray.
    ([(art.water_cooler, 112, 128, 1.0, 30, 70), (art.pill_dispenser, 112, 128, 1.0, 150, 70),
      (nurse_drawing('tray'), 80, 180, 0.95, 300, 30)], [(240, 60, 300, 90)]),
    # 6: checked out at the desk.
    ([(art.desk, 240, 150, 0.9, 30, 70), (patient_drawing('cold'), 80, 160, 0.9, 250, 50),
      (nurse_drawing('checkout'), 80, 180, 0.9, 310, 40)], []),
    # 7: hearts show a patient's mood.
    ([(patient_drawing('rash'), 80, 160, 1.0, 160, 50)] +
     [(rows_drawing(heart_rows(32, HEART_CORE, HEART_RIM)), 32, 32, 1.0, 120 + 40 * n, 12) for n in range(4)], []),
    # 8: the score's three stars win the day.
    ([(rows_drawing(rimmed_star(80, (255, 250, 210, 40))), 80, 80, 1.0, 60 + 100 * n, 70) for n in range(3)], []),
    # 9: running about tires the heroine.
    ([(lambda c: (art.nurse(c, 'walk', 'right', 8), art.sweat(c)), 80, 180, 1.0, 160, 30)], [(60, 190, 140, 190)]),
    # 10: the cream game: brush the cream onto the rash.
    ([(lambda c: art.skin_panel(c, 300, 180, art.SKIN), 300, 180, 1.0, 50, 20),
      (lambda c: art.rash_patch(c, RASH_PATCHES['rash1'][2]), 130, 100, 1.0, 70, 60),
      (lambda c: art.checkbox(c, 48, True), 48, 48, 1.0, 290, 40)], [(230, 170, 180, 120)]),
    # 11: gestures at the couch: follow the arrow, draw the circle.
    ([(art.couch, 240, 120, 0.6, 20, 130)], [(30, 60, 170, 60)]),
    # 12: a challenge: the lost teddies, found with the magnifier.
    ([(art.teddy, 80, 80, 1.3, 90, 70), (art.magnifier, 64, 64, 1.6, 220, 50)], []),
    # 13: the shop's better furniture for the money.
    ([(rows_drawing(shop_bed_rows()), 240, 150, 1.0, 30, 40), (rows_drawing(coin_rows(64)), 64, 64, 1.0, 300, 120)], []),
    # 14: each day won opens the next on the map.
    ([(lambda c: art.cross_sign(c, 120), 120, 120, 1.0, 40, 50)] +
     [(rows_drawing(rimmed_star(48, (255, 250, 210, 40))), 48, 48, 1.0, 190 + 60 * n, 86) for n in range(3)],
     [(140, 110, 190, 110)]),
]


def help_picture(parts, arrows):
    c = art.Canvas(HELP_WIDTH, HELP_HEIGHT)
    c.fill(art.rounded(2, 2, HELP_WIDTH - 3, HELP_HEIGHT - 3, 16), HELP_CARD, art.INK, 3)
    for draw, width, height, scale, x, y in parts:
        paste(c.rows, scaled_drawing(draw, width, height, scale), x, y)
    for arrow_ends in arrows:
        help_arrow(c, *arrow_ends)
    return c


def gesture_circle_card():
    """Item 11's card: the couch, the arrow to follow and the circle."""
    c = help_picture(*HELP_ITEMS[10])
    c.fill(lambda x, y, g: abs(math.hypot(x - 290, y - 100) - 60) <= 7 + g, HELP_ARROW, art.INK, 2)
    c.fill(art.polygon([(350, 80), (336, 108), (364, 108)]), HELP_ARROW, art.INK, 2)
    return c


# The characters of "who is who": id, drawing, and the view's origin and
# scale on the portrait.
WHO_IS_WHO = [
    ('ilvara', lambda c: art.nurse(c, 'idle'), 20, 4, 1.5),
    ('ruth', lambda c: resident(c, False), 24, 6, 1.4),
    ('di', lambda c: art.patient(c, WARD_DI_MOODS['di'], None, WARD_HAIR['di']), 16, 0, 1.6),
    ('eve', lambda c: art.patient(c, WARD_EVE, None, WARD_HAIR['eve']), 16, 0, 1.6),
    ('ann', lambda c: art.patient(c, WARD_PATIENTS['ann'], None), 16, 0, 1.6),
    ('bo', lambda c: art.patient(c, WARD_PATIENTS['bo'], None, WARD_HAIR['bo']), 16, 0, 1.6),
    ('joy', lambda c: ward_art.entertainer(c, WARD_ENTERTAINER, ()), 16, 0, 1.6),
]


def portrait(draw, ox, oy, scale):
    c = art.Canvas(PORTRAIT_WIDTH, PORTRAIT_HEIGHT)
    c.fill(art.rounded(2, 2, PORTRAIT_WIDTH - 3, PORTRAIT_HEIGHT - 3, 14), PORTRAIT_CARD, art.INK, 3)
    figure = art.Canvas(PORTRAIT_WIDTH - 12, PORTRAIT_HEIGHT - 12).view(ox - 6, oy - 6, scale)
    draw(figure)
    paste(c.rows, figure.rows, 6, 6)
    return c


def menu_page_files():
    files = {}
    for n, (parts, arrows) in enumerate(HELP_ITEMS, 1):
        card = gesture_circle_card() if n == 11 else help_picture(parts, arrows)
        files['images/help_%d.png' % n] = png(HELP_WIDTH, HELP_HEIGHT, card.rows)
    for name, draw, ox, oy, scale in WHO_IS_WHO:
        files['images/who_%s.png' % name] = png(PORTRAIT_WIDTH, PORTRAIT_HEIGHT, portrait(draw, ox, oy, scale).rows)
    return files


def menu_page_resources():
    lines = ['    -- The menu\'s pages: the pictures of how to play (section "help", one for each item) and the',
             '    -- portraits of who is who.']
    for n in range(1, len(HELP_ITEMS) + 1):
        lines.append('    ["images/help_%d.png"] = { class = "Image", id = "%d", sections = "help" },' % (n, n))
    for name, *_ in WHO_IS_WHO:
        lines.append('    ["images/who_%s.png"] = { class = "Image", id = "who_%s", sections = "whoiswho" },'
                     % (name, name))
    return '\n'.join(lines) + '\n'


# The checkout desk's icon: the balloon of a patient whose treatment is
# done and who waits for a place at the desk shows its till. One picture,
# in the icon section of every room with a desk.
CHECKOUT_ICON_SECTIONS = ('clinic', 'ward', 'physio', 'physio2', 'emergency', 'emergency2')


def checkout_icon_files():
    return {'images/checkout_icon.png': png(112, 112, art.icon(112, lambda c: art.till(c, 8, 6, 92, 94), 100, 100).rows)}


def checkout_icon_resources():
    lines = ['    -- The checkout desk\'s icon, in every room\'s icon section.']
    for room in CHECKOUT_ICON_SECTIONS:
        lines.append('    %s_icon_checkout = { class = "Image", id = "checkout", file = "images/checkout_icon.png", '
                     'sections = "%s_icons" },' % (room, room))
    return '\n'.join(lines) + '\n'


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'data')
    chars = ''.join(sorted(PIXEL_GLYPHS))
    clock_face, clock_mask = clock()
    files = {
        'images/logo.png': logo(),
        'images/tiles.png': tiles(),
        'images/nurse.png': strip([(255, 128, 128, 128)]),
        'images/nurse_walk.png': strip([(255, 200, 60, 200)]),
        'images/nurse_walk_right.png': strip(WALK_COLOURS),
        'fonts/pixel_fill.png': font_image(chars, 0, (255, 255, 255, 255), 0, glyphs=PIXEL_GLYPHS),
        'fonts/pixel_outline.png': font_image(chars, OUTLINE, (255, 255, 255, 255), OUTLINE, glyphs=PIXEL_GLYPHS),
        'fonts/pixel.lua': font_description(chars).encode(),
        'images/clock_face.png': clock_face,
        'images/clock_mask.png': clock_mask,
        'resources/resources.lua': RESOURCE_LIST.encode(),
    }
    files.update(map_day_images())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], map_day_resources())
    files.update(branding_files())
    files.update(swipe_images())
    files.update(floater_files())
    files.update(ward_images())
    files.update(room_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], room_resources())
    files.update(map_images())
    files.update(menu_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], menu_resources())
    files.update(overlay_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], overlay_resources())
    files.update(shift_gui_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], shift_gui_resources())
    files.update(shop_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], shop_resources())
    files.update(ward_product_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], ward_product_resources())
    files.update(health_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], health_resources())
    files.update(station_clock_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], station_clock_resources())
    files.update(overhead_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], overhead_resources())
    files.update(clinic_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], clinic_resources())
    files.update(physio_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], physio_resources())
    files.update(physio2_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], physio2_resources())
    files.update(emergency_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], emergency_resources())
    files.update(emergency2_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], emergency2_resources())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], mouse_resources())
    files.update(gesture_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], gesture_resources())
    files.update(heroine_files())
    files.update(entertainer_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], entertainer_resources())
    files.update(challenge_bar_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], challenge_bar_resources())
    files.update(ward_challenge_icon_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'],
                                                           ward_challenge_icon_resources())
    files.update(hint_arrow_files())
    files.update(trophy_popup_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], trophy_popup_resources())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], hint_arrow_resources())
    files.update(level_start_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], level_start_resources())
    files.update(hint_frame_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], hint_frame_resources())
    files.update(profile_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], profile_resources())
    files.update(minigame_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], minigame_resources())
    files.update(result_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], result_resources())
    files.update(shop_item_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], shop_item_resources())
    files.update(ointment_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], ointment_resources())
    files.update(finale_challenge_icon_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'],
                                                           finale_challenge_icon_resources())
    files.update(emergency_minigame_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'],
                                                           emergency_minigame_resources())
    files.update(menu_page_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], menu_page_resources())
    files.update(ward_type_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], ward_type_resources())
    files.update(ward_late_challenge_icon_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'],
                                                           ward_late_challenge_icon_resources())
    # Episodes 1 and 2's other story days' challenge icons:
    files.update(early_story_challenge_icon_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'],
                                                           early_story_challenge_icon_resources())
    files.update(checkout_icon_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'], checkout_icon_resources())
    # Episode 6's story day 8's ice game:
    files.update(injury_minigame_files())
    files['resources/resources.lua'] = with_resource_lines(files['resources/resources.lua'],
                                                           injury_minigame_resources())
    write_files(data, files)


def write_files(folder, files):
    """Writes each file's bytes under the folder, by its relative path."""
    for name, content in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(content)


if __name__ == '__main__':
    main()
