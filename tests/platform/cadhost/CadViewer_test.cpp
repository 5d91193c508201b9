// The lorvane-cad window without a display: the drawing is painted into the
// window's pixels, picks asked through the automation members are answered
// by clicks and keys, the view pans and zooms, and Ctrl+S saves the drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/RemoteDispatch.h"
#include "platform/cadhost/viewer/CadViewer.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ListView.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"
#include "platform/win/Hook.h"

#include "tests/platform/win/WakeUps.h"

namespace {


constexpr COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0);

class CadViewer : public ::testing::Test {
public:
    void SetUp() override
    {
        ResetWindowSystem();
        InstallVirtualClock(45000.5);
        path = dir.File("map.dxf");
        auto drawing = std::make_unique<TCadDrawing>();
        drawing->AddLayer("等高线").Color = 1;
        auto line = std::make_unique<TCadLine>();
        line->Start = {0, 0, 0};
        line->End = {100, 0, 0};
        lineHandle = drawing->Add(std::move(line))->Handle;
        auto circle = std::make_unique<TCadCircle>();
        circle->Center = {50, 50, 0};
        circle->Radius = 20;
        circle->Layer = "等高线";
        circleHandle = drawing->Add(std::move(circle))->Handle;
        app = TAcadApplication::Create();
        app->OpenDrawing(std::move(drawing), path);
        viewer = std::make_unique<TCadViewer>(app);
        viewer->Show();
        ProcessPendingMessages();
        hwnd = viewer->Window();
    }
    void TearDown() override
    {
        SetModalHook(nullptr);
        viewer.reset();
        ResetWindowSystem();
    }

    // The window pixel of a drawing point (the drawing lies below the menu
    // bar), the drawing point of a window pixel, and the screen point of it.
    POINT Client(double x, double y) const
    {
        double sx, sy;
        viewer->View().ToScreen(x, y, sx, sy);
        return POINT{static_cast<LONG>(std::lround(sx)), static_cast<LONG>(std::lround(sy)) + TCadViewer::kMenuHeight};
    }
    TCadPoint AtPixel(POINT client) const
    {
        return viewer->View().ToDrawing(client.x, client.y - TCadViewer::kMenuHeight);
    }
    POINT Screen(POINT client) const
    {
        ClientToScreen(hwnd, &client);
        return client;
    }
    COLORREF PixelAt(double x, double y) const
    {
        const POINT p = Client(x, y);
        return GetScreenPixel(hwnd, p.x, p.y);
    }
    // True when a pixel next to the drawing point's (or its own) has the colour.
    bool Near(double x, double y, COLORREF Color) const
    {
        const POINT p = Client(x, y);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (GetScreenPixel(hwnd, p.x + dx, p.y + dy) == Color) return true;
        return false;
    }
    Variant Utility() { return Variant(app).Get("ActiveDocument").Get("Utility"); }
    bool Unsaved() const { return viewer->HasUnsavedChanges(); }

    testsupport::TempDir dir;
    // The Run-script dialog starts in the user's data folder when it exists:
    // point it into the test's folder so the home folder decides nothing.
    testsupport::EnvScope xdg{"XDG_DATA_HOME", dir.File("userdata")};
    String path, lineHandle, circleHandle;
    std::shared_ptr<TAcadApplication> app;
    std::unique_ptr<TCadViewer> viewer;
    HWND hwnd = nullptr;
};

TEST_F(CadViewer, PaintsTheWholeDrawingInItsColoursWhenOpened)
{
    for (double x : {1.0, 50.0, 99.0}) EXPECT_EQ(PixelAt(x, 0), kWhite) << "line at x = " << x;
    // The circle in its layer's colour; a curve is drawn in short chords, within a pixel of it.
    for (double a = 0; a < 6.28; a += 0.3) EXPECT_TRUE(Near(50 + 20 * std::cos(a), 50 + 20 * std::sin(a), kRed)) << a;
    EXPECT_EQ(PixelAt(50, 50), kBlack);   // inside the circle
    EXPECT_EQ(PixelAt(25, 30), kBlack);
    // Everything is on the screen: zoomed to the extents.
    const TCadBox seen = viewer->View().Visible();
    EXPECT_LT(seen.minx, 0);
    EXPECT_GT(seen.maxx, 100);
    EXPECT_LT(seen.miny, 0);
    EXPECT_GT(seen.maxy, 70);
    EXPECT_EQ(GetWindowText(hwnd), "lorvane-cad - map.dxf");
    // The program finds this window by the caption the drawing program answers.
    EXPECT_EQ(Variant(app).Get("Caption").AsString(), GetWindowText(hwnd));
    // A drawing added to through the automation members is shown after the change.
    Variant(app).Get("ActiveDocument").Get("ModelSpace").Call("AddLine", {VarArrayOf({0.0, 60.0, 0.0}, varDouble),
                                                                          VarArrayOf({100.0, 60.0, 0.0}, varDouble)});
    viewer->DrawingChanged();
    ProcessPendingMessages();
    EXPECT_EQ(PixelAt(10, 60), kWhite);
    // Changed and not saved, the title says so; saved, it no longer does.
    EXPECT_EQ(GetWindowText(hwnd), "lorvane-cad - map.dxf *");
    ASSERT_TRUE(viewer->Save());
    EXPECT_EQ(GetWindowText(hwnd), "lorvane-cad - map.dxf");
}

// One pick: what the user does while it waits, and what it answers.
struct PickCase {
    const char* Name;
    std::function<Variant(Variant& Utility, Variant& Out1, Variant& Out2)> Ask;
    std::function<void(CadViewer& T)> Act;
    std::function<void(CadViewer& T, const Variant& Result, const Variant& Out1, const Variant& Out2)> Check;
};

