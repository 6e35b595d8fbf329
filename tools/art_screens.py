"""The pictures of the screens between shifts, drawn with tools/art.py: the
episode map (its days, the road between them, the buildings at its end,
the corner buttons), the overlay's partner badges, the level start's mouse
and reward, the trophy room's eighteen trophies and the diamond room's
presents and price tag. Each drawing takes a canvas in its own units, as
tools/art.py's do.

Standard library only; used by tools/gen-resource-data.py, which turns the
canvases into the data's PNG files.
"""
import math

import art
from art import INK, WHITE, ellipse, polygon, rect, rounded, stroke

# --- helpers ----------------------------------------------------------------------------------------


def fill_box(c, box, shape, colour, ink=None, border=2.0):
    """Canvas.fill limited to a box (x0, y0, x1, y1) of the drawing's units:
    for large canvases where a shape covers a small part."""
    x0, y0, x1, y1 = box
    grow = border if ink else 0
    px0 = max(0, int(c.ox + (x0 - grow - 1) * c.s))
    px1 = min(c.width, int(c.ox + (x1 + grow + 1) * c.s) + 1)
    py0 = max(0, int(c.oy + (y0 - grow - 1) * c.s))
    py1 = min(c.height, int(c.oy + (y1 + grow + 1) * c.s) + 1)
    c.fill_within(shape, colour, ink, grow, 0, px0, py0, px1, py1)


def disc(cx, cy, r):
    return ellipse(cx, cy, r, r)


# The plus, which the game's font lacks.
PLUS = ".....|..#..|..#..|#####|..#..|..#..|....."


def text(c, glyphs, line, x, y, scale, colour, centred=True):
    """A line of the 5 x 7 pixel font (glyphs: its rows by character), each
    font pixel scale x scale canvas pixels, from (x, y) or centred on x."""
    width = len(line) * 6 * scale - scale
    left = int(round(x - width / 2)) if centred else x
    for i, ch in enumerate(line):
        if ch == ' ':
            continue
        rows = (PLUS if ch == '+' else glyphs[ch]).split('|')
        for py, row in enumerate(rows):
            for px, cell in enumerate(row):
                if cell == '#':
                    for sy in range(scale):
                        for sx in range(scale):
                            c.stamp({(0, 0)}, left + i * 6 * scale + px * scale + sx, y + py * scale + sy, colour)


def frames(size, draws, scale=1.0):
    """Frames side by side, each a drawing on a square of that size (drawn
    at that scale)."""
    canvas = art.Canvas(size * len(draws), size)
    for i, draw in enumerate(draws):
        canvas.view(i * size, 0, scale)
        draw(canvas)
    return canvas


def greyed(canvas, grey, keep_ink=True):
    """The canvas with every drawn pixel turned grey (the ink kept): a
    silhouette of the same drawing."""
    out = art.Canvas(canvas.width, canvas.height)
    out.rows = [[p if p[0] == 0 or (keep_ink and p == INK) else (p[0],) + grey[1:] for p in row]
                for row in canvas.rows]
    return out


# --- small things: a diamond, a padlock, a cup, a mouse ---------------------------------------------

DIAMOND_BLUE = (255, 90, 160, 225)
GUEST_PURPLE = (255, 185, 110, 220)
LOCK_GOLD = (255, 215, 175, 60)
GOLD = (255, 250, 200, 40)
GOLD_DARK = (255, 200, 140, 20)


def diamond(c, cx, cy, r, colour=DIAMOND_BLUE, light=None, dark=None, ink=INK, border=2.5):
    """A cut gem r wide on each side of cx: a flat top, the crown's facets
    and the long point below, its middle at (cx, cy)."""
    light = light or art.shade(colour, 1.35)
    dark = dark or art.shade(colour, 0.7)
    top, girdle, point = cy - 0.62 * r, cy - 0.15 * r, cy + r
    outline = [(cx - 0.6 * r, top), (cx + 0.6 * r, top), (cx + r, girdle), (cx, point), (cx - r, girdle)]
    c.fill(polygon(outline), colour, ink, border)
    # The crown: light facets at the sides, the table in the middle.
    c.fill(polygon([(cx - 0.6 * r, top), (cx - 0.25 * r, top), (cx - 0.45 * r, girdle), (cx - r, girdle)]), light)
    c.fill(polygon([(cx + 0.25 * r, top), (cx + 0.6 * r, top), (cx + r, girdle), (cx + 0.45 * r, girdle)]), dark)
    # The pavilion: a dark facet at the right.
    c.fill(polygon([(cx + 0.45 * r, girdle), (cx + r, girdle), (cx, point)]), dark)
    c.fill(polygon([(cx - r, girdle), (cx - 0.45 * r, girdle), (cx, point)]), light)
    w = max(1.0, r / 16)
    for x0, y0, x1, y1 in ((cx - r, girdle, cx + r, girdle), (cx - 0.45 * r, girdle, cx, point),
                           (cx + 0.45 * r, girdle, cx, point)):
        c.fill(stroke(x0, y0, x1, y1, w), ink)
    c.fill(ellipse(cx - 0.3 * r, top + 0.22 * r, 0.14 * r, 0.08 * r), WHITE)


