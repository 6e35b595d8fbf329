"""The minigames: the container's time bar and hearts, the resident who
explains, the cream game, the emergency department's and the ice game's
pictures."""

import art
import emergency_day9_art
import emergency_minigame_art
import injury_minigame_art

from .pictures import (HEART_CORE, HEART_RIM, drawn, drawn_rows, frames_side_by_side, heart_rows, png, round_brush,
                       shade, shape_rows)


# The minigames' container (script/minigames.lua): the time bar's frame with
# a clear middle, its fill in four frames (plenty of time, a third gone, and
# the last third blinking between two reds), the heart marker dark and lit,
# and the endless game's ball (normal, highlight, pressed, disabled).
TIMEBAR_WIDTH, TIMEBAR_HEIGHT, TIMEBAR_EDGE = 500, 28, 4
TIMEBAR_FRAME = (255, 60, 50, 40)
TIMEBAR_FILLS = [(255, 80, 190, 90), (255, 235, 200, 60), (255, 220, 70, 60), (255, 255, 150, 130)]
MARKER_DARK, MARKER_DARK_RIM = (255, 110, 100, 110), (255, 60, 55, 60)
MINIGAME_BALL = (255, 70, 130, 230)


def timebar_rows(colour_inside, colour_edge):
    """The bar's rows: one colour within the edge, another on it."""
    e = TIMEBAR_EDGE
    return shape_rows(TIMEBAR_WIDTH, TIMEBAR_HEIGHT, lambda x, y: colour_inside
                      if e <= x < TIMEBAR_WIDTH - e and e <= y < TIMEBAR_HEIGHT - e else colour_edge)


def ball(size, colour):
    """A disc with a white gleam at its upper left."""
    c, g = (size - 1) / 2, size * 0.3
    def at(x, y):
        if (x - c) ** 2 + (y - c) ** 2 > c * c:
            return None
        return (255, 255, 255, 255) if (x - g) ** 2 + (y - g) ** 2 <= (size * 0.1) ** 2 else colour
    return shape_rows(size, size, at)


# The resident who explains a minigame (script/minigames.lua): Ruth, the
# doctor, from the waist up in her white coat over a teal shirt, with a
# stethoscope; smiling (frame 0) and talking with her mouth open (frame 1).
RESIDENT_WIDTH, RESIDENT_HEIGHT = 120, 160
RESIDENT_COAT, RESIDENT_SHIRT = (255, 248, 248, 245), (255, 40, 150, 150)
RESIDENT_HAIR, RESIDENT_STETHOSCOPE = (255, 70, 45, 35), (255, 90, 95, 110)


def resident(c, talking):
    """Ruth in a drawing 80 wide and about 107 high (the view scales it)."""
    c.fill(art.rounded(8, 66, 72, 120, 12), RESIDENT_COAT, art.INK)
    c.fill(art.polygon([(30, 66), (50, 66), (40, 88)]), RESIDENT_SHIRT, art.INK, 1.5)
    c.fill(art.rect(35, 54, 45, 68), art.SKIN, art.INK, 1.5)
    c.fill(art.stroke(30, 68, 30, 92, 2), RESIDENT_STETHOSCOPE)
    c.fill(art.stroke(50, 68, 50, 92, 2), RESIDENT_STETHOSCOPE)
    c.fill(art.ellipse(40, 96, 5, 5), RESIDENT_STETHOSCOPE, art.INK, 1)
    cy = art.head(c, 40, 14, 'down', RESIDENT_HAIR)
    # The mouth over the head's own: a smile, or open.
    c.fill(art.rect(34, cy + 10, 46, cy + 14), art.SKIN)
    if talking:
        c.fill(art.ellipse(40, cy + 12, 4, 3.5), art.INK)
    else:
        c.fill(art.clipped(art.ellipse(40, cy + 9, 6, 4.5), lambda x, y: y > cy + 10), art.INK)


