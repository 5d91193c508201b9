// The table stream: the exact bytes of a dataset of every field type, reading
// them back, the hexadecimal text form, and streams that must be refused with
// the table left as it was.

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <filesystem>
#include <memory>

#include "tests/dao/DaoFixture.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/Mutations.h"
#include "platform/controls/Forms.h"
#include "platform/win/MessageQueue.h"

using namespace daotest;

namespace {

using testsupport::Hex;

std::string FromHex(const std::string& Text)
{
    std::string out;
    for (size_t i = 0; i < Text.size();) {
        if (Text[i] == ' ' || Text[i] == '\n') {
            ++i;
            continue;
        }
        out += static_cast<char>(std::stoi(Text.substr(i, 2), nullptr, 16));
        i += 2;
    }
    return out;
}

// The image of the two records below, derived from the layout: signature,
// ten descriptors of eight values, then the records (the hidden ID is
// neither written nor expected); 0D marks a null.
const char* const kFixture =
    "54 50 46 30 01 "
    // Name: String, size 50, label 孔号 (UTF-8), width 10
    "06 04 4E 61 6D 65 06 06 53 74 72 69 6E 67 02 32 14 06 00 00 00 E5 AD 94 E5 8F B7 06 00 02 0A 08 08 "
    "06 03 4E 75 6D 06 08 53 6D 61 6C 6C 49 6E 74 02 00 06 03 4E 75 6D 06 00 02 0A 08 08 "
    "06 04 46 6C 61 67 06 07 42 6F 6F 6C 65 61 6E 02 00 06 04 46 6C 61 67 06 00 02 0A 08 08 "
    "06 06 41 6D 6F 75 6E 74 06 08 43 75 72 72 65 6E 63 79 02 00 06 06 41 6D 6F 75 6E 74 06 00 02 0A 08 08 "
    // Elev: Float with the edit mask 0.00
    "06 04 45 6C 65 76 06 05 46 6C 6F 61 74 02 00 06 04 45 6C 65 76 06 04 30 2E 30 30 02 0A 08 08 "
    "06 03 44 61 79 06 04 44 61 74 65 02 00 06 03 44 61 79 06 00 02 0A 08 08 "
    "06 05 53 74 61 6D 70 06 08 44 61 74 65 54 69 6D 65 02 00 06 05 53 74 61 6D 70 06 00 02 0A 08 08 "
    "06 02 54 6D 06 04 54 69 6D 65 02 00 06 02 54 6D 06 00 02 0A 08 08 "
    "06 04 4E 6F 74 65 06 04 4D 65 6D 6F 02 00 06 04 4E 6F 74 65 06 00 02 0A 08 08 "
    "06 04 44 61 74 61 06 04 42 6C 6F 62 02 00 06 04 44 61 74 61 06 00 02 0A 08 08 "
    "00 01 "
    // ZK1, 127, True, 1.5, 123.25, 2020-12-31, 2020-12-31 12:00, 06:00, 粉土, bytes 81 30 FF 00
    "06 03 5A 4B 31 02 7F 09 "
    "05 00 00 00 00 00 00 00 C0 FF 3F "
    "05 00 00 00 00 00 00 80 F6 05 40 "
    "05 00 00 00 00 00 00 A4 AC 0E 40 "
    "05 00 00 00 00 00 80 A4 AC 0E 40 "
    "05 00 00 00 00 00 00 00 80 FD 3F "
    "14 06 00 00 00 E7 B2 89 E5 9C 9F "
    "06 04 81 30 FF 00 "
    // 钻孔2, -129, and nulls everywhere else
    "14 07 00 00 00 E9 92 BB E5 AD 94 32 03 7F FF 0D 0D 0D 0D 0D 0D 0D 0D "
    "00";

class DaoStreamTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Connect();
        kinds = NewTable("tableKinds", "Kinds");
        kinds->Open();
        Prepare(kinds);
        kinds->Append();
        kinds->FieldByName("Name")->SetAsString("ZK1");
        kinds->FieldByName("Num")->SetAsInteger(127);
        kinds->FieldByName("Flag")->SetAsBoolean(true);
        kinds->FieldByName("Amount")->SetAsCurrency(1.5);
        kinds->FieldByName("Elev")->SetAsFloat(123.25);
        kinds->FieldByName("Day")->SetAsDateTime(EncodeDate(2020, 12, 31));
        kinds->FieldByName("Stamp")->SetAsDateTime(EncodeDate(2020, 12, 31) + 0.5);
        kinds->FieldByName("Tm")->SetAsDateTime(0.25);
        kinds->FieldByName("Note")->SetAsString("粉土");
        kinds->FieldByName("Data")->SetAsString(std::string("\x81\x30\xFF\x00", 4));
        kinds->Post();
        kinds->Append();
        kinds->FieldByName("Name")->SetAsString("钻孔2");
        kinds->FieldByName("Num")->SetAsInteger(-129);
        kinds->Post();
    }

    static void Prepare(TDaoTable* T)
    {
        for (int i = 0; i < T->GetFieldCount(); ++i) T->Fields(i)->SetDisplayWidth(10);
        T->FieldByName("ID")->SetVisible(false);
        T->FieldByName("Name")->SetDisplayLabel("孔号");
        T->FieldByName("Elev")->SetEditMask("0.00");
    }

    std::string Image(TDaoTable* T)
    {
        TMemoryStream s;
        T->WriteTableStream(&s);
        return std::string(reinterpret_cast<const char*>(s.GetMemory()), static_cast<size_t>(s.GetSize()));
    }

    void Read(TDaoTable* T, const std::string& Bytes, int Mode)
    {
        TMemoryStream s;
        s.WriteBuffer(Bytes.data(), static_cast<int>(Bytes.size()));
        s.SetPosition(0);
        T->ReadTableStream(&s, Mode);
    }

    TDaoTable* kinds = nullptr;
};

}  // namespace

TEST_F(DaoStreamTest, ImageMatchesTheLayoutByteForByte)
{
    EXPECT_EQ(Hex(FromHex(kFixture)), Hex(Image(kinds)));
}

TEST_F(DaoStreamTest, ImageReadsBackEqualWithNullsAndRawBytes)
{
    const std::string image = Image(kinds);
    TDaoTable* copy = NewTable("tableCopy", "Kinds");
    copy->Open();
    copy->FieldByName("ID")->SetVisible(false);
    Read(copy, image, 1);   // empties the table first, in the same transaction
    EXPECT_EQ(2, copy->GetRecordCount());
    EXPECT_EQ("钻孔2", copy->FieldByName("Name")->GetAsString());   // left on the last record added
    // The stream's field settings stay with the table.
    EXPECT_EQ("孔号", copy->FieldByName("Name")->GetDisplayLabel());
    EXPECT_EQ("0.00", copy->FieldByName("Elev")->GetEditMask());
    EXPECT_TRUE(copy->FieldByName("Elev")->IsNull());      // a missing elevation is not 0
    EXPECT_TRUE(copy->FieldByName("Day")->IsNull());       // a missing date is not 1899-12-30
    EXPECT_TRUE(copy->FieldByName("Flag")->IsNull());
    copy->First();
    EXPECT_EQ(1.5, copy->FieldByName("Amount")->GetAsCurrency());
    EXPECT_EQ(std::string("\x81\x30\xFF\x00", 4), copy->FieldByName("Data")->GetAsString());
    EXPECT_EQ(Hex(image), Hex(Image(copy)));
}

