#pragma once
// The grid tests' start (the whole user interface, the grid among it) and a
// small view class: a plain data controller, the base controller and
// painter, and a view info that counts its layouts.

#include <memory>
#include <vector>

#include "tests/ui/startup/UserInterfaceFixture.h"
#include "ui/data/cxCustomData.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridLevel.h"

namespace gridtest {

class TTestViewInfo : public TcxCustomGridViewInfo {
    LORVANE_CLASS(TTestViewInfo, TcxCustomGridViewInfo)
public:
    using TcxCustomGridViewInfo::TcxCustomGridViewInfo;
    void Calculate() override
    {
        ++Calculations;
        if (OnCalculate) OnCalculate();
    }
    // The height a details site asks of the view.
    void GetHeight(const TRect& AMaxBounds, int& AHeight, bool& AFullyVisible) override
    {
        AHeight = WantedHeight;
        AFullyVisible = AHeight <= AMaxBounds.Height();
        TcxCustomGridViewInfo::GetHeight(AMaxBounds, AHeight, AFullyVisible);
    }
    int Calculations = 0;
    int WantedHeight = 50;
    std::function<void()> OnCalculate;
};

// Rows of texts into a data controller, one value per item in item order.
inline void FillTextRows(TcxCustomDataController* AData, const std::vector<std::vector<String>>& ARows)
{
    AData->BeginUpdate();
    AData->SetRecordCount(static_cast<int>(ARows.size()));
    for (size_t r = 0; r < ARows.size(); ++r)
        for (size_t i = 0; i < ARows[r].size(); ++i)
            AData->SetValue(static_cast<int>(r), static_cast<int>(i), Variant(ARows[r][i]));
    AData->EndUpdate();
}

class TTestView : public TcxCustomGridView {
    LORVANE_CLASS(TTestView, TcxCustomGridView)
public:
    using TcxCustomGridView::TcxCustomGridView;
    TTestViewInfo* TestViewInfo() const { return static_cast<TTestViewInfo*>(GetViewInfo()); }
    // A clone is shown when its master row shows its details; these views
    // have no master rows, so a test says so.
    bool IsVisible() override { return ShownByMasterRow || TcxCustomGridView::IsVisible(); }
    int Assignments = 0;
    bool ShownByMasterRow = false;

protected:
    void DoAssign(TcxCustomGridView* Source) override
    {
        ++Assignments;
        TcxCustomGridView::DoAssign(Source);
    }
    TClass GetControllerClass() override { return ClassOf<TcxCustomGridController>(); }
    TClass GetDataControllerClass() override { return ClassOf<TcxDataController>(); }
    TClass GetPainterClass() override { return ClassOf<TcxCustomGridPainter>(); }
    TClass GetViewDataClass() override { return ClassOf<TcxCustomGridViewData>(); }
    TClass GetViewInfoClass() override { return ClassOf<TTestViewInfo>(); }
};

// A second class, for the registry's order.
class TTestDBView : public TTestView {
    LORVANE_CLASS(TTestDBView, TTestView)
public:
    using TTestView::TTestView;
};

}  // namespace gridtest

class GridTest : public UserInterfaceTest {
protected:
    void TearDown() override
    {
        delete Form;
        Form = nullptr;
        UserInterfaceTest::TearDown();
    }
    // A grid at (0, 0) of a shown form, ClientWidth x ClientHeight.
    TcxGrid* MakeGrid(int AWidth = 300, int AHeight = 200)
    {
        if (!Form) Form = ShowForm();
        auto* grid = new TcxGrid(Form);
        grid->SetParent(Form);
        grid->SetBounds(0, 0, AWidth, AHeight);
        ProcessPendingMessages();
        return grid;
    }
    static gridtest::TTestView* MakeView(TcxCustomGrid* AGrid)
    {
        return static_cast<gridtest::TTestView*>(AGrid->CreateView(ClassOf<gridtest::TTestView>()));
    }
    // A top level under the root showing a new view.
    static TcxGridLevel* AddLevelWithView(TcxCustomGrid* AGrid, gridtest::TTestView** AView = nullptr,
                                          const String& ACaption = String())
    {
        TcxGridLevel* level = AGrid->GetRootLevel()->Add(AGrid->GetOwner());
        level->SetCaption(ACaption);
        gridtest::TTestView* view = MakeView(AGrid);
        level->SetGridView(view);
        if (AView) *AView = view;
        return level;
    }

    TForm* Form = nullptr;
};
