// The combo box: its popup list sized by DropDownRows, the keys that close
// it with the item taken or not, typing against the items in the list
// styles, the mouse choosing an item, double clicks stepping through the
// items, dragging from the editor into the list, the item the program
// moves to kept under a resting pointer, the closed combo's item drawn by
// its owner, its registration, and a form of a combo, a mask edit and a
// push button driven by posted input.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "tests/ui/editors/text/SoilForm.h"

namespace combo_box_test {

using soil_form::SoilItems;

class ComboBoxTest : public TextEditTest {
protected:
    void SetUp() override
    {
        TextEditTest::SetUp();
        form = ShowForm();
        combo = NewTextEdit<TcxComboBox>(form);
        other = new TEdit(form);
        other->SetParent(form);
        other->SetBounds(10, 200, 100, 21);
        Props()->OnClosePopup = [this](TObject*, int reason) { reasons.push_back(static_cast<PopupCloseReason>(reason)); };
        ProcessPendingMessages();
    }
    TcxComboBoxProperties* Props() { return combo->GetProperties(); }
    void Fill(int Count)
    {
        Props()->GetItems()->Clear();
        for (int i = 0; i < Count; ++i) Props()->GetItems()->Add("第" + std::to_string(i + 1) + "层");
    }
    void FillSoils()
    {
        Props()->GetItems()->Clear();
        for (const char* item : SoilItems) Props()->GetItems()->Add(item);
    }
    TcxCustomComboBoxListBox* List()
    {
        return static_cast<TcxCustomComboBoxListBox*>(combo->GetLookupData()->GetList());
    }
    void Open()
    {
        combo->SetDroppedDown(true);
        ProcessPendingMessages();
        ASSERT_TRUE(combo->GetDroppedDown());
    }
    static void PressAltDown()
    {
        Input::KeyDown(VK_MENU);
        Input::KeyPress(VK_DOWN);
        Input::KeyUp(VK_MENU);
        ProcessPendingMessages();
    }
    TForm* form = nullptr;
    TcxComboBox* combo = nullptr;
    TEdit* other = nullptr;
    std::vector<PopupCloseReason> reasons;
};

// An editor placed into a cell is given the cell's value, then activated:
// its list's item is the value's item at once, whatever item it held
// before, in every list style (incremental search waits for keys in the
// editable one, so only the activation tells the list).
TEST_F(ComboBoxTest, ActivationInACellPointsTheListAtTheCellsItem)
{
    FillSoils();
    for (TcxEditDropDownListStyle style : {lsEditList, lsEditFixedList, lsFixedList}) {
        SCOPED_TRACE(static_cast<int>(style));
        Props()->SetDropDownListStyle(style);
        combo->SetItemIndex(0);
        combo->SetEditValue(Variant(std::string(SoilItems[2])));
        TcxCustomEditData* data = nullptr;
        combo->Activate(data);
        EXPECT_EQ(combo->GetLookupData()->GetCurrentKey(), Variant(2));
        delete data;
    }
}

// The list shows DropDownRows whole rows at most, with a vertical bar for the
// rest; fewer items show as many rows; rows below 1 are ignored.
TEST_F(ComboBoxTest, TheListShowsDropDownRowsAndABarForTheRest)
{
    struct Case {
        int items, rows;
        int shownRows;
        bool bar;
    };
    const Case cases[] = {
        {20, 8, 8, true}, {3, 8, 3, false}, {8, 8, 8, false}, {9, 8, 8, true},
        {20, 0, 8, true}, {20, -3, 8, true}, {20, 12, 12, true}, {1, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << " items, " << c.rows << " rows");
        Props()->SetDropDownRows(8);
        Props()->SetDropDownRows(c.rows);
        Fill(c.items);
        Focus(combo);
        Open();
        TcxCustomComboBoxListBox* list = List();
        ASSERT_NE(list, nullptr);
        const int rowHeight = list->GetItemHeight(-1);
        ASSERT_GT(rowHeight, 0);
        EXPECT_EQ(list->GetCount(), c.items);
        EXPECT_EQ(list->GetClientRect().Height(), c.shownRows * rowHeight);
        EXPECT_EQ(list->GetVScrollBar()->GetVisible(), c.bar);
        // The popup holds the list and its frame, no more.
        const TRect E = combo->GetPopupWindow()->GetEditViewInfo()->GetClientExtent();
        EXPECT_EQ(combo->GetPopupWindow()->GetHeight(), c.shownRows * rowHeight + E.top + E.bottom);
        combo->SetDroppedDown(false);
        ProcessPendingMessages();
    }
}

// Each key closes the open list with its reason; the item moved to in the
// list becomes the combo's only when the reason takes it.
TEST_F(ComboBoxTest, KeysCloseTheListTakingTheItemOrNot)
{
    enum Key { F4, AltDown, Enter, Esc, Tab };
    struct Case {
        Key key;
        bool postOnTab;
        PopupCloseReason reason;
        bool taken;
    };
    const Case cases[] = {
        {F4, false, pcrToggle, true},     {AltDown, false, pcrToggle, true}, {Enter, false, pcrAccept, true},
        {Esc, false, pcrCancel, false},   {Tab, true, pcrTab, true},         {Tab, false, pcrUnknown, false},
    };
    FillSoils();
    for (TcxEditDropDownListStyle style : {lsEditList, lsEditFixedList, lsFixedList}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "style " << style << " key " << c.key << " tab posts " << c.postOnTab);
            Props()->SetDropDownListStyle(style);
            Props()->PostPopupValueOnTab = c.postOnTab;
            Focus(combo);
            combo->SetItemIndex(0);
            Press(VK_F4);
            ASSERT_TRUE(combo->GetDroppedDown());
            EXPECT_EQ(List()->GetItemIndex(), 0);
            // Down moves in the open list only; the text waits for the closing key.
            Press(VK_DOWN);
            EXPECT_EQ(List()->GetItemIndex(), 1);
            EXPECT_EQ(combo->GetText(), "粉土");
            reasons.clear();
            const int beeps = GetBeepCount();
            switch (c.key) {
            case F4: Press(VK_F4); break;
            case AltDown: PressAltDown(); break;
            case Enter: Press(VK_RETURN); break;
            case Esc: Press(VK_ESCAPE); break;
            case Tab: Press(VK_TAB); break;
            }
            EXPECT_FALSE(combo->GetDroppedDown());
            EXPECT_EQ(reasons, std::vector<PopupCloseReason>{c.reason});
            EXPECT_EQ(combo->GetItemIndex(), c.taken ? 1 : 0);
            EXPECT_EQ(combo->GetText(), c.taken ? "粉质黏土" : "粉土");
            EXPECT_EQ(combo->GetEditValue().AsString(), c.taken ? "粉质黏土" : "粉土");
            // The list forgets the item it was moved to when it was not taken.
            EXPECT_EQ(List()->GetItemIndex(), combo->GetItemIndex());
            EXPECT_EQ(GetBeepCount(), beeps);
        }
    }
}

