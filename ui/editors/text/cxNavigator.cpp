/*
 * Lays out, paints and runs a strip of record-navigation buttons inside a host control, which is
 * reached through IcxNavigatorOwner. The button set holds one object per default index, and that
 * index selects the fallback hint, the fallback image and the built-in action. The view info keeps
 * a rectangle and cached state per visible button, and a dirty flag makes Paint rebuild them
 * first. Mouse input moves the hot, pressed and focused pointers, and a click then runs from the
 * button through its handlers to the data view's IcxNavigator. Afterwards the enabled states are
 * read again and the changed buttons repainted.
 */
#include "ui/editors/text/cxNavigator.h"

#include <algorithm>

#include "platform/controls/Forms.h"
#include "platform/graphics/ImgList.h"
#include "platform/graphics/ResourceBitmaps.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Region.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "ui/foundation/cxContainer.h"
#include "ui/foundation/cxCustomPopupWindow.h"
#include "ui/foundation/cxEditPaintUtils.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/cxMessageWindow.h"

namespace {

const TResStringRec cxNavigatorHint_First("cxNavigatorHint_First");
const TResStringRec cxNavigatorHint_PriorPage("cxNavigatorHint_PriorPage");
const TResStringRec cxNavigatorHint_Prior("cxNavigatorHint_Prior");
const TResStringRec cxNavigatorHint_Next("cxNavigatorHint_Next");
const TResStringRec cxNavigatorHint_NextPage("cxNavigatorHint_NextPage");
const TResStringRec cxNavigatorHint_Last("cxNavigatorHint_Last");
const TResStringRec cxNavigatorHint_Insert("cxNavigatorHint_Insert");
const TResStringRec cxNavigatorHint_Delete("cxNavigatorHint_Delete");
const TResStringRec cxNavigatorHint_Edit("cxNavigatorHint_Edit");
const TResStringRec cxNavigatorHint_Post("cxNavigatorHint_Post");
const TResStringRec cxNavigatorHint_Cancel("cxNavigatorHint_Cancel");
const TResStringRec cxNavigatorHint_Refresh("cxNavigatorHint_Refresh");
const TResStringRec cxNavigatorHint_SaveBookmark("cxNavigatorHint_SaveBookmark");
const TResStringRec cxNavigatorHint_GotoBookmark("cxNavigatorHint_GotoBookmark");
const TResStringRec cxNavigatorHint_Filter("cxNavigatorHint_Filter");

// Indexed by a button's default index, so the order here has to match the order of the NBDI_
// constants and of the images in the default strip.
const TResStringRec* const DefaultHints[NavigatorButtonCount] = {
    &cxNavigatorHint_First,  &cxNavigatorHint_PriorPage, &cxNavigatorHint_Prior,        &cxNavigatorHint_Next,
    &cxNavigatorHint_NextPage, &cxNavigatorHint_Last,    &cxNavigatorHint_Insert,       &cxNavigatorHint_Delete,
    &cxNavigatorHint_Edit,   &cxNavigatorHint_Post,      &cxNavigatorHint_Cancel,       &cxNavigatorHint_Refresh,
    &cxNavigatorHint_SaveBookmark, &cxNavigatorHint_GotoBookmark, &cxNavigatorHint_Filter};

// Milliseconds. A held button waits 400 for its first repeat and 100 between later ones, so
// holding it for one second gives about seven repeats.
constexpr UINT RepeatFirstDelay = 400;
constexpr UINT RepeatDelay = 100;
constexpr UINT HintDelay = 500;

// Shared by the navigators that have no image of their own for a button; built on first use and
// owned here until FreeNavigatorImages.
TCustomImageList* DefaultImages = nullptr;

// The part of a hint before its first "|".
String ShortHint(const String& Hint)
{
    // "Next|Go to the next record" gives "Next". A hint that starts with the bar gives an empty
    // string, and ShowHint then opens no window.
    const size_t bar = Hint.find('|');
    return bar == String::npos ? Hint : Hint.substr(0, bar);
}

}  // namespace

