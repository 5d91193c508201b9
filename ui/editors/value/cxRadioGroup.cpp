/*
 * Lets the user pick one of several items with radio buttons and keeps the edit value in step with
 * the checked one. Values and item indexes are translated by a few free functions. The live editor
 * uses real buttons, while the view info draws the group as a picture from the same glyph and
 * margin geometry. A button that gains the focus reports to its group, which turns the button's
 * index into a value, stores it and then checks the matching button. While the group loads, an
 * index is only remembered, and it is applied at the end of loading.
 */
#include "ui/editors/value/cxRadioGroup.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Text.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/value/cxListEditorsPublished.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxEditPaintUtils.h"
#include "ui/foundation/dxThemeManager.h"

TcxRadioGroupItem::TcxRadioGroupItem(TCollection* Collection) : TcxButtonGroupItem(Collection) {}

// The value goes straight into the field, so this step reports no change by itself. A source of
// another class skips it and is left to the inherited Assign.
void TcxRadioGroupItem::Assign(TPersistent* Source)
{
    if (auto* item = dynamic_cast<TcxRadioGroupItem*>(Source)) FValue = item->FValue;
    TcxButtonGroupItem::Assign(Source);
}

void TcxRadioGroupItem::DefineProperties(TFiler* Filer)
{
    TcxButtonGroupItem::DefineProperties(Filer);
    // The last argument says whether there is anything to write: an item whose value is Null puts
    // no "Value" into the stream.
    DefineVariantProperty(
        Filer, "Value", [this] { return FValue; }, [this](const Variant& Value) { SetValue(Value); },
        !VarIsNull(FValue));
}

void TcxRadioGroupItem::SetValue(const Variant& Value)
{
    // Exact: 1 and "1" are different values of an item.
    if (VarType(FValue) == VarType(Value) && FValue == Value) return;
    FValue = Value;
    Changed(false);
}

// An item with a Null value is matched by its caption against the text of Value, any other item by
// its own value. With items "A" (Null) and "B" (2), the value "A" gives 0 and 2 gives 1, but "B"
// gives -1. When several items match, the lowest index wins.
int GetRadioGroupItemIndex(const Variant& Value, const TcxRadioGroupItems* Items)
{
    for (int i = 0; i < Items->GetCount(); ++i) {
        const TcxRadioGroupItem* item = Items->GetItem(i);
        bool match = VarIsNull(item->GetValue()) ? item->GetCaption() == VarToStr(Value)
                                                 : VariantsEqual(Value, item->GetValue());
        if (match) return i;
    }
    return -1;
}

// The reverse of GetRadioGroupItemIndex: the item's value, or its caption when that value is Null.
// An index outside the list, such as -1, gives DefaultValue. With duplicate items the way back may
// lead to a lower index than the one given here.
Variant PrepareRadioGroupEditValue(int ItemIndex, const TcxRadioGroupItems* Items, const Variant& DefaultValue)
{
    if (ItemIndex < 0 || ItemIndex >= Items->GetCount()) return DefaultValue;
    const TcxRadioGroupItem* item = Items->GetItem(ItemIndex);
    return VarIsNull(item->GetValue()) ? Variant(item->GetCaption()) : item->GetValue();
}

String RadioGroupDisplayText(const Variant& Value, const TcxRadioGroupItems* Items, const String& DefaultCaption)
{
    int index = GetRadioGroupItemIndex(Value, Items);
    return index < 0 ? DefaultCaption : Items->GetItem(index)->GetCaption();
}

// With three buttons 7 becomes 2 and -5 becomes -1. Without buttons both limits are -1, so the
// result is -1. ButtonCount must not be negative, as std::clamp needs its limits in order.
int ClampRadioGroupItemIndex(int Value, int ButtonCount) { return std::clamp(Value, -1, ButtonCount - 1); }

// Five columns for three items give 3. An empty group still gives 1, so a caller may divide by the
// result.
int RadioGroupColumnCount(int Columns, int ItemCount) { return std::max(1, std::min(Columns, ItemCount)); }

// ---- the radio button ---------------------------------------------------------------------------

TcxRadioButton::TcxRadioButton(TComponent* AOwner)
    : TRadioButton(AOwner), FLookAndFeel(std::make_unique<TcxLookAndFeel>(nullptr))
{
    ControlStyle += csDoubleClicks;
    // The handler holds a plain pointer to the button. The button owns this look, so the two go
    // away together.
    FLookAndFeel->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) { LookAndFeelChanged(); };
}

TcxRadioButton::~TcxRadioButton() = default;

void TcxRadioButton::CreateParams(TCreateParams& Params)
{
    TRadioButton::CreateParams(Params);
    // Owner drawing leaves the picture to PaintButton, which Dispatch calls for CN_DRAWITEM.
    Params.Style |= BS_OWNERDRAW;
}

// Asking for the native style is not enough: without an open button theme the answer is False and
// the look's painter draws instead.
bool TcxRadioButton::IsNativeStyle() const
{
    return FLookAndFeel->GetNativeStyle() && OpenThemeClass(thcButton) != nullptr;
}

void TcxRadioButton::SetTransparent(bool Value)
{
    if (FTransparent == Value) return;
    FTransparent = Value;
    Invalidate();
}

