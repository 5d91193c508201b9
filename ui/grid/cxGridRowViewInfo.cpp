/*
 * Lays out, hit-tests and draws grid rows: data rows with column cells and a preview band, the new
 * item row and group rows. A data row's Calculate places the cells area, the preview and then the
 * cells in view, at the columns' header positions. In cell merging, a covering cell lists the
 * cells it covers and each points back, so drawing and mouse moves go to the covering cell. These
 * plain pointers must be undone before a cell is parked or freed. LeaveLayout parks a row's cells
 * and GetCell takes them up again.
 */
#include "ui/grid/cxGridRowViewInfo.h"

#include <algorithm>
#include <cassert>

#include "ui/foundation/dxOffice11.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridHeaderFooter.h"
#include "ui/grid/cxGridRows.h"
#include "ui/grid/cxGridTable.h"
#include "ui/grid/cxGridTablePainters.h"

// ---- cells of no column ----------------------------------------------------------------

TcxGridTableViewInfo* TcxGridCellViewInfo::GetGridTableViewInfo() const { return static_cast<TcxGridTableViewInfo*>(GridViewInfo); }
TColor TcxGridCellViewInfo::GetBorderColor(TcxBorder) { return GetGridTableViewInfo()->GetGridLineColor(); }
int TcxGridCellViewInfo::GetBorderWidth(TcxBorder) { return GetGridTableViewInfo()->GetGridLineWidth(); }

void TcxGridCellViewInfo::GetViewParams(TcxViewParams& AParams)
{
    GetTableView()->GetTableStyles()->GetRecordContentParams(GetGridRecord(), nullptr, AParams);
}

// ---- data cells ------------------------------------------------------------------------

TcxGridDataCellViewInfo::TcxGridDataCellViewInfo(TcxGridDataCellViewInfoArgs* AArgs)
    : TcxGridDataCellViewInfo(AArgs->RowViewInfo, AArgs->Column)
{
}

TcxGridDataCellViewInfo::TcxGridDataCellViewInfo(TcxGridDataRowViewInfo* ARowViewInfo, TcxGridColumn* AColumn)
    : TcxGridTableDataCellViewInfo(ARowViewInfo, AColumn)
{
}

// Other cells may still list or point to this one, so the links are undone before it goes.
TcxGridDataCellViewInfo::~TcxGridDataCellViewInfo() { Unlink(); }

TcxGridDataRowViewInfo* TcxGridDataCellViewInfo::GetRowViewInfo() const { return static_cast<TcxGridDataRowViewInfo*>(RecordViewInfo); }
TcxGridColumn* TcxGridDataCellViewInfo::GetColumn() const { return static_cast<TcxGridColumn*>(Item); }

int TcxGridDataCellViewInfo::CalculateWidth() { return GetRowViewInfo()->GetCellWidth(ColumnIndex); }

// An automatic row height is measured from wrapped text, so the cell then counts as multi-line
// whatever the base class says.
bool TcxGridDataCellViewInfo::GetMultiLine() { return TcxGridTableDataCellViewInfo::GetMultiLine() || GetRowViewInfo()->GetAutoHeight(); }

TColor TcxGridDataCellViewInfo::GetBorderColor(TcxBorder) { return GetRowViewInfo()->GetGridTableViewInfo()->GetGridLineColor(); }
int TcxGridDataCellViewInfo::GetBorderWidth(TcxBorder) { return GetRowViewInfo()->GetGridTableViewInfo()->GetGridLineWidth(); }
TcxBorders TcxGridDataCellViewInfo::GetBorders() { return GetRowViewInfo()->GetRowCellBorders(GetColumn()->IsLast()); }

std::unique_ptr<TcxCustomGridCellPainter> TcxGridDataCellViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridDataCellPainter>(ACanvas, this);
}

// ---- merging ----

void TcxGridDataCellViewInfo::Unlink()
{
    // As a covered cell it leaves the list of the cell that covers it.
    if (IsMerged && MergingCell && MergingCell->MergedCells) {
        auto& cells = *MergingCell->MergedCells;
        cells.erase(std::remove(cells.begin(), cells.end(), this), cells.end());
    }
    // As a covering cell it sets its covered cells free; one that points to another covering cell
    // by now is left alone.
    if (MergedCells)
        for (TcxGridDataCellViewInfo* cell : *MergedCells)
            if (cell->MergingCell == this) {
                cell->MergingCell = nullptr;
                cell->IsMerged = false;
            }
    MergedCells.reset();
    MergingCell = nullptr;
    IsMerging = IsMerged = false;
}

void TcxGridDataCellViewInfo::LeaveLayout()
{
    // Unlinked first, so that a parked cell holds no pointer into rows that may be freed or reused
    // meanwhile; EnterLayout asserts this.
    Unlink();
    TcxGridTableDataCellViewInfo::LeaveLayout();
}

void TcxGridDataCellViewInfo::EnterLayout()
{
    assert(!IsMerging && !IsMerged && !MergedCells && !MergingCell);
    TcxGridTableDataCellViewInfo::EnterLayout();
    // CalculateCellMerging compares against the unmerged height, so a value from the last layout
    // must not remain.
    UnmergedHeight = 0;
    UnmergedBounds = TRect{};
}

void TcxGridDataCellViewInfo::ClearCellMerging()
{
    // Clears only this cell's own side, unlike Unlink, which also updates its partners. It
    // therefore has to run over all rows that take part in a merge; clearing one alone would leave
    // the others pointing at it.
    IsMerging = IsMerged = false;
    MergedCells.reset();
    MergingCell = nullptr;
}

bool TcxGridDataCellViewInfo::CanBeMergingCell() { return !GetRowViewInfo()->GetExpanded(); }

bool TcxGridDataCellViewInfo::CanCellMerging() { return CanBeMergingCell() && GetColumn()->CanCellMerging(); }

bool TcxGridDataCellViewInfo::CompareWith(TcxGridDataCellViewInfo* ACell, TcxCustomEditProperties* AProperties,
                                          const Variant& AValue)
{
    TcxCustomEditProperties* properties = ACell->GetProperties();
    Variant value;
    ACell->GetDisplayValue(value);
    // Different properties objects make the cells unequal without their values being compared. The
    // handlers then get this result and may turn it either way, with the row handler last, so its
    // answer stands.
    bool equal = properties == AProperties && AProperties->CompareDisplayValues(AValue, value);
    TcxGridColumn* column = GetColumn();
    if (column->OnCompareValuesForCellMerging)
        column->OnCompareValuesForCellMerging(column, AProperties, AValue, properties, value, equal);
    if (column->OnCompareRowValuesForCellMerging)
        column->OnCompareRowValuesForCellMerging(column, static_cast<TcxGridDataRow*>(GetGridRecord()), AProperties, AValue,
                                                 static_cast<TcxGridDataRow*>(ACell->GetGridRecord()), properties, value,
                                                 equal);
    return equal;
}

