"""The drawings of the minigames that episode 6's story day 9 opens in the
emergency department (data/script/minigames.lua): the picture behind each
game (560 x 336), the things on it that the player clicks or drags onto,
each in its state before and after, and the tools she drags, drawn on the
canvas of tools/art.py.

A forearm with a cut and the blue marks round it where the syringe numbs
it; a face with her mouth open for the thermometer, which then shows a
fever; two legs hanging over the table's edge with the numbered spots the
reflex hammer taps; the ear canal seen through the otoscope, with red sore
spots among yellow wax; the heart monitor's line with the beats to click
from left to right.

Standard library only; used by tools/gen-resource-data.py.
"""
import math

from art import INK, SKIN, WHITE, ellipse, polygon, rect, rounded, shade, stroke
from emergency_minigame_art import ring

WIDTH, HEIGHT = 560, 336
TOWEL = (255, 225, 235, 240)
CUT_RED = (255, 200, 40, 50)
MARK_BLUE = (255, 50, 110, 230)
NUMB_GREEN = (255, 60, 190, 90)
GLASS = (255, 225, 240, 250)
STEEL = (255, 170, 180, 190)
PLUNGER = (255, 90, 120, 200)
FEVER_RED = (255, 225, 40, 40)
HAIR = (255, 120, 75, 40)
MOUTH = (255, 120, 30, 40)
GOWN = (255, 120, 170, 215)
TABLE = (255, 235, 235, 225)
HAMMER_RED = (255, 210, 60, 60)
CANAL = (255, 235, 165, 160)
SORE = (255, 215, 30, 40)
WAX = (255, 225, 190, 60)
SCREEN = (255, 20, 40, 30)
GRID = (255, 35, 70, 50)
TRACE = (255, 80, 230, 110)
BEAT_DONE = (255, 250, 90, 110)


def tick(c, cx, cy, size, colour=WHITE):
    """A tick mark centred on the point."""
    c.fill(stroke(cx - size, cy, cx - size * 0.3, cy + size * 0.7, size * 0.45), colour)
    c.fill(stroke(cx - size * 0.3, cy + size * 0.7, cx + size, cy - size * 0.7, size * 0.45), colour)


def injection_arm(c):
    """A forearm on a towel with a red cut along it."""
    c.fill(rounded(0, 0, WIDTH - 1, HEIGHT - 1, 24), TOWEL, INK, 2)
    c.fill(rounded(20, 80, 540, 250, 80), SKIN, INK, 2)
    c.fill(stroke(220, 170, 360, 160, 10), CUT_RED)
    for x in range(236, 360, 22):
        y = 170 - (x - 220) / 14
        c.fill(stroke(x, y - 12, x, y + 12, 3), shade(CUT_RED, 0.8))


def injection_mark(c, numbed):
    """A spot to inject at, 60 x 60: a blue ring with a cross; numbed, a
    green disc with a tick."""
    if numbed:
        c.fill(ellipse(30, 30, 24, 24), NUMB_GREEN, shade(NUMB_GREEN, 0.7), 2)
        tick(c, 30, 30, 12)
        return
    c.fill(ring(30, 30, 26, 5), MARK_BLUE)
    c.fill(stroke(20, 20, 40, 40, 5), MARK_BLUE)
    c.fill(stroke(40, 20, 20, 40, 5), MARK_BLUE)


def syringe(c):
    """A syringe, 140 x 44, its needle to the left: a glass barrel with
    blue medicine and its plunger at the right."""
    c.fill(stroke(4, 22, 36, 22, 3), STEEL)
    c.fill(rect(34, 16, 44, 28), STEEL, INK, 1.5)
    c.fill(rounded(42, 8, 110, 36, 4), GLASS, INK, 2)
    c.fill(rect(46, 12, 86, 32), MARK_BLUE)
    for x in (56, 68, 80, 92):
        c.fill(stroke(x, 9, x, 16, 1.5), INK)
    c.fill(rect(108, 18, 126, 26), PLUNGER, INK, 1.5)
    c.fill(rounded(124, 4, 136, 40, 3), PLUNGER, INK, 1.5)


def face(c):
    """A face with her mouth open, on pale blue."""
    c.fill(rounded(0, 0, WIDTH - 1, HEIGHT - 1, 24), (255, 200, 225, 245), INK, 2)
    c.fill(ellipse(280, 150, 150, 170), HAIR, INK, 2)
    c.fill(ellipse(280, 185, 120, 140), SKIN, INK, 2)
    c.fill(ellipse(280, 70, 125, 45), HAIR)
    for x in (235, 325):
        c.fill(ellipse(x, 160, 16, 12), WHITE, INK, 2)
        c.fill(ellipse(x, 162, 7, 7), INK)
    c.fill(ellipse(190, 215, 18, 10), (255, 245, 160, 150))
    c.fill(ellipse(370, 215, 18, 10), (255, 245, 160, 150))
    c.fill(polygon([(280, 175), (268, 215), (292, 215)]), shade(SKIN, 0.9))
    c.fill(ellipse(280, 255, 30, 20), MOUTH, INK, 2)


def mouth_target(c, with_thermometer):
    """Where the thermometer goes, 160 x 90 (the mouth at its middle): a
    dashed yellow ring round it; with the thermometer in the mouth, its
    end and the red reading of a fever beside it."""
    if with_thermometer:
        c.fill(stroke(80, 45, 150, 20, 12), GLASS, INK, 2)
        c.fill(stroke(100, 38, 140, 24, 5), FEVER_RED)
        c.fill(ellipse(80, 45, 8, 8), FEVER_RED, INK, 1.5)
        return
    def at(angle, rx, ry):
        return (80 + rx * math.cos(angle), 45 + ry * math.sin(angle))
    for n in range(0, 12, 2):
        a0, a1 = n * math.pi / 6, (n + 1) * math.pi / 6
        c.fill(polygon([at(a0, 44, 34), at(a1, 44, 34), at(a1, 36, 26), at(a0, 36, 26)]), (255, 250, 200, 30))


