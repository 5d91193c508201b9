// Reading damaged and unusual DXF files: every refusal is the project's own
// error naming the file and the line, nothing is read half, and no call
// from dxflib lets an error through it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <dirent.h>

#include <clocale>
#include <functional>
#include <cmath>
#include <locale>
#include <random>

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadDxfBuild.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/cadhost/DxfDump.h"
#include "tests/platform/cadhost/DxfGroups.h"
#include "tests/platform/cadhost/DxfPython.h"
#include "tests/support/TestSupport.h"
#include "tests/support/dxflib/DxflibRead.h"

namespace {

using dxftest::Entities;
using dxftest::G;

// "read" when the file loads, else the class and message of the refusal.
std::string Outcome(const std::string& File, std::vector<String>* Notes = nullptr)
{
    // Turns the three ways a load can end into one string, so that a test can compare the whole
    // result at once. The drawing itself is dropped; a test that needs it calls LoadDxf again.
    // With Notes left null the reader has nowhere to report an entity it cannot read, and refuses
    // the file instead.
    try {
        LoadDxf(File, Notes);
        return "read";
    } catch (const Exception& e) {
        // The class name stands in front of the message, so a refusal of the right wording but of
        // another class still fails the comparison.
        return e.ClassName() + ": " + e.Message;
    } catch (const std::exception& e) {
        // An error that is not the project's own becomes "foreign ..." and so can never match the
        // "EReadError: " that the tests expect. It is turned to text, not left to escape, so that
        // the mutant tests can print which type got through. An exception that is neither kind
        // still leaves this function and fails the test.
        return std::string("foreign ") + typeid(e).name() + ": " + e.what();
    }
}

// One damaged file and the refusal it must give. Refusal starts with a space because it is joined
// straight onto the closing quote of the file's name.
struct TCase {
    const char* Name;
    std::string Bytes;
    std::string Refusal;   // after the file's name in quotes
};

void ExpectRefusals(const std::vector<TCase>& Cases)
{
    testsupport::TempDir dir;
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = dir.File("map.dxf");
        testsupport::WriteFileBytes(file, c.Bytes);
        EXPECT_EQ(Outcome(file), "EReadError: \"" + file + "\"" + c.Refusal);
        // The same bytes are then given to the reading in pieces, so a case added to a table
        // covers that way of loading too.
        dxftest::ExpectSameInPieces(file);
    }
}

TEST(CadDxfRead, ClaimedCountsAreBoundedByWhatTheRecordHolds)
{
    // One vertex is two groups, four lines of the file. The counts in the messages below follow
    // from how often this string is repeated in a case.
    const std::string vertex = G(10, "1") + G(20, "2");
    ExpectRefusals({
        {"2e9 vertices in 142 bytes", Entities(G(0, "LWPOLYLINE") + G(8, "0") + G(90, "2000000000") + G(70, "0") + vertex),
         " 第 10 行：LWPOLYLINE 声称有 2000000000 个顶点，超出图形所能容纳的数目。"},
        {"2e9 knots in 149 bytes",
         Entities(G(0, "SPLINE") + G(8, "0") + G(71, "3") + G(72, "2000000000") + G(73, "0") + G(74, "0") + G(40, "0")),
         " 第 12 行：SPLINE 声称有 2000000000 个节点，超出图形所能容纳的数目。"},
        {"more vertices claimed than held", Entities(G(0, "LWPOLYLINE") + G(90, "3") + vertex),
         " 第 8 行：LWPOLYLINE（第 5 行）声称有 3 个顶点，实际只有 1 个。"},
        {"fewer vertices claimed than held", Entities(G(0, "LWPOLYLINE") + G(90, "1") + vertex + vertex),
         " 第 8 行：LWPOLYLINE（第 5 行）声称有 1 个顶点，实际只有 2 个。"},
        {"a negative count", Entities(G(0, "LWPOLYLINE") + G(90, "-4") + vertex),
         " 第 8 行：LWPOLYLINE 声称有 -4 个顶点，这不是一个数目。"},
        {"a count that is no number", Entities(G(0, "LWPOLYLINE") + G(90, "many") + vertex),
         " 第 8 行：\"many\" 不是整数。"},
        {"control points", Entities(G(0, "SPLINE") + G(71, "1") + G(72, "4") + G(73, "9") + G(40, "0") + G(40, "0") +
                                    G(40, "1") + G(40, "1") + vertex + vertex),
         " 第 12 行：SPLINE（第 5 行）声称有 9 个控制点，实际只有 2 个。"},
        {"fit points", Entities(G(0, "SPLINE") + G(71, "3") + G(74, "3") + G(11, "0") + G(21, "0")),
         " 第 10 行：SPLINE（第 5 行）声称有 3 个拟合点，实际只有 1 个。"},
        {"linetype dashes",
         G(0, "SECTION") + G(2, "TABLES") + G(0, "TABLE") + G(2, "LTYPE") + G(0, "LTYPE") + G(2, "DASH") +
             G(73, "1000000000") + G(49, "1") + G(0, "ENDTAB") + G(0, "ENDSEC") + G(0, "EOF"),
         " 第 14 行：LTYPE 声称有 1000000000 个线段，超出图形所能容纳的数目。"},
    });
}

// Three gigabytes that take no disk: refused by size before any is read.
TEST(CadDxfRead, AFileTooLargeToCountIsRefusedBeforeItIsRead)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("huge.dxf");
    // A complete, empty drawing, so that its size is the one thing wrong with it.
    testsupport::WriteFileBytes(file, Entities(""));
    // Growing a file with truncate leaves a hole that reads as zeros. 3LL << 30 is 3,221,225,472
    // bytes, above the 2,147,483,647 a signed 32-bit count can hold; the LL is needed because the
    // shift would overflow an int. The refusal names no line, as no line has been counted yet.
    ASSERT_EQ(truncate(file.c_str(), 3LL << 30), 0);
    EXPECT_EQ(Outcome(file), "EReadError: \"" + file + "\" 太大，不能作为图形读取。");
}

