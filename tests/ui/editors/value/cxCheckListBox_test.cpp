// The check list box: its value in the four forms, items kept in step with
// the value, toggles by code, clicks, keys and double clicks, and the press
// that waits for its release.
#include "ui/editors/value/cxCheckListBox.h"

#include <tuple>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/rtl/SysUtils.h"
#include "tests/ui/editors/value/ShownPixels.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "tests/ui/foundation/FoundationTestSupport.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "platform/graphics/ImgList.h"
#include "ui/editors/value/ValueEditors.h"
#include "ui/foundation/cxLookAndFeels.h"

namespace {

// Drives a check list box on a shown form and follows one rule through its tests: either the item
// states lead and the edit value is made from them, or a value given from outside leads and the
// states are read from it. Input goes in as mouse and key events, which take effect when the
// message queue is run, and results are read from the items, the value, the recorded click events
// and the shown pixels. The last tests write lists to a component stream, read them back, and
// damage the bytes to see that a refused read changes nothing.
constexpr TcxCheckBoxState Un = cbsUnchecked, Ch = cbsChecked, Gr = cbsGrayed;

// Gives each test a fresh form with an empty list on it. Tests that need no window build their own
// lists without an owner and leave this one alone.
class CheckListBoxTest : public FoundationControlTest {
protected:
    void SetUp() override
    {
        FoundationControlTest::SetUp();
        // The value editors must be running before the list is made, and they are stopped only
        // after the form is gone.
        StartValueEditors();
        Form = ShowForm();
        List = new TcxCheckListBox(Form);
        // Native style is switched off so that check sizes and colours come from the look and feel
        // and not from a theme.
        List->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
        List->SetParent(Form);
        List->SetBounds(10, 20, 150, 120);
        // Records each toggle reported by the list, so tests can count events and compare the
        // state before and after.
        List->OnClickCheck() = [this](TObject* Sender, int Index, TcxCheckBoxState Prev, TcxCheckBoxState New) {
            EXPECT_EQ(Sender, List);
            Clicks.emplace_back(Index, Prev, New);
        };
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        // The form owns the list and frees it as well, so List must not be used after this. It has
        // to happen while the value editors are still running.
        delete Form;
        StopValueEditors();
        FoundationControlTest::TearDown();
    }
    void Add(std::initializer_list<const char*> Texts)
    {
        for (const char* Text : Texts) List->GetItems()->Add()->SetText(Text);
        // Lets the queued messages run, so that layout is up to date before a test asks for row
        // positions.
        ProcessPendingMessages();
    }
    TcxCheckStates States() const
    {
        TcxCheckStates S;
        for (int I = 0; I < List->GetItems()->GetCount(); ++I) S.push_back(List->GetItems()->GetItem(I)->GetState());
        return S;
    }
    // The middle of a row's check, or of its text, on the screen.
    TPoint CheckPoint(int Index)
    {
        TcxCustomInnerCheckListBox* Inner = List->GetInnerCheckListBox();
        // The rectangle comes from the control's own layout, so the point stays on the check when
        // sizes, images or the look change.
        const TRect R = Inner->GetCheckRect(Inner->ItemRect(Index));
        return Inner->ClientToScreen(Point((R.left + R.right) / 2, (R.top + R.bottom) / 2));
    }
    TPoint TextPoint(int Index)
    {
        TcxCustomInnerCheckListBox* Inner = List->GetInnerCheckListBox();
        const TRect R = Inner->ItemRect(Index);
        // Ten pixels in from the right end of the row, well away from the check at its left.
        return Inner->ClientToScreen(Point(R.right - 10, (R.top + R.bottom) / 2));
    }
    // Input calls have their effect when the queue is run, so a test calls this between an input
    // and the expectations about it.
    static void Run() { ProcessPendingMessages(); }

