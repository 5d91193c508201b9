/*
 * Writes and reads the borehole and test-hole exchange files as INI text. Saving starts from an
 * emptied in-memory file, sets the header keys, adds the binary detail images and puts everything
 * on disk with one final UpdateFile. Reading works on an INI object the caller has opened: the
 * header functions fill in defaults for missing keys, and ReadImage returns one detail section's
 * bytes. Savers and readers share nothing but the key names, which must be changed in step on both
 * sides.
 */
#include "boreholes/ExchangeFiles.h"

#include "app/IniFileCheck.h"

#include <cstdio>

#include "platform/classes/IniFiles.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/SysUtils.h"

// These names are both the section names in the file and the keys SaveHdbFile looks up in Images.
// The list is built on the first call and shared afterwards.
const std::vector<String>& HdbDetailSections()
{
    static const std::vector<String> sections{"BedInfo", "RQD", "SPT", "Sample", "Hydrology"};
    return sections;
}

const char* const DtdDetailSection = "TestData";

namespace {

void WriteImage(TCustomIniFile& Ini, const String& Section, const std::string& Image)
{
    if (Image.empty()) return;
    TMemoryStream m;
    m.Write(Image.data(), static_cast<int>(Image.size()));
    // Writing leaves the position at the end, and WriteBinaryStream stores from the current
    // position on, so without this step no data would be stored.
    m.SetPosition(0);
    Ini.WriteBinaryStream(Section, "Data", &m);
}

// A new file in memory: whatever a file of that name held stays out of it.
std::unique_ptr<TMemIniFile> Fresh(const String& FileName)
{
    auto ini = std::make_unique<TMemIniFile>(FileName);
    // The constructor loads an existing file of that name. Clear empties only the memory copy; the
    // file on disk stays as it was until UpdateFile.
    ini->Clear();
    return ini;
}

}  // namespace

void SaveHdbFile(const String& FileName, const TBoreholeHeader& h, const std::map<String, std::string>& Images)
{
    auto ini = Fresh(FileName);
    const String b = "BASIC";
    ini->WriteString("Product", "Version", "V3.0");
    ini->WriteString(b, "Number", h.ZKNumber);
    ini->WriteFloat(b, "Altitude", h.Altitude);
    ini->WriteString(b, "PlotNumber", h.PlotNumber);
    ini->WriteFloat(b, "Depth", h.Depth);
    ini->WriteString(b, "Scale", h.Scale);
    // WriteDate drops the time of day, unlike the finish date below.
    ini->WriteDate(b, "BeginDate", h.BeginDate);
    // The end of drilling keeps its time of day: a round trip gives the row as stored.
    ini->WriteDateTime(b, "FinishDate", h.FinishDate);
    ini->WriteString(b, "Structure", h.Structure);
    ini->WriteString(b, "Location", h.Location);
    ini->WriteString(b, "Coordinate", h.Coordinate);
    ini->WriteString(b, "Kinds", h.Kinds);
    ini->WriteString(b, "Angle", h.Angle);
    ini->WriteString(b, "Groundwater", h.Groundwater);
    ini->WriteDate(b, "ObservationDate", h.ObservationDate);
    ini->WriteBool(b, "HaveRock", h.HaveRock);
    ini->WriteFloat(b, "Bedrock", h.Bedrock);
    ini->WriteFloat(b, "XXX", h.XXX);
    ini->WriteFloat(b, "XX", h.XX);
    ini->WriteFloat(b, "X", h.X);
    for (const String& s : HdbDetailSections()) {
        // Sections are looked up by the fixed list, so an image under any other name is not
        // written, and a section missing from the map is skipped.
        auto it = Images.find(s);
        if (it != Images.end()) WriteImage(*ini, s, it->second);
    }
    ini->UpdateFile();
}

void SaveDtdFile(const String& FileName, const TDptHole& h, const std::string& Readings)
{
    auto ini = Fresh(FileName);
    const String b = "BASIC";
    ini->WriteString("Product", "Version", "V3.0");
    // The key is spelled "Numer", and ReadDtdHeader asks for the same spelling; correcting one
    // side alone would lose the number, as would correcting both for files already written.
    ini->WriteString(b, "Numer", h.DTNumber);
    ini->WriteFloat(b, "Altitude", h.Altitude);
    ini->WriteFloat(b, "Depth", h.Depth);
    ini->WriteString(b, "Scale", h.Scale);
    ini->WriteString(b, "Coordinate", h.Coordinate);
    ini->WriteDate(b, "TestDate", h.TestDate);
    ini->WriteString(b, "TestType", h.TestType);
    ini->WriteString(b, "FcInfo", h.FcInfo);
    // The water level travels too: after the layers, where older readers
    // that do not know it look for nothing.
    ini->WriteFloat(b, "Groundwater", h.Groundwater);
    WriteImage(*ini, DtdDetailSection, Readings);
    ini->UpdateFile();
}

