/*
 * Measures, places and hit-tests a data row that can open a details site beneath its own cells.
 * The row owns an expand button cell, a details area and the site, and these reach back to it for
 * positions and heights. Sizes depend on each other in one direction: the row's height without
 * details fixes the room left, the room limits the site, and the site's height is then added to
 * the row. Calculate therefore records the row's top first, runs the inherited layout, places the
 * button and only then the details. Measured site sizes are kept in the row's cache item when it
 * has a suitable one, otherwise in the site.
 */
#include "ui/grid/cxGridMasterRowViewInfo.h"

#include <algorithm>

#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridLevel.h"
#include "ui/grid/cxGridRows.h"
#include "ui/grid/cxGridTable.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTablePainters.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTableStyles.h"

// ---- the row's parts -------------------------------------------------------------------

TcxGridMasterDataRowViewInfo* TcxGridMasterRowPartViewInfo::GetRowViewInfo() const
{
    // The cast is unchecked, so these parts may only be created for a master data row, as that
    // row's constructor does by passing itself.
    return static_cast<TcxGridMasterDataRowViewInfo*>(RecordViewInfo);
}


int TcxGridExpandButtonCellViewInfo::GetLevelIndent() { return GetGridTableViewInfo()->LevelIndent; }

// The button's column runs down the whole row, details included: own cells of 20 and a site of 100
// give 120.
int TcxGridExpandButtonCellViewInfo::CalculateHeight()
{
    TcxGridMasterDataRowViewInfo* row = GetRowViewInfo();
    int height = row->GetOwnHeight();
    if (row->IsDetailsSiteVisible()) height += row->DetailsAreaViewInfo->CalculateHeight();
    return height;
}

// Ends where the row's cells begin.
int TcxGridExpandButtonCellViewInfo::CalculateWidth()
{
    TcxGridMasterDataRowViewInfo* row = GetRowViewInfo();
    return row->GetCellsLeft() - row->GetContentLeft();
}

TBitmap* TcxGridExpandButtonCellViewInfo::GetBackgroundBitmap() { return GetRowViewInfo()->GetBackgroundBitmap(); }

TcxBorders TcxGridExpandButtonCellViewInfo::GetBorders()
{
    TcxBorders borders = GetGridTableViewInfo()->GetCellBorders(false);
    // The right border divides the column from the open details. It is wanted only when the row is
    // expanded and the cell has a bottom line; otherwise it is removed even if the view's borders
    // include it.
    if (GetRowViewInfo()->GetExpanded() && borders.Contains(bBottom)) borders += bRight;
    else borders -= bRight;
    return borders;
}

void TcxGridExpandButtonCellViewInfo::GetBorderBounds(TcxBorder ABorder, TRect& R)
{
    TcxGridMasterRowPartViewInfo::GetBorderBounds(ABorder, R);
    if (ABorder != bRight) return;
    // Beside the row's own cells no right line is drawn, so it starts below them, raised to meet
    // the bottom line. A top of 100, an own height of 20 and a bottom border of 1 make it start at
    // 119.
    R.top += GetRowViewInfo()->GetOwnHeight();
    if (Borders.Contains(bBottom)) R.top -= GetBorderWidth(bBottom);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridExpandButtonCellViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridExpandButtonCellPainter>(ACanvas, this);
}

// The area takes its height from the site but its width from the site's maximum, so it also covers
// the space beside a detail narrower than that.
int TcxGridDetailsAreaViewInfo::CalculateHeight() { return GetRowViewInfo()->DetailsSiteViewInfo->GetHeight(); }
int TcxGridDetailsAreaViewInfo::CalculateWidth() { return GetRowViewInfo()->DetailsSiteViewInfo->GetMaxWidth(); }

TcxBorders TcxGridDetailsAreaViewInfo::GetBorders()
{
    const TcxGridLines lines = GetRowViewInfo()->GetGridView()->GetOptionsView()->GetGridLines();
    return lines == glBoth || lines == glHorizontal ? TcxBorders{bBottom} : TcxBorders{};
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridDetailsAreaViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridCellsAreaPainter>(ACanvas, this);
}

// ---- the details site ------------------------------------------------------------------

