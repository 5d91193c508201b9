#pragma once
// How the vertical grid lays out, paints and steers its rows: the shown rows
// from the top row down, a header column and a value column, one value cell
// per editor; the controller that keeps the focused row and editor; the
// navigator that moves between them by keys.

#include <map>
#include <vector>

#include "ui/vgrid/cxVGrid.h"

// A value cell: one editor of one row in the grid's one record.
class TcxRowValueInfo : public TcxEditCellViewInfo {
    LORVANE_CLASS(TcxRowValueInfo, TcxEditCellViewInfo)
public:
    explicit TcxRowValueInfo(TObject* AOwner) : TcxEditCellViewInfo(AOwner) {}
    TcxCustomRow* Row = nullptr;
    int CellIndex = 0;
    int RecordIndex = 0;
    TRect FocusRect{};

    void Calculate() override;
    int GetRecordIndex() override { return RecordIndex; }
    bool IsFocused() override;
    TcxEditButtonTransparency GetButtonTransparency() override;
    void GetDisplayValue(Variant& Value) override;
};

// Where one shown row lies.
struct TcxvgRowPlace {
    TcxCustomRow* Row = nullptr;
    TRect RowRect{};
    TRect HeaderRect{};
    TRect ValuesRect{};
};

class TcxvgCustomViewInfo : public TcxCustomControlViewInfo {
    LORVANE_CLASS(TcxvgCustomViewInfo, TcxCustomControlViewInfo)
public:
    explicit TcxvgCustomViewInfo(TObject* AControl);
    ~TcxvgCustomViewInfo() override;

    int GetDefaultEditHeight() override;
    void CalculateCells() override;
    void UpdateSelectionParams() override;

    // The rows that IsRowVisible holds for, in flat-list order.
    void RebuildShownRows();
    int VisibleRowCount() const { return static_cast<int>(FShownRows.size()); }
    TcxCustomRow* GetVisibleRow(int Index) const;
    int TopRowIndex = 0;
    const std::vector<TcxvgRowPlace>& GetDrawnRows() const { return FDrawnRows; }
    const TcxvgRowPlace* FindPlace(const TcxCustomRow* Row) const;
    TcxRowValueInfo* GetValueCell(TcxCustomInplaceEditContainer* Item) const;
    void ForgetItem(TcxCustomInplaceEditContainer* Item);
    TcxCustomVerticalGrid* GetGrid() const;
    int HeaderWidth = 0;

private:
    TcxRowValueInfo* NeedValueCell(TcxCustomRow* Row, int CellIndex);
    void PlaceValueCells(TcxvgRowPlace& Place);
    std::vector<TcxCustomRow*> FShownRows;
    std::vector<TcxvgRowPlace> FDrawnRows;
    std::map<TcxCustomInplaceEditContainer*, TcxRowValueInfo*> FCells;
};

class TcxvgPainter : public TcxCustomControlPainter {
    LORVANE_CLASS(TcxvgPainter, TcxCustomControlPainter)
public:
    explicit TcxvgPainter(TObject* AControl) : TcxCustomControlPainter(AControl) {}
    void DoPaint() override;

private:
    void DrawRowHeader(const TcxvgRowPlace& Place);
};

class TcxvgCellNavigator : public TcxCustomCellNavigator {
    LORVANE_CLASS(TcxvgCellNavigator, TcxCustomCellNavigator)
public:
    explicit TcxvgCellNavigator(TObject* AController);
    void CalcNextRow(bool Forward, int& RowIndex, int& CellIndex) override;
    TcxCustomInplaceEditContainer* GetCellContainer(int RowIndex, int CellIndex) override;
    int GetCount(int RowIndex) override;
    void Init(int& RowIndex, int& CellIndex, int& RowCount) override;
    bool MayFocusedEmptyRow(int) override { return true; }
    void SetFocusCell(int RowIndex, int CellIndex, TShiftState Shift) override;
    int GetEditorCount(int RowIndex);
    bool CanFocusCell(int RowIndex, int CellIndex);

private:
    TcxvgCustomViewInfo* ViewInfo();
};

class TcxvgController : public TcxCustomControlController {
    LORVANE_CLASS(TcxvgController, TcxCustomControlController)
public:
    explicit TcxvgController(TObject* AControl) : TcxCustomControlController(AControl) {}
    TcxEditCellViewInfo* GetFocusedCellViewInfo(TcxCustomInplaceEditContainer* Item) override;
    TClass GetNavigatorClass() const override { return ClassOf<TcxvgCellNavigator>(); }
    void MakeFocusedItemVisible() override;
    void MakeFocusedRecordVisible() override {}
    bool PostsAfterEdit() override { return true; }
    bool GetImmediateEditor() override;
    void FocusedItemChanged(TcxCustomInplaceEditContainer* Prev) override;
    void HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void ClearViewInfoReferences() override;

    TcxCustomRow* GetFocusedRow() const { return FFocusedRow; }
    int CellIndex = -1;
    void FocusRow(TcxCustomRow* Row) { FocusRowAndCell(Row, 0); }
    void FocusRowAndCell(TcxCustomRow* Row, int ACellIndex);
    void MakeRowVisible(TcxCustomRow* Row);
    void RowDestroying(TcxCustomRow* Row);

private:
    TcxCustomVerticalGrid* GetGrid() const;
    TcxCustomRow* FFocusedRow = nullptr;
    bool FSettingRow = false;
};
