/*
 * Holds the picture behaviour shared by graphics and the bitmap that owns a 32-bit window-system
 * handle. PixelRows opens that handle for direct reading and writing, while drawing goes through a
 * TBitmapCanvas whose device context has the same handle selected. The two must not collide, so
 * code that replaces, releases or reduces the handle first calls FreeCanvasContext; the context is
 * made again when the canvas next needs it. Edits end in Changed, which marks the picture modified
 * and tells OnChange. Stream data is decoded into a separate object first, so that unreadable data
 * leaves the present picture alone.
 */
#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/BitmapPixels.h"
#include "platform/graphics/Graphics.h"

// ---- pixel access -------------------------------------------------------------------

TPixelRows PixelRows(HBITMAP Bitmap)
{
    TPixelRows rows;
    cairo_surface_t* s = Bitmap ? GetBitmapSurface(Bitmap) : nullptr;
    if (!s) return rows;
    // Drawing that cairo still holds back must reach memory before the pixels are read directly.
    // Touched is the counterpart after writing.
    cairo_surface_flush(s);
    rows.Data = cairo_image_surface_get_data(s);
    rows.Stride = cairo_image_surface_get_stride(s);
    rows.Width = cairo_image_surface_get_width(s);
    rows.Height = cairo_image_surface_get_height(s);
    rows.Surface = s;
    return rows;
}

void TPixelRows::Touched() const
{
    if (Surface) cairo_surface_mark_dirty(Surface);
}

std::string PictureSizeFault(int64_t Width, int64_t Height)
{
    std::string size = std::to_string(Width) + " x " + std::to_string(Height) + " pixels";
    if (Width <= 0 || Height <= 0) return "an image of " + size;
    // The sides are tested before the product, so the multiplication only sees values up to 32767
    // and cannot overflow. 8192 x 8192 is exactly 2^26 pixels and passes; 8193 x 8192 is refused
    // although both sides are small enough.
    if (Width > kMaxPictureSide || Height > kMaxPictureSide || Width * Height > kMaxPicturePixels)
        return "an image of " + size + " is larger than a picture may be (32767 pixels a side, " +
               std::to_string(kMaxPicturePixels) + " pixels in all)";
    return std::string();
}

std::string ReadGraphicBytes(TStream* Stream, const std::string& Kind)
{
    // Counts from the current position, so a picture embedded behind other data is read without
    // what precedes it. The upper limit keeps the size within the int that ReadBuffer takes.
    int64_t size = Stream->GetSize() - Stream->GetPosition();
    if (size <= 0 || size >= (int64_t{1} << 31))
        throw EInvalidGraphic(Kind + " is not valid: a stream of " + std::to_string(size) + " bytes");
    try {
        std::string bytes(static_cast<size_t>(size), '\0');
        Stream->ReadBuffer(bytes.data(), static_cast<int>(size));
        return bytes;
    } catch (const std::bad_alloc&) {
        throw EOutOfResources("Not enough memory to read a picture of " + std::to_string(size) + " bytes");
    }
}

// ---- TGraphic -----------------------------------------------------------------------

void TGraphic::SetTransparent(bool Value)
{
    if (FTransparent == Value) return;
    FTransparent = Value;
    Changed();
}

void TGraphic::SetModified(bool Value)
{
    // Setting the flag notifies OnChange even when it was already set; clearing it is silent.
    if (Value) Changed();
    else FModified = false;
}

void TGraphic::Changed()
{
    FModified = true;
    if (OnChange) OnChange(this);
}

void TGraphic::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    try {
        LoadFromStream(&stream);
    } catch (EInvalidGraphic& e) {
        // The reader says what is wrong and where; the file is named here.
        e.Message = FileName + ": " + e.Message;
        // Rethrows the same exception object, so the changed message and the exact type both reach
        // the caller.
        throw;
    }
}

