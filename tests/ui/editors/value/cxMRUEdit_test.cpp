// The recently-used edit: the list its texts climb, the cap, the ellipsis
// button and its click, Enter adding the typed text, and its registration.
#include "ui/editors/value/cxMRUEdit.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/Graphics.h"
#include "tests/ui/editors/value/ValueEditFixture.h"

namespace mru_edit_test {

// Copies the list into a vector, which gives whole-list comparisons and a snapshot that later
// changes to the list do not touch.
std::vector<String> Texts(TStrings* S)
{
    std::vector<String> out;
    for (int i = 0; i < S->GetCount(); ++i) out.push_back(S->Get(i));
    return out;
}

// Fixture with one edit on the form. The properties' OnNewLookupDisplayText handler records texts
// in Announced, which lets a test tell a new entry from one that merely moved up.
class MRUEditTest : public ValueEditTest {
protected:
    void SetUp() override
    {
        ValueEditTest::SetUp();
        Edit = NewValueEdit<TcxMRUEdit>();
        Props()->OnNewLookupDisplayText = [this](TObject*, const String& Text) { Announced.push_back(Text); };
    }
    TcxMRUEditProperties* Props() { return Edit->GetProperties(); }
    // Writes to the lookup list directly instead of going through AddItem, so the given order is
    // kept and nothing lands in Announced.
    void Fill(std::initializer_list<const char*> Items)
    {
        Props()->GetLookupItems()->Clear();
        for (const char* s : Items) Props()->GetLookupItems()->Add(s);
    }
    // Index 0 is the drop-down button and 1 the ellipsis. The cast is unchecked and relies on the
    // collection holding TcxEditButton items.
    TcxEditButton* Button(int Index) { return static_cast<TcxEditButton*>(Props()->GetButtons()->GetItem(Index)); }

