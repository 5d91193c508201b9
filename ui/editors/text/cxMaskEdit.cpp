// The masked editor: its settings choose the mode and validate values
// against the mask; the editor routes keys, the clipboard and text changes
// through the mode. Every masked path first asks whether there is a mask,
// and otherwise leaves the work to the text editor.

#include "ui/editors/text/cxMaskEdit.h"
#include "ui/editors/text/cxEditPublished.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "ui/data/cxVariants.h"
#include "ui/foundation/cxLocalizer.h"

// ---- the settings ---------------------------------------------------------------------------

TcxCustomMaskEditProperties::TcxCustomMaskEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner)
{
    // Has to agree with the default of true passed to PublishField below, or settings nobody
    // touched would count as changed.
    ValidateOnEnter = true;
    // Stored against the default these settings start with.
    static const bool published =
        (PublishField<TcxCustomMaskEditProperties>("ValidateOnEnter", &TcxCustomMaskEditProperties::ValidateOnEnter,
                                                   true),
         true);
    (void)published;
}

TcxCustomMaskEditProperties::~TcxCustomMaskEditProperties() = default;

TcxMaskEditProperties::TcxMaskEditProperties(TPersistent* AOwner) : TcxCustomMaskEditProperties(AOwner)
{
    // The initialiser of a static local runs once, with the first settings object made, so the
    // lists are published a single time however many objects follow.
    static const bool published =
        (PublishTextSettings<TcxMaskEditProperties>(
             {"MaxLength", "MaskKind", "EditMask", "IgnoreMaskBlank", "AlwaysShowBlanksAndLiterals", "CaseInsensitive", "CharCase",
              "EchoMode", "HideSelection", "ImeMode", "ImeName", "IncrementalSearch", "LookupItems",
              "LookupItemsSorted", "OEMConvert", "PasswordChar"}),
         UnpublishSettings<TcxMaskEditProperties>(
             {"ClearKey", "ClickKey", "ImmediatePost", "Transparent", "UseMouseWheel"}),
         true);
    (void)published;
}

// Settings of another kind are left to the base, which copies what it knows. Between masked
// settings the base part comes first and the mask settings follow, all within one update.
void TcxCustomMaskEditProperties::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TcxCustomMaskEditProperties*>(Source);
    if (!Other) {
        TcxCustomTextEditProperties::Assign(Source);
        return;
    }
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxCustomTextEditProperties::Assign(Source);
    // The kind has to be in place before the mask, because SetEditMask tries the mask on a mode of
    // the current FMaskKind. The other way round, a pattern could be tried as a standard mask and
    // raise.
    SetMaskKind(Other->FMaskKind);
    // Takes the mask in effect, not FEditMask, so a default mask that Other gets from its provider
    // is copied as well.
    SetEditMask(Other->GetEditMask());
    SetCaseInsensitive(Other->FCaseInsensitive);
    SetIgnoreMaskBlank(Other->FIgnoreMaskBlank);
    SetAlwaysShowBlanksAndLiterals(Other->FAlwaysShowBlanksAndLiterals);
}

// Gives a factory function, not an object. The function's address also serves as an identity:
// EditValueToDisplayValue compares it to see whether its cached mode is still of the right kind. A
// kind that is not a pattern kind gets the standard mode.
TcxMaskEditModeClass TcxCustomMaskEditProperties::GetModeClass(TcxEditMaskKind Kind)
{
    switch (Kind) {
    case emkRegExpr: return &NewMaskModeOf<TcxMaskEditRegExprMode>;
    case emkRegExprEx: return &NewMaskModeOf<TcxMaskEditRegExprExMode>;
    default: return &NewMaskModeOf<TcxMaskEditStandardMode>;
    }
}

// Drops the cached mode before the base passes the change on. EditValueToDisplayValue compares
// only the class and the mask, so a change of IgnoreMaskBlank, CaseInsensitive or another option
// reaches the cached mode through this reset alone. A new setter that affects formatting must
// therefore end up here.
void TcxCustomMaskEditProperties::Changed()
{
    FTempMode.reset();
    FTempModeClass = nullptr;
    TcxCustomTextEditProperties::Changed();
}

TcxCustomEditClass TcxCustomMaskEditProperties::GetEditClass() const
{
    return &NewEditOf<TcxMaskEdit>;
}

TcxEditDisplayFormatOptions TcxCustomMaskEditProperties::GetDisplayFormatOptions()
{
    return IsMasked() ? 0 : 1;
}

