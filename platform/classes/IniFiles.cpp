/*
 * Reads and edits INI text line by line, leaving untouched lines as they were. Typed reads and
 * writes convert to and from text and pass through ReadString and WriteString. In TTextIniFile
 * these call BeforeAccess, work on the shared TIniContent in FContent, and after a change call
 * AfterChange. TMemIniFile leaves both hooks empty, so memory meets the disk just in LoadFile and
 * SaveFile. TIniFile fills them in: it reloads when the file's stamp differs from the one held,
 * and saves after a change.
 */
#include "platform/classes/IniFiles.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/classes/Internal.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/SysUtils.h"

// ---- the text of an INI file ------------------------------------------------------

// The lines of an INI file as they stand, so that a rewrite keeps comments,
// blank lines and the order of everything it does not touch.
class TIniContent {
public:
    void Parse(const String& Text);
    String Text() const;
    void Clear()
    {
        FPreamble.clear();
        FSections.clear();
    }

    bool Read(const String& Section, const String& Ident, String& Value) const;
    void Write(const String& Section, const String& Ident, const String& Value);
    void EraseSection(const String& Section);
    void DeleteKey(const String& Section, const String& Ident);
    std::vector<String> SectionNames() const;
    // Keys of the first section of that name, each once, with their values.
    std::vector<std::pair<String, String>> Entries(const String& Section) const;

    classes_internal::TFileStamp Stamp;   // the file as last read or written

private:
    struct TLine {
        // Raw is what Text() writes back, while Key and Value are what lookups use, so a change to
        // a key line must set both sides.
        String Raw;
        bool IsKey = false;
        String Key;
        String Value;
    };
    struct TSection {
        // Name is the trimmed text between the brackets, used for comparing; Header is the whole
        // line, with whatever follows the bracket.
        String Name;
        String Header;
        std::vector<TLine> Lines;
    };
    static TLine ParseLine(const String& Raw);
    const TSection* FindSection(const String& Name) const;
    static const TLine* FindKey(const TSection& Section, const String& Ident);

    std::vector<TLine> FPreamble;   // lines before the first section: not read
    std::vector<TSection> FSections;
};

namespace {

// A value is handed out without one pair of enclosing quotes: quotes in the
// file keep the blanks at a value's ends.
String Unquoted(const String& Value)
{
    // The size test keeps a lone quote character from counting as both opening and closing quote.
    // The two ends must match: "a" in double quotes gives a, but a double quote closed by a single
    // one stays as it is.
    if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') && Value.back() == Value.front())
        return Value.substr(1, Value.size() - 2);
    return Value;
}

bool HasLineBreak(const String& S)
{
    return S.find_first_of("\r\n") != String::npos;
}

// One digit of a number written in hexadecimal, -1 for any other character.
int HexDigit(char c)
{
    // HexBytes takes digits in pairs, so a zero is put in front: 'F' becomes "0F" and gives 15.
    std::string byte;
    return classes_internal::HexBytes(String("0") + c, byte) ? static_cast<unsigned char>(byte[0]) : -1;
}

}  // namespace

TIniContent::TLine TIniContent::ParseLine(const String& Raw)
{
    TLine line;
    line.Raw = Raw;
    String s = Trim(Raw);
    // Such lines keep IsKey false: they are written back from Raw, but no lookup finds them, even
    // when they contain '='.
    if (s.empty() || s[0] == ';' || s[0] == '[') return line;
    // The first '=' divides the line, so "a=b=c" is the key a with the value "b=c".
    auto eq = s.find('=');
    if (eq == String::npos) return line;
    line.IsKey = true;
    line.Key = Trim(s.substr(0, eq));
    line.Value = Trim(s.substr(eq + 1));
    return line;
}

void TIniContent::Parse(const String& Text)
{
    // Stamp is left alone here, because parsing says nothing about the state of the file.
    Clear();
    TStringList lines;
    lines.SetText(Text);
    for (int i = 0; i < lines.GetCount(); ++i) {
        String raw = lines.Get(i);
        String s = Trim(raw);
        // The first ']' ends the name. For "[ Main ] ; x" it is at index 7, so the six characters
        // from index 1 are taken and trimmed to "Main"; the rest survives in Header. Without a ']'
        // the line is kept as an ordinary line of the current section.
        auto close = s.find(']');
        if (!s.empty() && s[0] == '[' && close != String::npos) {
            FSections.push_back(TSection{Trim(s.substr(1, close - 1)), raw, {}});
            continue;
        }
        (FSections.empty() ? FPreamble : FSections.back().Lines).push_back(ParseLine(raw));
    }
}

