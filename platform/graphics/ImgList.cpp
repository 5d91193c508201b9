/*
 * Keeps lists of equally sized images and draws them, through handle-based functions and the
 * components that wrap them. A handle is looked up in one shared table to reach the list's data.
 * An image is a colour bitmap, black where hidden, and in a masked list a mask that is white
 * there; drawing depends on that pairing. Changing a component's size or masking rebuilds its list
 * empty, and change links tell the watchers. The drag list shows one image in a feedback window
 * shaped by its mask, and its moves take effect only between BeginDrag and EndDrag.
 */
#include "platform/graphics/ImgList.h"

#include <algorithm>
#include <vector>

#include "platform/graphics/BitmapPixels.h"
#include "platform/win/FeedbackWindow.h"
#include "platform/win/HandleTable.h"
#include "platform/win/Region.h"
#include "platform/win/SysColors.h"

namespace {

// Copying an Image copies the handles, not the bitmaps. The list owns them, so an entry must go
// through FreeImage before it is dropped or overwritten.
struct Image {
    HBITMAP color = nullptr;   // masked pixels are black
    HBITMAP mask = nullptr;    // 1 bit, white = transparent; nullptr without ILC_MASK
};

struct ImageListData {
    int cx = 16, cy = 16;
    UINT flags = 0;
    COLORREF bk = CLR_NONE;
    std::vector<Image> images;
    // The image index for each overlay number, -1 for none. Slot 0 stays unused, because 0 in a
    // drawing style means no overlay.
    int overlays[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// Made on first use. As the table outlives static objects, an image list destroyed at program exit
// can still look up its handle.
handles::Table<ImageListData>& LiveLists()
{
    // Never destroyed, like the graphics objects' table.
    static auto* lists = new handles::Table<ImageListData>(handles::Tag::ImageList);
    return *lists;
}

// The functions below turn their handle into data here and take nullptr as a bad handle.
ImageListData* Data(HIMAGELIST h)
{
    return LiveLists().Find(reinterpret_cast<uintptr_t>(h));
}

// Resetting the handles makes a second call on the same entry do nothing.
void FreeImage(Image& img)
{
    if (img.color) DeleteObject(img.color);
    if (img.mask) DeleteObject(img.mask);
    img = Image();
}

// Cuts tile `tile` out of src (pixels outside it are white) and, with a mask,
// marks the transparent pixels: those white in srcMask, or of maskColor.
Image MakeImage(const ImageListData& d, const TPixelRows& src, int tile, const TPixelRows* srcMask,
                COLORREF maskColor)
{
    Image img;
    img.color = CreateBitmap(d.cx, d.cy, 1, 32, nullptr);
    bool masked = d.flags & ILC_MASK;
    if (masked) img.mask = CreateBitmap(d.cx, d.cy, 1, 1, nullptr);
    TPixelRows c = PixelRows(img.color), m = PixelRows(img.mask);
    // Red and blue change places: a COLORREF of pure red, 0x000000FF, becomes 0x00FF0000. For
    // CLR_NONE the key has its high byte set, which no 24-bit pixel value can equal, so nothing is
    // transparent.
    uint32_t key = maskColor == CLR_NONE ? 0xFFFFFFFFu : RGB(GetBValue(maskColor), GetGValue(maskColor),
                                                              GetRValue(maskColor));   // as 0x00RRGGBB
    for (int y = 0; y < d.cy; ++y) {
        for (int x = 0; x < d.cx; ++x) {
            // In a list 16 pixels wide, column 3 of tile 2 is column 35 of the source.
            int sx = tile * d.cx + x;
            bool inside = sx < src.Width && y < src.Height;
            uint32_t p = inside ? src.Row(y)[sx] & 0xFFFFFF : 0xFFFFFF;
            bool clear = false;
            if (masked) {
                // A given mask outranks the key colour. Where the mask is smaller than the tile,
                // the pixels beyond it stay visible.
                if (srcMask && srcMask->Data)
                    clear = sx < srcMask->Width && y < srcMask->Height && (srcMask->Row(y)[sx] & 0xFFFFFF) == 0xFFFFFF;
                else
                    clear = p == key;
                // The mask's rows are written as one 32-bit word per pixel too, though the bitmap
                // has 1 bit: white hides, black keeps.
                m.Row(y)[x] = clear ? 0xFFFFFFFFu : kOpaque;
            }
            // Hidden pixels must be black, since BlitMasked ORs the colours onto the destination
            // and black leaves it unchanged.
            c.Row(y)[x] = kOpaque | (clear ? 0u : p);
        }
    }
    // Wherever this file writes a bitmap through its rows, a call of Touched follows before the
    // bitmap is used.
    c.Touched();
    if (masked) m.Touched();
    return img;
}

// Returns the index of the first image added, or -1 for a bad handle or a source without pixels.
int AddImages(HIMAGELIST list, HBITMAP image, HBITMAP mask, COLORREF maskColor)
{
    ImageListData* d = Data(list);
    TPixelRows src = PixelRows(image);
    if (!d || !src.Data) return -1;
    TPixelRows srcMask = PixelRows(mask);
    int first = static_cast<int>(d->images.size());
    // A source narrower than one tile still gives one, padded with white. At 50 pixels and a tile
    // width of 16 there are three, and the last two columns are dropped.
    int tiles = std::max(1, src.Width / d->cx);
    for (int t = 0; t < tiles; ++t) d->images.push_back(MakeImage(*d, src, t, mask ? &srcMask : nullptr, maskColor));
    return first;
}

// Draws color through mask at (x, y): the mask's black pixels take the colour
// pixels, its white pixels leave the destination.
void BlitMasked(HDC dc, int x, int y, int w, int h, HBITMAP color, HBITMAP mask)
{
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = nullptr;
    if (mask) {
        // When a 1-bit bitmap is copied to a colour context, its 0 bits take the text colour and
        // its 1 bits the background colour. Both must be set for the mask to arrive as black and
        // white.
        COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0)), oldBk = SetBkColor(dc, RGB(255, 255, 255));
        old = SelectObject(mem, mask);
        // AND with the mask clears the destination where the image will appear and keeps the rest.
        // The OR that follows fills in the colours, so the order matters.
        BitBlt(dc, x, y, w, h, mem, 0, 0, SRCAND);
        SelectObject(mem, color);
        BitBlt(dc, x, y, w, h, mem, 0, 0, SRCPAINT);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBk);
    } else {
        old = SelectObject(mem, color);
        BitBlt(dc, x, y, w, h, mem, 0, 0, SRCCOPY);
    }
    // Takes the bitmap out of the context, so that the caller can delete it.
    SelectObject(mem, old);
    DeleteDC(mem);
}