void TcxRadioButton::SetWordWrap(bool Value)
{
    if (FWordWrap == Value) return;
    FWordWrap = Value;
    Invalidate();
}

void TcxRadioButton::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value) return;
    FAlignment = Value;
    Invalidate();
}

// The four numbers are insets from the left, top, right and bottom of the space beside the glyph.
// A top of -1 therefore lifts the text by one pixel. In place, neither wrapping nor alignment
// matters.
TRect RadioButtonTextMargins(bool InPlace, bool Native, bool WordWrap, TAlignment Alignment)
{
    if (InPlace) return Native ? TRect{3, 0, 0, 0} : TRect{5, 0, 1, 0};
    const bool right = Alignment == taRightJustify;
    if (Native) {
        if (WordWrap) return TRect{3, -1, 0, 0};
        return right ? TRect{0, -1, 3, 0} : TRect{0, -1, 1, 0};
    }
    if (WordWrap) return right ? TRect{5, -1, 2, 0} : TRect{5, -1, 0, 0};
    return right ? TRect{2, -1, 6, 0} : TRect{2, -1, 1, 0};
}

TSize RadioButtonGlyphSize(bool Native)
{
    if (Native) return PainterClassOf<TcxWinXPLookAndFeelPainter>()->RadioButtonSize();
    return PainterClassOf<TcxStandardLookAndFeelPainter>()->RadioButtonSize();
}

// Alignment names the side of the caption, so taRightJustify puts the glyph on the left. In bounds
// of 100 by 20, a 13 by 13 glyph that is neither native nor in place gets left 1 and top (20 - 13)
// / 2 = 3, and so ends at 14 and 16.
TRect RadioButtonGlyphRect(const TRect& Bounds, TSize Size, TAlignment Alignment, bool Native, bool InPlace)
{
    const int top = Bounds.top + (Bounds.Height() - Size.cy) / 2;
    const int left =
        Alignment == taRightJustify ? Bounds.left + (Native || InPlace ? 0 : 1) : Bounds.right - Size.cx;
    return TRect{left, top, left + Size.cx, top + Size.cy};
}

TRect TcxRadioButton::GetTextMargins(bool Native) const
{
    return RadioButtonTextMargins(IsInplace(), Native, FWordWrap, FAlignment);
}

// The background is painted here alone, because Dispatch answers WM_ERASEBKGND without erasing
// anything.
void TcxRadioButton::DrawBackground(TcxCanvas* Canvas)
{
    if (IsTransparent()) {
        DrawTransparentBackground(this, Canvas, GetClientRect());
        return;
    }
    Canvas->SetBrushColor(GetColor());
    Canvas->FillRect(GetClientRect());
}