String TIniContent::Text() const
{
    // Every line is ended with CR LF, including the last, whatever line breaks the parsed text
    // had.
    String text;
    for (const TLine& line : FPreamble) text += line.Raw + "\r\n";
    for (const TSection& section : FSections) {
        text += section.Header + "\r\n";
        for (const TLine& line : section.Lines) text += line.Raw + "\r\n";
    }
    return text;
}

// Answers the first match in file order, which hides later sections of the same name. The pointer
// goes into FSections and holds only until that vector changes.
const TIniContent::TSection* TIniContent::FindSection(const String& Name) const
{
    for (const TSection& section : FSections)
        if (AnsiSameText(section.Name, Name)) return &section;
    return nullptr;
}

const TIniContent::TLine* TIniContent::FindKey(const TSection& Section, const String& Ident)
{
    for (const TLine& line : Section.Lines)
        if (line.IsKey && AnsiSameText(line.Key, Ident)) return &line;
    return nullptr;
}

// Answers false and leaves Value alone when section or key is absent, so a caller can tell a
// missing key from one with an empty value.
bool TIniContent::Read(const String& Section, const String& Ident, String& Value) const
{
    const TSection* section = FindSection(Section);
    const TLine* line = section ? FindKey(*section, Ident) : nullptr;
    if (!line) return false;
    Value = Unquoted(line->Value);
    return true;
}

void TIniContent::Write(const String& Section, const String& Ident, const String& Value)
{
    // The finders are const, but the object they point into is not const here, so the cast only
    // gives back the write access this method already has.
    auto* section = const_cast<TSection*>(FindSection(Section));
    if (!section) {
        // A new section goes at the end, set off by a blank line.
        bool lastBlank = true;
        // A last section without lines ends in its own header, which is not blank. With no text at
        // all lastBlank stays true, so the file does not begin with an empty line.
        if (!FSections.empty())
            lastBlank = FSections.back().Lines.empty() ? false : Trim(FSections.back().Lines.back().Raw).empty();
        else if (!FPreamble.empty())
            lastBlank = Trim(FPreamble.back().Raw).empty();
        // This must come before the new section is added, since back() would then be the new one.
        // The blank line belongs to the previous section and goes with it if that is erased.
        if (!lastBlank) (FSections.empty() ? FPreamble : FSections.back().Lines).push_back(TLine{});
        FSections.push_back(TSection{Section, "[" + Section + "]", {}});
        // Taken after push_back, which may move the sections to other memory.
        section = &FSections.back();
    }
    if (auto* line = const_cast<TLine*>(FindKey(*section, Ident))) {
        // The key keeps the spelling it has in the file, but the line is rebuilt: "Size = 3" set
        // to 4 through "SIZE" becomes "Size=4".
        line->Value = Value;
        line->Raw = line->Key + "=" + Value;
        return;
    }
    // After the section's last key, so that blank lines and comments that
    // close the section stay where they are.
    std::size_t at = 0;
    // With the lines "a=1", a blank and a comment, at ends as 1 and the new key goes straight
    // below "a=1". In a section without keys it stays 0, directly under the header.
    for (std::size_t i = 0; i < section->Lines.size(); ++i)
        if (section->Lines[i].IsKey) at = i + 1;
    section->Lines.insert(section->Lines.begin() + static_cast<std::ptrdiff_t>(at),
                          TLine{Ident + "=" + Value, true, Ident, Value});
}

void TIniContent::EraseSection(const String& Section)
{
    // All sections of that name go, not just the first; otherwise a hidden later one would come
    // into view with its old values.
    std::erase_if(FSections, [&](const TSection& s) { return AnsiSameText(s.Name, Section); });
}

void TIniContent::DeleteKey(const String& Section, const String& Ident)
{
    auto* section = const_cast<TSection*>(FindSection(Section));
    if (!section) return;
    // Repeated keys are removed together, or deleting the first would uncover the second. The
    // section itself stays, even without keys, and so keeps hiding later sections of its name.
    std::erase_if(section->Lines, [&](const TLine& l) { return l.IsKey && AnsiSameText(l.Key, Ident); });
}

