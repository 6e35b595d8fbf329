"""The challenge bar (its button, track, fills, drawer and alert) and the
challenge icons of every room: a coloured disc with a white mark, each mark
a shape tested point by point."""

import math

import art
import art_screens

from .pictures import arrow, canvas_png, frames_side_by_side, png, rounded_rect, shade, shape_rows, solid_png
from .ward import ward_exam_icon


# Episode 6 in the emergency department (script/rooms/emergency2.lua): the
# same room and patients, its own icon section "emergency2_icons" (the
# department's station and product icons again, and episode 6's challenge
# icons by number, and story challenge icons by story day).
EMERGENCY2_CHALLENGES = []
EMERGENCY2_STORY_CHALLENGES = {}


# The challenge bar at the top right of the shift's interface
# (game/world/challenges/challenge_bar.*, script/game_scene.lua): the round
# button with a target on it, the track round it over an arc of 240 degrees
# open at the bottom, the green fill (red while the challenge warns) that
# the grey mask reveals along the track from its left end, the dividers
# between the goal's units (dark, and white once reached), the drawer that
# slides out from under the button, the alert with its glow, the icons of a
# completed and a lost challenge, and the clinic's first challenge's icon (a
# red cross: patients to treat).
CHALLENGE_RING = 200
CHALLENGE_ARC = 240
CHALLENGE_TRACK = (255, 60, 60, 80)
CHALLENGE_FILL, CHALLENGE_FILL_RED = (255, 80, 210, 90), (255, 230, 50, 50)
CHALLENGE_CIRCLE, CHALLENGE_TARGET = (255, 40, 70, 140), (255, 235, 60, 60)
CHALLENGE_DIVIDER, CHALLENGE_DIVIDER_FULL = (255, 30, 30, 40), (255, 250, 250, 250)
CHALLENGE_DRAWER, CHALLENGE_DRAWER_EDGE = (255, 250, 240, 200), (255, 40, 70, 140)
CHALLENGE_ALERT, CHALLENGE_ALERT_MARK = (255, 250, 200, 30), (255, 40, 30, 20)
CHALLENGE_DONE, CHALLENGE_LOST = (255, 60, 180, 80), (255, 210, 50, 50)
CHALLENGE_WHITE, CHALLENGE_CROSS = (255, 250, 250, 250), (255, 220, 40, 40)
CHALLENGE_PATIENTS = (255, 120, 60, 170)
CHALLENGE_TRAY, CHALLENGE_TIRED = (255, 230, 140, 40), (255, 40, 120, 250)
CHALLENGE_TEDDY, CHALLENGE_MOUSE = (255, 175, 115, 55), (255, 110, 110, 125)
CHALLENGE_QUICK, CHALLENGE_NEW_FACES = (255, 230, 140, 30), (255, 40, 140, 150)


def challenge_arc_share(x, y, size):
    """Where the pixel lies along the track's arc (0 at its lower left end,
    1 at its lower right end), or None off the arc; and its distance from
    the middle."""
    import math
    c = size / 2
    dx, dy = x + 0.5 - c, y + 0.5 - c
    start = -math.pi / 2 - math.radians(CHALLENGE_ARC) / 2
    share = ((math.atan2(dy, dx) - start) % (2 * math.pi)) / math.radians(CHALLENGE_ARC)
    return (share if share <= 1 else None), math.hypot(dx, dy)


def challenge_ring(colour, inner, outer):
    """The arc of the track between the two radii, in the colour."""
    def at(x, y):
        share, r = challenge_arc_share(x, y, CHALLENGE_RING)
        return colour if share is not None and inner <= r <= outer else None
    return png(CHALLENGE_RING, CHALLENGE_RING, shape_rows(CHALLENGE_RING, CHALLENGE_RING, at))


def challenge_mask():
    """Grey levels growing along the arc: 1 at its left end, 254 at its
    right end, 255 off it."""
    rows = []
    for y in range(CHALLENGE_RING):
        row = []
        for x in range(CHALLENGE_RING):
            share, _ = challenge_arc_share(x, y, CHALLENGE_RING)
            v = 255 if share is None else 1 + min(253, int(share * 254))
            row.append((255, v, v, v))
        rows.append(row)
    return png(CHALLENGE_RING, CHALLENGE_RING, rows)


def challenge_circle(size=150):
    """The button: a blue disc with a red and white target on it, in the
    button's four looks (normal, pointed at, pressed, disabled)."""
    c = (size - 1) / 2

    def look(factor):
        def at(x, y):
            r = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            if r > c:
                return None
            if r > c * 0.62:
                return shade(CHALLENGE_CIRCLE, factor)
            return shade(CHALLENGE_TARGET if int(r / (c * 0.155)) % 2 == 0 else CHALLENGE_WHITE, factor)
        return shape_rows(size, size, at)
    return frames_side_by_side(size, size, [look(1.0), look(1.15), look(0.8), look(0.6)])


def challenge_icon(background, mark):
    """A disc of the background with a white mark on it (mark(u, v) for
    u, v in -1 .. 1)."""
    size = 80
    c = (size - 1) / 2

    def at(x, y):
        if (x - c) ** 2 + (y - c) ** 2 > c * c:
            return None
        return CHALLENGE_WHITE if mark((x - c) / c, (y - c) / c) else background
    return png(size, size, shape_rows(size, size, at))


