#pragma once
// Graphics: colours, fonts, pens and brushes that keep
// their window-system handles up to date, the canvas that draws with them on a
// device context, and the graphic classes (bitmap, picture). Everything draws
// through platform/win, so a canvas over a window and a canvas over a bitmap
// behave alike, pixel for pixel.

#include <functional>
#include <vector>
#include <memory>

#include "platform/classes/Classes.h"
#include "platform/win/Gdi.h"

class TStream;

// ---- colours ---------------------------------------------------------------------
// A TColor is an RGB value (0x00BBGGRR) or, with the high byte 0xFF, the index
// of a system colour that is looked up when drawing.
using TColor = int32_t;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
constexpr TColor SysColor(int index) { return clSystemColor | index; }

constexpr TColor clScrollBar = SysColor(0), clBackground = SysColor(1), clActiveCaption = SysColor(2),
                 clInactiveCaption = SysColor(3), clMenu = SysColor(4), clWindow = SysColor(5),
                 clWindowFrame = SysColor(6), clMenuText = SysColor(7), clWindowText = SysColor(8),
                 clCaptionText = SysColor(9), clActiveBorder = SysColor(10), clInactiveBorder = SysColor(11),
                 clAppWorkSpace = SysColor(12), clHighlight = SysColor(13), clHighlightText = SysColor(14),
                 clBtnFace = SysColor(15), clBtnShadow = SysColor(16), clGrayText = SysColor(17),
                 clBtnText = SysColor(18), clInactiveCaptionText = SysColor(19), clBtnHighlight = SysColor(20),
                 cl3DDkShadow = SysColor(21), cl3DLight = SysColor(22), clInfoText = SysColor(23),
                 clInfoBk = SysColor(24), clHotLight = SysColor(26), clGradientActiveCaption = SysColor(27),
                 clGradientInactiveCaption = SysColor(28), clMenuHighlight = SysColor(29),
                 clMenuBar = SysColor(30);

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clLtGray = 0xC0C0C0,
                 clDkGray = 0x808080, clWhite = 0xFFFFFF, clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6,
                 clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The RGB value a colour draws with now (system colours follow the scheme).
COLORREF ColorToRGB(TColor Color);

// ---- graphics objects -------------------------------------------------------------
// A font, pen or brush. Its handle is made on first use and dropped when a
// property changes; OnChange tells the owner (a canvas, a control) after the
// change, by which time the owner must no longer hold the old handle.
class TGraphicsObject : public TPersistent {
public:
    ~TGraphicsObject() override;
    TNotifyEvent OnChange;

protected:
    // Drops the handle and fires OnChange. The old handle is deleted after
    // OnChange, so an owner that had it selected can put it aside first.
    void Changed();
    // A handle made from a system colour holds the value the colour had then.
    // HandleMade notes the colour scheme of the moment; after the scheme has
    // changed, DropIfSchemeChanged lets the handle go (through Changed, so an
    // owner that has it selected puts it aside) and the next one is made with
    // the colour's new value.
    void HandleMade();
    void DropIfSchemeChanged(TColor Color);
    HGDIOBJ FHandle = nullptr;
    bool FOwnHandle = true;      // false: a handle given by SetHandle, not ours to delete

private:
    unsigned FMadeUnder = 0;     // the system colours' generation when FHandle was made
};

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = BYTE;
using TFontName = String;

class TFont : public TGraphicsObject {
public:
    TFont();
    void Assign(TPersistent* Source) override;

    HFONT GetHandle();
    // A canvas calls this before it draws: text of a system colour set before
    // the colour scheme changed is drawn in the colour's new value.
    void FollowSysColors() { DropIfSchemeChanged(FColor); }
    // Takes the font's description from a font handle (the handle is not kept).
    void SetHandle(HFONT Value);