std::vector<String> TIniContent::SectionNames() const
{
    std::vector<String> names;
    // A section is listed only if a search for its name ends at that very object, which drops
    // later duplicates. The search runs once per section, so the cost grows with the square of
    // their number.
    for (const TSection& section : FSections)
        if (FindSection(section.Name) == &section) names.push_back(section.Name);
    return names;
}

std::vector<std::pair<String, String>> TIniContent::Entries(const String& Section) const
{
    std::vector<std::pair<String, String>> entries;
    const TSection* section = FindSection(Section);
    if (!section) return entries;
    // Comparing addresses keeps just the first of equal keys: "a=1" followed by "A=2" gives the
    // single entry a with 1, the same value Read finds.
    for (const TLine& line : section->Lines)
        if (line.IsKey && FindKey(*section, line.Key) == &line)
            entries.emplace_back(line.Key, Unquoted(line.Value));
    return entries;
}

// ---- TCustomIniFile -----------------------------------------------------------

int TCustomIniFile::ReadInteger(const String& Section, const String& Ident, int Default)
{
    String text = Trim(ReadString(Section, Ident, String()));
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        long long value = 0;
        for (std::size_t i = 2; i < text.size(); ++i) {
            int digit = HexDigit(text[i]);
            // The range is tested before multiplying, so value stays far below the limit of long
            // long however many digits follow. Leading zeros do not count against it:
            // "0x00000001F" is 31.
            if (digit < 0 || value > 0xFFFFFFFFLL) return Default;
            value = value * 16 + digit;
        }
        // Catches the case where the last digit itself crossed the limit, as in "0x100000000",
        // which the test inside the loop sees too early.
        if (value > 0xFFFFFFFFLL) return Default;
        // Eight digits reach the whole 32 bits, as the negative numbers.
        return static_cast<int>(static_cast<uint32_t>(value));
    }
    return StrToIntDef(text, Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, int Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default)
{
    String text = Trim(ReadString(Section, Ident, String()));
    if (text.empty()) return Default;
    int number = 0;
    // Only text that converts to the number zero is false; a word that is no number falls through
    // to true, whatever it says.
    if (TryStrToInt(text, number)) return number != 0;
    return true;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const String& Section, const String& Ident, double Default)
{
    String text = ReadString(Section, Ident, String());
    double value = 0;
    return !text.empty() && TryStrToFloat(text, value) ? value : Default;
}

void TCustomIniFile::WriteFloat(const String& Section, const String& Ident, double Value)
{
    // Files carry '.' whatever the locale's decimal separator is.
    String text = FloatToStr(Value);
    const char separator = FormatSettings().DecimalSeparator;
    // With ',' as the separator, 1.5 arrives as "1,5" and is stored as "1.5".
    if (separator != '.') std::replace(text.begin(), text.end(), separator, '.');
    WriteString(Section, Ident, text);
}

namespace {

// The common path of the date and time reads, which differ only in the Parse function they pass. A
// missing key, an empty value and text that Parse refuses all give Default.
TDateTime ReadWith(TCustomIniFile& Ini, const String& Section, const String& Ident, TDateTime Default,
                   bool (*Parse)(const String&, TDateTime&))
{
    String text = Ini.ReadString(Section, Ident, String());
    TDateTime value = 0;
    return !text.empty() && Parse(text, value) ? value : Default;
}

}  // namespace

TDateTime TCustomIniFile::ReadDate(const String& Section, const String& Ident, TDateTime Default)
{
    return ReadWith(*this, Section, Ident, Default, TryStrToDate);
}

void TCustomIniFile::WriteDate(const String& Section, const String& Ident, TDateTime Value)
{
    WriteString(Section, Ident, DateToStr(Value));
}

TDateTime TCustomIniFile::ReadDateTime(const String& Section, const String& Ident, TDateTime Default)
{
    return ReadWith(*this, Section, Ident, Default, TryStrToDateTime);
}

void TCustomIniFile::WriteDateTime(const String& Section, const String& Ident, TDateTime Value)
{
    WriteString(Section, Ident, DateTimeToStr(Value));
}

TDateTime TCustomIniFile::ReadTime(const String& Section, const String& Ident, TDateTime Default)
{
    return ReadWith(*this, Section, Ident, Default, TryStrToTime);
}

