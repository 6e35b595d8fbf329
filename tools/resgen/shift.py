"""The shift's screen: the score bar and stars, the hearts, the stations'
clocks, the request balloons and floaters, the heroine, the checkout icon
and the rooms' mice."""

import math

import art

from .fonts import COLS, FLOATER_GLYPHS, FLOATER_OUTLINE, FLOATER_SCALE, GLYPHS, font_image, text_pixels
from .pictures import (HEART_CORE, HEART_RIM, canvas_png, disc, drawn, frames_side_by_side, heart_rows, png,
                       shape_rows, solid_png, star_rows)
from .ward import WARD_EVE, WARD_HAIR, WARD_ICON_XRAY, count_bubble, ward_icon


BALLOON_SLICES = ['topleft', 'top', 'topright', 'left', 'middle', 'right', 'bottomleft', 'bottom', 'bottomright']
BALLOON_TIPS = {'pointer_small': (24, 12), 'pointer_medium': (32, 24), 'pointer_large': (40, 40), 'bubble': (32, 24)}
BALLOON_SLICE = 16
BALLOON_BORDER = 2
BALLOON_LIST = ''.join(
    '    ["images/balloon_%s.png"] = { class = "Image", id = "balloon_%s", sections = "game" },\n' % (n, n)
    for n in BALLOON_SLICES + sorted(BALLOON_TIPS))


def floater_files():
    """The floaters' font "corbel" (a white layer that the floaters tint,
    over a dark outline layer that keeps them readable on any ground), the
    heart that flies to the score bar, and the balloon slices and tips."""
    glyphs = dict(GLYPHS, **FLOATER_GLYPHS)
    chars = sorted(glyphs)
    cw, ch = 5 * FLOATER_SCALE, 7 * FLOATER_SCALE
    desc = ['-- The score floaters\' font (written by tools/gen-resource-data.py).', 'return {',
            '    size = %d,' % ch, '    lineheight = %d,' % (ch + 6), '    baseline = %d,' % ch,
            '    spacewidth = %d,' % (4 * FLOATER_SCALE), '    charspacing = %d,' % FLOATER_SCALE,
            '    image = { file = "corbel.png" },',
            '    layers = {',
            '        { file = "corbel.png", padding = 0 },',
            '        { file = "corbel_outline.png", padding = %d, color = { r = 0.12, g = 0.12, b = 0.2 } },'
            % FLOATER_OUTLINE,
            '    },', '    chars = {']
    for i, c in enumerate(chars):
        ix, iy = i % COLS, i // COLS
        desc.append('        { c = %d, ix = %d, iy = %d, sx = %d, sy = %d, sw = %d, sh = %d, bx = 0, by = 0, width = %d },'
                    % (ord(c), ix, iy, ix * cw, iy * ch, cw, ch, cw))
    desc += ['    },', '}', '']

    size = 32
    heart = heart_rows(size, HEART_CORE, HEART_RIM)

    white = (255, 255, 255, 255)
    files = {'fonts/corbel.png': font_image(chars, 0, white, 0, FLOATER_SCALE, glyphs),
             'fonts/corbel_outline.png': font_image(chars, FLOATER_OUTLINE, white, FLOATER_OUTLINE, FLOATER_SCALE,
                                                    glyphs),
             'fonts/corbel.lua': '\n'.join(desc).encode(),
             'images/heart_floater.png': png(size, size, heart)}
    files.update(balloon_pieces((255, 255, 255, 255), '', BALLOON_SLICES + list(BALLOON_TIPS)))
    return files


