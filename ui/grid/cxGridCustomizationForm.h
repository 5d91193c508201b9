#pragma once
// The customization form a view opens beside itself: a tool window over a
// page control whose items page lists the items the user hid, to be dragged
// back into the view; its list, from which an item is dragged out; and the
// moving object that carries a table item between the view and the form.

#include <memory>

#include "platform/controls/Forms.h"
#include "ui/editors/text/cxListBox.h"
#include "ui/grid/cxGridDragAndDrop.h"

class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxPageControl;
class TcxTabSheet;
class TcxTimer;

class TcxCustomGridCustomizationForm : public TForm {
public:
    explicit TcxCustomGridCustomizationForm(TcxCustomGridController* AController);
    // Frees the timer and clears the controller's request: the form goes
    // whoever frees it.
    ~TcxCustomGridCustomizationForm() override;

    // ---- virtual operations, in their order ----
    // A sixth of the height of "Qq" in the form's font.
    virtual void CalculateOffset();
    virtual void CreateControls();
    virtual void GetContentBounds(TRect& R);
    virtual void GetPageControlBounds(TRect& R) { GetContentBounds(R); }
    virtual void CreatePages() {}
    virtual void RefreshData() {}

    // What the constructor cannot run: the virtual operations of the class
    // made. The forms' class references call it once after making a form.
    void Initialize();

    TcxCustomGridController* GetController() const { return FController; }
    TcxCustomGridView* GridView() const;
    // Hidden while the program is minimised, shown again (without taking
    // the focus) when it is restored, closed once its view or site is gone
    // from the screen.
    void CheckVisibility();
    TcxTabSheet* CreatePage(const String& ACaption, bool ATabVisible);
    void ActivatePage(TcxTabSheet* APage);
    TcxPageControl* GetPageControl() const { return FPageControl; }
    TcxTimer* GetVisibilityTimer() const { return FVisibilityTimer.get(); }
    int GetOffset() const { return FOffset; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;

private:
    TcxCustomGridController* FController;
    std::unique_ptr<TcxTimer> FVisibilityTimer;
    int FOffset = 0;
    TcxPageControl* FPageControl = nullptr;
};

// The customization forms' class reference for a form class T.
template <typename T>
TForm* NewGridCustomizationForm(TcxCustomGridController* AController)
{
    auto* form = new T(AController);
    form->Initialize();
    return form;
}

class TcxCustomGridItemsListBox;

// The list box inside an items list: a press on an entry and a move beyond
// the drag threshold (or onto another entry) drags the entry's item into
// the view's site.
class TcxCustomGridItemsInnerListBox : public TcxInnerListBox {
public:
    explicit TcxCustomGridItemsInnerListBox(TComponent* AOwner);
    TcxCustomGridItemsListBox* GetItemsListBox() const;
    // -1 without a press.
    int DragItemIndex = -1;
    TPoint DragStartPoint{};

protected:
    void CreateWnd() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WndProc(TMessage& Message) override;

private:
    void StartDragging();
};

class TcxCustomGridItemsListBox : public TcxListBox {
public:
    explicit TcxCustomGridItemsListBox(TcxCustomGridCustomizationForm* AForm);

    // ---- virtual operations, in their order ----
    virtual int CalculateItemHeight() = 0;
    // The hit test whose drag-and-drop object moves the selected entry's item.
    virtual TcxCustomGridHitTest* GetDragHitTest() = 0;
    virtual void PaintItem(TcxCanvas* ACanvas, TRect R, int AIndex, bool AFocused) = 0;
    virtual void RefreshItems();

    bool DoDrawItem(TcxCanvas* ACanvas, int AIndex, const TRect& R, TOwnerDrawState AState) override;
    TcxCustomGridItemsInnerListBox* GetItemsInnerListBox() const;
    TcxCustomGridCustomizationForm* GetForm() const { return FForm; }
    TcxCustomGridView* GridView() const { return FForm->GridView(); }
    // The item height again, once there is a window to measure in.
    void UpdateItemHeight();

protected:
    void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;

private:
    TcxCustomGridCustomizationForm* FForm;
};

// The items the user hid, by their customization captions: the entries a
// table view's form offers.
class TcxCustomGridTableItemsListBox : public TcxCustomGridItemsListBox {
public:
    using TcxCustomGridItemsListBox::TcxCustomGridItemsListBox;
    void RefreshItemsList();
    TcxCustomGridTableView* GetTableView() const;
    // The item of an entry.
    TcxCustomGridTableItem* GetItem(int AIndex) const;
};

class TcxCustomGridTableCustomizationForm;
// Makes the items list of a table view's customization form.
using TcxGridItemsListBoxClass = TcxCustomGridItemsListBox* (*)(TcxCustomGridTableCustomizationForm* AForm);

class TcxCustomGridTableCustomizationForm : public TcxCustomGridCustomizationForm {
public:
    using TcxCustomGridCustomizationForm::TcxCustomGridCustomizationForm;

