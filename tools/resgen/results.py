"""A day's results (banners, the score bar, faces and coins) and the trophy
popup."""

import art
import art_screens

from .fonts import GLYPHS, text_pixels
from .pictures import png, rounded_rect, shape_rows, solid_png


# The trophy award popup (game/progress/qx_trophy_popup.cpp): the message
# box, a light panel with the ink outline and a round well for the trophy
# at its left, and each trophy's picture for it (the room's, smaller).
TROPHY_BOX = (1000, 200)
TROPHY_BOX_PANEL, TROPHY_BOX_WELL = (255, 255, 244, 200), (255, 225, 235, 250)
TROPHY_POPUP_SIZE = 120


def trophy_message_box():
    w, h = TROPHY_BOX
    canvas = art.Canvas(w, h)
    canvas.fill(art.rounded(6, 6, w - 6, h - 6, 36), TROPHY_BOX_PANEL, art.INK, 5)
    canvas.fill(art.ellipse(189, h / 2, 80, 80), TROPHY_BOX_WELL, art.INK, 3)
    return png(w, h, canvas.rows)


def trophy_popup_files():
    """The popup's images, by their paths in the data folder."""
    files = {'images/trophies/message_box.png': trophy_message_box()}
    for n, (won, _) in enumerate(art_screens.trophies(GLYPHS), 1):
        big = won.rows
        step = art_screens.TROPHY / TROPHY_POPUP_SIZE
        files['images/trophies/trophy%d_popup.png' % n] = png(
            TROPHY_POPUP_SIZE, TROPHY_POPUP_SIZE,
            [[big[int(y * step)][int(x * step)] for x in range(TROPHY_POPUP_SIZE)] for y in range(TROPHY_POPUP_SIZE)])
    return files


def trophy_popup_resources():
    """The resource list's lines of the popup."""
    lines = ['    -- The trophy award popup: its box and each trophy\'s picture.',
             '    ["images/trophies/message_box.png"] = { class = "Image", id = "message_box", sections = "trophy" },']
    for n in range(1, 19):
        lines.append('    ["images/trophies/trophy%d_popup.png"] = { class = "Image", id = "trophy%d_popup", '
                     'sections = "trophy" },' % (n, n))
    return '\n'.join(lines) + '\n'


# The shift's results (game/dialogs/level_done_dialog.*, script/dialogs.lua):
# the header's banner (day completed in green, try again in red, the words in
# white), the score bar's fill and the grey mask that fills it from the left,
# its track, the coin beside the money, and the room's decoration: a face
# that smiles wider with every star, and frowns without one. The stars, the
# mouse and the challenge's disc are the level start's.
RESULT_WON = (255, 70, 160, 80)
RESULT_LOST = (255, 200, 70, 60)
RESULT_BAR = (255, 240, 150, 50)
RESULT_TRACK = (255, 120, 100, 60)
RESULT_COIN, RESULT_COIN_RIM = (255, 250, 205, 60), (255, 190, 130, 20)
RESULT_FACE, RESULT_FACE_INK = (255, 255, 220, 90), (255, 60, 40, 30)
RESULT_BAR_W, RESULT_BAR_H = 480, 28
RESULT_FACE_SIZE = 120


def banner(text, colour, width=640, height=96):
    """A rounded banner with the text in white in its middle."""
    pixels, text_width = text_pixels(text, 6)
    left, top = (width - text_width) // 2, (height - 7 * 6) // 2
    plate = rounded_rect(width, height, colour, 24)
    white = (255, 255, 255, 255)
    return png(width, height, [[white if (x - left, y - top) in pixels else plate[y][x] for x in range(width)]
                               for y in range(height)])


def bar_mask_rows(width, height):
    """Grey levels growing from 1 at the left edge to 254 at the right."""
    return [[(255, v, v, v) for v in (1 + (253 * x) // (width - 1) for x in range(width))] for _ in range(height)]


def face_rows(size, mouth):
    """A round face with two eyes and a mouth: mouth(u) gives the mouth's
    height (up is a smile) at u from -1 to 1 across it."""
    c = (size - 1) / 2
    def at(x, y):
        u, v = (x - c) / c, (y - c) / c
        if u * u + v * v > 1:
            return None
        if any((u - ex) ** 2 + (v + 0.25) ** 2 <= 0.012 for ex in (-0.35, 0.35)):
            return RESULT_FACE_INK
        if abs(u) <= 0.5 and abs(v - 0.3 - mouth(u / 0.5)) <= 0.07:
            return RESULT_FACE_INK
        return RESULT_FACE if u * u + v * v <= 0.88 else RESULT_COIN_RIM
    return shape_rows(size, size, at)


def coin_rows(size):
    """A gold disc with a darker rim."""
    c = (size - 1) / 2
    return shape_rows(size, size, lambda x, y: None if (x - c) ** 2 + (y - c) ** 2 > c * c else
                      RESULT_COIN if (x - c) ** 2 + (y - c) ** 2 <= (c - 4) ** 2 else RESULT_COIN_RIM)


RESULT_MOUTHS = {
    'deco_default': lambda u: 0,
    'deco1': lambda u: 0.1 * (1 - u * u),
    'deco2': lambda u: 0.2 * (1 - u * u),
    'deco3': lambda u: 0.3 * (1 - u * u),
    'deco_nope': lambda u: -0.2 * (1 - u * u),
}


def result_files():
    """The results' images, by their paths in the data folder."""
    files = {
        'images/score_dialog/day_completed.png': banner('DAY COMPLETED!', RESULT_WON),
        'images/score_dialog/day_try_again.png': banner('TRY AGAIN!', RESULT_LOST),
        'images/score_dialog/bar.png': solid_png(RESULT_BAR_W, RESULT_BAR_H, RESULT_BAR),
        'images/score_dialog/bar_track.png': solid_png(RESULT_BAR_W, RESULT_BAR_H, RESULT_TRACK),
        'images/score_dialog/bar_mask.png': png(RESULT_BAR_W, RESULT_BAR_H, bar_mask_rows(RESULT_BAR_W, RESULT_BAR_H)),
        'images/score_dialog/coin.png': png(48, 48, coin_rows(48)),
    }
    for name, mouth in RESULT_MOUTHS.items():
        files['images/score_dialog/%s.png' % name] = png(RESULT_FACE_SIZE, RESULT_FACE_SIZE,
                                                         face_rows(RESULT_FACE_SIZE, mouth))
    return files


def result_resources():
    """The resource list's lines of the results."""
    image = '    ["images/score_dialog/%s.png"] = { class = "Image", id = "%s", sections = "score_dialog" },'
    names = ['day_completed', 'day_try_again', 'bar', 'bar_track', 'coin'] + list(RESULT_MOUTHS)
    return '\n'.join(['    -- The shift\'s results (game/dialogs/level_done_dialog.*, script/dialogs.lua).'] +
                     [image % (name, name) for name in names] +
                     ['    resultBarMask = { class = "Mask", id = "bar_mask", alphaMask = "images/score_dialog/bar_mask.png",',
                      '                      sections = "score_dialog" },']) + '\n'