TCustomImageList* NavigatorImages()
{
    if (!DefaultImages) {
        // The unique_ptr holds the list until it is filled. If loading throws, DefaultImages stays
        // null and the next call tries again.
        std::unique_ptr<TImageList> images(new TImageList(12, 11));
        TBitmap strip;
        LoadBitmapFromResourceName(&strip, "CXNAVIGATORBUTTONS");
        // Olive pixels of the strip become the transparent part of the glyphs.
        images->AddMasked(&strip, clOlive);
        DefaultImages = images.release();
    }
    return DefaultImages;
}

void FreeNavigatorImages()
{
    delete DefaultImages;
    // Reset so that a later NavigatorImages builds a new list instead of returning the deleted
    // one. Pointers handed out earlier are no longer valid.
    DefaultImages = nullptr;
}

// ---- one button ------------------------------------------------------------------------------

TcxNavigatorButton::TcxNavigatorButton(TcxCustomNavigatorButtons* AButtons, int ADefaultIndex)
    : FButtons(AButtons), FDefaultIndex(ADefaultIndex)
{
}

IcxNavigatorOwner* TcxNavigatorButton::Navigator() const { return FButtons->GetNavigator(); }

TPersistent* TcxNavigatorButton::GetOwner() { return FButtons; }

// Goes through the setters, so the navigator is told of what really changed. A source of another
// type is left to TPersistent.
void TcxNavigatorButton::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TcxNavigatorButton*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    SetEnabled(source->FEnabled);
    SetHint(source->FHint);
    SetImageIndex(source->FImageIndex);
    SetVisible(source->FVisible);
    // Must follow SetVisible, which sets this flag to true whatever the source had.
    FIsVisibleAssigned = source->FIsVisibleAssigned;
    SetOnClick(source->FOnClick);
}

void TcxNavigatorButton::SetEnabled(bool Value)
{
    if (FEnabled == Value) return;
    FEnabled = Value;
    // A hidden button takes no room, so the layout is redone only for a visible one; the
    // notification goes out either way.
    if (FVisible) Navigator()->RecalculateNavigator();
    Navigator()->NavigatorChanged(nctSize);
}

void TcxNavigatorButton::SetHint(const String& Value)
{
    if (FHint == Value) return;
    FHint = Value;
    Navigator()->NavigatorChanged(nctProperties);
}

void TcxNavigatorButton::SetImageIndex(int Value)
{
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    if (FVisible) Navigator()->RecalculateNavigator();
    Navigator()->NavigatorChanged(nctSize);
}

void TcxNavigatorButton::SetVisible(bool Value)
{
    // Set before the equality test: assigning the value the button already has still counts as an
    // explicit choice.
    FIsVisibleAssigned = true;
    if (FVisible == Value) return;
    FVisible = Value;
    Navigator()->RecalculateNavigator();
    Navigator()->NavigatorChanged(nctLayout);
}

void TcxNavigatorButton::SetOnClick(TNotifyEvent Value)
{
    FOnClick = std::move(Value);
    Navigator()->NavigatorChanged(nctProperties);
}

bool TcxNavigatorButton::GetInternalEnabled() const
{
    // Two conditions have to agree: the button's own switch and what the button set reports for
    // this index, such as the position in the data.
    return FEnabled && FButtons->IsButtonEnabled(FDefaultIndex);
}

String TcxNavigatorButton::GetInternalHint() const
{
    if (!FHint.empty()) return FHint;
    String hint;
    FButtons->GetButtonHint(FDefaultIndex, hint);
    return hint;
}

TCustomImageList* TcxNavigatorButton::GetInternalImages() const
{
    // The test here and in GetInternalImageIndex must stay the same, or an index would be used
    // with the wrong list. With a custom list and image index 3, both pick image 3 of that list;
    // with -1, or without a custom list, both fall back to the default strip and the default
    // index.
    return FButtons->GetImages() && FImageIndex >= 0 ? FButtons->GetImages() : NavigatorImages();
}

int TcxNavigatorButton::GetInternalImageIndex() const
{
    return FButtons->GetImages() && FImageIndex >= 0 ? FImageIndex : FDefaultIndex;
}

int TcxNavigatorButton::GetWidth() const { return GetInternalImages()->GetWidth(); }

int TcxNavigatorButton::GetHeight() const { return GetInternalImages()->GetHeight(); }

