/*
 * Builds a table view out of small replacement classes that name one another: the view names its
 * item, view data and layout classes, the view data names the record class, and a record names its
 * row layout. A layout pass runs from the view info, which renews its parts, to the records area,
 * which stacks the rows, and on to each row, which places its data cells. ShowRecords and
 * OnDialogChar are static, so a value set by one test lasts until it is reset. The fixture
 * attaches such a view to a grid level before the test body runs.
 */
#pragma once
// A small table view for the tests of items, records and data binding: items
// of a plain class, data rows whose records have cells, an optional new-item
// row, a view info that counts its layouts, over the view's own unbound data
// controller.

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "tests/ui/grid/GridTestSupport.h"
#include "ui/grid/cxGridDataBinding.h"
#include "ui/grid/cxGridRecordViewInfo.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableView.h"
#include "ui/grid/cxGridTableViewInfo.h"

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
    // With one grouping level a level 0 row is a group row without cells and a level 1 row has
    // them; ungrouped, the count is 0 and level 0 rows have cells.
    bool GetHasCells() override { return GetRowLevel() >= GetDataController()->GetGroups()->GetLevelCount(); }
    bool GetExpandable() override { return !GetHasCells(); }
    bool GetExpanded() override { return GetRowInfo().Expanded; }
    void DoExpand(bool ARecurse) override
    {
        // Expansion is kept by the data controller's groups, not here; GetExpanded reads it back
        // from the row info.
        GetDataController()->GetGroups()->ChangeExpanding(GetIndex(), true, ARecurse);
    }
    void DoCollapse(bool ARecurse) override
    {
        GetDataController()->GetGroups()->ChangeExpanding(GetIndex(), false, ARecurse);
    }
    TClass GetViewInfoCacheItemClass() override { return nullptr; }
    TClass GetViewInfoClass() override;
};

class TTestTableViewData : public TcxCustomGridTableViewData {
    LORVANE_CLASS(TTestTableViewData, TcxCustomGridTableViewData)
public:
    using TcxCustomGridTableViewData::TcxCustomGridTableViewData;
    // Data, group and new-item rows share one class, so a record's kind shows only through
    // GetHasCells.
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
    void CalculateExpandButtonBounds(TRect& R) override { R = TRect{}; }
    // Keeps the size already in Bounds, so the test must set Bounds first. Only this overload
    // counts; a direct call with four arguments does not.
    void Calculate(int ALeftBound, int ATopBound) override
    {
        ++Calculations;
        Calculate(ALeftBound, ATopBound, Bounds.Width(), Bounds.Height());
    }
    using TcxCustomGridRecordViewInfo::Calculate;
    void GetItemBounds(TcxCustomGridTableItem* AItem, TRect& R) override
    {
        const int left = Bounds.left + AItem->GetVisibleIndex() * 50;
        R = TRect{left, Bounds.top, left + 50, Bounds.bottom};
    }
    int Calculations = 0;
};

