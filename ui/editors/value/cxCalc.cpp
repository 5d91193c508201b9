/*
 * Runs a calculator drawn as one control: mouse clicks, key codes and characters become a
 * TcxCalcKey for ButtonClick, which edits the displayed text or passes operators to
 * EvaluateOperator. The text itself is the working number and is read back for each calculation,
 * while FOperand and FLastOperator hold the left side and the waiting operator. FEntryState tells
 * a number being typed from a result, which the next digit replaces, and from an error, which
 * blocks the other keys until C or CE. Resize leads through CalcSize to LayoutButtons, whose
 * rectangles serve both painting and hit testing.
 */
#include "ui/editors/value/cxCalc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/controls/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/Kernel.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxLookAndFeelPainters.h"

namespace {

struct KeyLook {
    const char* Caption;
    TColor Color;
};

// Captions and colours in key order; the decimal caption is a placeholder
// for the locale's separator.
const KeyLook Looks[cxCalcKeyCount] = {
    {"Back", clMaroon}, {"CE", clMaroon}, {"C", clMaroon},
    {"MC", clRed}, {"MR", clRed}, {"MS", clRed}, {"M+", clRed},
    {"0", clBlue}, {"1", clBlue}, {"2", clBlue}, {"3", clBlue}, {"4", clBlue},
    {"5", clBlue}, {"6", clBlue}, {"7", clBlue}, {"8", clBlue}, {"9", clBlue},
    {"+/-", clBlue}, {",", clBlue},
    {"/", clRed}, {"*", clRed}, {"-", clRed}, {"+", clRed},
    {"sqrt", clNavy}, {"%", clNavy}, {"1/x", clNavy}, {"=", clRed},
    {"", clBtnText},
};

// A number written with the locale's decimal separator.
double LocaleStrToFloat(const String& Text)
{
    const char Separator = FormatSettings().DecimalSeparator;
    if (Separator == '.') return StrToFloat(Text);
    // With a comma as separator, "1.234" is refused here, since StrToFloat below would take its
    // point for a decimal one; "2,5" goes on as "2.5".
    if (Text.find('.') != String::npos) throw EConvertError("'" + Text + "' is not a valid floating point value");
    return StrToFloat(StringReplace(Text, String(1, Separator), ".", TReplaceFlags{rfReplaceAll}));
}

bool IsArithmetic(TcxCalcKey Key)
{
    return Key == ckDivide || Key == ckMultiply || Key == ckSubtract || Key == ckAdd;
}

// The button's row and column in the main block (column -1: the memory column).
struct Place {
    int Row, Column;
};

// Expects the digit keys to have consecutive values. The wide keys of the top row get no useful
// place here; LayoutButtons sets them itself.
Place PlaceOf(TcxCalcKey Key)
{
    switch (Key) {
    case ckMemoryClear: return {1, -1};
    case ckMemoryRecall: return {2, -1};
    case ckMemoryStore: return {3, -1};
    case ckMemoryAdd: return {4, -1};
    case ckDigit0: return {4, 0};
    case ckSign: return {4, 1};
    case ckDecimal: return {4, 2};
    case ckDivide: return {1, 3};
    case ckMultiply: return {2, 3};
    case ckSubtract: return {3, 3};
    case ckAdd: return {4, 3};
    case ckSqrt: return {1, 4};
    case ckPercent: return {2, 4};
    case ckReciprocal: return {3, 4};
    case ckEquals: return {4, 4};
    default: break;
    }
    if (Key >= ckDigit1 && Key <= ckDigit9) {
        const int N = Key - ckDigit1;   // 1 2 3 on row 3, 4 5 6 on row 2, 7 8 9 on row 1
        return {3 - N / 3, N % 3};
    }
    return {0, 0};
}

}  // namespace

