/*
 * Shows, edits and stores pictures whose value is a byte string holding a saved graphic. Loading
 * turns the bytes into a TPicture through a graphic class taken from the settings or an event
 * handler, and saving writes the graphic back to bytes. View data loads cell values into a picture
 * owned by the view info, while a live editor lends the view info its own picture. Edits from
 * keys, menu, clipboard or files reach PictureChanged through the picture's OnChange. Bytes that
 * fail to load are kept as the value and drawn as a crossed box. InitImageEditor must run before
 * the menu has images.
 */
#include "ui/editors/value/cxImage.h"

#include <algorithm>
#include <cmath>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/controls/ControlProperties.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/OpenPictureDialog.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/ImgList.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/ResourceBitmaps.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/text/cxEditPublished.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxLocalizer.h"

// ---- values ------------------------------------------------------------------------------------

namespace {

// Assembles the number byte by byte, so the result does not depend on alignment or the machine's
// byte order. The cast to uint8_t stops a byte above 127 from sign-extending over the higher
// bytes. The caller must make sure At + Size lies within Bytes, and Size is at most 4.
uint32_t LittleEndianAt(const String& Bytes, size_t At, size_t Size)
{
    uint32_t Value = 0;
    for (size_t i = 0; i < Size; ++i) Value |= uint32_t(static_cast<uint8_t>(Bytes[At + i])) << (8 * i);
    return Value;
}

}  // namespace

// Recognizes an optional 8-byte header in front of the graphic and returns how many bytes to skip.
// All three fields must match, and the last must equal the length of what follows: a 108-byte
// value starting 01 00 00 01 64 00 00 00 gives 8, because 0x64 is 100. Anything else counts as a
// bare graphic stream and gives 0.
int GraphicStreamOffset(const String& Bytes)
{
    if (Bytes.size() < 8) return 0;
    const bool Header = LittleEndianAt(Bytes, 0, 2) == 1 && LittleEndianAt(Bytes, 2, 2) == 0x0100 &&
                        LittleEndianAt(Bytes, 4, 4) == Bytes.size() - 8;
    return Header ? 8 : 0;
}

// Returns false only when there were bytes and they could not be read. A value that is no string,
// or holds nothing after the header, is a valid empty picture and returns true. In each of these
// cases the picture ends up without a graphic, so callers need the result to tell damaged from
// empty.
bool LoadPictureFromValue(TPicture* Picture, TGraphicClass GraphicClass, const Variant& Value)
{
    if (VarType(Value) != varString) {
        Picture->SetGraphic(nullptr);
        return true;
    }
    const String& Bytes = Value.AsString();
    // Substr cannot throw here, since the offset is 8 only when at least 8 bytes exist. A header
    // alone leaves an empty stream.
    const String Stream = Bytes.substr(GraphicStreamOffset(Bytes));
    if (Stream.empty()) {
        Picture->SetGraphic(nullptr);
        return true;
    }
    try {
        TStringStream Source(Stream);
        if (GraphicClass) {
            // The bytes are read into a local graphic first, so the picture is touched only once
            // reading has succeeded. The local object is destroyed at the end of this block.
            std::unique_ptr<TGraphic> Graphic(CreateAs<TGraphic>(GraphicClass));
            Graphic->LoadFromStream(&Source);
            Picture->SetGraphic(Graphic.get());
        } else {
            // With no class chosen, the bytes are tried as a bitmap. A stream of another format
            // then ends in the catch below.
            TBitmap Bitmap;
            Bitmap.LoadFromStream(&Source);
            Picture->SetGraphic(&Bitmap);
        }
        return true;
    } catch (const std::exception&) {
        // Bytes of another kind, or damaged ones: no picture to show.
        Picture->SetGraphic(nullptr);
        return false;
    }
}

// Writes the bare graphic stream without the 8-byte header, which LoadPictureFromValue reads
// equally well. A null picture, a missing graphic and an empty one all give an empty string.
String SavePictureToValue(TPicture* Picture)
{
    TGraphic* Graphic = Picture ? Picture->GetGraphic() : nullptr;
    if (!Graphic || Graphic->GetEmpty()) return String();
    TStringStream Target;
    Graphic->SaveToStream(&Target);
    return Target.GetDataString();
}

// Shrinks one side of R so that it gets the picture's proportions, keeping the top left corner in
// place; small pictures are enlarged as well. A 400x100 picture in a 200x100 rectangle keeps the
// width and gets height 200 * 100 / 400 = 50, while a 100x100 one keeps the height and gets width
// 100. Sizes of zero or less return R unchanged, which also avoids dividing by zero.
TRect FitRectProportionally(const TRect& R, int Width, int Height)
{
    if (R.Width() <= 0 || R.Height() <= 0 || Width <= 0 || Height <= 0) return R;
    TRect Result = R;
    // Compares the two aspect ratios by cross-multiplying, which avoids rounding. The 64-bit
    // products keep large pictures from overflowing.
    if (int64_t(R.Width()) * Height >= int64_t(R.Height()) * Width)
        Result.right = R.left + static_cast<LONG>(int64_t(R.Height()) * Width / Height);
    else
        Result.bottom = R.top + static_cast<LONG>(int64_t(R.Width()) * Height / Width);
    return Result;
}

TGraphicClass FirstGraphicClass()
{
    const std::vector<TGraphicClass> Classes = GraphicClasses();
    return Classes.empty() ? nullptr : Classes.front();
}

// An empty name means that no class is chosen, but an unknown name keeps Current. A misspelled or
// unregistered class therefore does not wipe out the setting.
TGraphicClass GraphicClassByName(const String& Name, TGraphicClass Current)
{
    if (Name.empty()) return nullptr;
    TGraphicClass Found = FindGraphicClass(Name);
    return Found ? Found : Current;
}

