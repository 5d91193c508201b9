// The old exchange files read into records, and damaged ones refused.
#include "boreholes/OldFiles.h"

#include <gtest/gtest.h>

#include "platform/classes/IniFiles.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/FieldDefs.h"
#include "platform/ole/Variant.h"
#include "platform/rtl/SysUtils.h"
#include "tests/boreholes/BoreholeTestSupport.h"
#include "tests/support/TestSupport.h"

using testsupport::TempDir;
using testsupport::Thrown;
using testsupport::WhatThrew;
using testsupport::WriteFileBytes;

namespace {

using boretest::IsNumber;

using boretest::Today;

// Gives a test an INI file on disk, opened and ready to hand to a reader. The fixture holds one
// open file at a time: a further call of File replaces the object, so a reference from an earlier
// call must not be used after it. The tests therefore pass the result straight to the reader and
// keep only the records.
class OldFilesTest : public ::testing::Test {
protected:
    // An INI file of the given text, as the old program wrote it (GBK, CR LF).
    TMemIniFile& File(const String& text, const String& name = "old.zhu")
    {
        // Test texts are written with plain line feeds and turned into CR LF here, before the
        // conversion to GBK.
        String crlf;
        for (char c : text) crlf += c == '\n' ? String("\r\n") : String(1, c);
        WriteFileBytes(dir.File(name), Utf8ToGbk(crlf));
        ini = std::make_unique<TMemIniFile>(dir.File(name));
        return *ini;
    }
    // Declared before the INI object, so it is destroyed after it and the folder outlives the open
    // file.
    TempDir dir;
    std::unique_ptr<TMemIniFile> ini;
};

TEST_F(OldFilesTest, AZhuFileGivesItsHeaderStrataRunsTestsAndSamples)
{
    // The current day and the number check are passed in, so dates that fall back to today can be
    // compared exactly. Missing keys are part of the case: there is no end date, scale, plot
    // number or coordinate, and the second sample has no kind.
    TBoreholeFile f = ReadZhuFile(File("[BASIC]\nNumber= ZK7 \nHigh=312.5\nPosition=左岸\nKinds=1\nWater=3.2/2006-5-1\n"
                                       "StartDate=2006-4-1\nRock=6.5\nQFH=7\nRFH=8\nZKJG=91 12\n"
                                       "FCDeep=2 5 8.5 12\nFCDM=粘土 砂土 砾石\n"
                                       "[Deep]\nCount=2\nDeep1=3\nDeep2=6\n[CQ]\nCQ1=2.5\nCQ2=2.8\n[RQD]\nRQD1=1\nRQD2=2\n"
                                       "[BG]\nCount=1\nDeep1=2.5\nN1=12\n[QY]\nCount=2\nDeep1=1.5\nKind1=土样\nDeep2=4\n"),
                                  Today, IsNumber);
    const TBoreholeHeader& h = f.Header;
    EXPECT_EQ(h.ZKNumber, "ZK7");
    EXPECT_EQ(h.Altitude, 312.5);
    EXPECT_EQ(h.Location, "左岸");
    EXPECT_EQ(h.Coordinate, "X = ？ , Y = ？");
    // The drill kind is stored as a code: 1 gives this text, and the file below without the key
    // gets 硬质合金钻头.
    EXPECT_EQ(h.Kinds, "金钢石钻头");
    // The Water key holds the level and the observation date with a slash between them. When the
    // slash is missing, as in the second file, the date becomes today.
    EXPECT_EQ(h.Groundwater, "3.2");
    EXPECT_EQ(h.ObservationDate, EncodeDate(2006, 5, 1));
    EXPECT_EQ(h.BeginDate, EncodeDate(2006, 4, 1));
    EXPECT_EQ(h.FinishDate, Today);
    // A number under Rock means that bedrock was reached at that depth; the text 无 in the second
    // file means it was not.
    EXPECT_TRUE(h.HaveRock);
    EXPECT_EQ(h.Bedrock, 6.5);
    EXPECT_EQ(h.XXX, 7);
    EXPECT_EQ(h.X, 0);
    EXPECT_EQ(h.Structure, "91 12");
    EXPECT_EQ(h.Scale, "1:100");
    EXPECT_EQ(h.PlotNumber, "未指定");
    EXPECT_EQ(h.Depth, 12);
    // Four bottoms, three names: every stratum is unknown.
    ASSERT_EQ(f.Strata.size(), 4u);
    for (const auto& s : f.Strata) EXPECT_EQ(s.FCName, "未知");
    EXPECT_EQ(f.Strata[2].FCdepth, 8.5);
    // A core run is put together from three sections by its number: Deep2, CQ2 and RQD2 make the
    // second run of 6, 2.8 and 2.
    ASSERT_EQ(f.CoreRuns.size(), 2u);
    EXPECT_EQ(f.CoreRuns[1].Depth, 6);
    EXPECT_EQ(f.CoreRuns[1].DrillCoreLength, 2.8);
    EXPECT_EQ(f.CoreRuns[1].RQDLength, 2);
    ASSERT_EQ(f.Spt.size(), 1u);
    EXPECT_EQ(f.Spt[0].N635, 12);
    ASSERT_EQ(f.Samples.size(), 2u);
    EXPECT_EQ(f.Samples[0].Kinds, "土样");
    // The second sample has no Kind2 key and falls back to 岩样.
    EXPECT_EQ(f.Samples[1].Kinds, "岩样");

    // Here the two bottoms match the two names, so the names are kept even though one bottom
    // cannot be read.
    TBoreholeFile named = ReadZhuFile(File("[BASIC]\nNumber=ZK8\nWater=干孔\nRock=无\nFCDeep=2 x\nFCDM=粘土 砂土\n"), Today, IsNumber);
    EXPECT_EQ(named.Strata[0].FCName, "粘土");
    EXPECT_EQ(named.Strata[1].FCdepth, 0) << "a bottom that is not a number counts as 0";
    EXPECT_EQ(named.Header.Groundwater, "干孔");
    EXPECT_EQ(named.Header.ObservationDate, Today);
    EXPECT_FALSE(named.Header.HaveRock);
    EXPECT_EQ(named.Header.Kinds, "硬质合金钻头");
}

TEST_F(OldFilesTest, OlderTestHoleFilesByCodeAndByNumberedReadings)
{
    // Scale and test type are stored as codes, 1 for 1:100 and 2 for the N10 test. The altitude
    // abc is not a number and is read as 0. The readings are numbered keys L, D and N, and two of
    // them share the same L, which must not merge them.
    TOldDptFile f = ReadOldDtdFile(File("[BASIC]\nNumer=DT3\nHigh=abc\nWater=1.5\nDZFCDeep=3 6\nScale=1\nKinds=2\n"
                                        "[Grid]\nCount=3\nL1=1.2\nD1=0.1\nN1=4\nL2=1.2\nD2=0.2\nN2=5\nL3=1.5\nD3=0.3\nN3=6\n",
                                        "old.dtd"),
                                   Today);
    EXPECT_EQ(f.Hole.DTNumber, "DT3");
    EXPECT_EQ(f.Hole.Altitude, 0);
    EXPECT_EQ(f.Hole.Groundwater, 1.5);
    EXPECT_EQ(f.Hole.FcInfo, "3 6");
    EXPECT_EQ(f.Hole.TestDate, Today);
    EXPECT_EQ(f.Scale, "1:100");
    EXPECT_EQ(f.TestType, "轻型重力触探（N10）");
    ASSERT_EQ(f.Readings.size(), 3u);
    EXPECT_EQ(f.Readings[2].L, 1.5);
    EXPECT_EQ(f.Readings[2].Depth, 0.3);
    EXPECT_EQ(f.Readings[2].N, 6);

    // Codes outside the known lists leave the scale and test type unset instead of choosing a
    // default, and a file without readings is still accepted.
    TOldDptFile odd = ReadOldDtdFile(File("[BASIC]\nNumer=DT4\nScale=7\nKinds=-1\n", "odd.dtd"), Today);
    EXPECT_FALSE(odd.Scale);
    EXPECT_FALSE(odd.TestType);
    EXPECT_TRUE(odd.Readings.empty());
}

TEST_F(OldFilesTest, ReadingsFromAnXmlDataPacket)
{
    // The packet is produced by the data set itself, so the reader is tested on real XML from the
    // same component.
    TClientDataSet ds(nullptr);
    for (const char* f : {"L", "Depth", "A", "caclN"}) ds.GetFieldDefs()->Add(f, ftFloat);
    ds.GetFieldDefs()->Add("N", ftInteger);
    ds.CreateDataSet();
    // Values follow the order in which the fields were added, so N comes last, after the
    // calculated value.
    ds.AppendRecord({Variant(1.2), Variant(0.3), Variant(1.0), Variant(5.0), Variant(5)});
    ds.AppendRecord({Variant(2.2), Variant(0.6), Variant(0.9), Variant(7.2), Variant(8)});
    // The XML arrives in GBK and is turned to UTF-8 first, because File converts the whole text to
    // GBK again.
    TOldDptFile f = ReadOldDtdFile(File("[BASIC]\nNumer=DT5\n[Data]\nData=" + GbkToUtf8(ds.GetXMLData()) + "\n", "p.dtd"), Today);
    ASSERT_EQ(f.Readings.size(), 2u);
    EXPECT_EQ(f.Readings[1].L, 2.2);
    EXPECT_EQ(f.Readings[1].Depth, 0.6);
    EXPECT_EQ(f.Readings[1].N, 8);
}

TEST_F(OldFilesTest, DamagedFilesAreRefusedNamingFileAndPlace)
{
    // The key counts in the messages include Count itself. The [BG] case claims 2 entries against
    // 3 keys, which a plain comparison would let pass; it is refused because an entry there takes
    // both a depth and a blow count, so two entries need four keys besides Count. The last two
    // cases separate a binary packet, which is not supported, from XML that breaks off.
    struct Case {
        String text;
        String where;
        bool zhu;
    } const cases[] = {
        {"[BASIC]\nNumber=ZK1\n[Deep]\nCount=2000000000\nDeep1=3\n", "[Deep] Count：声称有 2000000000 个条目，但这一节只有 2 个键", true},
        {"[BASIC]\nNumber=ZK1\n[BG]\nCount=2\nDeep1=3\nN1=4\n", "[BG] Count：声称有 2 个条目，但这一节只有 3 个键", true},
        {"[BASIC]\nNumber=ZK1\nWater=3.2/昨天\n", "[BASIC] Water：“昨天”不是日期", true},
        {"[BASIC]\nNumer=DT1\n[Grid]\nCount=99999\nL1=1\n", "[Grid] Count：声称有 99999 个条目，但这一节只有 2 个键", false},
        {"[BASIC]\nNumer=DT1\n[Data]\nData=96FF18000000DE0100000A000000\n", "[Data] Data：读数是二进制格式的数据包，只能读取 XML 格式的数据包", false},
        {"[BASIC]\nNumer=DT1\n[Data]\nData=<DATAPACKET Version=\"2.0\"><METADATA>\n", "[Data] Data：数据包已损坏（", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Reopened for every case under the same name, so nothing read from the previous text
        // remains.
        TMemIniFile& ini = File(c.text, "bad.file");
        Thrown t = WhatThrew([&] {
            if (c.zhu)
                ReadZhuFile(ini, Today, IsNumber);
            else
                ReadOldDtdFile(ini, Today);
        });
        EXPECT_EQ(t.Class, "EReadError");
        // Only the start of the message is compared, because the broken XML case goes on with the
        // parser's own detail after the bracket.
        EXPECT_EQ(t.Message.rfind("文件 " + dir.File("bad.file") + " 已损坏，" + c.where, 0), 0u) << t.Message;
    }
}

}  // namespace
