#pragma once
// How the user rearranges a table view's columns with the mouse: a column
// header dragged to another place in the header, into the group-by box, out
// of it or onto the customization form; a header's sizing edge dragged to
// change the column's width; a row's indicator edge dragged to change the
// row height. Also the table view's customization form and its list of
// hidden columns, and the check list of the columns to show.

#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridCustomizationForm.h"
#include "ui/grid/cxGridPopups.h"

class TcxCustomGridRow;
class TcxCustomGridRowViewInfo;
class TcxGridColumn;
class TcxGridColumnHeaderViewInfo;
class TcxGridTableController;
class TcxGridTableView;
class TcxGridTableViewInfo;

// ---- a drag resting on a master row's detail tab ---------------------------------------

class TcxGridMasterDataRow;

// Switches the master row's details to the tab's level once the drag has
// rested there; the wait goes on only over the same tab of the same row.
class TcxGridDragOpenInfoMasterDataRowTab : public TcxGridDragOpenInfoTab {
    LORVANE_CLASS(TcxGridDragOpenInfoMasterDataRowTab, TcxGridDragOpenInfoTab)
public:
    TcxGridDragOpenInfoMasterDataRowTab(TcxGridLevel* ALevel, TcxGridMasterDataRow* ARow)
        : TcxGridDragOpenInfoTab(ALevel), GridRow(ARow)
    {
    }
    bool Matches(TcxCustomGridDragOpenInfo* AInfo) override;
    void Perform() override;
    TcxGridMasterDataRow* GridRow;
};

// ---- moving a column -------------------------------------------------------------------

class TcxGridColumnHeaderMovingObject : public TcxCustomGridTableItemMovingObject {
    LORVANE_CLASS(TcxGridColumnHeaderMovingObject, TcxCustomGridTableItemMovingObject)
public:
    using TcxCustomGridTableItemMovingObject::TcxCustomGridTableItemMovingObject;

    // ---- virtual operations added, in their order ----
    virtual void ChangeColumnIndex();
    virtual void GetHeaderArrowArea(TcxArrowPlace AKind, TRect& R);
    // Whether a drop at the zone would put the column anywhere new.
    virtual bool IsPositionChanged();

    void Init(const TPoint& P, TcxCustomGridHitTest* AHitTest) override;
    void CalculateDestParams(TcxCustomGridHitTest* AHitTest, int& AContainerKind,
                             TcxGridItemContainerZone*& AZone) override;
    void CheckDestParams() override;
    bool CanRemove() override;
    bool CanShowArrows() override;
    void GetArrowArea(TcxArrowPlace AKind, TRect& R) override;
    void GetArrowsClipBounds(TRect& R) override;
    TcxCustomGridCellViewInfo* GetSourceCell() override;
    void BeforeEndDragAndDrop(bool Accepted) override;

    TcxGridColumn* GetColumn() const;
    TcxGridTableView* GetGridTableView() const;
    TcxGridTableViewInfo* GetGridTableViewInfo() const;
    int GetZoneIndex() const { return DestZone ? DestZone->ItemIndex : -1; }

private:
    // The drop itself; answers whether the column moved, grouped or went.
    bool ApplyDrop();
};

// ---- sizing ----------------------------------------------------------------------------

// Sizing starts at the press. A one-pixel mark inverted on the site shows
// the size the release would give; it goes whenever the object turns dirty
// and comes back when the control has moved it.
class TcxCustomGridSizingObject : public TcxCustomGridDragAndDropObject {
    LORVANE_CLASS(TcxCustomGridSizingObject, TcxCustomGridDragAndDropObject)
public:
    using TcxCustomGridDragAndDropObject::TcxCustomGridDragAndDropObject;

    // ---- virtual operations added, in their order ----
    virtual int GetCurrentSize() { return InitialSize + GetDeltaSize(); }
    virtual int GetDeltaSize();
    virtual void GetHorzSizingMarkBounds(TRect& R);
    virtual bool IsHorizontalSizing() { return true; }
    virtual void GetSizingItemBounds(TRect& R) = 0;
    virtual void GetSizingMarkBounds(TRect& R);
    virtual int GetSizingMarkWidth() = 0;
    virtual void GetVertSizingMarkBounds(TRect& R);

