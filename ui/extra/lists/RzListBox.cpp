// The framed list box: colours by state, the frame, incremental search and
// group headers.
#include "ui/extra/lists/RzListBox.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/controls/HintWindowClass.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Text.h"
#include "ui/extra/lists/RzOldProps.h"

namespace {

// Cuts a whole code point, not a byte, so a multi-byte character goes in one piece. S must not be
// empty: n - 1 would wrap around at 0.
String WithoutLastCodePoint(const String& S)
{
    const size_t n = rtl_utf8::CountTo(S, S.size());
    return S.substr(0, rtl_utf8::ByteOffset(S, n - 1));
}

// Whether the property is taken from an attached frame controller: then
// the controller's stream keeps it, not the list's.
bool FromController(TObject& O, TRzFrameControllerProperty Property)
{
    auto& list = static_cast<TRzCustomListBox&>(O);
    return list.GetFrameController() && (list.GetFrameControllerNotifications() & (1u << Property));
}

// Registers the properties with their defaults and the tests that decide whether a stream keeps
// them. The constructor runs it once, for the first list made.
void PublishFramedListBox()
{
    using L = TRzCustomListBox;
    const auto fromController = [](TPropInfo& Info, TRzFrameControllerProperty Property) {
        // The earlier test is copied out before Stored is replaced, so that the new test can still
        // ask it; an empty one counts as yes.
        TStoredTest own = Info.Stored;
        Info.Stored = [own, Property](TObject& O) { return !FromController(O, Property) && (!own || own(O)); };
    };
    // A disabled list shows its disabled colour in place of its own.
    TPropInfo& color = RedeclareProp<L>(ClassOf<TCustomListBox>(), "Color");
    fromController(color, fcpColor);
    TStoredTest colorStored = color.Stored;
    // Adds the enabled test on top of the controller test set just above; UpdateColors puts the
    // disabled colour into Color, and that must not be saved as the list's own.
    color.Stored = [colorStored](TObject& O) { return static_cast<L&>(O).GetEnabled() && colorStored(O); };

    PublishField<L>("BeepOnInvalidKey", &L::BeepOnInvalidKey, true);
    PublishOrd<L>("Columns", &L::GetColumns, &L::SetColumns, 0);
    fromController(PublishOrd<L>("DisabledColor", &L::GetDisabledColor, &L::SetDisabledColor, clBtnFace),
                   fcpDisabledColor);
    PublishField<L>("ExtendedSelect", &TCustomListBox::ExtendedSelect, true);
    // The focus colour follows the colour while the two are alike.
    TPropInfo& focusColor = PublishOrd<L>("FocusColor", &L::GetFocusColor, &L::SetFocusColor, clWindow);
    // With the fixed default dropped, the test below decides: a focus colour equal to clWindow
    // still has to be kept when Color is something else.
    focusColor.HasDefault = false;
    focusColor.Stored = [](TObject& O) {
        auto& list = static_cast<L&>(O);
        return !FromController(O, fcpFocusColor) && ColorToRGB(list.GetFocusColor()) != ColorToRGB(list.GetColor());
    };
    fromController(PublishOrd<L>("FrameColor", &L::GetFrameColor, &L::SetFrameColor, clBtnShadow), fcpFrameColor);
    PublishReference<L, TRzFrameController>("FrameController", &L::GetFrameController, &L::SetFrameController);
    {
        TPropInfo info = TypInfoDetail::Start<L>("FrameControllerNotifications", TPropKind::Set);
        info.Names = &kFrameControllerPropertyNames;
        info.HasDefault = true;
        info.OrdDefault = fccAll;
        info.GetSet = [](TObject& O) { return uint32_t{static_cast<L&>(O).GetFrameControllerNotifications()}; };
        info.SetSet = [](TObject& O, uint32_t Value) {
            static_cast<L&>(O).SetFrameControllerNotifications(static_cast<TRzFrameControllerNotifications>(Value));
        };
        PublishProp(std::move(info));
    }
    fromController(PublishOrd<L>("FrameHotColor", &L::GetFrameHotColor, &L::SetFrameHotColor, clBtnShadow),
                   fcpFrameHotColor);
    fromController(PublishEnum<L>("FrameHotStyle", &L::GetFrameHotStyle, &L::SetFrameHotStyle, fsFlatBold,
                                  kFrameStyleNames),
                   fcpFrameHotStyle);
    fromController(PublishBool<L>("FrameHotTrack", &L::GetFrameHotTrack, &L::SetFrameHotTrack, false),
                   fcpFrameHotTrack);
    fromController(PublishSet<L>("FrameSides", &L::GetFrameSides, &L::SetFrameSides, AllSides(), kSideNames),
                   fcpFrameSides);
    fromController(PublishEnum<L>("FrameStyle", &L::GetFrameStyle, &L::SetFrameStyle, fsFlat, kFrameStyleNames),
                   fcpFrameStyle);
    // Hot tracking read back shows the frame: a frame hidden beside it is kept.
    TPropInfo& visible = PublishBool<L>("FrameVisible", &L::GetFrameVisible, &L::SetFrameVisible, false);
    visible.HasDefault = false;
    // Reading FrameHotTrack as true calls SetFrameVisible(true), so a false FrameVisible has to be
    // written whenever hot tracking is on.
    visible.Stored = [](TObject& O) {
        auto& list = static_cast<L&>(O);
        return !FromController(O, fcpFrameVisible) && (list.GetFrameVisible() || list.GetFrameHotTrack());
    };
    fromController(PublishEnum<L>("FramingPreference", &L::GetFramingPreference, &L::SetFramingPreference,
                                  fpXPThemes, kFramingPreferenceNames),
                   fcpFramingPreference);
    PublishOrd<L>("GroupColor", &L::GetGroupColor, &L::SetGroupColor, clInactiveCaptionText);
    // The flag is raised by the font's OnChange, so a group font left as the constructor made it
    // is not written.
    PublishObject<L>("GroupFont", &L::GetGroupFont).Stored = [](TObject& O) {
        return static_cast<L&>(O).GetGroupFontChanged();
    };
    PublishStr<L>("GroupMarker", &L::GetGroupMarker, &L::SetGroupMarker, "//");
    PublishBool<L>("GroupsEnabled", &L::GetGroupsEnabled, &L::SetGroupsEnabled, false);
    PublishOrd<L>("HorzExtent", &L::GetHorzExtent, &L::SetHorzExtent, 0);
    PublishBool<L>("HorzScrollBar", &L::GetHorzScrollBar, &L::SetHorzScrollBar, false);
    PublishField<L>("IncrementalSearch", &L::IncrementalSearch, true);
    PublishOrd<L>("ItemIndent", &L::GetItemIndentValue, &L::SetItemIndent, 0);
    PublishField<L>("MultiSelect", &TCustomListBox::MultiSelect, false);
    PublishBool<L>("ShowItemHints", &L::GetShowItemHints, &L::SetShowItemHints, true);
    PublishField<L>("Sorted", &TCustomListBox::Sorted, false);
    PublishField<L>("TabOnEnter", &L::TabOnEnter, false);
    PublishBool<L>("UseGradients", &L::GetUseGradients, &L::SetUseGradients, true);
}

}  // namespace

