#pragma once
// The look of one shown record and of the cells that belong to it. A data
// cell draws nothing itself: it borrows its item's editor drawing model, lets
// it fill an editor view info for the cell's text area and paints that; it
// also decides when a press opens the in-place editor, how it tracks the
// mouse, which hint it shows and how high its value wants to be.

#include <memory>

#include "ui/grid/cxGridViewParts.h"

class TcxCustomEditProperties;
class TcxCustomEditStyle;
class TcxCustomEditViewData;
class TcxCustomEditViewInfo;
class TcxCustomTextEditViewInfo;
class TcxCustomGridRecord;
class TcxCustomGridRecordViewInfo;
class TcxCustomGridRecordsViewInfo;
class TcxCustomGridTableController;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxCustomGridTableViewInfo;
class TcxCustomGridTableViewInfoCacheItem;
class TcxGridTableDataCellViewInfo;

// What a record view info is made with when its class comes from the
// record's class reference.
class TcxGridRecordViewInfoArgs : public TObject {
    LORVANE_CLASS(TcxGridRecordViewInfoArgs, TObject)
public:
    TcxGridRecordViewInfoArgs() = default;
    TcxGridRecordViewInfoArgs(TcxCustomGridRecordsViewInfo* ARecordsViewInfo, TcxCustomGridRecord* ARecord)
        : RecordsViewInfo(ARecordsViewInfo), Record(ARecord)
    {
    }
    TcxCustomGridRecordsViewInfo* RecordsViewInfo = nullptr;
    TcxCustomGridRecord* Record = nullptr;
};

// ---- cells of a record -----------------------------------------------------------------

class TcxGridTableCellViewInfo : public TcxCustomGridViewCellViewInfo {
    LORVANE_CLASS(TcxGridTableCellViewInfo, TcxCustomGridViewCellViewInfo)
public:
    using TCreateArg = TcxCustomGridRecordViewInfo*;
    explicit TcxGridTableCellViewInfo(TcxCustomGridRecordViewInfo* ARecordViewInfo);

    // ---- virtual operations, in their order ----
    virtual bool CalculateSelected();

    TcxCanvas* GetCanvas() override;
    TClass GetHitTestClass() override;
    TcxGridTableCellViewInfo* AsTableCell() override { return this; }
    bool HasBackgroundBitmap() override;
    void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
    void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
    bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;

    void EnterLayout() override;

    TcxCustomGridRecord* GetGridRecord() const;
    TcxCustomGridTableView* GetTableView() const;
    TcxCustomGridTableController* GetTableController() const;
    TcxCustomGridTableViewInfo* GetTableViewInfo() const;
    // Computed once per calculation.
    bool GetSelected();

    TcxCustomGridRecordViewInfo* RecordViewInfo;
    bool SelectedValue = false;
    bool SelectedKnown = false;
};

// The cell of one item in one record.
class TcxGridTableDataCellViewInfo : public TcxGridTableCellViewInfo {
    LORVANE_CLASS(TcxGridTableDataCellViewInfo, TcxGridTableCellViewInfo)
public:
    TcxGridTableDataCellViewInfo(TcxCustomGridRecordViewInfo* ARecordViewInfo, TcxCustomGridTableItem* AItem);
    ~TcxGridTableDataCellViewInfo() override;

    // ---- virtual operations, in their order ----
    virtual void CalculateEditViewInfo(TcxCustomEditViewInfo* AEditViewInfo, const TPoint& AMousePos);
    virtual bool CanShowEdit() { return true; }
    virtual bool CanShowEditOnPress();
    virtual bool GetAutoHeight();
    virtual void GetDisplayValue(Variant& AValue);
    virtual void GetEditBounds(TRect& R);
    virtual void GetEditViewInfoBounds(TRect& R) { R = GetTextAreaBounds(); }
    virtual void GetEditViewDataContentOffset(TRect& R) { R = TRect{1, 1, 1, 1}; }
    virtual bool IsFocusedCell();
    virtual int GetMaxLineCount();
    virtual void GetValue(Variant& AValue);
    virtual bool ShowFocusRect();
    virtual void InitTextSelection();
    virtual bool IsIncSearchingCell();
    virtual bool UseInheritedHint() { return false; }
    virtual void InitEditStyle();
    virtual void Refresh(bool ARecalculate);

    // The view's rule for the cell of this item.
    bool CalculateSelected() override;
    void MouseLeave() override;
    void AfterCustomDraw(TcxCanvas* ACanvas) override;
    void BeforeCustomDraw(TcxCanvas* ACanvas) override;
    int CalculateHeight() override;
    bool DoCustomDraw(TcxCanvas* ACanvas) override;
    void DoCalculateParams() override;
    TClass GetHitTestClass() override;
    bool GetHotTrack() override;
    bool GetMultiLine() override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    bool GetShowEndEllipsis() override;
    void GetText(String& AText) override;
    void GetViewParams(TcxViewParams& AParams) override;
    bool HasCustomDraw() override;
    void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
    bool InvalidateOnStateChange() override { return false; }
    void DoOffset(int DX, int DY) override;
    void RestoreParams(const TcxViewParams& AParams) override;
    void SaveParams(TcxViewParams& AParams) override;
    void StateChanged() override;
    void BeforeRecalculation() override;
    void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
    bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
    bool MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) override;
    bool MouseUp(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
    bool HasHint() override;
    void GetVisibleAreaBounds(TRect& R) override;
    void GetHintAreaBounds(TRect& R) override { R = GetTextAreaBounds(); }
    bool NeedsHint(const TPoint& AMousePos, String& AText, TRect& ATextRect, bool& AIsMultiLine) override;

    // Out of the layout, the cell stays its item's and keeps the item's
    // editor style; back in, it takes the item's properties for its row's
    // record, and keeps its editor view info where that is laid out whole.
    void LeaveLayout() override;
    void EnterLayout() override;

    bool IsEditing();
    bool HasEditButtons();
    // The item's properties for the record, brought up to date by the item.
    TcxCustomEditProperties* GetProperties();
    void UpdateHotTrackState(const TPoint& P);
    // Repaints the cell without moving an open editor.
    void RefreshKeepingEditor();
    TcxCustomEditViewInfo* CreateEditViewInfo();
    void InitEditViewData();
    void ReleaseEditViewData();

    TcxCustomEditViewData* EditViewData = nullptr;
    std::unique_ptr<TcxCustomEditViewInfo> EditViewInfo;
    bool EditViewDataIsLocal = false;
    TcxCustomGridTableItem* Item;
    TcxCustomEditProperties* Properties = nullptr;
    TcxCustomEditStyle* EditStyle = nullptr;
    bool WasFocused = false;

private:
    // EditViewInfo made anew, and what it is as a text editor's (nil when not).
    void SetEditViewInfo(TcxCustomEditViewInfo* AEditViewInfo);
    TcxCustomTextEditViewInfo* FTextViewInfo = nullptr;
    // While Calculate takes the params: the text the editor view info holds
    // then is the one it was laid out with before (another record's, in a
    // row taken anew), and Calculate puts the new one in after.
    bool FTextComesAfterParams = false;
};