std::unique_ptr<TGraphic> ReadGraphicData(const TGraphic& Kind, TStream* Stream)
{
    // NewGraphic supplies an empty object of the same class as Kind, which takes the data while
    // Kind itself stays untouched. On any exception the unique_ptr frees the half-read object.
    std::unique_ptr<TGraphic> read(Kind.NewGraphic());
    try {
        read->LoadFromStream(Stream);
    } catch (const EReadError&) {
        throw;
    } catch (const Exception& E) {
        // Other failures, such as EInvalidGraphic, become EReadError, so that a caller walking a
        // stream has one type to expect from bad picture data.
        throw EReadError(E.Message);
    }
    // The picture must use up its data completely. TBitmap::LoadFromStream itself tolerates bytes
    // behind a BMP and stops before them; here that stop shows up as a position short of the size
    // and is refused.
    if (Stream->GetPosition() != Stream->GetSize())
        throw EReadError("图片只占了它的 " + std::to_string(Stream->GetSize()) + " 字节中的 " +
                         std::to_string(Stream->GetPosition()) + " 字节");
    return read;
}

void TGraphic::DefineProperties(TFiler* Filer)
{
    TInterfacedPersistent::DefineProperties(Filer);
    auto* reader = dynamic_cast<TReader*>(Filer);
    Filer->DefineBinaryProperty(
        "Data",
        [this, reader](TStream* Stream) {
            std::unique_ptr<TGraphic> read = ReadGraphicData(*this, Stream);
            if (reader) {
                // The copy has to be taken before the Assign below overwrites this picture. The
                // shared_ptr lets the undo lambda keep it alive until the reader drops the lambda.
                // When Filer is no TReader there is nothing to undo and no copy is made.
                std::shared_ptr<TGraphic> before(NewGraphic());
                before->Assign(this);
                reader->OnRefused([this, before] { Assign(before.get()); });
            }
            Assign(read.get());
        },
        [this](TStream* Stream) { SaveToStream(Stream); }, !GetEmpty(),
        // Read once more while the stream is walked: a picture that does not
        // read refuses the stream before anything of it is set.
        [this](TStream* Stream) { ReadGraphicData(*this, Stream); });
}

void TGraphic::SaveToFile(const String& FileName)
{
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
    // Reached only when SaveToStream did not throw, so a failed write is never committed.
    stream.Commit();
}

// ---- TBitmap ------------------------------------------------------------------------

TBitmap::TBitmap() = default;

TBitmap::~TBitmap()
{
    // The canvas context goes first: a bitmap still selected into a device context cannot be
    // deleted.
    FreeCanvasContext();
    if (FHandle) DeleteObject(FHandle);
}

void TBitmap::FreeCanvasContext()
{
    // GetCanvas stores a TBitmapCanvas here, which is why the cast holds. Only the device context
    // is freed; the canvas object stays, so pointers handed out by GetCanvas remain valid.
    if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
}

TGraphic* TBitmap::NewGraphic() const { return new TBitmap; }

// Replaces the handle with a white one of the new size, or with none when a side is zero; the
// sides are recorded even then. The old bitmap is deleted only after the new one exists, so
// running out of resources keeps the old image. It does not call Changed: that is left to the
// callers, which may still have pixels to fill in.
void TBitmap::NewImage(int AWidth, int AHeight, bool KeepPixels)
{
    if (AWidth < 0 || AHeight < 0) throw EInvalidGraphic("Bitmap image is not valid");
    FreeCanvasContext();
    HBITMAP fresh = nullptr;
    if (AWidth > 0 && AHeight > 0) {
        // A new image is white, but for the part of the old one it keeps.
        fresh = CreateSolidBitmap(AWidth, AHeight, RGB(255, 255, 255));
        if (!fresh) throw EOutOfResources("Out of system resources");
        TPixelRows from = KeepPixels ? PixelRows(FHandle) : TPixelRows();
        // Keeps the top left part common to both sizes: going from 100 x 50 to 60 x 80 copies 60
        // pixels in each of 50 rows and leaves the lower 30 rows white. Without an old image Data
        // is null and nothing is copied.
        const int keep = from.Data ? std::min(from.Width, AWidth) : 0;
        if (keep > 0) {
            TPixelRows to = PixelRows(fresh);
            for (int y = 0; y < std::min(from.Height, AHeight); ++y)
                std::memcpy(to.Row(y), from.Row(y), static_cast<size_t>(keep) * 4);
            to.Touched();
        }
    }
    if (FHandle) DeleteObject(FHandle);
    FHandle = fresh;
    FWidth = AWidth;
    FHeight = AHeight;
}