    TForm* Form = nullptr;
    TcxCheckListBox* List = nullptr;
    // Item index, state before, state after, in the order the events came.
    std::vector<std::tuple<int, TcxCheckBoxState, TcxCheckBoxState>> Clicks;
};

TEST_F(CheckListBoxTest, StartsEmptyWithTheIntegerZero)
{
    EXPECT_EQ(List->GetEditValueFormat(), cvfInteger);
    EXPECT_EQ(VarType(List->GetEditValue()), varInt64);
    // An empty list already has a value, a 64-bit zero and not Null, because the form it starts
    // with is the integer.
    EXPECT_EQ(List->GetEditValue(), Variant(0LL));
    EXPECT_EQ(List->GetInnerCheckListBox()->GetStyle(), lbOwnerDrawFixed);
    // Made without bounds to see the size a new list starts with, and freed at once so that it
    // does not stay on the form.
    auto* Fresh = new TcxCheckListBox(Form);
    EXPECT_EQ(Fresh->GetWidth(), 121);
    EXPECT_EQ(Fresh->GetHeight(), 97);
    delete Fresh;
}

TEST_F(CheckListBoxTest, ListBoxMessagesToTheControlReachTheInnerList)
{
    Add({"ab", "c", "d"});
    // A list box message sent to the outer control is answered by the inner list, so code that
    // talks to it by messages sees one control.
    EXPECT_EQ(List->Perform(LB_GETCOUNT, 0, 0), 3);
    List->Perform(LB_SETCURSEL, 1, 0);
    EXPECT_EQ(List->GetItemIndex(), 1);
    EXPECT_EQ(List->Perform(LB_GETCURSEL, 0, 0), 1);
    // The inner strings follow the item texts.
    List->GetItems()->GetItem(2)->SetText("黏土");
    EXPECT_EQ(List->GetInnerCheckListBox()->GetItems()->Get(2), "黏土");
    List->GetItems()->Delete(0);
    EXPECT_EQ(List->Perform(LB_GETCOUNT, 0, 0), 2);
    // After the first item is deleted, "c" is item 0 and 黏土 item 1. The search ignores case, finds
    // "C", and answers -1 for the deleted text.
    EXPECT_EQ(List->GetItems()->IndexOfCaption("黏土"), 1);
    EXPECT_EQ(List->GetItems()->IndexOfCaption("C"), 0);
    EXPECT_EQ(List->GetItems()->IndexOfCaption("ab"), -1);
}

TEST_F(CheckListBoxTest, TheStatesAreTheValueInEachForm)
{
    struct Case {
        TcxCheckStatesValueFormat Format;
        Variant Value;
    };
    const Case Cases[] = {
        {cvfCaptions, "1:c;2:ab1:e"},
        {cvfIndices, "1;0,3"},
        {cvfStatesString, "1201"},
    };
    Add({"ab", "c", "d", "e"});
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Format);
        List->SetEditValueFormat(K.Format);
        // All four items are set on each pass, so nothing left over from the previous form
        // matters. From here the states lead and the value is made from them.
        List->GetItems()->GetItem(0)->SetChecked(true);
        List->GetItems()->GetItem(1)->SetState(cbsGrayed);
        List->GetItems()->GetItem(2)->SetChecked(false);
        List->GetItems()->GetItem(3)->SetChecked(true);
        EXPECT_EQ(List->GetEditValue(), K.Value);
        // Given from outside, the value sets the states.
        List->SetEditValue(Null());
        EXPECT_EQ(States(), TcxCheckStates(4, Un));
        List->SetEditValue(K.Value);
        EXPECT_EQ(States(), (TcxCheckStates{Ch, Gr, Un, Ch}));
    }
    // A value given from outside is read again in the new form: "1201" names
    // no captions, so every item is unchecked.
    List->SetEditValueFormat(cvfCaptions);
    EXPECT_EQ(States(), TcxCheckStates(4, Un));
    EXPECT_EQ(List->GetEditValue(), Variant("1201"));
    // States that lead make the value in the new form; the integer has no
    // grayed state, so switching to it drops the grayed item.
    List->GetItems()->GetItem(0)->SetChecked(true);
    List->GetItems()->GetItem(1)->SetState(cbsGrayed);
    List->GetItems()->GetItem(2)->SetChecked(true);
    List->GetItems()->GetItem(3)->SetChecked(true);
    EXPECT_EQ(List->GetEditValue(), Variant("1:c;2:ab1:d1:e"));
    // Here the states lead, so they are converted and not read again: ab, d and e are checked, 1 +
    // 4 + 8 = 13, and the grayed c is lost.
    List->SetEditValueFormat(cvfInteger);
    EXPECT_EQ(States(), (TcxCheckStates{Ch, Un, Ch, Ch}));
    EXPECT_EQ(List->GetEditValue(), Variant(13LL));
    // Under the integer form a grayed state is not taken on, so the item stays unchecked.
    List->GetItems()->GetItem(1)->SetState(cbsGrayed);
    EXPECT_EQ(List->GetItems()->GetItem(1)->GetState(), Un);
}

TEST_F(CheckListBoxTest, AValueNamingNoItemLeavesEveryItemUnchecked)
{
    Add({"ab", "c", "d", "e"});
    List->SetEditValueFormat(cvfCaptions);
    List->SetEditValue("1:c;2:ab1:e");
    ASSERT_EQ(States(), (TcxCheckStates{Ch, Gr, Un, Ch}));
    // One unknown caption refuses the whole value: ab and c are named correctly, yet they lose
    // their states too.
    List->SetEditValue("1:c;2:ab1:x");
    EXPECT_EQ(States(), TcxCheckStates(4, Un));
    EXPECT_EQ(List->GetEditValue(), Variant("1:c;2:ab1:x"));   // kept as given
}

TEST_F(CheckListBoxTest, ItemsBeyondTheIntegerKeepTheirStatesWhenTheValueIsRead)
{
    for (int I = 0; I < 70; ++I) List->GetItems()->Add()->SetText("地层" + IntToStr(I));
    // Picks the first and last items that have a bit, 0 and 63, and two beyond them, 64 and 69.
    for (int I : {0, 63, 64, 69}) List->GetItems()->GetItem(I)->SetChecked(true);
    // Items 64 and 69 are missing from the value, though they are checked.
    EXPECT_EQ(List->GetEditValue().AsInt64(), static_cast<int64_t>((1ULL << 63) | 1ULL));

    // A value from outside sets the first 64 items only.
    List->SetEditValue(Variant(6LL));
    for (int I = 0; I < 70; ++I)
        EXPECT_EQ(List->GetItems()->GetItem(I)->GetChecked(), I == 1 || I == 2 || I == 64 || I == 69) << I;
    // Adding an item reads the states from that value again.
    List->GetItems()->Add()->SetText("地层70");
    EXPECT_TRUE(List->GetItems()->GetItem(64)->GetChecked());
    EXPECT_TRUE(List->GetItems()->GetItem(69)->GetChecked());
    // The new item has no bit either, and starts unchecked.
    EXPECT_FALSE(List->GetItems()->GetItem(70)->GetChecked());
    // So does a value that cannot be read.
    List->SetEditValue("不是数字");
    // A text that is no number clears the items the integer covers, while those beyond it still
    // keep their states.
    EXPECT_FALSE(List->GetItems()->GetItem(1)->GetChecked());
    EXPECT_TRUE(List->GetItems()->GetItem(64)->GetChecked());

    for (int I = 0; I < 71; ++I) List->GetItems()->GetItem(I)->SetChecked(true);
    EXPECT_EQ(List->GetEditValue().AsInt64(), -1);   // the low 64 bits
}

TEST_F(CheckListBoxTest, ItemsAddedAfterAValueTakeTheirStatesFromIt)
{
    List->SetEditValueFormat(cvfStatesString);
    // The value is given before there is an item to take it. It is kept and read as the items
    // arrive.
    List->SetEditValue("0120");
    Add({"a", "b", "c", "d", "e"});
    // The fifth item has no character in "0120" and stays unchecked. The value is still the one
    // given, four characters long, because reading it does not make the states lead.
    EXPECT_EQ(States(), (TcxCheckStates{Un, Ch, Gr, Un, Un}));
    EXPECT_EQ(List->GetEditValue(), Variant("0120"));
    // Once the states lead, new items add to the value.
    List->GetItems()->GetItem(4)->SetChecked(true);
    EXPECT_EQ(List->GetEditValue(), Variant("01201"));
    Add({"f"});
    EXPECT_EQ(List->GetEditValue(), Variant("012010"));
}

