#pragma once
// The text form of a database's tables, from which the build makes the
// template database. One line per item:
//
//   password-scrambled <hex bytes>      the password, scrambled with the key below
//   password-key <text>
//   table <name>
//     field <name> <type> [size] [required] [zero-length=no] [autonumber]
//           [default=<text>] [format=<text>] [caption=<text>]
//     index <name> [primary] [unique] <field>[-] ...   ("-" after a field: descending)
//     row <field>=<value> ...          one row the table starts with (Yes/No as Yes or No)
//
// Values with blanks are written in double quotes, a quote doubled inside.
// "#" starts a comment.

#include <string>
#include <vector>

#include "platform/daoengine/JetDatabase.h"

namespace jet {

struct Schema {
    std::string password;
    std::vector<TableDef> tables;
    std::vector<std::string> inserts;   // the rows of "row" lines, as statements
};

// Raises std::runtime_error naming the line when the text is not a schema.
Schema ParseSchema(const std::string& text);

// The nibble scrambler the program derives the database password with: each
// character keeps its high four bits and takes the XOR of its low four bits
// with the key character's. Applying it twice gives the text back.
std::string ScramblePassword(const std::string& text, const std::string& key);

// Writes a new database file holding the schema's tables.
void WriteDatabase(const Schema& schema, const std::string& path);

}  // namespace jet
