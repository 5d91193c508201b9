/*
 * Turns a text editor into a link that a shortcut or a mouse click opens, and gives the same text
 * its link look where it is drawn without an editor. Shortcut, double click and single click all
 * end in OpenLink, which lets the program's handlers go first, completes the text with the prefix,
 * and passes on only links with a known scheme. Validation uses the same AddPrefix, so stored and
 * opened links are built alike. The editor, its style and the drawing look up colour and click
 * mode in the settings when they need them, so a change of settings only has to trigger a refresh.
 */
#include "ui/editors/value/cxHyperLinkEdit.h"
#include "ui/editors/text/cxEditPublished.h"

#include "platform/classes/Filer.h"
#include "platform/controls/ControlProperties.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/shell/ShellOpen.h"
#include "platform/win/Input.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxLocalizer.h"

// ---- properties ------------------------------------------------------------------------------------

TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner), Prefix(GetLocalizedString("http://"))
{
    // Must agree with the default published below: with only one of the two changed, streaming
    // would compare against a value the object does not start with.
    SetAutoSelect(false);
    // Stored against the default these settings start with.
    static const bool published =
        (PublishBool<TcxCustomHyperLinkEditProperties>("AutoSelect", &TcxCustomHyperLinkEditProperties::GetAutoSelect,
                                                       &TcxCustomHyperLinkEditProperties::SetAutoSelect, false),
         true);
    (void)published;
}

void TcxCustomHyperLinkEditProperties::Assign(TPersistent* Source)
{
    // Null for a source of another class. The base then still copies what it can, and the link
    // settings here stay as they are.
    auto* Other = dynamic_cast<TcxCustomHyperLinkEditProperties*>(Source);
    BeginUpdate();
    // Runs on the early return below too, so BeginUpdate is matched on both paths, and the Changed
    // calls of the setters fall inside one update.
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxCustomTextEditProperties::Assign(Source);
    if (!Other) return;
    AutoComplete = Other->AutoComplete;
    SetLinkColor(Other->FLinkColor);
    Prefix = Other->Prefix;
    SetSingleClick(Other->FSingleClick);
    StartKey = Other->StartKey;
    OnStartClick = Other->OnStartClick;
}

void TcxCustomHyperLinkEditProperties::SetLinkColor(TColor Value)
{
    if (FLinkColor == Value) return;
    FLinkColor = Value;
    Changed();
}

void TcxCustomHyperLinkEditProperties::SetSingleClick(bool Value)
{
    if (FSingleClick == Value) return;
    FSingleClick = Value;
    Changed();
}

TcxHyperLinkEditProperties::TcxHyperLinkEditProperties(TPersistent* AOwner) : TcxCustomHyperLinkEditProperties(AOwner)
{
    // A function-local static, so the registration runs once, when the first object of this class
    // is constructed.
    static const bool published = [] {
        using H = TcxHyperLinkEditProperties;
        PublishField<H>("AutoComplete", &H::AutoComplete, true);
        PublishTextSettings<H>({"IncrementalSearch", "LookupItems", "LookupItemsSorted"});
        PublishOrd<H>("LinkColor", &H::GetLinkColor, &H::SetLinkColor, clBlue);
        // Written by the stream property of the same name (DefineProperties),
        // which compares it with the prefix in the user's language; read
        // here like any text.
        PublishField<H>("Prefix", &H::Prefix, String()).Stored = [](TObject&) { return false; };
        PublishBool<H>("SingleClick", &H::GetSingleClick, &H::SetSingleClick, false);
        // The default must equal the field's initial value in the class: 16384 for Ctrl plus 13
        // for Enter.
        PublishField<H>("StartKey", &H::StartKey, TShortCut(16397));
        UnpublishSettings<H>({"BeepOnError", "ClearKey", "ClickKey", "ImmediatePost", "Transparent", "UseMouseWheel",
                              "ValidateOnEnter"});
        return true;
    }();
    (void)published;
}

