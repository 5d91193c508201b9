// The combo box: settings, the popup list and its sizing, the lookup list
// over Items, and the editor.

#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxEditPublished.h"

#include <algorithm>

#include "platform/controls/ControlProperties.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Region.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"
#include "ui/data/cxVariants.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxEditStyle.h"

// ---- settings -----------------------------------------------------------------------------------------

TcxCustomComboBoxProperties::TcxCustomComboBoxProperties(TPersistent* AOwner)
    : TcxCustomDropDownEditProperties(AOwner)
{
}

// Registers the combo's settings by name on top of what the base constructor sets up. The work
// belongs to the class rather than the instance, so it hangs on a static local here and adds
// nothing to later objects.
TcxComboBoxProperties::TcxComboBoxProperties(TPersistent* AOwner) : TcxCustomComboBoxProperties(AOwner)
{
    // A static local is initialised once, so the first instance runs the lambda and later ones
    // skip it. The returned true just gives the static a value.
    static const bool published = [] {
        using C = TcxComboBoxProperties;
        PublishTextSettings<C>({"MaxLength", "MaskKind", "EditMask", "ButtonGlyph", "CaseInsensitive", "CharCase", "HideSelection",
                                "IgnoreMaskBlank", "ImeMode", "ImeName", "ImmediateDropDown", "ImmediateUpdateText",
                                "IncrementalSearch", "OEMConvert", "PopupAlignment",
                                "PostPopupValueOnTab"});
        PublishBool<C>("DropDownAutoWidth", &C::GetDropDownAutoWidth, &C::SetDropDownAutoWidth, true);
        static const TEnumNames listStyles = {"lsEditFixedList", "lsEditList", "lsFixedList"};
        PublishEnum<C>("DropDownListStyle", &C::GetDropDownListStyle, &C::SetDropDownListStyle, lsEditList,
                       listStyles);
        PublishOrd<C>("DropDownRows", &C::GetDropDownRows, &C::SetDropDownRows, 8);
        PublishBool<C>("DropDownSizeable", &C::GetDropDownSizeable, &C::SetDropDownSizeable, false);
        PublishOrd<C>("DropDownWidth", &C::GetDropDownWidth, &C::SetDropDownWidth, 0);
        PublishOrd<C>("ItemHeight", &C::GetItemHeight, &C::SetItemHeight, 0);
        // The items before their order: a sorted list sorts what it holds.
        PublishObject<C>("Items", &C::GetItems);
        PublishField<C>("Revertable", &C::Revertable, false);
        PublishBool<C>("Sorted", &C::GetSorted, &C::SetSorted, false);
        // Comes after the publishing calls above, so that nothing published there can bring these
        // names back.
        UnpublishSettings<C>({"ClearKey", "ClickKey", "Transparent", "UseMouseWheel"});
        return true;
    }();
    (void)published;
}

// Copies in two stages: the base class takes what it can from any source, then the combo's own
// settings follow if Source is a combo's properties too. With another source they keep their
// present values.
void TcxCustomComboBoxProperties::Assign(TPersistent* Source)
{
    BeginUpdate();
    // The guard ends the update on every way out, including the early return for a source of
    // another kind. Without it that return would leave the update count raised.
    auto done = guard::on_exit([this] { EndUpdate(); });
    TcxCustomDropDownEditProperties::Assign(Source);
    auto* src = dynamic_cast<TcxCustomComboBoxProperties*>(Source);
    if (!src) return;
    // The three setters skip equal values and report real changes through Changed. Revertable and
    // the two events below are plain fields, so copying them reports nothing.
    SetDropDownListStyle(src->FDropDownListStyle);
    SetDropDownRows(src->FDropDownRows);
    SetItemHeight(src->FItemHeight);
    Revertable = src->Revertable;
    OnDrawItem = src->OnDrawItem;
    OnMeasureItem = src->OnMeasureItem;
}

TcxCustomEditClass TcxCustomComboBoxProperties::GetEditClass() const { return &NewEditOf<TcxComboBox>; }

TcxCustomEditViewData* TcxCustomComboBoxProperties::CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode,
                                                                   bool Flag)
{
    auto* viewData = new TcxCustomComboBoxViewData(this, Style, InPlaceMode);
    viewData->DrawValueFlag = Flag;
    return viewData;
}

TClass TcxCustomComboBoxProperties::GetViewInfoClass() const { return ClassOf<TcxCustomComboBoxViewInfo>(); }

TcxCustomTextEditProperties::TLookupDataClass TcxCustomComboBoxProperties::GetLookupDataClass()
{
    return [](TcxCustomTextEdit* Owner) -> TcxCustomTextEditLookupData* { return new TcxComboBoxLookupData(Owner); };
}

TcxEditPopupWindowClass TcxCustomComboBoxProperties::GetPopupWindowClass() const
{
    return &NewEditPopupWindowOf<TcxComboBoxPopupWindow>;
}

// Turns the list style into the rule for typing. The two fixed styles give list modes, in which
// InnerEditChanged lets the list follow the text even with the popup closed; lsEditList falls to
// the default and leaves the text free.
TcxTextEditingMode TcxCustomComboBoxProperties::GetTextEditingMode()
{
    switch (FDropDownListStyle) {
    case lsEditFixedList: return temListEdit;
    case lsFixedList: return temListOnly;
    default: return temFree;
    }
}