// Tries three levels in turn. The button's own handler replaces everything else; otherwise the
// set's event runs and can set done to suppress the built-in action; only if it leaves done false
// does DoButtonClick act.
void TcxNavigatorButton::DoClick()
{
    if (FOnClick) {
        FOnClick(this);
        return;
    }
    bool done = false;
    if (FButtons->GetOnButtonClick()) FButtons->GetOnButtonClick()(FButtons, FDefaultIndex, done);
    if (!done) FButtons->DoButtonClick(FDefaultIndex);
}

// ---- the buttons --------------------------------------------------------------------------------

TcxCustomNavigatorButtons::TcxCustomNavigatorButtons(IcxNavigatorOwner* ANavigator)
    : FImageChangeLink(std::make_unique<TChangeLink>()), FNavigator(ANavigator)
{
    FImageChangeLink->OnChange = [this](TObject* Sender) { ImageListChange(Sender); };
    CreateButtons();
}

TcxCustomNavigatorButtons::~TcxCustomNavigatorButtons()
{
    DestroyButtons();
}

void TcxCustomNavigatorButtons::CreateButtons()
{
    // The loop counter becomes the button's permanent default index, from 0 to
    // NavigatorButtonCount - 1.
    for (int i = 0; i < NavigatorButtonCount; ++i)
        FButtons.push_back(std::make_unique<TcxNavigatorButton>(this, i));
}

void TcxCustomNavigatorButtons::DestroyButtons() { FButtons.clear(); }

TPersistent* TcxCustomNavigatorButtons::GetOwner() { return FNavigator->GetNavigatorOwner(); }

void TcxCustomNavigatorButtons::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TcxCustomNavigatorButtons*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Copies pairwise up to the shorter of the two sets, so sets of different length can be
    // assigned to each other.
    for (int i = 0; i < ButtonCount() && i < source->ButtonCount(); ++i) GetButton(i)->Assign(source->GetButton(i));
    SetConfirmDelete(source->FConfirmDelete);
    SetImages(source->FImages);
    SetOnButtonClick(source->FOnButtonClick);
}

void TcxCustomNavigatorButtons::SetImages(TCustomImageList* Value)
{
    if (FImages == Value) return;
    // The link is taken off the old list before the switch; otherwise changes in that list would
    // go on triggering a new layout here.
    if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
    FImages = Value;
    if (FImages) FImages->RegisterChanges(FImageChangeLink.get());
}

void TcxCustomNavigatorButtons::SetConfirmDelete(bool Value) { FConfirmDelete = Value; }

void TcxCustomNavigatorButtons::SetOnButtonClick(TcxNavigatorButtonClickEvent Value)
{
    FOnButtonClick = std::move(Value);
}

// An altered list may have another image size, and button widths and heights derive from it.
void TcxCustomNavigatorButtons::ImageListChange(TObject*) { FNavigator->RecalculateNavigator(); }

// At this level the index plays no part: the buttons follow the host control, and without a
// control they are disabled.
bool TcxCustomNavigatorButtons::IsButtonEnabled(int)
{
    TWinControl* control = FNavigator->GetNavigatorControl();
    return control && control->GetEnabled();
}

void TcxCustomNavigatorButtons::GetButtonHint(int Index, String& Hint)
{
    // An index outside the table yields an empty hint rather than a read past its end.
    Hint = Index >= 0 && Index < NavigatorButtonCount ? GetLocalizedResString(DefaultHints[Index]) : String();
}

void TcxCustomNavigatorButtons::DoButtonClick(int) {}

// ---- as a data view publishes them ----------------------------------------------------------------

void TcxNavigatorControlButtons::SetImages(TCustomImageList* Value)
{
    // The base setter makes the same test but returns nothing, so it is repeated here to keep an
    // unchanged list from causing a new layout and a notification.
    if (FImages == Value) return;
    TcxCustomNavigatorButtons::SetImages(Value);
    // Asks the list to notify the owning component when it is destroyed, so that the owner can let
    // go of the pointer.
    if (TComponent* owner = GetNavigator()->GetNavigatorOwner(); owner && Value) Value->FreeNotification(owner);
    GetNavigator()->RecalculateNavigator();
    GetNavigator()->NavigatorChanged(nctSize);
}