// A short string's length is one byte: 255 bytes are its most, and 256 or more
// take the long form. Both text and raw bytes read back whole either side.
TEST_F(DaoStreamTest, ValuesAroundTheShortStringLimitReadBackWhole)
{
    TDaoTable* t = NewTable("tableEdges", "Kinds");
    t->Open();
    const size_t lengths[] = {255, 256, 257};
    auto ascii = [](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
        return s;
    };
    auto raw = [](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += static_cast<char>((i * 7 + 0x80) & 0xFF);   // zeros and high bytes
        return s;
    };
    for (size_t n : lengths) {
        t->Append();
        t->FieldByName("Name")->SetAsString("L" + std::to_string(n));
        t->FieldByName("Note")->SetAsString(ascii(n));
        t->FieldByName("Data")->SetAsString(raw(n));
        t->Post();
    }
    const std::string image = Image(t);
    TDaoTable* copy = NewTable("tableEdgesCopy", "Kinds");
    copy->Open();
    Read(copy, image, 1);
    ASSERT_EQ(t->GetRecordCount(), copy->GetRecordCount());   // the fixture's two records and these three
    for (size_t n : lengths) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(copy->Locate("Name", Variant("L" + std::to_string(n)), {}));
        EXPECT_EQ(ascii(n), copy->FieldByName("Note")->GetAsString());
        EXPECT_EQ(raw(n), copy->FieldByName("Data")->GetAsString());
    }
}

TEST_F(DaoStreamTest, ModeZeroAppendsAndReturnsToTheRecord)
{
    const std::string image = Image(kinds);
    kinds->First();
    Read(kinds, image, 0);
    EXPECT_EQ(4, kinds->GetRecordCount());
    EXPECT_EQ("ZK1", kinds->FieldByName("Name")->GetAsString());
    EXPECT_EQ(1, kinds->GetRecNo());
}

// A table whose events watch every record reads through the dataset's own
// insert and post of each; one that nothing watches adds the records without
// them. Both leave the same records, the same current record and the same
// image behind, and both refuse a record missing a required value with the
// table as it was.
TEST_F(DaoStreamTest, WatchedAndUnwatchedTablesReadTheSame)
{
    const std::string image = Image(kinds);
    // The same records from a table where Flag is required: the second
    // record, which has no Flag, is refused.
    kinds->FieldByName("Flag")->Required = true;
    const std::string requiring = Image(kinds);
    struct TOutcome {
        std::vector<String> Names;
        String Current;
        int RecNo = 0, Count = 0;
        std::string Image;
        Thrown Refusal;
        std::vector<String> AfterRefusal;
    };
    auto readInto = [&](const char* Name, bool Watched) {
        TDaoTable* t = NewTable(Name, "Kinds");
        t->Open();
        Prepare(t);
        t->DeleteAllRecords();   // each way starts from the same stored rows
        t->AppendRecord({Variant(), "old"});
        if (Watched) {
            t->AfterPost = [](TDataSet*) {};
            t->BeforeDelete = [](TDataSet*) {};
        }
        TOutcome out;
        t->First();
        Read(t, image, 0);   // appended after the record that was there
        Read(t, image, 0);
        out.Count = t->GetRecordCount();
        out.Current = t->FieldByName("Name")->GetAsString();
        out.RecNo = t->GetRecNo();
        Read(t, image, 1);
        out.Names = Column(t, "Name");
        t->Last();
        out.Current += "/" + t->FieldByName("Name")->GetAsString();
        out.Image = Image(t);
        out.Refusal = WhatThrew([&] { Read(t, requiring, 0); });
        out.AfterRefusal = Column(t, "Name");
        EXPECT_EQ(dsBrowse, t->GetState());
        EXPECT_EQ(0, db->TransactionDepth());
        return out;
    };
    const TOutcome watched = readInto("tableWatched", true);
    const TOutcome unwatched = readInto("tableUnwatched", false);
    EXPECT_EQ(watched.Names, unwatched.Names);
    EXPECT_EQ(watched.Current, unwatched.Current);
    EXPECT_EQ(watched.RecNo, unwatched.RecNo);
    EXPECT_EQ(watched.Count, unwatched.Count);
    EXPECT_EQ(Hex(watched.Image), Hex(unwatched.Image));
    EXPECT_EQ(watched.Refusal, unwatched.Refusal);
    EXPECT_EQ(watched.AfterRefusal, unwatched.AfterRefusal);
    EXPECT_EQ(5, unwatched.Count);
    EXPECT_EQ("old", unwatched.Current.substr(0, 3));
    EXPECT_EQ(1, unwatched.RecNo);
    EXPECT_EQ((std::vector<String>{"ZK1", "钻孔2"}), unwatched.Names);
    EXPECT_EQ(Hex(image), Hex(unwatched.Image));
    EXPECT_EQ(DbError("Field 'Flag' must have a value"), unwatched.Refusal);
    EXPECT_EQ(unwatched.Names, unwatched.AfterRefusal);
}

