/*
 * Turns mouse drags in a grid table view into changes of its columns and rows, and supplies the
 * column lists of the customization form and popup. A hit test names the class of drag object, and
 * the object's Init copies the dragged column or row out of that hit test. While a column moves,
 * the container and zone under the mouse decide whether arrows show and what the drop does. While
 * a size changes, an inverted mark follows the mouse. Changes to the view wait for
 * BeforeEndDragAndDrop and are made only for an accepted drag.
 */
#include "ui/grid/cxGridTableCustomization.h"

#include <cassert>

#include "platform/rtl/ScopeGuard.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridCommon.h"
#include "ui/grid/cxGridHeaderFooter.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridRows.h"
#include "ui/grid/cxGridTable.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTableOptions.h"
#include "ui/grid/cxGridTableViewController.h"

// ---- the hit tests that start these drags ----------------------------------------------

TClass TcxGridColumnHeaderHitTest::DragAndDropObjectClass() const
{
    // The controller picks the moving class, so a derived controller can supply its own. Without a
    // column, a view or a table controller, or when moving is not allowed, there is no class.
    if (!Column || !Column->IsMovingAllowed() || !GridView) return nullptr;
    auto* controller = dynamic_cast<TcxGridTableController*>(GridView->GetController());
    return controller ? controller->GetColumnHeaderMovingObjectClass() : nullptr;
}

TClass TcxGridColumnHeaderHorzSizingEdgeHitTest::DragAndDropObjectClass() const
{
    return ClassOf<TcxGridColumnHorzSizingObject>();
}

TClass TcxGridRowSizingEdgeHitTest::DragAndDropObjectClass() const { return ClassOf<TcxGridRowSizingObject>(); }

// ---- moving a column -------------------------------------------------------------------

TcxGridColumn* TcxGridColumnHeaderMovingObject::GetColumn() const { return static_cast<TcxGridColumn*>(GetSourceItem()); }

TcxGridTableView* TcxGridColumnHeaderMovingObject::GetGridTableView() const
{
    return static_cast<TcxGridTableView*>(GetGridView());
}

TcxGridTableViewInfo* TcxGridColumnHeaderMovingObject::GetGridTableViewInfo() const
{
    return static_cast<TcxGridTableViewInfo*>(GetViewInfo());
}

void TcxGridColumnHeaderMovingObject::Init(const TPoint& P, TcxCustomGridHitTest* AHitTest)
{
    TcxCustomGridTableItemMovingObject::Init(P, AHitTest);
    // The cast needs a column hit test. The container kind is stored with the column because
    // CanRemove, GetSourceCell and ApplyDrop all branch on where the drag began.
    auto* hitTest = static_cast<TcxCustomGridColumnHitTest*>(AHitTest);
    SetSourceItem(hitTest->Column);
    SourceItemContainerKind = hitTest->ColumnContainerKind;
}

void TcxGridColumnHeaderMovingObject::CalculateDestParams(TcxCustomGridHitTest* AHitTest, int& AContainerKind,
                                                          TcxGridItemContainerZone*& AZone)
{
    TcxCustomGridTableItemMovingObject::CalculateDestParams(AHitTest, AContainerKind, AZone);
    // The base has the first say, and only a point it left unclaimed is tried against the box and
    // the header. If neither has a zone there, the zone ends up null and the kind stays ccnNone.
    if (AContainerKind != ccnNone) return;
    TcxGridTableViewInfo* viewInfo = GetGridTableViewInfo();
    // The box first: the header's zone reaches into it from below.
    if ((AZone = viewInfo->GetGroupByBoxViewInfo()->GetZone(AHitTest->Pos))) AContainerKind = ccnGroupByBox;
    else if ((AZone = viewInfo->GetHeaderViewInfo()->GetZone(AHitTest->Pos))) AContainerKind = ccnHeader;
}

