/*
 * Declares the input side of the vertical grid: mouse and key events enter through the
 * controller's overrides, and the hit test keeps what lies under the pointer as a row, a cell
 * index, a band index and hit codes. Focus is held as a row pointer plus a cell index, while the
 * navigator works with row and cell indexes. Resizing runs through the IcxDragSizing methods,
 * which share one resize kind with the controller. Rows are held by raw pointer throughout, so
 * none of these classes keeps a row alive.
 */
#pragma once
// How the vertical grid is steered: the controller that keeps the focused
// row and editor and answers keys and the mouse, the navigator that moves
// between rows and editors by keys, and the hit test that names the part of
// the grid under a point.

#include <memory>

#include "ui/vgrid/cxVGrid.h"

class TcxvgCustomViewInfo;
class TcxvgScroller;
class TTimer;

// The cursors a row drag shows: beside a row, onto a caption, at the end,
// (hiding), and where no drop is possible.
constexpr TCursor crcxInspectorInsert = -1228;
constexpr TCursor crcxInspectorAddChild = -1229;
constexpr TCursor crcxInspectorAdd = -1230;
constexpr TCursor crcxInspectorHide = -1241;
constexpr TCursor crcxInspectorNoDrag = -1242;

class TcxvgCellNavigator : public TcxCustomCellNavigator {
    LORVANE_CLASS(TcxvgCellNavigator, TcxCustomCellNavigator)
public:
    explicit TcxvgCellNavigator(TObject* AController);
    // Both indexes are passed by reference, so the next position replaces the one the caller
    // passed in.
    void CalcNextRow(bool Forward, int& RowIndex, int& CellIndex) override;
    TcxCustomInplaceEditContainer* GetCellContainer(int RowIndex, int CellIndex) override;
    int GetCount(int RowIndex) override;
    void Init(int& RowIndex, int& CellIndex, int& RowCount) override;
    // Answers true for every row index, so a row without editors can still take the focus.
    bool MayFocusedEmptyRow(int) override { return true; }
    void SetFocusCell(int RowIndex, int CellIndex, TShiftState Shift) override;
    int GetEditorCount(int RowIndex);
    bool CanFocusCell(int RowIndex, int CellIndex);
    int FindCellInRow(int RowIndex, int CellIndex, int Step);

private:
    TcxvgCustomViewInfo* ViewInfo();
};

// Hit codes: flags of the hit state.
enum {
    // These are consecutive numbers, not bit masks, so pass them to HasHitState one at a time.
    // Joining them with | yields a different code: 4 | 8 is 12, which is vghcValue.
    vghcBandSizing = 4,
    vghcButton = 5,
    vghcCaption = 6,
    vghcHeaderSizing = 7,
    vghcEmpty = 8,
    vghcImage = 9,
    vghcIndent = 10,
    vghcRowSizing = 11,
    vghcValue = 12,
    vghcCustomizationForm = 13
};

class TcxCustomRowHeaderInfo;

class TcxvgHitTest : public TcxCustomHitTestController {
    LORVANE_CLASS(TcxvgHitTest, TcxCustomHitTestController)
public:
    explicit TcxvgHitTest(TObject* AController) : TcxCustomHitTestController(AController) {}
    bool HitInControl = false;
    // The index fields start at -1 and HitRow at null, meaning nothing is hit; test for these
    // before using them, as 0 is a valid index.
    int HitBandIndex = -1;
    TcxCustomRow* HitRow = nullptr;
    int HitCellIndex = -1;

    void DoCalculate() override;
    TCursor GetCurrentCursor() override;
    virtual void CalcBandsHitTest(TcxvgCustomViewInfo* ViewInfo);
    virtual bool CheckCustomizingForm();
    virtual bool CalcHeaderHitTest(TcxCustomRowHeaderInfo* HeaderInfo);
    virtual void CalcValuesHitTest(TcxCustomRowViewInfo* RowViewInfo);
    virtual bool CanMoving();
    virtual bool CanSizing(bool& Vertical);
    // For callers that need only the yes or no; the direction is discarded. A derived class that
    // overrides the bool& overload hides this one unless it adds a using declaration.
    bool CanSizing()
    {
        bool Vertical = false;
        return CanSizing(Vertical);
    }
    void CalcRowsHitTest(TcxvgCustomViewInfo* ViewInfo);
    bool CalcRowHitTest(TcxCustomRowViewInfo* RowViewInfo);
    bool HasHitState(int Flag) const { return GetHitState(Flag); }
    bool HitAtRowHeaderPart() const;

private:
    TcxCustomVerticalGrid* GetGrid() const;
    TObject* FNewHitItem = nullptr;
};

// The two width kinds both count as direction false in GetSizingDirection; vgrkRowHeight alone
// gives true.
enum TcxvgResizeKind { vgrkNone, vgrkHeaderWidth, vgrkValueWidth, vgrkRowHeight };

class TcxvgController : public TcxCustomControlController, public IcxDragSizing {
    LORVANE_CLASS(TcxvgController, TcxCustomControlController)
public:
    explicit TcxvgController(TObject* AControl);
    // TcxvgScroller and TTimer are only forward-declared here, and unique_ptr needs the complete
    // type to delete its object. The destructor therefore has to be defined in a source file that
    // includes both; defaulting it in this header would not compile.
    ~TcxvgController() override;

