/*
 * Turns a line-based text description of tables into a new database file. ParseSchema splits each
 * line into words and lets the first word pick what is built. Field, index and row lines belong to
 * the table opened last, so the order of lines matters. Rows are kept as Jet SQL INSERT
 * statements, which WriteDatabase runs once the tables exist. The password is unscrambled after
 * the last line, so its text and its key may come in either order.
 */
#include "platform/daoengine/JetSchema.h"

#include <sqlite3.h>

#include <cctype>
#include <sstream>
#include <stdexcept>

namespace jet {

namespace {

// Quotes may open in the middle of a word, so default="a b" is the one word default=a b, and a
// lone "" still yields an empty word. A "#" starts a comment only where a word could begin: a#b
// stays whole. An empty result means a blank or comment-only line.
std::vector<std::string> SplitLine(const std::string& line, int number)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') { ++i; continue; }
        if (line[i] == '#') break;
        std::string word;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            if (line[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= line.size()) throw std::runtime_error("schema line " + std::to_string(number) + ": open quote");
                    if (line[i] == '"') {
                        // The doubled quote has to be tested before the closing one: "a""b" reads
                        // as a"b, not as two quoted pieces.
                        if (i + 1 < line.size() && line[i + 1] == '"') { word += '"'; i += 2; continue; }
                        ++i;
                        break;
                    }
                    word += line[i++];
                }
            } else {
                word += line[i++];
            }
        }
        out.push_back(word);
    }
    return out;
}

// Returns -1 for anything that is not a hex digit; the caller tests both digits before it combines
// them.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string ScramblePassword(const std::string& text, const std::string& key)
{
    std::string out = text;
    // Besides leaving the text as it is, this return keeps the modulo below from dividing by zero.
    if (key.empty()) return out;
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        const unsigned char k = static_cast<unsigned char>(key[i % key.size()]);
        // Example: 'a' (0x61) with key character 'K' (0x4B) keeps 6 and takes 1 ^ B = A, giving
        // 0x6A; a second pass takes A ^ B = 1 and is back at 0x61.
        out[i] = static_cast<char>((c & 0xF0) | ((c ^ k) & 0x0F));
    }
    return out;
}

