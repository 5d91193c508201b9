/*
 * Implements a multi-line text editor: its settings, the view data that measures and draws it, the
 * inner window control, and the editor that joins them. Settings flow one way: a setter calls
 * Changed, and PropertiesChanged copies the scroll bar, return, tab and wrap settings into the
 * inner memo. Keys reach the inner memo first, which offers them to the owning editor before the
 * plain edit control handles them. Text inserted with EM_REPLACESEL has its line breaks repaired
 * in Dispatch, after which the owner's edit value is synchronized.
 */
#include "ui/editors/value/cxMemo.h"
#include "ui/editors/text/cxEditPublished.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/rtl/ScopeGuard.h"

// ---- texts ----------------------------------------------------------------------------------

String ExpandLineFeedReturns(const String& Text)
{
    // A reversed pair, line feed then return, becomes two full breaks: "a\n\rb" turns into
    // "a\r\n\r\nb". A lone return or line feed is copied unchanged, so "a\r\n\rb" comes out as it
    // went in.
    String Result;
    Result.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        const bool HasNext = i + 1 < Text.size();
        if (c == '\r' && HasNext && Text[i + 1] == '\n') {
            // A line break already: its line feed must not pair with a
            // return that follows it.
            Result += "\r\n";
            // Skips the second character of the pair, which has been written already.
            ++i;
        } else if (c == '\n' && HasNext && Text[i + 1] == '\r') {
            Result += "\r\n\r\n";
            ++i;
        } else {
            Result += c;
        }
    }
    return Result;
}

// The limit counts code points rather than bytes, so a multi-byte character is never split. A
// negative MaxLength means no limit, and a text that starts with a line break gives an empty
// result. With a limit of 250, "ab\r\ncd" gives "ab".
String CutAtFirstLineBreak(const String& Text, int MaxLength)
{
    const size_t Break = Text.find_first_of("\r\n");
    std::u32string Line = ToCodePoints(Break == String::npos ? Text : Text.substr(0, Break));
    if (MaxLength >= 0 && Line.size() > static_cast<size_t>(MaxLength)) Line.resize(MaxLength);
    return FromCodePoints(Line);
}

// ---- the settings -------------------------------------------------------------------------------

TcxCustomMemoProperties::TcxCustomMemoProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner)
{
    GetAlignment()->SetVert(taTopJustify);
    SetAutoSelect(false);
    // Stored against the default these settings start with.
    static const bool published =
        (PublishBool<TcxCustomMemoProperties>("AutoSelect", &TcxCustomMemoProperties::GetAutoSelect,
                                              &TcxCustomMemoProperties::SetAutoSelect, false),
         true);
    (void)published;
}

TcxMemoProperties::TcxMemoProperties(TPersistent* AOwner) : TcxCustomMemoProperties(AOwner)
{
    static const bool published = [] {
        using M = TcxMemoProperties;
        // Stored whenever it was assigned, the usual left included: a
        // provider's default would stand in for it otherwise.
        TPropInfo& alignment = PublishEnum<M>("Alignment", &M::GetHorzAlignment, &M::SetHorzAlignment, taLeftJustify,
                                              cxAlignmentNames());
        // With no default to compare against, the Stored test alone decides: the alignment is
        // written only once a horizontal one was assigned.
        alignment.HasDefault = false;
        alignment.Stored = [](TObject& O) { return static_cast<M&>(O).GetAlignment()->IsHorzAssigned(); };
        PublishTextSettings<M>({"CharCase", "HideSelection", "ImeMode", "ImeName", "MaxLength", "OEMConvert"});
        static const TEnumNames scrollBars = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
        PublishEnum<M>("ScrollBars", &M::GetScrollBars, &M::SetScrollBars, ssNone, scrollBars);
        PublishOrd<M>("VisibleLineCount", &M::GetVisibleLineCount, &M::SetVisibleLineCount, 0);
        PublishBool<M>("WantReturns", &M::GetWantReturns, &M::SetWantReturns, true);
        PublishBool<M>("WantTabs", &M::GetWantTabs, &M::SetWantTabs, false);
        PublishBool<M>("WordWrap", &M::GetWordWrap, &M::SetWordWrap, true);
        UnpublishSettings<M>({"BeepOnError", "ClearKey", "ClickKey", "ImmediatePost", "Transparent",
                              "UseLeftAlignmentOnEditing", "UseMouseWheel", "ValidateOnEnter"});
        return true;
    }();
    (void)published;
}

