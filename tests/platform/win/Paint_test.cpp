// Painting: update regions, the order of erase and paint messages, clipping
// between windows, window regions and the pixels the headless presenter keeps.

#include "tests/platform/win/WinTestFixture.h"

#include <cairo.h>

#include <optional>

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/DCWindow.h"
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

// A DC names the window it draws on while it is open, whichever way it was
// asked for; the screen's, a memory DC and a released one name none.
TEST_F(Painting, ADCNamesItsWindowUntilReleased)
{
    HWND top = TopLevel(RECT{0, 0, 100, 100});
    HWND child = Child(top, RECT{20, 20, 60, 60});
    ProcessPendingMessages();
    HWND painted = nullptr;
    rec.handlers[WM_PAINT] = [&](HWND h, WPARAM, LPARAM) -> std::optional<LRESULT> {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (h == child) painted = WindowFromDC(dc);
        EndPaint(h, &ps);
        return 0;
    };
    InvalidateRect(child, nullptr, true);
    UpdateWindow(child);
    EXPECT_EQ(painted, child);
    HDC client = GetDC(child), whole = GetWindowDC(top), screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(client);
    EXPECT_EQ(WindowFromDC(client), child);
    EXPECT_EQ(WindowFromDC(whole), top);
    EXPECT_EQ(WindowFromDC(screen), nullptr);
    EXPECT_EQ(WindowFromDC(memory), nullptr);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    ReleaseDC(top, whole);
    ReleaseDC(child, client);
    EXPECT_EQ(WindowFromDC(client), nullptr);
}

// A window whose rows 10..89 show a list scrolled by `offset` rows, each row
// of the list in a colour of its own; rows 0..9 and 90..99 stay put.
class Scrolling : public WinTest {
protected:
    static COLORREF RowColour(int row) { return RGB(static_cast<BYTE>(row * 2), 40, static_cast<BYTE>(255 - row)); }
    static constexpr COLORREF kFixed = RGB(0, 0, 0);

    void SetUp() override
    {
        WinTest::SetUp();
        rec.handlers[WM_PAINT] = [this](HWND h, WPARAM, LPARAM) -> std::optional<LRESULT> {
            ++paints;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            painted = ps.rcPaint;
            for (int y = 0; y < 100; ++y) {
                RECT row{0, y, 100, y + 1};
                HBRUSH b = CreateSolidBrush(y >= 10 && y < 90 ? RowColour(y + offset) : kFixed);
                FillRect(dc, &row, b);
                DeleteObject(b);
            }
            EndPaint(h, &ps);
            return 0;
        };
        h = TopLevel(RECT{0, 0, 100, 100});
        ProcessPendingMessages();
        paints = 0;
    }
    // The pixels a full repaint shows now.
    bool ShowsAFullRepaint()
    {
        for (int y = 0; y < 100; ++y) {
            COLORREF want = y >= 10 && y < 90 ? RowColour(y + offset) : kFixed;
            for (int x : {0, 50, 99})
                if (GetScreenPixel(h, x, y) != want) {
                    ADD_FAILURE() << "pixel " << x << "," << y;
                    return false;
                }
        }
        return true;
    }

    HWND h = nullptr;
    int offset = 0;
    int paints = 0;
    RECT painted{};
};

TEST_F(Scrolling, AOneRowScrollPaintsOnlyTheUncoveredStrip)
{
    const RECT list{0, 10, 100, 90};
    for (int step : {3, -2, 1}) {
        SCOPED_TRACE(step);
        offset += step;
        RECT update;
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(ScrollWindowEx(h, 0, -step, &list, &list, region, &update, SW_INVALIDATE | SW_ERASE),
                  SIMPLEREGION);
        const RECT strip = step > 0 ? RECT{0, 90 - step, 100, 90} : RECT{0, 10, 100, 10 - step};
        EXPECT_EQ(update, strip);
        RECT box;
        GetRgnBox(region, &box);
        EXPECT_EQ(box, strip);
        DeleteObject(region);
        ASSERT_TRUE(GetUpdateRect(h, &box, false));
        EXPECT_EQ(box, strip);
        // The moved rows show before anything paints.
        const int kept = step > 0 ? 10 : 10 - step;
        EXPECT_EQ(GetScreenPixel(h, 40, kept), RowColour(kept + offset));
        UpdateWindow(h);
        EXPECT_EQ(painted, strip);
        EXPECT_TRUE(ShowsAFullRepaint());
    }
    EXPECT_EQ(paints, 3);
}

