"""The drawings of the ward (data/script/rooms/ward.lua and its shifts): its
furniture, its apparatus, its patients, visitors and entertainer, drawn on
the canvas of tools/art.py in the same manner as the clinic's, each in its
image's own units. Every drawing keeps the colour of its main part
(the bed's blanket, the lamp's shade, the cabinet's body ...) that the
generator names, so that the same thing keeps its colour from shift to
shift.

Standard library only; used by tools/gen-resource-data.py.
"""
from art import (BONE, CHECK_GREEN, DARK_METAL, INK, METAL, PILL_RED, PILLOW, RED_CROSS, SKIN, WHITE, XRAY_SCREEN, arm, body,
                 bone, ellipse, head, legs, patient, polygon, rect, rounded, shade, stroke)

WOOD = (255, 175, 120, 70)


def bed(c, blanket):
    """A hospital bed, 320 x 192, its head to the left: a metal frame
    with a high head rail and a low foot rail on wheels, the mattress with
    a pillow at its head and the blanket over the rest."""
    for x in (14, 294):
        c.fill(ellipse(x + 6, 182, 8, 8), DARK_METAL, INK, 1.5)
    c.fill(rect(10, 150, 310, 164), METAL, INK, 1.5)
    c.fill(rect(8, 30, 24, 172), METAL, INK, 1.5)
    c.fill(rect(296, 80, 312, 172), METAL, INK, 1.5)
    for y in (54, 90, 126):
        c.fill(rect(24, y, 32, y + 4), METAL)
    c.fill(rounded(26, 96, 298, 152, 10), WHITE, INK)
    c.fill(rounded(34, 78, 108, 116, 14), PILLOW, INK)
    c.fill(rounded(100, 92, 300, 154, 10), blanket, INK)
    c.fill(rect(104, 100, 300, 110), shade(blanket, 0.9))


def lamp(c, shade_colour, lit):
    """A standing lamp, 128 x 192: a round foot, a pole, and a shade at the
    top; lit, a bulb under it and rays of light."""
    if lit:
        for (x0, y0, x1, y1) in ((64, 92, 64, 116), (40, 88, 26, 106), (88, 88, 102, 106)):
            c.fill(stroke(x0, y0, x1, y1, 5), (255, 255, 245, 150))
        c.fill(ellipse(64, 76, 14, 12), (255, 255, 250, 200), INK, 1.5)
    c.fill(ellipse(64, 182, 40, 9), DARK_METAL, INK, 1.5)
    c.fill(rect(60, 70, 68, 176), METAL, INK, 1.5)
    c.fill(polygon([(40, 8), (88, 8), (118, 72), (10, 72)]), shade_colour, INK)
    c.fill(rect(16, 60, 112, 66), shade(shade_colour, 0.85))


def monitor(c, screen):
    """The heart monitor, 192 x 128: a grey case on a short stand, its
    screen in the frame's colour with a white pulse trace, and a red heart
    under it."""
    c.fill(rect(86, 108, 106, 126), DARK_METAL, INK, 1.5)
    c.fill(rounded(4, 4, 188, 112, 10), (255, 170, 175, 180), INK)
    c.fill(rounded(16, 14, 176, 90, 6), screen, INK, 1.5)
    trace = [(24, 56), (70, 56), (84, 28), (100, 80), (114, 44), (124, 56), (168, 56)]
    for (x0, y0), (x1, y1) in zip(trace, trace[1:]):
        c.fill(stroke(x0, y0, x1, y1, 4), WHITE)
    for x in (150, 162):
        c.fill(ellipse(x, 97, 6, 6), RED_CROSS)
    c.fill(polygon([(144, 100), (168, 100), (156, 110)]), RED_CROSS)


def glow(c, colour):
    """The monitor's beep light, 96 x 32: a round-ended red light."""
    c.fill(rounded(2, 2, 93, 29, 13), colour)


def cabinet(c, colour, slit):
    """The medicine cabinet, 192 x 192: a cupboard with two doors, a white
    plate with a red cross on them and a handle on each; slit (x, y, width,
    height) opens a dark gap between the doors."""
    c.fill(rect(2, 2, 189, 189), colour, INK)
    for x0 in (14, 100):
        c.fill(rect(x0, 14, x0 + 78, 178), shade(colour, 1.1), INK, 1.5)
    for x in (82, 108):
        c.fill(rect(x, 90, x + 4, 110), METAL, INK, 1)
    c.fill(ellipse(96, 50, 26, 26), WHITE, INK, 1.5)
    c.fill(rect(90, 34, 102, 66), RED_CROSS)
    c.fill(rect(80, 44, 112, 56), RED_CROSS)
    if slit:
        x, y, w, h = slit
        c.fill(rect(x, y, x + w - 1, y + h - 1), (255, 20, 30, 50))