void TcxNavigatorControlButtons::SetConfirmDelete(bool Value)
{
    if (FConfirmDelete == Value) return;
    FConfirmDelete = Value;
    GetNavigator()->NavigatorChanged(nctProperties);
}

void TcxNavigatorControlButtons::SetOnButtonClick(TcxNavigatorButtonClickEvent Value)
{
    FOnButtonClick = std::move(Value);
    GetNavigator()->NavigatorChanged(nctProperties);
}

// The data view's navigator is asked for through the event on every call and not cached. The
// result is null when no handler is set or the handler leaves it untouched, so callers must test
// it.
IcxNavigator* TcxNavigatorControlButtons::GetIcxNavigator() const
{
    IcxNavigator* navigator = nullptr;
    if (OnGetNavigator) OnGetNavigator(navigator);
    return navigator;
}

bool TcxNavigatorControlButtons::IsButtonEnabled(int Index)
{
    IcxNavigator* navigator = GetIcxNavigator();
    if (!navigator || !TcxCustomNavigatorButtons::IsButtonEnabled(Index)) return false;
    // Answered before the IsActive test, so filtering stays available while the navigator is
    // inactive.
    if (Index == NBDI_FILTER) return true;
    if (!navigator->IsActive()) return false;
    switch (Index) {
    case NBDI_FIRST:
    case NBDI_PRIORPAGE:
    case NBDI_PRIOR:
        // On the first record the three backward buttons go off together, while the forward ones
        // depend on IsEof alone. With no records, where both ends may be reported, both groups can
        // be off.
        return !navigator->IsBof();
    case NBDI_NEXT:
    case NBDI_NEXTPAGE:
    case NBDI_LAST:
        return !navigator->IsEof();
    case NBDI_INSERT:
        return navigator->CanInsert();
    case NBDI_DELETE:
        return navigator->CanDelete();
    case NBDI_EDIT:
        // Edit is offered only outside editing, Post and Cancel only during it, so Edit is never
        // enabled together with those two.
        return navigator->CanEdit() && !navigator->IsEditing();
    case NBDI_POST:
    case NBDI_CANCEL:
        return navigator->IsEditing();
    case NBDI_GOTOBOOKMARK:
        return navigator->IsBookmarkAvailable();
    default:
        // Indexes without a case of their own, such as refresh and saving a bookmark, need no more
        // than an active navigator.
        return true;
    }
}

void TcxNavigatorControlButtons::DoButtonClick(int Index)
{
    if (IcxNavigator* navigator = GetIcxNavigator()) navigator->DoAction(Index);
    // Comes after the action because that may have moved the record or changed the editing state
    // on which IsButtonEnabled depends.
    GetNavigator()->RefreshNavigatorButtons();
}

void TcxNavigatorControlButtons::ReleaseBookmark()
{
    IcxNavigator* navigator = GetIcxNavigator();
    if (navigator && navigator->IsBookmarkAvailable()) navigator->ClearBookmark();
}

// ---- the notifier ----------------------------------------------------------------------------------

void TcxNavigatorControlNotifier::AddNavigator(IcxNavigatorOwner* Navigator) { FList.push_back(Navigator); }

void TcxNavigatorControlNotifier::RemoveNavigator(IcxNavigatorOwner* Navigator)
{
    // Drops every entry equal to Navigator, so one call undoes repeated additions, and an unknown
    // navigator changes nothing. The list holds plain pointers: a navigator has to be removed
    // before it is destroyed.
    FList.erase(std::remove(FList.begin(), FList.end(), Navigator), FList.end());
}

void TcxNavigatorControlNotifier::RefreshNavigatorButtons()
{
    // The list is walked directly, so a refresh must not add or remove navigators while this runs.
    for (IcxNavigatorOwner* navigator : FList) navigator->RefreshNavigatorButtons();
}

// ---- layout, painting and the mouse -------------------------------------------------------------

