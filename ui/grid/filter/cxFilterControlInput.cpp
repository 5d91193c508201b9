// The filter control by keys and mouse: moving the focused part, the part
// lists dropped over an item, an operator or a bool operator, the row menu,
// and values edited in place by the editors the filter helpers choose.
#include <algorithm>

#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Input.h"
#include "ui/data/cxDataStorage.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxEditStyle.h"
#include "ui/grid/filter/cxFilterControl.h"

using namespace cxFilterControlRows;

namespace {

// Gives the part where the arrow keys and the row button's next step enter a row. Tab enters the
// next row one part earlier, at its row button.
TcxFilterControlPart FirstPartOf(TcxCustomRowViewInfo* ARow) { return ARow->IsGroup() ? fcpBoolOperator : fcpItem; }

// The parts whose look depends on the mouse. MouseMove does nothing more when neither the part
// left nor the part entered is one of these, so a part given a hot look elsewhere must be added
// here or its row is not redrawn.
bool HasHotLook(TcxFilterControlPart APart)
{
    return APart == fcpRowButton || APart == fcpValue || APart == fcpAddCondition || APart == fcpAddValue;
}

// Part list entries carry a small number in their object pointer, such as a join kind, and
// PartListCloseUp reads it back with this.
int ObjectInt(TObject* AObject) { return static_cast<int>(reinterpret_cast<intptr_t>(AObject)); }

}  // namespace

// While a value is edited the focus sits in the child editor, not in the control itself, so both
// are asked.
bool TcxCustomFilterControl::IsFocusedWithin()
{
    if (Focused()) return true;
    return FValueEditor && FValueEditor->Focused();
}

// Without HotTrackOnUnfocused, hot tracking also needs the focus in the control or in its value
// editor.
bool TcxCustomFilterControl::IsHotTrackActive()
{
    return GetEnabled() && HasItems() && (HotTrackOnUnfocused || IsFocusedWithin());
}

// ---- focus movement ---------------------------------------------------------------------------

void TcxCustomFilterControl::SetFocusedPart(TcxFilterControlPart APart, int AValueIndex)
{
    // Changes the part within the current row. Callers that move to another row set FFocused.Row
    // and clear ValueIndex first.
    FFocused.Part = APart;
    // An index outside the condition's values is ignored and the old ValueIndex stays.
    // FocusPrevRow passes the last index together with the add-value button: with three values
    // ValueIndex becomes 2, although the focused part is not a value.
    if (TcxConditionViewInfo* Condition = GetFocusedCondition())
        if (AValueIndex >= 0 && AValueIndex < Condition->GetValues()->GetCount()) FFocused.ValueIndex = AValueIndex;
    if (HandleAllocated()) FViewInfo->Calculate();
    MakeFocusedVisible();
}

// From the last row, or from a row that is no longer in the list, the focus goes to the
// add-condition button. AWrap is set for Tab.
void TcxCustomFilterControl::FocusNextRow(bool AWrap)
{
    const int Index = IndexOfRow(FFocused.Row);
    if (Index < 0 || Index == GetRowCount() - 1) {
        SetFocusedPart(fcpAddCondition);
        return;
    }
    FFocused.Row = GetRow(Index + 1);
    // The index belongs to the row being left; cleared, it cannot point into the new row's values.
    FFocused.ValueIndex = -1;
    SetFocusedPart(AWrap ? fcpRowButton : FirstPartOf(FFocused.Row));
}