def drawer(c, colour, slit):
    """The chest of drawers, 192 x 192: three drawers with round knobs;
    slit opens a dark gap over the middle one."""
    c.fill(rect(2, 2, 189, 189), colour, INK)
    for y0 in (14, 72, 130):
        c.fill(rect(14, y0, 177, y0 + 48), shade(colour, 1.12), INK, 1.5)
        c.fill(ellipse(96, y0 + 24, 8, 8), METAL, INK, 1.5)
    if slit:
        x, y, w, h = slit
        c.fill(rect(x, y, x + w - 1, y + h - 1), (255, 20, 30, 50))


def basin(c, water):
    """The washbasin, 128 x 96: a white bowl on the wall with water in it
    and a tap above."""
    c.fill(rect(58, 4, 70, 28), METAL, INK, 1.5)
    c.fill(rect(58, 4, 86, 12), METAL, INK, 1.5)
    c.fill(rounded(6, 26, 122, 90, 20), WHITE, INK)
    c.fill(ellipse(64, 44, 46, 12), water)


def chair(c, seat):
    """A waiting-room chair, 120 x 60 (seen from the front and a little
    above): its back, its seat and two legs."""
    for x in (18, 96):
        c.fill(rect(x, 40, x + 6, 58), DARK_METAL, INK, 1.5)
    c.fill(rounded(16, 2, 104, 30, 8), shade(seat, 0.8), INK)
    c.fill(rounded(6, 22, 114, 44, 8), seat, INK)


def gurney(c, frame):
    """The gurney, 240 x 60: a white mattress with a pillow at its left on
    a frame in its own colour with four wheels."""
    for x in (24, 90, 150, 216):
        c.fill(ellipse(x, 52, 7, 7), DARK_METAL, INK, 1.5)
    c.fill(rect(4, 30, 236, 44), frame, INK)
    c.fill(rounded(8, 10, 232, 32, 8), WHITE, INK)
    c.fill(rounded(12, 2, 58, 24, 8), PILLOW, INK)


def exam_table(c, top):
    """The examination table, 200 x 100: a padded top in its own colour
    with a paper sheet along it, on two legs."""
    for x in (30, 162):
        c.fill(rect(x, 50, x + 8, 96), METAL, INK, 1.5)
    c.fill(rect(20, 90, 180, 98), METAL, INK, 1.5)
    c.fill(rounded(4, 16, 196, 54, 10), top, INK)
    c.fill(rect(60, 22, 190, 30), WHITE)
    c.fill(rounded(8, 4, 56, 30, 10), PILLOW, INK)


def checkout(c, counter, draw_till):
    """The checkout desk, 240 x 120: a counter in its own colour with a
    lighter top, and the till on it."""
    c.fill(rect(8, 48, 232, 116), counter, INK)
    c.fill(rect(4, 40, 236, 52), shade(counter, 1.3), INK)
    for x in (64, 120, 176):
        c.fill(rect(x - 1, 60, x + 1, 108), shade(counter, 0.8))
    draw_till(c, 156, 2, 220, 40)


def telephone(c, colour):
    """The telephone on the wall, 80 x 120: its box in its own colour, the
    receiver hanging on its side and the dial."""
    c.fill(rounded(0, 0, 79, 119, 3), colour)
    c.fill(rounded(4, 4, 75, 115, 10), shade(colour, 0.9), INK, 1.5)
    c.fill(rounded(10, 10, 26, 108, 6), (255, 60, 60, 80), INK, 1.5)
    c.fill(ellipse(52, 44, 16, 16), WHITE, INK, 1.5)
    for (x, y) in ((52, 34), (61, 40), (61, 50), (52, 55), (43, 50), (43, 40)):
        c.fill(ellipse(x, y, 2.5, 2.5), INK)
    c.fill(stroke(18, 108, 52, 116, 3), INK)