// Images of the Layer table written value by value, for cases no table can
// write: texts longer than their field, NaN, a number where a text belongs.
class TLayerImage {
public:
    explicit TLayerImage(bool NameReadOnly = false)
    {
        Bytes = "TPF0\x01";
        Descriptor("ZKNumber", "String", 20, false);
        Descriptor("FCDepth", "Float", 0, false);
        Descriptor("FCName", "String", 50, NameReadOnly);
        Bytes += std::string("\x00\x01", 2);
    }
    TLayerImage& Text(const std::string& S)
    {
        // Non-ASCII texts as UTF-8, the rest as short strings.
        const bool ascii = std::all_of(S.begin(), S.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            Bytes += '\x06';
            Bytes += static_cast<char>(S.size());
        } else {
            Bytes += '\x14';
            const uint32_t n = static_cast<uint32_t>(S.size());
            Bytes.append(reinterpret_cast<const char*>(&n), 4);
        }
        Bytes += S;
        return *this;
    }
    TLayerImage& Null()
    {
        Bytes += '\x0D';
        return *this;
    }
    // A double as the stream's 80-bit extended value (normal numbers, zeros,
    // infinities and NaN are all these cases need).
    TLayerImage& Float(double D)
    {
        uint64_t bits;
        std::memcpy(&bits, &D, 8);
        const uint16_t sign = (bits >> 63) ? 0x8000 : 0;
        const int exp = static_cast<int>((bits >> 52) & 0x7FF);
        const uint64_t frac = bits & ((uint64_t{1} << 52) - 1);
        uint64_t mant = 0;
        uint16_t e = 0;
        if (exp == 0x7FF) {
            mant = (uint64_t{1} << 63) | (frac << 11);
            e = 0x7FFF;
        } else if (exp != 0) {
            mant = (uint64_t{1} << 63) | (frac << 11);
            e = static_cast<uint16_t>(exp - 1023 + 16383);
        }
        const uint16_t se = static_cast<uint16_t>(e | sign);
        Bytes += '\x05';
        Bytes.append(reinterpret_cast<const char*>(&mant), 8);
        Bytes.append(reinterpret_cast<const char*>(&se), 2);
        return *this;
    }
    // An 80-bit extended value given by its significand and its sign and exponent.
    TLayerImage& Extended(uint64_t Significand, uint16_t SignExponent)
    {
        Bytes += '\x05';
        Bytes.append(reinterpret_cast<const char*>(&Significand), 8);
        Bytes.append(reinterpret_cast<const char*>(&SignExponent), 2);
        return *this;
    }
    TLayerImage& Small(int8_t V)
    {
        Bytes += '\x02';
        Bytes += static_cast<char>(V);
        return *this;
    }
    std::string Done() const { return Bytes + '\x00'; }

private:
    void Descriptor(const std::string& Name, const std::string& Type, int Size, bool ReadOnly)
    {
        Text(Name).Text(Type);
        Small(static_cast<int8_t>(Size));
        Text("").Text("").Small(10);
        Bytes += '\x08';
        Bytes += ReadOnly ? '\x09' : '\x08';
    }
    std::string Bytes;
};

// Plain floats and texts of a run that nothing watches go straight into the
// insert buffer; a watched table sets them through its fields. Both ways
// store the same values (texts cut to their size in characters, nulls, signed
// zeros, infinities) and refuse the same damage and the same values with the
// same message, leaving the rows as they were.
TEST_F(DaoStreamTest, DirectAndFieldStoresOfARunReadTheSame)
{
    const std::string ascii25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    std::string chinese21, chinese20;
    for (int i = 0; i < 21; ++i) chinese21 += "钻";
    for (int i = 0; i < 20; ++i) chinese20 += "孔";
    struct TCase {
        const char* Name;
        std::string Image;
        bool Refused;
        std::function<void(TDaoTable*)> Setup;
    };
    const std::vector<TCase> cases = {
        {"plain", TLayerImage().Text("ZK1").Float(12.5).Text("粉质黏土").Text("ZK2").Float(-3).Text("砂").Done(), false, {}},
        {"nulls and empty texts", TLayerImage().Null().Null().Null().Text("").Float(0).Text("").Done(), false, {}},
        {"texts at and over the size",
         TLayerImage().Text(ascii25.substr(0, 20)).Float(1).Text(ascii25).Text(ascii25).Float(2).Text("x").Done(), false,
         {}},
        {"characters over the size",
         TLayerImage().Text(chinese21).Float(1).Text(chinese21).Text(chinese20).Float(2).Text(chinese20 + "A").Done(),
         false, {}},
        {"edge numbers",
         TLayerImage().Text("a").Float(-0.0).Null().Text("b").Float(1e308).Null().Text("c").Float(-2.2250738585072014e-308)
             .Null().Text("d").Small(-7).Null().Done(),
         false, {}},
        {"infinity, which the engine refuses", TLayerImage().Text("a").Float(1).Null().Text("b").Float(-HUGE_VAL).Null().Done(),
         true, {}},
        {"NaN", TLayerImage().Text("a").Float(1).Null().Text("b").Float(std::nan("")).Null().Done(), true, {}},
        {"a text where a number belongs", TLayerImage().Text("a").Text("1.5").Null().Done(), true, {}},
        {"a number where a text belongs", TLayerImage().Small(5).Float(1).Null().Done(), true, {}},
        {"a range on the float field", TLayerImage().Text("a").Float(50).Null().Text("b").Float(150).Null().Done(), true,
         [](TDaoTable* T) {
             auto* f = static_cast<TFloatField*>(T->FieldByName("FCDepth"));
             f->MinValue = 1;
             f->MaxValue = 100;
         }},
        {"no transliteration", TLayerImage().Text(chinese21).Float(1).Text("粉土").Done(), false,
         [](TDaoTable* T) { static_cast<TStringField*>(T->FieldByName("ZKNumber"))->Transliterate = false; }},
        {"a read-only field in the image", TLayerImage(true).Text("a").Float(1).Text("kept out").Done(), false, {}},
        {"a field made read-only between records",
         TLayerImage().Text("a").Float(1).Text("in").Text("b").Float(2).Text("kept out").Done(), false,
         [](TDaoTable* T) {
             T->OnImportProgress = [T](int Counter) {
                 if (Counter == 1) T->FieldByName("FCName")->SetReadOnly(true);
             };
         }},
    };
    // The stored rows, nulls told from empty texts and numbers by their bits.
    auto stored = [&](TDaoTable* T) {
        std::vector<std::string> rows;
        for (T->First(); !T->GetEOF(); T->Next()) {
            std::string row;
            for (const char* name : {"ZKNumber", "FCDepth", "FCName"}) {
                TField* f = T->FieldByName(name);
                if (f->IsNull()) {
                    row += "null|";
                } else if (f->GetDataType() == ftFloat) {
                    const double d = f->GetAsFloat();
                    uint64_t bits;
                    std::memcpy(&bits, &d, 8);
                    row += std::to_string(bits) + "|";
                } else {
                    row += "[" + f->GetAsString() + "]|";
                }
            }
            rows.push_back(row);
        }
        return rows;
    };
    int made = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        struct TOutcome {
            Thrown Refusal;
            std::vector<std::string> Rows;
            TDataSetState State = dsInactive;
        };
        auto readInto = [&](bool Watched) {
            TDaoTable* t = NewTable("tableLayer" + IntToStr(++made), "Layer");
            t->Open();
            t->DeleteAllRecords();
            t->AppendRecord({Variant(), "old", 1.0, "old"});
            if (c.Setup) c.Setup(t);
            if (Watched) t->AfterPost = [](TDataSet*) {};
            TOutcome out;
            out.Refusal = WhatThrew([&] { Read(t, c.Image, 1); });
            out.State = t->GetState();
            out.Rows = stored(t);
            EXPECT_EQ(0, db->TransactionDepth());
            return out;
        };
        const TOutcome watched = readInto(true);
        const TOutcome direct = readInto(false);
        EXPECT_EQ(watched.Refusal, direct.Refusal);
        EXPECT_EQ(watched.Rows, direct.Rows);
        EXPECT_EQ(dsBrowse, direct.State);
        EXPECT_EQ(watched.State, direct.State);
        // A refused read leaves the one old row; every case does one or the other.
        EXPECT_EQ(c.Refused, !direct.Refusal.Class.empty()) << direct.Refusal.Message;
        if (c.Refused) {
            EXPECT_EQ(1u, direct.Rows.size());
        }
    }
}