// A shown row of the records area: 20 pixels high, the records area's width,
// one data cell per visible item, each 50 pixels wide from the left; a
// 10 x 10 expand button at the top left of a group row.
class TTestRowViewInfo : public TcxCustomGridRecordViewInfo {
    LORVANE_CLASS(TTestRowViewInfo, TcxCustomGridRecordViewInfo)
public:
    using TcxCustomGridRecordViewInfo::TcxCustomGridRecordViewInfo;
    ~TTestRowViewInfo() override
    {
        // Every cell is told while all cells and this row still exist; the vector frees them
        // afterwards.
        for (auto& cell : Cells) cell->BeforeDestruction();
    }
    static constexpr int RowHeight = 20;
    static constexpr int CellWidth = 50;
    // The rows' answer to an Alt+character; none takes it without one.
    static inline std::function<bool(TcxCustomGridRecord*, char32_t)> OnDialogChar;
    // The handler is tested first because calling an empty std::function throws.
    bool ProcessDialogChar(char32_t AKey) override { return OnDialogChar && OnDialogChar(GridRecord, AKey); }
    int CalculateHeight() override { return RowHeight; }
    int CalculateWidth() override { return RecordsViewInfo ? RecordsViewInfo->ContentBounds.Width() : 100; }
    int GetWidth() override { return CalculateWidth(); }
    void CalculateExpandButtonBounds(TRect& R) override { R = TRect{Bounds.left, Bounds.top, Bounds.left + 10, Bounds.top + 10}; }
    void GetExpandButtonAreaBounds(TRect& R) override { CalculateExpandButtonBounds(R); }
    void GetItemBounds(TcxCustomGridTableItem* AItem, TRect& R) override
    {
        const int left = Bounds.left + AItem->GetVisibleIndex() * CellWidth;
        R = TRect{left, Bounds.top, left + CellWidth, Bounds.bottom};
    }
    TcxGridTableDataCellViewInfo* GetCellViewInfoByItem(TcxCustomGridTableItem* AItem) override
    {
        // Finds nothing in a group row, before the first calculation, or for an item that was not
        // visible when the cells were made.
        for (auto& cell : Cells)
            if (cell->Item == AItem) return cell.get();
        return nullptr;
    }
    using TcxCustomGridRecordViewInfo::Calculate;
    void Calculate(int ALeft, int ATop, int AWidth, int AHeight) override
    {
        // The base goes first because the cells are placed from this row's Bounds; group rows stop
        // after it.
        TcxCustomGridRecordViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
        if (!GridRecord || !GridRecord->GetHasCells()) return;
        auto* view = GridRecord->GetGridView();
        // Cells are made once, for the items visible at that moment. Later calculations only move
        // them, so showing another item needs a new row object.
        if (Cells.empty())
            for (int i = 0; i < view->GetVisibleItemCount(); ++i)
                Cells.push_back(std::make_unique<TcxGridTableDataCellViewInfo>(this, view->GetVisibleItem(i)));
        for (auto& cell : Cells) {
            TRect R;
            GetItemBounds(cell->Item, R);
            cell->Calculate(R.left, R.top, R.Width(), R.Height());
        }
    }
    void Paint(TcxCanvas* ACanvas) override
    {
        TcxCustomGridRecordViewInfo::Paint(ACanvas);
        for (auto& cell : Cells) cell->Paint(ACanvas);
    }
    TcxCustomGridHitTest* GetHitTest(const TPoint& P) override
    {
        // Cells are asked before the row, so the row answers only for points that no cell claims.
        for (auto& cell : Cells)
            if (TcxCustomGridHitTest* hitTest = cell->GetHitTest(P)) return hitTest;
        return TcxCustomGridRecordViewInfo::GetHitTest(P);
    }
    void DoOffset(int DX, int DY) override
    {
        TcxCustomGridRecordViewInfo::DoOffset(DX, DY);
        // Cells hold absolute bounds of their own and would stay behind if only the row moved.
        for (auto& cell : Cells) cell->Offset(DX, DY);
    }
    std::vector<std::unique_ptr<TcxGridTableDataCellViewInfo>> Cells;
};

