"""The hints: the bobbing arrow with its glow and shadow, and the hint
window's frame."""

import art

from .pictures import arrow, png, shape_rows


# The hint arrow (game/progress/hints_display.cpp): a fat yellow arrow
# pointing down with the ink outline of the game's drawings and a light
# stripe down its left side, its tip 16 units above the bottom of its
# picture; the glow, a soft warm light round the same arrow on a picture of
# the same size (the two are placed alike, and the glow is drawn adding
# light); and the shadow, a dark oval that lies under the tip.
HINT_ARROW_SIZE = (116, 140)
HINT_ARROW_FILL, HINT_ARROW_SHINE = (255, 255, 196, 24), (255, 255, 234, 140)
HINT_ARROW_GLOW = (255, 230, 110)
HINT_ARROW_GLOW_REACH = 16


def hint_arrow_outline():
    """The arrow's corners, in its picture's pixels: a shaft and a head
    whose tip lies 16 units above the picture's bottom middle."""
    w, h = HINT_ARROW_SIZE
    c, top, neck, tip = w / 2, 16, 66, h - 16
    return [(c - 18, top), (c + 18, top), (c + 18, neck), (c + 42, neck), (c, tip), (c - 42, neck), (c - 18, neck)]


def hint_arrow():
    w, h = HINT_ARROW_SIZE
    canvas = art.Canvas(w, h)
    canvas.fill(art.polygon(hint_arrow_outline()), HINT_ARROW_FILL, art.INK, 4)
    canvas.fill(art.rounded(w / 2 - 12, 22, w / 2 - 5, 62, 3), HINT_ARROW_SHINE)
    return png(w, h, canvas.rows)


def hint_arrow_glow():
    """Strongest on the arrow's edge, fading out 16 units beyond it; none
    over the arrow itself, whose colours stay as they are."""
    w, h = HINT_ARROW_SIZE
    corners = hint_arrow_outline()
    inside = art.polygon(corners)
    edges = list(zip(corners, corners[1:] + corners[:1]))
    r, g, b = HINT_ARROW_GLOW
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            px, py = x + 0.5, y + 0.5
            if inside(px, py, 0):
                a = 0
            else:
                d = min(art.segment_distance(px, py, xa, ya, xb, yb) for (xa, ya), (xb, yb) in edges)
                a = int(220 * (1 - d / HINT_ARROW_GLOW_REACH)) if d < HINT_ARROW_GLOW_REACH else 0
            row.append((a, r, g, b) if a else (0, 0, 0, 0))
        rows.append(row)
    return png(w, h, rows)


def hint_arrow_shadow(width=64, height=24):
    """Black, most opaque in the middle."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            d = ((x + 0.5 - width / 2) / (width / 2)) ** 2 + ((y + 0.5 - height / 2) / (height / 2)) ** 2
            a = int(120 * (1 - d * d)) if d < 1 else 0
            row.append((a, 0, 0, 0) if a else (0, 0, 0, 0))
        rows.append(row)
    return png(width, height, rows)


def hint_arrow_files():
    """The hint arrow's images, by their paths in the data folder."""
    return {
        'images/hint_arrow.png': hint_arrow(),
        'images/hint_arrow_glow.png': hint_arrow_glow(),
        'images/hint_arrow_shadow.png': hint_arrow_shadow(),
    }


def hint_arrow_resources():
    """The resource list's lines of the hint arrow."""
    lines = ['    -- The hint arrow (game/progress/hints_display.cpp): the arrow, its glow and its shadow.']
    for name in ('hint_arrow', 'hint_arrow_glow', 'hint_arrow_shadow'):
        lines.append('    ["images/%s.png"] = { class = "Image", id = "%s", sections = "game" },' % (name, name))
    return '\n'.join(lines) + '\n'


# The hint window's frame (game/dialogs/hint_dialog.*, script/hints.lua): the
# nine pieces of a card with an ink border and rounded corners, 40 pixels in
# from the window's edge, and the four corners again with an ink arrow whose
# tip lies 18 pixels in from the window's corner.
HINT_PIECE = 80
HINT_MARGIN = 40
HINT_PAPER = (255, 255, 247, 178)
HINT_INK = (255, 26, 31, 46)


def hint_card(size):
    """A square window of the size with the card drawn in it."""
    inner = size - 2 * HINT_MARGIN
    radius, border = 20, 4
    def at(x, y):
        cx, cy = x - HINT_MARGIN, y - HINT_MARGIN
        if not (0 <= cx < inner and 0 <= cy < inner):
            return None
        dx = max(radius - cx, 0, cx - (inner - 1 - radius))
        dy = max(radius - cy, 0, cy - (inner - 1 - radius))
        if dx * dx + dy * dy > radius * radius:
            return None
        edge = min(cx, cy, inner - 1 - cx, inner - 1 - cy)
        inside_round = (dx * dx + dy * dy) ** 0.5 <= radius - border if dx or dy else True
        return HINT_INK if edge < border or not inside_round else HINT_PAPER
    return shape_rows(size, size, at)


def hint_arrow_corner(piece):
    """The top-left corner piece with the arrow pointing at (18, 18)."""
    tip, a, b = (18, 18), (46, 70), (70, 46)
    def side(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
    rows = [row[:] for row in piece]
    for y in range(HINT_PIECE):
        for x in range(HINT_PIECE):
            pt = (x + 0.5, y + 0.5)
            s1, s2, s3 = side(tip, a, pt), side(a, b, pt), side(b, tip, pt)
            if (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0):
                rows[y][x] = HINT_INK
    return rows


def hint_frame_files():
    """The hint frame's pieces, by their paths in the data folder."""
    n = HINT_PIECE
    card = hint_card(3 * n)
    def piece(col, row):
        return [line[col * n:(col + 1) * n] for line in card[row * n:(row + 1) * n]]
    flip_x = lambda rows: [line[::-1] for line in rows]
    flip_y = lambda rows: rows[::-1]
    arrow = hint_arrow_corner(piece(0, 0))
    files = {}
    for name, (col, row) in HINT_PIECES.items():
        files['images/hint_frame/%s.png' % name] = png(n, n, piece(col, row))
    for name, rows in [('top_left_arrow', arrow), ('top_right_arrow', flip_x(arrow)),
                       ('bot_left_arrow', flip_y(arrow)), ('bot_right_arrow', flip_y(flip_x(arrow)))]:
        files['images/hint_frame/%s.png' % name] = png(n, n, rows)
    return files


HINT_PIECES = {'top_left': (0, 0), 'top': (1, 0), 'top_right': (2, 0), 'left': (0, 1), 'center': (1, 1),
               'right': (2, 1), 'bot_left': (0, 2), 'bot': (1, 2), 'bot_right': (2, 2)}


def hint_frame_resources():
    """The resource list's lines of the hint frame."""
    image = '    ["images/hint_frame/%s.png"] = { class = "Image", id = "border_hint_%s", sections = "hint" },'
    names = list(HINT_PIECES) + ['top_left_arrow', 'top_right_arrow', 'bot_left_arrow', 'bot_right_arrow']
    return '\n'.join(['    -- The hint window\'s frame and its corners with the arrow (game/dialogs/hint_dialog.*).'] +
                     [image % (name, name) for name in names]) + '\n'
