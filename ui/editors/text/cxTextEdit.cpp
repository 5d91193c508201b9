// The text editor control: the value flow between edit value, display value
// and the inner edit's text; selection and clipboard; the window-text
// messages; where the inner edit sits and when it shows.

#include "ui/editors/text/cxTextEdit.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/text/cxEditPublished.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxGraphics.h"

// ---- the settings' classes ------------------------------------------------------------------

TcxCustomEditClass TcxCustomTextEditProperties::GetEditClass() const
{
    // The address of a creating function is returned, not an editor. A settings class with an
    // editor of its own has to override this, or it is given a plain TcxTextEdit.
    return &NewEditOf<TcxTextEdit>;
}

TClass TcxCustomTextEditProperties::GetViewInfoClass() const
{
    return ClassOf<TcxCustomTextEditViewInfo>();
}

// The view data's constructor takes no flag, so Flag is stored right after construction. The
// caller owns the returned object; UpdateDrawnText and AdjustInnerEditPosition hold it in a
// unique_ptr.
TcxCustomEditViewData* TcxCustomTextEditProperties::CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode,
                                                                   bool Flag)
{
    auto* ViewData = new TcxCustomTextEditViewData(this, Style, InPlaceMode);
    ViewData->DrawValueFlag = Flag;
    return ViewData;
}

// ---- construction ---------------------------------------------------------------------------

TcxEditClasses TcxCustomTextEdit::TextEditClasses(TClass PropertiesClass)
{
    // The settings class is the one part that varies here. Inner edit, data binding, style and
    // view info are the same for each caller, and the view info matches GetViewInfoClass above.
    return TcxEditClasses{PropertiesClass, &NewInnerEditOf<TcxCustomInnerTextEdit>, ClassOf<TcxEditDataBinding>(),
                          &NewContainerStyleOf<TcxEditStyle>, ClassOf<TcxCustomTextEditViewInfo>()};
}

TcxCustomTextEdit::TcxCustomTextEdit(TComponent* AOwner)
    : TcxCustomTextEdit(AOwner, TextEditClasses(ClassOf<TcxCustomTextEditProperties>()))
{
}