TEST_F(CheckListBoxTest, TogglesRunThroughTheStatesTheFormAllows)
{
    struct Case {
        const char* Name;
        TcxCheckStatesValueFormat Format;
        bool AllowGrayed;
        std::vector<TcxCheckBoxState> Cycle;
    };
    // Starting from unchecked, the round is grayed, checked, unchecked when grayed is allowed, and
    // checked, unchecked when not. The integer form drops grayed from the round even though the
    // list allows it.
    const Case Cases[] = {
        {"two states", cvfIndices, false, {Ch, Un, Ch}},
        {"three states", cvfIndices, true, {Gr, Ch, Un, Gr}},
        {"the integer skips grayed", cvfInteger, true, {Ch, Un, Ch}},
    };
    Add({"ab", "c"});
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        List->SetEditValueFormat(K.Format);
        List->SetAllowGrayed(K.AllowGrayed);
        // Brings the item back to unchecked, the state Prev starts from, since the previous case
        // can leave it checked or grayed.
        List->GetItems()->GetItem(1)->SetChecked(false);
        // Forgets what was recorded up to here, so the count after the loop covers the toggles
        // alone.
        Clicks.clear();
        TcxCheckBoxState Prev = Un;
        for (TcxCheckBoxState Want : K.Cycle) {
            List->ToggleItemState(1);
            EXPECT_EQ(List->GetItems()->GetItem(1)->GetState(), Want);
            ASSERT_FALSE(Clicks.empty());
            EXPECT_EQ(Clicks.back(), std::make_tuple(1, Prev, Want));
            Prev = Want;
        }
        // Exactly one event for each toggle, with none for a state that was skipped.
        EXPECT_EQ(Clicks.size(), K.Cycle.size());
    }
}

TEST_F(CheckListBoxTest, DisabledItemsWrongIndexesAndReadOnlyRefuseToggles)
{
    Add({"ab", "c"});
    List->GetItems()->GetItem(0)->SetEnabled(false);
    List->ToggleItemState(0);
    // With two items, 2 is the first index past the end; it and -1 are ignored without an error.
    List->ToggleItemState(2);
    List->ToggleItemState(-1);
    EXPECT_EQ(States(), (TcxCheckStates{Un, Un}));
    // Read-only refuses the edit while the control has the focus.
    List->SetReadOnly(true);
    List->SetFocus();
    Run();
    ASSERT_TRUE(List->Focused());
    // The three ways to toggle are tried in turn, by code, by mouse and by key, and none may
    // change a state or raise the event.
    List->ToggleItemState(1);
    Input::Click(TInputButton::Left, CheckPoint(1));
    Input::KeyPress(VK_SPACE);
    Run();
    EXPECT_EQ(States(), (TcxCheckStates{Un, Un}));
    EXPECT_TRUE(Clicks.empty());
    List->SetReadOnly(false);
    // The same call succeeds once read-only is off, so it was read-only that held it back. Item 0
    // is still disabled and unchecked.
    List->ToggleItemState(1);
    EXPECT_EQ(States(), (TcxCheckStates{Un, Ch}));
}

TEST_F(CheckListBoxTest, AClickOnACheckTogglesOnReleaseOverTheSameCheck)
{
    Add({"ab", "c", "d"});
    TcxCustomInnerCheckListBox* Inner = List->GetInnerCheckListBox();
    Input::MouseMove(CheckPoint(1));
    Run();
    // Hot means the pointer is over that check, and pressed that it is also held down; -1 stands
    // for none.
    EXPECT_EQ(Inner->GetHotCheckIndex(), 1);
    // The press marks the check and nothing more. The toggle waits for the release, so that the
    // user can still move away and change nothing.
    Input::MouseDown(TInputButton::Left, CheckPoint(1));
    Run();
    EXPECT_EQ(Inner->GetPressedCheckIndex(), 1);
    EXPECT_EQ(States(), (TcxCheckStates{Un, Un, Un}));   // not yet
    Input::MouseUp(TInputButton::Left, CheckPoint(1));
    Run();
    EXPECT_EQ(States(), (TcxCheckStates{Un, Ch, Un}));
    EXPECT_EQ(Inner->GetPressedCheckIndex(), -1);
    EXPECT_EQ(Inner->GetHotCheckIndex(), 1);
    // Item 1 is bit 1, which makes the value 2.
    EXPECT_EQ(List->GetEditValue(), Variant(2LL));
    // A click on the text selects the row without toggling it.
    Input::Click(TInputButton::Left, TextPoint(2));
    Run();
    EXPECT_EQ(List->GetItemIndex(), 2);
    EXPECT_EQ(States(), (TcxCheckStates{Un, Ch, Un}));
}

TEST_F(CheckListBoxTest, PressingLeavingAndReleasingElsewhereDoesNotToggle)
{
    Add({"ab", "c", "d"});
    TcxCustomInnerCheckListBox* Inner = List->GetInnerCheckListBox();
    Input::MouseDown(TInputButton::Left, CheckPoint(0));
    Run();
    EXPECT_EQ(Inner->GetPressedCheckIndex(), 0);
    Input::MouseMove(TextPoint(0));
    Run();
    EXPECT_EQ(Inner->GetPressedCheckIndex(), -1);   // shown up while away
    Input::MouseMove(CheckPoint(0));
    Run();
    EXPECT_EQ(Inner->GetPressedCheckIndex(), 0);    // and down again when back
    // Moving onto the check of another row does not press that one, because the press belongs to
    // the row where it began.
    Input::MouseMove(CheckPoint(2));
    Run();
    EXPECT_EQ(Inner->GetPressedCheckIndex(), -1);
    // The release is over a check, but not the one pressed, so neither row 0 nor row 2 toggles.
    Input::MouseUp(TInputButton::Left, CheckPoint(2));
    Run();
    EXPECT_EQ(States(), (TcxCheckStates{Un, Un, Un}));
    EXPECT_TRUE(Clicks.empty());
}