// Typing 粉 opens the list and completes to 粉土 with 土 selected in every
// list style; Down and Enter then choose 粉质黏土.
TEST_F(ComboBoxTest, TypingCompletesAgainstTheItemsAndOpensTheList)
{
    FillSoils();
    for (TcxEditDropDownListStyle style : {lsEditList, lsEditFixedList, lsFixedList}) {
        SCOPED_TRACE(style);
        Props()->SetDropDownListStyle(style);
        combo->SetItemIndex(-1);
        Focus(combo);
        Type("粉");
        EXPECT_TRUE(combo->GetDroppedDown());
        EXPECT_EQ(combo->GetText(), "粉土");
        EXPECT_EQ(combo->GetSelStart(), 1);
        EXPECT_EQ(combo->GetSelLength(), 1);
        EXPECT_EQ(combo->GetItemIndex(), 0);
        EXPECT_EQ(List()->GetItemIndex(), 0);
        Press(VK_DOWN);
        EXPECT_EQ(List()->GetItemIndex(), 1);
        Press(VK_RETURN);
        EXPECT_FALSE(combo->GetDroppedDown());
        EXPECT_EQ(combo->GetText(), "粉质黏土");
        EXPECT_EQ(combo->GetItemIndex(), 1);
        other->SetFocus();
        ProcessPendingMessages();
    }
}