// Extends the cell over the run of equal cells below it. With A, A, B in rows 3 to 5, the cell of
// row 3 takes row 4 and stops at row 5; row 4 is then marked as covered and starts no run of its
// own. Rows must therefore be handled from the top down. Each cell is compared with the first one
// of the run, not with its neighbour.
void TcxGridDataCellViewInfo::CalculateCellMerging()
{
    // A size query or a stand-in layout shows nothing: its cells stay apart.
    if (!IsMerged && CanCellMerging() && !GridViewInfo->GetIsInternalUse() && !GridViewInfo->IsInternalUseUpTheChain()) {
        TcxCustomEditProperties* properties = GetProperties();
        Variant value;
        GetDisplayValue(value);
        TcxGridRowsViewInfo* rows = GetRowViewInfo()->GetRowsViewInfo();
        for (int i = GetRowViewInfo()->GetIndex() + 1; i < rows->MeasuredCount && i < rows->Count(); ++i) {
            auto* row = dynamic_cast<TcxGridDataRowViewInfo*>(rows->GetItem(i));
            TcxGridDataCellViewInfo* cell =
                row && ColumnIndex < static_cast<int>(row->CellViewInfos.size()) ? row->CellViewInfos[static_cast<size_t>(ColumnIndex)].get() : nullptr;
            // The run ends at the first row without a matching cell. A row that is not a data row,
            // such as a group row, gives no cell here and ends it too, as does a cell not laid out
            // yet.
            if (!cell || !cell->Calculated || !CompareWith(cell, properties, value)) break;
            if (!MergedCells) MergedCells = std::make_unique<std::vector<TcxGridDataCellViewInfo*>>();
            MergedCells->push_back(cell);
            IsMerging = true;
            cell->IsMerged = true;
            cell->MergingCell = this;
            // An expanded row's details lie below it: nothing merges across them.
            if (!cell->CanBeMergingCell()) break;
        }
    }
    // A cell at 100 to 120 covering cells at 120 to 140 and 140 to 160 now ends at 160. Without a
    // merge, a cell stretched earlier goes back to its unmerged height of 20, and one whose height
    // is unchanged returns without the work below.
    if (IsMerging) Bounds.bottom = MergedCells->back()->Bounds.bottom;
    else if (Bounds.Height() != UnmergedHeight) Bounds.bottom = Bounds.top + UnmergedHeight;
    else return;
    // The look was taken for the cell alone: it shows the rows it covers now,
    // and its text is laid out again in its new height.
    SelectedKnown = false;
    ResetParamsCalculated();
    CalculateParams();
    AfterCalculateBounds(Bounds);
    CalculateEditViewInfo(EditViewInfo.get(), GridViewInfo->GetMousePos());
    GetText(Text);
}

bool TcxGridDataCellViewInfo::GetVisible() { return !IsMerged && TcxGridTableDataCellViewInfo::GetVisible(); }

// A covered cell still answers for its own row's part.
bool TcxGridDataCellViewInfo::GetVisibleForHitTest() { return TcxGridTableDataCellViewInfo::GetVisible(); }

bool TcxGridDataCellViewInfo::HasHitTestPoint(const TPoint& P)
{
    // Only the cell's own row part counts as a hit: a cell stretched from 100 to 160 over three
    // rows of 20 answers for 100 to 119, and the covered cells answer for the rest. So a click
    // reaches the row under the mouse.
    if (!IsMerging) return TcxGridTableDataCellViewInfo::HasHitTestPoint(P);
    return P.x >= UnmergedBounds.left && P.x < UnmergedBounds.right && P.y >= UnmergedBounds.top && P.y < UnmergedBounds.bottom;
}

void TcxGridDataCellViewInfo::DoOffset(int DX, int DY)
{
    TcxGridTableDataCellViewInfo::DoOffset(DX, DY);
    // The hit test uses this rectangle, so it has to scroll along with Bounds.
    UnmergedBounds = RectOffset(UnmergedBounds, DX, DY);
}

void TcxGridDataCellViewInfo::BeforeRecalculation()
{
    TcxGridTableDataCellViewInfo::BeforeRecalculation();
    GetRowViewInfo()->CellBeforeRecalculation(this);
}

void TcxGridDataCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight)
{
    TcxGridTableDataCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
    // A merging cell is laid out again in its stretched height, which GetCellHeight hands back, so
    // its unmerged size is kept from the earlier calculation.
    if (!IsMerging) {
        UnmergedBounds = Bounds;
        UnmergedHeight = GetHeight();
    }
    // The covering cell shows this row's focus and selection too.
    if (IsMerged && MergingCell) MergingCell->Recalculate();
}

bool TcxGridDataCellViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift)
{
    if (IsMerged && MergingCell) return MergingCell->MouseMove(AHitTest, AShift);
    return TcxGridTableDataCellViewInfo::MouseMove(AHitTest, AShift);
}

void TcxGridDataCellViewInfo::Paint(TcxCanvas* ACanvas)
{
    TcxGridRowsViewInfo* rows = GetRowViewInfo()->GetRowsViewInfo();
    if (IsMerged) {
        // The covering cell paints for its whole height, once a pass.
        if (MergingCell) MergingCell->Paint(ACanvas);
        return;
    }
    // The covering cell is asked to paint by its own row and again by each covered cell. During a
    // pass over the rows, a false answer from NoteMergingCellPainted stops the repeat; outside
    // such a pass it paints at each call.
    if (IsMerging && rows->IsPaintingRows() && !rows->NoteMergingCellPainted(this)) return;
    TcxGridTableDataCellViewInfo::Paint(ACanvas);
}

// Names the base class, because CalculateSelected calls this for the covering cell itself and
// would otherwise call itself without end.
bool TcxGridDataCellViewInfo::OwnSelected() { return TcxGridTableDataCellViewInfo::CalculateSelected(); }

