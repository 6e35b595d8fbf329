"""The ward (episode 2): its furniture, apparatus, products, tray, patients,
visitors and entertainer."""

import art
import ward_art

from .fonts import text_pixels
from .pictures import drawn, drawn_rows, frames_side_by_side, plus_sign, png, rounded_rect


# The ward's colours: the bed in its two variations, the lamp off and on,
# the monitor's four frames and the glow over them.
WARD_BED = (255, 230, 230, 240)
WARD_BED_BLUE = (255, 70, 110, 220)
WARD_LAMP_OFF = (255, 110, 100, 40)
WARD_LAMP_ON = (255, 255, 230, 60)
WARD_MONITOR_FRAMES = [(255, 20, 40, 120), (255, 20, 120, 40), (255, 120, 20, 120), (255, 120, 120, 20)]
WARD_GLOW = (255, 250, 40, 40)


# The medicine cabinet and its drawer (one input group): their colours
# (their idle animations open a dark slit in them), and the stock counter's
# frames, a speech bubble over the thing that says how many it holds (0 to
# 9): the count in ink on white, and when it is empty a red 0 on grey.
WARD_CABINET = (255, 40, 100, 160)
WARD_DRAWER = (255, 160, 100, 40)
STOCK_BUBBLE, STOCK_EMPTY, STOCK_EMPTY_DIGIT = (255, 250, 250, 250), (255, 190, 190, 195), (255, 210, 40, 50)
STOCK_COUNT_SIZE = 80


# The basin the heroine washes her hands at (the heroine is drawn by
# heroine_files).
WARD_BASIN = (255, 90, 160, 200)


# The ward's waiting room: its chairs, the gurney, the examination table and
# its patients, each in clothes of a colour of her own (and hair of her
# own, brown unless named); the telephone on the wall.
WARD_CHAIR = (255, 150, 100, 50)
WARD_GURNEY = (255, 130, 130, 150)
WARD_EXAM = (255, 250, 250, 200)
WARD_PATIENTS = {'ann': (255, 230, 150, 0), 'bo': (255, 0, 150, 230), 'cy': (255, 230, 0, 150), 'fay': (255, 150, 60, 200)}
WARD_HAIR = {'bo': (255, 30, 30, 30), 'cy': (255, 230, 190, 90), 'fay': (255, 180, 80, 40), 'di': (255, 40, 30, 25),
             'eve': (255, 200, 160, 60)}
WARD_TELEPHONE = (255, 204, 153, 255)


# The bed at whose side the ward's third shift's patient lies, seen from
# above, and its cover.
WARD_BEDSIDE = (255, 217, 217, 242)


# The cork of the rounds chart by the door (script/levels/ward_1.lua).
WARD_CHART_CORK = (255, 200, 150, 95)


# The shift's two visitors, each in clothes of her own colour: the first
# brings flowers, the second a present.
WARD_VISITORS = [((255, 204, 102, 0), True), ((255, 102, 0, 204), False)]


# Di, who waits by the window, in the colours of her moods: content, worried
# (1 to 4 hearts, "h1") and drooling (none, "h0").
WARD_DI_MOODS = {'di': (255, 60, 180, 120), 'di_h1': (255, 250, 120, 120), 'di_h0': (255, 120, 120, 120)}


