/*
 * Turns old INI-text exchange files into records and refuses a damaged file by throwing.
 * ReadZhuFile and ReadOldDtdFile return a fresh record, while ReadHdbPackets appends rows to one
 * the caller already has and leaves its header alone. Numbered sections go through CountOf, which
 * bounds the promised count, and then Require, which checks the keys an entry must have before
 * they are read with a default. Sections holding a data packet go through LoadPacket, and their
 * rows are then walked in packet order.
 */
#include "boreholes/OldFiles.h"

#include "app/IniFileCheck.h"

#include "boreholes/BoreholeChecks.h"
#include "boreholes/ExchangeFiles.h"

#include <functional>
#include <memory>

#include "platform/classes/IniFiles.h"
#include "platform/classes/Strings.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Text that is no number counts as 0 and raises nothing, so " 12.5 " gives 12.5 and "abc" gives 0.
double NumberOrZero(const String& s)
{
    double v;
    return TryStrToFloat(Trim(s), v) ? v : 0;
}

// Callers rely on this not returning: ReadOldDtdFile uses its field pointers straight after the
// check that calls it.
[[noreturn]] void Damaged(TCustomIniFile& Ini, const String& Where, const String& Why)
{
    FileDamage(Ini.GetFileName(), Where, Why);
}

// The entry count of a numbered section, bounded by the keys it holds.
int CountOf(TCustomIniFile& Ini, const String& Section, int KeysPerEntry)
{
    // The count is the first key of its section: a section without it was cut after its name.
    if (HasSection(Ini, Section) && !Ini.ValueExists(Section, "Count"))
        Damaged(Ini, "[" + Section + "]", "这一节缺少 Count，文件不完整");
    int count = Ini.ReadInteger(Section, "Count", 0);
    // An absent section reads as 0 here and means no entries; a negative count is treated the same
    // way.
    if (count <= 0) return 0;
    TStringList keys;
    Ini.ReadSection(Section, &keys);
    // The product is taken in 64 bits so that a huge Count cannot overflow and slip under the
    // bound. The Count key is itself in the total, which makes the bound loose by one: a section
    // with Count=1, one key per entry and nothing else passes, as 1 > 1 is false, and Require then
    // refuses the missing entry.
    if (static_cast<int64_t>(count) * KeysPerEntry > keys.GetCount())
        Damaged(Ini, "[" + Section + "] Count",
                "声称有 " + IntToStr(count) + " 个条目，但这一节只有 " + IntToStr(keys.GetCount()) + " 个键");
    return count;
}

// A numbered key the format writes for every entry the count promises: one
// that is missing was lost where the file was cut.
void Require(TCustomIniFile& Ini, const String& Section, const String& Key)
{
    if (!Ini.ValueExists(Section, Key)) Damaged(Ini, "[" + Section + "] " + Key, "缺少这个键，文件不完整");
}

// Loads the client-dataset data packet of [Section] Data into Ds: its XML
// as text, or as hexadecimal bytes as the INI wrapper writes a stream. False
// when the section holds none. What names the rows in the refusal of a
// binary packet.
bool LoadPacket(TCustomIniFile& Ini, const String& Section, const String& What, TClientDataSet& Ds)
{
    // An absent section is no damage, but one that is there must have its Data key. A key with a
    // blank value passes and answers false below.
    if (HasSection(Ini, Section)) Require(Ini, Section, "Data");
    const String raw = Trim(Ini.ReadString(Section, "Data", ""));
    if (raw.empty()) return false;
    const String where = "[" + Section + "] Data";
    // The first character tells the two forms apart: '<' means the XML stands there as text and is
    // recoded to GBK, anything else is read as an encoded image of the bytes.
    const std::string bytes = raw[0] == '<' ? Utf8ToGbk(raw) : ReadImage(Ini, Section);
    const size_t start = bytes.find_first_not_of(" \t\r\n");
    // Decoded bytes must also begin with '<' after any blanks; this is what turns away a binary
    // packet before the parser sees it.
    if (start == std::string::npos || bytes[start] != '<')
        Damaged(Ini, where, What + "是二进制格式的数据包，只能读取 XML 格式的数据包");
    try {
        // A parser error is turned into a refusal that names the file and section, with the
        // parser's own message kept in brackets.
        Ds.SetXMLData(bytes);
    } catch (const Exception& e) {
        Damaged(Ini, where, "数据包已损坏（" + e.Message + "）");
    }
    return true;
}

// The packet's field at a position counted from 1.
TField* Column(TCustomIniFile& Ini, const String& Section, TClientDataSet& Ds, int Position)
{
    // Called from inside the row loops, so a packet with too few columns but no rows is accepted
    // as empty.
    if (Position > Ds.GetFieldCount())
        Damaged(Ini, "[" + Section + "] Data",
                "数据包只有 " + IntToStr(Ds.GetFieldCount()) + " 列，少于 " + IntToStr(Position) + " 列");
    return Ds.Fields(Position - 1);
}

}  // namespace

