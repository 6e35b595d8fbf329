"""The episode map: its corner buttons, the days' discs and stars, the
carousel's arrows, the level start and the map's overlay."""

import art
import art_screens

from .fonts import GLYPHS, text_pixels
from .pictures import (arrow, canvas_png, frames_side_by_side, png, png_indexed, rimmed_star, rounded_rect,
                       shape_frames, solid_png, star_rows)
from .shift import GUI_STAR_LIT, GUI_STAR_UNLIT


def swipe_arrows():
    """The carousel's arrows, which the map's pages use too."""
    return {'images/swipe_left.png': arrow(True), 'images/swipe_right.png': arrow(False)}


# The map's corner buttons (normal, highlight, pressed and disabled frames),
# each a plaque with what it leads to (tools/art_screens.py), and their
# count's badge.
def map_images():
    """The map's own images (script/map.lua), by their paths in the data folder."""
    files = {}
    for name in art_screens.CORNER_PLAQUES:
        files['images/map_%s.png' % name] = canvas_png(art_screens.corner_button(name))
    badge = art.Canvas(32, 32)
    art_screens.map_badge(badge)
    files['images/map_badge.png'] = canvas_png(badge)
    return files


# The map's days (game/app/day_sprite.*): for each kind its look unlocked and
# locked (two frames: normal and checked), its star (dim, then earned) and its
# glow; the story day's challenge and mouse icons, the story buttons, and the
# background of the episode pages for the rooms "clinic" and "ward" (the
# days, their icons and the pages drawn by tools/art_screens.py).
LOCKED_DAY = (255, 120, 120, 128)


# A day's stars (dim, then earned): five-pointed, as the shift's bar draws
# them, with a dark rim.
MAP_STAR = 56


def map_day_images():
    """The files of the map's days, by their paths in the data folder."""
    files = {'images/map_days/%s.png' % name: canvas_png(canvas)
             for name, canvas in art_screens.map_day_canvases().items()}
    for star in ('day-star', 'challenge-day-star', 'ilvara-day-star'):
        files['images/map_days/%s.png' % star] = frames_side_by_side(
            MAP_STAR, MAP_STAR, [rimmed_star(MAP_STAR, (255, 150, 150, 150)), rimmed_star(MAP_STAR, (255, 255, 205, 40))])
    for glow in ('challenge-day-glow', 'ilvara-day-glow'):
        files['images/map_days/%s.png' % glow] = files['images/map_days/day-glow.png']
    files['images/map_days/story.png'] = shape_frames(96, [[('book', (255, 230, 200, 120), 40)]])
    files['images/map_days/story-locked.png'] = shape_frames(96, [[('book', LOCKED_DAY, 40)]])
    for room in ('clinic', 'ward', 'physio'):
        page = art_screens.map_page(room)
        files['images/map_days/%s_map.png' % room] = png_indexed(page.width, page.height, page.rows)
    # The emergency department's pages (episodes 5 and 6).
    for room in ('emergency', 'emergency2'):
        page = art_screens.map_page(room)
        files['images/map_days/%s_map.png' % room] = png_indexed(page.width, page.height, page.rows)
    return files


def map_day_resources():
    """The resource list's lines of the map's days."""
    lines = ['    -- The map\'s days and the episode pages\' background (game/app/episode_sprite.*).']
    names = ['day', 'day-locked', 'challenge-day', 'challenge-day-locked', 'ilvara-day', 'ilvara-day-locked']
    for name in names:
        lines.append('    ["images/map_days/%s.png"] = { class = "Image", id = "%s", cols = 2, rows = 1, '
                     'sections = "map_scene" },' % (name, name))
    for name in ('day-star', 'challenge-day-star', 'ilvara-day-star'):
        lines.append('    ["images/map_days/%s.png"] = { class = "Image", id = "%s", cols = 2, rows = 1, '
                     'sections = "map_scene" },' % (name, name))
    for name in ('day-glow', 'challenge-day-glow', 'ilvara-day-glow', 'day-challenge', 'day-mouse', 'story',
                 'story-locked'):
        lines.append('    ["images/map_days/%s.png"] = { class = "Image", id = "%s", sections = "map_scene" },'
                     % (name, name))
    lines.append('    ["images/map_days/ward_map.png"] = { class = "Image", id = "background", sections = "ward_map" },')
    lines.append('    ["images/map_days/clinic_map.png"] = { class = "Image", id = "background", sections = "clinic_map" },')
    lines.append('    ["images/map_days/physio_map.png"] = { class = "Image", id = "background", sections = "physio_map" },')
    # The emergency department's pages (episodes 5 and 6).
    for room in ('emergency', 'emergency2'):
        lines.append('    ["images/map_days/%s_map.png"] = { class = "Image", id = "background", sections = "%s_map" },'
                     % (room, room))
    # The challenge days' numbers: the pixel font under the name they ask for
    # (the story days' "corbel" is the floaters' font).
    for font in ('corbel_small',):
        lines.append('    %s = { class = "Font", id = "%s", file = "fonts/pixel.lua", sections = "default" },'
                     % (font, font))
    return '\n'.join(lines) + '\n'