// Draws from back to front: background, glyph, caption, focus frame. The glyph's rectangle has to
// be known before the caption, which gets the width that is left beside it.
void TcxRadioButton::PaintButton(TcxCanvas* Canvas)
{
    const TRect client = GetClientRect();
    const bool native = IsNativeStyle();
    const bool checked = GetChecked();
    DrawBackground(Canvas);
    TSize glyph{13, 13};
    HTHEME theme = native ? OpenThemeClass(thcButton) : nullptr;
    TcxLookAndFeelPainterClass painter = FLookAndFeel->GetPainter();
    // The 13 by 13 size serves the themed glyph. Without a theme the painter's own size replaces
    // it, so that the caption starts where the drawn glyph ends.
    if (!theme) glyph = painter->RadioButtonSize();
    FGlyphRect = RadioButtonGlyphRect(client, glyph, FAlignment, native, IsInplace());
    const int left = FGlyphRect.left, top = FGlyphRect.top;
    if (theme) {
        // Unchecked states 1..4, checked 5..8: normal, hot, pressed, disabled.
        const int state = (checked ? 4 : 0) + (FButtonState == cxbsHot       ? 2
                                               : FButtonState == cxbsPressed  ? 3
                                               : FButtonState == cxbsDisabled ? 4
                                                                              : 1);
        DrawThemeBackground(theme, Canvas->GetHandle(), 2, state, FGlyphRect, nullptr);
    } else {
        painter->DrawRadioButton(Canvas, left, top, FButtonState, checked, false,
                                 IsTransparent() ? clDefault : GetColor(), Focused());
    }

    // The caption beside the glyph.
    const String text = GetText();
    if (text.empty()) return;
    TRect r = FAlignment == taRightJustify ? TRect{FGlyphRect.right, 0, client.right, client.bottom}
                                           : TRect{0, 0, FGlyphRect.left, client.bottom};
    const TRect m = GetTextMargins(native);
    r = TRect{r.left + m.left, r.top + m.top, r.right - m.right, r.bottom - m.bottom};
    TCanvas* canvas = Canvas->GetCanvas();
    canvas->SetFont(GetFont());
    const bool enabled = GetEnabled();
    // A button of a group is left out here because UpdateButtonsStyle already gives its font the
    // disabled colour.
    if (!enabled && !IsGroupButton()) canvas->GetFont()->SetColor(clBtnShadow);
    HDC dc = Canvas->GetHandle();
    SetBkMode(dc, TRANSPARENT);
    const UINT flags = FWordWrap ? DT_WORDBREAK | DT_NOCLIP | DT_LEFT : DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    // DT_CALCRECT draws nothing and only fits this rectangle to the text: downwards for wrapped
    // text, in width for a single line. The result centres the wrapped block and sizes the focus
    // frame.
    RECT measured{0, 0, r.Width(), 0};
    ::DrawText(dc, text, &measured, flags | DT_CALCRECT);
    RECT tr = r;
    if (FWordWrap) {
        // Wrapped lines stand in the middle of the height as one block.
        const int shift = (r.Height() - (measured.bottom - measured.top)) / 2;
        // A block 26 high in a height of 40 moves down by 7. A block taller than the space gets a
        // negative shift and sticks out at both ends, which DT_NOCLIP allows.
        tr.top += shift;
        tr.bottom = tr.top + (measured.bottom - measured.top);
    }
    if (enabled || native || IsGroupButton()) {
        ::DrawText(dc, text, &tr, flags);
    } else {
        // Disabled text without a theme looks engraved: a light copy one pixel down and to the
        // right, then the dark text over it. Drawn the other way round, the light copy would cover
        // the dark one.
        RECT shifted{tr.left + 1, tr.top + 1, tr.right + 1, tr.bottom + 1};
        SetTextColor(dc, ColorToRGB(clBtnHighlight));
        ::DrawText(dc, text, &shifted, flags);
        SetTextColor(dc, ColorToRGB(clBtnShadow));
        ::DrawText(dc, text, &tr, flags);
    }
    if (Focused()) {
        const int h = measured.bottom - measured.top, w = measured.right - measured.left;
        // Wrapped text was already moved to the middle through tr. For a single line DT_VCENTER
        // did the centring, so its top is worked out here.
        const int textTop = FWordWrap ? tr.top : r.top + (r.Height() - h) / 2;
        TRect f{r.left - 1, textTop - 1, r.left + w + 1, textTop + h + 2};
        // With the caption left of the glyph, a long text would otherwise carry the frame across
        // the glyph.
        if (FAlignment == taLeftJustify) f.right = std::min<LONG>(f.right, FGlyphRect.left);
        // In place the frame keeps one pixel away from the top and bottom edges of the cell.
        if (IsInplace()) {
            f.top = std::max<LONG>(f.top, 1);
            f.bottom = std::min<LONG>(f.bottom, client.bottom - 1);
        }
        f = TRect{std::max(f.left, client.left), std::max(f.top, client.top), std::min(f.right, client.right),
                  std::min(f.bottom, client.bottom)};
        canvas->GetFont()->SetColor(GetFont()->GetColor());
        Canvas->SetBrushColor(GetColor());
        Canvas->DrawFocusRect(f);
    }
}

void TcxRadioButton::SetButtonState(TcxButtonState Value)
{
    // Mouse handlers call this for every move, so an unchanged state must not cause a repaint.
    if (FButtonState == Value) return;
    FButtonState = Value;
    Invalidate();
}

// The state is derived afresh from the enabled flag, design mode, the mouse capture and the
// position, in that order of precedence. The button argument plays no part in it.
void TcxRadioButton::UpdateState(TcxContainerMouseButton, TShiftState Shift, const TPoint& Point)
{
    if (!GetEnabled()) {
        SetButtonState(cxbsDisabled);
        return;
    }
    if (GetComponentState().Contains(csDesigning)) {
        SetButtonState(cxbsNormal);
        return;
    }
    // Point is relative to the button, and the right and bottom edges lie outside: a width of 50
    // takes x from 0 to 49.
    const bool inside = Point.x >= 0 && Point.y >= 0 && Point.x < GetWidth() && Point.y < GetHeight();
    // Only mouse buttons and the Shift, Ctrl and Alt keys are copied. Other flags in Shift, such
    // as the one for a double click, then cannot keep the button from turning hot.
    TShiftState held;
    for (TShiftStateItem i : {ssLeft, ssRight, ssMiddle, ssShift, ssCtrl, ssAlt})
        if (Shift.Contains(i)) held.Include(i);
    // While the button holds the capture it is pressed under the mouse and hot once the mouse is
    // dragged off. Without the capture it turns hot only when nothing is held down.
    if (GetCaptureControl() == this) SetButtonState(inside ? cxbsPressed : cxbsHot);
    else if (inside && held.Empty()) SetButtonState(cxbsHot);
    else SetButtonState(cxbsNormal);
}

void TcxRadioButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TRadioButton::MouseDown(Button, Shift, X, Y);
    // The inherited handler runs first, so that UpdateState sees the capture and the enabled state
    // as that handler left them.
    UpdateState(Button == mbLeft ? cmbLeft : Button == mbRight ? cmbRight : cmbMiddle, Shift, TPoint{X, Y});
}

void TcxRadioButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TRadioButton::MouseMove(Shift, X, Y);
    UpdateState(cmbNone, Shift, TPoint{X, Y});
}

void TcxRadioButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TRadioButton::MouseUp(Button, Shift, X, Y);
    UpdateState(Button == mbLeft ? cmbLeft : Button == mbRight ? cmbRight : cmbMiddle, Shift, TPoint{X, Y});
}

