// Record view infos and the cells of a record: selection and focus looks,
// the editor view info a data cell paints, its height, hot tracking, hints
// and what a press and a release on it do.

#include "ui/grid/cxGridRecordViewInfo.h"

#include <algorithm>
#include <cassert>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxEditProperties.h"
#include "ui/grid/cxGridCustomTablePainters.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableOptions.h"
#include "ui/grid/cxGridTableStyles.h"
#include "ui/grid/cxGridTableView.h"
#include "ui/grid/cxGridTableViewInfo.h"

namespace {

// The editors' drawing options a cell asks for.
constexpr int cxEditPaintMeasuring = 1;
// Single bits, or-ed together in PaintOptions: a multi-line cell with an end ellipsis asks for 2 |
// 8 = 10.
constexpr int cxEditPaintMultiLine = 2;
constexpr int cxEditPaintEndEllipsis = 8;
// An editor whose look follows the mouse even without an editor open.
constexpr uint16_t cxEditSupportsAlwaysHotTrack = 0x0001;

// Called while a constructor hands its arguments on, before the assert there can report a missing
// view info, so it has to accept nil itself.
TcxCustomGridViewInfo* GridViewInfoOf(TcxCustomGridRecordsViewInfo* ARecordsViewInfo)
{
    return ARecordsViewInfo ? ARecordsViewInfo->GridViewInfo : nullptr;
}

// The press and the cell may outlive each other: the view can go during an
// event handler, the cell during a recalculation the press caused.
class TPressGuard {
public:
    TPressGuard(TcxCustomGridViewInfo* AViewInfo, TcxCustomGridCellViewInfo* ACell)
        : FLink(AViewInfo->GetGridView()->AddListenerLink()), FViewInfo(AViewInfo), FCell(ACell)
    {
        // Registering the cell is what lets CellExists tell later whether it is still there.
        FViewInfo->AddProcessingCell(FCell);
    }
    ~TPressGuard()
    {
        // The view info goes with its view, so it may be touched only while the view exists. The
        // link belongs to the guard and is deleted either way.
        if (ViewExists()) FViewInfo->RemoveProcessingCell(FCell);
        delete FLink;
    }
    // A copy would delete the link twice.
    TPressGuard(const TPressGuard&) = delete;
    TPressGuard& operator=(const TPressGuard&) = delete;
    bool ViewExists() const { return FLink->GridView != nullptr; }
    // The view is checked first, because FViewInfo may point to nothing once the view is gone.
    bool CellExists() const { return ViewExists() && FViewInfo->IsProcessingCell(FCell); }

private:
    TcxGridListenerLink* FLink;
    TcxCustomGridViewInfo* FViewInfo;
    TcxCustomGridCellViewInfo* FCell;
};

}  // namespace

// ---- record view info ------------------------------------------------------------------

TcxCustomGridRecordViewInfo::TcxCustomGridRecordViewInfo(TcxGridRecordViewInfoArgs* AArgs)
    : TcxCustomGridRecordViewInfo(AArgs->RecordsViewInfo, AArgs->Record)
{
}

TcxCustomGridRecordViewInfo::TcxCustomGridRecordViewInfo(TcxCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                         TcxCustomGridRecord* ARecord)
    : TcxCustomGridRecordViewInfo(GridViewInfoOf(ARecordsViewInfo), ARecord)
{
    // A constructor that delegates cannot initialize members as well, and the one it delegates to
    // leaves this field nil, so it is set here.
    RecordsViewInfo = ARecordsViewInfo;
}

TcxCustomGridRecordViewInfo::TcxCustomGridRecordViewInfo(TcxCustomGridViewInfo* AGridViewInfo, TcxCustomGridRecord* ARecord)
    : TcxCustomGridViewCellViewInfo(AGridViewInfo), RecordsViewInfo(nullptr), GridRecord(ARecord)
{
    assert(AGridViewInfo);
    if (!ARecord) return;
    // A record points to one view info, and the first one made for it takes that place. A further
    // one notes that the place was taken and leaves it alone, here and when it goes.
    RecordHadViewInfo = ARecord->HasViewInfo();
    if (!RecordHadViewInfo) ARecord->SetViewInfo(this);
}

TcxCustomGridRecordViewInfo::~TcxCustomGridRecordViewInfo()
{
    BeforeDestruction();
    // The record's pointer is cleared only by the view info that set it, and only while it still
    // points here; another view info's claim must survive.
    if (GridRecord && !RecordHadViewInfo && GridRecord->GetViewInfo() == this) GridRecord->SetViewInfo(nullptr);
}

// Lets go of the record but keeps the object for Reuse. With GridRecord nil, the destructor no
// longer touches a record that may be gone by then.
void TcxCustomGridRecordViewInfo::LeaveLayout()
{
    TcxCustomGridViewCellViewInfo::LeaveLayout();
    if (GridRecord && !RecordHadViewInfo && GridRecord->GetViewInfo() == this) GridRecord->SetViewInfo(nullptr);
    GridRecord = nullptr;
    RecordsViewInfo = nullptr;
}

void TcxCustomGridRecordViewInfo::Reuse(TcxCustomGridRecordsViewInfo* ARecordsViewInfo, TcxCustomGridRecord* ARecord)
{
    // LeaveLayout has to come first. The records view info must belong to the same grid view info,
    // because that one is fixed at construction.
    assert(!GridRecord && !RecordsViewInfo && CanBeReused());
    assert(ARecordsViewInfo && GridViewInfoOf(ARecordsViewInfo) == GridViewInfo);
    EnterLayout();
    RecordsViewInfo = ARecordsViewInfo;
    GridRecord = ARecord;
    // The button's place and the kept expanded and selected answers belong to the record shown
    // before.
    ExpandButtonBounds = TRect{};
    ExpandedValue = ExpandedKnown = false;
    SelectedValue = SelectedKnown = false;
    RecordHadViewInfo = ARecord && ARecord->HasViewInfo();
    if (ARecord && !RecordHadViewInfo) ARecord->SetViewInfo(this);
}