TRzCustomListBox::TRzCustomListBox(TComponent* AOwner)
    : TCustomListBox(AOwner), FSearchTimer(std::make_unique<TTimer>(nullptr)), FGroupFont(std::make_unique<TFont>())
{
    static const bool published = (PublishFramedListBox(), true);
    (void)published;
    // KeyPress does its own search by typed text, so the base class's completion stays off.
    AutoComplete = false;
    FSearchTimer->SetEnabled(false);
    FSearchTimer->SetInterval(SearchTimeout);
    FSearchTimer->SetOnTimer([this](TObject*) { SearchTimerExpired(); });
    FGroupFont->Assign(GetFont());
    FGroupFont->SetStyle(FGroupFont->GetStyle() + TFontStyles{fsBold});
    FGroupFont->SetColor(clHighlight);
    // Attached after the font has got its first style and colour, so that these do not count as a
    // change.
    FGroupFont->OnChange = [this](TObject*) {
        FGroupFontChanged = true;
        GroupFontChanged();
        Invalidate();
    };
    FNormalColor = GetColor();
    // The item list reports its changes once outside its updates.
    auto* items = static_cast<TStringList*>(TCustomListBox::GetItems());
    // The handler already on the item list is kept and called first; replacing it outright would
    // cut off whoever set it.
    auto previous = items->OnChange;
    items->OnChange = [this, previous](TObject* Sender) {
        if (previous) previous(Sender);
        ItemListChanged();
    };
}