// Null stays null when a stored value is loaded, leaving the choice to the event handler or to the
// bitmap fallback. For a paste, null becomes the bitmap class.
TGraphicClass ChosenOrPastedGraphicClass(TGraphicClass Chosen, bool PastingFromClipboard)
{
    return Chosen ? Chosen : PastingFromClipboard ? ClassOf<TBitmap>() : nullptr;
}

// The first bitmap sets the size of the list, so the names must refer to images of equal size. The
// order of the names becomes the image index. With no names the result is null.
std::unique_ptr<TImageList> LoadResourceImageList(std::initializer_list<const char*> Names, TColor Mask)
{
    std::unique_ptr<TImageList> Images;
    for (const char* Name : Names) {
        TBitmap Bitmap;
        LoadBitmapFromResourceName(&Bitmap, Name);
        if (!Images) Images = std::make_unique<TImageList>(Bitmap.GetWidth(), Bitmap.GetHeight());
        Images->AddMasked(&Bitmap, Mask);
    }
    return Images;
}

namespace {

std::unique_ptr<TImageList> gMenuImages;

}  // namespace

// Null before InitImageEditor and after FreeImageEditor. Ownership stays with gMenuImages, so a
// menu holding this pointer must not be used once the list is freed.
TCustomImageList* ImageMenuImages()
{
    return gMenuImages.get();
}

void InitImageEditor()
{
    RegisterImageProperties();
    if (gMenuImages) return;
    // The order must follow TcxPopupMenuItem, because BuildPopupMenu uses the command itself as
    // the image index. The list is loaded once, however often this is called.
    gMenuImages = LoadResourceImageList({"CXMENUIMAGE_CUT", "CXMENUIMAGE_COPY", "CXMENUIMAGE_PASTE",
                                         "CXMENUIMAGE_DELETE", "CXMENUIMAGE_LOAD", "CXMENUIMAGE_SAVE"},
                                        clDefault);
}

void FreeImageEditor()
{
    gMenuImages.reset();
}

// ---- settings ------------------------------------------------------------------------------------

TcxPopupMenuLayout::~TcxPopupMenuLayout() = default;

// Creates the glyph on first use, so reading it already allocates a bitmap. Code that only wants
// to know whether one exists must not go through here.
TBitmap* TcxPopupMenuLayout::GetCustomMenuItemGlyph()
{
    if (!FGlyph) FGlyph = std::make_unique<TBitmap>();
    return FGlyph.get();
}

// The layout keeps its own bitmap and copies Value into it; null drops the bitmap altogether.
void TcxPopupMenuLayout::SetCustomMenuItemGlyph(TBitmap* Value)
{
    if (!Value) {
        FGlyph.reset();
        return;
    }
    GetCustomMenuItemGlyph()->Assign(Value);
}

// Sends no change notice. None is needed for the menu, since UpdatePopupMenu reads the layout
// again each time the menu opens.
void TcxPopupMenuLayout::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TcxPopupMenuLayout*>(Source);
    if (!S) {
        TPersistent::Assign(Source);
        return;
    }
    MenuItems = S->MenuItems;
    CustomMenuItemCaption = S->CustomMenuItemCaption;
    // Reads the source's field rather than its getter, so copying a layout without a glyph creates
    // none on either side.
    SetCustomMenuItemGlyph(S->FGlyph.get());
}

TcxCustomImageProperties::TcxCustomImageProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner), FPopupMenuLayout(std::make_unique<TcxPopupMenuLayout>())
{
    // Set directly instead of through SetGraphicClass, so that no change notice goes out during
    // construction.
    FGraphicClass = GetDefaultGraphicClass();
}

TcxCustomImageProperties::~TcxCustomImageProperties() = default;

TcxImageProperties::TcxImageProperties(TPersistent* AOwner) : TcxCustomImageProperties(AOwner)
{
    // The initializer of a function-local static runs once, so the first instance publishes the
    // properties and later ones find them in place.
    static const bool published = [] {
        using L = TcxPopupMenuLayout;
        // Static because the property info keeps a pointer to these names after this block has
        // ended. Their order must match the enum.
        static const TEnumNames menuItems = {"pmiCut",  "pmiCopy", "pmiPaste", "pmiDelete",
                                             "pmiLoad", "pmiSave", "pmiCustom"};
        TPropInfo& items = PublishProp([] {
            TPropInfo info;
            info.Name = "MenuItems";
            info.Kind = TPropKind::Set;
            info.Streamed = true;
            info.Owner = ClassOf<L>();
            info.IsInstance = [](const TObject& O) { return dynamic_cast<const L*>(&O) != nullptr; };
            info.Names = &menuItems;
            info.HasDefault = true;
            // The default menu has every command except the custom one, and a set equal to this
            // default counts as unchanged when streaming.
            info.OrdDefault = TcxPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave}.ToInt();
            info.GetSet = [](TObject& O) { return static_cast<uint32_t>(static_cast<L&>(O).MenuItems.ToInt()); };
            info.SetSet = [](TObject& O, uint32_t V) { static_cast<L&>(O).MenuItems = TcxPopupMenuItems::FromInt(V); };
            return info;
        }());
        (void)items;
        PublishField<L>("CustomMenuItemCaption", &L::CustomMenuItemCaption, String());
        // Storage is decided by a separate test, because calling the getter would create the glyph
        // it asks about.
        PublishObject<L>("CustomMenuItemGlyph", &L::GetCustomMenuItemGlyph).Stored = [](TObject& O) {
            return static_cast<L&>(O).HasCustomMenuItemGlyph();
        };
        using I = TcxImageProperties;
        PublishStr<I>("Caption", &I::GetCaption, &I::SetCaption);
        PublishBool<I>("Center", &I::GetCenter, &I::SetCenter, true);
        PublishField<I>("CustomFilter", &I::CustomFilter, String());
        PublishStr<I>("GraphicClassName", &I::GetGraphicClassName, &I::SetGraphicClassName).Stored =
            [](TObject& O) {
                // Written only when it differs from the default class. The choice of no class is
                // recorded separately by DefineProperties.
                auto& image = static_cast<I&>(O);
                return image.GetGraphicClassValue() != image.GetDefaultGraphicClass();
            };
        static const TEnumNames transparencies = {"gtDefault", "gtOpaque", "gtTransparent"};
        PublishEnum<I>("GraphicTransparency", &I::GetGraphicTransparency, &I::SetGraphicTransparency, gtDefault,
                       transparencies);
        PublishObject<I>("PopupMenuLayout", &I::GetPopupMenuLayout);
        PublishBool<I>("ShowFocusRect", &I::GetShowFocusRect, &I::SetShowFocusRect, true);
        PublishBool<I>("Stretch", &I::GetStretch, &I::SetStretch, false);
        UnpublishSettings<I>({"Alignment", "AutoSelect", "BeepOnError", "ClearKey", "ClickKey", "Transparent",
                              "UseLeftAlignmentOnEditing", "UseMouseWheel", "ValidateOnEnter"});
        return true;
    }();
    (void)published;
}