TEST(CadDxfRead, AFileCutShortOrLeftOpenIsRefusedNamingTheLine)
{
    const std::string line = G(0, "LINE") + G(8, "0") + G(10, "0") + G(20, "0") + G(11, "5") + G(21, "5");
    // Strings holding a NUL are built with their length, since a plain literal would end at the
    // first NUL: "a\0b" is 3 bytes and the DWG head 13. The last two cases belong together: a
    // first line that only begins like a DWG version must not be told as a DWG drawing. Where a
    // structure is left open, the message names both the line where that was noticed and the line
    // where the structure began.
    ExpectRefusals({
        {"no EOF", G(0, "SECTION") + G(2, "ENTITIES") + line + G(0, "ENDSEC"),
         " 第 18 行：图形在这里结束，没有结尾的 EOF：文件不完整或已损坏。"},
        {"a section left open", G(0, "SECTION") + G(2, "ENTITIES") + line + G(0, "EOF"),
         " 第 17 行：第 1 行开始的段 ENTITIES 在 EOF 之前没有结束。"},
        {"a group without its value", G(0, "SECTION") + G(2, "ENTITIES") + line + "0\n",
         " 第 17 行：组码为 0 的组没有值：文件不完整。"},
        {"cut inside the blanks before a code", G(0, "SECTION") + G(2, "ENTITIES") + line + "  ",
         " 第 17 行：文件在组码中途提前结束：文件不完整。"},
        {"cut after a carriage return", G(0, "SECTION") + G(2, "ENTITIES") + line + " \r",
         " 第 17 行：文件在组码中途提前结束：文件不完整。"},
        {"a section inside a section", G(0, "SECTION") + G(2, "ENTITIES") + G(0, "SECTION") + G(2, "BLOCKS"),
         " 第 5 行：SECTION 开始于第 1 行开始的段 ENTITIES 之内，而该段没有结束。"},
        {"a table left open", G(0, "SECTION") + G(2, "TABLES") + G(0, "TABLE") + G(2, "LAYER") + G(0, "ENDSEC") +
                                  G(0, "EOF"),
         " 第 9 行：第 5 行开始的 TABLE LAYER 没有结束（ENDTAB）。"},
        {"a block left open", G(0, "SECTION") + G(2, "BLOCKS") + G(0, "BLOCK") + G(2, "ZK") + line + G(0, "ENDSEC") +
                                  G(0, "EOF"),
         " 第 21 行：第 5 行开始的 BLOCK 没有结束（ENDBLK）。"},
        {"vertices without SEQEND", Entities(G(0, "POLYLINE") + G(66, "1") + G(0, "VERTEX") + G(10, "1") + G(20, "1") + line),
         " 第 15 行：第 5 行的 POLYLINE 没有以 SEQEND 结束。"},
        {"a group code that is no number", G(0, "SECTION") + G(2, "ENTITIES") + G(0, "LINE") + "1O\n5\n",
         " 第 7 行：\"1O\" 不是组码。"},
        {"a coordinate that is no number", Entities(G(0, "LINE") + G(10, "1x.5") + G(20, "0")),
         " 第 8 行：\"1x.5\" 不是组码 10 的值（在第 5 行的 LINE 中）。"},
        {"a coordinate beyond a double", Entities(G(0, "LINE") + G(10, "1e400") + G(20, "0")),
         " 第 8 行：\"1e400\" 不是组码 10 的值（在第 5 行的 LINE 中）。"},
        {"a NUL byte", Entities(G(0, "TEXT") + G(1, std::string("a\0b", 3))), " 第 8 行：这一行含有 NUL 字节。"},
        {"a NUL byte after a number", Entities(G(0, "LINE") + G(10, std::string("5.5\0", 4))),
         " 第 8 行：这一行含有 NUL 字节。"},
        {"a colour beyond its group's range", Entities(G(0, "LINE") + G(62, "40000")),
         " 第 8 行：\"40000\" 不是组码 62 的值（在第 5 行的 LINE 中）。"},
        {"a whole number beyond its group's range", Entities(G(0, "LINE") + G(90, "2147483648")),
         " 第 8 行：\"2147483648\" 不是组码 90 的值（在第 5 行的 LINE 中）。"},
        {"cut after a number", G(0, "SECTION") + G(2, "ENTITIES") + G(0, "LINE") + "10\n5.5",
         " 第 8 行：图形在这里结束，没有结尾的 EOF：文件不完整或已损坏。"},
        {"a line longer than dxflib reads", Entities(G(0, "TEXT") + G(1, std::string(1100, 'x'))),
         " 第 8 行：这一行超过 1022 个字符。"},
        // A DWG drawing is told as one, with what to do, not by the NUL bytes it holds.
        {"a DWG drawing", std::string("AC1015\0\0\0\0\0\x01\x8c", 13),
         " 是 DWG 图形。不能读取 DWG 图形；请在制作它的程序中把它另存为 DXF，再打开 .dxf 文件。"},
        {"a DXF drawing whose first line starts like a DWG version", "AC10x\n" + Entities(line), " 不是 DXF 图形。"},
    });
}

// Numbers as writers put them, plainly or not, with either line end: each
// is the number it says.
TEST(CadDxfRead, NumbersAreReadHoweverTheyAreWritten)
{
    // The text as it stands in the file and the double it must give. The literals on the right are
    // converted by the compiler, so they serve as a second, independent conversion of the same
    // digits.
    struct {
        const char* Text;
        double X;
    } reals[] = {
        {"1.5", 1.5},  {"+1.5", 1.5}, {"  1.5", 1.5},  {"1.5\t ", 1.5}, {"1.5E+1", 15},      {"15e-1", 1.5},
        {"3.", 3},     {"-0.25", -0.25}, {"007", 7},   {"-12", -12},   {"5009.996841892833", 5009.996841892833},
        // 17 digits: more than the quick way reads exactly, the same number all the same.
        {"5008.9940525156635", 5008.9940525156635},
    };
    // Whole numbers go through the same variety of signs, blanks and leading zeros as the reals,
    // carried by group 62.
    struct {
        const char* Text;
        int Color;
    } colours[] = {{"3", 3}, {" 3", 3}, {"+3", 3}, {"-3", -3}, {"0003", 3}};
    testsupport::TempDir dir;
    const std::string file = dir.File("map.dxf");
    for (const char* end : {"\n", "\r\n"}) {
        for (size_t i = 0; i < std::size(reals); ++i) {
            const auto& r = reals[i];
            // The two tables are walked together. There are twelve reals and five colours, so the
            // index wraps round and every colour is met at least twice for each line end.
            const auto& c = colours[i % std::size(colours)];
            SCOPED_TRACE(testing::Message() << r.Text << ", colour " << c.Text << (end[0] == '\r' ? ", CRLF" : ""));
            std::string bytes = Entities(G(0, "LINE") + G(62, c.Text) + G(10, r.Text) + G(20, "2") + G(11, "0") + G(21, "0"));
            // Runs only for the CRLF round, as the first condition ends it at once for "\n". After
            // the replacement the line feed stands at at + 1, so the search goes on from at + 2;
            // one less would find the same line feed again and never end.
            for (size_t at = 0; end[0] == '\r' && (at = bytes.find('\n', at)) != std::string::npos; at += 2)
                bytes.replace(at, 1, "\r\n");
            testsupport::WriteFileBytes(file, bytes);
            const auto drawing = LoadDxf(file);
            // An assert, not an expect: the next line takes element 0 and casts it to a line.
            ASSERT_EQ(drawing->Count(), 1);
            const auto& line = static_cast<const TCadLine&>(*drawing->ModelSpace()[0]);
            // Compared exactly, not within a tolerance: a reader that is off by the last bit of
            // the double fails.
            EXPECT_EQ(line.Start.x, r.X);
            EXPECT_EQ(line.Start.y, 2);
            EXPECT_EQ(line.Color, c.Color);
        }
    }
}

