// The older editor window: value flow, keys, border and automatic height.
#include "ui/extra/oldedit/dxInplaceEdit.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Messages.h"
#include "platform/controls/RichEdit.h"
#include "platform/ole/OleDragDrop.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Text.h"

namespace {

constexpr char kInvalidInput[] = "Invalid input value. Use escape key to abandon changes";
// The text starts this far inside the border, as the family draws it.
constexpr int kTextMargin = 2;

// Flat and 3D both count as 2: DrawBorder paints the flat border as two nested one-pixel frames,
// and a sunken edge is two pixels deep. Paint insets the content by this width.
int BorderWidthOf(TdxEditBorderStyle Style)
{
    switch (Style) {
    case xbsNone: return 0;
    case xbsSingle: return 1;
    default: return 2;
    }
}

}  // namespace

TdxInplaceEdit::TdxInplaceEdit(TComponent* AOwner) : TCustomRichEdit(AOwner)
{
    // The height is kept by the editor itself, only while it does not size
    // itself to its font.
    static const bool published = (UnpublishProp<TdxInplaceEdit>("Height"), true);
    (void)published;
    // The family draws its own border.
    BorderStyle = bsNone;
    // CreateViewData and UpdateRegionIfNeeded read the style without a null check, so it has to
    // exist from construction until the destructor.
    FStyle = std::make_unique<TdxEditStyle>(this);
}

TdxInplaceEdit::~TdxInplaceEdit()
{
    // Unlinking comes first, so that the controller holds no pointer to an editor that is being
    // taken apart.
    if (FStyleController) {
        FStyleController->RemoveLink(this);
        FStyleController->RemoveFreeNotification(this);
    }
    // The handlers set in InitDataDefinition capture this, so the data definition goes while the
    // editor's own members are still there.
    FDataDefinition.reset();
    FStyle.reset();
}

// The constructor does not call this. Changes of the source's state or layout refresh properties
// and value, a change of its data reloads the value alone, and OnUpdateData runs the other way,
// from editor to source.
void TdxInplaceEdit::InitDataDefinition()
{
    FDataDefinition = CreateDataDefinition();
    // Null means an editor without a data source. The rest of the class checks for that and then
    // works on its own text.
    if (!FDataDefinition) return;
    FDataDefinition->OnActiveChanged = [this] { DataChanged(); };
    FDataDefinition->OnLayoutChanged = [this] { DataChanged(); };
    FDataDefinition->OnDataChanged = [this] { LoadValue(); };
    FDataDefinition->OnFocusControl = [this](bool& Done) { FocusFromData(Done); };
    FDataDefinition->OnUpdateData = [this] { UpdateData(); };
}

// ---- style --------------------------------------------------------------------------------

void TdxInplaceEdit::SetStyleController(TdxEditStyleController* Value)
{
    if (FStyleController == Value) return;
    if (FStyleController) {
        FStyleController->RemoveLink(this);
        FStyleController->RemoveFreeNotification(this);
    }
    // The field is set before anyone is told, because the style looks its unassigned values up
    // through the editor's controller.
    FStyleController = Value;
    // With no controller left there is nobody to announce the new look, so the editor refreshes
    // itself.
    if (!Value) {
        StyleChanged();
        return;
    }
    Value->AddLink(this);
    Value->FreeNotification(this);
    // The editor hears of its new look as a link of the controller. Editors linked earlier are
    // told again as well.
    Value->Changed();
}

void TdxInplaceEdit::StyleControllerGone(TdxStyleController* Controller)
{
    // A controller the editor has since left is ignored. The field is cleared before StyleChanged,
    // which would otherwise read the style through the departing controller.
    if (Controller != FStyleController) return;
    FStyleController = nullptr;
    StyleChanged();
}

void TdxInplaceEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomEdit::Notification(AComponent, Operation);
    // This and StyleControllerGone may come in either order: whichever runs first clears the
    // field, and the other then finds no match.
    if (Operation == opRemove && AComponent != nullptr && AComponent == FStyleController) {
        FStyleController = nullptr;
        StyleChanged();
    }
}

void TdxInplaceEdit::StyleChanged()
{
    // The style can change the height, since a shadow adds 2 pixels, so the bounds are settled
    // before the repaint. The repaint is asked for even if the height stays.
    AdjustBounds();
    Invalidate();
}

void TdxInplaceEdit::SetAutoSize(bool Value)
{
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    StyleChanged();
}

// Measures the font on a one-pixel bitmap, so no window handle is needed. With a font 16 high and
// a system border of 1 this gives 16 + 2 * 2 = 20, or 23 for an in-place editor.
int TdxInplaceEdit::GetAutoHeight()
{
    TBitmap b;
    b.SetSize(1, 1);
    b.GetCanvas()->SetFont(GetFont());
    TEXTMETRIC tm;
    GetTextMetrics(b.GetCanvas()->GetHandle(), &tm);
    return static_cast<int>(tm.tmHeight) + 2 * (GetSystemMetrics(SM_CYBORDER) + 1) + (IsInplace() ? 3 : 0);
}

// Runs the ordinary layout in auto-size mode and keeps only its height, so the measured height and
// the painted layout come from the same rules.
int TdxInplaceEdit::AutoHeight()
{
    TdxEditViewInfo info;
    CalcViewInfo(CreateViewData(false), true, info);
    return info.Bounds.Height();
}