TEST_F(CheckListBoxTest, APartlyVisibleRowTogglesOnThePress)
{
    for (int I = 0; I < 30; ++I) List->GetItems()->Add()->SetText("岩层 " + IntToStr(I));
    Run();
    TcxCustomInnerCheckListBox* Inner = List->GetInnerCheckListBox();
    // Five whole rows and half of the sixth.
    const int Row = Inner->GetItemHeight();
    // What the outer control adds to the inner client height: its borders and anything else around
    // the rows.
    const int Around = List->GetHeight() - Inner->GetClientHeight();
    // The 4 allows for two pixels above and two below the rows inside the client area, the same
    // two that the search for the partial row takes off.
    List->SetHeight(Around + 4 + 5 * Row + Row / 2);
    Run();
    // The first row that does not fit whole.
    int Partial = -1;
    for (int I = 0; I < 30 && Partial < 0; ++I)
        if (Inner->ItemRect(I).bottom > Inner->GetClientHeight() - 2) Partial = I;
    // Guards the test itself: a partial row at index 0, or none found, would mean the height was
    // not what the test needs.
    ASSERT_GT(Partial, 0);
    const TRect Check = Inner->GetCheckRect(Inner->ItemRect(Partial));
    ASSERT_LT(Check.top + 1, Inner->GetClientHeight() - 2) << "the check must show in part";
    // Presses one pixel below the top of the check, because its middle may lie in the part that is
    // cut off.
    const TPoint Press = Inner->ClientToScreen(Point((Check.left + Check.right) / 2, Check.top + 1));
    Input::MouseDown(TInputButton::Left, Press);
    Run();
    // The toggle cannot wait for the release here. The press scrolls the list, and the row would
    // no longer be under the pointer when the button comes up.
    EXPECT_TRUE(List->GetItems()->GetItem(Partial)->GetChecked());
    EXPECT_GT(List->GetTopIndex(), 0);   // the row was scrolled into sight
    Input::MouseUp(TInputButton::Left, Press);
    Run();
    EXPECT_TRUE(List->GetItems()->GetItem(Partial)->GetChecked());
    // The release at the same screen point must not toggle again, neither this row nor the one
    // that has moved there.
    ASSERT_EQ(Clicks.size(), 1u);
    EXPECT_EQ(std::get<0>(Clicks[0]), Partial);
}

TEST_F(CheckListBoxTest, SpaceAndADoubleClickOnTheTextToggleTheFocusedItem)
{
    Add({"ab", "c", "d"});
    // A click on the text gives the list the focus and selects the row, and space works on that
    // row.
    Input::Click(TInputButton::Left, TextPoint(1));
    Run();
    ASSERT_EQ(List->GetItemIndex(), 1);
    Input::KeyPress(VK_SPACE);
    Run();
    EXPECT_EQ(States(), (TcxCheckStates{Un, Ch, Un}));
    // Moves the clock on so that the next click is not paired with an earlier one.
    AdvanceClock(1000);
    Input::DoubleClick(TInputButton::Left, TextPoint(2));
    Run();
    // A double click holds two presses, yet the state changes once; two changes would bring it
    // back to unchecked.
    EXPECT_EQ(States(), (TcxCheckStates{Un, Ch, Ch}));   // once
    // With the setting off, the same gesture on row 0 leaves its state alone.
    List->SetAllowDblClickToggle(false);
    AdvanceClock(1000);
    Input::DoubleClick(TInputButton::Left, TextPoint(0));
    Run();
    EXPECT_EQ(States(), (TcxCheckStates{Un, Ch, Ch}));
}

TEST_F(CheckListBoxTest, WithoutChecksAReadOnlyListKeepsItsChoice)
{
    Add({"ab", "c", "d"});
    List->SetShowChecks(false);
    List->SetItemIndex(0);
    List->SetReadOnly(true);
    int ListClicks = 0;
    List->OnClick = [&](TObject*) { ++ListClicks; };
    Input::Click(TInputButton::Left, TextPoint(2));
    Run();
    EXPECT_TRUE(List->Focused());
    EXPECT_EQ(List->GetItemIndex(), 0);
    // Keys that would move the choice down, by a page and to the end. The typed "d" would find the
    // last item by its text, and the space would toggle.
    for (int Key : {VK_DOWN, VK_NEXT, VK_END}) Input::KeyPress(Key);
    Input::Type("d ");
    Run();
    EXPECT_EQ(List->GetItemIndex(), 0);
    EXPECT_EQ(ListClicks, 0);
    EXPECT_EQ(States(), TcxCheckStates(3, Un));
    // Editable again, the keys move the choice.
    List->SetReadOnly(false);
    // From item 0 the key moves to item 1 and raises one click, which shows that the keys did
    // reach the list before and were refused.
    Input::KeyPress(VK_DOWN);
    Run();
    EXPECT_EQ(List->GetItemIndex(), 1);
    EXPECT_EQ(ListClicks, 1);
}

TEST_F(CheckListBoxTest, TheValueChangedEventFiresOnlyForAnotherValue)
{
    Add({"ab", "c"});
    int Changes = 0;
    List->OnEditValueChanged = [&](TObject*) { ++Changes; };
    List->GetItems()->GetItem(0)->SetChecked(true);
    EXPECT_EQ(Changes, 1);
    // Neither setting the state the item already has nor giving the equal 64-bit 1 counts as a
    // change.
    List->GetItems()->GetItem(0)->SetChecked(true);
    List->SetEditValue(Variant(1LL));
    EXPECT_EQ(Changes, 1);
    // An int holds the same number as the long long before it, but the type of the variant is part
    // of the comparison, so the event fires.
    List->SetEditValue(Variant(1));   // another type is another value
    EXPECT_EQ(Changes, 2);
    // 3 sets bits 0 and 1, so both items end up checked.
    List->SetEditValue(Variant(3LL));
    EXPECT_EQ(Changes, 3);
    EXPECT_EQ(States(), (TcxCheckStates{Ch, Ch}));
}