def entertainer(c, costume, balls):
    """The entertainer, 80 x 160: a juggler in a costume of her own colour
    with a pointed hat and a red nose; balls are the (x, y) of the balls
    she juggles."""
    legs(c, 116, 158, shade(costume, 0.7), (255, 200, 40, 40), 0)
    body(c, 56, 122, costume, 'down')
    for y in (72, 90, 108):
        c.fill(ellipse(40, y, 4, 4), (255, 250, 210, 40))
    arm(c, (58, 62), (68, 84), shade(costume, 0.85))
    arm(c, (22, 62), (12, 84), shade(costume, 0.85))
    c.fill(rect(35, 46, 45, 58), SKIN, INK, 1.5)
    cy = head(c, 40, 8, 'down', (255, 230, 120, 40))
    c.fill(ellipse(40, cy + 7, 4, 3.5), (255, 230, 40, 50))
    c.fill(polygon([(24, cy - 12), (56, cy - 12), (40, 0)]), (255, 240, 200, 40), INK, 1.5)
    for (x, y), colour in zip(balls, ((255, 255, 255, 255), (255, 230, 60, 60), (255, 250, 210, 40))):
        c.fill(ellipse(x, y, 6, 6), colour, INK, 1)


def visitor(c, clothes, flowers):
    """A visitor, 180 x 320: a patient's figure a little taller than a
    patient's (as tall as the heroine), in her own clothes, with a bunch of
    flowers or a present, standing at the middle of the picture's bottom
    edge (where a figure twice the size had its feet)."""
    c.view(46, 144, 1.1)
    patient(c, clothes, None, (255, 60, 45, 40))
    if flowers:
        c.fill(stroke(16, 110, 22, 86, 2), (255, 40, 130, 40))
        for (x, y, colour) in ((18, 80, (255, 240, 90, 140)), (26, 84, (255, 250, 220, 60)),
                               (14, 88, (255, 250, 250, 250))):
            c.fill(ellipse(x, y, 5, 5), colour, INK, 1)
    else:
        c.fill(rect(54, 96, 74, 116), (255, 90, 170, 230), INK, 1)
        c.fill(rect(62, 96, 66, 116), (255, 250, 220, 60))
    c.view(0, 0, 1)


def bedside(c, cover):
    """A bed seen from above at the bedside, 200 x 120: its frame, a
    pillow at its head and the cover over the rest."""
    c.fill(rounded(2, 2, 197, 117, 8), METAL, INK)
    c.fill(rounded(10, 10, 189, 109, 6), WHITE, INK, 1.5)
    c.fill(rounded(16, 20, 70, 100, 10), PILLOW, INK, 1.5)
    c.fill(rounded(74, 12, 187, 107, 6), cover, INK, 1.5)


# The window on the rounds chart that the round under way colours (the
# shift lays its colour over it), in the chart's units.
CHART_ROUND = (32, 30, 128, 80)


def chart(c, frame, cork):
    """The rounds chart by the door, 160 x 200: a cork board in a wooden
    frame with a sheet pinned to it; the sheet's window at CHART_ROUND,
    outlined, takes the colour of the round under way, and under it the
    rounds' rows with their boxes, the first two ticked."""
    c.fill(rounded(2, 2, 157, 197, 6), frame, INK)
    c.fill(rect(12, 12, 147, 187), cork, INK, 1.5)
    for (x, y) in ((30, 120), (122, 170), (20, 176), (140, 40)):
        c.fill(ellipse(x, y, 2, 2), shade(cork, 0.8))
    c.fill(rect(22, 20, 137, 180), WHITE, INK, 1.5)
    x0, y0, x1, y1 = CHART_ROUND
    c.fill(rect(x0, y0, x1 - 1, y1 - 1), (255, 200, 200, 200), INK, 2)
    for n, y in enumerate((96, 122, 148)):
        c.fill(rect(32, y, 46, y + 14), WHITE, INK, 1.5)
        if n < 2:
            c.fill(stroke(34, y + 7, 39, y + 12, 2.5), INK)
            c.fill(stroke(39, y + 12, 46, y - 2, 2.5), INK)
        c.fill(rect(54, y + 5, 124, y + 8), (255, 150, 150, 160))
    c.fill(ellipse(80, 22, 7, 7), RED_CROSS, INK, 1.5)
# The patient types of the ward's shifts, each with the sign of what she
# comes for: the examination's tick, the x-ray's bone, the reflex hammer,
# the blood-pressure gauge and the pill.
HAMMER_HEAD = (255, 220, 70, 70)
HAMMER_HANDLE = (255, 150, 110, 60)
GAUGE_FACE = (255, 250, 250, 235)
CUFF = (255, 40, 60, 140)
BULB = (255, 50, 50, 55)


def hammer(c, cx, cy, size):
    """A reflex hammer, size across, its rubber head at the top right."""
    k = size / 24.0
    c.fill(stroke(cx - 9 * k, cy + 9 * k, cx + 4 * k, cy - 4 * k, 3 * k), HAMMER_HANDLE, INK, 1)
    c.fill(polygon([(cx + 1 * k, cy - 9 * k), (cx + 9 * k, cy - 1 * k), (cx + 5 * k, cy + 3 * k),
                    (cx - 3 * k, cy - 5 * k)]), HAMMER_HEAD, INK, 1)


