"""The drawings of the emergency department's minigames of episode 6
(data/script/minigames.lua): the picture behind each game (560 x 336) and
the things on it that the player clicks, each in its state before and after
the click, drawn on the canvas of tools/art.py.

The splinters in a hand; the x-ray of a broken arm with its cracks, and a
green ring round a crack found; a burnt arm with its blisters, and an ice
cube on a blister cooled; a chest with the stethoscope's spots to listen
at, grey, and green once listened at; a tray of red and blue pills.

Standard library only; used by tools/gen-resource-data.py.
"""
from art import INK, SKIN, WHITE, XRAY_SCREEN, bone, capsule, ellipse, polygon, rect, rounded, shade, skin_panel, stroke

WIDTH, HEIGHT = 560, 336
WOOD = (255, 150, 100, 50)
CRACK = (255, 240, 90, 60)
FOUND = (255, 60, 200, 90)
BLISTER = (255, 235, 120, 90)
BURN_RED = (255, 240, 170, 150)
ICE = (255, 200, 235, 250)
SHIRT = (255, 90, 150, 210)
SPOT = (255, 175, 180, 190)
TRAY = (255, 215, 225, 230)
PILL_BLUE = (255, 60, 110, 220)
PILL_RED = (255, 220, 50, 50)


def ring(cx, cy, r, width):
    """A ring of that width inside the circle."""
    return lambda x, y, g: r - width - g <= ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 <= r + g


def hand(c):
    """A hand spread on a towel: its palm and fingers over the skin."""
    c.fill(rounded(0, 0, WIDTH - 1, HEIGHT - 1, 24), (255, 225, 235, 240), INK, 2)
    c.fill(rounded(150, 130, 430, 320, 60), SKIN, INK, 2)
    for (x, top) in ((170, 40), (235, 16), (300, 12), (365, 30)):
        c.fill(rounded(x, top, x + 52, 170, 26), SKIN, INK, 2)
    c.fill(rounded(400, 150, 520, 200, 25), SKIN, INK, 2)
    c.fill(rect(160, 140, 420, 200), SKIN)


def splinter(c):
    """A splinter of wood, 60 x 60, stuck in aslant with a red mark."""
    c.fill(ellipse(40, 40, 9, 7), (255, 230, 120, 120))
    c.fill(polygon([(8, 10), (14, 6), (44, 40), (38, 44)]), WOOD, INK, 1.5)


def arm_xray(c):
    """The x-ray of an arm: two long bones on the dark screen."""
    c.fill(rounded(0, 0, WIDTH - 1, HEIGHT - 1, 12), XRAY_SCREEN, INK, 2)
    bone(c, 60, 130, 500, 130, 34)
    bone(c, 60, 220, 500, 220, 28)


def crack(c, found):
    """A crack across a bone, 70 x 70: a jagged orange line; found, with a
    green ring round it."""
    c.fill(polygon([(30, 8), (42, 24), (30, 36), (44, 50), (36, 62), (30, 62), (36, 50), (22, 36),
                    (34, 24), (24, 8)]), CRACK, INK, 1)
    if found:
        c.fill(ring(35, 35, 33, 6), FOUND)


def burnt_arm(c):
    """A forearm across the picture, red where it is burnt."""
    c.fill(rounded(0, 0, WIDTH - 1, HEIGHT - 1, 24), (255, 225, 235, 240), INK, 2)
    c.fill(rounded(20, 90, 540, 250, 70), SKIN, INK, 2)
    c.fill(ellipse(280, 170, 200, 60), BURN_RED)


def blister(c, cooled):
    """A blister, 70 x 70: a swollen orange-red bump; cooled, an ice cube
    on it."""
    c.fill(ellipse(35, 38, 24, 20), BLISTER, shade(BLISTER, 0.7), 2)
    c.fill(ellipse(28, 32, 6, 4), (255, 250, 200, 170))
    if cooled:
        c.fill(rounded(12, 12, 58, 58, 8), ICE, shade(ICE, 0.7), 2)
        c.fill(stroke(20, 22, 32, 22, 3), WHITE)


def chest(c):
    """A patient's chest and shoulders in an open shirt, on blue."""
    c.fill(rounded(0, 0, WIDTH - 1, HEIGHT - 1, 12), (255, 170, 200, 230), INK, 2)
    c.fill(rounded(90, 40, 470, 400, 90), SHIRT, INK, 2)
    c.fill(polygon([(190, 40), (370, 40), (340, 336), (220, 336)]), SKIN, INK, 2)
    c.fill(rounded(240, 0, 320, 44, 20), SKIN, INK, 2)


def spot(c, listened):
    """A spot to listen at, 64 x 64: a grey ring; listened at, green."""
    colour = FOUND if listened else SPOT
    c.fill(ellipse(32, 32, 28, 28), shade(colour, 1.2), colour, 5)


def pill_tray(c):
    """A steel tray."""
    c.fill(rounded(0, 0, WIDTH - 1, HEIGHT - 1, 30), TRAY, INK, 2)
    c.fill(rounded(24, 24, WIDTH - 25, HEIGHT - 25, 24), shade(TRAY, 1.05), shade(TRAY, 0.8), 2)


def pill(c, colour):
    """A pill, 60 x 60, half of the colour."""
    capsule(c, 30, 30, 18, colour)
