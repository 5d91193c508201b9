/*
 * Turns resource string records into text through one process-wide table, read from a file of
 * identifier=text lines. The first lookup loads strings.txt from the program folder unless
 * LoadStringTable has already filled the table. ResetStringTable empties it, so the next lookup
 * loads again.
 */
#include "platform/rtl/ResStrings.h"

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

std::optional<std::map<String, String>>& Table()
{
    // An empty optional means not loaded yet, which differs from a loaded file without entries:
    // that one is not read again.
    static std::optional<std::map<String, String>> table;
    return table;
}

bool IsIdentifier(const String& s)
{
    if (s.empty()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

}  // namespace

void LoadStringTable(const String& FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    if (!in) throw EReadError("Cannot open the string table \"" + FileName + "\"");
    std::map<String, String> table;
    String line;
    int number = 0;
    auto fail = [&](const String& what) {
        throw EReadError("The string table \"" + FileName + "\", line " + std::to_string(number) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++number;
        // Binary mode keeps the '\r' of CRLF line ends, which would otherwise end up in the text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        for (size_t i = 0; i < line.size(); i += rtl_utf8::SequenceLength(line, i))
            if (!rtl_utf8::WellFormedAt(line, i)) fail("the text is not UTF-8");
        // Only the first '=' separates, so "A=b=c" gives A the text "b=c". Blanks around it are
        // kept, and one before it fails the identifier test.
        const size_t eq = line.find('=');
        if (eq == String::npos) fail("an entry needs an identifier, '=' and its text");
        const String id = line.substr(0, eq);
        if (!IsIdentifier(id)) fail("\"" + id + "\" is not an identifier");
        String text;
        for (size_t i = eq + 1; i < line.size(); ++i) {
            if (line[i] != '\\') {
                text += line[i];
                continue;
            }
            if (++i == line.size()) fail("the text ends inside an escape");
            switch (line[i]) {
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case '\\': text += '\\'; break;
            default: fail(String("unknown escape \\") + line[i]);
            }
        }
        // emplace leaves an existing entry alone and reports false, which exposes the duplicate.
        if (!table.emplace(id, text).second) fail("\"" + id + "\" is given twice");
    }
    // getline stops at the end of the file and on a read error alike; bad() tells them apart.
    if (in.bad()) throw EReadError("Cannot read the string table \"" + FileName + "\"");
    // Replaced only once the whole file has passed, so a failed load keeps the previous table.
    Table() = std::move(table);
}

void ResetStringTable()
{
    Table().reset();
}

String LoadResString(const TResStringRec* ResStringRec)
{
    if (!ResStringRec) return String();
    if (!Table()) LoadStringTable(ProgramFolder() + "strings.txt");
    auto it = Table()->find(ResStringRec->Identifier);
    // An identifier without an entry is shown as its own text.
    return it == Table()->end() ? String(ResStringRec->Identifier) : it->second;
}
