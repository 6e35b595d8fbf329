"""The drawings of the physiotherapy department (data/script/rooms/physio.lua
and its shifts, episodes 3 and 4): its waiting chairs, its three stations
(the stretching table, the treadmill and the weights bench), its two
dispensers (the ice packs' freezer and the bandages' shelf) and their
products, the checkout desk, its sign, and its kinds of patient, drawn on
the canvas of tools/art.py in the same manner as the clinic's.

Standard library only; used by tools/gen-resource-data.py.
"""
from art import (DARK_METAL, INK, METAL, PILLOW, RED_CROSS, WHITE, ellipse, patient, polygon, rect, rounded,
                 shade, stroke, till)

CHAIR = (255, 90, 170, 110)
TABLE = (255, 90, 150, 220)
BELT = (255, 60, 60, 70)
TREADMILL = (255, 240, 150, 40)
BENCH = (255, 200, 70, 70)
PLATE = (255, 60, 60, 75)
FREEZER = (255, 210, 235, 250)
ICE = (255, 120, 200, 245)
SHELF = (255, 190, 130, 80)
BANDAGE = (255, 250, 244, 228)
DESK = (255, 120, 150, 90)
SIGN = (255, 40, 150, 110)


def chair(c):
    """A waiting-room chair, 120 x 120: a green seat and backrest on a
    metal frame."""
    for x in (20, 94):
        c.fill(rect(x, 72, x + 6, 118), DARK_METAL, INK, 1.5)
    c.fill(rounded(16, 6, 104, 60, 12), shade(CHAIR, 0.85), INK)
    c.fill(rounded(6, 56, 114, 82, 8), CHAIR, INK)


def table(c):
    """The stretching table, 240 x 120: a long blue padded top with a
    rolled towel at its head, on a frame with legs."""
    for x in (22, 208):
        c.fill(rect(x, 68, x + 10, 116), METAL, INK, 1.5)
    c.fill(rect(16, 62, 224, 74), METAL, INK, 1.5)
    c.fill(rounded(6, 28, 234, 66, 8), TABLE, INK)
    for x in (80, 150):
        c.fill(rect(x - 1, 32, x + 1, 62), shade(TABLE, 0.8))
    c.fill(rounded(14, 16, 64, 40, 12), PILLOW, INK)
    c.fill(stroke(22, 28, 56, 28, 3), shade(PILLOW, 0.85))


def treadmill(c):
    """The treadmill, 240 x 150: a dark belt on a yellow base, the handrails
    and the console with its display at the front (right)."""
    c.fill(rounded(6, 96, 234, 136, 10), TREADMILL, INK)
    c.fill(rounded(14, 102, 200, 122, 8), BELT, INK, 1.5)
    for x in (40, 80, 120, 160):
        c.fill(rect(x, 106, x + 3, 118), shade(BELT, 1.6))
    for x in (198, 214):
        c.fill(stroke(x, 100, x + 6, 34, 6), METAL, INK, 1.5)
    c.fill(stroke(120, 56, 206, 56, 6), METAL, INK, 1.5)
    c.fill(rounded(176, 10, 236, 46, 6), shade(TREADMILL, 0.8), INK)
    c.fill(rect(186, 18, 226, 34), (255, 120, 230, 120))
    c.fill(polygon([(190, 30), (198, 22), (206, 28), (214, 20), (222, 26)]), INK)


def dumbbell(c, x0, y0, x1, y1):
    """A dumbbell lying across the box: a bar with a weight at each end."""
    w, h = x1 - x0, y1 - y0
    c.fill(rect(x0 + w * 0.2, y0 + h * 0.42, x0 + w * 0.8, y0 + h * 0.58), METAL, INK, 1.5)
    for x in (x0, x1 - w * 0.24):
        c.fill(rounded(x, y0, x + w * 0.24, y1, w * 0.05), PLATE, INK, 1.5)


def weights(c):
    """The weights bench, 240 x 150: a red padded bench, a barbell resting
    on its stand over the head end, and two dumbbells on the floor."""
    for x in (40, 184):
        c.fill(rect(x, 96, x + 10, 140), METAL, INK, 1.5)
    c.fill(rounded(20, 76, 220, 100, 8), BENCH, INK)
    for x in (30, 66):
        c.fill(rect(x, 20, x + 6, 80), DARK_METAL, INK, 1.5)
    c.fill(rect(4, 28, 96, 34), METAL, INK, 1.5)
    for x in (2, 82):
        c.fill(rounded(x, 8, x + 14, 54, 4), PLATE, INK, 1.5)
    dumbbell(c, 120, 110, 170, 136)
    dumbbell(c, 178, 110, 228, 136)


def ice_pack(c, cx, cy, r):
    """An ice pack: a blue bag with a white snowflake on it."""
    c.fill(rounded(cx - r, cy - r * 0.8, cx + r, cy + r * 0.8, r * 0.3), ICE, INK, r * 0.1)
    for (dx, dy) in ((1, 0), (0.5, 0.85), (-0.5, 0.85)):
        c.fill(stroke(cx - dx * r * 0.55, cy - dy * r * 0.55, cx + dx * r * 0.55, cy + dy * r * 0.55, r * 0.12), WHITE)


