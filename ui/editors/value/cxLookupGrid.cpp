// The lookup grid: columns, options, layout, painting, keys, mouse and the
// auto-scroll of a held button.

#include "ui/editors/value/cxLookupGrid.h"

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Input.h"
#include "ui/editors/value/cxEditRegisteredRepositoryItems.h"
#include "ui/editors/value/cxEditRepositoryItems.h"
#include "ui/foundation/cxAutoWidth.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxEditStyle.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/foundation/cxMessageWindow.h"

// ---- columns ---------------------------------------------------------------------------------

TcxLookupGridColumn::TcxLookupGridColumn(TCollection* Collection) : TCollectionItem(Collection) {}

// Listening ends first, so no repository item keeps a pointer to a column that is gone.
// RemoveColumn then takes the column out of the data controller and clears it as the focused
// column. It checks whether the controller still knows the column, so being called here as well as
// from the collection's Notify does no harm.
TcxLookupGridColumn::~TcxLookupGridColumn()
{
    Listen(nullptr);
    if (TcxCustomLookupGrid* Grid = GetGrid()) Grid->RemoveColumn(this);
}

// Null for a column that stands in no collection, or in one that is not a TcxLookupGridColumns.
// The callers below pass that null on as "no controller" or item -1.
TcxCustomLookupGrid* TcxLookupGridColumn::GetGrid() const
{
    auto* Columns = dynamic_cast<TcxLookupGridColumns*>(GetCollection());
    return Columns ? Columns->GetGrid() : nullptr;
}

TcxCustomDataController* TcxLookupGridColumn::GetDataController() const
{
    TcxCustomLookupGrid* Grid = GetGrid();
    return Grid ? Grid->GetDataController() : nullptr;
}

// The column object itself is the key under which AddColumn registered it with the controller, so
// the index stays right when columns are moved. The result is -1 without a grid or controller, and
// callers must test for it before they use it.
int TcxLookupGridColumn::GetItemIndex() const
{
    TcxCustomDataController* Controller = GetDataController();
    return Controller ? Controller->GetItemIndexByItem(const_cast<TcxLookupGridColumn*>(this)) : -1;
}

// Changed reaches the grid through the collection's Update, which calls the grid's LayoutChanged.
// A column without a collection therefore changes silently.
void TcxLookupGridColumn::LayoutChanged() { Changed(false); }

void TcxLookupGridColumn::Assign(TPersistent* Source)
{
    auto* Src = dynamic_cast<TcxLookupGridColumn*>(Source);
    if (!Src) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The setters below each ask for a new layout. The update lock, released on every way out,
    // turns them into one recalculation.
    TCollection* Owner = GetCollection();
    if (Owner) Owner->BeginUpdate();
    auto Done = guard::on_exit([Owner] {
        if (Owner) Owner->EndUpdate();
    });
    // Caption and width are copied only if the source had them set explicitly. Otherwise this
    // column keeps what it has, and the source's computed defaults are not frozen into it.
    if (Src->FCaptionAssigned) SetCaption(Src->FCaption);
    SetHeaderAlignment(Src->FHeaderAlignment);
    // The minimum must come before the width, because SetWidth clamps to this column's own
    // minimum. With an old minimum of 20 and a source of minimum 5 and width 10, setting the width
    // first would give 20 instead of 10.
    SetMinWidth(Src->FMinWidth);
    SetFixed(Src->FFixed);
    SetSorting(Src->FSorting);
    // The sort order lives in the data controller and not in the column, so it is read from the
    // source's controller and written to this one's. It is lost if either column has no item
    // there.
    SetSortOrder(Src->GetSortOrder());
    SetRepositoryItem(Src->FRepositoryItem);
    if (Src->FWidthAssigned) SetWidth(Src->FWidth);
}

void TcxLookupGridColumn::SetIndex(int Value)
{
    TCollectionItem::SetIndex(Value);
    // The controller's items follow the columns' order only through the
    // column objects themselves; the layout is what changes.
    LayoutChanged();
}

// Fields are written directly, so there is one layout change at the end. Clearing FWidthAssigned
// is enough for the width, since GetWidth then ignores FWidth. The sort order and the repository
// item are left as they are.
void TcxLookupGridColumn::RestoreDefaults()
{
    FCaptionAssigned = false;
    FCaption.clear();
    FWidthAssigned = false;
    FHeaderAlignment = taLeftJustify;
    FMinWidth = 20;
    FFixed = false;
    FSorting = true;
    LayoutChanged();
}

String TcxLookupGridColumn::GetCaption() { return FCaptionAssigned ? FCaption : GetDefaultCaption(); }

// Setting a caption marks it as assigned even when the text is empty, so an empty header stays
// empty instead of falling back to the default caption.
void TcxLookupGridColumn::SetCaption(const String& Value)
{
    FCaption = Value;
    FCaptionAssigned = true;
    LayoutChanged();
}

void TcxLookupGridColumn::SetFixed(bool Value)
{
    if (FFixed == Value) return;
    FFixed = Value;
    LayoutChanged();
}

void TcxLookupGridColumn::SetHeaderAlignment(TAlignment Value)
{
    if (FHeaderAlignment == Value) return;
    FHeaderAlignment = Value;
    LayoutChanged();
}

void TcxLookupGridColumn::SetMinWidth(int Value)
{
    Value = std::max(Value, 0);
    if (FMinWidth == Value) return;
    FMinWidth = Value;
    // FMinWidth already holds the new value here, and GetWidth raises a default width to it, so
    // only an explicitly assigned width can still be too small. An assigned width of 30 with a new
    // minimum of 50 becomes 50, while an unassigned width stays unassigned.
    if (GetWidth() < Value) SetWidth(Value);
    LayoutChanged();
}

void TcxLookupGridColumn::SetSorting(bool Value)
{
    if (FSorting == Value) return;
    FSorting = Value;
    LayoutChanged();
}

TcxDataSortOrder TcxLookupGridColumn::GetSortOrder() const
{
    const int Item = GetItemIndex();
    return Item < 0 ? soNone : GetDataController()->GetItemSortOrder(Item);
}

// Does nothing for a column the controller does not know. The equality test keeps the controller
// from sorting again for an order it already has.
void TcxLookupGridColumn::SetSortOrder(TcxDataSortOrder Value)
{
    const int Item = GetItemIndex();
    if (Item < 0 || GetSortOrder() == Value) return;
    GetDataController()->ChangeSorting(Item, Value);
}

// The listener is not moved here. GetProperties does that when it next picks the item, which
// happens at the latest when the new layout measures the row height.
void TcxLookupGridColumn::SetRepositoryItem(TcxEditRepositoryItem* Value)
{
    if (FRepositoryItem == Value) return;
    FRepositoryItem = Value;
    LayoutChanged();
}

