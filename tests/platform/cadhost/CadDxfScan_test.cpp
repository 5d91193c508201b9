// Lines split where the scan meets them: a line ends at its '\n' (a '\r'
// before it not part of it), holds no NUL byte and is no longer than dxflib
// reads, wherever it starts and ends against the bytes looked at together
// and against the end of the bytes. The bytes are scanned as they lie in a
// buffer of their exact size, so that a look past them is caught.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/cadhost/CadDxfScan.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/cadhost/DxfGroups.h"

namespace {

using dxftest::G;

// The values of every group the records handed on hold, as the scan gave them.
class TValues : public TDxfRecords {
public:
    void Record(const std::vector<TDxfGroup>& R, std::span<const TDxfVertex>) override
    {
        for (const TDxfGroup& g : R) Values.push_back({g.Code, std::string(g.Value)});
    }
    std::vector<std::pair<int, std::string>> Values;
};

// What the scan of Bytes makes: "read" and the value of the TEXT's group 1,
// or the refusal after the file's name.
std::string Scan(const std::string& Bytes)
{
    // Exactly as many bytes as the file holds, on the heap.
    const auto buffer = std::make_unique<char[]>(Bytes.size());
    std::copy(Bytes.begin(), Bytes.end(), buffer.get());
    TValues values;
    try {
        ScanDxf(std::string_view(buffer.get(), Bytes.size()), "map.dxf", values);
    } catch (const EReadError& e) {
        const std::string place = "\"map.dxf\"";
        return e.Message.rfind(place, 0) == 0 ? e.Message.substr(place.size()) : e.Message;
    }
    for (size_t i = 0; i + 1 < values.Values.size(); ++i)
        if (values.Values[i].second == "TEXT")
            for (size_t j = i + 1; j < values.Values.size() && values.Values[j].first != 0; ++j)
                if (values.Values[j].first == 1) return "read " + values.Values[j].second;
    return "read, no text";
}

// Every '\n' of Text made "\r\n".
std::string WithCrLf(const std::string& Text)
{
    std::string out;
    for (char c : Text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A TEXT record whose value is on line 10, its start moved by Shift bytes
// (a longer layer name before it), its value Value, and the rest of the file after it.
std::string TextFile(size_t Shift, const std::string& Value, const std::string& After)
{
    return G(0, "SECTION") + G(2, "ENTITIES") + G(0, "TEXT") + G(8, "L" + std::string(Shift, 'x')) + G(1, Value) +
           After;
}

const std::string kEnd = G(0, "ENDSEC") + G(0, "EOF");

TEST(CadDxfScan, TextLinesAreSplitAlikeWhereverTheyLie)
{
    // Lengths about the sixteen bytes looked at together and about the
    // longest line read (1022 characters).
    const size_t lengths[] = {0,    1,    2,    14,   15,   16,   17,   18,   31,   32,   33,   47,   48,  49,
                              100,  1006, 1007, 1008, 1009, 1020, 1021, 1022, 1023, 1024, 1025, 1040, 5000};
    for (const bool crlf : {false, true}) {
        for (size_t shift = 0; shift < 16; ++shift) {
            for (const size_t length : lengths) {
                std::string value;
                for (size_t i = 0; i < length; ++i) value += static_cast<char>('a' + i % 26);
                SCOPED_TRACE(testing::Message() << (crlf ? "CR LF, " : "LF, ") << "shifted " << shift << ", "
                                                << length << " characters");
                std::string file = TextFile(shift, value, kEnd);
                if (crlf) file = WithCrLf(file);
                const std::string expected =
                    length <= 1022 ? "read " + value : " 第 10 行：这一行超过 1022 个字符。";
                EXPECT_EQ(Scan(file), expected);
            }
        }
    }
}

TEST(CadDxfScan, ANulByteIsFoundWhereverItLies)
{
    struct {
        size_t Length;   // of the text
        size_t At;       // where its NUL byte is
        const char* Refusal;
    } cases[] = {
        {1, 0, " 第 10 行：这一行含有 NUL 字节。"},
        {20, 0, " 第 10 行：这一行含有 NUL 字节。"},
        {20, 14, " 第 10 行：这一行含有 NUL 字节。"},
        {20, 15, " 第 10 行：这一行含有 NUL 字节。"},
        {20, 16, " 第 10 行：这一行含有 NUL 字节。"},
        {20, 19, " 第 10 行：这一行含有 NUL 字节。"},
        {40, 33, " 第 10 行：这一行含有 NUL 字节。"},
        {1000, 999, " 第 10 行：这一行含有 NUL 字节。"},
        {1022, 1021, " 第 10 行：这一行含有 NUL 字节。"},
        // A line too long is told as such whatever it holds.
        {1023, 5, " 第 10 行：这一行超过 1022 个字符。"},
        {1100, 1050, " 第 10 行：这一行超过 1022 个字符。"},
    };
    for (const bool crlf : {false, true}) {
        for (size_t shift = 0; shift < 16; ++shift) {
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << (crlf ? "CR LF, " : "LF, ") << "shifted " << shift << ", NUL at "
                                                << c.At << " of " << c.Length);
                std::string value(c.Length, 'n');
                value[c.At] = '\0';
                std::string file = TextFile(shift, value, kEnd);
                if (crlf) file = WithCrLf(file);
                EXPECT_EQ(Scan(file), c.Refusal);
            }
        }
    }
    // A NUL byte just after a line's end is the next line's.
    EXPECT_EQ(Scan(TextFile(3, "abc", std::string(1, '\0') + kEnd)), " 第 11 行：这一行含有 NUL 字节。");
    // A carriage return alone ends no line: the NUL after it is in the line.
    EXPECT_EQ(Scan(TextFile(3, std::string("abc\r\0", 5), kEnd)), " 第 10 行：这一行含有 NUL 字节。");
}

// A value whose line is the last of the bytes, with no line end: the file
// was cut there, however few bytes that line leaves to look at.
TEST(CadDxfScan, AValueAtTheVeryEndOfTheBytesIsSplitWithoutLookingPastThem)
{
    for (size_t length = 1; length <= 40; ++length) {
        for (size_t shift = 0; shift < 16; ++shift) {
            SCOPED_TRACE(testing::Message() << "shifted " << shift << ", " << length << " characters");
            const std::string value(length, 'v');
            const std::string cut = TextFile(shift, value, "");
            EXPECT_EQ(Scan(cut.substr(0, cut.size() - 1)),
                      " 第 10 行：图形在这里结束，没有结尾的 EOF：文件不完整或已损坏。");
            // Whole, the same value ends the bytes but for the last records.
            EXPECT_EQ(Scan(cut + kEnd), "read " + value);
            // A NUL byte in the value cut short is still found.
            std::string nul = cut.substr(0, cut.size() - 1);
            nul[nul.size() - 1 - (length - 1) / 2] = '\0';
            EXPECT_EQ(Scan(nul), " 第 10 行：这一行含有 NUL 字节。");
        }
    }
}

}  // namespace
