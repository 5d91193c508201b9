// The tab control: properties, the active tab, style and painter, keyboard,
// mouse and painting.

#include <algorithm>
#include <cstdint>

#include "platform/classes/Filer.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxMessageWindow.h"
#include "ui/pages/cxPC.h"
#include "ui/pages/cxPCConsts.h"
#include "ui/pages/cxPCPainter.h"

// Keeps the state of a tab control and turns property changes, keys, mouse input and window
// messages into layout and painting. Setters skip an unchanged value, store a new one, then ask
// for as much work as it needs, from Invalidate up to RequestLayout, which recalculates the tabs,
// realigns the pages and repaints. FTabIndex counts in FTabs, whereas the painter, hit testing and
// keyboard code count in FVisibleTabs, so indices are translated before they reach SetTabIndex.
// FPainter does all style-dependent work and is replaced by ApplyStyle. Loading postpones layout
// and tab selection until Loaded.
TcxCustomTabControl::TcxCustomTabControl(TComponent* AOwner) : TcxControl(AOwner)
{
    ControlStyle = ControlStyle + TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque,
                                                csDoubleClicks};
    SetTabStop(true);
    SetBounds(GetLeft(), GetTop(), 289, 193);
    FVisibleTabs = std::make_unique<TcxVisibleTabList>(this);
    FTabSlants = std::make_unique<TcxTabSlants>(this);
    FImageList = std::make_unique<TcxPCImageList>(this);
    FTabs = std::make_unique<TcxTabs>(this);
    UpdateDefaultStyle();
    if (!IsDesigning()) {
        FGoDialog = new TcxPCGoDialog(this);
        FGoDialog->OnSelect = [this](int TabIndex) { GoDialogClosed(TabIndex); };
    }
}

// The parts are released in an explicit order: FTabs goes while FPainter and FVisibleTabs still
// exist, and the visible list goes last.
TcxCustomTabControl::~TcxCustomTabControl()
{
    FTabSlants.reset();
    delete FScrollTimer;
    FScrollTimer = nullptr;
    delete FGoDialog;
    FGoDialog = nullptr;
    FImageList.reset();
    FTabs.reset();
    FPainter.reset();
    FVisibleTabs.reset();
}

// ---- style and painter -------------------------------------------------------------------

void TcxCustomTabControl::CreatePainter(TcxPCStyleID StyleID)
{
    TClass painterClass = TcxPCPaintersFactory::GetPainterClass(StyleID);
    // The cached tab rectangles belong to the old painter's layout.
    InvalidateHitRects();
    // The old painter is destroyed before the new one is built, so FPainter is null while the new
    // constructor runs; RequestLayout and AdjustClientRect both check for that.
    FPainter.reset();
    FPainter.reset(TcxPCPaintersFactory::GetPainterInstance(painterClass, this));
}

// An unknown style number or the one already stored changes nothing. If a different number leads
// to the painter class in use, only the number is stored and the painter stays, without a layout.
void TcxCustomTabControl::ApplyStyle(TcxPCStyleID Value)
{
    TClass painterClass = TcxPCPaintersFactory::GetPainterClass(Value);
    if (Value == FStoredStyle || !painterClass) return;
    FStoredStyle = Value;
    if (FPainter && FPainter->ClassType() == painterClass) return;
    CreatePainter(Value);
    // Rotation is dropped silently here, where SetRotate would throw, because the style change has
    // already happened. Setting the field directly is enough, as a layout follows.
    if (!FPainter->CanRotate()) FRotate = false;
    if (FTabs) FTabs->ResetTabBitmaps();
    RequestLayout();
    RedrawAll();
}

void TcxCustomTabControl::SetStyle(TcxPCStyleID Value)
{
    // Style 0 means that the look-and-feel chooses. The field has to be cleared first, since
    // UpdateDefaultStyle returns at once for any other stored style.
    if (Value == 0) {
        FStoredStyle = 0;
        UpdateDefaultStyle();
        return;
    }
    ApplyStyle(Value);
}

// Picks the painter from the look-and-feel unless a style was set explicitly. A result of -1 from
// the first lookup falls back to the factory's default. ApplyStyle stores the number it is given,
// so a resolved style of 4, say, sits in FStoredStyle only until the last line puts 0 back.
void TcxCustomTabControl::UpdateDefaultStyle()
{
    if (FStoredStyle != 0) return;
    TcxPCStyleID style = TcxPCPaintersFactory::FindDefaultStyleID(GetLookAndFeel());
    if (style == -1) style = TcxPCPaintersFactory::GetDefaultStyleID(GetLookAndFeel());
    ApplyStyle(style);
    FStoredStyle = 0;   // Style keeps reading 0 and is not stored
}