// An assigned width was clamped to the minimum when it was stored, so only the default needs
// clamping here.
int TcxLookupGridColumn::GetWidth() { return FWidthAssigned ? FWidth : std::max(GetDefaultWidth(), FMinWidth); }

void TcxLookupGridColumn::SetWidth(int Value)
{
    Value = std::max(Value, FMinWidth);
    if (FWidthAssigned && FWidth == Value) return;
    FWidth = Value;
    FWidthAssigned = true;
    LayoutChanged();
}

TcxCustomEditDefaultValuesProvider* TcxLookupGridColumn::CreateDefaultValuesProvider()
{
    return new TcxCustomEditDefaultValuesProvider(nullptr);
}

// Created on first use and then owned by the column, so the private item's properties can hold on
// to it across calls.
TcxCustomEditDefaultValuesProvider* TcxLookupGridColumn::GetDefaultValuesProvider()
{
    if (!FDefaultValuesProvider) FDefaultValuesProvider.reset(CreateDefaultValuesProvider());
    return FDefaultValuesProvider.get();
}

TcxEditRepositoryItem* TcxLookupGridColumn::GetDefaultRepositoryItem()
{
    return GetEditDataRegisteredRepositoryItems()->GetDefaultItem();
}

// Picks the item the column draws with: its own repository item, else the registered default, else
// a private text item made on demand. The result is therefore never missing an item, and layout
// and painting use it without a test.
TcxCustomEditProperties* TcxLookupGridColumn::GetProperties()
{
    TcxEditRepositoryItem* Item = FRepositoryItem ? FRepositoryItem : GetDefaultRepositoryItem();
    if (!Item) {
        if (!FInternalItem) FInternalItem = std::make_unique<TcxEditRepositoryTextItem>(nullptr);
        Item = FInternalItem.get();
    }
    Listen(Item);
    TcxCustomEditProperties* Properties = Item->GetProperties();
    // Only the private item is given this column's default values. The other items do not belong
    // to the column, and setting its provider on them would affect whoever else uses them.
    if (Item == FInternalItem.get()) Properties->SetDefaultValuesProvider(GetDefaultValuesProvider());
    return Properties;
}

// The column hears of the item it draws with, whichever that is, so that a
// freed registry item is never drawn with.
void TcxLookupGridColumn::Listen(TcxEditRepositoryItem* Item)
{
    if (FListened == Item) return;
    // The old item is left before the new one is joined, so the column is on one listener list at
    // a time and the destructor has a single item to leave.
    if (FListened) FListened->RemoveListener(this);
    FListened = Item;
    if (FListened) FListened->AddListener(this);
}

void TcxLookupGridColumn::ItemRemoved(TcxEditRepositoryItem* Sender)
{
    // Both pointers to the dying item are cleared before the layout change, because the
    // recalculation calls GetProperties at once and must already choose another item.
    if (FListened == Sender) {
        Sender->RemoveListener(this);
        FListened = nullptr;
    }
    if (FRepositoryItem == Sender) FRepositoryItem = nullptr;
    LayoutChanged();
}

void TcxLookupGridColumn::PropertiesChanged(TcxEditRepositoryItem*) { LayoutChanged(); }

TcxLookupGridColumns::TcxLookupGridColumns(TcxCustomLookupGrid* AGrid, TCollectionItemClass ItemClass)
    : TCollection(ItemClass), FGrid(AGrid)
{
}

TcxLookupGridColumns::~TcxLookupGridColumns()
{
    // The columns leave the grid's controller while the grid still knows them.
    Clear();
}

TPersistent* TcxLookupGridColumns::GetOwner() { return FGrid; }

// An update of the columns also locks the grid and, through it, the data controller. Each call
// needs its matching EndUpdate.
void TcxLookupGridColumns::BeginUpdate()
{
    TCollection::BeginUpdate();
    FGrid->BeginUpdate();
}

// The collection ends its update first, while the grid is still locked. The layout change it
// reports is then only marked as pending and is carried out once, by the grid's own EndUpdate.
void TcxLookupGridColumns::EndUpdate()
{
    TCollection::EndUpdate();
    FGrid->EndUpdate();
}

// Whichever item changed, the whole layout is redone, because auto-width lets one column's width
// shift the others. Changes made while the grid is loading are not reported.
void TcxLookupGridColumns::Update(TCollectionItem*)
{
    if (!FGrid->GetComponentState().Contains(csLoading)) FGrid->LayoutChanged();
}

void TcxLookupGridColumns::Notify(TCollectionItem* Item, TCollectionNotification Action)
{
    // Every action other than an addition counts as a removal. A column can be reported more than
    // once on its way out, which RemoveColumn tolerates.
    if (Action == cnAdded) FGrid->AddColumn(Item);
    else FGrid->RemoveColumn(Item);
}

// ---- options ---------------------------------------------------------------------------------

TPersistent* TcxLookupGridOptions::GetOwner() { return FGrid; }

void TcxLookupGridOptions::Assign(TPersistent* Source)
{
    auto* Src = dynamic_cast<TcxLookupGridOptions*>(Source);
    if (!Src) {
        TPersistent::Assign(Source);
        return;
    }
    FGrid->BeginUpdate();
    auto Done = guard::on_exit([this] { FGrid->EndUpdate(); });
    // The two sorting options are kept in the data controllers, so they are read through the
    // source's getters. The remaining ones are plain fields of the options object.
    SetAnsiSort(Src->GetAnsiSort());
    SetCaseInsensitive(Src->GetCaseInsensitive());
    SetColumnSorting(Src->FColumnSorting);
    SetGridLines(Src->FGridLines);
    SetRowSelect(Src->FRowSelect);
    SetShowHeader(Src->FShowHeader);
}

// The layout is asked for before the event, so a handler finds it up to date unless the grid is
// locked, in which case it follows at the last EndUpdate.
void TcxLookupGridOptions::Changed()
{
    FGrid->LayoutChanged();
    if (OnChanged) OnChanged(this);
}

bool TcxLookupGridOptions::GetAnsiSort() const { return FGrid->GetDataController()->GetOptions().Contains(dcoAnsiSort); }

void TcxLookupGridOptions::SetAnsiSort(bool Value) { SetControllerOption(dcoAnsiSort, Value); }

bool TcxLookupGridOptions::GetCaseInsensitive() const
{
    return FGrid->GetDataController()->GetOptions().Contains(dcoCaseInsensitive);
}

void TcxLookupGridOptions::SetCaseInsensitive(bool Value) { SetControllerOption(dcoCaseInsensitive, Value); }

// The option set is copied, altered in one member and written back whole, which leaves the
// controller's other options untouched. An option that already has the value causes neither a
// write nor a change notice.
void TcxLookupGridOptions::SetControllerOption(TcxDataControllerOption Option, bool Value)
{
    TcxCustomDataController* Controller = FGrid->GetDataController();
    TcxDataControllerOptions Options = Controller->GetOptions();
    if (Options.Contains(Option) == Value) return;
    if (Value) Options.Include(Option);
    else Options.Exclude(Option);
    Controller->SetOptions(Options);
    Changed();
}

