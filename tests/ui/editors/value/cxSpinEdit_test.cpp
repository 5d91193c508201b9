// The spin edit: the step table (refused, clamped, wrapped once, the 64-bit
// integer range), the arrow keys and the held button repeating on the
// virtual clock, the characters typing accepts, and typed text validated as
// a number within the bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/ui/editors/text/TextEditFixture.h"
#include "tests/ui/editors/value/ShownPixels.h"
#include "ui/editors/value/cxSpinEdit.h"

namespace spin_edit_test {

// Checks the spin edit at two levels. The step table calls ComputeSpinValue on bare properties
// objects, with no form or editor, so a case depends on its own bounds, kind and value type alone.
// The remaining tests build a focused editor through NewSpinEdit, send it keys, clicks or typed
// text, and read back the display text or the value. Input has to be followed by
// ProcessPendingMessages before anything is read, and the held-button test also moves the virtual
// clock forward with RunFor.
constexpr int64_t Largest = std::numeric_limits<int64_t>::max();
// Expected values near the ends are built from these two as 64-bit integers, such as Largest - 1,
// because a double cannot tell neighbours apart there.
constexpr int64_t Smallest = std::numeric_limits<int64_t>::min();

// A kind that neither clamps nor wraps: a step past a bound is refused.
class RefusingSpinProperties : public TcxSpinEditProperties {
    LORVANE_CLASS(RefusingSpinProperties, TcxSpinEditProperties)
public:
    explicit RefusingSpinProperties(TPersistent* AOwner) : TcxSpinEditProperties(AOwner) {}
    // With this false and Circular off, a step from 9 by 5 under a maximum of 10 gives nothing,
    // where the plain class would stop at 10.
    bool ClampsToBounds() override { return false; }
};

class SpinEditTest : public TextEditTest {
protected:
    // Shows a form and returns a focused editor on it. Tests that loop call this once per case, so
    // a value or text left by one case cannot leak into the next.
    TcxSpinEdit* NewSpinEdit(TcxSpinEditValueType Type)
    {
        TForm* Form = ShowForm();
        auto* E = NewTextEdit<TcxSpinEdit>(Form);
        E->GetProperties()->SetValueType(Type);
        Focus(E);
        return E;
    }
    // Drains the message queue before returning, so a caller may read the text or value on the
    // next line.
    static void Key(int VK, bool Ctrl = false)
    {
        if (Ctrl) Input::HoldModifiers(false, true, false);
        Input::KeyPress(VK);
        if (Ctrl) Input::ReleaseModifiers();
        ProcessPendingMessages();
    }
};

TEST_F(SpinEditTest, EachStepIsRefusedClampedOrWrappedOnce)
{
    // Clamp and Wrap both use the plain class and differ by the Circular setting; Refuse needs the
    // subclass above.
    enum Kind { Clamp, Wrap, Refuse };
    // min and max are placeholders unless their flags are set, and result is not looked at when
    // steps is false. inc carries its own sign: buttons 0 and 2 go with negative steps here, 1 and
    // 3 with positive ones.
    struct Case {
        const char* what;
        Kind kind;
        TcxSpinEditValueType type;
        bool minSet, maxSet;
        double min, max;
        Variant value;
        int button;
        double inc;
        bool steps;
        Variant result;
    };
    // Wrapping adds or subtracts the size of the range one time: with 0 to 59, 55 + 10 = 65
    // becomes 5, while 5 - 100 = -95 becomes -35 and stays outside. Across the whole integer
    // range, Largest - 1 + 10 lands on Smallest + 8. A value already outside is brought to the
    // near bound when stepped towards it: 150 stepped down gives 100, not 149. At the maximum, up
    // still counts as a step although the value stays 100.
    const Case cases[] = {
        {"inside", Clamp, vtInt, true, true, 0, 100, Variant(5), 1, 1, true, Variant(6LL)},
        {"at the maximum, up stays", Clamp, vtInt, true, true, 0, 100, Variant(100), 1, 1, true, Variant(100LL)},
        {"above, down gives the maximum", Clamp, vtInt, true, true, 0, 100, Variant(150), 0, -1, true,
         Variant(100LL)},
        {"above, up gives nothing", Clamp, vtInt, true, true, 0, 100, Variant(150), 1, 1, false, Variant()},
        {"below, up gives the minimum", Clamp, vtInt, true, true, 10, 100, Variant(3), 3, 10, true, Variant(10LL)},
        {"below, down gives nothing", Clamp, vtInt, true, true, 10, 100, Variant(3), 0, -1, false, Variant()},
        {"a step past the bound clamps", Clamp, vtInt, true, true, 0, 100, Variant(95), 3, 10, true,
         Variant(100LL)},
        {"wrapped down", Wrap, vtInt, true, true, 0, 59, Variant(5), 0, -10, true, Variant(55LL)},
        {"wrapped up", Wrap, vtInt, true, true, 0, 59, Variant(55), 1, 10, true, Variant(5LL)},
        {"wrapped only once", Wrap, vtInt, true, true, 0, 59, Variant(5), 2, -100, true, Variant(-35LL)},
        {"below, down wraps to the maximum", Wrap, vtInt, true, true, 10, 59, Variant(3), 0, -1, true,
         Variant(59LL)},
        {"refused past the bound", Refuse, vtInt, true, true, 0, 10, Variant(9), 1, 5, false, Variant()},
        {"refused inside goes", Refuse, vtInt, true, true, 0, 10, Variant(4), 1, 5, true, Variant(9LL)},
        {"a half step rounds to even", Clamp, vtInt, false, false, 0, 0, Variant(7), 1, 0.5, true, Variant(7LL)},
        {"one and a half rounds to two", Clamp, vtInt, false, false, 0, 0, Variant(7), 1, 1.5, true,
         Variant(9LL)},
        // Without bounds the range is the whole 64-bit integer type: a step
        // never overflows, it ends at the extreme.
        {"up to the largest integer", Clamp, vtInt, false, false, 0, 0, Variant(static_cast<long long>(Largest - 1)),
         1, 10, true, Variant(static_cast<long long>(Largest))},
        {"down to the smallest integer", Clamp, vtInt, false, false, 0, 0,
         Variant(static_cast<long long>(Smallest + 1)), 0, -10, true, Variant(static_cast<long long>(Smallest))},
        {"wrapped across the integer range", Wrap, vtInt, false, false, 0, 0,
         Variant(static_cast<long long>(Largest - 1)), 1, 10, true, Variant(static_cast<long long>(Smallest + 8))},
        {"refused at the largest integer", Refuse, vtInt, false, false, 0, 0,
         Variant(static_cast<long long>(Largest)), 1, 1, false, Variant()},
        {"a huge step from the smallest", Clamp, vtInt, false, false, 0, 0,
         Variant(static_cast<long long>(Smallest)), 3, 9.0e18, true, Variant(static_cast<long long>(Smallest + 9000000000000000000LL))},
        {"float steps", Clamp, vtFloat, true, true, 0, 1, Variant(0.25), 1, 0.5, true, Variant(0.75)},
        {"float clamps", Clamp, vtFloat, true, true, 0, 1, Variant(0.75), 1, 0.5, true, Variant(1.0)},
        {"float to its extreme", Clamp, vtFloat, false, false, 0, 0, Variant(1.6e308), 1, 1e308, true,
         Variant(1.7e308)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TcxCustomSpinEditProperties> P;
        if (c.kind == Refuse)
            P = std::make_unique<RefusingSpinProperties>(nullptr);
        else
            P = std::make_unique<TcxSpinEditProperties>(nullptr);
        P->SetCircular(c.kind == Wrap);
        P->SetValueType(c.type);
        // The flags keep an unset bound apart from a bound of 0: "inside" really has the minimum
        // 0, while the rounding cases step from 7 with their zeros left unapplied.
        if (c.minSet) P->SetMinValue(c.min);
        if (c.maxSet) P->SetMaxValue(c.max);
        Variant result;
        const bool steps = P->ComputeSpinValue(c.value, c.button, c.inc, result);
        EXPECT_EQ(steps, c.steps);
        // A refused step has no result to compare, and a disagreement between the two flags has
        // already been reported by the check above.
        if (!steps || !c.steps) continue;
        // The result takes the type of the editor's values, not of the input: Variant(5) goes in
        // as a plain int and 6 comes out as a 64-bit integer.
        EXPECT_EQ(VarType(result), c.type == vtInt ? varInt64 : varDouble);
        // Integers are compared as integers because doubles just below 2^63 lie 1024 apart, so a
        // result that is off by one would pass as equal.
        if (c.type == vtInt)
            EXPECT_EQ(result.AsInt64(), c.result.AsInt64());
        else
            EXPECT_DOUBLE_EQ(result.AsDouble(), c.result.AsDouble());
    }
}

TEST_F(SpinEditTest, ArrowAndPageKeysStepTheValue)
{
    TcxSpinEdit* E = NewSpinEdit(vtInt);
    TcxSpinEditProperties* P = E->GetProperties();
    P->SetMinValue(0);
    P->SetMaxValue(25);
    // No value was set, so the editor starts out showing 0, and the steps below count from there.
    EXPECT_EQ(E->GetDisplayText(), "0");
    Key(VK_UP);
    Key(VK_UP);
    EXPECT_EQ(E->GetDisplayText(), "2");
    Key(VK_PRIOR);
    EXPECT_EQ(E->GetDisplayText(), "12");
    // From 12 the first press gives 22; the second would give 32 and stops at the maximum of 25.
    Key(VK_PRIOR);
    Key(VK_PRIOR);
    EXPECT_EQ(E->GetDisplayText(), "25");
    Key(VK_DOWN);
    EXPECT_EQ(E->GetDisplayText(), "24");
    // The value is read without a call to ValidateEdit: a step reaches the value itself, not just
    // the shown text.
    EXPECT_EQ(E->GetValue().AsInt64(), 24);
    EXPECT_TRUE(E->GetModifiedAfterEnter());
    // The caret goes to the end of the stepped text.
    EXPECT_EQ(E->TcxCustomTextEdit::GetSelStart(), 2);

    // With the Ctrl increment, Up alone leaves the value and Ctrl+Up steps.
    P->UseCtrlIncrement = true;
    Key(VK_UP);
    EXPECT_EQ(E->GetDisplayText(), "24");
    Key(VK_UP, true);
    EXPECT_EQ(E->GetDisplayText(), "25");
}

TEST_F(SpinEditTest, AHeldButtonStepsAtOnceThenAfter400MsThenEvery100Ms)
{
    TcxSpinEdit* E = NewSpinEdit(vtInt);
    // The button list is indexed below, so the test must stop here if the up button is not in it.
    ASSERT_GE(E->GetViewInfo()->ButtonsInfo.size(), 2u);
    const TRect b = E->GetViewInfo()->ButtonsInfo[cxSpinUpButton]->Bounds;
    const TPoint at = E->ClientToScreen(TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    Input::MouseMove(at);
    ProcessPendingMessages();
    Input::MouseDown(TInputButton::Left, at);
    ProcessPendingMessages();
    // The first entry is taken before the clock moves, so it shows the step made by the press
    // itself.
    std::vector<int64_t> seen{E->GetValue().AsInt64()};
    // Counted from the press, the readings fall at 399, 400, 499, 500 and 600 ms. The pairs
    // 399/400 and 499/500 pin each repeat to its exact millisecond, which gives 1, 2, 2, 3, 4
    // after the first 1.
    for (DWORD step : {399u, 1u, 99u, 1u, 100u}) {
        RunFor(step);
        seen.push_back(E->GetValue().AsInt64());
    }
    Input::MouseUp(TInputButton::Left, at);
    ProcessPendingMessages();
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 1, 2, 2, 3, 4}));
    // Released, nothing repeats any more.
    RunFor(1000);
    // A timer left running would have added about ten steps in that second.
    EXPECT_EQ(E->GetValue().AsInt64(), 4);
}

