// The main window's controls: menus, the grid's popup menu, the status bar,
// the room of the navigation bar with its splitter, the page control with the
// section view's header panel. Each menu item shows and runs one command
// item of the window through its action; each label, caption and status
// panel is told every change of the text the window keeps.
#include "app/UnitMain.h"

#include "app/ProgramDialogs.h"
#include "app/Shared.h"
#include "boreholes/BoreholeCommands.h"
#include "boreholes/DptCommands.h"
#include "cad/CadLink.h"
#include "cad/SectionCapture.h"
#include "cad/SectionPlot.h"
#include "dao/DaoTable.h"
#include "platform/controls/Chart.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/db/DataSource.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "ui/navbar/dxNavBar.h"
#include "ui/navbar/dxNavBarCollns.h"
#include "section/PointProcessing.h"
#include "section/SectionStore.h"
#include "ui/pages/cxPC.h"

namespace {

// One entry of a menu: a command item with its caption and shortcut, a
// separator (no item, no caption), or a plain item that runs Click.
// Where a command item lives: in the main window, or in the object that does
// a subsystem's work.
using TItemOf = TCommandItem& (*)(TfrmMain&);
// Turns a member pointer into an ordinary function, so that the layout tables can name a command
// item before any window exists. The item is looked up when the function is called with a window.
// Each member gives its own function, which lets BuildWindow recognise an entry by comparing its
// Item with Own of a member.
template <TCommandItem TfrmMain::*Item>
TCommandItem& Own(TfrmMain& Main)
{
    return Main.*Item;
}
// An item of the object Part of the main window.
template <auto Part, auto Item>
TCommandItem& Of(TfrmMain& Main)
{
    // Part is dereferenced at the time of the call, so the object it names must have been created
    // before BuildWindow walks the tables.
    return (*(Main.*Part)).*Item;
}
// This and the templates below fix the Part argument of Of, so that a table entry names just the
// item. Because the member pointer's class is spelled out, an item of another subsystem does not
// compile here.
template <TCommandItem TBoreholeCommands::*Item>
constexpr TItemOf Bore = &Of<&TfrmMain::Boreholes, Item>;
template <TCommandItem TDptCommands::*Item>
constexpr TItemOf Dpt = &Of<&TfrmMain::TestHoles, Item>;
template <TCommandItem TCadLink::*Item>
constexpr TItemOf Lnk = &Of<&TfrmMain::Link, Item>;
template <TCommandItem TSectionCapture::*Item>
constexpr TItemOf Cap = &Of<&TfrmMain::Capture, Item>;
template <TCommandItem TSectionPlotter::*Item>
constexpr TItemOf Plt = &Of<&TfrmMain::Plotter, Item>;
template <TCommandItem TPointProcessing::*Item>
constexpr TItemOf Prc = &Of<&TfrmMain::Processing, Item>;
template <TCommandItem TSectionStore::*Item>
constexpr TItemOf Sto = &Of<&TfrmMain::Store, Item>;

// Item decides what an entry is: null makes a separator, anything else a command. Click may stay
// null, as for mnuWorkInfo, and AddCommandItem then leaves the item's OnExecute as it finds it.
struct TMenuEntry {
    TItemOf Item;
    const char* Caption;
    const char* ShortCut = "";
    void (TfrmMain::*Click)(TObject*) = nullptr;
};

// AddMenuEntries recognises a separator by the null Item, not by the caption; an entry with a
// caption but no Item would also become a line.
constexpr TMenuEntry kSeparator{nullptr, "-"};

// One top menu with its entries. The top menu is a command item too, so enabling mnuSection or
// mnuData in mnuChangeDirClick acts on the whole menu.
struct TMenuDef {
    TItemOf Item;
    const char* Caption;
    std::vector<TMenuEntry> Entries;
};

// The table is built once, on the first call, and holds functions and member pointers but no
// items, so it does not depend on a particular window. The order here is the order on screen. Two
// menus have no entries: mnuTools1, and mnuList, which ColumnMenuChanged fills from the list of
// grid columns.
const std::vector<TMenuDef>& MainMenuLayout()
{
    using M = TfrmMain;
    static const std::vector<TMenuDef> layout = {
        {Own<&M::mnuProject>, "工程[&F]", {
             {Own<&M::mnuChangeDir>, "工程目录[&C]", "", &M::mnuChangeDirClick},
             {Own<&M::mnuWorkInfo>, "修改当前工程信息[&I]"},
             kSeparator,
             {Own<&M::mnuViewSection>, "剖面数据视图[&S]", "", &M::mnuViewSectionClick},
             {Own<&M::mnuViewHistogram>, "钻孔数据视图[Z]", "", &M::mnuViewHistogramClick},
             {Own<&M::mnuViewDongtan>, "动探数据视图[&D]", "", &M::mnuViewDongtanClick},
             kSeparator,
             {Own<&M::mnuSectionExit>, "退出[&Q]", "Ctrl+Q", &M::mnuSectionExitClick},
         }},
        {Own<&M::mnuSection>, "剖面[&S]", {
             {Lnk<&TCadLink::mnuLinkCAD>, "链接AutoCAD[&L]", "F2", &M::mnuLinkCADClick},
             {Cap<&TSectionCapture::mnuSelectPline>, "选择剖面线[&P]", "", &M::mnuSelectPlineClick},
             {Cap<&TSectionCapture::mnuAutoGet>, "自动获取剖面数据[&A]", "", &M::mnuAutoGetClick},
             {Cap<&TSectionCapture::mnuHandGet>, "在CAD中手动取点[&H]", "", &M::mnuHandGetClick},
             kSeparator,
             {Sto<&TSectionStore::mnuNew>, "新建剖面[&N]", "Ctrl+N", &M::mnuNewClick},
             {Sto<&TSectionStore::mnuSave>, "保存剖面[&S]", "Ctrl+S", &M::mnuSaveClick},
             {Sto<&TSectionStore::mnuSaveAs>, "剖面另存为[&A]...", "", &M::mnuSaveAsClick},
             {Sto<&TSectionStore::mnuManageSection>, "剖面数据管理[&M]...", "", &M::mnuManageSectionClick},
             kSeparator,
             {Own<&M::mnuInputSection>, "输入测量断面数据[&H]...", "", &M::mnuInputSectionClick},
             {Own<&M::mnuInportData>, "导入外部文本数据[&I]...", "", &M::mnuInportDataClick},
             {Own<&M::mnuInportOldType>, "导入旧版洛凡数据[&O]...", "", &M::mnuInportOldTypeClick},
             {Own<&M::mnuExportToSec>, "导出为旧版数据格式[&D]...", "", &M::mnuExportToSecClick},
             {Own<&M::mnuDataExportText>, "导出为文本文件[E]...", "", &M::mnuDataExportTextClick},
             kSeparator,
             {Plt<&TSectionPlotter::mnuPlot>, "绘制剖面[&P]", "", &M::mnuPlotClick},
             {Lnk<&TCadLink::N26>, "根据文件测放钻孔", "", &M::N26Click},
         }},
        {Bore<&TBoreholeCommands::mnuHistogram>, "钻孔[&H]", {
             {Bore<&TBoreholeCommands::mnuHistogramAdd>, "增加钻孔[&A]", "", &M::mnuHistogramAddClick},
             {Bore<&TBoreholeCommands::mnuHistogramDel>, "删除钻孔[&D]", "", &M::mnuHistogramDelClick},
             {Bore<&TBoreholeCommands::mnuHistogramEdit>, "修改当前钻孔[&E]...", "", &M::mnuHistogramEditClick},
             {Bore<&TBoreholeCommands::mnuHistogramClearAll>, "删除所有钻孔[&C]", "", &M::mnuHistogramClearAllClick},
             kSeparator,
             {Bore<&TBoreholeCommands::mnuHistogramInport>, "导入旧版程序数据[&I]", "", &M::mnuHistogramInportClick},
             {Bore<&TBoreholeCommands::mnuHistogramExport>, "导出为单个交换数据文件（.hdb）[&E]", "", &M::mnuHistogramExportClick},
             kSeparator,
             {Bore<&TBoreholeCommands::mnuHistogramCalc>, "钻孔数据统计[&C]", "", &M::mnuHistogramCalcClick},
             {Bore<&TBoreholeCommands::mnuHistogramExportTest>, "导出水文试验成果[&H]", "", &M::mnuHistogramExportTestClick},
             kSeparator,
             {Bore<&TBoreholeCommands::mnuHistogramPlot>, "绘制钻孔柱状图[&P]", "", &M::mnuHistogramPlotClick},
         }},
        {Dpt<&TDptCommands::mnuDongTan>, "动探[&D]", {
             {Dpt<&TDptCommands::mnuDongtanAdd>, "增加探孔[&A]", "", &M::mnuDongtanAddClick},
             {Dpt<&TDptCommands::mnuDongtanDel>, "删除探孔[&A]", "", &M::mnuDongtanDelClick},
             {Dpt<&TDptCommands::mnuDongtanEdit>, "修改当前动探孔数据[&E]...", "", &M::mnuDongtanEditClick},
             {Dpt<&TDptCommands::mnuDongtanClear>, "删除所有探孔[&C]", "", &M::mnuDongtanClearClick},
             kSeparator,
             {Dpt<&TDptCommands::mnuDPTInport>, "导入旧版程序数据[&I]", "", &M::mnuDPTInportClick},
             {Dpt<&TDptCommands::mnuDPTExport>, "导出为单个交换数据文件（.dpt）[&E]", "", &M::mnuDPTExportClick},
         }},
        {Own<&M::mnuData>, "数据[&D]", {
             {Prc<&TPointProcessing::mnuDataSort>, "按累距排序[&B]", "", &M::mnuDataSortClick},
             {Prc<&TPointProcessing::mnuSectionAutoInsert>, "根据等高距内插高程点[&I]", "", &M::mnuSectionAutoInsertClick},
             {Prc<&TPointProcessing::mnuAutoFilter>, "过滤相同地形点[&F]", "", &M::mnuAutoFilterClick},
             {Own<&M::mnuDeleteSelect>, "删除选中的记录[&S]", "", &M::mnuDeleteSelectClick},
             {Own<&M::mnuDeleteZeroHPoint>, "删除所有高程为零的地形点[&D]", "", &M::mnuDeleteZeroHPointClick},
             {Own<&M::mnuDataClear>, "清除所有数据[&E]", "", &M::mnuDataClearClick},
             kSeparator,
             {Own<&M::mnuAddCliff>, "在点后添加陡崖或陡坎[&C]", "", &M::mnuAddCliffClick},
             {Own<&M::mnuAddPoint>, "根据平距高程输入地形点[&I]", "", &M::mnuAddPointClick},
             {Prc<&TPointProcessing::mnuAutoCalcH>, "自动计算无标高线的高程[&U]", "", &M::mnuAutoCalcHClick},
             kSeparator,
             {Own<&M::mnuDataExportScr>, "制作地表线CAD脚本[&S]...", "", &M::mnuDataExportScrClick},
         }},
        {Own<&M::mnuTools1>, "工具[&T]", {}},
        {Own<&M::mnuOption>, "选项[&O]", {
             {Own<&M::mnuOptionSetUnit>, "取点设置[&G]...", "", &M::mnuOptionSetUnitClick},
             {Own<&M::mnuOptionSetExport>, "数据导出格式[&E]...", "", &M::mnuOptionSetExportClick},
             {Lnk<&TCadLink::mnuSetMap>, "设定地形图[&M]", "", &M::mnuSetMapClick},
             {Own<&M::mnuSetPlot>, "出图格式设置[&S]...", "", &M::mnuSetPlotClick},
             kSeparator,
             {Own<&M::mnuOptionAutoCalcH>, "允许自动计算无标高线的高程", "", &M::mnuOptionAutoCalcHClick},
             {Own<&M::mnuOptionAutoInsert>, "允许自动内插高程点[&I]", "", &M::mnuOptionAutoInsertClick},
             {Own<&M::mnuOptionAutoAddText>, "允许自动切剖面时标记点号[D]", "", &M::mnuOptionAutoAddTextClick},
             {Own<&M::mnuOptionAutoFilter>, "允许自动过滤相同地形点[&F]", "", &M::mnuOptionAutoFilterClick},
             kSeparator,
             {Own<&M::mnuRegSectionFile>, "关联洛凡数据文件格式[&R]", "", &M::mnuRegSectionFileClick},
         }},
        {Own<&M::mnuList>, "列表[&L]", {}},
        {Own<&M::mnuHelp>, "帮助[&H]", {
             {Own<&M::mnuHelpTutorial>, "使用教程[&T]", "F1", &M::mnuHelpTutorialClick},
             {Own<&M::mnuLinkMyWebSite>, "访问我的空间[&E]...", "", &M::mnuLinkMyWebSiteClick},
             {Own<&M::mnuSendMail>, "给我发电子邮件[&M]...", "", &M::mnuSendMailClick},
             kSeparator,
             {Own<&M::mnuHelpAbout>, "关于[&A]...", "", &M::mnuHelpAboutClick},
             {Own<&M::N10>, "测试", "", &M::N10Click},
         }},
    };
    return layout;
}

// These entries have command items of their own, even where they run the same handler as the main
// menu: mnupupDeleteSelect and mnuDeleteSelect both run mnuDeleteSelectClick. Code that enables or
// disables such a command must therefore set both items, as the handler for the grid's selection
// does.
const std::vector<TMenuEntry>& PopupLayout()
{
    using M = TfrmMain;
    static const std::vector<TMenuEntry> layout = {
        {Cap<&TSectionCapture::mnuPupLookupCad>, "查看该点在地形图上的位置[&F]", "", &M::mnuPupLookupCadClick},
        {Own<&M::mnuPupHandInert>, "在CAD中手动取点[&H]", "", &M::mnuHandGetClick},
        kSeparator,
        {Own<&M::mnuPupAddCliff>, "在点后添加陡崖陡坎[&C]", "", &M::mnuAddCliffClick},
        {Own<&M::mnuPupAddPoint>, "根据平距高程输入地形点[&I]", "", &M::mnuAddPointClick},
        kSeparator,
        {Own<&M::mnupupDeleteSelect>, "删除选中的记录[&S]", "", &M::mnuDeleteSelectClick},
    };
    return layout;
}

// The header panel's rows: each label beside its title.
struct THeaderRow {
    // A pointer to the member, not to a text, so that the table can be a constant;
    // BuildSectionView applies it to its own window.
    TShownText TfrmMain::*Text;
    const char* Title;
};
// The position in this array decides the place in the panel, filled from left to right and then
// down. The seven rows leave the eighth place to the preview check box, so an eighth row would
// push the check box into a third line, for which the panel has no height.
constexpr THeaderRow kHeaderRows[] = {
    {&TfrmMain::labSectionNumber, "剖面编号"}, {&TfrmMain::labSectionName, "剖面线编号"},
    {&TfrmMain::labHandle, "句    柄"},       {&TfrmMain::labLayer, "所属图层"},
    {&TfrmMain::labType, "剖面线类型"},       {&TfrmMain::labElevation, "标高"},
    {&TfrmMain::labLength, "剖面长度"},
};

// Layout of the header panel: two rows of label pairs.
constexpr int kHeaderTitleWidth = 70, kHeaderTextWidth = 150, kHeaderRowHeight = 20, kHeaderTop = 24;
// Counted in pairs of title and text, each 70 + 150 = 220 wide.
constexpr int kHeaderColumns = 4;
constexpr int kPreviewHeight = 240;

// A menu item that shows and runs Item, which takes the caption and keys.
TMenuItem* AddCommandItem(TfrmMain& Main, TComponent* Menu, TMenuItem* Parent, const TMenuEntry& Entry)
{
    // Caption, shortcut and handler are stored on the command item, and the menu item receives
    // them through its action. Each call overwrites the caption, so one command item listed under
    // two captions would keep the later one.
    TCommandItem& item = Entry.Item(Main);
    auto* menuItem = new TMenuItem(Menu);
    item.SetCaption(Entry.Caption);
    item.SetShortCut(TextToShortCut(Entry.ShortCut));
    // The handler pointer is copied into the function, so the entry need not outlive this call;
    // BuildWindow passes a temporary one for each top menu. Main is held by reference and must
    // live as long as the item can be executed.
    if (auto click = Entry.Click) item.OnExecute = [&Main, click](TObject* Sender) { (Main.*click)(Sender); };
    menuItem->SetAction(&item);
    Parent->Add(menuItem);
    return menuItem;
}

// Appends the entries to Parent in table order. Menu is passed separately because it becomes the
// owner of the new items, whereas Parent decides where they appear.
void AddMenuEntries(TfrmMain& Main, TComponent* Menu, TMenuItem* Parent, const std::vector<TMenuEntry>& Entries)
{
    for (const TMenuEntry& e : Entries) {
        // This test must come before AddCommandItem, which calls Entry.Item without checking it.
        if (!e.Item) {
            auto* line = new TMenuItem(Menu);
            line->SetCaption("-");
            Parent->Add(line);
            continue;
        }
        AddCommandItem(Main, Menu, Parent, e);
    }
}

// One item of the navigation bar: its command item, caption and the handler
// it shares with the menu (none: the item runs nothing).
struct TNavEntry {
    // Not the menu's item for the same command: nbWorkDir and mnuChangeDir share a handler but are
    // enabled and captioned separately.
    TItemOf Item;
    const char* Caption;
    void (TfrmMain::*Click)(TObject*) = nullptr;
};

// A group whose command item (if any) says whether it shows: the data views
// switch the groups through them.
struct TNavGroup {
    // Becomes the component name of the group, so it has to be a valid identifier and unique in
    // its owner.
    const char* Name;
    const char* Caption;
    // The state at the start, given to the group and also to its Shown item, so that the two agree
    // from the beginning.
    bool Visible;
    std::vector<TNavEntry> Entries;
    // Left null for bgWork, which nothing here hides after the start; its commands switch between
    // projects and views and are needed in each view.
    TItemOf Shown = nullptr;
};

// Groups and their entries appear in this order, and BuildWindow activates index 0, so bgWork has
// to stay first for the bar to start with it. At the start the section group shows while the
// borehole and test hole groups are hidden.
const std::vector<TNavGroup>& NavigationLayout()
{
    using M = TfrmMain;
    static const std::vector<TNavGroup> layout = {
        {"bgWork", "工程管理", true, {
             {Own<&M::nbWorkDir>, "工程目录", &M::mnuChangeDirClick},
             {Own<&M::nbWorkInfo>, "工程信息"},
             {Own<&M::nbWorkViewSection>, "剖面数据视图", &M::mnuViewSectionClick},
             {Own<&M::nbWorkViewHistogram>, "钻孔数据视图", &M::mnuViewHistogramClick},
             {Own<&M::nbWorkViewDongtan>, "动探数据视图", &M::mnuViewDongtanClick},
         }},
        {"bgSection", "剖面视图", true, {
             {Lnk<&TCadLink::nbSectionLinkCAD>, "链接CAD", &M::mnuLinkCADClick},
             {Cap<&TSectionCapture::nbSectionSelectLine>, "选择剖面线", &M::mnuSelectPlineClick},
             {Cap<&TSectionCapture::nbSectionAutoGetPoint>, "自动切取剖面", &M::mnuAutoGetClick},
             {Cap<&TSectionCapture::nbSectionHandGetPoint>, "手动切取剖面", &M::mnuHandGetClick},
             {Sto<&TSectionStore::nbSectionSaveData>, "保存剖面数据", &M::mnuSaveClick},
             {Plt<&TSectionPlotter::nbSectionPlotCAD>, "绘制剖面图", &M::mnuPlotClick},
             {Sto<&TSectionStore::nbSectionManage>, "剖面数据管理", &M::mnuManageSectionClick},
         }, Own<&M::bgSection>},
        {"bgHistogram", "钻孔视图", false, {
             {Bore<&TBoreholeCommands::nbHistogramAdd>, "增加钻孔", &M::mnuHistogramAddClick},
             {Bore<&TBoreholeCommands::nbHistogramDel>, "删除钻孔", &M::mnuHistogramDelClick},
             {Bore<&TBoreholeCommands::nbHistogramEdit>, "修改钻孔...", &M::mnuHistogramEditClick},
             {Bore<&TBoreholeCommands::nbHistogramCalc>, "钻孔统计", &M::mnuHistogramCalcClick},
             {Bore<&TBoreholeCommands::nbHistogramPlotCAD>, "绘制钻孔柱状图", &M::mnuHistogramPlotClick},
         }, Bore<&TBoreholeCommands::bgHistogram>},
        {"bgDongTan", "动探视图", false, {
             {Dpt<&TDptCommands::nbDongtanAdd>, "增加探孔", &M::mnuDongtanAddClick},
             {Dpt<&TDptCommands::nbDongtanDel>, "删除当前探孔", &M::mnuDongtanDelClick},
             {Dpt<&TDptCommands::nbDongtanEdit>, "修改当前动探孔数据", &M::mnuDongtanEditClick},
             {Dpt<&TDptCommands::nbDongtanInport>, "导入旧版程序", &M::mnuDPTInportClick},
         }, Dpt<&TDptCommands::bgDongTan>},
    };
    return layout;
}

// Items that exist with their handlers but belong to no group, so never show.
const std::vector<TNavEntry>& UngroupedNavigationItems()
{
    using M = TfrmMain;
    // They are still built, because AddNavigationItem is what gives their command items a caption
    // and a handler; code that executes such an item then finds it ready.
    static const std::vector<TNavEntry> items = {
        {Sto<&TSectionStore::nbSectionNewFile>, "新建剖面", &M::mnuNewClick},
        {Own<&M::nbSectionInput>, "输入测量断面数据", &M::mnuInputSectionClick},
    };
    return items;
}

// A navigation item showing and running Entry's command item.
TdxNavBarItem* AddNavigationItem(TfrmMain& Main, TdxNavBar* Bar, const TNavEntry& Entry)
{
    // Works like AddCommandItem, but without a shortcut and without placing the result: the new
    // item joins the bar's list of items, and it appears in a group when the caller makes a link
    // to it.
    TCommandItem& item = Entry.Item(Main);
    item.SetCaption(Entry.Caption);
    if (auto click = Entry.Click) item.OnExecute = [&Main, click](TObject* Sender) { (Main.*click)(Sender); };
    TdxNavBarItem* navItem = Bar->GetItems()->Add();
    navItem->SetAction(&item);
    return navItem;
}

}  // namespace