TEST_F(CadViewer, PicksAreAnsweredByClicksAndKeysWithThePromptShown)
{
    auto click = [](double x, double y, int dy = 0) {
        return [=](CadViewer& T) {
            POINT p = T.Client(x, y);
            p.y += dy;
            Input::Click(TInputButton::Left, T.Screen(p));
        };
    };
    auto entity = [](const char* Prompt) {
        return [=](Variant& U, Variant& E, Variant& P) {
            return U.Call("GetEntity", {VarByRef(E), VarByRef(P), Prompt});
        };
    };
    auto type = [](const String& Text) {
        return [=](CadViewer&) {
            Input::Type(Text);
            Input::KeyPress(VK_RETURN);
        };
    };
    const std::vector<PickCase> cases = {
        {"entity on the line", entity("选择地形线:"), click(30, 0, 2),
         [](CadViewer& T, const Variant&, const Variant& E, const Variant& P) {
             EXPECT_EQ(E.Get("Handle").AsString(), T.lineHandle);
             EXPECT_NEAR(P[0].AsDouble(), 30, 2 / T.viewer->View().Scale());
         }},
        {"entity near the circle", entity("选择:"), click(50, 70, -3),
         [](CadViewer& T, const Variant&, const Variant& E, const Variant&) {
             EXPECT_EQ(E.Get("Handle").AsString(), T.circleHandle);
             EXPECT_EQ(E.Get("ObjectName").AsString(), "AcDbCircle");
         }},
        {"point", [](Variant& U, Variant&, Variant&) { return U.Call("GetPoint", {EmptyParam(), "起点:"}); },
         click(20, 40),
         [](CadViewer& T, const Variant& R, const Variant&, const Variant&) {
             const TCadPoint want = T.AtPixel(T.Client(20, 40));
             EXPECT_DOUBLE_EQ(R[0].AsDouble(), want.x);
             EXPECT_DOUBLE_EQ(R[1].AsDouble(), want.y);
         }},
        {"number", [](Variant& U, Variant&, Variant&) { return U.Call("GetReal", {"比例:"}); }, type("12.5"),
         [](CadViewer&, const Variant& R, const Variant&, const Variant&) { EXPECT_EQ(R.AsDouble(), 12.5); }},
        {"number after a wrong one and a letter", [](Variant& U, Variant&, Variant&) { return U.Call("GetReal", {"高程:"}); },
         [](CadViewer&) {
             Input::Type("1..2");
             Input::KeyPress(VK_RETURN);   // not a number: asked again
             Input::Type("x-3");
             Input::KeyPress(VK_BACK);
             Input::Type("4");
             Input::KeyPress(VK_RETURN);
         },
         [](CadViewer&, const Variant& R, const Variant&, const Variant&) { EXPECT_EQ(R.AsDouble(), -4); }},
    };
    for (const auto& c : cases) {
        String shown;
        SetModalHook([&](const TModalLoopInfo& Info) {
            EXPECT_EQ(Info.Kind, "pick");
            shown = viewer->StatusMessage();
            c.Act(*this);
            return 0;
        });
        Variant u = Utility(), out1, out2;
        Variant result;
        try {
            result = c.Ask(u, out1, out2);
        } catch (const EOleException& e) {
            ADD_FAILURE() << c.Name << ": " << e.Message;
            continue;
        }
        EXPECT_EQ(shown, app->Prompts().back()) << c.Name;
        EXPECT_FALSE(viewer->Picking()) << c.Name;
        c.Check(*this, result, out1, out2);
    }
    EXPECT_EQ(app->Prompts().front(), "选择地形线:");
}

TEST_F(CadViewer, EscCancelsAPickAsTheUsersEscDoes)
{
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"Esc at once", [] { Input::KeyPress(VK_ESCAPE); }},
        {"a click on nothing, then Esc",
         [this] {
             Input::Click(TInputButton::Left, Screen(Client(25, 30)));
             Input::KeyPress(VK_ESCAPE);
         }},
    };
    for (const auto& [name, act] : cases) {
        SetModalHook([&](const TModalLoopInfo&) {
            act();
            return 0;
        });
        Variant u = Utility(), e, p;
        try {
            u.Call("GetEntity", {VarByRef(e), VarByRef(p), "选择地形线:"});
            ADD_FAILURE() << name << ": the pick was not cancelled";
        } catch (const EOleException& x) {
            EXPECT_EQ(x.Message, "User cancelled the input.") << name;
        }
        EXPECT_TRUE(VarIsEmpty(e)) << name;
        EXPECT_FALSE(viewer->Picking());
    }
}

TEST_F(CadViewer, TheWheelZoomsAtTheCursorAndDragsAndKeysMoveTheDrawing)
{
    const POINT at = Client(20, 10);
    const TCadPoint before = AtPixel(at);
    const double scale = viewer->View().Scale();
    Input::Wheel(WHEEL_DELTA, Screen(at));
    ProcessPendingMessages();
    EXPECT_DOUBLE_EQ(viewer->View().Scale(), scale * 1.25);
    const TCadPoint after = AtPixel(at);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    EXPECT_EQ(PixelAt(50, 0), kWhite);   // painted again at the new scale

    for (TInputButton b : {TInputButton::Middle, TInputButton::Right}) {
        const POINT from = Client(50, 30);
        const TCadPoint under = AtPixel(from);
        Input::MouseDown(b, Screen(from));
        Input::MouseMove(Screen(POINT{from.x + 40, from.y + 10}));
        Input::MouseUp(b, Screen(POINT{from.x + 40, from.y + 10}));
        ProcessPendingMessages();
        const TCadPoint moved = AtPixel(POINT{from.x + 40, from.y + 10});
        EXPECT_NEAR(moved.x, under.x, 1e-9);   // the drawing went with the mouse
        EXPECT_NEAR(moved.y, under.y, 1e-9);
    }

    const TCadPoint centre = viewer->View().ToDrawing(viewer->View().Width() / 2, viewer->View().Height() / 2);
    Input::KeyPress(VK_LEFT);
    ProcessPendingMessages();
    EXPECT_LT(viewer->View().ToDrawing(viewer->View().Width() / 2, viewer->View().Height() / 2).x, centre.x);

    Input::Type("E");
    ProcessPendingMessages();
    EXPECT_DOUBLE_EQ(viewer->View().Scale(), scale);
    Input::Type("-");
    ProcessPendingMessages();
    EXPECT_DOUBLE_EQ(viewer->View().Scale(), scale * 0.8);

    // The status line follows the cursor in drawing coordinates.
    Input::MouseMove(Screen(Client(25, 30)));
    ProcessPendingMessages();
    const TCadPoint c = AtPixel(Client(25, 30));
    EXPECT_EQ(viewer->StatusCoordinates(), FormatFloat("0.000", c.x) + ", " + FormatFloat("0.000", c.y));
}

