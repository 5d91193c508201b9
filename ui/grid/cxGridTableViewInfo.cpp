// Layout of a table view: parts stacked outward from the records, the
// records area and its shift by whole records, the filter box and its
// buttons, and the navigator in the scroll bar strip.

#include "ui/grid/cxGridTableViewInfo.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Kernel.h"
#include "platform/win/SysMetrics.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridCustomTablePainters.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridLevel.h"
#include "ui/grid/cxGridPopups.h"
#include "ui/grid/cxGridRecordViewInfo.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableOptions.h"
#include "ui/grid/cxGridTableStyles.h"
#include "ui/grid/cxGridTableView.h"

namespace {

// The cast is unchecked, so a table view info must be created for a table view and nothing else.
// GetTableView goes through here, and with it the calls in this code that reach the options,
// styles, filtering or controller.
TcxCustomGridTableView* TableViewOf(const TcxCustomGridViewInfo* AViewInfo)
{
    return static_cast<TcxCustomGridTableView*>(AViewInfo->GetGridView());
}

}  // namespace

// ---- the view info ---------------------------------------------------------------------

TcxCustomGridTableViewInfo::TcxCustomGridTableViewInfo(TcxCustomGridView* AGridView) : TcxCustomGridViewInfo(AGridView)
{
}

TcxCustomGridTableViewInfo::~TcxCustomGridTableViewInfo()
{
    // False means the view info is going for good, so the spare record view infos and the
    // navigator go as well. Parts take themselves out of Parts in their own destructors, hence the
    // assert after it: a part still listed there would be left with a dangling GridViewInfo.
    DestroyViewInfos(false);
    assert(Parts.empty());
}

TcxCustomGridTableView* TcxCustomGridTableViewInfo::GetTableView() const { return TableViewOf(this); }

TcxCustomGridTableController* TcxCustomGridTableViewInfo::GetTableController() const
{
    return GetTableView()->GetTableController();
}

// A part registers itself in Parts from its constructor, so the order of creation here bears on
// the stacking order. The filter box is made before the base class makes its own view infos, and
// the records area comes last.
void TcxCustomGridTableViewInfo::CreateViewInfos()
{
    FilterViewInfo.reset(CreateAs<TcxGridFilterViewInfo>(GetFilterViewInfoClass(), this));
    TcxCustomGridViewInfo::CreateViewInfos();
    NavigatorSiteViewInfo.reset(CreateAs<TcxNavigatorSiteViewInfo>(GetNavigatorSiteViewInfoClass(), this));
    // The navigator keeps its hot, pressed and timer state across a relayout.
    if (!NavigatorViewInfo) NavigatorViewInfo.reset(GetNavigatorViewInfoClass()(this, true));
    RecordsViewInfo.reset(CreateAs<TcxCustomGridRecordsViewInfo>(GetRecordsViewInfoClass(), this));
}

// Takes things down in the reverse order of CreateViewInfos. With AIsRecreating the spares and the
// navigator are left alone, so that the next CreateViewInfos and the record view infos made after
// it can pick them up again.
void TcxCustomGridTableViewInfo::DestroyViewInfos(bool AIsRecreating)
{
    if (!AIsRecreating) FreeSpareRecordViewInfos();
    RecordsViewInfo.reset();
    if (!AIsRecreating) NavigatorViewInfo.reset();
    NavigatorSiteViewInfo.reset();
    TcxCustomGridViewInfo::DestroyViewInfos(AIsRecreating);
    FilterViewInfo.reset();
}

// Has to run before DestroyViewInfos, because resetting RecordsViewInfo destroys the record view
// infos it still holds. The ones handed over wait in FSpareRecordViewInfos until
// TakeSpareRecordViewInfo gives them out or FreeSpareRecordViewInfos ends them.
void TcxCustomGridTableViewInfo::KeepRecordViewInfos()
{
    if (RecordsViewInfo) RecordsViewInfo->LeaveItemsTo(FSpareRecordViewInfos);
}

void TcxCustomGridTableViewInfo::KeepSpareRecordViewInfo(std::unique_ptr<TcxCustomGridRecordViewInfo> ASpare)
{
    // A spare must already have left its layout: it has no record, and Reuse gives it a new one
    // later. One still bound to a record could outlive that record while it waits here.
    assert(ASpare && !ASpare->GridRecord && ASpare->CanBeReused());
    FSpareRecordViewInfos.push_back(std::move(ASpare));
}

TcxCustomGridRecordViewInfo* TcxCustomGridTableViewInfo::TakeSpareRecordViewInfo(TClass AClass)
{
    // The class must match exactly; a spare of a derived class is not taken, as the caller wants
    // the very class its record names. The caller owns what is returned, and null means that it
    // has to create one.
    for (size_t i = FSpareRecordViewInfos.size(); i-- > 0;)
        if (FSpareRecordViewInfos[i]->ClassType() == AClass) {
            TcxCustomGridRecordViewInfo* spare = FSpareRecordViewInfos[i].release();
            // The last spare fills the gap, so nothing else moves and the order of the spares is
            // not kept. With four spares and a match at 1, spare 3 moves to place 1 and three
            // remain. If the match is itself the last, the slot is already empty after release and
            // the move onto itself leaves it so.
            FSpareRecordViewInfos[i] = std::move(FSpareRecordViewInfos.back());
            FSpareRecordViewInfos.pop_back();
            return spare;
        }
    return nullptr;
}

void TcxCustomGridTableViewInfo::FreeSpareRecordViewInfos()
{
    // BeforeDestruction runs on each spare while it is still a complete object, since virtual
    // calls made from a base destructor no longer reach the derived class. The deletion follows in
    // a second step.
    for (auto& spare : FSpareRecordViewInfos) spare->BeforeDestruction();
    FSpareRecordViewInfos.clear();
}

TClass TcxCustomGridTableViewInfo::GetFilterViewInfoClass() { return ClassOf<TcxGridFilterViewInfo>(); }
TClass TcxCustomGridTableViewInfo::GetNavigatorSiteViewInfoClass() { return ClassOf<TcxNavigatorSiteViewInfo>(); }

TcxNavigatorViewInfoClass TcxCustomGridTableViewInfo::GetNavigatorViewInfoClass()
{
    // The factory returns a plain new object, and CreateViewInfos puts it into NavigatorViewInfo,
    // which owns it. A derived class can return another factory to get its own navigator.
    return [](IcxNavigatorOwner* AOwner, bool AIsInplace) { return new TcxNavigatorViewInfo(AOwner, AIsInplace); };
}

int TcxCustomGridTableViewInfo::GetNavigatorOffset() { return GetTableView()->GetTableOptionsView()->GetNavigatorOffset(); }

int TcxCustomGridTableViewInfo::GetTopRecordIndex()
{
    return FirstRecordIndex != -1 ? FirstRecordIndex : GetTableController()->GetTopRecordIndex();
}

int TcxCustomGridTableViewInfo::GetPartsTopHeight() const
{
    int result = 0;
    // Visibility needs no check, because CalculateInvisible sets Height to 0. The sum therefore
    // depends on the parts having been calculated since their visibility last changed.
    for (TcxCustomGridPartViewInfo* part : Parts)
        if (part->GetAlignment() == gpaTop) result += part->Height;
    return result;
}

int TcxCustomGridTableViewInfo::GetPartsBottomHeight() const
{
    int result = 0;
    for (TcxCustomGridPartViewInfo* part : Parts)
        if (part->GetAlignment() == gpaBottom) result += part->Height;
    return result;
}

// ---- the records area as the controller reads it ----

TRect TcxGridTableRecordsArea::GetRecordsAreaBounds()
{
    TcxCustomGridRecordsViewInfo* records = ViewInfo->GetRecordsViewInfo();
    return records ? records->Bounds : TRect{};
}

int TcxGridTableRecordsArea::GetVisibleRecordCount() { return ViewInfo->GetVisibleRecordCount(); }

