#!/usr/bin/env python3
"""Makes the game's intro film, data/video/intro_leaves_falling.ogv: twelve
seconds at 10 pictures a second, 512 x 192, drawn like the rest of the art
(tools/art.py): an autumn morning before Kesh Hospital, leaves falling from
a tree, and the heroine walking in from the left along the path to the
hospital's door, which opens; she goes in. Under it a gentle tune over C,
A minor, F and G. kesh-clip (tools/audio) encodes pictures and tune as Ogg
Theora with Vorbis sound.

    tools/gen-intro-film.py [build/bin [DATA_FOLDER]] [--frames DIR]

With --frames the pictures are also kept in DIR as frame_NNN.ppm (the
tests compare the film's pictures with them). The same libtheora and
libvorbis make the same file byte for byte.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import art  # noqa: E402
from resgen.fonts import text_pixels  # noqa: E402

WIDTH, HEIGHT, FPS, FRAMES = 512, 192, 10, 120
OUTPUT = 'video/intro_leaves_falling.ogv'   # below the data folder

SKY_TOP, SKY_LOW = (255, 120, 170, 230), (255, 205, 225, 245)
SUN = (255, 255, 215, 90)
GRASS = (255, 110, 165, 80)
PATH = (255, 200, 190, 170)
WALL = (255, 240, 236, 222)
ROOF = (255, 175, 80, 70)
TRUNK = (255, 120, 80, 45)
LEAF_COLOURS = [(255, 230, 120, 40), (255, 215, 70, 40), (255, 240, 180, 50)]
DOORWAY = (255, 60, 45, 40)
SIGN_TEXT = (255, 210, 40, 50)

DOOR_X = 392          # the middle of the hospital's door
START_X, WALK_END = -30, 95   # the heroine's first x; the frame she reaches the door
ENTER, GONE = 104, 110        # the door opens; she has gone in


def background():
    c = art.Canvas(WIDTH, HEIGHT, GRASS)
    for y in range(124):
        t = y / 123
        colour = tuple(int(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_LOW))
        c.rows[y] = [colour] * WIDTH
    c.fill(art.ellipse(60, 34, 18, 18), SUN)
    for cx, cy in ((170, 30), (240, 50)):
        c.fill(art.ellipse(cx, cy, 22, 10), art.WHITE)
        c.fill(art.ellipse(cx + 16, cy - 5, 14, 9), art.WHITE)
    # The path along the front and up to the door.
    c.fill(art.rect(0, 150, WIDTH, 168), PATH, art.INK, 1)
    c.fill(art.polygon([(DOOR_X - 14, 132), (DOOR_X + 14, 132), (DOOR_X + 20, 151), (DOOR_X - 20, 151)]), PATH)
    # The hospital: a white house with a red roof, windows, its sign and door.
    c.fill(art.rect(310, 52, 476, 134), WALL, art.INK, 1.5)
    c.fill(art.polygon([(300, 54), (393, 14), (486, 54)]), ROOF, art.INK, 1.5)
    c.view(378, 18, 1)
    art.cross_sign(c, 30)
    c.view(0, 0, 1)
    for x in (322, 348, 424, 450):
        for y in (66, 100):
            c.view(x, y, 0.22)
            art.window(c, 90, 100)
    c.view(DOOR_X - 10, 86, 0.28)
    art.door(c)
    c.view(0, 0, 1)
    pixels, width = text_pixels('KESH HOSPITAL', 1)
    c.stamp(pixels, 393 - width // 2, 56, SIGN_TEXT)
    # The tree that sheds its leaves.
    c.fill(art.rect(118, 70, 130, 150), TRUNK, art.INK, 1.5)
    for cx, cy, r, colour in ((108, 66, 24, LEAF_COLOURS[0]), (142, 62, 26, LEAF_COLOURS[1]),
                              (124, 40, 26, LEAF_COLOURS[2]), (124, 70, 20, LEAF_COLOURS[1])):
        c.fill(art.ellipse(cx, cy, r, r * 0.8), colour, art.INK, 1)
    return c


def open_door(c):
    c.view(DOOR_X - 10, 86, 0.28)
    c.fill(art.rect(0, 0, 70, 238), (255, 120, 95, 70), art.INK)
    c.fill(art.rect(8, 8, 62, 238), DOORWAY)
    c.view(0, 0, 1)


def heroine(facing, stride):
    c = art.Canvas(28, 64).view(0, 0, 0.35)
    art.nurse(c, 'walk' if stride else 'idle', facing, stride)
    return c


def blit(rows, sprite, left, top):
    for sy, line in enumerate(sprite.rows):
        y = top + sy
        if not 0 <= y < HEIGHT:
            continue
        row = rows[y]
        for sx, colour in enumerate(line):
            x = left + sx
            if colour[0] and 0 <= x < WIDTH:
                row[x] = colour


LEAF = [(x * 2 + dx, y * 2 + dy) for x, y in ((0, 1), (1, 0), (1, 1), (2, 1), (1, 2), (2, 2), (3, 2), (2, 3))
        for dx in (0, 1) for dy in (0, 1)]


def leaves(rows, frame):
    """Twelve leaves that drift down and sway from the tree's crown to the
    grass, each on its own path, then start again at the crown."""
    for i in range(12):
        period = 30 + (i * 7) % 17
        t = ((frame + i * 11) % period) / period
        x = int(96 + (i * 23) % 60 + t * (40 + (i * 13) % 50) + 6 * ((frame // 3 + i) % 3 - 1))
        y = int(50 + t * 105)
        colour = LEAF_COLOURS[i % 3]
        for px, py in LEAF:
            if 0 <= y + py < HEIGHT and 0 <= x + px < WIDTH:
                rows[y + py][x + px] = colour


def frames():
    ground = background()
    opened = background()
    open_door(opened)
    walking = [heroine('right', 10), heroine('right', -10)]
    at_door = heroine('up', 0)
    for frame in range(FRAMES):
        base = opened if frame >= ENTER else ground
        rows = [list(row) for row in base.rows]
        leaves(rows, frame)
        if frame < WALK_END:
            x = START_X + (DOOR_X - START_X) * frame / WALK_END
            blit(rows, walking[(frame // 2) % 2], int(x) - 14, 154 - 64)
        elif frame < GONE:
            blit(rows, at_door, DOOR_X - 14, 146 - 64)
        yield rows


class RgbBytes(dict):
    """Each colour (a, r, g, b) as its three bytes of a PPM, packed once a
    colour: a film has few colours and many pixels."""

    def __missing__(self, colour):
        _, r, g, b = colour
        self[colour] = packed = bytes((r, g, b))
        return packed


PACKED = RgbBytes()


def ppm(path, rows):
    with open(path, 'wb') as out:
        out.write(b'P6 %d %d 255\n' % (WIDTH, HEIGHT))
        out.write(b''.join(b''.join(map(PACKED.__getitem__, row)) for row in rows))


# The tune, a note a half second: C, A minor, F and G, then home to C.
TUNE = ('523.25:500 659.25:500 783.99:500 659.25:500 '
        '440:500 523.25:500 659.25:500 880:500 '
        '349.23:500 440:500 523.25:500 698.46:500 '
        '392:500 493.88:500 587.33:500 783.99:500 '
        '523.25:500 659.25:500 783.99:1000 '
        '587.33:500 493.88:500 523.25:1500').split()


def main():
    args = sys.argv[1:]
    keep = None
    if '--frames' in args:
        at = args.index('--frames')
        keep = os.path.abspath(args[at + 1])
        del args[at:at + 2]
    binary = os.path.abspath(os.path.join(args[0] if args else 'build/bin', 'kesh-clip'))
    data = os.path.abspath(args[1]) if len(args) > 1 else None
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    output = os.path.join(data or 'data', OUTPUT)
    with tempfile.TemporaryDirectory() as scratch:
        folder = keep or scratch
        os.makedirs(folder, exist_ok=True)
        names = []
        for i, rows in enumerate(frames()):
            names.append(os.path.join(folder, 'frame_%03d.ppm' % i))
            ppm(names[-1], rows)
        os.makedirs(os.path.dirname(output), exist_ok=True)
        subprocess.run([binary, output, '--size', str(WIDTH), str(HEIGHT), '--fps', str(FPS), '--quality', '40']
                       + names + TUNE, check=True)


if __name__ == '__main__':
    main()