// The timer's handler and the controller both refer to this list, so the timer is stopped and the
// controller detached before the members go.
TRzCustomListBox::~TRzCustomListBox()
{
    FSearchTimer->SetEnabled(false);
    if (FHintWindow) FHintWindow->ReleaseHandle();
    if (FFrameController) FFrameController->Detach(this);
}

// Leaves the old controller before joining the new one; null just detaches.
void TRzCustomListBox::SetFrameController(TRzFrameController* Value)
{
    if (FFrameController == Value) return;
    if (FFrameController) FFrameController->Detach(this);
    FFrameController = Value;
    if (Value) Value->Attach(this);
}

void TRzCustomListBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomListBox::Notification(AComponent, Operation);
    // Without this the pointer would outlive the controller, and the destructor would call Detach
    // on a destroyed object.
    if (Operation == opRemove && AComponent != nullptr && AComponent == FFrameController) FFrameController = nullptr;
}

// Picks the colour by state: disabled comes before focused, and focused before normal. While
// loading it does nothing, as the colours may not all be read yet; Loaded calls it again.
void TRzCustomListBox::UpdateColors()
{
    if (GetComponentState().Contains(csLoading)) return;
    // SetColor leads back into CMColorChanged, which without this flag would take the focus or
    // disabled colour for the list's new normal colour.
    FUpdatingColor = true;
    TColor c = !GetEnabled() ? FDisabledColor : (Focused() ? FFocusColor : FNormalColor);
    SetColor(c);
    FUpdatingColor = false;
}

void TRzCustomListBox::CMColorChanged(TMessage& Message)
{
    TCustomListBox::CMColorChanged(Message);
    if (FUpdatingColor) return;
    // The comparison needs the old FNormalColor, so it comes before the assignment below. With
    // both at clWindow, setting Color to clRed turns both red; a focus colour that already differs
    // is left alone.
    if (FFocusColor == FNormalColor) FFocusColor = GetColor();
    FNormalColor = GetColor();
    if (FFrameVisible) RepaintFrame();
}

void TRzCustomListBox::CMEnabledChanged(TMessage& Message)
{
    TCustomListBox::CMEnabledChanged(Message);
    UpdateColors();
}

// Shared by the mouse and focus events. SetOver tells them apart: only the mouse events record
// Value in FOverControl, while the focus events pass false and leave the state to Focused().
void TRzCustomListBox::UpdateFrame(bool SetOver, bool Value)
{
    if (SetOver) FOverControl = Value;
    if (FFrameHotTrack) RepaintFrame();
    UpdateColors();
}

void TRzCustomListBox::DoEnter()
{
    UpdateFrame(false, true);
    TCustomListBox::DoEnter();
}

void TRzCustomListBox::DoExit()
{
    TCustomListBox::DoExit();
    UpdateFrame(false, false);
}

void TRzCustomListBox::CMMouseEnter(TMessage& Message)
{
    TCustomListBox::CMMouseEnter(Message);
    UpdateFrame(true, true);
    POINT at{};
    if (Message.LParam == 0 && GetCursorPos(&at)) {
        // The cursor position comes in screen coordinates, while the hint code works in client
        // ones.
        const TPoint p = ScreenToClient(at);
        UpdateItemHint(p.x, p.y);
    }
}

void TRzCustomListBox::CMMouseLeave(TMessage& Message)
{
    TCustomListBox::CMMouseLeave(Message);
    UpdateFrame(true, false);
    if (Message.LParam == 0) HideItemHint();
}

void TRzCustomListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomListBox::MouseMove(Shift, X, Y);
    UpdateItemHint(X, Y);
}