def thermometer(c):
    """A thermometer, 150 x 36: a glass stick with its bulb at the left
    and the scale along it."""
    c.fill(stroke(14, 18, 136, 18, 16), GLASS, INK, 2)
    c.fill(ellipse(16, 18, 11, 11), (255, 200, 60, 60), INK, 1.5)
    c.fill(stroke(18, 18, 60, 18, 5), (255, 200, 60, 60))
    for x in range(50, 130, 12):
        c.fill(stroke(x, 10, x, 15, 1.5), INK)


def legs(c):
    """Two legs in gown hanging over the edge of the table, front view,
    the reflex hammer lying beside them."""
    c.fill(rounded(0, 0, WIDTH - 1, HEIGHT - 1, 12), (255, 215, 225, 235), INK, 2)
    c.fill(rect(0, 20, WIDTH - 1, 70), TABLE, INK, 2)
    c.fill(rounded(110, 0, 450, 90, 30), GOWN, INK, 2)
    for x in (190, 370):
        c.fill(rounded(x - 44, 80, x + 44, 150, 36), SKIN, INK, 2)
        c.fill(ellipse(x, 120, 26, 22), shade(SKIN, 1.06), shade(SKIN, 0.8), 1.5)
        c.fill(rounded(x - 34, 140, x + 34, 300, 26), SKIN, INK, 2)
        c.fill(rounded(x - 40, 290, x + 44, 330, 18), (255, 90, 90, 110), INK, 2)
    c.fill(stroke(470, 250, 540, 170, 8), STEEL, INK, 1.5)
    c.fill(polygon([(520, 160), (550, 180), (545, 192), (512, 172)]), HAMMER_RED, INK, 1.5)


def reflex_spot(c, tapped):
    """A spot the hammer taps, 64 x 64: a red ring; tapped, green with
    the little lines of the kick."""
    colour = NUMB_GREEN if tapped else HAMMER_RED
    c.fill(ring(32, 32, 26, 5), colour)
    if tapped:
        for (x0, y0, x1, y1) in ((4, 10, 12, 16), (4, 54, 12, 48), (60, 10, 52, 16), (60, 54, 52, 48)):
            c.fill(stroke(x0, y0, x1, y1, 3), colour)


def ear_view(c):
    """The ear canal seen through the otoscope: a pink round view in the
    dark, the canal's deeper opening at its middle."""
    c.fill(rounded(0, 0, WIDTH - 1, HEIGHT - 1, 12), (255, 30, 30, 40), INK, 2)
    c.fill(ellipse(280, 168, 240, 160), CANAL, INK, 2)
    c.fill(ellipse(280, 168, 70, 50), shade(CANAL, 0.8))
    c.fill(ellipse(280, 168, 30, 22), shade(CANAL, 0.6))
    c.fill(ellipse(200, 100, 40, 14), shade(CANAL, 1.08))


def ear_sore(c, found):
    """A sore spot, 64 x 64: a red spot; found, a green ring round it."""
    c.fill(ellipse(32, 32, 15, 13), SORE, shade(SORE, 0.7), 2)
    if found:
        c.fill(ring(32, 32, 30, 6), NUMB_GREEN)


def ear_wax(c):
    """A lump of yellow wax, 64 x 64."""
    c.fill(ellipse(30, 34, 16, 12), WAX, shade(WAX, 0.7), 2)
    c.fill(ellipse(40, 28, 9, 8), WAX, shade(WAX, 0.7), 2)


def monitor(c):
    """The heart monitor's screen: a dark grid with the flat line across
    it, a red heart in its corner."""
    c.fill(rounded(0, 0, WIDTH - 1, HEIGHT - 1, 16), (255, 170, 175, 180), INK, 2)
    c.fill(rounded(16, 16, WIDTH - 17, HEIGHT - 17, 8), SCREEN, INK, 1.5)
    for x in range(40, WIDTH - 20, 40):
        c.fill(rect(x, 18, x + 1, HEIGHT - 19), GRID)
    for y in range(40, HEIGHT - 20, 40):
        c.fill(rect(18, y, WIDTH - 19, y + 1), GRID)
    c.fill(stroke(24, 200, WIDTH - 25, 200, 4), TRACE)
    c.fill(ellipse(500, 44, 10, 10), (255, 230, 40, 80))
    c.fill(ellipse(516, 44, 10, 10), (255, 230, 40, 80))
    c.fill(polygon([(491, 48), (525, 48), (508, 68)]), (255, 230, 40, 80))


def beat(c, clicked):
    """A heartbeat on the line, 80 x 160 (the line at 120): a tall spike up
    and a dip; clicked, red with a heart above it."""
    colour = BEAT_DONE if clicked else TRACE
    points = [(0, 120), (22, 120), (32, 100), (40, 24), (50, 146), (58, 120), (80, 120)]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        c.fill(stroke(x0, y0, x1, y1, 5), colour)
    if clicked:
        c.fill(ellipse(34, 10, 7, 7), colour)
        c.fill(ellipse(46, 10, 7, 7), colour)
        c.fill(polygon([(27, 13), (53, 13), (40, 24)]), colour)