def balloon_pieces(white, suffix, names):
    """The named balloon slices and tips ("balloon_" + name + suffix): the
    body in the colour white inside the ink border."""
    files = {}
    ink, clear = (255, 40, 40, 60), (0, 0, 0, 0)
    n, b = BALLOON_SLICE, BALLOON_BORDER
    for name in [m for m in BALLOON_SLICES if m in names]:
        top, bottom, left, right = 'top' in name, 'bottom' in name, 'left' in name, 'right' in name
        corner = (left or right) and (top or bottom)
        rows = []
        for y in range(n):
            row = []
            for x in range(n):
                if corner:
                    # A quarter disc of radius n around the inner corner.
                    dx, dy = (n - 1 - x if left else x), (n - 1 - y if top else y)
                    dist = (dx * dx + dy * dy) ** 0.5
                    row.append(clear if dist > n - 0.5 else ink if dist > n - 0.5 - b else white)
                else:
                    edge = (top and y < b) or (bottom and y >= n - b) or (left and x < b) or (right and x >= n - b)
                    row.append(ink if edge else white)
            rows.append(row)
        files['images/balloon_%s%s.png' % (name, suffix)] = png(n, n, rows)
    for name, (w, h) in [(m, BALLOON_TIPS[m]) for m in BALLOON_TIPS if m in names]:
        # The tip's top n rows lie over the bottom edge: the body's white
        # runs on into the tip.
        rows = []
        for y in range(n + h):
            row = []
            for x in range(w):
                if y < n - b:
                    row.append(white)
                elif name == 'bubble':
                    cx, cy, r = (w / 2, n + h * 0.3, h * 0.25) if y < n + h * 0.6 else (w / 2 + 4, n + h * 0.8, h * 0.15)
                    d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
                    row.append(ink if y < n else clear if d > r else ink if d > r - b else white)
                else:
                    half = (w / 2) * (1 - (y - (n - b)) / float(h + b))
                    d = abs(x + 0.5 - w / 2)
                    row.append(clear if d > half else ink if d > half - b else white)
            rows.append(row)
        files['images/balloon_%s%s.png' % (name, suffix)] = png(w, n + h, rows)
    return files


# The shift's interface (script/game_scene.lua, game/world/level/game_level_gui.cpp):
# the bar along the bottom (2048 x 117) and at the side (a panel 373 wide,
# 1536 high, laid out for the side's own placements), the score bar that
# fills towards the stars (horizontal and upright), the three stars (unlit
# grey, lit gold), the celebrated star's big picture, the clock's face and
# hand, the flying hearts (red and gold) and the badge of an unlocked thing
# (an open padlock over a green plate, whose middle carries the words).
GUI_BAR = (255, 60, 70, 120)
GUI_BAR_EDGE = (255, 120, 140, 210)
GUI_SCORE = (255, 240, 120, 200)
GUI_STAR_UNLIT = (255, 110, 110, 110)
GUI_STAR_LIT = (255, 250, 200, 40)
GUI_STAR_REACHED = (255, 255, 215, 0)
GUI_CLOCK = (255, 230, 230, 230)
GUI_CLOCK_HAND = (255, 200, 30, 30)
GUI_GOLD_HEART = (255, 250, 190, 30)
GUI_UNLOCK = (255, 90, 200, 120)
GUI_UNLOCK_GOLD, GUI_UNLOCK_STEEL, GUI_UNLOCK_RAY = (255, 215, 175, 60), (255, 190, 195, 205), (255, 250, 230, 120)
GUI_STAR_SIZE = 48
# The story's skip button (script/game_scene.lua): a navy plate with a
# light rim, "SKIP" on its left and a gold fast-forward sign on its right.
GUI_SKIP_PLATE, GUI_SKIP_SIGN = (255, 35, 45, 90), (255, 250, 200, 40)
GUI_SKIP_SIZE = (232, 76)


def skip_plate():
    w, h = GUI_SKIP_SIZE
    c = art.Canvas(w, h)
    c.fill(art.rounded(4, 4, w - 5, h - 5, 20), GUI_SKIP_PLATE, GUI_BAR_EDGE, 3)
    for x in (w - 72, w - 48):
        c.fill(art.polygon([(x, h / 2 - 16), (x + 24, h / 2), (x, h / 2 + 16)]), GUI_SKIP_SIGN, art.INK, 1.5)
    return c