    TcxEditCellViewInfo* GetFocusedCellViewInfo(TcxCustomInplaceEditContainer* Item) override;
    // Gives the base class the navigator type as a class reference, not as an instance.
    TClass GetNavigatorClass() const override { return ClassOf<TcxvgCellNavigator>(); }
    void MakeFocusedItemVisible() override;
    void MakeFocusedRecordVisible() override;
    bool PostsAfterEdit() override { return true; }
    bool GetImmediateEditor() override;
    void FocusedItemChanged(TcxCustomInplaceEditContainer* Prev) override;
    void HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void HandleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CancelMouseOperations() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void BeforeMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void ClearViewInfoReferences() override;
    void SetScrollBarsParameters() override;
    void Scroll(TScrollBarKind Kind, TScrollCode Code, int& Pos) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    bool IsKeyForController(WORD Key, TShiftState Shift) override;
    void MoveByPage(bool Down, TShiftState Shift) override;
    TCursor GetCursor(int X, int Y) override;
    bool StartDragAndDrop(const TPoint& P) override;
    TClass GetDragAndDropObjectClass() override;
    // Also returns false when FResizeKind is vgrkNone, so false alone does not show that a width
    // is being resized.
    bool GetSizingDirection() override { return FResizeKind == vgrkRowHeight; }
    void EndDragAndDrop(bool Accepted) override;
    bool CanDrag(int X, int Y) override;
    void StartDrag(TDragObject*& DragObject) override;
    void DragOver(TObject* Source, int X, int Y, bool& Accept) override;
    void DragDrop(TObject* Source, int X, int Y) override;
    void EndDrag(TObject* Target, int X, int Y) override;
    bool IsRowDragging() const;
    void HideDraggedRow();
    void HideRow(TcxCustomRow* Row);
    TcxControllerAutoScrollingObject* GetAutoScrollingObject() const { return FAutoScrolling.get(); }

    // IcxDragSizing
    bool CanSizing(bool Direction) override;
    void GetSizingBoundsRect(bool Direction, TRect& R) override;
    int GetSizingIncrement(bool) override { return 1; }
    bool IsDynamicUpdate() override { return true; }
    // Direction cannot tell header width from value width, since both are false; FResizeKind holds
    // that difference.
    void SetSizeDelta(bool Direction, int Delta) override;

    TcxCustomRow* GetFocusedRow() const { return FFocusedRow; }
    // Starts at -1, no cell. It is public, so writing it directly changes the index without going
    // through FocusRowAndCell.
    int CellIndex = -1;
    // Always asks for cell 0; to land on another editor of a multi-editor row, call
    // FocusRowAndCell.
    void FocusRow(TcxCustomRow* Row) { FocusRowAndCell(Row, 0); }
    void FocusRowAndCell(TcxCustomRow* Row, int ACellIndex);
    void MakeRowVisible(TcxCustomRow* Row);
    void FocusVisibleAncestor();
    void RefreshFocusedRow();
    // FFocusedRow, DragRow and FSizingRow are raw pointers, so any of them still naming a row
    // after its deletion would dangle.
    void RowDestroying(TcxCustomRow* Row);
    void LayoutStyleChanged();
    bool CanExpandByKey();
    bool FindCellInDirection(bool Forward);
    TcxvgResizeKind GetResizeKind() const { return FResizeKind; }
    void StartSizing(TcxvgResizeKind Kind);
    TcxvgScroller* GetScroller() const { return FScroller.get(); }
    TcxvgHitTest* GetVgHitTest() const;
    bool MultiEditorNavigation = false;
    bool ForceShowEditor = false;
    TcxCustomRow* DragRow = nullptr;
    void SetFocusedRowAndCell(TcxCustomRow* Row, int ACellIndex);
    void PostEditing();
    bool IsTrackingEnabled() const { return FTrackingEnabled; }
    // The controller keeps ownership, so callers must not delete the result. It is null while no
    // timer is held.
    TTimer* GetScrollTimer() const { return FScrollTimer.get(); }
    void StopScrollTimer();

private:
    TcxCustomVerticalGrid* GetGrid() const;
    TcxvgCustomViewInfo* GetVgViewInfo() const;
    void StartScrollTimer();
    void ScrollTimerTick(TObject* Sender);
    TcxCustomRow* FFocusedRow = nullptr;
    bool FSettingRow = false;
    std::unique_ptr<TcxvgScroller> FScroller;
    TcxvgResizeKind FResizeKind = vgrkNone;
    TcxCustomRow* FSizingRow = nullptr;
    int FSizingValue = 0;
    bool FTrackingEnabled = false;
    bool FScrollDown = false;
    bool FWasScroll = false;
    // Members are destroyed in reverse order of declaration, so the timer goes before FScroller;
    // keep that order if a tick may use the scroller.
    std::unique_ptr<TTimer> FScrollTimer;
    std::unique_ptr<TcxControllerAutoScrollingObject> FAutoScrolling;
    bool FDragFromCustomizationForm = false;
};

// Keeps the hit test, the auto-scrolling and the drag cursor current while a
// row is dragged.
class TcxvgDragImageHelper : public TcxDragImageHelper {
    LORVANE_CLASS(TcxvgDragImageHelper, TcxDragImageHelper)
public:
    using TcxDragImageHelper::TcxDragImageHelper;
    void DragAndDrop(const TPoint& P) override;
    // Virtual, so a derived helper can choose another cursor without replacing DragAndDrop.
    virtual TCursor GetDragCursor();
};