void TcxRadioButton::CMMouseLeave(TMessage& Message)
{
    TRadioButton::CMMouseLeave(Message);
    // The point (-1, -1) lies outside whatever the size is, so an enabled button without the
    // capture returns to normal.
    UpdateState(cmbNone, TShiftState(), TPoint{-1, -1});
}

void TcxRadioButton::CMEnabledChanged(TMessage& Message)
{
    TRadioButton::CMEnabledChanged(Message);
    // No mouse position is at hand here, so an enabled button starts as normal and turns hot with
    // the next mouse move.
    SetButtonState(GetEnabled() ? cxbsNormal : cxbsDisabled);
}

void TcxRadioButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_DRAWITEM: {
        // A button on its way out no longer paints, since its look and fonts may be going too.
        if (GetComponentState().Contains(csDestroying)) return;
        TcxCanvas canvas(GetCanvas());
        PaintButton(&canvas);
        Message.Result = 1;
        return;
    }
    case CN_MEASUREITEM: MeasureItemAsControl(this, Message); return;
    // Reporting the background as erased avoids flicker, because PaintButton fills the area
    // anyway.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case BM_SETCHECK:
        // The check state has to be stored before the repaint is asked for, as PaintButton reads
        // it through GetChecked.
        TRadioButton::Dispatch(Message);
        Invalidate();
        return;
    default: TRadioButton::Dispatch(Message);
    }
}

// ---- the group's buttons --------------------------------------------------------------------------

TcxCustomRadioGroupButton::TcxCustomRadioGroupButton(TcxCustomRadioGroup* AGroup) : TcxRadioButton(AGroup), FGroup(AGroup)
{
    // The button's look follows that of the group's style, so the group must already have its
    // style when it creates buttons.
    GetLookAndFeel()->SetMasterLookAndFeel(AGroup->GetStyle()->GetLookAndFeel());
}

// Finds the button by identity. The answer is -1 for one that is not in the group's list, and
// SetItemIndex takes that as no item.
int TcxCustomRadioGroupButton::GetIndex() const
{
    for (int i = 0; i < FGroup->GetButtonCount(); ++i)
        if (FGroup->GetButton(i) == this) return i;
    return -1;
}

bool TcxCustomRadioGroupButton::IsInplace() const { return FGroup->InPlaceMode(); }

bool TcxCustomRadioGroupButton::CanFocus() { return TcxRadioButton::CanFocus() && FGroup->CanFocus(); }

void TcxCustomRadioGroupButton::Click()
{
    // The button's own click comes first. The group's Click is left out while the group loads or
    // is destroyed, so its handlers do not run on a half-built group.
    TcxRadioButton::Click();
    if (!FGroup->GetComponentState().Contains(csLoading) && !FGroup->GetComponentState().Contains(csDestroying))
        FGroup->Click();
}

void TcxCustomRadioGroupButton::DoEnter()
{
    TcxRadioButton::DoEnter();
    // Taking the focus is what selects an item, so moving to a button by keyboard changes the
    // value as a mouse click does.
    FGroup->ButtonEntered(this);
}

void TcxCustomRadioGroupButton::KeyDown(WORD& Key, TShiftState Shift)
{
    // The group sees the key first and may clear it. What it leaves goes on to the button, except
    // the arrows.
    FGroup->KeyDown(Key, Shift);
    // The group moves among its buttons by columns; an arrow that leads
    // nowhere stays where it is rather than wrapping round.
    if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) Key = 0;
    if (Key != 0) TcxRadioButton::KeyDown(Key, Shift);
}

void TcxCustomRadioGroupButton::KeyPress(char32_t& Key)
{
    // These keys are dropped before the group's KeyPress sees them, so neither the group nor the
    // button can act on them when the value may not change.
    if ((Key == U' ' || Key == U'\b') && !FGroup->CanModify()) Key = 0;
    if (Key != 0) FGroup->KeyPress(Key);
    if (Key != 0) TcxRadioButton::KeyPress(Key);
}

void TcxCustomRadioGroupButton::Dispatch(TMessage& Message)
{
    // GetKeyState is negative while a key is down. The test wants Shift alone, so Tab together
    // with Ctrl or Alt takes the normal way.
    if (Message.Msg == CN_KEYDOWN && Message.WParam == VK_TAB && GetKeyState(VK_SHIFT) < 0 &&
        GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
        // Shift+Tab leaves the group for the control before it: the group
        // itself, a stop of its own, would only hand the focus back.
        if (TCustomForm* form = GetParentForm()) {
            form->SelectNext(FGroup, false, true);
            Message.Result = 1;
            return;
        }
    }
    // Windows reports a click on the button this way. A checked button passes without questions,
    // while an unchecked one asks CanModify and, only if that agrees, DoEditing. Returning early
    // keeps the inherited handler from checking the button.
    if (Message.Msg == CN_COMMAND &&
        (HIWORD(Message.WParam) == BN_CLICKED || HIWORD(Message.WParam) == BN_DOUBLECLICKED)) {
        // A read-only group, or one its OnEditing refuses, keeps its item.
        if (!GetChecked() && !(FGroup->CanModify() && FGroup->DoEditing())) return;
        // An exception raised while the click is handled is shown through the application here,
        // instead of travelling out through the window procedure.
        try {
            TcxRadioButton::Dispatch(Message);
        } catch (const Exception&) {
            Application->HandleException(this);
        }
        return;
    }
    TcxRadioButton::Dispatch(Message);
}

