/*
 * Keeps a list of check items, the rows that show them and one edit value that holds all their
 * states in step. The outer control owns an inner list box, which owns the item collection; items
 * reach the control through that chain, and without it they merely store their fields. A user's
 * toggle runs through ToggleItemState to the item's SetState and on to StatesToEditValue, while a
 * value given from outside runs through EditValueToStates. FStatesAreSource remembers which side
 * spoke last, so that later changes to items or format recompute the other side. A lock on the
 * collection stops the two directions from feeding each other.
 */
#include "ui/editors/value/cxCheckListBox.h"

#include <algorithm>
#include <cmath>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Text.h"
#include "ui/data/cxVariantProperty.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/dxThemeManager.h"

namespace {

// The list-box messages a caller may send to the control itself.
constexpr UINT FirstListBoxMessage = 0x180, LastListBoxMessage = 0x1B0;

TcxEditBorderStyle EditBorderStyleOf(TcxContainerBorderStyle Style)
{
    // A plain cast, so both enums must number the same border styles alike; a new style in one
    // needs the same value in the other.
    return static_cast<TcxEditBorderStyle>(Style);
}

}  // namespace

// ---- items --------------------------------------------------------------------------------

TcxCheckListBoxItem::TcxCheckListBoxItem(TCollection* Collection) : TCollectionItem(Collection) {}

// The setters tell the list of each change, while the item object and the tag are copied straight
// into their fields because nothing drawn or valued here depends on them. The state goes through
// SetState, so a grayed source arrives unchecked in a list whose value format is the integer.
void TcxCheckListBoxItem::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TcxCheckListBoxItem*>(Source);
    if (!Other) {
        TCollectionItem::Assign(Source);
        return;
    }
    SetText(Other->FText);
    SetEnabled(Other->FEnabled);
    SetImageIndex(Other->FImageIndex);
    FItemObject = Other->FItemObject;
    SetState(Other->FState);
    FTag = Other->FTag;
}

String TcxCheckListBoxItem::GetDisplayName()
{
    // An item without text falls back on the collection's own name for it, so that it does not
    // show as an empty line where items are listed by name.
    return FText.empty() ? TCollectionItem::GetDisplayName() : FText;
}

TcxCustomCheckListBox* TcxCheckListBoxItem::CheckListBox() const
{
    auto* Items = static_cast<TcxCheckListBoxItems*>(GetCollection());
    // Null for an item outside a collection, and also while the list box is being torn down,
    // because the items then lose their inner list box or it loses its container. Callers take
    // null to mean that nobody needs telling.
    return Items && Items->GetInnerListBox() ? Items->GetInnerListBox()->CheckListBox() : nullptr;
}

void TcxCheckListBoxItem::SetEnabled(bool Value)
{
    if (FEnabled == Value) return;
    FEnabled = Value;
    Changed(false);
}

void TcxCheckListBoxItem::SetImageIndex(int Value)
{
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    Changed(false);
}

// Does not go through Changed: that would end in KeepValueInStep, which, for a value given from
// outside, would read the old value again and undo the new state. Writing the value from the
// states here makes the states the source instead.
void TcxCheckListBoxItem::SetState(TcxCheckBoxState Value)
{
    TcxCustomCheckListBox* Owner = CheckListBox();
    // The integer form has no place for grayed, so it becomes unchecked before the comparison;
    // setting grayed on an unchecked item is then no change at all.
    if (Value == cbsGrayed && Owner && Owner->GetEditValueFormat() == cvfInteger) Value = cbsUnchecked;
    if (FState == Value) return;
    FState = Value;
    if (!Owner) return;
    Owner->GetInnerCheckListBox()->InvalidateItem(GetIndex());
    // While EditValueToStates or a format change sets many items, the lock is held. Without this
    // test the first item set would write a new value from a half-updated list over the one being
    // read.
    if (!Owner->GetItems()->IsStateUpdateLocked()) Owner->StatesToEditValue();
}

void TcxCheckListBoxItem::SetText(const String& Value)
{
    if (FText == Value) return;
    FText = Value;
    // The row's string, and the sorted position, are brought up to date before Changed has the
    // value recomputed, since the value may depend on captions and order.
    if (TcxCustomCheckListBox* Owner = CheckListBox()) Owner->ItemTextChanged(this);
    Changed(false);
}

TcxCheckListBoxItems::TcxCheckListBoxItems(TcxCustomInnerCheckListBox* AOwner)
    : TOwnedCollection(AOwner, ItemClassOf<TcxCheckListBoxItem>()), FInner(AOwner)
{
}

TcxCheckListBoxItems::~TcxCheckListBoxItems()
{
    // The list box is going: its items leave without telling it.
    FInner = nullptr;
    Clear();
}

// Compares without regard to case and answers the first match, so of two items named "One" and
// "ONE" the upper one is found for either spelling; -1 when there is none.
int TcxCheckListBoxItems::IndexOfCaption(const String& Text) const
{
    for (int I = 0; I < TCollection::GetCount(); ++I)
        if (AnsiSameText(GetItem(I)->GetText(), Text)) return I;
    return -1;
}

// The collection passes the one item that changed, or null when items were added, removed or
// moved. Nothing is told while the list box has no container, which is the case during its
// construction and destruction.
void TcxCheckListBoxItems::Update(TCollectionItem* Item)
{
    if (!FInner || !FInner->CheckListBox()) return;
    TcxCustomCheckListBox* Owner = FInner->CheckListBox();
    if (Item)
        Owner->ItemChanged(static_cast<TcxCheckListBoxItem*>(Item));
    else
        Owner->ItemsChanged();
}

// ---- the inner list box ---------------------------------------------------------------------

TcxCustomInnerCheckListBox::TcxCustomInnerCheckListBox(TComponent* AOwner)
    : TcxCustomInnerListBox(AOwner), FItems(std::make_unique<TcxCheckListBoxItems>(this))
{
    SetStyle(lbOwnerDrawFixed);
}

TcxCustomInnerCheckListBox::~TcxCustomInnerCheckListBox()
{
    // The items go first, while the list box they belong to is still whole, rather than in the
    // course of member destruction.
    FItems.reset();
}