// In the fixed list a character that continues no item leaves the text an
// item; in the free style it is typed.
TEST_F(ComboBoxTest, ACharacterThatContinuesNoItemIsRefusedOnlyByTheListStyles)
{
    FillSoils();
    struct Case {
        TcxEditDropDownListStyle style;
        const char* text;
        int itemIndex;
    };
    const Case cases[] = {{lsEditList, "粉砂", -1}, {lsEditFixedList, "粉土", 0}, {lsFixedList, "粉土", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Props()->SetDropDownListStyle(c.style);
        combo->SetItemIndex(-1);
        Focus(combo);
        Type("粉");
        Type("砂");
        EXPECT_EQ(combo->GetText(), c.text);
        EXPECT_EQ(combo->GetItemIndex(), c.itemIndex);
        other->SetFocus();
        ProcessPendingMessages();
    }
}

// A click on a row of the open list chooses it and closes the list.
TEST_F(ComboBoxTest, AClickOnARowChoosesIt)
{
    FillSoils();
    Focus(combo);
    Open();
    TcxCustomComboBoxListBox* list = List();
    const TRect row = list->ItemRect(2);
    const TPoint at = list->ClientToScreen(TPoint{row.left + 5, (row.top + row.bottom) / 2});
    Input::MouseMove(at);
    Input::Click(TInputButton::Left, at);
    ProcessPendingMessages();
    EXPECT_FALSE(combo->GetDroppedDown());
    EXPECT_EQ(reasons, std::vector<PopupCloseReason>{pcrAccept});
    EXPECT_EQ(combo->GetText(), "砂岩");
    EXPECT_EQ(combo->GetItemIndex(), 2);
}

// With Revertable a double click on the closed combo steps to the next item,
// from the last back to the first.
TEST_F(ComboBoxTest, DoubleClicksStepThroughTheItemsWhenRevertable)
{
    FillSoils();
    Props()->SetDropDownListStyle(lsEditList);
    combo->SetItemIndex(1);
    const TPoint at = combo->ClientToScreen(TPoint{20, 10});
    for (bool revertable : {false, true}) {
        SCOPED_TRACE(revertable);
        Props()->Revertable = revertable;
        combo->SetItemIndex(1);
        std::vector<int> seen;
        for (int i = 0; i < 3; ++i) {
            Input::DoubleClick(TInputButton::Left, at);
            ProcessPendingMessages();
            seen.push_back(combo->GetItemIndex());
        }
        EXPECT_FALSE(combo->GetDroppedDown());
        EXPECT_EQ(seen, revertable ? (std::vector<int>{2, 0, 1}) : (std::vector<int>{1, 1, 1}));
    }
}

// An empty list does not open; F4 changes nothing.
TEST_F(ComboBoxTest, AnEmptyListDoesNotOpen)
{
    Focus(combo);
    Press(VK_F4);
    EXPECT_FALSE(combo->GetDroppedDown());
    EXPECT_FALSE(combo->IsPopupInitialized());
}

TEST_F(ComboBoxTest, TheSettingsAreRegisteredWithTheirDescription)
{
    TcxRegisteredClasses* list = GetRegisteredEditProperties();
    const int index = list->GetIndexByClass(ClassOf<TcxComboBoxProperties>());
    ASSERT_NE(index, -1);
    EXPECT_EQ(list->GetDescription(index), "ComboBox");
    // The list styles map onto the text editor's editing modes.
    const std::pair<TcxEditDropDownListStyle, TcxTextEditingMode> modes[] = {
        {lsEditFixedList, temListEdit}, {lsEditList, temFree}, {lsFixedList, temListOnly}};
    for (auto [style, mode] : modes) {
        Props()->SetDropDownListStyle(style);
        EXPECT_EQ(Props()->GetTextEditingMode(), mode);
        EXPECT_EQ(Props()->DropsDownOnClick(), style == lsFixedList);
    }
}

// A form as the program builds them: a fixed-list combo of Chinese items, a
// regular-expression mask edit and a push button, driven by posted input.
// The list opens below the combo with the row moved to in the highlight
// colour; Enter takes it, Tab moves on, the mask refuses what does not fit
// and Space clicks the button.
TEST_F(ComboBoxTest, AFormDrivenByPostedInputShowsTheListBelowWithTheRowHighlighted)
{
    const soil_form::SoilForm soils = soil_form::CompleteSoilForm(form, combo);
    TcxMaskEdit* mask = soils.Mask;
    TcxButton* button = soils.Button;
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    other->SetVisible(false);
    ProcessPendingMessages();

    Focus(combo);
    Type("粉");
    Press(VK_DOWN);
    ASSERT_TRUE(combo->GetDroppedDown());
    TcxCustomEditPopupWindow* popup = combo->GetPopupWindow();
    const TPoint below = combo->ClientToScreen(TPoint{0, combo->GetHeight()});
    EXPECT_EQ(popup->GetLeft(), below.x);
    EXPECT_EQ(popup->GetTop(), below.y);
    TcxCustomComboBoxListBox* list = List();
    UpdateWindow(popup->GetHandle());
    HDC dc = GetDC(list->GetHandle());
    struct Spot {
        const char* name;
        int row;
        COLORREF colour;
    };
    const Spot spots[] = {{"the row moved to, right of its text", 1, ColorToRGB(clHighlight)},
                          {"the row the text came from", 0, ColorToRGB(clWindow)},
                          {"the row below", 2, ColorToRGB(clWindow)}};
    for (const Spot& s : spots) {
        const TRect r = list->ItemRect(s.row);
        EXPECT_EQ(GetPixel(dc, r.right - 3, (r.top + r.bottom) / 2), s.colour) << s.name;
    }
    ReleaseDC(list->GetHandle(), dc);

    Press(VK_RETURN);
    EXPECT_FALSE(combo->GetDroppedDown());
    EXPECT_EQ(combo->GetText(), "粉质黏土");
    Press(VK_TAB);
    EXPECT_TRUE(mask->Focused());
    const int beeps = GetBeepCount();
    Type("ZK1x2");
    EXPECT_EQ(mask->GetText(), "ZK12");
    EXPECT_EQ(GetBeepCount(), beeps + 1);
    Press(VK_TAB);
    EXPECT_TRUE(button->Focused());
    Press(VK_SPACE);
    EXPECT_EQ(clicks, 1);
}

// Where a row of the open list shows on the screen, at its middle.
TPoint RowOnScreen(TcxCustomComboBoxListBox* List, int Index)
{
    const TRect row = List->ItemRect(Index);
    return List->ClientToScreen(TPoint{row.left + 5, (row.top + row.bottom) / 2});
}

// A press that begins on the editor and moves into the open list carries
// the list's item with it; releasing takes the item as a click does.
TEST_F(ComboBoxTest, APressDraggedFromTheEditorIntoTheListChoosesWhereItIsReleased)
{
    struct Case {
        TcxEditDropDownListStyle style;
        bool onButton;   // else in the text area, which opens only a fixed list
    };
    const Case cases[] = {{lsFixedList, false}, {lsFixedList, true}, {lsEditList, true}, {lsEditFixedList, true}};
    Fill(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " on the button " << c.onButton);
        Props()->SetDropDownListStyle(c.style);
        combo->SetItemIndex(0);
        Focus(combo);
        reasons.clear();
        const TRect text = combo->GetViewInfo()->InnerEditRect;
        const TRect button = combo->GetViewInfo()->GetButton(0)->Bounds;
        const TRect& at = c.onButton ? button : text;
        const TPoint press = combo->ClientToScreen(TPoint{(at.left + at.right) / 2, (at.top + at.bottom) / 2});
        Input::MouseMove(press);
        Input::MouseDown(TInputButton::Left, press);
        ProcessPendingMessages();
        ASSERT_TRUE(combo->GetDroppedDown());
        TcxCustomComboBoxListBox* list = List();
        for (int row : {3, 1}) {
            Input::MouseMove(RowOnScreen(list, row));
            ProcessPendingMessages();
            EXPECT_EQ(list->GetItemIndex(), row);
            EXPECT_TRUE(combo->GetDroppedDown());
            EXPECT_EQ(combo->GetItemIndex(), 0);
        }
        Input::MouseUp(TInputButton::Left, RowOnScreen(list, 1));
        ProcessPendingMessages();
        EXPECT_FALSE(combo->GetDroppedDown());
        EXPECT_EQ(reasons, std::vector<PopupCloseReason>{pcrAccept});
        EXPECT_EQ(combo->GetItemIndex(), 1);
        EXPECT_EQ(combo->GetText(), "第2层");
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

// A press that moves about the editor without reaching the list leaves
// the open list's item alone.
TEST_F(ComboBoxTest, APressKeptOnTheEditorMovesNoItem)
{
    Fill(6);
    Props()->SetDropDownListStyle(lsFixedList);
    combo->SetItemIndex(2);
    Focus(combo);
    const TRect text = combo->GetViewInfo()->InnerEditRect;
    const TPoint press = combo->ClientToScreen(TPoint{text.left + 5, (text.top + text.bottom) / 2});
    Input::MouseMove(press);
    Input::MouseDown(TInputButton::Left, press);
    ProcessPendingMessages();
    ASSERT_TRUE(combo->GetDroppedDown());
    Input::MouseMove(TPoint{press.x + 20, press.y});
    ProcessPendingMessages();
    EXPECT_EQ(List()->GetItemIndex(), 2);
    Input::MouseUp(TInputButton::Left, TPoint{press.x + 20, press.y});
    ProcessPendingMessages();
    EXPECT_TRUE(combo->GetDroppedDown());
    EXPECT_EQ(combo->GetItemIndex(), 2);
}

// Pressing and releasing the mouse on the combo is no click of it: its
// clicks are items chosen.
TEST_F(ComboBoxTest, AMouseUpOnTheComboIsNoClick)
{
    Fill(6);
    int clicks = 0;
    combo->OnClick = [&](TObject*) { ++clicks; };
    struct Case {
        TcxEditDropDownListStyle style;
        bool onButton;
    };
    const Case cases[] = {{lsEditList, false}, {lsEditFixedList, false}, {lsFixedList, false},
                          {lsEditList, true},  {lsFixedList, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " on the button " << c.onButton);
        Props()->SetDropDownListStyle(c.style);
        combo->SetItemIndex(1);
        Focus(combo);
        clicks = 0;
        const TRect at = c.onButton ? combo->GetViewInfo()->GetButton(0)->Bounds : combo->GetViewInfo()->InnerEditRect;
        const TPoint point = combo->ClientToScreen(TPoint{(at.left + at.right) / 2, (at.top + at.bottom) / 2});
        Input::MouseMove(point);
        Input::Click(TInputButton::Left, point);
        ProcessPendingMessages();
        EXPECT_EQ(clicks, 0);
        combo->SetDroppedDown(false);
        ProcessPendingMessages();
        // An item chosen from the program is a click.
        combo->SetItemIndex(3);
        EXPECT_EQ(clicks, 1);
    }
}

// An item the program moves the open list to stays while the pointer
// rests over the list; the pointer's next real move takes over again.
TEST_F(ComboBoxTest, AnItemMovedByTheProgramStaysUnderTheRestingPointer)
{
    Fill(12);
    struct Case {
        int key;
        int item;
    };
    const Case cases[] = {{VK_DOWN, 2}, {VK_NEXT, 8}, {VK_UP, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        combo->SetItemIndex(-1);
        Focus(combo);
        Open();
        TcxCustomComboBoxListBox* list = List();
        const TPoint rest = RowOnScreen(list, 1);
        Input::MouseMove(TPoint{rest.x + 1, rest.y});
        Input::MouseMove(rest);
        ProcessPendingMessages();
        ASSERT_EQ(list->GetItemIndex(), 1);
        Press(c.key);
        ASSERT_EQ(list->GetItemIndex(), c.item);
        // The pointer has not moved: the system may still report it.
        Input::MouseMove(rest);
        ProcessPendingMessages();
        EXPECT_EQ(list->GetItemIndex(), c.item);
        // The list may have scrolled to the item: the pointer takes the one under it.
        const TPoint moved{rest.x + 3, rest.y};
        Input::MouseMove(moved);
        ProcessPendingMessages();
        EXPECT_EQ(list->GetItemIndex(), list->ItemAtPos(list->ScreenToClient(moved), true));
        EXPECT_NE(list->GetItemIndex(), c.item);
        combo->SetDroppedDown(false);
        ProcessPendingMessages();
    }
}

// The items drawn by their owner: the closed fixed list shows its item drawn
// the same way, selected while focused; the other styles show their text.
TEST_F(ComboBoxTest, AClosedFixedListShowsItsItemDrawnByItsOwner)
{
    FillSoils();
    struct Call {
        TcxCanvas* canvas;
        TcxCustomComboBox* control;
        int index;
        TOwnerDrawState state;
        TRect rect;
    };
    std::vector<Call> calls;
    const COLORREF mark = RGB(0, 255, 0);
    // The handler fills the row in the colours it was given and marks its corner.
    auto handler = [&](TcxCustomComboBox* AControl, TcxCanvas* ACanvas, int AIndex, const TRect& ARect,
                       TOwnerDrawState AState) {
        ACanvas->FillRect(ARect);
        ACanvas->SetBrushColor(TColor(mark));
        ACanvas->FillRect(TRect{ARect.left, ARect.top, ARect.left + 4, ARect.top + 4});
        calls.push_back(Call{ACanvas, AControl, AIndex, AState, ARect});
    };
    struct Case {
        TcxEditDropDownListStyle style;
        bool ownerDrawn, focused;
        bool drawn;
        COLORREF background;
    };
    const Case cases[] = {
        {lsFixedList, true, false, true, ColorToRGB(clWindow)},
        {lsFixedList, true, true, true, ColorToRGB(clHighlight)},
        {lsEditList, true, true, false, 0},
        {lsEditFixedList, true, false, false, 0},
        {lsFixedList, false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " owner " << c.ownerDrawn << " focused "
                                        << c.focused);
        Props()->SetDropDownListStyle(c.style);
        Props()->OnDrawItem = c.ownerDrawn ? TcxEditDrawItemEvent(handler) : TcxEditDrawItemEvent();
        combo->SetItemIndex(1);
        if (c.focused) Focus(combo);
        else other->SetFocus();
        ProcessPendingMessages();
        calls.clear();
        combo->Invalidate();
        UpdateWindow(combo->GetHandle());
        if (!c.drawn) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        const Call& call = calls.back();
        EXPECT_EQ(call.control, combo);
        EXPECT_EQ(call.index, 1);
        EXPECT_EQ(call.state, c.focused ? (TOwnerDrawState{odSelected, odFocused, odComboBoxEdit})
                                        : TOwnerDrawState{odComboBoxEdit});
        HDC dc = GetDC(combo->GetHandle());
        EXPECT_EQ(GetPixel(dc, call.rect.left + 1, call.rect.top + 1), mark);
        EXPECT_EQ(GetPixel(dc, call.rect.right - 2, call.rect.bottom - 2), c.background);
        ReleaseDC(combo->GetHandle(), dc);
    }
    // The same handler draws the open list's rows, not as the closed combo.
    Props()->SetDropDownListStyle(lsFixedList);
    Props()->OnDrawItem = handler;
    Focus(combo);
    calls.clear();
    Open();
    UpdateWindow(combo->GetPopupWindow()->GetHandle());
    std::vector<int> rows;
    for (const Call& call : calls)
        if (call.canvas == List()->GetCxCanvas()) {
            EXPECT_FALSE(call.state.Contains(odComboBoxEdit)) << call.index;
            rows.push_back(call.index);
        }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2}));
}