// An extended value reads as the double nearest to it, rounded once, whether
// it came from a double (its bits put together directly) or not: low bits
// set, results below a double's normal range or above it, zeros, an
// unnormal significand. Infinities and NaN are refused as before.
TEST_F(DaoStreamTest, ExtendedValuesReadAsTheNearestDouble)
{
    const uint64_t top = uint64_t{1} << 63;
    struct TCase {
        uint64_t Significand;
        uint16_t SignExponent;
    };
    const std::vector<TCase> cases = {
        {top, 16383},                        // 1
        {top, 16383 | 0x8000},               // -1
        {top | (uint64_t{1} << 62), 16384},  // 3
        {top | 0x800, 16383},                // 1 + the smallest step of a double
        {top | 0x400, 16383},                // a half step: to even
        {top | 0xC00, 16383},                // one and a half steps: to even, up
        {top | 0x401, 16383},                // just over a half step: up
        {~uint64_t{0}, 16383},               // every bit set: rounds up to 2
        {~uint64_t{0} << 11, 16383 + 1023},  // the largest double
        {top, 16383 - 1022},                 // the smallest normal double
        {top, 16383 - 1023},                 // just below: a subnormal double
        {top, 16383 - 1074},                 // the smallest subnormal
        {top, 16383 - 1080},                 // below it: zero
        {top, (16383 - 1080) | 0x8000},      // below it, negative
        {0, 0},                              // zero
        {0, 0x8000},                         // -0
        {top >> 1, 16384},                   // an unnormal: no integer bit
        {top | 0x800, 1},                    // far below every double
    };
    TLayerImage image;
    for (const TCase& c : cases) image.Text("x").Extended(c.Significand, c.SignExponent).Null();
    TDaoTable* t = NewTable("tableLayer", "Layer");
    t->Open();
    t->DeleteAllRecords();
    Read(t, image.Done(), 1);
    std::vector<uint64_t> got, expected;
    for (t->First(); !t->GetEOF(); t->Next()) got.push_back(std::bit_cast<uint64_t>(t->FieldByName("FCDepth")->GetAsFloat()));
    for (const TCase& c : cases) {
        const int e = c.SignExponent & 0x7FFF;
        const double v = c.Significand == 0 ? 0.0 : static_cast<double>(std::ldexp(static_cast<long double>(c.Significand), e - 16383 - 63));
        // The stored column keeps no sign on a zero.
        expected.push_back(std::bit_cast<uint64_t>(v == 0 ? 0.0 : (c.SignExponent & 0x8000) ? -v : v));
    }
    EXPECT_EQ(expected, got);
    EXPECT_EQ(std::bit_cast<uint64_t>(2.0), got[7]);
    EXPECT_EQ(uint64_t{1}, got[11]);
    // Above a double's range, infinities and NaN: refused with the table as it was.
    for (const TCase& c : {TCase{top, 16383 + 1024}, TCase{top, 0x7FFF}, TCase{top | 1, 0x7FFF}}) {
        SCOPED_TRACE(c.SignExponent);
        EXPECT_FALSE(WhatThrew([&] { Read(t, TLayerImage().Text("y").Extended(c.Significand, c.SignExponent).Null().Done(), 1); })
                         .Class.empty());
        EXPECT_EQ(cases.size(), Column(t, "ZKNumber").size());
    }
}

// Written from runs of rows read straight from the recordset, or by the
// dataset's walk (an event watches the walk), an image holds the same bytes,
// reports the same progress and leaves the table on the record it was on. A
// row deleted elsewhere meanwhile is stepped over both ways, and a table
// longer than one run of rows goes on where the run ended.
TEST_F(DaoStreamTest, ExportsFromRowsAndFromTheWalkWriteTheSame)
{
    TDaoTable* fill = NewTable("tableFill", "Layer");
    fill->Open();
    for (int i = 1; i <= 600; ++i)
        fill->AppendRecord({Variant(), "ZK" + IntToStr(i), i % 7 ? Variant(i * 0.5) : Null(), i % 3 ? "粉土" : ""});
    struct TWay {
        TDaoTable* Table;
        std::string Image;
        std::vector<std::pair<int, int>> Progress;
        String Current;
    };
    TWay ways[2];
    for (int w = 0; w < 2; ++w) {
        TDaoTable* t = NewTable(w ? "tableWatched" : "tableRows", "Layer");
        t->Open();
        t->FieldByName("ID")->SetVisible(false);
        if (w) t->AfterScroll = [](TDataSet*) {};
        t->MoveBy(4);
        t->OnExportProgress = [&ways, w](int Current, int Total) { ways[w].Progress.emplace_back(Current, Total); };
        ways[w].Table = t;
    }
    Exec("DELETE FROM Layer WHERE ZKNumber = \"ZK300\"");
    for (TWay& way : ways) {
        way.Image = Image(way.Table);
        way.Current = way.Table->FieldByName("ZKNumber")->GetAsString();
    }
    EXPECT_EQ(Hex(ways[1].Image), Hex(ways[0].Image));
    EXPECT_EQ(ways[1].Progress, ways[0].Progress);
    EXPECT_EQ(599u, ways[0].Progress.size());
    EXPECT_EQ("ZK5", ways[0].Current);
    EXPECT_EQ("ZK5", ways[1].Current);
    // The rows read back as they were written.
    TDaoTable* copy = NewTable("tableCopy", "Layer");
    copy->Open();
    copy->FieldByName("ID")->SetVisible(false);
    Read(copy, ways[0].Image, 1);
    EXPECT_EQ(599, copy->GetRecordCount());
    EXPECT_EQ(Hex(ways[0].Image), Hex(Image(copy)));
}

TEST_F(DaoStreamTest, HexTextFormInAnIniFile)
{
    const std::string image = Image(kinds);
    TMemoryStream s;
    s.WriteBuffer(image.data(), static_cast<int>(image.size()));
    s.SetPosition(0);
    {
        TIniFile ini(dir.File("section.lvd"));
        ini.WriteBinaryStream("SECTION", "DATA", &s);
    }
    String text = TIniFile(dir.File("section.lvd")).ReadString("SECTION", "DATA", "");
    String expected;
    for (char c : Hex(image))
        if (c != ' ') expected += c;
    EXPECT_EQ(expected, text);   // two upper-case digits per byte
    TMemoryStream back;
    TIniFile(dir.File("section.lvd")).ReadBinaryStream("SECTION", "DATA", &back);
    back.SetPosition(0);
    TDaoTable* copy = NewTable("tableCopy", "Kinds");
    copy->Open();
    copy->FieldByName("ID")->SetVisible(false);
    copy->ReadTableStream(&back, 1);
    EXPECT_EQ(2, copy->GetRecordCount());
}

