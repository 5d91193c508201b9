#pragma once
// The rich-edit messages the edit control answers as well: selections by
// character range, the selected text, redo, the paste test and the text's
// length. Positions and lengths count characters (code points).

#include "platform/win/Messages.h"

constexpr UINT EM_CANPASTE = WM_USER + 50, EM_EXGETSEL = WM_USER + 52, EM_EXLIMITTEXT = WM_USER + 53,
               EM_EXSETSEL = WM_USER + 55, EM_GETSELTEXT = WM_USER + 62, EM_REDO = WM_USER + 84,
               EM_CANREDO = WM_USER + 85, EM_GETTEXTLENGTHEX = WM_USER + 95;

// A range of characters: cpMin to cpMax (exclusive); cpMin 0 and cpMax -1 is
// all of the text.
struct CHARRANGE {
    LONG cpMin = 0;
    LONG cpMax = 0;
};
