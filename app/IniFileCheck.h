#pragma once
// Strict reading of INI text that comes from outside: the section files of
// the earlier program and the borehole and test-hole exchange files. The INI
// class reads what it can and turns the rest into defaults (a key it cannot
// find, a number it cannot read), so a damaged file would replace project
// data with defaults. These checks read the file's lines and each value's
// text first and refuse damage with EReadError naming the file and the place
// (the line, or the section and the key).

#include <vector>

#include "platform/rtl/System.h"

class TCustomIniFile;

// Raises EReadError: "文件 <FileName> 已损坏，<Where>：<Why>".
[[noreturn]] void FileDamage(const String& FileName, const String& Where, const String& Why);

// Refuses a file that cannot be whole INI text as the program writes it: an
// empty file, a UTF-8 byte-order mark (the files are GBK text; behind the
// mark the first section would not be found), NUL bytes, a lone carriage
// return, a line that is no GBK text, a last line without its line end
// (every line is written ended, so the file was cut there), a line longer
// than a key can mean unless it holds the value LongKey (an image of any
// length), a line before the first section or one that is neither a
// section, a key with its value, a comment nor blank, and a section or key
// given twice (a doubled file). Line ends may be CR LF or LF.
void CheckIniLines(const String& FileName, const String& LongKey);

// The kind of a value's text.
enum class TIniKind {
    Text,      // any text
    Number,    // a finite number of sensible size
    Integer,   // a whole number in decimal
    Date,      // a date in the short format
    DateTime,  // a date, perhaps with its time of day
    Flag,      // "0" or another whole number
    Image,     // hexadecimal bytes, checked by their reader; never empty
    Numbers,   // numbers parted by single blanks
    Loose,     // read by a rule of its own (a water level that may be "干孔")
};

struct TIniKeyRule {
    const char* Name;
    TIniKind Kind;
    bool Required;
};

// A section's keys; numbered keys are Name + n for n = 1 .. the Count of
// CountSection (whose "Count" is bounded by the keys it holds).
struct TIniSectionRule {
    const char* Name;
    std::vector<TIniKeyRule> Keys;
    std::vector<TIniKeyRule> Numbered = {};
    const char* CountSection = nullptr;
};

struct TIniLayout {
    std::vector<TIniSectionRule> Sections;
    std::vector<const char*> Required;   // sections the layout always writes
    bool EmptyIsDefault = false;         // an empty value reads as absent (older layouts)
};

// Refuses a section or key the layout does not know, a section or key it
// always writes that is missing, a value that is not of its kind, and a
// numbered key beyond its count or missing below it.
void CheckIniLayout(TCustomIniFile& Ini, const TIniLayout& Layout);

// Whether the file names the section, even one with no key left under it
// (SectionExists answers for sections with keys only).
bool IniHasSection(TCustomIniFile& Ini, const String& Section);

// "“text”", cut to a length a message can quote.
String QuotedValue(const String& Text);