TcxGridDetailsSiteViewInfo::TcxGridDetailsSiteViewInfo(TcxGridMasterDataRowViewInfo* AMasterDataRowViewInfo)
    : TcxCustomGridDetailsSiteViewInfo(AMasterDataRowViewInfo->GetGridView()->GetLevel()),
      MasterDataRowViewInfo(AMasterDataRowViewInfo)
{
    // Must come after MasterDataRowViewInfo is set, because the overrides in this class read it
    // without a null test.
    Initialize();
}

TcxGridMasterTableViewInfoCacheItem* TcxGridDetailsSiteViewInfo::GetCacheItem() const
{
    // Gives null when the row has no cache item or one of another type. Callers then fall back on
    // the site's own fields or the inherited answer.
    return dynamic_cast<TcxGridMasterTableViewInfoCacheItem*>(MasterDataRowViewInfo->GetCacheItem());
}

// The sizes live in the row's cache item, so a layout that finds them there
// lays the detail view out once instead of measuring it again.
void TcxGridDetailsSiteViewInfo::CheckHeights()
{
    TcxGridMasterTableViewInfoCacheItem* item = GetCacheItem();
    // With a cache item, only its flag counts. Once the item forgets its height, the site is
    // measured again even though FHeightKnown is still true.
    if (item ? item->IsDetailsSiteHeightAssigned() : FHeightKnown) return;
    // The limit has to be worked out before measuring, since GetMaxHeight just reads
    // DetailsSiteMaxHeight. The inherited GetHeight is named explicitly because the override would
    // come straight back here.
    MasterDataRowViewInfo->CheckDetailsSiteMaxHeight();
    FHeight = TcxCustomGridDetailsSiteViewInfo::GetHeight();
    FHeightKnown = true;
    // Stored together, so that GetHeight, GetNormalHeight and GetFullyVisible later answer from
    // the same measurement.
    if (item) item->SetDetailsSiteHeights(FHeight, NormalHeight, FullyVisible);
}

int TcxGridDetailsSiteViewInfo::GetHeight()
{
    CheckHeights();
    TcxGridMasterTableViewInfoCacheItem* item = GetCacheItem();
    return item ? item->GetDetailsSiteHeight() : FHeight;
}

bool TcxGridDetailsSiteViewInfo::GetFullyVisible()
{
    CheckHeights();
    TcxGridMasterTableViewInfoCacheItem* item = GetCacheItem();
    return item ? item->GetDetailsSiteFullyVisible() : TcxCustomGridDetailsSiteViewInfo::GetFullyVisible();
}

int TcxGridDetailsSiteViewInfo::GetNormalHeight()
{
    CheckHeights();
    TcxGridMasterTableViewInfoCacheItem* item = GetCacheItem();
    return item ? item->GetDetailsSiteNormalHeight() : TcxCustomGridDetailsSiteViewInfo::GetNormalHeight();
}

int TcxGridDetailsSiteViewInfo::GetWidth()
{
    TcxGridMasterTableViewInfoCacheItem* item = GetCacheItem();
    if (item && item->IsDetailsSiteWidthAssigned()) return item->GetDetailsSiteWidth();
    // FWidth is trusted only without a cache item. If there is an item with no width assigned, the
    // width is measured anew and handed to it.
    if (!item && FWidthKnown) return FWidth;
    FWidth = TcxCustomGridDetailsSiteViewInfo::GetWidth();
    FWidthKnown = true;
    if (item) item->SetDetailsSiteWidth(FWidth);
    return FWidth;
}

TcxGridMasterDataRow* TcxGridDetailsSiteViewInfo::GetMasterRow() const { return MasterDataRowViewInfo->GetMasterRow(); }

TcxCanvas* TcxGridDetailsSiteViewInfo::GetCanvas() { return MasterDataRowViewInfo->GetGridTableViewInfo()->GetCanvas(); }

TcxLookAndFeelPainterClass TcxGridDetailsSiteViewInfo::GetLookAndFeelPainter()
{
    return MasterDataRowViewInfo->GetGridView()->GetLookAndFeelPainter();
}

TcxCustomGridRecord* TcxGridDetailsSiteViewInfo::GetMasterRecord() { return GetMasterRow(); }

int TcxGridDetailsSiteViewInfo::GetMaxHeight()
{
    // Reads the room found by CheckDetailsSiteMaxHeight without computing it, so that call must
    // come first. The level may then adjust the figure through the reference.
    int height = MasterDataRowViewInfo->DetailsSiteMaxHeight;
    GetLevel()->CheckHeight(height);
    return height;
}