void TcxCustomHyperLinkEditProperties::DefineProperties(TFiler* Filer)
{
    TcxCustomTextEditProperties::DefineProperties(Filer);
    // The last argument decides whether the prefix is written. One equal to the localized text is
    // left out, and on loading the constructor supplies that text in the language then in use.
    Filer->DefineProperty(
        "Prefix", [this](TReader* Reader) { Prefix = Reader->ReadString(); },
        [this](TWriter* Writer) { Writer->WriteString(Prefix); }, Prefix != GetLocalizedString("http://"));
}

void TcxCustomHyperLinkEditProperties::AddPrefix(const String& Text, String& Link)
{
    // Set first, so that a blank text, an empty Prefix or a text that already has it comes back
    // unchanged, outer spaces included. With Prefix "p:", " x " becomes "p:x" while " p:x " stays
    // as it is. A text shorter than Prefix compares unequal and gets it.
    Link = Text;
    const String Trimmed = Trim(Text);
    if (!Prefix.empty() && !Trimmed.empty() && Trimmed.compare(0, Prefix.size(), Prefix) != 0)
        Link = Prefix + Trimmed;
}

// A handler counts as having taken the opening just by being set; it has no way to decline. With a
// repository item both the editor's own handler and that of the settings in force can run, the own
// one first.
bool TcxCustomHyperLinkEditProperties::DoStartClick(TcxCustomHyperLinkEdit* Edit)
{
    bool Handled = false;
    if (auto* Own = Edit->OwnLinkProperties(); Own && Own->OnStartClick) {
        Own->OnStartClick(Edit);
        Handled = true;
    }
    if (Edit->GetRepositoryItem()) {
        auto* Active = Edit->ActiveLinkProperties();
        if (Active->OnStartClick) {
            Active->OnStartClick(Edit);
            Handled = true;
        }
    }
    return Handled;
}

void TcxCustomHyperLinkEditProperties::ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error,
                                                            IcxEditValidation* Edit)
{
    // Completed before the inherited validation, so that it judges the text with its prefix and
    // not the one typed.
    if (AutoComplete) {
        String Link;
        AddPrefix(VarToStr(DisplayValue), Link);
        DisplayValue = Variant(Link);
    }
    TcxCustomTextEditProperties::ValidateDisplayValue(DisplayValue, ErrorText, Error, Edit);
}

uint16_t TcxCustomHyperLinkEditProperties::GetSupportedOperations()
{
    return TcxCustomTextEditProperties::GetSupportedOperations() | (FSingleClick ? 1 : 0);
}

TcxCustomEditClass TcxCustomHyperLinkEditProperties::GetEditClass() const { return &NewEditOf<TcxHyperLinkEdit>; }

TClass TcxCustomHyperLinkEditProperties::GetViewInfoClass() const { return ClassOf<TcxHyperLinkEditViewInfo>(); }

// ---- view info ---------------------------------------------------------------------------------------

bool TcxHyperLinkEditViewInfo::SingleClick() const
{
    // Null when the settings are missing or of another class; such a cell then counts as not
    // single-click.
    auto* P = dynamic_cast<TcxCustomHyperLinkEditProperties*>(EditProperties);
    return P && P->GetSingleClick();
}

bool TcxHyperLinkEditViewInfo::HasHotButton() const
{
    return TcxCustomTextEditViewInfo::HasHotButton() || SingleClick();
}

// For a cell drawn at offset 100, a pointer at x 130 is tested as 30 against ControlBounds.
bool TcxHyperLinkEditViewInfo::IsHotTrackPoint(const TPoint& P) const
{
    // A single-click link answers as a whole, laid out from its own origin in a grid cell.
    if (SingleClick()) return PtInRect(&ControlBounds, TPoint{P.x - DrawingOffset.x, P.y - DrawingOffset.y});
    return TcxCustomTextEditViewInfo::IsHotTrackPoint(P);
}