TcxCustomGridTableView* TcxCustomGridRecordViewInfo::GetTableView() const
{
    // Without a record, as after LeaveLayout, the view comes from the grid view info.
    return GridRecord ? GridRecord->GetGridView() : static_cast<TcxCustomGridTableView*>(GetGridView());
}

TcxCustomGridTableViewInfo* TcxCustomGridRecordViewInfo::GetTableViewInfo() const
{
    return RecordsViewInfo ? RecordsViewInfo->GridViewInfo : nullptr;
}

TcxCustomGridTableViewInfoCacheItem* TcxCustomGridRecordViewInfo::GetCacheItem() const
{
    auto* cache = dynamic_cast<TcxCustomGridTableViewInfoCache*>(GetTableView()->GetViewInfoCache());
    // A record without an index, such as the new-item row, has no place in the cache; callers have
    // to expect nil.
    if (!cache || !GridRecord || GridRecord->GetIndex() < 0) return nullptr;
    return static_cast<TcxCustomGridTableViewInfoCacheItem*>(cache->Items(GridRecord->GetIndex()));
}

bool TcxCustomGridRecordViewInfo::GetExpanded()
{
    // The record is asked once, and the answer is kept until Reuse clears it for another record.
    if (!ExpandedKnown) {
        ExpandedValue = GridRecord && GridRecord->GetExpanded();
        ExpandedKnown = true;
    }
    return ExpandedValue;
}

bool TcxCustomGridRecordViewInfo::GetFocused() { return GridRecord && GetTableView()->DrawRecordFocused(GridRecord); }

// Asked often while painting, so the answer is kept; Calculate drops it, and a new layout asks the
// view again.
bool TcxCustomGridRecordViewInfo::GetSelected()
{
    if (!SelectedKnown) {
        SelectedValue = CalculateSelected();
        SelectedKnown = true;
    }
    return SelectedValue;
}

int TcxCustomGridRecordViewInfo::GetIndex() const
{
    // -1 stands for a view info outside any records view info as well as for one Items does not
    // hold. The search runs through the list on each call.
    if (!RecordsViewInfo) return -1;
    for (int i = 0; i < RecordsViewInfo->Count(); ++i)
        if (RecordsViewInfo->Items[static_cast<size_t>(i)].get() == this) return i;
    return -1;
}

bool TcxCustomGridRecordViewInfo::CalculateSelected() { return GridRecord && GetTableView()->DrawRecordSelected(GridRecord); }

bool TcxCustomGridRecordViewInfo::GetHideFocusRectOnExit()
{
    return GetTableView()->GetTableOptionsSelection()->GetHideFocusRectOnExit();
}

bool TcxCustomGridRecordViewInfo::ShowRecordFocusRect()
{
    TcxCustomGridTableOptionsSelection* selection = GetTableView()->GetTableOptionsSelection();
    // Without cell selection the record as a whole carries the focus rectangle; with it, the
    // record does so only under inverted selection, when its cells show none.
    return !selection->GetCellSelect() || selection->GetInvertSelect();
}

bool TcxCustomGridRecordViewInfo::IsClickHitTest(TcxCustomGridHitTest* AHitTest)
{
    auto* recordHitTest = dynamic_cast<TcxGridRecordHitTest*>(AHitTest);
    return recordHitTest && recordHitTest->CanClick();
}

bool TcxCustomGridRecordViewInfo::ClickRecord(TcxCustomGridHitTest*, TMouseButton, TShiftState)
{
    TcxCustomGridTableView* view = GetTableView();
    // Focusing a record can run handlers that destroy the view. The link outlives it and tells so.
    TcxGridListenerLink* link = view->AddListenerLink();
    auto release = guard::on_exit([&] { delete link; });
    // Through the record, not its index: the new-item row has no index of
    // its own among the rows, and a click on it focuses it.
    view->GetTableController()->SetFocusedRecord(GridRecord);
    // Nothing but the link may be read here, as this object may have gone with the view. False
    // tells the caller to stop.
    return link->GridView != nullptr;
}

void TcxCustomGridRecordViewInfo::GetBoundsForItem(TcxCustomGridTableItem* AItem, TRect& R)
{
    if (AItem) GetItemBounds(AItem, R);
    else R = Bounds;
}

void TcxCustomGridRecordViewInfo::Calculate(int ALeftBound, int ATopBound)
{
    SelectedKnown = false;
    const int width = GetWidth();
    const int height = GetHeight();
    Calculate(ALeftBound, ATopBound, width, height);
    // The button is placed within the bounds just set, so this has to follow the layout above.
    if (GridRecord && GridRecord->GetExpandable()) CalculateExpandButtonBounds(ExpandButtonBounds);
}

void TcxCustomGridRecordViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight)
{
    TcxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
}

TBitmap* TcxCustomGridRecordViewInfo::GetBackgroundBitmap()
{
    return RecordsViewInfo ? RecordsViewInfo->BackgroundBitmap : nullptr;
}

TcxCanvas* TcxCustomGridRecordViewInfo::GetCanvas() { return RecordsViewInfo ? RecordsViewInfo->GetCanvas() : nullptr; }