// Rows stacked from the top of the records area; made during a calculation
// only when the test asks for them.
class TTestRecordsViewInfo : public TcxCustomGridRecordsViewInfo {
    LORVANE_CLASS(TTestRecordsViewInfo, TcxCustomGridRecordsViewInfo)
public:
    using TcxCustomGridRecordsViewInfo::TcxCustomGridRecordsViewInfo;
    int GetItemLeftBound(int) override { return ContentBounds.left; }
    int GetItemTopBound(int AIndex) override
    {
        // The first row has no predecessor, and index -1 must not be read.
        if (AIndex == 0) return ContentBounds.top;
        TcxCustomGridRecordViewInfo* previous = Items[static_cast<size_t>(AIndex - 1)].get();
        // An empty slot above falls back to the standard height: index 3 then starts 60 pixels
        // below the area's top.
        return previous ? previous->Bounds.bottom : ContentBounds.top + AIndex * TTestRowViewInfo::RowHeight;
    }
    int GetShiftDistance(int ADelta) override
    {
        // Sums the heights of the first rows and turns the sign: a delta of 3 over 20 pixel rows
        // gives -60, a delta of -3 gives 60. Empty slots add nothing.
        int distance = 0;
        for (int i = 0; i < std::abs(ADelta) && i < Count(); ++i)
            if (Items[static_cast<size_t>(i)]) distance += Items[static_cast<size_t>(i)]->Bounds.Height();
        return ADelta > 0 ? -distance : distance;
    }
    void OffsetItem(int AIndex, int DY) override
    {
        if (Items[static_cast<size_t>(AIndex)]) Items[static_cast<size_t>(AIndex)]->Offset(0, DY);
    }
    void CalculateVisibleCount() override
    {
        // Counts only rows that fit whole: in an area 50 pixels high the third row, from 40 to 60,
        // is laid out but not counted.
        VisibleCount = 0;
        for (auto& item : Items)
            if (item && item->Bounds.bottom <= ContentBounds.bottom) ++VisibleCount;
    }
    void Calculate() override
    {
        BeforeCalculate();
        CalculateBounds();
        if (ShowRecords) {
            // Rows must be calculated from the top down, since each takes its top from the bottom
            // of the one before.
            for (int i = 0; i < MaxCount(); ++i) {
                const int top = GetItemTopBound(i);
                if (top >= ContentBounds.bottom) break;
                GetItem(i)->Calculate(GetItemLeftBound(i), top);
            }
            CalculateVisibleCount();
        }
        // Both closing calls run even when no rows are shown.
        AfterCalculate();
        Calculated();
    }
    static inline bool ShowRecords = false;
};

// The table view's layout, made afresh at every calculation: counts its
// calculations.
class TTestTableViewInfo : public TcxCustomGridTableViewInfo {
    LORVANE_CLASS(TTestTableViewInfo, TcxCustomGridTableViewInfo)
public:
    using TcxCustomGridTableViewInfo::TcxCustomGridTableViewInfo;
    TClass GetRecordsViewInfoClass() override { return ClassOf<TTestRecordsViewInfo>(); }
    void Calculate() override
    {
        ++Calculations;
        // The handler sees the count already raised but the parts of the previous layout, as they
        // are renewed only afterwards.
        if (OnCalculate) OnCalculate();
        RecreateViewInfos();
        // Must follow the renewal, or the bounds would go to a filter part about to be replaced.
        FilterViewInfo->CalculatePart();
        TcxCustomGridTableViewInfo::Calculate();
    }
    int Calculations = 0;
    std::function<void()> OnCalculate;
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
    // Valid only while GetViewInfoClass names TTestTableViewInfo or a descendant; TTestRowsView
    // names an unrelated layout, which its Rows() returns instead.
    TTestTableViewInfo* TestViewInfo() const { return static_cast<TTestTableViewInfo*>(GetViewInfo()); }

protected:
    TClass GetViewDataClass() override { return ClassOf<TTestTableViewData>(); }
    TClass GetViewInfoClass() override { return ClassOf<TTestTableViewInfo>(); }
};

// Defined down here because ClassOf needs TTestRowViewInfo, which is declared after the record;
// inline because several sources may include this header.
inline TClass TTestRecord::GetViewInfoClass() { return ClassOf<TTestRowViewInfo>(); }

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
        // Lets messages queued by attaching the view run now, so they do not disturb counts taken
        // in the test.
        ProcessPendingMessages();
    }
    TcxDataController* Data() const { return static_cast<TcxDataController*>(View->GetDataController()); }
    // Rows of texts, one column per item (items added first).
    void Fill(const std::vector<std::vector<String>>& ARows)
    {
        // Sets the record count to the number of rows given, so a second call replaces the count
        // rather than appending.
        gridtest::FillTextRows(Data(), ARows);
    }

    // Not freed by the fixture: the grid is created with the form as its owner, and the base
    // TearDown deletes the form.
    TcxGrid* Grid = nullptr;
    gridtest::TTestTableView* View = nullptr;
};