// Shared by the setters below. An equal value returns before Changed, so assigning the same
// setting again causes no notification.
template <typename T>
void TcxCustomMemoProperties::Store(T& Field, const T& Value)
{
    if (Field == Value) return;
    Field = Value;
    Changed();
}

void TcxCustomMemoProperties::SetScrollBars(TScrollStyle Value) { Store(FScrollBars, Value); }
// The value is clamped before Store compares it, so -3 over 0 is no change. A count of 0 means no
// fixed number of lines.
void TcxCustomMemoProperties::SetVisibleLineCount(int Value) { Store(FVisibleLineCount, std::max(Value, 0)); }
void TcxCustomMemoProperties::SetWantReturns(bool Value) { Store(FWantReturns, Value); }
void TcxCustomMemoProperties::SetWantTabs(bool Value) { Store(FWantTabs, Value); }
void TcxCustomMemoProperties::SetWordWrap(bool Value) { Store(FWordWrap, Value); }

// A source that is not a memo's settings is left wholly to the inherited Assign. Otherwise the
// copies run inside one update, which the guard closes even if a setter throws.
void TcxCustomMemoProperties::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TcxCustomMemoProperties*>(Source);
    if (!S) {
        TcxCustomTextEditProperties::Assign(Source);
        return;
    }
    BeginUpdate();
    auto Done = guard::on_exit([this] { EndUpdate(); });
    TcxCustomTextEditProperties::Assign(Source);
    SetScrollBars(S->FScrollBars);
    SetWantReturns(S->FWantReturns);
    SetWantTabs(S->FWantTabs);
    SetWordWrap(S->FWordWrap);
}

TcxCustomEditClass TcxCustomMemoProperties::GetEditClass() const
{
    return &NewEditOf<TcxMemo>;
}

TClass TcxCustomMemoProperties::GetViewInfoClass() const
{
    return ClassOf<TcxCustomMemoViewInfo>();
}

// Only a provider that reports a blob field rules out the data's display text; without a provider
// the answer is yes.
bool TcxCustomMemoProperties::CanUseDataDisplayText(int)
{
    IcxEditDefaultValuesProvider* Provider = GetDefaultValuesProvider();
    return !Provider || !Provider->IsBlobField();
}

TcxCustomEditViewData* TcxCustomMemoProperties::CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode,
                                                               bool Flag)
{
    auto* ViewData = new TcxCustomMemoViewData(this, Style, InPlaceMode);
    ViewData->DrawValueFlag = Flag;
    return ViewData;
}

// Unless the full text is asked for, the result is the first line, cut to 250 characters, so a
// long memo gives a short single-line text.
String TcxCustomMemoProperties::GetDisplayText(const Variant& EditValue, bool FullText)
{
    const String Text = TcxCustomTextEditProperties::GetDisplayText(EditValue);
    return FullText ? Text : CutAtFirstLineBreak(Text, 250);
}

// ---- view data ----------------------------------------------------------------------------------

TcxCustomMemoProperties* TcxCustomMemoViewData::MemoProperties() const
{
    return static_cast<TcxCustomMemoProperties*>(GetProperties());
}

// GetEditContentSize measures with these same flags, so a change here affects the computed size as
// well. Wrapping needs WordWrap and no horizontal bar: ssVertical still wraps, ssBoth does not.
// Left alignment adds no flag.
int TcxCustomMemoViewData::GetDrawTextFlags()
{
    TcxCustomMemoProperties* P = MemoProperties();
    int Flags = etfWholeRowsOnly | etfKeepLeftInside | etfExpandTabs;
    // A horizontal bar means long lines scroll instead of wrapping.
    if (P->GetWordWrap() && P->GetScrollBars() != ssHorizontal && P->GetScrollBars() != ssBoth)
        Flags |= etfWordBreak | etfCharBreak;
    switch (HorzAlignment) {
    case taRightJustify: Flags |= etfHorzRight; break;
    case taCenter: Flags |= etfHorzCenter; break;
    default: break;
    }
    return Flags;
}

// A VisibleLineCount of 0 falls back to the inherited limit.
int TcxCustomMemoViewData::GetMaxLineCount()
{
    const int Count = MemoProperties()->GetVisibleLineCount();
    return Count > 0 ? Count : TcxCustomTextEditViewData::GetMaxLineCount();
}

