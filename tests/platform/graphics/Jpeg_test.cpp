/*
 * Checks how TJPEGImage and TPicture treat JPEG bytes that claim a wrong size, stop early or are
 * damaged. A good JPEG is made from a noisy bitmap, its bytes are altered, and the result is
 * loaded over a picture already held. A refusal must arrive as EInvalidGraphic and leave the held
 * picture alone, which the stream tests see by comparing a JpegHeld taken before the load with one
 * taken after it.
 */
#include <gtest/gtest.h>

#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Jpeg.h"
#include "tests/platform/graphics/PictureFiles.h"
#include "tests/support/Mutations.h"
#include "tests/support/TestSupport.h"

using namespace picturefiles;

namespace {

// What a JPEG image holds, to see that a refused load changed nothing.
struct JpegHeld {
    int width, height;
    std::string data;
    COLORREF corner;
    bool operator==(const JpegHeld&) const = default;
};

// Reads the pixel at (0, 0), so the image must have been loaded with a picture before this is
// called.
JpegHeld HeldBy(TJPEGImage& j) { return {j.GetWidth(), j.GetHeight(), j.GetData(), j.GetBitmap()->PixelAt(0, 0)}; }

// The stream is gone once this returns, so whatever the image answers later comes from what it
// kept for itself.
void LoadBytes(TJPEGImage& j, const std::string& bytes)
{
    TStringStream s(bytes);
    j.LoadFromStream(&s);
}

TEST(Jpeg, ASizeTheFileCannotHoldOrBeyondThePictureLimitsIsRefusedBeforeDecoding)
{
    const std::string small = JpegBytes(16, 16);
    ASSERT_LT(small.size(), 1000u);
    // Each size fails for its own reason. 40000 x 200 is just 8,000,000 pixels, but one side is
    // over 32767. 20000 x 20000 has allowed sides but 400,000,000 pixels. 8000 x 8000 is
    // 64,000,000 pixels and within both limits, so it is the small byte count that refuses it.
    struct Case {
        uint32_t width, height;
        std::string reason;
    } cases[] = {
        {40000, 200, "an image of 40000 x 200 pixels is larger than a picture may be (32767 pixels a side, "
                     "67108864 pixels in all)"},
        {20000, 20000, "an image of 20000 x 20000 pixels is larger than a picture may be (32767 pixels a side, "
                       "67108864 pixels in all)"},
        {8000, 8000, "the file's " + std::to_string(small.size()) + " bytes cannot hold an image of 8000 x 8000 pixels"},
    };
    testsupport::TempDir dir;
    for (const Case& k : cases) {
        std::string file = dir.File(std::to_string(k.width) + "x" + std::to_string(k.height) + ".jpg");
        testsupport::WriteFileBytes(file, JpegClaiming(small, k.width, k.height));
        TPicture pic;
        TBitmap before;
        Noise(before, 3, 2);
        pic.SetGraphic(&before);
        TGraphic* held = pic.GetGraphic();
        try {
            pic.LoadFromFile(file);
            ADD_FAILURE() << k.width << " x " << k.height << " was read";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message, file + ": JPEG error: " + k.reason);
        }
        EXPECT_EQ(pic.GetGraphic(), held);   // the picture keeps what it held
        EXPECT_EQ(pic.GetWidth(), 3);
    }
}

TEST(Jpeg, ATruncatedOrCorruptScanIsRefusedAndTheImageKeepsWhatItHeld)
{
    const std::string good = JpegBytes(64, 48, 90);
    size_t scan = good.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    // Halfway between the start-of-scan marker and the end of the file, so the headers are intact
    // and the cut falls among the coded pixels.
    size_t middle = scan + (good.size() - scan) / 2;
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"cut in the scan", good.substr(0, middle), "JPEG error: Premature end of JPEG file"},
        {"cut before the scan", good.substr(0, scan + 4), "JPEG error: Premature end of JPEG file"},
        {"an end marker in the scan", good.substr(0, middle) + "\xff\xd9",
         "JPEG error: Corrupt JPEG data: premature end of data segment"},
    };
    for (const Case& k : cases) {
        TJPEGImage j;
        LoadBytes(j, JpegBytes(8, 8));
        JpegHeld before = HeldBy(j);
        try {
            LoadBytes(j, k.bytes);
            ADD_FAILURE() << k.name << " was read";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message, k.message) << k.name;
        }
        EXPECT_EQ(HeldBy(j), before) << k.name;
    }
    // The unaltered bytes must load, which shows that the refusals above come from the damage.
    TJPEGImage whole;
    LoadBytes(whole, good);
    EXPECT_EQ(whole.GetWidth(), 64);
}

TEST(Jpeg, DamagedFilesAreRefusedCleanlyOrReadWhole)
{
    const std::string good = JpegBytes(24, 16);
    int read = 0, refused = 0;
    for (const auto& m : testsupport::Mutations(good, 12, 300, 200)) {
        TJPEGImage j;
        LoadBytes(j, JpegBytes(4, 4));
        JpegHeld before = HeldBy(j);
        try {
            LoadBytes(j, m.bytes);
            ++read;
            TBitmap* b = j.GetBitmap();
            ASSERT_GT(b->GetWidth(), 0) << m.what;
            ASSERT_EQ(b->GetWidth(), j.GetWidth()) << m.what;
            // The value is not used: reading the last column of the last row is the check.
            b->PixelAt(b->GetWidth() - 1, b->GetHeight() - 1);   // every row is there
        } catch (const EInvalidGraphic& e) {
            ++refused;
            // rfind from position 0 can match nowhere but at the start, so a result of 0 means the
            // message begins with this prefix.
            EXPECT_EQ(e.Message.rfind("JPEG error: ", 0), 0u) << m.what << ": " << e.Message;
            EXPECT_EQ(HeldBy(j), before) << m.what;
        }
    }
    // The damage is of both kinds: some copies still read, most do not.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