TcxGridDataCellViewInfo* TcxGridDataCellViewInfo::FocusedMergedCell()
{
    if (!MergedCells) return nullptr;
    // Looks at the covered rows only; callers test the covering cell's own record first.
    for (TcxGridDataCellViewInfo* cell : *MergedCells)
        if (cell->RecordViewInfo->GetFocused()) return cell;
    return nullptr;
}

bool TcxGridDataCellViewInfo::CalculateSelected()
{
    if (!IsMerging) return OwnSelected();
    TcxCustomGridTableOptionsSelection* selection = GetTableView()->GetTableOptionsSelection();
    const bool multiSelect = selection->GetMultiSelect();
    auto anySelected = [this] {
        if (OwnSelected()) return true;
        for (TcxGridDataCellViewInfo* cell : *MergedCells)
            if (cell->OwnSelected()) return true;
        return false;
    };
    // With multiple selection, no inverted selection and a column that is not focused, one
    // selected row is enough to show the whole merged cell as selected.
    if (multiSelect && !selection->GetInvertSelect() && !GetColumn()->Focused()) return anySelected();
    // If a covered row has the focus, that row's own state decides for the merged cell.
    if (!RecordViewInfo->GetFocused())
        if (TcxGridDataCellViewInfo* focused = FocusedMergedCell()) return focused->OwnSelected();
    return multiSelect ? anySelected() : OwnSelected();
}

bool TcxGridDataCellViewInfo::IsFocusedCell()
{
    if (TcxGridTableDataCellViewInfo::IsFocusedCell()) return true;
    // With the focus on the covering row, the base answer stands; the covered cells are asked only
    // when their rows could hold it.
    if (!IsMerging || RecordViewInfo->GetFocused()) return false;
    TcxGridDataCellViewInfo* focused = FocusedMergedCell();
    return focused && focused->IsFocusedCell();
}

// ---- preview band ----------------------------------------------------------------------

namespace {

TcxGridPreview* PreviewOf(TcxGridDataCellViewInfo* ACell) { return ACell->GetRowViewInfo()->GetGridView()->GetPreview(); }

}  // namespace

int TcxGridPreviewCellViewInfo::CalculateHeight()
{
    TcxGridPreview* preview = PreviewOf(this);
    // Stays 0 when the height is neither automatic nor given in lines, and the band then takes no
    // room.
    int height = 0;
    if (preview->GetAutoHeight()) {
        // The text's own height at the band's width, at most MaxLineCount lines.
        CalculateParams();
        ClearCaches();
        height = TcxGridDataCellViewInfo::CalculateHeight();
    } else if (preview->GetMaxLineCount() > 0) {
        CalculateParams();
        // Three lines of a font 13 high give 3 * 13 + 4 = 43.
        height = preview->GetMaxLineCount() * GridViewInfo->GetFontHeight(Params.Font) + 4;
    }
    TcxGridDataRowViewInfo* row = GetRowViewInfo();
    // A grid line is added only to a band that has a height, so an empty band adds nothing to the
    // row.
    if (height != 0 && row->GetGridTableViewInfo()->HasHorzGridLines()) height += row->GetGridTableViewInfo()->GetGridLineWidth();
    return height;
}

int TcxGridPreviewCellViewInfo::GetHeight()
{
    // A height kept in the record's cache item outlasts this cell, which is made again with its
    // row, so the text is not measured each time. Without a cache item the cell keeps the height
    // itself.
    auto* cacheItem = dynamic_cast<TcxGridTableViewInfoCacheItem*>(RecordViewInfo->GetCacheItem());
    if (cacheItem) {
        if (!cacheItem->IsPreviewHeightAssigned) cacheItem->SetPreviewHeight(CalculateHeight());
        return cacheItem->GetPreviewHeight();
    }
    if (!FHeightKnown) {
        FHeight = CalculateHeight();
        FHeightKnown = true;
    }
    return FHeight;
}

int TcxGridPreviewCellViewInfo::CalculateWidth() { return GetRowViewInfo()->GetCellsWidth(); }

TBitmap* TcxGridPreviewCellViewInfo::GetBackgroundBitmap()
{
    TBitmap* bitmap = GetRowViewInfo()->GetGridView()->GetBackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbPreview);
    // A bitmap object without a picture counts as none, so callers need to test for null only.
    return bitmap && !bitmap->GetEmpty() ? bitmap : nullptr;
}

TcxBorders TcxGridPreviewCellViewInfo::GetBorders()
{
    TcxGridDataRowViewInfo* row = GetRowViewInfo();
    TcxBorders borders = row->GetGridTableViewInfo()->GetCellBorders(true);
    // Above the cells the band runs into them: the cells draw the line below.
    if (PreviewOf(this)->GetPlace() == ppTop && row->CellCount() > 0) borders.Exclude(bBottom);
    return borders;
}

TClass TcxGridPreviewCellViewInfo::GetHitTestClass() { return ClassOf<TcxGridPreviewHitTest>(); }

void TcxGridPreviewCellViewInfo::GetTextBounds(TRect& R)
{
    TcxGridDataCellViewInfo::GetTextBounds(R);
    TcxGridPreview* preview = PreviewOf(this);
    // A left indent of 20 moves the text by 18, and an indent of 2 leaves it where the base class
    // put it; the right side mirrors this.
    R.left += -2 + preview->GetLeftIndent();
    R.right -= -2 + preview->GetRightIndent();
}

void TcxGridPreviewCellViewInfo::GetEditViewDataContentOffset(TRect& R)
{
    TcxGridPreview* preview = PreviewOf(this);
    R = TRect{preview->GetLeftIndent() - 1, 1, preview->GetRightIndent() - 1, 1};
}

int TcxGridPreviewCellViewInfo::GetMaxLineCount() { return PreviewOf(this)->GetMaxLineCount(); }

bool TcxGridPreviewCellViewInfo::GetAutoHeight() { return PreviewOf(this)->GetAutoHeight(); }

// ---- cells area ------------------------------------------------------------------------

bool TcxGridDataRowCellsAreaViewInfo::GetVisible()
{
    auto* viewInfo = static_cast<TcxGridTableViewInfo*>(GridViewInfo);
    // With no column headers there are no cells, and this area fills the row in their place.
    return viewInfo->GetHeaderViewInfo()->Count() == 0;
}