def minigame_files():
    """The minigames' images, by their paths in the data folder."""
    fills = [timebar_rows(colour, None) for colour in TIMEBAR_FILLS]
    states = [MINIGAME_BALL, shade(MINIGAME_BALL, 1.2), shade(MINIGAME_BALL, 0.7), (255, 120, 120, 120)]
    ruth = [art.Canvas(RESIDENT_WIDTH, RESIDENT_HEIGHT).view(0, 0, RESIDENT_WIDTH / 80) for _ in range(2)]
    for canvas, talking in zip(ruth, (False, True)):
        resident(canvas, talking)
    return {
        'images/minigame_resident_ruth.png': frames_side_by_side(RESIDENT_WIDTH, RESIDENT_HEIGHT,
                                                                 [canvas.rows for canvas in ruth]),
        'images/minigame_timebar.png': png(TIMEBAR_WIDTH, TIMEBAR_HEIGHT, timebar_rows(None, TIMEBAR_FRAME)),
        'images/minigame_timebar_fill.png': frames_side_by_side(TIMEBAR_WIDTH, TIMEBAR_HEIGHT, fills),
        'images/minigame_timebar_heart.png': frames_side_by_side(
            32, 32, [heart_rows(32, MARKER_DARK, MARKER_DARK_RIM), heart_rows(32, HEART_CORE, HEART_RIM)]),
        'images/minigame_ball.png': frames_side_by_side(96, 96, [ball(96, c) for c in states]),
    }


# The cream minigame "Ointment" (script/minigames.lua): the patient's skin
# (light and dark) behind the game, the cream picture over it, the soft
# round brush (full within 14 pixels of its middle, fading out at 20), the
# two red patches of the rash with their masks (where a patch shows), and
# the checkbox, empty and ticked.
OINTMENT_WIDTH, OINTMENT_HEIGHT, OINTMENT_BRUSH = 560, 336, 40
RASH_PATCHES = {
    'rash1': (130, 100, [(30, 30, 11), (62, 22, 8), (92, 40, 13), (44, 66, 12), (80, 74, 9), (108, 70, 7)]),
    'rash2': (130, 100, [(26, 54, 10), (52, 28, 12), (84, 30, 9), (70, 62, 13), (104, 52, 8), (40, 80, 7)]),
}


def ointment_brush():
    """The brush's mask: grey levels, 255 in the middle."""
    return round_brush(OINTMENT_BRUSH, 14, 20)


def ointment_files():
    """The cream minigame's images and masks."""
    files = {
        'images/ointment_cream.png': png(OINTMENT_WIDTH, OINTMENT_HEIGHT,
                                          shape_rows(OINTMENT_WIDTH, OINTMENT_HEIGHT, art.cream_at)),
        'images/ointment_brush.png': ointment_brush(),
        'images/ointment_checkbox.png': frames_side_by_side(48, 48, [drawn_rows(48, 48, lambda c: art.checkbox(c, 48, t))
                                                                     for t in (False, True)]),
    }
    for tone, colour in (('light', art.SKIN), ('dark', art.SKIN_DARK)):
        files['images/ointment_skin_%s.png' % tone] = drawn(
            OINTMENT_WIDTH, OINTMENT_HEIGHT, lambda c: art.skin_panel(c, OINTMENT_WIDTH, OINTMENT_HEIGHT, colour))
    for name, (width, height, spots) in RASH_PATCHES.items():
        rows = drawn_rows(width, height, lambda c: art.rash_patch(c, spots))
        files['images/ointment_%s.png' % name] = png(width, height, rows)
        files['images/ointment_%s_mask.png' % name] = png(
            width, height, [[(255, 255, 255, 255) if p[0] else (255, 0, 0, 0) for p in row] for row in rows])
    return files


def ointment_resources():
    """The resource list's lines of the cream minigame."""
    lines = ['    -- The cream minigame (script/minigames.lua): the skins behind it, the cream, its brush, the',
             '    -- patches of the rash with their masks, the checkbox (empty, ticked).',
             '    ["images/ointment_skin_light.png"] = { class = "Image", id = "skin_light", sections = "minigames" },',
             '    ["images/ointment_skin_dark.png"] = { class = "Image", id = "skin_dark", sections = "minigames" },',
             '    ["images/ointment_cream.png"] = { class = "Image", id = "cream_creampie", sections = "minigames" },',
             '    ointmentBrush = { class = "Mask", id = "cream_imprint", alphaMask = "images/ointment_brush.png",',
             '                      sections = "minigames" },',
             '    ["images/ointment_checkbox.png"] = { class = "Image", id = "ultrasound_checkbox", cols = 2, rows = 1,',
             '                                         sections = "minigames" },']
    for name in RASH_PATCHES:
        lines.append('    ["images/ointment_%s.png"] = { class = "Image", id = "%s", sections = "minigames" },' % (name, name))
        lines.append('    %sMask = { class = "Mask", id = "%s_", alphaMask = "images/ointment_%s_mask.png",'
                     ' sections = "minigames" },' % (name, name, name))
    return '\n'.join(lines) + '\n'


