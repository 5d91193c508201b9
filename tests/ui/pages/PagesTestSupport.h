#pragma once
// A clean window system on the virtual clock with the platform, the theme
// provider, the foundation and the tab styles started, a shown form to put
// controls on, its pixels, and a layout style whose tab widths are the
// numbers their captions hold.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/theme/Theme.h"
#include "platform/win/Input.h"
#include "platform/win/Kernel.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"
#include "ui/foundation/Foundation.h"
#include "ui/pages/cxPC.h"
#include "ui/pages/painters/Pages.h"
#include "ui/pages/painters/cxPCPainters.h"

// UltraFlat, but every tab is as wide as the number in its caption.
class TPagesTestPainter : public TcxPCUltraFlatPainter {
    LORVANE_CLASS(TPagesTestPainter, TcxPCUltraFlatPainter)
public:
    static constexpr int StyleID = 42;
    explicit TPagesTestPainter(TcxCustomTabControl* AParent) : TcxPCUltraFlatPainter(AParent) {}
    int GetStyleID() const override { return StyleID; }
    bool IsDefaultForLookAndFeel(TcxLookAndFeel*) const override { return false; }
    int CalculateTabNormalWidth(TcxTab* Tab) override { return StrToIntDef(Tab->GetCaption(), 40); }
    int CalculateTabNormalHeight() override { return 20; }
};

class PagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        InstallVirtualClock(45000.5);
        StartControls();
        Application->OnException = [this](TObject*, const Exception& E) { Reported.push_back(E.Message); };
        unsetenv("LORVANE_THEME");
        StartThemeProvider();
        SetProgramFolder(testsupport::ProgramDir());
        StartFoundation();
        StartPages();
        TcxPCPaintersFactory::AddPainterClass(ClassOf<TPagesTestPainter>());
    }
    void TearDown() override
    {
        delete Form;
        Form = nullptr;
        TcxPCPaintersFactory::RemovePainterClass(ClassOf<TPagesTestPainter>());
        StopPages();
        StopFoundation();
        SetProgramFolder(String());
        StopThemeProvider();
        WithholdNothing();
        SetSysColorScheme(ClassicSysColorScheme());
        StopControls();
        ResetWindowSystem();
    }
    // A form shown at (100, 100) with a Width x Height client area.
    TForm* ShowForm(int Width = 400, int Height = 300)
    {
        Form = new TForm(Application);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(100, 100, Width, Height);
        Form->Show();
        ProcessPendingMessages();
        return Form;
    }
    // A control of the class on the shown form at (0, 0).
    template <typename C>
    C* Place(int Width, int Height)
    {
        if (!Form) ShowForm(std::max(Width, 400), std::max(Height, 300));
        auto* c = new C(Form);
        c->SetParent(Form);
        c->SetBounds(0, 0, Width, Height);
        return c;
    }
    // The pixel at a client point of the form, as painted now.
    COLORREF Pixel(int X, int Y)
    {
        ProcessPendingMessages();
        return GetScreenPixel(Form->GetHandle(), X, Y);
    }

    // A pixel with what it shows, for tables of expected pixels.
    struct Named {
        const char* What;
        int X, Y;
        COLORREF Color;
    };
    void ExpectPixels(const std::vector<Named>& Points)
    {
        for (const Named& p : Points) {
            SCOPED_TRACE(testing::Message() << p.What << " at (" << p.X << ", " << p.Y << ")");
            EXPECT_EQ(Pixel(p.X, p.Y), p.Color);
        }
    }

    TForm* Form = nullptr;
    std::vector<String> Reported;
};

inline COLORREF Sys(TColor c) { return ColorToRGB(c); }
