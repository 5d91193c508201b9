/*
 * Checks the helpers that grid code shares: turning a stored stream into hex text and back,
 * reading stored booleans, mapping cell states to button states, widening a text extent and
 * numbering the cursors. The conversion tests run tables of cases through one loop and add the
 * input text to a failure, so the row at fault can be found. StreamBytes rewinds the stream it
 * reads, so the tests that care about the position call it last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "platform/win/Input.h"
#include "tests/ui/grid/GridTestSupport.h"
#include "ui/grid/cxGridCommon.h"

namespace {

std::vector<uint8_t> StreamBytes(TMemoryStream& S)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(S.GetSize()));
    S.SetPosition(0);
    // An empty stream skips the read, since data() of an empty vector may be null, and gives an
    // empty vector.
    if (!bytes.empty()) S.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

}  // namespace

TEST(GridStoredValuesTest, StreamToHexTextWritesTwoUpperCaseDigitsPerByteFromTheStart)
{
    EXPECT_EQ(StreamToHexText(nullptr), "");
    TMemoryStream empty;
    EXPECT_EQ(StreamToHexText(&empty), "");
    TMemoryStream stream;
    const uint8_t bytes[] = {0x01, 0xAB, 0xFF, 0x00};
    stream.WriteBuffer(bytes, 4);
    // The position is at the end: the whole stream is read nonetheless.
    EXPECT_EQ(StreamToHexText(&stream), "Hex:01ABFF00");
}

TEST(GridStoredValuesTest, HexTextToStreamDecodesPairsAfterAnyFourCharacters)
{
    struct Case {
        const char* Text;
        std::vector<uint8_t> Bytes;
    };
    // The last row's prefix takes twelve bytes in UTF-8, so skipping four bytes instead of four
    // characters would land inside its second character.
    const Case cases[] = {
        {"Hex:01ABFF", {0x01, 0xAB, 0xFF}},
        {"Hex:0a", {0x0A}},
        {"Hex:ABC", {0xAB}},          // an odd last digit is ignored
        {"XXXX0102", {0x01, 0x02}},   // the prefix is skipped, not read
        {"Hex:1", {}},                // fewer than 6 characters: nothing
        {"", {}},
        {"前缀四个0aff", {0x0A, 0xFF}},   // four characters, however many bytes
    };
    for (const Case& c : cases) {
        TMemoryStream stream;
        HexTextToStream(c.Text, &stream);
        EXPECT_EQ(StreamBytes(stream), c.Bytes) << c.Text;
    }
    HexTextToStream("Hex:01", nullptr);   // no stream: nothing happens
}

TEST(GridStoredValuesTest, HexTextToStreamWritesAtThePosition)
{
    TMemoryStream stream;
    const uint8_t start[] = {0x11, 0x22, 0x33};
    stream.WriteBuffer(start, 3);
    // Position 1 lies before 0x22: the one decoded byte replaces it, and 0x33 stays because the
    // write does not cut the stream off.
    stream.SetPosition(1);
    HexTextToStream("Hex:AA", &stream);
    EXPECT_EQ(StreamBytes(stream), (std::vector<uint8_t>{0x11, 0xAA, 0x33}));
}

TEST(GridStoredValuesTest, ABadHexCharacterIsNamedWithItsPlaceAndNothingIsWritten)
{
    struct Case {
        const char* Text;
        const char* Message;
    };
    // Places count from 1 and include the prefix: in "Hex:0G" the G is 4 + 2 = 6th, and a wide
    // character counts as one.
    const Case cases[] = {
        {"Hex:0G", "十六进制文本第 6 个字符“G”不是十六进制数字"},
        {"Hex:0102x3", "十六进制文本第 9 个字符“x”不是十六进制数字"},
        {"Hex:01中2", "十六进制文本第 7 个字符“中”不是十六进制数字"},
        {"Hex:01 2", "十六进制文本第 7 个字符“ ”不是十六进制数字"},
    };
    for (const Case& c : cases) {
        TMemoryStream stream;
        // The byte written beforehand must be all that is left: "Hex:0102x3" has two good pairs
        // before the x, and neither may reach the stream.
        const uint8_t before[] = {0x42};
        stream.WriteBuffer(before, 1);
        try {
            HexTextToStream(c.Text, &stream);
            ADD_FAILURE() << c.Text << " was accepted";
        } catch (const EcxHexStringConvertError& e) {
            EXPECT_EQ(e.Message, c.Message);
        }
        EXPECT_EQ(StreamBytes(stream), std::vector<uint8_t>{0x42}) << c.Text;
    }
}

TEST(GridStoredValuesTest, TextToBooleanTakesTrueAndFalseInAnyCase)
{
    struct Case {
        const char* Text;
        bool Value;
    };
    for (const Case& c : {Case{"TRUE", true}, Case{"true", true}, Case{"True", true}, Case{"FALSE", false},
                          Case{"false", false}, Case{"fAlSe", false}})
        EXPECT_EQ(TextToBoolean(c.Text), c.Value) << c.Text;
    // Blanks are not trimmed and numbers are not taken for booleans.
    for (const char* bad : {"", "1", "yes", " TRUE", "真"}) {
        try {
            TextToBoolean(bad);
            ADD_FAILURE() << bad << " was accepted";
        } catch (const EPropertyConvertError& e) {
            EXPECT_EQ(e.Message, String("“") + bad + "”不是布尔值（应为 TRUE 或 FALSE）");
        }
    }
}

TEST(GridCellTest, CellStatesMapToButtonStatesAndTextsKeepTheirMargin)
{
    EXPECT_EQ(GridCellStateToButtonState(gcsNormal), cxbsNormal);
    EXPECT_EQ(GridCellStateToButtonState(gcsHot), cxbsHot);
    EXPECT_EQ(GridCellStateToButtonState(gcsPressed), cxbsPressed);
    int extent = 17;
    AddCellTextMargin(extent);
    EXPECT_EQ(extent, 21);
}

TEST_F(GridTest, StartGivesTheGridCursorsTheSharedCursorsAndLoadsItsOwn)
{
    EXPECT_EQ(crGridHorzSize, 2110);
    EXPECT_EQ(crGridVertSize, 2109);
    EXPECT_EQ(crGridRemove, 2108);
    EXPECT_EQ(crGridNoDrop, 2112);
    EXPECT_EQ(crGridDrag, 2113);
    EXPECT_EQ(crGridMultiDrag, 2111);
    EXPECT_EQ(crGridSelectRow, 4007);
    // A number alone does not show that a cursor was loaded, so two are looked up in Screen and
    // compared by name.
    EXPECT_EQ(GetCursorName(Screen->GetCursors(crGridSelectRow)), "CX_GRIDSELECTROWCURSOR");
    EXPECT_EQ(GetCursorName(Screen->GetCursors(crGridHorzSize)), "CX_HORZSIZECURSOR");
}