int TcxGridDetailsSiteViewInfo::GetMaxNormalHeight()
{
    int height = TcxCustomGridDetailsSiteViewInfo::GetMaxNormalHeight();
    GetLevel()->CheckHeight(height);
    return height;
}

// The client width less the row's level indents and its expand button's column.
int TcxGridDetailsSiteViewInfo::GetMaxWidth()
{
    // Taking the content's left relative to the row's left keeps a shift of the whole row out of
    // the result. A client width of 600, content 30 in from the row's edge and an indent of 20
    // leave 550.
    TcxGridMasterDataRowViewInfo* row = MasterDataRowViewInfo;
    TcxGridTableViewInfo* viewInfo = row->GetGridTableViewInfo();
    return viewInfo->GetClientBounds().Width() - (row->GetContentLeft() - row->Bounds.left) - viewInfo->LevelIndent;
}

TcxCustomGridView* TcxGridDetailsSiteViewInfo::FindActiveGridView()
{
    TcxCustomGridView* view = GetMasterRow()->ActiveDetailGridView();
    // Postponed changes are applied before the view is handed out, so that callers do not measure
    // or place it in an outdated state.
    if (view) view->SynchronizeIfPostponed();
    return view;
}

bool TcxGridDetailsSiteViewInfo::HasActiveGridView()
{
    if (TcxCustomGridDetailsSiteViewInfo::HasActiveGridView()) return true;
    TcxGridMasterDataRow* row = GetMasterRow();
    // Tested first, so the row is asked for its detail view only when it already has one. A view
    // that is being destroyed counts as none here.
    if (!row->ActiveDetailGridViewExists()) return false;
    TcxCustomGridView* view = row->ActiveDetailGridView();
    return view && !view->IsBeingDestroyedNow();
}

TcxCustomGridView* TcxGridDetailsSiteViewInfo::GetActiveGridView()
{
    TcxCustomGridView* view = TcxCustomGridDetailsSiteViewInfo::GetActiveGridView();
    // Laid out for a size question only, the detail is asked the same way.
    if (view && view->GetViewInfo())
        view->GetViewInfo()->IsInternalUse = MasterDataRowViewInfo->GetGridTableViewInfo()->GetIsInternalUse();
    return view;
}

TcxGridLevel* TcxGridDetailsSiteViewInfo::GetActiveLevel() { return GetMasterRow()->ActiveDetailLevel(); }

bool TcxGridDetailsSiteViewInfo::GetVisible()
{
    // A collapsed row answers false without consulting the inherited test. IsDetailsSiteVisible
    // returns this value, so it decides whether details count in the row's heights, layout and hit
    // tests.
    return MasterDataRowViewInfo->GetExpanded() && TcxCustomGridDetailsSiteViewInfo::GetVisible();
}

void TcxGridDetailsSiteViewInfo::InitTabHitTest(TcxGridDetailsSiteTabHitTest* AHitTest) { AHitTest->MasterRow = GetMasterRow(); }

void TcxGridDetailsSiteViewInfo::SetActiveLevel(TcxGridLevel* ALevel) { GetMasterRow()->SetActiveDetailIndex(ALevel->GetIndex()); }

bool TcxGridDetailsSiteViewInfo::SupportsTabAccelerators() { return MasterDataRowViewInfo->SupportsTabAccelerators(); }

// ---- the master row --------------------------------------------------------------------

TcxGridMasterDataRowViewInfo::TcxGridMasterDataRowViewInfo(TcxGridRecordViewInfoArgs* AArgs)
    : TcxGridDataRowViewInfo(AArgs)
{
    // The parts receive a row still under construction. The site's constructor already asks it for
    // its grid view and level, which works because the inherited part of the row is complete by
    // now.
    DetailsAreaViewInfo.reset(CreateAs<TcxGridDetailsAreaViewInfo>(GetDetailsAreaViewInfoClass(), this));
    DetailsSiteViewInfo.reset(CreateAs<TcxGridDetailsSiteViewInfo>(GetDetailsSiteViewInfoClass(), this));
    ExpandButtonCellViewInfo.reset(CreateAs<TcxGridExpandButtonCellViewInfo>(GetExpandButtonCellViewInfoClass(), this));
}

