// Typing against a text editor's lookup list: the list object (current item,
// prefix locate, movement, the drop-down list box) and the editor's keys,
// completion, find selection, wheel and item index.

#include <algorithm>

#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Text.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/text/cxTextEdit.h"

namespace {

// The first Count characters (code points) of Text.
String Head(const String& Text, size_t Count)
{
    // Cutting by code points keeps a multi-byte character whole, which a cut by string units could
    // split. A Count past the end gives the whole text, so a caller that needs exactly Count
    // characters must check the length of the result, as InternalLocate does.
    const std::u32string S = ToCodePoints(Text);
    return FromCodePoints(S.substr(0, std::min(Count, S.size())));
}

size_t CharCount(const String& Text)
{
    return ToCodePoints(Text).size();
}

// Two texts are the same text without regard to case exactly when their
// folded forms are equal, and one starts the other exactly when its folded
// form starts the other's.
String Fold(const String& Text)
{
    // Raising first and lowering afterwards brings lower-case letters that share one capital to a
    // single form. Lowering alone would leave them different.
    return AnsiLowerCase(AnsiUpperCase(Text));
}

// Most items differ at their first byte: that is tried before the call.
bool StartsWith(const String& Text, const String& Prefix)
{
    // The size test comes first, so Text[0] is read only when Text is at least as long as a
    // non-empty Prefix. An empty Prefix starts every text.
    return Text.size() >= Prefix.size() && (Prefix.empty() || Text[0] == Prefix[0]) &&
           Text.compare(0, Prefix.size(), Prefix) == 0;
}

}  // namespace

// ---- the lookup list -------------------------------------------------------------------------------

TcxCustomTextEditLookupData::TcxCustomTextEditLookupData(TcxCustomTextEdit* AOwner)
    : TcxInterfacedPersistent(AOwner), FOwner(AOwner)
{
}

TcxCustomTextEditLookupData::~TcxCustomTextEditLookupData()
{
    // The list box is not deleted here, as it belongs to the parent it was made with. What has to
    // go is the link back: its selection callback captures this object, and the notificator must
    // stop watching a list that may outlive it.
    if (!FList) return;
    FList->OnSelectionChanged = nullptr;
    FListNotificator->RemoveSender(FList);
}

TPersistent* TcxCustomTextEditLookupData::GetOwner()
{
    return FOwner;
}

TcxCustomTextEditProperties* TcxCustomTextEditLookupData::ActiveProperties()
{
    return FOwner->ActiveProperties();
}

void TcxCustomTextEditLookupData::GetItemText(int Index, String& Text)
{
    Text = ActiveProperties()->GetLookupItems()->Get(Index);
}

int TcxCustomTextEditLookupData::GetItemCount()
{
    return ActiveProperties()->GetLookupItems()->GetCount();
}

void TcxCustomTextEditLookupData::ListItemIndexChanged(TObject*)
{
    // Only FItemIndex, the highlighted row, follows the list box. FCurrentKey, the item the editor
    // has taken, stays as it was until SetCurrent changes it, so moving over an open list does not
    // by itself change the editor's value.
    if (FList) FItemIndex = FList->GetItemIndex();
}

void TcxCustomTextEditLookupData::UpdateListItemCount()
{
    if (FList) FList->SetItemCount(GetItemCount());
}

TWinControl* TcxCustomTextEditLookupData::GetActiveControl()
{
    return FList;
}

String TcxCustomTextEditLookupData::GetDisplayText(const Variant& Key)
{
    // A null or empty key stands for no item and becomes -1. That and any index outside the list
    // give an empty text rather than an error, so callers may pass a key that has gone stale.
    const int Index = VarIsNull(Key) || VarIsEmpty(Key) ? -1 : Key.AsInteger();
    String Text;
    if (Index >= 0 && Index < GetItemCount()) GetItemText(Index, Text);
    return Text;
}

bool TcxCustomTextEditLookupData::GetItemsVersion(uint64_t& Version)
{
    return ActiveProperties()->GetLookupItemsVersion(Version);
}

const std::vector<String>* TcxCustomTextEditLookupData::FoldedItems()
{
    // The folded copies are a cache of the items, built on demand and kept while the version, the
    // settings object and the item count all stay the same. A null result means that no reliable
    // version is available, for instance in the middle of a change to the items, and callers then
    // compare item by item.
    uint64_t Version = 0;
    if (!GetItemsVersion(Version)) return nullptr;
    TcxCustomTextEditProperties* Source = ActiveProperties();
    const int Count = GetItemCount();
    // The settings object is part of the test because ActiveProperties may return another object
    // whose version number happens to be equal. The count is compared as well, since GetItemCount
    // need not come from the same place as the version.
    if (Version != FFoldedVersion || Source != FFoldedSource || FFoldedItems.size() != static_cast<size_t>(Count)) {
        FFoldedItems.clear();
        FFoldedItems.reserve(Count);
        String Item;
        for (int i = 0; i < Count; ++i) {
            GetItemText(i, Item);
            FFoldedItems.push_back(Fold(Item));
        }
        FFoldedVersion = Version;
        FFoldedSource = Source;
    }
    // The pointer leads into a member that the next rebuild clears, so it is for use at once and
    // not for keeping.
    return &FFoldedItems;
}

