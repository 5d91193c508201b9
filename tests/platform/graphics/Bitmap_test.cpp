/*
 * Checks bitmaps, JPEG images and the picture that holds either: resizing, direct access to rows,
 * and saving and loading through streams and files. Most tests paint four coloured quarters, put
 * the bitmap through one operation and look at pixels whose colour is known beforehand. Refused
 * sizes and broken data must raise an exception and leave the bitmap as it was, so those tests
 * paint first and look again after the throw.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"
#include "tests/platform/win/GdiTestSupport.h"
#include "platform/graphics/Jpeg.h"
#include "tests/support/TestSupport.h"

namespace {

using gditest::White;

// Four coloured quarters of an 8x6 bitmap.
void PaintQuarters(TBitmap& b)
{
    // i % 2 picks the column and i / 2 the row: red top left, lime top right, blue bottom left,
    // yellow bottom right. For i = 3 the quarter starts at (4, 3), so pixel (7, 5) is yellow.
    b.SetSize(8, 6);
    TCanvas* c = b.GetCanvas();
    const TColor colors[] = {clRed, clLime, clBlue, clYellow};
    for (int i = 0; i < 4; ++i) {
        c->GetBrush()->SetColor(colors[i]);
        c->FillRect(Bounds((i % 2) * 4, (i / 2) * 3, 4, 3));
    }
}

TEST(Bitmap, ResizingKeepsPixelsAndWhitensTheNewArea)
{
    TBitmap b;
    EXPECT_TRUE(b.GetEmpty());
    PaintQuarters(b);
    // Growing by two columns and one row leaves (7, 5) as the last old pixel and makes (9, 6) the
    // new corner.
    b.SetSize(10, 7);
    EXPECT_EQ(b.PixelAt(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(b.PixelAt(7, 5), RGB(255, 255, 0));
    EXPECT_EQ(b.PixelAt(9, 6), White);
    // The canvas follows the new bitmap.
    b.GetCanvas()->SetPixel(9, 6, clBlack);
    EXPECT_EQ(b.PixelAt(9, 6), RGB(0, 0, 0));
}

// Grown, shrunk or both at once, a bitmap keeps the part of its pixels that
// still fits and is white elsewhere; the unused byte of every pixel is 0xFF.
TEST(Bitmap, ResizingKeepsWhatFitsAndWhitensTheRest)
{
    const TColor quarters[] = {clRed, clLime, clBlue, clYellow};
    // Wider, taller, narrower but taller, wider but lower, smaller both ways, and finally the
    // unchanged size.
    struct Case {
        int width, height;
    } cases[] = {{12, 6}, {8, 9}, {5, 9}, {11, 4}, {3, 2}, {8, 6}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.width << " x " << k.height);
        TBitmap b;
        b.SetPixelFormat(pf32bit);
        PaintQuarters(b);
        b.SetSize(k.width, k.height);
        for (int y = 0; y < k.height; ++y) {
            // At 32 bits a pixel takes four bytes, so byte x * 4 + 3 is the unused one of pixel x.
            // It must be 0xFF in kept and new pixels alike.
            const uint8_t* row = b.ScanLine(y);
            for (int x = 0; x < k.width; ++x) {
                const bool kept = x < 8 && y < 6;
                // The index repeats the layout of PaintQuarters: pixel (5, 4) gives 5 / 4 + 2 * (4
                // / 3) = 3, yellow.
                const COLORREF want = kept ? ColorToRGB(quarters[(x / 4) + 2 * (y / 3)]) : White;
                EXPECT_EQ(b.PixelAt(x, y), want) << x << "," << y;
                EXPECT_EQ(row[x * 4 + 3], 0xFF) << x << "," << y;
            }
        }
    }
}

TEST(Bitmap, ASizeNoSurfaceCanHoldIsRefusedAndThePixelsKept)
{
    // Either side alone is too long here, once the width and once the height; cairo image surfaces
    // stop at 32767 pixels a side. The old 8 x 6 bitmap must survive, so the new surface has to
    // exist before the old one is given up.
    for (auto [w, h] : {std::pair{40000, 200}, std::pair{200, 40000}}) {
        TBitmap b;
        PaintQuarters(b);
        try {
            b.SetSize(w, h);
            ADD_FAILURE() << w << " x " << h << " was made";
        } catch (const EOutOfResources& e) {
            EXPECT_EQ(e.Message, "Out of system resources");
        }
        EXPECT_EQ(b.GetWidth(), 8);
        EXPECT_EQ(b.GetHeight(), 6);
        EXPECT_EQ(b.PixelAt(7, 5), RGB(255, 255, 0));
    }
}

TEST(Bitmap, ScanLinesAreTheBitmapsOwnPixels)
{
    TBitmap b;
    b.SetPixelFormat(pf32bit);
    b.SetSize(3, 2);
    // The row pointer leads into the live pixels, so bytes written through it show up at once both
    // in PixelAt and through the canvas. Valid rows run from 0 to height - 1, here 0 and 1.
    uint8_t* row = b.ScanLine(1);
    row[4] = 10;   // pixel (1, 1): B, G, R
    row[5] = 20;
    row[6] = 30;
    EXPECT_EQ(b.PixelAt(1, 1), RGB(30, 20, 10));
    EXPECT_EQ(b.GetCanvas()->GetPixel(1, 1), static_cast<TColor>(RGB(30, 20, 10)));
    EXPECT_THROW(b.ScanLine(2), ERangeError);
    EXPECT_THROW(b.ScanLine(-1), ERangeError);
}

TEST(Bitmap, BmpRoundTripPerPixelFormat)
{
    struct Case {
        // What yellow turns into after the format change. One bit per pixel leaves black and
        // white, and yellow comes out black.
        TPixelFormat format;
        COLORREF yellowBecomes;
    };
    for (Case c : {Case{pf32bit, RGB(255, 255, 0)}, Case{pf24bit, RGB(255, 255, 0)}, Case{pf8bit, RGB(255, 255, 0)},
                   Case{pf1bit, RGB(0, 0, 0)}}) {
        TBitmap b;
        PaintQuarters(b);
        // White survives in all four formats, so this pixel can be checked in each of them, unlike
        // the coloured ones.
        b.GetCanvas()->SetPixel(0, 0, clWhite);
        b.SetPixelFormat(c.format);
        TMemoryStream s;
        b.SaveToStream(&s);
        // Saving leaves the position behind the last byte written; loading starts at the current
        // position, so the stream has to be wound back first.
        s.SetPosition(0);
        TBitmap r;
        r.LoadFromStream(&s);
        EXPECT_EQ(r.GetWidth(), 8);
        EXPECT_EQ(r.GetHeight(), 6);
        EXPECT_EQ(r.GetPixelFormat(), c.format);
        EXPECT_EQ(r.PixelAt(0, 0), White) << c.format;
        EXPECT_EQ(r.PixelAt(7, 5), c.yellowBecomes) << c.format;
        if (c.format != pf1bit) {
            EXPECT_EQ(r.PixelAt(5, 0), RGB(0, 255, 0)) << c.format;
        }
    }
}

TEST(Bitmap, BmpFilesAndStreamsWithMoreAfterThem)
{
    testsupport::TempDir dir;
    TBitmap b;
    PaintQuarters(b);
    b.SaveToFile(dir.File("q.bmp"));
    TBitmap r;
    r.LoadFromFile(dir.File("q.bmp"));
    EXPECT_EQ(r.PixelAt(4, 3), RGB(255, 255, 0));

    TMemoryStream s;
    b.SaveToStream(&s);
    // The end of the bitmap within the stream. Loading must stop exactly here with "tail" unread,
    // so that a caller can go on reading whatever follows the bitmap.
    int64_t end = s.GetPosition();
    s.WriteBuffer("tail", 4);
    s.SetPosition(0);
    r.LoadFromStream(&s);
    EXPECT_EQ(s.GetPosition(), end);
}

TEST(Bitmap, BrokenBmpIsRefusedAndTheBitmapKept)
{
    TBitmap b;
    PaintQuarters(b);
    TMemoryStream good;
    b.SaveToStream(&good);
    std::string bytes(reinterpret_cast<const char*>(good.GetMemory()), good.GetSize());

    // The width is stored at byte 18, low byte first, so the four bytes put there read as
    // 2147483647. Each string breaks a different step of reading: missing header, wrong signature,
    // too few pixels, impossible size.
    const std::string broken[] = {
        "",                                 // nothing
        "XX" + bytes.substr(2),             // not a bitmap
        bytes.substr(0, bytes.size() - 10),  // cut short
        bytes.substr(0, 18) + std::string("\xff\xff\xff\x7f", 4) + bytes.substr(22),   // absurd width
    };
    for (const auto& data : broken) {
        TStringStream s(data);
        TBitmap r;
        // Painted beforehand so that the red corner can show that a failed load did not touch the
        // old contents.
        PaintQuarters(r);
        EXPECT_THROW(r.LoadFromStream(&s), EInvalidGraphic) << data.size();
        EXPECT_EQ(r.PixelAt(0, 0), RGB(255, 0, 0));
    }
}

TEST(Bitmap, PngWithTransparentPixels)
{
    testsupport::TempDir dir;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 2);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, 0, 0, 1, 1);
    cairo_rectangle(cr, 0, 0, 2, 2);
    cairo_fill(cr);
    cairo_destroy(cr);   // the right half stays fully transparent
    std::string file = dir.File("icon.png");
    ASSERT_EQ(cairo_surface_write_to_png(s, file.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);

    TPicture pic;
    int changes = 0;
    // One load must raise the event once, not again for the steps inside it, such as creating the
    // graphic.
    pic.OnChange = [&](TObject*) { ++changes; };
    pic.LoadFromFile(file);
    EXPECT_EQ(changes, 1);
    auto* b = dynamic_cast<TBitmap*>(pic.GetGraphic());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->PixelAt(0, 0), RGB(0, 0, 255));
    // A bitmap has no alpha here, so fully transparent PNG pixels arrive as fuchsia, and the
    // bitmap is marked transparent with that colour as its key.
    EXPECT_EQ(b->PixelAt(3, 1), RGB(255, 0, 255));
    EXPECT_TRUE(b->GetTransparent());
    EXPECT_EQ(b->GetTransparentColor(), clFuchsia);
}

TEST(Picture, FileKindsByExtension)
{
    testsupport::TempDir dir;
    TPicture pic;
    // Neither file exists, yet the errors differ: an unknown extension is refused before any
    // attempt to open the file, while a known one gets as far as the failed open.
    EXPECT_THROW(pic.LoadFromFile(dir.File("a.xyz")), EInvalidGraphic);
    EXPECT_THROW(pic.LoadFromFile(dir.File("missing.bmp")), EFOpenError);
    testsupport::WriteFileBytes(dir.File("bad.jpg"), "not a jpeg at all");
    EXPECT_THROW(pic.LoadFromFile(dir.File("bad.jpg")), EInvalidGraphic);
    EXPECT_EQ(pic.GetGraphic(), nullptr);

    TBitmap b;
    PaintQuarters(b);
    TJPEGImage j;
    j.Assign(&b);
    // The upper-case extension must select the JPEG reader just like the lower-case one.
    j.SaveToFile(dir.File("q.JPG"));
    pic.LoadFromFile(dir.File("q.JPG"));
    ASSERT_NE(dynamic_cast<TJPEGImage*>(pic.GetGraphic()), nullptr);
    EXPECT_EQ(pic.GetWidth(), 8);
    // Asking a JPEG picture for its bitmap replaces the graphic by an empty bitmap.
    TBitmap* pb = pic.GetBitmap();
    EXPECT_TRUE(pb->GetEmpty());

    TPicture other;
    other.SetGraphic(&b);
    EXPECT_NE(other.GetGraphic(), &b);   // a copy
    EXPECT_EQ(other.GetBitmap()->PixelAt(7, 0), RGB(0, 255, 0));
}

TEST(Jpeg, RoundTripThroughBitmapAndStream)
{
    TBitmap b;
    b.SetSize(32, 16);
    b.GetCanvas()->GetBrush()->SetColor(clRed);
    b.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    b.GetCanvas()->GetBrush()->SetColor(clBlue);
    b.GetCanvas()->FillRect(Rect(16, 0, 32, 16));

    TJPEGImage j;
    j.CompressionQuality = 95;
    j.Assign(&b);
    ASSERT_FALSE(j.GetData().empty());
    // FF D8 is the marker that starts a JPEG stream.
    EXPECT_EQ(j.GetData().substr(0, 2), "\xff\xd8");
    TMemoryStream s;
    j.SaveToStream(&s);
    s.SetPosition(0);

    TJPEGImage k;
    k.LoadFromStream(&s);
    EXPECT_EQ(k.GetWidth(), 32);
    EXPECT_EQ(k.GetHeight(), 16);
    TBitmap back;
    back.Assign(&k);
    ASSERT_EQ(back.GetWidth(), 32);
    // JPEG is lossy, so each channel may be off by up to 11. The pixels compared lie well inside
    // the red and blue halves, away from the edge at x = 16 where the error would be largest.
    auto near = [](COLORREF a, COLORREF e) {
        return std::abs(GetRValue(a) - GetRValue(e)) < 12 && std::abs(GetGValue(a) - GetGValue(e)) < 12 &&
               std::abs(GetBValue(a) - GetBValue(e)) < 12;
    };
    EXPECT_TRUE(near(back.PixelAt(4, 8), RGB(255, 0, 0)));
    EXPECT_TRUE(near(back.PixelAt(28, 8), RGB(0, 0, 255)));

    // Assigning an image without data must yield an empty bitmap and not an error.
    TJPEGImage empty;
    TBitmap none;
    none.Assign(&empty);
    EXPECT_TRUE(none.GetEmpty());
}

}  // namespace
