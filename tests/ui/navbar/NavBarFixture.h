#pragma once
// The program's bar as the main window places it: 217 wide, a single border,
// view 10, the special group and hints on, no dragging, four groups and 23
// items (six section commands disabled, two groups and two items hidden, two
// items in no group), four style items, and image lists of our own whose
// every image is one flat colour. Shown on a form on the virtual clock.

#include <map>

#include "platform/graphics/ImgList.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "tests/ui/navbar/NavBarTestSupport.h"
#include "ui/navbar/dxNavBar.h"
#include "ui/navbar/dxNavBarPainter.h"

class NavBarFormTest : public NavBarTest {
protected:
    void SetUp() override
    {
        NavBarTest::SetUp();
        InstallVirtualClock(45000.5);
    }
    void TearDown() override
    {
        delete Form;
        Form = nullptr;
        RemoveVirtualClock();
        SetThemeProviderState(TThemeProviderState::Blue);
        SetSysColorScheme(ClassicSysColorScheme());
        NavBarTest::TearDown();
    }

    // A form shown at (100, 100) with a client area of Width x Height.
    TForm* ShowForm(int Width = 400, int Height = 700)
    {
        Form = new TForm(Application);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(100, 100, Width, Height);
        Form->Show();
        ProcessPendingMessages();
        return Form;
    }

    // One flat colour per image: index i is the colour at i of AColors.
    TImageList* FlatImages(int ASize, const std::vector<TColor>& AColors)
    {
        auto* list = new TImageList(Form);
        list->SetWidth(ASize);
        list->SetHeight(ASize);
        for (TColor c : AColors) {
            TBitmap image;
            image.SetSize(ASize, ASize);
            image.GetCanvas()->GetBrush()->SetColor(c);
            image.GetCanvas()->FillRect(TRect{0, 0, ASize, ASize});
            list->AddMasked(&image, clFuchsia);
        }
        return list;
    }

    TdxNavBarItem* AddItem(const char* AName, const char* ACaption, int AImage, bool AEnabled = true)
    {
        TdxNavBarItem* item = Bar->GetItems()->Add();
        item->SetName(AName);
        item->SetCaption(ACaption);
        item->SetSmallImageIndex(AImage);
        item->SetLargeImageIndex(AImage);
        item->SetEnabled(AEnabled);
        item->OnClick = [this, name = std::string(AName)](TObject*) { Clicks.push_back(name); };
        Items[AName] = item;
        return item;
    }

    TdxNavBarGroup* AddGroup(const char* AName, const char* ACaption, std::vector<const char*> AItems)
    {
        TdxNavBarGroup* group = Bar->GetGroups()->Add();
        group->SetName(AName);
        group->SetCaption(ACaption);
        for (const char* name : AItems) group->CreateLink(Items.at(name));
        return group;
    }

