"""The splash's branding images and their subtitles."""

import art

from .fonts import text_pixels
from .pictures import branding_shape, outline, png_indexed


# The branding images of the splash (laid out for a screen 2048 units wide,
# shown centred on black) and their subtitles: a coloured panel with a light
# border, a shape or a drawing in its left part and a line of text along its
# bottom; the middle of each panel stays its plain colour. The publisher's
# sign is a raven perched on a branch.
BRANDING = [
    # file, panel colour, shape (or drawing), shape colour, text
    ('branding1', (255, 40, 70, 160), 'disc', (255, 250, 160, 40), 'KESH ENGINE'),
    ('branding2', (255, 30, 140, 70), 'raven', (255, 240, 240, 240), 'CORVENPAL'),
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


RAVEN, RAVEN_WING, RAVEN_BEAK, BRANCH = (255, 35, 35, 50), (255, 70, 70, 95), (255, 250, 190, 50), (255, 130, 85, 40)


def raven(c, outline_colour):
    """A raven perched on a branch, facing right, in a box of 220 units
    square, outlined in the light colour."""
    c.fill(art.stroke(6, 188, 214, 182, 12), BRANCH, outline_colour, 3)
    for x in (96, 116):
        c.fill(art.stroke(x, 150, x - 4, 184, 5), RAVEN_BEAK)
    c.fill(art.polygon([(60, 112), (6, 150), (16, 166), (70, 136)]), RAVEN, outline_colour, 3)
    c.fill(art.ellipse(104, 124, 60, 42), RAVEN, outline_colour, 3)
    c.fill(art.ellipse(150, 80, 32, 30), RAVEN, outline_colour, 3)
    c.fill(art.polygon([(174, 70), (212, 86), (174, 96)]), RAVEN_BEAK, outline_colour, 3)
    c.fill(art.ellipse(94, 122, 40, 24), RAVEN_WING, outline_colour, 2)
    c.fill(art.ellipse(158, 74, 7, 7), art.WHITE)
    c.fill(art.ellipse(160, 74, 3.5, 3.5), RAVEN)


def branding_image(panel, shape, shape_colour, text):
    width, height = BRANDING_SIZE
    border = 12
    light = (255, 245, 245, 235)
    glyphs, text_width = text_pixels(text, 8)
    tx, ty = (width - text_width) // 2, height - 56 - 7 * 8 // 2 - 20
    cx, cy, r = width // 5, height // 2 - 40, 110
    drawing = None
    if shape == 'raven':
        drawing = art.Canvas(2 * r, 2 * r)
        raven(drawing, light)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if x < border or y < border or x >= width - border or y >= height - border:
                row.append(light)
            elif (x - tx, y - ty) in glyphs:
                row.append(light)
            elif drawing:
                dx, dy = x - cx + r, y - cy + r
                inside = 0 <= dx < 2 * r and 0 <= dy < 2 * r and drawing.rows[dy][dx][0]
                row.append(drawing.rows[dy][dx] if inside else panel)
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