def gauge(c, cx, cy, r):
    """A pressure gauge: a round white face, its scale's ticks and a red
    needle."""
    c.fill(ellipse(cx, cy, r, r), GAUGE_FACE, INK, max(1, r / 8.0))
    for dx, dy in ((-0.6, 0.2), (-0.4, -0.5), (0.4, -0.5), (0.6, 0.2)):
        c.fill(ellipse(cx + dx * r, cy + dy * r, r / 10.0 + 0.5, r / 10.0 + 0.5), INK)
    c.fill(stroke(cx, cy, cx + 0.45 * r, cy - 0.55 * r, max(1.5, r / 6.0)), RED_CROSS)


def pill(c, cx, cy, r):
    """A capsule lying across, half red and half white."""
    c.fill(rounded(cx - r, cy - r / 2.0, cx + r, cy + r / 2.0, r / 2.0), WHITE, INK, 1)
    c.fill(rounded(cx - r, cy - r / 2.0, cx, cy + r / 2.0, r / 2.0), PILL_RED, INK, 1)


def tick(c, cx, cy, r):
    """A green tick."""
    c.fill(stroke(cx - 0.6 * r, cy, cx - 0.15 * r, cy + 0.5 * r, r / 3.0), CHECK_GREEN)
    c.fill(stroke(cx - 0.15 * r, cy + 0.5 * r, cx + 0.65 * r, cy - 0.55 * r, r / 3.0), CHECK_GREEN)


def type_sign(c, kind, cx, cy, r):
    """The sign of a patient type within a circle of radius r."""
    if kind == 'checkup':
        tick(c, cx, cy, r)
    elif kind == 'xray':
        c.fill(rounded(cx - 0.8 * r, cy - 0.8 * r, cx + 0.8 * r, cy + 0.8 * r, r / 4.0), XRAY_SCREEN)
        bone(c, cx - 0.6 * r, cy + 0.6 * r, cx + 0.6 * r, cy - 0.6 * r, r / 3.0)
    elif kind == 'reflex':
        hammer(c, cx, cy, 1.7 * r)
    elif kind == 'pressure':
        gauge(c, cx, cy, 0.8 * r)
    elif kind == 'medicine':
        pill(c, cx, cy, 0.75 * r)


def typed_patient(c, clothes, kind, hair):
    """A patient of the ward's shifts, 80 x 160, in her type's clothes with
    her type's sign on a round badge on her chest."""
    patient(c, clothes, None, hair)
    c.fill(ellipse(40, 86, 15, 15), WHITE, INK, 1.5)
    type_sign(c, kind, 40, 86, 12)


def type_icon(c, kind, colour):
    """A balloon's icon of a station, 80 x 80: the sign of the patients it
    treats on a disc of its own colour."""
    c.fill(ellipse(40, 40, 39, 39), colour)
    c.fill(ellipse(40, 40, 30, 30), WHITE, INK, 2)
    type_sign(c, kind, 40, 40, 26)


def reflex_chair(c, seat):
    """The reflex station, 160 x 140: a high stool in its own colour on
    which the patient sits with her knee free, and the big reflex hammer on
    a little table beside it."""
    for x in (26, 86):
        c.fill(rect(x, 70, x + 8, 134), METAL, INK, 1.5)
    c.fill(rect(22, 110, 98, 116), METAL, INK, 1)
    c.fill(rounded(10, 52, 110, 76, 10), seat, INK)
    c.fill(rect(126, 80, 132, 134), METAL, INK, 1)
    c.fill(rounded(112, 70, 156, 84, 4), shade(seat, 1.2), INK, 1.5)
    hammer(c, 134, 50, 44)


def pressure_stand(c, stand):
    """The blood-pressure station, 120 x 160: a stand in its own colour
    with the gauge at its top, the tube down to the cuff hanging from it
    and the bulb that pumps it."""
    c.fill(ellipse(60, 152, 36, 7), DARK_METAL, INK, 1.5)
    c.fill(rect(56, 50, 64, 150), stand, INK, 1.5)
    gauge(c, 60, 36, 30)
    c.fill(stroke(64, 66, 92, 96, 3), BULB)
    c.fill(rounded(76, 94, 112, 118, 6), CUFF, INK, 1.5)
    c.fill(stroke(56, 66, 28, 110, 3), BULB)
    c.fill(ellipse(24, 120, 10, 13), BULB, INK, 1.5)