// Returns -1 when the view info gives no page size, 0 for an index outside the row records, and
// otherwise how many records fit from ARecordIndex downwards or upwards. The record itself is
// counted in both directions.
int TcxGridTableRecordsArea::GetPageRecordCount(int ARecordIndex, bool ACalculateDown)
{
    TcxCustomGridTableView* view = ViewInfo->GetTableView();
    const int page = ViewInfo->GetPageRecordCount();
    if (page < 0) return -1;
    const int count = view->GetTableViewData()->RowRecordCount();
    if (ARecordIndex < 0 || ARecordIndex >= count) return 0;
    // A master view's rows grow by their open details: they are laid out
    // from the record, as rows that differ in height are.
    TcxGridLevel* level = view->GetLevel();
    if (level && level->IsMaster()) return ViewInfo->CalculateRecordCountFrom(ARecordIndex, ACalculateDown);
    // Records of one height fit by division; the page is cut to the records
    // there are. Others are laid out to see how many fit.
    if (!view->IsEqualHeightRecords()) return ViewInfo->CalculateRecordCountFrom(ARecordIndex, ACalculateDown);
    // With 25 records and a page of 10, record 20 downwards leaves 25 - 20 = 5, so the answer is
    // 5. Record 3 upwards leaves 3 + 1 = 4, namely records 3, 2, 1 and 0. From record 8 downwards
    // 17 are left and the page of 10 decides.
    const int available = ACalculateDown ? count - ARecordIndex : ARecordIndex + 1;
    return std::max(0, std::min(page, available));
}

int TcxCustomGridTableViewInfo::CalculateRecordCountFrom(int ARecordIndex, bool ACalculateDown)
{
    // Counts by doing a real layout in a second view info of the same class on the same view,
    // which is dropped on return. That makes it far dearer than the division used for records of
    // equal height.
    std::unique_ptr<TcxCustomGridTableViewInfo> standIn(CreateAs<TcxCustomGridTableViewInfo>(ClassType(), GetGridView()));
    // The start record and the direction must be set before the layout runs, since
    // GetTopRecordIndex, GetRecordIndex and MaxCount read them during it. A FirstRecordIndex other
    // than -1 also makes GetIsInternalUse answer true, which marks this layout as a measurement.
    standIn->FirstRecordIndex = ARecordIndex;
    standIn->CalculateDown = ACalculateDown;
    standIn->CalculateAsStandIn(this);
    return standIn->GetVisibleRecordCount();
}

bool TcxGridTableRecordsArea::OffsetRecords(int ADelta)
{
    TcxCustomGridTableView* view = ViewInfo->GetTableView();
    // False tells the caller that the rows were not shifted and that the view was left untouched,
    // so the new position has to be shown in another way.
    if (!view->CanOffsetRecords(ADelta)) return false;
    view->Offset(ADelta, 0, 0);
    return true;
}

int TcxCustomGridTableViewInfo::GetVisibleRecordCount() const { return RecordsViewInfo ? RecordsViewInfo->VisibleCount : 0; }

void TcxCustomGridTableViewInfo::RemovePart(TcxCustomGridPartViewInfo* APart)
{
    Parts.erase(std::remove(Parts.begin(), Parts.end(), APart), Parts.end());
}

int TcxCustomGridTableViewInfo::IndexOfPart(const TcxCustomGridPartViewInfo* APart) const
{
    auto it = std::find(Parts.begin(), Parts.end(), APart);
    return it == Parts.end() ? -1 : static_cast<int>(it - Parts.begin());
}

// AIndex is the place the part has after the move, counted once it has been taken out. Moving A in
// A B C D to 2 gives B C D first and then B C A D. Values out of range go to the nearest end;
// since APart must be registered there is at least one part, and the clamp has a valid range.
void TcxCustomGridTableViewInfo::MovePart(TcxCustomGridPartViewInfo* APart, int AIndex)
{
    const int current = IndexOfPart(APart);
    assert(current != -1);
    AIndex = std::clamp(AIndex, 0, PartCount() - 1);
    if (current == AIndex) return;
    Parts.erase(Parts.begin() + current);
    Parts.insert(Parts.begin() + AIndex, APart);
}

// ---- navigator ---------------------------------------------------------------------------

bool TcxCustomGridTableViewInfo::IsNavigatorSiteVisible()
{
    return NavigatorSiteViewInfo && NavigatorSiteViewInfo->GetVisible();
}

// The buttons take the site without the offset strip at its right edge.
// TcxNavigatorSiteViewInfo::CalculateWidth adds that same offset: with an offset of 50 and buttons
// 120 wide the site is 170 wide, and 120 remain here.
void TcxCustomGridTableViewInfo::GetNavigatorBounds(TRect& R)
{
    GetNavigatorSiteBounds(R);
    R.right -= GetNavigatorOffset();
}

void TcxCustomGridTableViewInfo::GetNavigatorSiteBounds(TRect& R)
{
    TcxGridSite* site = GetSite();
    if (!site) {
        R = TRect{};
        return;
    }
    site->GetHScrollBar();
    site->GetHScrollBarBounds(R);
    // The site ends where the scroll bar begins and shares its top and bottom. If the bar starts
    // at 170 and the site is 170 wide, the site runs from 0 to 170.
    R.right = R.left;
    R.left = R.right - NavigatorSiteViewInfo->GetWidth();
}

void TcxCustomGridTableViewInfo::GetHScrollBarBounds(TRect& R)
{
    TcxCustomGridViewInfo::GetHScrollBarBounds(R);
    // The bar gives up room at its left for the navigator. GetNavigatorSiteBounds measures back
    // from the bar's left edge, so the two must use the same width or they would overlap or leave
    // a gap.
    if (IsNavigatorSiteVisible()) R.left += NavigatorSiteViewInfo->GetWidth();
}

void TcxCustomGridTableViewInfo::CalculateNavigator()
{
    TRect R;
    GetNavigatorSiteBounds(R);
    // Both values go in as proposals and come back as the navigator's real size: no width, and the
    // height of the scroll bar strip. They are kept in NavigatorSize, from which the site takes
    // its width and against which RecalculateNavigator compares.
    int width = 0;
    int height = R.Height();
    NavigatorViewInfo->CalculateBounds(width, height);
    NavigatorSize = TPoint{width, height};
    // Taken again: the site is as wide as the buttons now are.
    GetNavigatorSiteBounds(R);
    NavigatorSiteViewInfo->Calculate(R);
    NavigatorViewInfo->UpdateButtonsInfo();
}

void TcxCustomGridTableViewInfo::NavigatorChanged(int AChangeType)
{
    // A change of type 0 is passed on as a property change; any other type asks for a new layout.
    GetGridView()->Changed(AChangeType == 0 ? vcProperty : vcLayout);
}

TcxCustomNavigatorButtons* TcxCustomGridTableViewInfo::GetNavigatorButtons() { return GetTableView()->GetNavigatorButtons(); }

TCanvas* TcxCustomGridTableViewInfo::GetNavigatorCanvas()
{
    TcxCanvas* canvas = GetCanvas();
    return canvas ? canvas->GetCanvas() : nullptr;
}

TWinControl* TcxCustomGridTableViewInfo::GetNavigatorControl() { return GetSite(); }

TcxLookAndFeel* TcxCustomGridTableViewInfo::GetNavigatorLookAndFeel()
{
    TcxCustomGrid* grid = GetGridView()->GetGrid();
    return grid ? grid->GetLookAndFeel() : nullptr;
}

TComponent* TcxCustomGridTableViewInfo::GetNavigatorOwner() { return GetGridView(); }

bool TcxCustomGridTableViewInfo::GetNavigatorShowHint()
{
    return GetTableView()->GetTableOptionsBehavior()->GetNavigatorHints();
}

void TcxCustomGridTableViewInfo::RefreshNavigatorButtons()
{
    if (NavigatorViewInfo) NavigatorViewInfo->RefreshButtons();
}

