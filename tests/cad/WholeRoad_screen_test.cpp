// The whole road on a desktop, as one person walks it: the program beside a
// real lorvane-cad showing the hill's map, under a window manager, every
// step typed on the X server's keyboard or clicked with its pointer. A new
// project named in the chooser, F2 links and a road layer is ticked, the
// section line is clicked in lorvane-cad's window, the section captured, an
// elevation typed into the point grid and the section saved; two boreholes
// and a test hole typed into their windows, two points made the boreholes'
// positions, the section drawn into lorvane-cad and saved from its own File
// menu through its save dialog. The sqlite3 shell reads the project's rows
// and ezdxf the saved drawing, its borehole columns there.
#include <map>
#include <set>

#include "app/SettingsWindows.h"
#include "boreholes/UnitDongTan.h"
#include "boreholes/UnitHistogramData.h"
#include "boreholes/UnitSelectZK.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/win/Paint.h"
#include "tests/app/SqliteShell.h"
#include "tests/boreholes/EditWindowInput.h"
#include "tests/cad/AnalyticHill.h"
#include "tests/cad/RoadChecks.h"
#include "tests/cad/PlotFixture.h"
#include "ui/editors/text/cxDropDownEdit.h"
#include "ui/editors/value/cxCheckListBox.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/pages/cxPC.h"
#include "ui/vgrid/cxVGrid.h"
// Last: the fixture takes in the X headers, whose names the rest would
// clash with; naming them here has the file compiled alone.
#include "tests/cad/ScreenFixture.h"
#include "tests/support/X11Screen.h"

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
                                                       {'/', "slash"},  {':', "colon"}, {'_', "underscore"}};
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
        for (const char* f : {"Support/CZX.xml", "Support/ZX.xml"})
            CopyFile(testsupport::ProgramDir() + "/" + f, program + f, false);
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
};