// ---- the radio group's settings ----------------------------------------------------------------

TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties(TPersistent* AOwner)
    : TcxCustomButtonGroupProperties(AOwner, new TcxRadioGroupItems(this))
{
}

TcxRadioGroupProperties::TcxRadioGroupProperties(TPersistent* AOwner) : TcxCustomRadioGroupProperties(AOwner)
{
    PublishRadioGroupProperties();
}

void TcxCustomRadioGroupProperties::DefineProperties(TFiler* Filer)
{
    TcxCustomButtonGroupProperties::DefineProperties(Filer);
    DefineVariantProperty(
        Filer, "DefaultValue", [this] { return FDefaultValue; },
        [this](const Variant& Value) { SetDefaultValue(Value); }, !VarIsNull(FDefaultValue), FAlive);
}

void TcxCustomRadioGroupProperties::Assign(TPersistent* Source)
{
    // The guard ends the update on every way out, including the early return for a source of
    // another class and an exception, so BeginUpdate never stays unmatched.
    BeginUpdate();
    auto done = guard::on_exit([this] { EndUpdate(); });
    TcxCustomButtonGroupProperties::Assign(Source);
    auto* src = dynamic_cast<TcxCustomRadioGroupProperties*>(Source);
    if (!src) return;
    SetDefaultCaption(src->FDefaultCaption);
    SetDefaultValue(src->FDefaultValue);
}

// Two values are alike when they lead to the same item. Values that match no item both give -1 and
// so count as alike, even when they differ.
bool TcxCustomRadioGroupProperties::CompareDisplayValues(const Variant& EditValue1, const Variant& EditValue2)
{
    return GetRadioGroupItemIndex(EditValue1, GetItems()) == GetRadioGroupItemIndex(EditValue2, GetItems());
}

// The display value is the item's index, with -1 for no item, and not its caption. The caption
// comes from FormatDisplayText.
void TcxCustomRadioGroupProperties::EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool)
{
    DisplayValue = Variant(int32_t(GetRadioGroupItemIndex(EditValue, GetItems())));
}

void TcxCustomRadioGroupProperties::FormatDisplayText(const Variant& EditValue, String& Text)
{
    Text = RadioGroupDisplayText(EditValue, GetItems(), FDefaultCaption);
}

TcxCustomEditClass TcxCustomRadioGroupProperties::GetEditClass() const { return &NewEditOf<TcxRadioGroup>; }

TClass TcxCustomRadioGroupProperties::GetViewInfoClass() const { return ClassOf<TcxCustomRadioGroupViewInfo>(); }

TcxCustomEditViewData* TcxCustomRadioGroupProperties::CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode,
                                                                     bool)
{
    return new TcxCustomRadioGroupViewData(this, Style, InPlaceMode);
}

void TcxCustomRadioGroupProperties::SetDefaultCaption(const String& Value)
{
    if (FDefaultCaption == Value) return;
    FDefaultCaption = Value;
    Changed();
}

void TcxCustomRadioGroupProperties::SetDefaultValue(const Variant& Value)
{
    // The type counts as well as the value: replacing 1 by "1" is a change and is reported.
    if (VarType(FDefaultValue) == VarType(Value) && FDefaultValue == Value) return;
    FDefaultValue = Value;
    Changed();
}

// In place the spacing is tighter, while the caption's offset depends on the theme alone. The
// glyph's size comes from the same function that GetGlyphSize uses, so the measured layout fits
// the picture.
TcxButtonGroupMetrics TcxCustomRadioGroupViewData::GetButtonMetrics()
{
    const bool native = ButtonsUseNativeStyle(GetStyle()->GetLookAndFeel());
    TcxButtonGroupMetrics m = GetInPlace() ? TcxButtonGroupMetrics{-2, 0, 1} : TcxButtonGroupMetrics{-6, 0, 6};
    m.CaptionOffset = native ? 5 : 7;
    m.GlyphOffset = GetInPlace() ? 1 : 6;
    m.GlyphSize = RadioButtonGlyphSize(native);
    return m;
}

// The cast is unchecked, so ViewInfo must be of the class that GetViewInfoClass names or of one
// derived from it.
void TcxCustomRadioGroupViewData::Calculate(TcxCanvas* Canvas, const TRect& ABounds, const TPoint& MousePos,
                                            TcxContainerMouseButton Button, TShiftState Shift,
                                            TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent)
{
    // The glyph stands left of the caption.
    static_cast<TcxCustomRadioGroupViewInfo*>(ViewInfo)->GlyphSide = 1;
    TcxButtonGroupViewData::Calculate(Canvas, ABounds, MousePos, Button, Shift, ViewInfo, IsMouseEvent);
}