// From the add-condition button the previous row is the last one. ALastPart is set when Tab walks
// backwards and picks the right end of the row; the Up key picks the row's first part.
void TcxCustomFilterControl::FocusPrevRow(bool ALastPart)
{
    TcxCustomRowViewInfo* Row;
    if (FFocused.Part == fcpAddCondition) {
        Row = GetRow(GetRowCount() - 1);
    } else {
        const int Index = IndexOfRow(FFocused.Row);
        // The first row has nothing above it, so the focus stays where it is.
        if (Index <= 0) return;
        Row = GetRow(Index - 1);
    }
    FFocused.Row = Row;
    FFocused.ValueIndex = -1;
    if (!ALastPart) {
        SetFocusedPart(FirstPartOf(Row));
        return;
    }
    if (Row->IsGroup()) {
        SetFocusedPart(fcpBoolOperator);
        return;
    }
    auto* Condition = static_cast<TcxConditionViewInfo*>(Row);
    // The right end depends on the operator: the operator itself when there are no values, the
    // add-value button for the two list operators, else the last value. With two values that is
    // index 1.
    if (!Condition->HasValues() || Condition->GetValues()->GetCount() == 0)
        SetFocusedPart(fcpOperator);
    else if (Condition->Operator == coInList || Condition->Operator == coNotInList)
        SetFocusedPart(fcpAddValue, Condition->GetValues()->GetCount() - 1);
    else
        SetFocusedPart(fcpValue, Condition->GetValues()->GetCount() - 1);
}

// Walks a row from left to right: row button, then bool operator or item, operator, values, and
// the add-value button for list operators. With AWrap the walk runs on into the next row; without
// it the end of the row is a stop.
void TcxCustomFilterControl::FocusNextPart(bool AWrap)
{
    TcxConditionViewInfo* Condition = GetFocusedCondition();
    switch (FFocused.Part) {
    case fcpRowButton:
        SetFocusedPart(FirstPartOf(FFocused.Row));
        break;
    case fcpBoolOperator:
    case fcpAddValue:
        if (AWrap) FocusNextRow(true);
        break;
    case fcpItem:
        SetFocusedPart(fcpOperator);
        break;
    case fcpOperator:
        if (Condition && Condition->HasValues() && Condition->GetValues()->GetCount() > 0)
            SetFocusedPart(fcpValue, 0);
        else if (AWrap)
            FocusNextRow(true);
        break;
    case fcpValue:
        // With values 0, 1 and 2, index 1 moves to 2. From 2 a list operator goes on to its
        // add-value button, and another operator leaves the row if AWrap is set.
        if (Condition && FFocused.ValueIndex + 1 < Condition->GetValues()->GetCount())
            SetFocusedPart(fcpValue, FFocused.ValueIndex + 1);
        else if (Condition && (Condition->Operator == coInList || Condition->Operator == coNotInList))
            SetFocusedPart(fcpAddValue);
        else if (AWrap)
            FocusNextRow(true);
        break;
    // Tab stays on this button, the last part of all, while the Right key goes back to the first
    // part of the last row.
    case fcpAddCondition:
        if (!AWrap) {
            FFocused.Row = GetRow(GetRowCount() - 1);
            FFocused.ValueIndex = -1;
            SetFocusedPart(FirstPartOf(FFocused.Row));
        }
        break;
    default:
        break;
    }
}

// Walks FocusNextPart's order backwards. AWrap matters in two places: it lets the row button step
// into the row above, and from the add-condition button it chooses between the last and the first
// part of the last row.
void TcxCustomFilterControl::FocusPrevPart(bool AWrap)
{
    switch (FFocused.Part) {
    case fcpRowButton:
        if (AWrap) FocusPrevRow(true);
        break;
    case fcpAddCondition:
        FocusPrevRow(AWrap);
        break;
    case fcpBoolOperator:
    case fcpItem:
        SetFocusedPart(fcpRowButton);
        break;
    case fcpOperator:
        SetFocusedPart(fcpItem);
        break;
    case fcpValue:
        if (FFocused.ValueIndex > 0)
            SetFocusedPart(fcpValue, FFocused.ValueIndex - 1);
        else
            SetFocusedPart(fcpOperator);
        break;
    case fcpAddValue:
        SetFocusedPart(fcpValue);
        break;
    default:
        break;
    }
}