TEST_F(CheckListBoxTest, HandlersCanTakeOverTheConversions)
{
    Add({"ab", "c", "d"});
    // With this handler the format no longer decides how the value looks; here it is one x or dash
    // for each item.
    List->OnCheckStatesToEditValue = [](TObject*, const TcxCheckStates& S, Variant& V) {
        String Text;
        for (TcxCheckBoxState State : S) Text += State == cbsChecked ? "x" : "-";
        V = Text;
    };
    List->OnEditValueToCheckStates = [](TObject*, const Variant& V, TcxCheckStates& S) {
        const String Text = VarToStr(V);
        // Stops at the shorter of the two, since the text may have fewer characters than there are
        // items.
        for (size_t I = 0; I < S.size() && I < Text.size(); ++I) S[I] = Text[I] == 'x' ? cbsChecked : cbsUnchecked;
    };
    List->GetItems()->GetItem(2)->SetChecked(true);
    EXPECT_EQ(List->GetEditValue(), Variant("--x"));
    List->SetEditValue("xx");
    // Item 2 was checked before and the handler does not reach it with the two characters of "xx".
    // It ends up unchecked, so the states handed to the handler start out unchecked.
    EXPECT_EQ(States(), (TcxCheckStates{Ch, Ch, Un}));
}

TEST_F(CheckListBoxTest, SortedItemsFollowTheirTextIgnoringCase)
{
    Add({"delta", "Bravo", "alpha", "Charlie"});
    // Checked before sorting, to see that a state moves along with its item.
    List->GetItems()->GetItem(0)->SetChecked(true);   // delta
    List->SetSorted(true);
    auto Texts = [this] {
        std::vector<String> T;
        for (int I = 0; I < List->GetItems()->GetCount(); ++I) T.push_back(List->GetItems()->GetItem(I)->GetText());
        return T;
    };
    EXPECT_EQ(Texts(), (std::vector<String>{"alpha", "Bravo", "Charlie", "delta"}));
    EXPECT_TRUE(List->GetItems()->GetItem(3)->GetChecked());
    // delta is now item 3, so the value changed from 1 to 8 by the sorting alone.
    EXPECT_EQ(List->GetEditValue(), Variant(8LL));
    EXPECT_EQ(List->GetInnerCheckListBox()->GetItems()->Get(3), "delta");
    // A new text moves the item at once: alpha becomes Echo and goes from first to last, in the
    // inner list as well.
    List->GetItems()->GetItem(0)->SetText("Echo");
    EXPECT_EQ(Texts(), (std::vector<String>{"Bravo", "Charlie", "delta", "Echo"}));
    EXPECT_EQ(List->GetInnerCheckListBox()->GetItems()->Get(3), "Echo");
    // The item is added without a text and finds its place when the text is set, ahead of Bravo
    // because case does not count.
    List->GetItems()->Add()->SetText("ALPHA");
    EXPECT_EQ(Texts().front(), "ALPHA");
    // Switched off, the order stays.
    List->SetSorted(false);
    List->GetItems()->GetItem(1)->SetText("zulu");
    EXPECT_EQ(Texts()[1], "zulu");
}

TEST_F(CheckListBoxTest, RowsAreAsHighAsTheTallestPart)
{
    TcxCustomInnerCheckListBox* Inner = List->GetInnerCheckListBox();
    // Measured with the list's own font, so the expected heights hold for whichever font is
    // installed.
    const int Text = TMeasureCanvas(List->GetStyle()->GetFont()).TextHeight("Zg");
    Add({"ab"});
    // Standard look: the check is drawn 3-D, its whole 13 pixels.
    List->GetStyle()->GetLookAndFeel()->SetKind(lfStandard);
    EXPECT_EQ(List->GetCheckBorderStyle(), cbs3D);
    EXPECT_EQ(Inner->GetCheckSize(), (TSize{13, 13}));
    // A margin on either side of the check and one pixel of gap before the text: 16 in all.
    EXPECT_EQ(Inner->GetCheckAreaWidth(), 1 + 13 + 1 + 1);
    // The check with a pixel above and below, 15, or the text, whichever is higher.
    EXPECT_EQ(Inner->GetItemHeight(), std::max(Text, 13 + 2));
    // Ultra-flat: its one-pixel frame inside a one-pixel ring.
    List->GetStyle()->GetLookAndFeel()->SetKind(lfUltraFlat);
    EXPECT_EQ(List->GetCheckBorderStyle(), cbsUltraFlat);
    // Two pixels less than the standard 13, because the ring around the check is left out of the
    // layout and painted over the margin.
    EXPECT_EQ(Inner->GetCheckSize(), (TSize{11, 11}));
    EXPECT_EQ(Inner->GetItemHeight(), std::max(Text, 11 + 2));
    List->GetStyle()->GetLookAndFeel()->SetKind(lfFlat);
    EXPECT_EQ(List->GetCheckBorderStyle(), cbsFlat);
    List->GetStyle()->GetLookAndFeel()->SetKind(lfOffice11);
    EXPECT_EQ(List->GetCheckBorderStyle(), cbsOffice11);
    List->SetShowChecks(false);
    EXPECT_EQ(Inner->GetCheckAreaWidth(), 0);
    // Without checks the text alone sets the height, and no margin is added.
    EXPECT_EQ(Inner->GetItemHeight(), Text);
    TRect Borders{};
    List->GetBorderExtent(Borders);
    EXPECT_EQ(List->GetRowsHeight(4), 4 * Text + Borders.top + Borders.bottom);
    const int TextWidth = TMeasureCanvas(List->GetStyle()->GetFont()).TextWidth("ab");
    // Besides the borders and the text itself, a row needs three more pixels.
    EXPECT_EQ(List->GetItemWidth(0), Borders.left + Borders.right + TextWidth + 3);
}

