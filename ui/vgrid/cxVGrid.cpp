// The vertical grid control: its options with their defaults and clamps,
// adding rows, the walk over shown rows, and what it does on the editing
// control's events.

#include <cassert>

#include "platform/rtl/ScopeGuard.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "ui/foundation/cxComponentNames.h"
#include "ui/foundation/cxGraphics.h"
#include "platform/win/Input.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridController.h"
#include "ui/vgrid/cxVGridCustomizing.h"
#include "ui/vgrid/cxVGridScroller.h"
#include "ui/vgrid/cxVGridStyleSheet.h"
#include "ui/vgrid/cxVGridViewInfo.h"

// ---- options ----------------------------------------------------------------------------------

TcxvgOptionsBehavior::TcxvgOptionsBehavior(TPersistent* AOwner) : TcxControlOptionsBehavior(AOwner)
{
    // Cell hints start switched on for this grid, whatever the base class chose.
    SetCellHints(true);
}

bool TcxvgOptionsBehavior::GetDerivedAlwaysShowEditor() const
{
    // An explicit choice wins. Until one is made the answer follows the paint style, so it is true
    // for psDelphi and false for the others, or when the options have no vertical grid.
    if (FAlwaysShowEditorAssigned) return GetAlwaysShowEditor();
    auto* Grid = dynamic_cast<TcxCustomVerticalGrid*>(GetControl());
    return Grid && Grid->GetOptionsView()->GetPaintStyle() == psDelphi;
}

void TcxvgOptionsBehavior::SetDerivedAlwaysShowEditor(bool Value)
{
    // From here on the stored value is used even if it equals the one the paint style would give;
    // a later change of style no longer affects it.
    FAlwaysShowEditorAssigned = true;
    SetAlwaysShowEditor(Value);
}

void TcxvgOptionsBehavior::Assign(TPersistent* Source)
{
    TcxControlOptionsBehavior::Assign(Source);
    // The base copies what it knows from any source; the sizing and tracking switches exist only
    // in this class, so they are copied only from the same kind of options.
    if (auto* S = dynamic_cast<TcxvgOptionsBehavior*>(Source)) {
        BandSizing = S->BandSizing;
        HeaderSizing = S->HeaderSizing;
        RowSizing = S->RowSizing;
        RowTracking = S->RowTracking;
    }
}

TcxCustomVerticalGrid* TcxvgOptionsView::GetGrid() const
{
    return dynamic_cast<TcxCustomVerticalGrid*>(GetControl());
}

void TcxvgOptionsView::Changed()
{
    TcxControlOptionsView::Changed();
}

void TcxvgOptionsView::SetAutoScaleBands(bool Value)
{
    if (FAutoScaleBands == Value) return;
    TcxCustomVerticalGrid* Grid = GetGrid();
    // Turning scaling on puts the view back to record 0 before the change is announced, so the
    // layout that follows does not start from an old scroll position. While the control is still
    // being built there may be no controller, and then there is nothing to reset.
    if (Value && Grid && Grid->GetVgController())
        if (TcxvgCustomScrollStrategy* S = Grid->GetVgController()->GetScroller()->GetStrategy()) S->LeftVisibleRecord = 0;
    Change(FAutoScaleBands, Value);
}

void TcxvgOptionsView::SetPaintStyle(TcxvgPaintStyle Value)
{
    if (FPaintStyle == Value) return;
    // The new style must be stored before the view info is rebuilt, because GetPainterClass and
    // GetCalcHelperClass read it to choose their classes.
    FPaintStyle = Value;
    TcxCustomVerticalGrid* Grid = GetGrid();
    // Without a view info there is nothing to rebuild yet; the stored style is picked up when the
    // helper objects are first created.
    if (Grid && Grid->GetVgViewInfo()) {
        Grid->RecreateViewInfo();
        Grid->GetVgController()->LayoutStyleChanged();
    }
    ReapplyRowHeaderWidth();
    Changed();
}

TColor TcxvgOptionsView::GetGridLineColor() const
{
    // The default colour is worked out on each call and not stored, so until a colour is set it
    // changes together with the paint style.
    if (FGridLineColorAssigned) return FGridLineColor;
    return FPaintStyle == psDelphi ? clBtnShadow : clBtnFace;
}

void TcxvgOptionsView::SetGridLineColor(TColor Value)
{
    FGridLineColorAssigned = true;
    Change(FGridLineColor, Value);
}

void TcxvgOptionsView::SetRowHeaderMinWidth(int Value)
{
    // Negative minimums become 0. The header width is then applied again, since the width in force
    // may now be below the new minimum.
    Change(FRowHeaderMinWidth, std::max(0, Value));
    ReapplyRowHeaderWidth();
}