// The pixel has red in its high byte and fg in its low one, so the channels are paired by name. At
// 25 percent, a channel of 200 mixed with 100 gives (200 * 75 + 100 * 25) / 100 = 175. The result
// has no alpha; the caller adds it.
uint32_t Mix(uint32_t p, COLORREF fg, int percent)
{
    int fr = GetRValue(fg), fgG = GetGValue(fg), fb = GetBValue(fg);
    auto ch = [percent](int a, int b) { return static_cast<uint32_t>((a * (100 - percent) + b * percent) / 100); };
    return (ch((p >> 16) & 0xFF, fr) << 16) | (ch((p >> 8) & 0xFF, fgG) << 8) | ch(p & 0xFF, fb);
}

}  // namespace

// The last two arguments are ignored, as the vector grows by itself. Returns nullptr for a size
// that no bitmap may have.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int)
{
    if (!PictureSizeFault(cx, cy).empty()) return nullptr;   // every image is a bitmap of that size
    auto* d = new ImageListData;
    d->cx = cx;
    d->cy = cy;
    d->flags = flags;
    return reinterpret_cast<HIMAGELIST>(LiveLists().Add(d));
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    ImageListData* d = Data(list);
    if (!d) return FALSE;
    for (auto& img : d->images) FreeImage(img);
    // The handle leaves the table before its data is deleted, so later calls with it find no list.
    LiveLists().Remove(reinterpret_cast<uintptr_t>(list));
    delete d;
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) { return AddImages(list, image, mask, CLR_NONE); }

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor)
{
    return AddImages(list, image, nullptr, maskColor);
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask)
{
    ImageListData* d = Data(list);
    TPixelRows src = PixelRows(image);
    if (!d || index < 0 || index >= static_cast<int>(d->images.size()) || !src.Data) return FALSE;
    TPixelRows srcMask = PixelRows(mask);
    // Takes the first tile only. The new image is finished before the old one is freed, and
    // without a mask it is wholly visible.
    Image fresh = MakeImage(*d, src, 0, mask ? &srcMask : nullptr, CLR_NONE);
    FreeImage(d->images[index]);
    d->images[index] = fresh;
    return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST list, int index)
{
    ImageListData* d = Data(list);
    if (!d) return FALSE;
    // An index of -1 empties the list; other negative values are refused.
    if (index == -1) {
        for (auto& img : d->images) FreeImage(img);
        d->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(d->images.size())) return FALSE;
    FreeImage(d->images[index]);
    // The images after this one move down by one index.
    d->images.erase(d->images.begin() + index);
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    ImageListData* d = Data(list);
    return d ? static_cast<int>(d->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy)
{
    ImageListData* d = Data(list);
    if (!d) return FALSE;
    if (cx) *cx = d->cx;
    if (cy) *cy = d->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy)
{
    ImageListData* d = Data(list);
    if (!d || cx <= 0 || cy <= 0) return FALSE;
    // The stored bitmaps have the old size, and drawing relies on all of them matching cx and cy,
    // so the list is emptied first.
    ImageList_Remove(list, -1);
    d->cx = cx;
    d->cy = cy;
    return TRUE;
}

// Returns the previous colour. It shows when an image is drawn with CLR_DEFAULT as background and
// without ILD_TRANSPARENT.
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color)
{
    ImageListData* d = Data(list);
    if (!d) return CLR_NONE;
    COLORREF old = d->bk;
    d->bk = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list)
{
    ImageListData* d = Data(list);
    return d ? d->bk : CLR_NONE;
}