TEST(CadDxfRead, AFileCutAnywhereIsRefusedAndTheOpenDrawingStays)
{
    testsupport::TempDir dir;
    // The drawing to be cut: three polylines and one text, four entities in all, with Chinese
    // names so that some cuts fall inside a multibyte character.
    TCadDrawing d;
    d.AddLayer("等高线");
    for (int k = 0; k < 3; ++k) {
        auto p = std::make_unique<TCadPolyline>();
        p->Layer = "等高线";
        p->Elevation = 100 + k;
        // Six vertices in a zigzag, the height switching between k and k + 1.
        for (int i = 0; i < 6; ++i) p->Vertices.push_back({double(i), double(k + i % 2), 0});
        d.Add(std::move(p));
    }
    auto t = std::make_unique<TCadText>();
    t->Text = "高程 102";
    d.Add(std::move(t));
    const std::string whole_file = dir.File("whole.dxf");
    SaveDxf(d, whole_file);
    const std::string bytes = testsupport::ReadFileBytes(whole_file);

    // The host is started before the cutting, so that each damaged file is also opened through
    // automation while a document is already open.
    auto app = StartCadHost();
    Variant acad = GetActiveOleObject("AutoCAD.Application");
    Variant open = acad.Get("ActiveDocument");
    // One point in the open document serves as a mark: the counts checked after every failed open
    // would differ if the failed load had emptied the drawing or added to it.
    open.Get("ModelSpace").Call("AddPoint", {VarArrayOf({1.0, 2.0, 0.0}, varDouble)});

    const std::string cut = dir.File("cut.dxf");
    int refused = 0;
    // Steps of 13 bytes through the body, then of a single byte once fewer than about 80 bytes are
    // left, where the closing records stand. For 2,000 bytes the step from 1911 leads to 1924, and
    // from there on every length is tried up to 1998. The loop stops short of dropping just the
    // last byte, as that file is valid and is tried after the loop. The first round writes an
    // empty file.
    for (size_t n = 0; n + 1 < bytes.size(); n += n + 80 < bytes.size() ? 13 : 1) {
        SCOPED_TRACE("cut at " + std::to_string(n));
        testsupport::WriteFileBytes(cut, bytes.substr(0, n));
        const std::string outcome = Outcome(cut);
        // rfind with position 0 can match only at the start, so this asks whether the outcome
        // begins with the refusal and the file's name. What follows depends on where the cut fell
        // and is not compared.
        ASSERT_EQ(outcome.rfind("EReadError: \"" + cut + "\"", 0), 0u) << outcome;
        dxftest::ExpectSameInPieces(cut, 0);
        ++refused;
        // Seen through automation the same refusal must come as EOleException. The two counts
        // below then show that no half-built document was left in the list and that the active one
        // still holds its single point.
        EXPECT_THROW(acad.Get("Documents").Call("Add", {String(cut)}), EOleException);
        EXPECT_EQ(acad.Get("Documents").Get("Count").AsInteger(), 1);
        EXPECT_EQ(acad.Get("ActiveDocument").Get("ModelSpace").Get("Count").AsInteger(), 1);
    }
    // Guards the loop itself: if the saved file became very short, the test would pass after
    // trying next to nothing.
    EXPECT_GT(refused, 100);
    // Without its last line end the file is whole.
    testsupport::WriteFileBytes(cut, bytes.substr(0, bytes.size() - 1));
    EXPECT_EQ(Outcome(cut), "read");
    // The three polylines and the text: the drawing is whole, not merely accepted.
    EXPECT_EQ(LoadDxf(cut)->Count(), 4);
    app->Revoke();
}

// Another program cuts the file short while the drawing is still being
// built from it: the pages past the new end are gone (reading them through
// the file's mapping raised SIGBUS and ended the program). The file is
// refused, and a later read of the same place reads the file as it is now.
// A map of as many lines as Count, about 3 MB for 60,000: its progress is
// told every megabyte.
std::string MapOfLines(int Count)
{
    // Each line stands at its own x, from 0 to Count - 1, and runs from y 0 to 5. The layer table
    // is left out, as Entities writes the one section.
    std::string body;
    for (int i = 0; i < Count; ++i)
        body += G(0, "LINE") + G(8, "0") + G(10, std::to_string(i)) + G(20, "0") + G(11, std::to_string(i)) +
                G(21, "5");
    return Entities(body);
}

// Read tells the progress to the function given; the file (Whole) is cut
// short at its first word, to nothing and to 1,500 bytes, and is refused.
void ExpectRefusedWhenCutWhileRead(const std::string& File, const std::string& Whole,
                                   const std::function<void(const TDxfProgress&)>& Read)
{
    // The two lengths leave different remains: nothing at all, or a start that still looks like a
    // drawing. off_t is spelled out for both so that the list has a single type, the one truncate
    // takes.
    for (const off_t cutTo : {off_t{0}, off_t{1500}}) {
        SCOPED_TRACE("cut to " + std::to_string(cutTo));
        // Restores the full file, which the round before has cut.
        testsupport::WriteFileBytes(File, Whole);
        int told = 0;
        try {
            // The cut is made from inside the reading, at the first progress report, which makes
            // its moment certain without a second process or a wait. Later reports change nothing.
            // Every call returns true, so the refusal is owed to the cut and not to an answer
            // given here.
            Read([&](double) {
                if (told++ == 0) EXPECT_EQ(truncate(File.c_str(), cutTo), 0);
                return true;
            });
            // Reached only if the reading returned normally. An exception of a class other than
            // EReadError is not caught below and fails the test as well.
            ADD_FAILURE() << "the cut file was read";
        } catch (const EReadError& e) {
            // The message differs from that of a file which was already short when opened: it
            // names no line, since the damage is not in the text but happened during the reading.
            EXPECT_EQ(e.Message, "\"" + File + "\" 在读取时被其他程序截短或损坏。");
        }
        // If progress had never been told, the file would never have been cut and the round would
        // say nothing about a cut.
        EXPECT_GE(told, 1);
    }
}

TEST(CadDxfRead, AFileCutWhileItIsBuiltIsRefusedAndTheProgramGoesOn)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("map.dxf");
    constexpr int kLines = 60000;
    const std::string whole = MapOfLines(kLines);
    // Progress is told each megabyte, so a map of over 2,097,152 bytes makes sure that the first
    // report comes with much of the file still unread.
    ASSERT_GT(whole.size(), 2u << 20);
    ExpectRefusedWhenCutWhileRead(file, whole, [&](const TDxfProgress& Progress) { LoadDxf(file, nullptr, Progress); });
    // Read again, the file cut at 1,500 bytes is refused as any cut file is.
    EXPECT_EQ(Outcome(file).rfind("EReadError: \"" + file + "\" 第 ", 0), 0u) << Outcome(file);
    // The whole file is put back under the same name and must load completely: a refused read
    // leaves nothing behind that spoils a later one.
    testsupport::WriteFileBytes(file, whole);
    EXPECT_EQ(LoadDxf(file)->Count(), kLines);
}

// The same while the pieces of the file are read on threads of their own:
// whichever thread meets the lost pages, the file is refused so.
TEST(CadDxfRead, AFileCutWhileItsPiecesAreReadIsRefused)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("map.dxf");
    // Settings that force the division even for this small map: no lowest size, four threads, and
    // pieces of 131,072 bytes. The map is over 2 MB, which gives more than 16 pieces, so each
    // thread has several to read and the cut is likely to find some not yet begun.
    TDxfPieces pieces;
    pieces.SmallestFile = 0;
    pieces.Threads = 4;
    pieces.PieceBytes = 128u << 10;
    ExpectRefusedWhenCutWhileRead(file, MapOfLines(60000), [&](const TDxfProgress& Progress) {
        LoadDxfInPieces(file, nullptr, Progress, pieces);
    });
}