def padlock(c, cx, cy, s, colour=LOCK_GOLD):
    """A padlock s high, its body's middle at (cx, cy)."""
    c.fill(ellipse(cx, cy - 0.35 * s, 0.27 * s, 0.3 * s), INK)
    c.fill(ellipse(cx, cy - 0.35 * s, 0.15 * s, 0.19 * s), art.CLEAR)
    c.fill(rounded(cx - 0.38 * s, cy - 0.2 * s, cx + 0.38 * s, cy + 0.38 * s, 0.08 * s), colour, INK, 2)
    c.fill(ellipse(cx, cy + 0.03 * s, 0.07 * s, 0.07 * s), INK)
    c.fill(rect(cx - 0.03 * s, cy + 0.03 * s, cx + 0.03 * s, cy + 0.2 * s), INK)


def cup(c, cx, top, w, colour, border=2.5):
    """A cup with two handles, w wide at its brim, on a stem and a foot."""
    h = w * 0.75
    dark = art.shade(colour, 0.75)
    for side in (-1, 1):
        c.fill(ellipse(cx + side * w * 0.48, top + h * 0.3, w * 0.2, h * 0.22), colour, INK, border)
        c.fill(ellipse(cx + side * w * 0.48, top + h * 0.3, w * 0.1, h * 0.12), art.CLEAR)
    c.fill(polygon([(cx - w / 2, top), (cx + w / 2, top), (cx + w * 0.3, top + h * 0.6), (cx + w * 0.08, top + h * 0.72),
                    (cx - w * 0.08, top + h * 0.72), (cx - w * 0.3, top + h * 0.6)]), colour, INK, border)
    c.fill(rect(cx - w * 0.07, top + h * 0.72, cx + w * 0.07, top + h * 0.92), dark, INK, border)
    c.fill(rounded(cx - w * 0.3, top + h * 0.92, cx + w * 0.3, top + h * 1.08, w * 0.04), dark, INK, border)
    c.fill(ellipse(cx - w * 0.25, top + h * 0.2, w * 0.06, h * 0.14), art.shade(colour, 1.3))


def hamburger(c, cx, cy, w, colour):
    for dy in (-0.32, 0, 0.32):
        c.fill(stroke(cx - w / 2, cy + dy * w, cx + w / 2, cy + dy * w, w * 0.18), colour, INK, 2)


# --- the map's days ---------------------------------------------------------------------------------
# Each day's picture is 144 units square round its middle (the map draws
# it at half size): its number stands a little above the middle, its stars
# hang along the bottom.

DAY_SIZE = 144
DAY_FACE = (255, 245, 235, 205)
DAY_RIM = (255, 70, 150, 200)
LOCKED_FACE = (255, 120, 120, 128)
LOCKED_RIM = (255, 88, 88, 96)
CHECKED_RING = (255, 255, 215, 60)


def story_day(locked, checked):
    """A round badge: a light face in a blue rim (grey and with a padlock
    while locked); checked, a gold ring round it."""
    face, rim = (LOCKED_FACE, LOCKED_RIM) if locked else (DAY_FACE, DAY_RIM)

    def draw(c):
        m = DAY_SIZE / 2
        if checked:
            c.fill(disc(m, m, 70), CHECKED_RING, INK, 2)
        r = 62 if checked else 66
        c.fill(disc(m, m, r), rim, INK, 3)
        c.fill(disc(m, m, r - 9), face)
        c.fill(ellipse(m - 28, m - 36, 14, 7), art.shade(face, 1.06))
        if locked:
            padlock(c, m + 42, m + 40, 34)
    return draw


def challenge_day(colour, locked, checked):
    """A cut diamond with a white tag at its lower left for its number, wide
    enough for two digits (grey and with a padlock while locked); checked,
    on a gold disc."""
    def draw(c):
        m = DAY_SIZE / 2
        if checked:
            c.fill(disc(m, m, 70), CHECKED_RING, INK, 2)
        gem = LOCKED_FACE if locked else colour
        diamond(c, m, m - 4, 62 if checked else 66, gem, border=3)
        c.fill(rounded(m - 52, m + 16, m - 2, m + 50, 16), WHITE if not locked else (255, 200, 200, 205), INK, 2.5)
        if locked:
            padlock(c, m + 40, m + 40, 34)
    return draw


def day_icon(kind):
    """A small mark at the day's top corner: the diamond of its completed
    challenge at the right, its found mouse at the left."""
    def draw(c):
        if kind == 'challenge':
            c.fill(disc(118, 26, 20), WHITE, INK, 2)
            diamond(c, 118, 26, 14, border=1.5)
        else:
            c.fill(disc(26, 26, 20), WHITE, INK, 2)
            c.view(8, 14, 0.38)
            art.mouse(c)
    return draw


def day_glow(c):
    """A soft gold light round a day, strongest at its edge."""
    size = 176
    m = size / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - m, y + 0.5 - m)
            a = max(0.0, 1 - abs(d - 70) / 18)
            if a > 0:
                c.rows[y][x] = (int(200 * a), 255, 235, 120)


def day_frames(draw):
    """A day's two frames: normal and checked."""
    return frames(DAY_SIZE, [draw(False), draw(True)])


def map_day_canvases():
    """The days' pictures by file name (without ".png"), as canvases."""
    kinds = {'day': None, 'challenge-day': DIAMOND_BLUE, 'ilvara-day': GUEST_PURPLE}
    out = {}
    for name, colour in kinds.items():
        for suffix, locked in (('', False), ('-locked', True)):
            if colour is None:
                out[name + suffix] = day_frames(lambda checked, locked=locked: story_day(locked, checked))
            else:
                out[name + suffix] = day_frames(
                    lambda checked, locked=locked, colour=colour: challenge_day(colour, locked, checked))
        glow = art.Canvas(176, 176)
        day_glow(glow)
        out[('day' if colour is None else name) + '-glow'] = glow
    for kind in ('challenge', 'mouse'):
        canvas = art.Canvas(DAY_SIZE, DAY_SIZE)
        day_icon(kind)(canvas)
        out['day-' + kind] = canvas
    return out