def ward_images():
    """The ward level's images, by their paths in the data folder (sized for
    the level's canvas of 2048 x 1536 units), drawn by tools/ward_art.py."""
    mon_w, mon_h = 192, 128
    monitor = [drawn_rows(mon_w, mon_h, lambda c: ward_art.monitor(c, screen)) for screen in WARD_MONITOR_FRAMES]
    glow = drawn_rows(96, 32, lambda c: ward_art.glow(c, WARD_GLOW))
    files = {
        'images/ward_bed.png': drawn(320, 192, lambda c: ward_art.bed(c, WARD_BED)),
        'images/ward_bed_blue.png': drawn(320, 192, lambda c: ward_art.bed(c, WARD_BED_BLUE)),
        'images/ward_lamp.png': drawn(128, 192, lambda c: ward_art.lamp(c, WARD_LAMP_OFF, False)),
        'images/ward_lamp_on.png': drawn(128, 192, lambda c: ward_art.lamp(c, WARD_LAMP_ON, True)),
        'images/ward_monitor_beep.png': png(mon_w * len(monitor), mon_h, [sum(rows, []) for rows in zip(*monitor)]),
        'images/ward_monitor_glow.png': png(96 * len(WARD_MONITOR_FRAMES), 32,
                                            [row * len(WARD_MONITOR_FRAMES) for row in glow]),
        'images/ward_cabinet.png': drawn(192, 192, lambda c: ward_art.cabinet(c, WARD_CABINET, None)),
        'images/ward_cabinet_blink.png': ward_frames(ward_art.cabinet, WARD_CABINET,
                                                     [(88, 14, 16, 164), (80, 14, 32, 164)]),
        'images/ward_drawer.png': drawn(192, 192, lambda c: ward_art.drawer(c, WARD_DRAWER, None)),
        'images/ward_drawer_rattle.png': ward_frames(ward_art.drawer, WARD_DRAWER,
                                                     [(32, 80, 128, 16), (48, 80, 128, 16)]),
        'images/stock_count.png': stock_count(),
        'images/ward_basin.png': drawn(128, 96, lambda c: ward_art.basin(c, WARD_BASIN)),
        'images/ward_chair.png': drawn(120, 60, lambda c: ward_art.chair(c, WARD_CHAIR)),
        'images/ward_gurney.png': drawn(240, 60, lambda c: ward_art.gurney(c, WARD_GURNEY)),
        'images/ward_exam.png': drawn(200, 100, lambda c: ward_art.exam_table(c, WARD_EXAM)),
        'images/ward_telephone.png': drawn(80, 120, lambda c: ward_art.telephone(c, WARD_TELEPHONE)),
        'images/ward_bedside.png': drawn(200, 120, lambda c: ward_art.bedside(c, WARD_BEDSIDE)),
        'images/ward_chart.png': drawn(160, 200, lambda c: ward_art.chart(c, ward_art.WOOD, WARD_CHART_CORK)),
    }
    for n, (colour, flowers) in enumerate(WARD_VISITORS, 1):
        files['images/ward_visitor_%d.png' % n] = drawn(180, 320, lambda c: ward_art.visitor(c, colour, flowers))
    for name, colour in (WARD_PATIENTS | WARD_DI_MOODS).items():
        files['images/ward_patient_%s.png' % name] = drawn(
            80, 160, lambda c: art.patient(c, colour, None, WARD_HAIR.get(name.split('_')[0], art.HAIR_BROWN)))
    return files


def ward_frames(draw, colour, slits, size=192):
    """Frames of a drawing of tools/ward_art.py side by side, each with its
    dark slit (x, y, width, height)."""
    frames = [drawn_rows(size, size, lambda c: draw(c, colour, slit)) for slit in slits]
    return png(size * len(slits), size, [sum(rows, []) for rows in zip(*frames)])


def count_bubble(size, text, scale, fill, text_colour, tail=False, glyphs=None):
    """A count on a round bubble outlined in ink, size pixels square: the
    text in the pixel font (each font pixel scale x scale) in its middle;
    with a tail, the bubble stands higher and points down at what it
    counts."""
    c = art.Canvas(size, size)
    centre = size / 2
    if tail:
        r, cy = size / 2 - 9, size / 2 - 5
        tip = art.polygon([(centre - 9, cy + r - 4), (centre + 9, cy + r - 4), (centre, size - 3)])
        bubble = art.ellipse(centre, cy, r, r)
        c.fill(lambda x, y, g: bubble(x, y, g) or tip(x, y, g), fill, art.INK, 3)
    else:
        r, cy = size / 2 - 3, size / 2
        c.fill(art.ellipse(centre, cy, r, r), fill, art.INK, 2)
    pixels, width = text_pixels(text, scale, glyphs)
    c.stamp(pixels, int(round(centre - width / 2)), int(round(cy - 7 * scale / 2)), text_colour)
    return c.rows


def stock_count():
    """The stock counter: a frame for each count from 0 to 9, a bubble
    with the count."""
    size = STOCK_COUNT_SIZE
    frames = [count_bubble(size, str(n), 6, STOCK_BUBBLE if n else STOCK_EMPTY,
                           art.INK if n else STOCK_EMPTY_DIGIT, tail=True) for n in range(10)]
    return frames_side_by_side(size, size, frames)


# The ward's shifts' patient types (script/rooms/ward.lua's "wardTypes"):
# each in clothes of her type's colour with her type's sign on a badge on
# her chest (tools/ward_art.py); the two stations whose steps are acted out
# with the mouse, the reflex stool (a tap) and the blood-pressure stand (a
# hold), and the icons of both in the balloons (section "ward_icons").
WARD_TYPES = {'checkup': (255, 120, 180, 90), 'xray': (255, 90, 110, 200), 'reflex': (255, 230, 150, 60),
              'pressure': (255, 200, 70, 150), 'medicine': (255, 60, 170, 200)}
WARD_TYPE_HAIR = {'checkup': (255, 40, 30, 25), 'xray': (255, 230, 190, 90), 'reflex': (255, 110, 70, 40),
                  'pressure': (255, 180, 80, 40), 'medicine': (255, 60, 45, 40)}