void TcxHyperLinkEditViewInfo::PrepareTextFont(TCanvas* Canvas)
{
    // An editor's own style already gives its text the link's look.
    if (Edit) return;
    auto* P = dynamic_cast<TcxCustomHyperLinkEditProperties*>(EditProperties);
    // The changes are made on the canvas's font and remain there after the return.
    TFont* Font = Canvas->GetFont();
    TFontStyles Style = Font->GetStyle();
    Style += fsUnderline;
    Font->SetStyle(Style);
    // A selected text keeps the colour the font already has, so it stays readable on the
    // selection's background.
    if (!IsSelected) Font->SetColor(P ? P->GetLinkColor() : clBlue);
}

// ---- style -------------------------------------------------------------------------------------------

TColor TcxHyperLinkStyle::GetTextColor() const
{
    if (GetValueHolderMode()) return TcxEditStyle::GetTextColor();
    // The colour is read from the editor's settings at each call and not kept here, so it cannot
    // fall behind them.
    if (auto* Edit = dynamic_cast<TcxCustomHyperLinkEdit*>(GetContainer()))
        return Edit->ActiveLinkProperties()->GetLinkColor();
    return clBlue;
}

TFontStyles TcxHyperLinkStyle::GetTextStyle() const
{
    // Unlike the colour, the underline is added in value holder mode as well.
    TFontStyles Style = TcxEditStyle::GetTextStyle();
    Style += fsUnderline;
    return Style;
}

// ---- opening -----------------------------------------------------------------------------------------

bool IsOpenableLink(const String& Link)
{
    // Lower-cased for the comparison only; the caller opens its own spelling.
    const String Lower = LowerCase(Trim(Link));
    for (const char* Scheme : {"http://", "https://", "ftp://", "mailto:"}) {
        const String S(Scheme);
        // Something must follow the scheme: "MAILTO:a" has 8 characters against 7 and passes,
        // "mailto:" alone does not.
        if (Lower.size() > S.size() && Lower.compare(0, S.size(), S) == 0) return true;
    }
    return false;
}

// ---- the editor -----------------------------------------------------------------------------------

TcxCustomHyperLinkEdit::TcxCustomHyperLinkEdit(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomTextEdit(AOwner, Classes)
{
}

// Brings its own settings, style and view info, but takes the inner edit class from the plain text
// editor.
TcxHyperLinkEdit::TcxHyperLinkEdit(TComponent* AOwner)
    : TcxCustomHyperLinkEdit(AOwner, TcxEditClasses{ClassOf<TcxHyperLinkEditProperties>(),
                                                    TextEditClasses(nullptr).InnerEdit, ClassOf<TcxEditDataBinding>(),
                                                    &NewContainerStyleOf<TcxHyperLinkStyle>,
                                                    ClassOf<TcxHyperLinkEditViewInfo>()})
{
    static const bool published =
        (PublishEditValues<TcxHyperLinkEdit>({pevBeepOnEnter, pevImeMode, pevImeName, pevText}),
         UnpublishWindowExtras<TcxHyperLinkEdit>(), true);
    (void)published;
}

void TcxCustomHyperLinkEdit::OpenLink()
{
    // Asked before the test for blank text, so a handler also runs for an empty editor.
    if (ActiveLinkProperties()->DoStartClick(this)) return;
    const String Text = GetDisplayText();
    if (Trim(Text).empty()) return;
    // The prefix in force is that of the settings the editor shows with, a
    // repository item's included; only a web or mail link reaches the
    // desktop, so that a typed path or program name never runs.
    String Link;
    // Done whether or not AutoComplete is on, so a text that validation left alone still gets its
    // prefix here.
    ActiveLinkProperties()->AddPrefix(Text, Link);
    // AddPrefix leaves outer spaces on a text that already has the prefix, hence the Trim when
    // opening. A link with no known scheme, such as "readme" with an empty Prefix, only beeps.
    if (IsOpenableLink(Link))
        ShellOpen(Trim(Link));
    else
        MessageBeep(0);
}

void TcxCustomHyperLinkEdit::KeyDown(WORD& Key, TShiftState Shift)
{
    const TShortCut Pressed = ShortCut(Key, Shift);
    // The test for 0 keeps a StartKey of 0, meaning no shortcut, from matching.
    if (Pressed != 0 && Pressed == ActiveLinkProperties()->StartKey) {
        OpenLink();
        // Marks the key as used; the inherited handling is skipped as well.
        Key = 0;
        return;
    }
    TcxCustomTextEdit::KeyDown(Key, Shift);
}

bool TcxCustomHyperLinkEdit::InTextArea(int X, int Y) const
{
    const TPoint P = Point(X, Y);
    // PtInRect leaves out the right and bottom edges: in a rectangle from 2 to 50, x 49 is inside
    // and 50 is not.
    return PtInRect(&GetViewInfo()->InnerEditRect, P);
}

void TcxCustomHyperLinkEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomTextEdit::MouseDown(Button, Shift, X, Y);
    // Opens only with SingleClick off; MouseUp covers the other mode, so the two never answer the
    // same setting.
    if (Button == mbLeft && InTextArea(X, Y) && !ActiveLinkProperties()->GetSingleClick() &&
        Shift.Contains(ssDouble))
        OpenLink();
}

void TcxCustomHyperLinkEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The inherited handling comes first, and the selection length is read after it, once the
    // button is released.
    TcxCustomTextEdit::MouseUp(Button, Shift, X, Y);
    // A selection dragged over the link is the user's, not a click on it.
    if (Button == mbLeft && InTextArea(X, Y) && ActiveLinkProperties()->GetSingleClick() && GetSelLength() == 0)
        OpenLink();
}

void TcxCustomHyperLinkEdit::SetLinkCursor(TCursor Value)
{
    // The inner edit may be absent. Where there is one it covers the text and needs the cursor
    // itself; the last call changes the pointer at once instead of at the next mouse move.
    if (IcxCustomInnerEdit* Inner = GetInnerEdit()) Inner->GetControl()->SetCursor(Value);
    SetCursor(Value);
    ::SetCursor(Screen->GetCursors(Value));
}

void TcxCustomHyperLinkEdit::MouseEnter(TControl* AControl)
{
    TcxCustomTextEdit::MouseEnter(AControl);
    // The test for crDefault keeps a second enter, with the hand already showing, from saving the
    // hand as the cursor to go back to.
    if (ActiveLinkProperties()->GetSingleClick() && GetCursor() == crDefault) {
        FSavedCursor = GetCursor();
        SetLinkCursor(crcxHandPoint);
    }
}

void TcxCustomHyperLinkEdit::MouseLeave(TControl* AControl)
{
    TcxCustomTextEdit::MouseLeave(AControl);
    if (ActiveLinkProperties()->GetSingleClick()) SetLinkCursor(FSavedCursor);
}

void TcxCustomHyperLinkEdit::ActivateByMouse(TShiftState Shift, int X, int Y, TcxCustomEditData*& EditData)
{
    // The hand appears with the click that starts the editing, before the inherited activation
    // handles that click.
    if (ActiveLinkProperties()->GetSingleClick()) {
        FSavedCursor = GetCursor();
        SetLinkCursor(crcxHandPoint);
    }
    TcxCustomTextEdit::ActivateByMouse(Shift, X, Y, EditData);
}

void TcxCustomHyperLinkEdit::SelectAll()
{
    // Clicking a link cell opens it rather than selecting it.
    if (InPlaceMode() && ActiveLinkProperties()->GetSingleClick()) return;
    TcxCustomTextEdit::SelectAll();
}

void TcxCustomHyperLinkEdit::PropertiesChanged(TObject* Sender)
{
    // The style object itself has not changed, only the settings its getters read, so it is
    // reported as changed by hand.
    TcxCustomTextEdit::PropertiesChanged(Sender);
    // The link colour and underline follow the settings.
    ContainerStyleChanged(GetStyle());
}