void TdxInplaceEdit::AdjustBounds()
{
    // SetHeight brings a WM_SIZE, and Dispatch answers that by calling this method again. The flag
    // ends the round trip there.
    if (FAdjusting || !GetAutoSize()) return;
    FAdjusting = true;
    const int h = AutoHeight();
    if (h != GetHeight()) SetHeight(h);
    FAdjusting = false;
}

// Gathers state, style and value into one snapshot for layout and drawing. ForPaint selects the
// data source's display text, otherwise the editor's own text is used.
TdxEditViewData TdxInplaceEdit::CreateViewData(bool ForPaint)
{
    TdxEditViewData v;
    v.Enabled = GetEnabled();
    // Focused is asked only once a handle exists, so a snapshot can be taken before the window is
    // created.
    v.Focused = HandleAllocated() && Focused();
    v.Hover = IsHighlighted();
    v.BorderColor = FStyle->GetBorderColor();
    v.BorderStyle = FStyle->GetBorderStyle();
    // Hot tracking raises the border one step while the editor is highlighted.
    if (v.Hover && FStyle->GetHotTrack()) {
        // Only the snapshot is changed, not the style. Thick and 3D borders are left as they are.
        switch (v.BorderStyle) {
        case xbsNone: v.BorderStyle = xbsFlat; break;
        case xbsSingle: v.BorderStyle = xbsThick; break;
        case xbsFlat: v.BorderStyle = xbs3D; break;
        default: break;
        }
    }
    v.ButtonStyle = FStyle->GetButtonStyle();
    // The default button style follows the border after hot tracking has raised it. With xbsNone
    // and hot tracking the buttons are btsSimple at rest and btsFlat while highlighted, so this
    // has to come after the switch above.
    if (v.ButtonStyle == TdxEditButtonViewStyle::btsDefault)
        v.ButtonStyle = v.BorderStyle == xbsNone     ? TdxEditButtonViewStyle::btsSimple
                        : v.BorderStyle == xbsSingle ? TdxEditButtonViewStyle::btsHotFlat
                        : v.BorderStyle == xbsFlat   ? TdxEditButtonViewStyle::btsFlat
                                                     : TdxEditButtonViewStyle::bts3D;
    const TdxEditButtonTransparence transparence = FStyle->GetButtonTransparence();
    v.ButtonTransparent = transparence == TdxEditButtonTransparence::ebtAlways ||
                          (transparence == TdxEditButtonTransparence::ebtInactive && !v.Hover);
    v.Edges = FStyle->GetEdges();
    v.Shadow = FStyle->GetShadow();
    v.Bounds = Rect(0, 0, GetWidth(), GetHeight());
    // An alignment set on the editor wins. The source's alignment counts only while the stored bit
    // is clear.
    v.Alignment = (FStoredValues & dxStoredAlignment) || !FDataDefinition ? FAlignment : FDataAlignment;
    v.Color = v.Enabled ? GetColor() : clBtnFace;
    v.TextColor = v.Enabled ? GetFont()->GetColor() : clBtnShadow;
    v.TextInput = HasTextInput();
    Variant value;
    GetDrawValue(value, ForPaint);
    v.Value = VarToStr(value);
    return v;
}

// Lays out border, text and shadow inside ViewData.Bounds. For 121 by 21 with a shadow, the border
// takes (0, 0, 119, 19) and the text (2, 2, 117, 17).
void TdxInplaceEdit::CalcViewInfo(const TdxEditViewData& ViewData, bool AutoSize, TdxEditViewInfo& Info)
{
    Info = TdxEditViewInfo();
    Info.ShadowSize = ViewData.Shadow ? 2 : 0;
    Info.Bounds = ViewData.Bounds;
    const int s = Info.ShadowSize;
    // The inset is a fixed 2 whatever the border style, so TextRect does not move when hot
    // tracking changes the border's width.
    Info.TextRect = Rect(Info.Bounds.left + 2, Info.Bounds.top + 2, Info.Bounds.right - 2 - s, Info.Bounds.bottom - 2 - s);
    Info.BorderWidth = BorderWidthOf(ViewData.BorderStyle);
    // Here the height follows from the font and the given bottom is dropped. With a font part of
    // 20 and a shadow, Bounds ends at 26 and TextRect at 22, the same 2 + 2 below the text as in
    // the fixed layout.
    if (AutoSize) {
        const int h = GetAutoHeight();
        Info.Bounds.bottom = Info.Bounds.top + h + 4 + s;
        Info.TextRect.bottom = Info.Bounds.top + h + 2;
    }
    Info.BorderRect = Rect(Info.Bounds.left, Info.Bounds.top, Info.Bounds.right - s, Info.Bounds.bottom - s);
    // The shadow rectangle is the full bounds. Its strips along the right and bottom fall in the
    // space that BorderRect leaves free.
    Info.ShadowRect = Info.Bounds;
}

// ---- drawing ------------------------------------------------------------------------------

