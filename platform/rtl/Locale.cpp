// Locale items answered from the process locale.

#include "platform/rtl/Locale.h"

#include "platform/rtl/SysUtils.h"

LCID GetThreadLocale()
{
    return 0x0804;
}

String GetLocaleStr(LCID /*Locale*/, LCTYPE LocaleType, const String& Default)
{
    const TFormatSettings& fs = FormatSettings();
    switch (LocaleType) {
    case LOCALE_SDATE:
        return String(1, fs.DateSeparator);
    case LOCALE_SSHORTDATE:
        return fs.ShortDateFormat;
    case LOCALE_IFIRSTDAYOFWEEK:
        // The process locale counts from Sunday; this item counts from Monday.
        return IntToStr((fs.FirstDayOfWeek + 6) % 7);
    default:
        return Default;
    }
}

TSysLocale SysLocale;