// Covers the keys that CalcKeyOfChar does not know; the characters of Enter and Esc give ckNone
// there, so one press clicks once. Ctrl+C must not clear, because KeyPress copies on it.
TcxCalcKey CalcKeyOfKeyCode(WORD Key, TShiftState Shift)
{
    const bool Ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
    case VK_DELETE: return ckClearEntry;
    case VK_ESCAPE: return ckClearAll;
    case VK_F9: return ckSign;
    case VK_RETURN: return ckEquals;
    case 'C': return Ctrl ? ckNone : ckClearAll;
    case 'R': return Ctrl ? ckMemoryRecall : ckReciprocal;
    case 'L': return Ctrl ? ckMemoryClear : ckNone;
    case 'M': return Ctrl ? ckMemoryStore : ckNone;
    case 'P': return Ctrl ? ckMemoryAdd : ckNone;
    default: return ckNone;
    }
}

TcxCalcKey CalcKeyOfChar(char32_t Char)
{
    if (Char >= U'0' && Char <= U'9') return static_cast<TcxCalcKey>(ckDigit0 + (Char - U'0'));
    switch (Char) {
    case 8: return ckBack;
    case U'.':
    // Both signs mean the decimal key in every locale; ButtonClick then inserts the locale's own
    // separator.
    case U',': return ckDecimal;
    case U'/': return ckDivide;
    case U'*': return ckMultiply;
    case U'-': return ckSubtract;
    case U'+': return ckAdd;
    case U'@': return ckSqrt;
    case U'%': return ckPercent;
    case U'=': return ckEquals;
    default: return ckNone;
    }
}

TcxCustomCalculator::TcxCustomCalculator(TComponent* AOwner) : TcxControl(AOwner)
{
    ControlStyle = TControlStyle{csCaptureMouse, csOpaque};
    SetBounds(GetLeft(), GetTop(), 198, 131);
    SetColor(clBtnFace);
    SetParentColor(false);
    SetTabStop(true);
    SetKeys(TcxControlKeys{ckAll, ckArrows, ckChars, ckTab});
    LayoutButtons();
}

void TcxCustomCalculator::CreateParams(TCreateParams& Params)
{
    TcxControl::CreateParams(Params);
    Params.Style |= WS_TABSTOP | WS_CLIPCHILDREN;
    // Without double-click messages the second of two quick clicks arrives as an ordinary mouse
    // press, so it counts as well.
    Params.WindowClassStyle &= ~CS_DBLCLKS;
    if (IsPopup) Params.Style &= ~WS_BORDER;
}

TcxLookAndFeelPainterClass TcxCustomCalculator::GetCalcPainter() const
{
    return PainterClassOf<TcxStandardLookAndFeelPainter>();
}

void TcxCustomCalculator::HidePopup(TObject*, int Reason)
{
    if (OnHidePopup) OnHidePopup(this, Reason);
}

// Turning this on or off changes where CalcSize gets the button height: from the window's size
// when on, from the font when off. Hence the font's change handler is called although the font is
// the same, and the layout is made anew.
void TcxCustomCalculator::SetFitFontToButtons(bool Value)
{
    if (FFitFontToButtons == Value) return;
    FFitFontToButtons = Value;
    if (GetFont()->OnChange) GetFont()->OnChange(GetFont());
    Resize();
}

// ---- the display ----------------------------------------------------------------------------

double TcxCustomCalculator::GetDisplayValue()
{
    if (FEntryState == cesError) return 0;
    String Text = Trim(GetDisplayText());
    if (Text.empty()) Text = "0";
    // Group separators go first: with "." for groups and "," for decimals, "1.234,5" becomes
    // "1234,5", which LocaleStrToFloat accepts as 1234.5.
    Text = StringReplace(Text, String(1, FormatSettings().ThousandSeparator), "", TReplaceFlags{rfReplaceAll});
    return LocaleStrToFloat(Text);
}

