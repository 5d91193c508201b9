/*
 * Draws a fixed arrangement of elements through the painter passed in. Positions and states depend
 * on the loop indices alone, so pictures made by two painters differ only by their own drawing.
 */
#pragma once
// The standard elements the painter tests draw: buttons in each state, check
// boxes, scroll-bar parts, a header row and expand buttons, all inside
// (2, 2, 298, 118).

#include "ui/foundation/cxLookAndFeelPainters.h"

inline void PaintStandardElements(TcxLookAndFeelPainterClass p, TcxCanvas* c)
{
    c->SetBrushColor(clBtnFace);
    c->FillRect(TRect{2, 2, 298, 118});
    const TcxButtonState states[5] = {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled};
    for (int i = 0; i < 5; ++i) {
        p->PaintButton(c, TRect{5 + i * 55, 5, 55 + i * 55, 27}, "OK", states[i]);
        p->DrawCheckButton(c, TRect{5 + i * 20, 35, 18 + i * 20, 48}, states[i], i % 2 == 0);
        // The zone runs from 1 to 5 while the state cycles through normal, hot and pressed, so i =
        // 3 draws zone 4 as normal again.
        p->PaintScrollBarPart(c, i % 2 == 0, TRect{110 + i * 30, 35, 136 + i * 30, 51},
                              static_cast<TcxScrollBarZone>(1 + i), states[1 + i % 3]);
    }
    for (int i = 0; i < 3; ++i) {
        // The sections touch at x = 85 and x = 165, so the middle one has neighbours on both
        // sides.
        TcxAdjacentSides neighbours;
        if (i > 0) neighbours.Include(nbLeft);
        if (i < 2) neighbours.Include(nbRight);
        const TRect r{5 + i * 80, 60, 85 + i * 80, 80};
        p->DrawHeader(c, r, RectInflate(r, -3, -1), neighbours, cxBordersAll, i == 1 ? cxbsHot : cxbsNormal,
                      taLeftJustify, vaCenter, false, false, "剖面", nullptr, clBtnText, clBtnFace, {}, i == 2);
    }
    p->PaintExpandButton(c, TRect{5, 90, 16, 101}, false);
    p->PaintExpandButton(c, TRect{25, 90, 36, 101}, true);
}