// Streams the state of having no graphic class as an extra mark, written only while FGraphicClass
// is null. Without it, a reloaded object would keep the default class from its constructor.
void TcxCustomImageProperties::DefineProperties(TFiler* Filer)
{
    TcxCustomEditProperties::DefineProperties(Filer);
    Filer->DefineProperty(
        "IsGraphicClassNameEmpty",
        [this](TReader* Reader) {
            // The boolean is read to move the reader past it and then ignored, since the mark's
            // presence alone carries the meaning.
            Reader->ReadBoolean();
            // Remembered before the change, so the callback can put the earlier class back if the
            // reader refuses the property.
            const TGraphicClass before = FGraphicClass;
            Reader->OnRefused([this, before] { SetGraphicClass(before); });
            SetGraphicClass(nullptr);
        },
        [](TWriter* Writer) { Writer->WriteBoolean(true); }, FGraphicClass == nullptr);
}

// All simple setters go through here. Assigning an equal value sends no notice, which spares
// editors a needless recalculation and repaint.
template <typename T>
void TcxCustomImageProperties::Store(T& Field, const T& Value)
{
    if (Field == Value) return;
    Field = Value;
    Changed();
}

void TcxCustomImageProperties::SetCaption(const String& Value) { Store(FCaption, Value); }
void TcxCustomImageProperties::SetCenter(bool Value) { Store(FCenter, Value); }
void TcxCustomImageProperties::SetGraphicClass(TGraphicClass Value) { Store(FGraphicClass, Value); }
void TcxCustomImageProperties::SetGraphicTransparency(TcxImageTransparency Value)
{
    Store(FGraphicTransparency, Value);
}
void TcxCustomImageProperties::SetShowFocusRect(bool Value) { Store(FShowFocusRect, Value); }
void TcxCustomImageProperties::SetStretch(bool Value) { Store(FStretch, Value); }

TGraphicClass TcxCustomImageProperties::GetDefaultGraphicClass()
{
    return FirstGraphicClass();
}

String TcxCustomImageProperties::GetGraphicClassName() const
{
    return FGraphicClass ? FGraphicClass->ClassName() : String();
}

void TcxCustomImageProperties::SetGraphicClassName(const String& Value)
{
    SetGraphicClass(GraphicClassByName(Value, FGraphicClass));
}

// The handler runs last, after the setting and the bitmap fallback for pastes, and so has the
// final say. Result may still be null, which LoadPictureFromValue treats as a bitmap.
TGraphicClass TcxCustomImageProperties::GetGraphicClass(TObject* Item, int RecordIndex, bool PastingFromClipboard)
{
    TGraphicClass Result = ChosenOrPastedGraphicClass(FGraphicClass, PastingFromClipboard);
    if (OnGetGraphicClass) OnGetGraphicClass(Item, RecordIndex, PastingFromClipboard, Result);
    return Result;
}

// Another image settings object is copied in full, including the event handlers; any other source
// is left to the base class.
void TcxCustomImageProperties::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TcxCustomImageProperties*>(Source);
    if (!S) {
        TcxCustomEditProperties::Assign(Source);
        return;
    }
    // Groups the notices of the setters below into one update. The guard ends the update even if
    // one of the assignments throws.
    BeginUpdate();
    auto Done = guard::on_exit([this] { EndUpdate(); });
    TcxCustomEditProperties::Assign(Source);
    SetCaption(S->FCaption);
    SetCenter(S->FCenter);
    CustomFilter = S->CustomFilter;
    SetGraphicClass(S->FGraphicClass);
    SetGraphicTransparency(S->FGraphicTransparency);
    SetPopupMenuLayout(S->FPopupMenuLayout.get());
    SetShowFocusRect(S->FShowFocusRect);
    SetStretch(S->FStretch);
    OnAssignPicture = S->OnAssignPicture;
    OnCustomClick = S->OnCustomClick;
    OnGetGraphicClass = S->OnGetGraphicClass;
}

TcxCustomEditClass TcxCustomImageProperties::GetEditClass() const
{
    return &NewEditOf<TcxImage>;
}

TClass TcxCustomImageProperties::GetViewInfoClass() const
{
    return ClassOf<TcxImageViewInfo>();
}

TcxCustomEditViewData* TcxCustomImageProperties::CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode,
                                                                bool Flag)
{
    auto* ViewData = new TcxImageViewData(this, Style, InPlaceMode);
    ViewData->DrawValueFlag = Flag;
    return ViewData;
}

// A picture has no text form, so any value that is not null is represented by the caption.
String TcxCustomImageProperties::GetDisplayText(const Variant& EditValue)
{
    return VarIsNull(EditValue) ? String() : FCaption;
}

