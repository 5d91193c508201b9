// The vertical grid control: its options with their defaults and clamps,
// adding rows, the walk over shown rows, and what it does on the editing
// control's events.

#include <cassert>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridViewInfo.h"

// ---- options ----------------------------------------------------------------------------------

TcxvgOptionsBehavior::TcxvgOptionsBehavior(TPersistent* AOwner) : TcxControlOptionsBehavior(AOwner)
{
    SetCellHints(true);
}

bool TcxvgOptionsBehavior::GetDerivedAlwaysShowEditor() const
{
    if (FAlwaysShowEditorAssigned) return GetAlwaysShowEditor();
    auto* Grid = dynamic_cast<TcxCustomVerticalGrid*>(GetControl());
    return Grid && Grid->GetOptionsView()->GetPaintStyle() == psDelphi;
}

void TcxvgOptionsBehavior::SetDerivedAlwaysShowEditor(bool Value)
{
    FAlwaysShowEditorAssigned = true;
    SetAlwaysShowEditor(Value);
}

void TcxvgOptionsBehavior::Assign(TPersistent* Source)
{
    TcxControlOptionsBehavior::Assign(Source);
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
    Change(FAutoScaleBands, Value);
}

void TcxvgOptionsView::SetPaintStyle(TcxvgPaintStyle Value)
{
    if (FPaintStyle == Value) return;
    FPaintStyle = Value;
    ReapplyRowHeaderWidth();
    Changed();
}

TColor TcxvgOptionsView::GetGridLineColor() const
{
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
    Change(FRowHeaderMinWidth, std::max(0, Value));
    ReapplyRowHeaderWidth();
}

void TcxvgOptionsView::SetRowHeaderWidth(int Value)
{
    TcxCustomVerticalGrid* Grid = GetGrid();
    if (Grid && Grid->GetVgViewInfo() && !Grid->GetComponentState().Contains(csLoading)) {
        // The header leaves the value column at least its minimum width.
        const int Band = RectWidth(Grid->GetVgViewInfo()->ClientRect);
        if (Band > 0) Value = std::min(Value, Band - std::max(FValueMinWidth, 4));
    }
    Change(FRowHeaderWidth, std::max(Value, FRowHeaderMinWidth));
}

void TcxvgOptionsView::SetValueMinWidth(int Value)
{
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
    if (Grid) Grid->BeginUpdate();
    auto End = guard::on_exit([Grid] {
        if (Grid) Grid->EndUpdate();
    });
    TcxControlOptionsView::Assign(Source);
    SetPaintStyle(S->FPaintStyle);
    FGridLineColor = S->FGridLineColor;
    FGridLineColorAssigned = S->FGridLineColorAssigned;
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
    FCategoryFont = std::make_unique<TFont>();
    FCategoryFont->Assign(GetFont());
    FCategoryFont->SetStyle(FCategoryFont->GetStyle() + fsBold);
    SetBounds(GetLeft(), GetTop(), 200, 150);
}

TcxCustomVerticalGrid::~TcxCustomVerticalGrid() = default;

void TcxCustomVerticalGrid::CreateHelperObjects()
{
    FRows = std::make_unique<TcxVerticalGridRows>(this);
    FRootRow = std::make_unique<TcxCategoryRow>(nullptr);
    FRootRow->ForceRoot();
    FRootRow->SetVerticalGrid(this);
    TcxExtEditingControl::CreateHelperObjects();
    AddDefaultRecord();
}