// Descendants come in here with their own classes, so the shared setup in InitializeTextEdit runs
// once whichever constructor was called.
TcxCustomTextEdit::TcxCustomTextEdit(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomEdit(AOwner, Classes)
{
    InitializeTextEdit();
}

void TcxCustomTextEdit::InitializeTextEdit()
{
    BeepOnEnter = true;
    FFindSelection = false;
    // The base may have made no inner edit, and one it made need not implement IcxInnerTextEdit,
    // so the colour and the selection handler are tested for separately.
    if (GetInnerEdit()) {
        GetInnerEdit()->GetControl()->SetColor(clWindow);
        if (IcxInnerTextEdit* Inner = GetInnerTextEdit())
            Inner->SetOnSelChange([this](TObject* Sender) { InnerEditSelChanged(Sender); });
    }
    SetBounds(GetLeft(), GetTop(), 121, 21);
    // FLookupData stays null when the settings name no lookup class. Code that uses the list must
    // therefore test the pointer as well as UsesLookupData.
    auto* P = dynamic_cast<TcxCustomTextEditProperties*>(GetProperties());
    if (P && P->GetLookupDataClass()) {
        FLookupData.reset(P->GetLookupDataClass()(this));
        FLookupData->SetOnSelectItem([this](TObject* Sender) { LookupItemSelected(Sender); });
    }
    // From here on a change of the format settings reaches FormatChanged, which shows the value
    // again. The destructor undoes this.
    GetFormatController()->AttachListener(this);
}

TcxCustomTextEdit::~TcxCustomTextEdit()
{
    // Whoever asks for the text while the editor goes away gets what it showed.
    FSavedText = GetText();
    // A flag is needed because the saved text may itself be empty. Once it is set, GetText no
    // longer asks InternalGetText or the inner edit.
    FHasSavedText = true;
    // The listener goes before the members do, so a format change cannot call into a
    // half-destroyed editor.
    GetFormatController()->DetachListener(this);
    FLookupData.reset();
}

TcxTextEdit::TcxTextEdit(TComponent* AOwner)
    : TcxCustomTextEdit(AOwner, TextEditClasses(ClassOf<TcxTextEditProperties>()))
{
    // The static initialiser runs once, when the first TcxTextEdit is made. The comma expression
    // publishes first, then unpublishes, and yields true just to have a value to store.
    static const bool published =
        (PublishEditValues<TcxTextEdit>({pevBeepOnEnter, pevImeMode, pevImeName, pevText}),
         UnpublishWindowExtras<TcxTextEdit>(), true);
    (void)published;
}

void TcxCustomTextEdit::SetStreamedText(const String& Value)
{
    // The optional tells an empty text in the stream, which Loaded must apply, from no text at
    // all, which leaves the shown text alone.
    if (GetComponentState().Contains(csLoading))
        FStreamedText = Value;
    else
        SetText(Value);
}

void TcxCustomTextEdit::SetStreamedImeMode(TImeMode Value)
{
    if (GetComponentState().Contains(csLoading))
        FStreamedImeMode = Value;
    else
        SetImeMode(Value);
}

void TcxCustomTextEdit::SetStreamedImeName(const String& Value)
{
    if (GetComponentState().Contains(csLoading))
        FStreamedImeName = Value;
    else
        ImeName = Value;
}

void TcxCustomTextEdit::SetStreamedValue(std::function<void()> Apply)
{
    // Each value is kept as a closure and not as data, so different kinds can wait in one list and
    // run later in the order they were read.
    if (GetComponentState().Contains(csLoading))
        FStreamedValues.push_back(std::move(Apply));
    else
        Apply();
}

void TcxCustomTextEdit::ReadState(TReader* Reader)
{
    // A read refused earlier leaves nothing for this one to apply.
    FStreamedText.reset();
    FStreamedValues.clear();
    FStreamedImeMode.reset();
    FStreamedImeName.reset();
    TcxCustomEdit::ReadState(Reader);
}

void TcxCustomTextEdit::Loaded()
{
    TcxCustomEdit::Loaded();
    // The settings are pushed now; what the stream gave the control itself
    // goes over them, as it did when the editor was written.
    const std::optional<String> Text = std::exchange(FStreamedText, std::nullopt);
    // Each waiting value is moved out and its field emptied before anything is applied, so a later
    // call of Loaded does not apply it twice.
    const std::optional<TImeMode> Mode = std::exchange(FStreamedImeMode, std::nullopt);
    const std::optional<String> Name = std::exchange(FStreamedImeName, std::nullopt);
    const std::vector<std::function<void()>> Values = std::exchange(FStreamedValues, {});
    if (Mode) SetImeMode(*Mode);
    if (Name) ImeName = *Name;
    {
        // The guards run in reverse order and also on an exception: the click lock ends first,
        // then the event lock. The unlock passes false as its second argument where
        // InnerEditChanged passes true.
        LockChangeEvents(true);
        auto Unlock = guard::on_exit([this] { LockChangeEvents(false, false); });
        if (Text) InternalSetText(*Text);
        ReapplyTextAfterLoad();
        // The editor's own values go last: the text shown is made from them,
        // and passed back through the display it would turn into another
        // value (an item no list holds into none, a number into its text).
        // An item picked from the list is told as a click, which a read is not.
        LockClick(true);
        auto Unclick = guard::on_exit([this] { LockClick(false); });
        for (const std::function<void()>& Apply : Values) Apply();
    }
    // This stands outside the block above, so the state is refreshed after both locks are gone.
    RefreshStateAtCursor(false);
}

void TcxCustomTextEdit::ReapplyTextAfterLoad() {}

// With the find selection dropped, a list-only editor reports a selection start and length of 0
// again (see SelectionHidden).
void TcxCustomTextEdit::DoExit()
{
    TcxCustomEdit::DoExit();
    FFindSelection = false;
}

IcxInnerTextEdit* TcxCustomTextEdit::GetInnerTextEdit() const
{
    // This casts from one interface to another on the same object. It gives null both for a
    // missing inner edit and for one that holds no text, so callers need one test.
    return dynamic_cast<IcxInnerTextEdit*>(GetInnerEdit());
}

// The settings are told of the change before the text is made again from the edit value, so the
// new text is built on updated settings.
void TcxCustomTextEdit::ResynchronizeDisplay()
{
    ActiveProperties()->Changed();
    SynchronizeDisplayValue();
}

// ---- display value and edit value ----------------------------------------------------------------

String TcxCustomTextEdit::GetDisplayText()
{
    // The text comes from the inner edit, not from the stored edit value, so during typing it is
    // what the user sees, even if it would not pass validation.
    IcxCustomInnerEdit* Inner = GetInnerEdit();
    return Inner ? VarToStr(Inner->GetEditValue()) : String();
}

String TcxCustomTextEdit::GetText()
{
    if (FHasSavedText) return FSavedText;
    String Text;
    InternalGetText(Text);
    return Text;
}

void TcxCustomTextEdit::SetInnerEditDisplayValue(const Variant& Value)
{
    if (IcxCustomInnerEdit* Inner = GetInnerEdit()) Inner->SetEditValue(Value);
}

void TcxCustomTextEdit::InternalSetDisplayValue(const Variant& Value)
{
    // During a user action the work ends with this call, and the edit value and the modified mark
    // are not touched here. Otherwise the edit value is made from the new text and the mark is
    // cleared, because a text set by the program is not an edit.
    GetDataBinding()->SetDisplayValue(Value);
    if (FUserAction) return;
    ResetFindSelection();
    SynchronizeEditValue();
    SetEditModified(false);
}

bool TcxCustomTextEdit::TrySetDisplayText(const String& Text)
{
    // The check takes Value by reference and may adjust it, and the adjusted value is what gets
    // shown. DoEditing is asked after the check and just for a user action, so a refused text does
    // not start an edit.
    Variant Value(Text);
    const bool Accepted =
        ActiveProperties()->IsDisplayValueValid(Value, IsFocusedForDisplay()) && (!FUserAction || DoEditing());
    if (Accepted) InternalSetDisplayValue(Value);
    return Accepted;
}

void TcxCustomTextEdit::SetValidatedDisplayValue(const Variant& Value)
{
    // In free mode a text missing from the lookup list is reported as new before the base takes
    // the value, so a handler can still add it to the list first.
    TcxCustomTextEditProperties* P = ActiveProperties();
    if (P->GetTextEditingMode() == temFree && P->UsesLookupData() && FLookupData &&
        !FLookupData->Find(VarToStr(Value)))
        DoNewLookupDisplayText(VarToStr(Value));
    TcxCustomEdit::SetValidatedDisplayValue(Value);
}

void TcxCustomTextEdit::DoNewLookupDisplayText(const String& Text)
{
    // The handler of the editor's own settings runs first. The active settings are asked as well
    // just when a repository item is set; without that test one handler could be called twice for
    // one text.
    if (GetProperties()) {
        auto* Own = static_cast<TcxCustomTextEditProperties*>(GetProperties());
        if (Own->OnNewLookupDisplayText) Own->OnNewLookupDisplayText(this, Text);
    }
    if (GetRepositoryItem() && ActiveProperties()->OnNewLookupDisplayText)
        ActiveProperties()->OnNewLookupDisplayText(this, Text);
}

void TcxCustomTextEdit::SynchronizeDisplayValue()
{
    TcxCustomTextEditProperties* P = ActiveProperties();
    const bool FocusedForDisplay = IsFocusedForDisplay();
    const Variant Value = GetEditValue();
    Variant Display;
    // The check may alter its argument, so it gets a copy, and the display is still prepared from
    // the value as stored.
    Variant Checked = Value;
    const bool Valid = P->IsEditValueValid(Checked, FocusedForDisplay);
    // There are three outcomes. A valid value is formatted; an invalid one in a focused editor
    // gives the settings' default text; an invalid one without focus is shown as plain text.
    if (Valid || Focused()) {
        if (Valid)
            PrepareDisplayValue(Value, Display, FocusedForDisplay);
        else
            P->GetDefaultDisplayValue(Display);
    } else {
        // A value that cannot be turned into text is shown as empty, and the conversion error does
        // not reach the caller.
        try {
            Display = Variant(VarIsDate(Value) ? DateTimeToStr(Value.AsDouble()) : VarToStr(Value));
        } catch (const EVariantError&) {
            Display = Variant(String());
        }
    }
    // Showing a value is not an edit, so the modified mark is saved here and put back afterwards,
    // whatever the inner edit's change did to it.
    SaveModified();
    auto Restore = guard::on_exit([this] {
        RestoreModified();
        ResetFindSelection();
        UpdateDrawValue();
    });
    // While this is set InnerEditChanged does not turn the shown text back into an edit value,
    // which would replace a number or date by its formatted text. The flag's guard was made last
    // and runs first, so the redraw in the other guard already sees it cleared.
    FSynchronizingDisplay = true;
    auto Done = guard::on_exit([this] { FSynchronizingDisplay = false; });
    GetDataBinding()->SetDisplayValue(Display);
}

void TcxCustomTextEdit::SynchronizeEditValue()
{
    TcxCustomTextEditProperties* P = ActiveProperties();
    // When the settings cannot compare values, no old value is read, the new one is stored all the
    // same, and the method returns before telling anyone of a change.
    const bool Compares = P->CanCompareEditValue();
    const Variant Old = Compares ? GetEditValue() : Null();
    Variant New;
    DisplayValueToEditValue(Variant(GetDisplayText()), New, IsFocusedForDisplay());
    SetStoredValue(New);
    // Type and content must both match. An integer 5 replaced by the text "5" counts as a change,
    // since whoever reads the edit value would get another type.
    const bool Changed = Compares && !(VarType(Old) == VarType(New) && VariantsEqual(Old, New));
    if (FUserAction)
        SetModifiedAfterEnter(true);
    else
        SetEditModified(false);
    if (!Changed) return;
    DoEditValueChanged();
    // TcxCustomTextEditProperties answers true here, so FireChange is called just for descendants
    // that override that answer.
    if (!P->FiresOwnChangeEvent()) FireChange();
}

void TcxCustomTextEdit::InnerEditChanged(TObject* Sender)
{
    // The lock covers the whole method, so listeners are not told while text, edit value and drawn
    // text still disagree.
    LockChangeEvents(true);
    auto Unlock = guard::on_exit([this] { LockChangeEvents(false, true); });
    TcxCustomEdit::InnerEditChanged(Sender);
    // Typing is the user's; text the program shows is synchronised by whoever showed it.
    if (!FSynchronizingDisplay) {
        // With focus the change counts as typed, and SynchronizeEditValue marks the editor
        // modified. Without focus it clears the mark instead.
        if (Focused())
            AsUserAction([this] { SynchronizeEditValue(); });
        else
            SynchronizeEditValue();
    }
    // If the window edit is what the user sees, the view info's text is brought up to date without
    // a repaint. Otherwise the editor paints the text itself and must be measured and redrawn.
    if (!TextViewInfo()->InnerEditShowsText || !IsInnerEditShown())
        UpdateDrawValue();
    else
        UpdateDrawnText();
    // This comes last because it may write the text again, after the edit value has been taken
    // from what was typed.
    if (Focused() && ActiveProperties()->IsEditValueNumeric() &&
        ActiveProperties()->IsThousandSeparatorUsed(FSynchronizingDisplay))
        ApplyThousandSeparators();
}

void TcxCustomTextEdit::ApplyThousandSeparators()
{
    String Text = GetDisplayText();
    InsertThousandSeparators(Text);
    // A text that is not a number once the separators are in is left exactly as typed.
    if (!IsGroupedNumberText(Text)) return;
    const char Separator = FormatSettings().ThousandSeparator;
    const std::u32string Old = ToCodePoints(GetDisplayText());
    // The caret is kept by counting the characters before it that are no separators. For "1234"
    // with the caret at 2, Before is 2; in "1,234" the second such character is at index 2, so the
    // caret goes to 3, still behind the 2.
    int Before = 0;
    for (int i = 0; i < GetSelStart() && i < static_cast<int>(Old.size()); ++i)
        if (Old[i] != static_cast<char32_t>(Separator)) ++Before;
    // A text already grouped is not written again, which leaves the caret alone and ends the chain
    // if writing the text brings control back here.
    if (Text == GetDisplayText()) return;
    SetInnerEditDisplayValue(Variant(Text));
    if (Before == 0) return;
    const std::u32string New = ToCodePoints(Text);
    int Seen = 0;
    for (int i = 0; i < static_cast<int>(New.size()); ++i) {
        if (New[i] != static_cast<char32_t>(Separator)) ++Seen;
        // The first match wins, so the caret lands before a separator that follows the counted
        // character: in "1234" with the caret at 1 it stays at 1 in "1,234".
        if (Seen == Before) {
            SetSelStart(i + 1);
            return;
        }
    }
}

void TcxCustomTextEdit::UpdateDrawnText()
{
    std::unique_ptr<TcxCustomEditViewData> ViewData(CreateViewData());
    if (auto* Text = dynamic_cast<TcxCustomTextEditViewData*>(ViewData.get()))
        Text->DisplayValueToDrawValue(Variant(GetDisplayText()), TextViewInfo());
}

void TcxCustomTextEdit::UpdateDrawValue()
{
    // The view info's text is updated even without a window handle. Measuring and invalidating
    // need the handle and wait behind the next test.
    UpdateDrawnText();
    if (!HandleAllocated()) return;
    CalculateViewInfoAtCursor();
    SetFindSelectionInDrawnText();
    InvalidateRect(TRect{0, 0, GetWidth(), GetHeight()}, true);
}

// ---- the inner edit ------------------------------------------------------------------------------

bool TcxCustomTextEdit::IsInnerEditShown()
{
    // In the list-only and no-edit modes the text is always painted by the editor, never shown by
    // the window edit.
    const TcxTextEditingMode Mode = ActiveProperties()->GetTextEditingMode();
    if (Mode != temFree && Mode != temListEdit) return false;
    if (IsInnerEditUnavailable() || IsDesigning()) return false;
    // Left-aligned text can stay in the window edit without focus. For centred or right-aligned
    // text the window edit shows just while the editor is active, and otherwise the text is
    // painted.
    return IsActiveControl() || ActiveProperties()->GetAlignment()->GetHorz() == taLeftJustify;
}

void TcxCustomTextEdit::GetChildClipInfo(const TRect& R, TControl* Child, TcxChildClipInfo& Info)
{
    // The inner edit may exist as a child while it is not meant to be seen. It is then reported
    // with an empty visible rectangle; the other children go to the base.
    if (GetInnerEdit() && Child == GetInnerEdit()->GetControl() && !IsInnerEditShown()) {
        Info.WhollyVisible = false;
        Info.VisibleRect = TRect{};
        return;
    }
    TcxCustomEdit::GetChildClipInfo(R, Child, Info);
}

bool TcxCustomTextEdit::RefreshContainer(const TPoint& P, TcxContainerMouseButton Button, TShiftState Shift,
                                         bool IsMouseEvent)
{
    if (!HandleAllocated() || IsDestroying()) return false;
    const bool Result = TcxCustomEdit::RefreshContainer(P, Button, Shift, IsMouseEvent);
    // Colour and font come from the view info and the style, so they are passed on once the base
    // has refreshed and reported a change.
    if (Result) UpdateInnerEditColorAndFont();
    // This is set whatever the result was, because focus or the editing mode can change who draws
    // the text. Double buffering is on while the editor paints the text itself.
    DoubleBuffered = !IsInnerEditShown();
    return Result;
}

int TcxCustomTextEdit::GetInnerEditHeight()
{
    IcxCustomInnerEdit* Inner = GetInnerEdit();
    // The font is the one the inner edit really uses, or the style's when there is none. The fixed
    // sample has a capital and a descender, so the height does not depend on the current text, and
    // the screen canvas needs no window of the editor.
    TFont* Font = Inner ? Inner->GetControl()->GetFont() : GetActiveStyle()->GetVisibleFont();
    TcxCanvas* Canvas = GetScreenCanvas();
    Canvas->SetFont(Font);
    return Canvas->TextHeight("Qq");
}

void TcxCustomTextEdit::AdjustInnerEditPosition()
{
    IcxCustomInnerEdit* Inner = GetInnerEdit();
    // Placing the control or aligning the others can lead back here; the flag ends such a nested
    // call at once.
    if (!Inner || FAdjustingInnerEdit) return;
    FAdjustingInnerEdit = true;
    auto Done = guard::on_exit([this] { FAdjustingInnerEdit = false; });
    const int H = GetInnerEditHeight();
    TRect R = GetViewInfo()->InnerControlRect;
    const TRect& O = GetContentParams().TextOffsets;
    int Top;
    switch (ActiveProperties()->GetAlignment()->GetVert()) {
    case taBottomJustify: Top = R.bottom - H - O.bottom; break;
    // The line is centred in what the offsets leave. With R from 2 to 22, H 13 and offsets 1 above
    // and 3 below, (20 - 13 - 1 - 3) / 2 is 1, so Top is 2 + 1 + 1 = 4.
    case taVCenter: Top = R.top + O.top + (R.bottom - R.top - H - O.top - O.bottom) / 2; break;
    default: Top = R.top + O.top; break;
    }
    // In an editor too low for its font, bottom or centred text would start above the edge. It is
    // held at the top offset, so the overflow is cut at the bottom.
    Top = std::max<int>(Top, R.top + O.top);
    TWinControl* Control = Inner->GetControl();
    const TRect Bounds{R.left + O.left, Top, R.right + 1 - O.right, Top + H};
    // Bounds that already fit are not set again, which spares the window a needless move on each
    // refresh.
    if (Control->GetBoundsRect() != Bounds) {
        LockInnerControlBounds(true);
        auto Unlock = guard::on_exit([this] { LockInnerControlBounds(false); });
        Control->SetBounds(Bounds.left, Bounds.top, Bounds.Width(), Bounds.Height());
    }
    const TcxTextEditingMode Mode = ActiveProperties()->GetTextEditingMode();
    // R is narrowed after the text bounds were worked out, so this affects just the controls
    // aligned around the inner edit, not the text position.
    if (InPlaceMode()) {
        ++R.top;
        --R.bottom;
    } else if (GetViewInfo()->UseTheme && (Mode == temFree || Mode == temListEdit)) {
        std::unique_ptr<TcxCustomEditViewData> ViewData(CreateViewData());
        if (auto* Text = dynamic_cast<TcxCustomTextEditViewData*>(ViewData.get()); Text && Text->HasComboBoxFrame()) {
            --R.right;
            --R.bottom;
        }
    }
    AlignControls(Control, R);
}

void TcxCustomTextEdit::UpdateInnerEditColorAndFont()
{
    IcxCustomInnerEdit* Inner = GetInnerEdit();
    if (!Inner || IsDestroying()) return;
    Inner->LockBounds(true);
    auto Unlock = guard::on_exit([Inner] { Inner->LockBounds(false); });
    TWinControl* Control = Inner->GetControl();
    Control->SetColor(GetViewInfo()->FillColor);
    // The text colour is set on a copy, so the style's font, which others may be using, keeps its
    // own colour.
    TFont Font;
    Font.Assign(GetActiveStyle()->GetVisibleFont());
    Font.SetColor(GetViewInfo()->TextColor);
    Control->SetFont(&Font);
}

void TcxCustomTextEdit::GetEditSizeProperties(TcxEditSizeProperties& SizeProperties)
{
    SizeProperties = TcxEditSizeProperties();
    SizeProperties.MaxLineCount = 1;
    SizeProperties.Width = -1;
}

// ---- settings applied ------------------------------------------------------------------------------

void TcxCustomTextEdit::PropertiesChanged(TObject* Sender)
{
    TcxCustomTextEditProperties* P = ActiveProperties();
    IcxInnerTextEdit* Inner = GetInnerTextEdit();
    // Alignment is passed on before the painting below, because IsInnerEditShown depends on it.
    // The rest of the settings follow once the lookup list is in step.
    if (Inner) Inner->SetAlignment(P->GetAlignment()->GetHorz());
    if (P->UsesLookupData() && FLookupData) {
        FLookupData->PropertiesChanged();
        // While a lookup is being located the list is already being moved to a text, so it is not
        // synchronised with the edit in the middle of that.
        if (!FLocatingLookup) FLookupData->TextChanged();
    }
    if (!IsInnerEditUnavailable() && !IsInnerEditShown()) UpdateDrawValue();
    if (Inner) {
        SetImeMode(P->GetImeMode());
        ImeName = P->GetImeName();
        // An in-place editor does not let the window edit select its text on its own; Activate
        // does that when the editor is put to work.
        Inner->SetAutoSelect(P->GetAutoSelect() && !InPlaceMode());
        Inner->SetCharCase(P->GetCharCase());
        Inner->SetEchoMode(P->GetEchoMode());
        Inner->SetHideSelection(P->GetHideSelection());
        Inner->SetImeMode(P->GetImeMode());
        Inner->SetImeName(P->GetImeName());
        Inner->SetMaxLength(P->GetMaxLength());
        Inner->SetOEMConvert(P->GetOEMConvert());
        Inner->SetPasswordChar(P->GetPasswordChar());
        CheckValueBoundsOnChange();
        // While a value is being posted the text is not checked again, so a settings change cannot
        // replace it in the middle of the post.
        if (!IsPosting()) CheckDisplayValueAfterChange();
        UpdateDrawValue();
    }
    TcxCustomEdit::PropertiesChanged(Sender);
    if (GetInnerEdit()) GetInnerEdit()->GetControl()->Invalidate();
}

void TcxCustomTextEdit::CheckValueBoundsOnChange()
{
    TcxCustomTextEditProperties* P = ActiveProperties();
    // Bounds are checked here just at design time, and just for numeric settings with bounds
    // defined. CheckEditorValueBounds is empty in this class, so the effect comes from
    // descendants.
    if (GetDataBinding()->IsEditorDesigning() && P->IsEditValueNumeric() && !IsInnerEditUnavailable() &&
        P->IsValueBoundsDefined())
        CheckEditorValueBounds();
}

bool TcxCustomTextEdit::ChecksUnmodifiedText()
{
    IcxEditDefaultValuesProvider* Provider = GetDataBinding()->GetDefaultValuesProvider();
    // The answer is true for a stand-alone editor not bound to data. CheckDisplayValueAfterChange
    // then tests even an untouched text against the list; in place or bound, the value belongs to
    // the data and is shown again instead.
    return !InPlaceMode() && !(Provider && Provider->IsDataBound());
}

void TcxCustomTextEdit::CheckDisplayValueAfterChange()
{
    if (IsInnerEditUnavailable()) return;
    TcxCustomTextEditProperties* P = ActiveProperties();
    const TcxTextEditingMode Mode = P->GetTextEditingMode();
    if (Mode != temListEdit && Mode != temListOnly) {
        // Outside the list modes an untouched text is made again under the new settings, while one
        // the user has changed stays as typed.
        if (!GetModifiedAfterEnter()) GetDataBinding()->UpdateDisplayValue();
        return;
    }
    if (!GetModifiedAfterEnter() && !ChecksUnmodifiedText()) {
        SynchronizeDisplayValue();
        return;
    }
    Variant Text(GetDisplayText());
    // The text is still in the list after the change, so it stays. Otherwise the settings' default
    // text replaces it, with the modified mark kept as it was.
    if (P->IsDisplayValueValid(Text, true)) return;
    Variant Default;
    P->GetDefaultDisplayValue(Default);
    SaveModified();
    {
        auto Restore = guard::on_exit([this] { RestoreModified(); });
        GetDataBinding()->SetDisplayValue(Default);
    }
    // With no change by the user pending, the edit value follows the default text, so value and
    // display agree again.
    if (!GetModifiedAfterEnter()) SynchronizeEditValue();
}

bool TcxCustomTextEdit::AcceptsChar(char32_t Key)
{
    if (TcxCustomEdit::AcceptsChar(Key)) return true;
    TcxCustomTextEditProperties* P = ActiveProperties();
    // The set holds codes below 256 and test throws beyond that, so the range is tested first.
    if (Key < 256 && P->AlwaysValidChars.test(Key)) return true;
    bool IsCurrency = false, UsesDataFormatting = false;
    String Format;
    P->GetEditFormat(IsCurrency, UsesDataFormatting, nullptr, Format);
    // With an edit format or data formatting in force any character is let through here, and what
    // it makes of the text is judged later by the display value check.
    return !Format.empty() || UsesDataFormatting;
}

bool TcxCustomTextEdit::IsEditChar(char32_t Key)
{
    // 8, 22 and 24 are the character codes for Backspace, Ctrl+V and Ctrl+X, the control keys that
    // change text. Ctrl+C, 3, is left out because copying changes nothing.
    return Key == 8 || Key == 22 || Key == 24 || Key >= 32;
}

bool TcxCustomTextEdit::CanEdit()
{
    return TcxCustomEdit::CanEdit() && ActiveProperties()->GetTextEditingMode() != temNoEdit;
}

void TcxCustomTextEdit::Activate(TcxCustomEditData*& EditData)
{
    TcxCustomEdit::Activate(EditData);
    if (!HandleAllocated()) return;
    // The caret goes to the start first, so without AutoSelect an activated editor does not keep
    // the caret position of its last use.
    SetSelStart(0);
    if (ActiveProperties()->GetAutoSelect()) SelectAll();
}

// ---- selection -----------------------------------------------------------------------------------

namespace {

bool SelectionHidden(TcxTextEditingMode Mode, bool FindSelection)
{
    // In list-only mode the inner edit's selection counts just while it marks the part found by a
    // search; without one the getters answer 0.
    return Mode == temNoEdit || (Mode == temListOnly && !FindSelection);
}

}  // namespace

int TcxCustomTextEdit::GetSelStart()
{
    IcxInnerTextEdit* Inner = GetInnerTextEdit();
    if (!Inner || SelectionHidden(ActiveProperties()->GetTextEditingMode(), FFindSelection)) return 0;
    return Inner->GetSelStart();
}

int TcxCustomTextEdit::GetSelLength()
{
    IcxInnerTextEdit* Inner = GetInnerTextEdit();
    if (!Inner || SelectionHidden(ActiveProperties()->GetTextEditingMode(), FFindSelection)) return 0;
    return Inner->GetSelLength();
}

void TcxCustomTextEdit::SetSelStart(int Value)
{
    IcxInnerTextEdit* Inner = GetInnerTextEdit();
    // Setting is refused just in no-edit mode. In list-only mode it reaches the inner edit,
    // although GetSelStart answers 0 until a find selection is on.
    if (Inner && ActiveProperties()->GetTextEditingMode() != temNoEdit) Inner->SetSelStart(Value);
}

void TcxCustomTextEdit::SetSelLength(int Value)
{
    IcxInnerTextEdit* Inner = GetInnerTextEdit();
    if (Inner && ActiveProperties()->GetTextEditingMode() != temNoEdit) Inner->SetSelLength(Value);
}

void TcxCustomTextEdit::SetSelection(int Start, int Length)
{
    SetSelStart(Start);
    SetSelLength(Length);
}

String TcxCustomTextEdit::GetSelText()
{
    const std::u32string Text = ToCodePoints(GetDisplayText());
    // Positions count characters, not bytes, and are clamped to the text: with 5 characters, a
    // start of 3 and a length of 10 give the last 2.
    const int Start = std::clamp(GetSelStart(), 0, static_cast<int>(Text.size()));
    const int Length = std::clamp(GetSelLength(), 0, static_cast<int>(Text.size()) - Start);
    return FromCodePoints(Text.substr(Start, Length));
}

void TcxCustomTextEdit::SetSelText(const String& Value)
{
    ReplaceSelText(Value);
}

void TcxCustomTextEdit::SelectAll()
{
    if (IcxInnerTextEdit* Inner = GetInnerTextEdit()) Inner->SelectAll();
}

int TcxCustomTextEdit::GetCaretCharIndex()
{
    auto* Inner = GetInnerEdit() ? dynamic_cast<TcxCustomInnerTextEdit*>(GetInnerEdit()->GetControl()) : nullptr;
    if (!Inner || !Inner->HandleAllocated()) return 0;
    const int Length = static_cast<int>(ToCodePoints(Inner->TCustomEdit::GetText()).size());
    if (Length == 0) return 0;
    POINT Caret{};
    GetCaretPos(&Caret);
    // The low word of the answer is read as signed, because a character scrolled out on the left
    // has a negative x, which would otherwise become a large positive number.
    auto XOf = [&](int Index) {
        const LRESULT R = SendMessage(Inner->GetHandle(), EM_POSFROMCHAR, static_cast<WPARAM>(Index), 0);
        return static_cast<int>(static_cast<int16_t>(LOWORD(static_cast<DWORD>(R))));
    };
    // A binary search for the character whose x is the caret's. The loop body runs at least once,
    // so a single character works too, and it ends with Lo and Hi equal or next to each other.
    int Lo = 0, Hi = Length - 1;
    do {
        const int Mid = (Lo + Hi) / 2;
        if (XOf(Mid) < Caret.x)
            Lo = Mid;
        else
            Hi = Mid;
    } while (Hi - Lo >= 2);
    if (XOf(Lo) == Caret.x) return Lo;
    if (XOf(Hi) == Caret.x) return Hi;
    // A caret behind the last character matches no character's x. For 4 characters the search ends
    // with Lo 2 and Hi 3, and the answer is 4.
    return Hi + 1;
}

// Replacing the selection. During the user's own change a length limit
// applies: only as many characters are inserted as there is room for, and the
// text after the selection is kept.
bool TcxCustomTextEdit::CanChangeSelText(const String& Value, String& NewText, int& NewSelStart)
{
    // On a false result the caller must use neither output: NewText may hold the refused text, and
    // NewSelStart may not have been set.
    NewText.clear();
    TcxCustomTextEditProperties* P = ActiveProperties();
    const TcxTextEditingMode Mode = P->GetTextEditingMode();
    if (FUserAction && Mode == temNoEdit) return false;
    if (Mode == temListOnly || Mode == temNoEdit) SelectAll();
    const std::u32string Text = ToCodePoints(GetDisplayText());
    const std::u32string Inserted = ToCodePoints(Value);
    const int Start = std::clamp(GetSelStart(), 0, static_cast<int>(Text.size()));
    const int Length = std::clamp(GetSelLength(), 0, static_cast<int>(Text.size()) - Start);
    const std::u32string Before = Text.substr(0, Start), After = Text.substr(Start + Length);
    const int MaxLength = P->GetMaxLength();
    if (FUserAction && Mode == temFree && MaxLength > 0) {
        if (static_cast<int>(Before.size()) > MaxLength) return false;
        // The room is the limit less the text that stays. With a limit of 10, 8 characters and 2
        // of them selected, 10 - 6 leaves 4, so the first 4 of 6 inserted characters go in.
        const int Room = std::max(0, MaxLength - (static_cast<int>(Text.size()) - Length));
        const std::u32string Put = Inserted.substr(0, std::min<size_t>(Inserted.size(), Room));
        NewText = FromCodePoints(Before + Put + After);
        NewSelStart = static_cast<int>(Before.size() + Put.size());
    } else {
        // A list-only editor shows a whole item, so Value replaces the full text. Without a user
        // action the length limit is not applied here.
        NewText = Mode == temListOnly ? Value : FromCodePoints(Before + Inserted + After);
        NewSelStart = Start + static_cast<int>(Inserted.size());
    }
    Variant Checked(NewText);
    const bool Result = P->IsDisplayValueValid(Checked, IsFocusedForDisplay()) && (!FUserAction || DoEditing());
    // The check may have adjusted the text, so the caller gets the adjusted one.
    if (Result) NewText = VarToStr(Checked);
    return Result;
}

void TcxCustomTextEdit::ReplaceSelText(const String& Text)
{
    String NewText;
    int NewSelStart = 0;
    if (!CanChangeSelText(Text, NewText, NewSelStart)) return;
    InternalSetDisplayValue(Variant(NewText));
    // The caret is placed after the text, since a position set earlier would refer to the old
    // text.
    SetSelStart(NewSelStart);
}

void TcxCustomTextEdit::SetTextAsUser(const String& Text)
{
    if (!DoEditing()) return;
    SetText(Text);
    // The mark is set last because SetText, outside a user action, clears it again through
    // InternalSetDisplayValue.
    SetModifiedAfterEnter(true);
}

void TcxCustomTextEdit::ClearSelection()
{
    if (GetSelLength() <= 0) return;
    const std::u32string Text = ToCodePoints(GetDisplayText());
    const int Start = std::clamp(GetSelStart(), 0, static_cast<int>(Text.size()));
    const int Length = std::clamp(GetSelLength(), 0, static_cast<int>(Text.size()) - Start);
    // The caret moves to where the selection began just if the shortened text was accepted; a
    // refusal leaves text and selection alone.
    if (TrySetDisplayText(FromCodePoints(Text.substr(0, Start) + Text.substr(Start + Length)))) SetSelStart(Start);
}

// ---- clipboard -------------------------------------------------------------------------------------

namespace {

TCustomEdit* WindowEditOf(IcxCustomInnerEdit* Inner)
{
    return Inner ? dynamic_cast<TCustomEdit*>(Inner->GetControl()) : nullptr;
}

}  // namespace

void TcxCustomTextEdit::CopyToClipboard()
{
    const TcxTextEditingMode Mode = ActiveProperties()->GetTextEditingMode();
    if (Mode == temListOnly || Mode == temNoEdit) SelectAll();
    if (GetSelLength() > 0)
        if (IcxInnerTextEdit* Inner = GetInnerTextEdit()) Inner->CopyToClipboard();
}

void TcxCustomTextEdit::CutToClipboard()
{
    if (GetSelLength() <= 0) return;
    if (FUserAction) {
        String NewText;
        int NewSelStart = 0;
        // For the user's own cut this is a question of permission: the new text is not used, and
        // the window edit makes the change itself.
        if (CanChangeSelText(String(), NewText, NewSelStart))
            if (TCustomEdit* Edit = WindowEditOf(GetInnerEdit())) Edit->CutToClipboard();
        return;
    }
    // The copy comes first because the replacement removes the selection. If the replacement is
    // refused, the text stays but the clipboard already holds the copy.
    if (IcxInnerTextEdit* Inner = GetInnerTextEdit()) Inner->CopyToClipboard();
    ReplaceSelText(String());
}

void TcxCustomTextEdit::PasteFromClipboard()
{
    if (!ClipboardHasText()) return;
    String Text;
    GetClipboardText(&Text);
    if (FUserAction) {
        String NewText;
        int NewSelStart = 0;
        // As with cutting, the check decides whether the user may paste and the window edit does
        // it. A paste by the program goes through ReplaceSelText below.
        if (CanChangeSelText(Text, NewText, NewSelStart))
            if (TCustomEdit* Edit = WindowEditOf(GetInnerEdit())) Edit->PasteFromClipboard();
        return;
    }
    ReplaceSelText(Text);
}

// ---- keys and window messages ---------------------------------------------------------------------

void TcxCustomTextEdit::KeyPress(char32_t& Key)
{
    // The mark that a key closed the drop-down ends with the Escape character that arrives once no
    // drop-down is showing. The base still gets that key.
    if (Key == 27 && FPopupClosedByKey && !HasPopupWindow()) FPopupClosedByKey = false;
    TcxCustomEdit::KeyPress(Key);
}

namespace {

// Copies Text into a buffer of Size bytes with its terminating zero, cut
// where a character begins: a buffer too small for the whole text never
// receives half of a character.
LRESULT CopyTextCut(const String& Text, size_t Size, char* Buffer)
{
    if (!Buffer || Size < 1) return 0;
    // One byte is kept for the terminating zero. "aé" takes 3 bytes, so with a Size of 3 N starts
    // at 2, inside the é, and steps back to 1: the buffer gets "a" and a zero, and the result is
    // 1.
    size_t N = std::min(Text.size(), Size - 1);
    while (N > 0 && N < Text.size() && (static_cast<unsigned char>(Text[N]) & 0xC0) == 0x80) --N;
    std::memcpy(Buffer, Text.data(), N);
    Buffer[N] = '\0';
    return static_cast<LRESULT>(N);
}

}  // namespace

void TcxCustomTextEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETTEXT:
        Message.Result = CopyTextCut(GetText(), static_cast<size_t>(Message.WParam),
                                     reinterpret_cast<char*>(Message.LParam));
        return;
    case WM_GETTEXTLENGTH:
        // The length is in bytes, the same measure WM_GETTEXT copies by, so a buffer of this
        // length plus one holds the whole text.
        Message.Result = static_cast<LRESULT>(GetText().size());
        return;
    case WM_SETTEXT:
        // A WM_SETTEXT that arrives while one is being handled goes on to the base. Handling it
        // here again would set the text in an endless loop.
        if (FSettingText) break;
        {
            Message.Result = 0;
            FSettingText = true;
            auto Done = guard::on_exit([this] { FSettingText = false; });
            const char* Text = reinterpret_cast<const char*>(Message.LParam);
            // A null pointer sets an empty text. The result is 1 just if the text was accepted, so
            // the sender can tell a refusal.
            Message.Result = InternalSetText(Text ? String(Text) : String()) ? 1 : 0;
        }
        return;
    case WM_CLEAR:
        // WM_CLEAR is treated as the user's command: it respects read-only and missing data, and
        // because the user-action mark is set, DoEditing is asked before the text changes.
        AsUserAction([this] {
            if (!ActiveProperties()->GetReadOnly() && GetDataBinding()->IsDataAvailable()) ClearSelection();
        });
        return;
    default:
        break;
    }
    TcxCustomEdit::Dispatch(Message);
}

// ---- registration ----------------------------------------------------------------------------------

void RegisterTextEditProperties()
{
    GetRegisteredEditProperties()->Register(ClassOf<TcxTextEditProperties>(),
                                             "TextEdit|Represents a single line text editor");
}
