// The lookup editors' base: settings with the list-provider operations, the
// lookup data that locates, filters and steps through the rows, and the
// editor whose value is the key of a row.

#include "ui/editors/value/cxLookupEdit.h"

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxVariants.h"

// ---- settings ---------------------------------------------------------------------------------

TcxCustomLookupEditProperties::TcxCustomLookupEditProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner)
{
    // Fixed-list style is the start value here, so an unknown text gives the null key in
    // DisplayValueToEditValue, and the refusal in ValidateDisplayValue applies only once the style
    // is set to lsEditList.
    SetDropDownListStyle(lsEditFixedList);
    PopupAutoSize = false;
    SetPopupSizeable(false);
    SetPopupHeight(0);
    SetPopupWidth(0);
}

void TcxCustomLookupEditProperties::Assign(TPersistent* Source)
{
    // The update lock spans the base's copying and the lookup settings alike; the guard releases
    // it on the early return below as well.
    BeginUpdate();
    auto Done = guard::on_exit([this] { EndUpdate(); });
    TcxCustomComboBoxProperties::Assign(Source);
    auto* Src = dynamic_cast<TcxCustomLookupEditProperties*>(Source);
    if (!Src) return;
    // The setter clamps to the columns this object has now, not those of the source: with two
    // columns here, a source index of 4 is stored as 1. Settings defined by a lookup field keep
    // their own column.
    if (!IsDefinedByLookupField()) SetDisplayColumnIndex(Src->GetDisplayColumnIndexField());
    SetImmediateUpdateText(Src->GetImmediateUpdateText());
    SetIncrementalFiltering(Src->FIncrementalFiltering);
}

TcxCustomEditClass TcxCustomLookupEditProperties::GetEditClass() const { return nullptr; }

TcxCustomTextEditProperties::TLookupDataClass TcxCustomLookupEditProperties::GetLookupDataClass()
{
    // Hands out a maker rather than an object: each call of it builds lookup data tied to the
    // editor passed in.
    return [](TcxCustomTextEdit* Owner) -> TcxCustomTextEditLookupData* {
        return new TcxCustomLookupEditLookupData(Owner);
    };
}

uint16_t TcxCustomLookupEditProperties::GetSupportedOperations()
{
    // Without the data's own text the editor draws the key's text itself.
    return TcxCustomComboBoxProperties::GetSupportedOperations() | (CanUseDataDisplayText(0) ? 0 : 0x200);
}

void TcxCustomLookupEditProperties::SetIncrementalFiltering(bool Value)
{
    if (FIncrementalFiltering == Value) return;
    FIncrementalFiltering = Value;
    Changed();
}

void TcxCustomLookupEditProperties::UnregisterDataChangedListener()
{
    // The listener is keyed by this object and removed from the controller the grid has now, so
    // this has to run before the grid or its controller is exchanged.
    if (TcxCustomDataController* Controller = GetLookupGridDataController())
        Controller->RemoveDataChangedListener(this);
}

void TcxCustomLookupEditProperties::RegisterDataChangedListener()
{
    // The callback holds a bare pointer to these settings, so the registration must not outlive
    // them.
    if (TcxCustomDataController* Controller = GetLookupGridDataController())
        Controller->AddDataChangedListener(this, [this](TObject* Sender) { DataChanged(Sender); });
}

int TcxCustomLookupEditProperties::FindByText(int ColumnIndex, const String& Text, bool PartialCompare)
{
    TcxCustomDataController* Controller = GetLookupGridDataController();
    // ColumnIndex counts the grid's columns while the controller searches by item index, hence the
    // translation; a negative column is never passed on. The result is a record index, not a row
    // index, and -1 stands for no controller, no such column or no match.
    const int Item = ColumnIndex < 0 ? -1 : GetColumnItemIndex(ColumnIndex);
    if (!Controller || Item < 0 || Item >= Controller->GetItemCount()) return -1;
    return Controller->FindRecordIndexByText(0, Item, Text, PartialCompare, true, true);
}

// This level knows no key-to-text mapping, so every key reads as empty until a descendant supplies
// one.
String TcxCustomLookupEditProperties::GetDisplayText(const Variant&) { return String(); }

