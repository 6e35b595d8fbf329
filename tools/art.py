"""Simple pictures for the project's data: a canvas with filled shapes that
may carry an ink outline, and the drawings of the things a player meets in
a shift (people, furniture, dispensers and their icons). Every drawing
takes a canvas and draws in its own units; a canvas's view (origin and
scale) lets the same drawing make an object and its small icon.

Standard library only; used by tools/gen-resource-data.py.
"""
import bisect
import math

CLEAR = (0, 0, 0, 0)
INK = (255, 45, 40, 60)
SKIN = (255, 240, 200, 165)
WHITE = (255, 250, 250, 250)
RED_CROSS = (255, 210, 40, 50)


def shade(colour, factor):
    a, r, g, b = colour
    return (a, min(255, int(r * factor)), min(255, int(g * factor)), min(255, int(b * factor)))


# --- shapes: each answers whether a point lies inside it, grown by g ------------------------------
# A shape made here also has a box: box(g) is (x0, y0, x1, y1), the drawing's
# units outside which the shape grown by g holds no point; a fill tests only
# the pixels inside it.

def boxed(inside, box):
    """The shape inside with its box (a function of g)."""
    inside.box = box
    return inside


def rect(x0, y0, x1, y1):
    return boxed(lambda x, y, g: x0 - g <= x <= x1 + g and y0 - g <= y <= y1 + g,
                 lambda g: (x0 - g, y0 - g, x1 + g, y1 + g))


def rounded(x0, y0, x1, y1, r):
    # A fill asks millions of points of a few g: the corners' middles and
    # each g's reach squared are worked out once.
    left, right, top, bottom = x0 + r, x1 - r, y0 + r, y1 - r
    reach = {}

    def inside(x, y, g):
        if not (x0 - g <= x <= x1 + g and y0 - g <= y <= y1 + g):
            return False
        dx, beyond = left - x, x - right
        if beyond > dx:
            dx = beyond
        dy, beyond = top - y, y - bottom
        if beyond > dy:
            dy = beyond
        if g not in reach:
            reach[g] = (r + g) ** 2
        return (dx * dx if dx > 0 else 0) + (dy * dy if dy > 0 else 0) <= reach[g]

    def flat(y, g):
        """(lo, hi, answer): every x from lo to hi of row y, between the
        corners, gets the same answer, the one the row's middle gets."""
        return max(left, x0 - g), min(right, x1 + g), inside(max(left, x0 - g), y, g)
    inside.flat = flat
    return boxed(inside, lambda g: (x0 - g, y0 - g, x1 + g, y1 + g))


def ellipse(cx, cy, rx, ry):
    return boxed(lambda x, y, g: ((x - cx) / (rx + g)) ** 2 + ((y - cy) / (ry + g)) ** 2 <= 1,
                 lambda g: (cx - abs(rx + g), cy - abs(ry + g), cx + abs(rx + g), cy + abs(ry + g)))


def segment_distance(x, y, x0, y0, x1, y1):
    return distance_to(x0, y0, x1, y1)(x, y)