void TcxCustomMemoViewData::GetEditContentSize(TcxCanvas* Canvas, const Variant& EditValue,
                                               const TcxEditSizeProperties& SizeProperties, TSize& Size)
{
    String Text;
    FormatDisplayText(EditValue, Text);
    // VisibleLineCount is passed as it stands, 0 included, without the fallback that
    // GetMaxLineCount applies.
    CalculateTextEditContentSize(Canvas, this, Text, GetDrawTextFlags(), SizeProperties,
                                 MemoProperties()->GetVisibleLineCount(), true, Size);
}

// ---- the inner memo -------------------------------------------------------------------------------

TcxCustomInnerMemo::TcxCustomInnerMemo(TComponent* AOwner) : TcxCustomInnerTextEdit(AOwner)
{
    WordWrap = true;
    AutoSelect = false;
}

// Gives null when the owner is not a memo editor.
TcxCustomMemo* TcxCustomInnerMemo::Memo() const
{
    return dynamic_cast<TcxCustomMemo*>(Owner());
}

void TcxCustomInnerMemo::SetScrollBars(TScrollStyle Value)
{
    if (ScrollBars == Value) return;
    ScrollBars = Value;
    // Scroll bars are part of the window's style, so an existing window is rebuilt to show the
    // change. Without a handle, storing the value is enough.
    if (HandleAllocated()) RecreateWnd();
}

void TcxCustomInnerMemo::SetWordWrap(bool Value)
{
    if (WordWrap == Value) return;
    WordWrap = Value;
    Invalidate();
}