void TBitmap::SetSize(int AWidth, int AHeight)
{
    if (AWidth == FWidth && AHeight == FHeight) return;
    NewImage(AWidth, AHeight, true);
    Changed();
}

void TBitmap::Assign(TPersistent* Source)
{
    if (!Source) {
        NewImage(0, 0, false);
        Changed();
        return;
    }
    auto* b = dynamic_cast<TBitmap*>(Source);
    if (!b) {
        TGraphic::Assign(Source);
        return;
    }
    // Without this test NewImage would delete the very pixels that are about to be copied.
    if (b == this) return;
    NewImage(b->FWidth, b->FHeight, false);
    TPixelRows from = PixelRows(b->FHandle), to = PixelRows(FHandle);
    // A bitmap without width has rows but no pixels to copy.
    for (int y = 0; FWidth > 0 && y < FHeight; ++y)
        std::memcpy(to.Row(y), from.Row(y), static_cast<size_t>(FWidth) * 4);
    to.Touched();
    // The fields are set directly and not through their setters: the copied pixels already suit
    // the format, and the observers hear of one change at the end, not of several half-done ones.
    FPixelFormat = b->FPixelFormat;
    FTransparent = b->FTransparent;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    HandleType = b->HandleType;
    Changed();
}

TCanvas* TBitmap::GetCanvas()
{
    if (!FCanvas) {
        FCanvas = std::make_unique<TBitmapCanvas>(this);
        // Drawing on the canvas counts as a change of the bitmap. Capturing this is sound because
        // the bitmap owns the canvas.
        FCanvas->OnChange = [this](TObject*) { Changed(); };
    }
    return FCanvas.get();
}

HBITMAP TBitmap::GetHandle() { return FHandle; }

// Takes over ownership of Value: the previous handle is deleted now, and Value will be deleted by
// the destructor unless ReleaseHandle gives it away first.
void TBitmap::SetHandle(HBITMAP Value)
{
    if (Value == FHandle) return;
    FreeCanvasContext();
    if (FHandle) DeleteObject(FHandle);
    FHandle = Value;
    SIZE size = Value ? GetBitmapSize(Value) : SIZE{};
    FWidth = size.cx;
    FHeight = size.cy;
    BITMAP info;
    // Only a one-bit handle alters the pixel format; for others the earlier setting stays.
    if (Value && GetObject(Value, sizeof(info), &info) && info.bmBitsPixel == 1) FPixelFormat = pf1bit;
    Changed();
}

// The caller becomes the owner and must delete the handle. The bitmap is left empty, and OnChange
// is not called.
HBITMAP TBitmap::ReleaseHandle()
{
    FreeCanvasContext();
    HBITMAP h = FHandle;
    FHandle = nullptr;
    FWidth = FHeight = 0;
    return h;
}

// Only pf1bit alters the pixels in memory, and going back from it does not restore the lost
// colours. The other formats mainly decide which layout SaveToStream writes.
void TBitmap::SetPixelFormat(TPixelFormat Value)
{
    if (FPixelFormat == Value) return;
    FPixelFormat = Value;
    ReduceColors();
    Changed();
}

void TBitmap::SetMonochrome(bool Value)
{
    if (Value == GetMonochrome()) return;
    SetPixelFormat(Value ? pf1bit : pfDevice);
}