void TcxLookupGridOptions::SetColumnSorting(bool Value)
{
    if (FColumnSorting == Value) return;
    FColumnSorting = Value;
    Changed();
}

void TcxLookupGridOptions::SetGridLines(TcxGridLines Value)
{
    if (FGridLines == Value) return;
    FGridLines = Value;
    Changed();
}

void TcxLookupGridOptions::SetRowSelect(bool Value)
{
    if (FRowSelect == Value) return;
    FRowSelect = Value;
    // With row select on, no column may be focused. Clearing it here drops the one left from cell
    // mode, and SetFocusedColumn refuses new ones from now on.
    if (Value) FGrid->SetFocusedColumn(nullptr);
    Changed();
}

void TcxLookupGridOptions::SetShowHeader(bool Value)
{
    if (FShowHeader == Value) return;
    FShowHeader = Value;
    Changed();
}

// ---- the layout ------------------------------------------------------------------------------

void TcxLookupGridViewInfo::Calculate()
{
    // The order of the steps matters: the rows start at the header's bottom and take their cell
    // edges from the header's columns, so the header comes first, then the row height, then the
    // rows.
    FGrid->GetClientBounds(ClientBounds);
    CalculateHeader();
    // All rows share one height, that of the tallest one-line editor among the columns plus 2. The
    // 2 is the one-pixel inset that PaintRow leaves above and below the cell's content. Editors of
    // 17 and 19 pixels give a row height of 21.
    RowHeight = 0;
    TcxCanvas* Canvas = FGrid->GetActiveCanvas();
    Canvas->SetFont(FGrid->GetFont());
    FGrid->GetCellStyle()->SetFont(FGrid->GetFont());
    for (int i = 0; i < FGrid->GetColumns()->GetCount(); ++i) {
        TSize Size{0, 0};
        TcxEditSizeProperties One;
        One.MaxLineCount = 1;
        FGrid->GetColumns()->GetColumn(i)->GetProperties()->GetEditSize(Canvas, FGrid->GetCellStyle(), true, Null(),
                                                                        One, Size);
        RowHeight = std::max(RowHeight, static_cast<int>(Size.cy) + 2);
    }
    // Without columns nothing was measured. The font's height keeps the row height above zero,
    // since row steps are divided by and popup heights are computed from it.
    if (RowHeight == 0) RowHeight = Canvas->FontHeight(FGrid->GetFont()) + 2;
    RowsBounds = ClientBounds;
    RowsBounds.top = HeaderBounds.bottom;
    CalculateRows(FGrid->GetTopRowIndex());
}

void TcxLookupGridViewInfo::CalculateHeader()
{
    Columns.clear();
    // Starts as an empty rectangle in the top left corner. If there are no columns it stays so,
    // and the empty area to its right then covers the whole client.
    HeaderBounds = TRect{ClientBounds.left, ClientBounds.top, ClientBounds.left, ClientBounds.top};
    TcxLookupGridColumns* Cols = FGrid->GetColumns();
    const int Count = Cols->GetCount();
    if (Count == 0) return;
    TcxLookAndFeelPainterClass Painter = FGrid->GetPainter();
    HeaderBounds.right = ClientBounds.right;
    if (FGrid->GetOptions()->GetShowHeader())
        HeaderBounds.bottom = HeaderBounds.top + Painter->HeaderHeight(FGrid->GetActiveCanvas()->FontHeight(FGrid->GetFont()));
    // Columns are laid out even when the header is hidden and has no height, because the cells
    // take their left and right edges from them. The helper spreads the available width over the
    // columns, respecting minimum widths and fixed columns.
    TcxAutoWidthObject Widths(Count);
    Widths.AvailableWidth = HeaderBounds.right - HeaderBounds.left;
    for (int i = 0; i < Count; ++i) {
        TcxLookupGridColumn* Column = Cols->GetColumn(i);
        TcxAutoWidthItem* Item = Widths.AppendItem();
        Item->MinWidth = Column->GetMinWidth();
        Item->Width = Column->GetWidth();
        Item->Fixed = Column->GetFixed();
    }
    Widths.Calculate();
    int X = HeaderBounds.left;
    for (int i = 0; i < Count; ++i) {
        TcxLookupGridColumn* Column = Cols->GetColumn(i);
        TcxLookupGridColumnViewInfo Info;
        Info.Index = i;
        Info.Bounds = TRect{X, HeaderBounds.top, X + Widths.GetItem(i)->AutoWidth, HeaderBounds.bottom};
        X = Info.Bounds.right;
        if (i > 0) Info.Neighbors.Include(nbLeft);
        if (i < Count - 1) Info.Neighbors.Include(nbRight);
        Info.Borders = Painter->HeaderEdges(Info.Neighbors);
        Info.ContentBounds = Painter->HeaderContentBounds(Info.Bounds, Info.Borders);
        Info.SortOrder = Column->GetSortOrder();
        Info.Caption = Column->GetCaption();
        Columns.push_back(Info);
    }
    // The right edge follows the sum of the widths actually given out, which may differ from the
    // client's. Rows end here, and what is left of the client is painted as empty area.
    HeaderBounds.right = X;
}

