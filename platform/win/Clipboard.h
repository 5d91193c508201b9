#pragma once
// The clipboard. Its text, without a display, belongs to the program; with
// one it is the display's clipboard, shared with every other program there:
// what the program copies others can paste, also after the window it was
// copied from is gone, and what others copied the program pastes. Data of
// other formats (pictures) is kept in the program: it is pasted within the
// program only.

#include "platform/rtl/System.h"
#include "platform/win/WinTypes.h"

void SetClipboardText(const String& text);
// False when the clipboard holds no text (or its owner did not answer).
bool GetClipboardText(String* text);
bool ClipboardHasText();
// Empties the clipboard of text and every other format.
void EmptyClipboard();

// The primary selection: the text last selected, which a middle click
// pastes. With a display it is the display's PRIMARY selection, shared with
// every other program there; without one it is the program's own.
void SetPrimarySelection(const String& text);
// False when no text is selected anywhere (or its owner did not answer).
bool GetPrimarySelection(String* text);

// The standard formats.
constexpr UINT CF_TEXT = 1, CF_BITMAP = 2, CF_METAFILEPICT = 3, CF_UNICODETEXT = 13;
// A picture of any graphic class: its class name, a zero byte, then the
// graphic as it writes itself to a file. It is the first registered format,
// "Picture".
constexpr UINT CF_PICTURE = 0xC000;

// The number of a format the program names itself, the same for the same
// name (without regard to case): from 0xC000 on in the order first asked.
UINT RegisterClipboardFormat(const String& Name);
// True while the clipboard holds the format (CF_TEXT and CF_UNICODETEXT:
// text).
bool IsClipboardFormatAvailable(UINT Format);
// Adds the bytes of a format other than text to what the clipboard holds,
// in place of earlier bytes of that format; EmptyClipboard first to replace
// everything.
void SetClipboardData(UINT Format, const String& Data);
// False when the clipboard holds nothing of that format.
bool GetClipboardData(UINT Format, String* Data);