TcxCustomCheckListBox* TcxCustomInnerCheckListBox::CheckListBox() const
{
    // The container is set by the outer control after this object is made and cleared before it is
    // deleted, so null is a normal answer at both ends of its life.
    return dynamic_cast<TcxCustomCheckListBox*>(Container);
}

TBitmap* TcxCustomInnerCheckListBox::GetGlyph()
{
    // The bitmap is made only when asked for. The drawing and measuring code tests FGlyph directly
    // instead of calling this, so that merely showing the list does not create one. Later edits of
    // the bitmap change the row height through OnChange.
    if (!FGlyph) {
        FGlyph = std::make_unique<TBitmap>();
        FGlyph->OnChange = [this](TObject*) { UpdateItemHeight(); };
    }
    return FGlyph.get();
}

void TcxCustomInnerCheckListBox::SetGlyph(TBitmap* Value)
{
    GetGlyph()->Assign(Value);
    UpdateItemHeight();
}

void TcxCustomInnerCheckListBox::SetGlyphCount(int Value)
{
    if (FGlyphCount == Value) return;
    FGlyphCount = Value;
    UpdateItemHeight();
}

TSize TcxCustomInnerCheckListBox::GetCheckSize()
{
    TcxCustomCheckListBox* Owner = CheckListBox();
    // A user's picture counts only when it exists, has cells and is not empty; the same test in
    // DrawCheckOfRow must agree with this one, or the check would be drawn with a border its
    // layout did not take off.
    const bool UserGlyph = FGlyph && FGlyphCount > 0 && IsGlyphAssigned(FGlyph.get());
    const bool Native = Owner && Owner->GetNativeCheck();
    TSize Size{};
    ::GetCheckSize(GetCxCanvas(), Native, FGlyph.get(), Size, FGlyphCount);
    const int Offset = UserGlyph || Native || !Owner
                           ? 0
                           : GetCheckBorderWidth(EditBorderStyleOf(Owner->GetCheckBorderStyle()), false, false);
    // Only the inside of a drawn check counts for the layout: a size of 13 with a border of 2
    // leaves 9. DrawCheckOfRow adds the border back when it paints. User pictures and themed
    // checks keep their full size.
    return TSize{Size.cx - 2 * Offset, Size.cy - 2 * Offset};
}

int TcxCustomInnerCheckListBox::ImageBlockWidth() const
{
    TcxCustomCheckListBox* Owner = CheckListBox();
    // Zero without images, so callers can add it to a position without asking whether there are
    // any.
    return Owner && Owner->GetImages() ? ImageMargin + Owner->GetImages()->GetWidth() + ImageMargin : 0;
}

// The room taken before the text. The image layout does not matter here, as swapping the image and
// the check leaves their sum the same; DrawItem, GetItemWidth and GetMaxItemWidth all rely on this
// one figure.
int TcxCustomInnerCheckListBox::GetCheckAreaWidth()
{
    TcxCustomCheckListBox* Owner = CheckListBox();
    if (!Owner) return 0;
    int Width = LeftIndent + ImageBlockWidth();
    if (Owner->GetShowChecks()) Width += CheckMargin + GetCheckSize().cx + CheckMargin;
    if (Owner->GetShowChecks() || Owner->GetImages()) Width += Gap;
    return Width;
}

TRect TcxCustomInnerCheckListBox::MirroredInRow(const TRect& RowRect, const TRect& R)
{
    // Read from the right, the row is laid out from its right edge.
    if (!UseRightToLeftReading()) return R;
    // Each edge keeps its distance from the opposite side of the row: in a row from 0 to 100, a
    // rectangle from 3 to 16 becomes 84 to 97. Left and right change places so that the result
    // still has left below right.
    return TRect{RowRect.left + RowRect.right - R.right, R.top, RowRect.left + RowRect.right - R.left, R.bottom};
}

// The one place that decides where a check is, used both for painting and for hit testing, so that
// a click lands on what is seen. Without checks the rectangle is empty and no point can hit it.
TRect TcxCustomInnerCheckListBox::GetCheckRect(const TRect& RowRect)
{
    TcxCustomCheckListBox* Owner = CheckListBox();
    if (!Owner || !Owner->GetShowChecks()) return TRect{};
    const TSize Size = GetCheckSize();
    int Left = RowRect.left + LeftIndent + CheckMargin;
    if (Owner->GetImageLayout() == ilBeforeChecks) Left += ImageBlockWidth();
    // Centred with the odd pixel below: a check 13 high in a row of 18 starts 2 pixels down.
    const int Top = RowRect.top + (RowRect.Height() - Size.cy) / 2;
    return MirroredInRow(RowRect, Bounds(Left, Top, Size.cx, Size.cy));
}

// Answers the row whose check is under the point, or -1 for a point beside the check or below the
// last row. The right and bottom edges do not belong to the check.
int TcxCustomInnerCheckListBox::GetCheckAt(int X, int Y)
{
    const int Index = ItemAtPos(Point(X, Y), true);
    if (Index < 0) return -1;
    const TRect Check = GetCheckRect(ItemRect(Index));
    return X >= Check.left && X < Check.right && Y >= Check.top && Y < Check.bottom ? Index : -1;
}

int TcxCustomInnerCheckListBox::GetStandardItemHeight()
{
    TcxCustomCheckListBox* Owner = CheckListBox();
    TFont* Font = Owner ? Owner->GetStyle()->GetFont() : GetFont();
    int Height = TMeasureCanvas(Font).TextHeight("Zg");
    // The row must hold the tallest of text, check and image, the latter two with two spare
    // pixels. A text of 14, a check of 13 and an image of 16 give a height of 18.
    if (Owner && Owner->GetShowChecks()) Height = std::max(Height, static_cast<int>(GetCheckSize().cy) + 2);
    if (Owner && Owner->GetImages()) Height = std::max(Height, Owner->GetImages()->GetHeight() + 2);
    return Height;
}

void TcxCustomInnerCheckListBox::UpdateItemHeight()
{
    // Called after every change of glyph, images, checks or look seen here, since each can alter
    // the row height.
    SetItemHeight(GetStandardItemHeight());
    InvalidateAll();
}

