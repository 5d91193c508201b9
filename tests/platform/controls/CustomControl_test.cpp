// A form with standard controls and one custom-drawn control, painted by the
// headless presenter and written as PNG.
#include "platform/controls/StdCtrls.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "tests/platform/controls/ControlsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Draws a navy frame, a yellow inside and a red diagonal from the top-left.
class TSwatch : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int Paints = 0;

protected:
    void Paint() override
    {
        ++Paints;
        TCanvas* c = GetCanvas();
        c->GetPen()->SetColor(clNavy);
        c->GetBrush()->SetColor(clYellow);
        c->Rectangle(GetClientRect());
        c->GetPen()->SetColor(clRed);
        c->MoveTo(1, 1);
        c->LineTo(GetWidth() - 1, GetHeight() - 1);
    }
};

using Render = ControlsTest;

TEST_F(Render, FormWithControlsPaintsHeadless)
{
    TForm* form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(50, 60, 240, 160);
    form->SetColor(clSilver);
    auto* swatch = new TSwatch(form);
    swatch->SetParent(form);
    swatch->SetBounds(10, 10, 60, 40);
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetCaption("&OK");
    button->SetBounds(100, 10, 75, 25);
    auto* check = new TCheckBox(form);
    check->SetParent(form);
    check->SetCaption("Checked");
    check->SetBounds(100, 50, 100, 17);
    check->SetChecked(true);
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetCaption("剖面");
    label->SetTransparent(true);
    label->SetBounds(10, 100, 60, 20);
    label->GetFont()->SetColor(clBlack);
    form->Show();
    ProcessPendingMessages();

    HWND h = form->GetHandle();
    EXPECT_GE(swatch->Paints, 1);
    EXPECT_EQ(GetScreenPixel(h, 5, 5), RGB(192, 192, 192));          // the form's colour
    EXPECT_EQ(GetScreenPixel(h, 10, 10), RGB(0, 0, 128));            // swatch frame
    EXPECT_EQ(GetScreenPixel(h, 12, 11), RGB(255, 255, 0));          // swatch inside
    EXPECT_EQ(GetScreenPixel(h, 11, 11), RGB(255, 0, 0));            // the diagonal starts
    EXPECT_EQ(GetScreenPixel(h, 69, 49), RGB(0, 0, 128));            // last frame pixel
    EXPECT_EQ(GetScreenPixel(h, 70, 50), RGB(192, 192, 192));        // outside the swatch
    EXPECT_EQ(GetScreenPixel(h, 108, 20), GetSysColor(COLOR_BTNFACE));   // button face
    // The check box's box has a white inside.
    EXPECT_EQ(GetScreenPixel(h, 103, 55), RGB(255, 255, 255));
    // The label drew its text on the form's colour.
    bool ink = false;
    for (int y = 100; y < 120; ++y)
        for (int x = 10; x < 40; ++x) ink = ink || GetScreenPixel(h, x, y) != RGB(192, 192, 192);
    EXPECT_TRUE(ink);

    // Repainting after a change shows the change.
    swatch->SetVisible(false);
    ProcessPendingMessages();
    EXPECT_EQ(GetScreenPixel(h, 12, 11), RGB(192, 192, 192));

    testsupport::TempDir dir;
    ASSERT_TRUE(SaveWindowToPng(h, dir.File("form.png")));
    std::string png = testsupport::ReadFileBytes(dir.File("form.png"));
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

}  // namespace
