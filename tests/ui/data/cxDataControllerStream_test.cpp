/*
 * Saves the records of one controller to a stream, loads them into another, and checks that a
 * refused load of damaged or mismatched data leaves the target as it was. Save and Load pass the
 * stream through a std::string, so a test can compare, cut or patch the bytes between the two
 * calls. Dump turns the records into text for comparing two controllers. Provider mode has no
 * records to move this way, and both directions are expected to throw.
 */
#include <gtest/gtest.h>

#include "platform/classes/Streams.h"
#include "tests/ui/data/cxDataControllerTestSupport.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxVariants.h"

namespace {

using cxdctest::ErrorOf;
using cxdctest::TFixture;

std::string Bytes(TMemoryStream& S)
{
    // Built from pointer and length, so zero bytes in the binary data do not end the string early.
    return std::string(reinterpret_cast<const char*>(S.GetMemory()), static_cast<size_t>(S.GetSize()));
}

std::string Save(TcxCustomDataController& DC)
{
    TMemoryStream s;
    DC.SaveToStream(&s);
    return Bytes(s);
}

void Load(TcxCustomDataController& DC, const std::string& ABytes)
{
    TMemoryStream s;
    s.WriteBuffer(ABytes.data(), static_cast<int>(ABytes.size()));
    // Writing leaves the position at the end; without the rewind the load would start past the
    // data.
    s.SetPosition(0);
    DC.LoadFromStream(&s);
}

std::vector<TcxValueTypeClass> Types()
{
    // The order matters: the round trip uses item 2 as the float and item 4 as the column with
    // stored texts, and Dump reads the display text of item 4.
    return {cxValueTypeClass<TcxStringValueType>(), cxValueTypeClass<TcxIntegerValueType>(),
            cxValueTypeClass<TcxFloatValueType>(), cxValueTypeClass<TcxWideStringValueType>(),
            cxValueTypeClass<TcxStringValueType>()};
}

std::string Dump(TFixture& F)
{
    std::string s;
    for (int r = 0; r < F.DC.GetRecordCount(); ++r) {
        s += r ? "|" : "";
        for (int i = 0; i < F.DC.GetItemCount(); ++i) {
            Variant v = F.DC.GetValue(r, i);
            // The VarType number follows the value, so an integer 1 and a string "1" differ, and
            // an empty string is not taken for null.
            s += (i ? "," : "") + (VarIsNull(v) ? std::string("null") : VarToStr(v) + ":" + std::to_string(VarType(v)));
        }
        s += "/" + F.DC.GetDisplayText(r, 4);
    }
    return s;
}

TEST(DataControllerStream, RoundTripKeepsValuesNullsAndStoredTexts)
{
    TFixture a(Types());
    a.DC.ChangeTextStored(4, true);
    a.Fill({{"甲层", 1, 0.1, VarFromOleStr("𝄞 é ☃"), "code"}, {Null(), Null(), Null(), Null(), Null()},
            {"", -7, 1e300, VarFromOleStr("x"), "k2"}});
    a.DC.SetDisplayText(0, 4, "显示");
    const std::string bytes = Save(a.DC);
    EXPECT_EQ(bytes.substr(0, 19), std::string("\x0F\0\0\0DataController1", 19));

    TFixture b(Types());
    b.DC.ChangeTextStored(4, true);
    b.Fill({{"old", 5}});
    Load(b.DC, bytes);
    EXPECT_EQ(Dump(b), Dump(a));
    EXPECT_EQ(b.DC.GetDisplayText(0, 4), "显示");
    // Compared as a double without tolerance, because the text in Dump could hide a small rounding
    // difference.
    EXPECT_EQ(b.DC.GetValue(0, 2).AsDouble(), 0.1);
    EXPECT_EQ(Save(b.DC), bytes);
    EXPECT_EQ(b.DC.GetRowCount(), 3);
}

TEST(DataControllerStream, EmptyControllerKeepsItsColumns)
{
    TFixture a(Types());
    TFixture b(Types());
    b.Fill({{"x", 1}});
    Load(b.DC, Save(a.DC));
    EXPECT_EQ(b.DC.GetRecordCount(), 0);
    EXPECT_EQ(b.DC.GetItemCount(), 5);
}

TEST(DataControllerStream, RefusesOtherColumnsAndDamageAndKeepsTheRecords)
{
    TFixture a({cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxStringValueType>()});
    a.Fill({{1, "a"}, {2, "b"}, {3, "c"}});
    const std::string good = Save(a.DC);
    struct TCase {
        const char* Name;
        std::vector<TcxValueTypeClass> Columns;
        std::string Bytes;
        const char* Error;
    };
    std::string badSignature = good;
    // Index 4 is the first character after the four-byte length, so the length stays valid and
    // only the text is wrong.
    badSignature[4] = 'd';
    std::vector<TCase> cases{
        {"signature", {cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxStringValueType>()}, badSignature,
         "无效的流格式"},
        {"column count", {cxValueTypeClass<TcxIntegerValueType>()}, good, "无效的流格式"},
        {"column order", {cxValueTypeClass<TcxStringValueType>(), cxValueTypeClass<TcxIntegerValueType>()}, good,
         "无效的流格式"},
        {"cut short", {cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxStringValueType>()},
         good.substr(0, good.size() - 2), "Stream read error"},
    };
    for (const TCase& c : cases) {
        TFixture b(c.Columns);
        b.Fill({{Variant(c.Columns[0] == cxValueTypeClass<TcxIntegerValueType>() ? Variant(9) : Variant("s"))}});
        const std::string before = Save(b.DC);
        EXPECT_EQ(ErrorOf([&] { Load(b.DC, c.Bytes); }), c.Error) << c.Name;
        // Comparing whole saved streams also catches a load that changed some values before it
        // failed.
        EXPECT_EQ(Save(b.DC), before) << c.Name;
        EXPECT_EQ(b.DC.GetRowCount(), 1) << c.Name;
    }
}

TEST(DataControllerStream, RecordCountBeyondTheStreamIsRefusedBeforeAllocating)
{
    TFixture a;
    a.Fill({{1}});
    std::string bytes = Save(a.DC);
    // signature (19) + column count (4) + "TcxIntegerValueType" (4 + 19) = 46: the record count
    ASSERT_EQ(bytes.substr(46, 4), std::string("\x01\0\0\0", 4));
    // 0x7FFFFFFF, low byte first: the largest 32-bit int, in a stream that holds one record.
    bytes.replace(46, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    TFixture b;
    b.Fill({{5}, {6}});
    EXPECT_EQ(ErrorOf([&] { Load(b.DC, bytes); }), "流读取错误");
    EXPECT_EQ(b.V(1), 6);
}

class TSource : public TcxCustomDataSource {
public:
    Variant GetValue(THandle AHandle, int) override { return static_cast<int>(AHandle) * 10; }
    int GetRecordCount() override { return 3; }
};

TEST(DataControllerStream, ProviderModeIsRefused)
{
    TFixture f;
    TSource source;
    f.DC.SetCustomDataSource(&source);
    EXPECT_EQ(f.DC.GetRecordCount(), 3);
    EXPECT_EQ(f.V(2), 20);
    EXPECT_EQ(ErrorOf([&] { Save(f.DC); }), "“provider”模式下不支持该操作。");
    // An empty stream has no signature to read, yet the provider message is expected, so the mode
    // must be checked before reading.
    EXPECT_EQ(ErrorOf([&] { Load(f.DC, std::string()); }), "“provider”模式下不支持该操作。");
    // The source is declared after f and destroyed first, so it is detached while both still
    // exist.
    f.DC.SetCustomDataSource(nullptr);
}

}  // namespace
