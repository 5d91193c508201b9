#!/usr/bin/env python3
"""Draws the program's named bitmaps (24-bit BMP files) into this folder.

The files are kept in the repository; run this again only to change a
picture. White is the transparent colour of the indicator pictures; the
expand buttons' corners are the frame colour, which the painter blends with
what lies beneath them.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
WHITE, BLACK = (255, 255, 255), (0, 0, 0)


def write_bmp(name, pixels):
    h, w = len(pixels), len(pixels[0])
    stride = (w * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        body += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(os.path.join(HERE, name + ".bmp"), "wb") as f:
        f.write(header + info + body)


def canvas(w, h, colour=WHITE):
    return [[colour] * w for _ in range(h)]


def fill(p, left, top, right, bottom, colour):
    for y in range(top, bottom):
        for x in range(left, right):
            p[y][x] = colour


def triangle_right(p, x, top, bottom):
    # A filled arrow pointing right whose flat side is column x.
    mid = (top + bottom) // 2
    for y in range(top, bottom + 1):
        depth = (bottom - top) // 2 - abs(y - mid)
        fill(p, x, y, x + depth + 1, y + 1, BLACK)


def dots(p, x):
    for i in range(3):
        fill(p, x, 2 + i * 3, x + 2, 4 + i * 3, BLACK)


def indicators():
    arrow = canvas(12, 12)
    triangle_right(arrow, 4, 2, 9)
    edit = canvas(12, 12)
    fill(edit, 3, 2, 5, 10, BLACK)
    fill(edit, 7, 2, 9, 10, BLACK)
    fill(edit, 2, 2, 10, 3, BLACK)
    fill(edit, 2, 9, 10, 10, BLACK)
    insert = canvas(12, 12)
    fill(insert, 5, 2, 7, 10, BLACK)
    fill(insert, 2, 5, 10, 7, BLACK)
    multidot = canvas(12, 12)
    dots(multidot, 5)
    multiarrow = canvas(12, 12)
    triangle_right(multiarrow, 2, 2, 9)
    dots(multiarrow, 8)
    for name, p in (("CX_ARROWBITMAP", arrow), ("CX_EDITBITMAP", edit), ("CX_INSERTBITMAP", insert),
                    ("CX_MULTIDOTBITMAP", multidot), ("CX_MULTIARROWBITMAP", multiarrow)):
        write_bmp(name, p)


def mul_div(a, b, c):
    q = a * b
    return (abs(q) + c // 2) // c * (1 if q >= 0 else -1)


def expand_buttons():
    dark, light = (46, 70, 95), (158, 174, 191)
    for name, expanded in (("DXEXPANDBUTTON_PLUS", False), ("DXEXPANDBUTTON_MINUS", True)):
        p = canvas(11, 11, dark)
        for i in range(9):   # white at the top shading to the light colour at the bottom
            c = tuple(WHITE[k] + mul_div(i, light[k] - WHITE[k], 8) for k in range(3))
            fill(p, 1, 1 + i, 10, 2 + i, c)
        fill(p, 3, 5, 8, 6, dark)
        if not expanded:
            fill(p, 5, 3, 6, 8, dark)
        write_bmp(name, p)


def scroll_anchors():
    # A round grey mark with arrows along the axes the control can scroll.
    size, grey = 28, (128, 128, 128)
    for name, vertical, horizontal in (("CX_VERSCROLLBITMAP", True, False), ("CX_HORSCROLLBITMAP", False, True),
                                       ("CX_FULLSCROLLBITMAP", True, True)):
        p = canvas(size, size)
        c = (size - 1) / 2
        for y in range(size):
            for x in range(size):
                d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
                if 12.5 <= d <= 13.5:
                    p[y][x] = grey
        fill(p, 13, 13, 15, 15, BLACK)
        for i in range(4):
            if vertical:
                fill(p, 14 - i, 4 + i, 14 + i, 5 + i, BLACK)
                fill(p, 14 - i, 23 - i, 14 + i, 24 - i, BLACK)
            if horizontal:
                fill(p, 4 + i, 14 - i, 5 + i, 14 + i, BLACK)
                fill(p, 23 - i, 14 - i, 24 - i, 14 + i, BLACK)
        write_bmp(name, p)


if __name__ == "__main__":
    indicators()
    expand_buttons()
    scroll_anchors()