int TcxCustomTextEditLookupData::IndexOf(const String& Text)
{
    // Looks for a whole item without regard to case and returns the first of several equal ones,
    // or -1. The search text is folded in the same way as the cached items, otherwise the plain
    // equality in std::find would miss.
    if (const std::vector<String>* Folded = FoldedItems()) {
        const auto Found = std::find(Folded->begin(), Folded->end(), Fold(Text));
        return Found == Folded->end() ? -1 : static_cast<int>(Found - Folded->begin());
    }
    String Item;
    for (int i = 0; i < GetItemCount(); ++i) {
        GetItemText(i, Item);
        if (AnsiSameText(Item, Text)) return i;
    }
    return -1;
}

void TcxCustomTextEditLookupData::SetCurrent(int Index)
{
    // An index outside the list is ignored and leaves both the taken item and the highlighted one
    // as they were; -1 is allowed and clears both. The key is written before the list box is
    // moved, so a selection callback already sees the new key.
    if (Index < -1 || Index >= GetItemCount()) return;
    FCurrentKey = Index;
    SetListItemIndex(Index);
}

void TcxCustomTextEditLookupData::SetListItemIndex(int Index)
{
    // Asking for the row that is already highlighted does nothing, but -1 always goes on, so that
    // a list without a selection is still scrolled to its top.
    if (Index < -1 || Index >= GetItemCount() || (Index == FItemIndex && Index != -1)) return;
    if (FList && GetItemCount() > 0) {
        // Through the first item, so that the list scrolls back to its top.
        if (Index == -1) FList->SetItemIndex(0);
        FList->SetItemIndex(Index);
    }
    // Set again after the list calls, because each of them reports back through
    // ListItemIndexChanged, and because without a list box or without items nothing else would
    // store the index.
    FItemIndex = Index;
}

bool TcxCustomTextEditLookupData::IsMouseOverList(const TPoint& P)
{
    // P is in screen coordinates. The right and bottom edges do not count as inside: a list 100
    // wide takes x from 0 to 99. A list without a window covers no point at all.
    if (!FList || !FList->HandleAllocated()) return false;
    const TPoint Q = FList->ScreenToClient(P);
    return Q.x >= 0 && Q.y >= 0 && Q.x < FList->GetWidth() && Q.y < FList->GetHeight();
}

bool TcxCustomTextEditLookupData::InternalLocate(String& Text, String& Tail, bool Next, bool Exact)
{
    // Finds the item that Text begins, makes it current, and returns the rest of it in Tail. Exact
    // asks for a whole match only in recent items mode; elsewhere prefixes still match and Exact
    // merely decides whether a miss clears the current item.
    Tail.clear();
    const int Count = GetItemCount();
    if (Count > 0 && Exact && ActiveProperties()->GetRecentItemsMode()) {
        const int Index = IndexOf(Text);
        SetCurrent(Index);
        return Index != -1;
    }
    const size_t Length = CharCount(Text);
    if (Count > 0 && Length > 0) {
        // Folded copies of the items spare a conversion per item; without
        // them each item is compared as it is.
        const std::vector<String>* Folded = FoldedItems();
        const String Key = Folded ? Fold(Text) : String();
        String Item;
        // With Next the search starts behind the highlighted row and does not wrap round to the
        // top; without it the first matching item in list order wins.
        for (int i = Next ? FItemIndex + 1 : 0; i < Count; ++i) {
            if (Folded) {
                if (!StartsWith((*Folded)[i], Key)) continue;
                GetItemText(i, Item);
            } else {
                GetItemText(i, Item);
                const String Prefix = Head(Item, Length);
                // An item shorter than the typed text gives a shorter head and is passed over
                // before the texts are compared.
                if (CharCount(Prefix) != Length || !AnsiSameText(Prefix, Text)) continue;
            }
            // The typed letters take the item's own spelling.
            Text = Head(Item, Length);
            // Text now holds the item's own letters, so its size is the right place to cut the
            // item. Typing "be" against "Berlin" gives Text "Be" and Tail "rlin".
            Tail = Item.substr(Text.size());
            SetCurrent(i);
            return true;
        }
    }
    // After a miss the editing mode decides what stays current. In the two list modes an ordinary
    // miss keeps the old item, so a refused character does not lose the selection. Emptied text in
    // temListEdit clears it unless the list has an empty item, and the remaining modes always
    // clear it.
    switch (ActiveProperties()->GetTextEditingMode()) {
    case temListEdit:
        if (Exact || (Text.empty() && IndexOf(String()) == -1)) SetCurrent(-1);
        break;
    case temListOnly:
        if (Exact) SetCurrent(-1);
        break;
    default: SetCurrent(-1); break;
    }
    return false;
}