// The picture was accepted: its handlers see it, and the editor's change
// stays marked as the user's.
void TcxCustomImageProperties::ValidateDisplayValue(Variant&, String&, bool&, IcxEditValidation* Validation)
{
    auto* Edit = dynamic_cast<TcxCustomImage*>(Validation);
    if (!Edit) return;
    // A handler may alter the picture, and that would otherwise report a new change in the middle
    // of validation. The guards unwind in reverse, so the modified state is restored before change
    // events are unlocked.
    Edit->LockChangeEvents(true);
    auto Unlock = guard::on_exit([Edit] { Edit->LockChangeEvents(false); });
    if (OnAssignPicture) OnAssignPicture(Edit, Edit->GetPicture());
    // With a repository item, the settings in force can differ from the ones being validated.
    // Their handler is called too, and the check against this keeps one handler from running
    // twice.
    if (Edit->GetRepositoryItem() && Edit->ImageProperties() != this && Edit->ImageProperties()->OnAssignPicture)
        Edit->ImageProperties()->OnAssignPicture(Edit, Edit->GetPicture());
    Edit->SaveModified();
    auto Restore = guard::on_exit([Edit] { Edit->RestoreModified(); });
    Edit->SetEditModified(false);
    Edit->DoEditing();
}

// ---- view data and view info ---------------------------------------------------------------------

TcxImageViewInfo::TcxImageViewInfo() = default;
TcxImageViewInfo::~TcxImageViewInfo() = default;

// Used when the picture comes from a value, as in a grid cell. A live editor points Picture at its
// own FPicture instead, so this object is created only when needed.
TPicture* TcxImageViewInfo::OwnPicture()
{
    if (!FOwnPicture) FOwnPicture = std::make_unique<TPicture>();
    return FOwnPicture.get();
}

TcxCustomImageProperties* TcxImageViewData::ImageProperties() const
{
    return static_cast<TcxCustomImageProperties*>(GetProperties());
}

void TcxImageViewData::Calculate(TcxCanvas* Canvas, const TRect& Bounds, const TPoint& MousePos,
                                 TcxContainerMouseButton Button, TShiftState Shift, TcxCustomEditViewInfo* ViewInfo,
                                 bool IsMouseEvent)
{
    TcxCustomEditViewData::Calculate(Canvas, Bounds, MousePos, Button, Shift, ViewInfo, IsMouseEvent);
    auto* V = static_cast<TcxImageViewInfo*>(ViewInfo);
    // Depends on the base calculation above, which must run first. It is set even for empty
    // bounds, so that no old rectangle remains.
    V->ClientRect = V->InnerControlRect;
    if (Bounds.Width() <= 0 || Bounds.Height() <= 0) return;
    TcxCustomImageProperties* P = ImageProperties();
    V->Caption = P->GetCaption();
    V->Center = P->GetCenter();
    V->Stretch = P->GetStretch();
    // The focus rectangle belongs to a focused standalone editor; an in-place one leaves it out.
    V->ShowFocusRect = P->GetShowFocusRect() && Focused && !GetInPlace();
    // Scrolling applies only to a picture drawn at its own size from the top left corner.
    if (V->Center || V->Stretch) V->ScrollOffset = TPoint{0, 0};
}

// Loads a value into the view info's own picture for painting. Null and empty values clear it and
// return before the graphic class is asked for, so the event handler is not called for them.
void TcxImageViewData::EditValueToDrawValue(TcxCanvas*, const Variant& EditValue, TcxCustomEditViewInfo* ViewInfo)
{
    auto* V = static_cast<TcxImageViewInfo*>(ViewInfo);
    TPicture* Picture = V->OwnPicture();
    V->Picture = Picture;
    V->Unreadable = false;
    if (VarType(EditValue) != varString || EditValue.AsString().empty()) {
        Picture->SetGraphic(nullptr);
        return;
    }
    V->Unreadable = !LoadPictureFromValue(Picture, ImageProperties()->GetGraphicClass(Item, RecordIndex, false),
                                          EditValue);
    // Must follow loading, since loading replaces the graphic. With gtDefault the graphic keeps
    // the transparency it was loaded with.
    TcxImageTransparency T = ImageProperties()->GetGraphicTransparency();
    if (T != gtDefault && Picture->GetGraphic()) Picture->GetGraphic()->SetTransparent(T == gtTransparent);
}

void TcxImageViewData::CalculateEditContentSize(TcxCanvas* Canvas, const Variant& Value,
                                                const TcxEditSizeProperties& SizeProperties, TSize& Size)
{
    TcxCustomImageProperties* P = ImageProperties();
    // A standalone editor measures its live picture and ignores Value. In-place measuring works
    // from the value alone and has to load it again.
    if (!GetInPlace() && Edit) {
        TPicture* Picture = static_cast<TcxCustomImage*>(Edit)->GetPicture();
        Size = TSize{Picture->GetWidth(), Picture->GetHeight()};
        return;
    }
    Size = TSize{0, P->DefaultInplaceImageHeight};
    if (VarType(Value) == varString) {
        TPicture Picture;
        LoadPictureFromValue(&Picture, P->GetGraphicClass(Item, RecordIndex, false), Value);
        Size = TSize{Picture.GetWidth(), Picture.GetHeight()};
        if (P->GetStretch() && Size.cx > 0 && Size.cy > 0 && SizeProperties.Width > 0) {
            // The height is computed before the width is overwritten, as it needs the original
            // width. A 400x200 picture in a column 100 wide gets height 200 * 100 / 400 = 50.
            Size.cy = static_cast<int>(std::lround(double(Size.cy) * SizeProperties.Width / Size.cx));
            Size.cx = SizeProperties.Width;
        }
    } else if (!P->GetCaption().empty()) {
        TcxCanvas* C = Canvas;
        if (C && GetStyle()) {
            C->SetFont(GetStyle()->GetVisibleFont());
            Size = C->TextExtent(P->GetCaption());
        }
    }
}

// Moved with a scrolled grid row: the picture is drawn in its client rect.
void TcxImageViewInfo::ShiftBy(int DX, int DY)
{
    TcxCustomEditViewInfo::ShiftBy(DX, DY);
    ClientRect = RectOffset(ClientRect, DX, DY);
}