void TcxGridColumnHeaderMovingObject::CheckDestParams()
{
    // A column that cannot be grouped gets no destination in the box. This is settled first so
    // that the base check already sees the corrected kind.
    if (DestItemContainerKind == ccnGroupByBox && !GetColumn()->CanGroup()) SetDestItemContainerKind(ccnNone);
    TcxCustomGridTableItemMovingObject::CheckDestParams();
}

// Tells whether a drop outside header and box may take the column out of its source. Leaving the
// box needs the right to group; leaving the header needs the right to move, plus either active
// customization or column hiding. A drag from the customization form has nothing to remove.
bool TcxGridColumnHeaderMovingObject::CanRemove()
{
    TcxGridColumn* column = GetColumn();
    if (SourceItemContainerKind == ccnGroupByBox) return column->CanGroup();
    if (SourceItemContainerKind == ccnHeader)
        return column->CanMove() &&
               (GetController()->GetCustomization() || GetGridTableView()->GetOptionsCustomize()->GetColumnHiding());
    return false;
}

// Zones count the gaps between cells, gap n lying before cell n. A column at visible index 2 is
// bordered by gaps 2 and 3, and dropping into either leaves it where it is. Coming from the box
// into the header counts as a change at every gap.
bool TcxGridColumnHeaderMovingObject::IsPositionChanged()
{
    TcxGridColumn* column = GetColumn();
    const int zone = GetZoneIndex();
    switch (DestItemContainerKind) {
    case ccnHeader:
        if (SourceItemContainerKind == ccnGroupByBox) return true;
        return zone != column->GetVisibleIndex() && zone != column->GetVisibleIndex() + 1;
    case ccnGroupByBox:
        return zone != column->GetGroupIndex() && zone != column->GetGroupIndex() + 1;
    default: return false;
    }
}

// A column not yet shown or not yet grouped may enter at any gap, so that is tested before the
// position. For an ungrouped column at gap 0, IsPositionChanged alone would say no, because its
// group index -1 plus 1 equals 0.
bool TcxGridColumnHeaderMovingObject::CanShowArrows()
{
    TcxGridColumn* column = GetColumn();
    switch (DestItemContainerKind) {
    case ccnHeader: return !column->GetVisible() || IsPositionChanged();
    case ccnGroupByBox: return column->GetGroupIndex() == -1 || IsPositionChanged();
    default: return false;
    }
}

// Finds the rectangle that the drop arrows mark for the current gap. The box is handled here and
// all other destinations go to the header version; an empty box has no cell to measure, so its own
// bounds are used, drawn in a little.
void TcxGridColumnHeaderMovingObject::GetArrowArea(TcxArrowPlace AKind, TRect& R)
{
    if (DestItemContainerKind != ccnGroupByBox) {
        GetHeaderArrowArea(AKind, R);
        return;
    }
    TcxGridGroupByBoxViewInfo* box = GetGridTableViewInfo()->GetGroupByBoxViewInfo();
    const int count = box->Count();
    const int zone = GetZoneIndex();
    if (count == 0) {
        R = box->Bounds;
        R.left += 6;
        R.top += 8;
        R.bottom -= 8;
    } else if (zone < count) {
        // The gap lies before this cell, so the area starts 2 pixels to its left. The rise is
        // halved twice in integers: an item height of 22 gives 11, then 5 pixels.
        R = box->GetItem(zone)->Bounds;
        R.left -= 2;
        // Between two cells of the staircase: half a step up.
        if (zone > 0) OffsetRect(&R, 0, -((box->GetItemHeight() / 2) / 2));
    } else {
        // Past the last cell there is only a right edge to measure from, so the left edge is set 2
        // pixels beyond it.
        R = box->GetItem(count - 1)->Bounds;
        R.left = R.right + 2;
    }
}