bool TcxCustomMaskEditProperties::UsesLookupData()
{
    return !IsMasked() && TcxCustomTextEditProperties::UsesLookupData();
}

// With a mask every edit value passes here; the text is held against the mask later, in
// ValidateDisplayValue.
bool TcxCustomMaskEditProperties::IsEditValueValid(Variant& EditValue, bool EditFocused)
{
    return IsMasked() || TcxCustomTextEditProperties::IsEditValueValid(EditValue, EditFocused);
}

// The class is compared exactly, so settings derived from TcxMaskEditProperties get false even
// when they have no mask.
bool TcxCustomMaskEditProperties::ShowsTextAsIs(bool EditFocused)
{
    return ClassType() == ClassOf<TcxMaskEditProperties>() && FormatsNoText(EditFocused) && !IsMasked();
}

// Asks for the mask in effect, so a standard mask that comes only from the default values provider
// counts too.
bool TcxCustomMaskEditProperties::IsMasked()
{
    return !IsBlankEditMask(GetEditMask());
}

// The settings' own mask wins. The provider is asked only when the kind is standard and the own
// mask is blank; a blank pattern stays blank, and without a provider the result is empty.
String TcxCustomMaskEditProperties::GetEditMask()
{
    if (FMaskKind != emkStandard || !IsBlankEditMask(FEditMask)) return FEditMask;
    String Mask;
    if (IcxEditDefaultValuesProvider* Provider = GetDefaultValuesProvider()) Provider->DefaultEditMask(Mask);
    return Mask;
}

void TcxCustomMaskEditProperties::SetEditMask(const String& Value)
{
    // The comparison is with the mask in effect. If the provider's default is "000" and "000" is
    // set here, nothing visible changes, so Changed is not called, but the mask is now the
    // settings' own and no longer follows the provider.
    if (Value == GetEditMask()) {
        FEditMask = Value;
        return;
    }
    // The mask is tried on a mode of its kind first: a mask that mode
    // refuses raises here and is never stored.
    std::unique_ptr<TcxMaskEditCustomMode> Trial = CreateBareMode();
    Trial->ApplyMask(Value);
    FEditMask = Value;
    Changed();
}

TcxMaskEditModeOptions TcxCustomMaskEditProperties::GetModeOptions()
{
    TcxMaskEditModeOptions Options;
    Options.BeepOnError = BeepOnError;
    Options.IgnoreMaskBlank = FIgnoreMaskBlank;
    Options.CharCase = GetCharCase();
    return Options;
}

// Makes a mode without an editor (the nullptr), good for trying masks, formatting and validating.
// It has no mask yet: the case rule goes in first and the caller applies the mask after it, the
// same order as in TcxCustomMaskEdit::CreateMode.
std::unique_ptr<TcxMaskEditCustomMode> TcxCustomMaskEditProperties::CreateBareMode()
{
    std::unique_ptr<TcxMaskEditCustomMode> Mode(GetModeClass(FMaskKind)(nullptr, GetModeOptions()));
    if (auto* RegExpr = dynamic_cast<TcxMaskEditRegExprMode*>(Mode.get())) RegExpr->SetCaseInsensitive(FCaseInsensitive);
    return Mode;
}

// Returns null when there is no mask, so callers make sure of IsMasked before they use the result.
std::unique_ptr<TcxMaskEditCustomMode> TcxCustomMaskEditProperties::CreateConfiguredMode()
{
    if (!IsMasked()) return nullptr;
    std::unique_ptr<TcxMaskEditCustomMode> Mode = CreateBareMode();
    Mode->ApplyMask(GetEditMask());
    return Mode;
}

void TcxCustomMaskEditProperties::EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue,
                                                          bool EditFocused)
{
    // The base also formats a masked value when the edit is not focused and the provider has a
    // display format of its own: that format then goes before the mask.
    if (!IsMasked() || (!EditFocused && HasProviderDisplayFormat(false))) {
        TcxCustomTextEditProperties::EditValueToDisplayValue(EditValue, DisplayValue, EditFocused);
        return;
    }
    const String Text = VarIsNullOrEmpty(EditValue) ? String() : VarToStr(EditValue);
    const TcxMaskEditModeClass Class = GetModeClass(FMaskKind);
    // The mode is kept between calls, since applying a mask for each value shown would repeat the
    // same work. It is made again when the kind or the mask in effect differs; the mask is
    // compared here because a provider's default can change without a call to Changed.
    if (!FTempMode || FTempModeClass != Class || FTempMode->GetMask() != GetEditMask()) {
        FTempMode = CreateConfiguredMode();
        FTempModeClass = Class;
    }
    String Shown;
    // An unfocused standard mask takes the other branch unless blanks and literals are always
    // shown. A focused edit and the pattern kinds go through FormatText. InternalSetDisplayValue
    // in the editor makes the same choice, and the two should stay in step.
    if (EditFocused || FTempMode->GetModeKind() != emkStandard || FAlwaysShowBlanksAndLiterals)
        FTempMode->FormatText(Text, false, Shown);
    else
        FTempMode->GetDisplayTextOf(Text, false, Shown);
    DisplayValue = Variant(Shown);
}

