/*
 * Turns typed text into a number a field can store, refusing whatever cannot be kept.
 */
#include "ui/editors/value/cxNumberText.h"

#include <cmath>

#include "platform/rtl/SysUtils.h"
#include "ui/editors/text/cxTextEdit.h"

bool TextToStorableNumber(const String& Text, double& Value)
{
    String Digits = Text;
    RemoveThousandSeparators(Digits);
    double Number = 0;
    bool Valid = TextToFloat(Digits, Number) && std::isfinite(Number) &&
                 (Number == 0 || (std::fabs(Number) >= 4.94E-324 && std::fabs(Number) <= 1.7E308));
    // A zero counts only without nonzero digits before the exponent: "0e5" passes, "1e-999" read
    // as 0 fails.
    if (Valid && Number == 0) {
        const size_t Exponent = Digits.find_first_of("Ee");
        Valid = Digits.substr(0, Exponent).find_first_of("123456789") == String::npos;
    }
    Value = Valid ? Number : 0;
    return Valid;
}