void TcxCustomRadioGroupViewData::EditValueToDrawValue(TcxCanvas*, const Variant& EditValue,
                                                       TcxCustomEditViewInfo* ViewInfo)
{
    auto* v = static_cast<TcxCustomRadioGroupViewInfo*>(ViewInfo);
    v->ItemIndex = GetRadioGroupItemIndex(EditValue, static_cast<TcxCustomRadioGroupProperties*>(GetProperties())->GetItems());
    // The index is set before this loop because each button's theme state depends on whether it is
    // the chosen one.
    for (int i = 0; i < v->GetButtonCount(); ++i) CalculateButtonNativeState(v, i);
}

void TcxCustomRadioGroupViewData::CalculateButtonNativeState(TcxButtonGroupViewInfo* ViewInfo, int Index)
{
    TcxGroupBoxButtonViewInfo* b = ViewInfo->GroupButton(Index);
    b->ThemePart = 2;
    const int phase = b->State == ebsHot ? 2 : b->State == ebsPressed ? 3 : b->State == ebsDisabled ? 4 : 1;
    // The numbering is that of PaintButton: the chosen item under the mouse gets 4 + 2 = 6, an
    // unchosen disabled one gets 4.
    b->ThemeState = (Index == ViewInfo->ItemIndex ? 4 : 0) + phase;
}

// ---- the group as one picture -----------------------------------------------------------------

namespace {

TcxButtonState RadioButtonStateOf(TcxEditButtonPhase Phase)
{
    switch (Phase) {
    case ebsDisabled: return cxbsDisabled;
    case ebsHot: return cxbsHot;
    case ebsPressed: return cxbsPressed;
    // Whatever is not disabled, hot or pressed is drawn as normal.
    default: return cxbsNormal;
    }
}

// The look a button's painter kind draws in.
TcxLookAndFeelKind RadioButtonKindOf(TcxEditButtonStyle Kind)
{
    switch (Kind) {
    case btsFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    case btsOffice11: return lfOffice11;
    default: return lfStandard;
    }
}

}  // namespace

TSize TcxCustomRadioGroupViewInfo::GetGlyphSize(int Index) const
{
    return RadioButtonGlyphSize(GroupButton(Index)->Native);
}

bool TcxCustomRadioGroupViewInfo::IsButtonGlyphTransparent(int Index) const { return GroupButton(Index)->Transparent; }

void TcxCustomRadioGroupViewInfo::DrawButtonGlyph(TcxCanvas* Canvas, int Index)
{
    TcxGroupBoxButtonViewInfo* b = GroupButton(Index);
    // The rectangle is stored, not just used: DrawButtonCaption starts from its right edge, so the
    // glyph has to be drawn before the caption.
    b->GlyphRect = RadioButtonGlyphRect(b->Bounds, GetGlyphSize(Index), taRightJustify, b->Native, InPlace);
    if (b->Native) {
        // When the theme cannot be opened, drawing goes on below with the painter, in the same
        // rectangle.
        if (HTHEME theme = OpenThemeClass(thcButton)) {
            DrawThemeBackground(theme, Canvas->GetHandle(), b->ThemePart, b->ThemeState, b->GlyphRect, nullptr);
            return;
        }
    }
    cxLookAndFeelPainter(RadioButtonKindOf(b->ButtonStyle))
        ->DrawRadioButton(Canvas, b->GlyphRect.left, b->GlyphRect.top, RadioButtonStateOf(b->State),
                          Index == ItemIndex, false, IsButtonGlyphTransparent(Index) ? clDefault : b->BackgroundColor,
                          false);
}