void TcxCustomMaskEditProperties::ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error,
                                                       IcxEditValidation* Edit)
{
    if (!IsMasked()) {
        // Without a mask the base below decides alone, starting from no error. With a mask, an
        // error the caller already found is kept and the mask is not checked again.
        Error = false;
    } else if (!Error) {
        auto* MaskEdit = dynamic_cast<TcxCustomMaskEdit*>(Edit);
        std::unique_ptr<TcxMaskEditCustomMode> Own;
        TcxMaskEditCustomMode* Mode = MaskEdit ? MaskEdit->GetMode() : nullptr;
        // An editor's own mode is used when there is one; otherwise a temporary mode is made, and
        // Own keeps it alive until the method returns. It cannot be null here, because IsMasked
        // has just been true.
        if (!Mode) {
            Own = CreateConfiguredMode();
            Mode = Own.get();
        }
        if (!Mode->IsTextValid(VarToStr(DisplayValue))) {
            Error = true;
            ErrorText = GetLocalizedString("编辑值非法");
        }
    }
    TcxCustomTextEditProperties::ValidateDisplayValue(DisplayValue, ErrorText, Error, Edit);
}

void TcxCustomMaskEditProperties::MaxLengthChanged()
{
    if (!IsMasked()) {
        TcxCustomTextEditProperties::MaxLengthChanged();
        return;
    }
    // A mask decides the length of its text by itself.
    if (FMaxLengthGuard) return;
    // SetMaxLength below can lead back into this method; the flag makes that second call return at
    // once. The guards run in reverse order, so EndUpdate happens while the flag is still set and
    // a notice it sends is covered too.
    FMaxLengthGuard = true;
    auto Clear = guard::on_exit([this] { FMaxLengthGuard = false; });
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    SetMaxLength(0);
}

void TcxCustomMaskEditProperties::SetCharCase(TEditCharCase Value)
{
    // Upper or lower case makes matching case-insensitive. The field is set directly, before the
    // base call, so whoever hears of the new case already sees it. Going back to ecNormal leaves
    // the flag as it is.
    if (Value == ecUpperCase || Value == ecLowerCase) FCaseInsensitive = true;
    TcxCustomTextEditProperties::SetCharCase(Value);
}

void TcxCustomMaskEditProperties::SetAlwaysShowBlanksAndLiterals(bool Value)
{
    if (FAlwaysShowBlanksAndLiterals == Value) return;
    FAlwaysShowBlanksAndLiterals = Value;
    Changed();
}

void TcxCustomMaskEditProperties::SetCaseInsensitive(bool Value)
{
    // False takes effect only while CharCase is ecNormal: with ecUpperCase, passing false still
    // gives true. There is no early return, so Changed is called even for an equal value.
    FCaseInsensitive = GetCharCase() != ecNormal || Value;
    Changed();
}

void TcxCustomMaskEditProperties::SetIgnoreMaskBlank(bool Value)
{
    if (FIgnoreMaskBlank == Value) return;
    FIgnoreMaskBlank = Value;
    Changed();
}

void TcxCustomMaskEditProperties::SetMaskKind(TcxEditMaskKind Value)
{
    if (FMaskKind == Value) return;
    // The mask stays stored here even if it belongs to the other family of kinds;
    // PropertiesChanged in the editor is what forgets it.
    FMaskKind = Value;
    Changed();
}

// ---- the editor -----------------------------------------------------------------------------

TcxEditClasses TcxCustomMaskEdit::MaskEditClasses(TClass PropertiesClass)
{
    return TextEditClasses(PropertiesClass);
}

