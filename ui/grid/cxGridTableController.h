#pragma once
// The input controller of a table view: it turns keys and clicks into moves
// of the data controller's focus and selection and of the view's focused
// item, runs the incremental search, keeps the focused record on screen,
// inserts, appends and deletes records, owns the cell editing controller,
// and takes the mouse over records: selection by click, pull focusing, and
// its part of dragging (drag image, drag scrolling, highlighting, opening a
// record a drag rests on).

#include <memory>

#include "platform/ole/Variant.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridRecordsArea.h"
#include "ui/grid/cxGridViewParts.h"

class TcxCustomGridPopup;
class TcxCustomGridRecord;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxGridEditingController;
class TcxTimer;

// Makes a popup of a view: the popups' class reference.
using TcxGridPopupClass = TcxCustomGridPopup* (*)(TcxCustomGridView* AGridView);
// The popups a table controller keeps for the cells that drop them down.
enum TcxGridControllerPopup { gcpFilterMRUItems, gcpFilter, gcpItemsCustomization };
// The table controller's popup of a kind for a cell of AGridView (see GetPopup).
IcxCustomGridPopup* TableControllerPopup(TcxCustomGridView* AGridView, TcxGridControllerPopup AKind, bool AMake);

// Opens a collapsed record that a drag rests on.
class TcxGridDragOpenInfoExpand : public TcxCustomGridDragOpenInfo {
    LORVANE_CLASS(TcxGridDragOpenInfoExpand, TcxCustomGridDragOpenInfo)
public:
    explicit TcxGridDragOpenInfoExpand(TcxCustomGridRecord* ARecord) : GridRecord(ARecord) {}
    bool Matches(TcxCustomGridDragOpenInfo* AInfo) override;
    void Perform() override;
    TcxCustomGridRecord* GridRecord;
};

// Where pull focusing began: what the press hit, kept by value, since the
// pooled hit test is taken again by the next mouse move.
class TcxGridPullFocusingAnchor : public TObject {
    LORVANE_CLASS(TcxGridPullFocusingAnchor, TObject)
public:
    TClass HitTestClass = nullptr;
    int RecordIndex = -1;
    TcxCustomGridTableItem* Item = nullptr;
};

class TcxCustomGridTableController : public TcxCustomGridController {
    LORVANE_CLASS(TcxCustomGridTableController, TcxCustomGridController)
public:
    explicit TcxCustomGridTableController(TcxCustomGridView* AGridView);
    ~TcxCustomGridTableController() override;