// Turns a text that is no number, such as a lone "-", into false; other exceptions pass through.
// In the error state it succeeds with 0, as GetDisplayValue does not read the text then.
bool TcxCustomCalculator::TryDisplayValue(double& Value)
{
    try {
        Value = GetDisplayValue();
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

void TcxCustomCalculator::SetDisplayValue(double Value)
{
    const String Text = FloatToStrF(Value, ffGeneral, std::max<int>(2, Precision), 0);
    // An unchanged text returns before the event, so OnDisplayChange is not raised for a value
    // that looks the same at this precision.
    if (Text == GetDisplayText()) return;
    SetDisplayText(Text);
    if (OnDisplayChange) OnDisplayChange(this);
}

// Starts a new number only after a result. During typing it leaves the text alone, so digits, the
// separator and Back go on with what is there.
void TcxCustomCalculator::BeginEntry()
{
    if (FEntryState != cesResult) return;
    FEntryState = cesTyping;
    SetDisplayText("0");
}

void TcxCustomCalculator::ShowError()
{
    FEntryState = cesError;
    SetDisplayText(GetLocalizedString("错误"));
    if (BeepOnError) MessageBeep(0);
}

// Also the way out of the error state. The memory is kept, unlike in ResetState, which clears it
// but leaves the displayed text alone.
void TcxCustomCalculator::ClearAll()
{
    FEntryState = cesResult;
    SetDisplayValue(0);
    FLastOperator = ckEquals;
}

void TcxCustomCalculator::ResetState()
{
    FLastOperator = ckEquals;
    FEntryState = cesResult;
    FMemory = 0;
}

void TcxCustomCalculator::UpdateMemoryButtons()
{
    for (TcxCalcKey Key : {ckMemoryClear, ckMemoryRecall}) {
        FButtons[Key].Grayed = FMemory == 0;
        InvalidateButton(Key);
    }
}

// ---- the arithmetic -------------------------------------------------------------------------

void TcxCustomCalculator::ButtonClick(TcxCalcKey Key)
{
    if (OnButtonClick) OnButtonClick(this, Key);
    // The handler above has already been told of the key; here an error lets just C and CE through
    // and shows itself again for the others.
    if (FEntryState == cesError && Key != ckClearEntry && Key != ckClearAll) {
        ShowError();
        return;
    }
    double X = 0;
    switch (Key) {
    case ckNone:
        return;
    case ckDecimal: {
        BeginEntry();
        const String Separator(1, FormatSettings().DecimalSeparator);
        const String Text = GetDisplayText();
        if (Pos(Separator, Text) == 0) SetDisplayText(Text + Separator);
        return;
    }
    case ckBack: {
        BeginEntry();
        const String Text = GetDisplayText();
        const int N = Length(Text);
        // Back never leaves an empty text or a bare minus: "7" and "-7" both become "0", while
        // "-72" becomes "-7". On a result BeginEntry has already put "0" there.
        if (N <= 1 || (N == 2 && Text[0] == '-'))
            SetDisplayText("0");
        else
            SetDisplayText(Copy(Text, 1, N - 1));
        return;
    }
    case ckClearEntry:
    case ckClearAll:
        ClearAll();
        return;
    case ckSign:
        // A text that is not a number cannot change its sign.
        if (!TryDisplayValue(X)) return ShowError();
        // Subtracting from 0.0 keeps zero positive, where a plain negation would give a negative
        // zero.
        SetDisplayValue(0.0 - X);
        return;
    case ckSqrt:
    case ckReciprocal:
        // With an operator waiting, the root or reciprocal counts as a typed operand: 2 + 9 sqrt =
        // gives 2 + 3 = 5. Otherwise it is a result, and the next digit starts a new number.
        FEntryState = IsArithmetic(FLastOperator) ? cesTyping : cesResult;
        if (!TryDisplayValue(X)) return ShowError();
        if (Key == ckSqrt ? X < 0 : X == 0) return ShowError();
        SetDisplayValue(Key == ckSqrt ? std::sqrt(X) : 1 / X);
        return;
    case ckMemoryStore:
    case ckMemoryAdd:
        FEntryState = cesResult;
        if (!TryDisplayValue(X)) return ShowError();
        FMemory = Key == ckMemoryStore ? X : FMemory + X;
        UpdateMemoryButtons();
        return;
    case ckMemoryRecall:
        // Going through cesResult makes BeginEntry switch to typing whatever the state was, so the
        // recalled number serves as an operand: with 3 in memory, 5 + MR = gives 8.
        FEntryState = cesResult;
        BeginEntry();
        SetDisplayValue(FMemory);
        return;
    case ckMemoryClear:
        FMemory = 0;
        UpdateMemoryButtons();
        return;
    case ckDivide:
    case ckMultiply:
    case ckSubtract:
    case ckAdd:
    case ckPercent:
    case ckEquals:
        EvaluateOperator(Key);
        return;
    default:
        break;
    }
    // A digit.
    BeginEntry();
    String Text = GetDisplayText();
    // The lone zero is dropped so that numbers get no leading zeros.
    if (Text == "0") Text.clear();
    // Pos counts from 1, so a leading minus raises the limit by one and costs no digit: with
    // Precision 5, "-1234" takes another digit and "-12345" does not. A decimal separator does use
    // up a place.
    if (Length(Text) < std::max<int>(2, Precision) + Pos("-", Text))
        SetDisplayText(Text + static_cast<char>('0' + (Key - ckDigit0)));
    else if (BeepOnError)
        MessageBeep(0);
}

// Carries out the operator that was waiting, then lets Key wait in its place, so a chain runs from
// left to right without precedence: 2 + 3 * 4 = shows 5 at the "*" and 20 at the end.
void TcxCustomCalculator::EvaluateOperator(TcxCalcKey Key)
{
    // Without a newly typed number nothing is calculated and the new operator merely replaces the
    // old one: 2 + - 3 = gives -1.
    if (FEntryState == cesTyping) {
        FEntryState = cesResult;
        double Y = 0;
        if (!TryDisplayValue(Y)) {
            // A lone "-" or any other text that is not a number.
            ShowError();
        } else {
            // Percent is a hundredth in a product or quotient but a share of the left side in a
            // sum or difference: 200 * 10 % gives 20, 200 + 10 % gives 220.
            if (Key == ckPercent) {
                if (FLastOperator == ckDivide || FLastOperator == ckMultiply)
                    Y = Y / 100;
                else if (FLastOperator == ckSubtract || FLastOperator == ckAdd)
                    Y = FOperand * Y / 100;
            }
            switch (FLastOperator) {
            case ckDivide:
                if (Y == 0)
                    ShowError();
                else
                    SetDisplayValue(FOperand / Y);
                break;
            case ckMultiply: SetDisplayValue(FOperand * Y); break;
            case ckSubtract: SetDisplayValue(FOperand - Y); break;
            case ckAdd: SetDisplayValue(FOperand + Y); break;
            default: break;
            }
        }
    }
    FLastOperator = Key;
    double Shown = 0;
    if (!TryDisplayValue(Shown)) ShowError();
    // The left side comes from the display, so it has the rounding the user sees: with Precision
    // 3, 1 / 3 is carried on as 0.333, and * 3 = gives 0.999. After an error it is 0.
    FOperand = Shown;
    if ((Key == ckPercent || Key == ckEquals) && OnResult) OnResult(this);
}

// ---- the clipboard --------------------------------------------------------------------------

void TcxCustomCalculator::CopyToClipboard()
{
    Clipboard()->SetAsText(GetDisplayText());
}

void TcxCustomCalculator::PasteFromClipboard()
{
    if (!Clipboard()->HasText()) return;
    const String Pasted = Clipboard()->GetAsText();
    const String Currency = FormatSettings().CurrencyString;
    const String Text = Trim(StringReplace(Pasted, Currency, "", TReplaceFlags{rfReplaceAll}));
    double Value = 0;
    try {
        Value = LocaleStrToFloat(Text);
    } catch (const Exception&) {
        // A text that is no number leaves the number shown as it was: taking
        // it as 0 would lose the user's number without a word.
        if (BeepOnError) MessageBeep(0);
        return;
    }
    SetDisplayValue(Value);
    // The pasted number counts as typed, so a waiting operator will use it; this also ends an
    // error state.
    FEntryState = cesTyping;
}

// ---- geometry -------------------------------------------------------------------------------

void TcxCustomCalculator::CalcSize(int& AWidth, int& AHeight)
{
    if (FFitFontToButtons) {
        AHeight = std::min(AHeight, MulDiv(AWidth, 131, 198));
        // Miss tells how far five rows and six gaps are from the height asked for. For 198 by 131,
        // height 22 gives 128 (miss 3), 23 gives 133 (miss 2) and 24 gives 138 (miss 7), so the
        // loop stops at 24 and 23 is taken.
        auto Miss = [AHeight](int H) { return std::abs(5 * H + 6 * MulDiv(H, 3, 22) - AHeight); };
        // From 22 up while the calculator's height comes nearer to the
        // height asked for; 22 when even that is too tall.
        int Previous = AHeight;
        int H = 22;
        while (Miss(H) < Previous) Previous = Miss(H++);
        FButtonHeight = std::max(22, H - 1);
    } else {
        FButtonHeight = 2 * GetActiveCanvas()->FontHeight(GetFont());
    }
    FButtonWidth = MulDiv(FButtonHeight, 28, 22);
    FHorzGap = FVertGap = MulDiv(FButtonHeight, 3, 22);
    FWideButtonWidth = MulDiv(FButtonWidth, 17, 10);
    FButtonFontSize = MulDiv(FButtonHeight, 8, 22);
    FCalcHeight = 5 * FButtonHeight + 6 * FVertGap;
    // Six columns with their gaps, and 4 extra pixels between the memory column and the main
    // block; LayoutButtons must use the same sums. For a button height of 23 this is 6 * 29 + 8 *
    // 3 + 4 = 202.
    FCalcWidth = 6 * FButtonWidth + 8 * FHorzGap + 4;
    LayoutButtons();
}

// Rebuilds the button records from scratch, pressed and grayed marks included, and starts the
// calculation anew: the memory and the waiting operator are cleared, the displayed text stays.
void TcxCustomCalculator::LayoutButtons()
{
    const int X0 = FButtonWidth + 3 * FHorzGap + 4;
    auto Top = [this](int Row) { return FVertGap + Row * (FButtonHeight + FVertGap); };
    for (int I = 0; I < cxCalcKeyCount; ++I) {
        TcxCalcButtonRec& B = FButtons[I];
        B = TcxCalcButtonRec{};
        B.Key = static_cast<TcxCalcKey>(I);
        B.Caption = Looks[I].Caption;
        B.FontColor = Looks[I].Color;
        if (B.Key == ckNone || B.Key <= ckClearAll) continue;
        const Place P = PlaceOf(B.Key);
        const int Left = P.Column < 0 ? FHorzGap : X0 + P.Column * (FButtonWidth + FHorzGap);
        B.Bounds = Bounds(Left, Top(P.Row), FButtonWidth, FButtonHeight);
    }
    FButtons[ckDecimal].Caption = String(1, FormatSettings().DecimalSeparator);
    // The wide keys are laid from the right edge of the last column leftwards, C first, then CE
    // and Back. With buttons 29 wide and gaps of 3 the edge is 199, so C spans 150 to 199 and CE
    // 98 to 147.
    int Right = X0 + 4 * (FButtonWidth + FHorzGap) + FButtonWidth;
    for (TcxCalcKey Key : {ckClearAll, ckClearEntry, ckBack}) {
        FButtons[Key].Bounds = TRect{Right - FWideButtonWidth, Top(0), Right, Top(0) + FButtonHeight};
        Right -= FWideButtonWidth + FVertGap;
    }
    // The memory has to be cleared before the update, which grays MC and MR by it, and both must
    // follow the loop that wiped the grayed marks.
    ResetState();
    UpdateMemoryButtons();
}

// The right and bottom edges lie outside a button, and a point in a gap gives ckNone.
TcxCalcKey TcxCustomCalculator::ButtonAt(int X, int Y) const
{
    for (const TcxCalcButtonRec& B : FButtons)
        if (X >= B.Bounds.left && X < B.Bounds.right && Y >= B.Bounds.top && Y < B.Bounds.bottom) return B.Key;
    return ckNone;
}

void TcxCustomCalculator::Resize()
{
    int W = GetClientWidth(), H = GetClientHeight();
    CalcSize(W, H);
    // Setting just a side that differs keeps a control that already has its calculated size from
    // being resized again.
    if (GetClientWidth() != FCalcWidth) SetClientWidth(FCalcWidth);
    if (GetClientHeight() != FCalcHeight) SetClientHeight(FCalcHeight);
    TcxControl::Resize();
}

// ---- painting -------------------------------------------------------------------------------

void TcxCustomCalculator::InvalidateButton(TcxCalcKey Key)
{
    // The layout is first made in the constructor, before there is a window to repaint.
    if (Key != ckNone && HandleAllocated()) InvalidateRect(FButtons[Key].Bounds, false);
}

void TcxCustomCalculator::Paint()
{
    TcxCanvas* Canvas = GetCxCanvas();
    Canvas->SetBrushColor(GetColor());
    Canvas->FillRect(GetClientRect());
    Canvas->SetFont(GetFont());
    if (FFitFontToButtons) {
        Canvas->GetFont()->SetSize(FButtonFontSize);
        Canvas->GetFont()->SetStyle(FButtonFontSize >= 10 ? TFontStyles{fsBold} : TFontStyles{});
    }
    TcxLookAndFeelPainterClass Painter = GetCalcPainter();
    for (const TcxCalcButtonRec& B : FButtons) {
        if (B.Key == ckNone || !Canvas->RectVisible(B.Bounds)) continue;
        TcxButtonState State = cxbsNormal;
        // The first match wins: a grayed button is never shown pressed or hot, and "=" looks like
        // the default button only when nothing else applies.
        if (B.Grayed || !GetEnabled())
            State = cxbsDisabled;
        else if (B.Down)
            State = cxbsPressed;
        else if (B.Key == FHotButton && B.Key != FMouseButton)
            State = cxbsHot;
        else if (B.Key == ckEquals && HasFocusWithin())
            State = cxbsDefault;
        // The painter gets an empty caption and draws just the face, since the caption is drawn
        // below in the key's own colour.
        Painter->PaintButton(Canvas, B.Bounds, "", State, true, clDefault, clDefault);
        TRect Text = B.Bounds;
        if (State == cxbsPressed) {
            const int Shift = Painter->ButtonCaptionShift();
            Text.left += Shift;
            Text.right += Shift;
            Text.top += Shift;
            Text.bottom += Shift;
        }
        Canvas->GetBrush()->SetStyle(bsClear);
        Canvas->GetFont()->SetColor(B.FontColor);
        Canvas->DrawText(B.Caption, Text, ctfAlignHCenter | ctfAlignVCenter | ctfSingleLine | ctfShowPrefix,
                         State != cxbsDisabled);
        Canvas->GetBrush()->SetStyle(bsSolid);
    }
    if (ShowFocusFrame && HasFocusWithin()) {
        TRect R = FButtons[ckEquals].Bounds;
        R.left += 3;
        R.top += 3;
        R.right -= 3;
        R.bottom -= 3;
        Canvas->DrawFocusRect(R);
    }
}

void TcxCustomCalculator::FocusChanged()
{
    TcxControl::FocusChanged();
    InvalidateButton(ckEquals);
}

// ---- mouse ----------------------------------------------------------------------------------

bool TcxCustomCalculator::HotTracks() const
{
    // The painters that light a header under the mouse light buttons too.
    return GetCalcPainter()->IsHeaderHotTrack() && GetEnabled() && !Dragging();
}

void TcxCustomCalculator::SetHotButton(TcxCalcKey Key)
{
    if (FHotButton == Key) return;
    // A grayed button looks the same with or without the mouse over it, so it needs no repaint.
    if (FHotButton != ckNone && !FButtons[FHotButton].Grayed) InvalidateButton(FHotButton);
    FHotButton = Key;
    if (FHotButton != ckNone && !FButtons[FHotButton].Grayed) InvalidateButton(FHotButton);
}

void TcxCustomCalculator::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A popup calculator does not take the focus on a click.
    if (!IsDesigning() && !IsPopup && (CanFocus() || !GetParentForm())) SetFocus();
    const TcxCalcKey Key = ButtonAt(X, Y);
    if (Button == mbLeft && Key != ckNone && !FButtons[Key].Grayed) {
        SetCaptureControl(this);
        FTracking = true;
        FMouseButton = Key;
        FButtons[Key].Down = true;
        InvalidateButton(Key);
    }
    TcxControl::MouseDown(Button, Shift, X, Y);
}

void TcxCustomCalculator::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxControl::MouseMove(Shift, X, Y);
    // While a press is tracked, the button comes up when the mouse slides off it and goes down
    // again when it returns; MouseUp reads this mark to decide whether the click counts.
    if (FTracking) {
        const bool Over = ButtonAt(X, Y) == FMouseButton;
        if (FButtons[FMouseButton].Down != Over) {
            FButtons[FMouseButton].Down = Over;
            InvalidateButton(FMouseButton);
        }
    } else if (HotTracks()) {
        SetHotButton(ButtonAt(X, Y));
    }
}