TcxCustomMaskEdit::TcxCustomMaskEdit(TComponent* AOwner)
    : TcxCustomMaskEdit(AOwner, MaskEditClasses(ClassOf<TcxCustomMaskEditProperties>()))
{
}

TcxCustomMaskEdit::TcxCustomMaskEdit(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomTextEdit(AOwner, Classes)
{
    InitializeMaskEdit();
}

TcxMaskEdit::TcxMaskEdit(TComponent* AOwner)
    : TcxCustomMaskEdit(AOwner, MaskEditClasses(ClassOf<TcxMaskEditProperties>()))
{
    // The text as shown; a read gives it back through the mask once the
    // settings that hold the mask are read too (Loaded).
    static const bool published =
        (PublishEditValues<TcxMaskEdit>({pevBeepOnEnter, pevImeMode, pevImeName, pevText}),
         UnpublishWindowExtras<TcxMaskEdit>(), true);
    (void)published;
}

TcxCustomMaskEdit::~TcxCustomMaskEdit() = default;

void TcxCustomMaskEdit::InitializeMaskEdit()
{
    // The standard kind first: the settings' own kind arrives with their
    // first change.
    CreateMode(emkStandard);
    FShiftFlag = false;
    FEchoMode = ActiveProperties()->GetEchoMode();
    FMode->CharCase = ActiveProperties()->GetCharCase();
    String Empty;
    // The text the mode shows for no value becomes the settings' empty string. PropertiesChanged
    // stores it again whenever the kind or the mask changes.
    FMode->GetEmptyText(Empty);
    ActiveProperties()->SetEmptyString(Empty);
}

void TcxCustomMaskEdit::CreateMode(TcxEditMaskKind Kind)
{
    TcxCustomMaskEditProperties* P = ActiveProperties();
    // A mode being replaced hands on its letter case, not the settings' new one; PropertiesChanged
    // brings the new case in at a later step of its own.
    const TEditCharCase CharCase = FMode ? FMode->CharCase : P->GetCharCase();
    // The new mode is built before reset destroys the old one, so FMode still holds the old mode
    // if building fails.
    FMode.reset(P->GetModeClass(Kind)(this, P->GetModeOptions()));
    FMode->CharCase = CharCase;
    if (auto* RegExpr = dynamic_cast<TcxMaskEditRegExprMode*>(FMode.get()))
        RegExpr->SetCaseInsensitive(P->GetCaseInsensitive());
    // The mask comes last, once the case settings it is to work with are in the mode.
    FMode->ApplyMask(P->GetEditMask());
}

bool TcxCustomMaskEdit::IsRegExprMode() const
{
    return FMode && FMode->GetModeKind() != emkStandard;
}

bool TcxCustomMaskEdit::IsMasked()
{
    return FMode && ActiveProperties()->IsMasked();
}

bool TcxCustomMaskEdit::IsCharValidAtPos(char32_t&, int)
{
    return true;
}

void TcxCustomMaskEdit::ReapplyTextAfterLoad()
{
    // While the component is loading, InternalSetDisplayValue stores text without the mask. Called
    // once loading is over, this sends the same text through it again.
    InternalSetDisplayValue(Variant(TcxCustomTextEdit::GetText()));
}

// ---- what the mode uses -----------------------------------------------------------------------

void TcxCustomMaskEdit::SetSelStart(int Value)
{
    TcxCustomTextEdit::SetSelStart(Value);
    // A move from outside is reported to the mode so that it can follow the caret. Moves made
    // through SetOwnSelStart and SetOwnSelLength are not reported.
    if (!FOwnSelection && FMode) FMode->CaretMoved();
}

void TcxCustomMaskEdit::SetSelLength(int Value)
{
    TcxCustomTextEdit::SetSelLength(Value);
    if (!FOwnSelection && FMode) FMode->CaretMoved();
}

void TcxCustomMaskEdit::SetOwnSelStart(int Value)
{
    // The old value is saved and put back, not simply cleared, so a call made inside Sending
    // leaves the flag set for the rest of that send.
    const bool Saved = FOwnSelection;
    FOwnSelection = true;
    auto Restore = guard::on_exit([&] { FOwnSelection = Saved; });
    TcxCustomTextEdit::SetSelStart(Value);
}

void TcxCustomMaskEdit::SetOwnSelLength(int Value)
{
    const bool Saved = FOwnSelection;
    FOwnSelection = true;
    auto Restore = guard::on_exit([&] { FOwnSelection = Saved; });
    TcxCustomTextEdit::SetSelLength(Value);
}

int TcxCustomMaskEdit::GetCaretCharIndex()
{
    auto* Edit = GetInnerEdit() ? dynamic_cast<TCustomEdit*>(GetInnerEdit()->GetControl()) : nullptr;
    return Edit ? Edit->GetCaretPos() : 0;
}

void TcxCustomMaskEdit::SetInnerEditDisplayValue(const String& Value)
{
    TcxCustomTextEdit::SetInnerEditDisplayValue(Variant(Value));
}

void TcxCustomMaskEdit::SetInternalEditValue(const String& Value)
{
    ChangeEditValue(Variant(Value));
}

template <typename F>
void TcxCustomMaskEdit::Sending(F Send)
{
    // Without a window nothing is sent and Send is not called. While it runs, FSending keeps the
    // key handlers out and FOwnSelection keeps caret moves from being reported to the mode; both
    // go back to their former values even if Send raises.
    if (!GetInnerEdit() || !GetInnerEdit()->GetControl()->HandleAllocated()) return;
    const bool SavedSending = FSending, SavedOwn = FOwnSelection;
    FSending = true;
    FOwnSelection = true;
    auto Restore = guard::on_exit([&] {
        FSending = SavedSending;
        FOwnSelection = SavedOwn;
    });
    Send(GetInnerEdit()->GetControl()->GetHandle());
}

void TcxCustomMaskEdit::SendOwnKeyDown(WORD Key)
{
    // SendMessage returns only after the window has handled the key, so the flags set by Sending
    // cover all of it. A posted message would arrive after they were restored and be taken for a
    // key from the user.
    Sending([&](HWND Wnd) { SendMessage(Wnd, WM_KEYDOWN, Key, 0); });
}

void TcxCustomMaskEdit::SendOwnChar(char32_t Ch)
{
    Sending([&](HWND Wnd) { SendMessage(Wnd, WM_CHAR, static_cast<WPARAM>(Ch), 0); });
}

bool TcxCustomMaskEdit::HasWindow()
{
    return GetInnerEdit() && GetInnerEdit()->GetControl()->HandleAllocated();
}

String TcxCustomMaskEdit::EditValueToDisplayText()
{
    Variant Display;
    PrepareDisplayValue(GetEditValue(), Display, IsFocusedForDisplay());
    return VarToStr(Display);
}

// ---- keys ---------------------------------------------------------------------------------------

void TcxCustomMaskEdit::KeyDown(WORD& Key, TShiftState Shift)
{
    // A key that comes from Sending has already been decided on by the mode, so it goes straight
    // to the inner edit and raises no key events. KeyPress and KeyUp do the same.
    if (!FSending) TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomMaskEdit::KeyPress(char32_t& Key)
{
    if (!FSending) TcxCustomTextEdit::KeyPress(Key);
}

void TcxCustomMaskEdit::KeyUp(WORD& Key, TShiftState Shift)
{
    if (!FSending) TcxCustomTextEdit::KeyUp(Key, Shift);
}

// The mode's Press methods say whether the inner edit should still carry out the key. On false the
// key is set to 0, which swallows it; a key that is not 0 after the switch goes on to the base.
void TcxCustomMaskEdit::DoEditKeyDown(WORD& Key, TShiftState Shift)
{
    if (!IsMasked()) {
        TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
        return;
    }
    if (!AllowsEditKey(Key, Shift)) {
        // Runs before the key is cleared, because it needs to know which key was pressed.
        DoAfterKeyDown(Key, Shift);
        Key = 0;
        return;
    }
    if (Key == VK_TAB) {
        TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
        return;
    }
    // Kept in a field because the key state is not passed to the Press methods; MouseMove sets the
    // same flag for a drag.
    FShiftFlag = Shift.Contains(ssShift);
    const bool Ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
        if (!HasPopupWindow()) {
            DoAfterKeyDown(Key, Shift);
            Key = 0;
        }
        break;
    case VK_LEFT:
    case VK_RIGHT: {
        const bool Left = Key == VK_LEFT;
        if (Ctrl) {
            // Ctrl moves to the end of the text in that direction.
            if (Left ? FMode->PressHome() : FMode->PressEnd()) SendOwnKeyDown(Left ? VK_HOME : VK_END);
            Key = 0;
            break;
        }
        // Asked before PressLeft or PressRight, which may move the caret. Asked afterwards, a
        // press that had only just reached the edge would already count as one made at the edge.
        const bool AtEdge = Left ? FMode->IsCaretAtStart() : FMode->IsCaretAtEnd();
        if (!(Left ? FMode->PressLeft() : FMode->PressRight())) {
            // At the edge the container may move to its neighbour.
            if (AtEdge) DoAfterKeyDown(Key, Shift);
            Key = 0;
        }
        break;
    }
    case VK_DELETE:
        // Plain Delete is put to the mode. Shift+Delete is a cut: with a selection the key goes on
        // to the base unchanged, and only the case of no selection is handled here.
        if (!FShiftFlag) {
            if (!FMode->PressDelete()) Key = 0;
        } else if (GetSelLength() == 0) {
            // A cut of nothing erases the character before the caret.
            if (FMode->PressBackspace()) SendOwnChar('\b');
            Key = 0;
        }
        break;
    case VK_HOME:
        if (!FMode->PressHome()) Key = 0;
        break;
    case VK_END:
        if (!FMode->PressEnd()) Key = 0;
        break;
    default: break;
    }
    if (Key != 0) TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomMaskEdit::DoEditKeyPress(char32_t& Key)
{
    if (!IsMasked()) {
        TcxCustomTextEdit::DoEditKeyPress(Key);
        return;
    }
    if (Key == '\t' || Key == 27 || !FilterEditChar(Key)) {
        Key = 0;
        return;
    }
    // Enter is neither offered to the mode nor cleared; it stays in Key for the caller.
    if (Key == '\r') return;
    // Ctrl+C, Ctrl+V and Ctrl+X arrive as the control characters 3, 22 and 24. They are commands,
    // not text, so the mode must not test them against the mask.
    if (Key == 3 || Key == 22 || Key == 24) {
        TcxCustomTextEdit::DoEditKeyPress(Key);
        return;
    }
    const bool Pass = Key == '\b' ? FMode->PressBackspace() : FMode->PressChar(Key);
    if (!Pass) Key = 0;
}

// ---- mouse and focus --------------------------------------------------------------------------

void TcxCustomMaskEdit::DblClick()
{
    // The mode is told before the base handles the double click, so it is ready when the selection
    // changes. DoEnter keeps the same order, but only when the settings select the text on entry.
    if (IsMasked()) FMode->PrepareSelectAll();
    TcxCustomTextEdit::DblClick();
}

void TcxCustomMaskEdit::DoEnter()
{
    if (IsMasked() && ActiveProperties()->GetAutoSelect()) FMode->PrepareSelectAll();
    TcxCustomTextEdit::DoEnter();
}

void TcxCustomMaskEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (IsMasked() && Button == mbLeft) FMode->CaretMoved();
    TcxCustomTextEdit::MouseDown(Button, Shift, X, Y);
}

void TcxCustomMaskEdit::MouseMove(TShiftState Shift, int X, int Y)
{
    if (IsMasked() && Shift.Contains(ssLeft)) {
        // A drag extends the selection as Shift would.
        const bool Saved = FShiftFlag;
        FShiftFlag = true;
        // This guard ends with the if block, so the base's MouseMove below already sees the real
        // Shift flag again.
        auto Restore = guard::on_exit([&] { FShiftFlag = Saved; });
        FMode->CaretMoved();
    }
    TcxCustomTextEdit::MouseMove(Shift, X, Y);
}

// ---- text and value ------------------------------------------------------------------------------

void TcxCustomMaskEdit::InnerEditSelChanged(TObject* Sender)
{
    if (!FOwnSelection && IsMasked()) FMode->CaretMoved();
    TcxCustomTextEdit::InnerEditSelChanged(Sender);
}

void TcxCustomMaskEdit::InnerEditChanged(TObject* Sender)
{
    // FFormattedText is what InternalGetText returns under a mask. It is renewed before the base
    // reacts, so that code reading the text during the change gets the new one.
    if (IsMasked()) FMode->GetDisplayTextOf(GetShownText(), true, FFormattedText);
    TcxCustomTextEdit::InnerEditChanged(Sender);
}

void TcxCustomMaskEdit::InternalGetText(String& Text)
{
    if (IsMasked())
        Text = FFormattedText;
    else
        TcxCustomTextEdit::InternalGetText(Text);
}

bool TcxCustomMaskEdit::InternalSetText(const String& Text)
{
    if (!IsMasked()) return TcxCustomTextEdit::InternalSetText(Text);
    SetInternalEditValue(Text);
    // FFormattedText is read only after the new value is set, since InnerEditChanged renews it as
    // the inner text changes. What is stored is thus the text as the mask made it, not the text
    // passed in.
    SetStoredValue(Variant(FFormattedText));
    return true;
}

void TcxCustomMaskEdit::InternalSetDisplayValue(const Variant& Value)
{
    if (!IsMasked() || GetComponentState().Contains(csLoading)) {
        TcxCustomTextEdit::InternalSetDisplayValue(Value);
        return;
    }
    const String Text = VarIsNullOrEmpty(Value) ? String() : VarToStr(Value);
    String Shown;
    if (Focused() || IsRegExprMode() || ActiveProperties()->GetAlwaysShowBlanksAndLiterals())
        FMode->FormatText(Text, true, Shown);
    else
        FMode->GetDisplayTextOf(Text, true, Shown);
    TcxCustomTextEdit::InternalSetDisplayValue(Variant(Shown));
    // The mode follows the text read back from the base, not Shown, so it matches what the editor
    // really holds.
    FMode->SyncToText(TcxCustomTextEdit::GetText());
}

void TcxCustomMaskEdit::DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool EditFocused)
{
    bool Converts = false;
    if (IsMasked()) {
        auto* Standard = dynamic_cast<TcxMaskEditStandardMode*>(FMode.get());
        // Conversion is needed when the shown text can hold more than the value. An unfocused
        // standard mask needs it only if its literals are not kept in the value while blanks and
        // literals are always shown; if KeepLiterals is set, the base takes the text as it is.
        Converts = Focused() || IsRegExprMode() ||
                   (Standard && !Standard->GetStandardMask()->KeepLiterals &&
                    ActiveProperties()->GetAlwaysShowBlanksAndLiterals());
    }
    if (!Converts) {
        TcxCustomTextEdit::DisplayValueToEditValue(DisplayValue, EditValue, EditFocused);
        return;
    }
    String Value;
    FMode->GetDisplayTextOf(VarIsNullOrEmpty(DisplayValue) ? String() : VarToStr(DisplayValue), true, Value);
    EditValue = Variant(Value);
}