int TcxCustomLookupEditProperties::GetDisplayColumnIndex()
{
    const int Count = GetLookupGridColumnCount();
    // The stored index is only limited on reading, not changed: with 3 stored and two columns the
    // result is 1, and 3 counts again once there are four. Without columns the result is -1, which
    // callers test for before they search.
    return FDisplayColumnIndex < Count ? FDisplayColumnIndex : Count - 1;
}

Variant TcxCustomLookupEditProperties::GetNullKey() { return Null(); }

void TcxCustomLookupEditProperties::DataChanged(TObject*)
{
    // Notices that arrive during a lock are dropped, not kept for later. The flag stops a change
    // made while handling a change from recursing, and SyncWithText reads it to leave the grid
    // alone meanwhile.
    if (FHandlingDataChange || IsChangeLocked() || IsDataControllerLocked()) return;
    FHandlingDataChange = true;
    auto Done = guard::on_exit([this] { FHandlingDataChange = false; });
    Changed();
}

bool TcxCustomLookupEditProperties::IsDataControllerLocked()
{
    TcxCustomDataController* Controller = GetLookupGridDataController();
    return Controller && Controller->GetLockCount() > 0;
}

void TcxCustomLookupEditProperties::LockDataChanges()
{
    // Each call needs its UnlockDataChanges on the same controller, as both look it up afresh;
    // while the count is above zero DataChanged ignores notices.
    if (TcxCustomDataController* Controller = GetLookupGridDataController()) Controller->BeginUpdate();
}

void TcxCustomLookupEditProperties::UnlockDataChanges()
{
    if (TcxCustomDataController* Controller = GetLookupGridDataController()) Controller->EndUpdate();
}

void TcxCustomLookupEditProperties::SetDisplayColumnIndex(int Index)
{
    const int Count = GetLookupGridColumnCount();
    // Zero columns need their own case, since std::clamp is undefined when the upper bound (-1)
    // lies below the lower. An index set before the columns exist therefore becomes 0, so columns
    // have to be filled in first.
    Index = Count == 0 ? 0 : std::clamp(Index, 0, Count - 1);
    if (Index == FDisplayColumnIndex) return;
    FDisplayColumnIndex = Index;
    Changed();
}

void TcxCustomLookupEditProperties::DeinitializeLookupGrid()
{
    // The grid is only taken out of its parent, not destroyed; Initialize of the lookup data gives
    // it a parent again.
    if (TWinControl* Grid = GetLookupGridControl()) Grid->SetParent(nullptr);
}

void TcxCustomLookupEditProperties::EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue,
                                                            bool EditFocused)
{
    // The base converts when the value is itself the text, or when a bound lookup field's editor
    // is not focused. Otherwise the value is a key and its text is looked up.
    if (IsEditValueDisplayText() || (IsBoundToLookupField() && !EditFocused))
        TcxCustomComboBoxProperties::EditValueToDisplayValue(EditValue, DisplayValue, EditFocused);
    else
        DisplayValue = Variant(GetDisplayText(EditValue));
}

bool TcxCustomLookupEditProperties::IsPopupKey(WORD Key, TShiftState Shift)
{
    // Arrows and page keys go to the list unless Alt is held, so Ctrl+Down still counts. Home and
    // End need Ctrl, which leaves the plain keys to the text.
    switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: return !Shift.Contains(ssAlt);
    case VK_HOME:
    case VK_END: return Shift.Contains(ssCtrl);
    default: return false;
    }
}

bool TcxCustomLookupEditProperties::IsLookupItem(const String& Text)
{
    const int Column = GetDisplayColumnIndex();
    // The whole text has to match here, not just its beginning; without a column or a controller
    // no text is an item.
    return Column >= 0 && GetLookupGridDataController() && FindByText(Column, Text, false) != -1;
}

// A typed text that names no row must not replace the stored key with
// nothing: the row may still come from OnNewLookupDisplayText, otherwise the
// text is refused and the value stays. An emptied text clears the value.
void TcxCustomLookupEditProperties::ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error,
                                                         IcxEditValidation* Edit)
{
    TcxCustomComboBoxProperties::ValidateDisplayValue(DisplayValue, ErrorText, Error, Edit);
    // Only the free list style needs the check below, and only where the value is a key; an error
    // the base found is passed on as it is.
    if (Error || GetDropDownListStyle() != lsEditList || IsEditValueDisplayText()) return;
    const String Text = VarToStr(DisplayValue);
    if (Text.empty() || IsLookupItem(Text)) return;
    // Edit may be null or another kind of editor, in which case nobody is asked. The handler may
    // add the row, so the same search is repeated after it.
    if (auto* TextEdit = dynamic_cast<TcxCustomTextEdit*>(Edit)) TextEdit->DoNewLookupDisplayText(Text);
    if (IsLookupItem(Text)) return;
    Error = true;
    GetValidateErrorText(0, ErrorText);
}