TEST(CadDxfRead, ATextTheCodePageCannotHoldNamesItsLineAndRecord)
{
    const std::string header = G(0, "SECTION") + G(2, "HEADER") + G(9, "$DWGCODEPAGE") + G(3, "ANSI_936") + G(0, "ENDSEC");
    const std::string bad = "a\xFF";   // no GBK character starts with 0xFF
    ExpectRefusals({
        {"a layer name", header + G(0, "SECTION") + G(2, "TABLES") + G(0, "TABLE") + G(2, "LAYER") + G(0, "LAYER") +
                             G(2, "等" + bad) + G(70, "0") + G(62, "7") + G(0, "ENDTAB") + G(0, "ENDSEC") + G(0, "EOF"),
         " 第 22 行：第 19 行 LAYER 的组 2 的文字（表 LAYER 中）不是代码页 ANSI_936 的文字。"},
        {"the layer of an entity", header + Entities(G(0, "LINE") + G(8, bad) + G(10, "0") + G(20, "0")),
         " 第 18 行：第 15 行 LINE 的组 8 的文字不是代码页 ANSI_936 的文字。"},
        {"a text", header + Entities(G(0, "TEXT") + G(8, "0") + G(10, "0") + G(20, "0") + G(40, "1") + G(1, bad)),
         " 第 26 行：第 15 行 TEXT 的组 1 的文字不是代码页 ANSI_936 的文字。"},
    });
}

// From release AC1021 on a drawing's texts are UTF-8, whatever code page its
// header names: writers that stamp ANSI_936 on such a drawing still write
// its Chinese names in UTF-8. Before it, the header's code page holds.
TEST(CadDxfRead, TextsOfRecentReleasesAreUtf8WhateverTheCodePageNamed)
{
    // AC1021 and AC1018 lie on either side of the change to UTF-8, and both are tried with the
    // code page before and after the release. A reader that settled the encoding at the first of
    // the two variables would fail one of the orders.
    struct Case {
        const char* What;
        const char* Release;
        bool VersionFirst;   // the release named before the code page, or after it
        bool Utf8;           // the texts written in UTF-8, else in GBK
    } const cases[] = {
        {"AC1021, the first UTF-8 release", "AC1021", true, true},
        {"AC1021, the code page named first", "AC1021", false, true},
        {"AC1032", "AC1032", true, true},
        {"AC1018, the last release of code pages", "AC1018", true, false},
        {"AC1018, the code page named first", "AC1018", false, false},
    };
    const String layer = "地层", text = "钻孔 ZK1";
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The expected strings are UTF-8 in this source; for the releases with code pages they are
        // converted, so the file really holds GBK bytes.
        auto bytes = [&](const String& S) { return c.Utf8 ? std::string(S) : Utf8ToGbk(S); };
        const std::string version = G(9, "$ACADVER") + G(1, c.Release);
        const std::string page = G(9, "$DWGCODEPAGE") + G(3, "ANSI_936");
        // The letter keeps apart the two files of the same release, which differ in the order of
        // the header variables.
        const std::string file = dir.File(std::string(c.Release) + (c.VersionFirst ? "a" : "b") + ".dxf");
        // The layer's name is written in the header, in the layer table and on the entity, and the
        // text adds a fourth string. The decoding has to be the same in all those places, or the
        // entity would no longer match its layer.
        testsupport::WriteFileBytes(
            file, G(0, "SECTION") + G(2, "HEADER") + (c.VersionFirst ? version + page : page + version) +
                      G(9, "$CLAYER") + G(8, bytes(layer)) + G(0, "ENDSEC") + G(0, "SECTION") + G(2, "TABLES") +
                      G(0, "TABLE") + G(2, "LAYER") + G(70, "1") + G(0, "LAYER") + G(2, bytes(layer)) + G(70, "0") +
                      G(62, "3") + G(6, "CONTINUOUS") + G(0, "ENDTAB") + G(0, "ENDSEC") +
                      Entities(G(0, "TEXT") + G(8, bytes(layer)) + G(10, "1") + G(20, "2") + G(40, "2.5") +
                               G(1, bytes(text))));
        // Both readers, the project's own and the one built on dxflib, must give the same drawing
        // from the same file. The unary plus turns each lambda into a plain function pointer;
        // without it the two would have different types and could not stand in one list.
        for (auto load : {+[](const String& F) { return LoadDxf(F); }, +[](const String& F) { return LoadDxfWithDxflib(F); }}) {
            auto d = load(file);
            // The lookup is by the UTF-8 name, so a name decoded with the wrong encoding is not
            // found. Asserted because the next line follows the pointer.
            ASSERT_NE(d->FindLayer(layer), nullptr);
            EXPECT_EQ(d->FindLayer(layer)->Color, 3);
            EXPECT_EQ(d->ActiveLayer, layer);
            const auto ms = d->ModelSpace();
            ASSERT_EQ(ms.size(), 1u);
            ASSERT_EQ(ms[0]->Kind(), TCadEntityKind::Text);
            EXPECT_EQ(ms[0]->Layer.str(), layer);
            EXPECT_EQ(static_cast<const TCadText&>(*ms[0]).Text, text);
        }
    }
}

// Descriptors open in this process.
int OpenDescriptors()
{
    // Counts directory entries, so "." and ".." and the descriptor that opendir itself holds are
    // included. That surplus is the same in each call: the number is good for comparing two calls,
    // not as a count by itself. Returns 0 if the directory cannot be opened.
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

TEST(CadDxfRead, FailingLoadsLeakNoDescriptorAndKeepTheLocale)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("bad.dxf");
    // The bytes 81 20 are no GBK character: 81 may begin one, but a second byte is never below 40.
    // The load therefore fails on a text inside the file, after the file has been opened and read,
    // which is when a descriptor or a changed locale could be left behind.
    testsupport::WriteFileBytes(file, G(0, "SECTION") + G(2, "HEADER") + G(9, "$DWGCODEPAGE") + G(3, "ANSI_936") +
                                          G(0, "ENDSEC") + Entities(G(0, "LINE") + G(8, "\x81\x20")));
    // With a null second argument setlocale only reports. The answer is copied into a string at
    // once, as a later call may overwrite the buffer it points to. The C and the C++ locale are
    // kept separately because they can be changed separately.
    const std::string cLocale = setlocale(LC_ALL, nullptr);
    const std::string cppLocale = std::locale().name();
    const int fds = OpenDescriptors();
    // Twenty failures in a row; the counts must agree exactly, so even one descriptor left open in
    // one of them shows.
    for (int i = 0; i < 20; ++i) EXPECT_THROW(LoadDxf(file), EReadError);
    EXPECT_EQ(OpenDescriptors(), fds);
    EXPECT_EQ(setlocale(LC_ALL, nullptr), cLocale);
    EXPECT_EQ(std::locale().name(), cppLocale);
}

// Writes three splines to the path given as the first argument: one through five fit points, one
// through the same points with tangents at both ends, and a straight one through two points. It
// then prints five points of the second, which is the one s still names, for comparison with the
// project's own curve.
const char* kFitSplines = R"PY(
import sys, ezdxf
doc = ezdxf.new("R2000")
msp = doc.modelspace()
fit = [(0, 0), (10, 6), (20, -3), (35, 4), (50, 0)]
msp.add_spline(fit)
s = msp.add_spline(fit)
s.dxf.start_tangent = (0, 1, 0)
s.dxf.end_tangent = (1, -1, 0)
msp.add_spline([(0, 0), (10, 0)])
doc.saveas(sys.argv[1])
# Where ezdxf evaluates the spline with its tangents given.
for p in s.construction_tool().points([0.1, 0.3, 0.5, 0.7, 0.9]): print("%.9f %.9f" % (p.x, p.y))
)PY";

