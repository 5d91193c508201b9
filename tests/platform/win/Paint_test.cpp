// Painting: update regions, the order of erase and paint messages, clipping
// between windows, window regions and the pixels the headless presenter keeps.

#include "tests/platform/win/WinTestFixture.h"

#include <cairo.h>

#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class Painting : public WinTest {
protected:
    // Each window paints its whole client area in its own colour.
    void PaintIn(HWND h, COLORREF c) { colours[h] = c; }

    void SetUp() override
    {
        WinTest::SetUp();
        rec.handlers[WM_PAINT] = [this](HWND h, WPARAM, LPARAM) -> std::optional<LRESULT> {
            auto it = colours.find(h);
            if (it == colours.end()) return std::nullopt;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            RECT c;
            GetClientRect(h, &c);
            HBRUSH b = CreateSolidBrush(it->second);
            FillRect(dc, &c, b);
            DeleteObject(b);
            EndPaint(h, &ps);
            return 0;
        };
    }
    std::map<HWND, COLORREF> colours;
};

TEST_F(Painting, InvalidAreasComeBackAsEraseThenPaintParentsFirst)
{
    HWND top = TopLevel(RECT{0, 0, 200, 200});
    HWND child = Child(top, RECT{10, 10, 60, 60});
    ProcessPendingMessages();
    rec.Clear();

    InvalidateRect(top, nullptr, true);
    RECT box;
    EXPECT_TRUE(GetUpdateRect(child, &box, false));
    EXPECT_EQ(box, (RECT{0, 0, 50, 50}));
    ProcessPendingMessages();
    EXPECT_EQ(rec.Seen({WM_PAINT, WM_ERASEBKGND}),
              (std::vector<std::pair<HWND, UINT>>{{top, WM_PAINT}, {top, WM_ERASEBKGND}, {child, WM_PAINT}, {child, WM_ERASEBKGND}}));
    EXPECT_FALSE(GetUpdateRect(top, &box, false));

    // Without the erase flag no WM_ERASEBKGND; validated parts are not painted.
    rec.Clear();
    RECT a{0, 0, 100, 100};
    InvalidateRect(top, &a, false);
    RECT v{0, 0, 100, 50};
    ValidateRect(top, &v);
    EXPECT_TRUE(GetUpdateRect(top, &box, false));
    EXPECT_EQ(box, (RECT{0, 50, 100, 100}));
    EXPECT_TRUE(GetUpdateRect(child, &box, false));
    EXPECT_EQ(box, (RECT{0, 0, 50, 50}));   // children keep their own area
    ProcessPendingMessages();
    EXPECT_TRUE(rec.Of(WM_ERASEBKGND).empty());
}

TEST_F(Painting, ClipChildrenKeepsChildrenOutOfTheParentsArea)
{
    HWND top = TopLevel(RECT{0, 0, 200, 200}, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND child = Child(top, RECT{10, 10, 60, 60});
    ProcessPendingMessages();
    InvalidateRect(top, nullptr, true);
    RECT box;
    EXPECT_FALSE(GetUpdateRect(child, &box, false));
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    EXPECT_TRUE(GetUpdateRect(child, &box, false));
    rec.Clear();
    RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(rec.Seen({WM_PAINT}), (std::vector<std::pair<HWND, UINT>>{{top, WM_PAINT}, {child, WM_PAINT}}));
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));

    // The whole screen repaints, as after a change of the system colours.
    HWND other = TopLevel(RECT{300, 0, 400, 100});
    ProcessPendingMessages();
    rec.Clear();
    InvalidateRect(nullptr, nullptr, true);
    ProcessPendingMessages();
    EXPECT_EQ(rec.Of(WM_PAINT).size(), 3u);
    EXPECT_EQ(rec.Of(WM_NCPAINT).size(), 3u);
    (void)other;
}