TBoreholeHeader ReadHdbHeader(TCustomIniFile& Ini, TDateTime Today)
{
    TBoreholeHeader h;
    const String b = "BASIC";
    h.ZKNumber = Trim(Ini.ReadString(b, "Number", ""));
    h.Altitude = Ini.ReadFloat(b, "Altitude", 300.0);
    h.PlotNumber = Ini.ReadString(b, "PlotNumber", "");
    h.Depth = Ini.ReadFloat(b, "Depth", 0);
    h.Scale = Ini.ReadString(b, "Scale", "1:100");
    h.BeginDate = Ini.ReadDate(b, "BeginDate", Today);
    h.FinishDate = Ini.ReadDateTime(b, "FinishDate", Today);
    // The default is built from h.Depth, so Depth must be read first: a depth of 12.5 gives "91
    // 12.50".
    h.Structure = Ini.ReadString(b, "Structure", "91 " + FormatFloat("0.00", h.Depth));
    h.Location = Ini.ReadString(b, "Location", "");
    h.Coordinate = Ini.ReadString(b, "Coordinate", "X = ? , Y = ?");
    h.Kinds = Ini.ReadString(b, "Kinds", "硬质合金钻头");
    h.Angle = Ini.ReadString(b, "Angle", "垂直地面");
    h.Groundwater = Ini.ReadString(b, "Groundwater", "");
    h.ObservationDate = Ini.ReadDate(b, "ObservationDate", Today);
    h.HaveRock = Ini.ReadBool(b, "HaveRock", false);
    h.Bedrock = Ini.ReadFloat(b, "Bedrock", 0);
    h.XXX = Ini.ReadFloat(b, "XXX", 0);
    h.XX = Ini.ReadFloat(b, "XX", 0);
    h.X = Ini.ReadFloat(b, "X", 0);
    return h;
}

TDptHole ReadDtdHeader(TCustomIniFile& Ini, TDateTime Today)
{
    TDptHole h;
    const String b = "BASIC";
    h.DTNumber = Trim(Ini.ReadString(b, "Numer", ""));
    h.Altitude = Ini.ReadFloat(b, "Altitude", 0);
    h.Depth = Ini.ReadFloat(b, "Depth", 0);
    h.Scale = Ini.ReadString(b, "Scale", "1:100");
    h.Coordinate = Ini.ReadString(b, "Coordinate", "");
    h.TestDate = Ini.ReadDate(b, "TestDate", Today);
    // The default keeps the "N63.5" part, from whose 'N' DptCurveScript takes its short label.
    h.TestType = Ini.ReadString(b, "TestType", "重型重力触探（N63.5）");
    h.FcInfo = Ini.ReadString(b, "FcInfo", "");
    // A file without the key gives 0, for which DptCurveScript draws no water mark.
    h.Groundwater = Ini.ReadFloat(b, "Groundwater", 0);
    return h;
}

String HdbVersion(TCustomIniFile& Ini) { return Ini.ReadString("Product", "Version", "V2.0"); }

bool HasSection(TCustomIniFile& Ini, const String& Section) { return IniHasSection(Ini, Section); }

std::string ReadImage(TCustomIniFile& Ini, const String& Section)
{
    // Tells two cases apart: a section that is absent passes on and yields an empty image, while
    // one that is named but has no Data counts as a damaged file.
    if (HasSection(Ini, Section) && !Ini.ValueExists(Section, "Data"))
        FileDamage(Ini.GetFileName(), "[" + Section + "]", "这一节缺少 Data，文件不完整");
    TMemoryStream m;
    // The conversion error alone would not say where the bad text is, so it is replaced by a
    // report with the file and section.
    try {
        Ini.ReadBinaryStream(Section, "Data", &m);
    } catch (const EConvertError& e) {
        FileDamage(Ini.GetFileName(), "[" + Section + "] Data", "数据不是十六进制文本");
    }
    // The length comes from the stream, so zero bytes inside the image are kept. The string is a
    // copy and outlives the stream.
    return std::string(reinterpret_cast<const char*>(m.GetMemory()), static_cast<size_t>(m.GetSize()));
}