# Episode 6's minigames in the emergency department (script/minigames.lua),
# drawn by tools/emergency_minigame_art.py: each game's picture and the
# things on it to click, before and after the click (section "minigames").
EMERGENCY_MINIGAME_PICTURES = {
    'splinter_hand': (emergency_minigame_art.hand, 560, 336),
    'splinter': (emergency_minigame_art.splinter, 60, 60),
    'arm_xray': (emergency_minigame_art.arm_xray, 560, 336),
    'crack': (lambda c: emergency_minigame_art.crack(c, False), 70, 70),
    'crack_found': (lambda c: emergency_minigame_art.crack(c, True), 70, 70),
    'burnt_arm': (emergency_minigame_art.burnt_arm, 560, 336),
    'blister': (lambda c: emergency_minigame_art.blister(c, False), 70, 70),
    'blister_cooled': (lambda c: emergency_minigame_art.blister(c, True), 70, 70),
    'chest': (emergency_minigame_art.chest, 560, 336),
    'spot': (lambda c: emergency_minigame_art.spot(c, False), 64, 64),
    'spot_done': (lambda c: emergency_minigame_art.spot(c, True), 64, 64),
    'pill_tray': (emergency_minigame_art.pill_tray, 560, 336),
    'pill_red': (lambda c: emergency_minigame_art.pill(c, emergency_minigame_art.PILL_RED), 60, 60),
    'pill_blue': (lambda c: emergency_minigame_art.pill(c, emergency_minigame_art.PILL_BLUE), 60, 60),
}

# Episode 6's story day 9: its minigames, drawn by tools/emergency_day9_art.py
# (the injection's and the thermometer's tools dragged over the picture).
EMERGENCY_MINIGAME_PICTURES.update({
    'injection_arm': (emergency_day9_art.injection_arm, 560, 336),
    'injection_mark': (lambda c: emergency_day9_art.injection_mark(c, False), 60, 60),
    'injection_numbed': (lambda c: emergency_day9_art.injection_mark(c, True), 60, 60),
    'syringe': (emergency_day9_art.syringe, 140, 44),
    'thermometer_face': (emergency_day9_art.face, 560, 336),
    'mouth_ring': (lambda c: emergency_day9_art.mouth_target(c, False), 160, 90),
    'mouth_thermometer': (lambda c: emergency_day9_art.mouth_target(c, True), 160, 90),
    'thermometer': (emergency_day9_art.thermometer, 150, 36),
    'reflex_legs': (emergency_day9_art.legs, 560, 336),
    'reflex_spot': (lambda c: emergency_day9_art.reflex_spot(c, False), 64, 64),
    'reflex_tapped': (lambda c: emergency_day9_art.reflex_spot(c, True), 64, 64),
    'ear_view': (emergency_day9_art.ear_view, 560, 336),
    'ear_sore': (lambda c: emergency_day9_art.ear_sore(c, False), 64, 64),
    'ear_sore_found': (lambda c: emergency_day9_art.ear_sore(c, True), 64, 64),
    'ear_wax': (emergency_day9_art.ear_wax, 64, 64),
    'beat_monitor': (emergency_day9_art.monitor, 560, 336),
    'beat': (lambda c: emergency_day9_art.beat(c, False), 80, 160),
    'beat_clicked': (lambda c: emergency_day9_art.beat(c, True), 80, 160),
})

