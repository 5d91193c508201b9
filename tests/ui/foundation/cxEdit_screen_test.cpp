// Editors on a real screen: a form with two test editors, one with a popup
// open below it, shown by the X11 presenter on a private X server, shows on
// the screen exactly what its headless surfaces hold, themed and classic.
#include <gtest/gtest.h>

#include <memory>

#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"
#include "tests/ui/foundation/EditFixture.h"
#include "ui/foundation/cxCustomPopupWindow.h"
#include "ui/foundation/dxThemeManager.h"

// Last: the X headers define names the rest would clash with, and two of
// their types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
#undef Time
#undef Screen

namespace {

class EditScreenTest : public EditTest {
protected:
    void TearDown() override
    {
        Popup.reset();
        if (look) XCloseDisplay(look);
        StopX11Presenter();
        EditTest::TearDown();
    }

    // How many client pixels of a window are not its face colour.
    static int Drawn(HWND h)
    {
        cairo_surface_t* s = GetWindowSurface(h);
        cairo_surface_flush(s);
        RECT cr;
        GetClientRect(h, &cr);
        const COLORREF face = ColorToRGB(clBtnFace), window = ColorToRGB(clWindow);
        auto xrgb = [](COLORREF c) -> uint32_t { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
        int drawn = 0;
        for (int y = 0; y < cr.Height(); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                                y * cairo_image_surface_get_stride(s));
            for (int x = 0; x < cr.Width(); ++x) {
                const uint32_t p = row[x] & 0xFFFFFF;
                drawn += p != xrgb(face) && p != xrgb(window);
            }
        }
        return drawn;
    }

    // Destroyed after TearDown: the presenter lets go of the server first.
    std::unique_ptr<testsupport::XServer> server;
    std::unique_ptr<testsupport::ScopedEnv> display;
    Display* look = nullptr;
    std::unique_ptr<TcxCustomPopupWindow> Popup;
};

TEST_F(EditScreenTest, TheScreenShowsWhatTheHeadlessSurfacesHold)
{
    server = std::make_unique<testsupport::XServer>();
    display = std::make_unique<testsupport::ScopedEnv>("DISPLAY", server->Name().c_str());
    String error;
    ASSERT_TRUE(StartX11Presenter(&error)) << error;
    look = XOpenDisplay(server->Name().c_str());
    ASSERT_NE(look, nullptr);
    for (bool themed : {true, false}) {
        SCOPED_TRACE(themed ? "themed" : "classic");
        StopThemeManager();
        SetThemeProviderState(themed ? TThemeProviderState::Blue : TThemeProviderState::Classic);
        StartThemeManager();
        TForm* form = ShowForm();
        // The popup drops just below the form, so that neither covers the other.
        form->SetBounds(40, 40, 300, 71);
        TestEdit* first = NewEdit(form, 10);
        TestEdit* second = NewEdit(form, 50);
        for (TestEdit* e : {first, second}) e->GetStyle()->GetLookAndFeel()->SetNativeStyle(themed);
        first->Inner()->SetText("剖面 A-A'");
        second->Inner()->SetText("ZK1");
        Popup = std::make_unique<TcxCustomPopupWindow>(second);
        Popup->OwnMessageLoop = false;
        Popup->SetBounds(0, 0, 120, 60);
        Popup->AnchorBounds = second->GetBoundsRect();
        Popup->Popup(nullptr);
        ProcessPendingMessages();
        ASSERT_TRUE(Popup->IsVisible());
        for (HWND h : {form->GetHandle(), Popup->GetHandle()}) {
            UpdateWindow(h);
            EXPECT_TRUE(testsupport::WaitUntil([&] { return x11test::ClientPixelsDiffering(look, h) == 0; }, 20000,
                                               [] { ProcessPendingMessages(); }))
                << x11test::ClientPixelsDiffering(look, h) << " pixels differ";
        }
        EXPECT_GT(Drawn(form->GetHandle()), 300) << "the editors and their text were drawn";
        Popup->ClosePopup();
        Popup.reset();
        delete form;
        ProcessPendingMessages();
    }
}

}  // namespace
