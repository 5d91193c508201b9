// Message boxes answered by the user or by the modal hook.
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using MsgBoxBase = ControlsTest;

TEST_F(MsgBoxBase, MessageBoxesAreAnswered)
{
    SetModalHook([](const TModalLoopInfo& info) {
        EXPECT_EQ(info.Kind, "messagebox");
        EXPECT_EQ(info.Caption, "提示");
        EXPECT_EQ(info.Text, "要保存文件吗？");
        return IDNO;
    });
    EXPECT_EQ(Application->MessageBox("要保存文件吗？", "提示", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);

    struct Case {
        UINT flags;
        std::function<void()> user;
        int answer;
    };
    const Case cases[] = {
        {MB_OKCANCEL, [] { Input::KeyPress(VK_ESCAPE); }, IDCANCEL},
        {MB_OK, [] { Input::KeyPress(VK_ESCAPE); }, IDOK},
        {MB_YESNO, [] { Input::KeyPress(VK_RETURN); }, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, [] { Input::KeyPress(VK_RETURN); }, IDNO},
        {MB_YESNO, [] { Input::Type("n"); }, IDNO},
        {MB_ABORTRETRYIGNORE, [] { Input::Type("i"); }, IDIGNORE},
    };
    for (const Case& c : cases) {
        SetModalHook([&](const TModalLoopInfo&) {
            c.user();
            return 0;
        });
        EXPECT_EQ(MessageBox(nullptr, "text", "caption", c.flags), c.answer) << c.flags;
    }
}

}  // namespace