void TcxGridColumnHeaderMovingObject::GetHeaderArrowArea(TcxArrowPlace, TRect& R)
{
    TcxGridHeaderViewInfo* header = GetGridTableViewInfo()->GetHeaderViewInfo();
    const int count = header->Count();
    const int zone = GetZoneIndex();
    // The gap after the last column has no cell of its own and must be caught before
    // GetItem(zone). It uses the right edge of the last cell, or the whole header when there are
    // no cells.
    if (zone == count) {
        if (count > 0) {
            R = header->GetItem(count - 1)->Bounds;
            R.left = R.right;
        } else {
            R = header->Bounds;
        }
    } else {
        R = header->GetItem(zone)->Bounds;
    }
}

void TcxGridColumnHeaderMovingObject::GetArrowsClipBounds(TRect& R)
{
    TcxCustomGridTableItemMovingObject::GetArrowsClipBounds(R);
    // Never into the indicator.
    const TRect client = GetViewInfo()->GetClientBounds();
    R.left = client.left;
    R.right = client.right;
}

// Finds the cell the column was dragged from. The range checks matter because a column may have no
// cell in that container, for instance a group index of -1; the result is then null.
TcxCustomGridCellViewInfo* TcxGridColumnHeaderMovingObject::GetSourceCell()
{
    TcxGridColumn* column = GetColumn();
    TcxGridTableViewInfo* viewInfo = GetGridTableViewInfo();
    if (SourceItemContainerKind == ccnHeader) {
        TcxGridHeaderViewInfo* header = viewInfo->GetHeaderViewInfo();
        const int index = column->GetVisibleIndex();
        return index >= 0 && index < header->Count() ? header->GetItem(index) : nullptr;
    }
    if (SourceItemContainerKind == ccnGroupByBox) {
        TcxGridGroupByBoxViewInfo* box = viewInfo->GetGroupByBoxViewInfo();
        const int index = column->GetGroupIndex();
        return index >= 0 && index < box->Count() ? box->GetItem(index) : nullptr;
    }
    return TcxCustomGridTableItemMovingObject::GetSourceCell();
}

// Translates a gap among the visible columns into an index among all columns, hidden ones
// included. A gap past the last visible column means the very end, behind any hidden columns
// there.
void TcxGridColumnHeaderMovingObject::ChangeColumnIndex()
{
    TcxGridTableView* view = GetGridTableView();
    TcxGridColumn* column = GetColumn();
    const int zone = GetZoneIndex();
    int target;
    if (zone >= view->GetVisibleColumnCount()) {
        target = view->GetColumnCount() - 1;
    } else {
        target = view->GetVisibleColumn(zone)->GetIndex();
        // Taking the column out moves those after it down by one. A column at index 1 dropped
        // before the one at index 4 therefore goes to 3, which puts it directly in front of that
        // column.
        if (column->GetIndex() < target) --target;
    }
    column->SetIndex(target);
}

// Carries out the drop and returns whether it changed anything, which decides if the view is
// notified. BeforeEndDragAndDrop calls it inside a grid update.
bool TcxGridColumnHeaderMovingObject::ApplyDrop()
{
    TcxGridColumn* column = GetColumn();
    switch (DestItemContainerKind) {
    case ccnHeader:
        if (!CanShowArrows()) return false;
        // The gap was counted against the columns visible during the drag, so the index is worked
        // out before ungrouping or showing the column can alter that list.
        ChangeColumnIndex();
        if (SourceItemContainerKind == ccnGroupByBox && column->CanGroup()) column->SetGroupIndex(-1);
        column->SetVisible(true);
        return true;
    case ccnGroupByBox: {
        if (!CanShowArrows()) return false;
        const int zone = GetZoneIndex();
        const int group = column->GetGroupIndex();
        // The column's own place disappears when it moves further along the box. Group 0 dropped
        // at gap 2 becomes group 1; a column moving back, or not grouped yet, needs no shift.
        const int shift = group != -1 && group < zone ? 1 : 0;
        column->GroupBy(zone - shift, true);
        // The index is read back instead of assumed, so a call that left the grouping as it was is
        // not reported as a change.
        return column->GetGroupIndex() != group;
    }
    default: {
        if (!CanRemove()) return false;
        if (SourceItemContainerKind == ccnHeader) {
            if (!column->CanMove()) return false;
            column->SetVisible(false);
            return true;
        }
        // Ungrouped onto the form, or where hiding is allowed, a column
        // that grouping hid stays hidden.
        const bool staysHidden = DestItemContainerKind == ccnCustomizationForm ||
                                 (GetGridTableView()->GetOptionsCustomize()->GetColumnHiding() && column->CanMove()) ||
                                 GetController()->GetCustomization();
        const int group = column->GetGroupIndex();
        column->GroupBy(-1, !staysHidden);
        return column->GetGroupIndex() != group;
    }
    }
}

