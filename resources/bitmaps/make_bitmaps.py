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


# The 16 colours of a 4-bit bitmap, in palette order.
PALETTE16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
             (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
             (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def write_bmp16(name, pixels):
    # A 4-bit bitmap; every colour must be one of PALETTE16.
    h, w = len(pixels), len(pixels[0])
    stride = ((w * 4 + 31) // 32) * 4
    body = bytearray()
    for row in reversed(pixels):
        line = bytearray(stride)
        for x, c in enumerate(row):
            line[x // 2] |= PALETTE16.index(c) << (0 if x % 2 else 4)
        body += line
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE16)
    offset = 54 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(body), 2835, 2835, 16, 0)
    with open(os.path.join(HERE, name + ".bmp"), "wb") as f:
        f.write(header + info + palette + body)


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


NAVY = (0, 0, 128)


def navigator_buttons():
    # Glyphs of 12 x 11 side by side on olive, the colour drawn as see-through.
    # Cells 15 to 20 stay empty: the strip keeps room for glyphs nothing draws.
    w, h = 12, 11
    strip = canvas(21 * w, h, OLIVE)

    def cell(i):
        return [[OLIVE] * w for _ in range(h)]

    def arrow(p, x, pointing_right):
        # A filled triangle 7 high whose flat side is column x.
        for d in range(4):
            xx = x + d if pointing_right else x - d
            fill(p, xx, 2 + d, xx + 1, 9 - d, BLACK)

    g = [cell(i) for i in range(21)]
    fill(g[0], 3, 2, 5, 9, BLACK); arrow(g[0], 8, False)
    arrow(g[1], 6, False); arrow(g[1], 10, False)
    arrow(g[2], 7, False)
    arrow(g[3], 4, True)
    arrow(g[4], 1, True); arrow(g[4], 5, True)
    arrow(g[5], 3, True); fill(g[5], 7, 2, 9, 9, BLACK)
    fill(g[6], 5, 2, 7, 9, BLACK); fill(g[6], 2, 5, 10, 7, BLACK)
    fill(g[7], 2, 5, 10, 7, BLACK)
    for d in range(4):                                   # edit: an arrow pointing up
        fill(g[8], 5 - d, 2 + d, 7 + d, 3 + d, BLACK)
    fill(g[8], 5, 6, 7, 9, BLACK)
    for x, y in ((2, 5), (3, 6), (4, 7), (5, 6), (6, 5), (7, 4), (8, 3), (9, 2)):   # post: a tick
        fill(g[9], x, y, x + 1, y + 2, BLACK)
    for d in range(7):                                   # cancel: a cross
        fill(g[10], 2 + d, 2 + d, 4 + d, 3 + d, BLACK)
        fill(g[10], 8 - d, 2 + d, 10 - d, 3 + d, BLACK)
    fill(g[11], 3, 2, 9, 3, NAVY); fill(g[11], 2, 3, 3, 8, NAVY); fill(g[11], 3, 8, 9, 9, NAVY)
    fill(g[11], 9, 5, 10, 8, NAVY); fill(g[11], 7, 4, 11, 5, NAVY)     # refresh: a ring with its arrow head
    for i in (12, 13):                                   # bookmarks: a tag with a notch
        fill(g[i], 3, 1, 9, 8, NAVY)
        fill(g[i], 3, 8, 5, 10, NAVY); fill(g[i], 7, 8, 9, 10, NAVY)
    fill(g[12], 5, 2, 7, 7, WHITE); fill(g[12], 4, 4, 8, 5, WHITE)
    arrow(g[13], 5, True)
    for d in range(5):                                   # filter: a funnel
        fill(g[14], 1 + d, 2 + d, 11 - d, 3 + d, BLACK)
    fill(g[14], 5, 7, 7, 10, BLACK)
    for i in range(21):
        for y in range(h):
            strip[y][i * w:(i + 1) * w] = g[i][y]
    write_bmp16("CXNAVIGATORBUTTONS", strip)


def glyph(p, x, y, rows, colour):
    # Small letters drawn from rows of '#' and '.'.
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            if ch == "#":
                p[y + j][x + i] = colour


def page(p, left, top, right, bottom, ink=BLACK):
    # A white page with its top-right corner folded.
    fill(p, left, top, right, bottom, WHITE)
    fold = 4
    for x in range(left, right):
        p[top][x] = ink
        p[bottom - 1][x] = ink
    for y in range(top, bottom):
        p[y][left] = ink
        p[y][right - 1] = ink
    for i in range(fold):
        for j in range(fold - i):
            p[top + i][right - 1 - j] = OLIVE
        p[top + i][right - fold + i] = ink
    for i in range(fold):
        p[top + fold - 1][right - fold + i] = ink


OLIVE, GREY, SILVER = (128, 128, 0), (128, 128, 128), (192, 192, 192)


def blob_icons():
    # 18 x 16 pages on olive (the mask colour): grey marks for an empty
    # value, black or coloured ones for a value that is there.
    letter_a = ["..#..", ".#.#.", "#...#", "#####", "#...#", "#...#"]
    small_a = [".###.", "....#", ".####", "#...#", ".####"]
    ole = [".#..#...###", "#.#.#...#..", "#.#.#...##.", "#.#.#...#..", ".#..###.###"]
    for name, draw in (
        ("CXBMBLOB_BLOB_NULL", lambda p: None),
        ("CXBMBLOB_BLOB", lambda p: [fill(p, 5 + (i % 3) * 3, 5 + (i // 3) * 3, 7 + (i % 3) * 3, 6 + (i // 3) * 3, BLACK)
                                     for i in range(9) if i % 2 == 0 or i == 3]),
        ("CXBMBLOB_MEMO_NULL", lambda p: glyph(p, 6, 6, small_a, GREY)),
        ("CXBMBLOB_MEMO", lambda p: glyph(p, 6, 5, letter_a, BLACK)),
        ("CXBMBLOB_PICT_NULL", lambda p: landscape(p, GREY, SILVER, GREY)),
        ("CXBMBLOB_PICT", lambda p: landscape(p, (0, 0, 255), (0, 255, 255), (0, 128, 0))),
        ("CXBMBLOB_OLE_NULL", lambda p: glyph(p, 4, 7, ole, GREY)),
        ("CXBMBLOB_OLE", lambda p: glyph(p, 4, 7, ole, BLACK)),
    ):
        p = canvas(18, 16, OLIVE)
        page(p, 2, 1, 16, 15)
        draw(p)
        write_bmp16(name, p)


def landscape(p, sun, sky, hill):
    fill(p, 4, 4, 13, 12, sky)
    fill(p, 10, 5, 12, 7, sun)
    for x in range(4, 13):
        top = 9 - min(abs(x - 7), 3) + 1
        fill(p, x, top, x + 1, 12, hill)


def menu_images():
    # 16 x 16 pictures on fuchsia, the colour of their bottom-left pixel,
    # which the menu's image list leaves clear.
    back, red, blue, yellow = (255, 0, 255), (192, 0, 0), (0, 0, 160), (224, 192, 64)
    cut = canvas(16, 16, back)
    for i in range(7):
        cut[1 + i][4 + i // 2] = BLACK
        cut[1 + i][11 - i // 2] = BLACK
    for cx in (5, 10):
        for y in range(9, 15):
            for x in range(cx - 3, cx + 3):
                d = ((x - cx + 0.5) ** 2 + (y - 11.5) ** 2) ** 0.5
                if 1.5 <= d <= 2.8:
                    cut[y][x] = blue
    copy = canvas(16, 16, back)
    page_plain(copy, 1, 1, 10, 12)
    page_plain(copy, 6, 4, 15, 15)
    paste = canvas(16, 16, back)
    fill(paste, 1, 2, 12, 15, yellow)
    frame(paste, 1, 2, 12, 15, BLACK)
    fill(paste, 4, 1, 9, 4, GREY)
    page_plain(paste, 7, 6, 15, 15)
    delete = canvas(16, 16, back)
    for i in range(10):
        for w in range(2):
            delete[3 + i][3 + i + w] = red
            delete[3 + i][12 - i - w] = red
    load = canvas(16, 16, back)
    fill(load, 1, 4, 12, 14, yellow)
    frame(load, 1, 4, 12, 14, BLACK)
    fill(load, 1, 3, 6, 4, BLACK)
    for i in range(4):
        fill(load, 12 - i, 6 + i, 15 - i, 7 + i, BLACK)
    save = canvas(16, 16, back)
    fill(save, 1, 1, 15, 15, blue)
    fill(save, 4, 1, 12, 7, WHITE)
    fill(save, 4, 10, 12, 15, SILVER)
    fill(save, 9, 11, 11, 14, BLACK)
    frame(save, 1, 1, 15, 15, BLACK)
    for name, p in (("CXMENUIMAGE_CUT", cut), ("CXMENUIMAGE_COPY", copy), ("CXMENUIMAGE_PASTE", paste),
                    ("CXMENUIMAGE_DELETE", delete), ("CXMENUIMAGE_LOAD", load), ("CXMENUIMAGE_SAVE", save)):
        write_bmp(name, p)


def frame(p, left, top, right, bottom, colour):
    fill(p, left, top, right, top + 1, colour)
    fill(p, left, bottom - 1, right, bottom, colour)
    fill(p, left, top, left + 1, bottom, colour)
    fill(p, right - 1, top, right, bottom, colour)


def page_plain(p, left, top, right, bottom):
    fill(p, left, top, right, bottom, WHITE)
    frame(p, left, top, right, bottom, BLACK)
    for y in range(top + 2, bottom - 1, 2):
        fill(p, left + 2, y, right - 2, y + 1, GREY)


MAGENTA, PURE_BLUE = (255, 0, 255), (0, 0, 255)


def chevrons(p, cx, top, up, colour):
    # Two chevrons, each two pixels thick, pointing up or down from row top.
    rows = range(4) if up else range(3, -1, -1)
    for shift in (0, 4):
        for arm, y in enumerate(rows):
            for dx in (-arm, arm):
                for thick in (0, 1):
                    p[top + shift + y + thick][cx + dx] = colour


def navbar_signs():
    # The explorer-bar discs: white inside, grey at the rim (the darker, the
    # more of the caption shows through), a pure blue double chevron.
    for name, up in (("DXNAVBARADVEXPLORERBARGROUPCAPTIONCOLLAPSESIGN", True),
                     ("DXNAVBARADVEXPLORERBARGROUPCAPTIONEXPANDSIGN", False)):
        p = canvas(22, 22, MAGENTA)
        for y in range(22):
            for x in range(22):
                d = ((x + 0.5 - 11) ** 2 + (y + 0.5 - 11) ** 2) ** 0.5
                if d <= 9:
                    p[y][x] = WHITE
                elif d <= 10:
                    g = int(255 * (10 - d))
                    p[y][x] = (g, g, g)
        chevrons(p, 10, 6, up, PURE_BLUE)
        write_bmp(name, p)
    # The task-pane buttons: grey levels from red 237 at the top to 166 at the
    # bottom, a black double chevron.
    for name, up in (("DXNAVBAROFFICE11COLLAPSESIGN", True), ("DXNAVBAROFFICE11EXPANDSIGN", False)):
        p = canvas(16, 16, MAGENTA)
        for y in range(16):
            for x in range(16):
                if ((x + 0.5 - 8) ** 2 + (y + 0.5 - 8) ** 2) ** 0.5 <= 7.5:
                    level = 237 - (y * 71) // 15
                    p[y][x] = (level, level, level)
        chevrons(p, 7, 3, up, BLACK)
        write_bmp(name, p)


def navpane_pictures():
    # The navigation pane's pictures, magenta around them: the customize
    # button's "»" above a small triangle, the splitter's nine grip dots, the
    # menu's blue arrows and the default group images.
    DARK, BLUE, GRIP = (64, 64, 64), (0, 64, 192), (102, 102, 102)
    p = canvas(13, 17, MAGENTA)
    for i in range(4):
        for x0 in (3, 7):
            p[2 + i][x0 + i] = DARK
            p[9 - i][x0 + i] = DARK
    for i in range(4):
        fill(p, 3 + i, 12 + i, 10 - i, 13 + i, DARK)
    write_bmp("DXNAVBAROFFICE11NAVPANEOVERFLOW", p)
    p = canvas(37, 5, MAGENTA)
    for i in range(9):
        fill(p, 1 + 4 * i, 1, 3 + 4 * i, 3, GRIP)
    write_bmp("DXNAVBAROFFICE11NAVPANESPLITTER", p)
    for name, up in (("DXNAVBAROFFICE11NAVPANEARROWUP", True), ("DXNAVBAROFFICE11NAVPANEARROWDOWN", False)):
        p = canvas(16, 16, MAGENTA)
        for i in range(6):
            y = 3 + i if up else 12 - i
            fill(p, 8 - i, y, 9 + i, y + 1, BLUE)
        fill(p, 6, 9 if up else 2, 11, 14 if up else 7, BLUE)
        write_bmp(name, p)
    for name, size in (("DXNAVBAROFFICE11NAVPANEDEFAULTLARGE", 32), ("DXNAVBAROFFICE11NAVPANEDEFAULTSMALL", 16)):
        p = canvas(size, size, MAGENTA)
        m = size // 8
        fill(p, m, m, size - m, size - m, (255, 214, 112))
        frame(p, m, m, size - m, size - m, DARK)
        fill(p, m, m, size - m, m + size // 4, (240, 160, 48))
        write_bmp(name, p)


if __name__ == "__main__":
    indicators()
    navigator_buttons()
    expand_buttons()
    scroll_anchors()
    menu_images()
    blob_icons()
    navbar_signs()
    navpane_pictures()
