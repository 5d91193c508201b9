/*
 * Feeds the picture readers false headers, exaggerated sizes and mutated bytes, and checks that
 * they either refuse with EInvalidGraphic or deliver a bitmap with pixels in it. Each load into a
 * bitmap goes over one that already holds noise, whose size and corner pixels are noted before and
 * compared after a refusal. The messages are compared as well, in full or by their beginning, so a
 * change of wording or limits shows up here.
 */
#include <gtest/gtest.h>

#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"
#include "tests/platform/graphics/PictureFiles.h"
#include "tests/support/Mutations.h"
#include "tests/support/TestSupport.h"

using namespace picturefiles;

namespace {

// What a bitmap holds, to see that a refused load changed nothing.
struct BitmapHeld {
    // A sample, not a full copy: the size and two opposite corner pixels. The defaulted comparison
    // covers all four.
    int width, height;
    COLORREF first, last;
    bool operator==(const BitmapHeld&) const = default;
};

// The bitmap must be at least 1 x 1, since the last pixel is taken at width - 1 and height - 1.
BitmapHeld HeldBy(TBitmap& b)
{
    return {b.GetWidth(), b.GetHeight(), b.PixelAt(0, 0), b.PixelAt(b.GetWidth() - 1, b.GetHeight() - 1)};
}

void LoadBytes(TBitmap& b, const std::string& bytes)
{
    TStringStream s(bytes);
    b.LoadFromStream(&s);
}

// Low byte first, as BMP headers store numbers: 40000 is 0x9C40 and becomes 40 9C 00 00.
std::string Le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

TEST(BmpFile, HeaderSizesAndClaimsAreCheckedAgainstTheBytesThereAre)
{
    // "BM", file size, reserved, pixel offset, then the header's own size.
    auto header = [](uint32_t hdr) { return "BM" + Le32(30) + Le32(0) + Le32(26) + Le32(hdr) + Le32(1) + Le32(1) + Le32(0); };
    // 5 pixels of 3 bytes make 15, padded to a multiple of 4 gives rows of 16 bytes, and 3 rows
    // need 48. They follow 14 + 40 bytes of headers, hence byte 54 in the last message.
    const std::string pixels24 = BmpBytes(5, 3, pf24bit);
    std::string wide = pixels24;
    // Width sits at byte 18 and height at byte 22. 40000 breaks the limit on a side, while 20000 x
    // 20000 keeps to it and breaks the limit on the total.
    wide.replace(18, 4, Le32(40000));
    std::string huge = pixels24;
    huge.replace(18, 4, Le32(20000));
    huge.replace(22, 4, Le32(20000));
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        // 14 + the size wraps round to 0 in 32 bits.
        {"header size 2^32 - 14", header(0xFFFFFFF2u),
         "the header at byte 14 claims 4294967282 bytes, the file holds 30"},
        {"header size 2^32 - 1", header(0xFFFFFFFFu),
         "the header at byte 14 claims 4294967295 bytes, the file holds 30"},
        {"header too small", header(11), "the header at byte 14 claims 11 bytes, the file holds 30"},
        {"40000 pixels wide", wide,
         "an image of 40000 x 3 pixels is larger than a picture may be (32767 pixels a side, 67108864 pixels in all)"},
        {"20000 x 20000", huge,
         "an image of 20000 x 20000 pixels is larger than a picture may be (32767 pixels a side, 67108864 pixels "
         "in all)"},
        {"rows cut short", pixels24.substr(0, pixels24.size() - 1),
         "the pixels at byte 54 need 48 bytes, the file holds " + std::to_string(pixels24.size() - 1)},
    };
    for (const Case& k : cases) {
        TBitmap b;
        Noise(b, 3, 2);
        BitmapHeld before = HeldBy(b);
        try {
            LoadBytes(b, k.bytes);
            ADD_FAILURE() << k.name << " was read";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message, "Bitmap image is not valid: " + k.message) << k.name;
        }
        EXPECT_EQ(HeldBy(b), before) << k.name;
    }
}

TEST(BmpFile, APngClaimingMoreThanItsDataCanHoldIsRefusedBeforeDecoding)
{
    const std::string png = PngBytes(16, 16);
    testsupport::TempDir dir;
    struct Case {
        // The size written into the PNG header, while the data stays that of a 16 x 16 image. 8000
        // x 8000 is 64000000 pixels, within both limits, so its refusal has to come from comparing
        // the claim with the data; just the start of that message is fixed.
        uint32_t width, height;
        std::string reason;
    } cases[] = {
        {20000, 20000, "an image of 20000 x 20000 pixels is larger than a picture may be (32767 pixels a side, "
                       "67108864 pixels in all)"},
        {40000, 200, "an image of 40000 x 200 pixels is larger than a picture may be (32767 pixels a side, "
                     "67108864 pixels in all)"},
        {8000, 8000, "the PNG file's "},
    };
    for (const Case& k : cases) {
        // The widths differ between the cases, so each gets a file of its own.
        std::string file = dir.File(std::to_string(k.width) + ".png");
        testsupport::WriteFileBytes(file, PngClaiming(png, k.width, k.height));
        TPicture pic;
        try {
            pic.LoadFromFile(file);
            ADD_FAILURE() << k.width << " x " << k.height << " was read";
        } catch (const EInvalidGraphic& e) {
            // rfind with position 0 can match at the start alone, so this tests a prefix without
            // searching the rest.
            EXPECT_EQ(e.Message.rfind(file + ": Bitmap image is not valid: " + k.reason, 0), 0u) << e.Message;
        }
        EXPECT_EQ(pic.GetGraphic(), nullptr);
    }
}

TEST(BmpFile, DamagedBmpAndPngFilesAreRefusedCleanlyOrReadWhole)
{
    struct Source {
        const char* name;
        std::string bytes;
        uint64_t seed;
    } sources[] = {
        {"1-bit BMP", BmpBytes(13, 5, pf1bit), 1},
        {"8-bit BMP", BmpBytes(7, 5, pf8bit), 2},
        {"24-bit BMP", BmpBytes(7, 5, pf24bit), 3},
        {"32-bit BMP", BmpBytes(6, 4, pf32bit), 4},
        {"PNG", PngBytes(9, 7), 5},
    };
    for (const Source& src : sources) {
        int read = 0, refused = 0;
        // Wrapping the literal in std::string makes this compare the text; two char pointers would
        // compare addresses.
        for (const auto& m : testsupport::Mutations(src.bytes, src.seed, src.name == std::string("PNG") ? 300 : 120)) {
            TBitmap b;
            Noise(b, 3, 2);
            BitmapHeld before = HeldBy(b);
            try {
                // A throw skips the count below, so each mutation is counted either as read or as
                // refused. Any other exception type escapes and fails the test.
                LoadBytes(b, m.bytes);
                ++read;
                ASSERT_GT(b.GetWidth(), 0) << src.name << ", " << m.what;
                HeldBy(b);   // the first and the last pixel are there
            } catch (const EInvalidGraphic& e) {
                ++refused;
                EXPECT_EQ(e.Message.rfind("Bitmap image is not valid: ", 0), 0u) << src.name << ", " << m.what;
                EXPECT_EQ(HeldBy(b), before) << src.name << ", " << m.what;
            }
        }
        // Both outcomes must occur for each source; otherwise a reader that refused everything, or
        // accepted everything, would pass.
        EXPECT_GT(read, 0) << src.name;
        EXPECT_GT(refused, 0) << src.name;
    }
}

}  // namespace