// ---- the record ------------------------------------------------------------------------

class TcxCustomGridRecordViewInfo : public TcxCustomGridViewCellViewInfo {
    LORVANE_CLASS(TcxCustomGridRecordViewInfo, TcxCustomGridViewCellViewInfo)
public:
    using TCreateArg = TcxGridRecordViewInfoArgs*;
    explicit TcxCustomGridRecordViewInfo(TcxGridRecordViewInfoArgs* AArgs);
    TcxCustomGridRecordViewInfo(TcxCustomGridRecordsViewInfo* ARecordsViewInfo, TcxCustomGridRecord* ARecord);
    // A record shown by itself, outside a records area.
    TcxCustomGridRecordViewInfo(TcxCustomGridViewInfo* AGridViewInfo, TcxCustomGridRecord* ARecord);
    ~TcxCustomGridRecordViewInfo() override;

    // ---- virtual operations, in their order ----
    virtual void CalculateExpandButtonBounds(TRect& R) = 0;
    virtual bool CalculateSelected();
    virtual bool CanGenerateExpandButtonHitTest() { return true; }
    virtual void AfterRecordsCalculated() {}
    virtual bool GetAutoHeight() { return false; }
    virtual void GetBackgroundBitmapBounds(TRect& R) { GetContentRect(R); }
    virtual bool GetCellTransparent(TcxGridTableCellViewInfo*) { return HasBackgroundBitmap(); }
    virtual void GetContentRect(TRect& R) { R = Bounds; }
    virtual void GetExpandButtonAreaBounds(TRect& R) { R = TRect{}; }
    virtual void GetFocusRectBounds(TRect& R) { R = Bounds; }
    virtual bool GetHideFocusRectOnExit();
    virtual bool ShowRecordFocusRect();
    virtual bool IsClickHitTest(TcxCustomGridHitTest* AHitTest);
    virtual bool IsDetailVisible(TcxCustomGridView*) { return false; }
    virtual void VisibilityChanged(bool) {}
    virtual bool ClickRecord(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift);
    // An Alt+character for the record's details tabs; True when one took it.
    virtual bool ProcessDialogChar(char32_t) { return false; }
    // With AItem that item's cell, without it the whole record.
    virtual void GetBoundsForItem(TcxCustomGridTableItem* AItem, TRect& R);
    virtual void GetItemBounds(TcxCustomGridTableItem*, TRect& R) { R = TRect{}; }
    virtual TcxGridTableDataCellViewInfo* GetCellViewInfoByItem(TcxCustomGridTableItem*) { return nullptr; }
    virtual void Calculate(int ALeftBound, int ATopBound);
    // Whether, taken out of a layout (LeaveLayout), it can stand for another
    // record whose view info has its class (Reuse) rather than be freed.
    virtual bool CanBeReused() { return false; }
    // Stands for ARecord in ARecordsViewInfo, of the same view, as one just
    // made for it would.
    virtual void Reuse(TcxCustomGridRecordsViewInfo* ARecordsViewInfo, TcxCustomGridRecord* ARecord);

    // The base calculation at a given size, which descendants extend with
    // their cells.
    void Calculate(int ALeft, int ATop, int AWidth, int AHeight) override;
    TBitmap* GetBackgroundBitmap() override;
    TcxCanvas* GetCanvas() override;
    int GetHeight() override;
    TClass GetHitTestClass() override;
    bool GetVisible() override;
    void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
    void DoOffset(int DX, int DY) override;
    void BeforeRecalculation() override;
    TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
    bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    // Lets go of its record and its records view info.
    void LeaveLayout() override;

    // Takes its look again where it stands.
    void Recalculate();
    TcxCustomGridTableView* GetTableView() const;
    TcxCustomGridTableViewInfo* GetTableViewInfo() const;
    TcxCustomGridTableViewInfoCacheItem* GetCacheItem() const;
    bool GetExpanded();
    bool GetFocused();
    bool GetSelected();
    // Position among the records view info's items; -1 outside one.
    int GetIndex() const;

    TRect ExpandButtonBounds{};
    bool ExpandedValue = false;
    bool ExpandedKnown = false;
    bool RecordHadViewInfo = false;
    TcxCustomGridRecordsViewInfo* RecordsViewInfo;
    bool SelectedValue = false;
    bool SelectedKnown = false;
    TcxCustomGridRecord* GridRecord;
};