// Gives the part's place as of the last Calculate. The rectangle is empty when there is no row,
// when the part does not exist in this kind of row, or when the value index is out of range.
TRect TcxCustomFilterControl::FocusedPartBounds() const
{
    TcxCustomRowViewInfo* Row = FFocused.Row;
    if (!Row) return TRect{};
    auto* Condition = Row->IsGroup() ? nullptr : static_cast<TcxConditionViewInfo*>(Row);
    switch (FFocused.Part) {
    case fcpRowButton: {
        TRect R = Row->ButtonBounds;
        // The root button's left edge is taken 4 pixels further out, so that scrolling to it
        // brings that margin into view too.
        if (Row == FRoot.get()) R.left -= 4;
        return R;
    }
    case fcpBoolOperator:
        return Row->IsGroup() ? static_cast<TcxGroupViewInfo*>(Row)->BoolOperatorBounds : TRect{};
    case fcpItem:
        return Condition ? Condition->ItemBounds : TRect{};
    case fcpOperator:
        return Condition ? Condition->OperatorBounds : TRect{};
    case fcpValue:
        if (Condition && FFocused.ValueIndex >= 0 && FFocused.ValueIndex < Condition->GetValues()->GetCount())
            return Condition->GetValues()->GetValue(FFocused.ValueIndex)->ValueBounds;
        return TRect{};
    case fcpAddCondition:
        return FViewInfo->AddConditionBounds;
    case fcpAddValue:
        return Condition ? Condition->GetValues()->AddButtonBounds : TRect{};
    default:
        return TRect{};
    }
}

// Scrolls by rows first and sideways second. Between the two the layout is calculated again,
// because FocusedPartBounds reads positions that a new FTopRowIndex has moved.
void TcxCustomFilterControl::MakeFocusedVisible()
{
    if (!HandleAllocated()) return;
    TRect Client;
    GetClientBounds(Client);
    const int RowHeight = FViewInfo->RowHeight;
    const int Index = std::max(IndexOfRow(FFocused.Row), 0);
    if (Index < FTopRowIndex) {
        FTopRowIndex = Index;
    } else if (RowHeight > 0) {
        int Bottom = FFocused.Part == fcpAddCondition ? FViewInfo->AddConditionBounds.bottom : FFocused.Row->RowBounds.bottom;
        // Each row scrolled away lifts the part by one row height. With rows of 20, a client
        // bottom of 100 and a row bottom of 130, two steps give 110 and then 90.
        while (Bottom > Client.bottom && FTopRowIndex < GetRowCount()) {
            ++FTopRowIndex;
            Bottom -= RowHeight;
        }
    }
    FViewInfo->Calculate();
    TRect R = FocusedPartBounds();
    if (!IsRectEmpty(&R)) {
        const int Before = R.left;
        // The left edge is tested last, so of a part wider than the client area the start stays in
        // view. Take a client from 0 to 200 and a part from 190 to 260: the shift is 200 - 2 - 260
        // = -62, the left edge becomes 128, and FLeftPos grows by 190 - 128 = 62.
        if (R.right >= Client.right) OffsetRect(&R, Client.right - 2 - R.right, 0);
        if (R.left < Client.left) OffsetRect(&R, Client.left - R.left, 0);
        FLeftPos = std::max(FLeftPos + Before - R.left, 0);
    }
    // FLeftPos has changed since the last layout, so the bounds are calculated once more before
    // the scroll bars and the repaint use them.
    FViewInfo->Calculate();
    RefreshScrollBars();
    Invalidate();
}

// ---- keys ------------------------------------------------------------------------------------------