void TcxCustomTextEditLookupData::DoSelectItem()
{
    if (FOnSelectItem) FOnSelectItem(this);
}

void TcxCustomTextEditLookupData::SetCurrentKey(const Variant& Key)
{
    // The old key has to be read before SetCurrent, since only a real change, or an editor text
    // that differs from the item, is reported through DoSelectItem.
    const int Old = FCurrentKey;
    SetCurrent(VarIsNull(Key) || VarIsEmpty(Key) ? -1 : Key.AsInteger());
    // Marks the editor as locating for the length of the notification. The guard takes the mark
    // away on each way out, the early return included.
    FOwner->SetLocatingLookup(true);
    auto Restore = guard::on_exit([this] { FOwner->SetLocatingLookup(false); });
    if (Old != FCurrentKey) {
        DoSelectItem();
        return;
    }
    // The same item, but the editor shows it spelled otherwise: written again.
    if (FCurrentKey >= 0 && FCurrentKey < GetItemCount()) {
        String Item;
        GetItemText(FCurrentKey, Item);
        if (Item != FOwner->GetDisplayText()) DoSelectItem();
    }
}

void TcxCustomTextEditLookupData::SelectItem()
{
    // Takes the highlighted row as the editor's item. When the row is already the taken one, the
    // editor must first agree to be edited.
    if (FItemIndex == -1) return;
    if (FItemIndex == FCurrentKey && !FOwner->DoEditing()) return;
    const int Old = FCurrentKey;
    SetCurrentKey(Variant(int32_t(FItemIndex)));
    // SetCurrentKey may stay silent when the key does not change, but picking the same row again
    // still has to reach the editor.
    if (FCurrentKey == Old) DoSelectItem();
}

void TcxCustomTextEditLookupData::Go(int Direction, bool Cycle)
{
    const int N = GetItemCount();
    if (N == 0) return;
    const int Page = ActiveProperties()->GetDropDownPageRowCount();
    // Movement starts at the highlighted row and falls back to the taken item only when no row is
    // highlighted. With neither, Cur is -1, and the next item is then index 0.
    const int Cur = FItemIndex != -1 ? FItemIndex : FCurrentKey;
    int New = 0;
    switch (Direction) {
    case ldFirst: New = 0; break;
    case ldLast: New = N - 1; break;
    case ldNext: New = Cur < N - 1 ? Cur + 1 : (Cycle ? 0 : Cur); break;
    case ldPrevious: New = Cur - 1 >= 0 ? Cur - 1 : (Cycle ? N - 1 : Cur); break;
    case ldPageUp:
        if (Cur != -1) {
            // A page step keeps one row of overlap: with 8 rows a page, going up from 10 gives 10
            // - 8 + 1 = 3. Above the top it stops at 0, and it wraps to the last item only when
            // cycling from item 0 itself.
            New = Cur - Page + 1;
            if (New < 0) New = (Cycle && Cur == 0) ? N - 1 : 0;
        } else {
            New = Cycle ? N - 1 : -1;
        }
        break;
    case ldPageDown:
        // The same overlap downwards: from 10 with 8 rows a page the target is 17, and in a list
        // of 15 items that is cut to 14. With no current item the step lands on the last row of
        // the first page.
        New = Cur == -1 ? Page - 1 : Cur + Page - 1;
        if (New >= N) New = (Cycle && Cur == N - 1) ? 0 : N - 1;
        break;
    default: New = 0; break;
    }
    // With the drop-down closed, or with immediate update and an editor that agrees to be edited,
    // the move takes the item at once. Otherwise only the highlight moves in the open list, and
    // SelectItem can take it later.
    if (!FList || !FList->IsVisible() || (ActiveProperties()->GetImmediateUpdateText() && FOwner->DoEditing()))
        SetCurrentKey(Variant(int32_t(New)));
    else
        SetListItemIndex(New);
}

