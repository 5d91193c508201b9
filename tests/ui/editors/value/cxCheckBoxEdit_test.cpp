// The check box editor: its three values and states, the user's toggles by
// mouse and space bar, and what a press that leaves the box does.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/platform/classes/StoredProps.h"
#include "tests/ui/editors/value/ShownPixels.h"
#include "tests/ui/editors/value/ValueEditFixture.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "ui/data/cxVariants.h"
#include "platform/controls/ActnList.h"
#include "ui/editors/value/cxCheckBox.h"

namespace {

// Drives a check box editor through simulated mouse, keyboard, action and stream input, then
// checks its state, edit value, events, layout and pixels. Boxes made by the fixture's helper
// report clicks and changes to two shared counters, so a test that has set a state first zeroes
// them before the part it measures. Pending messages are processed after input and before results
// are read. Values are compared by kind as well as content, so a boolean true and an integer 1 do
// not pass for each other.
bool SameKindAndValue(const Variant& A, const Variant& B) { return VarType(A) == VarType(B) && VariantsEqual(A, B); }

class CheckBoxEditTest : public ValueEditTest {
protected:
    TcxCheckBox* NewCheckBox(const String& Caption = "夹层")
    {
        auto* E = NewValueEdit<TcxCheckBox>();
        E->SetText(Caption);
        // Both handlers are hooked after the caption is set, so setting it cannot count. They
        // capture the fixture, so several boxes made here add to the same two totals.
        E->OnClick = [this](TObject*) { ++Clicks; };
        E->GetProperties()->OnChange = [this](TObject*) { ++Changes; };
        ProcessPendingMessages();
        return E;
    }
    void ClickAt(TcxCheckBox* E, int X = 8, int Y = 10)
    {
        Input::Click(TInputButton::Left, OnScreen(E, X, Y));
        ProcessPendingMessages();
        // Keeps successive calls apart in time, so that two clicks at the same point are not
        // paired as a double click.
        AdvanceClock(1000);
    }
    int Clicks = 0, Changes = 0;
};

TEST_F(CheckBoxEditTest, TheThreeValuesMapToTheStatesBothWays)
{
    auto* E = NewCheckBox();
    EXPECT_EQ(E->GetState(), cbsUnchecked);
    EXPECT_TRUE(SameKindAndValue(E->GetEditValue(), Variant(false)));
    auto* P = E->GetProperties();
    P->SetValueChecked(Variant(String("Y")));
    P->SetValueUnchecked(Variant(String("N")));
    struct Case {
        Variant Value;
        TcxCheckBoxState State;
        const char* Text;
    };
    // "X" matches neither set value, so it shows as grayed with no text. The boolean true was the
    // checked value until "Y" replaced it, and is now as unknown as "X".
    const Case Cases[] = {
        {Variant(String("Y")), cbsChecked, "True"}, {Variant(String("N")), cbsUnchecked, "False"},
        {Variant(String("X")), cbsGrayed, ""},      {Null(), cbsGrayed, ""},
        {Variant(true), cbsGrayed, ""},
    };
    for (const Case& C : Cases) {
        E->SetEditValue(C.Value);
        EXPECT_EQ(E->GetState(), C.State) << VarToStr(C.Value);
        String Text;
        P->FormatDisplayText(C.Value, Text);
        EXPECT_EQ(Text, C.Text) << VarToStr(C.Value);
    }
    // The way back, from state to value: checked gives "Y", and grayed gives Null because no
    // grayed value was set. Clear ends at the unchecked value "N", not at Null.
    E->SetChecked(true);
    EXPECT_EQ(VarToStr(E->GetEditValue()), "Y");
    E->SetState(cbsGrayed);
    EXPECT_TRUE(VarIsNull(E->GetEditValue()));
    E->Clear();
    EXPECT_EQ(VarToStr(E->GetEditValue()), "N");
}

TEST_F(CheckBoxEditTest, AValueThatWouldMakeTwoStatesAlikeIsRefused)
{
    // Starts from the defaults: true for checked, false for unchecked, Null for grayed. The three
    // must stay distinct, and a setter given a value another state holds keeps its old one without
    // an error.
    TcxCheckBoxProperties P(nullptr);
    P.SetValueUnchecked(Variant(true));   // the checked value
    EXPECT_TRUE(SameKindAndValue(P.GetValueUnchecked(), Variant(false)));
    P.SetValueChecked(Null());
    EXPECT_TRUE(SameKindAndValue(P.GetValueChecked(), Variant(true)));
    P.SetValueGrayed(Variant(false));
    EXPECT_TRUE(VarIsNull(P.GetValueGrayed()));
    // The integer 2 belongs to no other state, so it is taken. With 1 accepted for checked below,
    // the set becomes 1, false and 2.
    P.SetValueGrayed(Variant(int32_t(2)));
    EXPECT_TRUE(SameKindAndValue(P.GetValueGrayed(), Variant(int32_t(2))));
    P.SetValueChecked(Variant(int32_t(1)));
    EXPECT_TRUE(SameKindAndValue(P.GetValueChecked(), Variant(int32_t(1))));
    // 7 is none of 1, false and 2, so it is not valid, while 2 is the grayed value.
    Variant Unknown(int32_t(7)), Known(int32_t(2));
    EXPECT_FALSE(P.IsEditValueValid(Unknown, false));
    EXPECT_TRUE(P.IsEditValueValid(Known, false));
}

TEST_F(CheckBoxEditTest, ClicksCycleThroughTheStatesTheSettingsAllow)
{
    struct Case {
        bool AllowGrayed;
        TcxCheckBoxState Start;
        std::vector<TcxCheckBoxState> After;
    };
    // With gray allowed the order is unchecked, grayed, checked, and the fourth click shows it
    // starting over. With gray not allowed a box can still start grayed; its first click checks
    // it, and later clicks do not bring gray back.
    const Case Cases[] = {
        {true, cbsUnchecked, {cbsGrayed, cbsChecked, cbsUnchecked, cbsGrayed}},
        {false, cbsUnchecked, {cbsChecked, cbsUnchecked, cbsChecked}},
        {false, cbsGrayed, {cbsChecked, cbsUnchecked}},
    };
    for (const Case& C : Cases) {
        auto* E = NewCheckBox();
        E->GetProperties()->SetAllowGrayed(C.AllowGrayed);
        E->SetState(C.Start);
        // Setting the start state can raise the same events as a click, so the counters are zeroed
        // only after it.
        Clicks = Changes = 0;
        for (size_t i = 0; i < C.After.size(); ++i) {
            ClickAt(E);
            EXPECT_EQ(E->GetState(), C.After[i]) << C.AllowGrayed << " click " << i + 1;
        }
        // One click event and one change per toggle, none from the mouse itself.
        EXPECT_EQ(Clicks, static_cast<int>(C.After.size()));
        EXPECT_EQ(Changes, static_cast<int>(C.After.size()));
        delete E;
    }
}

TEST_F(CheckBoxEditTest, APressThatLeavesTheBoxTogglesOnlyWhenReleasedOverIt)
{
    auto* E = NewCheckBox();
    Input::MouseDown(TInputButton::Left, OnScreen(E, 8, 10));
    ProcessPendingMessages();
    EXPECT_EQ(E->CheckViewInfo()->CheckButtonState, ecsPressed);
    // The button is still held, but the point lies outside the box, so the pressed look goes while
    // the press itself is still open.
    Input::MouseMove(OnScreen(E, 200, 60));
    ProcessPendingMessages();
    EXPECT_EQ(E->CheckViewInfo()->CheckButtonState, ecsNormal);
    Input::MouseUp(TInputButton::Left, OnScreen(E, 200, 60));
    ProcessPendingMessages();
    EXPECT_EQ(E->GetState(), cbsUnchecked) << "released outside";
    // The release outside ended the press, so returning makes the box hot, not pressed, and
    // toggles nothing.
    Input::MouseMove(OnScreen(E, 8, 10));
    ProcessPendingMessages();
    EXPECT_EQ(E->CheckViewInfo()->CheckButtonState, ecsHot);
    EXPECT_EQ(E->GetState(), cbsUnchecked) << "coming back without the button";
    AdvanceClock(1000);

    Input::MouseDown(TInputButton::Left, OnScreen(E, 8, 10));
    Input::MouseMove(OnScreen(E, 200, 60));
    // Returns to a different point from the one pressed. Being over the box is what counts, so the
    // pressed look comes back and the release there toggles.
    Input::MouseMove(OnScreen(E, 30, 10));
    ProcessPendingMessages();
    EXPECT_EQ(E->CheckViewInfo()->CheckButtonState, ecsPressed) << "back over the box, still held";
    Input::MouseUp(TInputButton::Left, OnScreen(E, 30, 10));
    ProcessPendingMessages();
    EXPECT_EQ(E->GetState(), cbsChecked);
    // One click for the whole test, so the first press, released outside, raised none.
    EXPECT_EQ(Clicks, 1);
}

TEST_F(CheckBoxEditTest, TheSpaceBarTogglesOnReleaseAndLeavingWhileHeldDoesNot)
{
    auto* E = NewCheckBox();
    // Made without the counting handlers, so only the first box can add to Clicks.
    auto* Other = NewValueEdit<TcxCheckBox>(40);
    Focus(E);
    Input::KeyDown(VK_SPACE, " ");
    ProcessPendingMessages();
    EXPECT_TRUE(E->IsSpacePressed());
    EXPECT_EQ(E->CheckViewInfo()->CheckButtonState, ecsPressed);
    EXPECT_EQ(E->GetState(), cbsUnchecked) << "the press alone";
    Input::KeyUp(VK_SPACE);
    ProcessPendingMessages();
    EXPECT_EQ(E->GetState(), cbsChecked);
    EXPECT_EQ(Clicks, 1);

    Input::KeyDown(VK_SPACE, " ");
    ProcessPendingMessages();
    // Losing the focus drops the held press at once, before the key comes up. The release then
    // finds the other box focused, which had no key press of its own and must not toggle either.
    Focus(Other);
    EXPECT_FALSE(E->IsSpacePressed());
    EXPECT_NE(E->CheckViewInfo()->CheckButtonState, ecsPressed);
    Input::KeyUp(VK_SPACE);
    ProcessPendingMessages();
    EXPECT_EQ(E->GetState(), cbsChecked) << "left while held";
    EXPECT_EQ(Other->GetState(), cbsUnchecked);
}

TEST_F(CheckBoxEditTest, ACheckedBoxIsDrawnWithItsMark)
{
    auto* E = NewCheckBox("");
    E->GetProperties()->SetCheckAlignment(taCenter);
    ProcessPendingMessages();
    const TRect Check = E->CheckViewInfo()->CheckRect;
    ASSERT_FALSE(RectIsEmpty(Check));
    // Left plus right is twice the check's middle, so it should equal the width. One pixel of
    // difference is allowed for rounding: a check 13 wide in a width of 100 may sit at 43 to 56,
    // which sums to 99.
    EXPECT_LE(std::abs(Check.left + Check.right - E->GetWidth()), 1) << "centred";
    auto DarkPixels = [&] {
        int Dark = 0;
        // Skips three pixels on each side to keep the frame out of the count. The unchecked box
        // must give 0 first, so that black found later can only come from the mark.
        for (int Y = Check.top + 3; Y < Check.bottom - 3; ++Y)
            for (int X = Check.left + 3; X < Check.right - 3; ++X)
                if (ShownPixel(E, X, Y) == RGB(0, 0, 0)) ++Dark;
        return Dark;
    };
    EXPECT_EQ(DarkPixels(), 0);
    E->SetChecked(true);
    ProcessPendingMessages();
    EXPECT_GT(DarkPixels(), 5);
}

TEST_F(CheckBoxEditTest, AGridCellCentresTheCheckAndShowsNoCaption)
{
    struct Case {
        TAlignment Alignment;
        bool UseAlignment;
        int Placed;   // 0 left, 1 right, 2 centred
    };
    // While UseAlignment is false, left and right are both ignored and the check is centred; only
    // when it is true does the alignment decide.
    const Case Cases[] = {
        {taLeftJustify, false, 2}, {taRightJustify, false, 2}, {taLeftJustify, true, 0},
        {taRightJustify, true, 1}, {taCenter, true, 2},
    };
    auto* Style = static_cast<TcxCustomEditStyle*>(NewContainerStyleOf<TcxCheckBoxStyle>(nullptr, true, nullptr, cssNormal));
    // Owns the style for the whole test, because the view data made in each pass is given the bare
    // pointer.
    std::unique_ptr<TcxCustomEditStyle> OwnedStyle(Style);
    TcxCheckBoxProperties P(nullptr);
    const TRect Cell{0, 0, 80, 18};
    for (const Case& C : Cases) {
        P.SetCheckAlignment(C.Alignment);
        P.SetUseAlignmentWhenInplace(C.UseAlignment);
        std::unique_ptr<TcxCustomEditViewData> Data(P.CreateViewData(Style, true));
        TcxCustomCheckBoxViewInfo V;
        // The mouse point lies outside the cell and no button is down, so the layout is that of an
        // untouched cell.
        Data->Calculate(nullptr, Cell, TPoint{-1, -1}, cmbNone, TShiftState(), &V, false);
        EXPECT_EQ(V.Alignment, C.Placed) << C.Alignment << C.UseAlignment;
        EXPECT_TRUE(V.Caption.empty());
        const int Width = V.CheckRect.right - V.CheckRect.left;
        ASSERT_GT(Width, 0);
        switch (C.Placed) {
        // Left and right keep two pixels from the cell's edge, so in a cell 80 wide the check
        // starts at 2 or ends at 78.
        case 0: EXPECT_EQ(V.CheckRect.left, 2); break;
        case 1: EXPECT_EQ(V.CheckRect.right, Cell.right - 2); break;
        default: EXPECT_LE(std::abs(V.CheckRect.left + V.CheckRect.right - Cell.right), 1); break;
        }
    }
    auto* E = NewCheckBox();
    EXPECT_TRUE(E->GetHiddenStyleValues().Contains(csvEdges));
}

}  // namespace