    const String& GetName() const { return FName; }
    void SetName(const String& Value);
    // Points at the font's pixels per inch (96): Size 9 is a 12-pixel character height.
    int GetSize() const;
    void SetSize(int Value);
    // Negative: character height in pixels; positive: cell height.
    int GetHeight() const { return FHeight; }
    void SetHeight(int Value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    TFontStyles GetStyle() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TFontCharset GetCharset() const { return FCharset; }
    void SetCharset(TFontCharset Value);
    TFontPitch GetPitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    // Tenths of a degree, anticlockwise (rotated text).
    int GetOrientation() const { return FOrientation; }
    void SetOrientation(int Value);
    int PixelsPerInch = 96;

    LOGFONT GetLogFont() const;

private:
    template <typename T> void Set(T& field, const T& value);
    String FName = "MS Sans Serif";
    int FHeight = -11;           // 8 points
    TColor FColor = clWindowText;
    TFontStyles FStyle;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TFontPitch FPitch = fpDefault;
    int FOrientation = 0;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

class TPen : public TGraphicsObject {
public:
    void Assign(TPersistent* Source) override;
    // A pen of a system colour is made afresh once the colour scheme changed.
    HPEN GetHandle();
    void FollowSysColors() { DropIfSchemeChanged(FColor); }
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value);
    TPenStyle GetStyle() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    TPenMode GetMode() const { return FMode; }
    void SetMode(TPenMode Value);

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBitmap;

class TBrush : public TGraphicsObject {
public:
    TBrush();
    ~TBrush() override;
    void Assign(TPersistent* Source) override;
    // A brush of a system colour is made afresh once the colour scheme changed.
    HBRUSH GetHandle();
    void FollowSysColors() { DropIfSchemeChanged(FColor); }
    TColor GetColor() const { return FColor; }
    // Choosing a colour makes a clear brush solid again.
    void SetColor(TColor Value);
    TBrushStyle GetStyle() const { return FStyle; }
    void SetStyle(TBrushStyle Value);
    // A pattern brush from the top-left 8x8 pixels of the bitmap (copied);
    // nullptr goes back to the colour.
    TBitmap* GetBitmap() const { return FBitmap.get(); }
    void SetBitmap(TBitmap* Value);

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    std::unique_ptr<TBitmap> FBitmap;
};

// ---- canvas -------------------------------------------------------------------
enum TCanvasStates { csHandleValid, csFontValid, csPenValid, csBrushValid };
using TCanvasState = Set<TCanvasStates>;
using TCopyMode = DWORD;
constexpr TCopyMode cmBlackness = BLACKNESS, cmDstInvert = DSTINVERT, cmMergeCopy = MERGECOPY,
                    cmMergePaint = MERGEPAINT, cmNotSrcCopy = NOTSRCCOPY, cmNotSrcErase = NOTSRCERASE,
                    cmPatCopy = PATCOPY, cmPatInvert = PATINVERT, cmPatPaint = PATPAINT,
                    cmSrcAnd = SRCAND, cmSrcCopy = SRCCOPY, cmSrcErase = SRCERASE,
                    cmSrcInvert = SRCINVERT, cmSrcPaint = SRCPAINT, cmWhiteness = WHITENESS;

class TGraphic;

// Draws on a device context with its Pen, Brush and Font, selecting them into
// the context only when they are needed and after they change. A canvas over a
// context it does not own (SetHandle) leaves it as it found it when it lets go.
class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The context with the font, pen and brush selected.
    HDC GetHandle();
    // Draws on Value from now on (nullptr lets go of the context).
    void SetHandle(HDC Value);
    bool HandleAllocated() const { return FHandle != nullptr; }

    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TPen* GetPen() const { return FPen.get(); }
    void SetPen(TPen* Value) { FPen->Assign(Value); }
    TBrush* GetBrush() const { return FBrush.get(); }
    void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
    TPoint GetPenPos();
    void SetPenPos(TPoint Value) { MoveTo(Value.x, Value.y); }
    TCopyMode CopyMode = cmSrcCopy;

    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Rectangle(const TRect& R) { Rectangle(R.left, R.top, R.right, R.bottom); }
    void FillRect(const TRect& R);
    void FrameRect(const TRect& R);
    void DrawFocusRect(const TRect& R);
    void Polygon(const TPoint* Points, int Count);
    void Polyline(const TPoint* Points, int Count);
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void Ellipse(const TRect& R) { Ellipse(R.left, R.top, R.right, R.bottom); }
    void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);

    // Text in Font, with the brush behind it unless the brush is clear; the
    // pen position moves to the end of the text.
    void TextOut(int X, int Y, const String& Text);
    // Text clipped to Rect, which the brush fills first unless it is clear.
    void TextRect(const TRect& Rect, int X, int Y, const String& Text);
    TSize TextExtent(const String& Text);
    int TextWidth(const String& Text) { return TextExtent(Text).cx; }
    int TextHeight(const String& Text) { return TextExtent(Text).cy; }