TEST_F(DaoStreamTest, TruncatedOrForeignStreamsLeaveTheTableAsItWas)
{
    const std::string image = Image(kinds);
    TDaoTable* target = NewTable("tableTarget", "Kinds");
    target->Open();
    target->FieldByName("ID")->SetVisible(false);
    target->AppendRecord({Variant(), "keep me"});
    const String labelBefore = target->FieldByName("Name")->GetDisplayLabel();
    const std::vector<String> before = Column(target, "Name");
    ASSERT_EQ(3u, before.size());
    std::string missingField = image;
    missingField.replace(missingField.find("Name"), 4, "Nome");
    // A length in the first record's first value that the stream cannot hold.
    auto firstValueClaims = [&](const std::string& Claim) {
        std::string bytes = image;
        bytes.replace(bytes.find(std::string("\x06\x03ZK1")), 2, Claim);
        return bytes;
    };
    using namespace std::string_literals;
    struct Case {
        std::string Bytes;
        Thrown Error;
    };
    const Case cases[] = {
        {"", Threw<EReadError>("Stream read error at byte 0")},
        {"XPF0\x01\x00\x01\x00", Threw<EFilerError>("Invalid stream format at byte 0")},
        {image.substr(0, 40), Threw<EReadError>("Stream read error at byte 38")},
        {image.substr(0, image.size() - 30), Threw<EReadError>("Stream read error at byte 366")},
        {image.substr(0, image.size() - 1), Threw<EReadError>("Stream read error at byte 395")},
        {missingField, Threw<EDatabaseError>("Cannot load data to Table!\r\nTable has different structure!")},
        {"TPF0\x01\x02\x05"s, Threw<EReadError>("Invalid property value at byte 5")},
        // No fields described, yet the record list is not empty: each record
        // would read nothing, so the list could never end.
        {"TPF0\x01\x00\x01\x09\x00"s, Threw<EReadError>("Invalid property value at byte 7")},
        // Lengths of 2 to 4 GB in a descriptor: long, UTF-8 and wide strings.
        {"TPF0\x01\x0C\xFF\xFF\xFF\xFF" "abc"s, Threw<EReadError>("Stream read error at byte 5")},
        {"TPF0\x01\x14\x00\x00\x00\x80" "abc"s, Threw<EReadError>("Stream read error at byte 5")},
        {"TPF0\x01\x12\x00\x00\x00\x80" "abc"s, Threw<EReadError>("Stream read error at byte 5")},
        // The same inside a record, with the transaction open.
        {firstValueClaims("\x0C\xFF\xFF\xFF\x7F\x03"), Threw<EReadError>("Stream read error at byte 292")},
        {firstValueClaims("\x14\xFF\xFF\xFF\xFF\x03"), Threw<EReadError>("Stream read error at byte 292")},
        {firstValueClaims("\x12\xFF\xFF\xFF\x7F\x03"), Threw<EReadError>("Stream read error at byte 292")},
        // A long string one byte longer than what is left.
        {image.substr(0, image.find("\x06\x03ZK1")) + "\x0C\x04\x00\x00\x00" "ZK1"s, Threw<EReadError>("Stream read error at byte 292")},
    };
    // Both ways of reading refuse alike: adding records directly when nothing
    // watches the table, posting each through the dataset when an event does.
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "unwatched");
        if (watched) target->AfterPost = [](TDataSet*) {};
        for (const Case& c : cases) {
            for (int mode : {0, 1}) {
                EXPECT_EQ(WhatThrew([&] { Read(target, c.Bytes, mode); }), c.Error) << c.Bytes.size() << " mode " << mode;
                EXPECT_EQ(before, Column(target, "Name")) << c.Bytes.size() << " mode " << mode;
                EXPECT_EQ(labelBefore, target->FieldByName("Name")->GetDisplayLabel());
                EXPECT_EQ(0, db->TransactionDepth());
                EXPECT_EQ(dsBrowse, target->GetState());
            }
        }
    }
    target->AfterPost = nullptr;
    // Describing no fields and holding no records is a well-formed image of nothing.
    Read(target, "TPF0\x01\x00\x01\x00\x00"s, 0);
    EXPECT_EQ(before, Column(target, "Name"));
    std::unique_ptr<TDaoTable> closed(new TDaoTable(nullptr));
    EXPECT_EQ(WhatThrew([&] { Read(closed.get(), image, 0); }),
              DbError("Cannot load data to Table!\r\nTable is not opened!"));
}

// An image larger than what the reader holds at once puts values across its
// refills: read whole it comes back byte for byte, and cut anywhere near a
// refill or the end it is refused with the table as it was, either way of
// reading.
TEST_F(DaoStreamTest, ImagesLargerThanTheReadBufferReadWholeOrNotAtAll)
{
    for (int i = 0; i < 1000; ++i) {
        kinds->Append();
        kinds->FieldByName("Name")->SetAsString("孔" + std::to_string(i));
        kinds->FieldByName("Num")->SetAsInteger(i);
        kinds->FieldByName("Elev")->SetAsFloat(i * 0.25);
        kinds->FieldByName("Note")->SetAsString(std::string(static_cast<size_t>(i % 97), 'x') + "粉质黏土");
        kinds->Post();
    }
    const std::string image = Image(kinds);
    ASSERT_GT(image.size(), 3u * 16384);
    std::vector<size_t> cuts;
    for (size_t edge : {size_t(16384), size_t(32768), size_t(49152), image.size()})
        for (size_t d = 1; d <= 12; ++d) cuts.push_back(edge - d);
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "unwatched");
        // The tables here share one stored table, which a whole read below
        // replaces: each pass opens its own view of what is stored then.
        TDaoTable* target = NewTable(watched ? "tableTargetWatched" : "tableTarget", "Kinds");
        target->Open();
        target->FieldByName("ID")->SetVisible(false);
        target->AppendRecord({Variant(), "keep me"});
        if (watched) target->AfterPost = [](TDataSet*) {};
        const std::vector<String> before = Column(target, "Name");
        for (size_t cut : cuts) {
            EXPECT_EQ(WhatThrew([&] { Read(target, image.substr(0, cut), 1); }).Class, testsupport::ClassOf<EReadError>()) << cut;
            EXPECT_EQ(before, Column(target, "Name")) << cut;
            EXPECT_EQ(0, db->TransactionDepth()) << cut;
        }
        TDaoTable* copy = NewTable(watched ? "tableWatched" : "tableUnwatched", "Kinds");
        copy->Open();
        copy->FieldByName("ID")->SetVisible(false);
        copy->AfterPost = target->AfterPost;
        Read(copy, image, 1);
        EXPECT_EQ(Hex(image), Hex(Image(copy)));
        copy->AfterPost = nullptr;
        copy->Close();
        target->AfterPost = nullptr;
        target->Close();
    }
}

