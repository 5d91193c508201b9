#pragma once
// The grid's customization at run time: a small floating window that lists
// the hidden rows and the hidden categories. Rows dragged from the grid onto
// it are hidden; rows dragged from it onto the grid show again at the place
// of the drop. The categories page also makes new, empty categories through a
// small dialog and deletes them.

#include <memory>

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "ui/foundation/cxControl.h"
#include "ui/vgrid/container/cxInplaceContainer.h"

class TBevel;
class TcxButton;
class TcxCanvas;
class TcxCustomRow;
class TcxCustomRowHeaderInfo;
class TcxCustomVerticalGrid;
class TcxLookAndFeel;
class TcxTextEdit;
class TPageControl;
class TPanel;
class TTabSheet;

// One list of the window: hidden category rows, or the other hidden rows.
// Each item has an empty text and the header info of its row as object, and
// is drawn as that row's header by the grid's painter.
class TcxVerticalGridItemsCustomizeListBox : public TcxCustomizeListBox {
public:
    TcxVerticalGridItemsCustomizeListBox(TComponent* AOwner, bool AIsCategoryList, TcxCustomVerticalGrid* AGrid);
    ~TcxVerticalGridItemsCustomizeListBox() override;

    bool IsCategoryList() const { return FIsCategoryList; }
    // Lists again the rows of the grid that are hidden and may be shown here.
    void RefreshItems();
    // The row of an item, nullptr outside the items.
    TcxCustomRow* RowOfItem(int Index);
    // The row the grid is dragging, nullptr when none.
    TcxCustomRow* GetDragRow() const;

protected:
    virtual void CalculateItem(const TRect& R, TcxCustomRowHeaderInfo* HeaderInfo);
    virtual void StartDragRow();
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
    void DragDrop(TObject* Source, int X, int Y) override;
    void Dispatch(TMessage& Message) override;
    void CNDrawItem(TMessage& Message) override;
    // The row is the grid's to drag, not the list's.
    void BeginDragAndDrop() override;

private:
    bool CanDropDragRow(TObject* Source) const;

    std::unique_ptr<TcxCanvas> FCanvas;
    bool FDragging = false;   // a press on an item is held
    bool FIsCategoryList;
    TcxCustomVerticalGrid* FGrid;
    int FDragItemIndex = -1;
    TPoint FMouseDownPos{};
    bool FPainting = false;
};

class TcxVerticalGridCustomizing : public TcxOwnedInterfacedPersistent {
    LORVANE_CLASS(TcxVerticalGridCustomizing, TcxOwnedInterfacedPersistent)
public:
    using TCreateArg = TPersistent*;
    explicit TcxVerticalGridCustomizing(TPersistent* AGrid);
    ~TcxVerticalGridCustomizing() override;

    // RowCount, then Visible, of another customizing object.
    void Assign(TPersistent* Source) override;
    virtual void InitControls();
    // Whether a screen point lies over one of the shown lists.
    virtual bool PtInListBoxes(const TPoint& P);
    virtual void CreateCategoryRow();
    virtual void CreateControls();
    virtual void FormClose(TObject* Sender, TCloseAction& Action);
    virtual void FormShow(TObject* Sender);
    virtual void Invalidate();
    // The window's width in widths of "0", and the room added to each line.
    virtual void GetFormMetrics(int& WidthInDigits, int& LineSpacing);
    virtual void RefreshLists();
    virtual void Refresh() { RefreshLists(); }

    void ShowCategoriesPage();
    void ShowRowsPage();
    void UpdateButtons(TObject* Sender = nullptr);
    void NewCategoryClick(TObject* Sender);
    void DeleteCategoryClick(TObject* Sender);

    int GetRowCount() const { return FRowCount; }
    // Values below 2 are stored as 2.
    void SetRowCount(int Value) { FRowCount = Value > 1 ? Value : 2; }
    bool ShowCategoryButtons = true;
    bool GetVisible() const { return FVisible; }
    // Shown only on a grid with rows.
    void SetVisible(bool Value);

    TcxCustomVerticalGrid* GetGrid() const { return FGrid; }
    TForm* GetForm() const { return FForm; }
    TcxVerticalGridItemsCustomizeListBox* GetRowList() const { return FRowListBox; }
    TcxVerticalGridItemsCustomizeListBox* GetCategoryList() const { return FCategoryListBox; }
    TPageControl* GetPageControl() const { return FPageControl; }
    TTabSheet* GetRowsSheet() const { return FRowsSheet; }
    TTabSheet* GetCategoriesSheet() const { return FCategoriesSheet; }
    TcxButton* GetNewButton() const { return FNewButton; }
    TcxButton* GetDeleteButton() const { return FDeleteButton; }
    int GetLineHeight() const { return FLineHeight; }

protected:
    void CreateForm();
    void CreateButtonsPanel();
    void DestroyForm();
    void ShowForm();
    void RefillList(TcxVerticalGridItemsCustomizeListBox* List, int LastIndex);
    void SetControlParent(TControl* Control, TWinControl* Parent);

private:
    TcxVerticalGridItemsCustomizeListBox* FCategoryListBox = nullptr;
    TForm* FForm = nullptr;
    TcxVerticalGridItemsCustomizeListBox* FRowListBox = nullptr;
    int FLastCategoryIndex = 0;
    int FLastRowIndex = 0;
    TPoint FLastPosition{-10000, -10000};
    int FLineHeight = 0;
    TPageControl* FPageControl = nullptr;
    TPanel* FButtonsPanel = nullptr;
    TcxButton* FNewButton = nullptr;
    TcxButton* FDeleteButton = nullptr;
    int FRowCount = 10;
    TDragMode FSavedDragMode = dmManual;
    TTabSheet* FCategoriesSheet = nullptr;
    TTabSheet* FRowsSheet = nullptr;
    TcxCustomVerticalGrid* FGrid;
    bool FVisible = false;
};

// The dialog that names a new category: OK only with a name.
class TfmCreateCategory : public TForm {
public:
    explicit TfmCreateCategory(TComponent* AOwner);
    // Takes the owner form's font and sits centred over it, with the buttons
    // and the edit in LookAndFeel.
    void Prepare(TForm* AOwner, TcxLookAndFeel* ALookAndFeel);
    void edCaptionPropertiesChange(TObject* Sender);

    TLabel* lbCaption;
    TBevel* Bevel;
    TcxTextEdit* edCaption;
    TcxButton* btOK;
    TcxButton* btCancel;

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    void FormCreate();
    HWND FOwnerWindow = nullptr;
};

// Asks for a category's caption, starting from ACaption; True with the typed
// caption in ACaption when the user pressed OK.
bool ShowCreateCategoryDialog(TForm* AOwner, String& ACaption, TcxLookAndFeel* ALookAndFeel);