// A focused, closed fixed list shows its item as chosen, in the highlight
// colour; typing styles, a combo without the focus and an open list do not.
TEST_F(ComboBoxTest, AFocusedClosedFixedListShowsItsItemSelected)
{
    FillSoils();
    struct Case {
        TcxEditDropDownListStyle style;
        bool focused, open;
        TColor background;
    };
    const Case cases[] = {{lsFixedList, true, false, clHighlight}, {lsFixedList, false, false, clWindow},
                          {lsFixedList, true, true, clWindow},     {lsEditList, true, false, clWindow},
                          {lsEditFixedList, true, false, clWindow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " focused " << c.focused << " open " << c.open);
        Props()->SetDropDownListStyle(c.style);
        combo->SetItemIndex(0);
        if (c.focused) Focus(combo);
        else other->SetFocus();
        if (c.open) Open();
        ProcessPendingMessages();
        combo->Invalidate();
        UpdateWindow(combo->GetHandle());
        const TRect text = static_cast<TcxCustomTextEditViewInfo*>(combo->GetViewInfo())->TextRect;
        // What shows there, the text box included.
        EXPECT_EQ(GetScreenPixel(combo->GetHandle(), text.right - 3, (text.top + text.bottom) / 2),
                  ColorToRGB(c.background));
        combo->SetDroppedDown(false);
        ProcessPendingMessages();
    }
}