void TcxvgOptionsView::SetRowHeaderWidth(int Value)
{
    TcxCustomVerticalGrid* Grid = GetGrid();
    // The limits that depend on the laid-out rows can be applied only once a view info exists;
    // before that only the fixed minimum below counts.
    if (TcxvgCustomViewInfo* ViewInfo = Grid ? Grid->GetVgViewInfo() : nullptr) {
        // Never narrower than the deepest indent needs; the single-record
        // layout also leaves the value column at least its minimum width.
        Value = std::max(Value, ViewInfo->GetMinHeaderWidth());
        // Skipped while the form is loading, when the grid may not have its final size and a
        // stored width could be cut down for good.
        if (!Grid->GetComponentState().Contains(csLoading)) ViewInfo->LimitRowHeaderWidth(Value, FValueMinWidth);
    }
    // The configured minimum is applied last and so overrides the limits above: if they leave 80
    // and the minimum is 100, 100 is stored.
    Change(FRowHeaderWidth, std::max(Value, FRowHeaderMinWidth));
}

void TcxvgOptionsView::SetValueMinWidth(int Value)
{
    // The minimum itself is never less than 20, so a request for 5 stores 20. The current value
    // width then goes through its setter again to meet the new minimum.
    Change(FValueMinWidth, std::max(20, Value));
    SetValueWidth(FValueWidth);
}

void TcxvgOptionsView::RestoreDefaults()
{
    FGridLineColorAssigned = false;
    FRowHeight = -1;
    FBandsInterval = 2;
    Changed();
}

void TcxvgOptionsView::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TcxvgOptionsView*>(Source);
    if (!S) {
        TcxControlOptionsView::Assign(Source);
        return;
    }
    TcxCustomVerticalGrid* Grid = GetGrid();
    // One update lock spans the whole copy, and the guard releases it on every way out, including
    // an exception in a setter.
    if (Grid) Grid->BeginUpdate();
    auto End = guard::on_exit([Grid] {
        if (Grid) Grid->EndUpdate();
    });
    TcxControlOptionsView::Assign(Source);
    // The style goes first because its setter may rebuild the view info and re-apply the header
    // width, working with this object's old widths. The plain field copies below then overwrite
    // whatever that produced.
    SetPaintStyle(S->FPaintStyle);
    FGridLineColor = S->FGridLineColor;
    FGridLineColorAssigned = S->FGridLineColorAssigned;
    // The widths are copied straight into the fields because the source has already limited them.
    // Going through the setters would compare new values with minimums not yet copied, and fit the
    // header width to this grid's own layout.
    FRowHeaderMinWidth = S->FRowHeaderMinWidth;
    FRowHeight = S->FRowHeight;
    FValueMinWidth = S->FValueMinWidth;
    FValueWidth = S->FValueWidth;
    FRowHeaderWidth = S->FRowHeaderWidth;
    SetBandsInterval(S->FBandsInterval);
    SetCategoryExplorerStyle(S->FCategoryExplorerStyle);
    SetShowButtons(S->FShowButtons);
    SetShowEmptyRowImage(S->FShowEmptyRowImage);
    SetShowHeaders(S->FShowHeaders);
    SetGridLines(S->FGridLines);
    SetAutoScaleBands(S->FAutoScaleBands);
}

// ---- the grid ----------------------------------------------------------------------------------

TcxCustomVerticalGrid::TcxCustomVerticalGrid(TComponent* AOwner) : TcxExtEditingControl(AOwner)
{
    PublishVerticalGridProperties();
    FCategoryFont = std::make_unique<TFont>();
    FCategoryFont->Assign(GetFont());
    // Category rows use the grid's font with bold added. HandleFontChange repeats these steps, so
    // a change to how the font is derived belongs in both places.
    FCategoryFont->SetStyle(FCategoryFont->GetStyle() + fsBold);
    FImagesChangeLink = std::make_unique<TChangeLink>();
    FImagesChangeLink->OnChange = [this](TObject* Sender) {
        // Before the window handle exists there is no layout worth refreshing, and a sender other
        // than the current image list is ignored.
        if (HandleAllocated() && Sender == FImages) LayoutChanged();
    };
    SetBounds(GetLeft(), GetTop(), 200, 150);
}

TcxCustomVerticalGrid::~TcxCustomVerticalGrid() = default;

void TcxCustomVerticalGrid::SetImages(TCustomImageList* Value)
{
    if (FImages == Value) return;
    if (FImages) {
        // The old list must forget this grid before the pointer is replaced; otherwise it would go
        // on reporting its changes and its destruction here.
        FImages->UnRegisterChanges(FImagesChangeLink.get());
        FImages->RemoveFreeNotification(this);
    }
    FImages = Value;
    if (FImages) {
        FImages->RegisterChanges(FImagesChangeLink.get());
        // Asks to be told when the list is destroyed; Notification then clears the pointer. The
        // grid does not own the list.
        FImages->FreeNotification(this);
    }
    LayoutChanged();
}

void TcxCustomVerticalGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    TcxExtEditingControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) {
        // The pointer is cleared before the layout runs, so that nothing in it reads an image list
        // that is being destroyed.
        FImages = nullptr;
        LayoutChanged();
    }
}

TcxvgPainter* TcxCustomVerticalGrid::GetVgPainter() const
{
    // The cast is unchecked: it relies on GetPainterClass naming TcxvgPainter or a class derived
    // from it. An override that returns another painter breaks every caller here.
    return static_cast<TcxvgPainter*>(GetPainterObject());
}

TClass TcxCustomVerticalGrid::GetPainterClass() const
{
    // The options may be missing when the class is asked for early, and the choice then falls to
    // the plain painter. GetCalcHelperClass makes the same test, so painter and calculator stay a
    // matching pair.
    TcxvgOptionsView* O = const_cast<TcxCustomVerticalGrid*>(this)->GetOptionsView();
    return O && O->GetPaintStyle() == psDelphi ? ClassOf<TcxStyle3DPainter>() : ClassOf<TcxvgPainter>();
}

TClass TcxCustomVerticalGrid::GetCalcHelperClass() const
{
    TcxvgOptionsView* O = const_cast<TcxCustomVerticalGrid*>(this)->GetOptionsView();
    return O && O->GetPaintStyle() == psDelphi ? ClassOf<TcxvgStyle3DCalcHelper>()
                                               : ClassOf<TcxvgDotNetStyleCalcHelper>();
}

TClass TcxCustomVerticalGrid::GetHitTestControllerClass() const
{
    return ClassOf<TcxvgHitTest>();
}

TClass TcxCustomVerticalGrid::GetDragImageHelperClass() const
{
    return ClassOf<TcxvgDragImageHelper>();
}

TcxDragImageHelper* TcxCustomVerticalGrid::CreateDragImageHelper(const TPoint& DragPos)
{
    return new TcxvgDragImageHelper(this, DragPos);
}

bool TcxCustomVerticalGrid::ShowsDragImage()
{
    return GetVgController() && GetVgController()->DragRow;
}

void TcxCustomVerticalGrid::GetDragImageBounds(TRect& R)
{
    // The rectangle is emptied first, so a caller gets an empty one when no row is being dragged
    // or the row has no view info.
    R = TRect{};
    TcxCustomRow* Row = GetVgController() ? GetVgController()->DragRow : nullptr;
    TcxCustomRowViewInfo* RowViewInfo = Row ? Row->GetViewInfoIfAny() : nullptr;
    if (RowViewInfo) R = RowViewInfo->HeaderInfo->HeaderCellsRect;
}

void TcxCustomVerticalGrid::PaintDragImage(TBitmap*, TcxCanvas* Canvas)
{
    TcxCustomRow* Row = GetVgController() ? GetVgController()->DragRow : nullptr;
    TcxCustomRowViewInfo* RowViewInfo = Row ? Row->GetViewInfoIfAny() : nullptr;
    TcxvgPainter* Painter = GetVgPainter();
    if (!RowViewInfo || !Painter) return;
    TRect Bounds;
    GetDragImageBounds(Bounds);
    const TPoint Origin = Canvas->ReadWindowOrigin();
    // The painter is borrowed for the drag image. Its own canvas and the window origin of the
    // given one are put back by the guard even if drawing throws, or normal painting would go on
    // into the drag bitmap.
    TcxCanvas* Saved = Painter->GetCanvas();
    auto Restore = guard::on_exit([&] {
        Canvas->WriteWindowOrigin(Origin);
        Painter->SetCanvas(Saved);
    });
    Painter->SetCanvas(Canvas);
    // The header keeps its grid coordinates while the origin is shifted: a header at (40, 120) is
    // drawn at (0, 0) of the drag image.
    Canvas->WriteWindowOrigin(TPoint{Bounds.left, Bounds.top});
    Painter->DrawRowHeaderImage(RowViewInfo->HeaderInfo.get());
}

void TcxCustomVerticalGrid::RecreateViewInfo()
{
    // On the first creation there is no editor to close and no scroll position to keep, so the
    // base does all the work.
    if (!GetViewInfo()) {
        TcxExtEditingControl::RecreateViewInfo();
        return;
    }
    // The open editor is closed while the view info it was placed by still exists.
    HideEdit();
    TcxvgScroller* Scroller = GetVgController()->GetScroller();
    // The top row index is read before the rebuild and written back after the update lock is
    // released. The scroller pointer is held across the rebuild, so the controller and its
    // scroller must survive it.
    const int Top = Scroller->GetTopVisibleRowIndex();
    BeginUpdate();
    auto Restore = guard::on_exit([&] {
        EndUpdate();
        Scroller->SetTopVisibleRowIndex(Top);
        GetController()->AllowCheckEdit = true;
    });
    TcxExtEditingControl::RecreateViewInfo();
}

