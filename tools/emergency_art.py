"""The drawings of the emergency department (data/script/rooms/emergency.lua
and its shifts, episodes 5 and 6): its waiting seats, its three stations
(the stretcher, the plaster table and the stitching trolley), its two
dispensers (the splints' cabinet and the gauze box) and their products,
the checkout desk, its sign, and its kinds of patient, drawn on the canvas
of tools/art.py in the same manner as the clinic's.

Standard library only; used by tools/gen-resource-data.py.
"""
import physio_art
from art import DARK_METAL, INK, METAL, PILLOW, SKIN, WHITE, ellipse, patient, polygon, rect, rounded, shade, stroke

SEAT = (255, 235, 130, 40)
MATTRESS = (255, 235, 240, 245)
STRETCHER_FRAME = (255, 200, 60, 60)
WHEEL = (255, 50, 50, 60)
PLASTER_TABLE = (255, 120, 170, 210)
PLASTER = (255, 250, 248, 240)
BUCKET = (255, 90, 140, 200)
WATER = (255, 150, 200, 240)
TROLLEY = (255, 190, 200, 215)
THREAD = (255, 40, 90, 200)
LAMP = (255, 250, 230, 120)
SPLINT = (255, 90, 170, 230)
SPLINT_PAD = (255, 250, 200, 90)
CABINET = (255, 200, 70, 70)
GAUZE_BOX = (255, 110, 190, 150)
GAUZE = (255, 252, 252, 248)
DESK = (255, 90, 110, 150)
STAR = (255, 30, 90, 190)
BLOOD = (255, 200, 30, 40)
BURN = (255, 240, 110, 40)
BRUISE = (255, 130, 70, 150)


def seat(c):
    """A waiting seat, 120 x 120: an orange moulded shell on a metal
    frame."""
    for x in (24, 90):
        c.fill(rect(x, 70, x + 6, 118), DARK_METAL, INK, 1.5)
    c.fill(rect(16, 68, 104, 76), METAL, INK, 1.5)
    c.fill(rounded(18, 4, 102, 58, 16), shade(SEAT, 0.85), INK)
    c.fill(rounded(8, 50, 112, 78, 12), SEAT, INK)


def stretcher(c):
    """The stretcher, 240 x 120: a white mattress with a pillow on a red
    frame with four wheels."""
    for x in (34, 196):
        c.fill(rect(x, 66, x + 8, 104), METAL, INK, 1.5)
    c.fill(rect(20, 88, 220, 96), METAL, INK, 1.5)
    for x in (38, 200):
        c.fill(ellipse(x, 108, 9, 9), WHEEL, INK, 1.5)
    c.fill(rounded(6, 48, 234, 70, 6), STRETCHER_FRAME, INK)
    c.fill(rounded(10, 26, 230, 54, 10), MATTRESS, INK)
    c.fill(rounded(16, 14, 70, 40, 12), PILLOW, INK)
    for x in (226, 232):
        c.fill(stroke(x, 50, x, 18, 4), METAL, INK, 1)


def plaster_roll(c, cx, cy, r):
    """A roll of plaster bandage: a white drum with its end hanging down."""
    c.fill(rect(cx + r * 0.2, cy, cx + r * 0.9, cy + r * 1.6), PLASTER, INK, r * 0.08)
    c.fill(rounded(cx - r, cy - r * 0.8, cx + r, cy + r * 0.8, r * 0.4), PLASTER, INK, r * 0.1)
    c.fill(ellipse(cx + r * 0.9, cy, r * 0.3, r * 0.75), shade(PLASTER, 0.85), INK, r * 0.06)


def cast(c, x0, y0, x1, y1):
    """An arm in a white cast lying to the right, the hand out of its end."""
    h = y1 - y0
    c.fill(ellipse(x1 - h * 0.35, (y0 + y1) / 2, h * 0.45, h * 0.4), SKIN, INK, 1.5)
    c.fill(rounded(x0, y0, x1 - h * 0.6, y1, h * 0.4), PLASTER, INK, 1.5)
    for i in range(1, 4):
        x = x0 + (x1 - h * 0.6 - x0) * i / 4
        c.fill(stroke(x - 4, y0 + 3, x + 4, y1 - 3, 2), shade(PLASTER, 0.8))


def plaster_table(c):
    """The plaster table, 240 x 150: a blue table with an arm in a white
    cast on it, rolls of plaster and a bucket of water beside it."""
    for x in (24, 150):
        c.fill(rect(x, 84, x + 10, 146), METAL, INK, 1.5)
    c.fill(rounded(8, 70, 176, 90, 6), PLASTER_TABLE, INK)
    cast(c, 24, 40, 150, 68)
    plaster_roll(c, 40, 18, 12)
    c.fill(polygon([(184, 96), (232, 96), (226, 146), (190, 146)]), BUCKET, INK)
    c.fill(ellipse(208, 98, 24, 6), WATER, INK, 1.5)
    c.fill(stroke(186, 96, 208, 66, 3), DARK_METAL)
    c.fill(stroke(208, 66, 230, 96, 3), DARK_METAL)