void TcxCustomGridTableViewInfo::RecalculateNavigator()
{
    // A pattern view or a view without a grid has nothing on screen to bring up to date. The
    // navigator may also be missing, as it exists only between CreateViewInfos and a final
    // DestroyViewInfos.
    if (GetGridView()->IsPattern() || !GetGridView()->GetGrid() || !NavigatorViewInfo) return;
    NavigatorViewInfo->MakeDirty();
    int width = NavigatorSize.x;
    int height = NavigatorSize.y;
    NavigatorViewInfo->CalculateBounds(width, height);
    // The navigator is measured again from the size the last layout stored. If the size is
    // unchanged, a repaint will do. If it differs, the site and the scroll bar beside it must move
    // as well, and that takes a layout.
    if (width == NavigatorSize.x && height == NavigatorSize.y) GetGridView()->RequestRepaint();
    else GetGridView()->RequestLayoutChange(true);
}

// ---- layout ------------------------------------------------------------------------------

void TcxCustomGridTableViewInfo::Calculate()
{
    // The records area is calculated ahead of the base class's part of the layout. The navigator
    // comes last because its place is derived from the bounds of the horizontal scroll bar.
    RecordsViewInfo->Calculate();
    TcxCustomGridViewInfo::Calculate();
    if (IsNavigatorSiteVisible()) CalculateNavigator();
}

void TcxCustomGridTableViewInfo::AfterCalculating()
{
    TcxCustomGridViewInfo::AfterCalculating();
}

bool TcxCustomGridTableViewInfo::CanCheckTopRecordIndex() { return !IsInternalUseUpTheChain() && TopRecordIndexCheck; }

void TcxCustomGridTableViewInfo::GetClientBoundsCalculated(TRect& R)
{
    // The base class gives the area with the parts still in it, and what remains here is for the
    // records. Code that needs the parts' strips included calls the base version by name, as
    // DoGetHitTest and CalculatePartBounds do.
    TcxCustomGridViewInfo::GetClientBoundsCalculated(R);
    R.top += GetPartsTopHeight();
    R.bottom -= GetPartsBottomHeight();
}

// Works outwards from the records. The client bounds already lack the heights of the parts, so
// heights are added back from the last part down to APart, which makes the last part the innermost
// and part 0 the outermost. This holds only while the client bounds were taken with the same
// Heights that are added here.
void TcxCustomGridTableViewInfo::CalculatePartBounds(TcxCustomGridPartViewInfo* APart, TRect& R)
{
    R = GetClientBounds();
    if (APart->IsFullWidth()) {
        TRect full;
        // A full-width part takes its left and right from the base class's area, so whatever a
        // derived class cuts from the sides of its client area does not narrow it.
        TcxCustomGridViewInfo::GetClientBoundsCalculated(full);
        R.left = full.left;
        R.right = full.right;
    } else {
        R.right = R.left + APart->CalculateWidth();
    }
    const int index = IndexOfPart(APart);
    assert(index != -1);
    // Take two top parts, part 0 being 20 high and part 1 being 30, with the client top at 60.
    // Part 1 gets 60 - 30 = 30 to 60, and part 0 gets 60 - 30 - 20 = 10 to 30. Parts on the
    // opposite side move the other edge too, which does no harm, as that edge is set anew below.
    for (int i = PartCount() - 1; i >= index; --i) {
        TcxCustomGridPartViewInfo* part = GetPart(i);
        if (part->GetAlignment() == gpaTop) R.top -= part->Height;
        else R.bottom += part->Height;
    }
    if (APart->GetAlignment() == gpaTop) R.bottom = R.top + APart->Height;
    else R.top = R.bottom - APart->Height;
}

void TcxCustomGridTableViewInfo::GetRecordsVisibleAreaBounds(TRect& R)
{
    R = GetClientBounds();
    // An empty ContentBounds does not cut the area down to nothing; the whole client area is
    // returned instead.
    if (RecordsViewInfo && !RectIsEmpty(RecordsViewInfo->ContentBounds)) {
        TRect content = RecordsViewInfo->ContentBounds;
        IntersectRect(&R, &R, &content);
    }
}

void TcxCustomGridTableViewInfo::GetBackgroundParams(TcxViewParams& AParams)
{
    GetGridView()->GetStyles()->GetViewParams(TcxCustomGridViewStyles::vsBackground, nullptr, nullptr, AParams);
}

bool TcxCustomGridTableViewInfo::NoDataToDisplay() { return !RecordsViewInfo || RecordsViewInfo->IsEmpty(); }

int TcxCustomGridTableViewInfo::GetNonRecordsAreaHeight(bool ACheckScrollBar)
{
    // Gives the height that parts take from the records, and on request the system height of a
    // horizontal scroll bar, whether or not one is shown at the moment.
    int result = GetPartsTopHeight() + GetPartsBottomHeight();
    if (ACheckScrollBar) result += GetSystemMetrics(SM_CYHSCROLL);
    return result;
}

void TcxCustomGridTableViewInfo::ControlFocusChanged()
{
    TcxCustomGridViewInfo::ControlFocusChanged();
    if (!RecordsViewInfo) return;
    // Places in Items can be empty, since FreeItem and LeaveItem clear a place without shortening
    // the list. Loops over Items therefore test each entry.
    for (auto& item : RecordsViewInfo->Items)
        if (item) item->Invalidate();
}

// The first answer wins: visible parts in the order of Parts, then the records, then the base
// class. The navigator is asked only for points outside the area, because it sits in the scroll
// bar strip.
TcxCustomGridHitTest* TcxCustomGridTableViewInfo::DoGetHitTest(const TPoint& P)
{
    TRect client;
    // The base class's bounds are meant here. The ones this class returns have the parts' strips
    // taken off, so a click on the filter box would count as outside and never reach it.
    TcxCustomGridViewInfo::GetClientBoundsCalculated(client);
    if (PtInRect(&client, P)) {
        for (TcxCustomGridPartViewInfo* part : Parts)
            if (part->GetVisible())
                if (TcxCustomGridHitTest* hitTest = part->GetHitTest(P)) return hitTest;
        if (TcxCustomGridHitTest* hitTest = RecordsViewInfo->GetHitTest(P)) return hitTest;
    } else if (NavigatorSiteViewInfo) {
        if (TcxCustomGridHitTest* hitTest = NavigatorSiteViewInfo->GetHitTest(P)) return hitTest;
    }
    return TcxCustomGridViewInfo::DoGetHitTest(P);
}

bool TcxCustomGridTableViewInfo::GetIsInternalUse() { return TcxCustomGridViewInfo::GetIsInternalUse() || FirstRecordIndex != -1; }

void TcxCustomGridTableViewInfo::UpdateSiteVisibility(bool AVisible)
{
    if (RecordsViewInfo) RecordsViewInfo->VisibilityChanged(AVisible);
    TcxCustomGridViewInfo::UpdateSiteVisibility(AVisible);
    // Runs after the records and the base class have been told of the new visibility, so that the
    // details are judged by the state that now holds.
    HideDetailsNoLongerShown();
}

// A detail's site is a window inside this view's site, placed there while
// its master row showed it. Once the row is collapsed, scrolled away or
// gone, no row view info speaks for that detail any more: left alone, its
// window would stay over the rows laid out since.
void TcxCustomGridTableViewInfo::HideDetailsNoLongerShown()
{
    TcxGridSite* site = GetSite();
    TcxGridLevel* level = GetGridView()->GetLevel();
    if (!site || !level || !IsRealCalculation()) return;
    for (int i = 0; i < level->GetCount(); ++i) {
        TcxCustomGridView* pattern = level->GetItem(i)->GetGridView();
        if (!pattern) continue;
        // The level's items hold pattern views, and the details actually shown are their clones.
        // One pattern can have many clones, spread over several master views.
        for (int c = 0; c < pattern->GetCloneCount(); ++c) {
            TcxCustomGridView* detail = pattern->GetClone(c);
            TcxGridSite* detailSite = detail->GetSite();
            // Details without a site, in another parent's window or already parked are passed
            // over, since they cover none of this view's rows.
            if (!detailSite || detailSite->GetParent() != site || detailSite->IsParked()) continue;
            // A detail goes when it belongs to this very view and no longer counts as visible. Its
            // own view info does the hiding, and if that is a table view info it deals with the
            // details nested in it in the same way.
            if (detail->GetMasterGridView() == GetGridView() && !detail->IsVisible())
                detail->GetViewInfo()->UpdateSiteVisibility(false);
        }
    }
}