void TdxInplaceEdit::DrawBorder(TCanvas* Canvas, const TdxEditViewInfo& Info, const TdxEditViewData& ViewData)
{
    RECT r = Info.BorderRect;
    HDC dc = Canvas->GetHandle();
    switch (ViewData.BorderStyle) {
    case xbsNone: break;
    case xbsSingle:
    case xbsThick:
        Canvas->GetBrush()->SetColor(ViewData.BorderColor);
        // Each pass draws a one-pixel frame and steps inward, so a single border takes one pass
        // and a thick one two.
        for (int i = 0; i < Info.BorderWidth; ++i) {
            Canvas->FrameRect(r);
            InflateRect(&r, -1, -1);
        }
        break;
    case xbsFlat:
        Canvas->GetBrush()->SetColor(clBtnShadow);
        Canvas->FrameRect(r);
        InflateRect(&r, -1, -1);
        Canvas->GetBrush()->SetColor(clBtnFace);
        Canvas->FrameRect(r);
        break;
    case xbs3D: DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT); break;
    }
    if (Info.ShadowSize > 0) {
        // The shadow has a brush of its own, which leaves the canvas brush as the border code set
        // it.
        TBrush shadow;
        shadow.SetColor(clBtnShadow);
        FillShadowStrips(dc, Info.ShadowRect, Info.ShadowSize, shadow.GetHandle());
    }
}

void TdxInplaceEdit::DrawContent(TCanvas* Canvas, const TRect& R, const TdxEditViewData& ViewData)
{
    Canvas->GetBrush()->SetColor(ViewData.Color);
    Canvas->FillRect(R);
    String text = ViewData.Value;
    // The mask replaces the text before it is drawn, so the real characters do not reach
    // DrawCellText. Empty text stays empty and shows no mask.
    if (GetPasswordChar() != 0 && !text.empty()) {
        String masked;
        for (size_t n = rtl_utf8::CountTo(text, text.size()); n > 0; --n) rtl_utf8::Append(masked, GetPasswordChar());
        text = masked;
    }
    TRect textRect = Rect(R.left + kTextMargin, R.top + kTextMargin, R.right - kTextMargin, R.bottom - kTextMargin);
    // ApplyFormatRect makes the same shift for the edit control, so both ways of showing the text
    // leave room for the selection bar.
    if (GetSelectionBar()) textRect.left += kSelectionBarWidth;
    const WORD align = ViewData.Alignment == taRightJustify ? dxAlignRight
                       : ViewData.Alignment == taCenter     ? dxAlignCenter
                                                            : 0;
    // DrawCellText requires a height variable, but without dxMeasure its answer is of no use here.
    int height = 0;
    TFont font;
    font.Assign(GetFont());
    DrawCellText(Canvas->GetHandle(), text, height, ViewData.TextColor, ViewData.Color, &font, Canvas->GetBrush(), align,
                 textRect, R);
}

void TdxInplaceEdit::Paint()
{
    const TdxEditViewData view = CreateViewData(true);
    TdxEditViewInfo info;
    CalcViewInfo(view, false, info);
    TCanvas* c = GetCanvas();
    // Only a focused text editor shows its live text. Otherwise the view is drawn by hand, which
    // lets the source's display text differ from the text being edited.
    if (HasTextInput() && view.Focused) {
        TCustomEdit::Paint();   // the edit control shows the text being edited
    } else {
        const int b = info.BorderWidth;
        DrawContent(c, Rect(info.BorderRect.left + b, info.BorderRect.top + b, info.BorderRect.right - b,
                            info.BorderRect.bottom - b),
                    view);
    }
    // Drawn last in both cases, so that the content cannot cover it.
    DrawBorder(c, info, view);
}

// ---- values --------------------------------------------------------------------------------

void TdxInplaceEdit::SetEditValue(const Variant& Value)
{
    // While FLoading is set, Change does not raise OnChange: a value put in by code is not
    // reported as the user's edit.
    FLoading = true;
    SetText(VarIsNull(Value) ? String() : VarToStr(Value));
    FLoading = false;
}

void TdxInplaceEdit::UpdateDataProperties()
{
    if (!FDataDefinition) return;
    // A stored bit marks a property set on the editor itself, and the source must not overwrite
    // it.
    if (!(FStoredValues & dxStoredAlignment)) {
        const TAlignment a = FDataDefinition->GetAlignment();
        if (a != FDataAlignment) {
            FDataAlignment = a;
            Invalidate();
        }
    }
    // SetReadOnly would set the stored bit and cut the editor off from later changes of the
    // source, so the value is passed on directly.
    if (!(FStoredValues & dxStoredReadOnly)) SetReadOnlyValue(GetDataReadOnly());
}

void TdxInplaceEdit::GetDrawValue(Variant& Value, bool FromData)
{
    if (FDataDefinition && FromData) {
        FDataDefinition->GetDisplayValue(Value);
        // Null is turned into an empty string, so a null field is drawn as an empty cell.
        if (VarIsNull(Value)) Value = Variant(String());
        return;
    }
    Value = Variant(GetText());
}

void TdxInplaceEdit::GetEditingValue(Variant& Value) { Value = Variant(GetText()); }

void TdxInplaceEdit::LoadValue()
{
    Variant v;
    if (FDataDefinition) FDataDefinition->GetEditValue(v);
    SetEditValue(v);
    ClearUndo();   // a loaded value is no step the user can undo
    // Comes after SetEditValue, so that setting the text cannot leave the editor looking changed
    // by the user.
    SetModifiedValue(false);
}

