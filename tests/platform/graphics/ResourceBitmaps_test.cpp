#include <gtest/gtest.h>

#include "platform/graphics/ResourceBitmaps.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"

namespace {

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
    EXPECT_EQ(plus.PixelAt(5, 3), RGB(46, 70, 95));
    EXPECT_EQ(plus.PixelAt(1, 1), RGB(255, 255, 255));
}

TEST_F(ResourceBitmapsTest, AMissingPictureIsRefusedAndTheBitmapKept)
{
    TBitmap b;
    b.SetSize(3, 4);
    for (const char* name : {"NO_SUCH_BITMAP", "../strings", ""}) {
        try {
            LoadBitmapFromResourceName(&b, name);
            FAIL() << name;
        } catch (const EResNotFound& e) {
            EXPECT_EQ(e.Message, String("Resource ") + name + " not found");
        }
        EXPECT_EQ(b.GetWidth(), 3);
        EXPECT_EQ(b.GetHeight(), 4);
    }
}

}  // namespace
