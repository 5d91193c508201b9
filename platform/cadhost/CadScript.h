#pragma once
// Command scripts: text files of commands and answers to their prompts, one
// line after another, carried out in the stand-in's drawing as the drawing
// program's command line takes them.
//
// The file is UTF-8 or GBK text, decided once for the file: a UTF-8
// byte-order mark, or well-formed UTF-8 with bytes above ASCII, is UTF-8;
// anything else is GBK (the program writes its own scripts in GBK). Lines
// end with CR LF (or LF); a lone CR inside a line starts another line. A space or the end of a line ends an answer, so
// a trailing space answers an empty Enter; an empty answer at the command
// prompt repeats the last command. Answers in double quotes may hold
// spaces. A text prompt takes the rest of its line. Commands and options go
// by their names, case ignored; a leading '_', '-' or '.' is dropped.
//
// Commands: NEW, PLINE, LINE, TEXT and DTEXT, INSERT, BHATCH and HATCH,
// LAYER, STRETCH, ZOOM, OSNAP, DIMALIGNED, SAVEAS (see CadScript.cpp for
// their prompts and options). Anything else is refused.
//
// A script runs whole or not at all: when a line cannot be carried out, the
// drawings, the view and the files are left as they were before the script.

#include <functional>
#include <vector>

#include "platform/rtl/Exceptions.h"

class TAcadApplication;
class TCadPatternTable;

// A script that cannot be carried out: the message names the file, the line
// and what stands there.
LORVANE_DECLARE_EXCEPTION(ECadScriptError, Exception)

struct TCadScriptOptions {
    // Hatch patterns by name; when null, the program folder's
    // "Support/lorvane.pat" is read (absent: every pattern is drawn plainly).
    const TCadPatternTable* Patterns = nullptr;
    // Called with each command line as it starts.
    std::function<void(const String& Line)> OnCommand;
};

// Runs a script file in the application's active drawing, or in the drawing
// that its NEW makes (opened in the application when the script ends).
// Answers the notes on what was done otherwise than asked (a pattern drawn
// plainly, an answer passed over), one line each.
std::vector<String> RunCadScript(TAcadApplication& App, const String& FileName,
                                 const TCadScriptOptions& Options = {});

// Command-line input as a client sends it (UTF-8 text, "\n" for Enter). Its
// SCRIPT command runs a script file as part of it.
std::vector<String> RunCadCommands(TAcadApplication& App, const String& Text, const TCadScriptOptions& Options = {});