EMERGENCY_MINIGAME_PICTURES.update({
    'cut_arm': (injury_minigame_art.cut_arm, 560, 336),
    'stitch_point': (lambda c: injury_minigame_art.stitch_point(c, False), 64, 64),
    'stitch_sewn': (lambda c: injury_minigame_art.stitch_point(c, True), 64, 64),
    'foot_sole': (injury_minigame_art.foot_sole, 560, 336),
    'glass_shard': (injury_minigame_art.glass_shard, 60, 60),
    'pebble': (injury_minigame_art.pebble, 60, 60),
    'sprained_ankle': (injury_minigame_art.sprained_ankle, 560, 336),
    'bruise': (injury_minigame_art.bruise, 80, 80),
    'scratched_arm': (injury_minigame_art.scratched_arm, 560, 336),
    'scratch': (lambda c: injury_minigame_art.scratch(c, False), 80, 80),
    'scratch_plastered': (lambda c: injury_minigame_art.scratch(c, True), 80, 80),
    'eye_chart': (injury_minigame_art.eye_chart, 560, 336),
    'letter_e': (lambda c: injury_minigame_art.letter_e(c, False), 60, 60),
    'letter_e_found': (lambda c: injury_minigame_art.letter_e(c, True), 60, 60),
    'letter_f': (injury_minigame_art.letter_f, 60, 60),
    'sore_arm': (injury_minigame_art.sore_arm, 560, 336),
    'bandage_band': (lambda c: injury_minigame_art.bandage_band(c, False), 70, 170),
    'bandage_wound': (lambda c: injury_minigame_art.bandage_band(c, True), 70, 170),
})


# Episode 6's story day 8: the bruises' ice game is a rubbing game on the
# cream game's make ("ApplyCream", creamImage "ice"): the frost left where
# the ice has been, the ice's round brush (full within 16 pixels of its
# middle, fading out at 24) and the bruise's mask (where it shows).
INJURY_ICE_BRUSH = 48


def injury_ice_brush():
    """The ice's brush: grey levels, 255 in the middle."""
    return round_brush(INJURY_ICE_BRUSH, 16, 24)


def injury_minigame_files():
    """The ice game's frost, brush and the bruise's mask."""
    rows = drawn_rows(80, 80, injury_minigame_art.bruise)
    return {
        'images/minigame_ice_frost.png': png(560, 336, shape_rows(560, 336, injury_minigame_art.frost_at)),
        'images/minigame_ice_brush.png': injury_ice_brush(),
        'images/minigame_bruise_mask.png': png(
            80, 80, [[(255, 255, 255, 255) if p[0] else (255, 0, 0, 0) for p in row] for row in rows]),
    }


def injury_minigame_resources():
    """The resource list's lines of the ice game."""
    return '\n'.join([
        '    -- Episode 6\'s ice game (script/minigames.lua): the frost, the ice\'s brush, the bruise\'s mask.',
        '    ["images/minigame_ice_frost.png"] = { class = "Image", id = "cream_ice_creampie", sections = "minigames" },',
        '    injuryIceBrush = { class = "Mask", id = "cream_ice_imprint", alphaMask = "images/minigame_ice_brush.png",',
        '                       sections = "minigames" },',
        '    injuryBruiseMask = { class = "Mask", id = "bruise_", alphaMask = "images/minigame_bruise_mask.png",',
        '                         sections = "minigames" },',
    ]) + '\n'


def emergency_minigame_files():
    """The pictures of episode 6's minigames."""
    return {'images/minigame_%s.png' % name: drawn(width, height, draw)
            for name, (draw, width, height) in EMERGENCY_MINIGAME_PICTURES.items()}


def emergency_minigame_resources():
    """The resource list's lines of episode 6's minigames."""
    lines = ['    -- Episode 6\'s minigames in the emergency department (script/minigames.lua).']
    for name in EMERGENCY_MINIGAME_PICTURES:
        lines.append('    ["images/minigame_%s.png"] = { class = "Image", id = "%s", sections = "minigames" },'
                     % (name, name))
    return '\n'.join(lines) + '\n'


def minigame_resources():
    """The resource list's lines of the minigames."""
    return '\n'.join([
        '    -- The minigames\' container and the endless game (script/minigames.lua).',
        '    ["images/minigame_timebar.png"] = { class = "Image", id = "timebar", sections = "minigames" },',
        '    ["images/minigame_timebar_fill.png"] = { class = "Image", id = "timebar_fill", cols = 4, rows = 1,',
        '                                             sections = "minigames" },',
        '    ["images/minigame_timebar_heart.png"] = { class = "Image", id = "timebar_heart", cols = 2, rows = 1,',
        '                                              sections = "minigames" },',
        '    ["images/minigame_ball.png"] = { class = "Image", id = "ball", cols = 4, rows = 1, sections = "minigames" },',
        '    ["images/minigame_resident_ruth.png"] = { class = "Image", id = "tutorial_ruth", cols = 2, rows = 1,',
        '                                              sections = "minigames" },',
    ]) + '\n'