void TcxCustomComboBoxProperties::SetDropDownListStyle(TcxEditDropDownListStyle Value)
{
    if (FDropDownListStyle == Value) return;
    FDropDownListStyle = Value;
    Changed();
}

// Zero and negative counts are ignored without an error, so the old value stays and the popup has
// at least one row to ask for.
void TcxCustomComboBoxProperties::SetDropDownRows(int Value)
{
    if (Value <= 0 || FDropDownRows == Value) return;
    FDropDownRows = Value;
    Changed();
}

// Zero, or any value below it, means no height of its own: the list's GetItemHeight takes this
// value when it is above zero and otherwise falls back to its base class.
void TcxCustomComboBoxProperties::SetItemHeight(int Value)
{
    if (FItemHeight == Value) return;
    FItemHeight = Value;
    Changed();
}

// ---- the popup's list -----------------------------------------------------------------------------------

TcxCustomComboBoxListBox::TcxCustomComboBoxListBox(TComponent* AOwner) : TcxCustomEditListBox(AOwner)
{
    SetBorderStyle(bsNone);
    SetStyle(lbVirtualOwnerDraw);
}

// Gives nullptr when the list has no editor or its editor is not a combo box, so callers test the
// result before using it.
TcxCustomComboBox* TcxCustomComboBoxListBox::ComboBox() const { return dynamic_cast<TcxCustomComboBox*>(Edit); }

// The lookup data is the source of the texts; the list's own strings serve when there is no editor
// or no lookup data. Measuring widths goes through here too, so widths belong to the text shown.
void TcxCustomComboBoxListBox::GetItemText(int Index, String& Text)
{
    if (Edit && Edit->GetLookupData()) Edit->GetLookupData()->GetItemText(Index, Text);
    else TcxCustomEditListBox::GetItemText(Index, Text);
}

// Moving the item in a visible list can bring another row under a resting pointer. The flag makes
// MouseMove drop the next move, which would otherwise take the selection back to the row under the
// pointer.
void TcxCustomComboBoxListBox::SetItemIndex(int Value)
{
    if (TcxCustomComboBox* combo = ComboBox(); combo && IsVisible()) combo->IgnoreNextListMouseMove = true;
    TcxCustomEditListBox::SetItemIndex(Value);
}

String TcxCustomComboBoxListBox::DoGetData(int Index)
{
    String text;
    GetItemText(Index, text);
    return text;
}

// Index -1 asks for the common row height and raises no event. For a real item the measuring event
// starts from that height and may change it: with ItemHeight 20 and a handler setting 32 for item
// 3, index 3 gives 32 and index -1 gives 20.
int TcxCustomComboBoxListBox::GetItemHeight(int Index)
{
    TcxCustomComboBox* combo = ComboBox();
    const int own = combo ? combo->GetActiveProperties()->GetItemHeight() : 0;
    int height = own > 0 ? own : TcxCustomEditListBox::GetItemHeight(-1);
    if (Index >= 0 && combo && combo->IsOwnerMeasured()) combo->MeasureItem(Index, GetCanvas(), height);
    return height;
}

// Height of the first Count items. Rows all alike are multiplied, so 8 rows of 16 give 128 without
// touching an item; with a measuring event the rows are asked one by one and summed.
int TcxCustomComboBoxListBox::GetItemsHeight(int Count, int)
{
    TcxCustomComboBox* combo = ComboBox();
    if (!combo || !combo->IsOwnerMeasured()) return Count * GetItemHeight(-1);
    int height = 0;
    for (int i = 0; i < Count; ++i) height += GetItemHeight(i);
    return height;
}

void TcxCustomComboBoxListBox::MeasureItem(int Index, int& Height) { Height = GetItemHeight(Index); }

void TcxCustomComboBoxListBox::ApplyItemHeight()
{
    TcxCustomComboBox* combo = ComboBox();
    // Rows of their own heights need an item each; rows all alike are only counted.
    const TListBoxStyle style = combo && combo->IsOwnerMeasured() ? lbOwnerDrawVariable : lbVirtualOwnerDraw;
    // The style is set only when it differs. The count is read before the switch and given back
    // after it, so the list keeps its number of rows.
    if (GetStyle() != style) {
        const int count = GetCount();
        SetStyle(style);
        SetItemCount(count);
    }
    // Done last, so the common height reaches the list in the style it now has.
    SetItemHeight(GetItemHeight(-1));
}

// False means nothing was drawn and the caller has to paint the row; true means the combo's
// drawing events had it.
bool TcxCustomComboBoxListBox::DoDrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    TcxCustomComboBox* combo = ComboBox();
    if (!combo || !combo->IsOwnerDrawn()) return false;
    combo->DrawItem(GetCxCanvas(), Index, Rect, State);
    return true;
}

namespace {

// Compares what affects the width of a text. Colour is left out, so recolouring the list does not
// throw the measured widths away.
bool SameFont(TFont* A, TFont* B)
{
    return A->GetName() == B->GetName() && A->GetHeight() == B->GetHeight() && A->GetStyle() == B->GetStyle() &&
           A->GetCharset() == B->GetCharset() && A->GetPitch() == B->GetPitch();
}

}  // namespace