TClass TcxGridMasterDataRowViewInfo::GetDetailsAreaViewInfoClass() { return ClassOf<TcxGridDetailsAreaViewInfo>(); }
TClass TcxGridMasterDataRowViewInfo::GetDetailsSiteViewInfoClass() { return ClassOf<TcxGridDetailsSiteViewInfo>(); }
TClass TcxGridMasterDataRowViewInfo::GetExpandButtonCellViewInfoClass() { return ClassOf<TcxGridExpandButtonCellViewInfo>(); }

TcxGridMasterDataRowViewInfo::~TcxGridMasterDataRowViewInfo()
{
    // Called from the destructor body, while the row and its other parts still exist; the owned
    // parts are destroyed only after the body ends.
    ExpandButtonCellViewInfo->BeforeDestruction();
    DetailsAreaViewInfo->BeforeDestruction();
}

TcxGridMasterDataRow* TcxGridMasterDataRowViewInfo::GetMasterRow() const { return static_cast<TcxGridMasterDataRow*>(GridRecord); }

bool TcxGridMasterDataRowViewInfo::IsDetailsSiteVisible() { return DetailsSiteViewInfo->GetVisible(); }

// ARowHeight is the height without details. With the content ending at 500 and the row's top at
// 300, a row height of 20 leaves 180; from a top of 490 the result would be -10 and becomes 0.
int TcxGridMasterDataRowViewInfo::CalculateDetailsSiteMaxHeight(int ARowHeight)
{
    TcxGridRowsViewInfo* rows = GetRowsViewInfo();
    // Laid out, the row knows its top; only measured, the rows know the room left.
    const int room = FCalculatingTopKnown ? rows->ContentBounds.bottom - FCalculatingTop : rows->GetRowMaxHeight(Bounds.top);
    return std::max(0, room - ARowHeight);
}

bool TcxGridMasterDataRowViewInfo::SupportsTabAccelerators()
{
    // Several expanded rows can show tabs for the same levels, so only the focused one answers
    // their accelerator keys.
    return GetGridView()->GetTableController()->IsRecordFocused(GridRecord);
}

void TcxGridMasterDataRowViewInfo::CheckDetailsSiteMaxHeight()
{
    if (FDetailsSiteMaxHeightKnown) return;
    FDetailsSiteMaxHeightKnown = true;
    // Uses the inherited height on purpose: the override adds the site's height, which depends on
    // the very limit being worked out here. The result holds until the next Calculate.
    DetailsSiteMaxHeight = CalculateDetailsSiteMaxHeight(TcxGridDataRowViewInfo::CalculateHeight());
}

int TcxGridMasterDataRowViewInfo::CalculateHeight()
{
    int height = TcxGridDataRowViewInfo::CalculateHeight();
    if (IsDetailsSiteVisible()) height += DetailsSiteViewInfo->GetHeight();
    return height;
}

int TcxGridMasterDataRowViewInfo::GetOwnHeight()
{
    // The inherited figure includes visible details, so they are taken off again: 120 with a site
    // of 100 gives 20. The button area, the right border and the top of the details all rely on
    // this.
    int height = TcxGridDataRowViewInfo::GetOwnHeight();
    if (IsDetailsSiteVisible()) height -= DetailsSiteViewInfo->GetHeight();
    return height;
}

// The cells move right and narrow by the same indent, so their right edge stays put. With an
// indent of 20, a left of 10 and a width of 300 become 30 and 280, both ending at 310.
int TcxGridMasterDataRowViewInfo::GetCellsLeft() { return TcxGridDataRowViewInfo::GetCellsLeft() + GetGridTableViewInfo()->LevelIndent; }
int TcxGridMasterDataRowViewInfo::GetCellsWidth() { return TcxGridDataRowViewInfo::GetCellsWidth() - GetGridTableViewInfo()->LevelIndent; }

int TcxGridMasterDataRowViewInfo::GetMeasureHeight()
{
    const int height = TcxGridDataRowViewInfo::GetMeasureHeight();
    if (!IsDetailsSiteVisible()) return height;
    TcxGridDetailsSiteViewInfo* site = DetailsSiteViewInfo.get();
    // If the site's height equals the level's own limit, that limit explains the cut and more room
    // would not help, so the row may still fit. The row at index 0 is also exempt, however little
    // of its details shows.
    const int maxDetailHeight = GetGridView()->GetLevel()->GetMaxDetailHeight();
    // Counted upwards, a row whose details are cut short does not fit.
    if (!site->GetFullyVisible() && !GetGridTableViewInfo()->CalculateDown && GetIndex() != 0 &&
        (maxDetailHeight == 0 || maxDetailHeight != site->GetHeight()))
        return 1073741823;
    // Replaces the cut height with the full one: a row of 120 whose site shows 100 out of 250
    // measures 270.
    return height + site->GetNormalHeight() - site->GetHeight();
}