void TcxCustomFilterControl::KeyDown(WORD& Key, TShiftState Shift)
{
    TcxControl::KeyDown(Key, Shift);
    switch (Key) {
    case VK_TAB:
        // Plain Tab walks the parts, so Ctrl+Tab is the way out to the next control, and with
        // Shift to the previous one. Key is cleared in each case, so that Tab is not handled a
        // second time.
        if (Shift.Contains(ssCtrl)) {
            if (TWinControl* Parent = GetParent()) Parent->SelectNext(this, !Shift.Contains(ssShift), true);
        } else if (Shift.Contains(ssShift)) {
            FocusPrevPart(true);
        } else {
            FocusNextPart(true);
        }
        Key = 0;
        break;
    case VK_LEFT:
        FocusPrevPart(false);
        break;
    case VK_UP:
        FocusPrevRow(false);
        break;
    case VK_RIGHT:
        FocusNextPart(false);
        break;
    case VK_DOWN:
        FocusNextRow(false);
        break;
    case VK_INSERT:
        if (Shift.Empty()) AddCondition(FFocused.Row);
        break;
    case VK_DELETE:
        // Delete without Ctrl does nothing here; in the value editor it stays an editing key.
        if (Shift.Contains(ssCtrl)) DeleteFocused();
        break;
    default:
        break;
    }
}

void TcxCustomFilterControl::KeyPress(char32_t& Key)
{
    TcxControl::KeyPress(Key);
    // On a value, Enter and Space start plain editing, and the character itself does not reach the
    // editor.
    if (Key == U'\r' || Key == U' ') {
        ActivatePart(FFocused.Part, false);
    } else if (Key != 27 && Key != 0 && FFocused.Part == fcpValue) {
        // Kind 1 hands the typed character to the editor, so it is not lost. Escape (27) and a key
        // already cleared to 0 start nothing.
        StartValueEditing(1, Key);
    }
}

// ---- mouse -----------------------------------------------------------------------------------------

void TcxCustomFilterControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxControl::MouseDown(Button, Shift, X, Y);
    // A refused value keeps its editor open, and a click elsewhere must not move FFocused off the
    // condition it belongs to.
    if (FValueCheckFailed || !HasItems()) return;
    FViewInfo->GetHitTestInfo(Shift, TPoint{X, Y}, FHot);
    // While a menu, a list or an editor is open, FHot is still updated but FFocused stays, since
    // the open one will write its result to the focused part.
    if (FHot.Part == fcpNone || FOpenPartList != 0 || Button != mbLeft) return;
    // The copy also brings the shift state and mouse point of the click, which StartValueEditing
    // hands to the editor.
    FFocused = FHot;
    MakeFocusedVisible();
    ActivatePart(FFocused.Part, true);
}

void TcxCustomFilterControl::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxControl::MouseMove(Shift, X, Y);
    // Copied before the hit test overwrites FHot, so that the row just left can be redrawn as
    // well.
    const TcxFilterControlPartInfo Old = FHot;
    FViewInfo->GetHitTestInfo(Shift, TPoint{X, Y}, FHot);
    SetCursor(IsHotTrackActive() && FHot.Part != fcpNone ? crHandPoint : crDefault);
    if (!HasHotLook(Old.Part) && !HasHotLook(FHot.Part)) return;
    if (Old.Row != FHot.Row) {
        // The row under the mouse may have been deleted since the last move, so IndexOfRow
        // confirms the pointer before it is used.
        if (HasHotLook(Old.Part) && Old.Row && IndexOfRow(Old.Row) >= 0) {
            Old.Row->Calculate(Old.Row->RowBounds);
            InvalidateRect(Old.Row->RowBounds, false);
        }
        if (!HasHotLook(FHot.Part)) {
            // Nothing in the new place is hot, so apart from the old row only the add-condition
            // button can need a redraw, for instance when the mouse has just left it.
            const TcxButtonState Before = FViewInfo->AddConditionState;
            FViewInfo->UpdateAddConditionState();
            if (Before != FViewInfo->AddConditionState) InvalidateRect(FViewInfo->AddConditionBounds, true);
            return;
        }
    } else if (Old.Part == FHot.Part && Old.ValueIndex == FHot.ValueIndex) {
        return;
    }
    if (FHot.Row) {
        FHot.Row->Calculate(FHot.Row->RowBounds);
        InvalidateRect(FHot.Row->RowBounds, false);
    }
    // The button lies outside the rows, so its state is compared before and after, and it is
    // redrawn only on a change.
    const TcxButtonState Before = FViewInfo->AddConditionState;
    FViewInfo->UpdateAddConditionState();
    if (Before != FViewInfo->AddConditionState) InvalidateRect(FViewInfo->AddConditionBounds, true);
}