# --- the map's pages --------------------------------------------------------------------------------
# 2048 x 1536 units, the days in three rows of five (x 424 to 1624, y 560,
# 860 and 1160). A road leads in from the left along the first row, turns
# at the right and comes back between the rows, so that it passes every
# day in its order, and ends at the building of the episode's room at the
# bottom right.

MEADOW = (255, 110, 170, 90)
MEADOW_TUFT = (255, 85, 145, 70)
# Episode 4's page: the same meadow in autumn, dry tufts and fallen leaves.
AUTUMN_TUFT = (255, 150, 140, 60)
AUTUMN_LEAF = [(255, 220, 110, 40), (255, 200, 60, 40), (255, 235, 170, 50)]
FLOWER = [(255, 250, 240, 120), (255, 245, 245, 245), (255, 235, 130, 170)]
ROAD = (255, 205, 185, 135)
ROAD_EDGE = (255, 165, 140, 95)
ROAD_WIDTH = 64
ROWS_Y = (560, 860, 1160)
ROAD_LEFT, ROAD_RIGHT = 250, 1800


def road_points():
    points = [(-40, ROWS_Y[0])]
    for i, y in enumerate(ROWS_Y):
        points.append((ROAD_RIGHT, y))
        if i + 1 < len(ROWS_Y):
            back = (y + ROWS_Y[i + 1]) / 2
            points += [(ROAD_RIGHT, back), (ROAD_LEFT, back), (ROAD_LEFT, ROWS_Y[i + 1])]
    points.append((ROAD_RIGHT, 1300))
    return points