void TcxCustomTabControl::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues)
{
    TcxControl::LookAndFeelChanged(Sender, AChangedValues);
    UpdateDefaultStyle();
    // Needed even after UpdateDefaultStyle, because ApplyStyle returns without a layout when the
    // painter class stays the same.
    RequestLayout();
    if (AChangedValues.Contains(lfvNativeStyle)) RedrawAll();
}

// Turning rotation on throws if the current painter can't rotate, and the old value is kept;
// turning it off is accepted under every style.
void TcxCustomTabControl::SetRotate(bool Value)
{
    if (FRotate == Value) return;
    if (Value && !FPainter->CanRotate())
        throw Exception(Format(GetLocalizedResString(&scxPCStyleNotRotate), {FPainter->GetStyleName()}));
    FRotate = Value;
    RequestLayout();
}

// ---- simple properties ---------------------------------------------------------------------

void TcxCustomTabControl::SetHideTabs(bool Value)
{
    if (FHideTabs == Value) return;
    FHideTabs = Value;
    Invalidate();
    Realign();
}

void TcxCustomTabControl::SetHotTrack(bool Value)
{
    if (FHotTrack == Value) return;
    FHotTrack = Value;
    UpdateHotState(GetShiftState());
}

void TcxCustomTabControl::SetImageBorder(int Value)
{
    // A negative border is ignored and the old one kept, unlike SetMaxRotatedTabWidth, which turns
    // a negative value into 0.
    if (Value < 0 || FImageBorder == Value) return;
    FImageBorder = Value;
    if (!FHideTabs) RequestLayout();
}

TCustomImageList* TcxCustomTabControl::GetImages() const { return FImageList->GetBaseImages(); }

void TcxCustomTabControl::SetImages(TCustomImageList* Value) { FImageList->SetBaseImages(Value); }

// The painter's minimum is applied again on reading, since the style may have changed after the
// value was stored. With 40 stored and a minimum of 60 the result is 60, while a stored 0 stays 0.
int TcxCustomTabControl::GetMaxRotatedTabWidth() const
{
    if (FMaxRotatedTabWidth > 0 && FPainter) return std::max(FMaxRotatedTabWidth, FPainter->GetMinTabNormalWidth());
    return FMaxRotatedTabWidth;
}

void TcxCustomTabControl::SetMaxRotatedTabWidth(int Value)
{
    if (Value < 0) Value = 0;
    // Raised to the minimum before the comparison, so setting the same too-small width twice
    // doesn't cause a second layout.
    if (Value > 0) Value = std::max(Value, FPainter->GetMinTabNormalWidth());
    if (FMaxRotatedTabWidth == Value) return;
    FMaxRotatedTabWidth = Value;
    if (FRotate && !FHideTabs) RequestLayout();
}

void TcxCustomTabControl::SetMultiLine(bool Value)
{
    if (FMultiLine == Value) return;
    FMultiLine = Value;
    RequestLayout();
}

void TcxCustomTabControl::SetNavigatorPosition(TcxPCNavigatorPosition Value)
{
    if (FNavigatorPosition == Value) return;
    FNavigatorPosition = Value;
    RequestLayout();
}

void TcxCustomTabControl::SetOptions(TcxPCOptions Value)
{
    if (FOptions == Value) return;
    static const TcxPCOptions layoutOptions{pcoCloseButton, pcoGoDialog,  pcoGradient,
                                            pcoGradientClientArea, pcoNoArrows, pcoTopToBottomText};
    // Collects the options switched on or off. Going from {pcoCloseButton, pcoGradient} to
    // {pcoGradient, pcoNoArrows} gives {pcoCloseButton, pcoNoArrows}. A layout follows only if one
    // of these is in layoutOptions; pcoRedrawOnResize, for example, is simply read at the next
    // Resize.
    TcxPCOptions changed = (FOptions - Value) + (Value - FOptions);
    FOptions = Value;
    if (!(changed * layoutOptions).Empty()) RequestLayout();
}

void TcxCustomTabControl::SetOwnerDraw(bool Value)
{
    if (FOwnerDraw == Value) return;
    FOwnerDraw = Value;
    Invalidate();
}

void TcxCustomTabControl::SetRaggedRight(bool Value)
{
    if (FRaggedRight == Value) return;
    FRaggedRight = Value;
    if (FMultiLine) RequestLayout();
}