def distance_to(x0, y0, x1, y1):
    """segment_distance to one segment as a function of the point, what the
    segment alone decides worked out once: a fill asks millions of points."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def distance(x, y):
        if length2 == 0:
            t = 0
        else:
            t = ((x - x0) * dx + (y - y0) * dy) / length2
            t = 0 if t <= 0 else 1 if t >= 1 else t
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return math.sqrt(px * px + py * py)
    return distance


def stroke(x0, y0, x1, y1, width):
    """A line with round ends."""
    dx, dy = x1 - x0, y1 - y0
    half = width / 2

    distance = distance_to(x0, y0, x1, y1)

    def inside(x, y, g):
        return distance(x, y) <= half + g

    def box(g):
        r = half + g
        return (min(x0, x1) - r, min(y0, y1) - r, max(x0, x1) + r, max(y0, y1) + r)

    def span(y, g):
        """The xs (lo, hi) outside which row y holds no point of the line
        grown by g, a little wide (None: it holds none): a point within r
        of the segment lies within r of it along each axis."""
        r = (half + g) * (1 + 1e-9) + 1e-9
        if r < 0:
            return None
        if dy == 0:
            if abs(y - y0) > r:
                return None
            ta, tb = 0, 1
        else:
            ta, tb = sorted(((y - r - y0) / dy, (y + r - y0) / dy))
            ta, tb = max(ta, 0), min(tb, 1)
            if ta > tb:
                return None
        xa, xb = sorted((x0 + ta * dx, x0 + tb * dx))
        return xa - r, xb + r

    def flat(y, g):
        """(lo, hi, True): the xs of row y that lie inside the line grown by
        g by a margin far wider than rounding (an empty span, lo > hi, when
        none do): the longest of the spans that the round ends and the
        band between them give, joined where they meet."""
        r = half + g - 1e-6
        pieces = []
        for ex, ey in ((x0, y0), (x1, y1)):
            if abs(y - ey) < r:
                across = math.sqrt(r * r - (y - ey) * (y - ey))
                pieces.append((ex - across, ex + across))
        if dy == 0:
            if abs(y - y0) < r:
                pieces.append((min(x0, x1), max(x0, x1)))
        elif r > 0:
            # Along the row: where the line's middle crosses it, give or
            # take the band's half width, and between the ends' normals.
            length = math.sqrt(dx * dx + dy * dy)
            middle, wide = x0 + (y - y0) * dx / dy, r * length / abs(dy)
            lo, hi = middle - wide, middle + wide
            if dx != 0:
                ends = sorted(((y0 - y) * dy / dx + x0, (y1 - y) * dy / dx + x1))
                lo, hi = max(lo, ends[0]), min(hi, ends[1])
            elif not min(y0, y1) <= y <= max(y0, y1):
                lo, hi = 1, 0
            if lo <= hi:
                pieces.append((lo, hi))
        best, joined = (1, 0), None
        for lo, hi in sorted(pieces):
            joined = (joined[0], max(joined[1], hi)) if joined and lo <= joined[1] else (lo, hi)
            if joined[1] - joined[0] > best[1] - best[0]:
                best = joined
        return best[0], best[1], True
    inside.span = span
    inside.flat = flat
    return boxed(inside, box)


def polygon(points):
    edges = list(zip(points, points[1:] + points[:1]))
    xs, ys = [p[0] for p in points], [p[1] for p in points]

    distances = [distance_to(xa, ya, xb, yb) for (xa, ya), (xb, yb) in edges]

    def inside(x, y, g):
        crossings = False
        for (xa, ya), (xb, yb) in edges:
            if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                crossings = not crossings
        if crossings or not g > 0:
            return crossings
        return any(distance(x, y) <= g for distance in distances)
    return boxed(inside, lambda g: (min(xs) - max(g, 0), min(ys) - max(g, 0), max(xs) + max(g, 0), max(ys) + max(g, 0)))


def clipped(shape, keep):
    """The part of the shape where keep(x, y) holds."""
    inside = lambda x, y, g: keep(x, y) and shape(x, y, g)  # noqa: E731
    return boxed(inside, shape.box) if hasattr(shape, 'box') else inside


def pixel_span(box, g, origin, scale, size, axis):
    """The pixels [first, end) along one axis whose middles may lie in the
    shape's box grown by g (every pixel without a box), a pixel to spare on
    each side."""
    if box is None or not scale > 0:
        return 0, size
    lo, hi = box(g)[axis::2]
    try:
        first = math.floor(origin + lo * scale - 0.5) - 1
        end = math.ceil(origin + hi * scale - 0.5) + 2
    except (OverflowError, ValueError):
        return 0, size
    return max(0, first), min(size, end)


class Canvas:
    """RGBA pixels (a, r, g, b) with a view: a drawing's point (x, y) lands
    on pixel (ox + x * s, oy + y * s); outlines scale with it."""

    def __init__(self, width, height, ground=CLEAR):
        self.width, self.height = width, height
        self.rows = [[ground] * width for _ in range(height)]
        self.ox, self.oy, self.s = 0.0, 0.0, 1.0

    def view(self, ox, oy, s):
        self.ox, self.oy, self.s = ox, oy, s
        return self

    def fill(self, shape, colour, ink=None, border=2.0, grow=0.0):
        """Pixels whose middles lie in the shape take the colour; with ink,
        a border that wide (in drawing units) round it takes the ink."""
        outer = grow + (border if ink else 0)
        self.fill_within(shape, colour, ink, outer, grow, 0, 0, self.width, self.height)

    def fill_within(self, shape, colour, ink, outer, grow, px0, py0, px1, py1):
        """fill's pixels, of those in [px0, px1) x [py0, py1) whose middles
        may lie in the shape's box grown by outer."""
        box = getattr(shape, 'box', None)
        x0, x1 = pixel_span(box, outer, self.ox, self.s, self.width, 0)
        y0, y1 = pixel_span(box, outer, self.oy, self.s, self.height, 1)
        columns = [(x, (x + 0.5 - self.ox) / self.s) for x in range(max(x0, px0), min(x1, px1))]
        # A shape that knows each row's span (a line) is asked only the
        # pixels in it, a pixel to spare on each side; one that knows where
        # a row's answer stays the same (a rounded box between its corners)
        # gives those pixels theirs at once.
        span = getattr(shape, 'span', None) if self.s > 0 else None
        flat = getattr(shape, 'flat', None) if self.s > 0 else None
        middles = [dx for _, dx in columns]
        for y in range(max(y0, py0), min(y1, py1)):
            dy = (y + 0.5 - self.oy) / self.s
            row = self.rows[y]
            start, stop = 0, len(columns)
            if span:
                reach = span(dy, outer)
                if reach is None:
                    continue
                start = max(0, bisect.bisect_left(middles, reach[0]) - 1)
                stop = bisect.bisect_right(middles, reach[1]) + 1
            asked = columns[start:stop]
            if flat:
                lo, hi, within = flat(dy, outer)
                if ink:
                    lo_grown, hi_grown, within_grown = flat(dy, grow)
                    lo, hi = max(lo, lo_grown), min(hi, hi_grown)
                first = max(start, bisect.bisect_left(middles, lo))
                end = min(stop, bisect.bisect_right(middles, hi))
                if first < end:
                    if within:
                        x = columns[first][0]
                        row[x:x + end - first] = [colour if not ink or within_grown else ink] * (end - first)
                    asked = columns[start:first] + columns[end:stop]
            for x, dx in asked:
                if shape(dx, dy, outer):
                    row[x] = colour if not ink or shape(dx, dy, grow) else ink

    def stamp(self, pixels, x, y, colour):
        """Pixels (a set of (x, y)) at that offset, in canvas pixels."""
        for px, py in pixels:
            if 0 <= x + px < self.width and 0 <= y + py < self.height:
                self.rows[y + py][x + px] = colour

    def flipped(self):
        """The picture mirrored left to right."""
        other = Canvas(self.width, self.height)
        other.rows = [row[::-1] for row in self.rows]
        return other