    void Draw(int X, int Y, TGraphic* Graphic);
    void StretchDraw(const TRect& Rect, TGraphic* Graphic);
    // Copies Source of Canvas into Dest with CopyMode, stretching as needed.
    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
    // Copies Source of Bitmap into Dest (stretched when the sizes differ); the
    // pixels of Color take the brush's colour, or are left as they were when
    // the brush is clear, so a glyph is put on any background.
    void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);

    TColor GetPixel(int X, int Y);
    void SetPixel(int X, int Y, TColor Value);

    // The drawable part of the canvas in logical coordinates.
    TRect GetClipRect();
    // Deselects the pen, brush and font so that they are selected afresh.
    void Refresh();
    void Lock() { ++FLockCount; }
    void Unlock() { if (FLockCount > 0) --FLockCount; }
    int GetLockCount() const { return FLockCount; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void CreateHandle() {}
    // The context as it is, nothing selected (nullptr when there is none).
    HDC CurrentHandle() const { return FHandle; }
    // Every drawing operation calls it with what it needs first.
    void RequiredState(TCanvasState ReqState);
    virtual void Changing();
    virtual void Changed();
    TCanvasState FState;

private:
    void DeselectHandles();
    void CreateFont();
    void CreatePen();
    void CreateBrush();

    HDC FHandle = nullptr;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    TPoint FPenPos{};
    int FLockCount = 0;
    // What the context held before the canvas selected its own objects.
    HGDIOBJ FOldFont = nullptr, FOldPen = nullptr, FOldBrush = nullptr;
};

// ---- graphics ------------------------------------------------------------------
enum TTransparentMode { tmAuto, tmFixed };

// A picture that can draw itself and move through streams and files.
class TGraphic : public TInterfacedPersistent {
    LORVANE_CLASS(TGraphic, TInterfacedPersistent)
public:
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual void SetWidth(int Value) = 0;
    virtual void SetHeight(int Value) = 0;
    virtual bool GetEmpty() = 0;
    virtual bool GetTransparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    bool GetModified() const { return FModified; }
    void SetModified(bool Value);

    virtual void LoadFromStream(TStream* Stream) = 0;
    virtual void SaveToStream(TStream* Stream) = 0;
    // EFOpenError or EInvalidGraphic (naming the file, then what is wrong and
    // where) when the file cannot be read, EOutOfResources when its pixels do
    // not fit in memory; the graphic keeps what it held. A file may claim at
    // most 32,767 pixels a side and 2^26 pixels in all. A file is written
    // aside and put in place only when complete.
    virtual void LoadFromFile(const String& FileName);
    virtual void SaveToFile(const String& FileName);
    // A new, empty graphic of the same class (the caller owns it).
    virtual TGraphic* NewGraphic() const = 0;
    // A form stream keeps a picture as the binary property "Data": what
    // SaveToStream writes. It is read whole into a graphic of its own
    // before it replaces this one; a picture that does not read, or that
    // leaves bytes of its block unread, refuses the stream.
    void DefineProperties(TFiler* Filer) override;

    TNotifyEvent OnChange;

protected:
    friend class TCanvas;
    virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
    virtual void Changed();
    bool FTransparent = false;
    bool FModified = false;
};

// The picture a form stream's "Data" block holds, read whole into a new
// graphic of Kind's class: EReadError, in the graphic's own words, for
// bytes that do not read as one, and for bytes of the block left over. Only
// the caller decides what it replaces, once it holds the whole picture.
std::unique_ptr<TGraphic> ReadGraphicData(const TGraphic& Kind, TStream* Stream);

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TBitmapHandleType { bmDIB, bmDDB };

// A bitmap in memory. Its pixels are always kept as 32-bit B, G, R, X rows
// (ScanLine points into them, whatever PixelFormat says); PixelFormat decides
// how colours are reduced (pf1bit: black and white, pf8bit: 256 colours) and
// how the bitmap is written to BMP files.
class TBitmap : public TGraphic {
    LORVANE_CLASS(TBitmap, TGraphic)
public:
    TBitmap();
    ~TBitmap() override;
    void Assign(TPersistent* Source) override;

    int GetWidth() override { return FWidth; }
    int GetHeight() override { return FHeight; }
    void SetWidth(int Value) override { SetSize(Value, FHeight); }
    void SetHeight(int Value) override { SetSize(FWidth, Value); }
    // Keeps the pixels that remain inside; new pixels are white.
    void SetSize(int AWidth, int AHeight);
    bool GetEmpty() override { return FWidth == 0 || FHeight == 0; }

    TCanvas* GetCanvas();
    HBITMAP GetHandle();
    // Takes a bitmap handle over (it is freed with this object).
    void SetHandle(HBITMAP Value);
    // Gives the handle away: the caller frees it; the bitmap becomes empty.
    HBITMAP ReleaseHandle();
    void Dormant() {}
    void FreeImage() {}