void TcxImageViewInfo::InternalPaint(TcxCanvas* ACanvas)
{
    TGraphic* Graphic = Picture ? Picture->GetGraphic() : nullptr;
    const TRect R = ClientRect;
    if (!Graphic || Graphic->GetEmpty()) {
        DrawEditBackground(ACanvas, this);
        // Checked before the caption, so damaged bytes are never shown as an ordinary empty
        // picture.
        if (Unreadable) {
            // Bytes that are no picture: a crossed-out box, so that the
            // cell is not taken for an empty one.
            ACanvas->GetPen()->SetColor(clRed);
            const TRect Box{R.left + 2, R.top + 2, R.right - 2, R.bottom - 2};
            if (Box.Width() > 0 && Box.Height() > 0) {
                ACanvas->FrameRect(Box, clRed);
                ACanvas->MoveTo(Box.left, Box.top);
                // Right and bottom lie just outside a rectangle, hence the 1 subtracted to keep
                // the diagonals inside the frame.
                ACanvas->LineTo(Box.right - 1, Box.bottom - 1);
                ACanvas->MoveTo(Box.right - 1, Box.top);
                ACanvas->LineTo(Box.left, Box.bottom - 1);
            }
        } else if (!Caption.empty()) {
            // A clear brush lets the background show through behind the text. The solid style is
            // put back for later painting.
            ACanvas->GetBrush()->SetStyle(bsClear);
            if (Font) ACanvas->SetFont(Font);
            ACanvas->GetFont()->SetColor(TextColor);
            ACanvas->DrawText(Caption, R, ctfAlignHCenter | ctfAlignVCenter | ctfWordBreak);
            ACanvas->GetBrush()->SetStyle(bsSolid);
        }
        if (ShowFocusRect) ACanvas->FrameRect(R, clWindowFrame);
        return;
    }
    DrawPicture(ACanvas, R);
}

// Places the picture and paints it clipped to R. The caller must have checked that Picture holds a
// graphic that is not empty, as InternalPaint does.
void TcxImageViewInfo::DrawPicture(TcxCanvas* Canvas, const TRect& R)
{
    TGraphic* Graphic = Picture->GetGraphic();
    const int W = Graphic->GetWidth(), H = Graphic->GetHeight();
    TRect T;
    if (Stretch) {
        T = FitRectProportionally(R, W, H);
        if (Center) {
            const int DX = (R.Width() - T.Width()) / 2, DY = (R.Height() - T.Height()) / 2;
            T = TRect{T.left + DX, T.top + DY, T.right + DX, T.bottom + DY};
        }
    } else if (Center) {
        // A 100x50 picture in a 140x100 area starts 20 from the left and 25 from the top. A larger
        // picture gets a negative offset and is cropped evenly on both sides by the clipping
        // below.
        const int X = R.left + (R.Width() - W) / 2, Y = R.top + (R.Height() - H) / 2;
        T = TRect{X, Y, X + W, Y + H};
    } else {
        const int X = R.left - ScrollOffset.x, Y = R.top - ScrollOffset.y;
        T = TRect{X, Y, X + W, Y + H};
    }
    DrawEditBackground(Canvas, this, false);
    HDC DC = Canvas->GetHandle();
    // The clip region set below would otherwise limit whatever is painted next on this canvas. The
    // guard restores the context on every way out.
    const int Saved = SaveDC(DC);
    auto Restore = guard::on_exit([DC, Saved] { RestoreDC(DC, Saved); });
    if (!Transparent) {
        Canvas->SetBrushColor(FillColor);
        Canvas->FillRect(R);
    }
    if (ShowFocusRect) {
        Canvas->FrameRect(R, clWindowFrame);
        // The frame is drawn first and the clip then shrinks by one pixel on each side, so the
        // picture cannot cover it.
        Canvas->IntersectClipRect(TRect{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1});
    } else {
        Canvas->IntersectClipRect(R);
    }
    Canvas->GetCanvas()->StretchDraw(T, Graphic);
}

// ---- the editor ------------------------------------------------------------------------------------

namespace {

TcxEditClasses ImageEditClasses(TClass PropertiesClass)
{
    TcxEditClasses Classes = DefaultEditClasses();
    Classes.Properties = PropertiesClass;
    // The picture is painted by the editor itself, so no inner edit control is created.
    Classes.InnerEdit = nullptr;
    Classes.ViewInfo = ClassOf<TcxImageViewInfo>();
    return Classes;
}

}  // namespace

TcxCustomImage::TcxCustomImage(TComponent* AOwner)
    : TcxCustomImage(AOwner, ImageEditClasses(ClassOf<TcxCustomImageProperties>()))
{
}

TcxCustomImage::TcxCustomImage(TComponent* AOwner, const TcxEditClasses& Classes) : TcxCustomEdit(AOwner, Classes)
{
    InitializeImage();
}

TcxImage::TcxImage(TComponent* AOwner) : TcxCustomImage(AOwner, ImageEditClasses(ClassOf<TcxImageProperties>()))
{
    static const bool published = [] {
        using I = TcxImage;
        // Unlike the other editors, a picture editor starts without sizing
        // itself to its content.
        PublishBool<I>("AutoSize", &TcxCustomEdit::GetAutoSize, &TcxCustomEdit::SetAutoSize, false);
        // An empty picture is not stored: read back, the editor would show
        // a graphic of no size where it showed its caption.
        PublishObject<I>("Picture", &I::GetPicture).Stored = [](TObject& O) {
            TGraphic* graphic = static_cast<I&>(O).GetPicture()->GetGraphic();
            return graphic && !graphic->GetEmpty();
        };
        // It draws no text of its own to take a font for, and shows no hints.
        UnpublishControlProps<I>({"ParentFont", "ShowHint"});
        UnpublishWindowExtras<I>();
        return true;
    }();
    (void)published;
}