def unlock_badge():
    """The badge of a thing unlocked: a green plate across the picture's
    middle (where the words stand), an open padlock on its top edge, its
    shackle lifted out of the body on the right, and short rays round it."""
    size, cx = 240, 120
    c = art.Canvas(size, size)
    for x0, y0, x1, y1 in ((cx - 44, 40, cx - 62, 28), (cx + 44, 40, cx + 62, 28), (cx - 48, 66, cx - 68, 66),
                           (cx + 48, 66, cx + 68, 66), (cx - 30, 12, cx - 40, 2), (cx + 34, 8, cx + 44, 0)):
        c.fill(art.stroke(x0, y0, x1, y1, 5), GUI_UNLOCK_RAY, art.INK, 1.5)
    c.fill(art.rounded(6, 88, size - 6, 152, 20), GUI_UNLOCK, art.INK, 3)
    c.fill(art.rounded(18, 95, size - 18, 103, 4), art.shade(GUI_UNLOCK, 1.25))
    # The shackle: a ring with an inked inside, its lower half gone but for
    # the left leg, which runs down into the body, and the right one's
    # stub, lifted clear of it.
    c.fill(art.ellipse(cx, 22, 22, 20), GUI_UNLOCK_STEEL, art.INK, 2.5)
    c.fill(art.ellipse(cx, 22, 14, 12), art.INK)
    c.fill(art.ellipse(cx, 22, 11.5, 9.5), art.CLEAR)
    c.fill(art.rect(cx - 26, 22, cx + 26, 46), art.CLEAR)
    c.fill(art.rect(cx - 22, 22, cx - 12, 56), GUI_UNLOCK_STEEL, art.INK, 2.5)
    c.fill(art.rect(cx + 12, 22, cx + 22, 30), GUI_UNLOCK_STEEL, art.INK, 2.5)
    c.fill(art.rect(cx - 19.5, 16, cx - 14.5, 26), GUI_UNLOCK_STEEL)
    c.fill(art.rect(cx + 14.5, 16, cx + 19.5, 26), GUI_UNLOCK_STEEL)
    c.fill(art.rounded(cx - 32, 48, cx + 32, 96, 8), GUI_UNLOCK_GOLD, art.INK, 3)
    c.fill(art.rounded(cx - 26, 53, cx + 26, 58, 2), art.shade(GUI_UNLOCK_GOLD, 1.2))
    c.fill(art.ellipse(cx, 68, 6, 6), art.INK)
    c.fill(art.rect(cx - 2.5, 68, cx + 2.5, 84), art.INK)
    return c


def shift_gui_files():
    """The shift interface's images, by their paths in the data folder."""
    bottom = [[GUI_BAR_EDGE if y < 4 else GUI_BAR for _ in range(2048)] for y in range(117)]
    panel = 373
    side = [[GUI_BAR_EDGE if panel - 6 <= x < panel else GUI_BAR if x < panel else (0, 0, 0, 0)
             for x in range(panel + 64)] for _ in range(1536)]
    stars = frames_side_by_side(GUI_STAR_SIZE, GUI_STAR_SIZE,
                                [star_rows(GUI_STAR_SIZE, GUI_STAR_UNLIT), star_rows(GUI_STAR_SIZE, GUI_STAR_LIT)])
    hand = [[GUI_CLOCK_HAND] * 6 for _ in range(34)]
    return {
        'images/gui_bar.png': png(2048, 117, bottom),
        'images/gui_bar_side.png': png(panel + 64, 1536, side),
        'images/gui_score_bar.png': solid_png(560, 40, GUI_SCORE),
        'images/gui_score_bar_side.png': solid_png(40, 420, GUI_SCORE),
        'images/gui_star.png': stars,
        'images/gui_star_reached.png': png(300, 300, star_rows(300, GUI_STAR_REACHED)),
        'images/gui_clock.png': png(80, 80, disc(80, GUI_CLOCK)),
        'images/gui_clock_hand.png': png(6, 34, hand),
        'images/gui_heart.png': png(32, 32, heart_rows(32, HEART_CORE, HEART_RIM)),
        'images/gui_heart_gold.png': png(32, 32, heart_rows(32, GUI_GOLD_HEART, (255, 150, 100, 10))),
        'images/gui_unlock.png': canvas_png(unlock_badge()),
        'images/gui_skip.png': canvas_png(skip_plate()),
    }


