"""The drawings of the emergency department's six injury minigames
(data/script/minigames.lua, from episode 6's story day 8): the picture
behind each game (560 x 336) and the things on it that the player clicks,
each in its state before and after the click, drawn on the canvas of
tools/art.py.

A forearm with a long cut, its stitch points in a row and a knotted
stitch across the cut once sewn; a bare foot's sole with glass shards
(and pebbles, to be left) in it; a sprained ankle with purple bruises,
and the frost that ice rubbed over them leaves; a broken arm with red scratches, and a
sticking plaster over a scratch; an eye beside an eye chart whose letters
E are to be found (a green ring round one found) among letters F; a sore
forearm with the bands where the bandage goes round it, from the wrist
to the elbow, and the bandage wound there.

Standard library only; used by tools/gen-resource-data.py.
"""
from art import INK, SKIN, WHITE, ellipse, polygon, rect, rounded, shade, stroke

WIDTH, HEIGHT = 560, 336
TOWEL = (255, 225, 235, 240)
CUT_RED = (255, 200, 40, 50)
SORE = (255, 235, 150, 140)
THREAD = (255, 30, 40, 90)
POINT = (255, 250, 250, 255)
SEWN = (255, 60, 200, 90)
GLASS = (255, 185, 235, 245)
GLINT = (255, 255, 255, 255)
BLOOD = (255, 210, 40, 50)
PEBBLE = (255, 150, 130, 110)
BRUISE = (255, 120, 70, 150)
BRUISE_RIM = (255, 170, 170, 90)
SCRATCH = (255, 205, 50, 60)
PLASTER = (255, 240, 200, 150)
PLASTER_PAD = (255, 250, 235, 215)
CHART = (255, 252, 252, 248)
IRIS = (255, 60, 130, 200)
LETTER = (255, 25, 25, 35)
FOUND = (255, 60, 200, 90)
BANDAGE = (255, 248, 248, 240)
BAND_MARK = (255, 60, 120, 210)
BAND_FILL = (70, 150, 200, 255)


def towel(c):
    """The towel under the patient's limb."""
    c.fill(rounded(0, 0, WIDTH - 1, HEIGHT - 1, 24), TOWEL, INK, 2)


def forearm(c):
    """A forearm across the picture, its hand at the right."""
    c.fill(rounded(10, 105, 470, 235, 60), SKIN, INK, 2)
    c.fill(rounded(420, 90, 550, 250, 50), SKIN, INK, 2)
    c.fill(rect(430, 110, 460, 230), SKIN)


def cut_arm(c):
    """A forearm with a long red cut along it."""
    towel(c)
    forearm(c)
    c.fill(stroke(80, 172, 470, 168, 9), CUT_RED)


def stitch_point(c, sewn):
    """A point to stitch, 64 x 64: a white ring round its number; sewn, a
    green ring with a dark stitch across the cut, its knot at the top."""
    c.fill(ellipse(32, 32, 20, 20), shade(SEWN, 1.3) if sewn else POINT, SEWN if sewn else THREAD, 4)
    if sewn:
        c.fill(stroke(32, 4, 32, 60, 5), THREAD)
        c.fill(ellipse(32, 5, 5, 5), THREAD)


def foot_sole(c):
    """The sole of a bare foot: its heel at the left, its toes at the
    right."""
    towel(c)
    c.fill(ellipse(260, 175, 215, 105), SKIN, INK, 2)
    for (x, y, r) in ((470, 80, 26), (495, 135, 22), (503, 185, 20), (497, 232, 18), (480, 273, 16)):
        c.fill(ellipse(x, y, r + 4, r), SKIN, INK, 2)
    c.fill(ellipse(120, 175, 70, 60), shade(SKIN, 0.95))


def glass_shard(c):
    """A shard of glass, 60 x 60: a big pale blue splinter stuck in, a glint
    on it and a drop of blood at its foot."""
    c.fill(ellipse(36, 50, 12, 8), BLOOD)
    c.fill(polygon([(6, 4), (54, 12), (40, 50), (28, 48)]), GLASS, shade(GLASS, 0.55), 2.5)
    c.fill(stroke(16, 10, 42, 16, 4), GLINT)
    c.fill(stroke(38, 22, 32, 40, 3), GLINT)