void TcxCustomTabControl::SetScrollOpposite(bool Value)
{
    if (FScrollOpposite == Value) return;
    FScrollOpposite = Value;
    if (!FMultiLine) return;
    // Rows can be reordered from the existing layout only if there is an active visible tab, a
    // window and a painter that keeps the active row beside the page. Otherwise realigning the
    // pages is enough.
    if (FMainTabVisibleIndex != -1 && FPainter->KeepsActiveRowNextToPage() && HandleAllocated() &&
        FVisibleTabs->GetCount() > 0) {
        OrderRows();
        Realign();
        Invalidate();
    } else {
        Realign();
    }
}

void TcxCustomTabControl::SetShowFrame(bool Value)
{
    if (FShowFrame == Value) return;
    FShowFrame = Value;
    RequestLayout();
}

void TcxCustomTabControl::SetTabPosition(TcxTabPosition Value)
{
    if (FTabPosition == Value) return;
    FTabPosition = Value;
    RequestLayout();
}

void TcxCustomTabControl::SetTabWidth(int Value)
{
    if (FTabWidth == Value) return;
    FTabWidth = static_cast<short>(Value);
    RequestLayout();
}

void TcxCustomTabControl::SetTabHeight(int Value)
{
    if (FTabHeight == Value) return;
    FTabHeight = static_cast<short>(Value);
    RequestLayout();
}

// True when ProcessKey has to treat visible index 0 as lying at the far end, which swaps Home and
// End and reverses the arrows. That is so for rotated top or bottom tabs with pcoTopToBottomText,
// and for unrotated side tabs without it.
bool TcxCustomTabControl::IsFarEndOrder() const
{
    bool rotateText = FOptions.Contains(pcoTopToBottomText);
    if (IsHorizontalTabPosition(FTabPosition)) return FRotate && rotateText;
    return !FRotate && !rotateText;
}

// Returns 0 for horizontal captions, 2 for vertical ones with pcoTopToBottomText and 1 for other
// vertical ones. Side tabs are vertical by default, so FRotate makes them horizontal, the reverse
// of its effect on top and bottom tabs.
int TcxCustomTabControl::GetTextOrientation() const
{
    bool vertical = IsHorizontalTabPosition(FTabPosition) ? FRotate : !FRotate;
    if (!vertical) return 0;
    return FOptions.Contains(pcoTopToBottomText) ? 2 : 1;
}

// ---- the active tab ------------------------------------------------------------------------------

void TcxCustomTabControl::LockEvents(bool Lock)
{
    // Locks nest, and an unlock without a matching lock is ignored, so the count can't go below
    // zero. Only OnChanging and OnChange are held back; the active tab can still change.
    if (Lock)
        ++FUpdateLockCount;
    else if (FUpdateLockCount > 0)
        --FUpdateLockCount;
}

bool TcxCustomTabControl::EventsSuppressed() const { return FUpdateLockCount > 0 || IsLoading() || IsDesigning(); }

// An OnChanging handler refuses the change by clearing allow. With no handler, or with events
// suppressed, the change goes ahead. The wanted index is not passed to the handler.
bool TcxCustomTabControl::CanChange(int)
{
    bool allow = true;
    if (!EventsSuppressed() && OnChanging) OnChanging(this, allow);
    return allow;
}

void TcxCustomTabControl::Change()
{
    if (!EventsSuppressed() && OnChange) OnChange(this);
}

void TcxCustomTabControl::SetMainTabVisibleIndex() { FTabs->UpdateMainTab(); }

void TcxCustomTabControl::SetTabIndex(int Value)
{
    // While loading, the index is stored unchecked, as the tabs it refers to may not have been
    // read yet; Loaded applies it properly.
    if (IsLoading()) {
        FTabIndex = Value;
        return;
    }
    if (Value < -1 || Value >= FTabs->GetCount()) return;
    // A hidden tab counts as no tab here. This comes before the comparison below, so asking for a
    // hidden tab when none is active does nothing and raises no event.
    if (TabIndexFollowsVisibility() && Value != -1 && !FTabs->GetTab(Value)->GetVisible()) Value = -1;
    if (Value == FTabIndex || !CanChange(Value)) return;
    // The change passes through -1, so the main tab is updated once with no active tab and once
    // with the new one. In between, the multiple selection and the keyboard focus are cleared.
    FTabIndex = -1;
    SetMainTabVisibleIndex();
    for (int i = 0; i < FTabs->GetCount(); ++i) FTabs->GetTab(i)->SetSelected(false);
    FTabs->SetFocusedTab(-1);
    FTabIndex = Value;
    SetMainTabVisibleIndex();
    Change();
    // The OnChange handler may have started destroying the control, in which case nothing below
    // may run.
    if (IsBeingDestroyed()) return;
    // With a single line the new tab is scrolled to and the tabs laid out again. With several
    // lines the rows are only reordered, which needs rows from an earlier layout, hence the
    // FRowCount test.
    if (!FMultiLine) {
        if (FMainTabVisibleIndex != -1) ScrollToTab(FMainTabVisibleIndex);
        RequestLayout();
    } else if (FPainter->KeepsActiveRowNextToPage() && HandleAllocated() && FVisibleTabs->GetCount() > 0 &&
               FRowCount > 0) {
        OrderRows();
        Realign();
        Invalidate();
    }
    UpdateNavigatorButtonStates();
    UpdateHotState(GetShiftState());
}