TcxNavigatorViewInfo::TcxNavigatorViewInfo(IcxNavigatorOwner* ANavigator, bool AIsInplace)
    : FNavigator(ANavigator), FIsInplace(AIsInplace), FRepeatTimer(std::make_unique<TcxTimer>(nullptr)),
      FHintTimer(std::make_unique<TcxTimer>(nullptr))
{
    // Both timers start switched off. The repeat timer gets its interval at each press, since that
    // changes after the first tick.
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetOnTimer([this](TObject* Sender) { DoRepeatTimer(Sender); });
    FHintTimer->SetEnabled(false);
    FHintTimer->SetInterval(HintDelay);
    FHintTimer->SetOnTimer([this](TObject* Sender) { DoHintTimer(Sender); });
}

TcxNavigatorViewInfo::~TcxNavigatorViewInfo() = default;

const TcxCustomLookAndFeelPainter* TcxNavigatorViewInfo::Painter() const
{
    return FNavigator->GetNavigatorLookAndFeel()->GetPainter();
}

TWinControl* TcxNavigatorViewInfo::Control() const { return FNavigator->GetNavigatorControl(); }

bool TcxNavigatorViewInfo::IsControlEnabled() const { return Control() && Control()->GetEnabled(); }

// Disabled wins over the rest. A pressed button looks pressed only while the mouse is over it;
// once the mouse slides off it looks normal, and the button now under the mouse looks hot.
TcxButtonState TcxNavigatorViewInfo::GetButtonState(TcxNavigatorButtonViewInfo* AButton) const
{
    if (!AButton->Enabled) return cxbsDisabled;
    if (AButton == FPressedButton && AButton == FHotButton) return cxbsPressed;
    if (AButton == FHotButton) return cxbsHot;
    return cxbsNormal;
}

// The border widths depend on the place in the group, so the same button can differ in width when
// its neighbours are hidden. A 12 pixel image with borders of 2 and 2 gives 12 + 2 + 2 + 1 = 17.
int TcxNavigatorViewInfo::GetButtonWidth(TcxNavigatorButton* AButton, int Position, int Count) const
{
    int left, top, right, bottom;
    Painter()->ButtonGroupBorderWidths(Count, Position, left, top, right, bottom);
    return AButton->GetWidth() + left + right + 1;
}

int TcxNavigatorViewInfo::GetButtonHeight(TcxNavigatorButton* AButton, int Position, int Count,
                                          bool AddGlyphHeight) const
{
    int left, top, right, bottom;
    Painter()->ButtonGroupBorderWidths(Count, Position, left, top, right, bottom);
    // Without the glyph height this is only the least height the borders need, which lets a low
    // control keep its height and clip the images.
    return top + bottom + 1 + (AddGlyphHeight ? AButton->GetHeight() : 0);
}

void TcxNavigatorViewInfo::UpdateButtonsInfo()
{
    TRect bounds;
    FNavigator->GetNavigatorBounds(bounds);
    int width = bounds.Width(), height = bounds.Height();
    // Works on local copies: the adjusted size is dropped here, and only the rectangles stored in
    // the button infos are kept.
    CalculateBounds(width, height, false);
    for (auto& info : FButtonsInfo) {
        info->Enabled = info->Button->GetInternalEnabled();
        info->Hint = info->Button->GetInternalHint();
    }
    // Cleared last, because CalculateBounds sets it and the enabled states and hints must be
    // filled in first.
    FIsDirty = false;
}