def road(c):
    points = road_points()
    segments = list(zip(points, points[1:]))
    half = ROAD_WIDTH / 2
    for colour, width in ((ROAD_EDGE, ROAD_WIDTH + 12), (ROAD, ROAD_WIDTH)):
        for (x0, y0), (x1, y1) in segments:
            box = (min(x0, x1) - half - 8, min(y0, y1) - half - 8, max(x0, x1) + half + 8, max(y0, y1) + half + 8)
            fill_box(c, box, stroke(x0, y0, x1, y1, width), colour)
    # Stones along its middle.
    for (x0, y0), (x1, y1) in segments:
        length = math.hypot(x1 - x0, y1 - y0)
        for k in range(1, int(length // 90)):
            t = k * 90 / length
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            fill_box(c, (x - 8, y - 5, x + 8, y + 5), ellipse(x, y, 7, 4), ROAD_EDGE)


def meadow_marks(c, width, height, keep_clear, autumn=False):
    """Tufts of grass and small flowers, scattered on a fixed lattice; in
    autumn fallen leaves in place of the flowers and dry tufts."""
    n = 0
    for gy in range(60, height, 110):
        for gx in range(40, width, 130):
            n += 1
            x = gx + (n * 37) % 70
            y = gy + (n * 53) % 60
            if keep_clear(x, y):
                continue
            if autumn and n % 3 == 0:
                colour = AUTUMN_LEAF[n % 3 if n % 2 else 1]
                fill_box(c, (x - 14, y - 10, x + 14, y + 10),
                         polygon([(x - 12, y), (x, y - 8), (x + 12, y), (x, y + 8)]), colour, INK, 1.5)
            elif n % 5 == 0:
                colour = FLOWER[n % 3]
                for a in range(5):
                    px, py = x + 7 * math.cos(a * 1.2566), y + 7 * math.sin(a * 1.2566)
                    fill_box(c, (px - 5, py - 5, px + 5, py + 5), disc(px, py, 4.5), colour)
                fill_box(c, (x - 4, y - 4, x + 4, y + 4), disc(x, y, 3.5), GOLD)
            else:
                for dx, lean in ((-8, -5), (0, 0), (8, 5)):
                    x0, y0, x1, y1 = x + dx, y + 8, x + dx + lean, y - 8
                    fill_box(c, (min(x0, x1) - 3, y1 - 3, max(x0, x1) + 3, y0 + 3), stroke(x0, y0, x1, y1, 4),
                             AUTUMN_TUFT if autumn else MEADOW_TUFT)


def building(c, x0, y0, x1, y1, wall, roof, sign):
    """A house from (x0, y0) to (x1, y1): a roof, its wall with windows and a
    door, and its sign (a red cross) over the door."""
    mid = (x0 + x1) / 2
    roof_top = y0
    eaves = y0 + (y1 - y0) * 0.32
    box = (x0 - 20, y0 - 10, x1 + 20, y1 + 10)
    fill_box(c, box, rect(x0, eaves, x1, y1), wall, INK, 5)
    fill_box(c, box, polygon([(x0 - 18, eaves + 4), (mid, roof_top), (x1 + 18, eaves + 4)]), roof, INK, 5)
    door_w = (x1 - x0) * 0.16
    fill_box(c, box, rect(mid - door_w, y1 - (y1 - eaves) * 0.42, mid + door_w, y1), (255, 150, 95, 55), INK, 4)
    for wx in (x0 + (x1 - x0) * 0.17, x1 - (x1 - x0) * 0.17):
        w = (x1 - x0) * 0.09
        fill_box(c, box, rect(wx - w, y1 - (y1 - eaves) * 0.55, wx + w, y1 - (y1 - eaves) * 0.25),
                 (255, 170, 215, 240), INK, 4)
    if sign:
        sy = eaves + (y1 - eaves) * 0.22
        s = (x1 - x0) * 0.11
        fill_box(c, box, disc(mid, sy, s * 1.35), WHITE, INK, 4)
        fill_box(c, box, rect(mid - s * 0.3, sy - s, mid + s * 0.3, sy + s), art.RED_CROSS)
        fill_box(c, box, rect(mid - s, sy - s * 0.3, mid + s, sy + s * 0.3), art.RED_CROSS)


def ambulance(c, x, y):
    """An ambulance parked with its front to the right, (x, y) its top
    left: a white van with a red stripe, a blue lamp on the roof and two
    wheels."""
    box = (x - 10, y - 40, x + 230, y + 130)
    fill_box(c, box, rect(x + 160, y + 30, x + 220, y + 100), WHITE, INK, 4)
    fill_box(c, box, rect(x + 172, y + 40, x + 212, y + 66), (255, 170, 215, 240), INK, 3)
    fill_box(c, box, rect(x, y, x + 164, y + 100), WHITE, INK, 4)
    fill_box(c, box, rect(x, y + 60, x + 220, y + 74), art.RED_CROSS)
    fill_box(c, box, rect(x + 70, y + 14, x + 94, y + 54), art.RED_CROSS)
    fill_box(c, box, rect(x + 62, y + 22, x + 102, y + 46), art.RED_CROSS)
    fill_box(c, box, rect(x + 60, y - 22, x + 100, y), (255, 60, 120, 240), INK, 3)
    for wx in (x + 40, x + 180):
        fill_box(c, box, disc(wx, y + 104, 22), (255, 50, 50, 60), INK, 4)


def map_page(room):
    """An episode's page: the meadow, the road and the room's building
    (the clinic a small house, the ward a long one with two floors, the
    physiotherapy department a wide low one with a green roof, the
    emergency department a white one with a red roof and an ambulance at
    its door, with a new wing at its left in episode 6)."""
    width, height = 2048, 1536
    c = art.Canvas(width, height, MEADOW)
    points = road_points()

    def keep_clear(x, y):
        # Away from the days, the road, the corner buttons and the building.
        near_day = any(abs(x - (424 + col * 300)) < 110 and abs(y - ry) < 130 for col in range(5) for ry in ROWS_Y)
        near_road = any(abs(y - py) < 70 for _, py in points) or any(abs(x - px) < 70 for px, _ in points)
        return near_day or near_road or y < 200 or (x > 1600 and y > 1150) or (x < 600 and y > 1300)
    autumn = room == 'physio2'
    meadow_marks(c, width, height, keep_clear, autumn)
    road(c)
    if room == 'clinic':
        building(c, 1660, 1200, 1960, 1480, (255, 245, 245, 240), (255, 190, 80, 70), True)
    elif room in ('physio', 'physio2'):
        building(c, 1580, 1240, 2010, 1490, (255, 250, 240, 205), (255, 60, 150, 90), True)
    elif room in ('emergency', 'emergency2'):
        if room == 'emergency2':
            building(c, 1390, 1300, 1580, 1490, (255, 250, 235, 180), (255, 200, 60, 60), False)
        building(c, 1600, 1210, 2010, 1490, (255, 250, 250, 250), (255, 200, 60, 60), True)
        ambulance(c, 1250, 1400)
    else:
        building(c, 1600, 1190, 2000, 1490, (255, 235, 240, 250), (255, 90, 120, 170), True)
    return c


# --- the map's corner buttons -----------------------------------------------------------------------
# 96 units square, four frames (normal, highlight, pressed, disabled): a
# round plaque with what the button leads to on it.

CORNER_PLAQUES = {'trophy': (255, 120, 60, 40), 'diamond': (255, 40, 80, 130), 'menu': (255, 40, 110, 110)}


def corner_icon(name):
    def draw(c):
        if name == 'trophy':
            cup(c, 48, 22, 46, GOLD)
        elif name == 'diamond':
            diamond(c, 48, 46, 30, border=2.5)
        else:
            hamburger(c, 48, 48, 40, WHITE)
    return draw


def corner_button(name):
    plaque = CORNER_PLAQUES[name]
    looks = [plaque, art.shade(plaque, 1.35), art.shade(plaque, 0.7), (255, 120, 120, 120)]

    def look(colour, disabled):
        def draw(c):
            c.fill(disc(48, 48, 44), colour, INK, 3)
            c.fill(disc(48, 48, 37), art.shade(colour, 1.2))
            icon = art.Canvas(96, 96)
            corner_icon(name)(icon)
            if disabled:
                icon = greyed(icon, (255, 170, 170, 170))
            for y in range(96):
                for x in range(96):
                    p = icon.rows[y][x]
                    if p[0]:
                        c.stamp({(0, 0)}, int(c.ox) + x, int(c.oy) + y, p)
        return draw
    return frames(96, [look(colour, i == 3) for i, colour in enumerate(looks)])


def map_badge(c):
    """The corner buttons' count: a red disc with a white rim."""
    c.fill(disc(16, 16, 15), WHITE)
    c.fill(disc(16, 16, 12.5), (255, 220, 40, 40))


# --- the overlay's partner badges -------------------------------------------------------------------


def partner_badge(n):
    """A partner's badge, 64 units square: a blue shield with a white heart
    (a health charity), or a green rosette with a gold star (a prize)."""
    def draw(c):
        if n == 1:
            c.fill(polygon([(8, 6), (56, 6), (56, 32), (32, 60), (8, 32)]), (255, 40, 90, 170), INK, 2.5)
            c.fill(polygon([(13, 11), (51, 11), (51, 31), (32, 53), (13, 31)]), (255, 70, 130, 210))
            for x in (25, 39):
                c.fill(disc(x, 25, 8), WHITE)
            c.fill(polygon([(17.5, 28), (46.5, 28), (32, 44)]), WHITE)
        else:
            for x, lean in ((22, -6), (42, 6)):
                c.fill(polygon([(x - 6, 36), (x + 6, 36), (x + 6 + lean, 62), (x + lean, 56), (x - 6 + lean, 62)]),
                       (255, 200, 60, 60), INK, 2)
            spikes = [(32 + (28 if k % 2 == 0 else 23) * math.cos(k * math.pi / 12),
                       28 + (28 if k % 2 == 0 else 23) * math.sin(k * math.pi / 12)) for k in range(24)]
            c.fill(polygon(spikes), (255, 60, 150, 90), INK, 2)
            c.fill(disc(32, 28, 17), (255, 245, 240, 220), INK, 1.5)
            star_points = [(32 + (13 if k % 2 == 0 else 5.5) * math.cos(-math.pi / 2 + k * math.pi / 5),
                            28 + (13 if k % 2 == 0 else 5.5) * math.sin(-math.pi / 2 + k * math.pi / 5))
                           for k in range(10)]
            c.fill(polygon(star_points), GOLD, INK, 1.5)
    canvas = art.Canvas(64, 64)
    draw(canvas)
    return canvas


# --- the level start's mouse and reward -------------------------------------------------------------
# 80 pixels square (drawn in 96 units), two frames: grey while not won, in
# colour once won.

START_SLOT = 80
START_GREY = (255, 150, 150, 150)
SLOT_PAPER = (255, 250, 245, 230)


def slot_frames(look):
    """The look's two frames: greyed, then in colour."""
    scale = START_SLOT / 96
    colour = frames(START_SLOT, [look], scale)
    slot = frames(START_SLOT, [look, look], scale)
    grey = greyed(colour, START_GREY)
    for y in range(START_SLOT):
        slot.rows[y][:START_SLOT] = grey.rows[y][:START_SLOT]
    return slot


def start_mouse():
    def look(c):
        c.fill(disc(48, 48, 44), SLOT_PAPER, INK, 2.5)
        c.view(c.ox + 6 * c.s, c.oy + 26 * c.s, 0.875 * c.s)
        art.mouse(c)
    return slot_frames(look)


def start_reward(glyphs):
    """The challenge's diamond with "+1" on a tag (a challenge won gives
    one diamond)."""
    def look(c):
        c.fill(disc(48, 48, 44), SLOT_PAPER, INK, 2.5)
        diamond(c, 42, 44, 30, border=2.5)
    slot = slot_frames(look)
    for i in range(2):
        slot.view(i * START_SLOT, 0, 1)
        slot.fill(rounded(46, 54, 78, 76, 8), WHITE if i else (255, 225, 225, 225), INK, 1.5)
        text(slot, glyphs, '+1', i * START_SLOT + 62, 59, 2, (255, 200, 40, 50) if i else (255, 120, 120, 120))
    return slot


# --- the trophy room --------------------------------------------------------------------------------
# Each trophy 160 units square: a thing of its own on a wooden plinth, in
# colour once won; locked, the same shape in grey.

TROPHY = 160
PLINTH = (255, 150, 95, 50)
TROPHY_GREY = (255, 110, 110, 110)


def star_shape(cx, cy, outer, inner, turn=0.0):
    return polygon([(cx + (outer if k % 2 == 0 else inner) * math.cos(-math.pi / 2 + turn + k * math.pi / 5),
                     cy + (outer if k % 2 == 0 else inner) * math.sin(-math.pi / 2 + turn + k * math.pi / 5))
                    for k in range(10)])


def plinth(c):
    c.fill(rounded(36, 128, 124, 152, 4), PLINTH, INK, 2.5)
    c.fill(rect(44, 134, 116, 137), art.shade(PLINTH, 1.2))


def numbered_cup(colour, number, glyphs):
    def draw(c):
        cup(c, 80, 44, 96, colour)
        c.fill(disc(80, 72, 13), WHITE, INK, 2)
        text(c, glyphs, str(number), 80, 65, 2, INK)
    return draw


def trophy_things(glyphs):
    """The eighteen trophies' drawings (over the plinth), in order."""
    def challenger(c):
        c.fill(rounded(56, 110, 104, 128, 4), (255, 200, 60, 60), INK, 2)
        diamond(c, 80, 66, 44)

    def shopper(c):
        for x in (62, 98):
            c.fill(ellipse(x, 52, 12, 20), art.CLEAR, INK, 4)
        c.fill(polygon([(40, 56), (120, 56), (114, 126), (46, 126)]), (255, 230, 90, 130), INK, 2.5)
        c.fill(disc(80, 90, 14), WHITE)
        diamond(c, 80, 88, 9, border=1)

    def quick_hands(c):
        c.fill(rect(74, 18, 86, 32), (255, 170, 175, 185), INK, 2)
        c.fill(disc(80, 78, 44), (255, 60, 160, 200), INK, 2.5)
        c.fill(disc(80, 78, 35), WHITE)
        c.fill(stroke(80, 78, 80, 50, 5), INK)
        c.fill(stroke(80, 78, 100, 86, 5), (255, 220, 40, 40))

    def intuition(c):
        c.fill(disc(80, 62, 38), (255, 255, 235, 110), INK, 2.5)
        c.fill(rect(64, 94, 96, 124), (255, 160, 165, 175), INK, 2.5)
        for y in (104, 114):
            c.fill(stroke(64, y, 96, y, 2), INK)
        c.fill(ellipse(68, 50, 8, 12), WHITE)
        for a in range(-2, 3):
            ang = -math.pi / 2 + a * 0.55
            c.fill(stroke(80 + 46 * math.cos(ang), 62 + 46 * math.sin(ang), 80 + 58 * math.cos(ang),
                          62 + 58 * math.sin(ang), 4), GOLD_DARK)

    def specialist(c):
        c.fill(ellipse(80, 50, 40, 30), art.CLEAR, INK, 6)
        c.fill(stroke(44, 60, 60, 100, 6), (255, 80, 90, 110))
        c.fill(stroke(116, 60, 100, 100, 6), (255, 80, 90, 110))
        c.fill(stroke(60, 100, 100, 100, 6), (255, 80, 90, 110))
        c.fill(disc(80, 112, 14), (255, 180, 190, 200), INK, 2.5)
        c.fill(disc(80, 112, 7), (255, 230, 60, 90))

    def crowd_pleaser(c):
        c.fill(disc(80, 72, 46), (255, 255, 210, 60), INK, 2.5)
        for x in (64, 96):
            c.fill(ellipse(x, 60, 6, 9), INK)
        c.fill(polygon([(56, 82), (104, 82), (96, 98), (80, 104), (64, 98)]), (255, 180, 50, 60), INK, 2)

    def marathon(c):
        c.fill(polygon([(40, 74), (84, 74), (124, 100), (124, 120), (36, 120)]), (255, 70, 140, 230), INK, 2.5)
        c.fill(rect(36, 112, 124, 122), WHITE, INK, 2)
        for x in (60, 72, 84):
            c.fill(stroke(x, 80, x + 8, 90, 3), WHITE)
        for y in (40, 52, 64):
            c.fill(stroke(18, y, 34, y, 4), (255, 200, 210, 230))

    def star_student(c):
        c.fill(star_shape(80, 74, 54, 22), GOLD, INK, 2.5)
        c.fill(star_shape(80, 74, 24, 10), (255, 255, 240, 160))

    def full_house(c):
        c.fill(rect(38, 64, 122, 126), (255, 240, 240, 235), INK, 2.5)
        c.fill(polygon([(28, 68), (80, 20), (132, 68)]), (255, 200, 70, 60), INK, 2.5)
        for x in (52, 80, 108):
            c.fill(rect(x - 8, 78, x + 8, 94), (255, 250, 220, 90), INK, 2)
        c.fill(rect(72, 104, 88, 126), (255, 150, 95, 55), INK, 2)

    def mouse_catcher(c):
        c.fill(rounded(34, 100, 126, 126, 6), (255, 230, 200, 90), INK, 2)
        for x, y in ((54, 110), (92, 116), (110, 106)):
            c.fill(disc(x, y, 4), (255, 200, 160, 60))
        c.view(c.ox + 28, c.oy + 36, 1.1)
        art.mouse(c)

    def collector(c):
        diamond(c, 56, 96, 26, (255, 90, 200, 120))
        diamond(c, 104, 96, 26, (255, 220, 80, 120))
        diamond(c, 80, 56, 32)

    def hero(c):
        cup(c, 80, 38, 110, GOLD)
        c.fill(disc(80, 64, 19), WHITE, INK, 2)
        c.fill(rect(75, 52, 85, 76), art.RED_CROSS)
        c.fill(rect(68, 59, 92, 69), art.RED_CROSS)

    episode_cups = {1: 3, 3: 4, 4: 5, 8: 6, 11: 2, 12: 1}
    cup_colours = {1: (255, 90, 180, 220), 2: (255, 180, 190, 205), 3: (255, 220, 120, 60),
                   4: (255, 120, 200, 110), 5: (255, 200, 110, 200), 6: (255, 230, 90, 90)}
    things = {2: challenger, 5: shopper, 6: quick_hands, 7: intuition, 9: specialist, 10: crowd_pleaser,
              13: marathon, 14: star_student, 15: full_house, 16: mouse_catcher, 17: collector, 18: hero}
    out = []
    for n in range(1, 19):
        if n in episode_cups:
            episode = episode_cups[n]
            out.append(numbered_cup(cup_colours[episode], episode, glyphs))
        else:
            out.append(things[n])
    return out


_trophies = []


def trophies(glyphs):
    """Each trophy's canvases: won, and locked (drawn once, for the room and
    the award's popup)."""
    if _trophies:
        return _trophies
    out = _trophies
    for draw in trophy_things(glyphs):
        c = art.Canvas(TROPHY, TROPHY)
        plinth(c)
        draw(c)
        c.view(0, 0, 1)
        out.append((c, greyed(c, TROPHY_GREY)))
    return out


# --- the diamond room -------------------------------------------------------------------------------
# A present is 96 units square: a thing of its own (PRESENT_DRAWINGS, in
# the order of the room's presents, which script/diamonds.lua names),
# standing on a round cushion in the present's colour with a ribbon bow at
# its front; bought, a gold star shines at its top right. The price tag is
# a white label with a hole at its left, wide enough for four digits.

PRESENT = 96
TAG_SIZE = (128, 56)
RED = (255, 220, 60, 60)
GREEN_LEAF = (255, 70, 160, 70)
BROWN_WOOD = (255, 170, 100, 50)
GREY_METAL = (255, 150, 155, 165)
DARK = (255, 60, 60, 70)
PINK = (255, 245, 160, 200)
SKY = (255, 120, 190, 240)


def present_teddy_bear(c):
    c.view(8, 2, 1.0)
    art.teddy(c)
    c.view(0, 0, 1)


def present_flowers(c):
    for x0, x1 in ((48, 30), (48, 48), (48, 66)):
        c.fill(stroke(x0, 78, x1, 34, 3.5), GREEN_LEAF)
    c.fill(ellipse(36, 56, 8, 4), GREEN_LEAF, INK, 1.5)
    for (x, y), colour in zip(((30, 30), (48, 20), (66, 30)), (RED, (255, 250, 215, 70), PINK)):
        for k in range(5):
            a = k * 2 * math.pi / 5
            c.fill(disc(x + 7 * math.cos(a), y + 7 * math.sin(a), 6), colour, INK, 1.5)
        c.fill(disc(x, y, 4.5), (255, 250, 200, 40), INK, 1.5)
    c.fill(polygon([(38, 62), (58, 62), (54, 80), (42, 80)]), (255, 150, 110, 200), INK, 2)


def present_storybook(c):
    c.fill(polygon([(18, 22), (48, 16), (78, 22), (78, 76), (48, 70), (18, 76)]), WHITE, INK, 2.5)
    c.fill(polygon([(22, 18), (48, 12), (48, 66), (22, 72)]), (255, 70, 120, 200), INK, 2)
    c.fill(polygon([(74, 18), (48, 12), (48, 66), (74, 72)]), (255, 70, 120, 200), INK, 2)
    c.fill(star_shape(35, 40, 8, 3.5), GOLD)
    for y in (30, 40, 50):
        c.fill(stroke(55, y, 68, y + 2, 2), (255, 200, 210, 240))


def present_cupcake(c):
    c.fill(polygon([(26, 50), (70, 50), (62, 80), (34, 80)]), (255, 120, 180, 230), INK, 2.5)
    for x in (38, 48, 58):
        c.fill(stroke(x, 52, x - 2 + (x - 48) * 0.2, 78, 2), (255, 90, 150, 210))
    c.fill(ellipse(48, 46, 26, 10), PINK, INK, 2.5)
    c.fill(ellipse(48, 36, 19, 9), PINK, INK, 2.5)
    c.fill(ellipse(48, 28, 11, 7), PINK, INK, 2)
    c.fill(disc(48, 17, 6), RED, INK, 2)
    c.fill(stroke(49, 12, 54, 5, 1.5), GREEN_LEAF)


def present_tea_cup(c):
    c.fill(ellipse(46, 74, 32, 7), WHITE, INK, 2.5)
    c.fill(ellipse(74, 52, 10, 12), art.CLEAR, INK, 4)
    c.fill(polygon([(20, 40), (72, 40), (66, 68), (26, 68)]), WHITE, INK, 2.5)
    c.fill(ellipse(46, 40, 26, 6), (255, 160, 90, 40), INK, 2)
    c.fill(stroke(26, 52, 68, 52, 3), (255, 90, 160, 225))
    for x in (38, 52):
        c.fill(stroke(x, 30, x + 4, 22, 2), (255, 190, 190, 200))
        c.fill(stroke(x + 4, 22, x, 12, 2), (255, 190, 190, 200))


def present_balloon(c):
    c.fill(stroke(48, 58, 44, 70, 1.5), INK)
    c.fill(stroke(44, 70, 50, 80, 1.5), INK)
    c.fill(polygon([(44, 56), (52, 56), (48, 50)]), RED, INK, 1.5)
    c.fill(ellipse(48, 30, 22, 26), RED, INK, 2.5)
    c.fill(ellipse(40, 20, 5, 8), (255, 250, 170, 170))


def present_toy_car(c):
    c.fill(rounded(10, 44, 86, 68, 6), (255, 60, 110, 220), INK, 2.5)
    c.fill(polygon([(26, 46), (34, 26), (64, 26), (74, 46)]), (255, 60, 110, 220), INK, 2.5)
    c.fill(polygon([(32, 44), (37, 30), (47, 30), (47, 44)]), SKY, INK, 1.5)
    c.fill(polygon([(51, 44), (51, 30), (62, 30), (68, 44)]), SKY, INK, 1.5)
    c.fill(rect(80, 50, 86, 56), (255, 250, 230, 120))
    for x in (28, 68):
        c.fill(disc(x, 70, 10), DARK, INK, 2)
        c.fill(disc(x, 70, 4), GREY_METAL)


def present_alarm_clock(c):
    for x in (26, 70):
        c.fill(stroke(x, 74, x + (6 if x < 48 else -6), 66, 4), DARK)
        c.fill(disc(x + (2 if x < 48 else -2), 18, 10), GOLD, INK, 2)
    c.fill(stroke(48, 14, 48, 8, 3), DARK)
    c.fill(disc(48, 44, 28), RED, INK, 2.5)
    c.fill(disc(48, 44, 21), WHITE, INK, 1.5)
    for k in range(12):
        a = k * math.pi / 6
        c.fill(disc(48 + 17 * math.cos(a), 44 + 17 * math.sin(a), 1.5), INK)
    c.fill(stroke(48, 44, 48, 30, 3), INK)
    c.fill(stroke(48, 44, 58, 48, 3), INK)


def present_kite(c):
    c.fill(stroke(48, 62, 40, 72, 1.5), INK)
    c.fill(stroke(40, 72, 52, 82, 1.5), INK)
    for x, y in ((42, 70), (48, 79)):
        c.fill(polygon([(x - 5, y - 4), (x + 5, y + 4), (x + 5, y - 4), (x - 5, y + 4)]), RED, INK, 1)
    outline = [(48, 6), (76, 30), (48, 64), (20, 30)]
    c.fill(polygon(outline), (255, 250, 215, 70), INK, 2.5)
    c.fill(polygon([(48, 6), (76, 30), (48, 30)]), RED)
    c.fill(polygon([(48, 30), (20, 30), (48, 64)]), RED)
    c.fill(stroke(48, 6, 48, 64, 2), INK)
    c.fill(stroke(20, 30, 76, 30, 2), INK)


def present_guitar(c):
    c.fill(stroke(62, 34, 82, 6, 7), BROWN_WOOD, INK, 1.5)
    c.fill(rounded(76, 0, 90, 12, 3), DARK)
    c.fill(ellipse(48, 48, 15, 14), (255, 225, 150, 60), INK, 2.5)
    c.fill(ellipse(34, 66, 21, 17), (255, 225, 150, 60), INK, 2.5)
    c.fill(ellipse(34, 66, 19, 15), (255, 225, 150, 60))
    c.fill(disc(43, 55, 6), DARK)
    c.fill(stroke(26, 74, 34, 68, 4), DARK)
    c.fill(stroke(30, 72, 78, 10, 1), WHITE)


def present_sun_hat(c):
    c.fill(ellipse(48, 62, 42, 13), (255, 245, 215, 130), INK, 2.5)
    c.fill(polygon([(28, 62), (31, 30), (40, 24), (56, 24), (65, 30), (68, 62)]), (255, 245, 215, 130), INK, 2.5)
    c.fill(rect(30, 46, 66, 56), RED)
    c.fill(disc(66, 50, 6), PINK, INK, 1.5)


def present_camera(c):
    c.fill(rect(30, 22, 52, 32), DARK, INK, 2)
    c.fill(rounded(10, 30, 86, 74, 6), DARK, INK, 2.5)
    c.fill(rect(10, 40, 86, 64), GREY_METAL)
    c.fill(disc(48, 52, 18), GREY_METAL, INK, 2.5)
    c.fill(disc(48, 52, 12), (255, 60, 80, 140), INK, 1.5)
    c.fill(disc(44, 48, 3.5), WHITE)
    c.fill(rect(70, 34, 80, 40), (255, 250, 250, 180))


def present_crown(c):
    points = [(14, 72), (14, 30), (30, 50), (48, 20), (66, 50), (82, 30), (82, 72)]
    c.fill(polygon(points), GOLD, INK, 2.5)
    c.fill(rect(14, 62, 82, 72), GOLD_DARK, INK, 2)
    for x, colour in ((30, RED), (48, DIAMOND_BLUE), (66, GREEN_LEAF)):
        c.fill(disc(x, 67, 4), colour, INK, 1.5)
    for x, y in ((14, 30), (48, 20), (82, 30)):
        c.fill(disc(x, y, 4.5), WHITE, INK, 1.5)


PRESENT_DRAWINGS = (present_teddy_bear, present_flowers, present_storybook, present_cupcake, present_tea_cup,
                    present_balloon, present_toy_car, present_alarm_clock, present_kite, present_guitar,
                    present_sun_hat, present_camera, present_crown)


def present(colour, n, bought):
    """Present n (1-based) on its cushion of that colour; bought, with a
    gold star at its top right."""
    c = art.Canvas(PRESENT, PRESENT)
    c.fill(ellipse(48, 84, 44, 10), colour, INK, 2.5)
    c.fill(ellipse(48, 81, 40, 6), art.shade(colour, 1.15))
    PRESENT_DRAWINGS[n - 1](c)
    c.view(0, 0, 1)
    ribbon = WHITE if n % 2 else (255, 250, 215, 70)
    for side in (-1, 1):
        c.fill(polygon([(48, 90), (48 + side * 12, 84), (48 + side * 12, 95)]), ribbon, INK, 1.5)
    c.fill(disc(48, 90, 3.5), ribbon, INK, 1.5)
    if bought:
        c.fill(star_shape(82, 14, 13, 5.5), GOLD, INK, 2)
    return c


def diamonds_panel():
    """The diamond room's count panel, 600 x 120 (shown at half size): dark
    blue with a diamond at its left, the count's place to its right."""
    c = art.Canvas(600, 120, (255, 40, 60, 120))
    diamond(c, 80, 58, 44, border=4)
    return c


def price_tag():
    width, height = TAG_SIZE
    c = art.Canvas(width, height)
    c.fill(polygon([(3, height / 2), (22, 3), (width - 3, 3), (width - 3, height - 3), (22, height - 3)]), WHITE,
           (255, 120, 120, 130), 2.5)
    c.fill(disc(16, height / 2, 5), art.CLEAR, (255, 120, 120, 130), 2)
    return c


# --- what the next day brings -----------------------------------------------------------------------


def busier_day(patients):
    """The clinic's door with a queue of patients coming in through it,
    240 x 200: the picture of a busier day. patients: (colour, sign) of
    each, nearest the door first."""
    c = art.Canvas(240, 200)
    c.view(6, 8, 0.78)
    art.door(c)
    for i, (colour, sign) in enumerate(reversed(patients)):
        c.view(186 - i * 56, 72, 0.78)
        art.patient(c, colour, sign)
    return c