// Guards the width caches and must run before they are read. They stay valid while the items'
// version, the font and the count are all unchanged; otherwise each item goes back to -1, meaning
// not measured.
void TcxCustomComboBoxListBox::CheckWidths()
{
    uint64_t version = 0;
    const bool known = Edit && Edit->GetLookupData() && Edit->GetLookupData()->GetItemsVersion(version);
    const int count = GetCount();
    const bool sameFont = FWidthsFont && SameFont(FWidthsFont.get(), GetFont());
    if (known && sameFont && version == FWidthsVersion && static_cast<int>(FWidths.size()) == count) return;
    if (!sameFont) {
        // The list keeps its own copy of the font it measured with. A font object can be changed
        // in place, so comparing pointers would miss the change.
        if (!FWidthsFont) FWidthsFont = std::make_unique<TFont>();
        FWidthsFont->Assign(GetFont());
        // Character advances depend on the font alone, so they survive a change of items and are
        // dropped here only when the font differs.
        FAdvances.clear();
    }
    FWidths.assign(count, -1);
    FWholeWidth.assign(count, false);
    FWidthsVersion = known ? version : 0;
    FMaxWidth = -1;
}

// Estimates a width by adding up the widths of single characters, measuring a character the first
// time it occurs. With A and V both 7 wide, "AVA" gives 21 after two measurements. The canvas must
// already have the list's font, which GetMaxItemWidth sets first.
int TcxCustomComboBoxListBox::AdvanceWidth(const String& Text)
{
    TcxCanvas* canvas = GetCxCanvas();
    int width = 0;
    // Goes by code points, so a character stored as a surrogate pair is measured once as a whole
    // and not as two halves.
    for (char32_t c : ToCodePoints(Text)) {
        auto it = FAdvances.find(c);
        if (it == FAdvances.end()) it = FAdvances.emplace(c, canvas->TextWidth(CodePointToString(c))).first;
        width += it->second;
    }
    return width;
}

// The exact width of one item, measured as a whole text on first request. An index outside the
// list gives 0.
int TcxCustomComboBoxListBox::GetItemWidth(int Index)
{
    CheckWidths();
    if (Index < 0 || Index >= static_cast<int>(FWidths.size())) return 0;
    // FWidths may already hold an estimate from GetMaxItemWidth; FWholeWidth tells the two apart,
    // and the estimate is replaced here.
    if (!FWholeWidth[Index]) {
        String text;
        GetItemText(Index, text);
        GetCxCanvas()->SetFont(GetFont());
        FWidths[Index] = GetCxCanvas()->TextWidth(text);
        FWholeWidth[Index] = true;
    }
    return FWidths[Index];
}

// Finds the widest item without measuring every text whole: cheap estimates for all, exact widths
// for the likeliest few. The result is kept in FMaxWidth until CheckWidths drops it.
int TcxCustomComboBoxListBox::GetMaxItemWidth()
{
    CheckWidths();
    if (FMaxWidth >= 0) return FMaxWidth;
    GetCxCanvas()->SetFont(GetFont());
    const int count = static_cast<int>(FWidths.size());
    String text;
    for (int i = 0; i < count; ++i) {
        // Items that already have a width, estimated or whole, are not measured again.
        if (FWidths[i] >= 0) continue;
        GetItemText(i, text);
        FWidths[i] = AdvanceWidth(text);
    }
    // A whole text may be set tighter than its characters' advances: the
    // items that may be the widest are measured whole.
    constexpr int Candidates = 16;
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i) order[i] = i;
    const int taken = std::min(count, Candidates);
    // Only the first places need sorting, widest estimate first. A list of 1000 items costs 1000
    // estimates but at most 16 whole measurements; a list of 5 has all 5 measured whole.
    std::partial_sort(order.begin(), order.begin() + taken, order.end(),
                      [this](int a, int b) { return FWidths[a] > FWidths[b]; });
    for (int k = 0; k < taken; ++k) GetItemWidth(order[k]);
    int widest = 0;
    // Runs over all widths again, because the whole measurements may have changed which item is
    // widest. Starting from 0, an empty list gives 0.
    for (int w : FWidths) widest = std::max(widest, w);
    FMaxWidth = widest;
    return widest;
}

// Chooses between three cases: a drag that holds the mouse moves the item along, a move marked to
// be ignored is swallowed, and anything else goes to the base class.
void TcxCustomComboBoxListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxCustomComboBox* combo = ComboBox();
    // Held down, also by a press that began in the editor, the pointer
    // carries the item with it.
    if (Shift.Contains(ssLeft) && HandleAllocated() && GetCapture() == GetHandle()) {
        // A drag is a deliberate move, so a pending request to ignore the next one is cancelled.
        if (combo) combo->IgnoreNextListMouseMove = false;
        const int index = ItemAtPos(TPoint{X, Y}, true);
        // Calls the base class's setter on purpose. This class's own SetItemIndex would set the
        // ignore flag again on each step of the drag.
        if (index != -1 && index != GetItemIndex()) TcxCustomEditListBox::SetItemIndex(index);
    } else if (combo && combo->IgnoreNextListMouseMove) {
        // The flag covers a single move; the next one is handled as usual.
        combo->IgnoreNextListMouseMove = false;
        return;
    }
    TcxCustomEditListBox::MouseMove(Shift, X, Y);
}

