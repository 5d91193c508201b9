/*
 * Implements a combo box whose items pair a value with a description and an image. The settings
 * own the items and refer to two image lists; a change in these ends in Changed(), so the editor
 * can lay itself out anew. For drawing, the view data looks up the item of the edit value, or the
 * list's current one, and hands its text and image index to the view info, which paints the image
 * over what the inherited text painting left. In the other direction an item's position serves as
 * the lookup key: the drop-down list selects a position and the editor turns it back into that
 * item's value. Values or positions without an item fall back to the default description and
 * image, or to Null.
 */
#include "ui/editors/value/cxImageComboBox.h"
#include "ui/editors/text/cxEditPublished.h"

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Text.h"
#include "platform/classes/Filer.h"
#include "platform/controls/ControlProperties.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/value/cxListEditorsPublished.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxEditPaintUtils.h"
#include "ui/foundation/cxGeometry.h"

// ---- items ------------------------------------------------------------------------------------

TcxImageComboBoxItem::TcxImageComboBoxItem(TCollection* Collection) : TCollectionItem(Collection)
{
    auto* owner = Collection ? dynamic_cast<TcxCustomImageComboBoxProperties*>(Collection->GetOwner()) : nullptr;
    TCustomImageList* images = owner ? owner->GetImages() : nullptr;
    // A new item takes its own position as image index only while the list has at least as many
    // images as the collection has items. With fewer images, or with an owner of another kind,
    // FImageIndex keeps its initial value.
    if (images && images->GetCount() >= Collection->GetCount()) FImageIndex = GetIndex();
}

void TcxImageComboBoxItem::Assign(TPersistent* Source)
{
    auto* item = dynamic_cast<TcxImageComboBoxItem*>(Source);
    if (!item) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The fields are copied directly instead of through the setters, so the collection hears of
    // one change at the end and not of one per field.
    FDescription = item->FDescription;
    FImageIndex = item->FImageIndex;
    FTag = item->FTag;
    FValue = item->FValue;
    Changed(false);
}

void TcxImageComboBoxItem::SetDescription(const String& Value)
{
    if (FDescription == Value) return;
    FDescription = Value;
    Changed(false);
}

void TcxImageComboBoxItem::SetImageIndex(int Value)
{
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    Changed(false);
}

void TcxImageComboBoxItem::SetValue(const Variant& Value)
{
    // Exact: 1 and "1" are different values of an item.
    if (VarType(FValue) == VarType(Value) && FValue == Value) return;
    FValue = Value;
    Changed(false);
}

TcxImageComboBoxItems::TcxImageComboBoxItems(TPersistent* AOwner)
    : TOwnedCollection(AOwner, ItemClassOf<TcxImageComboBoxItem>())
{
}

// The item passed in is ignored: a change to one item counts as a change of the settings as a
// whole. An owner that is not edit properties is simply not told.
void TcxImageComboBoxItems::Update(TCollectionItem*)
{
    if (auto* owner = dynamic_cast<TcxCustomEditProperties*>(GetOwner())) owner->Changed();
}

// ---- settings ---------------------------------------------------------------------------------

TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner),
      FItems(std::make_unique<TcxImageComboBoxItems>(this)),
      FImagesLink(std::make_unique<TChangeLink>()),
      FLargeImagesLink(std::make_unique<TChangeLink>()),
      FNotificator(std::make_unique<TcxFreeNotificator>(nullptr))
{
    // A redrawn or refilled image list counts as a change of these settings. The two links are
    // separate objects, so one list can serve both roles and still be released from one role at a
    // time.
    FImagesLink->OnChange = [this](TObject*) { Changed(); };
    FLargeImagesLink->OnChange = [this](TObject*) { Changed(); };
    FNotificator->OnFreeNotification = [this](TComponent* Sender) { ImageListFreed(Sender); };
    SetDropDownListStyle(lsFixedList);
}

TcxImageComboBoxProperties::TcxImageComboBoxProperties(TPersistent* AOwner)
    : TcxCustomImageComboBoxProperties(AOwner)
{
    PublishImageComboBoxProperties();
}