// Damaged images are refused with the project's own error and leave the table,
// its field settings and the transaction as they were, or are read whole.
TEST_F(DaoStreamTest, DamagedImagesAreRefusedCleanlyOrReadWhole)
{
    const std::string image = Image(kinds);
    TDaoTable* target = NewTable("tableTarget", "Kinds");
    target->Open();
    Prepare(target);
    std::vector<std::pair<bool, bool>> settings;   // required, read-only
    for (int i = 0; i < target->GetFieldCount(); ++i)
        settings.emplace_back(target->Fields(i)->Required, target->Fields(i)->GetReadOnly());
    int refused = 0;
    int round = 0;
    for (const testsupport::Mutation& m : testsupport::Mutations(image, 20261212, 300, 600)) {
        SCOPED_TRACE(m.what);
        const int mode = round % 2;
        // Every other pair of rounds reads with an event watching the table.
        if ((round++ / 2) % 2)
            target->AfterPost = [](TDataSet*) {};
        else
            target->AfterPost = nullptr;
        const std::vector<String> before = Column(target, "Name");
        const String labelBefore = target->FieldByName("Name")->GetDisplayLabel();
        const std::string& damaged = m.bytes;
        try {
            Read(target, damaged, mode);
        } catch (const Exception& e) {
            ++refused;
            EXPECT_FALSE(e.Message.empty());
            EXPECT_EQ(before, Column(target, "Name")) << e.ClassName() << ": " << e.Message;
            EXPECT_EQ(labelBefore, target->FieldByName("Name")->GetDisplayLabel());
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not the project's error: " << e.what();
        }
        EXPECT_EQ(0, db->TransactionDepth());
        EXPECT_EQ(dsBrowse, target->GetState());
        // Settings a damaged image may carry (read-only, required) do not
        // outlive the round that read it.
        Prepare(target);
        for (int i = 0; i < target->GetFieldCount(); ++i) {
            target->Fields(i)->Required = settings[static_cast<size_t>(i)].first;
            target->Fields(i)->SetReadOnly(settings[static_cast<size_t>(i)].second);
        }
        if (target->GetRecordCount() > 20) target->DeleteAllRecords();
    }
    EXPECT_GT(refused, 100);
}

// A damaged file is refused with an error that names the file and the byte
// where the value that cannot be read begins; the table stays as it was. A
// file of another table's layout is no damage at a place and keeps its text.
TEST_F(DaoStreamTest, ADamagedFileIsRefusedNamingTheFileAndTheByte)
{
    const std::string image = FromHex(kFixture);
    // The records begin at byte 292: Name (5 bytes), Num at 297, Flag at 299,
    // Amount at 300, Elev at 311.
    ASSERT_EQ("06 03 5A 4B 31 02 7F 09 05", Hex(image.substr(292, 9)));
    auto with = [&](size_t At, const std::string& Bytes) {
        std::string b = image;
        b.replace(At, Bytes.size(), Bytes);
        return b;
    };
    const String file = dir.File("layer.bin");
    auto in = [&](const std::string& What, int Byte) { return What + " in \"" + file + "\" at byte " + IntToStr(Byte); };
    using namespace std::string_literals;
    struct Case {
        const char* What;
        std::string Bytes;
        Thrown Error;
    };
    const Case cases[] = {
        {"another signature", with(0, "XPF0"), Threw<EFilerError>(in("Invalid stream format", 0))},
        {"cut inside a descriptor", image.substr(0, 60), Threw<EReadError>(in("Stream read error", 60))},
        {"cut inside Elev", image.substr(0, 316), Threw<EReadError>(in("Stream read error", 311))},
        {"Num of an unknown kind", with(297, "\x07"), Threw<EReadError>(in("Invalid property value", 297))},
        {"Name longer than the file", with(292, "\x0C\xFF\xFF\x00\x00"), Threw<EReadError>(in("Stream read error", 292))},
        {"Num past what a SmallInt holds", image.substr(0, 297) + "\x04\x00\x00\x01\x00"s + image.substr(299),
         DbError(in("65536 is not a valid value for field 'Num'. The allowed range is -32768 to 32767", 297))},
        {"Name that is no GBK text", with(294, "\xFF\xFF\xFF"),
         Threw<EConvertError>(in("Cannot read text in the system code page GBK: the bytes 0xFF 0xFF at offset 0 are not a "
                                 "GBK character",
                                 292))},
        {"no end of the records", image.substr(0, image.size() - 1), Threw<EReadError>(in("Stream read error", 395))},
        {"another layout", with(image.find("Name"), "Nome"),
         DbError("Cannot load data to Table!\r\nTable has different structure!")},
    };
    TDaoTable* target = NewTable("tableTarget", "Kinds");
    target->Open();
    Prepare(target);
    target->AppendRecord({Variant(), "keep me"});
    const std::vector<String> before = Column(target, "Name");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        testsupport::WriteFileBytes(file, c.Bytes);
        for (int mode : {0, 1}) {
            EXPECT_EQ(WhatThrew([&] { target->ReadTableStreamFile(file, mode); }), c.Error) << "mode " << mode;
            EXPECT_EQ(before, Column(target, "Name"));
            EXPECT_EQ(0, db->TransactionDepth());
        }
    }
    // The same damage in a stream of no file says only the byte.
    EXPECT_EQ(WhatThrew([&] { Read(target, with(297, "\x07"), 1); }),
              Threw<EReadError>("Invalid property value at byte 297"));
}

// Texts in short and long strings are in the system code page: plain ASCII
// reads as it is, anything else is converted.
TEST_F(DaoStreamTest, CodePageTextsReadInBothStringForms)
{
    const std::string image = FromHex(kFixture);
    using namespace std::string_literals;
    const std::pair<std::string, String> cases[] = {
        {"\x06\x03ZK1"s, "ZK1"},
        {"\x06\x04\xB7\xDB\xCD\xC1"s, "粉土"},
        {"\x06\x05\xD7\xEA" "1\xBF\xD7"s, "钻1孔"},
        {"\x0C\x03\x00\x00\x00ZK7"s, "ZK7"},
        {"\x0C\x04\x00\x00\x00\xB7\xDB\xCD\xC1"s, "粉土"},
        {"\x06\x00"s, ""},
    };
    TDaoTable* target = NewTable("tableTarget", "Kinds");
    target->Open();
    Prepare(target);
    for (const auto& [bytes, text] : cases) {
        Read(target, image.substr(0, 292) + bytes + image.substr(297), 1);
        target->First();
        EXPECT_EQ(text, target->FieldByName("Name")->GetAsString()) << Hex(bytes);
    }
}

