// A check list box of seventy layer names in three columns on a real
// screen: clicks made on the X server toggle the checks they land on, the
// items read back checked, and the screen shows exactly what the headless
// surface holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "ui/editors/value/ValueEditors.h"
#include "ui/editors/value/cxCheckListBox.h"
#include "ui/foundation/cxLookAndFeels.h"

// Last: the X headers define names the rest would clash with, and two of
// their types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
#undef Time
#undef Screen

namespace {

class CheckListBoxScreenTest : public FoundationControlTest {
protected:
    void SetUp() override
    {
        FoundationControlTest::SetUp();
        StartValueEditors();
    }
    void TearDown() override
    {
        delete Form;
        ProcessPendingMessages();
        screen.Stop();
        StopValueEditors();
        FoundationControlTest::TearDown();
    }
    bool Until(const std::function<bool()>& Done)
    {
        return testsupport::WaitUntil(Done, 20000, [] { ProcessPendingMessages(); });
    }
    // A left click of the X server's pointer at a screen point.
    void ClickOnScreen(const TPoint& P)
    {
        screen.Run({"xdotool", "mousemove", "--sync", std::to_string(P.x), std::to_string(P.y)});
        screen.Run({"xdotool", "click", "1"});
    }

    x11test::ScreenSession screen;
    TForm* Form = nullptr;
};

TEST_F(CheckListBoxScreenTest, ClickedChecksReadBackAndTheScreenShowsTheHeadlessPicture)
{
    String Error;
    ASSERT_TRUE(screen.Start(&Error)) << Error;

    Form = ShowForm();
    auto* List = new TcxCheckListBox(Form);
    List->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
    List->SetParent(Form);
    List->SetBounds(10, 10, 280, 180);
    List->SetColumns(3);
    const char* Soils[] = {"杂填土", "粉质黏土", "淤泥质土", "中砂", "圆砾", "强风化泥岩", "中风化砂岩"};
    for (int I = 0; I < 70; ++I)
        List->GetItems()->Add()->SetText("第" + IntToStr(I + 1) + "层 " + Soils[I % 7]);
    ProcessPendingMessages();

    TcxCustomInnerCheckListBox* Inner = List->GetInnerCheckListBox();
    auto CheckOnScreen = [Inner](int Index) {
        const TRect R = Inner->GetCheckRect(Inner->ItemRect(Index));
        return Inner->ClientToScreen(Point((R.left + R.right) / 2, (R.top + R.bottom) / 2));
    };
    // Rows of the first column and of the second and third.
    const int Rows = (Inner->GetClientHeight() - 4) / Inner->GetItemHeight();
    ASSERT_GT(Rows, 3);
    const int Second = Rows + 1, Third = 2 * Rows + 3;
    for (int Index : {0, 2, Second, Third, 2}) {
        SCOPED_TRACE(Index);
        const bool Was = List->GetItems()->GetItem(Index)->GetChecked();
        ClickOnScreen(CheckOnScreen(Index));
        EXPECT_TRUE(Until([&] { return List->GetItems()->GetItem(Index)->GetChecked() != Was; }));
    }
    for (int I = 0; I < 70; ++I)
        EXPECT_EQ(List->GetItems()->GetItem(I)->GetChecked(), I == 0 || I == Second || I == Third) << I;
    EXPECT_EQ(List->GetEditValue(), Variant(static_cast<long long>(1 | 1ULL << Second | 1ULL << Third)));
    EXPECT_GT(Inner->ItemRect(Third).left, Inner->ItemRect(Second).left);
    EXPECT_GT(Inner->ItemRect(Second).left, Inner->ItemRect(0).left);

    const HWND Window = Form->GetHandle();
    UpdateWindow(Window);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(Window), 0);
}

}  // namespace
