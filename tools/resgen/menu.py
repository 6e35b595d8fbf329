"""The game's menu and its pages: the side panel and buttons, the profiles'
rows, the pictures of how to play and the portraits of who is who."""

import math

import art
import ward_art

from .clinic import CLINIC_PATIENTS
from .minigames import RASH_PATCHES, resident
from .pictures import (HEART_CORE, HEART_RIM, close_disc, frames_side_by_side, heart_rows, paste, png, rimmed_star,
                       rounded_rect, scaled_drawing, shade, shape_rows, solid_png)
from .results import coin_rows
from .shop import shop_bed_rows
from .ward import WARD_DI_MOODS, WARD_ENTERTAINER, WARD_EVE, WARD_HAIR, WARD_PATIENTS


# The game's menu (game/dialogs/menu_dialog.*): the side panel with a darker
# right edge, the strip that continues it to the left, the close button (a
# red disc with a white cross) and the wide button of its column (normal,
# highlight, pressed and disabled frames each).
MENU_PAPER = (255, 242, 232, 205)
MENU_EDGE = (255, 150, 120, 80)
MENU_PANEL = 623
MENU_HEIGHT = 768
WIDE_BUTTON = (255, 80, 150, 170)
CLOSE_BUTTON = (255, 200, 60, 60)


def button_states(colour):
    """A button's colours: normal, highlight, pressed and disabled."""
    return [colour, shade(colour, 1.2), shade(colour, 0.7), (255, 120, 120, 120)]


def menu_files():
    """The menu's images, by their paths in the data folder."""
    side = [[MENU_EDGE if x >= MENU_PANEL - 6 else MENU_PAPER for x in range(MENU_PANEL)]
            for _ in range(MENU_HEIGHT)]
    return {
        'images/menu_side.png': png(MENU_PANEL, MENU_HEIGHT, side),
        'images/menu_strip.png': solid_png(16, MENU_HEIGHT, MENU_PAPER),
        'images/menu_close.png': frames_side_by_side(56, 56, [close_disc(56, c) for c in button_states(CLOSE_BUTTON)]),
        'images/button_wide.png': frames_side_by_side(
            360, 64, [rounded_rect(360, 64, c, 16) for c in button_states(WIDE_BUTTON)]),
    }


def menu_resources():
    """The resource list's lines of the menu."""
    return '\n'.join([
        '    -- The game\'s menu (game/dialogs/menu_dialog.*) and the wide button of its column.',
        '    ["images/menu_side.png"] = { class = "Image", id = "background_side", sections = "menu" },',
        '    ["images/menu_strip.png"] = { class = "Image", id = "background_strip", sections = "menu" },',
        '    ["images/menu_close.png"] = { class = "Image", id = "button_menu-close", cols = 4, rows = 1, '
        'sections = "menu" },',
        '    ["images/button_wide.png"] = { class = "Image", id = "button_wide", cols = 4, rows = 1, '
        'sections = "default" },',
    ]) + '\n'


# The profile dialogs (script/profiles.lua): the difficulty switches' box
# (empty in its first four frames, ticked in the next four), the gold
# border around the current player's row, and the floating notes, a
# quaver whose colour turns through four frames.
PROFILE_BOX = 40
PROFILE_INK = (255, 25, 30, 46)
PROFILE_TICK = (255, 40, 150, 70)
ROW_BORDER = (255, 255, 200, 40)
NOTE_SIZE = 40
NOTE_COLOURS = [(255, 200, 60, 90), (255, 220, 110, 40), (255, 60, 140, 200), (255, 120, 80, 190)]


def difficulty_box(ticked, shade_factor):
    """A square box with a dark frame; ticked: a green tick inside."""
    n = PROFILE_BOX
    paper = shade(MENU_PAPER, shade_factor)
    tick = shade(PROFILE_TICK, shade_factor)
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            edge = min(x, y, n - 1 - x, n - 1 - y)
            colour = PROFILE_INK if edge < 3 else paper
            # The tick: a short stroke down to the right, a long one up.
            if ticked and 7 <= x <= 33 and (abs(y - (x + 12)) <= 3 and x <= 17 or
                                             abs(y - (46 - x * 0.8)) <= 3 and x >= 15):
                colour = tick
            row.append(colour)
        rows.append(row)
    return rows


def row_border(width, height, thickness):
    """A hollow rectangle: the border of the current player's row."""
    def at(x, y):
        edge = min(x, y, width - 1 - x, height - 1 - y)
        return ROW_BORDER if edge < thickness else None
    return shape_rows(width, height, at)