// Releasing the left button over an item accepts it. A release past the last item or outside the
// list returns early and leaves the popup open.
void TcxCustomComboBoxListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomEditListBox::MouseUp(Button, Shift, X, Y);
    TcxCustomComboBox* combo = ComboBox();
    if (Button != mbLeft || !combo) return;
    const int index = ItemAtPos(TPoint{X, Y}, true);
    if (index == -1) return;
    // The capture is given up before the popup closes, so the mouse is not left bound to a list
    // that is going away.
    if (HandleAllocated() && GetCapture() == GetHandle()) ReleaseCapture();
    // The item is set before CloseUp, so that accepting finds the item under the pointer and not
    // the one chosen before.
    SetItemIndex(index);
    combo->CloseUp(pcrAccept);
}

// Repaints just the corner where the two scroll bars meet, by sending a non-client paint limited
// to that rectangle. With an empty corner or no window there is nothing to do.
void TcxCustomComboBoxListBox::RepaintBarsCorner()
{
    TRect corner;
    GetSizeGripRect(corner);
    if (IsRectEmpty(&corner) || !HandleAllocated()) return;
    RECT window;
    GetWindowRect(GetHandle(), &window);
    // WM_NCPAINT takes its region in screen coordinates, so the corner is shifted by the window's
    // origin: a window at 100,200 with a corner starting at 50,80 gives a region starting at
    // 150,280.
    HRGN region = CreateRectRgn(window.left + corner.left, window.top + corner.top, window.left + corner.right,
                                window.top + corner.bottom);
    SendMessage(GetHandle(), WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0);
    // SendMessage returns after the paint is handled, so the region has served its purpose and is
    // freed here.
    DeleteObject(region);
}

// ---- the lookup list over Items -------------------------------------------------------------------------

TcxCustomTextEditLookupData::TListBoxClass TcxComboBoxLookupData::GetListBoxClass()
{
    return [](TComponent* Owner) -> TcxCustomEditListBox* { return new TcxComboBoxListBox(Owner); };
}

TcxCustomComboBoxListBox* TcxComboBoxLookupData::ComboList() const
{
    // The cast is unchecked. It holds because GetListBoxClass creates a combo list; a descendant
    // that supplies another list must derive it from TcxCustomComboBoxListBox. A null list stays
    // null.
    return static_cast<TcxCustomComboBoxListBox*>(GetList());
}

void TcxComboBoxLookupData::Initialize(TWinControl* Parent)
{
    // The base class goes first, since the list it sets up is needed for the look-and-feel link
    // below.
    TcxCustomTextEditLookupData::Initialize(Parent);
    if (!ComboList()) return;
    if (auto* combo = dynamic_cast<TcxCustomComboBox*>(GetEdit()))
        ComboList()->GetLookAndFeel()->SetMasterLookAndFeel(combo->GetPopupLookAndFeel());
}

void TcxComboBoxLookupData::PositionVisualArea(const TRect& R)
{
    TcxCustomTextEditLookupData::PositionVisualArea(R);
    // The bars follow the list's new size at once.
    TcxCustomComboBoxListBox* list = ComboList();
    if (!list) return;
    list->UpdateOwnScrollBars();
    // The corner belongs to the popup's frame of bars, so it is repainted only while the popup
    // window is this combo's.
    if (auto* combo = list->ComboBox(); combo && combo->OwnsPopupWindow()) list->RepaintBarsCorner();
}

// The size the list would like: the widest item plus 4 by the height of the rows shown, with room
// added for each scroll bar that will appear. Without a list the size is zero.
TSize TcxComboBoxLookupData::GetVisualAreaPreferredSize(int, int Width)
{
    TcxCustomComboBoxListBox* list = ComboList();
    if (!list) return TSize{0, 0};
    const int count = GetItemCount();
    const int rows = std::min(count, ActiveProperties()->GetDropDownPageRowCount());
    TSize size{list->GetMaxItemWidth() + 4, list->GetItemsHeight(rows, 0)};
    list->SetScrollWidth(0);
    // The scroll width is the text's width without the vertical bar. CanResizeVisualArea later
    // compares against it to decide whether a horizontal bar is needed.
    list->SetScrollWidth(size.cx);
    // With 20 items, 8 rows, a widest text of 120 and a bar 17 wide, the width is 124 + 17 = 141.
    if (count > rows) size.cx += GetSystemMetrics(SM_CXVSCROLL);
    // Tested after the vertical bar is counted, since that bar takes width from the text: 124
    // would fit into 130, but 141 does not, so the height grows by the horizontal bar. A Width of
    // zero or less means no limit.
    if (Width > 0 && Width < size.cx) size.cy += GetSystemMetrics(SM_CYHSCROLL);
    return size;
}