// Creates the controls in the order in which they depend on each other: menus, status bar,
// navigation bar with splitter, pages, and then the contents of the pages. Texts and command items
// exist before their controls, so each control first copies the current value and then follows
// changes through OnChange. The subsystem objects must exist already, since the tables reach into
// them.
void TfrmMain::BuildWindow()
{
    SetCaption(ProgramInfo.Title);
    // Restored from its maximised state the window keeps room for the
    // navigation bar beside every column of the point grid, in the middle of
    // the screen (where a caller may place it otherwise).
    const TRect work = Screen ? Screen->GetWorkAreaRect() : Rect(0, 0, 1024, 720);
    // Half of the spare room goes to each side: a work area of 1920 by 1040 puts the window 448
    // from its left and 160 from its top. On a smaller area max gives 0, so the window starts at
    // the edge and its title bar stays within reach.
    SetBounds(work.left + std::max(0, (work.Width() - 1024) / 2), work.top + std::max(0, (work.Height() - 720) / 2),
              1024, 720);

    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName("MainMenu1");
    for (const TMenuDef& m : MainMenuLayout()) {
        // The top item is made from a temporary entry without a handler, as it just opens its
        // menu.
        TMenuItem* top = AddCommandItem(*this, MainMenu1, MainMenu1->GetItems(), {m.Item, m.Caption});
        AddMenuEntries(*this, MainMenu1, top, m.Entries);
        // The list menu is remembered here because ColumnMenuChanged fills it later; until then it
        // is empty.
        if (m.Item == Own<&TfrmMain::mnuList>) ColumnMenu = top;
    }
    SetMenu(MainMenu1);
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    AddMenuEntries(*this, PopupMenu1, PopupMenu1->GetItems(), PopupLayout());

    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetName("StatusBar1");
    StatusBar1->SetParent(this);
    StatusBar1->SetAlign(alBottom);
    // The three panels belong to StatusText[0] to StatusText[2]. The widest, index 1, shows the
    // name of the open project.
    for (int i = 0; i < 3; ++i) {
        TStatusPanel* panel = StatusBar1->AddPanel();
        panel->Width = i == 0 ? 200 : i == 1 ? 500 : 150;
        panel->Text = StatusText[i];
        // The index is captured by value, since the loop variable is gone by the time a text
        // changes.
        StatusText[i].OnChange = [this, i](const String& Text) {
            StatusBar1->GetPanel(i)->Text = Text;
            StatusBar1->Invalidate();
        };
    }

    // The navigation bar, and the splitter that sizes it.
    nbMain = new TdxNavBar(this);
    nbMain->SetName("nbMain");
    nbMain->SetParent(this);
    nbMain->SetAlign(alLeft);
    nbMain->SetWidth(217);
    nbMain->SetView(10);
    for (const TNavGroup& g : NavigationLayout()) {
        TdxNavBarGroup* group = nbMain->GetGroups()->Add();
        group->SetName(g.Name);
        group->SetCaption(g.Caption);
        // The link is what puts the item into this group; the item itself belongs to the bar.
        for (const TNavEntry& e : g.Entries) group->CreateLink(AddNavigationItem(*this, nbMain, e));
        group->SetVisible(g.Visible);
        // A group without a Shown item keeps the visibility set above.
        if (!g.Shown) continue;
        TCommandItem& shown = g.Shown(*this);
        // Set before OnChange is assigned, so that this first value does not call the handler
        // below.
        shown.SetVisible(g.Visible);
        // From here on code shows or hides the group by setting the command item's visibility,
        // without knowing the bar. Capturing the reference is valid after the loop, because it
        // refers to the command item itself and not to the local name; the group pointer is
        // copied.
        shown.OnChange = [group, &shown](TObject*) { group->SetVisible(shown.GetVisible()); };
    }
    for (const TNavEntry& e : UngroupedNavigationItems()) AddNavigationItem(*this, nbMain, e);
    nbMain->SetActiveGroupIndex(0);
    Splitter1 = new TSplitter(this);
    Splitter1->SetName("Splitter1");
    Splitter1->SetParent(this);
    Splitter1->SetAlign(alLeft);
    // Controls aligned left are ordered by their left edge. Starting at 217, the bar's width, puts
    // the splitter to the right of the bar it sizes, so the two numbers have to change together.
    Splitter1->SetLeft(217);
    Splitter1->MinSize = 100;

    PageControl1 = new TcxPageControl(this);
    PageControl1->SetName("PageControl1");
    PageControl1->SetParent(this);
    PageControl1->SetAlign(alClient);
    // Without tabs the user changes pages through the view commands, which keeps the page in step
    // with ActiveView.
    PageControl1->SetHideTabs(true);
    // The addresses of the members are listed so that the loop can fill them in. The order gives
    // the page index that SetActiveView uses: index 0 is cxTabSheet1, which holds the section
    // view.
    TcxTabSheet** sheets[] = {&cxTabSheet1, &cxTabSheet2, &cxTabSheet3};
    for (TcxTabSheet** sheet : sheets) {
        *sheet = new TcxTabSheet(this);
        (*sheet)->SetPageControl(PageControl1);
    }
    // ActiveView may have been chosen before the pages existed; SetActiveView then just stored it,
    // and it takes effect here.
    PageControl1->SetActivePageIndex(ActiveView);
    // Both calls come after the loop, because the sheets must exist before controls can be placed
    // on them.
    BuildSectionView();
    BuildDataViews();
}