def note(colour):
    """A quaver: an oval head, a stem and a flag."""
    n = NOTE_SIZE
    def at(x, y):
        head = ((x - 14) / 9.0) ** 2 + ((y - 31) / 6.5) ** 2 <= 1
        stem = 21 <= x <= 24 and 6 <= y <= 31
        flag = 24 <= x <= 34 and 6 <= y and y - 6 <= (x - 24) * 0.9 + 3 and y - 6 >= (x - 24) * 0.9 - 3
        return colour if head or stem or flag else None
    return shape_rows(n, n, at)


def profile_files():
    """The profile dialogs' images, by their paths in the data folder."""
    factors = [1.0, 1.1, 0.85, 0.7]
    boxes = [difficulty_box(False, f) for f in factors] + [difficulty_box(True, f) for f in factors]
    return {
        'images/profile_difficulty.png': frames_side_by_side(PROFILE_BOX, PROFILE_BOX, boxes),
        'images/profile_border.png': png(376, 80, row_border(376, 80, 5)),
        'images/profile_note.png': frames_side_by_side(NOTE_SIZE, NOTE_SIZE, [note(c) for c in NOTE_COLOURS]),
    }


def profile_resources():
    """The resource list's lines of the profile dialogs."""
    return '\n'.join([
        '    -- The profile dialogs (script/profiles.lua): the difficulty box, the current row\'s border, a note.',
        '    ["images/profile_difficulty.png"] = { class = "Image", id = "difficulty", cols = 8, rows = 1, '
        'sections = "profiles" },',
        '    ["images/profile_border.png"] = { class = "Image", id = "row_border", sections = "profiles" },',
        '    ["images/profile_note.png"] = { class = "Image", id = "note", cols = 4, rows = 1, '
        'sections = "profiles" },',
    ]) + '\n'


# The menu's pages (script/menu_pages.lua). How to play: a picture for each
# of its fourteen items (section "help", ids "1" to "14"), a light card with
# the ink border of the game's drawings and the things of a shift on it, drawn
# as the shift draws them; an orange arrow points from what is clicked to
# where it goes. Who is who: the portrait of each character, from the waist
# up on a light card, in the clothes she wears in the shift.
HELP_WIDTH, HELP_HEIGHT = 400, 220
HELP_CARD = (255, 242, 232, 205)
HELP_ARROW = (255, 240, 140, 30)
PORTRAIT_WIDTH, PORTRAIT_HEIGHT = 160, 140
PORTRAIT_CARD = (255, 225, 235, 240)


def help_arrow(c, x0, y0, x1, y1):
    """A fat orange arrow from (x0, y0) to (x1, y1) with the ink outline."""
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    bx, by = x1 - ux * 22, y1 - uy * 22
    c.fill(art.stroke(x0, y0, bx, by, 12), HELP_ARROW, art.INK, 2)
    c.fill(art.polygon([(x1, y1), (bx - uy * 18, by + ux * 18), (bx + uy * 18, by - ux * 18)]), HELP_ARROW, art.INK, 2)


def patient_drawing(kind):
    return lambda c: art.patient(c, CLINIC_PATIENTS[kind], kind)


def nurse_drawing(pose):
    return lambda c: art.nurse(c, pose)


def rows_drawing(rows):
    return lambda c: paste(c.rows, rows, int(c.ox), int(c.oy))