void TcxLookupGridViewInfo::CalculateRows(int ATopRow)
{
    // Rebuilds the visible rows from the given top row down, using the header and row height of
    // the last Calculate. Scrolling and focus changes can call it alone, without measuring the
    // columns again.
    Rows.clear();
    VisibleRowCount = PartVisibleRowCount = 0;
    const int RowCount = FGrid->GetRowCount();
    const TcxGridLines Lines = FGrid->GetOptions()->GetGridLines();
    const bool Vertical = Lines == glBoth || Lines == glVertical;
    const bool Horizontal = Lines == glBoth || Lines == glHorizontal;
    const int Right = HeaderBounds.right;
    TcxCustomDataController* Controller = FGrid->GetDataController();
    const int Focused = FGrid->GetFocusedRowIndex();
    int Y = RowsBounds.top;
    if (!Columns.empty())
        for (int R = std::max(ATopRow, 0); R < RowCount && Y < ClientBounds.bottom; ++R) {
            TcxLookupGridRowViewInfo Row;
            Row.RowIndex = R;
            // Rows are in the controller's sorted order while values are fetched by record, so
            // both indexes are kept with the row.
            Row.RecordIndex = Controller->GetRowInfo(R).RecordIndex;
            Row.Focused = R == Focused;
            int Bottom = Y + RowHeight;
            if (Horizontal) Row.Borders.Include(bBottom);
            // A vertical grid closes the list with a line unless the client ends there.
            if (Lines == glVertical && R == RowCount - 1 && Bottom != ClientBounds.bottom)
                Row.Borders.Include(bBottom);
            if (Lines != glNone) Row.Borders.Include(bRight);
            // The bottom line is added to the row height, not taken from it. With a row height of
            // 20 and a line of 1, rows start at 0, 21 and 42, which is the distance GetRowStep
            // reports.
            if (Row.Borders.Contains(bBottom)) Bottom += FGrid->GetGridLineWidth();
            Row.Bounds = TRect{ClientBounds.left, Y, Right, Bottom};
            for (const TcxLookupGridColumnViewInfo& Column : Columns) {
                TcxLookupGridCellViewInfo Cell;
                Cell.ColumnIndex = Column.Index;
                Cell.Focused = Row.Focused && FGrid->GetFocusedColumn() &&
                               FGrid->GetFocusedColumn()->GetIndex() == Column.Index;
                Cell.Bounds = TRect{Column.Bounds.left, Y, Column.Bounds.right, Y + RowHeight};
                const bool Last = Column.Index == static_cast<int>(Columns.size()) - 1;
                // The last cell gets no right line of its own, as the row's right border is drawn
                // in that place. Its content is still narrowed by the line's width below, so that
                // filling the cell leaves room for it.
                if (Vertical && !Last) Cell.Borders.Include(bRight);
                Cell.ContentBounds = Cell.Bounds;
                if (Cell.Borders.Contains(bRight) || (Last && Row.Borders.Contains(bRight)))
                    Cell.ContentBounds.right -= FGrid->GetGridLineWidth();
                Row.Cells.push_back(Cell);
            }
            Y = Bottom;
            // Rows that fit entirely are counted apart from those that are only cut into. In a
            // list 100 pixels high with a step of 21, four rows end at 84 and the fifth at 105,
            // giving 4 visible and 5 partly visible rows.
            if (Bottom <= ClientBounds.bottom) ++VisibleRowCount;
            ++PartVisibleRowCount;
            Rows.push_back(std::move(Row));
        }
    // A list lower than one row still counts as showing one, so paging moves on and MouseMove can
    // index the last visible row whenever there are rows.
    if (VisibleRowCount == 0 && PartVisibleRowCount > 0) VisibleRowCount = 1;
    EmptyRightBounds = TRect{HeaderBounds.right, ClientBounds.top, ClientBounds.right, ClientBounds.bottom};
    // When the last row is cut off by the client's edge, Y lies below it. The minimum then makes
    // this rectangle empty rather than upside down.
    EmptyBottomBounds = TRect{ClientBounds.left, std::min<int>(Y, ClientBounds.bottom), HeaderBounds.right,
                              ClientBounds.bottom};
}

// ---- painting --------------------------------------------------------------------------------

void TcxLookupGridPainter::Paint(TcxCanvas* ACanvas)
{
    // Paints from the layout as it was last calculated and computes no positions itself. A hidden
    // header shows as columns of zero height, which are skipped.
    TcxLookupGridViewInfo* ViewInfo = FGrid->GetViewInfo();
    for (const TcxLookupGridColumnViewInfo& Column : ViewInfo->Columns)
        if (Column.Bounds.bottom > Column.Bounds.top) PaintHeader(ACanvas, Column);
    ACanvas->SetBrushColor(FGrid->GetContentColor());
    ACanvas->FillRect(ViewInfo->EmptyRightBounds);
    ACanvas->FillRect(ViewInfo->EmptyBottomBounds);
    for (const TcxLookupGridRowViewInfo& Row : ViewInfo->Rows) PaintRow(ACanvas, Row);
}

void TcxLookupGridPainter::PaintHeader(TcxCanvas* ACanvas, const TcxLookupGridColumnViewInfo& AColumn)
{
    TcxLookAndFeelPainterClass Painter = FGrid->GetPainter();
    TRect Text = AColumn.ContentBounds;
    InflateRect(&Text, -2, -2);
    TRect Mark{};
    if (AColumn.SortOrder != soNone) {
        const int MarkWidth = Painter->SortingMarkAreaSize().x;
        // The sort mark takes the right end of the text area, and the caption gets the rest. With
        // text from 2 to 98 and a mark 16 wide, the mark covers 82 to 98 and the caption ends at
        // 82. In a column too narrow for both, the mark takes it all and the caption has no room.
        Mark = TRect{std::max<int>(Text.right - MarkWidth, Text.left), AColumn.ContentBounds.top, Text.right,
                     AColumn.ContentBounds.bottom};
        Text.right = Mark.left;
    }
    TcxLookupGridColumn* Column = FGrid->GetColumns()->GetColumn(AColumn.Index);
    Painter->DrawHeader(ACanvas, AColumn.Bounds, Text, AColumn.Neighbors, AColumn.Borders, cxbsNormal,
                        Column->GetHeaderAlignment(), vaCenter, false, true, AColumn.Caption, FGrid->GetFont(),
                        Painter->DefaultHeaderTextColor(), Painter->DefaultHeaderColor());
    if (AColumn.SortOrder != soNone) Painter->PaintSortMark(ACanvas, Mark, AColumn.SortOrder == soAscending);
}

