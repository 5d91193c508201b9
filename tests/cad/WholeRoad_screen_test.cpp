// The whole road on a desktop, as one person walks it, the same road as the
// headless one and in its order: the program beside a real lorvane-cad
// showing the hill's map, under a window manager, every step typed on the
// X server's keyboard or clicked with its pointer. A new project named in
// the chooser; F2 links, the corrections are typed and a road layer ticked;
// the capture's own filtering and elevations turned off in 选项; the
// section line clicked in lorvane-cad's window, the section captured, an
// elevation typed into the point grid, the rows sorted and the missing
// elevations filled; the section saved, left and reopened through the
// section manager; two boreholes (one with a packer test) and a test hole
// typed into their windows, two points made the boreholes' positions, the
// section drawn into lorvane-cad through the wizard and saved from
// lorvane-cad's own File menu through its save dialog; a borehole log
// written through the log standard chooser, the test hole corrected and
// summarised (the statistics window read), both workbooks exported. The
// sqlite3 shell reads the project's rows, ezdxf the saved drawing and
// openpyxl the workbooks, by the checks the headless road makes.
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "app/SetPlot.h"
#include "app/SetPlotWindow.h"
#include "app/SettingsWindows.h"
#include "app/Shared.h"
#include "boreholes/UnitDongTan.h"
#include "boreholes/UnitHistogramData.h"
#include "boreholes/UnitSelectZK.h"
#include "boreholes/UnitTJDT.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/excel/ExcelApplication.h"
#include "platform/shell/ShellOpen.h"
#include "platform/win/Paint.h"
#include "tests/app/SqliteShell.h"
#include "tests/boreholes/EditWindowInput.h"
#include "tests/cad/AnalyticHill.h"
#include "tests/cad/RoadChecks.h"
#include "tests/cad/PlotFixture.h"
#include "ui/editors/text/cxDropDownEdit.h"
#include "ui/editors/value/cxCheckListBox.h"
#include "ui/editors/value/cxSpinEdit.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/pages/cxPC.h"
#include "ui/vgrid/cxVGrid.h"
// Last: the fixture takes in the X headers, whose names the rest would
// clash with; naming them here has the file compiled alone.
#include "tests/cad/ScreenFixture.h"
#include "tests/support/X11Screen.h"
#include "cad/SectionCapture.h"
#include "cad/CadLink.h"

namespace {

using Typing = boretest::EditWindowInput;

// The drawing program's window (1024 x 720) is moved beside the main window
// for the pick; the borehole window (822 x 520) opens over the main window.
constexpr int kScreenWidth = 2000, kScreenHeight = 1000;
constexpr int kMainWidth = 900, kMainHeight = 700;

// The keys that type Text: the X names of its characters, and for a
// character beyond ASCII the key of its own that BindKeySyms gave it.
std::vector<std::string> KeysOf(const String& Text)
{
    static const std::map<char32_t, std::string> named{{'.', "period"}, {' ', "space"}, {'-', "minus"},
                                                       {'/', "slash"},  {':', "colon"}, {'_', "underscore"},
                                                       {'"', "quotedbl"}, {'\'', "apostrophe"}};
    std::vector<std::string> keys;
    for (char32_t c : ToCodePoints(Text)) {
        if (auto it = named.find(c); it != named.end()) keys.push_back(it->second);
        else if (c < 0x80) keys.push_back(std::string(1, static_cast<char>(c)));
        else {
            char name[16];
            std::snprintf(name, sizeof name, "U%04X", static_cast<unsigned>(c));
            keys.push_back(name);
        }
    }
    return keys;
}

class WholeRoadOnScreen : public cadtest::ScreenWindowsFixture {
protected:
    void SetUp() override
    {
        StartScreen(kScreenWidth, kScreenHeight);
        if (HasFatalFailure()) return;
        SetUpWithDrawingProgram();
        windows->RealChooser = true;
        ForceDirectories(program + "dwt");
        CopyFile(plottest::SectionTemplate(), program + "dwt/Lorvane.dwt", false);
        ForceDirectories(program + "Support");
        for (const char* f : {"Support/CZX.xml", "Support/ZX.xml", "DongTan.xlt"})
            CopyFile(testsupport::ProgramDir() + "/" + f, program + f, false);
        // The spreadsheet program saves the workbooks it is shown into the
        // test's folder, and hands each to the desktop, which opens it.
        RegisterExcelApplication();
        ForceDirectories(dir.File("books"));
        SetExcelOutputFolder(dir.File("books"));
        SetShellOpener([this](const String& Target) {
            opened.push_back(Target);
            return true;
        });
        // A drop-down of the menu bar, once it shows, takes the keys the
        // person presses in it.
        const TModalHook windowsHook = SetModalHook(nullptr);
        SetModalHook([this, windowsHook](const TModalLoopInfo& info) {
            if (info.Kind == "menubar" && inMenu) std::exchange(inMenu, nullptr)();
            return windowsHook(info);
        });
        // Each window the road opens is driven by what the person does in it.
        onWindow = [this](const TModalLoopInfo& info) {
            auto it = inWindow.find(info.Caption);
            ASSERT_NE(it, inWindow.end()) << "unexpected window " << info.Caption;
            auto ends = EndsItsLoop(info);
            it->second(info);
        };
    }
    void TearDown() override
    {
        SetExcelOutputFolder("");
        UnregisterExcelApplication();
        TearDownDrawingProgram();
        ScreenWindowsFixture::TearDown();
    }