// ---- lookup data ------------------------------------------------------------------------------

TcxCustomLookupEditLookupData::TcxCustomLookupEditLookupData(TcxCustomTextEdit* AOwner)
    : TcxCustomTextEditLookupData(AOwner), FCurrentKey(Null())
{
}

TcxCustomLookupEdit* TcxCustomLookupEditLookupData::GetLookupEdit() const
{
    // Unchecked cast: this lookup data may only be created for a TcxCustomLookupEdit.
    return static_cast<TcxCustomLookupEdit*>(GetEdit());
}

TcxCustomLookupEditProperties* TcxCustomLookupEditLookupData::Properties()
{
    return GetLookupEdit()->GetActiveProperties();
}

TcxCustomDataController* TcxCustomLookupEditLookupData::DataController()
{
    return Properties()->GetLookupGridDataController();
}

template <typename F>
void TcxCustomLookupEditLookupData::Locked(F Work)
{
    // The settings are fetched once, so the unlock reaches the object that was locked even if Work
    // makes other settings active. A return inside Work leaves only Work, and the guard still
    // unlocks.
    TcxCustomLookupEditProperties* P = Properties();
    P->LockChanges();
    auto Unlock = guard::on_exit([P] { P->UnlockChanges(); });
    Work();
}

void TcxCustomLookupEditLookupData::DoCurrentKeyChanged()
{
    if (GetOnCurrentKeyChanged()) GetOnCurrentKeyChanged()(this);
}

void TcxCustomLookupEditLookupData::DoSelectItem()
{
    if (GetOnSelectItem()) GetOnSelectItem()(this);
}

void TcxCustomLookupEditLookupData::SetCurrentKeyByRecordIndex(int RecordIndex)
{
    // At this level a key is the record index itself: record 5 gives the integer 5, and a negative
    // index gives Null, meaning no row.
    FCurrentKey = RecordIndex < 0 ? Null() : Variant(int32_t(RecordIndex));
}

void TcxCustomLookupEditLookupData::SyncGridWithCurrentKey()
{
    TcxCustomDataController* Controller = DataController();
    // Without a key the grid's focus stays where it is, and so it does for an index the data no
    // longer has, such as 12 among 10 records.
    if (!Controller || VarIsNull(FCurrentKey) || VarIsEmpty(FCurrentKey)) return;
    const int Record = FCurrentKey.AsInteger();
    if (Record >= 0 && Record < Controller->GetRecordCount()) Controller->ChangeFocusedRecordIndex(Record);
}

void TcxCustomLookupEditLookupData::GridClick(TObject*) { SelectItem(); }

void TcxCustomLookupEditLookupData::GridCloseUp(TObject*, bool Accept)
{
    GetLookupEdit()->CloseUp(Accept ? pcrAccept : pcrCancel);
}

bool TcxCustomLookupEditLookupData::IsFocusedRowOnlySelected()
{
    TcxCustomDataController* Controller = DataController();
    if (!Controller) return false;
    const int Row = Controller->GetFocusedRowIndex();
    // True when the focused row is itself selected; other rows are not looked at.
    return Row >= 0 && Controller->IsRowSelected(Row);
}

void TcxCustomLookupEditLookupData::FocusAndSelectRecord(int RecordIndex)
{
    TcxCustomDataController* Controller = DataController();
    // Focus comes first because the selection applies to whichever row is focused. The controller
    // is not tested here, so callers must have made sure there is one.
    Controller->ChangeFocusedRecordIndex(RecordIndex);
    SetCurrentKeyByRecordIndex(RecordIndex);
    Controller->SetFocusedSelected(true);
}

bool TcxCustomLookupEditLookupData::LocateText(const String& Text)
{
    TcxCustomLookupEditProperties* P = Properties();
    const int Column = P->GetDisplayColumnIndex();
    if (Column < 0 || !DataController()) return false;
    bool Found = false;
    Locked([&] {
        const int Record = P->FindByText(Column, Text, false);
        Found = Record != -1;
        // A hit also moves the grid's focus and sets the current key, which
        // DisplayValueToEditValue reads right after. A miss leaves both untouched.
        if (Found) FocusAndSelectRecord(Record);
    });
    return Found;
}

