#pragma once
// Helpers for the commands of the main window and of the objects of section/,
// cad/ and boreholes/ it builds: a cursor for a command's life, numbers written for
// statements and scripts, text files written whole.

#include "platform/controls/Forms.h"
#include "platform/graphics/Cursors.h"

// A cursor for the life of a scope (the hourglass while a command works).
struct TCursorScope {
    explicit TCursorScope(TCursor Cursor)
    {
        if (Screen) Screen->SetCursor(Cursor);
    }
    ~TCursorScope()
    {
        if (Screen) Screen->SetCursor(crDefault);
    }
    TCursorScope(const TCursorScope&) = delete;
    TCursorScope& operator=(const TCursorScope&) = delete;
};

#include "platform/rtl/SysUtils.h"

// Numbers in SQL texts and scripts use '.' as the decimal separator
// whatever the locale says.
inline String WithDecimalPoint(String Text)
{
    const char sep = FormatSettings().DecimalSeparator;
    if (sep != '.')
        for (char& c : Text)
            if (c == sep) c = '.';
    return Text;
}
// The shortest decimal form.
inline String DecimalText(double Value) { return WithDecimalPoint(FloatToStr(Value)); }
// A fixed pattern ("0.00").
inline String DecimalText(const String& Pattern, double Value) { return WithDecimalPoint(FormatFloat(Pattern, Value)); }

// Writes Text as GBK; the file is replaced only once all of it is written.
void WriteTextFile(const String& FileName, const String& Text);
