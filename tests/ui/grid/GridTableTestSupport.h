#pragma once
// A small table view for the tests of items, records and data binding: items
// of a plain class, data rows whose records have cells, an optional new-item
// row, a view info that counts its layouts, over the view's own unbound data
// controller.

#include <functional>
#include <vector>

#include "tests/ui/grid/GridTestSupport.h"
#include "ui/grid/cxGridDataBinding.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableView.h"

namespace gridtest {

class TTestItem : public TcxCustomGridTableItem {
    LORVANE_CLASS(TTestItem, TcxCustomGridTableItem)
public:
    using TcxCustomGridTableItem::TcxCustomGridTableItem;
    // What a field would answer as the caption an item follows.
    void GetDefaultCaption(String& ACaption) override { ACaption = DefaultCaption; }
    bool HasFixedWidth() override { return FixedWidth; }
    String DefaultCaption;
    bool FixedWidth = false;
};

class TTestRecord : public TcxCustomGridRecord {
    LORVANE_CLASS(TTestRecord, TcxCustomGridRecord)
public:
    using TcxCustomGridRecord::TcxCustomGridRecord;
    bool GetHasCells() override { return GetRowLevel() >= GetDataController()->GetGroups()->GetLevelCount(); }
    bool GetExpandable() override { return !GetHasCells(); }
    bool GetExpanded() override { return GetRowInfo().Expanded; }
    void DoExpand(bool ARecurse) override
    {
        GetDataController()->GetGroups()->ChangeExpanding(GetIndex(), true, ARecurse);
    }
    void DoCollapse(bool ARecurse) override
    {
        GetDataController()->GetGroups()->ChangeExpanding(GetIndex(), false, ARecurse);
    }
    TClass GetViewInfoCacheItemClass() override { return nullptr; }
    TClass GetViewInfoClass() override { return nullptr; }
};

class TTestTableViewData : public TcxCustomGridTableViewData {
    LORVANE_CLASS(TTestTableViewData, TcxCustomGridTableViewData)
public:
    using TcxCustomGridTableViewData::TcxCustomGridTableViewData;
    TClass GetRecordClass(const TcxRowInfo&) override { return ClassOf<TTestRecord>(); }
    TClass GetNewItemRecordClass() override { return ClassOf<TTestRecord>(); }
    bool HasNewItemRecord() override { return NewItemRow; }
    bool NewItemRow = false;
};

// A shown record's look: its bounds are set by the test; each item's cell is
// a column 50 pixels wide.
class TTestRecordViewInfo : public TcxCustomGridRecordViewInfo {
    LORVANE_CLASS(TTestRecordViewInfo, TcxCustomGridRecordViewInfo)
public:
    using TcxCustomGridRecordViewInfo::TcxCustomGridRecordViewInfo;
    TcxCanvas* GetCanvas() override { return nullptr; }
    TClass GetHitTestClass() override { return ClassOf<TcxGridRecordHitTest>(); }
    void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override
    {
        ++Calculations;
        TcxCustomGridRecordViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
    }
    void GetItemBounds(TcxCustomGridTableItem* AItem, TRect& R) override
    {
        const int left = Bounds.left + AItem->GetVisibleIndex() * 50;
        R = TRect{left, Bounds.top, left + 50, Bounds.bottom};
    }
    int Calculations = 0;
};

class TTestTableView : public TcxCustomGridTableView {
    LORVANE_CLASS(TTestTableView, TcxCustomGridTableView)
public:
    using TcxCustomGridTableView::TcxCustomGridTableView;
    TClass GetItemClass() override { return ClassOf<TTestItem>(); }
    TTestItem* AddTestItem(const String& AName = String())
    {
        auto* item = static_cast<TTestItem*>(CreateItem());
        if (!AName.empty()) item->SetName(AName);
        return item;
    }
    TTestTableViewData* TestViewData() const { return static_cast<TTestTableViewData*>(GetViewData()); }
    TTestViewInfo* TestViewInfo() const { return static_cast<TTestViewInfo*>(GetViewInfo()); }

protected:
    TClass GetPainterClass() override { return ClassOf<TcxCustomGridPainter>(); }
    TClass GetViewDataClass() override { return ClassOf<TTestTableViewData>(); }
    TClass GetViewInfoClass() override { return ClassOf<TTestViewInfo>(); }
};

}  // namespace gridtest

class GridTableTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        Grid = MakeGrid();
        TcxGridLevel* level = Grid->GetRootLevel()->Add(Grid->GetOwner());
        View = static_cast<gridtest::TTestTableView*>(Grid->CreateView(ClassOf<gridtest::TTestTableView>()));
        level->SetGridView(View);
        ProcessPendingMessages();
    }
    TcxDataController* Data() const { return static_cast<TcxDataController*>(View->GetDataController()); }
    // Rows of texts, one column per item (items added first).
    void Fill(const std::vector<std::vector<String>>& ARows)
    {
        gridtest::FillTextRows(Data(), ARows);
    }

    TcxGrid* Grid = nullptr;
    gridtest::TTestTableView* View = nullptr;
};