bool TcxCustomVerticalGrid::DoDrawBackground(const TRect& R, const TcxViewParams& ViewParams)
{
    // With no handler the answer stays false; a handler reports that it has done the drawing by
    // setting Done. The two methods below follow the same pattern.
    bool Done = false;
    if (OnDrawBackground) OnDrawBackground(this, GetVgPainter()->GetCanvas(), R, ViewParams, Done);
    return Done;
}

bool TcxCustomVerticalGrid::DoDrawRowHeader(TcxCustomRowHeaderInfo* HeaderInfo)
{
    bool Done = false;
    if (OnDrawRowHeader) OnDrawRowHeader(this, GetVgPainter()->GetCanvas(), GetVgPainter(), HeaderInfo, Done);
    return Done;
}

bool TcxCustomVerticalGrid::DoDrawValue(TcxRowValueInfo* ValueInfo)
{
    bool Done = false;
    if (OnDrawValue) OnDrawValue(this, GetVgPainter()->GetCanvas(), GetVgPainter(), ValueInfo, Done);
    return Done;
}

void TcxCustomVerticalGrid::DoLeftVisibleBandIndexChanged()
{
    if (OnLeftVisibleBandIndexChanged) OnLeftVisibleBandIndexChanged(this);
}

void TcxCustomVerticalGrid::DoLeftVisibleRecordIndexChanged()
{
    if (OnLeftVisibleRecordIndexChanged) OnLeftVisibleRecordIndexChanged(this);
}

void TcxCustomVerticalGrid::DoTopRowIndexChanged()
{
    if (OnTopRowIndexChanged) OnTopRowIndexChanged(this);
}

void TcxCustomVerticalGrid::InitControl()
{
    // The divider lock is released before the base initialises the control; Loaded is the place
    // that sets it for a while.
    if (GetVgViewInfo()) GetVgViewInfo()->DividerLock = false;
    TcxExtEditingControl::InitControl();
}

TClass TcxUnboundVerticalGrid::GetScrollStrategyClass() const
{
    // The scroll strategy and the view info class both depend on the layout style and have to
    // agree: a new style needs a branch here and in GetViewInfoClass.
    return FLayoutStyle == ulsSingleRecordView ? ClassOf<TcxvgSingleRecordScrollStrategy>()
                                               : ClassOf<TcxvgBandsScrollStrategy>();
}

TClass TcxUnboundVerticalGrid::GetViewInfoClass() const
{
    return FLayoutStyle == ulsSingleRecordView ? ClassOf<TcxInspectorViewInfo>() : ClassOf<TcxBandsViewInfo>();
}

void TcxUnboundVerticalGrid::SetLayoutStyle(TcxvgUnboundLayoutStyle Value)
{
    if (FLayoutStyle == Value) return;
    // Stored before the rebuild, because GetViewInfoClass and GetScrollStrategyClass read it.
    // Before a view info exists, storing it is enough.
    FLayoutStyle = Value;
    if (!GetVgViewInfo()) return;
    RecreateViewInfo();
    GetVgViewInfo()->LayoutStyleChanged();
}

void TcxCustomVerticalGrid::CreateHelperObjects()
{
    // The row list and the root row exist before the base creates its helpers, so that code run
    // from there can already reach them. The root is never shown as a row: it is the parent of the
    // top-level rows, and AddChild falls back to it.
    FRows = std::make_unique<TcxVerticalGridRows>(this);
    FRootRow = std::make_unique<TcxCategoryRow>(nullptr);
    FRootRow->ForceRoot();
    FRootRow->SetVerticalGrid(this);
    TcxExtEditingControl::CreateHelperObjects();
    // An unbound grid shows its values through a data record, so one is appended and focused at
    // the start; it comes after the base has made its helpers.
    AddDefaultRecord();
    FCustomizing.reset(CreateAs<TcxVerticalGridCustomizing>(GetCustomizingClass(), this));
}

TClass TcxCustomVerticalGrid::GetCustomizingClass() const { return ClassOf<TcxVerticalGridCustomizing>(); }

void TcxCustomVerticalGrid::DoCustomizationFormVisibleChanged()
{
    if (OnCustomizationFormVisibleChanged) OnCustomizationFormVisibleChanged(this);
}

void TcxCustomVerticalGrid::FreeHelperObjects()
{
    // The editor is closed first, while the row it belongs to still exists. The row list is
    // released after the root row, and the base helpers come last.
    if (GetController()) GetController()->GetEditingController()->HideEdit(false);
    // The window of hidden rows goes before the rows it lists.
    FCustomizing.reset();
    FRootRow.reset();
    FRows.reset();
    TcxExtEditingControl::FreeHelperObjects();
}