TcxCustomImage::~TcxCustomImage()
{
    // The picture is destroyed after this body ends, and a late notice would call PictureChanged
    // on a half-destroyed editor. The view info belongs to the base class and outlives the
    // picture, so its borrowed pointer is cleared too.
    if (FPicture) FPicture->OnChange = nullptr;
    if (auto* V = dynamic_cast<TcxImageViewInfo*>(GetViewInfo())) V->Picture = nullptr;
}

// Runs after the base constructor, so FPicture is still null during base construction. Code
// reachable from there, such as PropertiesChanged, has to allow for that.
void TcxCustomImage::InitializeImage()
{
    SetAutoSize(false);
    SetBounds(GetLeft(), GetTop(), 140, 100);
    ClipboardFormat = CF_PICTURE;
    FPicture = std::make_unique<TPicture>();
    FPicture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
    static_cast<TcxImageViewInfo*>(GetViewInfo())->Picture = FPicture.get();
}

// Marks changes made inside Fire as the user's, which makes PictureChanged set the modified state.
// A change made by program code still fires the change event but leaves that mark alone. The
// former flag is restored rather than cleared, so nested calls work.
template <typename F>
void TcxCustomImage::AsUser(F Fire)
{
    const bool Saved = FUserAction;
    FUserAction = true;
    auto Restore = guard::on_exit([this, Saved] { FUserAction = Saved; });
    Fire();
}

// The view info holds only a borrowed picture and a copy of the unreadable flag, so both are
// handed over again from the editor's own state.
void TcxCustomImage::InitializeViewData(TcxCustomEditViewData* ViewData)
{
    TcxCustomEdit::InitializeViewData(ViewData);
    auto* V = static_cast<TcxImageViewInfo*>(GetViewInfo());
    V->Picture = FPicture.get();
    V->Unreadable = FUnreadable;
}

// In place, the handler on the settings is asked, with no item and record -1. A standalone editor
// asks its own OnGetGraphicClass and skips the one on the settings.
TGraphicClass TcxCustomImage::GetGraphicClass(bool PastingFromClipboard)
{
    TcxCustomImageProperties* P = ImageProperties();
    if (InPlaceMode()) return P->GetGraphicClass(nullptr, -1, PastingFromClipboard);
    TGraphicClass Result = ChosenOrPastedGraphicClass(P->GetGraphicClassValue(), PastingFromClipboard);
    if (OnGetGraphicClass) OnGetGraphicClass(this, PastingFromClipboard, Result);
    return Result;
}

// ---- the value ---------------------------------------------------------------------------------------

void TcxCustomImage::GetEditValueInto(Variant& Value)
{
    // Returns the original bytes, so posting an editor that could not read its value does not
    // replace the data with null.
    if (FUnreadable) {
        Value = FUnreadableValue;
        return;
    }
    const String Bytes = SavePictureToValue(FPicture.get());
    Value = Bytes.empty() ? Null() : Variant(Bytes);
}

bool TcxCustomImage::EditValueStored()
{
    return FUnreadable || (FPicture->GetGraphic() && !FPicture->GetGraphic()->GetEmpty());
}

void TcxCustomImage::InternalSetEditValue(const Variant& Value, bool)
{
    // Loading makes the picture report a change, and this flag tells PictureChanged that it comes
    // from a value being set: no change event, no modified mark and no posting. The guard clears
    // it even when loading throws.
    FInternalSetting = true;
    auto Done = guard::on_exit([this] {
        SetEditModified(false);
        FInternalSetting = false;
    });
    bool Read = true;
    if (VarType(Value) == varString)
        Read = LoadPictureFromValue(FPicture.get(), GetGraphicClass(false), Value);
    else
        FPicture->SetGraphic(nullptr);
    // Bytes that are no picture stay the value, untouched, until the user
    // gives the editor a picture of its own.
    FUnreadable = !Read;
    FUnreadableValue = Read ? Null() : Value;
    static_cast<TcxImageViewInfo*>(GetViewInfo())->Unreadable = FUnreadable;
    Invalidate();
}

// Sender is the picture when it changed, nullptr when the settings did.
void TcxCustomImage::PictureChanged(TObject* Sender)
{
    LockChangeEvents(true);
    auto Unlock = guard::on_exit([this] { LockChangeEvents(false); });
    TcxCustomImageProperties* P = ImageProperties();
    TGraphic* Graphic = FPicture->GetGraphic();
    if (P->GetGraphicTransparency() != gtDefault && Graphic && !Graphic->GetEmpty()) {
        // Changing the transparency makes the graphic report a change, which would call this
        // method again without end. The handler is detached for that one call and attached again
        // by the guard.
        FPicture->OnChange = nullptr;
        auto Reattach = guard::on_exit([this] { FPicture->OnChange = [this](TObject* S) { PictureChanged(S); }; });
        Graphic->SetTransparent(P->GetGraphicTransparency() == gtTransparent);
    }
    auto* V = static_cast<TcxImageViewInfo*>(GetViewInfo());
    V->ScrollOffset = TPoint{0, 0};
    if (!FInternalSetting) {
        // A new picture replaces bytes that could not be read; new settings
        // leave them as they are.
        if (Sender) {
            FUnreadable = false;
            FUnreadableValue = Null();
            V->Unreadable = false;
        }
        // Set before the change event, so that handlers already see the editor as modified.
        if (FUserAction) SetModifiedAfterEnter(true);
        FireChange();
        // The conditions run from left to right, so validation happens only when posting is
        // possible and posting only after validation succeeds.
        if (P->ImmediatePost && CanPostEditValue() && ValidateEdit(true)) PostEditValue(false);
    }
    CalculateViewInfoAtCursor();
    Invalidate();
}

void TcxCustomImage::PropertiesChanged(TObject* Sender)
{
    // The picture is missing while the base constructor runs. Passing null tells PictureChanged
    // that the settings changed, so unreadable bytes are kept.
    if (!IsDestroying() && FPicture) PictureChanged(nullptr);
    TcxCustomEdit::PropertiesChanged(Sender);
}