def needle(c, x0, y0, x1, y1):
    """A curved needle with a blue thread trailing from its eye."""
    w, h = x1 - x0, y1 - y0
    c.fill(stroke(x0 + w * 0.1, y0 + h * 0.7, x0 + w * 0.35, y0 + h * 0.25, w * 0.06), METAL, INK, 1)
    c.fill(stroke(x0 + w * 0.35, y0 + h * 0.25, x0 + w * 0.65, y0 + h * 0.15, w * 0.06), METAL, INK, 1)
    c.fill(stroke(x0 + w * 0.65, y0 + h * 0.15, x0 + w * 0.85, y0 + h * 0.35, w * 0.06), METAL, INK, 1)
    for (a, b, cc, d) in ((0.1, 0.7, 0.3, 0.9), (0.3, 0.9, 0.55, 0.75), (0.55, 0.75, 0.9, 0.95)):
        c.fill(stroke(x0 + w * a, y0 + h * b, x0 + w * cc, y0 + h * d, w * 0.035), THREAD)


def stitching_trolley(c):
    """The stitching trolley, 240 x 150: a steel trolley with a tray, the
    curved needle and its thread on the tray, and a lamp on a stand bent
    over it."""
    for x in (40, 170):
        c.fill(rect(x, 84, x + 8, 136), METAL, INK, 1.5)
        c.fill(ellipse(x + 4, 140, 7, 7), WHEEL, INK, 1.5)
    c.fill(rect(34, 110, 184, 116), METAL, INK, 1.5)
    c.fill(rounded(24, 74, 194, 90, 4), TROLLEY, INK)
    c.fill(rounded(50, 30, 170, 76, 6), WHITE, INK, 1.5)
    needle(c, 60, 34, 160, 74)
    c.fill(stroke(222, 146, 222, 30, 6), DARK_METAL, INK, 1.5)
    c.fill(stroke(222, 30, 186, 12, 6), DARK_METAL, INK, 1.5)
    c.fill(polygon([(170, 4), (204, 14), (192, 34), (160, 22)]), LAMP, INK, 1.5)
    c.fill(rect(212, 140, 232, 148), DARK_METAL, INK, 1.5)


def splint(c, cx, cy, r):
    """A splint: a long blue board with a yellow pad and two straps."""
    c.fill(rounded(cx - r * 1.2, cy - r * 0.35, cx + r * 1.2, cy + r * 0.35, r * 0.2), SPLINT, INK, r * 0.08)
    c.fill(rounded(cx - r, cy - r * 0.18, cx + r, cy + r * 0.18, r * 0.12), SPLINT_PAD)
    for x in (cx - r * 0.6, cx + r * 0.6):
        c.fill(rect(x - r * 0.1, cy - r * 0.45, x + r * 0.1, cy + r * 0.45), WHITE, INK, r * 0.05)


def gauze(c, cx, cy, r):
    """A gauze pad: a white square with a fine grid, a corner folded."""
    c.fill(polygon([(cx - r, cy - r), (cx + r * 0.5, cy - r), (cx + r, cy - r * 0.5), (cx + r, cy + r),
                    (cx - r, cy + r)]), GAUZE, INK, r * 0.08)
    for i in (-0.5, 0, 0.5):
        c.fill(rect(cx + i * r - r * 0.03, cy - r * 0.85, cx + i * r + r * 0.03, cy + r * 0.85), shade(GAUZE, 0.82))
        c.fill(rect(cx - r * 0.85, cy + i * r - r * 0.03, cx + r * 0.85, cy + i * r + r * 0.03), shade(GAUZE, 0.82))
    c.fill(polygon([(cx + r * 0.5, cy - r), (cx + r, cy - r * 0.5), (cx + r * 0.5, cy - r * 0.5)]),
           shade(GAUZE, 0.75), INK, r * 0.05)


def splint_cabinet(c):
    """The splints' cabinet, 112 x 128: a red cabinet with splints standing
    on its top and the sign of a splint on its door."""
    for x in (30, 56, 82):
        c.fill(rounded(x - 8, 2, x + 8, 44, 4), SPLINT, INK, 1.5)
        c.fill(rect(x - 3, 8, x + 3, 38), SPLINT_PAD)
    c.fill(rounded(10, 40, 102, 126, 6), CABINET, INK)
    c.fill(rect(88, 74, 94, 94), METAL, INK, 1)
    c.fill(ellipse(50, 84, 26, 26), WHITE, INK, 1.5)
    splint(c, 50, 84, 18)


