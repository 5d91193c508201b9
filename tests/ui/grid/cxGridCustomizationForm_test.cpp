/*
 * Checks the form from which a table view's columns are customized: which columns it lists, when
 * it hides, closes and is freed, and how a column is dragged between its list and the view. Small
 * descendants stand in for a real view's parts and pass one another on: the view names the
 * controller, the controller the form, the form its list box. A drag starts from a hit test that
 * carries the item and names the moving object, which shows or hides the item when it is dropped.
 * Tests process pending messages after input before they look at the result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/ui/grid/GridTestSupport.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/grid/cxGridCustomizationForm.h"
#include "ui/grid/cxGridTable.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableOptions.h"
#include "ui/pages/cxPC.h"

namespace {

// What a press on an entry of the list, or on a column, grips: the item.
class TFormItemHitTest : public TcxCustomGridViewHitTest {
    LORVANE_CLASS(TFormItemHitTest, TcxCustomGridViewHitTest)
public:
    int GetHitTestCode() const override { return 900; }
    // Defined further down, because the moving object's class has to be declared first, and that
    // class in turn uses this one.
    TClass DragAndDropObjectClass() const override;
    TcxCustomGridTableItem* Item = nullptr;
    // Tells the moving object's Init whether the item was gripped in the form's list or on the
    // view.
    bool FromCustomization = false;
};

// Moves an item as the columns do: off the view into the form hides it,
// from the form onto the view (container kind 2 here) shows it.
class TFormItemMovingObject : public TcxCustomGridTableItemMovingObject {
    LORVANE_CLASS(TFormItemMovingObject, TcxCustomGridTableItemMovingObject)
public:
    using TcxCustomGridTableItemMovingObject::TcxCustomGridTableItemMovingObject;
    void GetArrowArea(TcxArrowPlace, TRect& R) override { R = TRect{}; }
    bool CanRemove() override { return RemoveAllowed; }
    void Init(const TPoint& P, TcxCustomGridHitTest* AHitTest) override
    {
        TcxCustomGridTableItemMovingObject::Init(P, AHitTest);
        // The cast holds because this class is only started with a TFormItemHitTest: by that hit
        // test itself, or by StartMovingFromView in the fixture.
        auto* hitTest = static_cast<TFormItemHitTest*>(AHitTest);
        SetSourceItem(hitTest->Item);
        SourceItemContainerKind = hitTest->FromCustomization ? cxGridItemContainerCustomizationForm : 2;
    }
    void CalculateDestParams(TcxCustomGridHitTest* AHitTest, int& AContainerKind,
                             TcxGridItemContainerZone*& AZone) override
    {
        TcxCustomGridTableItemMovingObject::CalculateDestParams(AHitTest, AContainerKind, AZone);
        const TRect client = GetSite()->GetClientRect();
        // The inherited class decides first. Only a point it assigns to no container becomes kind
        // 2, and only inside the site's client area, so a hit on the form is not overruled.
        if (AContainerKind == cxGridItemContainerNone && PtInRect(&client, AHitTest->Pos)) AContainerKind = 2;
    }
    void BeginDragAndDrop() override
    {
        TcxCustomGridTableItemMovingObject::BeginDragAndDrop();
        // Noted now because the controller forgets the moving item once the drag is over.
        MovingItemAtBegin = static_cast<TcxCustomGridTableController*>(GetController())->GetMovingItem();
    }
    void BeforeEndDragAndDrop(bool Accepted) override
    {
        TcxCustomGridTableItemMovingObject::BeforeEndDragAndDrop(Accepted);
        // Counted before Accepted is looked at, so a cancelled drag that gets here counts too.
        ++Drops;
        if (!Accepted) return;
        // Only a move from one side to the other changes anything: an item dropped back where it
        // came from keeps its visibility.
        if (DestItemContainerKind == cxGridItemContainerCustomizationForm && !IsFromCustomization())
            GetSourceItem()->SetVisible(false);
        else if (DestItemContainerKind == 2 && IsFromCustomization())
            GetSourceItem()->SetVisible(true);
    }
    // These are static because the site makes the moving object itself from its class, so a test
    // has no object to set up beforehand. SetUp resets them.
    static inline bool RemoveAllowed = true;
    static inline TcxCustomGridTableItem* MovingItemAtBegin = nullptr;
    static inline int Drops = 0;
};

TClass TFormItemHitTest::DragAndDropObjectClass() const { return ClassOf<TFormItemMovingObject>(); }

// The list of the hidden items: one text per entry, gripped as its item.
class TFormItemsListBox : public TcxCustomGridTableItemsListBox {
public:
    using TcxCustomGridTableItemsListBox::TcxCustomGridTableItemsListBox;
    int CalculateItemHeight() override { return 18; }
    TcxCustomGridHitTest* GetDragHitTest() override
    {
        auto* hitTest = TcxCustomGridHitTest::Instance<TFormItemHitTest>(TPoint{});
        // The gripped item is the selected entry, so the press must have selected it before the
        // hit test is asked for.
        hitTest->Item = GetItem(GetItemIndex());
        hitTest->FromCustomization = true;
        return hitTest;
    }
    void PaintItem(TcxCanvas* ACanvas, TRect R, int AIndex, bool) override
    {
        // Notes each painting, on the screen or into a drag picture, so a test can tell which
        // entry went into which rectangle.
        Painted.push_back({AIndex, R});
        ACanvas->FillRect(R);
        ACanvas->DrawText(GetItems()->Get(AIndex), R, 0, true);
    }
    void RefreshItems() override
    {
        TcxCustomGridTableItemsListBox::RefreshItems();
        RefreshItemsList();
    }
    struct TPaint {
        int Index;
        TRect Bounds;
    };
    std::vector<TPaint> Painted;
};

class TFormTableCustomizationForm : public TcxCustomGridTableCustomizationForm {
public:
    using TcxCustomGridTableCustomizationForm::TcxCustomGridTableCustomizationForm;
    TcxGridItemsListBoxClass GetItemsListBoxClass() override
    {
        // The class of the list box is given as a function that makes one for the form passed to
        // it.
        return [](TcxCustomGridTableCustomizationForm* AForm) -> TcxCustomGridItemsListBox* {
            return new TFormItemsListBox(AForm);
        };
    }
    void GetItemsPageCaption(String& ACaption) override { ACaption = "列"; }
};

class TFormController : public TcxCustomGridTableController {
    LORVANE_CLASS(TFormController, TcxCustomGridTableController)
public:
    using TcxCustomGridTableController::TcxCustomGridTableController;
    TcxGridCustomizationFormClass GetCustomizationFormClass() override
    {
        return &NewGridCustomizationForm<TFormTableCustomizationForm>;
    }
};

class TFormTableView : public TcxGridTableView {
    LORVANE_CLASS(TFormTableView, TcxGridTableView)
public:
    using TcxGridTableView::TcxGridTableView;

protected:
    TClass GetControllerClass() override { return ClassOf<TFormController>(); }
};

// Gives each test a grid of 400 by 300 with one table view and four columns, and the helpers for
// opening the form and dragging.
class GridCustomizationFormTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // Static fields outlive a test, so what an earlier one left in them must not reach the
        // next.
        TFormItemMovingObject::RemoveAllowed = true;
        TFormItemMovingObject::MovingItemAtBegin = nullptr;
        TFormItemMovingObject::Drops = 0;
        Grid = MakeGrid(400, 300);
        TcxGridLevel* level = Grid->GetRootLevel()->Add(Grid->GetOwner());
        View = static_cast<TFormTableView*>(Grid->CreateView(ClassOf<TFormTableView>()));
        level->SetGridView(View);
        // The captions are out of alphabetical order on purpose of the listing test: sorting by
        // caption and order of creation give different lists. The tests reach the columns by
        // index, from 0 for Zeta to 3 for Kept.
        for (const char* caption : {"Zeta", "Alpha", "Beta", "Kept"}) {
            TcxGridColumn* column = View->CreateColumn();
            column->SetCaption(caption);
            Columns.push_back(column);
        }
        ProcessPendingMessages();
    }
    TcxCustomGridTableController* Controller() const
    {
        return static_cast<TcxCustomGridTableController*>(View->GetController());
    }
    TFormTableCustomizationForm* OpenForm()
    {
        Controller()->SetCustomization(true);
        ProcessPendingMessages();
        // The cast relies on the controller's form class above. The form belongs to the running
        // customization, and deleting or closing it ends that.
        return static_cast<TFormTableCustomizationForm*>(Controller()->GetCustomizationForm());
    }
    static std::vector<String> Entries(TFormTableCustomizationForm* AForm)
    {
        std::vector<String> texts;
        TStrings* items = AForm->GetItemsListBox()->GetItems();
        for (int i = 0; i < items->GetCount(); ++i) texts.push_back(items->Get(i));
        return texts;
    }
    // A point 10 pixels into the entry and halfway down it, nine pixels below its top at a height
    // of 18. It is given in screen coordinates, as the simulated mouse takes them.
    static TPoint EntryPoint(TFormTableCustomizationForm* AForm, int AIndex)
    {
        TcxListBox* list = AForm->GetItemsListBox();
        const TRect R = list->ItemRect(AIndex);
        return list->ClientToScreen(TPoint{R.left + 10, (R.top + R.bottom) / 2});
    }
    TPoint SitePoint(int X, int Y) const { return View->GetSite()->ClientToScreen(TPoint{X, Y}); }
    void Tick()
    {
        // The clock moves on first, so that timers falling due in these 100 milliseconds are
        // handled by the messages processed next.
        AdvanceClock(100);
        ProcessPendingMessages();
    }
    // Starts moving AItem from a column of the view, as a header press would.
    void StartMovingFromView(TcxCustomGridTableItem* AItem)
    {
        TcxGridSite* site = View->GetSite();
        const TPoint P{20, 20};
        // The order matters: the site must know the class before it is asked for the object, and
        // Init must set the source item before the drag begins, since the controller's moving item
        // is noted at that point.
        site->DragAndDropObjectClass = ClassOf<TFormItemMovingObject>();
        auto* hitTest = TcxCustomGridHitTest::Instance<TFormItemHitTest>(P);
        hitTest->Item = AItem;
        hitTest->FromCustomization = false;
        static_cast<TcxCustomGridDragAndDropObject*>(site->GetDragAndDropObject())->Init(P, hitTest);
        site->BeginDragAndDrop();
        ProcessPendingMessages();
    }

    TcxGrid* Grid = nullptr;
    TFormTableView* View = nullptr;
    std::vector<TcxGridColumn*> Columns;
};

TEST_F(GridCustomizationFormTest, TheItemsPageListsTheHiddenItemsInOrderOfTheirCaptions)
{
    Columns[0]->SetVisible(false);   // Zeta
    Columns[1]->SetVisible(false);   // Alpha
    Columns[2]->SetVisible(false);   // Beta, hidden from customization as well
    Columns[2]->SetHidden(true);
    TFormTableCustomizationForm* form = OpenForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetCaption(), "定制");
    EXPECT_EQ(form->GetBorderStyle(), bsSizeToolWin);
    EXPECT_EQ(form->GetItemsPage()->GetCaption(), "列");
    EXPECT_TRUE(form->GetItemsPage()->GetTabVisible());
    EXPECT_EQ(form->GetPageControl()->GetActivePage(), form->GetItemsPage());
    // Beta is left out because it is hidden from customization, and Kept because the view still
    // shows it.
    EXPECT_EQ(Entries(form), (std::vector<String>{"Alpha", "Zeta"}));
    EXPECT_EQ(form->GetItemsListBox()->GetItemHeight(), 18);
    // The page control keeps a sixth of a line of text free around it.
    TRect content = form->GetClientRect();
    // The offset comes off all four sides: with an offset of 2, a client area of 200 by 300 would
    // leave 196 by 296.
    InflateRect(&content, -form->GetOffset(), -form->GetOffset());
    EXPECT_GT(form->GetOffset(), 0);
    EXPECT_EQ(form->GetPageControl()->GetBoundsRect(), content);

    // Showing, hiding and renaming an item refresh the list.
    Columns[0]->SetVisible(true);
    Columns[3]->SetVisible(false);
    Columns[1]->SetCaption("Gamma");
    // Zeta left the list when it was shown, Kept joined it, and Alpha was renamed in place; Beta
    // stays out as before.
    EXPECT_EQ(Entries(form), (std::vector<String>{"Gamma", "Kept"}));

    // Deleting the form directly must clear the controller's request too, just as closing it does.
    delete form;
    EXPECT_FALSE(Controller()->GetCustomization());
}

TEST_F(GridCustomizationFormTest, WithoutItemMovingTheItemsPageHasNoTab)
{
    // The form still opens and the items page still exists; only its tab is gone.
    View->GetOptionsCustomize()->SetItemMoving(false);
    TFormTableCustomizationForm* form = OpenForm();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->GetItemsPage()->GetTabVisible());
    delete form;
}

TEST_F(GridCustomizationFormTest, TheFormHidesWithTheProgramAndClosesWithItsView)
{
    // Stands for the program's main window, whose minimizing the customization form has to follow.
    TForm* mainForm = nullptr;
    Application->CreateForm(mainForm);
    mainForm->SetBounds(500, 400, 200, 100);
    mainForm->Show();
    TFormTableCustomizationForm* form = OpenForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(IsWindowVisible(form->GetHandle()));

    ShowWindow(mainForm->GetHandle(), SW_MINIMIZE);
    // The form notices the minimized window only as time passes. It is then hidden but not closed,
    // so the request for customization stays true.
    Tick();
    EXPECT_FALSE(IsWindowVisible(form->GetHandle()));
    EXPECT_TRUE(Controller()->GetCustomization());

    // Restored: the form comes back without taking the focus.
    Form->SetFocus();
    ShowWindow(mainForm->GetHandle(), SW_RESTORE);
    // Restoring may activate the main form, so the focus is put back before the active window is
    // noted. A different window after the tick would mean that the returning form took the focus.
    Form->SetFocus();
    ProcessPendingMessages();
    const HWND active = GetActiveWindow();
    Tick();
    EXPECT_TRUE(IsWindowVisible(form->GetHandle()));
    EXPECT_EQ(GetActiveWindow(), active);

    // Its view goes off the screen: the form closes itself.
    Grid->SetVisible(false);
    Tick();
    EXPECT_FALSE(Controller()->GetCustomization());
    // From here on the form pointer must not be used: the controller has let go of the form.
    EXPECT_EQ(Controller()->GetCustomizationForm(), nullptr);
    delete mainForm;
}

TEST_F(GridCustomizationFormTest, ClosingTheFormFreesItAndClearsTheRequest)
{
    TFormTableCustomizationForm* form = OpenForm();
    ASSERT_NE(form, nullptr);
    // The form is freed while the messages are processed, so the test counts the forms on Screen
    // instead of asking the form itself.
    const int forms = ::Screen->GetFormCount();
    form->Close();
    ProcessPendingMessages();
    EXPECT_FALSE(Controller()->GetCustomization());
    EXPECT_EQ(::Screen->GetFormCount(), forms - 1);
}

TEST_F(GridCustomizationFormTest, AnItemIsDraggedOutOfTheFormOnlyPastTheDragThreshold)
{
    Columns[1]->SetVisible(false);   // Alpha
    TFormTableCustomizationForm* form = OpenForm();
    ASSERT_EQ(Entries(form), (std::vector<String>{"Alpha"}));
    const TPoint press = EntryPoint(form, 0);
    // The threshold itself already counts as far enough: at 4 pixels, a move of 3 leaves the site
    // at rest and a move of 4 starts the drag.
    const int threshold = DragThreshold();
    Input::MouseDown(TInputButton::Left, press);
    Input::MouseMove(TPoint{press.x + threshold - 1, press.y});
    ProcessPendingMessages();
    EXPECT_EQ(View->GetSite()->GetDragAndDropState(), dndNone);

    Input::MouseMove(TPoint{press.x + threshold, press.y});
    ProcessPendingMessages();
    ASSERT_EQ(View->GetSite()->GetDragAndDropState(), dndDragging);
    EXPECT_EQ(TFormItemMovingObject::MovingItemAtBegin, Columns[1]);
    auto* drag = static_cast<TFormItemMovingObject*>(View->GetSite()->GetDragAndDropObject());
    EXPECT_TRUE(drag->IsFromCustomization());
    EXPECT_EQ(drag->GetCustomizationList(), form->GetItemsListBox());

    // Dropped on the view: the item shows again and leaves the list.
    Input::MouseMove(SitePoint(30, 60));
    ProcessPendingMessages();
    EXPECT_EQ(drag->GetDestItemContainerKind(), 2);
    Input::MouseUp(TInputButton::Left, SitePoint(30, 60));
    ProcessPendingMessages();
    EXPECT_EQ(TFormItemMovingObject::Drops, 1);
    EXPECT_TRUE(Columns[1]->GetVisible());
    EXPECT_TRUE(Entries(form).empty());
    EXPECT_EQ(Controller()->GetMovingItem(), nullptr);
    delete form;
}

TEST_F(GridCustomizationFormTest, AnItemDraggedOutOfTheFormIsPicturedByItsEntry)
{
    Columns[1]->SetVisible(false);   // Alpha
    Columns[2]->SetVisible(false);   // Beta
    TFormTableCustomizationForm* form = OpenForm();
    ASSERT_EQ(Entries(form), (std::vector<String>{"Alpha", "Beta"}));
    auto* list = static_cast<TFormItemsListBox*>(form->GetItemsListBox());
    // The entry is measured in the inner list box, the window in which the entries are laid out.
    TcxCustomGridItemsInnerListBox* inner = list->GetItemsInnerListBox();
    const TRect entry = inner->ItemRect(1);
    const TPoint entryOnScreen = inner->ClientToScreen(TPoint{entry.left, entry.top});
    const TPoint press = EntryPoint(form, 1);
    Input::MouseDown(TInputButton::Left, press);
    // Cleared after the press, which may repaint the list, so that the first painting noted from
    // here on is the one for the drag picture.
    list->Painted.clear();
    Input::MouseMove(TPoint{press.x + DragThreshold(), press.y});
    ProcessPendingMessages();
    ASSERT_EQ(View->GetSite()->GetDragAndDropState(), dndDragging);
    auto* drag = static_cast<TFormItemMovingObject*>(View->GetSite()->GetDragAndDropObject());

    // The source is the entry's cell, in the site's coordinates.
    TRect source;
    drag->GetSourceBounds(source);
    // The list and the site have different origins, so both corners are brought to the screen
    // before they are compared.
    const TPoint sourceOnScreen = View->GetSite()->ClientToScreen(TPoint{source.left, source.top});
    EXPECT_EQ(sourceOnScreen.x, entryOnScreen.x);
    EXPECT_EQ(sourceOnScreen.y, entryOnScreen.y);
    EXPECT_EQ(source.Width(), entry.Width());
    EXPECT_EQ(source.Height(), entry.Height());
    // The picture is the entry as the list paints it, held where it was pressed.
    TBitmap* image = drag->GetDragImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), entry.Width());
    EXPECT_EQ(image->GetHeight(), entry.Height());
    ASSERT_FALSE(list->Painted.empty());
    EXPECT_EQ(list->Painted.front().Index, 1);
    // The picture has its own origin: the entry is painted at 0, 0 and not at its place in the
    // list.
    EXPECT_EQ(list->Painted.front().Bounds, (TRect{0, 0, entry.Width(), entry.Height()}));
    // The hot spot is the press measured from the entry's corner: a press at 110, 59 on an entry
    // starting at 100, 50 gives 10, 9.
    EXPECT_EQ(drag->GetHotSpotPoint(), (TPoint{press.x - entryOnScreen.x, press.y - entryOnScreen.y}));
    int ink = 0;
    // The corner pixel serves as the background, and each pixel that differs counts as ink. Only
    // more than none is asked for, since the exact number depends on the font.
    const TColor back = image->GetCanvas()->GetPixel(0, 0);
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x) ink += image->GetCanvas()->GetPixel(x, y) != back;
    EXPECT_GT(ink, 0);   // the caption "Beta"
    // It follows the mouse.
    EXPECT_TRUE(drag->GetImageVisible());

    // Escape ends the drag before the button is released, so the release drops nothing and the
    // form can be deleted with no drag under way.
    Input::KeyPress(VK_ESCAPE);
    Input::MouseUp(TInputButton::Left, TPoint{press.x + DragThreshold(), press.y});
    ProcessPendingMessages();
    delete form;
}

TEST_F(GridCustomizationFormTest, AnItemDroppedOnTheFormHidesUnlessItMayNotBeRemoved)
{
    TFormTableCustomizationForm* form = OpenForm();
    // The list has no entries yet; the point only has to lie over the form.
    const TPoint inForm = EntryPoint(form, 0);
    // The refused drop has to come first: it leaves the column on the view, where the second pass
    // can pick it up again.
    for (bool removable : {false, true}) {
        TFormItemMovingObject::RemoveAllowed = removable;
        StartMovingFromView(Columns[3]);
        auto* drag = static_cast<TFormItemMovingObject*>(View->GetSite()->GetDragAndDropObject());
        Input::MouseMove(inForm);
        ProcessPendingMessages();
        // The two kinds differ when removal is refused: the first still names the container under
        // the mouse, while the second, which decides the drop, falls back to none.
        EXPECT_EQ(drag->PrevDestItemContainerKind, cxGridItemContainerCustomizationForm) << removable;
        EXPECT_EQ(drag->GetDestItemContainerKind(),
                  removable ? cxGridItemContainerCustomizationForm : cxGridItemContainerNone) << removable;
        Input::MouseUp(TInputButton::Left, inForm);
        ProcessPendingMessages();
        EXPECT_EQ(Columns[3]->GetVisible(), !removable) << removable;
    }
    EXPECT_EQ(Entries(form), (std::vector<String>{"Kept"}));
    delete form;
}

TEST_F(GridCustomizationFormTest, EscInTheListEndsTheDragWithoutDropping)
{
    Columns[1]->SetVisible(false);
    TFormTableCustomizationForm* form = OpenForm();
    const TPoint press = EntryPoint(form, 0);
    Input::MouseDown(TInputButton::Left, press);
    // Moves straight down this time, so the threshold is shown to count in that direction as well.
    Input::MouseMove(TPoint{press.x, press.y + 40});
    ProcessPendingMessages();
    ASSERT_EQ(View->GetSite()->GetDragAndDropState(), dndDragging);
    // The key goes to the inner list box, where the press was made, although the drag belongs to
    // the view's site; the list has to pass the cancelling on.
    form->GetItemsListBox()->GetInnerListBox()->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    ProcessPendingMessages();
    EXPECT_EQ(View->GetSite()->GetDragAndDropState(), dndNone);
    EXPECT_FALSE(Columns[1]->GetVisible());
    // Releases the simulated button, so that it is not left down for what follows.
    Input::MouseUp(TInputButton::Left, press);
    ProcessPendingMessages();
    delete form;
}

}  // namespace