void TcxCustomVerticalGrid::AddDefaultRecord()
{
    GetDataController()->AppendRecord();
    GetDataController()->ChangeFocusedRowIndex(0);
}

TcxvgController* TcxCustomVerticalGrid::GetVgController() const
{
    return static_cast<TcxvgController*>(GetController());
}

TcxvgCustomViewInfo* TcxCustomVerticalGrid::GetVgViewInfo() const
{
    return static_cast<TcxvgCustomViewInfo*>(GetViewInfo());
}

TClass TcxCustomVerticalGrid::GetControllerClass() const
{
    return ClassOf<TcxvgController>();
}

void TcxCustomVerticalGrid::CheckRowClass(TClass RowClass)
{
    // Accepts category rows and the editor row classes this grid names, along with classes derived
    // from them. A null class raises the same error as a foreign one.
    if (!RowClass || !(RowClass->InheritsFrom(GetEditorRowClass()) || RowClass->InheritsFrom(ClassOf<TcxCategoryRow>()) ||
                       RowClass->InheritsFrom(GetMultiEditorRowClass())))
        throw EcxVerticalGridError(cxSvgInvalidRowClass);
}

TcxCustomRow* TcxCustomVerticalGrid::Add(TClass RowClass)
{
    return AddChild(nullptr, RowClass);
}

TcxCustomRow* TcxCustomVerticalGrid::AddChild(TcxCustomRow* ParentRow, TClass RowClass)
{
    // Checked before anything is created, so a refused class leaves neither a stray row nor a
    // changed tree.
    CheckRowClass(RowClass);
    // The row belongs to the grid's owner, normally the form, and not to the grid itself. SetName
    // depends on this when it looks for rows to rename.
    TcxCustomRow* Row = CreateAs<TcxCustomRow>(RowClass, GetOwner());
    TcxCustomRow* Parent = ParentRow ? ParentRow : FRootRow.get();
    Parent->Insert(Parent->Count(), Row);
    // FRows is a flat list over the row tree, so it has to be told of the insertion before the
    // layout walks it.
    FRows->Invalidate();
    LayoutChanged();
    return Row;
}

TcxCustomRow* TcxCustomVerticalGrid::FirstRow()
{
    return FRows->Count() > 0 ? FRows->Items(0) : nullptr;
}

bool TcxCustomVerticalGrid::IsRowVisible(TcxCustomRow* Row)
{
    if (!Row || !Row->GetVisible()) return false;
    // A row's own flag is not enough: each row above it must be visible and expanded. A visible
    // row two levels below a collapsed category is therefore not shown.
    for (TcxCustomRow* P = Row->GetParent(); P; P = P->GetParent())
        if (!P->GetVisible() || !P->GetExpanded()) return false;
    return true;
}

TcxCustomRow* TcxCustomVerticalGrid::NextVisibleRow(TcxCustomRow* Row)
{
    // A null row means the walk has not begun, so it starts at the first visible row. Calling this
    // with its own result until it answers null visits the shown rows in order.
    if (!Row) return FirstVisibleRow();
    const int Start = FRows->IndexOf(Row);
    // A row that is not in this grid's list ends the walk instead of restarting it.
    if (Start < 0) return nullptr;
    for (int I = Start + 1; I < FRows->Count(); ++I)
        if (IsRowVisible(FRows->Items(I))) return FRows->Items(I);
    return nullptr;
}

TcxCustomRow* TcxCustomVerticalGrid::PrevVisibleRow(TcxCustomRow* Row)
{
    // Mirrors NextVisibleRow: null starts from the last visible row, and the search runs towards
    // index 0.
    if (!Row) return LastVisibleRow();
    const int Start = FRows->IndexOf(Row);
    if (Start < 0) return nullptr;
    for (int I = Start - 1; I >= 0; --I)
        if (IsRowVisible(FRows->Items(I))) return FRows->Items(I);
    return nullptr;
}

TcxCustomRow* TcxCustomVerticalGrid::FirstVisibleRow()
{
    for (int I = 0; I < FRows->Count(); ++I)
        if (IsRowVisible(FRows->Items(I))) return FRows->Items(I);
    return nullptr;
}

TcxCustomRow* TcxCustomVerticalGrid::LastVisibleRow()
{
    for (int I = FRows->Count() - 1; I >= 0; --I)
        if (IsRowVisible(FRows->Items(I))) return FRows->Items(I);
    return nullptr;
}

bool TcxCustomVerticalGrid::HasRows()
{
    // The list is tested too, because it does not exist before CreateHelperObjects or after
    // FreeHelperObjects.
    return FRows && FRows->Count() > 0;
}

void TcxCustomVerticalGrid::HideEdit()
{
    if (GetController()) GetController()->GetEditingController()->HideEdit(false);
}