namespace {
BOOL DrawImage(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg,
               UINT style);
}

// The overlay the style names is drawn over the image, always transparently.
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk,
                      COLORREF fg, UINT style)
{
    // The result depends on the image itself: an overlay that cannot be drawn does not make the
    // call fail.
    if (!DrawImage(list, index, dc, x, y, dx, dy, bk, fg, style & ~ILD_OVERLAYMASK)) return FALSE;
    // The overlay number is held in bits 8 to 11 of the style: 0x0200 names overlay 2.
    const UINT overlay = (style & ILD_OVERLAYMASK) >> 8;
    ImageListData* d = Data(list);
    // A drawing of the bare mask gets no overlay. The list is known to exist here, as DrawImage
    // has just found it.
    if (overlay && !(style & ILD_MASK) && d->overlays[overlay] >= 0)
        DrawImage(list, d->overlays[overlay], dc, x, y, dx, dy, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    return TRUE;
}

namespace {
BOOL DrawImage(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg,
               UINT style)
{
    ImageListData* d = Data(list);
    if (!d || !dc || index < 0 || index >= static_cast<int>(d->images.size())) return FALSE;
    const Image& img = d->images[index];
    // Zero or less means the full size. A smaller size cuts the image instead of shrinking it: a
    // dx of 8 draws the left half of a 16-pixel image.
    int w = dx > 0 ? std::min(dx, d->cx) : d->cx;
    int h = dy > 0 ? std::min(dy, d->cy) : d->cy;
    // Copies the mask itself, black where the image is visible. For an image without a mask
    // nothing is drawn, and the call still succeeds.
    if (style & ILD_MASK) {
        if (img.mask) BlitMasked(dc, x, y, w, h, img.mask, nullptr);
        return TRUE;
    }
    if (bk == CLR_DEFAULT) bk = d->bk;
    // An unmasked image covers its whole area, so a background is filled only behind a masked one.
    if (img.mask && !(style & ILD_TRANSPARENT) && bk != CLR_NONE) {
        HBRUSH b = CreateSolidBrush(bk);
        RECT r{x, y, x + w, y + h};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // If a style carries both blend flags, the stronger one wins.
    int percent = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
    if (percent == 0 || fg == CLR_NONE) {
        BlitMasked(dc, x, y, w, h, img.color, img.mask);
        return TRUE;
    }
    // Blended: a mixed copy of the image, masked pixels left black.
    if (fg == CLR_DEFAULT) fg = GetSysColor(COLOR_HIGHLIGHT);
    HBITMAP mixed = CreateBitmap(d->cx, d->cy, 1, 32, nullptr);
    TPixelRows from = PixelRows(img.color), to = PixelRows(mixed), m = PixelRows(img.mask);
    for (int yy = 0; yy < d->cy; ++yy)
        for (int xx = 0; xx < d->cx; ++xx) {
            // Mixing a hidden pixel would give it a colour that the OR in BlitMasked would put on
            // the destination.
            bool clear = m.Data && (m.Row(yy)[xx] & 0xFFFFFF) == 0xFFFFFF;
            to.Row(yy)[xx] = kOpaque | (clear ? 0u : Mix(from.Row(yy)[xx], fg, percent));
        }
    to.Touched();
    BlitMasked(dc, x, y, w, h, mixed, img.mask);
    DeleteObject(mixed);
    return TRUE;
}
}  // namespace

BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay)
{
    ImageListData* d = Data(list);
    // Overlay numbers run from 1 to 15, the range of the four style bits. An image of -1 clears
    // the slot.
    if (!d || overlay < 1 || overlay > 15 || image < -1 || image >= static_cast<int>(d->images.size())) return FALSE;
    d->overlays[overlay] = image;
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style)
{
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

// Hands out copies that the caller must delete. For an image without a mask, *mask becomes
// nullptr.
BOOL ImageList_GetImageBitmaps(HIMAGELIST list, int index, HBITMAP* image, HBITMAP* mask)
{
    ImageListData* d = Data(list);
    if (!d || index < 0 || index >= static_cast<int>(d->images.size())) return FALSE;
    const Image& img = d->images[index];
    auto copy = [](HBITMAP from, int bits) {
        TPixelRows f = PixelRows(from);
        HBITMAP to = CreateBitmap(f.Width, f.Height, 1, bits, nullptr);
        TPixelRows t = PixelRows(to);
        for (int y = 0; y < f.Height; ++y) std::copy(f.Row(y), f.Row(y) + f.Width, t.Row(y));
        t.Touched();
        return to;
    };
    if (image) *image = copy(img.color, 32);
    if (mask) *mask = img.mask ? copy(img.mask, 1) : nullptr;
    return TRUE;
}

// ---- TCustomImageList -------------------------------------------------------------

namespace {
// Makes the same test as ImageList_Create, but throws, so that a bad size is reported before a
// list is built with it.
void CheckImageSize(int Width, int Height)
{
    if (!PictureSizeFault(Width, Height).empty()) throw EInvalidOperation("Invalid image size");
}
}  // namespace

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) { Recreate(); }

TCustomImageList::TCustomImageList(int AWidth, int AHeight) : TComponent(nullptr), FWidth(AWidth), FHeight(AHeight)
{
    CheckImageSize(AWidth, AHeight);
    Recreate();
}

TCustomImageList::~TCustomImageList()
{
    // The links may outlive the list. With FSender cleared, their destructor does not call into a
    // list that is gone.
    for (TChangeLink* link : FChangeLinks) link->FSender = nullptr;
    if (FHandle) ImageList_Destroy(FHandle);
}

TChangeLink::~TChangeLink()
{
    // The other direction: a link that dies first leaves its list, which would otherwise keep a
    // dangling pointer.
    if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change()
{
    if (OnChange) OnChange(FSender);
}

void TCustomImageList::RegisterChanges(TChangeLink* Link)
{
    // A link watches one list at a time. Registering it again with the same list does nothing, so
    // it hears a change once; another list takes it over from the old one.
    if (!Link || Link->FSender == this) return;
    if (Link->FSender) Link->FSender->UnRegisterChanges(Link);
    Link->FSender = this;
    FChangeLinks.push_back(Link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Link)
{
    auto it = std::find(FChangeLinks.begin(), FChangeLinks.end(), Link);
    if (it == FChangeLinks.end()) return;
    FChangeLinks.erase(it);
    Link->FSender = nullptr;
}

// Drops all images. It does not call Change, which is left to the callers. The background is set
// again because a new list starts with none.
void TCustomImageList::Recreate()
{
    if (FHandle) ImageList_Destroy(FHandle);
    FHandle = ImageList_Create(FWidth, FHeight, ILC_COLOR32 | (FMasked ? ILC_MASK : 0), AllocBy, AllocBy);
    ImageList_SetBkColor(FHandle, FBkColor == clNone ? CLR_NONE : ColorToRGB(FBkColor));
}

void TCustomImageList::Change()
{
    // A watcher may unregister itself (or another) while it hears the change.
    std::vector<TChangeLink*> links = FChangeLinks;
    // The copy keeps the loop valid while the real list changes. Looking up each link first skips
    // those unregistered meanwhile, which may already be destroyed; links registered meanwhile
    // wait for the next change.
    for (TChangeLink* link : links)
        if (std::find(FChangeLinks.begin(), FChangeLinks.end(), link) != FChangeLinks.end()) link->Change();
    if (OnChange) OnChange(this);
}

void TCustomImageList::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TCustomImageList*>(Source);
    if (!src) {
        TComponent::Assign(Source);
        return;
    }
    if (src == this) return;
    FWidth = src->FWidth;
    FHeight = src->FHeight;
    FMasked = src->FMasked;
    FBkColor = src->FBkColor;
    BlendColor = src->BlendColor;
    DrawingStyle = src->DrawingStyle;
    ImageType = src->ImageType;
    // Recreate reads the size, masking and background, so they are copied before it. AddImages
    // then fills the new list and calls Change, once for the whole assignment.
    Recreate();
    AddImages(src);
}

int TCustomImageList::GetCount() const { return ImageList_GetImageCount(FHandle); }

void TCustomImageList::SetWidth(int Value)
{
    if (Value <= 0 || Value == FWidth) return;
    // Comes before the field is set, so a refused size leaves the list and its images as they
    // were. An accepted one empties the list.
    CheckImageSize(Value, FHeight);
    FWidth = Value;
    Recreate();
    Change();
}

void TCustomImageList::SetHeight(int Value)
{
    if (Value <= 0 || Value == FHeight) return;
    CheckImageSize(FWidth, Value);
    FHeight = Value;
    Recreate();
    Change();
}

void TCustomImageList::SetMasked(bool Value)
{
    if (Value == FMasked) return;
    FMasked = Value;
    // The bitmaps are made with or without a mask when an image is added, so the old images cannot
    // be kept.
    Recreate();
    Change();
}

void TCustomImageList::SetBkColor(TColor Value)
{
    FBkColor = Value;
    // Here the images stay, as the background is applied only when drawing.
    ImageList_SetBkColor(FHandle, Value == clNone ? CLR_NONE : ColorToRGB(Value));
    Change();
}

// Replace and Delete throw for a bad index, while GetBitmap and Draw do nothing.
void TCustomImageList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= GetCount()) throw EInvalidOperation("Invalid ImageList Index");
}