TcxCustomImageComboBoxProperties::~TcxCustomImageComboBoxProperties()
{
    // The lists are not owned and may outlive these settings. The links must be withdrawn here,
    // before the members holding them are destroyed, or a list would keep a pointer to a dead
    // link.
    if (FImages) FImages->UnRegisterChanges(FImagesLink.get());
    if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeImagesLink.get());
}

void TcxCustomImageComboBoxProperties::Assign(TPersistent* Source)
{
    BeginUpdate();
    // The guard pairs EndUpdate() with BeginUpdate() on the early return for a foreign source and
    // on an exception as well; a missed call would leave the settings locked in an update.
    auto done = guard::on_exit([this] { EndUpdate(); });
    TcxCustomComboBoxProperties::Assign(Source);
    auto* src = dynamic_cast<TcxCustomImageComboBoxProperties*>(Source);
    if (!src) return;
    SetDefaultDescription(src->FDefaultDescription);
    SetDefaultImageIndex(src->FDefaultImageIndex);
    SetImageAlign(src->FImageAlign);
    // The image lists are shared with the source, as only their pointers are taken over, while
    // SetItems() copies the items into this object's own collection.
    SetImages(src->FImages);
    SetItems(src->FItems.get());
    SetLargeImages(src->FLargeImages);
    SetMultiLineText(src->FMultiLineText);
    SetShowDescriptions(src->FShowDescriptions);
}

// Common body of the simple setters: an equal value returns before Changed(), so assigning the
// same setting again causes no new layout.
template <typename T>
void TcxCustomImageComboBoxProperties::Store(T& Field, const T& Value)
{
    if (Field == Value) return;
    Field = Value;
    Changed();
}

void TcxCustomImageComboBoxProperties::SetDefaultDescription(const String& Value) { Store(FDefaultDescription, Value); }
void TcxCustomImageComboBoxProperties::SetDefaultImageIndex(int Value) { Store(FDefaultImageIndex, Value); }
void TcxCustomImageComboBoxProperties::SetImageAlign(TcxImageAlign Value) { Store(FImageAlign, Value); }
void TcxCustomImageComboBoxProperties::SetMultiLineText(bool Value) { Store(FMultiLineText, Value); }
void TcxCustomImageComboBoxProperties::SetShowDescriptions(bool Value) { Store(FShowDescriptions, Value); }

void TcxCustomImageComboBoxProperties::SetImages(TCustomImageList* Value)
{
    SetImageList(FImages, FImagesLink.get(), Value);
}

void TcxCustomImageComboBoxProperties::SetLargeImages(TCustomImageList* Value)
{
    SetImageList(FLargeImages, FLargeImagesLink.get(), Value);
}

// Field is a reference to FImages or FLargeImages, so the comparison of the two members has to
// happen before Field is overwritten. Example: both hold list A and FImages is to become B. They
// are still equal, so the free notice for A stays for FLargeImages, while the link of FImages is
// withdrawn from A in either case. Passing nullptr just detaches the old list.
void TcxCustomImageComboBoxProperties::SetImageList(TCustomImageList*& Field, TChangeLink* Link,
                                                     TCustomImageList* Value)
{
    if (Field == Value) return;
    if (Field) {
        Field->UnRegisterChanges(Link);
        // The same list may serve as both: its notice stays while one holds it.
        if (FImages != FLargeImages) FNotificator->RemoveSender(Field);
    }
    Field = Value;
    if (Field) {
        Field->RegisterChanges(Link);
        FNotificator->AddSender(Field);
    }
    Changed();
}

void TcxCustomImageComboBoxProperties::ImageListFreed(TComponent* List)
{
    // The list's change links are dropped by the list itself as it goes.
    bool changed = false;
    // Both members are cleared before Changed() runs, so whoever reads the lists in response does
    // not meet the freed one. A list used in both roles causes a single notice.
    if (FImages == List) FImages = nullptr, changed = true;
    if (FLargeImages == List) FLargeImages = nullptr, changed = true;
    if (changed) Changed();
}