void TdxInplaceEdit::FocusFromData(bool& Done)
{
    // Done is left alone when the editor cannot take the focus, so the request does not count as
    // answered.
    if (!CanFocus()) return;
    SetFocus();
    Done = true;
}

void TdxInplaceEdit::DataChanged()
{
    // Properties come first, so the value is loaded under the source's current alignment,
    // read-only state and length limit.
    UpdateDataProperties();
    LoadValue();
}

void TdxInplaceEdit::UpdateData()
{
    // ValidateEdit throws on a refused value, and so nothing invalid is written to the source.
    ValidateEdit();
    Variant v;
    GetEditingValue(v);
    if (FDataDefinition) FDataDefinition->SetEditValue(v);
}

bool TdxInplaceEdit::IsValidChar(char32_t Key) { return !FDataDefinition || FDataDefinition->IsValidChar(Key); }

void TdxInplaceEdit::Change()
{
    TCustomEdit::Change();
    if (!FLoading && OnChange) OnChange(this);
}

// Asks the source's CanEditModify, while CanEditData asks only IsEditable. KeyDown requires both.
bool TdxInplaceEdit::CanModify()
{
    if (GetReadOnly()) return false;
    return !FDataDefinition || FDataDefinition->CanEditModify();
}

bool TdxInplaceEdit::CanEditData() { return !GetReadOnly() && (!FDataDefinition || FDataDefinition->IsEditable()); }

bool TdxInplaceEdit::GetDefaultReadOnly() { return FDataDefinition && FDataDefinition->IsReadOnly(); }

bool TdxInplaceEdit::GetDataReadOnly() { return FDataDefinition && !FDataDefinition->IsEditable(); }

bool TdxInplaceEdit::GetReadOnly() const
{
    // A value set on the editor wins even when it is false. Then a read-only source no longer
    // shows here, but CanModify still asks the source before an edit.
    if (FStoredValues & dxStoredReadOnly) return FReadOnlyValue;
    return FDataDefinition && (FDataDefinition->IsReadOnly() || !FDataDefinition->IsEditable());
}

void TdxInplaceEdit::SetReadOnly(bool Value)
{
    // The bit is set whatever the value, so that UpdateDataProperties leaves the setting alone
    // from now on.
    FStoredValues |= dxStoredReadOnly;
    SetReadOnlyValue(Value);
}

void TdxInplaceEdit::SetAlignment(TAlignment Value)
{
    // Marked before the comparison: setting the value FAlignment already holds still pins it
    // against the source's alignment.
    FStoredValues |= dxStoredAlignment;
    if (FAlignment == Value) return;
    FAlignment = Value;
    TCustomEdit::SetAlignment(Value);
    Invalidate();
}

// Covers Ctrl+V, Ctrl+X, Backspace, Delete and Shift+Insert. Typed characters are checked in
// KeyPress instead.
bool TdxInplaceEdit::IsModifyingKey(WORD Key, TShiftState Shift)
{
    const bool ctrl = Shift.Contains(ssCtrl);
    return (ctrl && (Key == 'V' || Key == 'X')) || Key == VK_BACK || Key == VK_DELETE ||
           (Shift.Contains(ssShift) && Key == VK_INSERT);
}

void TdxInplaceEdit::RestorePreviousText()
{
    // Goes back to the snapshot SetActive took. The modified flag returns to its value of that
    // moment, which may have been true, and OnChange stays silent.
    if (!GetModified() || !HasTextInput()) return;
    FLoading = true;
    SetText(FPrevText);
    FLoading = false;
    SetModifiedValue(FPrevModified);
}

void TdxInplaceEdit::SetActive(bool Value)
{
    // An in-place editor takes a new snapshot on each call and stops there. Others take one only
    // when the state really changes, so a repeated activation does not replace the text that Esc
    // restores.
    if (IsInplace() || FActive != Value) {
        FPrevModified = GetModified();
        FPrevText = GetText();
    }
    if (IsInplace() || FActive == Value) return;
    FActive = Value;
    if (RepaintsOnActivation()) Invalidate();
    if (!Value && FDataDefinition) {
        // The data is shown again, but a pending change is not forgotten.
        const bool modified = GetModified();
        // If Reset reports new data, LoadValue clears the modified flag, so it is put back both on
        // success and before an exception travels on.
        try {
            FDataDefinition->Reset();
        } catch (...) {
            SetModifiedValue(modified);
            throw;
        }
        SetModifiedValue(modified);
    }
}

void TdxInplaceEdit::ValidateEdit()
{
    // Unchanged text passes without asking OnValidate, and so does any text while the validation
    // lock is held.
    if (!GetModified() || FValidationLock > 0) return;
    bool accept = true;
    String error = kInvalidInput;
    // The handler may replace the message and clear accept. Without a handler every value is
    // accepted.
    if (OnValidate) OnValidate(this, error, accept);
    if (accept) return;
    MessageBeep(0);
    // The focus returns before the throw, so the user lands on the refused text. The exception
    // then keeps UpdateData from writing and DoExit from deactivating the editor.
    if (GetVisible() && CanFocus()) SetFocus();
    throw EdxEditInvalidInput(error);
}

