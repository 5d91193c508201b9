#pragma once
// Opening a document or a link with the program the desktop assigns to it
// (a workbook with the spreadsheet program, a web address with the browser,
// a help file with its viewer). The one place the program hands a file to
// the desktop, so that every command opens things the same way.

#include <functional>

#include "platform/rtl/System.h"

// Starts the desktop's opener ("xdg-open") for Target, a file path or a URL,
// and waits for it only a moment: long enough to hear that it found no
// program for the target. The target travels as one argument, never
// through a shell, so blanks, quotes and '$' in a name are only characters;
// a relative path that starts with '-' is passed as "./-..." so that it
// cannot be read as an option. Answers false when the opener cannot be
// started (not installed), ends at once with a failing status (nothing
// opens the target), or Target is empty.
bool ShellOpen(const String& Target);

// What ShellOpen hands its target to. Tests install one that records the
// targets instead of starting anything; an empty opener restores the
// desktop's. Answers the opener that was in force.
using TShellOpener = std::function<bool(const String& Target)>;
TShellOpener SetShellOpener(TShellOpener Opener);