// Copies the content, so Value stays with the caller. Passing the collection already held skips
// the copy but still reports a change.
void TcxCustomImageComboBoxProperties::SetItems(TcxImageComboBoxItems* Value)
{
    if (Value != FItems.get()) FItems->Assign(Value);
    Changed();
}

// The first match in item order wins, so of two items with equal values the later one is never
// found here. Callers treat nullptr as "show the defaults".
TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::FindItemByValue(const Variant& Value) const
{
    for (int i = 0; i < FItems->GetCount(); ++i)
        if (VariantsEqual(FItems->GetItem(i)->GetValue(), Value)) return FItems->GetItem(i);
    return nullptr;
}

// Letter case does not count, and the first match wins. With descriptions hidden there is no
// visible text to match, so nothing is found.
TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::FindItemByDescription(const String& Text) const
{
    if (!FShowDescriptions) return nullptr;
    for (int i = 0; i < FItems->GetCount(); ++i)
        if (AnsiSameText(FItems->GetItem(i)->GetDescription(), Text)) return FItems->GetItem(i);
    return nullptr;
}

// A null Item is allowed and yields the default description and default image index. Hiding
// descriptions empties the text but leaves the image index as it is.
void TcxCustomImageComboBoxProperties::GetItemDisplayData(const TcxImageComboBoxItem* Item, String& Text,
                                                          int& ImageIndex) const
{
    if (FShowDescriptions) Text = Item ? Item->GetDescription() : FDefaultDescription;
    else Text.clear();
    ImageIndex = Item ? Item->GetImageIndex() : FDefaultImageIndex;
}

void TcxCustomImageComboBoxProperties::GetValueDisplayData(const Variant& Value, String& Text, int& ImageIndex) const
{
    GetItemDisplayData(FindItemByValue(Value), Text, ImageIndex);
}

// Unlike GetItemDisplayData() this ignores whether descriptions are shown, so
// EditValueToDisplayValue() yields the description even in an editor that draws only images.
String TcxCustomImageComboBoxProperties::ValueDescription(const Variant& Value) const
{
    const TcxImageComboBoxItem* item = FindItemByValue(Value);
    return item ? item->GetDescription() : FDefaultDescription;
}

TcxCustomEditClass TcxCustomImageComboBoxProperties::GetEditClass() const { return &NewEditOf<TcxImageComboBox>; }

TcxCustomEditViewData* TcxCustomImageComboBoxProperties::CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode,
                                                                        bool Flag)
{
    auto* viewData = new TcxImageComboBoxViewData(this, Style, InPlaceMode);
    viewData->DrawValueFlag = Flag;
    return viewData;
}

TClass TcxCustomImageComboBoxProperties::GetViewInfoClass() const { return ClassOf<TcxImageComboBoxViewInfo>(); }

TcxCustomTextEditProperties::TLookupDataClass TcxCustomImageComboBoxProperties::GetLookupDataClass()
{
    return [](TcxCustomTextEdit* Owner) -> TcxCustomTextEditLookupData* {
        return new TcxImageComboBoxLookupData(Owner);
    };
}

// Two values are equal when they would look the same, not when they are the same. Example: values
// 1 and 2 both described as "Open", with images 0 and 3, compare equal without an image list and
// different with one. Two values that match no item both get the defaults and so compare equal.
bool TcxCustomImageComboBoxProperties::CompareDisplayValues(const Variant& EditValue1, const Variant& EditValue2)
{
    String text1, text2;
    int image1 = -1, image2 = -1;
    GetValueDisplayData(EditValue1, text1, image1);
    GetValueDisplayData(EditValue2, text2, image2);
    return text1 == text2 && (!FImages || image1 == image2);
}

void TcxCustomImageComboBoxProperties::EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool)
{
    DisplayValue = Variant(ValueDescription(EditValue));
}

uint16_t TcxCustomImageComboBoxProperties::GetSupportedOperations()
{
    // The base mask contains neither 0x20 nor 0x40, so the two conditions below decide those bits
    // alone. With a button and visible descriptions the result is 0x37C.
    uint16_t result = 0x31C;
    if (GetButtons()->GetCount() > 0) result |= 0x20;
    if (FShowDescriptions) result |= 0x40;
    return result;
}

