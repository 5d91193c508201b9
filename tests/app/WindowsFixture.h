#pragma once
// The program's windows made as the program makes them, over a main window
// with its controls, driven by posted keys and clicks.
#include <unistd.h>

#include "app/MainDialogs.h"
#include "app/ProgramWindows.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/shell/ShellOpen.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "tests/app/AppFixture.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridRecordViewInfo.h"
#include "ui/grid/cxGridTableView.h"
#include "ui/grid/cxGridTableViewInfo.h"
#include "ui/navbar/dxNavBar.h"
#include "ui/navbar/dxNavBarCollns.h"
#include "ui/navbar/dxNavBarViewInfo.h"
#include "ui/startup/UserInterface.h"

namespace apptest {

// The real windows, with the project chooser answered by script unless a
// test asks for the real one.
class TestWindows : public TWindowDialogs {
public:
    using TWindowDialogs::TWindowDialogs;
    String Folder;
    bool RealChooser = false;
    int SelectWork(TfrmMain& Main, String& F) override
    {
        if (RealChooser) return TWindowDialogs::SelectWork(Main, F);
        if (Folder.empty()) return mrCancel;
        F = Folder;
        return mrOk;
    }
};

class WindowsFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The pictures, cursors and texts the controls load from the program folder.
        for (const char* shipped : {"bitmaps", "cursors", "strings.txt"})
            ASSERT_EQ(symlink((testsupport::ProgramDir() + "/" + shipped).c_str(), (program + shipped).c_str()), 0);
        StartUserInterface();
        // Message boxes are recorded and answered as the fixture does; a
        // window's loop runs on the input the test queued before.
        SetModalHook([this](const TModalLoopInfo& info) {
            if (info.Kind == "dialog") return AnswerFileDialog(info);
            if (info.Kind == "messagebox") {
                boxes.push_back({info.Caption, info.Text, info.Flags});
                // What a person types after reading the box.
                if (onBox) onBox(info);
                if (answers.empty()) return int(IDOK);
                const int a = answers.front();
                answers.pop_front();
                return a;
            }
            // A menu runs on the keys queued with it; a window gets the test's input.
            if (info.Kind == "menu" || info.Kind == "menubar") return 0;
            shown.push_back(info.Caption);
            if (onWindow) onWindow(info);
            return 0;
        });
        // In the program's order: the main window, then the dialogs.
        CreateMain();
        frmMain->BuildWindow();
        windows = new TestWindows(Application);
        SetProgramDialogs(windows);
        frmMain->Show();
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        SetIdleHandler(nullptr);
        SetModalHook(nullptr);
        SetProgramDialogs(nullptr);
        SetShellOpener(nullptr);
        delete windows;
        // The windows go while the styles they use still live.
        Application->DestroyComponents();
        StopUserInterface();
        AppFixture::TearDown();
    }

    // Opens the project through 工程 → 工程目录 (Alt+F, C).
    void OpenProject(const String& Name)
    {
        windows->Folder = data + "Data/" + Name;
        ForceDirectories(windows->Folder);
        Choose('F', 'C');
        ASSERT_EQ(frmMain->mnuChangeDir.Tag, 1);
    }
    static void Key(int vk)
    {
        Input::KeyPress(vk);
        ProcessPendingMessages();
    }
    // Chooses an item through the bar: Alt with the menu's letter, then the item's.
    static void Choose(int menu, int item)
    {
        Input::KeyDown(VK_MENU);
        Input::KeyPress(menu);
        Input::KeyUp(VK_MENU);
        Input::KeyPress(item);
        ProcessPendingMessages();
    }
    static void CtrlKey(int vk)
    {
        Input::HoldModifiers(false, true, false);
        Input::KeyPress(vk);
        Input::ReleaseModifiers();
        ProcessPendingMessages();
    }
    // Chooses an item of the point grid's popup menu by its letter.
    void Popup(int item)
    {
        const TPoint p = frmMain->cxGrid1->ClientToScreen(Point(40, 40));
        Input::Click(TInputButton::Right, POINT{p.x, p.y});
        Input::KeyPress(item);
        ProcessPendingMessages();
    }
    // Points of the working table: chainage and elevation.
    void Points(const std::vector<std::pair<double, double>>& pts)
    {
        Exec("DELETE * FROM GetPoint");
        int id = 0;
        for (const auto& [dist, h] : pts)
            Exec("INSERT INTO GetPoint (ID, Dist, H, Space, PointType, Angle, SectionAngle) VALUES (" +
                 IntToStr(++id) + ", " + FloatToStr(dist) + ", " + FloatToStr(h) + ", 0, \"地形点\", \"N45°E\", 45)");
        frmMain->tableData->Close();
        frmMain->tableData->Open();
        frmMain->UpdateCommandState();
    }
    // The item of the main menu with that caption (without its accelerator).
    TMenuItem* MenuItem(const String& Caption)
    {
        std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* parent) -> TMenuItem* {
            for (int i = 0; i < parent->GetCount(); ++i) {
                TMenuItem* item = parent->GetItem(i);
                if (StripHotkey(item->GetCaption()) == Caption) return item;
                if (TMenuItem* sub = find(item)) return sub;
            }
            return nullptr;
        };
        TMenuItem* item = find(frmMain->MainMenu1->GetItems());
        EXPECT_NE(item, nullptr) << Caption;
        return item;
    }

    static void Press(int vk, int times = 1)
    {
        for (int i = 0; i < times; ++i) Input::KeyPress(vk);
    }
    static void AltKey(int vk)
    {
        Input::KeyDown(VK_MENU);
        Input::KeyPress(vk);
        Input::KeyUp(VK_MENU);
    }
    // Replaces the focused edit's whole text by typing.
    static void TypeOver(const char* Text)
    {
        Input::KeyPress(VK_HOME);
        Input::HoldModifiers(true, false, false);
        Input::KeyPress(VK_END);
        Input::ReleaseModifiers();
        Input::Type(Text);
    }
    // Runs Step once the input queued before it has been handled: a window's
    // state read, or more input that depends on it. Steps run in order.
    void Then(std::function<void()> Step)
    {
        steps.push_back(std::move(Step));
        SetIdleHandler([this] { return RunStep(); });
    }
    bool RunStep()
    {
        if (steps.empty()) return false;
        std::function<void()> step = std::move(steps.front());
        steps.pop_front();
        // The handler that called us goes here; only the fixture is used after.
        if (steps.empty()) SetIdleHandler(nullptr);
        step();
        return true;
    }
    std::deque<std::function<void()>> steps;

    // A point inside the row shown Row-th from the top of View, in its first columns.
    static POINT GridRowPoint(TcxCustomGridTableView* View, int Row)
    {
        auto* info = static_cast<TcxCustomGridTableViewInfo*>(View->GetViewInfo());
        const TRect r = info->GetRecordsViewInfo()->GetItem(Row)->Bounds;
        const TPoint p = View->GetSite()->ClientToScreen(Point(r.left + 20, (r.top + r.bottom) / 2));
        return POINT{p.x, p.y};
    }

    // A click on a link of a navigation bar's group (links as shown).
    void ClickLink(int Group, int Link)
    {
        TdxNavBar* bar = frmMain->nbMain;
        TdxNavBarGroup* group = bar->GetGroups()->Items(Group);
        const TRect r = bar->GetViewInfo()->GetGroupViewInfoByGroup(group)->Links(Link)->ImageRect;
        const TPoint p = bar->ClientToScreen(Point((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        Input::Click(TInputButton::Left, POINT{p.x, p.y});
        ProcessPendingMessages();
    }

    // The window a modal loop runs, as the form it must be.
    template <typename T>
    static T* Window(const TModalLoopInfo& Info)
    {
        auto* form = dynamic_cast<T*>(TWinControl::FindControl(Info.Window));
        EXPECT_NE(form, nullptr) << Info.Caption;
        return form;
    }

    TestWindows* windows = nullptr;
    std::vector<String> shown;
    std::function<void(const TModalLoopInfo&)> onWindow, onBox;
};

}  // namespace apptest
