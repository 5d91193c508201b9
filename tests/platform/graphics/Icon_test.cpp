/*
 * Builds icon files as byte strings, loads them into a TIcon through a string stream and checks
 * the pixels, the saved bytes and the exact error texts. Pixels are compared as 0xAARRGGBB, with 0
 * for a hidden one, while bitmaps give a COLORREF, whose red and blue stand the other way round.
 * Accepted files are followed through PixelAt, saving, conversion to and from a TBitmap, and
 * drawing on a canvas. Refused files are made by changing one field, cutting the end or damaging a
 * copy, and the tests also check what the target holds after the failure.
 */
#include <gtest/gtest.h>

#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Icon.h"
#include "tests/platform/graphics/IconFiles.h"
#include "tests/platform/graphics/PictureFiles.h"
#include "tests/support/Mutations.h"
#include "tests/support/TestSupport.h"

using namespace iconfiles;

namespace {

// Lets whatever the load throws pass to the caller, as the refusal tests catch EInvalidGraphic
// around this call.
void LoadIcon(TIcon& icon, const std::string& bytes)
{
    TStringStream s(bytes);
    icon.LoadFromStream(&s);
}

std::string SavedIcon(TIcon& icon)
{
    TStringStream s;
    icon.SaveToStream(&s);
    return s.GetDataString();
}

// A 4 x 4 icon of 8 bits: two colours in a chequer, the top-left pixel hidden.
// Its image starts at byte 22, its palette at 62 and its pixels at 70.
std::string SmallIcon()
{
    std::vector<uint32_t> colours;
    // i + i / 4 equals x + 5y, so its parity is that of x + y: row 0 gets 0 1 0 1 and row 1 gets 1
    // 0 1 0.
    for (int i = 0; i < 16; ++i) colours.push_back((i + i / 4) % 2);
    return IcoFile({DibImage(4, 4, 8, {0x0000FF, 0xFF8000}, colours, "#...............")});
}

TEST(Icon, TheLargestImageIsShownWithItsMaskAndTheFileIsWrittenBackUnchanged)
{
    // The second and third images are both 3 x 2, so size alone does not settle the choice between
    // them. The 1-bit one is white all over, so the colours expected below can only come from the
    // 24-bit one.
    const std::string file = IcoFile({
        DibImage(2, 2, 4, {0x000000, 0xFFFFFF}, {0, 1, 1, 0}),
        DibImage(3, 2, 24, {}, {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x010203}, ".#...."),
        DibImage(3, 2, 1, {0x000000, 0xFFFFFF}, {1, 1, 1, 1, 1, 1}),
    });
    TIcon icon;
    LoadIcon(icon, file);
    EXPECT_EQ(icon.GetWidth(), 3);
    EXPECT_EQ(icon.GetHeight(), 2);
    // Pixel (1, 0) is hidden by the '#' in the mask and reads as 0 in spite of its colour
    // 0x405060. The last case lies one column outside the image and reads as 0 too.
    struct Case {
        int x, y;
        uint32_t argb;
    } cases[] = {{0, 0, 0xFF102030}, {1, 0, 0}, {2, 0, 0xFF708090}, {2, 1, 0xFF010203}, {3, 0, 0}};
    for (const Case& k : cases) EXPECT_EQ(icon.PixelAt(k.x, k.y), k.argb) << k.x << "," << k.y;
    EXPECT_EQ(SavedIcon(icon), file);   // the 2 x 2 and 1-bit images are kept
}

TEST(Icon, ThirtyTwoBitImagesUseTheirAlphaOrTheirMaskWhenTheAlphaIsEmpty)
{
    TIcon withAlpha, withMask;
    // The mask hides pixel 0 here as well as in the second icon. One pixel with a non-zero alpha
    // is enough for the alpha to be used for the whole image.
    LoadIcon(withAlpha, IcoFile({DibImage(2, 1, 32, {}, {0x80FF0000, 0x00000000}, "#.")}));
    EXPECT_EQ(withAlpha.PixelAt(0, 0), 0x80FF0000u);   // alpha wins over the mask
    EXPECT_EQ(withAlpha.PixelAt(1, 0), 0u);
    // With both alpha bytes 0 the mask decides: pixel 0 is hidden, and pixel 1 becomes opaque,
    // from 0x0000FF00 to 0xFF00FF00.
    LoadIcon(withMask, IcoFile({DibImage(2, 1, 32, {}, {0x00FF0000, 0x0000FF00}, "#.")}));
    EXPECT_EQ(withMask.PixelAt(0, 0), 0u);
    EXPECT_EQ(withMask.PixelAt(1, 0), 0xFF00FF00u);
}

TEST(Icon, ABitmapBecomesAnIconFileThatReadsBackAndDrawsThroughItsMask)
{
    TBitmap b;
    picturefiles::Noise(b, 5, 3);
    // The bottom-right pixel takes the transparent colour, which gives the icon made below a known
    // hidden pixel.
    b.GetCanvas()->SetPixel(4, 2, clFuchsia);
    b.SetTransparentMode(tmFixed);
    b.SetTransparentColor(clFuchsia);
    b.SetTransparent(true);
    TIcon made;
    made.Assign(&b);
    TIcon read;
    LoadIcon(read, SavedIcon(made));
    ASSERT_EQ(read.GetWidth(), 5);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(read.PixelAt(x, y), made.PixelAt(x, y)) << x << "," << y;
    EXPECT_EQ(read.PixelAt(4, 2), 0u);
    COLORREF first = b.PixelAt(0, 0);
    // A COLORREF keeps red in its low byte, so the channels are put together again in ARGB order.
    // The shifts bind tighter than the | operators.
    EXPECT_EQ(read.PixelAt(0, 0), 0xFF000000u | GetRValue(first) << 16 | GetGValue(first) << 8 | GetBValue(first));

    TBitmap back;
    // The way back has no mask to look at directly: the hidden pixel comes out in fuchsia and the
    // bitmap is marked transparent.
    back.Assign(&read);
    EXPECT_TRUE(back.GetTransparent());
    EXPECT_EQ(back.PixelAt(4, 2), ColorToRGB(clFuchsia));
    EXPECT_EQ(back.PixelAt(1, 1), b.PixelAt(1, 1));

    TBitmap canvas;
    canvas.SetSize(6, 3);
    canvas.GetCanvas()->GetBrush()->SetColor(clRed);
    canvas.GetCanvas()->FillRect(TRect(0, 0, 6, 3));
    // Drawn one column to the right, the 5 x 3 icon covers columns 1 to 5. Column 0 stays red,
    // hidden pixel (4, 2) falls on (5, 2), and icon pixel (2, 1) lands on (3, 1).
    canvas.GetCanvas()->Draw(1, 0, &read);
    EXPECT_EQ(canvas.PixelAt(0, 0), ColorToRGB(clRed));       // beside the icon
    EXPECT_EQ(canvas.PixelAt(5, 2), ColorToRGB(clRed));       // its hidden pixel
    EXPECT_EQ(canvas.PixelAt(1, 0), b.PixelAt(0, 0));         // its pixels
    EXPECT_EQ(canvas.PixelAt(3, 1), b.PixelAt(2, 1));
}

TEST(Icon, HalfClearPixelsBlendWithWhatIsBeneath)
{
    TIcon icon;
    LoadIcon(icon, IcoFile({DibImage(1, 1, 32, {}, {0x80FFFFFF})}));
    TBitmap canvas;
    canvas.SetSize(1, 1);
    canvas.GetCanvas()->GetBrush()->SetColor(clBlack);
    canvas.GetCanvas()->FillRect(TRect(0, 0, 1, 1));
    canvas.GetCanvas()->Draw(0, 0, &icon);
    // White at alpha 0x80 over black gives 255 * 128 / 255 = 128; the tolerance of 1 allows for
    // rounding in the blend.
    EXPECT_NEAR(GetRValue(canvas.PixelAt(0, 0)), 128, 1);
}

TEST(Icon, ClaimsBeyondTheBytesHeldAreRefusedNamingTheFileAndTheByte)
{
    const std::string good = SmallIcon();
    ASSERT_EQ(good.size(), 102u);
    // Each call changes a fresh copy of the good file, so a case differs from it in one field
    // only.
    auto with = [&](size_t at, uint32_t v, int bytes) {
        std::string s = good;
        SetLe(s, at, v, bytes);
        return s;
    };
    // The directory entry at 6 keeps its byte count at 14 and its offset at 18; the image header
    // at 22 has width at 26, doubled height at 30, bit depth at 36, compression at 38 and palette
    // count at 54. Pixels start 48 bytes into the 80-byte image. Cut to 60 bytes, it leaves 12 for
    // the 4 * 4 colour and 4 * 4 mask bytes; at width 8 the need is 4 * 8 + 4 * 4 = 48 against 32
    // held.
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"a cursor file", with(2, 2, 2), "no icon file header"},
        {"no images", with(4, 0, 2), "the file holds no image"},
        {"more images than entries", with(4, 1000, 2), "the directory at byte 6 claims 1000 images, the file holds 102 bytes"},
        {"an image past the end", with(14, 1000, 4),
         "the directory entry at byte 6 claims 1000 bytes at byte 22, the file holds 102"},
        {"an offset near 4 GB", with(18, 0xFFFFFFF0u, 4),
         "the directory entry at byte 6 claims 80 bytes at byte 4294967280, the file holds 102"},
        {"an image inside the directory", with(18, 2, 4),
         "the directory entry at byte 6 claims 80 bytes at byte 2, the file holds 102"},
        {"a header larger than the image", with(22, 0x7FFFFFFF, 4),
         "the image header at byte 22 claims 2147483647 bytes, the image holds 80"},
        {"a palette past the image", with(54, 200, 4), "a palette of 200 colours at byte 62 that the image cannot hold"},
        {"a palette beyond 256 colours", with(54, 0xFFFFFFFFu, 4),
         "a palette of 4294967295 colours at byte 62 that the image cannot hold"},
        {"a height beyond the limits", with(30, 80000, 4),
         "the image at byte 22: an image of 4 x 40000 pixels is larger than a picture may be (32767 pixels a side, "
         "67108864 pixels in all)"},
        {"a negative width", with(26, 0xFFFFFFFCu, 4), "the image at byte 22: an image of -4 x 4 pixels"},
        {"an odd height", with(30, 9, 4), "the image at byte 22 claims a height of 9, not twice the icon's height"},
        {"16 bits", with(36, 16, 2), "the image at byte 22 has 16 bits per pixel"},
        {"run-length data", with(38, 1, 4), "the image at byte 22 is compressed (1)"},
        {"rows cut short", with(14, 60, 4), "the pixels at byte 70 need 32 bytes, the image holds 12"},
        {"a width the rows cannot hold", with(26, 8, 4), "the pixels at byte 70 need 48 bytes, the image holds 32"},
    };
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.File("good.ico"), good);
    for (const Case& k : cases) {
        std::string file = dir.File(std::string(k.name) + ".ico");
        testsupport::WriteFileBytes(file, k.bytes);
        TPicture pic;
        // A good icon is loaded first, so that the checks after the catch can tell whether a
        // refused file leaves the same graphic object in place.
        pic.LoadFromFile(dir.File("good.ico"));
        TGraphic* held = pic.GetGraphic();
        try {
            pic.LoadFromFile(file);
            ADD_FAILURE() << k.name << " was read";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message, file + ": Icon image is not valid: " + k.reason) << k.name;
        }
        EXPECT_EQ(pic.GetGraphic(), held) << k.name;
        EXPECT_EQ(pic.GetWidth(), 4) << k.name;
    }
}

