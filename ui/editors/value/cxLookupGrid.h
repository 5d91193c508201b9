#pragma once
// The small read-only grid the lookup editors drop down: a header of column
// captions and rows of cells, each cell drawn by its column's editor, with a
// focused row, optional focused column, sorting by header clicks, grid
// lines, hot tracking in popup mode and auto-scrolling while the button is
// held below or above the rows. Its rows come from a data controller whose
// items are the columns.

#include <memory>
#include <vector>

#include "platform/classes/Collections.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxControl.h"
#include "ui/foundation/cxEditRepository.h"

class TcxCustomLookupGrid;
class TcxCustomEditStyle;
class TcxTimer;


using TcxLookupGridCloseUpEvent = std::function<void(TObject* Sender, bool AAccept)>;

// ---- columns ---------------------------------------------------------------------------------

class TcxLookupGridColumn : public TCollectionItem, public IcxEditRepositoryItemListener {
    LORVANE_CLASS(TcxLookupGridColumn, TCollectionItem)
public:
    explicit TcxLookupGridColumn(TCollection* Collection);
    ~TcxLookupGridColumn() override;
    void Assign(TPersistent* Source) override;
    void SetIndex(int Value) override;
    // Caption and width unassigned, the rest at their defaults.
    virtual void RestoreDefaults();

    String GetCaption();
    void SetCaption(const String& Value);
    bool IsCaptionAssigned() const { return FCaptionAssigned; }
    bool GetFixed() const { return FFixed; }
    void SetFixed(bool Value);
    TAlignment GetHeaderAlignment() const { return FHeaderAlignment; }
    void SetHeaderAlignment(TAlignment Value);
    int GetMinWidth() const { return FMinWidth; }
    // Negative values are 0; a minimum above the width raises the width.
    void SetMinWidth(int Value);
    bool GetSorting() const { return FSorting; }
    void SetSorting(bool Value);
    // Kept by the data controller.
    TcxDataSortOrder GetSortOrder() const;
    void SetSortOrder(TcxDataSortOrder Value);
    TcxEditRepositoryItem* GetRepositoryItem() const { return FRepositoryItem; }
    void SetRepositoryItem(TcxEditRepositoryItem* Value);
    int GetWidth();
    // Never below MinWidth.
    void SetWidth(int Value);
    bool IsWidthAssigned() const { return FWidthAssigned; }

    // The editor settings its cells are drawn with: the repository item's,
    // else the registry's default, else its own text settings.
    TcxCustomEditProperties* GetProperties();
    TcxCustomEditDefaultValuesProvider* GetDefaultValuesProvider();
    TcxCustomLookupGrid* GetGrid() const;
    TcxCustomDataController* GetDataController() const;
    // Its item index in the data controller, -1 without one.
    int GetItemIndex() const;

    // IcxEditRepositoryItemListener
    void ItemRemoved(TcxEditRepositoryItem* Sender) override;
    void PropertiesChanged(TcxEditRepositoryItem* Sender) override;

protected:
    virtual String GetDefaultCaption() { return String(); }
    virtual int GetDefaultWidth() { return 64; }
    virtual TcxCustomEditDefaultValuesProvider* CreateDefaultValuesProvider();
    // The item the registries offer when no repository item is set.
    virtual TcxEditRepositoryItem* GetDefaultRepositoryItem();
    void LayoutChanged();

private:
    void Listen(TcxEditRepositoryItem* Item);
    String FCaption;
    bool FCaptionAssigned = false;
    bool FFixed = false;
    TAlignment FHeaderAlignment = taLeftJustify;
    int FMinWidth = 20;
    bool FSorting = true;
    TcxEditRepositoryItem* FRepositoryItem = nullptr;
    TcxEditRepositoryItem* FListened = nullptr;
    int FWidth = 0;
    bool FWidthAssigned = false;
    std::unique_ptr<TcxCustomEditDefaultValuesProvider> FDefaultValuesProvider;
    std::unique_ptr<TcxEditRepositoryItem> FInternalItem;
};

class TcxLookupGridColumns : public TCollection {
    LORVANE_CLASS(TcxLookupGridColumns, TCollection)
public:
    TcxLookupGridColumns(TcxCustomLookupGrid* AGrid, TCollectionItemClass ItemClass);
    ~TcxLookupGridColumns() override;
    TPersistent* GetOwner() override;
    void BeginUpdate() override;
    void EndUpdate() override;
    TcxCustomLookupGrid* GetGrid() const { return FGrid; }
    TcxLookupGridColumn* GetColumn(int Index) const { return static_cast<TcxLookupGridColumn*>(GetItem(Index)); }

protected:
    void Update(TCollectionItem* Item) override;
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
    TcxCustomLookupGrid* FGrid;
};