void TRzCustomListBox::DefineProperties(TFiler* Filer)
{
    TCustomListBox::DefineProperties(Filer);
    DefineOldFrameProperties(Filer, {[this](bool V) { SetFrameHotTrack(V); }, [this](TFrameStyle V) { SetFrameStyle(V); },
                                     [this](TFrameStyle V) { SetFrameHotStyle(V); }});
}

void TRzCustomListBox::Loaded()
{
    // The inherited call comes first because it ends the loading state, during which UpdateColors
    // returns at once. The extent and colours put off by the setters are then brought up to date.
    TCustomListBox::Loaded();
    if (FHorzScrollBar && !ItemsUpdating()) CalcHorzExtent();
    UpdateColors();
    UpdateFrame(false, false);
}

// A new window knows nothing of the extent, and SetHorzExtent tells only a window that exists, so
// the value is sent again here.
void TRzCustomListBox::CreateWnd()
{
    TCustomListBox::CreateWnd();
    // The window shows its sideways bar whenever the items are wider than
    // it: without the bar it is told of no extent.
    Perform(LB_SETHORIZONTALEXTENT, FHorzScrollBar ? FHorzExtent : 0, 0);
}

void TRzCustomListBox::SetDisabledColor(TColor Value)
{
    FDisabledColor = Value;
    if (!GetEnabled()) UpdateColors();
}

void TRzCustomListBox::SetFocusColor(TColor Value)
{
    FFocusColor = Value;
    if (Focused()) UpdateColors();
}

// Setters for the plain frame properties: an equal value changes nothing, a new one is stored and
// the frame repainted.
#define RZ_FRAME_SETTER(Name, Type, Field) \
    void TRzCustomListBox::Set##Name(Type Value) \
    {                                            \
        if (Field == Value) return;              \
        Field = Value;                           \
        RepaintFrame();                          \
    }
RZ_FRAME_SETTER(FrameColor, TColor, FFrameColor)
RZ_FRAME_SETTER(FrameHotColor, TColor, FFrameHotColor)
RZ_FRAME_SETTER(FrameHotStyle, TFrameStyle, FFrameHotStyle)
RZ_FRAME_SETTER(FrameSides, TSides, FFrameSides)
RZ_FRAME_SETTER(FrameStyle, TFrameStyle, FFrameStyle)
#undef RZ_FRAME_SETTER

void TRzCustomListBox::SetFrameHotTrack(bool Value)
{
    if (FFrameHotTrack == Value) return;
    FFrameHotTrack = Value;
    if (Value) {
        // Hot tracking needs a frame to show, so it turns the frame on; switching it off later
        // does not hide the frame again.
        SetFrameVisible(true);
        // While loading, the sides read from the stream must not be overwritten. The field is set
        // directly because the repaint follows below anyway.
        if (!GetComponentState().Contains(csLoading)) FFrameSides = AllSides();
    }
    RepaintFrame();
}

void TRzCustomListBox::SetFrameVisible(bool Value)
{
    if (FFrameVisible == Value) return;
    FFrameVisible = Value;
    RepaintFrame();
}

void TRzCustomListBox::SetFramingPreference(TFramingPreference Value)
{
    if (FFramingPreference == Value) return;
    FFramingPreference = Value;
    if (Value == fpCustomFraming) RepaintFrame();
}

// The preference alone is not enough: with visual styles inactive the list falls back to its
// custom frame.
bool TRzCustomListBox::UsingSystemStyle() const
{
    return FFramingPreference == fpXPThemes && VisualStylesActive();
}

// The list box keeps a two-pixel border inside its client area; a custom
// frame is painted over it.
void TRzCustomListBox::Paint()
{
    TCustomListBox::Paint();
    if (!FFrameVisible || UsingSystemStyle() || GetBorderStyle() == bsNone) return;
    // The hot look needs hot tracking plus either the focus or the mouse over the list; it swaps
    // both the colour and the style.
    const bool hot = FFrameHotTrack && (Focused() || FOverControl);
    PaintControlFrame(GetCanvas(), GetClientRect().Width(), GetClientRect().Height(), false, FFrameSides,
                      hot ? FFrameHotColor : FFrameColor, GetColor(), hot ? FFrameHotStyle : FFrameStyle);
}

