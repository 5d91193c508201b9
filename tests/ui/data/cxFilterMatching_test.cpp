// Records decided without the operators (plain numbers ordered against the
// condition, lists of numbers searched as sets or bits, LIKE patterns that
// are a plain search, values read where they are kept) must get the answers
// the operators give when every record's value is made and compared.

#include <gtest/gtest.h>

#include <limits>

#include "tests/ui/data/cxFilterTestSupport.h"
#include "ui/data/cxVariants.h"

namespace {

using cxfiltertest::TTestCriteria;
using cxfiltertest::TTestItem;

// The operators as they are, but ordering nothing directly; their types
// differ from the operators' own, so no list or pattern is prepared either.
template <typename TOperator>
class TMatchReference : public TOperator {
public:
    using TOperator::TOperator;
    // With no order accepted, a plain number can't be decided by its order against the condition,
    // and the operator's own comparison has to answer.
    unsigned AcceptedOrders() override { return 0; }
};

// Makes the criteria the others are measured by: it asks the base item for its operator and swaps
// in the wrapped form of the same one.
class TMatchReferenceItem : public TTestItem {
public:
    using TTestItem::TTestItem;
    TcxFilterOperatorClass GetFilterOperatorClass() override
    {
        TcxFilterOperatorClass make = TTestItem::GetFilterOperatorClass();
        // The base item may pick an operator that doesn't belong to the kind. Choosing by kind
        // below would then replace the null test with an ordinary comparison, so it is passed on
        // as it is.
        if (make != cxFilterOperatorClassOfKind(GetOperatorKind())) return make;   // a null test
        switch (GetOperatorKind()) {
        case ckEqual: return &cxCreateFilterOperator<TMatchReference<TcxFilterEqualOperator>>;
        case ckNotEqual: return &cxCreateFilterOperator<TMatchReference<TcxFilterNotEqualOperator>>;
        case ckLess: return &cxCreateFilterOperator<TMatchReference<TcxFilterLessOperator>>;
        case ckLessEqual: return &cxCreateFilterOperator<TMatchReference<TcxFilterLessEqualOperator>>;
        case ckGreater: return &cxCreateFilterOperator<TMatchReference<TcxFilterGreaterOperator>>;
        case ckGreaterEqual: return &cxCreateFilterOperator<TMatchReference<TcxFilterGreaterEqualOperator>>;
        case ckLike: return &cxCreateFilterOperator<TMatchReference<TcxFilterLikeOperator>>;
        case ckNotLike: return &cxCreateFilterOperator<TMatchReference<TcxFilterNotLikeOperator>>;
        case ckInList: return &cxCreateFilterOperator<TMatchReference<TcxFilterInListOperator>>;
        case ckNotInList: return &cxCreateFilterOperator<TMatchReference<TcxFilterNotInListOperator>>;
        // A kind not listed above gets the same operator as the criteria under test and would be
        // compared with itself. A test of a further kind needs its case here first.
        default: return make;
        }
    }
};

// Reads plain numbers and texts where the table keeps them, as a data
// controller reads its storage.
class TMatchDirectItem : public TTestItem {
public:
    using TTestItem::TTestItem;
    // AData is the record's index and the field's ID is the column. The cast holds because these
    // items are used only in criteria derived from TTestCriteria.
    const Variant& Kept(intptr_t AData)
    {
        auto* criteria = static_cast<TTestCriteria*>(GetCriteria());
        return criteria->Records[static_cast<size_t>(AData)][static_cast<size_t>(Field()->ID)];
    }
    bool ReadRecordNumber(intptr_t AData, double& ANumber) override
    {
        const Variant& v = Kept(AData);
        switch (v.VarType()) {
        // These integer types fit a double exactly. Other types, such as currency, dates and
        // 64-bit integers, return false and are left to the comparison of made values.
        case varSmallint: case varInteger: case varWord:
            ANumber = static_cast<double>(v.AsInt64());
            return true;
        case varDouble:
            ANumber = v.AsDouble();
            // NaN has no order against any number, so it is refused here, while infinity passes.
            // ANumber has been written by then, so it means something only when the result is
            // true.
            return !std::isnan(ANumber);
        default:
            return false;
        }
    }
    // The result points into this item's Text and holds only until the next text is read through
    // the same item. Null means that the value is not kept as a string.
    const String* ReadRecordText(intptr_t AData) override
    {
        const Variant& v = Kept(AData);
        if (v.VarType() != varString) return nullptr;
        Text = v.AsString();
        return &Text;
    }
    String Text;
};



// Holds the same records in three criteria: Reference compares made values with the wrapped
// operators, Values uses the real operators on made values, and Direct uses them with numbers and
// texts read from the table. A difference in Values points to the operators' shortcuts, one in
// Direct alone to the direct reading.
struct TMatchThree {
    cxfiltertest::TCriteriaOf<TMatchReferenceItem> Reference;
    TTestCriteria Values;
    cxfiltertest::TCriteriaOf<TMatchDirectItem> Direct;

