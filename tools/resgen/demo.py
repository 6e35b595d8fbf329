"""The engine's demonstration that only the tests run (tests/demo): the logo,
the tiles, a figure's strips, a threshold clock and the carousel's cards."""

from .pictures import png, solid_png
from .shift import sweep_mask_rows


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


# The swipe carousel's demo: three cards of one colour each, the two arrows,
# a divider and the page dots (normal, active, not selectable).
CARD_COLOURS = [(255, 200, 60, 60), (255, 60, 170, 80), (255, 60, 110, 210)]


def swipe_images():
    """The carousel demonstration's own files, by their paths in its folder."""
    card_w, card_h = 400, 200
    card_rows = [[c for c in CARD_COLOURS for _ in range(card_w)] for _ in range(card_h)]
    dot_colours = [(255, 150, 150, 150), (255, 250, 250, 250), (255, 60, 60, 60)]
    dot_rows = [[c for c in dot_colours for _ in range(16)] for _ in range(16)]
    return {
        'images/swipe_cards.png': png(card_w * len(CARD_COLOURS), card_h, card_rows),
        'images/swipe_divider.png': solid_png(8, card_h, (255, 240, 240, 240)),
        'images/swipe_dots.png': png(16 * len(dot_colours), 16, dot_rows),
    }


DEMO_RESOURCE_LIST = '''-- The resource list of the engine's demonstration that the tests run over a
-- copy of the project data (written by tools/gen-resource-data.py).
resourceList = {
    ["images/logo.png"] = { class = "Image", id = "logo", sections = "demo" },
    ["images/tiles.png"] = { class = "Image", id = "tiles", cols = 2, rows = 2, sections = "demo" },
    logoMask = { class = "Mask", id = "logo", alphaMask = "images/logo.png", hitMaskThreshold = 0.5,
                 sections = "masks" },
    -- A game figure: its base image, its walk, and its walk facing right.
    ["images/nurse.png"] = { class = "Image", id = "nurse", sections = "figures" },
    ["images/nurse_walk.png"] = { class = "Image", id = "nurse_walk", sections = "figures" },
    ["images/nurse_walk_right.png"] = { class = "Image", id = "nurse_walk_right", cols = 4, rows = 1,
                                        sections = "figures" },
    -- A threshold clock: its face and the grey mask that sweeps it.
    ["images/clock_face.png"] = { class = "Image", id = "clock_face", sections = "clock" },
    clockMask = { class = "Mask", id = "clock_mask", alphaMask = "images/clock_mask.png", sections = "clock" },
    -- The swipe carousel's cards, divider and dots (script/swipe.lua; its
    -- arrows are the project's).
    ["images/swipe_cards.png"] = { class = "Image", id = "cards", cols = 3, rows = 1, sections = "swipe" },
    ["images/swipe_divider.png"] = { class = "Image", id = "divider", sections = "swipe" },
    ["images/swipe_dots.png"] = { class = "Image", id = "dots", cols = 3, rows = 1, sections = "swipe" },
    -- The chime that script/sounds.lua rings, and the music stream its
    -- intro video plays with (made by tools/gen-sounds.sh, as the video is).
    chime = { class = "Sound", id = "chime", file = "sound/chime.mp3", sections = "sounds" },
    theme = { class = "Stream", id = "theme", file = "music/theme.ogg", sections = "music" },
}
'''


def demo_files():
    """The images and resource list of the engine's demonstration, which the
    tests run over a copy of the project data (tests/demo)."""
    clock_face, clock_mask = clock()
    files = {
        'images/logo.png': logo(),
        'images/tiles.png': tiles(),
        'images/nurse.png': strip([(255, 128, 128, 128)]),
        'images/nurse_walk.png': strip([(255, 200, 60, 200)]),
        'images/nurse_walk_right.png': strip(WALK_COLOURS),
        'images/clock_face.png': clock_face,
        'images/clock_mask.png': clock_mask,
        'resources/demo.lua': DEMO_RESOURCE_LIST.encode(),
    }
    files.update(swipe_images())
    return files