int TcxCustomGridRecordViewInfo::GetHeight()
{
    TcxCustomGridTableViewInfoCacheItem* cacheItem = GetCacheItem();
    // The height is kept in the view's cache under the record's index and so outlives this object.
    // A record without a cache item is measured on each call.
    if (cacheItem && cacheItem->HasHeight) return cacheItem->GetHeight();
    const int height = CalculateHeight();
    if (cacheItem) cacheItem->SetHeight(height);
    return height;
}

TClass TcxCustomGridRecordViewInfo::GetHitTestClass() { return ClassOf<TcxGridRecordHitTest>(); }

bool TcxCustomGridRecordViewInfo::GetVisible()
{
    // Only a wholly shown record counts.
    return RecordsViewInfo && GetIndex() < RecordsViewInfo->VisibleCount;
}

void TcxCustomGridRecordViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest)
{
    TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
    if (auto* recordHitTest = dynamic_cast<TcxGridRecordHitTest*>(AHitTest)) recordHitTest->SetHitRecord(GridRecord);
}

void TcxCustomGridRecordViewInfo::DoOffset(int DX, int DY)
{
    TcxCustomGridViewCellViewInfo::DoOffset(DX, DY);
    // The button's bounds are in the same coordinates as the row's, so scrolling the row without
    // them would leave the button's hit area behind.
    ExpandButtonBounds = RectOffset(ExpandButtonBounds, DX, DY);
}

void TcxCustomGridRecordViewInfo::BeforeRecalculation()
{
    TcxCustomGridViewCellViewInfo::BeforeRecalculation();
    // The records view info learns of the new layout before any bounds change.
    if (RecordsViewInfo) RecordsViewInfo->Recalculated();
}

void TcxCustomGridRecordViewInfo::Recalculate()
{
    BeforeRecalculation();
    // The top left corner stays, while width and height are asked for again.
    Calculate(Bounds.left, Bounds.top);
}

TcxCustomGridHitTest* TcxCustomGridRecordViewInfo::GetHitTest(const TPoint& P)
{
    // The button's area lies within the record, so it is tried before the inherited test, which
    // would answer for the record as a whole.
    if (CanGenerateExpandButtonHitTest() && GridRecord && GridRecord->GetExpandable()) {
        TRect area;
        GetExpandButtonAreaBounds(area);
        if (PtInRect(&area, P)) {
            TcxCustomGridHitTest* hitTest = TcxCustomGridHitTest::Instance<TcxGridExpandButtonHitTest>(P);
            InitHitTest(hitTest);
            return hitTest;
        }
    }
    return TcxCustomGridViewCellViewInfo::GetHitTest(P);
}

bool TcxCustomGridRecordViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift)
{
    bool result = TcxCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
    if (!result && AButton == mbLeft && AHitTest->GetHitTestCode() == 108 && GridRecord) {
        GridRecord->SetExpanded(!GetExpanded());
        // Expanding uses the press up: the line below returns, and the record is not focused as
        // well.
        result = true;
    }
    if (result || AButton == mbMiddle || !IsClickHitTest(AHitTest)) return result;
    TcxGridSite* site = GetTableView()->GetSite();
    // The record takes the focus only if the grid's site has it. When another control kept the
    // focus, the focused record stays as it was.
    if (site && site->HasFocusWithin()) return ClickRecord(AHitTest, AButton, AShift);
    return result;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxCustomGridRecordViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxCustomGridRecordPainter>(ACanvas, this);
}

// ---- table cell --------------------------------------------------------------------------

TcxGridTableCellViewInfo::TcxGridTableCellViewInfo(TcxCustomGridRecordViewInfo* ARecordViewInfo)
    : TcxCustomGridViewCellViewInfo(ARecordViewInfo->GridViewInfo), RecordViewInfo(ARecordViewInfo)
{
}

void TcxGridTableCellViewInfo::EnterLayout()
{
    TcxCustomGridViewCellViewInfo::EnterLayout();
    // The record view info may have been given another record since, so the kept selection no
    // longer holds.
    SelectedValue = SelectedKnown = false;
}

// Read through the record view info each time, so a kept cell follows that one to its next record
// without being told.
TcxCustomGridRecord* TcxGridTableCellViewInfo::GetGridRecord() const { return RecordViewInfo->GridRecord; }

TcxCustomGridTableView* TcxGridTableCellViewInfo::GetTableView() const { return RecordViewInfo->GetTableView(); }

TcxCustomGridTableController* TcxGridTableCellViewInfo::GetTableController() const
{
    return GetTableView()->GetTableController();
}

TcxCustomGridTableViewInfo* TcxGridTableCellViewInfo::GetTableViewInfo() const { return RecordViewInfo->GetTableViewInfo(); }

bool TcxGridTableCellViewInfo::GetSelected()
{
    if (!SelectedKnown) {
        SelectedValue = CalculateSelected();
        SelectedKnown = true;
    }
    return SelectedValue;
}

bool TcxGridTableCellViewInfo::CalculateSelected()
{
    // A plain cell belongs to no item and passes nil; a data cell overrides this to pass its own.
    return GetTableView()->DrawDataCellSelected(GetGridRecord(), nullptr, this, true);
}

TcxCanvas* TcxGridTableCellViewInfo::GetCanvas() { return RecordViewInfo->GetCanvas(); }

TClass TcxGridTableCellViewInfo::GetHitTestClass() { return ClassOf<TcxGridRecordHitTest>(); }

// A cell the record calls transparent lets the row's background show through;
// CalculateEditViewInfo passes this on to the editor's view info.
bool TcxGridTableCellViewInfo::HasBackgroundBitmap() { return RecordViewInfo->GetCellTransparent(this); }

void TcxGridTableCellViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest)
{
    TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
    if (auto* recordHitTest = dynamic_cast<TcxGridRecordHitTest*>(AHitTest)) recordHitTest->SetHitRecord(GetGridRecord());
}

void TcxGridTableCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight)
{
    SelectedKnown = false;
    TcxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
}

bool TcxGridTableCellViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift)
{
    TPressGuard press(GridViewInfo, this);
    // The record goes first, as it may focus itself, and that can rebuild the cells. The cell's
    // own handling follows only if the press was taken and this cell survived it.
    bool result = RecordViewInfo->MouseDown(AHitTest, AButton, AShift);
    if (result && press.CellExists()) TcxCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
    return press.ViewExists() && result;
}

// ---- data cell ---------------------------------------------------------------------------

TcxGridTableDataCellViewInfo::TcxGridTableDataCellViewInfo(TcxCustomGridRecordViewInfo* ARecordViewInfo,
                                                           TcxCustomGridTableItem* AItem)
    : TcxGridTableCellViewInfo(ARecordViewInfo), Item(AItem)
{
    Item->AddCell(this);
    // The properties can differ from record to record. They have to be set before
    // CreateEditViewInfo, which takes the view info's class from them.
    Properties = Item->GetPropertiesForRecord(GetGridRecord());
    SetEditViewInfo(CreateEditViewInfo());
    // Taken once for the cell's whole life and released in the destructor; leaving and entering
    // the layout do not touch it.
    EditStyle = Item->GetEditStyle();
}

TcxGridTableDataCellViewInfo::~TcxGridTableDataCellViewInfo()
{
    BeforeDestruction();
    TcxCustomGridTableView* view = GetTableView();
    // While the view itself is being destroyed, the item's edit style is left alone.
    if (!view->IsBeingDestroyedNow()) Item->ReleaseEditStyle();
    Item->RemoveCell(this);
}

void TcxGridTableDataCellViewInfo::LeaveLayout()
{
    TcxGridTableCellViewInfo::LeaveLayout();
    // A cell out of the layout must not be found through its item; EnterLayout adds it again.
    Item->RemoveCell(this);
}

void TcxGridTableDataCellViewInfo::EnterLayout()
{
    // The record view info must have its new record before its cells enter the layout, and no edit
    // view data may be left over from the last use.
    assert(!EditViewData && GetGridRecord());
    TcxGridTableCellViewInfo::EnterLayout();
    Item->AddCell(this);
    Properties = Item->GetPropertiesForRecord(GetGridRecord());
    // A text editor's view info takes everything it draws anew from the
    // properties and the value each time it is laid out; those of other
    // editors keep states of their own (a check box's glyph) and are made anew.
    const TClass kept = ClassOf<TcxCustomTextEditViewInfo>();
    // The classes are compared exactly, on the old view info and on the new record's properties
    // alike; even a class derived from the text editor's gets a fresh view info.
    if (EditViewInfo->ClassType() != kept || Properties->GetViewInfoClass() != kept) SetEditViewInfo(CreateEditViewInfo());
    // Noted by a press on the record shown before, so it must not start an edit on this one.
    WasFocused = false;
}

void TcxGridTableDataCellViewInfo::SetEditViewInfo(TcxCustomEditViewInfo* AEditViewInfo)
{
    // FTextViewInfo points into what EditViewInfo owns and is nil for an editor without text.
    // Replacing EditViewInfo anywhere else would leave it pointing at a deleted object.
    EditViewInfo.reset(AEditViewInfo);
    // Asked for every cell laid out and painted: known once per view info.
    FTextViewInfo = dynamic_cast<TcxCustomTextEditViewInfo*>(AEditViewInfo);
}

TcxCustomEditProperties* TcxGridTableDataCellViewInfo::GetProperties()
{
    // The item prepares the properties on every access through here; reading the Properties field
    // directly skips that.
    Item->InitProperties(Properties);
    return Properties;
}

TcxCustomEditViewInfo* TcxGridTableDataCellViewInfo::CreateEditViewInfo()
{
    // The caller owns the result: SetEditViewInfo keeps it for the cell, UpdateHotTrackState holds
    // one for a single comparison.
    return CreateAs<TcxCustomEditViewInfo>(GetProperties()->GetViewInfoClass());
}

void TcxGridTableDataCellViewInfo::InitEditViewData()
{
    bool isNew = false;
    // isNew tells whether the item made the data for this cell or lent its own; it decides whether
    // ReleaseEditViewData frees it.
    EditViewData = Item->GetEditViewData(GetProperties(), isNew);
    EditViewDataIsLocal = isNew;
}

void TcxGridTableDataCellViewInfo::ReleaseEditViewData()
{
    // Borrowed data is merely let go. Callers pair this with InitEditViewData through a guard, so
    // an exception cannot leave the pointer set.
    if (EditViewDataIsLocal) Item->FreeEditViewData(EditViewData);
    EditViewData = nullptr;
    EditViewDataIsLocal = false;
}

// The item is shared by the records, so its editing state alone does not tell which record's cell
// holds the editor.
bool TcxGridTableDataCellViewInfo::IsEditing() { return Item->IsEditing() && IsFocusedCell(); }

bool TcxGridTableDataCellViewInfo::HasEditButtons() { return Item->ShowButtons(RecordViewInfo->GetFocused()); }

bool TcxGridTableDataCellViewInfo::CanShowEditOnPress()
{
    return CanShowEdit() && (GetHotTrack() || GetTableView()->GetTableOptionsBehavior()->GetAlwaysShowEditor());
}

