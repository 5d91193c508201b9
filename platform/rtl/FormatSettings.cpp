// The process locale: separators, date and time formats, names.

#include "platform/rtl/SysUtils.h"

TFormatSettings& FormatSettings()
{
    static TFormatSettings settings;
    return settings;
}

void SetFormatSettings(const TFormatSettings& Settings)
{
    FormatSettings() = Settings;
}