    // Brings the server's window Id to the front and waits until it has the keyboard.
    void Activate(const std::string& Id, HWND Window)
    {
        screen.Run({"xdotool", "windowactivate", "--sync", Id});
        ASSERT_TRUE(screen.Until([&] { return ActiveWindow() == Id && (!Window || GetActiveWindow() == Window); }))
            << "window " << Id << " never came to the front";
    }

    static POINT OnScreen(TControl* Control, const TPoint& P)
    {
        const TPoint s = Control->ClientToScreen(P);
        return POINT{s.x, s.y};
    }
    void Click(TControl* Control, const TPoint& P) { screen.ClickAt(OnScreen(Control, P)); }
    void ClickButton(TToolButton* B) { Click(B, TPoint{B->GetWidth() / 2, B->GetHeight() / 2}); }
    // A tab of a page control clicked; waits until its page shows.
    void ClickTab(TcxPageControl* Pages, int Index)
    {
        const TRect r = Pages->GetVisibleTabs()->GetTab(Index)->GetVisibleRect();
        Click(Pages, TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        ASSERT_TRUE(screen.Until([&] { return Pages->GetActivePageIndex() == Index; })) << "page " << Index;
    }
    void Type(const String& Text) { screen.Keys(KeysOf(Text)); }
    static bool HoldsFocus(TWinControl* Control)
    {
        const HWND focus = GetFocus();
        return focus == Control->GetHandle() || IsChild(Control->GetHandle(), focus);
    }
    // The text of the edit Control, once it has the focus, replaced by
    // typing; waits until the edit shows it.
    void TypeOverEdit(TcxCustomTextEdit* Control, const String& Text)
    {
        ASSERT_TRUE(screen.Until([&] { return HoldsFocus(Control); })) << "no focus in " << Control->GetName();
        screen.Keys({"Home", "shift+End"});
        Type(Text);
        ASSERT_TRUE(screen.Until([&] { return Control->GetText() == Text; })) << Control->GetText() << " for " << Text;
    }

    // The value of the vertical grid's row Name typed over and stored by Enter.
    void TypeRow(TcxVerticalGrid* G, const String& Name, const String& Text)
    {
        auto* row = dynamic_cast<TcxEditorRow*>(Typing::RowNamed(G, Name));
        ASSERT_NE(row, nullptr) << Name;
        Click(G, Typing::RowValuePoint(G, Name));
        ASSERT_TRUE(screen.Until([&] { return G->GetFocusedRow() == row && G->GetController()->IsEditing(); }))
            << "no editor on " << Name;
        screen.Keys({"ctrl+a"});
        TypeIntoEditor([G] { return G->GetController()->GetEditingController()->GetEdit(); }, Text);
        if (HasFatalFailure()) return;
        screen.Keys({"Return"});
        ASSERT_TRUE(screen.Until([&] { return VarToStr(row->GetProperties()->GetValue()) == Text; }))
            << Name << " holds " << VarToStr(row->GetProperties()->GetValue());
    }

    // Text typed into the editor Edit answers, once it shows all of it; a
    // list that typing opened takes its item with Enter.
    void TypeIntoEditor(const std::function<TcxCustomEdit*()>& Edit, const String& Text)
    {
        Type(Text);
        const auto shown = [&] {
            auto* e = dynamic_cast<TcxCustomTextEdit*>(Edit());
            return e ? e->GetText() : String("(no editor)");
        };
        ASSERT_TRUE(screen.Until([&] { return shown() == Text; })) << shown() << " for " << Text;
        auto* list = dynamic_cast<TcxCustomDropDownEdit*>(Edit());
        if (list && list->GetDroppedDown()) {
            screen.Keys({"Return"});
            ASSERT_TRUE(screen.Until([&] { return !list->GetDroppedDown(); }));
        }
    }
    static TcxCustomEdit* GridEdit(TcxGridTableView* View)
    {
        return View->GetController()->GetEditingController()->GetEdit();
    }
    static String GridEditText(TcxGridTableView* View)
    {
        auto* edit = dynamic_cast<TcxCustomTextEdit*>(GridEdit(View));
        return View->GetController()->IsEditing() && edit ? edit->GetText() : String();
    }
    // One row typed into a detail grid: one text per shown column, each
    // followed by Enter, or Tab for a column left as it is; a list that
    // typing opened takes its item with one Enter first. The grid stores
    // the row past its last cell.
    void TypeGridRow(TcxGridDBTableView* View, const std::vector<String>& Row)
    {
        const int records = View->GetDataController()->GetRecordCount();
        for (const String& text : Row) {
            if (text.empty()) {
                screen.Keys({"Tab"});
                continue;
            }
            TypeIntoEditor([View] { return View->GetController()->IsEditing() ? GridEdit(View) : nullptr; }, text);
            if (HasFatalFailure()) return;
            screen.Keys({"Return"});
        }
        ASSERT_TRUE(screen.Until([&] { return View->GetDataController()->GetRecordCount() == records + 1; }))
            << "row " << Row.back() << " not stored";
    }
    // A click into a detail grid, then Up from its top row to the
    // new-item row and Home to its first cell.
    void FocusNewItemRow(TcxGridDBTableView* View)
    {
        auto* grid = static_cast<TcxGrid*>(View->GetControl());
        Click(grid, TPoint{40, grid->GetHeight() / 2});
        ASSERT_TRUE(screen.Until([&] { return grid->HasFocusWithin(); }));
        screen.Keys({"Up", "Home"});
        ASSERT_TRUE(screen.Until([&] { return View->GetTableController()->GetFocusedRecord() &&
                                              View->GetTableController()->GetFocusedRecord()->IsNewItemRecord(); }));
    }
    // The middle of a cell of the row shown Row-th from the top of View.
    static POINT CellOnScreen(TcxGridTableView* View, int Row, TcxGridColumn* Column)
    {
        auto* layout = static_cast<TcxCustomGridTableViewInfo*>(View->GetViewInfo());
        const TRect r = layout->GetRecordsViewInfo()->GetItem(Row)->GetCellViewInfoByItem(Column)->Bounds;
        return OnScreen(View->GetSite(), TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // Keys that change where the point grid's focus is, and a wait until it is there.
    void KeysTo(TcxGridDBTableView* View, const std::vector<std::string>& Keys, int Row, const char* Field)
    {
        screen.Keys(Keys);
        ASSERT_TRUE(screen.Until([&] {
            return View->GetDataController()->GetFocusedRowIndex() == Row &&
                   View->GetTableController()->GetFocusedItem() == frmMain->PointGridColumn(Field);
        })) << Keys.back() << " did not reach " << Field << " of row " << Row;
    }

    std::map<String, std::function<void(const TModalLoopInfo&)>> inWindow;
    std::vector<String> opened;   // what the desktop was asked to open
    std::function<void()> inMenu;  // the keys for the next drop-down of the bar
};

TEST_F(WholeRoadOnScreen, FromANewProjectToTheSectionSavedInTheDrawingProgram)
{
    using namespace hilltest;
    using namespace cadtest;
    screen.Server().BindKeySyms(RoadKeySyms());

    // The hill's map, its section line red and a road layer beside the
    // contours, opened by the person in lorvane-cad.
    TCadDrawing map;
    const Hill hill = DrawHill(map);
    map.HandleToObject(hill.Section)->Color = 1;
    map.AddLayer("道路");
    const String mapFile = dir.File("山丘.dxf");
    SaveDxf(map, mapFile);
    ASSERT_TRUE(viewer.Start(mapFile));
    const std::string viewerId = screen.WindowIdOf("^lorvane-cad - 山丘.dxf");
    ASSERT_FALSE(viewerId.empty());

    frmMain->SetWindowState(wsNormal);
    frmMain->SetBounds(0, 0, kMainWidth, kMainHeight);
    const HWND main = frmMain->GetHandle();
    const std::string mainId = screen.WindowIdOf("^洛凡\\[Lorvane\\]  - 2011$");
    ASSERT_FALSE(mainId.empty());
    ASSERT_TRUE(screen.Placed(mainId, main));
    Activate(mainId, main);
    if (HasFatalFailure()) return;
    const auto mainActive = [&] { return ActiveWindow() == mainId && GetActiveWindow() == main; };
    const auto whoIsActive = [&] {
        return "active " + ActiveWindow() + " (main " + mainId + "), program's " +
               std::to_string(reinterpret_cast<uintptr_t>(GetActiveWindow())) + " (main " +
               std::to_string(reinterpret_cast<uintptr_t>(main)) + ")";
    };

    // ---- the project and the section ----------------------------------------------------------

    // 工程 → 工程目录 (Alt+F, C): the chooser's New (Alt+N), a Chinese name
    // with a blank typed.
    inWindow["请先选择工程项目"] = [&](const TModalLoopInfo& info) {
        ASSERT_FALSE(ShownAndActive("^请先选择工程项目$", info.Window).empty());
        screen.Keys({"alt+n"});
    };
    inWindow["确定工程信息"] = [&](const TModalLoopInfo& info) {
        ASSERT_FALSE(ShownAndActive("^确定工程信息$", info.Window).empty());
        screen.Keys({"Home", "shift+End"});
        Type(RoadProject);
        screen.Keys({"Return"});
    };
    screen.Keys({"alt+f", "c"});
    ASSERT_TRUE(screen.Until([&] { return frmMain->WorkDir == data + "Data/" + RoadProject; })) << frmMain->WorkDir;
    if (HasFatalFailure()) return;
    const String database = frmMain->WorkDir + "/LorvaneData.mdb";
    ASSERT_TRUE(screen.Until(mainActive)) << whoIsActive();
    EXPECT_EQ(frmMain->GetCaption(), frmMain->ProgramInfo.Title + " - " + RoadProject);

    // F2 links to lorvane-cad and shows the map-layer window: the
    // corrections typed over on its first page, the road layer ticked on
    // its page, and Alt+F4 closes it taking them.
    std::vector<String> roadLayers;
    inWindow["指定图层"] = [&](const TModalLoopInfo& info) {
        auto* w = Window<TfrmSetplotLayer>(info);
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(ShownAndActive("^指定图层$", info.Window).empty());
        TcxCheckListBoxItems* items = w->chklstRoad->GetItems();
        for (int i = 0; i < items->GetCount(); ++i) roadLayers.push_back(items->GetItem(i)->GetText());
        TypeOverEdit(w->spinDistRevise, "0.5");
        if (HasFatalFailure()) return;
        Click(w->spinHightRevise, TPoint{20, w->spinHightRevise->GetHeight() / 2});
        TypeOverEdit(w->spinHightRevise, "3");
        if (HasFatalFailure()) return;
        ClickTab(w->PageControl1, 3);
        // A click below the list's items gives it the focus and ticks nothing.
        Click(w->chklstRoad, TPoint{w->chklstRoad->GetWidth() / 2, w->chklstRoad->GetHeight() - 8});
        ASSERT_TRUE(screen.Until([&] { return HoldsFocus(w->chklstRoad); }));
        screen.Keys({"Home", "Down", "Down", "space"});
        ASSERT_TRUE(screen.Until([&] { return items->GetItem(2)->GetChecked(); }));
        screen.Keys({"alt+F4"});
        ASSERT_TRUE(screen.Until([&] { return w->ModalResult != mrNone; }));
    };
    screen.Keys({"F2"});
    ASSERT_TRUE(screen.Until([&] { return frmMain->Link->CadLinked; }));
    if (HasFatalFailure()) return;
    EXPECT_EQ(frmMain->StatusText[0], "已链接至AutoCAD lorvane-cad 1.0");
    EXPECT_EQ(roadLayers, (std::vector<String>{"0", "等高线", "道路"}));
    EXPECT_EQ(frmMain->frmSetplotLayer.spinDistRevise, DistCorrection);
    EXPECT_EQ(frmMain->frmSetplotLayer.spinHightRevise, HeightCorrection);
    std::vector<String> ticked;
    for (const TLayerTick& t : frmMain->frmSetplotLayer.chklstRoad)
        if (t.Checked) ticked.push_back(t.Name);
    EXPECT_EQ(ticked, std::vector<String>{"道路"});
    ASSERT_TRUE(screen.Until(mainActive));

    // 选项: equal neighbours kept and no elevation computed by the capture,
    // so that the fill below is the person's own step: 允许自动过滤相同地形点
    // by its letter, the unlettered 允许自动计算无标高线的高程 by the arrows
    // (the fifth item), pressed once the menu shows.
    screen.Keys({"alt+o", "f"});
    ASSERT_TRUE(screen.Until([&] { return !frmMain->mnuOptionAutoFilter.GetChecked() && mainActive(); }));
    inMenu = [&] { screen.Keys({"Down", "Down", "Down", "Down", "Return"}); };
    screen.Keys({"alt+o"});
    ASSERT_TRUE(screen.Until([&] { return !frmMain->mnuOptionAutoCalcH.GetChecked(); }))
        << (inMenu ? "the menu never opened; " : "")
        << whoIsActive() << "; shown: " << screen.Server().Run({"xdotool", "search", "--onlyvisible", "--name", "."})
        << "; ticked below it: " << frmMain->mnuOptionAutoInsert.GetChecked() << frmMain->mnuOptionAutoAddText.GetChecked();
    ASSERT_TRUE(screen.Until(mainActive)) << whoIsActive();
    EXPECT_FALSE(frmMain->mnuOptionAutoFilter.GetChecked());

    // 选择剖面线 on the bar; the line clicked in lorvane-cad's window.
    PickSeen seen;
    ASSERT_TRUE(PickSectionLine(viewerId, main, kMainWidth + 40, seen));
    ASSERT_EQ(frmMain->Capture->SectionSegments.size(), 3u);
    ASSERT_TRUE(screen.Until(mainActive));
    EXPECT_TRUE(frmMain->Capture->mnuAutoGet.GetEnabled());

    // 自动切取剖面 on the bar, Yes to its question: the hill's crossings,
    // and the start, the two turns and the end without an elevation.
    answers = {IDYES};
    boxes.clear();
    screen.ClickAt(LinkOnScreen(1, 2));
    std::vector<Crossing> want = HillCrossings(hill.Contours);
    const String pointCount = "SELECT COUNT(*) FROM GetPoint";
    ASSERT_TRUE(screen.Until([&] { return apptest::Shell(database, pointCount) == IntToStr(int(want.size() + 4)) + "\n"; }))
        << apptest::Shell(database, pointCount);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "自动获取剖面数据将清空所有已有数据，确定要继续吗？");
    ExpectCaptured(database, want);
    if (HasFatalFailure()) return;

    // The first crossing, the grid's second row: clicked, Right past 点类型,
    // X坐标 and Y坐标 to H高程, a new elevation typed, Enter and Down store it.
    TcxGridDBTableView* view = frmMain->cxGrid1DBTableView1;
    screen.ClickAt(apptest::WindowsFixture::GridRowPoint(view, 1));
    ASSERT_TRUE(screen.Until([&] { return view->GetDataController()->GetFocusedRowIndex() == 1; }));
    KeysTo(view, {"Right", "Right", "Right", "Right"}, 1, "H");
    Type(RoadTypedElevation);
    KeysTo(view, {"Return", "Down"}, 2, "H");
    ASSERT_NE(want[0].H, 4.5);
    want[0].H = 4.5;
    const String firstCrossing = "SELECT H FROM GetPoint WHERE PointType = '地形点' ORDER BY Dist LIMIT 1";
    ASSERT_TRUE(screen.Until([&] { return apptest::Shell(database, firstCrossing) == "4.5\n"; }))
        << apptest::Shell(database, firstCrossing);
    ExpectCrossings(database, want);
    EXPECT_TRUE(frmMain->OpenSection.Modified);

    // 数据 → 按累距排序 (Alt+D, B): the rows numbered by chainage, the edit
    // kept. 数据 → 自动计算无标高线的高程 (Alt+D, U): the points at 0 filled
    // from the crossings around them.
    screen.Keys({"alt+d", "b"});
    const String numbered = "SELECT COUNT(*) FROM GetPoint WHERE ID <> (SELECT COUNT(*) FROM GetPoint AS p "
                            "WHERE p.Dist < GetPoint.Dist OR (p.Dist = GetPoint.Dist AND p.ID <= GetPoint.ID))";
    ASSERT_TRUE(screen.Until([&] { return apptest::Shell(database, numbered) == "0\n" && mainActive(); }));
    ExpectCrossings(database, want);
    screen.Keys({"alt+d", "u"});
    const String unfilled = "SELECT COUNT(*) FROM GetPoint WHERE H = 0";
    ASSERT_TRUE(screen.Until([&] { return apptest::Shell(database, unfilled) == "0\n" && mainActive(); }))
        << apptest::Shell(database, unfilled);
    const std::pair<double, double> lowestHighest = ExpectFilled(database, want);
    ExpectNumberedByChainage(database);
    EXPECT_TRUE(frmMain->OpenSection.Modified);

    // Ctrl+S asks the section's name and number: quotes and blanks typed.
    inWindow["输入剖面名称及编号"] = [&](const TModalLoopInfo& info) {
        ASSERT_FALSE(ShownAndActive("^输入剖面名称及编号$", info.Window).empty());
        screen.Keys({"Home", "shift+End"});
        Type(RoadSectionName);
        screen.Keys({"Tab", "Home", "shift+End"});
        Type(RoadSectionNumber);
        screen.Keys({"Return"});
    };
    screen.Keys({"ctrl+s"});
    ASSERT_TRUE(screen.Until([&] { return !frmMain->OpenSection.Modified && mainActive(); }));
    if (HasFatalFailure()) return;
    ExpectSavedSection(database, lowestHighest);
    const std::vector<ShellPoint> saved = StoredPoints(database);

    // Ctrl+N: a saved section is left without a question.
    boxes.clear();
    screen.Keys({"ctrl+n"});
    ASSERT_TRUE(screen.Until([&] { return apptest::Shell(database, pointCount) == "0\n"; }));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(frmMain->labSectionName, "未知");

    // 剖面 → 剖面数据管理 (Alt+S, M): the only section, opened by Alt+O;
    // every point comes back as saved, the filled ones too.
    inWindow["剖面数据管理"] = [&](const TModalLoopInfo& info) {
        auto* w = Window<TCustomForm>(info);
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(ShownAndActive("^剖面数据管理$", info.Window).empty());
        screen.Keys({"ctrl+Home", "alt+o"});
        ASSERT_TRUE(screen.Until([&] { return w->ModalResult != mrNone; }));
    };
    screen.Keys({"alt+s", "m"});
    ASSERT_TRUE(screen.Until([&] { return frmMain->labSectionName == RoadSectionName && mainActive(); }))
        << frmMain->labSectionName;
    if (HasFatalFailure()) return;
    EXPECT_EQ(frmMain->labSectionNumber, RoadSectionNumber);
    ExpectReopened(database, want, saved);
    EXPECT_FALSE(frmMain->OpenSection.Modified);

    // ---- the boreholes and the test hole ------------------------------------------------------

    // 钻孔数据视图, then 增加钻孔 twice: each borehole typed, saved and
    // closed in its window; the first with a packer test.
    screen.ClickAt(LinkOnScreen(0, 3));
    ASSERT_TRUE(screen.Until([&] { return frmMain->PageControl1->GetActivePageIndex() == 1; }));
    size_t next = 0;
    inWindow["编辑钻孔数据"] = [&](const TModalLoopInfo& info) {
        auto* w = Window<TfrmHistogramData>(info);
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(ShownAndActive("^编辑钻孔数据$", info.Window).empty());
        const TypedBorehole& b = RoadBoreholes[next++];
        for (const auto& [row, text] : b.HeaderRows()) {
            TypeRow(w->cxVerticalGrid1, row, text);
            if (HasFatalFailure()) return;
        }
        ClickTab(w->cxPageControl1, 1);
        FocusNewItemRow(w->cxGridBedInfoView);
        for (const auto& [bottom, name] : b.Strata) {
            TypeGridRow(w->cxGridBedInfoView, {bottom, name});
            if (HasFatalFailure()) return;
        }
        for (const std::vector<String>& test : b.Hydrology) {
            ClickTab(w->cxPageControl1, 5);
            FocusNewItemRow(w->cxGridHydrologyView);
            TypeGridRow(w->cxGridHydrologyView, test);
            if (HasFatalFailure()) return;
        }
        ClickButton(w->tbutSave);
        ASSERT_TRUE(screen.Until([&] { return !w->tbutSave->GetEnabled(); })) << "not saved";
        ClickButton(w->tbutCancel);
        ASSERT_TRUE(screen.Until([&] { return w->ModalResult != mrNone; }));
    };
    boxes.clear();
    for (size_t n = 1; n <= 2; ++n) {
        ASSERT_TRUE(screen.Until(mainActive));
        screen.ClickAt(LinkOnScreen(2, 0));
        ASSERT_TRUE(screen.Until([&] { return next == n && mainActive(); }))
            << "borehole " << n << ", windows opened " << next << ", " << whoIsActive();
        if (HasFatalFailure()) return;
    }
    for (auto& b : boxes) ADD_FAILURE() << "box " << b.Text;
    EXPECT_EQ(StoredBoreholes(database), RoadBoreholesStored);

    // 动探数据视图, 增加探孔: a test hole with three readings, the 2 m rod
    // typed once and kept, the depth stepping by 0.3 m; saved and closed.
    int holeWindows = 0;
    inWindow["动力触探孔数据"] = [&](const TModalLoopInfo& info) {
        auto* w = Window<TfrmDongTan>(info);
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(ShownAndActive("^动力触探孔数据$", info.Window).empty());
        ++holeWindows;
        for (const auto& [row, text] : RoadTestHole.HeaderRows) {
            TypeRow(w->cxVerticalGrid1, row, text);
            if (HasFatalFailure()) return;
        }
        TcxGridDBTableView* readings = w->cxGridDBTableViewTest;
        Click(w->cxGridTest, TPoint{w->cxGridTest->GetWidth() / 2, w->cxGridTest->GetHeight() / 2});
        ASSERT_TRUE(screen.Until([&] { return w->cxGridTest->HasFocusWithin(); }));
        screen.Keys({"Insert"});
        const auto& typed = RoadTestHole.Readings;
        for (int i = 0; i < int(typed.size()); ++i) {
            if (i) screen.Keys({"Down"});
            ASSERT_TRUE(screen.Until([&] { return readings->GetDataController()->GetFocusedRowIndex() == i; }))
                << "reading " << i;
            for (int column : {0, 2}) {
                const String& text = column == 0 ? typed[i].first : typed[i].second;
                if (text.empty()) continue;
                screen.ClickAt(CellOnScreen(readings, i, readings->GetColumn(column)));
                ASSERT_TRUE(screen.Until([&] { return readings->GetTableController()->GetFocusedItem() == readings->GetColumn(column); }));
                TypeIntoEditor([readings] { return readings->GetController()->IsEditing() ? GridEdit(readings) : nullptr; }, text);
                if (HasFatalFailure()) return;
                screen.Keys({"Return"});
            }
        }
        // The last reading posted.
        screen.Keys({"Down", "Escape"});
        ASSERT_TRUE(screen.Until([&] { return readings->GetDataController()->GetRecordCount() == int(typed.size()); }));
        ClickButton(w->tbutSave);
        ASSERT_TRUE(screen.Until([&] { return !w->tbutSave->GetEnabled(); })) << "not saved";
        ClickButton(w->ToolButton3);
        ASSERT_TRUE(screen.Until([&] { return w->ModalResult != mrNone; }));
    };
    screen.ClickAt(LinkOnScreen(0, 4));
    ASSERT_TRUE(screen.Until([&] { return frmMain->PageControl1->GetActivePageIndex() == 2; }));
    boxes.clear();
    screen.ClickAt(LinkOnScreen(3, 0));
    ASSERT_TRUE(screen.Until([&] { return holeWindows == 1 && mainActive(); }));
    if (HasFatalFailure()) return;
    for (auto& b : boxes) ADD_FAILURE() << "box " << b.Text;
    EXPECT_EQ(StoredTestHole(database, false), RoadTestHoleStored);

    // ---- the section drawn with the boreholes -------------------------------------------------

    // Back on the section view: two crossings become the boreholes'
    // positions, 钻孔位置 taken from the type's list (seven below 地形点)
    // and each borehole double-clicked in the list the remark's Ctrl+Enter
    // opens, which gives the point its collar's elevation.
    screen.ClickAt(LinkOnScreen(0, 2));
    ASSERT_TRUE(screen.Until([&] { return frmMain->PageControl1->GetActivePageIndex() == 0; }));
    TcxCustomDataController* points = view->GetDataController();
    const std::vector<int> crossings = CrossingRows(*frmMain);
    ASSERT_GE(crossings.size(), 6u);
    // The reopened section may show its last rows: a click into the grid
    // and Ctrl+Home bring its first row back to the top.
    ASSERT_TRUE(screen.Until(mainActive));
    screen.ClickAt(apptest::WindowsFixture::GridRowPoint(view, 0));
    ASSERT_TRUE(screen.Until([&] {
        return points->GetFocusedRowIndex() == view->GetTableController()->GetTopRecordIndex();
    }));
    if (view->GetController()->IsEditing()) {
        screen.Keys({"Escape"});
        ASSERT_TRUE(screen.Until([&] { return !view->GetController()->IsEditing(); }));
    }
    screen.Keys({"ctrl+Home"});
    ASSERT_TRUE(screen.Until([&] {
        return points->GetFocusedRowIndex() == 0 && view->GetTableController()->GetTopRecordIndex() == 0;
    })) << "focused row " << points->GetFocusedRowIndex();
    int pickRow = 0;
    inWindow["选择一个钻孔"] = [&](const TModalLoopInfo& info) {
        auto* picker = Window<TfrmSelectZK>(info);
        ASSERT_NE(picker, nullptr);
        ASSERT_FALSE(ShownAndActive("^选择一个钻孔$", info.Window).empty());
        ASSERT_TRUE(screen.Until([&] { return picker->cxGrid1DBTableView1->GetDataController()->GetRecordCount() == 2; }));
        screen.MoveTo(apptest::WindowsFixture::GridRowPoint(picker->cxGrid1DBTableView1, pickRow));
        screen.Run({"xdotool", "click", "--repeat", "2", "--delay", "60", "1"});
        ASSERT_TRUE(screen.Until([&] { return picker->ModalResult != mrNone; }));
    };
    for (int i = 0; i < 2; ++i) {
        const int row = crossings[i * 4];
        SCOPED_TRACE(testing::Message() << "borehole " << i + 1 << " at row " << row);
        ASSERT_TRUE(screen.Until(mainActive));
        // The grid may have scrolled its first columns away for the remark:
        // the row's elevation is clicked (its editor, if the click opened
        // one, left by Esc), and Home, Right go to its type.
        screen.ClickAt(CellOnScreen(view, row, frmMain->PointGridColumn("H")));
        ASSERT_TRUE(screen.Until([&] { return points->GetFocusedRowIndex() == row; }));
        if (view->GetController()->IsEditing()) {
            screen.Keys({"Escape"});
            ASSERT_TRUE(screen.Until([&] { return !view->GetController()->IsEditing(); }));
        }
        KeysTo(view, {"Home", "Right"}, row, "PointType");
        screen.Keys({"Return", "F4"});
        auto list = [&] { return dynamic_cast<TcxCustomDropDownEdit*>(GridEdit(view)); };
        ASSERT_TRUE(screen.Until([&] { return list() && list()->GetDroppedDown(); }));
        screen.Keys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
        ASSERT_TRUE(screen.Until([&] { return !list()->GetDroppedDown(); }));
        EXPECT_EQ(GridEditText(view), "钻孔位置");
        // Down stores the row, Up comes back to it, Esc leaves the type's
        // editor and End goes to the remark.
        KeysTo(view, {"Down"}, row + 1, "PointType");
        KeysTo(view, {"Up", "Escape", "End"}, row, "Memo");
        pickRow = i;
        screen.Keys({"Return"});
        ASSERT_TRUE(screen.Until([&] { return view->GetController()->IsEditing(); }));
        const size_t before = shown.size();
        screen.Keys({"ctrl+Return"});
        ASSERT_TRUE(screen.Until([&] { return shown.size() == before + 1; })) << "no borehole list";
        if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(screen.Until([&] { return StoredBoreholePositions(database) == RoadPositionsStored; }))
        << StoredBoreholePositions(database);
    EXPECT_TRUE(frmMain->OpenSection.Modified);

    // 绘制剖面图 on the bar: the named section is drawn without a question;
    // the wizard, its last page's tab clicked and an attitude typed, Enter.
    // Every point lies above the base, the lowest being the filled start
    // and ZK1's bottom at 12.5 − 8: no box. The plot has run its course
    // once the click that started it is handled.
    bool wizard = false;
    inWindow["剖面绘图向导"] = [&](const TModalLoopInfo& info) {
        auto* w = Window<TfrmSetPlot>(info);
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(ShownAndActive("^剖面绘图向导$", info.Window).empty());
        ClickTab(w->PageControl1, 3);
        Click(w->edtStratum, TPoint{20, w->edtStratum->GetHeight() / 2});
        TypeOverEdit(w->edtStratum, RoadAttitude);
        if (HasFatalFailure()) return;
        screen.Keys({"Return"});
        ASSERT_TRUE(screen.Until([&] { return w->ModalResult != mrNone; }));
        wizard = true;
    };
    boxes.clear();
    ASSERT_TRUE(screen.Until(mainActive));
    screen.ClickAt(LinkOnScreen(1, 5));
    ASSERT_TRUE(screen.Until([&] { return wizard; }, 60000));
    if (HasFatalFailure()) return;
    for (auto& b : boxes) ADD_FAILURE() << "box " << b.Text;
    EXPECT_EQ(frmMain->PlotSettings.Info.DipDirection, 178);
    EXPECT_EQ(frmMain->PlotSettings.Info.DipAngle, 20);

    // In lorvane-cad, the new drawing: 文件 → 另存为 (Alt+F, A), a name
    // typed into its save dialog, Enter.
    ASSERT_TRUE(screen.Until([&] {
        return screen.Server().Run({"xdotool", "getwindowname", viewerId}).rfind("lorvane-cad - Drawing", 0) == 0;
    })) << screen.Server().Run({"xdotool", "getwindowname", viewerId});
    Activate(viewerId, nullptr);
    if (HasFatalFailure()) return;
    screen.Keys({"alt+f", "a"});
    const std::string saveDialog = screen.WindowIdOf("^另存为$");
    ASSERT_FALSE(saveDialog.empty());
    Activate(saveDialog, nullptr);
    if (HasFatalFailure()) return;
    const String file = dir.File("section.dxf");
    screen.Keys({"Home", "shift+End"});
    screen.Run({"xdotool", "type", "--delay", "0", file});
    screen.Keys({"Return"});
    // Saved: its title loses the mark of changes not saved.
    ASSERT_TRUE(screen.Until([&] {
        return FileExists(file) && screen.Server().Run({"xdotool", "getwindowname", viewerId}).find('*') == std::string::npos;
    })) << screen.Server().Run({"xdotool", "getwindowname", viewerId});

    // ezdxf reads the drawing lorvane-cad saved as this program's own
    // reader does, the terrain line through every point and the title
    // naming the section; on layer 钻孔 each borehole's column.
    const std::unique_ptr<TCadDrawing> section = LoadDxf(file);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(SectionDrawingRead(dir, file), SectionDrawingWanted(*section, saved.size()));
    EXPECT_EQ(BoreholeColumnTexts(dir, file), RoadBoreholeColumns);

    // ---- the log, the test hole's results and the workbooks -----------------------------------

    // Back to the main window by a click on its header; 钻孔数据视图,
    // 绘制钻孔柱状图 on the bar for the current borehole: the first standard
    // taken with Enter in the chooser; the script written.
    screen.ClickAt(OnScreen(frmMain->suiPanel1, TPoint{300, 10}));
    ASSERT_TRUE(screen.Until(mainActive)) << "the main window did not come back to the front";
    screen.ClickAt(LinkOnScreen(0, 3));
    ASSERT_TRUE(screen.Until([&] { return frmMain->PageControl1->GetActivePageIndex() == 1; }));
    bool chosen = false;
    inWindow["选择绘图格式"] = [&](const TModalLoopInfo& info) {
        auto* w = Window<TCustomForm>(info);
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(ShownAndActive("^选择绘图格式$", info.Window).empty());
        screen.Keys({"Return"});
        ASSERT_TRUE(screen.Until([&] { return w->ModalResult != mrNone; }));
        chosen = true;
    };
    boxes.clear();
    screen.ClickAt(LinkOnScreen(2, 4));
    ASSERT_TRUE(screen.Until([&] { return chosen && !boxes.empty(); }));
    if (HasFatalFailure()) return;
    ASSERT_EQ(boxes.size(), 1u);
    const String written = "成功生成SL73.2-95标准的柱状图脚本！";
    EXPECT_EQ(boxes[0].Text.substr(0, written.size()), written);
    EXPECT_TRUE(FileExists(ScriptFolder() + "钻孔柱状图脚本文件（Histogram）.scr"));

    // 动探数据视图, 修改当前动探孔数据: the saved hole reopened, corrected,
    // summarised (the statistics window read cell by cell, its screen
    // what its surface holds, closed by Alt+F4), its workbook exported,
    // saved again and closed; each button clicked once the window is at
    // the front again and the last one's work is done.
    ASSERT_TRUE(screen.Until(mainActive));
    screen.ClickAt(LinkOnScreen(0, 4));
    ASSERT_TRUE(screen.Until([&] { return frmMain->PageControl1->GetActivePageIndex() == 2; }));
    std::vector<String> statistics;
    inWindow["动探数据统计分析"] = [&](const TModalLoopInfo& info) {
        auto* t = Window<TfrmTJDT>(info);
        ASSERT_NE(t, nullptr);
        ASSERT_FALSE(ShownAndActive("^动探数据统计分析$", info.Window).empty());
        statistics = boretest::StatisticsRows(*t);
        UpdateWindow(info.Window);
        EXPECT_EQ(screen.PixelsDifferingFromSurface(info.Window), 0);
        screen.Keys({"alt+F4"});
        ASSERT_TRUE(screen.Until([&] { return t->ModalResult != mrNone; }));
    };
    inWindow["动力触探孔数据"] = [&](const TModalLoopInfo& info) {
        auto* w = Window<TfrmDongTan>(info);
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(ShownAndActive("^动力触探孔数据$", info.Window).empty());
        ++holeWindows;
        const auto active = [&] { return GetActiveWindow() == info.Window; };
        ClickButton(w->tbutCacl);
        ASSERT_TRUE(screen.Until([&] { return w->GetSaveEnabled() && active(); })) << "not corrected";
        ClickButton(w->tbutStat);
        ASSERT_TRUE(screen.Until([&] { return !statistics.empty() && active(); })) << "no statistics";
        if (HasFatalFailure()) return;
        ClickButton(w->butToExcel);
        ASSERT_TRUE(screen.Until([&] { return !boxes.empty() && active(); })) << "not exported";
        ClickButton(w->tbutSave);
        ASSERT_TRUE(screen.Until([&] { return !w->tbutSave->GetEnabled(); })) << "not saved";
        ClickButton(w->ToolButton3);
        ASSERT_TRUE(screen.Until([&] { return w->ModalResult != mrNone; }));
    };
    boxes.clear();
    screen.ClickAt(LinkOnScreen(3, 2));
    ASSERT_TRUE(screen.Until([&] { return holeWindows == 2 && mainActive(); }));
    if (HasFatalFailure()) return;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "操作完成！所有数据均已导出到文件：\r\r" + frmMain->WorkDir + "/DT1动探试验.xlsx");
    EXPECT_EQ(StoredTestHole(database, true), RoadTestHoleCorrected);
    EXPECT_EQ(statistics, RoadStatistics);
    // Saved in the project's folder, under what it holds.
    ExpectTestHoleWorkbook(dir, frmMain->WorkDir);

    // 钻孔数据视图, 钻孔 → 导出水文试验成果 (Alt+H, H).
    screen.ClickAt(LinkOnScreen(0, 3));
    ASSERT_TRUE(screen.Until([&] { return frmMain->PageControl1->GetActivePageIndex() == 1 && mainActive(); }));
    boxes.clear();
    screen.Keys({"alt+h", "h"});
    ASSERT_TRUE(screen.Until([&] { return !boxes.empty(); }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "操作完成！所有数据均已导出到文件：\r\r" + frmMain->WorkDir + "/水文试验 ZK1.xlsx");
    ExpectHydrologyWorkbook(dir, frmMain->WorkDir);
    // Each workbook was handed to the desktop to be opened.
    ASSERT_EQ(opened.size(), 2u);
    for (const String& book : opened) EXPECT_EQ(ExtractFilePath(book), frmMain->WorkDir + "/") << book;

    // The main window, uncovered, shows what its surface holds.
    UpdateWindow(main);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(main), 0);
}

}  // namespace