void TRzCustomListBox::SetItemIndent(int Value)
{
    FItemIndent = Value;
    Invalidate();
}

// ---- horizontal extent -----------------------------------------------------------------

void TRzCustomListBox::SetHorzExtent(int Value)
{
    // Clamped to what 16 bits hold, so 70000 becomes 65535 instead of wrapping to 4464. The value
    // is kept even without the bar, when the window is told 0.
    FHorzExtent = static_cast<uint16_t>(std::clamp(Value, 0, 0xFFFF));
    if (HandleAllocated()) Perform(LB_SETHORIZONTALEXTENT, FHorzScrollBar ? FHorzExtent : 0, 0);
}

void TRzCustomListBox::SetHorzScrollBar(bool Value)
{
    if (FHorzScrollBar == Value) return;
    FHorzScrollBar = Value;
    // Measuring is put off while loading or during an item update; Loaded and ItemListChanged
    // catch up. The other branch sends the kept extent again, which becomes 0 when the bar was
    // just turned off.
    if (Value && !GetComponentState().Contains(csLoading) && !ItemsUpdating())
        CalcHorzExtent();
    else
        SetHorzExtent(FHorzExtent);
}

void TRzCustomListBox::CalcHorzExtent()
{
    TMeasureCanvas measure(GetFont());
    int widest = 0;
    // The extra "x" leaves some room after the widest text. An empty list gives an extent of 0.
    for (int i = 0; i < GetCount(); ++i) widest = std::max(widest, measure.TextWidth(ItemText(i) + "x"));
    SetHorzExtent(widest);
}

void TRzCustomListBox::ItemListChanged()
{
    if (FHorzScrollBar && !ItemsUpdating()) CalcHorzExtent();
    // The list reports no kind of change: fewer items than at its last
    // report is a deletion.
    const int count = GetItems()->GetCount();
    const bool deleted = count < FReportedCount;
    // Stored before the event runs, so that a handler which itself changes the items is compared
    // with the new count and the same deletion is not reported twice.
    FReportedCount = count;
    if (deleted) DoDeleteItems();
}

void TRzCustomListBox::DoDeleteItems()
{
    if (OnDeleteItems) OnDeleteItems(this);
}

// ---- item hints ------------------------------------------------------------------------

void TRzCustomListBox::SetShowItemHints(bool Value)
{
    FShowItemHints = Value;
    if (!Value) HideItemHint();
}

// Gives up only the window handle; the hint object stays for the next item.
void TRzCustomListBox::HideItemHint()
{
    if (FHintWindow && FHintWindow->IsHintShowing()) FHintWindow->ReleaseHandle();
}

// Shows the full text of the item under the mouse in a hint laid over it, when the text is too
// wide for the list. It runs on each mouse move, and a blank area, a form being designed or an
// inactive application hides the hint.
void TRzCustomListBox::UpdateItemHint(int X, int Y)
{
    if (!FShowItemHints) return;
    const int index = ItemAtPos(Point(X, Y), true);
    if (index < 0 || index >= GetCount() || GetComponentState().Contains(csDesigning)) {
        HideItemHint();
        return;
    }
    const String text = ItemText(index);
    // The 2 is the inset DefaultDrawItem leaves before the text.
    const bool cut = TMeasureCanvas(GetFont()).TextWidth(text) + 2 > GetClientRect().Width();
    if (!cut || !Application || !Application->GetActive()) {
        HideItemHint();
        return;
    }
    if (!FHintWindow) {
        // Made on first need, so a list whose items all fit never creates one.
        FHintWindow.reset(HintWindowClass.Create(nullptr));
        FHintWindow->SetColor(Application->HintColor);
    }
    String shown;
    // Tabs are replaced by eight spaces each in the hint's copy of the text.
    for (char ch : text) shown += ch == '\t' ? String(8, ' ') : String(1, ch);
    const TRect item = ItemRect(index);
    const TPoint origin = ClientToScreen(Point(item.left, item.top));
    TRect r = FHintWindow->CalcHintRect(Screen ? Screen->GetWidth() : 0xFFFF, shown);
    // Centres the hint on the item and moves it 2 pixels up and 1 left. A 20-pixel hint on a
    // 16-pixel item starts at (16 - 20) / 2 - 2, 4 pixels above the item.
    const int x = origin.x - 1, y = origin.y + (item.bottom - item.top - r.Height()) / 2 - 2;
    r = Rect(x, y, x + r.Width(), y + r.Height());
    // An unchanged hint is left alone; otherwise each mouse move within one item would activate it
    // afresh.
    if (!FHintWindow->IsHintShowing() || !(r == FHintRect) || FHintWindow->GetText() != shown) {
        FHintRect = r;
        FHintWindow->ActivateHint(r, shown);
    }
}

