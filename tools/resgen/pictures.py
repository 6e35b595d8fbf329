"""PNG writing and the shapes every subject draws with: solid and shaped
rows, discs, hearts, stars, rounded rectangles, frames side by side, and
the drawings of tools/art.py as pictures."""

import math
import struct
import zlib

import art


def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


class RgbaBytes(dict):
    """Each colour (a, r, g, b) as its four bytes of a PNG's row, packed once
    a colour: a picture has few colours and many pixels."""

    def __missing__(self, colour):
        a, r, g, b = colour
        self[colour] = packed = bytes((r, g, b, a))
        return packed


def png(width, height, argb_rows):
    """An 8-bit RGBA PNG from rows of (a, r, g, b) tuples."""
    packed = RgbaBytes()
    raw = bytearray()
    for row in argb_rows:
        raw.append(0)
        raw += b''.join(map(packed.__getitem__, row))

    return (b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            png_chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + png_chunk(b'IEND', b''))


def png_indexed(width, height, argb_rows):
    """The same picture as a palette PNG where it has at most 256 colours (an
    entry for each colour in the order they first come, at the fewest bits
    an index that hold them), else as png() writes it. The loader turns
    indices into pixels through a table, so a large picture of a few
    colours decodes at a fraction of the cost of its RGBA form."""
    entries = {}
    for row in argb_rows:
        if entries.keys() >= set(row):
            continue
        for colour in row:
            if colour not in entries:
                entries[colour] = len(entries)
                if len(entries) > 256:
                    return png(width, height, argb_rows)
    depth = next(d for d in (1, 2, 4, 8) if len(entries) <= 1 << d)
    per_byte = 8 // depth
    colours = list(entries)
    # A byte's k-th index of per_byte, first in its high bits: each colour's
    # index shifted to its place, for each place; the places' bits are
    # disjoint, so their sum is the byte. A row ends in indices 0.
    placed = [{colour: index << depth * (per_byte - 1 - k) for colour, index in entries.items()}
              for k in range(per_byte)]
    padding = [colours[0]] * (-width % per_byte)
    raw = bytearray()
    for row in argb_rows:
        raw.append(0)
        row = list(row) + padding
        raw += bytes(map(sum, zip(*(map(placed[k].__getitem__, row[k::per_byte]) for k in range(per_byte)))))
    alphas = [a for a, _, _, _ in colours]
    while alphas and alphas[-1] == 255:
        alphas.pop()
    return (b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, depth, 3, 0, 0, 0)) +
            png_chunk(b'PLTE', bytes(c for _, r, g, b in colours for c in (r, g, b))) +
            (png_chunk(b'tRNS', bytes(alphas)) if alphas else b'') +
            png_chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + png_chunk(b'IEND', b''))


