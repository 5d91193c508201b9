/*
 * Checks that the pictures shipped with the program load by resource name with the expected sizes,
 * formats and key colours. The lookup depends on the program folder, which the fixture sets before
 * a test and resets after it. Known pixels are sampled to show that real image data arrived, and
 * an unknown name must raise EResNotFound without touching the bitmap passed in.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/ResourceBitmaps.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"

namespace {

// The program folder is state shared by the whole process, so a test that loads resources belongs
// in this fixture; TearDown runs even after a fatal assertion.
class ResourceBitmapsTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(testsupport::ProgramDir()); }
    void TearDown() override { SetProgramFolder(String()); }
};

TEST_F(ResourceBitmapsTest, TheProgramsPicturesAreFoundByName)
{
    struct Case {
        const char* Name;
        int Width, Height;
    };
    for (const Case& c : {Case{"CX_ARROWBITMAP", 12, 12}, Case{"CX_MULTIARROWBITMAP", 12, 12},
                          Case{"DXEXPANDBUTTON_PLUS", 11, 11}, Case{"CX_FULLSCROLLBITMAP", 28, 28}}) {
        TBitmap b;
        LoadBitmapFromResourceName(&b, c.Name);
        EXPECT_EQ(b.GetWidth(), c.Width) << c.Name;
        EXPECT_EQ(b.GetHeight(), c.Height) << c.Name;
    }
    TBitmap plus;
    LoadBitmapFromResourceName(&plus, "DXEXPANDBUTTON_PLUS");
    // The three channels differ, so a swap of red and blue would show here, which the white pixel
    // below could not reveal.
    EXPECT_EQ(plus.PixelAt(5, 3), RGB(46, 70, 95));
    EXPECT_EQ(plus.PixelAt(1, 1), RGB(255, 255, 255));
}

// The image lists of the picture and blob editors take each picture's
// bottom-left colour (menu images) or olive (blob icons) as clear.
TEST_F(ResourceBitmapsTest, MenuImagesAndBlobIconsHaveTheirSizesAndClearCorners)
{
    struct Case {
        const char* Name;
        int Width, Height;
        TPixelFormat Format;
        COLORREF Corner;
    };
    std::vector<Case> cases;
    for (const char* n : {"CUT", "COPY", "PASTE", "DELETE", "LOAD", "SAVE"})
        cases.push_back({n, 16, 16, pf24bit, RGB(255, 0, 255)});
    for (const char* n : {"BLOB_NULL", "BLOB", "MEMO_NULL", "MEMO", "PICT_NULL", "PICT", "OLE_NULL", "OLE"})
        cases.push_back({n, 18, 16, pf4bit, RGB(128, 128, 0)});
    for (const Case& c : cases) {
        // The width picks the prefix: 16 gives CXMENUIMAGE_CUT, 18 gives CXBMBLOB_MEMO. A new menu
        // image of another width would be looked up under the wrong name.
        String name = (c.Width == 16 ? "CXMENUIMAGE_" : "CXBMBLOB_") + String(c.Name);
        TBitmap b;
        LoadBitmapFromResourceName(&b, name);
        EXPECT_EQ(b.GetWidth(), c.Width) << name;
        EXPECT_EQ(b.GetHeight(), c.Height) << name;
        EXPECT_EQ(b.GetPixelFormat(), c.Format) << name;
        EXPECT_EQ(b.PixelAt(0, c.Height - 1), c.Corner) << name;
        EXPECT_EQ(b.PixelAt(c.Width - 1, 0), c.Corner) << name;
        // Something is drawn on every picture.
        int drawn = 0;
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x) drawn += b.PixelAt(x, y) != c.Corner;
        // More pixels than one full row must differ from the clear colour, so a stray dot or a
        // single line is not enough.
        EXPECT_GT(drawn, c.Width) << name;
    }
    // An empty value's icon is told from a present one's.
    TBitmap empty, present;
    LoadBitmapFromResourceName(&empty, "CXBMBLOB_MEMO_NULL");
    LoadBitmapFromResourceName(&present, "CXBMBLOB_MEMO");
    int differ = 0;
    // The bounds are the 18 x 16 size that the loop above checked for both icons.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 18; ++x) differ += empty.PixelAt(x, y) != present.PixelAt(x, y);
    EXPECT_GT(differ, 0);
}

TEST_F(ResourceBitmapsTest, AMissingPictureIsRefusedAndTheBitmapKept)
{
    // An unusual size that a successful load would be likely to change.
    TBitmap b;
    b.SetSize(3, 4);
    for (const char* name : {"NO_SUCH_BITMAP", "../strings", ""}) {
        try {
            LoadBitmapFromResourceName(&b, name);
            // FAIL leaves the test at once, so the names after it are not tried.
            FAIL() << name;
        } catch (const EResNotFound& e) {
            EXPECT_EQ(e.Message, String("Resource ") + name + " not found");
        }
        EXPECT_EQ(b.GetWidth(), 3);
        EXPECT_EQ(b.GetHeight(), 4);
    }
}

}  // namespace
