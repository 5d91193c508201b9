/*
 * Checks how filter criteria are written to a stream and read back, how they are copied, and how
 * IN lists of numbers are answered. The stream tests build a tree or a string of hex bytes, pass
 * it through Save and Load, and use the saved bytes as a picture of the whole state, so that equal
 * bytes before and after a refused load show that nothing changed. The evaluation test runs the
 * same records through two criteria that differ only in their list operators and expects the same
 * answers from both.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/classes/Streams.h"
#include "tests/ui/data/cxFilterTestSupport.h"
#include "ui/data/cxVariants.h"
#include "tests/support/TestSupport.h"

namespace {

using cxfiltertest::TTestCriteria;

using testsupport::Hex;

// Takes two digits and skips one character at each step, so pairs must be parted by exactly one
// space. The last pair needs no space after it, and an empty text gives no bytes.
std::string FromHex(const std::string& H)
{
    std::string out;
    for (size_t i = 0; i + 1 < H.size(); i += 3) out += static_cast<char>(std::stoi(H.substr(i, 2), nullptr, 16));
    return out;
}

std::string Save(TcxFilterCriteria& C)
{
    TMemoryStream s;
    C.SaveToStream(&s);
    return std::string(reinterpret_cast<const char*>(s.GetMemory()), static_cast<size_t>(s.GetSize()));
}

void Load(TcxFilterCriteria& C, const std::string& Bytes)
{
    TMemoryStream s;
    s.WriteBuffer(Bytes.data(), static_cast<int>(Bytes.size()));
    // Writing leaves the position at the end, so without this the load would find nothing to read.
    s.SetPosition(0);
    C.LoadFromStream(&s);
}

TEST(cxFilterCriteriaStreamTest, ByteImages)
{
    TTestCriteria empty;
    EXPECT_EQ(Hex(Save(empty)), "FF FF FF FF 00 00 00 00 00");

    TTestCriteria one;
    one.Fields.push_back(std::make_unique<cxfiltertest::TField>(3, "D", "D"));
    one.GetRoot()->AddItem(one.Fields.back().get(), ckEqual, Variant(5), "5");
    // Read in order: the marker FF FF FF FF, join kind 00, a count of 1, then the node: 00 for a
    // condition, 00 for ckEqual, text length 1 and the byte 35 for '5', the item ID 3, and the
    // value as tag 02 and 05. Integers take four bytes, lowest first.
    EXPECT_EQ(Hex(Save(one)), "FF FF FF FF 00 01 00 00 00 00 00 01 00 00 00 35 03 00 00 00 02 05");
}

TEST(cxFilterCriteriaStreamTest, SaveLoadSaveGivesTheSameBytes)
{
    TTestCriteria from;
    from.GetRoot()->SetBoolOperatorKind(jkNotOr);
    from.GetRoot()->AddItem(from.F(0), ckEqual, Variant(1), "1");
    TcxFilterCriteriaItemList* l = from.GetRoot()->AddItemList(jkNotAnd);
    l->AddItem(from.F(2), ckLike, Variant("中%"), "中%");
    l->AddItem(from.F(3), ckBetween, VarBetweenArrayCreate(Variant(1.5), Variant(2.5)), "1.5;2.5");
    l->AddItemList(jkOr)->AddItem(from.F(1), ckInList, VarArrayOf({Variant("a"), Null()}), "a;");
    from.GetRoot()->AddItem(from.F(4), ckToday, Null(), "");
    std::string bytes = Save(from);

    TTestCriteria to;
    int changes = 0;
    to.OnChanged = [&](TObject*) { ++changes; };
    Load(to, bytes);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Save(to), bytes);
    // Equal bytes alone would not show something that Save leaves out both times; the filter text
    // is compared with that of the original tree and can show it.
    EXPECT_EQ(to.FilterText(), from.FilterText());
}

TEST(cxFilterCriteriaStreamTest, TheOlderFormStartsWithTheCount)
{
    TTestCriteria c;
    // No marker and no join kind here: the first four bytes are the count 1 and the node follows
    // at once, which is why the root must come out as jkAnd. The item ID 1 gives the field shown
    // as B.
    Load(c, FromHex("01 00 00 00 00 00 01 00 00 00 35 01 00 00 00 02 05"));
    ASSERT_EQ(c.GetRoot()->GetCount(), 1);
    EXPECT_EQ(c.GetRoot()->GetBoolOperatorKind(), jkAnd);
    EXPECT_EQ(c.FilterText(), "(B = 5)");
}

TEST(cxFilterCriteriaStreamTest, DamagedStreamsAreRefusedAndTheCriteriaStay)
{
    // Each stream breaks one thing. A value that is read but can't be right, such as kind 26 or a
    // count of 2147483647 with one byte left, gives the Chinese message; a stream that ends inside
    // a field gives the English one. In the last case the first node is complete, so it shows that
    // nodes already read are not kept either.
    struct Case {
        const char* Name;
        std::string Hex;
        const char* Message;
    } cases[] = {
        {"condition kind 26", "FF FF FF FF 00 01 00 00 00 00 1A 00 00 00 00 00 00 00 00 00", "流读取错误"},
        {"join kind 4", "FF FF FF FF 04 00 00 00 00", "流读取错误"},
        {"nested join kind 9", "FF FF FF FF 00 01 00 00 00 01 09 00 00 00 00", "流读取错误"},
        {"node neither list nor condition", "FF FF FF FF 00 01 00 00 00 02 00 00 00 00 00", "流读取错误"},
        {"root count beyond the stream", "FF FF FF FF 00 FF FF FF 7F 00", "流读取错误"},
        {"nested count beyond the stream", "FF FF FF FF 00 01 00 00 00 01 00 00 00 00 10", "流读取错误"},
        {"display text beyond the stream", "FF FF FF FF 00 01 00 00 00 00 00 FF FF FF 7F 35", "流读取错误"},
        {"unknown item ID", "FF FF FF FF 00 01 00 00 00 00 00 00 00 00 00 63 00 00 00 02 05", "流读取错误"},
        {"unknown variant tag", "FF FF FF FF 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 07", "流读取错误"},
        {"cut inside a value", "FF FF FF FF 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 04 01", "Stream read error"},
        {"second node cut", "FF FF FF FF 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 02 05 00 00 00 00 00 00",
         "Stream read error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestCriteria criteria;
        criteria.GetRoot()->AddItem(criteria.F(1), ckGreater, Variant(7), "7");
        std::string before = Save(criteria);
        int changes = 0;
        criteria.OnChanged = [&](TObject*) { ++changes; };
        try {
            Load(criteria, FromHex(c.Hex));
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message, c.Message);
        }
        EXPECT_EQ(Save(criteria), before);
        EXPECT_EQ(changes, 0);
        // The throw must not leave a lock behind.
        EXPECT_EQ(criteria.GetLockCount(), 0);
    }
}

TEST(cxFilterCriteriaStreamTest, DeepNestingIsRefused)
{
    std::string bytes = FromHex("FF FF FF FF 00 01 00 00 00");
    // Each level is six bytes: 01 for a list, its join kind and a count of 1. Every count but the
    // innermost is covered by the bytes after it, so checking counts against the stream can't stop
    // this early. A reader calling itself once per level would go 100000 calls deep.
    for (int i = 0; i < 100000; ++i) bytes += FromHex("01 00 01 00 00 00");
    TTestCriteria criteria;
    EXPECT_THROW(Load(criteria, bytes), EReadError);
    EXPECT_TRUE(criteria.IsEmpty());
}

TEST(cxFilterCriteriaStreamTest, AssignCopiesPropertiesAndTree)
{
    TTestCriteria from, to;
    from.SetOptions({fcoCaseInsensitive, fcoSoftNull});
    from.SetPercentWildcard(U'*');
    from.TranslateIn = true;
    from.MaxValueListCount = 9;
    from.GetRoot()->AddItem(from.F(2), ckInList, VarArrayOf({Variant("a"), Variant("b")}), "a;b");
    // The events come along too: the one change is told through the copied handler.
    int changes = 0;
    // Set only after the tree is built, so the AddItem above isn't counted. A call adds 1 only
    // when the sender is the target.
    from.OnChanged = [&](TObject* Sender) { changes += Sender == &to; };
    to.Assign(&from);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(to.IsSameCriteria(&from));
    EXPECT_EQ(to.GetOptions(), from.GetOptions());
    EXPECT_EQ(to.GetPercentWildcard(), U'*');
    EXPECT_TRUE(to.TranslateIn);
    EXPECT_EQ(to.MaxValueListCount, 9);
    EXPECT_EQ(to.FilterText(), "((Name = 'a') OR (Name = 'b'))");
    EXPECT_TRUE(to.HasCriteriaData());
    to.Clear();
    EXPECT_FALSE(to.HasCriteriaData());
}

}  // namespace

namespace {

// Operators derived from IN and NOT IN: they compare value by value, as every
// list did before lists of numbers were searched as sorted sets.
class TValueByValueIn : public TcxFilterInListOperator {
public:
    using TcxFilterInListOperator::TcxFilterInListOperator;
};
class TValueByValueNotIn : public TcxFilterNotInListOperator {
public:
    using TcxFilterNotInListOperator::TcxFilterNotInListOperator;
};

// Puts the two derived operators in by condition kind. They override nothing; their different type
// is what matters. Other kinds keep the operator of the base item.
class TValueByValueItem : public cxfiltertest::TTestItem {
public:
    using TTestItem::TTestItem;
    TcxFilterOperatorClass GetFilterOperatorClass() override
    {
        if (GetOperatorKind() == ckInList) return &cxCreateFilterOperator<TValueByValueIn>;
        if (GetOperatorKind() == ckNotInList) return &cxCreateFilterOperator<TValueByValueNotIn>;
        return TTestItem::GetFilterOperatorClass();
    }
};

using TValueByValueCriteria = cxfiltertest::TCriteriaOf<TValueByValueItem>;


TEST(cxFilterCriteriaEvaluation, NumberListsAnswerAsComparedValueByValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Variant> records = {Null(), 5, 5.0, -0.0, 0, 2.5, nan, "5", "abc", VarAsType(5, varCurrency),
                                          Variant(int64_t(1) << 40), VarFromDateTime(5), true, 1e300,
                                          Variant(uint32_t(4000000000u)), Variant(int16_t(-3)), ""};
    // Besides plain numbers there are lists holding a text or a null, which can't be treated as
    // numbers throughout, and one with a number beyond 32 bits.
    const std::vector<Variant> lists = {
        VarArrayOf({1, 5, 10}), VarArrayOf({0.0, 2.5}), VarArrayOf({-0.0}), VarArrayOf({5, "x"}),
        VarArrayOf({5, Null()}), VarArrayOf({Variant(int64_t(1) << 40)}), VarArrayOf({VarAsType(5, varCurrency)}),
        VarArrayOf({1e300, 4000000000.0, -3}), VarArrayOf({VarFromDateTime(5)}), VarArrayOf({"5"}),
    };
    const TcxFilterCriteriaOptions options[] = {{}, {fcoIgnoreNull}, {fcoSoftCompare}, {fcoSoftNull}};
    TTestCriteria sets;
    TValueByValueCriteria values;
    for (const Variant& r : records) {
        sets.Records.push_back({r});
        values.Records.push_back({r});
    }
    for (TcxFilterConditionKind kind : {ckInList, ckNotInList})
        for (size_t l = 0; l < lists.size(); ++l)
            for (TcxFilterCriteriaOptions o : options)
                EXPECT_EQ(cxfiltertest::Answers(sets, kind, lists[l], o), cxfiltertest::Answers(values, kind, lists[l], o))
                    << "kind " << kind << " list " << l;
    // By hand: 5, 5.0, the text "5", the currency 5 and the date 5 are in the
    // list; null is in neither; texts that are no number raise, or fail softly.
    EXPECT_EQ(cxfiltertest::Answers(sets, ckInList, lists[0], {}), "01100001E1010000E");
    // Soft comparison turns the two E's, for "abc" and the empty text, into 0 even under NOT IN,
    // so this isn't the plain opposite of the line above. Null gives 1 here.
    EXPECT_EQ(cxfiltertest::Answers(sets, ckNotInList, lists[0], {fcoSoftCompare}), "10011110001011110");
}

}  // namespace