    TcxMRUEdit* Edit = nullptr;
    std::vector<String> Announced;
};

TEST_F(MRUEditTest, AddedTextsClimbToTheTopAndTheCapDropsTheOldest)
{
    Props()->SetMaxItemCount(3);
    Fill({"a", "b", "c"});
    struct Step {
        const char* text;
        std::vector<String> list;
        // The steps run on one list that starts as a, b, c with a cap of 3. Adding "d" pushes out
        // "c"; "b" is already there, so it moves up and nothing is dropped or announced.
        std::vector<String> announced;   // new texts only
    } steps[] = {
        {"d", {"d", "a", "b"}, {"d"}},
        {"b", {"b", "d", "a"}, {}},
        {"b", {"b", "d", "a"}, {}},   // already on top: nothing changes
        {"", {"b", "d", "a"}, {}},    // an empty text is no entry
        {"粉质黏土", {"粉质黏土", "b", "d"}, {"粉质黏土"}},
    };
    for (const Step& s : steps) {
        Announced.clear();
        Edit->AddItem(s.text);
        EXPECT_EQ(Texts(Props()->GetLookupItems()), s.list) << "after " << s.text;
        EXPECT_EQ(Announced, s.announced) << "after " << s.text;
    }
}

TEST_F(MRUEditTest, LoweringTheCapTrimsAtOnceAndRaisingItKeepsWhatIsLeft)
{
    Fill({"1", "2", "3", "4", "5"});
    struct Step {
        int cap, stored;
        std::vector<String> list;
    } steps[] = {
        {2, 2, {"1", "2"}},
        {0, 0, {"1", "2"}},
        {-4, 0, {"1", "2"}},
        {1, 1, {"1"}},
    };
    for (const Step& s : steps) {
        Props()->SetMaxItemCount(s.cap);
        EXPECT_EQ(Props()->GetMaxItemCount(), s.stored) << s.cap;
        EXPECT_EQ(Texts(Props()->GetLookupItems()), s.list) << s.cap;
    }
}

TEST_F(MRUEditTest, TheEllipsisButtonIsTheOnlyOneReportedAndCanBeHidden)
{
    ASSERT_EQ(Props()->GetButtons()->GetCount(), 2);
    EXPECT_EQ(Button(0)->GetKind(), bkDown);
    EXPECT_EQ(Button(1)->GetKind(), bkEllipsis);
    EXPECT_TRUE(Button(1)->GetDefault());
    EXPECT_EQ(Props()->GetDropDownListStyle(), lsEditList);

    int clicks = 0;
    Props()->OnButtonClick = [&](TObject* Sender) {
        EXPECT_EQ(Sender, Edit);
        ++clicks;
    };
    // The drop-down button comes first and must leave the count at 0; the two ellipsis clicks then
    // bring it to 1 and 2.
    const int pressed[] = {0, 1, 1};
    int expected = 0;
    for (int index : pressed) {
        const TRect b = Edit->GetViewInfo()->ButtonsInfo.at(index)->Bounds;
        const POINT at = OnScreen(Edit, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
        Input::MouseMove(at);
        Input::Click(TInputButton::Left, at);
        ProcessPendingMessages();
        // Pressing button 0 can open the list. It is closed again so that the popup cannot take
        // the next click.
        if (Edit->GetDroppedDown()) Edit->SetDroppedDown(false);
        ProcessPendingMessages();
        expected += index == 1;
        EXPECT_EQ(clicks, expected) << "button " << index;
    }

    // A custom glyph goes with the ellipsis: hidden, it shows on the drop-down button.
    TBitmap glyph;
    glyph.SetSize(8, 8);
    Button(1)->SetGlyph(&glyph);
    Props()->Changed();
    EXPECT_EQ(Button(1)->GetKind(), bkGlyph);
    // Hiding the ellipsis moves its glyph rather than copying it: button 1 is left with none while
    // button 0 turns into a glyph button. Showing it again reverses both.
    Props()->SetShowEllipsis(false);
    EXPECT_FALSE(Button(1)->GetVisible());
    EXPECT_EQ(Button(1)->GlyphOrNil(), nullptr);
    EXPECT_EQ(Button(0)->GetKind(), bkGlyph);
    Props()->SetShowEllipsis(true);
    EXPECT_TRUE(Button(1)->GetVisible());
    EXPECT_EQ(Button(0)->GetKind(), bkDown);
    EXPECT_EQ(Button(1)->GetKind(), bkGlyph);
}

TEST_F(MRUEditTest, EnterAddsTheTypedTextUnlessTheOpenListHasAFocusedRow)
{
    Fill({"砂岩", "粉土"});
    // The key press goes to whichever control has the focus, so the edit has to take it before
    // Enter is sent.
    Edit->SetFocus();
    ProcessPendingMessages();
    Edit->SetText("黏土");
    Input::KeyPress(VK_RETURN);
    ProcessPendingMessages();
    EXPECT_EQ(Texts(Props()->GetLookupItems()), (std::vector<String>{"黏土", "砂岩", "粉土"}));
    EXPECT_EQ(Announced, std::vector<String>{"黏土"});

    // The open list's focused row is taken and climbs; the typed text is not added.
    Edit->SetText("卵石");
    Edit->SetDroppedDown(true);
    ProcessPendingMessages();
    ASSERT_TRUE(Edit->GetDroppedDown());
    // Index 2 is the last of the three texts now listed. Enter takes that row although a different
    // text was typed, and the typed one appears neither in the edit nor in the list.
    Edit->GetLookupData()->GetList()->SetItemIndex(2);
    Input::KeyPress(VK_RETURN);
    ProcessPendingMessages();
    EXPECT_EQ(Edit->GetText(), "粉土");
    EXPECT_EQ(Texts(Props()->GetLookupItems()), (std::vector<String>{"粉土", "黏土", "砂岩"}));
}

TEST_F(MRUEditTest, AnItemChosenWithTheMouseClimbsButAWheelStepDoesNot)
{
    Fill({"砂岩", "粉土", "卵石"});
    Edit->SetFocus();
    Edit->SetDroppedDown(true);
    ProcessPendingMessages();
    ASSERT_TRUE(Edit->GetDroppedDown());
    TcxCustomEditListBox* list = Edit->GetLookupData()->GetList();
    const TRect row = list->ItemRect(2);
    // ItemRect is in the list box's own coordinates, while the mouse input takes screen points, so
    // the row's centre is converted through the list and not through the edit.
    const TPoint at = list->ClientToScreen(TPoint{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
    Input::MouseMove(POINT{at.x, at.y});
    Input::Click(TInputButton::Left, POINT{at.x, at.y});
    ProcessPendingMessages();
    EXPECT_EQ(Edit->GetText(), "卵石");
    EXPECT_EQ(Texts(Props()->GetLookupItems()), (std::vector<String>{"卵石", "砂岩", "粉土"}));

    // The wheel steps through the list without reordering it.
    const std::vector<String> before = Texts(Props()->GetLookupItems());
    // One wheel notch is 120, and a negative value turns it towards the user. The edit shows the
    // top entry at this point, so a step down the list has to change its text.
    Input::Wheel(-120, OnScreen(Edit, 20, 10));
    ProcessPendingMessages();
    EXPECT_NE(Edit->GetText(), "卵石");
    EXPECT_EQ(Texts(Props()->GetLookupItems()), before);
}

TEST_F(MRUEditTest, AssignCopiesTheCapAndTheEllipsisAndTheKindIsRegistered)
{
    // Built on the stack without an owner, so it is destroyed when the test ends. Assign has to
    // bring the button's visibility along with the option, hence the check on the button itself.
    TcxMRUEditProperties other(nullptr);
    other.SetMaxItemCount(4);
    other.SetShowEllipsis(false);
    Props()->Assign(&other);
    EXPECT_EQ(Props()->GetMaxItemCount(), 4);
    EXPECT_FALSE(Props()->GetShowEllipsis());
    EXPECT_FALSE(Button(1)->GetVisible());

    const int Index = GetRegisteredEditProperties()->GetIndexByClass(ClassOf<TcxMRUEditProperties>());
    // A negative index means the class is not registered, and the description lookup below would
    // then have no valid entry to read.
    ASSERT_GE(Index, 0);
    EXPECT_EQ(GetRegisteredEditProperties()->GetDescription(Index), "MRUEdit");
    // The repository item is found by its name as a string, which works only if the class itself
    // has been registered under that name.
    EXPECT_EQ(FindClass("TcxEditRepositoryMRUItem"), ClassOf<TcxEditRepositoryMRUItem>());
}

}  // namespace mru_edit_test
