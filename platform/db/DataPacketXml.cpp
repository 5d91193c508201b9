// The client dataset's XML data packet:
//   <?xml version="1.0" standalone="yes"?>  <DATAPACKET Version="2.0"><METADATA><FIELDS>
//   <FIELD attrname="Length" fieldtype="i4"/>...</FIELDS><PARAMS/></METADATA>
//   <ROWDATA><ROW Length="1" N1="1.5"/>...</ROWDATA></DATAPACKET>
// all on one line, texts in the system code page, a null value being an
// absent attribute.

#include <charconv>
#include <cmath>
#include <cstring>

#include <pugixml.hpp>

#include "platform/db/DataPacket.h"
#include "platform/rtl/SysUtils.h"

namespace {

// One row ties a field type to its fieldtype and SUBTYPE attributes. Writing looks a row up by
// Type, reading by the two texts, so a type added here becomes writable and readable at once, and
// ValueText and ParseValue must agree on its value.
struct TTypeName {
    TFieldType Type;
    const char* FieldType;
    const char* SubType;   // nullptr: none
};

// The packet's names of the field types, the first match winning on reading.
const TTypeName TypeNames[] = {
    {ftString, "string", nullptr},
    {ftFixedChar, "string", "FixedChar"},
    {ftGuid, "string", "Guid"},
    {ftWideString, "string.uni", nullptr},
    {ftSmallint, "i2", nullptr},
    {ftInteger, "i4", nullptr},
    {ftAutoInc, "i4", "Autoinc"},
    {ftWord, "ui2", nullptr},
    {ftLargeint, "i8", nullptr},
    {ftBoolean, "boolean", nullptr},
    {ftFloat, "r8", nullptr},
    {ftCurrency, "r8", "Money"},
    {ftDate, "date", nullptr},
    {ftTime, "time", nullptr},
    {ftDateTime, "dateTime", nullptr},
    {ftBlob, "bin.hex", "Binary"},
    {ftMemo, "bin.hex", "Text"},
    {ftGraphic, "bin.hex", "Graphics"},
    {ftFmtMemo, "bin.hex", "Formatted"},
    {ftVarBytes, "bin.hex", "VarBytes"},
    {ftBytes, "bin.hex", nullptr},
};

// Detail is put behind the general "Invalid data packet" message, so the user learns which part of
// the packet was refused.
[[noreturn]] void PacketError(const String& Detail)
{
    DatabaseError(String(DBConsts::SInvalidPacket) + ": " + Detail);
}

// Types without a row, such as ftBCD, raise here. The returned reference points into the constant
// table and stays valid.
const TTypeName& NameOf(TFieldType Type)
{
    for (const TTypeName& t : TypeNames)
        if (t.Type == Type) return t;
    DatabaseError("Field type " + FieldTypeName(Type) + " cannot be written to a data packet");
}

// The types whose WIDTH is written, and for which the reader puts in a default when the width is
// missing or not positive.
bool HasWidth(TFieldType Type)
{
    return Type == ftString || Type == ftFixedChar || Type == ftGuid || Type == ftWideString || Type == ftBytes;
}

// ---- writing -----------------------------------------------------------------------------

void AppendEscaped(std::string& Out, const std::string& Text)
{
    // Text is handled byte by byte. The second byte of a GBK pair is 0x40 or higher, so half a
    // character cannot be taken for one of the five marks, all of which lie below that. The cast
    // to unsigned char keeps bytes above 0x7F from counting as negative and so as control
    // characters.
    for (char c : Text) {
        switch (c) {
        case '&': Out += "&amp;"; break;
        case '<': Out += "&lt;"; break;
        case '>': Out += "&gt;"; break;
        case '"': Out += "&quot;"; break;
        case '\'': Out += "&apos;"; break;
        default:
            // Line breaks and tabs would become blanks when the attribute is read back.
            if (static_cast<unsigned char>(c) < 0x20) Out += "&#" + std::to_string(static_cast<unsigned char>(c)) + ";";
            else Out += c;
        }
    }
}

void AppendAttribute(std::string& Out, const std::string& Name, const std::string& Value)
{
    Out += ' ';
    Out += Name;
    Out += "=\"";
    AppendEscaped(Out, Value);
    Out += '"';
}

const char Base64Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters of six bits each. A rest of one or two bytes is padded with
// '=': the single byte 0x4D gives 19 and 16, which is "TQ==".
std::string Base64Encode(const TValueBuffer& Bytes)
{
    std::string out;
    std::size_t i = 0;
    // The sum stands on the left because size() - 2 would wrap around for fewer than two bytes.
    for (; i + 2 < Bytes.size(); i += 3) {
        uint32_t v = (Bytes[i] << 16) | (Bytes[i + 1] << 8) | Bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out += Base64Chars[(v >> s) & 63];
    }
    if (i < Bytes.size()) {
        uint32_t v = Bytes[i] << 16;
        if (i + 1 < Bytes.size()) v |= Bytes[i + 1] << 8;
        out += Base64Chars[(v >> 18) & 63];
        out += Base64Chars[(v >> 12) & 63];
        out += i + 1 < Bytes.size() ? Base64Chars[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string TwoDigits(int V) { return V < 10 ? "0" + std::to_string(V) : std::to_string(V); }

// Day is the day number of a TTimeStamp, not a TDateTime: 693594 gives "18991230". The year is
// padded to four digits because ParseDate expects exactly eight.
std::string DateText(int32_t Day)
{
    int y, m, d;
    DecodeDate(TimeStampToDateTime({0, Day}), y, m, d);
    std::string year = std::to_string(y);
    while (year.size() < 4) year.insert(year.begin(), '0');
    return year + TwoDigits(m) + TwoDigits(d);
}

// The milliseconds follow the seconds without a point, always as three digits: 5400250 gives 5400
// seconds and 250 ms, so "01:30:00250".
std::string TimeText(int32_t MSecs)
{
    int ms = MSecs % 1000, s = MSecs / 1000;
    std::string milli = std::to_string(ms);
    while (milli.size() < 3) milli.insert(milli.begin(), '0');
    return TwoDigits(s / 3600) + ":" + TwoDigits(s / 60 % 60) + ":" + TwoDigits(s % 60) + milli;
}

std::string FloatText(double V)
{
    char buf[64];
    // Without a precision to_chars writes the shortest text that reads back as the same double,
    // and it ignores the locale, so the decimal mark stays a point.
    auto r = std::to_chars(buf, buf + sizeof buf, V);
    std::string text(buf, r.ptr);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

// Turns one native value into attribute text. The C++ type read in each case is the one ParseValue
// stores for the same field type: 16-bit integers for Boolean, day numbers for dates, milliseconds
// since midnight for times. A change here needs the same change there.
std::string ValueText(TFieldType Type, const TValueBuffer& V)
{
    switch (Type) {
    case ftString: case ftFixedChar: case ftGuid: case ftWideString:
        return Utf8ToGbk(ValueBufferText(V));
    case ftSmallint: return std::to_string(ValueBufferAs<int16_t>(V));
    case ftWord: return std::to_string(ValueBufferAs<uint16_t>(V));
    case ftInteger: case ftAutoInc: return std::to_string(ValueBufferAs<int32_t>(V));
    case ftLargeint: return std::to_string(ValueBufferAs<int64_t>(V));
    case ftBoolean: return ValueBufferAs<int16_t>(V) != 0 ? "TRUE" : "FALSE";
    case ftFloat: case ftCurrency: return FloatText(ValueBufferAs<double>(V));
    case ftDate: return DateText(ValueBufferAs<int32_t>(V));
    case ftTime: return TimeText(ValueBufferAs<int32_t>(V));
    case ftDateTime: {
        // A date and time is held as one double of milliseconds, so it is split into day and time
        // before the two halves are written.
        TTimeStamp ts = MSecsToTimeStamp(ValueBufferAs<double>(V));
        return DateText(ts.Date) + "T" + TimeText(ts.Time);
    }
    // The types held as raw bytes, the "bin.hex" rows of the table, go out as Base64.
    default:
        return Base64Encode(V);
    }
}

// ---- reading -----------------------------------------------------------------------------

int Base64Value(char C)
{
    const char* p = std::strchr(Base64Chars, C);
    // strchr also finds the terminating zero of the alphabet, so a zero character has to be
    // refused separately.
    return C && p ? static_cast<int>(p - Base64Chars) : -1;
}

// Appends to Out without clearing it. Padding, blanks and line breaks are skipped; another
// character outside the alphabet makes the result false, with the bytes decoded so far left in
// Out.
bool Base64Decode(const std::string& Text, TValueBuffer& Out)
{
    uint32_t acc = 0;
    int bits = 0;
    for (char c : Text) {
        if (c == '=' || c == '\r' || c == '\n' || c == ' ') continue;
        int v = Base64Value(c);
        if (v < 0) return false;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        // A byte is taken as soon as eight bits are there. For "TQ==" the accumulator is 0x4D0
        // with 12 bits; shifting out the 4 surplus bits gives 0x4D, and the surplus is dropped at
        // the end. Older bits leaving the top of acc do no harm, as they have been used.
        if (bits >= 8) {
            bits -= 8;
            Out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return true;
}

// Succeeds only if the whole text is a number that fits T: an empty text, "12 " and 70000 for a
// 16-bit integer are all refused.
template <typename T>
bool ParseInt(const std::string& Text, T& Value)
{
    auto r = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return r.ec == std::errc() && r.ptr == Text.data() + Text.size();
}

// The separators are dropped first, so 20240229, 2024-02-29 and 2024/02/29 all read alike. Day is
// set only when the parts also encode to a date.
bool ParseDate(const std::string& Text, int32_t& Day)
{
    std::string digits;
    for (char c : Text)
        if (c != '-' && c != '/') digits += c;
    int y = 0, m = 0, d = 0;
    if (digits.size() != 8 || !ParseInt(digits.substr(0, 4), y) || !ParseInt(digits.substr(4, 2), m) ||
        !ParseInt(digits.substr(6, 2), d))
        return false;
    TDateTime dt;
    if (!TryEncodeDate(y, m, d, dt)) return false;
    Day = DateTimeToTimeStamp(dt).Date;
    return true;
}

bool ParseTime(const std::string& Text, int32_t& MSecs)
{
    // hh:nn:ss, then the milliseconds with or without a point
    if (Text.size() < 8 || Text[2] != ':' || Text[5] != ':') return false;
    int h = 0, n = 0, s = 0, ms = 0;
    if (!ParseInt(Text.substr(0, 2), h) || !ParseInt(Text.substr(3, 2), n) || !ParseInt(Text.substr(6, 2), s))
        return false;
    std::string rest = Text.substr(8);
    if (!rest.empty() && rest[0] == '.') rest.erase(0, 1);
    if (!rest.empty() && (rest.size() > 3 || !ParseInt(rest, ms))) return false;
    if (h > 23 || n > 59 || s > 59) return false;
    // "01:30:00250" gives ((1 * 60 + 30) * 60 + 0) * 1000 + 250 = 5400250, the number TimeText
    // started from.
    MSecs = ((h * 60 + n) * 60 + s) * 1000 + ms;
    return true;
}

// The reverse of ValueText; false means the text does not suit the type. Utf8 says how the
// packet's texts are encoded, since buffers hold UTF-8 either way.
bool ParseValue(TFieldType Type, const std::string& Text, bool Utf8, TValueBuffer& Out)
{
    switch (Type) {
    case ftString: case ftFixedChar: case ftGuid: case ftWideString:
        Out = ValueBufferOf(Utf8 ? Text : GbkToUtf8(Text));
        return true;
    case ftSmallint: {
        int16_t v;
        if (!ParseInt(Text, v)) return false;
        Out = ValueBufferOf(v);
        return true;
    }
    case ftWord: {
        uint16_t v;
        if (!ParseInt(Text, v)) return false;
        Out = ValueBufferOf(v);
        return true;
    }
    case ftInteger: case ftAutoInc: {
        int32_t v;
        if (!ParseInt(Text, v)) return false;
        Out = ValueBufferOf(v);
        return true;
    }
    case ftLargeint: {
        int64_t v;
        if (!ParseInt(Text, v)) return false;
        Out = ValueBufferOf(v);
        return true;
    }
    case ftBoolean:
        // True is stored as -1 in 16 bits. ValueText writes TRUE for any value but zero.
        if (SameText(Text, "TRUE") || Text == "1" || Text == "-1") Out = ValueBufferOf(int16_t(-1));
        else if (SameText(Text, "FALSE") || Text == "0") Out = ValueBufferOf(int16_t(0));
        else return false;
        return true;
    case ftFloat: case ftCurrency: {
        double v = 0;
        auto r = std::from_chars(Text.data(), Text.data() + Text.size(), v);
        // from_chars also accepts "inf" and "nan", which must not get into a field.
        if (r.ec != std::errc() || r.ptr != Text.data() + Text.size() || !std::isfinite(v)) return false;
        Out = ValueBufferOf(v);
        return true;
    }
    case ftDate: {
        int32_t day;
        if (!ParseDate(Text, day)) return false;
        Out = ValueBufferOf(day);
        return true;
    }
    case ftTime: {
        int32_t ms;
        if (!ParseTime(Text, ms)) return false;
        Out = ValueBufferOf(ms);
        return true;
    }
    case ftDateTime: {
        // The date may stand alone: sep is then npos, substr takes the whole text, and the time
        // keeps its initial 0, midnight.
        auto sep = Text.find_first_of("T ");
        TTimeStamp ts;
        if (!ParseDate(Text.substr(0, sep), ts.Date)) return false;
        if (sep != std::string::npos && !ParseTime(Text.substr(sep + 1), ts.Time)) return false;
        Out = ValueBufferOf(TimeStampToMSecs(ts));
        return true;
    }
    default:
        Out.clear();
        // Out was cleared just before because the decoder appends.
        return Base64Decode(Text, Out);
    }
}

}  // namespace

// Each row lists its values in the order of Fields, and position i ties a value to its name and
// type. An unwritable type raises in the field loop, before a row is converted.
std::string BuildDataPacketXml(const std::vector<TDataPacketField>& Fields,
                               const std::vector<const TClientDataSet::TRowValues*>& Rows)
{
    std::string out = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    std::vector<std::string> names;
    for (const TDataPacketField& f : Fields) {
        const TTypeName& t = NameOf(f.DataType);
        // The names are converted once and kept, as each row uses them again as attribute names.
        names.push_back(Utf8ToGbk(f.Name));
        out += "<FIELD";
        AppendAttribute(out, "attrname", names.back());
        AppendAttribute(out, "fieldtype", t.FieldType);
        if (f.Required) AppendAttribute(out, "required", "true");
        if (f.ReadOnly) AppendAttribute(out, "readonly", "true");
        if (t.SubType) AppendAttribute(out, "SUBTYPE", t.SubType);
        // The width of a wide string counts two bytes per character: Size 20 is written as 40, and
        // the reader halves it.
        if (HasWidth(f.DataType))
            AppendAttribute(out, "WIDTH", std::to_string(f.DataType == ftWideString ? f.Size * 2 : f.Size));
        out += "/>";
    }
    out += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (const auto* row : Rows) {
        out += "<ROW";
        // A row shorter than the field list is allowed; the fields it lacks are left out like null
        // values.
        for (std::size_t i = 0; i < Fields.size() && i < row->size(); ++i)
            if ((*row)[i]) AppendAttribute(out, names[i], ValueText(Fields[i].DataType, *(*row)[i]));
        out += "/>";
    }
    out += "</ROWDATA></DATAPACKET>";
    return out;
}

// Fields and Rows are cleared only after the packet's frame has been checked. An error in a later
// field or row leaves them partly filled, so the caller should not use them after an exception.
void ParseDataPacketXml(const std::string& Bytes, std::vector<TDataPacketField>& Fields,
                        std::vector<TClientDataSet::TRowValues>& Rows)
{
    pugi::xml_document doc;
    // Bytes pass through unconverted; texts are decoded per the declaration below.
    pugi::xml_parse_result parsed =
        doc.load_buffer(Bytes.data(), Bytes.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
    if (!parsed) PacketError(String("not well-formed XML (") + parsed.description() + ")");
    // Without an encoding in the declaration the texts count as code page text. The declaration is
    // among the nodes only because parse_declaration was asked for.
    bool utf8 = false;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_declaration) utf8 = SameText(n.attribute("encoding").value(), "UTF-8");
    auto text = [utf8](const char* s) { return utf8 ? String(s) : GbkToUtf8(s); };

    pugi::xml_node packet = doc.child("DATAPACKET");
    if (!packet) PacketError("no DATAPACKET element");
    // pugixml answers a missing child with an empty node, so the chain also works without METADATA
    // and ends in the check below.
    pugi::xml_node fields = packet.child("METADATA").child("FIELDS");
    if (!fields) PacketError("no field list");

    Fields.clear();
    Rows.clear();
    // The rows' attributes are looked up by the names as they stand in the packet, because the
    // document keeps the bytes unconverted; the decoded names would not match code page bytes.
    std::vector<std::string> rawNames;
    for (pugi::xml_node f = fields.child("FIELD"); f; f = f.next_sibling("FIELD")) {
        TDataPacketField field;
        rawNames.push_back(f.attribute("attrname").value());
        field.Name = text(rawNames.back().c_str());
        if (field.Name.empty()) PacketError("a field without a name");
        std::string type = f.attribute("fieldtype").value();
        std::string subType = f.attribute("SUBTYPE").value();
        const TTypeName* found = nullptr;
        // A row with a subtype matches only that subtype and replaces a plain match found earlier;
        // a row without one serves while nothing else has matched. So "i4" with "Autoinc" ends as
        // ftAutoInc, and "i4" with an unknown subtype stays ftInteger.
        for (const TTypeName& t : TypeNames)
            if (type == t.FieldType && (t.SubType ? SameText(subType, t.SubType) : !found)) found = &t;
        if (!found) PacketError("field '" + field.Name + "' has the unknown type \"" + type + "\"");
        field.DataType = found->Type;
        int width = f.attribute("WIDTH").as_int(0);
        field.Size = field.DataType == ftWideString ? width / 2 : width;
        if (HasWidth(field.DataType) && field.Size <= 0) field.Size = field.DataType == ftGuid ? 38 : 20;
        field.Required = SameText(f.attribute("required").value(), "true");
        field.ReadOnly = SameText(f.attribute("readonly").value(), "true");
        Fields.push_back(field);
    }
    if (Fields.empty()) PacketError("no fields");

    // A packet without ROWDATA has no such child and yields no rows, which is not an error.
    for (pugi::xml_node r = packet.child("ROWDATA").child("ROW"); r; r = r.next_sibling("ROW")) {
        int rowState = r.attribute("RowState").as_int(0);
        // A row without RowState counts as 0. Any state but 0 and 4 stops the reading.
        if (rowState != 0 && rowState != 4) PacketError("rows with a change log cannot be read");
        TClientDataSet::TRowValues values(Fields.size());
        for (std::size_t i = 0; i < Fields.size(); ++i) {
            pugi::xml_attribute a = r.attribute(rawNames[i].c_str());
            // An absent attribute is a null and leaves the slot empty. An attribute with an empty
            // text is a value: an empty string for text fields, an error for numbers.
            if (!a) continue;
            TValueBuffer v;
            if (!ParseValue(Fields[i].DataType, a.value(), utf8, v))
                PacketError("\"" + text(a.value()) + "\" is not a valid value for field '" + Fields[i].Name + "'");
            values[i] = std::move(v);
        }
        Rows.push_back(std::move(values));
    }
}
