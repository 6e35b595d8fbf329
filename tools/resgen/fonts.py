"""The bitmap fonts: a 5 x 7 pixel font drawn in two layers (fill and
outline) with its description, and the glyphs of the score floaters."""

from .pictures import png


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


def text_pixels(text, scale, glyphs=None):
    """The pixels of a line of text in the 5 x 7 font (or those glyphs),
    each font pixel scale x scale, with one font pixel between glyphs; and
    its width."""
    pixels = set()
    x = 0
    for c in text:
        if c != ' ':
            for (px, py) in glyph_pixels(c, glyphs):
                for sy in range(scale):
                    for sx in range(scale):
                        pixels.add((x + px * scale + sx, py * scale + sy))
        x += 6 * scale
    return pixels, x - scale


# --- the score floaters' font and heart, the speech balloons' pieces ---------
FLOATER_GLYPHS = {
    '+': ".....|..#..|..#..|#####|..#..|..#..|.....",
    '%': "##...|##..#|...#.|..#..|.#...|#..##|...##",
    'x': ".....|.....|#...#|.#.#.|..#..|.#.#.|#...#",
    '(': "...#.|..#..|.#...|.#...|.#...|..#..|...#.",
    ')': ".#...|..#..|...#.|...#.|...#.|..#..|.#...",
}
FLOATER_SCALE = 3


FLOATER_OUTLINE = 2
