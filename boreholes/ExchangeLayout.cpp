/*
 * Each check picks the table of sections, keys and value kinds that fits the file and passes it to
 * CheckIniLayout, which compares the file with it. Where a version exists it is read first,
 * because it decides which table applies, and an unknown one is reported through FileDamage. The
 * HDB table is built anew on each call since its rules depend on the version; the other tables are
 * constants built on first use.
 */
#include "boreholes/ExchangeLayout.h"

#include "app/IniFileCheck.h"
#include "boreholes/ExchangeFiles.h"
#include "platform/classes/IniFiles.h"
#include "platform/rtl/SysUtils.h"

namespace {

using K = TIniKind;

// One list serves both HDB layouts, so a key's kind cannot differ between them. Required reaches
// every rule except that of Number, which stays optional here even in the current layout.
std::vector<TIniKeyRule> HdbHeaderKeys(bool Required)
{
    // The number is asked for by the import itself, with its own message.
    const bool r = Required;
    return {{"Number", K::Text, false},     {"Altitude", K::Number, r},      {"PlotNumber", K::Text, r},
            {"Depth", K::Number, r},        {"Scale", K::Text, r},           {"BeginDate", K::Date, r},
            {"FinishDate", K::DateTime, r}, {"Structure", K::Text, r},       {"Location", K::Text, r},
            {"Coordinate", K::Text, r},     {"Kinds", K::Text, r},           {"Angle", K::Text, r},
            {"Groundwater", K::Text, r},    {"ObservationDate", K::Date, r}, {"HaveRock", K::Flag, r},
            {"Bedrock", K::Number, r},      {"XXX", K::Number, r},           {"XX", K::Number, r},
            {"X", K::Number, r}};
}

// The current layout writes every header key; the older one's keys may be
// missing and read their defaults. Its packets are XML text or hexadecimal,
// checked by their reader.
TIniLayout HdbLayout(bool Current)
{
    // BASIC is demanded of both layouts. Product is described for both too, so an older file may
    // carry it, but its Version key is compulsory only when Current is set.
    TIniLayout l{{{"Product", {{"Version", K::Text, Current}}}, {"BASIC", HdbHeaderKeys(Current)}}, {"BASIC"}, !Current};
    if (Current) l.Required.push_back("Product");
    // A detail section is not added to Required, but the rule inside it makes Data compulsory. The
    // kind is Image for the current layout and Text for the older one.
    for (const String& s : HdbDetailSections()) l.Sections.push_back({s.c_str(), {{"Data", Current ? K::Image : K::Text, true}}});
    return l;
}

}  // namespace

void CheckHdbLayout(TCustomIniFile& Ini)
{
    // The default makes a file without a version count as "V2.0", so it is checked against the
    // older layout.
    const String version = Ini.ReadString("Product", "Version", "V2.0");
    if (version != "V2.0" && version != "V3.0")
        FileDamage(Ini.GetFileName(), "[Product] Version", QuotedValue(version) + "不是已知的版本（V2.0 或 V3.0）");
    CheckIniLayout(Ini, HdbLayout(version == "V3.0"));
}

// CQ and RQD have no Count of their own and name Deep as the section that holds it. With Count=3
// in Deep, the numbered entries of all three are measured against 3, while BG and QY each go by
// their own Count.
void CheckZhuLayout(TCustomIniFile& Ini)
{
    // The structure and the water level become columns a borehole must have.
    static const TIniLayout layout{
        {{"BASIC",
          {{"Number", K::Text, false},     {"High", K::Number, false},    {"Position", K::Text, false},
           {"Coordinate", K::Text, false}, {"Angle", K::Text, false},     {"Kinds", K::Integer, false},
           {"Water", K::Loose, true},      {"WaterDate", K::Date, false}, {"StartDate", K::Date, false},
           {"EndDate", K::Date, false},    {"Rock", K::Loose, false},     {"QFH", K::Number, false},
           {"RFH", K::Number, false},      {"WFH", K::Number, false},     {"ZKJG", K::Text, true},
           {"FCDeep", K::Numbers, false},  {"FCDM", K::Text, false}}},
         {"Deep", {{"Count", K::Integer, true}}, {{"Deep", K::Number, true}}, "Deep"},
         {"CQ", {}, {{"CQ", K::Number, true}}, "Deep"},
         {"RQD", {}, {{"RQD", K::Number, true}}, "Deep"},
         {"BG", {{"Count", K::Integer, true}}, {{"Deep", K::Number, true}, {"N", K::Integer, true}}, "BG"},
         {"QY", {{"Count", K::Integer, true}}, {{"Deep", K::Number, true}, {"Kind", K::Text, false}}, "QY"}},
        {"BASIC"},
        true};
    CheckIniLayout(Ini, layout);
}

void CheckDtdLayout(TCustomIniFile& Ini)
{
    // The empty default tells the two layouts apart. Unlike in CheckHdbLayout, "V2.0" is not
    // accepted here: a file either names "V3.0" or has no version.
    const String version = Ini.ReadString("Product", "Version", "");
    if (!version.empty()) {
        if (version != "V3.0")
            FileDamage(Ini.GetFileName(), "[Product] Version", QuotedValue(version) + "不是已知的版本（V3.0）");
        // The water level is ours: files of the earlier program lack it.
        static const TIniLayout current{
            {{"Product", {{"Version", K::Text, true}}},
             {"BASIC",
              {{"Numer", K::Text, false},   {"Altitude", K::Number, true}, {"Depth", K::Number, true},
               {"Scale", K::Text, true},    {"Coordinate", K::Text, true}, {"TestDate", K::Date, true},
               {"TestType", K::Text, true}, {"FcInfo", K::Text, true},     {"Groundwater", K::Number, false}}},
             {"TestData", {{"Data", K::Image, true}}}},
            {"Product", "BASIC"},
            false};
        CheckIniLayout(Ini, current);
        // Without this return a current file would go on to be checked against the older table,
        // which has other keys.
        return;
    }
    // A water level written as text ("干孔") reads 0, as it always did.
    static const TIniLayout old{
        {{"BASIC",
          {{"Numer", K::Text, false},   {"High", K::Number, false}, {"Water", K::Loose, false},
           {"DZFCDeep", K::Text, false}, {"Date", K::Date, false},  {"Scale", K::Integer, false},
           {"Kinds", K::Integer, false}}},
         {"Grid", {{"Count", K::Integer, true}}, {{"L", K::Number, true}, {"D", K::Number, true}, {"N", K::Integer, true}}, "Grid"},
         {"Data", {{"Data", K::Text, true}}}},
        {"BASIC"},
        true};
    // Only BASIC is required in the older table, so a file may hold its readings in Grid or in
    // Data.
    CheckIniLayout(Ini, old);
}