void TcxGridColumnHeaderMovingObject::BeforeEndDragAndDrop(bool Accepted)
{
    TcxCustomGridTableItemMovingObject::BeforeEndDragAndDrop(Accepted);
    if (!Accepted) return;
    TcxGridColumn* column = GetColumn();
    TcxGridTableView* view = GetGridTableView();
    // Kept from before the drop, to tell afterwards whether the grouping changed.
    const int groupIndex = column->GetGroupIndex();
    bool changed = false;
    {
        TcxCustomGrid* grid = view->GetGrid();
        grid->BeginUpdate();
        // The guard ends the update when the block is left, even by an exception. The block closes
        // before the steps below, so scrolling to the focused record and notifying the view happen
        // after EndUpdate.
        auto done = guard::on_exit([grid] { grid->EndUpdate(); });
        changed = ApplyDrop();
    }
    if (column->GetGroupIndex() != groupIndex)
        static_cast<TcxCustomGridTableController*>(view->GetController())->MakeFocusedRecordVisible();
    if (changed) view->DoColumnPosChanged(column);
}

// ---- sizing ----------------------------------------------------------------------------

void TcxCustomGridSizingObject::Init(const TPoint& P, TcxCustomGridHitTest* AHitTest)
{
    TcxCustomGridDragAndDropObject::Init(P, AHitTest);
    // Starting from the pressed point makes the size difference zero until the mouse moves.
    FLastPointX = P.x;
    FLastPointY = P.y;
}

// SetDirty comes before the new value is stored because the mark's place is computed from
// FLastPointX. With the order reversed, the old mark would be inverted at the new place and remain
// on screen at the old one. The vertical setter keeps the same order.
void TcxCustomGridSizingObject::SetLastPointX(int Value)
{
    if (FLastPointX == Value) return;
    SetDirty(true);
    FLastPointX = Value;
}

void TcxCustomGridSizingObject::SetLastPointY(int Value)
{
    if (FLastPointY == Value) return;
    SetDirty(true);
    FLastPointY = Value;
}

// Measured from the pressed point: pressed at x 200 and now at 230 gives 30, while moving left or
// up gives a negative value.
int TcxCustomGridSizingObject::GetDeltaSize()
{
    return IsHorizontalSizing() ? FLastPointX - StartPoint.x : FLastPointY - StartPoint.y;
}

void TcxCustomGridSizingObject::GetSizingMarkBounds(TRect& R)
{
    if (IsHorizontalSizing()) GetHorzSizingMarkBounds(R);
    else GetVertSizingMarkBounds(R);
}

void TcxCustomGridSizingObject::GetHorzSizingMarkBounds(TRect& R)
{
    TRect item;
    GetSizingItemBounds(item);
    // The mark's right edge stands where the item would end. An item starting at 100 with a
    // current size of 80 puts it at 180, and the mark's width extends back to the left.
    R.right = item.left + GetCurrentSize();
    R.left = R.right - GetSizingMarkWidth();
    R.top = item.top;
    // Down through the rows to the bands at the bottom.
    R.bottom = GetViewInfo()->GetClientBounds().bottom;
}

