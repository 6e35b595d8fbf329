"""The gesture dialog of the massage: the dot, the arrow's pieces, the
circle's quarters and the ant."""

import math

from .pictures import frames_side_by_side, png, shade, shape_rows, solid_png


# The gesture dialog (game/minigames/gestures.*, script/gestures.lua), in
# the dialog's units around the gesture's centre: the dot the player drags
# (normal and pressed; teal, or blue for a hold) with the ring its pulse
# rings grow from; the arrow's head, butt and stretched shaft in orange; a
# quarter of the circle of radius 523 the dot goes round (four make the
# circle, two the bottom of the U); the goal ring of a tap, hold or rub and
# its green fill, which grows with the progress; the ant that crawls along
# the path (drawn added to what lies beneath). Each piece but the ring, the
# hold dot and the ant has a shadow twin in translucent black.
GESTURE_ORANGE = (255, 240, 140, 30)
GESTURE_WHITE = (255, 250, 250, 250)
GESTURE_SHADOW = (90, 0, 0, 0)
GESTURE_DOT, GESTURE_HOLD = (255, 40, 170, 180), (255, 50, 90, 220)
GESTURE_GREEN = (255, 70, 180, 90)
GESTURE_ANT = (255, 0, 0, 210)
GESTURE_DOT_SIZE, GESTURE_ARROW_HEIGHT = 100, 44
GESTURE_RADIUS, GESTURE_RING = 523, 25
GESTURE_GOAL_RADIUS = 225


def gesture_dot(colour, pressed):
    """A white disc in a thick coloured ring; pressed, the ring is darker
    and the disc takes its colour."""
    c, r = (GESTURE_DOT_SIZE - 1) / 2, GESTURE_DOT_SIZE / 2 - 2
    rim = shade(colour, 0.6) if pressed else colour
    middle = shade(colour, 1.3) if pressed else GESTURE_WHITE

    def at(x, y):
        d = math.hypot(x - c, y - c)
        return None if d > r else rim if d > r - 14 else middle
    return shape_rows(GESTURE_DOT_SIZE, GESTURE_DOT_SIZE, at)


def gesture_quarter(outer, inner, colour):
    """The quarter of a ring (or of a disc, inner 0) around the image's top
    left corner."""
    size = int(math.ceil(outer)) + 1

    def at(x, y):
        d = math.hypot(x + 0.5, y + 0.5)
        return colour if inner <= d <= outer else None
    return png(size, size, shape_rows(size, size, at))


def gesture_head(colour):
    """The arrow's head: a triangle pointing right, as high as it is long."""
    size = 100
    half = (size - 1) / 2

    def at(x, y):
        return colour if abs(y - half) <= (size - 1 - x) / 2 else None
    return png(size, size, shape_rows(size, size, at))


def gesture_ant():
    """An ant seen from above, head to the right: three body parts and six
    legs."""
    w, h = 40, 26

    def at(x, y):
        cy = (h - 1) / 2
        parts = [(8, 6, 5.5), (20, 4, 3.5), (31, 5, 4.5)]
        if any(((x - px) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1 for px, rx, ry in parts):
            return GESTURE_ANT
        for lx in (15, 20, 25):
            if abs(x - (lx + (abs(y - cy) - 4) * 0.5)) <= 0.8 and 4 <= abs(y - cy) <= cy:
                return GESTURE_ANT
        return None
    return png(w, h, shape_rows(w, h, at))


def gesture_files():
    """The gesture dialog's images, by their paths in the data folder."""
    files = {
        'images/gesture_dot.png': frames_side_by_side(
            GESTURE_DOT_SIZE, GESTURE_DOT_SIZE, [gesture_dot(GESTURE_DOT, False), gesture_dot(GESTURE_DOT, True)]),
        'images/gesture_dot_hold.png': frames_side_by_side(
            GESTURE_DOT_SIZE, GESTURE_DOT_SIZE, [gesture_dot(GESTURE_HOLD, False), gesture_dot(GESTURE_HOLD, True)]),
        'images/gesture_dot_circle.png': gesture_pulse_ring(),
        'images/gesture_ant.png': gesture_ant(),
    }
    for suffix, colour in (('', None), ('_shadow', GESTURE_SHADOW)):
        dot = [[GESTURE_SHADOW if p[0] else p for p in row] for row in gesture_dot(GESTURE_DOT, False)]
        if suffix:
            files['images/gesture_dot_shadow.png'] = png(GESTURE_DOT_SIZE, GESTURE_DOT_SIZE, dot)
        files['images/gesture_arrow%s.png' % suffix] = gesture_head(colour or GESTURE_ORANGE)
        files['images/gesture_arrow_butt%s.png' % suffix] = solid_png(30, GESTURE_ARROW_HEIGHT, colour or GESTURE_ORANGE)
        files['images/gesture_arrow_mid%s.png' % suffix] = solid_png(8, GESTURE_ARROW_HEIGHT, colour or GESTURE_ORANGE)
        files['images/gesture_quart%s.png' % suffix] = gesture_quarter(
            GESTURE_RADIUS + GESTURE_RING, GESTURE_RADIUS - GESTURE_RING, colour or GESTURE_ORANGE)
        files['images/gesture_quart_goal%s.png' % suffix] = gesture_quarter(
            GESTURE_GOAL_RADIUS, GESTURE_GOAL_RADIUS - 12, colour or GESTURE_GREEN)
        files['images/gesture_quart_fill%s.png' % suffix] = gesture_quarter(
            GESTURE_GOAL_RADIUS, 0, colour or GESTURE_GREEN)
    return files


def gesture_pulse_ring():
    """The pulse ring: a white ring as wide as the dot shows (the dot's
    picture is drawn at 0.7, the ring as it is)."""
    size = int(GESTURE_DOT_SIZE * 0.7)
    c = (size - 1) / 2

    def at(x, y):
        d = math.hypot(x - c, y - c)
        return GESTURE_WHITE if size / 2 - 6 <= d <= size / 2 - 1 else None
    return png(size, size, shape_rows(size, size, at))


def gesture_resources():
    """The resource list's lines of the gesture dialog."""
    line = '    ["images/gesture_%s.png"] = { class = "Image", id = "%s", %ssections = "gestures" },'
    names = ['dot', 'dot_shadow', 'dot_hold', 'dot_circle', 'ant', 'arrow', 'arrow_shadow', 'arrow_butt',
             'arrow_butt_shadow', 'arrow_mid', 'arrow_mid_shadow', 'quart', 'quart_shadow', 'quart_goal',
             'quart_goal_shadow', 'quart_fill', 'quart_fill_shadow']
    frames = {'dot': 'cols = 2, rows = 1, ', 'dot_hold': 'cols = 2, rows = 1, '}
    return '\n'.join(['    -- The gesture dialog (game/minigames/gestures.*).'] +
                      [line % (name, name.replace('arrow_butt', 'arrow-butt').replace('arrow_mid', 'arrow-mid'), frames.get(name, '')) for name in names]) + '\n'