void TcxLookupGridPainter::PaintRow(TcxCanvas* ACanvas, const TcxLookupGridRowViewInfo& ARow)
{
    TcxLookAndFeelPainterClass Painter = FGrid->GetPainter();
    TcxCustomDataController* Controller = FGrid->GetDataController();
    // A row is drawn as selected only if it is also the focused one. During auto-scroll the
    // focused row is deliberately unselected, and it then shows just the focus rectangle.
    const bool Selected = ARow.Focused && Controller->IsRowSelected(ARow.RowIndex);
    TcxCustomEditStyle* Style = FGrid->GetCellStyle();
    Style->SetFont(FGrid->GetFont());
    for (const TcxLookupGridCellViewInfo& Cell : ARow.Cells) {
        // In a selected row the focused cell keeps the normal colours, which is what sets it apart
        // from the rest of the row.
        const bool SelectionColours = Selected && !Cell.Focused;
        const TColor Back = SelectionColours ? Painter->DefaultSelectionColor() : FGrid->GetContentColor();
        const TColor Fore = SelectionColours ? Painter->DefaultSelectionTextColor() : FGrid->GetFont()->GetColor();
        if (Cell.Borders.Contains(bRight))
            ACanvas->FrameRect(Cell.Bounds, FGrid->GetGridLineColor(), FGrid->GetGridLineWidth(), TcxBorders{bRight});
        ACanvas->SetBrushColor(Back);
        ACanvas->FillRect(Cell.ContentBounds);
        TcxLookupGridColumn* Column = FGrid->GetColumns()->GetColumn(Cell.ColumnIndex);
        TcxCustomEditProperties* Properties = Column->GetProperties();
        const int Item = Column->GetItemIndex();
        // Stays without a value if the column has no item in the controller or the row has no
        // record. The cell is then still painted, as an empty editor.
        Variant Value;
        if (Item >= 0 && ARow.RecordIndex >= 0)
            Value = Properties->CanUseDataDisplayText(0) ? Variant(Controller->GetDisplayText(ARow.RecordIndex, Item))
                                                         : Controller->GetValue(ARow.RecordIndex, Item);
        // One style object serves all the cells, so its colours must be set before each cell's
        // view data is created and calculated from it.
        Style->SetColor(Back);
        Style->SetTextColor(Fore);
        TRect Content = Cell.ContentBounds;
        InflateRect(&Content, -1, -1);
        std::unique_ptr<TcxCustomEditViewData> ViewData(Properties->CreateViewData(Style, true));
        std::unique_ptr<TcxCustomEditViewInfo> ViewInfo(CreateAs<TcxCustomEditViewInfo>(Properties->GetViewInfoClass()));
        ViewData->EditValueToDrawValue(ACanvas, Value, ViewInfo.get());
        // The cell is only drawn, never edited: the mouse position outside the cell and the empty
        // button and shift state keep the editor from showing a hot or pressed look.
        ViewData->Calculate(ACanvas, Content, TPoint{-1, -1}, cmbNone, TShiftState(), ViewInfo.get(), false);
        ViewInfo->Paint(ACanvas);
    }
    TcxBorders Own = ARow.Borders;
    // The right line covers just the row height, while the bottom line below uses the full bounds,
    // including the strip added for it.
    if (Own.Contains(bRight))
        ACanvas->FrameRect(TRect{ARow.Bounds.left, ARow.Bounds.top, ARow.Bounds.right, ARow.Bounds.top + FGrid->GetRowHeight()},
                           FGrid->GetGridLineColor(), FGrid->GetGridLineWidth(), TcxBorders{bRight});
    if (Own.Contains(bBottom))
        ACanvas->FrameRect(ARow.Bounds, FGrid->GetGridLineColor(), FGrid->GetGridLineWidth(), TcxBorders{bBottom});
    // In popup mode the focus stays with the drop-down's editor, so the rectangle is drawn there
    // regardless of the grid's own focus. It is cut to the row height to leave the bottom grid
    // line uncovered.
    if (ARow.Focused && (FGrid->Focused() || FGrid->IsPopupMode())) {
        TRect Focus = ARow.Bounds;
        Focus.bottom = Focus.top + FGrid->GetRowHeight();
        ACanvas->DrawFocusRect(Focus);
    }
}

// ---- the grid --------------------------------------------------------------------------------

TcxCustomLookupGrid::TcxCustomLookupGrid(TComponent* AOwner) : TcxControl(AOwner)
{
    CreateSubobjects(new TcxLookupGridDataController(this),
                     [](TcxCustomLookupGrid* Grid) {
                         return new TcxLookupGridColumns(Grid, ItemClassOf<TcxLookupGridColumn>());
                     });
}

TcxCustomLookupGrid::TcxCustomLookupGrid(TComponent* AOwner, TcxCustomDataController* ADataController,
                                         const TColumnsFactory& AColumns)
    : TcxControl(AOwner)
{
    CreateSubobjects(ADataController, AColumns);
}

// The order counts here. Columns register with the controller as they are added, and a layout
// change needs the options and the view info, so the columns are made last. The colour, scroll bar
// and bounds calls come after all of them, since they can set off a layout.
void TcxCustomLookupGrid::CreateSubobjects(TcxCustomDataController* ADataController, const TColumnsFactory& AColumns)
{
    // The grid takes ownership of the controller it is given, including one handed in through the
    // second constructor.
    FDataController.reset(ADataController);
    FDataController->OnUpdateControl = [this](TcxCustomDataController*, TcxUpdateControlInfo* Info) {
        DataControllerNotice(Info);
    };
    FOptions = std::make_unique<TcxLookupGridOptions>(this);
    FViewInfo = std::make_unique<TcxLookupGridViewInfo>(this);
    FPainter = std::make_unique<TcxLookupGridPainter>(this);
    FCellStyle.reset(static_cast<TcxCustomEditStyle*>(NewContainerStyleOf<TcxEditStyle>(nullptr, true, nullptr, cssNormal)));
    FCellStyle->SetButtonTransparency(ebtHideInactive);
    FColumns.reset(AColumns(this));
    SetColor(clWindow);
    SetParentColor(false);
    SetScrollBars(ssVertical);
    SetKeys(TcxControlKeys{ckArrows});
    SetBounds(GetLeft(), GetTop(), 250, 200);
}

TcxCustomLookupGrid::~TcxCustomLookupGrid()
{
    // From here on LayoutChanged and the controller's notices do nothing. The columns go before
    // the controller, because each takes its item out of it while being destroyed.
    FDestroying = true;
    SetAutoScroll(0);
    FColumns.reset();
    FDataController->OnUpdateControl = nullptr;
    FDataController.reset();
}

void TcxCustomLookupGrid::BeginUpdate()
{
    ++FLockCount;
    FDataController->BeginUpdate();
}

// The controller is released first, while the grid's own lock still holds. Layout changes from its
// collected notices thus only set FLayoutPending, and a single recalculation follows when the
// outermost update ends.
void TcxCustomLookupGrid::EndUpdate()
{
    FDataController->EndUpdate();
    if (FLockCount > 0) --FLockCount;
    if (FLockCount == 0 && FLayoutPending) LayoutChanged();
}

void TcxCustomLookupGrid::AddColumn(TCollectionItem* AColumn)
{
    // A column already known is not added again, so a repeated notice cannot give one column two
    // items.
    if (FDataController->GetItemIndexByItem(AColumn) < 0) FDataController->AddItem(AColumn);
}

void TcxCustomLookupGrid::RemoveColumn(TCollectionItem* AColumn)
{
    // The pointers are only compared, and the column is not otherwise used as one, because it may
    // already be in the middle of its destruction.
    if (FFocusedColumn && static_cast<TCollectionItem*>(FFocusedColumn) == AColumn) FFocusedColumn = nullptr;
    if (FDataController && FDataController->GetItemIndexByItem(AColumn) >= 0) FDataController->RemoveItem(AColumn);
    if (!FDestroying) LayoutChanged();
}

void TcxCustomLookupGrid::SetFocusedColumn(TcxLookupGridColumn* Value)
{
    if (FOptions && FOptions->GetRowSelect()) Value = nullptr;
    if (FFocusedColumn == Value) return;
    FFocusedColumn = Value;
    InvalidateFocusedRow();
}

int TcxCustomLookupGrid::GetFocusedRowIndex() const { return FDataController->GetFocusedRowIndex(); }

// The index is clamped: in a list of 10 rows, 15 focuses row 9 and -3 focuses row 0. So -1 cannot
// be used to clear the focus, and on an empty list the call does nothing.
void TcxCustomLookupGrid::SetFocusedRowIndex(int Value)
{
    const int Count = GetRowCount();
    if (Count == 0) return;
    FDataController->ChangeFocusedRowIndex(std::clamp(Value, 0, Count - 1));
}