TEST_F(Painting, PixelsFollowClippingBetweenWindows)
{
    struct Case {
        DWORD parentStyle;
        DWORD siblingStyle;
        COLORREF insideChild;    // at a point of the child under the sibling
        COLORREF underSibling;
    } cases[] = {
        {WS_CLIPCHILDREN, WS_CLIPSIBLINGS, kRed, kBlue},
        {0, WS_CLIPSIBLINGS, kRed, kBlue},
    };
    for (const Case& c : cases) {
        HWND top = TopLevel(RECT{0, 0, 100, 100}, WS_POPUP | WS_VISIBLE | c.parentStyle);
        HWND child = Child(top, RECT{10, 10, 50, 50}, WS_CHILD | WS_VISIBLE | c.siblingStyle);
        HWND sibling = Child(top, RECT{30, 30, 70, 70}, WS_CHILD | WS_VISIBLE | c.siblingStyle);
        SetWindowPos(sibling, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        PaintIn(top, RGB(0, 255, 0));
        PaintIn(child, kRed);
        PaintIn(sibling, kBlue);
        ProcessPendingMessages();
        EXPECT_EQ(GetScreenPixel(top, 5, 5), RGB(0, 255, 0));
        EXPECT_EQ(GetScreenPixel(top, 15, 15), c.insideChild);
        EXPECT_EQ(GetScreenPixel(top, 35, 35), c.underSibling);
        EXPECT_EQ(GetScreenPixel(child, 25, 25), c.underSibling);
        EXPECT_EQ(GetScreenPixel(top, 69, 69), kBlue);
        EXPECT_EQ(GetScreenPixel(top, 70, 70), RGB(0, 255, 0));
        DestroyWindow(top);
    }
}

TEST_F(Painting, BackgroundAndFrameComeFromTheClassAndStyle)
{
    WNDCLASS wc;
    wc.lpszClassName = "FaceWindow";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    ASSERT_NE(RegisterClass(wc), 0);
    HWND h = CreateWindowEx(WS_EX_CLIENTEDGE, "FaceWindow", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 10, 10, 60, 40, nullptr);
    ProcessPendingMessages();
    EXPECT_EQ(GetScreenPixel(h, 0, 0), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetScreenPixel(h, 53, 33), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetScreenPixel(h, -3, -3), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(GetScreenPixel(h, -2, -2), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetScreenPixel(h, -1, -1), GetSysColor(COLOR_3DDKSHADOW));
}

TEST_F(Painting, TheCaptionShowsTheTitleInTheColoursOfActivation)
{
    HWND h = TopLevel(RECT{0, 0, 200, 100}, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    SetWindowText(h, "剖面");
    ProcessPendingMessages();
    ASSERT_EQ(GetActiveWindow(), h);
    auto count = [&](COLORREF c) {
        int n = 0;
        for (int y = -19; y < -1; ++y)
            for (int x = 0; x < 194; ++x) n += GetScreenPixel(h, x, y) == c;
        return n;
    };
    EXPECT_GT(count(GetSysColor(COLOR_ACTIVECAPTION)), 1000);
    EXPECT_GT(count(GetSysColor(COLOR_CAPTIONTEXT)), 20);   // the title's strokes
    HWND other = TopLevel(RECT{300, 0, 400, 100});
    ProcessPendingMessages();
    EXPECT_EQ(count(GetSysColor(COLOR_ACTIVECAPTION)), 0);
    EXPECT_GT(count(GetSysColor(COLOR_INACTIVECAPTION)), 1000);
    (void)other;
}

TEST_F(Painting, AWindowRegionShapesHitsAndPixels)
{
    HWND top = TopLevel(RECT{0, 0, 100, 100});
    HWND round = Child(top, RECT{0, 0, 40, 40});
    PaintIn(top, kBlue);
    PaintIn(round, kRed);
    SetWindowRgn(round, CreateEllipticRgn(0, 0, 40, 40), true);
    ProcessPendingMessages();
    EXPECT_EQ(WindowFromPoint(POINT{20, 20}), round);
    EXPECT_EQ(WindowFromPoint(POINT{1, 1}), top);
    EXPECT_EQ(GetScreenPixel(top, 20, 20), kRed);
    EXPECT_EQ(GetScreenPixel(top, 1, 1), kBlue);
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(round, copy), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(copy, 20, 20));
    EXPECT_FALSE(PtInRegion(copy, 0, 0));
    SetWindowRgn(round, nullptr, true);
    EXPECT_EQ(GetWindowRgn(round, copy), RGN_ERROR);
    DeleteObject(copy);
    ProcessPendingMessages();
    EXPECT_EQ(GetScreenPixel(top, 1, 1), kRed);
}

TEST_F(Painting, PrintingSendsEraseAndClientPaintWithTheGivenDC)
{
    HWND top = TopLevel(RECT{0, 0, 100, 100});
    HWND child = Child(top, RECT{20, 20, 60, 60});
    ProcessPendingMessages();
    HDC target = GetDC(top);
    rec.handlers[WM_PRINTCLIENT] = [&](HWND h, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        RECT c;
        GetClientRect(h, &c);
        HBRUSH b = CreateSolidBrush(kRed);
        FillRect(reinterpret_cast<HDC>(w), &c, b);
        DeleteObject(b);
        return 0;
    };
    rec.Clear();
    // A control painting itself into its parent's DC.
    SetViewportOrgEx(target, 20, 20, nullptr);
    SendMessage(child, WM_PRINT, reinterpret_cast<WPARAM>(target), PRF_ERASEBKGND | PRF_CLIENT);
    ReleaseDC(top, target);
    auto seen = rec.Seen({WM_ERASEBKGND, WM_PRINTCLIENT});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(rec.Of(WM_PRINTCLIENT)[0].wParam, reinterpret_cast<WPARAM>(target));
    EXPECT_EQ(GetScreenPixel(top, 20, 20), kRed);
    EXPECT_EQ(GetScreenPixel(top, 59, 59), kRed);
}

TEST_F(Painting, ScrollingInvalidatesTheScrolledArea)
{
    HWND h = TopLevel(RECT{0, 0, 100, 100});
    ProcessPendingMessages();
    RECT area{0, 10, 100, 90};
    RECT update;
    ScrollWindowEx(h, 0, -10, &area, nullptr, nullptr, &update, SW_INVALIDATE | SW_ERASE);
    RECT box;
    ASSERT_TRUE(GetUpdateRect(h, &box, false));
    EXPECT_EQ(box, area);
    rec.Clear();
    UpdateWindow(h);
    EXPECT_EQ(rec.Seen({WM_PAINT, WM_ERASEBKGND}), (std::vector<std::pair<HWND, UINT>>{{h, WM_PAINT}, {h, WM_ERASEBKGND}}));
}

TEST_F(Painting, AWindowsPixelsSaveAsPng)
{
    HWND h = TopLevel(RECT{0, 0, 30, 20});
    PaintIn(h, kRed);
    ProcessPendingMessages();
    testsupport::TempDir dir;
    ASSERT_TRUE(SaveWindowToPng(h, dir.File("w.png")));
    std::string bytes = testsupport::ReadFileBytes(dir.File("w.png"));
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    HWND child = Child(h, RECT{0, 0, 5, 5});
    EXPECT_FALSE(SaveWindowToPng(child, dir.File("c.png")));
}

TEST_F(Painting, AWindowLargerThanASurfaceKeepsThePartThatFits)
{
    HWND h = TopLevel(RECT{0, 0, 40000, 200}, WS_POPUP | WS_VISIBLE);
    PaintIn(h, kRed);
    ProcessPendingMessages();
    cairo_surface_t* s = GetWindowSurface(h);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(s), 32767);
    EXPECT_EQ(cairo_image_surface_get_height(s), 200);
    EXPECT_EQ(GetScreenPixel(h, 32766, 199), kRed);
    HDC dc = GetDC(h);
    RECT beyond{32000, 0, 40000, 200};
    FillRect(dc, &beyond, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));   // the part past the edge goes nowhere
    ReleaseDC(h, dc);
    EXPECT_EQ(GetScreenPixel(h, 32766, 0), RGB(0, 0, 0));
    DestroyWindow(h);
}