// ---- group headers ---------------------------------------------------------------------

void TRzCustomListBox::SetGroupMarker(const String& Value)
{
    FGroupMarker = Value;
    Invalidate();
}

void TRzCustomListBox::SetGroupColor(TColor Value)
{
    FGroupColor = Value;
    Invalidate();
}

void TRzCustomListBox::SetUseGradients(bool Value)
{
    FUseGradients = Value;
    Invalidate();
}

void TRzCustomListBox::SetGroupsEnabled(bool Value)
{
    FGroupsEnabled = Value;
    if (Value) {
        // Headers are painted from CNDrawItem, which needs an owner-drawn style. Turning groups
        // off keeps that style, and the headers are then drawn as plain items with their marker.
        SetStyle(lbOwnerDrawFixed);
        UpdateItemHeight();
    }
    Invalidate();
}

bool TRzCustomListBox::IsGroup(int Index)
{
    // An empty marker has to be ruled out, since the comparison of no characters would match each
    // item.
    if (Index < 0 || Index >= GetCount() || FGroupMarker.empty()) return false;
    return ItemText(Index).compare(0, FGroupMarker.size(), FGroupMarker) == 0;
}

// Walks upward from Index to the nearest header, Index itself included. An index past the end
// starts at the last item; -1 means no header stands at or above it.
int TRzCustomListBox::FindGroup(int Index)
{
    for (int i = std::min(Index, GetCount() - 1); i >= 0; --i)
        if (IsGroup(i)) return i;
    return -1;
}

// Counts the headers before this one, so numbers start at 0. For "//A", "x", "//B" with the marker
// "//", index 2 gives 1 and index 1, not a header, gives -1.
int TRzCustomListBox::GroupNumber(int Index)
{
    if (Index == -1 || !IsGroup(Index)) return -1;
    int n = 0;
    for (int i = 0; i < Index; ++i)
        if (IsGroup(i)) ++n;
    return n;
}

void TRzCustomListBox::UpdateItemHeight() { SetItemHeight(ItemHeightForFont(GetFont())); }

// Both the measured extent and the height of the rows depend on the font, so each is worked out
// again where it is in use.
void TRzCustomListBox::CMFontChanged(TMessage& Message)
{
    TCustomListBox::CMFontChanged(Message);
    if (FHorzScrollBar && !ItemsUpdating()) CalcHorzExtent();
    if (FGroupsEnabled) UpdateItemHeight();
}

// ---- drawing ---------------------------------------------------------------------------

void TRzCustomListBox::CNDrawItem(TMessage& Message)
{
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
    const TOwnerDrawState state = TOwnerDrawState::FromInt(dis->itemState & 0xFFFF);
    // Windows sends an item ID of -1 for an empty list box; as an int it is negative and leads to
    // the plain fill below.
    const int index = static_cast<int>(dis->itemID);
    TRect r = dis->rcItem;
    const bool group = FGroupsEnabled && index >= 0 && IsGroup(index);
    // The indent lies on the side the items are read from.
    if (!group) {
        if (UseRightToLeftReading()) r.right -= GetItemIndent();
        else r.left += GetItemIndent();
    }
    TCanvas* c = GetCanvas();
    const bool had = c->HandleAllocated();
    c->SetHandle(dis->hDC);
    c->SetFont(GetFont());
    c->SetBrush(GetBrush());
    // Has to follow the SetFont and SetBrush calls, which would otherwise replace the highlight
    // colours.
    if (state.Contains(odSelected)) {
        c->GetBrush()->SetColor(clHighlight);
        c->GetFont()->SetColor(clHighlightText);
    }
    if (index < 0)
        c->FillRect(r);
    else if (group)
        DrawGroup(index, r, state);
    else
        DoDrawItem(index, r, state);
    // Uses the item's whole rectangle, so the focus frame also takes in the indent.
    if (state.Contains(odFocused)) ::DrawFocusRect(dis->hDC, &dis->rcItem);
    if (!had) c->SetHandle(nullptr);
    Message.Result = 1;
}