def bandage(c, cx, cy, r):
    """A roll of bandage with its end unrolled to the right."""
    c.fill(polygon([(cx, cy + r * 0.3), (cx + r * 1.4, cy + r * 0.5), (cx + r * 1.3, cy + r * 0.95),
                    (cx, cy + r * 0.95)]), BANDAGE, INK, r * 0.08)
    c.fill(ellipse(cx, cy, r, r), BANDAGE, INK, r * 0.1)
    c.fill(ellipse(cx, cy, r * 0.35, r * 0.35), shade(BANDAGE, 0.8), INK, r * 0.06)


def freezer(c):
    """The ice packs' freezer, 112 x 128: a white chest with a frosted lid,
    ice packs on it and the sign of an ice pack on its front."""
    c.fill(rounded(10, 40, 102, 126, 6), FREEZER, INK)
    c.fill(rounded(6, 30, 106, 46, 4), shade(FREEZER, 0.9), INK, 1.5)
    for x in (22, 56):
        c.fill(rounded(x, 10, x + 30, 32, 6), ICE, INK, 1.5)
    c.fill(ellipse(56, 86, 24, 24), WHITE, INK, 1.5)
    ice_pack(c, 56, 86, 15)


def bandage_shelf(c):
    """The bandages' shelf, 112 x 128: a wooden cupboard with rolls on its
    top and the sign of a roll on its door."""
    for x in (28, 56, 84):
        c.fill(ellipse(x, 24, 12, 12), BANDAGE, INK, 1.5)
        c.fill(ellipse(x, 24, 4, 4), shade(BANDAGE, 0.8))
    c.fill(rounded(10, 40, 102, 126, 6), SHELF, INK)
    c.fill(rect(88, 74, 94, 94), METAL, INK, 1)
    c.fill(ellipse(50, 84, 24, 24), WHITE, INK, 1.5)
    bandage(c, 44, 80, 13)


def desk(c, colour=DESK):
    """The checkout desk, 240 x 150: a counter (green unless another colour
    is given) with a lighter top and the till on it."""
    c.fill(rect(8, 62, 232, 146), colour, INK)
    c.fill(rect(4, 52, 236, 66), shade(colour, 1.3), INK)
    for x in (60, 120, 180):
        c.fill(rect(x - 1, 76, x + 1, 136), shade(colour, 0.8))
    till(c, 150, 6, 222, 52)


def sign(c, size):
    """The department's sign: a white figure stepping out on a round green
    plate."""
    h = size / 2
    c.fill(ellipse(h, h, h - 3, h - 3), SIGN, INK)
    u = size / 120
    c.fill(ellipse(62 * u, 26 * u, 10 * u, 10 * u), WHITE)
    for (x0, y0, x1, y1) in ((60 * u, 40 * u, 54 * u, 70 * u), (54 * u, 70 * u, 36 * u, 96 * u),
                             (54 * u, 70 * u, 74 * u, 94 * u), (58 * u, 46 * u, 82 * u, 60 * u),
                             (58 * u, 46 * u, 38 * u, 58 * u)):
        c.fill(stroke(x0, y0, x1, y1, 9 * u), WHITE)


def patient_with(c, colour, trouble):
    """A patient of the department in clothes of her colour, with the sign
    of her trouble: a support belt round a bad back, a brace on a knee, an
    arm in a sling for a shoulder, a strapped ankle and a walking stick for
    an ankle, a sweatband and a number on her shirt for an athlete, a
    padded collar round a stiff neck."""
    patient(c, colour, None)
    if trouble == 'back':
        c.fill(rect(16, 92, 64, 104), WHITE, INK, 1.5)
        c.fill(rect(36, 92, 44, 104), (255, 80, 120, 200))
    elif trouble == 'knee':
        c.fill(rounded(23, 128, 41, 140, 3), (255, 60, 110, 210), INK, 1.5)
        c.fill(ellipse(32, 134, 3, 3), WHITE)
    elif trouble == 'shoulder':
        c.fill(polygon([(20, 58), (62, 100), (20, 104)]), WHITE, INK, 1.5)
        c.fill(stroke(20, 58, 58, 56, 4), WHITE)
    elif trouble == 'ankle':
        for x in (32, 48):
            c.fill(rect(x - 7, 140, x + 7, 148), WHITE, INK, 1.5)
        c.fill(stroke(72, 100, 74, 158, 4), SHELF, INK, 1.5)
        c.fill(stroke(64, 100, 74, 100, 4), SHELF, INK, 1.5)
    elif trouble == 'athlete':
        c.fill(rect(22, 14, 58, 20), RED_CROSS, INK, 1.5)
        c.fill(rounded(30, 72, 50, 96, 3), WHITE, INK, 1)
        c.fill(stroke(35, 78, 45, 78, 3), INK)
        c.fill(stroke(45, 78, 38, 92, 3), INK)
    elif trouble == 'neck':
        c.fill(rounded(30, 44, 50, 60, 4), (255, 235, 225, 190), INK, 1.5)
        c.fill(stroke(32, 52, 48, 52, 2), (255, 190, 175, 140))