namespace {

// A check box bound to an action shows the action's Checked as long as it
// showed the action's state before; setting it that way runs neither the
// click (which would run the action again) nor the change events.
TEST_F(CheckBoxEditTest, AnActionsCheckedReachesTheBoxItWasInStepWith)
{
    struct Case {
        const char* Name;
        TcxCheckBoxState Box;      // before the action changes
        bool ActionBefore, ActionAfter;
        TcxCheckBoxState Expected;
    };
    const Case Cases[] = {
        {"in step, checked", cbsUnchecked, false, true, cbsChecked},
        {"in step, unchecked", cbsChecked, true, false, cbsUnchecked},
        {"set apart by the program", cbsChecked, false, true, cbsChecked},
        {"set apart, then unchecked", cbsUnchecked, true, false, cbsUnchecked},
        {"grayed keeps its own", cbsGrayed, false, true, cbsGrayed},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto* E = NewCheckBox();
        E->GetProperties()->SetAllowGrayed(true);
        TAction Action(nullptr);
        int Runs = 0;
        Action.OnExecute = [&](TObject*) { ++Runs; };
        Action.SetChecked(C.ActionBefore);
        // Linking copies the action's state into the box, so the state under test has to be set
        // after it.
        E->SetAction(&Action);
        E->SetState(C.Box);   // the program's own setting, after linking (a click)
        // Setting the state above counts as a click and can run the action, so Runs is zeroed
        // along with the other two.
        Clicks = Changes = Runs = 0;
        Action.SetChecked(C.ActionAfter);
        EXPECT_EQ(E->GetState(), C.Expected);
        EXPECT_EQ(Runs, 0) << "the action is not run by its own change";
        EXPECT_EQ(Clicks, 0);
        EXPECT_EQ(Changes, 0);
        // The action is a local of this pass, so the box is unlinked and deleted before the action
        // goes out of scope.
        E->SetAction(nullptr);
        delete E;
    }
}

TEST_F(CheckBoxEditTest, LinkingTakesTheActionsStateAndAClickRunsIt)
{
    auto* E = NewCheckBox();
    TAction Action(nullptr);
    // Makes the action flip its own Checked when run. From checked, a click unchecks the box and
    // the run turns the action's Checked to false, so the two agree again without a second toggle
    // or run.
    Action.AutoCheck = true;
    int Runs = 0;
    Action.OnExecute = [&](TObject*) { ++Runs; };
    Action.SetChecked(true);
    E->SetAction(&Action);
    EXPECT_EQ(E->GetState(), cbsChecked) << "linking shows the action's state";
    EXPECT_EQ(Runs, 0) << "linking runs nothing";
    EXPECT_FALSE(E->IsStateStored()) << "the action already says it";

    // The user's click toggles the box and runs the action once, which
    // toggles its own Checked to match.
    ClickAt(E);
    EXPECT_EQ(E->GetState(), cbsUnchecked);
    EXPECT_EQ(Runs, 1);
    EXPECT_FALSE(Action.GetChecked());
    ClickAt(E);
    EXPECT_EQ(E->GetState(), cbsChecked);
    EXPECT_EQ(Runs, 2);
    EXPECT_TRUE(Action.GetChecked());
    E->SetAction(nullptr);
    delete E;
}

TEST_F(CheckBoxEditTest, TheStateIsStoredOnlyWhereTheActionDoesNotSayIt)
{
    struct Case {
        bool WithAction, ActionChecked;
        TcxCheckBoxState State;
        bool Stored;
    };
    // Without an action, unchecked is the state that needs no storing; with one, it is whatever
    // matches the action's Checked. Grayed is stored in both cases, since Checked cannot express
    // it.
    const Case Cases[] = {
        {false, false, cbsUnchecked, false}, {false, false, cbsChecked, true}, {false, false, cbsGrayed, true},
        {true, true, cbsChecked, false},     {true, true, cbsUnchecked, true}, {true, false, cbsUnchecked, false},
        {true, false, cbsChecked, true},     {true, true, cbsGrayed, true},
    };
    for (const Case& C : Cases) {
        auto* E = NewCheckBox();
        E->GetProperties()->SetAllowGrayed(true);
        TAction Action(nullptr);
        Action.SetChecked(C.ActionChecked);
        if (C.WithAction) E->SetAction(&Action);
        // Comes after linking, which would otherwise overwrite the state with the action's.
        E->SetStateQuietly(C.State);
        EXPECT_EQ(E->IsStateStored(), C.Stored) << C.WithAction << C.ActionChecked << int(C.State);
        E->SetAction(nullptr);
        delete E;
    }
}

// A form keeps a check box's state, unchecked left out, and never Checked
// beside it. Read into a box that is already there, the state is the
// stream's right after the read and no change, edit-value or click event
// told anyone; a stream holding no state leaves the box unchecked; a stream
// that says Checked outright checks it.
TEST_F(CheckBoxEditTest, AFormKeepsTheStateAndAReadTellsNoOne)
{
    using testsupport::ReadInto;
    using testsupport::Written;
    const TcxCheckBoxState States[] = {cbsUnchecked, cbsChecked, cbsGrayed};
    for (const TcxCheckBoxState Stored : States) {
        SCOPED_TRACE(static_cast<int>(Stored));
        TcxCheckBox Source(nullptr);
        Source.SetName("Check");
        Source.SetState(Stored);
        const String Bytes = Written(&Source);
        EXPECT_EQ(Bytes.find("State") != String::npos, Stored != cbsUnchecked);
        // The leading byte is the length of the name, 7 letters. Without it the search would also
        // hit the end of "cbsChecked", which is a legitimate state value. The literal is split
        // because C is a hex digit and would be read as part of the escape.
        EXPECT_EQ(Bytes.find(String("\x07") + "Checked"), String::npos);
        // Each stored state is read over each earlier state, nine pairs in all, so a box that
        // merely kept its old state would fail in six.
        for (const TcxCheckBoxState Before : States) {
            auto* E = NewCheckBox();
            E->SetName("Check");
            E->SetState(Before);
            int EditValueChanges = 0;
            E->GetProperties()->OnEditValueChanged = [&](TObject*) { ++EditValueChanges; };
            Clicks = Changes = 0;
            ReadInto(E, Bytes);
            EXPECT_EQ(E->GetState(), Stored) << static_cast<int>(Before);
            EXPECT_EQ(Clicks, 0) << static_cast<int>(Before);
            EXPECT_EQ(Changes, 0) << static_cast<int>(Before);
            EXPECT_EQ(EditValueChanges, 0) << static_cast<int>(Before);
            delete E;
        }
    }
    TcxCheckBox Source(nullptr);
    Source.SetName("Check");
    Source.SetState(cbsGrayed);
    // Swaps the State entry for a Checked one. The bytes 5 and 7 before the names are their
    // lengths, and the 9 before "cbsGrayed" is the length of that text, so a renamed property or
    // state needs its byte changed too.
    const String Bytes = testsupport::Replaced(Written(&Source), String("\x05") + "State" + "\x07\x09" + "cbsGrayed",
                                               String("\x07") + "Checked" + "\x09");
    TcxCheckBox Read(nullptr);
    ReadInto(&Read, Bytes);
    EXPECT_EQ(Read.GetState(), cbsChecked);
}

// A check box whose read can be refused half way, as the reader refuses
// one: loading ends without Loaded.
class TRefusedCheckBox : public TcxCheckBox {
    LORVANE_CLASS(TRefusedCheckBox, TcxCheckBox)
public:
    using TcxCheckBox::TcxCheckBox;
    void StartLoading() { Loading(); }
    void Refuse()
    {
        // Clears both flags directly and does not call Loaded, so whatever the box does on Loaded
        // does not happen.
        SetComponentStateItem(csLoading, false);
        SetComponentStateItem(csReading, false);
    }
};

// A read refused after the box's state was read leaves nothing of it: the
// next read, whose stream holds no state, unchecks the box as any such read
// does, instead of giving it the state the refused read had left behind.
TEST_F(CheckBoxEditTest, ARefusedReadLeavesNoStateForTheNextRead)
{
    TcxCheckBox Source(nullptr);
    Source.SetName("Check");
    const String Clean = testsupport::Written(&Source);
    // The test rests on this stream holding no state, so it stops here if one is found.
    ASSERT_EQ(Clean.find("State"), String::npos);

    TRefusedCheckBox Box(nullptr);
    Box.SetName("Check");
    Box.SetState(cbsChecked);
    Box.StartLoading();
    // Set while loading, so it is held back instead of applied: after the refusal the box still
    // shows checked. If the held gray survived, the next read would end grayed, not unchecked.
    Box.SetState(cbsGrayed);
    Box.Refuse();
    EXPECT_EQ(Box.GetState(), cbsChecked);
    testsupport::ReadInto(&Box, Clean);
    EXPECT_EQ(Box.GetState(), cbsUnchecked);
}

}  // namespace