// Seeded damaged copies of a file: a refusal of what the bytes hold always
// names the file and a byte inside it.
TEST_F(DaoStreamTest, EveryRefusalOfADamagedFileSaysWhere)
{
    const std::string image = FromHex(kFixture);
    TDaoTable* target = NewTable("tableTarget", "Kinds");
    target->Open();
    Prepare(target);
    const String file = dir.File("section.sec");
    const std::string named = " in \"" + file + "\" at byte ";
    int placed = 0;
    for (const testsupport::Mutation& m : testsupport::Mutations(image, 20261213, 200, 400)) {
        SCOPED_TRACE(m.what);
        testsupport::WriteFileBytes(file, m.bytes);
        const Thrown got = WhatThrew([&] { target->ReadTableStreamFile(file, 0); });
        if (target->GetRecordCount() > 20) target->DeleteAllRecords();
        if (got.Class != testsupport::ClassOf<EReadError>() && got.Class != testsupport::ClassOf<EFilerError>() &&
            got.Class != testsupport::ClassOf<EConvertError>())
            continue;
        const size_t at = got.Message.rfind(named);
        ASSERT_NE(std::string::npos, at) << got.Class << ": " << got.Message;
        const std::string byte = got.Message.substr(at + named.size());
        ASSERT_FALSE(byte.empty());
        ASSERT_TRUE(std::all_of(byte.begin(), byte.end(), [](char c) { return c >= '0' && c <= '9'; })) << byte;
        EXPECT_LE(std::stoul(byte), m.bytes.size()) << got.Message;
        ++placed;
    }
    EXPECT_GT(placed, 50);
}

TEST_F(DaoStreamTest, TwoImagesInOneStreamReadOneAfterTheOther)
{
    const std::string image = Image(kinds);
    TDaoTable* copy = NewTable("tableCopy", "Kinds");
    copy->Open();
    copy->FieldByName("ID")->SetVisible(false);
    TMemoryStream s;
    for (int i = 0; i < 2; ++i) s.WriteBuffer(image.data(), static_cast<int>(image.size()));
    s.WriteBuffer("tail", 4);
    s.SetPosition(0);
    copy->ReadTableStream(&s, 1);
    EXPECT_EQ(static_cast<int64_t>(image.size()), s.GetPosition());
    EXPECT_EQ(2, copy->GetRecordCount());
    copy->ReadTableStream(&s, 0);
    EXPECT_EQ(static_cast<int64_t>(2 * image.size()), s.GetPosition());
    EXPECT_EQ(4, copy->GetRecordCount());
    char tail[4];
    s.ReadBuffer(tail, 4);
    EXPECT_EQ("tail", std::string(tail, 4));
}

TEST_F(DaoStreamTest, IntegersTakeTheSmallestTag)
{
    TDaoTable* counts = NewTable("tableCounts", "Counts");
    counts->Open();
    for (int n : {127, 128, 32768, -128, -129}) counts->AppendRecord({n});
    counts->FieldByName("N")->SetDisplayWidth(10);
    std::string image = Image(counts);
    const std::string records = "01 02 7F 03 80 00 04 00 80 00 00 02 80 03 7F FF 00";
    EXPECT_EQ(records, Hex(image.substr(image.size() - FromHex(records).size())));
}

TEST_F(DaoStreamTest, OlderStreamsWithAVersionAndANinthValueStillRead)
{
    TDaoTable* counts = NewTable("tableCounts", "Counts");
    counts->Open();
    // Version 250 before the list; each descriptor has a ninth text; no null marks.
    std::string old = FromHex("54 50 46 30 03 FA 00 01 "
                              "06 01 4E 06 07 49 6E 74 65 67 65 72 02 00 06 01 4E 06 00 02 0A 08 08 06 00 "
                              "00 01 02 05 03 2C 01 00");
    Read(counts, old, 1);
    EXPECT_EQ((std::vector<String>{"5", "300"}), Column(counts, "N"));
}

TEST_F(DaoStreamTest, FilesAreReplacedOnlyWhenTheWriteSucceeded)
{
    const String file = dir.File("points.bin");
    kinds->WriteTableStreamFile(file);
    EXPECT_EQ(Hex(FromHex(kFixture)), Hex(testsupport::ReadFileBytes(file)));
    kinds->ReadTableStreamFile(file, 1);
    EXPECT_EQ(2, kinds->GetRecordCount());
    // An empty table writes nothing and leaves no file behind.
    TDaoTable* empty = NewTable("tableEmpty", "Layer");
    empty->Open();
    EXPECT_EQ("", Image(empty));
    empty->WriteTableStreamFile(file);
    EXPECT_FALSE(FileExists(file));
    // A write that fails keeps the old file whole.
    kinds->WriteTableStreamFile(file);
    kinds->Last();
    kinds->OnExportProgress = [](int Current, int) {
        if (Current == 1) throw EWriteError("disk full");
    };
    EXPECT_EQ(WhatThrew([&] { kinds->WriteTableStreamFile(file); }), Threw<EWriteError>("disk full"));
    EXPECT_EQ(Hex(FromHex(kFixture)), Hex(testsupport::ReadFileBytes(file)));
    EXPECT_EQ("钻孔2", kinds->FieldByName("Name")->GetAsString());   // back on its record
}

// A file of several megabytes goes to the disk part by part as it is
// written; what stands in the file at the end is the image byte for byte,
// and it reads back whole.
TEST_F(DaoStreamTest, AFileOfSeveralMegabytesIsTheImageByteForByte)
{
    const String file = dir.File("large.bin");
    String note;
    while (note.size() < 100000) note += "粉质黏土 silty clay, ";
    for (int i = 0; i < 30; ++i) {
        kinds->Append();
        kinds->FieldByName("Name")->SetAsString("ZK" + IntToStr(100 + i));
        kinds->FieldByName("Note")->SetAsString(note + IntToStr(i));
        kinds->Post();
    }
    kinds->WriteTableStreamFile(file);
    const std::string image = Image(kinds);
    EXPECT_GT(image.size(), 3000000u);
    EXPECT_TRUE(image == testsupport::ReadFileBytes(file));
    kinds->ReadTableStreamFile(file, 1);
    EXPECT_EQ(32, kinds->GetRecordCount());
    EXPECT_TRUE(image == Image(kinds));
}

TEST_F(DaoStreamTest, ATableEmptiedThroughAnotherTableWritesNoHeaderWithoutRecords)
{
    const String file = dir.File("points.bin");
    kinds->WriteTableStreamFile(file);
    TDaoTable* other = NewTable("tableOther", "Kinds");
    other->Open();
    other->DeleteAllRecords();
    // The first table still holds its opened view of the rows, but none of them is there any more.
    const std::string image = Image(kinds);
    EXPECT_EQ("", Hex(image));
    kinds->WriteTableStreamFile(file);
    EXPECT_FALSE(FileExists(file));
}

using DaoStreamSeededTest = DaoSeededFixture;