// ---- keys and focus ------------------------------------------------------------------------

void TdxInplaceEdit::KeyDown(WORD& Key, TShiftState Shift)
{
    // CanEditData comes first, so CanModify does not ask the source about an editor that cannot be
    // edited anyway. A zeroed key does not reach the base class.
    if (IsModifyingKey(Key, Shift) && (!CanEditData() || !CanModify())) {
        Key = 0;
        return;
    }
    // With a source, Esc reloads from it. Without one it restores the text held since activation.
    // The key still goes on to the base class.
    if (Key == VK_ESCAPE) {
        if (FDataDefinition) {
            FDataDefinition->Reset();
            SelectAll();
        } else {
            RestorePreviousText();
        }
    }
    TCustomEdit::KeyDown(Key, Shift);
}

void TdxInplaceEdit::KeyPress(char32_t& Key)
{
    // Control characters up to 31 skip this test, so Backspace and Enter are not refused as
    // invalid input.
    if (Key > 31 && !IsValidChar(Key)) {
        MessageBeep(0);
        Key = 0;
        return;
    }
    // Tab and printable characters need permission to modify. Backspace is not tested here because
    // KeyDown has already dealt with it.
    if ((Key == '\t' || Key >= 32) && HasTextInput() && !CanModify()) {
        Key = 0;
        return;
    }
    if (Key == 27) {   // Esc was handled as a key; it types nothing
        Key = 0;
        return;
    }
    TCustomEdit::KeyPress(Key);
}

void TdxInplaceEdit::DoEnter()
{
    // Active is set before the base class's DoEnter, so the snapshot holds the text from before
    // anything done there.
    SetActive(true);
    TCustomEdit::DoEnter();
}

void TdxInplaceEdit::DoExit()
{
    // A failed update selects the text, takes the focus back and rethrows. SetActive(false) is
    // then not reached and the editor stays active.
    if (FDataDefinition) {
        try {
            FDataDefinition->UpdateRecord();
        } catch (...) {
            SelectAll();
            if (CanFocus()) SetFocus();
            throw;
        }
    } else {
        ValidateEdit();
    }
    SetActive(false);
    TCustomEdit::DoExit();
}

void TdxInplaceEdit::DefineProperties(TFiler* Filer)
{
    TCustomRichEdit::DefineProperties(Filer);
    // Both are tried before the read: a value they refuse refuses the stream
    // before anything is set.
    Filer->DefineTriedProperty(
        "Height",
        [this](TReader* Reader) {
            const int64_t height = Reader->ReadInteger();
            // Checked before the cast to int, which would otherwise turn a value that is too large
            // into a different height.
            if (height < INT32_MIN || height > INT32_MAX) throw EReadError("高度 " + IntToStr(height) + " 超出范围");
            if (Reader->Trying()) return;
            // The present height is captured before the new one is set, so a later refusal can put
            // it back.
            Reader->OnRefused([this, was = GetHeight()] { SetHeight(was); });
            SetHeight(static_cast<int>(height));
        },
        [this](TWriter* Writer) { Writer->WriteInteger(GetHeight()); }, !GetAutoSize());
    Filer->DefineTriedProperty(
        "StoredValues",
        [this](TReader* Reader) {
            const int64_t flags = Reader->ReadInteger();
            // The field is one byte. Without this check 256 would be cast to 0 and every stored
            // mark would be lost.
            if (flags < 0 || flags > 0xFF) throw EReadError("标志 " + IntToStr(flags) + " 不是一个字节");
            if (Reader->Trying()) return;
            Reader->OnRefused([this, was = FStoredValues] { FStoredValues = was; });
            FStoredValues = static_cast<uint8_t>(flags);
        },
        [this](TWriter* Writer) { Writer->WriteInteger(FStoredValues); }, FStoredValues != 0);
}

void TdxInplaceEdit::Loaded()
{
    TCustomEdit::Loaded();
    // Without a source the streamed text has to stay: LoadValue would replace it with the text of
    // an unset Variant.
    if (FDataDefinition) DataChanged();
}

bool TdxInplaceEdit::IsHighlighted() { return FHover || (HandleAllocated() && Focused() && GetEnabled()); }

void TdxInplaceEdit::UpdateRegionIfNeeded()
{
    // The destructor releases the style, so a late focus or mouse message must not read it.
    if (GetComponentState().Contains(csDestroying)) return;
    const TdxEditButtonTransparence transparence = FStyle->GetButtonTransparence();
    // Without hot tracking or button transparency the highlight changes nothing in the border or
    // buttons, and the repaint is spared.
    if (!FStyle->GetHotTrack() && transparence == TdxEditButtonTransparence::ebtNone) return;
    AdjustBounds();
    Invalidate();
}

void TdxInplaceEdit::CMMouseEnter(TMessage& Message)
{
    // Only the editor's own entering changes its look; a child's is passed on.
    if (Message.LParam == 0) {
        // The hover state is set first, because the new bounds and look are worked out from it.
        SetHover(true);
        UpdateRegionIfNeeded();
    }
    TCustomRichEdit::CMMouseEnter(Message);
}

void TdxInplaceEdit::CMMouseLeave(TMessage& Message)
{
    if (Message.LParam == 0) {
        SetHover(false);
        UpdateRegionIfNeeded();
    }
    TCustomRichEdit::CMMouseLeave(Message);
}

void TdxInplaceEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    // These commands can arrive as messages without a key press, as from the right-click menu, and
    // so bypass the check in KeyDown.
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
        if (!CanModify()) return;
        break;
    default: break;
    }
    TCustomRichEdit::Dispatch(Message);
    // These run after the base class has handled the message, so they see the new size, font,
    // colour or focus.
    switch (Message.Msg) {
    case WM_SIZE:
    case CM_FONTCHANGED: AdjustBounds(); break;
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED: StyleChanged(); break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: UpdateRegionIfNeeded(); break;
    default: break;
    }
}

// ---- TdxInplaceTextEdit -------------------------------------------------------------

namespace {

// The editing commands of the right-click menu, by the tag of their item.
struct TEditCommand {
    const char* Caption;
    intptr_t Tag;
};
constexpr intptr_t kEditSeparatorTag = 0x7FFFFFFF;
// The tags must match the cases in RunEditCommand and ShowEditMenu. Both separators share one tag
// that neither switch handles.
const TEditCommand kEditCommands[] = {
    {"&Undo", -1}, {"&Redo", -2},   {"-", kEditSeparatorTag}, {"Cu&t", -3},         {"&Copy", -4},
    {"&Paste", -5}, {"&Delete", -6}, {"-", kEditSeparatorTag}, {"Select &All", -7},
};

}  // namespace

TdxInplaceTextEdit::TdxInplaceTextEdit(TComponent* AOwner) : TdxInplaceEdit(AOwner) {}

TdxInplaceTextEdit::~TdxInplaceTextEdit() = default;

void TdxInplaceTextEdit::SetCharCase(TEditCharCase Value)
{
    if (CharCase == Value) return;
    CharCase = Value;
    // Text already present is converted at once. Going back to ecNormal leaves the text as it is,
    // since the earlier case is not kept.
    ApplyCharCase();
}

void TdxInplaceTextEdit::ApplyCharCase()
{
    if (CharCase == ecNormal || FConvertingCase) return;
    const String text = GetText();
    const String converted = CharCase == ecUpperCase ? AnsiUpperCase(text) : AnsiLowerCase(text);
    // Text already in the right case is not set again, so ordinary typing does not disturb the
    // caret.
    if (converted == text) return;
    FConvertingCase = true;
    // Setting the text would lose the caret, the selection and the modified flag. With
    // ecUpperCase, "Abc" becomes "ABC" while all three stay as they were.
    const int start = TCustomEdit::GetSelStart(), length = TCustomEdit::GetSelLength();
    const bool modified = GetModified();
    // A guard, so that the flag is cleared even when setting the text throws. Otherwise Change
    // would stay silent from then on.
    auto restore = guard::on_exit([&] {
        SetModified(modified);
        FConvertingCase = false;
    });
    SetText(converted);
    SetSelStart(start);
    SetSelLength(length);
}

void TdxInplaceTextEdit::Change()
{
    // The text turned to its case is no change of its own.
    if (FConvertingCase) return;
    // Converted before the base class reports the change, so OnChange sees the final text and
    // fires once for each edit.
    ApplyCharCase();
    TdxInplaceEdit::Change();
}