// Sets the index without a range check, without OnChanging or OnChange, and without clearing the
// selection, so the caller must pass an index that fits FTabs. The cached rectangles are dropped
// even while loading.
void TcxCustomTabControl::SetTabIndexDirectly(int Value)
{
    FTabIndex = Value;
    InvalidateHitRects();
    if (IsLoading() || IsBeingDestroyed()) return;
    SetMainTabVisibleIndex();
    RequestLayout();
}

bool TcxCustomTabControl::CanClose()
{
    bool canClose = true;
    if (OnCanClose) OnCanClose(this, canClose);
    return canClose;
}

// Deletes the active tab without calling CanClose itself.
void TcxCustomTabControl::CloseActive()
{
    if (FTabIndex != -1) FTabs->Delete(FTabIndex);
}

bool TcxCustomTabControl::CanSelectTab(int TabIndex)
{
    TcxTab* tab = FTabs->GetTab(TabIndex);
    return tab->GetVisible() && tab->IsEnabled();
}

// OnGetImageIndex may replace the tab's stored index. Whatever comes out is reduced to a drawable
// index or -1: with a list of 5 images, 4 is kept, while 5 and -7 both give -1, as does a missing
// list or one with no image size.
int TcxCustomTabControl::GetImageIndex(int TabIndex)
{
    int result = FTabs->GetTab(TabIndex)->GetStoredImageIndex();
    if (OnGetImageIndex) OnGetImageIndex(this, TabIndex, result);
    if (result < 0) result = -1;
    TCustomImageList* images = GetImages();
    if (!images || images->GetWidth() <= 0 || images->GetHeight() <= 0 || result >= images->GetCount()) return -1;
    return result;
}

void TcxCustomTabControl::ImageListChanged() { RequestLayout(); }

int TcxCustomTabControl::GetTabAtPoint(int X, int Y)
{
    int first, last;
    FPainter->GetDisplayedRange(first, last);
    // An empty range has last below first and gives 0, so the search below finds nothing. A range
    // from 2 to 5 gives 4 entries, and entry 1 then stands for visible index 3.
    const int count = last >= first ? last - first + 1 : 0;
    // The rectangles are read again only after InvalidateHitRects or when the displayed range
    // changes. Code that moves tabs within the same range must therefore call InvalidateHitRects,
    // or clicks will land on the old positions.
    if (!FHitRectsValid || FHitFirst != first || static_cast<int>(FHitRects.size()) != count) {
        FHitRects.clear();
        for (int i = first; i <= last; ++i) FHitRects.push_back(FVisibleTabs->GetTab(i)->GetVisibleRect());
        FHitFirst = first;
        FHitRectsValid = true;
    }
    // The rectangle is tested first, then the painter may still refuse the point for a tab that
    // doesn't fill its rectangle. The first match wins.
    for (int k = 0; k < count; ++k)
        if (RectContainsXY(FHitRects[k], X, Y) && FPainter->IsPointOverTab(first + k, X, Y)) return first + k;
    return -1;
}