// While the list is open no hint of the text box covers it; closed, the
// text box shows the hint it is given.
TEST_F(ComboBoxTest, TheTextBoxShowsNoHintWhileTheListIsOpen)
{
    FillSoils();
    combo->Hint = "土层名称";
    TWinControl* inner = combo->GetInnerEdit()->GetControl();
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        Focus(combo);
        if (open) Open();
        THintInfo info{};
        info.HintControl = inner;
        info.HintStr = combo->Hint;
        EXPECT_EQ(inner->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) != 0, open);
        combo->SetDroppedDown(false);
        ProcessPendingMessages();
    }
}

// A cell drawn without an editor asks the handler for the item its value
// names, with no control.
TEST_F(ComboBoxTest, ACellWithoutAnEditorDrawsTheItemItsValueNames)
{
    FillSoils();
    struct Case {
        TcxEditDropDownListStyle style;
        const char* value;
        int index;   // -1: the text is drawn
    };
    const Case cases[] = {
        {lsFixedList, "砂岩", 2}, {lsFixedList, "粉土", 0}, {lsFixedList, "泥岩", -1}, {lsEditList, "砂岩", -1}};
    std::vector<std::pair<TcxCustomComboBox*, int>> calls;
    Props()->OnDrawItem = [&](TcxCustomComboBox* AControl, TcxCanvas*, int AIndex, const TRect&, TOwnerDrawState) {
        calls.emplace_back(AControl, AIndex);
    };
    TBitmap picture;
    picture.SetSize(120, 21);
    TcxCanvas canvas(picture.GetCanvas());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Props()->SetDropDownListStyle(c.style);
        std::unique_ptr<TcxCustomEditViewData> data(Props()->CreateViewData(combo->GetStyle(), true));
        std::unique_ptr<TcxCustomEditViewInfo> info(CreateAs<TcxCustomEditViewInfo>(Props()->GetViewInfoClass()));
        calls.clear();
        data->EditValueToDrawValue(&canvas, Variant(String(c.value)), info.get());
        data->Calculate(&canvas, TRect{0, 0, 120, 21}, TPoint{-1, -1}, cmbNone, TShiftState(), info.get(), false);
        info->Paint(&canvas);
        if (c.index == -1) {
            EXPECT_TRUE(calls.empty());
        } else {
            EXPECT_EQ(calls, (std::vector<std::pair<TcxCustomComboBox*, int>>{{nullptr, c.index}}));
        }
    }
}