void TcxCustomGridSizingObject::GetVertSizingMarkBounds(TRect& R)
{
    TRect item;
    GetSizingItemBounds(item);
    const TRect client = GetControl()->GetClientRect();
    R.left = client.left;
    R.right = client.right;
    R.bottom = item.top + GetCurrentSize();
    R.top = R.bottom - GetSizingMarkWidth();
}

void TcxCustomGridSizingObject::DirtyChanged()
{
    TcxCustomGridDragAndDropObject::DirtyChanged();
    // Inverting twice gives the site back: each change of state draws the
    // mark or takes it away.
    TRect R;
    // Both inversions must hit the same rectangle, so whatever the bounds depend on may change
    // only while no mark is drawn.
    GetSizingMarkBounds(R);
    GetCanvas()->InvertRect(R);
}

TCursor TcxCustomGridSizingObject::GetDragCursor(bool)
{
    return IsHorizontalSizing() ? crGridHorzSize : crGridVertSize;
}

void TcxCustomGridSizingObject::DragAndDrop(const TPoint& P, bool& Accepted)
{
    if (IsHorizontalSizing()) SetLastPointX(P.x);
    else SetLastPointY(P.y);
    // Sizing has no forbidden places, so every point is offered to the base as accepted.
    Accepted = true;
    TcxCustomGridDragAndDropObject::DragAndDrop(P, Accepted);
}

void TcxCustomGridColumnSizingObject::Init(const TPoint& P, TcxCustomGridHitTest* AHitTest)
{
    TcxCustomGridSizingObject::Init(P, AHitTest);
    SizedColumn = static_cast<TcxCustomGridColumnHitTest*>(AHitTest)->Column;
}

// Looks the cell up again on each call, by visible index. The sized column must stay visible
// throughout the drag; the assertion checks this only in builds that keep assertions.
TcxGridColumnHeaderViewInfo* TcxCustomGridColumnSizingObject::GetHeaderCell() const
{
    TcxGridHeaderViewInfo* header = static_cast<TcxGridTableViewInfo*>(GetViewInfo())->GetHeaderViewInfo();
    const int index = SizedColumn->GetVisibleIndex();
    assert(index >= 0 && index < header->Count());
    return header->GetItem(index);
}

TcxGridTableController* TcxCustomGridColumnSizingObject::GetGridTableController() const
{
    return static_cast<TcxGridTableController*>(GetController());
}

// The cell's own part: a cell whose left line is drawn over its neighbour's
// starts a pixel further left, while the sized width counts from its own
// edge, so the mark would stand one pixel short of the new right edge.
void TcxCustomGridColumnSizingObject::GetSizingItemBounds(TRect& R) { R = GetHeaderCell()->GetRealBounds(); }

// Notes the starting width and tells the controller which column is being sized.
// BeforeEndDragAndDrop clears that again.
void TcxGridColumnHorzSizingObject::BeginDragAndDrop()
{
    InitialSize = GetHeaderCell()->GetWidth();
    GetGridTableController()->WidthSizingColumn = SizedColumn;
    TcxCustomGridColumnSizingObject::BeginDragAndDrop();
}

int TcxGridColumnHorzSizingObject::GetCurrentSize()
{
    int size = TcxCustomGridColumnSizingObject::GetCurrentSize();
    // The limits are applied here, so the mark during the drag and the width set at the end come
    // from the same checked value.
    GetHeaderCell()->CheckWidth(size);
    return size;
}