// ---- scrolling ---------------------------------------------------------------------------

void TcxCustomGridTableViewInfo::AfterOffset()
{
    // The records settle in their new places first. Only then is it known which master rows are
    // still shown, and so which details have to go.
    RecordsViewInfo->AfterOffset();
    HideDetailsNoLongerShown();
}
void TcxCustomGridTableViewInfo::BeforeOffset() { RecordsViewInfo->BeforeOffset(); }
void TcxCustomGridTableViewInfo::OffsetRecords(int ADelta) { RecordsViewInfo->Offset(ADelta); }
void TcxCustomGridTableViewInfo::OffsetPixels(int DX, int DY) { RecordsViewInfo->OffsetBounds(DX, DY); }
bool TcxCustomGridTableViewInfo::CanOffsetRecords(int ADelta) { return RecordsViewInfo->CanOffset(ADelta); }

void TcxCustomGridTableViewInfo::DoOffset(int ARecordCountDelta, int DX, int DY)
{
    // When the rows cannot be shifted as they stand, a full layout replaces the shift, and none of
    // the steps below are needed.
    if (!CanOffsetView()) {
        Recalculate();
        return;
    }
    BeforeOffset();
    // A shift goes by records or by pixels, never both: with a record delta other than 0, DX and
    // DY are ignored.
    if (ARecordCountDelta != 0) OffsetRecords(ARecordCountDelta);
    else OffsetPixels(DX, DY);
    AfterOffset();
    // No layout follows a shift of the rows, by records or sideways by
    // pixels: the bars' thumbs are moved to the new top record and left
    // position here, as the end of a layout would move them.
    AfterCalculating();
}

// ---- parts -------------------------------------------------------------------------------

TcxCustomGridPartViewInfo::TcxCustomGridPartViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridViewCellViewInfo(AGridViewInfo)
{
    // FRegistered records that this part is in Parts, so the destructor takes out only a part that
    // was really entered.
    AGridViewInfo->AddPart(this);
    FRegistered = true;
}

TcxCustomGridPartViewInfo::~TcxCustomGridPartViewInfo()
{
    BeforeDestruction();
    if (FRegistered) GetTableViewInfo()->RemovePart(this);
}

void TcxCustomGridPartViewInfo::GetCalculationBounds(TRect& R) { GetTableViewInfo()->CalculatePartBounds(this, R); }

void TcxCustomGridPartViewInfo::CalculateInvisible()
{
    // A height of 0 takes the part out of the height sums and out of the stacking of the other
    // parts, although it keeps its place in Parts.
    Height = 0;
    // The call names the base class, so an override of Calculate is passed over: for a hidden
    // filter box no buttons are laid out.
    TcxCustomGridCellViewInfo::Calculate(0, 0, 0, 0);
}

void TcxCustomGridPartViewInfo::CalculateVisible()
{
    // Height has to be set before the bounds are asked for, because CalculatePartBounds reads it
    // from this part to find both its edges.
    Height = CalculateHeight();
    TRect R;
    GetCalculationBounds(R);
    TcxCustomGridCellViewInfo::Calculate(R);
}

void TcxCustomGridPartViewInfo::CalculatePart()
{
    if (GetVisible()) CalculateVisible();
    else CalculateInvisible();
}

int TcxCustomGridPartViewInfo::GetIndex() const { return GetTableViewInfo()->IndexOfPart(this); }

void TcxCustomGridPartViewInfo::SetIndex(int Value) { GetTableViewInfo()->MovePart(this, Value); }

std::unique_ptr<TcxCustomGridCellPainter> TcxCustomGridPartViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxCustomGridPartPainter>(ACanvas, this);
}

bool TcxCustomGridPartViewInfo::HasCustomDrawBackground()
{
    return static_cast<bool>(GetTableViewInfo()->GetTableView()->OnCustomDrawPartBackground);
}

bool TcxCustomGridPartViewInfo::DoCustomDrawBackground(TcxCanvas* ACanvas)
{
    // The base class's custom drawing has the first say. If it reports the background as drawn,
    // the view's event is not raised.
    return TcxCustomGridViewCellViewInfo::DoCustomDrawBackground(ACanvas) ||
           GetTableViewInfo()->GetTableView()->DoCustomDrawPartBackground(ACanvas, this);
}

void TcxCustomGridPartViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest)
{
    TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
    GridViewInfo->InitHitTest(AHitTest);
}

// ---- records area ------------------------------------------------------------------------

TcxCustomGridRecordsViewInfo::TcxCustomGridRecordsViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo)
    : GridViewInfo(AGridViewInfo)
{
}

TcxCustomGridRecordsViewInfo::~TcxCustomGridRecordsViewInfo()
{
    // The view may already be half destroyed here, so the items are not asked
    // about the search cell (that would reach the view): nothing keeps it after.
    SearchCell = nullptr;
    for (size_t i = Items.size(); i-- > 0;) FreeItem(static_cast<int>(i));
}

// The place stays in the list as an empty entry, so the indexes of the other items do not change.
// The search cell is forgotten first if it belongs to this item, as SearchCell would otherwise
// point into freed memory.
void TcxCustomGridRecordsViewInfo::FreeItem(int AIndex)
{
    std::unique_ptr<TcxCustomGridRecordViewInfo>& item = Items.at(static_cast<size_t>(AIndex));
    if (!item) return;
    if (SearchCell && item->GetCellViewInfoByItem(SearchCell->Item) == SearchCell) ForgetSearchCell();
    item->BeforeDestruction();
    item.reset();
}

TcxCanvas* TcxCustomGridRecordsViewInfo::GetCanvas() const { return GridViewInfo->GetCanvas(); }

TcxCustomGridTableView* TcxCustomGridRecordsViewInfo::GetTableView() const { return GridViewInfo->GetTableView(); }

void TcxCustomGridRecordsViewInfo::AfterCalculate()
{
    if (GridViewInfo->IsRealCalculation()) GetTableView()->GetTableController()->GetEditingController()->AfterViewInfoCalculate();
}

void TcxCustomGridRecordsViewInfo::BeforeCalculate()
{
    BackgroundBitmap = GetBackgroundBitmap();
    if (GridViewInfo->IsRealCalculation()) GetTableView()->GetTableController()->GetEditingController()->BeforeViewInfoCalculate();
}

void TcxCustomGridRecordsViewInfo::Recalculated()
{
    GridViewInfo->UpdateMousePos();
    // The cell may have been replaced by the new layout, so the cached pointer is dropped and
    // GetSearchCell looks for it again when it is next needed.
    ForgetSearchCell();
}

void TcxCustomGridRecordsViewInfo::CalculateBounds()
{
    GetAreaBounds(Bounds);
    GetContentAreaBounds(ContentBounds);
}

void TcxCustomGridRecordsViewInfo::GetAreaBounds(TRect& R) { R = GridViewInfo->GetClientBounds(); }

// There is a search cell only while an item is being searched incrementally, a record is focused
// and that record has an item in this layout. If any of these is missing, the result is null.
void TcxCustomGridRecordsViewInfo::CalculateSearchCell()
{
    SearchCell = nullptr;
    TcxCustomGridTableController* controller = GetTableView()->GetTableController();
    if (TcxCustomGridTableItem* item = controller->GetIncSearchingItem()) {
        if (TcxCustomGridRecord* record = controller->GetFocusedRecord())
            if (TcxCustomGridRecordViewInfo* viewInfo = GetRecordViewInfo(record))
                SearchCell = viewInfo->GetCellViewInfoByItem(item);
    }
    // Set even when no cell was found. Null is then a known answer, and GetSearchCell does not
    // search again on each call.
    SearchCellKnown = true;
}

TcxGridTableDataCellViewInfo* TcxCustomGridRecordsViewInfo::GetSearchCell()
{
    if (!SearchCellKnown) CalculateSearchCell();
    return SearchCell;
}

void TcxCustomGridRecordsViewInfo::GetItemAreaBounds(TcxCustomGridTableItem*, TRect& R)
{
    GridViewInfo->GetScrollableAreaBounds(R);
}

