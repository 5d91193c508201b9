#pragma once
// Image lists: rows of equally sized images, each with an optional mask, drawn
// through the window system's blits. The ImageList_* calls work on the handle;
// TCustomImageList is the component over one handle.

#include <memory>
#include <vector>

#include "platform/graphics/Cursors.h"
#include "platform/graphics/Graphics.h"

class TFeedbackWindow;

// ---- the handle calls ------------------------------------------------------------
constexpr UINT ILC_MASK = 0x0001, ILC_COLOR = 0x0000, ILC_COLORDDB = 0x00FE, ILC_COLOR4 = 0x0004,
               ILC_COLOR8 = 0x0008, ILC_COLOR16 = 0x0010, ILC_COLOR24 = 0x0018, ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000, ILD_TRANSPARENT = 0x0001, ILD_BLEND25 = 0x0002, ILD_FOCUS = 0x0002,
               ILD_BLEND50 = 0x0004, ILD_SELECTED = 0x0004, ILD_BLEND = 0x0004, ILD_MASK = 0x0010,
               ILD_IMAGE = 0x0020;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// nullptr for an image size that is not positive or is larger than a picture may be.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// Adds as many images as fit side by side in the bitmap (width / cx, at least
// one); mask (1-bit, white = transparent) may be nullptr. Answers the index
// of the first new image, -1 on failure.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The pixels of maskColor become transparent.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// index -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST list, int index);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Changes the size and removes every image.
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
// ILD_TRANSPARENT (or a list background of CLR_NONE) leaves the masked
// pixels alone; ILD_NORMAL with a background colour fills them with it;
// ILD_MASK draws the mask; ILD_BLEND25/50 mix the image with fg (CLR_DEFAULT:
// the highlight colour). dx, dy of 0 draw the whole image.
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk,
                      COLORREF fg, UINT style);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// Overlays 1 to 15 name images of the list; a draw whose style holds
// INDEXTOOVERLAYMASK(n) draws overlay n's image transparently over the image.
constexpr UINT ILD_OVERLAYMASK = 0x0F00;
constexpr UINT INDEXTOOVERLAYMASK(UINT i) { return i << 8; }
BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay);
// New bitmaps (the caller frees them) holding the image and its mask.
BOOL ImageList_GetImageBitmaps(HIMAGELIST list, int index, HBITMAP* image, HBITMAP* mask);

// ---- the component -------------------------------------------------------------
enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType { itImage, itMask };

class TCustomImageList;

// One watcher of an image list's changes; several watchers each hold their own
// link. The list forgets the link when the link goes, and the link forgets
// the list when the list goes.
class TChangeLink : public TObject {
public:
    TChangeLink() = default;
    ~TChangeLink() override;
    TChangeLink(const TChangeLink&) = delete;
    TChangeLink& operator=(const TChangeLink&) = delete;
    TCustomImageList* GetSender() const { return FSender; }
    virtual void Change();
    TNotifyEvent OnChange;

private:
    friend class TCustomImageList;
    TCustomImageList* FSender = nullptr;
};

class TCustomImageList : public TComponent {
public:
    explicit TCustomImageList(TComponent* AOwner);
    TCustomImageList(int AWidth, int AHeight);
    ~TCustomImageList() override;
    void Assign(TPersistent* Source) override;

    HIMAGELIST GetHandle() const { return FHandle; }
    bool HandleAllocated() const { return FHandle != nullptr; }
    int GetCount() const;
    // Changing the size removes every image. A size larger than a picture may
    // be raises EInvalidOperation "Invalid image size" and changes nothing.
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value);
    int GetHeight() const { return FHeight; }
    void SetHeight(int Value);
    bool GetMasked() const { return FMasked; }
    void SetMasked(bool Value);
    TColor GetBkColor() const { return FBkColor; }
    void SetBkColor(TColor Value);
    TColor BlendColor = clNone;
    TDrawingStyle DrawingStyle = dsNormal;
    TImageType ImageType = itImage;
    int AllocBy = 4;

    // Answers the index of the (first) new image.
    int Add(TBitmap* Image, TBitmap* Mask);
    int AddMasked(TBitmap* Image, TColor MaskColor);
    // Adds every image of another list.
    void AddImages(TCustomImageList* Value);
    void Replace(int Index, TBitmap* Image, TBitmap* Mask);
    void Delete(int Index);
    void Clear();
    // The image drawn on white into Image (sized to the list's images).
    void GetBitmap(int Index, TBitmap* Image);

    // Disabled images are drawn embossed in the button highlight and shadow
    // colours, the way disabled tool buttons look.
    void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
    void Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle, TImageType AImageType,
              bool Enabled = true);

    TNotifyEvent OnChange;
    // Link hears every later change until it is unregistered or freed.
    void RegisterChanges(TChangeLink* Link);
    void UnRegisterChanges(TChangeLink* Link);

protected:
    virtual void Change();
    virtual void DoDraw(int Index, TCanvas* Canvas, int X, int Y, UINT Style, bool Enabled);
    void CheckIndex(int Index) const;

private:
    void Recreate();
    std::vector<TChangeLink*> FChangeLinks;
    HIMAGELIST FHandle = nullptr;
    int FWidth = 16, FHeight = 16;
    bool FMasked = true;
    TColor FBkColor = clNone;
};

class TImageList : public TCustomImageList {
public:
    using TCustomImageList::TCustomImageList;
};

// The list whose drag image follows the mouse while a drag runs. The image
// shows in a feedback window above every window, shaped by the image's mask,
// with its hot spot on the drag position; HideDragImage takes it off the
// screen (while the window beneath scrolls), ShowDragImage puts it back.
class TDragImageList : public TCustomImageList {
public:
    explicit TDragImageList(TComponent* AOwner);
    TDragImageList(int AWidth, int AHeight);
    ~TDragImageList() override;

    bool SetDragImage(int Index, int HotSpotX, int HotSpotY);
    TPoint GetHotSpot() const { return FHotSpot; }
    // Window coordinates of the window that the drag runs over (the desktop
    // window or nullptr: screen coordinates).
    bool BeginDrag(HWND Window, int X, int Y);
    bool DragMove(int X, int Y);
    bool EndDrag();
    void ShowDragImage();
    void HideDragImage();
    bool GetDragging() const { return FDragging; }
    bool GetVisible() const { return FVisible; }
    TPoint GetDragPos() const { return FDragPos; }
    int GetDragIndex() const { return FDragIndex; }
    HWND GetDragWindow() const { return FDragWindow; }
    // The feedback window showing the image; nullptr before the first drag.
    const TFeedbackWindow* GetFeedbackWindow() const { return FFeedback.get(); }
    TCursor DragCursor = crDrag;

protected:
    void Change() override;

private:
    void TakeImage();
    void PlaceImage();

    int FDragIndex = 0;
    TPoint FHotSpot{};
    TPoint FDragPos{};
    HWND FDragWindow = nullptr;
    bool FDragging = false;
    bool FVisible = false;
    std::unique_ptr<TFeedbackWindow> FFeedback;
};