void TcxCustomInnerCheckListBox::InvalidateAll()
{
    Invalidate();
}

void TcxCustomInnerCheckListBox::InvalidateItem(int Index)
{
    // An index of -1 is accepted and ignored, which lets the hot and pressed setters pass their
    // old and new index without asking. Before the window exists there is nothing to repaint.
    if (Index < 0 || Index >= GetCount() || !HandleAllocated()) return;
    const TRect R = ItemRect(Index);
    InvalidateRect(GetHandle(), &R, FALSE);
}

void TcxCustomInnerCheckListBox::DoClickCheck(int Index, TcxCheckBoxState PrevState, TcxCheckBoxState NewState)
{
    if (OnClickCheck) OnClickCheck(Container, Index, PrevState, NewState);
}

// Gives the native list as many strings as there are items, then copies every caption. The counts
// are matched first because Put needs the row to exist; going through all rows also covers items
// that were moved.
void TcxCustomInnerCheckListBox::SyncStrings()
{
    TStrings* Strings = GetItems();
    Strings->BeginUpdate();
    auto Done = guard::on_exit([Strings] { Strings->EndUpdate(); });
    const int Count = FItems->GetCount();
    while (Strings->GetCount() < Count) Strings->Add("");
    while (Strings->GetCount() > Count) Strings->Delete(Strings->GetCount() - 1);
    for (int I = 0; I < Count; ++I) Strings->Put(I, FItems->GetItem(I)->GetText());
}

void TcxCustomInnerCheckListBox::SetHotCheck(int Index)
{
    // The row that loses the highlight and the row that gains it are both repainted, the first
    // before the index is overwritten; an unchanged index returns early, so that mouse moves
    // within one check cause no flicker.
    if (FHotCheckIndex == Index) return;
    InvalidateItem(FHotCheckIndex);
    FHotCheckIndex = Index;
    InvalidateItem(FHotCheckIndex);
}

void TcxCustomInnerCheckListBox::SetPressedCheck(int Index)
{
    if (FPressedCheckIndex == Index) return;
    InvalidateItem(FPressedCheckIndex);
    FPressedCheckIndex = Index;
    InvalidateItem(FPressedCheckIndex);
}

// Remembers which check was pressed and leaves the toggle to MouseUp, so that the user can still
// slide off to cancel. Where the release cannot be relied on to meet the same check, the toggle
// happens here at once.
void TcxCustomInnerCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomCheckListBox* Owner = CheckListBox();
    if (ChoiceRefused()) {
        // A read-only choice only takes the focus.
        if (CanFocus() && !Focused()) SetFocus();
        return;
    }
    if (Button == mbLeft && Owner) {
        // Asked before the list selects the row: selecting a row that is
        // only partly in sight scrolls it, and the release would then meet
        // another row.
        FMouseDownCheckIndex = GetCheckAt(X, Y);
        FMouseDownRowWhole = false;
        if (FMouseDownCheckIndex >= 0) {
            const TRect Row = ItemRect(FMouseDownCheckIndex);
            // The top of the first visible row serves as the inner margin, applied at the bottom
            // too. With a margin of 0, a client height of 97 and rows of 16, the row from 80 to 96
            // is whole, but the one from 96 to 112 is not.
            const int Border = ItemRect(GetTopIndex()).top;
            FMouseDownRowWhole = Row.top >= Border && Row.bottom <= GetClientHeight() - Border;
        }
    }
    TcxCustomInnerListBox::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Owner || FMouseDownCheckIndex < 0) return;
    // The index is tested again because the inherited call above may run handlers that remove or
    // disable items.
    if (FMouseDownCheckIndex >= FItems->GetCount() || !FItems->GetItem(FMouseDownCheckIndex)->GetEnabled()) return;
    // In these cases no check is marked as pressed, and MouseUp toggles only a pressed one, so the
    // same click cannot toggle twice.
    if (Owner->GetDragMode() == dmAutomatic || !FMouseDownRowWhole) {
        Owner->ToggleItemState(FMouseDownCheckIndex);
        return;
    }
    FCapturedCheckIndex = FMouseDownCheckIndex;
    SetPressedCheck(FCapturedCheckIndex);
}

void TcxCustomInnerCheckListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxCustomInnerListBox::MouseMove(Shift, X, Y);
    const int Under = GetCheckAt(X, Y);
    // While a press is held, the check looks pressed only with the mouse on it: sliding off
    // releases the look, sliding back restores it, and other checks do not light up.
    if (FCapturedCheckIndex >= 0)
        SetPressedCheck(Under == FCapturedCheckIndex ? Under : -1);
    else
        SetHotCheck(Under);
}

void TcxCustomInnerCheckListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomInnerListBox::MouseUp(Button, Shift, X, Y);
    TcxCustomCheckListBox* Owner = CheckListBox();
    if (Button != mbLeft || !Owner) return;
    const int Under = GetCheckAt(X, Y);
    // Taken before the reset below, which clears the index. A release toggles only when this check
    // is the one under the mouse.
    const int Pressed = FPressedCheckIndex;
    FCapturedCheckIndex = -1;
    FMouseDownCheckIndex = -1;
    SetPressedCheck(-1);
    if (Owner->GetDragMode() != dmAutomatic && Under >= 0 && Under == Pressed &&
        FItems->GetItem(Under)->GetEnabled())
        Owner->ToggleItemState(Under);
    const bool Held = Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) ||
                      Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
    // The point is looked up again because the toggle may have run handlers that scrolled or
    // changed the list. With a button or modifier key still down, no check is shown as hot.
    SetHotCheck(Held ? -1 : GetCheckAt(X, Y));
}

void TcxCustomInnerCheckListBox::MouseLeaveNotify(TControl* AControl)
{
    SetHotCheck(-1);
    TcxCustomInnerListBox::MouseLeaveNotify(AControl);
}

bool TcxCustomInnerCheckListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    const bool Handled = TcxCustomInnerListBox::DoMouseWheel(Shift, WheelDelta, MousePos);
    const TPoint P = ScreenToClient(MousePos);
    // Scrolling moves other rows under a mouse that has not moved itself, so the hot check is
    // looked up again after the inherited call.
    SetHotCheck(GetCheckAt(P.x, P.y));
    return Handled;
}