TEST(CadDxfRead, SplinesGivenByFitPointsRunThroughThem)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("fit.dxf");
    // The script both writes the file and prints its reference points; what it prints comes back
    // one string a line.
    const std::vector<std::string> ezdxf = dxftest::RunPython(dir, kFitSplines, file);
    auto d = LoadDxf(file);
    const auto ms = d->ModelSpace();
    ASSERT_EQ(ms.size(), 3u);
    const std::vector<TCadPoint> fit = {{0, 0, 0}, {10, 6, 0}, {20, -3, 0}, {35, 4, 0}, {50, 0, 0}};
    // The first two splines share the five fit points. The third has two points of its own and is
    // checked by the fences at the end.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& s = static_cast<const TCadSpline&>(*ms[i]);
        ASSERT_TRUE(s.Curve.Valid());
        // Each fit point lies on the curve: the nearest of a fine sampling is within reach.
        for (const TCadPoint& f : fit) {
            // Starts above any possible distance. The 20,001 samples cover the whole parameter
            // range: the straight stretches between the fit points add up to about 57 units, so
            // neighbouring samples lie about 0.003 apart on average, well inside the 0.01 allowed.
            double best = 1e300;
            for (int k = 0; k <= 20000; ++k) {
                const TCadPoint p = s.Curve.Evaluate(s.Curve.FirstParam() + (s.Curve.LastParam() - s.Curve.FirstParam()) * k / 20000);
                best = std::min(best, std::hypot(p.x - f.x, p.y - f.y));
            }
            EXPECT_LT(best, 0.01) << f.x;
        }
        // The ends are held to a much tighter bound than the points between, as they are evaluated
        // directly at the first and last parameter and not searched for.
        const TCadPoint a = s.Curve.Evaluate(s.Curve.FirstParam()), b = s.Curve.Evaluate(s.Curve.LastParam());
        EXPECT_NEAR(a.x, 0, 1e-9);
        EXPECT_NEAR(b.x, 50, 1e-9);
    }
    // The given tangents set the directions at the ends.
    const auto& tangent = static_cast<const TCadSpline&>(*ms[1]).Curve;
    // The direction is taken from two points a millionth of the parameter apart. The given start
    // tangent (0, 1) means an angle of 90 degrees, the end tangent (1, -1) one of minus 45. The
    // parameters 0 and 1 are the ends of this curve.
    const TCadPoint s0 = tangent.Evaluate(0), s1 = tangent.Evaluate(1e-6);
    EXPECT_NEAR(std::atan2(s1.y - s0.y, s1.x - s0.x), M_PI / 2, 1e-3);
    const TCadPoint e0 = tangent.Evaluate(1 - 1e-6), e1 = tangent.Evaluate(1);
    EXPECT_NEAR(std::atan2(e1.y - e0.y, e1.x - e0.x), -M_PI / 4, 1e-3);
    // The same curve as the other reader's.
    ASSERT_EQ(ezdxf.size(), 5u);
    // The same parameters as in the script, in the same order. Since points are compared parameter
    // by parameter, the curve must have the same parametrisation as ezdxf's, not just the same
    // shape.
    const double us[] = {0.1, 0.3, 0.5, 0.7, 0.9};
    for (int i = 0; i < 5; ++i) {
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(ezdxf[i].c_str(), "%lf %lf", &x, &y), 2) << ezdxf[i];
        const TCadPoint p = tangent.Evaluate(us[i]);
        EXPECT_NEAR(p.x, x, 1e-6) << us[i];
        EXPECT_NEAR(p.y, y, 1e-6) << us[i];
    }
    // A contour drawn so is found by a fence across it.
    EXPECT_EQ(d->SelectFence({{25, -20, 0}, {25, 20, 0}}).size(), 2u);
    // At x = 5 the fence crosses all three splines. The one before it, at x = 25, meets two,
    // because the straight spline ends at x = 10.
    EXPECT_EQ(d->SelectFence({{5, -20, 0}, {5, 20, 0}}).size(), 3u);
}

// Multiline texts written by ezdxf, with formatting codes of the kinds a map holds.
const char* kMultilineTexts = R"PY(
import sys, ezdxf
doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_mtext("{\\fSimSun|b0;测试}\\P第二行\\~\\H3.5;高\\S1^2;\\Lm\\l", dxfattribs={"insert": (10, 20), "char_height": 2, "attachment_point": 1})
msp.add_mtext("中\\P下", dxfattribs={"insert": (50, 60), "char_height": 2, "attachment_point": 5, "rotation": 90})
msp.add_mtext("a\\\\b\\{c\\}" + "长" * 20 + "x" * 600, dxfattribs={"insert": (0, 0), "char_height": 1, "attachment_point": 9})
doc.saveas(sys.argv[1])
)PY";

// A multiline text is shown as one text a line, its formatting codes removed,
// placed from its attachment point a line spacing (5/3 of the height) apart.
TEST(CadDxfRead, MultilineTextsComeAsTextLinesWithoutTheirFormatting)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("mtext.dxf");
    dxftest::RunPython(dir, kMultilineTexts, file);
    std::vector<String> notes;
    // A notes list is given and must stay empty: the texts are to be read in full, not reported as
    // something left out.
    auto d = LoadDxf(file, &notes);
    EXPECT_EQ(notes, std::vector<String>{});
    // Three multiline texts give five lines: two, two and one. The line spacing at height 2 is
    // 10/3. In the centred text the first line's top is 8/3 above the point and the second's 10/3
    // lower, so 2/3 below it, which the turn by 90 degrees puts at x = 50 + 2/3. The last text
    // hangs from its bottom right corner, so its single line of height 1 has its top at y = 1.
    struct Want {
        String Text;
        double x, y, Rotation;
        int Alignment;
    } const want[] = {
        {"测试", 10, 20, 0, cadtext::taTopLeft},
        {"第二行 高1/2m", 10, 20 - 2 * 5.0 / 3, 0, cadtext::taTopLeft},
        // Two lines of height 2 about the middle: the block is 2 + 10/3 high,
        // its top 8/3 above the point, which the rotation by 90 degrees turns to the left.
        {"中", 50 - 8.0 / 3, 60, M_PI / 2, cadtext::taTopCenter},
        {"下", 50 + 2.0 / 3, 60, M_PI / 2, cadtext::taTopCenter},
        // Longer than one group holds: it comes in chunks.
        {"a\\b{c}" + [] { String s; for (int i = 0; i < 20; ++i) s += "长"; return s + String(600, 'x'); }(), 0, 1, 0,
         cadtext::taTopRight},
    };
    const auto ms = d->ModelSpace();
    // Asserted, since the loop takes want by the index of the entity.
    ASSERT_EQ(ms.size(), std::size(want));
    for (size_t i = 0; i < ms.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(ms[i]->Kind(), TCadEntityKind::Text);
        const auto& t = static_cast<const TCadText&>(*ms[i]);
        EXPECT_EQ(t.Text, want[i].Text);
        // Whatever the attachment point was, the lines come aligned to their top: only left,
        // centre or right is kept from it, and the vertical part has gone into the position.
        EXPECT_EQ(t.Alignment, want[i].Alignment);
        EXPECT_NEAR(t.AnchorPoint().x, want[i].x, 1e-9);
        EXPECT_NEAR(t.AnchorPoint().y, want[i].y, 1e-9);
        EXPECT_NEAR(t.Rotation, want[i].Rotation, 1e-9);
        // The height is that of the whole text; the \H3.5; inside the second line does not change
        // it. Only the last text was written with height 1.
        EXPECT_EQ(t.Height, i == 4 ? 1 : 2);
    }
}