void TcxCustomCalculator::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxControl::MouseUp(Button, Shift, X, Y);
    if (!FTracking) return;
    const TcxCalcKey Key = FMouseButton;
    // The mark is read before it is cleared. Tracking and capture end before ButtonClick, so its
    // handlers find no press still going on. Releasing another mouse button ends the press without
    // a click.
    const bool Counts = FButtons[Key].Down;
    FTracking = false;
    FButtons[Key].Down = false;
    InvalidateButton(Key);
    if (GetCaptureControl() == this) SetCaptureControl(nullptr);
    FMouseButton = ckNone;
    if (Counts && Button == mbLeft) ButtonClick(Key);
}

void TcxCustomCalculator::MouseLeave(TControl* AControl)
{
    TcxControl::MouseLeave(AControl);
    if (HotTracks() && FHotButton != ckNone) SetHotButton(ckNone);
}

// ---- keyboard -------------------------------------------------------------------------------

void TcxCustomCalculator::ReleaseKeyButton()
{
    if (FKeyButton == ckNone) return;
    FButtons[FKeyButton].Down = false;
    InvalidateButton(FKeyButton);
    FKeyButton = ckNone;
    if (HandleAllocated()) Update();
}

void TcxCustomCalculator::PressKeyButton(TcxCalcKey Key)
{
    // The repeats of a held key stop here, so a digit is entered once per press.
    if (Key == ckNone || Key == FKeyButton) return;
    // When the next key goes down before the last one is up, the earlier button is released first,
    // so one button at most is held by the keyboard.
    ReleaseKeyButton();
    FKeyButton = Key;
    FButtons[Key].Down = true;
    InvalidateButton(Key);
    // Painted at once, so the button is seen pressed before the click's handlers run.
    if (HandleAllocated()) Update();
    // Back is left to KeyPress, which clicks it for each repeated character; clicking here too
    // would delete two characters at the first press.
    if (Key != ckBack) ButtonClick(Key);
}

void TcxCustomCalculator::KeyDown(WORD& Key, TShiftState Shift)
{
    TcxControl::KeyDown(Key, Shift);
    PressKeyButton(CalcKeyOfKeyCode(Key, Shift));
}

void TcxCustomCalculator::KeyPress(char32_t& Key)
{
    TcxControl::KeyPress(Key);
    // 22 and 3 are the characters of Ctrl+V and Ctrl+C; neither maps to a calculator key below.
    if (Key == 22)
        PasteFromClipboard();
    else if (Key == 3)
        CopyToClipboard();
    PressKeyButton(CalcKeyOfChar(Key));
    // Only Back repeats while its key is held.
    if (FKeyButton == ckBack) ButtonClick(ckBack);
}

void TcxCustomCalculator::KeyUp(WORD& Key, TShiftState Shift)
{
    TcxControl::KeyUp(Key, Shift);
    ReleaseKeyButton();
}