def branding_shape(kind, x, y, cx, cy, r):
    """Whether (x, y) lies in the shape of that kind, centred on (cx, cy)."""
    dx, dy = x - cx, y - cy
    if kind == 'disc':
        return dx * dx + dy * dy <= r * r
    if kind == 'triangle':
        return -r <= dy <= r and abs(dx) <= (dy + r) / 2
    if kind == 'diamond':
        return abs(dx) + abs(dy) <= r
    if kind == 'cross':
        return (abs(dx) <= r // 3 and abs(dy) <= r) or (abs(dy) <= r // 3 and abs(dx) <= r)
    # An open book: two pages with a spine between them, their edges
    # dipping towards the spine, each with lines of writing.
    ax = abs(dx)
    if ax > r or ax <= r // 12:
        return False
    dip = (r - ax) // 6
    top, bottom = dip - r * 3 // 4, dip + r * 3 // 4
    if not top <= dy <= bottom:
        return False
    step = max(4, r // 5)
    writing = r // 4 <= ax <= r * 7 // 8 and top + step // 2 < dy < bottom - step // 2
    return not (writing and (dy - top) % step < max(1, step // 3))
ARROW_COLOUR = (255, 230, 200, 60)


def solid(width, height, colour):
    return [[colour] * width for _ in range(height)]


def solid_png(width, height, colour):
    """A PNG of one colour."""
    return png(width, height, solid(width, height, colour))


def shape_rows(width, height, colour_at):
    """Rows of colour_at(x, y) for every pixel (transparent where it gives
    None)."""
    return [[colour_at(x, y) or (0, 0, 0, 0) for x in range(width)] for y in range(height)]


def arrow(pointing_left, size=48):
    """A triangle pointing left or right on a transparent square."""
    def at(x, y):
        reach = size - 1 - x if pointing_left else x
        return ARROW_COLOUR if reach <= 2 * min(y, size - 1 - y) else None
    return png(size, size, shape_rows(size, size, at))


def shade(colour, factor):
    a, r, g, b = colour
    return (a, min(255, int(r * factor)), min(255, int(g * factor)), min(255, int(b * factor)))


def disc(size, colour):
    """A filled circle on a transparent square."""
    c = (size - 1) / 2
    return shape_rows(size, size, lambda x, y: colour if (x - c) ** 2 + (y - c) ** 2 <= c * c else None)


def canvas_png(canvas):
    """A PNG of a canvas of tools/art.py."""
    return png(canvas.width, canvas.height, canvas.rows)
MAP_STAR_RIM = (255, 70, 60, 40)


def rimmed_star(size, colour):
    """A five-pointed star of the colour inside a rim three pixels wide."""
    rows = star_rows(size, MAP_STAR_RIM)
    inner = star_rows(size - 6, colour)
    for y, row in enumerate(inner):
        for x, pixel in enumerate(row):
            if pixel[0]:
                rows[y + 3][x + 3] = pixel
    return rows


def shape_frames(size, frames):
    """Frames side by side; each a list of (kind, colour, radius) layers drawn
    in order, centred."""
    c = (size - 1) / 2
    rows = []
    for y in range(size):
        row = []
        for layers in frames:
            for x in range(size):
                pixel = (0, 0, 0, 0)
                for kind, colour, radius in layers:
                    if branding_shape(kind, x, y, c, c, radius):
                        pixel = colour
                row.extend([pixel])
        rows.append(row)
    return png(size * len(frames), size, rows)


HEART_CORE, HEART_RIM = (255, 220, 40, 70), (255, 120, 10, 30)


def heart_rows(size, core, edge):
    """A heart shape with a darker rim on a transparent square."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = (x + 0.5 - size / 2) / (size * 0.42), (size / 2 - y - 0.5) / (size * 0.42) + 0.15
            inside = (u * u + v * v - 1) ** 3 - u * u * v ** 3
            row.append(core if inside <= -0.02 else edge if inside <= 0 else (0, 0, 0, 0))
        rows.append(row)
    return rows


def close_disc(size, colour):
    """A disc with a white cross through its middle."""
    c = (size - 1) / 2
    white = (255, 250, 250, 250)
    rows = disc(size, colour)
    for y in range(size):
        for x in range(size):
            inside = (x - c) ** 2 + (y - c) ** 2 <= (c * 0.6) ** 2
            if inside and (abs(x - y) <= 3 or abs(x + y - (size - 1)) <= 3):
                rows[y][x] = white
    return rows


def rounded_rect(width, height, colour, radius):
    """A rectangle with rounded corners on a transparent background."""
    def at(x, y):
        dx = max(radius - x, 0, x - (width - 1 - radius))
        dy = max(radius - y, 0, y - (height - 1 - radius))
        return colour if dx * dx + dy * dy <= radius * radius else None
    return shape_rows(width, height, at)


def frames_side_by_side(width, height, frames):
    return png(width * len(frames), height, [sum((f[y] for f in frames), []) for y in range(height)])


def star_rows(size, colour):
    """A five-pointed star filling a transparent square."""
    import math
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = x + 0.5 - size / 2, y + 0.5 - size / 2
            angle = math.atan2(dy, dx) + math.pi / 2
            reach = size * (0.24 + 0.24 * abs(math.cos(2.5 * angle)))
            row.append(colour if dx * dx + dy * dy <= reach * reach else (0, 0, 0, 0))
        rows.append(row)
    return rows


def outline(width, height, colour, thickness):
    """A frame of the thickness round a transparent inside."""
    return [[colour if min(x, y, width - 1 - x, height - 1 - y) < thickness else (0, 0, 0, 0)
             for x in range(width)] for y in range(height)]


def plus_sign(size, colour, thickness):
    """A plus of two bars across the middle, on clear."""
    lo, hi = (size - thickness) // 2, (size + thickness) // 2
    rows = [[colour if lo <= x < hi or lo <= y < hi else (0, 0, 0, 0) for x in range(size)] for y in range(size)]
    return png(size, size, rows)


def drawn_rows(width, height, draw):
    """The pixel rows of a drawing of tools/art.py."""
    canvas = art.Canvas(width, height)
    draw(canvas)
    return canvas.rows


def drawn(width, height, draw):
    """A PNG of a drawing of tools/art.py."""
    return png(width, height, drawn_rows(width, height, draw))


def round_brush(size, full, edge):
    """A round brush's mask, size pixels square: grey levels, 255 within
    full pixels of its middle, fading out at edge."""
    c = (size - 1) / 2

    def at(x, y):
        d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
        v = 255 if d <= full else max(0, int(255 * (edge - d) / (edge - full)))
        return (255, v, v, v)
    return png(size, size, shape_rows(size, size, at))


def paste(rows, part, x, y):
    """The part's opaque pixels over the rows, its top left at (x, y)."""
    for py, row in enumerate(part):
        if 0 <= y + py < len(rows):
            target = rows[y + py]
            for px, pixel in enumerate(row):
                if pixel[0] and 0 <= x + px < len(target):
                    target[x + px] = pixel


def scaled_drawing(draw, width, height, scale):
    """The rows of a drawing of tools/art.py (width x height units) at that
    scale."""
    c = art.Canvas(int(math.ceil(width * scale)), int(math.ceil(height * scale))).view(0, 0, scale)
    draw(c)
    return c.rows