TEST(Icon, EveryCutOfAFileIsRefusedAndDamagedCopiesAreRefusedOrReadWhole)
{
    // Dropping the first 22 bytes, the file header and one directory entry, leaves the bare image,
    // for which IcoFile writes a new entry. The images lie end to end without padding, so any cut
    // takes away bytes that an entry claims.
    const std::string good = IcoFile({DibImage(3, 2, 24, {}, {1, 2, 3, 4, 5, 6}), SmallIcon().substr(22)});
    for (size_t keep = 0; keep < good.size(); ++keep) {
        TIcon icon;
        try {
            LoadIcon(icon, good.substr(0, keep));
            ADD_FAILURE() << "cut to " << keep << " bytes was read";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message.rfind("Icon image is not valid: ", 0), 0u) << keep << ": " << e.Message;
        }
        EXPECT_TRUE(icon.GetEmpty());
    }
    for (const auto& m : testsupport::Mutations(good, 18, 400, 120)) {
        TIcon icon;
        try {
            LoadIcon(icon, m.bytes);
            // A damaged copy may still load, since some bytes do not affect validity. It must then
            // have a size, allow its far corner to be read and save to the very bytes it was
            // loaded from.
            ASSERT_GT(icon.GetWidth(), 0) << m.what;
            icon.PixelAt(icon.GetWidth() - 1, icon.GetHeight() - 1);
            EXPECT_EQ(SavedIcon(icon), m.bytes) << m.what;
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message.rfind("Icon image is not valid: ", 0), 0u) << m.what << ": " << e.Message;
        }
    }
}