// Stacks the header panel, the hidden preview and the point grid on the first page. The header's
// texts live in the window and in Link; the labels copy them once and then follow their OnChange,
// so other code changes the text and does not touch the label.
void TfrmMain::BuildSectionView()
{
    suiPanel1 = new TPanel(this);
    suiPanel1->SetName("suiPanel1");
    suiPanel1->SetParent(cxTabSheet1);
    suiPanel1->SetAlign(alTop);
    // Room for the caption line and two rows: 24 + 2 * 20 + 6 = 70.
    suiPanel1->SetHeight(kHeaderTop + 2 * kHeaderRowHeight + 6);
    suiPanel1->SetCaption("");
    suiPanel1->Hint = Link->suiPanel1Hint;
    suiPanel1->SetShowHint(true);
    Link->suiPanel1Hint.OnChange = [this](const String& Text) { suiPanel1->Hint = Text; };

    auto* caption = new TLabel(this);
    caption->SetName("labPanelCaption");
    caption->SetParent(suiPanel1);
    caption->SetBounds(6, 4, 600, 16);
    caption->GetFont()->SetStyle({fsBold});
    caption->SetCaption(suiPanel1Caption);
    suiPanel1Caption.OnChange = [caption](const String& Text) { caption->SetCaption(Text); };

    int k = 0;
    for (const THeaderRow& row : kHeaderRows) {
        // The remainder gives the column and the quotient the row. For the sixth label k is 5:
        // column 1 and row 1, so left is 6 + 220 = 226 and top is 24 + 20 = 44.
        const int left = 6 + (k % kHeaderColumns) * (kHeaderTitleWidth + kHeaderTextWidth);
        const int top = kHeaderTop + (k / kHeaderColumns) * kHeaderRowHeight;
        auto* title = new TLabel(this);
        title->SetParent(suiPanel1);
        title->SetBounds(left, top, kHeaderTitleWidth, 16);
        title->SetCaption(String(row.Title) + "：");
        auto* text = new TLabel(this);
        TShownText& shown = this->*row.Text;
        text->SetParent(suiPanel1);
        text->SetBounds(left + kHeaderTitleWidth, top, kHeaderTextWidth - 6, 16);
        text->SetCaption(shown);
        // The label pointer is copied into the function, so the label must not be freed while the
        // text can still change. A second OnChange on the same text would replace this one and
        // stop the label from following.
        shown.OnChange = [text](const String& Value) { text->SetCaption(Value); };
        HeaderLabels.push_back(text);
        ++k;
    }

    // The preview switch takes the header's free place after the seventh label.
    chkPreviewSection = new TCheckBox(this);
    chkPreviewSection->SetName("chkPreviewSection");
    chkPreviewSection->SetParent(suiPanel1);
    // After the loop k is 7, which gives column 3 and row 1: left 6 + 3 * 220 = 666 and top 44.
    chkPreviewSection->SetBounds(6 + (k % kHeaderColumns) * (kHeaderTitleWidth + kHeaderTextWidth),
                                 kHeaderTop + (k / kHeaderColumns) * kHeaderRowHeight, kHeaderTitleWidth + 40, 17);
    chkPreviewSection->SetCaption("剖面预览[&V]");
    chkPreviewSection->OnClick = [this](TObject* Sender) { chkPreviewSectionClick(Sender); };
    BuildPreview();

    BuildPointGrid();
}