// A handler replaces the default drawing entirely, background included.
void TRzCustomListBox::DoDrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    if (OnDrawItem)
        OnDrawItem(this, Index, Rect, State);
    else
        DefaultDrawItem(Index, Rect, State);
}

void TRzCustomListBox::DefaultDrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    (void)State;
    TCanvas* c = GetCanvas();
    c->FillRect(Rect);
    // The background is filled even for an index the list no longer has; only the text needs the
    // item.
    if (Index >= GetCount()) return;
    RECT text = ReadingInset(Rect, 2);
    // A clear brush lets the text go over the fill without a background of its own. It is set back
    // to solid afterwards for the fills that follow.
    c->GetBrush()->SetStyle(bsClear);
    DrawText(c->GetHandle(), ItemText(Index), &text, DrawTextBiDiModeFlags(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX));
    c->GetBrush()->SetStyle(bsSolid);
}

// Narrows the rectangle on the side where reading starts: 2 pixels off 0..100 gives 2..100 from
// left to right and 0..98 from right to left.
TRect TRzCustomListBox::ReadingInset(const TRect& Rect, int Pixels) const
{
    TRect r = Rect;
    if (UseRightToLeftReading()) r.right -= Pixels;
    else r.left += Pixels;
    return r;
}

int TRzCustomListBox::ReadingStartX(const TRect& Rect, int Pixels) const
{
    return UseRightToLeftReading() ? Rect.right - Pixels : Rect.left + Pixels;
}

// Prepares the group font and paints the bar behind a header. Selection overrides the given
// colours, and a display without true colour gets a flat bar in place of the gradient.
void TRzCustomListBox::FillGroupBar(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State, TColor TextColor,
                                    TColor Bar)
{
    Canvas->SetFont(FGroupFont.get());
    Canvas->GetFont()->SetColor(TextColor);
    if (State.Contains(odSelected)) {
        Canvas->GetFont()->SetColor(clHighlightText);
        // Fills with the brush CNDrawItem has already set to the highlight colour.
        Canvas->FillRect(Rect);
    } else if (!FUseGradients || !DisplayHasTrueColor()) {
        Canvas->GetBrush()->SetColor(Bar);
        Canvas->FillRect(Rect);
    } else {
        // The bar's colour stands at the side the items are read from.
        if (UseRightToLeftReading()) FillGradient(Canvas, Rect, 5, 1, Bar, GetColor());
        else FillGradient(Canvas, Rect, 5, 1, GetColor(), Bar);
    }
}

void TRzCustomListBox::DrawGroup(int Index, TRect Rect, TOwnerDrawState State)
{
    TCanvas* c = GetCanvas();
    if (VisualStylesActive())
        FillGroupBar(c, Rect, State, ThemeElementColor(5), ThemeElementColor(4));
    else
        FillGroupBar(c, Rect, State, FGroupFont->GetColor(), FGroupColor);
    // Measured after FillGroupBar, which puts the group font on the canvas. Half the spare height
    // goes above the text: 14 pixels of text in a 20-pixel row start 3 down.
    const int offset = (GetItemHeight() - c->TextHeight("Pp")) / 2;
    c->GetBrush()->SetStyle(bsClear);
    RECT text = ReadingInset(Rect, 2);
    text.top += offset;
    // The marker is cut off for display. CNDrawItem sends only items that passed IsGroup here, so
    // the text is at least as long as the marker.
    DrawText(c->GetHandle(), ItemText(Index).substr(FGroupMarker.size()), &text,
             DrawTextBiDiModeFlags(DT_SINGLELINE | DT_NOPREFIX));
    c->GetBrush()->SetStyle(bsSolid);
}

