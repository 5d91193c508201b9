#pragma once
// A grid's footer as a person reads it without scrolling sideways: each
// summary in view, marked where its cell cuts the text short or where
// another window lies over the cell.

#include "platform/win/Window.h"
#include "ui/grid/cxGridHeaderFooter.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTable.h"

namespace boretest {

inline String FooterAsRead(TcxGridTableView* View)
{
    auto* layout = static_cast<TcxGridTableViewInfo*>(View->GetViewInfo());
    TcxGridFooterViewInfo* footer = layout->GetFooterViewInfo();
    TcxGridSite* site = View->GetSite();
    TRect client;
    site->GetClientBounds(client);
    String read;
    for (int i = 0; footer && i < footer->Count(); ++i) {
        TcxCustomGridCellViewInfo* cell = footer->GetItem(i);
        const int x = (cell->Bounds.left + cell->Bounds.right) / 2;
        // Columns scrolled out of view have no place.
        if (!cell->GetVisible() || cell->Bounds.Width() <= 0 || x >= client.right) continue;
        String text = cell->Text;
        TRect room;
        cell->GetTextBounds(room);
        if (cell->TextWidth() > room.Width()) text += " (cut short)";
        // Its top and bottom lines, where a scroll bar would lie over it.
        for (int y : {cell->Bounds.top, cell->Bounds.bottom - 1}) {
            const TPoint p = site->ClientToScreen(Point(x, y));
            if (WindowFromPoint(POINT{p.x, p.y}) != site->GetHandle()) {
                text += " (covered)";
                break;
            }
        }
        read += text + "|";
    }
    return read;
}

}  // namespace boretest