TEST_F(CheckListBoxTest, RowsShowTheirChecksAndTheSelection)
{
    Add({"ab", "c", "d"});
    List->GetItems()->GetItem(0)->SetChecked(true);
    List->SetItemIndex(2);
    Run();
    TcxCustomInnerCheckListBox* Inner = List->GetInnerCheckListBox();
    // Ultra-flat: the 11-pixel check is drawn with its ring, 13 pixels from
    // one to the left of and above the laid-out check.
    ASSERT_EQ(List->GetCheckBorderStyle(), cbsUltraFlat);
    auto Cell = [&](int Row) {
        const TRect R = Inner->GetCheckRect(Inner->ItemRect(Row));
        // The top-left corner of the 13 x 13 cell, so that positions from the mask can be added to
        // it directly.
        return Point(R.left - 1, R.top - 1);
    };
    TBitmap* Mask = CheckMarkMask();
    int MarkX = -1, MarkY = -1, EmptyX = -1, EmptyY = -1;
    // Takes the first mark pixel and the first empty one from the mask inside the frame, so the
    // test does not depend on the exact shape of the mark.
    for (int Y = 2; Y < 11; ++Y)
        for (int X = 2; X < 11; ++X) {
            if (Mask->PixelAt(X, Y) == 0 && MarkX < 0) MarkX = X, MarkY = Y;
            if (Mask->PixelAt(X, Y) != 0 && EmptyX < 0) EmptyX = X, EmptyY = Y;
        }
    ASSERT_GE(MarkX, 0);
    EXPECT_EQ(ShownPixel(Inner, Cell(0).x + MarkX, Cell(0).y + MarkY), Sys(clBtnText));
    EXPECT_EQ(ShownPixel(Inner, Cell(0).x + EmptyX, Cell(0).y + EmptyY), Sys(clWindow));
    // The place where row 0 shows its mark is plain fill in row 1, which is unchecked.
    EXPECT_EQ(ShownPixel(Inner, Cell(1).x + MarkX, Cell(1).y + MarkY), Sys(clWindow));
    EXPECT_EQ(ShownPixel(Inner, Cell(1).x + 1, Cell(1).y + 1), Sys(clBtnShadow));   // the frame
    // The selected row is filled with the selection colour around its check.
    const TRect Selected = Inner->ItemRect(2);
    EXPECT_EQ(ShownPixel(Inner, Selected.right - 2, Selected.top + 1), Sys(clHighlight));
    // The ring takes the colour of the row it lies on, so no frame of window colour is left around
    // the check of a selected row.
    EXPECT_EQ(ShownPixel(Inner, Cell(2).x, Cell(2).y), Sys(clHighlight));   // the ring
    EXPECT_EQ(ShownPixel(Inner, Inner->ItemRect(1).right - 2, Inner->ItemRect(1).top + 1), Sys(clWindow));
    // A hot check takes the hot fill.
    Input::MouseMove(CheckPoint(1));
    Run();
    // Row 1 is unchecked, so its mark pixel shows the fill, and under the pointer that is the hot
    // colour.
    EXPECT_EQ(ShownPixel(Inner, Cell(1).x + MarkX, Cell(1).y + MarkY), Sys(GetUltraFlatButtonColor(false, false)));
}

TEST_F(CheckListBoxTest, ImagesSitBeforeOrAfterTheChecks)
{
    auto* Images = new TImageList(Form);
    Images->SetWidth(20);
    // Taller than a check or a line of text, so the image decides the row height, and wider than a
    // check, so the two cannot be mixed up in the widths.
    Images->SetHeight(24);
    TBitmap Picture;
    Picture.SetPixelFormat(pf32bit);
    Picture.SetSize(20, 24);
    Picture.GetCanvas()->GetBrush()->SetColor(clRed);
    Picture.GetCanvas()->FillRect(TRect{0, 0, 20, 24});
    Images->Add(&Picture, nullptr);
    Add({"ab", "c"});
    List->GetStyle()->GetLookAndFeel()->SetKind(lfStandard);
    List->GetItems()->GetItem(0)->SetImageIndex(0);
    List->SetImages(Images);
    Run();
    TcxCustomInnerCheckListBox* Inner = List->GetInnerCheckListBox();
    // The image has a margin of one pixel above and below, as the check has: 24 + 2 = 26.
    EXPECT_EQ(Inner->GetItemHeight(), 24 + 2);
    // Image margin, image, image margin, check margin, check, check margin, gap.
    EXPECT_EQ(Inner->GetCheckAreaWidth(), 1 + 20 + 1 + 1 + 13 + 1 + 1);
    const TRect Row = Inner->ItemRect(0);
    // Images come first by default, which puts the check 23 pixels into the row. It is centred in
    // the height: (26 - 13) / 2 = 6.
    EXPECT_EQ(Inner->GetCheckRect(Row), Bounds(Row.left + 1 + 20 + 1 + 1, Row.top + (26 - 13) / 2, 13, 13));
    EXPECT_EQ(ShownPixel(Inner, Row.left + 1 + 10, Row.top + 13), Sys(clRed));
    // Item 1 was given no image index, so its image area stays empty, though the width is reserved
    // in each row.
    EXPECT_NE(ShownPixel(Inner, Row.left + 1 + 10, Inner->ItemRect(1).top + 13), Sys(clRed));   // no image
    List->SetImageLayout(ilAfterChecks);
    Run();
    EXPECT_EQ(Inner->GetCheckRect(Row), Bounds(Row.left + 1, Row.top + (26 - 13) / 2, 13, 13));
    // After the check the image begins at 1 + 13 + 1 + 1 = 16, and the test looks 10 pixels
    // further on, at its middle.
    EXPECT_EQ(ShownPixel(Inner, Row.left + 1 + 13 + 1 + 1 + 10, Row.top + 13), Sys(clRed));
    // Freeing the image list takes it from the control.
    delete Images;
    // The list must let go of an image list it does not own as soon as that is freed, or it would
    // draw from a dead object. The check area falls back to 16 pixels.
    EXPECT_EQ(List->GetImages(), nullptr);
    EXPECT_EQ(Inner->GetCheckAreaWidth(), 1 + 13 + 1 + 1);
}

