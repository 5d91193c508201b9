#!/usr/bin/env python3
"""Draws the skin pictures the skinned controls draw (24-bit BMP files).

Each style's caption strip is one column, its upper rows one colour and its
lower rows a darker one; the panel button is four 13 x 12 frames (expanded,
expanded hot, folded, folded hot): a white face in a navy frame (orange when
hot) with an arrow up (expanded) or down (folded).

A style's title bar is three pictures (left end, stretched middle, right
end) in the style's title colour, the left end with a lighter first column
and the right end with a darker last column; its title buttons are one strip
of 18 square frames: control box, help, maximize, restore, minimize and
close, each normal, hot and pressed. A frame is a face (the style's button
colour, lighter when hot, darker when pressed) in a black one-pixel frame
with a black glyph, its four corner pixels magenta (the transparent colour).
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


# style: (left, middle, right sizes as (w, h), title colour)
TITLES = {
    "MACOS": ((48, 23), (49, 23), (48, 23), (216, 216, 216)),
    "WINXP": ((35, 29), (37, 29), (35, 29), (0, 84, 227)),
    "DEEPBLUE": ((97, 32), (98, 32), (97, 32), (40, 60, 120)),
    "PROTEIN": ((441, 23), (1, 23), (1, 23), (200, 200, 200)),
    "BLUEGLASS": ((162, 33), (179, 33), (101, 33), (104, 156, 220)),
}
# style: (frame side, button face colour)
TITLE_BUTTONS = {
    "MACOS": (17, (230, 230, 230)),
    "WINXP": (21, (60, 130, 240)),
    "DEEPBLUE": (19, (70, 100, 170)),
    "PROTEIN": (19, (220, 220, 220)),
    "BLUEGLASS": (19, (150, 190, 240)),
}
MAGENTA = (255, 0, 255)


def lighter(c, d=40):
    return tuple(min(255, v + d) for v in c)


def darker(c, d=40):
    return tuple(max(0, v - d) for v in c)


def titles():
    for style, (left, middle, right, colour) in TITLES.items():
        for part, (w, h) in (("LEFT", left), ("CLIENT", middle), ("RIGHT", right)):
            p = canvas(w, h, colour)
            if part == "LEFT":
                fill(p, 0, 0, 1, h, lighter(colour))
            if part == "RIGHT":
                fill(p, w - 1, 0, w, h, darker(colour))
            write_bmp(style + "_TITLE_" + part, p)


def glyph_of(p, left, s, kind):
    c = s // 2
    if kind == "box":        # the control box: a small filled square
        fill(p, left + c - 2, c - 2, left + c + 2, c + 2, BLACK)
    elif kind == "help":     # a short bar over a dot
        fill(p, left + c - 2, 4, left + c + 2, 5, BLACK)
        fill(p, left + c, s - 6, left + c + 1, s - 5, BLACK)
    elif kind == "max":      # a window outline
        frame(p, left + 4, 4, left + s - 4, s - 4, BLACK)
    elif kind == "restore":  # two small window outlines
        frame(p, left + 6, 4, left + s - 4, s - 6, BLACK)
        frame(p, left + 4, 6, left + s - 6, s - 4, BLACK)
    elif kind == "min":      # a bar along the bottom
        fill(p, left + 4, s - 6, left + s - 4, s - 4, BLACK)
    elif kind == "close":    # a cross
        for i in range(4, s - 4):
            p[i][left + i] = BLACK
            p[i][left + s - 1 - i] = BLACK


def title_buttons():
    kinds = ("box", "help", "max", "restore", "min", "close")
    for style, (s, face) in TITLE_BUTTONS.items():
        p = canvas(s * 18, s)
        for k, kind in enumerate(kinds):
            for state, colour in enumerate((face, lighter(face, 30), darker(face, 50))):
                left = s * (3 * k + state)
                fill(p, left, 0, left + s, s, colour)
                frame(p, left, 0, left + s, s, BLACK)
                for x, y in ((0, 0), (s - 1, 0), (0, s - 1), (s - 1, s - 1)):
                    p[y][left + x] = MAGENTA
                glyph_of(p, left, s, kind)
        write_bmp(style + "_TITLEBTN", p)


def menu_pictures():
    # The check mark of the menus, on white (their transparent colour).
    p = canvas(16, 16)
    for i, y in enumerate((8, 9, 10, 11)):
        fill(p, 3 + i, y, 4 + i, y + 2, BLACK)
    for i in range(6):
        fill(p, 7 + i, 10 - i, 8 + i, 12 - i, BLACK)
    write_bmp("MENU_CHECKED", p)
    # MacOS draws its menus from two pictures stretched over each row.
    bar = canvas(4, 20, (236, 236, 236))
    fill(bar, 0, 19, 4, 20, (200, 200, 200))
    write_bmp("MACOS_MENU_BAR", bar)
    select = canvas(4, 20, (57, 115, 196))
    fill(select, 0, 0, 4, 10, (90, 140, 210))
    write_bmp("MACOS_MENU_SELECT", select)


def form_backgrounds():
    # 8 x 8 tiles: MacOS pin stripes, Protein a faint check.
    mac = canvas(8, 8, (236, 236, 236))
    for y in (1, 3, 5, 7):
        fill(mac, 0, y, 8, y + 1, (226, 226, 226))
    write_bmp("MACOS_FORM_BACKGROUND", mac)
    protein = canvas(8, 8, (251, 251, 251))
    fill(protein, 0, 0, 4, 4, (241, 241, 241))
    fill(protein, 4, 4, 8, 8, (241, 241, 241))
    write_bmp("PROTEIN_FORM_BACKGROUND", protein)


if __name__ == "__main__":
    strips()
    panel_button()
    titles()
    title_buttons()
    menu_pictures()
    form_backgrounds()