def pebble(c):
    """A pebble of grit, 60 x 60: a round grey-brown stone."""
    c.fill(ellipse(30, 32, 16, 12), PEBBLE, shade(PEBBLE, 0.7), 2)
    c.fill(ellipse(25, 28, 5, 3), shade(PEBBLE, 1.25))


def sprained_ankle(c):
    """A leg from the knee down to its foot, pointing up at the right."""
    towel(c)
    c.fill(rounded(10, 115, 460, 235, 55), SKIN, INK, 2)
    c.fill(rounded(400, 40, 520, 240, 55), SKIN, INK, 2)
    c.fill(rect(410, 125, 440, 225), SKIN)
    c.fill(ellipse(420, 200, 48, 38), shade(SKIN, 0.97))


def bruise(c):
    """A bruise, 80 x 80: a purple blotch with a yellow rim."""
    c.fill(ellipse(40, 40, 32, 26), BRUISE_RIM)
    c.fill(ellipse(40, 40, 25, 19), BRUISE)


FROST = (255, 205, 230, 250)


def frost_at(x, y):
    """The frost that ice rubbed over the skin leaves: pale blue, with small
    white crosses of ice crystals in a slanting grid."""
    u, v = (x + (y // 36) * 18) % 36, y % 36
    return WHITE if (abs(u - 18) <= 1 and abs(v - 18) <= 6) or (abs(v - 18) <= 1 and abs(u - 18) <= 6) else FROST


def scratched_arm(c):
    """A broken arm, its hand at the right."""
    towel(c)
    forearm(c)


def scratch(c, plastered):
    """A scratch, 80 x 80: three red lines aslant; plastered, a sticking
    plaster over it."""
    for d in (-12, 0, 12):
        c.fill(stroke(18 + d, 22 - d, 58 + d, 58 - d, 4), SCRATCH)
    if plastered:
        c.fill(polygon([(6, 44), (44, 6), (74, 36), (36, 74)]), PLASTER, shade(PLASTER, 0.7), 2)
        c.fill(polygon([(26, 40), (40, 26), (54, 40), (40, 54)]), PLASTER_PAD)


def eye_chart(c):
    """A big eye at the left, the eye chart's board at the right."""
    c.fill(rounded(0, 0, WIDTH - 1, HEIGHT - 1, 16), (255, 200, 215, 225), INK, 2)
    c.fill(ellipse(100, 168, 80, 46), WHITE, INK, 3)
    c.fill(ellipse(100, 168, 34, 34), IRIS, shade(IRIS, 0.6), 2)
    c.fill(ellipse(100, 168, 14, 14), LETTER)
    c.fill(ellipse(90, 158, 6, 6), WHITE)
    c.fill(rounded(215, 20, 530, 316, 10), CHART, INK, 2)


def letter(c, bars):
    """A letter of the chart, 60 x 60, black: its stem and its bars, each
    (top, length)."""
    c.fill(rect(16, 12, 24, 48), LETTER)
    for (top, length) in bars:
        c.fill(rect(16, top, 16 + length, top + 7), LETTER)


def letter_e(c, found):
    """The letter E; found, with a green ring round it."""
    letter(c, ((12, 28), (27, 22), (41, 28)))
    if found:
        c.fill(lambda x, y, g: 23 - g <= ((x - 30) ** 2 + (y - 30) ** 2) ** 0.5 <= 29 + g, FOUND)


def letter_f(c):
    """The letter F."""
    letter(c, ((12, 28), (27, 22)))


def sore_arm(c):
    """A forearm with a long sore along it, from the hand to the elbow."""
    towel(c)
    forearm(c)
    c.fill(ellipse(280, 170, 190, 35), SORE)


def bandage_band(c, wound):
    """Where the bandage goes round, 70 x 170: a dashed blue band;
    wound, a white band of bandage with its folds."""
    if wound:
        c.fill(rounded(6, 4, 64, 166, 6), BANDAGE, shade(BANDAGE, 0.7), 2)
        for y in (40, 85, 130):
            c.fill(stroke(10, y, 60, y - 14, 2), shade(BANDAGE, 0.8))
        return
    c.fill(rounded(6, 4, 64, 166, 6), BAND_FILL)
    for y in range(6, 160, 20):
        c.fill(rect(5, y, 12, y + 12), BAND_MARK)
        c.fill(rect(58, y, 65, y + 12), BAND_MARK)