    // ---- virtual operations, in their order ----
    virtual void AfterLayoutChanged() {}
    virtual void BeforeLayoutChanged() {}
    virtual bool CanAppend();
    virtual bool CanDelete(bool ACheckOptions);
    virtual bool CanEdit();
    virtual void RefreshTopRecordIndex();
    virtual bool IsNavigatorSiteHidden() { return false; }
    virtual bool CanInsert(bool ACheckOptions);
    virtual void CheckEdit();
    virtual void CheckTopRecordIndex(int& AIndex);
    virtual void FocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem);
    virtual bool IsCancelOnExitNeeded();
    virtual TcxGridPopupClass GetFilterMRUItemsPopupClass();
    virtual TcxGridPopupClass GetFilterPopupClass();
    virtual TcxCustomGridRecord* GetFocusedRecord();
    // Records side by side instead of one under another.
    virtual bool IsRecordsScrollHorizontal() { return false; }
    virtual TcxGridPopupClass GetItemsCustomizationPopupClass();
    virtual int GetMaxTopRecordIndex();
    virtual int GetScrollBarOffsetBegin();
    virtual int GetScrollBarOffsetEnd();
    virtual int GetScrollBarPos();
    virtual int GetScrollBarRecordCount();
    virtual int GetPageRecordCount(int ARecordIndex, bool ACalculateDown);
    virtual void DoScrollStep(int) {}
    virtual void ChangeFocusedRecord(TcxCustomGridRecord* ARecord);
    virtual void SetScrollBarPos(int AValue);
    virtual bool CanDragScroll(int) { return false; }
    virtual int GetDragScrollDelay(int) { return 35; }
    virtual bool CanPostponeRecordSelection();
    virtual bool CanProcessMultiSelect(bool AIsKeyboard);
    virtual bool IsMultiSelectClick(TcxCustomGridHitTest* AHitTest, TShiftState AShift);
    virtual bool IsMultiSelectKey(WORD AKey, TShiftState AShift, bool AFocusedRecordChanged);
    virtual void DoMouseNormalSelection(TcxCustomGridHitTest*) { DoNormalSelection(); }
    // AData: the hit test of a click, or the pull-focusing anchor.
    virtual void DoMouseRangeSelection(bool AClearSelection, TObject* AData);
    virtual void DoNormalSelection();
    virtual void ResetPostponedSelection() { FPostponedUnselect = false; }
    virtual void InvalidateFocusedRecord();
    virtual void InvalidateSelection();
    virtual bool IsKeyChangingSelection(WORD AKey, TShiftState AShift, bool AFocusedRecordChanged);
    virtual void DoKeySelection(WORD& AKey, TShiftState AShift);
    virtual void DoMouseSelection(TcxCustomGridHitTest* AHitTest, TShiftState AShift);
    virtual void DoMouseSelectionUp(TcxCustomGridHitTest* AHitTest, TShiftState AShift);
    virtual bool CanAddRangeToSelection() { return true; }
    virtual bool CanToggleSelectionByMouse() { return true; }
    virtual bool CanFocusNextItem(int, int, bool, bool, bool) { return true; }
    virtual void FocusNextPage(bool ASyncSelection);
    virtual void FocusPrevPage(bool ASyncSelection);
    // What an editor leaves of the keys it gets: moving between records and
    // cells; a key that edits text (Delete among them) stays the editor's.
    virtual bool IsKeyForController(WORD AKey, TShiftState AShift);
    virtual void ScrollPage(bool AForward);
    virtual void ScrollRecords(bool AForward, int ACount);
    virtual void ScrollPageDown();
    virtual void ScrollPageUp();
    virtual void DoPullFocusing(TcxCustomGridHitTest* AHitTest);
    virtual void DoPullFocusingScrolling(int ADirection);
    virtual bool GetPullFocusingScrollingDirection(int X, int Y, int& ADirection);
    virtual void StartPullFocusing(TcxCustomGridHitTest* AAnchor);
    virtual bool SupportsPullFocusing();
    virtual int GetDragScrollDirection(int X, int Y);
    virtual int GetDragScrollInterval() { return 20; }
    virtual bool IsFirstRecordForDragScroll(TcxCustomGridRecord* ARecord);
    virtual bool IsLastRecordForDragScroll(TcxCustomGridRecord* ARecord);
    virtual TcxCustomGridDragOpenInfo* GetDragOpenInfo(TcxCustomGridHitTest* AHitTest);
    virtual TcxCustomGridTableItem* GetIncSearchingItem();
    virtual void ProcessIncSearchKey(WORD& AKey, TShiftState AShift);
    virtual TClass GetEditingControllerClass();
    virtual int FindNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle, bool& ACycleChanged,
                             TcxCustomGridRecord* ARecord);
    virtual bool IsRecordFocused(TcxCustomGridRecord* ARecord) { return ARecord && ARecord == GetFocusedRecord(); }
    virtual void GetDragDropText(String& AText);
    virtual void GetDragDropTextViewParams(TcxViewParams& AParams);
    virtual void UpdateDragScrollDirection(const TPoint&) {}
    virtual void ClearSelection();
    virtual void CreateNewRecord(bool AtEnd);
    virtual void DeleteSelection();
    virtual void MakeItemVisible(TcxCustomGridTableItem*) {}
    virtual void MakeRecordVisible(TcxCustomGridRecord* ARecord);
    virtual void SelectAll();

    // ---- the base controller's operations ----
    void AfterPaint() override;
    void BeforeKillFocus() override;
    void PostPendingEdit() override;
    void BeforePaint() override;
    bool CanFocusOnClick(int X, int Y) override;
    void DetailFocused(TcxCustomGridView* ADetail) override;
    void DoEnter() override;
    void DoExit() override;
    TObject* GetPatternObject(TObject* AObject) override;
    bool MayFocus() override;
    void ViewUnfocused() override;
    void DoViewFocused(bool AMakeMasterFocused) override;
    void ControlFocusChanged() override;
    void DoCancelMode() override;
    bool IsEditing() override;
    bool CanHideScrollBar(TScrollBarKind AKind) override;
    void BeginDragAndDrop() override;
    void EndDragAndDrop(bool Accepted) override;
    void BeforeStartDrag() override;
    bool CanDrag(int X, int Y) override;
    void DragDrop(TObject* Source, int X, int Y) override;
    void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
    void DrawDragImage(TcxCanvas* ACanvas, const TRect& R) override;
    void EndDrag(TObject* Target, int X, int Y) override;
    void GetDragImagesSize(TSize& Size) override;
    bool HasDragImages() override { return true; }
    void StartDrag(TDragObject*& DragObject) override;
    // The site's key entry.
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void DoKeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // The record that shows the detail lets its details tabs take the key.
    bool ProcessDetailAccelerator(TcxCustomGridView* ADetail, char32_t AChar) override;
    // The focused record's details tabs first.
    bool ProcessAccelerator(char32_t AChar) override;

    // ---- focus ----
    TcxCustomGridTableView* GetTableView() const;
    TcxCustomGridTableItem* GetFocusedItem() const { return FFocusedItem; }
    void SetFocusedItem(TcxCustomGridTableItem* Value);
    int GetFocusedItemIndex() const;
    // The focused row of the data controller.
    int GetFocusedRecordIndex() const;
    void SetFocusedRecordIndex(int Value);
    void SetFocusedRecord(TcxCustomGridRecord* Value) { ChangeFocusedRecord(Value); }
    // The view's notice of the data controller's focus change.
    void FocusedRecordChanged(int, int) {}
    bool GetFocusFollowsView() const { return FFocusFollowsView; }
    bool GoToFirst();
    bool GoToLast(bool AGoIntoDetail);
    bool GoToNext(bool AGoIntoDetail, bool ASyncSelection);
    bool GoToPrev(bool AGoIntoDetail, bool ASyncSelection);
    bool FocusFirstItem() { return FocusNextItem(-1, true, false, false); }
    bool FocusNextCell(bool AGoForward, bool AProcessCellsOnly = true, bool AAllowCellsCycle = true);
    // The next visible item from AFocusedItemIndex (a visible index) that
    // can take the focus; True when one did.
    bool FocusNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle, bool AGoToNextRecordOnCycle);
    bool FocusNextRecord(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle, bool AGoIntoDetail,
                         bool AGoOutOfDetail);
    void FocusRecordWithSelection(int AIndex, bool ASyncSelection);
    // The next record from AFocusedRecordIndex that can take the focus, -1
    // when there is none.
    int FindNextRecord(int AFocusedRecordIndex, bool AGoForward, bool AGoOnCycle, bool& ACycleChanged);
    // Whether no record can take the focus before, or after, the focused one.
    bool IsStart();
    bool IsFinish();
    void MakeFocusedItemVisible();
    void MakeFocusedRecordVisible();

    // ---- selection ----
    int GetSelectedRecordCount() const;
    TcxCustomGridRecord* GetSelectedRecord(int AIndex) const;
    bool GetMultiSelect() const;
    void SetRecordSelected(TcxCustomGridRecord* ARecord, bool Value);
    void SelectFocusedRecord(bool AClearOthers);
    void SelectFromAnchor(bool AClearOthers);
    void ToggleFocusedRecordSelection();
    void SetSelectionAnchor(int ARowIndex);

    // ---- incremental search ----
    bool IsIncSearching() const;
    String GetIncSearchingText() const;
    void SetIncSearchingText(const String& AText);
    // While searching, the item searched; else nil.
    TcxCustomGridTableItem* IncSearchingItem() const;
    void CancelIncSearching();

    // ---- top record and scrolling ----
    int GetTopRecordIndex() const { return FTopRecordIndex; }
    void SetTopRecordIndex(int Value) { SetTopRecordIndexChecked(Value); }
    void SetTopRecordIndexChecked(int AIndex);
    void ChangeTopRecordIndex(int AIndex);
    // How many records are wholly shown, and the last of them.
    int GetVisibleRecordCount();
    int GetLastVisibleRecordIndex();
    TRect GetRecordsAreaBounds();
    // The rows' height changed in grid mode: the data controller's window
    // follows once the layout settled.
    void PostponeGridModeBufferCountUpdate();
    bool IsGridModeBufferCountUpdatePending() const { return FDeferredUpdatePending; }
    bool GetNoGridModeScrolling() const { return FNoGridModeScrolling; }
    void SetNoGridModeScrolling(bool Value) { FNoGridModeScrolling = Value; }

    // ---- popups, each made on first use and kept ----
    TcxCustomGridPopup* GetFilterMRUItemsPopup();
    TcxCustomGridPopup* GetFilterPopup();
    TcxCustomGridPopup* GetItemsCustomizationPopup();
    // The popup of a kind: made on first use with AMake, else nil until made.
    TcxCustomGridPopup* GetPopup(TcxGridControllerPopup AKind, bool AMake);

    // The item a moving object drags, while it drags it.
    TcxCustomGridTableItem* GetMovingItem() const { return FMovingItem; }
    void SetMovingItem(TcxCustomGridTableItem* Value) { FMovingItem = Value; }

    // ---- editing ----
    TcxCustomGridTableItem* GetEditingItem() const;
    void SetEditingItem(TcxCustomGridTableItem* Value);
    TcxGridEditingController* GetEditingController();
    // A key the editor passes on: the focused record does not get it, and
    // deleting asks whatever the options say.
    void KeyDownFromEditor(WORD& Key, TShiftState Shift);
    bool IsKeyFromEditor() const { return FKeyFromEditor; }
    void ClearPendingEditorCheck() { FEditorCheckPending = false; }
    bool IsEditorCheckPending() const { return FEditorCheckPending; }
    void SuspendEditorCheck(bool Value) { FEditorCheckEnabled = !Value; }
    // A typed character starts editing the item with itself.
    void ShowEditByKey(TcxCustomGridTableItem* AItem, char32_t AKey);
    // An item leaves the view: nothing keeps pointing at it.
    void ItemRemoved(TcxCustomGridTableItem* AItem);

    // ---- mouse and dragging ----
    TcxCustomGridCellViewInfo* GetPressedCell() const { return FPressedCell; }
    void SetPressedCell(TcxCustomGridCellViewInfo* Value) { FPressedCell = Value; }
    // A record or cell that a press may focus and select.
    static bool IsRecordHit(TcxCustomGridHitTest* AHitTest);
    bool IsPullFocusing() const { return FPullFocusing; }
    void StopPullFocusing();
    const TcxGridPullFocusingAnchor& GetPullFocusingAnchor() const { return FPullFocusingAnchor; }
    int GetPullFocusingScrollingDirection() const { return FPullFocusingScrollingDirection; }
    bool IsPostponedUnselect() const { return FPostponedUnselect; }
    const String& GetDragText() const { return FDragText; }
    TcxCustomGridRecord* GetDragHighlightedRecord() const { return DragHighlightedRecord; }
    // Repaints the record that was highlighted and the one that is.
    void SetDragHighlightedRecord(TcxCustomGridRecord* Value);
    int GetDragScrollDirectionValue() const { return FDragScrollDirection; }
    // The drag-step scrolling of the view's own drag objects.
    void SetDragScrollDirection(int ADirection);
    int GetDragStepDirection() const { return FDragStepDirection; }

    // The item whose width the user sets by its edge: auto width leaves it be.
    TcxCustomGridTableItem* ForcingWidthItem = nullptr;
    // The record a drag is held over (drawn selected). Cleared without
    // repainting when the records are thrown away.
    TcxCustomGridRecord* DragHighlightedRecord = nullptr;