// What of the scrolled area no pixel moves into, for scroll and clip
// rectangles and both directions; pixels outside the area never change.
TEST_F(Scrolling, TheUncoveredRegionFollowsTheAreaAndTheDistance)
{
    struct Case {
        const char* name;
        int dx, dy;
        std::optional<RECT> scroll, clip;
        int kind;
        RECT box;              // of the uncovered region
        std::optional<POINT> inside, outside;   // a point of it, one not in it
    };
    const Case cases[] = {
        {"up by 10", 0, -10, std::nullopt, std::nullopt, SIMPLEREGION, {0, 90, 100, 100}, POINT{5, 95}, POINT{5, 85}},
        {"right by 5 in a box", 5, 0, RECT{10, 10, 60, 60}, std::nullopt, SIMPLEREGION, {10, 10, 15, 60}, POINT{12, 30},
         POINT{16, 30}},
        {"diagonal", 5, 5, std::nullopt, std::nullopt, COMPLEXREGION, {0, 0, 100, 100}, POINT{2, 50}, POINT{50, 50}},
        {"beyond the area", 0, 200, std::nullopt, std::nullopt, SIMPLEREGION, {0, 0, 100, 100}, POINT{50, 50},
         std::nullopt},
        {"not at all", 0, 0, std::nullopt, std::nullopt, NULLREGION, {0, 0, 0, 0}, std::nullopt, POINT{50, 50}},
        {"down, clipped to the left half", 0, 10, std::nullopt, RECT{0, 0, 50, 100}, SIMPLEREGION, {0, 0, 50, 10},
         POINT{10, 5}, POINT{60, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvalidateRect(h, nullptr, false);
        UpdateWindow(h);
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        RECT update;
        EXPECT_EQ(ScrollWindowEx(h, c.dx, c.dy, c.scroll ? &*c.scroll : nullptr, c.clip ? &*c.clip : nullptr, region,
                                 &update, SW_INVALIDATE),
                  c.kind);
        EXPECT_EQ(update, c.box);
        if (c.inside) {
            EXPECT_TRUE(PtInRegion(region, c.inside->x, c.inside->y));
        }
        if (c.outside) {
            EXPECT_FALSE(PtInRegion(region, c.outside->x, c.outside->y));
        }
        HRGN pending = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(h, pending, false);
        EXPECT_TRUE(EqualRgn(pending, region));
        DeleteObject(pending);
        DeleteObject(region);
    }
    // Outside the area nothing moved: the right half above stays as painted.
    ValidateRect(h, nullptr);
    InvalidateRect(h, nullptr, false);
    UpdateWindow(h);
    const RECT left{0, 0, 50, 100};
    ScrollWindowEx(h, 0, 10, nullptr, &left, nullptr, nullptr, 0);
    EXPECT_EQ(GetScreenPixel(h, 60, 20), RowColour(20));
    EXPECT_EQ(GetScreenPixel(h, 10, 30), RowColour(20));
    EXPECT_EQ(GetScreenPixel(h, 10, 10), kFixed);   // row 0's pixels moved down to 10
}

// An area still to paint moves with the pixels it stands for; what leaves
// the scrolled area goes.
TEST_F(Scrolling, PendingPaintMovesWithThePixels)
{
    const RECT stale{0, 50, 100, 60}, gone{0, 12, 100, 14};
    InvalidateRect(h, &stale, false);
    InvalidateRect(h, &gone, false);
    const RECT list{0, 10, 100, 90};
    ScrollWindowEx(h, 0, -10, &list, &list, nullptr, nullptr, SW_INVALIDATE);
    HRGN pending = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(h, pending, false);
    HRGN want = CreateRectRgn(0, 40, 100, 50);
    HRGN strip = CreateRectRgn(0, 80, 100, 90);
    CombineRgn(want, want, strip, RGN_OR);
    EXPECT_TRUE(EqualRgn(pending, want));
    for (HRGN r : {pending, want, strip}) DeleteObject(r);
}

// The scroll rectangle names the pixels that move; they land wherever the
// clip rectangle (the client area without one) lets them, and a list that
// keeps its rows to itself passes its rectangle as the clip too.
TEST_F(Scrolling, TheScrolledPixelsLandWithinTheClipNotTheScrollRectangle)
{
    const RECT rows{0, 60, 100, 70};
    struct Case {
        const char* name;
        std::optional<RECT> clip;
        COLORREF at55;   // the row moved up into 55, or the one left there
        RECT uncovered;
    };
    const Case cases[] = {
        {"no clip", std::nullopt, RowColour(65), {0, 60, 100, 70}},
        {"clipped to the rows", rows, RowColour(55), {0, 60, 100, 70}},
        {"clipped to the client", RECT{0, 0, 100, 100}, RowColour(65), {0, 60, 100, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvalidateRect(h, nullptr, false);
        UpdateWindow(h);
        RECT update;
        ScrollWindowEx(h, 0, -10, &rows, c.clip ? &*c.clip : nullptr, nullptr, &update, 0);
        EXPECT_EQ(GetScreenPixel(h, 50, 55), c.at55);
        EXPECT_EQ(GetScreenPixel(h, 50, 49), RowColour(49));   // above where they land
        EXPECT_EQ(update, c.uncovered);
    }
    // Moving down by less than the rows are high: their upper part lands
    // inside them, and only the strip left behind at their top paints.
    InvalidateRect(h, nullptr, false);
    UpdateWindow(h);
    RECT update;
    ScrollWindowEx(h, 0, 4, &rows, nullptr, nullptr, &update, SW_INVALIDATE);
    EXPECT_EQ(update, (RECT{0, 60, 100, 64}));
    EXPECT_EQ(GetScreenPixel(h, 50, 73), RowColour(69));
    EXPECT_EQ(GetScreenPixel(h, 50, 74), RowColour(74));   // below where they land
}

// A child keeps its pixels; the parent's pixels that would have come from
// under it paint instead.
TEST_F(Scrolling, AChildsPixelsStayAndWhatItHidPaints)
{
    HWND child = Child(h, RECT{20, 20, 40, 40});
    rec.handlers[WM_ERASEBKGND] = [](HWND, WPARAM, LPARAM) -> std::optional<LRESULT> { return 1; };
    ProcessPendingMessages();
    HDC dc = GetDC(child);
    RECT all{0, 0, 20, 20};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &all, blue);
    DeleteObject(blue);
    ReleaseDC(child, dc);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ScrollWindowEx(h, 0, -10, nullptr, nullptr, region, nullptr, 0);
    EXPECT_EQ(GetScreenPixel(h, 30, 30), RGB(0, 0, 255));
    EXPECT_TRUE(PtInRegion(region, 30, 15));    // its source lay under the child
    EXPECT_FALSE(PtInRegion(region, 50, 15));   // moved from row 25
    EXPECT_EQ(GetScreenPixel(h, 50, 15), RowColour(25));
    DeleteObject(region);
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

// A window that has not painted shows the window colour: every pixel of its
// new surface is that colour as painting it writes it, byte for byte.
TEST_F(Painting, AnUnpaintedWindowShowsTheWindowColour)
{
    int index = COLOR_WINDOW;
    const COLORREF before = GetSysColor(COLOR_WINDOW);
    const COLORREF colour = RGB(0x12, 0x34, 0x56);
    ASSERT_TRUE(SetSysColors(1, &index, &colour));
    auto restore = guard::on_exit([&] { SetSysColors(1, &index, &before); });
    // Nothing erased, nothing painted: the surface stays as it was made.
    rec.handlers[WM_ERASEBKGND] = [](HWND, WPARAM, LPARAM) -> std::optional<LRESULT> { return 1; };
    rec.handlers[WM_PAINT] = [](HWND h, WPARAM, LPARAM) -> std::optional<LRESULT> {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    };
    constexpr int width = 37, height = 9;
    HWND h = TopLevel(RECT{0, 0, width, height});
    ProcessPendingMessages();
    cairo_surface_t* s = GetWindowSurface(h);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(cairo_image_surface_get_width(s), width);
    ASSERT_EQ(cairo_image_surface_get_height(s), height);
    cairo_surface_t* painted = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(painted);
    cairo_set_source_rgb(cr, 0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(painted);
    cairo_surface_flush(s);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        const auto* want = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(painted) +
                                                              y * cairo_image_surface_get_stride(painted));
        for (int x = 0; x < width; ++x) {
            EXPECT_EQ(row[x], 0xFF123456u) << x << "," << y;
            EXPECT_EQ(row[x], want[x]) << x << "," << y;
        }
    }
    cairo_surface_destroy(painted);
    DestroyWindow(h);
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

// A sideways scroll around a child moves every pixel of each part left of,
// right of, above and below it by the same distance, as a scroll of the
// parts one by one would.
TEST_F(Scrolling, ASidewaysScrollAroundAChildMovesEachPartAlike)
{
    auto columnColour = [](int x) { return RGB(static_cast<BYTE>(x * 2), static_cast<BYTE>(200 - x), 90); };
    rec.handlers[WM_PAINT] = [&](HWND hw, WPARAM, LPARAM) -> std::optional<LRESULT> {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hw, &ps);
        if (hw == h)
            for (int x = 0; x < 100; ++x) {
                RECT column{x, 0, x + 1, 100};
                HBRUSH b = CreateSolidBrush(columnColour(x));
                FillRect(dc, &column, b);
                DeleteObject(b);
            }
        EndPaint(hw, &ps);
        return 0;
    };
    rec.handlers[WM_ERASEBKGND] = [](HWND, WPARAM, LPARAM) -> std::optional<LRESULT> { return 1; };
    HWND child = Child(h, RECT{40, 40, 60, 60});
    InvalidateRect(h, nullptr, false);
    UpdateWindow(h);
    ProcessPendingMessages();
    ASSERT_NE(child, nullptr);
    ScrollWindowEx(h, -7, 0, nullptr, nullptr, nullptr, nullptr, 0);
    // Rows beside the child and rows above and below it: column x shows what column x + 7 showed.
    for (int y : {10, 45, 80})
        for (int x : {0, 20, 32, 62, 80, 92}) EXPECT_EQ(GetScreenPixel(h, x, y), columnColour(x + 7)) << x << "," << y;
}

// Units keep a screen canvas in a static until exit; its DC is released from
// that static's destructor, which runs after those of statics made later, such
// as the DC tables made by the first GetDC. A fresh process shows the order.
TEST(ScreenDC, ADCReleasedFromAStaticDestructorAtExitIsReleasedSafely)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            struct THolder {
                HDC Dc = nullptr;
                ~THolder()
                {
                    if (Dc) ReleaseDC(nullptr, Dc);
                }
            };
            static THolder holder;   // made before the first DC of this process
            holder.Dc = GetDC(nullptr);
            std::exit(holder.Dc ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}
