#pragma once
// The pictures of the cursors the program brings itself: the files
// cursors/<name>.cur beside the program, monochrome cursor files with a hot
// spot. The presenter shows them, and GetIconInfo answers their masks.

#include <cstdint>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/win/WinTypes.h"

LORVANE_DECLARE_EXCEPTION(EInvalidCursor, Exception)

enum class TCursorPixel : uint8_t { Transparent, Black, White, Inverted };

struct TCursorPicture {
    int Width = 0;
    int Height = 0;
    POINT HotSpot{};
    std::vector<TCursorPixel> Pixels;   // row by row from the top

    TCursorPixel At(int X, int Y) const { return Pixels[static_cast<size_t>(Y) * Width + X]; }
};

// The file that holds the named cursor's picture.
String CursorFileName(const String& Name);
// Reads a monochrome cursor file. EInvalidCursor names the file and the byte
// where it went wrong; a file that is missing or larger than any cursor is
// refused before it is read.
TCursorPicture ReadCursorFile(const String& FileName);
// The same from bytes already read; Source names them in errors.
TCursorPicture DecodeCursor(const std::string& Bytes, const String& Source);