// Adjusts a size the user drags to so that the list ends on a whole row. It answers true in all
// cases and passes the result back through Size; an unchanged size is left alone.
bool TcxComboBoxLookupData::CanResizeVisualArea(TSize& Size, int MaxHeight)
{
    TcxCustomComboBoxListBox* list = ComboList();
    if (!list || (Size.cx == list->GetWidth() && Size.cy == list->GetHeight())) return true;
    const int count = GetItemCount();
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
    // Decides which way to round. With rows of 16 and a list 128 high, growing to 140 stays at 8
    // rows, 128, while shrinking to 100 takes the row cut through and gives 7 rows, 112.
    const bool grows = Size.cy >= list->GetHeight();
    // The height of the first Rows rows, with the horizontal bar when the
    // text no longer fits beside the vertical one.
    auto heightOf = [&](int rows, int sum, bool& hBar) {
        // The vertical bar counts only while some items remain out of view; once all rows fit, the
        // text has the full width again.
        const int textWidth = Size.cx - (rows < count ? barWidth : 0);
        hBar = textWidth < list->GetScrollWidth();
        return sum + (hBar ? barHeight : 0);
    };
    int rows = 0, sum = 0, height = 0;
    bool hBar = false;
    while (rows < count) {
        const int next = sum + list->GetItemHeight(rows);
        bool nextBar = false;
        const int candidate = heightOf(rows + 1, next, nextBar);
        // A MaxHeight of 0 means no limit.
        const bool overMax = MaxHeight != 0 && candidate > MaxHeight;
        if (candidate > Size.cy || overMax) {
            if (overMax || grows || rows == 0) {
                // The first row is taken even if it is higher than the size asked for or the
                // maximum, so a list with items does not shrink to nothing.
                if (rows == 0) {
                    ++rows;
                    sum = next;
                    height = candidate;
                    hBar = nextBar;
                }
                break;
            }
            // Shrinking, within the maximum: the row that the new edge cuts through is kept whole.
            ++rows;
            sum = next;
            height = candidate;
            hBar = nextBar;
            break;
        }
        ++rows;
        sum = next;
        height = candidate;
        hBar = nextBar;
        if (candidate == Size.cy) break;
    }
    Size.cy = height;
    // While rows are hidden the width must at least hold the vertical bar, and one more bar's
    // width when there is a horizontal bar as well.
    if (rows < count) Size.cx = std::max(static_cast<int>(Size.cx), barWidth + (hBar ? barWidth : 0));
    return true;
}

// ---- the popup window -----------------------------------------------------------------------------------

void TcxComboBoxPopupWindow::CalculateSize()
{
    TcxCustomEditPopupWindowViewInfo* vi = GetEditViewInfo();
    vi->SizeGripCorner = 3;
    IcxEditPopupWindowOwner* owner = GetEdit();
    // The anchor and the view info come first: the border extents and the anchor width they give
    // enter into all the sizes below.
    if (owner) owner->GetPopupAnchorBounds(AnchorBounds);
    CalculateViewInfo();
    const TRect E = vi->GetClientExtent();
    TSize M;
    GetMinSize(M);
    TSize C{0, 0};
    if (owner) owner->GetPopupContentSize(C);
    auto* edit = dynamic_cast<TcxCustomDropDownEdit*>(owner);
    // A size the user dragged counts only while the popup may still be sized.
    const bool remembered = edit && edit->IsUserSizeRemembered() && GetSizeable();
    const int anchorWidth = AnchorBounds.right - AnchorBounds.left;
    int w;
    // The remembered or fixed PopupWidth wins. An auto-sized popup takes the content plus borders
    // but is no narrower than its anchor: content 141 and borders of 1 give 143 over an anchor of
    // 120, and 200 over an anchor of 200.
    if (remembered || (!AutoSize && PopupWidth > 0)) w = PopupWidth;
    else if (AutoSize) w = std::max(static_cast<int>(C.cx) + E.left + E.right, anchorWidth);
    else w = anchorWidth;
    if (GetSizeable() && MinWidth > 0) w = std::max(w, MinWidth);
    w = std::max(w, static_cast<int>(M.cx));
    int h;
    // The content sets the height when none was given, and for an auto-sized popup that cannot be
    // sized, whatever PopupHeight says. Otherwise PopupHeight is used.
    if ((!remembered && PopupHeight == 0) || (!GetSizeable() && AutoSize)) h = static_cast<int>(C.cy) + E.top + E.bottom;
    else h = PopupHeight;
    if (GetSizeable() && MinHeight > 0) h = std::max(h, MinHeight);
    // The window's own minimum is applied last, so no setting above can go below it.
    h = std::max(h, static_cast<int>(M.cy));
    SetBounds(GetLeft(), GetTop(), w, h);
}

// ---- how the closed combo draws ------------------------------------------------------------------------

void TcxCustomComboBoxViewData::Calculate(TcxCanvas* Canvas, const TRect& Bounds, const TPoint& MousePos,
                                          TcxContainerMouseButton Button, TShiftState Shift,
                                          TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent)
{
    TcxCustomDropDownEditViewData::Calculate(Canvas, Bounds, MousePos, Button, Shift, ViewInfo, IsMouseEvent);
    auto* V = dynamic_cast<TcxCustomComboBoxViewInfo*>(ViewInfo);
    auto* combo = dynamic_cast<TcxCustomComboBox*>(Edit);
    // Without an editor the drawn value chose the item.
    if (!V || !combo) return;
    auto* P = static_cast<TcxCustomComboBoxProperties*>(GetProperties());
    // An index of -1 restores plain text drawing, so owner drawing in the closed box is limited to
    // a fixed list with a drawing event.
    V->SetItemIndex(P->GetDropDownListStyle() == lsFixedList && combo->IsOwnerDrawn() ? combo->GetItemIndex() : -1);
}

