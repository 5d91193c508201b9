/*
 * Checks criteria trees from several sides: which records match, what filter text and caption a
 * tree gives, when changes are reported and how lists are tidied after a removal. Most tests walk
 * a table of cases and build a fresh TTestCriteria for each, so that no option or condition
 * carries over. The date tests replace the clock and the format settings for their duration. Shape
 * prints a tree as a short string, which lets the removal tests compare whole structures.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/classes/Streams.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "tests/ui/data/cxFilterTestSupport.h"
#include "ui/data/cxVariants.h"

namespace {

using cxfiltertest::TTestCriteria;

TEST(cxFilterTest, EvaluationOfListsAndOptions)
{
    struct Case {
        const char* Name;
        // fcoIgnoreNull makes a null fail an ordinary comparison but still pass a null test;
        // without it null sorts below 0. fcoSoftNull lets empty text count as null.
        TcxFilterCriteriaOptions Options;
        // Joins the results of the conditions. For the record value 1, NOT AND over "= 1" and "=
        // 2" joins true and false to false and answers true. A root with no conditions matches.
        TcxFilterJoinKind Kind;
        std::vector<std::pair<TcxFilterConditionKind, Variant>> Conditions;   // on field A
        // Currency counts in ten-thousandths, so FromScaled(15000) is 1.5 and equals the double of
        // the same value.
        Variant RecordValue;
        bool Expected;
    } cases[] = {
        {"NOT AND of true and false", {}, jkNotAnd, {{ckEqual, Variant(1)}, {ckEqual, Variant(2)}}, Variant(1), true},
        {"NOT AND of true and true", {}, jkNotAnd, {{ckEqual, Variant(1)}, {ckLess, Variant(5)}}, Variant(1), false},
        {"NOT OR of false and false", {}, jkNotOr, {{ckEqual, Variant(2)}, {ckEqual, Variant(3)}}, Variant(1), true},
        {"NOT OR of false and true", {}, jkNotOr, {{ckEqual, Variant(2)}, {ckEqual, Variant(1)}}, Variant(1), false},
        {"OR", {}, jkOr, {{ckEqual, Variant(2)}, {ckEqual, Variant(1)}}, Variant(1), true},
        {"empty root", {}, jkAnd, {}, Variant(1), true},
        {"null fails Price > 0 when nulls are ignored", {fcoIgnoreNull}, jkAnd, {{ckGreater, Variant(0)}}, Null(), false},
        {"null is below 0 otherwise", {}, jkAnd, {{ckLess, Variant(0)}}, Null(), true},
        {"null passes a null test when nulls are ignored", {fcoIgnoreNull}, jkAnd, {{ckNull, Null()}}, Null(), true},
        {"not null test", {}, jkAnd, {{ckNotEqual, Null()}}, Variant(3), true},
        {"soft null: empty text is null", {fcoSoftNull}, jkAnd, {{ckEqual, Null()}}, Variant(""), true},
        {"hard null: empty text is a value", {}, jkAnd, {{ckEqual, Null()}}, Variant(""), false},
        {"case-insensitive equality", {fcoCaseInsensitive}, jkAnd, {{ckEqual, Variant("abc")}}, Variant("ABC"), true},
        {"case-sensitive equality", {}, jkAnd, {{ckEqual, Variant("abc")}}, Variant("ABC"), false},
        {"case-insensitive LIKE", {fcoCaseInsensitive}, jkAnd, {{ckLike, Variant("ab%")}}, Variant("ABC"), true},
        {"currency equals double", {}, jkAnd, {{ckEqual, Variant(1.5)}}, Variant(Currency::FromScaled(15000)), true},
        {"between", {}, jkAnd, {{ckBetween, VarBetweenArrayCreate(Variant(1), Variant(5))}}, Variant(5), true},
        {"not between", {}, jkAnd, {{ckNotBetween, VarBetweenArrayCreate(Variant(1), Variant(5))}}, Variant(6), true},
        {"in list", {}, jkAnd, {{ckInList, VarArrayOf({Variant("a"), Variant("b")})}}, Variant("b"), true},
        {"not in list", {}, jkAnd, {{ckNotInList, VarArrayOf({Variant("a"), Variant("b")})}}, Variant("c"), true},
        {"soft compare makes a failed comparison false", {fcoSoftCompare}, jkAnd,
         {{ckInList, VarArrayOf({Variant(1)})}}, Variant("x"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestCriteria criteria;
        criteria.SetOptions(c.Options);
        criteria.GetRoot()->SetBoolOperatorKind(c.Kind);
        for (const auto& [kind, value] : c.Conditions) criteria.GetRoot()->AddItem(criteria.F(0), kind, value, "");
        // One row of one column is enough, as the conditions are all on field 0.
        criteria.Records = {{c.RecordValue}};
        EXPECT_EQ(criteria.MatchesData(0), c.Expected);
    }
}

TEST(cxFilterTest, AComparisonErrorReachesTheCallerWithoutSoftCompare)
{
    TTestCriteria criteria;
    // The text "x" cannot be compared with the number 1, and without fcoSoftCompare that error
    // comes out of MatchesData.
    criteria.GetRoot()->AddItem(criteria.F(0), ckInList, VarArrayOf({Variant(1)}), "");
    criteria.Records = {{Variant("x")}};
    EXPECT_THROW(criteria.MatchesData(0), EVariantError);
    // Joined to the first condition by AND. The record becomes 1, which passes the IN test, so the
    // answer now hangs on a BETWEEN that has a single 3 where a pair of bounds belongs. Under
    // fcoSoftCompare the record simply fails to match.
    criteria.GetRoot()->AddItem(criteria.F(0), ckBetween, Variant(3), "");   // no array
    criteria.SetOptions({fcoSoftCompare});
    criteria.Records = {{Variant(1)}};
    EXPECT_FALSE(criteria.MatchesData(0));
}

TEST(cxFilterTest, FilterTextsAndCaptions)
{
    struct Case {
        const char* Name;
        std::function<void(TTestCriteria&)> Build;
        // Made from field names and values, with texts quoted. The caption uses field captions and
        // display texts instead, which is why the multi-field cases, added with an empty display
        // text, end at the operator.
        const char* Text;
        const char* Caption;
    } cases[] = {
        {"nested OR",
         [](TTestCriteria& c) {
             c.GetRoot()->AddItem(c.F(0), ckEqual, Variant(1), "1");
             TcxFilterCriteriaItemList* l = c.GetRoot()->AddItemList(jkOr);
             l->AddItem(c.F(1), ckEqual, Variant(2), "2");
             l->AddItem(c.F(1), ckEqual, Variant(3), "3");
         },
         "(A = 1) AND ((B = 2) OR (B = 3))", "(列A = 1) 并且 ((列B = 2) 或者 (列B = 3))"},
        {"NOT AND root",
         [](TTestCriteria& c) {
             // The negated root puts brackets of its own around the bracketed condition, hence the
             // double pair in the expected text.
             c.GetRoot()->SetBoolOperatorKind(jkNotAnd);
             c.GetRoot()->AddItem(c.F(0), ckEqual, Variant(1), "1");
         },
         "NOT ((A = 1))", "非 ((列A = 1))"},
        {"multi-field equal",
         [](TTestCriteria& c) {
             // A semicolon in the name makes the condition cover several fields, and the array
             // gives one value for each in order: A takes 1, B takes 'x'.
             c.F(0)->Name = "A;B";
             c.GetRoot()->AddItem(c.F(0), ckEqual, VarArrayOf({Variant(1), Variant("x")}), "");
         },
         "((A = 1) AND (B = 'x'))", "(列A =)"},
        {"multi-field not equal",
         [](TTestCriteria& c) {
             // Not equal negates the whole pair and not each part, so by this text a row with A =
             // 1 and B = 3 passes.
             c.F(0)->Name = "A;B";
             c.GetRoot()->AddItem(c.F(0), ckNotEqual, VarArrayOf({Variant(1), Variant(2)}), "");
         },
         "(NOT ((A = 1) AND (B = 2)))", "(列A <>)"},
        {"between",
         [](TTestCriteria& c) {
             // The display text holds both bounds split by a semicolon; the caption puts its word
             // for "and" between them.
             c.GetRoot()->AddItem(c.F(3), ckBetween, VarBetweenArrayCreate(Variant(1), Variant(5)), "1;5");
         },
         "(Price BETWEEN 1 AND 5)", "(列Price 在...之间 1 并且 5)"},
        {"between translated",
         [](TTestCriteria& c) {
             // Writes the range as two comparisons that include both bounds, with NOT around the
             // pair for the negated kind. The caption stays as it is without the flag.
             c.TranslateBetween = true;
             c.GetRoot()->AddItem(c.F(3), ckNotBetween, VarBetweenArrayCreate(Variant(1), Variant(5)), "1;5");
         },
         "(NOT ((Price >= 1) AND (Price <= 5)))", "(列Price 不在...之间 1 并且 5)"},
        {"in",
         [](TTestCriteria& c) {
             c.GetRoot()->AddItem(c.F(2), ckInList, VarArrayOf({Variant("a"), Variant("b")}), "a;b");
         },
         "(Name IN ('a', 'b'))", "(列Name 在...之中 (a, b))"},
        {"in translated",
         [](TTestCriteria& c) {
             // Writes the list as equalities joined by OR; again only the filter text changes.
             c.TranslateIn = true;
             c.GetRoot()->AddItem(c.F(2), ckInList, VarArrayOf({Variant("a"), Variant("b")}), "a;b");
         },
         "((Name = 'a') OR (Name = 'b'))", "(列Name 在...之中 (a, b))"},
        {"quotes doubled",
         [](TTestCriteria& c) { c.GetRoot()->AddItem(c.F(2), ckEqual, Variant("O'Neil"), "O'Neil"); },
         "(Name = 'O''Neil')", "(列Name = O'Neil)"},
        {"null",
         [](TTestCriteria& c) {
             // A null value is written as NULL after the plain operator, and the caption shows the
             // word 空 although the display text given is empty.
             c.GetRoot()->AddItem(c.F(2), ckEqual, Null(), "");
             c.GetRoot()->AddItem(c.F(2), ckNotEqual, Null(), "");
         },
         "(Name = NULL) AND (Name <> NULL)", "(列Name = 空) 并且 (列Name <> 空)"},
        {"like with descriptions",
         [](TTestCriteria& c) {
             // The caption now words the pattern by where its percent signs stand: abc% becomes
             // "begins with abc" and a negated %abc% "does not contain abc", both without the
             // signs. The filter text keeps the patterns unchanged.
             c.SetOptions({fcoShowOperatorDescription});
             c.GetRoot()->AddItem(c.F(2), ckLike, Variant("abc%"), "abc%");
             c.GetRoot()->AddItem(c.F(2), ckNotLike, Variant("%abc%"), "%abc%");
             c.GetRoot()->AddItem(c.F(2), ckNull, Null(), "");
         },
         "(Name LIKE 'abc%') AND (Name NOT LIKE '%abc%') AND (Name = NULL)",
         "(列Name 起始于 abc) 并且 (列Name 不包含 abc) 并且 (列Name 为空)"},
        {"an empty nested list",
         [](TTestCriteria& c) {
             c.GetRoot()->AddItem(c.F(0), ckEqual, Variant(true), "True");
             // A nested list with nothing in it is still written, as an empty pair of brackets.
             c.GetRoot()->AddItemList(jkOr);
         },
         "(A = True) AND ()", "(列A = True) 并且 ()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Must be new for each case, since some builds rename a field or set a translation flag.
        TTestCriteria criteria;
        c.Build(criteria);
        EXPECT_EQ(criteria.FilterText(), c.Text);
        EXPECT_EQ(criteria.Caption(), c.Caption);
    }
}

// Runs date conditions against a clock that the test moves by assigning FNow. The clock function
// captures the fixture and reads FNow at each call, so an assignment takes effect at once.
// TearDown has to remove it, or it would go on reading a destroyed fixture, and has to put back
// the saved format settings for the tests that follow.
class cxFilterDateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSaved = FormatSettings();
        TFormatSettings fs = FSaved;
        // The week cases rest on this: 16 June 2024 is a Sunday and so closes the week that began
        // on the 10th.
        fs.FirstDayOfWeek = 1;   // Monday
        SetFormatSettings(fs);
        SetClock([this] { return FNow; });
    }
    void TearDown() override
    {
        SetClock(nullptr);
        SetFormatSettings(FSaved);
    }
    TDateTime FNow = 0;
    TFormatSettings FSaved;
};

TEST_F(cxFilterDateTest, RangesFollowTheInjectedToday)
{
    struct Case {
        TcxFilterConditionKind Kind;
        TDateTime Today;
        // From belongs to the range and To is the first moment after it. For last week seen from
        // Wednesday, 1 January 2025, the current week starts on 30 December, so the range runs
        // from 23 December up to, but not including, the 30th.
        TDateTime From, To;
    } cases[] = {
        {ckThisMonth, EncodeDate(2024, 12, 15), EncodeDate(2024, 12, 1), EncodeDate(2025, 1, 1)},
        {ckNextMonth, EncodeDate(2024, 11, 20), EncodeDate(2024, 12, 1), EncodeDate(2025, 1, 1)},
        {ckNextMonth, EncodeDate(2024, 12, 20), EncodeDate(2025, 1, 1), EncodeDate(2025, 2, 1)},
        {ckLastMonth, EncodeDate(2024, 1, 10), EncodeDate(2023, 12, 1), EncodeDate(2024, 1, 1)},
        {ckThisWeek, EncodeDate(2024, 6, 16), EncodeDate(2024, 6, 10), EncodeDate(2024, 6, 17)},
        {ckLastWeek, EncodeDate(2025, 1, 1), EncodeDate(2024, 12, 23), EncodeDate(2024, 12, 30)},
        {ckNextWeek, EncodeDate(2024, 12, 31), EncodeDate(2025, 1, 6), EncodeDate(2025, 1, 13)},
        {ckYesterday, EncodeDate(2025, 1, 1), EncodeDate(2024, 12, 31), EncodeDate(2025, 1, 1)},
        {ckToday, EncodeDate(2024, 12, 31), EncodeDate(2024, 12, 31), EncodeDate(2025, 1, 1)},
        {ckTomorrow, EncodeDate(2024, 12, 31), EncodeDate(2025, 1, 1), EncodeDate(2025, 1, 2)},
        {ckLastYear, EncodeDate(2024, 3, 1), EncodeDate(2023, 1, 1), EncodeDate(2024, 1, 1)},
        {ckThisYear, EncodeDate(2024, 3, 1), EncodeDate(2024, 1, 1), EncodeDate(2025, 1, 1)},
        {ckNextYear, EncodeDate(2024, 12, 31), EncodeDate(2025, 1, 1), EncodeDate(2026, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DateToStr(c.Today) + " kind " + std::to_string(c.Kind));
        // Noon of the day, so the expected bounds come out only if the time of day is dropped. Set
        // before the condition is made, because its dates are read right after.
        FNow = c.Today + 0.5;
        TTestCriteria criteria;
        auto* item = criteria.GetRoot()->AddItem(criteria.F(4), c.Kind, Null(), "");
        auto* op = dynamic_cast<TcxFilterDateOperator*>(item->GetOperator());
        // Stops the test here if the kind gave another operator, as the lines below use the
        // pointer.
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->Date1, c.From);
        EXPECT_EQ(op->Date2, c.To);
        // Five columns, because field 4 is the one read. The rows probe both edges: From and a
        // moment before To match, while To, a moment before From and null do not. 1e-6 of a day is
        // a little under a tenth of a second.
        criteria.Records = {{Null(), Null(), Null(), Null(), VarFromDateTime(c.From)},
                            {Null(), Null(), Null(), Null(), VarFromDateTime(c.To - 1e-6)},
                            {Null(), Null(), Null(), Null(), VarFromDateTime(c.To)},
                            {Null(), Null(), Null(), Null(), VarFromDateTime(c.From - 1e-6)},
                            {Null(), Null(), Null(), Null(), Null()}};
        EXPECT_TRUE(criteria.MatchesData(0));
        EXPECT_TRUE(criteria.MatchesData(1));
        EXPECT_FALSE(criteria.MatchesData(2));
        EXPECT_FALSE(criteria.MatchesData(3));
        EXPECT_FALSE(criteria.MatchesData(4));
    }
}

TEST_F(cxFilterDateTest, TodayMovesOnAtMidnight)
{
    // One minute before midnight, when 31 December is still today and the second row, 06:00 on 1
    // January, is not.
    FNow = EncodeDate(2024, 12, 31) + EncodeTime(23, 59, 0, 0);
    TTestCriteria criteria;
    criteria.GetRoot()->AddItem(criteria.F(4), ckToday, Null(), "");
    criteria.Records = {{Null(), Null(), Null(), Null(), VarFromDateTime(EncodeDate(2024, 12, 31))},
                        {Null(), Null(), Null(), Null(), VarFromDateTime(EncodeDate(2025, 1, 1) + 0.25)}};
    EXPECT_TRUE(criteria.MatchesData(0));
    EXPECT_FALSE(criteria.MatchesData(1));
    // Two minutes later the same condition, not made anew, must give the opposite answers. The
    // range therefore has to follow the clock at the time of matching and cannot be fixed when the
    // condition is added.
    FNow = EncodeDate(2025, 1, 1) + EncodeTime(0, 1, 0, 0);
    EXPECT_FALSE(criteria.MatchesData(0));
    EXPECT_TRUE(criteria.MatchesData(1));
    // The text follows the moved clock too, and writes the range as >= its first day and < the day
    // after.
    EXPECT_EQ(criteria.FilterText(), "((Day >= '" + DateTimeToStr(EncodeDate(2025, 1, 1)) + "') AND (Day < '" +
                                         DateTimeToStr(EncodeDate(2025, 1, 2)) + "'))");
}

TEST(cxFilterTest, ChangesAreReportedOncePerBracket)
{
    TTestCriteria criteria;
    int changes = 0;
    criteria.OnChanged = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &criteria);
        ++changes;
    };
    // Ten conditions added inside the bracket stay silent, and closing it reports them as one
    // change.
    criteria.BeginUpdate();
    for (int i = 0; i < 10; ++i) criteria.GetRoot()->AddItem(criteria.F(0), ckEqual, Variant(i), "");
    EXPECT_EQ(changes, 0);
    criteria.EndUpdate();
    EXPECT_EQ(changes, 1);

    TTestCriteria same;
    same.BeginUpdate();
    for (int i = 0; i < 10; ++i) same.GetRoot()->AddItem(same.F(0), ckEqual, Variant(i), "");
    same.EndUpdate();
    // The two trees are equal, so nothing is reported, even though each criteria owns its own
    // TField objects and the links differ as pointers.
    criteria.AssignItems(&same);
    EXPECT_EQ(changes, 1);
    // One more condition makes the trees differ, so the next assignment is a change and the count
    // goes to 2.
    same.GetRoot()->AddItem(same.F(1), ckEqual, Variant(1), "");
    criteria.AssignItems(&same);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(criteria.IsSameCriteria(&same));

    criteria.SetOptions({fcoCaseInsensitive});
    // Setting the options already in force is no change: the two calls together take the count
    // from 2 to 3.
    criteria.SetOptions({fcoCaseInsensitive});
    EXPECT_EQ(changes, 3);
}

TEST(cxFilterTest, ANullConditionShowsTheEmptyWord)
{
    TTestCriteria criteria;
    // A null value turns the equality into a null test, and the empty display text is replaced by
    // the word for empty.
    auto* item = criteria.GetRoot()->AddItem(criteria.F(0), ckEqual, Null(), "");
    EXPECT_EQ(item->DisplayValue, "空");
    EXPECT_NE(dynamic_cast<TcxFilterNullOperator*>(item->GetOperator()), nullptr);
    // A negated kind with a null value becomes the not-null test, here even for NOT LIKE. A
    // display text that is given stays.
    auto* like = criteria.GetRoot()->AddItem(criteria.F(0), ckNotLike, Null(), "x");
    EXPECT_EQ(like->DisplayValue, "x");
    EXPECT_NE(dynamic_cast<TcxFilterNotNullOperator*>(like->GetOperator()), nullptr);
}

// The tree as text: lists in brackets with their kind, conditions by field.
String Shape(TcxFilterCriteriaItemList* L)
{
    // Indexed by the join kind itself, so the order here must stay that of the enumeration.
    static const char* kinds[] = {"AND", "OR", "NOTAND", "NOTOR"};
    String s = String(kinds[L->GetBoolOperatorKind()]) + "[";
    for (int i = 0; i < L->GetCount(); ++i) {
        if (i) s += ",";
        // What is not a list is a TTestItem, because TTestCriteria creates no other kind of
        // condition; the cast below relies on it.
        auto* child = L->GetItem(i);
        if (child->IsItemList())
            s += Shape(static_cast<TcxFilterCriteriaItemList*>(child));
        else
            s += static_cast<cxfiltertest::TTestItem*>(child)->Field()->Name;
    }
    return s + "]";
}

TEST(cxFilterTest, RemovingConditionsTidiesTheirLists)
{
    struct Case {
        const char* Name;
        std::function<void(TTestCriteria&)> Build;
        int Removed;   // field index
        const char* After;
    } cases[] = {
        {"the only condition of a nested list takes the list along",
         [](TTestCriteria& c) {
             c.GetRoot()->AddItem(c.F(0), ckEqual, Variant(1), "");
             // Removing B empties the inner list, which goes and leaves the OR list empty, so that
             // goes as well.
             c.GetRoot()->AddItemList(jkOr)->AddItemList(jkAnd)->AddItem(c.F(1), ckEqual, Variant(1), "");
         },
         1, "AND[A]"},
        {"a survivor moves to the end of the parent",
         [](TTestCriteria& c) {
             // Removing B leaves A alone in the OR list. The list is dissolved and A joins the
             // root behind Name, not at the place the list had.
             TcxFilterCriteriaItemList* l = c.GetRoot()->AddItemList(jkOr);
             l->AddItem(c.F(0), ckEqual, Variant(1), "");
             l->AddItem(c.F(1), ckEqual, Variant(1), "");
             c.GetRoot()->AddItem(c.F(2), ckEqual, Variant(1), "");
         },
         1, "AND[Name,A]"},
        {"a NOT list keeps its single child",
         [](TTestCriteria& c) {
             // This list must stay with one child: lifting A out would turn NOT (A = 1) into A =
             // 1.
             TcxFilterCriteriaItemList* l = c.GetRoot()->AddItemList(jkNotAnd);
             l->AddItem(c.F(0), ckEqual, Variant(1), "");
             l->AddItem(c.F(1), ckEqual, Variant(1), "");
         },
         1, "AND[NOTAND[A]]"},
        {"every condition on the link goes",
         [](TTestCriteria& c) {
             // One call takes the conditions on A at both depths, and the OR list emptied by it
             // goes too.
             c.GetRoot()->AddItem(c.F(0), ckEqual, Variant(1), "");
             c.GetRoot()->AddItem(c.F(1), ckEqual, Variant(1), "");
             c.GetRoot()->AddItemList(jkOr)->AddItem(c.F(0), ckEqual, Variant(2), "");
         },
         0, "AND[B]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestCriteria criteria;
        c.Build(criteria);
        int changes = 0;
        // Attached after Build, so only the removal is counted.
        criteria.OnChanged = [&](TObject*) { ++changes; };
        criteria.RemoveItemByItemLink(criteria.F(c.Removed));
        EXPECT_EQ(Shape(criteria.GetRoot()), c.After);
        EXPECT_EQ(changes, 1);
        // Nothing on this link is left, so the second call must not report a change.
        criteria.RemoveItemByItemLink(criteria.F(c.Removed));
        EXPECT_EQ(changes, 1);
    }
}

TEST(cxFilterTest, NegationSurvivesRemovingAPartner)
{
    TTestCriteria criteria;
    TcxFilterCriteriaItemList* l = criteria.GetRoot()->AddItemList(jkNotAnd);
    l->AddItem(criteria.F(0), ckEqual, Variant(1), "");
    l->AddItem(criteria.F(1), ckEqual, Variant(1), "");
    // Leaves NOT (A = 1). The first row has A = 1 and fails, the second has A = 2 and passes; were
    // the negation lost, the two answers would be swapped.
    criteria.RemoveItemByItemLink(criteria.F(1));
    criteria.Records = {{Variant(1), Variant(0)}, {Variant(2), Variant(0)}};
    EXPECT_FALSE(criteria.MatchesData(0));
    EXPECT_TRUE(criteria.MatchesData(1));
}

}  // namespace