TcxCustomRow* TcxCustomVerticalGrid::GetFocusedRow() const
{
    return GetVgController() ? GetVgController()->GetFocusedRow() : nullptr;
}

void TcxCustomVerticalGrid::SetFocusedRow(TcxCustomRow* Row)
{
    TcxvgController* C = GetVgController();
    if (!C) return;
    C->FocusRow(Row);
}

bool TcxCustomVerticalGrid::CanBandSizing()
{
    // With automatic scaling the widths are computed to fill the grid, so dragging a band edge
    // would have no lasting effect; both options must allow it.
    return GetOptionsBehavior()->BandSizing && !GetOptionsView()->GetAutoScaleBands();
}

bool TcxUnboundVerticalGrid::CanBandSizing()
{
    return TcxCustomVerticalGrid::CanBandSizing() && FLayoutStyle != ulsSingleRecordView;
}

void TcxCustomVerticalGrid::DoItemChanged(TcxCustomRow* OldRow, int OldCellIndex)
{
    if (OnItemChanged) OnItemChanged(this, OldRow, OldCellIndex);
}

void TcxCustomVerticalGrid::RowsChanged()
{
    // During an update no layout is run, but the view info is still told that the set of shown
    // rows has changed, so that it does not go on using the old one.
    if (IsLocked()) {
        if (GetVgViewInfo()) GetVgViewInfo()->ShownRowsChanged();
        return;
    }
    LayoutChanged();
}

void TcxCustomVerticalGrid::RowsModified()
{
    // Acts only at design time and outside an update; at run time a changed row property does
    // nothing here.
    if (!IsLocked() && IsDesigning()) {
        LayoutChanged();
        DesignerModified();
    }
}

void TcxCustomVerticalGrid::AssignRows(TcxCustomVerticalGrid* Grid)
{
    if (Grid) FRows->Assign(Grid->GetRows());
}

// ---- stored layout ------------------------------------------------------------------------------

bool TcxCustomVerticalGrid::GetProperties(TStrings* AProperties)
{
    // These names must match the ones tested in GetPropertyValue and SetPropertyValue. A name
    // missing from either is stored without a value or ignored when read back.
    for (const char* Name : {"PaintStyle", "HeaderWidth", "ValueWidth", "NewLoad"}) AProperties->Add(Name);
    return true;
}

void TcxCustomVerticalGrid::GetPropertyValue(const String& AName, Variant& AValue)
{
    TcxvgOptionsView* O = GetOptionsView();
    if (AName == "PaintStyle")
        AValue = Variant(static_cast<int>(O->GetPaintStyle()));
    else if (AName == "HeaderWidth")
        AValue = Variant(O->GetRowHeaderWidth());
    else if (AName == "ValueWidth")
        AValue = Variant(O->GetValueWidth());
    else if (AName == "NewLoad")
        AValue = Variant(1);
    else
        AValue = Variant();
}

void TcxCustomVerticalGrid::SetPropertyValue(const String& AName, const Variant& AValue)
{
    TcxvgOptionsView* O = GetOptionsView();
    // Stored data may hold any number, so it is clamped before the cast: 7 becomes 1 and -2
    // becomes 0.
    if (AName == "PaintStyle")
        O->SetPaintStyle(static_cast<TcxvgPaintStyle>(std::clamp(AValue.AsInteger(), 0, 1)));
    else if (AName == "HeaderWidth")
        O->SetRowHeaderWidth(AValue.AsInteger());
    else if (AName == "ValueWidth")
        O->SetValueWidth(AValue.AsInteger());
    else if (AName == "NewLoad")
        FNewLoad = true;
}

TObject* TcxCustomVerticalGrid::CreateChild(const String&, const String& AClassName)
{
    // Only category rows are created from a stored layout; for other classes null is returned. The
    // class name is compared without regard to case.
    if (!SameText(AClassName, "TcxCategoryRow")) return nullptr;
    TcxCustomRow* Row = Add(ClassOf<TcxCategoryRow>());
    Row->SetName(CreateUniqueName(GetOwner(), this, Row, "RuntimeCreatedRow", "Tcx"));
    return Row;
}

void TcxCustomVerticalGrid::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    TcxExtEditingControl::GetChildren(Proc, Root);
    // Of the rows, only the root's direct children are passed on here; nested rows are left to
    // their parents.
    for (int i = 0; i < FRootRow->Count(); ++i) Proc(FRootRow->GetRow(i));
}

void TcxCustomVerticalGrid::GetChildren(TStringList* AChildren)
{
    for (int I = 0; I < FRows->Count(); ++I) {
        TcxCustomRow* Row = FRows->Items(I);
        // Rows are listed under their names only once a NewLoad property has been read.
        // GetPropertyValue writes that property, so layouts stored by this code turn it on; its
        // value is not looked at, only its presence.
        AChildren->AddObject(FNewLoad ? Row->GetName() : String(), Row);
    }
}