void TcxCustomMaskEdit::SynchronizeDisplayValue()
{
    TcxCustomTextEdit::SynchronizeDisplayValue();
    if (IsMasked()) FMode->SyncToText(TcxCustomTextEdit::GetText());
}

void TcxCustomMaskEdit::PropertiesChanged(TObject* Sender)
{
    // Before the first mode is made, or while the editor is being destroyed, there is nothing to
    // bring up to date and the base handles the change alone.
    if (!FMode || IsDestroying()) {
        TcxCustomTextEdit::PropertiesChanged(Sender);
        return;
    }
    TcxCustomMaskEditProperties* P = ActiveProperties();
    // The steps below write to the settings themselves; the lock keeps those writes from starting
    // this method again. The guard unlocks if a step raises, and the normal path unlocks just
    // before the base call.
    P->LockUpdate(true);
    auto Unlock = guard::on_failure([P] { P->LockUpdate(false); });
    // A copy, because StoreEditMask may clear the settings' mask before this value is needed
    // again. The three comparisons are likewise made up front, as CreateMode replaces the mode
    // they look at. With changed locale formats the same mask is applied anew.
    const String Mask = P->GetEditMask();
    const bool MaskChanged = FMode->GetMask() != Mask || P->IsLocaleFormatsChanging();
    const bool KindChanged = FMode->GetModeKind() != P->GetMaskKind();
    const bool CaseChanged = P->GetCharCase() != FMode->CharCase;
    auto StoreEmptyText = [&] {
        String Empty;
        FMode->GetEmptyText(Empty);
        P->SetEmptyString(Empty);
    };
    bool MaskCleared = false;
    if (KindChanged) {
        const TcxEditMaskKind Old = FMode->GetModeKind();
        // A mask of the classic kind means something else as a pattern, and
        // the other way round: moving between the two forgets it.
        if ((Old == emkStandard) != (P->GetMaskKind() == emkStandard)) {
            P->StoreEditMask(String());
            // Remembered for the mask step. Going from standard to emkRegExpr with the mask still
            // "000" leaves MaskChanged false, and the mask stays forgotten; arriving together with
            // "[0-9]+" makes MaskChanged true, and that step stores the new mask again.
            MaskCleared = true;
        }
        CreateMode(P->GetMaskKind());
        if (IsMasked()) FMode->RefreshDisplay();
        StoreEmptyText();
    }
    if (MaskChanged) {
        if (P->GetMaxLength() != 0) P->SetMaxLength(0);
        // A new kind arriving with a new mask keeps that mask.
        if (MaskCleared) P->StoreEditMask(Mask);
        FMode->ApplyMask(Mask);
        if (IsMasked()) {
            FMode->RefreshDisplay();
        } else if (!IsRegExprMode() && HasWindow() && GetSelLength() == 1) {
            // The block caret of the mask goes with it.
            SetOwnSelLength(0);
        }
        StoreEmptyText();
    }
    if (CaseChanged) {
        if (P->GetCharCase() == ecNormal) {
            if (IcxInnerTextEdit* Inner = GetInnerTextEdit()) Inner->SetCharCase(ecNormal);
            FMode->RefreshDisplay();
        }
        FMode->CharCase = P->GetCharCase();
    }
    const bool EchoChanged = P->GetEchoMode() != FEchoMode && HasWindow();
    int SavedStart = 0, SavedLength = 0;
    if (EchoChanged) {
        // The selection is taken before the base applies the new echo mode and put back after it,
        // through the SetOwn methods so that the mode does not take it for a caret move.
        SavedStart = GetSelStart();
        SavedLength = GetSelLength();
    }
    const bool InnerAvailable = IsInnerEditAvailable();
    const bool HasValue = InnerAvailable && !VarIsNull(GetEditValue());
    // With an inner edit present, a null value skips this step.
    if (IsMasked() && (!InnerAvailable || HasValue)) FMode->UpdateEmptyEditValue();
    P->LockUpdate(false);
    // Case sensitivity is not among the comparisons above, so it is handed to a pattern mode on
    // each change of the settings.
    if (auto* RegExpr = dynamic_cast<TcxMaskEditRegExprMode*>(FMode.get()))
        RegExpr->SetCaseInsensitive(P->GetCaseInsensitive());
    TcxCustomTextEdit::PropertiesChanged(Sender);
    if (EchoChanged) {
        SetOwnSelStart(SavedStart);
        SetOwnSelLength(SavedLength);
    }
    FEchoMode = P->GetEchoMode();
    // The inner text may have stayed the same, with no InnerEditChanged to renew the cached text,
    // while the mask now reads it differently.
    if (KindChanged || MaskChanged || CaseChanged) {
        if (IsMasked())
            FMode->GetDisplayTextOf(GetShownText(), true, FFormattedText);
        else
            FFormattedText = GetShownText();
    }
}

