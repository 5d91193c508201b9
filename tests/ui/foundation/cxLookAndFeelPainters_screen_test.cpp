// The painters on a real screen: a window drawn by the Office 2003 and the
// themed family, shown by the X11 presenter on a private X server, shows
// on the screen exactly what its headless surface holds.

#include <gtest/gtest.h>
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/theme/Theme.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/cxLookAndFeelPainters.h"

// Last: the X headers define names the rest would clash with, and two of
// their types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/platform/win/X11Screen.h"
// The X event names are macros; test files compiled after this one in the
// same batch have operations of those names.
#undef KeyPress
#undef KeyRelease
#undef Time
#undef Screen

namespace {

using testsupport::ScopedEnv;
using testsupport::WaitUntil;
using testsupport::XServer;

TcxLookAndFeelPainterClass Shown = nullptr;

// Buttons in each state, check boxes, scroll-bar parts, a header row, expand
// buttons and a border.
void PaintElements(TcxCanvas* c)
{
    TcxLookAndFeelPainterClass p = Shown;
    c->SetBrushColor(clBtnFace);
    c->FillRect(TRect{0, 0, 400, 200});
    const TcxButtonState states[5] = {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled};
    for (int i = 0; i < 5; ++i) {
        p->PaintButton(c, TRect{10 + i * 70, 10, 70 + i * 70, 32}, "OK", states[i]);
        p->DrawCheckButton(c, TRect{10 + i * 20, 40, 23 + i * 20, 53}, states[i], i % 2 == 0);
        p->PaintScrollBarPart(c, i % 2 == 0, TRect{120 + i * 30, 40, 146 + i * 30, 56},
                              static_cast<TcxScrollBarZone>(1 + i), states[1 + i % 3]);
    }
    for (int i = 0; i < 4; ++i) {
        TcxAdjacentSides neighbours;
        if (i > 0) neighbours.Include(nbLeft);
        if (i < 3) neighbours.Include(nbRight);
        const TRect r{10 + i * 80, 70, 90 + i * 80, 90};
        p->DrawHeader(c, r, RectInflate(r, -3, -1), neighbours, cxBordersAll, i == 1 ? cxbsHot : cxbsNormal,
                      taLeftJustify, vaCenter, false, false, "剖面", nullptr, clBtnText, clBtnFace, {}, i == 3);
    }
    p->PaintExpandButton(c, TRect{10, 100, 21, 111}, false);
    p->PaintExpandButton(c, TRect{30, 100, 41, 111}, true);
    p->PaintControlBorder(c, TRect{60, 100, 200, 180});
}

LRESULT PaintProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT) return DefWindowProc(h, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    {
        TCanvas canvas;
        canvas.SetHandle(dc);
        TcxCanvas c(&canvas);
        PaintElements(&c);
        canvas.SetHandle(nullptr);
    }
    EndPaint(h, &ps);
    return 0;
}

// The window system with the controls and the painters started.
class PainterScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        StartControls();
        unsetenv("LORVANE_THEME");
        StartThemeProvider();
        SetProgramFolder(testsupport::ProgramDir());
        StartFoundation();
    }
    void TearDown() override
    {
        if (look) XCloseDisplay(look);
        StopX11Presenter();
        StopFoundation();
        SetProgramFolder(String());
        StopThemeProvider();
        StopControls();
        ResetWindowSystem();
    }

    int Differing(HWND h) { return x11test::ClientPixelsDiffering(look, h); }

    // How many client pixels are not the button face.
    int Drawn(HWND h)
    {
        cairo_surface_t* s = GetWindowSurface(h);
        cairo_surface_flush(s);
        RECT wr, cr;
        GetWindowRect(h, &wr);
        GetClientRect(h, &cr);
        const uint32_t face = ColorToRGB(clBtnFace);
        const uint32_t faceXrgb = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
        int drawn = 0;
        for (int y = 0; y < cr.Height(); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                                y * cairo_image_surface_get_stride(s));
            for (int x = 0; x < cr.Width(); ++x) drawn += (row[x] & 0xFFFFFF) != faceXrgb;
        }
        return drawn;
    }

    // Destroyed after TearDown: the presenter lets go of the server first.
    std::unique_ptr<XServer> server;
    std::unique_ptr<ScopedEnv> display;
    Display* look = nullptr;
};

TEST_F(PainterScreenTest, TheScreenShowsWhatTheHeadlessSurfaceHolds)
{
    server = std::make_unique<XServer>();
    display = std::make_unique<ScopedEnv>("DISPLAY", server->Name().c_str());
    String error;
    ASSERT_TRUE(StartX11Presenter(&error)) << error;
    look = XOpenDisplay(server->Name().c_str());
    ASSERT_NE(look, nullptr);
    WNDCLASS wc;
    wc.lpszClassName = "PainterScreen";
    wc.lpfnWndProc = &PaintProc;
    RegisterClass(wc);
    for (TcxLookAndFeelPainterClass painter :
         {PainterClassOf<TcxOffice11LookAndFeelPainter>(), PainterClassOf<TcxWinXPLookAndFeelPainter>()}) {
        Shown = painter;
        HWND h = CreateWindowEx(0, "PainterScreen", "", WS_POPUP | WS_VISIBLE, 20, 20, 400, 200, nullptr);
        UpdateWindow(h);
        EXPECT_TRUE(WaitUntil([&] { return Differing(h) == 0; }, 20000, [] { ProcessPendingMessages(); }))
            << painter->ClassType()->ClassName() << ": " << Differing(h);
        EXPECT_GT(Drawn(h), 5000) << painter->ClassType()->ClassName() << ": the elements were drawn";
        DestroyWindow(h);
    }
    UnregisterClass("PainterScreen");
}

}  // namespace