// ---- the clipboard -----------------------------------------------------------------------------------

void TcxCustomImage::CopyToClipboard()
{
    // An empty picture leaves the clipboard's contents alone.
    if (FPicture->GetGraphic() && !FPicture->GetGraphic()->GetEmpty()) Clipboard()->Assign(FPicture.get());
}

// Copying must come first, while the picture still exists. If Clear is refused editing, the copy
// remains on the clipboard.
void TcxCustomImage::CutToClipboard()
{
    CopyToClipboard();
    Clear();
}

void TcxCustomImage::Clear()
{
    if (DoEditing()) FPicture->SetGraphic(nullptr);
}

// Asks for the clipboard format that suits the configured class: bitmap and JPEG need CF_BITMAP,
// metafiles CF_METAFILEPICT, and icons cannot be pasted. With another class or none, CF_PICTURE is
// enough. The event handler is not consulted here.
bool TcxCustomImage::CanPasteFromClipboard()
{
    const TGraphicClass C = ImageProperties()->GetGraphicClassValue();
    TClipboard* Board = Clipboard();
    if (C == ClassOf<TBitmap>() || C == ClassOf<TJPEGImage>()) return Board->HasFormat(CF_BITMAP);
    if (C && C->ClassName() == "TIcon") return false;
    if (C && C->ClassName() == "TMetafile") return Board->HasFormat(CF_METAFILEPICT);
    return Board->HasFormat(CF_PICTURE);
}

void TcxCustomImage::PasteFromClipboard()
{
    // The clipboard is checked first, so a paste with nothing suitable does not put the editor
    // into editing.
    if (!CanPasteFromClipboard() || !DoEditing()) return;
    TClipboard* Board = Clipboard();
    // Without a bitmap on the clipboard, the picture takes over the contents itself, as with a
    // metafile.
    if (!Board->HasFormat(CF_BITMAP)) {
        FPicture->Assign(Board);
        return;
    }
    if (GetGraphicClass(true) == ClassOf<TJPEGImage>()) {
        // The clipboard's pixels, compressed: the value holds a JPEG stream.
        TJPEGImage Jpeg;
        Jpeg.NewBitmap();
        Jpeg.GetBitmap()->Assign(Board);
        // Compresses the pixels just assigned; the picture is set afterwards, so it receives the
        // finished JPEG data.
        Jpeg.JPEGNeeded();
        FPicture->SetGraphic(&Jpeg);
        return;
    }
    TBitmap Bitmap;
    Bitmap.Assign(Board);
    FPicture->SetGraphic(&Bitmap);
}

// ---- keys ----------------------------------------------------------------------------------------------

void TcxCustomImage::KeyDown(WORD& Key, TShiftState Shift)
{
    // The base class handles the key first, and since Key is passed by reference, a key it changes
    // is not treated as a shortcut below.
    TcxCustomEdit::KeyDown(Key, Shift);
    const bool ShiftKey = Shift.Contains(ssShift), Ctrl = Shift.Contains(ssCtrl);
    AsUser([&] {
        // Shift+Insert pastes, Ctrl+Insert copies and Shift+Delete cuts. Each test rules out the
        // other modifier, so Ctrl and Shift together do nothing.
        if (ShiftKey && !Ctrl && Key == VK_INSERT) {
            PasteFromClipboard();
        } else if (Ctrl && !ShiftKey && Key == VK_INSERT) {
            CopyToClipboard();
        } else if (ShiftKey && !Ctrl && Key == VK_DELETE) {
            CutToClipboard();
        }
    });
}

void TcxCustomImage::KeyPress(char32_t& Key)
{
    TcxCustomEdit::KeyPress(Key);
    AsUser([&] {
        switch (Key) {
        // Control characters as typed: 3 is Ctrl+C, 22 is Ctrl+V and 24 is Ctrl+X.
        case 3: CopyToClipboard(); break;
        case 22: PasteFromClipboard(); break;
        case 24: CutToClipboard(); break;
        default: break;
        }
    });
}

// ---- the menu and the files ------------------------------------------------------------------------------

void TcxCustomImage::ExecuteMenuCommand(TcxPopupMenuItem Command)
{
    AsUser([&] {
        switch (Command) {
        case pmiCut: CutToClipboard(); break;
        case pmiCopy: CopyToClipboard(); break;
        case pmiPaste: PasteFromClipboard(); break;
        case pmiDelete: Clear(); break;
        case pmiLoad: LoadFromFile(); break;
        case pmiSave: SaveToFile(); break;
        case pmiCustom: DoCustomClick(); break;
        }
    });
}

// Calls the handler on the editor's own settings first, then the one on the repository item's
// settings if those are a different object. The comparison prevents a double call.
void TcxCustomImage::DoCustomClick()
{
    auto* Own = static_cast<TcxCustomImageProperties*>(GetProperties());
    if (Own->OnCustomClick) Own->OnCustomClick(this);
    if (GetRepositoryItem() && ImageProperties() != Own && ImageProperties()->OnCustomClick)
        ImageProperties()->OnCustomClick(this);
}

void TcxCustomImage::LoadFromFile()
{
    if (!CanModify()) return;
    TOpenPictureDialog Dialog(nullptr);
    const String Custom = ImageProperties()->CustomFilter;
    const TGraphicClass C = GetGraphicClass(false);
    // A custom filter wins. Otherwise the filter covers the chosen class, or all graphics when
    // there is none.
    Dialog.Filter = !Custom.empty() ? Custom : GraphicFilter(C ? C : ClassOf<TGraphic>());
    FDialogOpen = true;
    bool Chosen = false;
    {
        // The inner block limits FDialogOpen to the time the dialog is up, and the guard resets it
        // even if Execute throws.
        auto Closed = guard::on_exit([this] { FDialogOpen = false; });
        Chosen = Dialog.Execute();
    }
    // Editing starts only after a file was chosen, so cancelling the dialog leaves the editor's
    // state alone.
    if (Chosen && DoEditing()) {
        FPicture->LoadFromFile(Dialog.FileName);
        DoClosePopup(4);
    } else {
        DoClosePopup(3);
    }
}