void ReadHdbPackets(TCustomIniFile& Ini, TBoreholeFile& File)
{
    // Each section's rows, read by position: the strata packet has no number
    // column, the others start with one.
    auto each = [&](const char* Section, const std::function<void(TClientDataSet&)>& Row) {
        TClientDataSet ds(nullptr);
        if (!LoadPacket(Ini, Section, "这一节的数据", ds)) return;
        for (ds.First(); !ds.GetEOF(); ds.Next()) Row(ds);
    };
    each("BedInfo", [&](TClientDataSet& d) {
        // Braced lists are evaluated left to right, so the refusal names the first column that is
        // lacking. DepthSpace has no column in the packet and is set to 0.
        File.Strata.push_back({Column(Ini, "BedInfo", d, 1)->GetAsString(), Column(Ini, "BedInfo", d, 2)->GetAsFloat(),
                               Column(Ini, "BedInfo", d, 3)->GetAsString(), 0, Column(Ini, "BedInfo", d, 4)->GetAsString()});
    });
    each("RQD", [&](TClientDataSet& d) {
        File.CoreRuns.push_back({Column(Ini, "RQD", d, 2)->GetAsFloat(), Column(Ini, "RQD", d, 3)->GetAsFloat(),
                                 Column(Ini, "RQD", d, 4)->GetAsFloat()});
    });
    each("SPT", [&](TClientDataSet& d) {
        File.Spt.push_back({Column(Ini, "SPT", d, 2)->GetAsFloat(), Column(Ini, "SPT", d, 3)->GetAsInteger()});
    });
    each("Sample", [&](TClientDataSet& d) {
        File.Samples.push_back({Column(Ini, "Sample", d, 2)->GetAsFloat(), Column(Ini, "Sample", d, 3)->GetAsString()});
    });
    each("Hydrology", [&](TClientDataSet& d) {
        // Column 4 goes to K; Kinds has no column and stays empty.
        File.Hydrology.push_back({Column(Ini, "Hydrology", d, 2)->GetAsFloat(), Column(Ini, "Hydrology", d, 3)->GetAsFloat(),
                                  Column(Ini, "Hydrology", d, 4)->GetAsString(), ""});
    });
}

TBoreholeFile ReadZhuFile(TCustomIniFile& Ini, TDateTime Today, bool (*IsNumberText)(const String&))
{
    TBoreholeFile f;
    TBoreholeHeader& h = f.Header;
    const String b = "BASIC";
    h.ZKNumber = Trim(Ini.ReadString(b, "Number", ""));
    h.Altitude = Ini.ReadFloat(b, "High", 0);
    h.Location = Ini.ReadString(b, "Position", "");
    h.Coordinate = Ini.ReadString(b, "Coordinate", "X = ？ , Y = ？");
    h.Angle = Ini.ReadString(b, "Angle", "");
    h.Kinds = Ini.ReadInteger(b, "Kinds", 0) != 0 ? "金钢石钻头" : "硬质合金钻头";
    const String water = Ini.ReadString(b, "Water", "");
    // The split is at the first '/', so a date written with slashes stays whole: "3.2/2006/4/7"
    // gives "3.2" and "2006/4/7". Once there is a slash the rest must be a date, or the file is
    // refused; without one the date comes from WaterDate.
    size_t slash = water.find('/');
    if (slash != String::npos) {
        h.Groundwater = water.substr(0, slash);
        TDateTime d;
        if (!TryStrToDate(Trim(water.substr(slash + 1)), d))
            Damaged(Ini, "[BASIC] Water", "“" + water.substr(slash + 1) + "”不是日期");
        h.ObservationDate = d;
    } else {
        h.Groundwater = water;
        h.ObservationDate = Ini.ReadDate(b, "WaterDate", Today);
    }
    h.BeginDate = Ini.ReadDate(b, "StartDate", Today);
    h.FinishDate = Ini.ReadDate(b, "EndDate", Today);
    const String rock = Ini.ReadString(b, "Rock", "");
    // With no number test supplied, or a text that fails it, HaveRock is false and Bedrock is 0,
    // so readers must look at HaveRock before using the depth.
    h.HaveRock = IsNumberText && IsNumberText(rock);
    h.Bedrock = h.HaveRock ? NumberOrZero(rock) : 0;
    h.XXX = Ini.ReadFloat(b, "QFH", 0);
    h.XX = Ini.ReadFloat(b, "RFH", 0);
    h.X = Ini.ReadFloat(b, "WFH", 0);
    h.Structure = Ini.ReadString(b, "ZKJG", "");
    h.Scale = "1:100";
    h.PlotNumber = "未指定";
    const std::vector<String> bottoms = SplitOnBlanks(Ini.ReadString(b, "FCDeep", ""));
    const std::vector<String> names = SplitOnBlanks(Ini.ReadString(b, "FCDM", ""));
    // A bottom that is no number becomes 0 and is not dropped, which keeps the later bottoms
    // paired with their names.
    for (size_t i = 0; i < bottoms.size(); ++i)
        f.Strata.push_back({"mlQ4", NumberOrZero(bottoms[i]), names.size() == bottoms.size() ? names[i] : "未知", 0, ""});
    // The hole depth is the last bottom listed, not the largest: "2.5 6 11" gives 11.
    h.Depth = f.Strata.empty() ? 0 : f.Strata.back().FCdepth;
    // The count in Deep governs CQ and RQD as well. CountOf has bounded Deep alone, so the Require
    // calls are what catch the other two sections being shorter.
    const int runs = CountOf(Ini, "Deep", 1);
    for (int n = 1; n <= runs; ++n) {
        const String k = std::to_string(n);
        Require(Ini, "Deep", "Deep" + k);
        Require(Ini, "CQ", "CQ" + k);
        Require(Ini, "RQD", "RQD" + k);
        f.CoreRuns.push_back({Ini.ReadFloat("Deep", "Deep" + k, 0), Ini.ReadFloat("CQ", "CQ" + k, 0),
                              Ini.ReadFloat("RQD", "RQD" + k, 0)});
    }
    const int tests = CountOf(Ini, "BG", 2);
    for (int n = 1; n <= tests; ++n) {
        const String k = std::to_string(n);
        Require(Ini, "BG", "Deep" + k);
        Require(Ini, "BG", "N" + k);
        f.Spt.push_back({Ini.ReadFloat("BG", "Deep" + k, 0), Ini.ReadInteger("BG", "N" + k, 0)});
    }
    // One key per entry, since only the depth is required; a sample without its Kind key gets the
    // default text.
    const int samples = CountOf(Ini, "QY", 1);
    for (int n = 1; n <= samples; ++n) {
        const String k = std::to_string(n);
        Require(Ini, "QY", "Deep" + k);
        f.Samples.push_back({Ini.ReadFloat("QY", "Deep" + k, 0), Ini.ReadString("QY", "Kind" + k, "岩样")});
    }
    return f;
}