class TcxLookupGridOptions : public TPersistent {
    LORVANE_CLASS(TcxLookupGridOptions, TPersistent)
public:
    explicit TcxLookupGridOptions(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() override;

    bool GetAnsiSort() const;
    void SetAnsiSort(bool Value);
    bool GetCaseInsensitive() const;
    void SetCaseInsensitive(bool Value);
    bool GetColumnSorting() const { return FColumnSorting; }
    void SetColumnSorting(bool Value);
    TcxGridLines GetGridLines() const { return FGridLines; }
    void SetGridLines(TcxGridLines Value);
    bool GetRowSelect() const { return FRowSelect; }
    // Also clears the focused column.
    void SetRowSelect(bool Value);
    bool GetShowHeader() const { return FShowHeader; }
    void SetShowHeader(bool Value);

    TNotifyEvent OnChanged;

private:
    void Changed();
    void SetControllerOption(TcxDataControllerOption Option, bool Value);
    TcxCustomLookupGrid* FGrid;
    bool FColumnSorting = true;
    TcxGridLines FGridLines = glBoth;
    bool FRowSelect = true;
    bool FShowHeader = true;
};

// The unbound rows of a lookup grid.
class TcxLookupGridDataController : public TcxDataController {
public:
    using TcxDataController::TcxDataController;
};

// ---- the layout ------------------------------------------------------------------------------

struct TcxLookupGridColumnViewInfo {
    int Index = 0;
    TRect Bounds{}, ContentBounds{};
    TcxAdjacentSides Neighbors;
    TcxBorders Borders;
    TcxDataSortOrder SortOrder = soNone;
    String Caption;
};

struct TcxLookupGridCellViewInfo {
    int ColumnIndex = 0;
    bool Focused = false;
    TRect Bounds{}, ContentBounds{};
    TcxBorders Borders;
};

struct TcxLookupGridRowViewInfo {
    int RowIndex = 0;
    int RecordIndex = -1;
    bool Focused = false;
    TRect Bounds{};
    TcxBorders Borders;
    std::vector<TcxLookupGridCellViewInfo> Cells;
};

class TcxLookupGridViewInfo : public TObject {
public:
    explicit TcxLookupGridViewInfo(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}
    virtual void Calculate();
    // Lays the rows out forward from ATopRow; answers the rows shown.
    void CalculateRows(int ATopRow);
    TcxCustomLookupGrid* GetGrid() const { return FGrid; }

    TRect ClientBounds{}, HeaderBounds{}, RowsBounds{}, EmptyRightBounds{}, EmptyBottomBounds{};
    int RowHeight = 0;
    int VisibleRowCount = 0;   // rows that end inside the client area (at least 1 while any is shown)
    int PartVisibleRowCount = 0;
    std::vector<TcxLookupGridColumnViewInfo> Columns;
    std::vector<TcxLookupGridRowViewInfo> Rows;

private:
    void CalculateHeader();
    TcxCustomLookupGrid* FGrid;
};

class TcxLookupGridPainter : public TObject {
public:
    explicit TcxLookupGridPainter(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}
    virtual void Paint(TcxCanvas* ACanvas);

protected:
    virtual void PaintHeader(TcxCanvas* ACanvas, const TcxLookupGridColumnViewInfo& AColumn);
    virtual void PaintRow(TcxCanvas* ACanvas, const TcxLookupGridRowViewInfo& ARow);

private:
    TcxCustomLookupGrid* FGrid;
};

// ---- the grid --------------------------------------------------------------------------------

class TcxCustomLookupGrid : public TcxControl {
public:
    explicit TcxCustomLookupGrid(TComponent* AOwner);
    ~TcxCustomLookupGrid() override;

    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return FLockCount > 0; }

    TcxLookupGridColumns* GetColumns() const { return FColumns.get(); }
    void SetColumns(TcxLookupGridColumns* Value) { FColumns->Assign(Value); }
    TcxLookupGridOptions* GetOptions() const { return FOptions.get(); }
    void SetOptions(TcxLookupGridOptions* Value) { FOptions->Assign(Value); }
    TcxCustomDataController* GetDataController() const { return FDataController.get(); }
    TcxLookupGridViewInfo* GetViewInfo() const { return FViewInfo.get(); }

    TcxLookupGridColumn* GetFocusedColumn() const { return FFocusedColumn; }
    // Always nil with RowSelect.
    void SetFocusedColumn(TcxLookupGridColumn* Value);
    int GetFocusedRowIndex() const;
    // Clamped to the rows.
    void SetFocusedRowIndex(int Value);
    int GetRowCount() const;
    int GetTopRowIndex() const { return FTopRowIndex; }
    // The list never ends above the bottom while earlier rows exist.
    void SetTopRowIndex(int Value);
    int GetVisibleRowCount() const { return FViewInfo->VisibleRowCount; }
    bool IsPopupMode() const { return FPopupMode; }
    // A popup grid has no border of its own and tracks the mouse.
    void SetPopupMode(bool Value);