// Width and Height go in as the wanted size and come out as the size the visible buttons take:
// never less than they need, and with the width rounded down to an equal share per button.
void TcxNavigatorViewInfo::CalculateBounds(int& Width, int& Height, bool AddGlyphHeight)
{
    // Only geometry is computed here. The flag makes the next paint fetch enabled states and hints
    // too, even when the caller wanted just a size.
    FIsDirty = true;
    // Remembered by button, not by info, because infos are reused by position: if button 2 gets
    // hidden, its info now serves button 3. A hot, pressed or focused button that is no longer
    // visible loses that role.
    TcxNavigatorButton* hot = FHotButton ? FHotButton->Button : nullptr;
    TcxNavigatorButton* pressed = FPressedButton ? FPressedButton->Button : nullptr;
    TcxNavigatorButton* focused = FFocusedButton ? FFocusedButton->Button : nullptr;
    FHotButton = FPressedButton = FFocusedButton = nullptr;

    TcxCustomNavigatorButtons* buttons = FNavigator->GetNavigatorButtons();
    std::vector<TcxNavigatorButton*> visible;
    for (int i = 0; i < buttons->ButtonCount(); ++i)
        if (buttons->GetButton(i)->GetVisible()) visible.push_back(buttons->GetButton(i));
    const int count = static_cast<int>(visible.size());
    FButtonsInfo.resize(visible.size());
    for (auto& info : FButtonsInfo)
        if (!info) info = std::make_unique<TcxNavigatorButtonViewInfo>();

    std::vector<int> widths(visible.size());
    int sum = 0, tallest = 0;
    for (int i = 0; i < count; ++i) {
        TcxNavigatorButtonViewInfo* info = FButtonsInfo[i].get();
        info->Button = visible[i];
        if (visible[i] == hot) FHotButton = info;
        if (visible[i] == pressed) FPressedButton = info;
        if (visible[i] == focused) FFocusedButton = info;
        widths[i] = GetButtonWidth(visible[i], i, count);
        sum += widths[i];
        tallest = std::max(tallest, GetButtonHeight(visible[i], i, count, AddGlyphHeight));
    }
    Height = std::max(Height, tallest);
    int share = 0;
    // Spare width is split evenly and the remainder given up. With Width 200, 15 buttons and a sum
    // of 180, share is 20 / 15 = 1 and Width becomes 195. When Width is below the sum, share stays
    // 0 and Width grows to the sum.
    if (count > 0 && Width >= sum) share = (Width - sum) / count;
    Width = sum + share * count;

    TRect bounds;
    FNavigator->GetNavigatorBounds(bounds);
    int x = bounds.left;
    for (int i = 0; i < count; ++i) {
        FButtonsInfo[i]->Bounds = TRect{x, bounds.top, x + widths[i] + share, bounds.top + Height};
        x = FButtonsInfo[i]->Bounds.right;
    }
}

void TcxNavigatorViewInfo::ClearButtonsInfo()
{
    FButtonsInfo.clear();
    // These point into the infos just destroyed, so they have to be cleared along with them.
    FHotButton = FPressedButton = FFocusedButton = nullptr;
    FIsDirty = true;
}

TcxNavigatorButtonViewInfo* TcxNavigatorViewInfo::GetButtonAt(const TPoint& P) const
{
    for (auto& info : FButtonsInfo)
        if (PtInRect(&info->Bounds, P)) return info.get();
    return nullptr;
}

void TcxNavigatorViewInfo::RefreshButtons()
{
    // Touches only the buttons whose state flipped, which keeps frequent refreshes from repainting
    // the whole strip. The layout stays as it is.
    for (auto& info : FButtonsInfo)
        if (info->Enabled != info->Button->GetInternalEnabled()) {
            info->Enabled = !info->Enabled;
            InvalidateButton(info.get());
        }
}

void TcxNavigatorViewInfo::InvalidateButton(TcxNavigatorButtonViewInfo* AButton)
{
    // Null is accepted because MouseUp passes the pressed button even when there was none.
    if (!AButton) return;
    TWinControl* control = Control();
    if (control && control->HandleAllocated()) InvalidateRect(control->GetHandle(), &AButton->Bounds, false);
}

void TcxNavigatorViewInfo::Paint()
{
    TcxCanvas canvas(FNavigator->GetNavigatorCanvas());
    if (FIsDirty) UpdateButtonsInfo();
    for (int i = 0; i < ButtonInfoCount(); ++i) PaintButton(i);
    TRect bounds;
    FNavigator->GetNavigatorBounds(bounds);
    TWinControl* control = Control();
    const bool designing = control && control->GetComponentState().Contains(csDesigning);
    const bool selected = FIsSelected || (!FIsInplace && designing && IsControlEnabled());
    const bool active = FIsInplace && IsControlEnabled();
    Painter()->DrawButtonGroupBorder(&canvas, bounds, active, selected);
    // Takes the strip out of the clip region, so that what is drawn later on this canvas does not
    // paint over the buttons.
    if (FIsInplace) canvas.ExcludeClipRect(bounds);
}