// ---- clipboard ------------------------------------------------------------------------------------

void TcxCustomMaskEdit::CutToClipboard()
{
    if (!IsMasked()) {
        TcxCustomTextEdit::CutToClipboard();
        return;
    }
    // The copy comes before the question whether editing may start, so a cut in an editor that
    // refuses changes still fills the clipboard.
    CopyToClipboard();
    // DoEditing is asked only when the user started the cut; a cut called from code goes straight
    // on.
    if (FUserAction && !DoEditing()) return;
    if (FMode->PressDelete()) SendOwnChar('\b');
}

void TcxCustomMaskEdit::PasteFromClipboard()
{
    if (!IsMasked()) {
        TcxCustomTextEdit::PasteFromClipboard();
        return;
    }
    // With no text on the clipboard the selection stays; going on would replace it with nothing.
    if (!ClipboardHasText()) return;
    String Text;
    GetClipboardText(&Text);
    // Set before BeforePaste, so that the mode knows how much text is coming when it prepares.
    FMode->ClipboardTextLength = Length(Text);
    FMode->BeforePaste();
    ReplaceSelText(Text);
    FMode->AfterPaste();
}

void TcxCustomMaskEdit::ReplaceSelText(const String& Text)
{
    if (!IsMasked()) {
        TcxCustomTextEdit::ReplaceSelText(Text);
        return;
    }
    // Run again from a paste, the steps before and after give the same result.
    FMode->ClipboardTextLength = Length(Text);
    FMode->BeforePaste();
    TcxCustomTextEdit::ReplaceSelText(Text);
    FMode->AfterPaste();
}

// ---- registration ----------------------------------------------------------------------------------

void RegisterMaskEditProperties()
{
    // Only the concrete settings class is registered; TcxCustomMaskEditProperties is a base for
    // others and is not offered by name.
    GetRegisteredEditProperties()->Register(ClassOf<TcxMaskEditProperties>(),
                                             "MaskEdit|Represents a generic masked edit control.");
}