void TcxCustomFilterControl::MouseLeave(TControl* AControl)
{
    TcxControl::MouseLeave(AControl);
    FHot = TcxFilterControlPartInfo{};
    Refresh();
}

// Hot tracking can depend on the focus, so the part under a resting mouse may change its look
// without a mouse move. The cursor is therefore hit-tested again.
void TcxCustomFilterControl::FocusChanged()
{
    TcxControl::FocusChanged();
    POINT Cursor{};
    GetCursorPos(&Cursor);
    TPoint P = ScreenToClient(TPoint{Cursor.x, Cursor.y});
    FViewInfo->GetHitTestInfo(TShiftState(), P, FHot);
    Refresh();
}

// ---- parts -------------------------------------------------------------------------------------

void TcxCustomFilterControl::ActivatePart(TcxFilterControlPart APart, bool AByMouse)
{
    // AByMouse matters for values only: kind 2 activates the editor with the stored click, kind 0
    // without one.
    switch (APart) {
    case fcpRowButton: PopupRowMenu(); break;
    case fcpBoolOperator: DropDownBoolOperators(); break;
    case fcpItem: DropDownItems(); break;
    case fcpOperator: DropDownOperators(); break;
    case fcpValue: StartValueEditing(AByMouse ? 2 : 0, 0); break;
    case fcpAddCondition: AddCondition(nullptr); break;
    case fcpAddValue: AddValue(); break;
    default: break;
    }
}

void TcxCustomFilterControl::PopupRowMenu()
{
    if (!HasItems() || !FFocused.Row) return;
    TMenuItem* Items = FRowMenu->GetItems();
    const bool OnRoot = FFocused.Row == FRoot.get();
    // A root without children has nothing to delete, so entries 2 and 3 are hidden together.
    const bool DeleteVisible = !OnRoot || FRoot->GetChildCount() > 0;
    Items->GetItem(2)->SetVisible(DeleteVisible);
    Items->GetItem(3)->SetVisible(DeleteVisible);
    Items->GetItem(3)->SetCaption(GetLocalizedString(OnRoot ? "删除所有(&A)" : "删除行(&R)"));
    const TPoint P = ClientToScreen(TPoint{FFocused.Row->ButtonBounds.left, FFocused.Row->ButtonBounds.bottom});
    // FOpenPartList tells what is open: 1 the row menu, 2 the items, 3 the bool operators, 4 the
    // operators, 5 a value editor, 0 nothing. The guard resets it on the way out, also after an
    // exception.
    FOpenPartList = 1;
    auto Done = guard::on_exit([this] { FOpenPartList = 0; });
    FRowMenu->Popup(P.x, P.y);
}

// One list control serves items, operators and bool operators. The caller must have filled it and
// set FOpenPartList, by which PartListCloseUp knows what the choice is for.
void TcxCustomFilterControl::DropDownPartList(const TRect& ABounds, const String& AText)
{
    FPartList->SetVisible(true);
    FPartList->SetBounds(ABounds.left, ABounds.top, ABounds.right - ABounds.left, ABounds.bottom - ABounds.top);
    TStringList* Items = FPartList->GetProperties()->GetItems();
    // Keeps the height between 1 and 12 rows: 30 entries show 12, and an empty list still shows 1.
    FPartList->GetProperties()->SetDropDownRows(std::min(12, std::max(Items->GetCount(), 1)));
    FPartList->SetEditValue(Variant(AText));
    FPartList->SetDroppedDown(true);
}