bool TcxCustomGridRecordsViewInfo::IsRecordHeightDependsOnData()
{
    TcxCustomGridTableView* view = GetTableView();
    // Either cells size themselves to their content or a handler supplies heights. In both cases
    // one record's height says nothing about another's.
    return view->GetTableOptionsView()->GetCellAutoHeight() || static_cast<bool>(view->OnGetCellHeight);
}

TBitmap* TcxCustomGridRecordsViewInfo::GetBackgroundBitmap()
{
    return GetTableView()->GetBackgroundBitmaps()->GetBitmap(TcxCustomGridTableBackgroundBitmaps::bbContent);
}

void TcxCustomGridRecordsViewInfo::Calculated()
{
    for (auto& item : Items)
        if (item) item->AfterRecordsCalculated();
}

void TcxCustomGridRecordsViewInfo::VisibilityChanged(bool AVisible)
{
    for (auto& item : Items)
        if (item) item->VisibilityChanged(AVisible);
}

std::unique_ptr<TcxCustomGridRecordsPainter> TcxCustomGridRecordsViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxCustomGridRecordsPainter>(ACanvas, this);
}

void TcxCustomGridRecordsViewInfo::Paint(TcxCanvas* ACanvas) { CreatePainter(ACanvas)->Paint(); }

// At least one item has to stay in view for a shift to make sense, and Offset asserts the same.
// With 10 items a shift of 9 is accepted, while 10 would replace them all and is refused, as is
// any shift of an empty list.
bool TcxCustomGridRecordsViewInfo::CanOffset(int ADelta) { return !Items.empty() && std::abs(ADelta) < Count(); }

TcxCustomGridHitTest* TcxCustomGridRecordsViewInfo::GetHitTest(const TPoint& P)
{
    for (auto& item : Items)
        if (item)
            if (TcxCustomGridHitTest* hitTest = item->GetHitTest(P)) return hitTest;
    return nullptr;
}

TcxCustomGridRecordViewInfo* TcxCustomGridRecordsViewInfo::GetRecordViewInfo(TcxCustomGridRecord* ARecord)
{
    if (!ARecord) return nullptr;
    // A record outside this layout gives -1 and so null. An empty place gives null too, so callers
    // must be ready for it even when the record is in range.
    const int index = GetItemIndexByRecordIndex(ARecord->GetIndex());
    return index == -1 ? nullptr : Items[static_cast<size_t>(index)].get();
}

void TcxCustomGridRecordsViewInfo::Calculate()
{
    BeforeCalculate();
    CalculateBounds();
    AfterCalculate();
}

// Turns an item's place into a record index. With the top record at 100, item 3 is record 103 in a
// downward layout and 97 in an upward one. GetItemIndexByRecordIndex is the reverse and must
// follow the same rule.
int TcxCustomGridRecordsViewInfo::GetRecordIndex(int AIndex)
{
    const int top = GridViewInfo->GetTopRecordIndex();
    return GridViewInfo->CalculateDown ? top + AIndex : top - AIndex;
}

int TcxCustomGridRecordsViewInfo::GetItemIndexByRecordIndex(int ARecordIndex)
{
    const int top = GridViewInfo->GetTopRecordIndex();
    const int index = GridViewInfo->CalculateDown ? ARecordIndex - top : top - ARecordIndex;
    // A record before the top or past the last item has no item and gives -1. The limit is the
    // number of items, not VisibleCount, so an item that is not counted as visible is still found.
    return index >= 0 && index < Count() ? index : -1;
}

int TcxCustomGridRecordsViewInfo::MaxCount()
{
    const int top = GridViewInfo->GetTopRecordIndex();
    auto* viewData = static_cast<TcxCustomGridTableViewData*>(GridViewInfo->GetViewData());
    const int recordCount = viewData->RowRecordCount();
    if (top == -1 || recordCount == 0) return 0;
    // Counts the records from the top one to the end in the direction of the layout. Of 25 records
    // with the top at 20, 5 remain downwards and 21 upwards. A top left behind by a shrinking
    // list, say 30 of 25, would give -5 and is raised to 0.
    return std::max(0, GridViewInfo->CalculateDown ? recordCount - top : top + 1);
}

// AIndex is a place in this list, not a record index, and has to be below MaxCount so that there
// is a record for it. The caller owns the result, whether it is a revived spare or a new object.
TcxCustomGridRecordViewInfo* TcxCustomGridRecordsViewInfo::CreateRecordViewInfo(int AIndex)
{
    auto* viewData = static_cast<TcxCustomGridTableViewData*>(GridViewInfo->GetViewData());
    TcxCustomGridRecord* record = viewData->GetRowRecord(GetRecordIndex(AIndex));
    const TClass viewInfoClass = record->GetViewInfoClass();
    // A spare of the record's exact class is preferred, since rebinding one saves building a new
    // view info for each row that scrolls in.
    if (TcxCustomGridRecordViewInfo* spare = GridViewInfo->TakeSpareRecordViewInfo(viewInfoClass)) {
        spare->Reuse(this, record);
        return spare;
    }
    TcxGridRecordViewInfoArgs args(this, record);
    return CreateAs<TcxCustomGridRecordViewInfo>(viewInfoClass, &args);
}

void TcxCustomGridRecordsViewInfo::LeaveItemsTo(std::vector<std::unique_ptr<TcxCustomGridRecordViewInfo>>& ASpares)
{
    // The layout goes: nothing of it is searched in any more.
    ForgetSearchCell();
    // Items that can be reused move out and leave empty places behind. The others stay and are
    // destroyed with the list.
    for (auto& item : Items)
        if (item && item->CanBeReused()) {
            // LeaveLayout comes before the handover, because a waiting spare must not be tied to a
            // record or to this list any longer.
            item->LeaveLayout();
            ASpares.push_back(std::move(item));
        }
}

void TcxCustomGridRecordsViewInfo::LeaveItem(int AIndex)
{
    std::unique_ptr<TcxCustomGridRecordViewInfo>& item = Items.at(static_cast<size_t>(AIndex));
    if (!item || !item->CanBeReused()) {
        FreeItem(AIndex);
        return;
    }
    // The search cell is looked up among the item's cells, so this has to happen before
    // LeaveLayout. The cell would otherwise stay cached while its item goes on to show another
    // record.
    if (SearchCell && item->GetCellViewInfoByItem(SearchCell->Item) == SearchCell) ForgetSearchCell();
    item->LeaveLayout();
    GridViewInfo->KeepSpareRecordViewInfo(std::move(item));
}

TcxCustomGridRecordViewInfo* TcxCustomGridRecordsViewInfo::GetItem(int AIndex)
{
    // AIndex may equal Count, which appends the item for the next record; anything further is an
    // error. Callers therefore ask for items in order, and stop at MaxCount.
    assert(AIndex >= 0 && AIndex <= Count());
    if (AIndex < Count()) {
        TcxCustomGridRecordViewInfo* item = Items[static_cast<size_t>(AIndex)].get();
        // A place that is empty or whose item has no record counts as no item, so null can come
        // back for a valid index.
        return item && item->GridRecord ? item : nullptr;
    }
    Items.emplace_back(CreateRecordViewInfo(AIndex));
    return Items.back().get();
}