TcxBorders TcxGridDataRowCellsAreaViewInfo::GetBorders()
{
    TcxBorders borders = static_cast<TcxGridTableViewInfo*>(GridViewInfo)->GetCellBorders(true);
    // A preview band below closes the row with its own line.
    auto* row = static_cast<TcxGridDataRowViewInfo*>(RecordViewInfo);
    if (row->PreviewViewInfo && row->GetGridView()->GetPreview()->GetPlace() == ppBottom && row->GetPreviewHeight() != 0)
        borders.Exclude(bBottom);
    return borders;
}


std::unique_ptr<TcxCustomGridCellPainter> TcxGridDataRowCellsAreaViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridCellsAreaPainter>(ACanvas, this);
}

// ---- data rows -------------------------------------------------------------------------

TcxGridDataRowViewInfo::TcxGridDataRowViewInfo(TcxGridRecordViewInfoArgs* AArgs)
    : TcxGridDataRowViewInfo(AArgs->RecordsViewInfo, AArgs->Record)
{
}

TcxGridDataRowViewInfo::TcxGridDataRowViewInfo(TcxCustomGridRecordsViewInfo* ARecordsViewInfo, TcxCustomGridRecord* ARecord)
    : TcxCustomGridRowViewInfo(ARecordsViewInfo, ARecord)
{
    CellsAreaViewInfo.reset(CreateAs<TcxGridDataRowCellsAreaViewInfo>(GetCellsAreaViewInfoClass(), this));
    if (GetShowPreview()) {
        TcxGridDataCellViewInfoArgs args(this, GetGridView()->GetPreview()->GetColumn());
        PreviewViewInfo.reset(CreateAs<TcxGridPreviewCellViewInfo>(GetPreviewViewInfoClass(), &args));
    }
}

TClass TcxGridDataRowViewInfo::GetCellsAreaViewInfoClass() { return GetRowsViewInfo()->GetCellsAreaViewInfoClass(); }
TClass TcxGridDataRowViewInfo::GetCellViewInfoClass(int) { return ClassOf<TcxGridDataCellViewInfo>(); }
TClass TcxGridDataRowViewInfo::GetPreviewViewInfoClass() { return ClassOf<TcxGridPreviewCellViewInfo>(); }

TcxGridDataRowViewInfo::~TcxGridDataRowViewInfo()
{
    // unique_ptr only deletes, so BeforeDestruction has to be called by hand for each cell first,
    // as wherever this class frees one.
    for (auto& cell : CellViewInfos)
        if (cell) cell->BeforeDestruction();
    CellViewInfos.clear();
    FreeSpareCells();
    if (PreviewViewInfo) PreviewViewInfo->BeforeDestruction();
    PreviewViewInfo.reset();
    CellsAreaViewInfo->BeforeDestruction();
}

// Only this exact class is reused: a derived row may hold state that Reuse does not reset.
bool TcxGridDataRowViewInfo::CanBeReused() { return ClassType() == ClassOf<TcxGridDataRowViewInfo>(); }

void TcxGridDataRowViewInfo::LeaveLayout()
{
    for (auto& cell : CellViewInfos)
        if (cell) cell->LeaveLayout();
    // Emptied before the swap, which puts this list in place of the cells; Reuse relies on finding
    // CellViewInfos empty.
    FreeSpareCells();
    // Kept by their columns' places, for GetCell to take again; each list
    // keeps its room for the next layout.
    FSpareCells.swap(CellViewInfos);
    // The preview's height is its record's: it is made again with the row.
    if (PreviewViewInfo) PreviewViewInfo->BeforeDestruction();
    PreviewViewInfo.reset();
    CellsAreaViewInfo->LeaveLayout();
    TcxCustomGridRowViewInfo::LeaveLayout();
}

void TcxGridDataRowViewInfo::Reuse(TcxCustomGridRecordsViewInfo* ARecordsViewInfo, TcxCustomGridRecord* ARecord)
{
    TcxCustomGridRowViewInfo::Reuse(ARecordsViewInfo, ARecord);
    assert(CellViewInfos.empty() && !PreviewViewInfo);
    CellsAreaHeight = 0;
    CellsAreaBounds = TRect{};
    if (CellsAreaViewInfo->ClassType() == GetCellsAreaViewInfoClass()) {
        CellsAreaViewInfo->EnterLayout();
    } else {
        CellsAreaViewInfo->BeforeDestruction();
        CellsAreaViewInfo.reset(CreateAs<TcxGridDataRowCellsAreaViewInfo>(GetCellsAreaViewInfoClass(), this));
    }
    if (GetShowPreview()) {
        TcxGridDataCellViewInfoArgs args(this, GetGridView()->GetPreview()->GetColumn());
        PreviewViewInfo.reset(CreateAs<TcxGridPreviewCellViewInfo>(GetPreviewViewInfoClass(), &args));
    }
}

void TcxGridDataRowViewInfo::FreeSpareCells()
{
    for (auto& cell : FSpareCells)
        if (cell) cell->BeforeDestruction();
    FSpareCells.clear();
}

bool TcxGridDataRowViewInfo::GetShowPreview() { return GetGridView()->GetPreview()->GetActive(); }

int TcxGridDataRowViewInfo::GetPreviewHeight() { return PreviewViewInfo ? PreviewViewInfo->GetHeight() : 0; }

TcxGridColumnHeaderViewInfo* TcxGridDataRowViewInfo::GetColumnHeader(int AIndex)
{
    return GetGridTableViewInfo()->GetHeaderViewInfo()->GetItem(AIndex);
}

int TcxGridDataRowViewInfo::CellCount() { return GetGridTableViewInfo()->GetHeaderViewInfo()->Count(); }

TcxGridDataCellViewInfo* TcxGridDataRowViewInfo::GetCell(int AIndex)
{
    if (AIndex < 0 || AIndex >= CellCount()) return nullptr;
    // Growing the list can move its entries, so a reference to one must not be kept across a call
    // of GetCell.
    if (static_cast<int>(CellViewInfos.size()) < CellCount()) CellViewInfos.resize(static_cast<size_t>(CellCount()));
    auto& cell = CellViewInfos[static_cast<size_t>(AIndex)];
    if (!cell && AIndex < static_cast<int>(FSpareCells.size()) && FSpareCells[static_cast<size_t>(AIndex)]) {
        // The cell this place had in the row's last layout, while it shows
        // the same column with the same class of cell.
        std::unique_ptr<TcxGridDataCellViewInfo>& spare = FSpareCells[static_cast<size_t>(AIndex)];
        if (spare->Item == GetColumnHeader(AIndex)->Column && spare->ClassType() == GetCellViewInfoClass(AIndex)) {
            cell = std::move(spare);
            cell->EnterLayout();
        }
    }
    if (!cell) {
        TcxGridDataCellViewInfoArgs args(this, GetColumnHeader(AIndex)->Column);
        cell.reset(CreateAs<TcxGridDataCellViewInfo>(GetCellViewInfoClass(AIndex), &args));
        // CalculateWidth reads this index, so it is set before any layout. A spare keeps its own,
        // since it is taken back only at the same place.
        cell->ColumnIndex = AIndex;
    }
    return cell.get();
}

