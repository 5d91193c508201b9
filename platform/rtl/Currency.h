#pragma once
// Amounts of money as the locale lays them out.

#include "platform/rtl/System.h"

// A negative amount, Number without its sign, with the currency Symbol, laid out
// as negative-currency format Format says: the sixteen layouts (0-15) of a minus
// sign or parentheses before, between or after the number and the symbol, with
// or without a space. A format beyond them is taken as 2, the layout the
// settings start with.
String NegativeCurrencyText(int Format, const String& Number, const String& Symbol);