Schema ParseSchema(const std::string& text)
{
    Schema s;
    std::string scrambled, key;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Throws, so the code after a failed check never runs. It reads number by reference and so
    // names the current line; blank and comment lines are counted too.
    auto fail = [&](const std::string& why) { throw std::runtime_error("schema line " + std::to_string(number) + ": " + why); };
    while (std::getline(in, line)) {
        ++number;
        const std::vector<std::string> w = SplitLine(line, number);
        if (w.empty()) continue;
        if (w[0] == "password-scrambled") {
            // The even length is what makes reading w[1][k + 1] below valid. Several such lines
            // add up to one password.
            if (w.size() != 2 || w[1].size() % 2) fail("password-scrambled wants hex bytes");
            for (size_t k = 0; k < w[1].size(); k += 2) {
                const int hi = HexDigit(w[1][k]), lo = HexDigit(w[1][k + 1]);
                if (hi < 0 || lo < 0) fail("not a hex byte");
                scrambled += static_cast<char>(hi * 16 + lo);
            }
        } else if (w[0] == "password-key") {
            if (w.size() != 2) fail("password-key wants one text");
            key = w[1];
        } else if (w[0] == "table") {
            if (w.size() != 2) fail("table wants a name");
            TableDef t;
            t.name = w[1];
            s.tables.push_back(t);
        } else if (w[0] == "field") {
            if (s.tables.empty()) fail("field outside a table");
            if (w.size() < 3) fail("field wants a name and a type");
            FieldDef f;
            f.name = w[1];
            f.type = TypeFromName(w[2]);
            if (f.type < 0) fail("unknown type " + w[2]);
            // A text field without a size gets 255; a number among the options below overrides it.
            if (f.type == dbText) f.size = 255;
            for (size_t k = 3; k < w.size(); ++k) {
                const std::string& a = w[k];
                if (!a.empty() && std::isdigit(static_cast<unsigned char>(a[0]))) f.size = std::stoi(a);
                else if (a == "required") f.required = true;
                else if (a == "zero-length=no") f.allowZeroLength = false;
                else if (a == "autonumber") f.attributes |= dbAutoIncrField;
                else if (a.rfind("default=", 0) == 0) f.defaultValue = a.substr(8);
                else if (a.rfind("format=", 0) == 0) f.format = a.substr(7);
                else if (a.rfind("caption=", 0) == 0) f.caption = a.substr(8);
                else fail("unknown field option " + a);
            }
            if ((f.attributes & dbAutoIncrField) && f.type != dbLong) fail("autonumber wants Long");
            s.tables.back().fields.push_back(f);
        } else if (w[0] == "index") {
            if (s.tables.empty()) fail("index outside a table");
            if (w.size() < 3) fail("index wants a name and fields");
            IndexDef x;
            x.name = w[1];
            // The words primary and unique count as flags wherever they stand after the index
            // name. "Amount-" is stored as field Amount, descending.
            for (size_t k = 2; k < w.size(); ++k) {
                if (w[k] == "primary") x.primary = true;
                else if (w[k] == "unique") x.unique = true;
                else if (!w[k].empty() && w[k].back() == '-') x.fields.push_back({w[k].substr(0, w[k].size() - 1), true});
                else x.fields.push_back({w[k], false});
            }
            if (x.fields.empty()) fail("index wants fields");
            s.tables.back().indexes.push_back(x);
        } else if (w[0] == "row") {
            if (s.tables.empty()) fail("row outside a table");
            const TableDef& t = s.tables.back();
            std::string names, values;
            for (size_t k = 1; k < w.size(); ++k) {
                // Only the first "=" separates, so Note=a=b gives field Note the value a=b.
                const size_t eq = w[k].find('=');
                if (eq == std::string::npos) fail("row wants field=value");
                const std::string name = w[k].substr(0, eq), value = w[k].substr(eq + 1);
                const FieldDef* f = nullptr;
                for (const FieldDef& d : t.fields)
                    if (d.name == name) f = &d;
                if (!f) fail("row names no field " + name);
                // Types other than text, memo and Yes/No go into the statement unchanged, so the
                // schema must already write them as Jet literals.
                std::string literal = value;
                if (f->type == dbText || f->type == dbMemo) {
                    literal = "\"";
                    // Doubles each quote inside the text, so that the value 5" becomes the literal
                    // "5""".
                    for (char c : value) literal += c == '"' ? std::string("\"\"") : std::string(1, c);
                    literal += "\"";
                } else if (f->type == dbBoolean) {
                    if (value != "Yes" && value != "No") fail("a Yes/No value is Yes or No");
                    literal = value == "Yes" ? "True" : "False";
                }
                names += (names.empty() ? "[" : ", [") + name + "]";
                values += (values.empty() ? "" : ", ") + literal;
            }
            if (names.empty()) fail("row wants values");
            s.inserts.push_back("INSERT INTO [" + t.name + "] (" + names + ") VALUES (" + values + ")");
        } else {
            fail("unknown item " + w[0]);
        }
    }
    s.password = ScramblePassword(scrambled, key);
    return s;
}

void WriteDatabase(const Schema& schema, const std::string& path)
{
    ErrorLog log;
    std::shared_ptr<Database> db = Database::Create(path, schema.password, &log);
    // One transaction covers tables and rows. The tables must come first, since the inserts name
    // them.
    db->BeginTrans();
    for (const auto& t : schema.tables) db->CreateTable(t);
    for (const auto& sql : schema.inserts) db->Execute(sql, 0);
    db->CommitTrans();
    // The engine's connection is closed before the file is reopened: SQLite can leave write-ahead
    // logging only when no other connection holds the database.
    db->Close();
    // The template is copied as one file: it keeps no write-ahead log beside it.
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(raw, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // Runs on both paths: SQLite may hand back a handle even when opening fails, and closing a
    // null handle does nothing.
    sqlite3_close(raw);
}

}  // namespace jet
