#pragma once
// Helpers the borehole tests share.

#include "platform/rtl/SysUtils.h"

namespace boretest {

// Whether a written cell or script field reads as a number.
inline bool IsNumber(const String& s)
{
    double v;
    return TryStrToFloat(Trim(s), v);
}

}  // namespace boretest