TEST_F(CadViewer, CtrlSSavesTheDrawingAndANewOneIsNamedInTheSaveDialog)
{
    StartControls();
    auto stop = guard::on_exit([] { StopControls(); });
    auto ctrlS = [] {
        Input::HoldModifiers(false, true, false);
        Input::KeyPress('S');
        Input::ReleaseModifiers();
        ProcessPendingMessages();
    };
    ctrlS();
    ASSERT_TRUE(FileExists(path)) << viewer->StatusMessage();
    EXPECT_EQ(LoadDxf(path)->Count(), 2);
    EXPECT_EQ(viewer->StatusMessage(), "已保存 " + path);

    // A drawing made by the link has no file yet: the person names it, even
    // when it is still empty; nothing is written behind their back.
    std::vector<String> asked;
    String typed;
    SetModalHook([&](const TModalLoopInfo& info) -> int {
        auto* form = dynamic_cast<TFileDialogForm*>(TWinControl::FindControl(info.Window));
        if (info.Kind != "dialog" || !form) return int(mrCancel);
        asked.push_back(info.Caption + " " + form->FileNameEdit->GetText() + " in " + form->Folder);
        if (typed.empty()) return int(mrCancel);
        form->FileNameEdit->SetText(typed);
        form->OKButton->Click();
        return 0;
    });
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    auto back = guard::on_exit([&] { EXPECT_EQ(::chdir(old), 0); });
    Variant(app).Get("Documents").Call("Add");
    viewer->DrawingChanged();
    const String name = ChangeFileExt(app->ActiveDocument()->Name(), ".dxf");
    ctrlS();   // cancelled in the dialog
    EXPECT_EQ(asked, (std::vector<String>{"另存为 " + name + " in " + dir.Path()}));
    EXPECT_FALSE(FileExists(dir.File(name)));
    EXPECT_EQ(app->ActiveDocument()->FullName(), "");

    // Named as a DWG drawing, it is written as DXF under ".dxf", and the status line says where in full.
    Variant(app).Get("ActiveDocument").Get("ModelSpace").Call("AddPoint", {VarArrayOf({1.0, 2.0, 0.0}, varDouble)});
    ForceDirectories(dir.File("剖面"));
    typed = dir.File("剖面/一号剖面.dwg");
    ctrlS();
    const String saved = dir.File("剖面/一号剖面.dxf");
    ASSERT_TRUE(FileExists(saved)) << viewer->StatusMessage();
    EXPECT_FALSE(FileExists(typed));
    EXPECT_EQ(LoadDxf(saved)->Count(), 1);
    EXPECT_EQ(viewer->StatusMessage(), "已保存 " + saved);
    EXPECT_EQ(app->ActiveDocument()->FullName(), saved);
    EXPECT_FALSE(viewer->HasUnsavedChanges());
    // Saved again, it keeps its file without asking.
    ASSERT_EQ(asked.size(), 2u);
    ctrlS();
    EXPECT_EQ(asked.size(), 2u);
}

// Save As with a ".dwg" name writes the ".dxf" beside it: the question
// before replacing a file is asked about that file, and No goes back to the
// dialog with nothing written.
TEST_F(CadViewer, SaveAsAsksAboutTheFileThatWillBeReplaced)
{
    StartControls();
    auto stop = guard::on_exit([] { StopControls(); });
    const String written = dir.File("剖面输出.dxf");
    testsupport::WriteFileBytes(written, "0\nEOF\n");
    std::vector<String> boxes;
    int answer = IDNO;
    bool stayed = false;
    String afterNo;
    SetModalHook([&](const TModalLoopInfo& info) -> int {
        if (info.Kind == "messagebox") {
            boxes.push_back(info.Text);
            return answer;
        }
        auto* form = dynamic_cast<TFileDialogForm*>(TWinControl::FindControl(info.Window));
        if (!form) return int(mrCancel);
        form->FileNameEdit->SetText("剖面输出.dwg");
        form->OKButton->Click();
        stayed = form->ModalResult == mrNone;
        afterNo = testsupport::ReadFileBytes(written);
        answer = IDYES;
        form->OKButton->Click();
        return 0;
    });
    ASSERT_TRUE(viewer->SaveTo(dir.File("map.dxf")));
    EXPECT_TRUE(viewer->SaveAs());
    const String question = written + " 已存在。\r\n要替换它吗？";
    EXPECT_EQ(boxes, (std::vector<String>{question, question}));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(afterNo, "0\nEOF\n");
    EXPECT_EQ(LoadDxf(written)->Count(), 2);
    EXPECT_FALSE(FileExists(dir.File("剖面输出.dwg")));
    EXPECT_EQ(app->ActiveDocument()->FullName(), written);
}

// A drawing whose file name is GBK bytes is listed in the open dialog and
// named in the status line as its characters, as the title shows it; chosen
// by the name shown, it opens.
TEST_F(CadViewer, AGbkFileNameIsShownAsItsCharacters)
{
    StartControls();
    auto stop = guard::on_exit([] { StopControls(); });
    const String raw = dir.Path() + "/" + Utf8ToGbk("地形图.dxf");
    SaveDxf(TCadDrawing(), raw);
    std::vector<String> listed;
    SetModalHook([&](const TModalLoopInfo& info) -> int {
        auto* form = dynamic_cast<TFileDialogForm*>(TWinControl::FindControl(info.Window));
        if (!form) return int(mrCancel);
        listed = form->ListedNames();
        form->FileNameEdit->SetText("地形图.dxf");
        form->OKButton->Click();
        return 0;
    });
    ASSERT_TRUE(viewer->ChooseAndOpen()) << viewer->StatusMessage();
    EXPECT_EQ(listed, std::vector<String>{"地形图.dxf"});
    EXPECT_EQ(app->ActiveDocument()->FullName(), raw);
    EXPECT_EQ(viewer->StatusMessage(), "已打开 " + dir.File("地形图.dxf"));
}

// The Run-script dialog opens where Lorvane writes its scripts
// ($XDG_DATA_HOME/lorvane) when that folder is there, else in the current
// folder; then in the folder of the script last run.
TEST_F(CadViewer, TheRunScriptDialogOpensWhereLorvaneWritesItsScripts)
{
    StartControls();
    auto stop = guard::on_exit([] { StopControls(); });
    const String data = dir.File("用户数据");
    testsupport::EnvScope xdg("XDG_DATA_HOME", data);
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    auto back = guard::on_exit([&] { EXPECT_EQ(::chdir(old), 0); });
    std::vector<String> folders;
    String run;
    SetModalHook([&](const TModalLoopInfo& info) -> int {
        auto* form = dynamic_cast<TFileDialogForm*>(TWinControl::FindControl(info.Window));
        if (!form) return int(info.Kind == "messagebox" ? IDOK : mrCancel);
        folders.push_back(form->Folder);
        if (run.empty()) return int(mrCancel);
        form->FileNameEdit->SetText(run);
        form->OKButton->Click();
        return 0;
    });
    viewer->ChooseAndRunScript();   // no such folder yet
    ForceDirectories(data + "/lorvane");
    viewer->ChooseAndRunScript();
    ForceDirectories(dir.File("别处"));
    run = dir.File("别处/画线.scr");
    testsupport::WriteFileBytes(run, "LINE 0,0 10,10 \r\n");
    viewer->ChooseAndRunScript();
    run.clear();
    viewer->ChooseAndRunScript();
    EXPECT_EQ(folders, (std::vector<String>{dir.Path(), data + "/lorvane", data + "/lorvane", dir.File("别处")}));
}