// The screen's DC draws XOR frames onto the top-level windows beneath, in
// screen coordinates: drawn twice, each window is as it was.
TEST_F(Painting, AFocusFrameOnTheScreenDCShowsOnTheWindowsBeneathAndErasesItself)
{
    HWND left = TopLevel(RECT{100, 100, 200, 200});
    HWND right = TopLevel(RECT{200, 100, 300, 200});
    HWND hidden = TopLevel(RECT{100, 100, 300, 200}, WS_POPUP);
    for (HWND h : {left, right, hidden}) PaintIn(h, kRed);
    ProcessPendingMessages();
    // A frame from (150, 120) to (250, 180) crosses from one window into the other.
    const RECT frame{150, 120, 250, 180};
    struct Where {
        HWND hwnd;
        int x, y;
        bool onFrame;
    };
    const Where where[] = {
        {left, 50, 20, true},    // its top left, on the screen (150, 120)
        {left, 99, 20, true},    // the top edge runs on into the right window
        {right, 0, 20, true},
        {right, 49, 79, true},   // the bottom right corner (249, 179)
        {right, 49, 50, true},   // the right edge
        {left, 50, 50, true},    // the left edge
        {left, 60, 50, false},   // inside the frame
        {right, 50, 20, false},  // just past its right edge
        {left, 49, 20, false},   // just before its left edge
    };
    auto pixels = [&] {
        std::vector<COLORREF> r;
        for (const Where& w : where) r.push_back(GetScreenPixel(w.hwnd, w.x, w.y));
        return r;
    };
    const std::vector<COLORREF> before = pixels();
    for (COLORREF c : before) {
        ASSERT_EQ(c, kRed);
    }
    HDC screen = GetDC(nullptr);
    SetBkColor(screen, RGB(255, 255, 255));
    SetTextColor(screen, RGB(0, 0, 0));
    DrawFocusRect(screen, &frame);
    // The dotted frame turns every other pixel of its edge; these lie on the
    // even dots or not, but the edge as a whole changes and the rest stays.
    const std::vector<COLORREF> drawn = pixels();
    int changed = 0;
    for (size_t i = 0; i < std::size(where); ++i) {
        if (!where[i].onFrame) {
            EXPECT_EQ(drawn[i], kRed) << i;
        }
        if (drawn[i] != kRed) ++changed;
    }
    EXPECT_GT(changed, 0);
    for (HWND h : {left, right}) {
        int inked = 0;
        for (int x = 0; x < 100; ++x)
            if (GetScreenPixel(h, x, 20) != kRed) ++inked;
        EXPECT_GT(inked, 0) << "the top edge shows on both windows";
    }
    // An inverted rectangle goes the same way.
    const RECT block{190, 150, 210, 160};
    InvertRect(screen, &block);
    EXPECT_EQ(GetScreenPixel(left, 95, 55), RGB(0, 255, 255));
    EXPECT_EQ(GetScreenPixel(right, 5, 55), RGB(0, 255, 255));
    InvertRect(screen, &block);
    DrawFocusRect(screen, &frame);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(pixels(), before);
    for (int x = 0; x < 200; x += 7) EXPECT_EQ(GetScreenPixel(hidden, x, 20), GetScreenPixel(hidden, 0, 0)) << x;
}

}  // namespace