void TcxCustomVerticalGrid::FreeHelperObjects()
{
    if (GetController()) GetController()->GetEditingController()->HideEdit(false);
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

TClass TcxCustomVerticalGrid::GetViewInfoClass() const
{
    return ClassOf<TcxvgCustomViewInfo>();
}

void TcxCustomVerticalGrid::CheckRowClass(TClass RowClass)
{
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
    CheckRowClass(RowClass);
    TcxCustomRow* Row = CreateAs<TcxCustomRow>(RowClass, GetOwner());
    TcxCustomRow* Parent = ParentRow ? ParentRow : FRootRow.get();
    Parent->Insert(Parent->Count(), Row);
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
    for (TcxCustomRow* P = Row->GetParent(); P; P = P->GetParent())
        if (!P->GetVisible() || !P->GetExpanded()) return false;
    return true;
}

TcxCustomRow* TcxCustomVerticalGrid::NextVisibleRow(TcxCustomRow* Row)
{
    if (!Row) return FirstVisibleRow();
    const int Start = FRows->IndexOf(Row);
    if (Start < 0) return nullptr;
    for (int I = Start + 1; I < FRows->Count(); ++I)
        if (IsRowVisible(FRows->Items(I))) return FRows->Items(I);
    return nullptr;
}

TcxCustomRow* TcxCustomVerticalGrid::PrevVisibleRow(TcxCustomRow* Row)
{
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
    C->MakeRowVisible(C->GetFocusedRow());
}

bool TcxCustomVerticalGrid::CanBandSizing()
{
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
    if (IsLocked()) {
        if (GetVgViewInfo()) GetVgViewInfo()->RebuildShownRows();
        return;
    }
    LayoutChanged();
}

void TcxCustomVerticalGrid::RowsModified()
{
    if (!IsLocked() && IsDesigning()) {
        LayoutChanged();
        DesignerModified();
    }
}

void TcxCustomVerticalGrid::AssignRows(TcxCustomVerticalGrid* Grid)
{
    if (Grid) FRows->Assign(Grid->GetRows());
}

void TcxCustomVerticalGrid::RestoreDefaults()
{
    BeginUpdate();
    {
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
            if (Row->GetOwner() == GetOwner() && Row->GetName().compare(0, OldName.size(), OldName) == 0)
                Row->SetName(NewName + Row->GetName().substr(OldName.size()));
        }
    }
    if (!GetComponentState().Contains(csLoading) && HasRows()) LayoutChanged();
}

void TcxCustomVerticalGrid::HandleFontChange()
{
    if (FCategoryFont) {
        FCategoryFont->Assign(GetFont());
        FCategoryFont->SetStyle(FCategoryFont->GetStyle() + fsBold);
    }
    TcxExtEditingControl::HandleFontChange();
}

void TcxCustomVerticalGrid::Loaded()
{
    TcxExtEditingControl::Loaded();
    TcxvgOptionsBehavior* B = GetOptionsBehavior();
    if (!B->IsAlwaysShowEditorAssigned()) B->SetAlwaysShowEditor(B->GetDerivedAlwaysShowEditor());
    LayoutChanged();
}

void TcxCustomVerticalGrid::CalculateViewInfo()
{
    if (GetComponentState().Contains(csUpdating)) return;
    TcxExtEditingControl::CalculateViewInfo();
    if (OnLayoutChanged) OnLayoutChanged(this);
}

void TcxCustomVerticalGrid::DataChanged()
{
    if (GetLockCount() > 0) return;
    TcxExtEditingControl::DataChanged();
    LayoutChanged();
}

void TcxCustomVerticalGrid::DoEdited(TcxCustomInplaceEditContainer* Item)
{
    if (OnEdited) OnEdited(this, static_cast<TcxCellEdit*>(Item)->GetRowProperties());
}

bool TcxCustomVerticalGrid::DoEditing(TcxCustomInplaceEditContainer* Item)
{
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
    if (GetVgViewInfo()) GetVgViewInfo()->ForgetItem(Item);
    TcxExtEditingControl::RemoveContainer(Item);
}

TcxVerticalGrid::TcxVerticalGrid(TComponent* AOwner) : TcxUnboundVerticalGrid(AOwner)
{
    Initialize();
}

TcxVerticalGrid::~TcxVerticalGrid()
{
    BeforeDestruction();
}

void StartVerticalGrid()
{
    RegisterClasses({ClassOf<TcxCategoryRow>(), ClassOf<TcxEditorRow>(), ClassOf<TcxMultiEditorRow>()});
}

void StopVerticalGrid()
{
    for (TClass C : {ClassOf<TcxCategoryRow>(), ClassOf<TcxEditorRow>(), ClassOf<TcxMultiEditorRow>()}) UnRegisterClass(C);
}