void TcxCustomRadioGroupViewInfo::DrawButtonCaption(TcxCanvas* Canvas, int Index)
{
    TcxGroupBoxButtonViewInfo* b = GroupButton(Index);
    const TRect m = RadioButtonTextMargins(InPlace, b->Native, WordWrap, taRightJustify);
    // For a glyph that ends at 14 in bounds from 0 to 100, a stand-alone single line without a
    // theme has margins 2 and 6, so the caption runs from 16 to 94.
    TRect r{b->GlyphRect.right + m.left, b->Bounds.top + m.top, b->Bounds.right - m.right, b->Bounds.bottom - m.bottom};
    if (PaintCopy) r = RectOffset(r, 0, -1);
    // Stored before the exit below, so TextRect is up to date even when there is no caption to
    // draw.
    b->TextRect = r;
    if (b->VisibleCaption.empty() || RectIsEmpty(r)) return;
    TCanvas* canvas = Canvas->GetCanvas();
    if (Font) canvas->SetFont(Font);
    canvas->GetFont()->SetColor(b->State == ebsDisabled ? clBtnShadow : b->TextColor);
    HDC dc = Canvas->GetHandle();
    SetBkMode(dc, TRANSPARENT);
    RECT tr = r;
    ::DrawText(dc, b->VisibleCaption, &tr,
               WordWrap ? DT_WORDBREAK | DT_NOCLIP | DT_LEFT : DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

// ---- the radio group -----------------------------------------------------------------------------

TcxCustomRadioGroup::TcxCustomRadioGroup(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomButtonGroup(AOwner, Classes)
{
    // Its buttons are its only children.
    ControlStyle -= csAcceptsControls;
    ControlStyle += csDoubleClicks;
}

TcxRadioGroup::TcxRadioGroup(TComponent* AOwner)
    : TcxCustomRadioGroup(AOwner,
                          GroupBoxClasses(ClassOf<TcxRadioGroupProperties>(), ClassOf<TcxCustomRadioGroupViewInfo>()))
{
    PublishRadioGroup();
}

TcxCustomRadioGroup::~TcxCustomRadioGroup()
{
    // Marking the group as being destroyed comes first: the buttons' Click and ButtonEntered then
    // leave it alone while its buttons are removed, which happens while the group is still whole.
    Destroying();
    SynchronizeButtonCount(0);
}

TWinControl* TcxCustomRadioGroup::CreateButton() { return new TcxCustomRadioGroupButton(this); }

// The index is read from the buttons' check marks and not kept in a field, so it is -1 whenever
// none is checked.
int TcxCustomRadioGroup::GetItemIndex() const
{
    for (int i = 0; i < GetButtonCount(); ++i)
        if (GetRadioButton(i)->GetChecked()) return i;
    return -1;
}

void TcxCustomRadioGroup::SetItemIndex(int Value)
{
    // The items and the value may still be on their way in from the stream, so the index waits for
    // Loaded.
    if (GetComponentState().Contains(csLoading) || GetComponentState().Contains(csReading)) {
        FLoadedItemIndex = Value;
        return;
    }
    const int index = ClampRadioGroupItemIndex(Value, GetButtonCount());
    TcxCustomRadioGroupProperties* p = GetActiveProperties();
    // Passes the exact index to InternalSetEditValue. If items 0 and 2 share a value, a lookup by
    // value would turn a wish for 2 into 0. The mark for "not known" is -2 because -1 already
    // means no item, and the guard restores it even after an exception.
    FKnownIndex = index;
    auto forget = guard::on_exit([this] { FKnownIndex = -2; });
    InternalSetEditValue(PrepareRadioGroupEditValue(index, p->GetItems(), p->GetDefaultValue()), false);
}

// Every button gets its state anew, so at most one ends up checked. An Index of -1 clears them
// all.
void TcxCustomRadioGroup::CheckButton(int Index)
{
    for (int i = 0; i < GetButtonCount(); ++i)
        GetButton(i)->Perform(BM_SETCHECK, i == Index ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TcxCustomRadioGroup::InternalSetEditValue(const Variant& Value, bool ValidateEditValue)
{
    const int index = FKnownIndex != -2 ? FKnownIndex : GetRadioGroupItemIndex(Value, GetActiveProperties()->GetItems());
    // Cleared before the inherited call, so a value set from within that call looks up its own
    // index and does not pick up this one.
    FKnownIndex = -2;
    TcxCustomButtonGroup::InternalSetEditValue(Value, ValidateEditValue);
    // Refused (the user may not edit): the buttons stay as they are.
    if (VarType(StoredValue()) != VarType(Value) || !VariantsEqual(StoredValue(), Value)) return;
    // The buttons already agree when the user's click checked one, and then no change is fired
    // from here. When the program sets a value that is already shown, only the modified mark is
    // cleared.
    if (GetItemIndex() != index) {
        CheckButton(index);
        // Without this, Loaded would put an older remembered index over the value that was just
        // set.
        if (GetComponentState().Contains(csLoading)) FLoadedItemIndex = index;
        FireChange();
    } else if (!FUserAction) {
        SetEditModified(false);
    }
    if (HandleAllocated()) RefreshStateAtCursor(false);
}

// Called when a button gains the focus: selects its item unless it is already checked, and posts
// the value at once if the settings ask for that.
void TcxCustomRadioGroup::ButtonEntered(TcxCustomRadioGroupButton* Button)
{
    if (GetComponentState().Contains(csDestroying)) return;
    RefreshStateAtCursor(false);
    if (Button->GetChecked()) return;
    // Change events stay locked until the method ends, so they cover the new value and a possible
    // post together.
    LockChangeEvents(true);
    auto unlock = guard::on_exit([this] { LockChangeEvents(false); });
    const bool focused = Button->Focused();
    // DoEditing is asked only for a button that really has the focus, and nothing is set while a
    // post is running.
    if (!IsPosting() && (!focused || DoEditing())) {
        const bool saved = FUserAction;
        // Marks the change as the user's, which keeps InternalSetEditValue from clearing the
        // modified mark. The old setting returns at the end of this block, before any posting.
        FUserAction = focused;
        auto restore = guard::on_exit([&] { FUserAction = saved; });
        SetItemIndex(Button->GetIndex());
    }
    if (focused && GetActiveProperties()->ImmediatePost && CanPostEditValue()) {
        // Validation comes before posting, so a value that makes it raise an exception is not
        // posted.
        ValidateEdit(true);
        PostEditValue();
    }
}

void TcxCustomRadioGroup::SynchronizeButtons()
{
    // Read before the inherited call, which may add or remove buttons and with them lose the check
    // mark.
    const int remembered = GetItemIndex();
    TcxCustomButtonGroup::SynchronizeButtons();
    if (GetComponentState().Contains(csReading)) return;
    TcxCustomRadioGroupProperties* p = GetActiveProperties();
    // The buttons show the value: the item checked before when it still
    // stands for it, else the first item that does.
    const Variant value = GetEditValue();
    // If items 0 and 2 share the value and 2 was checked, this lookup gives 0 and the test below
    // brings back 2.
    int index = GetRadioGroupItemIndex(value, p->GetItems());
    if (remembered >= 0 && remembered < p->GetItems()->GetCount() &&
        VariantsEqual(PrepareRadioGroupEditValue(remembered, p->GetItems(), p->GetDefaultValue()), value))
        index = remembered;
    CheckButton(index);
    // Items are fetched by button index, so this counts on the inherited call having left no more
    // buttons than items.
    for (int i = 0; i < GetButtonCount(); ++i) {
        GetRadioButton(i)->SetText(p->GetItems()->GetItem(i)->GetCaption());
        GetRadioButton(i)->SetWordWrap(p->GetWordWrap());
    }
}

HDC TcxCustomRadioGroup::GetButtonDC(int Index) { return GetRadioButton(Index)->GetCanvas()->GetHandle(); }

void TcxCustomRadioGroup::UpdateButtonsStyle()
{
    TcxCustomButtonGroup::UpdateButtonsStyle();
    TcxLookAndFeel* groupLook = GetStyle()->GetLookAndFeel();
    for (int i = 0; i < GetButtonCount(); ++i) {
        TcxCustomRadioGroupButton* button = GetRadioButton(i);
        // The link is renewed only when the group's look is a different object, which spares each
        // button a needless change.
        if (button->GetLookAndFeel()->GetMasterLookAndFeel() != groupLook)
            button->GetLookAndFeel()->SetMasterLookAndFeel(groupLook);
        // PaintButton does not grey a group button itself, so the disabled colour has to be put
        // into the font here, after the inherited call.
        if (!button->GetEnabled()) button->GetFont()->SetColor(clBtnShadow);
        button->SetTransparent(GetTransparent());
    }
}

void TcxCustomRadioGroup::ArrangeButtons()
{
    TcxCustomButtonGroup::ArrangeButtons();
    // Columns are filled from top to bottom: with three rows, button 4 stands in column 1, row 1.
    // The minimum of 1 prevents a division by zero.
    const int rows = std::max(1, GetActiveProperties()->GetRowCount());
    for (int i = 0; i < GetButtonCount(); ++i) {
        GetRadioButton(i)->Column = i / rows;
        GetRadioButton(i)->Row = i % rows;
    }
}

void TcxCustomRadioGroup::Loaded()
{
    TcxCustomButtonGroup::Loaded();
    // An editor bound to data takes its value from there, so only an unbound one starts with the
    // default.
    if (!IsDataBound()) SetEditValue(GetActiveProperties()->GetDefaultValue());
    LockChangeEvents(true);
    LockClick(true);
    auto unlock = guard::on_exit([this] {
        LockClick(false);
        LockChangeEvents(false);
    });
    // Comes last, so a remembered item wins over the default value set above. An index of -1 leads
    // to the default value once more. Both locks are still held, so loading raises neither change
    // nor click events.
    SetItemIndex(FLoadedItemIndex);
}

void TcxCustomRadioGroup::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_RADIOGROUPFOCUSBUTTON) {
        // Posted when the group took the focus; a button that has it since
        // (a click that came first) keeps it.
        if (GetFocusedButtonIndex() >= 0) return;
        // The message was posted earlier and the buttons may have changed since, so the index is
        // checked again before use.
        const int index = static_cast<int>(Message.WParam);
        if (index >= 0 && index < GetButtonCount() && GetButton(index)->CanFocus()) GetButton(index)->SetFocus();
        return;
    }
    TcxCustomButtonGroup::Dispatch(Message);
    // Follows the inherited handling, so that the group really has the focus when PassFocusOn
    // tests for it.
    if (Message.Msg == WM_SETFOCUS) PassFocusOn();
}

void TcxCustomRadioGroup::Activate(TcxCustomEditData*& EditData)
{
    TcxCustomButtonGroup::Activate(EditData);
    if (GetButtonCount() == 0) return;
    // Without a checked item the first button is taken. Focusing it runs ButtonEntered, which then
    // tries to select it.
    TWinControl* button = GetButton(std::max(0, GetItemIndex()));
    if (button->CanFocus()) button->SetFocus();
}

void TcxCustomRadioGroup::PassFocusOn()
{
    // Only the buttons take keys.
    if (GetButtonCount() == 0 || !HandleAllocated() || !Focused()) return;
    // Posted and not done at once, so the running focus change can finish before the next one
    // begins. Dispatch handles the message.
    PostMessage(GetHandle(), CM_RADIOGROUPFOCUSBUTTON, static_cast<WPARAM>(std::max(0, GetItemIndex())), 0);
}

void RegisterRadioGroup()
{
    // The properties class stands for the whole editor here: its GetEditClass and GetViewInfoClass
    // lead to the control and to the view info.
    GetRegisteredEditProperties()->Register(ClassOf<TcxRadioGroupProperties>(),
                                             "RadioGroup|Represents a group of radio buttons");
    RegisterClass(ClassOf<TcxEditRepositoryRadioGroupItem>());
}
