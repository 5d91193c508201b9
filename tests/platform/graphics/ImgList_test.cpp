#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/ImgList.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/FeedbackWindow.h"
#include "platform/win/Input.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"

namespace {

constexpr COLORREF kGray = RGB(128, 128, 128);

// A strip of two 4x4 images on a fuchsia background: a black dot at (1, 1)
// in the first, a red block (0..1, 0..1) in the second.
void MakeStrip(TBitmap& strip)
{
    strip.SetSize(8, 4);
    TCanvas* c = strip.GetCanvas();
    c->GetBrush()->SetColor(clFuchsia);
    c->FillRect(Rect(0, 0, 8, 4));
    c->SetPixel(1, 1, clBlack);
    c->GetBrush()->SetColor(clRed);
    c->FillRect(Rect(4, 0, 6, 2));
}

void FillGray(TBitmap& b)
{
    b.SetSize(10, 10);
    b.GetCanvas()->GetBrush()->SetColor(static_cast<TColor>(kGray));
    b.GetCanvas()->FillRect(Rect(0, 0, 10, 10));
}

TEST(ImageList, MaskedStripDrawsOnlyItsOpaquePixels)
{
    TImageList list(4, 4);
    TBitmap strip;
    MakeStrip(strip);
    EXPECT_EQ(list.AddMasked(&strip, clFuchsia), 0);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(ImageList_GetImageCount(list.GetHandle()), 2);

    TBitmap target;
    FillGray(target);
    list.Draw(target.GetCanvas(), 2, 3, 1);
    EXPECT_EQ(target.PixelAt(2, 3), RGB(255, 0, 0));
    EXPECT_EQ(target.PixelAt(3, 4), RGB(255, 0, 0));
    EXPECT_EQ(target.PixelAt(4, 3), kGray);   // transparent
    EXPECT_EQ(target.PixelAt(5, 6), kGray);

    // A list background fills the masked pixels unless drawn transparent.
    list.SetBkColor(clWhite);
    list.Draw(target.GetCanvas(), 0, 0, 0);
    EXPECT_EQ(target.PixelAt(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(target.PixelAt(1, 1), RGB(0, 0, 0));
    list.Draw(target.GetCanvas(), 6, 6, 0, dsTransparent, itImage);
    EXPECT_EQ(target.PixelAt(6, 6), kGray);
    EXPECT_EQ(target.PixelAt(7, 7), RGB(0, 0, 0));
}

TEST(ImageList, DisabledImagesAreEmbossedInButtonColours)
{
    TImageList list(4, 4);
    TBitmap strip;
    MakeStrip(strip);
    list.AddMasked(&strip, clFuchsia);
    TBitmap target;
    FillGray(target);
    list.Draw(target.GetCanvas(), 0, 0, 0, false);
    EXPECT_EQ(target.PixelAt(1, 1), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(target.PixelAt(2, 2), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(target.PixelAt(0, 0), kGray);
}

TEST(ImageList, EditingTheList)
{
    TImageList list(4, 4);
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    TBitmap strip;
    MakeStrip(strip);
    list.AddMasked(&strip, clFuchsia);
    list.Delete(0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_THROW(list.Delete(1), EInvalidOperation);

    TBitmap out;
    list.GetBitmap(0, &out);
    EXPECT_EQ(out.PixelAt(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(out.PixelAt(3, 3), RGB(255, 255, 255));

    TImageList copy(nullptr);
    copy.Assign(&list);
    EXPECT_EQ(copy.GetWidth(), 4);
    EXPECT_EQ(copy.GetCount(), 1);

    list.SetWidth(8);   // a new size empties the list
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_GE(changes, 3);
    // Drawing a missing image does nothing.
    TBitmap target;
    FillGray(target);
    list.Draw(target.GetCanvas(), 0, 0, 5);
    EXPECT_EQ(target.PixelAt(0, 0), kGray);
}

TEST(ImageList, ASizeLargerThanAPictureIsRefusedAndTheListKept)
{
    EXPECT_EQ(ImageList_Create(40000, 16, ILC_COLOR32, 1, 1), nullptr);
    EXPECT_EQ(ImageList_Create(16, 40000, ILC_COLOR32, 1, 1), nullptr);
    TImageList list(4, 4);
    TBitmap strip;
    MakeStrip(strip);
    list.AddMasked(&strip, clFuchsia);
    for (auto [w, h] : {std::pair{40000, 4}, std::pair{4, 40000}}) {
        try {
            if (w != 4) list.SetWidth(w);
            else list.SetHeight(h);
            ADD_FAILURE() << w << " x " << h;
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(e.Message, "Invalid image size");
        }
        EXPECT_EQ(list.GetWidth(), 4);
        EXPECT_EQ(list.GetHeight(), 4);
        EXPECT_EQ(list.GetCount(), 2);
    }
    EXPECT_THROW(TImageList(40000, 40000), EInvalidOperation);
}

// A destroyed list's handle is refused though new lists are made in its place.
TEST(ImageList, ADestroyedListStaysRefused)
{
    std::vector<HIMAGELIST> stale;
    for (int i = 0; i < 100; ++i) {
        HIMAGELIST l = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
        ASSERT_NE(l, nullptr);
        for (HIMAGELIST old : stale) ASSERT_NE(old, l);
        ASSERT_TRUE(ImageList_Destroy(l));
        stale.push_back(l);
    }
    HIMAGELIST live = ImageList_Create(8, 4, ILC_COLOR32, 1, 1);
    int cx = 0, cy = 0;
    for (HIMAGELIST l : stale) {
        EXPECT_FALSE(ImageList_GetIconSize(l, &cx, &cy));
        EXPECT_FALSE(ImageList_SetIconSize(l, 32, 32));
        EXPECT_FALSE(ImageList_Destroy(l));
    }
    ASSERT_TRUE(ImageList_GetIconSize(live, &cx, &cy));
    EXPECT_EQ(cx, 8);
    EXPECT_EQ(cy, 4);
    EXPECT_TRUE(ImageList_Destroy(live));
}

// The drag image shows on the desktop in its mask's shape with its hot spot
// on the drag position, and leaves the screen when hidden or ended.
TEST(DragImageList, ShowsItsImageOnTheScreenWhileTheDragRuns)
{
    ResetWindowSystem();
    auto reset = guard::on_exit([] { ResetWindowSystem(); });
    TDragImageList list(4, 4);
    TBitmap strip;
    MakeStrip(strip);
    EXPECT_FALSE(list.BeginDrag(nullptr, 0, 0));   // nothing to show
    list.AddMasked(&strip, clFuchsia);
    ASSERT_TRUE(list.SetDragImage(1, 1, 1));   // the red block at (0..1, 0..1)
    ASSERT_TRUE(list.BeginDrag(nullptr, 50, 60));
    EXPECT_TRUE(list.GetDragging());
    const COLORREF red = RGB(255, 0, 0);
    struct Case {
        int x, y;
        COLORREF shown;
    };
    auto expectScreen = [](const std::vector<Case>& cases) {
        for (const Case& c : cases) EXPECT_EQ(GetDesktopPixel(c.x, c.y), c.shown) << c.x << "," << c.y;
    };
    // The image's masked pixels show what lies beneath: here, no window.
    expectScreen({{49, 59, red}, {50, 60, red}, {51, 59, CLR_INVALID}, {49, 61, CLR_INVALID}, {52, 62, CLR_INVALID}});
    EXPECT_TRUE(list.DragMove(80, 90));
    EXPECT_EQ(list.GetDragPos(), Point(80, 90));
    expectScreen({{49, 59, CLR_INVALID}, {79, 89, red}, {80, 90, red}});
    list.HideDragImage();
    EXPECT_FALSE(list.GetVisible());
    expectScreen({{79, 89, CLR_INVALID}});
    EXPECT_TRUE(list.DragMove(70, 90));   // moved while hidden: shows where the mouse is
    list.ShowDragImage();
    expectScreen({{69, 89, red}, {79, 89, CLR_INVALID}});
    // The image shows at once in the feedback window: topmost, never active.
    const TFeedbackWindow* window = list.GetFeedbackWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(GetWindowLong(window->GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_TRUE(list.EndDrag());
    expectScreen({{69, 89, CLR_INVALID}});
    EXPECT_FALSE(list.DragMove(1, 1));
    EXPECT_FALSE(list.EndDrag());

    // Over a window, the position is in that window's coordinates.
    HWND over = CreateWindowEx(0, "static", "", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, nullptr);
    ASSERT_TRUE(list.BeginDrag(over, 5, 7));
    expectScreen({{104, 106, red}, {105, 107, red}});
    list.EndDrag();
}

}  // namespace