void TcxCustomVerticalGrid::RestoreDefaults()
{
    BeginUpdate();
    {
        // The inner block ends the update before DesignerModified is called, so the designer is
        // told about a grid that is already laid out again.
        auto End = guard::on_exit([this] { EndUpdate(); });
        GetOptionsBehavior()->RestoreDefaults();
        GetOptionsView()->RestoreDefaults();
        FRows->RestoreDefaults();
    }
    DesignerModified();
}

void TcxCustomVerticalGrid::SetName(const String& NewName)
{
    const String OldName = GetName();
    TcxExtEditingControl::SetName(NewName);
    // Rows named after the grid follow its new name; a grid that had no name
    // gives no prefix to look for, and renames nothing.
    if (!OldName.empty() && OldName != NewName && GetOwner()) {
        for (int I = 0; I < FRows->Count(); ++I) {
            TcxCustomRow* Row = FRows->Items(I);
            // Only rows with the same owner whose name begins with the old grid name are renamed,
            // and the rest of the name is kept: when Grid1 becomes Main, Grid1Price becomes
            // MainPrice.
            if (Row->GetOwner() == GetOwner() && Row->GetName().compare(0, OldName.size(), OldName) == 0)
                Row->SetName(NewName + Row->GetName().substr(OldName.size()));
        }
    }
    if (!GetComponentState().Contains(csLoading) && HasRows()) LayoutChanged();
}

int TcxCustomVerticalGrid::ScreenFontHeight(TFont* Font)
{
    // Looks for an earlier measurement under a full description of the font. The fields are
    // compared rather than the pointer, because the same TFont object can be changed in place. A
    // font property that affects the height must be added both to this test and to the record
    // stored below.
    for (const TFontHeight& F : FFontHeights)
        if (F.Height == Font->GetHeight() && F.Name == Font->GetName() && F.Style == Font->GetStyle() &&
            F.Charset == Font->GetCharset() && F.Pitch == Font->GetPitch() && F.PixelsPerInch == Font->PixelsPerInch &&
            F.Orientation == Font->GetOrientation())
            return F.Measured;
    // The grid's own font and its category font, and a few more while fonts
    // change: an old description is rarely asked for again.
    if (FFontHeights.size() >= 8) FFontHeights.clear();
    // Reached only when no description matched. At most eight are kept, so a ninth empties the
    // list and is stored as its only entry.
    const int Measured = GetScreenCanvas()->FontHeight(Font);
    FFontHeights.push_back({Font->GetName(), Font->GetHeight(), Font->PixelsPerInch, Font->GetOrientation(),
                            Font->GetStyle(), Font->GetCharset(), Font->GetPitch(), Measured});
    return Measured;
}

void TcxCustomVerticalGrid::HandleFontChange()
{
    if (FCategoryFont) {
        // Assign copies the style as well and so drops the bold, which is added again each time.
        // This happens before the base handler, so work it starts finds the new category font. The
        // font may not exist yet when the first change arrives.
        FCategoryFont->Assign(GetFont());
        FCategoryFont->SetStyle(FCategoryFont->GetStyle() + fsBold);
    }
    TcxExtEditingControl::HandleFontChange();
}

void TcxCustomVerticalGrid::Loaded()
{
    TcxvgCustomViewInfo* ViewInfo = GetVgViewInfo();
    // The former state is remembered and restored, not simply cleared, in case the divider was
    // already locked. While loading it stays locked so that the stored header width is not
    // adjusted to a half-loaded grid.
    const bool Lock = ViewInfo && ViewInfo->DividerLock;
    if (ViewInfo) ViewInfo->DividerLock = true;
    auto Restore = guard::on_exit([&] {
        // The view info is fetched again because loading may have replaced the object held in
        // ViewInfo.
        if (GetVgViewInfo()) GetVgViewInfo()->DividerLock = Lock;
        LayoutChanged();
    });
    TcxExtEditingControl::Loaded();
    TcxvgOptionsBehavior* B = GetOptionsBehavior();
    // Calls the plain setter and not SetDerivedAlwaysShowEditor, so the option takes the value
    // that suits the paint style without being marked as chosen by the user.
    if (!B->IsAlwaysShowEditorAssigned()) B->SetAlwaysShowEditor(B->GetDerivedAlwaysShowEditor());
}

void TcxCustomVerticalGrid::CalculateViewInfo()
{
    // While the component is being updated its state is incomplete, so neither the layout nor the
    // event runs.
    if (GetComponentState().Contains(csUpdating)) return;
    TcxExtEditingControl::CalculateViewInfo();
    if (TcxvgScroller* Scroller = GetVgController()->GetScroller()) {
        // After a new layout fewer rows or records may remain than the scroll position assumed.
        // The flags are set first, then the left and top indexes are checked and pulled back if
        // needed.
        Scroller->SetCheckDecreaseFlags(true);
        Scroller->CheckDecreaseLeftIndex();
        Scroller->CheckDecreaseTopIndex();
    }
    if (FCustomizing && FCustomizing->GetVisible()) FCustomizing->RefreshLists();
    // Raised last, so a handler sees the finished layout with corrected scroll positions and
    // refreshed customizing lists.
    if (OnLayoutChanged) OnLayoutChanged(this);
}

