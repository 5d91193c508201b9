/*
 * Pins down the rules of the variant type: which type code each C++ value gets, how values
 * convert, compare and add up, and how arrays and references behave. Most tests walk a table of
 * cases and check the type code beside the value, because variants of different types can compare
 * equal. Failures are expected as EVariantError, apart from division by zero, which raises
 * EZeroDivide. The array tests write to a copy and read the source again, since an array is a
 * value and must not change through another variant.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/ole/Dispatch.h"
#include "platform/ole/Variant.h"

namespace {

// An automation class without members. It supplies real objects for the tests, which can be told
// apart by identity alone.
class TNothing : public TAutoClass<TNothing> {
public:
    static void DefineMembers(TDispatchMembers<TNothing>) {}
};

// The codes are spelled as numbers rather than as var constants, so that renumbering a constant
// fails here. An array code is the element's code with 0x2000 added: Double is 0x5, hence 0x2005
// for an array of them.
TEST(VariantTest, EachCppTypeLandsInItsAutomationTypeCode)
{
    struct Case {
        Variant V;
        unsigned Code;   // the numbers streams and callers test for
    } cases[] = {
        {Variant(), 0x0},
        {Null(), 0x1},
        {Variant(short(1)), 0x2},
        {Variant(1), 0x3},
        {Variant(1.0f), 0x4},
        {Variant(1.0), 0x5},
        {Variant(Currency::FromScaled(10000)), 0x6},
        {VarFromDateTime(45293.0), 0x7},
        {VarFromOleStr("x"), 0x8},
        {Variant(std::make_shared<TNothing>()), 0x9},
        {EmptyParam(), 0xA},
        {Variant(true), 0xB},
        {Variant(static_cast<signed char>(1)), 0x10},
        {Variant(static_cast<unsigned char>(1)), 0x11},
        {Variant(static_cast<unsigned short>(1)), 0x12},
        {Variant(1u), 0x13},
        {Variant(int64_t(1)), 0x14},
        {Variant("x"), 0x100},
        {Variant(String("x")), 0x100},
        {VarArrayCreate({0, 1}, varDouble), 0x2005},
        {VarArrayOf({1, 2}), 0x200C},
    };
    for (const Case& c : cases) EXPECT_EQ(VarType(c.V), c.Code) << VarTypeAsText(VarType(c.V));
    EXPECT_EQ(EmptyParam().ErrorCode(), static_cast<int32_t>(0x80020004u));
    // The largest unsigned 64-bit value does not fit a signed Int64, so making the variant must
    // raise instead of wrapping round to -1.
    EXPECT_THROW((void)Variant(std::numeric_limits<uint64_t>::max()), EVariantError);
}

// One conversion and its outcome. With Error null the conversion must succeed and give Expected,
// in type and in value; otherwise it must raise with exactly the text in Error.
struct ConversionCase {
    Variant From;
    TVarType To;
    Variant Expected;   // ignored when Error is set
    const char* Error;
};

TEST(VariantTest, ConversionsFollowTheClassLibrary)
{
    Variant doubles = VarArrayCreate({0, 1}, varDouble);
    const ConversionCase cases[] = {
        // text to numbers, '.' as the decimal separator
        {"1.5", varDouble, 1.5, nullptr},
        {"-0.25", varSingle, -0.25f, nullptr},
        {"12", varInteger, 12, nullptr},
        {"2.5", varInteger, 2, nullptr},    // halves to even
        {"3.5", varInteger, 4, nullptr},
        {"9007199254740993", varInt64, int64_t(9007199254740993), nullptr},   // exact beyond a double
        {"1,5", varDouble, {}, "Could not convert variant of type (String) into type (Double)"},
        {"abc", varInteger, {}, "Could not convert variant of type (String) into type (Integer)"},
        {"", varDouble, {}, "Could not convert variant of type (String) into type (Double)"},
        {"70000", varSmallint, {}, "Arithmetic overflow converting variant of type (String) into type (Smallint)"},
        {300, varByte, {}, "Arithmetic overflow converting variant of type (Integer) into type (Byte)"},
        {-1, varWord, {}, "Arithmetic overflow converting variant of type (Integer) into type (Word)"},
        {1e300, varInteger, {}, "Arithmetic overflow converting variant of type (Double) into type (Integer)"},
        // numbers to text as FloatToStr prints them
        {1.5, varString, "1.5", nullptr},
        {0.1, varString, "0.1", nullptr},
        {-3.0, varString, "-3", nullptr},
        {1e20, varString, "1E20", nullptr},
        {0.1f, varString, "0.1", nullptr},   // a single prints its own seven digits
        {42, varOleStr, VarFromOleStr("42"), nullptr},
        {int64_t(-9007199254740993), varString, "-9007199254740993", nullptr},
        {Currency::FromScaled(12345), varString, "1.2345", nullptr},
        // dates, as DateTimeToStr prints them and back
        {VarFromDateTime(45293.0), varString, "2024-1-2", nullptr},
        {VarFromDateTime(45293.5), varString, "2024-1-2 12:00:00", nullptr},
        {"2024-1-2", varDate, VarFromDateTime(45293.0), nullptr},
        {VarFromDateTime(45293.25), varDouble, 45293.25, nullptr},
        {45293.0, varDate, VarFromDateTime(45293.0), nullptr},
        {"not a date", varDate, {}, "Could not convert variant of type (String) into type (Date)"},
        // Booleans: True is -1 as a number and "True" as text
        {true, varInteger, -1, nullptr},
        {true, varDouble, -1.0, nullptr},
        {false, varSmallint, short(0), nullptr},
        {true, varString, "True", nullptr},
        {false, varString, "False", nullptr},
        {"true", varBoolean, true, nullptr},
        {"FALSE", varBoolean, false, nullptr},
        {"0", varBoolean, false, nullptr},
        {"2", varBoolean, true, nullptr},
        {"yes", varBoolean, {}, "Could not convert variant of type (String) into type (Boolean)"},
        {0.0, varBoolean, false, nullptr},
        {3, varBoolean, true, nullptr},
        // currency keeps four decimals, rounding halves to even
        {1.5, varCurrency, Currency::FromScaled(15000), nullptr},
        {"2.25", varCurrency, Currency::FromScaled(22500), nullptr},
        {Currency::FromScaled(125000), varInteger, 12, nullptr},
        {Currency::FromScaled(135000), varInteger, 14, nullptr},
        {Currency::FromScaled(-125000), varInteger, -12, nullptr},
        {7, varCurrency, Currency::FromScaled(70000), nullptr},
        // null and empty
        {Null(), varString, {}, "Invalid variant type conversion"},
        {Null(), varDouble, {}, "Invalid variant type conversion"},
        {Null(), varBoolean, {}, "Invalid variant type conversion"},
        {Null(), varNull, Null(), nullptr},
        {Variant(), varString, "", nullptr},
        {Variant(), varInteger, 0, nullptr},
        {Variant(), varBoolean, false, nullptr},
        {Variant(), varNull, Null(), nullptr},
        {"x", varEmpty, Variant(), nullptr},
        // values that are no number or text
        {Variant(std::make_shared<TNothing>()), varString, {},
         "Could not convert variant of type (Dispatch) into type (String)"},
        {doubles, varString, {}, "Could not convert variant of type (Array Double) into type (String)"},
        {EmptyParam(), varInteger, {}, "Could not convert variant of type (Error) into type (Integer)"},
    };
    for (const ConversionCase& c : cases) {
        // AsString is asked for texts alone, because Null or an array would raise here, before the
        // case itself has run.
        SCOPED_TRACE(VarTypeAsText(VarType(c.From)) + " -> " + VarTypeAsText(c.To) + " of \"" +
                     (VarIsStr(c.From) ? c.From.AsString() : String()) + "\"");
        if (c.Error) {
            // Caught by hand because the message is checked as well as the exception type. The
            // failure line is reached when nothing was raised.
            try {
                VarAsType(c.From, c.To);
                ADD_FAILURE() << "converted, expected: " << c.Error;
            } catch (const EVariantError& e) {
                EXPECT_EQ(e.Message, c.Error);
            }
            continue;
        }
        Variant result = VarAsType(c.From, c.To);
        EXPECT_EQ(VarType(result), c.To);
        // Equality crosses types, as 1 == 1.0 shows, so the value check below cannot tell whether
        // the result has the right type. This line also catches a table row whose Expected was
        // written with another type than To.
        EXPECT_EQ(VarType(result), VarType(c.Expected));
        EXPECT_TRUE(result == c.Expected) << VarToStr(result);
    }
}

// The accessors follow the table above: 2.5 read as an Integer rounds to the even 2. The text
// 4000000000 fits an Int64 but exceeds the largest Integer, 2147483647, so AsInteger raises
// instead of cutting it down.
TEST(VariantTest, AccessorsConvertLikeVarAsType)
{
    EXPECT_EQ(Variant("2.5").AsDouble(), 2.5);
    EXPECT_EQ(Variant(2.5).AsInteger(), 2);
    EXPECT_EQ(Variant("4000000000").AsInt64(), 4000000000LL);
    EXPECT_THROW(Variant("4000000000").AsInteger(), EVariantError);
    EXPECT_EQ(Variant(true).AsString(), "True");
    // Scaled counts ten-thousandths, so 5 stands for 0.0005, and the smallest digits must come
    // back unrounded.
    EXPECT_EQ(Variant(Currency::FromScaled(5)).AsCurrency().Scaled, 5);
    EXPECT_EQ(VarFromDateTime(1.25).AsDateTime(), 1.25);
    EXPECT_TRUE(Variant("True").AsBoolean());
    EXPECT_THROW(Null().AsString(), EVariantError);
    EXPECT_THROW(Variant(1).AsDispatch(), EVariantError);
}

// AsString raises on Null, whereas these two functions replace it: VarToStr with an empty text,
// VarToStrDef with the text given. An unassigned variant also prints as an empty text, and the
// default is left unused when there is a value to print.
TEST(VariantTest, VarToStrTurnsNullIntoTheDefault)
{
    EXPECT_EQ(VarToStr(Null()), "");
    EXPECT_EQ(VarToStr(Variant()), "");
    EXPECT_EQ(VarToStr(2.5), "2.5");
    EXPECT_EQ(VarToStrDef(Null(), "无"), "无");
    EXPECT_EQ(VarToStrDef(7, "无"), "7");
}

TEST(VariantTest, TypeTests)
{
    struct Case {
        Variant V;
        // The flags stand in the order in which the loop checks them. The kinds exclude one
        // another, so a row sets at most one flag, and the error value of EmptyParam sets none. A
        // Date does not count as numeric, and an object pointer that holds nothing counts as
        // empty.
        bool Null, Empty, Array, Numeric, Str, Date;
    } cases[] = {
        {Variant(), false, true, false, false, false, false},
        {Null(), true, false, false, false, false, false},
        {Variant(3), false, false, false, true, false, false},
        {Variant(2.5), false, false, false, true, false, false},
        {Variant(Currency()), false, false, false, true, false, false},
        {Variant(true), false, false, false, true, false, false},   // a Boolean counts as an ordinal
        {Variant("3"), false, false, false, false, true, false},
        {VarFromOleStr("3"), false, false, false, false, true, false},
        {VarFromDateTime(1.0), false, false, false, false, false, true},
        {VarArrayOf({1}), false, false, true, false, false, false},
        {Variant(std::shared_ptr<IDispatchObject>()), false, true, false, false, false, false},
        {EmptyParam(), false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VarTypeAsText(VarType(c.V)));
        EXPECT_EQ(VarIsNull(c.V), c.Null);
        EXPECT_EQ(VarIsEmpty(c.V), c.Empty);
        EXPECT_EQ(VarIsArray(c.V), c.Array);
        EXPECT_EQ(VarIsNumeric(c.V), c.Numeric);
        EXPECT_EQ(VarIsStr(c.V), c.Str);
        EXPECT_EQ(VarIsDate(c.V), c.Date);
    }
}

// Both sides are brought to a common kind before they are compared. Two Int64 values must be
// compared as integers: 9007199254740993 and 9007199254740992 become the same number when turned
// into doubles, and the pair would wrongly come out equal. A Boolean joins in as its number, so
// false (0) is greater than true (-1).
TEST(VariantTest, ComparisonRules)
{
    struct Case {
        Variant A, B;
        TVariantRelationship Expected;
    } cases[] = {
        {Null(), Null(), vrEqual},
        {Null(), 0, vrLessThan},          // Null sorts first
        {0, Null(), vrGreaterThan},
        {Null(), "", vrLessThan},
        {Variant(), 0, vrEqual},          // unassigned meets the other side as its zero
        {Variant(), "", vrEqual},
        {Variant(), false, vrEqual},
        {Variant(), Variant(), vrEqual},
        {Variant(), Null(), vrGreaterThan},
        {1, 1.0, vrEqual},
        {"10", 10, vrEqual},              // a text meeting a number is read as a number
        {"10", 9, vrGreaterThan},
        {"10", "9", vrLessThan},          // two texts compare as texts
        {"b", "a", vrGreaterThan},
        {"a", "A", vrLessThan},           // with regard to case, lower case first
        {"apple", "Banana", vrLessThan},  // in the locale's order, not by character codes
        {"1.5", 1.5, vrEqual},
        {true, -1, vrEqual},
        {"True", true, vrEqual},
        {false, true, vrGreaterThan},     // automation Booleans: False 0, True -1
        {int64_t(9007199254740993), int64_t(9007199254740992), vrGreaterThan},
        {"9007199254740993", int64_t(9007199254740992), vrGreaterThan},
        {VarFromDateTime(45293.0), 45293.0, vrEqual},
        {VarFromDateTime(45293.0), "2024-1-2", vrEqual},
        {Variant(Currency::FromScaled(15000)), 1.5, vrEqual},
        {Variant(Currency::FromScaled(15001)), Variant(Currency::FromScaled(15000)), vrGreaterThan},
        {VarFromOleStr("x"), "x", vrEqual},
        {"中文", "中文", vrEqual},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VarTypeAsText(VarType(c.A)) + " vs " + VarTypeAsText(VarType(c.B)));
        EXPECT_EQ(VarCompareValue(c.A, c.B), c.Expected);
        // The operators must agree with VarCompareValue. Because a row names a single
        // relationship, exactly one of the three operators has to hold for it.
        EXPECT_EQ(c.A == c.B, c.Expected == vrEqual);
        EXPECT_EQ(c.A < c.B, c.Expected == vrLessThan);
        EXPECT_EQ(c.A > c.B, c.Expected == vrGreaterThan);
    }
}

TEST(VariantTest, ComparisonsThatCannotBeMadeRaise)
{
    auto obj = std::make_shared<TNothing>();
    // A text beside a number is read as a number, and "abc" cannot be read as one.
    EXPECT_THROW((void)(Variant("abc") == Variant(1)), EVariantError);
    // Arrays have no comparison at all, not even between two with equal contents.
    EXPECT_THROW((void)(VarArrayOf({1}) == VarArrayOf({1})), EVariantError);
    EXPECT_THROW((void)(Variant(obj) < Variant(1)), EVariantError);
    // Objects are compared by identity. The same object is equal to itself; two separate ones are
    // vrNotEqual, which says that they differ without putting either first.
    EXPECT_TRUE(Variant(obj) == Variant(obj));
    EXPECT_EQ(VarCompareValue(Variant(obj), Variant(std::make_shared<TNothing>())), vrNotEqual);
}

TEST(VariantArrayTest, ArrayOfDoublesWithItsBounds)
{
    // Bounds come as low and high pairs, both inclusive, so {0, 2} makes three elements. They
    // start out as zero, and dimensions are numbered from 1 when a bound is asked for.
    Variant pt = VarArrayCreate({0, 2}, varDouble);
    EXPECT_EQ(VarType(pt), varArray | varDouble);
    EXPECT_EQ(VarArrayDimCount(pt), 1);
    EXPECT_EQ(VarArrayLowBound(pt, 1), 0);
    EXPECT_EQ(VarArrayHighBound(pt, 1), 2);
    EXPECT_EQ(VarType(pt[1]), varDouble);
    EXPECT_EQ(pt[1].AsDouble(), 0.0);
    pt.PutElement(0, 12.5);
    pt.PutElement(1, "3.25");   // converted to the element type
    pt.PutElement(2, 7);
    EXPECT_EQ(VarType(pt[1]), varDouble);
    EXPECT_EQ(pt[1].AsDouble(), 3.25);
    EXPECT_EQ(VarType(pt[2]), varDouble);
    // A value the element type refuses leaves the element as it was.
    EXPECT_THROW(pt.PutElement(0, "x"), EVariantError);
    EXPECT_EQ(pt[0].AsDouble(), 12.5);

    // The nearest indexes outside 0..2 on either side. Reading and writing must both refuse them.
    for (int bad : {-1, 3}) {
        EXPECT_THROW(pt[bad], EVariantError);
        EXPECT_THROW(pt.PutElement(bad, 1.0), EVariantError);
    }
    // The array has one dimension, numbered 1, so both 2 and 0 are out of range. A value that is
    // no array raises when asked for a bound but answers 0 when asked for its dimension count.
    EXPECT_THROW(VarArrayHighBound(pt, 2), EVariantError);
    EXPECT_THROW(VarArrayLowBound(pt, 0), EVariantError);
    EXPECT_THROW(VarArrayHighBound(Variant(1.0), 1), EVariantError);
    EXPECT_EQ(VarArrayDimCount(Variant(1.0)), 0);
}

// An array of Doubles made in one piece is the array made element by
// element: its bounds, its type, its values, and a copy that is its own.
TEST(VariantArrayTest, ArrayOfDoublesMadeWholeIsTheArrayMadeElementByElement)
{
    for (const std::vector<double>& values :
         {std::vector<double>{}, {2.5}, {1, -2, 3.75, 1e300, -0.0, 6, 7, 8, 9, 10}}) {
        // The size is cast to int before 1 is taken off. With no values this gives the high bound
        // -1, the mark of an empty array, whereas subtracting from an unsigned zero would wrap
        // round.
        Variant byElement = VarArrayCreate({0, int(values.size()) - 1}, varDouble);
        for (size_t i = 0; i < values.size(); ++i) byElement.PutElement(int(i), values[i]);
        Variant whole = VarArrayOfDoubles(values.data(), values.size());
        EXPECT_EQ(VarType(whole), varArray | varDouble);
        EXPECT_EQ(VarArrayDimCount(whole), 1);
        EXPECT_EQ(VarArrayLowBound(whole, 1), 0);
        EXPECT_EQ(VarArrayHighBound(whole, 1), VarArrayHighBound(byElement, 1));
        for (int i = 0; i < int(values.size()); ++i) {
            EXPECT_EQ(VarType(whole[i]), varDouble);
            EXPECT_EQ(whole[i].AsDouble(), byElement[i].AsDouble());
        }
        // One past the last element; for the empty array this is index 0.
        EXPECT_THROW(whole[int(values.size())], EVariantError);
        // An empty array has no element 0 for the copy to overwrite.
        if (values.empty()) continue;
        Variant copy = whole;
        copy.PutElement(0, "4");   // converted to the element type, in the copy only
        EXPECT_EQ(VarType(copy[0]), varDouble);
        EXPECT_EQ(copy[0].AsDouble(), 4.0);
        EXPECT_EQ(whole[0].AsDouble(), values[0]);
    }
}

// A high bound one below the low bound means no elements. Going one further, as {0, -2} does,
// would give a negative length and is refused, as are a bound without its partner and varNull as
// an element type.
TEST(VariantArrayTest, EmptyArrayHasHighBoundMinusOne)
{
    Variant none = VarArrayCreate({0, -1}, varDouble);
    EXPECT_TRUE(VarIsArray(none));
    EXPECT_EQ(VarArrayLowBound(none, 1), 0);
    EXPECT_EQ(VarArrayHighBound(none, 1), -1);
    EXPECT_THROW(none[0], EVariantError);
    EXPECT_EQ(VarArrayHighBound(VarArrayOf({}), 1), -1);
    EXPECT_THROW(VarArrayCreate({0, -2}, varDouble), EVariantError);
    EXPECT_THROW(VarArrayCreate({0}, varDouble), EVariantError);
    EXPECT_THROW(VarArrayCreate({0, 1}, varNull), EVariantError);
}

TEST(VariantArrayTest, ArraysAreValues)
{
    Variant a = VarArrayOf({1, "a", Null()});
    EXPECT_EQ(VarType(a[0]), varInteger);   // a variant array keeps each element's own type
    EXPECT_EQ(VarType(a[1]), varString);
    EXPECT_TRUE(VarIsNull(a[2]));
    Variant b = a;
    // The write goes to b after it was copied from a, so a must still read 1.
    b.PutElement(0, 9);
    EXPECT_EQ(a[0].AsInteger(), 1);
    EXPECT_EQ(b[0].AsInteger(), 9);
}

TEST(VariantArrayTest, TwoDimensionsAndConversionOfEveryElement)
{
    // The first dimension runs 1..2 and the second 0..2, six elements in all. The sizes differ,
    // and both {2, 1} and {1, 2} are written, so a mix-up of the two dimensions shows as a wrong
    // value.
    Variant grid = VarArrayCreate({1, 2, 0, 2}, varInteger);
    EXPECT_EQ(VarArrayDimCount(grid), 2);
    EXPECT_EQ(VarArrayLowBound(grid, 2), 0);
    EXPECT_EQ(VarArrayHighBound(grid, 2), 2);
    VarArrayPut(grid, 5, {2, 1});
    VarArrayPut(grid, 6, {1, 2});
    EXPECT_EQ(VarArrayGet(grid, {2, 1}).AsInteger(), 5);
    EXPECT_EQ(VarArrayGet(grid, {1, 2}).AsInteger(), 6);
    // An element that was not written reads as the zero of the element type.
    EXPECT_EQ(VarArrayGet(grid, {1, 1}).AsInteger(), 0);
    // The number of indexes must match the number of dimensions; a single index does not address a
    // whole row.
    EXPECT_THROW(VarArrayGet(grid, {1}), EVariantError);
    EXPECT_THROW(VarArrayGet(grid, {3, 0}), EVariantError);

    // Asking for an array type converts the elements one by one and keeps the shape, so 5 is still
    // found at {2, 1}, now as a text.
    Variant texts = VarAsType(grid, varArray | varString);
    EXPECT_EQ(VarType(texts), varArray | varString);
    EXPECT_EQ(VarArrayGet(texts, {2, 1}).AsString(), "5");
    // One element that cannot be converted fails the whole array. A single value is not wrapped
    // into an array either, so the next line raises too.
    EXPECT_THROW(VarAsType(VarArrayOf({"x"}), varArray | varDouble), EVariantError);
    EXPECT_THROW(VarAsType(Variant(1), varArray | varDouble), EVariantError);
}

// Bounds past the second dimension are kept apart from the first two; every
// dimension must still be read, checked, copied and converted.
TEST(VariantArrayTest, FourDimensionsKeepEveryBound)
{
    // Four pairs of bounds give 2 * 2 * 3 * 2 = 24 elements. The two elements written below are
    // the opposite corners, the one with all the high bounds and the one with all the low bounds,
    // so an error in a later dimension's low bound or size is likely to show.
    Variant block = VarArrayCreate({1, 2, 0, 1, -1, 1, 5, 6}, varDouble);
    EXPECT_EQ(VarArrayDimCount(block), 4);
    const int bounds[][2] = {{1, 2}, {0, 1}, {-1, 1}, {5, 6}};
    for (int d = 1; d <= 4; ++d) {
        EXPECT_EQ(VarArrayLowBound(block, d), bounds[d - 1][0]) << d;
        EXPECT_EQ(VarArrayHighBound(block, d), bounds[d - 1][1]) << d;
    }
    VarArrayPut(block, 2.5, {2, 1, 1, 6});
    VarArrayPut(block, 1.5, {1, 0, -1, 5});
    Variant copy = block;
    VarArrayPut(copy, 9.0, {2, 1, 1, 6});   // the copy writes its own elements
    EXPECT_EQ(VarArrayGet(block, {2, 1, 1, 6}).AsDouble(), 2.5);
    EXPECT_EQ(VarArrayGet(copy, {2, 1, 1, 6}).AsDouble(), 9.0);
    EXPECT_EQ(VarArrayGet(copy, {1, 0, -1, 5}).AsDouble(), 1.5);
    // Just the last index is out of range, 7 where the fourth dimension ends at 6, so checking the
    // first two dimensions would not catch it.
    EXPECT_THROW(VarArrayGet(block, {2, 1, 1, 7}), EVariantError);
    EXPECT_THROW(VarArrayGet(block, {2, 1, 1}), EVariantError);

    Variant texts = VarAsType(block, varArray | varString);
    EXPECT_EQ(VarArrayDimCount(texts), 4);
    EXPECT_EQ(VarArrayHighBound(texts, 4), 6);
    EXPECT_EQ(VarArrayGet(texts, {2, 1, 1, 6}).AsString(), "2.5");
}

TEST(VariantTest, TypeNamesForMessages)
{
    EXPECT_EQ(VarTypeAsText(varString), "String");
    EXPECT_EQ(VarTypeAsText(varOleStr), "OleStr");
    EXPECT_EQ(VarTypeAsText(varArray | varVariant), "Array Variant");
    EXPECT_EQ(VarTypeAsText(varByRef | varVariant), "ByRef Variant");
    // A code without a name is shown as a dollar sign and two hexadecimal digits, so a message can
    // still tell which code it was.
    EXPECT_EQ(VarTypeAsText(0x0E), "$0E");
}

TEST(VariantTest, ReferencesReadAndWriteThroughToTheTarget)
{
    Variant target = 5;
    Variant ref = VarByRef(target);
    EXPECT_EQ(VarType(ref), varByRef | varVariant);
    EXPECT_EQ(ref.AsInteger(), 5);
    Variant refToRef = VarByRef(ref);
    // The write passes through both references and reaches target itself, which changes from an
    // Integer to a String.
    refToRef.Target() = "filled";
    EXPECT_EQ(target.AsString(), "filled");
}

}  // namespace

namespace {

// The result type follows from the operands and the size of the result. 2147483647 + 1 no longer
// fits an Integer and becomes an Int64; the largest Int64 plus 1 becomes a Double. A date plus a
// number stays a date, but the difference of two dates is a Double in days, 0.5 for half a day.
// True counts as -1, so True + True is -2.
TEST(VariantArithmeticTest, ResultTypesAndValues)
{
    using Op = Variant (*)(const Variant&, const Variant&);
    // Each lambda captures nothing and so converts to a plain function pointer, which lets a table
    // row name its operator.
    const Op add = [](const Variant& a, const Variant& b) { return a + b; };
    const Op sub = [](const Variant& a, const Variant& b) { return a - b; };
    const Op mul = [](const Variant& a, const Variant& b) { return a * b; };
    const Op div = [](const Variant& a, const Variant& b) { return a / b; };
    struct Case {
        Variant A;
        Op Fn;
        Variant B;
        Variant Expected;
    } cases[] = {
        {2, add, 3, 5},
        {2147483647, add, 1, int64_t(2147483648)},           // widens instead of wrapping
        {int64_t(9223372036854775807), add, 1, 9223372036854775808.0},
        {2, add, 0.5, 2.5},
        {"2", add, 3, 5.0},                                   // a text beside a number is a number
        {"ab", add, "cd", "abcd"},                            // two texts are joined
        {Variant(), add, 4, 4},                               // unassigned is zero
        {Variant(), add, "x", "x"},
        {Null(), add, 4, Null()},                             // Null in, Null out
        {4, mul, Null(), Null()},
        {Variant(Currency::FromScaled(1)), add, Variant(Currency::FromScaled(2)), Variant(Currency::FromScaled(3))},
        {Variant(Currency::FromScaled(15000)), mul, 2, Variant(Currency::FromScaled(30000))},
        {VarFromDateTime(45293.0), add, 1, VarFromDateTime(45294.0)},
        {VarFromDateTime(45293.5), sub, VarFromDateTime(45293.0), 0.5},
        {7, div, 2, 3.5},                                     // division gives a double
        {VarFromDateTime(45293.0), div, 1, 45293.0},
        {true, add, true, -2},
        {10, sub, 15, -5},
        {1.5, mul, 4, 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VarTypeAsText(VarType(c.A)) + " with " + VarTypeAsText(VarType(c.B)));
        Variant r = c.Fn(c.A, c.B);
        // Checked apart from the value, since 5 == 5.0 would hide a sum that came out in the wrong
        // type. For the Null rows the comparison below works because Null equals Null.
        EXPECT_EQ(VarType(r), VarType(c.Expected));
        EXPECT_TRUE(r == c.Expected) << VarToStr(r);
    }
    // Division gives a Double, yet a zero divisor raises instead of yielding an infinity.
    EXPECT_THROW(Variant(1) / Variant(0), EZeroDivide);
    EXPECT_THROW(Variant("x") + Variant(1), EVariantError);
    EXPECT_THROW(VarArrayOf({1}) + Variant(1), EVariantError);
}

}  // namespace

namespace {

TEST(VariantArrayTest, ByteArraysCarryBlobsWhole)
{
    // The length is given because the data starts with a NUL, at which a plain C string would
    // already end.
    String blob("\x00\x01\xFF\x7F", 4);
    Variant a = VarArrayFromBytes(blob);
    EXPECT_EQ(VarType(a), varArray | varByte);
    EXPECT_EQ(VarArrayHighBound(a, 1), 3);
    EXPECT_EQ(VarType(a[2]), varByte);
    // The byte 0xFF reads as 255, not as -1.
    EXPECT_EQ(a[2].AsInteger(), 255);
    Variant b = a;
    b.PutElement(0, 65);
    EXPECT_EQ(VarArrayToBytes(a), blob);
    EXPECT_EQ(VarArrayToBytes(b), String("A\x01\xFF\x7F", 4));
    // 256 is one more than a Byte can hold and must raise, not wrap to 0.
    EXPECT_THROW(b.PutElement(1, 256), EVariantError);
    // The elements of a variant array are converted to bytes one at a time: 0x41 is A, and the
    // text 66 is read as a number, which is B.
    EXPECT_EQ(VarArrayToBytes(VarArrayOf({0x41, "66"})), "AB");
    EXPECT_EQ(VarArrayToBytes(VarArrayFromBytes("")), "");
    EXPECT_EQ(VarArrayToBytes(VarAsType(VarArrayOf({1, 2}), varArray | varByte)), String("\x01\x02", 2));
    // Bytes come out of one-dimensional arrays; two dimensions are refused although the elements
    // are bytes, and so is a text.
    EXPECT_THROW(VarArrayToBytes(VarArrayCreate({0, 1, 0, 1}, varByte)), EVariantError);
    EXPECT_THROW(VarArrayToBytes(Variant("AB")), EVariantError);
    // In place: the bytes of a one-dimensional byte array, nothing for any other value.
    for (const Variant& v : {a, b, VarArrayFromBytes(""), VarAsType(VarArrayOf({1, 2}), varArray | varByte)}) {
        const String* bytes = VarArrayBytesRef(v);
        ASSERT_NE(nullptr, bytes);
        EXPECT_EQ(VarArrayToBytes(v), *bytes);
    }
    Variant byRef = a;
    // The bytes are also found through a reference to the array.
    ASSERT_NE(nullptr, VarArrayBytesRef(VarByRef(byRef)));
    EXPECT_EQ(blob, *VarArrayBytesRef(VarByRef(byRef)));
    // The first value can be turned into bytes by VarArrayToBytes, but it stores variants, so
    // there are no bytes to point at. Here the answer is a null pointer, not an exception.
    for (const Variant& v : {VarArrayOf({0x41, "66"}), VarArrayCreate({0, 1, 0, 1}, varByte), Variant("AB"), Null()})
        EXPECT_EQ(nullptr, VarArrayBytesRef(v));
}

// New bytes for a byte array change no copy handed out before, and the
// result is always a plain byte array [0..n-1] of those bytes.
TEST(VariantArrayTest, SettingBytesLeavesEveryCopyItsOwnValue)
{
    Variant a = VarArrayFromBytes("ABCD");
    Variant held = a;
    // held was copied from a beforehand and must keep ABCD, so the new bytes may not be written
    // into anything that held still reads.
    VarArraySetBytes(a, "WXYZ");
    EXPECT_EQ(VarArrayToBytes(held), "ABCD");
    EXPECT_EQ(VarArrayToBytes(a), "WXYZ");
    VarArraySetBytes(a, "wxyz");   // a alone holds it now
    EXPECT_EQ(VarArrayToBytes(a), "wxyz");
    EXPECT_EQ(VarArrayToBytes(held), "ABCD");
    // Starting values of other kinds and shapes. The last three hold four elements, as many as the
    // new text has bytes, so a matching size alone does not show that an array can be filled in
    // place: its element type, low bound and dimensions have to be right too.
    struct Case {
        const char* Was;
        Variant From;
    } cases[] = {
        {"empty", Variant()},
        {"a number", Variant(4)},
        {"a shorter byte array", VarArrayFromBytes("AB")},
        {"an array of integers", VarArrayOf({1, 2, 3, 4}, varInteger)},
        {"a byte array from 1", VarArrayCreate({1, 4}, varByte)},
        {"two dimensions", VarArrayCreate({0, 1, 0, 1}, varByte)},
    };
    // Taken by reference without const, because VarArraySetBytes replaces the value in the row.
    for (Case& c : cases) {
        VarArraySetBytes(c.From, "1234");
        EXPECT_EQ(VarType(c.From), varArray | varByte) << c.Was;
        EXPECT_EQ(VarArrayDimCount(c.From), 1) << c.Was;
        EXPECT_EQ(VarArrayLowBound(c.From, 1), 0) << c.Was;
        EXPECT_EQ(VarArrayToBytes(c.From), "1234") << c.Was;
    }
}

}  // namespace