def shift_gui_resources():
    """The resource list's lines of the shift interface."""
    image = '    %s = { class = "Image", id = "%s", file = "images/%s.png",%s sections = "game" },'
    stars = ' cols = 2, rows = 1,'
    lines = ['    -- The shift\'s interface (script/game_scene.lua): its bar, score bar, stars, clock,',
             '    -- flying hearts, the badge of an unlocked thing and the story\'s skip button.']
    for rid, file, frames in [('gui_bar', 'gui_bar', ''), ('side_gui_bar', 'gui_bar_side', ''),
                              ('score_bar', 'gui_score_bar', ''), ('side_score_bar', 'gui_score_bar_side', ''),
                              ('star1', 'gui_star', stars), ('star2', 'gui_star', stars), ('star3', 'gui_star', stars),
                              ('side_star1', 'gui_star', stars), ('side_star2', 'gui_star', stars),
                              ('side_star3', 'gui_star', stars), ('star1_reached', 'gui_star_reached', ''),
                              ('star2_reached', 'gui_star_reached', ''), ('star3_reached', 'gui_star_reached', ''),
                              ('gui_clock', 'gui_clock', ''), ('gui_clock_hand', 'gui_clock_hand', ''),
                              ('health_add_heart', 'gui_heart', ''), ('health_add_heart_gold', 'gui_heart_gold', ''),
                              ('unlock_animaton', 'gui_unlock', ''), ('skip_button', 'gui_skip', '')]:
        lines.append(image % (rid, rid, file, frames))
    return '\n'.join(lines) + '\n'


# A patient's hearts bar (game/world/characters/health_sprite.*): the small
# icons side by side (empty, full, the red that drains out of the big heart,
# golden), the big heart and its beat, the three frames of a breaking heart,
# the pop of a lost heart, and the soft discs that trail a gain or a loss.
HEALTH_ICON, HEALTH_BIG = 24, 34
HEALTH_EMPTY, HEALTH_EMPTY_RIM = (255, 150, 160, 190), (255, 90, 100, 140)
HEALTH_FULL, HEALTH_FULL_RIM = (255, 240, 50, 90), (255, 140, 20, 50)
HEALTH_GOLD, HEALTH_GOLD_RIM = (255, 255, 205, 40), (255, 170, 110, 10)
HEALTH_PALE = (255, 255, 225, 235)
HEALTH_BREAK = (255, 250, 140, 170)
HEALTH_LOST = (255, 120, 90, 150)
HEALTH_GAIN_TRAIL, HEALTH_LOSS_TRAIL = (150, 255, 150, 190), (150, 110, 130, 190)


def heart_in(size, fill, core, edge):
    """A heart filling that share of a transparent square, with a rim two
    pixels wide."""
    def inside(x, y, share):
        u, v = (x + 0.5 - size / 2) / (size * share / 2), (size / 2 - y - 0.5) / (size * share / 2) + 0.15
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
    inner = fill * (size * fill - 4) / (size * fill)
    return shape_rows(size, size, lambda x, y: core if inside(x, y, inner) else edge if inside(x, y, fill) else None)