// Matters only without checks, where selecting a row is itself the choice and so needs the data
// binding's consent to edit. With checks, rows can be selected freely, and ToggleItemState asks
// for the consent. Note that asking may begin an edit.
bool TcxCustomInnerCheckListBox::ChoiceRefused()
{
    TcxCustomCheckListBox* Owner = CheckListBox();
    return Owner && !Owner->GetShowChecks() && !Owner->GetDataBinding()->BeginEdit();
}

void TcxCustomInnerCheckListBox::KeyPress(char32_t& Key)
{
    // Tab, Enter and Escape pass even when the choice is refused, as they do not choose a row.
    // Other characters are swallowed, because typing can select a row by its text.
    if (Key != U'\t' && Key != U'\r' && Key != 27 && ChoiceRefused()) {
        Key = 0;
        return;
    }
    // A list without a selected row passes -1, which ToggleItemState ignores.
    if (Key == U' ')
        if (TcxCustomCheckListBox* Owner = CheckListBox()) Owner->ToggleItemState(GetItemIndex());
    TcxCustomInnerListBox::KeyPress(Key);
}

void TcxCustomInnerCheckListBox::KeyDown(WORD& Key, TShiftState Shift)
{
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
        // These keys move the selection, so a refused choice sets them to 0 and the inherited
        // handler below never sees them. Other keys go through without asking for an edit.
        if (ChoiceRefused()) Key = 0;
        break;
    default:
        break;
    }
    if (Key != 0) TcxCustomInnerListBox::KeyDown(Key, Shift);
}

void TcxCustomInnerCheckListBox::WndProc(TMessage& Message)
{
    TcxCustomInnerListBox::WndProc(Message);
    // A list tells of a double click at the second press, whatever its
    // click events.
    if (Message.Msg == WM_LBUTTONDBLCLK && !ControlStyle.Contains(csClickEvents)) DblClick();
}

void TcxCustomInnerCheckListBox::DblClick()
{
    TcxCustomInnerListBox::DblClick();
    TcxCustomCheckListBox* Owner = CheckListBox();
    if (!Owner || !AllowDblClickToggle) return;
    POINT Cursor{};
    GetCursorPos(&Cursor);
    const TPoint P = ScreenToClient(Cursor);
    // A check already toggles by its own presses, so a double click on it is left alone; only one
    // on the rest of the row toggles here.
    if (GetCheckAt(P.x, P.y) >= 0) return;
    const int Index = GetItemIndex();
    if (Index >= 0 && Index < FItems->GetCount() && FItems->GetItem(Index)->GetEnabled())
        Owner->ToggleItemState(Index);
}

void TcxCustomInnerCheckListBox::CNDrawItem(TMessage& Message)
{
    // The rows draw their own selection and focus; nothing is added after.
    auto* Item = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
    TCanvas* Canvas = GetCanvas();
    const bool Had = Canvas->HandleAllocated();
    Canvas->SetHandle(Item->hDC);
    auto Release = guard::on_exit([&] {
        if (!Had) Canvas->SetHandle(nullptr);
    });
    // Windows asks for item -1 when an empty list needs its focus drawn; the range test below
    // drops that, as there is no item to paint.
    const int Index = static_cast<int>(Item->itemID);
    if (Index >= 0 && Index < FItems->GetCount())
        DrawItem(Index, Item->rcItem, TOwnerDrawState::FromInt(Item->itemState & 0xFFFF));
    Message.Result = 1;
}

void TcxCustomInnerCheckListBox::DrawCheckOfRow(int Index, const TRect& RowRect, TColor Background)
{
    TcxCustomCheckListBox* Owner = CheckListBox();
    const TcxCheckListBoxItem* Item = FItems->GetItem(Index);
    TcxEditCheckState ButtonState = ecsNormal;
    // Disabled wins over pressed and pressed over hot, so a check that cannot be toggled does not
    // light up under the mouse. DrawItem has already made sure that the owner exists.
    if (!Item->GetEnabled() || !Owner->GetEnabled())
        ButtonState = ecsDisabled;
    else if (Index == FPressedCheckIndex)
        ButtonState = ecsPressed;
    else if (Index == FHotCheckIndex)
        ButtonState = ecsHot;
    TcxEditBorderStyle Border = EditBorderStyleOf(Owner->GetCheckBorderStyle());
    // A flat check shows its depth while the mouse is on it.
    if (Border == ebsFlat && (ButtonState == ecsHot || ButtonState == ecsPressed)) Border = ebs3D;
    const bool UserGlyph = FGlyph && FGlyphCount > 0 && IsGlyphAssigned(FGlyph.get());
    TRect Check = GetCheckRect(RowRect);
    // The check is laid out without its inner offset; it is drawn with it.
    const int Offset = GetCheckBorderWidth(Border, Owner->GetNativeCheck(), UserGlyph);
    // Grows the layout rectangle by the border of the style drawn now, which for a hot flat check
    // is the 3D one. The centre stays put, so a check does not jump when its border changes.
    InflateRect(&Check, Offset, Offset);
    DrawCheck(GetCxCanvas(), Check, Item->GetState(), ButtonState, FGlyph.get(), FGlyphCount, Border,
              Owner->GetNativeCheck(), Owner->GetStyle()->GetBorderColor(), Background, true, false, false, false,
              nssGrayedChecked);
}

void TcxCustomInnerCheckListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    TcxCustomCheckListBox* Owner = CheckListBox();
    if (!Owner) return;
    TcxCheckListBoxItem* Item = FItems->GetItem(Index);
    TCanvas* Canvas = GetCanvas();
    const bool Designing = Owner->IsDesigning();
    // While the form is being designed, no row is painted as selected.
    const bool Selected = State.Contains(odSelected) && !Designing;
    Canvas->SetFont(Owner->GetStyle()->GetFont());
    TColor Background = Owner->GetStyle()->GetColor();
    TColor Text = Owner->GetStyle()->GetVisibleFont()->GetColor();
    if (Selected) {
        Background = clHighlight;
        Text = clHighlightText;
    } else if (!Item->GetEnabled() || !Owner->GetEnabled()) {
        Text = Owner->GetStyleDisabled()->GetVisibleFont()->GetColor();
    }
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(Background);
    // The whole row is filled first: InvalidateItem asks for no erasing, so traces of the old
    // selection or check would otherwise remain.
    Canvas->FillRect(Rect);
    if (Owner->GetShowChecks()) DrawCheckOfRow(Index, Rect, Background);
    if (TCustomImageList* Images = Owner->GetImages()) {
        int Left = Rect.left + LeftIndent + ImageMargin;
        if (Owner->GetImageLayout() == ilAfterChecks && Owner->GetShowChecks())
            Left += CheckMargin + GetCheckSize().cx + CheckMargin;
        const TRect Image = MirroredInRow(Rect, Bounds(Left, Rect.top + (Rect.Height() - Images->GetHeight()) / 2,
                                                       Images->GetWidth(), Images->GetHeight()));
        // An index outside the image list, such as the default -1, draws nothing but still leaves
        // the room empty, which keeps the texts of all rows in line.
        if (Item->GetImageIndex() >= 0 && Item->GetImageIndex() < Images->GetCount())
            Images->Draw(Canvas, Image.left, Image.top, Item->GetImageIndex(), Item->GetEnabled());
    }
    TRect TextRect = Rect;
    UINT Flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    // The text rectangle gives up the check area on the side where MirroredInRow puts the check
    // and the image.
    if (UseRightToLeftReading()) {
        TextRect.right -= GetCheckAreaWidth() + TextIndent;
        Flags |= DT_RIGHT | DT_RTLREADING;
    } else {
        TextRect.left += GetCheckAreaWidth() + TextIndent;
    }
    Canvas->GetFont()->SetColor(Text);
    // The text is written without a background of its own over the row already filled; the solid
    // brush is restored afterwards.
    Canvas->GetBrush()->SetStyle(bsClear);
    DRAWTEXTPARAMS Params;
    if (Owner->GetTabWidth() > 0) {
        Flags |= DT_EXPANDTABS | DT_TABSTOP;
        Params.iTabLength = Owner->GetTabWidth();
    }
    const String& Caption = Item->GetText();
    DrawTextEx(Canvas->GetHandle(), Caption.c_str(), static_cast<int>(Caption.size()), &TextRect, Flags, &Params);
    Canvas->GetBrush()->SetStyle(bsSolid);
    if (Selected && Owner->Focused()) ::DrawFocusRect(Canvas->GetHandle(), &Rect);
    // Comes last, so a handler can paint over the finished row.
    if (Owner->OnDrawItem) Owner->OnDrawItem(Owner, Index, Rect, State);
}

// ---- the control ------------------------------------------------------------------------------

namespace {

void PublishCheckListBoxItems()
{
    using I = TcxCheckListBoxItem;
    // The names stand in the order of the enum values: 0, 1 and 2.
    static const TEnumNames states = {"cbsUnchecked", "cbsChecked", "cbsGrayed"};
    PublishBool<I>("Enabled", &I::GetEnabled, &I::SetEnabled, true);
    PublishOrd<I>("ImageIndex", &I::GetImageIndex, &I::SetImageIndex, -1);
    PublishEnum<I>("State", &I::GetState, &I::SetState, cbsUnchecked, states);
    PublishOrd<I>("Tag", &I::GetTag, &I::SetTag, 0);
    PublishStr<I>("Text", &I::GetText, &I::SetText);
}

// The list's settings in the order a reader must take them: the value
// format before the items, whose grayed states it may turn unchecked, the
// edit value after them, as it reads against their captions and order, and
// the sorting last. A value the states give is left to them: stored, it
// would come back as a value given from outside, and a later change of the
// format would read the old value in the new form instead of the states.
void PublishCheckListBoxProperties()
{
    PublishCheckListBoxItems();
    using L = TcxCheckListBox;
    PublishBool<L>("AllowDblClickToggle", &L::GetAllowDblClickToggle, &L::SetAllowDblClickToggle, true);
    PublishBool<L>("AllowGrayed", &L::GetAllowGrayed, &L::SetAllowGrayed, false);
    PublishBool<L>("AutoComplete", &L::GetAutoComplete, &L::SetAutoComplete, true);
    PublishOrd<L>("AutoCompleteDelay", &L::GetAutoCompleteDelay, &L::SetAutoCompleteDelay, 500);
    PublishOrd<L>("Columns", &L::GetColumns, &L::SetColumns, 0);
    static const TEnumNames formats = {"cvfCaptions", "cvfIndices", "cvfInteger", "cvfStatesString"};
    PublishEnum<L>("EditValueFormat", &L::GetEditValueFormat, &L::SetEditValueFormat, cvfInteger, formats);
    // Made on first use: a list without a check picture of its own stores
    // none.
    PublishObject<L>("Glyph", &L::GetGlyph).Stored = [](TObject& O) { return static_cast<L&>(O).HasGlyph(); };
    PublishOrd<L>("GlyphCount", &L::GetGlyphCount, &L::SetGlyphCount, 6);
    static const TEnumNames layouts = {"ilBeforeChecks", "ilAfterChecks"};
    PublishEnum<L>("ImageLayout", &L::GetImageLayout, &L::SetImageLayout, ilBeforeChecks, layouts);
    PublishReference<L, TCustomImageList>("Images", &L::GetImages, &L::SetImages);
    PublishBool<L>("IntegralHeight", &L::GetIntegralHeight, &L::SetIntegralHeight, false);
    PublishObject<L>("Items", &L::GetItems);
    PublishVariant<L>("EditValue", &L::GetEditValue, &L::SetEditValue, Variant(0LL)).Stored = [](TObject& O) {
        return !static_cast<L&>(O).EditValueFromStates();
    };
    PublishBool<L>("ReadOnly", &L::GetReadOnly, &L::SetReadOnly, false);
    PublishOrd<L>("ScrollWidth", &L::GetScrollWidth, &L::SetScrollWidth, 0);
    PublishBool<L>("ShowChecks", &L::GetShowChecks, &L::SetShowChecks, true);
    PublishBool<L>("Sorted", &L::GetSorted, &L::SetSorted, false);
    PublishOrd<L>("TabWidth", &L::GetTabWidth, &L::SetTabWidth, 0);
}

}  // namespace