void TcxCustomVerticalGrid::DataChanged()
{
    // Changes under a lock are dropped here, so a run of data updates does not lay the grid out
    // each time.
    if (GetLockCount() > 0) return;
    TcxExtEditingControl::DataChanged();
    LayoutChanged();
    // Comes after the layout, since scrolling to the focused record needs the new positions.
    if (GetController()) GetController()->MakeFocusedRecordVisible();
}

void TcxCustomVerticalGrid::DoEdited(TcxCustomInplaceEditContainer* Item)
{
    // The cast is unchecked: each container that takes part in editing in this grid must be a
    // TcxCellEdit. The same holds for the two methods below.
    if (OnEdited) OnEdited(this, static_cast<TcxCellEdit*>(Item)->GetRowProperties());
}

bool TcxCustomVerticalGrid::DoEditing(TcxCustomInplaceEditContainer* Item)
{
    // Editing is allowed unless a handler clears Allow.
    bool Allow = true;
    if (OnEditing) OnEditing(this, static_cast<TcxCellEdit*>(Item)->GetRowProperties(), Allow);
    return Allow;
}

void TcxCustomVerticalGrid::DoEditValueChanged(TcxCustomInplaceEditContainer* Item)
{
    if (OnEditValueChanged) OnEditValueChanged(this, static_cast<TcxCellEdit*>(Item)->GetRowProperties());
}

void TcxCustomVerticalGrid::RemoveContainer(TcxCustomInplaceEditContainer* Item)
{
    // The row's value cells refer to its editors: they go with any of them.
    if (auto* Cell = dynamic_cast<TcxCellEdit*>(Item))
        if (Cell->GetRow() && Cell->GetRow()->GetViewInfoIfAny()) Cell->GetRow()->GetViewInfoIfAny()->ClearValues();
    // The base comes last, so the cached values are gone before the editor leaves the grid's list.
    TcxExtEditingControl::RemoveContainer(Item);
}

TcxVerticalGrid::TcxVerticalGrid(TComponent* AOwner) : TcxUnboundVerticalGrid(AOwner)
{
    // Called from the final class, where virtual calls already reach its overrides; from a base
    // constructor they would stop at the base.
    Initialize();
}

TcxVerticalGrid::~TcxVerticalGrid()
{
    // Runs while the object is still a complete TcxVerticalGrid, for the same reason as Initialize
    // in the constructor: once this destructor has finished, virtual calls no longer reach this
    // class.
    BeforeDestruction();
}

namespace {

struct TvgCursor {
    TCursor Id;
    const char* Name;
};
// Start and stop both walk this table, so a cursor added here is loaded and released without
// further changes.
const TvgCursor kGridCursors[] = {
    {crcxInspectorInsert, "CXVG_INSERT"}, {crcxInspectorAddChild, "CXVG_ADDCHILD"}, {crcxInspectorAdd, "CXVG_ADD"},
    {crcxInspectorHide, "CXVG_HIDE"},     {crcxInspectorNoDrag, "CXVG_NODRAG"},
};

// The classes a form stream names: the grid, its style sheet and its rows,
// and the rows' properties, found by name as the rows' are.
std::vector<TClass> GridClasses()
{
    return {ClassOf<TcxCategoryRow>(),          ClassOf<TcxEditorRow>(),
            ClassOf<TcxMultiEditorRow>(),       ClassOf<TcxCaptionRowProperties>(),
            ClassOf<TcxEditorRowProperties>(),  ClassOf<TcxMultiEditorRowProperties>(),
            ClassOf<TcxVerticalGridStyleSheet>(), ClassOf<TcxVerticalGrid>()};
}

}  // namespace

void StartVerticalGrid()
{
    // Classes must be registered before a form holding a grid is loaded, because the stream finds
    // them by name. Screen must already exist for the cursors.
    for (TClass C : GridClasses()) RegisterClass(C);
    for (const TvgCursor& C : kGridCursors) Screen->SetCursors(C.Id, LoadCursorByName(C.Name));
}

void StopVerticalGrid()
{
    // Undoes StartVerticalGrid in reverse: the cursor slots are cleared first, then the classes
    // are unregistered. Screen must still be alive at this point.
    for (const TvgCursor& C : kGridCursors) Screen->SetCursors(C.Id, nullptr);
    for (TClass C : GridClasses()) UnRegisterClass(C);
}