// A bitmap several tiles wide adds several images, and the index returned is that of the first.
int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask)
{
    if (!Image || Image->GetEmpty()) return -1;
    int i = ImageList_Add(FHandle, Image->GetHandle(), Mask && !Mask->GetEmpty() ? Mask->GetHandle() : nullptr);
    Change();
    return i;
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor)
{
    if (!Image || Image->GetEmpty()) return -1;
    // clDefault asks for the bitmap's own transparent colour. Both cases are turned into plain
    // RGB, which is what the pixels are compared with.
    COLORREF key = MaskColor == clDefault ? ColorToRGB(Image->GetTransparentColor()) : ColorToRGB(MaskColor);
    int i = ImageList_AddMasked(FHandle, Image->GetHandle(), key);
    Change();
    return i;
}

void TCustomImageList::AddImages(TCustomImageList* Value)
{
    if (!Value) return;
    for (int i = 0; i < Value->GetCount(); ++i) {
        HBITMAP image = nullptr, mask = nullptr;
        ImageList_GetImageBitmaps(Value->FHandle, i, &image, &mask);
        // The list cuts its own bitmaps from these copies, which are therefore deleted right
        // after.
        ImageList_Add(FHandle, image, mask);
        DeleteObject(image);
        if (mask) DeleteObject(mask);
    }
    Change();
}

