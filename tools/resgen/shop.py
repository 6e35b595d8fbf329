"""The shop, the trophy room and the diamond room."""

import art_screens

from .fonts import GLYPHS
from .pictures import arrow, canvas_png, frames_side_by_side, outline, png, rounded_rect, shape_rows, solid_png


# The trophy room and the diamond room: a room picture, a bar for the texts
# and a back button (normal, highlight, pressed and disabled frames); each
# trophy awarded (a thing of its own on a plinth) and locked (the same shape
# in grey); the diamond room's thirteen presents (each a thing of its own
# on a cushion of its own colour), their bought forms (with a gold star),
# the price tag (white, so that a tint shows), the count's panel (with a
# diamond) and the all-clear badge. The trophies, presents and tag are
# drawn by tools/art_screens.py.
def trophy_colour(n):
    """A colour of its own for present n (1-based)."""
    import colorsys
    r, g, b = colorsys.hsv_to_rgb(((n - 1) * 0.61803) % 1.0, 0.65, 0.95)
    return (255, int(r * 255), int(g * 255), int(b * 255))


def back_button():
    """Four frames of 160 x 80: a left arrow on a panel, lighter when
    highlighted, darker when pressed, grey when disabled."""
    panels = [(255, 60, 90, 150), (255, 90, 130, 200), (255, 40, 60, 110), (255, 120, 120, 120)]
    w, h = 160, 80
    rows = []
    for y in range(h):
        row = []
        for x in range(w * 4):
            fx = x % w
            arrow = 30 <= fx < 130 and abs(y + 0.5 - h / 2) <= max(0, fx - 30) * 0.5 and fx < 80 \
                or (80 <= fx < 130 and abs(y + 0.5 - h / 2) <= 10)
            row.append((255, 250, 250, 250) if arrow else panels[x // w])
        rows.append(row)
    return png(w * 4, h, rows)


def room_files():
    """The files of the trophy room and the diamond room, by their paths."""
    files = {
        'images/trophies/room.png': solid_png(2048, 1200, (255, 70, 45, 30)),
        'images/trophies/bar.png': solid_png(2048, 240, (255, 30, 30, 50)),
        'images/trophies/back.png': back_button(),
        'images/diamonds/tag.png': canvas_png(art_screens.price_tag()),
        'images/diamonds/info.png': canvas_png(art_screens.diamonds_panel()),
        'images/diamonds/all_clear.png': solid_png(400, 160, (255, 240, 200, 40)),
    }
    for n, (won, locked) in enumerate(art_screens.trophies(GLYPHS), 1):
        files['images/trophies/trophy%d.png' % n] = canvas_png(won)
        files['images/trophies/trophy%d_locked.png' % n] = canvas_png(locked)
    for n in range(1, 14):
        files['images/diamonds/present%d.png' % n] = canvas_png(art_screens.present(trophy_colour(n), n, False))
        files['images/diamonds/bought%d.png' % n] = canvas_png(art_screens.present(trophy_colour(n), n, True))
    return files


def room_resources():
    """The resource list's lines of the two rooms."""
    lines = ['    -- The trophy room (script/trophies.lua) and the diamond room (script/diamonds.lua).',
             '    ["images/trophies/room.png"] = { class = "Image", id = "room", sections = "trophy" },',
             '    ["images/trophies/bar.png"] = { class = "Image", id = "bar", sections = "trophy" },',
             '    ["images/trophies/back.png"] = { class = "Image", id = "back", cols = 4, rows = 1, '
             'sections = "trophy" },']
    for n in range(1, 19):
        for suffix in ('', '_locked'):
            lines.append('    ["images/trophies/trophy%d%s.png"] = { class = "Image", id = "trophy%d%s", '
                         'sections = "trophy" },' % (n, suffix, n, suffix))
    for name in ('tag', 'info', 'all_clear'):
        lines.append('    ["images/diamonds/%s.png"] = { class = "Image", id = "%s", sections = "diamond_scene" },'
                     % (name, name))
    for n in range(1, 14):
        for kind in ('present', 'bought'):
            lines.append('    ["images/diamonds/%s%d.png"] = { class = "Image", id = "%s%d", '
                         'sections = "diamond_scene" },' % (kind, n, kind, n))
    # (The rooms' fonts "corbel" and "corbel_small" are listed with the
    # floaters and the map's days.)
    return '\n'.join(lines) + '\n'


# The shop before a shift (game/world/level/game_level_shop.cpp): the bar
# along the bottom of the room's canvas (its top 100 rows show there; turned
# down the left side of a wide window, all of its 256 rows fill the column
# left of the room, at most 240 of the canvas' units), the banner over the
# room while the
# shop is open, the price tag (green while the money covers the price, red
# while it does not) and the outline of the ward's bed that marks it as on
# sale.
SHOP_BAR = (255, 150, 90, 40)
SHOP_MODE = (255, 230, 190, 60)
SHOP_TAG = (255, 40, 160, 90)
SHOP_TAG_SHORT = (255, 200, 40, 40)
SHOP_FOCUS = (255, 255, 240, 0)


def shop_files():
    """The shop's images, by their paths in the data folder."""
    return {
        'images/shop_bar.png': solid_png(2048, 256, SHOP_BAR),
        'images/shop_mode.png': png(640, 64, rounded_rect(640, 64, SHOP_MODE, 16)),
        'images/shop_label.png': frames_side_by_side(120, 56, [rounded_rect(120, 56, SHOP_TAG, 12),
                                                               rounded_rect(120, 56, SHOP_TAG_SHORT, 12)]),
        'images/ward_bed_focus.png': png(336, 208, outline(336, 208, SHOP_FOCUS, 8)),
    }


def shop_resources():
    """The resource list's lines of the shop."""
    return ('    -- The shop before a shift: the ward\'s bar, the banner, the price tag\n'
            '    -- (two frames) and the bed\'s outline while it is on sale.\n'
            '    ward_bar = { class = "Image", id = "ward_bar", file = "images/shop_bar.png", sections = "shop" },\n'
            '    shop_mode = { class = "Image", id = "shop_mode", file = "images/shop_mode.png", sections = "shop" },\n'
            '    label = { class = "Image", id = "label", file = "images/shop_label.png", cols = 2, rows = 1,'
            ' sections = "shop" },\n'
            '    ["images/ward_bed_focus.png"] = { class = "Image", id = "bed_focus", sections = "ward" },\n')


# The bed on sale in the ward's shop (script/game_scene.lua's "shop_item"):
# a white frame with a blue mattress and a white pillow, seen from the side.
SHOP_BED_FRAME, SHOP_BED_BLUE, SHOP_BED_PILLOW = (255, 235, 235, 240), (255, 60, 110, 220), (255, 250, 250, 250)


def shop_bed_rows(width=240, height=150):
    def at(x, y):
        if (x < 14 or x >= width - 14) and y >= 30:
            return SHOP_BED_FRAME          # head and foot boards
        if 88 <= y < 108 and 14 <= x < width - 14:
            return SHOP_BED_FRAME          # the frame under the mattress
        if 58 <= y < 88 and 14 <= x < width - 14:
            return SHOP_BED_BLUE
        if 36 <= y < 58 and 22 <= x < 82:
            return SHOP_BED_PILLOW
        if y >= 108 and (20 <= x < 32 or width - 32 <= x < width - 20):
            return SHOP_BED_FRAME          # legs
        return None
    return shape_rows(width, height, at)


def shop_item_files():
    return {'images/shop/bed_blue.png': png(240, 150, shop_bed_rows())}


def shop_item_resources():
    return ('    -- The blue bed\'s picture in the shop\'s item dialog.\n'
            '    ["images/shop/bed_blue.png"] = { class = "Image", id = "bed_blue", sections = "shop" },\n')