void TdxInplaceTextEdit::GetSelText(String& Text)
{
    if (!HandleAllocated()) {
        Text = TCustomEdit::GetSelText();
        return;
    }
    // Sized from the whole text's length in bytes: a selection of wide
    // characters takes more bytes than characters.
    const LRESULT bytes = SendMessage(GetHandle(), WM_GETTEXTLENGTH, 0, 0);
    // One byte more than the text, for the terminating null that the control writes.
    std::string buffer(static_cast<size_t>(std::max<LRESULT>(bytes, 0)) + 1, '\0');
    const LRESULT n = SendMessage(GetHandle(), EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
    // The answer is held between zero and the measured length, so an odd result cannot stretch the
    // string.
    buffer.resize(static_cast<size_t>(std::clamp<LRESULT>(n, 0, bytes)));
    Text = buffer;
}

// Copies whole code points up to Size elements and answers their count. No terminator is written,
// so the caller must rely on the count.
int TdxInplaceTextEdit::GetSelTextBuf(char32_t* Buffer, int Size)
{
    String text;
    GetSelText(text);
    int count = 0;
    for (size_t i = 0; i < text.size() && count < Size; ++count) Buffer[count] = rtl_utf8::Next(text, i);
    return count;
}

TPopupMenu* TdxInplaceTextEdit::GetEditMenu()
{
    if (FEditMenu) return FEditMenu.get();
    // Built on first use and then kept. It has no owner component, so the unique pointer alone
    // frees it, and each item is owned by the menu.
    FEditMenu = std::make_unique<TPopupMenu>(nullptr);
    for (const TEditCommand& c : kEditCommands) {
        auto* item = new TMenuItem(FEditMenu.get());
        item->SetCaption(c.Caption);
        item->Tag = c.Tag;
        const intptr_t tag = c.Tag;
        if (tag != kEditSeparatorTag) item->OnClick = [this, tag](TObject*) { RunEditCommand(tag); };
        FEditMenu->GetItems()->Add(item);
    }
    return FEditMenu.get();
}

void TdxInplaceTextEdit::RunEditCommand(intptr_t Tag)
{
    if (!HandleAllocated()) return;
    HWND h = GetHandle();
    switch (Tag) {
    case -1: SendMessage(h, EM_UNDO, 0, 0); break;
    // Cut, paste and delete go out as window messages, so Dispatch checks CanModify once more
    // before they act.
    case -2: SendMessage(h, EM_REDO, 0, 0); break;
    case -3: SendMessage(h, WM_CUT, 0, 0); break;
    case -4: SendMessage(h, WM_COPY, 0, 0); break;
    case -5: SendMessage(h, WM_PASTE, 0, 0); break;
    case -6: SendMessage(h, WM_CLEAR, 0, 0); break;
    case -7: SelectAll(); break;
    default: break;
    }
}

void TdxInplaceTextEdit::ShowEditMenu(int X, int Y)
{
    TPopupMenu* menu = GetEditMenu();
    HWND h = GetHandle();
    // The menu is reused, so its items are set anew at each showing. With a password character,
    // cut and copy are off, because they would put the hidden text on the clipboard.
    const bool selected = TCustomEdit::GetSelLength() > 0, editable = CanEditData(), secret = GetPasswordChar() != 0;
    for (int i = 0; i < menu->GetItems()->GetCount(); ++i) {
        TMenuItem* item = menu->GetItems()->GetItem(i);
        switch (item->Tag) {
        case -1: item->SetEnabled(SendMessage(h, EM_CANUNDO, 0, 0) != 0); break;
        case -2: item->SetEnabled(SendMessage(h, EM_CANREDO, 0, 0) != 0); break;
        case -3: item->SetEnabled(selected && editable && !secret); break;
        case -4: item->SetEnabled(selected && !secret); break;
        case -5: item->SetEnabled(editable && SendMessage(h, EM_CANPASTE, 0, 0) != 0); break;
        case -6: item->SetEnabled(selected && editable); break;
        case -7:
            item->SetEnabled(TCustomEdit::GetSelLength() < SendMessage(h, EM_GETTEXTLENGTHEX, 0, 0));
            break;
        default: break;
        }
    }
    menu->Popup(X, Y);
}

// The menu shows only where nothing else answers the right click: no
// handler took it and neither the editor nor a parent has a menu of its own.
void TdxInplaceTextEdit::EditMenuContextMenu(TMessage& Message)
{
    // The base class is named explicitly: this class's own Dispatch would lead straight back here.
    TdxInplaceEdit::Dispatch(Message);
    if (Message.Result != 0) return;
    for (TControl* c = this; c; c = c->GetParent())
        if (c->GetPopupMenu()) return;
    TPoint p = Point(Message.XPos(), Message.YPos());
    const TRect client = GetClientRect();
    // Windows sends -1, -1 when the menu is called from the keyboard. It then opens at the caret
    // if this window owns it, else at the client area's top left corner, and no further right than
    // the client area.
    if (p.x == -1 && p.y == -1) {
        POINT caret{0, 0};
        if (GetCaretWindow() != GetHandle() || !::GetCaretPos(&caret)) caret = POINT{0, 0};
        p = ClientToScreen(Point(std::min<int>(caret.x, client.right), caret.y));
    } else {
        // A click outside the client area, such as on a scroll bar, gets no edit menu. The right
        // and bottom edges already count as outside.
        const TPoint local = ScreenToClient(p);
        if (local.x < client.left || local.y < client.top || local.x >= client.right || local.y >= client.bottom)
            return;
    }
    Message.Result = 1;
    ShowEditMenu(p.x, p.y);
}

void TdxInplaceTextEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CONTEXTMENU: EditMenuContextMenu(Message); return;
    // Notifications end here and are not passed on. Selection changes made while the component is
    // still loading are not reported.
    case CN_NOTIFY:
        if (const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
            header && header->code == EN_SELCHANGE && !GetComponentState().Contains(csLoading))
            SelectionChange();
        return;
    default: break;
    }
    TdxInplaceEdit::Dispatch(Message);
    switch (Message.Msg) {
    case CM_FONTCHANGED: ApplyTextColor(); break;
    case CM_COLORCHANGED: ApplyBackground(); break;
    // The colour property may name a system colour whose real value has just changed. Sending the
    // colour message again applies it afresh.
    case CM_SYSCOLORCHANGE: Perform(CM_COLORCHANGED, 0, 0); break;
    case WM_SIZE: ApplyFormatRect(); break;
    default: break;
    }
}

void TdxInplaceTextEdit::CreateWnd()
{
    // The flag is saved here and restored as the last step, since the setup in between may change
    // it.
    const bool modified = GetModified();
    TdxInplaceEdit::CreateWnd();
    HWND h = GetHandle();
    SendMessage(h, EM_SETTEXTMODE, TM_PLAINTEXT, 0);
    SendMessage(h, EM_EXLIMITTEXT, 0, GetMaxLength());
    // The control sends EN_SELCHANGE only when it is asked for here. Without it SelectionChange
    // would not be called.
    SendMessage(h, EM_SETEVENTMASK, 0, static_cast<LPARAM>(ENM_CHANGE | ENM_SELCHANGE | ENM_DRAGDROPDONE));
    // Colours and the text rectangle live in the window, and their methods do nothing before it
    // exists, so they are applied again to each new window.
    Perform(CM_COLORCHANGED, 0, 0);
    ApplyTextColor();
    ApplyFormatRect();
    if (GetPasswordChar() != 0) SendMessage(h, EM_SETPASSWORDCHAR, GetPasswordChar(), 0);
    // The cast picks out the callback interface's own part of the object. A plain cast of this
    // could give the control the wrong address.
    if (UsesOleCallback())
        SendMessage(h, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(static_cast<IRichEditOleCallback*>(this)));
    SetModified(modified);
}

