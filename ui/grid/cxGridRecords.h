#pragma once
// The records of a table view: one small object per row of the data
// controller, made when somebody first asks for the row and thrown away at
// every rebuild; each answers focus, selection, values and texts by asking
// the controller. Also the hit tests that point at records and at the filter
// box.

#include <memory>
#include <unordered_map>
#include <vector>

#include "ui/data/cxCustomData.h"
#include "ui/grid/cxGridViewParts.h"

class TcxCustomGridRecord;
class TcxCustomGridRecordViewInfo;
class TcxCustomGridTableController;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxCustomGridTableViewData;

// ---- records ---------------------------------------------------------------------------

class TcxCustomGridRecord : public TObject {
    LORVANE_CLASS(TcxCustomGridRecord, TObject)
public:
    using TCreateArg = TcxCustomGridTableViewData*;
    // Made by class reference: the view data gives it its place and row.
    explicit TcxCustomGridRecord(TcxCustomGridTableViewData* AViewData);
    TcxCustomGridRecord(TcxCustomGridTableViewData* AViewData, int AIndex, const TcxRowInfo& ARowInfo);
    ~TcxCustomGridRecord() override;

    // ---- virtual operations, in their order ----
    virtual void DoCollapse(bool) {}
    virtual void DoExpand(bool) {}
    virtual bool GetExpandable() { return false; }
    virtual bool GetExpanded() { return false; }
    virtual bool GetDrawFocused();
    virtual bool GetDrawSelected();
    virtual bool GetHasCells() { return false; }
    virtual bool GetIsData() { return true; }
    virtual bool GetIsFirst() { return FIndex == 0; }
    virtual bool GetIsLast();
    virtual bool GetIsParentLevelRecord() { return false; }
    virtual TcxCustomGridRecord* GetParentRecord();
    virtual bool GetSelected();
    virtual bool GetVisible();
    virtual void SetSelected(bool Value);
    virtual String GetDisplayText(int AItemIndex);
    virtual int GetValueCount();
    virtual Variant GetValue(int AItemIndex);
    virtual void SetDisplayText(int AItemIndex, const String& AText);
    virtual void SetValue(int AItemIndex, const Variant& AValue);
    virtual TClass GetViewInfoCacheItemClass() = 0;
    virtual TClass GetViewInfoClass() = 0;
    virtual bool GetCanFocus();
    virtual TcxCustomGridRecord* GetFirstFocusableChild() { return nullptr; }
    virtual TcxCustomGridRecord* GetLastFocusableChild(bool) { return nullptr; }
    virtual void Invalidate(TcxCustomGridTableItem* AItem = nullptr);
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyPress(char32_t& Key);

    TcxCustomGridTableViewData* GetViewData() const { return FViewData; }
    TcxCustomGridTableView* GetGridView() const;
    TcxCustomGridTableController* GetTableController() const;
    TcxCustomDataController* GetDataController() const;
    int GetIndex() const { return FIndex; }
    bool GetFocused();
    void SetFocused(bool Value);
    bool IsNewItemRecord() const;
    bool IsValid() const;
    int GetRowLevel() const { return FRowInfo.Level; }
    int GetDataRecordIndex() const { return FRowInfo.RecordIndex; }
    const TcxRowInfo& GetRowInfo() const { return FRowInfo; }
    bool HasViewInfo() const { return FViewInfo != nullptr; }
    TcxCustomGridRecordViewInfo* GetViewInfo() const { return FViewInfo; }
    // Set and cleared by the records view info.
    void SetViewInfo(TcxCustomGridRecordViewInfo* Value) { FViewInfo = Value; }
    bool IsDragHighlighted() const;
    void SetExpanded(bool Value);
    void Expand(bool ARecurse);
    void Collapse(bool ARecurse);
    void MakeVisible();
    void RefreshRecordInfo();
    int LastParentRecordCount();
    bool GetExpandKeyPressed() const { return FExpandKeyPressed; }
    void SetExpandKeyPressed(bool Value) { FExpandKeyPressed = Value; }

private:
    friend class TcxCustomGridTableViewData;
    bool FExpandKeyPressed = false;
    int FIndex;
    TcxRowInfo FRowInfo;
    TcxCustomGridTableViewData* FViewData;
    TcxCustomGridRecordViewInfo* FViewInfo = nullptr;
};

// ---- view data ---------------------------------------------------------------------------

class TcxCustomGridTableViewData : public TcxCustomGridViewData {
    LORVANE_CLASS(TcxCustomGridTableViewData, TcxCustomGridViewData)
public:
    explicit TcxCustomGridTableViewData(TcxCustomGridView* AGridView);
    ~TcxCustomGridTableViewData() override;

    // ---- virtual operations, in their order ----
    virtual TClass GetRecordClass(const TcxRowInfo& ARowInfo) = 0;
    virtual TClass GetNewItemRecordClass() { return nullptr; }
    virtual void Collapse(bool ARecurse);
    virtual void Expand(bool ARecurse);
    virtual void Refresh(int ARecordCount);
    virtual bool HasNewItemRecord() { return false; }