void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask)
{
    CheckIndex(Index);
    if (!Image || Image->GetEmpty()) return;
    ImageList_Replace(FHandle, Index, Image->GetHandle(), Mask && !Mask->GetEmpty() ? Mask->GetHandle() : nullptr);
    Change();
}

void TCustomImageList::Delete(int Index)
{
    CheckIndex(Index);
    ImageList_Remove(FHandle, Index);
    Change();
}

void TCustomImageList::Clear()
{
    ImageList_Remove(FHandle, -1);
    Change();
}

void TCustomImageList::GetBitmap(int Index, TBitmap* Image)
{
    if (!Image || Index < 0 || Index >= GetCount()) return;
    Image->SetSize(FWidth, FHeight);
    TCanvas* c = Image->GetCanvas();
    // Hidden pixels are left out by the drawing below, so they come out white.
    c->GetBrush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, FWidth, FHeight));
    ImageList_Draw(FHandle, Index, c->GetHandle(), 0, 0, ILD_TRANSPARENT);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled)
{
    Draw(Canvas, X, Y, Index, DrawingStyle, ImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled)
{
    if (!Canvas || Index < 0 || Index >= GetCount()) return;
    // Indexed by TDrawingStyle, so the order must follow that type's values.
    static const UINT styles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
    UINT style = styles[ADrawingStyle];
    if (AImageType == itMask) style |= ILD_MASK;
    DoDraw(Index, Canvas, X, Y, style, Enabled);
}

void TCustomImageList::DoDraw(int Index, TCanvas* Canvas, int X, int Y, UINT Style, bool Enabled)
{
    HDC dc = Canvas->GetHandle();
    if (Enabled) {
        // clNone turns blending off even for the focused and selected styles. clDefault becomes
        // the system's highlight colour in DrawImage.
        COLORREF fg = BlendColor == clNone ? CLR_NONE : BlendColor == clDefault ? CLR_DEFAULT : ColorToRGB(BlendColor);
        ImageList_DrawEx(FHandle, Index, dc, X, Y, 0, 0, CLR_DEFAULT, fg, Style);
        return;
    }
    // Disabled: the image's dark opaque pixels as a shape, once in the
    // highlight colour one pixel down and right, then in the shadow colour.
    HBITMAP image = nullptr, mask = nullptr;
    ImageList_GetImageBitmaps(FHandle, Index, &image, &mask);
    TPixelRows px = PixelRows(image), m = PixelRows(mask);
    HBITMAP shape = CreateBitmap(FWidth, FHeight, 1, 1, nullptr);
    TPixelRows s = PixelRows(shape);
    for (int y = 0; y < FHeight; ++y)
        for (int x = 0; x < FWidth; ++x) {
            uint32_t p = px.Row(y)[x];
            bool clear = m.Data && (m.Row(y)[x] & 0xFFFFFF) == 0xFFFFFF;
            // The brightness of the pixel, from 0 to 255, as the weights add up to 100. Below 192
            // it belongs to the shape: a grey of 128 does, a pure yellow at 226 does not.
            int lum = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
            // The shape is built like a mask, with black for the pixels to paint, so that
            // BlitMasked can use it.
            s.Row(y)[x] = (!clear && lum < 192) ? kOpaque : 0xFFFFFFFFu;
        }
    s.Touched();
    const COLORREF colors[] = {GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW)};
    // The shadow comes second, so that it covers the highlight where the two overlap and leaves a
    // light edge below and to the right.
    for (int pass = 0; pass < 2; ++pass) {
        HBITMAP solid = CreateBitmap(FWidth, FHeight, 1, 32, nullptr);
        TPixelRows c = PixelRows(solid);
        COLORREF k = colors[pass];
        uint32_t v = (GetRValue(k) << 16) | (GetGValue(k) << 8) | GetBValue(k);
        // Black outside the shape, as BlitMasked needs of hidden pixels.
        for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x) c.Row(y)[x] = kOpaque | ((s.Row(y)[x] & 0xFFFFFF) ? 0u : v);
        c.Touched();
        BlitMasked(dc, X + (pass == 0 ? 1 : 0), Y + (pass == 0 ? 1 : 0), FWidth, FHeight, solid, shape);
        DeleteObject(solid);
    }
    DeleteObject(shape);
    DeleteObject(image);
    if (mask) DeleteObject(mask);
}