void TcxCustomTabControl::RedrawAll()
{
    if (HandleAllocated()) RedrawWindow(GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// ---- layout requests -----------------------------------------------------------------------------

void TcxCustomTabControl::RequestLayout()
{
    // Requests that can't be served are dropped, not queued: Loaded and CreateHandle make their
    // own once loading ends or the window exists. FInLayout stops the steps below from starting a
    // nested layout.
    if (IsLoading() || IsBeingDestroyed() || FInLayout || !HandleAllocated() || !FPainter) return;
    FInLayout = true;
    // Clears the flag on an exception too; left set, it would block every later layout.
    auto done = guard::on_exit([this] { FInLayout = false; });
    FTabs->ResetTabBitmaps();
    // The whole control is repainted after a layout; marking it first makes
    // each tab's own repaint request below cost nothing.
    Invalidate();
    Calculate();
    FTabs->RefreshImages();
    // A native painter gets the images unturned; for others they are turned to match the captions.
    if (ImageListHasImages(GetImages()))
        FImageList->SetRotationAngle(FPainter->IsNativePainting() ? 0 : FPainter->GetEffectiveTextOrientation());
    // Must follow Calculate, because realigning asks AdjustClientRect for the page area, which
    // comes from the painter.
    Realign();
    Invalidate();
    SetMainTabVisibleIndex();
    UpdateHotState(GetShiftState());
    // FInLayout is still set here, so a RequestLayout made from this call is ignored.
    DoRequestLayout();
}

void TcxCustomTabControl::DoRequestLayout() {}

// ---- window ----------------------------------------------------------------------------------------

void TcxCustomTabControl::CreateHandle()
{
    TcxControl::CreateHandle();
    // The first layout that can take effect, as earlier requests returned for want of a window
    // handle.
    RequestLayout();
    Realign();
}

void TcxCustomTabControl::CreateParams(TCreateParams& Params)
{
    TcxControl::CreateParams(Params);
    // Without these class styles Windows doesn't repaint the whole client area at each size
    // change; Resize takes care of that.
    Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TcxCustomTabControl::AdjustClientRect(TRect& Rect)
{
    if (!IsLoading()) {
        // Before the painter exists (while constructing) the pages take it all.
        Rect = FPainter ? NormalizeRect(FPainter->GetPageClientRectInControl()) : TRect{0, 0, GetWidth(), GetHeight()};
        return;
    }
    // While loading, the tabs have no layout yet, so the pages are aligned to the area saved with
    // the form, or to the whole control if none was read.
    if (FStreamedClientRectRead)
        Rect = FStreamedClientRect;
    else
        Rect = TRect{0, 0, GetWidth(), GetHeight()};
}

void TcxCustomTabControl::ReadClientRect(const String& Name, int Value)
{
    if (Name == "ClientRectLeft")
        FStreamedClientRect.left = Value;
    else if (Name == "ClientRectTop") {
        FStreamedClientRect.top = Value;
        // Top marks the rectangle as read because WriteClientRect always writes it and
        // DefineProperties lists it last. Bottom and left are left out when 0, so their absence
        // proves nothing.
        FStreamedClientRectRead = true;
    } else if (Name == "ClientRectRight")
        FStreamedClientRect.right = Value;
    else if (Name == "ClientRectBottom")
        FStreamedClientRect.bottom = Value;
}

// Omits bottom and left when they are 0, which is also what a reader assumes for them; right and
// top are always written.
std::vector<std::pair<String, int>> TcxCustomTabControl::WriteClientRect()
{
    TRect r = GetClientRect();
    AdjustClientRect(r);
    std::vector<std::pair<String, int>> values;
    if (r.bottom != 0) values.emplace_back("ClientRectBottom", r.bottom);
    if (r.left != 0) values.emplace_back("ClientRectLeft", r.left);
    values.emplace_back("ClientRectRight", r.right);
    values.emplace_back("ClientRectTop", r.top);
    return values;
}

void TcxCustomTabControl::DefineProperties(TFiler* Filer)
{
    TcxControl::DefineProperties(Filer);
    std::vector<std::pair<String, int>> written;
    // The rectangle is worked out only for writing; on reading, the list stays empty.
    if (dynamic_cast<TWriter*>(Filer)) written = WriteClientRect();
    auto* reader = dynamic_cast<TReader*>(Filer);
    for (const char* name : {"ClientRectBottom", "ClientRectLeft", "ClientRectRight", "ClientRectTop"}) {
        auto at = std::find_if(written.begin(), written.end(), [name](const auto& P) { return P.first == name; });
        const int value = at == written.end() ? 0 : at->second;
        Filer->DefineProperty(
            name,
            [this, reader, name](TReader* Reader) {
                const int64_t read = Reader->ReadInteger();
                // The value is read as 64 bits and checked before it is narrowed, so a coordinate
                // that doesn't fit raises an error instead of wrapping round.
                if (read < INT32_MIN || read > INT32_MAX)
                    throw EReadError("页面矩形的坐标 " + IntToStr(read) + " 超出范围");
                // Copies of the rectangle and its flag, taken before this value is applied, let a
                // refused read put both back.
                if (reader)
                    reader->OnRefused([this, rect = FStreamedClientRect, was = FStreamedClientRectRead] {
                        FStreamedClientRect = rect;
                        FStreamedClientRectRead = was;
                    });
                ReadClientRect(name, static_cast<int>(read));
            },
            [value](TWriter* Writer) { Writer->WriteInteger(value); }, at != written.end());
    }
}

void TcxCustomTabControl::Loaded()
{
    TcxControl::Loaded();
    RequestLayout();
    if (FTabIndex != -1) {
        int value = FTabIndex;
        // SetTabIndex ignores an index equal to the current one, so the loaded value is taken out
        // first. A loaded 2 becomes -1 and is then set again as 2, this time with range and
        // visibility checks.
        FTabIndex = -1;
        // Keeps OnChanging and OnChange quiet, so restoring the saved tab can't be refused by a
        // handler.
        LockEvents(true);
        auto unlock = guard::on_exit([this] { LockEvents(false); });
        SetTabIndex(value);
        // An index no tab has is dropped; the tabs added while loading took
        // their active tab from it, and must show none now.
        if (FTabIndex == -1) SetMainTabVisibleIndex();
    }
}

void TcxCustomTabControl::Paint()
{
    FPainter->SaveClipRegion();
    // Pairs the restore with the save even if painting throws, so the painter's stack of clip
    // regions stays balanced.
    auto restore = guard::on_exit([this] { FPainter->RestoreClipRegion(); });
    FPainter->Paint();
}

void TcxCustomTabControl::Resize()
{
    TcxControl::Resize();
    // The constructor sets the size before a painter exists.
    if (!FPainter) return;
    RequestLayout();
    Realign();
    if (FOptions.Contains(pcoRedrawOnResize) && FPainter->NeedsRedrawOnResize()) RedrawAll();
}

void TcxCustomTabControl::FocusChanged()
{
    TcxControl::FocusChanged();
    // The main tab's index may no longer fit the visible list, so it is checked before the tab is
    // used.
    if (FMainTabVisibleIndex != -1 && FMainTabVisibleIndex < FVisibleTabs->GetCount() &&
        FVisibleTabs->GetTab(FMainTabVisibleIndex)->IsShown())
        FTabs->TabChanged(FMainTabVisibleIndex, tckFocus);
}

void TcxCustomTabControl::HandleFontChange()
{
    TcxControl::HandleFontChange();
    // The canvas has a font of its own, which must be up to date before the layout below.
    GetCxCanvas()->GetFont()->Assign(GetFont());
    GetCxCanvas()->GetFont()->SetColor(GetFont()->GetColor());
    RequestLayout();
}

void TcxCustomTabControl::MouseLeave(TControl* AControl)
{
    TcxControl::MouseLeave(AControl);
    // While the go dialog is open, the hot state is left as it is.
    if (!FGoDialogShown) UpdateHotState(TShiftState{});
}

void TcxCustomTabControl::WMGetDlgCode(TMessage& Message)
{
    TcxControl::WMGetDlgCode(Message);
    // Asks Windows to send the arrow keys here instead of using them for dialog navigation; the
    // base class's flags are kept.
    Message.Result |= DLGC_WANTARROWS;
}

void TcxCustomTabControl::Dispatch(TMessage& Message)
{
    // A refused print request is answered as handled, without any painting.
    if (Message.Msg == WM_PRINTCLIENT && !AllowsPrintClient()) {
        Message.Result = 1;
        return;
    }
    TcxControl::Dispatch(Message);
}

void TcxCustomTabControl::CMEnabledChanged(TMessage& Message)
{
    TcxControl::CMEnabledChanged(Message);
    Invalidate();
}

void TcxCustomTabControl::CMParentColorChanged(TMessage& Message)
{
    TcxControl::CMParentColorChanged(Message);
    Invalidate();
}

// ---- keyboard ------------------------------------------------------------------------------------

bool TcxCustomTabControl::ProcessKey(WORD& Key, TShiftState Shift)
{
    int count = FVisibleTabs->GetCount();
    // Alt and Shift+Alt combinations are left to others. The comparison is exact, so other
    // combinations with Alt go on to the switch.
    if (FHideTabs || count == 0 || Shift == TShiftState{ssAlt} || Shift == TShiftState{ssShift, ssAlt}) return false;
    bool farEnd = IsFarEndOrder();
    bool ctrlTab = false;
    int step = 0;
    int start = -1;
    switch (Key) {
    case VK_TAB:
        if (!Shift.Contains(ssCtrl)) return false;
        ctrlTab = true;
        step = Shift.Contains(ssShift) ? -1 : 1;
        break;
    case VK_LEFT:
    case VK_UP: step = -1; break;
    case VK_RIGHT:
    case VK_DOWN: step = 1; break;
    case VK_HOME:
        // With 5 tabs in far-end order, Home starts at 4 and searches downwards, and End starts at
        // 0 and searches upwards.
        step = farEnd ? -1 : 1;
        start = farEnd ? count - 1 : 0;
        break;
    case VK_END:
        step = farEnd ? 1 : -1;
        start = farEnd ? 0 : count - 1;
        break;
    case VK_RETURN:
    case VK_SPACE:
        // Enter and Space activate the focused tab; with none focused, the key is reported as
        // unused.
        if (FFocusedTab != -1 && FFocusedTab < count) {
            SetTabIndex(FVisibleTabs->GetItem(FFocusedTab));
            return true;
        }
        return false;
    default: return false;
    }
    if (start == -1) {
        // Arrows follow the direction on screen, whereas Ctrl+Tab follows the order of the tabs.
        if (farEnd && !ctrlTab) step = -step;
        if (FFocusedTab != -1)
            start = FFocusedTab + step;
        else if (FMainTabVisibleIndex != -1)
            start = FMainTabVisibleIndex + step;
        else
            start = step > 0 ? 0 : count - 1;
        // Arrows stop at the ends, but the key still counts as used. Ctrl+Tab wraps: with 5 tabs,
        // going on from 4 gives 5 and then 0, and going back from 0 gives -1 and then 4.
        if (start < 0 || start >= count) {
            if (!ctrlTab) return true;
            start = (start + count) % count;
        }
    }
    // Looks for the next enabled tab in the direction of step. Arrows, Home and End give up at the
    // edge; Ctrl+Tab goes round and stops on returning to the start, so the loop ends even if
    // every tab is disabled.
    int i = start;
    int found = -1;
    while (true) {
        if (FVisibleTabs->GetTab(i)->IsEnabled()) {
            found = i;
            break;
        }
        i += step;
        if (i < 0 || i >= count) {
            if (!ctrlTab) break;
            i = (i + count) % count;
        }
        if (i == start) break;
    }
    if (found == -1) return true;
    // Under a style with a pressed look, arrows, Home and End only move the focus, and Enter or
    // Space then activates the tab. Ctrl+Tab activates straight away, as every key does under
    // other styles.
    if (FPainter->HasPressedLook() && Key != VK_TAB)
        FTabs->SetFocusedTab(found);
    else if (FVisibleTabs->GetItem(found) != FTabIndex)
        SetTabIndex(FVisibleTabs->GetItem(found));
    return true;
}

void TcxCustomTabControl::KeyDown(WORD& Key, TShiftState Shift)
{
    TcxControl::KeyDown(Key, Shift);
    // A key of 0 means it was already used up during the inherited call.
    if (Key != 0) ProcessKey(Key, Shift);
}

void TcxCustomTabControl::CMDialogKey(TMessage& Message)
{
    HWND focus = ::GetFocus();
    // Focus in a child window counts too, so tab keys can work from a control on a page.
    if (HandleAllocated() && focus && (focus == GetHandle() || IsChild(GetHandle(), focus))) {
        WORD key = static_cast<WORD>(Message.WParam);
        if (ProcessKey(key, GetShiftState())) {
            Message.Result = 1;
            return;
        }
    }
    TcxControl::CMDialogKey(Message);
}

void TcxCustomTabControl::CMDialogChar(TMessage& Message)
{
    char32_t key = static_cast<char32_t>(Message.WParam);
    for (int i = 0; i < FTabs->GetCount(); ++i) {
        char32_t hotkey = GetHotkey(FTabs->Get(i));
        if (hotkey == 0) continue;
        if (AnsiUpperCase(CodePointToString(hotkey)) != AnsiUpperCase(CodePointToString(key)))
            continue;
        // A matching tab that is hidden or disabled doesn't end the search; a later tab with the
        // same hotkey may still take it.
        if (CanSelectTab(i) && CanFocus()) {
            SetTabIndex(i);
            Message.Result = 1;
            return;
        }
    }
    TcxControl::CMDialogChar(Message);
}

// ---- mouse -------------------------------------------------------------------------------------

void TcxCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxControl::MouseDown(Button, Shift, X, Y);
    // The inherited call can run user code that destroys the control or its window.
    if (IsBeingDestroyed() || !HandleAllocated()) return;
    if (!IsDesigning() && (FHideTabs || Button != mbLeft)) return;
    UpdateHotState(Shift);
    TcxPCNavigatorButton button;
    // Navigator buttons are tested before tabs, so a press on a button never reaches a tab beneath
    // it.
    if (FPainter->GetNavigatorButtonAt(X, Y, button) && FNavigatorButtons.Contains(button)) {
        PressNavigatorButton(button);
        return;
    }
    int tab = GetTabAtPoint(X, Y);
    if (tab != -1) TabMouseDown(tab, Shift);
}

void TcxCustomTabControl::TabMouseDown(int VisibleIndex, TShiftState Shift)
{
    TcxTab* tab = FVisibleTabs->GetTab(VisibleIndex);
    if (!tab->IsEnabled() && !IsDesigning()) return;
    // These styles only show the tab as pressed for now; MouseUp completes the click.
    if (FPainter->HasPressedLook() && !IsDesigning()) {
        SetPressedTab(VisibleIndex);
        return;
    }
    TabClick(VisibleIndex, Shift.Contains(ssCtrl));
}

void TcxCustomTabControl::SetPressedTab(int VisibleIndex)
{
    int old = FPressedTab;
    if (old == VisibleIndex) return;
    // Stored before the notifications, so both tabs are redrawn from the new state. The old index
    // is checked because the visible list may have shrunk since the press.
    FPressedTab = VisibleIndex;
    if (old != -1 && old < FVisibleTabs->GetCount()) FTabs->TabChanged(old, tckPressed);
    if (VisibleIndex != -1) FTabs->TabChanged(VisibleIndex, tckPressed);
}

void TcxCustomTabControl::TabClick(int VisibleIndex, bool Ctrl)
{
    TcxTab* tab = FVisibleTabs->GetTab(VisibleIndex);
    if (FMultiSelect && FPainter->AllowsMultiSelection() && Ctrl) {
        // Ctrl+click on the active tab leaves no tab active; on another tab it toggles the
        // selection without changing the active one.
        if (tab->IsMain())
            SetTabIndex(-1);
        else
            tab->SetSelected(!tab->GetSelected());
        return;
    }
    SetTabIndex(tab->GetIndex());
    if (IsDesigning()) DesignerModified();
}

void TcxCustomTabControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxControl::MouseUp(Button, Shift, X, Y);
    if (IsBeingDestroyed() || Button != mbLeft || FGoDialogShown || FHideTabs) return;
    if (!FPressedNavigatorButtons.Empty()) {
        TcxPCNavigatorButton button;
        if (FPainter->GetNavigatorButtonAt(X, Y, button) && FNavigatorButtons.Contains(button)) {
            ReleaseNavigatorButton(button);
            if (IsBeingDestroyed()) return;
        } else {
            StopScrollTimer();
        }
    } else if (FPainter->HasPressedLook() && FPressedTab != -1) {
        // The press is cleared before the click is carried out, since TabClick can run handlers.
        // Only a release over the tab that was pressed counts as a click.
        int pressed = FPressedTab;
        SetPressedTab(-1);
        if (GetTabAtPoint(X, Y) == pressed) TabClick(pressed, Shift.Contains(ssCtrl));
    }
    UpdateHotState(Shift);
}

void TcxCustomTabControl::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxControl::MouseMove(Shift, X, Y);
    if (FHideTabs || FGoDialogShown || !HandleAllocated()) return;
    for (TcxPCNavigatorButton b : {nbTopLeft, nbBottomRight, nbGoDialog, nbClose}) {
        if (!FPressedNavigatorButtons.Contains(b)) continue;
        TcxPCNavigatorButton over;
        if (!FPainter->GetNavigatorButtonAt(X, Y, over) || over != b) {
            // Leaving the pressed button releases it without its action.
            StopScrollTimer();
            FPressedNavigatorButtons = TcxPCNavigatorButtons{};
            FNavigatorButtonStates[b] = nbsNormal;
            FPainter->InvalidateNavigatorButton(b, nbsPressed);
        }
    }
    // Leaving the tab cancels the press for good; moving back over it doesn't press it again.
    if (FPressedTab != -1 && GetTabAtPoint(X, Y) != FPressedTab) SetPressedTab(-1);
    UpdateHotState(Shift);
}

bool TcxCustomTabControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    if (!FMultiLine && FFirstVisibleTab != -1 && FFirstVisibleTab < FVisibleTabs->GetCount()) {
        TPoint p = ScreenToClient(MousePos);
        // The first visible tab stands for the whole row, and only the direction across the row is
        // tested. For top tabs from y 2 to 24, the wheel scrolls anywhere with y from 2 to 23,
        // even beside the last tab.
        TRect r = FVisibleTabs->GetTab(FFirstVisibleTab)->GetNormalRect();
        bool inBand = IsHorizontalTabPosition(FTabPosition) ? (p.y >= r.top && p.y < r.bottom)
                                                            : (p.x >= r.left && p.x < r.right);
        if (inBand) {
            // Each wheel message asks for one step whatever the size of WheelDelta; a negative
            // one, towards the user, moves forwards.
            ScrollTabs(WheelDelta < 0 ? 1 : -1);
            return true;
        }
    }
    return TcxControl::DoMouseWheel(Shift, WheelDelta, MousePos);
}