    TcxCustomGridTableView* GetTableView() const;
    TcxCustomGridTableController* GetTableController() const;
    // Made on first question; AIndex must lie in the list.
    TcxCustomGridRecord* GetRowRecord(int AIndex);
    int RowRecordCount() const { return static_cast<int>(FRecords.size()); }
    // nil for an index outside the list.
    TcxCustomGridRecord* GetRecordAt(int AIndex);
    bool HasRecordAt(int AIndex) const;
    // Whether the record of the row exists now (nothing is made).
    TcxCustomGridRecord* GetCreatedRecord(int AIndex) const;
    TcxCustomGridRecord* GetRecordByRecordIndex(int ARecordIndex);
    // The created record showing the record index, first in list order;
    // nothing is made.
    TcxCustomGridRecord* GetCreatedRecordByRecordIndex(int ARecordIndex) const;
    TcxCustomGridRecord* GetEditingRecord() const { return FEditingRecord; }
    TcxCustomGridRecord* GetNewItemRecord() const { return FNewItemRecord.get(); }
    void RefreshEditingRecord();
    void RefreshRecords();
    void CheckNewItemRecord();
    // How many records have been made since the last rebuild.
    int CreatedRecordCount() const { return FCreatedCount; }
    // How many records are held now.
    int HeldRecordCount() const { return static_cast<int>(FCreatedRows.size()); }
    // Frees the records of rows nobody shows, once enough have gathered: a
    // long walk or scroll would otherwise keep a record for every row it
    // passed. The records on screen, the focused, editing and
    // drag-highlighted ones stay. Focus, selection, expansion, details and
    // edits live in the data controller, so a record made again for a row
    // answers as the one freed did. Called where input enters, when no
    // caller holds a record.
    void ReleaseHiddenRecords();

private:
    TcxCustomGridRecord* CreateNewItemRecord();
    void DestroyRecords();
    // Indexes a created record under its record index: the first in list
    // order wins, as a walk of the list would find it.
    void IndexCreated(TcxCustomGridRecord* ARecord);
    void ReindexCreated();

    TcxCustomGridRecord* FEditingRecord = nullptr;
    std::unique_ptr<TcxCustomGridRecord> FNewItemRecord;
    std::vector<TcxCustomGridRecord*> FRecords;
    // The rows whose record is made, in no order.
    std::vector<int> FCreatedRows;
    // How many records the last release kept: the next release waits until
    // well more than that have gathered.
    int FKeptRecords = 0;
    // The created records by record index, so that looking one up inside an
    // update never walks every row slot.
    std::unordered_map<int, TcxCustomGridRecord*> FCreatedByRecordIndex;
    int FCreatedCount = 0;
};

// ---- hit tests ---------------------------------------------------------------------------

class TcxGridFilterHitTest : public TcxCustomGridViewHitTest {
    LORVANE_CLASS(TcxGridFilterHitTest, TcxCustomGridViewHitTest)
public:
    int GetHitTestCode() const override { return 101; }
};

class TcxGridFilterActivateButtonHitTest : public TcxGridFilterHitTest {
    LORVANE_CLASS(TcxGridFilterActivateButtonHitTest, TcxGridFilterHitTest)
public:
    int GetHitTestCode() const override { return 102; }
};

class TcxGridFilterCloseButtonHitTest : public TcxGridFilterHitTest {
    LORVANE_CLASS(TcxGridFilterCloseButtonHitTest, TcxGridFilterHitTest)
public:
    int GetHitTestCode() const override { return 103; }
};

class TcxGridFilterDropDownButtonHitTest : public TcxGridFilterHitTest {
    LORVANE_CLASS(TcxGridFilterDropDownButtonHitTest, TcxGridFilterHitTest)
public:
    int GetHitTestCode() const override { return 104; }
};

class TcxGridFilterCustomizeButtonHitTest : public TcxGridFilterHitTest {
    LORVANE_CLASS(TcxGridFilterCustomizeButtonHitTest, TcxGridFilterHitTest)
public:
    int GetHitTestCode() const override { return 105; }
};

class TcxGridRecordHitTest : public TcxCustomGridViewHitTest {
    LORVANE_CLASS(TcxGridRecordHitTest, TcxCustomGridViewHitTest)
public:
    int GetHitTestCode() const override { return 106; }
    // A click on it focuses and selects the record.
    virtual bool CanClick() const { return true; }
    TcxCustomGridRecord* GetHitRecord() const;
    void SetHitRecord(TcxCustomGridRecord* Value);

    TcxCustomGridTableViewData* ViewData = nullptr;
    int RecordIndex = -1;
    bool IsNewItemRecord = false;
};

class TcxGridRecordCellHitTest : public TcxGridRecordHitTest {
    LORVANE_CLASS(TcxGridRecordCellHitTest, TcxGridRecordHitTest)
public:
    int GetHitTestCode() const override { return 107; }
    TcxCustomGridTableItem* Item = nullptr;
};

class TcxGridExpandButtonHitTest : public TcxGridRecordHitTest {
    LORVANE_CLASS(TcxGridExpandButtonHitTest, TcxGridRecordHitTest)
public:
    int GetHitTestCode() const override { return 108; }
    bool CanClick() const override { return false; }
};