WARD_REFLEX_SEAT = (255, 240, 180, 80)
WARD_PRESSURE_STAND = (255, 150, 70, 130)


def ward_type_files():
    """The pictures of the ward's patient types and of its tap and hold
    stations, with their icons."""
    files = {}
    for kind, clothes in WARD_TYPES.items():
        files['images/ward_type_%s.png' % kind] = drawn(
            80, 160, lambda c: ward_art.typed_patient(c, clothes, kind, WARD_TYPE_HAIR[kind]))
    files['images/ward_reflex.png'] = drawn(160, 140, lambda c: ward_art.reflex_chair(c, WARD_REFLEX_SEAT))
    files['images/ward_pressure.png'] = drawn(120, 160, lambda c: ward_art.pressure_stand(c, WARD_PRESSURE_STAND))
    files['images/ward_icon_reflex.png'] = drawn(80, 80, lambda c: ward_art.type_icon(c, 'reflex', WARD_REFLEX_SEAT))
    files['images/ward_icon_pressure.png'] = drawn(
        80, 80, lambda c: ward_art.type_icon(c, 'pressure', WARD_PRESSURE_STAND))
    return files


def ward_type_resources():
    """The resource list's lines of the ward's patient types and stations."""
    lines = ['    -- The ward\'s patient types, each with her badge, its reflex stool and blood-pressure stand,',
             '    -- and their icons.']
    for kind in WARD_TYPES:
        lines.append('    ["images/ward_type_%s.png"] = { class = "Image", id = "patient_type_%s", sections = "ward" },'
                     % (kind, kind))
    lines += ['    ["images/ward_reflex.png"] = { class = "Image", id = "reflex", sections = "ward" },',
              '    ["images/ward_pressure.png"] = { class = "Image", id = "pressure", sections = "ward" },',
              '    ["images/ward_icon_reflex.png"] = { class = "Image", id = "reflex", sections = "ward_icons" },',
              '    ["images/ward_icon_pressure.png"] = { class = "Image", id = "pressure", sections = "ward_icons" },']
    return '\n'.join(lines) + '\n'


# The ward's products (script/rooms/ward.lua): two dispensers, the pills'
# jar and the water jug, the tray they are thrown onto (along the bottom and
# upright at the side), the icons of their ingredients on the tray and of
# the product both make ("product#pill#water", section "ward_icons": a
# capsule, a drop and a glass of the two mixed, each in its own colour); the
# plant that the ward's second shift brings in; and the checkout desk.
WARD_TRAY = (255, 160, 160, 170)
WARD_ICON_PILL = (255, 255, 140, 0)
WARD_ICON_WATER = (255, 0, 230, 230)
WARD_PRODUCT = (255, 150, 0, 255)


# The plus between the two icons of the compound balloon.
COMPOUND_PLUS = (255, 40, 160, 60)


# The ward's checkout desk, the heroine checking a patient out, and the
# puff of a product taken off the tray (grey rings that widen, four frames).
WARD_CHECKOUT = (255, 120, 60, 160)
PUFF = (255, 128, 128, 128)


def puff_frames(size=80, frames=4):
    """Rings of PUFF widening over the frames, side by side, on clear."""
    c = (size - 1) / 2
    rows = []
    for y in range(size):
        row = []
        for f in range(frames):
            r = 10 + f * 9
            for x in range(size):
                d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
                row.append(PUFF if r - 4 <= d <= r else (0, 0, 0, 0))
        rows.append(row)
    return png(size * frames, size, rows)


def ward_icon(draw):
    """An icon of the ward, 80 x 80: a drawing of 100 x 100 units on the
    icons' light disc, as the clinic's."""
    return png(80, 80, art.icon(80, draw, 100, 100).rows)


def ward_product_files():
    """The images of the ward's dispensers, tray, icons and plant."""
    return {
        'images/compound_plus.png': plus_sign(40, COMPOUND_PLUS, 12),
        'images/ward_pills.png': drawn(128, 128, lambda c: art.pill_dispenser(c.view(8, 0, 1))),
        'images/ward_water.png': drawn(128, 128, lambda c: art.water_cooler(c.view(8, 0, 1))),
        'images/ward_icon_pill.png': ward_icon(lambda c: art.capsule(c, 50, 50, 30, WARD_ICON_PILL)),
        'images/ward_icon_water.png': ward_icon(lambda c: art.drop(c, 50, 68, 30, WARD_ICON_WATER)),
        'images/ward_product_pill_water.png': ward_icon(lambda c: art.dose(c, 50, 50, 32, WARD_PRODUCT)),
        'images/ward_plant.png': drawn(64, 160, art.plant),
        'images/ward_checkout.png': drawn(240, 120, lambda c: ward_art.checkout(c, WARD_CHECKOUT, art.till)),
        'images/puff.png': puff_frames(),
        **tray_files(),
    }