void TcxGridMasterDataRowViewInfo::GetExpandButtonAreaBounds(TRect& R)
{
    // Covers only the part beside the row's own cells, although the button cell itself continues
    // down along the details.
    R = TRect{GetContentLeft(), Bounds.top, GetCellsLeft(), Bounds.top + GetOwnHeight()};
}

void TcxGridMasterDataRowViewInfo::Calculate(int ALeftBound, int ATopBound)
{
    // Set before the inherited layout, which may ask for heights: the limit is then derived afresh
    // from this top. Afterwards the flag is cleared, so a later measurement does not use a stale
    // top.
    FCalculatingTop = ATopBound;
    FCalculatingTopKnown = true;
    FDetailsSiteMaxHeightKnown = false;
    TcxGridDataRowViewInfo::Calculate(ALeftBound, ATopBound);
    FCalculatingTopKnown = false;
    static_cast<TcxCustomGridCellViewInfo*>(ExpandButtonCellViewInfo.get())->Calculate(GetContentLeft(), Bounds.top, -1, -1);
    if (!IsDetailsSiteVisible()) return;
    TcxCustomGridView* detail = DetailsSiteViewInfo->GetActiveGridView();
    // Outside a running calculation of the view the details are left where they are, unless the
    // detail's site is parked and has to be placed. The call above has by then passed
    // IsInternalUse to the detail.
    if (GridViewInfo->IsCalculating() || (detail && detail->GetSite() && detail->GetSite()->IsParked())) CalculateDetails();
}

void TcxGridMasterDataRowViewInfo::CalculateDetails()
{
    // Relies on the button cell and the row already being in their final place: the details start
    // at the button's right edge, directly under the row's own cells. Site and area share that
    // corner.
    const int left = ExpandButtonCellViewInfo->Bounds.right;
    const int top = Bounds.top + GetOwnHeight();
    DetailsSiteViewInfo->Calculate(left, top);
    static_cast<TcxCustomGridCellViewInfo*>(DetailsAreaViewInfo.get())->Calculate(left, top, -1, -1);
}

void TcxGridMasterDataRowViewInfo::DoOffset(int DX, int DY)
{
    TcxGridDataRowViewInfo::DoOffset(DX, DY);
    // Has to move before CalculateDetails, which takes the left edge of the details from this
    // cell's bounds.
    ExpandButtonCellViewInfo->DoOffset(DX, DY);
    // The detail's own window goes along with the row.
    if (IsDetailsSiteVisible()) CalculateDetails();
}

TcxCustomGridHitTest* TcxGridMasterDataRowViewInfo::GetHitTest(const TPoint& P)
{
    // The details lie inside the row's bounds, so they are asked first. If the site finds nothing
    // at the point, the row itself answers.
    if (IsDetailsSiteVisible() && PtInRect(&DetailsSiteViewInfo->Bounds, P))
        if (TcxCustomGridHitTest* hitTest = DetailsSiteViewInfo->GetHitTest(P)) return hitTest;
    return TcxGridDataRowViewInfo::GetHitTest(P);
}

void TcxGridMasterDataRowViewInfo::VisibilityChanged(bool AVisible)
{
    TcxGridDataRowViewInfo::VisibilityChanged(AVisible);
    if (IsDetailsSiteVisible()) DetailsSiteViewInfo->VisibilityChanged(AVisible);
}

bool TcxGridMasterDataRowViewInfo::ProcessDialogChar(char32_t AChar)
{
    return IsDetailsSiteVisible() && DetailsSiteViewInfo->ProcessDialogChar(static_cast<wchar_t>(AChar));
}

bool TcxGridMasterDataRowViewInfo::IsDetailVisible(TcxCustomGridView* ADetail)
{
    // Levels are compared, not views, so ADetail must be a detail of this row's record; one of
    // another record on the same level would also match.
    return IsDetailsSiteVisible() && DetailsSiteViewInfo->GetActiveLevel() == ADetail->GetLevel();
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridMasterDataRowViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridMasterDataRowPainter>(ACanvas, this);
}