TcxCustomCheckListBox::TcxCustomCheckListBox(TComponent* AOwner)
    : TcxContainer(AOwner), FDataBinding(std::make_unique<TcxCustomDataBinding>(this, this))
{
    // A static initialiser, so the properties are published once, when the first list is made,
    // however many follow.
    static const bool published = (PublishCheckListBoxProperties(), true);
    (void)published;
    FImageChangeLink = std::make_unique<TChangeLink>();
    FImageChangeLink->OnChange = [this](TObject*) {
        FInner->UpdateItemHeight();
    };
    FInner = new TcxCustomInnerCheckListBox(this);
    // Must come before anything that measures rows: the inner list finds its owner, and with it
    // the font, images and check style, only through the container.
    FInner->Container = this;
    FInner->SetParent(this);
    SetInnerControl(FInner);
    SetBounds(GetLeft(), GetTop(), 121, 97);
    LookAndFeelChanged();
}

TcxCustomCheckListBox::~TcxCustomCheckListBox()
{
    // The image list may live on, so it must not keep a link to this control. The container is
    // then cleared before the inner list is deleted, so that the leaving items find no owner to
    // notify.
    if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
    FInner->Container = nullptr;
    SetInnerControl(nullptr);
    delete FInner;
    FInner = nullptr;
}

void TcxCustomCheckListBox::WndProc(TMessage& Message)
{
    // Messages sent to the outer window in this range are answered by the inner list box, which
    // holds the rows; the outer window's own handling is skipped for them.
    if (Message.Msg >= FirstListBoxMessage && Message.Msg <= LastListBoxMessage && FInner) {
        Message.Result = FInner->Perform(Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    TcxContainer::WndProc(Message);
}

void TcxCustomCheckListBox::Loaded()
{
    TcxContainer::Loaded();
    FDataBinding->RefreshDisplay();
    LookAndFeelChanged();
}

void TcxCustomCheckListBox::Resize()
{
    TcxContainer::Resize();
    ApplyIntegralHeight();
}

void TcxCustomCheckListBox::KeyDown(WORD& Key, TShiftState Shift)
{
    TcxContainer::KeyDown(Key, Shift);
    if (Key == VK_ESCAPE) FDataBinding->RefreshDisplay();
}

void TcxCustomCheckListBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TcxContainer::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) {
        // The list is being freed and lets go of its change links itself:
        // nothing may be asked of it any more.
        FImages = nullptr;
        FInner->UpdateItemHeight();
    }
}

void TcxCustomCheckListBox::ContainerStyleChanged(TObject* Sender)
{
    TcxContainer::ContainerStyleChanged(Sender);
    // A style change may be reported before the inner list box exists, and LookAndFeelChanged uses
    // it without asking.
    if (FInner) LookAndFeelChanged();
}

void TcxCustomCheckListBox::LookAndFeelChanged()
{
    TcxLookAndFeel* LookAndFeel = GetStyle()->GetLookAndFeel();
    switch (LookAndFeel->GetKind()) {
    case lfFlat: FCheckBorderStyle = cbsFlat; break;
    case lfStandard: FCheckBorderStyle = cbs3D; break;
    case lfUltraFlat: FCheckBorderStyle = cbsUltraFlat; break;
    case lfOffice11: FCheckBorderStyle = cbsOffice11; break;
    }
    // Themed checks need both the setting and a theme for buttons; otherwise the border style
    // chosen above is drawn. Both affect the check's size, hence the new item height below.
    FNativeCheck = LookAndFeel->GetNativeStyle() && IsThemeClassAvailable(thcButton);
    FInner->UpdateItemHeight();
}

void TcxCustomCheckListBox::SetShowChecks(bool Value)
{
    if (FShowChecks == Value) return;
    FShowChecks = Value;
    FInner->UpdateItemHeight();
}

void TcxCustomCheckListBox::SetImages(TCustomImageList* Value)
{
    if (FImages == Value) return;
    // The old image list is left completely before the new one is joined: the change link reports
    // edited images, and the free notification lets Notification drop the pointer when the list is
    // freed.
    if (FImages) {
        FImages->UnRegisterChanges(FImageChangeLink.get());
        FImages->RemoveFreeNotification(this);
    }
    FImages = Value;
    if (FImages) {
        FImages->RegisterChanges(FImageChangeLink.get());
        FImages->FreeNotification(this);
    }
    FInner->UpdateItemHeight();
}

void TcxCustomCheckListBox::SetImageLayout(TcxCheckListBoxImageLayout Value)
{
    if (FImageLayout == Value) return;
    FImageLayout = Value;
    FInner->InvalidateAll();
}

void TcxCustomCheckListBox::SetTabWidth(int Value)
{
    if (FTabWidth == Value) return;
    FTabWidth = Value;
    FInner->InvalidateAll();
}

void TcxCustomCheckListBox::SetIntegralHeight(bool Value)
{
    if (FIntegralHeight == Value) return;
    FIntegralHeight = Value;
    ApplyIntegralHeight();
}