TOldDptFile ReadOldDtdFile(TCustomIniFile& Ini, TDateTime Today)
{
    TOldDptFile f;
    TDptHole& h = f.Hole;
    const String b = "BASIC";
    h.DTNumber = Trim(Ini.ReadString(b, "Numer", ""));
    h.Altitude = NumberOrZero(Ini.ReadString(b, "High", "0"));
    h.Groundwater = NumberOrZero(Ini.ReadString(b, "Water", "0"));
    h.FcInfo = Ini.ReadString(b, "DZFCDeep", "");
    h.TestDate = Ini.ReadDate(b, "Date", Today);
    static const char* const scales[] = {"1:50", "1:100", "1:200"};
    static const char* const types[] = {"超重型重力触探（N120）", "重型重力触探（N63.5）", "轻型重力触探（N10）"};
    // The codes index the arrays below, hence the range checks. A missing key reads as 0 and so
    // picks the first text.
    int scale = Ini.ReadInteger(b, "Scale", 0), kind = Ini.ReadInteger(b, "Kinds", 0);
    if (scale >= 0 && scale <= 2) f.Scale = scales[scale];
    if (kind >= 0 && kind <= 2) f.TestType = types[kind];
    const int n = CountOf(Ini, "Grid", 3);
    for (int i = 1; i <= n; ++i) {
        const String k = std::to_string(i);
        // All three keys are checked before reading, because the default 0 would otherwise pass
        // for a real reading.
        for (const char* key : {"L", "D", "N"}) Require(Ini, "Grid", key + k);
        TDptRow r;
        r.L = Ini.ReadFloat("Grid", "L" + k, 0);
        r.Depth = Ini.ReadFloat("Grid", "D" + k, 0);
        r.N = Ini.ReadInteger("Grid", "N" + k, 0);
        f.Readings.push_back(r);
    }
    // Numbered readings win, and the packet is consulted only when there are none. A file with
    // neither still returns its header, with Readings empty.
    if (n >= 1) return f;
    TClientDataSet ds(nullptr);
    if (!LoadPacket(Ini, "Data", "读数", ds)) return f;
    // Columns are found by name here, unlike the by-position reading of the ".hdb" packets, so
    // their order in the packet does not matter.
    TField* l = ds.FindField("L");
    TField* depth = ds.FindField("Depth");
    TField* blows = ds.FindField("N");
    if (!l || !depth || !blows) Damaged(Ini, "[Data] Data", "数据包缺少 L、Depth 和 N 列");
    for (ds.First(); !ds.GetEOF(); ds.Next()) {
        TDptRow r;
        r.L = l->GetAsFloat();
        r.Depth = depth->GetAsFloat();
        r.N = blows->GetAsInteger();
        f.Readings.push_back(r);
    }
    return f;
}