int TcxCustomLookupGrid::GetRowCount() const { return FDataController->GetRowCount(); }

void TcxCustomLookupGrid::SetPopupMode(bool Value)
{
    FPopupMode = Value;
    SetBorderStyle(Value ? cxcbsNone : cxcbsDefault);
    // The drop-down's list never takes the focus from its editor.
    FocusOnClick = !Value;
}

int TcxCustomLookupGrid::GetHeaderHeight() const
{
    return FViewInfo->HeaderBounds.bottom - FViewInfo->HeaderBounds.top;
}

// The distance from one row's top to the next. The closing line that a grid with vertical lines
// only draws under its last row is not counted.
int TcxCustomLookupGrid::GetRowStep() const
{
    const TcxGridLines Lines = FOptions->GetGridLines();
    return GetRowHeight() + (Lines == glBoth || Lines == glHorizontal ? GetGridLineWidth() : 0);
}

int TcxCustomLookupGrid::GetPopupHeight(int ARowCount) const { return ARowCount * GetRowStep() + GetHeaderHeight(); }

// Rounds down to whole rows, with at least one and at most all of them. With a header of 20 and a
// step of 21, a height of 130 leaves room for 5 rows and gives 125; if the list has 3 rows, the
// result is 83. An empty list gets the height of one row.
int TcxCustomLookupGrid::GetNearestPopupHeight(int AHeight) const
{
    const int Step = std::max(GetRowStep(), 1);
    const int Count = GetRowCount();
    const int Rows = Count == 0 ? 1 : std::clamp((AHeight - GetHeaderHeight()) / Step, 1, Count);
    return GetHeaderHeight() + Rows * Step;
}

// A last row that is only partly visible can be hit too, down to the client's bottom edge. The
// empty areas to the right and below give -1.
int TcxCustomLookupGrid::GetRowIndexAt(int X, int Y) const
{
    for (const TcxLookupGridRowViewInfo& Row : FViewInfo->Rows)
        if (PtInRect(&Row.Bounds, POINT{X, Y}) && Y < FViewInfo->ClientBounds.bottom) return Row.RowIndex;
    return -1;
}

int TcxCustomLookupGrid::GetColumnIndexAt(int X) const
{
    for (const TcxLookupGridColumnViewInfo& Column : FViewInfo->Columns)
        if (X >= Column.Bounds.left && X < Column.Bounds.right) return Column.Index;
    return -1;
}

bool TcxCustomLookupGrid::IsHeaderAt(int X, int Y) const
{
    const TRect& H = FViewInfo->HeaderBounds;
    return X >= H.left && X < H.right && Y >= H.top && Y < H.bottom;
}

bool TcxCustomLookupGrid::IsMouseOverList(const TPoint& P) const { return GetRowIndexAt(P.x, P.y) >= 0; }

void TcxCustomLookupGrid::SetTopRowIndex(int Value)
{
    const int Count = GetRowCount();
    Value = Count == 0 ? 0 : std::clamp(Value, 0, Count - 1);
    FTopRowIndex = Value;
    FViewInfo->CalculateRows(Value);
    // Empty space below the last row while earlier rows exist: the list is
    // laid out again so that it ends at the bottom.
    const int Step = std::max(GetRowStep(), 1);
    // The number of whole rows that fit. With 10 rows and room for 5, a requested top row of 8
    // would leave 2 rows and a gap, so the top becomes 5. If all rows fit, it becomes 0.
    const int Fit = std::max((FViewInfo->ClientBounds.bottom - FViewInfo->RowsBounds.top) / Step, 1);
    if (Value > 0 && Count - Value < Fit) {
        FTopRowIndex = std::max(Count - Fit, 0);
        FViewInfo->CalculateRows(FTopRowIndex);
    }
    Invalidate();
    RefreshScrollBars();
}

void TcxCustomLookupGrid::MakeFocusedRowVisible()
{
    const int Row = GetFocusedRowIndex();
    if (Row < 0) return;
    if (Row < FTopRowIndex) {
        SetTopRowIndex(Row);
    } else {
        // Scrolls just far enough to make the row the last one fully visible. With 5 rows showing
        // from row 0, focusing row 12 makes row 8 the top one.
        const int Visible = std::max(GetVisibleRowCount(), 1);
        if (Row > FTopRowIndex + Visible - 1) SetTopRowIndex(Row - Visible + 1);
    }
}

void TcxCustomLookupGrid::InitMousePos()
{
    // Kept in screen coordinates, because MouseMove compares it with its own point converted to
    // the screen. A client position would change when the popup is placed elsewhere, though the
    // mouse had not moved.
    POINT P{0, 0};
    GetCursorPos(&P);
    FMousePos = TPoint{P.x, P.y};
}

void TcxCustomLookupGrid::ReleaseMouse()
{
    // The capture is given up only if this grid holds it, so another control's capture is left
    // alone.
    if (GetCaptureControl() == this) SetCaptureControl(nullptr);
}

void TcxCustomLookupGrid::LayoutChanged()
{
    if (FDestroying) return;
    // Inside an update the request is just remembered, however often it comes, and the EndUpdate
    // that brings the count to zero carries it out.
    if (FLockCount > 0) {
        FLayoutPending = true;
        return;
    }
    FLayoutPending = false;
    Recalculate();
    Invalidate();
}

void TcxCustomLookupGrid::Recalculate()
{
    FViewInfo->Calculate();
    // The first pass used the old top row, which can lie past the end after rows were removed or
    // the client grew. Setting it again clamps it, closes a gap at the bottom and refreshes the
    // scroll bar.
    SetTopRowIndex(FTopRowIndex);
}

// A lock puts off the layout but not the event, so a handler called during an update may still
// find the old rows in the view info.
void TcxCustomLookupGrid::DataChanged()
{
    LayoutChanged();
    if (OnDataChanged) OnDataChanged(this);
}

void TcxCustomLookupGrid::InvalidateRow(int ARowIndex)
{
    // Whether a row is focused is stored in its layout entry, so the rows are rebuilt before the
    // repaint; otherwise the old focus would be painted again. A row outside the visible part has
    // no entry and is passed over.
    FViewInfo->CalculateRows(FTopRowIndex);
    for (const TcxLookupGridRowViewInfo& Row : FViewInfo->Rows)
        if (Row.RowIndex == ARowIndex) InvalidateRect(Row.Bounds, false);
}

// The list selects one row at most, its focused one.
void TcxCustomLookupGrid::SelectFocusedRow(bool ASelected) { FDataController->SetFocusedSelected(ASelected); }

// The focus change comes back through DataControllerNotice, which repaints the rows and raises the
// event. Selection follows last, as it applies to whichever row is focused by then.
void TcxCustomLookupGrid::FocusRow(int ARowIndex, bool ASelect)
{
    SetFocusedRowIndex(ARowIndex);
    MakeFocusedRowVisible();
    if (ASelect) SelectFocusedRow(true);
}

