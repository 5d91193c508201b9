#pragma once
// The rows of a table view: data rows, master rows that open detail views
// under them, group rows of the grouping columns and the new item row. A row
// only reads its expansion from the data controller (groups, detail
// relations); the objects are made on demand and dropped at every rebuild, so
// whatever outlives an expansion looks its row up again by record index.

#include "ui/grid/cxGridRecords.h"

class TcxCustomGridView;
class TcxGridColumn;
class TcxGridLevel;
class TcxGridTableView;
class TcxGridViewData;

class TcxCustomGridRow : public TcxCustomGridRecord {
    LORVANE_CLASS(TcxCustomGridRow, TcxCustomGridRecord)
public:
    using TcxCustomGridRecord::TcxCustomGridRecord;

    // ---- virtual operations, in their order ----
    virtual bool GetExpandOnDblClick() { return GetExpandable(); }

    TClass GetViewInfoCacheItemClass() override;
    TClass GetViewInfoClass() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;

    TcxGridTableView* GetGridView() const;
    TcxGridViewData* GetViewData() const;
    bool IsNewItemRow() const { return IsNewItemRecord(); }
};

class TcxGridDataRow : public TcxCustomGridRow {
    LORVANE_CLASS(TcxGridDataRow, TcxCustomGridRow)
public:
    using TcxCustomGridRow::TcxCustomGridRow;
    bool GetHasCells() override { return true; }
    bool GetIsData() override { return true; }
    TClass GetViewInfoClass() override;

    // ---- detail access: a row of a view without details has none ----
    int DetailGridViewCount();
    // The detail of relation AIndex, made when it is not there yet.
    TcxCustomGridView* DetailGridViews(int AIndex);
    bool DetailGridViewExists(int AIndex);
    // A hidden active detail gives way to the first visible one.
    int GetActiveDetailIndex();
    void SetActiveDetailIndex(int Value);
    TcxGridLevel* ActiveDetailLevel();
    TcxCustomGridView* ActiveDetailGridView();
    bool ActiveDetailGridViewExists();
};

// A data row the view data makes as its new-item record.
class TcxGridNewItemRow : public TcxGridDataRow {
    LORVANE_CLASS(TcxGridNewItemRow, TcxGridDataRow)
public:
    using TcxGridDataRow::TcxGridDataRow;
};

class TcxGridMasterDataRow : public TcxGridDataRow {
    LORVANE_CLASS(TcxGridMasterDataRow, TcxGridDataRow)
public:
    using TcxGridDataRow::TcxGridDataRow;

    // ---- virtual operations, in their order ----
    // Whether any visible detail level with a relation has data for the row.
    virtual bool GetHasChildren();

    void DoCollapse(bool ARecurse) override;
    void DoExpand(bool ARecurse) override;
    bool GetExpandable() override;
    bool GetExpanded() override;
    TClass GetViewInfoCacheItemClass() override;
    TClass GetViewInfoClass() override;
    TcxCustomGridRecord* GetFirstFocusableChild() override;
    TcxCustomGridRecord* GetLastFocusableChild(bool ARecurse) override;
    // Left and Right move between cells in a master view: they never expand.
    void KeyDown(WORD& Key, TShiftState Shift) override;
    bool GetExpandOnDblClick() override;
};

class TcxGridGroupRow : public TcxCustomGridRow {
    LORVANE_CLASS(TcxGridGroupRow, TcxCustomGridRow)
public:
    using TcxCustomGridRow::TcxCustomGridRow;

    void DoCollapse(bool ARecurse) override;
    void DoExpand(bool ARecurse) override;
    bool GetExpandable() override;
    bool GetExpanded() override { return GetRowInfo().Expanded; }
    bool GetHasCells() override { return false; }
    bool GetIsData() override { return false; }
    bool GetIsParentLevelRecord() override { return true; }
    void SetDisplayText(int, const String&) override {}
    void SetValue(int, const Variant&) override {}
    TClass GetViewInfoClass() override;

    // The grouped column of the row's level.
    TcxGridColumn* GroupedColumn();
    // "caption : value", then the group summaries after a blank.
    void GetDisplayCaption(String& AText);
};

class TcxGridViewData : public TcxCustomGridTableViewData {
    LORVANE_CLASS(TcxGridViewData, TcxCustomGridTableViewData)
public:
    using TcxCustomGridTableViewData::TcxCustomGridTableViewData;
    TClass GetRecordClass(const TcxRowInfo& ARowInfo) override;
    TClass GetNewItemRecordClass() override;
    void Collapse(bool ARecurse) override;
    void Expand(bool ARecurse) override;
    bool HasNewItemRecord() override;

    TcxGridTableView* GetGridView() const;
    TcxCustomGridRow* GetRow(int AIndex) { return static_cast<TcxCustomGridRow*>(GetRowRecord(AIndex)); }
    int GetRowCount() const { return RowRecordCount(); }
};

// The view data of a detail view, when it is a table view's.
TcxCustomGridTableViewData* DetailTableViewData(TcxCustomGridView* AView);