def gauze_box(c):
    """The gauze box, 112 x 128: a green box with pads piled on it and the
    sign of a pad on its front."""
    for (x, y) in ((34, 26), (74, 26), (54, 14)):
        gauze(c, x, y, 14)
    c.fill(rounded(10, 40, 102, 126, 6), GAUZE_BOX, INK)
    c.fill(rect(20, 48, 92, 54), shade(GAUZE_BOX, 0.8))
    c.fill(ellipse(56, 88, 26, 26), WHITE, INK, 1.5)
    gauze(c, 56, 88, 15)


def desk(c):
    """The checkout desk, 240 x 150: the physiotherapy department's, in
    blue."""
    physio_art.desk(c, DESK)


def sign(c, size):
    """The department's sign: a blue six-armed star with a white staff in
    its middle, on a white disc."""
    h = size / 2
    c.fill(ellipse(h, h, h - 3, h - 3), WHITE, INK)
    u = size / 120
    arm = 14 * u
    for (dx, dy) in ((0, 1), (0.866, 0.5), (0.866, -0.5)):
        c.fill(polygon([(h - dx * 46 * u - dy * arm, h - dy * 46 * u + dx * arm),
                        (h + dx * 46 * u - dy * arm, h + dy * 46 * u + dx * arm),
                        (h + dx * 46 * u + dy * arm, h + dy * 46 * u - dx * arm),
                        (h - dx * 46 * u + dy * arm, h - dy * 46 * u - dx * arm)]), STAR)
    c.fill(stroke(h, h - 30 * u, h, h + 30 * u, 5 * u), WHITE)
    c.fill(stroke(h - 8 * u, h - 14 * u, h + 8 * u, h - 2 * u, 4 * u), WHITE)
    c.fill(stroke(h + 8 * u, h - 2 * u, h - 8 * u, h + 10 * u, 4 * u), WHITE)


def patient_with(c, colour, trouble):
    """A patient of the department in clothes of her colour, with the sign
    of her trouble: a bleeding cut on her arm, a broken arm bent with a red
    crack over it, a burnt hand, red with heat rising from it, a swollen
    purple wrist with a plaster over her eye for a fall, and a cyclist's
    helmet and a grazed knee for a crash."""
    patient(c, colour, None)
    if trouble == 'cut':
        c.fill(stroke(12, 96, 20, 84, 3), BLOOD)
        for (x, y) in ((14, 116), (18, 124)):
            c.fill(ellipse(x, y, 2.5, 3.5), BLOOD)
    elif trouble == 'fracture':
        c.fill(polygon([(56, 80), (70, 86), (62, 90), (74, 98), (60, 94), (66, 102), (54, 90)]), BLOOD, INK, 1)
    elif trouble == 'burn':
        c.fill(ellipse(16, 110, 8, 7), BURN, INK, 1.5)
        for x in (8, 16, 24):
            c.fill(stroke(x, 98, x + 3, 90, 2), (255, 160, 160, 170))
            c.fill(stroke(x + 3, 90, x, 82, 2), (255, 160, 160, 170))
    elif trouble == 'wrist':
        c.fill(ellipse(64, 104, 8, 6), BRUISE, INK, 1.5)
        c.fill(rect(46, 14, 56, 22), (255, 235, 190, 140), INK, 1)
    elif trouble == 'crash':
        c.fill(polygon([(18, 22), (40, 4), (62, 22), (58, 28), (22, 28)]), (255, 40, 200, 90), INK, 1.5)
        c.fill(stroke(30, 10, 50, 10, 3), WHITE)
        c.fill(rounded(23, 128, 41, 140, 3), BLOOD, INK, 1)


# The supplies the dispensers are refilled from (the challenge days that
# count their stock).
CARTON = (255, 200, 150, 90)


def supplies(c):
    """The supplies, 112 x 128: an open brown carton with a splint and a
    gauze pad sticking out of it, a red cross on its front."""
    splint(c, 40, 30, 26)
    gauze(c, 76, 28, 18)
    c.fill(polygon([(4, 44), (20, 34), (20, 50)]), shade(CARTON, 0.8), INK, 1.5)
    c.fill(polygon([(108, 44), (92, 34), (92, 50)]), shade(CARTON, 0.8), INK, 1.5)
    c.fill(rounded(10, 44, 102, 126, 4), CARTON, INK)
    c.fill(rect(10, 44, 102, 52), shade(CARTON, 0.85), INK, 1.5)
    c.fill(rect(48, 66, 64, 112), BLOOD)
    c.fill(rect(33, 81, 79, 97), BLOOD)