TEST_F(CheckListBoxTest, AnIntegralHeightShowsWholeRowsOnly)
{
    for (int I = 0; I < 20; ++I) List->GetItems()->Add()->SetText(IntToStr(I));
    Run();
    TRect Borders{};
    List->GetBorderExtent(Borders);
    const int Row = List->GetInnerCheckListBox()->GetItemHeight();
    const int Base = Borders.top + Borders.bottom;
    List->SetHeight(Base + 5 * Row + Row / 2);
    // Switching it on rounds the present height down at once, from five and a half rows to five.
    List->SetIntegralHeight(true);
    EXPECT_EQ(List->GetHeight(), Base + 5 * Row);
    // One pixel short of eight rows still gives seven: heights are rounded down, not to the
    // nearest row.
    List->SetHeight(Base + 7 * Row + Row - 1);
    EXPECT_EQ(List->GetHeight(), Base + 7 * Row);
    List->SetHeight(3);   // at least one row
    EXPECT_EQ(List->GetHeight(), Base + Row);
    // Aligned to fill its parent, the height is the parent's.
    List->SetAlign(alClient);
    EXPECT_EQ(List->GetHeight(), Form->GetClientHeight());
}

TEST_F(CheckListBoxTest, ValuesThatAreNumbersAreValid)
{
    struct Case {
        Variant Value;
        bool AllowEmpty;
        bool Valid;
    };
    // Null and an empty text count as valid only when empty is allowed. Blanks around a number are
    // accepted; a minus sign is accepted at the front alone and needs digits after it. "1e400" is
    // written like a number but is too large for a double.
    const Case Cases[] = {
        {Null(), true, true},     {Null(), false, false},   {"", true, true},        {Variant(7), false, true},
        {" 12 ", false, true},    {"-3.5", false, true},    {"3.5.1", false, false}, {"3-5", false, false},
        {"abc", false, false},    {"1e400", false, false},  {"-", false, false},     {Variant(2.5), false, true},
    };
    for (const Case& K : Cases)
        EXPECT_EQ(List->IsValueValid(K.Value, K.AllowEmpty), K.Valid) << VarToStr(K.Value) << " " << K.AllowEmpty;
}

// ---- form streams ----------------------------------------------------------------------------

String ListStream(TComponent* C)
{
    // Streams the component as a form file would hold it, and hands the bytes back as a string
    // that tests can search, cut and change.
    TStringStream out;
    out.WriteComponent(C);
    return out.GetDataString();
}

void ReadList(TComponent* C, const String& Bytes)
{
    // Reads into an existing component, and lets an EReadError through to the caller.
    TStringStream in(Bytes);
    in.ReadComponent(C);
}

// Each item's text, state, enabled flag, image and tag, as one text.
String ItemsText(TcxCheckListBox* L)
{
    String text;
    for (int i = 0; i < L->GetItems()->GetCount(); ++i) {
        TcxCheckListBoxItem* item = L->GetItems()->GetItem(i);
        // The fields have a fixed order and separators, so two lists compare equal only if their
        // items agree in order and in each of these fields.
        text += item->GetText() + "/" + IntToStr(item->GetState()) + "/" + IntToStr(item->GetEnabled()) + "/" +
                IntToStr(item->GetImageIndex()) + "/" + IntToStr(item->GetTag()) + ";";
    }
    return text;
}

// A fresh list stores nothing of its own; its settings and items, set away
// from where they start, read back into a fresh list as they were, the
// image list found again by name among what the list read into owns.
TEST_F(CheckListBoxTest, SettingsAndItemsReadBackAsTheyWereSet)
{
    TcxCheckListBox fresh(nullptr);
    // A list fresh from its constructor has nothing to write but its place and size.
    for (const String& path : testsupport::StoredPaths(&fresh))
        EXPECT_TRUE(path == "Left" || path == "Top" || path == "Width" || path == "Height") << path << " is stored";
    EXPECT_EQ(ListStream(&fresh).find("Items"), String::npos);

    TcxCheckListBox source(nullptr);
    // Owned by the list itself, so the name is looked up there and no form is needed.
    auto* images = new TImageList(&source);
    images->SetName("Marks");
    source.SetImages(images);
    // A form that can hold grayed; under the integer the second item would lose its state before
    // it was written.
    source.SetEditValueFormat(cvfStatesString);
    source.SetAllowGrayed(true);
    const struct {
        const char* Text;
        TcxCheckBoxState State;
        bool Enabled;
        int Image, Tag;
    } items[] = {{"断面", cbsChecked, true, 2, 0}, {"钻孔", cbsGrayed, false, -1, 7}, {"图层", cbsUnchecked, true, 0, -3}};
    for (const auto& i : items) {
        TcxCheckListBoxItem* item = source.GetItems()->Add();
        item->SetText(i.Text);
        item->SetState(i.State);
        item->SetEnabled(i.Enabled);
        item->SetImageIndex(i.Image);
        item->SetTag(i.Tag);
    }
    // Sets each property by name to something other than its start value. Sorted is among them and
    // may reorder the items, which is fine because both lists are compared after this loop.
    for (const char* name : {"AllowDblClickToggle", "AutoComplete", "AutoCompleteDelay", "Columns", "GlyphCount",
                             "ImageLayout", "IntegralHeight", "ReadOnly", "ScrollWidth", "ShowChecks", "Sorted",
                             "TabWidth"}) {
        const TPropInfo* info = GetPropInfo(&source, name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_TRUE(testsupport::SetAway(&source, *info)) << name;
        EXPECT_TRUE(IsStoredProp(&source, *info)) << name << " is not stored once set";
    }
    TcxCheckListBox read(nullptr);
    // An image list of the same name under the new owner. The stream holds the name, not the
    // images, so reading must find this one and not the one of the source.
    auto* own = new TImageList(&read);
    own->SetName("Marks");
    ReadList(&read, ListStream(&source));
    EXPECT_EQ(testsupport::DifferingValues(testsupport::Values(&read), testsupport::Values(&source)),
              std::vector<String>{});
    EXPECT_EQ(ItemsText(&read), ItemsText(&source));
    EXPECT_EQ(read.GetImages(), own);
    EXPECT_EQ(VarToStr(read.GetEditValue()), VarToStr(source.GetEditValue()));
}

// A stream cut anywhere, or with an item state of no name, is refused and
// leaves the list's items and settings as they were.
TEST_F(CheckListBoxTest, ADamagedListStreamChangesNothing)
{
    TcxCheckListBox source(nullptr);
    source.SetAllowGrayed(true);
    source.SetColumns(3);
    for (const char* text : {"甲", "乙"}) source.GetItems()->Add()->SetText(text);
    source.GetItems()->GetItem(1)->SetState(cbsChecked);
    const String bytes = ListStream(&source);
    TcxCheckListBox target(nullptr);
    target.GetItems()->Add()->SetText("留下");
    // A setting and an item the source does not have, so that a partly applied read would show.
    target.SetSorted(true);
    const String items = ItemsText(&target);
    const auto values = testsupport::Values(&target);
    // Tries every length from nothing to one byte short. The same target is used throughout, so
    // harm done by one cut would also show at the next.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_THROW(ReadList(&target, bytes.substr(0, cut)), EReadError) << cut;
        ASSERT_EQ(ItemsText(&target), items) << cut;
        ASSERT_EQ(testsupport::DifferingValues(testsupport::Values(&target), values), std::vector<String>{}) << cut;
    }
    // The new name has the same ten characters that its length byte 0x0A announces, so the stream
    // stays well formed and only the name is unknown. The literals are split because c and b are
    // hex digits and would be read into the escape.
    const String damaged = testsupport::Replaced(bytes, "\x0A" "cbsChecked", "\x0A" "cbsCheckex");
    try {
        ReadList(&target, damaged);
        ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
        // The message has to name the property at fault, which is why the exception is caught here
        // and not just expected.
        EXPECT_NE(E.Message.find("State"), String::npos) << E.Message;
    }
    EXPECT_EQ(ItemsText(&target), items);
}