bool TcxGridTableDataCellViewInfo::GetAutoHeight() { return RecordViewInfo->GetAutoHeight(); }

bool TcxGridTableDataCellViewInfo::CalculateSelected()
{
    return GetTableView()->DrawDataCellSelected(GetGridRecord(), Item, this, true);
}

void TcxGridTableDataCellViewInfo::GetDisplayValue(Variant& AValue)
{
    TcxCustomGridRecord* record = GetGridRecord();
    // Measuring and painting both take the value from here, so the height fits what is drawn.
    if (GetProperties()->CanUseDataDisplayText(0)) AValue = Variant(record->GetDisplayText(Item->GetIndex()));
    else AValue = record->GetValue(Item->GetIndex());
}

void TcxGridTableDataCellViewInfo::GetEditBounds(TRect& R)
{
    GetEditViewInfoBounds(R);
    // The editor sits one pixel inside the cell: 0 to 100 becomes 1 to 99. For an item that may be
    // partly visible, an editing area ending at 80 then cuts the right edge to 80; the left and
    // top edges are not cut.
    R = RectInflate(R, -1, -1);
    if (Item->CanBePartlyVisible())
        if (TcxCustomGridTableViewInfo* viewInfo = GetTableViewInfo()) {
            TRect area;
            viewInfo->GetEditingAreaBounds(area);
            R.right = std::min(R.right, area.right);
            R.bottom = std::min(R.bottom, area.bottom);
        }
}

bool TcxGridTableDataCellViewInfo::IsFocusedCell()
{
    // The last test tells this cell from another view info made for the same item and record.
    return Item->Focused() && RecordViewInfo->GetFocused() && Item->GetFocusedCellViewInfo() == this;
}

int TcxGridTableDataCellViewInfo::GetMaxLineCount()
{
    return GetTableView()->GetTableOptionsView()->GetCellTextMaxLineCount();
}

void TcxGridTableDataCellViewInfo::GetValue(Variant& AValue) { AValue = GetGridRecord()->GetValue(Item->GetIndex()); }

bool TcxGridTableDataCellViewInfo::ShowFocusRect()
{
    // Under inverted selection the record draws the rectangle instead, and while editing the open
    // editor shows where the focus is.
    return !GetTableView()->GetTableOptionsSelection()->GetInvertSelect() && !IsEditing();
}

bool TcxGridTableDataCellViewInfo::IsIncSearchingCell()
{
    TcxCustomGridTableViewInfo* viewInfo = GetTableViewInfo();
    return viewInfo && viewInfo->GetRecordsViewInfo() && viewInfo->GetRecordsViewInfo()->GetSearchCell() == this;
}

void TcxGridTableDataCellViewInfo::InitTextSelection()
{
    TcxCustomTextEditViewInfo* textViewInfo = FTextViewInfo;
    if (!textViewInfo) return;
    if (IsIncSearchingCell()) {
        TcxCustomGridTableView* view = GetTableView();
        TcxViewParams params;
        view->GetStyles()->GetViewParams(TcxCustomGridTableViewStyles::vsIncSearch, nullptr, nullptr, params);
        textViewInfo->SelStart = 0;
        // The match is marked from the start of the text. Its length is counted in code points,
        // not bytes: "né" is three bytes in UTF-8 but gives 2.
        textViewInfo->SelLength = static_cast<int>(ToCodePoints(view->GetDataController()->GetSearch()->GetSearchText()).size());
        textViewInfo->SelBkColor = params.Color;
        textViewInfo->SelTextColor = params.TextColor;
    } else {
        // A view info kept from an earlier layout may still hold a search's selection, so the
        // length is cleared for every other text cell.
        textViewInfo->SelLength = 0;
    }
}

void TcxGridTableDataCellViewInfo::InitEditStyle()
{
    Item->InitStyle(EditStyle, Params, RecordViewInfo->GetFocused());
}

void TcxGridTableDataCellViewInfo::Refresh(bool ARecalculate)
{
    // A cell on its way out is neither laid out nor repainted.
    if (IsDestroying()) return;
    if (ARecalculate) Recalculate();
    Invalidate();
}

// Serves the cell's own view info and the temporary one of UpdateHotTrackState. The two must be
// set up alike, or their comparison would find differences the mouse did not cause.
void TcxGridTableDataCellViewInfo::CalculateEditViewInfo(TcxCustomEditViewInfo* AEditViewInfo, const TPoint& AMousePos)
{
    InitEditStyle();
    InitEditViewData();
    auto release = guard::on_exit([this] { ReleaseEditViewData(); });
    // The data may be borrowed from the item and still carry options from an earlier use, such as
    // the measuring bit CalculateHeight sets.
    EditViewData->PaintOptions = 0;
    TRect offset;
    GetEditViewDataContentOffset(offset);
    EditViewData->ContentParams.ContentMargins = offset;
    if (GetAutoHeight() || MultiLine) {
        EditViewData->PaintOptions |= cxEditPaintMultiLine;
        // The line limit is set along with the multi-line option and left alone for single-line
        // cells.
        EditViewData->MaxRowCount = GetMaxLineCount();
    }
    if (GetShowEndEllipsis()) EditViewData->PaintOptions |= cxEditPaintEndEllipsis;
    AEditViewInfo->Transparent = HasBackgroundBitmap();
    // InitTextSelection writes to the cell's own view info whatever the argument is, so it is
    // skipped for a temporary one.
    if (AEditViewInfo == EditViewInfo.get()) InitTextSelection();
    Variant value;
    GetDisplayValue(value);
    TcxCanvas* canvas = GetCanvas();
    // The value has to be in the view info before Calculate, which lays it out within the bounds.
    EditViewData->EditValueToDrawValue(canvas, value, AEditViewInfo);
    TRect bounds;
    GetEditViewInfoBounds(bounds);
    EditViewData->Calculate(canvas, bounds, AMousePos, cmbLeft, TShiftState{}, AEditViewInfo, true);
}