void TcxCustomLookupEditLookupData::ResetIncrementalFilter()
{
    if (TcxCustomDataController* Controller = DataController()) Controller->ResetIncrementalFilter();
}

void TcxCustomLookupEditLookupData::PrepareGrid()
{
    // Focus first, then scroll, since the second call brings the focused row into view.
    SyncGridWithCurrentKey();
    Properties()->LookupGridMakeFocusedRowVisible();
}

void TcxCustomLookupEditLookupData::SyncWithText()
{
    TcxCustomLookupEditProperties* P = Properties();
    TcxCustomDataController* Controller = DataController();
    // A data change being handled can bring the editor back here, and the grid must not be moved
    // in the middle of it.
    if (P->IsHandlingDataChange() || !Controller) return;
    const String Text = GetLookupEdit()->GetText();
    if (FVisible && P->IsIncrementalFilteringActive()) {
        if (Controller->ChangeIncrementalFilterText(Text)) UpdateDropDownHeight();
    }
    const int Column = P->GetDisplayColumnIndex();
    if (Column < 0) return;
    const int Focused = Controller->GetFocusedRecordIndex();
    // Several rows can show the same text. If records 2 and 7 both read "Smith" and 7 is focused,
    // it stays; the search below starts at the first record and would jump to 2.
    if (FVisible && Focused >= 0 && Controller->GetDisplayText(Focused, P->GetColumnItemIndex(Column)) == Text) {
        FocusAndSelectRecord(Focused);
        return;
    }
    const int Record = P->FindByText(Column, Text, false);
    // Without a match only the selection goes; the current key keeps its last value.
    if (Record != -1) FocusAndSelectRecord(Record);
    else Controller->SetFocusedSelected(false);
}

void TcxCustomLookupEditLookupData::UpdateDropDownHeight()
{
    TcxCustomLookupEdit* Edit = GetLookupEdit();
    TcxCustomDataController* Controller = DataController();
    TcxCustomEditPopupWindow* Popup = Edit->GetPopupWindow();
    if (!FVisible || !Popup || !Popup->HandleAllocated() || !Controller) return;
    TcxCustomLookupEditProperties* P = Properties();
    // At least one row's height is kept: 3 rows left of 8 allowed give 3, and an empty result
    // gives 1.
    const int Rows = std::max(std::min(Controller->GetRowCount(), P->GetDropDownRows()), 1);
    const int Wanted = P->GetLookupGridPopupHeight(Rows);
    TWinControl* Grid = P->GetLookupGridControl();
    if (!Grid || Wanted == Grid->GetClientHeight()) return;
    // Only the difference is added, so what the popup holds around the grid keeps its height: a
    // popup of 210 around a grid of 200 that should be 80 becomes 90.
    Popup->SetBounds(Popup->GetLeft(), Popup->GetTop(), Popup->GetWidth(),
                     Popup->GetHeight() + Wanted - Grid->GetClientHeight());
}

bool TcxCustomLookupEditLookupData::CanResizeVisualArea(TSize& Size, int MaxHeight)
{
    // A MaxHeight of zero or less sets no limit. The cap comes before the grid picks its nearest
    // height, so that choice starts from the capped size.
    if (MaxHeight > 0 && Size.cy > MaxHeight) Size.cy = MaxHeight;
    TcxCustomLookupEditProperties* P = Properties();
    if (P->LookupGridCanResize()) Size.cy = P->GetLookupGridNearestPopupHeight(Size.cy);
    return true;
}

void TcxCustomLookupEditLookupData::CloseUp()
{
    TcxCustomLookupEditProperties* P = Properties();
    Locked([&] {
        ResetIncrementalFilter();
        FVisible = false;
        // The handlers point to this lookup data, while the grid belongs to the settings and can
        // live on, so they are taken off at each close.
        P->SetLookupGridEvents(nullptr, nullptr, nullptr);
        P->LookupGridReleaseMouse();
        P->LookupGridDeinitializeVisualArea();
    });
}

void TcxCustomLookupEditLookupData::Deinitialize() { Properties()->DeinitializeLookupGrid(); }