def heart_break(size, frame):
    """The halves of a heart drifting apart and fading, frame 0 to 2."""
    a = (255, 190, 120)[frame]
    colour = (a,) + HEALTH_BREAK[1:]
    whole = heart_in(size, 0.84, colour, colour)
    gap = 1 + 2 * frame
    half = size // 2

    def at(x, y):
        sx = x + gap if x < half else x - gap
        sy = y - 2 * frame
        if not (0 <= sy < size and (sx < half) == (x < half) and 0 <= sx < size):
            return None
        pixel = whole[sy][sx]
        return pixel if pixel[0] else None
    return shape_rows(size, size, at)


def health_files():
    """The hearts bar's images, by their paths in the data folder."""
    n, b = HEALTH_ICON, HEALTH_BIG
    icons = [heart_in(n, 0.84, HEALTH_EMPTY, HEALTH_EMPTY_RIM), heart_in(n, 0.84, HEALTH_FULL, HEALTH_FULL_RIM),
             heart_in(n, 0.84, HEALTH_FULL, HEALTH_FULL), heart_in(n, 0.84, HEALTH_GOLD, HEALTH_GOLD_RIM)]
    big = [heart_in(b, 0.84, HEALTH_PALE, HEALTH_FULL_RIM), heart_in(b, 0.98, HEALTH_PALE, HEALTH_FULL_RIM)]
    trail = lambda colour: png(64, 64, disc(64, colour))
    return {
        'images/health_hearts.png': frames_side_by_side(n, n, icons),
        'images/health_hearts_big.png': frames_side_by_side(b, b, big),
        'images/health_heart_break.png': frames_side_by_side(n, n, [heart_break(n, f) for f in range(3)]),
        'images/health_remove_heart.png': png(n, n, heart_in(n, 0.84, HEALTH_LOST, HEALTH_EMPTY_RIM)),
        'images/health_add_heart_back.png': trail(HEALTH_GAIN_TRAIL),
        'images/health_remove_heart_back.png': trail(HEALTH_LOSS_TRAIL),
    }


def health_resources():
    """The resource list's lines of the hearts bar."""
    lines = ['    -- A patient\'s hearts bar: its icons (empty, full, the drain, golden), the big heart',
             '    -- and its beat, a breaking heart, the pop of a lost heart and the trails of a change.']
    for name, frames in [('health_hearts', 4), ('health_hearts_big', 2), ('health_heart_break', 3),
                         ('health_remove_heart', 1), ('health_add_heart_back', 1), ('health_remove_heart_back', 1)]:
        strip_of = ' cols = %d, rows = 1,' % frames if frames > 1 else ''
        lines.append('    ["images/%s.png"] = { class = "Image", id = "%s",%s sections = "game" },' % (name, name, strip_of))
    return '\n'.join(lines) + '\n'


# The clock over a station while timed work runs there
# (game/world/objects/clock_sprite.*): a light face with a dark rim, the
# green fill that a grey mask reveals clockwise from 12 o'clock as the time
# passes, and the hand from the middle up (all centred on one square).
STATION_CLOCK = 48
STATION_FACE, STATION_RIM = (255, 245, 245, 235), (255, 60, 60, 80)
STATION_FILL = (255, 90, 200, 90)
STATION_HAND = (255, 30, 30, 40)


def sweep_mask_rows(size):
    """Grey levels growing clockwise from 12 o'clock: 1 at the top, 253
    just before it again."""
    import math
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            angle = math.degrees(math.atan2(x + 0.5 - size / 2, size / 2 - (y + 0.5))) % 360
            v = 1 + min(252, int(angle / 360 * 253))
            row.append((255, v, v, v))
        rows.append(row)
    return rows