    TPixelFormat GetPixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat Value);
    bool GetMonochrome() const { return FPixelFormat == pf1bit; }
    void SetMonochrome(bool Value);
    TBitmapHandleType HandleType = bmDIB;

    // 4 bytes per pixel (B, G, R, unused), rows top-down. ERangeError
    // "Scan line index out of range" outside 0..Height-1.
    uint8_t* ScanLine(int Row);

    // tmAuto: the colour of the bottom-left pixel; tmFixed: TransparentColor.
    TColor GetTransparentColor();
    void SetTransparentColor(TColor Value);
    TTransparentMode GetTransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode Value);

    // BMP files (1, 4, 8, 24 and 32 bits per pixel, uncompressed). PNG files
    // load too (pixels with less than half opacity become the transparent
    // colour clFuchsia and Transparent is set).
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    TGraphic* NewGraphic() const override;

    // A colour pixel (COLORREF) of the bitmap, without a canvas.
    COLORREF PixelAt(int X, int Y);

protected:
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    void Changed() override;

private:
    friend class TBitmapCanvas;
    void NewImage(int AWidth, int AHeight, bool KeepPixels);
    void ReduceColors();
    void LoadFromPng(const String& Bytes);
    void FreeCanvasContext();

    HBITMAP FHandle = nullptr;
    int FWidth = 0, FHeight = 0;
    TPixelFormat FPixelFormat = pfDevice;
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = tmAuto;
    std::unique_ptr<TCanvas> FCanvas;
};

// A class of graphics (TBitmap, TIcon, ...); nullptr for none.
using TGraphicClass = TClass;

// The picture file formats, each an extension (without the dot, compared
// without regard to case) read and written by one graphic class: "bmp" and
// "png" by TBitmap, "ico" by TIcon, "emf" and "wmf" by TMetafile, "jpg" and
// "jpeg" by TJPEGImage, then whatever RegisterFileFormat adds.
//
// The filter of an open or save dialog for the formats of GraphicClass and
// its descendants (TGraphic: all of them), "All" first when there is more
// than one: "All (*.bmp;*.png)|*.bmp;*.png|Bitmaps (*.bmp)|*.bmp|...".
String GraphicFilter(TGraphicClass GraphicClass);
// The first extension of the formats of GraphicClass ("bmp" for TBitmap),
// "" when it has none.
String GraphicExtension(TGraphicClass GraphicClass);
// The graphic classes of the formats, each once, in the order of their
// first format: TBitmap, TIcon, TMetafile, TJPEGImage, ...
std::vector<TGraphicClass> GraphicClasses();
// The graphic class of that name among GraphicClasses (without regard to
// case), nullptr when there is none.
TGraphicClass FindGraphicClass(const String& ClassName);

// Holds one graphic of any class and reads and writes the right class of
// file by its extension (see GraphicFilter).
class TPicture : public TInterfacedPersistent {
public:
    TPicture();
    ~TPicture() override;
    void Assign(TPersistent* Source) override;

    TGraphic* GetGraphic() const { return FGraphic.get(); }
    // Copies Value (nullptr empties the picture).
    void SetGraphic(TGraphic* Value);
    // The graphic as a bitmap: a picture holding anything else is replaced
    // by an empty bitmap, so that the caller always has a bitmap to draw on.
    TBitmap* GetBitmap();
    void SetBitmap(TBitmap* Value) { SetGraphic(Value); }
    int GetWidth() { return FGraphic ? FGraphic->GetWidth() : 0; }
    int GetHeight() { return FGraphic ? FGraphic->GetHeight() : 0; }

    // EInvalidGraphic "Unknown picture file extension (.xyz)" for an
    // extension of no format.
    void LoadFromFile(const String& FileName);
    // Writes the format the extension names: the graphic is first turned
    // into the class of that format when it is of another (a bitmap saved as
    // ".jpg" is written as a JPEG; EConvertError when it cannot be turned).
    // An empty picture writes nothing.
    void SaveToFile(const String& FileName);

    // A form stream keeps the picture as the binary property "Data": the
    // graphic's class name (one length byte, then its letters) and what the
    // graphic's SaveToStream writes. The class must be one of the formats';
    // the graphic is read whole before it replaces the picture's.
    void DefineProperties(TFiler* Filer) override;

    TNotifyEvent OnChange;

    // Makes another format known (or gives an extension another class).
    static void RegisterFileFormat(const String& Extension, const String& Description, TGraphicClass GraphicClass);
    // The class of the format of Extension (without the dot), nullptr for none.
    static TGraphicClass GraphicClassForExtension(const String& Extension);

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void Adopt(std::unique_ptr<TGraphic> Graphic);
    void Changed(TObject* Sender);
    std::unique_ptr<TGraphic> FGraphic;
};

// The bitmap canvas: draws into the bitmap's pixels through a memory context.
class TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap* ABitmap) : FBitmap(ABitmap) {}
    ~TBitmapCanvas() override;
    void FreeContext();

protected:
    void CreateHandle() override;

private:
    TBitmap* FBitmap;
    HBITMAP FOldBitmap = nullptr;
};