    // ---- virtual operations, in their order ----
    virtual TcxGridItemsListBoxClass GetItemsListBoxClass() = 0;
    virtual void GetItemsPageCaption(String& ACaption) = 0;
    // The view lets items be moved.
    virtual bool GetItemsPageVisible();

    void CreateControls() override;
    void CreatePages() override;
    // An item's caption, hiding or visibility changed.
    void RefreshData() override;

    TcxCustomGridItemsListBox* GetItemsListBox() const { return FItemsListBox; }
    TcxTabSheet* GetItemsPage() const { return FItemsPage; }

private:
    TcxCustomGridItemsListBox* FItemsListBox = nullptr;
    TcxTabSheet* FItemsPage = nullptr;
};

// ---- moving a table item between the view and the customization form ----

// Where in a container a moved item would go.
class TcxGridItemContainerZone : public TObject {
public:
    explicit TcxGridItemContainerZone(int AItemIndex) : ItemIndex(AItemIndex) {}
    virtual bool IsEqual(TcxGridItemContainerZone* AZone) { return AZone && AZone->ItemIndex == ItemIndex; }
    int ItemIndex;
};

// What the customization form is to a moved item's container kind.
constexpr int cxGridItemContainerNone = 0;
constexpr int cxGridItemContainerCustomizationForm = 1;

class TcxCustomGridTableMovingObject : public TcxCustomGridMovingObject {
    LORVANE_CLASS(TcxCustomGridTableMovingObject, TcxCustomGridMovingObject)
public:
    using TcxCustomGridMovingObject::TcxCustomGridMovingObject;
    void DragAndDrop(const TPoint& P, bool& Accepted) override;
};

class TcxCustomGridTableItemMovingObject : public TcxCustomGridTableMovingObject {
    LORVANE_CLASS(TcxCustomGridTableItemMovingObject, TcxCustomGridTableMovingObject)
public:
    using TcxCustomGridTableMovingObject::TcxCustomGridTableMovingObject;
    ~TcxCustomGridTableItemMovingObject() override;

    // ---- virtual operations added, in their order ----
    virtual void CalculateDestParams(TcxCustomGridHitTest* AHitTest, int& AContainerKind,
                                     TcxGridItemContainerZone*& AZone);
    virtual void CheckDestParams();

    void BeginDragAndDrop() override;
    void DragAndDrop(const TPoint& P, bool& Accepted) override;
    void BeforeEndDragAndDrop(bool Accepted) override;
    TObject* GetCustomizationList() override;
    bool IsFromCustomization() override { return SourceItemContainerKind == cxGridItemContainerCustomizationForm; }
    // An item dragged out of the customization form: its entry's bounds,
    // mapped into the site, and a picture of the entry as the list paints it.
    void GetSourceBounds(TRect& R) override;
    void InitDragImage() override;
    void PaintCustomizationItem(TcxCanvas* ACanvas, const TRect& R, TObject* AItem) override;

    int GetDestItemContainerKind() const { return DestItemContainerKind; }
    void SetDestItemContainerKind(int Value);
    TcxGridItemContainerZone* GetDestZone() const { return DestZone.get(); }
    // An equal zone is dropped and the old one kept.
    void SetDestZone(TcxGridItemContainerZone* Value);
    // The item dragged; the subclass sets it when the drag starts.
    TcxCustomGridTableItem* GetSourceItem() const { return FSourceItem; }
    void SetSourceItem(TcxCustomGridTableItem* Value) { FSourceItem = Value; }

    int DestItemContainerKind = cxGridItemContainerNone;
    std::unique_ptr<TcxGridItemContainerZone> DestZone;
    int PrevDestItemContainerKind = cxGridItemContainerNone;
    int SourceItemContainerKind = cxGridItemContainerNone;

private:
    TcxCustomGridTableItem* FSourceItem = nullptr;
};