void TfrmMain::BuildPreview()
{
    // Made before the chart, so that it goes after it.
    dsPreview = new TDataSource(this);
    dsPreview->SetDataSet(tableData);
    suiPanelPlot = new TPanel(this);
    suiPanelPlot->SetName("suiPanelPlot");
    suiPanelPlot->SetParent(cxTabSheet1);
    suiPanelPlot->SetAlign(alTop);
    // Both panels are aligned to the top and ordered by their top edge, so starting at the lower
    // edge of the header keeps the preview beneath it.
    suiPanelPlot->SetTop(suiPanel1->GetTop() + suiPanel1->GetHeight());
    suiPanelPlot->SetHeight(kPreviewHeight);
    suiPanelPlot->SetCaption("");
    // Hidden at the start, so that the preview takes no room from the point grid.
    suiPanelPlot->SetVisible(false);
    auto* caption = new TLabel(this);
    caption->SetName("labPlotCaption");
    caption->SetParent(suiPanelPlot);
    // The caption takes its strip at the top first, and the chart, aligned to the client area,
    // fills what is left of the 240.
    caption->SetAlign(alTop);
    caption->GetFont()->SetStyle({fsBold});
    caption->SetCaption("剖面图形预览");

    DBChart1 = new TChart(this);
    DBChart1->SetName("DBChart1");
    DBChart1->SetParent(suiPanelPlot);
    DBChart1->SetAlign(alClient);
    TLineSeries* series = DBChart1->AddSeries();
    // These are field names of the point table: each record gives one point with Dist across and H
    // upward, labelled with its ID. Renaming a field in the table means changing it here too.
    series->XValues = "Dist";
    series->YValues = "H";
    series->XLabelsSource = "ID";
    series->SeriesColor = clNavy;
    series->LinePenWidth = 2;
    series->PointerVisible = true;
    series->PointerSize = 2;
    series->MarksVisible = true;
}