TEST_F(WholeRoadOnScreen, FromANewProjectToTheSectionSavedInTheDrawingProgram)
{
    using namespace hilltest;
    // Keys of their own for the Chinese the person types, as a Chinese
    // keyboard map would give them: 山丘, 粘土, 砂岩, 粉土, 干孔.
    std::set<unsigned long> syms;
    for (const char* text : {"山丘", "粘土砂岩粉土", "干孔"})
        for (char32_t c : ToCodePoints(text)) syms.insert(0x1000000 + c);
    screen.Server().BindKeySyms(std::vector<unsigned long>(syms.begin(), syms.end()));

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

    // 工程 → 工程目录 (Alt+F, C): the chooser's New (Alt+N), the name typed.
    inWindow["请先选择工程项目"] = [&](const TModalLoopInfo& info) {
        ASSERT_FALSE(ShownAndActive("^请先选择工程项目$", info.Window).empty());
        screen.Keys({"alt+n"});
    };
    inWindow["确定工程信息"] = [&](const TModalLoopInfo& info) {
        ASSERT_FALSE(ShownAndActive("^确定工程信息$", info.Window).empty());
        screen.Keys({"Home", "shift+End"});
        Type("山丘");
        screen.Keys({"Return"});
    };
    screen.Keys({"alt+f", "c"});
    ASSERT_TRUE(screen.Until([&] { return WorkDir == data + "Data/山丘"; })) << WorkDir;
    if (HasFatalFailure()) return;
    const String database = WorkDir + "/LorvaneData.mdb";
    ASSERT_TRUE(screen.Until([&] { return ActiveWindow() == mainId; }));

    // F2 links to lorvane-cad and shows the map-layer window: the road
    // layer ticked on its page, and Alt+F4 closes it taking the tick.
    std::vector<String> roadLayers;
    inWindow["指定图层"] = [&](const TModalLoopInfo& info) {
        auto* w = Window<TfrmSetplotLayer>(info);
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(ShownAndActive("^指定图层$", info.Window).empty());
        TcxCheckListBoxItems* items = w->chklstRoad->GetItems();
        for (int i = 0; i < items->GetCount(); ++i) roadLayers.push_back(items->GetItem(i)->GetText());
        ClickTab(w->PageControl1, 3);
        // A click below the list's items gives it the focus and ticks nothing.
        Click(w->chklstRoad, TPoint{w->chklstRoad->GetWidth() / 2, w->chklstRoad->GetHeight() - 8});
        ASSERT_TRUE(screen.Until([&] {
            const HWND focus = GetFocus();
            return focus == w->chklstRoad->GetHandle() || IsChild(w->chklstRoad->GetHandle(), focus);
        }));
        screen.Keys({"Home", "Down", "Down", "space"});
        ASSERT_TRUE(screen.Until([&] { return items->GetItem(2)->GetChecked(); }));
        screen.Keys({"alt+F4"});
        ASSERT_TRUE(screen.Until([&] { return w->ModalResult != mrNone; }));
    };
    screen.Keys({"F2"});
    ASSERT_TRUE(screen.Until([&] { return CadLinked; }));
    if (HasFatalFailure()) return;
    EXPECT_EQ(frmMain->StatusText[0], "已链接至AutoCAD lorvane-cad 1.0");
    EXPECT_EQ(roadLayers, (std::vector<String>{"0", "等高线", "道路"}));
    std::vector<String> ticked;
    for (const TLayerTick& t : frmMain->frmSetplotLayer.chklstRoad)
        if (t.Checked) ticked.push_back(t.Name);
    EXPECT_EQ(ticked, std::vector<String>{"道路"});
    ASSERT_TRUE(screen.Until([&] { return ActiveWindow() == mainId; }));

    // 选择剖面线 on the bar; the line clicked in lorvane-cad's window.
    PickSeen seen;
    ASSERT_TRUE(PickSectionLine(viewerId, main, kMainWidth + 40, seen));
    ASSERT_EQ(frmMain->SectionSegments.size(), 3u);
    ASSERT_TRUE(screen.Until([&] { return ActiveWindow() == mainId && GetActiveWindow() == main; }));

    // 自动切取剖面 on the bar, Yes to its question: the hill's crossings.
    answers = {IDYES};
    boxes.clear();
    screen.ClickAt(LinkOnScreen(1, 2));
    ASSERT_TRUE(screen.Until([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].Text, "自动获取剖面数据将清空所有已有数据，确定要继续吗？");
    std::vector<Crossing> want = HillCrossings(hill.Contours);
    const String crossingCount = "SELECT COUNT(*) FROM GetPoint WHERE PointType = '地形点'";
    ASSERT_TRUE(screen.Until([&] { return apptest::Shell(database, crossingCount) == IntToStr(int(want.size())) + "\n"; }));

    // The first crossing, the grid's second row: clicked, Right past 点类型,
    // X坐标 and Y坐标 to H高程, a new elevation typed, Enter and Down store it.
    TcxGridDBTableView* view = frmMain->cxGrid1DBTableView1;
    screen.ClickAt(apptest::WindowsFixture::GridRowPoint(view, 1));
    ASSERT_TRUE(screen.Until([&] { return view->GetDataController()->GetFocusedRowIndex() == 1; }));
    KeysTo(view, {"Right", "Right", "Right", "Right"}, 1, "H");
    Type("150.5");
    KeysTo(view, {"Return", "Down"}, 2, "H");
    const String firstCrossing = "SELECT H FROM GetPoint WHERE PointType = '地形点' ORDER BY Dist LIMIT 1";
    EXPECT_TRUE(screen.Until([&] { return apptest::Shell(database, firstCrossing) == "150.5\n"; }))
        << apptest::Shell(database, firstCrossing);

    // Ctrl+S asks the section's name and number, typed.
    inWindow["输入剖面名称及编号"] = [&](const TModalLoopInfo& info) {
        ASSERT_FALSE(ShownAndActive("^输入剖面名称及编号$", info.Window).empty());
        screen.Keys({"Home", "shift+End"});
        Type("山丘");
        screen.Keys({"Tab", "Home", "shift+End"});
        Type("A-1");
        screen.Keys({"Return"});
    };
    screen.Keys({"ctrl+s"});
    ASSERT_TRUE(screen.Until([&] { return !SectionModified; }));
    if (HasFatalFailure()) return;
    EXPECT_EQ(apptest::Shell(database, "SELECT SectionName, SectionNumber, maxElevation FROM SectionLine"),
              "山丘|A-1|150.5\n");
    ASSERT_TRUE(screen.Until([&] { return ActiveWindow() == mainId; }));

    // 钻孔数据视图, then 增加钻孔 twice: each borehole typed, saved and
    // closed in its window.
    screen.ClickAt(LinkOnScreen(0, 3));
    ASSERT_TRUE(screen.Until([&] { return frmMain->PageControl1->GetActivePageIndex() == 1; }));
    size_t next = 0;
    inWindow["编辑钻孔数据"] = [&](const TModalLoopInfo& info) {
        auto* w = Window<TfrmHistogramData>(info);
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(ShownAndActive("^编辑钻孔数据$", info.Window).empty());
        const cadtest::TypedBorehole& b = cadtest::RoadBoreholes[next++];
        for (const auto& [row, text] : b.HeaderRows()) {
            TypeRow(w->cxVerticalGrid1, row, text);
            if (HasFatalFailure()) return;
        }
        ClickTab(w->cxPageControl1, 1);
        FocusNewItemRow(w->cxGridBedInfoView);
        for (const auto& [bottom, name] : b.Strata) {
            TypeGridRow(w->cxGridBedInfoView, {"", bottom, name});
            if (HasFatalFailure()) return;
        }
        ClickButton(w->tbutSave);
        ASSERT_TRUE(screen.Until([&] { return !w->tbutSave->GetEnabled(); })) << "not saved";
        ClickButton(w->tbutCancel);
        ASSERT_TRUE(screen.Until([&] { return w->ModalResult != mrNone; }));
    };
    boxes.clear();
    for (size_t n = 1; n <= 2; ++n) {
        ASSERT_TRUE(screen.Until([&] { return ActiveWindow() == mainId; }));
        screen.ClickAt(LinkOnScreen(2, 0));
        ASSERT_TRUE(screen.Until([&] { return next == n && ActiveWindow() == mainId; })) << "borehole " << n;
        if (HasFatalFailure()) return;
    }
    for (auto& b : boxes) ADD_FAILURE() << "box " << b.Text;
    EXPECT_EQ(apptest::Shell(database, "SELECT ZKNumber, Altitude, Depth, Structure, Groundwater FROM Histogram "
                                       "ORDER BY ZKNumber; SELECT ZKNumber, FCdepth, FCName, DepthSpace FROM dbBedInfo "
                                       "ORDER BY ZKNumber, FCdepth"),
              "ZK1|12.5|8.0|110 8|3.5\nZK2|20.0|6.5|110 6.5|干孔\n"
              "ZK1|3.0|粘土|3.0\nZK1|8.0|砂岩|5.0\nZK2|2.5|粉土|2.5\nZK2|6.5|砂岩|4.0\n");

    // 动探数据视图, 增加探孔: a test hole with three readings, the 2 m rod
    // typed once and kept, the depth stepping by 0.3 m; saved and closed.
    inWindow["动力触探孔数据"] = [&](const TModalLoopInfo& info) {
        auto* w = Window<TfrmDongTan>(info);
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(ShownAndActive("^动力触探孔数据$", info.Window).empty());
        for (const auto& [row, text] : {std::pair<const char*, String>{"gridZKNumber", "DT1"}, {"gridDepth", "0.9"},
                                        {"gridFcInfo", "0.3 0.9"}}) {
            TypeRow(w->cxVerticalGrid1, row, text);
            if (HasFatalFailure()) return;
        }
        TcxGridDBTableView* readings = w->cxGridDBTableViewTest;
        Click(w->cxGridTest, TPoint{w->cxGridTest->GetWidth() / 2, w->cxGridTest->GetHeight() / 2});
        ASSERT_TRUE(screen.Until([&] { return w->cxGridTest->HasFocusWithin(); }));
        screen.Keys({"Insert"});
        const std::pair<String, String> typedReadings[] = {{"2", "12"}, {"", "8"}, {"", "10"}};
        for (int i = 0; i < int(std::size(typedReadings)); ++i) {
            if (i) screen.Keys({"Down"});
            ASSERT_TRUE(screen.Until([&] { return readings->GetDataController()->GetFocusedRowIndex() == i; }))
                << "reading " << i;
            for (int column : {0, 2}) {
                const String& text = column == 0 ? typedReadings[i].first : typedReadings[i].second;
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
        ASSERT_TRUE(screen.Until([&] { return readings->GetDataController()->GetRecordCount() == 3; }));
        ClickButton(w->tbutSave);
        ASSERT_TRUE(screen.Until([&] { return !w->tbutSave->GetEnabled(); })) << "not saved";
        ClickButton(w->ToolButton3);
        ASSERT_TRUE(screen.Until([&] { return w->ModalResult != mrNone; }));
    };
    screen.ClickAt(LinkOnScreen(0, 4));
    ASSERT_TRUE(screen.Until([&] { return frmMain->PageControl1->GetActivePageIndex() == 2; }));
    boxes.clear();
    screen.ClickAt(LinkOnScreen(3, 0));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(screen.Until([&] { return apptest::Shell(database, "SELECT COUNT(*) FROM dbDongtanData") == "3\n"; }));
    ASSERT_TRUE(screen.Until([&] { return ActiveWindow() == mainId; }));
    for (auto& b : boxes) ADD_FAILURE() << "box " << b.Text;
    EXPECT_EQ(apptest::Shell(database, "SELECT DTNumber, Depth, FcInfo FROM Dongtan;"
                                       "SELECT L, Depth, N FROM dbDongtanData ORDER BY Depth"),
              "DT1|0.9|0.3 0.9\n2.0|0.3|12\n2.0|0.6|8\n2.0|0.9|10\n");

    // Back on the section view: two crossings become the boreholes'
    // positions, 钻孔位置 taken from the type's list (seven below 地形点)
    // and each borehole double-clicked in the list the remark's Ctrl+Enter opens.
    screen.ClickAt(LinkOnScreen(0, 2));
    ASSERT_TRUE(screen.Until([&] { return frmMain->PageControl1->GetActivePageIndex() == 0; }));
    TcxCustomDataController* points = view->GetDataController();
    const std::vector<int> crossings = cadtest::CrossingRows(*frmMain);
    ASSERT_GE(crossings.size(), 6u);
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
        ASSERT_TRUE(screen.Until([&] { return ActiveWindow() == mainId; }));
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
    EXPECT_TRUE(screen.Until([&] {
        return apptest::Shell(database, "SELECT Memo, H FROM GetPoint WHERE PointType = '钻孔位置' ORDER BY Dist") ==
               "ZK1|12.5\nZK2|20.0\n";
    })) << apptest::Shell(database, "SELECT Memo, H FROM GetPoint WHERE PointType = '钻孔位置' ORDER BY Dist");

    // 绘制剖面图 on the bar: the changed section saved first under its
    // name, the wizard taken with Enter, the section drawn into lorvane-cad.
    bool wizard = false;
    inWindow["剖面绘图向导"] = [&](const TModalLoopInfo& info) {
        ASSERT_FALSE(ShownAndActive("^剖面绘图向导$", info.Window).empty());
        wizard = true;
        screen.Keys({"Return"});
    };
    boxes.clear();
    ASSERT_TRUE(screen.Until([&] { return ActiveWindow() == mainId; }));
    screen.ClickAt(LinkOnScreen(1, 5));
    ASSERT_TRUE(screen.Until([&] { return wizard; }, 60000));
    if (HasFatalFailure()) return;
    // The start point's elevation, computed from the contours beyond the
    // first, lies below the drawing's base: the plot says so and goes on.
    ASSERT_TRUE(screen.Until([&] { return !boxes.empty(); }, 60000));
    EXPECT_EQ(boxes[0].Text, "Error");
    EXPECT_EQ(boxes.size(), 1u);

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

    // ezdxf reads each borehole's column on layer 钻孔: its number, collar
    // elevation and depth at its head, each stratum's bottom beside it.
    EXPECT_EQ(cadtest::BoreholeColumnTexts(dir, file),
              (std::vector<std::string>{"12.50m", "2.50", "20.00m", "3.00", "6.50", "6.50m", "8.00", "8.00m", "ZK1", "ZK2",
                                        "errors 0"}));

    // The main window, uncovered, shows what its surface holds.
    Activate(mainId, main);
    UpdateWindow(main);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(main), 0);
}

}  // namespace