void TcxCustomLookupEditLookupData::DropDown()
{
    TcxCustomLookupEditProperties* P = Properties();
    TcxCustomLookupEdit* Edit = GetLookupEdit();
    // The rows stay live while the list is open (its filter refreshes them);
    // the change lock keeps their notices from coming back here.
    Locked([&] {
        P->LockDataChanges();
        // Declared inside the change lock and so released before it: notices the controller sends
        // on its unlock still meet locked settings.
        auto Unlock = guard::on_exit([P] { P->UnlockDataChanges(); });
        P->LookupGridDropDown();
        P->SetLookupGridEvents([this](TObject* Sender) { GridClick(Sender); },
                               [this](TObject* Sender) { GridFocusedRowChanged(Sender); },
                               [this](TObject* Sender, bool Accept) { GridCloseUp(Sender, Accept); });
        P->InitLookupGridLook(Edit->GetStyle()->GetLookAndFeel(), Edit->GetStyle()->GetColor(),
                              Edit->GetStyle()->GetFont());
        P->LookupGridInitMousePos();
        // Must be set before SyncWithText, which filters and favours the focused record only while
        // the list is visible. PrepareGrid goes between them so that the current key's record is
        // the focused one, even when other rows show the same text.
        FVisible = true;
        PrepareGrid();
        SyncWithText();
    });
}

void TcxCustomLookupEditLookupData::DroppedDown() { Properties()->LookupGridDroppedDown(); }

bool TcxCustomLookupEditLookupData::Find(const String& Text) { return Properties()->IsLookupItem(Text); }

TWinControl* TcxCustomLookupEditLookupData::GetActiveControl() { return Properties()->GetLookupGridActiveControl(); }

String TcxCustomLookupEditLookupData::GetDisplayText(const Variant& Key) { return Properties()->GetDisplayText(Key); }

TSize TcxCustomLookupEditLookupData::GetVisualAreaPreferredSize(int, int)
{
    TcxCustomLookupEditProperties* P = Properties();
    TcxCustomDataController* Controller = DataController();
    const int Count = Controller ? Controller->GetRowCount() : 0;
    // The same row rule as in UpdateDropDownHeight, so the list opens at the height it would later
    // be adjusted to: 20 rows with 8 allowed give 8, none gives 1. The proposed size is ignored.
    const int Rows = std::max(std::min(P->GetDropDownRows(), Count), 1);
    return TSize{P->GetLookupGridVisualAreaPreferredWidth(), P->GetLookupGridPopupHeight(Rows)};
}

void TcxCustomLookupEditLookupData::Go(int Direction, bool Circular)
{
    TcxCustomDataController* Controller = DataController();
    // With no rows nothing moves and no selection is reported; below this point Count is at least
    // 1.
    if (!Controller || Controller->GetRowCount() == 0) return;
    TcxCustomLookupEditProperties* P = Properties();
    Locked([&] {
        P->LockDataChanges();
        auto Unlock = guard::on_exit([P] { P->UnlockDataChanges(); });
        const int Count = Controller->GetRowCount();
        const int Page = P->GetDropDownRows();
        if (Direction == ldFirst) {
            Controller->ChangeFocusedRowIndex(0);
        } else if (Direction == ldLast) {
            Controller->ChangeFocusedRowIndex(Count - 1);
        } else {
            // Relative steps start from the current key's record, not from wherever the grid's
            // focus was left; with no key the grid's own focus counts.
            PrepareGrid();
            const int Row = Controller->GetFocusedRowIndex();
            int Target = Row;
            switch (Direction) {
            // With no row focused, steps forward begin at the first row and steps back at the
            // last.
            case ldNext: Target = Row < 0 ? 0 : Row + 1; break;
            case ldPageDown: Target = Row < 0 ? 0 : Row + Page; break;
            case ldPrevious: Target = Row < 0 ? Count - 1 : Row - 1; break;
            case ldPageUp: Target = Row < 0 ? Count - 1 : Row - Page; break;
            default: break;
            }
            // A step past an end comes back at the other end only from that end.
            if (Target >= Count) Target = Circular && Row == Count - 1 ? 0 : Count - 1;
            // With 10 rows and a page of 8, page up from row 3 gives -5 and stops at 0; only a
            // further circular step from row 0 goes to row 9.
            if (Target < 0) Target = Circular && Row == 0 ? Count - 1 : 0;
            Controller->ChangeFocusedRowIndex(Target);
        }
        P->LookupGridMakeFocusedRowVisible();
    });
    // Read after both locks are released. The key is set and the selection reported even if the
    // focus did not move.
    const int Record = Controller->GetFocusedRecordIndex();
    SetCurrentKeyByRecordIndex(Record);
    if (Controller->GetFocusedRowIndex() >= 0) Controller->SetFocusedSelected(true);
    DoSelectItem();
}