// The buttons lie by their position: up over down in one column at the right
// edge (the default), or side by side with down left of up. Each shows an
// arrow pointing its way (its ink widens away from the point), and a click
// on it steps the value its way.
TEST_F(SpinEditTest, TheButtonsLieByTheirPositionShowTheirArrowsAndStepTheirWay)
{
    struct Case {
        const char* name;
        TcxSpinEditButtonsPosition position;
    } const cases[] = {{"one column", sbpVert}, {"side by side", sbpHorzRight}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TcxSpinEdit* E = NewSpinEdit(vtInt);
        // The position is changed on a live editor, so the messages are processed before the new
        // bounds are read.
        E->GetProperties()->GetSpinButtons()->SetPosition(c.position);
        E->SetValue(Variant(int64_t(0)));
        ProcessPendingMessages();
        const auto& buttons = E->GetViewInfo()->ButtonsInfo;
        ASSERT_EQ(buttons.size(), 2u);
        // The rectangles are copied, so the clicks below keep using the same places whatever
        // happens to the button list.
        const TRect down = buttons[cxSpinDownButton]->Bounds, up = buttons[cxSpinUpButton]->Bounds;
        ASSERT_FALSE(RectIsEmpty(down));
        ASSERT_FALSE(RectIsEmpty(up));
        const bool column = c.position == sbpVert;
        if (column) {
            EXPECT_EQ(up.left, down.left);
            EXPECT_EQ(up.right, down.right);
            EXPECT_EQ(up.bottom, down.top);
            // An odd height cannot be halved evenly: 21 pixels split into 11 and 10, so one pixel
            // of difference is allowed.
            EXPECT_LE(std::abs(up.Height() - down.Height()), 1);
        } else {
            EXPECT_EQ(down.right, up.left);
            EXPECT_EQ(up.top, down.top);
            EXPECT_EQ(up.bottom, down.bottom);
        }
        // The arrow's ink, row by row (a column's arrows) or column by column.
        auto inkLines = [&](const TRect& b) {
            std::vector<int> lines;
            // The outer loop runs along the direction the arrow points in, the inner one across
            // it, so each count is the arrow's width at one distance from its point.
            const int outer = column ? b.Height() : b.Width(), inner = column ? b.Width() : b.Height();
            // Two pixels are left out on each side, to keep a button's edge from being counted as
            // ink.
            for (int i = 2; i < outer - 2; ++i) {
                int ink = 0;
                for (int j = 2; j < inner - 2; ++j) {
                    const int x = b.left + (column ? j : i), y = b.top + (column ? i : j);
                    ink += ShownPixel(E, x, y) == RGB(0, 0, 0);
                }
                // Lines without ink are dropped, so front() and back() are the two ends of the
                // arrow itself.
                if (ink > 0) lines.push_back(ink);
            }
            return lines;
        };
        const std::vector<int> upInk = inkLines(up), downInk = inkLines(down);
        // With a single line, front and back would be the same entry and the comparison would say
        // nothing about direction.
        ASSERT_GE(upInk.size(), 2u);
        ASSERT_GE(downInk.size(), 2u);
        // In the column up points to the top and down to the bottom; side by
        // side down points left and up right. A line at the point is the
        // narrowest.
        EXPECT_EQ(upInk.front() < upInk.back(), column);
        // Counts such as 5, 3, 1 from top to bottom mean pointing down, so front < back is false
        // in the column. Side by side the point is at the left, the counts grow, and it is true.
        EXPECT_EQ(downInk.front() < downInk.back(), !column);

        auto click = [&](const TRect& b) {
            const TPoint at = E->ClientToScreen(TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
            Input::Click(TInputButton::Left, POINT{at.x, at.y});
            ProcessPendingMessages();
        };
        click(up);
        EXPECT_EQ(E->GetValue().AsInt64(), 1);
        click(down);
        click(down);
        // 1 goes to 0 and then to -1: without a minimum, 0 is no floor.
        EXPECT_EQ(E->GetValue().AsInt64(), -1);
    }
}

TEST_F(SpinEditTest, TypingAcceptsTheCharactersOfItsValueType)
{
    struct Case {
        TcxSpinEditValueType type;
        const char* typed;
        const char* text;
        int beeps;
    };
    const Case cases[] = {
        {vtInt, "-12", "-12", 0},
        {vtInt, "1e3", "1e3", 0},
        {vtInt, "1.5", "15", 1},
        {vtInt, "1a", "1", 1},
        {vtFloat, "1.5", "1.5", 0},
        {vtFloat, "2,5", "2.5", 0},   // a comma is the decimal separator too
        {vtFloat, "1x", "1", 1},
        {vtFloat, "粉", "0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TcxSpinEdit* E = NewSpinEdit(c.type);
        // The shown 0 is selected so that the first accepted character replaces it. In the last
        // case nothing is accepted, and the 0 is still there.
        E->SelectAll();
        // The beep count runs on across the cases, so each one measures the difference.
        const int beeps = GetBeepCount();
        Type(c.typed);
        EXPECT_EQ(E->GetDisplayText(), c.text);
        EXPECT_EQ(GetBeepCount() - beeps, c.beeps);
    }
}

TEST_F(SpinEditTest, TypedTextIsValidatedAsANumberWithinTheBounds)
{
    struct Case {
        const char* typed;
        bool exceptionOnInvalid;
        bool valid;
        const char* error;   // the error raised; "" for a refusal without text
        const char* text;    // shown afterwards
    };
    // Typing lets "1e" through as the start of a number, and validation then finds it incomplete.
    // ExceptionOnInvalidInput decides whether that is a silent refusal or an error, while a number
    // out of bounds raises its error even with the setting off.
    const Case cases[] = {
        {"42", false, true, "", "42"},
        {"50", false, false, "值超出范围", "50"},
        {"-5", false, false, "值超出范围", "-5"},
        {"1e", false, false, "", "1e"},
        {"1e", true, false, "无效的数值", "1e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TcxSpinEdit* E = NewSpinEdit(vtInt);
        TcxSpinEditProperties* P = E->GetProperties();
        P->SetMinValue(0);
        P->SetMaxValue(45);
        P->ExceptionOnInvalidInput = c.exceptionOnInvalid;
        E->SelectAll();
        Type(c.typed);
        // "none" tells apart no exception at all from an exception with an empty message.
        String raised = "none";
        bool valid = false;
        try {
            valid = E->ValidateEdit(true);
        } catch (const Exception& Error) {
            raised = Error.Message;
        }
        EXPECT_EQ(valid, c.valid);
        // A silent refusal must return false without raising, so it shares the "none" check with
        // the valid case.
        if (c.valid || String(c.error).empty()) {
            EXPECT_EQ(raised, "none");
        } else {
            EXPECT_EQ(raised, c.error);
        }
        EXPECT_EQ(E->GetDisplayText(), c.text);
        if (c.valid) {
            // 42 is written out because a single row is valid; another valid row would need its
            // own expected value.
            EXPECT_EQ(E->GetValue().AsInt64(), 42);
        }
    }
}

}  // namespace spin_edit_test