# The heroine's tray for each size a broken tray can have (1 to 6): room for
# that many products of 105 units in a row (or a column, at the side).
TRAY_SIZES = range(1, 7)


def tray_length(size):
    return 132 + 105 * (size - 1)


def tray_files():
    files = {}
    for size in TRAY_SIZES:
        length = tray_length(size)
        files['images/tray%d.png' % size] = png(length, 132, rounded_rect(length, 132, WARD_TRAY, 20))
        files['images/tray%d_side.png' % size] = png(132, length, rounded_rect(132, length, WARD_TRAY, 20))
    return files


def ward_product_resources():
    """The resource list's lines of the ward's products."""
    return (
        '    -- The ward\'s dispensers, their tray (tray1 to tray6, side_tray1 to side_tray6), the icons of\n'
        '    -- their ingredients and product (section "ward_icons") and the plant of its second shift.\n'
        '    ["images/ward_pills.png"] = { class = "Image", id = "pills", sections = "ward" },\n'
        '    ["images/ward_water.png"] = { class = "Image", id = "water", sections = "ward" },\n'
        '    ["images/ward_plant.png"] = { class = "Image", id = "plant", sections = "ward" },\n'
        + ''.join('    tray%d = { class = "Image", id = "tray%d", file = "images/tray%d.png", sections = "game" },\n'
                  '    side_tray%d = { class = "Image", id = "side_tray%d", file = "images/tray%d_side.png",'
                  ' sections = "game" },\n' % ((size,) * 6) for size in TRAY_SIZES) +
        '    ["images/ward_icon_pill.png"] = { class = "Image", id = "product#pill", sections = "ward_icons" },\n'
        '    ["images/ward_icon_water.png"] = { class = "Image", id = "product#water", sections = "ward_icons" },\n'
        '    ["images/ward_product_pill_water.png"] = { class = "Image", id = "product#pill#water",\n'
        '                                               sections = "ward_icons" },\n'
        '    -- The plus between what the heroine holds and what she fetches, on the compound balloon.\n'
        '    ["images/compound_plus.png"] = { class = "Image", id = "compound_merge_plus", sections = "game" },\n'
        '    -- The checkout desk, the heroine at work there, and the puff of a product taken off the tray.\n'
        '    ["images/ward_checkout.png"] = { class = "Image", id = "checkout", sections = "ward" },\n'
        '    ["images/ward_nurse_checkout.png"] = { class = "Image", id = "nurse_checkout", sections = "ward" },\n'
        '    ["images/puff.png"] = { class = "Image", id = "delete", cols = 4, rows = 1, sections = "game" },\n')
WARD_ICON_XRAY = (255, 0, 170, 150)
WARD_EVE = (255, 180, 210, 40)


# The ward's entertainer (script/rooms/ward.lua), a juggler in a costume of
# her own colour (tools/ward_art.py): waiting, and entertaining in two
# frames, her balls up over her head (the white one highest) and then down
# at her hands.
WARD_ENTERTAINER = (255, 0, 90, 60)


def entertainer_files():
    """The entertainer's images, by their paths in the data folder."""
    w, h = 80, 160
    frames = [drawn_rows(w, h, lambda c: ward_art.entertainer(c, WARD_ENTERTAINER, balls))
              for balls in (((40, 8), (20, 30), (60, 30)), ((12, 96), (68, 96), (40, 140)))]
    return {
        'images/ward_entertainer.png': drawn(w, h, lambda c: ward_art.entertainer(c, WARD_ENTERTAINER, ())),
        'images/ward_entertainer_entertain.png': png(2 * w, h, [a + b for a, b in zip(*frames)]),
    }


def entertainer_resources():
    """The resource list's lines of the entertainer."""
    return ('    -- The ward\'s entertainer, waiting and entertaining.\n'
            '    ["images/ward_entertainer.png"] = { class = "Image", id = "entertainer", sections = "ward" },\n'
            '    ["images/ward_entertainer_entertain.png"] = { class = "Image", id = "entertainer_entertain", '
            'cols = 2, rows = 1,\n'
            '                                                 sections = "ward" },\n')

def ward_exam_icon():
    """The balloon's icon of the examination table: the table, small, on the
    icons' light disc."""
    return ward_icon(lambda c: ward_art.exam_table(c.view(10, 30, 0.4), WARD_EXAM))