int TcxGridDataRowViewInfo::GetCellsAreaHeight()
{
    // With automatic height a row of 60 with a preview of 20 leaves 40 for the cells. A fixed data
    // row height does not include the preview, so nothing is taken off.
    return GetAutoHeight() ? GetOwnHeight() - GetPreviewHeight() : GetRowsViewInfo()->GetDataRowHeight();
}

bool TcxGridDataRowViewInfo::GetAutoHeight()
{
    return GetGridTableViewInfo()->UsesHeightOptions() && GetRowsViewInfo()->IsRecordHeightDependsOnData();
}

int TcxGridDataRowViewInfo::CalculateAutoHeight()
{
    int height = 0;
    // Every column is measured, also those scrolled out of view, so the row's height does not
    // change with horizontal scrolling.
    for (int i = 0; i < CellCount(); ++i) {
        TcxGridDataCellViewInfo* cell = GetCell(i);
        // A cell wraps its text at its column's width: it takes that width before it measures.
        static_cast<TcxCustomGridCellViewInfo*>(cell)->Calculate(0, 0, -1, 0);
        height = std::max(height, cell->CalculateHeight());
    }
    // Measured cells of 17, 30 and 21 with a line of 1 give 31. Cells of 12 give 13, which the
    // default row height, say 18, then raises to 18.
    const TcxGridLines lines = GetGridView()->GetOptionsView()->GetGridLines();
    if (lines == glBoth || lines == glHorizontal) height += GetGridTableViewInfo()->GetGridLineWidth();
    // A cell-height handler may make a row lower than the default.
    if (!GetGridView()->OnGetCellHeight) height = std::max(height, GetRowsViewInfo()->RowHeight);
    return height;
}

int TcxGridDataRowViewInfo::GetCellHeight(int AIndex)
{
    // A merging cell keeps the height of the cells it covers.
    if (AIndex < static_cast<int>(CellViewInfos.size()))
        if (TcxGridDataCellViewInfo* cell = CellViewInfos[static_cast<size_t>(AIndex)].get(); cell && cell->IsMerging)
            return cell->Bounds.Height();
    return GetGridTableViewInfo()->GetCellHeightInArea(AIndex, CellsAreaHeight);
}

void TcxGridDataRowViewInfo::CalculateCellMerging()
{
    for (auto& cell : CellViewInfos)
        if (cell && cell->Calculated) cell->CalculateCellMerging();
}

void TcxGridDataRowViewInfo::ClearCellMerging()
{
    for (auto& cell : CellViewInfos)
        if (cell) cell->ClearCellMerging();
}

int TcxGridDataRowViewInfo::GetCellLeft(int AIndex) { return GetColumnHeader(AIndex)->GetDataLeft(); }

int TcxGridDataRowViewInfo::GetCellTop(int AIndex)
{
    return CellsAreaBounds.top + GetGridTableViewInfo()->GetCellTopOffset(AIndex, CellsAreaHeight);
}

int TcxGridDataRowViewInfo::GetCellWidth(int AIndex) { return GetColumnHeader(AIndex)->GetRealWidth(); }

bool TcxGridDataRowViewInfo::IsCellVisible(int AIndex) { return GetColumnHeader(AIndex)->CellVisible; }

TcxBorders TcxGridDataRowViewInfo::GetRowCellBorders(bool AIsRight) { return GetGridTableViewInfo()->GetCellBorders(AIsRight); }

void TcxGridDataRowViewInfo::CalculateCellsAreaBounds(TRect& R)
{
    // For a row starting at 100 with an own height of 50 and a preview of 20, the cells lie at 120
    // to 150 under a preview on top, or at 100 to 130 above one at the bottom.
    R.left = GetCellsLeft();
    R.right = R.left + GetCellsWidth();
    R.top = Bounds.top;
    R.bottom = R.top + GetOwnHeight();
    if (!PreviewViewInfo) return;
    if (GetGridView()->GetPreview()->GetPlace() == ppTop) R.top += GetPreviewHeight();
    else R.bottom -= GetPreviewHeight();
}

void TcxGridDataRowViewInfo::CalculateCell(int AIndex)
{
    GetCell(AIndex)->Calculate(GetCellLeft(AIndex), GetCellTop(AIndex), -1, GetCellHeight(AIndex));
}

int TcxGridDataRowViewInfo::CalculateHeight()
{
    const int own = GetAutoHeight() ? CalculateAutoHeight() : GetRowsViewInfo()->RowHeight;
    return own + GetPreviewHeight() + TcxCustomGridRowViewInfo::CalculateHeight();
}

// Sizing changes the cells' part only, so the preview does not count as sizable.
int TcxGridDataRowViewInfo::GetSizableHeight() { return TcxCustomGridRowViewInfo::GetSizableHeight() - GetPreviewHeight(); }

bool TcxGridDataRowViewInfo::CanSize() { return GetRowsViewInfo()->CanDataRowSize(); }

void TcxGridDataRowViewInfo::CheckSizingHeight(int& AHeight)
{
    TcxCustomGridRowViewInfo::CheckSizingHeight(AHeight);
    const int extra = GetNonSizableHeight();
    int own = AHeight - extra;
    // With a fixed part of 20 and a minimum of 17, a height of 30 becomes 10, then 17, so 37 in
    // all. A height of 20 leaves 0 and is not raised, and SetSizingHeight then stores 0, which
    // restores the computed height.
    if (own > 0) own = std::max(own, GetGridTableViewInfo()->GetDataRowMinHeight());
    AHeight = own + extra;
}

void TcxGridDataRowViewInfo::SetSizingHeight(int AHeight)
{
    if (AHeight == GetSizingHeight()) return;
    // 0 gives the row its computed height again.
    GetGridView()->GetOptionsView()->SetDataRowHeight(AHeight == 0 ? 0 : AHeight - GetNonSizableHeight());
}