// Paints from the inside out: first the image, then the button around it with the image area
// excluded from clipping, so no pixel of the image is drawn over.
void TcxNavigatorViewInfo::PaintButton(int Position)
{
    TcxCanvas canvas(FNavigator->GetNavigatorCanvas());
    TcxNavigatorButtonViewInfo* info = FButtonsInfo[Position].get();
    const TRect& R = info->Bounds;
    if (!canvas.RectVisible(R)) return;
    const int count = ButtonInfoCount();
    const TcxButtonState state = GetButtonState(info);
    const TcxCustomLookAndFeelPainter* painter = Painter();
    const TRect display = painter->AdjustGroupButtonContentRect(R, count, Position);
    TCustomImageList* images = info->Button->GetInternalImages();
    const int w = images->GetWidth(), h = images->GetHeight();
    // Centres the image: 12 pixels in a 20 pixel wide area start 4 from its left. Right and bottom
    // are set only after the pressed shift, so they move with it.
    TRect image{display.left + (display.Width() - w) / 2, display.top + (display.Height() - h) / 2, 0, 0};
    if (state == cxbsPressed) image = RectOffset(image, 1, 1);
    image.right = image.left + w;
    image.bottom = image.top + h;

    int left, top, right, bottom;
    painter->ButtonGroupBorderWidths(count, Position, left, top, right, bottom);
    const TRect content{display.left + left, display.top + top, display.right - right, display.bottom - bottom};
    TRect shown;
    // Only the part of the image inside the content area was really drawn, so only that part may
    // be excluded; the rest is left for the button to fill.
    IntersectRects(shown, image, content);

    const int saved = SaveDC(canvas.GetHandle());
    canvas.IntersectClipRect(content);
    DrawImageListItem(&canvas, images, info->Button->GetInternalImageIndex(), image, painter->ButtonFaceColor(state),
                      state != cxbsDisabled);
    // Lifts the clip to the content area, which would otherwise cut off the button's borders drawn
    // below.
    RestoreDC(canvas.GetHandle(), saved);

    // With no focused button, the first visible one carries the focus mark. Position is a valid
    // index, so the list is not empty here.
    TcxNavigatorButtonViewInfo* focused = FFocusedButton ? FFocusedButton : FButtonsInfo.front().get();
    if (FNavigator->GetNavigatorTabStop() && FNavigator->GetNavigatorFocused() && info == focused)
        canvas.DrawFocusRect(RectInflate(image, 1, 1));
    canvas.ExcludeClipRect(shown);
    painter->DrawButtonInGroup(&canvas, R, state, count, Position, clWindow);
}

void TcxNavigatorViewInfo::SetHotButton(TcxNavigatorButtonViewInfo* AButton)
{
    if (AButton == FHotButton) return;
    // A disabled button looks the same hot or not, so it needs no repaint.
    if (FHotButton && FHotButton->Enabled) InvalidateButton(FHotButton);
    FHotButton = AButton;
    if (FHotButton && FHotButton->Enabled) InvalidateButton(FHotButton);
}

void TcxNavigatorViewInfo::CheckSelected()
{
    if (!Painter()->ButtonTracksHot()) return;
    // Any of the three marks the whole group as selected, so this has to be called after each
    // change to them. Painters that do not track the hot state never get this far.
    const bool selected = FHotButton || FPressedButton || FNavigator->GetNavigatorFocused();
    if (selected == FIsSelected) return;
    FIsSelected = selected;
    TWinControl* control = Control();
    if (control && control->HandleAllocated()) {
        TRect bounds;
        FNavigator->GetNavigatorBounds(bounds);
        // Only the one pixel rim shows the difference, so the buttons inside are not repainted.
        InvalidateFrameRect(control->GetHandle(), bounds, RectInflate(bounds, -1, -1), false);
    }
}

void TcxNavigatorViewInfo::MouseDown(int X, int Y)
{
    FHintTimer->SetEnabled(false);
    HideHint();
    TcxNavigatorButtonViewInfo* info = GetButtonAt(TPoint{X, Y});
    // The button goes down under the mouse: it is hot as well as pressed, so a
    // release without any move in between still counts as over it.
    if (info) SetHotButton(info);
    if (info && GetButtonState(info) != cxbsDisabled) {
        FRepeatTimer->SetInterval(RepeatFirstDelay);
        FRepeatTimer->SetEnabled(true);
        FPressedButton = info;
        FFocusedButton = info;
        InvalidateButton(info);
    }
    CheckSelected();
}