// A multiline text given by its angle (in degrees, without a direction)
// turns by it: its second line stands a line spacing (10/3 at height 2)
// below the first, which at 90 degrees is to the right.
TEST(CadDxfRead, MultilineTextsTurnByTheirAngleInDegrees)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("mtext.dxf");
    testsupport::WriteFileBytes(file, Entities(G(0, "MTEXT") + G(10, "4") + G(20, "5") + G(40, "2") + G(71, "1") +
                                               G(50, "90") + G(1, "上\\P下")));
    const auto ms = LoadDxf(file)->ModelSpace();
    ASSERT_EQ(ms.size(), 2u);
    const auto& first = static_cast<const TCadText&>(*ms[0]);
    const auto& second = static_cast<const TCadText&>(*ms[1]);
    // The file gives 90 degrees and the drawing holds radians.
    EXPECT_NEAR(first.Rotation, M_PI / 2, 1e-12);
    EXPECT_NEAR(first.AnchorPoint().x, 4, 1e-12);
    EXPECT_NEAR(first.AnchorPoint().y, 5, 1e-12);
    // Unturned, the second line would be at (0, -10/3) from the first. Turning (x, y) by 90
    // degrees gives (-y, x), so the offset becomes (10/3, 0) and y stays 5.
    EXPECT_NEAR(second.AnchorPoint().x, 4 + 10.0 / 3, 1e-12);
    EXPECT_NEAR(second.AnchorPoint().y, 5, 1e-12);
}

// A linetype without a name is passed over, its dashes with it: they are
// not given to the linetype that follows.
TEST(CadDxfRead, ALinetypeKeepsOnlyItsOwnDashes)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("ltype.dxf");
    // The first linetype has a dash of 2 and no name, the second is L with 1 and -0.5. Each count
    // matches its own record, so neither is refused for that.
    testsupport::WriteFileBytes(file, G(0, "SECTION") + G(2, "TABLES") + G(0, "TABLE") + G(2, "LTYPE") +
                                          G(0, "LTYPE") + G(2, "") + G(73, "1") + G(49, "2") + G(0, "LTYPE") +
                                          G(2, "L") + G(73, "2") + G(49, "1") + G(49, "-0.5") + G(0, "ENDTAB") +
                                          G(0, "ENDSEC") + Entities(""));
    auto d = LoadDxf(file);
    ASSERT_NE(d->FindLinetype("L"), nullptr);
    // A dash carried over from the record before would make this 2, 1, -0.5.
    EXPECT_EQ(d->FindLinetype("L")->Pattern, (std::vector<double>{1, -0.5}));
    EXPECT_EQ(d->FindLinetype(""), nullptr);
}

// What a record leaves out is not taken from the record before it, and
// what a block without a name holds goes nowhere.
TEST(CadDxfRead, ARecordTakesNothingFromTheRecordBeforeIt)
{
    const std::string spline = G(0, "SPLINE") + G(70, "8") + G(71, "1") + G(72, "4") + G(73, "2") + G(40, "0") +
                               G(40, "0") + G(40, "1") + G(40, "1") + G(10, "0") + G(20, "0") + G(10, "5") + G(20, "5");
    const std::string line = G(0, "LINE") + G(10, "0") + G(20, "0") + G(11, "1") + G(21, "1");
    // Here a case is a file that loads, with the kinds of entity it must give, in order, and the
    // notes. The bare second SPLINE would pass for a copy of the first if its knots and points
    // were kept, so a note is expected for it. A bare LWPOLYLINE claims no vertices and lacks
    // none: it is read as an empty polyline, without a note.
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::vector<TCadEntityKind> Kinds;
        std::vector<String> Notes;
    } const cases[] = {
        {"a spline without its items", Entities(spline + G(0, "SPLINE")), {TCadEntityKind::Spline},
         {"第 31 行的 SPLINE 不能读取：它的阶数、节点、控制点和权值构不成曲线。"}},
        {"a lightweight polyline without its vertices",
         Entities(G(0, "LWPOLYLINE") + G(90, "2") + G(10, "1") + G(20, "1") + G(10, "2") + G(20, "2") + G(0, "LWPOLYLINE")),
         {TCadEntityKind::Polyline, TCadEntityKind::Polyline}, {}},
        {"a block without a name", G(0, "SECTION") + G(2, "BLOCKS") + G(0, "BLOCK") + G(2, "") + line + G(0, "ENDBLK") +
                                       G(0, "ENDSEC") + Entities(""),
         {}, {}},
    };
    testsupport::TempDir dir;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = dir.File("map.dxf");
        testsupport::WriteFileBytes(file, c.Bytes);
        std::vector<String> notes;
        const auto d = LoadDxf(file, &notes);
        std::vector<TCadEntityKind> kinds;
        for (const auto& e : d->ModelSpace()) kinds.push_back(e->Kind());
        EXPECT_EQ(kinds, c.Kinds);
        EXPECT_EQ(notes, c.Notes);
        // True for the polyline case alone. The first polyline has two vertices, and the second
        // must not have inherited them.
        if (c.Kinds.size() == 2) {
            EXPECT_TRUE(static_cast<const TCadPolyline&>(*d->ModelSpace()[1]).Vertices.empty());
        }
        // Holds for every case; for the nameless block it means that the block was not kept, while
        // the empty list of kinds shows that its line did not land in the model space.
        EXPECT_TRUE(d->Blocks().empty());
    }
}

TEST(CadDxfRead, EntitiesThatCannotBeReadAreReportedNotDropped)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("map.dxf");
    // Degree 3 with one control point would need 1 + 3 + 1 = 5 knots and has 2. The claimed counts
    // agree with what the record holds, so it is the curve that is refused and not the counts.
    const std::string badSpline = G(0, "SPLINE") + G(8, "0") + G(71, "3") + G(72, "2") + G(73, "1") + G(74, "0") +
                                  G(40, "0") + G(40, "1") + G(10, "0") + G(20, "0");
    const std::string line = G(0, "LINE") + G(8, "0") + G(10, "0") + G(20, "0") + G(11, "5") + G(21, "5");
    const std::string hatch = G(0, "HATCH") + G(8, "0") + G(91, "2000000000");
    const std::string ellipse = G(0, "ELLIPSE") + G(8, "0") + G(40, "1");
    testsupport::WriteFileBytes(file, Entities(line + badSpline + hatch + ellipse + ellipse));
    // Without a list of notes an entity that cannot be read refuses the whole file, so that
    // nothing is lost in silence.
    EXPECT_EQ(Outcome(file), "EReadError: \"" + file +
                                 "\" 第 17 行：SPLINE 不能读取：它的阶数、节点、控制点和权值构不成曲线。");
    std::vector<String> notes;
    // With a list the same file is read and each loss is noted. Entities of a kind the drawing has
    // no place for share one note a kind, with their number and the line of the first.
    EXPECT_EQ(Outcome(file, &notes), "read");
    EXPECT_EQ(notes, (std::vector<String>{
                         "第 17 行的 SPLINE 不能读取：它的阶数、节点、控制点和权值构不成曲线。",
                         "HATCH at line 37 is not read: its boundary is no closed outline.",
                         "2 ELLIPSE entities (the first at line 43) cannot be shown: the drawing holds no such kind."}));
    // Of the five entities just the line is left.
    EXPECT_EQ(LoadDxf(file, &notes)->Count(), 1);
}