// A changed drawing is never left without a question: opening another one
// and closing the window ask Yes/No/Cancel about it, Yes saves it, No lets
// the changes go, Cancel keeps everything as it was. Checked right after the
// action, with the title it shows.
TEST_F(CadViewer, LeavingAChangedDrawingAsksWhetherToSaveIt)
{
    const String other = dir.File("另一张.dxf");
    {
        TCadDrawing d;
        auto l = std::make_unique<TCadLine>();
        l->End = {5, 5, 0};
        d.Add(std::move(l));
        SaveDxf(d, other);
    }
    int answer = IDCANCEL;
    std::vector<String> asked;
    const auto change = [this] {
        Variant(app).Get("ActiveDocument").Get("ModelSpace").Call("AddCircle", {VarArrayOf({0.0, 0.0, 0.0}, varDouble), 5.0});
        viewer->DrawingChanged();
    };
    const auto close = [this] {
        PostMessage(hwnd, WM_CLOSE, 0, 0);
        ProcessPendingMessages();
        return !IsWindow(hwnd);
    };
    const String question = "是否保存对 " + path + " 的修改？ | lorvane-cad - map.dxf *";
    const struct {
        const char* Name;
        int Answer;
        bool Open;       // opening another drawing, else closing the window
        bool Left;       // the drawing was left (the other one opened, the window closed)
        int SavedCount;  // entities in map.dxf afterwards; -1 for no file
    } cases[] = {
        {"open, cancel", IDCANCEL, true, false, -1},
        {"open, no", IDNO, true, true, -1},
        {"open, yes", IDYES, true, true, 3},
        {"close, cancel", IDCANCEL, false, false, -1},
        {"close, no", IDNO, false, true, -1},
        {"close, yes", IDYES, false, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        std::filesystem::remove(path);
        SetUp();
        StartControls();
        auto stop = guard::on_exit([] { StopControls(); });
        SetModalHook([&](const TModalLoopInfo& info) -> int {
            EXPECT_EQ(info.Kind, "messagebox");
            asked.push_back(info.Text + " | " + GetWindowText(hwnd));
            return answer;
        });
        answer = c.Answer;
        asked.clear();
        change();
        const bool done = c.Open ? viewer->OpenDrawing(other) : close();
        EXPECT_EQ(done, c.Left);
        EXPECT_EQ(asked, std::vector<String>{question});
        EXPECT_EQ(FileExists(path) ? LoadDxf(path)->Count() : -1, c.SavedCount);
        if (!c.Left) {
            // Everything as it was: the changed drawing shown, still marked.
            EXPECT_EQ(app->ActiveDocument()->FullName(), path);
            EXPECT_EQ(app->ActiveDocument()->Drawing().Count(), 3);
            EXPECT_EQ(GetWindowText(hwnd), "lorvane-cad - map.dxf *");
            EXPECT_TRUE(viewer->HasUnsavedChanges());
        } else if (c.Open) {
            // The drawing left is closed; the one opened is shown unchanged.
            EXPECT_EQ(app->Documents().size(), 1u);
            EXPECT_EQ(app->ActiveDocument()->FullName(), other);
            EXPECT_EQ(GetWindowText(hwnd), "lorvane-cad - 另一张.dxf");
            EXPECT_FALSE(viewer->HasUnsavedChanges());
        }
        // Saved or unchanged, it is left without a question.
        if (!IsWindow(hwnd)) continue;
        asked.clear();
        if (!c.Left) ASSERT_TRUE(viewer->Save());
        EXPECT_TRUE(c.Open ? viewer->OpenDrawing(other) : close());
        EXPECT_EQ(asked, std::vector<String>{});
    }
}

// Closing asks about every changed drawing, each shown while it is asked
// about; one without a file is named in the save dialog, and cancelling that
// dialog keeps the window open with the drawing it showed.
TEST_F(CadViewer, ClosingAsksAboutEveryChangedDrawing)
{
    StartControls();
    auto stop = guard::on_exit([] { StopControls(); });
    Variant(app).Get("ActiveDocument").Get("ModelSpace").Call("AddPoint", {VarArrayOf({1.0, 2.0, 0.0}, varDouble)});
    Variant(app).Get("Documents").Call("Add");   // a new drawing made by the link
    EXPECT_TRUE(Unsaved());                      // the map is changed, the new one still empty
    Variant(app).Get("ActiveDocument").Get("ModelSpace").Call("AddPoint", {VarArrayOf({1.0, 2.0, 0.0}, varDouble)});
    viewer->DrawingChanged();
    const String newName = app->ActiveDocument()->Name();
    std::vector<String> asked;
    std::vector<int> answers;
    String saveAs;
    SetModalHook([&](const TModalLoopInfo& info) -> int {
        if (auto* form = dynamic_cast<TFileDialogForm*>(TWinControl::FindControl(info.Window))) {
            asked.push_back("dialog " + form->FileNameEdit->GetText());
            if (saveAs.empty()) return int(mrCancel);
            form->FileNameEdit->SetText(saveAs);
            form->OKButton->Click();
            return 0;
        }
        asked.push_back(info.Text + " | " + GetWindowText(hwnd));
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    const auto close = [this] {
        PostMessage(hwnd, WM_CLOSE, 0, 0);
        ProcessPendingMessages();
        return !IsWindow(hwnd);
    };
    // No for the map, Yes for the new one, whose save dialog is cancelled.
    answers = {IDNO, IDYES};
    EXPECT_FALSE(close());
    EXPECT_EQ(asked, (std::vector<String>{"是否保存对 " + path + " 的修改？ | lorvane-cad - map.dxf *",
                                          "是否保存对 " + newName + " 的修改？ | lorvane-cad - " + newName + " *",
                                          "dialog " + ChangeFileExt(newName, ".dxf")}));
    EXPECT_EQ(GetWindowText(hwnd), "lorvane-cad - " + newName + " *");
    EXPECT_EQ(app->Documents().size(), 2u);
    // Named in the dialog this time, it is saved and the window closes.
    asked.clear();
    answers = {IDNO, IDYES};
    saveAs = dir.File("剖面.dxf");
    EXPECT_TRUE(close());
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(LoadDxf(saveAs)->Count(), 1);
    EXPECT_FALSE(FileExists(path));
}

// Reading a drawing changes nothing: a capture's fence drawn, bent, lifted
// and taken away again, its selection, crossings and the members it reads,
// and a pick leave the drawing as it was; what changes it marks it.
TEST_F(CadViewer, ReadingADrawingLeavesItUnchanged)
{
    Variant doc = Variant(app).Get("ActiveDocument");
    Variant ms = doc.Get("ModelSpace");
    Variant temp = ms.Call("AddPolyline", {VarArrayOf({-10.0, 10.0, 0.0, 110.0, 10.0, 0.0}, varDouble)});
    temp.Call("SetBulge", {0, 0.2});
    temp.Put("Elevation", 5.0);
    Variant set = doc.Get("SelectionSets").Call("Add", {"洛凡"});
    set.Call("SelectByPolygon", {2, VarArrayOf({-10.0, 10.0, 0.0, 110.0, 10.0, 0.0}, varDouble)});
    for (int i = 0; i < set.Get("Count").AsInteger(); ++i) {
        Variant item = set.Call("Item", {i});
        item.Get("Handle");
        item.Get("Layer");
        temp.Call("IntersectWith", {item, 0});
    }
    set.Call("Delete");
    temp.Call("Delete");
    SetModalHook([&](const TModalLoopInfo&) {
        Input::Click(TInputButton::Left, Screen(Client(30, 0)));
        return 0;
    });
    Variant e, p;
    Utility().Call("GetEntity", {VarByRef(e), VarByRef(p), "选择剖面线:"});
    viewer->DrawingChanged();
    EXPECT_FALSE(Unsaved());
    EXPECT_EQ(GetWindowText(hwnd), "lorvane-cad - map.dxf");
    // Moving an entity is a change, and so is one added and another erased.
    const struct {
        const char* Name;
        std::function<void()> Change;
    } changes[] = {
        {"moved", [&] { e.Put("StartPoint", VarArrayOf({0.0, 1.0, 0.0}, varDouble)); }},
        {"one added, one erased", [&] {
             ms.Call("AddPoint", {VarArrayOf({1.0, 2.0, 0.0}, varDouble)});
             e.Call("Delete");
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(viewer->SaveTo(path));
        c.Change();
        viewer->DrawingChanged();
        EXPECT_TRUE(Unsaved());
        EXPECT_EQ(GetWindowText(hwnd), "lorvane-cad - map.dxf *");
    }
}

// A dialog or message box shown by the viewer (a window that is no form)
// belongs to it and makes it wait: clicks and keys on the viewer do nothing
// until the dialog is answered, and one dialog is open at a time.
TEST_F(CadViewer, DialogsAreModalToTheViewer)
{
    StartControls();
    auto stop = guard::on_exit([] { StopControls(); });
    int dialogs = 0;
    std::vector<String> checks;
    SetModalHook([&](const TModalLoopInfo& info) -> int {
        ++dialogs;
        const String what = info.Kind + " " + info.Caption;
        if (IsWindowEnabled(hwnd)) checks.push_back(what + ": the viewer takes input");
        if (GetWindow(info.Window, GW_OWNER) != hwnd) checks.push_back(what + ": not the viewer's");
        // The person clicks the drawing, and asks for the menu and the dialog again.
        Input::Click(TInputButton::Left, Screen(Client(50, 0)));
        Input::HoldModifiers(false, false, true);
        Input::KeyPress('F');
        Input::ReleaseModifiers();
        Input::HoldModifiers(false, true, false);
        Input::KeyPress('R');
        Input::ReleaseModifiers();
        ProcessPendingMessages();
        if (GetActiveWindow() != info.Window) checks.push_back(what + ": lost the activation");
        return info.Kind == "messagebox" ? IDOK : int(mrCancel);
    });
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"the run script dialog", [this] { viewer->ChooseAndRunScript(); }},
        {"the save dialog", [this] { viewer->SaveAs(); }},
        {"an error box", [this] { viewer->ShowError("错误"); }},
    };
    for (const auto& [name, show] : cases) {
        SCOPED_TRACE(name);
        dialogs = 0;
        checks.clear();
        show();
        ProcessPendingMessages();
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(checks, std::vector<String>{});
        // Answered, the viewer takes input again.
        EXPECT_TRUE(IsWindowEnabled(hwnd));
        EXPECT_EQ(GetActiveWindow(), hwnd);
    }
}

// Errors are told in a box as well as on stderr, in words that say what to
// do, naming the file the person chose; the drawing on the screen stays.
TEST_F(CadViewer, ErrorsAreShownInABoxNamingTheChosenFile)
{
    StartControls();
    auto stop = guard::on_exit([] { StopControls(); });
    std::vector<String> boxes;
    SetModalHook([&](const TModalLoopInfo& info) -> int {
        EXPECT_EQ(info.Kind, "messagebox");
        boxes.push_back(info.Text);
        return IDOK;
    });
    const String dwg = dir.File("地形图.dwg");
    testsupport::WriteFileBytes(dwg, std::string("AC1015\0\0\0\0\0\x01\x8c", 13));
    const String missing = dir.File("无此目录/剖面.dxf");
    const struct {
        const char* Name;
        std::function<bool()> Act;
        String Box;
    } cases[] = {
        {"a DWG drawing", [&] { return viewer->OpenDrawing(dwg); },
         "不能打开 " + dwg + "：\"" + dwg +
             "\" 是 DWG 图形。不能读取 DWG 图形；请在制作它的程序中把它另存为 DXF，再打开 .dxf 文件。"},
        {"a folder that is not there", [&] { return viewer->SaveTo(missing); },
         "不能保存 " + missing + "。\r\n请检查文件夹是否存在并且可以写入，或另存为其他文件。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        boxes.clear();
        EXPECT_FALSE(c.Act());
        EXPECT_EQ(boxes, std::vector<String>{c.Box});
        EXPECT_EQ(viewer->StatusMessage(), c.Box);
        EXPECT_EQ(app->ActiveDocument()->FullName(), path);
        EXPECT_EQ(app->Documents().size(), 1u);
    }
}

// A drawing is read while the window keeps taking input: an Esc pressed
// during the reading stops it and the drawing that was open stays; without
// one the new drawing opens.
TEST_F(CadViewer, ADrawingIsReadWhileTheWindowTakesInputAndEscStopsIt)
{
    TCadDrawing large;
    for (int k = 0; k < 100; ++k) {
        auto p = std::make_unique<TCadPolyline>();
        for (int i = 0; i < 2000; ++i) p->Vertices.push_back({i * 0.5, k + std::sin(i * 0.01), 0});
        large.Add(std::move(p));
    }
    const String file = dir.File("大图.dxf");
    SaveDxf(large, file);
    ASSERT_GT(testsupport::ReadFileBytes(file).size(), 5u << 20);

    // The key waits in the queue: only a window that takes input while it reads sees it in time.
    Input::KeyPress(VK_ESCAPE);
    EXPECT_FALSE(viewer->OpenDrawing(file));
    EXPECT_EQ(viewer->StatusMessage(), "已取消打开 " + file);
    EXPECT_EQ(app->Documents().size(), 1u);
    EXPECT_EQ(app->ActiveDocument()->FullName(), path);
    EXPECT_EQ(app->ActiveDocument()->Drawing().Count(), 2);
    EXPECT_FALSE(viewer->LoadProgress().has_value());

    EXPECT_TRUE(viewer->OpenDrawing(file));
    EXPECT_EQ(app->ActiveDocument()->FullName(), file);
    EXPECT_EQ(app->ActiveDocument()->Drawing().Count(), 100);
    EXPECT_EQ(viewer->StatusMessage().rfind("已打开 " + file, 0), 0u) << viewer->StatusMessage();
    EXPECT_FALSE(viewer->LoadProgress().has_value());
}

// A hover or a part of the window shown again costs a copy of the kept
// picture; only a change of the view or the drawing walks the drawing.
TEST_F(CadViewer, TheDrawingIsWalkedOnlyWhenTheViewOrTheDrawingChanges)
{
    ProcessPendingMessages();
    const int drawn = viewer->PicturesDrawn();
    const POINT cursor = Client(25, 30);
    for (int dx : {0, 7, 13}) Input::MouseMove(Screen(POINT{cursor.x + dx, cursor.y}));
    ProcessPendingMessages();
    const TCadPoint under = AtPixel(POINT{cursor.x + 13, cursor.y});
    EXPECT_EQ(viewer->StatusCoordinates(), FormatFloat("0.000", under.x) + ", " + FormatFloat("0.000", under.y));
    RECT corner{0, TCadViewer::kMenuHeight, 300, 200};
    InvalidateRect(hwnd, &corner, false);
    UpdateWindow(hwnd);
    EXPECT_EQ(viewer->PicturesDrawn(), drawn);
    for (double x : {1.0, 50.0, 99.0}) EXPECT_EQ(PixelAt(x, 0), kWhite) << x;
    EXPECT_TRUE(Near(30, 50, kRed));

    // A zoom from the keyboard draws the picture again, and the status line
    // tells where the cursor, which did not move, now points.
    Input::Type("+");
    ProcessPendingMessages();
    EXPECT_EQ(viewer->PicturesDrawn(), drawn + 1);
    const TCadPoint now = AtPixel(POINT{cursor.x + 13, cursor.y});
    EXPECT_NE(now.x, under.x);
    EXPECT_EQ(viewer->StatusCoordinates(), FormatFloat("0.000", now.x) + ", " + FormatFloat("0.000", now.y));
    EXPECT_TRUE(Near(50, 30, kRed));

    // A drawing changed by another program is drawn again when it is shown.
    Variant(app).Get("ActiveDocument").Get("ModelSpace").Call("AddLine", {VarArrayOf({0.0, 60.0, 0.0}, varDouble),
                                                                          VarArrayOf({100.0, 60.0, 0.0}, varDouble)});
    viewer->DrawingChanged();
    ProcessPendingMessages();
    EXPECT_EQ(viewer->PicturesDrawn(), drawn + 2);
    EXPECT_EQ(PixelAt(50, 60), kWhite);
}

// A script that draws where the view does not look, and zooms nowhere, shows
// its drawing whole; one that draws in view leaves the view as it was.
TEST_F(CadViewer, AfterAScriptTheViewShowsTheDrawingWhenNothingWasInView)
{
    const std::string script = dir.File("far.scr");
    const double scale = viewer->View().Scale();
    testsupport::WriteFileBytes(script, "line 20,20 40,20 \r\n");
    ASSERT_TRUE(viewer->RunScript(script));
    EXPECT_EQ(viewer->View().Scale(), scale);

    // Erase what is in view, then draw far away.
    for (const auto& e : app->ActiveDocument()->Drawing().ModelSpace()) app->ActiveDocument()->Drawing().Erase(*e);
    testsupport::WriteFileBytes(script, "line 5000,5000 5100,5000 \r\n");
    ASSERT_TRUE(viewer->RunScript(script));
    const TCadBox seen = viewer->View().Visible();
    EXPECT_LT(seen.minx, 5000);
    EXPECT_GT(seen.maxx, 5100);
    ProcessPendingMessages();
    EXPECT_EQ(PixelAt(5050, 5000), kWhite);
}

// ---- picks asked by another program over the socket ------------------------------------

// A call through the socket from another thread: what it answered, or its error.
String VersionOverSocket(const String& Socket)
{
    try {
        return RemoteConnect(Socket, "AutoCAD.Application").Get("Version").AsString();
    } catch (const EOleException& e) {
        return "error: " + e.Message;
    }
}

// Serves the socket until Flag is set, for a minute at the most: a call that
// never comes back fails the test instead of hanging it. A thread still
// blocked in such a call cannot be joined, so the test program ends there.
void PollUntil(TRemoteServer& Server, const std::atomic<bool>& Flag, const char* What)
{
    for (int i = 0; i < 12000 && !Flag; ++i) Server.Poll(5);
    if (Flag) return;
    ADD_FAILURE() << What << " did not come back";
    std::abort();
}

TEST_F(CadViewer, APickAskedOverTheSocketIsAnsweredInTheWindowWhileOtherCallsWait)
{
    const String socket = dir.File("cad.sock");
    TRemoteServer server(app, socket);
    viewer->AttachServer(&server);

    std::atomic<bool> done{false};
    std::vector<double> picked;
    String error;
    std::thread link([&] {
        try {
            Variant doc = RemoteConnect(socket, "AutoCAD.Application").Get("ActiveDocument");
            const Variant p = doc.Get("Utility").Call("GetPoint", {EmptyParam(), "剖面起点:"});
            picked = {p[0].AsDouble(), p[1].AsDouble()};
        } catch (const EOleException& e) {
            error = e.Message;
        }
        done = true;
    });
    String meanwhile;
    SetModalHook([&](const TModalLoopInfo& Info) {
        EXPECT_EQ(Info.Text, "剖面起点:");
        // Another program calls while the user picks: it is turned away, not queued for ever.
        std::atomic<bool> answered{false};
        std::thread other([&] {
            meanwhile = VersionOverSocket(socket);
            answered = true;
        });
        PollUntil(server, answered, "a call made during the pick");
        other.join();
        Input::Click(TInputButton::Left, Screen(Client(20, 40)));
        return 0;
    });
    PollUntil(server, done, "the pick");
    link.join();
    ASSERT_EQ(error, "");
    const TCadPoint want = AtPixel(Client(20, 40));
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_DOUBLE_EQ(picked[0], want.x);
    EXPECT_DOUBLE_EQ(picked[1], want.y);
    EXPECT_EQ(meanwhile, "error: Call was rejected by callee.");
    viewer->AttachServer(nullptr);
}

// The capture zooms back and asks for a point in one quick run of calls: the
// window shows the zoomed-back view before the person is asked, and the
// click lands where the person sees it.
TEST_F(CadViewer, APickAfterAZoomBackInTheSameBurstUsesTheViewOnTheScreen)
{
    const String socket = dir.File("cad.sock");
    TRemoteServer server(app, socket);
    viewer->AttachServer(&server);
    const TCadView before = viewer->View();
    double px = 0, py = 0;
    before.ToScreen(72.45, 30, px, py);
    const POINT target{static_cast<LONG>(std::lround(px)), static_cast<LONG>(std::lround(py)) + TCadViewer::kMenuHeight};
    const TCadPoint meant = before.ToDrawing(target.x, target.y - TCadViewer::kMenuHeight);

    std::atomic<bool> zoomed{false}, done{false};
    std::vector<double> picked;
    String error;
    std::thread link([&] {
        try {
            Variant acad = RemoteConnect(socket, "AutoCAD.Application");
            acad.Call("ZoomWindow", {VarArrayOf({60.0, 20.0, 0.0}, varDouble), VarArrayOf({80.0, 40.0, 0.0}, varDouble)});
            while (!zoomed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Variant utility = acad.Get("ActiveDocument").Get("Utility");
            acad.Call("ZoomPrevious");
            const Variant p = utility.Call("GetPoint", {EmptyParam(), "剖面起点:"});
            picked = {p[0].AsDouble(), p[1].AsDouble()};
        } catch (const EOleException& e) {
            error = e.Message;
        }
        done = true;
    });
    bool lineShown = false;
    SetModalHook([&](const TModalLoopInfo&) {
        // What the person sees: the whole drawing again, the line along y = 0 where it was.
        double lx, ly;
        before.ToScreen(50, 0, lx, ly);
        lineShown = GetScreenPixel(hwnd, static_cast<int>(std::lround(lx)),
                                   static_cast<int>(std::lround(ly)) + TCadViewer::kMenuHeight) == kWhite;
        Input::Click(TInputButton::Left, Screen(target));
        return 0;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < end) {
        ProcessPendingMessages();
        if (viewer->View().Scale() != before.Scale()) zoomed = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done) << "the pick did not come back";
    link.join();
    ASSERT_EQ(error, "");
    EXPECT_TRUE(lineShown);
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_DOUBLE_EQ(picked[0], meant.x);
    EXPECT_DOUBLE_EQ(picked[1], meant.y);
    viewer->AttachServer(nullptr);
}

TEST_F(CadViewer, APickEndsWhenTheProgramThatAskedForItIsGone)
{
    const String socket = dir.File("cad.sock");
    TRemoteServer server(app, socket);
    viewer->AttachServer(&server);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            Variant doc = RemoteConnect(socket, "AutoCAD.Application").Get("ActiveDocument");
            doc.Get("Utility").Call("GetEntity", {EmptyParam(), EmptyParam(), "选择:"});
        } catch (...) {
        }
        ::_exit(0);
    }
    bool asked = false;
    SetModalHook([&](const TModalLoopInfo&) {
        asked = true;
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        RunFor(50);   // the window's serving timer finds the connection closed
        return 0;
    });
    for (int i = 0; i < 2000 && !asked; ++i) server.Poll(5);
    ASSERT_TRUE(asked);
    EXPECT_FALSE(viewer->Picking());
    EXPECT_EQ(server.ConnectionCount(), 0);
    // The window goes on serving others.
    std::atomic<bool> answered{false};
    String version;
    std::thread other([&] {
        version = VersionOverSocket(socket);
        answered = true;
    });
    PollUntil(server, answered, "a call after the pick");
    other.join();
    EXPECT_EQ(version, Variant(app).Get("Version").AsString());
    viewer->AttachServer(nullptr);
}

TEST_F(CadViewer, AnIdleViewerMakesNoWakeUpsAndStillAnswersACall)
{
    const String socket = dir.File("cad.sock");
    TRemoteServer server(app, socket);
    viewer->AttachServer(&server);
    ProcessPendingMessages();
    EXPECT_EQ(WakeUpsOver(5000), 0);
    // The window's own loop answers: the test serves nothing itself.
    std::atomic<bool> answered{false};
    String version;
    std::thread other([&] {
        version = VersionOverSocket(socket);
        answered = true;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!answered && std::chrono::steady_clock::now() < end) {
        ProcessPendingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    other.join();
    EXPECT_EQ(version, Variant(app).Get("Version").AsString());
    viewer->AttachServer(nullptr);
}

// Each shortcut the File menu shows runs its item; F10 and Alt+F open the
// menu with its first item highlighted, and Enter runs that item.
TEST_F(CadViewer, TheMenusKeysRunWhatTheMenuShows)
{
    StartControls();
    auto stop = guard::on_exit([] { StopControls(); });
    std::vector<String> seen;
    SetModalHook([&](const TModalLoopInfo& info) -> int {
        if (info.Kind == "menu") {
            seen.push_back("menu");
            Input::KeyPress(VK_RETURN);
            return 0;
        }
        seen.push_back(info.Kind + " " + info.Caption);
        return int(mrCancel);
    });
    const auto press = [](WORD Key, bool Ctrl, bool Alt) {
        return [=] {
            Input::HoldModifiers(false, Ctrl, Alt);
            Input::KeyPress(Key);
            Input::ReleaseModifiers();
        };
    };
    Variant(app).Get("Documents").Call("Add");   // a drawing without a file: Save asks for a name
    viewer->DrawingChanged();
    const struct {
        const char* Name;
        std::function<void()> Keys;
        std::vector<String> Seen;
    } cases[] = {
        {"Ctrl+O", press('O', true, false), {"dialog 打开图形"}},
        {"Ctrl+R", press('R', true, false), {"dialog 运行脚本"}},
        {"Ctrl+S", press('S', true, false), {"dialog 另存为"}},
        {"F10, Enter", press(VK_F10, false, false), {"menu", "dialog 打开图形"}},
        {"Alt+F, Enter", press('F', false, true), {"menu", "dialog 打开图形"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        seen.clear();
        c.Keys();
        ProcessPendingMessages();
        EXPECT_EQ(seen, c.Seen);
        EXPECT_EQ(viewer->StatusMessage(), "");   // nothing typed into the status line
    }
}

TEST_F(CadViewer, CtrlRRunsAScriptChosenInTheDialog)
{
    StartControls();
    auto stop = guard::on_exit([] { StopControls(); });
    const std::string script = dir.File("run.scr");
    testsupport::WriteFileBytes(script, Utf8ToGbk("Layer S 等高线 \r\nline 0,10 100,10 \r\nZOOM E\r\n"));
    std::vector<String> boxes;
    SetModalHook([&](const TModalLoopInfo& info) -> int {
        if (info.Kind == "messagebox") {
            boxes.push_back(info.Text);
            return IDOK;
        }
        auto* form = dynamic_cast<TFileDialogForm*>(TWinControl::FindControl(info.Window));
        if (info.Kind != "dialog" || !form) return int(mrCancel);
        form->FileNameEdit->SetText(script);
        form->OKButton->Click();
        return 0;
    });
    Input::HoldModifiers(false, true, false);
    Input::KeyPress('R');
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_EQ(viewer->StatusMessage(), "已运行 " + script);
    EXPECT_EQ(app->ActiveDocument()->Drawing().Count(), 3);
    EXPECT_TRUE(Near(50, 10, kRed));   // drawn on its layer, in the layer's colour
    EXPECT_TRUE(boxes.empty());

    // A refused script says where, in the status line and in a box, and the drawing stays as it was.
    testsupport::WriteFileBytes(script, "line 0,20 100,20 \r\nFOO\r\n");
    EXPECT_FALSE(viewer->RunScript(script));
    const String refusal = "\"" + script + "\" 第 2 行：未知命令 \"FOO\"。（FOO）";
    EXPECT_EQ(viewer->StatusMessage(), refusal);
    EXPECT_EQ(boxes, (std::vector<String>{refusal}));
    EXPECT_EQ(app->ActiveDocument()->Drawing().Count(), 3);
}

// File > Run script...: the menu bar opens with Alt+F or a click on its
// title, and the script is chosen in the open dialog, which starts the next
// time in the folder of the last script.
TEST_F(CadViewer, TheFileMenuRunsAScriptChosenInTheOpenDialog)
{
    StartControls();
    auto stop = guard::on_exit([] { StopControls(); });
    const std::string script = dir.File("菜单.scr");
    testsupport::WriteFileBytes(script, Utf8ToGbk("line 0,10 100,10 \r\n"));
    std::vector<String> seen;
    std::deque<String> typed;
    SetModalHook([&](const TModalLoopInfo& info) -> int {
        if (info.Kind == "menu") {
            seen.push_back("menu " + StringReplace(info.Text, "\n", "|", {rfReplaceAll}));
            Input::Type(typed.front());   // the item's letter
            typed.pop_front();
            return 0;
        }
        if (info.Kind == "messagebox") {
            seen.push_back("box " + info.Text);
            return IDOK;
        }
        auto* form = dynamic_cast<TFileDialogForm*>(TWinControl::FindControl(info.Window));
        if (info.Kind != "dialog" || !form) return int(mrCancel);
        seen.push_back("dialog " + info.Caption + " in " + form->Folder);
        form->FileNameEdit->SetText(typed.front());
        typed.pop_front();
        form->OKButton->Click();
        if (form->ModalResult == mrNone) form->CancelButton->Click();   // refused: the user gives up
        return 0;
    });

    // Alt+F, R, the script's name, OK.
    typed = {"R", script};
    Input::HoldModifiers(false, false, true);
    Input::KeyPress('F');
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_EQ(viewer->StatusMessage(), "已运行 " + script);
    EXPECT_EQ(app->ActiveDocument()->Drawing().Count(), 3);
    EXPECT_TRUE(Near(50, 10, kWhite));

    // A click on the menu's title; the dialog opens where the last script was.
    typed = {"R", "菜单"};
    Input::Click(TInputButton::Left, Screen(POINT{TCadViewer::kFileTitleWidth / 2, TCadViewer::kMenuHeight / 2}));
    ProcessPendingMessages();
    const String items = "menu 打开(O)...|运行脚本(R)...|保存(S)|另存为(A)...";
    EXPECT_EQ(seen, (std::vector<String>{items, "dialog 运行脚本 in " + std::filesystem::current_path().string(), items,
                                         "dialog 运行脚本 in " + dir.Path(),
                                         "box " + dir.File("菜单") + "\r\n找不到文件。\r\n请检查文件名是否正确。"}));
    EXPECT_EQ(app->ActiveDocument()->Drawing().Count(), 3);   // "菜单" is no file: nothing ran
}

}  // namespace

namespace {

// The run-script dialog as a person uses it: the name box has the focus; a
// folder typed there with Enter opens the folder (it is never run as a
// script); Backspace in the list goes up; a double click on a folder opens
// it and one on a script runs it.
TEST_F(CadViewer, TheRunScriptDialogMovesBetweenFoldersAndRunsTheScriptChosen)
{
    StartControls();
    auto stop = guard::on_exit([] { StopControls(); });
    ForceDirectories(dir.File("脚本/旧"));
    const std::string script = dir.File("脚本/剖面.scr");
    testsupport::WriteFileBytes(script, Utf8ToGbk("line 0,10 100,10 \r\n"));
    // The first dialog starts in the working folder.
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    auto back = guard::on_exit([&] { EXPECT_EQ(::chdir(old), 0); });
    std::vector<String> boxes, folders;
    bool focusInName = false;
    auto key = [](int vk) {
        Input::KeyPress(vk);
        ProcessPendingMessages();
    };
    auto doubleClick = [](TListView* list, const String& name, const std::vector<String>& listed) {
        const auto at = std::find(listed.begin(), listed.end(), name);
        ASSERT_NE(at, listed.end()) << name;
        const TRect r = list->ItemRect(static_cast<int>(at - listed.begin()));
        Input::DoubleClick(TInputButton::Left, list->ClientToScreen(Point(r.left + 30, r.top + 4)));
        ProcessPendingMessages();
    };
    SetModalHook([&](const TModalLoopInfo& info) -> int {
        if (info.Kind == "messagebox") {
            boxes.push_back(info.Text);
            return IDOK;
        }
        auto* form = dynamic_cast<TFileDialogForm*>(TWinControl::FindControl(info.Window));
        if (info.Kind != "dialog" || !form) return int(mrCancel);
        focusInName = form->GetActiveControl() == form->FileNameEdit;
        Input::Type("脚本");
        key(VK_RETURN);
        folders.push_back(form->Folder);
        doubleClick(form->FileList, "旧", form->ListedNames());
        folders.push_back(form->Folder);
        form->FileList->SetFocus();
        key(VK_BACK);
        folders.push_back(form->Folder);
        doubleClick(form->FileList, "剖面.scr", form->ListedNames());
        return 0;
    });
    EXPECT_TRUE(viewer->ChooseAndRunScript());
    EXPECT_TRUE(focusInName);
    EXPECT_EQ(folders, (std::vector<String>{dir.File("脚本"), dir.File("脚本/旧"), dir.File("脚本")}));
    EXPECT_EQ(boxes, std::vector<String>{});
    EXPECT_EQ(viewer->StatusMessage(), "已运行 " + script);
    EXPECT_EQ(app->ActiveDocument()->Drawing().Count(), 3);
}

}  // namespace