private:
    IcxGridRecordsArea* GetRecordsArea() const;
    bool IsGridMode() const;
    TcxCustomGridRecord* GetHitRecord(TcxCustomGridHitTest* AHitTest) const;
    int GetHitRecordIndex(TcxCustomGridHitTest* AHitTest) const;
    bool IsSelectingView() const;
    // Whether an editor is shown over a cell (the keys that copy then belong to it).
    bool IsCellBeingEdited() const;
    Variant GetFocusedRecordId();
    void RememberPullFocusing();
    bool PullFocusingMoved();
    void StartPullFocusingScrolling(int ADirection);
    void StopPullFocusingScrolling();
    void PullFocusingTimerHandler(TObject* Sender);
    void StartDragScroll(int ADirection);
    void StopDragScroll();
    void DragScrollTimerHandler(TObject* Sender);
    void DragStepTimerHandler(TObject* Sender);
    void DeferredUpdateTimerHandler(TObject* Sender);
    void FocusRecordAt(int X, int Y);

    bool FEditorCheckEnabled = true;
    bool FKeyFromEditor = false;
    bool FEditorCheckPending = false;
    bool FCheckingTopRecordIndex = false;
    TcxCustomGridCellViewInfo* FPressedCell = nullptr;
    String FDragText;
    int FDragScrollDirection = 0;
    std::unique_ptr<TcxTimer> FDragScrollTimer;
    bool FSkipNextChar = false;
    std::unique_ptr<TcxGridEditingController> FEditingController;
    std::unique_ptr<TcxCustomGridPopup> FFilterMRUItemsPopup;
    std::unique_ptr<TcxCustomGridPopup> FFilterPopup;
    std::unique_ptr<TcxCustomGridPopup> FItemsCustomizationPopup;
    TcxCustomGridTableItem* FMovingItem = nullptr;
    TcxCustomGridTableItem* FFocusedItem = nullptr;
    bool FFocusFollowsView = true;
    bool FDeferredUpdatePending = false;
    std::unique_ptr<TcxTimer> FDeferredUpdateTimer;
    bool FNoGridModeScrolling = false;
    bool FPullFocusing = false;
    bool FPostponedEditor = false;
    bool FPostponedUnselect = false;
    TcxCustomGridTableItem* FPullFocusingItem = nullptr;
    TPoint FPullFocusingMousePos{};
    TcxGridPullFocusingAnchor FPullFocusingAnchor;
    Variant FPullFocusingRecordId;
    int FPullFocusingScrollingDirection = 0;
    std::unique_ptr<TcxTimer> FPullFocusingScrollingTimer;
    int FDragStepDirection = 0;
    std::unique_ptr<TcxTimer> FDragStepTimer;
    int FTopRecordIndex = 0;
    int FPostponedUnselectRecordIndex = -1;
    bool FMakingRecordVisible = false;
};