TEST(Icon, APngImageIsReadAndADamagedOneRefused)
{
    const std::string png = picturefiles::PngBytes(5, 4);
    TIcon icon;
    LoadIcon(icon, IcoFile({png}));
    EXPECT_EQ(icon.GetWidth(), 5);
    EXPECT_EQ(icon.PixelAt(0, 0) >> 24, 0xFFu);
    try {
        LoadIcon(icon, IcoFile({picturefiles::PngClaiming(png, 5, 40000)}));
        ADD_FAILURE() << "a PNG claiming 40000 rows was read";
    } catch (const EInvalidGraphic& e) {
        // The PNG reader's own message is wrapped in one giving the image's place: 6 header bytes
        // and one 16-byte entry put it at byte 22.
        EXPECT_EQ(e.Message, "Icon image is not valid: the PNG image at byte 22: Bitmap image is not valid: an image "
                             "of 5 x 40000 pixels is larger than a picture may be (32767 pixels a side, 67108864 "
                             "pixels in all)");
    }
    // The same icon object was used for the refused load, and it still shows the earlier 5 x 4
    // image.
    EXPECT_EQ(icon.GetWidth(), 5);
}

TEST(Icon, ItsSizeIsFixedAndOnlyWhatAnIconFileHoldsIsWritten)
{
    TIcon icon;
    try {
        icon.SetWidth(3);
        ADD_FAILURE() << "the width changed";
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message, "Cannot change the size of an icon");
    }
    struct Case {
        int width, height;
        std::string message;
    } cases[] = {
        {0, 0, "An empty icon cannot be written"},
        {257, 4, "An icon of 257 x 4 pixels is larger than an icon file holds (256 pixels a side)"},
    };
    for (const Case& k : cases) {
        TBitmap b;
        b.SetSize(k.width, k.height);
        // Assign stands outside the try block: an empty or too wide bitmap is accepted as an icon,
        // and only saving it is refused.
        icon.Assign(&b);
        try {
            SavedIcon(icon);
            ADD_FAILURE() << k.width << " x " << k.height << " was written";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message, k.message);
        }
    }
    TBitmap full;
    // 256 is the largest side that can be written. A directory entry has one byte for each side,
    // where 0 stands for 256, so the width must survive the round trip.
    full.SetSize(256, 256);
    icon.Assign(&full);
    TIcon read;
    LoadIcon(read, SavedIcon(icon));
    EXPECT_EQ(read.GetWidth(), 256);
}

}  // namespace