void TcxNavigatorViewInfo::MouseMove(int X, int Y)
{
    TcxNavigatorButtonViewInfo* info = GetButtonAt(TPoint{X, Y});
    // Moves within the same button do not restart the hint delay.
    if (info != FHotButton) {
        SetHotButton(info);
        // While a hint is showing, the one for the next button replaces it at once; otherwise the
        // wait starts over.
        if (FHintWindow && FHintWindow->IsHintShowing())
            ShowHint(true);
        else {
            // Switching off and on again restarts the full interval.
            FHintTimer->SetEnabled(false);
            FHintTimer->SetEnabled(true);
        }
    }
    if (!FHotButton) HideHint();
    CheckSelected();
}

// Ends a press, whether called for the mouse message or from the repeat timer. The pressed button
// is cleared before the click, so a second call clicks nothing. The click comes last because its
// handler may rebuild the button infos, for instance by hiding a button.
void TcxNavigatorViewInfo::MouseUp()
{
    FRepeatTimer->SetEnabled(false);
    TcxNavigatorButtonViewInfo* pressed = FPressedButton;
    FPressedButton = nullptr;
    InvalidateButton(pressed);
    FHintTimer->SetEnabled(true);
    CheckSelected();
    // A press that the user takes away from the button before letting go is
    // given up: only a release over the pressed button clicks it.
    if (pressed && pressed == FHotButton) pressed->Button->DoClick();
}

void TcxNavigatorViewInfo::DoRepeatTimer(TObject*)
{
    // GetKeyState is negative while the key is down. Zero or more means the button was let go
    // without MouseUp having ended the press, so it is ended here.
    if (GetKeyState(VK_LBUTTON) >= 0) {
        FRepeatTimer->SetEnabled(false);
        MouseUp();
        return;
    }
    FRepeatTimer->SetInterval(RepeatDelay);
    TcxNavigatorButtonViewInfo* pressed = FPressedButton;
    // Sliding off the button only pauses repeating: the timer runs on, and returning resumes it.
    // Enabled is checked on every tick, so repeating stops once a step reaches the last record and
    // the button is refreshed to disabled.
    if (pressed && pressed == FHotButton && pressed->Enabled) {
        const int index = pressed->Button->GetDefaultIndex();
        // Only the single-step buttons repeat; the others act once, on release.
        if (index == NBDI_PRIOR || index == NBDI_NEXT) {
            // If the click throws, the timer is stopped, or the same error would come up again at
            // every tick.
            auto stop = guard::on_failure([this] { FRepeatTimer->SetEnabled(false); });
            pressed->Button->DoClick();
        }
    }
}

void TcxNavigatorViewInfo::DoHintTimer(TObject*) { ShowHint(true); }

// Destroys the old window first in every case, so there is at most one and a call with false
// simply hides it. Switching the timer off makes each delay fire once.
void TcxNavigatorViewInfo::ShowHint(bool Show)
{
    if (FHintWindow) FHintWindow->ReleaseHandle();
    FHintWindow.reset();
    FHintTimer->SetEnabled(false);
    if (!Show || !FHotButton || !FNavigator->GetNavigatorShowHint()) return;
    const String text = ShortHint(FHotButton->Hint);
    // The mouse may have left the control during the delay without a move being reported, so its
    // place is checked again.
    if (text.empty() || !Control() || !IsControlUnderMouse(Control())) return;
    FHintWindow = std::make_unique<THintWindow>(nullptr);
    FHintWindow->SetColor(Application->HintColor);
    TRect R = FHintWindow->CalcHintRect(Screen->GetWidth(), text);
    POINT cursor{};
    GetCursorPos(&cursor);
    const int below = GetSystemMetrics(SM_CYCURSOR);
    // Shifted down by the cursor height to keep clear of the pointer: a cursor at y 300 with a
    // height of 32 moves the hint down by 332.
    R = RectOffset(R, cursor.x, cursor.y + below);
    FHintWindow->ActivateHint(R, text);
}