# The map's overlay (game/dialogs/map_overlay.*, script/map.lua): a band of
# sky (a small picture the overlay stretches over the window), the
# paper plate behind the greeting, the guest heroine standing large, the
# game's logo (a red cross on a plate with "KESH") and two partner badges
# (a charity's shield and a prize's rosette, tools/art_screens.py).
OVERLAY_SKY_TOP = (255, 40, 90, 150)
OVERLAY_SKY_BOTTOM = (255, 150, 200, 225)
OVERLAY_PLATE = (255, 236, 244, 250)
OVERLAY_BACKDROP = (256, 192)


def overlay_backdrop():
    """A band of sky over the top of the screen that fades out below; the
    map stays in sight under the rest."""
    width, height = OVERLAY_BACKDROP
    sky, fade = 40, 4
    rows = []
    for y in range(height):
        t = min(y / (sky - 1), 1.0)
        a, r, g, b = (int(p + (q - p) * t) for p, q in zip(OVERLAY_SKY_TOP, OVERLAY_SKY_BOTTOM))
        alpha = 255 if y < sky else max(0, 255 - (y - sky + 1) * 255 // (fade + 1))
        rows.append([(alpha, r, g, b) if alpha else (0, 0, 0, 0)] * width)
    return png(width, height, rows)


def overlay_logo():
    """A plate with a red cross at its left and "KESH" beside it."""
    width, height = 200, 96
    canvas = art.Canvas(width, height)
    canvas.fill(art.rounded(2, 2, width - 2, height - 2, 18), art.WHITE, art.INK)
    canvas.view(12, 12, 1)
    art.cross_sign(canvas, 72)
    glyphs, text_width = text_pixels('KESH', 4)
    canvas.view(0, 0, 1)
    canvas.stamp(glyphs, 96 + (96 - text_width) // 2, (height - 28) // 2, art.RED_CROSS)
    return png(width, height, canvas.rows)


def overlay_files():
    """The overlay's images, by their paths in the data folder."""
    heroine = art.Canvas(160, 360).view(0, 0, 2)
    art.nurse(heroine, 'idle')
    return {
        'images/overlay_backdrop.png': overlay_backdrop(),
        'images/overlay_plate.png': png(400, 190, rounded_rect(400, 190, OVERLAY_PLATE, 24)),
        'images/overlay_heroine.png': png(160, 360, heroine.rows),
        'images/overlay_logo.png': overlay_logo(),
        'images/overlay_partner1.png': canvas_png(art_screens.partner_badge(1)),
        'images/overlay_partner2.png': canvas_png(art_screens.partner_badge(2)),
    }


def overlay_resources():
    """The resource list's lines of the overlay."""
    lines = ['    -- The map\'s overlay (game/dialogs/map_overlay.*, script/map.lua).']
    for name in ('backdrop', 'plate', 'heroine', 'logo', 'partner1', 'partner2'):
        lines.append('    ["images/overlay_%s.png"] = { class = "Image", id = "%s", sections = "map_overlay" },'
                     % (name, name))
    return '\n'.join(lines) + '\n'


# The level start that the map opens for a day (game/dialogs/level_start_dialog.*):
# its plate, the score bar, the stars (two unlit frames, then the lit one), the
# mouse (grey, then found) and the challenge's reward, its diamond with how
# many it gives (grey, then won), drawn by tools/art_screens.py.
START_PAPER = (255, 242, 235, 205)
START_BAR = (255, 70, 170, 80)
START_STAR_SIZE = 56


def level_start_files():
    """The level start's images, by their paths in the data folder."""
    size = START_STAR_SIZE
    return {
        'images/start_dialog/background.png': png(720, 748, rounded_rect(720, 748, START_PAPER, 40)),
        'images/start_dialog/bar.png': solid_png(480, 28, START_BAR),
        'images/start_dialog/star.png': frames_side_by_side(size, size, [
            star_rows(size, GUI_STAR_UNLIT), star_rows(size, GUI_STAR_UNLIT), star_rows(size, GUI_STAR_LIT)]),
        'images/start_dialog/mouse.png': canvas_png(art_screens.start_mouse()),
        'images/start_dialog/reward.png': canvas_png(art_screens.start_reward(GLYPHS)),
    }


def level_start_resources():
    """The resource list's lines of the level start."""
    image = '    ["images/start_dialog/%s.png"] = { class = "Image", id = "%s",%s sections = "%s" },'
    return '\n'.join([
        '    -- The level start of a day (game/dialogs/level_start_dialog.*, script/map.lua).',
        image % ('background', 'background', '', 'start_dialog'),
        image % ('bar', 'start_bar', '', 'map'),
        image % ('star', 'start_star', ' cols = 3, rows = 1,', 'map'),
        image % ('mouse', 'start_mouse', ' cols = 2, rows = 1,', 'map'),
        image % ('reward', 'start_reward', ' cols = 2, rows = 1,', 'map'),
    ]) + '\n'