// The drop-down button of the combo looks pressed while its list is open
// only when asked to.
TEST_F(ComboBoxTest, TheArrowLooksPressedWhileTheListIsOpenWhenAskedTo)
{
    FillSoils();
    for (bool asked : {false, true}) {
        for (bool open : {false, true}) {
            SCOPED_TRACE(testing::Message() << "asked " << asked << " open " << open);
            Props()->SetArrowPressedWhileOpen(asked);
            Focus(combo);
            if (open) Open();
            std::unique_ptr<TcxCustomEditViewData> data(combo->CreateViewData());
            EXPECT_EQ(data->IsButtonDrawnPressed(combo->GetViewInfo(), 0), asked && open);
            combo->SetDroppedDown(false);
            ProcessPendingMessages();
        }
    }
}

// A list narrower than its items and longer than its rows shows both bars;
// the square where they meet stays painted as the user sizes the list.
TEST_F(ComboBoxTest, TheCornerBetweenTheBarsStaysPaintedAsTheListIsSized)
{
    Props()->GetItems()->Clear();
    for (int i = 0; i < 20; ++i) Props()->GetItems()->Add("第" + std::to_string(i + 1) + "层 强风化泥质粉砂岩夹薄层煤线");
    Props()->SetDropDownSizeable(true);
    Props()->SetDropDownAutoWidth(false);
    Props()->SetDropDownWidth(140);
    Focus(combo);
    Open();
    TcxCustomEditPopupWindow* popup = combo->GetPopupWindow();
    TcxCustomComboBoxListBox* list = List();
    struct Step {
        int dx, dy;
    };
    const Step steps[] = {{0, 0}, {40, 30}, {-30, -45}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.dx << ", " << step.dy);
        const TSize before{popup->GetWidth(), popup->GetHeight()};
        if (step.dx != 0 || step.dy != 0) {
            // The user drags the grip.
            const TRect grip = popup->GetEditViewInfo()->SizeGripSizingRect;
            const TPoint from = popup->ClientToScreen(TPoint{(grip.left + grip.right) / 2, (grip.top + grip.bottom) / 2});
            const TPoint to{from.x + step.dx, from.y + step.dy};
            Input::MouseMove(from);
            Input::MouseDown(TInputButton::Left, from);
            Input::MouseMove(to);
            Input::MouseUp(TInputButton::Left, to);
            ProcessPendingMessages();
            ASSERT_TRUE(combo->GetDroppedDown());
            ASSERT_FALSE(popup->GetWidth() == before.cx && popup->GetHeight() == before.cy);
        }
        ASSERT_TRUE(list->GetHScrollBar()->GetVisible());
        ASSERT_TRUE(list->GetVScrollBar()->GetVisible());
        TRect corner;
        list->GetSizeGripRect(corner);
        ASSERT_FALSE(IsRectEmpty(&corner));
        UpdateWindow(popup->GetHandle());
        RECT window;
        GetWindowRect(list->GetHandle(), &window);
        const TPoint origin = popup->ScreenToClient(TPoint{window.left, window.top});
        for (const TPoint p : {TPoint{corner.left + 1, corner.top + 1}, TPoint{corner.right - 2, corner.bottom - 2}})
            EXPECT_EQ(GetScreenPixel(popup->GetHandle(), origin.x + p.x, origin.y + p.y), ColorToRGB(clBtnFace))
                << p.x << ", " << p.y;
    }
}

}  // namespace combo_box_test