int TcxGridTableDataCellViewInfo::CalculateHeight()
{
    // Both ways of measuring depend on the cell's font, which is settled here.
    CalculateParams();
    int height = 0;
    if (Item->CanAutoHeight()) {
        InitEditViewData();
        auto release = guard::on_exit([this] { ReleaseEditViewData(); });
        EditViewData->ContentParams.ContentMargins = TRect{};
        EditViewData->PaintOptions |= cxEditPaintMeasuring;
        TcxEditSizeProperties sizeProperties;
        sizeProperties.MaxLineCount = GetMaxLineCount();
        TRect textBounds;
        GetTextBounds(textBounds);
        // A text area 96 wide is measured at 98, and a result 15 high makes the cell 17; a height
        // of 0 stays 0 and gets no margin.
        sizeProperties.Width = textBounds.Width() + 2;
        Variant value;
        GetDisplayValue(value);
        TSize size{0, 0};
        EditViewData->GetEditSize(GetCanvas(), value, sizeProperties, nullptr, size);
        height = size.cy == 0 ? 0 : size.cy + 2;
    } else {
        height = Item->CalculateDefaultCellHeight(GetCanvas(), Params.Font);
    }
    // The view sees the height last, whichever way it was measured, and what height holds
    // afterwards is returned.
    GetTableView()->DoGetCellHeight(GetGridRecord(), Item, this, height);
    return height;
}

bool TcxGridTableDataCellViewInfo::GetHotTrack()
{
    // Visible buttons always follow the mouse. Without them the editor must support it, and the
    // cell must be focused or the view must open editors at once.
    if (HasEditButtons()) return true;
    if (!(GetProperties()->GetSupportedOperations() & cxEditSupportsAlwaysHotTrack)) return false;
    return GetTableView()->GetTableOptionsBehavior()->GetImmediateEditor() || IsFocusedCell();
}

void TcxGridTableDataCellViewInfo::UpdateHotTrackState(const TPoint& P)
{
    if (!GetTableView()->IsVisible()) return;
    // Lays out a second view info as it would look with the mouse at P. The cell is recalculated
    // only when the comparison finds a visible change, so most moves within it cost no repaint.
    std::unique_ptr<TcxCustomEditViewInfo> temporary(CreateEditViewInfo());
    CalculateEditViewInfo(temporary.get(), P);
    TcxGridSite* site = GetTableView()->GetSite();
    if (site && EditViewInfo->InvalidateChanges(site, TRect{}, temporary.get())) RefreshKeepingEditor();
}

void TcxGridTableDataCellViewInfo::RefreshKeepingEditor()
{
    TcxGridEditingController* editing = GetTableController()->GetEditingController();
    const bool wasNeeded = editing->IsEditUpdateNeeded();
    Refresh(true);
    // Refresh can ask for an editor update of its own. That request is dropped, while one already
    // pending before the call is kept.
    if (!wasNeeded) editing->ClearEditUpdateNeeded();
}

void TcxGridTableDataCellViewInfo::MouseLeave()
{
    TcxGridTableCellViewInfo::MouseLeave();
    // Right and bottom lie just outside the cell, so this point stands for a mouse that is no
    // longer over it.
    if (GetHotTrack()) UpdateHotTrackState(TPoint{Bounds.right, Bounds.bottom});
}

namespace {

// AIsText: the view info draws a text (its font and text colour count).
void CopyEditorColours(TcxCustomEditViewInfo* AFrom, bool AIsText, TColor& AColor, TFont*& AFont, TColor& ATextColor)
{
    // For an editor without text the font and text colour keep what the caller put there, so
    // callers set them beforehand.
    AColor = AFrom->FillColor;
    if (AIsText) {
        AFont = AFrom->Font;
        ATextColor = AFrom->TextColor;
    }
}

void SetEditorColours(TcxCustomEditViewInfo* ATo, bool AIsText, TColor AColor, TFont* AFont, TColor ATextColor)
{
    ATo->SetFillColor(AColor);
    if (AIsText) {
        ATo->Font = AFont;
        ATo->TextColor = ATextColor;
    }
}

}  // namespace

void TcxGridTableDataCellViewInfo::AfterCustomDraw(TcxCanvas* ACanvas)
{
    // Takes back what a handler left on the canvas, so that default drawing after it uses those
    // colours. A view info without a font of its own stays without one.
    SetEditorColours(EditViewInfo.get(), FTextViewInfo != nullptr, ACanvas->GetBrush()->GetColor(),
                     EditViewInfo->Font ? ACanvas->GetFont() : nullptr, ACanvas->GetFont()->GetColor());
}

void TcxGridTableDataCellViewInfo::BeforeCustomDraw(TcxCanvas* ACanvas)
{
    // Puts the editor's colours on the canvas, where a handler can change them before
    // AfterCustomDraw reads them back. An editor without text sets the brush alone.
    TColor color = clDefault, textColor = clDefault;
    TFont* font = nullptr;
    CopyEditorColours(EditViewInfo.get(), FTextViewInfo != nullptr, color, font, textColor);
    ACanvas->SetBrushColor(color);
    if (FTextViewInfo) {
        if (font) ACanvas->GetFont()->Assign(font);
        ACanvas->GetFont()->SetColor(textColor);
    }
}