void TcxCustomTextEditLookupData::Initialize(TWinControl* Parent)
{
    // The list box is made on the first call and used again afterwards, while style, parent, count
    // and index are set on every call. If the class function is null there is no list, which is
    // why the other methods test FList.
    if (!FList) {
        TListBoxClass ListClass = GetListBoxClass();
        if (!ListClass) return;
        FList = ListClass(Parent);
        FList->Edit = FOwner;
        // The list goes with the parent it was made for, which may go first.
        if (!FListNotificator) {
            FListNotificator = std::make_unique<TcxFreeNotificator>(nullptr);
            FListNotificator->OnFreeNotification = [this](TComponent* Sender) {
                if (Sender == FList) FList = nullptr;
            };
        }
        FListNotificator->AddSender(FList);
    }
    TcxCustomEditStyle* Style = FOwner->GetActiveStyle();
    FList->SetColor(Style->GetColor());
    FList->SetFont(Style->GetVisibleFont());
    FList->GetCanvas()->SetFont(Style->GetVisibleFont());
    FList->SetParent(Parent);
    FList->OnSelectionChanged = [this](TObject* Sender) { ListItemIndexChanged(Sender); };
    // The rows must exist before an index can be selected among them. The callback is already in
    // place, so the selection is echoed into FItemIndex.
    FList->SetItemCount(GetItemCount());
    FList->SetItemIndex(FItemIndex);
    FList->ApplyItemHeight();
    // Last, because the text in the editor may name another item than the stored index, and
    // locating it needs the list filled.
    SyncSelectionWithEdit();
}

void TcxCustomTextEditLookupData::PositionVisualArea(const TRect& R)
{
    if (FList) FList->SetBounds(R.left, R.top, R.Width(), R.Height());
}

void TcxCustomTextEditLookupData::SyncSelectionWithEdit()
{
    // While the editor is inside DoEditing its text is not searched for.
    if (FOwner->IsInDoEditing()) return;
    String Text = FOwner->GetDisplayText();
    // Nothing is done when the highlighted item already reads like the editor's text. The index
    // must also be 0 or more: -1 gives an empty text, which would otherwise count as a match for
    // an empty editor and skip the search that clears the current item.
    if (FItemIndex < GetItemCount() && AnsiSameText(GetDisplayText(Variant(int32_t(FItemIndex))), Text) &&
        FItemIndex >= 0)
        return;
    String Tail;
    // Exact is set, so in every editing mode a text that fits no item leaves nothing selected.
    InternalLocate(Text, Tail, false, true);
}

// ---- the drop-down list box -------------------------------------------------------------------------

TcxCustomEditListBox::TcxCustomEditListBox(TComponent* AOwner) : TcxCustomInnerListBox(AOwner) {}

void TcxCustomEditListBox::GetItemText(int Index, String& Text)
{
    Text = GetItems()->Get(Index);
}

int TcxCustomEditListBox::GetItemsHeight(int Count, int)
{
    // All rows are equally high, so the height is a plain product: 8 rows of 16 pixels take 128.
    return Count * GetItemHeight(-1);
}

int TcxCustomEditListBox::GetItemHeight(int)
{
    // The canvas measures with whatever font it holds at the moment, so the list's font is set
    // first. The sample text has a tall letter and one with a descender, and the row index plays
    // no part.
    GetCxCanvas()->SetFont(GetFont());
    return GetCxCanvas()->TextHeight("Wg");
}

int TcxCustomEditListBox::GetItemWidth(int Index)
{
    String Text;
    GetItemText(Index, Text);
    GetCxCanvas()->SetFont(GetFont());
    return GetCxCanvas()->TextWidth(Text);
}

void TcxCustomEditListBox::SetItemCount(int N)
{
    // A virtual list only counts its rows.
    if (IsVirtual()) {
        SetCount(N);
        return;
    }
    // A list that holds its own strings gets empty ones appended until the count fits, or loses
    // rows from the end. Going from 5 to 3 deletes index 4, then 3, so the remaining rows keep
    // their indexes.
    TStrings* Items = GetItems();
    Items->BeginUpdate();
    auto End = guard::on_exit([Items] { Items->EndUpdate(); });
    while (Items->GetCount() < N) Items->Add(String());
    while (Items->GetCount() > N) Items->Delete(Items->GetCount() - 1);
}

bool TcxCustomEditListBox::IsVisible()
{
    return HandleAllocated() && IsWindowVisible(GetHandle());
}

void TcxCustomEditListBox::SelectionNotify()
{
    // Both SetItemIndex and Click come through here, so a choice by program and a choice by the
    // user update the scroll bars and reach the lookup data alike.
    UpdateOwnScrollBars();
    if (OnSelectionChanged) OnSelectionChanged(this);
}

void TcxCustomEditListBox::SetItemIndex(int Value)
{
    // Windows sends no selection notice when a program sets the current row, so the notice is
    // given by hand, and also when the value is the same as before.
    TCustomListBox::SetItemIndex(Value);
    SelectionNotify();
}

void TcxCustomEditListBox::Click()
{
    TcxCustomInnerListBox::Click();
    SelectionNotify();
}

bool TcxCustomEditListBox::DrawsFocusRect()
{
    if (!Edit) return TcxCustomInnerListBox::DrawsFocusRect();
    // The rectangle is drawn in the modes temListOnly and temNoEdit. Without an editor attached
    // the inherited rule decides.
    const TcxTextEditingMode Mode = Edit->ActiveProperties()->GetTextEditingMode();
    return Mode == temListOnly || Mode == temNoEdit;
}

void TcxCustomEditListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxCustomInnerListBox::MouseMove(Shift, X, Y);
    // Hot tracking rests while the list has captured the mouse, so that it does not interfere with
    // a press or drag in progress.
    if (!HotTrack || (HandleAllocated() && GetCapture() == GetHandle())) return;
    const int Index = ItemAtPos(TPoint{X, Y}, true);
    // The pointer moves the item itself: not as the program would.
    if (Index != -1 && Index != GetItemIndex()) TcxCustomEditListBox::SetItemIndex(Index);
}

bool TcxCustomEditListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    if (TcxCustomInnerListBox::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    if (!HandleAllocated()) return false;
    // Three lines a notch, as the system scrolls by default.
    LRESULT Result = 1;
    for (int i = 0; i < 3; ++i)
        Result = SendMessage(GetHandle(), WM_VSCROLL, WheelDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    // A window that processes WM_VSCROLL returns 0, so the wheel counts as used when the last of
    // the sent messages was processed.
    return Result == 0;
}

void TcxCustomEditListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    // DoDrawItem may take over the whole row. If it does not, the background is filled even for an
    // index without an item, so no old pixels stay behind.
    if (DoDrawItem(Index, Rect, State)) return;
    TcxCanvas* Canvas = GetCxCanvas();
    Canvas->FillRect(Rect);
    if (Index < 0 || Index >= GetCount()) return;
    String Text;
    GetItemText(Index, Text);
    // The text starts 2 pixels in from the side it is read from. These are the
    // system's text flags, drawn on the canvas's device context as they are
    // (the canvas's own text call takes flags of its own).
    RECT R = Rect;
    if (UseRightToLeftReading()) R.right -= 2;
    else R.left += 2;
    HDC dc = Canvas->GetHandle();
    // Transparent mode keeps the text from painting its own background over the filled row. The
    // old mode is put back because the canvas goes on using the same device context.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    ::DrawText(dc, Text, &R, DrawTextBiDiModeFlags(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX));
    SetBkMode(dc, oldMode);
}

void TcxCustomEditListBox::MeasureItem(int, int& Height)
{
    Height = GetItemHeight(-1);
}

void TcxCustomEditListBox::CMShowingChanged(TMessage& Message)
{
    TcxCustomInnerListBox::CMShowingChanged(Message);
    // The list draws its focused item while its editor keeps the focus.
    if (HandleAllocated()) CallWindowProc(WNDPROC(DefWindowProc), GetHandle(), WM_SETFOCUS, 0, 0);
}

// ---- the editor's typing against its list -----------------------------------------------------------

int TcxCustomTextEdit::EditValueToLookupKey(const Variant& Value)
{
    // Null, empty and any value that does not convert to an integer all mean no item, so callers
    // get -1 instead of an exception.
    if (VarIsNull(Value) || VarIsEmpty(Value)) return -1;
    try {
        return Value.AsInteger();
    } catch (const EVariantError&) {
        return -1;
    }
}

void TcxCustomTextEdit::LookupKeyToEditValue(const Variant& Key, Variant& EditValue)
{
    const String Text = FLookupData ? FLookupData->GetDisplayText(Key) : String();
    DisplayValueToEditValue(Variant(Text), EditValue, false);
}

int TcxCustomTextEdit::GetItemIndex()
{
    return FLookupData ? EditValueToLookupKey(FLookupData->GetCurrentKey()) : -1;
}

void TcxCustomTextEdit::SetItemIndex(int Value)
{
    if (!FLookupData) return;
    // Clicks are locked while key and value are brought into line, and a single Click follows only
    // if the index really moved. It comes after the lock has been released, as otherwise it would
    // be held back too.
    const int Old = GetItemIndex();
    LockClick(true);
    {
        auto Unlock = guard::on_exit([this] { LockClick(false); });
        FLookupData->SetCurrentKey(ItemIndexToLookupKey(Value));
        Variant Value2;
        LookupKeyToEditValue(FLookupData->GetCurrentKey(), Value2);
        if (!VariantsEqual(Value2, GetEditValue())) SetEditValue(Value2);
    }
    if (GetItemIndex() != Old) {
        // A choice made by program is not an edit by the user, so the modified mark is removed
        // before Click runs its handlers.
        SetEditModified(false);
        Click();
    }
}

void TcxCustomTextEdit::LookupItemSelected(TObject*)
{
    Variant Value;
    LookupKeyToEditValue(FLookupData->GetCurrentKey(), Value);
    // The comparison must come before the value is written. An unchanged value goes on without
    // asking DoEditing, so the text is still rewritten and selected; a changed one stops here if
    // editing is refused.
    const bool Changed = !VariantsEqual(GetEditValue(), Value);
    if (Changed && !DoEditing()) return;
    SaveModified();
    {
        // ChangeEditValue runs between saving and restoring the modified state, and the guard
        // restores it even if an exception is thrown. The mark for a real change is set
        // afterwards, so that the restore cannot undo it.
        auto Restore = guard::on_exit([this] { RestoreModified(); });
        ChangeEditValue(Value);
    }
    if (Changed) SetModifiedAfterEnter(true);
    SelectAll();
    RefreshStateAtCursor(false);
}