    void DirtyChanged() override;
    TCursor GetDragCursor(bool Accepted) override;
    bool StartsImmediately() override { return true; }
    void DragAndDrop(const TPoint& P, bool& Accepted) override;
    void Init(const TPoint& P, TcxCustomGridHitTest* AHitTest) override;

    int GetLastPointX() const { return FLastPointX; }
    int GetLastPointY() const { return FLastPointY; }
    // A new position first takes the mark away from the old one.
    void SetLastPointX(int Value);
    void SetLastPointY(int Value);

    int InitialSize = 0;

private:
    int FLastPointX = 0;
    int FLastPointY = 0;
};

class TcxCustomGridColumnSizingObject : public TcxCustomGridSizingObject {
    LORVANE_CLASS(TcxCustomGridColumnSizingObject, TcxCustomGridSizingObject)
public:
    using TcxCustomGridSizingObject::TcxCustomGridSizingObject;
    void Init(const TPoint& P, TcxCustomGridHitTest* AHitTest) override;
    void GetSizingItemBounds(TRect& R) override;
    int GetSizingMarkWidth() override { return 1; }

    // The header cell of the sized column in the current layout.
    TcxGridColumnHeaderViewInfo* GetHeaderCell() const;
    TcxGridTableController* GetGridTableController() const;

    TcxGridColumn* SizedColumn = nullptr;
};

class TcxGridColumnHorzSizingObject : public TcxCustomGridColumnSizingObject {
    LORVANE_CLASS(TcxGridColumnHorzSizingObject, TcxCustomGridColumnSizingObject)
public:
    using TcxCustomGridColumnSizingObject::TcxCustomGridColumnSizingObject;
    void BeginDragAndDrop() override;
    void BeforeEndDragAndDrop(bool Accepted) override;
    int GetCurrentSize() override;
};

class TcxGridRowSizingObject : public TcxCustomGridSizingObject {
    LORVANE_CLASS(TcxGridRowSizingObject, TcxCustomGridSizingObject)
public:
    using TcxCustomGridSizingObject::TcxCustomGridSizingObject;
    void Init(const TPoint& P, TcxCustomGridHitTest* AHitTest) override;
    void BeginDragAndDrop() override;
    void BeforeEndDragAndDrop(bool Accepted) override;
    int GetCurrentSize() override;
    bool IsHorizontalSizing() override { return false; }
    void GetSizingItemBounds(TRect& R) override;
    int GetSizingMarkWidth() override { return 1; }

    TcxCustomGridRowViewInfo* GetRowViewInfo() const;

    TcxCustomGridRow* SizedRow = nullptr;
};

// ---- the table view's customization form -----------------------------------------------

// Entries drawn as column headers.
class TcxGridTableItemsListBox : public TcxCustomGridTableItemsListBox {
public:
    explicit TcxGridTableItemsListBox(TcxCustomGridCustomizationForm* AForm);

    // ---- virtual operations added, in their order ----
    // Whether it drew the entry's background itself.
    virtual bool DrawItemBackground(TcxCanvas* ACanvas, const TRect& R) = 0;
    virtual bool GetItemEndEllipsis() = 0;

    int CalculateItemHeight() override;
    void PaintItem(TcxCanvas* ACanvas, TRect R, int AIndex, bool AFocused) override;
};

class TcxGridTableColumnsListBox : public TcxGridTableItemsListBox {
public:
    using TcxGridTableItemsListBox::TcxGridTableItemsListBox;
    TcxCustomGridHitTest* GetDragHitTest() override;
    void RefreshItems() override;
    bool DrawItemBackground(TcxCanvas* ACanvas, const TRect& R) override;
    bool GetItemEndEllipsis() override;
};

class TcxGridTableCustomizationForm : public TcxCustomGridTableCustomizationForm {
public:
    using TcxCustomGridTableCustomizationForm::TcxCustomGridTableCustomizationForm;
    TcxGridItemsListBoxClass GetItemsListBoxClass() override;
    void GetItemsPageCaption(String& ACaption) override;
};

// ---- the columns' check list ---------------------------------------------------------------

class TcxGridColumnsCustomizationPopup : public TcxCustomGridItemsCustomizationPopup {
public:
    using TcxCustomGridItemsCustomizationPopup::TcxCustomGridItemsCustomizationPopup;
    void SetItemChecked(TObject* AItem, bool AChecked) override;
    TcxGridTableView* GetGridView() const;
};
