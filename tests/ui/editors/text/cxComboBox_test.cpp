// The combo box: its popup list sized by DropDownRows, the keys that close
// it with the item taken or not, typing against the items in the list
// styles, the mouse choosing an item, double clicks stepping through the
// items, its registration, and a form of a combo, a mask edit and a push
// button driven by posted input.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "tests/ui/editors/text/TextEditFixture.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxMaskEdit.h"

namespace combo_box_test {

const char* const SoilItems[] = {"粉土", "粉质黏土", "砂岩"};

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
    TcxRegisteredClasses* list = RegisteredEditPropertiesList();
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
    FillSoils();
    Props()->SetDropDownListStyle(lsFixedList);
    auto* mask = NewTextEdit<TcxMaskEdit>(form, 40);
    mask->GetProperties()->BeepOnError = true;
    mask->GetProperties()->SetMaskKind(emkRegExpr);
    mask->GetProperties()->SetEditMask("ZK\\d+");
    auto* button = new TcxButton(form);
    button->SetParent(form);
    button->SetBounds(10, 70, 75, 25);
    button->SetCaption("确定");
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

}  // namespace combo_box_test
