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
#include "tests/ui/foundation/PainterElements.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/cxLookAndFeelPainters.h"

// Last: the X headers define names the rest would clash with, and two of
// their types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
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

// The standard elements, and a control border below them.
void PaintElements(TcxCanvas* c)
{
    c->SetBrushColor(clBtnFace);
    c->FillRect(TRect{0, 0, 400, 200});
    PaintStandardElements(Shown, c);
    Shown->PaintControlBorder(c, TRect{60, 120, 200, 190});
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