void TdxInplaceTextEdit::ApplyTextColor()
{
    if (!HandleAllocated()) return;
    CHARFORMAT format;
    format.dwMask = CFM_COLOR;
    const TColor colour = GetFont()->GetColor();
    // For the default window text colour the control is told to follow the system, so no fixed
    // colour goes stale when the scheme changes.
    if (colour == clWindowText || colour == clDefault) format.dwEffects = CFE_AUTOCOLOR;
    else format.crTextColor = ColorToRGB(colour);
    SendMessage(GetHandle(), EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

void TdxInplaceTextEdit::ApplyBackground()
{
    if (HandleAllocated()) SendMessage(GetHandle(), EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(GetColor())));
}

void TdxInplaceTextEdit::ApplyFormatRect()
{
    if (!HandleAllocated()) return;
    TdxEditViewInfo info;
    CalcViewInfo(CreateViewData(false), false, info);
    RECT r = info.TextRect;
    // One pixel inside TextRect: an editor of 121 by 21 without a shadow gets (3, 3, 118, 18), and
    // right alignment gives up one more pixel at the right.
    InflateRect(&r, -1, -1);
    if (GetSelectionBar()) r.left += kSelectionBarWidth;
    if (GetAlignment() == taRightJustify) r.right -= 1;
    SendMessage(GetHandle(), EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
}

void TdxInplaceTextEdit::SetSelectionBar(bool Value)
{
    TCustomRichEdit::SetSelectionBar(Value);
    ApplyFormatRect();
    Invalidate();
}

void TdxInplaceTextEdit::SelectionChange()
{
    if (OnSelectionChange) OnSelectionChange(this);
}

// ---- the window's OLE callback: no objects, no dragged text --------------------------------

HRESULT TdxInplaceTextEdit::GetNewStorage(IStorage** Storage)
{
    // Out pointers are cleared even though the call fails, so the caller is not left holding a
    // stray pointer.
    if (Storage) *Storage = nullptr;
    return E_NOTIMPL;
}

HRESULT TdxInplaceTextEdit::GetInPlaceContext(IOleInPlaceFrame** Frame, IOleInPlaceUIWindow** Doc,
                                              OLEINPLACEFRAMEINFO*)
{
    if (Frame) *Frame = nullptr;
    if (Doc) *Doc = nullptr;
    return E_NOTIMPL;
}

HRESULT TdxInplaceTextEdit::ShowContainerUI(BOOL) { return E_NOTIMPL; }
HRESULT TdxInplaceTextEdit::QueryInsertObject(CLSID*, IStorage*, LONG) { return E_NOTIMPL; }
HRESULT TdxInplaceTextEdit::DeleteObject(IOleObject*) { return E_NOTIMPL; }
HRESULT TdxInplaceTextEdit::QueryAcceptData(IDataObject*, UINT*, DWORD, BOOL, const void*) { return E_NOTIMPL; }
HRESULT TdxInplaceTextEdit::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT TdxInplaceTextEdit::GetClipboardData(CHARRANGE*, DWORD, IDataObject** Data)
{
    if (Data) *Data = nullptr;
    return E_NOTIMPL;
}

HRESULT TdxInplaceTextEdit::GetDragDropEffect(BOOL, DWORD, DWORD* Effect)
{
    // Unlike its neighbours this one succeeds, because the answer "no effect" counts only together
    // with S_OK.
    if (Effect) *Effect = DROPEFFECT_NONE;
    return S_OK;
}

HRESULT TdxInplaceTextEdit::GetContextMenu(WORD, IOleObject*, CHARRANGE*, HMENU*) { return E_NOTIMPL; }

void TdxInplaceTextEdit::SetMaxLength(int Value)
{
    // Marks the limit as the editor's own, so the source's length no longer replaces it. A
    // negative value becomes 0.
    MarkStored(dxStoredMaxLength);
    TCustomEdit::SetMaxLength(std::max(0, Value));
}

void TdxInplaceTextEdit::UpdateDataProperties()
{
    TdxInplaceEdit::UpdateDataProperties();
    // Calls TCustomEdit directly, because this class's SetMaxLength would mark the source's limit
    // as the editor's own.
    if (GetDataDefinition() && !(GetStoredValues() & dxStoredMaxLength))
        TCustomEdit::SetMaxLength(GetDataDefinition()->GetMaxLength());
}

TCustomdxEdit::TCustomdxEdit(TComponent* AOwner) : TdxInplaceTextEdit(AOwner)
{
    SetBounds(GetLeft(), GetTop(), 121, 21);
    SetTabStop(true);
    // The height of 21 is only a start: with automatic sizing on, the font's height replaces it
    // here.
    AdjustBounds();
}