    // Geometry the drop-down sizes itself by.
    int GetHeaderHeight() const;
    int GetRowHeight() const { return FViewInfo->RowHeight; }
    // The row height plus the horizontal grid line.
    int GetRowStep() const;
    int GetPopupHeight(int ARowCount) const;
    int GetNearestPopupHeight(int AHeight) const;
    // A client point over a shown row.
    bool IsMouseOverList(const TPoint& P) const;
    int GetRowIndexAt(int X, int Y) const;
    int GetColumnIndexAt(int X) const;
    bool IsHeaderAt(int X, int Y) const;
    void MakeFocusedRowVisible();
    // The cursor as it is now counts as not moved.
    void InitMousePos();
    void ReleaseMouse();
    // 0 none, 1 up, 2 down.
    int GetAutoScrollDirection() const { return FAutoScrollDirection; }
    bool IsPressed() const { return FPressed; }

    virtual void LayoutChanged();
    virtual void Recalculate();
    virtual void DataChanged();
    virtual int GetTopBoundaryRows() { return 0; }
    virtual int GetBottomBoundaryRows() { return 0; }
    void InvalidateRow(int ARowIndex);
    void InvalidateFocusedRow() { InvalidateRow(GetFocusedRowIndex()); }
    // Marks the focused row selected or not.
    void SelectFocusedRow(bool ASelected);
    void CancelMouseOperations() override;

    // Colours the painter uses.
    TColor GetContentColor() const { return GetColor(); }
    TColor GetGridLineColor() const { return clBtnFace; }
    int GetGridLineWidth() const { return 1; }
    TcxCustomEditStyle* GetCellStyle() const { return FCellStyle.get(); }

    TNotifyEvent OnClick;
    TcxLookupGridCloseUpEvent OnCloseUp;
    TNotifyEvent OnDataChanged;
    TNotifyEvent OnFocusedRowChanged;

protected:
    friend class TcxLookupGridColumns;
    friend class TcxLookupGridColumn;
    using TColumnsFactory = std::function<TcxLookupGridColumns*(TcxCustomLookupGrid*)>;
    // A descendant binds the rows to another source and makes its own columns.
    TcxCustomLookupGrid(TComponent* AOwner, TcxCustomDataController* ADataController,
                        const TColumnsFactory& AColumns);
    // Told while the column is made or undone: only its identity counts.
    virtual void AddColumn(TCollectionItem* AColumn);
    virtual void RemoveColumn(TCollectionItem* AColumn);
    virtual void DoCellMouseDown(int ARowIndex, int AColumnIndex, TShiftState Shift);
    virtual void DoHeaderMouseDown(int AColumnIndex, TShiftState Shift);
    virtual void DoClick();
    virtual void DoCloseUp(bool AAccept);
    virtual void DoFocusedRowChanged();
    virtual void DataControllerNotice(TcxUpdateControlInfo* AInfo);
    virtual void SetAutoScroll(int ADirection);
    // One step of the auto-scroll.
    void AutoScrollTick();

    void Paint() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void BoundsChanged() override;
    void FocusChanged() override;
    void HandleFontChange() override;
    void HandleColorChange() override;
    void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues Changed) override;
    void SetScrollBarsParameters() override;
    void Scroll(TScrollBarKind Kind, TScrollCode Code, int& ScrollPos) override;

private:
    void CreateSubobjects(TcxCustomDataController* ADataController, const TColumnsFactory& AColumns);
    void FocusRow(int ARowIndex, bool ASelect);
    void ScrollPage(bool ADown);
    void MoveFocusedColumn(int ADelta);
    std::unique_ptr<TcxLookupGridOptions> FOptions;
    std::unique_ptr<TcxLookupGridColumns> FColumns;
    std::unique_ptr<TcxCustomDataController> FDataController;
    std::unique_ptr<TcxLookupGridViewInfo> FViewInfo;
    std::unique_ptr<TcxLookupGridPainter> FPainter;
    std::unique_ptr<TcxCustomEditStyle> FCellStyle;
    std::unique_ptr<TcxTimer> FAutoScrollTimer;
    TcxLookupGridColumn* FFocusedColumn = nullptr;
    bool FPopupMode = false;
    int FLockCount = 0;
    bool FLayoutPending = false;
    int FAutoScrollDirection = 0;
    bool FPressed = false;
    int FTopRowIndex = 0;
    TPoint FMousePos{-1, -1};
    bool FDestroying = false;
};

class TcxLookupGrid : public TcxCustomLookupGrid {
public:
    explicit TcxLookupGrid(TComponent* AOwner) : TcxCustomLookupGrid(AOwner) {}
};