// Lowers the control's height to the most whole rows that fit. With borders of 4 in all, rows of
// 16 and a height of 97, five rows need 84 and six need 100, so it becomes 84. Even when less is
// asked for, one row remains.
void TcxCustomCheckListBox::ApplyIntegralHeight()
{
    if (!FIntegralHeight || FApplyingIntegralHeight || !FInner || GetComponentState().Contains(csLoading)) return;
    const TAlign A = GetAlign();
    // With these alignments the height is set by the parent, and changing it here would work
    // against the layout.
    if (A == alLeft || A == alRight || A == alClient) return;
    // Setting the height can call Resize and so this method again; the flag ends that round at
    // once.
    FApplyingIntegralHeight = true;
    auto Done = guard::on_exit([this] { FApplyingIntegralHeight = false; });
    TRect Borders{};
    GetBorderExtent(Borders);
    const int Row = FInner->GetItemHeight();
    const int Requested = GetHeight();
    const int Base = Borders.top + Borders.bottom;
    const int HBar = GetSystemMetrics(SM_CYHSCROLL), VBar = GetSystemMetrics(SM_CXVSCROLL);
    int Best = Base + Row;
    for (int Rows = 1;; ++Rows) {
        int Width = GetWidth() - Borders.left - Borders.right;
        // With fewer rows than items a vertical scroll bar appears and narrows the room for the
        // text, which in turn can call for a horizontal one.
        if (Rows < GetItems()->GetCount()) Width -= VBar;
        const int ScrollWidth = GetScrollWidth();
        int Height = Base + Rows * Row;
        // A horizontal scroll bar takes height from the rows, so it is counted in. With a scroll
        // width of 0 it is expected only if no width is left at all.
        if (Width < ScrollWidth + 4 && (ScrollWidth != 0 || Width < 0)) Height += HBar;
        if (Height > Requested) break;
        Best = Height;
    }
    if (Best != Requested) SetHeight(Best);
}

// ---- states and value -----------------------------------------------------------------------

void TcxCustomCheckListBox::ToggleItemState(int Index)
{
    TcxCheckListBoxItems* Items = GetItems();
    if (Index < 0 || Index >= Items->GetCount()) return;
    TcxCheckListBoxItem* Item = Items->GetItem(Index);
    if (!Item->GetEnabled()) return;
    // When focused, the data binding must agree to an edit first; if it refuses, neither the state
    // nor the click event follows.
    if (Focused() && !FDataBinding->BeginEdit()) return;
    const TcxCheckBoxState Old = Item->GetState();
    TcxCheckBoxState New = cbsChecked;
    switch (Old) {
    case cbsUnchecked:
        // Grayed comes between unchecked and checked, but only when allowed and when the value
        // format can hold it. Otherwise a click would choose grayed, SetState would turn it back
        // to unchecked, and the item could never be checked.
        New = GetAllowGrayed() && FEditValueFormat != cvfInteger ? cbsGrayed : cbsChecked;
        break;
    case cbsChecked: New = cbsUnchecked; break;
    case cbsGrayed: New = cbsChecked; break;
    }
    Item->SetState(New);
    // Told after the change, so a handler already finds the new state and edit value.
    FInner->DoClickCheck(Index, Old, New);
}

void TcxCustomCheckListBox::StatesToEditValue()
{
    TcxCheckListBoxItems* Items = GetItems();
    TcxCheckStates States(static_cast<size_t>(Items->GetCount()));
    for (int I = 0; I < Items->GetCount(); ++I) States[I] = Items->GetItem(I)->GetState();
    Variant Value;
    if (OnCheckStatesToEditValue)
        OnCheckStatesToEditValue(this, States, Value);
    else
        CheckStatesToEditValue(States, Items, FEditValueFormat, Value);
    // Worked out before the old value is overwritten. The types are compared as well, since a
    // number and a string can compare as equal and still be different values to a reader. Without
    // a handler the comparison is skipped.
    const bool Differs = OnEditValueChanged && !(VarType(Value) == VarType(FEditValue) && Value == FEditValue);
    FEditValue = Value;
    // Set before the event, so that a handler that changes items or the format finds the states
    // already in charge.
    FStatesAreSource = true;
    if (Differs) DoEditValueChanged();
}

void TcxCustomCheckListBox::EditValueToStates()
{
    TcxCheckListBoxItems* Items = GetItems();
    TcxCheckStates States(static_cast<size_t>(Items->GetCount()), cbsUnchecked);
    if (OnEditValueToCheckStates) {
        OnEditValueToCheckStates(this, FEditValue, States);
        // A handler may have shortened or lengthened the list; the loop below needs exactly one
        // state per item, and those left out count as unchecked.
        States.resize(static_cast<size_t>(Items->GetCount()), cbsUnchecked);
    } else {
        EditValueToCheckStates(FEditValue, Items, FEditValueFormat, States);
        // The integer holds the first 64 items only: the others keep what
        // they show rather than lose it to a value that cannot hold it.
        if (FEditValueFormat == cvfInteger)
            for (int I = 64; I < Items->GetCount(); ++I) States[I] = Items->GetItem(I)->GetState();
    }
    // Each SetState below would otherwise write a value from the states set so far, replacing the
    // one being read and marking the states as its source.
    Items->LockStateUpdate();
    auto Unlock = guard::on_exit([Items] { Items->UnlockStateUpdate(); });
    for (int I = 0; I < Items->GetCount(); ++I) Items->GetItem(I)->SetState(States[I]);
}

void TcxCustomCheckListBox::SetEditValue(const Variant& Value)
{
    FStatesAreSource = false;
    const bool Differs = OnEditValueChanged && !(VarType(Value) == VarType(FEditValue) && Value == FEditValue);
    FEditValue = Value;
    // The items take the new value before the event, so a handler sees value and checks agree. The
    // states are read again even when the value is equal to the old one.
    EditValueToStates();
    if (Differs) DoEditValueChanged();
}

void TcxCustomCheckListBox::DoEditValueChanged()
{
    if (OnEditValueChanged) OnEditValueChanged(this);
}

void TcxCustomCheckListBox::SetEditValueFormat(TcxCheckStatesValueFormat Value)
{
    if (FEditValueFormat == Value) return;
    // The side that spoke last is kept. States set by clicks are written anew in the new format; a
    // value given from outside stays as it is and is read in the new format, which can change the
    // checks.
    if (FStatesAreSource) {
        TcxCheckListBoxItems* Items = GetItems();
        if (Value == cvfInteger) {
            // Held so that the items can lose their grayed state without each one writing a value
            // in the old format; StatesToEditValue then writes the value once in the new one.
            Items->LockStateUpdate();
            auto Unlock = guard::on_exit([Items] { Items->UnlockStateUpdate(); });
            for (int I = 0; I < Items->GetCount(); ++I)
                if (Items->GetItem(I)->GetState() == cbsGrayed) Items->GetItem(I)->SetState(cbsUnchecked);
        }
        FEditValueFormat = Value;
        StatesToEditValue();
    } else {
        FEditValueFormat = Value;
        EditValueToStates();
    }
}