void TcxGridColumnHorzSizingObject::BeforeEndDragAndDrop(bool Accepted)
{
    TcxCustomGridColumnSizingObject::BeforeEndDragAndDrop(Accepted);
    TcxGridTableController* controller = GetGridTableController();
    // Cleared before the test of Accepted, so that a cancelled drag does not leave the controller
    // with a sizing column.
    controller->WidthSizingColumn = nullptr;
    if (!Accepted) return;
    const int size = GetCurrentSize();
    // A press and release that leaves the width as it was neither forces a width on the column nor
    // notifies the view.
    if (size == InitialSize) return;
    TcxGridColumn* column = SizedColumn;
    TcxGridTableView* view = column->GetTableView();
    // The first column's cell holds the indents of the levels as well.
    const int indent = column->IsFirst() ? static_cast<TcxGridTableViewInfo*>(GetViewInfo())->GetLevelIndentsWidth() : 0;
    // The drag measured the cell, but the column stores its width without indents. A first cell of
    // 120 with indents of 20 gives the column 100.
    column->ForceWidth(size - indent);
    view->DoColumnSizeChanged(column);
}

void TcxGridRowSizingObject::Init(const TPoint& P, TcxCustomGridHitTest* AHitTest)
{
    TcxCustomGridSizingObject::Init(P, AHitTest);
    // Both casts are unchecked: the hit test must be a record hit test, and the record it hit must
    // be a row.
    SizedRow = static_cast<TcxCustomGridRow*>(static_cast<TcxGridRecordHitTest*>(AHitTest)->GetHitRecord());
}

TcxCustomGridRowViewInfo* TcxGridRowSizingObject::GetRowViewInfo() const
{
    return static_cast<TcxCustomGridRowViewInfo*>(SizedRow->GetViewInfo());
}

void TcxGridRowSizingObject::GetSizingItemBounds(TRect& R) { R = GetRowViewInfo()->Bounds; }

void TcxGridRowSizingObject::BeginDragAndDrop()
{
    InitialSize = GetRowViewInfo()->GetSizingHeight();
    TcxCustomGridSizingObject::BeginDragAndDrop();
}

int TcxGridRowSizingObject::GetCurrentSize()
{
    int size = TcxCustomGridSizingObject::GetCurrentSize();
    GetRowViewInfo()->CheckSizingHeight(size);
    return size;
}

void TcxGridRowSizingObject::BeforeEndDragAndDrop(bool Accepted)
{
    TcxCustomGridSizingObject::BeforeEndDragAndDrop(Accepted);
    // Unlike column sizing, this does not compare with InitialSize, so each accepted drag sets the
    // height.
    if (Accepted) GetRowViewInfo()->SetSizingHeight(GetCurrentSize());
}

// ---- the table view's customization form -----------------------------------------------

TcxGridTableItemsListBox::TcxGridTableItemsListBox(TcxCustomGridCustomizationForm* AForm)
    : TcxCustomGridTableItemsListBox(AForm)
{
    GetStyle()->SetColor(clBtnFace);
}

int TcxGridTableItemsListBox::CalculateItemHeight()
{
    // As high as a column header.
    TcxCanvas* canvas = GetInnerListBox()->GetCxCanvas();
    canvas->SetFont(GetFont());
    // The sample text has a tall letter and a descender. With a text height of 16 and a border of
    // 1, an item is 16 + 2 * (1 + 2) = 22 high.
    return canvas->TextHeight("Qq") + 2 * (GridView()->GetLookAndFeelPainter()->HeaderBorderWidth() + 2);
}

// Draws the item as a column header through the view's painter, so the list follows the grid's
// look. The text is inset by the border on all sides and by 2 more pixels left and right; the
// focused item is drawn hot and then pressed.
void TcxGridTableItemsListBox::PaintItem(TcxCanvas* ACanvas, TRect R, int AIndex, bool AFocused)
{
    TcxLookAndFeelPainterClass painter = GridView()->GetLookAndFeelPainter();
    ACanvas->GetFont()->SetColor(clBtnText);
    const int border = painter->HeaderBorderWidth();
    const TRect inner = RectInflate(R, -border, -border);
    const TRect text = RectInflate(inner, -2, 0);
    painter->DrawHeader(ACanvas, R, text, TcxAdjacentSides{}, cxBordersAll, AFocused ? cxbsHot : cxbsNormal,
                        taLeftJustify, vaCenter, false, GetItemEndEllipsis(), GetItems()->Get(AIndex),
                        ACanvas->GetFont(), clBtnText, clBtnFace,
                        [this](TcxCanvas* ACanvas, const TRect& ABounds) { return DrawItemBackground(ACanvas, ABounds); });
    if (AFocused) painter->DrawHeaderPressed(ACanvas, inner);
}

