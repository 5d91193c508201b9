#!/usr/bin/env python3
"""Draws the program's named cursors (32 x 32 monochrome .cur files) into this folder.

The files are kept in the repository; run this again only to change a
picture. Each shape is filled white and outlined in black, so that it shows
on light and dark windows alike; the hot spot is where the shape points.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 32


def inside(poly, x, y):
    # Pixel centres inside the polygon (even-odd rule).
    px, py, hit = x + 0.5, y + 0.5, False
    for (x1, y1), (x2, y2) in zip(poly, poly[1:] + poly[:1]):
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def polygon(cells, poly):
    for y in range(SIZE):
        for x in range(SIZE):
            if inside(poly, x, y):
                cells.add((x, y))


def rect(cells, left, top, right, bottom):
    for y in range(top, bottom):
        for x in range(left, right):
            cells.add((x, y))


def ring(cells, cx, cy, r_out, r_in):
    for y in range(SIZE):
        for x in range(SIZE):
            d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            if r_in <= d <= r_out:
                cells.add((x, y))


def arrow(cells, x=1, y=1):
    # The pointer: a slanted head with a tail, its tip at (x, y).
    polygon(cells, [(x, y), (x, y + 17), (x + 4, y + 13), (x + 7, y + 20), (x + 10, y + 19), (x + 7, y + 12),
                    (x + 12, y + 12)])


def head(cells, cx, cy, direction, length=5):
    # A filled arrow head pointing up, down, left or right from (cx, cy).
    dx, dy = {"up": (0, -1), "down": (0, 1), "left": (-1, 0), "right": (1, 0)}[direction]
    tip = (cx + dx * length, cy + dy * length)
    side = (dy * length, -dx * length)
    polygon(cells, [tip, (cx + side[0], cy + side[1]), (cx - side[0], cy - side[1])])


def scroll_mark(cells, directions, centre=(16, 16)):
    cx, cy = centre
    ring(cells, cx, cy, 4.5, 0)
    for d in directions:
        ox, oy = {"up": (0, -7), "down": (0, 7), "left": (-7, 0), "right": (7, 0)}[d]
        head(cells, cx + ox, cy + oy, d)


def picture(shape):
    fill = set()
    shape(fill)
    outline = set()
    for (x, y) in fill:
        for ox in (-1, 0, 1):
            for oy in (-1, 0, 1):
                p = (x + ox, y + oy)
                if p not in fill and 0 <= p[0] < SIZE and 0 <= p[1] < SIZE:
                    outline.add(p)
    return fill, outline


def write_cur(name, shape, hotspot):
    white, black = picture(shape)
    xor_rows, and_rows = [], []
    for y in reversed(range(SIZE)):   # bottom-up, as bitmaps are stored
        xor_bits = and_bits = 0
        for x in range(SIZE):
            bit = 1 << (31 - x)
            if (x, y) in white:
                xor_bits |= bit
            elif (x, y) not in black:
                and_bits |= bit   # transparent
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, SIZE * 4 * 2, 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info + palette + b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    with open(os.path.join(HERE, name + ".cur"), "wb") as f:
        f.write(header + entry + image)


def with_arrow(extra):
    def shape(cells):
        arrow(cells)
        extra(cells)
    return shape


def box(cells):
    rect(cells, 12, 20, 24, 28)


def plus_box(cells):
    box(cells)
    rect(cells, 25, 17, 31, 19)
    rect(cells, 27, 15, 29, 21)


def boxes(cells):
    rect(cells, 12, 22, 22, 28)
    rect(cells, 15, 19, 25, 25)
    rect(cells, 18, 16, 28, 22)


def cross(cells):
    for i in range(8):
        rect(cells, 16 + i, 18 + i, 18 + i, 20 + i)
        rect(cells, 23 - i, 18 + i, 25 - i, 20 + i)


def no_drop(cells):
    ring(cells, 16, 16, 9, 6.5)
    for i in range(12):
        rect(cells, 10 + i, 10 + i, 12 + i, 12 + i)


def vert_size(cells):
    rect(cells, 15, 9, 17, 23)
    rect(cells, 9, 15, 23, 17)
    head(cells, 16, 9, "up")
    head(cells, 16, 23, "down")


def horz_size(cells):
    rect(cells, 9, 15, 23, 17)
    rect(cells, 15, 9, 17, 23)
    head(cells, 9, 16, "left")
    head(cells, 23, 16, "right")


def select_row(cells):
    # A thick arrow pointing right, at a row of the grid's indicator.
    rect(cells, 6, 13, 19, 19)
    polygon(cells, [(18, 7), (27, 16), (18, 25)])


def hand(cells):
    # A hand pointing up with its index finger, the finger's tip the hot spot.
    rect(cells, 10, 2, 14, 16)
    rect(cells, 14, 10, 18, 16)
    rect(cells, 18, 11, 22, 16)
    rect(cells, 22, 12, 25, 18)
    rect(cells, 6, 14, 10, 19)
    polygon(cells, [(8, 18), (25, 18), (23, 27), (11, 27)])


def insert_bar(cells):
    # A bar between two rows: the row goes in there.
    rect(cells, 10, 22, 30, 25)
    head(cells, 10, 23, "right", 4)


def child_box(cells):
    # A box set in under a row: the row becomes its child.
    rect(cells, 10, 19, 28, 21)
    rect(cells, 16, 23, 28, 29)


def end_box(cells):
    # A box under the last row: the row goes to the end.
    rect(cells, 10, 27, 28, 29)
    plus_box(cells)


def horz_split(cells):
    # Two upright bars with arrows out to either side: the bar between two
    # panes moves sideways.
    rect(cells, 13, 8, 15, 24)
    rect(cells, 17, 8, 19, 24)
    rect(cells, 7, 15, 13, 17)
    rect(cells, 19, 15, 25, 17)
    head(cells, 7, 16, "left", 4)
    head(cells, 25, 16, "right", 4)


def vert_split(cells):
    # The same turned upright: the bar moves up and down.
    rect(cells, 8, 13, 24, 15)
    rect(cells, 8, 17, 24, 19)
    rect(cells, 15, 7, 17, 13)
    rect(cells, 15, 19, 17, 25)
    head(cells, 16, 7, "up", 4)
    head(cells, 16, 25, "down", 4)


def hourglass(cells):
    # An hourglass beside the pointer: the program is busy with its data.
    rect(cells, 14, 14, 26, 16)
    rect(cells, 14, 28, 26, 30)
    polygon(cells, [(15, 16), (25, 16), (20, 22)])
    polygon(cells, [(20, 22), (25, 28), (15, 28)])


CURSORS = [
    ("CX_DRAGCOPYCURSOR", with_arrow(plus_box), (1, 1)),
    ("CX_FULLSCROLLCURSOR", lambda c: scroll_mark(c, ("up", "down", "left", "right")), (16, 16)),
    ("CX_HORSCROLLCURSOR", lambda c: scroll_mark(c, ("left", "right")), (16, 16)),
    ("CX_VERSCROLLCURSOR", lambda c: scroll_mark(c, ("up", "down")), (16, 16)),
    ("CX_UPSCROLLCURSOR", lambda c: scroll_mark(c, ("up",)), (16, 16)),
    ("CX_RIGHTSCROLLCURSOR", lambda c: scroll_mark(c, ("right",)), (16, 16)),
    ("CX_DOWNSCROLLCURSOR", lambda c: scroll_mark(c, ("down",)), (16, 16)),
    ("CX_LEFTSCROLLCURSOR", lambda c: scroll_mark(c, ("left",)), (16, 16)),
    ("CX_REMOVECURSOR", with_arrow(cross), (1, 1)),
    ("CX_VERTSIZECURSOR", vert_size, (16, 16)),
    ("CX_HORZSIZECURSOR", horz_size, (16, 16)),
    ("CX_MULTIDRAGCURSOR", with_arrow(boxes), (1, 1)),
    ("CX_NODROPCURSOR", no_drop, (16, 16)),
    ("CX_DRAGCURSOR", with_arrow(box), (1, 1)),
    ("CX_GRIDSELECTROWCURSOR", select_row, (26, 16)),
    ("DXNAVBARDRAGCURSOR", with_arrow(box), (1, 1)),
    ("DXNAVBARDRAGCOPYCURSOR", with_arrow(plus_box), (1, 1)),
    ("DXNAVBARLINKSCURSOR", hand, (11, 2)),
    ("CXVG_INSERT", with_arrow(insert_bar), (1, 1)),
    ("CXVG_ADDCHILD", with_arrow(child_box), (1, 1)),
    ("CXVG_ADD", with_arrow(end_box), (1, 1)),
    ("CXVG_HIDE", with_arrow(cross), (1, 1)),
    ("CXVG_NODRAG", no_drop, (16, 16)),
    # The class library's own cursors.
    ("DRAG", with_arrow(box), (1, 1)),
    ("MULTIDRAG", with_arrow(boxes), (1, 1)),
    ("NODROP", no_drop, (16, 16)),
    ("HSPLIT", horz_split, (16, 16)),
    ("VSPLIT", vert_split, (16, 16)),
    ("SQLWAIT", with_arrow(hourglass), (1, 1)),
]

if __name__ == "__main__":
    for name, shape, hotspot in CURSORS:
        write_cur(name, shape, hotspot)