// A value assigned before its items exist is read again as they arrive, so it still checks them.
// Once a state has been set directly, the value follows the items instead. Neither way calls
// Changed, so this cannot start itself again.
void TcxCustomCheckListBox::KeepValueInStep()
{
    if (FStatesAreSource)
        StatesToEditValue();
    else
        EditValueToStates();
}

void TcxCustomCheckListBox::ItemChanged(TcxCheckListBoxItem* Item)
{
    FInner->InvalidateItem(Item->GetIndex());
    KeepValueInStep();
}

void TcxCustomCheckListBox::ItemsChanged()
{
    // The strings are matched before sorting and repainting so that the native list has a row for
    // each item; the value comes last, when captions and order are settled.
    FInner->SyncStrings();
    if (FSorted) SortItems();
    FInner->InvalidateAll();
    KeepValueInStep();
}

void TcxCustomCheckListBox::ItemTextChanged(TcxCheckListBoxItem* Item)
{
    const int Index = Item->GetIndex();
    // Inside a group update the native list may not have a row for this item yet; SyncStrings will
    // bring the caption later.
    if (Index >= 0 && Index < FInner->GetItems()->GetCount()) FInner->GetItems()->Put(Index, Item->GetText());
    if (FSorted) SortItems();
}

void TcxCustomCheckListBox::SetSorted(bool Value)
{
    if (FSorted == Value) return;
    FSorted = Value;
    // Turning sorting off leaves the items where they are, as their earlier order is not kept.
    if (FSorted) SortItems();
}

void TcxCustomCheckListBox::SortItems()
{
    TcxCheckListBoxItems* Items = GetItems();
    std::vector<TcxCheckListBoxItem*> Order;
    for (int I = 0; I < Items->GetCount(); ++I) Order.push_back(Items->GetItem(I));
    // Compares without regard to case; items with equal captions keep their present order, so
    // repeated sorting does not shuffle them.
    std::stable_sort(Order.begin(), Order.end(), [](TcxCheckListBoxItem* A, TcxCheckListBoxItem* B) {
        return AnsiCompareText(A->GetText(), B->GetText()) < 0;
    });
    bool InOrder = true;
    for (int I = 0; I < Items->GetCount(); ++I) InOrder = InOrder && Order[I] == Items->GetItem(I);
    // Nothing is touched when the order is already right, which spares the list a round of change
    // notices.
    if (InOrder) return;
    // Moving the items must not sort again.
    FSorted = false;
    // Declared before the update guard, so it runs after it: the notice sent by EndUpdate still
    // finds sorting off and does not sort again.
    auto Restore = guard::on_exit([this] { FSorted = true; });
    Items->BeginUpdate();
    auto Done = guard::on_exit([Items] { Items->EndUpdate(); });
    // Filled from the top, so later moves do not disturb the places already settled: c, b, a
    // becomes a, c, b and then a, b, c.
    for (int I = 0; I < static_cast<int>(Order.size()); ++I) Order[I]->SetIndex(I);
}

// Tells whether a value can be read as a number. Null, unassigned and empty strings are answered
// by AllowEmpty alone; a string of blanks is not empty in this sense and is refused.
bool TcxCustomCheckListBox::IsValueValid(const Variant& Value, bool AllowEmpty)
{
    if (VarIsNull(Value) || VarIsEmpty(Value) || (VarIsStr(Value) && VarToStr(Value).empty())) return AllowEmpty;
    if (VarIsNumeric(Value)) return true;
    if (!VarIsStr(Value)) return false;
    const String Text = Trim(VarToStr(Value));
    int64_t Whole = 0;
    if (TryStrToInt64(Text, Whole)) return true;
    if (Text.empty()) return false;
    const char Separator = FormatSettings().DecimalSeparator;
    int Separators = 0;
    for (size_t I = 0; I < Text.size(); ++I) {
        const char C = Text[I];
        if (C >= '0' && C <= '9') continue;
        // One decimal separator is let through, the second falls to the refusal below: with a
        // comma as separator, "1,5" passes and "1,5,2" does not. Exponents such as "1e5" are
        // refused too, as only digits, a separator and a leading minus are taken.
        if (C == Separator && ++Separators == 1) continue;
        if (C == '-' && I == 0) continue;
        return false;
    }
    double Number = 0;
    // The local separator is turned into a point for the conversion, which also catches what the
    // character test lets pass, such as a lone minus.
    if (!TryStrToFloat(StringReplace(Text, String(1, Separator), ".", TReplaceFlags{rfReplaceAll}), Number))
        return false;
    return std::fabs(Number) <= 1.7E308;
}

// The outer height that shows RowCount rows in full: five rows of 16 with borders of 2 above and
// below need 84. Room for a horizontal scroll bar is not included.
int TcxCustomCheckListBox::GetRowsHeight(int RowCount)
{
    TRect Borders{};
    GetBorderExtent(Borders);
    return RowCount * FInner->GetItemHeight() + Borders.top + Borders.bottom;
}

// Measured with the style's own font, the one DrawItem uses. Index must name an existing item, as
// it is not tested here.
int TcxCustomCheckListBox::GetItemWidth(int Index)
{
    TRect Borders{};
    GetBorderExtent(Borders);
    TMeasureCanvas Measure(GetStyle()->GetFont());
    return Borders.left + Borders.right + FInner->GetCheckAreaWidth() +
           Measure.TextWidth(GetItems()->GetItem(Index)->GetText()) + 3;
}

int TcxCustomCheckListBox::GetMaxItemWidth()
{
    TRect Borders{};
    GetBorderExtent(Borders);
    TMeasureCanvas Measure(GetStyle()->GetFont());
    int Widest = 0;
    for (int I = 0; I < GetItems()->GetCount(); ++I)
        Widest = std::max(Widest, static_cast<int>(Measure.TextWidth(GetItems()->GetItem(I)->GetText())));
    // Borders and check area are the same for each row, so they are added once to the widest text;
    // an empty list still answers that fixed part.
    return Borders.left + Borders.right + FInner->GetCheckAreaWidth() + 3 + Widest;
}
