/*
 * Provides the smallest working set of classes around the in-place container: control, controller,
 * view info, painter, navigator, item and cell. The control names its helper classes through the
 * class getters, the view info makes one cell per item during layout, and the painter and
 * controller look cells up in that same map. Several classes also record what happens to them
 * (layout events, scroll positions, sizing deltas) so that tests can compare whole sequences. The
 * fixture at the end builds a filled strip with MakeStrip, which has to run before the helpers
 * that click cells or ask for the editor.
 */
#pragma once
// A small editing control for the container's tests: its items stand side
// by side in one strip of 80-pixel cells showing the focused record; the
// navigator's rows are the records, its cells the items.

#include <map>
#include <memory>
#include <vector>

#include "tests/ui/startup/UserInterfaceFixture.h"
#include "ui/vgrid/container/cxInplaceContainer.h"

namespace containertest {

class TStripItem : public TcxCustomInplaceEditContainer {
    LORVANE_CLASS(TStripItem, TcxCustomInplaceEditContainer)
public:
    explicit TStripItem(TComponent* AOwner) : TcxCustomInplaceEditContainer(AOwner) { CreateSubObjects(); }
};

class TStripCell : public TcxEditCellViewInfo {
    LORVANE_CLASS(TStripCell, TcxEditCellViewInfo)
public:
    explicit TStripCell(TObject* AOwner) : TcxEditCellViewInfo(AOwner) {}
    // Each cell shows the focused record, so moving the record focus changes what the whole strip
    // displays. Without a data controller the index is -1, which stands for no record.
    int GetRecordIndex() override
    {
        TcxCustomDataController* DC = GetEditContainer()->GetDataController();
        return DC ? DC->GetFocusedRecordIndex() : -1;
    }
};

class TStripViewInfo : public TcxCustomControlViewInfo {
    LORVANE_CLASS(TStripViewInfo, TcxCustomControlViewInfo)
public:
    explicit TStripViewInfo(TObject* AControl) : TcxCustomControlViewInfo(AControl) {}
    ~TStripViewInfo() override
    {
        // Cells are given back through the call that pairs with AddEditCellViewInfo, while the map
        // is still alive.
        for (auto& Pair : Cells) RemoveEditCellViewInfo(Pair.second);
    }
    int GetDefaultEditHeight() override { return 20; }
    void CalculateCells() override
    {
        ++CalculateCount;
        for (int I = 0; I < FControl->GetContainerCount(); ++I) {
            TcxCustomInplaceEditContainer* Item = FControl->GetContainer(I);
            // The reference is to the map's slot, which is null the first time an item is met. A
            // cell is therefore created once and only gets new bounds in later layouts.
            TcxEditCellViewInfo*& Cell = Cells[Item];
            if (!Cell) Cell = AddEditCellViewInfo(ClassOf<TStripCell>(), Item);
            // Item 2 spans 160 to 240, for example. Passing ClientRect as the visible area clips
            // cells that run past the control's edge.
            Cell->SetBounds(TRect{I * 80, 0, I * 80 + 80, DefaultEditHeight}, ClientRect);
        }
        // The base calculation comes last, when the cells already have their bounds.
        TcxCustomControlViewInfo::CalculateCells();
    }
    // Drops the cell of an item that leaves the control; an item that was never laid out has no
    // cell and is ignored. Without this the map would keep an entry for an item that is gone.
    void Forget(TcxCustomInplaceEditContainer* Item)
    {
        auto It = Cells.find(Item);
        if (It == Cells.end()) return;
        RemoveEditCellViewInfo(It->second);
        Cells.erase(It);
    }
    std::map<TcxCustomInplaceEditContainer*, TcxEditCellViewInfo*> Cells;
    int CalculateCount = 0;
};

class TStripPainter : public TcxCustomControlPainter {
    LORVANE_CLASS(TStripPainter, TcxCustomControlPainter)
public:
    explicit TStripPainter(TObject* AControl) : TcxCustomControlPainter(AControl) {}
    void DoPaint() override
    {
        TcxCustomControlPainter::DoPaint();
        // The map is ordered by pointer, not by position, which does no harm because the cells do
        // not overlap.
        for (auto& Pair : static_cast<TStripViewInfo*>(GetViewInfo())->Cells) DrawEditCell(Pair.second);
    }
};

class TStripNavigator : public TcxCustomCellNavigator {
    LORVANE_CLASS(TStripNavigator, TcxCustomCellNavigator)
public:
    explicit TStripNavigator(TObject* AController) : TcxCustomCellNavigator(AController) {}
    TcxEditingControl* Control() { return FController->GetEditingControl(); }
    // Moves one record up or down and leaves RowIndex alone at either end, so a step that did not
    // move tells the caller there is no further row. The cell index is kept, which is why Down
    // stays in the same column.
    void CalcNextRow(bool Forward, int& RowIndex, int& CellIndex) override
    {
        const int Next = RowIndex + (Forward ? 1 : -1);
        if (Next >= 0 && Next < FRowCount) RowIndex = Next;
        (void)CellIndex;
    }
    // An index outside the strip, such as the -1 that Init reports for no focused item, gives null
    // instead of a lookup.
    TcxCustomInplaceEditContainer* GetCellContainer(int, int CellIndex) override
    {
        return CellIndex >= 0 && CellIndex < Control()->GetContainerCount() ? Control()->GetContainer(CellIndex) : nullptr;
    }
    int GetCount(int) override { return Control()->GetContainerCount(); }
    void Init(int& RowIndex, int& CellIndex, int& RowCount) override
    {
        RowIndex = FController->GetFocusedRecordIndex();
        TcxCustomInplaceEditContainer* Item = FController->GetFocusedItem();
        CellIndex = Item ? Item->GetItemIndex() : -1;
        RowCount = FController->GetDataController()->GetRecordCount();
    }
    void SetFocusCell(int RowIndex, int CellIndex, TShiftState) override
    {
        FController->SetFocusedRecordItem(RowIndex, GetCellContainer(RowIndex, CellIndex));
    }
};

// A drag item that records the deltas a sizing drag applies.
class TSizingRecorder : public TObject, public IcxDragSizing {
public:
    bool CanSizing(bool) override { return true; }
    void GetSizingBoundsRect(bool, TRect& R) override { R = Bounds; }
    int GetSizingIncrement(bool) override { return Increment; }
    bool IsDynamicUpdate() override { return Dynamic; }
    void SetSizeDelta(bool, int Delta) override { Deltas.push_back(Delta); }
    TRect Bounds{0, 0, 300, 100};
    // Pixels per unit of delta: with 4, a movement of 5 pixels is recorded as 1.
    int Increment = 1;
    // When false, a drag reports one total at release; when true, it reports while the mouse
    // moves.
    bool Dynamic = false;
    std::vector<int> Deltas;
};

class TStripController : public TcxCustomControlController {
    LORVANE_CLASS(TStripController, TcxCustomControlController)
public:
    explicit TStripController(TObject* AControl) : TcxCustomControlController(AControl) {}
    TcxEditCellViewInfo* GetFocusedCellViewInfo(TcxCustomInplaceEditContainer* Item) override
    {
        // Null is also the answer for an item that has no cell yet, because cells first appear in
        // a layout.
        if (!Item) return nullptr;
        auto* ViewInfo = static_cast<TStripViewInfo*>(GetEditingControl()->GetViewInfo());
        auto It = ViewInfo->Cells.find(Item);
        return It == ViewInfo->Cells.end() ? nullptr : It->second;
    }
    TClass GetNavigatorClass() const override { return ClassOf<TStripNavigator>(); }
    // The strip does not scroll to its focus, so cells stay where ClickCell expects them.
    void MakeFocusedItemVisible() override {}
    void MakeFocusedRecordVisible() override {}
    // Presses start a drag only in tests that have set Sizing; elsewhere they remain plain clicks.
    bool StartDragAndDrop(const TPoint&) override { return Sizing != nullptr; }
    TClass GetDragAndDropObjectClass() override { return ClassOf<TcxSizingDragAndDropObject>(); }
    void BeginDragAndDrop() override
    {
        // The item is put in place before the base call begins the drag that uses it.
        DragItem = Sizing;
        TcxCustomControlController::BeginDragAndDrop();
    }
    // True makes sizing follow the vertical movement: the tests drag at a fixed x, and the deltas
    // come from the heights.
    bool GetSizingDirection() override { return true; }
    // A vertical bar of records 0..VMax with VPage shown, when VShown.
    void SetScrollBarsParameters() override
    {
        if (VShown) GetEditingControl()->SetScrollBarInfo(sbVertical, 0, VMax, 1, VPage, VPos, true, true);
    }
    void Scroll(TScrollBarKind Kind, TScrollCode, int& Pos) override
    {
        if (Kind != sbVertical) return;
        Scrolls.push_back(Pos);
        // The new position is stored before the refresh, because SetScrollBarsParameters passes
        // VPos on to the bar.
        VPos = Pos;
        GetEditingControl()->RefreshScrollBars();
    }
    bool VShown = false;
    int VMax = 0, VPage = 0, VPos = 0;
    TSizingRecorder* Sizing = nullptr;
    std::vector<int> Scrolls;
};

class TStripControl : public TcxExtEditingControl {
public:
    // Initialize runs in this constructor, where virtual calls already reach the strip's class
    // getters. Called from the base constructor, they would resolve to the base versions.
    explicit TStripControl(TComponent* AOwner) : TcxExtEditingControl(AOwner) { Initialize(); }
    TClass GetControllerClass() const override { return ClassOf<TStripController>(); }
    TClass GetViewInfoClass() const override { return ClassOf<TStripViewInfo>(); }
    TClass GetPainterClass() const override { return ClassOf<TStripPainter>(); }
    void AfterLayoutChanged() override { Events.push_back("after"); }
    void BeforeLayoutUpdate() override { Events.push_back("before"); }
    void CalculateViewInfo() override
    {
        Events.push_back("calculate");
        TcxExtEditingControl::CalculateViewInfo();
    }
    // A layout change that causes another, as scroll bars that come or go do.
    void RefreshScrollBars() override
    {
        TcxExtEditingControl::RefreshScrollBars();
        if (Nest > 0) {
            // Counted down before the nested call, so the recursion ends after Nest extra layouts.
            --Nest;
            LayoutChanged();
        }
    }
    void RemoveContainer(TcxCustomInplaceEditContainer* Item) override
    {
        // The cell is dropped while the item still belongs to the control. The view info may
        // already be gone, hence the check.
        if (GetViewInfo()) static_cast<TStripViewInfo*>(GetViewInfo())->Forget(Item);
        TcxExtEditingControl::RemoveContainer(Item);
    }
    TStripController* Controller() const { return static_cast<TStripController*>(GetController()); }
    TStripViewInfo* StripViewInfo() const { return static_cast<TStripViewInfo*>(GetViewInfo()); }
    // Throws for an item without a cell, so a layout must have run first.
    TcxEditCellViewInfo* CellOf(TcxCustomInplaceEditContainer* Item) const { return StripViewInfo()->Cells.at(Item); }
    std::vector<String> Events;
    int Nest = 0;
};

// The user interface started; a shown form holding a strip of Count text
// items over Records records.
class ContainerTest : public UserInterfaceTest {
protected:
    // The form goes before the user interface it depends on is shut down. A test that deletes the
    // form itself must set the pointer to null.
    void TearDown() override
    {
        delete Form;
        Form = nullptr;
        UserInterfaceTest::TearDown();
    }
    // Builds the form, strip, items and records, focuses the first record if there is one, and
    // lays everything out so that the cells exist on return. Items is appended to, so a second
    // call in one test needs the old form deleted and Items cleared first.
    TStripControl* MakeStrip(int Count, int Records)
    {
        Form = ShowForm();
        Strip = new TStripControl(Form);
        Strip->SetParent(Form);
        Strip->SetBounds(0, 0, 300, 100);
        for (int I = 0; I < Count; ++I) {
            auto* Item = new TStripItem(Form);
            Item->SetPropertiesClassName("TcxTextEditProperties");
            Item->SetEditingControl(Strip);
            Items.push_back(Item);
        }
        for (int R = 0; R < Records; ++R) {
            const int Index = Strip->GetDataController()->AppendRecord();
            // The text names its place: record 1, item 0 holds "v10". The item index serves as the
            // value index because items are attached in that order.
            for (int I = 0; I < Count; ++I)
                Strip->GetDataController()->SetValue(Index, I, Variant(String("v") + std::to_string(R) + std::to_string(I)));
        }
        if (Records > 0) Strip->GetDataController()->ChangeFocusedRowIndex(0);
        ProcessPendingMessages();
        Strip->LayoutChanged();
        ProcessPendingMessages();
        return Strip;
    }
    POINT ScreenAt(int X, int Y)
    {
        const TPoint P = Strip->ClientToScreen(TPoint{X, Y});
        return POINT{P.x, P.y};
    }
    void ClickCell(int Index, TInputButton Button = TInputButton::Left)
    {
        // Aims at the middle of an 80 by 20 cell; for index 1 that is the point (120, 10).
        Input::Click(Button, ScreenAt(Index * 80 + 40, 10));
        ProcessPendingMessages();
    }
    // Null while no cell is being edited.
    TcxCustomEdit* Editor() const { return Strip->GetController()->GetEditingController()->GetEdit(); }

    TForm* Form = nullptr;
    TStripControl* Strip = nullptr;
    std::vector<TStripItem*> Items;
};

}  // namespace containertest