void TcxCustomTextEdit::SetFindSelection(bool Value)
{
    // Changes the mark and redraws. ResetFindSelection, by contrast, only drops the mark and
    // leaves the drawing to its caller.
    if (!HandleAllocated() || FFindSelection == Value) return;
    FFindSelection = Value;
    CalculateViewInfoAtCursor();
    UpdateDrawValue();
}

void TcxCustomTextEdit::ResetFindSelection()
{
    if (ActiveProperties()->UsesLookupData()) FFindSelection = false;
}

void TcxCustomTextEdit::SetFindSelectionInDrawnText()
{
    TcxCustomTextEditProperties* P = ActiveProperties();
    const TcxTextEditingMode Mode = P->GetTextEditingMode();
    if (Mode != temListOnly && Mode != temNoEdit) return;
    TcxCustomTextEditViewInfo* V = TextViewInfo();
    if (Mode == temNoEdit || !FFindSelection || !P->GetKeepFindSelection()) {
        V->SelLength = 0;
    } else if (V->IsSelected) {
        // The typed part shows inverted inside the highlighted area.
        V->SelStart = 0;
        // The editor's selection is the completed tail, so the typed part is what remains: for
        // "Berlin" with 4 characters selected, 6 - 4 = 2 characters are inverted from the start.
        V->SelLength = static_cast<int>(CharCount(V->Text)) - GetSelLength();
        V->SelBkColor = clHighlightText;
        V->SelTextColor = clHighlight;
    } else {
        V->SelStart = GetSelStart();
        V->SelLength = GetSelLength();
        V->SelBkColor = clHighlight;
        V->SelTextColor = clHighlightText;
    }
    V->InvalidateLayout();
}

bool TcxCustomTextEdit::IsEditKey(WORD Key, TShiftState Shift)
{
    bool Result = TcxCustomEdit::IsEditKey(Key, Shift) || Key == VK_DELETE;
    // The arrow and page keys belong to the editor only while there are items it may scroll
    // through. An open popup keeps them for itself, and Alt with an arrow is left alone.
    if (!ActiveProperties()->UsesLookupData() || !FLookupData || FLookupData->IsEmpty() ||
        !CanScrollLookupItems(false))
        return Result;
    switch (Key) {
    case VK_PRIOR:
    case VK_NEXT: return !HasPopupWindow();
    case VK_UP:
    case VK_DOWN: return !Shift.Contains(ssAlt) && !HasPopupWindow();
    default: return Result;
    }
}

bool TcxCustomTextEdit::CanNavigateLookup()
{
    return ActiveProperties()->UsesLookupData() && FLookupData && !FLookupData->IsEmpty() &&
           CanScrollLookupItems(false);
}

void TcxCustomTextEdit::GoInLookup(int Direction)
{
    // Click and change events are held back for the whole step, including a possible post, so
    // handlers do not see the key and the value half updated. The guard releases them on the early
    // return as well.
    LockChangeEvents(true);
    FLookupNavigating = true;
    LockClick(true);
    auto Release = guard::on_exit([this] {
        LockClick(false);
        FLookupNavigating = false;
        LockChangeEvents(false, true);
    });
    const Variant Old = FLookupData->GetCurrentKey();
    FLookupData->Go(Direction, false);
    // Unchanged keys end the step here: at either end of the list, since Go is told not to cycle,
    // or when only the highlight of an open list moved. No user change is then reported and
    // nothing is posted.
    if (VariantsEqual(Old, FLookupData->GetCurrentKey())) return;
    DoUserChange();
    if (CanPostEditValue() && ActiveProperties()->ImmediatePost && ValidateEdit(true)) PostEditValue();
}

void TcxCustomTextEdit::LocateNavigate(WORD Key, TShiftState Shift)
{
    const bool Ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
    case VK_PRIOR: GoInLookup(Ctrl ? ldFirst : ldPageUp); break;
    case VK_NEXT: GoInLookup(Ctrl ? ldLast : ldPageDown); break;
    case VK_END: GoInLookup(ldLast); break;
    case VK_HOME: GoInLookup(ldFirst); break;
    case VK_UP: GoInLookup(ldPrevious); break;
    default: GoInLookup(ldNext); break;
    }
}