    // The main window's bar, painted once.
    TdxNavBar* ProgramBar(int AView = 10)
    {
        if (!Form) ShowForm();
        Bar = new TdxNavBar(Form);
        Bar->SetName("nbMain");
        Bar->BorderStyle = bsSingle;   // the border belongs to the window made on parenting
        Bar->SetParent(Form);
        Bar->SetAlign(alLeft);
        Bar->SetWidth(217);
        Bar->SetView(AView);
        Bar->SetShowSpecialGroup(true);
        Bar->ShowGroupsHint = true;
        Bar->ShowLinksHint = true;
        Bar->DragDropFlags = TdxNavBarDragDropFlags();
        Bar->SetNavigationPaneMaxVisibleGroups(2);
        Bar->DragCursor = dxcrDrag;
        Bar->HotTrackedLinkCursor = dxcrLinks;
        Small = FlatImages(16, ImageColors());
        Large = FlatImages(32, ImageColors());
        Bar->SetSmallImages(Small);
        Bar->SetLargeImages(Large);

        AddItem("nbWorkDir", "工程目录", 0);
        AddItem("nbWorkInfo", "工程信息", 1);
        AddItem("nbWorkViewSection", "剖面数据视图", 2);
        AddItem("nbWorkViewHistogram", "钻孔数据视图", 3)->SetVisible(false);
        AddItem("nbWorkViewDongtan", "动探数据视图", 4)->SetVisible(false);
        AddItem("nbSectionLinkCAD", "链接CAD", 5);
        AddItem("nbSectionSelectLine", "选择剖面线", 6, false);
        AddItem("nbSectionAutoGetPoint", "自动切取剖面", 7, false);
        AddItem("nbSectionHandGetPoint", "手动切取剖面", 8, false);
        AddItem("nbSectionSaveData", "保存剖面数据", 9, false);
        AddItem("nbSectionPlotCAD", "绘制剖面图", 10, false);
        AddItem("nbSectionManage", "剖面管理", 11, false);
        AddItem("nbHistogramAdd", "添加钻孔", 12);
        AddItem("nbHistogramDel", "删除钻孔", 13);
        AddItem("nbHistogramEdit", "编辑钻孔", 14);
        AddItem("nbHistogramCalc", "钻孔统计", 15);
        AddItem("nbHistogramPlotCAD", "绘制钻孔", 16);
        AddItem("nbDongtanAdd", "添加动探", 17);
        AddItem("nbDongtanDel", "删除动探", 18);
        AddItem("nbDongtanEdit", "编辑动探", 19);
        AddItem("nbDongtanInport", "导入动探", 20);
        AddItem("nbSectionNewFile", "新建剖面", 21);
        AddItem("nbSectionInput", "输入剖面", 22);

        AddGroup("bgWork", "工程管理",
                 {"nbWorkDir", "nbWorkInfo", "nbWorkViewSection", "nbWorkViewHistogram", "nbWorkViewDongtan"});
        AddGroup("bgSection", "剖面视图",
                 {"nbSectionLinkCAD", "nbSectionSelectLine", "nbSectionAutoGetPoint", "nbSectionHandGetPoint",
                  "nbSectionSaveData", "nbSectionPlotCAD", "nbSectionManage"});
        AddGroup("bgHistogram", "钻孔视图",
                 {"nbHistogramAdd", "nbHistogramDel", "nbHistogramEdit", "nbHistogramCalc", "nbHistogramPlotCAD"})
            ->SetVisible(false);
        AddGroup("bgDongTan", "动探视图", {"nbDongtanAdd", "nbDongtanDel", "nbDongtanEdit", "nbDongtanInport"})
            ->SetVisible(false);
        for (int i = 0; i < 4; ++i) Bar->GetStyles()->Add()->SetName("stStyle" + std::to_string(i));
        Bar->SetActiveGroupIndex(0);
        Bar->OnActiveGroupChanged = [this](TObject*) { ++ActiveGroupChanges; };
        Paint();
        return Bar;
    }

    static std::vector<TColor> ImageColors()
    {
        std::vector<TColor> colors;
        for (int i = 0; i < 23; ++i) colors.push_back(static_cast<TColor>(RGB(10 * i, 200 - 5 * i, 40 + 7 * i)));
        return colors;
    }

    TdxNavBarGroup* Group(int AIndex) { return Bar->GetGroups()->Items(AIndex); }

    // Runs the queue: the bar paints what it was told to.
    void Paint() { ProcessPendingMessages(); }
    // The pixel at a client point of the bar, as the screen shows it.
    COLORREF Pixel(int X, int Y)
    {
        Paint();
        return GetScreenPixel(Bar->GetHandle(), X, Y);
    }
    // The bar's layout, current.
    TdxNavBarViewInfo* Layout()
    {
        Paint();
        return Bar->GetViewInfo();
    }
    TdxNavBarGroupViewInfo* GroupInfo(int AIndex) { return Layout()->GetGroupViewInfoByGroup(Group(AIndex)); }
    TdxNavBarLinkViewInfo* LinkInfo(const char* AItem)
    {
        for (int g = 0; g < Bar->GetGroups()->Count(); ++g)
            for (int l = 0; l < Group(g)->LinkCount(); ++l)
                if (Group(g)->Links(l)->GetItem() == Items.at(AItem))
                    return Layout()->GetLinkViewInfoByLink(Group(g)->Links(l));
        return nullptr;
    }
    static TPoint Centre(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }

    // The left button pressed at one client point and let go at another, through the queue.
    void Press(TPoint P) { PostMouse(WM_LBUTTONDOWN, MK_LBUTTON, P); }
    void Release(TPoint P) { PostMouse(WM_LBUTTONUP, 0, P); }
    void Move(TPoint P) { PostMouse(WM_MOUSEMOVE, 0, P); }
    void Click(TPoint P)
    {
        Move(P);
        Press(P);
        Release(P);
    }
    void PostMouse(UINT AMessage, WPARAM AKeys, TPoint P)
    {
        const TPoint screen = Bar->ClientToScreen(P);
        SetCursorPos(screen.x, screen.y);
        PostMessage(Bar->GetHandle(), AMessage, AKeys, MAKELPARAM(P.x, P.y));
        Paint();
    }

    TForm* Form = nullptr;
    TdxNavBar* Bar = nullptr;
    TImageList* Small = nullptr;
    TImageList* Large = nullptr;
    std::map<std::string, TdxNavBarItem*> Items;
    std::vector<std::string> Clicks;
    int ActiveGroupChanges = 0;
};