// ---- TDragImageList ---------------------------------------------------------------

namespace {

// The pixels of an image that its mask keeps (black in the mask), as the
// shape of the window that shows the image; nullptr for an unmasked image.
HRGN MaskShape(HBITMAP Mask)
{
    TPixelRows m = PixelRows(Mask);
    if (!m.Data) return nullptr;
    // The region is built from one band a row, and rows without visible pixels add none. The
    // caller must delete the result.
    RectRegion::Builder shape;
    for (int y = 0; y < m.Height; ++y) {
        std::vector<std::pair<int, int>> spans;
        for (int x = 0; x < m.Width;) {
            while (x < m.Width && (m.Row(y)[x] & 0xFFFFFF)) ++x;
            const int from = x;
            while (x < m.Width && !(m.Row(y)[x] & 0xFFFFFF)) ++x;
            // A span runs from its first visible pixel to just past its last: a row with pixels 0,
            // 1 and 4 visible gives (0, 2) and (4, 5). Hidden pixels at the row's end leave x
            // equal to from and add nothing.
            if (x > from) spans.emplace_back(from, x);
        }
        if (!spans.empty()) shape.AddBand(y, y + 1, spans);
    }
    return CreateRgnFromRegion(shape.Take());
}

}  // namespace

TDragImageList::TDragImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
TDragImageList::TDragImageList(int AWidth, int AHeight) : TCustomImageList(AWidth, AHeight) {}
TDragImageList::~TDragImageList() = default;