# Each item: its parts, (drawing, width, height, scale, x, y) in the card's
# pixels, and its arrows; drawn over the card in order.
HELP_ITEMS = [
    # 1: patients arrive and wait on the chairs.
    ([(art.chair, 120, 120, 0.8, 40, 110), (art.chair, 120, 120, 0.8, 150, 110),
      (patient_drawing('cold'), 80, 160, 0.9, 60, 50), (patient_drawing('sprain'), 80, 160, 0.9, 250, 50)], []),
    # 2: a patient sent to a station.
    ([(patient_drawing('fall'), 80, 160, 1.0, 30, 40), (art.couch, 240, 120, 0.9, 180, 100)], [(110, 110, 200, 110)]),
    # 3: the heroine treats her at the station.
    ([(art.couch, 240, 120, 0.9, 40, 100), (patient_drawing('stiff'), 80, 160, 0.8, 110, 40),
      (nurse_drawing('work'), 80, 180, 0.95, 270, 30)], []),
    # 4: the balloon over a patient shows what she needs.
    ([(patient_drawing('weak'), 80, 160, 1.0, 160, 50),
      (rows_drawing(art.icon(80, lambda c: art.drop(c, 50, 68, 30), 100, 100).rows), 80, 80, 1.0, 250, 10)], []),
    # 5: products from the dispensers on the heroine's tray.
    ([(art.water_cooler, 112, 128, 1.0, 30, 70), (art.pill_dispenser, 112, 128, 1.0, 150, 70),
      (nurse_drawing('tray'), 80, 180, 0.95, 300, 30)], [(240, 60, 300, 90)]),
    # 6: checked out at the desk.
    ([(art.desk, 240, 150, 0.9, 30, 70), (patient_drawing('cold'), 80, 160, 0.9, 250, 50),
      (nurse_drawing('checkout'), 80, 180, 0.9, 310, 40)], []),
    # 7: hearts show a patient's mood.
    ([(patient_drawing('rash'), 80, 160, 1.0, 160, 50)] +
     [(rows_drawing(heart_rows(32, HEART_CORE, HEART_RIM)), 32, 32, 1.0, 120 + 40 * n, 12) for n in range(4)], []),
    # 8: the score's three stars win the day.
    ([(rows_drawing(rimmed_star(80, (255, 250, 210, 40))), 80, 80, 1.0, 60 + 100 * n, 70) for n in range(3)], []),
    # 9: running about tires the heroine.
    ([(lambda c: (art.nurse(c, 'walk', 'right', 8), art.sweat(c)), 80, 180, 1.0, 160, 30)], [(60, 190, 140, 190)]),
    # 10: the cream game: brush the cream onto the rash.
    ([(lambda c: art.skin_panel(c, 300, 180, art.SKIN), 300, 180, 1.0, 50, 20),
      (lambda c: art.rash_patch(c, RASH_PATCHES['rash1'][2]), 130, 100, 1.0, 70, 60),
      (lambda c: art.checkbox(c, 48, True), 48, 48, 1.0, 290, 40)], [(230, 170, 180, 120)]),
    # 11: gestures at the couch: follow the arrow, draw the circle.
    ([(art.couch, 240, 120, 0.6, 20, 130)], [(30, 60, 170, 60)]),
    # 12: a challenge: the lost teddies, found with the magnifier.
    ([(art.teddy, 80, 80, 1.3, 90, 70), (art.magnifier, 64, 64, 1.6, 220, 50)], []),
    # 13: the shop's better furniture for the money.
    ([(rows_drawing(shop_bed_rows()), 240, 150, 1.0, 30, 40), (rows_drawing(coin_rows(64)), 64, 64, 1.0, 300, 120)], []),
    # 14: each day won opens the next on the map.
    ([(lambda c: art.cross_sign(c, 120), 120, 120, 1.0, 40, 50)] +
     [(rows_drawing(rimmed_star(48, (255, 250, 210, 40))), 48, 48, 1.0, 190 + 60 * n, 86) for n in range(3)],
     [(140, 110, 190, 110)]),
]


def help_picture(parts, arrows):
    c = art.Canvas(HELP_WIDTH, HELP_HEIGHT)
    c.fill(art.rounded(2, 2, HELP_WIDTH - 3, HELP_HEIGHT - 3, 16), HELP_CARD, art.INK, 3)
    for draw, width, height, scale, x, y in parts:
        paste(c.rows, scaled_drawing(draw, width, height, scale), x, y)
    for arrow_ends in arrows:
        help_arrow(c, *arrow_ends)
    return c


def gesture_circle_card():
    """Item 11's card: the couch, the arrow to follow and the circle."""
    c = help_picture(*HELP_ITEMS[10])
    c.fill(lambda x, y, g: abs(math.hypot(x - 290, y - 100) - 60) <= 7 + g, HELP_ARROW, art.INK, 2)
    c.fill(art.polygon([(350, 80), (336, 108), (364, 108)]), HELP_ARROW, art.INK, 2)
    return c