// Picks the item when a value is drawn without an editor, by looking its text up in the items. A
// value not found there gives -1 and is drawn as plain text.
void TcxCustomComboBoxViewData::EditValueToDrawValue(TcxCanvas* Canvas, const Variant& EditValue,
                                                     TcxCustomEditViewInfo* ViewInfo)
{
    TcxCustomDropDownEditViewData::EditValueToDrawValue(Canvas, EditValue, ViewInfo);
    auto* V = dynamic_cast<TcxCustomComboBoxViewInfo*>(ViewInfo);
    if (!V) return;
    auto* P = static_cast<TcxCustomComboBoxProperties*>(GetProperties());
    const bool drawn = P->GetDropDownListStyle() == lsFixedList && P->OnDrawItem;
    V->SetItemIndex(drawn ? P->GetLookupItems()->IndexOf(VarToStr(EditValue)) : -1);
}

// Keeps the index and the drawing hook in step: an index sets the hook and -1 removes it. The hook
// captures this object, so it must not outlive it.
void TcxCustomComboBoxViewInfo::SetItemIndex(int Value)
{
    FItemIndex = Value;
    if (Value == -1) CustomDrawText = nullptr;
    else CustomDrawText = [this](TcxCanvas* Canvas, TRect& R) { DrawOwnerItem(Canvas, R); };
}

// Sets the index anew instead of relying on a copied hook. A hook taken from the source would hold
// the source's pointer and draw through that object.
void TcxCustomComboBoxViewInfo::Assign(TObject* Source)
{
    TcxCustomTextEditViewInfo::Assign(Source);
    if (auto* source = dynamic_cast<TcxCustomComboBoxViewInfo*>(Source)) SetItemIndex(source->FItemIndex);
}

void TcxCustomComboBoxViewInfo::DrawOwnerItem(TcxCanvas* Canvas, const TRect& R)
{
    TOwnerDrawState state{odComboBoxEdit};
    if (Focused) state += TOwnerDrawState{odSelected, odFocused};
    if (Font) Canvas->SetFont(Font);
    // Font and colours are set before the event, so a handler that merely writes its text gets
    // those of the normal or selected state.
    Canvas->SetBrushColor(IsSelected ? clHighlight : FillColor);
    Canvas->GetFont()->SetColor(IsSelected ? clHighlightText : TextColor);
    PrepareTextFont(Canvas->GetCanvas());
    if (auto* combo = dynamic_cast<TcxCustomComboBox*>(Edit)) {
        combo->DrawItem(Canvas, FItemIndex, R, state);
        return;
    }
    auto* P = dynamic_cast<TcxCustomComboBoxProperties*>(EditProperties);
    // With no combo at hand the event's sender is nullptr, so a handler has to cope without one.
    if (P && P->OnDrawItem) P->OnDrawItem(nullptr, Canvas, FItemIndex, R, state);
}

// ---- the text box ------------------------------------------------------------------------------------

void TcxCustomComboBoxInnerEdit::WndProc(TMessage& Message)
{
    // A release after a press made elsewhere (dragging into the list) is no click.
    if (Message.Msg == WM_LBUTTONUP) ControlState -= csClicked;
    TcxCustomDropDownInnerEdit::WndProc(Message);
}

// ---- the editor ------------------------------------------------------------------------------------------

TcxCustomComboBox::TcxCustomComboBox(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomDropDownEdit(AOwner, Classes)
{
    // The combo's clicks are its items chosen, never a mouse-up.
    ControlStyle -= csClickEvents;
}

TcxComboBox::TcxComboBox(TComponent* AOwner)
    : TcxCustomComboBox(AOwner, ComboBoxClasses(ClassOf<TcxComboBoxProperties>()))
{
    static const bool published =
        (PublishEditValues<TcxComboBox>({pevBeepOnEnter, pevImeMode, pevImeName, pevItemIndex, pevText}),
         UnpublishWindowExtras<TcxComboBox>(), true);
    (void)published;
}

// Starts from the drop-down editor's classes and replaces the inner edit and the view info.
// Everything else, the given properties class included, stays as the base arranged it.
TcxEditClasses TcxCustomComboBox::ComboBoxClasses(TClass PropertiesClass)
{
    TcxEditClasses classes = DropDownEditClasses(PropertiesClass);
    classes.InnerEdit = &NewInnerEditOf<TcxCustomComboBoxInnerEdit>;
    classes.ViewInfo = ClassOf<TcxCustomComboBoxViewInfo>();
    return classes;
}

void TcxCustomComboBox::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_LBUTTONUP) ControlState -= csClicked;
    TcxCustomDropDownEdit::WndProc(Message);
}

