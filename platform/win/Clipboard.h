#pragma once
// The text clipboard. Without a display it belongs to the program; with one
// it is the display's clipboard, shared with every other program there: what
// the program copies others can paste, also after the window it was copied
// from is gone, and what others copied the program pastes.

#include "platform/rtl/System.h"

void SetClipboardText(const String& text);
// False when the clipboard holds no text (or its owner did not answer).
bool GetClipboardText(String* text);
bool ClipboardHasText();
void EmptyClipboard();