TEST(CadDxfRead, HatchesComeBackWithTheirBoundaryAndPatternLines)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("hatch.dxf");
    TCadDrawing d;
    d.AddLayer("充填");
    auto h = std::make_unique<TCadHatch>();
    h->Layer = "充填";
    h->PatternName = "砂岩";
    h->PatternScale = 13;
    h->PatternAngle = M_PI / 4;
    h->Boundary = {{0, 0, 0}, {10, 0, 0}, {10, -5, 0}, {0, -5, 0}};
    // Two families of lines, one with dashes and one solid, whose dash list is empty. As the
    // checks below show, the third value is Y and the fourth DX; all of them differ enough for a
    // swap to be seen.
    h->PatternLines = {{45, 0, 0, -1, 2, {2, -1}}, {135, 1, 1, 0, 3, {}}};
    h->Seed = {5, -2.5, 0};
    d.Add(std::move(h));
    SaveDxf(d, file);
    const auto back = LoadDxf(file);
    ASSERT_EQ(back->Count(), 1);
    ASSERT_EQ(back->ModelSpace()[0]->Kind(), TCadEntityKind::Hatch);
    const auto& r = static_cast<const TCadHatch&>(*back->ModelSpace()[0]);
    EXPECT_EQ(r.Layer, "充填");
    EXPECT_EQ(r.PatternName, "砂岩");
    // EXPECT_DOUBLE_EQ allows a few units in the last place, as the values have gone through text
    // and back; the angle, in radians here, is in degrees in a DXF file.
    EXPECT_DOUBLE_EQ(r.PatternScale, 13);
    EXPECT_DOUBLE_EQ(r.PatternAngle, M_PI / 4);
    ASSERT_EQ(r.Boundary.size(), 4u);
    EXPECT_DOUBLE_EQ(r.Boundary[2].x, 10);
    EXPECT_DOUBLE_EQ(r.Boundary[2].y, -5);
    ASSERT_EQ(r.PatternLines.size(), 2u);
    EXPECT_EQ(r.PatternLines[0].Dashes, (std::vector<double>{2, -1}));
    EXPECT_DOUBLE_EQ(r.PatternLines[0].DX, -1);
    EXPECT_DOUBLE_EQ(r.PatternLines[1].Y, 1);
    EXPECT_DOUBLE_EQ(r.Seed.y, -2.5);

    // Another program's hatch bounded by straight edges; one with an arc edge is passed over.
    const auto edges = [](const std::string& Type2) {
        // One boundary of three edges round the triangle (0, 0), (4, 0), (0, 3). Each edge ends
        // where the next begins, and (i + 1) % 3 leads the third back to the first corner. Type2
        // is the type of that third edge alone: "1" is a line, "2" an arc.
        std::string s = G(0, "HATCH") + G(8, "0") + G(2, "ANSI31") + G(70, "0") + G(91, "1") + G(92, "1") + G(93, "3");
        const double p[3][2] = {{0, 0}, {4, 0}, {0, 3}};
        for (int i = 0; i < 3; ++i)
            s += G(72, i == 2 ? Type2 : "1") + G(10, std::to_string(p[i][0])) + G(20, std::to_string(p[i][1])) +
                 G(11, std::to_string(p[(i + 1) % 3][0])) + G(21, std::to_string(p[(i + 1) % 3][1]));
        return s + G(97, "0") + G(75, "1") + G(76, "1") + G(52, "0") + G(41, "1") + G(77, "0") + G(78, "0") +
               G(98, "0");
    };
    testsupport::WriteFileBytes(file, Entities(edges("1") + edges("2")));
    std::vector<String> notes;
    const auto other = LoadDxf(file, &notes);
    ASSERT_EQ(other->Count(), 1);
    // Three edges give three corners: the closing point is not stored a second time.
    EXPECT_EQ(static_cast<const TCadHatch&>(*other->ModelSpace()[0]).Boundary.size(), 3u);
    // One note, for the hatch with the arc, while its neighbour in the same file is read normally.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("is not read: only straight boundary edges are read."), String::npos) << notes[0];
}

// A layer's colour is stored negative while the layer is off; its flags say
// frozen (1) and locked (4).
TEST(CadDxfRead, LayerStatesComeFromTheColourSignAndTheFlags)
{
    // The numbers as the file has them and the layer they must give. The flags add up: 5 is frozen
    // (1) and locked (4). The sign is judged apart from the value: -256 is no colour for a layer
    // and becomes 7, yet the layer is still off.
    struct Case {
        const char* Name;
        const char* Color;
        const char* Flags;
        int WantColor;
        bool Off, Frozen, Locked;
    } cases[] = {
        {"SHOWN", "3", "0", 3, false, false, false},
        {"HIDDEN", "-5", "0", 5, true, false, false},
        {"HIDDEN7", "-7", "0", 7, true, false, false},
        {"FROZEN", "2", "1", 2, false, true, false},
        {"LOCKED", "1", "4", 1, false, false, true},
        {"ALL", "-6", "5", 6, true, true, true},
        // The ends of the range: 1 and 255 are colours of their own, on or off;
        // 0 (by block) and 256 (by layer) are no colour for a layer.
        {"FIRST", "1", "0", 1, false, false, false},
        {"LAST", "255", "0", 255, false, false, false},
        {"LASTOFF", "-255", "0", 255, true, false, false},
        {"BYBLOCK", "0", "0", 7, false, false, false},
        {"BYLAYER", "256", "0", 7, false, false, false},
        {"BYLAYEROFF", "-256", "0", 7, true, false, false},
    };
    std::string layers;
    for (const Case& c : cases)
        layers += G(0, "LAYER") + G(2, c.Name) + G(70, c.Flags) + G(62, c.Color) + G(6, "CONTINUOUS");
    testsupport::TempDir dir;
    const std::string file = dir.File("layers.dxf");
    testsupport::WriteFileBytes(file, G(0, "SECTION") + G(2, "TABLES") + G(0, "TABLE") + G(2, "LAYER") +
                                          G(70, std::to_string(std::size(cases))) + layers + G(0, "ENDTAB") +
                                          G(0, "ENDSEC") + Entities(""));
    // Every layer is checked with both readers, which must agree on the signs, the flags and the
    // ends of the range.
    for (auto load : {+[](const String& F) { return LoadDxf(F); }, +[](const String& F) { return LoadDxfWithDxflib(F); }})
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto d = load(file);
        TCadLayer* l = d->FindLayer(c.Name);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Color, c.WantColor);
        EXPECT_EQ(l->Off, c.Off);
        EXPECT_EQ(l->Frozen, c.Frozen);
        EXPECT_EQ(l->Locked, c.Locked);
    }
}