// Shifts the list by whole records and lays out only what comes in. The top record must already be
// the new one, because new items find their records through it. For five items on records 10 to 14
// and ADelta 2, the items of 10 and 11 leave, those of 12 to 14 move to places 0 to 2, and places
// 3 and 4 get records 15 and 16.
void TcxCustomGridRecordsViewInfo::Offset(int ADelta)
{
    ShiftDistance = 0;
    if (ADelta == 0) return;
    const int count = Count();
    const int shift = std::abs(ADelta);
    assert(shift < count);
    const int kept = count - shift;
    // Going down, the distance is taken while the leaving items are still in place. Going up, it
    // must wait until the incoming items have been calculated, so it is taken further below.
    if (ADelta > 0) ShiftDistance = GetShiftDistance(ADelta);
    // The record view infos that leave stand for those that come in.
    auto freeSpares = guard::on_exit([this] { GridViewInfo->FreeSpareRecordViewInfos(); });
    TcxCustomGridTableView* view = GetTableView();
    view->BeginSharingEditViewData();
    // The guard ends the sharing even if creating or calculating an item throws. Guards run in
    // reverse order, so the sharing ends before the unused spares are freed.
    auto stopSharing = guard::on_exit([view] { view->EndSharingEditViewData(); });
    // Items leave from the top when ADelta is positive and from the bottom when it is negative.
    // Their places are empty afterwards, and the rotation carries those places to the other end of
    // the list.
    for (int i = 0; i < shift; ++i) LeaveItem(ADelta > 0 ? i : count - 1 - i);
    if (ADelta > 0) {
        std::rotate(Items.begin(), Items.begin() + shift, Items.end());
        for (int i = 0; i < kept; ++i) OffsetItem(i, ShiftDistance);
    } else {
        // Rotating through reverse iterators turns the list the other way. A B C with two empty
        // places behind them and a shift of 2 becomes two empty places followed by A B C, which
        // frees places 0 and 1 for the records above.
        std::rotate(Items.rbegin(), Items.rbegin() + shift, Items.rend());
    }
    // The freed places take the records that come into view; beyond the
    // records there are no more, so the list ends there.
    const int maxCount = MaxCount();
    const int first = ADelta > 0 ? count - shift : 0;
    const int last = ADelta > 0 ? count - 1 : shift - 1;
    // Near the end of the records fewer items are needed. With 25 records, a new top of 22 and
    // five places, MaxCount is 3, so the two places left empty are dropped and the loop below has
    // nothing to fill.
    if (maxCount < count) Items.resize(static_cast<size_t>(std::max(maxCount, 0)));
    for (int i = first; i <= last && i < Count(); ++i) {
        Items[static_cast<size_t>(i)].reset(CreateRecordViewInfo(i));
        Items[static_cast<size_t>(i)]->Calculate(GetItemLeftBound(i), GetItemTopBound(i));
    }
    if (ADelta < 0) {
        ShiftDistance = GetShiftDistance(ADelta);
        // The kept items start at place shift in this direction. They move only now, by the
        // distance that the newly calculated items above them call for.
        for (int i = shift; i < shift + kept && i < Count(); ++i) OffsetItem(i, ShiftDistance);
    }
    CalculateVisibleCount();
    for (int i = 0; i < Count(); ++i) {
        TcxCustomGridRecordViewInfo* item = Items[static_cast<size_t>(i)].get();
        // Items that were shifted keep their layout. Only those that have none yet are calculated,
        // once the visible count for the new position is known.
        if (item && !item->Calculated) item->Calculate(GetItemLeftBound(i), GetItemTopBound(i));
    }
    assert(ItemsShowTheirRecords());
}

bool TcxCustomGridRecordsViewInfo::ItemsShowTheirRecords()
{
    // Item i shows the i-th record from the top, and belongs to this list;
    // no more records are counted visible than there are items.
    for (int i = 0; i < Count(); ++i) {
        const TcxCustomGridRecordViewInfo* item = Items[static_cast<size_t>(i)].get();
        if (item && item->GridRecord && (item->RecordsViewInfo != this || item->GridRecord->GetIndex() != GetRecordIndex(i)))
            return false;
    }
    return VisibleCount <= Count();
}

void TcxCustomGridRecordsViewInfo::OffsetBounds(int DX, int DY)
{
    // Only the two rectangles of the area are moved here; the items keep their bounds.
    Bounds = RectOffset(Bounds, DX, DY);
    ContentBounds = RectOffset(ContentBounds, DX, DY);
}

// ---- cache -------------------------------------------------------------------------------

void TcxCustomGridTableViewInfoCacheItem::UnassignValues(bool AKeepMaster)
{
    TcxCustomGridViewInfoCacheItem::UnassignValues(AKeepMaster);
    // The stored height goes with the other cached values, so it is not used again until it has
    // been set anew.
    HasHeight = false;
}

TcxCustomGridRecord* TcxCustomGridTableViewInfoCacheItem::GetGridRecord() const
{
    return static_cast<TcxCustomGridTableViewData*>(Owner->GetViewData())->GetRowRecord(Index);
}

TcxCustomGridViewInfoCacheItem* TcxCustomGridTableViewInfoCache::CreateItem(int AIndex)
{
    // Every record of a table keeps the same kind of cache item; asking the
    // record would make a record object for every row the cache grows to.
    return new TcxCustomGridTableViewInfoCacheItem(this, AIndex);
}

// ---- filter box --------------------------------------------------------------------------

TcxGridFilterViewInfo::TcxGridFilterViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridPartViewInfo(AGridViewInfo)
{
    // The base constructor has already entered the box in Parts. The buttons belong to the box,
    // not to Parts, and they must exist before any measuring, because the height and the text
    // bounds both ask them.
    ButtonsViewInfo.reset(CreateAs<TcxGridFilterButtonsViewInfo>(GetButtonsViewInfoClass(), this));
}

TcxGridFilterViewInfo::~TcxGridFilterViewInfo()
{
    // Called here while the object is still a filter box; by the time the base destructor makes
    // the same call, overrides of this class are out of reach. It therefore runs twice for a
    // filter box.
    BeforeDestruction();
    ButtonsViewInfo.reset();
}

TClass TcxGridFilterViewInfo::GetButtonsViewInfoClass() { return ClassOf<TcxGridFilterButtonsViewInfo>(); }

// The taller of text and buttons decides. With text 17 high and buttons of 16, it is 17 + 6 = 23
// against 16 + 8 = 24, so the box is 24 high. With no button visible MaxHeight is 0 and the text
// decides.
int TcxGridFilterViewInfo::CalculateHeight() { return std::max(TextHeightWithOffset() + 6, ButtonsViewInfo->MaxHeight()); }

int TcxGridFilterViewInfo::CalculateWidth() { return GridViewInfo->ClientWidth(); }

TBitmap* TcxGridFilterViewInfo::GetBackgroundBitmap()
{
    return GetTableViewInfo()->GetTableView()->GetBackgroundBitmaps()->GetBitmap(
        TcxCustomGridTableBackgroundBitmaps::bbFilterBox);
}

TClass TcxGridFilterViewInfo::GetHitTestClass() { return ClassOf<TcxGridFilterHitTest>(); }

// The box lights up under the mouse only when there are recent filters to drop down, since
// pressing it opens that list.
bool TcxGridFilterViewInfo::GetHotTrack() { return GetTableViewInfo()->GetTableView()->GetFiltering()->IsMRUItemsListAvailable(); }

std::unique_ptr<TcxCustomGridCellPainter> TcxGridFilterViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridFilterPainter>(ACanvas, this);
}

void TcxGridFilterViewInfo::GetText(String& AText)
{
    AText.clear();
    GetGridView()->GetDataController()->GetFilter()->GetFilterText(AText);
    // A filter without text still gets a fixed caption, so a box set to be shown at all times is
    // not blank.
    if (AText.empty()) AText = "<没有过滤条件>";
}

void TcxGridFilterViewInfo::GetTextBounds(TRect& R)
{
    TcxCustomGridPartViewInfo::GetTextBounds(R);
    // The text lies between the two groups of buttons, 3 pixels clear of each. The buttons' widths
    // are used, not their Bounds, because the drop-down button is placed later by means of this
    // very rectangle.
    R.left += ButtonsViewInfo->LeftWidth() + 3;
    R.right -= ButtonsViewInfo->RightWidth() + 3;
}

void TcxGridFilterViewInfo::GetViewParams(TcxViewParams& AParams)
{
    GetTableViewInfo()->GetTableView()->GetStyles()->GetViewParams(TcxCustomGridTableViewStyles::vsFilterBox,
                                                                         nullptr, nullptr, AParams);
}

bool TcxGridFilterViewInfo::GetVisible()
{
    switch (GetTableViewInfo()->GetTableView()->GetFiltering()->GetVisible()) {
    case fvAlways: return true;
    // In this mode the box comes and goes with the filter, and its height goes from or to the
    // records area at the next layout.
    case fvNonEmpty: return !GetGridView()->GetDataController()->GetFilter()->IsEmpty();
    default: return false;
    }
}