void TcxCustomTextEdit::DoEditKeyDown(WORD& Key, TShiftState Shift)
{
    const TcxTextEditingMode Mode = ActiveProperties()->GetTextEditingMode();
    // In temListOnly the caret cannot move within the text and no character can be removed, so
    // these keys end the search and are used up before the inherited handling sees them.
    if (Mode == temListOnly && (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_DELETE)) {
        FFindSelection = false;
        DoAfterKeyDown(Key, Shift);
        Key = 0;
        return;
    }
    IcxInnerTextEdit* Inner = GetInnerTextEdit();
    // The key counts as handled from the start, and the last line withdraws that if Key is still
    // set. An early exit in between would leave it marked as handled.
    if (Inner) Inner->SetKeyHandled(true);
    // The inherited handler may set Key to 0, so the Enter test below needs the original key and
    // the find state from before the call.
    const WORD Pressed = Key;
    const bool WasFind = FFindSelection;
    TcxCustomEdit::DoEditKeyDown(Key, Shift);
    if (Pressed == VK_RETURN && WasFind) SelectAll();
    switch (Key) {
    case 0: break;
    case VK_LEFT:
    case VK_RIGHT:
        if (!Shift.Contains(ssShift) && GetSelLength() > 0) {
            // An arrow without Shift closes the selection at the side it points to: with start 2
            // and length 4, Left puts the caret at 2 and Right at 6. The key is then used up, or
            // the caret would go one character further.
            const int Start = Key == VK_LEFT ? GetSelStart() : GetSelStart() + GetSelLength();
            SetSelStart(Start);
            SetSelLength(0);
            Key = 0;
        }
        FFindSelection = false;
        break;
    case VK_DELETE:
        if (Mode == temListEdit) {
            // Characters cannot be deleted from an item of the list.
            DoAfterKeyDown(Key, Shift);
            Key = 0;
        } else {
            FFindSelection = false;
        }
        break;
    case VK_HOME:
    case VK_END:
        if (Mode != temListOnly) break;
        // Home and End move through the items only in temListOnly; in the other modes they stay
        // caret keys.
        [[fallthrough]];
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        if (CanNavigateLookup()) {
            LocateNavigate(Key, Shift);
            Key = 0;
        } else if (Key != VK_HOME && Key != VK_END && Inner && !Inner->GetMultiLine()) {
            // A single line has nowhere to go: its container may move.
            DoAfterKeyDown(Key, Shift);
            Key = 0;
        }
        break;
    default: break;
    }
    if (Key == VK_END && GetSelLength() == 0 && Mode != temListOnly) FFindSelection = false;
    if (Key != 0 && Inner) Inner->SetKeyHandled(false);
}

bool TcxCustomTextEdit::CanTypeSearch(TcxTextEditingMode Mode)
{
    if (Mode == temListEdit || Mode == temListOnly) return true;
    const int Length = static_cast<int>(CharCount(GetDisplayText()));
    // In the freely editable modes a search starts only with the caret behind the last character
    // or with something selected. In "Berlin" a letter typed at position 3 is an ordinary
    // insertion, while at position 6 it searches.
    return (GetSelLength() == 0 && GetSelStart() == Length) || FFindSelection || GetSelLength() > 0;
}

bool TcxCustomTextEdit::LocateByTyping(String& Text)
{
    IcxInnerTextEdit* Inner = GetInnerTextEdit();
    // A character still pending in the input method is searched for along with the text, although
    // it is not yet part of it.
    const char32_t Pending = Inner ? Inner->GetImeLastChar() : 0;
    String Typed = Text;
    if (Pending) Typed += CodePointToString(Pending);
    String Tail;
    const bool Found = FLookupData->Locate(Typed, Tail, false);
    if (Found) {
        Text = Typed;
        if (Pending) {
            // The pending character arrives later as a character of its own.
            std::u32string T = ToCodePoints(Text);
            // The pending character moves from the typed part into the tail. Text "ab" with "c"
            // pending and the item "abcde" first gives Tail "de", then Text "ab" and Tail "cde",
            // so the character overwrites its own selected copy when it arrives.
            Tail = FromCodePoints(T.substr(T.size() - 1)) + Tail;
            T.pop_back();
            Text = FromCodePoints(T);
        }
    }
    FFindSelection = Found;
    if (Text.empty()) {
        if (ActiveProperties()->GetTextEditingMode() != temListOnly) InternalSetDisplayValue(Variant(String()));
        FFindSelection = false;
    }
    if (Found) {
        GetDataBinding()->SetDisplayValue(Variant(Text + Tail));
        // The editor shows the whole item with the caret behind the typed part and the tail
        // selected, so the next character replaces the tail.
        SetSelStart(static_cast<int>(CharCount(Text)));
        SetSelLength(static_cast<int>(CharCount(Tail)));
    }
    UpdateDrawValue();
    return Found;
}