TEST(CadDxfRead, ReleaseTwelveLayoutsAreNotBlocks)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("r12.dxf");
    // A block record as release 12 writes it, with the entities of Body between its BLOCK and
    // ENDBLK. An empty Body gives the bare layout blocks.
    const auto block = [](const std::string& Name, const std::string& Body) {
        return G(0, "BLOCK") + G(8, "0") + G(2, Name) + G(70, "0") + G(10, "0") + G(20, "0") + G(30, "0") + Body +
               G(0, "ENDBLK") + G(8, "0");
    };
    const std::string circle = G(0, "CIRCLE") + G(8, "0") + G(10, "0") + G(20, "0") + G(40, "1");
    testsupport::WriteFileBytes(file, G(0, "SECTION") + G(2, "HEADER") + G(9, "$ACADVER") + G(1, "AC1009") +
                                          G(0, "ENDSEC") + G(0, "SECTION") + G(2, "BLOCKS") +
                                          block("$MODEL_SPACE", "") + block("$PAPER_SPACE", "") +
                                          block("ZK", circle) + G(0, "ENDSEC") + Entities(circle));
    auto d = LoadDxf(file);
    ASSERT_EQ(d->Blocks().size(), 1u);
    EXPECT_EQ(d->Blocks()[0]->Name, "ZK");
    EXPECT_EQ(d->FindBlock("$MODEL_SPACE"), nullptr);
    EXPECT_EQ(d->FindBlock("$PAPER_SPACE"), nullptr);
    // The circle of the ENTITIES section. The one inside ZK belongs to its block and is not
    // counted.
    EXPECT_EQ(d->Count(), 1);
}

// Mutated copies of a real drawing: each is refused with the project's own
// error naming the file, or read whole. The seed makes every run the same.
TEST(CadDxfRead, MutatedFilesAreRefusedCleanlyOrReadWhole)
{
    testsupport::TempDir dir;
    // The source holds one of each of several kinds: a lightweight and a 3D polyline, a spline, a
    // text, a block with its insertion, a layer and a linetype, so that the mutations meet many
    // kinds of record.
    TCadDrawing d;
    d.AddLayer("地形线").Color = 3;
    d.AddLinetype({"DASHED", "Dashed", {5, -2.5}});
    auto lw = std::make_unique<TCadPolyline>();
    lw->Layer = "地形线";
    lw->AddVertex({0, 0, 0.3}, 0.1, 0.1);
    lw->AddVertex({10, 2, 0});
    lw->AddVertex({20, -1, 0});
    d.Add(std::move(lw));
    auto p2 = std::make_unique<TCadPolyline>(true);
    p2->Vertices = {{0, 0, 0}, {5, 5, 1}, {10, 0, 0}};
    d.Add(std::move(p2));
    auto s = std::make_unique<TCadSpline>();
    s->Curve.Degree = 2;
    s->Curve.ControlPoints = {{0, 0, 130}, {5, 10, 130}, {10, 0, 130}, {15, 5, 130}};
    // Four control points of degree 2 need 4 + 2 + 1 = 7 knots; with another number the source
    // itself would not load.
    s->Curve.Knots = {0, 0, 0, 0.5, 1, 1, 1};
    d.Add(std::move(s));
    auto t = std::make_unique<TCadText>();
    t->Text = "钻孔 ZK1";
    d.Add(std::move(t));
    d.AddBlock("ZK", {0, 0, 0});
    auto ins = std::make_unique<TCadBlockReference>();
    ins->Name = "ZK";
    d.Add(std::move(ins));
    const std::string source = dir.File("source.dxf");
    SaveDxf(d, source);
    const std::string bytes = testsupport::ReadFileBytes(source);

    // The standard fixes the sequence of mt19937, and pick takes plain remainders of it, where a
    // library distribution could give other numbers on another platform. A failing mutant can
    // therefore be found again by its number, as long as SaveDxf writes the same bytes.
    std::mt19937 random(20261212);
    // Gives 0 to n - 1; n must not be 0. The slight preference of a remainder for small values
    // does not matter here.
    const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    const std::vector<std::string> huge = {"2000000000", "-1", "99999999999999999999", "1e400", "nan", "", "0x10"};
    const std::string file = dir.File("mutant.dxf");
    int read = 0, refused = 0;
    for (int i = 0; i < 400; ++i) {
        std::string m = bytes;
        // The five kinds take turns, 80 mutants each. A break before the change, where the place
        // looked for is not found, leaves the copy as it was, and it then counts as read.
        switch (i % 5) {
        case 0:   // cut short
            // Leaves 0 to size - 1 bytes. The longest of these lacks only the last line end and is
            // still a whole drawing.
            m.resize(pick(m.size()));
            break;
        case 1:   // a flipped byte
            // Turns over one of the eight bits of one byte. Since C++17 the right side of ^= is
            // evaluated first, so the bit is drawn before the place and the mutants do not depend
            // on the compiler.
            m[pick(m.size())] ^= static_cast<char>(1 << pick(8));
            break;
        case 2: {   // a huge or odd value on some value line
            size_t at = m.find('\n', pick(m.size()));
            if (at == std::string::npos) break;
            const size_t end = m.find('\n', at + 1);
            if (end == std::string::npos) break;
            // Replaces the text between two line ends, and keeps both, so the number of lines is
            // unchanged. The line may turn out to be a code as well as a value.
            m.replace(at + 1, end - at - 1, huge[pick(huge.size())]);
            break;
        }
        case 3: {   // a group code that is out of range or no code
            const std::vector<std::string> codes = {"-7", "5000", "abc", "  ", "90", "73", "10"};
            size_t at = m.find("\n  0\n", pick(m.size()));
            if (at == std::string::npos) break;
            // The search finds the code line of a group 0, the start of a record, and replaces its
            // three characters. The record's name then becomes the value of another group, or the
            // code is none at all.
            m.replace(at + 1, 3, codes[pick(codes.size())]);
            break;
        }
        case 4:   // a stretch of lines dropped
        {
            // Up to 199 bytes, kept within the end of the file. The stretch may begin and end in
            // the middle of a line, which joins the two halves, or shift codes and values against
            // each other.
            const size_t a = pick(m.size()), b = std::min(m.size(), a + pick(200));
            m.erase(a, b - a);
            break;
        }
        }
        testsupport::WriteFileBytes(file, m);
        dxftest::ExpectSameInPieces(file, 0);
        const std::string outcome = Outcome(file);
        if (outcome == "read") {
            ++read;
            continue;
        }
        ++refused;
        // The start alone is compared, as the reason differs from mutant to mutant. An outcome
        // beginning with "foreign" fails here, and the mutant's number is printed with it.
        EXPECT_EQ(outcome.rfind("EReadError: \"" + file + "\"", 0), 0u) << "mutant " << i << ": " << outcome;
    }
    // Both counts are bounded from below: over 200 refusals show that the mutations do harm, and
    // more than 10 files read show that the reader does not simply refuse whatever it is given.
    EXPECT_GT(refused, 200);
    EXPECT_GT(read, 10);
}

}  // namespace
