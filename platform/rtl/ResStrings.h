#pragma once
// Resource strings: texts the program names by identifier and reads from its
// string table, the file "strings.txt" in the program folder. The table is
// UTF-8, one "Identifier=Text" per line; blank lines and lines starting with
// ';' are skipped; in the text "\n", "\t" and "\\" stand for a line break, a
// tab and a backslash.

#include "platform/rtl/System.h"

// The identity of one resource string. Its address is what localizers keep.
class TResStringRec : public TObject {
public:
    explicit TResStringRec(const char* AIdentifier) : Identifier(AIdentifier) {}
    const char* Identifier;
};

// The text of the resource string; the identifier itself when the table has
// no such entry. The table is read at the first call; a table that is missing
// or damaged raises EReadError naming the file and line.
String LoadResString(const TResStringRec* ResStringRec);
// Reads FileName as the string table. Nothing is replaced unless the whole
// file reads.
void LoadStringTable(const String& FileName);
// Forgets the table: the next LoadResString reads the program's table again.
void ResetStringTable();