def station_clock_files():
    """The station clock's images, by their paths in the data folder."""
    n = STATION_CLOCK
    c = (n - 1) / 2
    ring = lambda x, y: (x - c) ** 2 + (y - c) ** 2
    face = shape_rows(n, n, lambda x, y: STATION_FACE if ring(x, y) <= (c - 3) ** 2
                      else STATION_RIM if ring(x, y) <= c * c else None)
    fill = shape_rows(n, n, lambda x, y: STATION_FILL if ring(x, y) <= (c - 5) ** 2 else None)
    hand = shape_rows(n, n, lambda x, y: STATION_HAND if abs(x - c) <= 1.5 and c - 17 <= y <= c else None)
    return {
        'images/station_clock.png': png(n, n, face),
        'images/station_clock_fill.png': png(n, n, fill),
        'images/station_clock_pointer.png': png(n, n, hand),
        'images/station_clock_mask.png': png(n, n, sweep_mask_rows(n)),
    }


def station_clock_resources():
    """The resource list's lines of the station clock."""
    return ('    -- The clock over a station at work: its face, fill, hand and the grey mask of the fill.\n'
            '    ["images/station_clock.png"] = { class = "Image", id = "station_clock", sections = "game" },\n'
            '    ["images/station_clock_fill.png"] = { class = "Image", id = "station_clock_fill", sections = "game" },\n'
            '    ["images/station_clock_pointer.png"] = { class = "Image", id = "station_clock_pointer",\n'
            '                                               sections = "game" },\n'
            '    stationClockMask = { class = "Mask", id = "station_clock_mask", alphaMask = "images/station_clock_mask.png",\n'
            '                         sections = "game" },\n')


# The request balloons (script/rooms/ward.lua's Eve): the counter of the
# treatment steps still to come after the one asked for (a frame for each
# number from 0 to 9: "+1" to "+9" in white on a blue bubble, nothing when
# none is to come), the double heart of a quick
# treatment offer, and the timer display's balloon slices and tip ("_fill")
# in the offer's fill colour; the ward's x-ray, its icon (section
# "ward_icons"), Eve who waits for it on a chair of her own, and the
# heroine's idle look with the tray in her hands.
TREATMENT_COUNT_BUBBLE = (255, 40, 100, 190)
TREATMENT_COUNT_SIZE = 64
DOUBLE_HEART_CORE, DOUBLE_HEART_RIM = (255, 255, 110, 170), (255, 160, 30, 90)
BALLOON_FILL = (255, 150, 230, 60)


def treatment_count():
    """The counter's frames side by side: clear for 0, then "+1" to "+9" on
    the bubble."""
    size = TREATMENT_COUNT_SIZE
    glyphs = dict(GLYPHS, **FLOATER_GLYPHS)
    frames = [[[(0, 0, 0, 0)] * size for _ in range(size)]]
    frames += [count_bubble(size, '+%d' % n, 4, TREATMENT_COUNT_BUBBLE, art.WHITE, glyphs=glyphs) for n in range(1, 10)]
    return frames_side_by_side(size, size, frames)


def overhead_files():
    """The request balloons' pictures and the ward's x-ray, Eve and the
    heroine with the tray."""
    size = 40
    heart = heart_rows(size, DOUBLE_HEART_CORE, DOUBLE_HEART_RIM)
    files = {
        'images/treatment_count.png': treatment_count(),
        'images/double_heart.png': png(size * 2, size, [row + row for row in heart]),
        'images/ward_xray.png': drawn(160, 120, lambda c: art.xray(c.view(0, 20, 2 / 3))),
        'images/ward_icon_xray.png': ward_icon(lambda c: art.xray_screen(c, 4, 12, 96, 88, WARD_ICON_XRAY)),
        'images/ward_patient_eve.png': drawn(80, 160, lambda c: art.patient(c, WARD_EVE, None, WARD_HAIR['eve'])),
    }
    files.update(balloon_pieces(BALLOON_FILL, '_fill', BALLOON_SLICES + ['pointer_small']))
    return files


