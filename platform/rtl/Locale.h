#pragma once
// Locale queries by item number over the process locale (FormatSettings), for
// code that asks for a locale value by its item.

#include "platform/rtl/System.h"

using LCID = unsigned;
using LCTYPE = unsigned;

constexpr LCTYPE LOCALE_SDATE = 0x001D;            // the date separator
constexpr LCTYPE LOCALE_SSHORTDATE = 0x001F;       // the short date format
constexpr LCTYPE LOCALE_IFIRSTDAYOFWEEK = 0x100C;  // "0" Monday .. "6" Sunday

// The one locale the program runs under.
LCID GetThreadLocale();
// The locale's value of LocaleType; Default for an item this locale does not
// answer.
String GetLocaleStr(LCID Locale, LCTYPE LocaleType, const String& Default);

// The system locale's character set is double-byte (far-east): text may break
// between any two characters. True under the program's code page; tests clear
// it to see words kept whole.
// MiddleEast: right-to-left text can be laid out (pango does so on every
// system), so controls set to read from the right do; tests clear it to see
// them fall back to reading from the left.
struct TSysLocale {
    bool FarEast = true;
    bool MiddleEast = true;
};
extern TSysLocale SysLocale;