void TcxCustomImage::SaveToFile()
{
    TGraphic* Graphic = FPicture->GetGraphic();
    if (!Graphic || Graphic->GetEmpty()) return;
    TSavePictureDialog Dialog(Application);
    const String Custom = ImageProperties()->CustomFilter;
    // Filter and extension come from the class of the graphic actually held, which can differ from
    // the class in the settings.
    Dialog.Filter = !Custom.empty() ? Custom : GraphicFilter(Graphic->ClassType());
    Dialog.DefaultExt = GraphicExtension(Graphic->ClassType());
    FDialogOpen = true;
    bool Chosen = false;
    {
        auto Closed = guard::on_exit([this] { FDialogOpen = false; });
        Chosen = Dialog.Execute();
    }
    if (Chosen) FPicture->SaveToFile(Dialog.FileName);
}

// Builds the menu once, on first use, with the editor as owner. The positions are fixed and
// UpdatePopupMenu relies on them: 0 to 3 are the edit commands, 4 a line, 5 and 6 load and save, 7
// a line and 8 the custom command.
void TcxCustomImage::BuildPopupMenu()
{
    if (FPopupMenu) return;
    FPopupMenu = new TPopupMenu(this);
    FPopupMenu->Images = ImageMenuImages();
    auto AddCommand = [this](TcxPopupMenuItem Command) {
        auto* Item = new TMenuItem(FPopupMenu);
        Item->Tag = Command;
        Item->ImageIndex = Command;
        Item->OnClick = [this, Command](TObject*) { ExecuteMenuCommand(Command); };
        FPopupMenu->GetItems()->Add(Item);
    };
    auto AddLine = [this] {
        auto* Item = new TMenuItem(FPopupMenu);
        Item->SetCaption("-");
        FPopupMenu->GetItems()->Add(Item);
    };
    for (TcxPopupMenuItem Command : {pmiCut, pmiCopy, pmiPaste, pmiDelete}) AddCommand(Command);
    AddLine();
    AddCommand(pmiLoad);
    AddCommand(pmiSave);
    AddLine();
    AddCommand(pmiCustom);
    // AddCommand gave the custom item its command number as image index, but the list has only six
    // images, 0 to 5.
    FPopupMenu->GetItems()->GetItem(8)->ImageIndex = -1;
}

// Brings captions, visibility and enabled state up to date before each opening. BuildPopupMenu
// must have run, as the items are reached by position.
void TcxCustomImage::UpdatePopupMenu()
{
    static const char* const Captions[] = {"剪切(&T)", "复制(&C)", "粘贴(&P)", "删除(&D)", "载入(&L)...",
                                           "另存为(&A)..."};
    TcxCustomImageProperties* P = ImageProperties();
    const TcxPopupMenuItems Shown = P->GetPopupMenuLayout()->MenuItems;
    const bool Modifiable = CanModify();
    const bool Empty = !FPicture->GetGraphic() || FPicture->GetGraphic()->GetEmpty();
    const TGraphicClass C = P->GetGraphicClassValue();
    const bool Icon = C && C->ClassName() == "TIcon";
    // Indexed by command like Captions and Places, so the three arrays and the enum must keep the
    // same order. An icon can be deleted but neither cut nor copied.
    const bool Enabled[] = {Modifiable && !Empty && !Icon, !Empty && !Icon, Modifiable && CanPasteFromClipboard(),
                            Modifiable && !Empty,          Modifiable,      !Empty};
    TMenuItem* Items = FPopupMenu->GetItems();
    // Translates a command into its menu position, skipping the line at 4: pmiLoad is command 4
    // and sits at position 5.
    const int Places[] = {0, 1, 2, 3, 5, 6};
    for (int Command = pmiCut; Command <= pmiSave; ++Command) {
        TMenuItem* Item = Items->GetItem(Places[Command]);
        Item->SetCaption(GetLocalizedString(Captions[Command]));
        Item->SetVisible(Shown.Contains(static_cast<TcxPopupMenuItem>(Command)));
        Item->SetEnabled(Enabled[Command]);
    }
    // Each line is shown only when at least one command in the group below it is.
    Items->GetItem(4)->SetVisible(Shown.Contains(pmiLoad) || Shown.Contains(pmiSave));
    Items->GetItem(7)->SetVisible(Shown.Contains(pmiCustom));
    TMenuItem* Custom = Items->GetItem(8);
    Custom->SetVisible(Shown.Contains(pmiCustom));
    Custom->SetCaption(P->GetPopupMenuLayout()->CustomMenuItemCaption);
}

void TcxCustomImage::DoContextPopup(TPoint MousePos, bool& Handled)
{
    // A menu assigned to the editor takes precedence, and an empty set of items switches the
    // built-in menu off. Both cases go to the base class.
    if (GetPopupMenu() || ImageProperties()->GetPopupMenuLayout()->MenuItems.Empty()) {
        TcxCustomEdit::DoContextPopup(MousePos, Handled);
        return;
    }
    Handled = true;
    // Windows reports -1, -1 when the menu is opened from the keyboard, so it is placed near the
    // editor's top left corner instead.
    if (MousePos.x == -1 && MousePos.y == -1) MousePos = TPoint{10, 10};
    BuildPopupMenu();
    UpdatePopupMenu();
    const TPoint Screen = ClientToScreen(MousePos);
    FPopupMenu->PopupComponent = this;
    FPopupMenu->Popup(Screen.x, Screen.y);
}

// InitImageEditor calls this each time it runs, before its check for loaded images.
void RegisterImageProperties()
{
    GetRegisteredEditProperties()->Register(ClassOf<TcxImageProperties>(), "Image|Represents an image editor");
}
