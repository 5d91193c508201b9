#pragma once
// Group boxes and button groups: where a group box puts its caption, the
// items of a button group, and how the group arranges its buttons in columns
// and moves the focus among them with the arrow keys.

#include "platform/classes/Collections.h"
#include "platform/win/WinTypes.h"

// Where the caption sits: 0..2 on top, 3..5 at the bottom, 6..8 on the left
// and 9..11 on the right (written turned), 12 in the middle.
enum TcxCaptionAlignment {
    alTopLeft, alTopCenter, alTopRight, alBottomLeft, alBottomCenter, alBottomRight, alLeftTop, alLeftCenter,
    alLeftBottom, alRightTop, alRightCenter, alRightBottom, alCenterCenter
};

bool IsVerticalCaption(TcxCaptionAlignment Alignment);

// The caption's rectangle in a group box of Width x Height whose caption
// text takes Text (width, height) in the caption font, with room for a
// shadow of 3 pixels on the right and bottom when Shadow. An empty caption
// (Text 0 x 0) has the empty rectangle. Left captions keep clear of the
// shadow; right ones do not.
TRect GroupBoxCaptionRect(TcxCaptionAlignment Alignment, int Width, int Height, TSize Text, bool Shadow);

// One button of a button group.
class TcxButtonGroupItem : public TCollectionItem {
    LORVANE_CLASS(TcxButtonGroupItem, TCollectionItem)
public:
    explicit TcxButtonGroupItem(TCollection* Collection);
    void Assign(TPersistent* Source) override;

    const String& GetCaption() const { return FCaption; }
    void SetCaption(const String& Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    int GetTag() const { return FTag; }
    void SetTag(int Value);

private:
    String FCaption;
    bool FEnabled = true;
    int FTag = 0;
};

// The items of a button group, owned by its properties.
class TcxButtonGroupItems : public TOwnedCollection {
public:
    TcxButtonGroupItems(TPersistent* AOwner, TCollectionItemClass ItemClass) : TOwnedCollection(AOwner, ItemClass) {}
    TcxButtonGroupItem* GetItem(int Index) const { return static_cast<TcxButtonGroupItem*>(TCollection::GetItem(Index)); }
    TcxButtonGroupItem* Add() { return static_cast<TcxButtonGroupItem*>(TCollection::Add()); }
    // The check items' view: the caption of an item.
    String GetCaption(int Index) const { return GetItem(Index)->GetCaption(); }
};

// The columns of a group of ItemCount buttons for Columns asked: at most one
// per item, and so balanced that no column stays empty (5 items in 3 columns
// take 3, 4 items take 2). 1 without items.
int ButtonGroupColumnCount(int Columns, int ItemCount);
// The rows the items fill, top to bottom and then column by column.
int ButtonGroupRowCount(int ItemCount, int ColumnCount);

// What the group's buttons lie in: the width correction of the client area,
// the spacing between columns and the margin left of the first column.
struct TcxButtonGroupMetrics {
    int ClientWidthCorrection = 0;
    int ColumnSpacing = 0;
    int LeftMargin = 0;
};

// The bounds of each button inside Bounds less the frame's Extent (left,
// top, right and bottom widths): item i in column i / rows and row i % rows,
// the rows centred in the height left over.
std::vector<TRect> ButtonGroupLayout(const TRect& Bounds, const TRect& Extent, const TcxButtonGroupMetrics& Metrics,
                                     int ItemCount, int ColumnCount);

// The button an arrow key moves the focus to from the button Index of a
// group of Count buttons in Rows rows (the last column may be shorter): Left
// and Right one column across, Up and Down one row within the column. -1
// when the key leads nowhere (then the key is not the group's).
int ButtonGroupArrowTarget(int Index, WORD Key, int Count, int Rows);