void TcxCustomLookupEditLookupData::Initialize(TWinControl* Parent)
{
    if (TWinControl* Grid = Properties()->GetLookupGridControl()) Grid->SetParent(Parent);
}

bool TcxCustomLookupEditLookupData::IsEmpty()
{
    TcxCustomDataController* Controller = DataController();
    // Records are counted here, whereas stepping and the popup's height go by rows.
    return !(Properties()->GetDisplayColumnIndex() >= 0 && Controller && Controller->GetRecordCount() > 0);
}

bool TcxCustomLookupEditLookupData::IsMouseOverList(const TPoint& ScreenPoint)
{
    TWinControl* Grid = Properties()->GetLookupGridControl();
    return Grid && Properties()->IsLookupGridMouseOverList(Grid->ScreenToClient(ScreenPoint));
}

bool TcxCustomLookupEditLookupData::Locate(String& Text, String& Tail, bool)
{
    TcxCustomLookupEditProperties* P = Properties();
    TcxCustomDataController* Controller = DataController();
    const int Column = P->GetDisplayColumnIndex();
    if (Column < 0 || !Controller) return false;
    int Record = -1;
    Locked([&] {
        if (FVisible && P->IsIncrementalFilteringActive()) {
            if (!Text.empty()) {
                // Taken before the new filter replaces it, so a fixed list can go back: if "ab"
                // left rows and "abx" leaves none, "ab" is set again. Record stays -1, so the call
                // still fails and Text is unchanged.
                const String Previous = Controller->GetIncrementalFilterText();
                Record = Controller->SetIncrementalFilter(P->GetColumnItemIndex(Column), Text);
                // Nothing left: the fixed list keeps what it showed; the free
                // list shows its empty result.
                if (Record == -1 && P->GetDropDownListStyle() != lsEditList) {
                    if (Previous.empty()) Controller->ResetIncrementalFilter();
                    else Controller->SetIncrementalFilter(P->GetColumnItemIndex(Column), Previous);
                }
            } else {
                // Every text begins with nothing: the first row is taken.
                Controller->ResetIncrementalFilter();
                // The first row as shown, which need not be record 0; its record index is what the
                // steps below work with.
                Record = Controller->GetRowCount() > 0 ? Controller->GetRowInfo(0).RecordIndex : -1;
            }
            UpdateDropDownHeight();
        } else {
            // Without filtering, the first record whose text matches in part is taken and all rows
            // stay.
            Record = P->FindByText(Column, Text, true);
        }
        if (Record == -1) {
            // A miss clears the selection but not the current key; the return leaves only the
            // locked work.
            Controller->SetFocusedSelected(false);
            return;
        }
        Controller->ChangeFocusedRecordIndex(Record);
        SetCurrentKeyByRecordIndex(Record);
        // The typed part takes the list's letter case; the rest is offered.
        const std::u32string Shown = ToCodePoints(Controller->GetDisplayText(Record, P->GetColumnItemIndex(Column)));
        // Cutting by code points keeps a multi-byte character whole, and the minimum guards
        // against a shown text shorter than the typed one. Typing "sm" on "Smith" gives Text "Sm"
        // and Tail "ith".
        const size_t Typed = std::min(ToCodePoints(Text).size(), Shown.size());
        Text = FromCodePoints(Shown.substr(0, Typed));
        Tail = FromCodePoints(Shown.substr(Typed));
        Controller->SetFocusedSelected(true);
    });
    return Record != -1;
}

void TcxCustomLookupEditLookupData::PositionVisualArea(const TRect& R)
{
    TWinControl* Grid = Properties()->GetLookupGridControl();
    if (!Grid) return;
    Grid->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    // The grid's window is created now, at its final place, rather than at first use.
    Grid->HandleNeeded();
}

