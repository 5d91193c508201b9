#!/usr/bin/env python3
"""Draws the skin pictures the skinned controls draw (24-bit BMP files).

Each style's caption strip is one column, its upper rows one colour and its
lower rows a darker one; the panel button is four 13 x 12 frames (expanded,
expanded hot, folded, folded hot): a white face in a navy frame (orange when
hot) with an arrow up (expanded) or down (folded).
"""
from make_bitmaps import write_bmp, canvas, fill, frame, WHITE, BLACK

STRIPS = {
    # style: (height, upper colour, lower colour); the upper part is rows 0 .. height // 2
    "MACOS": (21, (200, 200, 200), (160, 160, 160)),
    "WINXP": (21, (0, 84, 227), (0, 60, 180)),
    "DEEPBLUE": (20, (40, 60, 120), (20, 30, 80)),
    "PROTEIN": (21, (230, 230, 230), (190, 190, 190)),
    "BLUEGLASS": (21, (104, 156, 220), (52, 104, 180)),
}
NAVY, ORANGE = (0, 51, 153), (255, 153, 0)


def strips():
    for style, (height, upper, lower) in STRIPS.items():
        p = canvas(1, height)
        fill(p, 0, 0, 1, height // 2 + 1, upper)
        fill(p, 0, height // 2 + 1, 1, height, lower)
        write_bmp(style + "_SIDECHENNEL_BAR", p)


def panel_button():
    p = canvas(52, 12, WHITE)
    for k in range(4):
        left = 13 * k
        frame(p, left, 0, left + 13, 12, ORANGE if k % 2 else NAVY)
        up = k < 2
        for row in range(3):
            y = (4 + row) if up else (7 - row)
            fill(p, left + 6 - row, y, left + 7 + row, y + 1, BLACK)
    write_bmp("PANEL_BUTTON", p)


if __name__ == "__main__":
    strips()
    panel_button()