void TcxCustomTextEdit::DoEditKeyPress(char32_t& Key)
{
    IcxInnerTextEdit* Inner = GetInnerTextEdit();
    if (Inner) Inner->SetKeyHandled(true);
    TcxCustomEdit::DoEditKeyPress(Key);
    if (Key == 0) return;
    FLocatingLookup = false;
    TcxCustomTextEditProperties* P = ActiveProperties();
    const TcxTextEditingMode Mode = P->GetTextEditingMode();
    const bool Uses = P->UsesLookupData() && FLookupData;
    bool Found = false;
    {
        // The old flag is kept and put back instead of being cleared, so a call made within
        // another user action does not end that action.
        const bool SavedUser = FUserAction;
        FUserAction = true;
        if (Mode == temListOnly && Key == 8 && !P->GetKeepFindSelection()) {
            Key = 0;
            FFindSelection = false;
        }
        const Variant OldKey = Uses ? FLookupData->GetCurrentKey() : Variant();
        const bool WasFind = FFindSelection;
        LockClick(true);
        // Runs at the end of this block on every path, exceptions included. It unlocks clicks
        // first and then reports a user change if the search moved to another item.
        auto Finish = guard::on_exit([&] {
            LockClick(false);
            FUserAction = SavedUser;
            if (Uses && !VariantsEqual(OldKey, FLookupData->GetCurrentKey())) DoUserChange();
        });
        const String Text = GetDisplayText();
        const std::u32string Text32 = ToCodePoints(Text);
        if (Key == 8 && Uses && P->IsIncrementalSearchActive()) {
            // In temListEdit a backspace on plain text first turns everything behind the caret
            // into a find selection, so that it shortens the search instead of deleting from an
            // item.
            if (Mode == temListEdit && !Text.empty() && !FFindSelection) {
                const int Start = GetSelStart();
                SetSelection(Start, static_cast<int>(Text32.size()) - Start);
                FFindSelection = true;
            }
            if (FFindSelection) {
                // The typed part ends where the selection starts. For "Berlin" with "Ber" typed,
                // dropping the last character leaves "Be", and the search completes that again.
                std::u32string Typed = Text32.substr(0, std::min<size_t>(GetSelStart(), Text32.size()));
                if (!Typed.empty()) Typed.pop_back();
                String Search = FromCodePoints(Typed);
                FLocatingLookup = true;
                Found = LocateByTyping(Search);
            }
            if (Mode == temListOnly) Key = 0;
        } else if (Key >= 32 && Uses) {
            if (P->IsIncrementalSearchActive() && CanTypeSearch(Mode)) {
                FLocatingLookup = true;
                // Positions count code points, so the text is cut in its 32-bit form. The start is
                // limited to the text's length, as the displayed text may be shorter than the
                // position.
                const int Start = std::min<int>(GetSelStart(), static_cast<int>(Text32.size()));
                String Search;
                if (GetSelLength() > 0) {
                    // The selected tail gives way to the new character: "Ber" typed in "Berlin"
                    // and then "n" searches for "Bern". Whatever follows the selection is dropped
                    // from the search as well.
                    Search = FromCodePoints(Text32.substr(0, Start) + std::u32string(1, Key));
                } else if (Mode != temListOnly) {
                    std::u32string T = Text32;
                    T.insert(T.begin() + Start, Key);
                    Search = FromCodePoints(T);
                } else if (FFindSelection) {
                    // With a find selection but nothing selected, the whole item is already typed,
                    // so it is first extended by the character. If no item goes on that way, the
                    // character alone is tried.
                    Search = Text + CodePointToString(Key);
                    Found = LocateByTyping(Search);
                    if (!Found) Search = CodePointToString(Key);
                } else {
                    Search = CodePointToString(Key);
                }
                if (!Found) Found = LocateByTyping(Search);
                if (Mode == temListOnly && !P->GetKeepFindSelection() && !Found) {
                    // A character that continues no item starts the search anew.
                    Search = CodePointToString(Key);
                    Found = LocateByTyping(Search);
                }
            }
            if ((Mode == temListEdit || Mode == temListOnly) && !Found) {
                // The list modes accept no character that leads to no item. The failed search has
                // also switched the find selection off, so it is put back here where typing should
                // go on from the present text.
                Key = 0;
                if (Mode == temListEdit)
                    FFindSelection = !GetDisplayText().empty();
                else if (P->GetKeepFindSelection() && WasFind)
                    FFindSelection = true;
            }
        }
    }
    // A successful search has already written the character as part of the item, so passing the
    // key on would insert it a second time.
    if (Found) Key = 0;
    if (Key != 0 && Inner) Inner->SetKeyHandled(false);
}

bool TcxCustomTextEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    if (TcxCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    const bool Taken = CanScrollLookupItems(true) && !HasPopupWindow() && CanNavigateLookup() &&
                       CanUseMouseWheel(Shift);
    // When editing is refused the wheel still counts as used, so it moves no item but is not
    // passed on either.
    if (!Taken || !DoEditing()) return Taken;
    GoInLookup(WheelDelta > 0 ? ldPrevious : ldNext);
    return true;
}