// ---- the drop-down list -----------------------------------------------------------------------

TcxImageComboBoxListBox::TcxImageComboBoxListBox(TComponent* AOwner) : TcxComboBoxListBox(AOwner)
{
    SetStyle(lbOwnerDrawVariable);
}

// Answers nullptr without an editor, or when its active properties are of another kind. The
// measuring and drawing methods check for this: the heights fall back to the inherited ones, the
// width becomes 0 and drawing is declined.
TcxCustomImageComboBoxProperties* TcxImageComboBoxListBox::ImageProperties() const
{
    return Edit ? dynamic_cast<TcxCustomImageComboBoxProperties*>(Edit->ActiveProperties()) : nullptr;
}

// A row is as high as the taller of its image and its text, each with 2 pixels added. An Index
// outside the items, such as the -1 from ApplyItemHeight(), measures a plain single line.
int TcxImageComboBoxListBox::GetItemHeight(int Index)
{
    TcxCustomImageComboBoxProperties* p = ImageProperties();
    if (!p) return TcxComboBoxListBox::GetItemHeight(Index);
    TCustomImageList* images = p->GetListImages();
    const int imagePart = images ? images->GetHeight() + 2 : 0;
    TCanvas* canvas = GetCanvas();
    canvas->SetFont(GetFont());
    // Must subtract the same insets that DoDrawItem() uses, or the measured wrapping differs from
    // the drawn one. Example: a client width of 120 and 16-pixel images leave 120 - 2 - 20 = 98
    // for the text. An ItemClientWidth of 0 makes this negative, which selects the single-line
    // height below.
    int textWidth = ItemClientWidth - 2;
    if (images) textWidth -= images->GetWidth() + 4;
    if (p->GetMultiLineText() && textWidth > 0 && Index >= 0 && Index < p->GetItems()->GetCount()) {
        // DT_CALCRECT draws nothing; it extends the bottom of the rectangle to fit the text
        // wrapped at the given width.
        RECT r{0, 0, textWidth, 0};
        ::DrawText(canvas->GetHandle(), p->GetItems()->GetItem(Index)->GetDescription(), &r,
                   DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        return std::max<int>(imagePart, r.bottom - r.top + 2);
    }
    return std::max(canvas->TextHeight("Wg") + 2, imagePart);
}

// Besides summing the rows this sets HasScrollBar and ItemClientWidth. GetItemHeight() reads the
// latter, so the width has to be settled before the first sum.
int TcxImageComboBoxListBox::GetItemsHeight(int Count, int MaxHeight)
{
    TcxCustomImageComboBoxProperties* p = ImageProperties();
    if (!p) return TcxComboBoxListBox::GetItemsHeight(Count, MaxHeight);
    const bool multiLine = p->GetMultiLineText();
    HasScrollBar = false;
    auto* combo = dynamic_cast<TcxCustomComboBox*>(Edit);
    if (multiLine && combo) {
        // Wrapped rows take the editor's width.
        TRect anchor;
        combo->GetPopupAnchorBounds(anchor);
        ItemClientWidth = anchor.Width();
        if (combo->GetPopupWindow()) {
            // The popup's own borders take part of the anchor's width, so they are subtracted
            // before wrapping is measured.
            const TRect e = combo->GetPopupWindow()->GetEditViewInfo()->GetClientExtent();
            ItemClientWidth -= e.left + e.right;
        }
    } else {
        ItemClientWidth = 0;
    }
    auto sum = [&] {
        int height = 0;
        for (int i = 0; i < Count; ++i) height += GetItemHeight(i);
        return height;
    };
    int height = sum();
    // A scroll bar narrows the rows, and narrower rows may wrap onto more lines, so the heights
    // are summed a second time. It is needed when the rows exceed MaxHeight or when Count leaves
    // some items out. The result is not cut to MaxHeight.
    if (multiLine && (height > MaxHeight || Count < p->GetItems()->GetCount())) {
        HasScrollBar = true;
        ItemClientWidth -= GetSystemMetrics(SM_CXVSCROLL);
        height = sum();
    }
    return height;
}

void TcxImageComboBoxListBox::ApplyItemHeight()
{
    // Rows measure themselves, each by its own description and image.
    if (GetStyle() != lbOwnerDrawVariable) {
        // The count is read before the style changes and set again afterwards, so the list has the
        // same number of rows under the new style.
        const int count = GetCount();
        SetStyle(lbOwnerDrawVariable);
        SetItemCount(count);
    }
    SetItemHeight(GetItemHeight(-1));
}

// Gives the width of the widest single-line row. The allowance of 8 beside an image, or 4 without
// one, is 2 more than the insets DoDrawItem() uses. Example: a 16-pixel image and a text of 50
// need 16 + 8 + 50 = 74, plus the scroll bar when there are more items than drop-down rows.
int TcxImageComboBoxListBox::GetItemsWidth()
{
    TcxCustomImageComboBoxProperties* p = ImageProperties();
    if (!p) return 0;
    TCustomImageList* images = p->GetListImages();
    TCanvas* canvas = GetCanvas();
    canvas->SetFont(GetFont());
    int widest = 0;
    for (int i = 0; i < p->GetItems()->GetCount(); ++i) {
        const int own = (images ? images->GetWidth() + 8 : 4) + canvas->TextWidth(p->GetItems()->GetItem(i)->GetDescription());
        widest = std::max(widest, own);
    }
    if (p->GetItems()->GetCount() > p->GetDropDownRows()) widest += GetSystemMetrics(SM_CXVSCROLL);
    return widest;
}

bool TcxImageComboBoxListBox::DoDrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    // The inherited method goes first; when it answers true the row is already drawn and must not
    // be painted over.
    if (TcxComboBoxListBox::DoDrawItem(Index, Rect, State)) return true;
    TcxCustomImageComboBoxProperties* p = ImageProperties();
    if (!p) return false;
    TcxCanvas* canvas = GetCxCanvas();
    // The background is filled before the index is checked, so a row without an item is still
    // painted blank and reported as drawn.
    canvas->FillRect(Rect);
    if (Index < 0 || Index >= p->GetItems()->GetCount()) return true;
    const TcxImageComboBoxItem* item = p->GetItems()->GetItem(Index);
    const UINT flags = DrawTextBiDiModeFlags(p->GetMultiLineText() ? DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX
                                                                   : DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // 2 pixels in from the side the text is read from.
    TRect r = Rect;
    if (UseRightToLeftReading()) r.right -= 2;
    else r.left += 2;
    TRect text = r;
    // The image takes its width plus 4 from one side and the text gets the rest. Example: a row
    // from 0 to 100 read left to right with 16-pixel images puts the image area at 2 to 22, draws
    // the image at 3 and starts the text at 22. The side follows the image alignment, not the
    // reading direction.
    if (TCustomImageList* images = p->GetListImages()) {
        TRect image = r;
        if (p->GetImageAlign() == iaRight) {
            image.left = r.right - images->GetWidth() - 4;
            text.right = image.left;
        } else {
            image.right = r.left + images->GetWidth() + 4;
            text.left = image.right;
        }
        // An index outside the list draws no image, but its space stays reserved, so the
        // descriptions of all rows line up.
        if (item->GetImageIndex() >= 0 && item->GetImageIndex() < images->GetCount())
            images->Draw(canvas->GetCanvas(), image.left + 1, image.top + (image.Height() - images->GetHeight()) / 2,
                         item->GetImageIndex(), GetEnabled());
    }
    if (text.right > text.left && text.bottom > text.top) {
        // Keeps DrawText from painting a background box behind the letters over the row's fill.
        SetBkMode(canvas->GetHandle(), TRANSPARENT);
        RECT tr = text;
        ::DrawText(canvas->GetHandle(), item->GetDescription(), &tr, flags);
    }
    return true;
}

// ---- the lookup list --------------------------------------------------------------------------

TcxCustomImageComboBoxProperties* TcxImageComboBoxLookupData::ImageProperties()
{
    // The unchecked cast relies on this lookup data being created for an editor with image combo
    // box properties, as GetLookupDataClass() does.
    return static_cast<TcxCustomImageComboBoxProperties*>(ActiveProperties());
}

TcxCustomTextEditLookupData::TListBoxClass TcxImageComboBoxLookupData::GetListBoxClass()
{
    return [](TComponent* Owner) -> TcxCustomEditListBox* { return new TcxImageComboBoxListBox(Owner); };
}

// Gives an empty string for an index outside the items, such as -1 when nothing is selected.
void TcxImageComboBoxLookupData::GetItemText(int Index, String& Text)
{
    TcxImageComboBoxItems* items = ImageProperties()->GetItems();
    Text = Index >= 0 && Index < items->GetCount() ? items->GetItem(Index)->GetDescription() : String();
}

int TcxImageComboBoxLookupData::GetItemCount() { return ImageProperties()->GetItems()->GetCount(); }

void TcxImageComboBoxLookupData::SyncSelectionWithEdit()
{
    // The list follows the value, not the text: two items may share a description.
    TcxImageComboBoxItem* item = ImageProperties()->FindItemByValue(GetEdit()->GetEditValue());
    // The position set here is what LookupKeyToEditValue() and DisplayValueToDrawValue() expect to
    // get back as the current key, with -1 for a value no item has.
    SetCurrent(item ? item->GetIndex() : -1);
}

// ---- view data and view info ------------------------------------------------------------------

void TcxImageComboBoxViewInfo::Assign(TObject* Source)
{
    TcxCustomTextEditViewInfo::Assign(Source);
    if (auto* src = dynamic_cast<TcxImageComboBoxViewInfo*>(Source)) {
        ImageRect = src->ImageRect;
        ImageIndex = src->ImageIndex;
        // Only the pointer is copied: both view infos refer to the same image list, and neither
        // owns it.
        Images = src->Images;
        ImageAlign = src->ImageAlign;
        ShowDescriptions = src->ShowDescriptions;
    }
}

void TcxImageComboBoxViewInfo::ShiftBy(int DX, int DY)
{
    TcxCustomTextEditViewInfo::ShiftBy(DX, DY);
    // The inherited shift does not know ImageRect; without this line the image would stay behind
    // when the text moves.
    ImageRect = RectOffset(ImageRect, DX, DY);
}

void TcxImageComboBoxViewInfo::InternalPaint(TcxCanvas* ACanvas)
{
    TcxCustomTextEditViewInfo::InternalPaint(ACanvas);
    if (!Images || ImageIndex < 0 || ImageIndex >= Images->GetCount()) return;
    TRect clip;
    // Calculate() centres the image without shrinking it, so an image larger than the control
    // reaches past its edges. It is clipped to the inside of the frame, and one wholly outside is
    // skipped.
    if (!IntersectRects(clip, ImageRect, FrameInnerRect)) return;
    HDC dc = ACanvas->GetHandle();
    const int saved = SaveDC(dc);
    // Brings the old clipping region back however the method is left, so later painting on the
    // same canvas is not cut to the image.
    auto restore = guard::on_exit([&] { RestoreDC(dc, saved); });
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    if (Transparent) Images->Draw(ACanvas->GetCanvas(), ImageRect.left, ImageRect.top, ImageIndex, Enabled);
    else DrawImageListItem(ACanvas, Images, ImageIndex, ImageRect, FillColor, Enabled);
}

// The inherited calculation has to run first, as InnerControlRect is the area divided here between
// image and text. Without an image list the inherited rectangles stay untouched and ImageRect is
// emptied.
void TcxImageComboBoxViewData::Calculate(TcxCanvas* Canvas, const TRect& Bounds, const TPoint& MousePos,
                                         TcxContainerMouseButton Button, TShiftState Shift,
                                         TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent)
{
    TcxCustomComboBoxViewData::Calculate(Canvas, Bounds, MousePos, Button, Shift, ViewInfo, IsMouseEvent);
    auto* v = static_cast<TcxImageComboBoxViewInfo*>(ViewInfo);
    TcxCustomImageComboBoxProperties* p = ImageProperties();
    v->ImageAlign = p->GetImageAlign();
    v->Images = p->GetImages();
    v->ShowDescriptions = p->GetShowDescriptions();
    if (!v->Images) {
        v->ImageRect = TRect();
        return;
    }
    const TRect c = v->InnerControlRect;
    const int w = v->Images->GetWidth(), h = v->Images->GetHeight();
    TRect image = c, text = c;
    // With descriptions hidden the image is centred; otherwise it sits 2 pixels in from its side.
    // Example: an inner width of 0 to 100 and a 16-pixel image give, on the left, an image at 2 to
    // 18 and text from 20; on the right, an image at 82 to 98 and text up to 80.
    if (!v->ShowDescriptions) {
        image.left = c.left + (c.Width() - w) / 2;
        image.right = image.left + w;
    } else if (v->ImageAlign == iaRight) {
        image.left = c.right - 2 - w;
        image.right = c.right - 2;
        text.right = image.left - 2;
    } else {
        image.left = c.left + 2;
        image.right = c.left + 2 + w;
        text.left = c.left + w + 4;
    }
    // The offset may be negative: a 32-pixel image in a height of 20 starts 6 pixels above the
    // inner area, which is why InternalPaint() clips.
    image.top = c.top + (c.Height() - h) / 2;
    image.bottom = image.top + h;
    v->ImageRect = image;
    // Only a stand-alone view with an editor has its InnerControlRect narrowed to the text part;
    // in place it keeps the full area, and TextRect alone leaves room for the image.
    if (!GetInPlace() && Edit) {
        v->InnerControlRect = text;
        v->IsSelected = false;
    }
    v->TextRect = TRect{text.left + 2, text.top + 1, text.right - 2, text.bottom - 1};
    if (!v->ShowDescriptions) v->Text.clear();
}

// Common end of both drawing paths; a null Item shows the defaults. The text goes through a local
// variable so that a handler of OnGetDisplayText can replace it before it reaches the view info,
// whose layout is then invalidated because it was made for the earlier text.
void TcxImageComboBoxViewData::ShowItem(const TcxImageComboBoxItem* Item, TcxImageComboBoxViewInfo* ViewInfo)
{
    String text;
    ImageProperties()->GetItemDisplayData(Item, text, ViewInfo->ImageIndex);
    if (OnGetDisplayText) OnGetDisplayText(this, text);
    ViewInfo->Text = text;
    ViewInfo->InvalidateLayout();
}

void TcxImageComboBoxViewData::EditValueToDrawValue(TcxCanvas* Canvas, const Variant& EditValue,
                                                    TcxCustomEditViewInfo* ViewInfo)
{
    TcxCustomComboBoxViewData::EditValueToDrawValue(Canvas, EditValue, ViewInfo);
    // Runs after the inherited method so that the item's text replaces the one set there.
    ShowItem(ImageProperties()->FindItemByValue(EditValue), static_cast<TcxImageComboBoxViewInfo*>(ViewInfo));
}

void TcxImageComboBoxViewData::DisplayValueToDrawValue(const Variant& DisplayValue,
                                                       TcxCustomTextEditViewInfo* ViewInfo)
{
    TcxCustomComboBoxViewData::DisplayValueToDrawValue(DisplayValue, ViewInfo);
    auto* edit = dynamic_cast<TcxCustomTextEdit*>(Edit);
    if (!edit) return;
    TcxCustomImageComboBoxProperties* p = ImageProperties();
    const TcxImageComboBoxItem* item = nullptr;
    // The item is taken from the list's current position, since the text alone cannot tell apart
    // two items with the same description. A missing lookup list or a Null key becomes -1, and the
    // edit value then selects the item.
    const Variant key = edit->GetLookupData() ? edit->GetLookupData()->GetCurrentKey() : Variant(int32_t(-1));
    const int index = VarIsNull(key) ? -1 : key.AsInteger();
    if (index >= 0 && index < p->GetItems()->GetCount()) item = p->GetItems()->GetItem(index);
    else item = p->FindItemByValue(edit->GetEditValue());
    ShowItem(item, static_cast<TcxImageComboBoxViewInfo*>(ViewInfo));
}

void TcxImageComboBoxViewData::GetEditContentSize(TcxCanvas* Canvas, const Variant& EditValue,
                                                  const TcxEditSizeProperties& SizeProperties, TSize& Size)
{
    TcxCustomComboBoxViewData::GetEditContentSize(Canvas, EditValue, SizeProperties, Size);
    if (TCustomImageList* images = ImageProperties()->GetImages()) {
        // Room for the image and its gaps: a 16-pixel image adds 21 to the width, and the height
        // grows to the image's if that is larger.
        Size.cx += images->GetWidth() + 5;
        Size.cy = std::max<int>(Size.cy, images->GetHeight());
    } else {
        Size.cx += 1;
    }
}

// ---- the editor -------------------------------------------------------------------------------

namespace {

TcxEditClasses icbClasses()
{
    TcxEditClasses classes = TcxCustomComboBox::ComboBoxClasses(ClassOf<TcxImageComboBoxProperties>());
    // Calculate() and ShowItem() cast the view info to this class without a check, so the class
    // named here must stay TcxImageComboBoxViewInfo or one derived from it.
    classes.ViewInfo = ClassOf<TcxImageComboBoxViewInfo>();
    return classes;
}

}  // namespace

TcxImageComboBox::TcxImageComboBox(TComponent* AOwner) : TcxCustomImageComboBox(AOwner, icbClasses())
{
    // A function-local static is initialised once, so the publishing runs when the first editor is
    // constructed and not again for later ones.
    static const bool published =
        (PublishEditValues<TcxImageComboBox>({pevBeepOnEnter, pevEditValue, pevImeMode, pevImeName}),
         UnpublishWindowExtras<TcxImageComboBox>(), true);
    (void)published;
}

// The key is a position in the items, not a value. With three items, key 2 gives the third item's
// value, while key 3, -1, Null or an empty key gives Null.
void TcxCustomImageComboBox::LookupKeyToEditValue(const Variant& Key, Variant& EditValue)
{
    TcxImageComboBoxItems* items = GetActiveProperties()->GetItems();
    const int index = VarIsNull(Key) || VarIsEmpty(Key) ? -1 : Key.AsInteger();
    EditValue = index >= 0 && index < items->GetCount() ? items->GetItem(index)->GetValue() : Null();
}

void TcxCustomImageComboBox::DisplayValueToEditValue(const Variant&, Variant& EditValue, bool)
{
    // The item in the list decides, whatever the text says.
    LookupKeyToEditValue(GetLookupData() ? GetLookupData()->GetCurrentKey() : Variant(int32_t(-1)), EditValue);
}

void TcxCustomImageComboBox::GetPopupContentSize(TSize& Size)
{
    TcxCustomComboBox::GetPopupContentSize(Size);
    if (GetActiveProperties()->GetMultiLineText()) {
        // Wrapped rows take their width from the editor in GetItemsHeight(), so no content width
        // is requested here. Single-line rows instead widen the popup to the longest description.
        Size.cx = 0;
    } else if (auto* list = dynamic_cast<TcxImageComboBoxListBox*>(GetLookupData() ? GetLookupData()->GetList()
                                                                                     : nullptr)) {
        Size.cx = std::max<LONG>(Size.cx, list->GetItemsWidth());
    }
}

void TcxCustomImageComboBox::SetItemIndex(int Value)
{
    // With three items 7 becomes 2 and -5 becomes -1, which means no item. Without items the upper
    // limit is itself -1, so the bounds passed to std::clamp stay in order.
    TcxCustomComboBox::SetItemIndex(std::clamp(Value, -1, GetActiveProperties()->GetItems()->GetCount() - 1));
}

void RegisterImageComboBox()
{
    GetRegisteredEditProperties()->Register(
        ClassOf<TcxImageComboBoxProperties>(),
        "ImageComboBox|Represents an editor displaying the list of images and text strings within the dropdown "
        "window");
    RegisterClass(ClassOf<TcxEditRepositoryImageComboBoxItem>());
}