# --- people ---------------------------------------------------------------------------------------
# A figure stands in an image 80 wide: feet at the bottom, head at the top.
# Its facing is "down" (to the player), "left", "right" or "up" (its back).

HAIR_BROWN = (255, 110, 70, 40)
TROUSERS = (255, 70, 70, 95)
SHOES = (255, 50, 40, 40)


def head(c, cx, top, facing, hair, face=SKIN):
    """A head 38 wide from top: hair behind and over it, the face in front
    (shifted to the side the figure faces; none from the back)."""
    cy = top + 20
    c.fill(ellipse(cx, cy, 19, 20), hair, INK)
    if facing == 'up':
        return cy
    shift = {'left': -5, 'right': 5}.get(facing, 0)
    c.fill(clipped(ellipse(cx + shift, cy + 4, 16, 16), lambda x, y: y > cy - 9), face)
    c.fill(ellipse(cx + shift, cy + 2, 15, 9), face)
    eyes = [cx + shift - 7, cx + shift + 7] if facing == 'down' else [cx + shift * 2]
    for ex in eyes:
        c.fill(ellipse(ex, cy + 3, 2.5, 3), INK)
    c.fill(stroke(cx + shift * 1.6 - 3, cy + 12, cx + shift * 1.6 + 3, cy + 12, 2), INK)
    return cy


def body(c, top, bottom, colour, facing):
    """The torso from the shoulders (top) to the hem (bottom)."""
    narrow = facing in ('left', 'right')
    half_top, half_bottom = (15, 19) if narrow else (22, 26)
    c.fill(polygon([(40 - half_top, top + 4), (40 - half_top + 4, top), (40 + half_top - 4, top), (40 + half_top, top + 4),
                    (40 + half_bottom, bottom), (40 - half_bottom, bottom)]), colour, INK)


def legs(c, top, bottom, colour, shoes, stride):
    """Two legs from top to the feet at bottom; stride moves the feet apart
    (a step) or together."""
    for side in (-1, 1):
        foot = 40 + side * (8 + stride)
        c.fill(stroke(40 + side * 8, top, foot, bottom - 6, 11), colour, INK)
        c.fill(rounded(foot - 8, bottom - 9, foot + 8, bottom, 4), shoes, INK)


def arm(c, shoulder, hand, colour, hand_colour=SKIN):
    c.fill(stroke(shoulder[0], shoulder[1], hand[0], hand[1], 11), colour, INK)
    c.fill(ellipse(hand[0], hand[1], 6, 6), hand_colour, INK)


# The patients' kinds: the colour of their clothes and the sign of their
# trouble (a scarf and a red nose for a cold, a crutch and a bandaged
# ankle for a sprain, a bandaged head for a fall, red spots on the face
# and hands for a rash).
RASH_RED = (255, 215, 70, 80)

def patient(c, colour, sign, hair=HAIR_BROWN):
    legs(c, 116, 158, TROUSERS, SHOES, 0)
    if sign == 'sprain':
        c.fill(rect(44, 134, 56, 146), WHITE, INK, 1.5)
    body(c, 56, 122, colour, 'down')
    if sign == 'sprain':
        # The crutch under her right arm, its foot on the floor.
        c.fill(stroke(70, 62, 72, 156, 5), (255, 150, 150, 160), INK, 1.5)
        c.fill(stroke(62, 62, 78, 62, 5), (255, 150, 150, 160), INK, 1.5)
        c.fill(stroke(66, 100, 76, 100, 4), (255, 150, 150, 160), INK, 1.5)
        arm(c, (58, 62), (70, 100), shade(colour, 0.85))
    else:
        arm(c, (58, 62), (64, 110), shade(colour, 0.85))
    arm(c, (22, 62), (16, 110), shade(colour, 0.85))
    c.fill(rect(35, 46, 45, 58), SKIN, INK, 1.5)
    cy = head(c, 40, 8, 'down', hair)
    if sign == 'cold':
        # A red nose, and a striped scarf with an end hanging down.
        c.fill(ellipse(40, cy + 7, 3.5, 3), (255, 230, 60, 60))
        scarf = rounded(22, 50, 58, 62, 5)
        c.fill(scarf, (255, 235, 235, 235), INK)
        c.fill(clipped(scarf, lambda x, y: int(x) % 8 < 4), (255, 220, 50, 60))
        c.fill(rect(46, 58, 54, 80), (255, 220, 50, 60), INK, 1.5)
    elif sign == 'fall':
        # A bandage round her head with a red cross, a plaster on the cheek.
        c.fill(clipped(ellipse(40, cy, 20, 21), lambda x, y: cy - 14 <= y <= cy - 5), WHITE, INK, 1.5)
        c.fill(rect(38, cy - 14, 42, cy - 5), RED_CROSS)
        c.fill(rect(35, cy - 11, 45, cy - 8), RED_CROSS)
        c.fill(rect(45, cy + 6, 52, cy + 10), (255, 235, 190, 140), INK, 1)
    elif sign == 'rash':
        for (x, y) in ((33, cy + 7), (47, cy + 8), (40, cy - 3), (31, cy - 1), (49, cy), (14, 108), (19, 112),
                       (62, 108), (66, 112)):
            c.fill(ellipse(x, y, 2.5, 2), RASH_RED)