def overhead_resources():
    """The resource list's lines of the request balloons' pictures."""
    lines = ['    -- The request balloons: the counter of steps to come, the double heart of a quick',
             '    -- treatment offer and the timer display\'s slices and tip ("_fill").',
             '    ["images/treatment_count.png"] = { class = "Image", id = "treatment_count", cols = 10, rows = 1, '
             'sections = "game" },',
             '    ["images/double_heart.png"] = { class = "Image", id = "double_heart", sections = "game" },']
    for name in BALLOON_SLICES + ['pointer_small']:
        lines.append('    ["images/balloon_%s_fill.png"] = { class = "Image", id = "balloon_%s_fill", sections = "game" },'
                     % (name, name))
    lines += ['    -- The ward\'s x-ray, its icon, Eve who waits for it, and the heroine carrying the tray.',
              '    ["images/ward_xray.png"] = { class = "Image", id = "xray_unit", sections = "ward" },',
              '    ["images/ward_icon_xray.png"] = { class = "Image", id = "xray", sections = "ward_icons" },',
              '    ["images/ward_patient_eve.png"] = { class = "Image", id = "patient_eve", sections = "ward" },',
              '    ["images/ward_nurse_idle_tray.png"] = { class = "Image", id = "nurse_idle_tray", sections = "ward" },']
    return '\n'.join(lines) + '\n'


# The mouse hidden in every room's shifts (script/mice.lua): the clinic's
# picture again, in the other rooms' sections.
MOUSE_ROOMS = ('ward', 'physio', 'emergency')


def mouse_resources():
    """The resource list's lines of the rooms' mice."""
    lines = ['    -- The mouse hidden in the rooms (script/mice.lua), the clinic\'s picture.']
    for room in MOUSE_ROOMS:
        lines.append('    %s_mouse = { class = "Image", id = "mouse", file = "images/clinic_mouse.png", sections = "%s" },'
                     % (room, room))
    return '\n'.join(lines) + '\n'


# The heroine, drawn by tools/art.py (a nurse in a pink dress with a white
# apron and cap, the same in every pose), in the ward's section, where
# every room finds her: idle, working (gloved), checking a patient out
# (a clipboard), holding the tray, and two frames of walking for each
# facing (down, left, up to show her back, right), her feet apart in both.
def heroine_files():
    """The heroine's images, by their paths in the data folder."""
    files = {}
    for name, pose in (('idle', 'idle'), ('work', 'work'), ('checkout', 'checkout'), ('idle_tray', 'tray')):
        files['images/ward_nurse_%s.png' % name] = drawn(80, 180, lambda c: art.nurse(c, pose))
    files['images/ward_nurse_idle_tired.png'] = drawn(80, 180, lambda c: (art.nurse(c, 'idle'), art.sweat(c)))
    for facing in ('down', 'left', 'up', 'right'):
        for suffix, tired in (('', False), ('_tired', True)):
            frames = [art.Canvas(80, 180) for _ in range(2)]
            for frame, stride in zip(frames, (8, 4)):
                art.nurse(frame, 'walk', facing, stride)
                if tired:
                    art.sweat(frame)
            files['images/ward_nurse_walk_%s%s.png' % (facing, suffix)] = png(
                160, 180, [a + b for a, b in zip(frames[0].rows, frames[1].rows)])
    return files


# The checkout desk's icon: the balloon of a patient whose treatment is
# done and who waits for a place at the desk shows its till. One picture,
# in the icon section of every room with a desk.
CHECKOUT_ICON_SECTIONS = ('clinic', 'ward', 'physio', 'physio2', 'emergency', 'emergency2')


def checkout_icon_files():
    return {'images/checkout_icon.png': png(112, 112, art.icon(112, lambda c: art.till(c, 8, 6, 92, 94), 100, 100).rows)}


def checkout_icon_resources():
    lines = ['    -- The checkout desk\'s icon, in every room\'s icon section.']
    for room in CHECKOUT_ICON_SECTIONS:
        lines.append('    %s_icon_checkout = { class = "Image", id = "checkout", file = "images/checkout_icon.png", '
                     'sections = "%s_icons" },' % (room, room))
    return '\n'.join(lines) + '\n'