bool TcxGridFilterViewInfo::IsOwnHitTest(TcxCustomGridHitTest* AHitTest)
{
    // The box claims a hit only over its text. The bare space around the text belongs to the box
    // but does not react as its clickable area.
    if (!TcxCustomGridPartViewInfo::IsOwnHitTest(AHitTest)) return false;
    TRect text;
    CalculateTextRect(text);
    return PtInRect(&text, AHitTest->Pos);
}

void TcxGridFilterViewInfo::StateChanged()
{
    // The text rectangle is not worked out during destruction, when there is nothing left to
    // repaint and the buttons it depends on may be gone.
    if (!IsDestroying()) {
        TRect text;
        CalculateTextRect(text);
        GetGridView()->RequestRepaint(text);
    }
    TcxCustomGridPartViewInfo::StateChanged();
    // Pressing the text presses the drop-down button. In return the button's BeforeStateChange
    // sets the box back to normal when it leaves the pressed state; that change does not come back
    // to the button, as only a pressed box passes its state on, so the two do not call each other
    // endlessly.
    if (State == gcsPressed && ButtonsViewInfo->DropDownButton) ButtonsViewInfo->DropDownButton->SetState(gcsPressed);
}

void TcxGridFilterViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight)
{
    TcxCustomGridPartViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
    TRect R;
    GetButtonsCalculationBounds(R);
    // The buttons are laid out after the box, since their area and the text rectangle that places
    // the arrow come from its new bounds.
    ButtonsViewInfo->Calculate(R);
}

TcxCustomGridHitTest* TcxGridFilterViewInfo::GetHitTest(const TPoint& P)
{
    // The buttons lie on top of the box, so they are asked first.
    if (TcxCustomGridHitTest* hitTest = ButtonsViewInfo->GetHitTest(P)) return hitTest;
    return TcxCustomGridPartViewInfo::GetHitTest(P);
}

TcxGridPartAlignment TcxGridFilterViewInfo::GetAlignment()
{
    return GetTableViewInfo()->GetTableView()->GetFiltering()->GetPosition() == fpTop ? gpaTop : gpaBottom;
}

// ---- filter box buttons ------------------------------------------------------------------

TcxGridFilterButtonsViewInfo::TcxGridFilterButtonsViewInfo(TcxGridFilterViewInfo* AFilterViewInfo)
    : FilterViewInfo(AFilterViewInfo)
{
    CreateItems();
}

TcxGridFilterButtonsViewInfo::~TcxGridFilterButtonsViewInfo() { DestroyItems(); }

// The order decides the layout: Calculate places buttons from the outer edges inwards, so a later
// button lands nearer the text than an earlier one on its side. The drop-down button is last for
// that reason. DropDownButton only points at it; Items owns it.
void TcxGridFilterButtonsViewInfo::CreateItems()
{
    Items.emplace_back(new TcxGridFilterCloseButtonViewInfo(this));
    Items.emplace_back(new TcxGridFilterActivateButtonViewInfo(this));
    Items.emplace_back(new TcxGridFilterCustomizeButtonViewInfo(this));
    Items.emplace_back(new TcxGridFilterDropDownButtonViewInfo(this));
    DropDownButton = Items.back().get();
}

void TcxGridFilterButtonsViewInfo::DestroyItems()
{
    // Cleared first, so that a state change set off while the items are going finds no button to
    // press.
    DropDownButton = nullptr;
    for (auto& item : Items) item->BeforeDestruction();
    Items.clear();
}

void TcxGridFilterButtonsViewInfo::Calculate(const TRect& R)
{
    // Two positions close in from the sides, with 4 pixels before each button. In an area from 0
    // to 300, a left button 16 wide stands at 4 and the next left one at 24. A right button 60
    // wide stands at 296 - 60 = 236, and the next right one ends at 232.
    int leftPos = R.left + 4;
    int rightPos = R.right - 4;
    for (auto& item : Items) {
        if (!item->GetVisible()) continue;
        const int width = item->CalculateWidth();
        const int height = item->CalculateHeight();
        int x = item->IsRightAligned() ? rightPos - width : leftPos;
        // Half a pixel counts away from zero.
        const int y = MulDiv(R.top + R.bottom - height, 1, 2);
        if (item.get() == DropDownButton) {
            // The arrow follows a short filter text instead of staying at the
            // far right.
            TRect text;
            FilterViewInfo->CalculateTextRect(text);
            // If the free place at the right is 200 and the text ends at 80, the arrow stands at
            // 89. A long text ending at 250 leaves it at 200, so it is not pushed over the buttons
            // to its right.
            x = std::min(x, text.right + 9);
        }
        item->TcxCustomGridCellViewInfo::Calculate(x, y, width, height);
        if (item->IsRightAligned()) rightPos = item->Bounds.left - 4;
        else leftPos = item->Bounds.right + 4;
    }
}

TcxCustomGridHitTest* TcxGridFilterButtonsViewInfo::GetHitTest(const TPoint& P)
{
    for (auto& item : Items)
        if (TcxCustomGridHitTest* hitTest = item->GetHitTest(P)) return hitTest;
    return nullptr;
}

int TcxGridFilterButtonsViewInfo::MaxHeight()
{
    int result = -1;
    for (auto& item : Items)
        if (item->GetVisible()) result = std::max(result, item->CalculateHeight());
    // A result of -1 means that no button was visible, and the box then needs no height for them.
    // Otherwise 8 pixels are added to the tallest button, so 16 gives 24.
    return result == -1 ? 0 : result + 8;
}

// Must agree with the spacing in Calculate. Left buttons of 16 and 14 give 20 + 18 + 4 = 42, which
// is where leftPos stands after both when the area starts at 0. A side without visible buttons
// takes no room, not even the outer gap.
int TcxGridFilterButtonsViewInfo::SideWidth(bool ARightAligned)
{
    int result = 0;
    for (auto& item : Items)
        if (item->GetVisible() && item->IsRightAligned() == ARightAligned) result += item->CalculateWidth() + 4;
    return result == 0 ? 0 : result + 4;
}

int TcxGridFilterButtonsViewInfo::LeftWidth() { return SideWidth(false); }
int TcxGridFilterButtonsViewInfo::RightWidth() { return SideWidth(true); }

TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo(TcxGridFilterButtonsViewInfo* AButtonsViewInfo)
    : TcxCustomGridViewCellViewInfo(AButtonsViewInfo->FilterViewInfo->GridViewInfo), ButtonsViewInfo(AButtonsViewInfo)
{
}

TcxCustomGridTableView* TcxCustomGridFilterButtonViewInfo::GetTableView() const
{
    return static_cast<TcxCustomGridTableView*>(GetGridView());
}

TcxCanvas* TcxCustomGridFilterButtonViewInfo::GetCanvas() { return ButtonsViewInfo->FilterViewInfo->GetCanvas(); }

// The default for the buttons is to be shown while there is a filter to act on. The customize and
// drop-down buttons replace this with conditions of their own.
bool TcxCustomGridFilterButtonViewInfo::GetVisible() { return !GetGridView()->GetDataController()->GetFilter()->IsEmpty(); }

int TcxGridFilterCloseButtonViewInfo::CalculateHeight() { return GetLookAndFeelPainter()->FilterCloseButtonExtent().y; }
int TcxGridFilterCloseButtonViewInfo::CalculateWidth() { return GetLookAndFeelPainter()->FilterCloseButtonExtent().x; }
void TcxGridFilterCloseButtonViewInfo::Click() { GetGridView()->GetDataController()->GetFilter()->Clear(); }
TClass TcxGridFilterCloseButtonViewInfo::GetHitTestClass() { return ClassOf<TcxGridFilterCloseButtonHitTest>(); }
std::unique_ptr<TcxCustomGridCellPainter> TcxGridFilterCloseButtonViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridFilterCloseButtonPainter>(ACanvas, this);
}