// With ProcessMessages the export pumps the application's queue as it goes.
TEST_F(DaoStreamSeededTest, ExportPumpsMessagesOnlyWhenAsked)
{
    StartControls();
    for (bool pump : {false, true}) {
        SCOPED_TRACE(pump ? "pumping" : "not pumping");
        TDaoTable* t = NewTable("", "Layer");
        t->ProcessMessages = pump;
        t->Open();
        const UINT marker = WM_USER + 77;
        PostMessage(0, marker, 0, 0);
        TMemoryStream stream;
        t->WriteTableStream(&stream);
        EXPECT_GT(stream.GetSize(), 0);
        MSG msg;
        EXPECT_EQ(!pump, PeekMessage(&msg, reinterpret_cast<HWND>(-1), marker, marker, PM_REMOVE));
        delete t;
    }
    StopControls();
}

namespace {

// A table of every kind of column a run of rows hands over, with values
// the engine stores as they come and values another program stored in the
// wrong kind of column.
class DaoStreamRowsTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        jet::Schema schema = jet::ParseSchema(std::string(kSchema) + R"(
table Mixed
  field ID     Long autonumber
  field Name   Text 50
  field Num    Integer
  field Small  Byte
  field Count  Long
  field Big    BigInt
  field Flag   YesNo
  field Amount Currency
  field Ratio  Single
  field Elev   Double
  field Code   Char 4
  field Day    Date
  field Tag    GUID
)");
        schema.password = kPassword;
        std::filesystem::remove(path);
        jet::WriteDatabase(schema, path);
        Connect();
        TDaoTable* t = NewTable("tableFill", "Mixed");
        t->Open();
        const double elevs[] = {0.0, -0.0, -1.5, 1e308, 5e-324, -2.25e-10, 123456.789};
        const char* const names[] = {"ZK1", "", "钻孔", "a text of more than sixteen bytes", "x"};
        for (int i = 1; i <= 300; ++i) {
            const bool nulls = i % 11 == 0;
            auto orNull = [&](Variant V) { return nulls ? Null() : V; };
            t->AppendRecord({Variant(), orNull(Variant(names[i % 5]) ), orNull(Variant(i % 3 ? i * 97 % 65536 - 32768 : -i)),
                             orNull(Variant(i % 256)), orNull(Variant(i * 40503 - 6000000)),
                             orNull(Variant(static_cast<int64_t>(i) * 1000)), orNull(Variant(i % 2 == 0)),
                             orNull(Variant(i * 0.0001 - 0.01)), orNull(Variant(i * 0.1)),
                             i % 13 == 0 ? Null() : Variant(elevs[i % 7] + i), orNull(Variant("ab")),
                             orNull(VarFromDateTime(EncodeDate(1990 + i % 30, 1 + i % 12, 1 + i % 28))), Null()});
        }
        delete t;
        // Values stored past the engine: texts in number columns, numbers
        // in text columns, bytes, out-of-range and fractional numbers.
        sqlite3* raw = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr));
        const char* const damage[] = {
            "UPDATE Mixed SET Elev = 'abc' WHERE ID = 3",
            "UPDATE Mixed SET Elev = '12.5' WHERE ID = 4",
            "UPDATE Mixed SET Elev = 7 WHERE ID = 5",
            "UPDATE Mixed SET Count = 2.5 WHERE ID = 6",
            "UPDATE Mixed SET Count = 'seven' WHERE ID = 7",
            "UPDATE Mixed SET Count = 9000000000 WHERE ID = 8",
            "UPDATE Mixed SET Num = 3.75 WHERE ID = 9",
            "UPDATE Mixed SET Num = '12' WHERE ID = 10",
            "UPDATE Mixed SET Small = 2.5 WHERE ID = 12",
            "UPDATE Mixed SET Flag = 'yes' WHERE ID = 13",
            "UPDATE Mixed SET Flag = 2 WHERE ID = 14",
            "UPDATE Mixed SET Flag = 'maybe' WHERE ID = 15",
            "UPDATE Mixed SET Name = 12 WHERE ID = 16",
            "UPDATE Mixed SET Name = 1.25 WHERE ID = 17",
            "UPDATE Mixed SET Name = x'FF00C3' WHERE ID = 18",
            "UPDATE Mixed SET Amount = '1,5' WHERE ID = 19",
            "UPDATE Mixed SET Amount = 3 WHERE ID = 20",
            "UPDATE Mixed SET Ratio = 1e300 WHERE ID = 21",
            "UPDATE Mixed SET Elev = x'0102' WHERE ID = 23",
            "UPDATE Mixed SET Name = '' WHERE ID = 24",
            "UPDATE Mixed SET Big = 'many' WHERE ID = 25",
        };
        for (const char* sql : damage) EXPECT_EQ(SQLITE_OK, sqlite3_exec(raw, sql, nullptr, nullptr, nullptr)) << sql;
        sqlite3_close(raw);
    }

    std::string Image(TDaoTable* T)
    {
        TMemoryStream s;
        T->WriteTableStream(&s);
        return std::string(reinterpret_cast<const char*>(s.GetMemory()), static_cast<size_t>(s.GetSize()));
    }
};

}  // namespace

// Nothing watching the write, the values a run of rows hands over go
// straight to the stream; a progress event that may look at the record
// makes each row go through the record buffer first, and an event on every
// scroll makes the dataset walk record by record. All three write the same
// bytes, whatever the order, the fields shown and the values stored.
TEST_F(DaoStreamRowsTest, ValuesStraightFromRowsWriteAsTheRecordBufferWrites)
{
    const struct {
        const char* Order;
        std::vector<const char*> Hidden;
    } cases[] = {
        {"", {"Day", "Tag"}},
        {"Elev DESC, ID", {"Day", "Tag", "ID"}},
        {"Name, ID", {"Day", "Tag", "Num", "Code"}},
        // A date, a GUID or a big integer is read through its field: the rows go through the record buffer.
        {"", {}},
        {"", {"Tag"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("order '") + c.Order + "', hiding " + std::to_string(c.Hidden.size()));
        std::string images[3];
        int progress = 0;
        for (int way = 0; way < 3; ++way) {
            TDaoTable* t = NewTable("tableMixed", "");
            t->SetSQLText(String("SELECT * FROM Mixed") + (*c.Order ? String(" ORDER BY ") + c.Order : String()));
            t->Open();
            for (const char* hidden : c.Hidden) t->FieldByName(hidden)->SetVisible(false);
            t->MoveBy(7);
            if (way == 1) t->OnExportProgress = [&](int, int) { ++progress; };
            if (way == 2) t->AfterScroll = [](TDataSet*) {};
            images[way] = Image(t);
            // The table is back on the record it was on, showing its values.
            EXPECT_EQ(8, t->GetRecNo()) << way;
            delete t;
        }
        EXPECT_EQ(300, progress);
        EXPECT_GT(images[0].size(), 5000u);
        EXPECT_TRUE(images[0] == images[1]) << Hex(images[0].substr(0, 400)) << "\n" << Hex(images[1].substr(0, 400));
        EXPECT_TRUE(images[0] == images[2]);
    }
}