void TcxGridDataRowViewInfo::GetItemBounds(TcxCustomGridTableItem* AItem, TRect& R)
{
    TcxGridTableDataCellViewInfo* found = GetCellViewInfoByItem(AItem);
    R = found ? found->Bounds : TRect{};
    auto* cell = dynamic_cast<TcxGridDataCellViewInfo*>(found);
    // A covered cell keeps its own left and right, but takes top and bottom from the covering
    // cell, since that is what is seen.
    if (cell && cell->IsMerged && cell->MergingCell) {
        R.top = cell->MergingCell->Bounds.top;
        R.bottom = cell->MergingCell->Bounds.bottom;
    }
}

void TcxGridDataRowViewInfo::GetBoundsForItem(TcxCustomGridTableItem* AItem, TRect& R)
{
    TcxCustomGridRowViewInfo::GetBoundsForItem(AItem, R);
    // For a single item the base answer stands; only the whole row is widened by its merged cells.
    if (AItem) return;
    // The row's look shows in every merged cell it is part of: above it and below.
    for (auto& cell : CellViewInfos) {
        if (!cell) continue;
        if (cell->IsMerging) R.bottom = std::max<int>(R.bottom, cell->Bounds.bottom);
        if (cell->IsMerged && cell->MergingCell) {
            // A row at 120 to 140 under a covering cell at 100 to 160 gives 100 to 160.
            R.top = std::min<int>(R.top, cell->MergingCell->Bounds.top);
            R.bottom = std::max<int>(R.bottom, cell->MergingCell->Bounds.bottom);
        }
    }
}

TcxGridTableDataCellViewInfo* TcxGridDataRowViewInfo::GetCellViewInfoByItem(TcxCustomGridTableItem* AItem)
{
    // The preview's column is answered for before the visibility test, as its cell is not in the
    // cell list.
    if (PreviewViewInfo && AItem == PreviewViewInfo->Item) return PreviewViewInfo.get();
    auto* column = dynamic_cast<TcxGridColumn*>(AItem);
    if (!column || !column->GetVisible()) return nullptr;
    // No cell is given out while the grid is locked; callers must take null, as GetItemBounds does
    // by answering with an empty rectangle.
    if (TcxCustomGrid* grid = GetGridView()->GetGrid(); grid && grid->IsLocked()) return nullptr;
    const int index = column->GetVisibleIndex();
    // GetCell fills the list as cells are needed, so it can be shorter than the columns, and an
    // entry in it can be null for a column out of view.
    if (index < 0 || index >= static_cast<int>(CellViewInfos.size())) return nullptr;
    return CellViewInfos[static_cast<size_t>(index)].get();
}

TcxCustomGridHitTest* TcxGridDataRowViewInfo::GetHitTest(const TPoint& P)
{
    TcxCustomGridHitTest* hitTest = TcxCustomGridRowViewInfo::GetHitTest(P);
    // Only a plain hit on the row is refined by cells and preview; a hit of another class from the
    // base stands.
    if (!hitTest || hitTest->ClassType() != GetHitTestClass()) return hitTest;
    for (auto& cell : CellViewInfos)
        if (cell && cell->Calculated)
            if (TcxCustomGridHitTest* cellHit = cell->GetHitTest(P)) return cellHit;
    if (PreviewViewInfo && PreviewViewInfo->Calculated)
        if (TcxCustomGridHitTest* previewHit = PreviewViewInfo->GetHitTest(P)) return previewHit;
    return hitTest;
}

void TcxGridDataRowViewInfo::DoOffset(int DX, int DY)
{
    TcxCustomGridRowViewInfo::DoOffset(DX, DY);
    // Moved before the loop, because CalculateCell derives a new cell's top from this rectangle.
    CellsAreaBounds = RectOffset(CellsAreaBounds, DX, DY);
    for (int i = 0; i < CellCount(); ++i) {
        TcxGridDataCellViewInfo* existing = i < static_cast<int>(CellViewInfos.size()) ? CellViewInfos[static_cast<size_t>(i)].get() : nullptr;
        // Cells already laid out are shifted, and cells of columns just scrolled into view are
        // calculated. A vertical move, with DX 0, frees no cell.
        if (IsCellVisible(i)) {
            if (existing && existing->Calculated) existing->DoOffset(DX, DY);
            else CalculateCell(i);
        } else if (DX != 0 && existing) {
            // Only the cells of columns in view exist after a horizontal scroll.
            existing->BeforeDestruction();
            CellViewInfos[static_cast<size_t>(i)].reset();
        }
    }
    CellsAreaViewInfo->DoOffset(DX, DY);
    if (PreviewViewInfo && PreviewViewInfo->Calculated) PreviewViewInfo->DoOffset(DX, DY);
}

void TcxGridDataRowViewInfo::BeforeRecalculation()
{
    TcxCustomGridRowViewInfo::BeforeRecalculation();
    for (auto& cell : CellViewInfos)
        if (cell) cell->BeforeRecalculation();
    if (PreviewViewInfo) PreviewViewInfo->BeforeRecalculation();
}

void TcxGridDataRowViewInfo::Calculate(int ALeftBound, int ATopBound)
{
    TcxCustomGridRowViewInfo::Calculate(ALeftBound, ATopBound);
    CalculateCellsAreaBounds(CellsAreaBounds);
    if (PreviewViewInfo) {
        const int top = GetGridView()->GetPreview()->GetPlace() == ppTop ? Bounds.top : CellsAreaBounds.bottom;
        PreviewViewInfo->Calculate(CellsAreaBounds.left, top, -1, PreviewViewInfo->GetHeight());
    }
    // Needed by GetCellTop and GetCellHeight, so it is set before the first CalculateCell; a
    // height from the last layout would place the cells wrongly.
    CellsAreaHeight = GetCellsAreaHeight();
    for (int i = 0; i < CellCount(); ++i)
        if (IsCellVisible(i)) CalculateCell(i);
    if (CellsAreaViewInfo->GetVisible()) static_cast<TcxCustomGridCellViewInfo*>(CellsAreaViewInfo.get())->Calculate(CellsAreaBounds);
    // GetCell has taken what it could use. The rest belong to columns that are out of view or have
    // changed, and are not kept.
    FreeSpareCells();
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridDataRowViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridDataRowPainter>(ACanvas, this);
}

// ---- new item row ----------------------------------------------------------------------