int TcxGridFilterActivateButtonViewInfo::CalculateHeight() { return GetLookAndFeelPainter()->FilterActivateButtonExtent().y; }
int TcxGridFilterActivateButtonViewInfo::CalculateWidth() { return GetLookAndFeelPainter()->FilterActivateButtonExtent().x; }
void TcxGridFilterActivateButtonViewInfo::Click()
{
    TcxDataFilterCriteria* filter = GetGridView()->GetDataController()->GetFilter();
    // Switches the filter on or off without touching its conditions, unlike the close button,
    // which clears them.
    filter->SetActive(!filter->GetActive());
}
TClass TcxGridFilterActivateButtonViewInfo::GetHitTestClass() { return ClassOf<TcxGridFilterActivateButtonHitTest>(); }
std::unique_ptr<TcxCustomGridCellPainter> TcxGridFilterActivateButtonViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridFilterActivateButtonPainter>(ACanvas, this);
}

TcxBorders TcxGridFilterCustomizeButtonViewInfo::GetBorders() { return cxBordersAll; }
int TcxGridFilterCustomizeButtonViewInfo::GetBorderWidth(TcxBorder) { return GetLookAndFeelPainter()->ButtonBorderWidth(cxbsNormal); }

int TcxGridFilterCustomizeButtonViewInfo::CalculateHeight()
{
    // The view params are taken before measuring, so that the text is measured with the font it
    // will be drawn in. CalculateWidth does the same.
    CalculateParams();
    // Borders and caption offset count on both sides. With borders of 2, text 17 high and an
    // offset of 1, the height is 2 + 2 + 17 + 2 = 23.
    return GetBorderWidth(bTop) + GetBorderWidth(bBottom) + TextHeightWithOffset() +
           2 * GetLookAndFeelPainter()->ButtonCaptionOffset();
}

int TcxGridFilterCustomizeButtonViewInfo::CalculateWidth()
{
    CalculateParams();
    return GetBorderWidth(bLeft) + GetBorderWidth(bRight) + TextWidthWithOffset() +
           2 * GetLookAndFeelPainter()->ButtonCaptionOffset();
}

void TcxGridFilterCustomizeButtonViewInfo::Click() { GetTableView()->GetFiltering()->RunCustomizeDialog(nullptr); }
TClass TcxGridFilterCustomizeButtonViewInfo::GetHitTestClass() { return ClassOf<TcxGridFilterCustomizeButtonHitTest>(); }
void TcxGridFilterCustomizeButtonViewInfo::GetText(String& AText) { AText = "定制..."; }
void TcxGridFilterCustomizeButtonViewInfo::GetViewParams(TcxViewParams& AParams)
{
    ButtonsViewInfo->FilterViewInfo->GetViewParams(AParams);
}
// This button does not depend on the filter having conditions, so a first filter can be built from
// an empty box.
bool TcxGridFilterCustomizeButtonViewInfo::GetVisible() { return GetTableView()->GetFiltering()->GetCustomizeDialog(); }
std::unique_ptr<TcxCustomGridCellPainter> TcxGridFilterCustomizeButtonViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridFilterCustomizeButtonPainter>(ACanvas, this);
}

// An extent of height 0 leaves the height to the caller: the arrow is as
// tall as the filter text.
int TcxGridFilterDropDownButtonViewInfo::CalculateHeight()
{
    const int height = GetLookAndFeelPainter()->FilterDropDownButtonExtent().y;
    return height != 0 ? height : ButtonsViewInfo->FilterViewInfo->TextHeightWithOffset();
}
int TcxGridFilterDropDownButtonViewInfo::CalculateWidth() { return GetLookAndFeelPainter()->FilterDropDownButtonExtent().x; }
TClass TcxGridFilterDropDownButtonViewInfo::GetHitTestClass() { return ClassOf<TcxGridFilterDropDownButtonHitTest>(); }
bool TcxGridFilterDropDownButtonViewInfo::GetVisible() { return GetTableView()->GetFiltering()->IsMRUItemsListAvailable(); }
// Asking this creates the popup if there is none yet. DropDownWindowExists passes false instead
// and only looks, so it is the one to use where nothing should be created.
bool TcxGridFilterDropDownButtonViewInfo::HasDropDownWindow() { return GetDropDownWindow() != nullptr; }

bool TcxGridFilterDropDownButtonViewInfo::DropDownWindowExists()
{
    return TableControllerPopup(GridViewInfo->GetGridView(), gcpFilterMRUItems, false) != nullptr;
}

// The recent-filters popup is the controller's, made the first time it is asked for.
IcxCustomGridPopup* TcxGridFilterDropDownButtonViewInfo::GetDropDownWindow()
{
    return TableControllerPopup(GridViewInfo->GetGridView(), gcpFilterMRUItems, true);
}

void TcxGridFilterDropDownButtonViewInfo::GetDropDownWindowOwnerBounds(TRect& R)
{
    // The popup's entries line up under the filter text.
    R = Bounds;
    TRect text;
    ButtonsViewInfo->FilterViewInfo->CalculateTextRect(text);
    // The owner area stretches from the start of the text to the right edge of the button. With
    // the text at 20 and the arrow from 89 to 105, it runs from 20 to 105.
    R.left = text.left;
}

void TcxGridFilterDropDownButtonViewInfo::BeforeStateChange()
{
    TcxCustomGridFilterButtonViewInfo::BeforeStateChange();
    // State still holds the old value here, so this catches the button leaving the pressed state.
    // Without it the filter box, which was pressed along with the button, would stay pressed.
    if (State == gcsPressed) ButtonsViewInfo->FilterViewInfo->SetState(gcsNormal);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridFilterDropDownButtonViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridFilterDropDownButtonPainter>(ACanvas, this);
}

// ---- navigator site ----------------------------------------------------------------------

TcxNavigatorSiteViewInfo::TcxNavigatorSiteViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridViewCellViewInfo(AGridViewInfo)
{
}

int TcxNavigatorSiteViewInfo::CalculateWidth()
{
    // Depends on NavigatorSize, which CalculateNavigator fills in. That is why it asks for the
    // site's bounds a second time after measuring the buttons.
    return GetTableViewInfo()->GetNavigatorOffset() + GetTableViewInfo()->NavigatorSize.x;
}

TClass TcxNavigatorSiteViewInfo::GetHitTestClass() { return ClassOf<TcxGridNavigatorHitTest>(); }

std::unique_ptr<TcxCustomGridCellPainter> TcxNavigatorSiteViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxNavigatorSitePainter>(ACanvas, this);
}

void TcxNavigatorSiteViewInfo::GetViewParams(TcxViewParams& AParams) { AParams.Color = clBtnFace; }

bool TcxNavigatorSiteViewInfo::GetVisible() { return GetTableViewInfo()->GetTableView()->GetTableOptionsView()->GetNavigator(); }

void TcxNavigatorSiteViewInfo::MouseLeave()
{
    TcxCustomGridViewCellViewInfo::MouseLeave();
    // A point outside the buttons makes the navigator drop its hot button. The null check matters
    // on destruction, because a final DestroyViewInfos removes the navigator before this site.
    if (TcxNavigatorViewInfo* navigator = GetTableViewInfo()->GetNavigatorViewInfo()) navigator->MouseMove(-1, -1);
}

bool TcxNavigatorSiteViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton, TShiftState)
{
    // The navigator finds its button from the position alone; which mouse button was pressed plays
    // no part. Returning true marks the press as handled.
    GetTableViewInfo()->GetNavigatorViewInfo()->MouseDown(AHitTest->Pos.x, AHitTest->Pos.y);
    return true;
}

bool TcxNavigatorSiteViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift)
{
    TcxCustomGridViewCellViewInfo::MouseMove(AHitTest, AShift);
    GetTableViewInfo()->GetNavigatorViewInfo()->MouseMove(AHitTest->Pos.x, AHitTest->Pos.y);
    return true;
}

bool TcxNavigatorSiteViewInfo::MouseUp(TcxCustomGridHitTest*, TMouseButton, TShiftState)
{
    // No position is passed, so the navigator has to rely on what the earlier MouseDown and
    // MouseMove calls told it.
    GetTableViewInfo()->GetNavigatorViewInfo()->MouseUp();
    return true;
}