// The replacement goes through the window message, so that every inserted
// text (a paste too) has its line breaks made whole.
void TcxCustomInnerMemo::SetSelText(const String& Value)
{
    // An empty Value still passes a non-null pointer, so Dispatch treats it like other text and
    // the selection is replaced with nothing. The zero argument makes the replacement one that the
    // edit control cannot undo.
    Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

// The owner sees the character before the control does and can swallow it by setting Key to 0. A
// tab is dropped before that unless WantTabs is set, so the owner's KeyPress does not get it
// either.
void TcxCustomInnerMemo::KeyPress(char32_t& Key)
{
    SetKeyHandled(false);
    if (Key == '\t' && !WantTabs) Key = 0;
    if (TcxCustomTextEdit* Edit = Owner(); Edit && Key != 0) {
        // If the owner's handler throws, the key is marked as handled, although Key may not be 0.
        auto Mark = guard::on_failure([&] { SetKeyHandled(true); });
        Edit->KeyPress(Key);
    }
    SetKeyHandled(Key == 0);
    // Calls TCustomEdit directly, because the owner has already been given the key above.
    if (Key != 0) TCustomEdit::KeyPress(Key);
}

// Follows the same order as KeyPress, but when the owner throws, the handled mark depends on
// whether Key had been set to 0 by then.
void TcxCustomInnerMemo::KeyUp(WORD& Key, TShiftState Shift)
{
    SetKeyHandled(false);
    if (Key == VK_TAB && !WantTabs) Key = 0;
    if (TcxCustomTextEdit* Edit = Owner(); Edit && Key != 0) {
        auto Mark = guard::on_exit([&] { SetKeyHandled(Key == 0); });
        Edit->KeyUp(Key, Shift);
    }
    SetKeyHandled(Key == 0);
    if (Key != 0) TCustomEdit::KeyUp(Key, Shift);
}

void TcxCustomInnerMemo::Dispatch(TMessage& Message)
{
    // A replacement without a text pointer has nothing to expand and goes straight through, as do
    // all other messages.
    if (Message.Msg != EM_REPLACESEL || !Message.LParam) {
        TcxCustomInnerTextEdit::Dispatch(Message);
        return;
    }
    const String Expanded = ExpandLineFeedReturns(reinterpret_cast<const char*>(Message.LParam));
    const LPARAM Own = Message.LParam;
    // Expanded must outlive the inherited call, which reads the text through this pointer. The
    // guard is declared after Expanded and so runs before it is destroyed; the sender gets its own
    // pointer back and never one to freed memory.
    Message.LParam = reinterpret_cast<LPARAM>(Expanded.c_str());
    auto PutBack = guard::on_exit([&] { Message.LParam = Own; });
    TcxCustomInnerTextEdit::Dispatch(Message);
    // The control's text has changed by now, so the owner can take its edit value from it.
    if (TcxCustomTextEdit* Edit = Owner()) Edit->SynchronizeEditValue();
}

// ---- the editor -----------------------------------------------------------------------------------

TcxEditClasses TcxCustomMemo::MemoEditClasses(TClass PropertiesClass)
{
    TcxEditClasses Classes = TextEditClasses(PropertiesClass);
    Classes.InnerEdit = &NewInnerEditOf<TcxCustomInnerMemo>;
    Classes.ViewInfo = ClassOf<TcxCustomMemoViewInfo>();
    return Classes;
}

TcxCustomMemo::TcxCustomMemo(TComponent* AOwner)
    : TcxCustomMemo(AOwner, MemoEditClasses(ClassOf<TcxCustomMemoProperties>()))
{
}

TcxCustomMemo::TcxCustomMemo(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomTextEdit(AOwner, Classes)
{
    InitializeMemo();
}

// Runs during construction, so the PropertiesChanged reached here is the one of this class, not an
// override in a derived class. The explicit call gives the inner memo its first settings, which
// otherwise would wait for a change.
void TcxCustomMemo::InitializeMemo()
{
    SetBounds(GetLeft(), GetTop(), 185, 89);
    PropertiesChanged(GetProperties());
}

TcxMemo::TcxMemo(TComponent* AOwner) : TcxCustomMemo(AOwner, MemoEditClasses(ClassOf<TcxMemoProperties>()))
{
    static const bool published = [] {
        PublishObject<TcxMemo>("Lines", &TcxMemo::GetLines);
        UnpublishWindowExtras<TcxMemo>();
        return true;
    }();
    (void)published;
}

// Loading can fill the inner memo's lines directly, without touching the edit value. After the
// inherited read, the value is therefore derived from the displayed text and stored. With no
// lines, the stored value is left as it was read.
void TcxCustomMemo::ReadState(TReader* Reader)
{
    TcxCustomTextEdit::ReadState(Reader);
    TcxCustomInnerMemo* inner = GetInnerMemo();
    if (!inner || inner->GetLines()->GetCount() == 0) return;
    Variant value;
    DisplayValueToEditValue(Variant(GetDisplayText()), value, false);
    SetStoredValue(value);
}

TStrings* TcxMemo::GetLines() const
{
    return GetInnerMemo()->GetLines();
}

// Gives null when there is no inner edit or its control is of another kind, so callers have to
// check before using it.
TcxCustomInnerMemo* TcxCustomMemo::GetInnerMemo() const
{
    return GetInnerEdit() ? dynamic_cast<TcxCustomInnerMemo*>(GetInnerEdit()->GetControl()) : nullptr;
}

// Sizing to the content needs a line count to size to; with VisibleLineCount at 0 the bounds stay
// as set. The cast is there because MemoProperties is not a const method.
bool TcxCustomMemo::AutoSizeAllowed() const
{
    auto* Self = const_cast<TcxCustomMemo*>(this);
    return TcxCustomTextEdit::AutoSizeAllowed() && Self->MemoProperties()->GetVisibleLineCount() >= 1;
}

// The inner memo is brought up to date before the inherited handler runs, so that handler already
// meets the new settings. When the inner edit is unavailable, only the inherited part runs.
void TcxCustomMemo::PropertiesChanged(TObject* Sender)
{
    if (TcxCustomInnerMemo* Inner = GetInnerMemo(); Inner && !IsInnerEditUnavailable()) {
        TcxCustomMemoProperties* P = MemoProperties();
        Inner->SetScrollBars(P->GetScrollBars());
        Inner->SetWantReturns(P->GetWantReturns());
        Inner->SetWantTabs(P->GetWantTabs());
        Inner->SetWordWrap(P->GetWordWrap());
    }
    TcxCustomTextEdit::PropertiesChanged(Sender);
}

// ---- keys -----------------------------------------------------------------------------------------

bool TcxCustomMemo::IsMemoKey(WORD Key, TShiftState Shift)
{
    TcxCustomMemoProperties* P = MemoProperties();
    // Ctrl+Enter belongs to the memo even when WantReturns is off; Tab depends on WantTabs alone.
    if (Key == VK_RETURN) return P->GetWantReturns() || Shift.Contains(ssCtrl);
    if (Key == VK_TAB) return P->GetWantTabs();
    return false;
}

bool TcxCustomMemo::IsEditKey(WORD Key, TShiftState Shift)
{
    return TcxCustomTextEdit::IsEditKey(Key, Shift) || IsMemoKey(Key, Shift);
}

bool TcxCustomMemo::IsEditChar(char32_t Key)
{
    if (TcxCustomTextEdit::IsEditChar(Key)) return true;
    // Ctrl+Enter types a line feed.
    TShiftState Shift = GetCurrentShiftState();
    // A line feed is treated as if Ctrl were held, so it is accepted whatever WantReturns says. A
    // return is accepted only with WantReturns or with Ctrl really down.
    if (Key == '\n') Shift += ssCtrl;
    // Characters other than return, line feed and tab map to 0, which leaves the inherited answer
    // of false standing.
    const WORD AsKey = Key == '\r' || Key == '\n' ? VK_RETURN : Key == '\t' ? VK_TAB : 0;
    return AsKey && IsMemoKey(AsKey, Shift);
}

void TcxCustomMemo::KeyDown(WORD& Key, TShiftState Shift)
{
    // In a cell, an Enter that makes a new line must not reach the cell's
    // own Enter handling (which would end the editing).
    const bool NewLine = Key == VK_RETURN && Shift.Contains(ssCtrl) != MemoProperties()->GetWantReturns();
    if (InPlaceMode() && NewLine) {
        DoEditKeyDown(Key, Shift);
        return;
    }
    TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomMemo::DoEditKeyDown(WORD& Key, TShiftState Shift)
{
    TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
    // The inherited handler runs first and may set Key to 0, in which case this test fails and
    // nothing is selected. Only Ctrl+A without Shift or Alt goes on.
    if (Key != 'A' || !Shift.Contains(ssCtrl) || Shift.Contains(ssShift) || Shift.Contains(ssAlt)) return;
    TcxCustomInnerMemo* Inner = GetInnerMemo();
    if (!Inner || Inner->GetText().empty()) return;
    SelectAll();
    // Must come before Key is cleared, so that it still receives the 'A'.
    DoAfterKeyDown(Key, Shift);
    Key = 0;
}

// ---- changing the text ------------------------------------------------------------------------------

// During the user's own change MaxLength holds: only as many characters are
// inserted as the text has room for.
void TcxCustomMemo::ReplaceSelText(const String& Text)
{
    // A change made by code needs no permission to edit; a user's change stops here when DoEditing
    // refuses.
    if (IsUserAction() && !DoEditing()) return;
    std::u32string Put = ToCodePoints(Text);
    const int MaxLength = MemoProperties()->GetMaxLength();
    if (IsUserAction() && MaxLength > 0) {
        // Selected characters are about to be replaced, so they do not use up room. With MaxLength
        // 10, a text of 8 and 3 selected, 5 are kept and 5 fit, so a paste of 7 is cut to its
        // first 5. With no room left, nothing is inserted and the selection stays. A MaxLength of
        // 0 means no limit.
        const int Kept = static_cast<int>(ToCodePoints(GetText()).size()) - GetSelLength();
        const int Room = MaxLength - Kept;
        if (Room <= 0) return;
        if (static_cast<int>(Put.size()) > Room) Put.resize(Room);
    }
    if (IcxInnerTextEdit* Inner = GetInnerTextEdit()) Inner->SetSelText(FromCodePoints(Put));
    if (!IsUserAction()) AfterChange();
}

// Runs only for changes made by code. The modified flag is cleared last, after the value has been
// synchronized, so such a change does not count as the user's edit.
void TcxCustomMemo::AfterChange()
{
    ResetFindSelection();
    SynchronizeEditValue();
    SetEditModified(false);
}

// A clipboard without text leaves the selection alone. The length limit and the permission to edit
// are left to ReplaceSelText, which applies them only during a user action.
void TcxCustomMemo::PasteFromClipboard()
{
    if (!ClipboardHasText()) return;
    String Text;
    GetClipboardText(&Text);
    ReplaceSelText(Text);
}

void RegisterMemoProperties()
{
    GetRegisteredEditProperties()->Register(ClassOf<TcxMemoProperties>(),
                                             "Memo|Represents an edit control that allows editing memo data");
}