TcxGridNewItemRowViewInfo::TcxGridNewItemRowViewInfo(TcxGridRecordViewInfoArgs* AArgs)
    : TcxGridNewItemRowViewInfo(AArgs->RecordsViewInfo, AArgs->Record)
{
}

// The row for a new record has no text to preview yet.
TcxGridNewItemRowViewInfo::TcxGridNewItemRowViewInfo(TcxCustomGridRecordsViewInfo* ARecordsViewInfo, TcxCustomGridRecord* ARecord)
    : TcxGridDataRowViewInfo(ARecordsViewInfo, ARecord)
{
    // Without the preview GetPreviewHeight answers 0, so the row's height and cells area leave no
    // room for a band.
    if (!PreviewViewInfo) return;
    PreviewViewInfo->BeforeDestruction();
    PreviewViewInfo.reset();
}

void TcxGridNewItemRowViewInfo::GetInfoSeparatorBounds(TRect& R)
{
    R = Bounds;
    // With a bottom of 60 and a width of 6, the separator lies at 54 to 60. GetFootersHeight adds
    // the same width, to make room for it.
    R.top = R.bottom - GetGridView()->GetOptionsView()->GetNewItemRowSeparatorWidth();
}

bool TcxGridNewItemRowViewInfo::GetShowInfoText() { return !GetGridView()->DrawRecordFocused(GridRecord); }

int TcxGridNewItemRowViewInfo::GetHeight()
{
    if (HeightCache == 0) HeightCache = CalculateHeight();
    return HeightCache;
}

int TcxGridNewItemRowViewInfo::GetFootersHeight()
{
    return TcxGridDataRowViewInfo::GetFootersHeight() + GetGridView()->GetOptionsView()->GetNewItemRowSeparatorWidth();
}

void TcxGridNewItemRowViewInfo::GetText(String& AText)
{
    if (GetShowInfoText()) AText = GetGridView()->GetOptionsView()->GetNewItemRowInfoText();
    else TcxGridDataRowViewInfo::GetText(AText);
}

void TcxGridNewItemRowViewInfo::GetTextBounds(TRect& R)
{
    // The prompt stays in the visible width whatever the horizontal scroll.
    R = CellsAreaBounds;
    R.bottom = R.top + GetOwnHeight();
    const TRect client = GridViewInfo->GetClientBounds();
    R.left = client.left;
    R.right = std::min<int>(R.right, client.right);
}

void TcxGridNewItemRowViewInfo::GetViewParams(TcxViewParams& AParams)
{
    GetGridView()->GetStyles()->GetViewParams(TcxGridTableViewStyles::vsNewItemRowInfoText, GridRecord, nullptr, AParams);
}

int TcxGridNewItemRowViewInfo::GetCellLeft(int AIndex) { return GetColumnHeader(AIndex)->GetRealBounds().left; }
int TcxGridNewItemRowViewInfo::GetCellWidth(int AIndex) { return GetColumnHeader(AIndex)->GetWidth(); }

std::unique_ptr<TcxCustomGridCellPainter> TcxGridNewItemRowViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridNewItemRowPainter>(ACanvas, this);
}

// ---- group rows ------------------------------------------------------------------------

TcxGridGroupRowViewInfo* TcxGridGroupCellViewInfo::GetRowViewInfo() const { return static_cast<TcxGridGroupRowViewInfo*>(RecordViewInfo); }

int TcxGridGroupCellViewInfo::CalculateHeight() { return GetRowViewInfo()->GetOwnHeight(); }

int TcxGridGroupCellViewInfo::CalculateWidth()
{
    TcxGridGroupRowViewInfo* row = GetRowViewInfo();
    // A row 300 wide whose content starts 40 in from its left leaves 260 for the caption cell.
    return row->Bounds.Width() - (row->GetContentLeft() - row->Bounds.left);
}

void TcxGridGroupCellViewInfo::GetText(String& AText)
{
    auto* row = dynamic_cast<TcxGridGroupRow*>(GetGridRecord());
    if (!row) {
        AText.clear();
        return;
    }
    row->GetDisplayCaption(AText);
    // Comes after the caption is ready, so the column gets the finished text and has the last word
    // on it.
    if (TcxGridColumn* column = row->GroupedColumn()) column->DoGetDisplayText(row, AText);
}

void TcxGridGroupCellViewInfo::GetTextBounds(TRect& R)
{
    TcxGridTableCellViewInfo::GetTextBounds(R);
    // Leaves room for the expand button, whose area in GetExpandButtonAreaBounds has the same
    // width.
    if (GetGridRecord()->GetExpandable()) R.left += static_cast<TcxGridTableViewInfo*>(GridViewInfo)->LevelIndent;
}

TcxAlignmentVert TcxGridGroupCellViewInfo::GetAlignmentVert()
{
    return GetRowViewInfo()->GetGridView()->GetOptionsView()->GetGroupRowStyle() == grsOffice11 ? vaBottom : vaCenter;
}

TcxBorders TcxGridGroupCellViewInfo::GetBorders()
{
    TcxBorders borders = static_cast<TcxGridTableViewInfo*>(GridViewInfo)->GetCellBorders(true);
    // In this style the bottom line is there whatever the grid lines are. It has its own colour
    // and width in the two methods below, and takes the place of the separator, which HasSeparator
    // turns off.
    if (GetRowViewInfo()->GetGridView()->GetOptionsView()->GetGroupRowStyle() == grsOffice11) borders.Include(bBottom);
    return borders;
}

TColor TcxGridGroupCellViewInfo::GetBorderColor(TcxBorder ABorder)
{
    if (ABorder == bBottom && GetRowViewInfo()->GetGridView()->GetOptionsView()->GetGroupRowStyle() == grsOffice11)
        return Office11GroupRowSeparatorColor;
    return static_cast<TcxGridTableViewInfo*>(GridViewInfo)->GetGridLineColor();
}

int TcxGridGroupCellViewInfo::GetBorderWidth(TcxBorder ABorder)
{
    if (ABorder == bBottom && GetRowViewInfo()->GetGridView()->GetOptionsView()->GetGroupRowStyle() == grsOffice11)
        return GetRowViewInfo()->GetRowsViewInfo()->GetGroupRowSeparatorWidth();
    return static_cast<TcxGridTableViewInfo*>(GridViewInfo)->GetGridLineWidth();
}