# The heroine: a nurse in a pink dress with a white apron and a white cap
# with a red cross, the same in every pose.
NURSE_DRESS = (255, 204, 128, 178)
NURSE_HAIR = (255, 150, 80, 30)
NURSE_APRON = (255, 245, 245, 245)
NURSE_LEGS = (255, 235, 225, 225)
NURSE_SHOES = (255, 250, 250, 252)
NURSE_GLOVES = (255, 120, 200, 235)


def cap(c, cx, top, facing):
    c.fill(rounded(cx - 14, top - 2, cx + 14, top + 9, 3), WHITE, INK, 1.5)
    if facing != 'up':
        c.fill(rect(cx - 1.5, top, cx + 1.5, top + 7), RED_CROSS)
        c.fill(rect(cx - 4.5, top + 2, cx + 4.5, top + 5), RED_CROSS)


SWEAT = (255, 40, 120, 250)


def sweat(c, x=64):
    """Two drops of sweat beside the head (the tired heroine)."""
    for dx, y in ((0, 14), (7, 34)):
        c.fill(polygon([(x + dx, y - 9), (x + dx - 4, y), (x + dx + 4, y)]), SWEAT)
        c.fill(ellipse(x + dx, y + 1, 4, 4), SWEAT)


def nurse(c, pose='idle', facing='down', stride=0, holding=None):
    """The heroine, 180 high. Poses: "idle", "walk" (stride apart),
    "work" (gloved hands forward), "checkout" (a clipboard in her hands),
    "tray" (the tray held before her)."""
    legs(c, 128, 178, NURSE_LEGS, NURSE_SHOES, stride)
    body(c, 66, 136, NURSE_DRESS, facing)
    side = facing in ('left', 'right')
    if facing == 'up':
        c.fill(stroke(32, 100, 48, 100, 5), NURSE_APRON)
        c.fill(ellipse(40, 100, 5, 5), NURSE_APRON, INK, 1)
    elif side:
        front = -1 if facing == 'left' else 1
        c.fill(polygon([(40 + front * 4, 92), (40 + front * 17, 92), (40 + front * 19, 132), (40 + front * 4, 132)]),
               NURSE_APRON, INK, 1.5)
    else:
        c.fill(rounded(27, 88, 53, 132, 4), NURSE_APRON, INK, 1.5)
    sleeve = shade(NURSE_DRESS, 0.9)
    if pose == 'work':
        arm(c, (20, 72), (30, 104), sleeve, NURSE_GLOVES)
        arm(c, (60, 72), (50, 104), sleeve, NURSE_GLOVES)
    elif pose == 'checkout':
        c.fill(rect(26, 88, 54, 120), (255, 250, 210, 120), INK)
        c.fill(rect(30, 94, 50, 116), WHITE)
        for y in (98, 104, 110):
            c.fill(stroke(33, y, 47, y, 1.5), (255, 120, 120, 140))
        arm(c, (20, 72), (28, 104), sleeve)
        arm(c, (60, 72), (52, 104), sleeve)
    elif pose == 'tray':
        c.fill(rounded(2, 98, 78, 110, 4), (255, 210, 180, 255), INK)
        arm(c, (20, 72), (8, 100), sleeve)
        arm(c, (60, 72), (72, 100), sleeve)
    elif side:
        swing = stride if facing == 'right' else -stride
        arm(c, (40, 74), (40 + swing, 116), sleeve)
    else:
        arm(c, (20, 72), (14 - stride // 3, 120), sleeve)
        arm(c, (60, 72), (66 + stride // 3, 120), sleeve)
    c.fill(rect(35, 54, 45, 68), SKIN, INK, 1.5)
    cy = head(c, 40, 14, facing, NURSE_HAIR)
    bun = {'left': 57, 'right': 23, 'up': 40}.get(facing)
    if bun:
        c.fill(ellipse(bun, cy + (2 if facing == 'up' else -2), 7, 7), NURSE_HAIR, INK, 1.5)
    cap(c, 40, 4, facing)


# --- the clinic's furniture -----------------------------------------------------------------------

CHAIR = (255, 70, 130, 170)
CHAIR_SEAT = (255, 100, 165, 205)
METAL = (255, 150, 155, 165)
DARK_METAL = (255, 95, 100, 115)


def chair(c):
    """A waiting-room chair, 120 x 120: backrest, seat and four legs."""
    for x in (18, 96):
        c.fill(rect(x, 70, x + 6, 118), DARK_METAL, INK, 1.5)
    c.fill(rounded(14, 4, 106, 64, 10), CHAIR, INK)
    c.fill(rounded(24, 12, 96, 56, 6), CHAIR_SEAT)
    c.fill(rounded(6, 58, 114, 82, 8), CHAIR_SEAT, INK)


COUCH = (255, 150, 220, 190)
PILLOW = (255, 250, 250, 245)


def couch(c):
    """The examination couch, 240 x 120: a padded top with a pillow at its
    head, on a metal frame with legs."""
    for x in (22, 208):
        c.fill(rect(x, 68, x + 10, 116), METAL, INK, 1.5)
    c.fill(rect(16, 62, 224, 74), METAL, INK, 1.5)
    c.fill(rounded(6, 26, 234, 66, 12), COUCH, INK)
    c.fill(rect(70, 30, 226, 40), shade(COUCH, 1.1))
    c.fill(rounded(14, 14, 70, 46, 12), PILLOW, INK)


XRAY_FRAME = (255, 120, 130, 150)
XRAY_PLATE = (255, 205, 215, 225)
XRAY_SCREEN = (255, 25, 40, 75)
BONE = (255, 235, 245, 250)


def bone(c, x0, y0, x1, y1, width):
    """A bone from (x0, y0) to (x1, y1): a shaft with round knobs."""
    c.fill(stroke(x0, y0, x1, y1, width), BONE)
    for (x, y) in ((x0, y0), (x1, y1)):
        dx, dy = (x1 - x0), (y1 - y0)
        n = math.sqrt(dx * dx + dy * dy) or 1
        px, py = -dy / n * width * 0.55, dx / n * width * 0.55
        c.fill(ellipse(x + px, y + py, width * 0.7, width * 0.7), BONE)
        c.fill(ellipse(x - px, y - py, width * 0.7, width * 0.7), BONE)


def xray_screen(c, x0, y0, x1, y1, screen=XRAY_SCREEN):
    """The screen that shows the picture: a bone on dark blue (or the
    colour screen)."""
    c.fill(rounded(x0, y0, x1, y1, 4), screen, INK)
    w, h = x1 - x0, y1 - y0
    bone(c, x0 + w * 0.28, y0 + h * 0.25, x0 + w * 0.72, y0 + h * 0.75, min(w, h) * 0.14)


def xray(c):
    """The x-ray, 240 x 150: the plate the patient stands before (its
    middle 100 units from the left), on its stand, and its screen on a pole
    beside it."""
    c.fill(rect(42, 136, 158, 146), DARK_METAL, INK, 1.5)
    for x in (46, 146):
        c.fill(rect(x, 10, x + 8, 140), XRAY_FRAME, INK, 1.5)
    c.fill(rounded(58, 4, 142, 110, 6), XRAY_PLATE, INK)
    c.fill(rect(72, 18, 128, 96), shade(XRAY_PLATE, 0.92))
    c.fill(rect(196, 70, 204, 140), DARK_METAL, INK, 1.5)
    c.fill(rect(180, 136, 220, 146), DARK_METAL, INK, 1.5)
    c.fill(rounded(164, 6, 238, 78, 6), XRAY_FRAME, INK)
    xray_screen(c, 171, 13, 231, 71)


TROLLEY = (255, 235, 205, 120)
JAR = (255, 244, 238, 222)
JAR_LID = (255, 250, 165, 200)


def cream_jar(c, x0, y0, x1, y1):
    """A fat jar of cream: a pink lid on a white body with a dab of cream
    drawn on its label."""
    w, h = x1 - x0, y1 - y0
    c.fill(rounded(x0, y0 + h * 0.22, x1, y1, w * 0.14), JAR, INK)
    c.fill(rounded(x0 - w * 0.04, y0, x1 + w * 0.04, y0 + h * 0.3, w * 0.08), JAR_LID, INK)
    c.fill(ellipse(x0 + w / 2, y0 + h * 0.64, w * 0.26, h * 0.17), JAR_LID)
    c.fill(ellipse(x0 + w / 2, y0 + h * 0.62, w * 0.14, h * 0.09), WHITE)


def cream_trolley(c):
    """The cream trolley, 160 x 150: a yellow trolley on wheels with two
    shelves, a big jar of cream and a tube on its top shelf and towels on
    the lower one."""
    for x in (18, 136):
        c.fill(rect(x, 66, x + 6, 136), METAL, INK, 1.5)
        c.fill(ellipse(x + 3, 140, 7, 7), DARK_METAL, INK, 1.5)
    c.fill(rounded(8, 58, 152, 74, 4), TROLLEY, INK)
    c.fill(rounded(8, 106, 152, 120, 4), TROLLEY, INK)
    for x in (30, 66):
        c.fill(rounded(x, 88, x + 32, 108, 4), WHITE, INK, 1.5)
    cream_jar(c, 26, 4, 86, 60)
    c.fill(polygon([(96, 56), (140, 44), (144, 54), (100, 62)]), WHITE, INK, 1.5)
    c.fill(rect(138, 42, 150, 56), JAR_LID, INK, 1.5)


DESK = (255, 170, 110, 60)
DESK_TOP = (255, 205, 150, 95)
TILL = (255, 130, 135, 150)
TILL_DISPLAY = (255, 120, 230, 120)


def till(c, x0, y0, x1, y1):
    """A cash till: a display on top, keys and the drawer below."""
    w, h = x1 - x0, y1 - y0
    c.fill(rect(x0 + w * 0.15, y0, x0 + w * 0.65, y0 + h * 0.3), TILL, INK, 1.5)
    c.fill(rect(x0 + w * 0.22, y0 + h * 0.06, x0 + w * 0.58, y0 + h * 0.24), TILL_DISPLAY)
    c.fill(polygon([(x0, y0 + h * 0.36), (x1, y0 + h * 0.36), (x1, y0 + h * 0.78), (x0, y0 + h * 0.78)]), TILL, INK, 1.5)
    for row in range(2):
        for col in range(4):
            kx, ky = x0 + w * (0.12 + col * 0.22), y0 + h * (0.44 + row * 0.16)
            c.fill(rect(kx, ky, kx + w * 0.12, ky + h * 0.09), WHITE)
    c.fill(rect(x0 - w * 0.04, y0 + h * 0.78, x1 + w * 0.04, y1), shade(TILL, 0.8), INK, 1.5)
    c.fill(rect(x0 + w * 0.4, y0 + h * 0.86, x0 + w * 0.6, y0 + h * 0.92), INK)


def desk(c):
    """The checkout desk, 240 x 150: a wooden counter with the till on it."""
    c.fill(rect(8, 62, 232, 146), DESK, INK)
    c.fill(rect(4, 52, 236, 66), DESK_TOP, INK)
    for x in (60, 120, 180):
        c.fill(rect(x - 1, 76, x + 1, 136), shade(DESK, 0.8))
    till(c, 150, 6, 222, 52)


WATER = (255, 40, 170, 170)
WATER_BOTTLE = (255, 150, 215, 245)
DROP = (255, 40, 130, 230)
PILLS = (255, 200, 170, 40)
PILL_RED = (255, 220, 60, 60)


def drop(c, cx, cy, r, colour=DROP):
    """A drop of water (in the colour given), its point up, with a shine."""
    c.fill(polygon([(cx, cy - r * 2.1), (cx - r * 0.86, cy - r * 0.5), (cx + r * 0.86, cy - r * 0.5)]), colour, INK,
           r * 0.12)
    c.fill(ellipse(cx, cy, r, r), colour, INK, r * 0.12)
    c.fill(polygon([(cx, cy - r * 1.9), (cx - r * 0.8, cy - r * 0.4), (cx + r * 0.8, cy - r * 0.4)]), colour)
    c.fill(ellipse(cx - r * 0.35, cy - r * 0.1, r * 0.2, r * 0.35), WHITE)


def capsule(c, cx, cy, r, colour=PILL_RED):
    """A pill: a capsule lying aslant, half red (or the colour given) and
    half white."""
    dx, dy = r * 0.75, -r * 0.75
    c.fill(stroke(cx - dx, cy - dy, cx + dx, cy + dy, r), WHITE, INK, r * 0.12)
    c.fill(clipped(stroke(cx - dx, cy - dy, cx + dx, cy + dy, r), lambda x, y: (x - cx) - (y - cy) > 0), colour)
    c.fill(ellipse(cx + dx * 0.6, cy + dy * 0.85, r * 0.12, r * 0.22), WHITE)


def water_cooler(c):
    """The water dispenser, 112 x 128: a bottle upside down on a cabinet
    with a tap and the sign of a drop."""
    c.fill(rounded(30, 2, 82, 42, 10), WATER_BOTTLE, INK)
    c.fill(rect(46, 40, 66, 50), WATER_BOTTLE, INK, 1.5)
    c.fill(rounded(14, 48, 98, 126, 6), WATER, INK)
    c.fill(rect(50, 58, 62, 68), METAL, INK, 1.5)
    c.fill(ellipse(56, 98, 19, 19), WHITE, INK, 1.5)
    drop(c, 56, 102, 10)


def pill_dispenser(c):
    """The pills' dispenser, 112 x 128: a cabinet with jars on top and the
    sign of a pill on its door."""
    for x, colour in ((24, (255, 230, 120, 60)), (50, PILL_RED), (76, (255, 90, 160, 220))):
        c.fill(rounded(x, 14, x + 16, 42, 3), colour, INK, 1.5)
        c.fill(rect(x - 1, 8, x + 17, 16), WHITE, INK, 1.5)
    c.fill(rounded(10, 42, 102, 126, 6), PILLS, INK)
    c.fill(rect(86, 74, 92, 94), METAL, INK, 1)
    c.fill(ellipse(52, 84, 22, 22), WHITE, INK, 1.5)
    capsule(c, 52, 84, 12)


def door(c):
    """The door in the room's left wall, 72 x 240: a wooden leaf with a
    round window and a handle in its frame."""
    c.fill(rect(0, 0, 70, 238), (255, 120, 95, 70), INK)
    c.fill(rect(8, 8, 62, 238), (255, 175, 120, 70), INK)
    c.fill(ellipse(35, 60, 14, 16), (255, 180, 220, 240), INK)
    c.fill(rect(18, 110, 52, 200), shade((255, 175, 120, 70), 0.9))
    c.fill(rect(48, 126, 58, 132), METAL, INK, 1.5)


def window(c, width, height):
    """A window with a sky and a cloud behind its cross of bars."""
    c.fill(rect(2, 2, width - 3, height - 3), (255, 235, 235, 230), INK)
    c.fill(rect(12, 12, width - 13, height - 13), (255, 150, 200, 240))
    c.fill(ellipse(width * 0.35, height * 0.45, width * 0.14, height * 0.12), WHITE)
    c.fill(ellipse(width * 0.45, height * 0.38, width * 0.12, height * 0.14), WHITE)
    c.fill(rect(width / 2 - 4, 12, width / 2 + 4, height - 13), (255, 235, 235, 230))
    c.fill(rect(12, height / 2 - 4, width - 13, height / 2 + 4), (255, 235, 235, 230))


def cross_sign(c, size):
    """The clinic's sign: a red cross on a white round plate."""
    h = size / 2
    c.fill(ellipse(h, h, h - 3, h - 3), WHITE, INK)
    c.fill(rect(h - size * 0.1, size * 0.2, h + size * 0.1, size * 0.8), RED_CROSS)
    c.fill(rect(size * 0.2, h - size * 0.1, size * 0.8, h + size * 0.1), RED_CROSS)


MONITOR_SCREEN = (255, 20, 40, 30)
MONITOR_TRACE = (255, 80, 230, 110)
MONITOR_HEART = (255, 230, 40, 80)


def heart_monitor(c):
    """The pulse check's heart monitor, 300 x 200: a dark green screen in
    a grey case, the pulse's trace across it with one beat and a red heart
    in its top right corner."""
    c.fill(rounded(2, 2, 298, 198, 12), (255, 170, 175, 180), INK)
    c.fill(rounded(18, 18, 282, 182, 6), MONITOR_SCREEN, INK, 1.5)
    trace = [(30, 120), (110, 120), (130, 70), (150, 160), (170, 100), (185, 120), (270, 120)]
    for (x0, y0), (x1, y1) in zip(trace, trace[1:]):
        c.fill(stroke(x0, y0, x1, y1, 5), MONITOR_TRACE)
    c.fill(ellipse(236, 48, 12, 12), MONITOR_HEART)
    c.fill(ellipse(256, 48, 12, 12), MONITOR_HEART)
    c.fill(polygon([(225, 54), (267, 54), (246, 78)]), MONITOR_HEART)


# The cream minigame (script/minigames.lua): the patient's skin behind the
# game, the red patches of her rash, the cream spread over them and the
# checkmark of a patch covered.
SKIN_DARK = (255, 150, 100, 70)
CREAM = (255, 252, 250, 242)
CREAM_SWIRL = (255, 225, 228, 240)
CHECK_GREEN = (255, 30, 170, 60)


def skin_panel(c, width, height, colour):
    """A stretch of skin filling the picture, a little lighter at its
    middle."""
    c.fill(rounded(0, 0, width - 1, height - 1, 24), colour, INK, 2)
    c.fill(ellipse(width / 2, height / 2, width * 0.42, height * 0.36), shade(colour, 1.05))


def rash_patch(c, spots):
    """Red spots of a rash, each (x, y, radius), with a pink ground under
    them."""
    for (x, y, r) in spots:
        c.fill(ellipse(x, y, r + 7, r + 6), (255, 240, 150, 150))
    for (x, y, r) in spots:
        c.fill(ellipse(x, y, r, r * 0.85), RASH_RED, shade(RASH_RED, 0.7), 1.5)


def cream_at(x, y):
    """Thick white cream with soft swirls slanting across it."""
    return CREAM_SWIRL if (x + 0.6 * y) % 46 < 4 else CREAM


def checkbox(c, size, ticked):
    """A white box with a dark rim; ticked, a green tick over it."""
    c.fill(rounded(4, 4, size - 5, size - 5, 6), WHITE, INK, 2.5)
    if ticked:
        c.fill(stroke(size * 0.22, size * 0.52, size * 0.42, size * 0.74, 7), CHECK_GREEN)
        c.fill(stroke(size * 0.42, size * 0.74, size * 0.84, size * 0.18, 7), CHECK_GREEN)


# --- icons: the things above, small, on a light round ground ------------------------------------

ICON_GROUND = (255, 245, 240, 225)


def icon(size, draw, width, height):
    """A picture drawn at its own size (width x height units) fitted into
    an icon of size x size pixels over a light disc."""
    c = Canvas(size, size)
    c.fill(ellipse(size / 2, size / 2, size / 2 - 2, size / 2 - 2), ICON_GROUND)
    s = (size - 14) / max(width, height)
    c.view((size - width * s) / 2, (size - height * s) / 2, s)
    draw(c)
    return c


PLANT_LEAF = (255, 30, 110, 30)
POT = (255, 190, 100, 60)


GLASS = (255, 225, 240, 250)


def dose(c, cx, cy, r, mixture):
    """A glass of medicine: the pill dissolved in the water, a glass with
    the mixture (its colour) in it, a bubble or two and a shine."""
    c.fill(polygon([(cx - r, cy - r * 1.2), (cx + r, cy - r * 1.2), (cx + r * 0.75, cy + r * 1.2),
                    (cx - r * 0.75, cy + r * 1.2)]), GLASS, INK, r * 0.1)
    c.fill(polygon([(cx - r * 0.92, cy - r * 0.5), (cx + r * 0.92, cy - r * 0.5), (cx + r * 0.72, cy + r * 1.1),
                    (cx - r * 0.72, cy + r * 1.1)]), mixture)
    for (x, y, b) in ((0.25, 0.1, 0.16), (-0.2, 0.55, 0.12), (0.35, 0.7, 0.09)):
        c.fill(ellipse(cx + r * x, cy + r * y, r * b, r * b), WHITE)
    c.fill(polygon([(cx - r * 0.8, cy - r * 1.05), (cx - r * 0.6, cy - r * 1.05), (cx - r * 0.5, cy - r * 0.6),
                    (cx - r * 0.68, cy - r * 0.6)]), WHITE)


def plant(c):
    """A plant in a pot, 64 x 160: a round bush of leaves on a stem."""
    c.fill(polygon([(14, 118), (50, 118), (46, 158), (18, 158)]), POT, INK)
    c.fill(rect(10, 112, 54, 122), shade(POT, 0.85), INK, 1.5)
    c.fill(stroke(32, 112, 32, 60, 5), (255, 90, 70, 40))
    for (x, y, r) in ((32, 30, 24), (16, 58, 16), (48, 58, 16), (32, 72, 20), (20, 90, 13), (44, 90, 13)):
        c.fill(ellipse(x, y, r, r), PLANT_LEAF, INK, 1.5)
    for (x, y, r) in ((32, 30, 24), (16, 58, 16), (48, 58, 16), (32, 72, 20), (20, 90, 13), (44, 90, 13)):
        c.fill(ellipse(x, y, r - 1.5, r - 1.5), PLANT_LEAF)
    for (x, y) in ((26, 22), (40, 36), (14, 56), (36, 70)):
        c.fill(ellipse(x, y, 4, 3), shade(PLANT_LEAF, 1.6))


# --- the clinic's event days: a lost teddy bear, the magnifying glass that
# looks for it, and a mouse -------------------------------------------------------------------------

TEDDY = (255, 175, 115, 55)
TEDDY_SNOUT = (255, 235, 200, 150)
GLASS_RIM = (255, 90, 90, 110)
GLASS = (255, 200, 235, 250)
MOUSE_GREY = (255, 150, 150, 160)
MOUSE_PINK = (255, 240, 150, 170)


def teddy(c):
    """A sitting teddy bear, 80 x 80: round ears, a head with a light
    snout, a round body with two feet."""
    for x in (22, 58):
        c.fill(ellipse(x, 14, 10, 10), TEDDY, INK)
    c.fill(ellipse(40, 58, 24, 20), TEDDY, INK)
    for x in (22, 58):
        c.fill(ellipse(x, 72, 10, 7), TEDDY, INK)
    c.fill(ellipse(40, 28, 20, 18), TEDDY, INK)
    c.fill(ellipse(40, 35, 9, 7), TEDDY_SNOUT)
    c.fill(ellipse(40, 32, 3, 2.5), INK)
    for x in (32, 48):
        c.fill(ellipse(x, 24, 2.5, 2.5), INK)


def magnifier(c):
    """A magnifying glass, 64 x 64: a light glass in a grey rim at the top
    left, its handle down to the bottom right."""
    c.fill(stroke(38, 38, 58, 58, 9), INK)
    c.fill(stroke(39, 39, 57, 57, 5), (255, 120, 70, 40))
    c.fill(ellipse(24, 24, 20, 20), GLASS_RIM, INK)
    c.fill(ellipse(24, 24, 14, 14), GLASS)
    c.fill(ellipse(18, 18, 4, 3), WHITE)


# The day a pair of glasses lies lost on the clinic's floor.
GLASSES_FRAME = (255, 170, 40, 120)
GLASSES_LENS = (255, 215, 240, 255)


def glasses(c):
    """A pair of glasses, 96 x 48, lying open: two round lenses in a
    magenta frame, the bridge between them and the arms folded back."""
    c.fill(stroke(8, 20, 2, 8, 4), GLASSES_FRAME, INK, 1)
    c.fill(stroke(88, 20, 94, 8, 4), GLASSES_FRAME, INK, 1)
    c.fill(stroke(38, 20, 58, 20, 4), GLASSES_FRAME, INK, 1)
    for x in (26, 70):
        c.fill(ellipse(x, 26, 19, 17), GLASSES_FRAME, INK, 1.5)
        c.fill(ellipse(x, 26, 13, 11), GLASSES_LENS)
        c.fill(ellipse(x - 5, 21, 4, 3), WHITE)


def mouse(c):
    """A grey mouse, 96 x 56, looking left: a round ear, a pointed head
    with a pink nose, its body, and a long pink tail."""
    c.fill(stroke(70, 44, 92, 24, 3), MOUSE_PINK)
    c.fill(ellipse(56, 38, 26, 16), MOUSE_GREY, INK)
    c.fill(polygon([(38, 26), (8, 40), (38, 50)]), MOUSE_GREY, INK)
    c.fill(ellipse(36, 20, 9, 9), MOUSE_GREY, INK)
    c.fill(ellipse(36, 20, 5, 5), MOUSE_PINK)
    c.fill(ellipse(8, 40, 3, 3), MOUSE_PINK)
    c.fill(ellipse(24, 36, 2, 2), INK)