bool TcxGridTableDataCellViewInfo::DoCustomDraw(TcxCanvas* ACanvas)
{
    bool done = TcxGridTableCellViewInfo::DoCustomDraw(ACanvas);
    // The inherited drawing, the item and the view are asked in that order, and the first one that
    // reports the cell drawn ends the round.
    if (!done) Item->DoCustomDrawCell(ACanvas, this, done);
    if (!done) done = GetTableView()->DoCustomDrawCell(ACanvas, this);
    return done;
}

void TcxGridTableDataCellViewInfo::DoCalculateParams()
{
    TcxGridTableCellViewInfo::DoCalculateParams();
    // The edit style is built from Params, which the inherited call has just worked out.
    InitEditStyle();
}

TClass TcxGridTableDataCellViewInfo::GetHitTestClass() { return ClassOf<TcxGridRecordCellHitTest>(); }

bool TcxGridTableDataCellViewInfo::GetMultiLine() { return Item->GetCellMultiLine(); }

std::unique_ptr<TcxCustomGridCellPainter> TcxGridTableDataCellViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridTableDataCellPainter>(ACanvas, this);
}

bool TcxGridTableDataCellViewInfo::GetShowEndEllipsis()
{
    return GetTableView()->GetTableOptionsView()->GetCellEndEllipsis();
}

void TcxGridTableDataCellViewInfo::GetText(String& AText)
{
    // During the inherited layout the edit view info still holds the previous value, so the
    // request to fill Text is passed over; Calculate fills it once the editor is laid out.
    if (FTextComesAfterParams && &AText == &Text) return;
    AText = FTextViewInfo ? FTextViewInfo->Text : String();
}

void TcxGridTableDataCellViewInfo::GetViewParams(TcxViewParams& AParams)
{
    // The view's styles can take the cell into account; without them the item's own content style
    // decides.
    if (TcxCustomGridTableViewStyles* styles = GetTableView()->GetTableStyles())
        styles->GetDataCellParams(GetGridRecord(), Item, this, true, AParams);
    else
        Item->GetStyles()->GetContentParams(GetGridRecord(), AParams);
}

bool TcxGridTableDataCellViewInfo::HasCustomDraw()
{
    return static_cast<bool>(Item->OnCustomDrawCell) || static_cast<bool>(GetTableView()->OnCustomDrawCell);
}

void TcxGridTableDataCellViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest)
{
    TcxGridTableCellViewInfo::InitHitTest(AHitTest);
    if (auto* cellHitTest = dynamic_cast<TcxGridRecordCellHitTest*>(AHitTest)) cellHitTest->Item = Item;
}

void TcxGridTableDataCellViewInfo::DoOffset(int DX, int DY)
{
    TcxGridTableCellViewInfo::DoOffset(DX, DY);
    // The edit view info keeps its own coordinates, and without this its content would be drawn at
    // the old place.
    EditViewInfo->ShiftBy(DX, DY);
}

void TcxGridTableDataCellViewInfo::RestoreParams(const TcxViewParams& AParams)
{
    // Undoes AfterCustomDraw, which may have pointed the view info's font at the canvas's. The
    // parameters have to come from SaveParams, taken before the drawing.
    SetEditorColours(EditViewInfo.get(), FTextViewInfo != nullptr, AParams.Color, AParams.Font, AParams.TextColor);
}

void TcxGridTableDataCellViewInfo::SaveParams(TcxViewParams& AParams)
{
    CopyEditorColours(EditViewInfo.get(), FTextViewInfo != nullptr, AParams.Color, AParams.Font, AParams.TextColor);
}

void TcxGridTableDataCellViewInfo::StateChanged()
{
    TcxGridTableCellViewInfo::StateChanged();
    // Back in the normal state, the cell is laid out again so that no hot look stays behind.
    if (State == gcsNormal) RefreshKeepingEditor();
}

void TcxGridTableDataCellViewInfo::BeforeRecalculation()
{
    // Calculate lays the editor out for the stored mouse position, so that is brought up to date
    // first.
    GridViewInfo->UpdateMousePos();
    TcxGridTableCellViewInfo::BeforeRecalculation();
}

void TcxGridTableDataCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight)
{
    SelectedKnown = false;
    // Set for the inherited call only, and cleared by the guard even if that throws; GetText says
    // why.
    FTextComesAfterParams = true;
    {
        auto textAfter = guard::on_exit([this] { FTextComesAfterParams = false; });
        TcxGridTableCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
    }
    // Follows the inherited layout because it needs the bounds, the style and the parameters set
    // there.
    CalculateEditViewInfo(EditViewInfo.get(), GridViewInfo->GetMousePos());
    GetText(Text);
    // An open editor has to follow its cell. View infos made for internal use must not move it.
    if (!GridViewInfo->GetIsInternalUse() && IsEditing()) GetTableController()->GetEditingController()->PlaceEdit();
}