void TcxCustomLookupGrid::DataControllerNotice(TcxUpdateControlInfo* AInfo)
{
    if (FDestroying) return;
    if (dynamic_cast<TcxDataChangedInfo*>(AInfo)) {
        DataChanged();
    } else if (dynamic_cast<TcxLayoutChangedInfo*>(AInfo)) {
        LayoutChanged();
    } else if (auto* Focus = dynamic_cast<TcxFocusedRowChangedInfo*>(AInfo)) {
        const int New = Focus->NewRow;
        // If the new row is already fully visible, repainting the old and new rows is enough.
        // Otherwise the list is laid out and scrolled to it. A new row of -1 also takes the second
        // way, where MakeFocusedRowVisible leaves the position alone.
        if (New >= FTopRowIndex && New < FTopRowIndex + GetVisibleRowCount()) {
            InvalidateRow(Focus->OldRow);
            InvalidateRow(New);
        } else {
            LayoutChanged();
            MakeFocusedRowVisible();
        }
        DoFocusedRowChanged();
    } else if (auto* Selection = dynamic_cast<TcxSelectionChangedInfo*>(AInfo)) {
        // A notice that names no rows gives no hint of what changed, so everything is repainted.
        if (Selection->GetCount() == 0) Invalidate();
        for (int i = 0; i < Selection->GetCount(); ++i) InvalidateRow(Selection->GetRowIndex(i));
    }
}

void TcxCustomLookupGrid::DoClick()
{
    if (OnClick) OnClick(this);
}

void TcxCustomLookupGrid::DoCloseUp(bool AAccept)
{
    if (OnCloseUp) OnCloseUp(this, AAccept);
}

void TcxCustomLookupGrid::DoFocusedRowChanged()
{
    if (OnFocusedRowChanged) OnFocusedRowChanged(this);
}

// ---- painting and changes of the control ----

void TcxCustomLookupGrid::Paint()
{
    TcxControl::Paint();
    TcxCanvas* Canvas = GetCxCanvas();
    Canvas->SetFont(GetFont());
    FPainter->Paint(Canvas);
}

void TcxCustomLookupGrid::BoundsChanged()
{
    TcxControl::BoundsChanged();
    LayoutChanged();
}

void TcxCustomLookupGrid::FocusChanged()
{
    TcxControl::FocusChanged();
    InvalidateFocusedRow();
}

void TcxCustomLookupGrid::HandleFontChange()
{
    TcxControl::HandleFontChange();
    LayoutChanged();
}

void TcxCustomLookupGrid::HandleColorChange()
{
    TcxControl::HandleColorChange();
    LayoutChanged();
}

void TcxCustomLookupGrid::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues Changed)
{
    TcxControl::LookAndFeelChanged(Sender, Changed);
    LayoutChanged();
}

// ---- scrolling ----

void TcxCustomLookupGrid::SetScrollBarsParameters()
{
    if (!FViewInfo) return;
    // The boundary rows above and below widen the scroll range, and those above also shift the
    // position. Scroll subtracts the same offset when it turns a position back into a row, so both
    // must change together.
    const int Upper = GetTopBoundaryRows();
    const int Lower = GetBottomBoundaryRows();
    SetScrollBarInfo(sbVertical, 0, GetRowCount() - 1 + Upper + Lower, 1, std::max(GetVisibleRowCount(), 1),
                     FTopRowIndex + Upper, true, true);
}

void TcxCustomLookupGrid::Scroll(TScrollBarKind Kind, TScrollCode Code, int& ScrollPos)
{
    if (Kind != sbVertical) return;
    const int Visible = GetVisibleRowCount();
    // A page is one row less than what is visible, so one row stays in sight as a point of
    // reference: 5 visible rows scroll by 4. It is never less than 1, or paging would stand still.
    const int Page = Visible < 2 ? 1 : Visible - 1;
    switch (Code) {
    case scLineUp: SetTopRowIndex(FTopRowIndex - 1); break;
    case scLineDown: SetTopRowIndex(FTopRowIndex + 1); break;
    case scPageUp: SetTopRowIndex(FTopRowIndex - Page); break;
    case scPageDown: SetTopRowIndex(FTopRowIndex + Page); break;
    case scTrack:
        if (FDataController->IsGridMode()) SetTopRowIndex(ScrollPos - GetTopBoundaryRows());
        break;
    case scPosition: SetTopRowIndex(ScrollPos - GetTopBoundaryRows()); break;
    default: break;
    }
    // The position is reported back from the actual top row, since SetTopRowIndex may have clamped
    // the request at either end of the list.
    ScrollPos = FTopRowIndex + GetTopBoundaryRows();
}

void TcxCustomLookupGrid::ScrollPage(bool ADown)
{
    const int Visible = GetVisibleRowCount();
    const int Page = Visible < 2 ? 1 : Visible - 1;
    SetTopRowIndex(FTopRowIndex + (ADown ? Page : -Page));
}

// ---- keys ----

void TcxCustomLookupGrid::MoveFocusedColumn(int ADelta)
{
    const int Count = FColumns->GetCount();
    if (Count == 0 || FOptions->GetRowSelect()) return;
    const int Current = FFocusedColumn ? FFocusedColumn->GetIndex() : 0;
    SetFocusedColumn(FColumns->GetColumn(std::clamp(Current + ADelta, 0, Count - 1)));
}

void TcxCustomLookupGrid::KeyDown(WORD& Key, TShiftState Shift)
{
    TcxControl::KeyDown(Key, Shift);
    const int Count = GetRowCount();
    const int Focused = GetFocusedRowIndex();
    switch (Key) {
    // Closing counts as accepting only if there is a focused row to accept.
    case VK_RETURN: DoCloseUp(Focused >= 0); break;
    case VK_PRIOR:
        // The first press moves to the top visible row, and only a press made there scrolls. With
        // top row 10, 5 rows visible and row 12 focused, one press focuses row 10, and the next
        // scrolls to 6 and focuses it.
        if (Focused == FTopRowIndex) ScrollPage(false);
        FocusRow(FTopRowIndex, true);
        break;
    case VK_NEXT: {
        const int LastVisible = FTopRowIndex + std::max(GetVisibleRowCount(), 1) - 1;
        if (Focused == LastVisible) ScrollPage(true);
        // Computed again and not taken from LastVisible, because ScrollPage has moved the top row.
        // From rows 10 to 14 with 14 focused, the top becomes 14 and the focus goes to 18.
        FocusRow(FTopRowIndex + std::max(GetVisibleRowCount(), 1) - 1, true);
        break;
    }
    case VK_UP:
        // Without a focused row the index is -1, so both this key and the down key begin at row 0.
        if (Count > 0) FocusRow(std::max(Focused - 1, 0), true);
        break;
    case VK_DOWN:
        if (Count > 0) FocusRow(std::min(Focused + 1, Count - 1), true);
        break;
    case VK_HOME:
    case VK_END:
        if (Shift.Contains(ssCtrl) || FOptions->GetRowSelect()) {
            if (Count > 0) FocusRow(Key == VK_HOME ? 0 : Count - 1, true);
        } else {
            // Moving by the full number of columns always overshoots, and the clamp in
            // MoveFocusedColumn then stops at the first or last column.
            MoveFocusedColumn(Key == VK_HOME ? -FColumns->GetCount() : FColumns->GetCount());
        }
        break;
    case VK_LEFT:
    case VK_RIGHT:
        MoveFocusedColumn(Key == VK_LEFT ? -1 : 1);
        MakeFocusedRowVisible();
        break;
    default: break;
    }
}