// Presents the selected list item as if its column header had been hit, so the header's moving
// object can serve drags from the form too. The container kind tells that object where the column
// came from, and the point (-1, -1) stands for no place in the grid.
TcxCustomGridHitTest* TcxGridTableColumnsListBox::GetDragHitTest()
{
    auto* hitTest = TcxCustomGridHitTest::Instance<TcxGridColumnHeaderHitTest>(TPoint{-1, -1});
    hitTest->GridView = GridView();
    hitTest->Column = static_cast<TcxGridColumn*>(GetItem(GetItemIndex()));
    hitTest->ColumnContainerKind = ccnCustomizationForm;
    return hitTest;
}

void TcxGridTableColumnsListBox::RefreshItems()
{
    TcxGridTableItemsListBox::RefreshItems();
    RefreshItemsList();
}

// Lets the view's header draw the background. The result is false when there is no header view
// info or the header reports that it drew nothing.
bool TcxGridTableColumnsListBox::DrawItemBackground(TcxCanvas* ACanvas, const TRect& R)
{
    auto* viewInfo = static_cast<TcxGridTableViewInfo*>(GridView()->GetViewInfo());
    return viewInfo->GetHeaderViewInfo() && viewInfo->GetHeaderViewInfo()->DrawBackground(ACanvas, R);
}

bool TcxGridTableColumnsListBox::GetItemEndEllipsis()
{
    return static_cast<TcxGridTableView*>(GridView())->GetOptionsView()->GetHeaderEndEllipsis();
}

TcxGridItemsListBoxClass TcxGridTableCustomizationForm::GetItemsListBoxClass()
{
    // The class is handed over as a function that creates the list box, so the caller needs no
    // knowledge of the concrete type.
    return [](TcxCustomGridTableCustomizationForm* AForm) -> TcxCustomGridItemsListBox* {
        return new TcxGridTableColumnsListBox(AForm);
    };
}

void TcxGridTableCustomizationForm::GetItemsPageCaption(String& ACaption)
{
    ACaption = GetLocalizedString(scxGridColumnsCaption);
}

// ---- the columns' check list ---------------------------------------------------------------

TcxGridTableView* TcxGridColumnsCustomizationPopup::GetGridView() const
{
    return static_cast<TcxGridTableView*>(TcxCustomGridPopup::GetGridView());
}

void TcxGridColumnsCustomizationPopup::SetItemChecked(TObject* AItem, bool AChecked)
{
    TcxCustomGridItemsCustomizationPopup::SetItemChecked(AItem, AChecked);
    // Notified after the base has handled the check, and on each call, even if the item already
    // had that state. Items of this list must be columns, as the cast is unchecked.
    GetGridView()->DoColumnPosChanged(static_cast<TcxGridColumn*>(AItem));
}

// ---- a drag resting on a master row's detail tab ---------------------------------------

bool TcxGridDragOpenInfoMasterDataRowTab::Matches(TcxCustomGridDragOpenInfo* AInfo)
{
    // The base comparison has to come first: the cast to this type is reached only when it has
    // succeeded. The row is compared as well, since the same tab level can appear under several
    // master rows.
    return TcxGridDragOpenInfoTab::Matches(AInfo) && static_cast<TcxGridDragOpenInfoMasterDataRowTab*>(AInfo)->GridRow == GridRow;
}

void TcxGridDragOpenInfoMasterDataRowTab::Perform() { GridRow->SetActiveDetailIndex(TabLevel->GetIndex()); }
