#include "ui/editors/value/cxGroupBox.h"

#include <algorithm>

#include "platform/win/Input.h"

bool IsVerticalCaption(TcxCaptionAlignment Alignment) { return Alignment >= alLeftTop && Alignment <= alRightBottom; }

TRect GroupBoxCaptionRect(TcxCaptionAlignment Alignment, int Width, int Height, TSize Text, bool Shadow)
{
    if (Text.cx == 0 && Text.cy == 0) return TRect();
    const int W = Width, H = Height, w = Text.cx, h = Text.cy, s = Shadow ? 3 : 0;
    switch (Alignment) {
    case alTopLeft: return TRect(8, 0, 8 + w, h);
    case alTopCenter: return TRect((W - s - w) / 2, 0, (W - s - w) / 2 + w, h);
    case alTopRight: return TRect(W - 8 - s - w, 0, W - 8 - s, h);
    case alBottomLeft: return TRect(8, H - h - 2, 8 + w, H - 2);
    case alBottomCenter: return TRect((W - s - w) / 2, H - h - 2, (W - s - w) / 2 + w, H - 2);
    case alBottomRight: return TRect(W - 8 - s - w, H - h - 2, W - 8 - s, H - 2);
    // Turned captions: the text's width runs down the side.
    case alLeftTop: return TRect(-1, 8, h - 1, 8 + w);
    case alLeftCenter: {
        int bottom = (H - s) - (H - s - w) / 2;
        return TRect(-1, bottom - w, h - 1, bottom);
    }
    case alLeftBottom: return TRect(-1, H - s - 8 - w, h - 1, H - s - 8);
    case alRightTop: return TRect(W - h + 1, 8, W + 1, 8 + w);
    case alRightCenter: return TRect(W - h + 1, (H - w) / 2, W + 1, (H - w) / 2 + w);
    case alRightBottom: return TRect(W - h + 1, H - 8 - w, W + 1, H - 8);
    case alCenterCenter:
        return TRect((W - s - w) / 2, (H - s - h) / 2, (W - s - w) / 2 + w, (H - s - h) / 2 + h);
    }
    return TRect();
}

// ---- items -----------------------------------------------------------------------------

TcxButtonGroupItem::TcxButtonGroupItem(TCollection* Collection) : TCollectionItem(Collection) {}

void TcxButtonGroupItem::Assign(TPersistent* Source)
{
    auto* item = dynamic_cast<TcxButtonGroupItem*>(Source);
    if (!item) {
        TCollectionItem::Assign(Source);
        return;
    }
    FCaption = item->FCaption;
    FEnabled = item->FEnabled;
    FTag = item->FTag;
    Changed(false);
}

void TcxButtonGroupItem::SetCaption(const String& Value)
{
    if (FCaption == Value) return;
    FCaption = Value;
    Changed(false);
}

void TcxButtonGroupItem::SetEnabled(bool Value)
{
    if (FEnabled == Value) return;
    FEnabled = Value;
    Changed(false);
}

void TcxButtonGroupItem::SetTag(int Value)
{
    if (FTag == Value) return;
    FTag = Value;
    Changed(false);
}

// ---- layout ----------------------------------------------------------------------------

int ButtonGroupColumnCount(int Columns, int ItemCount)
{
    int c = std::max(1, std::min(Columns, ItemCount));
    if (ItemCount <= 0) return 1;
    int rows = (ItemCount + c - 1) / c;
    return (ItemCount + rows - 1) / rows;
}

int ButtonGroupRowCount(int ItemCount, int ColumnCount)
{
    if (ItemCount <= 0 || ColumnCount <= 0) return 0;
    return (ItemCount + ColumnCount - 1) / ColumnCount;
}

std::vector<TRect> ButtonGroupLayout(const TRect& Bounds, const TRect& Extent, const TcxButtonGroupMetrics& Metrics,
                                     int ItemCount, int ColumnCount)
{
    std::vector<TRect> out;
    int rows = ButtonGroupRowCount(ItemCount, ColumnCount);
    if (rows == 0) return out;
    int c = ColumnCount;
    int columnWidth = (Bounds.right + Metrics.ClientWidthCorrection - Bounds.left - Extent.left - Extent.right -
                       (c - 1) * Metrics.ColumnSpacing) / c;
    int available = Bounds.bottom - Bounds.top - Extent.top - Extent.bottom;
    int rowHeight = available / rows;
    int firstTop = Bounds.top + Extent.top + (available % rows) / 2;
    for (int i = 0; i < ItemCount; ++i) {
        int column = i / rows, row = i % rows;
        int left = Bounds.left + Extent.left + (columnWidth + Metrics.ColumnSpacing) * column + Metrics.LeftMargin;
        int top = firstTop + rowHeight * row;
        out.push_back(TRect(left, top, left + columnWidth, top + rowHeight));
    }
    return out;
}

int ButtonGroupArrowTarget(int Index, WORD Key, int Count, int Rows)
{
    if (Index < 0 || Index >= Count || Rows <= 0) return -1;
    int column = Index / Rows, row = Index % Rows;
    // The last column may hold fewer buttons than the others.
    int inColumn = Index + Rows - row - 1 >= Count ? Count - (Index - row) : Rows;
    switch (Key) {
    case VK_LEFT: return column > 0 ? Index - Rows : -1;
    case VK_UP: return row > 0 ? Index - 1 : -1;
    case VK_RIGHT: return Index + Rows < Count ? Index + Rows : -1;
    case VK_DOWN: return row < inColumn - 1 ? Index + 1 : -1;
    default: return -1;
    }
}