// Before a drag this only records the image and hot spot for BeginDrag. During one, the picture on
// the screen changes at once.
bool TDragImageList::SetDragImage(int Index, int HotSpotX, int HotSpotY)
{
    if (Index < 0 || Index >= GetCount()) return false;
    FDragIndex = Index;
    FHotSpot = Point(HotSpotX, HotSpotY);
    if (FDragging) {
        TakeImage();
        PlaceImage();
    }
    return true;
}

// The feedback window takes the drag image and its mask's shape.
void TDragImageList::TakeImage()
{
    // Reads the list's own bitmaps, which saves making copies. They remain the list's, and the
    // shape is deleted here after use.
    ImageListData* d = Data(GetHandle());
    if (!d || FDragIndex < 0 || FDragIndex >= static_cast<int>(d->images.size())) return;
    if (!FFeedback) FFeedback = std::make_unique<TFeedbackWindow>();
    const Image& img = d->images[FDragIndex];
    HRGN shape = img.mask ? MaskShape(img.mask) : nullptr;
    FFeedback->SetPicture(img.color, shape);
    if (shape) DeleteObject(shape);
}

// Shows the image with its hot spot on the drag position, or hides it.
void TDragImageList::PlaceImage()
{
    // The window is made by the first TakeImage, so before that there is nothing to show or hide.
    if (!FFeedback) return;
    if (!FDragging || !FVisible) {
        FFeedback->Hide();
        return;
    }
    POINT origin{0, 0};
    RECT r;
    // The drag position counts from the window's outer top left corner, or from the screen's for
    // the desktop or no window. With the window at (100, 50), position (20, 10) and hot spot (8,
    // 8), the image is placed at (112, 52).
    if (FDragWindow && FDragWindow != GetDesktopWindow() && GetWindowRect(FDragWindow, &r))
        origin = POINT{r.left, r.top};
    FFeedback->ShowAt(POINT{origin.x + FDragPos.x - FHotSpot.x, origin.y + FDragPos.y - FHotSpot.y});
}

bool TDragImageList::BeginDrag(HWND Window, int X, int Y)
{
    if (GetCount() == 0) return false;
    FDragWindow = Window;
    FDragPos = Point(X, Y);
    // Both flags must be set before PlaceImage, which would otherwise hide the window.
    FDragging = true;
    FVisible = true;
    TakeImage();
    PlaceImage();
    return true;
}

bool TDragImageList::DragMove(int X, int Y)
{
    if (!FDragging) return false;
    // The position is recorded even while the image is hidden, so ShowDragImage brings it up in
    // the right place.
    FDragPos = Point(X, Y);
    PlaceImage();
    return true;
}

void TDragImageList::ShowDragImage()
{
    // Outside a drag this shows nothing, because PlaceImage also asks for FDragging.
    FVisible = true;
    PlaceImage();
}

void TDragImageList::HideDragImage()
{
    FVisible = false;
    PlaceImage();
}

bool TDragImageList::EndDrag()
{
    if (!FDragging) return false;
    FDragging = false;
    FVisible = false;
    FDragWindow = nullptr;
    // With the flags cleared, this hides the feedback window. The window itself is kept for the
    // next drag.
    PlaceImage();
    return true;
}

void TDragImageList::Change()
{
    // The watchers hear the change first. One of them may end the drag, so FDragging is tested
    // afterwards.
    TCustomImageList::Change();
    // An image replaced during the drag shows at once; one removed takes the
    // image off the screen.
    if (!FDragging) return;
    if (FDragIndex >= GetCount()) {
        // The image stays hidden after this until ShowDragImage or a new BeginDrag.
        FVisible = false;
    } else {
        TakeImage();
    }
    PlaceImage();
}