void TcxCustomFilterControl::DropDownItems()
{
    if (!HasItems() || !GetFocusedCondition()) return;
    FOpenPartList = 2;
    FPartList->GetStyle()->SetFont(GetFontItem());
    TStringList* Items = FPartList->GetProperties()->GetItems();
    // Sorting is off during the fill and then follows FSortItems. PartListCloseUp takes the item
    // index from the entry's object and not from its position, so sorting does not change what is
    // chosen.
    Items->SetSorted(false);
    FillItemCaptions(Items);
    Items->SetSorted(FSortItems);
    DropDownPartList(GetFocusedCondition()->ItemBounds, GetFocusedCondition()->ItemText);
}

void TcxCustomFilterControl::DropDownOperators()
{
    if (!GetFocusedCondition()) return;
    FOpenPartList = 4;
    FPartList->GetStyle()->SetFont(GetFontCondition());
    TStringList* Items = FPartList->GetProperties()->GetItems();
    // The item list may have left the shared list sorted; the operators keep the order in which
    // they are filled in.
    Items->SetSorted(false);
    FillOperatorCaptions(Items);
    DropDownPartList(GetFocusedCondition()->OperatorBounds, GetFocusedCondition()->OperatorText);
}

void TcxCustomFilterControl::DropDownBoolOperators()
{
    if (!FFocused.Row || !FFocused.Row->IsGroup()) return;
    auto* Group = static_cast<TcxGroupViewInfo*>(FFocused.Row);
    FOpenPartList = 3;
    TStringList* Items = FPartList->GetProperties()->GetItems();
    Items->Clear();
    Items->SetSorted(false);
    FPartList->GetStyle()->SetFont(GetFontBoolOperator());
    // The kind travels as the entry's object pointer and is cast back in PartListCloseUp, so the
    // four join kinds must keep the values 0 to 3.
    for (intptr_t Kind = 0; Kind < 4; ++Kind) {
        String Caption;
        GetBoolOperatorCaption(static_cast<TcxFilterJoinKind>(Kind), Caption);
        Items->AddObject(Caption, reinterpret_cast<TObject*>(Kind));
    }
    DropDownPartList(Group->BoolOperatorBounds, Group->BoolOperatorText);
}

void TcxCustomFilterControl::PartListKeyDown(TObject*, WORD& Key, TShiftState)
{
    // Space picks an entry as Enter does. PartListKeyPress drops the space character that follows,
    // so it is not typed into the list.
    if (Key == VK_SPACE) Key = VK_RETURN;
}

void TcxCustomFilterControl::PartListKeyPress(TObject*, char32_t& Key)
{
    if (Key == U' ') Key = 0;
}

void TcxCustomFilterControl::PartListExit(TObject*)
{
    FPartList->SetVisible(false);
    FOpenPartList = 0;
}

void TcxCustomFilterControl::PartListCloseUp(TObject*)
{
    // Read before the list is hidden, because PartListExit sets FOpenPartList back to 0.
    const int Marker = FOpenPartList;
    TStringList* Items = FPartList->GetProperties()->GetItems();
    const int Current = Items->IndexOf(VarToStr(FPartList->GetEditValue()));
    // An entry that is not among the list's keeps the part as it was.
    if (Current >= 0) {
        const int Chosen = ObjectInt(Items->GetObject(Current));
        TcxConditionViewInfo* Condition = GetFocusedCondition();
        // The operator set and value type belong to the item, so they are asked for after
        // SetItemIndex. A string item that allows it starts with the like operator.
        if (Marker == 2 && Condition) {
            Condition->SetItemIndex(Chosen);
            FFocused.Part = fcpOperator;
            if (Condition->OperatorSet.Contains(coLike) && Condition->ValueType && Condition->ValueType->IsString())
                Condition->SetOperator(coLike);
        } else if (Marker == 3 && FFocused.Row && FFocused.Row->IsGroup()) {
            static_cast<TcxGroupViewInfo*>(FFocused.Row)->BoolOperator = static_cast<TcxFilterJoinKind>(Chosen);
        } else if (Marker == 4 && Condition) {
            // The number of values is fitted to the new operator before the focus goes to value 0.
            // FFocused can be set directly, since the layout is recalculated below in every case.
            Condition->SetOperator(static_cast<TcxConditionOperator>(Chosen));
            Condition->AdjustValueCount(true);
            if (Condition->HasValues()) {
                FFocused.Part = fcpValue;
                FFocused.ValueIndex = 0;
            }
        }
    }
    FPartList->SetVisible(false);
    FOpenPartList = 0;
    RecalculateLayout();
    MakeFocusedVisible();
    if (CanFocus()) SetFocus();
}

