// Every dialog of the program ends the four ways a person ends it: a click on
// OK, a click on Cancel, Esc and Enter. OK and Enter answer OK, Cancel and Esc
// answer Cancel.
#include <functional>

#include "app/InportDataWindow.h"
#include "app/SetPlotWindow.h"
#include "app/SettingsWindows.h"
#include "tests/app/WindowsFixture.h"
#include "section/SectionStore.h"

namespace {

// Shows each dialog through its own function, and the onWindow callback ends it from inside its
// modal loop by mouse or keyboard, so the returned result is what the input produced. Seven
// dialogs times four endings give 28 runs over one open project.
class DialogEndings : public apptest::WindowsFixture {
protected:
    enum class Ending { ClickOK, ClickCancel, Esc, Enter };

    // Clicks the middle of the dialog's button of that name.
    static void ClickButton(TForm* Form, const String& Name)
    {
        // An unknown name and a component that is not a control both come out null here, so the
        // assertion below reports either with the name.
        auto* button = dynamic_cast<TControl*>(Form->FindComponent(Name));
        ASSERT_NE(button, nullptr) << Name;
        // The middle is taken in the button's own coordinates, then converted, because the click
        // is given in screen coordinates.
        const TPoint p = button->ClientToScreen(Point(button->GetWidth() / 2, button->GetHeight() / 2));
        Input::Click(TInputButton::Left, POINT{p.x, p.y});
    }
};

TEST_F(DialogEndings, OKAndEnterAnswerOKCancelAndEscAnswerCancel)
{
    OpenProject("甲");
    Points({{0, 100}, {20, 101}});
    frmMain->tableData->First();
    struct Dialog {
        const char* caption;
        int enters;   // Enter moves through the dialog's edits before it presses OK
        std::function<int()> show;
    };
    // Lives outside the table because SetJD takes it by reference; its four runs share this one
    // object.
    TSetJDValues precision = ReadSetJDValues();
    const Dialog dialogs[] = {
        {"输入剖面名称及编号", 1,
         [&] {
             frmMain->Store->edtSectionName = "剖面";
             frmMain->Store->edtSectionNumber = "1-1'";
             // OK's enabled state follows changes of the number, so this call comes after the
             // number is assigned.
             frmMain->Store->edtSectionNumberChange();
             return windows->InputSectionName(*frmMain);
         }},
        {"输入已知平距高程的地形点", 2, [&] { return windows->AddPoint(*frmMain); }},
        {"添加陡崖或陡坎", 1, [&] { return windows->AddCliff(*frmMain); }},
        {"取点设置", 1, [&] { return windows->SetJD(*frmMain, precision); }},
        {"数据导出设置", 1, [&] { return windows->ExportSet(*frmMain); }},
        {"导入外剖测量数据文件", 1, [&] { return windows->InportData(*frmMain); }},
        {"剖面绘图向导", 1, [&] { return windows->SetPlot(*frmMain); }},
    };
    struct Way {
        Ending ending;
        int answer;
    };
    const Way ways[] = {
        {Ending::ClickOK, mrOk},
        {Ending::ClickCancel, mrCancel},
        {Ending::Esc, mrCancel},
        {Ending::Enter, mrOk},
    };
    for (const Dialog& d : dialogs)
        for (const Way& w : ways) {
            SCOPED_TRACE(String(d.caption) + " ending " + IntToStr(int(w.ending)));
            // Still null after the dialog returns when the callback never ran or found no form.
            TForm* seen = nullptr;
            // Set before the dialog is shown, since show() returns only once the dialog has ended.
            onWindow = [&](const TModalLoopInfo& info) {
                EXPECT_EQ(info.Caption, d.caption);
                seen = dynamic_cast<TForm*>(TWinControl::FindControl(info.Window));
                ASSERT_NE(seen, nullptr);
                switch (w.ending) {
                case Ending::ClickOK: ClickButton(seen, "butOK"); break;
                case Ending::ClickCancel: ClickButton(seen, "butCancel"); break;
                case Ending::Esc: Input::KeyPress(VK_ESCAPE); break;
                case Ending::Enter: Press(VK_RETURN, d.enters); break;
                }
            };
            EXPECT_EQ(d.show(), w.answer);
            ASSERT_NE(seen, nullptr);
            // The streamed text is evaluated only on failure, so boxes[0] is not read when the
            // list is empty.
            EXPECT_TRUE(boxes.empty()) << boxes[0].Text;
            // Keeps a box from one run from failing the following ones.
            boxes.clear();
            ProcessPendingMessages();
        }
}

}  // namespace
