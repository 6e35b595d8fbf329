#!/usr/bin/env python3
"""Writes the images of the widget example (examples/widgets): a button, a
switch, a link button, a slider's track and knob, the nine pieces of a
dialog's background and a carousel's cards, arrows and divider. Clear shapes
and colours only, made with the helpers of tools/resgen. (Its font is
the project data's pixel font, linked.)

    python3 tools/gen-example-data.py [EXAMPLE_FOLDER]
"""
import os
import sys

from resgen import pictures as rd
from resgen import write_files
from resgen.demo import CARD_COLOURS

CLEAR = (0, 0, 0, 0)
WHITE = (255, 250, 250, 250)


def frames(width, height, colours, draw):
    """One frame per colour, side by side; draw(x, y, colour) gives a pixel."""
    rows = [[draw(x, y, colour) for colour in colours for x in range(width)] for y in range(height)]
    return rd.png(width * len(colours), height, rows)


def four_states(colour):
    """A button's frames: normal, highlight, pressed, disabled."""
    return [colour, rd.shade(colour, 1.25), rd.shade(colour, 0.7), (255, 128, 128, 128)]


def bordered(width, height, border):
    """A filled rectangle with a light border of the given width."""
    def draw(x, y, colour):
        edge = x < border or y < border or x >= width - border or y >= height - border
        return WHITE if edge else colour
    return draw


def check_box(size):
    """A box, filled in the checked frames (the second four)."""
    def draw(x, y, colour):
        edge = min(x, y, size - 1 - x, size - 1 - y)
        if edge < 3:
            return WHITE
        return colour if colour[0] else (255, 40, 40, 60)
    return draw


def dialog_pieces():
    """Corners, edges and centre of a dialog's background, 16 x 16 each."""
    frame, fill = (255, 235, 205, 90), (255, 60, 70, 110)
    n = 16
    pieces = {}
    for name, (left, top, right, bottom) in {
            'tl': (1, 1, 0, 0), 'top': (0, 1, 0, 0), 'tr': (0, 1, 1, 0),
            'left': (1, 0, 0, 0), 'centre': (0, 0, 0, 0), 'right': (0, 0, 1, 0),
            'bl': (1, 0, 0, 1), 'bottom': (0, 0, 0, 1), 'br': (0, 0, 1, 1)}.items():
        rows = []
        for y in range(n):
            row = []
            for x in range(n):
                edge = (left and x < 4) or (top and y < 4) or (right and x >= n - 4) or (bottom and y >= n - 4)
                row.append(frame if edge else fill)
            rows.append(row)
        pieces['images/dialog_%s.png' % name] = rd.png(n, n, rows)
    return pieces


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'examples', 'widgets')
    blue, green, orange = (255, 60, 110, 210), (255, 60, 170, 80), (255, 230, 150, 40)
    unchecked = [CLEAR] * 4
    checked = four_states(green)
    card_w, card_h = 160, 96
    files = {
        'images/button.png': frames(120, 48, four_states(blue), bordered(120, 48, 3)),
        'images/check.png': frames(40, 40, unchecked + checked, check_box(40)),
        'images/web.png': rd.frames_side_by_side(40, 40, [rd.disc(40, c) for c in four_states(orange)]),
        'images/track.png': rd.png(240, 16, rd.solid(240, 16, (255, 90, 90, 110))),
        'images/knob.png': frames(24, 32, four_states((255, 230, 200, 60)), bordered(24, 32, 2)),
        'images/cards.png': frames(card_w, card_h, CARD_COLOURS, bordered(card_w, card_h, 4)),
        'images/arrow_left.png': rd.arrow(True, 32),
        'images/arrow_right.png': rd.arrow(False, 32),
        'images/divider.png': rd.png(4, card_h, rd.solid(4, card_h, WHITE)),
    }
    files.update(dialog_pieces())
    write_files(folder, files)


if __name__ == '__main__':
    main()