// ---- editing values ------------------------------------------------------------------------------

void TcxCustomFilterControl::StartValueEditing(int AKind, char32_t AKey)
{
    TcxConditionViewInfo* Condition = GetFocusedCondition();
    if (!HasItems() || !Condition || FFocused.ValueIndex < 0 ||
        FFocused.ValueIndex >= Condition->GetValues()->GetCount())
        return;
    // Scrolls first, because the editor is placed by the value's bounds below.
    MakeFocusedVisible();
    FOpenPartList = 5;
    TcxCustomEditProperties* ItemProperties = Condition->GetItemProperties();
    FValueEditor = AcquireValueEditor(Condition->FilterHelper, ItemProperties, FInplaceEditors.get());
    if (!FValueEditor) {
        // Takes the marker back; left at 5, it would make MouseDown go on ignoring clicks.
        FOpenPartList = 0;
        return;
    }
    TcxValueInfo* Value = Condition->GetValues()->GetValue(FFocused.ValueIndex);
    Condition->FilterHelper->WriteEditorValue(FValueEditor, ItemProperties, Value->Value);
    // Patterns are typed with the criteria's wildcards.
    if (Condition->Operator == coLike || Condition->Operator == coNotLike) {
        // AlwaysValidChars is indexed by character code, so a wildcard of 256 or above is not
        // added.
        if (auto* Text = dynamic_cast<TcxCustomTextEditProperties*>(FValueEditor->GetActiveProperties())) {
            for (char32_t Wildcard : {GetCriteria()->GetPercentWildcard(), GetCriteria()->GetUnderscoreWildcard()})
                if (Wildcard < 256) Text->AlwaysValidChars.set(Wildcard);
        }
    }
    FValueEditor->SetParent(this);
    FValueEditor->GetStyle()->Assign(FValueStyle.get());
    FValueEditor->GetStyle()->SetColor(clWindow);
    const TRect& R = Value->ValueBounds;
    FValueEditor->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    // The handlers last for one edit. EndValueEditing removes them, because the editor comes from
    // FInplaceEditors and can serve another condition later.
    FValueEditor->OnAfterKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
        ValueEditorAfterKeyDown(Sender, Key, Shift);
    };
    FValueEditor->OnExit = [this](TObject* Sender) { ValueEditorExit(Sender); };
    FValueEditor->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
        ValueEditorKeyDown(Sender, Key, Shift);
    };
    FValueEditor->SendToBack();
    FValueEditor->SetVisible(true);
    // The key or click that opened the editor is passed on to it, so typing a digit on a value
    // both opens the editor and enters the digit.
    switch (AKind) {
    case 1: FValueEditor->ActivateByKey(AKey, Condition->EditData); break;
    case 2:
        FValueEditor->ActivateByMouse(FFocused.Shift, FFocused.MousePoint.x, FFocused.MousePoint.y, Condition->EditData);
        break;
    default: FValueEditor->Activate(Condition->EditData); break;
    }
}