// Hands a drag over to the list. When a press that began in the combo reaches the open list, the
// list is sent a button press at that point; once it has the capture, its own MouseMove carries on
// and this method stops at the capture test.
void TcxCustomComboBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxCustomDropDownEdit::MouseMove(Shift, X, Y);
    TcxComboBoxLookupData* lookup = ComboLookupData();
    TcxCustomComboBoxListBox* list = lookup ? lookup->ComboList() : nullptr;
    TcxCustomEditPopupWindow* popup = GetPopupWindow();
    if (!list || !popup || !OwnsPopupWindow() || !list->HandleAllocated()) return;
    // Only a press that began here drags: the mouse is still ours.
    const HWND capture = GetCapture();
    TWinControl* inner = GetInnerEdit() ? GetInnerEdit()->GetControl() : nullptr;
    const bool ours = capture && ((HandleAllocated() && capture == GetHandle()) ||
                                  (inner && inner->HandleAllocated() && capture == inner->GetHandle()));
    if (!ours) return;
    // The point goes through screen coordinates because the popup is a window of its own and
    // shares no origin with the combo.
    const TPoint screen = ClientToScreen(TPoint{X, Y});
    const TRect popupClient = popup->GetClientRect();
    const TPoint inPopup = popup->ScreenToClient(screen);
    const TRect listClient = list->GetClientRect();
    const TPoint inList = list->ScreenToClient(screen);
    if (!PtInRect(&popupClient, inPopup) || !PtInRect(&listClient, inList)) return;
    // The list goes on as if pressed there: it takes the mouse and the item.
    SendMessage(list->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inList.x, inList.y));
}

TcxCustomComboBoxProperties* TcxCustomComboBox::GetActiveProperties()
{
    return static_cast<TcxCustomComboBoxProperties*>(TcxCustomDropDownEdit::GetActiveProperties());
}

TcxCustomComboBoxProperties* TcxCustomComboBox::GetProperties() const
{
    return static_cast<TcxCustomComboBoxProperties*>(TcxCustomDropDownEdit::GetProperties());
}

TcxComboBoxLookupData* TcxCustomComboBox::ComboLookupData() const
{
    return static_cast<TcxComboBoxLookupData*>(GetLookupData());
}

// Refuses to open only over an empty lookup list. A combo that does not use lookup data, or has
// none yet, may drop down.
bool TcxCustomComboBox::CanDropDown()
{
    return !GetActiveProperties()->UsesLookupData() || !GetLookupData() || !GetLookupData()->IsEmpty();
}

// Works out the room the screen offers and asks the lookup data for its preferred size within it.
// Borders are taken off, because the result is the content's size and CalculateSize adds them
// back.
void TcxCustomComboBox::GetPopupContentSize(TSize& Size)
{
    TcxCustomEditPopupWindow* popup = GetPopupWindow();
    const TRect E = popup->GetEditViewInfo()->GetClientExtent();
    TRect R;
    GetPopupAnchorBounds(R);
    if (GetParent()) {
        // The anchor is given in the parent's coordinates, while the work area is in screen
        // coordinates.
        const TPoint topLeft = GetParent()->ClientToScreen(TPoint{R.left, R.top});
        R = RectOffset(R, topLeft.x - R.left, topLeft.y - R.top);
    }
    int above = R.top - GetDesktopWorkArea(TPoint{R.left, R.top}).top - E.top - E.bottom;
    if (popup->GetEditViewInfo()->Shadow) above += 3;
    const int below = GetDesktopWorkArea(TPoint{R.left, R.bottom}).bottom - R.bottom - E.top - E.bottom;
    // The popup may open either way, so the larger room counts. With a work area from 0 to 1040, a
    // combo from 700 to 721 and borders of 1, there is 698 above and 317 below, so 698 is taken.
    const int maxHeight = std::max(above, below);
    TcxCustomComboBoxProperties* p = GetActiveProperties();
    int width;
    // A popup that can widen is limited by the screen rather than the anchor, so a horizontal bar
    // is planned only for text wider than the work area.
    if (p->GetPopupSizeable() || p->PopupAutoSize) {
        const TRect W = GetDesktopWorkArea(TPoint{R.left, R.top});
        width = W.right - W.left - E.left - E.right;
    } else if (p->GetPopupWidth() > 0) {
        width = p->GetPopupWidth() - E.left - E.right;
    } else {
        width = R.right - R.left - E.left - E.right;
    }
    Size = GetLookupData() ? GetLookupData()->GetVisualAreaPreferredSize(maxHeight, width) : TSize{0, 0};
}

void TcxCustomComboBox::SetupPopupWindow()
{
    TcxCustomDropDownEdit::SetupPopupWindow();
    // A popup the user may size always shows the grip and the close button.
    GetPopupWindow()->SetSysPanelStyle(GetActiveProperties()->GetPopupSizeable());
}

void TcxCustomComboBox::PositionPopupWindowChilds(const TRect& ClientRect)
{
    if (GetLookupData()) GetLookupData()->PositionVisualArea(ClientRect);
}

bool TcxCustomComboBox::CanResizeVisualArea(TSize& Size, int MaxHeight)
{
    return !GetLookupData() || GetLookupData()->CanResizeVisualArea(Size, MaxHeight);
}