// ---- incremental search ----------------------------------------------------------------

int TRzCustomListBox::FindItem(const String& Text)
{
    // A start of -1 makes the window search from the first item for one that begins with the text,
    // ignoring case; a miss comes back negative.
    return static_cast<int>(Perform(LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(Text.c_str())));
}

// Selects the first item starting with Text and remembers Text as the search so far. On a miss
// neither changes, so after "ab" a key that fits nothing leaves "ab" to be continued.
bool TRzCustomListBox::Search(const String& Text)
{
    const int remembered = GetItemIndex();
    const int found = FindItem(Text);
    if (found < 0) {
        if (BeepOnInvalidKey) MessageBeep(0);
        return false;
    }
    if (MultiSelect) {
        // Only the item that was current loses its selection; others picked in a multiple
        // selection stay.
        if (remembered >= 0) SetSelected(remembered, false);
        SetSelected(found, true);
        SetCaretIndex(found);
    } else {
        SetItemIndex(found);
    }
    FSearchString = Text;
    if (OnMatch) OnMatch(this);
    return true;
}

void TRzCustomListBox::SearchTimerExpired()
{
    // KeyPress raises the count while it handles a character. A tick arriving then, say from a
    // handler that runs messages, must not clear the text, and the timer stays on for a later
    // tick.
    if (FKeyCount != 0) return;
    FSearchTimer->SetEnabled(false);
    FSearchString.clear();
}

void TRzCustomListBox::KeyDown(WORD& Key, TShiftState Shift)
{
    // Keys that move the current item, and Escape, end the search, so the next character typed
    // begins a new one. The key itself still goes on to the inherited handling.
    switch (Key) {
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: FSearchString.clear(); break;
    default: break;
    }
    TCustomListBox::KeyDown(Key, Shift);
}

void TRzCustomListBox::KeyPress(char32_t& Key)
{
    if (!IncrementalSearch) {
        TCustomListBox::KeyPress(Key);
        return;
    }
    if (Key == 8) {
        if (FSearchString.empty()) {
            if (BeepOnInvalidKey) MessageBeep(0);
            Search(String());
        } else {
            // Shortened here and not through Search, so the character is gone even if the shorter
            // text finds nothing.
            FSearchString = WithoutLastCodePoint(FSearchString);
            if (!FSearchString.empty()) {
                Search(FSearchString);
            } else {
                // With the last character removed there is nothing left to look for: the list goes
                // back to its first item and reports a click.
                SetItemIndex(0);
                Click();
            }
        }
        // Zero marks the key as used up, which keeps the window's own character handling from
        // acting on it too.
        Key = 0;
        return;
    }
    if (Key == 13) {
        // Posted, not sent, so the Tab arrives after this key has been dealt with. Enter still
        // goes to the inherited handler.
        if (TabOnEnter) PostMessage(GetHandle(), WM_KEYDOWN, VK_TAB, 0);
        TCustomListBox::KeyPress(Key);
        return;
    }
    if (Key == 27) {
        // Escape takes the selection away; its KeyDown has already cleared the search text.
        SetItemIndex(-1);
        return;
    }
    if (Key >= 32) {
        // In a simple multiple selection the space bar toggles the current item, so it is not
        // taken as search text.
        if (Key == ' ' && MultiSelect && !ExtendedSelect) {
            TCustomListBox::KeyPress(Key);
            return;
        }
        FKeyCount = 1;
        // The character is added to a copy; FSearchString takes it over only if Search finds a
        // match.
        String text = FSearchString;
        rtl_utf8::Append(text, Key);
        Search(text);
        // Off and on again restarts the countdown, so the search text lapses SearchTimeout after
        // the last character, not after the first.
        FSearchTimer->SetEnabled(false);
        FSearchTimer->SetEnabled(true);
        FKeyCount = 0;
        Key = 0;
        return;
    }
    TCustomListBox::KeyPress(Key);
}

void TRzCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A left click picks a new place in the list, so typing after it starts a fresh search.
    if (Button == mbLeft) FSearchString.clear();
    TCustomListBox::MouseDown(Button, Shift, X, Y);
}
