#pragma once
// What a person is told when the project database itself fails a command:
// the file, and why (damaged, held by another program, a full disk, a disk
// error, read-only), in the program's language. Other failures keep their
// own message.

#include "platform/rtl/Exceptions.h"

// The description of E for a message box; FileName is the database file the
// command worked on.
String DatabaseFailureText(const Exception& E, const String& FileName);