// Stores the value when APost is set and drops it otherwise. If the editor does not deactivate or
// the value is refused, an exception leaves here with FValueEditor still set and the condition
// unchanged, so editing goes on.
void TcxCustomFilterControl::EndValueEditing(bool APost)
{
    FValueCheckFailed = false;
    if (FOpenPartList == 5) FOpenPartList = 0;
    if (!FValueEditor) return;
    TcxConditionViewInfo* Condition = GetFocusedCondition();
    if (APost && Condition && FFocused.ValueIndex >= 0 && FFocused.ValueIndex < Condition->GetValues()->GetCount()) {
        FOpenPartList = 5;   // editing goes on until the value is taken
        if (!FValueEditor->Deactivate()) throw EAbort();
        TcxCustomEditProperties* ItemProperties = Condition->GetItemProperties();
        String Display;
        Variant Value = Null();
        Condition->FilterHelper->ReadEditorValue(FValueEditor, ItemProperties, Display, Value);
        try {
            ValidateFilterValue(FValueEditor, Value, Condition->Operator, Condition->FilterHelper, Condition->ValueType);
        } catch (...) {
            // Makes MouseDown ignore clicks until the next EndValueEditing clears the flag.
            FValueCheckFailed = true;
            throw;
        }
        TcxValueInfo* Target = Condition->GetValues()->GetValue(FFocused.ValueIndex);
        Target->Value = Value;
        Target->DisplayText = Display;
        FOpenPartList = 0;
    }
    TcxCustomEdit* Editor = FValueEditor;
    // Cleared before the focus moves, so that a ValueEditorExit set off by SetFocus or by hiding
    // finds no editor and does not post a second time.
    FValueEditor = nullptr;
    if (Editor->Focused() || Focused()) Editor->SetEditModified(false);
    Editor->OnAfterKeyDown = nullptr;
    Editor->OnExit = nullptr;
    Editor->OnKeyDown = nullptr;
    if (Editor->Focused() && CanFocus()) SetFocus();
    // The editor is hidden and detached but not deleted, since the in-place list hands it out
    // again.
    Editor->SetVisible(false);
    Editor->SetParent(nullptr);
    MakeFocusedVisible();
}

void TcxCustomFilterControl::PostValueRefocusing()
{
    // A refused value keeps its editor, and the editor the focus.
    TcxCustomEdit* Editor = FValueEditor;
    // Runs only when EndValueEditing throws. The exception still goes on to the caller, whose next
    // steps, such as moving to another row, are skipped.
    auto Refocus = guard::on_failure([Editor] {
        if (Editor && Editor->CanFocus()) Editor->SetFocus();
    });
    EndValueEditing(true);
}

void TcxCustomFilterControl::ValueEditorAfterKeyDown(TObject*, WORD& Key, TShiftState Shift)
{
    // Comes after the editor's own key handling. Up and Down post the value and then go to the
    // control's KeyDown, which changes the row; Key is cleared last because KeyDown still needs
    // it.
    if (Key != VK_UP && Key != VK_DOWN) return;
    PostValueRefocusing();
    if (CanFocus()) SetFocus();
    KeyDown(Key, Shift);
    Key = 0;
}

void TcxCustomFilterControl::ValueEditorExit(TObject*)
{
    // Losing the focus counts as accepting the value, and a refused value takes the focus back.
    if (FValueEditor) PostValueRefocusing();
}

void TcxCustomFilterControl::ValueEditorKeyDown(TObject*, WORD& Key, TShiftState Shift)
{
    switch (Key) {
    case VK_TAB:
        // Without FWantTabs the key is left as it is, and the value is not posted here.
        if (!FWantTabs) return;
        // A refused value throws here, so neither the focus nor the focused part moves on.
        EndValueEditing(true);
        if (CanFocus()) SetFocus();
        if (Shift.Contains(ssShift))
            FocusPrevPart(true);
        else
            FocusNextPart(true);
        Key = 0;
        break;
    case VK_RETURN:
        EndValueEditing(true);
        if (CanFocus()) SetFocus();
        Key = 0;
        break;
    case VK_ESCAPE:
        Key = 0;
        EndValueEditing(false);
        if (CanFocus()) SetFocus();
        break;
    case VK_DELETE:
        // Ctrl must be the only modifier. The editor is closed without posting, and before
        // DeleteFocused runs, so that it does not outlive what it edits.
        if (Shift != TShiftState{ssCtrl}) return;
        EndValueEditing(false);
        if (CanFocus()) SetFocus();
        DeleteFocused();
        Key = 0;
        break;
    default:
        break;
    }
}