TBitmap* TcxGridGroupCellViewInfo::GetBackgroundBitmap() { return GetRowViewInfo()->GetRowsViewInfo()->GetGroupBackgroundBitmap(); }

void TcxGridGroupCellViewInfo::GetViewParams(TcxViewParams& AParams)
{
    GetRowViewInfo()->GetGridView()->GetStyles()->GetGroupParams(GetGridRecord(), GetGridRecord()->GetRowLevel(), AParams);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridGroupCellViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridGroupCellPainter>(ACanvas, this);
}

bool TcxGridGroupCellViewInfo::HasCustomDraw() { return static_cast<bool>(GetRowViewInfo()->GetGridView()->OnCustomDrawGroupCell); }

bool TcxGridGroupCellViewInfo::DoCustomDraw(TcxCanvas* ACanvas)
{
    // If the base class has drawn the cell, the view's group cell handler is not asked.
    if (TcxGridTableCellViewInfo::DoCustomDraw(ACanvas)) return true;
    return GetRowViewInfo()->GetGridView()->DoCustomDrawGroupCell(ACanvas, this);
}

TcxGridGroupRowViewInfo::TcxGridGroupRowViewInfo(TcxGridRecordViewInfoArgs* AArgs) : TcxCustomGridRowViewInfo(AArgs)
{
    CellViewInfo = std::make_unique<TcxGridGroupCellViewInfo>(this);
}

TcxGridGroupRowViewInfo::~TcxGridGroupRowViewInfo() { CellViewInfo->BeforeDestruction(); }

int TcxGridGroupRowViewInfo::CalculateHeight()
{
    TcxGridRowsViewInfo* rows = GetRowsViewInfo();
    int height = rows->GroupRowHeight;
    // 0 stands for an automatic height, which is worked out from the cell's view parameters, so
    // these are calculated first.
    if (GetGridView()->GetOptionsView()->GetGroupRowHeight() == 0) {
        CellViewInfo->CalculateParams();
        height = rows->CalculateGroupRowHeight(false, CellViewInfo->Params);
    }
    return height + TcxCustomGridRowViewInfo::CalculateHeight();
}

bool TcxGridGroupRowViewInfo::CanSize() { return GetGridView()->GetOptionsCustomize()->GetGroupRowSizing(); }

void TcxGridGroupRowViewInfo::CheckSizingHeight(int& AHeight)
{
    TcxCustomGridRowViewInfo::CheckSizingHeight(AHeight);
    const int extra = GetNonSizableHeight();
    // The minimum holds for every height here, while a data row lets one of 0 or less through.
    // With a fixed part of 10 and a minimum of 20, 25 becomes 15, then 20, so 30.
    AHeight = std::max(AHeight - extra, GetGridTableViewInfo()->GetGroupRowMinHeight()) + extra;
}

void TcxGridGroupRowViewInfo::SetSizingHeight(int AHeight)
{
    if (AHeight == GetSizingHeight()) return;
    // 0 goes in as it is, since it selects the automatic height in CalculateHeight; any other
    // height loses its fixed part first.
    GetGridView()->GetOptionsView()->SetGroupRowHeight(AHeight == 0 ? 0 : AHeight - GetNonSizableHeight());
}

bool TcxGridGroupRowViewInfo::HasSeparator() { return GetGridView()->GetOptionsView()->GetGroupRowStyle() != grsOffice11; }

void TcxGridGroupRowViewInfo::GetExpandButtonAreaBounds(TRect& R)
{
    R = CellViewInfo->Bounds;
    R.right = R.left + GetGridTableViewInfo()->LevelIndent;
    // The Office 2003 look puts the button on the caption's line at the bottom.
    if (GetGridView()->GetOptionsView()->GetGroupRowStyle() == grsOffice11) R.top = R.bottom - CellViewInfo->TextHeight();
}

TcxCustomGridHitTest* TcxGridGroupRowViewInfo::GetHitTest(const TPoint& P) { return TcxCustomGridRowViewInfo::GetHitTest(P); }

void TcxGridGroupRowViewInfo::Calculate(int ALeftBound, int ATopBound)
{
    // The caption cell first: the row's expand button is placed in it.
    SelectedKnown = false;
    FootersViewInfo.reset();
    const int width = GetWidth();
    const int height = GetHeight();
    // Calls the record's Calculate and passes over that of TcxCustomGridRowViewInfo, so this
    // method itself sets the expand button, indicator item and footers. A layout step added to
    // that class does not reach group rows unless it is added here too.
    TcxCustomGridRecordViewInfo::Calculate(ALeftBound, ATopBound, width, height);
    // The cell's width comes from the row's Bounds, which the call above has just set.
    CellViewInfo->Calculate(GetContentLeft(), Bounds.top, -1, -1);
    if (GridRecord && GridRecord->GetExpandable()) CalculateExpandButtonBounds(ExpandButtonBounds);
    if (IndicatorItem) GetGridTableViewInfo()->GetIndicatorViewInfo()->CalculateRowItem(IndicatorItem, this);
    CalculateFooters();
}

void TcxGridGroupRowViewInfo::GetSeparatorBounds(TRect& R)
{
    TcxCustomGridRowViewInfo::GetSeparatorBounds(R);
    // For an expanded row the separator starts one indent further in, and GetIndentSeparatorBounds
    // gives the part left out: of 0 to 300 with an indent of 18, one gets 18 to 300 and the other
    // 0 to 18.
    if (GridRecord && GridRecord->GetExpanded()) R.left += GetGridTableViewInfo()->LevelIndent;
}

void TcxGridGroupRowViewInfo::GetIndentSeparatorBounds(TRect& R)
{
    R = TRect{};
    if (!GridRecord || !GridRecord->GetExpanded() || GetSeparatorWidth() == 0) return;
    TcxCustomGridRowViewInfo::GetSeparatorBounds(R);
    R.right = std::min<int>(R.right, R.left + GetGridTableViewInfo()->LevelIndent);
}

bool TcxGridGroupRowViewInfo::HasFooter(int AIndex)
{
    // Collapsed, the group closes at its own row: its footer shows there.
    if (AIndex == 0 && GetGridView()->GetOptionsView()->GetGroupFooters() == gfAlwaysVisible && GridRecord &&
        !GridRecord->GetExpanded())
        return true;
    return TcxCustomGridRowViewInfo::HasFooter(AIndex);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridGroupRowViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridGroupRowPainter>(ACanvas, this);
}