void TCustomIniFile::WriteTime(const String& Section, const String& Ident, TDateTime Value)
{
    WriteString(Section, Ident, TimeToStr(Value));
}

int TCustomIniFile::ReadBinaryStream(const String& Section, const String& Name, TStream* Value)
{
    String text = ReadString(Section, Name, String());
    // Nothing is written to the stream for a missing or empty value, and its position stays put.
    if (text.empty()) return 0;
    std::string bytes;
    // The whole text is decoded before the stream is touched, so bad data cannot leave part of
    // itself there. "0AFF" gives the two bytes 10 and 255.
    if (!classes_internal::HexBytes(text, bytes))
        throw EConvertError("The value " + Name + " of [" + Section + "] is not hexadecimal data");
    int64_t start = Value->GetPosition();
    Value->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // A memory stream is handed back ready to be read.
    if (dynamic_cast<TCustomMemoryStream*>(Value)) Value->SetPosition(start);
    return static_cast<int>(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const String& Section, const String& Name, TStream* Value)
{
    int64_t start = Value->GetPosition();
    int64_t count = Value->GetSize() - start;
    // A position at or past the end leaves nothing to store, and the negative count must not reach
    // the unsigned size. The key is then written with an empty value, which ReadBinaryStream
    // answers with 0.
    std::string bytes(static_cast<std::size_t>(count > 0 ? count : 0), '\0');
    if (!bytes.empty()) Value->ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // A memory stream returns to where it was; other streams stay behind the bytes just read.
    if (dynamic_cast<TCustomMemoryStream*>(Value)) Value->SetPosition(start);
    WriteString(Section, Name, classes_internal::HexText(bytes));
}

bool TCustomIniFile::SectionExists(const String& Section)
{
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.GetCount() > 0;
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident)
{
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.IndexOf(Ident) >= 0;
}

// ---- TTextIniFile ---------------------------------------------------------------

TTextIniFile::TTextIniFile(const String& FileName)
    : TCustomIniFile(FileName), FContent(std::make_unique<TIniContent>())
{
}

// Defined here because unique_ptr needs the complete TIniContent to delete it, and the header only
// declares that class.
TTextIniFile::~TTextIniFile() = default;

String TTextIniFile::ReadString(const String& Section, const String& Ident, const String& Default)
{
    BeforeAccess();
    String value;
    // Default stands in for a missing key only; a key with an empty value gives the empty string.
    return FContent->Read(Section, Ident, value) ? value : Default;
}

void TTextIniFile::WriteString(const String& Section, const String& Ident, const String& Value)
{
    // The names and the value are checked before BeforeAccess, so a refused write changes neither
    // memory nor file. A section "a]b" would be read back as "a".
    if (HasLineBreak(Section) || Section.find(']') != String::npos)
        throw EIniFileException("An INI section name cannot hold \"" + Section + "\"");
    if (HasLineBreak(Ident) || Ident.find('=') != String::npos || Trim(Ident).empty() || Ident[0] == '[' ||
        Ident[0] == ';')
        throw EIniFileException("An INI key cannot be named \"" + Ident + "\"");
    // The rest of the value would become a line of its own at the next parse.
    if (HasLineBreak(Value))
        throw EIniFileException("The INI value " + Ident + " cannot hold a line break");
    BeforeAccess();
    // Parsing trims names as well, so the section and key are found under the same names before
    // and after a reload.
    FContent->Write(Trim(Section), Trim(Ident), Value);
    AfterChange();
}

bool TTextIniFile::ValueExists(const String& Section, const String& Ident)
{
    BeforeAccess();
    String value;
    return FContent->Read(Section, Ident, value);
}

namespace {

// Replaces the strings by Items as one change.
void FillStrings(TStrings* Strings, const std::vector<String>& Items)
{
    // The update bracket must be closed on every way out; without the catch an exception from Add
    // would leave the strings in their updating state.
    Strings->BeginUpdate();
    try {
        Strings->Clear();
        for (const String& item : Items) Strings->Add(item);
    } catch (...) {
        Strings->EndUpdate();
        throw;
    }
    Strings->EndUpdate();
}

}  // namespace

void TTextIniFile::ReadSection(const String& Section, TStrings* Strings)
{
    BeforeAccess();
    std::vector<String> keys;
    for (const auto& entry : FContent->Entries(Section)) keys.push_back(entry.first);
    FillStrings(Strings, keys);
}

void TTextIniFile::ReadSections(TStrings* Strings)
{
    BeforeAccess();
    FillStrings(Strings, FContent->SectionNames());
}

void TTextIniFile::ReadSectionValues(const String& Section, TStrings* Strings)
{
    BeforeAccess();
    std::vector<String> pairs;
    // Values come without their enclosing quotes, so these pairs can differ from the lines in the
    // file.
    for (const auto& entry : FContent->Entries(Section)) pairs.push_back(entry.first + "=" + entry.second);
    FillStrings(Strings, pairs);
}

void TTextIniFile::EraseSection(const String& Section)
{
    BeforeAccess();
    FContent->EraseSection(Section);
    // Called even if no section matched, so a TIniFile writes its file in that case too.
    AfterChange();
}

void TTextIniFile::DeleteKey(const String& Section, const String& Ident)
{
    BeforeAccess();
    FContent->DeleteKey(Section, Ident);
    AfterChange();
}

void TTextIniFile::LoadFile()
{
    // The new text is read aside: a file that cannot be read leaves the
    // values as they were.
    auto fresh = std::make_unique<TIniContent>();
    try {
        std::string bytes;
        classes_internal::ReadWholeFile(FFileName, bytes);   // no file: no values
        fresh->Parse(GbkToUtf8(bytes));
    } catch (EConvertError& e) {
        // Changes the exception in flight, so that the bare throw passes it on with the file name
        // in front.
        e.Message = FFileName + ": " + e.Message;
        throw;
    } catch (const std::bad_alloc&) {
        throw EOutOfResources("Not enough memory to read " + FFileName);
    }
    // LoadFile does not measure the file, so the old stamp is carried over; TIniFile sets the new
    // one afterwards.
    fresh->Stamp = FContent->Stamp;
    FContent = std::move(fresh);
}

void TTextIniFile::SaveFile()
{
    // The GBK bytes are complete before the file is opened, so an exception during conversion
    // leaves the file as it was.
    classes_internal::WriteWholeFile(FFileName, Utf8ToGbk(FContent->Text()));
}

// ---- TMemIniFile ----------------------------------------------------------------

TMemIniFile::TMemIniFile(const String& FileName) : TTextIniFile(FileName)
{
    LoadFile();
}

void TMemIniFile::UpdateFile()
{
    SaveFile();
}

void TMemIniFile::Clear()
{
    // Only the memory is emptied; the file keeps its text until UpdateFile.
    FContent->Clear();
}

void TMemIniFile::GetStrings(TStrings* List)
{
    List->SetText(FContent->Text());
}

void TMemIniFile::SetStrings(TStrings* List)
{
    FContent->Parse(List->GetText());
}

void TMemIniFile::Rename(const String& FileName, bool Reload)
{
    FFileName = FileName;
    // Without Reload the values in memory stay, and the next UpdateFile writes them under the new
    // name. The file of the old name is not touched.
    if (Reload) LoadFile();
}

// ---- TIniFile -------------------------------------------------------------------

TIniFile::TIniFile(const String& FileName) : TTextIniFile(FileName) {}

void TIniFile::BeforeAccess()
{
    // The stamp is taken before reading: if the file changes during the load, the stored stamp is
    // already out of date and the next access reads again.
    auto now = classes_internal::TFileStamp::Of(FFileName);
    // FLoaded is needed beside the stamp because a fresh stamp equals that of a missing file.
    if (FLoaded && now == FContent->Stamp) return;
    // Stays false if LoadFile raises, so the next access tries again.
    FLoaded = false;
    LoadFile();
    // Set only after LoadFile, which replaces the FContent object.
    FContent->Stamp = now;
    FLoaded = true;
}

void TIniFile::AfterChange()
{
    try {
        SaveFile();
    } catch (...) {
        // The memory holds a change the file did not take: read the file again next time.
        FLoaded = false;
        throw;
    }
    // Records the object's own write, so that the next access does not take it for a foreign
    // change and reload.
    FContent->Stamp = classes_internal::TFileStamp::Of(FFileName);
}

void TIniFile::UpdateFile()
{
    // Every write has reached the file already.
}