bool TcxGridTableDataCellViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift)
{
    // Both answers are taken before the press moves the focus. MouseUp needs to know whether the
    // cell was focused beforehand.
    WasFocused = IsFocusedCell();
    const bool showAtOnce = CanShowEditOnPress();
    TcxCustomGridTableController* controller = GetTableController();
    TcxCustomGridTableView* view = GetTableView();
    TPressGuard press(GridViewInfo, this);
    controller->SuspendEditorCheck(true);
    view->SetFocusingRecordByMouse(true);
    // Declared after the press guard and so run before it, while the link can still tell whether
    // the view exists. It covers every return below.
    auto restore = guard::on_exit([&] {
        if (!press.ViewExists()) return;
        view->SetFocusingRecordByMouse(false);
        controller->SuspendEditorCheck(false);
    });
    if (AShift.Contains(ssDouble)) {
        const bool handled = view->DoCellDblClick(this, AButton, AShift);
        // A double click the view handled ends here; otherwise it goes on as a normal press if the
        // cell is still there.
        if (handled || !press.CellExists()) return press.ViewExists() && handled;
    }
    // Kept in a local, since this object may be deleted during the call below while the item lives
    // on.
    TcxCustomGridTableItem* item = Item;
    bool result = TcxGridTableCellViewInfo::MouseDown(AHitTest, AButton, AShift);
    if (!press.CellExists()) {
        // Focusing the record closed an editor whose row was posted, and the
        // view's cells were made anew, this one with them: the item pressed
        // takes the focus all the same, and the cell now under the mouse
        // opens its editor on the release, so that what is typed next goes
        // into the record clicked.
        if (!press.ViewExists()) return false;
        if (result && !controller->GetEditingController()->GetErrorOnEditExit() && controller->GetFocusedRecord() &&
            controller->GetFocusedRecord()->GetHasCells()) {
            item->SetFocused(true);
            view->PostponedEditor = true;
        }
        return result;
    }
    TcxGridEditingController* editing = controller->GetEditingController();
    if (!result || editing->GetErrorOnEditExit()) return result;
    Item->SetFocused(true);
    // Focusing the item can run handlers too, so the cell is checked again before its members are
    // used.
    if (!press.CellExists()) return press.ViewExists() && result;
    // A middle press, or one with Shift or Ctrl, does not open the editor at once, and neither
    // does a cell that does not open on a press; the request is left for the release.
    if (AButton == mbMiddle || AShift.Contains(ssShift) || AShift.Contains(ssCtrl) || !showAtOnce)
        view->PostponedEditor = true;
    else
        editing->ShowEditByMouse(Item, AShift, AHitTest->Pos.x, AHitTest->Pos.y);
    // Remembered so that MouseUp on the same cell counts as a click, unless an editor opened on
    // this item.
    if (press.CellExists() && editing->GetEditedItem() != Item) view->PressedCell = this;
    return press.ViewExists() && result;
}

bool TcxGridTableDataCellViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift)
{
    const bool result = TcxGridTableCellViewInfo::MouseMove(AHitTest, AShift);
    if (GetHotTrack()) UpdateHotTrackState(AHitTest->Pos);
    return result;
}

bool TcxGridTableDataCellViewInfo::MouseUp(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift)
{
    TcxCustomGridTableView* view = GetTableView();
    TcxGridListenerLink* link = view->AddListenerLink();
    auto release = guard::on_exit([&] { delete link; });
    bool result = TcxGridTableCellViewInfo::MouseUp(AHitTest, AButton, AShift);
    if (view->PressedCell == this) {
        // Cleared before the click handler runs, so that neither the handler nor a second release
        // counts the same press again.
        view->PressedCell = nullptr;
        if (view->DoCellClick(this, AButton, AShift)) return true;
        // The handler may have destroyed the view, so this is checked before any member is read.
        if (!link->GridView) return false;
        result = false;
    }
    // With Shift or Ctrl held, or another button, a release opens no editor.
    if (AButton != mbLeft || AShift.Contains(ssShift) || AShift.Contains(ssCtrl)) return result;
    if (!IsFocusedCell() || !CanShowEdit()) return result;
    if (!IsEditing()) {
        TcxGridEditingController* editing = GetTableController()->GetEditingController();
        if (view->GetTableOptionsBehavior()->GetImmediateEditor()) {
            // Only a release whose press put the editor off opens it here.
            if (view->PostponedEditor) {
                view->SetFocusingRecordByMouse(true);
                auto clear = guard::on_exit([&] {
                    if (link->GridView) view->SetFocusingRecordByMouse(false);
                });
                editing->ShowEditByMouse(Item, AShift, AHitTest->Pos.x, AHitTest->Pos.y);
            }
        } else if (WasFocused && !GetController()->IsDblClickPress()) {
            // A first click focuses the cell and a later one edits it. The wait leaves room for a
            // double click, and the press of a double click starts no timer.
            editing->StartEditShowingTimer(Item);
        }
    }
    return true;
}

bool TcxGridTableDataCellViewInfo::HasHint() { return GetTableView()->GetTableOptionsBehavior()->GetCellHints(); }

void TcxGridTableDataCellViewInfo::GetVisibleAreaBounds(TRect& R)
{
    TcxCustomGridTableViewInfo* viewInfo = GetTableViewInfo();
    // Without a records view info no part of the cell counts as visible.
    if (viewInfo && viewInfo->GetRecordsViewInfo()) viewInfo->GetRecordsViewInfo()->GetItemAreaBounds(Item, R);
    else R = TRect{};
}

bool TcxGridTableDataCellViewInfo::NeedsHint(const TPoint& AMousePos, String& AText, TRect& ATextRect, bool& AIsMultiLine)
{
    if (UseInheritedHint()) return TcxGridTableCellViewInfo::NeedsHint(AMousePos, AText, ATextRect, AIsMultiLine);
    AText.clear();
    TRect visible;
    GetVisibleAreaBounds(visible);
    // The visible part is passed along with the mouse position, so the editor can judge by what
    // shows of its text, not by the cell's full bounds.
    return EditViewInfo->NeedShowHintEx(GetCanvas(), AMousePos, visible, AText, AIsMultiLine, ATextRect);
}