# The characters of "who is who": id, drawing, and the view's origin and
# scale on the portrait.
WHO_IS_WHO = [
    ('ilvara', lambda c: art.nurse(c, 'idle'), 20, 4, 1.5),
    ('ruth', lambda c: resident(c, False), 24, 6, 1.4),
    ('di', lambda c: art.patient(c, WARD_DI_MOODS['di'], None, WARD_HAIR['di']), 16, 0, 1.6),
    ('eve', lambda c: art.patient(c, WARD_EVE, None, WARD_HAIR['eve']), 16, 0, 1.6),
    ('ann', lambda c: art.patient(c, WARD_PATIENTS['ann'], None), 16, 0, 1.6),
    ('bo', lambda c: art.patient(c, WARD_PATIENTS['bo'], None, WARD_HAIR['bo']), 16, 0, 1.6),
    ('joy', lambda c: ward_art.entertainer(c, WARD_ENTERTAINER, ()), 16, 0, 1.6),
]


def portrait(draw, ox, oy, scale):
    c = art.Canvas(PORTRAIT_WIDTH, PORTRAIT_HEIGHT)
    c.fill(art.rounded(2, 2, PORTRAIT_WIDTH - 3, PORTRAIT_HEIGHT - 3, 14), PORTRAIT_CARD, art.INK, 3)
    figure = art.Canvas(PORTRAIT_WIDTH - 12, PORTRAIT_HEIGHT - 12).view(ox - 6, oy - 6, scale)
    draw(figure)
    paste(c.rows, figure.rows, 6, 6)
    return c


# The help page's scroll bar (script/menu_pages.lua): the arrows at the
# ends of its track, a white triangle on a rounded button pointing up or
# down, and its knob, a rounded bar with three grip lines across it (normal,
# highlight, pressed and disabled frames each).
SCROLL_ARROW = 40
SCROLL_KNOB = (40, 72)
SCROLL_GRIP = (255, 235, 245, 245)


def scroll_arrow(colour, up):
    rows = rounded_rect(SCROLL_ARROW, SCROLL_ARROW, colour, 10)
    for y in range(10, SCROLL_ARROW - 12):
        # The tip at row 10 (up) or the last row of the triangle (down).
        depth = y - 10 if up else SCROLL_ARROW - 13 - y
        for x in range(SCROLL_ARROW):
            if abs(x + 0.5 - SCROLL_ARROW / 2) <= depth * 0.75 + 0.5:
                rows[y][x] = SCROLL_GRIP
    return rows


def scroll_knob(colour):
    width, height = SCROLL_KNOB
    rows = rounded_rect(width, height, colour, 12)
    for line in (-10, 0, 10):
        for x in range(10, width - 10):
            for dy in (0, 1):
                rows[height // 2 + line + dy][x] = SCROLL_GRIP
    return rows


def help_scroll_files():
    """The scroll bar's arrows and knob, by their paths in the data folder."""
    colours = button_states(WIDE_BUTTON)
    return {
        'images/help_scroll_up.png': frames_side_by_side(
            SCROLL_ARROW, SCROLL_ARROW, [scroll_arrow(c, True) for c in colours]),
        'images/help_scroll_down.png': frames_side_by_side(
            SCROLL_ARROW, SCROLL_ARROW, [scroll_arrow(c, False) for c in colours]),
        'images/help_scroll_knob.png': frames_side_by_side(*SCROLL_KNOB, [scroll_knob(c) for c in colours]),
    }


def menu_page_files():
    files = help_scroll_files()
    for n, (parts, arrows) in enumerate(HELP_ITEMS, 1):
        card = gesture_circle_card() if n == 11 else help_picture(parts, arrows)
        files['images/help_%d.png' % n] = png(HELP_WIDTH, HELP_HEIGHT, card.rows)
    for name, draw, ox, oy, scale in WHO_IS_WHO:
        files['images/who_%s.png' % name] = png(PORTRAIT_WIDTH, PORTRAIT_HEIGHT, portrait(draw, ox, oy, scale).rows)
    return files


def menu_page_resources():
    lines = ['    -- The menu\'s pages: the pictures of how to play (section "help", one for each item) and the',
             '    -- portraits of who is who; the help page\'s scroll bar: its arrows and its knob.']
    for name in ('up', 'down', 'knob'):
        lines.append('    ["images/help_scroll_%s.png"] = { class = "Image", id = "scroll_%s", cols = 4, rows = 1, '
                     'sections = "help" },' % (name, name))
    for n in range(1, len(HELP_ITEMS) + 1):
        lines.append('    ["images/help_%d.png"] = { class = "Image", id = "%d", sections = "help" },' % (n, n))
    for name, *_ in WHO_IS_WHO:
        lines.append('    ["images/who_%s.png"] = { class = "Image", id = "who_%s", sections = "whoiswho" },'
                     % (name, name))
    return '\n'.join(lines) + '\n'