// ---- mouse ----

void TcxCustomLookupGrid::DoHeaderMouseDown(int AColumnIndex, TShiftState Shift)
{
    TcxLookupGridColumn* Column = FColumns->GetColumn(AColumnIndex);
    if (!FOptions->GetColumnSorting() || !Column->GetSorting()) return;
    // Clearing the other columns and setting this one are separate changes of the controller's
    // sorting. The update lets the layout follow them once.
    BeginUpdate();
    {
        // The inner block ends the update before the call after it, which needs the rows in their
        // new order to find where the focused one went.
        auto Done = guard::on_exit([this] { EndUpdate(); });
        if (Shift.Contains(ssCtrl)) {
            Column->SetSortOrder(soNone);
        } else {
            // A plain click sorts by this column alone, Shift keeps the other columns' sorting,
            // and Ctrl, handled above, removes this column's. An unsorted or descending column
            // becomes ascending, and an ascending one descending.
            if (!Shift.Contains(ssShift))
                for (int i = 0; i < FColumns->GetCount(); ++i)
                    if (i != AColumnIndex) FColumns->GetColumn(i)->SetSortOrder(soNone);
            Column->SetSortOrder(Column->GetSortOrder() == soAscending ? soDescending : soAscending);
        }
    }
    MakeFocusedRowVisible();
}

void TcxCustomLookupGrid::DoCellMouseDown(int ARowIndex, int AColumnIndex, TShiftState)
{
    SetFocusedRowIndex(ARowIndex);
    if (!FOptions->GetRowSelect() && AColumnIndex >= 0) SetFocusedColumn(FColumns->GetColumn(AColumnIndex));
    MakeFocusedRowVisible();
    SelectFocusedRow(true);
    // Records that the press began on a row. MouseMove needs it to auto-scroll and MouseUp to
    // report a click, so a press on the header or the empty area leads to neither.
    FPressed = true;
}

void TcxCustomLookupGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    if (IsHeaderAt(X, Y)) {
        const int Column = GetColumnIndexAt(X);
        if (Column >= 0) DoHeaderMouseDown(Column, Shift);
        return;
    }
    const int Row = GetRowIndexAt(X, Y);
    if (Row >= 0) DoCellMouseDown(Row, GetColumnIndexAt(X), Shift);
}

void TcxCustomLookupGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxControl::MouseMove(Shift, X, Y);
    const TPoint Screen = ClientToScreen(TPoint{X, Y});
    // A popup opening under a resting cursor does not move the focus.
    if (Screen.x == FMousePos.x && Screen.y == FMousePos.y) return;
    FMousePos = Screen;
    const bool Captured = GetCaptureControl() == this;
    // A drop-down list's focus follows the mouse with no button held. A normal grid follows it
    // only while it has the capture.
    if (!Captured && !FPopupMode) return;
    const TcxLookupGridViewInfo& V = *FViewInfo;
    // The bottom of the last row that is fully visible. A row that is cut off counts as outside,
    // so dragging onto it scrolls it in. With no rows, the top of the rows area stands in.
    const int VisibleBottom =
        V.Rows.empty() ? V.RowsBounds.top : V.Rows[std::min<size_t>(V.VisibleRowCount, V.Rows.size()) - 1].Bounds.bottom;
    if (FPressed && Captured && (Y < V.RowsBounds.top || Y >= VisibleBottom)) {
        // Direction 1 scrolls up and 2 scrolls down, as AutoScrollTick reads them. The focus is
        // left to the timer until the mouse returns to the rows.
        SetAutoScroll(Y < V.RowsBounds.top ? 1 : 2);
        return;
    }
    SetAutoScroll(0);
    const int Row = GetRowIndexAt(X, Y);
    if (Row >= 0) FocusRow(Row, true);
}

void TcxCustomLookupGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    SetAutoScroll(0);
    // The press is taken and cleared before the base handler and the events run, so whatever they
    // set off already finds the grid without one.
    const bool Pressed = FPressed;
    FPressed = false;
    TcxControl::MouseUp(Button, Shift, X, Y);
    if (!Pressed) return;
    const bool OverRow = GetRowIndexAt(X, Y) >= 0;
    if (OverRow) DoClick();
    // Releasing over a row reports the click first and then an accepting close-up. Releasing
    // elsewhere after a press on a row closes without accepting.
    DoCloseUp(OverRow);
}

// A cancelled press ends without a click or a close-up, since the MouseUp that may still follow
// finds FPressed cleared.
void TcxCustomLookupGrid::CancelMouseOperations()
{
    TcxControl::CancelMouseOperations();
    SetAutoScroll(0);
    FPressed = false;
}

void TcxCustomLookupGrid::SetAutoScroll(int ADirection)
{
    // MouseMove calls this on every move outside the rows, so an unchanged direction must leave
    // the running timer alone. A change from up to down keeps the timer as well, as the tick reads
    // the direction anew each time.
    if (FAutoScrollDirection == ADirection) return;
    FAutoScrollDirection = ADirection;
    if (ADirection == 0) {
        FAutoScrollTimer.reset();
        return;
    }
    if (!FAutoScrollTimer) {
        FAutoScrollTimer = std::make_unique<TcxTimer>(nullptr);
        FAutoScrollTimer->SetInterval(50);
        FAutoScrollTimer->SetOnTimer([this](TObject*) { AutoScrollTick(); });
    }
}

// One row per tick: the row just above the list, or the one just below its
// last visible row.
void TcxCustomLookupGrid::AutoScrollTick()
{
    const int Count = GetRowCount();
    if (FAutoScrollDirection == 0 || Count == 0) return;
    // With top row 5 and 4 rows visible, this is row 4 going up and row 9 going down. FocusRow
    // then scrolls by that one row, and at either end the clamp keeps the focus on the first or
    // last row.
    const int Row = FAutoScrollDirection == 1 ? FTopRowIndex - 1 : FTopRowIndex + GetVisibleRowCount();
    FocusRow(std::clamp(Row, 0, Count - 1), false);
    // While the mouse is outside, the focused row stays unselected, as letting go there does not
    // accept it. Moving back onto a row selects again through MouseMove.
    SelectFocusedRow(false);
}