void TBitmap::ReduceColors()
{
    // A monochrome bitmap keeps white as white and turns every other colour
    // black, as copying into a monochrome bitmap does.
    if (FPixelFormat != pf1bit || !FHandle) return;
    FreeCanvasContext();
    TPixelRows rows = PixelRows(FHandle);
    for (int y = 0; y < FHeight; ++y) {
        uint32_t* row = rows.Row(y);
        // The top byte is left out of the comparison. Only exact white survives: 0xFEFEFE already
        // turns black.
        for (int x = 0; x < FWidth; ++x) row[x] = (row[x] & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFFFFu : kOpaque;
    }
    rows.Touched();
}

// Rows count from the top and hold four bytes per pixel whatever FPixelFormat says. The pointer is
// good only until the handle is replaced, for example by SetSize or Assign.
uint8_t* TBitmap::ScanLine(int Row)
{
    if (Row < 0 || Row >= FHeight) throw ERangeError("Scan line index out of range");
    TPixelRows rows = PixelRows(FHandle);
    rows.Touched();
    return reinterpret_cast<uint8_t*>(rows.Row(Row));
}

COLORREF TBitmap::PixelAt(int X, int Y)
{
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return CLR_INVALID;
    uint32_t p = PixelRows(FHandle).Row(Y)[X];
    // Pixels hold red above blue and a COLORREF the reverse, so a pixel 0xFF102030 comes back as
    // 0x00302010.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

TColor TBitmap::GetTransparentColor()
{
    // In automatic mode the colour is that of the bottom left pixel, looked up at each call, so
    // drawing over that corner changes what is transparent.
    if (FTransparentColor == clDefault || FTransparentMode == tmAuto) {
        if (GetEmpty()) return clDefault;
        return static_cast<TColor>(PixelAt(0, FHeight - 1));
    }
    return FTransparentColor;
}

void TBitmap::SetTransparentColor(TColor Value)
{
    if (Value == FTransparentColor) return;
    FTransparentColor = Value;
    // Naming a real colour implies fixed mode. SetTransparentMode does the opposite: tmAuto resets
    // the colour to clDefault.
    if (Value != clDefault) FTransparentMode = tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value)
{
    if (Value == FTransparentMode) return;
    if (Value == tmAuto) FTransparentColor = clDefault;
    FTransparentMode = Value;
    Changed();
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    HDC dst = ACanvas->GetHandle();
    HDC src = GetCanvas()->GetHandle();
    // Both ways stretch the whole bitmap to Rect, but only the opaque one honours the CopyMode of
    // the target canvas.
    if (GetTransparent()) {
        TransparentBlt(dst, Rect.left, Rect.top, Rect.Width(), Rect.Height(), src, 0, 0, FWidth, FHeight,
                       ColorToRGB(GetTransparentColor()));
    } else {
        StretchBlt(dst, Rect.left, Rect.top, Rect.Width(), Rect.Height(), src, 0, 0, FWidth, FHeight,
                   ACanvas->CopyMode);
    }
}

void TBitmap::Changed() { TGraphic::Changed(); }

// ---- the bitmap canvas ------------------------------------------------------------

TBitmapCanvas::~TBitmapCanvas() { FreeContext(); }

void TBitmapCanvas::CreateHandle()
{
    HDC dc = CreateCompatibleDC(nullptr);
    // Remembers the bitmap the new context came with, as FreeContext has to select it back.
    if (FBitmap->FHandle) FOldBitmap = SelectObject(dc, FBitmap->FHandle);
    SetHandle(dc);
}

void TBitmapCanvas::FreeContext()
{
    if (!HandleAllocated()) return;
    HDC dc = CurrentHandle();
    // The canvas lets go of the context before it is destroyed. Selecting the original bitmap back
    // then frees FHandle for deletion or for another context. A second call finds no handle and
    // returns at once, so the destructor may follow FreeCanvasContext.
    SetHandle(nullptr);
    if (FOldBitmap) SelectObject(dc, FOldBitmap);
    FOldBitmap = nullptr;
    DeleteDC(dc);
}
