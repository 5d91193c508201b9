// The current exchange files: header keys, images, defaults, and an export
// that never keeps what an older file of that name held.
#include "boreholes/ExchangeFiles.h"

#include <gtest/gtest.h>

#include "platform/classes/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "tests/boreholes/BoreholeTestSupport.h"
#include "tests/support/TestSupport.h"

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::Thrown;
using testsupport::WhatThrew;
using testsupport::WriteFileBytes;

namespace {

using boretest::Today;

// Saves a header with images over an older file and reads it back. Altitude, scale and drill kind
// differ from the reader's defaults, so a key lost on the way would show.
TEST(ExchangeFiles, ABoreholeTravelsWithItsHeaderAndImages)
{
    TempDir dir;
    const String file = dir.File("ZK1.hdb");
    // An older export of that name with a core-run section the new one lacks.
    WriteFileBytes(file, "[RQD]\r\nData=0102\r\n[BASIC]\r\nNumber=ZK1\r\nOld=1\r\n");
    TBoreholeHeader h;
    h.ZKNumber = "ZK1";
    h.Altitude = 312.25;
    h.Depth = 10.2;
    h.Scale = "1:200";
    h.PlotNumber = "图-3";
    h.BeginDate = EncodeDate(2006, 4, 7);
    h.FinishDate = EncodeDate(2006, 4, 9);
    // The default built from this Depth would be 91 10.20, so getting 91 10.2 back shows that the
    // stored text was read.
    h.Structure = "91 10.2";
    h.Location = "坝址";
    h.Coordinate = "X = 1, Y = 2";
    h.Kinds = "金钢石钻头";
    h.Angle = "垂直地面";
    h.Groundwater = "干孔";
    h.ObservationDate = EncodeDate(2006, 4, 10);
    h.HaveRock = true;
    h.Bedrock = 4.5;
    h.XXX = 5;
    h.XX = 6.5;
    h.X = 8;
    // The image starts with a zero byte, so its length is given; a string made from the literal
    // alone would end there and be empty.
    SaveHdbFile(file, h, {{"BedInfo", std::string("\x00\xFF\x10", 3)}, {"SPT", ""}});

    TMemIniFile ini(file);
    EXPECT_EQ(HdbVersion(ini), "V3.0");
    TBoreholeHeader r = ReadHdbHeader(ini, Today);
    EXPECT_EQ(r.ZKNumber, h.ZKNumber);
    EXPECT_EQ(r.Altitude, h.Altitude);
    // 10.2 has no exact binary form, so this equality needs the number in the file to read back as
    // the very same double.
    EXPECT_EQ(r.Depth, h.Depth);
    EXPECT_EQ(r.Scale, h.Scale);
    EXPECT_EQ(r.PlotNumber, h.PlotNumber);
    EXPECT_EQ(r.BeginDate, h.BeginDate);
    EXPECT_EQ(r.FinishDate, h.FinishDate);
    EXPECT_EQ(r.Structure, h.Structure);
    EXPECT_EQ(r.Location, h.Location);
    EXPECT_EQ(r.Coordinate, h.Coordinate);
    EXPECT_EQ(r.Kinds, h.Kinds);
    EXPECT_EQ(r.Groundwater, h.Groundwater);
    EXPECT_EQ(r.ObservationDate, h.ObservationDate);
    EXPECT_TRUE(r.HaveRock);
    EXPECT_EQ(r.Bedrock, 4.5);
    EXPECT_EQ(r.XX, 6.5);
    // The section was written as BedInfo; asking in lower case shows that the lookup ignores case.
    EXPECT_EQ(ReadImage(ini, "bedinfo"), std::string("\x00\xFF\x10", 3));
    // The stale core runs and the empty image are not there.
    EXPECT_EQ(ReadImage(ini, "RQD"), "");
    EXPECT_FALSE(ini.SectionExists("RQD"));
    EXPECT_FALSE(ini.SectionExists("SPT"));
    // BASIC is a section the export does write, so the missing key shows that the old content is
    // replaced whole, not merged key by key.
    EXPECT_FALSE(ini.ValueExists("BASIC", "Old"));
}

TEST(ExchangeFiles, AFileWithoutKeysReadsTheDefaults)
{
    TempDir dir;
    WriteFileBytes(dir.File("a.hdb"), "[BASIC]\r\nNumber=ZK2\r\nDepth=12.5\r\n");
    TMemIniFile ini(dir.File("a.hdb"));
    // A file that names no version counts as V2.0, while one written by SaveHdbFile reads as V3.0.
    EXPECT_EQ(HdbVersion(ini), "V2.0");
    // The date for missing keys is passed in, so the expected dates do not depend on the clock.
    TBoreholeHeader h = ReadHdbHeader(ini, Today);
    EXPECT_EQ(h.Altitude, 300.0);
    EXPECT_EQ(h.Scale, "1:100");
    // Built from the Depth in the file: 12.5 becomes 12.50, with two decimals, after the 91.
    EXPECT_EQ(h.Structure, "91 12.50");
    EXPECT_EQ(h.Coordinate, "X = ? , Y = ?");
    EXPECT_EQ(h.Kinds, "硬质合金钻头");
    EXPECT_EQ(h.Angle, "垂直地面");
    EXPECT_EQ(h.BeginDate, Today);
    EXPECT_EQ(h.ObservationDate, Today);
    EXPECT_FALSE(h.HaveRock);
    EXPECT_EQ(ReadImage(ini, "BedInfo"), "") << "no strata section, no strata";

    // DTNumber is read from the key Numer, so the spelling in this text has to stay as it is.
    WriteFileBytes(dir.File("b.dtd"), "[BASIC]\r\nNumer=DT9\r\n");
    TMemIniFile dtd(dir.File("b.dtd"));
    TDptHole d = ReadDtdHeader(dtd, Today);
    EXPECT_EQ(d.DTNumber, "DT9");
    EXPECT_EQ(d.Scale, "1:100");
    EXPECT_EQ(d.TestType, "重型重力触探（N63.5）");
    EXPECT_EQ(d.TestDate, Today);
    EXPECT_EQ(d.Groundwater, 0) << "a file without the water level reads 0";
}

TEST(ExchangeFiles, ATestHoleKeepsItsWaterLevelOnARoundTrip)
{
    TempDir dir;
    const String file = dir.File("DT1.dtd");
    WriteFileBytes(file, "[TestData]\r\nData=00\r\n");
    TDptHole h;
    h.DTNumber = "DT1";
    h.Altitude = 301.5;
    h.Depth = 6.3;
    h.Scale = "1:50";
    h.Coordinate = "左岸";
    h.TestDate = EncodeDate(2006, 4, 7);
    h.TestType = "超重型重力触探（N120）";
    h.FcInfo = "3 6.3";
    // Differs from the 0 that a file without the key gives, so a level that was not saved would
    // show.
    h.Groundwater = 2.75;
    // The last argument is the image of the readings; left empty, it must also remove the TestData
    // section already in the file.
    SaveDtdFile(file, h, "");
    TMemIniFile ini(file);
    TDptHole r = ReadDtdHeader(ini, Today);
    EXPECT_EQ(r.Groundwater, 2.75);
    EXPECT_EQ(r.FcInfo, "3 6.3");
    EXPECT_EQ(r.TestType, h.TestType);
    EXPECT_EQ(r.Altitude, 301.5);
    EXPECT_FALSE(ini.SectionExists("TestData")) << "no readings, no stale readings";
    // The water level follows the layers in the file.
    std::string text = ReadFileBytes(file);
    // Searches the raw text, because the order of keys cannot be seen through the values read from
    // the ini object.
    EXPECT_LT(text.find("FcInfo="), text.find("Groundwater="));
}

TEST(ExchangeFiles, AnImageThatIsNotHexadecimalIsRefused)
{
    TempDir dir;
    WriteFileBytes(dir.File("c.hdb"), "[BASIC]\r\nNumber=ZK3\r\n[RQD]\r\nData=01G2\r\n");
    TMemIniFile ini(dir.File("c.hdb"));
    // The file opens without complaint and only reading the image throws. The first pair, 01, is
    // valid and G2 is not, so a bad digit further on refuses the whole image instead of returning
    // the bytes before it.
    Thrown t = WhatThrew([&] { ReadImage(ini, "RQD"); });
    EXPECT_EQ(t.Class, "EReadError");
    EXPECT_EQ(t.Message, "文件 " + dir.File("c.hdb") + " 已损坏，[RQD] Data：数据不是十六进制文本");
}

}  // namespace