    explicit TMatchThree(const std::vector<Variant>& ARecords)
    {
        for (const Variant& r : ARecords)
            for (TTestCriteria* c : {static_cast<TTestCriteria*>(&Reference), &Values, static_cast<TTestCriteria*>(&Direct)})
                c->Records.push_back({r});
    }
    // The reference's answers, after checking the other two give the same.
    std::string Check(TcxFilterConditionKind AKind, const Variant& AValue, TcxFilterCriteriaOptions AOptions,
                      const std::string& ATrace)
    {
        std::string expected = cxfiltertest::Answers(Reference, AKind, AValue, AOptions);
        EXPECT_EQ(cxfiltertest::Answers(Values, AKind, AValue, AOptions), expected) << "made values, " << ATrace;
        EXPECT_EQ(cxfiltertest::Answers(Direct, AKind, AValue, AOptions), expected) << "kept values, " << ATrace;
        return expected;
    }
};

const double kMatchNaN = std::numeric_limits<double>::quiet_NaN();
const double kMatchInf = std::numeric_limits<double>::infinity();

TEST(cxFilterMatching, OrderedNumbersAnswerAsTheOperators)
{
    // The hand checks below pick answers by position, so new records belong at the end. Positions
    // 2 to 7 are 499, 500, -0, 0, 499.5 and 500; 8 is NaN, 9 and 10 are the infinities.
    TMatchThree t({Null(), Unassigned(), 499, 500, -0.0, 0, 499.5, 500.0, kMatchNaN, kMatchInf, -kMatchInf, 1e300, "500", "abc", "",
              VarAsType(500, varCurrency), Variant(int64_t(1) << 40), VarFromDateTime(500), true,
              Variant(int16_t(-3)), Variant(uint16_t(65535)), Variant(uint32_t(4000000000u)), Variant(2.5f)});
    const std::vector<Variant> values = {Variant(499),         Variant(499.5),      Variant(0),
                                         Variant(-0.0),        Variant(500.0),      Variant("500"),
                                         Variant(int64_t(1) << 40), VarAsType(499.5, varCurrency),
                                         Variant(-1e308),      VarFromDateTime(500), Variant(uint32_t(4000000000u)),
                                         Variant(int16_t(-3))};
    const TcxFilterCriteriaOptions options[] = {{}, {fcoIgnoreNull}, {fcoSoftCompare}, {fcoSoftNull, fcoIgnoreNull}};
    for (TcxFilterConditionKind kind : {ckEqual, ckNotEqual, ckLess, ckLessEqual, ckGreater, ckGreaterEqual})
        for (size_t v = 0; v < values.size(); ++v)
            for (TcxFilterCriteriaOptions o : options)
                t.Check(kind, values[v], o, "kind " + std::to_string(kind) + " value " + std::to_string(v));
    // By hand: null orders first; -0 equals 0.
    EXPECT_EQ(t.Check(ckGreater, Variant(499), {}, "by hand").substr(0, 8), "00010011");
    EXPECT_EQ(t.Check(ckEqual, Variant(0), {}, "by hand").substr(2, 6), "001100");
    // Nulls must be ignored here: as null orders first, it would otherwise count as less than 0.
    // Of the places picked below, only minus infinity, the last, gives 1.
    const std::string less = t.Check(ckLess, Variant(0), {fcoIgnoreNull}, "by hand");
    EXPECT_EQ(less.substr(0, 1) + less.substr(2, 6) + less.substr(9, 2), "000000001");
}

TEST(cxFilterMatching, NumberListsAnswerAsTheOperators)
{
    TMatchThree t({Null(), 5, 5.0, -0.0, 0, 2.5, kMatchNaN, kMatchInf, "5", "abc", VarAsType(5, varCurrency),
              Variant(int64_t(1) << 40), VarFromDateTime(5), true, 1e300, Variant(uint32_t(4000000000u)),
              Variant(int16_t(-3)), 1e-300, -1e-300, 65535, 65536, -65536, 4.0000001, ""});
    std::vector<Variant> spread;
    // Gives -3, 7, 17 and so on to 987: a hundred members with gaps between them.
    for (int i = 0; i < 100; ++i) spread.push_back(i * 10 - 3);
    // Lists 11 and 12 are used by index below, so a new list goes after them. The whole numbers
    // lie close together (-3 to 4), span exactly 65536 values (0 to 65535) or span 65541 (-65536
    // to 4). The last list is empty.
    const std::vector<Variant> lists = {
        VarArrayOf({1, 5, 10}),      VarArrayOf({0.0, 2.5}),      VarArrayOf({-0.0}),
        VarArrayOf({5, "x"}),        VarArrayOf({5, Null()}),     VarArrayOf({Variant(int64_t(1) << 40)}),
        VarArrayOf({VarAsType(5, varCurrency)}), VarArrayOf({1e300, 4000000000.0, -3}),
        VarArrayOf({VarFromDateTime(5)}), VarArrayOf({"5"}),      VarArrayOf(spread),
        VarArrayOf({-3, 0, 4}),      VarArrayOf({-65536, 0, 4}),  VarArrayOf({0, 65535}),
        VarArrayOf({-3.0, 5.0, 2.5}), VarArrayOf(std::vector<Variant>{}),
    };
    const TcxFilterCriteriaOptions options[] = {{}, {fcoIgnoreNull}, {fcoSoftCompare}, {fcoSoftNull}};
    for (TcxFilterConditionKind kind : {ckInList, ckNotInList})
        for (size_t l = 0; l < lists.size(); ++l)
            for (TcxFilterCriteriaOptions o : options)
                t.Check(kind, lists[l], o, "kind " + std::to_string(kind) + " list " + std::to_string(l));
    // By hand: -0 is 0; the tiny numbers beside it are not, nor is a
    // number just beside a member.
    const std::string bits = t.Check(ckInList, lists[11], {}, "by hand");
    // The first six places are null, 5, 5.0, -0, 0 and 2.5; the seven from 16 on are -3, the two
    // tiny numbers, 65535, 65536, -65536 and 4.0000001. With -3, 0 and 4 in the list, both zeros
    // and -3 give 1.
    EXPECT_EQ(bits.substr(0, 6) + bits.substr(16, 7), "0001101000000");
    const std::string sorted = t.Check(ckInList, lists[12], {}, "by hand");
    EXPECT_EQ(sorted.substr(0, 6) + sorted.substr(16, 7), "0001100000010");
}

TEST(cxFilterMatching, LikePatternsAnswerAsTheMatcher)
{
    TMatchThree t({Null(), Unassigned(), "", "abc", "xabcx", "xABCx", "ab", "abcabc", "ABC", "a_c", "a%c", "中abc文",
              "\xE4" "abc", "abc\xE4", "ıabc", "ſtraße", "STRASSE", "x中y", 5, 1.5, "5", "15", "%", "_",
              VarFromOleStr("xabcx"), "ﬀ", "FF"});
    // Only some of these are a plain search. An underscore, or a run in the middle as in 'a%c',
    // needs real matching, and the lone byte E4 is only part of a character.
    const std::vector<Variant> patterns = {
        Variant("%abc%"), Variant("abc%"),  Variant("%abc"),   Variant("abc"),    Variant("%"),
        Variant("%%"),    Variant("%%abc%%"), Variant("%a_c%"), Variant("a%c"),    Variant("%中%"),
        Variant("%ABC%"), Variant("%ıab%"), Variant("%\xE4%"), Variant("%5"),     Variant(5),
        Variant("%str%"), Variant("%ff%"),  Variant("%FF%"),   Variant("%x中%"),  VarFromOleStr("%abc%"),
        Variant(""),      Variant("%ß%"),   Variant("%SS%"),
    };
    const TcxFilterCriteriaOptions options[] = {{},
                                                {fcoCaseInsensitive},
                                                {fcoIgnoreNull, fcoSoftNull},
                                                {fcoCaseInsensitive, fcoIgnoreNull, fcoSoftNull}};
    for (TcxFilterConditionKind kind : {ckLike, ckNotLike})
        for (size_t p = 0; p < patterns.size(); ++p)
            for (TcxFilterCriteriaOptions o : options)
                t.Check(kind, patterns[p], o, "kind " + std::to_string(kind) + " pattern " + std::to_string(p));
    // Other wildcards: '*' for runs, '?' for one character; '%' is a letter.
    for (TTestCriteria* c : {static_cast<TTestCriteria*>(&t.Reference), &t.Values, static_cast<TTestCriteria*>(&t.Direct)}) {
        // All three must get the same wildcards, or they would answer different patterns. They
        // stay set for the rest of the test.
        c->SetPercentWildcard(U'*');
        c->SetUnderscoreWildcard(U'?');
    }
    for (const char* pattern : {"*abc*", "a%c", "*%*", "*a?c*", "%"})
        for (TcxFilterCriteriaOptions o : options) t.Check(ckLike, Variant(pattern), o, pattern);
    // A wildcard that upper case turns into another letter.
    for (TTestCriteria* c : {static_cast<TTestCriteria*>(&t.Reference), &t.Values, static_cast<TTestCriteria*>(&t.Direct)})
        c->SetPercentWildcard(U'x');
    // With x as the wildcard, 'xabcx' asks for abc anywhere, and the hand check below relies on
    // this still being set. Raising the pattern to upper case before looking for wildcards would
    // turn x into X and lose them.
    for (TcxFilterCriteriaOptions o : options) t.Check(ckLike, Variant("xabcx"), o, "x as the wildcard");
    // By hand, case counting: contains, starts with, ends with.
    EXPECT_EQ(t.Check(ckLike, Variant("xabcx"), {}, "by hand"), "000110010001111000000000100");
}

// The plain search of '%text%' where a first byte recurs, a match breaks
// off and starts again, or the text ends halfway through the literal: every
// text of up to six a's and b's, a few longer ones and damaged and Chinese
// bytes, against literals that overlap themselves.
TEST(cxFilterMatching, ContainsSearchesAsTheMatcher)
{
    std::vector<Variant> texts = {Null(), "", "中a文", "a中b", "\xE4" "ab", "ab\xE4", "aab\xE4" "aab",
                                  "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxaabab", "aabaabaab" "aabaabaab" "aabaabaaba",
                                  "aabaabaabaabaab", "aabaabaabaabaaba", "baabaabaabaabaa"};
    for (int length = 1; length <= 6; ++length)
        for (int bits = 0; bits < 1 << length; ++bits) {
            // Bit i chooses character i, 0 for a and 1 for b: length 3 with bits 1 gives "baa".
            // Lengths 1 to 6 give 126 texts in all.
            String text;
            for (int i = 0; i < length; ++i) text += (bits >> i) & 1 ? 'b' : 'a';
            texts.push_back(text);
        }
    TMatchThree t(texts);
    // The seven a's occur in no text, so that search must come back empty. The two longest
    // literals are also whole texts. None holds % or _, which a plain find would take as letters
    // and LIKE as wildcards.
    const char* literals[] = {"a", "b", "ab", "ba", "aab", "abab", "aaba", "bbb", "abba", "aaaaaaa", ("\xE4" "a"),
                              "中", "a中b", "aabaabaaba", "aabaabaabaabaab", "aabaabaabaabaaba"};
    for (const char* literal : literals) {
        const String pattern = String("%") + literal + "%";
        for (TcxFilterConditionKind kind : {ckLike, ckNotLike}) {
            const std::string answers = t.Check(kind, Variant(pattern), {}, pattern);
            // By hand: each text holding the literal, and none else.
            for (size_t r = 2; r < texts.size(); ++r) {
                const bool holds = texts[r].AsString().find(literal) != String::npos;
                // Under ckLike a 1 is expected where the literal is found, under ckNotLike where
                // it is not. The null and the empty text, records 0 and 1, are checked only
                // against the reference.
                EXPECT_EQ(answers[r] == '1', holds == (kind == ckLike)) << pattern << " in " << texts[r].AsString();
            }
        }
    }
}

// Conditions joined in lists, NOT lists among them, give the same answers
// whichever way each condition is decided.
TEST(cxFilterMatching, TreesAnswerAsTheirConditions)
{
    TMatchThree t({Null(), 1, 5, 10, 499.5, "abc", "xabcx", 500});
    for (TcxFilterJoinKind outer : {jkAnd, jkOr, jkNotAnd, jkNotOr})
        for (TcxFilterJoinKind inner : {jkAnd, jkOr, jkNotAnd, jkNotOr}) {
            std::string answers[3];
            // Follows the order of the loop: 0 is the reference, 1 the made values, 2 the kept
            // ones.
            int n = 0;
            for (TTestCriteria* c :
                 {static_cast<TTestCriteria*>(&t.Reference), &t.Values, static_cast<TTestCriteria*>(&t.Direct)}) {
                c->Clear();
                // Texts compared with numbers may raise without this, and MatchesData is called
                // directly below with nothing to catch it.
                c->SetOptions({fcoSoftCompare});
                c->GetRoot()->SetBoolOperatorKind(outer);
                c->GetRoot()->AddItem(c->F(0), ckGreater, 4, "");
                TcxFilterCriteriaItemList* list = c->GetRoot()->AddItemList(inner);
                list->AddItem(c->F(0), ckInList, VarArrayOf({1, 10, 500}), "");
                list->AddItem(c->F(0), ckLike, "%abc%", "");
                // An empty NOT OR list stands beside the filled ones, so that the three must also
                // agree on what a list without conditions answers.
                c->GetRoot()->AddItemList(jkNotOr);
                for (size_t r = 0; r < c->Records.size(); ++r)
                    answers[n] += c->MatchesData(static_cast<intptr_t>(r)) ? '1' : '0';
                ++n;
            }
            EXPECT_EQ(answers[1], answers[0]) << outer << " " << inner;
            EXPECT_EQ(answers[2], answers[0]) << outer << " " << inner;
        }
}

}  // namespace