def challenge_tick(u, v):
    """A check mark: a short stroke down to the right, a long one up."""
    def near(ax, ay, bx, by):
        t = max(0.0, min(1.0, ((u - ax) * (bx - ax) + (v - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
        return (u - ax - t * (bx - ax)) ** 2 + (v - ay - t * (by - ay)) ** 2 <= 0.02
    return near(-0.5, 0.0, -0.15, 0.4) or near(-0.15, 0.4, 0.5, -0.4)


def challenge_star(u, v):
    """A five-pointed star, a point upwards (the day's star to earn)."""
    import math
    corners = []
    for k in range(10):
        angle = -math.pi / 2 + k * math.pi / 5
        r = 0.7 if k % 2 == 0 else 0.29
        corners.append((r * math.cos(angle), r * math.sin(angle)))
    inside = False
    for (ax, ay), (bx, by) in zip(corners, corners[1:] + corners[:1]):
        if (ay > v) != (by > v) and u < ax + (v - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return inside


def challenge_two_patients(u, v):
    """Two patients side by side, a head over the shoulders of each (a
    different one each time)."""
    for x in (-0.33, 0.33):
        if (u - x) ** 2 + (v + 0.25) ** 2 <= 0.17 ** 2:
            return True
        if v >= 0.05 and (u - x) ** 2 + (v - 0.45) ** 2 <= 0.28 ** 2 and v <= 0.55:
            return True
    return False


def challenge_clock(u, v):
    """A clock face: its ring and two hands, at twelve and at three (be
    quick)."""
    r2 = u * u + v * v
    if 0.45 <= r2 <= 0.6:
        return True
    return (abs(u) < 0.08 and -0.55 < v <= 0.05) or (abs(v) < 0.08 and -0.05 <= u < 0.4)


def challenge_broken_tray(u, v):
    """A tray broken in two: a bar across with a zigzag crack in it."""
    if abs(u) > 0.72 or abs(v) > 0.22:
        return False
    crack = 0.08 * (1 if int((v + 0.22) / 0.11) % 2 == 0 else -1)
    return abs(u - crack) > 0.07


def challenge_sweat_drop(u, v):
    """A drop of sweat, its point upwards (the tired heroine)."""
    if u * u + (v - 0.2) ** 2 <= 0.4 ** 2:
        return True
    return -0.65 <= v <= 0.2 and abs(u) <= 0.4 * (v + 0.65) / 0.85


def challenge_teddy(u, v):
    """A teddy's head: two round ears over a round face (the lost teddies
    to find)."""
    if (u - 0.0) ** 2 + (v - 0.1) ** 2 <= 0.45 ** 2:
        return True
    return any((u - x) ** 2 + (v + 0.35) ** 2 <= 0.18 ** 2 for x in (-0.38, 0.38))


def challenge_mouse(u, v):
    """A mouse looking left: a round body, a pointed head with a round ear,
    a tail (the mouse to catch)."""
    if ((u - 0.15) / 0.45) ** 2 + ((v - 0.15) / 0.3) ** 2 <= 1:
        return True
    if -0.7 <= u <= -0.2 and abs(v - 0.1) <= (u + 0.7) * 0.45:
        return True
    if (u + 0.2) ** 2 + (v + 0.25) ** 2 <= 0.15 ** 2:
        return True
    return 0.55 <= u <= 0.85 and abs(v - 0.25 + (u - 0.55) * 0.6) <= 0.05


def challenge_heart(u, v):
    """A heart, its point down (the hearts a patient is given)."""
    return ((abs(u) - 0.3) ** 2 + (v + 0.2) ** 2 <= 0.32 ** 2) or (-0.2 <= v <= 0.7 and abs(u) <= 0.62 * (0.7 - v) / 0.9)


def challenge_footprints(u, v):
    """Two footprints, one ahead of the other (the heroine's walk)."""
    return any(((u - x) / 0.2) ** 2 + ((v - y) / 0.32) ** 2 <= 1 or (u - x) ** 2 + (v - y + 0.45) ** 2 <= 0.12 ** 2
               for (x, y) in ((-0.3, 0.35), (0.3, -0.05)))


def challenge_tray_with_one(u, v):
    """A tray with a single product on it, the rest of it empty."""
    return (abs(u) <= 0.72 and 0.2 <= v <= 0.36) or (u + 0.35) ** 2 + (v + 0.08) ** 2 <= 0.2 ** 2


# Episode 3's challenges in the physiotherapy department, by number: the
# quick hearts, the distance walked, the hearts every patient keeps, the
# tray never full, the quick checkouts.
PHYSIO_CHALLENGES = [((255, 60, 170, 80), challenge_heart), ((255, 40, 110, 200), challenge_footprints),
                     ((255, 210, 60, 90), challenge_heart), (CHALLENGE_TRAY, challenge_tray_with_one),
                     (CHALLENGE_QUICK, challenge_clock)]


# Episode 3's story challenges in the department, by story number: every
# chair taken (two patients side by side), no stiff neck out of hearts
# (a heart), the first star by midday (a star).
PHYSIO_STORY_CHALLENGES = {5: (CHALLENGE_PATIENTS, challenge_two_patients), 7: ((255, 220, 60, 60), challenge_heart),
                           9: (CHALLENGE_QUICK, challenge_star)}


# Episode 4 in the physiotherapy department (script/rooms/physio2.lua): the
# same room and patients, its own icon section "physio2_icons" (the
# department's station and product icons again, and episode 4's challenge
# icons, by number, and story challenge icons, by story day) and its own map
# page, the department in autumn.
PHYSIO2_CHALLENGES = []
PHYSIO2_STORY_CHALLENGES = {}


def challenge_segment(u, v, ax, ay, bx, by, width):
    """Whether (u, v) lies within width of the segment from a to b."""
    t = max(0.0, min(1.0, ((u - ax) * (bx - ax) + (v - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
    return (u - ax - t * (bx - ax)) ** 2 + (v - ay - t * (by - ay)) ** 2 <= width * width


def challenge_no_waste(u, v):
    """A waste bin, its lid on, struck through from top left to bottom
    right (a gap of the background along the stroke)."""
    if challenge_segment(u, v, -0.62, -0.62, 0.62, 0.62, 0.07):
        return True
    if challenge_segment(u, v, -0.62, -0.62, 0.62, 0.62, 0.15):
        return False
    lid = abs(u) <= 0.5 and -0.42 <= v <= -0.3
    handle = abs(u) <= 0.15 and -0.52 <= v <= -0.42
    body = -0.22 <= v <= 0.6 and abs(u) <= 0.42 - 0.12 * (v + 0.22) / 0.82
    slots = -0.1 <= v <= 0.48 and any(abs(u - x) <= 0.04 for x in (-0.16, 0.0, 0.16))
    return lid or handle or (body and not slots)


def challenge_chain(u, v):
    """Three rings linked in a row."""
    return any(0.15 ** 2 <= ((u - x) / 1.1) ** 2 + v * v <= 0.27 ** 2 for x in (-0.46, 0.0, 0.46))


def challenge_flag(u, v):
    """A flag on its pole (there first)."""
    pole = -0.52 <= u <= -0.42 and -0.7 <= v <= 0.72
    cloth = -0.42 <= u <= 0.55 and -0.66 <= v <= -0.04
    notch = u >= 0.3 and abs(v + 0.34) <= (u - 0.3) * 1.2
    return pole or (cloth and not notch)


def challenge_three_patients(u, v):
    """Three patients side by side, a head over the shoulders of each."""
    for x in (-0.5, 0.0, 0.5):
        if (u - x) ** 2 + (v + 0.22) ** 2 <= 0.14 ** 2:
            return True
        if 0.05 <= v <= 0.5 and (u - x) ** 2 + (v - 0.42) ** 2 <= 0.22 ** 2:
            return True
    return False


def challenge_runner(u, v):
    """A runner in full stride, leaning forward (never still)."""
    limbs = [(0.12, -0.28, -0.05, 0.12), (0.08, -0.2, 0.4, -0.02), (0.08, -0.2, -0.22, -0.08),
             (-0.22, -0.08, -0.4, -0.28), (-0.05, 0.12, 0.3, 0.35), (0.3, 0.35, 0.22, 0.68),
             (-0.05, 0.12, -0.3, 0.38), (-0.3, 0.38, -0.6, 0.32)]
    if (u - 0.2) ** 2 + (v + 0.5) ** 2 <= 0.15 ** 2:
        return True
    return any(challenge_segment(u, v, ax, ay, bx, by, 0.075) for (ax, ay, bx, by) in limbs)


# Episode 4's challenge icons, by number: no product wasted (a bin struck
# through), steps in a row (a chain of three rings), the heroine there first
# (a flag), checkouts of three only (three patients in a row), never
# standing still (a runner).
PHYSIO2_CHALLENGES.extend([((255, 20, 120, 120), challenge_no_waste), ((255, 150, 70, 200), challenge_chain),
                           ((255, 30, 60, 160), challenge_flag), ((255, 190, 110, 20), challenge_three_patients),
                           ((255, 200, 40, 130), challenge_runner)])


# The story challenge icons of episodes 3 and 4, by story
# day: an empty tray (its rims up, nothing on it), an hourglass (each
# patient done in time), one footprint over a short line (few metres
# walked), a snowflake (ice packs), a roll of bandage, a clock (quick at
# the desk).
def challenge_empty_tray(u, v):
    """An empty tray: a bar across with its two rims raised at the ends."""
    return (abs(u) <= 0.72 and 0.2 <= v <= 0.36) or (0.56 <= abs(u) <= 0.72 and -0.05 <= v <= 0.36)


def challenge_hourglass(u, v):
    """An hourglass: two triangles point to point between a top and a
    bottom bar."""
    if abs(v) > 0.7:
        return False
    if abs(v) >= 0.58:
        return abs(u) <= 0.55
    return abs(u) <= 0.45 * abs(v) / 0.58 + 0.06


def challenge_short_walk(u, v):
    """One footprint over a short line across (a walk cut short)."""
    if (u / 0.24) ** 2 + ((v + 0.05) / 0.36) ** 2 <= 1 or u ** 2 + (v + 0.56) ** 2 <= 0.13 ** 2:
        return True
    return abs(u) <= 0.45 and 0.46 <= v <= 0.6


def challenge_snowflake(u, v):
    """A snowflake: three strokes crossing at the middle (ice packs)."""
    import math
    for degrees in (0, 60, 120):
        a = math.radians(degrees)
        along, across = u * math.cos(a) + v * math.sin(a), -u * math.sin(a) + v * math.cos(a)
        if abs(along) <= 0.62 and abs(across) <= 0.07:
            return True
    return False


def challenge_bandage_roll(u, v):
    """A roll of bandage seen from its end, its loose end running off to
    the right (bandages)."""
    r2 = (u + 0.15) ** 2 + v ** 2
    return 0.17 ** 2 <= r2 <= 0.45 ** 2 or (-0.15 <= u <= 0.72 and 0.3 <= v <= 0.45)


PHYSIO_STORY_CHALLENGES.update({1: ((255, 120, 90, 200), challenge_clock),
                                2: ((255, 60, 150, 220), challenge_snowflake),
                                3: ((255, 170, 90, 30), challenge_hourglass),
                                4: ((255, 170, 90, 30), challenge_hourglass),
                                6: (CHALLENGE_TRAY, challenge_empty_tray),
                                8: ((255, 120, 90, 200), challenge_clock),
                                10: ((255, 60, 130, 90), challenge_short_walk)})
PHYSIO2_STORY_CHALLENGES.update({1: ((255, 60, 130, 90), challenge_short_walk),
                                 2: ((255, 90, 140, 90), challenge_bandage_roll),
                                 3: ((255, 60, 130, 90), challenge_short_walk),
                                 4: ((255, 170, 90, 30), challenge_hourglass),
                                 5: ((255, 120, 90, 200), challenge_clock),
                                 6: ((255, 120, 90, 200), challenge_clock),
                                 7: ((255, 170, 90, 30), challenge_hourglass),
                                 8: ((255, 170, 90, 30), challenge_hourglass),
                                 9: (CHALLENGE_TRAY, challenge_empty_tray),
                                 10: ((255, 60, 130, 90), challenge_short_walk)})


def challenge_cast(u, v):
    """An arm in a cast lying across, its hand out at the right (patients
    sent to the plaster table)."""
    return (-0.75 <= u <= 0.35 and abs(v) <= 0.26) or (u - 0.55) ** 2 + v ** 2 <= 0.22 ** 2


# Episode 5's challenges in the emergency department, by number: the
# patients sent to the plaster table.
EMERGENCY_CHALLENGES = [((255, 40, 110, 200), challenge_cast)]


# Episode 5's story challenges in the department, by story day.
EMERGENCY_STORY_CHALLENGES = {}


# Episode 5's story days 1 to 6: every step begun while the patient's
# balloon is green (a heart on green), quick bonuses (a clock), no patient
# leaving with few hearts (a heart on purple), steps in a row (a chain),
# quick hearts (a heart on amber), the hearts every patient keeps (three
# patients).
EMERGENCY_STORY_CHALLENGES.update({1: ((255, 60, 170, 80), challenge_heart), 2: (CHALLENGE_QUICK, challenge_clock),
                                   3: ((255, 150, 60, 170), challenge_heart), 4: ((255, 30, 140, 140), challenge_chain),
                                   5: ((255, 220, 130, 20), challenge_heart),
                                   6: ((255, 200, 60, 90), challenge_three_patients)})


# Episode 6's challenge icons in the emergency department, by number: a
# splint and a gauze pad side by side on a tray (both handed over); three
# stations, the last one left empty (one kept free); an hourglass (the next
# treatment done soon); a pause sign (a calm pace); a rolled bandage, its
# end hanging down (the burns' dressings).
def challenge_splint_and_gauze(u, v):
    """A splint standing up and a gauze pad with its fold lines, on a tray."""
    tray = abs(u) <= 0.75 and 0.38 <= v <= 0.52
    splint = -0.58 <= u <= -0.18 and -0.6 <= v <= 0.3
    pad = 0.0 <= u <= 0.6 and -0.25 <= v <= 0.3 and not (abs(u - 0.3) <= 0.03 or abs(v - 0.02) <= 0.03)
    return tray or splint or pad


def challenge_one_station_free(u, v):
    """Three stations in a row, two of them taken (filled), the last empty
    (only its outline)."""
    if not abs(v) <= 0.26:
        return False
    for x, filled in ((-0.55, True), (0.0, True), (0.55, False)):
        if abs(u - x) <= 0.22:
            return filled or abs(u - x) >= 0.14 or abs(v) >= 0.18
    return False


def challenge_pause(u, v):
    """Two upright bars side by side (take it slowly)."""
    return abs(v) <= 0.55 and 0.12 <= abs(u) <= 0.38


EMERGENCY2_CHALLENGES.extend([((255, 200, 90, 40), challenge_splint_and_gauze),
                              ((255, 110, 60, 170), challenge_one_station_free),
                              ((255, 30, 140, 170), challenge_hourglass), ((255, 130, 150, 30), challenge_pause),
                              ((255, 210, 70, 140), challenge_bandage_roll)])


def challenge_door(u, v):
    """An open door in its frame, an arrow turning back from it (nobody
    turned away at the door)."""
    frame = -0.6 <= u <= 0.1 and -0.75 <= v <= 0.75 and not (-0.45 <= u <= -0.05 and -0.6 <= v)
    knob = (u + 0.15) ** 2 + v ** 2 <= 0.08 ** 2
    arrow = (challenge_segment(u, v, 0.75, 0.0, 0.3, 0.0, 0.08) or challenge_segment(u, v, 0.3, 0.0, 0.48, -0.2, 0.08)
             or challenge_segment(u, v, 0.3, 0.0, 0.48, 0.2, 0.08))
    return frame or knob or arrow


# Episode 5's story days 7 to 10, their story challenge icons by story day:
# never two of a kind in a row (two patients), nobody turned back at the
# door (a door), nobody checked out with few hearts (a heart), quick steps
# (a clock).
EMERGENCY_STORY_CHALLENGES.update({7: ((255, 200, 90, 30), challenge_two_patients),
                                   8: ((255, 70, 120, 60), challenge_door),
                                   9: ((255, 170, 50, 120), challenge_heart), 10: (CHALLENGE_QUICK, challenge_clock)})


# Episode 5's challenge days 5 to 14: the dispensers refilled, never
# emptied, what is fetched used fresh, never two alike in a row.
def challenge_refill(u, v):
    """An open box with an arrow pointing down into it."""
    box = (abs(u) <= 0.6 and 0.1 <= v <= 0.65) and not (abs(u) <= 0.45 and 0.1 <= v <= 0.5)
    shaft = abs(u) <= 0.11 and -0.7 <= v <= 0.05
    head = 0.0 <= v + 0.05 <= 0.3 and abs(u) <= 0.3 - (v + 0.05)
    return box or shaft or head


def challenge_stock(u, v):
    """Three boxes stacked up, two below and one on them."""
    def box(cx, cy):
        return abs(u - cx) <= 0.27 and abs(v - cy) <= 0.22
    return box(-0.3, 0.35) or box(0.3, 0.35) or box(0.0, -0.15)


def challenge_alternate(u, v):
    """A square and a round one side by side: never two alike."""
    return (abs(u + 0.38) <= 0.24 and abs(v) <= 0.24) or (u - 0.38) ** 2 + v ** 2 <= 0.27 ** 2


EMERGENCY_CHALLENGES.extend([((255, 20, 150, 140), challenge_refill), ((255, 210, 120, 30), challenge_stock),
                             ((255, 120, 60, 180), challenge_hourglass), ((255, 230, 90, 150), challenge_alternate)])


# Episode 6's story challenges of its days 6 to 9, by story day: the
# minigames' hearts (a heart on purple), the stethoscope's (a heart on
# teal).
EMERGENCY2_STORY_CHALLENGES.update({6: ((255, 140, 60, 190), challenge_heart),
                                    7: ((255, 30, 140, 140), challenge_heart)})


# Episode 6's story day 8: the minigames' hearts again, on blue.
EMERGENCY2_STORY_CHALLENGES.update({8: ((255, 50, 110, 210), challenge_heart)})


def challenge_alert(size=64):
    """A yellow triangle with a dark exclamation mark."""
    c = (size - 1) / 2

    def at(x, y):
        if y < 4 or y > size - 5 or abs(x - c) > (y - 4) * 0.58:
            return None
        if abs(x - c) <= 3 and (18 <= y <= 42 or 48 <= y <= 54):
            return CHALLENGE_ALERT_MARK
        return CHALLENGE_ALERT
    return png(size, size, shape_rows(size, size, at))


def challenge_glow(size=160):
    """A soft yellow light, strongest in the middle."""
    c = (size - 1) / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            r = ((x - c) ** 2 + (y - c) ** 2) ** 0.5 / c
            a = int(255 * (1 - r)) if r < 1 else 0
            row.append((a, 255, 230, 120) if a else (0, 0, 0, 0))
        rows.append(row)
    return png(size, size, rows)


def challenge_day_picture():
    """What the "unlocked" dialog shows of the first challenge day, 240 x
    200: the challenge bar's button as the shift shows it (the target on
    its blue disc in the track, part filled) and the day's one star."""
    c = art.Canvas(240, 200)
    cx, cy = 104, 96
    start, sweep = -math.pi / 2 - math.radians(CHALLENGE_ARC) / 2, math.radians(CHALLENGE_ARC)

    def track(inner, outer, share):
        def inside(x, y, g):
            d = math.hypot(x - cx, y - cy)
            along = ((math.atan2(y - cy, x - cx) - start) % (2 * math.pi)) / sweep
            return inner - g <= d <= outer + g and along <= share
        return inside
    c.fill(track(64, 88, 1.0), CHALLENGE_TRACK, art.INK, 2)
    c.fill(track(68, 84, 0.55), CHALLENGE_FILL)
    c.fill(art_screens.disc(cx, cy, 58), CHALLENGE_CIRCLE, art.INK, 2.5)
    for r, colour in ((36, CHALLENGE_TARGET), (28, CHALLENGE_WHITE), (20, CHALLENGE_TARGET), (12, CHALLENGE_WHITE),
                      (5, CHALLENGE_TARGET)):
        c.fill(art_screens.disc(cx, cy, r), colour)
    c.fill(art_screens.star_shape(192, 150, 36, 15), art_screens.GOLD, art.INK, 2.5)
    return c


def challenge_bar_files():
    """The challenge bar's images and mask, by their paths in the data
    folder."""
    outer = rounded_rect(760, 110, CHALLENGE_DRAWER_EDGE, 30)
    inner = rounded_rect(752, 102, CHALLENGE_DRAWER, 26)
    drawer = [[inner[y - 4][x - 4] if 4 <= y < 106 and 4 <= x < 756 and inner[y - 4][x - 4][0] else outer[y][x]
               for x in range(760)] for y in range(110)]
    return {
        'images/challenge_circle.png': challenge_circle(),
        'images/challenge_gutter.png': challenge_ring(CHALLENGE_TRACK, 76, 98),
        'images/challenge_fill.png': challenge_ring(CHALLENGE_FILL, 79, 95),
        'images/challenge_fill_red.png': challenge_ring(CHALLENGE_FILL_RED, 79, 95),
        'images/challenge_fill_mask.png': challenge_mask(),
        'images/challenge_bracket.png': solid_png(6, 24, CHALLENGE_DIVIDER),
        'images/challenge_bracket_full.png': solid_png(6, 24, CHALLENGE_DIVIDER_FULL),
        'images/challenge_drawer.png': png(760, 110, drawer),
        'images/challenge_alert.png': challenge_alert(),
        'images/challenge_alert_glow.png': challenge_glow(),
        'images/challenge_checkmark.png': challenge_icon(CHALLENGE_DONE, challenge_tick),
        'images/challenge_day.png': canvas_png(challenge_day_picture()),
        'images/challenge_lost.png': challenge_icon(
            CHALLENGE_LOST, lambda u, v: abs(u) < 0.55 and abs(v) < 0.55 and (abs(u - v) < 0.16 or abs(u + v) < 0.16)),
        'images/clinic_challenge_icon1.png': challenge_icon(CHALLENGE_CROSS, challenge_star),
        'images/clinic_challenge_icon2.png': challenge_icon(CHALLENGE_PATIENTS, challenge_two_patients),
        'images/clinic_challenge_icon3.png': challenge_icon(CHALLENGE_TRAY, challenge_broken_tray),
        'images/clinic_challenge_icon4.png': challenge_icon(CHALLENGE_TIRED, challenge_sweat_drop),
        'images/clinic_challenge_icon5.png': challenge_icon(CHALLENGE_TEDDY, challenge_teddy),
        'images/clinic_story_challenge_icon4.png': challenge_icon(CHALLENGE_MOUSE, challenge_mouse),
        # The goals of the clinic's seventh and ninth story days.
        'images/clinic_story_challenge_icon7.png': challenge_icon(CHALLENGE_QUICK, challenge_clock),
        'images/clinic_story_challenge_icon9.png': challenge_icon(CHALLENGE_NEW_FACES, challenge_two_patients),
    }


def challenge_bar_resources():
    """The resource list's lines of the challenge bar."""
    lines = ['    -- The challenge bar (script/game_scene.lua): its button, track, fills and their mask,',
             '    -- dividers, drawer, alert, the icons of the outcome and the clinic\'s challenge icons.']
    for name in ('gutter', 'fill', 'fill_red', 'bracket', 'bracket_full', 'drawer', 'checkmark', 'lost'):
        lines.append('    ["images/challenge_%s.png"] = { class = "Image", id = "challenge_%s", sections = "game" },'
                     % (name, name))
    lines += ['    ["images/challenge_circle.png"] = { class = "Image", id = "challenge_circle", cols = 4, rows = 1,',
              '                                        sections = "game" },',
              '    ["images/challenge_alert.png"] = { class = "Image", id = "alert", sections = "game" },',
              '    ["images/challenge_alert_glow.png"] = { class = "Image", id = "alert_glow", sections = "game" },',
              '    challengeFillMask = { class = "Mask", id = "challenge_fill_mask",',
              '                          alphaMask = "images/challenge_fill_mask.png", sections = "game" },',
              '    -- The first challenge day as the "unlocked" dialog tells of it (script/rooms/clinic.lua).',
              '    ["images/challenge_day.png"] = { class = "Image", id = "challenge_day", sections = "clinic" },',
              '    ["images/clinic_challenge_icon1.png"] = { class = "Image", id = "challenge-icon1",',
              '                                              sections = "clinic_icons" },',
              '    ["images/clinic_challenge_icon2.png"] = { class = "Image", id = "challenge-icon2",',
              '                                              sections = "clinic_icons" },',
              '    ["images/clinic_challenge_icon3.png"] = { class = "Image", id = "challenge-icon3",',
              '                                              sections = "clinic_icons" },',
              '    ["images/clinic_challenge_icon4.png"] = { class = "Image", id = "challenge-icon4",',
              '                                              sections = "clinic_icons" },',
              '    ["images/clinic_challenge_icon5.png"] = { class = "Image", id = "challenge-icon5",',
              '                                              sections = "clinic_icons" },',
              '    ["images/clinic_story_challenge_icon4.png"] = { class = "Image", id = "story-challenge-icon4",',
              '                                                    sections = "clinic_icons" },']
    for number in (7, 9):
        lines += ['    ["images/clinic_story_challenge_icon%d.png"] = { class = "Image", id = "story-challenge-icon%d",'
                  % (number, number),
                  '                                                    sections = "clinic_icons" },']
    return '\n'.join(lines) + '\n'


# Episode 6's story days 1 to 5 in the emergency department: the icons of
# their story challenges, by story day: a splint and a gauze pad side by
# side (never the same dressing twice in a row), a heart on green (quick
# hearts), a stretcher on red (patients sent to the stretcher), a folded
# gauze pad on blue (gauze pads fetched), a clock on orange (treatments
# within a minute); episode 6's own kind of patient, a sprained ankle on a
# crutch.
def challenge_two_dressings(u, v):
    """A splint standing at the left, a square gauze pad at the right."""
    return (-0.62 <= u <= -0.3 and abs(v) <= 0.6) or (0.05 <= u <= 0.65 and abs(v) <= 0.3)


def challenge_stretcher(u, v):
    """A stretcher from the side: its mattress and pillow on two legs with
    wheels (patients sent to the stretcher)."""
    return ((-0.7 <= u <= 0.7 and -0.15 <= v <= 0.1) or (-0.7 <= u <= -0.35 and -0.35 <= v <= -0.15) or
            (abs(abs(u) - 0.5) <= 0.07 and 0.1 <= v <= 0.4) or (abs(u) - 0.5) ** 2 + (v - 0.5) ** 2 <= 0.12 ** 2)


def challenge_gauze_pad(u, v):
    """A square gauze pad folded in four (gauze pads fetched)."""
    return abs(u) <= 0.5 and abs(v) <= 0.5 and abs(u) >= 0.05 and abs(v) >= 0.05


EMERGENCY2_STORY_CHALLENGES[1] = ((255, 110, 190, 150), challenge_two_dressings)
EMERGENCY2_STORY_CHALLENGES[2] = ((255, 60, 170, 80), challenge_heart)
EMERGENCY2_STORY_CHALLENGES[3] = ((255, 200, 60, 60), challenge_stretcher)
EMERGENCY2_STORY_CHALLENGES[4] = ((255, 90, 140, 200), challenge_gauze_pad)
EMERGENCY2_STORY_CHALLENGES[5] = ((255, 210, 100, 30), challenge_clock)


# Episode 6's story day 9: the hearts of its six minigames (a heart on
# rose).
EMERGENCY2_STORY_CHALLENGES[9] = ((255, 200, 60, 130), challenge_heart)


# The ward's challenge icons of episode 2's challenge days (section
# "ward_icons", script/challenges.lua): a smile (entertain the waiting
# patients), a pill (fetch pills) and a stopwatch (treatments within a
# minute).
WARD_CHALLENGE_SMILE, WARD_CHALLENGE_PILL = (255, 215, 80, 160), (255, 50, 150, 90)
WARD_CHALLENGE_WATCH = (255, 210, 100, 30)


def ward_challenge_smile(u, v):
    """A smiling face: its ring, two eyes and a smile."""
    r2 = u * u + v * v
    if 0.5 <= r2 <= 0.64:
        return True
    if any((u - x) ** 2 + (v + 0.22) ** 2 <= 0.1 ** 2 for x in (-0.25, 0.25)):
        return True
    return v > 0.05 and 0.16 <= u * u + (v + 0.05) ** 2 <= 0.25


def ward_challenge_pill(u, v):
    """A capsule lying aslant: two round ends joined by a band."""
    a, b = (u + v) / 1.4142, (v - u) / 1.4142
    return abs(b) <= 0.24 and (abs(a) <= 0.42 or (abs(a) - 0.42) ** 2 + b * b <= 0.24 ** 2)


def ward_challenge_watch(u, v):
    """A stopwatch: its ring, the button on top and a hand at twelve."""
    r2 = u * u + (v - 0.1) ** 2
    if 0.36 <= r2 <= 0.5:
        return True
    if abs(u) <= 0.12 and -0.78 <= v <= -0.6:
        return True
    return abs(u) <= 0.06 and -0.35 <= v <= 0.1


def ward_challenge_icon_files():
    """The ward's challenge icons, by their paths in the data folder."""
    marks = [(WARD_CHALLENGE_SMILE, ward_challenge_smile), (WARD_CHALLENGE_PILL, ward_challenge_pill),
             (WARD_CHALLENGE_WATCH, ward_challenge_watch)]
    return {'images/ward_challenge_icon%d.png' % (n + 1): challenge_icon(colour, mark)
            for n, (colour, mark) in enumerate(marks)}


def ward_challenge_icon_resources():
    """The resource list's lines of the ward's challenge icons."""
    lines = ['    -- The ward\'s challenge icons (episode 2\'s challenge days).']
    for n in range(1, 4):
        lines += ['    ["images/ward_challenge_icon%d.png"] = { class = "Image", id = "challenge-icon%d",' % (n, n),
                  '                                            sections = "ward_icons" },']
    return '\n'.join(lines) + '\n'


# The ward's last challenge days of episode 2 and the challenges of its
# story days (section "ward_icons", script/challenges.lua): two hearts side
# by side on gold (the golden pairs checked out), four heads in a row (every
# kind of patient checked out with her hearts), two patients (always a new
# patient) and a heart crossed out on gold (no golden heart).
WARD_CHALLENGE_GOLD, WARD_CHALLENGE_KINDS = (255, 215, 165, 20), (255, 40, 120, 190)


def ward_challenge_two_hearts(u, v):
    """Two hearts side by side, their points down."""
    return any(challenge_heart((u - x) / 0.5, (v + 0.05) / 0.5) for x in (-0.4, 0.4))


def ward_challenge_four_heads(u, v):
    """Four heads in a row over their shoulders (the kinds of patient)."""
    for x in (-0.54, -0.18, 0.18, 0.54):
        if (u - x) ** 2 + (v + 0.15) ** 2 <= 0.13 ** 2:
            return True
        if 0.05 <= v <= 0.4 and (u - x) ** 2 + (v - 0.32) ** 2 <= 0.17 ** 2:
            return True
    return False


def ward_challenge_no_gold(u, v):
    """A heart crossed out (no golden heart)."""
    if abs(u - v) <= 0.1 and abs(u) <= 0.72:
        return True
    return challenge_heart(u / 0.8, v / 0.8) and abs(u - v) > 0.22


def ward_late_challenge_icons():
    """The icons by their paths in the data folder, each with its id."""
    return {'images/ward_challenge_icon4.png': ('challenge-icon4',
                                                challenge_icon(WARD_CHALLENGE_GOLD, ward_challenge_two_hearts)),
            'images/ward_challenge_icon5.png': ('challenge-icon5',
                                                challenge_icon(WARD_CHALLENGE_KINDS, ward_challenge_four_heads)),
            'images/ward_story_challenge_icon5.png': ('story-challenge-icon5',
                                                      challenge_icon(WARD_CHALLENGE_GOLD, ward_challenge_no_gold)),
            'images/ward_story_challenge_icon3.png': ('story-challenge-icon3',
                                                      challenge_icon(CHALLENGE_NEW_FACES, challenge_two_patients))}


# The story challenge icon of the game's last day (script/levels/
# ward_finale.lua, story day 10 of episode 6, in the ward's icon section
# under a name of its own, which the level's sprite "finale_challenge_icon"
# shows): three patients in a row on gold (checkouts of three only).
def finale_challenge_icon_files():
    """The icon's file."""
    return {'images/ward_finale_challenge_icon.png': challenge_icon(WARD_CHALLENGE_GOLD, challenge_three_patients)}


def finale_challenge_icon_resources():
    """The resource list's line of the icon."""
    return ('    -- The story challenge icon of the game\'s last day.\n'
            '    ["images/ward_finale_challenge_icon.png"] = { class = "Image", id = "finale-challenge-icon", '
            'sections = "ward_icons" },\n')


def ward_late_challenge_icon_files():
    """The icons' files, and the examination table's."""
    files = {path: picture for path, (_, picture) in ward_late_challenge_icons().items()}
    files['images/ward_icon_exam.png'] = ward_exam_icon()
    return files


def ward_late_challenge_icon_resources():
    """The resource list's lines of the icons."""
    lines = ['    -- The ward\'s icons of episode 2\'s last challenge days and its story days\' challenges.']
    for path, (ident, _) in sorted(ward_late_challenge_icons().items()):
        lines += ['    ["%s"] = { class = "Image", id = "%s", sections = "ward_icons" },' % (path, ident)]
    lines += ['    -- The examination table\'s icon in a waiting patient\'s balloon.',
              '    ["images/ward_icon_exam.png"] = { class = "Image", id = "exam", sections = "ward_icons" },']
    return '\n'.join(lines) + '\n'


# Episodes 1 and 2's other story days' challenge icons (script/challenges.lua),
# by story day: in the clinic (section "clinic_icons") two stars (two stars
# to earn), a heart on green (quick hearts), a heart on red (the hearts
# every patient keeps) and a clock (quick bonuses); in the ward (section
# "ward_icons") a star (the first star), a clock (quick bonuses), a bone
# (patients sent to the x-ray), a pill (pills with water), a stopwatch
# (treatments within a minute) and footprints (the metres walked). The ward's story day 3 keeps its icon (two
# patients), which also serves episode 1's visit to the ward.
STORY_QUICK_HEART, STORY_KEEP_HEARTS = (255, 60, 170, 80), (255, 210, 60, 90)


def challenge_two_stars(u, v):
    """Two stars side by side."""
    return any(challenge_star((u - x) / 0.55, v / 0.55) for x in (-0.4, 0.4))


def ward_challenge_bone(u, v):
    """A bone lying aslant: a shaft with two round knobs at each end."""
    a, b = (u + v) / 1.4142, (v - u) / 1.4142
    if abs(b) <= 0.12 and abs(a) <= 0.5:
        return True
    return any((a - x) ** 2 + (b - y) ** 2 <= 0.15 ** 2 for x in (-0.55, 0.55) for y in (-0.13, 0.13))


CLINIC_STORY_CHALLENGES = {1: (CHALLENGE_CROSS, challenge_two_stars), 2: (STORY_QUICK_HEART, challenge_heart),
                           5: (STORY_KEEP_HEARTS, challenge_heart), 6: (CHALLENGE_QUICK, challenge_clock),
                           8: (STORY_QUICK_HEART, challenge_heart), 10: (STORY_QUICK_HEART, challenge_heart)}
WARD_STORY_CHALLENGES = {1: (CHALLENGE_CROSS, challenge_star), 2: (CHALLENGE_QUICK, challenge_clock),
                         4: (CHALLENGE_TIRED, ward_challenge_bone), 6: (WARD_CHALLENGE_PILL, ward_challenge_pill),
                         7: (WARD_CHALLENGE_WATCH, ward_challenge_watch),
                         8: ((255, 40, 110, 200), challenge_footprints), 9: (CHALLENGE_QUICK, challenge_clock),
                         10: (WARD_CHALLENGE_WATCH, ward_challenge_watch)}


# The ward's story day 9 (the entertainer cheering up patients where the
# heroine works): a smile beside a nurse's cross, on the smile's yellow.
def ward_challenge_smile_at_work(u, v):
    """A small smiling face at the left and a cross at the right."""
    if ward_challenge_smile((u + 0.32) / 0.58, v / 0.58):
        return True
    a, b = u - 0.5, v
    return (abs(a) <= 0.1 and abs(b) <= 0.32) or (abs(b) <= 0.1 and abs(a) <= 0.32)


WARD_STORY_CHALLENGES[9] = (WARD_CHALLENGE_SMILE, ward_challenge_smile_at_work)


def early_story_challenge_icon_files():
    """The icons, by their paths in the data folder."""
    files = {}
    for room, icons in (('clinic', CLINIC_STORY_CHALLENGES), ('ward', WARD_STORY_CHALLENGES)):
        for number, (background, mark) in icons.items():
            files['images/%s_story_challenge_icon%d.png' % (room, number)] = challenge_icon(background, mark)
    return files


def early_story_challenge_icon_resources():
    """The resource list's lines of the icons."""
    lines = ['    -- The story challenges\' icons of episodes 1 and 2\'s other story days.']
    for room, icons in (('clinic', CLINIC_STORY_CHALLENGES), ('ward', WARD_STORY_CHALLENGES)):
        for number in sorted(icons):
            lines.append('    ["images/%s_story_challenge_icon%d.png"] = { class = "Image", id = "story-challenge-icon%d", '
                         'sections = "%s_icons" },' % (room, number, number, room))
    return '\n'.join(lines) + '\n'