// A value given from outside is kept, as the variant encoding holds it, and
// read after the items whose states it names; a value the states give is left to them,
// and the stream holds none. Either way the list read answers a new form as
// the list written does: from the value given, or from its states.
TEST_F(CheckListBoxTest, AGivenEditValueIsKeptAndOneTheStatesGiveIsLeftToThem)
{
    struct Case {
        const char* What;
        TcxCheckStatesValueFormat Format;
        Variant Given;   // Unassigned: the states give the value
        bool Stored;
    };
    const Case cases[] = {
        {"captions given", cvfCaptions, Variant("1:c;2:ab"), true},
        {"a 32-bit integer given", cvfInteger, Variant(5), true},
        {"states give it", cvfStatesString, Variant(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TcxCheckListBox source(nullptr);
        source.SetEditValueFormat(c.Format);
        for (const char* text : {"ab", "c", "d"}) source.GetItems()->Add()->SetText(text);
        if (VarIsEmpty(c.Given)) {
            source.GetItems()->GetItem(0)->SetState(cbsChecked);
            source.GetItems()->GetItem(1)->SetState(cbsGrayed);
        } else {
            source.SetEditValue(c.Given);
        }
        const String bytes = ListStream(&source);
        // Searches with the length byte 9 in front, so that EditValueFormat, a longer name with
        // another length, is not taken for it.
        EXPECT_EQ(bytes.find(String("\x09") + "EditValue") != String::npos, c.Stored);

        TcxCheckListBox read(nullptr);
        ReadList(&read, bytes);
        EXPECT_EQ(VarToStr(read.GetEditValue()), VarToStr(source.GetEditValue()));
        // Besides the value, the list has to remember who leads, since the change of form below
        // depends on it.
        EXPECT_EQ(read.EditValueFromStates(), source.EditValueFromStates());
        EXPECT_EQ(ItemsText(&read), ItemsText(&source));

        // Where the states lead, checked ab and grayed c become "1;0". Where a value was given it
        // is read again as indices, which neither the captions text nor a number can be.
        source.SetEditValueFormat(cvfIndices);
        read.SetEditValueFormat(cvfIndices);
        EXPECT_EQ(VarToStr(read.GetEditValue()), VarToStr(source.GetEditValue()));
        EXPECT_EQ(ItemsText(&read), ItemsText(&source));
    }
}

// An edit value that is a list, or that the stream cuts short, is refused
// naming the property, and the list keeps its items and value.
TEST_F(CheckListBoxTest, ADamagedEditValueChangesNothing)
{
    TcxCheckListBox source(nullptr);
    source.SetEditValueFormat(cvfCaptions);
    for (const char* text : {"ab", "c"}) source.GetItems()->Add()->SetText(text);
    source.SetEditValue(Variant("1:c;2:ab"));
    const String bytes = ListStream(&source);
    const String name = String("\x09") + "EditValue";
    const size_t at = bytes.find(name);
    ASSERT_NE(at, String::npos);
    // The value follows its property name directly: a byte for its type, then for a short text a
    // length byte and the characters.
    const size_t value = at + name.size();
    // Makes sure the value is stored as a short text, because the changes below count on that
    // layout.
    ASSERT_EQ(bytes[value], char(vaString));

    TcxCheckListBox target(nullptr);
    target.GetItems()->Add()->SetText("留下");
    // An int, so its type can be told from the 64-bit integer the states would give.
    target.SetEditValue(Variant(1));
    const String items = ItemsText(&target);
    const auto check = [&](const String& damaged, const char* what) {
        SCOPED_TRACE(what);
        try {
            ReadList(&target, damaged);
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find("EditValue"), String::npos) << E.Message;
        }
        EXPECT_EQ(ItemsText(&target), items);
        // Type, number and the lead are checked together, as a value rebuilt from the states could
        // look the same when printed.
        EXPECT_EQ(VarType(target.GetEditValue()), varInteger);
        EXPECT_EQ(VarToStr(target.GetEditValue()), "1");
        EXPECT_FALSE(target.EditValueFromStates());
    };
    // The text's tag and length byte replaced by an empty list.
    String list = bytes;
    // The length is passed along because the second byte is zero and would otherwise end the
    // string.
    list.replace(value, 2, String("\x01\x00", 2));
    check(list, "a list");
    check(bytes.substr(0, value + 1), "cut after the tag");
    // Four bytes keep the type, the length of 8 and just the first two characters.
    check(bytes.substr(0, value + 4), "cut inside the text");
}

}  // namespace