void TcxCustomLookupEditLookupData::SelectItem()
{
    // A click that leaves no selected focused row chooses nothing. Passing this test also proves
    // there is a controller, which the next line relies on.
    if (!IsFocusedRowOnlySelected()) return;
    SetCurrentKeyByRecordIndex(DataController()->GetFocusedRecordIndex());
    DoSelectItem();
}

void TcxCustomLookupEditLookupData::SetCurrentKey(const Variant& Key)
{
    // The key is kept even if no record fits it; the grid then stays where it was, and no handler
    // is called.
    FCurrentKey = Key;
    SyncGridWithCurrentKey();
}

void TcxCustomLookupEditLookupData::TextChanged()
{
    // Until a popup window exists there is no list to keep in step with the typing.
    if (!GetLookupEdit()->HasPopupWindow()) return;
    Locked([&] { SyncWithText(); });
}

// ---- the editor -------------------------------------------------------------------------------

TcxCustomLookupEdit::TcxCustomLookupEdit(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomComboBox(AOwner, Classes)
{
    SetBounds(GetLeft(), GetTop(), 145, GetHeight());
}

// The grid belongs to the settings: it leaves the popup before the popup goes.
TcxCustomLookupEdit::~TcxCustomLookupEdit()
{
    TcxCustomEditPopupWindow* Popup = GetPopupWindow();
    TWinControl* Grid = GetActiveProperties()->GetLookupGridControl();
    // The grid is detached only from this editor's own popup, as it may sit in another parent by
    // now.
    if (Popup && Grid && Grid->GetParent() == Popup) Grid->SetParent(nullptr);
}

TcxCustomLookupEditProperties* TcxCustomLookupEdit::GetActiveProperties()
{
    return static_cast<TcxCustomLookupEditProperties*>(TcxCustomComboBox::GetActiveProperties());
}

TcxCustomLookupEditProperties* TcxCustomLookupEdit::GetProperties() const
{
    return static_cast<TcxCustomLookupEditProperties*>(TcxCustomComboBox::GetProperties());
}

TcxCustomLookupEditLookupData* TcxCustomLookupEdit::LookupData() const
{
    return static_cast<TcxCustomLookupEditLookupData*>(GetLookupData());
}

void TcxCustomLookupEdit::DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool)
{
    TcxCustomLookupEditProperties* P = GetActiveProperties();
    if (P->IsEditValueDisplayText()) {
        EditValue = DisplayValue;
        return;
    }
    TcxCustomLookupEditLookupData* Lookup = LookupData();
    const String Text = VarToStr(DisplayValue);
    const Variant Key = Lookup->GetCurrentKey();
    // The current key is tried before any search, so a row picked among several of the same text
    // keeps its key instead of turning into the first one's.
    if (!VarIsNull(Key) && P->GetDisplayText(Key) == Text) {
        EditValue = Key;
        return;
    }
    if (Lookup->LocateText(Text)) {
        EditValue = Lookup->GetCurrentKey();
    } else if (!Text.empty() && P->GetDropDownListStyle() == lsEditList) {
        // A free text that names no row does not stand for "no key": the key
        // stays until the text is validated (and refused) or names a row.
        EditValue = GetEditValue();
    } else {
        // Reached by an empty text that no row shows, in any style, and by an unknown text in the
        // fixed styles.
        EditValue = P->GetNullKey();
    }
}

void TcxCustomLookupEdit::SyncCurrentKeyWithEditValue()
{
    if (TcxCustomLookupEditLookupData* Lookup = LookupData()) Lookup->SetCurrentKey(GetEditValue());
}

void TcxCustomLookupEdit::DropDown()
{
    // The key has to be current before the list opens, because opening focuses the record of the
    // current key.
    SyncCurrentKeyWithEditValue();
    TcxCustomComboBox::DropDown();
}

void TcxCustomLookupEdit::SynchronizeDisplayValue()
{
    // Without a popup window the step is skipped, as DropDown sets the key anyway before the list
    // shows.
    if (HasPopupWindow()) SyncCurrentKeyWithEditValue();
    TcxCustomComboBox::SynchronizeDisplayValue();
}

void TcxCustomLookupEdit::RepositoryItemChanged()
{
    TcxCustomComboBox::RepositoryItemChanged();
    // Asked after the base has handled the change, so it is the grid of the settings now active
    // that leaves its parent.
    GetActiveProperties()->DeinitializeLookupGrid();
}