// Can be called before BuildWindow: the number is kept, and the page control picks it up when it
// is made. The value is a page index, so it has to match the order of the sheets.
void TfrmMain::SetActiveView(int View)
{
    ActiveView = View;
    if (PageControl1) PageControl1->SetActivePageIndex(View);
}

// Rebuilds the list menu from mnuListItems, one ticked or unticked item per grid column, and then
// shows the columns accordingly. It has to run again whenever the list is replaced, because the
// menu items refer to it by position.
void TfrmMain::ColumnMenuChanged()
{
    // Null until BuildWindow has made the main menu; a list set earlier is not shown by this call.
    if (!ColumnMenu) return;
    // Without this a second call would add the columns again below the old ones.
    ColumnMenu->Clear();
    for (size_t i = 0; i < mnuListItems.size(); ++i) {
        auto* item = new TMenuItem(MainMenu1);
        item->SetCaption(mnuListItems[i].Caption);
        item->SetChecked(mnuListItems[i].Checked);
        // The index is captured rather than a reference to the entry, because a reference would
        // dangle once the vector reallocates. If the list has become shorter in the meantime, at
        // throws instead of reading past its end.
        item->OnClick = [this, i, item](TObject*) {
            ToggleGridColumn(mnuListItems.at(i));
            // The tick is read back from the list after ToggleGridColumn and not flipped here, so
            // the menu shows what the list really holds.
            item->SetChecked(mnuListItems.at(i).Checked);
            ShowPointGridColumns();
        };
        ColumnMenu->Add(item);
    }
    ShowPointGridColumns();
}