// Lets the list follow the text after an edit and reports a user change if that moved the current
// item. The key is taken before the base class runs, so items changed on the way are noticed too.
void TcxCustomComboBox::InnerEditChanged(TObject* Sender)
{
    TcxCustomTextEditLookupData* lookup = GetLookupData();
    const Variant oldKey = lookup ? lookup->GetCurrentKey() : Variant();
    LockClick(true);
    {
        // The inner block ends the click lock before the keys are compared, so DoUserChange runs
        // unlocked.
        auto unlock = guard::on_exit([this] { LockClick(false); });
        TcxCustomDropDownEdit::InnerEditChanged(Sender);
        TcxCustomComboBoxProperties* p = GetActiveProperties();
        const TcxTextEditingMode mode = p->GetTextEditingMode();
        // The list follows while the popup is open, while one is about to open without incremental
        // search, and in both list modes. In free mode with the popup closed, typing leaves the
        // item alone.
        const bool follows = HasPopupWindow() || (!p->IsIncrementalSearchActive() && IsPopupShowPending()) ||
                             mode == temListEdit || mode == temListOnly;
        // The test for locating keeps a text set by the list's own search from starting another
        // search.
        if (lookup && p->UsesLookupData() && !IsLocatingLookup() && follows) lookup->TextChanged();
    }
    if (lookup && !VariantsEqual(oldKey, lookup->GetCurrentKey())) DoUserChange();
}

// An editor placed into a cell takes the cell's text without typing, which
// the list does not follow while incremental search waits for keys: it is
// told here, so the list's item is the cell's from the start.
void TcxCustomComboBox::Activate(TcxCustomEditData*& EditData)
{
    TcxCustomDropDownEdit::Activate(EditData);
    if (GetLookupData() && GetActiveProperties()->UsesLookupData()) GetLookupData()->TextChanged();
}

// With Revertable set and the popup closed, a double click steps to the next item. FInDblClick
// stops a nested call from stepping again.
void TcxCustomComboBox::DblClick()
{
    TcxCustomDropDownEdit::DblClick();
    if (FInDblClick || HasPopupWindow() || !GetActiveProperties()->Revertable || !GetLookupData()) return;
    FInDblClick = true;
    LockChangeEvents(true);
    auto done = guard::on_exit([this] {
        // The change events are released before the flag falls, so anything that runs on release
        // still counts as part of this double click.
        LockChangeEvents(false);
        FInDblClick = false;
    });
    const Variant oldKey = GetLookupData()->GetCurrentKey();
    // After the last item comes the first again.
    GetLookupData()->Go(ldNext, true);
    // Posts at once only if the item really changed. ValidateEdit stands last in the chain and is
    // not run when an earlier test has already ruled posting out.
    if (!VariantsEqual(oldKey, GetLookupData()->GetCurrentKey()) && CanPostEditValue() &&
        GetActiveProperties()->ImmediatePost && ValidateEdit(true))
        PostEditValue(false);
}

void TcxCustomComboBox::PopupWindowShowed(TObject* Sender)
{
    TcxCustomDropDownEdit::PopupWindowShowed(Sender);
    // A list that opens under the resting pointer keeps the item it was given.
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    if (GetLookupData() && GetLookupData()->IsMouseOverList(TPoint{cursor.x, cursor.y})) IgnoreNextListMouseMove = true;
}

// Both handlers may run: the editor's own first, then the one from the repository item's settings,
// which paints over it.
void TcxCustomComboBox::DrawItem(TcxCanvas* ACanvas, int Index, const TRect& R, TOwnerDrawState State)
{
    if (GetProperties()->OnDrawItem) GetProperties()->OnDrawItem(this, ACanvas, Index, R, State);
    if (GetRepositoryItem() && GetActiveProperties()->OnDrawItem)
        GetActiveProperties()->OnDrawItem(this, ACanvas, Index, R, State);
}

// Height goes in and out through both handlers. If the first turns 16 into 24, the repository's
// handler receives 24 and has the last word.
void TcxCustomComboBox::MeasureItem(int Index, TCanvas*, int& Height)
{
    if (GetProperties()->OnMeasureItem) GetProperties()->OnMeasureItem(this, Index, Height);
    if (GetRepositoryItem() && GetActiveProperties()->OnMeasureItem)
        GetActiveProperties()->OnMeasureItem(this, Index, Height);
}

// Must keep the same conditions as DrawItem. The list skips its default drawing when this is true,
// so a mismatch would leave rows blank.
bool TcxCustomComboBox::IsOwnerDrawn()
{
    return GetProperties()->OnDrawItem || (GetRepositoryItem() && GetActiveProperties()->OnDrawItem);
}

// Must match MeasureItem in the same way. ApplyItemHeight picks the list's style by it, and the
// list asks for single row heights only when it is true.
bool TcxCustomComboBox::IsOwnerMeasured()
{
    return GetProperties()->OnMeasureItem || (GetRepositoryItem() && GetActiveProperties()->OnMeasureItem);
}

// Forgets the popup's height by setting it to 0, which stands for fitting the content. A sizeable
// popup of an in-place editor keeps its height in the edit data, so it is cleared there; in other
// cases the properties hold it.
void TcxCustomComboBox::ResetPopupHeight()
{
    auto* data = dynamic_cast<TcxCustomDropDownEditData*>(GetEditData());
    if (InPlaceMode() && GetActiveProperties()->GetPopupSizeable() && data) data->PopupHeight = 0;
    else GetProperties()->SetPopupHeight(0);
}
